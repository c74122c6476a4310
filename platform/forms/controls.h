// The standard controls. Setting a value from code raises the same Click/Change the user's
// action raises, as the classic toolkit does.
#pragma once

#include "platform/forms/forms.h"

namespace forms {

// Controls with a caption: setting it shows it on the widget at once.
class CaptionedControl : public Control {
public:
    explicit CaptionedControl(Form& parent) : Control(parent) {}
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
    int Alignment = 0;  // 0 left, 1 right, 2 centre
    bool AutoSize = false;
    bool WordWrap = false;
    basic::Event<> Click, DblClick;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ShowCaption() override;
};

class CommandButton : public CaptionedControl {
public:
    explicit CommandButton(Form& parent) : CaptionedControl(parent) {}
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

class CheckBox : public CaptionedControl {
public:
    explicit CheckBox(Form& parent) : CaptionedControl(parent) {}
    int Value() const { return value_; }
    // Raises Click when the value changes (values outside 0..2 are ignored).
    void SetValue(int v);
    // The user clicks: unchecked/grayed -> checked -> unchecked.
    void DoClick();
    basic::Event<> Click;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ShowCaption() override;

private:
    int value_ = vbUnchecked;
};

class OptionButton : public CaptionedControl {
public:
    explicit OptionButton(Form& parent) : CaptionedControl(parent) {}
    bool Value() const { return value_; }
    // Setting true clears the others of the same container and raises Click when it was not
    // set; setting false raises nothing.
    void SetValue(bool v);
    void DoClick() { if (Enabled()) SetValue(true); }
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

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ShowCaption() override;
};

class TextBox : public Control {
public:
    explicit TextBox(Form& parent) : Control(parent) {}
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
    bool MultiLine = false;
    bool Locked = false;
    int Alignment = 0;
    // The user types a character: KeyPress may change or cancel (0) KeyAscii; then the text
    // changes and Change fires. Backspace (8) deletes before the caret.
    void TypeChar(int keyAscii);
    basic::Event<> Change, GotFocus, LostFocus;
    basic::Event<int&> KeyPress;
    basic::Event<int&, int> KeyDown, KeyUp;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;

private:
    friend class TextBoxWidgetAccess;
    void FromWidget(const std::string& s, int selStart, int selLength);
    std::string text_;
    int maxLength_ = 0;
    int selStart_ = 0, selLength_ = 0;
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
class ListControl : public Control {
public:
    explicit ListControl(Form& parent) : Control(parent) {}
    void AddItem(const std::string& item, int index = -1);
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
    int Style = 0;
    bool Sorted = false;
    basic::Event<> Click, DblClick;

protected:
    virtual void ItemsChanged() {}
    virtual void IndexChanged() {}
    struct Item {
        std::string text;
        int32_t data = 0;
    };
    std::vector<Item> items_;
    int listIndex_ = -1, topIndex_ = 0, newIndex_ = -1;
};

class ComboBox : public ListControl {
public:
    explicit ComboBox(Form& parent) : ListControl(parent) {}
    // The edit text (style 0 and 1); for style 2 the selected item's text.
    std::string Text() const;
    void SetText(const std::string& s);
    basic::Event<> Change;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ItemsChanged() override;
    void IndexChanged() override;

private:
    std::string text_;
};

class ListBox : public ListControl {
public:
    explicit ListBox(Form& parent) : ListControl(parent) {}
    // Check-style lists (Style 1) keep a check per item.
    bool Selected(int i) const;
    void SetSelected(int i, bool v);
    basic::Event<int> ItemCheck;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    void ItemsChanged() override;
    void IndexChanged() override;

private:
    std::vector<bool> selected_;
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
    basic::Event<> TimerEvent;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void EnabledChanged() override { Restart(); }

private:
    void Restart();
    int interval_ = 0;
    void* timer_ = nullptr;
};

}  // namespace forms
