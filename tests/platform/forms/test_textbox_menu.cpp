// A text box's context menu switched off and on, also before its widget exists.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

#include "platform/forms/controls.h"

namespace test_textbox_menu {

namespace {

class TextForm : public forms::Form {
public:
    forms::TextBox single{*this}, multi{*this};
    TextForm() { multi.MultiLine = true; }
};

// Right-clicks the box's widget; true when a menu popped up (it is closed again).
bool MenuOnRightClick(forms::TextBox& box) {
    QWidget* w = box.Widget();
    // A multi-line edit gets the mouse's events through its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(3, 3), w->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(w, &ev);
    // The edit's menu is a top-level QMenu shown at the click.
    bool shown = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(top) && top->isVisible()) {
            shown = true;
            top->close();
        }
    }
    QApplication::processEvents();
    return shown;
}

TEST(TextBoxContextMenu, SwitchedOffAndOnAgain) {
    TextForm f;
    f.Show();
    for (forms::TextBox* box : {&f.single, &f.multi}) {
        EXPECT_TRUE(MenuOnRightClick(*box));
        box->SetContextMenuEnabled(false);
        EXPECT_FALSE(MenuOnRightClick(*box));
        box->SetContextMenuEnabled(true);
        EXPECT_TRUE(MenuOnRightClick(*box));
    }
    f.Unload();
}

TEST(TextBoxContextMenu, SettingKeptWhenTheWidgetIsMadeLater) {
    TextForm f;
    f.single.SetContextMenuEnabled(false);
    f.Show();
    EXPECT_FALSE(MenuOnRightClick(f.single));
    // A multi-line change makes another widget; the setting goes with it.
    f.single.MultiLine = true;
    EXPECT_FALSE(MenuOnRightClick(f.single));
    f.Unload();
}

}  // namespace

}  // namespace test_textbox_menu
