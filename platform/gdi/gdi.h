// Device contexts over bitmaps: the drawing interface the editor's code is written against.
// Calls, codes and edge rules follow the classic Windows graphics interface, because the
// editor's results depend on them: lines leave out their end point, filled shapes leave out
// their right and bottom edges, solid fills write 0 into the fourth byte of 32-bit pixels,
// raster operations act on all 32 bits. No antialiasing, no display, no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gdi {

using BOOL = int;  // nonzero = success, as the callers test it
using COLORREF = uint32_t;  // 0x00BBGGRR

constexpr COLORREF RGB(int r, int g, int b) {
    return uint32_t(uint8_t(r)) | (uint32_t(uint8_t(g)) << 8) | (uint32_t(uint8_t(b)) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// The classic colours shared by the stock brushes, the system-colour table and the windows
// drawn in the old grey style.
namespace colour {
constexpr COLORREF kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr COLORREF kLightGrey = 0xC0C0C0;  // the classic 3-D face; LTGRAY_BRUSH
constexpr COLORREF kGrey = 0x808080;       // 3-D shadow; GRAY_BRUSH
constexpr COLORREF kDarkGrey = 0x404040;   // 3-D dark shadow; DKGRAY_BRUSH
}  // namespace colour

struct POINT { int32_t x = 0, y = 0; };
struct SIZE { int32_t cx = 0, cy = 0; };
struct RECT { int32_t left = 0, top = 0, right = 0, bottom = 0; };

#pragma pack(push, 1)
struct RGBQUAD { uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0; };
struct BITMAPINFOHEADER {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;  // positive: memory row 0 is the bottom row; negative: the top row
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;  // BI_RGB or BI_BITFIELDS (16 and 32 bits)
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// A header followed by a colour table. For BI_BITFIELDS the first three entries, read as
// uint32_t, are the red, green and blue masks.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t DIB_RGB_COLORS = 0;

// ---- handles ------------------------------------------------------------------------------
// Objects are reference counted: a device context keeps what is selected into it alive, so
// DeleteObject on a selected object only frees it once it is selected out.
class GdiObject;
class Bitmap;
class Pen;
class Brush;
class Font;
class Region;
class DeviceContext;

using HGDIOBJ = GdiObject*;
using HBITMAP = Bitmap*;
using HPEN = Pen*;
using HBRUSH = Brush*;
using HFONT = Font*;
using HRGN = Region*;
using HDC = DeviceContext*;

// GetObjectType
constexpr int OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_FONT = 6, OBJ_BITMAP = 7,
              OBJ_REGION = 8, OBJ_MEMDC = 10, OBJ_EXTPEN = 11;

// Stock objects
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3,
              BLACK_BRUSH = 4, NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6,
              BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11,
              ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14,
              DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17,
              DC_BRUSH = 18, DC_PEN = 19;

// Typed handles convert to HGDIOBJ here, since the object classes are not visible to users.
#define ORVIK_GDI_TYPED(T)                                                                       \
    HGDIOBJ AsObject(T h);                                                                     \
    inline HGDIOBJ SelectObject(HDC hdc, T h) { return SelectObject(hdc, AsObject(h)); }     \
    inline BOOL DeleteObject(T h) { return DeleteObject(AsObject(h)); }                      \
    inline int GetObjectType(T h) { return GetObjectType(AsObject(h)); }                     \
    inline int GetObject(T h, int size, void* out) { return GetObject(AsObject(h), size, out); }
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
int GetObjectType(HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int size, void* out);
ORVIK_GDI_TYPED(HBITMAP)
ORVIK_GDI_TYPED(HPEN)
ORVIK_GDI_TYPED(HBRUSH)
ORVIK_GDI_TYPED(HFONT)
ORVIK_GDI_TYPED(HRGN)
#undef ORVIK_GDI_TYPED

// ---- device contexts ----------------------------------------------------------------------
// A memory context starts with a 1 x 1 monochrome bitmap, the black pen, the white brush, the
// system font, black text on a white opaque back, R2_COPYPEN, BLACKONWHITE, ALTERNATE.
// CreateCompatibleDC(nullptr) and GetDC(nullptr) stand for the screen: 32 bits per pixel.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);  // saved < 0: relative to the newest
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);  // returns the previous object, nullptr on failure
// A region is copied into the clip region; the result is the region's kind (SIMPLEREGION ...).
int SelectClipRgn(HDC hdc, HRGN rgn);
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int GetClipBox(HDC hdc, RECT* rc);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
HGDIOBJ GetCurrentObject(HDC hdc, int objType);
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int which);
int GetObjectType(HGDIOBJ obj);

COLORREF SetTextColor(HDC hdc, COLORREF c);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF c);
COLORREF GetBkColor(HDC hdc);
constexpr int TRANSPARENT = 1, OPAQUE = 2;
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

// Binary raster operations (draw modes)
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
              R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
              R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
              R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);

constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);

constexpr int ALTERNATE = 1, WINDING = 2;
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetBrushOrgEx(HDC hdc, POINT* pt);
// Translation of logical coordinates: device = logical - window origin + viewport origin.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC hdc, POINT* pt);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* pt);

COLORREF SetDCBrushColor(HDC hdc, COLORREF c);
COLORREF SetDCPenColor(HDC hdc, COLORREF c);

// Device capabilities the editor asks for
constexpr int HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24,
              LOGPIXELSX = 88, LOGPIXELSY = 90, RASTERCAPS = 38, SIZEPALETTE = 104;
int GetDeviceCaps(HDC hdc, int index);

// ---- bitmaps ------------------------------------------------------------------------------
// Sizes are checked in 64-bit; a width or height of 0, a negative width, more than 2^31 bytes
// of pixels or an unsupported depth gives nullptr.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, uint32_t usage, void** bits,
                         void* section = nullptr, uint32_t offset = 0);
// A 32-bit section with rows from the top (the layout of most work bitmaps).
HBITMAP CreateSection32(int width, int height, void** bits);
// Device-dependent bitmaps: 1 bit (monochrome, rows padded to 2 bytes in `bits`) or 32 bits.
HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bitCount, const void* bits);
// Monochrome when the context holds a monochrome bitmap (a fresh memory context does),
// otherwise the format of its bitmap; the screen gives 32 bits.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);

struct BITMAP {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0;
    uint16_t bmPlanes = 1;
    uint16_t bmBitsPixel = 0;
    void* bmBits = nullptr;
};
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    uint32_t dsBitfields[3] = {0, 0, 0};
};
// GetObject for a bitmap: fills a BITMAP, or a DIBSECTION when size >= sizeof(DIBSECTION) and
// the bitmap is a section. Returns the bytes written, 0 on failure.
int GetObject(HGDIOBJ obj, int size, void* out);

unsigned SetDIBColorTable(HDC hdc, unsigned start, unsigned count, const RGBQUAD* colors);
unsigned GetDIBColorTable(HDC hdc, unsigned start, unsigned count, RGBQUAD* colors);

// Read the pixels of `bmp` (which must not be selected into a context other than `hdc`) as a
// DIB of the depth, compression and row order in `bmi`. bits == nullptr: fill in the header
// (and colour table) only. Returns the scan lines copied.
int GetDIBits(HDC hdc, HBITMAP bmp, unsigned start, unsigned lines, void* bits, BITMAPINFO* bmi,
              unsigned usage);
int SetDIBits(HDC hdc, HBITMAP bmp, unsigned start, unsigned lines, const void* bits,
              const BITMAPINFO* bmi, unsigned usage);
int StretchDIBits(HDC hdc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc,
                  int wSrc, int hSrc, const void* bits, const BITMAPINFO* bmi, unsigned usage,
                  uint32_t rop);
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, unsigned w, unsigned h, int xSrc, int ySrc,
                      unsigned startScan, unsigned lines, const void* bits, const BITMAPINFO* bmi,
                      unsigned usage);

// A BMP file as a section of the file's own depth and row order; bit-field files become 32-bit
// sections with the alpha (when the file has an alpha mask) in the fourth byte. nullptr for a
// file that is not one, is truncated, points outside itself or exceeds 32,760 pixels a side or
// 25,000,000 pixels.
struct BitmapFileInfo {
    bool alphaChannel = false;  // an alpha mask with some alpha in it
};
HBITMAP LoadBitmapFromFile(const std::string& path, BitmapFileInfo* info = nullptr);
HBITMAP LoadBitmapFromMemory(const uint8_t* data, size_t size, BitmapFileInfo* info = nullptr);

COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside the bitmap or clip
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c);  // returns the colour written
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF c);
COLORREF GetNearestColor(HDC hdc, COLORREF c);

// ---- transfers ----------------------------------------------------------------------------
// Ternary raster operations: the low word is ignored, the operation index (bits 16..23) is
// evaluated generically against pattern (the selected brush), source and destination.
constexpr uint32_t SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                   SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                   NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
                   PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                   DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, uint32_t rop);
// The destination indices [first, last) of a stretch of slen source pixels onto dlen (either mode,
// shrinking or growing, no mirror) that take anything from the source indices [a, b): after a
// change to those source pixels, drawing the whole stretch again clipped to them leaves what the
// whole stretch would. Empty for empty lengths or a range outside the source.
void StretchReach(int dlen, int slen, int a, int b, int& first, int& last);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, uint32_t rop);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, uint32_t rop);
// Source pixels whose colour is `transparent` are left out.
BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                    int hSrc, COLORREF transparent);

// ---- pens, brushes ------------------------------------------------------------------------
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4,
              PS_NULL = 5, PS_INSIDEFRAME = 6, PS_USERSTYLE = 7, PS_ALTERNATE = 8,
              PS_STYLE_MASK = 0x0F;
constexpr int PS_ENDCAP_ROUND = 0x000, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200,
              PS_ENDCAP_MASK = 0xF00;
constexpr int PS_JOIN_ROUND = 0x0000, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000,
              PS_JOIN_MASK = 0xF000;
constexpr int PS_COSMETIC = 0x00000, PS_GEOMETRIC = 0x10000, PS_TYPE_MASK = 0xF0000;

constexpr int BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_HATCHED = 2, BS_PATTERN = 3,
              BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3,
              HS_CROSS = 4, HS_DIAGCROSS = 5;

struct LOGBRUSH {
    unsigned lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0;  // hatch style, or HBITMAP for BS_PATTERN
};
struct LOGPEN {
    unsigned lopnStyle = PS_SOLID;
    POINT lopnWidth;  // x is the width
    COLORREF lopnColor = 0;
};

// A width of 0 or 1 with a cosmetic style gives the one-pixel pen; wider pens draw with round
// caps and joins, as the classic interface does.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HPEN ExtCreatePen(unsigned style, unsigned width, const LOGBRUSH* lb, unsigned styleCount,
                  const uint32_t* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The pattern is the top-left 8 x 8 pixels of the bitmap (copied at creation); a monochrome
// pattern takes the context's text colour for 0 bits and back colour for 1 bits.
HBRUSH CreatePatternBrush(HBITMAP bmp);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, unsigned usage);
// A pattern brush of a whole w x h 32-bit tile: row(y) gives the w pixels of the tile's y-th row
// counted from the bottom, packed into the device-independent bitmap CreateDIBPatternBrushPt takes.
HBRUSH CreatePatternBrush32(int32_t w, int32_t h, const std::function<const void*(int32_t y)>& row);

// ---- lines and shapes ---------------------------------------------------------------------
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL GetCurrentPositionEx(HDC hdc, POINT* pt);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* pts, int count);
BOOL PolylineTo(HDC hdc, const POINT* pts, unsigned count);
BOOL PolyPolyline(HDC hdc, const POINT* pts, const uint32_t* counts, unsigned polys);
BOOL Polygon(HDC hdc, const POINT* pts, int count);
BOOL PolyPolygon(HDC hdc, const POINT* pts, const int* counts, int polys);
BOOL PolyBezier(HDC hdc, const POINT* pts, unsigned count);  // 1 + 3n points
BOOL PolyBezierTo(HDC hdc, const POINT* pts, unsigned count);  // 3n points
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Arcs run counter-clockwise from the radial through (xStart, yStart) to the one through (xEnd, yEnd).
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL AngleArc(HDC hdc, int x, int y, unsigned radius, float startAngle, float sweepAngle);

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);  // ignores the draw mode: always R2_COPYPEN
int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rc);
BOOL DrawFocusRect(HDC hdc, const RECT* rc);

constexpr unsigned FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1;
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, unsigned type);
BOOL FloodFill(HDC hdc, int x, int y, COLORREF border);

// ---- regions ------------------------------------------------------------------------------
constexpr int ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rc);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rc);
HRGN CreatePolygonRgn(const POINT* pts, int count, int mode);  // nullptr for fewer than 2 points
HRGN CreatePolyPolygonRgn(const POINT* pts, const int* counts, int polys, int mode);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT* rc);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rc);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN rgn);  // with the selected brush and the draw mode
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h);
BOOL InvertRgn(HDC hdc, HRGN rgn);
int GetRegionRectCount(HRGN rgn);  // number of rectangles the region is made of
// Copies up to `max` rectangles; returns the total count.
int GetRegionRects(HRGN rgn, RECT* out, int max);

// ---- paths --------------------------------------------------------------------------------
constexpr uint8_t PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6;
BOOL BeginPath(HDC hdc);
BOOL EndPath(HDC hdc);
BOOL AbortPath(HDC hdc);
BOOL CloseFigure(HDC hdc);
BOOL StrokePath(HDC hdc);
BOOL FillPath(HDC hdc);
BOOL StrokeAndFillPath(HDC hdc);
BOOL FlattenPath(HDC hdc);
BOOL WidenPath(HDC hdc);
HRGN PathToRegion(HDC hdc);
BOOL SelectClipPath(HDC hdc, int mode);
// points/types nullptr or count 0: returns the number of points. -1 when no path is closed.
int GetPath(HDC hdc, POINT* pts, uint8_t* types, int count);

// ---- fonts and text -----------------------------------------------------------------------
constexpr int FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
              FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900;
constexpr uint8_t ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2;
constexpr uint8_t OUT_DEFAULT_PRECIS = 0, OUT_TT_PRECIS = 4, OUT_TT_ONLY_PRECIS = 7;
constexpr uint8_t CLIP_DEFAULT_PRECIS = 0;
constexpr uint8_t DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2,
                  NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5;
constexpr uint8_t DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2;
constexpr uint8_t FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30,
                  FF_SCRIPT = 0x40, FF_DECORATIVE = 0x50;

struct LOGFONT {
    int32_t lfHeight = 0;  // < 0: character height in pixels; > 0: cell height; 0: default
    int32_t lfWidth = 0;  // 0: the face's own proportions
    int32_t lfEscapement = 0;  // tenths of a degree, counter-clockwise
    int32_t lfOrientation = 0;
    int32_t lfWeight = FW_NORMAL;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = DEFAULT_CHARSET;
    uint8_t lfOutPrecision = OUT_DEFAULT_PRECIS;
    uint8_t lfClipPrecision = CLIP_DEFAULT_PRECIS;
    uint8_t lfQuality = DEFAULT_QUALITY;  // ANTIALIASED_QUALITY / CLEARTYPE_QUALITY smooth
    uint8_t lfPitchAndFamily = DEFAULT_PITCH;
    std::string lfFaceName;  // UTF-8
};

// Start-up: fontconfig reads its configuration and font caches on a thread of its own while
// the caller goes on (the display connection is made meanwhile). FinishFontWarmUp waits for it;
// every font lookup here waits first, and so must the caller before another library's first
// text. Nothing when it is not started or already done.
void StartFontWarmUp();
void FinishFontWarmUp();
// A face that is not installed falls back to the closest installed one (never nullptr for a
// well-formed LOGFONT), so that text always draws in some face.
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 unsigned italic, unsigned underline, unsigned strikeOut, unsigned charSet,
                 unsigned outPrecision, unsigned clipPrecision, unsigned quality,
                 unsigned pitchAndFamily, const std::string& face);
// The installed families that stand for a Windows face name, in order of preference (Arial and
// MS Sans Serif -> Liberation Sans, DejaVu Sans ...); the name itself for any other face.
std::vector<std::string> FamiliesForFace(const std::string& face);
// The families of the installed scalable faces, each once, in alphabetical order without regard
// to case: the screen fonts a font list offers.
std::vector<std::string> InstalledFontFamilies();
// Whether a face name has an installed face of its own (fontconfig lists the family, compared
// without regard to case) or, for a Windows name, one of its installed stand-ins. A name that
// fails draws in a substitute, since a font is never refused.
bool FaceInstalled(const std::string& face);
// The face name as the font was created with, and the installed file that serves it.
BOOL GetTextFaceName(HDC hdc, std::string* face);
std::string ResolvedFontFile(HFONT font);

struct TEXTMETRIC {
    int32_t tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0,
            tmExternalLeading = 0, tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 0,
            tmOverhang = 0, tmDigitizedAspectX = 96, tmDigitizedAspectY = 96;
    uint32_t tmFirstChar = 32, tmLastChar = 255, tmDefaultChar = 31, tmBreakChar = 32;
    uint8_t tmItalic = 0, tmUnderlined = 0, tmStruckOut = 0, tmPitchAndFamily = 0,
            tmCharSet = 0;
};
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);

constexpr unsigned TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
                   TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;
unsigned SetTextAlign(HDC hdc, unsigned align);
unsigned GetTextAlign(HDC hdc);
int SetTextCharacterExtra(HDC hdc, int extra);

// Text is UTF-8. Glyphs the face lacks come from a fallback face.
BOOL TextOut(HDC hdc, int x, int y, const std::string& text);
constexpr unsigned ETO_OPAQUE = 2, ETO_CLIPPED = 4;
BOOL ExtTextOut(HDC hdc, int x, int y, unsigned options, const RECT* rc, const std::string& text,
                const int* dx = nullptr);
BOOL GetTextExtentPoint32(HDC hdc, const std::string& text, SIZE* size);
// Widths of the characters 'first'..'last' (code points) in pixels.
BOOL GetCharWidth32(HDC hdc, unsigned first, unsigned last, int* widths);

constexpr unsigned DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4,
                   DT_BOTTOM = 8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20,
                   DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800;
int DrawText(HDC hdc, const std::string& text, RECT* rc, unsigned format);

// ---- system colours ---------------------------------------------------------------------
// A fixed table, the classic standard scheme (button face 0xC0C0C0, window white, window text
// black, highlight navy, ...) with application workspace 0xABABAB. 0x800000nn references
// translate to entry nn.
constexpr int COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9,
              COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
              COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_BTNHIGHLIGHT = 20,
              COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24;
COLORREF GetSysColor(int index);
BOOL OleTranslateColor(uint32_t color, COLORREF* out);

// ---- helpers for the layer's users ---------------------------------------------------------
BOOL SetRect(RECT* rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rc);
BOOL IsRectEmpty(const RECT* rc);
BOOL PtInRect(const RECT* rc, POINT pt);
BOOL OffsetRect(RECT* rc, int dx, int dy);
BOOL InflateRect(RECT* rc, int dx, int dy);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
BOOL CopyRect(RECT* out, const RECT* in);
BOOL EqualRect(const RECT* a, const RECT* b);

// The number of live objects and contexts (leak checks in tests).
int LiveObjectCount();

}  // namespace gdi
