// PCX writing: version 5, true colour in three planes or 256 colours with an optimal palette,
// optional run-length encoding over the whole stream; files replaced atomically.
#include "codecs/clsPCX.h"

#include "platform/imaging/safe_write.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

bool SizeAllowed(int32_t w, int32_t h) {
    return w >= 1 && h >= 1 && w <= clsPCX::MaxImageSide && h <= clsPCX::MaxImageSide &&
           int64_t(w) * int64_t(h) <= clsPCX::MaxImagePixels;
}

}  // namespace

// ---- writing ----

bool clsPCX::EncodeRLEPCX(std::vector<uint8_t>& ioData) {
    const size_t n = ioData.size();
    if (n < 3) return false;
    const size_t stop = n - 1;
    // Each step writes at most two bytes, so stopping at n - 1 stays inside n + 1 bytes.
    std::unique_ptr<uint8_t[]> out(new uint8_t[n + 2]);
    const uint8_t* s = ioData.data();
    uint8_t* o = out.get();
    size_t d = 0, i = 0;
    while (i < n) {
        const uint8_t v = s[i];
        size_t k = 1;
        const size_t most = std::min<size_t>(63, n - i);
        while (k < most && s[i + k] == v) ++k;
        if (k >= 2) {
            o[d++] = uint8_t(192 + k);
            o[d++] = v;
        } else if (v < 192) {
            o[d++] = v;
        } else {
            o[d++] = 193;
            o[d++] = v;
        }
        i += k;
        if (d >= stop) return false;
    }
    if (d <= 1) return false;
    ioData.assign(o, o + d);
    return true;
}

bool clsPCX::GrabRows(gdi::HDC inHDC, int32_t inW, int32_t inH) {
    WorkImage_.ClearUp();
    if (!inHDC || !SizeAllowed(inW, inH)) return false;
    // Rows top first, so that memory row y is line y of the file.
    if (!WorkImage_.CreateBlankDIB(inW, inH, 32, 0xFFFFFF, true)) return false;
    gdi::BitBlt(WorkImage_.DIBhDC(), 0, 0, inW, inH, inHDC, 0, 0, gdi::SRCCOPY);
    return true;
}

bool clsPCX::SavePCX24(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH) {
    std::vector<uint8_t> lines;
    const int32_t b = inW + (inW & 1);
    try {
        if (!GrabRows(inHDC, inW, inH)) return false;
        // Each line: b bytes of red, of green, of blue; the pad byte of an odd width is 0.
        lines.assign(size_t(3) * size_t(b) * size_t(inH), 0);
        const uint8_t* bits = WorkImage_.DIBBitsPtr();
        for (int32_t y = 0; y < inH; ++y) {
            const uint8_t* src = bits + size_t(y) * size_t(inW) * 4;
            uint8_t* r = lines.data() + size_t(y) * 3 * size_t(b);
            uint8_t* g = r + b;
            uint8_t* bl = g + b;
            for (int32_t x = 0; x < inW; ++x) {
                bl[x] = src[4 * x];
                g[x] = src[4 * x + 1];
                r[x] = src[4 * x + 2];
            }
        }
        WorkImage_.ClearUp();
    } catch (...) {
        WorkImage_.ClearUp();
        return false;
    }
    return WritePCXFile(inFileSpec, lines, b, inW, inH, 24);
}

bool clsPCX::SavePCX08(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH) {
    std::vector<uint8_t> lines;
    const int32_t b = inW + (inW & 1);
    try {
        WorkImage_.ClearUp();
        if (!inHDC || !SizeAllowed(inW, inH)) return false;
        if (!WorkImage_.CreateBlankDIB(inW, inH, 32, 0xFFFFFF, false)) return false;
        gdi::BitBlt(WorkImage_.DIBhDC(), 0, 0, inW, inH, inHDC, 0, 0, gdi::SRCCOPY);
        Pal_.ClearUp();
        Pal_.CreateOptimal(WorkImage_, 256, 8, -1);
        const bool ok = Pal_.MaxCount() > 0 && PalDither_.DitherToPalette256(WorkImage_, Pal_, true);
        WorkImage_.ClearUp();
        const uint8_t* entries = Pal_.PalettePtr();
        const int32_t count = std::min<int32_t>(Pal_.MaxCount(), 256);
        if (!ok || !entries || count < 1 || count > Pal_.AllocatedEntries()) throw 0;
        PaletteBuffer_.assign(768, 0);
        for (int32_t i = 0; i < count; ++i) {
            PaletteBuffer_[size_t(3 * i)] = entries[4 * i + 2];
            PaletteBuffer_[size_t(3 * i + 1)] = entries[4 * i + 1];
            PaletteBuffer_[size_t(3 * i + 2)] = entries[4 * i];
        }
        Pal_.ClearUp();
        // The ditherer's index table (bottom row first) stands for the hand-over bitmap.
        const ByteArray2D table = PalDither_.TablePaletteEntryIndices();
        const int64_t stride = (int64_t(inW) * 8 + 31) / 32 * 4;
        if (table.width != stride || table.height != inH || table.data.size() != size_t(stride) * size_t(inH))
            throw 0;
        lines.assign(size_t(b) * size_t(inH), 0);
        for (int32_t y = 0; y < inH; ++y)
            std::memcpy(lines.data() + size_t(y) * b, table.data.data() + size_t(inH - 1 - y) * size_t(stride),
                        size_t(inW));
    } catch (...) {
        WorkImage_.ClearUp();
        Pal_.ClearUp();
        PaletteBuffer_.clear();
        return false;
    }
    const bool ok = WritePCXFile(inFileSpec, lines, b, inW, inH, 8);
    PaletteBuffer_.clear();
    return ok;
}

bool clsPCX::WritePCXFile(const std::string& inFileSpec, std::vector<uint8_t>& ioLines, int32_t inB, int32_t inW,
                          int32_t inH, int32_t inBits) {
    if (inBits != 8 && inBits != 24) return false;
    const size_t planes = inBits == 24 ? 3 : 1;
    if (inFileSpec.empty() || ioLines.size() != planes * size_t(inB) * size_t(inH)) return false;
    if (inBits == 8 && PaletteBuffer_.size() != 768) return false;
    try {
        if (ToCompress_) {
            if (ioLines.size() < 101 || !EncodeRLEPCX(ioLines)) ToCompress_ = false;
        }
        uint8_t h[128] = {};
        auto put16 = [&](int at, int32_t v) {
            h[at] = uint8_t(v);
            h[at + 1] = uint8_t(v >> 8);
        };
        h[0] = 10;
        h[1] = 5;
        h[2] = ToCompress_ ? 1 : 0;
        h[3] = 8;
        put16(4, 1);
        put16(6, 1);
        put16(8, inW);
        put16(10, inH);
        put16(12, 96);
        put16(14, 96);
        h[65] = uint8_t(planes);
        put16(66, inB);
        put16(68, inBits == 8 ? 1 : 0);
        return imaging::WriteFileAtomically(inFileSpec, [&](std::FILE* f) {
            if (std::fwrite(h, 1, 128, f) != 128) return false;
            if (std::fwrite(ioLines.data(), 1, ioLines.size(), f) != ioLines.size()) return false;
            if (inBits == 8) {
                const uint8_t marker = 12;
                if (std::fwrite(&marker, 1, 1, f) != 1 || std::fwrite(PaletteBuffer_.data(), 1, 768, f) != 768)
                    return false;
            }
            return true;
        });
    } catch (...) {
        return false;
    }
}

// (end of writing)
