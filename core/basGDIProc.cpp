// The imaging bridge: decoding into bitmaps, saving and converting through the library, resizing,
// and the PNG pre-scan.
#include "core/basGDIProc.h"
#include "platform/basic/files.h"

#include "platform/imaging/imaging.h"
#include "platform/basic/bytes.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace gdi;

namespace basGDIProc {

// The results of PrescanPNG, shared with the tRNS and bKGD helpers below. The next scan writes
// over them, so a caller takes what it needs before scanning another file.
int32_t PNGWidth = 0, PNGHeight = 0, PNGBitDepth = 0, PNGColorType = 0, PNGBitsPerPixel = 0;
// Colours as 0x00BBGGRR, or -1 for none; -1 cannot clash with a colour, as those use 24 bits only.
int32_t PNGTransparentColor = -1, PNGBackgroundColor = -1;
bool PNGUniformPalette = false;
std::vector<uint8_t> PNGPalette;

namespace {
int32_t g_nextToken = 0;

// Display row 0 of a bitmap and the step to the next display row.
uint8_t* Row0(clsDIB& dib, ptrdiff_t& stride) {
    // A negative biHeight means the rows lie from the top. Otherwise the top display row is the
    // last in memory and the step is negative: with 3 rows of 8 bytes, row 0 starts at byte 16 and
    // the stride is -8.
    bool topDown = dib.DIBHeader().biHeight < 0;
    ptrdiff_t s = dib.BytesPerScanline();
    stride = topDown ? s : -s;
    return dib.DIBBitsPtr() + (topDown ? 0 : s * (dib.DIBHeight() - 1));
}

// Blank 32-bit bitmap of the image's size in the back colour, then the image drawn over it.
bool DrawDecoded(const imaging::Image& img, clsDIB& dib, bool create, uint32_t backColor, double opacity) {
    // Without create the image is drawn onto the bitmap the caller already has, which keeps its
    // size, and backColor is not used.
    if (create) dib.CreateBlankDIB(img.width, img.height, 32, backColor, false);
    // DrawOnto gets 4-byte pixels, so a missing bitmap or one with another row length is refused
    // here.
    if (!dib.DIBhDIB() || dib.BytesPerScanline() != dib.DIBWidth() * 4) return false;
    ptrdiff_t stride;
    uint8_t* row0 = Row0(dib, stride);
    imaging::DrawOnto(img, row0, stride, dib.DIBWidth(), dib.DIBHeight(), 0, 0, opacity);
    return true;
}

// Pixels whose fourth byte is at or below cutOff take the back colour but keep that byte. With a
// cutOff of 10, alpha 8 is replaced and alpha 11 stays.
void ApplyCutOff(clsDIB& dib, uint32_t backColor, int32_t cutOff) {
    PixelView v;
    MapDIBPixels(v, dib);
    // Colours come as 0x00BBGGRR while a pixel read as a number is 0xAARRGGBB, so red and blue
    // change places: 0x336699 becomes 0x996633.
    uint32_t bgr = ((backColor & 0xFF) << 16) | (backColor & 0xFF00) | ((backColor >> 16) & 0xFF);
    for (int y = 0; y < v.Count2(); ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < v.Count1(); ++x)
            if (int32_t(row[x] >> 24) <= cutOff) row[x] = (row[x] & 0xFF000000u) | bgr;
    }
}

// The bitmap as the imaging library takes it: straight BGRA, display row 0 first.
bool ToImage(clsDIB& dib, bool withAlpha, imaging::Image& img) {
    img.width = dib.DIBWidth();
    img.height = dib.DIBHeight();
    img.bgra.assign(size_t(img.width) * size_t(img.height) * 4, 0);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = img.width;
    // The negative height asks GetDIBits for rows from the top, whichever way the bitmap stores
    // its own.
    bi.bmiHeader.biHeight = -img.height;
    bi.bmiHeader.biBitCount = 32;
    // GetDIBits converts other depths to 32 bits on the way. Fewer rows than asked for count as
    // failure, as the rest of the buffer would still be zero.
    if (GetDIBits(dib.DIBhDC(), dib.DIBhDIB(), 0, unsigned(img.height), img.bgra.data(), &bi, DIB_RGB_COLORS) !=
        img.height)
        return false;
    img.hasAlpha = withAlpha;
    // Without alpha the fourth byte carries no meaning and may well be 0, so it is set to opaque.
    if (!withAlpha)
        for (size_t i = 3; i < img.bgra.size(); i += 4) img.bgra[i] = 255;
    return true;
}

// A plain 32-bit bitmap's rows where they lie: what ToImage would copy, less the fourth byte.
bool RowsInPlace(clsDIB& dib, imaging::PixelRows& rows) {
    // Other depths or a compressed layout cannot be handed over as they lie; the callers then fall
    // back on ToImage. On success rows points into the bitmap's own memory, so dib must not be
    // released or re-created until the encoder is done.
    if (dib.DIBbpp() != 32 || dib.DIBHeader().biCompression != BI_RGB || !dib.DIBBitsPtr()) return false;
    ptrdiff_t stride;
    rows.row0 = Row0(dib, stride);
    rows.stride = stride;
    rows.width = dib.DIBWidth();
    rows.height = dib.DIBHeight();
    return true;
}

// An 8- or 1-bit bitmap as indices in display order with its colour table.
bool ToIndexed(clsDIB& dib, imaging::Indexed& out) {
    int bpp = dib.DIBbpp();
    out.width = dib.DIBWidth();
    out.height = dib.DIBHeight();
    out.bpp = bpp;
    out.index.assign(size_t(out.width) * size_t(out.height), 0);
    std::vector<uint8_t> table;
    int n = dib.GetPaletteFromDIB8BPP(table);
    // Without a colour table the indices mean nothing, so the bitmap is refused.
    if (n <= 0) return false;
    out.paletteBGRA.resize(size_t(n));
    // Table entries are 4 bytes, blue first. The fourth is left out, so the top byte of each
    // palette value is 0.
    for (int i = 0; i < n; ++i)
        out.paletteBGRA[size_t(i)] = uint32_t(table[size_t(i) * 4]) | uint32_t(table[size_t(i) * 4 + 1]) << 8 |
                                     uint32_t(table[size_t(i) * 4 + 2]) << 16;
    ptrdiff_t stride;
    const uint8_t* row0 = Row0(dib, stride);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* r = row0 + stride * y;
        // In a 1-bit row the leftmost pixel is the highest bit of its byte: x = 10 lies in byte 1
        // and is shifted down by 5.
        for (int x = 0; x < out.width; ++x)
            out.index[size_t(y) * size_t(out.width) + size_t(x)] = bpp == 8 ? r[x] : uint8_t((r[x >> 3] >> (7 - (x & 7))) & 1);
    }
    return true;
}

// The quality counts for JPEG alone and tiffDepth for TIFF alone; the other formats ignore both.
bool Encode(const imaging::Image& img, const std::string& fileName, int format, int quality, int tiffDepth) {
    switch (format) {
    case gpfBMP: return imaging::EncodeBMP(fileName, img);
    case gpfJPEG: return imaging::EncodeJPEG(fileName, img, quality);
    case gpfPNG: return imaging::EncodePNG(fileName, img);
    case gpfTIFF: return imaging::EncodeTIFF(fileName, img, tiffDepth);
    case gpfGIF: return imaging::EncodeGIF(fileName, img);
    default: return false;
    }
}

}  // namespace

bool LibraryHasFunction(const std::string& libFile, const std::string& procName) {
    std::string lower = libFile;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // This name is answered without loading anything: the imaging library does the work, and
    // GdiplusStartup is the one function reported. The lower-case copy serves this comparison
    // only; dlopen gets the name as given, since file names may be case-sensitive.
    if (lower == "gdiplus.dll") return procName == "GdiplusStartup" && imaging::Available();
    void* h = dlopen(libFile.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!h) return false;
    bool found = dlsym(h, procName.c_str()) != nullptr;
    dlclose(h);
    return found;
}

// Tokens count up from 1. On failure the caller's token is left as it was.
bool StartGDIplus(int32_t& token) {
    if (!imaging::Available()) return false;
    token = ++g_nextToken;
    return true;
}

// Nothing to release, since StartGDIplus only hands out a number.
void StopGDIplus(int32_t) {}

// True as soon as one fourth byte lies between 1 and 254, or both 0 and 255 occur. All 0 or all
// 255 gives false: a plain 32-bit bitmap often has an unused zero there, so a uniform value is not
// taken for transparency. Bitmaps without exactly 4 bytes per pixel give false too.
bool HasVaryingAlpha(clsDIB& dib) {
    if (!dib.DIBhDIB() || dib.DIBSize() != dib.DIBWidth() * dib.DIBHeight() * 4) return false;
    const uint8_t* p = dib.DIBBitsPtr();
    size_t n = size_t(dib.DIBWidth()) * size_t(dib.DIBHeight());
    bool zero = false, full = false;
    for (size_t i = 0; i < n; ++i) {
        uint8_t a = p[i * 4 + 3];
        if (a != 0 && a != 255) return true;
        if (a == 0) {
            if (full) return true;
            zero = true;
        } else {
            if (zero) return true;
            full = true;
        }
    }
    return false;
}

// Turns premultiplied colours back into straight ones in place, leaving the fourth byte alone.
// Opaque pixels stay as they are. keyColor is 0x00BBGGRR.
void UnpremultiplyAlpha(clsDIB& dib, uint32_t keyColor) {
    if (!dib.DIBhDIB() || dib.DIBSize() != dib.DIBWidth() * dib.DIBHeight() * 4) return;
    uint8_t kr = uint8_t(keyColor & 0xFF), kg = uint8_t((keyColor >> 8) & 0xFF), kb = uint8_t((keyColor >> 16) & 0xFF);
    uint8_t* p = dib.DIBBitsPtr();
    size_t n = size_t(dib.DIBWidth()) * size_t(dib.DIBHeight());
    // Each pixel is read before it is written, so no snapshot is needed.
    for (size_t i = 0; i < n; ++i) {
        uint8_t* q = p + i * 4;
        uint8_t a = q[3];
        if (a > 0 && a < 255) {
            // A channel of 64 at alpha 128 gives 127.5 and is stored as 128. The cap is for a
            // channel larger than its alpha: 200 at alpha 100 would give 510, which does not fit a
            // byte.
            for (int k = 0; k < 3; ++k) q[k] = uint8_t(std::min(255.0, std::nearbyint(double(q[k]) * 255.0 / a)));
        } else if (a == 0 && q[0] == 0 && q[1] == 0 && q[2] == 0) {
            // Fully transparent black takes the key colour, so that the see-through area can be
            // recognised by colour. Transparent pixels holding another colour keep it.
            q[0] = kb;
            q[1] = kg;
            q[2] = kr;
        }
    }
}

bool LoadImageFileToDIB(const std::string& fileName, clsDIB& dib, bool& hasAlpha, uint32_t backColor,
                        int32_t alphaCutOff) {
    imaging::Image img;
    if (!imaging::DecodeFile(fileName, img)) return false;
    if (!DrawDecoded(img, dib, true, backColor, 1.0)) return false;
    // Alpha is judged from the drawn bitmap and not from the file's format. hasAlpha is written
    // only once decoding and drawing have succeeded.
    hasAlpha = HasVaryingAlpha(dib);
    if (hasAlpha && alphaCutOff > 0) ApplyCutOff(dib, backColor, alphaCutOff);
    return true;
}

bool LoadImageFileToDIBKeyed(const std::string& fileName, clsDIB& dib, uint32_t keyColor) {
    imaging::Image img;
    if (!imaging::DecodeFile(fileName, img)) return false;
    // Drawn over 0 so that the image's empty areas stay black, which is what UnpremultiplyAlpha
    // looks for when it puts in keyColor.
    if (!DrawDecoded(img, dib, true, 0, 1.0)) return false;
    if (HasVaryingAlpha(dib)) UnpremultiplyAlpha(dib, keyColor);
    return true;
}

// An opacityPercent of 50 draws at 0.5. With createDIB false the image goes onto the existing
// bitmap, and hasAlpha then describes the whole result, not just the image drawn.
bool LoadImageBytesToDIB(const std::vector<uint8_t>& bytes, clsDIB& dib, bool& hasAlpha, int32_t opacityPercent,
                         bool createDIB, uint32_t backColor) {
    if (bytes.empty()) return false;
    imaging::Image img;
    if (!imaging::DecodeBytes(bytes.data(), bytes.size(), img)) return false;
    if (!DrawDecoded(img, dib, createDIB, backColor, opacityPercent / 100.0)) return false;
    hasAlpha = HasVaryingAlpha(dib);
    return true;
}

// The same steps as LoadImageFileToDIBKeyed, from memory; an empty array is refused before its
// data is passed on.
bool LoadImageBytesToDIBKeyed(const std::vector<uint8_t>& bytes, clsDIB& dib, uint32_t keyColor) {
    if (bytes.empty()) return false;
    imaging::Image img;
    if (!imaging::DecodeBytes(bytes.data(), bytes.size(), img)) return false;
    if (!DrawDecoded(img, dib, true, 0, 1.0)) return false;
    if (HasVaryingAlpha(dib)) UnpremultiplyAlpha(dib, keyColor);
    return true;
}

bool SaveDIBWithGDIplus(clsDIB& dib, const std::string& fileName, int format) {
    // The range test relies on gpfBMP being the lowest and gpfTIFF the highest of the format
    // numbers.
    if (!dib.DIBhDIB() || format < gpfBMP || format > gpfTIFF) return false;
    // Alpha goes to the encoder only where it varies; it also decides between 32 and 24 bits for
    // TIFF.
    bool alpha = HasVaryingAlpha(dib);
    imaging::Image img;
    if (!ToImage(dib, alpha, img)) return false;
    return Encode(img, fileName, format, 90, alpha ? 32 : 24);
}

bool SaveDIBAsJPEG(clsDIB& dib, const std::string& fileName, int format, int32_t quality) {
    if (!dib.DIBhDIB() || format != gpfJPEG) return false;
    // No 96 MB copy of a large image: the encoder reads the bitmap's rows.
    imaging::PixelRows rows;
    // The quality is held to 50..95, so 30 saves as 50 and 100 as 95. A failure of the encoder
    // here is final; ToImage is tried only for bitmaps whose rows cannot be used in place.
    if (RowsInPlace(dib, rows)) return imaging::EncodeJPEG(fileName, rows, std::clamp(quality, 50, 95));
    imaging::Image img;
    if (!ToImage(dib, false, img)) return false;
    return imaging::EncodeJPEG(fileName, img, std::clamp(quality, 50, 95));
}

// The fourth byte is dropped even where it varies; SaveDIBWithGDIplus is the one that keeps it.
bool SaveDIB24(clsDIB& dib, const std::string& fileName, int format) {
    if (!dib.DIBhDIB() || (format != gpfPNG && format != gpfTIFF)) return false;
    imaging::PixelRows rows;
    if (RowsInPlace(dib, rows))
        return format == gpfPNG ? imaging::EncodePNG(fileName, rows) : imaging::EncodeTIFF(fileName, rows);
    imaging::Image img;
    if (!ToImage(dib, false, img)) return false;
    return Encode(img, fileName, format, 90, 24);
}

// Indices and colour table go to the encoder unchanged, so no colour is converted. JPEG has no
// indexed form and ends in the default.
bool SaveDIB8(clsDIB& dib, const std::string& fileName, int format) {
    if (!dib.DIBhDIB() || dib.DIBbpp() != 8) return false;
    imaging::Indexed idx;
    if (!ToIndexed(dib, idx)) return false;
    switch (format) {
    case gpfBMP: return imaging::EncodeBMPIndexed(fileName, idx);
    case gpfGIF: return imaging::EncodeGIFIndexed(fileName, idx);
    case gpfPNG: return imaging::EncodePNGIndexed(fileName, idx);
    case gpfTIFF: return imaging::EncodeTIFFIndexed(fileName, idx);
    default: return false;
    }
}

bool SaveDIB1(clsDIB& dib, const std::string& fileName, int format) {
    if (!dib.DIBhDIB() || dib.DIBbpp() != 1 || (format != gpfPNG && format != gpfTIFF)) return false;
    imaging::Indexed idx;
    if (!ToIndexed(dib, idx)) return false;
    return format == gpfPNG ? imaging::EncodePNGIndexed(fileName, idx) : imaging::EncodeTIFFIndexed(fileName, idx);
}

bool ConvertFileToGIF(const std::string& srcFile, const std::string& dstFile) {
    imaging::Image img;
    if (!imaging::DecodeFile(srcFile, img)) return false;
    return Encode(img, dstFile, gpfGIF, 90, 24);
}

bool ConvertFileToPNG(const std::string& srcFile, const std::string& dstFile) {
    // A paletted bitmap keeps its palette, as the imaging library's PNG encoder does with an
    // indexed image.
    {
        clsDIB d;
        // If the file does not load as a bitmap or has another depth, the general decoder below
        // takes over. Once it is 8-bit, the result of SaveDIB8 stands, even a failure.
        if (d.CreateDIBFromFile(srcFile, false, false) && d.DIBbpp() == 8) return SaveDIB8(d, dstFile, gpfPNG);
    }
    imaging::Image img;
    if (!imaging::DecodeFile(srcFile, img)) return false;
    return imaging::EncodePNG(dstFile, img);
}

// The result is a 32-bit bitmap whatever depth dib had. keyColor and restoreKeyed are only read
// here.
bool ResizeDIBWithGDIplus(clsDIB& dib, int32_t dstWidth, int32_t dstHeight, bool highQuality, uint32_t& keyColor,
                          bool& restoreKeyed) {
    if (!dib.DIBhDIB() || dstWidth <= 0 || dstHeight <= 0) return false;
    bool alpha = HasVaryingAlpha(dib);
    imaging::Image src, out;
    if (!ToImage(dib, alpha, src)) return false;
    if (!imaging::Resize(src, dstWidth, dstHeight, highQuality ? imaging::Filter::Bicubic : imaging::Filter::Nearest, out))
        return false;
    clsDIB work;
    // With alpha the ground is 0, so the key colour does not mix into half-transparent edges.
    // Without alpha it is the key colour.
    if (!work.CreateBlankDIB(dstWidth, dstHeight, 32, alpha ? 0 : keyColor)) return false;
    if (!DrawDecoded(out, work, false, 0, 1.0)) return false;
    if (alpha && restoreKeyed) UnpremultiplyAlpha(work, keyColor);
    // dib is replaced only now that the resized copy is complete; the failures above leave it as
    // it was.
    if (!dib.CreateBlankDIB(dstWidth, dstHeight, 32, 0xFFFFFF)) return false;
    dib.PaintFromDIBtoDIB(work, dib);
    return true;
}

// ---- PNG pre-scan ----------------------------------------------------------------------------

namespace {

// A colour sample scaled by 255 / (2^depth - 1), halves to even.
int32_t ScaledSample(uint32_t s, int32_t depth) {
    // Depth 4 and sample 8 give 8 * 255 / 15 = 136. A depth outside 1..16 gives -1, which Rgb
    // passes on as no colour.
    if (depth < 1 || depth > 16) return -1;
    double max = double((1u << depth) - 1);
    return int32_t(std::nearbyint(double(s) * 255.0 / max));
}

// A sample too large for its depth scales beyond 255 and is capped: 20 at depth 4 gives 340,
// stored as 255.
int32_t Rgb(int32_t r, int32_t g, int32_t b) {
    if (r < 0 || g < 0 || b < 0) return -1;
    return std::min(r, 255) | std::min(g, 255) << 8 | std::min(b, 255) << 16;
}

int32_t PaletteColour(size_t i) {
    // The size test comes first because with no whole entry the unsigned subtraction would wrap
    // round and let every index through.
    if (PNGPalette.size() < 3 || i > PNGPalette.size() / 3 - 1) return -1;
    return PNGPalette[3 * i] | PNGPalette[3 * i + 1] << 8 | PNGPalette[3 * i + 2] << 16;
}

int32_t TransparentColorFromTRNS(const std::vector<uint8_t>& t, int32_t colourType, int32_t depth) {
    switch (colourType) {
    case 0: {
        // Grey samples are unsigned and scaled to 8 bits like the colour ones.
        if (t.size() != 2) return -1;
        int32_t g = ScaledSample(basic::BeU16(t.data()), depth);
        return Rgb(g, g, g);
    }
    case 2:
        if (t.size() != 6) return -1;
        return Rgb(ScaledSample(basic::BeU16(&t[0]), depth), ScaledSample(basic::BeU16(&t[2]), depth),
                   ScaledSample(basic::BeU16(&t[4]), depth));
    case 3: {
        // For a paletted image the chunk holds one alpha byte per entry, and the first that is 0
        // names the colour: FF 80 00 gives entry 2. Entries that are only partly transparent do
        // not count.
        auto it = std::find(t.begin(), t.end(), uint8_t(0));
        if (it == t.end()) return -1;
        return PaletteColour(size_t(it - t.begin()));
    }
    default: return -1;
    }
}

// Follows the tRNS rules for grey and RGB, but a paletted image names its background by a single
// index byte.
int32_t BackgroundColorFromBKGD(const std::vector<uint8_t>& b) {
    switch (PNGColorType) {
    case 0: {
        if (b.size() != 2) return -1;
        int32_t g = ScaledSample(basic::BeU16(b.data()), PNGBitDepth);
        return Rgb(g, g, g);
    }
    case 2:
        if (b.size() != 6) return -1;
        return Rgb(ScaledSample(basic::BeU16(&b[0]), PNGBitDepth), ScaledSample(basic::BeU16(&b[2]), PNGBitDepth),
                   ScaledSample(basic::BeU16(&b[4]), PNGBitDepth));
    case 3: return b.size() == 1 ? PaletteColour(b[0]) : -1;
    default: return -1;
    }
}

// True when every entry equals the first, which includes a palette of one entry or none.
bool IsUniformPalette() {
    if (PNGPalette.size() < 3) return true;
    for (size_t i = 3; i + 2 < PNGPalette.size(); i += 3)
        if (PNGPalette[i] != PNGPalette[0] || PNGPalette[i + 1] != PNGPalette[1] || PNGPalette[i + 2] != PNGPalette[2])
            return false;
    return true;
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

// Walks the chunks from the signature to the first IDAT or IEND, without decoding pixels, and
// fills the PNG globals. After a false return they may be partly filled and must not be used.
bool PrescanPNG(const std::string& fileName) {
    struct stat st {};
    if (stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 66) return false;
    // Cleared for each scan, because a file without tRNS or bKGD would otherwise show the last
    // file's colours.
    PNGTransparentColor = -1;
    PNGBackgroundColor = -1;
    PNGUniformPalette = false;
    FILE* f = basic::OpenRegularFile(fileName);
    if (!f) return false;
    auto finish = [f](bool r) {
        std::fclose(f);
        return r;
    };
    static const uint8_t kSig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    uint8_t sig[8];
    if (std::fread(sig, 1, 8, f) != 8 || std::memcmp(sig, kSig, 8) != 0) return finish(false);
    // The bytes not yet consumed; each step checks it first, so a truncated file ends the scan
    // with false.
    int64_t left = int64_t(st.st_size) - 8;
    bool done = false;
    std::vector<uint8_t> data;
    for (;;) {
        if (done) return finish(true);
        uint8_t head[8];
        if (left < 4) return finish(false);
        if (std::fread(head, 1, 4, f) != 4) return finish(false);
        left -= 4;
        uint32_t length = basic::BeU32(head);
        if (left < 4) return finish(false);
        if (std::fread(head + 4, 1, 4, f) != 4) return finish(false);
        left -= 4;
        for (int k = 4; k < 8; ++k)
            if (!IsLetter(head[k])) return finish(false);
        // The length comes from the file. Holding it against what is left keeps the resize below
        // from asking for more memory than the file has bytes.
        if (int64_t(length) > left) return finish(false);
        // Only the small chunks before the image data are kept; others are stepped over.
        std::string type(reinterpret_cast<char*>(head + 4), 4);
        bool keep = type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "bKGD";
        if (length > 0) {
            if (keep) {
                data.resize(length);
                if (std::fread(data.data(), 1, length, f) != length) return finish(false);
            } else if (std::fseek(f, long(length), SEEK_CUR) != 0) {
                return finish(false);
            }
            left -= length;
            if (left < 4) return finish(false);
        } else {
            // An empty chunk must not be read with the bytes of the one before it.
            data.clear();
        }
        if (left < 4 || std::fseek(f, 4, SEEK_CUR) != 0) return finish(false);  // CRC, not verified
        left -= 4;
        if (type == "IHDR") {
            // The fixed size also covers the reads up to data[9] below.
            if (length != 13) return finish(false);
            PNGWidth = int32_t(basic::BeU32(&data[0]));
            PNGHeight = int32_t(basic::BeU32(&data[4]));
            PNGBitDepth = data[8];
            PNGColorType = data[9];
            switch (PNGColorType) {
            // Grey deeper than 8 bits counts as 24, so a 16-bit grey image reports 24 and a 4-bit
            // one 4.
            case 0: PNGBitsPerPixel = PNGBitDepth > 8 ? 24 : PNGBitDepth; break;
            case 2: PNGBitsPerPixel = 24; break;
            case 3: PNGBitsPerPixel = PNGBitDepth; break;
            // These types carry their own alpha channel, so the scan ends here without looking for
            // a transparent or background colour.
            case 4: case 6: PNGBitsPerPixel = 32; done = true; break;
            default: return finish(false);
            }
        } else if (type == "PLTE") {
            // An incomplete last entry is cut off: 10 bytes keep 9, three colours. tRNS and bKGD
            // look their colours up in this palette, so it has to come before them in the file.
            PNGPalette.assign(data.begin(), data.begin() + (length - length % 3));
        } else if (type == "tRNS") {
            if (PNGColorType == 4 || PNGColorType == 6 || length == 0) {
                PNGTransparentColor = -1;
            } else {
                int32_t c = TransparentColorFromTRNS(data, PNGColorType, PNGBitDepth);
                PNGTransparentColor = c < 0 ? -1 : c;
                // Worked out only for a paletted image with a fully transparent entry; otherwise
                // the flag stays false.
                if (PNGColorType == 3 && c >= 0) PNGUniformPalette = IsUniformPalette();
            }
        } else if (type == "bKGD") {
            PNGBackgroundColor = BackgroundColorFromBKGD(data);
        } else if (type == "IDAT" || type == "IEND") {
            // Ends the scan at the next turn of the loop, after this chunk has been stepped over,
            // so the first IDAT must lie whole in the file. Later chunks are not looked at.
            done = true;
        }
    }
}

}  // namespace basGDIProc
