// The standard controls. Setting a value from code raises the same Click/Change the user's
// action raises, as the classic toolkit does.
#pragma once

#include <utility>

#include "platform/forms/forms.h"

namespace forms {

// A design property that may be assigned at any time: assigning a new value shows it on the
// widget at once. Reads like the plain value (lbl.Alignment = 2; if (lbl.AutoSize) ...).
template <class T>
class Setting {
public:
    Setting(Control* owner, T v) : owner_(owner), v_(std::move(v)) {}
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting& o) { return *this = o.v_; }
    Setting& operator=(T v) {
        if (!(v == v_)) {
            v_ = std::move(v);
            owner_->SettingChanged();
        }
        return *this;
    }
    operator const T&() const { return v_; }
    const T& Get() const { return v_; }
    friend bool operator==(const Setting& a, const T& b) { return a.v_ == b; }

private:
    Control* owner_;
    T v_;
};

// Font and colours of the controls that show text. Colours have red in the low byte.
struct Appearance {
    Appearance(Control* owner, uint32_t back)
        : FontName(owner, "MS Sans Serif"), FontSize(owner, 8.25), FontBold(owner, false), FontItalic(owner, false),
          FontUnderline(owner, false), ForeColor(owner, 0x000000), BackColor(owner, back) {}
    Setting<std::string> FontName;
    Setting<double> FontSize;  // points
    Setting<bool> FontBold, FontItalic, FontUnderline;
    Setting<uint32_t> ForeColor, BackColor;
};

// The button face and window colours of the fixed system colour table.
constexpr uint32_t vbButtonFace = gdi::colour::kLightGrey, vbWindowBackground = gdi::colour::kWhite;

// Controls with a caption: setting it shows it on the widget at once.
class CaptionedControl : public Control, public Appearance {
public:
    explicit CaptionedControl(Form& parent) : Control(parent), Appearance(this, vbButtonFace) {}
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& s) {
        caption_ = s;
        if (HasWidget()) ShowCaption();
    }

protected:
    virtual void ShowCaption() = 0;
    std::string caption_;
};

class Label : public CaptionedControl {
public:
    explicit Label(Form& parent) : CaptionedControl(parent) {}
    Setting<int> Alignment{this, 0};  // 0 left, 1 right, 2 centre
    // The label takes the size of its caption (with WordWrap only its height changes).
    Setting<bool> AutoSize{this, false};
    Setting<bool> WordWrap{this, false};
    Setting<int> BackStyle{this, 1};  // 0 transparent, 1 opaque
    // "&" marks the access key (shown underlined, "&&" shows one "&"); off, "&" is plain text.
    Setting<bool> UseMnemonic{this, true};
    basic::Event<> Click, DblClick;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ShowCaption() override;
    void UserClicked() override { if (Enabled()) Click.Raise(); }
    void UserDblClicked() override { if (Enabled()) DblClick.Raise(); }
};

// Buttons in the graphical style (Style 1): the face in BackColor with Picture, DownPicture
// while pressed (or checked) and DisabledPicture when disabled; the caption below the picture.
class GraphicalButton : public CaptionedControl {
public:
    explicit GraphicalButton(Form& parent) : CaptionedControl(parent) {}
    Setting<int> Style{this, 0};  // 0 standard, 1 graphical
    const imaging::Picture& Picture() const { return picture_; }
    void SetPicture(const imaging::Picture& p) { picture_ = p; SettingChanged(); }
    const imaging::Picture& DownPicture() const { return downPicture_; }
    void SetDownPicture(const imaging::Picture& p) { downPicture_ = p; SettingChanged(); }
    const imaging::Picture& DisabledPicture() const { return disabledPicture_; }
    void SetDisabledPicture(const imaging::Picture& p) { disabledPicture_ = p; SettingChanged(); }
    // Whether the face is drawn pressed by the state (a checked graphical check or option button).
    virtual bool ShownPressed() const { return false; }

protected:
    void SettingChanged() override;
    void EnabledChanged() override { SettingChanged(); }
    // Makes the graphical widget; clicks call the given function.
    QWidget* CreateGraphical(QWidget* parent, bool checkable);
    void SyncGraphical();
    int madeStyle_ = -1;

private:
    imaging::Picture picture_, downPicture_, disabledPicture_;
};

class CommandButton : public GraphicalButton {
public:
    explicit CommandButton(Form& parent) : GraphicalButton(parent) {}
    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v);
    // Setting Value to true clicks the button, as the toolkit does.
    void SetValue(bool v) { if (v) DoClick(); }
    // Clicks (as the user does): raises Click when enabled.
    void DoClick();
    basic::Event<> Click;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ShowCaption() override;

private:
    bool default_ = false, cancel_ = false;
};

class CheckBox : public GraphicalButton {
public:
    explicit CheckBox(Form& parent) : GraphicalButton(parent) {}
    int Value() const { return value_; }
    // Raises Click when the value changes (values outside 0..2 are ignored).
    void SetValue(int v);
    // The user clicks: unchecked/grayed -> checked -> unchecked.
    void DoClick();
    bool ShownPressed() const override { return value_ != vbUnchecked; }
    basic::Event<> Click;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ShowCaption() override;

private:
    int value_ = vbUnchecked;
};

class OptionButton : public GraphicalButton {
public:
    explicit OptionButton(Form& parent) : GraphicalButton(parent) {}
    bool Value() const { return value_; }
    // Setting true clears the others of the same container and raises Click when it was not
    // set; setting false raises nothing.
    void SetValue(bool v);
    void DoClick() { if (Enabled()) SetValue(true); }
    bool ShownPressed() const override { return value_; }
    basic::Event<> Click;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ShowCaption() override;

private:
    bool value_ = false;
};

class Frame : public CaptionedControl {
public:
    explicit Frame(Form& parent) : CaptionedControl(parent) {}
    basic::Event<> Click, DblClick;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ShowCaption() override;
    void UserClicked() override { if (Enabled()) Click.Raise(); }
    void UserDblClicked() override { if (Enabled()) DblClick.Raise(); }
};

class TextBox : public Control, public Appearance {
public:
    explicit TextBox(Form& parent) : Control(parent), Appearance(this, vbWindowBackground) {}
    const std::string& Text() const { return text_; }
    // Raises Change when the text differs.
    void SetText(const std::string& s);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSelStart(int v);
    void SetSelLength(int v);
    std::string SelText() const;
    // Replaces the selection (as typing does); raises Change.
    void SetSelText(const std::string& s);
    Setting<bool> MultiLine{this, false};
    Setting<bool> Locked{this, false};
    Setting<int> Alignment{this, 0};  // 0 left, 1 right, 2 centre
    // Shown for each character of a single-line box (empty: the text itself).
    Setting<std::string> PasswordChar{this, ""};
    Setting<int> ScrollBars{this, 0};  // multi-line: 0 none, 1 horizontal (no wrap), 2 vertical, 3 both
    // The user types a character: KeyPress may change or cancel (0) KeyAscii; then the text
    // changes and Change fires. Backspace (8) deletes before the caret.
    void TypeChar(int keyAscii);
    // The lines the box shows (EM_GETLINECOUNT): a multi-line box counts the lines it wraps
    // into at its width, at least one. LineIndex (EM_LINEINDEX): where line n starts in Text
    // (a line break counts two), -1 when the box has no such line.
    int LineCount();
    int LineIndex(int line);
    // The lines the box would show if it held text, as LineCount counts them, without setting
    // it (no Change, no new layout of the box): atMost + 1 once there are more than atMost.
    int LineCountOf(const std::string& text, int atMost);
    // The edit's own context menu (cut, copy, paste, undo) on a right click; keyboard editing
    // keeps working without it.
    bool ContextMenuEnabled() const { return contextMenu_; }
    void SetContextMenuEnabled(bool v);
    basic::Event<> Change, GotFocus, LostFocus;
    basic::Event<int&> KeyPress;
    basic::Event<int&, int> KeyDown, KeyUp;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void SettingChanged() override;

private:
    friend class TextBoxWidgetAccess;
    int madeMultiLine_ = -1;
    void FromWidget(const std::string& s, int selStart, int selLength);
    std::string text_;
    int maxLength_ = 0;
    int selStart_ = 0, selLength_ = 0;
    bool contextMenu_ = true;
};

class ScrollBar : public Control {
public:
    ScrollBar(Form& parent, bool horizontal) : Control(parent), horizontal_(horizontal) {}
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Value() const { return value_; }
    void SetMin(int v);
    void SetMax(int v);
    // Raises Change when the value differs; out of range values are clamped.
    void SetValue(int v);
    int SmallChange() const { return smallChange_; }
    int LargeChange() const { return largeChange_; }
    void SetSmallChange(int v);
    void SetLargeChange(int v);
    // The user: arrow or track clicks (Change), thumb drag (Scroll while moving, Change on release).
    void ClickArrow(bool up);
    void ClickTrack(bool up);
    void BeginDrag();
    void DragTo(int v);
    void EndDrag();
    basic::Event<> Change, Scroll;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    bool HasMouseEvents() const override { return false; }

private:
    int Clamp(int v) const;
    bool horizontal_;
    int min_ = 0, max_ = 32767, value_ = 0;
    int smallChange_ = 1, largeChange_ = 1;
    bool dragging_ = false;
    int dragStart_ = 0;
};

class HScrollBar : public ScrollBar {
public:
    explicit HScrollBar(Form& parent) : ScrollBar(parent, true) {}
};
class VScrollBar : public ScrollBar {
public:
    explicit VScrollBar(Form& parent) : ScrollBar(parent, false) {}
};

// Shared by ComboBox and ListBox: the item list, ItemData, ListIndex with Click.
class ListControl : public Control, public Appearance {
public:
    explicit ListControl(Form& parent) : Control(parent), Appearance(this, vbWindowBackground) {}
    void AddItem(const std::string& item, int index = -1);
    // Adds the items in turn as AddItem would (at the end, or in order when Sorted), the widget
    // told once; NewIndex is the last one's place.
    void AddItems(const std::vector<std::string>& items);
    void RemoveItem(int index);
    void Clear();
    std::string List(int i) const;
    void SetList(int i, const std::string& s);
    int ListCount() const { return static_cast<int>(items_.size()); }
    int ListIndex() const { return listIndex_; }
    // Raises Click when the index changes (-1 clears the selection).
    void SetListIndex(int i);
    int32_t ItemData(int i) const;
    void SetItemData(int i, int32_t v);
    int NewIndex() const { return newIndex_; }
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int i);
    // Combo: 0 drop-down combo, 1 simple combo, 2 drop-down list. List: 0 standard, 1 check boxes.
    Setting<int> Style{this, 0};
    // Items are kept in case-insensitive order; turning it on sorts the items there are.
    Setting<bool> Sorted{this, false};
    basic::Event<> Click, DblClick;

protected:
    void SettingChanged() override;
    virtual void ItemsChanged() {}
    virtual void IndexChanged() {}
    // After IndexChanged when ListIndex was set (not TopIndex): a list scrolls the line into view.
    virtual void ListIndexSet() {}
    struct Item {
        std::string text;
        int32_t data = 0;
        bool selected = false;  // list boxes with several selected items or ticks
    };
    std::vector<Item> items_;
    int listIndex_ = -1, topIndex_ = 0, newIndex_ = -1;
};

class ComboBox : public ListControl {
public:
    explicit ComboBox(Form& parent) : ListControl(parent) {}
    basic::Event<> DropDown;
    // The edit text (style 0 and 1); for style 2 the selected item's text.
    std::string Text() const;
    void SetText(const std::string& s);
    basic::Event<> Change;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ItemsChanged() override;
    void IndexChanged() override;
    bool HasMouseEvents() const override { return false; }

private:
    std::string text_;
};

constexpr int vbMultiSelectNone = 0, vbMultiSelectSimple = 1, vbMultiSelectExtended = 2;

class ListBox : public ListControl {
public:
    explicit ListBox(Form& parent) : ListControl(parent) {}
    // 0 one item, 1 each click toggles an item, 2 Shift and Ctrl extend the selection.
    Setting<int> MultiSelect{this, vbMultiSelectNone};
    // Whether item i is selected (check-style lists: ticked). In a single-selection list it is
    // the ListIndex item. Setting a change raises Click, or ItemCheck in a check-style list.
    bool Selected(int i) const;
    void SetSelected(int i, bool v);
    int SelCount() const;
    basic::Event<int> ItemCheck;

    // Tab stops in dialog units (a quarter of the average character width of the list's
    // font): none = every 32 units, one value n = every n units, more = those positions.
    void SetTabStops(std::vector<int> units);
    const std::vector<int>& TabStops() const { return tabStops_; }
    static int DialogUnitsToPixels(int units, int averageCharWidth);
    // The average character width of the list's font, in pixels.
    int AverageCharWidth() const;
    // The first tab stop after x, in pixels from the start of the item's text.
    int NextTabStop(int xPixels) const;
    // Where each tab-separated part of item i starts, in pixels from the start of its text.
    std::vector<int> ColumnPixels(int i) const;

    // The user: clicks item i with the shift bits (vbShiftMask, vbCtrlMask), as the mouse
    // does; toggles the tick of item i in a check-style list.
    void ClickItem(int i, int shift = 0);
    void ToggleCheck(int i);
    // The item under a point of the list (twips from its corner), -1 when none (or no widget yet).
    int ItemAt(float x, float y);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void SettingChanged() override;
    void ItemsChanged() override;
    void IndexChanged() override;
    void ListIndexSet() override;

private:
    bool MultiState() const { return MultiSelect != vbMultiSelectNone || Style == 1; }
    void ShowItems();
    void ShowSelection();
    void FromWidgetSelection();
    std::vector<int> tabStops_;
    int anchor_ = -1;
};

// A timer raises Timer every Interval milliseconds while Enabled and Interval > 0. Tests fire
// it with Fire() instead of waiting.
class Timer : public Control {
public:
    explicit Timer(Form& parent) : Control(parent) {}
    ~Timer() override;
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    // Raises Timer once, as an elapsed interval would.
    void Fire();
    // A system timer is counting for it: only while Enabled and Interval > 0 in a running
    // application, so a stopped timer never wakes the program.
    bool Running() const;
    basic::Event<> TimerEvent;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void EnabledChanged() override { Restart(); }
    bool HasMouseEvents() const override { return false; }

private:
    void Restart();
    int interval_ = 0;
    void* timer_ = nullptr;
};

}  // namespace forms
