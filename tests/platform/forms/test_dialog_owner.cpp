// Message boxes, input boxes and common dialogs open over the window whose code asks for them,
// else the program's active window (also one that stays on top), centred on it; no window of the
// program that stays on top covers them, nor a modal form; they outlive their owner when it goes
// while they are up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/menu.h"
#include "platform/forms/unanswered.h"

#include "tests/test_util/box_up.h"
#include "tests/test_util/edit_menu.h"

namespace test_dialog_owner {

using namespace forms;

namespace {

class frmOwner : public Form {
public:
    frmOwner() {
        SetCaption("Owner");
        Move(1500, 1500, 6000, 4500);
    }
};

void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void ShowActive(Form& f) {
    f.Show();
    f.Window()->activateWindow();
    Settle();
}

// A tool window that stays on top, as the colour chart: a box is asked from its text box's
// Change, from its pop-up menu's item (shown on a click of its picture) and from its timer.
class frmOnTop : public Form {
public:
    TextBox txbValue{*this};
    PictureBox picSwatch{*this};
    Menu mnuPop{*this}, mnuPopReset{*this};
    Timer tmrBlink{*this};
    frmOnTop() {
        SetCaption("On top");
        BorderStyle = 4;
        Move(3000, 2000, 4500, 3000);
        SetTopMost(true);
        txbValue.Move(150, 150, 1200, 300);
        picSwatch.Move(150, 600, 1200, 900);
        PlaceItem(mnuPop, nullptr, "Pop", "", true, false);
        PlaceItem(mnuPopReset, &mnuPop, "&Reset");
        txbValue.Change.Connect([] { MsgBox("Illegal character found."); });
        picSwatch.MouseUp.Connect([this](int, int, float, float) { PopupMenu(mnuPop); });
        mnuPopReset.Click.Connect([] { MsgBox("Reset?", vbYesNo); });
        tmrBlink.TimerEvent.Connect([this] {
            tmrBlink.SetEnabled(false);
            MsgBox("Time is up.");
        });
        tmrBlink.SetEnabled(false);
    }
};

}  // namespace

TEST(DialogOwner, EveryBoxOpensOverTheActiveWindowCentredOnIt) {
    struct Case {
        const char* name;
        bool topMost;
        bool box;  // a message or input box, with the close box alone
        std::function<void()> show;
    } cases[] = {
        {"message box", false, true, [] { MsgBox("File missing.", vbExclamation); }},
        {"message box over a window on top", true, true, [] { MsgBox("Continue to try next file, if any?", vbYesNo); }},
        {"input box", true, true, [] { InputBox("Name:", "Rename", "x"); }},
        {"colour dialog", true, false, [] { ShowColor(ColorDialogOptions{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmOwner f;
        f.SetTopMost(c.topMost);
        ShowActive(f);
        const testutil::BoxSeen s = testutil::WhileBoxUp(c.show);
        ASSERT_TRUE(s.seen);
        EXPECT_EQ(s.owner, f.Window());
        EXPECT_LE((s.centre - s.ownerCentre).manhattanLength(), 4)
            << s.centre.x() << "," << s.centre.y() << " vs " << s.ownerCentre.x() << "," << s.ownerCentre.y();
        if (c.box) {
            EXPECT_TRUE(s.closeBoxOnly);
        }
        f.Unload();
    }
}

TEST(DialogOwner, WithNoWindowShownABoxHasNoOwner) {
    const testutil::BoxSeen s = testutil::WhileBoxUp([] { MsgBox("Alone."); });
    ASSERT_TRUE(s.seen);
    EXPECT_EQ(s.owner, nullptr);
}

// The owner goes while its box is up (a timer of its own unloads it): the box ends with it, as
// cancelled, and is freed once.
TEST(DialogOwner, ABoxOutlivesTheOwnerThatGoesWhileItIsUp) {
    auto f = std::make_unique<frmOwner>();
    ShowActive(*f);
    QPointer<QWidget> ownerWindow = f->Window();
    bool stillUp = true;
    const testutil::BoxSeen s = testutil::WhileBoxUp([] { EXPECT_EQ(MsgBox("Going.", vbOKCancel), vbCancel); },
                           [&] {
                               f->Unload();
                               f.reset();
                               stillUp = QApplication::activeModalWidget() != nullptr;
                           });
    ASSERT_TRUE(s.seen);
    EXPECT_TRUE(ownerWindow.isNull());
    EXPECT_FALSE(stillUp);
}

// The window on top was not activated (a right click, a timer): its boxes are still its own,
// and open above it rather than under it with the active window.
TEST(DialogOwner, ABoxAskedByAWindowsOwnCodeIsOwnedByIt) {
    struct Case {
        const char* name;
        std::function<void(frmOnTop&)> ask;
    } cases[] = {
        {"its text box's own menu: Paste",
         [](frmOnTop& f) {
             QApplication::clipboard()->setText("a");
             testutil::PasteFromEditMenu(f.txbValue.Widget());
         }},
        {"its pop-up menu's item",
         [](frmOnTop& f) {
             SetPopupMenuHook([](Menu& m) { m.Items().front()->DoClick(); });
             QTest::mouseClick(f.picSwatch.Widget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
             SetPopupMenuHook(nullptr);
         }},
        {"its timer",
         [](frmOnTop& f) {
             f.tmrBlink.SetInterval(1);
             f.tmrBlink.SetEnabled(true);
             for (int i = 0; i < 200 && f.tmrBlink.Enabled(); ++i) QTest::qWait(1);
             Settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmOnTop onTop;
        onTop.Show();
        frmOwner main;
        ShowActive(main);
        ASSERT_EQ(QApplication::activeWindow(), main.Window());
        const testutil::BoxSeen s = testutil::WhileBoxUp([&] { c.ask(onTop); });
        ASSERT_TRUE(s.seen);
        EXPECT_EQ(s.owner, onTop.Window());
        EXPECT_TRUE(s.staysOnTop);
        main.Unload();
        onTop.Unload();
    }
}

// A box of a window that is not on top, asked while one of the program's windows stays on top
// (the chart, the browser): it stays on top too, so that window cannot cover it. Without one,
// it does not (it would cover other programs' windows for nothing).
TEST(DialogOwner, WhileAWindowOfTheProgramStaysOnTopEveryBoxDoesToo) {
    struct Case {
        const char* name;
        std::function<void()> show;
    } kinds[] = {
        {"message box", [] { MsgBox("Not a valid picture.", vbExclamation); }},
        {"input box", [] { InputBox("Name:", "Rename", "x"); }},
        {"colour dialog", [] { ShowColor(ColorDialogOptions{}); }},
    };
    for (const bool onTopUp : {true, false}) {
        for (const Case& c : kinds) {
            SCOPED_TRACE(std::string(c.name) + (onTopUp ? ", a window on top up" : ", none on top"));
            frmOnTop onTop;
            if (onTopUp) onTop.Show();
            frmOwner main;
            ShowActive(main);
            const testutil::BoxSeen s = testutil::WhileBoxUp(c.show);
            ASSERT_TRUE(s.seen);
            EXPECT_EQ(s.owner, main.Window());
            EXPECT_EQ(s.staysOnTop, onTopUp);
            main.Unload();
            onTop.Unload();
        }
    }
}

// A modal form stays on top while it is up and a window of the program does too (under the chart
// its buttons would be out of reach, and nothing else takes input), and gives that back when it
// has closed.
TEST(DialogOwner, WhileAWindowOfTheProgramStaysOnTopAModalFormDoesToo) {
    for (const bool onTopUp : {true, false}) {
        SCOPED_TRACE(onTopUp ? "a window on top up" : "none on top");
        frmOnTop onTop;
        if (onTopUp) onTop.Show();
        frmOwner main;
        ShowActive(main);
        frmOwner modal;
        bool seen = false, onTopWhileUp = false;
        UnansweredModalHandler failing = SetUnansweredModalHandler(nullptr);
        QTimer::singleShot(0, [&] {
            seen = modal.Visible() && modal.Window()->isVisible();
            onTopWhileUp = (modal.Window()->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
            modal.Hide();
        });
        modal.Show(Modal);
        SetUnansweredModalHandler(std::move(failing));
        EXPECT_TRUE(seen);
        EXPECT_EQ(onTopWhileUp, onTopUp);
        EXPECT_FALSE(modal.Window()->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(modal.TopMost());
        modal.Unload();
        main.Unload();
        onTop.Unload();
    }
}

}  // namespace test_dialog_owner
