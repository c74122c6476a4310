// A frame's indices resampled, the index scan and the incoming picture as a GIF.
#include "animation/gif_frame_pixels.h"

#include <algorithm>
#include <unordered_map>

#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "core/ArrayView2D.h"

namespace gif_frame_pixels {

// Moves palette indices and colours between bitmaps and plain arrays, reaching bitmap rows mostly
// through Row. The 8-bit work resamples a frame's indices or scans them for one value. The 32-bit
// functions check their images with Unpadded32 before PixelRow reads a row as one uint32_t per
// pixel. The GIF writer stands apart from these: it reduces a picture to a colour list and one
// index per pixel, exactly if the colours fit and through an optimal palette otherwise, then hands
// both to clsGIF. Nothing is kept between calls.
uint8_t* Row(clsDIB& d, int32_t y) {
    const int32_t r = d.BottomUp() ? y : d.DIBHeight() - 1 - y;
    return d.DIBBitsPtr() + size_t(r) * size_t(d.BytesPerScanline());
}

// Works backwards from each destination pixel to one source pixel, so every pixel of out is
// written exactly once and no index is ever blended into a new one. old must hold w * h indices,
// row after row without padding, while out may have padded rows because each is fetched
// separately.
void ResampleIndices(const std::vector<uint8_t>& old, int32_t w, int32_t h, clsDIB& out, const Resample& how,
                     uint8_t fill) {
    const int32_t dw = out.DIBWidth(), dh = out.DIBHeight();
    for (int32_t y = 0; y < dh; ++y) {
        uint8_t* row = Row(out, y);
        for (int32_t x = 0; x < dw; ++x) {
            int32_t sx = x, sy = y;
            if (how.kind == Resample::Shifted) {
                sx = x - how.left;
                sy = y - how.top;
            } else if (how.kind == Resample::Stretched) {
                // Stretching 2 pixels to 4 reads source 0, 0, 1, 1; shrinking 4 to 2 reads 1 and
                // 3. If out is wider than stretchW, the next x of the first case gives (9 * 2) / 8
                // = 2, which is outside the source and so takes fill.
                sx = CentreIndex(x, how.stretchW, w);
                sy = CentreIndex(y, how.stretchH, h);
            }
            // The lower bounds matter for Shifted: with left = 3, x = 0 gives sx = -3. They must
            // be tested before the casts to size_t, which would turn a negative position into a
            // huge one.
            row[x] = (sx >= 0 && sy >= 0 && sx < w && sy < h) ? old[size_t(sy) * size_t(w) + size_t(sx)] : fill;
        }
    }
}

// Compares bytes, not pixels, so the answer means a palette index only for an 8-bit image.
// Stopping at the width keeps row padding, which could hold any value, out of the result.
bool ImageHoldsIndex(clsDIB& image, int index) {
    ByteView view;
    MapDIBBytes(view, image);
    const int w = image.DIBWidth(), h = image.DIBHeight();
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i)
            if (view(i, y) == index) return true;
    return false;
}

bool Unpadded32(const clsDIB& d) {
    return d.DIBhDIB() && d.DIBBitsPtr() && d.DIBbpp() == 32 && d.DIBWidth() > 0 && d.DIBHeight() > 0 &&
           d.BytesPerScanline() == 4 * d.DIBWidth();
}

namespace {

uint32_t* PixelRow(clsDIB& d, int32_t y) { return reinterpret_cast<uint32_t*>(Row(d, y)); }

// A stored pixel (blue, green, red, fourth byte) as a colour 0x00BBGGRR.
uint32_t StoredAsColour(uint32_t px) { return ((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16); }

}  // namespace

// The order of the checks decides the answer: a missing image returns before sizes are compared,
// and unequal sizes return before any row is read, so one pair of bounds serves both images. The
// mask drops the top byte of the XOR: 0xFF102030 against 0x00102030 leaves 0xFF000000, which
// counts as equal.
bool ImagesDiffer(clsDIB& a, clsDIB& b) {
    if (!a.DIBhDIB() || !b.DIBhDIB()) return false;
    if (a.DIBWidth() != b.DIBWidth() || a.DIBHeight() != b.DIBHeight()) return true;
    if (!Unpadded32(a) || !Unpadded32(b)) return true;
    bool differ = false;
    const int32_t w = a.DIBWidth(), h = a.DIBHeight();
    for (int32_t y = 0; y < h && !differ; ++y) {
        const uint32_t* ra = PixelRow(a, y);
        const uint32_t* rb = PixelRow(b, y);
        for (int32_t x = 0; x < w; ++x)
            if ((ra[x] ^ rb[x]) & 0xFFFFFF) {
                differ = true;
                break;
            }
    }
    return differ;
}

// Searches the list linearly, but only when the colour changes from the previous pixel. The cached
// pair carries over from one row to the next.
bool IndexByColours(clsDIB& image, const std::vector<uint32_t>& colours, clsDIB& out) {
    if (!Unpadded32(image) || !out.DIBhDIB() || out.DIBbpp() != 8 || out.DIBWidth() != image.DIBWidth() ||
        out.DIBHeight() != image.DIBHeight())
        return false;
    const int32_t w = image.DIBWidth(), h = image.DIBHeight();
    bool all = true;
    // Neighbouring pixels mostly share a colour: the last lookup is kept.
    uint32_t lastColour = 0;
    // -1 means nothing is cached yet. Without it a black first pixel would match the initial
    // lastColour of 0 and skip its lookup.
    int lastIndex = -1;
    for (int32_t y = 0; y < h && all; ++y) {
        const uint32_t* row = PixelRow(image, y);
        uint8_t* px = Row(out, y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = StoredAsColour(row[x]);
            if (lastIndex < 0 || c != lastColour) {
                lastIndex = -1;
                // Entries past 255 are ignored because the index has to fit the one byte stored
                // per pixel.
                for (size_t k = 0; k < colours.size() && k < 256; ++k)
                    if (colours[k] == c) {
                        lastIndex = int(k);
                        break;
                    }
                if (lastIndex < 0) {
                    all = false;
                    break;
                }
                lastColour = c;
            }
            px[x] = uint8_t(lastIndex);
        }
    }
    return all;
}

// Pixels that match are not touched, so the caller has to fill change and mask with their
// "unchanged" values beforehand. The loops run over orig's size, so any part of edited reaching
// beyond it is ignored.
bool BuildChangeImage(clsDIB& orig, clsDIB& edited, clsDIB& change, clsDIB& mask, uint32_t outside) {
    if (!Unpadded32(orig) || !Unpadded32(edited)) return false;
    const int32_t w = orig.DIBWidth(), h = orig.DIBHeight();
    for (clsDIB* d : {&change, &mask})
        if (!Unpadded32(*d) || d->DIBWidth() != w || d->DIBHeight() != h) return false;
    const int32_t we = edited.DIBWidth(), he = edited.DIBHeight();
    bool any = false;
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* ro = PixelRow(orig, y);
        // Rows below edited get a null pointer, which the test in the inner loop takes as outside
        // before re is ever read.
        const uint32_t* re = y < he ? PixelRow(edited, y) : nullptr;
        uint32_t* rc = PixelRow(change, y);
        uint32_t* rm = PixelRow(mask, y);
        for (int32_t x = 0; x < w; ++x) {
            if (!re || x >= we) {
                rc[x] = outside;
                rm[x] = 0;
                any = true;
            } else if ((ro[x] ^ re[x]) & 0xFFFFFF) {
                rc[x] = re[x] & 0xFFFFFF;
                rm[x] = 0;
                any = true;
            }
        }
    }
    return any;
}

// Works in two passes: the first gives each new colour the next index and gives up when they run
// out, the second redoes every pixel against a reduced palette. Alpha 127 counts as see-through
// and 128 as visible; without an alpha channel every pixel is visible.
bool WriteIncomingAsGIF(const imaging::Image& img, const std::string& out, bool firstTransparent, uint32_t firstColour) {
    const int w = img.width, h = img.height;
    const size_t count = size_t(w) * size_t(h);
    bool anyClear = false;
    if (img.hasAlpha)
        for (size_t i = 0; i < count; ++i)
            if (img.bgra[i * 4 + 3] < 128) {
                anyClear = true;
                break;
            }
    // Entry 0 is kept for the see-through colour whenever frame 1 is transparent, so that the
    // insertion's lookup of that colour finds an entry no visible pixel uses.
    const bool reserve = anyClear || firstTransparent;
    // Added to every visible colour's index, while colours itself stays without the reserved entry
    // until the pixels are done. With first = 1, colours[0] is therefore index 1.
    const int first = reserve ? 1 : 0;
    std::vector<uint32_t> colours;  // 0x00BBGGRR
    std::unordered_map<uint32_t, uint8_t> index;
    // Starting at 0 lets the first pass simply skip see-through pixels: they already point at the
    // reserved entry.
    std::vector<uint8_t> px(count, 0);
    bool exact = true;
    for (size_t i = 0; i < count && exact; ++i) {
        const uint8_t* p = &img.bgra[i * 4];
        if (anyClear && p[3] < 128) continue;
        const uint32_t c = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
        auto it = index.find(c);
        if (it == index.end()) {
            // With first = 1 the 255th colour gets index 255, the last that fits a byte, and the
            // 256th ends the exact pass.
            if (int(colours.size()) + first >= 256) {
                exact = false;
                break;
            }
            it = index.emplace(c, uint8_t(colours.size() + first)).first;
            colours.push_back(c);
        }
        px[i] = it->second;
    }
    // The partial colour list and indices of the first pass are replaced here. The palette is
    // built from a 32-bit bitmap, so the picture is copied into one first.
    if (!exact) {
        clsDIB dib;
        if (!dib.CreateBlankDIB(w, h, 32, 0xFFFFFF, true)) return false;
        for (int y = 0; y < h; ++y) {
            uint8_t* row = Row(dib, y);
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &img.bgra[(size_t(y) * size_t(w) + size_t(x)) * 4];
                row[x * 4] = p[0];
                row[x * 4 + 1] = p[1];
                row[x * 4 + 2] = p[2];
                row[x * 4 + 3] = 0;
            }
        }
        clsPal pal;
        pal.CreateOptimal(dib, 256 - first, 8, -1);
        // Bounds both the list and the indices below: k is clamped to n - 1, so k + first stays at
        // or under 255 and always names an entry that was copied.
        const int n = std::max(2, std::min(256 - first, int(pal.MaxCount())));
        colours.clear();
        for (int i = 0; i < n; ++i)
            colours.push_back(uint32_t(pal.rgbR(uint8_t(i))) | (uint32_t(pal.rgbG(uint8_t(i))) << 8) |
                              (uint32_t(pal.rgbB(uint8_t(i))) << 16));
        // Remembers the answer for each distinct colour, so the nearest-entry search runs once per
        // colour instead of once per pixel.
        std::unordered_map<uint32_t, uint8_t> nearest;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = &img.bgra[i * 4];
            if (anyClear && p[3] < 128) {
                px[i] = 0;
                continue;
            }
            const uint32_t c = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
            auto it = nearest.find(c);
            if (it == nearest.end()) {
                const int k = std::max(0, int(pal.NearestPaletteIndex(p[2], p[1], p[0])));
                it = nearest.emplace(c, uint8_t(std::min(k, n - 1) + first)).first;
            }
            px[i] = it->second;
        }
    }
    // Inserting at the front moves every colour up by one, matching the indices already offset by
    // first. A picture of one opaque colour, or one wholly see-through, has a single entry here
    // and is padded to two.
    if (reserve) colours.insert(colours.begin(), firstTransparent ? firstColour : 0xFFFFFF);
    while (colours.size() < 2) colours.push_back(0);

    clsGIF g;
    g.BgdChangeSize(int16_t(w), int16_t(h));
    if (!g.FrameInsertBlank(1, w, h)) return false;
    g.LocalPaletteUsed(1, true);
    g.LocalPaletteEntries(1, int16_t(colours.size()));
    for (size_t i = 0; i < colours.size(); ++i)
        g.LocalPaletteR_G_B_Change(1, int(i), int16_t(colours[i] & 0xFF), int16_t((colours[i] >> 8) & 0xFF),
                                   int16_t((colours[i] >> 16) & 0xFF));
    // Entry 0 is marked transparent only if some pixel is see-through. When it was reserved just
    // for firstTransparent, the entry exists but this file's frame stays opaque.
    g.FrameUseTransparentColor(1, anyClear);
    g.FrameTransparentColorIndex(1, 0);
    clsDIB* dib = g.FrameDIBXOR(1);
    // The copy below writes w bytes into each of h rows, so it relies on the frame's bitmap having
    // exactly this size and one byte per pixel.
    if (!dib || dib->DIBWidth() != w || dib->DIBHeight() != h || dib->DIBbpp() != 8) return false;
    for (int y = 0; y < h; ++y) {
        std::copy_n(&px[size_t(y) * size_t(w)], size_t(w), Row(*dib, y));
    }
    g.UpdateLocalPalettePerLocal(1);
    // The insertion refuses files under 101 bytes, which a small picture makes: a comment of
    // blanks pads it (only the image is taken).
    return g.Save(out, 0, std::string(101, ' '));
}


}  // namespace gif_frame_pixels
