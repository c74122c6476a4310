// The overview window: the reduced image with its frame, and the drags and clicks that scroll.
#include "document/frmOrvikPanoramic.h"

#include <algorithm>

#include "app/IMainFrame.h"
#include "app/basOrvikMDIPublic.h"
#include "canvas/ucViewport.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

// Draws the active document's image reduced on picView and turns mouse actions there into scroll
// positions of the canvas. Form_Load notes whether there is an image; a resize goes through
// FitThumbnail, which fixes the geometry, to Repaint, which draws image and frame and works out
// the ratios for the right click. The mouse handlers test against m_FrameRect, so they rely on an
// earlier paint. A drag scrolls the canvas and leaves m_FrameRect alone; the frame gets its new
// place when Repaint next asks for the visible part. m_PaintBusy holds back resizing and painting
// while it is raised.
frmOrvikPanoramic::frmOrvikPanoramic() {
    Name = "frmOrvikPanoramic";
    SetCaption("Panoramic (Drag or right-click outside)");
    forms::DialogFrame(*this, 5);
    BackColor = kBackColor;
    SetScaleMode(forms::vbPixels);
    Move(0, 0, kMinWidth, kMinHeight);

    picView.SetBorderStyle(0);
    picView.BackColor = kBackColor;
    picView.AutoRedraw = true;
    picView.SetScaleMode(forms::vbPixels);
    picView.MouseDown.Connect([this](int b, int s, float x, float y) { picView_MouseDown(b, s, x, y); });
    picView.MouseMove.Connect([this](int b, int s, float x, float y) { picView_MouseMove(b, s, x, y); });
    picView.MouseUp.Connect([this](int b, int s, float x, float y) { picView_MouseUp(b, s, x, y); });
}

// ---- Opening and closing by the document ----

void frmOrvikPanoramic::ShowFor(frmOrvikPaint& doc) {
    // Set before the window is shown, because loading it runs Form_Load, which may need this
    // document through Canvas().
    s_ShownFor = &doc;
    frmOrvikPanoramic& w = forms::Default<frmOrvikPanoramic>();
    w.Show(forms::Modeless);
    // Shown while already active, the window gets no activation to close itself on.
    if (w.Loaded() && w.m_NoImage) forms::Unload(w);
}

bool frmOrvikPanoramic::IsOpen() { return forms::IsFormLoaded<frmOrvikPanoramic>(); }

void frmOrvikPanoramic::CloseIfOpen() {
    if (IsOpen()) forms::Unload(forms::Default<frmOrvikPanoramic>());
}

void frmOrvikPanoramic::RepaintIfOpen() {
    if (IsOpen()) forms::Default<frmOrvikPanoramic>().Repaint();
}

// Looked up on each call and not stored, so a change of active document is noticed. The result is
// null when there is no document or it is of another kind, and callers have to test for that.
ucViewport* frmOrvikPanoramic::Canvas() const {
    // Beside the main frame it follows the active document.
    IPaintDocument* doc = IMainFrame::Current() ? basOrvikMDIPublic::ActiveDocument() : s_ShownFor;
    auto* paint = dynamic_cast<frmOrvikPaint*>(doc);
    return paint ? &paint->Viewport : nullptr;
}

// ---- Window events ----

void frmOrvikPanoramic::Form_Load() {
    // Raised first so that the Move below cannot fit or paint with the geometry still at zero. It
    // is lowered at the end only if there is an image.
    m_PaintBusy = true;
    m_NoImage = false;
    m_Dragging = m_Confined = false;
    m_DragX = m_DragY = -1;
    m_ThumbLeft = m_ThumbTop = m_ThumbWidth = m_ThumbHeight = 0;
    m_ImageWidth = m_ImageHeight = 0;
    m_FrameRect = gdi::RECT{};
    SetTopMost(true);
    Move(forms::Screen::Width() - kMinWidth - 10, forms::Screen::Height() - kMinHeight - 400, kMinWidth, kMinHeight);
    m_SavedBackColor = BackColor;
    ucViewport* canvas = Canvas();
    if (!canvas || !canvas->DIB.DIBhDIB()) m_NoImage = true;
    else m_PaintBusy = false;
}

// Form_Load only notes that the image is missing; the unloading waits until the load is over.
void frmOrvikPanoramic::Form_Activate() {
    if (m_NoImage) forms::Unload(*this);
}

void frmOrvikPanoramic::Form_Resize() {
    if (m_NoImage || m_PaintBusy || m_Clamping || WindowState() == forms::vbMinimized) return;
    const int w = std::clamp(Width(), kMinWidth, kMaxWidth), h = std::clamp(Height(), kMinHeight, kMaxHeight);
    if (w != Width() || h != Height()) {
        // Move can raise Form_Resize again. The flag makes that inner call return, so the fit
        // below is done once, with the final size: a width of 6000 has become 5647 by then.
        m_Clamping = true;
        Move(Left(), Top(), w, h);
        m_Clamping = false;
    }
    try {
        ucViewport* canvas = Canvas();
        if (canvas) FitThumbnail(*canvas);
    } catch (...) {
        // The previous geometry stays.
    }
}

void frmOrvikPanoramic::Form_Unload(int&) {
    m_Dragging = m_Confined = false;
    m_DragX = m_DragY = -1;
    s_ShownFor = nullptr;
}

// ---- Painting ----

bool frmOrvikPanoramic::FitThumbnail(ucViewport& canvas) {
    if (!canvas.DIB.DIBhDIB()) return false;
    const int iw = InnerWidthPixels(), ih = InnerHeightPixels();
    picView.Move(0, 0, forms::PixelsToTwips(iw), forms::PixelsToTwips(ih));
    picView.ResizeInnerPixels(iw, ih);
    int32_t l = 0, t = 0, w = 0, h = 0;
    canvas.DIB.GetBestFitPointAndSize(iw, ih, l, t, w, h);
    // The stored geometry is replaced only after this test, so a failed fit keeps the previous
    // values.
    if (w < 1 || h < 1) return false;
    m_ThumbLeft = l;
    m_ThumbTop = t;
    m_ThumbWidth = w;
    m_ThumbHeight = h;
    // Must be stored before Repaint below, which compares these sizes with the canvas and would
    // otherwise call back here.
    m_ImageWidth = canvas.DIB.DIBWidth();
    m_ImageHeight = canvas.DIB.DIBHeight();
    FillThumbnailMargins();
    m_DragX = m_DragY = -1;
    Repaint();
    return true;
}

// Two strips run the full width above and below, two fill the sides between them. A 240 x 120
// thumbnail at top 30 in a 240 x 180 area gives strips 0 to 30 and 150 to 180; the side strips are
// empty and skipped.
void frmOrvikPanoramic::FillThumbnailMargins() {
    gdi::HDC dc = picView.hDC();
    if (!dc) return;
    const int iw = picView.InnerWidthPixels(), ih = picView.InnerHeightPixels();
    const int r = m_ThumbLeft + m_ThumbWidth, b = m_ThumbTop + m_ThumbHeight;
    gdi::HBRUSH brush = gdi::CreateSolidBrush(m_SavedBackColor & 0xFFFFFF);
    if (!brush) return;
    const gdi::RECT parts[4] = {{0, 0, iw, m_ThumbTop},
                                {0, b, iw, ih},
                                {0, m_ThumbTop, m_ThumbLeft, b},
                                {r, m_ThumbTop, iw, b}};
    for (const gdi::RECT& rc : parts)
        if (rc.right > rc.left && rc.bottom > rc.top) gdi::FillRect(dc, &rc, brush);
    gdi::DeleteObject(brush);
}

void frmOrvikPanoramic::Repaint() {
    if (m_NoImage || m_PaintBusy || !Loaded()) return;
    ucViewport* canvas = Canvas();
    if (!canvas || !canvas->DIB.DIBhDIB()) return;
    // An image that changed size since the last fit (crop, resize, another document) would be
    // drawn in part and framed at the old scale: fit it again first.
    if (canvas->DIB.DIBWidth() != m_ImageWidth || canvas->DIB.DIBHeight() != m_ImageHeight || m_ThumbWidth < 1 ||
        m_ThumbHeight < 1) {
        // FitThumbnail paints by calling Repaint again; the sizes agree by then, so that call goes
        // on to draw and this one has to stop.
        FitThumbnail(*canvas);
        return;
    }
    m_PaintBusy = true;
    try {
        gdi::HDC dc = picView.hDC();
        if (dc) {
            // HALFTONE blends source pixels when reducing. The old mode is put back because the
            // device context belongs to picView.
            const int oldMode = gdi::SetStretchBltMode(dc, gdi::HALFTONE);
            gdi::StretchBlt(dc, m_ThumbLeft, m_ThumbTop, m_ThumbWidth, m_ThumbHeight, canvas->DIB.DIBhDC(), 0, 0,
                            m_ImageWidth, m_ImageHeight, gdi::SRCCOPY);
            gdi::SetStretchBltMode(dc, oldMode);

            int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            canvas->GetVisibleInfo(x1, y1, x2, y2);
            // One scale serves both directions, taken from the longer side, where rounding to
            // whole pixels weighs least. For 2000 pixels shown as 200 it is 0.1, and a visible
            // part from 500 to 1000 gives a frame from 50 to 101 when the thumbnail starts at 0.
            const float s = m_ThumbWidth > m_ThumbHeight ? float(m_ThumbWidth) / float(m_ImageWidth)
                                                         : float(m_ThumbHeight) / float(m_ImageHeight);
            gdi::RECT fr;
            fr.left = basic::CLng(s * x1 + m_ThumbLeft);
            fr.right = basic::CLng(std::min(s * x2 + m_ThumbLeft + 1, float(m_ThumbLeft + m_ThumbWidth)));
            fr.top = basic::CLng(s * y1 + m_ThumbTop);
            fr.bottom = basic::CLng(std::min(s * y2 + m_ThumbTop + 1, float(m_ThumbTop + m_ThumbHeight)));
            // At a high zoom the visible part may shrink to nothing here; two pixels at least keep
            // a frame to see and to grab.
            if (fr.right - fr.left <= 1) fr.right = fr.left + 2;
            if (fr.bottom - fr.top <= 1) fr.bottom = fr.top + 2;
            m_FrameRect = fr;

            gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 2, 0x0000FF);
            if (pen) {
                gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
                // The null brush leaves the image inside the frame unpainted.
                gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
                gdi::Rectangle(dc, fr.left + 1, fr.top + 1, fr.right, fr.bottom);
                // The old objects go back first, since a pen must not be deleted while it is
                // selected in a device context.
                gdi::SelectObject(dc, oldBrush);
                gdi::SelectObject(dc, oldPen);
                gdi::DeleteObject(pen);
            }
            picView.Refresh();
        }
    } catch (...) {
        // An overview that cannot be drawn keeps its last picture.
    }
    m_PaintBusy = false;
    // Image pixels per thumbnail pixel, kept for each direction and used by the right click.
    m_RatioX = float(m_ImageWidth) / float(m_ThumbWidth);
    m_RatioY = float(m_ImageHeight) / float(m_ThumbHeight);
}

// ---- Mouse ----

bool frmOrvikPanoramic::InsideFrame(int32_t x, int32_t y) const {
    return x >= m_FrameRect.left && x < m_FrameRect.right && y >= m_FrameRect.top && y < m_FrameRect.bottom;
}

void frmOrvikPanoramic::Confine(int32_t& x, int32_t& y) const {
    if (!m_Confined) return;
    const int iw = picView.InnerWidthPixels(), ih = picView.InnerHeightPixels();
    // The upper bound takes the margins on both sides as equal: an inner width of 240 with a left
    // margin of 20 allows 20 to 219. The max keeps the bounds in order, as std::clamp requires.
    x = std::clamp(x, m_ThumbLeft, std::max(m_ThumbLeft, iw - m_ThumbLeft - 1));
    y = std::clamp(y, m_ThumbTop, std::max(m_ThumbTop, ih - m_ThumbTop - 1));
}

void frmOrvikPanoramic::picView_MouseDown(int Button, int, float X, float Y) {
    if (Button != 1 || m_NoImage) return;
    const int32_t x = basic::CLng(X), y = basic::CLng(Y);
    if (!InsideFrame(x, y)) {
        picView.SetMousePointer(forms::vbDefault);
        return;
    }
    m_Confined = true;
    m_DragX = x;
    m_DragY = y;
    picView.SetMousePointer(forms::vbSizeAll);
    m_Dragging = true;
}

void frmOrvikPanoramic::picView_MouseMove(int Button, int, float X, float Y) {
    if (m_NoImage) return;
    int32_t x = basic::CLng(X), y = basic::CLng(Y);
    Confine(x, y);
    if (!InsideFrame(x, y)) {
        picView.SetMousePointer(forms::vbDefault);
        return;
    }
    picView.SetMousePointer(forms::vbSizeAll);
    if (!m_Dragging || (Button & 1) == 0) return;
    ucViewport* canvas = Canvas();
    if (!canvas || !canvas->DIB.DIBhDIB() || m_ThumbWidth < 1 || m_ThumbHeight < 1) return;
    // Canvas pixels for one overview pixel. At factor 2 with 2000 image pixels shown as 200 it is
    // 20, so moving the pointer by 3 scrolls by 60.
    const float f = m_ThumbWidth > m_ThumbHeight
                        ? float(canvas->Magnify()) * float(m_ImageWidth) / float(m_ThumbWidth)
                        : float(canvas->Magnify()) * float(m_ImageHeight) / float(m_ThumbHeight);
    int32_t sx = 0, sy = 0;
    canvas->GetScrollValues(sx, sy);
    // The bars follow and the canvas repaints: the view moves with the frame.
    canvas->SetScrollValues(basic::CLng(sx + f * float(x - m_DragX)), basic::CLng(sy + f * float(y - m_DragY)), true,
                            true);
    // The start point moves along, so the next event adds only its own step.
    m_DragX = x;
    m_DragY = y;
}

void frmOrvikPanoramic::picView_MouseUp(int Button, int, float X, float Y) {
    if (m_NoImage) return;
    if (Button == 2 && !m_Dragging) {
        if (m_PaintBusy) return;
        // Holds back a Repaint that the scrolling below may cause; it is lowered before the
        // explicit one, which would otherwise return without drawing.
        m_PaintBusy = true;
        const int32_t cx = basic::CLng(X), cy = basic::CLng(Y);
        if (InsideFrame(cx, cy)) {
            m_PaintBusy = false;
            return;
        }
        ucViewport* canvas = Canvas();
        if (canvas && canvas->DIB.DIBhDIB()) {
            forms::BusyPointer busy;
            const float m = float(canvas->Magnify());
            const float fw = float(m_FrameRect.right - m_FrameRect.left);
            const float fh = float(m_FrameRect.bottom - m_FrameRect.top);
            // The frame's left edge once it is centred on the click, turned into canvas pixels.
            // With X at 120, a frame 40 wide, a margin of 20, a ratio of 10 and factor 2 the
            // result is 2 * (120 - 40) * 10 = 1600.
            int32_t x = basic::CLng(m * (X - (fw / 2 + m_ThumbLeft)) * m_RatioX);
            int32_t y = basic::CLng(m * (Y - (fh / 2 + m_ThumbTop)) * m_RatioY);
            int32_t maxX = 0, maxY = 0;
            canvas->GetScrollMaxInfo(maxX, maxY);
            // A click near an edge cannot be centred, so the position stops at the end of the
            // scroll range.
            x = std::clamp(x, 0, std::max(0, maxX));
            y = std::clamp(y, 0, std::max(0, maxY));
            canvas->SetScrollValues(x, y, true, true);
            m_PaintBusy = false;
            Repaint();
        }
        m_PaintBusy = false;
    }
    m_DragX = m_DragY = -1;
    m_Confined = false;
    m_Dragging = false;
}
