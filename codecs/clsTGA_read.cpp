// TGA reading: the header, the colour map, raw and run-length rows of every depth, placed by the
// descriptor's row and column order into a bottom-up 32-bit bitmap, and the alpha plane.
#include "codecs/clsTGA.h"
#include "platform/basic/files.h"
#include "platform/basic/bytes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Pixel values of 1 and 2 bytes go through a table, 3 and 4 bytes are taken as they stand.
template <int B>
inline uint32_t Conv(const uint8_t* s, const uint32_t* lut) {
    // The table needs an entry for every possible value, 256 or 65536, as the index is not checked
    // here. For 3 and 4 bytes lut is not touched and may be null.
    if constexpr (B == 1) return lut[s[0]];
    else if constexpr (B == 2) return lut[basic::LeU16(s)];
    else if constexpr (B == 3) return uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16;
    else {
        uint32_t v;
        // Copied rather than cast, because pixel data can start at any address. On a little-endian
        // machine the fourth file byte becomes the top byte, where KeepAlphaPlane looks for alpha.
        std::memcpy(&v, s, 4);
        return v;
    }
}

// Says where stored rows and columns belong in the bitmap, so that the row decoders need not know
// the file's orientation.
struct Placement {
    uint8_t* bits;     // memory row 0, the bottom row
    int32_t w, h;
    bool topFirst;     // descriptor bit 5
    bool rightToLeft;  // descriptor bit 4
    uint32_t* Row(int32_t stored) const {
        // The bitmap is bottom-up, so a top-first file is turned over: with h = 10, stored row 0
        // goes to memory row 9.
        const int32_t r = topFirst ? h - 1 - stored : stored;
        return reinterpret_cast<uint32_t*>(bits + size_t(r) * size_t(w) * 4);
    }
};

// Does no bounds checks of its own and depends on DataCanHold having passed for the same sizes.
template <int B>
void RawRows(const uint8_t* src, const uint32_t* lut, const Placement& p) {
    const size_t rowBytes = size_t(p.w) * B;
    for (int32_t i = 0; i < p.h; ++i, src += rowBytes) {
        uint32_t* dst = p.Row(i);
        if (p.rightToLeft) {
            // The first stored pixel lands in the last column, w - 1, and the rest follow
            // leftwards.
            for (int32_t x = 0; x < p.w; ++x) dst[p.w - 1 - x] = Conv<B>(src + size_t(x) * B, lut);
        } else if constexpr (B == 4) {
            std::memcpy(dst, src, rowBytes);
        } else {
            for (int32_t x = 0; x < p.w; ++x) dst[x] = Conv<B>(src + size_t(x) * B, lut);
        }
    }
}

// One row of packets into row[0 .. w - 1]; a packet that runs past the row or the data fails.
template <int B>
bool RLERow(const uint8_t* d, size_t len, size_t& pos, const uint32_t* lut, uint32_t* row, int32_t w) {
    int32_t x = 0;
    while (x < w) {
        if (pos >= len) return false;
        // The top bit tells a run from literal pixels and the low seven bits hold the count less
        // one: 0x83 is one pixel value repeated 4 times, 0x03 is followed by 4 separate pixels.
        const uint8_t h = d[pos++];
        const int32_t n = (h & 127) + 1;
        // Tested before any write, as this is what keeps a packet from running over the end of the
        // row buffer.
        if (n > w - x) return false;
        if (h & 128) {
            // pos never exceeds len here, so the unsigned subtraction cannot wrap.
            if (len - pos < size_t(B)) return false;
            std::fill(row + x, row + x + n, Conv<B>(d + pos, lut));
            pos += B;
        } else {
            // Dividing the remaining bytes counts whole pixels: 10 bytes left at B = 3 allow 3
            // pixels.
            if ((len - pos) / B < size_t(n)) return false;
            const uint8_t* s = d + pos;
            for (int32_t k = 0; k < n; ++k) row[x + k] = Conv<B>(s + size_t(k) * B, lut);
            pos += size_t(n) * B;
        }
        x += n;
    }
    return true;
}

// pos is this function's own copy but goes to RLERow by reference, so each row resumes where the
// previous one stopped. A failure leaves the earlier rows written, and the callers then clear the
// bitmap.
template <int B>
bool RLERows(const uint8_t* d, size_t len, size_t pos, const uint32_t* lut, const Placement& p) {
    // Packets decode from left to right only, so rows stored right to left go through this buffer
    // and are reversed. It stays empty otherwise.
    std::vector<uint32_t> mirror(p.rightToLeft ? size_t(p.w) : 0);
    for (int32_t i = 0; i < p.h; ++i) {
        uint32_t* dst = p.Row(i);
        if (!p.rightToLeft) {
            if (!RLERow<B>(d, len, pos, lut, dst, p.w)) return false;
        } else {
            if (!RLERow<B>(d, len, pos, lut, mirror.data(), p.w)) return false;
            std::reverse_copy(mirror.begin(), mirror.end(), dst);
        }
    }
    return true;
}

// Turns the run-time pixel size into a template argument once per image, which keeps the choice
// out of the pixel loops.
bool DecodeRows(int32_t bytesPP, bool rle, const uint8_t* d, size_t len, size_t pos, const uint32_t* lut,
                const Placement& p) {
    if (!rle) {
        // The caller has checked that the raw pixels lie inside the data.
        switch (bytesPP) {
        case 1: RawRows<1>(d + pos, lut, p); return true;
        case 2: RawRows<2>(d + pos, lut, p); return true;
        case 3: RawRows<3>(d + pos, lut, p); return true;
        case 4: RawRows<4>(d + pos, lut, p); return true;
        default: return false;
        }
    }
    switch (bytesPP) {
    case 1: return RLERows<1>(d, len, pos, lut, p);
    case 2: return RLERows<2>(d, len, pos, lut, p);
    case 3: return RLERows<3>(d, len, pos, lut, p);
    case 4: return RLERows<4>(d, len, pos, lut, p);
    default: return false;
    }
}

// Whether avail bytes can hold the pixels: raw ones exactly, packets at their densest (128
// pixels each, never across a row). Checked before the bitmap is made.
bool DataCanHold(bool rle, int64_t w, int64_t h, int64_t bytesPP, size_t avail) {
    // For one row of 300 pixels at 3 bytes, packets need at least 3 * (1 + 3) = 12 bytes, raw data
    // 900. For packets this is only a lower bound, so RLERow still checks each one.
    const int64_t least = rle ? h * ((w + 127) / 128) * (1 + bytesPP) : w * h * bytesPP;
    return least <= int64_t(avail);
}

// 0 means an unsupported depth, and callers refuse on it. Depths 15 and 16 decode alike: the
// colour tables use the low 15 bits and ignore the top one.
int32_t BytesForBits(int32_t bits) {
    switch (bits) {
    case 8: return 1;
    case 15: case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

}  // namespace

// ---- the class as a whole ----

clsTGA::clsTGA() = default;

clsTGA::~clsTGA() { ClearUp(); }

// The header, size and type fields keep their last values. isTGA goes by the bitmap and so turns
// false.
void clsTGA::ClearUp() {
    AlphaPlane_.Erase();
    AlphaKept_ = false;  // so that the alpha members never describe a plane that is gone
    ColorMapBuffer_.clear();
    DecodedImage_.ClearUp();
    WorkImage_.ClearUp();
}

// (end of the class as a whole)

// ---- reading ----

void clsTGA::BuildFiveBitTable() {
    // Entry 31 is nonzero once the table is filled, so it serves as the mark that the work is
    // done.
    if (ExpansionTable_[31] != 0) return;
    // Adding i % 8 stretches the scale to full white: 31 gives 248 + 7 = 255, where 8 * i alone
    // would stop at 248. Zero stays 0 and 8 gives 64.
    for (int i = 0; i < 32; ++i) ExpansionTable_[i] = uint8_t(8 * i + (i % 8));
}

void clsTGA::DrawTGA(gdi::HDC inHDC) {
    if (!DecodedImage_.DIBhDIB() || !inHDC) return;
    gdi::BitBlt(inHDC, 0, 0, DecodedImage_.DIBWidth(), DecodedImage_.DIBHeight(), DecodedImage_.DIBhDC(), 0, 0,
                gdi::SRCCOPY);
}

bool clsTGA::ArrAlphaExistTGA() const {
    // LoadTGA overwrites the size fields, so the plane must also match them to count as belonging
    // to the current image.
    return AlphaPlane_.Allocated() && AlphaKept_ && AlphaPlane_.width == TGAWidth_ &&
           AlphaPlane_.height == TGAHeight_;
}

void clsTGA::getAlphaByteTGA(ByteArray2D& inArr) const {
    if (!AlphaPlane_.Allocated() || !AlphaKept_) return;
    inArr = AlphaPlane_;
}

bool clsTGA::LoadTGA(const std::string& inFileSpec, bool inStoreAlpha) {
    struct stat st{};
    // Returning here keeps the image loaded before. From the next statement on, any failure leaves
    // the object without one.
    if (inFileSpec.empty() || ::stat(inFileSpec.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    DecodedImage_.ClearUp();
    AlphaPlane_.Erase();
    HasAlphaTGA_ = false;
    AlphaKept_ = false;
    // Must be set before decoding, because KeepAlphaPlane reads it to decide whether to copy the
    // plane.
    StoreAlphaTGA_ = inStoreAlpha;
    try {
        basic::FilePtr f(basic::OpenRegularFile(inFileSpec));
        if (!f) return false;
        struct stat fst{};
        // The size comes from the open handle, since the path may name another file by now.
        if (::fstat(fileno(f.get()), &fst) != 0 || fst.st_size < 18) return false;
        const int64_t fileLen = fst.st_size;
        uint8_t h[18];
        if (std::fread(h, 1, 18, f.get()) != 18) return false;
        // Taken field by field from the bytes: the 16-bit values sit at odd offsets such as 3 and
        // 5, and the struct in memory may contain padding.
        Header_.IDLength = h[0];
        Header_.ColorMapType = h[1];
        Header_.ImageType = h[2];
        Header_.FirstEntryIndex = basic::LeU16(h + 3);
        Header_.ColorMapLength = int16_t(basic::LeU16(h + 5));
        Header_.ColorMapEntrySize = h[7];
        Header_.XOrigin = int16_t(basic::LeU16(h + 8));
        Header_.YOrigin = int16_t(basic::LeU16(h + 10));
        Header_.Width = int16_t(basic::LeU16(h + 12));
        Header_.Height = int16_t(basic::LeU16(h + 14));
        Header_.PixelDepth = h[16];
        Header_.Descriptor = h[17];
        TGAColorType_ = h[1];
        TGAImageType_ = h[2];
        // The header field is signed, so a stored width above 32767 turns negative and is refused
        // below. These fields are set even for a refused file.
        TGAWidth_ = Header_.Width;
        TGAHeight_ = Header_.Height;
        BPP_ = h[16];
        IDLength_ = h[0];
        if (TGAWidth_ < 1 || TGAHeight_ < 1) return false;
        if (TGAWidth_ > MaxImageSide || TGAHeight_ > MaxImageSide ||
            int64_t(TGAWidth_) * TGAHeight_ > MaxImagePixels)
            return false;

        const int32_t type = TGAImageType_;
        const int32_t es = Header_.ColorMapEntrySize;
        const bool mapped = type == 1 || type == 9;
        const bool trueColor = type == 2 || type == 3 || type == 10 || type == 11;
        if (mapped) {
            // A map length above 32767 is negative here and fails the same test as 0.
            if (TGAColorType_ != 1 || Header_.ColorMapLength < 1 || BytesForBits(es) == 0) return false;
        } else if (trueColor) {
            // An entry size is tolerated without a map, but it must be 0 or a known depth.
            if (TGAColorType_ != 0 || (es != 0 && BytesForBits(es) == 0)) return false;
        } else {
            return false;
        }

        // No more than the header can use: the worst case of run-length data is a packet per pixel.
        const int64_t bytesPP = BytesForBits(BPP_);
        if (bytesPP == 0) return false;
        const int64_t mapBytes = mapped ? int64_t(Header_.ColorMapLength) * BytesForBits(es) : 0;
        // Each pixel counts one packet byte more than its size: 100 x 50 pixels of 3 bytes without
        // an identification field give 18 + 5000 * 4 = 20018. Whatever follows, such as a footer,
        // is not read beyond that.
        const int64_t most = 18 + IDLength_ + mapBytes + int64_t(TGAWidth_) * TGAHeight_ * (bytesPP + 1);
        // A shorter file is accepted at this point; the decoders compare len with what they need.
        const size_t len = size_t(std::min(fileLen, most));
        // Every byte is read over before use: no need to clear the buffer first.
        std::unique_ptr<uint8_t[]> buf(new uint8_t[len]);
        // The header is put back in front so that offsets in the buffer equal offsets in the file.
        std::memcpy(buf.get(), h, 18);
        if (len > 18 && std::fread(buf.get() + 18, 1, len - 18, f.get()) != len - 18) return false;
        f.reset();

        const bool ok = mapped ? DecodeColorMappedTGA(buf.get(), len) : DecodeTrueColorTGA(buf.get(), len);
        if (!ok) {
            // Undoes whatever a decoder got done, so a failed load shows neither picture nor
            // alpha.
            DecodedImage_.ClearUp();
            AlphaPlane_.Erase();
            HasAlphaTGA_ = AlphaKept_ = false;
            return false;
        }
        return DecodedImage_.DIBhDIB() != nullptr;
    } catch (...) {
        // Failed allocations end here and leave the same empty state as a refused file.
        DecodedImage_.ClearUp();
        AlphaPlane_.Erase();
        HasAlphaTGA_ = AlphaKept_ = false;
        return false;
    }
}

bool clsTGA::DecodeColorMappedTGA(const uint8_t* inFile, size_t inLen) {
    const int32_t bytesPP = BytesForBits(BPP_);
    // Values of 3 and 4 bytes do not index a map of at most 256 entries.
    if (bytesPP != 1 && bytesPP != 2) return false;
    const int32_t es = Header_.ColorMapEntrySize;
    const int32_t entryBytes = BytesForBits(es);
    if (entryBytes == 0) return false;
    const int32_t count = Header_.ColorMapLength;
    if (count > 256) return false;
    const size_t mapStart = 18 + size_t(IDLength_);
    const size_t dataStart = mapStart + size_t(count) * size_t(entryBytes);
    // Proves that the whole map lies inside the buffer, and keeps inLen - dataStart from wrapping
    // further down.
    if (dataStart > inLen) return false;
    if (entryBytes == 2) BuildFiveBitTable();

    // Stored entry k is colour index first entry index + k, as the format has it.
    std::vector<uint32_t> entries(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* e = inFile + mapStart + size_t(k) * size_t(entryBytes);
        switch (entryBytes) {
        // One-byte entries are grey levels: 0x80 becomes 0x808080.
        case 1: entries[size_t(k)] = uint32_t(e[0]) * 0x010101u; break;
        case 2: {
            const uint16_t v = basic::LeU16(e);
            // Blue sits in the low five bits, then green, then red: 0x7C00 gives red 255 and
            // nothing else.
            entries[size_t(k)] = uint32_t(ExpansionTable_[v & 31]) | uint32_t(ExpansionTable_[(v >> 5) & 31]) << 8 |
                                 uint32_t(ExpansionTable_[(v >> 10) & 31]) << 16;
            break;
        }
        // The fourth byte of a 32-bit entry is dropped, so mapped images carry no alpha from their
        // map.
        default: entries[size_t(k)] = uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16; break;
        }
    }
    // Covers every value a pixel can hold, so an index without a map entry yields black instead of
    // reading outside the table.
    std::vector<uint32_t> lut(bytesPP == 1 ? 256 : 65536, 0);
    const int64_t first = Header_.FirstEntryIndex;
    for (int32_t k = 0; k < count; ++k) {
        const int64_t v = first + k;
        // Entries past the reach of the index are dropped: with first = 250 and one-byte pixels, k
        // = 6 would be colour 256.
        if (v < int64_t(lut.size())) lut[size_t(v)] = entries[size_t(k)];
    }

    const bool rle = TGAImageType_ == 9;
    // Tested before the bitmap is created, so a tiny file that claims a huge picture costs no
    // large allocation.
    if (!DataCanHold(rle, TGAWidth_, TGAHeight_, bytesPP, inLen - dataStart)) return false;
    if (!DecodedImage_.CreateBlankDIB(TGAWidth_, TGAHeight_, 32, 0xFFFFFF, false)) return false;
    const Placement p{DecodedImage_.DIBBitsPtr(), TGAWidth_, TGAHeight_, (Header_.Descriptor & 32) != 0,
                      (Header_.Descriptor & 16) != 0};
    if (!DecodeRows(bytesPP, rle, inFile, inLen, dataStart, lut.data(), p)) {
        DecodedImage_.ClearUp();
        return false;
    }
    // Mapped images have 8 or 16 bits per pixel, so this merely sets HasAlphaTGA_ to false.
    KeepAlphaPlane();
    return true;
}

bool clsTGA::DecodeTrueColorTGA(const uint8_t* inFile, size_t inLen) {
    const int32_t bytesPP = BytesForBits(BPP_);
    if (bytesPP == 0) return false;
    // Stays empty for 3 and 4 bytes, whose pixels are not looked up.
    std::vector<uint32_t> lut;
    // The depth alone chooses the conversion, whatever the image type: one byte is grey, two bytes
    // are five bits per component. The type only tells packets from raw rows.
    if (bytesPP == 1) {
        lut.resize(256);
        for (uint32_t v = 0; v < 256; ++v) lut[v] = v * 0x010101u;
    } else if (bytesPP == 2) {
        BuildFiveBitTable();
        lut.resize(65536);
        for (uint32_t v = 0; v < 65536; ++v)
            lut[v] = uint32_t(ExpansionTable_[v & 31]) | uint32_t(ExpansionTable_[(v >> 5) & 31]) << 8 |
                     uint32_t(ExpansionTable_[(v >> 10) & 31]) << 16;
    }
    const size_t dataStart = 18 + size_t(IDLength_);
    // The identification field may claim more bytes than the file has, and the subtraction below
    // needs this order.
    if (dataStart > inLen) return false;
    const bool rle = TGAImageType_ == 10 || TGAImageType_ == 11;
    if (!DataCanHold(rle, TGAWidth_, TGAHeight_, bytesPP, inLen - dataStart)) return false;
    if (!DecodedImage_.CreateBlankDIB(TGAWidth_, TGAHeight_, 32, 0xFFFFFF, false)) return false;
    const Placement p{DecodedImage_.DIBBitsPtr(), TGAWidth_, TGAHeight_, (Header_.Descriptor & 32) != 0,
                      (Header_.Descriptor & 16) != 0};
    if (!DecodeRows(bytesPP, rle, inFile, inLen, dataStart, lut.data(), p)) {
        DecodedImage_.ClearUp();
        return false;
    }
    KeepAlphaPlane();
    return true;
}

void clsTGA::KeepAlphaPlane() {
    const int32_t w = TGAWidth_, h = TGAHeight_;
    uint32_t* px = reinterpret_cast<uint32_t*>(DecodedImage_.DIBBitsPtr());
    const size_t n = size_t(w) * size_t(h);
    // A 32-bit image has alpha unless its fourth bytes are all zero. The descriptor's attribute
    // bits do not decide: many writers leave them at 0 over real alpha.
    bool alpha = false;
    if (BPP_ == 32) {
        uint32_t any = 0;
        // ORs all pixels together, so the top byte ends up nonzero exactly when at least one pixel
        // has a nonzero fourth byte.
        for (size_t i = 0; i < n; ++i) any |= px[i];
        alpha = (any >> 24) != 0;
    }
    HasAlphaTGA_ = alpha;
    if (!alpha) {
        if (BPP_ == 32)
            for (size_t i = 0; i < n; ++i) px[i] &= 0x00FFFFFFu;
        return;
    }
    // HasAlphaTGA_ stays true without a stored plane, and the bitmap keeps its alpha bytes either
    // way.
    if (!StoreAlphaTGA_) return;
    AlphaPlane_.Resize(w, h);
    uint8_t* a = AlphaPlane_.data.data();
    // Pixels and plane share one running index, so plane row 0 is the bottom row like the
    // bitmap's.
    for (size_t i = 0; i < n; ++i) a[i] = uint8_t(px[i] >> 24);
    // Set last, once the plane is filled, because ArrAlphaExistTGA and getAlphaByteTGA offer the
    // plane only with this flag.
    AlphaKept_ = true;
}

// (end of reading)
