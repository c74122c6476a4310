// PNG reading: the file, its signature and chunks, CRCs, the IHDR, PLTE, tRNS and bKGD values,
// the gathered IDAT data and the hand-over to the image-data steps at IEND.
#include "codecs/clsPNG.h"
#include "platform/basic/files.h"
#include "platform/basic/memory.h"

#include "platform/basic/numeric.h"
#include "platform/basic/bytes.h"
#include "platform/basic/titles.h"

#include <zlib.h>

#include <sys/stat.h>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// Image data and unkept chunks pass through one buffer of this size, so a chunk's stated length
// never decides how much memory they take.
constexpr size_t kStreamBlock = 64 * 1024;

// The ASCII ranges A to Z and a to z are compared directly, so the locale has no say in which
// chunk names pass.
bool IsLetter(uint8_t c) { return (c >= 65 && c <= 90) || (c >= 97 && c <= 122); }

// Reads n bytes; what the file lacks reads as zeros, never as stale buffer bytes
// (the callers test the positions first where the format asks for it).
void ReadBytes(std::FILE* f, uint8_t* d, size_t n) {
    // With n at 0 the file is not touched, and d may then be a null pointer.
    size_t got = n ? std::fread(d, 1, n, f) : 0;
    if (got < n) std::memset(d + got, 0, n - got);
}

enum class Kind { IHDR, PLTE, tRNS, bKGD, IDAT, IEND, Other };

// The type field has no terminating zero, so exactly four bytes are compared, and upper and lower
// case count as different.
Kind KindOf(const uint8_t* t) {
    if (!std::memcmp(t, "IHDR", 4)) return Kind::IHDR;
    if (!std::memcmp(t, "PLTE", 4)) return Kind::PLTE;
    if (!std::memcmp(t, "tRNS", 4)) return Kind::tRNS;
    if (!std::memcmp(t, "bKGD", 4)) return Kind::bKGD;
    if (!std::memcmp(t, "IDAT", 4)) return Kind::IDAT;
    if (!std::memcmp(t, "IEND", 4)) return Kind::IEND;
    return Kind::Other;
}

// Bits of one pixel, 0 for a colour type outside the standard's five.
int64_t PixelBits(int32_t colorType, int32_t depth) {
    // Samples per pixel times depth: colour type 2 at 8 bits gives 24, type 6 at 16 bits gives 64,
    // and a palette index is a single sample.
    switch (colorType) {
    case 0: case 3: return depth;
    case 2: return 3 * int64_t(depth);
    case 4: return 2 * int64_t(depth);
    case 6: return 4 * int64_t(depth);
    default: return 0;
    }
}

// The depths the PNG standard pairs with each colour type. Palette indices stop at 8 bits, and the
// types with several samples per pixel start there.
bool DepthAllowed(int32_t colorType, int32_t depth) {
    switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// A failure while reading that the format does not name: ends the open with 99.
struct Unexpected {};

}  // namespace

std::string clsPNG::LibVersion() const {
    try {
        const char* v = zlibVersion();
        return v ? std::string(v) : std::string();
    } catch (...) {
        return std::string();
    }
}

// The work is done unsigned because a right shift of a negative number would drag the sign bit
// along. 0x11223344 becomes 0x44332211.
void clsPNG::SwapBytesLong(int32_t& inNum) const {
    uint32_t v = uint32_t(inNum);
    v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    inNum = int32_t(v);
}

// A code outside the list gives an empty text, so FlagErrMsgOpen then shows the bare number.
std::string clsPNG::ErrOpenText(int32_t inErrNum) {
    switch (inErrNum) {
    case 1: return "No zLib file name supplied yet.";
    case 2: return "File not found.";
    case 3: return "Invalid PNG file.";
    case 4: return "Invalid PNG file signature.";
    case 5: return "Chunk name invalid or dislocated.";
    case 6: return "Will read pass the file end.";
    case 7: return "Invalid CRC check sum found.";
    case 8: return "Width/height value(s) in fcTL chunk invalid.";
    case 9: return "Essential data chunks not present.";
    case 10: return "Critical chunk erroneoursly repeated.";
    case 11: return "Unsupported colour type, bit depth or method in IHDR chunk.";
    case 12: return "Manual decompression failed.";
    case 13: return "zLib decompression failed.";
    case 14: return "Image too large.";
    case 15: return "Invalid image data.";
    case 99: return "Unexpected error occurred on open file.";
    default: return std::string();
    }
}

void clsPNG::FlagErrMsgOpen(int16_t inErrNum) {
    try {
        std::string text = "Error: " + std::to_string(inErrNum) + "   " + ErrOpenText(inErrNum);
        constexpr int32_t kOKOnly = 0;  // an OK button, no icon
        if (MessageSink) MessageSink(text, basic::MessageTitle, kOKOnly);
    } catch (...) {
        // Only the message is lost: the error code is the answer.
    }
}

// Returns 0 or an OpenErr_ code, and no exception leaves it. ErrorNum_ is written on failure only,
// so success has to be read from the return value.
int32_t clsPNG::OpenPNG(const std::string& inFileSpec, bool inGetTag) {
    try {
        struct stat st {};
        if (inFileSpec.empty() || ::stat(inFileSpec.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
            ErrorNum_ = OpenErr_FileNotFound;
            return ErrorNum_;
        }
        // Pipes and devices are turned away here, before an open or read that could wait on them.
        if (!S_ISREG(st.st_mode) || st.st_size <= 66) {
            ErrorNum_ = OpenErr_Invalid;
            return ErrorNum_;
        }
        basic::FilePtr f(basic::OpenRegularFile(inFileSpec));
        if (!f) {
            ErrorNum_ = OpenErr_Unexpected;
            return ErrorNum_;
        }
        uint8_t sig[8];
        if (std::fread(sig, 1, 8, f.get()) != 8 || std::memcmp(sig, kPngSignature, 8) != 0) {
            ErrorNum_ = OpenErr_Signature;
            return ErrorNum_;
        }
        // Positions are 1-based, so 9 is the first byte after the eight of the signature.
        return ReadChunks(f.get(), 9, inGetTag);  // the file closes on every path
    } catch (...) {
        ErrorNum_ = OpenErr_Unexpected;
        return ErrorNum_;
    }
}

// Opens the file with the caller's bitmap as the target for the decoded rows, and draws the image
// into that bitmap afterwards if the rows did not go there directly. The target is set for this
// one call only. OpenPNG lets no exception out, so the pointer to outDIB is always taken back.
int32_t clsPNG::OpenPNGInto(const std::string& inFileSpec, clsDIB& outDIB, uint32_t inFill) {
    outDIB.ClearUp();
    DirectTarget_ = &outDIB;
    DirectFill_ = inFill;
    const int32_t e = OpenPNG(inFileSpec, false);
    DirectTarget_ = nullptr;
    Direct_.reset();
    // OpenPNG can fail before ReadChunksBody has reset DirectDone_, so the flag is cleared here
    // too. Rows written before the failure go with the bitmap.
    if (e != 0) {
        DirectDone_ = false;
        outDIB.ClearUp();
        return e;
    }
    if (DirectDone_) return 0;
    // The image is decoded by now, so trouble in this step does not change the result: the return
    // is still 0, and a bitmap that could not be created is left cleared. Callers have to look at
    // outDIB itself.
    try {
        if (basic::ImageSizeAllowed(Width_, Height_) && outDIB.CreateBlankDIB(Width_, Height_, 32, inFill))
            DrawPNG(outDIB.DIBhDC(), 0, 0, 0, 0, false);
        else outDIB.ClearUp();
    } catch (...) {
        outDIB.ClearUp();
    }
    return 0;
}

// The one place where exceptions from the parsing and decoding, such as Unexpected or a failed
// allocation, turn into an error code.
int32_t clsPNG::ReadChunks(std::FILE* inHandle, int32_t inPos, bool inGetTag) {
    int32_t r;
    try {
        r = inHandle ? ReadChunksBody(inHandle, inPos, inGetTag) : int32_t(OpenErr_Unexpected);
    } catch (...) {
        r = OpenErr_Unexpected;
    }
    if (r != 0) ErrorNum_ = r;
    return r;
}

// Walks the chunks in the order length, type, data, CRC until IEND, then decodes. With inGetTag it
// lists the chunks and reads the header values but neither keeps nor decodes image data.
int32_t clsPNG::ReadChunksBody(std::FILE* f, int64_t inPos, bool inGetTag) {
    ChunkList_.assign(1, std::string());
    // Swapping gives the memory back, where clear() would keep it. The gathering branch below
    // takes a capacity of 0 as the sign that nothing has been reserved yet.
    std::vector<uint8_t>().swap(RawData_);
    Stream_.reset();
    Direct_.reset();
    DirectDone_ = false;
    // However the reading ends, the inflating state goes with it.
    struct StreamEnd {
        clsPNG& png;
        ~StreamEnd() {
            // DirectDone_ is left alone here because OpenPNGInto reads it after the return.
            png.Stream_.reset();
            png.Direct_.reset();
        }
    } streamEnd{*this};
    CommentText_.clear();
    zText_.clear();
    if (::fseeko(f, 0, SEEK_END) != 0) return OpenErr_Unexpected;
    const int64_t L = ::ftello(f);
    // L is both the file's length and the 1-based position of its last byte. Position 9 is file
    // offset 8, hence the minus one.
    if (L < 0 || inPos < 1 || ::fseeko(f, off_t(inPos - 1), SEEK_SET) != 0) return OpenErr_Unexpected;

    int nIHDR = 0, nIDAT = 0;
    int64_t p = inPos;  // 1-based position of the next byte to read
    std::vector<uint8_t> data;
    std::unique_ptr<uint8_t[]> block;

    for (;;) {
        uint8_t b4[4], type[4];
        // At least a type has to follow the length, so a length that ends on the file's last byte
        // is refused as well.
        if (p + 4 > L) return OpenErr_PastEnd;
        ReadBytes(f, b4, 4);
        p += 4;
        // A length of 2^31 or more turns negative here and is refused below, which matches the
        // standard's upper limit for a chunk.
        const int32_t n = int32_t(basic::BeU32(b4));
        if (p + 4 > L) return OpenErr_PastEnd;
        // The list entry names the position of the type, not of the length: 13 for the first chunk
        // of a file.
        const int64_t typePos = p;
        ReadBytes(f, type, 4);
        p += 4;
        // A wrong length in the chunk before usually lands the reader in the middle of data, and
        // this test is where that shows.
        for (uint8_t c : type)
            if (!IsLetter(c)) return OpenErr_ChunkName;
        // Bounding n by the file's size comes before any buffer is sized by it.
        if (n < 0 || p + n > L) return OpenErr_PastEnd;

        const Kind kind = KindOf(type);
        // The CRC covers the type and the data but not the length, so it starts with the four type
        // bytes.
        uLong crc = crc32(0L, type, 4);
        size_t idatStart = RawData_.size();
        // With the header known before the image data, as the standard orders them, the data
        // is inflated as it comes instead of gathered.
        if (kind == Kind::IDAT && !inGetTag && nIDAT == 0 && nIHDR == 1 && !KeepIDAT_ && !Stream_)
            StreamStart(ExpectedInflatedSize());
        // Image data is inflated at once if a stream was started and gathered in RawData_ if not;
        // small chunks with values go to data, the rest is only checked.
        if (n > 0) {
            if (kind == Kind::IDAT && !inGetTag && Stream_) {
                if (!block) block.reset(new uint8_t[kStreamBlock]);
                for (int64_t left = n; left > 0;) {
                    size_t k = size_t(std::min<int64_t>(left, int64_t(kStreamBlock)));
                    ReadBytes(f, block.get(), k);
                    crc = crc32(crc, block.get(), uInt(k));
                    // The block is inflated before the chunk's CRC is known. A mismatch further
                    // down ends the whole open, and the stream state is dropped with it.
                    StreamFeed(block.get(), k);
                    left -= int64_t(k);
                }
            } else if (kind == Kind::IDAT && !inGetTag) {
                // The rest of the file bounds all IDAT data to come: one allocation, no regrowth.
                if (RawData_.capacity() == 0) basic::ReserveLarge(RawData_, size_t(L - p + 1));
                RawData_.resize(idatStart + size_t(n));
                ReadBytes(f, RawData_.data() + idatStart, size_t(n));
                crc = crc32(crc, RawData_.data() + idatStart, uInt(n));
            } else if (kind == Kind::IHDR || kind == Kind::PLTE || kind == Kind::tRNS || kind == Kind::bKGD) {
                data.resize(size_t(n));
                ReadBytes(f, data.data(), size_t(n));
                crc = crc32(crc, data.data(), uInt(n));
            } else {
                // Chunks the reader does not keep pass through the CRC in blocks.
                if (!block) block.reset(new uint8_t[kStreamBlock]);
                for (int64_t left = n; left > 0;) {
                    size_t k = size_t(std::min<int64_t>(left, int64_t(kStreamBlock)));
                    ReadBytes(f, block.get(), k);
                    crc = crc32(crc, block.get(), uInt(k));
                    left -= int64_t(k);
                }
            }
            p += n;
        } else {
            // Without this an empty tRNS or bKGD would be read with the bytes of an earlier chunk,
            // since ReadTRNS and ReadBKGD go by the size of data.
            data.clear();
        }
        // Empty chunks are exempt because of IEND: its CRC ends on the last byte of the file,
        // where p + 4 is L + 1. If that CRC is cut short, the lacking bytes read as zeros and the
        // comparison below fails.
        if (n > 0 && p + 4 > L) return OpenErr_PastEnd;
        ReadBytes(f, b4, 4);
        p += 4;
        const uint32_t stored = basic::BeU32(b4);
        if (stored != uint32_t(crc)) {
            // Cuts the gathered data back to the end of the last chunk that passed its check.
            if (kind == Kind::IDAT && !inGetTag && !Stream_) RawData_.resize(idatStart);
            return OpenErr_CRC;
        }

        if (inGetTag) {
            if (ChunkCount_ == std::numeric_limits<int16_t>::max()) return OpenErr_Unexpected;  // 16-bit count
            // An entry reads position/type/length/CRC, the CRC in hexadecimal without leading
            // zeros. The IHDR of an ordinary file starts with 13/IHDR/13/.
            char hex[16];
            std::snprintf(hex, sizeof hex, "%x", unsigned(stored));
            std::string entry = std::to_string(typePos) + "/" + std::string(reinterpret_cast<char*>(type), 4) +
                                "/" + std::to_string(n) + "/" + hex;
            if (size_t(ChunkCount_) >= ChunkList_.size()) ChunkList_.resize(size_t(ChunkCount_) + 1);
            ChunkList_[size_t(ChunkCount_)] = std::move(entry);
        }

        bool end = false;
        switch (kind) {
        case Kind::IHDR: {
            // ReadIHDR copies 13 bytes without a test of its own, so the length has to be settled
            // first.
            if (n != 13) return OpenErr_Size;
            ReadIHDR(data.data(), inGetTag);
            if (Width_ < 1 || Height_ < 1) return OpenErr_Size;
            ++nIHDR;
            if (!inGetTag) {
                int32_t e = CheckIHDRForDecoding();
                if (e) return e;
            }
            break;
        }
        case Kind::PLTE:
            // Only whole triples are kept: 10 bytes give three entries and the last byte is
            // dropped.
            if (n < 3) return OpenErr_Unexpected;
            PaletteBytes_.assign(data.begin(), data.begin() + (n - n % 3));
            break;
        case Kind::tRNS:
            // After the image data it comes too late for rows already in the caller's bitmap;
            // libpng ignores it there too.
            if (Direct_) break;
            // Colour types 4 and 6 carry alpha in each pixel, so a single transparent colour has
            // no meaning there.
            if (ColorType_ == 4 || ColorType_ == 6 || n == 0) {
                HasTranspColor_ = false;
            } else {
                ReadTRNS(data);
            }
            break;
        case Kind::bKGD: ReadBKGD(data); break;
        // Counted in listing mode too, because the test for essential chunks after the loop
        // applies to both modes.
        case Kind::IDAT: ++nIDAT; break;
        case Kind::IEND: end = true; break;
        case Kind::Other: break;
        }
        // The count moves only after the chunk was accepted, so an error above leaves its entry
        // outside the count.
        if (inGetTag) ++ChunkCount_;
        // Whatever follows IEND in the file is not read.
        if (end) break;
    }

    if (nIHDR == 0 || nIDAT == 0) return OpenErr_Essential;
    if (nIHDR > 1) return OpenErr_Repeated;
    if (!inGetTag) {
        int32_t e = Stream_ ? DecodeStreamed() : DecodeGathered();
        if (e) return e;
    }
    // The working bytes are freed by the swap unless KeepIDAT_ asks for them to stay.
    if (!KeepIDAT_) std::vector<uint8_t>().swap(RawData_);
    return 0;
}

// Width and height of 2^31 or more come out negative, which the caller refuses together with zero.
void clsPNG::ReadIHDR(const uint8_t* d, bool inGetTag) {
    std::memcpy(IHDR_, d, 13);
    Width_ = int32_t(basic::BeU32(d));
    Height_ = int32_t(basic::BeU32(d + 4));
    BitDepth_ = d[8];
    ColorType_ = d[9];
    Compression_ = d[10];
    Filter_ = d[11];
    Interlacing_ = d[12];
    // Listing mode takes the header as it stands, without a check, so a bitmap depth is not
    // derived from it.
    if (inGetTag) return;
    switch (ColorType_) {
    case 0:
        // Bitmaps have no 2-bit format, so 2-bit grey goes into 4 bits, and 16-bit grey is reduced
        // to 8.
        BitmapBPP_ = (BitDepth_ == 1 || BitDepth_ == 4 || BitDepth_ == 8) ? BitDepth_ : BitDepth_ == 16 ? 8 : 4;
        break;
    case 2: BitmapBPP_ = 24; break;
    case 3: BitmapBPP_ = (BitDepth_ == 1 || BitDepth_ == 4 || BitDepth_ == 8) ? BitDepth_ : 4; break;
    case 4: case 6: BitmapBPP_ = 32; break;
    default: break;
    }
}

// Refuses before anything is allocated what the decoder cannot read sensibly.
int32_t clsPNG::CheckIHDRForDecoding() const {
    if (!DepthAllowed(ColorType_, BitDepth_) || Compression_ != 0 || Filter_ != 0 ||
        (Interlacing_ != 0 && Interlacing_ != 1))
        return OpenErr_Unsupported;
    // The product is formed in 64 bits: 65536 x 65536 would already overflow 32.
    if (Width_ > MaxImageSide || Height_ > MaxImageSide || int64_t(Width_) * int64_t(Height_) > MaxImagePixels)
        return OpenErr_TooLarge;
    return 0;
}

// Maps 0 up to the depth's maximum onto 0 to 255: at 4 bits a 5 becomes 5 x 255 / 15 = 85. The
// guards matter because listing mode gets here with a depth that nobody has checked.
int64_t clsPNG::ScaleSample(uint32_t inV) const {
    const int32_t d = BitDepth_;
    if (d <= 0) throw Unexpected{};  // a division by zero in the scaling
    if (d >= 32) return 0;           // below half a level for any 16-bit value
    const double den = double((uint64_t(1) << d) - 1);
    return basic::CLng(double(inV) * 255.0 / den);
}

// Reduces the chunk to one transparent colour in 0x00BBGGRR order, with -1 for none. For palette
// images it depends on PaletteBytes_, so PLTE must have been read before.
void clsPNG::ReadTRNS(const std::vector<uint8_t>& d) {
    TranspTable_ = d;
    TranspPalettePos_ = -1;
    int64_t colour = -1;
    const size_t n = d.size();
    switch (ColorType_) {
    case 0:
        if (n == 2) {
            const uint32_t v = basic::BeU16(d.data());
            const int64_t g = ScaleSample(v);
            // The level is repeated in all three bytes: 85 becomes 0x555555.
            colour = g + g * 256 + g * 65536;
        }
        break;
    case 2:
        if (n == 6) {
            int64_t c[3];
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = basic::BeU16(d.data() + 2 * k);
                c[k] = ScaleSample(v);
            }
            colour = c[0] + c[1] * 256 + c[2] * 65536;
        }
        break;
    case 3: {
        const size_t entries = PaletteBytes_.size() / 3;
        size_t i = 0;
        while (i < n && TranspTable_[i] != 0) ++i;
        if (i == n) break;  // no fully transparent entry
        // The first entry with alpha 0 becomes the only transparent one: 128, 0, 64 turns into
        // 255, 0, 255. If that entry is the very first, the table stays as read.
        if (i > 0) {
            std::fill(TranspTable_.begin(), TranspTable_.end(), uint8_t(255));
            TranspTable_[i] = 0;
        }
        // An index past the end of the palette has no colour to look up, so no transparent colour
        // is set.
        if (i < entries) {
            const uint8_t* e = PaletteBytes_.data() + 3 * i;
            colour = int64_t(e[0]) + int64_t(e[1]) * 256 + int64_t(e[2]) * 65536;
            TranspPalettePos_ = int32_t(i);
        }
        break;
    }
    default: colour = 0; break;
    }
    // Samples above the depth's maximum scale past 255. A grey of 256 gives 0x1010100, which is
    // beyond 24 bits and so counts as no colour.
    if (colour >= 0 && colour <= 0xFFFFFF) {
        HasTranspColor_ = true;
        TranspColor_ = uint32_t(colour);
    } else {
        HasTranspColor_ = false;
        TranspColor_ = 0;
    }
}

// HasBKGDChunk_ records that the chunk was there even when its value cannot be used;
// BKGDchunkColorPerFile_ is then -1.
void clsPNG::ReadBKGD(const std::vector<uint8_t>& d) {
    HasBKGDChunk_ = true;
    int64_t colour = -1;
    const size_t n = d.size();
    switch (ColorType_) {
    case 0: case 4:
        if (n == 2) {
            const int64_t g = ScaleSample(basic::BeU16(d.data()));
            colour = g + g * 256 + g * 65536;
        }
        break;
    case 2: case 6:
        if (n == 6) {
            int64_t c[3];
            for (int k = 0; k < 3; ++k) c[k] = ScaleSample(basic::BeU16(d.data() + 2 * k));
            colour = c[0] + c[1] * 256 + c[2] * 65536;
        }
        break;
    case 3:
        if (n == 1 && size_t(d[0]) < PaletteBytes_.size() / 3) {
            const uint8_t* e = PaletteBytes_.data() + 3 * size_t(d[0]);
            colour = int64_t(e[0]) + int64_t(e[1]) * 256 + int64_t(e[2]) * 65536;
        }
        break;
    default: colour = 0; break;
    }
    // A level beyond the 24-bit range (a sample above the depth's maximum) counts as unreadable.
    if (colour > 0xFFFFFF) colour = -1;
    BKGDchunkColorPerFile_ = int32_t(colour);
    // A background colour chosen by the owner takes precedence over the file's, and an unreadable
    // one leaves the current colour in place.
    if (!UseOwnerBkgdColor_ && colour >= 0) BKGDColorToUse_ = uint32_t(colour);
}

// The size of the image data with one filter byte per row, or -1 for an unknown colour type, which
// both decoders refuse.
int64_t clsPNG::ExpectedInflatedSize() const {
    const int64_t bits = PixelBits(ColorType_, BitDepth_);
    if (bits <= 0) return -1;
    const int64_t w = Width_, h = Height_;
    // Rows round up to whole bytes: 10 pixels at 1 bit take 2 bytes plus the filter byte, so 4
    // rows need 12.
    if (Interlacing_ == 0) return ((w * bits + 7) / 8 + 1) * h;
    // Adam7: start column, start row, column step, row step of each pass.
    static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const int64_t bpp = bits < 8 ? 1 : bits / 8;  // over-counts sub-byte rows, as an upper bound
    int64_t total = 0;
    for (const auto& g : kPass) {
        // Full steps, plus one more column if the remainder reaches past the start. At width 10
        // the second pass, starting at 4 with step 8, has 1 + 0 columns; at width 5 it has 0 + 1.
        const int64_t cols = w / g[2] + (g[0] < w % g[2] ? 1 : 0);
        const int64_t rows = h / g[3] + (g[1] < h % g[3] ? 1 : 0);
        total += rows * (bpp * cols + 1);
    }
    return total;
}

// Decodes what was gathered in RawData_, which each step replaces with its own result: compressed
// data, filtered rows, then plain samples.
int32_t clsPNG::DecodeGathered() {
    const int64_t expected = ExpectedInflatedSize();
    // The inflate step takes its size as a 32-bit number, so a larger one must not reach the cast
    // below.
    if (expected <= 0 || expected > std::numeric_limits<int32_t>::max()) return OpenErr_TooLarge;
    if (RawData_.size() < 2) return OpenErr_Zlib;  // no stream at all
    // The file's zlib header (the first two bytes) is passed over; the inflate step puts its
    // own in front.
    const int32_t inPlace = DecodePaletteInPlace(expected);
    // A negative answer means the in-place route did not take this image; 0 or more is the final
    // result of the decoding.
    if (inPlace >= 0) return inPlace;
    int32_t size = int32_t(expected);
    if (Compression_ == 0) {
        if (!InflateImageData(RawData_, size, 2) || size <= 0) return OpenErr_Zlib;
    }
    RawData_ = Interlacing_ != 0 ? DeinterlaceAdam7(RawData_, Width_, Height_)
                                 : UnfilterImageData(std::move(RawData_), Width_, Height_);
    ClearDecoded();
    if (!ProcessImageDataSized(DecodedDIB_, Width_, Height_)) return OpenErr_ImageData;
    // Comes last because it belongs to an image whose samples have been processed without error.
    if ((ColorType_ == 4 || ColorType_ == 6) && HasAlpha_) BuildAlphaPlane();
    return 0;
}

// The end of a streamed image: the rows are inflated and, without interlace, unfiltered in
// place, each after its filter byte. The steps after that are those of DecodeGathered.
int32_t clsPNG::DecodeStreamed() {
    const int64_t expected = ExpectedInflatedSize();
    if (expected <= 0 || expected > std::numeric_limits<int32_t>::max()) return OpenErr_TooLarge;
    if (!StreamFinish()) return OpenErr_Zlib;
    // The inflating state is no longer needed, so its memory is released before the steps below
    // ask for more.
    Stream_.reset();
    // The rows are already in the caller's bitmap, so neither RawData_ nor DecodedDIB_ is filled
    // from here.
    if (Direct_) {
        DirectFinish();
        return 0;
    }
    if (Interlacing_ != 0) {
        RawData_ = DeinterlaceAdam7(RawData_, Width_, Height_);
    } else {
        const int32_t held = HoldDecodedRows();
        // As with DecodePaletteInPlace, a negative value means the general steps still have to do
        // the work.
        if (held >= 0) return held;
        // The general steps take the rows one after another, without their filter bytes.
        const size_t r = size_t(BytesPerPNGRow(Width_)), n = r - 1, h = size_t(Height_);
        uint8_t* base = RawData_.data();
        // Each row moves towards the front, so going upwards never overwrites one still to be
        // moved. With r = 4 and n = 3, row 1 goes from bytes 5 to 7 to bytes 3 to 5, an overlap
        // that memcpy does not allow.
        for (size_t i = 0; i < h; ++i) std::memmove(base + n * i, base + r * i + 1, n);
        RawData_.resize(n * h);
    }
    ClearDecoded();
    if (!ProcessImageDataSized(DecodedDIB_, Width_, Height_)) return OpenErr_ImageData;
    if ((ColorType_ == 4 || ColorType_ == 6) && HasAlpha_) BuildAlphaPlane();
    return 0;
}
