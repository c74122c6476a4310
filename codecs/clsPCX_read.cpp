// PCX reading: the header, the run-length stream and the four layouts (monochrome, 16 colours
// planar or packed, 256 colours with the trailing palette, true colour in three planes).
#include "codecs/clsPCX.h"
#include "platform/basic/files.h"
#include "platform/basic/bytes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Bytes in one bitmap row, rounded up to a multiple of four. A width of 33 at 1 bit gives (33 +
// 31) / 32 * 4 = 8, and a width of 9 at 4 bits also gives 8.
int64_t BitmapRow(int64_t w, int bits) { return (w * bits + 31) / 32 * 4; }

// The stored length of one plane line: the header's bytes per line when it covers the pixels,
// as the format defines it; otherwise (a header that understates it) the length the pixels need,
// rounded up to an even number.
int64_t LineLength(int64_t headerBytes, int64_t need) {
    // A negative header value also fails this test and falls through to the computed length. With
    // need 13, a header value of 15 gives 15, while 12 gives 14.
    if (headerBytes >= need) return headerBytes;
    return need + (need & 1);
}

}  // namespace

// ---- the class as a whole ----

clsPCX::clsPCX() = default;

clsPCX::~clsPCX() { ClearUp(); }

// Drops the buffers and both bitmaps only. Header_, the size fields and IsPCX_ keep the values of
// the last load.
void clsPCX::ClearUp() {
    PixelBuffer_.clear();
    PaletteBuffer_.clear();
    DecodedImage_.ClearUp();
    WorkImage_.ClearUp();
}

// (end of the class as a whole)

// ---- reading ----

std::vector<uint8_t> clsPCX::ExpandRLEPCX(const uint8_t* inData, size_t inLen, size_t inWant) {
    std::vector<uint8_t> out(inWant);
    uint8_t* o = out.data();
    size_t n = 0, i = 0;
    while (i < inLen && n < inWant) {
        const uint8_t b = inData[i++];
        // A byte of 192 or more carries a count of 0 to 63 in its low six bits, and the next byte
        // is the value. A literal of 192 or more therefore needs a pair: 193, 200 yields a single
        // 200. A count of 0 consumes its value and writes nothing.
        if (b >= 192) {
            if (i >= inLen) break;
            const uint8_t v = inData[i++];
            // Cuts the last run to the room left in out. With 8 of 10 bytes written, the pair 197,
            // v asks for 5 bytes but sets only 2.
            const size_t k = std::min<size_t>(b - 192, inWant - n);
            std::memset(o + n, v, k);
            n += k;
        } else {
            o[n++] = b;
        }
    }
    // The returned size is how the caller learns that the data ran out early.
    out.resize(n);
    return out;
}

void clsPCX::DrawPCX(gdi::HDC inHDC) {
    if (!DecodedImage_.DIBhDIB() || !inHDC) return;
    gdi::BitBlt(inHDC, 0, 0, DecodedImage_.DIBWidth(), DecodedImage_.DIBHeight(), DecodedImage_.DIBhDC(), 0, 0,
                gdi::SRCCOPY);
}

// Checks the header, works out how many bytes of lines the layout needs, reads and if necessary
// expands them, then hands them to one decoder. IsPCX_ stays false until a decoder succeeds. A
// refusal before decoding leaves the earlier bitmap in place, although Header_ and the sizes may
// already describe the new file.
bool clsPCX::LoadPCX(const std::string& inFileSpec) {
    IsPCX_ = false;
    try {
        if (inFileSpec.empty()) return false;
        basic::FilePtr f(basic::OpenRegularFile(inFileSpec));
        if (!f) return false;
        struct stat st{};
        if (::fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 128) return false;
        const int64_t fileLen = st.st_size;
        uint8_t h[128];
        if (std::fread(h, 1, 128, f.get()) != 128) return false;
        Header_.Manufacturer = h[0];
        Header_.Version = h[1];
        Header_.Encoding = h[2];
        Header_.BitsPerPixel = h[3];
        if (h[0] != 10 || h[2] > 1 || !(h[1] == 0 || h[1] == 2 || h[1] == 3 || h[1] == 5)) return false;
        Header_.Xmin = basic::LeI16(h + 4);
        Header_.Ymin = basic::LeI16(h + 6);
        Header_.Xmax = basic::LeI16(h + 8);
        Header_.Ymax = basic::LeI16(h + 10);
        Header_.HRes = basic::LeI16(h + 12);
        Header_.VRes = basic::LeI16(h + 14);
        std::memcpy(Header_.ColorMap, h + 16, 48);
        Header_.Reserved = h[64];
        Header_.Planes = h[65];
        Header_.BytesPerLine = basic::LeI16(h + 66);
        Header_.PaletteInfo = basic::LeI16(h + 68);

        // Signed 16-bit results: 32,768 or more reads as negative.
        auto side = [](int32_t lo, int32_t hi) { return int32_t(int16_t(uint16_t(hi - lo + 1))); };
        // Both corners are inclusive, so 1 to 640 gives 640. From 0 to 32767 the count is 32,768,
        // which wraps to -32,768 and is refused by the test for sizes below 1.
        PCXWidth_ = side(Header_.Xmin, Header_.Xmax);
        PCXHeight_ = side(Header_.Ymin, Header_.Ymax);
        PCXBytesPP_ = h[3];
        PCXPlanes_ = h[65];
        BPP_ = PCXBytesPP_ * PCXPlanes_;
        if (PCXWidth_ < 1 || PCXHeight_ < 1) return false;
        if (PCXWidth_ > MaxImageSide || PCXHeight_ > MaxImageSide ||
            int64_t(PCXWidth_) * PCXHeight_ > MaxImagePixels)
            return false;

        const int64_t w = PCXWidth_, hgt = PCXHeight_, bpl = Header_.BytesPerLine;
        // The decoders index their input without bounds checks, so this figure must match the line
        // lengths they step by. A monochrome image 100 wide and 50 high with 14 bytes per line
        // needs 50 * 14 = 700.
        int64_t need;  // the bytes of lines the layout reads
        enum { Mono, Sixteen, TwoFiftySix, True } layout;
        if (PCXBytesPP_ == 1 && PCXPlanes_ == 1) {
            layout = Mono;
            need = hgt * LineLength(bpl, (w + 7) / 8);
        } else if ((PCXBytesPP_ == 1 && PCXPlanes_ == 4) || (PCXBytesPP_ == 4 && PCXPlanes_ == 1)) {
            layout = Sixteen;
            if (PCXPlanes_ == 4) {
                // The plane decoders step by the header's value itself, with no fallback to a
                // computed length, so a line too short for the pixels is refused here.
                if (bpl < (w + 7) / 8) return false;
                need = hgt * 4 * bpl;
            } else {
                if (bpl < (w + 1) / 2) return false;
                need = hgt * bpl;
            }
        } else if (PCXBytesPP_ == 8 && PCXPlanes_ == 1) {
            layout = TwoFiftySix;
            need = hgt * LineLength(bpl, w);
        } else if (PCXBytesPP_ == 8 && PCXPlanes_ == 3) {
            layout = True;
            if (bpl < w) return false;
            need = hgt * 3 * bpl;
        } else {
            return false;
        }

        // No more of the file than the lines can take: a run-length pair yields at least one byte.
        const int64_t dataLen = fileLen - 128;
        // A pair of bytes yields at most 63: refuse what cannot fill the lines before allocating.
        if (h[2] == 1 ? dataLen / 2 * 63 + (dataLen & 1) < need : dataLen < need) return false;
        // For run-length data this range can reach into the trailing palette; expansion stops once
        // need bytes are out.
        const int64_t take = std::min(dataLen, h[2] == 1 ? 2 * need : need);
        const size_t got = size_t(std::max<int64_t>(take, 0));
        std::unique_ptr<uint8_t[]> raw(new uint8_t[got + 1]);  // read over whole: not cleared first
        if (got && std::fread(raw.get(), 1, got, f.get()) != got) return false;
        uint8_t palette[768];
        bool hasPalette = false;
        // The palette block is the last 769 bytes: a marker of 12, then 256 red, green, blue
        // triples. The length test keeps that block from overlapping the header.
        if (layout == TwoFiftySix && fileLen >= 128 + 769) {
            uint8_t tail[769];
            if (std::fseek(f.get(), long(fileLen - 769), SEEK_SET) != 0 || std::fread(tail, 1, 769, f.get()) != 769)
                return false;
            if (tail[0] == 12) {
                std::memcpy(palette, tail + 1, 768);
                hasPalette = true;
            }
        }
        f.reset();
        std::vector<uint8_t> expanded;
        const uint8_t* data = raw.get();
        if (h[2] == 1) {
            expanded = ExpandRLEPCX(raw.get(), got, size_t(need));
            // From here data must point into expanded, as the raw bytes are released before the
            // bitmap is built.
            raw.reset();
            if (int64_t(expanded.size()) < need) return false;
            data = expanded.data();
        } else if (int64_t(got) < need) {
            return false;
        }

        // Without a palette block, index i becomes the grey (i, i, i).
        if (!hasPalette)
            for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = uint8_t(i);
        bool ok = false;
        switch (layout) {
        case Mono: ok = DecodePCXMono(data); break;
        case Sixteen: ok = DecodePCX16Color(data); break;
        case TwoFiftySix: ok = DecodePCX256Color(data, palette); break;
        case True: ok = DecodePCX24Bit(data); break;
        }
        PixelBuffer_.clear();
        IsPCX_ = ok;
        return ok;
    } catch (...) {
        // An exception, such as a failed allocation, ends as a plain false with no half-built
        // bitmap left behind.
        PixelBuffer_.clear();
        DecodedImage_.ClearUp();
        IsPCX_ = false;
        return false;
    }
}

bool clsPCX::DecodePCXMono(const uint8_t* inData) {
    const int32_t w = PCXWidth_, h = PCXHeight_;
    // Must be the same LineLength call that LoadPCX used to compute need.
    const size_t d = size_t(LineLength(Header_.BytesPerLine, (int64_t(w) + 7) / 8));
    const size_t row = size_t(BitmapRow(w, 1));
    const size_t copy = std::min(size_t((w + 7) / 8), row);
    PixelBuffer_.assign(row * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(PixelBuffer_.data() + size_t(y) * row, inData + size_t(y) * d, copy);
    // Entries are blue, green, red, 0: a clear bit shows black and a set bit white. The header's
    // ColorMap plays no part here.
    const std::vector<uint8_t> table = {0, 0, 0, 0, 255, 255, 255, 0};
    return DecodedImage_.CreateDIBFromArray(w, h, 1, PixelBuffer_, table, true, false);
}

bool clsPCX::DecodePCX16Color(const uint8_t* inData) {
    const int32_t w = PCXWidth_, h = PCXHeight_;
    const size_t e = size_t(Header_.BytesPerLine);
    std::vector<uint8_t> table(64, 0);
    for (int i = 0; i < 16; ++i) {
        // The header stores red first and the bitmap table blue first, so the outer two bytes
        // change places.
        table[size_t(4 * i)] = Header_.ColorMap[3 * i + 2];
        table[size_t(4 * i + 1)] = Header_.ColorMap[3 * i + 1];
        table[size_t(4 * i + 2)] = Header_.ColorMap[3 * i];
    }
    const size_t row = size_t(BitmapRow(w, 4));
    PixelBuffer_.assign(row * size_t(h), 0);
    if (PCXPlanes_ == 4) {
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* p0 = inData + size_t(y) * 4 * e;
            uint8_t* dst = PixelBuffer_.data() + size_t(y) * row;
            for (int32_t x = 0; x < w; ++x) {
                const size_t j = size_t(x) >> 3;
                const int bit = 7 - (x & 7);
                // Plane 0 supplies the lowest bit of the index and plane 3 the highest. For x =
                // 10, j is 1 and bit is 5; plane bits 1, 0, 1, 1 give 1 + 4 + 8 = 13.
                const unsigned c = ((p0[j] >> bit) & 1) | ((p0[e + j] >> bit) & 1) << 1 |
                                   ((p0[2 * e + j] >> bit) & 1) << 2 | ((p0[3 * e + j] >> bit) & 1) << 3;
                // Even pixels take the high half of the byte. The OR relies on the buffer having
                // been zeroed above.
                dst[x >> 1] |= uint8_t((x & 1) ? c : c << 4);
            }
        }
    } else {
        // Packed lines already hold two pixels per byte, so they are copied as they are; a width
        // of 5 takes 3 bytes.
        const size_t copy = size_t((w + 1) / 2);
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(PixelBuffer_.data() + size_t(y) * row, inData + size_t(y) * e, copy);
    }
    return DecodedImage_.CreateDIBFromArray(w, h, 4, PixelBuffer_, table, true, false);
}

bool clsPCX::DecodePCX256Color(const uint8_t* inData, const uint8_t* inPalette) {
    const int32_t w = PCXWidth_, h = PCXHeight_;
    const size_t a = size_t(LineLength(Header_.BytesPerLine, w));
    std::vector<uint8_t> table(1024, 0);
    for (int i = 0; i < 256; ++i) {
        // Red and blue change places here too.
        table[size_t(4 * i)] = inPalette[3 * i + 2];
        table[size_t(4 * i + 1)] = inPalette[3 * i + 1];
        table[size_t(4 * i + 2)] = inPalette[3 * i];
    }
    const size_t row = size_t(BitmapRow(w, 8));
    PixelBuffer_.assign(row * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(PixelBuffer_.data() + size_t(y) * row, inData + size_t(y) * a, size_t(w));
    return DecodedImage_.CreateDIBFromArray(w, h, 8, PixelBuffer_, table, true, false);
}

bool clsPCX::DecodePCX24Bit(const uint8_t* inData) {
    const int32_t w = PCXWidth_, h = PCXHeight_;
    const size_t e = size_t(Header_.BytesPerLine);
    // Straight into a bottom-up bitmap whose fourth bytes stay 0, so it reports 24 bits.
    if (!DecodedImage_.CreateBlankDIB(w, h, 24, 0xFFFFFF, false)) return false;
    uint8_t* bits = DecodedImage_.DIBBitsPtr();
    const size_t stride = size_t(DecodedImage_.BytesPerScanline());
    for (int32_t y = 0; y < h; ++y) {
        // Each file line holds its red, green and blue planes one after another, e bytes apart,
        // including any padding.
        const uint8_t* r = inData + size_t(y) * 3 * e;
        const uint8_t* g = r + e;
        const uint8_t* b = g + e;
        uint32_t* dst = reinterpret_cast<uint32_t*>(bits + size_t(h - 1 - y) * stride);
        for (int32_t x = 0; x < w; ++x) dst[x] = uint32_t(b[x]) | uint32_t(g[x]) << 8 | uint32_t(r[x]) << 16;
    }
    return true;
}

// (end of reading)
