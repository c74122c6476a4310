// Controls and forms over Qt widgets: geometry in twips, focus, window flags and states, the form
// life events and modal showing, MDI frames and children, the screen pointer, message and input boxes.
#include "platform/forms/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLayout>
#include <QSpacerItem>
#include <QScreen>
#include <QEventLoop>
#include <QIcon>
#include <QPixmap>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QAbstractButton>
#include <QPushButton>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <memory>

#include "platform/basic/basic.h"
#include "platform/forms/controls.h"
#include "platform/forms/unanswered.h"
#include "platform/forms/form_keys.h"
#include "platform/forms/menu.h"
#include "platform/forms/control_internal.h"
#include "platform/forms/usercontrol.h"
#include "platform/forms/widgets_internal.h"
#include "platform/win/clipboard.h"
#include "platform/win/event_runs.h"
#include "platform/basic/titles.h"

namespace forms {

namespace {

MsgBoxHook g_msgBoxHook;
InputBoxHook g_inputBoxHook;
ModalFormHook g_modalHook;
UnansweredModalHandler g_unanswered;
// Never destroyed: a form another object owns may end from a static destructor, after this list.
std::vector<Form*>& g_loaded = *new std::vector<Form*>;
Form* g_active = nullptr;
// Never destroyed, as the waiting forms below: the default instances go with the application
// object (FreeFormsAtApplicationEnd), never from a static destructor, when Qt may be gone.
std::map<std::type_index, detail::DefaultSlot>& Defaults() {
    static auto* m = new std::map<std::type_index, detail::DefaultSlot>;
    return *m;
}
// A form no longer used, freed through Qt's deferred deletion: only once the code that was
// running when it was let go has returned to its event loop, since its own handlers may still be
// on the stack. Freed at once by UnloadAll.
class WaitingForm;
std::set<WaitingForm*>& Waiting() {
    // Never destroyed: the application's end at exit (win::EndApplication) frees the forms still
    // waiting, and runs after the static objects made since the application started are gone.
    static auto* v = new std::set<WaitingForm*>;
    return *v;
}
class WaitingForm : public QObject {
public:
    explicit WaitingForm(std::unique_ptr<Form> f) : form_(std::move(f)) { Waiting().insert(this); }
    ~WaitingForm() override {
        Waiting().erase(this);
        // Freed at once (FreeAllWaiting), its deletion is still posted: a form whose end lets
        // events run (DoEvents) would have it delivered, and this object deleted twice.
        QCoreApplication::removePostedEvents(this, QEvent::DeferredDelete);
        form_.reset();
    }
    WaitingForm(const WaitingForm&) = delete;
    WaitingForm& operator=(const WaitingForm&) = delete;

private:
    std::unique_ptr<Form> form_;
};
// Cuts the handlers the toolkit connected to a widget's signals (each has the widget itself as
// its context) and nothing else: Qt's own watchers of the widget, such as the accessibility
// cache that forgets the widget when it is destroyed, stay connected.
void DisconnectOwnHandlers(QObject* widget) { QObject::disconnect(widget, nullptr, widget, nullptr); }

void FreeAllWaiting() {
    while (!Waiting().empty()) delete *Waiting().begin();
}

// Whether a form asked about later is still loaded, by its address alone: one freed meanwhile is
// never looked into.
bool StillLoaded(const Form* f) { return std::find(g_loaded.begin(), g_loaded.end(), f) != g_loaded.end(); }

// The user closes a form's window (its title bar, the window manager, Alt+F4). While a run is
// going the close waits until it has returned and then asks the form as usual, so that no close
// frees what the run still uses; a window unloaded or hidden meanwhile is left as it is. False
// when the window stays for now.
bool CloseByUser(Form& f, QWidget* window) {
    if (f.AnswersCloseDuringRuns || !win::RunGoing()) return f.UserClose();
    // One close waits for each form, however often the user asked during the run: it asks its
    // question once.
    static auto& waiting = *new std::vector<Form*>;
    if (std::find(waiting.begin(), waiting.end(), &f) != waiting.end()) return false;
    waiting.push_back(&f);
    win::AfterRuns([&f, window = QPointer<QWidget>(window)] {
        waiting.erase(std::remove(waiting.begin(), waiting.end(), &f), waiting.end());
        if (window && window->isVisible() && StillLoaded(&f)) f.UserClose();
    });
    return false;
}

class FormWidget : public QWidget {
public:
    explicit FormWidget(Form& f) : form_(f) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QEventLoop* loop = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!form_.AutoRedraw) form_.RaisePaint();
        QPainter p(this);
        // An MDI form shows its back colour alone: its one-pixel image is no drawing.
        QImage img = dynamic_cast<MDIForm*>(&form_) ? QImage() : detail::SurfaceImage(form_);
        detail::FillAround(p, rect(), img.isNull() ? QRect() : QRect(QPoint(0, 0), img.size()),
                           QColor(form_.BackColor & 0xFF, (form_.BackColor >> 8) & 0xFF, (form_.BackColor >> 16) & 0xFF));
        if (!img.isNull()) p.drawImage(0, 0, img);
    }
    void closeEvent(QCloseEvent* e) override {
        if (form_.Loaded() && !CloseByUser(form_, this)) e->ignore();
        else e->accept();
    }
    void resizeEvent(QResizeEvent* e) override {
        if (syncing) return;
        resizing = true;  // the window has the size already
        form_.SetClientSizePixels(e->size().width(), e->size().height());
        resizing = false;
    }
    void mousePressEvent(QMouseEvent* e) override { Mouse(form_.MouseDown, e, true); }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(form_.MouseMove, e, false); }
    void mouseReleaseEvent(QMouseEvent* e) override { Mouse(form_.MouseUp, e, true); }

public:
    bool syncing = false, resizing = false;

private:
    void Mouse(MouseEvent& ev, QMouseEvent* e, bool single) {
        int b = single ? detail::ButtonBits(e->button()) : detail::ButtonBits(e->buttons());
        ev.Raise(b, detail::ShiftBits(e->modifiers()), static_cast<float>(form_.FromPixelX(e->position().x())),
                 static_cast<float>(form_.FromPixelY(e->position().y())));
    }
    Form& form_;
};

// The window around the client area: the menu bar on top, the client below.
class FormFrame : public QWidget {
public:
    FormFrame(Form& f, QWidget* client) : form_(f), client_(client) { client->setParent(this); }
    QWidget* bar = nullptr;
    bool barPending = false;  // a rebuild waits for the bar's open menu to close
    int BarHeight() const { return bar && bar->isVisibleTo(this) ? bar->sizeHint().height() : 0; }
    void Lay() {
        int h = BarHeight();
        if (bar) bar->setGeometry(0, 0, width(), h);
        client_->setGeometry(0, h, width(), std::max(0, height() - h));
    }

protected:
    void resizeEvent(QResizeEvent*) override { Lay(); }
    void closeEvent(QCloseEvent* e) override {
        if (form_.Loaded() && !CloseByUser(form_, this)) e->ignore();
        else e->accept();
    }

private:
    Form& form_;
    QWidget* client_;
};

MDIForm* g_mdi = nullptr;

}  // namespace

// Sits on an MDI child's sub-window: a move the form did not make itself (the user dragging the
// title bar) becomes its Left and Top, so that a later size set from code keeps the place.
class SubWindowWatch : public QObject {
public:
    SubWindowWatch(Form& f, QObject* parent) : QObject(parent), form_(f) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move) form_.SubWindowMoved();
        return false;
    }

private:
    Form& form_;
};

namespace {

// The window type of the xcb platform (its "_q_xcb_wm_window_type" property) for a toolbar.
constexpr int kXcbToolbarType = 0x8;

// Where the window manager last put a client area inside its frame (null: no frame seen yet, as
// without a window manager).
QPoint g_frameInset;

// Whether Qt knows the frame around a top-level window: its client area lies inside the frame.
bool FrameKnown(const QWidget& window) { return window.geometry().topLeft() != window.pos(); }

// The client area's place inside the window's frame, for a window made without a frame Qt knows
// of: none without a title bar, else as this window (x, y) or another one was last framed.
QPoint FrameInset(const QWidget& window, int x, int y) {
    if (window.windowFlags() & Qt::FramelessWindowHint) return {};
    return x || y ? QPoint(x, y) : g_frameInset;
}

// The frame a form asks for, as Qt's window flags: border 3 a dialog, 4 and 5 tool windows, and a
// form without a task-bar entry of its own a dialog of the program (transient, so that task bars
// leave it out). The title bar has the system menu and the close box only with the control box;
// the minimise and maximise buttons only on borders 1 and 2, as asked.
Qt::WindowFlags FrameFlags(int borderStyle, bool controlBox, bool minButton, bool maxButton, bool showInTaskbar,
                           bool topMost) {
    Qt::WindowFlags f = Qt::Window;
    if (borderStyle == 4 || borderStyle == 5) f = Qt::Tool;
    else if (borderStyle == 3 || !showInTaskbar) f = Qt::Dialog;
    if (borderStyle == 0) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (controlBox) {
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            const bool buttons = borderStyle == 1 || borderStyle == 2;
            if (buttons && minButton) f |= Qt::WindowMinimizeButtonHint;
            if (buttons && maxButton) f |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (topMost) f |= Qt::WindowStaysOnTopHint;
    return f;
}

// Window managers that take the title-bar buttons from the window type rather than from the motif
// hints (openbox draws minimise, maximise and close on every normal, dialog and utility window)
// give a toolbar's title bar the close box alone: a title bar without the minimise and maximise
// buttons asks for that type ahead of Qt's own. Set before the window manager sees the window and
// again with every change of the flags; the xcb plugin reads the type when the flags change, the
// other platforms ignore it.
void ApplyX11WindowType(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle) return;
    const Qt::WindowFlags f = window->windowFlags();
    const bool noButtons =
        !(f & (Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    handle->setProperty("_q_xcb_wm_window_type", noButtons ? QVariant(kXcbToolbarType) : QVariant());
    handle->setFlags(f ^ Qt::WindowContextHelpButtonHint);
    handle->setFlags(f);
}

// A message or input box: a title bar with the close box alone, as the system's boxes have.
void CloseBoxOnly(QWidget* box) {
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint | (box->windowFlags() & Qt::WindowStaysOnTopHint));
    box->winId();  // the window's handle carries its type to the window manager
    ApplyX11WindowType(box);
}

}  // namespace

// Sits on a top-level form's window: a move the form did not make itself (the user dragging the
// title bar, the window manager placing it) becomes its Left and Top; once the window is made its
// type follows the flags.
class FrameWatch : public QObject {
public:
    FrameWatch(Form& f, QObject* parent) : QObject(parent), form_(f) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Move) form_.FrameMoved();
        else if (e->type() == QEvent::WinIdChange) ApplyX11WindowType(static_cast<QWidget*>(o));
        return false;
    }

private:
    Form& form_;
};

namespace {

// The form whose window holds o. A window of its own on the way (a common dialog or message
// box over the form, a menu) has keys of its own; a combo box's open list is the combo's
// (inList tells).
Form* FormOf(QObject* o, bool* inList = nullptr) {
    for (; o; o = o->parent()) {
        if (QVariant v = o->property("orvikForm"); v.isValid()) return static_cast<Form*>(v.value<void*>());
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow()) continue;
        if (w->windowType() != Qt::Popup || !qobject_cast<QComboBox*>(w->parentWidget())) return nullptr;
        if (inList) *inList = true;
    }
    return nullptr;
}

// Keys of every form pass here first (and right clicks on Qt's edits, whose menus it shows): the
// form's preview, then the classic keys whichever control has the focus: access keys (Alt+key), Enter for the focused command button or else
// the default button, Escape for the cancel button. An open drop-down list keeps Enter and
// Escape to close itself.
class KeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* ev) override {
        if (ev->type() == QEvent::ShortcutOverride) return AccessKeyOverride(o, static_cast<QKeyEvent*>(ev));
        if (ev->type() == QEvent::ContextMenu) return detail::ShowEditMenu(o, static_cast<QContextMenuEvent*>(ev));
        if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::KeyRelease) return false;
        auto* e = static_cast<QKeyEvent*>(ev);
        // An unhandled key is handed on to the parent widgets: it counts once.
        auto* w = qobject_cast<QWidget*>(o);
        if (ev == last_ && e->timestamp() == lastTime_ && w && lastTarget_ && w != lastTarget_ &&
            w->isAncestorOf(lastTarget_))
            return false;
        // The form's handlers may wait on a box the user answers with keys, which pass here too:
        // the key keeps its mark when it goes on up to the parents afterwards.
        struct Mark {
            KeyFilter& filter;
            QEvent* ev;
            quint64 time;
            QPointer<QWidget> target;
            ~Mark() {
                filter.last_ = ev;
                filter.lastTime_ = time;
                filter.lastTarget_ = target;
            }
        } mark{*this, ev, e->timestamp(), w};
        bool inList = false;
        Form* f = FormOf(o, &inList);
        if (!f || !f->Loaded()) return false;
        int code = detail::KeyCode(e), shift = detail::ShiftBits(e->modifiers());
        if (ev->type() == QEvent::KeyRelease) return code && !f->KeyWentUp(code, shift);
        if (code && !f->KeyWentDown(code, shift)) return true;
        if (!inList && e->key() == Qt::Key_F4 && WindowKey(*f, e->modifiers())) return true;
        Control* c = detail::ControlOfWidget(*f, w);
        if (!inList && AltKey(e)) {
            if (Control* k = detail::AccessKeyControl(*f, AccessChar(e), c)) {
                detail::PressAccessKey(*f, *k);
                return true;
            }
        }
        int ascii = detail::KeyAscii(e);
        if (!ascii) return false;
        if (inList && (ascii == 13 || ascii == 27)) return false;
        if (ascii == 13) {
            auto* box = dynamic_cast<TextBox*>(c);
            bool multiLine = (box && box->MultiLine) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o);
            // Enter belongs to a multi-line box, the focused command button, or a button inside
            // a control of ours.
            if (multiLine) return !f->PreviewKeyPress(ascii);
            if (auto* b = dynamic_cast<CommandButton*>(c)) {
                if (f->PreviewKeyPress(ascii) && ascii == 13) b->DoClick();
                return true;
            }
            if (qobject_cast<QAbstractButton*>(o) && !(c && c->Widget() == w)) return !f->PreviewKeyPress(ascii);
        }
        CommandButton* target = ascii == 13 ? Usable(f->DefaultButton) : ascii == 27 ? Usable(f->CancelButton) : nullptr;
        // A combo box has no use for Enter (its edit would choose or add an item by the text).
        const bool keep = ascii == 13 && dynamic_cast<ComboBox*>(c);
        if (!f->KeyPreview && !target) return keep;
        const int typed = ascii;
        if (!f->PreviewKeyPress(ascii)) return true;  // the preview cancelled the key
        if (target && ascii == typed) target->DoClick();
        return target != nullptr || keep;
    }

private:
    // Alt with a key (not Ctrl+Alt, which types characters on some layouts).
    static bool AltKey(const QKeyEvent* e) {
        return (e->modifiers() & Qt::AltModifier) && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    }
    static QChar AccessChar(const QKeyEvent* e) {
        int k = e->key();
        if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return QChar(k);
        return e->text().size() == 1 ? e->text()[0] : QChar();
    }
    // The window keys the system gives every window: Alt+F4 closes the window (a document's
    // frame for a document), Ctrl+F4 the document, or the frame's active one. The close runs once
    // the key is done with, since it may take the focused widget away.
    static bool WindowKey(Form& f, Qt::KeyboardModifiers m) {
        m &= ~Qt::KeypadModifier;
        Form* target = nullptr;
        if (m == Qt::AltModifier)
            target = f.MDIChild && TheMDIForm() ? TheMDIForm() : &f;
        else if (m == Qt::ControlModifier)
            target = f.MDIChild ? &f : (dynamic_cast<MDIForm*>(&f) ? static_cast<MDIForm&>(f).ActiveForm() : nullptr);
        if (!target) return false;
        QMetaObject::invokeMethod(qApp, [target] {
            if (StillLoaded(target)) CloseByUser(*target, target->HasWidget() ? target->Window() : nullptr);
        }, Qt::QueuedConnection);
        return true;
    }
    // A default or cancel button that takes the key: shown and enabled.
    static CommandButton* Usable(Control* c) {
        auto* b = dynamic_cast<CommandButton*>(c);
        return b && b->Visible() && b->Enabled() ? b : nullptr;
    }
    // The form's access keys come before Qt's own shortcuts (the widgets' mnemonics), so that
    // each arrives here once as a key press.
    static bool AccessKeyOverride(QObject* o, QKeyEvent* e) {
        if (!AltKey(e)) return false;
        bool inList = false;
        Form* f = FormOf(o, &inList);
        if (!f || !f->Loaded() || inList) return false;
        Control* c = detail::ControlOfWidget(*f, qobject_cast<QWidget*>(o));
        if (!detail::AccessKeyControl(*f, AccessChar(e), c)) return false;
        e->accept();
        return true;
    }
    QEvent* last_ = nullptr;
    quint64 lastTime_ = 0;
    QPointer<QWidget> lastTarget_;
};

void InstallKeyFilter() {
    static QPointer<KeyFilter> filter;  // goes with the application object; a new one gets its own
    if (filter) return;
    filter = new KeyFilter(qApp);
    qApp->installEventFilter(filter);
    // The button that Enter presses follows the focus; looked at once the focus has settled (a
    // control going away moves the focus while it is half destroyed).
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        QMetaObject::invokeMethod(qApp, [w = QPointer<QWidget>(now)] {
            if (Form* f = w ? FormOf(w) : nullptr; f && f->Loaded()) detail::ShowEnterButton(*f);
        }, Qt::QueuedConnection);
    });
}

// The document area: children are activated through the form so that their events fire.
class MdiArea : public QMdiArea {
public:
    MdiArea(MDIForm& f, QWidget* parent) : QMdiArea(parent), form_(f) {
        setBackground(detail::ColorOf(gdi::GetSysColor(gdi::COLOR_APPWORKSPACE)));
        connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (!sub) return;
            std::vector<Form*> kids = form_.Children();
            for (Form* c : kids)
                if (c->HasWidget() && c->Window() == sub) form_.ActivateChild(c);
        });
    }

private:
    MDIForm& form_;
};
}  // namespace

namespace detail {

int ButtonBits(Qt::MouseButtons b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= vbLeftButton;
    if (b & Qt::RightButton) r |= vbRightButton;
    if (b & Qt::MiddleButton) r |= vbMiddleButton;
    return r;
}
int ShiftBits(Qt::KeyboardModifiers m) {
    int r = 0;
    if (m & Qt::ShiftModifier) r |= vbShiftMask;
    if (m & Qt::ControlModifier) r |= vbCtrlMask;
    if (m & Qt::AltModifier) r |= vbAltMask;
    return r;
}

int KeyCode(const QKeyEvent* e) {
    int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return vbKeyA + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (e->modifiers() & Qt::KeypadModifier) ? vbKeyNumpad0 + (k - Qt::Key_0) : vbKey0 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vbKeyF1 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Backspace: return vbKeyBack;
        case Qt::Key_Tab: case Qt::Key_Backtab: return vbKeyTab;
        case Qt::Key_Return: case Qt::Key_Enter: return vbKeyReturn;
        case Qt::Key_Shift: return vbKeyShift;
        case Qt::Key_Control: return vbKeyControl;
        case Qt::Key_Alt: return vbKeyMenu;
        case Qt::Key_Pause: return vbKeyPause;
        case Qt::Key_CapsLock: return vbKeyCapital;
        case Qt::Key_Escape: return vbKeyEscape;
        case Qt::Key_Space: return vbKeySpace;
        case Qt::Key_PageUp: return vbKeyPageUp;
        case Qt::Key_PageDown: return vbKeyPageDown;
        case Qt::Key_End: return vbKeyEnd;
        case Qt::Key_Home: return vbKeyHome;
        case Qt::Key_Left: return vbKeyLeft;
        case Qt::Key_Up: return vbKeyUp;
        case Qt::Key_Right: return vbKeyRight;
        case Qt::Key_Down: return vbKeyDown;
        case Qt::Key_Insert: return vbKeyInsert;
        case Qt::Key_Delete: return vbKeyDelete;
        case Qt::Key_Asterisk: return (e->modifiers() & Qt::KeypadModifier) ? vbKeyMultiply : 0;
        case Qt::Key_Plus: return (e->modifiers() & Qt::KeypadModifier) ? vbKeyAdd : 187;
        case Qt::Key_Minus: return (e->modifiers() & Qt::KeypadModifier) ? vbKeySubtract : 189;
        case Qt::Key_Period: return (e->modifiers() & Qt::KeypadModifier) ? vbKeyDecimal : 190;
        case Qt::Key_Slash: return (e->modifiers() & Qt::KeypadModifier) ? vbKeyDivide : 191;
        case Qt::Key_Comma: return 188;
    }
    return 0;
}

int KeyAscii(const QKeyEvent* e) {
    // Alt with a key is a system key, not a character (Ctrl+Alt types on some layouts).
    if ((e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier)) return 0;
    switch (e->key()) {
        case Qt::Key_Return: case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: return 9;
    }
    QString t = e->text();
    if (t.size() == 1 && t[0].unicode() > 0 && t[0].unicode() < 256 && t[0].unicode() != 127) return t[0].unicode();
    return 0;
}

DefaultSlot& DefaultFor(std::type_index t) { return Defaults()[t]; }
void RetireDefault(DefaultSlot& slot) { FreeLater(std::move(slot.form)); }

}  // namespace detail

// ---- Control ----

Control::Control(Form& parent) : parent_(&parent) { parent.AddControl(this); }
Control::Control() = default;
Control::~Control() {
    detail::ForgetControl(this);
    DestroyWidget();
    if (parent_) {
        parent_->RemoveControl(this);
        for (Control* c : parent_->controls_)
            if (c->container_ == this) c->container_ = nullptr;
    }
}

void Control::DestroyWidget() {
    if (!widget_) return;
    // Controls inside this one lose their widgets with it.
    if (parent_)
        for (Control* c : parent_->controls_)
            if (c->container_ == this) c->DestroyWidget();
    // No signal of a dying widget may reach a control that is half destroyed.
    DisconnectOwnHandlers(widget_);
    delete widget_;
    widget_ = nullptr;
}

void Control::Move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    ApplyGeometry();
}

void Control::ApplyGeometry() {
    if (!widget_) return;
    int ox = 0, oy = 0;
    // Children of a user control sit inside its edge.
    if (auto* uc = dynamic_cast<const UserControl*>(container_)) ox = oy = -uc->EdgePixels();
    widget_->setGeometry(TwipsToPixels(left_) - ox, TwipsToPixels(top_) - oy, TwipsToPixels(width_), TwipsToPixels(height_));
}

void Control::SetVisible(bool v) {
    bool changed = v != visible_;
    visible_ = v;
    if (widget_) widget_->setVisible(v);
    if (changed && parent_) {
        if (align_) parent_->LayoutAligned();
        if (auto* m = dynamic_cast<Menu*>(this); m && !m->ParentMenu()) parent_->RefreshMenuBar();
    }
}
void Control::SetEnabled(bool v) {
    bool changed = v != enabled_;
    enabled_ = v;
    if (widget_) widget_->setEnabled(v);
    if (changed) EnabledChanged();
    if (auto* m = dynamic_cast<Menu*>(this); changed && parent_ && m && !m->ParentMenu()) parent_->RefreshMenuBar();
}
void Control::SetToolTipText(const std::string& s) {
    toolTip_ = s;
    if (widget_) widget_->setToolTip(QString::fromStdString(s));
}
void Control::SetContainer(Control* c) {
    container_ = c;
    if (widget_ && c) {
        widget_->setParent(c->ClientWidget());
        ApplyGeometry();
        widget_->setVisible(visible_);
    }
}
void Control::SetFocus() {
    if (Widget()) widget_->setFocus();
}

QWidget* Control::Widget() {
    if (widget_) return widget_;
    win::EnsureApplication();
    QWidget* p = nullptr;
    if (container_) p = container_->ClientWidget();
    else if (parent_) p = parent_->Widget();
    syncing_ = true;
    widget_ = CreateWidget(p);
    if (widget_) {
        ApplyGeometry();
        widget_->setEnabled(enabled_);
        if (!toolTip_.empty()) widget_->setToolTip(QString::fromStdString(toolTip_));
        SyncWidget();
        detail::AttachInput(this);
        if (p) widget_->setVisible(visible_);
    }
    syncing_ = false;
    return widget_;
}

// ---- Form ----

Form::Form() {
    BackColor = vbButtonFace;
    ResizeSurface();
}

Form::~Form() {
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), this), g_loaded.end());
    if (g_active == this) g_active = nullptr;
    for (Control* c : controls_) c->parent_ = nullptr;
    RemoveFromMdi();
    delete window_;
}

void Form::AddControl(Control* c) { controls_.push_back(c); }
void Form::RemoveControl(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    if (DefaultButton == c) DefaultButton = nullptr;
    if (CancelButton == c) CancelButton = nullptr;
}

void Form::SetCaption(const std::string& s) {
    caption_ = s;
    if (window_) window_->setWindowTitle(QString::fromStdString(s));
}

QWidget* Form::Widget() {
    if (widget_) return widget_;
    win::EnsureApplication();
    MDIForm* mdi = nullptr;
    if (MDIChild && !dynamic_cast<MDIForm*>(this)) {
        mdi = TheMDIForm();
        if (mdi && !mdi->Loaded()) mdi->Load();
        if (mdi && !mdi->area_) mdi = nullptr;
    }
    InstallKeyFilter();
    auto* w = new FormWidget(*this);
    widget_ = w;
    w->setFocusPolicy(Qt::StrongFocus);
    auto* frame = new FormFrame(*this, w);
    frame_ = frame;
    window_ = frame;
    frame->setProperty("orvikForm", QVariant::fromValue<void*>(this));
    if (mdi) {
        auto* area = static_cast<QMdiArea*>(mdi->area_);
        QMdiSubWindow* sub = area->addSubWindow(frame);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        // Qt binds the system menu's Close to the platform's Close keys (Ctrl+W among them),
        // which made the menus' own Ctrl+W ambiguous; the window keys are the forms' (KeyFilter).
        if (QMenu* system = sub->systemMenu())
            for (QAction* a : system->actions()) a->setShortcuts({});
        sub->installEventFilter(new SubWindowWatch(*this, sub));
        window_ = sub;
        mdiParent_ = mdi;
        mdi->AddChild(this);
    } else {
        frame->installEventFilter(new FrameWatch(*this, frame));
    }
    window_->setWindowTitle(QString::fromStdString(caption_));
    ResizeSurface();  // the border may have been set after the size
    ApplyWindowFlags();
    if (auto* self = dynamic_cast<MDIForm*>(this)) self->area_ = new MdiArea(*self, w);
    RefreshMenuBar();
    ApplyWindowGeometry();
    LayoutAligned();
    return widget_;
}

QWidget* Form::Window() {
    Widget();
    return window_;
}

// The window takes the form's outer position and a client area of the surface's size.
void Form::ApplyWindowGeometry() {
    auto* w = static_cast<FormWidget*>(widget_);
    auto* frame = static_cast<FormFrame*>(frame_);
    if (!w || !frame) return;
    w->syncing = true;
    int cw = ClientPixelsX(), ch = ClientPixelsY(), bar = frame->BarHeight();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window_)) {
        QMargins m = sub->contentsMargins();  // the frame and the title bar
        if (windowState_ == vbNormal)
            sub->setGeometry(TwipsToPixels(left_), TwipsToPixels(top_), cw + m.left() + m.right(),
                             ch + bar + m.top() + m.bottom());
    } else if (windowState_ == vbNormal) {
        // Left and Top are the frame's outer corner, where Qt's move puts a window that is not made
        // yet or whose frame it knows. A window made without a frame Qt knows of (hidden again,
        // or shown a moment ago and not framed yet) places its client area inside the frame as
        // the window manager last framed it (or, never framed, another window of the program).
        const QPoint at(TwipsToPixels(left_), TwipsToPixels(top_));
        if (frame->testAttribute(Qt::WA_WState_Created) && !FrameKnown(*frame)) {
            frame->setGeometry(QRect(at + FrameInset(*frame, frameInsetX_, frameInsetY_), QSize(cw, ch + bar)));
        } else {
            frame->move(at);
            frame->resize(cw, ch + bar);
        }
        // Fixed borders: the user cannot size the window, code still can.
        if (BorderStyle == 1 || BorderStyle == 3 || BorderStyle == 4) frame->setFixedSize(cw, ch + bar);
    }
    frame->resize(cw, ch + bar);
    frame->Lay();
    w->syncing = false;
}

void Form::SubWindowMoved() {
    auto* w = static_cast<FormWidget*>(widget_);
    auto* sub = qobject_cast<QMdiSubWindow*>(window_);
    if (!w || !sub || w->syncing || windowState_ != vbNormal || sub->isMaximized() || sub->isMinimized()) return;
    left_ = PixelsToTwips(sub->x());
    top_ = PixelsToTwips(sub->y());
}

void Form::FrameMoved() {
    auto* w = static_cast<FormWidget*>(widget_);
    if (!w || !frame_ || window_ != frame_ || w->syncing || windowState_ != vbNormal || fullScreen_) return;
    // Only a window on the screen in its normal state: a hidden one has no frame to go by, and
    // maximising or minimising keeps the place it goes back to.
    constexpr Qt::WindowStates away = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!frame_->isVisible() || (frame_->windowState() & away)) return;
    // Until Qt knows the frame around a titled window its position is the client area's.
    if (!FrameKnown(*frame_)) {
        if (!(frame_->windowFlags() & Qt::FramelessWindowHint) && !g_frameInset.isNull()) return;
    } else {
        g_frameInset = frame_->geometry().topLeft() - frame_->pos();
        frameInsetX_ = g_frameInset.x();
        frameInsetY_ = g_frameInset.y();
    }
    // pos() of a window is its frame's outer corner; a place set from code keeps its twips.
    const QPoint at = frame_->pos();
    if (at.x() != TwipsToPixels(left_)) left_ = PixelsToTwips(at.x());
    if (at.y() != TwipsToPixels(top_)) top_ = PixelsToTwips(at.y());
}

void Form::ApplyWindowFlags() {
    if (!window_ || window_ != frame_) return;  // MDI children keep the area's frames
    const Qt::WindowFlags f =
        FrameFlags(BorderStyle, ControlBox, MinButton, MaxButton, ShowInTaskbar, topMost_ || modalOnTop_);
    bool shown = window_->isVisible();
    window_->setWindowFlags(f);
    ApplyX11WindowType(window_);
    if (shown) window_->show();  // new flags hide a window
}

void Form::SetModalOnTop(bool v) {
    modalOnTop_ = v;
    ApplyWindowFlags();
}

void Form::SetTopMost(bool v) {
    if (v == topMost_) return;
    topMost_ = v;
    ApplyWindowFlags();
}

void Form::SetFullScreen(bool v) {
    if (v == fullScreen_) return;
    fullScreen_ = v;
    ApplyFullScreen();
}

void Form::ApplyFullScreen() {
    if (!window_ || window_ != frame_ || !visible_) return;
    const Qt::WindowStates s = window_->windowState();
    window_->setWindowState(fullScreen_ ? (s | Qt::WindowFullScreen) : (s & ~Qt::WindowFullScreen));
}

int Form::InnerPixelsX() const { return std::max(1, TwipsToPixels(width_) - FormFrameWidthPixels(BorderStyle)); }
int Form::InnerPixelsY() const { return std::max(1, TwipsToPixels(height_) - FormFrameHeightPixels(BorderStyle)); }

int Form::ClientPixelsX() const { return dynamic_cast<const MDIForm*>(this) ? InnerPixelsX() : InnerWidthPixels(); }
int Form::ClientPixelsY() const { return dynamic_cast<const MDIForm*>(this) ? BelowBarPixelsY() : InnerHeightPixels(); }

int Form::MenuBarPixels() const {
    auto* frame = static_cast<const FormFrame*>(frame_);
    return frame ? frame->BarHeight() : 0;
}
// The menu bar takes its room from the inner area: the outer size stays the form's Width and Height.
int Form::BelowBarPixelsY() const { return std::max(1, InnerPixelsY() - MenuBarPixels()); }

void Form::ResizeSurface() {
    // The MDI form's client is the document area and its docked controls: nothing draws on the
    // form itself, so it keeps no image of its size (a maximised frame's would be 8 MB).
    if (dynamic_cast<MDIForm*>(this)) {
        SetInnerSize(1, 1);
        return;
    }
    SetInnerSize(InnerPixelsX(), BelowBarPixelsY());
}

void Form::Move(int left, int top, int width, int height) {
    bool sized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    ResizeSurface();
    ApplyWindowGeometry();
    if (sized) {
        LayoutAligned();
        if (loaded_) Form_Resize();
    }
}

void Form::ClientOriginOnScreen(int& x, int& y) {
    if (!widget_) {
        x = TwipsToPixels(left_);
        y = TwipsToPixels(top_);
        return;
    }
    const QPoint p = widget_->mapToGlobal(QPoint(0, 0));
    x = p.x();
    y = p.y();
}

void Form::SetClientSizePixels(int w, int h) {
    if (w == ClientPixelsX() && h == ClientPixelsY()) return;
    width_ = PixelsToTwips(w + FormFrameWidthPixels(BorderStyle));
    height_ = PixelsToTwips(h + MenuBarPixels() + FormFrameHeightPixels(BorderStyle));
    ResizeSurface();
    // Set from code, the window follows.
    if (auto* fw = static_cast<FormWidget*>(widget_); fw && !fw->resizing) ApplyWindowGeometry();
    LayoutAligned();
    if (loaded_) Form_Resize();
}

void Form::SetWindowState(int state) {
    if (state < vbNormal || state > vbMaximized) return;
    windowState_ = state;
    if (!window_ || !visible_) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window_)) {
        if (state == vbMinimized) sub->showMinimized();
        else if (state == vbMaximized) sub->showMaximized();
        else {
            sub->showNormal();
            ApplyWindowGeometry();
        }
    } else {
        window_->setWindowState(state == vbMinimized ? Qt::WindowMinimized
                                : state == vbMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
        if (state == vbNormal) ApplyWindowGeometry();
    }
}

void Form::LayoutAligned() {
    static bool busy = false;  // a docked box's Resize handler may move things again
    if (busy) return;
    busy = true;
    int l = 0, t = 0, r = PixelsToTwips(ClientPixelsX()), b = PixelsToTwips(ClientPixelsY());
    for (Control* c : controls_) {
        if (!c->align_ || !c->Visible() || c->Container()) continue;
        int w = c->Width(), h = c->Height();
        switch (c->align_) {
            case vbAlignTop: c->Move(l, t, r - l, h); t += h; break;
            case vbAlignBottom: c->Move(l, b - h, r - l, h); b -= h; break;
            case vbAlignLeft: c->Move(l, t, w, std::max(0, b - t)); l += w; break;
            case vbAlignRight: c->Move(r - w, t, w, std::max(0, b - t)); r -= w; break;
        }
    }
    if (auto* mdi = dynamic_cast<MDIForm*>(this)) {
        mdi->areaX_ = TwipsToPixels(l);
        mdi->areaY_ = TwipsToPixels(t);
        mdi->areaW_ = std::max(0, TwipsToPixels(r) - TwipsToPixels(l));
        mdi->areaH_ = std::max(0, TwipsToPixels(b) - TwipsToPixels(t));
        if (mdi->area_) mdi->area_->setGeometry(mdi->areaX_, mdi->areaY_, mdi->areaW_, mdi->areaH_);
    }
    busy = false;
}

void Form::Load() {
    if (loaded_) return;
    if (!initialized_) {
        initialized_ = true;
        Form_Initialize();
    }
    loaded_ = true;
    g_loaded.push_back(this);
    struct Loading {
        Form& f;
        ~Loading() { f.loading_ = false; }
    } loading{*this};
    loading_ = true;
    Widget();
    for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->Widget();
    LayoutAligned();
    RefreshMenuBar();
    Form_Load();
    loading_ = false;
    if (loaded_) SettleMenuBar();
    barStale_ = false;
}

void Form::SettleMenuBar() {
    if (!barStale_) return;
    barStale_ = false;
    const bool wasLoading = loading_;
    loading_ = false;
    RefreshMenuBar();
    ApplyWindowGeometry();
    loading_ = wasLoading;
}

void Form::Deactivate() {
    if (mdiParent_) return;  // children are activated among themselves
    if (g_active == this) {
        g_active = nullptr;
        Form_Deactivate();
    }
}

void Form::Activate() {
    if (!loaded_) return;
    if (mdiParent_) {
        mdiParent_->ActivateChild(this);
        return;
    }
    if (g_active == this) return;
    if (g_active) g_active->Deactivate();
    g_active = this;
    Form_Activate();
}

void Form::Show(int style) {
    Load();
    if (!loaded_) return;  // Form_Load unloaded it
    if (mdiParent_) {
        style = Modeless;  // children are never modal
        if (!mdiParent_->Visible()) mdiParent_->Show();
    }
    bool wasVisible = visible_;
    if (!wasVisible) {
        visible_ = true;
        if (!shownSinceLoad_) {
            shownSinceLoad_ = true;
            Form_Resize();  // the first show sizes the window
            if (!loaded_) return;
        }
    }
    Form* previous = g_active;
    Activate();
    if (!wasVisible && !AutoRedraw) Form_Paint();
    if (!loaded_ || !visible_) return;
    if (!placed_) {
        placed_ = true;
        if (!mdiParent_) Place(previous);
    }
    SettleMenuBar();  // shown from its own Form_Load
    if (style != Modal) {
        ShowWindowInState();
        return;
    }
    modal_ = true;
    ++modalDepth_;
    {
        win::OwnLevel level;  // its loop: what the user asks in it does not wait for a run that showed it
        if (g_modalHook) {
            g_modalHook(*this);
            if (visible_) Hide();
        } else if (detail::Unanswered("the modal form " + (Name.empty() ? std::string("(unnamed)") : Name) + " (\"" + Caption() + "\")")) {
            if (visible_) Hide();
        } else {
            // A modal window stays on top while a window of the program does, as a box does: under
            // the chart or the browser its buttons would be out of reach, and no other window
            // takes input meanwhile.
            const bool onTop = !topMost_ && window_ == frame_ && detail::AWindowOnTopBesides(window_);
            if (onTop) SetModalOnTop(true);
            window_->setWindowModality(Qt::ApplicationModal);
            ShowWindowInState();
            QEventLoop loop;
            static_cast<FormWidget*>(widget_)->loop = &loop;
            if (visible_) loop.exec();
            if (widget_) static_cast<FormWidget*>(widget_)->loop = nullptr;
            if (onTop) SetModalOnTop(false);
        }
    }
    --modalDepth_;
    modal_ = false;
    if (previous && previous != this && previous->loaded_ && previous->visible_) previous->Activate();
}

void Form::ShowWindowInState() {
    // A window shown maximised or minimised restores to where the form stands.
    if (windowState_ != vbNormal && window_ == frame_)
        window_->setGeometry(QRect(QPoint(TwipsToPixels(left_), TwipsToPixels(top_)), window_->size()));
    window_->show();
    if (windowState_ != vbNormal) SetWindowState(windowState_);  // set before it was shown
    ApplyFullScreen();
}

void Form::Place(Form* owner) {
    int w = width_, h = height_;
    if (StartUpPosition == 1 && owner && owner != this) {
        Move(owner->Left() + (owner->Width() - w) / 2, owner->Top() + (owner->Height() - h) / 2, w, h);
    } else if (StartUpPosition == 1 || StartUpPosition == 2) {
        Move((Screen::Width() - w) / 2, (Screen::Height() - h) / 2, w, h);
    }
}

bool Form::KeyWentDown(int& keyCode, int shift) {
    if (KeyPreview) Form_KeyDown(keyCode, shift);
    return keyCode != 0;
}

bool Form::PreviewKeyPress(int& keyAscii) {
    if (KeyPreview) Form_KeyPress(keyAscii);
    return keyAscii != 0;
}

bool Form::KeyWentUp(int& keyCode, int shift) {
    if (KeyPreview) Form_KeyUp(keyCode, shift);
    return keyCode != 0;
}

void Form::KeyPressed(int keyAscii) {
    if (KeyPreview) {
        Form_KeyPress(keyAscii);
        if (keyAscii == 0) return;
    }
    if (keyAscii == 13) {
        if (auto* b = dynamic_cast<CommandButton*>(DefaultButton); b && b->Visible()) b->DoClick();
    } else if (keyAscii == 27) {
        if (auto* b = dynamic_cast<CommandButton*>(CancelButton); b && b->Visible()) b->DoClick();
    }
}

namespace Screen {
namespace {
int g_pointer = vbDefault;
QSize ScreenPixels() {
    win::EnsureApplication();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
    return QSize(1024, 768);
}
Qt::CursorShape Shape(int p) {
    switch (p) {
        case vbCrosshair: return Qt::CrossCursor;
        case vbIbeam: return Qt::IBeamCursor;
        case vbSizeNESW: return Qt::SizeBDiagCursor;
        case vbSizeNS: return Qt::SizeVerCursor;
        case vbSizeNWSE: return Qt::SizeFDiagCursor;
        case vbSizeWE: return Qt::SizeHorCursor;
        case vbUpArrow: return Qt::UpArrowCursor;
        case vbHourglass: return Qt::WaitCursor;
        case vbNoDrop: return Qt::ForbiddenCursor;
        case vbSizeAll: return Qt::SizeAllCursor;
        default: return Qt::ArrowCursor;
    }
}
}  // namespace
int Width() { return PixelsToTwips(ScreenPixels().width()); }
int Height() { return PixelsToTwips(ScreenPixels().height()); }
int MousePointer() { return g_pointer; }
void SetMousePointer(int pointer) {
    win::EnsureApplication();
    if (g_pointer != vbDefault) QApplication::restoreOverrideCursor();
    g_pointer = pointer;
    if (pointer != vbDefault) QApplication::setOverrideCursor(QCursor(Shape(pointer)));
}
void GetPointerPos(int& x, int& y) {
    const QPoint p = QCursor::pos();
    x = p.x();
    y = p.y();
}
void SetPointerPos(int x, int y) { QCursor::setPos(x, y); }
}  // namespace Screen

void Form::Hide() {
    if (!visible_) return;
    visible_ = false;
    if (window_) {
        window_->hide();
        if (auto* l = static_cast<FormWidget*>(widget_)->loop) l->quit();
    }
    if (g_active == this) Deactivate();
}

bool Form::Unload(int mode) {
    if (!loaded_) return true;
    int cancel = 0;
    Form_QueryUnload(cancel, mode);
    if (cancel) return false;
    auto* mdi = dynamic_cast<MDIForm*>(this);
    if (mdi && !mdi->UnloadChildren(mode)) return false;
    Form_Unload(cancel);
    if (cancel) return false;
    if (visible_) {
        visible_ = false;
        if (window_) {
            window_->hide();
            if (auto* l = static_cast<FormWidget*>(widget_)->loop) l->quit();
        }
    }
    if (g_active == this) g_active = nullptr;
    loaded_ = false;
    unloaded_ = true;
    shownSinceLoad_ = false;
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), this), g_loaded.end());
    // A child's window goes with it; the MDI form brings the next child forward.
    RemoveFromMdi();
    return true;
}

void Form::ReleaseWidgets() {
    if (auto* mdi = dynamic_cast<MDIForm*>(this)) {
        // Every child is out before any goes, so that none comes forward and none is activated.
        std::vector<Form*> kids = mdi->children_;
        for (Form* c : kids) {
            if (c->loaded_) c->unloaded_ = true;
            c->visible_ = c->loaded_ = false;
        }
        for (Form* c : kids) c->ReleaseWidgets();
    }
    if (loaded_) unloaded_ = true;
    visible_ = loaded_ = shownSinceLoad_ = false;
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), this), g_loaded.end());
    if (g_active == this) g_active = nullptr;
    RemoveFromMdi();
    for (Control* c : controls_) c->DestroyWidget();
    QWidget* w = window_;
    widget_ = frame_ = window_ = nullptr;
    if (auto* mdi = dynamic_cast<MDIForm*>(this)) mdi->area_ = nullptr;
    delete w;
}

void Form::RemoveFromMdi() {
    if (!mdiParent_) return;
    MDIForm* mdi = mdiParent_;
    mdiParent_ = nullptr;
    QWidget* sub = window_;
    for (Control* c : controls_) {
        // Deleted with the sub-window, later: no signal of theirs may reach the control then.
        if (c->widget_) DisconnectOwnHandlers(c->widget_);
        c->widget_ = nullptr;
    }
    // The sub-window goes later; until then its keys and focus belong to no form.
    if (frame_) frame_->setProperty("orvikForm", QVariant());
    widget_ = frame_ = window_ = nullptr;
    if (sub) {
        DisconnectOwnHandlers(sub);
        sub->hide();
        if (auto* area = static_cast<QMdiArea*>(mdi->area_)) area->removeSubWindow(sub);
        sub->deleteLater();  // this may run inside the sub-window's own close event
    }
    mdi->RemoveChild(this);
}

bool Form::UserClose() { return Unload(vbFormControlMenu); }

void Form::RaisePaint() { Form_Paint(); }

void Form::Invalidate() {
    if (widget_) widget_->update();
}

// ---- MDI form ----

MDIForm::MDIForm() {
    if (!g_mdi) g_mdi = this;
    BackColor = gdi::GetSysColor(gdi::COLOR_APPWORKSPACE);  // the application workspace
}

MDIForm::~MDIForm() {
    std::vector<Form*> kids = children_;
    for (Form* c : kids) c->RemoveFromMdi();
    if (g_mdi == this) g_mdi = nullptr;
}

MDIForm* TheMDIForm() { return g_mdi; }

void MDIForm::AddChild(Form* f) {
    if (!area_) return;
    children_.push_back(f);
}

void MDIForm::RemoveChild(Form* f) {
    children_.erase(std::remove(children_.begin(), children_.end(), f), children_.end());
    if (activeChild_ != f) return;
    activeChild_ = nullptr;
    // The child shown last comes forward, as closing a document window does.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if ((*it)->Visible()) {
            ActivateChild(*it);
            break;
        }
    if (!activeChild_) RefreshMenuBar();
}

void MDIForm::ActivateChild(Form* child) {
    if (!child || child == activeChild_ || child->mdiParent_ != this || !child->Loaded()) return;
    Form* old = activeChild_;
    activeChild_ = child;
    if (old && old->Loaded()) old->Form_Deactivate();
    if (auto* area = static_cast<QMdiArea*>(area_); area && child->window_)
        area->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->window_));
    RefreshMenuBar();  // an active child with menus of its own shows them in the frame
    if (activeChild_ == child) child->Form_Activate();
}

bool MDIForm::UnloadChildren(int mode) {
    (void)mode;
    std::vector<Form*> kids = children_;
    for (Form* c : kids) {
        if (!c->Loaded()) continue;
        int cancel = 0;
        c->Form_QueryUnload(cancel, vbFormMDIForm);
        if (cancel) return false;
    }
    for (Form* c : kids) {
        if (!c->Loaded()) continue;
        int cancel = 0;
        c->Form_Unload(cancel);
        if (cancel) return false;
        // Finish the child's unload without asking it again.
        if (c->visible_ && c->window_) c->window_->hide();
        c->visible_ = false;
        c->loaded_ = false;
        c->unloaded_ = true;
        c->shownSinceLoad_ = false;
        g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), c), g_loaded.end());
        c->RemoveFromMdi();
    }
    return true;
}

void MDIForm::Arrange(int arrangement) {
    auto* area = static_cast<QMdiArea*>(area_);
    if (!area) return;
    switch (arrangement) {
        case vbCascade: area->cascadeSubWindows(); break;
        case vbTileHorizontal:
        case vbTileVertical: {
            // Tiled one above the other (horizontal) or side by side (vertical).
            std::vector<Form*> shown;
            for (Form* c : children_)
                if (c->Visible() && c->WindowState() != vbMinimized) shown.push_back(c);
            int n = static_cast<int>(shown.size());
            for (int i = 0; i < n; ++i) {
                Form* c = shown[i];
                c->windowState_ = vbNormal;
                QRect r = arrangement == vbTileHorizontal
                              ? QRect(0, areaH_ * i / n, areaW_, areaH_ * (i + 1) / n - areaH_ * i / n)
                              : QRect(areaW_ * i / n, 0, areaW_ * (i + 1) / n - areaW_ * i / n, areaH_);
                // Placed before the window is, so that its Resize handler moves it from there.
                c->left_ = PixelsToTwips(r.x());
                c->top_ = PixelsToTwips(r.y());
                static_cast<QMdiSubWindow*>(c->window_)->showNormal();
                c->window_->setGeometry(r);
            }
            break;
        }
        case vbArrangeIcons: {
            // Minimised children in a row along the bottom of the area.
            int x = 0;
            for (Form* c : children_)
                if (c->Visible() && c->WindowState() == vbMinimized) {
                    QWidget* w = c->window_;
                    w->move(x, areaH_ - w->height());
                    x += w->width();
                }
            break;
        }
    }
    // The area placed the windows: Left and Top follow, so that a later move from code (a
    // size set, a window springing back to its least size) starts where the window shows.
    for (Form* c : children_)
        if (c->window_ && c->Visible() && c->windowState_ == vbNormal) {
            c->left_ = PixelsToTwips(c->window_->x());
            c->top_ = PixelsToTwips(c->window_->y());
        }
}

// ---- Docking and menus ----

bool ResizeSurfaceControl(Control& control, Surface& surface, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (!control.Parent()) return surface.SetInnerSize(width, height);
    int w = control.Width() - PixelsToTwips(surface.InnerWidthPixels()) + PixelsToTwips(width);
    int h = control.Height() - PixelsToTwips(surface.InnerHeightPixels()) + PixelsToTwips(height);
    control.Move(control.Left(), control.Top(), w, h);
    return surface.InnerWidthPixels() == width && surface.InnerHeightPixels() == height;
}

void Control::SetAlign(int a) {
    if (a < vbAlignNone || a > vbAlignRight) return;
    align_ = a;
    if (parent_) parent_->LayoutAligned();
}

std::vector<Menu*> Form::TopMenus() const {
    std::vector<Menu*> v;
    for (Control* c : controls_)
        if (auto* m = dynamic_cast<Menu*>(c); m && !m->ParentMenu()) v.push_back(m);
    return v;
}

namespace {
// The menu of this bar that is open now (or an open submenu of it).
QMenu* OpenMenuOf(QWidget* bar) {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (QWidget* w = popup; w; w = w->parentWidget())
        if (w == bar) return popup;
    return nullptr;
}

// A bar that a rebuild replaces leaves the frame at once but is deleted later: the rebuild may run
// inside Qt's walk over the frame's children (a document window activated while the frame is being
// shown), which reads each child it listed before.
void RetireMenuBar(QWidget* bar) {
    if (!bar) return;
    // Its keys, bound on the window, go with it now.
    if (QWidget* window = bar->parentWidget())
        for (QAction* a : bar->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) window->removeAction(a);
    bar->hide();
    bar->setParent(nullptr);
    bar->deleteLater();
}
}  // namespace

void Form::RefreshMenuBar() {
    auto* frame = static_cast<FormFrame*>(frame_);
    if (!frame) return;
    if (mdiParent_) {
        // A child's menus show in the MDI form's bar while it is active.
        if (mdiParent_->activeChild_ == this) mdiParent_->RefreshMenuBar();
        return;
    }
    // The bar is never rebuilt under an open menu: that would close it (a menu whose opening
    // handler refreshes the bar would never stay open). The open menu fills its own items; the
    // bar follows once the menu has closed and no other menu of it is open.
    QMenu* open = frame->bar ? OpenMenuOf(frame->bar) : nullptr;
    if (detail::MenuOpening() || open) {
        if (frame->barPending) return;
        frame->barPending = true;
        auto again = [this, frame] {
            frame->barPending = false;
            RefreshMenuBar();
        };
        if (open)
            QObject::connect(open, &QMenu::aboutToHide, frame,
                             [frame, again] { QMetaObject::invokeMethod(frame, again, Qt::QueuedConnection); },
                             Qt::SingleShotConnection);
        else
            QMetaObject::invokeMethod(frame, again, Qt::QueuedConnection);
        return;
    }
    if (loading_) {
        barStale_ = true;
        return;
    }
    Form* source = this;
    if (auto* mdi = dynamic_cast<MDIForm*>(this); mdi && mdi->activeChild_) {
        for (Menu* m : mdi->activeChild_->TopMenus())
            if (m->Visible()) source = mdi->activeChild_;
    }
    const int before = frame->BarHeight();
    RetireMenuBar(frame->bar);
    frame->bar = detail::BuildMenuBar(*source, frame);
    if (frame->bar) frame->bar->show();
    if (frame->BarHeight() == before) {
        frame->Lay();
        return;
    }
    // A bar that came, went or changed its height leaves the client area another height.
    ResizeSurface();
    ApplyWindowGeometry();
    LayoutAligned();
    if (loaded_ && !loading_) Form_Resize();
}

bool Form::PressShortcut(const std::string& keys) {
    Form* source = this;
    if (auto* mdi = dynamic_cast<MDIForm*>(this); mdi && mdi->activeChild_ && !mdi->activeChild_->TopMenus().empty())
        source = mdi->activeChild_;
    Menu* item = detail::FindShortcut(*source, keys);
    if (!item && source != this) item = detail::FindShortcut(*this, keys);
    if (!item) return false;
    // The menus above the item open first, top-most first.
    std::vector<Menu*> chain;
    for (Menu* p = item->ParentMenu(); p; p = p->ParentMenu()) chain.insert(chain.begin(), p);
    for (Menu* p : chain) {
        if (!p->Enabled() || !p->Visible()) return false;
        p->DoClick();
    }
    if (!item->Enabled() || !item->Visible()) return false;
    item->DoClick();
    return true;
}

bool FormLoaded(const Form& f) { return f.Loaded(); }

std::vector<Form*> LoadedForms() { return g_loaded; }
Form* ActiveForm() { return g_active; }

bool IsFormLoaded(const std::string& name) {
    for (Form* f : g_loaded)
        if (QString::fromStdString(f->Name).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void UnloadAll() {
    std::vector<Form*> forms = g_loaded;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) (*it)->Unload(vbAppWindows);
    // Forms whose Unload was cancelled still go at the end of the program.
    for (auto& [t, slot] : Defaults()) slot.form.reset();
    FreeAllWaiting();
    g_loaded.clear();
    g_active = nullptr;
}

void FreeLater(std::unique_ptr<Form> form) {
    if (!form) return;
    // Without an application object there is no event loop to wait for: it waits for UnloadAll.
    auto* waiting = new WaitingForm(std::move(form));
    if (QCoreApplication::instance()) waiting->deleteLater();
}

void FreeWaitingForms() { FreeAllWaiting(); }

void detail::FreeFormsAtApplicationEnd() {
    for (auto& [t, slot] : Defaults()) slot.form.reset();
    FreeAllWaiting();
}

void DoEvents() {
    // Forms let go are not freed here: DoEvents may run inside one of their handlers.
    basic::DoEvents();
}

void AsCommand(Form& f, std::function<void()> command) {
    if (!win::RunGoing()) {
        command();
        return;
    }
    win::AfterRuns([&f, command = std::move(command)] {
        if (StillLoaded(&f)) command();
    });
}

// ---- Message and input boxes ----

void SetMsgBoxHook(MsgBoxHook h) { g_msgBoxHook = std::move(h); }
void SetInputBoxHook(InputBoxHook h) { g_inputBoxHook = std::move(h); }
void SetModalFormHook(ModalFormHook h) { g_modalHook = std::move(h); }
UnansweredModalHandler SetUnansweredModalHandler(UnansweredModalHandler h) {
    std::swap(g_unanswered, h);
    return h;
}
bool detail::Unanswered(const std::string& what) {
    if (!g_unanswered) return false;
    UnansweredModalHandler h = g_unanswered;
    h(what);
    return true;
}

namespace {
struct BoxButton {
    QMessageBox::StandardButton qt;
    int result;
};

std::vector<BoxButton> BoxButtons(int flags) {
    switch (flags & 7) {
        case vbOKCancel: return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
        case vbAbortRetryIgnore: return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        case vbYesNoCancel: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        case vbYesNo: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
        case vbRetryCancel: return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
        default: return {{QMessageBox::Ok, vbOK}};
    }
}

// What the window manager's title bar needs beside the title's text: the window icon and the
// close button at least, and its margins.
constexpr int kTitleBarExtraPixels = 128;

// The title's width in the wider of the faces a title bar may use (the window manager's is not
// known to us): the user interface font and the system's title font, both bold.
int TitleTextPixels(const QString& title) {
    int widest = 0;
    for (QFont f : {QApplication::font(), QFontDatabase::systemFont(QFontDatabase::TitleFont)}) {
        f.setBold(true);
        widest = std::max(widest, QFontMetrics(f).horizontalAdvance(title));
    }
    return widest;
}

QMessageBox* NewMessageBox(const std::string& prompt, int flags, const std::string& title) {
    win::EnsureApplication();
    auto* box = new QMessageBox;
    detail::OpenOverOwner(box);
    CloseBoxOnly(box);
    box->setWindowTitle(QString::fromStdString(title));
    box->setText(QString::fromStdString(prompt));
    switch (flags & 0x70) {
        case vbCritical: box->setIcon(QMessageBox::Critical); break;
        case vbQuestion: box->setIcon(QMessageBox::Question); break;
        case vbExclamation: box->setIcon(QMessageBox::Warning); break;
        case vbInformation: box->setIcon(QMessageBox::Information); break;
        default: break;
    }
    const std::vector<BoxButton> buttons = BoxButtons(flags);
    QMessageBox::StandardButtons all;
    for (auto& b : buttons) all |= b.qt;
    box->setStandardButtons(all);
    size_t def = (flags & 0x300) >> 8;
    if (def < buttons.size()) box->setDefaultButton(buttons[def].qt);
    // The box is as wide as its title needs, so that the title bar shows it whole: a message box
    // takes its width from its text only, and a short text cut a long title down.
    const int titleWidth = TitleTextPixels(box->windowTitle()) + kTitleBarExtraPixels;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

// A window a dialog can open over: shown, and no pop-up menu or tool tip.
bool ShownOwnerWindow(const QWidget* w) {
    return w && w->isWindow() && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
}

}  // namespace

namespace detail {

QWidget* DialogOwner() {
    if (!QCoreApplication::instance()) return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // The window whose code asks: a box of a window on top opens above it, whichever window the
    // user last activated.
    const QWidgetList live = QApplication::topLevelWidgets();
    if (QWidget* code = win::detail::WindowOfCode([&](QWidget* w) { return live.contains(w) && ShownOwnerWindow(w); }))
        return code;
    if (QWidget* active = QApplication::activeWindow(); ShownOwnerWindow(active)) return active;
    // The program is not active: the window it last worked in, else a window of ours on top.
    if (g_active && g_active->HasWidget() && ShownOwnerWindow(g_active->Window()->window()))
        return g_active->Window()->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (ShownOwnerWindow(w) && (w->windowFlags() & Qt::WindowStaysOnTopHint)) return w;
    return nullptr;
}

void OpenOverOwner(QWidget* dialog) {
    QWidget* owner = DialogOwner();
    if (!dialog || !owner || owner == dialog) return;
    // A child window: the window manager keeps it above its owner, and Qt centres it there.
    dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
    // The owner's children go with it: a dialog still up is taken out first (and so hidden, which
    // ends its loop as a cancel), to be freed by the code that made it.
    QObject::connect(owner, &QObject::destroyed, dialog, [dialog] { dialog->setParent(nullptr, dialog->windowFlags()); });
    // Window managers keep a window on top above every other: a dialog owned by a window that is
    // not on top would open under the chart or the browser, its buttons out of reach.
    if (AWindowOnTopBesides(dialog)) dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

bool AWindowOnTopBesides(const QWidget* w) {
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != w && ShownOwnerWindow(other) && (other->windowFlags() & Qt::WindowStaysOnTopHint)) return true;
    return false;
}

QWidget* BuildMessageBoxForTest(const std::string& prompt, int flags, const std::string& title) {
    return NewMessageBox(prompt, flags, title);
}
int TitleBarExtraPixelsForTest() { return kTitleBarExtraPixels; }
}  // namespace detail

int MsgBox(const std::string& prompt, int flags, const std::string& title) {
    const std::string t = title.empty() ? std::string(basic::AppTitle) : title;
    if (g_msgBoxHook) return g_msgBoxHook(prompt, t, flags);
    if (detail::Unanswered("the message box \"" + prompt + "\" (" + t + ")")) {
        // As a box closed with the window button.
        const int buttons = flags & 7;
        return buttons == vbOKOnly || buttons > vbRetryCancel ? vbOK : vbCancel;
    }
    QPointer<QMessageBox> box = NewMessageBox(prompt, flags, t);
    const std::vector<BoxButton> buttons = BoxButtons(flags);
    const int r = detail::ExecAtOwnLevel(*box);
    delete box;  // unless it went with a window meanwhile
    for (auto& b : buttons)
        if (r == b.qt) return b.result;
    // Closed with the window button: Cancel where there is one, else the only answer.
    for (auto& b : buttons)
        if (b.result == vbCancel) return vbCancel;
    return buttons.size() == 1 ? vbOK : vbCancel;
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    const std::string t = title.empty() ? std::string(basic::AppTitle) : title;
    if (g_inputBoxHook) return g_inputBoxHook(prompt, t, defaultText).value_or(std::string());
    if (detail::Unanswered("the input box \"" + prompt + "\" (" + t + ")")) return std::string();
    win::EnsureApplication();
    QPointer<QInputDialog> box = new QInputDialog;
    detail::OpenOverOwner(box);
    CloseBoxOnly(box);
    box->setWindowTitle(QString::fromStdString(t));
    box->setLabelText(QString::fromStdString(prompt));
    box->setTextValue(QString::fromStdString(defaultText));
    const bool ok = detail::ExecAtOwnLevel(*box) == QDialog::Accepted && box;
    const std::string text = ok ? box->textValue().toStdString() : std::string();
    delete box;
    return text;
}

void SetApplicationIcon(const std::vector<imaging::Picture>& sizes) {
    win::EnsureApplication();
    QIcon icon;
    for (const imaging::Picture& p : sizes)
        if (!p.IsEmpty()) icon.addPixmap(QPixmap::fromImage(detail::PictureImage(p, true)));
    QApplication::setWindowIcon(icon);
}

}  // namespace forms
