// PNG image data: byte and bit counts, inflating through zlib, and the five row filters undone.
#include "codecs/clsPNG.h"
#include "platform/basic/memory.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// The most an image within the program's limits can inflate to: 25,000,000 pixels of 8 bytes,
// plus a filter byte for each row of each pass.
constexpr int64_t kMaxInflated = int64_t(25000000) * 8 + int64_t(32760) * 15;
}  // namespace

int32_t clsPNG::BytesPerPixel(int32_t inColorType, int32_t inBitDepth) const {
    if (inColorType < 0) inColorType = ColorType_;
    if (inBitDepth < 0) inBitDepth = BitDepth_;
    int32_t n;
    switch (inColorType) {
    case 0:
    case 3: n = 1; break;
    case 2: n = 3; break;
    case 4: n = 2; break;
    case 6: n = 4; break;
    default: return 0;
    }
    return inBitDepth == 16 ? n * 2 : n;
}

int32_t clsPNG::BitsPerPixel(int32_t inColorType, int32_t inBitDepth) const {
    if (inColorType < 0) inColorType = ColorType_;
    if (inBitDepth < 0) inBitDepth = BitDepth_;
    switch (inColorType) {
    case 0:
    case 3: return inBitDepth;
    case 2: return 3 * inBitDepth;
    case 4: return 2 * inBitDepth;
    case 6: return 4 * inBitDepth;
    default: return 0;
    }
}

int32_t clsPNG::BytesPerPNGRow(int32_t inW, int32_t inColorType, int32_t inBitDepth) const {
    if (inW <= 0) inW = Width_;
    if (inColorType < 0) inColorType = ColorType_;
    if (inBitDepth < 0 || inBitDepth > 16) inBitDepth = BitDepth_;
    int64_t r = (int64_t(inW) * BitsPerPixel(inColorType, inBitDepth) + 7) / 8 + 1;
    return int32_t(std::min<int64_t>(r, INT32_MAX));
}

int32_t clsPNG::BytesPerScanline(int32_t inWidth, int16_t inBPP) const {
    int64_t r = ((int64_t(inWidth) * inBPP + 31) / 32) * 4;
    return int32_t(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

bool clsPNG::InflateImageData(std::vector<uint8_t>& data, int32_t& size, size_t inSkip) {
    if (ZLib_To_Use_On_Load_ != 1) return false;
    if (size <= 0 || size > kMaxInflated || inSkip > data.size()) return false;
    try {
        std::vector<uint8_t> out = basic::LargeBytes(size_t(size));
        size_t produced = 0;
        if (!InflateInto(out.data(), out.size(), data.data() + inSkip, data.size() - inSkip, produced)) return false;
        data.swap(out);
        size = int32_t(produced);
        return true;
    } catch (...) {
        return false;
    }
}

bool clsPNG::InflateInto(uint8_t* out, size_t inCap, const uint8_t* in, size_t inLen, size_t& outProduced) const {
    // The file's own zlib header is replaced by this one; the deflate data and the Adler-32
    // check are used as they stand. The header is fed first so the data needs no copy.
    static const uint8_t header[2] = {0x78, 0x9C};
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_out = out;
    zs.avail_out = uInt(inCap);
    zs.next_in = const_cast<Bytef*>(header);
    zs.avail_in = 2;
    int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_OK && zs.avail_in == 0) {
        const uint8_t* p = in;
        size_t left = inLen;
        // An output buffer of exactly the expected size: a stream that would give more
        // stops with the buffer full and no stream end, and fails.
        while (rc == Z_OK) {
            if (zs.avail_in == 0) {
                if (left == 0) break;
                size_t chunk = std::min<size_t>(left, 1u << 30);
                zs.next_in = const_cast<Bytef*>(p);
                zs.avail_in = uInt(chunk);
                p += chunk;
                left -= chunk;
            }
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc == Z_OK && zs.avail_out == 0 && zs.avail_in == 0 && left == 0) {
                // The buffer is full; the stream must end without more output.
                rc = inflate(&zs, Z_FINISH);
                break;
            }
        }
    }
    outProduced = zs.total_out;
    inflateEnd(&zs);
    return rc == Z_STREAM_END && outProduced > 0;
}

void clsPNG::PaethPredictor(uint8_t left, uint8_t above, uint8_t upperLeft, uint8_t& result) {
    int p = int(left) + int(above) - int(upperLeft);
    int pa = p > left ? p - left : left - p;
    int pb = p > above ? p - above : above - p;
    int pc = p > upperLeft ? p - upperLeft : upperLeft - p;
    if (pa <= pb && pa <= pc) result = left;
    else if (pb <= pc) result = above;
    else result = upperLeft;
}

void clsPNG::UndoFilterSub(uint8_t* row, size_t n, int distance) {
    for (size_t i = size_t(distance); i < n; ++i) row[i] = uint8_t(row[i] + row[i - distance]);
}

void clsPNG::UndoFilterUp(uint8_t* row, const uint8_t* prev, size_t n) {
    for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prev[i]);
}

void clsPNG::UndoFilterAverage(uint8_t* row, const uint8_t* prev, size_t n, int distance) {
    size_t d = std::min(size_t(distance), n);
    for (size_t i = 0; i < d; ++i) row[i] = uint8_t(row[i] + (prev[i] >> 1));
    for (size_t i = d; i < n; ++i) row[i] = uint8_t(row[i] + ((unsigned(row[i - d]) + prev[i]) >> 1));
}

void clsPNG::UndoFilterPaeth(uint8_t* row, const uint8_t* prev, size_t n, int distance) {
    size_t d = std::min(size_t(distance), n);
    for (size_t i = 0; i < d; ++i) row[i] = uint8_t(row[i] + prev[i]);  // left and upper left are 0
    for (size_t i = d; i < n; ++i) {
        int a = row[i - d], b = prev[i], c = prev[i - d];
        int pa = b - c, pb = a - c;
        int pc = pa + pb;
        pa = pa < 0 ? -pa : pa;
        pb = pb < 0 ? -pb : pb;
        pc = pc < 0 ? -pc : pc;
        int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        row[i] = uint8_t(row[i] + pred);
    }
}

void clsPNG::UndoFilter(uint8_t type, uint8_t* row, const uint8_t* prev, size_t n, int distance) {
    switch (type) {
    case 1: UndoFilterSub(row, n, distance); break;
    case 2: UndoFilterUp(row, prev, n); break;
    case 3: UndoFilterAverage(row, prev, n, distance); break;
    case 4: UndoFilterPaeth(row, prev, n, distance); break;
    default: break;  // 0 and unknown types: the bytes as they are
    }
}

std::vector<uint8_t> clsPNG::UnfilterImageData(std::vector<uint8_t> data, int32_t width, int32_t height) {
    if (width <= 0) width = Width_;
    if (height <= 0) height = Height_;
    RowFilterTypes_.assign(size_t(std::max(height, 0)), 0);
    if (height <= 0 || data.size() < size_t(height)) return std::vector<uint8_t>(
        data.size() > size_t(std::max(height, 0)) ? data.size() - size_t(height) : 0, 0);
    const int distance = std::max(1, BytesPerPixel());
    const size_t r = size_t(BytesPerPNGRow(width));
    const size_t n = r - 1;
    const size_t outLen = data.size() - size_t(height);
    // Unfiltered in place: row i moves from offset r*i+1 to (r-1)*i, which never overtakes
    // the bytes still to be read, and the previous row stays just before it.
    uint8_t* base = data.data();
    std::vector<uint8_t> zeros(n, 0);
    const uint8_t* prev = zeros.data();
    size_t done = 0;
    for (int32_t i = 0; i < height; ++i) {
        size_t src = r * size_t(i);
        if (src + r > data.size()) break;
        uint8_t type = base[src];
        RowFilterTypes_[size_t(i)] = type;
        uint8_t* dst = base + n * size_t(i);
        std::memmove(dst, base + src + 1, n);
        UndoFilter(type, dst, prev, n, distance);
        prev = dst;
        done = n * size_t(i + 1);
    }
    data.resize(outLen);
    if (done < outLen) std::memset(data.data() + done, 0, outLen - done);
    return data;
}
