// The record player. The gdi layer knows only translations, so the player keeps the mapping
// mode, the window and viewport, the world transform and the fit into the destination itself,
// and hands gdi device coordinates. Shapes that a rotation or shear would turn are drawn as
// polygons of their outline.
#include "platform/imaging/metafile.h"
#include "platform/basic/image_limits.h"
#include "platform/imaging/metafile_internal.h"

#include "platform/basic/text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace imaging {

using namespace mf;

namespace {

// Used in radians by the turned-shape code and to convert a font's turn to the tenths of a degree
// that LOGFONT takes.
constexpr double kPi = 3.14159265358979323846;
// Put refuses an index at or above this, so an object index read from the file cannot make table_
// grow beyond 65536 entries.
constexpr size_t kMaxObjects = 65536;
// Each saved level holds a State copy in stack_ and a level in the context, so this bounds both
// for a file that saves without restoring.
constexpr size_t kMaxSaveDepth = 4096;
constexpr uint32_t kMaxClipRects = 4096;
// Pixels a playback may touch before it stops: outlines traced (weighted by pen width) and areas
// filled or blitted inside the clip (weighted by what a pixel of each costs). Far more than any
// picture needs, far less than a hostile file of huge wide-pen shapes or of thousands of
// whole-picture fills would cost: each kind runs out within about a second.
constexpr double kWorkBudget = 2e9;
// Per pixel, against a solid brush's 1: a hatched or pattern brush (some 20 times slower) and a
// stretched bitmap (some 4 times).
constexpr double kPatternFillWork = 16;
// Charged by DibTo for each pixel of the destination box, whatever the size of the source block.
constexpr double kBitmapWork = 4;
// Far outside any surface; keeps device coordinates (and the work of clipped shapes) bounded.
constexpr double kCoordLimit = 1 << 18;

// x' = a x + c y + e, y' = b x + d y + f (the order of an XFORM: eM11 a, eM12 b, eM21 c, eM22 d).
struct Xf {
    // The defaults are the identity, which is also what world mode 1 in PlayEmf assigns.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
// First p, then q.
Xf Then(const Xf& p, const Xf& q) {
    // Order matters: with p moving x by 5 and q doubling, e becomes 5 * 2 = 10, so x = 3 gives 2 *
    // 3 + 10 = 16, the same as (3 + 5) * 2. The other order would give 11.
    return {p.a * q.a + p.b * q.c, p.a * q.b + p.b * q.d, p.c * q.a + p.d * q.c,
            p.c * q.b + p.d * q.d, p.e * q.a + p.f * q.c + q.e, p.e * q.b + p.f * q.d + q.f};
}
// Coefficients from the file can be NaN or infinite, and products of large finite ones can
// overflow. PlayEmf tests a transform it reads, and Total tests the composed result.
bool Finite(const Xf& x) {
    return std::isfinite(x.a) && std::isfinite(x.b) && std::isfinite(x.c) && std::isfinite(x.d) &&
           std::isfinite(x.e) && std::isfinite(x.f);
}

// Converts a double to a device coordinate. The range is limited before the cast because
// converting an out-of-range double to int is undefined. Rounding is to nearest, with halves to
// even in the default mode, so 2.5 gives 2 and 3.5 gives 4.
int Clamp(double v) {
    // Only NaN differs from itself. It must be caught here because clamp would pass it through to
    // the cast.
    if (!(v == v)) return 0;
    v = std::clamp(v, -kCoordLimit, kCoordLimit);
    return static_cast<int>(std::nearbyint(v));
}

// The box around a point run.
gdi::RECT BoxOf(const std::vector<gdi::POINT>& pts) {
    // An empty run gives the zero box. Otherwise right and bottom are the largest coordinates
    // themselves, not one past them, which is why Area adds 1 to each.
    gdi::RECT b{0, 0, 0, 0};
    if (pts.empty()) return b;
    b = {pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const gdi::POINT& q : pts) {
        b.left = std::min(b.left, q.x);
        b.top = std::min(b.top, q.y);
        b.right = std::max(b.right, q.x);
        b.bottom = std::max(b.bottom, q.y);
    }
    return b;
}

// The length of a point run, in the city-block measure: cheap and never less than a third of it.
double OutlineOf(const std::vector<gdi::POINT>& pts) {
    // Starts at the point count so that points lying on top of each other still cost something.
    // The run (0,0), (3,4) costs 2 + 3 + 4 = 9.
    double outline = double(pts.size());
    for (size_t i = 1; i < pts.size(); ++i)
        outline += std::fabs(double(pts[i].x) - pts[i - 1].x) + std::fabs(double(pts[i].y) - pts[i - 1].y);
    return outline;
}

// Owns one gdi brush and deletes it when the last Obj sharing it goes. The handle may be null,
// which stands for the null brush. Copying is disabled because two owners would delete the same
// handle twice.
struct BrushHolder {
    gdi::HBRUSH h = nullptr;
    explicit BrushHolder(gdi::HBRUSH b) : h(b) {}
    ~BrushHolder() { if (h) gdi::DeleteObject(h); }
    BrushHolder(const BrushHolder&) = delete;
    BrushHolder& operator=(const BrushHolder&) = delete;
};

// An entry of the metafile's object table, described in logical terms. A brush gets its gdi handle
// when it is created, since no scale enters into it. Pens and fonts are kept as descriptions, and
// Realize makes the handle at the scale in force when something is drawn.
struct Obj {
    enum class K { Other, Pen, Brush, Font } k = K::Other;
    // pen
    unsigned penStyle = gdi::PS_SOLID;
    // In logical units. Zero asks for the thinnest pen, and Realize then passes width 0 without
    // applying any scale.
    double penWidth = 0;
    gdi::COLORREF color = 0;
    // brush
    std::shared_ptr<BrushHolder> brush;
    double fillWork = 1;  // per pixel filled: 0 for the null brush
    // font
    gdi::LOGFONT lf;
};
using ObjPtr = std::shared_ptr<const Obj>;

// The part of the drawing state that gdi does not keep for the player. SaveState copies it whole
// beside gdi::SaveDC, so whatever a metafile's save and restore must cover belongs here or in the
// context itself. A null font means that the context's current stock font stands.
struct State {
    int mapMode = MM_TEXT;
    // Extents of 1 make the page scale 1 until the file sets them, and they keep the division in
    // Total defined.
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    Xf world;
    ObjPtr pen, font;
    ObjPtr brush;  // keeps a selected brush alive: gdi draws nothing with a deleted one
    double fillWork = 1;  // the selected brush's work per pixel filled (0: the null brush)
};

// A checked DIB inside a record, copied into a header of our own.
struct Dib {
    gdi::BITMAPINFO bmi{};
    // Points into the record in Metafile::data and owns nothing, so a Dib is valid only while the
    // metafile is.
    const uint8_t* bits = nullptr;
    // Entries in the colour table as copied into bmi, four bytes each there; 0 above 8 bits per
    // pixel.
    size_t colours = 0;
    // The bytes the rows need by the header's size and depth, which may be fewer than the record
    // supplies.
    size_t bitsSize = 0;
};

// Checks a bitmap whose header and bits lie at separate offsets of the record, and fills out only
// when the checks pass. The offsets and sizes are 64-bit, so the sum of two 32-bit fields from the
// file cannot wrap round and slip under recSize.
bool ReadDib(const uint8_t* rec, size_t recSize, uint64_t offBmi, uint64_t cbBmi, uint64_t offBits, uint64_t cbBits,
             unsigned usage, Dib& out) {
    // Palette-index colour tables are refused: no palette is kept, so the indices would have
    // nothing to refer to.
    if (usage != gdi::DIB_RGB_COLORS) return false;
    if (offBmi + cbBmi > recSize || offBits + cbBits > recSize || cbBmi < 12) return false;
    const uint8_t* h = rec + offBmi;
    uint32_t hs = LeU32(h);
    int64_t w, ht;
    unsigned bpp, compression = gdi::BI_RGB, clrUsed = 0;
    size_t entry = 4;
    // The 12-byte core header has 16-bit sizes, no compression or colour count field, and
    // three-byte colour entries. The longer headers have 32-bit sizes and four-byte entries.
    if (hs == 12) {
        w = LeU16(h + 4);
        ht = LeI16(h + 6);
        bpp = LeU16(h + 10);
        entry = 3;
    } else {
        if (hs < 40 || hs > cbBmi) return false;
        w = LeI32(h + 4);
        ht = LeI32(h + 8);
        bpp = LeU16(h + 14);
        compression = LeU32(h + 16);
        clrUsed = LeU32(h + 32);
    }
    // A negative height means rows stored top down, so its magnitude is what gets limited. The
    // product is taken in 64 bits: 5000 x 5000 is exactly the 25000000 allowed, while 5001 x 5000
    // is refused.
    if (w < 1 || ht == 0 || ht < -32760 || w > 32760 || ht > 32760 || w * std::llabs(ht) > 25000000) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // Run-length and embedded compressed formats are refused, since the size check below computes
    // rows of fixed length.
    if (compression != gdi::BI_RGB && !(compression == gdi::BI_BITFIELDS && (bpp == 16 || bpp == 32))) return false;
    size_t colours = 0;
    // A count of 0 means the full table for the depth, such as 16 entries at 4 bits. A count above
    // that is refused on the next line, which also keeps the copy into bmiColors within 256
    // entries.
    if (bpp <= 8) colours = clrUsed ? clrUsed : (1u << bpp);
    if (bpp <= 8 && colours > (1u << bpp)) return false;
    if (compression == gdi::BI_BITFIELDS) {
        // The three masks follow a 40-byte header; larger headers carry them inside.
        if (hs == 40 && cbBmi < 52) return false;
    }
    if (hs + colours * entry > cbBmi) return false;
    // The row length comes from the shared DIB helper and is multiplied by the height without its
    // sign. The bits block must hold every row, so a truncated bitmap is refused as a whole.
    uint64_t stride = basic::DibRowBytes(w, bpp);
    uint64_t need = stride * uint64_t(std::llabs(ht));
    if (need > cbBits) return false;
    out.bmi = {};
    gdi::BITMAPINFOHEADER& bh = out.bmi.bmiHeader;
    // Whatever header the file used, the copy is a plain 40-byte one with four-byte colours, so
    // later code handles a single layout. The resolution and image size fields stay zero.
    bh.biSize = 40;
    bh.biWidth = int32_t(w);
    bh.biHeight = int32_t(ht);
    bh.biPlanes = 1;
    bh.biBitCount = uint16_t(bpp);
    bh.biCompression = compression;
    bh.biClrUsed = uint32_t(colours);
    if (compression == gdi::BI_BITFIELDS) {
        std::memcpy(out.bmi.bmiColors, h + 40, 12);
    } else {
        // Entries are stored blue, green, red. Stepping by entry lets three-byte core colours and
        // four-byte ones share the loop, and the fourth byte is written as 0 whatever the file
        // holds.
        for (size_t i = 0; i < colours; ++i) {
            const uint8_t* c = h + hs + i * entry;
            out.bmi.bmiColors[i] = {c[0], c[1], c[2], 0};
        }
    }
    out.bits = rec + offBits;
    out.colours = colours;
    out.bitsSize = size_t(need);
    return true;
}

// A packed DIB (header, colours, bits) running to the end of the record.
bool ReadPackedDib(const uint8_t* rec, size_t recSize, size_t off, unsigned usage, Dib& out) {
    // Sixteen bytes cover the whole 12-byte core header, including the depth at offset 10. A
    // longer header needs 40 bytes and is tested separately before its later fields are read.
    if (off + 16 > recSize) return false;
    const uint8_t* h = rec + off;
    uint32_t hs = LeU32(h);
    size_t colours = 0, entry = hs == 12 ? 3 : 4;
    unsigned bpp = hs == 12 ? LeU16(h + 10) : (off + 40 <= recSize ? LeU16(h + 14) : 0);
    if (hs != 12 && off + 40 > recSize) return false;
    if (bpp <= 8 && bpp > 0) colours = (hs != 12 && LeU32(h + 32)) ? LeU32(h + 32) : (1u << bpp);
    // No palette has more entries than this. Stopping here keeps colours * entry small before it
    // goes into the offsets.
    if (colours > 256) return false;
    // Only a 40-byte header has its three masks after it, and they count as part of the header
    // block: 40 + 12 = 52, the minimum ReadDib asks for in that case.
    uint64_t masks = (hs == 40 && LeU32(h + 16) == gdi::BI_BITFIELDS) ? 12 : 0;
    uint64_t cbBmi = uint64_t(hs) + colours * entry + masks;
    if (off + cbBmi > recSize) return false;
    return ReadDib(rec, recSize, off, cbBmi, off + cbBmi, recSize - off - cbBmi, usage, out);
}

// Plays one metafile once. Run sets up the fit and the defaults, then hands each record to PlayEmf
// or PlayWmf, which change s_ and table_ or call the drawing helpers. Coordinates go through P or
// R to become device pixels before gdi sees them, and pens and fonts are made lazily by Realize.
// Each drawing helper also adds an estimated cost to work_, which Run compares with the budget
// between records.
class Player {
public:
    Player(gdi::HDC dc, const Metafile& m, const gdi::RECT& dest, PlayReport& report)
        : dc_(dc), m_(m), dest_(dest), report_(report) {}
    // Still selected at this point, they are freed when the caller's state comes back.
    ~Player() {
        if (penH_) gdi::DeleteObject(penH_);
        if (fontH_) gdi::DeleteObject(fontH_);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    bool Run();

private:
    // geometry
    void Dirty() { dirty_ = true; }
    const Xf& Total();
    // Maps a logical point to device pixels through the transform in force now. A point already
    // converted does not move when the mapping changes later.
    gdi::POINT P(double x, double y) {
        const Xf& t = Total();
        return {Clamp(t.a * x + t.c * y + t.e), Clamp(t.b * x + t.d * y + t.f)};
    }
    // True while the axes stay parallel to the device's, mirrored or not. Then a rectangle maps to
    // a rectangle and the gdi shape calls can be used directly.
    bool Straight() {
        const Xf& t = Total();
        return std::fabs(t.b) < 1e-9 && std::fabs(t.c) < 1e-9;
    }
    // The device length of one logical unit along x, rotation included, without a sign. ScaleY is
    // the same for y.
    double ScaleX() { const Xf& t = Total(); return std::hypot(t.a, t.b); }
    double ScaleY() { const Xf& t = Total(); return std::hypot(t.c, t.d); }
    // Maps two opposite corners and sorts them, so left <= right and top <= bottom even when an
    // axis is mirrored. Under a rotation this is only the box of those two corners, not of the
    // whole turned rectangle.
    gdi::RECT R(double l, double t, double r, double b) {
        gdi::POINT p = P(l, t), q = P(r, b);
        return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    }
    void SetMapMode(int mode);

    // objects
    void Realize();
    void Select(uint32_t index);
    void Delete(uint32_t index);
    bool Put(uint32_t index, std::shared_ptr<Obj> o);
    uint32_t FreeSlot();
    std::shared_ptr<Obj> MakeBrush(unsigned style, gdi::COLORREF color, unsigned hatch);
    std::shared_ptr<Obj> MakePatternBrush(const Dib& dib);

    // drawing
    void Drew(bool ok) { if (ok) drew_ = true; }
    void Shape(int kind, double l, double t, double r, double b, double x1, double y1, double x2, double y2);
    void Poly(int kind, const std::vector<gdi::POINT>& pts);
    void LineTo(gdi::POINT q);
    void Text(double x, double y, const std::string& utf8, unsigned options, const gdi::RECT* rc,
              const std::vector<double>& dx);
    void DibTo(const Dib& dib, double x, double y, double w, double h, int sx, int sy, int sw, int sh, uint32_t rop);
    void PatBltL(double x, double y, double w, double h, uint32_t rop);
    void Clip(double l, double t, double r, double b, bool exclude);
    void SaveState();
    void RestoreState(int relative);
    void ResetClip();

    void PlayEmf(const MetafileRecord& r);
    void PlayWmf(const MetafileRecord& r);
    // T is the stored coordinate type, int16_t or int32_t. The points come out already mapped to
    // device pixels.
    template <typename T> bool ReadPoints(const uint8_t* p, size_t avail, size_t count, std::vector<gdi::POINT>& out);

    gdi::HDC dc_;
    const Metafile& m_;
    // Starts as the caller's rectangle, whose sides may be reversed to mirror the picture. Run
    // replaces it with the sorted one once final_ has been computed.
    gdi::RECT dest_;
    PlayReport& report_;
    // The last step of the mapping, from the page coordinates of the recording to the destination.
    // Run sets it once, as a scale and an offset without rotation.
    Xf final_;
    // World, then page, then final_, cached. Valid only while dirty_ is false, so read it through
    // Total.
    Xf total_;
    bool dirty_ = true;
    State s_;
    std::vector<State> stack_;
    // Indexed by the object numbers in the file; an empty pointer is a free slot. An object
    // deleted here stays alive while s_ or a saved State still refers to it.
    std::vector<std::shared_ptr<Obj>> table_;
    // No slot below this index is free. It is a lower bound that Delete lowers and FreeSlot
    // raises, so finding a slot does not rescan the table from the start.
    size_t firstFree_ = 0;
    // The objects that penH_ and fontH_ were last made from. When they match s_ and the scale is
    // unchanged, Realize has nothing to do.
    ObjPtr realizedPen_, realizedFont_;
    gdi::HPEN penH_ = nullptr;
    gdi::HFONT fontH_ = nullptr;
    // The scales used for those handles. -1 cannot equal a real scale, which is never negative, so
    // it forces a rebuild for objects whose size depends on it.
    double realizedPenScale_ = -1, realizedFontScale_ = -1;
    bool drew_ = false;
    bool emf_ = true;
    // penWork_ is the cost per pixel of outline for the current pen, set by Realize, so Realize
    // has to run before Work. work_ only ever grows during a playback.
    double penWork_ = 1, work_ = 0;
    void Work(double outline) { work_ += outline * penWork_; }
    // The pixels of box (right and bottom included) inside the clip.
    double Area(const gdi::RECT& box);
    // A shape filled with the brush: its area (also when it only goes into a path, which then
    // costs its own area when filled).
    void Fill(const gdi::RECT& box) {
        // A null brush has weight 0 and costs nothing, and the test also spares it the clip query
        // in Area.
        if (s_.fillWork > 0) work_ += Area(box) * s_.fillWork;
    }
    // A block written whatever the brush (blits, opaque text boxes).
    void Cover(const gdi::RECT& box, double perPixel) { work_ += Area(box) * perPixel; }
    // The path just closed: its outline stroked, its area filled.
    void PathWork(bool stroke, bool fill);
};

// Counts only pixels that can really be touched, so a huge shape mostly outside the clip stays
// cheap. With a clip from 0 to 100 and a box from -10 to 20, the width is min(21, 100) - max(-10,
// 0) = 21. No overlap gives 0.
double Player::Area(const gdi::RECT& box) {
    gdi::RECT c;
    // When the context cannot give a clip box, the destination serves as the limit.
    if (gdi::GetClipBox(dc_, &c) == gdi::ERROR) c = dest_;
    const double w = double(std::min(box.right + 1, c.right)) - std::max(box.left, c.left);
    const double h = double(std::min(box.bottom + 1, c.bottom)) - std::max(box.top, c.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Must run before the fill or stroke call, because that call uses the path up. The first GetPath
// only asks for the number of points, and an empty or unfinished path returns here at no cost.
void Player::PathWork(bool stroke, bool fill) {
    const int n = gdi::GetPath(dc_, nullptr, nullptr, 0);
    if (n <= 0) return;
    std::vector<gdi::POINT> pts(static_cast<size_t>(n));
    std::vector<uint8_t> types(static_cast<size_t>(n));
    if (gdi::GetPath(dc_, pts.data(), types.data(), n) != n) return;
    // The points are used without their types, so jumps between figures count as drawn length and
    // a curve is priced by its control points.
    if (stroke) Work(OutlineOf(pts));
    if (fill) Fill(BoxOf(pts));
}

const Xf& Player::Total() {
    if (!dirty_) return total_;
    const State& s = s_;
    Xf page;
    // A window extent of 0 would divide by zero, so that case falls back to the MM_TEXT mapping,
    // which only moves the origin.
    if (s.mapMode != MM_TEXT && s.winExtX != 0 && s.winExtY != 0) {
        // Viewport over window gives pixels per unit: 96 over 254 units is about 0.378. Opposite
        // signs give a mirrored axis.
        double sx = s.vpExtX / s.winExtX, sy = s.vpExtY / s.winExtY;
        if (s.mapMode == MM_ISOTROPIC) {
            // The smaller magnitude on both axes, each keeping its sign.
            double k = std::min(std::fabs(sx), std::fabs(sy));
            sx = sx < 0 ? -k : k;
            sy = sy < 0 ? -k : k;
        }
        // The offset makes the window origin land on the viewport origin: with a window origin of
        // 100, a scale of 2 and a viewport origin of 10, e = 10 - 200 = -190, and x = 100 maps to
        // 10.
        page = {sx, 0, 0, sy, s.vpOrgX - s.winOrgX * sx, s.vpOrgY - s.winOrgY * sy};
    } else {
        page = {1, 0, 0, 1, s.vpOrgX - s.winOrgX, s.vpOrgY - s.winOrgY};
    }
    total_ = Then(Then(s.world, page), final_);
    // An overflowed product collapses to zero, which sends every point to the device origin and
    // keeps NaN out of the scale and angle calculations.
    if (!Finite(total_)) total_ = Xf{0, 0, 0, 0, 0, 0};
    dirty_ = false;
    return total_;
}

// Changing the mode also replaces the extents for the metric modes and MM_TEXT. The isotropic and
// anisotropic modes keep the extents already there, for the file to change with its own records. A
// mode outside the known range is ignored.
void Player::SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return;
    State& s = s_;
    double pxX = emf_ ? m_.devicePixels.cx : 96, pxY = emf_ ? m_.devicePixels.cy : 96;
    double mmX = emf_ ? m_.deviceMillimetres.cx : 25.4, mmY = emf_ ? m_.deviceMillimetres.cy : 25.4;
    // If any size is missing, all four are replaced together, since mixing a real pixel count with
    // an assumed millimetre size would give a wrong scale. 96 pixels over 25.4 mm is 96 per inch.
    if (pxX <= 0 || pxY <= 0 || mmX <= 0 || mmY <= 0) pxX = pxY = 96, mmX = mmY = 25.4;
    // Units per millimetre of the metric modes; their y axis points up.
    double upm = 0;
    switch (mode) {
    case MM_LOMETRIC: upm = 10; break;
    case MM_HIMETRIC: upm = 100; break;
    case MM_LOENGLISH: upm = 100 / 25.4; break;
    case MM_HIENGLISH: upm = 1000 / 25.4; break;
    case MM_TWIPS: upm = 1440 / 25.4; break;
    default: break;
    }
    // The window is the whole device in the mode's units and the viewport the whole device in
    // pixels. At 96 pixels over 25.4 mm, MM_LOMETRIC gives a window extent of 254 for 96 pixels.
    // The negative viewport height turns the y axis upwards.
    if (upm > 0) {
        s.winExtX = mmX * upm;
        s.winExtY = mmY * upm;
        s.vpExtX = pxX;
        s.vpExtY = -pxY;
    } else if (mode == MM_TEXT) {
        s.winExtX = s.winExtY = s.vpExtX = s.vpExtY = 1;
    }
    s.mapMode = mode;
    Dirty();
}

// Brings the context's pen and font in line with s_ at the current scale. Called before drawing
// rather than on selection, because the mapping may change between selecting an object and using
// it. It costs little when nothing changed, so the helpers call it freely.
void Player::Realize() {
    // The square root of the determinant is the geometric mean of the two scales: 2 across and 8
    // down give 4. A pen has a single width, so it takes this one even when the axes differ.
    double ps = std::sqrt(std::fabs(Total().a * Total().d - Total().b * Total().c));
    // A zero-width pen does not depend on the scale, so a change of mapping alone does not rebuild
    // it.
    if (s_.pen != realizedPen_ || (s_.pen && s_.pen->penWidth > 0 && ps != realizedPenScale_)) {
        realizedPen_ = s_.pen;
        realizedPenScale_ = ps;
        if (s_.pen) {
            const Obj& o = *s_.pen;
            // A pen wider than the whole destination looks no different and only costs time.
            double widest = std::min(4096.0, 2.0 * (double(dest_.right - dest_.left) + (dest_.bottom - dest_.top)) + 16);
            // A pen with a width never falls below one pixel, however small the scale, so thin
            // lines do not vanish. Ten units at a scale of 0.5 give 5 pixels.
            int w = o.penWidth > 0 ? std::max(1, Clamp(std::min(o.penWidth * ps, widest))) : 0;
            unsigned style = o.penStyle;
            gdi::HPEN pen;
            // End caps and joins only show on pens wider than a pixel. Anything else goes through
            // CreatePen, which takes just the basic style.
            if ((style & gdi::PS_TYPE_MASK) == unsigned(gdi::PS_GEOMETRIC) && w > 1) {
                gdi::LOGBRUSH lb{gdi::BS_SOLID, o.color, 0};
                // User and alternate styles lose their style bits and so become solid, since no
                // dash lengths are handed to ExtCreatePen here.
                unsigned st = style & (gdi::PS_STYLE_MASK | gdi::PS_ENDCAP_MASK | gdi::PS_JOIN_MASK);
                if ((st & gdi::PS_STYLE_MASK) == unsigned(gdi::PS_USERSTYLE) ||
                    (st & gdi::PS_STYLE_MASK) == unsigned(gdi::PS_ALTERNATE))
                    st &= ~unsigned(gdi::PS_STYLE_MASK);
                pen = gdi::ExtCreatePen(gdi::PS_GEOMETRIC | st, unsigned(w), &lb, 0, nullptr);
            } else {
                int st = int(style & gdi::PS_STYLE_MASK);
                if (st > gdi::PS_INSIDEFRAME) st = gdi::PS_SOLID;
                pen = gdi::CreatePen(st, w, o.color);
            }
            // A deleted pen draws nothing, so the one in use is deleted only once replaced.
            penWork_ = std::max(1.0, w / 8.0);
            if (pen && gdi::SelectObject(dc_, pen)) {
                if (penH_) gdi::DeleteObject(penH_);
                penH_ = pen;
            } else if (pen) {
                gdi::DeleteObject(pen);
            }
        }
    }
    // Text height follows the y scale and character width the x scale, so an uneven mapping
    // stretches text as it does shapes.
    double fs = ScaleY();
    if (s_.font != realizedFont_ || (s_.font && fs != realizedFontScale_)) {
        realizedFont_ = s_.font;
        realizedFontScale_ = fs;
        if (s_.font) {
            gdi::LOGFONT lf = s_.font->lf;
            // The sign is kept: a negative height measures the characters themselves and a
            // positive one the whole cell.
            lf.lfHeight = Clamp(std::clamp(lf.lfHeight * fs, -4096.0, 4096.0));
            // A height that rounds to 0 would ask for the default size and so come out larger than
            // intended. One pixel with the original sign is used instead: 10 units at 0.03 give
            // 0.3, rounded to 0, then raised to 1.
            if (lf.lfHeight == 0 && s_.font->lf.lfHeight != 0) lf.lfHeight = s_.font->lf.lfHeight < 0 ? -1 : 1;
            lf.lfWidth = Clamp(std::clamp(lf.lfWidth * ScaleX(), 0.0, 4096.0));
            // A rotating transform turns the text with it.
            const Xf& t = Total();
            // The direction in which the logical x axis now runs, in tenths of a degree
            // counter-clockwise. The minus turns the device's downward y into an upward one: a =
            // 0, b = -1 gives atan2(1, 0), which is 900, text running up the page.
            double turn = std::atan2(-t.b, t.a) * 1800.0 / kPi;
            if (!Straight() || t.a < 0) {
                lf.lfEscapement = int32_t(std::lround(lf.lfEscapement + turn)) % 3600;
                lf.lfOrientation = lf.lfEscapement;
            }
            gdi::HFONT f = gdi::CreateFontIndirect(&lf);
            if (f && gdi::SelectObject(dc_, f)) {
                if (fontH_) gdi::DeleteObject(fontH_);
                fontH_ = f;
            } else if (f) {
                gdi::DeleteObject(f);
            }
        }
    }
}

// Builds a brush from a style, a colour and a hatch number. An unknown style or a hatch number out
// of range becomes a solid brush of the colour, so the slot still holds something usable.
std::shared_ptr<Obj> Player::MakeBrush(unsigned style, gdi::COLORREF color, unsigned hatch) {
    auto o = std::make_shared<Obj>();
    o->k = Obj::K::Brush;
    gdi::HBRUSH b = nullptr;
    // The holder keeps a null handle here. Select recognises that and picks the stock null brush
    // instead.
    if (style == gdi::BS_NULL) {
        b = nullptr;
        o->fillWork = 0;
    } else if (style == gdi::BS_HATCHED && hatch <= unsigned(gdi::HS_DIAGCROSS)) {
        b = gdi::CreateHatchBrush(int(hatch), color & 0xFFFFFF);
        o->fillWork = kPatternFillWork;
    } else {
        b = gdi::CreateSolidBrush(color & 0xFFFFFF);
    }
    o->brush = std::make_shared<BrushHolder>(b);
    return o;
}

// Repacks the checked bitmap as header, four-byte colours and rows, the contiguous layout
// CreateDIBPatternBrushPt expects. In the record these parts may be apart or have three-byte
// colours, so the original bytes cannot be passed on.
std::shared_ptr<Obj> Player::MakePatternBrush(const Dib& dib) {
    auto o = std::make_shared<Obj>();
    o->k = Obj::K::Brush;
    const auto& h = dib.bmi.bmiHeader;
    gdi::HBRUSH b = nullptr;
    if (h.biCompression == gdi::BI_RGB && h.biWidth <= 4096 && std::abs(h.biHeight) <= 4096) {
        std::vector<uint8_t> packed(40 + dib.colours * 4 + dib.bitsSize);
        std::memcpy(packed.data(), &h, 40);
        std::memcpy(packed.data() + 40, dib.bmi.bmiColors, dib.colours * 4);
        std::memcpy(packed.data() + 40 + dib.colours * 4, dib.bits, dib.bitsSize);
        b = gdi::CreateDIBPatternBrushPt(packed.data(), gdi::DIB_RGB_COLORS);
        o->fillWork = kPatternFillWork;
    }
    // Reached for masked or very large bitmaps and when gdi refuses the pattern. Solid black
    // stands in, and the work weight goes back to that of a solid brush.
    if (!b) {
        b = gdi::CreateSolidBrush(0);
        o->fillWork = 1;
    }
    o->brush = std::make_shared<BrushHolder>(b);
    return o;
}

// Stores an object in a slot, replacing what was there. EMF records name their index, so it may
// lie beyond the end; the gap is filled with empty slots. False means that the index is over the
// limit and the object is dropped.
bool Player::Put(uint32_t index, std::shared_ptr<Obj> o) {
    if (index >= kMaxObjects) return false;
    if (index >= table_.size()) table_.resize(size_t(index) + 1);
    table_[index] = std::move(o);
    return true;
}

// The lowest free slot, as the recorder numbered its objects.
uint32_t Player::FreeSlot() {
    while (firstFree_ < table_.size() && table_[firstFree_]) ++firstFree_;
    // Returns the table's size when no slot is free, and Put then adds one entry. With 0, 1 and 2
    // in use and 1 deleted, the next object gets 1 and the one after it gets 3. The slot is only
    // found here, not reserved.
    return uint32_t(firstFree_);
}

// A brush goes into the context at once, because it needs no scaling. Pens and fonts are only
// noted in s_ for Realize. Selecting an empty or unknown slot leaves the current object in place.
void Player::Select(uint32_t index) {
    // In EMF the top bit marks a stock object and the rest is its number. WMF has no such marking
    // and always uses the table.
    if (emf_ && (index & 0x80000000u)) {
        int stock = int(index & 0x7FFFFFFF);
        if (stock <= gdi::NULL_BRUSH) {
            // The stock brush is selected before s_.brush lets go of the old one, because dropping
            // the last reference deletes the handle and it should not still be selected then.
            gdi::SelectObject(dc_, gdi::GetStockObject(stock));
            s_.brush = nullptr;
            s_.fillWork = stock != gdi::NULL_BRUSH ? 1 : 0;
        } else if (stock == gdi::WHITE_PEN || stock == gdi::BLACK_PEN || stock == gdi::NULL_PEN) {
            // Stock pens become ordinary Obj entries of width 0 so that Realize treats them like
            // any other pen. A fresh object differs from realizedPen_, which forces the change.
            auto o = std::make_shared<Obj>();
            o->k = Obj::K::Pen;
            o->penStyle = stock == gdi::NULL_PEN ? gdi::PS_NULL : gdi::PS_SOLID;
            o->color = stock == gdi::WHITE_PEN ? 0xFFFFFF : 0;
            s_.pen = o;
        } else if (stock >= gdi::OEM_FIXED_FONT && stock <= gdi::DEFAULT_GUI_FONT && stock != gdi::DEFAULT_PALETTE) {
            // A stock font goes in directly and unscaled. With both pointers null, Realize leaves
            // it alone until the file selects a font of its own.
            s_.font = nullptr;
            realizedFont_ = nullptr;
            gdi::SelectObject(dc_, gdi::GetStockObject(stock));
        }
        return;
    }
    if (index >= table_.size() || !table_[index]) return;
    const auto& o = table_[index];
    switch (o->k) {
    case Obj::K::Pen: s_.pen = o; break;
    case Obj::K::Font: s_.font = o; break;
    case Obj::K::Brush:
        // As with the stock brushes, the new handle is selected first and only then is the
        // reference to the old brush replaced.
        if (o->brush && o->brush->h) gdi::SelectObject(dc_, o->brush->h);
        else gdi::SelectObject(dc_, gdi::GetStockObject(gdi::NULL_BRUSH));
        s_.brush = o;
        s_.fillWork = o->brush && o->brush->h ? o->fillWork : 0;
        break;
    default: break;
    }
}

// Only empties the slot. If the object is still selected, s_ keeps it alive and drawing goes on
// with it. An EMF stock index has its top bit set, lies far beyond the table and is ignored.
void Player::Delete(uint32_t index) {
    if (index >= table_.size()) return;
    table_[index].reset();
    firstFree_ = std::min(firstFree_, size_t(index));
}

// Draws the closed shapes and arcs given by a box. While the axes are straight the gdi call does
// the work. Otherwise the outline is computed in logical space, mapped point by point and passed
// to Poly. (x1, y1) and (x2, y2) are the start and end radials for kinds 3 and up.
void Player::Shape(int kind, double l, double t, double r, double b, double x1, double y1, double x2, double y2) {
    // kind: 0 rectangle, 1 ellipse, 2 round rect (x1, y1 corner), 3 arc, 4 arc-to, 5 chord, 6 pie
    Realize();
    {
        gdi::RECT box = R(l, t, r, b);
        // The perimeter of the mapped box, charged for every kind, even an arc that covers only
        // part of it.
        Work(2.0 * (double(box.right) - box.left + box.bottom - box.top));
    }
    if (Straight()) {
        gdi::RECT rc = R(l, t, r, b);
        // The full box is charged for ellipses, chords and pies too, which is at least the area
        // they fill.
        if (kind != 3 && kind != 4) Fill(rc);  // arcs are outlines only
        gdi::POINT s = P(x1, y1), e = P(x2, y2);
        const Xf& tx = Total();
        // One mirrored axis turns counter-clockwise into clockwise: swap the radials back.
        if ((tx.a < 0) != (tx.d < 0) && kind >= 3) std::swap(s, e);
        switch (kind) {
        case 0: Drew(gdi::Rectangle(dc_, rc.left, rc.top, rc.right, rc.bottom)); break;
        case 1: Drew(gdi::Ellipse(dc_, rc.left, rc.top, rc.right, rc.bottom)); break;
        case 2:
            // The corner size is a length, not a position, so it is scaled without the offset and
            // without a mirrored axis's sign.
            Drew(gdi::RoundRect(dc_, rc.left, rc.top, rc.right, rc.bottom, Clamp(std::fabs(x1 * tx.a)),
                                Clamp(std::fabs(y1 * tx.d))));
            break;
        case 3: Drew(gdi::Arc(dc_, rc.left, rc.top, rc.right, rc.bottom, s.x, s.y, e.x, e.y)); break;
        case 4: Drew(gdi::ArcTo(dc_, rc.left, rc.top, rc.right, rc.bottom, s.x, s.y, e.x, e.y)); break;
        case 5: Drew(gdi::Chord(dc_, rc.left, rc.top, rc.right, rc.bottom, s.x, s.y, e.x, e.y)); break;
        case 6: Drew(gdi::Pie(dc_, rc.left, rc.top, rc.right, rc.bottom, s.x, s.y, e.x, e.y)); break;
        }
        return;
    }
    // Turned: the outline in logical space, then each point mapped.
    std::vector<gdi::POINT> pts;
    // Half sizes are taken as magnitudes, so a box with reversed corners gives the same centre and
    // radii.
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    // The angle runs counter-clockwise with y pointing down, hence the minus before the sine.
    auto at = [&](double a) { return P(cx + rx * std::cos(a), cy - ry * std::sin(a)); };
    const int steps = 72;
    if (kind == 0) {
        pts = {P(l, t), P(r, t), P(r, b), P(l, b)};
        Poly(3, pts);
        return;
    }
    if (kind == 1 || kind == 2) {
        if (kind == 2) {
            // x1 and y1 are the full width and height of the corner ellipse, so they are halved
            // and then limited to half the box, which stops opposite corners from overlapping.
            double ex = std::min(std::fabs(x1) / 2, rx), ey = std::min(std::fabs(y1) / 2, ry);
            double L = std::min(l, r), T = std::min(t, b), Rr = std::max(l, r), B = std::max(t, b);
            // One row per corner: the centre of its arc and the angle it starts from, going
            // counter-clockwise from the top right. Each gives 19 points over a quarter turn, and
            // the polygon joins the four arcs with the straight sides.
            const double c[4][3] = {{Rr - ex, T + ey, 0}, {L + ex, T + ey, kPi / 2}, {L + ex, B - ey, kPi}, {Rr - ex, B - ey, 1.5 * kPi}};
            for (const auto& q : c)
                for (int i = 0; i <= steps / 4; ++i) {
                    double a = q[2] + (kPi / 2) * i / (steps / 4);
                    pts.push_back(P(q[0] + ex * std::cos(a), q[1] - ey * std::sin(a)));
                }
        } else {
            for (int i = 0; i < steps; ++i) pts.push_back(at(2 * kPi * i / steps));
        }
        Poly(3, pts);
        return;
    }
    // Dividing by the radii turns the ellipse into a circle, so the angle is the parameter that at
    // expects. A flat box has a radius of 0, replaced by 1 to avoid dividing by zero.
    auto angle = [&](double x, double y) {
        return std::atan2(-(y - cy) / (ry > 0 ? ry : 1), (x - cx) / (rx > 0 ? rx : 1));
    };
    double a0 = angle(x1, y1), a1 = angle(x2, y2);
    // The arc runs counter-clockwise from start to end, so the end must be the larger angle. Equal
    // angles become a full turn.
    if (a1 <= a0) a1 += 2 * kPi;
    // About one segment for every 5 degrees, and at least two: an arc of 93 degrees gives
    // int(18.6) + 1 = 19.
    int n = std::max(2, int(steps * (a1 - a0) / (2 * kPi)) + 1);
    for (int i = 0; i <= n; ++i) pts.push_back(at(a0 + (a1 - a0) * i / n));
    // An arc stays open. An arc-to is first joined to the current position by a line and then
    // leaves the position at its end. A chord or pie is closed by the polygon, the pie through the
    // added centre.
    if (kind == 3) Poly(1, pts);
    else if (kind == 4) { gdi::LineTo(dc_, pts[0].x, pts[0].y); Poly(2, pts); }
    else {
        if (kind == 6) pts.push_back(P(cx, cy));
        Poly(3, pts);
    }
}

// Takes points already in device pixels; PlayEmf, PlayWmf and the turned shapes all end here.
// Curves are priced by their control points, whose joined length is never less than the curve's.
void Player::Poly(int kind, const std::vector<gdi::POINT>& pts) {
    // kind: 1 polyline, 2 polyline-to, 3 polygon, 4 bezier, 5 bezier-to
    if (pts.empty()) return;
    Realize();
    int n = int(pts.size());
    Work(OutlineOf(pts));
    if (kind == 3) Fill(BoxOf(pts));
    switch (kind) {
    case 1: Drew(gdi::Polyline(dc_, pts.data(), n)); break;
    case 2: Drew(gdi::PolylineTo(dc_, pts.data(), unsigned(n))); break;
    case 3: Drew(gdi::Polygon(dc_, pts.data(), n)); break;
    // A curve run is a start point plus three points for each curve, so 7 points make two. The
    // continuing form starts from the current position and needs a multiple of three. Any other
    // count draws nothing.
    case 4: if (n % 3 == 1) Drew(gdi::PolyBezier(dc_, pts.data(), unsigned(n))); break;
    case 5: if (n % 3 == 0) Drew(gdi::PolyBezierTo(dc_, pts.data(), unsigned(n))); break;
    }
}

// The start is known only to the context, so it is asked for to price the line. If that fails,
// from equals q and the line counts as having no length.
void Player::LineTo(gdi::POINT q) {
    Realize();
    gdi::POINT from{q.x, q.y};
    gdi::GetCurrentPositionEx(dc_, &from);
    Work(OutlineOf({from, q}));
    Drew(gdi::LineTo(dc_, q.x, q.y));
}

// The position is logical and the advances are logical widths, but rc is already in device pixels.
// An empty dx leaves the spacing to the font.
void Player::Text(double x, double y, const std::string& utf8, unsigned options, const gdi::RECT* rc,
                  const std::vector<double>& dx) {
    Realize();
    gdi::POINT p = P(x, y);
    std::vector<int> ddx;
    if (!dx.empty()) {
        // Advances placed in device space from their running sums, so rounding does not drift.
        double sx = ScaleX(), run = 0;
        int prev = 0;
        for (double v : dx) {
            // Ten units at a scale of 0.25, four times over, run 2.5, 5, 7.5, 10 and round to 2,
            // 5, 8, 10, giving advances of 2, 3, 3, 2 and the right total of 10. Rounding each
            // alone would give 2 four times, 8 in all.
            run += v * sx;
            int cur = Clamp(run);
            ddx.push_back(cur - prev);
            prev = cur;
        }
    }
    options &= gdi::ETO_OPAQUE | gdi::ETO_CLIPPED;
    // Without a rectangle there is nothing to clip to or paint, so the options are dropped.
    if (rc == nullptr) options = 0;
    if ((options & gdi::ETO_OPAQUE) && rc) Cover(*rc, 1);
    bool ok;
    // The advances apply per character; give them only when they match the text's length.
    size_t chars = 0;
    // Counts UTF-8 characters by skipping the continuation bytes, those of the form 10xxxxxx.
    for (unsigned char c : utf8) chars += (c & 0xC0) != 0x80;
    const int* d = (!ddx.empty() && ddx.size() >= chars) ? ddx.data() : nullptr;
    if (options || d) ok = gdi::ExtTextOut(dc_, p.x, p.y, options, rc, utf8, d);
    else ok = gdi::TextOut(dc_, p.x, p.y, utf8);
    // An empty string counts as drawing only when a box option came with it.
    Drew(ok && (!utf8.empty() || options));
}

// Draws a block of a bitmap into a logical rectangle. Only two opposite corners are mapped, so the
// image stays upright under a rotation. A mirrored axis makes dw or dh negative, and gdi then
// flips the image.
void Player::DibTo(const Dib& dib, double x, double y, double w, double h, int sx, int sy, int sw, int sh, uint32_t rop) {
    gdi::POINT p = P(x, y), q = P(x + w, y + h);
    int dw = q.x - p.x, dh = q.y - p.y;
    if (dw == 0 || dh == 0) return;
    Cover(BoxOf({p, q}), kBitmapWork);
    Drew(gdi::StretchDIBits(dc_, p.x, p.y, dw, dh, sx, sy, sw, sh, dib.bits, &dib.bmi, gdi::DIB_RGB_COLORS, rop) != 0);
}

void Player::PatBltL(double x, double y, double w, double h, uint32_t rop) {
    gdi::RECT rc = R(x, y, x + w, y + h);
    // Some raster operations write without looking at the brush, so each pixel is charged at least
    // 1 even with the null brush.
    Cover(rc, std::max(1.0, s_.fillWork));
    Drew(gdi::PatBlt(dc_, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, rop));
}

// A rectangle goes to gdi directly while the axes are straight. When turned it becomes a
// four-cornered region, because its upright box would let too much through or exclude too much.
void Player::Clip(double l, double t, double r, double b, bool exclude) {
    if (Straight()) {
        gdi::RECT rc = R(l, t, r, b);
        if (exclude) gdi::ExcludeClipRect(dc_, rc.left, rc.top, rc.right, rc.bottom);
        else gdi::IntersectClipRect(dc_, rc.left, rc.top, rc.right, rc.bottom);
        return;
    }
    gdi::POINT pts[4] = {P(l, t), P(r, t), P(r, b), P(l, b)};
    gdi::HRGN rgn = gdi::CreatePolygonRgn(pts, 4, gdi::ALTERNATE);
    if (!rgn) return;
    gdi::ExtSelectClipRgn(dc_, rgn, exclude ? gdi::RGN_DIFF : gdi::RGN_AND);
    gdi::DeleteObject(rgn);
}

// Dropping the clip region also drops the limit to the destination that Run set, so the second
// call has to put it back.
void Player::ResetClip() {
    gdi::SelectClipRgn(dc_, nullptr);
    gdi::IntersectClipRect(dc_, dest_.left, dest_.top, dest_.right, dest_.bottom);
}

// stack_ and the context's own stack are pushed together and must stay level, because RestoreState
// applies one relative number to both.
void Player::SaveState() {
    if (stack_.size() >= kMaxSaveDepth) return;
    stack_.push_back(s_);
    gdi::SaveDC(dc_);
}

// relative counts back from the newest save: with three levels and -2, s_ becomes stack_[1] and
// one level remains. Zero, positive or too large a count is ignored, so the file cannot pop the
// level PlayMetafile saved for the caller. The negation is done in 64 bits because the smallest
// int has no positive counterpart.
void Player::RestoreState(int relative) {
    if (relative >= 0 || size_t(-int64_t(relative)) > stack_.size()) return;
    size_t keep = stack_.size() - size_t(-int64_t(relative));
    s_ = stack_[keep];
    stack_.resize(keep);
    gdi::RestoreDC(dc_, relative);
    // The context's pen and font came back with it; realise ours again on the next drawing.
    realizedPen_ = nullptr;
    realizedFont_ = nullptr;
    realizedPenScale_ = realizedFontScale_ = -1;
    Dirty();
}

template <typename T>
bool Player::ReadPoints(const uint8_t* p, size_t avail, size_t count, std::vector<gdi::POINT>& out) {
    // Dividing the space available avoids the overflow that count times size could have: 28 bytes
    // hold at most 7 points of 16-bit pairs. The test comes before the reserve, so a false count
    // cannot cause a huge allocation.
    const size_t each = 2 * sizeof(T);
    if (count > avail / each) return false;
    out.clear();
    out.reserve(count);
    for (size_t i = 0; i < count; ++i, p += each) {
        double x = sizeof(T) == 4 ? double(LeI32(p)) : double(LeI16(p));
        double y = sizeof(T) == 4 ? double(LeI32(p + 4)) : double(LeI16(p + 2));
        out.push_back(P(x, y));
    }
    return true;
}

// Reads little-endian UTF-16 units; chars counts units, not characters. A surrogate without its
// partner becomes U+FFFD, so the result is valid UTF-8. The pair D83D DE00 gives 0x10000 + 0xF400
// + 0x200 = 0x1F600, written as four bytes.
std::string Utf16ToUtf8(const uint8_t* p, size_t chars) {
    std::string s;
    for (size_t i = 0; i < chars; ++i) {
        uint32_t c = LeU16(p + 2 * i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars) {
            uint32_t lo = LeU16(p + 2 * i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) { c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00); ++i; }
        }
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
        if (c < 0x80) s += char(c);
        else if (c < 0x800) { s += char(0xC0 | (c >> 6)); s += char(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) { s += char(0xE0 | (c >> 12)); s += char(0x80 | ((c >> 6) & 0x3F)); s += char(0x80 | (c & 0x3F)); }
        else { s += char(0xF0 | (c >> 18)); s += char(0x80 | ((c >> 12) & 0x3F)); s += char(0x80 | ((c >> 6) & 0x3F)); s += char(0x80 | (c & 0x3F)); }
    }
    return s;
}

// The name field has a fixed length and need not end in a zero, so both limits are tested, the
// length first.
std::string FaceName16(const uint8_t* p, size_t maxChars) {
    size_t n = 0;
    while (n < maxChars && LeU16(p + 2 * n) != 0) ++n;
    return Utf16ToUtf8(p, n);
}

// Plays one EMF record. The offsets count from the record's start, where type and size take 8
// bytes, so parameters begin at 8. Drawing records carry a 16-byte bounds box there that the
// player does not use, and their data begins at 24. A record too short for its fields is skipped
// and playback goes on.
void Player::PlayEmf(const MetafileRecord& r) {
    const uint8_t* p = m_.data.data() + r.offset;
    const size_t n = r.size;
    // Each case tests the length it needs before reading its fixed fields. Variable parts, such as
    // points, text and bitmaps, are checked on their own.
    auto need = [&](size_t k) { return n >= k; };
    std::vector<gdi::POINT> pts;
    switch (r.type) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16: {
        if (!need(28)) return;
        bool small = r.type >= EMR_POLYBEZIER16;
        size_t count = LeU32(p + 24);
        bool ok = small ? ReadPoints<int16_t>(p + 28, n - 28, count, pts) : ReadPoints<int32_t>(p + 28, n - 28, count, pts);
        if (!ok) return;
        // The 16-bit types are numbered in the same order as the 32-bit ones, so a constant shift
        // pairs them: 86 - 85 + 2 = 3, the 32-bit polygon.
        uint32_t base = small ? r.type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : r.type;
        int kind = base == EMR_POLYBEZIER ? 4 : base == EMR_POLYGON ? 3 : base == EMR_POLYLINE ? 1 : base == EMR_POLYBEZIERTO ? 5 : 2;
        Poly(kind, pts);
        return;
    }
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: {
        if (!need(32)) return;
        bool small = r.type >= EMR_POLYPOLYLINE16;
        size_t polys = LeU32(p + 24), total = LeU32(p + 28);
        // The count is limited by the bytes present before a vector of that size is created.
        if (polys > (n - 32) / 4) return;
        size_t ptsOff = 32 + polys * 4;
        std::vector<int> counts(polys);
        size_t sum = 0;
        for (size_t i = 0; i < polys; ++i) {
            uint32_t c = LeU32(p + 32 + 4 * i);
            // Refusing any single count above the total keeps each one in proportion, and the sum
            // must then match exactly. gdi walks the point array by these counts, so a larger sum
            // would read past its end.
            if (c > total) return;
            counts[i] = int(c);
            sum += c;
        }
        if (sum != total) return;
        bool ok = small ? ReadPoints<int16_t>(p + ptsOff, n - ptsOff, total, pts) : ReadPoints<int32_t>(p + ptsOff, n - ptsOff, total, pts);
        if (!ok || polys == 0) return;
        Realize();
        if (r.type == EMR_POLYPOLYGON || r.type == EMR_POLYPOLYGON16) {
            Work(OutlineOf(pts));
            Fill(BoxOf(pts));
            Drew(gdi::PolyPolygon(dc_, pts.data(), counts.data(), int(polys)));
        } else {
            Work(OutlineOf(pts));
            std::vector<uint32_t> uc(counts.begin(), counts.end());
            Drew(gdi::PolyPolyline(dc_, pts.data(), uc.data(), unsigned(polys)));
        }
        return;
    }
    case EMR_SETWINDOWEXTEX: if (need(16)) { s_.winExtX = LeI32(p + 8); s_.winExtY = LeI32(p + 12); Dirty(); } return;
    case EMR_SETWINDOWORGEX: if (need(16)) { s_.winOrgX = LeI32(p + 8); s_.winOrgY = LeI32(p + 12); Dirty(); } return;
    case EMR_SETVIEWPORTEXTEX: if (need(16)) { s_.vpExtX = LeI32(p + 8); s_.vpExtY = LeI32(p + 12); Dirty(); } return;
    case EMR_SETVIEWPORTORGEX: if (need(16)) { s_.vpOrgX = LeI32(p + 8); s_.vpOrgY = LeI32(p + 12); Dirty(); } return;
    case EMR_SCALEVIEWPORTEXTEX: case EMR_SCALEWINDOWEXTEX: {
        if (!need(24)) return;
        double xn = LeI32(p + 8), xd = LeI32(p + 12), yn = LeI32(p + 16), yd = LeI32(p + 20);
        // A zero divisor would make the extents infinite, so the record is skipped.
        if (xd == 0 || yd == 0) return;
        if (r.type == EMR_SCALEVIEWPORTEXTEX) { s_.vpExtX = s_.vpExtX * xn / xd; s_.vpExtY = s_.vpExtY * yn / yd; }
        else { s_.winExtX = s_.winExtX * xn / xd; s_.winExtY = s_.winExtY * yn / yd; }
        Dirty();
        return;
    }
    case EMR_SETMAPMODE: if (need(12)) SetMapMode(int(LeU32(p + 8))); return;
    case EMR_SETBKMODE: if (need(12)) gdi::SetBkMode(dc_, int(LeU32(p + 8))); return;
    case EMR_SETPOLYFILLMODE: if (need(12)) gdi::SetPolyFillMode(dc_, int(LeU32(p + 8))); return;
    case EMR_SETROP2: if (need(12)) gdi::SetROP2(dc_, int(LeU32(p + 8))); return;
    case EMR_SETSTRETCHBLTMODE: if (need(12)) gdi::SetStretchBltMode(dc_, int(LeU32(p + 8))); return;
    // Only the low five bits are passed on: the current-position flag and the horizontal and
    // vertical alignment.
    case EMR_SETTEXTALIGN: if (need(12)) gdi::SetTextAlign(dc_, LeU32(p + 8) & 0x1F); return;
    case EMR_SETTEXTCOLOR: if (need(12)) gdi::SetTextColor(dc_, LeU32(p + 8) & 0xFFFFFF); return;
    case EMR_SETBKCOLOR: if (need(12)) gdi::SetBkColor(dc_, LeU32(p + 8) & 0xFFFFFF); return;
    case EMR_SETBRUSHORGEX: if (need(16)) { gdi::POINT q = P(LeI32(p + 8), LeI32(p + 12)); gdi::SetBrushOrgEx(dc_, q.x, q.y, nullptr); } return;
    // The position is given to the context in device pixels, so window, viewport or world changes
    // that follow do not move it.
    case EMR_MOVETOEX: if (need(16)) { gdi::POINT q = P(LeI32(p + 8), LeI32(p + 12)); gdi::MoveToEx(dc_, q.x, q.y, nullptr); } return;
    case EMR_LINETO: if (need(16)) LineTo(P(LeI32(p + 8), LeI32(p + 12))); return;
    case EMR_SETPIXELV: if (need(20)) { gdi::POINT q = P(LeI32(p + 8), LeI32(p + 12)); Drew(gdi::SetPixelV(dc_, q.x, q.y, LeU32(p + 16) & 0xFFFFFF)); } return;
    case EMR_EXCLUDECLIPRECT: case EMR_INTERSECTCLIPRECT:
        if (need(24)) Clip(LeI32(p + 8), LeI32(p + 12), LeI32(p + 16), LeI32(p + 20), r.type == EMR_EXCLUDECLIPRECT);
        return;
    case EMR_SAVEDC: SaveState(); return;
    case EMR_RESTOREDC: if (need(12)) RestoreState(LeI32(p + 8)); return;
    case EMR_SETWORLDTRANSFORM: case EMR_MODIFYWORLDTRANSFORM: {
        if (!need(r.type == EMR_SETWORLDTRANSFORM ? 32 : 36)) return;
        // The six floats are stored in the field order of Xf, so they initialise it directly.
        Xf x{F32(p + 8), F32(p + 12), F32(p + 16), F32(p + 20), F32(p + 24), F32(p + 28)};
        if (!Finite(x)) return;
        // Setting the transform is treated as mode 4, a plain replacement. Mode 1 resets to the
        // identity and reads no meaning into x.
        uint32_t mode = r.type == EMR_SETWORLDTRANSFORM ? 4 : LeU32(p + 32);
        switch (mode) {
        case 1: s_.world = Xf{}; break;
        // Mode 2 applies the new transform before the existing one, mode 3 after it. With a move
        // followed by a scale the two give different offsets.
        case 2: s_.world = Then(x, s_.world); break;
        case 3: s_.world = Then(s_.world, x); break;
        case 4: s_.world = x; break;
        default: return;
        }
        Dirty();
        return;
    }
    case EMR_SELECTOBJECT: if (need(12)) Select(LeU32(p + 8)); return;
    case EMR_DELETEOBJECT: if (need(12)) Delete(LeU32(p + 8)); return;
    case EMR_CREATEPEN: {
        if (!need(28)) return;
        auto o = std::make_shared<Obj>();
        o->k = Obj::K::Pen;
        o->penStyle = LeU32(p + 12) & gdi::PS_STYLE_MASK;
        // The width is the x part of a point; the y part at 20 is not used. A negative width fails
        // the test for a positive width in Realize and gives the thinnest pen.
        o->penWidth = LeI32(p + 16);
        o->color = LeU32(p + 24) & 0xFFFFFF;
        Put(LeU32(p + 8), o);
        return;
    }
    case EMR_EXTCREATEPEN: {
        if (!need(52)) return;
        auto o = std::make_shared<Obj>();
        o->k = Obj::K::Pen;
        // Unlike the plain pen, the whole style is kept, because Realize reads the type, end cap
        // and join bits from it.
        o->penStyle = LeU32(p + 28);
        o->penWidth = LeU32(p + 32);
        o->color = LeU32(p + 40) & 0xFFFFFF;
        if (LeU32(p + 36) == gdi::BS_NULL) o->penStyle = gdi::PS_NULL;
        Put(LeU32(p + 8), o);
        return;
    }
    case EMR_CREATEBRUSHINDIRECT:
        if (need(24)) Put(LeU32(p + 8), MakeBrush(LeU32(p + 12), LeU32(p + 16), LeU32(p + 20)));
        return;
    case EMR_CREATEDIBPATTERNBRUSHPT: {
        if (!need(32)) return;
        Dib dib;
        // On a bitmap that cannot be read, the slot still gets a solid black brush, so a later
        // selection does not go on drawing with the previous one.
        if (ReadDib(p, n, LeU32(p + 16), LeU32(p + 20), LeU32(p + 24), LeU32(p + 28), LeU32(p + 12), dib))
            Put(LeU32(p + 8), MakePatternBrush(dib));
        else
            Put(LeU32(p + 8), MakeBrush(gdi::BS_SOLID, 0, 0));
        return;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        if (!need(12 + 92)) return;
        const uint8_t* f = p + 12;
        auto o = std::make_shared<Obj>();
        o->k = Obj::K::Font;
        gdi::LOGFONT& lf = o->lf;
        lf.lfHeight = LeI32(f);
        // A negative width becomes 0, which leaves the width to the font. The weight is limited to
        // the 0 to 1000 that LOGFONT defines.
        lf.lfWidth = std::max(0, LeI32(f + 4));
        lf.lfEscapement = LeI32(f + 8) % 3600;
        lf.lfOrientation = LeI32(f + 12) % 3600;
        lf.lfWeight = std::clamp(LeI32(f + 16), 0, 1000);
        lf.lfItalic = f[20];
        lf.lfUnderline = f[21];
        lf.lfStrikeOut = f[22];
        lf.lfCharSet = f[23];
        lf.lfOutPrecision = f[24];
        lf.lfClipPrecision = f[25];
        lf.lfQuality = f[26];
        lf.lfPitchAndFamily = f[27];
        lf.lfFaceName = FaceName16(f + 28, 32);
        Put(LeU32(p + 8), o);
        return;
    }
    case EMR_ELLIPSE: case EMR_RECTANGLE:
        if (need(24)) Shape(r.type == EMR_RECTANGLE ? 0 : 1, LeI32(p + 8), LeI32(p + 12), LeI32(p + 16), LeI32(p + 20), 0, 0, 0, 0);
        return;
    case EMR_ROUNDRECT:
        if (need(32)) Shape(2, LeI32(p + 8), LeI32(p + 12), LeI32(p + 16), LeI32(p + 20), LeI32(p + 24), LeI32(p + 28), 0, 0);
        return;
    case EMR_ARC: case EMR_ARCTO: case EMR_CHORD: case EMR_PIE: {
        if (!need(40)) return;
        int kind = r.type == EMR_ARC ? 3 : r.type == EMR_ARCTO ? 4 : r.type == EMR_CHORD ? 5 : 6;
        Shape(kind, LeI32(p + 8), LeI32(p + 12), LeI32(p + 16), LeI32(p + 20), LeI32(p + 24), LeI32(p + 28), LeI32(p + 32), LeI32(p + 36));
        return;
    }
    case EMR_BEGINPATH: gdi::BeginPath(dc_); return;
    case EMR_ENDPATH: gdi::EndPath(dc_); return;
    case EMR_ABORTPATH: gdi::AbortPath(dc_); return;
    case EMR_CLOSEFIGURE: gdi::CloseFigure(dc_); return;
    // Realize comes first so that the path is priced and drawn with the pen now selected. PathWork
    // follows while the path still exists, and the drawing call then uses it up.
    case EMR_FILLPATH: Realize(); PathWork(false, true); Drew(gdi::FillPath(dc_)); return;
    case EMR_STROKEPATH: Realize(); PathWork(true, false); Drew(gdi::StrokePath(dc_)); return;
    case EMR_STROKEANDFILLPATH: Realize(); PathWork(true, true); Drew(gdi::StrokeAndFillPath(dc_)); return;
    case EMR_EXTSELECTCLIPRGN: {
        if (!need(16)) return;
        uint32_t cb = LeU32(p + 8), mode = LeU32(p + 12);
        if (cb > n - 16 || mode < uint32_t(gdi::RGN_AND) || mode > uint32_t(gdi::RGN_COPY)) return;
        // Too short for a region header, so there is no region. Copy mode then means no clipping
        // beyond the destination, and the other modes change nothing.
        if (cb < 32) {
            if (mode == uint32_t(gdi::RGN_COPY)) ResetClip();
            return;
        }
        const uint8_t* h = p + 16;
        uint32_t count = LeU32(h + 8);
        // Many rectangles make each union slower; a clip of that many is not a simple case.
        if (LeU32(h) != 32 || count > (cb - 32) / 16 || count > kMaxClipRects) return;
        // The rectangles are in device units of the recording device.
        gdi::HRGN rgn = gdi::CreateRectRgn(0, 0, 0, 0);
        if (!rgn) return;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* q = h + 32 + 16 * i;
            double l = LeI32(q), t = LeI32(q + 4), rr = LeI32(q + 8), b = LeI32(q + 12);
            // final_ is applied alone, because clip regions are recorded in device units that the
            // window and world transform do not affect. It has no rotation, so a and d are enough.
            gdi::HRGN one = gdi::CreateRectRgn(Clamp(final_.a * l + final_.e), Clamp(final_.d * t + final_.f),
                                              Clamp(final_.a * rr + final_.e), Clamp(final_.d * b + final_.f));
            if (one) {
                gdi::CombineRgn(rgn, rgn, one, gdi::RGN_OR);
                gdi::DeleteObject(one);
            }
        }
        // Copy mode replaces the whole clip, including the limit to the destination, so the region
        // is cut to that rectangle first.
        if (mode == uint32_t(gdi::RGN_COPY)) {
            gdi::HRGN d = gdi::CreateRectRgn(dest_.left, dest_.top, dest_.right, dest_.bottom);
            if (d) {
                gdi::CombineRgn(rgn, rgn, d, gdi::RGN_AND);
                gdi::DeleteObject(d);
            }
        }
        gdi::ExtSelectClipRgn(dc_, rgn, int(mode));
        gdi::DeleteObject(rgn);
        return;
    }
    case EMR_STRETCHDIBITS: {
        if (!need(80)) return;
        Dib dib;
        if (!ReadDib(p, n, LeU32(p + 48), LeU32(p + 52), LeU32(p + 56), LeU32(p + 60), LeU32(p + 64), dib)) return;
        // The destination size stands at the end of the record, at 72 and 76, after the source
        // block and the raster operation.
        DibTo(dib, LeI32(p + 24), LeI32(p + 28), LeI32(p + 72), LeI32(p + 76), LeI32(p + 32), LeI32(p + 36), LeI32(p + 40),
              LeI32(p + 44), LeU32(p + 68));
        return;
    }
    case EMR_BITBLT: case EMR_STRETCHBLT: {
        if (!need(r.type == EMR_BITBLT ? 100 : 108)) return;
        int x = LeI32(p + 24), y = LeI32(p + 28), cx = LeI32(p + 32), cy = LeI32(p + 36);
        uint32_t rop = LeU32(p + 40);
        // A bitmap header size of 0 means that there is no source, and only the brush is applied
        // to the rectangle.
        if (LeU32(p + 88) == 0) {
            Realize();
            PatBltL(x, y, cx, cy, rop);
            return;
        }
        Dib dib;
        if (!ReadDib(p, n, LeU32(p + 84), LeU32(p + 88), LeU32(p + 92), LeU32(p + 96), LeU32(p + 80), dib)) return;
        int sx = LeI32(p + 44), sy = LeI32(p + 48);
        // A plain blit has no source size of its own, so it takes the destination's in logical
        // units. Only the stretching record carries the two extra fields.
        int sw = r.type == EMR_BITBLT ? cx : LeI32(p + 100), sh = r.type == EMR_BITBLT ? cy : LeI32(p + 104);
        // The recorded bitmap is usually just the source block.
        int64_t bw = dib.bmi.bmiHeader.biWidth, bh = std::llabs(dib.bmi.bmiHeader.biHeight);
        // A source block of 100 x 100 at (500, 300) does not fit in a 100 x 100 bitmap, which then
        // must be the block itself, so the origin becomes 0. The sums are 64-bit so that large
        // values cannot wrap.
        if (sx < 0 || sy < 0 || sx + int64_t(std::abs(sw)) > bw || sy + int64_t(std::abs(sh)) > bh) sx = sy = 0;
        DibTo(dib, x, y, cx, cy, sx, sy, sw, sh, rop);
        return;
    }
    case EMR_SETDIBITSTODEVICE: {
        if (!need(76)) return;
        Dib dib;
        if (!ReadDib(p, n, LeU32(p + 48), LeU32(p + 52), LeU32(p + 56), LeU32(p + 60), LeU32(p + 64), dib)) return;
        int cx = LeI32(p + 40), cy = LeI32(p + 44);
        uint32_t start = LeU32(p + 68), scans = LeU32(p + 72);
        int32_t h = dib.bmi.bmiHeader.biHeight;
        int sy = LeI32(p + 36);
        if (scans > 0 && scans < uint32_t(std::abs(h))) {
            // Only scans rows are present, the band starting at start.
            dib.bmi.bmiHeader.biHeight = h < 0 ? -int32_t(scans) : int32_t(scans);
            sy -= int(start);
        }
        DibTo(dib, LeI32(p + 24), LeI32(p + 28), cx, cy, LeI32(p + 32), sy, cx, cy, gdi::SRCCOPY);
        return;
    }
    case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: {
        if (!need(76)) return;
        const uint8_t* t = p + 36;
        double x = LeI32(t), y = LeI32(t + 4);
        uint32_t chars = LeU32(t + 8), offStr = LeU32(t + 12), opts = LeU32(t + 16), offDx = LeU32(t + 36);
        bool wide = r.type == EMR_EXTTEXTOUTW;
        uint64_t bytes = uint64_t(chars) * (wide ? 2 : 1);
        // The text may lie anywhere in the record, so the offset is tested before it is
        // subtracted. The byte count is 64-bit because doubling a 32-bit count could wrap.
        if (chars > 0 && (offStr > n || bytes > n - offStr)) return;
        std::string s = wide ? Utf16ToUtf8(p + offStr, chars)
                             : basic::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p + offStr), chars));
        std::vector<double> dx;
        // Advances are optional. When the offset is 0 or the array does not fit, dx stays empty
        // and the font's own spacing is used.
        if (offDx != 0 && offDx <= n && uint64_t(chars) * 4 <= n - offDx)
            for (uint32_t i = 0; i < chars; ++i) dx.push_back(LeI32(p + offDx + 4 * i));
        // Mapped here whether or not an option asks for it; Text sees it only when hasRect is
        // true.
        gdi::RECT rc = R(LeI32(t + 20), LeI32(t + 24), LeI32(t + 28), LeI32(t + 32));
        bool hasRect = (opts & (gdi::ETO_OPAQUE | gdi::ETO_CLIPPED)) != 0;
        Text(x, y, s, opts, hasRect ? &rc : nullptr, dx);
        return;
    }
    default:
        return;  // not drawn here
    }
}

// Plays one WMF record. Six bytes of size and function number come first, then 16-bit parameters
// in reverse order of the matching call, so y stands before x and the last argument is W(0).
// Records that are too short are skipped, except those that create objects, which must still take
// a slot.
void Player::PlayWmf(const MetafileRecord& r) {
    const uint8_t* rec = m_.data.data() + r.offset;
    const uint8_t* p = rec + 6;
    // Needs a record of at least 6 bytes, since the subtraction is unsigned.
    const size_t n = r.size - 6;  // parameter bytes
    auto need = [&](size_t k) { return n >= k; };
    auto W = [&](size_t i) { return double(LeI16(p + 2 * i)); };  // the i-th 16-bit parameter
    std::vector<gdi::POINT> pts;
    switch (r.type) {
    case META_SETBKCOLOR: if (need(4)) gdi::SetBkColor(dc_, LeU32(p) & 0xFFFFFF); return;
    case META_SETTEXTCOLOR: if (need(4)) gdi::SetTextColor(dc_, LeU32(p) & 0xFFFFFF); return;
    case META_SETBKMODE: if (need(2)) gdi::SetBkMode(dc_, LeU16(p)); return;
    case META_SETROP2: if (need(2)) gdi::SetROP2(dc_, LeU16(p)); return;
    case META_SETPOLYFILLMODE: if (need(2)) gdi::SetPolyFillMode(dc_, LeU16(p)); return;
    case META_SETSTRETCHBLTMODE: if (need(2)) gdi::SetStretchBltMode(dc_, LeU16(p)); return;
    case META_SETTEXTALIGN: if (need(2)) gdi::SetTextAlign(dc_, LeU16(p) & 0x1F); return;
    case META_SETMAPMODE:
        // The picture is always fitted to its box; only the isotropic choice changes the fit.
        if (need(2)) { s_.mapMode = LeU16(p) == MM_ISOTROPIC ? MM_ISOTROPIC : MM_ANISOTROPIC; Dirty(); }
        return;
    // The reverse order at work: W(0) is y and W(1) is x, here and in the records below.
    case META_SETWINDOWORG: if (need(4)) { s_.winOrgX = W(1); s_.winOrgY = W(0); Dirty(); } return;
    case META_SETWINDOWEXT: if (need(4)) { s_.winExtX = W(1); s_.winExtY = W(0); Dirty(); } return;
    case META_SETVIEWPORTORG: if (need(4)) { s_.vpOrgX = W(1); s_.vpOrgY = W(0); Dirty(); } return;
    case META_SETVIEWPORTEXT: if (need(4)) { s_.vpExtX = W(1); s_.vpExtY = W(0); Dirty(); } return;
    case META_OFFSETWINDOWORG: if (need(4)) { s_.winOrgX += W(1); s_.winOrgY += W(0); Dirty(); } return;
    case META_OFFSETVIEWPORTORG: if (need(4)) { s_.vpOrgX += W(1); s_.vpOrgY += W(0); Dirty(); } return;
    case META_SCALEWINDOWEXT: case META_SCALEVIEWPORTEXT: {
        if (!need(8)) return;
        double yd = W(0), yn = W(1), xd = W(2), xn = W(3);
        if (xd == 0 || yd == 0) return;
        if (r.type == META_SCALEWINDOWEXT) { s_.winExtX = s_.winExtX * xn / xd; s_.winExtY = s_.winExtY * yn / yd; }
        else { s_.vpExtX = s_.vpExtX * xn / xd; s_.vpExtY = s_.vpExtY * yn / yd; }
        Dirty();
        return;
    }
    case META_MOVETO: if (need(4)) { gdi::POINT q = P(W(1), W(0)); gdi::MoveToEx(dc_, q.x, q.y, nullptr); } return;
    case META_LINETO: if (need(4)) LineTo(P(W(1), W(0))); return;
    case META_SETPIXEL: if (need(8)) { gdi::POINT q = P(W(3), W(2)); Drew(gdi::SetPixelV(dc_, q.x, q.y, LeU32(p) & 0xFFFFFF)); } return;
    case META_EXCLUDECLIPRECT: case META_INTERSECTCLIPRECT:
        if (need(8)) Clip(W(3), W(2), W(1), W(0), r.type == META_EXCLUDECLIPRECT);
        return;
    case META_SELECTCLIPREGION:
        // Regions are not kept; selecting one puts the whole picture back in the clip.
        ResetClip();
        return;
    case META_SAVEDC: SaveState(); return;
    case META_RESTOREDC: if (need(2)) RestoreState(LeI16(p)); return;
    case META_SELECTOBJECT: if (need(2)) Select(LeU16(p)); return;
    case META_DELETEOBJECT: if (need(2)) Delete(LeU16(p)); return;
    case META_CREATEPENINDIRECT: {
        // A record too short leaves the defaults, a solid black pen of width 0, and still fills
        // its slot so that later object numbers stay right.
        auto o = std::make_shared<Obj>();
        o->k = Obj::K::Pen;
        if (need(10)) {
            o->penStyle = LeU16(p) & gdi::PS_STYLE_MASK;
            o->penWidth = std::abs(LeI16(p + 2));
            o->color = LeU32(p + 6) & 0xFFFFFF;
        }
        Put(FreeSlot(), o);
        return;
    }
    case META_CREATEBRUSHINDIRECT:
        // The WMF brush record gives no index. The object goes to the lowest free slot, and the
        // fallback brush keeps the numbering intact when the parameters are cut short.
        Put(FreeSlot(), need(8) ? MakeBrush(LeU16(p), LeU32(p + 2), LeU16(p + 6)) : MakeBrush(gdi::BS_SOLID, 0, 0));
        return;
    case META_DIBCREATEPATTERNBRUSH: {
        Dib dib;
        // The bitmap starts at byte 10: six bytes of record header, then two words of which the
        // second is the colour usage.
        if (need(4) && ReadPackedDib(rec, r.size, 10, LeU16(p + 2), dib)) Put(FreeSlot(), MakePatternBrush(dib));
        else Put(FreeSlot(), MakeBrush(gdi::BS_SOLID, 0, 0));
        return;
    }
    case META_CREATEFONTINDIRECT: {
        auto o = std::make_shared<Obj>();
        o->k = Obj::K::Font;
        if (need(18)) {
            gdi::LOGFONT& lf = o->lf;
            lf.lfHeight = LeI16(p);
            lf.lfWidth = std::max<int>(0, LeI16(p + 2));
            lf.lfEscapement = LeI16(p + 4) % 3600;
            lf.lfOrientation = LeI16(p + 6) % 3600;
            lf.lfWeight = std::clamp<int>(LeI16(p + 8), 0, 1000);
            lf.lfItalic = p[10];
            lf.lfUnderline = p[11];
            lf.lfStrikeOut = p[12];
            lf.lfCharSet = p[13];
            lf.lfOutPrecision = p[14];
            lf.lfClipPrecision = p[15];
            lf.lfQuality = p[16];
            lf.lfPitchAndFamily = p[17];
            std::string face;
            // The name ends at a zero, after 32 bytes or at the end of the record, whichever comes
            // first. Its bytes are taken as code page 1252.
            for (size_t i = 18; i < n && i < 18 + 32 && p[i]; ++i) face += char(p[i]);
            lf.lfFaceName = basic::Cp1252ToUtf8(face);
        }
        Put(FreeSlot(), o);
        return;
    }
    case META_CREATEPALETTE: case META_CREATEPATTERNBRUSH: case META_CREATEREGION:
        // Kept only so that later objects get the slots they were recorded with.
        Put(FreeSlot(), std::make_shared<Obj>());
        return;
    case META_RECTANGLE: if (need(8)) Shape(0, W(3), W(2), W(1), W(0), 0, 0, 0, 0); return;
    case META_ELLIPSE: if (need(8)) Shape(1, W(3), W(2), W(1), W(0), 0, 0, 0, 0); return;
    case META_ROUNDRECT: if (need(12)) Shape(2, W(5), W(4), W(3), W(2), W(1), W(0), 0, 0); return;
    case META_ARC: case META_CHORD: case META_PIE:
        if (need(16))
            Shape(r.type == META_ARC ? 3 : r.type == META_CHORD ? 5 : 6, W(7), W(6), W(5), W(4), W(3), W(2), W(1), W(0));
        return;
    case META_POLYGON: case META_POLYLINE: {
        if (!need(2)) return;
        size_t count = LeU16(p);
        if (!ReadPoints<int16_t>(p + 2, n - 2, count, pts)) return;
        Poly(r.type == META_POLYGON ? 3 : 1, pts);
        return;
    }
    case META_POLYPOLYGON: {
        if (!need(2)) return;
        size_t polys = LeU16(p);
        if (polys == 0 || polys > (n - 2) / 2) return;
        std::vector<int> counts(polys);
        size_t total = 0;
        // Up to 65535 counts of up to 65535 points are added in a size_t. ReadPoints then checks
        // the total against the bytes that follow.
        for (size_t i = 0; i < polys; ++i) total += counts[i] = LeU16(p + 2 + 2 * i);
        size_t off = 2 + 2 * polys;
        if (!ReadPoints<int16_t>(p + off, n - off, total, pts)) return;
        Realize();
        Work(OutlineOf(pts));
        Fill(BoxOf(pts));
        Drew(gdi::PolyPolygon(dc_, pts.data(), counts.data(), int(polys)));
        return;
    }
    case META_TEXTOUT: {
        if (!need(2)) return;
        // The string is padded to a whole word, and y and x follow it. With 5 characters padded is
        // 6, so y is at p + 8, x at p + 10, and 2 + 6 + 4 = 12 bytes are needed.
        size_t len = LeU16(p), padded = (len + 1) & ~size_t(1);
        if (2 + padded + 4 > n) return;
        std::string s(reinterpret_cast<const char*>(p + 2), len);
        Text(LeI16(p + 2 + padded + 2), LeI16(p + 2 + padded), basic::Cp1252ToUtf8(s), 0, nullptr, {});
        return;
    }
    case META_EXTTEXTOUT: {
        if (!need(8)) return;
        double y = W(0), x = W(1);
        size_t len = LeU16(p + 4);
        unsigned opts = LeU16(p + 6);
        size_t off = 8;
        gdi::RECT rc;
        bool hasRect = (opts & (gdi::ETO_OPAQUE | gdi::ETO_CLIPPED)) != 0;
        // The rectangle is in the record only when an option asks for it, so it also decides
        // whether the text starts at 8 or 16.
        if (hasRect) {
            if (!need(16)) return;
            rc = R(LeI16(p + 8), LeI16(p + 10), LeI16(p + 12), LeI16(p + 14));
            off = 16;
        }
        if (off + len > n) return;
        std::string s(reinterpret_cast<const char*>(p + off), len);
        // The advances follow the padded string: 3 characters from 8 end at 11, and the advances
        // start at 12. Many records have none, and dx then stays empty.
        off += (len + 1) & ~size_t(1);
        std::vector<double> dx;
        if (off + 2 * len <= n)
            for (size_t i = 0; i < len; ++i) dx.push_back(LeI16(p + off + 2 * i));
        Text(x, y, basic::Cp1252ToUtf8(s), opts, hasRect ? &rc : nullptr, dx);
        return;
    }
    case META_PATBLT:
        if (need(12)) { Realize(); PatBltL(W(5), W(4), W(3), W(2), LeU32(p)); }
        return;
    case META_DIBBITBLT: case META_DIBSTRETCHBLT: {
        bool stretch = r.type == META_DIBSTRETCHBLT;
        size_t fixedWords = stretch ? 10 : 8;  // with a bitmap there is no reserved word
        uint32_t rop = need(4) ? LeU32(p) : 0;
        // The high byte of the function number is its parameter count, and the header takes 3 more
        // words. Without a bitmap, META_DIBBITBLT (0x0940) is 9 + 3 = 12 words long, which matches
        // the 18 parameter bytes tested below. A longer record has a bitmap after its parameters.
        if (r.size / 2 == (r.type >> 8) + 3) {
            // No bitmap: a pattern operation.
            // The parameters keep a reserved word before the destination.
            if (!need(stretch ? 22 : 18)) return;
            Realize();
            if (stretch) PatBltL(W(10), W(9), W(8), W(7), rop);
            else PatBltL(W(8), W(7), W(6), W(5), rop);
            return;
        }
        Dib dib;
        // Six header bytes plus the fixed words give the bitmap's offset: 22 for the plain blit
        // and 26 for the stretching one.
        if (!need(fixedWords * 2) || !ReadPackedDib(rec, r.size, 6 + fixedWords * 2, gdi::DIB_RGB_COLORS, dib)) return;
        // Stretching has separate source and destination sizes. The plain blit uses W(5) and W(4)
        // twice, once mapped as the destination and once unmapped as source pixels.
        if (stretch)
            DibTo(dib, W(9), W(8), W(7), W(6), Clamp(W(5)), Clamp(W(4)), Clamp(W(3)), Clamp(W(2)), rop);
        else
            DibTo(dib, W(7), W(6), W(5), W(4), Clamp(W(3)), Clamp(W(2)), Clamp(W(5)), Clamp(W(4)), rop);
        return;
    }
    case META_STRETCHDIB: {
        if (!need(22)) return;
        Dib dib;
        // Eleven parameter words come before the bitmap, and the third is the colour usage after
        // the two-word raster operation.
        if (!ReadPackedDib(rec, r.size, 6 + 22, LeU16(p + 4), dib)) return;
        DibTo(dib, W(10), W(9), W(8), W(7), Clamp(W(6)), Clamp(W(5)), Clamp(W(4)), Clamp(W(3)), LeU32(p));
        return;
    }
    case META_SETDIBTODEV: {
        if (!need(18)) return;
        Dib dib;
        if (!ReadPackedDib(rec, r.size, 6 + 18, LeU16(p), dib)) return;
        int scans = LeU16(p + 2), start = LeU16(p + 4);
        int sy = Clamp(W(3));
        int32_t h = dib.bmi.bmiHeader.biHeight;
        if (scans > 0 && scans < std::abs(h)) {
            dib.bmi.bmiHeader.biHeight = h < 0 ? -scans : scans;
            sy -= start;
        }
        DibTo(dib, W(8), W(7), W(6), W(5), Clamp(W(4)), sy, Clamp(W(6)), Clamp(W(5)), gdi::SRCCOPY);
        return;
    }
    default:
        return;
    }
}

// Sets up the mapping and a known context state, then plays the records in order. The file's frame
// or box is fitted to dest_ through final_, so an empty destination or picture ends here with
// false before any scale is computed.
bool Player::Run() {
    if (!dc_) return false;
    if (dest_.right == dest_.left || dest_.bottom == dest_.top) return false;
    emf_ = m_.kind == Metafile::Kind::EMF;
    gdi::RECT d = {std::min(dest_.left, dest_.right), std::min(dest_.top, dest_.bottom),
                   std::max(dest_.left, dest_.right), std::max(dest_.top, dest_.bottom)};
    // Taken from the caller's rectangle before sorting, so reversed sides give a negative size and
    // final_ mirrors the picture. d holds the sorted sides for clipping.
    double dw = double(dest_.right) - dest_.left, dh = double(dest_.bottom) - dest_.top;
    if (emf_) {
        // The frame in the recording device's pixels is what fills the destination.
        double fl, ft, fr, fb;
        const auto& px = m_.devicePixels;
        const auto& mm = m_.deviceMillimetres;
        // The frame is used only when it and the device sizes are usable. Otherwise the bounds,
        // already in pixels, describe the picture.
        if (px.cx > 0 && px.cy > 0 && mm.cx > 0 && mm.cy > 0 && m_.frame.right > m_.frame.left &&
            m_.frame.bottom > m_.frame.top) {
            // Pixels per hundredth of a millimetre: 1920 pixels over 508 mm give about 0.0378, so
            // a frame of 10000 units, 100 mm, is about 378 pixels wide.
            double kx = double(px.cx) / (mm.cx * 100.0), ky = double(px.cy) / (mm.cy * 100.0);
            fl = m_.frame.left * kx;
            ft = m_.frame.top * ky;
            fr = m_.frame.right * kx;
            fb = m_.frame.bottom * ky;
        } else {
            fl = m_.bounds.left;
            ft = m_.bounds.top;
            // The bounds include their last pixel, so 0 to 99 is 100 wide.
            fr = m_.bounds.right + 1.0;
            fb = m_.bounds.bottom + 1.0;
        }
        if (!(fr - fl > 0) || !(fb - ft > 0)) return false;
        double sx = dw / (fr - fl), sy = dh / (fb - ft);
        // The frame's left edge must land on the destination's: with fl = 10, a scale of 2 and a
        // left side of 50, e = 30, and 10 maps to 20 + 30 = 50.
        final_ = {sx, 0, 0, sy, dest_.left - fl * sx, dest_.top - ft * sy};
    } else {
        // The box (in logical units) maps onto the destination through the viewport.
        double bw = double(m_.box.right) - m_.box.left, bh = double(m_.box.bottom) - m_.box.top;
        if (bw == 0 || bh == 0) return false;
        s_.mapMode = MM_ANISOTROPIC;
        // The box becomes the starting window and the rendered size the viewport, which final_
        // then scales to the destination. A file that sets no window still fills the rectangle,
        // and one that does replaces these values.
        s_.winOrgX = m_.box.left;
        s_.winOrgY = m_.box.top;
        s_.winExtX = bw;
        s_.winExtY = bh;
        s_.vpOrgX = 0;
        s_.vpOrgY = 0;
        s_.vpExtX = m_.width;
        s_.vpExtY = m_.height;
        double sx = dw / m_.width, sy = dh / m_.height;
        final_ = {sx, 0, 0, sy, double(dest_.left), double(dest_.top)};
        // The handle count comes from the file, so it serves only as a hint, limited to 1024; Put
        // still grows the table as needed.
        table_.reserve(std::min<size_t>(m_.handles, 1024));
    }
    Dirty();
    // The defaults of a fresh context, whatever the caller left selected.
    gdi::SelectObject(dc_, gdi::GetStockObject(gdi::WHITE_BRUSH));
    gdi::SelectObject(dc_, gdi::GetStockObject(gdi::BLACK_PEN));
    gdi::SelectObject(dc_, gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::SetTextColor(dc_, 0);
    gdi::SetBkColor(dc_, 0xFFFFFF);
    gdi::SetBkMode(dc_, gdi::OPAQUE);
    gdi::SetROP2(dc_, gdi::R2_COPYPEN);
    gdi::SetPolyFillMode(dc_, gdi::ALTERNATE);
    gdi::SetStretchBltMode(dc_, gdi::COLORONCOLOR);
    gdi::SetTextAlign(dc_, gdi::TA_LEFT | gdi::TA_TOP);
    // gdi's own origins are set to zero because P already delivers finished device coordinates,
    // and an origin left by the caller would move them again.
    gdi::SetViewportOrgEx(dc_, 0, 0, nullptr);
    gdi::SetWindowOrgEx(dc_, 0, 0, nullptr);
    // Intersecting, rather than replacing, keeps whatever clip the caller had.
    gdi::IntersectClipRect(dc_, d.left, d.top, d.right, d.bottom);
    dest_ = d;
    // The same black pen as the stock one just selected, held in s_ so that Realize starts from a
    // real object. No record ever sets s_.pen back to null.
    auto black = std::make_shared<Obj>();
    black->k = Obj::K::Pen;
    s_.pen = black;
    { gdi::POINT o = P(0, 0); gdi::MoveToEx(dc_, o.x, o.y, nullptr); }
    for (const MetafileRecord& r : m_.records) {
        // Tested between records only, so a single expensive record can go past the budget. What
        // has been drawn stays, and the return value still tells whether anything was.
        if (work_ > kWorkBudget) {
            report_.outOfBudget = true;
            break;
        }
        if (emf_) PlayEmf(r);
        else PlayWmf(r);
        // Counts the records handed to the player, including those that were skipped or not drawn.
        ++report_.played;
    }
    report_.work = work_;
    // A file may begin a path and never finish it, so an open one is discarded here.
    gdi::AbortPath(dc_);
    return drew_;
}

}  // namespace

bool PlayMetafile(gdi::HDC hdc, const Metafile& mf, const gdi::RECT& dest) {
    PlayReport report;
    return PlayMetafile(hdc, mf, dest, report);
}

// The report is reset first, so it holds no values from an earlier playback even when the function
// returns early.
bool PlayMetafile(gdi::HDC hdc, const Metafile& mf, const gdi::RECT& dest, PlayReport& report) {
    report = PlayReport{};
    if (!hdc) return false;
    int saved = gdi::SaveDC(hdc);
    bool ok = false;
    // Allocation failures and other exceptions end here as false instead of leaving the caller's
    // context changed. The player is destroyed at the end of this block, before the context is
    // restored.
    try {
        Player p(hdc, mf, dest, report);
        ok = p.Run();
    } catch (...) {
        ok = false;
    }
    // The saved level is named by its number, so this also drops levels the file saved and never
    // restored.
    gdi::RestoreDC(hdc, saved);
    return ok;
}

}  // namespace imaging
