// The icon reader: a whole ICO or CUR file into one decoded record per entry.
#include "codecs/clsICO.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/files.h"

#include "core/basGDIProc.h"
#include "platform/basic/bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace gdi;

namespace {

// The file type is asked of the open handle, so the answer concerns the very file that was opened.
// OpenICO calls this before it clears anything.
bool CanOpenForReading(const std::string& path) {
    if (path.empty()) return false;
    basic::FilePtr f(basic::OpenRegularFile(path));
    if (!f) return false;
    struct stat st {};
    return fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode);
}

// ClassifyBlock compares this in two halves of four bytes: the first needs only the 4 bytes
// already checked, the second the longer 16-byte check.
constexpr uint8_t kPNGSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

// The checks, the PNG export and OpenICO all read through here, so they share one size limit.
bool clsICO::ReadWholeFile(const std::string& inFileSpec, std::vector<uint8_t>& out) {
    return basic::ReadRegularFile(inFileSpec, out, MaxFileBytes);
}

// The layout is a 6-byte header followed by 16 bytes per entry, all little-endian. Only the
// directory itself is checked against the file length; callers must test each block with
// BlockInFile or ClassifyBlock before reading it.
bool clsICO::ReadHeaderAndDirectory(const std::vector<uint8_t>& bytes, IconFileHeader& h,
                                    std::vector<IconDirEntry>& dir) {
    if (bytes.size() < 6) return false;
    const uint8_t* p = bytes.data();
    h.Reserved = basic::LeI16(p);
    h.Type = basic::LeI16(p + 2);
    h.Count = basic::LeI16(p + 4);
    // The count is read as a signed 16-bit value, so anything above 32767 turns negative and is
    // refused along with 0.
    if (h.Count < 1 || (h.Type != 1 && h.Type != 2)) return false;
    // Three entries, for example, need 6 + 3 * 16 = 54 bytes.
    if (6 + int64_t(h.Count) * 16 > int64_t(bytes.size())) return false;
    dir.resize(size_t(h.Count));
    for (int i = 0; i < h.Count; ++i) {
        const uint8_t* q = p + 6 + size_t(i) * 16;
        IconDirEntry& d = dir[size_t(i)];
        d.Width = q[0];
        d.Height = q[1];
        d.ColorCount = q[2];
        d.Reserved = q[3];
        d.Planes = basic::LeU16(q + 4);
        d.BitCount = basic::LeU16(q + 6);
        // Size and offset are signed here, so values from 2^31 upward become negative and
        // BlockInFile turns them down.
        d.BytesInRes = basic::LeI32(q + 8);
        d.ImageOffset = basic::LeI32(q + 12);
    }
    return true;
}

bool clsICO::BlockInFile(const IconDirEntry& d, size_t n) {
    // The sum is made in 64 bits, as two large 32-bit values could overflow. A block may end
    // exactly at the end of the file: offset 22 with 40 bytes fits a file of 62 bytes but not one
    // of 61.
    return d.BytesInRes > 0 && d.ImageOffset > 0 && int64_t(d.ImageOffset) + d.BytesInRes <= int64_t(n);
}

// Tells the two kinds apart by the first four bytes. A bitmap block starts with its header size,
// normally 40, while the PNG signature read the same way is 0x474E5089, far above 100. Bitmap says
// nothing about the rest of the header, which DecodeBitmapEntry checks.
clsICO::BlockKind clsICO::ClassifyBlock(const std::vector<uint8_t>& bytes, const IconDirEntry& d) {
    const int64_t n = int64_t(bytes.size());
    const int64_t off = d.ImageOffset;
    if (off < 0 || off + 4 > n) return BlockKind::Invalid;
    const uint8_t* p = bytes.data() + off;
    if (basic::LeI32(p) <= 100) return BlockKind::Bitmap;
    // The signature takes 8 bytes, the first chunk's length 4 and its name 4, so 16 bytes must be
    // present before the name is compared at offset 12.
    if (std::memcmp(p, kPNGSignature, 4) != 0 || off + 16 > n) return BlockKind::Invalid;
    if (std::memcmp(p + 4, kPNGSignature + 4, 4) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return BlockKind::Invalid;
    return BlockKind::PNG;
}

// The path and type tests come before ClearUp, so failing them keeps the icon that is already
// open. A failure after that point has already discarded it.
bool clsICO::OpenICO(const std::string& inFileSpec, int inFileType, bool inAcceptPNG,
                     bool inAlphaInTranspAreaFrom0To255, bool inNolphaEffectsForPNG) {
    try {
        if (!CanOpenForReading(inFileSpec)) return false;
        if (inFileType != 1 && inFileType != 2) return false;
        ClearUp();
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(inFileSpec, bytes)) return false;
        return OpenFromBytes(bytes, inAcceptPNG, inAlphaInTranspAreaFrom0To255, inNolphaEffectsForPNG);
    } catch (...) {
        // An exception can leave a decoded PNG in the shared work bitmap, which DecodePNGEntry did
        // not get to release.
        DIBwork_.ClearUp();
        return false;
    }
}

// Clears first, so any failure here, even a bad header, loses the icon opened before.
bool clsICO::OpenICOBytes(const std::vector<uint8_t>& inBytes, bool inAcceptPNG,
                          bool inAlphaInTranspAreaFrom0To255, bool inNolphaEffectsForPNG) {
    try {
        ClearUp();
        return OpenFromBytes(inBytes, inAcceptPNG, inAlphaInTranspAreaFrom0To255, inNolphaEffectsForPNG);
    } catch (...) {
        DIBwork_.ClearUp();
        return false;
    }
}

// Runs in two passes: the first classifies, checks and adds up the cost of all entries, the second
// decodes them in directory order. One refused entry fails the whole open. Header_, Directory_ and
// IconCount_ are set before that, so only the return value tells whether the entries are complete.
bool clsICO::OpenFromBytes(const std::vector<uint8_t>& bytes, bool inAcceptPNG,
                           bool inAlphaInTranspAreaFrom0To255, bool inNolphaEffectsForPNG) {
    // Reset before the header is read, so a refused header reports 0. The count goes up before
    // each decode and therefore includes a failed one.
    EntriesDecoded_ = 0;
    IconFileHeader h;
    std::vector<IconDirEntry> dir;
    if (!ReadHeaderAndDirectory(bytes, h, dir)) return false;
    Header_ = h;
    Directory_ = std::move(dir);
    IconCount_ = h.Count;
    HasPNG_ = false;
    Entries_.clear();
    Entries_.resize(size_t(IconCount_));

    // Every block is classified (and its place in the file checked) before any is decoded, and
    // the pixels of all the entries together must fit one budget: a small file of many entries
    // that all point at one large block is refused before anything is decoded.
    std::vector<BlockKind> kinds(static_cast<size_t>(IconCount_), BlockKind::Invalid);
    int64_t pixels = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const IconDirEntry& d = Directory_[i];
        kinds[i] = ClassifyBlock(bytes, d);
        if (kinds[i] == BlockKind::Invalid) return false;
        if (!BlockInFile(d, bytes.size())) return false;
        if (kinds[i] == BlockKind::PNG) HasPNG_ = true;
        pixels += EntryPixels(bytes, d, kinds[i], inAcceptPNG);
        // Tested after each addition, so the sum stops growing as soon as the budget is exceeded.
        if (pixels > MaxPixelsPerFile) {
            ClearUp();
            return false;
        }
    }

    for (size_t i = 0; i < kinds.size(); ++i) {
        IconEntry& e = Entries_[i];
        const IconDirEntry& d = Directory_[i];
        // A 1 x 1 plane stands for an entry without an alpha plane of its own. The decoders
        // enlarge it when there is alpha to keep.
        e.AlphaPlane.Resize(1, 1);
        if (kinds[i] == BlockKind::PNG) {
            if (inAcceptPNG) {
                ++EntriesDecoded_;
                if (!DecodePNGEntry(bytes, d, e, inNolphaEffectsForPNG)) return false;
            } else {
                // A PNG that is not accepted still keeps its place, so entry indexes go on
                // matching the directory. It gets empty bitmaps and zero depths, and ProcessedPNG
                // false makes the drawing methods refuse it.
                e.IsIconPNG = true;
                e.ProcessedPNG = false;
                e.IconBPP = e.IconColorDepth = e.IDEBPP = e.IDEColorDepth = 0;
                e.DIBXOR = std::make_unique<clsDIB>();
                e.DIBAND = std::make_unique<clsDIB>();
            }
        } else {
            ++EntriesDecoded_;
            if (!DecodeBitmapEntry(bytes, d, e, inAlphaInTranspAreaFrom0To255)) return false;
        }
    }
    return true;
}

// Estimates an entry's cost from its header alone, before memory is spent on it. Entries that will
// be skipped or refused by their decoder cost 0. Both sides are capped before they are multiplied.
int64_t clsICO::EntryPixels(const std::vector<uint8_t>& bytes, const IconDirEntry& d, BlockKind inKind,
                            bool inAcceptPNG) const {
    const int64_t n = int64_t(bytes.size()), off = d.ImageOffset;
    int64_t w = 0, h = 0;
    if (inKind == BlockKind::PNG) {
        if (!inAcceptPNG) return 0;
        // A PNG stores its width at byte 16 and its height at byte 20, most significant byte
        // first, so 24 bytes must lie in the file.
        if (off + 24 > n) return 0;  // the decode refuses it
        // The entry's image is the PNG's size within SizeMin and SizeMax.
        w = std::min<int64_t>(std::max<int64_t>(basic::BeU32(bytes.data() + off + 16), SizeMin_), SizeMax_);
        h = std::min<int64_t>(std::max<int64_t>(basic::BeU32(bytes.data() + off + 20), SizeMin_), SizeMax_);
    } else {
        if (off <= 0 || off + 40 > n) return 0;  // the decode refuses it
        const uint8_t* hdr = bytes.data() + off;
        const int64_t hw = basic::LeI32(hdr + 4), hh = basic::LeI32(hdr + 8);
        if (d.Width == 0 && d.Height == 0 && !(hw == 256 && hh == 512)) return 0;  // skipped
        w = hw;
        // The height in an icon's bitmap header covers image and mask together, so only half of it
        // is picture.
        h = hh / 2;
    }
    if (w < 1 || h < 1) return 0;  // the decode refuses it
    // Each image counts at least 32 x 32, so that masses of tiny entries cannot pile up either.
    return std::max<int64_t>(std::min<int64_t>(w, MaxPixelsPerFile) * std::min<int64_t>(h, MaxPixelsPerFile),
                             MinPixelsPerEntry);
}

// The block holds a 40-byte header, a colour table for depths up to 8 bits, the image rows and
// then the 1-bit mask rows. They become DIBXOR, DIBAND and, at 32 bits, AlphaPlane. True does not
// promise an image: a skipped 0 x 0 entry also returns true, with both bitmaps null.
bool clsICO::DecodeBitmapEntry(const std::vector<uint8_t>& bytes, const IconDirEntry& d, IconEntry& e,
                               bool inAlphaInTranspAreaFrom0To255) {
    e.IsIconPNG = false;
    e.IDEBPP = int16_t(d.BitCount);
    e.IDEColorDepth = int16_t(EntryColorCount(d.ColorCount, e.IDEBPP));

    const int64_t n = int64_t(bytes.size());
    const int64_t off = d.ImageOffset;
    if (off <= 0 || off + 40 > n) return false;
    const uint8_t* hdr = bytes.data() + off;
    const int32_t hw = basic::LeI32(hdr + 4), hh = basic::LeI32(hdr + 8);
    const int b = basic::LeI16(hdr + 14);

    // A 0 x 0 directory entry is a 256-pixel image only when its header says so.
    if (d.Width == 0 && d.Height == 0 && !(hw == 256 && hh == 512)) return true;

    e.IconBPP = int16_t(b);
    e.IconColorDepth = int16_t(EntryColorCount(d.ColorCount, b));
    // A header of 32 x 64 describes a 32 x 32 icon. A negative height, which would mean top-down
    // rows, gives H below 1 and is refused next.
    const int32_t W = hw, H = hh / 2;
    if (W < 1 || W > 256 || H < 1 || H > 256) return false;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return false;

    const int64_t rowBytes = basic::DibRowBytes(W, b);
    const int64_t maskRow = basic::DibRowBytes(W, 1);
    // Four bytes per colour: 4 << 1 = 8 bytes at 1 bit, 4 << 8 = 1024 at 8 bits, and no table
    // above that.
    const int64_t table = b <= 8 ? int64_t(4) << b : 0;
    // A 32 x 32 icon at 4 bits needs 40 + 64 + 32 * 16 + 32 * 4 = 744 bytes from its offset. This
    // check covers all later reads of colours and maskBits, as the declared block size may be
    // smaller than what the header implies.
    if (off + 40 + table + H * rowBytes + H * maskRow > n) return false;
    const uint8_t* colours = hdr + 40 + table;
    const uint8_t* maskBits = colours + H * rowBytes;

    // The rows go in unchanged at the file's depth; the blit converts them to true colour.
    clsDIB temp;
    if (!temp.CreateBlankDIB(W, H, b, 0, false, false)) return false;
    // The rows are copied as one run below, which works only if the bitmap's row length equals the
    // file's.
    if (temp.BytesPerScanline() != rowBytes || !temp.DIBBitsPtr()) return false;
    // The table has to be in place before the blit, which uses it to turn the stored indexes into
    // colours.
    if (b <= 8)
        SetDIBColorTable(temp.DIBhDC(), 0, 1u << b, reinterpret_cast<const RGBQUAD*>(hdr + 40));
    std::memcpy(temp.DIBBitsPtr(), colours, size_t(H * rowBytes));

    e.DIBXOR = std::make_unique<clsDIB>();
    if (!e.DIBXOR->CreateBlankDIB(W, H, b == 32 ? 32 : 24, 0xFFFFFF, false, true)) return false;
    BitBlt(e.DIBXOR->DIBhDC(), 0, 0, W, H, temp.DIBhDC(), 0, 0, SRCCOPY);
    temp.ClearUp();

    ByteArray2D mask;
    mask.Resize(W, H);
    for (int y = 0; y < H; ++y) {
        const uint8_t* src = maskBits + y * maskRow;
        uint8_t* dst = mask.data.data() + size_t(y) * size_t(W);
        // The leftmost pixel is the highest bit of its byte. Pixel 10 is found in byte 10 >> 3 =
        // 1, shifted down by 7 - 2 = 5. A set bit means transparent.
        for (int x = 0; x < W; ++x) dst[x] = uint8_t((src[x >> 3] >> (7 - (x & 7))) & 1);
    }
    e.DIBAND = std::make_unique<clsDIB>();
    // The mask is kept at 32 bits although it has two values, so that it can be compared with the
    // image pixel by pixel as whole words.
    if (!e.DIBAND->CreateBlankDIB(W, H, 32, 0xFFFFFF, false, true)) return false;
    PostToMask(mask, W, H, *e.DIBAND);
    RemoveDiscrepancy_Image_v_Mask(*e.DIBXOR, *e.DIBAND);

    if (b != 32) {
        e.AlphaPlane.Resize(1, 1);
        return true;
    }
    e.DIBXOR->DIBhasAlpha(true);
    ByteArray2D& alpha = e.AlphaPlane;
    alpha.Resize(W, H);
    for (int r = 0; r < H; ++r) {
        const uint8_t* src = colours + r * rowBytes;
        uint8_t* dst = alpha.data.data() + size_t(H - 1 - r) * size_t(W);
        for (int x = 0; x < W; ++x) dst[x] = src[size_t(x) * 4 + 3];
    }
    PixelView img, msk;
    MapDIBPixels(img, *e.DIBXOR);
    MapDIBPixels(msk, *e.DIBAND);
    // Black pixels of alpha 0 that the mask calls opaque are transparent after all.
    for (int r = 0; r < H; ++r) {
        const uint32_t* ip = img.Row(r);
        uint32_t* mp = msk.Row(r);
        // The same flip as above, so that the alpha line belongs to row r of the image and the
        // mask.
        const uint8_t* ap = alpha.data.data() + size_t(H - 1 - r) * size_t(W);
        for (int x = 0; x < W; ++x)
            if (ap[x] == 0 && (mp[x] & 0xFFFFFF) == 0 && (ip[x] & 0xFFFFFF) == 0) mp[x] |= 0xFFFFFF;
    }
    // Runs after the mask correction, so pixels that were only just marked transparent also have
    // their alpha raised from 0 to 255.
    if (inAlphaInTranspAreaFrom0To255) {
        for (int r = 0; r < H; ++r) {
            const uint32_t* mp = msk.Row(r);
            uint8_t* ap = alpha.data.data() + size_t(H - 1 - r) * size_t(W);
            for (int x = 0; x < W; ++x)
                if (ap[x] == 0 && (mp[x] & 0xFFFFFF) == 0xFFFFFF) ap[x] = 255;
        }
    }
    return true;
}

// Decodes through the shared DIBwork_, which each return after the load must release. The caller
// has already checked that the block lies in the file. The mask comes out fully opaque, and any
// transparency is carried by the alpha values.
bool clsICO::DecodePNGEntry(const std::vector<uint8_t>& bytes, const IconDirEntry& d, IconEntry& e,
                            bool inNolphaEffectsForPNG) {
    e.IsIconPNG = true;
    e.ProcessedPNG = true;
    const size_t off = size_t(d.ImageOffset), size = size_t(d.BytesInRes);
    if (size < 24) return false;
    // The header's size first: nothing is decoded for an image the entry may not have.
    const int64_t iw = basic::BeU32(bytes.data() + off + 16), ih = basic::BeU32(bytes.data() + off + 20);
    if (iw < 8 || iw > 256 || ih < 8 || ih > 256) return false;
    const std::vector<uint8_t> block(bytes.begin() + ptrdiff_t(off), bytes.begin() + ptrdiff_t(off + size));

    bool hasAlpha = false;
    if (!basGDIProc::LoadImageBytesToDIB(block, DIBwork_, hasAlpha, 100, true, 0xFFFFFF)) {
        DIBwork_.ClearUp();
        return false;
    }
    const int32_t w = DIBwork_.DIBWidth(), h = DIBwork_.DIBHeight();
    // The decoder's result is checked again and not assumed to match the header. Rows of w * 4
    // bytes are needed because the pixels are read as 32-bit words below.
    if (w < 8 || w > 256 || h < 8 || h > 256 || DIBwork_.BytesPerScanline() != w * 4) {
        DIBwork_.ClearUp();
        return false;
    }
    // W and H are the size of the stored image, each side clamped by itself; w and h remain the
    // decoded size, which AlphaPlane uses.
    int64_t W = w, H = h;
    if (W < SizeMin_) W = SizeMin_;
    if (W > SizeMax_) W = SizeMax_;
    if (H < SizeMin_) H = SizeMin_;
    if (H > SizeMax_) H = SizeMax_;
    if (!basic::ImageSizeAllowed(W, H)) {
        DIBwork_.ClearUp();
        return false;
    }

    // Only values between 0 and 255 count as partial. An image whose alpha is just 0 or 255 stays
    // false, while a single pixel of 128 makes it true.
    bool partial = false;
    {
        PixelView v;
        MapDIBPixels(v, DIBwork_);
        for (int y = 0; y < h && !partial; ++y) {
            const uint32_t* row = v.Row(y);
            for (int x = 0; x < w; ++x) {
                const uint32_t a = row[x] >> 24;
                if (a != 0 && a != 255) {
                    partial = true;
                    break;
                }
            }
        }
        e.AlphaPlane.Resize(1, 1);
        if (partial) {
            // Line 0 of the plane is the top line; the working bitmap is stored bottom-up.
            e.AlphaPlane.Resize(w, h);
            const bool bottomUp = DIBwork_.DIBHeader().biHeight > 0;
            for (int y = 0; y < h; ++y) {
                const uint32_t* row = v.Row(bottomUp ? h - 1 - y : y);
                uint8_t* dst = e.AlphaPlane.data.data() + size_t(y) * size_t(w);
                for (int x = 0; x < w; ++x) dst[x] = uint8_t(row[x] >> 24);
            }
        }
    }
    // The second load overwrites DIBwork_, so the alpha plane has to be taken from the first one
    // beforehand. The size must not change, or plane and image would no longer match.
    if (partial && inNolphaEffectsForPNG) {
        if (!basGDIProc::LoadImageBytesToDIBKeyed(block, DIBwork_, 0xFFFFFF) || DIBwork_.DIBWidth() != w ||
            DIBwork_.DIBHeight() != h) {
            DIBwork_.ClearUp();
            return false;
        }
    }

    e.DIBXOR = std::make_unique<clsDIB>();
    e.DIBAND = std::make_unique<clsDIB>();
    if (!e.DIBXOR->CreateBlankDIB(int32_t(W), int32_t(H), 32, 0xFFFFFF, false, true) ||
        !e.DIBAND->CreateBlankDIB(int32_t(W), int32_t(H), 1, 0xFFFFFF, false, true)) {
        DIBwork_.ClearUp();
        return false;
    }
    e.DIBXOR->StretchPaintFromDIBtoDIB(DIBwork_, *e.DIBXOR, true);
    // Index 0 (black) everywhere: the whole image is opaque.
    std::memset(e.DIBAND->DIBBitsPtr(), 0, size_t(e.DIBAND->DIBSize()));

    int bpp = 32, depth = -1;
    // Without partial alpha the depth is derived from the colours in the finished, possibly
    // stretched image: 2 colours give 1 bit, 3 to 16 give 4 bits, 17 to 256 give 8 bits, and a
    // single colour or more than 256 gives 24. With partial alpha it stays at 32 and -1.
    if (!partial) {
        e.DIBXOR->DIBhasAlpha(false);
        const int32_t colours = e.DIBXOR->CountColorsDIB(*e.DIBXOR);
        if (colours == 2) bpp = 1, depth = 2;
        else if (colours >= 3 && colours <= 16) bpp = 4, depth = 16;
        else if (colours >= 17 && colours <= 256) bpp = 8, depth = 256;
        else bpp = 24, depth = -1;
    } else {
        e.DIBXOR->DIBhasAlpha(true);
    }
    // The directory's own depth fields are not used for a PNG; both pairs of values describe the
    // decoded image.
    e.IconBPP = e.IDEBPP = int16_t(bpp);
    e.IconColorDepth = e.IDEColorDepth = int16_t(depth);
    DIBwork_.ClearUp();
    return true;
}

// Writes white for each nonzero byte and black for zero, keeping the top byte of the pixel. Row y
// of the array goes to row y of the bitmap without a flip, so both must use the same row order. If
// a size does not fit, the bitmap is left unchanged.
void clsICO::PostToMask(const ByteArray2D& inArrayByte, int inW, int inH, clsDIB& inDIB) {
    if (inW <= 0 || inH <= 0 || !inDIB.DIBBitsPtr() || inDIB.BytesPerScanline() != inDIB.DIBWidth() * 4) return;
    if (inDIB.DIBWidth() < inW || inDIB.DIBHeight() < inH) return;
    if (inArrayByte.width < inW || inArrayByte.height < inH) return;
    PixelView v;
    MapDIBPixels(v, inDIB);
    for (int y = 0; y < inH; ++y) {
        uint32_t* row = v.Row(y);
        const uint8_t* src = inArrayByte.data.data() + size_t(y) * size_t(inArrayByte.width);
        for (int x = 0; x < inW; ++x) row[x] = (row[x] & 0xFF000000u) | (src[x] ? 0xFFFFFFu : 0u);
    }
}

// First handles the special case of a two-colour image under a mask of one colour, then blackens
// image pixels that the mask calls transparent. If sizes or row lengths do not agree, neither
// bitmap is changed.
void clsICO::RemoveDiscrepancy_Image_v_Mask(clsDIB& inImage, clsDIB& inMask) {
    const int w = inImage.DIBWidth(), h = inImage.DIBHeight();
    if (!inImage.DIBBitsPtr() || !inMask.DIBBitsPtr() || inMask.DIBWidth() != w || inMask.DIBHeight() != h) return;
    if (inImage.BytesPerScanline() != w * 4 || inMask.BytesPerScanline() != w * 4) return;
    PixelView img, msk;
    MapDIBPixels(img, inImage);
    MapDIBPixels(msk, inMask);
    // Exactly two colours in the image and one in the mask; the scans stop as soon as that fails,
    // so no full colour count (and its table) is needed per entry.
    bool twoOnOne = true;
    {
        const uint32_t m0 = msk(0, 0) & 0xFFFFFF;
        for (int y = 0; y < h && twoOnOne; ++y) {
            const uint32_t* mp = msk.Row(y);
            for (int x = 0; x < w; ++x) twoOnOne &= (mp[x] & 0xFFFFFF) == m0;
        }
        const uint32_t c0 = img(0, 0) & 0xFFFFFF;
        // -1 lies outside the 24-bit colour range and so can mean that no second colour has been
        // seen.
        int64_t c1 = -1;
        for (int y = 0; y < h && twoOnOne; ++y) {
            const uint32_t* ip = img.Row(y);
            for (int x = 0; x < w && twoOnOne; ++x) {
                const uint32_t c = ip[x] & 0xFFFFFF;
                if (c == c0 || int64_t(c) == c1) continue;
                if (c1 < 0) c1 = c;
                else twoOnOne = false;
            }
        }
        // An image of one colour leaves c1 at -1 and does not qualify.
        twoOnOne = twoOnOne && c1 >= 0;
    }
    // A two-colour image under an all-transparent mask shows its white as opaque black.
    if (twoOnOne && (msk(0, 0) & 0xFFFFFF) == 0xFFFFFF) {
        // A white pixel under the white mask becomes black in both bitmaps, which draws as opaque
        // black. The other colour keeps its white mask and stays transparent.
        for (int y = 0; y < h; ++y) {
            uint32_t* ip = img.Row(y);
            uint32_t* mp = msk.Row(y);
            for (int x = 0; x < w; ++x)
                if ((ip[x] & 0xFFFFFF) == 0xFFFFFF) {
                    ip[x] &= 0xFF000000u;
                    mp[x] &= 0xFF000000u;
                }
        }
    }
    // This has to come after the two-colour case, which looks for white pixels that this loop
    // would already have blackened. A transparent pixel left coloured would be XORed into the
    // background when drawn.
    for (int y = 0; y < h; ++y) {
        uint32_t* ip = img.Row(y);
        const uint32_t* mp = msk.Row(y);
        for (int x = 0; x < w; ++x)
            if ((mp[x] & 0xFFFFFF) == 0xFFFFFF) ip[x] &= 0xFF000000u;
    }
}

// The caller must pass an array already sized like the entry's plane; on a mismatch nothing is
// copied. For an entry without alpha data that size is 1 x 1.
bool clsICO::GetAlphaBytes(int inIndex, ByteArray2D& inArr) {
    try {
        const IconEntry* e = Entry(inIndex);
        if (!e || !inArr.Allocated() || !e->AlphaPlane.Allocated()) return false;
        if (inArr.width != e->AlphaPlane.width || inArr.height != e->AlphaPlane.height) return false;
        if (inArr.data.size() != e->AlphaPlane.data.size()) return false;
        std::memcpy(inArr.data.data(), e->AlphaPlane.data.data(), inArr.data.size());
        return true;
    } catch (...) {
        return false;
    }
}

// Keeps a copy in AlphaStore_ and leaves the entries' own planes alone, so GetAlphaBytes does not
// return what is set here.
bool clsICO::SetAlphaBytes(const ByteArray2D& inAlphaArray) {
    try {
        if (!inAlphaArray.Allocated()) return false;
        AlphaStore_ = inAlphaArray;
        return true;
    } catch (...) {
        return false;
    }
}
