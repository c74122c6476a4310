// LZW coding of one 8-bit bitmap into GIF image data: an open-addressed table of 5,003 slots,
// variable code widths up to 12 bits, a clear when the table is full, 254-byte sub-blocks.
#include "codecs/clsGIF.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kHashSize = 5003;  // a prime above 4,096 codes
constexpr int kHashShift = 4;    // 8 minus the doublings that bring 5,003 to 65,536
constexpr int kMaxCode = 4096;
// Data bytes in a full sub-block; flushPacket puts a count byte before them, so a full block takes
// 255 bytes in OutBuffer_.
constexpr int kPacket = 254;
constexpr size_t kFlushAt = size_t(1) << 20;
}  // namespace

void clsGIF::BeginOutput(FILE* f) {
    EncodeFile_ = f;
    EncodeFailed_ = false;
    OutBuffer_.clear();
    OutBuffer_.reserve(kFlushAt + 4096);
}

void clsGIF::PutBytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    OutBuffer_.insert(OutBuffer_.end(), b, b + n);
}

// A failed write stays recorded in EncodeFailed_ until BeginOutput, so later calls return false
// even with nothing left to write. The buffer is emptied either way.
bool clsGIF::FlushOut() {
    if (!OutBuffer_.empty()) {
        if (!EncodeFile_ || std::fwrite(OutBuffer_.data(), 1, OutBuffer_.size(), EncodeFile_) != OutBuffer_.size())
            EncodeFailed_ = true;
        OutBuffer_.clear();
    }
    return !EncodeFailed_;
}

// Collects row pointers in coding order, counted from the top of the picture. With h = 10 the
// interlaced order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. The pointers lead into the bitmap's own bits,
// so the bitmap must stay in place while they are used.
void clsGIF::RowOrder(clsDIB& image, bool interlaced, std::vector<const uint8_t*>& rows) {
    const int32_t h = image.DIBHeight();
    const size_t stride = size_t(image.BytesPerScanline());
    const uint8_t* bits = image.DIBBitsPtr();
    // A positive header height stores the bottom row first.
    const bool bottomUp = image.DIBHeader().biHeight > 0;
    auto row = [&](int32_t y) { return bits + stride * size_t(bottomUp ? h - 1 - y : y); };
    rows.clear();
    rows.reserve(size_t(h));
    if (!interlaced || h <= 4) {
        for (int32_t y = 0; y < h; ++y) rows.push_back(row(y));
        return;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t y = kStart[pass]; y < h; y += kStep[pass]) rows.push_back(row(y));
}

int clsGIF::LargestIndex(clsDIB& image) {
    const int32_t w = image.DIBWidth(), h = image.DIBHeight();
    const size_t stride = size_t(image.BytesPerScanline());
    const uint8_t* bits = image.DIBBitsPtr();
    uint8_t m = 0;
    // Only the first w bytes of a row are read, not the padding up to the stride. A maximum of 255
    // cannot be exceeded, so it ends the scan.
    for (int32_t y = 0; y < h && m != 255; ++y) {
        const uint8_t* p = bits + stride * size_t(y);
        for (int32_t x = 0; x < w; ++x) m = std::max(m, p[x]);
    }
    return m;
}

// True means that no write has failed so far; the last of the data can still be waiting in
// OutBuffer_ for FlushOut. A null f keeps the file set by BeginOutput.
bool clsGIF::EncodeImageData(FILE* f, clsDIB& image, uint8_t initialWidth, bool interlaced) {
    if (!image.DIBhDIB() || image.DIBbpp() != 8 || !image.DIBBitsPtr()) return false;
    if (initialWidth < 3 || initialWidth > 9 || image.DIBWidth() < 1 || image.DIBHeight() < 1) return false;
    if (f && f != EncodeFile_) EncodeFile_ = f;
    // An index at or above the clear code would be read as a control or string code.
    if (initialWidth < 9 && LargestIndex(image) >= (1 << (initialWidth - 1))) return false;
    RowOrder(image, interlaced && image.DIBHeight() > 4, EncodeRows_);
    EncodeLoop(EncodeRows_, image.DIBWidth(), initialWidth);
    EncodeRows_.clear();
    return !EncodeFailed_;
}

void clsGIF::EncodeLoop(const std::vector<const uint8_t*>& rows, int32_t width, int w0) {
    const int clearCode = 1 << (w0 - 1);
    const int endCode = clearCode + 1;
    int codeWidth = w0;
    int largest = int(M_[w0]);
    int nextCode = clearCode + 2;
    bool clearPending = false;
    uint32_t acc = 0;
    int held = 0;
    uint8_t packet[256];
    int count = 0;

    HashPrefix_.resize(kHashSize);
    HashCodes_.resize(kHashSize);
    int32_t* const keys = HashPrefix_.data();
    int32_t* const codes = HashCodes_.data();
    static_assert((4095 | (255 << kHashShift)) < kHashSize, "first probe stays inside the table");

    auto flushPacket = [&]() {
        if (count > 0) {
            OutBuffer_.push_back(uint8_t(count));
            OutBuffer_.insert(OutBuffer_.end(), packet, packet + count);
            count = 0;
            if (OutBuffer_.size() >= kFlushAt) FlushOut();
        }
    };
    auto writeCode = [&](int code) {
        // Fewer than 8 bits are held on entry because the loop below drains whole bytes, so a
        // 12-bit code needs at most 19 bits of acc.
        acc = (acc & M_[held]) | (uint32_t(code) << held);
        held += codeWidth;
        while (held >= 8) {
            packet[count++] = uint8_t(acc);
            if (count == kPacket) flushPacket();
            acc >>= 8;
            held -= 8;
        }
        // Checked after the code: the first code past 2^width - 1 still goes out at the old width.
        if (nextCode > largest || clearPending) {
            // The clear code itself has just gone out at the old width; only the codes after it
            // use w0. Without a clear, w0 = 3 gives 3-bit codes until nextCode is 8, then one more
            // 3-bit code, then 4 bits.
            if (clearPending) {
                codeWidth = w0;
                largest = int(M_[w0]);
                clearPending = false;
            } else {
                ++codeWidth;
                // nextCode stops at 4096, so this limit is never passed and the width cannot reach
                // 13.
                largest = codeWidth == 12 ? kMaxCode : int(M_[codeWidth]);
            }
        }
        // The remaining bits go out as a last byte with zeros above them, followed by the partly
        // filled sub-block.
        if (code == endCode) {
            while (held > 0) {
                packet[count++] = uint8_t(acc);
                if (count == kPacket) flushPacket();
                acc >>= 8;
                held -= 8;
            }
            held = 0;
            flushPacket();
        }
    };

    std::fill(keys, keys + kHashSize, -1);
    writeCode(clearCode);
    int prefix = rows.empty() ? 0 : rows[0][0];
    for (size_t r = 0; r < rows.size(); ++r) {
        const uint8_t* px = rows[r];
        for (int32_t x = r == 0 ? 1 : 0; x < width; ++x) {
            const int p = px[x];
            // A prefix is below 4096, so each pair of pixel and prefix has its own key. Pixel 1
            // after prefix 2 gives key 4098 and first slot 16 ^ 2 = 18.
            const int32_t key = (p << 12) + prefix;
            int i = (p << kHashShift) ^ prefix;
            int32_t k = keys[i];
            if (k == key) {
                prefix = codes[i];
                continue;
            }
            if (k >= 0) {
                // Stepping back by kHashSize - i moves forward by i modulo 5003: from slot 18 the
                // next is 36. The size is prime and the table holds fewer than 4096 entries, so
                // the search always meets a free slot.
                const int d = i == 0 ? 1 : kHashSize - i;
                bool found = false;
                do {
                    i -= d;
                    if (i < 0) i += kHashSize;
                    k = keys[i];
                    if (k == key) {
                        found = true;
                        break;
                    }
                } while (k > 0);  // a slot holding key 0 ends the search like an empty one
                if (found) {
                    prefix = codes[i];
                    continue;
                }
            }
            // The string ending in this pixel is unknown, so the known part is written and the
            // pixel starts the next string. Slot i is where the search stopped, and the new entry
            // goes there.
            writeCode(prefix);
            prefix = p;
            if (nextCode < kMaxCode) {
                keys[i] = key;
                codes[i] = nextCode++;
            } else {
                std::fill(keys, keys + kHashSize, -1);
                clearPending = true;
                // Must be reset before writeCode, which would otherwise compare the full table's
                // nextCode with the limit.
                nextCode = clearCode + 2;
                writeCode(clearCode);
            }
        }
    }
    writeCode(prefix);
    writeCode(endCode);
}
