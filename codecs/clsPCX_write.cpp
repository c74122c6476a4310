// PCX writing: version 5, true colour in three planes or 256 colours with an optimal palette,
// optional run-length encoding of each plane line; files replaced atomically.
#include "codecs/clsPCX.h"
#include "platform/basic/image_limits.h"

#include "platform/imaging/safe_write.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {


// Greedy runs of at most 63 equal bytes over a stream that arrives in pieces. EndLine closes the
// run under way: the format codes every plane of every line on its own, and readers that expand
// one line at a time refuse a run that goes on into the next line.
class RunStream {
public:
    explicit RunStream(uint8_t* out) : o_(out) {}
    void Feed(const uint8_t* s, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const uint8_t b = s[i];
            if (k_ && b == v_ && k_ < 63) {
                ++k_;
            } else {
                Emit();
                v_ = b;
                k_ = 1;
            }
        }
    }
    // One plane line: its runs end with it.
    void FeedLine(const uint8_t* s, size_t n) {
        Feed(s, n);
        Emit();
    }
    void Finish() { Emit(); }
    size_t Size() const { return d_; }

private:
    void Emit() {
        if (k_ >= 2) {
            o_[d_++] = uint8_t(192 + k_);
            o_[d_++] = v_;
        } else if (k_ == 1) {
            if (v_ >= 192) o_[d_++] = 193;
            o_[d_++] = v_;
        }
        k_ = 0;
    }
    uint8_t* o_;
    size_t d_ = 0;
    uint32_t k_ = 0;
    uint8_t v_ = 0;
};

}  // namespace

// ---- writing ----

bool clsPCX::EncodeRLEPCX(std::vector<uint8_t>& ioData, size_t inLineLen) {
    const size_t n = ioData.size();
    if (n < 3) return false;
    const size_t line = inLineLen == 0 || inLineLen > n ? n : inLineLen;
    // A line of p bytes writes at most 2p, and the lines stop once n - 1 is reached.
    std::unique_ptr<uint8_t[]> out(new uint8_t[n + 2 * line + 4]);
    RunStream rs(out.get());
    for (size_t i = 0; i < n; i += line) {
        rs.FeedLine(ioData.data() + i, std::min(line, n - i));
        if (rs.Size() >= n - 1) return false;
    }
    const size_t d = rs.Size();
    if (d >= n - 1 || d <= 1) return false;
    ioData.assign(out.get(), out.get() + d);
    return true;
}

bool clsPCX::GrabRows(gdi::HDC inHDC, int32_t inW, int32_t inH) {
    WorkImage_.ClearUp();
    if (!inHDC || !basic::ImageSizeAllowed(inW, inH)) return false;
    // Rows top first, so that memory row y is line y of the file.
    if (!WorkImage_.CreateBlankDIB(inW, inH, 32, 0xFFFFFF, true)) return false;
    gdi::BitBlt(WorkImage_.DIBhDC(), 0, 0, inW, inH, inHDC, 0, 0, gdi::SRCCOPY);
    return true;
}

namespace {

// Line y of the file from a top-down 32-bit bitmap: b bytes of red, of green, of blue; the pad
// byte of an odd width is 0.
void SplitLine(const uint8_t* bits, int32_t w, int32_t b, int32_t y, uint8_t* r) {
    const uint8_t* src = bits + size_t(y) * size_t(w) * 4;
    uint8_t* g = r + b;
    uint8_t* bl = g + b;
    for (int32_t x = 0; x < w; ++x) {
        bl[x] = src[4 * x];
        g[x] = src[4 * x + 1];
        r[x] = src[4 * x + 2];
    }
    if (b != w) r[w] = g[w] = bl[w] = 0;
}

}  // namespace

bool clsPCX::SavePCX24(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH) {
    std::vector<uint8_t> lines;
    const int32_t b = inW + (inW & 1);
    const size_t lineBytes = size_t(3) * size_t(b);
    try {
        if (!GrabRows(inHDC, inW, inH)) return false;
        const uint8_t* bits = WorkImage_.DIBBitsPtr();
        const size_t n = lineBytes * size_t(inH);
        if (ToCompress_ && n >= 101) {
            // Encoded line by line, without the plain lines in memory; each plane line on its own.
            std::unique_ptr<uint8_t[]> out(new uint8_t[n + 2 * lineBytes + 4]);
            std::vector<uint8_t> line(lineBytes);
            RunStream rs(out.get());
            bool fits = true;
            for (int32_t y = 0; y < inH && fits; ++y) {
                SplitLine(bits, inW, b, y, line.data());
                for (int k = 0; k < 3; ++k) rs.FeedLine(line.data() + size_t(k) * size_t(b), size_t(b));
                fits = rs.Size() < n - 1;
            }
            if (fits) {
                rs.Finish();
                fits = rs.Size() < n - 1 && rs.Size() > 1;
            }
            if (fits) {
                WorkImage_.ClearUp();
                lines.assign(out.get(), out.get() + rs.Size());
                return WritePCXFile(inFileSpec, lines, b, inW, inH, 24, true);
            }
            ToCompress_ = false;
        }
        lines.resize(n);
        for (int32_t y = 0; y < inH; ++y) SplitLine(bits, inW, b, y, lines.data() + size_t(y) * lineBytes);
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
        if (!inHDC || !basic::ImageSizeAllowed(inW, inH)) return false;
        if (!WorkImage_.CreateBlankDIB(inW, inH, 32, 0xFFFFFF, false)) return false;
        gdi::BitBlt(WorkImage_.DIBhDC(), 0, 0, inW, inH, inHDC, 0, 0, gdi::SRCCOPY);
        // The index table runs bottom row first: its last row is line 0 of the file.
        std::vector<uint8_t> colours;
        if (!ReduceTo256Colours(WorkImage_, Pal_, PalDither_, colours, lines, size_t(b))) throw 0;
        PaletteBuffer_.assign(768, 0);
        for (size_t i = 0; i < colours.size() / 4; ++i) {
            PaletteBuffer_[3 * i] = colours[4 * i + 2];
            PaletteBuffer_[3 * i + 1] = colours[4 * i + 1];
            PaletteBuffer_[3 * i + 2] = colours[4 * i];
        }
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
                          int32_t inH, int32_t inBits, bool inEncoded) {
    if (inBits != 8 && inBits != 24) return false;
    const size_t planes = inBits == 24 ? 3 : 1;
    if (inFileSpec.empty() || (!inEncoded && ioLines.size() != planes * size_t(inB) * size_t(inH))) return false;
    if (inBits == 8 && PaletteBuffer_.size() != 768) return false;
    try {
        if (inEncoded) {
            ToCompress_ = true;
        } else if (ToCompress_) {
            if (ioLines.size() < 101 || !EncodeRLEPCX(ioLines, size_t(inB))) ToCompress_ = false;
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
