// The mouse side of every control: pointer, mouse events with capture, drags between controls
// (tracked here, without the system's drag) and file drops from the desktop.
#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPixmap>
#include <QSysInfo>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <unordered_set>
#include <unistd.h>

#include "platform/forms/control_internal.h"
#include "platform/forms/widgets_internal.h"
#include "platform/win/clipboard.h"

namespace forms {

namespace {

// Turns Qt's mouse and drop events into the events of controls, and runs drags between controls
// itself. A ControlInput filter, installed by AttachInput on a control's widget and its inner
// widgets, maps positions and calls UserMouseDown, UserMouseMove and UserMouseUp, or raises the
// file-drop events directly. Those methods share one MouseState: a press sets the capture that
// later events go to, and Drag(vbBeginDrag) replaces the capture with a drag source that moves and
// the release then serve. The state and the filters hold plain pointers, so ForgetControl must run
// before a control goes.
struct MouseState {
    Control* capture = nullptr;  // got the down; keeps the mouse until every button is up
    int buttons = 0;
    QPoint lastGlobal;
    Control* dragSource = nullptr;
    Control* dragOver = nullptr;
    bool dragCursor = false;
};
MouseState g_mouse;

QPoint GlobalOf(QWidget* w, int x, int y) { return w ? w->mapToGlobal(QPoint(x, y)) : QPoint(x, y); }
// A global point in a control's widget (the point itself when it has none).
QPoint LocalOf(Control* c, QPoint global) { return c->HasWidget() ? c->Widget()->mapFromGlobal(global) : global; }

// The control whose widget is under a global point: the innermost, else the one made last.
Control* ControlAt(const QPoint& global) {
    Control* best = nullptr;
    for (Form* f : LoadedForms()) {
        for (Control* c : f->Controls()) {
            if (!c->HasWidget()) continue;
            QWidget* w = c->Widget();
            if (!w || !w->isVisible() || !w->rect().contains(w->mapFromGlobal(global))) continue;
            // The ancestor test below means something only within one window, so widgets of other
            // windows than the first hit's are passed over.
            if (best && best->Widget()->window() != w->window()) continue;
            // A nested control beats its container whichever is met first; of two overlapping
            // siblings the later in Controls() wins.
            if (!best || !w->isAncestorOf(best->Widget())) best = c;
        }
    }
    return best;
}

void EndDragCursor() {
    // Override cursors form a stack in Qt. The flag allows one pop for each push, so calling this
    // with no drag cursor set does no harm to an override set elsewhere.
    if (g_mouse.dragCursor) QApplication::restoreOverrideCursor();
    g_mouse.dragCursor = false;
}

int EffectOf(Qt::DropAction a) {
    switch (a) {
        case Qt::CopyAction: return vbDropEffectCopy;
        case Qt::MoveAction: return vbDropEffectMove;
        case Qt::LinkAction: return vbDropEffectLink;
        default: return vbDropEffectNone;
    }
}
Qt::DropAction ActionOf(int effect) {
    // An effect may carry several bits; copy goes before move, and move before link.
    if (effect & vbDropEffectCopy) return Qt::CopyAction;
    if (effect & vbDropEffectMove) return Qt::MoveAction;
    if (effect & vbDropEffectLink) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// "." and empty steps dropped, ".." taking the step before it away, as a clean path has them.
std::string CleanPath(const std::string& path) {
    // Works on the text alone and follows no symbolic links: "/a/./b/../c" collects a, b, drops b
    // again and ends as "/a/c". A ".." with nothing before it is ignored, so the result never
    // climbs above "/".
    std::vector<std::string> steps;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string step = path.substr(i, j - i);
        if (step == "..") {
            if (!steps.empty()) steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(std::move(step));
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& s : steps) out += "/" + s;
    return out.empty() ? "/" : out;
}

// A dropped file's path with the name's bytes as the URL carries them (a name that is not UTF-8
// still names the file on disk); nothing for a file on another machine.
std::optional<std::string> LocalPathOf(const QUrl& u) {
    if (!u.isLocalFile()) return std::nullopt;
    // A file URL may name this machine, as "localhost" or by its host name, and still be local.
    const QString host = u.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and "%E9" becomes the
    // single byte 0xE9. Decoding to a QString first would replace a byte that is not valid UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(u.path(QUrl::FullyEncoded).toLatin1());
    std::string path(bytes.constData(), size_t(bytes.size()));
    // "%00" decodes to a zero byte, at which file calls taking a C string would cut the name
    // short.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    if (path[0] != '/') {
        // With a null buffer getcwd allocates the result itself, so it has to be freed here.
        char* cwd = getcwd(nullptr, 0);
        if (!cwd) return std::nullopt;
        path = std::string(cwd) + "/" + path;
        free(cwd);
    }
    return CleanPath(path);
}

DataObject DataOf(const QMimeData* md) {
    DataObject d;
    if (!md) return d;
    for (const QUrl& u : md->urls())
        if (std::optional<std::string> p = LocalPathOf(u)) d.Files.push_back(std::move(*p));
    // QMimeData can offer a list of URLs as text too, so text counts only when there are no URLs.
    if (md->hasText() && !md->hasUrls()) d.Text = md->text().toStdString();
    return d;
}

}  // namespace

// Sits on a control's widget and its inner widgets (a list's viewport, a combo's edit).
class ControlInput;
// Every input filter alive: a widget waiting to be deleted may outlive its control.
std::unordered_set<ControlInput*>& Inputs() {
    // Kept on the heap and never freed, so that a filter destroyed late in the program's end can
    // still take itself out.
    static auto* inputs = new std::unordered_set<ControlInput*>;
    return *inputs;
}

// One filter serves a control's widget and its inner widgets. The outer widget is its Qt parent
// and deletes it; when the control goes first, Forget clears c_ and events then pass through
// untouched. Returning true from eventFilter keeps an event from the widget.
class ControlInput : public QObject {
public:
    ControlInput(Control* c, QObject* parent) : QObject(parent), c_(c) { Inputs().insert(this); }
    ~ControlInput() override { Inputs().erase(this); }
    // The control is going: its old widget's events reach nobody.
    void Forget() { c_ = nullptr; }
    Control* Owner() const { return c_; }
    // The pointer and drop mode are kept in the control and may be set before it has a widget, so
    // a new widget is given them here.
    static void Attach(Control* c) {
        c->ApplyPointer();
        c->ApplyDropMode();
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        QWidget* w = qobject_cast<QWidget*>(o);
        if (!w || !c_ || !c_->widget_) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(e);
                QPoint p = Local(w, me->position().toPoint());
                int shift = detail::ShiftBits(me->modifiers());
                // Read before the handlers run, since a press may begin a drag and a release ends
                // one.
                bool dragging = Control::DragSource() != nullptr;
                if (e->type() == QEvent::MouseButtonPress) {
                    c_->UserMouseDown(detail::ButtonBits(me->button()), shift, p.x(), p.y());
                    // An automatic drag takes the press; a drag begun by MouseDown code leaves
                    // it to the widget (a list still selects the item under the mouse).
                    return !dragging && Control::DragSource() == c_ && c_->DragMode == vbAutomatic;
                }
                if (e->type() == QEvent::MouseMove) {
                    c_->UserMouseMove(detail::ButtonBits(me->buttons()), shift, p.x(), p.y());
                    // Moves during a drag are kept from the widget, which would otherwise act on
                    // them as its own.
                    return dragging;
                }
                // UserMouseUp clears the drag source, so it is fetched beforehand.
                Control* source = Control::DragSource();
                c_->UserMouseUp(detail::ButtonBits(me->button()), shift, p.x(), p.y());
                if (!dragging) return false;
                // The release ended the drag: no click of the source button.
                if (source && source->widget_)
                    if (auto* b = qobject_cast<QAbstractButton*>(source->widget_)) b->setDown(false);
                return true;
            }
            case QEvent::MouseButtonDblClick:
                // Qt sends a double click in place of the second press, so UserMouseDown is not
                // called from here for it.
                c_->UserDblClicked();
                return false;
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: {
                if (c_->OLEDropMode() != vbOLEDropManual) return false;
                auto* de = static_cast<QDropEvent*>(e);
                // A drop opens or adds files: while a run is going no window takes one, since the
                // run may hold what the drop would replace (platform/win/event_runs.h).
                if (win::RunGoing()) {
                    de->setDropAction(Qt::IgnoreAction);
                    de->ignore();
                    return true;
                }
                // A refused event comes up from the inner widget (a list's viewport): once is enough.
                bool again = o == c_->widget_ && e == seen_;
                // The mark serves one comparison. It is compared by address and never followed,
                // and a later event may have the same address.
                seen_ = nullptr;
                if (again) return true;
                QPoint p = Local(w, de->position().toPoint());
                // Kept in a member because a DragLeave event brings no data, yet its handler is
                // given some.
                data_ = DataOf(de->mimeData());
                // The handler starts from the effect the drag's source proposes and answers in the
                // same variable; vbDropEffectNone refuses.
                int effect = EffectOf(de->proposedAction());
                int b = detail::ButtonBits(de->buttons()), s = detail::ShiftBits(de->modifiers());
                float x = c_->UnitsX(p.x()), y = c_->UnitsY(p.y());
                if (e->type() == QEvent::Drop) c_->OLEDragDrop.Raise(data_, effect, b, s, x, y);
                else c_->OLEDragOver.Raise(data_, effect, b, s, x, y, e->type() == QEvent::DragEnter ? vbEnter : vbOver);
                if (effect == vbDropEffectNone) {
                    de->setDropAction(Qt::IgnoreAction);
                    de->ignore();
                    if (o != c_->widget_) seen_ = e;
                } else {
                    de->setDropAction(ActionOf(effect));
                    de->accept();
                }
                return true;
            }
            case QEvent::DragLeave: {
                if (c_->OLEDropMode() != vbOLEDropManual) return false;
                int effect = vbDropEffectNone;
                c_->OLEDragOver.Raise(data_, effect, 0, 0, 0.f, 0.f, vbLeave);
                return true;
            }
            default:
                return false;
        }
    }

private:
    // mapTo needs an ancestor, which the control's widget is for each inner one. A point (10, 5)
    // in a viewport placed at (2, 2) becomes (12, 7).
    QPoint Local(QWidget* w, QPoint p) const { return w == c_->widget_ ? p : w->mapTo(c_->widget_, p); }
    Control* c_;
    DataObject data_;
    const QEvent* seen_ = nullptr;
};

// Controls that have had a widget, for the end of the application object. Never destroyed: a
// control may outlive every other static object.
std::unordered_set<Control*>& WidgetOwners() {
    static auto* owners = new std::unordered_set<Control*>;
    return *owners;
}

namespace detail {

// Deletes the widgets of all controls and then those of the forms, while the control objects
// themselves live on. Both lists are gathered before anything is deleted, so the deletions cannot
// upset the loops that collect them.
void ReleaseAllWidgets() {
    // Inner widgets first, so that no control is left pointing into a deleted parent.
    std::vector<std::pair<int, Control*>> controls;
    for (Control* c : WidgetOwners()) {
        // Checked first because Widget() may make a widget where there is none.
        if (!c->HasWidget()) continue;
        int depth = 0;
        // Counts the widget and its ancestors: a button in a frame in a window has depth 3, the
        // frame 2, so the button goes first.
        for (QWidget* w = c->Widget(); w; w = w->parentWidget()) ++depth;
        controls.emplace_back(depth, c);
    }
    std::stable_sort(controls.begin(), controls.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [depth, c] : controls) c->DestroyWidget();
    // Then the forms' windows, an MDI form before the others (its children go with it quietly).
    std::vector<Form*> forms;
    for (QWidget* w : QApplication::allWidgets())
        if (QVariant v = w->property("orvikForm"); v.isValid()) forms.push_back(static_cast<Form*>(v.value<void*>()));
    std::stable_partition(forms.begin(), forms.end(), [](Form* f) { return dynamic_cast<MDIForm*>(f) != nullptr; });
    for (Form* f : forms) f->ReleaseWidgets();
}

// Call once for each new widget: a second call would add a second filter, and events would be
// reported twice. The filter is a child of the widget and ends with it.
void AttachInput(Control* c) {
    QWidget* w = c->Widget();
    if (!w) return;
    WidgetOwners().insert(c);
    auto* input = new ControlInput(c, w);
    w->installEventFilter(input);
    w->setMouseTracking(true);
    // Without this an event the widget ignores would climb to its container, whose own filter
    // would report it again.
    w->setAttribute(Qt::WA_NoMousePropagation);
    for (QWidget* child : w->findChildren<QWidget*>()) {
        // The client area gets no filter: events it leaves alone rise to the outer widget and are
        // reported there, once.
        if (detail::IsClientArea(child)) continue;
        child->installEventFilter(input);
        child->setMouseTracking(true);
    }
    ControlInput::Attach(c);
}

// For inner widgets made after AttachInput ran. The existing filter is found by its Qt parent and
// used again, so the control keeps one set of drop data; a widget without a filter is left as it
// is.
void AttachInputToNewChildren(QWidget* w) {
    ControlInput* input = nullptr;
    for (ControlInput* i : Inputs())
        if (i->parent() == w) input = i;
    if (!input) return;
    for (QWidget* child : w->findChildren<QWidget*>()) {
        if (detail::IsClientArea(child)) continue;
        child->installEventFilter(input);  // a filter installed again moves to the front, not twice
        child->setMouseTracking(true);
    }
}

// Clears each pointer to the control held here. A drag from it ends silently, with neither
// DragOver nor DragDrop, and a drag over it goes on without a current target.
void ForgetControl(Control* c) {
    WidgetOwners().erase(c);
    // Forget leaves the filter in the set, so the loop stays valid; the filter's destructor
    // removes it later.
    for (ControlInput* input : Inputs())
        if (input->Owner() == c) input->Forget();
    if (g_mouse.capture == c) {
        g_mouse.capture = nullptr;
        g_mouse.buttons = 0;
    }
    if (g_mouse.dragOver == c) g_mouse.dragOver = nullptr;
    if (g_mouse.dragSource == c) {
        g_mouse.dragSource = nullptr;
        g_mouse.dragOver = nullptr;
        EndDragCursor();
    }
}

// Copies a bitmap picture's pixels through a temporary device context. The result is a null image
// for other kinds, an empty size or a failed copy, so callers must test isNull. With seeThrough
// the fourth byte of each pixel may count as transparency; otherwise the image is made opaque.
QImage PictureImage(const imaging::Picture& pic, bool seeThrough) {
    if (pic.kind() != imaging::Picture::Kind::Bitmap || !pic.Handle() || pic.Width() <= 0 || pic.Height() <= 0) return {};
    QImage img(pic.Width(), pic.Height(), QImage::Format_RGB32);
    if (img.isNull()) return {};
    gdi::BITMAPINFO bi{};
    bi.bmiHeader.biWidth = pic.Width();
    // A negative height asks for the rows from the top down, the order QImage keeps them in; a
    // positive one would turn the picture upside down.
    bi.bmiHeader.biHeight = -pic.Height();
    bi.bmiHeader.biBitCount = 32;
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    if (!dc) return {};
    int lines = 0;
    // GetDIBits writes 32-bit rows without gaps, so the image may be filled in one call only when
    // its rows are exactly width * 4 bytes.
    if (img.bytesPerLine() == pic.Width() * 4)
        lines = gdi::GetDIBits(dc, pic.Handle(), 0, static_cast<unsigned>(pic.Height()), img.bits(), &bi, gdi::DIB_RGB_COLORS);
    gdi::DeleteDC(dc);
    if (lines <= 0) return {};
    if (!seeThrough) {
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
            // The RGB32 format expects 0xFF in the fourth byte, which the bitmap need not have
            // there.
            for (int x = 0; x < img.width(); ++x) row[x] |= 0xFF000000u;
        }
        return img;
    }
    // Fourth bytes that vary carry transparency (a cursor drawn with see-through parts).
    bool some = false, all = true;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            uint32_t a = row[x] >> 24;
            some |= a != 0;
            all &= a == 255;
        }
    }
    // Zeros throughout mean the byte was not used for transparency, and reading them as such would
    // make the whole picture vanish; 255 throughout is opaque either way. Only the format changes
    // here, not the pixels.
    if (some && !all) img.reinterpretAsFormat(QImage::Format_ARGB32);
    return img;
}

// The picture as a cursor, pointing at its hot spot (its centre when it has none).
QCursor PictureCursor(const imaging::Picture& pic, const QImage& img) {
    // A hot spot outside the image is pulled to its last pixel: 40 in a width of 32 gives 31. A
    // negative one means none and gives the centre, 16.
    int hx = pic.HotX() >= 0 ? std::min(pic.HotX(), img.width() - 1) : img.width() / 2;
    int hy = pic.HotY() >= 0 ? std::min(pic.HotY(), img.height() - 1) : img.height() / 2;
    return QCursor(QPixmap::fromImage(img), hx, hy);
}

QCursor CursorFor(int pointer, const imaging::Picture& icon) {
    switch (pointer) {
        case vbCrosshair: return QCursor(Qt::CrossCursor);
        case vbIbeam: return QCursor(Qt::IBeamCursor);
        case vbSizeNESW: return QCursor(Qt::SizeBDiagCursor);
        case vbSizeNS: return QCursor(Qt::SizeVerCursor);
        case vbSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
        case vbSizeWE: return QCursor(Qt::SizeHorCursor);
        case vbUpArrow: return QCursor(Qt::UpArrowCursor);
        case vbHourglass: return QCursor(Qt::WaitCursor);
        case vbNoDrop: return QCursor(Qt::ForbiddenCursor);
        case vbSizeAll: return QCursor(Qt::SizeAllCursor);
        case vbCustom: {
            // A picture that yields no image falls back to the arrow.
            QImage img = PictureImage(icon, true);
            if (!img.isNull()) return PictureCursor(icon, img);
            return QCursor(Qt::ArrowCursor);
        }
        default: return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace detail

namespace {
// Forms and windows go before the application object does (win::EndApplication): the forms the
// toolkit owns first, then the windows of those owned elsewhere.
void EndFormsWithTheApplication() {
    detail::FreeFormsAtApplicationEnd();
    detail::ReleaseAllWidgets();
}
// The comma expression gives the registration a value to initialise, so it runs with this file's
// static objects and needs no call from elsewhere.
[[maybe_unused]] const bool g_releaseAtEnd = (win::AtApplicationEnd(&EndFormsWithTheApplication), true);
}  // namespace

// ---- pointer ----

void Control::SetMousePointer(int pointer) {
    // 4, 5, 13 and 14 lie within the range but are refused, and vbCustom lies outside it and is
    // named separately. A refused value leaves the current pointer in place.
    bool known = (pointer >= vbDefault && pointer <= vbSizeAll && pointer != 4 && pointer != 5 && pointer != 13 &&
                  pointer != 14) || pointer == vbCustom;
    if (!known) return;
    mousePointer_ = pointer;
    ApplyPointer();
}
void Control::SetMouseIcon(const imaging::Picture& pic) {
    mouseIcon_ = pic;
    ApplyPointer();
}
void Control::ApplyPointer() {
    if (!widget_) return;
    // Unsetting lets the parent widget's cursor show, which setting an arrow would not.
    if (mousePointer_ == vbDefault) widget_->unsetCursor();
    else widget_->setCursor(detail::CursorFor(mousePointer_, mouseIcon_));
}

// ---- mouse ----

float Control::UnitsX(double px) const {
    // A surface counts from inside its border in its own scale: with a left border of 2 pixels,
    // widget x 12 is converted as 10. Other controls count twips from the widget's corner.
    if (auto* s = dynamic_cast<const Surface*>(this))
        return static_cast<float>(s->FromPixelX(px - (widget_ ? widget_->contentsRect().left() : 0)));
    return static_cast<float>(px * TwipsPerPixel);
}
float Control::UnitsY(double py) const {
    if (auto* s = dynamic_cast<const Surface*>(this))
        return static_cast<float>(s->FromPixelY(py - (widget_ ? widget_->contentsRect().top() : 0)));
    return static_cast<float>(py * TwipsPerPixel);
}

namespace {
// Surfaces (picture boxes) raise their own mouse events in their own scale.
bool RaisesBaseMouse(const Control* c) { return dynamic_cast<const Surface*>(c) == nullptr; }

// A point of control `from`'s widget in control `to`'s widget.
QPoint Translate(Control* from, Control* to, QPoint p) {
    // Goes by way of global coordinates, since neither widget need contain the other.
    if (from == to || !from->HasWidget() || !to->HasWidget()) return p;
    return to->Widget()->mapFromGlobal(from->Widget()->mapToGlobal(p));
}
}  // namespace

Control* Control::MouseCapture() { return g_mouse.capture; }

void Control::UserMouseDown(int button, int shift, int x, int y) {
    // Stored before any early return: Drag looks up the drop target from this point.
    g_mouse.lastGlobal = GlobalOf(widget_, x, y);
    if (g_mouse.dragSource || !enabled_ || !button) return;
    // An automatic drag starts on the left press itself, so neither MouseDown nor a capture comes
    // of it. While another button holds the capture no such drag begins.
    if (DragMode == vbAutomatic && button == vbLeftButton && !g_mouse.capture) {
        Drag(vbBeginDrag);
        return;
    }
    // The first press decides the control; further buttons pressed before all are up go to the
    // same one, wherever the mouse is.
    if (!g_mouse.capture) g_mouse.capture = this;
    g_mouse.buttons |= button;
    Control* target = g_mouse.capture;
    QPoint p = Translate(this, target, QPoint(x, y));
    if (target->HasMouseEvents() && RaisesBaseMouse(target))
        target->MouseDown.Raise(button, shift, target->UnitsX(p.x()), target->UnitsY(p.y()));
}

void Control::UserMouseMove(int buttons, int shift, int x, int y) {
    g_mouse.lastGlobal = GlobalOf(widget_, x, y);
    if (g_mouse.dragSource) {
        Control* source = g_mouse.dragSource;
        Control* target = ControlAt(g_mouse.lastGlobal);
        if (target != g_mouse.dragOver && g_mouse.dragOver) {
            Control* old = g_mouse.dragOver;
            // Cleared before the event, whose handler may end the drag or begin another; writing
            // it afterwards would spoil the new state.
            g_mouse.dragOver = nullptr;
            QPoint q = LocalOf(old, g_mouse.lastGlobal);
            old->DragOver.Raise(*source, old->UnitsX(q.x()), old->UnitsY(q.y()), vbLeave);
            if (g_mouse.dragSource != source) return;  // the handler cancelled the drag
        }
        if (!target) return;
        // The first move over a control is reported as vbEnter and later ones as vbOver, after the
        // control left behind has had its vbLeave.
        int state = target == g_mouse.dragOver ? vbOver : vbEnter;
        // Set before the event, so that a handler ending the drag leaves Drag the control last
        // entered.
        g_mouse.dragOver = target;
        QPoint q = LocalOf(target, g_mouse.lastGlobal);
        target->DragOver.Raise(*source, target->UnitsX(q.x()), target->UnitsY(q.y()), state);
        return;
    }
    Control* target = g_mouse.capture ? g_mouse.capture : this;
    if (!target->enabled_) return;
    QPoint p = Translate(this, target, QPoint(x, y));
    if (target->HasMouseEvents() && RaisesBaseMouse(target))
        target->MouseMove.Raise(buttons, shift, target->UnitsX(p.x()), target->UnitsY(p.y()));
}

void Control::UserMouseUp(int button, int shift, int x, int y) {
    g_mouse.lastGlobal = GlobalOf(widget_, x, y);
    if (g_mouse.dragSource) {
        g_mouse.capture = nullptr;
        g_mouse.buttons = 0;
        g_mouse.dragSource->Drag(vbEndDrag);
        return;
    }
    bool pressed = g_mouse.capture != nullptr;
    Control* target = pressed ? g_mouse.capture : this;
    // With left (1) and right (2) held the mask is 3. Letting go of right leaves 1 and the capture
    // stays; letting go of left then gives 0 and frees it.
    g_mouse.buttons &= ~button;
    // Freed before the disabled test and the events, so a control disabled while pressed does not
    // keep the mouse, and handlers run with the capture already settled.
    if (!g_mouse.buttons) g_mouse.capture = nullptr;
    if (!target->enabled_) return;
    QPoint p = Translate(this, target, QPoint(x, y));
    if (target->HasMouseEvents() && RaisesBaseMouse(target))
        target->MouseUp.Raise(button, shift, target->UnitsX(p.x()), target->UnitsY(p.y()));
    bool inside = target->widget_ && target->widget_->rect().contains(p);
    // A click needs a left press that was captured and a release over that same control; a release
    // with no press before it makes none.
    if (pressed && button == vbLeftButton && inside) target->UserClicked();
}

// ---- drag and drop between controls ----

Control* Control::DragSource() { return g_mouse.dragSource; }

// vbBeginDrag makes this control the source, vbEndDrag drops on whatever lies under the last mouse
// point, and any other action cancels. Ending or cancelling does nothing unless this control is
// the source.
void Control::Drag(int action) {
    if (action == vbBeginDrag) {
        if (!parent_) return;
        // Takes off the cursor of a drag still going, so that a second start does not stack
        // another on it.
        EndDragCursor();
        g_mouse.dragSource = this;
        g_mouse.dragOver = nullptr;
        // The drag takes over from the press: the release will end the drag instead of raising
        // MouseUp and a click.
        g_mouse.capture = nullptr;
        g_mouse.buttons = 0;
        if (QCoreApplication::instance()) {
            QImage icon = detail::PictureImage(DragIcon, true);
            QApplication::setOverrideCursor(icon.isNull() ? QCursor(Qt::DragMoveCursor) : detail::PictureCursor(DragIcon, icon));
            g_mouse.dragCursor = true;
        }
        return;
    }
    if (g_mouse.dragSource != this) return;
    Control* over = g_mouse.dragOver;
    // All state is cleared before any event is raised, so a handler finds no drag going and may
    // begin a new one.
    g_mouse.dragSource = nullptr;
    g_mouse.dragOver = nullptr;
    EndDragCursor();
    if (action != vbEndDrag) return;
    // Looked up afresh, because the control last reported by a move need not be the one under the
    // release point.
    Control* target = ControlAt(g_mouse.lastGlobal);
    if (over && over != target) {
        QPoint q = LocalOf(over, g_mouse.lastGlobal);
        over->DragOver.Raise(*this, over->UnitsX(q.x()), over->UnitsY(q.y()), vbLeave);
    }
    if (!target) return;
    QPoint q = LocalOf(target, g_mouse.lastGlobal);
    target->DragDrop.Raise(*this, target->UnitsX(q.x()), target->UnitsY(q.y()));
}

// ---- file drops ----

void Control::SetOLEDropMode(int mode) {
    // Other modes are ignored and the current one stays.
    if (mode != vbOLEDropNone && mode != vbOLEDropManual) return;
    oleDropMode_ = mode;
    ApplyDropMode();
}
void Control::ApplyDropMode() {
    if (!widget_) return;
    bool on = oleDropMode_ == vbOLEDropManual;
    widget_->setAcceptDrops(on);
    // Qt offers a drop to the widget under the mouse or its nearest ancestor that accepts drops.
    // Inner widgets follow the mode, and the client area is left out so that drops on it go to the
    // outer widget.
    for (QWidget* child : widget_->findChildren<QWidget*>())
        if (!detail::IsClientArea(child)) child->setAcceptDrops(on);
}

// Plays a file drop from code, with x and y already in the control's units: an entering
// OLEDragOver first, then OLEDragDrop unless the first was refused. Returns the effect the drop
// handler left, or vbDropEffectNone when the mode, a disabled control or the handler refuses.
int Control::DropFiles(const std::vector<std::string>& files, int button, int shift, float x, float y) {
    if (oleDropMode_ != vbOLEDropManual || !enabled_) return vbDropEffectNone;
    DataObject data;
    data.Files = files;
    int effect = vbDropEffectCopy;
    OLEDragOver.Raise(data, effect, button, shift, x, y, vbEnter);
    if (effect == vbDropEffectNone) return vbDropEffectNone;
    // Set anew, so the drop handler starts from copy whatever OLEDragOver put there.
    effect = vbDropEffectCopy;
    OLEDragDrop.Raise(data, effect, button, shift, x, y);
    return effect;
}

// ---- settings ----

void Control::SettingChanged() {
    if (!widget_) return;
    // The old value is put back rather than false, so a nested call does not end the outer one's
    // syncing early.
    bool old = syncing_;
    syncing_ = true;
    SyncWidget();
    syncing_ = old;
}

void Control::RecreateWidget() {
    // A control without a widget needs nothing, as the one made later starts from the current
    // settings.
    if (!widget_) return;
    DestroyWidget();
    Widget();
}

}  // namespace forms
