// User controls: a control of our own made of a drawing area and child controls, placed on a
// host form like any other control. The derived class declares its events to the host as
// basic::Event members and overrides the UserControl_ handlers it needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/forms/forms.h"

namespace forms {

// A stored value: a number, a truth value or a text.
using PropertyValue = std::variant<double, bool, std::string>;

// The stored settings of a control in its host's layout. A value written with a default equal
// to it is not kept, so the layout lists only what differs; reading a missing name gives the
// default. Names compare without regard to case.
class PropertyBag {
public:
    PropertyBag() = default;

    // The result has the default's type: whole numbers as Long (colours keep their bits),
    // truth values, real numbers, texts. A stored value of another kind converts where it can
    // (a number is true when not 0, a truth value is -1 or 0); otherwise the default comes back.
    template <class T>
    auto ReadProperty(const std::string& name, const T& def) const {
        if constexpr (std::is_same_v<T, bool>) {
            return ReadBool(name, def);
        } else if constexpr (std::is_integral_v<T>) {
            static_assert(sizeof(T) <= 4, "whole numbers are stored as Long");
            return static_cast<T>(ReadLong(name, static_cast<int32_t>(def)));
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(ReadNumber(name, static_cast<double>(def)));
        } else if constexpr (std::is_pointer_v<T>) {
            return ReadText(name, std::string(def ? def : ""));
        } else {
            return ReadText(name, std::string(def));
        }
    }
    // Keeps the value unless it equals the default (then the name is dropped).
    template <class T>
    void WriteProperty(const std::string& name, const T& value, const std::type_identity_t<T>& def) {
        PropertyValue v = Stored(value), d = Stored(def);
        if (v == d) Remove(name);
        else Set(name, std::move(v));
    }
    void WriteProperty(const std::string& name, const std::string& value, const std::string& def) {
        WriteProperty<std::string>(name, value, def);
    }

    bool Contains(const std::string& name) const { return Find(name) != nullptr; }
    // The stored value itself; nullptr when the name is not kept.
    const PropertyValue* Find(const std::string& name) const;
    // Stores a value as it stands (a layout written by hand).
    void Set(const std::string& name, PropertyValue value);
    void Remove(const std::string& name);
    size_t Count() const { return items_.size(); }
    std::vector<std::string> Names() const;
    // The same names with the same values, in any order.
    bool operator==(const PropertyBag& other) const;

private:
    template <class T>
    static PropertyValue Stored(const T& v) {
        if constexpr (std::is_same_v<T, bool>) return v;
        else if constexpr (std::is_integral_v<T>) return static_cast<double>(static_cast<int32_t>(v));
        else if constexpr (std::is_floating_point_v<T>) return static_cast<double>(v);
        else return std::string(v);
    }
    int32_t ReadLong(const std::string& name, int32_t def) const;
    double ReadNumber(const std::string& name, double def) const;
    bool ReadBool(const std::string& name, bool def) const;
    std::string ReadText(const std::string& name, const std::string& def) const;
    struct Item {
        std::string name;
        PropertyValue value;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> items_;
};

// Window longs of a control's own window, with the classic style bits the edge is made of.
constexpr int GWL_STYLE = -16, GWL_EXSTYLE = -20;
constexpr int32_t WS_BORDER = 0x800000, WS_THICKFRAME = 0x40000;
constexpr int32_t WS_EX_WINDOWEDGE = 0x100, WS_EX_CLIENTEDGE = 0x200, WS_EX_STATICEDGE = 0x20000;
constexpr unsigned SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_FRAMECHANGED = 0x20,
                   SWP_NOOWNERZORDER = 0x200;

namespace detail {
// Holds the form a user control made for itself when it has no host.
struct OwnHost {
    std::unique_ptr<Form> ownHost;
};
}  // namespace detail

// The control is a Surface (its own 32-bit drawing area with hDC, pixel scale) inside the edge
// of its window. Child controls are made on Host() and given this control as their Container,
// so that they sit inside it:
//     forms::PictureBox picDisp{Host()};      // and in the constructor: picDisp.SetContainer(this);
// Life: the control starts (Site) when its widget is made, which its host's Load does, or when
// code calls Site(): UserControl_Initialize, then UserControl_ReadProperties with the stored
// settings of the host's layout (an empty bag unless SetLayout gave one; every setting then
// reads its default), or UserControl_InitProperties instead after PlaceNew(); then
// UserControl_Resize. Resize also fires whenever the inner size changes afterwards. Show and
// Hide follow the widget becoming visible or not; Paint comes with each repaint of the widget
// while AutoRedraw is false; Click is a left-button release over the control.
// Properties that code sets before the start (in the host's constructor, where the design puts
// them) are stored settings, as if the host's layout held them: each setter calls
// PropertyChanged(name) once it has taken the value, the start's ReadProperties reads them, and
// a control given any has stored settings (ReadProperties runs even after PlaceNew). SetLayout
// replaces every stored setting, those given by code before it too. A derived class whose
// UserControl_Terminate does work calls Terminate() in its destructor (the base cannot reach the
// override any more).
class UserControl : private detail::OwnHost, public Surface, public Control {
public:
    explicit UserControl(Form& host);
    UserControl();  // no host: the control makes a hidden one of its own
    ~UserControl() override;

    // The form the children are made on (the host, or the control's own one).
    Form& Host();

    // Stored settings for UserControl_ReadProperties at the start.
    void SetLayout(const PropertyBag& bag) {
        layout_ = bag;
        givenSettings_ = false;
    }
    const PropertyBag& Layout() const { return layout_; }
    // A first placement: the start runs UserControl_InitProperties instead (unless code gave
    // the control settings before the start).
    void PlaceNew() { placeNew_ = true; }
    void Site();
    bool Sited() const { return sited_; }
    // The settings as UserControl_WriteProperties writes them (the host saves its layout).
    PropertyBag SaveLayout();
    // Runs UserControl_Terminate once, when the control had started.
    void Terminate();

    // 0 none, 1 fixed single (a sunken edge).
    int BorderStyle() const { return (exStyle_ & WS_EX_CLIENTEDGE) ? 1 : 0; }
    void SetBorderStyle(int v);
    // The window longs; the edge changes once SetWindowPos is called with SWP_FRAMECHANGED.
    int32_t GetWindowLong(int index) const;
    int32_t SetWindowLong(int index, int32_t value);  // returns the old value
    // Position and size in pixels inside the container, unless SWP_NOMOVE / SWP_NOSIZE.
    bool SetWindowPos(int x, int y, int cx, int cy, unsigned flags);
    // Width of the edge in pixels on each side, as last applied.
    int EdgePixels() const { return edge_; }

    bool CanGetFocus = true;
    std::string Name;  // the name the host knows the control by (Ambient.DisplayName)

    // What the host offers the control.
    struct AmbientProperties {
        uint32_t BackColor = 0xFFFFFF;
        uint32_t ForeColor = 0;
        std::string FontName;
        double FontSize = 8.25;
        bool FontBold = false, FontItalic = false;
        bool UserMode = true;  // always run time here
        std::string DisplayName;
    };
    AmbientProperties Ambient() const;

    // The controls inside this one (directly or through other containers).
    std::vector<Control*> ContainedControls() const;

    void Move(int left, int top, int width, int height) override;
    bool ResizeInnerPixels(int width, int height) override { return ResizeSurfaceControl(*this, *this, width, height); }
    using Control::Move;

    // Raised by the widget; public so that tests can drive the control as the user does.
    // X and Y are in the control's scale units.
    void RaisePaint();
    void RaiseMouseDown(int button, int shift, float x, float y);
    void RaiseMouseMove(int button, int shift, float x, float y);
    void RaiseMouseUp(int button, int shift, float x, float y);
    void RaiseClick();
    void RaiseDblClick();
    void RaiseKeyDown(int& keyCode, int shift);
    void RaiseKeyPress(int& keyAscii);
    void RaiseKeyUp(int& keyCode, int shift);
    void RaiseShow();
    void RaiseHide();

protected:
    // Called by a property's setter after it took the value. Before the start the property's
    // entry as UserControl_WriteProperties writes it becomes the stored setting (a value equal
    // to its default drops it); afterwards nothing.
    void PropertyChanged(const std::string& name);

    virtual void UserControl_Initialize() {}
    virtual void UserControl_InitProperties() {}
    virtual void UserControl_ReadProperties(PropertyBag& PropBag) {}
    virtual void UserControl_WriteProperties(PropertyBag& PropBag) {}
    virtual void UserControl_Resize() {}
    virtual void UserControl_Paint() {}
    virtual void UserControl_Show() {}
    virtual void UserControl_Hide() {}
    virtual void UserControl_Terminate() {}
    virtual void UserControl_MouseDown(int Button, int Shift, float X, float Y) {}
    virtual void UserControl_MouseMove(int Button, int Shift, float X, float Y) {}
    virtual void UserControl_MouseUp(int Button, int Shift, float X, float Y) {}
    virtual void UserControl_Click() {}
    virtual void UserControl_DblClick() {}
    virtual void UserControl_KeyDown(int& KeyCode, int Shift) {}
    virtual void UserControl_KeyPress(int& KeyAscii) {}
    virtual void UserControl_KeyUp(int& KeyCode, int Shift) {}

    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void Invalidate() override;

private:
    void UpdateInnerSize();
    int EdgeFromStyles() const;
    PropertyBag layout_;
    bool placeNew_ = false, started_ = false, sited_ = false, terminated_ = false, shown_ = false;
    bool givenSettings_ = false;  // code set properties before the start
    bool inPaint_ = false;
    int32_t style_ = 0, exStyle_ = 0;
    int edge_ = 0;
};

}  // namespace forms
