// Object model shared by the implementation files of the drawing layer. Not for the layer's users.
#pragma once

#include "platform/basic/memory.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace gdi {

// Largest pixel memory a bitmap may have (bytes); the callers' own limit (25 Mpx at 4 bytes)
// stays well below.
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 31;
// Pixel blocks from this size on are mapped from the system directly.
constexpr int64_t kMapThreshold = int64_t(1) << 21;

constexpr double kPi = 3.14159265358979323846;

// A 64-bit coordinate or extent held to the 32-bit range.
inline int ClampInt(int64_t v) {
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

class GdiObject {
public:
    explicit GdiObject(int type);
    virtual ~GdiObject();
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    int type;
    // Device contexts that have it selected; atomic, as the stock objects are selected into the
    // contexts of every thread.
    std::atomic<int> selections{0};
    bool deleted = false;  // DeleteObject was called; freed when no context holds it
    bool stock = false;  // never freed
};

void AddSelection(GdiObject* obj);
// Releases one selection; frees the object when it was deleted and is no longer selected.
void ReleaseSelection(GdiObject* obj);

class Bitmap : public GdiObject {
public:
    Bitmap();
    ~Bitmap() override;

    int width = 0;
    int height = 0;  // always positive
    int bpp = 0;  // 1, 4, 8, 16, 24, 32
    bool topDown = false;  // memory row 0 is display row 0
    bool section = false;  // a DIB section (has a colour table for <= 8 bits)
    bool monoDDB = false;  // a device-dependent monochrome bitmap: 0 = text colour, 1 = back colour
    int stride = 0;  // bytes per memory row, padded to 4
    uint8_t* bits = nullptr;  // owned, zero-filled at creation
    bool mapped = false;  // bits come from mmap rather than calloc
    // A mapped block's pages, faulted in on a second thread while the first rows are written.
    std::unique_ptr<basic::BackgroundPrefault> prefault;
    std::vector<RGBQUAD> colors;  // 2^bpp entries for bpp <= 8 (mono DDB: black, white)
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue masks for 16 and 32 bits
    DeviceContext* selectedInto = nullptr;

    // Memory row holding display row y (0 = top).
    uint8_t* Row(int y) { return bits + int64_t(topDown ? y : height - 1 - y) * stride; }
    const uint8_t* Row(int y) const {
        return bits + int64_t(topDown ? y : height - 1 - y) * stride;
    }
    int64_t SizeBytes() const { return int64_t(stride) * height; }
    uint32_t PixelMask() const { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u); }
};

// Creates a zero-filled bitmap, or nullptr when the size or depth is unacceptable.
Bitmap* NewBitmap(int width, int height, int bpp, bool topDown, bool section);

// Raw pixel values: palette index for <= 8 bits, the packed value for 16/24/32 (32 bits:
// 0xAARRGGBB as it lies in memory, little endian).
uint32_t ReadRaw(const Bitmap& b, int x, int y);
void WriteRaw(Bitmap& b, int x, int y, uint32_t v);
// Colour to raw value: nearest colour-table entry for <= 8 bits (first of equals), 5-5-5 (or
// the masks) for 16 bits, 0x00RRGGBB for 24 and 32 bits (the fourth byte 0).
uint32_t ColorToRaw(const Bitmap& b, COLORREF c);
COLORREF RawToColor(const Bitmap& b, uint32_t v);
int NearestIndex(const std::vector<RGBQUAD>& table, COLORREF c);

// Applies a binary draw mode to raw values (all bits; the caller masks to the depth).
inline uint32_t ApplyRop2(int mode, uint32_t pen, uint32_t dst) {
    switch (mode) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(dst | pen);
    case R2_MASKNOTPEN: return dst & ~pen;
    case R2_NOTCOPYPEN: return ~pen;
    case R2_MASKPENNOT: return pen & ~dst;
    case R2_NOT: return ~dst;
    case R2_XORPEN: return dst ^ pen;
    case R2_NOTMASKPEN: return ~(dst & pen);
    case R2_MASKPEN: return dst & pen;
    case R2_NOTXORPEN: return ~(dst ^ pen);
    case R2_NOP: return dst;
    case R2_MERGENOTPEN: return dst | ~pen;
    case R2_COPYPEN: return pen;
    case R2_MERGEPENNOT: return pen | ~dst;
    case R2_MERGEPEN: return dst | pen;
    case R2_WHITE: return 0xFFFFFFFFu;
    default: return pen;
    }
}

class Pen : public GdiObject {
public:
    Pen() : GdiObject(OBJ_PEN) {}
    int style = PS_SOLID;  // PS_* style bits (PS_STYLE_MASK part)
    int endCap = PS_ENDCAP_ROUND;
    int join = PS_JOIN_ROUND;
    bool geometric = false;  // ExtCreatePen with PS_GEOMETRIC, or CreatePen wider than 1
    bool extended = false;  // made by ExtCreatePen (GetObjectType answers OBJ_EXTPEN)
    int width = 1;
    COLORREF color = 0;
    std::vector<uint32_t> userStyle;  // PS_USERSTYLE dash lengths
};

class Brush : public GdiObject {
public:
    Brush() : GdiObject(OBJ_BRUSH) {}
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    bool dcBrush = false;  // DC_BRUSH stock: takes the context's brush colour
    // Pattern brushes: the pattern as colours, row 0 at the top. A monochrome pattern keeps
    // its bits in `monoBits` (1 = back colour) and resolves colours when used.
    int patWidth = 0, patHeight = 0;
    bool patMono = false;
    std::vector<COLORREF> patColors;
    std::vector<uint8_t> monoBits;
};

class Region : public GdiObject {
public:
    Region() : GdiObject(OBJ_REGION) {}
    // Non-overlapping rectangles sorted by top, then left, in bands: rectangles of one band
    // share top and bottom, touching rectangles of a band are merged, and no two adjacent
    // bands with the same spans remain. Empty rectangles never appear.
    std::vector<RECT> rects;
    RECT box{};  // bounds; all zero when empty

    int Kind() const { return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }
    void SetRect(int l, int t, int r, int b);
    void SetEmpty() { rects.clear(); box = RECT{}; }
    void UpdateBox();
};

// Region construction and set operations (region.cpp). Coordinates are device pixels; shapes
// leave out their right and bottom edges.
void RegionFromPolygons(Region& out, const POINT* pts, const int* counts, int polys, int mode);
void RegionFromEllipse(Region& out, int left, int top, int right, int bottom);
void RegionFromRoundRect(Region& out, int left, int top, int right, int bottom, int w, int h);
// Builds a region from spans: each span is y, x0, x1 (x1 exclusive), in any order.
struct Span { int y, x0, x1; };
void RegionFromSpans(Region& out, std::vector<Span> spans);
void RegionCombine(Region& out, const Region& a, const Region& b, int mode);
void RegionOffset(Region& r, int dx, int dy);
bool RegionContains(const Region& r, int x, int y);

class FontImpl;  // text.cpp
class Font : public GdiObject {
public:
    Font() : GdiObject(OBJ_FONT) {}
    ~Font() override;
    LOGFONT lf;
    std::shared_ptr<FontImpl> impl;  // resolved face, loaded on first use
};

// A path under construction or finished: points in device coordinates with PT_* types.
struct Path {
    enum State { None, Open, Closed } state = None;
    std::vector<POINT> pts;
    std::vector<uint8_t> types;
    void Clear() { state = None; pts.clear(); types.clear(); }
};

struct DCState {
    Bitmap* bitmap = nullptr;
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    unsigned textAlign = TA_LEFT | TA_TOP;
    int textCharExtra = 0;
    POINT pos;  // current position, logical
    POINT brushOrg;
    POINT viewportOrg;
    POINT windowOrg;
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
    std::shared_ptr<Region> clip;  // device coordinates; nullptr = no clip region
};

class DeviceContext {
public:
    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    DCState s;
    std::vector<DCState> saved;
    Path path;
    bool screen = false;  // stands for the display (GetDC(nullptr)): 32 bits, no bitmap of its own

    // Logical to device coordinates.
    int DevX(int x) const { return x - s.windowOrg.x + s.viewportOrg.x; }
    int DevY(int y) const { return y - s.windowOrg.y + s.viewportOrg.y; }
    POINT Dev(POINT p) const { return POINT{DevX(p.x), DevY(p.y)}; }
    // The drawable area in device coordinates: the bitmap, intersected with the clip box.
    RECT Bounds() const;
    bool Visible(int x, int y) const;  // inside the bitmap and the clip region
};

// A rectangle in logical coordinates to device coordinates, normalised.
RECT DevRect(const DeviceContext& dc, const RECT& rc);

// A fill resolved for one bitmap: yields the raw pixel value for each device pixel, or tells
// that the pixel is left alone (the back of a hatch in transparent mode).
class FillSource {
public:
    FillSource() = default;
    static FillSource Solid(uint32_t raw);
    // nullptr or BS_NULL gives an empty source. Pattern and hatch colours are resolved with
    // the context's text and back colours and mode.
    static FillSource FromBrush(const DeviceContext& dc, const Brush* brush);
    bool Empty() const { return kind_ == Kind::None; }
    bool IsSolid() const { return kind_ == Kind::Solid; }
    uint32_t SolidRaw() const { return solid_; }
    // Device coordinates; returns false when the pixel is to be left alone.
    bool At(int x, int y, uint32_t& raw) const {
        if (kind_ == Kind::Solid) { raw = solid_; return true; }
        if (kind_ == Kind::None) return false;
        int px = (x - orgX_) % w_, py = (y - orgY_) % h_;
        if (px < 0) px += w_;
        if (py < 0) py += h_;
        size_t i = size_t(py) * size_t(w_) + size_t(px);
        if (!opaque_[i]) return false;
        raw = raw_[i];
        return true;
    }

private:
    enum class Kind { None, Solid, Pattern } kind_ = Kind::None;
    uint32_t solid_ = 0;
    int w_ = 0, h_ = 0, orgX_ = 0, orgY_ = 0;
    std::vector<uint32_t> raw_;
    std::vector<uint8_t> opaque_;
};

// Fills x0 <= x < x1 on device row y, clipped to the bitmap and the clip region.
void FillSpan(DeviceContext& dc, int y, int x0, int x1, const FillSource& src, int rop2);
void FillRegionWith(DeviceContext& dc, const Region& rgn, const FillSource& src, int rop2);
void PlotPixel(DeviceContext& dc, int x, int y, uint32_t raw, int rop2);  // clipped

// The pen's colour as a raw value of the context's bitmap (DC_PEN aware).
uint32_t PenRaw(const DeviceContext& dc, const Pen& pen);

inline DeviceContext* AsDC(HDC h) { return h; }
inline bool Drawable(HDC h) { return h && h->s.bitmap && h->s.bitmap->bits; }

}  // namespace gdi
