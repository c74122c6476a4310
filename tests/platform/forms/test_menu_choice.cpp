// A chosen menu item runs once Qt's menu code has returned to the event loop: its handler may show
// a box, run DoEvents or rebuild the menus without freeing a menu Qt is still inside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/menu.h"
#include "platform/forms/unanswered.h"

namespace test_menu_choice {

using namespace forms;

namespace {

// A View menu whose item switches the screen mode: it greys the Tools menu (so the bar is built
// anew), runs DoEvents, and asks a question, as the program's modes do.
class frmModes : public Form {
public:
    Menu mnuView{*this}, mnuViewMode{*this}, mnuTools{*this}, mnuToolsPen{*this};
    TextBox txbValue{*this};
    std::vector<std::string> log;
    QPointer<QMenuBar> barWhenRun;
    frmModes() {
        PlaceItem(mnuView, nullptr, "&View");
        PlaceItem(mnuViewMode, &mnuView, "Toggle &Mode", "F9");
        PlaceItem(mnuTools, nullptr, "&Tools");
        PlaceItem(mnuToolsPen, &mnuTools, "&Pen");
        mnuViewMode.Click.Connect([this] {
            barWhenRun = Window()->findChild<QMenuBar*>();
            mnuTools.SetEnabled(!mnuTools.Enabled());
            DoEvents();
            MsgBox("Mode changed.");
            log.push_back("mode");
        });
        txbValue.Change.Connect([this] {
            DoEvents();
            MsgBox("Illegal character found.");
            log.push_back("change " + txbValue.Text());
        });
    }
    QMenuBar* Bar() { return Window()->findChild<QMenuBar*>(); }
};

struct MenuChoice : ::testing::Test {
    std::vector<std::string> boxes;
    void SetUp() override {
        SetMsgBoxHook([this](const std::string& prompt, const std::string&, int) {
            boxes.push_back(prompt);
            return vbOK;
        });
    }
    void TearDown() override {
        SetMsgBoxHook(nullptr);
        SetPopupMenuHook(nullptr);
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    static void Show(Form& f) {
        f.Show();
        f.Window()->activateWindow();
        Settle();
    }
    static void Type(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = QApplication::activePopupWidget();
        if (w && w->focusWidget()) w = w->focusWidget();
        if (!w) w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key, mods);
    }
};

}  // namespace

TEST_F(MenuChoice, ABarItemRunsAfterTheMenuHasClosedAndMayRebuildTheBar) {
    frmModes f;
    Show(f);
    f.txbValue.SetFocus();
    QPointer<QMenuBar> bar = f.Bar();
    ASSERT_NE(bar, nullptr);
    QPointer<QMenu> menu = bar->actions()[0]->menu();
    ASSERT_NE(menu, nullptr);
    menu->popup(f.Widget()->mapToGlobal(QPoint(0, 0)));
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    Type(Qt::Key_Down);
    Type(Qt::Key_Return);
    // Inside the menu's key handling nothing of the item has run.
    EXPECT_TRUE(f.log.empty());
    EXPECT_TRUE(f.mnuTools.Enabled());
    Settle();
    EXPECT_EQ(f.log, std::vector<std::string>{"mode"});
    EXPECT_EQ(boxes, std::vector<std::string>{"Mode changed."});
    EXPECT_FALSE(f.mnuTools.Enabled());
    // The bar was rebuilt once the menu had closed, and shows the greyed menu.
    EXPECT_TRUE(bar.isNull());
    ASSERT_NE(f.Bar(), nullptr);
    EXPECT_FALSE(f.Bar()->actions()[1]->isEnabled());
    f.Unload();
}

TEST_F(MenuChoice, AKeyOfAnItemRunsOnceTheKeyIsDoneWith) {
    frmModes f;
    Show(f);
    f.txbValue.SetFocus();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        f.log.clear();
        QPointer<QMenuBar> bar = f.Bar();
        Type(Qt::Key_F9);
        EXPECT_TRUE(f.log.empty());
        Settle();
        EXPECT_EQ(f.log, std::vector<std::string>{"mode"});
        // The bar that held the key's action was rebuilt after the key.
        EXPECT_TRUE(bar.isNull());
        EXPECT_EQ(f.mnuTools.Enabled(), round % 2 == 1);
    }
    f.Unload();
}

// An item chosen before its form went away is not run.
TEST_F(MenuChoice, AnItemGoneBeforeItsTurnIsSkipped) {
    auto f = std::make_unique<frmModes>();
    Show(*f);
    f->txbValue.SetFocus();
    QMenu* menu = f->Bar()->actions()[0]->menu();
    menu->popup(f->Widget()->mapToGlobal(QPoint(0, 0)));
    Type(Qt::Key_Down);
    Type(Qt::Key_Return);
    f->Unload();
    f.reset();
    Settle();
    EXPECT_TRUE(boxes.empty());
}

// The chosen item of a pop-up menu runs after the menu is gone, before PopupMenu returns.
TEST_F(MenuChoice, APopupItemRunsOnceItsMenuIsGoneBeforePopupMenuReturns) {
    frmModes f;
    Show(f);
    // The real menu runs its loop here; it is answered from inside that loop.
    UnansweredModalHandler failing = SetUnansweredModalHandler(nullptr);
    QPointer<QMenu> shown;
    QMetaObject::invokeMethod(qApp, [&] {
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!shown) return;
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Return);
    }, Qt::QueuedConnection);
    bool menuAliveInHandler = true;
    auto c = f.mnuViewMode.Click.Connect([&] { menuAliveInHandler = !shown.isNull(); });
    PopupMenu(f.mnuView);
    SetUnansweredModalHandler(std::move(failing));
    f.mnuViewMode.Click.Disconnect(c);
    EXPECT_FALSE(menuAliveInHandler);
    EXPECT_EQ(f.log, std::vector<std::string>{"mode"});
    EXPECT_EQ(boxes, std::vector<std::string>{"Mode changed."});
    f.Unload();
}

// A text box's own menu: Paste reaches the box after the menu has closed; the Change handler's
// DoEvents and message box run outside Qt's menu code, and both menus are freed afterwards.
TEST_F(MenuChoice, PasteFromATextBoxMenuRunsAfterTheMenuHasClosed) {
    frmModes f;
    Show(f);
    QApplication::clipboard()->setText("12a");
    auto* edit = qobject_cast<QLineEdit*>(f.txbValue.Widget());
    ASSERT_NE(edit, nullptr);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(3, 3), edit->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(edit, &ev);
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().contains("Paste")) paste = a;
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    menu->setActiveAction(paste);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(f.log.empty());
    Settle();
    EXPECT_EQ(f.log, std::vector<std::string>{"change 12a"});
    EXPECT_EQ(boxes, std::vector<std::string>{"Illegal character found."});
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(edit->findChildren<QMenu*>().isEmpty());
    f.Unload();
}

}  // namespace test_menu_choice
