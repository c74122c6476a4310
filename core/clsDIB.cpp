// Bitmap object: creation, release, properties, pixel views and colour tables.
#include "core/clsDIB.h"

#include "core/basWinVer.h"
#include "platform/basic/files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace gdi;

namespace core_detail {
// Builds, hands over and releases a bitmap section together with the memory device context it is
// selected into. Creation empties the object through ClearUp, describes the section in DIBHeader_,
// selects it into a fresh context and keeps the displaced bitmap for the later release. Each such
// change raises generation_, by which a pixel view mapped earlier can be told from a current one.
// DIBbpp_ is the stated depth and may be 24 while the section itself has 32 bits a pixel, so
// memory layout follows the header and BytesPerScanline_.
uint64_t DIBGeneration(const clsDIB& dib) { return dib.Generation(); }
void ViewFault(const char* what) {
    std::fprintf(stderr, "pixel view fault: %s\n", what);
    std::abort();
}
}  // namespace core_detail

// The view counts whole 32-bit pixels and is given no row stride, so the section must have 32 bits
// a pixel, where rows need no padding.
void MapDIBPixels(PixelView& view, clsDIB& inDIB) {
    view = PixelView(reinterpret_cast<uint32_t*>(inDIB.DIBBitsPtr()), inDIB.DIBWidth(), inDIB.DIBHeight(), &inDIB);
}

// The width here is the row stride in bytes, padding included, so this view suits sections of
// other depths.
void MapDIBBytes(ByteView& view, clsDIB& inDIB) {
    view = ByteView(inDIB.DIBBitsPtr(), inDIB.BytesPerScanline(), inDIB.DIBHeight(), &inDIB);
}

clsDIB::clsDIB() : DIBPalette_(2, 0) {
    // The static runs the version query once per process, at the first bitmap constructed; later
    // objects copy the result.
    static const int16_t version = basWinVer::GetWindowsVersion();
    WinVersion_ = version;
}

clsDIB::~clsDIB() { ClearUp(); }

// Can be called repeatedly, since the handles are null after the first pass. ArrAlpha_ and
// DIBHeader_ keep their contents; clearing AlphaStored_ is what makes a leftover alpha array count
// as absent.
void clsDIB::ClearUp() {
    if (DIBhDC_) {
        if (DIBhDIB_) {
            // The memory goes back to the system as it is: clearing it first only costs time.
            SelectObject(DIBhDC_, OldBitmap_);
            // GDI does not delete a bitmap that is still selected into a context, hence the old
            // one is selected back first.
            DeleteObject(DIBhDIB_);
        }
        DeleteDC(DIBhDC_);
    }
    DIBhDC_ = nullptr;
    DIBhDIB_ = nullptr;
    DIBbpp_ = 0;
    DIBBitsPtr_ = nullptr;
    DIBWidth_ = DIBHeight_ = BytesPerScanline_ = 0;
    DIBBackColor_ = 0;
    OldBitmap_ = nullptr;
    DIBhasAlpha_ = AlphaStored_ = BottomUp_ = false;
    DIBPalette_.assign(1, 0);
    ++generation_;
}

// Creates the context and the section from DIBHeader_; on failure the object is empty.
bool clsDIB::CreateSection(int sectionBpp, const uint8_t* colorTable) {
    DIBhDC_ = CreateCompatibleDC(nullptr);
    if (!DIBhDC_) return false;
    BITMAPINFO bi{};
    bi.bmiHeader = DIBHeader_;
    bi.bmiHeader.biBitCount = uint16_t(sectionBpp);
    // The table has four bytes per entry: 8 bytes at 1 bit, 1024 at 8 bits. With a null table the
    // entries stay zero and the caller sets them afterwards.
    if (sectionBpp <= 8 && colorTable) std::memcpy(bi.bmiColors, colorTable, size_t(4) << sectionBpp);
    void* bits = nullptr;
    DIBhDIB_ = CreateDIBSection(DIBhDC_, &bi, DIB_RGB_COLORS, &bits);
    if (!DIBhDIB_) {
        ClearUp();
        return false;
    }
    DIBBitsPtr_ = static_cast<uint8_t*>(bits);
    OldBitmap_ = SelectObject(DIBhDC_, DIBhDIB_);
    ++generation_;
    return true;
}

bool clsDIB::CreateBlankDIB(int32_t inWidth, int32_t inHeight, int inBPP, uint32_t inBgdColor, bool inBottomUp,
                            bool inForce32_If_NoPal) {
    ClearUp();
    // With the force flag, a request for 24 bits gets a 32-bit section while DIBbpp_ still reports
    // 24.
    int sectionBpp = (inBPP > 8 && inForce32_If_NoPal) ? 32 : inBPP;
    DIBHeader_ = BITMAPINFOHEADER{};
    DIBHeader_.biBitCount = uint16_t(sectionBpp);
    DIBHeader_.biWidth = inWidth;
    // A negative height means top row first in a bitmap header, so inBottomUp = true stores the
    // top row at the start of memory.
    DIBHeader_.biHeight = inBottomUp ? -inHeight : inHeight;
    // Rows are rounded up to whole 32-bit units: 10 pixels at 1 bit give (10 + 31) / 32 = 1 unit,
    // or 4 bytes.
    int64_t stride = ((int64_t(inWidth) * sectionBpp + 31) / 32) * 4;
    if (inWidth <= 0 || inHeight <= 0 || stride * inHeight > INT32_MAX) return false;
    BytesPerScanline_ = int32_t(stride);
    DIBHeader_.biSizeImage = uint32_t(stride * inHeight);
    DIBbpp_ = inBPP;
    DIBWidth_ = inWidth;
    DIBHeight_ = inHeight;
    if (!CreateSection(sectionBpp, nullptr)) return false;
    // CreateSection may have reset the fields on failure; restore what success implies.
    DIBbpp_ = inBPP;
    DIBWidth_ = inWidth;
    DIBHeight_ = inHeight;
    BytesPerScanline_ = int32_t(stride);
    if (inBPP <= 8) {
        DIBPalette_.assign(size_t(4) << inBPP, 0);
        // Entry 1 receives the background colour and entry 0 stays black. The colour value holds
        // red in its low byte while a table entry starts with blue, so the bytes are swapped. The
        // pixels keep index 0.
        DIBPalette_[4] = uint8_t(inBgdColor >> 16);
        DIBPalette_[5] = uint8_t(inBgdColor >> 8);
        DIBPalette_[6] = uint8_t(inBgdColor);
        SetDIBColorTable(DIBhDC_, 0, 1u << inBPP, reinterpret_cast<const RGBQUAD*>(DIBPalette_.data()));
    } else if (inBgdColor != 0) {
        // A new section's memory is zeroed already, which is black: only other colours are painted.
        RECT rc;
        SetRect(&rc, 0, 0, inWidth, inHeight);
        HBRUSH br = CreateSolidBrush(inBgdColor);
        FillRect(DIBhDC_, &rc, br);
        DeleteObject(br);
    }
    DIBBackColor_ = inBgdColor;
    BottomUp_ = inBottomUp;
    return true;
}

bool clsDIB::CreateUnfilledDIB(int32_t inWidth, int32_t inHeight, uint32_t inBgdColor) {
    // Passing colour 0 skips the painting step; the real colour is only recorded afterwards.
    if (!CreateBlankDIB(inWidth, inHeight, 32, 0, false)) return false;
    DIBBackColor_ = inBgdColor;
    return true;
}

bool clsDIB::PlainBottomUp32() const {
    if (!DIBhDIB_ || !DIBhDC_ || !DIBBitsPtr_ || DIBbpp_ != 32 || BottomUp_) return false;
    if (DIBHeader_.biBitCount != 32 || DIBHeader_.biCompression != BI_RGB || DIBHeader_.biHeight <= 0) return false;
    if (int64_t(BytesPerScanline_) != int64_t(DIBWidth_) * 4) return false;
    POINT win{}, view{};
    GetWindowOrgEx(DIBhDC_, &win);
    GetViewportOrgEx(DIBhDC_, &view);
    // Equal window and viewport origins cancel out, so logical and device coordinates agree.
    return win.x == view.x && win.y == view.y;
}

bool clsDIB::TakePixelsFrom(clsDIB& src, uint32_t inBgdColor) {
    if (&src == this || !src.PlainBottomUp32()) return false;
    // The context is made before src is touched, so a failure here leaves both bitmaps as they
    // were.
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    const int32_t w = src.DIBWidth_, h = src.DIBHeight_;
    HBITMAP section = src.DIBhDIB_;
    uint8_t* bits = src.DIBBitsPtr_;
    // The bitmap leaves src's context, which goes with src; this one gets a fresh context, as a
    // new bitmap would.
    SelectObject(src.DIBhDC_, src.OldBitmap_);
    // With the handle cleared, ClearUp deletes only src's context and the section survives. Size
    // and bits were copied above because ClearUp resets them.
    src.DIBhDIB_ = nullptr;
    src.ClearUp();
    HoldPlainSection(dc, section, bits, w, h, inBgdColor);
    return true;
}

bool clsDIB::AdoptSection(HBITMAP section, uint32_t inBgdColor) {
    DIBSECTION ds;
    // GetObject fills a whole DIBSECTION only for a section; an ordinary bitmap returns a smaller
    // size and is refused.
    if (!section || GetObject(section, int(sizeof ds), &ds) != int(sizeof ds)) return false;
    const int32_t w = ds.dsBm.bmWidth, h = ds.dsBm.bmHeight;
    if (ds.dsBm.bmBitsPixel != 32 || ds.dsBmih.biHeight <= 0 || ds.dsBmih.biCompression != BI_RGB || w < 1 ||
        h < 1 || int64_t(ds.dsBm.bmWidthBytes) != int64_t(w) * 4 || !ds.dsBm.bmBits)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    // From here the section belongs to this object, and ClearUp will delete it; the caller must
    // not.
    HoldPlainSection(dc, section, static_cast<uint8_t*>(ds.dsBm.bmBits), w, h, inBgdColor);
    return true;
}

void clsDIB::HoldPlainSection(HDC dc, HBITMAP section, uint8_t* bits, int32_t w, int32_t h, uint32_t back) {
    // Releases the bitmap held before. It also leaves DIBhasAlpha_ false, and the incoming pixels
    // are not scanned for alpha.
    ClearUp();
    DIBHeader_ = BITMAPINFOHEADER{};
    DIBHeader_.biBitCount = 32;
    DIBHeader_.biWidth = w;
    DIBHeader_.biHeight = h;
    DIBHeader_.biSizeImage = uint32_t(int64_t(w) * 4 * h);
    DIBhDC_ = dc;
    DIBhDIB_ = section;
    DIBBitsPtr_ = bits;
    OldBitmap_ = SelectObject(DIBhDC_, DIBhDIB_);
    DIBbpp_ = 32;
    DIBWidth_ = w;
    DIBHeight_ = h;
    BytesPerScanline_ = w * 4;
    DIBBackColor_ = back;
    BottomUp_ = false;
    ++generation_;
}

bool clsDIB::CreateDIBFromArray(int32_t inWidth, int32_t inHeight, int inBPP, const std::vector<uint8_t>& inArr,
                                const std::vector<uint8_t>& inPal, bool inBottomUp, bool inStoreAlpha) {
    // Both arrays must be allocated, even at 24 or 32 bits where the palette goes unused. This
    // test comes before ClearUp, so failing it keeps the old image; the later refusals leave none.
    if (!IsArrayAllocated(inArr) || !IsArrayAllocated(inPal)) return false;
    ClearUp();
    if (inWidth <= 0 || inHeight <= 0) return false;
    DIBHeader_ = BITMAPINFOHEADER{};
    DIBHeader_.biBitCount = uint16_t(inBPP);
    DIBHeader_.biWidth = inWidth;
    DIBHeader_.biHeight = inBottomUp ? -inHeight : inHeight;
    int64_t stride = ((int64_t(inWidth) * inBPP + 31) / 32) * 4;
    int64_t total = stride * inHeight;
    if (total > INT32_MAX) return false;
    DIBHeader_.biSizeImage = uint32_t(total);
    // The array must match exactly, row padding included: 5 pixels at 24 bits take 15 bytes but
    // count as 16 per row.
    if (int64_t(inArr.size()) != total) return false;
    if (inBPP <= 8 && inPal.size() != (size_t(4) << inBPP)) return false;
    ArrAlpha_.Erase();
    if (!CreateSection(inBPP, inBPP <= 8 ? inPal.data() : nullptr)) return false;
    DIBbpp_ = inBPP;
    DIBWidth_ = inWidth;
    DIBHeight_ = inHeight;
    BytesPerScanline_ = int32_t(stride);
    std::memcpy(DIBBitsPtr_, inArr.data(), size_t(total));
    if (inBPP <= 8) {
        DIBPalette_ = inPal;
        SetDIBColorTable(DIBhDC_, 0, 1u << inBPP, reinterpret_cast<const RGBQUAD*>(DIBPalette_.data()));
    }
    BottomUp_ = inBottomUp;
    DIBhasAlpha_ = false;
    if (inBPP == 32) ScanAlpha(inStoreAlpha);
    return true;
}

// A 32-bit bitmap with no non-zero fourth byte is 24-bit; otherwise it carries alpha, which
// is stored on request.
void clsDIB::ScanAlpha(bool inStoreAlpha) {
    const uint8_t* p = DIBBitsPtr_;
    size_t n = size_t(DIBWidth_) * size_t(DIBHeight_);
    size_t i = 0;
    while (i < n && p[i * 4 + 3] == 0) ++i;
    if (i == n) {
        // Only the stated depth changes; the section and its stride stay at 32 bits.
        // PlainBottomUp32 then refuses this bitmap.
        DIBbpp_ = 24;
        return;
    }
    DIBhasAlpha_ = true;
    if (inStoreAlpha) {
        AlphaStored_ = true;
        ArrAlpha_.Resize(DIBWidth_, DIBHeight_);
        // The alpha bytes are stored in the section's own row order.
        for (size_t k = 0; k < n; ++k) ArrAlpha_.data[k] = p[k * 4 + 3];
    }
}

bool clsDIB::CreateDIBFromFile2(const std::string&, bool, int) { return false; }
bool clsDIB::MapDIB8BPP_From_DIB(clsDIB&, std::vector<uint8_t>&, std::vector<uint8_t>&) { return false; }
bool clsDIB::MapDIB8BPP_From_DIB2(clsDIB&, clsDIB&, std::vector<uint8_t>&) { return false; }

// The flag and the size are both tested because the array can outlast the image it was taken from.
bool clsDIB::ArrAlphaExist() const {
    return ArrAlpha_.Allocated() && AlphaStored_ && ArrAlpha_.width == DIBWidth_ && ArrAlpha_.height == DIBHeight_;
}

// Without stored alpha, inArr is left as it was.
void clsDIB::getAlphaByte(ByteArray2D& inArr) const {
    if (ArrAlpha_.Allocated() && AlphaStored_) inArr = ArrAlpha_;
}

void clsDIB::GetDIBPalette(std::vector<uint8_t>& inArr) const {
    if (inArr.empty()) return;
    // The caller's array size sets how much is copied; it is never grown, and bytes past the
    // palette's end keep their values.
    size_t n = std::min(inArr.size(), DIBPalette_.size());
    std::memcpy(inArr.data(), DIBPalette_.data(), n);
}

void clsDIB::SetPaletteToDIB8BPP(const std::vector<uint8_t>& inPal) {
    if (!DIBhDIB_ || DIBbpp_ > 8 || inPal.empty()) return;
    unsigned entries = unsigned(inPal.size() / 4);
    SetDIBColorTable(DIBhDC_, 0, entries, reinterpret_cast<const RGBQUAD*>(inPal.data()));
}

// Reads the table from the section itself, so it sees what SetPaletteToDIB8BPP wrote, whereas
// GetDIBPalette answers from the member copy. Returns the number of entries read, 0 when there is
// no paletted bitmap.
int32_t clsDIB::GetPaletteFromDIB8BPP(std::vector<uint8_t>& inArr) {
    if (!DIBhDIB_ || DIBbpp_ > 8) return 0;
    unsigned n = 1u << DIBbpp_;
    inArr.assign(size_t(n) * 4, 0);
    return int32_t(GetDIBColorTable(DIBhDC_, 0, n, reinterpret_cast<RGBQUAD*>(inArr.data())));
}

int clsDIB::PaletteIndex_In_DIB_XY(clsDIB& inDIB8BPP, int32_t x, int32_t y) {
    ByteView view;
    MapDIBBytes(view, inDIB8BPP);
    // One byte is taken as one pixel, which holds only at 8 bits.
    return view(x, y);
}

// The session's private work folder: a fixed work-file name there cannot be planted by others.
std::string clsDIB::TempFolder() const { return basic::SessionTempFolder(); }
