// User controls: the property bag, the window styles and edges, the host's site and ambient values.
#include "platform/forms/usercontrol.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/forms/widgets_internal.h"
#include "platform/win/clipboard.h"

namespace forms {

// ---- PropertyBag ----

namespace {

// A text that is a number and nothing else ("12", " -3.5 "); hand-written layouts may hold them.
bool TextNumber(const std::string& s, double& out) {
    const char* b = s.c_str();
    while (*b == ' ' || *b == '\t') ++b;
    // An empty or blank text is not a number, so the reader's default is used rather than 0.
    if (!*b) return false;
    char* e = nullptr;
    double v = std::strtod(b, &e);
    // strtod leaves the end at the start when it could read nothing, as for "abc".
    if (e == b) return false;
    while (*e == ' ' || *e == '\t') ++e;
    // Anything left after the number and its blanks refuses the text: "12 " passes, "12px" does
    // not. The output is written only on success.
    if (*e) return false;
    out = v;
    return true;
}

}  // namespace

// The pointer leads into the item list itself, so it holds only until the next Set or Remove.
const PropertyValue* PropertyBag::Find(const std::string& name) const {
    for (const auto& it : items_)
        if (basic::SameTextAscii(it.name, name)) return &it.value;
    return nullptr;
}

// A known name keeps its place in the list and its first spelling; only the value changes. This
// keeps names unique, which the comparison below relies on.
void PropertyBag::Set(const std::string& name, PropertyValue value) {
    for (auto& it : items_) {
        if (basic::SameTextAscii(it.name, name)) {
            it.value = std::move(value);
            return;
        }
    }
    items_.push_back(Item{name, std::move(value)});
}

void PropertyBag::Remove(const std::string& name) {
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const Item& it) { return basic::SameTextAscii(it.name, name); }),
                 items_.end());
}

std::vector<std::string> PropertyBag::Names() const {
    std::vector<std::string> v;
    for (const auto& it : items_) v.push_back(it.name);
    return v;
}

// Order does not matter. As the counts agree and names are unique, looking up each item in the
// other bag is enough. The kind of value counts: the number 1 and the text "1" are different.
bool PropertyBag::operator==(const PropertyBag& other) const {
    if (items_.size() != other.items_.size()) return false;
    for (const auto& it : items_) {
        const PropertyValue* o = other.Find(it.name);
        if (!o || !(*o == it.value)) return false;
    }
    return true;
}

double PropertyBag::ReadNumber(const std::string& name, double def) const {
    const PropertyValue* v = Find(name);
    if (!v) return def;
    if (auto* d = std::get_if<double>(v)) return *d;
    // True reads as -1, the BASIC value of a true Boolean.
    if (auto* b = std::get_if<bool>(v)) return *b ? -1.0 : 0.0;
    double d = 0;
    // A text that is not wholly a number counts as missing and gives the default.
    return TextNumber(std::get<std::string>(*v), d) ? d : def;
}

int32_t PropertyBag::ReadLong(const std::string& name, int32_t def) const {
    const PropertyValue* v = Find(name);
    // A missing name returns the default directly, without a trip through the number conversion.
    if (!v) return def;
    double d = ReadNumber(name, def);
    return basic::CLng(d);
}

bool PropertyBag::ReadBool(const std::string& name, bool def) const {
    const PropertyValue* v = Find(name);
    if (!v) return def;
    if (auto* b = std::get_if<bool>(v)) return *b;
    if (auto* d = std::get_if<double>(v)) return *d != 0;
    // Texts are tried as the two words first and then as numbers: "-1" is true, "0" is false, and
    // "maybe" gives the default.
    const std::string& s = std::get<std::string>(*v);
    if (basic::SameTextAscii(s, "True")) return true;
    if (basic::SameTextAscii(s, "False")) return false;
    double d = 0;
    return TextNumber(s, d) ? d != 0 : def;
}

// The words written for a Boolean are the ones ReadBool understands, so a value passed on as text
// reads back the same.
std::string PropertyBag::ReadText(const std::string& name, const std::string& def) const {
    const PropertyValue* v = Find(name);
    if (!v) return def;
    if (auto* s = std::get_if<std::string>(v)) return *s;
    if (auto* b = std::get_if<bool>(v)) return *b ? "True" : "False";
    return basic::CStr(std::get<double>(*v));
}

// ---- the widget ----

namespace {

// Red is in the lowest byte: 0x000000FF is pure red and 0x00FF0000 pure blue.
QColor Colour(gdi::COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Shows the control's drawing surface inside its edge and hands Qt's mouse, key, show and hide
// events to the control's Raise methods, which decide whether they reach the UserControl_
// handlers.
class UserControlWidget : public QWidget {
public:
    UserControlWidget(UserControl& uc, QWidget* parent) : QWidget(parent), uc_(uc) {
        // Qt then does not clear the widget before painting, so paintEvent has to cover every
        // pixel itself: the surface image, the area around it and the edge.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        // CanGetFocus is read here once, when the widget is made.
        setFocusPolicy(uc.CanGetFocus ? Qt::StrongFocus : Qt::NoFocus);
    }
    // Copies of the control's style words, written by CreateWidget and by SetWindowPos with
    // SWP_FRAMECHANGED. A style set with SetWindowLong alone is therefore not painted yet.
    int32_t style = 0, exStyle = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        // Must come before the surface is turned into an image, so that what the Paint handler
        // draws is part of this very repaint.
        if (!uc_.AutoRedraw) uc_.RaisePaint();
        QPainter p(this);
        QImage img = detail::SurfaceImage(uc_);
        // The content margins equal the edge width, so the surface starts just inside the edge.
        const QPoint at = contentsRect().topLeft();
        detail::FillAround(p, rect(), img.isNull() ? QRect() : QRect(at, img.size()), Colour(uc_.Surface::BackColor));
        if (!img.isNull()) p.drawImage(at, img);
        detail::PaintEdge(p, rect(), style, exStyle);
    }
    void mousePressEvent(QMouseEvent* e) override {
        auto [x, y] = Pos(e);
        uc_.RaiseMouseDown(detail::ButtonBits(e->button()), detail::ShiftBits(e->modifiers()), x, y);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        auto [x, y] = Pos(e);
        uc_.RaiseMouseMove(detail::ButtonBits(e->buttons()), detail::ShiftBits(e->modifiers()), x, y);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        auto [x, y] = Pos(e);
        uc_.RaiseMouseUp(detail::ButtonBits(e->button()), detail::ShiftBits(e->modifiers()), x, y);
        // The click follows the mouse-up, and only when the left button is let go inside the
        // widget.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) uc_.RaiseClick();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) uc_.RaiseDblClick();
    }
    void keyPressEvent(QKeyEvent* e) override {
        // The handlers take the code by reference, hence the variable; what they leave in it is
        // not read back here. A code of 0 raises no key-down, yet the key press is still tried on
        // its own.
        int code = detail::KeyCode(e);
        if (code) uc_.RaiseKeyDown(code, detail::ShiftBits(e->modifiers()));
        if (int ascii = detail::KeyAscii(e)) uc_.RaiseKeyPress(ascii);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        int code = detail::KeyCode(e);
        if (code) uc_.RaiseKeyUp(code, detail::ShiftBits(e->modifiers()));
    }
    void showEvent(QShowEvent*) override { uc_.RaiseShow(); }
    void hideEvent(QHideEvent*) override { uc_.RaiseHide(); }

private:
    // Gives places in the control's own scale, counted from the inner area: with an edge of 2
    // pixels, widget pixel (12, 7) is inner pixel (10, 5) before scaling.
    std::pair<float, float> Pos(QMouseEvent* e) const {
        QPointF pt = e->position() - QPointF(contentsRect().topLeft());
        return {static_cast<float>(uc_.FromPixelX(pt.x())), static_cast<float>(uc_.FromPixelY(pt.y()))};
    }
    UserControl& uc_;
};

}  // namespace

// ---- edges ----

namespace detail {

// Must agree with the number of rings PaintEdge draws for the same styles. A sizing frame with a
// window edge is 3 face rings and 2 raised ones, so 5; a client edge added to it makes 7.
int EdgeWidth(int32_t style, int32_t exStyle) {
    int e = 0;
    if (style & WS_BORDER) e += 1;
    if (style & WS_THICKFRAME) e += (exStyle & WS_EX_WINDOWEDGE) ? 5 : 3;
    if (exStyle & WS_EX_CLIENTEDGE) e += 2;
    if (exStyle & WS_EX_STATICEDGE) e += 1;
    return e;
}

namespace {
// One ring of the edge at inset i: top and left in one colour, bottom and right in another.
void Ring(QPainter& p, const QRect& area, int i, QColor topLeft, QColor bottomRight) {
    // QRect's right and bottom are the last pixels inside, so inset 0 draws on the outermost row
    // and column.
    int l = area.left() + i, t = area.top() + i, r = area.right() - i, b = area.bottom() - i;
    // On a control too small for its edge, the inner rings have no room left and are skipped.
    if (r < l || b < t) return;
    p.setPen(topLeft);
    // The top and left lines stop one pixel short, which leaves the top-right and bottom-left
    // corners to the second colour.
    p.drawLine(l, t, r - 1, t);
    p.drawLine(l, t, l, b - 1);
    p.setPen(bottomRight);
    p.drawLine(l, b, r, b);
    p.drawLine(r, t, r, b);
}
}  // namespace

// Outer parts first: border, sizing frame, window edge, client edge, static edge.
void PaintEdge(QPainter& p, const QRect& area, int32_t style, int32_t exStyle) {
    const QColor light = Colour(gdi::GetSysColor(gdi::COLOR_3DLIGHT)),
                 highlight = Colour(gdi::GetSysColor(gdi::COLOR_BTNHIGHLIGHT)),
                 shadow = Colour(gdi::GetSysColor(gdi::COLOR_BTNSHADOW)),
                 dark = Colour(gdi::GetSysColor(gdi::COLOR_3DDKSHADOW)),
                 face = Colour(gdi::GetSysColor(gdi::COLOR_BTNFACE)),
                 frame = Colour(gdi::GetSysColor(gdi::COLOR_WINDOWFRAME));
    // Counts the rings drawn so far, so each part starts where the one outside it ended.
    int i = 0;
    if (style & WS_BORDER) Ring(p, area, i++, frame, frame);
    if (style & WS_THICKFRAME) {
        for (int k = 0; k < 3; ++k) Ring(p, area, i++, face, face);
        if (exStyle & WS_EX_WINDOWEDGE) {
            Ring(p, area, i++, light, dark);
            Ring(p, area, i++, highlight, shadow);
        }
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        Ring(p, area, i++, shadow, highlight);
        Ring(p, area, i++, dark, light);
    }
    if (exStyle & WS_EX_STATICEDGE) Ring(p, area, i++, shadow, highlight);
}

}  // namespace detail

// ---- UserControl ----

UserControl::UserControl(Form& host) : Control(host) {
    Surface::BackColor = gdi::GetSysColor(gdi::COLOR_BTNFACE);
    UpdateInnerSize();
}

// The base holding the form comes before Control, so the form exists by the time Control is given
// it as parent.
UserControl::UserControl() : detail::OwnHost{std::make_unique<Form>()}, Control(*ownHost) {
    Surface::BackColor = gdi::GetSysColor(gdi::COLOR_BTNFACE);
    UpdateInnerSize();
}

// The widget calls back into this object, so it has to go before the members do.
UserControl::~UserControl() { DestroyWidget(); }

Form& UserControl::Host() {
    // Parent is asked each time, since the form may be gone by now; a private form then stands in,
    // so callers always get a valid reference.
    if (Parent()) return *Parent();
    if (!ownHost) ownHost = std::make_unique<Form>();  // the host went first
    return *ownHost;
}

void UserControl::Site() {
    if (started_) return;
    // Set before any handler runs, so that a handler that leads back here does not start the
    // control twice. From now on PropertyChanged stores nothing more either.
    started_ = true;
    UserControl_Initialize();
    // Only a newly placed control that was given no settings gets its initial properties;
    // otherwise the stored layout is read, even if it is empty.
    if (placeNew_ && !givenSettings_) {
        UserControl_InitProperties();
    } else {
        // The handler gets a copy, so layout_ stays as it was.
        PropertyBag bag = layout_;
        UserControl_ReadProperties(bag);
    }
    // Paint, mouse, key and show events are held back until here, so they never meet a control
    // whose properties are not set yet. The Resize that follows tells it its size once, even if
    // nothing changed it.
    sited_ = true;
    UserControl_Resize();
}

// Matters only before the start: a property set early has to survive until Site reads the layout.
// The control writes out all its properties, but only the named one is taken over.
void UserControl::PropertyChanged(const std::string& name) {
    if (started_) return;
    PropertyBag now;
    UserControl_WriteProperties(now);
    if (const PropertyValue* v = now.Find(name)) layout_.Set(name, *v);
    else layout_.Remove(name);
    // Makes Site read the layout instead of setting initial properties, which would overwrite the
    // value just given.
    givenSettings_ = true;
}

// Asks the running control for its present state; layout_ holds only what was given before the
// start.
PropertyBag UserControl::SaveLayout() {
    PropertyBag bag;
    UserControl_WriteProperties(bag);
    return bag;
}

void UserControl::Terminate() {
    // A control that never started gets no Terminate, and a second call does nothing.
    if (!started_ || terminated_) return;
    terminated_ = true;
    UserControl_Terminate();
}

void UserControl::SetBorderStyle(int v) {
    // Style 1 adds the sunken client edge, while 0 takes away all three extended edges; WS_BORDER
    // and WS_THICKFRAME in style_ are not touched. Other values are ignored.
    if (v == 1) exStyle_ |= WS_EX_CLIENTEDGE;
    else if (v == 0) exStyle_ &= ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE);
    else return;
    // The zeros are unused because of the no-move and no-size flags; the call is there to make the
    // new edge take effect.
    SetWindowPos(0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

int32_t UserControl::GetWindowLong(int index) const {
    if (index == GWL_STYLE) return style_;
    if (index == GWL_EXSTYLE) return exStyle_;
    return 0;
}

// Only stores the value and returns the old one, 0 for an unknown index. The edge follows at the
// next SetWindowPos with SWP_FRAMECHANGED.
int32_t UserControl::SetWindowLong(int index, int32_t value) {
    int32_t old = GetWindowLong(index);
    if (index == GWL_STYLE) style_ = value;
    else if (index == GWL_EXSTYLE) exStyle_ = value;
    return old;
}

int UserControl::EdgeFromStyles() const { return detail::EdgeWidth(style_, exStyle_); }

bool UserControl::SetWindowPos(int x, int y, int cx, int cy, unsigned flags) {
    // Starts from the present box, so whatever a flag excludes keeps its exact value in twips,
    // without rounding through pixels.
    int l = Left(), t = Top(), w = Width(), h = Height();
    if (!(flags & SWP_NOMOVE)) {
        l = PixelsToTwips(x);
        t = PixelsToTwips(y);
    }
    if (!(flags & SWP_NOSIZE)) {
        w = PixelsToTwips(std::max(0, cx));
        h = PixelsToTwips(std::max(0, cy));
    }
    if (flags & SWP_FRAMECHANGED) {
        int old = edge_;
        edge_ = EdgeFromStyles();
        // The children keep their place in the inner area.
        if (edge_ != old)
            for (Control* c : ContainedControls())
                if (c->Container() == this && c->HasWidget()) c->Move(c->Left(), c->Top());
        // The cast holds because CreateWidget makes no other kind of widget. Without a widget
        // nothing is lost: CreateWidget reads the same fields later.
        if (auto* wd = static_cast<UserControlWidget*>(widget_)) {
            wd->style = style_;
            wd->exStyle = exStyle_;
            wd->setContentsMargins(edge_, edge_, edge_, edge_);
            wd->update();
        }
    }
    // Move updates the inner size itself. When the box stays the same the edge may still have
    // changed, so the inner size is worked out here.
    if (l != Left() || t != Top() || w != Width() || h != Height()) Move(l, t, w, h);
    else UpdateInnerSize();
    return true;
}

void UserControl::Move(int left, int top, int width, int height) {
    Control::Move(left, top, width, height);
    UpdateInnerSize();
}

void UserControl::UpdateInnerSize() {
    int ow = InnerWidthPixels(), oh = InnerHeightPixels();
    // The edge is taken off both sides: 100 pixels with an edge of 2 leave 96. A width of 3 would
    // leave -1 and is held at 1, so the surface is never empty.
    SetInnerSize(std::max(1, TwipsToPixels(Width()) - 2 * edge_), std::max(1, TwipsToPixels(Height()) - 2 * edge_));
    // Only a real change goes further, so a Resize handler that sets the same size again does not
    // call itself for ever.
    if (InnerWidthPixels() == ow && InnerHeightPixels() == oh) return;
    Invalidate();
    // Tests started_ rather than sited_, so a size change made during Initialize or while
    // properties are read already raises Resize.
    if (started_) UserControl_Resize();
}

UserControl::AmbientProperties UserControl::Ambient() const {
    AmbientProperties a;
    // Without a parent form the colours and font keep the defaults of AmbientProperties; the
    // display name is filled in either way.
    if (const Form* f = Parent()) {
        a.BackColor = f->BackColor;
        a.ForeColor = f->ForeColor;
        a.FontName = f->FontName;
        a.FontSize = f->FontSize;
        a.FontBold = f->FontBold;
        a.FontItalic = f->FontItalic;
    }
    a.DisplayName = Name;
    return a;
}

// Lists the controls at any depth inside this one, not just direct children, by following each
// one's containers upwards. The pointers are not owned. SetWindowPos picks out the direct children
// itself.
std::vector<Control*> UserControl::ContainedControls() const {
    std::vector<Control*> v;
    if (!Parent()) return v;
    for (Control* c : Parent()->Controls()) {
        // A container chain is short; the bound only guards against a loop made by mistake.
        int depth = 0;
        for (Control* k = c->Container(); k && depth < 64; k = k->Container(), ++depth) {
            if (k == this) {
                v.push_back(c);
                break;
            }
        }
    }
    return v;
}

void UserControl::RaisePaint() {
    // Also stops a Paint handler from being entered again while it is still running.
    if (!sited_ || inPaint_) return;
    // What Paint draws shows with this repaint; asking for another would repaint for ever.
    inPaint_ = true;
    UserControl_Paint();
    inPaint_ = false;
}
void UserControl::RaiseMouseDown(int button, int shift, float x, float y) {
    // All mouse and key events share this rule: they are dropped until the control is sited and
    // while it is disabled.
    if (sited_ && Enabled()) UserControl_MouseDown(button, shift, x, y);
}
void UserControl::RaiseMouseMove(int button, int shift, float x, float y) {
    if (sited_ && Enabled()) UserControl_MouseMove(button, shift, x, y);
}
void UserControl::RaiseMouseUp(int button, int shift, float x, float y) {
    if (sited_ && Enabled()) UserControl_MouseUp(button, shift, x, y);
}
void UserControl::RaiseClick() {
    if (sited_ && Enabled()) UserControl_Click();
}
void UserControl::RaiseDblClick() {
    if (sited_ && Enabled()) UserControl_DblClick();
}
void UserControl::RaiseKeyDown(int& keyCode, int shift) {
    if (sited_ && Enabled()) UserControl_KeyDown(keyCode, shift);
}
void UserControl::RaiseKeyPress(int& keyAscii) {
    if (sited_ && Enabled()) UserControl_KeyPress(keyAscii);
}
void UserControl::RaiseKeyUp(int& keyCode, int shift) {
    if (sited_ && Enabled()) UserControl_KeyUp(keyCode, shift);
}
void UserControl::RaiseShow() {
    // Show and Hide are raised in strict turns: a second show without a hide between is dropped,
    // and so is a hide with no show before it.
    if (!sited_ || shown_) return;
    shown_ = true;
    UserControl_Show();
}
void UserControl::RaiseHide() {
    if (!shown_) return;
    shown_ = false;
    UserControl_Hide();
}

QWidget* UserControl::CreateWidget(QWidget* parent) {
    auto* w = new UserControlWidget(*this, parent);
    // Styles and edge may have been set long before the widget existed, so it takes over their
    // present state here.
    w->style = style_;
    w->exStyle = exStyle_;
    w->setContentsMargins(edge_, edge_, edge_, edge_);
    return w;
}

void UserControl::SyncWidget() {
    // The control starts with its widget, as it does when its host loads; then the children
    // get theirs inside it.
    Site();
    for (Control* c : ContainedControls()) c->Widget();
}

void UserControl::Invalidate() {
    // Requests made during Paint are dropped, since the running repaint shows the result anyway.
    // Without a widget there is nothing to refresh.
    if (widget_ && !inPaint_) widget_->update();
}

}  // namespace forms
