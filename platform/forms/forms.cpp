#include "platform/forms/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QScreen>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/forms/controls.h"
#include "platform/forms/usercontrol.h"
#include "platform/forms/widgets_internal.h"
#include "platform/win/clipboard.h"

namespace forms {

namespace {

MsgBoxHook g_msgBoxHook;
InputBoxHook g_inputBoxHook;
ModalFormHook g_modalHook;
std::vector<Form*> g_loaded;
Form* g_active = nullptr;
std::map<std::type_index, detail::DefaultSlot>& Defaults() {
    static std::map<std::type_index, detail::DefaultSlot> m;
    return m;
}
std::vector<std::unique_ptr<Form>>& Retired() {
    static std::vector<std::unique_ptr<Form>> v;
    return v;
}

class FormWidget : public QWidget {
public:
    explicit FormWidget(Form& f) : form_(f) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QEventLoop* loop = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!form_.AutoRedraw) form_.RaisePaint();
        QPainter p(this);
        p.fillRect(rect(), QColor(form_.BackColor & 0xFF, (form_.BackColor >> 8) & 0xFF, (form_.BackColor >> 16) & 0xFF));
        QImage img = detail::SurfaceImage(form_);
        if (!img.isNull()) p.drawImage(0, 0, img);
    }
    void closeEvent(QCloseEvent* e) override {
        if (form_.Loaded() && !form_.UserClose()) e->ignore();
        else e->accept();
    }
    void resizeEvent(QResizeEvent* e) override {
        if (!syncing) form_.SetClientSizePixels(e->size().width(), e->size().height());
    }
    void mousePressEvent(QMouseEvent* e) override { Mouse(form_.MouseDown, e, true); }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(form_.MouseMove, e, false); }
    void mouseReleaseEvent(QMouseEvent* e) override { Mouse(form_.MouseUp, e, true); }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) form_.KeyPressed(13);
        else if (e->key() == Qt::Key_Escape) form_.KeyPressed(27);
        else if (e->text().size() == 1 && e->text()[0].unicode() < 256) form_.KeyPressed(e->text()[0].unicode());
        else QWidget::keyPressEvent(e);
    }

public:
    bool syncing = false;

private:
    void Mouse(MouseEvent& ev, QMouseEvent* e, bool single) {
        int b = single ? detail::ButtonBits(e->button()) : detail::ButtonBits(e->buttons());
        ev.Raise(b, detail::ShiftBits(e->modifiers()), static_cast<float>(form_.FromPixelX(e->position().x())),
                 static_cast<float>(form_.FromPixelY(e->position().y())));
    }
    Form& form_;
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

DefaultSlot& DefaultFor(std::type_index t) { return Defaults()[t]; }
void RetireDefault(DefaultSlot& slot) {
    if (slot.form) Retired().push_back(std::move(slot.form));
}

}  // namespace detail

// ---- Control ----

Control::Control(Form& parent) : parent_(&parent) { parent.AddControl(this); }
Control::Control() = default;
Control::~Control() {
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
    QObject::disconnect(widget_, nullptr, nullptr, nullptr);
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
    visible_ = v;
    if (widget_) widget_->setVisible(v);
}
void Control::SetEnabled(bool v) {
    bool changed = v != enabled_;
    enabled_ = v;
    if (widget_) widget_->setEnabled(v);
    if (changed) EnabledChanged();
}
void Control::SetToolTipText(const std::string& s) {
    toolTip_ = s;
    if (widget_) widget_->setToolTip(QString::fromStdString(s));
}
void Control::SetContainer(Control* c) {
    container_ = c;
    if (widget_ && c) {
        widget_->setParent(c->Widget());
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
    if (container_) p = container_->Widget();
    else if (parent_) p = parent_->Widget();
    syncing_ = true;
    widget_ = CreateWidget(p);
    if (widget_) {
        ApplyGeometry();
        widget_->setEnabled(enabled_);
        if (!toolTip_.empty()) widget_->setToolTip(QString::fromStdString(toolTip_));
        SyncWidget();
        if (p) widget_->setVisible(visible_);
    }
    syncing_ = false;
    return widget_;
}

// ---- Form ----

Form::Form() {
    BackColor = 0xF0F0F0;  // button face
    SetInnerSize(std::max(1, TwipsToPixels(width_) - FrameXPixels), std::max(1, TwipsToPixels(height_) - FrameYPixels));
}

Form::~Form() {
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), this), g_loaded.end());
    if (g_active == this) g_active = nullptr;
    for (Control* c : controls_) c->parent_ = nullptr;
    delete widget_;
}

void Form::AddControl(Control* c) { controls_.push_back(c); }
void Form::RemoveControl(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    if (DefaultButton == c) DefaultButton = nullptr;
    if (CancelButton == c) CancelButton = nullptr;
}

void Form::SetCaption(const std::string& s) {
    caption_ = s;
    if (widget_) widget_->setWindowTitle(QString::fromStdString(s));
}

QWidget* Form::Widget() {
    if (widget_) return widget_;
    win::EnsureApplication();
    auto* w = new FormWidget(*this);
    widget_ = w;
    w->syncing = true;
    w->setWindowTitle(QString::fromStdString(caption_));
    w->setGeometry(TwipsToPixels(left_), TwipsToPixels(top_), InnerWidthPixels(), InnerHeightPixels());
    w->syncing = false;
    return widget_;
}

void Form::ResizeSurface() {
    SetInnerSize(std::max(1, TwipsToPixels(width_) - FrameXPixels), std::max(1, TwipsToPixels(height_) - FrameYPixels));
}

void Form::Move(int left, int top, int width, int height) {
    bool sized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    ResizeSurface();
    if (auto* w = static_cast<FormWidget*>(widget_)) {
        w->syncing = true;
        w->setGeometry(TwipsToPixels(left_), TwipsToPixels(top_), InnerWidthPixels(), InnerHeightPixels());
        w->syncing = false;
    }
    if (sized && loaded_) Form_Resize();
}

void Form::SetClientSizePixels(int w, int h) {
    if (w == InnerWidthPixels() && h == InnerHeightPixels()) return;
    width_ = PixelsToTwips(w + FrameXPixels);
    height_ = PixelsToTwips(h + FrameYPixels);
    ResizeSurface();
    if (loaded_) Form_Resize();
}

void Form::Load() {
    if (loaded_) return;
    if (!initialized_) {
        initialized_ = true;
        Form_Initialize();
    }
    loaded_ = true;
    g_loaded.push_back(this);
    Widget();
    for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->Widget();
    Form_Load();
}

void Form::Deactivate() {
    if (g_active == this) {
        g_active = nullptr;
        Form_Deactivate();
    }
}

void Form::Activate() {
    if (!loaded_ || g_active == this) return;
    if (g_active) g_active->Deactivate();
    g_active = this;
    Form_Activate();
}

void Form::Show(int style) {
    Load();
    if (!loaded_) return;  // Form_Load unloaded it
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
        Place(previous);
    }
    if (style != Modal) {
        widget_->show();
        return;
    }
    modal_ = true;
    ++modalDepth_;
    if (g_modalHook) {
        g_modalHook(*this);
        if (visible_) Hide();
    } else {
        widget_->setWindowModality(Qt::ApplicationModal);
        widget_->show();
        QEventLoop loop;
        static_cast<FormWidget*>(widget_)->loop = &loop;
        if (visible_) loop.exec();
        if (widget_) static_cast<FormWidget*>(widget_)->loop = nullptr;
    }
    --modalDepth_;
    modal_ = false;
    if (previous && previous != this && previous->loaded_ && previous->visible_) previous->Activate();
}

void Form::Place(Form* owner) {
    int w = width_, h = height_;
    if (StartUpPosition == 1 && owner && owner != this) {
        Move(owner->Left() + (owner->Width() - w) / 2, owner->Top() + (owner->Height() - h) / 2, w, h);
    } else if (StartUpPosition == 1 || StartUpPosition == 2) {
        Move((Screen::Width() - w) / 2, (Screen::Height() - h) / 2, w, h);
    }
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
}  // namespace Screen

void Form::Hide() {
    if (!visible_) return;
    visible_ = false;
    if (widget_) {
        widget_->hide();
        if (auto* l = static_cast<FormWidget*>(widget_)->loop) l->quit();
    }
    if (g_active == this) Deactivate();
}

bool Form::Unload(int mode) {
    if (!loaded_) return true;
    int cancel = 0;
    Form_QueryUnload(cancel, mode);
    if (cancel) return false;
    Form_Unload(cancel);
    if (cancel) return false;
    if (visible_) {
        visible_ = false;
        if (widget_) {
            widget_->hide();
            if (auto* l = static_cast<FormWidget*>(widget_)->loop) l->quit();
        }
    }
    if (g_active == this) g_active = nullptr;
    loaded_ = false;
    unloaded_ = true;
    shownSinceLoad_ = false;
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), this), g_loaded.end());
    return true;
}

bool Form::UserClose() { return Unload(vbFormControlMenu); }

void Form::RaisePaint() { Form_Paint(); }

void Form::Invalidate() {
    if (widget_) widget_->update();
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
    Retired().clear();
    g_loaded.clear();
    g_active = nullptr;
}

void DoEvents() {
    // Retired default instances are not freed here: DoEvents may run inside one of their handlers.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// ---- Message and input boxes ----

void SetMsgBoxHook(MsgBoxHook h) { g_msgBoxHook = std::move(h); }
void SetInputBoxHook(InputBoxHook h) { g_inputBoxHook = std::move(h); }
void SetModalFormHook(ModalFormHook h) { g_modalHook = std::move(h); }

int MsgBox(const std::string& prompt, int flags, const std::string& title) {
    const std::string t = title.empty() ? std::string(AppTitle) : title;
    if (g_msgBoxHook) return g_msgBoxHook(prompt, t, flags);
    win::EnsureApplication();
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(t));
    box.setText(QString::fromStdString(prompt));
    switch (flags & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    struct B {
        QMessageBox::StandardButton qt;
        int result;
    };
    std::vector<B> buttons;
    switch (flags & 7) {
        case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbAbortRetryIgnore: buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
        case vbYesNoCancel: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
        case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
        default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : buttons) all |= b.qt;
    box.setStandardButtons(all);
    size_t def = (flags & 0x300) >> 8;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
    int r = box.exec();
    for (auto& b : buttons)
        if (r == b.qt) return b.result;
    // Closed with the window button: Cancel where there is one, else the only answer.
    for (auto& b : buttons)
        if (b.result == vbCancel) return vbCancel;
    return buttons.size() == 1 ? vbOK : vbCancel;
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    const std::string t = title.empty() ? std::string(AppTitle) : title;
    if (g_inputBoxHook) return g_inputBoxHook(prompt, t, defaultText).value_or(std::string());
    win::EnsureApplication();
    bool ok = false;
    QString s = QInputDialog::getText(nullptr, QString::fromStdString(t), QString::fromStdString(prompt), QLineEdit::Normal,
                                      QString::fromStdString(defaultText), &ok);
    return ok ? s.toStdString() : std::string();
}

}  // namespace forms
