// The picture box: its widget shows the box's own image; border, inner size and Paint.
#include "platform/forms/forms.h"

#include <QFrame>
#include <algorithm>

#include "platform/forms/control_internal.h"
#include "platform/forms/widgets_internal.h"

namespace forms {

namespace detail {

// Puts a drawing surface's image on screen through a framed widget and turns that widget's mouse,
// key and focus events into the box's own. Sizes run from outside in: a move that resizes, a
// border change or an AutoSize picture ends in UpdateInnerSize, which takes the border off the
// outer size, while the widget's contents margins hold the client area inside that same border.
// When AutoRedraw is off, painting raises Paint before it copies the surface image. The client
// area carries a property by which the input filters recognise it and pass over it.
QWidget* NewClientArea(QWidget* owner) {
    auto* w = new QWidget(owner);
    w->setProperty("orvikClientArea", true);
    // Moves without a button reach the owner only through a widget that tracks them.
    w->setMouseTracking(true);
    return w;
}

bool IsClientArea(const QWidget* w) { return w && w->property("orvikClientArea").toBool(); }

}  // namespace detail

namespace {

// Shows the box's own image straight from its memory; the controls placed in the box are
// children of its client area, inside the border.
class PictureWidget : public QFrame {
public:
    PictureWidget(PictureBox& box, QWidget* parent) : QFrame(parent), box_(box), client_(detail::NewClientArea(this)) {
        // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
        // widget itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }
    QWidget* Client() const { return client_; }

protected:
    bool event(QEvent* e) override {
        // New margins move the inner rectangle without any resize, so a border set by ApplyBorder
        // reaches the client area here.
        if (e->type() == QEvent::ContentsRectChange) client_->setGeometry(contentsRect());
        return QFrame::event(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        client_->setGeometry(contentsRect());
        QFrame::resizeEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        // Paint handlers draw on the box's surface, so they must run before its image is taken
        // below.
        if (!box_.AutoRedraw) box_.RaisePaint();
        QPainter p(this);
        uint32_t bc = box_.BackColor;
        QImage img = detail::SurfaceImage(box_);
        QRect cr = contentsRect();
        // BackColor keeps red in its lowest byte: 0x0000FF becomes QColor(255, 0, 0).
        detail::FillAround(p, rect(), img.isNull() ? QRect() : QRect(cr.topLeft(), img.size()),
                           QColor(bc & 0xFF, (bc >> 8) & 0xFF, (bc >> 16) & 0xFF));
        if (!img.isNull()) p.drawImage(cr.topLeft(), img);
        if (box_.BorderPixels() == 1) {
            // The flat border: one black line.
            p.setPen(Qt::black);
            // A one-pixel pen draws the far edges at x + width and y + height, hence the minus
            // one: in a widget 81 wide the right line falls on column 80.
            p.drawRect(0, 0, width() - 1, height() - 1);
        } else if (box_.BorderPixels() == 2) {
            // The sunken 3-D border, two pixels wide, in the system colours.
            int w = width(), h = height();
            auto sys = [](int index) { return detail::ColorOf(gdi::GetSysColor(index)); };
            p.setPen(sys(gdi::COLOR_BTNSHADOW));
            // The dark lines stop one short, leaving the far corners to the light ones: at w = 10
            // this covers columns 0 to 8, and the highlight has column 9.
            p.drawLine(0, 0, w - 2, 0);
            p.drawLine(0, 0, 0, h - 2);
            p.setPen(sys(gdi::COLOR_3DDKSHADOW));
            p.drawLine(1, 1, w - 3, 1);
            p.drawLine(1, 1, 1, h - 3);
            p.setPen(sys(gdi::COLOR_BTNHIGHLIGHT));
            p.drawLine(0, h - 1, w - 1, h - 1);
            p.drawLine(w - 1, 0, w - 1, h - 1);
            p.setPen(sys(gdi::COLOR_3DLIGHT));
            p.drawLine(1, h - 2, w - 2, h - 2);
            p.drawLine(w - 2, 1, w - 2, h - 2);
        }
    }
    void mousePressEvent(QMouseEvent* e) override { Mouse(box_.MouseDown, e, true); }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(box_.MouseMove, e, false); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Mouse(box_.MouseUp, e, true);
        // Click comes after MouseUp, and only when the left button is let go over the widget.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) box_.Click.Raise();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { box_.DblClick.Raise(); }
    void keyPressEvent(QKeyEvent* e) override {
        int code = detail::KeyCode(e);
        if (code) box_.KeyDown.Raise(code, detail::ShiftBits(e->modifiers()));
        if (int ascii = detail::KeyAscii(e)) box_.KeyPress.Raise(ascii);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        int code = detail::KeyCode(e);
        if (code) box_.KeyUp.Raise(code, detail::ShiftBits(e->modifiers()));
    }
    void focusInEvent(QFocusEvent*) override { box_.GotFocus.Raise(); }
    void focusOutEvent(QFocusEvent*) override { box_.LostFocus.Raise(); }

private:
    // Measures from the inner corner, so the border is not part of the coordinates. A press or
    // release reports the one button that changed (single), a move the mask of those held.
    void Mouse(MouseEvent& ev, QMouseEvent* e, bool single) {
        QPointF pt = e->position() - QPointF(contentsRect().topLeft());
        int b = single ? detail::ButtonBits(e->button()) : detail::ButtonBits(e->buttons());
        ev.Raise(b, detail::ShiftBits(e->modifiers()), static_cast<float>(box_.FromPixelX(pt.x())),
                 static_cast<float>(box_.FromPixelY(pt.y())));
    }
    PictureBox& box_;
    QWidget* client_;
};

}  // namespace

PictureBox::PictureBox(Form& parent) : Control(parent) {
    // The base Move is called by name so that construction raises no Resize; the inner size must
    // then be set separately.
    Control::Move(0, 0, 1215, 1215);
    UpdateInnerSize();
}
PictureBox::PictureBox() = default;
// The widget holds a reference to this box, so it must go first.
PictureBox::~PictureBox() { DestroyWidget(); }

void PictureBox::SetBorderStyle(int v) {
    borderStyle_ = v ? 1 : 0;
    ApplyBorder();
}

void PictureBox::SetAppearance(int v) {
    appearance_ = v ? 1 : 0;
    ApplyBorder();
}

void PictureBox::ApplyBorder() {
    if (widget_) {
        const int m = BorderPixels();
        widget_->setContentsMargins(m, m, m, m);
        widget_->update();
    }
    UpdateInnerSize();
}

void PictureBox::Move(int left, int top, int width, int height) {
    // Compared before the base Move overwrites the old size; a change of position alone raises no
    // Resize.
    bool sized = width != Width() || height != Height();
    Control::Move(left, top, width, height);
    if (sized) {
        UpdateInnerSize();
        Resize.Raise();
    }
}

void PictureBox::UpdateInnerSize() {
    const int b = BorderPixels();
    // The border counts on both sides: 81 pixels with a border of 2 leave 77. The floor of 1 keeps
    // the inner size positive when the border is wider than the box.
    SetInnerSize(std::max(1, TwipsToPixels(Width()) - 2 * b), std::max(1, TwipsToPixels(Height()) - 2 * b));
}

bool PictureBox::ResizeInnerPixels(int width, int height) { return ResizeSurfaceControl(*this, *this, width, height); }

void PictureBox::PictureChanged() {
    // The picture's kind and size only: asking for the Picture would hand a kept image out.
    const imaging::Picture::Kind kind = PictureKind();
    // The box grows by the border so that the picture fits inside it: 100 pixels with a border of
    // 2 give 104 outside. Going through Move also updates the inner size and raises Resize when
    // the size changes.
    if (AutoSize && (kind == imaging::Picture::Kind::Bitmap || kind == imaging::Picture::Kind::Metafile) && Parent()) {
        const int b = 2 * BorderPixels();
        Move(Left(), Top(), PixelsToTwips(PictureWidth() + b), PixelsToTwips(PictureHeight() + b));
    }
}

void PictureBox::RaisePaint() { Paint.Raise(); }

void PictureBox::Invalidate() {
    if (widget_) widget_->update();
}

QWidget* PictureBox::ClientWidget() {
    QWidget* w = Widget();
    // The cast holds because CreateWidget makes nothing but a PictureWidget.
    return w ? static_cast<PictureWidget*>(w)->Client() : nullptr;
}

QWidget* PictureBox::CreateWidget(QWidget* parent) {
    auto* w = new PictureWidget(*this, parent);
    // QFrame's own frame stays off: paintEvent draws the border, and the margins below keep its
    // room. ApplyBorder skips the margins while there is no widget, so they are set here.
    w->setFrameStyle(QFrame::NoFrame);
    const int m = BorderPixels();
    w->setContentsMargins(m, m, m, m);
    return w;
}

}  // namespace forms
