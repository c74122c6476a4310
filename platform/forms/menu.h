// Menus: items with caption, check mark, enabled and visible state, shortcut and Click (a menu
// with items raises Click when it opens). Pop-up menus go through a hook in tests.
#pragma once

#include "platform/forms/forms.h"

namespace forms {

class Menu : public Control {
public:
    explicit Menu(Form& parent) : Control(parent) {}
    ~Menu() override;
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& s);
    bool IsSeparator() const { return caption_ == "-"; }
    bool Checked = false;
    std::string Shortcut;  // e.g. "Ctrl+N"
    // The menu this item is in; nullptr for a top-level menu of the form.
    Menu* ParentMenu() const { return parentMenu_; }
    void SetParentMenu(Menu* m);
    const std::vector<Menu*>& Items() const { return items_; }
    // The user chooses the item (or opens the menu): raises Click when enabled.
    void DoClick();
    basic::Event<> Click;
    // Tells whether the item still exists when a choice made earlier reaches it.
    std::weak_ptr<Menu*> Handle() const { return self_; }

protected:
    QWidget* CreateWidget(QWidget*) override { return nullptr; }

private:
    std::string caption_;
    Menu* parentMenu_ = nullptr;
    std::vector<Menu*> items_;
    std::shared_ptr<Menu*> self_ = std::make_shared<Menu*>(this);
};

// Shows the items of a menu at the mouse; returns when the user chose one or closed it. The
// chosen item's Click runs once the menu has closed, before this returns; while a run is going
// (platform/win/event_runs.h), once the run has returned.
void PopupMenu(Menu& menu);
// Tests: receives each pop-up menu and may click one of its items.
using PopupMenuHook = std::function<void(Menu&)>;
void SetPopupMenuHook(PopupMenuHook h);

// One menu item as a window's design holds it: its parent (nullptr for the bar), caption, shortcut
// and states.
void PlaceItem(Menu& m, Menu* parent, const std::string& caption, const std::string& shortcut = "",
               bool enabled = true, bool visible = true);
// Inverts the check mark; -1 when the item is now checked, else 0.
int16_t ToggleCheck(Menu& m);
// Item Index of the array alone is checked.
void CheckOnly(ControlArray<Menu>& a, int Index);

}  // namespace forms
