// The writing side of the icon codec: one bitmap image with its AND mask per file.
#include "codecs/clsICO.h"
#include "codecs/clsPNG.h"
#include "platform/basic/bytes.h"
#include "platform/basic/image_limits.h"

#include <cstdio>
#include <cstring>

#include "platform/imaging/safe_write.h"

namespace {

using namespace gdi::colour;

// The surface keeps blue, green, red in memory order; colours are 0x00BBGGRR.
inline uint32_t ColorOf(uint32_t v) { return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16); }

// The sixteen standard colours as red, green, blue.
constexpr uint8_t kStd16[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// A small set of colours for the colour count and the 8-bit lookup; never more than 256 members.
class ColorTable {
public:
    // Setting every byte to 0xFF makes each key equal kEmpty. No colour can clash with that mark,
    // since ColorOf leaves the top byte clear.
    ColorTable() { std::memset(keys_, 0xFF, sizeof(keys_)); }
    // Index stored for c, or -1.
    int Find(uint32_t c) const {
        // Linear probing ends at the colour or at a free slot, so the table must never fill up.
        // The callers add at most 255 colours to its 1024 slots.
        for (uint32_t i = Hash(c);; i = (i + 1) & kMask) {
            if (keys_[i] == c) return vals_[i];
            if (keys_[i] == kEmpty) return -1;
        }
    }
    // Adds c with value v when absent; true when it was added.
    bool Add(uint32_t c, int v) {
        // A colour already present keeps its first value, which is how a palette index stays fixed
        // once it is given out.
        for (uint32_t i = Hash(c);; i = (i + 1) & kMask) {
            if (keys_[i] == c) return false;
            if (keys_[i] == kEmpty) {
                keys_[i] = c;
                vals_[i] = static_cast<int16_t>(v);
                return true;
            }
        }
    }

private:
    static constexpr uint32_t kSlots = 1024, kMask = kSlots - 1, kEmpty = 0xFFFFFFFFu;
    // The shift by 22 keeps the top 10 bits of the product, giving 0 to 1023. It has to change
    // together with kSlots, which must remain a power of two for kMask to wrap.
    static uint32_t Hash(uint32_t c) { return (c * 2654435761u) >> 22; }
    uint32_t keys_[kSlots];
    int16_t vals_[kSlots] = {};
};

// Index of a colour in the standard colour list, or -1.
int Std16Index(const uint32_t* list, uint32_t c) {
    // Compares whole values, so c must be in the form ColorOf returns, with the top byte clear.
    for (int i = 0; i < 16; ++i)
        if (list[i] == c) return i;
    return -1;
}

using basic::Pad4;

// The pixels of a picture, top row first; reads outside give -1 as the toolkit's Point does.
struct PicPixels {
    // Borrowed from the surface, so this view must not outlive the surface's pixel buffer.
    const uint32_t* bits = nullptr;
    int w = 0, h = 0;
    // A surface without pixels gets a size of 0 x 0, which keeps loops bounded by w and h away
    // from the null pointer.
    explicit PicPixels(const forms::Surface& s)
        : bits(s.Bits()), w(s.Bits() ? s.InnerWidthPixels() : 0), h(s.Bits() ? s.InnerHeightPixels() : 0) {}
    // Does no range check; the caller must keep y between 0 and h - 1.
    const uint32_t* Row(int y) const { return bits + static_cast<size_t>(y) * w; }
};

// 1 bit a pixel: 1 for exact white; bits past the width are 1.
void WriteRows1(std::vector<uint8_t>& out, const PicPixels& p, int w, int h) {
    // A width of 10 needs 2 bytes, padded to 4.
    const int32_t bytes = (w + 7) / 8, padded = Pad4(bytes);
    // Bitmap rows are stored from the bottom up, while the surface starts at the top.
    for (int y = h - 1; y >= 0; --y) {
        const size_t start = out.size();
        out.resize(start + padded, 0);
        // Fetched after the resize, which may have moved the buffer.
        uint8_t* row = out.data() + start;
        // A picture smaller than w x h is not read beyond its edge; the missing pixels stay 0,
        // which in a mask means opaque.
        const bool inside = y < p.h;
        const uint32_t* src = inside ? p.Row(y) : nullptr;
        const int wIn = inside ? (w < p.w ? w : p.w) : 0;
        for (int x = 0; x < wIn; ++x)
            if ((src[x] & 0xFFFFFF) == kWhite) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        // For a width of 10 this sets the low 6 bits of the second byte. The padding bytes after
        // it stay 0.
        if (w & 7) row[bytes - 1] |= static_cast<uint8_t>(0xFF >> (w & 7));
    }
}

}  // namespace

// Fills the fixed palettes in file order: blue, green, red, zero. StdColors16 holds the same
// colours at the same indexes in the form ColorOf gives, so a result of Std16Index is directly an
// index into Palette16.
void clsICO::WriterPalettes::Build() {
    // Black comes first and white second, matching WriteRows1, which sets a bit for white.
    static constexpr uint8_t two[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(Palette2, two, sizeof(two));
    for (int i = 0; i < 16; ++i) {
        Palette16[i * 4 + 0] = kStd16[i][2];
        Palette16[i * 4 + 1] = kStd16[i][1];
        Palette16[i * 4 + 2] = kStd16[i][0];
        Palette16[i * 4 + 3] = 0;
        // Dark red {128, 0, 0} becomes 0x000080.
        StdColors16[i] = kStd16[i][0] | (kStd16[i][1] << 8) | (static_cast<uint32_t>(kStd16[i][2]) << 16);
    }
}

// Bytes of one image after the directory: header and palette, colour rows, then mask rows. A depth
// other than 2, 16 or 256 has no palette and inBPP picks the row size. 32 x 32 at 24 bits gives 40
// + 96 * 32 + 4 * 32 = 3240. A total outside 32 bits gives 0.
int32_t clsICO::CalculateDataBytes(int32_t ofColorDepth, int16_t inBPP, int32_t inW, int32_t inH) {
    const int64_t w = inW == 0 ? 256 : inW, h = inH == 0 ? 256 : inH;
    int64_t head, row;
    switch (ofColorDepth) {
        case 2: head = 48; row = Pad4((w + 7) / 8); break;
        case 16: head = 104; row = Pad4((w + 1) / 2); break;
        case 256: head = 1064; row = Pad4(w); break;
        default: head = 40; row = inBPP == 32 ? w * 4 : Pad4(3 * w); break;
    }
    const int64_t mask = basic::DibRowBytes(w, 1);
    const int64_t total = head + row * h + mask * h;
    if (total > INT32_MAX || total < INT32_MIN) return 0;
    return static_cast<int32_t>(total);
}

// Finds the smallest palette that holds the picture exactly: 2, 16 or 256, or -1 when it needs
// true colour or the count fails. 16 applies only if all colours are standard ones, so a single
// odd colour already means 256. A picture without pixels counts as black and white.
int32_t clsICO::GetColorBitCount_Image(const forms::Surface& inPic) {
    try {
        BuildWriterPalettes();
        const PicPixels p(inPic);
        bool bw = true, std16 = true, over = false;
        // Black and white always hold palette entries 0 and 1 of an 8-bit file, present or not,
        // so they count against the 256 whether the picture has them or not.
        ColorTable seen;
        // Starting at 2 leaves room for 254 other colours; the 255th brings the count to 257 and
        // sets over.
        int count = 2;
        // Remembers the previous colour so that runs of equal pixels skip both lookups. White is a
        // harmless start, as white is skipped anyway.
        uint32_t last = kWhite;
        for (int y = 0; y < p.h; ++y) {
            const uint32_t* row = p.Row(y);
            for (int x = 0; x < p.w; ++x) {
                const uint32_t c = ColorOf(row[x]);
                if (c == 0 || c == kWhite || c == last) continue;
                last = c;
                bw = false;
                if (std16 && Std16Index(WriterPal_.StdColors16, c) < 0) std16 = false;
                if (!over && seen.Add(c, 0) && ++count > 256) over = true;
                // No palette can fit any more, so the remaining pixels need not be read.
                if (!std16 && over) return -1;
            }
        }
        if (bw) return 2;
        if (std16) return 16;
        return over ? -1 : 256;
    } catch (...) {
        return -1;
    }
}

// Without the flag the depth follows from the colours alone and no alpha is stored.
bool clsICO::SaveIcon(forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec) {
    bool as32 = false;
    return SaveIcon(inImage, inMask, inFileSpec, as32);
}

// inSaveAs32 works both ways: it asks for alpha, and comes back false if the stored alpha does not
// match the picture's size.
bool clsICO::SaveIcon(forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec,
                      bool& inSaveAs32) {
    return SaveEntry(inImage, inMask, inFileSpec, false, 0, 0, inSaveAs32);
}

bool clsICO::SaveCursor(forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec, int16_t inX,
                        int16_t inY) {
    bool as32 = false;
    return SaveCursor(inImage, inMask, inFileSpec, inX, inY, as32);
}

// inX and inY are the hot spot and go into the directory entry.
bool clsICO::SaveCursor(forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec, int16_t inX,
                        int16_t inY, bool& inSaveAs32) {
    return SaveEntry(inImage, inMask, inFileSpec, true, inX, inY, inSaveAs32);
}

// Builds the whole file in memory: directory, bitmap header, palette, colour rows and mask. The
// headers and palettes are members that each call overwrites, so two saves must not run on one
// object at once. False covers unsuitable sizes, exceptions and failed writes.
bool clsICO::SaveEntry(forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec, bool inCursor,
                       int16_t inX, int16_t inY, bool& inSaveAs32) {
    try {
        BuildWriterPalettes();
        const int w = inImage.Bits() ? inImage.InnerWidthPixels() : 0;
        const int h = inImage.Bits() ? inImage.InnerHeightPixels() : 0;
        if (inCursor) {
            // Cursors are limited to these two sizes, and their mask is not resized; WriteRows1
            // fills in whatever it lacks.
            if (!((w == 32 && h == 32) || (w == 48 && h == 48))) return false;
        } else {
            // The directory records at most 256 a side; a larger picture could not be read back.
            if (w < 8 || h < 8 || w > 256 || h > 256) return false;
            if (!inMask.Bits() || inMask.InnerWidthPixels() != w || inMask.InnerHeightPixels() != h) {
                // This changes the caller's own mask surface, not a copy.
                if (!inMask.ResizeInnerPixels(w, h)) return false;
            }
        }

        int32_t depth;
        if (inSaveAs32) {
            // When the alpha does not fit, the picture is saved with 24 bits. Its colours are not
            // counted on this path, so even a black and white picture gets no palette.
            if (!(AlphaStore_.Allocated() && AlphaStore_.width == w && AlphaStore_.height == h)) inSaveAs32 = false;
            depth = -1;
        } else {
            depth = GetColorBitCount_Image(inImage);
        }
        // The bit count follows the palette size; only a depth of -1 leaves the choice between 32
        // and 24.
        const int16_t bitCount = depth == 2 ? 1 : depth == 16 ? 4 : depth == 256 ? 8 : (inSaveAs32 ? 32 : 24);

        WriterHeader& hdr = inCursor ? CursorHeader_ : IconHeader_;
        WriterDirEntry& dir = inCursor ? CursorDirEntry_ : IconDirEntry_;
        hdr = WriterHeader{0, static_cast<int16_t>(inCursor ? 2 : 1), 1};
        // 256 does not fit in a byte and is stored as 0, which CalculateDataBytes turns back into
        // 256.
        dir.Width = static_cast<uint8_t>(w < 256 ? w : 0);
        dir.Height = static_cast<uint8_t>(h < 256 ? h : 0);
        dir.ColorCount = static_cast<uint8_t>(depth == 2 ? 2 : depth == 16 ? 16 : 0);
        dir.Reserved = 0;
        // A cursor entry keeps its hot spot where an icon entry has planes and bit count, so a
        // cursor's depth stands only in the bitmap header.
        dir.PlanesOrHotX = inCursor ? inX : 1;
        dir.BitCountOrHotY = inCursor ? inY : bitCount;
        dir.BytesInRes = CalculateDataBytes(depth, bitCount, dir.Width, dir.Height);
        // The 6-byte header and one 16-byte entry come before the image.
        dir.ImageOffset = 22;

        BmpHeader_ = gdi::BITMAPINFOHEADER{};
        BmpHeader_.biSize = 40;
        BmpHeader_.biWidth = w;
        // The height counts colour rows and mask rows together, as the icon format requires.
        BmpHeader_.biHeight = 2 * h;
        BmpHeader_.biPlanes = 1;
        BmpHeader_.biBitCount = static_cast<uint16_t>(bitCount);

        std::vector<uint8_t> out;
        out.reserve(22 + static_cast<size_t>(dir.BytesInRes));
        // Fields are written one by one in little-endian order, so struct padding cannot get into
        // the file.
        basic::PutLe16(out, hdr.Reserved);
        basic::PutLe16(out, hdr.Type);
        basic::PutLe16(out, hdr.Count);
        out.push_back(dir.Width);
        out.push_back(dir.Height);
        out.push_back(dir.ColorCount);
        out.push_back(dir.Reserved);
        basic::PutLe16(out, dir.PlanesOrHotX);
        basic::PutLe16(out, dir.BitCountOrHotY);
        basic::PutLe32(out, dir.BytesInRes);
        basic::PutLe32(out, dir.ImageOffset);
        basic::PutLe32(out, static_cast<int32_t>(BmpHeader_.biSize));
        basic::PutLe32(out, BmpHeader_.biWidth);
        basic::PutLe32(out, BmpHeader_.biHeight);
        basic::PutLe16(out, BmpHeader_.biPlanes);
        basic::PutLe16(out, BmpHeader_.biBitCount);
        for (int i = 0; i < 6; ++i) basic::PutLe32(out, 0);  // compression, image size, resolutions, colours

        // These views hold raw pixel pointers, so they must be made after the mask may have been
        // resized.
        const PicPixels img(inImage), msk(inMask);
        switch (depth) {
            case 2:
                out.insert(out.end(), WriterPal_.Palette2, WriterPal_.Palette2 + sizeof(WriterPal_.Palette2));
                WriteRows1(out, img, w, h);
                break;
            case 16: {
                out.insert(out.end(), WriterPal_.Palette16, WriterPal_.Palette16 + sizeof(WriterPal_.Palette16));
                // Two pixels share a byte: a width of 10 takes 5 bytes, padded to 8.
                const int32_t padded = Pad4((w + 1) / 2);
                for (int y = h - 1; y >= 0; --y) {
                    const size_t start = out.size();
                    out.resize(start + padded, 0);
                    uint8_t* row = out.data() + start;
                    const uint32_t* src = img.Row(y);
                    for (int x = 0; x < w; ++x) {
                        const int idx = Std16Index(WriterPal_.StdColors16, ColorOf(src[x]));
                        // GetColorBitCount_Image returned 16 only after finding every colour in
                        // the list, so the fallback to black is just a guard.
                        const uint8_t v = static_cast<uint8_t>(idx < 0 ? 0 : idx);
                        // The left pixel of each pair goes into the high half: indexes 9 and 15
                        // give 0x9F.
                        row[x >> 1] |= (x & 1) ? v : static_cast<uint8_t>(v << 4);
                    }
                }
                break;
            }
            case 256: {
                // Entries in order of first appearance, rows from the top, after black and white.
                std::memset(WriterPal_.Palette256, 0, sizeof(WriterPal_.Palette256));
                // Entry 1 becomes white; entry 0 is black from the clearing above.
                WriterPal_.Palette256[4] = WriterPal_.Palette256[5] = WriterPal_.Palette256[6] = 255;
                ColorTable index;
                int next = 2;
                // Indexes end at 255, the most a byte holds. The colour count has already made
                // sure that the other colours fit in 2 to 255.
                for (int y = 0; y < h && next <= 255; ++y) {
                    const uint32_t* src = img.Row(y);
                    for (int x = 0; x < w && next <= 255; ++x) {
                        const uint32_t c = ColorOf(src[x]);
                        if (c == 0 || c == kWhite) continue;
                        // Add is true only for a new colour, so next moves on once per colour.
                        if (index.Add(c, next)) {
                            WriterPal_.Palette256[next * 4 + 0] = static_cast<uint8_t>(c >> 16);
                            WriterPal_.Palette256[next * 4 + 1] = static_cast<uint8_t>(c >> 8);
                            WriterPal_.Palette256[next * 4 + 2] = static_cast<uint8_t>(c);
                            ++next;
                        }
                    }
                }
                // All 1024 bytes are written even if few entries are used, because the calculated
                // size assumes a full palette.
                out.insert(out.end(), WriterPal_.Palette256, WriterPal_.Palette256 + sizeof(WriterPal_.Palette256));
                const int32_t padded = Pad4(w);
                for (int y = h - 1; y >= 0; --y) {
                    const size_t start = out.size();
                    out.resize(start + padded, 0);
                    uint8_t* row = out.data() + start;
                    const uint32_t* src = img.Row(y);
                    for (int x = 0; x < w; ++x) {
                        const uint32_t c = ColorOf(src[x]);
                        int v;
                        if (c == 0) v = 0;
                        else if (c == kWhite) v = 1;
                        else {
                            v = index.Find(c);
                            if (v < 0) v = 1;
                        }
                        row[x] = static_cast<uint8_t>(v);
                    }
                }
                break;
            }
            default:
                if (inSaveAs32) {
                    for (int y = h - 1; y >= 0; --y) {
                        const size_t start = out.size();
                        // Four bytes a pixel need no row padding.
                        out.resize(start + static_cast<size_t>(w) * 4);
                        uint8_t* row = out.data() + start;
                        const uint32_t* src = img.Row(y);
                        const uint32_t* m = y < msk.h ? msk.Row(y) : nullptr;
                        const int mw = m ? msk.w : 0;
                        for (int x = 0; x < w; ++x) {
                            const uint32_t v = src[x];
                            // The surface already has the file's blue, green, red order, so the
                            // bytes are copied without ColorOf.
                            row[x * 4 + 0] = static_cast<uint8_t>(v);
                            row[x * 4 + 1] = static_cast<uint8_t>(v >> 8);
                            row[x * 4 + 2] = static_cast<uint8_t>(v >> 16);
                            // Only an opaque (black) mask pixel lets the alpha through.
                            const bool opaque = x < mw && (m[x] & 0xFFFFFF) == 0;
                            // Other pixels, and those outside the mask, get alpha 0. The alpha
                            // store is read with the same top-down y as the picture.
                            row[x * 4 + 3] = opaque ? AlphaStore_(x, y) : 0;
                        }
                    }
                } else {
                    // A width of 10 takes 30 bytes, padded to 32.
                    const int32_t padded = Pad4(3 * static_cast<int64_t>(w));
                    for (int y = h - 1; y >= 0; --y) {
                        const size_t start = out.size();
                        out.resize(start + padded, 0);
                        uint8_t* row = out.data() + start;
                        const uint32_t* src = img.Row(y);
                        for (int x = 0; x < w; ++x) {
                            const uint32_t v = src[x];
                            row[x * 3 + 0] = static_cast<uint8_t>(v);
                            row[x * 3 + 1] = static_cast<uint8_t>(v >> 8);
                            row[x * 3 + 2] = static_cast<uint8_t>(v >> 16);
                        }
                    }
                }
                break;
        }
        // The mask follows the colour rows at every depth, 32 bits included. White mask pixels
        // become 1, which means transparent.
        WriteRows1(out, msk, w, h);
        // The directory's size was calculated before the rows were built. If the two disagree,
        // nothing is written and the old file is not touched.
        if (out.size() != 22 + static_cast<size_t>(dir.BytesInRes)) return false;

        // Written beside the old file and renamed over it, so a failed save leaves it whole.
        return imaging::WriteFileAtomically(inFileSpec, [&out](FILE* f) {
            return std::fwrite(out.data(), 1, out.size(), f) == out.size();
        });
    } catch (...) {
        return false;
    }
}
