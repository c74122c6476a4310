// Images mapped onto a palette, with or without error diffusion, into the packed index table.
#include "codecs/clsPalDither.h"

#include "codecs/clsPal.h"
#include "core/clsDIB.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Compares in 64 bits so that width times 4 cannot overflow. The callers then step through rows as
// plain uint32_t arrays, which needs rows without padding.
inline bool HasPixelMemory32(const clsDIB& dib) {
    return dib.DIBhDIB() && dib.DIBBitsPtr() && dib.DIBWidth() > 0 && dib.DIBHeight() > 0 &&
           int64_t(dib.BytesPerScanline()) == int64_t(dib.DIBWidth()) * 4;
}

inline uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Adds weight/16 of the error to the blue, green and red of one pixel; the fourth byte stays.
inline void Spread(uint32_t& px, int eb, int eg, int er, int weight) {
    // Integer division cuts towards zero, so small shares vanish: an error of -10 at weight 7
    // gives -70 / 16 = -4, and an error of 2 gives 0. Clamping comes after the addition, because a
    // sum outside 0..255 would spill into the neighbouring component.
    int b = int(px & 0xFF) + eb * weight / 16;
    int g = int((px >> 8) & 0xFF) + eg * weight / 16;
    int r = int((px >> 16) & 0xFF) + er * weight / 16;
    px = (px & 0xFF000000u) | uint32_t(Clamp255(b)) | uint32_t(Clamp255(g)) << 8 | uint32_t(Clamp255(r)) << 16;
}

}  // namespace

clsPalDither::clsPalDither() {
    // Shifted as unsigned because 1 << 31 does not fit a signed int. The black-and-white dithers
    // use entries 0..7 as bit masks.
    for (int n = 0; n < 32; ++n) PowersOfTwo[n] = int32_t(uint32_t(1) << n);
}

clsPalDither::~clsPalDither() { ClearUp(); }

void clsPalDither::ClearUp() {
    IndexTable.Erase();
    // Emptying a vector keeps its capacity, so this asks for the memory back as well.
    IndexTable.data.shrink_to_fit();
}

bool clsPalDither::AllocateIndexTable(int32_t width, int32_t height, int bitsPerPixel) {
    // The former table goes first, so a false return leaves no stale indices behind.
    IndexTable.Erase();
    if (width <= 0 || height <= 0) return false;
    // Rows are rounded up to whole 32-bit units: 9 pixels of 4 bits are 36 bits, (36 + 31) / 32 =
    // 2 units, 8 bytes.
    int64_t rowBytes = ((int64_t(width) * bitsPerPixel + 31) / 32) * 4;
    // This limit also makes the narrowing to int in the next call lossless.
    if (rowBytes * height > INT32_MAX) return false;
    IndexTable.Resize(int(rowBytes), int(height));
    return true;
}

// The nearest-entry dither of 4 and 8 bits over a bitmap with 32-bit pixel memory.
bool clsPalDither::DitherNearest(clsDIB& dib, clsPal& inPal, bool inDiffuseError, int bitsPerPixel) {
    const int32_t w = dib.DIBWidth(), h = dib.DIBHeight();
    if (!AllocateIndexTable(w, h, bitsPerPixel)) return false;

    // The entry colours for the error, taken once.
    const int32_t count = std::min(inPal.MaxCount(), inPal.AllocatedEntries());
    std::vector<uint8_t> pal;
    if (count > 0) pal.assign(inPal.PalettePtr(), inPal.PalettePtr() + size_t(count) * 4);
    // An index must fit its field: with 4 bits, entry 16 or above would spill out of the nibble,
    // so it counts as a failure below.
    const int32_t maxIndex = bitsPerPixel == 4 ? std::min<int32_t>(count, 16) : count;

    const int32_t rowBytes = IndexTable.width;
    uint8_t* table = IndexTable.data.data();
    PixelView view;
    MapDIBPixels(view, dib);

    bool havePrev = false;
    uint32_t prevColor = 0;
    int32_t idx = -1;
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = view.Row(y);
        uint32_t* next = y < h - 1 ? view.Row(y + 1) : nullptr;
        uint8_t* out = table + size_t(y) * size_t(rowBytes);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& px = row[x];
            // Read only now, after earlier pixels have added their error to this one. The search
            // therefore sees the corrected colour, not the one in the source picture.
            const uint32_t color = px & 0xFFFFFFu;
            // Runs of one colour cost one search; the run goes on across row ends.
            if (!havePrev || color != prevColor) {
                // The search uses the palette frozen at its last build, while the colours written
                // come from the current entries. The two agree only if the entries were not
                // changed after the build.
                idx = inPal.NearestPaletteIndex(uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color));
                prevColor = color;
                havePrev = true;
            }
            // Without a built palette this fails at the first pixel, before anything is changed.
            // An index beyond the limit can turn up later, when earlier pixels are already
            // overwritten.
            if (idx < 0 || idx >= maxIndex) return false;

            // Four-bit pixels are merged with OR, which relies on the table starting at zero: x =
            // 4 fills the high nibble of byte 2, x = 5 its low nibble.
            if (bitsPerPixel == 8)
                out[x] = uint8_t(idx);
            else
                out[x >> 1] |= uint8_t((x & 1) ? idx : idx << 4);

            const uint8_t* e = &pal[size_t(idx) * 4];
            if (inDiffuseError) {
                // Wanted minus delivered: a positive error means the entry was too dark, so the
                // neighbours are made brighter.
                const int eb = int(color & 0xFF) - e[0];
                const int eg = int((color >> 8) & 0xFF) - e[1];
                const int er = int((color >> 16) & 0xFF) - e[2];
                px = uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16;  // fourth byte 0, as the entry
                // Smaller errors are dropped. Their largest share would be 3 * 7 / 16 = 1, and
                // leaving the neighbours alone keeps runs of one colour intact for the cached
                // search.
                if (std::abs(er) + std::abs(eg) + std::abs(eb) >= 4) {
                    // The shares 7, 5, 1 and 3 sixteenths go only to pixels not yet visited.
                    // Shares that would cross an image edge are lost.
                    if (x < w - 1) Spread(row[x + 1], eb, eg, er, 7);
                    if (next) {
                        Spread(next[x], eb, eg, er, 5);
                        if (x < w - 1) Spread(next[x + 1], eb, eg, er, 1);
                        if (x >= 1) Spread(next[x - 1], eb, eg, er, 3);
                    }
                }
            } else {
                px = (px & 0xFF000000u) | uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16;
            }
        }
        // A single row raises no progress, since h - 1 would be a zero divisor.
        if (h >= 2) Progress.Raise(basic::CLng(double(y) / double(h - 1) * 100.0));
    }
    return true;
}

bool clsPalDither::DitherToPalette256(clsDIB& inDIB, clsPal& inPal, bool inDiffuseError) {
    if (!inDIB.DIBhDIB()) return false;
    try {
        clsDIB work;
        // Bottom-up, so that table row 0 is the bottom picture row whatever inDIB's order.
        if (!work.CreateBlankDIB(inDIB.DIBWidth(), inDIB.DIBHeight(), 32, 0xFFFFFF, false, true)) return false;
        work.PaintFromDIBtoDIB(inDIB, work);
        if (!HasPixelMemory32(work)) return false;
        // Failing here leaves inDIB as it was, because only the copy has been dithered.
        if (!DitherNearest(work, inPal, inDiffuseError, 8)) return false;
        work.PaintFromDIBtoDIB(work, inDIB);
        work.ClearUp();
        ProgressEnd.Raise();
        return true;
    } catch (...) {
        return false;
    }
}

bool clsPalDither::DitherToPalette16(clsDIB& inDIB, clsPal& inPal, bool inDiffuseError) {
    if (!inDIB.DIBhDIB()) return false;
    try {
        // No copy is made, so the table follows the memory row order of inDIB, and a failure part
        // way leaves its earlier pixels changed.
        if (!HasPixelMemory32(inDIB)) return false;
        if (!DitherNearest(inDIB, inPal, inDiffuseError, 4)) return false;
        ProgressEnd.Raise();
        return true;
    } catch (...) {
        return false;
    }
}

bool clsPalDither::DitherToPalette01(clsDIB& inDIB, clsPal& inPal) {
    if (!inDIB.DIBhDIB()) return false;
    try {
        const int32_t w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
        if (!AllocateIndexTable(w, h, 1)) return false;
        if (!HasPixelMemory32(inDIB)) return false;
        if (inPal.AllocatedEntries() < 1) return false;  // entry 0 must exist
        const bool entry0Black = inPal.rgbR(0) == 0 && inPal.rgbG(0) == 0 && inPal.rgbB(0) == 0;
        // Only entry 0 decides. If it is not black, black pixels get index 1 and all others index
        // 0.
        const int blackBit = entry0Black ? 0 : 1;

        const int32_t rowBytes = IndexTable.width;
        PixelView view;
        MapDIBPixels(view, inDIB);
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t* row = view.Row(y);
            uint8_t* out = IndexTable.data.data() + size_t(y) * size_t(rowBytes);
            for (int32_t x = 0; x < w; ++x) {
                const int bit = (row[x] & 0xFFFFFFu) == 0 ? blackBit : 1 - blackBit;
                // The leftmost pixel takes the top bit: x = 10 sets 0x20 in byte 1. The bitmap
                // itself is only read.
                if (bit) out[x >> 3] |= uint8_t(0x80u >> (x & 7));
            }
            // Divides by h, so the last row stays below 100 (75 for four rows) and ProgressEnd
            // marks completion.
            Progress.Raise(basic::CLng(double(y) / double(h) * 100.0));
        }
        ProgressEnd.Raise();
        return true;
    } catch (...) {
        return false;
    }
}

bool ReduceTo256Colours(clsDIB& ioImage, clsPal& pal, clsPalDither& dither, std::vector<uint8_t>& outColours,
                        std::vector<uint8_t>& outRows, size_t inLine) {
    const int32_t w = ioImage.DIBWidth(), h = ioImage.DIBHeight();
    pal.ClearUp();
    pal.CreateOptimal(ioImage, 256, 8, -1);
    const bool ok = pal.MaxCount() > 0 && dither.DitherToPalette256(ioImage, pal, true);
    // The indices now live in dither, so the bitmap is released before the output rows are
    // allocated. Its size was read at the top for this reason.
    ioImage.ClearUp();
    const uint8_t* entries = pal.PalettePtr();
    const int32_t count = std::min<int32_t>(pal.MaxCount(), 256);
    // All conditions are tested before the outputs are touched, so a failure here leaves both
    // vectors as they came, though ioImage is already empty.
    if (!ok || !entries || count < 1 || count > pal.AllocatedEntries() || inLine < size_t(w)) return false;
    // Must precede pal.ClearUp, since entries points into the palette's own storage.
    outColours.assign(entries, entries + 4 * size_t(count));
    pal.ClearUp();
    // The ditherer's index table stands for the hand-over bitmap: no work file is written.
    const ByteArray2D table = dither.TablePaletteEntryIndices();
    const int64_t stride = basic::DibRowBytes(w, 8);
    // The copy loop trusts these sizes, so a table of another shape is refused.
    if (table.width != stride || table.height != h || table.data.size() != size_t(stride) * size_t(h)) return false;
    outRows.assign(inLine * size_t(h), 0);
    // Table row 0 is the bottom picture row, so reading from h - 1 downwards puts the top picture
    // row first in outRows. Only w bytes are taken, leaving out the stride's padding: w = 5 has a
    // stride of 8.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(outRows.data() + size_t(y) * inLine, table.data.data() + size_t(h - 1 - y) * size_t(stride),
                    size_t(w));
    return true;
}
