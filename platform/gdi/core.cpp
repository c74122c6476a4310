// Objects, device contexts and their state, bitmaps, pixels and fills.
#include "platform/gdi/gdi_internal.h"
#include "platform/basic/image_limits.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdlib>
#include <limits>

namespace gdi {

namespace {
// Objects may be made on more than one thread (a picture decoded on a worker makes its bitmap there).
std::atomic<int> g_live{0};

// The stock flag makes DeleteObject a no-op that still reports success, and keeps ReleaseSelection
// from freeing the brush when its last selection goes.
Brush* MakeStockBrush(int style, COLORREF c) {
    auto* b = new Brush();
    b->style = style;
    b->color = c;
    b->stock = true;
    return b;
}
Pen* MakeStockPen(int style, COLORREF c) {
    auto* p = new Pen();
    p->style = style;
    p->color = c;
    p->stock = true;
    return p;
}

// One shared set of objects for all contexts. They are told apart from created objects by their
// stock flag, and selecting them follows the same counting as for other objects.
struct Stock {
    // GetStockObject indexes this array with the constants WHITE_BRUSH to BLACK_BRUSH, so the
    // order filled in below must follow their numeric order, 0 to 4.
    Brush* brushes[5];
    Brush* nullBrush;
    Brush* dcBrush;
    Pen* whitePen;
    Pen* blackPen;
    Pen* nullPen;
    Pen* dcPen;
    Font* systemFont;
    Font* guiFont;
    Font* fixedFont;
    Bitmap* monoBitmap;  // what a fresh memory context holds
    Stock() {
        brushes[0] = MakeStockBrush(BS_SOLID, colour::kWhite);
        brushes[1] = MakeStockBrush(BS_SOLID, colour::kLightGrey);
        brushes[2] = MakeStockBrush(BS_SOLID, colour::kGrey);
        brushes[3] = MakeStockBrush(BS_SOLID, colour::kDarkGrey);
        brushes[4] = MakeStockBrush(BS_SOLID, colour::kBlack);
        nullBrush = MakeStockBrush(BS_NULL, 0);
        dcBrush = MakeStockBrush(BS_SOLID, 0xFFFFFF);
        // The flag sends FillSource::FromBrush to the context's dcBrushColor instead of this
        // brush's own colour, so one shared brush can paint differently in each context.
        dcBrush->dcBrush = true;
        whitePen = MakeStockPen(PS_SOLID, 0xFFFFFF);
        blackPen = MakeStockPen(PS_SOLID, 0);
        nullPen = MakeStockPen(PS_NULL, 0);
        dcPen = MakeStockPen(PS_SOLID, 0);
        dcPen->extended = false;
        systemFont = new Font();
        systemFont->lf.lfHeight = 16;
        systemFont->lf.lfWeight = FW_BOLD;
        systemFont->lf.lfFaceName = "System";
        systemFont->stock = true;
        guiFont = new Font();
        guiFont->lf.lfHeight = -11;
        guiFont->lf.lfFaceName = "MS Shell Dlg";
        guiFont->stock = true;
        fixedFont = new Font();
        fixedFont->lf.lfHeight = 16;
        fixedFont->lf.lfFaceName = "Courier New";
        fixedFont->lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        fixedFont->stock = true;
        monoBitmap = NewBitmap(1, 1, 1, true, false);
        // CreateCompatibleBitmap tests this flag, which is why a compatible bitmap made from a
        // fresh memory context comes out monochrome.
        monoBitmap->monoDDB = true;
        monoBitmap->stock = true;
        // Stock objects are not counted as live.
        g_live -= 15;
    }
};

// The set is built on first use, and the language makes other threads wait while that happens.
// Nothing called from the Stock constructor may come back here, or the initialisation would
// re-enter itself.
Stock& Stocks() {
    static Stock* s = new Stock();  // lives for the whole process
    return *s;
}

bool ValidDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// 16-bit pixels start as 5-5-5 (red in bits 10 to 14) and 32-bit ones as 8-8-8 with red in bits 16
// to 23. CreateDIBSection may replace these with masks from the header; other depths do not use
// them.
void DefaultMasks(Bitmap& b) {
    if (b.bpp == 16) {
        b.masks[0] = 0x7C00; b.masks[1] = 0x03E0; b.masks[2] = 0x001F;
    } else if (b.bpp == 32) {
        b.masks[0] = 0xFF0000; b.masks[1] = 0xFF00; b.masks[2] = 0xFF;
    }
}

// Gives the position of the lowest set bit: 0x03E0 gives 5. Zero must be turned away first,
// because the loop would never meet a set bit.
int MaskShift(uint32_t m) {
    if (!m) return 0;
    int s = 0;
    while (!(m & 1u)) { m >>= 1; ++s; }
    return s;
}
// Counts the run of ones that starts at the lowest set bit, so 0x7C00 gives 5. Counting stops at
// the first gap, so the result is the channel width for contiguous masks.
int MaskBits(uint32_t m) {
    m >>= MaskShift(m);
    int n = 0;
    while (m & 1u) { m >>= 1; ++n; }
    return n;
}
// Scales an 8-bit value to the width of the mask and moves it into place. For 200 and mask 0x7C00:
// 200 >> 3 is 25, and 25 << 10 is 0x6400. Masks wider than 8 bits shift the value up instead.
uint32_t PackChannel(int v, uint32_t mask) {
    int bits = MaskBits(mask);
    if (!bits) return 0;
    uint32_t q = bits >= 8 ? (uint32_t(v) << (bits - 8)) : (uint32_t(v) >> (8 - bits));
    return (q << MaskShift(mask)) & mask;
}
// Reverses PackChannel, with the rounding that narrow channels bring: 0x6400 under mask 0x7C00
// yields 25, which expands to 206 and not to the original 200.
int UnpackChannel(uint32_t raw, uint32_t mask) {
    int bits = MaskBits(mask);
    if (!bits) return 0;
    uint32_t q = (raw & mask) >> MaskShift(mask);
    if (bits >= 8) return int(q >> (bits - 8));
    // Replicate the high bits into the low ones, as 5-bit channels expand to 0..255.
    uint32_t v = q << (8 - bits);
    // With 5 bits, 25 becomes 200 after the shift, and 200 | (200 >> 5) is 206; 31 becomes 248 | 7
    // = 255, so full intensity stays full. Narrow channels need more rounds: a single set bit
    // doubles up until all 8 are set.
    for (int have = bits; have < 8; have += bits) v |= v >> bits;
    return int(v & 0xFF);
}
}  // namespace

// ---- objects ------------------------------------------------------------------------------

GdiObject::GdiObject(int t) : type(t) { ++g_live; }
GdiObject::~GdiObject() { --g_live; }

// Each context state that points at an object, current or saved, holds one selection. The count is
// what postpones deletion in DeleteObject.
void AddSelection(GdiObject* obj) {
    if (obj) ++obj->selections;
}

// Drops one hold and finishes a postponed DeleteObject when it was the last one. The object may be
// gone afterwards, so callers must not touch the pointer again.
void ReleaseSelection(GdiObject* obj) {
    if (!obj) return;
    if (obj->selections > 0) --obj->selections;
    if (obj->deleted && obj->selections == 0 && !obj->stock) delete obj;
}

// Includes device contexts as well as objects, and leaves out the stock set. An object deleted
// while still selected counts until its last selection is released.
int LiveObjectCount() { return g_live.load(); }

HGDIOBJ AsObject(HBITMAP h) { return h; }
HGDIOBJ AsObject(HPEN h) { return h; }
HGDIOBJ AsObject(HBRUSH h) { return h; }
HGDIOBJ AsObject(HFONT h) { return h; }
HGDIOBJ AsObject(HRGN h) { return h; }

Bitmap::Bitmap() : GdiObject(OBJ_BITMAP) {}
Bitmap::~Bitmap() {
    // The prefault helper works on these pages from another thread, so it has to be finished with
    // them before munmap takes them away.
    prefault.reset();  // before the pages go
    // The release must match how NewBitmap got the memory, and munmap needs the same length that
    // was mapped, so width, height and depth may not change during the bitmap's life.
    if (mapped) munmap(bits, size_t(SizeBytes()));
    else std::free(bits);
}

// Common maker of bitmaps: checks the size, gets zeroed pixel memory and sets up palette and
// masks. Returns null for a bad size or depth, for too large a block and when the pixel memory
// cannot be had.
Bitmap* NewBitmap(int width, int height, int bpp, bool topDown, bool section) {
    if (width <= 0 || height <= 0 || !ValidDepth(bpp)) return nullptr;
    // Sizes are worked out in 64 bits so that a large width times height cannot wrap before the
    // limits are tested. The stride has a limit of its own because it is stored as an int.
    int64_t stride = basic::DibRowBytes(width, bpp);
    int64_t total = stride * int64_t(height);
    if (stride > std::numeric_limits<int32_t>::max() || total > kMaxBitmapBytes) return nullptr;
    // Large pixel blocks are mapped in huge pages that a second thread faults in meanwhile:
    // touching 25 million pixels page by page after a plain calloc costs more than the work done
    // on them, and clearing the pages first would keep the caller waiting as long.
    bool mapped = total >= kMapThreshold;
    // Anonymous mappings arrive zeroed just as calloc memory does, so a new bitmap starts with all
    // pixel bytes at 0 by either route.
    void* mem = mapped ? mmap(nullptr, size_t(total), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                       : std::calloc(size_t(total), 1);
    // mmap reports failure with MAP_FAILED, which is not null, so it is turned into null for the
    // common check below.
    if (mapped && mem == MAP_FAILED) mem = nullptr;
    // This is advice to the kernel; if it is refused, the mapping still works with ordinary pages,
    // so the result is not looked at.
    if (mapped && mem) madvise(mem, size_t(total), MADV_HUGEPAGE);
    if (!mem) return nullptr;
    auto* b = new Bitmap();
    b->width = width;
    b->height = height;
    b->bpp = bpp;
    b->topDown = topDown;
    b->section = section;
    b->stride = int(stride);
    b->bits = static_cast<uint8_t*>(mem);
    b->mapped = mapped;
    // Display rows are mostly written top first: in a bottom-up bitmap that is from the end.
    if (mapped) b->prefault = std::make_unique<basic::BackgroundPrefault>(mem, size_t(total), !topDown);
    // A palette has one entry for each possible index: 2 for 1 bit, 16 for 4 bits, 256 for 8 bits.
    // Entries start black until a caller fills them in.
    if (bpp <= 8) b->colors.assign(size_t(1) << bpp, RGBQUAD{});
    DefaultMasks(*b);
    return b;
}

// Accepts corners in either order. A rectangle with no width or height leaves the list empty, so
// an empty region has no rectangles instead of one degenerate one.
void Region::SetRect(int l, int t, int r, int b) {
    rects.clear();
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (l < r && t < b) rects.push_back(RECT{l, t, r, b});
    UpdateBox();
}

// Must run after a change to rects, since DeviceContext::Bounds reads the box and does not walk
// the list. An empty list gives an all-zero box.
void Region::UpdateBox() {
    if (rects.empty()) { box = RECT{}; return; }
    box = rects.front();
    for (const RECT& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
}

// The same pointer comes back on each call, which PenRaw relies on to recognise the DC pen by
// address. Numbers outside the cases give null.
HGDIOBJ GetStockObject(int which) {
    Stock& s = Stocks();
    switch (which) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH:
        return s.brushes[which];
    case NULL_BRUSH: return s.nullBrush;
    case DC_BRUSH: return s.dcBrush;
    case WHITE_PEN: return s.whitePen;
    case BLACK_PEN: return s.blackPen;
    case NULL_PEN: return s.nullPen;
    case DC_PEN: return s.dcPen;
    case SYSTEM_FONT: case DEVICE_DEFAULT_FONT: return s.systemFont;
    case DEFAULT_GUI_FONT: case ANSI_VAR_FONT: return s.guiFont;
    case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case SYSTEM_FIXED_FONT: return s.fixedFont;
    default: return nullptr;
    }
}

int GetObjectType(HGDIOBJ obj) {
    if (!obj) return 0;
    // Extended pens keep OBJ_PEN in their type field, so SelectObject and GetObject treat both
    // kinds alike; the difference shows up here alone.
    if (obj->type == OBJ_PEN && static_cast<Pen*>(obj)->extended) return OBJ_EXTPEN;
    return obj->type;
}

// A selected object is just marked, and ReleaseSelection or SelectObject frees it when the last
// context lets go. A second delete during that wait returns 0, while deleting a stock object
// returns 1 and does nothing.
BOOL DeleteObject(HGDIOBJ obj) {
    if (!obj || obj->deleted) return 0;
    if (obj->stock) return 1;
    obj->deleted = true;
    if (obj->selections == 0) delete obj;
    return 1;
}

// ---- device contexts ----------------------------------------------------------------------

DeviceContext::DeviceContext() {
    Stock& st = Stocks();
    s.bitmap = st.monoBitmap;
    s.pen = st.blackPen;
    s.brush = st.brushes[WHITE_BRUSH];
    s.font = st.systemFont;
    // These holds pair with the ReleaseState call in the destructor. Without them the stock counts
    // would drift each time a context came and went.
    AddSelection(s.bitmap);
    AddSelection(s.pen);
    AddSelection(s.brush);
    AddSelection(s.font);
    // Contexts are not GdiObjects here, so they count themselves; the destructor takes the count
    // back.
    ++g_live;
}

namespace {
// Gives up the four holds of one state, then resets it so that no pointer to a possibly freed
// object stays behind.
void ReleaseState(DCState& st) {
    ReleaseSelection(st.bitmap);
    ReleaseSelection(st.pen);
    ReleaseSelection(st.brush);
    ReleaseSelection(st.font);
    st = DCState{};
}
// Copying a DCState copies plain pointers, so a copy that is to live on its own needs its own
// holds from here. A copy that replaces its source, as in RestoreDC, must not take them.
void RetainState(DCState& st) {
    AddSelection(st.bitmap);
    AddSelection(st.pen);
    AddSelection(st.brush);
    AddSelection(st.font);
}
}  // namespace

DeviceContext::~DeviceContext() {
    // The back pointer is cleared before ReleaseState, which may free the bitmap. A bitmap that
    // outlives the context can then be selected into another one.
    if (s.bitmap && s.bitmap->selectedInto == this) s.bitmap->selectedInto = nullptr;
    ReleaseState(s);
    // States left by SaveDC without a matching RestoreDC still hold their objects, so they are
    // released as well.
    for (DCState& st : saved) ReleaseState(st);
    --g_live;
}

// The drawable box in device coordinates: the bitmap's area cut down to the clip region's bounding
// box. Pixels inside it may still be clipped, so exact tests go through Visible or FillSpan.
RECT DeviceContext::Bounds() const {
    RECT r{0, 0, s.bitmap ? s.bitmap->width : 0, s.bitmap ? s.bitmap->height : 0};
    if (s.clip) {
        const RECT& c = s.clip->box;
        r.left = std::max(r.left, c.left);
        r.top = std::max(r.top, c.top);
        r.right = std::min(r.right, c.right);
        r.bottom = std::min(r.bottom, c.bottom);
        // When clip and bitmap do not meet, the box collapses to zero size. A 100 wide bitmap with
        // a clip from 150 to 200 gives left 150 and right 100, and right is then raised to 150.
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
    }
    return r;
}

// Takes device coordinates. The bitmap test comes first because the clip region may reach outside
// the bitmap, and ReadRaw and WriteRaw do no range check of their own.
bool DeviceContext::Visible(int x, int y) const {
    if (!s.bitmap || x < 0 || y < 0 || x >= s.bitmap->width || y >= s.bitmap->height) return false;
    return !s.clip || RegionContains(*s.clip, x, y);
}

// The reference context is ignored; the result holds the stock 1 x 1 bitmap until another is
// selected. An exception while making it becomes a null return.
HDC CreateCompatibleDC(HDC) {
    try {
        return new DeviceContext();
    } catch (...) {
        return nullptr;
    }
}

// The destructor lets go of the selected objects, which also frees those that were deleted while
// this context still held them.
BOOL DeleteDC(HDC hdc) {
    if (!hdc) return 0;
    delete hdc;
    return 1;
}

// Pushes a copy of the whole state and returns its level, counted from 1, for RestoreDC.
int SaveDC(HDC hdc) {
    if (!hdc) return 0;
    hdc->saved.push_back(hdc->s);
    // The saved copy needs holds of its own, or an object swapped out and deleted after SaveDC
    // would be freed while the saved state still points at it.
    RetainState(hdc->saved.back());
    return int(hdc->saved.size());
}

BOOL RestoreDC(HDC hdc, int which) {
    if (!hdc) return 0;
    int n = int(hdc->saved.size());
    // A positive number names a level, a negative one counts back from the newest. With 3 saved
    // states, -1 gives level 3 and -3 gives level 1; 0 works out to level 0 and is refused.
    int level = which < 0 ? n + 1 + which : which;
    if (level < 1 || level > n) return 0;
    // States above the wanted level are dropped for good, so restoring level 1 of 3 leaves nothing
    // saved once level 1 itself is popped.
    while (int(hdc->saved.size()) > level) {
        ReleaseState(hdc->saved.back());
        hdc->saved.pop_back();
    }
    // This copy inherits the holds of the popped entry, so neither RetainState nor ReleaseState is
    // called for it.
    DCState restored = hdc->saved.back();
    hdc->saved.pop_back();
    if (hdc->s.bitmap != restored.bitmap) {
        // The link has to be changed while the current bitmap is still held; ReleaseState below
        // may free it.
        if (hdc->s.bitmap && hdc->s.bitmap->selectedInto == hdc) hdc->s.bitmap->selectedInto = nullptr;
        if (restored.bitmap && !restored.bitmap->stock) restored.bitmap->selectedInto = hdc;
    }
    ReleaseState(hdc->s);
    hdc->s = restored;  // takes over the saved selections
    return 1;
}

// Swaps an object into the context and returns the one it replaces, which callers keep to put back
// later. Null means that nothing was selected or that the previous object had been waiting for
// deletion and is now gone.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    if (!hdc || !obj || obj->deleted) return nullptr;
    GdiObject* prev = nullptr;
    switch (obj->type) {
    case OBJ_BITMAP: {
        auto* b = static_cast<Bitmap*>(obj);
        if (b->selectedInto && b->selectedInto != hdc) return nullptr;  // one context at a time
        prev = hdc->s.bitmap;
        // The old link is cleared before the new one is set, so selecting the bitmap that is
        // already current ends with the link in place.
        if (hdc->s.bitmap && hdc->s.bitmap->selectedInto == hdc) hdc->s.bitmap->selectedInto = nullptr;
        // Stock bitmaps get no owner because the same one sits in each fresh memory context at
        // once.
        if (!b->stock) b->selectedInto = hdc;
        hdc->s.bitmap = b;
        hdc->s.clip.reset();  // the clip region belongs to the old surface
        break;
    }
    case OBJ_PEN: prev = hdc->s.pen; hdc->s.pen = static_cast<Pen*>(obj); break;
    case OBJ_BRUSH: prev = hdc->s.brush; hdc->s.brush = static_cast<Brush*>(obj); break;
    case OBJ_FONT: prev = hdc->s.font; hdc->s.font = static_cast<Font*>(obj); break;
    case OBJ_REGION: {
        // A region is copied into the clip and not held, so the caller still owns it and may
        // delete it. The return value is the region kind cast to a handle, not an object to select
        // back.
        int k = SelectClipRgn(hdc, static_cast<Region*>(obj));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(k));
    }
    default: return nullptr;
    }
    // The new hold is taken before the old one is dropped. If both are the same object, its count
    // goes from 1 to 2 and back to 1, and does not touch 0.
    AddSelection(obj);
    // The previous object is handed back alive even when it had been deleted: only drop the
    // context's hold on it.
    if (prev) {
        if (prev->selections > 0) --prev->selections;
        // If this was the last hold on an object already passed to DeleteObject, it is freed here,
        // and the caller gets null instead of a dangling pointer.
        if (prev->deleted && prev->selections == 0 && !prev->stock) {
            delete prev;
            prev = nullptr;
        }
    }
    return prev;
}

HGDIOBJ GetCurrentObject(HDC hdc, int t) {
    if (!hdc) return nullptr;
    switch (t) {
    case OBJ_BITMAP: return hdc->s.bitmap;
    case OBJ_PEN: return hdc->s.pen;
    case OBJ_BRUSH: return hdc->s.brush;
    case OBJ_FONT: return hdc->s.font;
    default: return nullptr;
    }
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

// Combines the caller's region, in device coordinates, with the current clip and installs the
// result. Returns the kind of the new clip, or ERROR with the old clip untouched.
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    if (!hdc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    // A null region removes the clip, which makes sense for a plain copy alone; the combining
    // modes need a real region.
    if (!rgn) {
        if (mode != RGN_COPY) return ERROR;
        hdc->s.clip.reset();
        return SIMPLEREGION;
    }
    // A new region is built and not the old one edited, because SaveDC copies the shared pointer:
    // saved states may still refer to the old clip and must see it unchanged.
    auto next = std::make_shared<Region>();
    if (mode == RGN_COPY || !hdc->s.clip) {
        if (mode == RGN_COPY || mode == RGN_AND || mode == RGN_OR || mode == RGN_XOR) {
            // Without a clip region the whole surface is the current clip.
            if (mode != RGN_COPY && hdc->s.bitmap) {
                Region all;
                all.SetRect(0, 0, hdc->s.bitmap->width, hdc->s.bitmap->height);
                RegionCombine(*next, all, *rgn, mode);
            } else {
                // The contents are copied, so later changes to the caller's region, or deleting
                // it, do not affect the clip. Without a bitmap the combining modes end here too,
                // as there is no surface to combine with.
                next->rects = rgn->rects;
                next->box = rgn->box;
            }
        } else if (mode == RGN_DIFF && hdc->s.bitmap) {
            // Removing an area with no clip set means the whole surface less that area, so a
            // full-size rectangle stands in for the missing clip.
            Region all;
            all.SetRect(0, 0, hdc->s.bitmap->width, hdc->s.bitmap->height);
            RegionCombine(*next, all, *rgn, RGN_DIFF);
        } else {
            return ERROR;
        }
    } else {
        RegionCombine(*next, *hdc->s.clip, *rgn, mode);
    }
    hdc->s.clip = next;
    return next->Kind();
}

int GetClipBox(HDC hdc, RECT* rc) {
    if (!hdc || !rc) return ERROR;
    RECT b = hdc->Bounds();
    // Device coordinates go back to logical ones by adding the window origin and taking off the
    // viewport origin. With window origin 10 and viewport origin 3, device 0 becomes logical 7.
    rc->left = b.left + hdc->s.windowOrg.x - hdc->s.viewportOrg.x;
    rc->right = b.right + hdc->s.windowOrg.x - hdc->s.viewportOrg.x;
    rc->top = b.top + hdc->s.windowOrg.y - hdc->s.viewportOrg.y;
    rc->bottom = b.bottom + hdc->s.windowOrg.y - hdc->s.viewportOrg.y;
    // The test uses the box after it was cut to the bitmap, so a non-empty clip lying wholly
    // outside the surface still reports NULLREGION.
    if (b.right <= b.left || b.bottom <= b.top) return NULLREGION;
    return hdc->s.clip ? hdc->s.clip->Kind() : SIMPLEREGION;
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
    if (!hdc) return ERROR;
    Region rc;
    // Corners are turned into device coordinates and SetRect sorts them, so reversed corners are
    // fine. The region can live on the stack because ExtSelectClipRgn does not keep it.
    rc.SetRect(hdc->DevX(l), hdc->DevY(t), hdc->DevX(r), hdc->DevY(b));
    return ExtSelectClipRgn(hdc, &rc, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
    if (!hdc) return ERROR;
    Region rc;
    rc.SetRect(hdc->DevX(l), hdc->DevY(t), hdc->DevX(r), hdc->DevY(b));
    return ExtSelectClipRgn(hdc, &rc, RGN_DIFF);
}

// Makes a setter that swaps in the new value and returns the old, and a getter beside it. Both
// return the fail value for a null context. Values are stored without a range check, unlike those
// going through SetMode.
#define GDI_STATE_SETTER(Name, Type, field, fail)                                             \
    Type Set##Name(HDC hdc, Type v) {                                                          \
        if (!hdc) return fail;                                                                 \
        Type old = hdc->s.field;                                                               \
        hdc->s.field = v;                                                                      \
        return old;                                                                            \
    }                                                                                          \
    Type Get##Name(HDC hdc) { return hdc ? hdc->s.field : fail; }

GDI_STATE_SETTER(TextColor, COLORREF, textColor, CLR_INVALID)
GDI_STATE_SETTER(BkColor, COLORREF, bkColor, CLR_INVALID)
GDI_STATE_SETTER(TextAlign, unsigned, textAlign, 0xFFFFFFFFu)
#undef GDI_STATE_SETTER

namespace {
// Swaps one int field chosen by member pointer, provided the value lies in lo to hi. The mode
// ranges used below start at 1, so a return of 0 can only mean that nothing was changed.
int SetMode(HDC hdc, int DCState::*field, int v, int lo, int hi) {
    if (!hdc || v < lo || v > hi) return 0;
    int old = hdc->s.*field;
    hdc->s.*field = v;
    return old;
}
}  // namespace

int SetBkMode(HDC hdc, int m) { return SetMode(hdc, &DCState::bkMode, m, TRANSPARENT, OPAQUE); }
int GetBkMode(HDC hdc) { return hdc ? hdc->s.bkMode : 0; }
int SetROP2(HDC hdc, int m) { return SetMode(hdc, &DCState::rop2, m, R2_BLACK, R2_WHITE); }
int GetROP2(HDC hdc) { return hdc ? hdc->s.rop2 : 0; }
int SetStretchBltMode(HDC hdc, int m) {
    return SetMode(hdc, &DCState::stretchMode, m, BLACKONWHITE, HALFTONE);
}
int GetStretchBltMode(HDC hdc) { return hdc ? hdc->s.stretchMode : 0; }
int SetPolyFillMode(HDC hdc, int m) { return SetMode(hdc, &DCState::polyFillMode, m, ALTERNATE, WINDING); }
int GetPolyFillMode(HDC hdc) { return hdc ? hdc->s.polyFillMode : 0; }
int SetTextCharacterExtra(HDC hdc, int extra) {
    // Zero is a normal spacing here, so failure needs a value no one would set as an extra width.
    if (!hdc) return int(0x80000000u);
    int old = hdc->s.textCharExtra;
    hdc->s.textCharExtra = extra;
    return old;
}

namespace {
// The old point is written before the new one is stored, and old may be null when the caller has
// no use for it.
BOOL SetPoint(HDC hdc, POINT DCState::*field, int x, int y, POINT* old) {
    if (!hdc) return 0;
    if (old) *old = hdc->s.*field;
    hdc->s.*field = POINT{x, y};
    return 1;
}
BOOL GetPoint(HDC hdc, POINT DCState::*field, POINT* pt) {
    if (!hdc || !pt) return 0;
    *pt = hdc->s.*field;
    return 1;
}
}  // namespace

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) { return SetPoint(hdc, &DCState::brushOrg, x, y, old); }
BOOL GetBrushOrgEx(HDC hdc, POINT* pt) { return GetPoint(hdc, &DCState::brushOrg, pt); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) { return SetPoint(hdc, &DCState::viewportOrg, x, y, old); }
BOOL GetViewportOrgEx(HDC hdc, POINT* pt) { return GetPoint(hdc, &DCState::viewportOrg, pt); }
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) { return SetPoint(hdc, &DCState::windowOrg, x, y, old); }
BOOL GetWindowOrgEx(HDC hdc, POINT* pt) { return GetPoint(hdc, &DCState::windowOrg, pt); }

// The colour belongs to the context, not to the shared stock brush. It takes effect in fills made
// later with DC_BRUSH; a FillSource that already exists keeps its converted colour.
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
    if (!hdc) return CLR_INVALID;
    COLORREF old = hdc->s.dcBrushColor;
    hdc->s.dcBrushColor = c;
    return old;
}
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
    if (!hdc) return CLR_INVALID;
    COLORREF old = hdc->s.dcPenColor;
    hdc->s.dcPenColor = c;
    return old;
}

int GetDeviceCaps(HDC hdc, int index) {
    switch (index) {
    case BITSPIXEL:
        if (hdc && hdc->s.bitmap && !hdc->s.bitmap->stock) return hdc->s.bitmap->bpp;
        return hdc && !hdc->screen && hdc->s.bitmap && hdc->s.bitmap->stock ? 32 : 32;
    // From here on the answers are constants that ignore the context, so a null one works too. The
    // resolution and 96 dots per inch are nominal values, not measured from a display.
    case PLANES: return 1;
    case HORZRES: return 1920;
    case VERTRES: return 1080;
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800;  // blits, bitmaps over 64K, stretch
    default: return 0;
    }
}

// ---- bitmaps ------------------------------------------------------------------------------

HBITMAP CreateSection32(int width, int height, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = width;
    // The negative height asks for a top-down bitmap, so the pointer handed out in bits is the
    // start of the top row.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biBitCount = 32;
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Makes a bitmap whose pixels the caller can reach directly. The context, section and offset
// arguments are ignored. The returned bits belong to the bitmap and become invalid when it is
// freed.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, uint32_t usage, void** bits, void*, uint32_t) {
    // Cleared before the checks, so a failed call leaves the caller with null and not with an old
    // pointer.
    if (bits) *bits = nullptr;
    if (!bmi || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    // The smallest 32-bit integer is refused because it has no positive counterpart and the height
    // is negated below.
    if (h.biSize < 40 || h.biPlanes != 1 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<int32_t>::min())
        return nullptr;
    if (h.biCompression != BI_RGB &&
        !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)))
        return nullptr;
    bool topDown = h.biHeight < 0;
    Bitmap* b = NewBitmap(h.biWidth, topDown ? -h.biHeight : h.biHeight, h.biBitCount, topDown, true);
    if (!b) return nullptr;
    if (b->bpp <= 8) {
        size_t n = b->colors.size();
        // A colour count of 0 means a full table, so the caller must then supply all 2, 16 or 256
        // entries. Larger counts are cut to the table size, and entries beyond a smaller count
        // stay black.
        size_t given = h.biClrUsed ? std::min<size_t>(h.biClrUsed, n) : n;
        for (size_t i = 0; i < given; ++i) {
            b->colors[i] = bmi->bmiColors[i];
            b->colors[i].rgbReserved = 0;
        }
    } else if (h.biCompression == BI_BITFIELDS) {
        uint32_t m[3];
        // With BI_BITFIELDS the three channel masks sit where a palette would start. If one of
        // them is zero, the default masks stay, since a channel without bits could not hold a
        // colour.
        std::memcpy(m, bmi->bmiColors, sizeof m);
        if (m[0] && m[1] && m[2]) std::copy(m, m + 3, b->masks);
    }
    if (bits) *bits = b->bits;
    return b;
}

// Makes a bitmap whose pixel pointer GetObject does not give out. Only 1 and 32 bits per pixel are
// supported; without data the pixels stay zero.
HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bitCount, const void* data) {
    if (planes != 1 || (bitCount != 1 && bitCount != 32)) return nullptr;
    Bitmap* b = NewBitmap(width, height, int(bitCount), true, false);
    if (!b) return nullptr;
    if (bitCount == 1) {
        b->monoDDB = true;
        // Index 0 is black and 1 is white, which replaces the all-black palette from NewBitmap and
        // makes colour matching work on monochrome bitmaps.
        b->colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    }
    if (data) {
        // Device-dependent rows are padded to 2 bytes.
        int srcStride = bitCount == 1 ? ((width + 15) / 16) * 2 : width * 4;
        const auto* src = static_cast<const uint8_t*>(data);
        // Source and bitmap rows may differ in padding: a 10 pixel monochrome row takes 2 bytes in
        // the source but 4 as a DIB row. The shorter length avoids reading or writing past either.
        int copy = std::min(srcStride, b->stride);
        for (int y = 0; y < height; ++y)
            std::memcpy(b->bits + int64_t(y) * b->stride, src + int64_t(y) * srcStride, size_t(copy));
    }
    return b;
}

// Follows the bitmap selected in the context: monochrome stays monochrome, a section gives a
// section of the same format, and the rest, including a null context, gives 32 bits.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    bool mono = hdc && !hdc->screen && hdc->s.bitmap && hdc->s.bitmap->monoDDB;
    if (mono) return CreateBitmap(width, height, 1, 1, nullptr);
    if (hdc && hdc->s.bitmap && hdc->s.bitmap->section) {
        Bitmap* like = hdc->s.bitmap;
        Bitmap* b = NewBitmap(width, height, like->bpp, like->topDown, true);
        if (!b) return nullptr;
        // Palette and masks have to come along with the depth, or the same raw pixel value would
        // mean another colour in the new bitmap.
        b->colors = like->colors;
        std::copy(like->masks, like->masks + 3, b->masks);
        return b;
    }
    return CreateBitmap(width, height, 1, 32, nullptr);
}

// Returns the number of bytes written, or 0 if the buffer is too small for the structure. The size
// passed in also chooses between BITMAP and the longer DIBSECTION.
int GetObject(HGDIOBJ obj, int size, void* out) {
    if (!obj || !out) return 0;
    switch (obj->type) {
    case OBJ_BITMAP: {
        auto* b = static_cast<Bitmap*>(obj);
        if (size < int(sizeof(BITMAP))) return 0;
        BITMAP bm;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        // Without a section the caller is told the 2-byte row padding that CreateBitmap expects,
        // not the stride used inside: a 10 pixel monochrome row reports 2.
        bm.bmWidthBytes = b->section ? b->stride : (b->bpp == 1 ? ((b->width + 15) / 16) * 2 : b->stride);
        bm.bmBitsPixel = uint16_t(b->bpp);
        bm.bmBits = b->section ? b->bits : nullptr;
        if (b->section && size >= int(sizeof(DIBSECTION))) {
            DIBSECTION ds;
            ds.dsBm = bm;
            ds.dsBmih.biWidth = b->width;
            // The sign carries the row order, negative for top-down, as CreateDIBSection reads it.
            ds.dsBmih.biHeight = b->topDown ? -b->height : b->height;
            ds.dsBmih.biBitCount = uint16_t(b->bpp);
            ds.dsBmih.biSizeImage = uint32_t(b->SizeBytes());
            std::copy(b->masks, b->masks + 3, ds.dsBitfields);
            std::memcpy(out, &ds, sizeof ds);
            return int(sizeof ds);
        }
        std::memcpy(out, &bm, sizeof bm);
        return int(sizeof bm);
    }
    case OBJ_PEN: {
        auto* p = static_cast<Pen*>(obj);
        if (size < int(sizeof(LOGPEN))) return 0;
        LOGPEN lp;
        lp.lopnStyle = unsigned(p->style);
        lp.lopnWidth.x = p->width;
        lp.lopnColor = p->color;
        std::memcpy(out, &lp, sizeof lp);
        return int(sizeof lp);
    }
    case OBJ_BRUSH: {
        auto* br = static_cast<Brush*>(obj);
        if (size < int(sizeof(LOGBRUSH))) return 0;
        LOGBRUSH lb;
        lb.lbStyle = unsigned(br->style);
        lb.lbColor = br->color;
        lb.lbHatch = uintptr_t(br->hatch);
        std::memcpy(out, &lb, sizeof lb);
        return int(sizeof lb);
    }
    case OBJ_FONT: {
        // The font is assigned and not copied bytewise, so out must point at a constructed
        // LOGFONT.
        if (size < int(sizeof(LOGFONT))) return 0;
        *static_cast<LOGFONT*>(out) = static_cast<Font*>(obj)->lf;
        return int(sizeof(LOGFONT));
    }
    default: return 0;
    }
}

// Changes the palette of the selected section in place. Pixels keep their indices, so what is
// already drawn takes on the new colours.
unsigned SetDIBColorTable(HDC hdc, unsigned start, unsigned count, const RGBQUAD* colors) {
    if (!hdc || !colors || !hdc->s.bitmap || !hdc->s.bitmap->section || hdc->s.bitmap->bpp > 8) return 0;
    auto& table = hdc->s.bitmap->colors;
    if (start >= table.size()) return 0;
    // Subtracting start from the table size avoids adding start and count, which could wrap. With
    // 256 entries, start 250 and count 10, 6 entries are set.
    unsigned n = std::min<unsigned>(count, unsigned(table.size()) - start);
    for (unsigned i = 0; i < n; ++i) {
        table[start + i] = colors[i];
        table[start + i].rgbReserved = 0;
    }
    return n;
}

unsigned GetDIBColorTable(HDC hdc, unsigned start, unsigned count, RGBQUAD* colors) {
    if (!hdc || !colors || !hdc->s.bitmap || !hdc->s.bitmap->section || hdc->s.bitmap->bpp > 8) return 0;
    const auto& table = hdc->s.bitmap->colors;
    if (start >= table.size()) return 0;
    unsigned n = std::min<unsigned>(count, unsigned(table.size()) - start);
    std::copy(table.begin() + start, table.begin() + start + n, colors);
    return n;
}

// ---- pixels -------------------------------------------------------------------------------

uint32_t ReadRaw(const Bitmap& b, int x, int y) {
    const uint8_t* row = b.Row(y);
    switch (b.bpp) {
    // memcpy reads the value without asking for any alignment of the row pointer.
    case 32: { uint32_t v; std::memcpy(&v, row + size_t(x) * 4, 4); return v; }
    case 24: { const uint8_t* p = row + size_t(x) * 3; return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16); }
    case 16: { uint16_t v; std::memcpy(&v, row + size_t(x) * 2, 2); return v; }
    case 8: return row[x];
    // The left pixel of a pair is in the high half of the byte: x = 5 is the low half of byte 2.
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    // The leftmost pixel is the top bit: x = 10 is in byte 1, shifted down by 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    default: return 0;
    }
}

// Counterpart of ReadRaw, with the same need for coordinates inside the bitmap. Bits of v above
// the pixel depth are dropped.
void WriteRaw(Bitmap& b, int x, int y, uint32_t v) {
    uint8_t* row = b.Row(y);
    switch (b.bpp) {
    case 32: std::memcpy(row + size_t(x) * 4, &v, 4); break;
    case 24: { uint8_t* p = row + size_t(x) * 3; p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); break; }
    case 16: { uint16_t s = uint16_t(v); std::memcpy(row + size_t(x) * 2, &s, 2); break; }
    case 8: row[x] = uint8_t(v); break;
    case 4: {
        // Two pixels share the byte, so the other half is kept and merged back in; the 1-bit case
        // does the same for its seven neighbours.
        uint8_t& byte = row[x >> 1];
        byte = (x & 1) ? uint8_t((byte & 0xF0) | (v & 0x0F)) : uint8_t((byte & 0x0F) | ((v & 0x0F) << 4));
        break;
    }
    case 1: {
        uint8_t bit = uint8_t(0x80 >> (x & 7));
        if (v & 1u) row[x >> 3] |= bit; else row[x >> 3] &= uint8_t(~bit);
        break;
    }
    default: break;
    }
}

// Searches by squared distance in RGB. The strict comparison lets the lowest index win a tie, and
// an empty table gives 0.
int NearestIndex(const std::vector<RGBQUAD>& table, COLORREF c) {
    int r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
    int best = 0;
    int bestD = std::numeric_limits<int>::max();
    for (size_t i = 0; i < table.size(); ++i) {
        int dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - bl;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = int(i);
            if (d == 0) break;
        }
    }
    return best;
}

uint32_t ColorToRaw(const Bitmap& b, COLORREF c) {
    // The top byte of a COLORREF is not part of the colour, so it is dropped before matching or
    // packing.
    c &= 0xFFFFFF;
    if (b.bpp <= 8) return uint32_t(NearestIndex(b.colors, c));
    int r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
    // COLORREF keeps red in the low byte while the pixel keeps blue there: RGB(0x11, 0x22, 0x33)
    // is 0x332211 as a colour and 0x112233 as a raw value.
    if (b.bpp == 24) return uint32_t(bl) | (uint32_t(g) << 8) | (uint32_t(r) << 16);
    // The usual 32-bit layout skips the mask arithmetic and gives the same result. By either way
    // the bits outside the three masks come out as 0.
    if (b.bpp == 32 && b.masks[0] == 0xFF0000 && b.masks[1] == 0xFF00 && b.masks[2] == 0xFF)
        return uint32_t(bl) | (uint32_t(g) << 8) | (uint32_t(r) << 16);
    return PackChannel(r, b.masks[0]) | PackChannel(g, b.masks[1]) | PackChannel(bl, b.masks[2]);
}

COLORREF RawToColor(const Bitmap& b, uint32_t v) {
    if (b.bpp <= 8) {
        // An index beyond the palette reads as black instead of running off the table.
        if (v >= b.colors.size()) return 0;
        const RGBQUAD& q = b.colors[v];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    if (b.bpp == 24) return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return RGB(UnpackChannel(v, b.masks[0]), UnpackChannel(v, b.masks[1]), UnpackChannel(v, b.masks[2]));
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    if (!Drawable(hdc)) return CLR_INVALID;
    int dx = hdc->DevX(x), dy = hdc->DevY(y);
    if (!hdc->Visible(dx, dy)) return CLR_INVALID;
    const Bitmap& b = *hdc->s.bitmap;
    return RawToColor(b, ReadRaw(b, dx, dy));
}

// Returns the colour as stored, which may differ from the one asked for: red 200 in a 5-5-5 bitmap
// comes back as 206. Clipped or outside pixels give CLR_INVALID.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
    if (!Drawable(hdc)) return CLR_INVALID;
    int dx = hdc->DevX(x), dy = hdc->DevY(y);
    if (!hdc->Visible(dx, dy)) return CLR_INVALID;
    Bitmap& b = *hdc->s.bitmap;
    uint32_t raw = ColorToRaw(b, c);
    WriteRaw(b, dx, dy, raw);
    return RawToColor(b, raw);
}

// RawToColor builds its result from three bytes, so a successful SetPixel cannot look like
// CLR_INVALID.
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF c) { return SetPixel(hdc, x, y, c) != CLR_INVALID; }

COLORREF GetNearestColor(HDC hdc, COLORREF c) {
    if (!hdc) return CLR_INVALID;
    // A stock bitmap says nothing about the surface to be drawn on later, so the colour is
    // returned unrounded.
    if (!hdc->s.bitmap || hdc->s.bitmap->stock) return c & 0xFFFFFF;
    const Bitmap& b = *hdc->s.bitmap;
    return RawToColor(b, ColorToRaw(b, c));
}

// ---- fills --------------------------------------------------------------------------------

FillSource FillSource::Solid(uint32_t raw) {
    FillSource f;
    f.kind_ = Kind::Solid;
    f.solid_ = raw;
    return f;
}

namespace {
// 8 x 8 hatch masks, row 0 at the top; bit 7 is the left pixel.
constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal: top-left to bottom-right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};
}  // namespace

// Turns a brush into raw pixel values for the bitmap now selected. Colours, background mode and
// origin are read at this moment, so the result must not be used with another bitmap or expected
// to follow later state changes.
FillSource FillSource::FromBrush(const DeviceContext& dc, const Brush* br) {
    FillSource f;
    const Bitmap* bmp = dc.s.bitmap;
    // A null brush, or a context without a bitmap, gives back the source in its default state with
    // no colour set.
    if (!br || !bmp || br->style == BS_NULL) return f;
    if (br->style == BS_SOLID) {
        COLORREF c = br->dcBrush ? dc.s.dcBrushColor : br->color;
        return Solid(ColorToRaw(*bmp, c));
    }
    f.kind_ = Kind::Pattern;
    f.orgX_ = dc.s.brushOrg.x;
    f.orgY_ = dc.s.brushOrg.y;
    if (br->style == BS_HATCHED) {
        f.w_ = f.h_ = 8;
        f.raw_.resize(64);
        f.opaque_.resize(64);
        uint32_t fore = ColorToRaw(*bmp, br->color);
        uint32_t back = ColorToRaw(*bmp, dc.s.bkColor);
        bool opaqueBack = dc.s.bkMode == OPAQUE;
        int h = std::clamp(br->hatch, 0, 5);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = (kHatch[h][y] >> (7 - x)) & 1;
                f.raw_[size_t(y * 8 + x)] = on ? fore : back;
                // In transparent mode the gaps between hatch lines are marked as not to be
                // painted, and FillSpanUnclipped leaves the pixels below them alone.
                f.opaque_[size_t(y * 8 + x)] = on || opaqueBack;
            }
        return f;
    }
    // Pattern brushes
    f.w_ = std::max(1, br->patWidth);
    f.h_ = std::max(1, br->patHeight);
    size_t n = size_t(f.w_) * size_t(f.h_);
    f.raw_.resize(n);
    f.opaque_.assign(n, 1);
    if (br->patMono) {
        // Zero bits take the text colour and one bits the background colour. They are looked up
        // here and not when the brush is made, so one mono brush follows the colours of each
        // context.
        uint32_t zero = ColorToRaw(*bmp, dc.s.textColor);
        uint32_t one = ColorToRaw(*bmp, dc.s.bkColor);
        for (size_t i = 0; i < n; ++i) f.raw_[i] = (i < br->monoBits.size() && br->monoBits[i]) ? one : zero;
    } else {
        for (size_t i = 0; i < n; ++i) f.raw_[i] = ColorToRaw(*bmp, i < br->patColors.size() ? br->patColors[i] : 0);
    }
    return f;
}

namespace {
// Fills x0 up to but not including x1 on one row. The range must be inside the bitmap and clip
// already. Plain solid copies have quick paths; other cases combine with the existing pixel.
void FillSpanUnclipped(Bitmap& b, int y, int x0, int x1, const FillSource& src, int rop2) {
    const uint32_t mask = b.PixelMask();
    if (src.IsSolid() && rop2 == R2_COPYPEN && b.bpp == 32) {
        uint32_t v = src.SolidRaw();
        auto* p = reinterpret_cast<uint32_t*>(b.Row(y)) + x0;
        std::fill(p, p + (x1 - x0), v);
        return;
    }
    if (src.IsSolid() && rop2 == R2_COPYPEN && b.bpp == 24) {
        const uint32_t v = src.SolidRaw();
        const uint8_t c0 = uint8_t(v), c1 = uint8_t(v >> 8), c2 = uint8_t(v >> 16);
        uint8_t* p = b.Row(y) + size_t(x0) * 3;
        // For greys, black and white all three bytes are equal, so the span can be set as one run
        // of bytes.
        if (c0 == c1 && c1 == c2) {
            std::memset(p, c0, size_t(x1 - x0) * 3);
            return;
        }
        for (int x = x0; x < x1; ++x, p += 3) {
            p[0] = c0;
            p[1] = c1;
            p[2] = c2;
        }
        return;
    }
    if (src.IsSolid()) {
        uint32_t pen = src.SolidRaw();
        if (b.bpp == 32) {
            auto* p = reinterpret_cast<uint32_t*>(b.Row(y));
            for (int x = x0; x < x1; ++x) p[x] = ApplyRop2(rop2, pen, p[x]);
            return;
        }
        // Operations such as R2_NOT set bits above the pixel depth, so the result is cut to the
        // mask before it is stored.
        for (int x = x0; x < x1; ++x) WriteRaw(b, x, y, ApplyRop2(rop2, pen, ReadRaw(b, x, y)) & mask);
        return;
    }
    for (int x = x0; x < x1; ++x) {
        uint32_t pen;
        // At returns false where the pattern is see-through, and the pixel then stays as it was.
        if (src.At(x, y, pen)) WriteRaw(b, x, y, ApplyRop2(rop2, pen, ReadRaw(b, x, y)) & mask);
    }
}
}  // namespace

// The common way for fills to reach the pixels: it cuts the span to the bitmap, then to each clip
// rectangle on that row. Coordinates are in device space.
void FillSpan(DeviceContext& dc, int y, int x0, int x1, const FillSource& src, int rop2) {
    Bitmap* b = dc.s.bitmap;
    if (!b || !b->bits || src.Empty() || rop2 == R2_NOP) return;
    if (y < 0 || y >= b->height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, b->width);
    if (x0 >= x1) return;
    if (!dc.s.clip) {
        FillSpanUnclipped(*b, y, x0, x1, src, rop2);
        return;
    }
    const auto& rects = dc.s.clip->rects;
    // Bands are sorted by top: find the first rectangle whose band can hold y.
    auto it = std::lower_bound(rects.begin(), rects.end(), y,
                               [](const RECT& r, int yy) { return r.bottom <= yy; });
    for (; it != rects.end() && it->top <= y; ++it) {
        if (it->bottom <= y) continue;
        int a = std::max(x0, it->left), z = std::min(x1, it->right);
        // Rectangles in a clip must not overlap, or an operation such as R2_NOT would hit shared
        // pixels twice and undo itself.
        if (a < z) FillSpanUnclipped(*b, y, a, z, src, rop2);
    }
}

void FillRegionWith(DeviceContext& dc, const Region& rgn, const FillSource& src, int rop2) {
    const int h = dc.s.bitmap ? dc.s.bitmap->height : 0;
    for (const RECT& r : rgn.rects) {
        // Only the bitmap's rows: a region may reach far beyond it.
        int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, h);
        for (int y = y0; y < y1; ++y) FillSpan(dc, y, r.left, r.right, src, rop2);
    }
}

// Draws one device pixel with its own visibility test, so it suits dotted or irregular shapes;
// long runs are cheaper through FillSpan.
void PlotPixel(DeviceContext& dc, int x, int y, uint32_t raw, int rop2) {
    if (!dc.Visible(x, y)) return;
    Bitmap& b = *dc.s.bitmap;
    WriteRaw(b, x, y, ApplyRop2(rop2, raw, ReadRaw(b, x, y)) & b.PixelMask());
}

uint32_t PenRaw(const DeviceContext& dc, const Pen& pen) {
    // The DC pen is known by its address in the stock set, where the DC brush carries a flag. A
    // copy of that pen would be drawn in its own colour.
    COLORREF c = (&pen == static_cast<Pen*>(GetStockObject(DC_PEN))) ? dc.s.dcPenColor : pen.color;
    return dc.s.bitmap ? ColorToRaw(*dc.s.bitmap, c) : 0;
}

// Converts to device space and sorts the sides, so a rectangle given with swapped corners is
// filled like its normal form.
RECT DevRect(const DeviceContext& dc, const RECT& rc) {
    RECT r{dc.DevX(rc.left), dc.DevY(rc.top), dc.DevX(rc.right), dc.DevY(rc.bottom)};
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

namespace {
void FillDevRect(DeviceContext& dc, const RECT& r, const FillSource& src, int rop2) {
    // Rows are cut to the bitmap here so that a huge rectangle does not loop over rows that
    // FillSpan would reject. The bitmap is used unchecked, so callers test Drawable first.
    int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, dc.s.bitmap->height);
    for (int y = y0; y < y1; ++y) FillSpan(dc, y, r.left, r.right, src, rop2);
}
}  // namespace

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    if (!Drawable(hdc) || !rc || !brush || brush->deleted) return 0;
    FillDevRect(*hdc, DevRect(*hdc, *rc), FillSource::FromBrush(*hdc, brush), R2_COPYPEN);
    return 1;
}

// Draws a border one device pixel wide, inside the rectangle. An empty rectangle counts as
// success.
int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    if (!Drawable(hdc) || !rc || !brush || brush->deleted) return 0;
    RECT r = DevRect(*hdc, *rc);
    if (r.right <= r.left || r.bottom <= r.top) return 1;
    FillSource src = FillSource::FromBrush(*hdc, brush);
    FillDevRect(*hdc, RECT{r.left, r.top, r.right, r.top + 1}, src, R2_COPYPEN);
    FillDevRect(*hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, src, R2_COPYPEN);
    // The sides leave out the first and last row, which the horizontal strips have done. For 0, 0,
    // 10, 5 the strips are rows 0 and 4 and the sides rows 1 to 3; a rectangle 1 or 2 high has no
    // side part.
    FillDevRect(*hdc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, src, R2_COPYPEN);
    FillDevRect(*hdc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, src, R2_COPYPEN);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rc) {
    if (!Drawable(hdc) || !rc) return 0;
    // R2_NOT works on the destination alone, but FillSpan skips an empty source, so a solid one
    // with any value is passed. On palette bitmaps it is the index that is inverted, not the
    // colour.
    FillDevRect(*hdc, DevRect(*hdc, *rc), FillSource::Solid(0), R2_NOT);
    return 1;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
    if (!Drawable(hdc) || !rc) return 0;
    RECT r = DevRect(*hdc, *rc);
    // A dotted frame drawn with XOR, every other pixel, so drawing it twice removes it.
    auto dot = [&](int x, int y) {
        // Inverting is its own reverse, like XOR. The choice of dots depends on device position
        // alone, so a second call with the same rectangle and origins hits the same pixels.
        if (((x + y) & 1) == 0) PlotPixel(*hdc, x, y, 0, R2_NOT);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // With a single row, top and bottom are the same line, and inverting it twice would leave
        // nothing visible. The check on the right column below guards the same case for width.
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return 1;
}

// ---- rectangles ---------------------------------------------------------------------------

BOOL SetRect(RECT* rc, int l, int t, int r, int b) {
    if (!rc) return 0;
    *rc = RECT{l, t, r, b};
    return 1;
}
BOOL SetRectEmpty(RECT* rc) { return SetRect(rc, 0, 0, 0, 0); }
BOOL IsRectEmpty(const RECT* rc) { return !rc || rc->right <= rc->left || rc->bottom <= rc->top; }
BOOL PtInRect(const RECT* rc, POINT p) {
    // Left and top belong to the rectangle, right and bottom do not, so a point on the edge
    // between two neighbours falls in one of them.
    return rc && p.x >= rc->left && p.x < rc->right && p.y >= rc->top && p.y < rc->bottom;
}
BOOL OffsetRect(RECT* rc, int dx, int dy) {
    if (!rc) return 0;
    rc->left += dx; rc->right += dx; rc->top += dy; rc->bottom += dy;
    return 1;
}
BOOL InflateRect(RECT* rc, int dx, int dy) {
    if (!rc) return 0;
    rc->left -= dx; rc->right += dx; rc->top -= dy; rc->bottom += dy;
    return 1;
}
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return 0;
    // The result is worked out before out is written, so out may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (r.right <= r.left || r.bottom <= r.top) { *out = RECT{}; return 0; }
    *out = r;
    return 1;
}
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return 0;
    // Empty rectangles are left out of the union. Otherwise joining 0, 0, 0, 0 with 10, 10, 20, 20
    // would stretch the result to the origin.
    if (IsRectEmpty(a)) { *out = IsRectEmpty(b) ? RECT{} : *b; return !IsRectEmpty(out); }
    if (IsRectEmpty(b)) { *out = *a; return 1; }
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return 1;
}
BOOL CopyRect(RECT* out, const RECT* in) {
    if (!out || !in) return 0;
    *out = *in;
    return 1;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// ---- brushes ------------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF c) {
    auto* b = new Brush();
    b->style = BS_SOLID;
    b->color = c & 0xFFFFFF;
    return b;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF c) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto* b = new Brush();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = c & 0xFFFFFF;
    return b;
}

// Copies at most the top left 8 x 8 pixels into the brush, so the bitmap may be changed or deleted
// afterwards.
HBRUSH CreatePatternBrush(HBITMAP bmp) {
    if (!bmp || bmp->deleted || !bmp->bits) return nullptr;
    auto* b = new Brush();
    b->style = BS_PATTERN;
    b->patWidth = std::min(bmp->width, 8);
    b->patHeight = std::min(bmp->height, 8);
    b->patMono = bmp->monoDDB;
    size_t n = size_t(b->patWidth) * size_t(b->patHeight);
    if (b->patMono) b->monoBits.resize(n); else b->patColors.resize(n);
    for (int y = 0; y < b->patHeight; ++y)
        for (int x = 0; x < b->patWidth; ++x) {
            uint32_t raw = ReadRaw(*bmp, x, y);
            size_t i = size_t(y * b->patWidth + x);
            // Monochrome bits are kept as bits because their colours come from the context at fill
            // time; other bitmaps are turned into fixed colours now.
            if (b->patMono) b->monoBits[i] = uint8_t(raw & 1);
            else b->patColors[i] = RawToColor(*bmp, raw);
        }
    return b;
}

// The largest side of a pattern brush's bitmap.
constexpr int32_t kPatternSideLimit = 4096;

// Reads a packed DIB: header, then palette, then pixels, with nothing between them. The caller
// must provide the whole block, as its length is worked out from the header alone. Unlike
// CreatePatternBrush, it keeps the full size.
HBRUSH CreateDIBPatternBrushPt(const void* packed, unsigned usage) {
    if (!packed || usage != DIB_RGB_COLORS) return nullptr;
    BITMAPINFOHEADER h;
    // The header is copied out because the block may start at any address.
    std::memcpy(&h, packed, sizeof h);
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > kPatternSideLimit ||
        h.biHeight > kPatternSideLimit || h.biHeight < -kPatternSideLimit)
        return nullptr;
    // Up to 8 bits per pixel there is a palette, full size if the count is 0: an 8-bit DIB then
    // has 256 entries, 1024 bytes, before its pixels. Deeper formats have none.
    int colours = h.biBitCount <= 8 ? (h.biClrUsed ? int(h.biClrUsed) : 1 << h.biBitCount) : 0;
    if (h.biBitCount <= 8 && colours > (1 << h.biBitCount)) return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader = h;
    std::memcpy(bi.bmiColors, static_cast<const uint8_t*>(packed) + h.biSize, size_t(colours) * 4);
    void* bits = nullptr;
    // A temporary section does the decoding, so depth, row order and palette are handled by the
    // same code as for other bitmaps.
    Bitmap* tmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!tmp) return nullptr;
    std::memcpy(bits, static_cast<const uint8_t*>(packed) + h.biSize + size_t(colours) * 4, size_t(tmp->SizeBytes()));
    auto* b = new Brush();
    b->style = BS_DIBPATTERNPT;
    b->patWidth = tmp->width;
    b->patHeight = tmp->height;
    b->patColors.resize(size_t(tmp->width) * size_t(tmp->height));
    for (int y = 0; y < tmp->height; ++y)
        for (int x = 0; x < tmp->width; ++x)
            b->patColors[size_t(y * tmp->width + x)] = RawToColor(*tmp, ReadRaw(*tmp, x, y));
    // It was never selected, so this frees it at once; the colours have been copied into the brush
    // by then.
    DeleteObject(tmp);
    return b;
}

// Builds a packed 32-bit DIB in memory from rows supplied by the callback and hands it on. Each
// returned pointer must give w * 4 readable bytes and is used just until the copy is done.
HBRUSH CreatePatternBrush32(int32_t w, int32_t h, const std::function<const void*(int32_t y)>& row) {
    if (w <= 0 || h <= 0 || w > kPatternSideLimit || h > kPatternSideLimit) return nullptr;
    BITMAPINFOHEADER bh{};
    bh.biSize = 40;
    bh.biWidth = w;
    // A positive height means bottom-up, so row(0) supplies the bottom line of the pattern and
    // row(h - 1) the top one.
    bh.biHeight = h;
    bh.biPlanes = 1;
    bh.biBitCount = 32;
    bh.biCompression = BI_RGB;
    // 32-bit rows are a multiple of 4 bytes already, so no padding is needed. At the 4096 limit
    // the pixels take 64 MiB.
    const size_t rowBytes = size_t(w) * 4;
    std::vector<uint8_t> packed(sizeof bh + rowBytes * size_t(h));
    std::memcpy(packed.data(), &bh, sizeof bh);
    for (int32_t y = 0; y < h; ++y) std::memcpy(packed.data() + sizeof bh + size_t(y) * rowBytes, row(y), rowBytes);
    return CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    // For pattern brushes lbHatch carries a bitmap handle in place of a hatch number.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_NULL: {
        auto* b = new Brush();
        b->style = BS_NULL;
        return b;
    }
    default: return nullptr;
    }
}

}  // namespace gdi
