// The forms toolkit: forms and controls with the classic toolkit's semantics (twips, events
// that fire when code sets a value, modal forms, message boxes) over Qt widgets. This header
// is Qt-free: the widgets are made lazily, only when a form loads or a control is shown, so
// that drawing surfaces work without an application object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/basic/event.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/picture.h"
#include "platform/surface/surface.h"

class QWidget;

namespace forms {

class Form;
class MDIForm;
class Menu;
class Surface;
bool FormLoaded(const Form& f);

// Key codes of KeyDown and KeyUp.
constexpr int vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17, vbKeyMenu = 18,
              vbKeyPause = 19, vbKeyCapital = 20, vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33,
              vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39,
              vbKeyDown = 40, vbKeyInsert = 45, vbKeyDelete = 46, vbKey0 = 48, vbKeyA = 65, vbKeyNumpad0 = 96,
              vbKeyMultiply = 106, vbKeyAdd = 107, vbKeySubtract = 109, vbKeyDecimal = 110, vbKeyDivide = 111,
              vbKeyF1 = 112;

// Window states, arrangements of MDI children, docking.
constexpr int vbNormal = 0, vbMinimized = 1, vbMaximized = 2;
constexpr int vbCascade = 0, vbTileHorizontal = 1, vbTileVertical = 2, vbArrangeIcons = 3;
constexpr int vbAlignNone = 0, vbAlignTop = 1, vbAlignBottom = 2, vbAlignLeft = 3, vbAlignRight = 4;

// Mouse events: Button, Shift, X, Y (in the scale units of the control).
using MouseEvent = basic::Event<int, int, float, float>;

// Mouse pointers (MousePointer of controls and of the screen); 99 uses the MouseIcon.
constexpr int vbCustom = 99;
// Drag and drop between controls: DragMode, Drag(action), DragOver state.
constexpr int vbManual = 0, vbAutomatic = 1;
constexpr int vbCancelDrag = 0, vbBeginDrag = 1, vbEndDrag = 2;  // vbCancel is the message box answer
constexpr int vbEnter = 0, vbLeave = 1, vbOver = 2;
// File drops from the desktop: OLEDropMode, effects, data formats.
constexpr int vbOLEDropNone = 0, vbOLEDropManual = 1;
constexpr int vbDropEffectNone = 0, vbDropEffectCopy = 1, vbDropEffectMove = 2, vbDropEffectLink = 4;
constexpr int vbCFText = 1, vbCFBitmap = 2, vbCFFiles = 15;

// The dragged data of a drop from the desktop: the files as absolute paths and/or a text.
struct DataObject {
    std::vector<std::string> Files;
    std::optional<std::string> Text;
    bool GetFormat(int format) const {
        return (format == vbCFFiles && !Files.empty()) || (format == vbCFText && Text.has_value());
    }
};
// Data, Effect (the handler may set it), Button, Shift, X, Y [, State].
using OLEDragOverEvent = basic::Event<DataObject&, int&, int, int, float, float, int>;
using OLEDragDropEvent = basic::Event<DataObject&, int&, int, int, float, float>;

template <class T>
class Setting;

// Base of every control: geometry in twips, visibility, enabled state, tag and tool tip,
// mouse pointer, mouse events with capture, drag and drop between controls and file drops.
// The state lives here; the widget mirrors it once made.
class Control {
public:
    explicit Control(Form& parent);
    Control();  // a control on no form (drawing surfaces used by image code)
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form* Parent() const { return parent_; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { Move(v, top_, width_, height_); }
    void SetTop(int v) { Move(left_, v, width_, height_); }
    void SetWidth(int v) { Move(left_, top_, v, height_); }
    void SetHeight(int v) { Move(left_, top_, width_, v); }
    virtual void Move(int left, int top, int width, int height);
    void Move(int left, int top) { Move(left, top, width_, height_); }

    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    const std::string& ToolTipText() const { return toolTip_; }
    void SetToolTipText(const std::string& s);
    std::string Tag;
    int TabIndex = 0;
    // Index inside a control array, -1 when not in one.
    int Index() const { return index_; }
    // The container for option-button grouping (a Frame or PictureBox), nullptr = the form.
    Control* Container() const { return container_; }
    void SetContainer(Control* c);

    // vbDefault .. vbSizeAll, or vbCustom (99) for the MouseIcon; other values are ignored.
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    const imaging::Picture& MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const imaging::Picture& pic);

    // Mouse events in twips (surfaces use their own scale). While a button is down the control
    // that got the down keeps the mouse: moves and the up go to it.
    MouseEvent MouseDown, MouseMove, MouseUp;
    // The user acts with the mouse on the control (x, y in pixels of the widget); tests drive
    // the control as the user does through these.
    void UserMouseDown(int button, int shift, int x, int y);
    void UserMouseMove(int buttons, int shift, int x, int y);
    void UserMouseUp(int button, int shift, int x, int y);
    // The control that has the mouse while a button is down, or nullptr.
    static Control* MouseCapture();

    // Drag and drop inside the program. Automatic mode begins a drag on a left button down;
    // manual mode drags when code calls Drag(vbBeginDrag). The drag follows the mouse, raising
    // DragOver on the control under it (vbEnter, vbOver, vbLeave) and DragDrop on the one
    // under it when the button is released or Drag(vbEndDrag) is called.
    int DragMode = vbManual;
    imaging::Picture DragIcon;
    void Drag(int action = vbBeginDrag);
    static Control* DragSource();
    basic::Event<Control&, float, float> DragDrop;            // Source, X, Y
    basic::Event<Control&, float, float, int> DragOver;       // Source, X, Y, State

    // File drops from the desktop (OLEDropMode vbOLEDropManual).
    int OLEDropMode() const { return oleDropMode_; }
    void SetOLEDropMode(int mode);
    OLEDragOverEvent OLEDragOver;
    OLEDragDropEvent OLEDragDrop;
    // The user drops files on the control at (x, y) in its units: OLEDragOver (vbEnter) with
    // the copy effect proposed, then, unless the handler set no effect, OLEDragDrop. Returns
    // the final effect (vbDropEffectNone when refused or when drops are off).
    int DropFiles(const std::vector<std::string>& files, int button = vbLeftButton, int shift = 0, float x = 0,
                  float y = 0);

    void SetFocus();
    // Docking to an edge of the form (picture boxes and user controls): the form lays docked
    // controls out from its edges in creation order; an MDI form's documents take the rest.
    int Align() const { return align_; }
    void SetAlign(int a);
    // The widget, made on first use (this makes the application object if needed).
    QWidget* Widget();
    bool HasWidget() const { return widget_ != nullptr; }
    void DestroyWidget();

protected:
    virtual QWidget* CreateWidget(QWidget* parent) = 0;
    // Copies the control's state into a freshly made widget.
    virtual void SyncWidget() {}
    virtual void EnabledChanged() {}
    // A Setting of the control was assigned: shows it (default: SyncWidget guarded).
    virtual void SettingChanged();
    // Makes the widget again (a setting that needs another kind of widget).
    void RecreateWidget();
    // Whether the classic control has mouse events (combo boxes and scroll bars do not).
    virtual bool HasMouseEvents() const { return true; }
    // A click or double click by the user that the widget does not report itself.
    virtual void UserClicked() {}
    virtual void UserDblClicked() {}
    void ApplyGeometry();
    // The widget that the controls placed in this one have for parent: their Left = 0,
    // Top = 0 is its first pixel (a picture box's client area, inside its border).
    virtual QWidget* ClientWidget() { return Widget(); }
    QWidget* widget_ = nullptr;
    bool syncing_ = false;  // true while the state is pushed into the widget (no events back)

private:
    friend class Form;
    friend class ControlInput;
    template <class T>
    friend class ControlArray;
    template <class T>
    friend class Setting;
    void ApplyPointer();
    void ApplyDropMode();
    float UnitsX(double px) const;
    float UnitsY(double py) const;
    Form* parent_ = nullptr;
    Control* container_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 1200, height_ = 375;
    bool visible_ = true, enabled_ = true;
    std::string toolTip_;
    int index_ = -1;
    int align_ = 0;
    int mousePointer_ = 0;
    imaging::Picture mouseIcon_;
    int oleDropMode_ = vbOLEDropNone;
};

// Controls indexed as the design did: optPreset[3]; handlers get the Index.
template <class T>
class ControlArray {
public:
    ControlArray(Form& parent, int count) : parent_(&parent) {
        for (int i = 0; i < count; ++i) Load(i);
    }
    T& operator[](int i) { return *at(i); }
    const T& operator[](int i) const { return *at(i); }
    int Count() const {
        int n = 0;
        for (auto& p : items_) n += p != nullptr;
        return n;
    }
    int LBound() const {
        for (size_t i = 0; i < items_.size(); ++i) if (items_[i]) return static_cast<int>(i);
        return 0;
    }
    int UBound() const {
        for (size_t i = items_.size(); i-- > 0;) if (items_[i]) return static_cast<int>(i);
        return -1;
    }
    bool Exists(int i) const { return i >= 0 && i < static_cast<int>(items_.size()) && items_[i]; }
    // Loads a new element at Index (run-time control creation); the wiring of existing ones
    // is copied through OnLoad.
    T& Load(int i) {
        if (i < 0) i = 0;
        if (static_cast<int>(items_.size()) <= i) items_.resize(i + 1);
        if (!items_[i]) {
            items_[i] = std::make_unique<T>(*parent_);
            items_[i]->index_ = i;
            if (OnLoad) OnLoad(*items_[i], i);
            if (FormLoaded(*parent_)) items_[i]->Widget();
        }
        return *items_[i];
    }
    void Unload(int i) {
        if (Exists(i)) items_[i].reset();
    }
    // Wires each element (existing and loaded later): f(element, Index).
    void ForEach(const std::function<void(T&, int)>& f) {
        for (size_t i = 0; i < items_.size(); ++i) if (items_[i]) f(*items_[i], static_cast<int>(i));
    }
    std::function<void(T&, int)> OnLoad;

private:
    T* at(int i) const {
        if (i < 0 || i >= static_cast<int>(items_.size()) || !items_[i]) std::abort();
        return items_[i].get();
    }
    Form* parent_;
    std::vector<std::unique_ptr<T>> items_;
};


// Mouse events: Button, Shift, X, Y (in the scale units of the control).
using MouseEvent = basic::Event<int, int, float, float>;

class PictureBox : public Surface, public Control {
public:
    explicit PictureBox(Form& parent);
    PictureBox();  // no form: a drawing surface only
    ~PictureBox() override;
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int v);
    // 1 three-dimensional (the default): a fixed border is a sunken edge of two pixels; 0 flat:
    // a black line of one pixel.
    int Appearance() const { return appearance_; }
    void SetAppearance(int v);
    // Width in pixels of the border on each side.
    int BorderPixels() const { return borderStyle_ ? (appearance_ ? 2 : 1) : 0; }
    bool AutoSize = false;
    void Move(int left, int top, int width, int height) override;
    using Control::Move;
    // On a form the box takes the outer size that gives this inner area.
    bool ResizeInnerPixels(int width, int height) override;

    basic::Event<> Click, DblClick, Paint, Resize, GotFocus, LostFocus;
    MouseEvent MouseDown, MouseMove, MouseUp;
    // KeyCode (writable), Shift; KeyAscii (writable).
    basic::Event<int&, int> KeyDown, KeyUp;
    basic::Event<int&> KeyPress;

    // Raised by the widget; public so that tests can drive the box as the user does.
    void RaisePaint();

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    QWidget* ClientWidget() override;
    void Invalidate() override;
    void PictureChanged() override;

private:
    void UpdateInnerSize();
    void ApplyBorder();
    int borderStyle_ = 1;
    int appearance_ = 1;
};

// The classic frame of a form, set around its client area whatever the window manager draws:
// an 18-pixel caption and borders of 3 pixels (fixed) or 4 (sizable) on each side; neither
// without a border (BorderStyle 0).
constexpr int FormCaptionPixels = 18;
constexpr int FormBorderPixels(int borderStyle) {
    return borderStyle == 0 ? 0 : borderStyle == 2 || borderStyle == 5 ? 4 : 3;
}
constexpr int FormFrameWidthPixels(int borderStyle) { return 2 * FormBorderPixels(borderStyle); }
constexpr int FormFrameHeightPixels(int borderStyle) {
    return borderStyle == 0 ? 0 : FormCaptionPixels + 2 * FormBorderPixels(borderStyle);
}

// Form events fire through these virtuals (handlers named as in the design); Cancel is the
// integer the handler may set non-zero.
class Form : public Surface {
public:
    Form();
    ~Form() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& s);
    std::string Name;  // the form's name, for IsFormLoaded by name
    std::string Tag;

    // Outer geometry in twips. Left and Top are the window's outer corner, title bar included; a
    // move by the user becomes them.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Move(int left, int top, int width, int height);
    void SetWidth(int v) { Move(left_, top_, v, height_); }
    void SetHeight(int v) { Move(left_, top_, width_, v); }
    void SetLeft(int v) { Move(v, top_, width_, height_); }
    void SetTop(int v) { Move(left_, v, width_, height_); }
    // Inner size in pixels (client area); the outer size adds the frame and the menu bar.
    void SetClientSizePixels(int w, int h);
    // The menu bar's height in pixels, 0 without one: it lies inside Height, above the client area.
    int MenuBarPixels() const;
    // Where the client area's top-left corner is on the screen, in pixels: as the windowing
    // system placed it once the window is made, else the outer position (windows placed beside
    // another place themselves by it).
    void ClientOriginOnScreen(int& x, int& y);
    // The frame of a sizable form (the default border).
    static constexpr int FrameXPixels = FormFrameWidthPixels(2), FrameYPixels = FormFrameHeightPixels(2);

    // An MDI child lives inside the program's MDI form (set before it loads); loading a child
    // loads the MDI form, and its Left/Top are inside the MDI form's document area.
    bool MDIChild = false;
    int WindowState() const { return windowState_; }
    void SetWindowState(int state);

    bool Loaded() const { return loaded_; }
    // True once an Unload has completed (a default instance is then made afresh).
    bool WasUnloaded() const { return unloaded_; }
    bool Visible() const { return visible_; }
    bool IsModal() const { return modal_; }
    // Loads if needed, then shows; Modal returns when the form is hidden or unloaded.
    void Show(int style = Modeless);
    void Hide();
    void Load();
    // Returns false when QueryUnload or Unload cancelled.
    bool Unload(int mode = vbFormCode);
    // The application object ends (win::EndApplication): the window and the controls' widgets
    // go without the form's events and the form counts as unloaded; using it again makes them anew.
    void ReleaseWidgets();
    void Activate();
    void Refresh() { Surface::Refresh(); }

    // The client area (controls and drawing live there); made on first use.
    QWidget* Widget();
    // The window: the client area with the menu bar, or the MDI child's frame.
    QWidget* Window();
    bool HasWidget() const { return widget_ != nullptr; }
    const std::vector<Control*>& Controls() const { return controls_; }
    // The form's top-level menus, in creation order.
    std::vector<Menu*> TopMenus() const;
    // Shows the menus again after captions, visibility or enabled states changed.
    void RefreshMenuBar();
    // Runs a menu shortcut as the key would ("Ctrl+N", "F2"): the menus above the item open
    // first (their Click events may enable it), then the item is chosen. False when no
    // enabled, visible item has that shortcut.
    bool PressShortcut(const std::string& keys);
    // Places docked controls (and the MDI document area) after a size change.
    void LayoutAligned();
    // The default and cancel buttons (set by those buttons).
    Control* DefaultButton = nullptr;
    Control* CancelButton = nullptr;
    // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool window, 5 sizable tool
    // window; with the title-bar buttons and the task-bar entry, applied when the window is made.
    // A title bar has the close box only with ControlBox; the minimise and maximise buttons only
    // on borders 1 and 2 and as MinButton and MaxButton say.
    int BorderStyle = 2;
    bool ControlBox = true, MinButton = true, MaxButton = true, ShowInTaskbar = true;
    // A close from the title bar (or Alt+F4) while a run is going waits until the run has
    // returned (platform/win/event_runs.h), unless the form answers it itself: its QueryUnload
    // refuses it or stops its run, which then closes the window after it.
    bool AnswersCloseDuringRuns = false;
    // Stays above the other windows (the classic topmost band).
    bool TopMost() const { return topMost_; }
    void SetTopMost(bool v);
    // Covers the whole screen, above the desktop's panels (with BorderStyle 0 and TopMost: a
    // window over everything); applied whenever the window is shown. A non-MDI form only.
    bool FullScreen() const { return fullScreen_; }
    void SetFullScreen(bool v);
    bool KeyPreview = false;
    // 0 manual, 1 centre on the active form, 2 centre on the screen (applied on the first show).
    int StartUpPosition = 0;
    // The user presses a key on the form: Enter clicks the default button, Escape the cancel
    // button; with KeyPreview the form's KeyPress sees the character first.
    void KeyPressed(int keyAscii);
    // A key goes down or up on one of the form's controls (or the form): with KeyPreview the
    // form's KeyDown/KeyUp see it first and may cancel it (KeyCode = 0). Returns false when
    // cancelled.
    bool KeyWentDown(int& keyCode, int shift);
    bool KeyWentUp(int& keyCode, int shift);
    // The form's KeyPress preview alone (no default or cancel button).
    bool PreviewKeyPress(int& keyAscii);

    // For the widget: the user closes the window.
    bool UserClose();
    void RaisePaint();

    MouseEvent MouseDown, MouseMove, MouseUp;

protected:
    virtual void Form_Initialize() {}
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_QueryUnload(int& Cancel, int UnloadMode) {}
    virtual void Form_Unload(int& Cancel) {}
    virtual void Form_Resize() {}
    virtual void Form_Paint() {}
    virtual void Form_KeyPress(int& KeyAscii) {}
    virtual void Form_KeyDown(int& KeyCode, int Shift) {}
    virtual void Form_KeyUp(int& KeyCode, int Shift) {}
    void Invalidate() override;

private:
    friend class Control;
    void AddControl(Control* c);
    void RemoveControl(Control* c);
    void ResizeSurface();
    // The inner area in pixels that the size and border give.
    int InnerPixelsX() const;
    int InnerPixelsY() const;
    // The client area in pixels: the surface's, or for the MDI form (which keeps none) the inner area.
    int ClientPixelsX() const;
    int ClientPixelsY() const;
    // The inner area's height below the menu bar.
    int BelowBarPixelsY() const;
    void Deactivate();
    void Place(Form* owner);
    void ApplyWindowGeometry();
    // Builds the menu bar held back while the form loaded, and gives the window its height.
    void SettleMenuBar();
    void ApplyWindowFlags();
    void ApplyFullScreen();
    // Shows the window in the state and full-screen setting the form holds, modal or not.
    void ShowWindowInState();
    void RemoveFromMdi();
    // The user moved the MDI child's window: Left and Top follow it.
    void SubWindowMoved();
    friend class SubWindowWatch;
    // The user (or the window manager) moved the top-level window: Left and Top follow its frame.
    void FrameMoved();
    friend class FrameWatch;
    friend class MDIForm;
    std::string caption_;
    int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    bool loaded_ = false, visible_ = false, modal_ = false, initialized_ = false, placed_ = false;
    bool unloaded_ = false, shownSinceLoad_ = false;
    // While the form loads its menu bar is built once, at the end (or when shown before then).
    bool loading_ = false, barStale_ = false;
    int modalDepth_ = 0;
    int windowState_ = vbNormal;
    bool topMost_ = false, fullScreen_ = false;
    // Shown modal while another window of the program stays on top: on top itself for that time.
    bool modalOnTop_ = false;
    void SetModalOnTop(bool v);
    QWidget* widget_ = nullptr;
    QWidget* frame_ = nullptr;    // client area and menu bar
    QWidget* window_ = nullptr;   // the frame, or the MDI sub-window around it
    // Where the window manager's frame last put the client area inside the window, in pixels.
    int frameInsetX_ = 0, frameInsetY_ = 0;
    MDIForm* mdiParent_ = nullptr;
    std::vector<Control*> controls_;
};

// The MDI form: the program's frame whose document area holds the MDI children. There is
// one at a time. Events of its children keep the classic order: closing it asks the MDI form
// (QueryUnload), then every child (QueryUnload with vbFormMDIForm), and only when nobody
// cancels unloads the children and then itself.
class MDIForm : public Form {
public:
    MDIForm();
    ~MDIForm() override;
    // The active child, nullptr without children.
    Form* ActiveForm() const { return activeChild_; }
    // The loaded children in the order they were loaded.
    const std::vector<Form*>& Children() const { return children_; }
    void Arrange(int arrangement);
    // Document area in pixels (what docked controls leave).
    int AreaWidthPixels() const { return areaW_; }
    int AreaHeightPixels() const { return areaH_; }

    // For the widget and tests: the user brings a child to the front.
    void ActivateChild(Form* child);

protected:
    // Its scale measures the inner area, as no image of that size is kept.
    double AreaPixelsX() const override { return InnerPixelsX(); }
    double AreaPixelsY() const override { return BelowBarPixelsY(); }

private:
    friend class Form;
    void AddChild(Form* f);
    void RemoveChild(Form* f);
    bool UnloadChildren(int mode);
    std::vector<Form*> children_;
    Form* activeChild_ = nullptr;
    QWidget* area_ = nullptr;
    int areaX_ = 0, areaY_ = 0, areaW_ = 0, areaH_ = 0;
};
// Gives a control that is also a drawing surface the outer size whose inner area is width x
// height pixels (its border or edge kept); a surface on no form just takes the size.
bool ResizeSurfaceControl(Control& control, Surface& surface, int width, int height);

// The MDI form that is loaded or being made, or nullptr.
MDIForm* TheMDIForm();

// The screen: size in twips and the mouse pointer over the whole program (the hourglass).
constexpr int vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbSizeNESW = 6, vbSizeNS = 7,
              vbSizeNWSE = 8, vbSizeWE = 9, vbUpArrow = 10, vbHourglass = 11, vbNoDrop = 12, vbSizeAll = 15;
namespace Screen {
int Width();
int Height();
int MousePointer();
void SetMousePointer(int pointer);
// The mouse pointer's position on the screen, in screen pixels; moving it lets the platform
// deliver an ordinary move to the window under it.
void GetPointerPos(int& x, int& y);
void SetPointerPos(int x, int y);
}  // namespace Screen

// The hourglass over the whole program while a span of work runs. It gives back the pointer it
// found, so a span inside another keeps the outer hourglass, and every way out (an early return,
// an exception) restores it.
class BusyPointer {
public:
    BusyPointer() : saved_(Screen::MousePointer()) { Screen::SetMousePointer(vbHourglass); }
    ~BusyPointer() { Restore(); }
    // Gives the pointer back before the span ends, e.g. ahead of a message box.
    void Restore() {
        if (!active_) return;
        active_ = false;
        Screen::SetMousePointer(saved_);
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    int saved_;
    bool active_ = true;
};

// The forms that are loaded, in load order.
std::vector<Form*> LoadedForms();
Form* ActiveForm();

namespace detail {
struct DefaultSlot {
    std::unique_ptr<Form> form;
};
DefaultSlot& DefaultFor(std::type_index t);
void RetireDefault(DefaultSlot& slot);
}  // namespace detail

// The default instance: what the design means by the form's name. First use makes it (it
// loads on Show or Load); after Unload the next use makes a fresh one.
template <class T>
T& Default() {
    auto& slot = detail::DefaultFor(typeid(T));
    if (slot.form && !slot.form->Loaded() && slot.form->WasUnloaded()) detail::RetireDefault(slot);
    if (!slot.form) slot.form = std::make_unique<T>();
    return static_cast<T&>(*slot.form);
}
template <class T>
bool IsFormLoaded() {
    auto& slot = detail::DefaultFor(typeid(T));
    return slot.form && slot.form->Loaded();
}
bool IsFormLoaded(const std::string& name);
// Unload statement.
inline bool Unload(Form& f) { return f.Unload(vbFormCode); }
// Unloads every form (end of program, test tear-down) and frees the retired default instances
// and every form still waiting to be freed.
void UnloadAll();
// Frees a form nobody uses any more (a retired default instance, a dropped document window) once
// the code running now has returned to the event loop: its own handlers may still be on the
// stack. A long session so keeps none of them.
void FreeLater(std::unique_ptr<Form> form);
// Frees every form still waiting, at once; only when no code of theirs can be running.
void FreeWaitingForms();
// The icon of every window that has none of its own (title bars, MDI children, the task bar);
// one picture per size.
void SetApplicationIcon(const std::vector<imaging::Picture>& sizes);
// Runs pending events.
void DoEvents();
// A command the user gives through a control that does what a menu item does (a tool-bar
// button): it runs now, or, while a run is going, once the run has returned, as a menu choice
// does; by then `f` may have been unloaded, and the command is dropped.
void AsCommand(Form& f, std::function<void()> command);

// Message boxes.
constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
              vbRetryCancel = 5, vbCritical = 16, vbQuestion = 32, vbExclamation = 48,
              vbInformation = 64, vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512;
constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;

int MsgBox(const std::string& prompt, int flags = vbOKOnly, const std::string& title = "");
namespace detail {
// Tests of the real message box: built as MsgBox shows it, not shown; the caller deletes it.
QWidget* BuildMessageBoxForTest(const std::string& prompt, int flags, const std::string& title);
// The room the title bar takes beside the title's text.
int TitleBarExtraPixelsForTest();
}  // namespace detail
// Empty string when cancelled.
std::string InputBox(const std::string& prompt, const std::string& title = "", const std::string& defaultText = "");

// Test hooks: each answers every box of its kind while installed; nullptr removes it.
using MsgBoxHook = std::function<int(const std::string& prompt, const std::string& title, int flags)>;
// Returns the entered text, or nullopt for Cancel.
using InputBoxHook = std::function<std::optional<std::string>(const std::string& prompt, const std::string& title, const std::string& defaultText)>;
// Receives each modal form once it is loaded and shown; drives it (values, clicks). If the
// form is still shown when the hook returns, it is hidden, as if the user closed the loop.
using ModalFormHook = std::function<void(Form&)>;
void SetMsgBoxHook(MsgBoxHook h);
void SetInputBoxHook(InputBoxHook h);
void SetModalFormHook(ModalFormHook h);

}  // namespace forms
