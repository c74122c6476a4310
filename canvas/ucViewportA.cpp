// The preview canvas: its child controls, the layout with scroll bars, the painting of the visible
// part and margin, scrolling, and the pointer's readouts, crosshair and colour pick.
#include "canvas/ucViewportA.h"

#include <algorithm>
#include <string>

#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

namespace {
// Child geometry in pixels inside the control.
using forms::PlacePixels;
using forms::TwipsToPixels;

// Build gives this colour to picDisp and to the control itself. UserControl_Initialize then
// replaces the control's own with the workspace colour.
constexpr uint32_t kDesignBackColor = gdi::colour::kGrey;
// Drawing modes and line styles for DrawXYlines: inverting and dotted for the crosshair, then back
// to copy pen and solid.
constexpr int kVbInvert = 6, kVbCopyPen = 13, kVbDot = 2, kVbSolid = 0;
}  // namespace

ucViewportA::ucViewportA(forms::Form& host)
    : forms::UserControl(host), picDisp(Host()), picJunction(Host()), HsbDisp(Host()), VsbDisp(Host()) {
    Build();
}

ucViewportA::ucViewportA()
    : forms::UserControl(), picDisp(Host()), picJunction(Host()), HsbDisp(Host()), VsbDisp(Host()) {
    Build();
}

ucViewportA::~ucViewportA() {
    // Terminate runs here and is not left to the base class: once this destructor has finished, a
    // virtual call from the base would no longer reach UserControl_Terminate of this class.
    Terminate();
    DIB.ClearUp();  // a control that never started
}

// The design of the child controls.
void ucViewportA::Build() {
    // The casts give the braced list one element type. Picture boxes and scroll bars have
    // different pointer types, so the loop could not deduce the list without them.
    for (forms::Control* c : {static_cast<forms::Control*>(&picDisp), static_cast<forms::Control*>(&picJunction),
                              static_cast<forms::Control*>(&HsbDisp), static_cast<forms::Control*>(&VsbDisp)})
        c->SetContainer(this);
    picDisp.SetScaleMode(forms::vbPixels);
    picDisp.AutoRedraw = true;
    picDisp.SetBorderStyle(0);
    picDisp.BackColor = kDesignBackColor;
    // The toolkit's custom pointers are opaque pictures; the crosshair serves a viewer better.
    picDisp.SetMousePointer(forms::vbCrosshair);
    picJunction.SetScaleMode(forms::vbPixels);
    picJunction.SetBorderStyle(0);
    picJunction.BackColor = gdi::GetSysColor(gdi::COLOR_BTNFACE);  // the scroll bars' face
    picJunction.Cls();
    picJunction.SetVisible(false);
    // Provisional ranges and lengths: LayoutScrollBars sets the real ones. The thickness given
    // below does last, as the layout reads it back from the width of VsbDisp and the height of
    // HsbDisp.
    HsbDisp.SetMax(100);
    VsbDisp.SetMax(100);
    PlacePixels(HsbDisp, 0, 0, 100, ScrollBarPixels);
    PlacePixels(VsbDisp, 0, 0, ScrollBarPixels, 100);
    Surface::BackColor = kDesignBackColor;

    // Change and Scroll of both bars end in the same handler, so the picture follows the thumb
    // during a drag as well as after it.
    HsbDisp.Change.Connect([this] { ScrollBarMoved(HsbDisp); });
    HsbDisp.Scroll.Connect([this] { ScrollBarMoved(HsbDisp); });
    VsbDisp.Change.Connect([this] { ScrollBarMoved(VsbDisp); });
    VsbDisp.Scroll.Connect([this] { ScrollBarMoved(VsbDisp); });
    picDisp.MouseMove.Connect([this](int b, int s, float x, float y) { picDisp_MouseMove(b, s, x, y); });
    picDisp.MouseUp.Connect([this](int b, int s, float x, float y) { picDisp_MouseUp(b, s, x, y); });
}

void ucViewportA::UserControl_Initialize() {
    m_Magnify = 1;
    m_ViewportBackColor = gdi::GetSysColor(gdi::COLOR_APPWORKSPACE);
    Surface::BackColor = m_ViewportBackColor;
    // The size limits are kept in twips because ViewportResize compares them with Width() and
    // Height(). They stand for 2000 by 1500 pixels.
    m_CanvasMaxWidth = basic::CLng(static_cast<double>(forms::TwipsPerPixel) * 2000);
    m_CanvasMaxHeight = basic::CLng(static_cast<double>(forms::TwipsPerPixel) * 1500);
    // The junction fills the corner between the two bars, so it takes its width from the vertical
    // one and its height from the horizontal one.
    picJunction.SetWidth(VsbDisp.Width());
    picJunction.SetHeight(HsbDisp.Height());
    // No bars until the first layout.
    HsbDisp.SetVisible(false);
    VsbDisp.SetVisible(false);
    Cls();
}

void ucViewportA::UserControl_Terminate() { DIB.ClearUp(); }

void ucViewportA::UserControl_Resize() { ViewportResize(); }

// Lays out the whole control: limits its size, decides on the bars, places picDisp, takes over the
// bar positions, paints and sets the scroll steps. The order matters, since the position of
// picDisp depends on which bars are visible and the painting depends on both. Hosts call it after
// changing the image size or the zoom.
void ucViewportA::ViewportResize() {
    // The flag is up while this class moves or re-ranges the bars itself. A resize that arrives
    // then must not start a second layout inside the first.
    if (m_ScrollSyncBusy) return;
    if (Width() > m_CanvasMaxWidth) SetWidth(m_CanvasMaxWidth);
    if (Height() > m_CanvasMaxHeight) SetHeight(m_CanvasMaxHeight);
    // False means that DIB is empty. The layout has then hidden the bars and painted the margin,
    // so nothing is left to place.
    if (!LayoutScrollBars()) return;

    const int32_t W = InnerWidthPixels(), H = InnerHeightPixels();
    const int32_t sbW = TwipsToPixels(VsbDisp.Width()), sbH = TwipsToPixels(HsbDisp.Height());
    const int32_t imgW = DIB.DIBWidth() * m_Magnify, imgH = DIB.DIBHeight() * m_Magnify;
    const int32_t availW = VsbDisp.Visible() ? W - sbW : W;
    const int32_t availH = HsbDisp.Visible() ? H - sbH : H;
    int32_t left, top, width, height;
    if (imgW > availW - 2) {
        width = availW - 2;
        left = 1;
    } else {
        width = imgW;
        left = basic::IDiv(availW - imgW, 2);
    }
    if (imgH > availH - 2) {
        height = availH - 2;
        top = 1;
    } else {
        height = imgH;
        top = basic::IDiv(availH - imgH, 2);
    }
    PlacePixels(picDisp, left, top, width, height);

    // Reads the scroll offset from a bar after the layout. A hidden bar counts as 0, and a
    // position beyond the new maximum is pulled back to it. The busy flag keeps that correction
    // from reaching ScrollBarMoved, which would paint before both offsets are known.
    auto takeValue = [this](forms::ScrollBar& bar) -> int32_t {
        if (!bar.Visible() || bar.Value() == 0) return 0;
        if (bar.Value() > bar.Max()) {
            m_ScrollSyncBusy = true;
            bar.SetValue(bar.Max());
            m_ScrollSyncBusy = false;
        }
        return bar.Value();
    };
    m_ScrollX = takeValue(HsbDisp);
    m_ScrollY = takeValue(VsbDisp);
    PaintVisibleArea();
    forms::DoEvents();
    SetScrollSteps();
}

// Decides which bars are needed, places them and sets their ranges. Returns false when DIB is
// empty. One bar takes room from the other direction, so the need for the second is tested with
// the first already subtracted, and the case where the vertical bar comes late is corrected
// afterwards.
bool ucViewportA::LayoutScrollBars() {
    const int32_t W = InnerWidthPixels(), H = InnerHeightPixels();
    if (!DIB.DIBhDC()) {
        // Changing the maximum can move a bar, so the flag holds back ScrollBarMoved until both
        // ranges are 0.
        m_ScrollSyncBusy = true;
        HsbDisp.SetMax(0);
        VsbDisp.SetMax(0);
        m_ScrollSyncBusy = false;
        m_ScrollMaxX = m_ScrollMaxY = 0;
        ViewportCleanse();
        HsbDisp.SetVisible(false);
        VsbDisp.SetVisible(false);
        picJunction.SetVisible(false);
        // Parks picDisp just outside the top left corner, ending at 0, 0. PaintMarginArea then
        // sees no strip above, left or right, and its lower strip covers the whole surface.
        PlacePixels(picDisp, -5, -5, 5, 5);
        PaintMarginArea();
        return false;
    }
    // Stays up until the ranges and their copies in m_ScrollMaxX and m_ScrollMaxY agree. No bar
    // event may repaint from a half-finished layout.
    m_ScrollSyncBusy = true;
    const int32_t sbW = TwipsToPixels(VsbDisp.Width()), sbH = TwipsToPixels(HsbDisp.Height());
    const int32_t imgW = DIB.DIBWidth() * m_Magnify, imgH = DIB.DIBHeight() * m_Magnify;

    // The two pixels are the free border around the picture, one on either side.
    int32_t w = W - 2;
    bool needH;
    if (H < imgH - 2) {
        needH = w - sbW < imgW;
        if (needH) w -= sbW;
    } else {
        needH = w < imgW;
        if (!needH) w = imgW;
    }
    int32_t h = H - 2;
    bool needV;
    if (needH) {
        needV = h - sbH < imgH;
        if (needV) h -= sbH;
    } else {
        needV = h < imgH;
        if (!needV) h = imgH;
    }
    // A vertical bar may take the room that a fitting width relied on. With a 300 by 300 control,
    // 17 pixel bars and an image of 290 by 300, the width fits in 298, but the height does not.
    // Beside the vertical bar just 281 pixels remain for 290, so the horizontal bar is added too.
    if (needV && !(!needH && imgW <= W - 2 - sbW)) {
        needH = true;
        w = W - 2 - sbW;
        h = H - 2 - sbH;
    }
    // No 16-bit cap: every part of a large zoomed image can be scrolled into view.
    if (needV) {
        PlacePixels(VsbDisp, W - sbW, 0, sbW, h + 2);
        // The range is the hidden part of the image, with the border counted in. In the example
        // above it is 300 - (300 - 17) + 2 = 19, which is the image height less the 281 pixels
        // that picDisp shows.
        VsbDisp.SetMax((needH ? imgH - (H - sbH) : imgH - H) + 2);
        VsbDisp.SetVisible(true);
    } else {
        VsbDisp.SetMax(0);
        VsbDisp.SetVisible(false);
    }
    if (needH) {
        // With both bars shown, w + 2 is W - sbW, so this bar stops short of the corner that
        // picJunction covers.
        PlacePixels(HsbDisp, 0, H - sbH, w + 2, sbH);
        HsbDisp.SetMax((needV ? imgW - (W - sbW) : imgW - W) + 2);
        HsbDisp.SetVisible(true);
    } else {
        HsbDisp.SetMax(0);
        HsbDisp.SetVisible(false);
    }
    // These copies limit SetScrollValues and tell PaintVisibleArea whether a direction scrolls: 0
    // means that it fits completely.
    m_ScrollMaxY = VsbDisp.Max();
    m_ScrollMaxX = HsbDisp.Max();
    m_ScrollSyncBusy = false;
    return true;
}

// Repaints at the present layout, which is enough when the pixels of DIB changed but its size and
// the zoom did not.
void ucViewportA::ViewportPicPaint() { PaintVisibleArea(); }

void ucViewportA::PaintVisibleArea() {
    if (!DIB.DIBhDC()) return;
    const int32_t M = std::max(1, m_Magnify);
    // Works out one direction: the source in image pixels and the target in picDisp pixels.
    // Without scrolling, the full image fills the box. Otherwise, at zoom 4 with offset 10 and a
    // box of 298 pixels, the source starts at 2 and takes 74 + 1 = 75 pixels, and the target
    // starts at -2 and is 300 long. Whole image pixels are thus stretched and the box clips the
    // cut ones.
    auto axis = [M](int32_t scrollMax, int32_t scroll, int32_t dibSize, int32_t picSize, int32_t& srcStart,
                    int32_t& srcSize, int32_t& dstStart, int32_t& dstSize) {
        if (scrollMax <= 0) {
            srcStart = 0;
            srcSize = dibSize;
            dstStart = 0;
            dstSize = picSize;
        } else {
            srcStart = basic::IDiv(scroll, M);
            srcSize = basic::IDiv(picSize, M) + (basic::Mod(picSize, M) != 0 ? 1 : 0);
            dstStart = -basic::Mod(scroll, M);
            dstSize = M * srcSize;
        }
    };
    axis(m_ScrollMaxX, m_ScrollX, DIB.DIBWidth(), picDisp.InnerWidthPixels(), m_PaintSrcLeft, m_PaintSrcWidth,
         m_PaintDstLeft, m_PaintDstWidth);
    axis(m_ScrollMaxY, m_ScrollY, DIB.DIBHeight(), picDisp.InnerHeightPixels(), m_PaintSrcTop, m_PaintSrcHeight,
         m_PaintDstTop, m_PaintDstHeight);
    PaintMarginArea();
    // Only the visible rectangle, whole pixels.
    DIB.StretchPaintFromDIBToPic(DIB, picDisp, false, m_PaintDstLeft, m_PaintDstTop, m_PaintDstWidth,
                                 m_PaintDstHeight, m_PaintSrcLeft, m_PaintSrcTop, m_PaintSrcWidth, m_PaintSrcHeight);
    // Clearing the drawing layer (the crosshair) then shows the image again.
    picDisp.SetPictureFromImage();
    picDisp.Refresh();
    if (HsbDisp.Visible() && VsbDisp.Visible()) {
        // The bars end where the corner begins, so the right end of one and the lower end of the
        // other give its position.
        picJunction.Move(HsbDisp.Left() + HsbDisp.Width(), VsbDisp.Top() + VsbDisp.Height());
        picJunction.SetVisible(true);
    } else {
        picJunction.SetVisible(false);
    }
}

// Fills the surface around picDisp with the system's workspace colour. The work is skipped when
// the layout and the colours match the last painting and the surface's change count shows no
// drawing since.
void ucViewportA::PaintMarginArea() {
    const int32_t W = InnerWidthPixels(), H = InnerHeightPixels();
    const int32_t l = TwipsToPixels(picDisp.Left()), t = TwipsToPixels(picDisp.Top());
    const int32_t r = l + TwipsToPixels(picDisp.Width()), b = t + TwipsToPixels(picDisp.Height());
    const uint32_t margin = gdi::GetSysColor(gdi::COLOR_APPWORKSPACE);
    // The surface keeps its margin while the layout, the colours and the surface stay as they were.
    const std::array<int64_t, 10> paintedFor{W, H, l, t, r, b, Surface::BackColor, margin, 0, 0};
    if (!HasPicture() && paintedFor == m_MarginPaintedFor && ChangeCount() == m_MarginPaintedAt) return;
    Cls();
    gdi::HBRUSH brush = gdi::CreateSolidBrush(margin);
    // The upper and lower strips span the full width and the side strips just the height between
    // them, so they do not overlap. The limits at 0 cut off a picDisp that is parked at negative
    // coordinates.
    const gdi::RECT parts[] = {
        {0, 0, W, std::max(0, t)},                       // above
        {0, std::max(0, b), W, H},                       // below
        {0, std::max(0, t), std::max(0, l), std::max(0, b)},  // left
        {std::max(0, r), std::max(0, t), W, std::max(0, b)},  // right
    };
    for (const gdi::RECT& rc : parts)
        if (rc.right > rc.left && rc.bottom > rc.top) gdi::FillRect(hDC(), &rc, brush);
    gdi::DeleteObject(brush);
    Refresh();
    // Without a brush nothing was filled, so nothing is recorded and the next call tries again.
    // The change count is read after the fills and Refresh, so that this painting does not count
    // as a later change.
    if (brush) {
        m_MarginPaintedFor = paintedFor;
        m_MarginPaintedAt = ChangeCount();
    }
}

// Must follow the placing of picDisp, whose inner size decides the large step.
void ucViewportA::SetScrollSteps() {
    auto steps = [this](forms::ScrollBar& bar, int32_t picSize) {
        if (!bar.Visible()) return;
        // Steps are multiples of the zoom so that scrolling keeps to whole image pixels: at zoom 3
        // the large step is 3 * 33 = 99. A box of 100 pixels or less moves by its own size.
        bar.SetLargeChange(picSize <= 100 ? picSize : m_Magnify * basic::IDiv(100, m_Magnify));
        bar.SetSmallChange(m_Magnify);
    };
    steps(HsbDisp, picDisp.InnerWidthPixels());
    steps(VsbDisp, picDisp.InnerHeightPixels());
}

// Handles a move made by the user and snaps it to a whole image pixel. At zoom 4 the value 10
// becomes 8, since a remainder of exactly half goes down, and 11 becomes 12. The result is capped
// at the maximum. Writing it back would raise the event again, hence the flag.
void ucViewportA::ScrollBarMoved(forms::ScrollBar& bar) {
    if (m_ScrollSyncBusy) return;
    if (m_Magnify > 1) {
        const int32_t v = bar.Value();
        int32_t a = m_Magnify * basic::IDiv(v, m_Magnify);
        if (basic::Mod(v, m_Magnify) > basic::IDiv(m_Magnify, 2)) a += m_Magnify;
        a = std::min(a, bar.Max());
        m_ScrollSyncBusy = true;
        bar.SetValue(a);
        m_ScrollSyncBusy = false;
    }
    SetScrollValues(HsbDisp.Value(), VsbDisp.Value(), false, true);
}

void ucViewportA::GetScrollValues(int32_t& inXpos, int32_t& inYpos) const {
    inXpos = m_ScrollX;
    inYpos = m_ScrollY;
}

// Stores the offsets within their ranges. Painting and moving the bars are separate choices:
// ScrollBarMoved asks for the painting alone, because the bars already stand right. The inner
// limits at 0 keep the upper bound from falling below the lower one, which std::clamp does not
// allow.
void ucViewportA::SetScrollValues(int32_t inXpos, int32_t inYpos, bool inMoveBarButton, bool inToRepaint) {
    m_ScrollX = std::clamp(inXpos, int32_t{0}, std::max(int32_t{0}, m_ScrollMaxX));
    m_ScrollY = std::clamp(inYpos, int32_t{0}, std::max(int32_t{0}, m_ScrollMaxY));
    if (inToRepaint) PaintVisibleArea();
    if (inMoveBarButton) SyncScrollBars();
}

// Moves the bars to the stored offsets under the busy flag, so that ScrollBarMoved does not
// answer.
void ucViewportA::SyncScrollBars() {
    m_ScrollSyncBusy = true;
    HsbDisp.SetValue(std::min(m_ScrollX, HsbDisp.Max()));
    VsbDisp.SetValue(std::min(m_ScrollY, VsbDisp.Max()));
    m_ScrollSyncBusy = false;
}

void ucViewportA::SetToShowPixelRGB(bool v) {
    m_ToShowPixelRGB = v;
    if (!v) picDisp.SetToolTipText("");
}

// Takes image pixels, not screen pixels, and returns a COLORREF with red in the lowest byte. The
// colour comes from DIB itself, so the crosshair drawn on picDisp does not affect it.
int32_t ucViewportA::DIB_XY_Color(int32_t inX, int32_t inY) const {
    if (!DIB.DIBhDC()) return -1;
    if (inX < 0 || inY < 0 || inX >= DIB.DIBWidth() || inY >= DIB.DIBHeight()) return -1;
    const gdi::COLORREF c = gdi::GetPixel(DIB.DIBhDC(), inX, inY);
    return c == gdi::CLR_INVALID ? -1 : static_cast<int32_t>(c);
}

void ucViewportA::GetPicdispStartPos(int32_t& x1, int32_t& y1) const {
    x1 = TwipsToPixels(picDisp.Left());
    y1 = TwipsToPixels(picDisp.Top());
}

// Gives the image pixel at the top left of the view: offset 10 at zoom 4 is pixel 2.
void ucViewportA::GetVisibleStartInfo(int32_t& x1, int32_t& y1) const {
    x1 = basic::IDiv(m_ScrollX, m_Magnify);
    y1 = basic::IDiv(m_ScrollY, m_Magnify);
}

// DIB is freed before the layout runs, so that LayoutScrollBars takes its empty branch, hides the
// bars and sets the zoom back to 1.
void ucViewportA::CanvasEmpty() {
    picDisp.SetPicture(imaging::Picture());
    DIB.ClearUp();
    ViewportResize();
}

// Empties the display and resets the zoom but leaves DIB alone. No repaint is asked for, as the
// picture has just been removed.
void ucViewportA::ViewportCleanse() {
    picDisp.SetPicture(imaging::Picture());
    m_Magnify = 1;
    if (HsbDisp.Value() != 0 || VsbDisp.Value() != 0) SetScrollValues(0, 0, true, false);
}

void ucViewportA::picDisp_MouseMove(int Button, int Shift, float X, float Y) {
    if (!DIB.DIBhDC()) return;
    // Positions outside the box are ignored, so the readouts stay within what picDisp shows.
    if (!(X >= 0 && X <= picDisp.InnerWidthPixels() - 1 && Y >= 0 && Y <= picDisp.InnerHeightPixels() - 1)) return;
    m_PointerOverCanvas = true;
    if (m_ToShowPixelRGB) {
        const int64_t c = picDisp.Point(X, Y);
        // Splits the colour with red lowest: 33023 gives 255, then 33023 / 256 = 128, then 0,
        // shown as RGB(255, 128, 0).
        const int64_t r = c % 256, g = (c / 256) % 256, b = (c / 65536) % 256;
        picDisp.SetToolTipText("RGB(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) +
                               ")");
    }
    if (m_ToMonitorXYdata) {
        // The pointer and the scroll offset are each turned into image pixels and then added: X 9
        // with offset 8 at zoom 4 gives 2 + 2 = 4.
        const int32_t x = static_cast<int32_t>(basic::Int(static_cast<double>(X) / m_Magnify)) +
                          basic::IDiv(m_ScrollX, m_Magnify);
        const int32_t y = static_cast<int32_t>(basic::Int(static_cast<double>(Y) / m_Magnify)) +
                          basic::IDiv(m_ScrollY, m_Magnify);
        MonitorXYdata.Raise(x, y, DIB_XY_Color(x, y));
    }
    if (m_ToShowXYlines) DrawXYlines(X, Y);
}

void ucViewportA::picDisp_MouseUp(int Button, int Shift, float X, float Y) {
    if (Button != forms::vbRightButton || !m_ToReportRightClickDataInScrollMode) return;
    const int32_t x = basic::IDiv(static_cast<double>(X), m_Magnify) + basic::IDiv(m_ScrollX, m_Magnify);
    const int32_t y = basic::IDiv(static_cast<double>(Y), m_Magnify) + basic::IDiv(m_ScrollY, m_Magnify);
    // The first value is the fixed button number 2, as other buttons have already returned. The
    // position is in image pixels and the colour is read from picDisp.
    NotifyClickData.Raise(2, x, y, static_cast<int32_t>(picDisp.Point(X, Y)));
}

void ucViewportA::DrawXYlines(float X, float Y) {
    if (!DIB.DIBhDC()) return;
    // Cls removes the previous crosshair and brings back the picture that PaintVisibleArea stored.
    // The mode and style go back to copy pen and solid at the end, so that later drawing does not
    // invert.
    picDisp.Cls();
    picDisp.DrawMode = kVbInvert;
    picDisp.DrawStyle = kVbDot;
    const double w = picDisp.InnerWidthPixels(), h = picDisp.InnerHeightPixels();
    picDisp.Line(X, 0, X, h - 1);
    picDisp.Line(0, Y, w - 1, Y);
    picDisp.DrawMode = kVbCopyPen;
    picDisp.DrawStyle = kVbSolid;
    picDisp.Refresh();
}

void ucViewportA::UserControl_Click() {
    if (m_ToNotifyViewportMouseClick) NotifyViewportMouseClick.Raise();
}

void ucViewportA::UserControl_MouseMove(int Button, int Shift, float X, float Y) {
    // Reports once when the pointer passes from the picture to the margin. picDisp_MouseMove
    // raises the flag and this lowers it, so further moves over the margin stay silent until the
    // pointer has been over the picture again.
    if (m_ToNotifyViewportMouseMove && m_PointerOverCanvas) {
        m_PointerOverCanvas = false;
        NotifyViewportMouseMove.Raise();
    }
}
