// The image, shape and line controls, drawn with gdi.
#include "platform/forms/shapes.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/forms/widgets_internal.h"

namespace forms {

namespace {

// Renders a drawing twice, over black and over white: a pixel that comes out the same both
// times was drawn, any other is see-through. This keeps transparent backs and dash gaps exact.
QImage RenderImage(int w, int h, const std::function<void(gdi::HDC)>& draw) {
    // The product is taken in 64 bits so that large sides cannot overflow before the test. 5000 by
    // 5000 is the largest square that passes; beyond it, or with an empty side, the caller gets a
    // null image and paints nothing.
    if (w <= 0 || h <= 0 || int64_t(w) * h > 25000000) return {};
    std::vector<uint32_t> pass[2];
    for (int k = 0; k < 2; ++k) {
        void* bits = nullptr;
        gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
        if (!bmp) return {};
        gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
        gdi::HGDIOBJ old = gdi::SelectObject(dc, bmp);
        auto* px = static_cast<uint32_t*>(bits);
        // The first pass starts black and the second white, so a pixel the drawing leaves alone
        // differs between the two.
        std::fill(px, px + size_t(w) * h, k ? 0xFFFFFFu : 0u);
        draw(dc);
        // Copied out now because px points into the bitmap's own memory, which goes with
        // DeleteObject below.
        pass[k].assign(px, px + size_t(w) * h);
        // The bitmap must be out of the context before it is deleted, so the old one goes back in
        // first.
        gdi::SelectObject(dc, old);
        gdi::DeleteDC(dc);
        gdi::DeleteObject(bmp);
    }
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y) * w + x;
            // The top byte is masked off because gdi does not keep a meaningful alpha there; only
            // the colours are compared.
            uint32_t a = pass[0][i] & 0xFFFFFF, b = pass[1][i] & 0xFFFFFF;
            // A pixel drawn as 0x00FF00 is the same in both passes and becomes the opaque
            // 0xFF00FF00. An untouched one reads 0x000000 and 0xFFFFFF and becomes 0, fully
            // see-through.
            row[x] = a == b ? 0xFF000000u | a : 0u;
        }
    }
    return img;
}

// A widget that shows what its control renders, see-through elsewhere.
class RenderedWidget : public QWidget {
public:
    using Render = std::function<void(gdi::HDC, int, int)>;
    RenderedWidget(QWidget* parent, Control& c, Render r) : QWidget(parent), control_(c), render_(std::move(r)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // RenderTo adds the control's own place to the origin, so the origin is that place
        // negated. A control at pixel (81, 40) gets (-81, -40) and draws from the widget's corner
        // (0, 0).
        int ox = -TwipsToPixels(control_.Left()), oy = -TwipsToPixels(control_.Top());
        QImage img = RenderImage(width(), height(), [&](gdi::HDC dc) { render_(dc, ox, oy); });
        if (img.isNull()) return;
        QPainter p(this);
        p.drawImage(0, 0, img);
    }
    // Not owned. The controls here call DestroyWidget in their destructors, so that the widget
    // does not outlive this reference or the control captured in render_.
    Control& control_;
    Render render_;
};

// Adds the mouse to the rendered picture: Qt's events are turned into the image's own events, with
// places in twips from the widget's corner.
class ImageWidget : public RenderedWidget {
public:
    ImageWidget(QWidget* parent, Image& img, Render r) : RenderedWidget(parent, img, std::move(r)), image_(img) {
        // Without tracking Qt sends moves only while a button is held, and MouseMove would be
        // silent during plain hovering.
        setMouseTracking(true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { Mouse(image_.MouseDown, e, true); }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(image_.MouseMove, e, false); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Mouse(image_.MouseUp, e, true);
        // Click comes after MouseUp, and only for a left button let go inside the widget; dragging
        // off before the release gives MouseUp alone.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) image_.Click.Raise();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { image_.DblClick.Raise(); }

private:
    // With single set, the event carries the one button that went down or up. A move has no such
    // button, so it carries all those held at the time, or 0 for none.
    void Mouse(MouseEvent& ev, QMouseEvent* e, bool single) {
        int b = single ? detail::ButtonBits(e->button()) : detail::ButtonBits(e->buttons());
        ev.Raise(b, detail::ShiftBits(e->modifiers()), float(e->position().x() * TwipsPerPixel),
                 float(e->position().y() * TwipsPerPixel));
    }
    Image& image_;
};

// Restores the context's pen, brush, background mode and draw mode however the drawing ends.
struct DcState {
    // SaveDC also remembers the selected objects, so the drawing code may leave stock pens and
    // brushes selected; RestoreDC puts the caller's back.
    explicit DcState(gdi::HDC d) : dc(d), saved(gdi::SaveDC(d)) {}
    ~DcState() { gdi::RestoreDC(dc, saved); }
    gdi::HDC dc;
    int saved;
};

// Thin styles 1 to 5 become gdi's pen styles 0 to 4, so dash (2) gives 1. Wide borders use the
// inside-frame pen, which keeps the whole width within the figure. Callers must sort out
// vbTransparent first, since 0 would give -1.
int PenStyle(int borderStyle, int width) {
    if (width > 1 || borderStyle == vbBSInsideSolid) return gdi::PS_INSIDEFRAME;
    return borderStyle - 1;  // solid, dash, dot, dash-dot, dash-dot-dot
}

}  // namespace

// ---- Image ----

Image::Image(Form& parent) : Control(parent) { Control::Move(0, 0, 1215, 1215); }
// The widget goes while the image is still whole, because it holds a reference to it and calls
// RenderTo when it paints.
Image::~Image() { DestroyWidget(); }

void Image::SetPicture(const imaging::Picture& pic) {
    picture_ = pic;
    FitPicture();
    Repaint();
}

// Turning stretch off snaps the control back to the picture's size; turning it on leaves the
// present size and scales the picture into it.
void Image::SetStretch(bool v) {
    stretch_ = v;
    FitPicture();
    Repaint();
}

// Left and Top stay where they are. An empty picture leaves the size alone, so clearing the
// picture does not collapse the control.
void Image::FitPicture() {
    if (stretch_ || picture_.IsEmpty() || picture_.Width() <= 0 || picture_.Height() <= 0) return;
    Control::Move(Left(), Top(), PixelsToTwips(picture_.Width()), PixelsToTwips(picture_.Height()));
}

void Image::Repaint() {
    // There may be no widget yet; the change is then simply stored and shows at the first paint.
    if (widget_) widget_->update();
}

void Image::RenderTo(gdi::HDC dc, int originX, int originY) const {
    // Pictures of a kind other than Bitmap draw nothing here, even though FitPicture may have
    // sized the control to them.
    if (!dc || picture_.kind() != imaging::Picture::Kind::Bitmap || !picture_.Handle()) return;
    int x = TwipsToPixels(Left()) + originX, y = TwipsToPixels(Top()) + originY;
    gdi::HDC src = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(src, picture_.Handle());
    // A null result means the bitmap could not be selected; then nothing is drawn and there is
    // nothing to put back.
    if (old) {
        int pw = picture_.Width(), ph = picture_.Height();
        if (stretch_) {
            int w = TwipsToPixels(Width()), h = TwipsToPixels(Height());
            if (w > 0 && h > 0) {
                // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining
                // them, so colours stay as they are in the picture. The caller's mode is put back
                // afterwards.
                int mode = gdi::SetStretchBltMode(dc, gdi::COLORONCOLOR);
                gdi::StretchBlt(dc, x, y, w, h, src, 0, 0, pw, ph, gdi::SRCCOPY);
                gdi::SetStretchBltMode(dc, mode);
            }
        } else {
            // A control made smaller than its picture shows the top-left part.
            int w = std::min(pw, TwipsToPixels(Width())), h = std::min(ph, TwipsToPixels(Height()));
            if (w > 0 && h > 0) gdi::BitBlt(dc, x, y, w, h, src, 0, 0, gdi::SRCCOPY);
        }
        gdi::SelectObject(src, old);
    }
    gdi::DeleteDC(src);
}

QWidget* Image::CreateWidget(QWidget* parent) {
    return new ImageWidget(parent, *this, [this](gdi::HDC dc, int ox, int oy) { RenderTo(dc, ox, oy); });
}

// ---- Shape ----

ShapeControl::ShapeControl(Form& parent) : Control(parent) { Control::Move(0, 0, 1215, 1215); }
ShapeControl::~ShapeControl() { DestroyWidget(); }

void ShapeControl::Repaint() {
    if (widget_) widget_->update();
}

void ShapeControl::SetShape(int v) {
    // The range test relies on the shape constants running from 0 to 5 without a gap. A refused
    // value keeps the old shape and asks for no repaint.
    if (v < vbShapeRectangle || v > vbShapeRoundedSquare) return;
    shape_ = v;
    Repaint();
}
void ShapeControl::SetBackColor(uint32_t c) {
    // Only the 24 colour bits are kept, so the getter returns 0xFF8040 after 0x12FF8040 was set.
    backColor_ = c & 0xFFFFFF;
    Repaint();
}
void ShapeControl::SetBackStyle(int v) {
    if (v != vbBackTransparent && v != vbBackOpaque) return;
    backStyle_ = v;
    Repaint();
}
void ShapeControl::SetBorderColor(uint32_t c) {
    borderColor_ = c & 0xFFFFFF;
    Repaint();
}
void ShapeControl::SetBorderStyle(int v) {
    if (v < vbTransparent || v > vbBSInsideSolid) return;
    borderStyle_ = v;
    Repaint();
}
void ShapeControl::SetBorderWidth(int v) {
    if (v < 1 || v > 8192) return;
    borderWidth_ = v;
    Repaint();
}
void ShapeControl::SetFillColor(uint32_t c) {
    fillColor_ = c & 0xFFFFFF;
    Repaint();
}
void ShapeControl::SetFillStyle(int v) {
    if (v < vbFSSolid || v > vbDiagonalCross) return;
    fillStyle_ = v;
    Repaint();
}
// The figure is worked out from the box at each paint, so a new box needs a full repaint.
void ShapeControl::Move(int left, int top, int width, int height) {
    Control::Move(left, top, width, height);
    Repaint();
}

// Paints in three layers, each over the last: the opaque back, the fill or hatch, then the border.
// All three use the same figure, so they share one outline.
void ShapeControl::RenderTo(gdi::HDC dc, int originX, int originY) const {
    if (!dc) return;
    int x = TwipsToPixels(Left()) + originX, y = TwipsToPixels(Top()) + originY;
    int w = TwipsToPixels(Width()), h = TwipsToPixels(Height());
    if (w <= 0 || h <= 0) return;
    int l = x, t = y, r = x + w, b = y + h;
    const bool even = shape_ == vbShapeSquare || shape_ == vbShapeCircle || shape_ == vbShapeRoundedSquare;
    if (even) {
        // A box of 100 by 60 gives a side of 60, starting 20 pixels in from the left and level
        // with the top.
        int s = std::min(w, h);
        l = x + (w - s) / 2;
        t = y + (h - s) / 2;
        r = l + s;
        b = t + s;
    }
    const bool oval = shape_ == vbShapeOval || shape_ == vbShapeCircle;
    const bool round = shape_ == vbShapeRoundedRectangle || shape_ == vbShapeRoundedSquare;
    // Corners round over a third of the shorter side.
    const int corner = std::max(2, std::min(r - l, b - t) / 3);
    // grow 1: without a pen gdi leaves out the right and bottom edge, so the fills ask for one more.
    auto figure = [&](int grow) {
        if (oval) gdi::Ellipse(dc, l, t, r + grow, b + grow);
        else if (round) gdi::RoundRect(dc, l, t, r + grow, b + grow, corner, corner);
        else gdi::Rectangle(dc, l, t, r + grow, b + grow);
    };
    DcState state(dc);
    gdi::SetROP2(dc, gdi::R2_COPYPEN);
    // With a transparent background the gaps of hatches and dashed borders are left alone, so the
    // back colour or what lies behind the control shows through.
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_PEN));
    if (backStyle_ == vbBackOpaque) {
        gdi::HBRUSH br = gdi::CreateSolidBrush(backColor_);
        gdi::SelectObject(dc, br);
        figure(1);
        // A brush must not be deleted while selected, so a stock one, which needs no deleting,
        // takes its place first.
        gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
        gdi::DeleteObject(br);
    }
    if (fillStyle_ != vbFSTransparent) {
        // Hatch styles 2 to 7 become gdi's hatch numbers 0 to 5, so vbCross (6) gives 4.
        gdi::HBRUSH br = fillStyle_ == vbFSSolid ? gdi::CreateSolidBrush(fillColor_)
                                                 : gdi::CreateHatchBrush(fillStyle_ - 2, fillColor_);
        gdi::SelectObject(dc, br);
        figure(1);
        gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
        gdi::DeleteObject(br);
    }
    if (borderStyle_ != vbTransparent) {
        gdi::HPEN pen = gdi::CreatePen(PenStyle(borderStyle_, borderWidth_), borderWidth_, borderColor_);
        // Needed when neither back nor fill was painted: the context's own brush would still be
        // selected, and the border's figure would be filled with it.
        gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
        gdi::SelectObject(dc, pen);
        figure(0);
        gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_PEN));
        gdi::DeleteObject(pen);
    }
}

QWidget* ShapeControl::CreateWidget(QWidget* parent) {
    auto* w = new RenderedWidget(parent, *this, [this](gdi::HDC dc, int ox, int oy) { RenderTo(dc, ox, oy); });
    // Mouse events pass through to whatever lies beneath, as if the shape were not there.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

// ---- Line ----

LineControl::LineControl(Form& parent) : Control(parent) { UpdateBox(); }
LineControl::~LineControl() { DestroyWidget(); }

void LineControl::Repaint() {
    if (widget_) widget_->update();
}

// The single way to change the ends: the X1 to Y2 setters and Move come here too, so the box
// cannot fall out of step with them.
void LineControl::SetEnds(int x1, int y1, int x2, int y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    UpdateBox();
    Repaint();
}
void LineControl::SetBorderColor(uint32_t c) {
    borderColor_ = c & 0xFFFFFF;
    Repaint();
}
void LineControl::SetBorderStyle(int v) {
    if (v < vbTransparent || v > vbBSInsideSolid) return;
    borderStyle_ = v;
    Repaint();
}
void LineControl::SetBorderWidth(int v) {
    if (v < 1 || v > 8192) return;
    borderWidth_ = v;
    // The box includes the pen's reach, so unlike colour and style a new width changes it too.
    UpdateBox();
    Repaint();
}

// The size arguments are ignored, because the ends and the width alone decide the box. Both ends
// shift by the same amount: with Left at 300, a move to 450 adds 150 to x1 and x2.
void LineControl::Move(int left, int top, int, int) {
    int dx = left - Left(), dy = top - Top();
    SetEnds(x1_ + dx, y1_ + dy, x2_ + dx, y2_ + dy);
}

// The box holds both ends and the pen's reach, in whole pixels.
void LineControl::UpdateBox() {
    int px1 = TwipsToPixels(x1_), py1 = TwipsToPixels(y1_), px2 = TwipsToPixels(x2_), py2 = TwipsToPixels(y2_);
    // Half the width to each side and one pixel to spare: width 1 gives 1, width 5 gives 3.
    int m = borderWidth_ / 2 + 1;
    int l = std::min(px1, px2) - m, t = std::min(py1, py2) - m;
    // Right and bottom are exclusive, hence the extra 1. Ends at pixels 0 and 81 with width 1 give
    // l = -1 and r = 83, a box 84 pixels wide.
    int r = std::max(px1, px2) + m + 1, b = std::max(py1, py2) + m + 1;
    // The base class's Move is named on purpose: the override calls SetEnds, which calls UpdateBox
    // again, without end.
    Control::Move(PixelsToTwips(l), PixelsToTwips(t), PixelsToTwips(r - l), PixelsToTwips(b - t));
}

void LineControl::RenderTo(gdi::HDC dc, int originX, int originY) const {
    if (!dc || borderStyle_ == vbTransparent) return;
    int x1 = TwipsToPixels(x1_) + originX, y1 = TwipsToPixels(y1_) + originY;
    int x2 = TwipsToPixels(x2_) + originX, y2 = TwipsToPixels(y2_) + originY;
    bool wide = borderWidth_ > 1;
    // Wide lines are drawn solid whatever the style. Styles 1 to 5 become pen styles 0 to 4;
    // inside-solid (6) must be caught first, as 6 - 1 is gdi's null pen.
    int style = wide || borderStyle_ == vbBSInsideSolid ? gdi::PS_SOLID : borderStyle_ - 1;
    DcState state(dc);
    gdi::SetROP2(dc, gdi::R2_COPYPEN);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::HPEN pen = gdi::CreatePen(style, borderWidth_, borderColor_);
    gdi::SelectObject(dc, pen);
    gdi::MoveToEx(dc, x1, y1, nullptr);
    gdi::LineTo(dc, x2, y2);
    // gdi leaves out the last pixel of a thin line; the control shows both ends.
    if (!wide && style == gdi::PS_SOLID) gdi::SetPixelV(dc, x2, y2, borderColor_);
    // Takes our pen out of the context so that it can be deleted; the caller's own pen returns
    // when state goes out of scope.
    gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
    gdi::DeleteObject(pen);
}

QWidget* LineControl::CreateWidget(QWidget* parent) {
    auto* w = new RenderedWidget(parent, *this, [this](gdi::HDC dc, int ox, int oy) { RenderTo(dc, ox, oy); });
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

}  // namespace forms
