// The PNG writer: truecolour, truecolour with alpha and palette images from a device context or
// a bitmap, written chunk by chunk in a fixed order and put in place only when complete.
#include "codecs/clsPNG.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/memory.h"

#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/imaging/safe_write.h"
#include "platform/basic/titles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {



// R: the length of one sample row.
int64_t SampleRowBytes(int64_t w, int32_t bpp) {
    // Rows are packed and rounded up to whole bytes, without the padding of bitmap rows. Ten
    // pixels take 2 bytes at 1 bit, 3 at 2 bits and 5 at 4 bits.
    switch (bpp) {
    case 1: return (w + 7) / 8;
    case 2: return (w + 3) / 4;
    case 4: return (w + 1) / 2;
    case 8: return w;
    case 24: return 3 * w;
    default: return 4 * w;
    }
}

// Bitmap rows are filled up to a multiple of four bytes: 5 pixels at 24 bits are 15 bytes of
// samples but a row of 16.
int64_t BitmapRowBytes(int64_t w, int32_t bits) { return ((w * bits + 31) / 32) * 4; }

void PutBE(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The top byte is masked off so that it cannot spoil the comparison of a palette entry with a
// colour.
uint32_t EntryRGB(uint32_t entry) { return entry & 0xFFFFFFu; }  // blue, green, red bytes
// A 0x00BBGGRR colour as a palette entry's blue, green, red.
uint32_t ColorAsEntry(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Thrown inside the writer and the savers, whose catch blocks turn it into SaveErr_Unexpected.
struct SaveFailure {};

// The output buffer compress2 gets for n bytes: n + n x 0.001 + 15, halves to even.
int64_t CompressCapacity(int64_t n) {
    const double d = double(n);
    // For 10000 bytes this gives 10025. The streaming writer holds itself to the same limit.
    return int64_t(basic::CLng(d + d * 0.001 + 15));
}

}  // namespace

// ---- small members ----

std::string clsPNG::ErrSaveText(int32_t inErrNum) {
    switch (inErrNum) {
    case 1: return "No zLib file name supplied yet.";
    case 2: return "Not of allowable bit depth.";
    case 3: return "File exists and read only.";
    case 4: return "Data bytes not of multiples of height.";
    case 99: return "Unexpected error occurred on save file.";
    default: return std::string();
    }
}

void clsPNG::FlagErrMsgSave(int16_t inErrNum) {
    try {
        std::string text = "Error: " + std::to_string(inErrNum) + "   " + ErrSaveText(inErrNum);
        constexpr int32_t kOKOnly = 0;
        if (MessageSink) MessageSink(text, basic::MessageTitle, kOKOnly);
    } catch (...) {
        // Only the message is lost: the error code is the answer.
    }
}

uint32_t clsPNG::ReverseLongBytes(uint32_t inValue) {
    return (inValue >> 24) | ((inValue >> 8) & 0xFF00u) | ((inValue << 8) & 0xFF0000u) | (inValue << 24);
}

// PNG stores its numbers with the most significant byte first; the shifts give that order on any
// processor.
void clsPNG::GetBigEndianBytes(uint32_t inValue, uint8_t outBytes[4]) {
    outBytes[0] = uint8_t(inValue >> 24);
    outBytes[1] = uint8_t(inValue >> 16);
    outBytes[2] = uint8_t(inValue >> 8);
    outBytes[3] = uint8_t(inValue);
}

void clsPNG::BuildCHRMData(uint8_t outData[32]) {
    static constexpr uint32_t kValues[8] = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
    // Eight numbers of four bytes fill the 32 bytes exactly, so outData must have room for all of
    // them.
    for (int i = 0; i < 8; ++i) GetBigEndianBytes(kValues[i], outData + 4 * i);
}

void clsPNG::BuildPLTEData(const std::vector<uint32_t>& inPalette, std::vector<uint8_t>& outTriples,
                           int32_t& outCount) {
    outCount = int32_t(inPalette.size());
    outTriples.resize(inPalette.size() * 3);
    for (size_t i = 0; i < inPalette.size(); ++i) {
        // An entry holds blue in its lowest byte while PLTE wants red first: 0x112233 is written
        // as 11, 22, 33.
        outTriples[3 * i] = uint8_t(inPalette[i] >> 16);
        outTriples[3 * i + 1] = uint8_t(inPalette[i] >> 8);
        outTriples[3 * i + 2] = uint8_t(inPalette[i]);
    }
}

void clsPNG::WriteChunk(std::vector<uint8_t>& out, const char* inType, const uint8_t* inData, uint32_t inLength,
                        bool inColorFlag, uint32_t inColor) {
    uint8_t six[6];
    // The colour form of tRNS and bKGD needs three 16-bit samples, red first. inColor is
    // 0x00BBGGRR, so 0x332211 becomes 00 11 00 22 00 33. inData and inLength are replaced, which
    // is why callers pass null and 0.
    if (inColorFlag) {
        six[0] = 0;
        six[1] = uint8_t(inColor);
        six[2] = 0;
        six[3] = uint8_t(inColor >> 8);
        six[4] = 0;
        six[5] = uint8_t(inColor >> 16);
        inData = six;
        inLength = 6;
    }
    PutBE(out, inLength);
    // Kept as an offset, not a pointer, because the inserts may move the buffer. The CRC runs from
    // here over type and data and leaves out the length.
    const size_t typeAt = out.size();
    out.insert(out.end(), inType, inType + 4);
    // Chunks without data, such as IEND, come with a null pointer, which must not be used as a
    // range.
    if (inLength > 0) out.insert(out.end(), inData, inData + inLength);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, uInt(4 + inLength));
    PutBE(out, uint32_t(crc));
}

// Drops the padding at the end of each bitmap row. inR may not be larger than inS, or the copy of
// the last row would run past the source.
void clsPNG::PackRows(const uint8_t* inSrc, int64_t inS, int64_t inR, int32_t inH, std::vector<uint8_t>& out) {
    basic::ReserveLarge(out, size_t(inR) * size_t(inH));
    out.resize(size_t(inR) * size_t(inH));
    for (int32_t y = 0; y < inH; ++y) std::memcpy(out.data() + size_t(y) * size_t(inR), inSrc + size_t(y) * size_t(inS), size_t(inR));
}

// Changes the samples where they are from blue, green, red to the order PNG wants.
void clsPNG::ConvertToRGBSamples(std::vector<uint8_t>& ioSamples, int32_t inW, int32_t inH, int32_t inBPP) const {
    const size_t px = size_t(inW) * size_t(inH);
    uint8_t* p = ioSamples.data();
    if (inBPP == 24) {
        for (size_t k = 0; k < px; ++k, p += 3) {
            uint8_t t = p[0];
            p[0] = p[2];
            p[2] = t;
        }
        return;
    }
    // The alpha bytes are used only if there is exactly one for each pixel; otherwise every fourth
    // byte is set to 0, whatever the bitmap held there.
    const bool alpha = AlphaBytesForSave_.size() == px;
    const uint8_t* a = AlphaBytesForSave_.data();
    for (size_t k = 0; k < px; ++k, p += 4) {
        uint8_t t = p[0];
        p[0] = p[2];
        p[2] = t;
        p[3] = alpha ? a[k] : 0;
    }
}

// Returns zlib's own code, or 7 after a failed allocation. outDest has its true length only after
// Z_OK; before that it is as large as the room offered.
int32_t clsPNG::CompressBytes(const std::vector<uint8_t>& inSource, std::vector<uint8_t>& outDest, int inLevel) {
    try {
        const int64_t cap = CompressCapacity(int64_t(inSource.size()));
        basic::ReserveLarge(outDest, size_t(cap));
        outDest.resize(size_t(cap));
        // compress2 reads the available room from len and puts the length it used back into it.
        uLongf len = uLongf(cap);
        int rc = compress2(outDest.data(), &len, inSource.data(), uLong(inSource.size()), inLevel);
        if (rc == Z_OK) outDest.resize(size_t(len));
        return rc;
    } catch (const std::bad_alloc&) {
        return ReportCompressNoMemory();
    }
}

int32_t clsPNG::ReportCompressNoMemory() {
    constexpr int32_t kOutOfMemory = 7;
    constexpr int32_t kExclamation = 48;
    const std::string desc = "Out of memory";
    try {
        std::string text = std::string("clsPNG") + " caused the following error :\r\n\r\nError Number = " +
                           std::to_string(kOutOfMemory) + "\r\nError Description = " + desc;
        if (MessageSink) MessageSink(text, " Error - " + desc, kExclamation);
    } catch (...) {
        // Only the message is lost: the error code is the answer.
    }
    // Different from Z_OK, so callers that compare with Z_OK take it as a failure.
    return kOutOfMemory;
}

// ioSpare receives the compressed bytes and the two are then swapped, so after success it holds
// the uncompressed data. Empty input counts as success and leaves both as they are.
bool clsPNG::CompressImageData(std::vector<uint8_t>& ioData, std::vector<uint8_t>& ioSpare) {
    if (ioData.empty()) return true;
    if (CompressBytes(ioData, ioSpare, 9) != Z_OK) return false;
    ioData.swap(ioSpare);
    return true;
}

// Cuts finished zlib data into chunks of at most IDATchunkSplitSize_ bytes. Twenty bytes at a
// split size of 8 become 8, 8 and 4.
bool clsPNG::WriteIDATChunks(const std::vector<uint8_t>& inData, std::FILE* f) const {
    const int64_t L = IDATchunkSplitSize_;
    if (L <= 0) return false;
    const int64_t N = int64_t(inData.size());
    auto put = [f](const uint8_t* d, int64_t n) {
        uint8_t head[8];
        GetBigEndianBytes(uint32_t(n), head);
        std::memcpy(head + 4, "IDAT", 4);
        uint8_t crcBytes[4];
        uLong crc = crc32(crc32(0L, Z_NULL, 0), head + 4, 4);
        // The CRC starts with the four name bytes and goes on over the data; the length in front
        // of them is left out.
        if (n > 0) crc = crc32(crc, d, uInt(n));
        GetBigEndianBytes(uint32_t(crc), crcBytes);
        return std::fwrite(head, 1, 8, f) == 8 && (n == 0 || std::fwrite(d, 1, size_t(n), f) == size_t(n)) &&
               std::fwrite(crcBytes, 1, 4, f) == 4;
    };
    // Also covers empty data, which becomes a single IDAT of length 0.
    if (N <= L) return put(inData.data(), N);
    int64_t at = 0;
    for (int64_t k = 0; k < N / L; ++k, at += L)
        if (!put(inData.data() + at, L)) return false;
    // When the size divides evenly nothing is left over, and no empty chunk is added.
    return N % L == 0 || put(inData.data() + at, N % L);
}

bool clsPNG::StreamIDATChunks(std::FILE* f, const SampleRows& inRows, int32_t inW, int32_t inH, int32_t inBPP,
                              const std::vector<uint8_t>& inTypes, int64_t inCap, bool inFourBytePixels) {
    // Takes the rows one at a time through colour order, filter and deflate, and writes a chunk
    // whenever the buffer is full. It holds two sample rows, one filtered row and the chunk
    // buffer. False means that the file is incomplete and has to be given up.
    const size_t R = size_t(SampleRowBytes(inW, inBPP));
    const int32_t colorType = inBPP == 24 ? 2 : inBPP == 32 ? 6 : 3;
    const size_t u = size_t(FilterUnit(colorType, inBPP >= 8 ? 8 : inBPP));
    const int64_t L = IDATchunkSplitSize_;
    // compress2's own settings, so that the stream is byte for byte the one it gives.
    z_stream zs{};
    // Every failure to start zlib is reported as lack of memory.
    if (deflateInit2(&zs, 9, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        ReportCompressNoMemory();
        return false;
    }
    struct End {
        z_stream& z;
        // Releases zlib's state on each of the returns below, early ones included.
        ~End() { deflateEnd(&z); }
    } end{zs};
    // No chunk is longer than the whole stream may be.
    std::vector<uint8_t> chunk(size_t(std::min(L, inCap)));
    // The row above the first counts as zeros in PNG filtering, so prev starts out that way. line
    // has one byte more than the samples, for the filter type.
    std::vector<uint8_t> line(R + 1), cur(R), prev(R, 0);
    size_t fill = 0;
    // The file is made durable before it replaces the old one; starting the write-back of what
    // is already written while the rest is compressed leaves little for that last wait.
    size_t unsynced = 0;
    constexpr size_t kWriteBackStep = size_t(4) << 20;
    auto put = [&](size_t n) {
        // Besides its data, a chunk takes 12 bytes in the file: length, name and CRC at four each.
        unsynced += n + 12;
        if (unsynced >= kWriteBackStep) {
            unsynced = 0;
            // stdio's own buffer has to be emptied first, as the system can only write back what
            // it has been given. The call just starts the writing without waiting for it, and its
            // result does not affect the save.
            if (std::fflush(f) == 0) sync_file_range(fileno(f), 0, 0, SYNC_FILE_RANGE_WRITE);
        }
        uint8_t head[8];
        GetBigEndianBytes(uint32_t(n), head);
        std::memcpy(head + 4, "IDAT", 4);
        uLong crc = crc32(crc32(0L, Z_NULL, 0), head + 4, 4);
        crc = crc32(crc, chunk.data(), uInt(n));
        uint8_t crcBytes[4];
        GetBigEndianBytes(uint32_t(crc), crcBytes);
        return std::fwrite(head, 1, 8, f) == 8 && std::fwrite(chunk.data(), 1, n, f) == n &&
               std::fwrite(crcBytes, 1, 4, f) == 4;
    };
    // Deflates the input given; a full chunk buffer is written out when it is a whole chunk,
    // and is the end of compress2's room otherwise.
    auto feed = [&](const uint8_t* d, size_t n, int flush) {
        // deflate only reads its input; the cast is there because zlib declares the pointer
        // without const.
        zs.next_in = const_cast<Bytef*>(d);
        zs.avail_in = uInt(n);
        for (;;) {
            // fill carries over from one call to the next, so a chunk goes on across row borders
            // instead of ending with each row.
            zs.next_out = chunk.data() + fill;
            zs.avail_out = uInt(chunk.size() - fill);
            const int rc = deflate(&zs, flush);
            fill = chunk.size() - zs.avail_out;
            // Z_BUF_ERROR is let through on purpose. After a full chunk was written with all input
            // used up, the next call may find nothing to do, and the test at the end of the loop
            // then returns normally.
            if (rc == Z_STREAM_ERROR || int64_t(zs.total_out) > inCap) return false;
            if (rc == Z_STREAM_END) return true;
            if (zs.avail_out == 0) {
                // If the buffer is shorter than the split size, its length is inCap, so a full one
                // means the stream has used up all its room.
                if (int64_t(chunk.size()) != L || !put(fill)) return false;
                fill = 0;
                continue;
            }
            // zlib may still be holding output back; it comes with later rows or with Z_FINISH.
            if (zs.avail_in == 0 && flush == Z_NO_FLUSH) return true;
        }
    };
    const bool rgb = inBPP >= 24;
    const size_t px = size_t(inW);
    const bool alpha = AlphaBytesForSave_.size() == px * size_t(inH);
    for (int32_t y = 0; y < inH; ++y) {
        // Rows are asked for once each and from the top down. The pointer only has to stay valid
        // until the next row is requested.
        const uint8_t* s = inRows(y);
        if (!s) return false;
        // ConvertToRGBSamples on one row: red and blue change places, the fourth byte is alpha.
        uint8_t* c = cur.data();
        if (!rgb) {
            std::memcpy(c, s, R);
        } else if (inBPP == 24) {
            // Rows taken straight from the 32-bit work image have four bytes per pixel even for a
            // 24-bit file, so the fourth is stepped over.
            const size_t step = inFourBytePixels ? 4 : 3;
            for (size_t x = 0; x < px; ++x, s += step, c += 3) {
                c[0] = s[2];
                c[1] = s[1];
                c[2] = s[0];
            }
        } else {
            const uint8_t* a = alpha ? AlphaBytesForSave_.data() + size_t(y) * px : nullptr;
            for (size_t x = 0; x < px; ++x, s += 4, c += 4) {
                c[0] = s[2];
                c[1] = s[1];
                c[2] = s[0];
                c[3] = a ? a[x] : 0;
            }
        }
        // PNG knows the filter types 0 to 4. A higher number falls back to 0, which stores the row
        // unchanged.
        uint8_t type = ToSetFilter_ ? inTypes[size_t(y)] : 0;
        if (type > 4) type = 0;
        line[0] = type;
        if (type == 0) std::memcpy(line.data() + 1, cur.data(), R);
        else FilterScanline(type, cur.data(), prev.data(), line.data() + 1, R, u);
        // Filters refer to the unfiltered row above, so cur, not line, becomes prev. The swap must
        // come after the filtering.
        cur.swap(prev);
        if (!feed(line.data(), R + 1, Z_NO_FLUSH)) return false;
    }
    // Makes zlib give out all it still holds and close the stream; without it the data would be
    // cut short.
    if (!feed(nullptr, 0, Z_FINISH)) return false;
    // The last chunk may be shorter than the others, and an empty one is not written.
    return fill == 0 || put(fill);
}

// ---- the file writer ----

int32_t clsPNG::WritePNGFile(const std::string& inFileSpec, std::vector<uint8_t>& ioSamples, int32_t inW,
                             int32_t inH, int32_t inBPP, const std::vector<uint32_t>& inPalette) {
    const size_t R = size_t(SampleRowBytes(inW, inBPP));
    // The pointers are formed only when a row is requested, and by then the other overload has
    // tested that ioSamples is as large as these numbers say.
    auto rows = [&](int32_t y) { return ioSamples.data() + size_t(y) * R; };
    return WritePNGFile(inFileSpec, rows, &ioSamples, inW, inH, inBPP, inPalette);
}

int32_t clsPNG::WritePNGFile(const std::string& inFileSpec, const SampleRows& inRows, std::vector<uint8_t>* ioWhole,
                             int32_t inW, int32_t inH, int32_t inBPP, const std::vector<uint32_t>& inPalette,
                             bool inFourBytePixels) {
    // The old file is replaced only once the new one is complete, so a read-only file (the one
    // the platform would refuse to delete) is refused before anything is written.
    struct stat st {};
    // A path that does not exist yet passes. An existing file counts as read-only when neither
    // owner, group nor others may write to it, and a directory gets the same answer.
    if (!inFileSpec.empty() && ::stat(inFileSpec.c_str(), &st) == 0 &&
        (S_ISDIR(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
        ErrorNum_ = SaveErr_ReadOnly;
        return SaveErr_ReadOnly;
    }
    try {
        if (inFileSpec.empty() || !basic::ImageSizeAllowed(inW, inH)) throw SaveFailure{};
        const int64_t R = SampleRowBytes(inW, inBPP);
        // From 5 x 5 pixels on, each of the seven Adam7 passes has at least one pixel, as the
        // second starts at column 4 and the third at row 4. Smaller images are stored without
        // interlace even when it was asked for.
        const bool interlace = Interlacing_ == 1 && inW >= 5 && inH >= 5;
        // 24 bits are truecolour, 32 truecolour with alpha, and all smaller depths use a palette.
        const int32_t colorType = inBPP == 24 ? 2 : inBPP == 32 ? 6 : 3;
        const int32_t bitDepth = inBPP >= 8 ? 8 : inBPP;

        // Collects everything that comes before the image data. It stays in memory, so an error in
        // the preparation leaves no trace on the disk.
        std::vector<uint8_t> out;
        out.reserve(1024);
        out.insert(out.end(), kPngSignature, kPngSignature + 8);

        uint8_t ihdr[13];
        GetBigEndianBytes(uint32_t(inW), ihdr);
        GetBigEndianBytes(uint32_t(inH), ihdr + 4);
        ihdr[8] = uint8_t(bitDepth);
        ihdr[9] = uint8_t(colorType);
        ihdr[10] = 0;
        ihdr[11] = 0;
        ihdr[12] = interlace ? 1 : 0;
        WriteChunk(out, "IHDR", ihdr, 13);

        // These three describe the colour space and have to stand before PLTE and IDAT.
        if (sRGB_ == 1) {
            uint8_t intent = uint8_t(SRGBrenderingIntent_ & 0xFF);
            WriteChunk(out, "sRGB", &intent, 1);
            uint8_t gama[4];
            GetBigEndianBytes(45455, gama);
            WriteChunk(out, "gAMA", gama, 4);
            uint8_t chrm[32];
            BuildCHRMData(chrm);
            WriteChunk(out, "cHRM", chrm, 32);
        }

        // PLTE goes first because tRNS and bKGD refer to its entries.
        if (inBPP <= 8) {
            std::vector<uint8_t> plte;
            int32_t count = 0;
            BuildPLTEData(inPalette, plte, count);
            WriteChunk(out, "PLTE", plte.data(), uint32_t(plte.size()));
            if (HasTranspColor_) {
                // TranspColor_ has red in the lowest byte and the palette has blue there, so the
                // colour is turned round before the comparison.
                const uint32_t key = ColorAsEntry(TranspColor_);
                // The table ends at the transparent entry, since readers take entries it does not
                // list as opaque. A match at index 2 gives 255, 255, 0; without a match the single
                // 255 remains.
                std::vector<uint8_t> trns(1, 255);
                for (size_t i = 0; i < inPalette.size(); ++i) {
                    if (EntryRGB(inPalette[i]) == key) {
                        trns.assign(i + 1, 255);
                        trns[i] = 0;
                        break;
                    }
                }
                WriteChunk(out, "tRNS", trns.data(), uint32_t(trns.size()));
            }
            if (HasBKGDChunk_) {
                const uint32_t key = ColorAsEntry(BKGDColorToUse_);
                // The first entry of that colour is used, and entry 0 if the palette does not
                // contain it.
                uint8_t index = 0;
                for (size_t i = 0; i < inPalette.size(); ++i) {
                    if (EntryRGB(inPalette[i]) == key) {
                        index = uint8_t(i);
                        break;
                    }
                }
                WriteChunk(out, "bKGD", &index, 1);
            }
        } else {
            // A 32-bit image gets no tRNS because the standard forbids it next to an alpha
            // channel.
            if (inBPP == 24 && HasTranspColor_) WriteChunk(out, "tRNS", nullptr, 0, true, TranspColor_);
            if (HasBKGDChunk_) WriteChunk(out, "bKGD", nullptr, 0, true, BKGDColorToUse_);
        }
        // Must come before any row is read: the row function computes its pointers from R and inH
        // without looking at the buffer's size.
        if (ioWhole && ioWhole->size() != size_t(R) * size_t(inH)) {
            ErrorNum_ = SaveErr_Rows;
            return SaveErr_Rows;
        }

        std::vector<uint8_t> types(size_t(inH), 0);
        // The filter list is used only with exactly one type per row; with any other length all
        // rows get type 0.
        if (ToSetFilter_ && FilterBytesForSave_.size() == size_t(inH)) types = FilterBytesForSave_;
        if (IDATchunkSplitSize_ <= 0) throw SaveFailure{};  // nothing to split by

        // Holds what follows the image data. It is prepared here so that the file callback has
        // nothing left to do but write.
        std::vector<uint8_t> tail;
        if (!CommentText_.empty()) {
            const std::string text = basic::Utf8ToCp1252(CommentText_);
            WriteChunk(tail, "tEXt", reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
        }
        WriteChunk(tail, "IEND", nullptr, 0);

        std::vector<uint8_t> data;
        if (interlace) {
            // The passes need the whole image: the rows are gathered, filtered and compressed
            // as one.
            std::vector<uint8_t> gathered;
            if (!ioWhole) {
                if (inFourBytePixels && inBPP == 24) throw SaveFailure{};  // the savers gather these themselves
                basic::ReserveLarge(gathered, size_t(R) * size_t(inH));
                gathered.resize(size_t(R) * size_t(inH));
                for (int32_t y = 0; y < inH; ++y) {
                    const uint8_t* s = inRows(y);
                    if (!s) throw SaveFailure{};
                    std::memcpy(gathered.data() + size_t(y) * size_t(R), s, size_t(R));
                }
                ioWhole = &gathered;
            }
            // This may be the caller's own buffer. It is changed below and is empty at the end, so
            // its contents are gone after an interlaced save.
            std::vector<uint8_t>& samples = *ioWhole;
            // The colour order has to be final before the filters run, because they work on the
            // bytes as stored.
            if (inBPP > 8) ConvertToRGBSamples(samples, inW, inH, inBPP);
            if (!AddFilterBytes(samples, data, types, inH)) {
                ErrorNum_ = SaveErr_Rows;
                return SaveErr_Rows;
            }
            if (!InterlaceImageData(data, inW, inH, colorType, bitDepth)) throw SaveFailure{};
            if (!CompressImageData(data, samples)) throw SaveFailure{};
            // After the swap in CompressImageData this holds the uncompressed bytes, which can go
            // before the file is written.
            std::vector<uint8_t>().swap(samples);
        }

        // Without interlacing the rows go through the filters and zlib into the file one at a
        // time, so no image-sized buffer is made on the way.
        const int64_t cap = CompressCapacity(int64_t(inH) * (R + 1));
        if (!imaging::WriteFileAtomically(inFileSpec, [&](FILE* f) {
                try {
                    // Signature and leading chunks, image data and closing chunks go out in this
                    // order, and a short write at any point gives up the file.
                    if (std::fwrite(out.data(), 1, out.size(), f) != out.size()) return false;
                    if (interlace ? !WriteIDATChunks(data, f) : !StreamIDATChunks(f, inRows, inW, inH, inBPP, types, cap, inFourBytePixels))
                        return false;
                    return std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
                } catch (...) {
                    // An exception in here turns into false, so WriteFileAtomically sees an
                    // ordinary failed write.
                    return false;
                }
            }))
            throw SaveFailure{};
        return 0;
    } catch (...) {
        ErrorNum_ = SaveErr_Unexpected;
        return SaveErr_Unexpected;
    }
}

// ---- the two savers ----

int32_t clsPNG::SavePNG(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH, int32_t inBPP) {
    if (inBPP != 1 && inBPP != 4 && inBPP != 8 && inBPP != 24 && inBPP != 32) {
        ErrorNum_ = SaveErr_BitDepth;
        return SaveErr_BitDepth;
    }
    // Stored alpha can only be written at 32 bits, so it overrides the depth the caller asked for.
    if (HasAlphaForSave_ && inBPP != 32) inBPP = 32;
    std::vector<uint8_t> samples;
    std::vector<uint32_t> palette;
    try {
        if (!inHDC || !basic::ImageSizeAllowed(inW, inH)) throw SaveFailure{};
        const int64_t R = SampleRowBytes(inW, inBPP);
        // S is the row length of the read-out, R that of the file. At 5 pixels and 24 bits they
        // are 16 and 15, and the rows have to be repacked; where both are equal the buffer is used
        // as it is.
        int64_t S;
        if (inBPP == 32) S = 4 * int64_t(inW);
        else if (inBPP == 24) S = BitmapRowBytes(inW, 24);
        else S = R % 4 == 0 ? R : BitmapRowBytes(inW, inBPP);

        WorkDIB_.ClearUp();
        // Copying into a 32-bit image first gives the steps below a known format, whatever the
        // device context holds.
        if (!WorkDIB_.CreateBlankDIB(inW, inH, 32, 0xFFFFFF)) throw SaveFailure{};
        gdi::BitBlt(WorkDIB_.DIBhDC(), 0, 0, inW, inH, inHDC, 0, 0, gdi::SRCCOPY);

        // The rows at the asked depth, top row first; at 8 bits or fewer the platform reduces
        // the colours and hands out its colour table, which becomes the palette.
        gdi::BITMAPINFO bmi{};
        bmi.bmiHeader.biWidth = inW;
        // A negative height asks for the top row first, the order in which PNG stores rows.
        bmi.bmiHeader.biHeight = -inH;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = uint16_t(inBPP);
        bmi.bmiHeader.biCompression = gdi::BI_RGB;

        if (inBPP >= 24 && !(Interlacing_ == 1 && inW >= 5 && inH >= 5) &&
            WorkDIB_.DIBHeader().biBitCount == 32 && WorkDIB_.BytesPerScanline() == 4 * inW) {
            // At 24 and 32 bits the read-out gives the work image's own blue, green, red bytes,
            // so the writer takes its rows in place while it streams them; neither the rows nor
            // the compressed data take the image's size again.
            const uint8_t* bits = WorkDIB_.DIBBitsPtr();
            const bool bottomUp = WorkDIB_.DIBHeader().biHeight > 0;
            auto rows = [&](int32_t y) -> const uint8_t* {
                // A bitmap with positive height keeps its bottom row first, so with 10 rows the
                // image's row 0 is found at 9.
                return bits + size_t(bottomUp ? inH - 1 - y : y) * size_t(4) * size_t(inW);
            };
            // The row function points into WorkDIB_, which may therefore only be cleared after the
            // writer has returned.
            const int32_t rc = WritePNGFile(inFileSpec, rows, nullptr, inW, inH, inBPP, palette, true);
            WorkDIB_.ClearUp();
            return rc;
        }
        // Room for the compressed data later, so that it reuses these pages.
        const int64_t cap = CompressCapacity(int64_t(inH) * (R + 1));
        std::vector<uint8_t> rows;
        // Worth doing only if rows becomes samples unchanged. Otherwise samples gets that room
        // itself further down.
        if (S == R) rows.reserve(size_t(std::max<int64_t>(cap, S * inH)));
        basic::ReserveLarge(rows, size_t(S) * size_t(inH));
        rows.resize(size_t(S) * size_t(inH));
        int got = gdi::GetDIBits(WorkDIB_.DIBhDC(), WorkDIB_.DIBhDIB(), 0, unsigned(inH), rows.data(), &bmi,
                                 gdi::DIB_RGB_COLORS);
        WorkDIB_.ClearUp();
        // GetDIBits returns the number of rows it copied, and fewer than asked for would leave
        // part of the image blank.
        if (got != inH) throw SaveFailure{};
        if (inBPP <= 8) {
            palette.resize(size_t(1) << inBPP);
            for (size_t i = 0; i < palette.size(); ++i) {
                const gdi::RGBQUAD& q = bmi.bmiColors[i];
                // Blue goes into the lowest byte, the layout BuildPLTEData and EntryRGB expect.
                palette[i] = uint32_t(q.rgbBlue) | uint32_t(q.rgbGreen) << 8 | uint32_t(q.rgbRed) << 16;
            }
        }
        if (S == R) samples.swap(rows);
        else {
            samples.reserve(size_t(cap));
            PackRows(rows.data(), S, R, inH, samples);
        }
    } catch (...) {
        WorkDIB_.ClearUp();
        ErrorNum_ = SaveErr_Unexpected;
        return SaveErr_Unexpected;
    }
    return WritePNGFile(inFileSpec, samples, inW, inH, inBPP, palette);
}

int32_t clsPNG::SavePNG_Paletted(const std::string& inFileSpec, clsDIB& inDIB, int32_t inW, int32_t inH,
                                 int32_t inBPP) {
    // Takes 2 bits, which SavePNG does not, and leaves truecolour to SavePNG. The colours are
    // reduced here by palette and dithering instead of by the read-out.
    if (inBPP != 1 && inBPP != 2 && inBPP != 4 && inBPP != 8) {
        ErrorNum_ = SaveErr_BitDepth;
        return SaveErr_BitDepth;
    }
    std::vector<uint8_t> samples;
    std::vector<uint32_t> palette;
    try {
        if (!inDIB.DIBhDC() || !basic::ImageSizeAllowed(inW, inH)) throw SaveFailure{};
        const int64_t R = SampleRowBytes(inW, inBPP);
        // No 2-bit bitmap exists, so the indices arrive one to a byte and are packed further down.
        // At 5 pixels S is 8 and R is 2.
        const int32_t tableBits = inBPP == 2 ? 8 : inBPP;
        const int64_t S = BitmapRowBytes(inW, tableBits);  // the index table's row, 4 x R at 2 bits

        WorkDIB_.ClearUp();
        if (!WorkDIB_.CreateBlankDIB(inW, inH, 32, 0xFFFFFF)) throw SaveFailure{};
        gdi::BitBlt(WorkDIB_.DIBhDC(), 0, 0, inW, inH, inDIB.DIBhDC(), 0, 0, gdi::SRCCOPY);

        Pal_.ClearUp();
        bool ok;
        switch (inBPP) {
        case 8:
            Pal_.CreateOptimal(WorkDIB_, 256, 8, -1);
            ok = Pal_.MaxCount() > 0 && PalDither_.DitherToPalette256(WorkDIB_, Pal_, true);
            break;
        case 4:
            Pal_.CreateOptimal(WorkDIB_, 16, 8, -1);
            ok = Pal_.MaxCount() > 0 && PalDither_.DitherToPalette16(WorkDIB_, Pal_, true);
            break;
        case 2:
            // Four colours, but dithered through the 256-colour method, whose table has the one
            // byte per index that the packing needs.
            Pal_.CreateOptimal(WorkDIB_, 4, 8, -1);
            ok = Pal_.MaxCount() > 0 && PalDither_.DitherToPalette256(WorkDIB_, Pal_, true);
            break;
        default:
            Pal_.CreatePalette2();
            ok = Pal_.MaxCount() > 0 && PalDither_.DitherToPalette01(WorkDIB_, Pal_);
            break;
        }
        WorkDIB_.ClearUp();
        // The pointer leads into Pal_, so the colours are copied out before Pal_ is cleared.
        const uint8_t* entries = Pal_.PalettePtr();
        const int32_t count = Pal_.MaxCount();
        // The loop below reads four bytes for each entry, so the count may not exceed what was
        // allocated.
        if (!ok || !entries || count < 1 || count > Pal_.AllocatedEntries()) throw SaveFailure{};
        palette.resize(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            palette[size_t(i)] = uint32_t(entries[4 * i]) | uint32_t(entries[4 * i + 1]) << 8 |
                                 uint32_t(entries[4 * i + 2]) << 16 | uint32_t(entries[4 * i + 3]) << 24;
        Pal_.ClearUp();

        // The index table is the hand-over bitmap's pixel array (bottom row first), taken here
        // in memory instead of through a work file.
        const ByteArray2D table = PalDither_.TablePaletteEntryIndices();
        // The row arithmetic below relies on exactly these dimensions, so a table of another shape
        // is refused.
        if (int64_t(table.width) != S || table.height != inH || table.data.size() != size_t(S) * size_t(inH))
            throw SaveFailure{};
        // In an interlaced save this buffer later receives the compressed data, so the room for it
        // is taken now.
        samples.reserve(size_t(CompressCapacity(int64_t(inH) * (R + 1))));
        samples.resize(size_t(R) * size_t(inH));
        for (int32_t y = 0; y < inH; ++y) {
            // The table starts with the bottom row and the file with the top one.
            const uint8_t* src = table.data.data() + size_t(inH - 1 - y) * size_t(S);
            uint8_t* dst = samples.data() + size_t(y) * size_t(R);
            if (inBPP == 2) {
                for (int64_t j = 0; j < R; ++j) {
                    const uint8_t* q = src + 4 * j;
                    // Limits an index to two bits so that it cannot spill into its neighbours. The
                    // indices 1, 2, 3, 0 pack to 0x6C, with the leftmost pixel in the highest
                    // bits.
                    auto c = [](uint8_t v) { return unsigned(v > 3 ? 3 : v); };
                    dst[j] = uint8_t(c(q[0]) << 6 | c(q[1]) << 4 | c(q[2]) << 2 | c(q[3]));
                }
            } else {
                // At 1, 4 and 8 bits bitmap rows are packed the way PNG wants them, so only the
                // padding after R bytes is left out.
                std::memcpy(dst, src, size_t(R));
            }
        }
    } catch (...) {
        WorkDIB_.ClearUp();
        Pal_.ClearUp();
        ErrorNum_ = SaveErr_Unexpected;
        return SaveErr_Unexpected;
    }
    return WritePNGFile(inFileSpec, samples, inW, inH, inBPP, palette);
}
