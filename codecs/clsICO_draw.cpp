// Checks of an icon file without opening it into the object, drawing of an opened entry,
// the two size searches and the export of a PNG entry.
#include "codecs/clsICO.h"

#include "platform/imaging/safe_write.h"
#include "platform/basic/bytes.h"

#include <cstdio>

using namespace gdi;

namespace {

// Usable for the automatic choice: both sides at least 8, or both 0 (256).
inline bool SizeCandidate(const IconDirEntry& d) {
    // The raw directory bytes are compared, so a mixed pair such as 0 x 32 fails both halves and
    // is no candidate, although a lone 0 also stands for 256 in the format.
    return (d.Width >= 8 && d.Height >= 8) || (d.Width == 0 && d.Height == 0);
}

// The order of preference of the usual sizes; 0 for any other.
inline int SizeRank(const IconDirEntry& d) {
    // Only square entries are ranked. A 0 x 0 entry passes SizeCandidate but gets rank 0 here, so
    // a 256-pixel bitmap is chosen only while nothing else has been.
    if (d.Width != d.Height) return 0;
    switch (d.Width) {
    case 32: return 4;
    case 48: return 3;
    case 24: return 2;
    case 16: return 1;
    default: return 0;
    }
}
}  // namespace

// Reads the whole file but decodes nothing. The result is 0 for a file that is not usable, 999
// once a usable file holds a PNG entry, and otherwise the entry count from the header.
int32_t clsICO::ValidIcons(const std::string& inFileSpec) {
    try {
        std::vector<uint8_t> bytes;
        IconFileHeader h;
        std::vector<IconDirEntry> dir;
        if (!ReadWholeFile(inFileSpec, bytes) || !ReadHeaderAndDirectory(bytes, h, dir)) return 0;
        if (h.Type != 1 || h.Count < 1) return 0;
        bool candidate = false, png = false;
        // The loop runs to the last entry even after a candidate is found, because one bad block
        // further on still refuses the whole file.
        for (const IconDirEntry& d : dir) {
            // A block outside the file would fail the open: the file is not usable.
            if (!BlockInFile(d, bytes.size())) return 0;
            switch (ClassifyBlock(bytes, d)) {
            case BlockKind::Bitmap: candidate = candidate || SizeCandidate(d); break;
            case BlockKind::PNG: png = true; break;
            case BlockKind::Invalid: return 0;
            }
        }
        // PNG entries never set candidate, so a file holding only PNG images ends here with 0,
        // before the 999 can be returned.
        if (!candidate) return 0;
        if (png) return 999;
        return dir[0].BytesInRes > 0 && dir[0].ImageOffset > 0 ? h.Count : 0;
    } catch (...) {
        return 0;
    }
}

// Both results are written together at the very end, so each early return leaves them as the
// caller set them. inFirst is a zero-based position in the full directory, while inTotal counts
// bitmap entries only: for a PNG, a 48 x 48 and a 32 x 32 bitmap they become 2 and 2.
void clsICO::ValidRealIcons(const std::string& inFileSpec, int32_t& inFirst, int32_t& inTotal) {
    try {
        std::vector<uint8_t> bytes;
        IconFileHeader h;
        std::vector<IconDirEntry> dir;
        if (!ReadWholeFile(inFileSpec, bytes) || !ReadHeaderAndDirectory(bytes, h, dir)) return;
        if (h.Type != 1 || h.Count < 1) return;
        int32_t chosen = -1, total = 0;
        int chosenRank = 0;
        for (size_t i = 0; i < dir.size(); ++i) {
            const IconDirEntry& d = dir[i];
            if (!BlockInFile(d, bytes.size())) return;
            const BlockKind kind = ClassifyBlock(bytes, d);
            if (kind == BlockKind::Invalid) return;
            if (kind == BlockKind::PNG) continue;
            ++total;
            if (!SizeCandidate(d)) continue;
            // BlockInFile checks only the size the directory declares, which may be under 40
            // bytes. The header must lie inside the file before the depth is read from it.
            if (int64_t(d.ImageOffset) + 40 > int64_t(bytes.size())) return;
            // Byte 14 of a bitmap info header holds the bits per pixel.
            const int bpp = basic::LeI16(bytes.data() + d.ImageOffset + 14);
            // For 16 x 16, 32 x 32 at 4 bits, 32 x 32 at 32 bits and 48 x 48, in that order, the
            // choice moves through entries 0, 1 and 2 and stays at 2, since rank 3 does not beat
            // rank 4.
            const int rank = SizeRank(d);
            // A usual size beats a lesser one; the same usual size is replaced by a later one
            // of 8 bits or more; an unusual size only fills an empty choice.
            if (chosen < 0 || rank > chosenRank || (rank > 0 && rank == chosenRank && bpp >= 8)) {
                chosen = int32_t(i);
                chosenRank = rank;
            }
        }
        if (chosen < 0) return;
        inFirst = chosen;
        inTotal = total;
    } catch (...) {
        // An unreadable file leaves the counts as the caller set them.
    }
}

// A readable icon file without PNG entries sets inTotal to 0. A refused file does not touch it, so
// the caller should give it a starting value.
void clsICO::ValidItemsPNG(const std::string& inFileSpec, int32_t& inTotal) {
    try {
        std::vector<uint8_t> bytes;
        IconFileHeader h;
        std::vector<IconDirEntry> dir;
        if (!ReadWholeFile(inFileSpec, bytes) || !ReadHeaderAndDirectory(bytes, h, dir)) return;
        if (h.Type != 1 || h.Count < 1) return;
        int32_t count = 0;
        for (const IconDirEntry& d : dir) {
            if (!BlockInFile(d, bytes.size())) return;
            const BlockKind kind = ClassifyBlock(bytes, d);
            if (kind == BlockKind::Invalid) return;
            if (kind == BlockKind::PNG) ++count;
        }
        inTotal = count;
    } catch (...) {
        // An unreadable file leaves the count as the caller set it.
    }
}

// Only the first entry is examined, and only its size bytes and its place in the file. The kind of
// its block is not looked at, and the count returned is the one in the header.
int32_t clsICO::ValidCursor(const std::string& inFileSpec) {
    try {
        std::vector<uint8_t> bytes;
        IconFileHeader h;
        std::vector<IconDirEntry> dir;
        if (!ReadWholeFile(inFileSpec, bytes) || !ReadHeaderAndDirectory(bytes, h, dir)) return 0;
        if (h.Type != 2 || h.Count < 1) return 0;
        const IconDirEntry& d = dir[0];
        if (d.Width == 0 || d.Height == 0 || !BlockInFile(d, bytes.size())) return 0;
        return h.Count;
    } catch (...) {
        return 0;
    }
}

// Each side is settled by itself: a wanted width in range can be paired with the image's own
// height. Without an image the fallback is 0, which DrawIcon_To_DIB then refuses.
void clsICO::PNGDrawSize(const IconEntry& e, int32_t& outW, int32_t& outH) const {
    const int32_t iw = e.DIBXOR ? e.DIBXOR->DIBWidth() : 0, ih = e.DIBXOR ? e.DIBXOR->DIBHeight() : 0;
    outW = WidthForPNG_ >= SizeMin_ && WidthForPNG_ <= SizeMax_ ? WidthForPNG_ : iw;
    outH = HeightForPNG_ >= SizeMin_ && HeightForPNG_ <= SizeMax_ ? HeightForPNG_ : ih;
}

// The two kinds of entry treat inDIB differently. A PNG entry recreates it at the drawing size and
// does not use inX and inY, while a bitmap entry is combined with what inDIB already shows at that
// position.
bool clsICO::DrawIcon_To_DIB(clsDIB& inDIB, int inIndex, int32_t inX, int32_t inY, bool inAlphaEffects) {
    try {
        const IconEntry* e = Entry(inIndex);
        // A 0 x 0 directory entry that DecodeBitmapEntry skipped has neither image nor mask, and
        // is refused here.
        if (!e || !e->DIBXOR || !e->DIBAND) return false;
        clsDIB& image = *e->DIBXOR;
        if (e->IsIconPNG) {
            if (!e->ProcessedPNG || !image.DIBhDIB()) return false;
            int32_t dw = 0, dh = 0;
            PNGDrawSize(*e, dw, dh);
            // The product is taken in 64 bits so that two large sides cannot wrap around. 5000 x
            // 5000 is exactly the limit and still passes.
            if (dw < 1 || dh < 1 || int64_t(dw) * dh > 25000000) return false;
            if (!inDIB.CreateBlankDIB(dw, dh, 32, 0xFFFFFF, false, true)) return false;
            if (dw == image.DIBWidth() && dh == image.DIBHeight()) inDIB.PaintFromDIBtoDIB(image, inDIB, 0, 0);
            else inDIB.StretchPaintFromDIBtoDIB(image, inDIB, true);
            return true;
        }
        if (!inDIB.DIBhDC() || !image.DIBhDIB() || !e->DIBAND->DIBhDIB()) return false;
        const int w = image.DIBWidth(), h = image.DIBHeight();
        // AND with the mask clears the opaque pixels, XOR with the image (black where
        // transparent) puts their colours in.
        BitBlt(inDIB.DIBhDC(), inX, inY, w, h, e->DIBAND->DIBhDC(), 0, 0, SRCAND);
        // With mask 0 the AND leaves 0, and 0 XOR colour gives the colour. With mask FFFFFF the
        // background survives the AND, and XOR with black leaves it alone. In the opposite order
        // the AND would wipe out the picture just drawn.
        BitBlt(inDIB.DIBhDC(), inX, inY, w, h, image.DIBhDC(), 0, 0, SRCINVERT);
        if (image.DIBbpp() == 32 && inAlphaEffects) {
            inDIB.DIBhasAlpha(true);
            inDIB.Display_DIB_With_Alpha(inDIB, inDIB.DIBhDC(), inDIB.DIBBackColor(), false, false, 8,
                                         gdi::colour::kLightGrey, 0xFFFFFF, 25);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Serves both DrawImageICO and DrawMask; inMask picks which of the entry's two bitmaps is copied.
// It is a plain copy, so nothing is combined with the background.
bool clsICO::DrawEntryBitmap(HDC inHDC, int inIndex, int32_t inX, int32_t inY, bool inMask) {
    const IconEntry* e = Entry(inIndex);
    if (!e || !inHDC) return false;
    const std::unique_ptr<clsDIB>& dib = inMask ? e->DIBAND : e->DIBXOR;
    // The image is needed even when the mask is drawn, because PNGDrawSize takes its fallback size
    // from it.
    if (!dib || !e->DIBXOR) return false;
    if (e->IsIconPNG) {
        if (!e->ProcessedPNG || !dib->DIBhDIB()) return false;
        int32_t dw = 0, dh = 0;
        PNGDrawSize(*e, dw, dh);
        // The default stretch mode combines dropped rows with AND when shrinking, which darkens a
        // colour image. COLORONCOLOR simply drops them.
        SetStretchBltMode(inHDC, COLORONCOLOR);
        StretchBlt(inHDC, 0, 0, dw, dh, dib->DIBhDC(), 0, 0, dib->DIBWidth(), dib->DIBHeight(), SRCCOPY);
        return true;
    }
    if (!dib->DIBhDIB()) return false;
    BitBlt(inHDC, inX, inY, dib->DIBWidth(), dib->DIBHeight(), dib->DIBhDC(), 0, 0, SRCCOPY);
    return true;
}

bool clsICO::DrawImageICO(HDC inHDC, int inIndex, int32_t inX, int32_t inY) {
    return DrawEntryBitmap(inHDC, inIndex, inX, inY, false);
}

bool clsICO::DrawMask(HDC inHDC, int inIndex, int32_t inX, int32_t inY) {
    return DrawEntryBitmap(inHDC, inIndex, inX, inY, true);
}

// Returns the first exact match and -1 when no entry fits, but 0 when no entries are loaded. PNG
// entries and skipped ones without an image are passed over.
int clsICO::SeekIcon(int32_t inW, int32_t inH, int32_t inBPP) {
    if (IconCount_ == 0) return 0;
    for (int i = 0; i < IconCount_; ++i) {
        const IconEntry* e = Entry(i);
        if (!e || e->IsIconPNG || !e->DIBXOR) continue;
        if (IconWidth(i) == inW && IconHeight(i) == inH && e->IconBPP == inBPP) return i;
    }
    return -1;
}

// The first match above 8 bits wins; failing that, the last match of 8 bits or less. Matches at 4,
// 8, 32 and 24 bits give index 2, and 4 and 8 bits alone give index 1. Unlike SeekIcon, no match
// gives 0.
int clsICO::SeekIcon_Size(int32_t inW, int32_t inH) {
    if (IconCount_ == 0) return 0;
    int found = -1;
    for (int i = 0; i < IconCount_; ++i) {
        const IconEntry* e = Entry(i);
        if (!e || e->IsIconPNG || !e->DIBXOR) continue;
        if (IconWidth(i) != inW || IconHeight(i) != inH) continue;
        if (e->IconBPP > 8) return i;
        found = i;
    }
    return found < 0 ? 0 : found;
}

// Works from the named file and not from the opened entries, and copies the PNG block byte for
// byte without decoding it. inIndex counts all directory entries, bitmaps included.
bool clsICO::SavePNGinICO(const std::string& inDestFile, const std::string& inFileSpec, int32_t inIndex) {
    try {
        std::vector<uint8_t> bytes;
        IconFileHeader h;
        std::vector<IconDirEntry> dir;
        if (!ReadWholeFile(inFileSpec, bytes) || !ReadHeaderAndDirectory(bytes, h, dir)) return false;
        if (h.Type != 1 || h.Count < 1) return false;
        if (inIndex < 0 || size_t(inIndex) >= dir.size()) return false;
        // Entries before the wanted one must be recognisable too. Later entries are not looked at,
        // so damage there does not stop the export.
        for (int32_t i = 0; i < inIndex; ++i)
            if (ClassifyBlock(bytes, dir[size_t(i)]) == BlockKind::Invalid) return false;
        const IconDirEntry& d = dir[size_t(inIndex)];
        // ClassifyBlock proves only that the first 16 bytes are present. BlockInFile covers the
        // full declared length, which the write below reads.
        if (ClassifyBlock(bytes, d) != BlockKind::PNG || !BlockInFile(d, bytes.size())) return false;
        const uint8_t* block = bytes.data() + d.ImageOffset;
        const size_t size = size_t(d.BytesInRes);
        // Written beside the target and renamed over it: a failed export leaves the old file.
        return imaging::WriteFileAtomically(inDestFile, [&](std::FILE* f) {
            return std::fwrite(block, 1, size, f) == size;
        });
    } catch (...) {
        return false;
    }
}
