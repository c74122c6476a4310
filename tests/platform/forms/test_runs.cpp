// What the user asks while a run is going (an event's handler that lets the waiting events run):
// a menu choice, a shortcut key, a pop-up menu's choice, a title-bar close and Alt+F4 wait until
// the run has returned (a close reaches a form that answers it itself at once), as does a button's
// command given in place of a menu item, and no window takes a dropped file; in a modal loop the
// run opens they do not; a DoEvents called outside any event's handler is no run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/command_closes.h"
#include "platform/forms/controls.h"
#include "platform/forms/menu.h"
#include "platform/forms/unanswered.h"
#include "tests/test_util/user_closes.h"

namespace test_runs {

using namespace forms;

namespace {

std::vector<std::string> g_log;

class frmRunner : public Form {
public:
    Menu mnuWork{*this}, mnuWorkNow{*this}, mnuPopup{*this}, mnuPopupNow{*this};
    TextBox txbNote{*this};
    ListBox lisFiles{*this};
    std::string tag;
    bool declines = false;  // its close is answered No
    explicit frmRunner(std::string t) : tag(std::move(t)) {
        Name = "frmRunner";
        txbNote.Move(120, 120, 2400, 285);
        lisFiles.Move(120, 600, 2400, 1200);
        lisFiles.SetOLEDropMode(vbOLEDropManual);
        lisFiles.OLEDragDrop.Connect([this](DataObject& d, int&, int, int, float, float) {
            g_log.push_back(tag + " drop " + d.Files.front());
        });
        PlaceItem(mnuWork, nullptr, "&Work");
        PlaceItem(mnuWorkNow, &mnuWork, "&Now", "F9");
        PlaceItem(mnuPopup, nullptr, "mnuPopup", "", true, false);
        PlaceItem(mnuPopupNow, &mnuPopup, "Now");
        for (Menu* m : {&mnuWorkNow, &mnuPopupNow}) m->Click.Connect([this] { g_log.push_back(tag + " command"); });
    }
    // A file dragged from the desktop and dropped on the list; true when the list took it.
    bool DropFile() {
        QWidget* vp = static_cast<QListWidget*>(lisFiles.Widget())->viewport();
        QMimeData md;
        md.setUrls({QUrl::fromLocalFile("/tmp/a.gif")});
        QDragEnterEvent enter(QPoint(3, 4), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &enter);
        QDropEvent drop(QPointF(3, 4), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &drop);
        return enter.isAccepted() && drop.isAccepted();
    }
    QAction* BarItem() { return Window()->findChild<QMenuBar*>()->actions()[0]->menu()->actions()[0]; }
    // The pop-up menu at the mouse, its item chosen with the keys from inside the menu's loop.
    void ChooseFromPopup() {
        QMetaObject::invokeMethod(qApp, [] {
            QWidget* shown = QApplication::activePopupWidget();
            if (!shown) return;
            QTest::keyClick(shown, Qt::Key_Down);
            QTest::keyClick(shown, Qt::Key_Return);
        }, Qt::QueuedConnection);
        PopupMenu(mnuPopup);
        g_log.push_back(tag + " popup returns");
    }
    // A run: what the user does arrives in its first DoEvents.
    void Run(const std::function<void()>& userDoes) {
        g_log.push_back("run");
        QMetaObject::invokeMethod(qApp, userDoes, Qt::QueuedConnection);
        for (int i = 0; i < 4; ++i) DoEvents();
        g_log.push_back("run ends");
    }

private:
    void Form_QueryUnload(int& Cancel, int) override {
        g_log.push_back(tag + " query");
        if (declines) Cancel = 1;
    }
};

// Alt+F4 as the platform sends it.
using testutil::AltF4;

void Settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// The real menus and modal loop run here, answered from inside them.
struct Runs : ::testing::Test {
    UnansweredModalHandler failing;
    void SetUp() override {
        g_log.clear();
        failing = SetUnansweredModalHandler(nullptr);
    }
    void TearDown() override { SetUnansweredModalHandler(std::move(failing)); }
    static void Show(Form& f) {
        f.Show();
        f.Window()->activateWindow();
        Settle();
    }
    // The run as an event's handler, as the program's runs are.
    static void RunFromEvent(frmRunner& f, const std::function<void()>& userDoes) {
        QMetaObject::invokeMethod(qApp, [&f, userDoes] { f.Run(userDoes); }, Qt::QueuedConnection);
        Settle();
    }
};

struct AskedCase {
    const char* name;
    std::function<void(frmRunner&)> userDoes;
    std::vector<std::string> log;
    bool closes;
    bool answersClose = false;  // the form answers a close during a run itself
    bool declines = false;
};

TEST_F(Runs, WhatTheUserAsksDuringARunWaitsUntilItHasReturned) {
    const AskedCase cases[] = {
        {"bar item", [](frmRunner& f) { f.BarItem()->trigger(); }, {"run", "run ends", "A command"}, false},
        {"shortcut key", [](frmRunner& f) { QTest::keyClick(f.txbNote.Widget(), Qt::Key_F9); },
         {"run", "run ends", "A command"}, false},
        {"pop-up item", [](frmRunner& f) { f.ChooseFromPopup(); }, {"run", "A popup returns", "run ends", "A command"}, false},
        {"title-bar close", [](frmRunner& f) { f.Window()->close(); }, {"run", "run ends", "A query"}, true},
        {"Alt+F4", [](frmRunner& f) { AltF4(f.txbNote.Widget()); }, {"run", "run ends", "A query"}, true},
        {"title-bar close, answered by the form", [](frmRunner& f) { f.Window()->close(); },
         {"run", "A query", "run ends"}, true, true},
        {"Alt+F4, answered by the form", [](frmRunner& f) { AltF4(f.txbNote.Widget()); }, {"run", "A query", "run ends"},
         true, true},
        // Asked three times during the run, the close asks its question once after it.
        {"title-bar close and Alt+F4 again and again, declined",
         [](frmRunner& f) {
             f.Window()->close();
             AltF4(f.txbNote.Widget());
             f.Window()->close();
         },
         {"run", "run ends", "A query"}, false, false, true},
    };
    for (const AskedCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        frmRunner f("A");
        f.AnswersCloseDuringRuns = c.answersClose;
        f.declines = c.declines;
        Show(f);
        RunFromEvent(f, [&f, &c] { c.userDoes(f); });
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(f.Loaded(), !c.closes);
        f.declines = false;
        f.Unload();
    }
}

// A file dropped while a run is going is refused; once the run has returned it is taken.
TEST_F(Runs, NoWindowTakesADropWhileARunIsGoing) {
    frmRunner f("A");
    Show(f);
    bool taken = true;
    RunFromEvent(f, [&] { taken = f.DropFile(); });
    EXPECT_FALSE(taken);
    EXPECT_EQ(g_log, (std::vector<std::string>{"run", "run ends"}));
    EXPECT_TRUE(f.DropFile());
    EXPECT_EQ(g_log.back(), "A drop /tmp/a.gif");
    f.Unload();
}

// Outside any event's handler (a test, the start-up) DoEvents is no run: what arrives runs at once.
TEST_F(Runs, ADoEventsOutsideAnyHandlerHoldsNothing) {
    frmRunner f("A");
    Show(f);
    f.Run([&f] { f.ChooseFromPopup(); });
    f.Run([&f] { f.Window()->close(); });
    EXPECT_EQ(g_log, (std::vector<std::string>{"run", "A command", "A popup returns", "run ends", "run", "A query",
                                               "run ends"}));
    EXPECT_FALSE(f.Loaded());
}

// A modal form the run shows is a level of its own: its pop-up choice and its title-bar close
// run at once, while the run waits for it.
TEST_F(Runs, InAModalLoopTheRunOpensNothingOfItsOwnWaits) {
    frmRunner f("A");
    frmRunner modal("M");
    Show(f);
    RunFromEvent(f, [&] {
        QMetaObject::invokeMethod(qApp, [&] {
            modal.ChooseFromPopup();
            modal.Window()->close();
        }, Qt::QueuedConnection);
        modal.Show(Modal);
        g_log.push_back("modal returns");
    });
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"run", "M command", "M popup returns", "M query", "modal returns", "run ends"}));
    EXPECT_FALSE(modal.Loaded());
    f.Unload();
}

// What waited for a run is dropped when the run unloaded or hid its window meanwhile (a dialog
// that ends itself): a close of a window nobody sees any more, a choice of a window unloaded.
TEST_F(Runs, WhatWaitedForARunIsDroppedWhenItsWindowWentMeanwhile) {
    const struct {
        const char* name;
        std::function<void(frmRunner&)> userDoes, runDoes;
        std::vector<std::string> log;
    } cases[] = {
        {"close, unloaded", [](frmRunner& f) { f.Window()->close(); }, [](frmRunner& f) { f.Unload(); },
         {"run", "A query", "run ends"}},
        {"close, hidden", [](frmRunner& f) { f.Window()->close(); }, [](frmRunner& f) { f.Hide(); }, {"run", "run ends"}},
        {"bar item, unloaded", [](frmRunner& f) { f.BarItem()->trigger(); }, [](frmRunner& f) { f.Unload(); },
         {"run", "A query", "run ends"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        frmRunner f("A");
        Show(f);
        RunFromEvent(f, [&f, &c] {
            c.userDoes(f);
            DoEvents();
            c.runDoes(f);
        });
        EXPECT_EQ(g_log, c.log);
        f.Unload();
    }
}

// A command a button gives in place of a menu item waits for a run as a menu choice does, runs at
// once outside one, and is dropped when its window was unloaded meanwhile.
TEST_F(Runs, AButtonsCommandWaitsForARunAsAMenuChoiceDoes) {
    const struct {
        const char* name;
        bool inRun, unloadInRun;
        std::vector<std::string> log;
    } cases[] = {
        {"in a run", true, false, {"run", "run ends", "A button"}},
        {"in a run that unloads the window", true, true, {"run", "A query", "run ends"}},
        {"outside a run", false, false, {"run", "A button", "run ends"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        frmRunner f("A");
        Show(f);
        auto press = [&f, &c] {
            AsCommand(f, [] { g_log.push_back("A button"); });
            if (c.unloadInRun) f.Unload();
        };
        if (c.inRun) RunFromEvent(f, press);
        else f.Run(press);
        Settle();
        EXPECT_EQ(g_log, c.log);
        f.Unload();
    }
}

}  // namespace

// A window whose close ends its command: a close the user asks during the command is only noted,
// the command sees it at its next yield and stops, and the window closes its own way once the
// command has returned (its unload asks it once more); outside a command the close goes on at once.
class frmStoppable : public frmRunner {
public:
    CommandCloses Closes{*this, [this] {
        g_log.push_back("S closes");
        Unload();
    }};
    frmStoppable() : frmRunner("S") {}
    void Work(const std::function<void()>& userDoes) {
        CommandCloses::Command command(Closes);
        Run(userDoes);
        g_log.push_back(Closes.Asked() ? "S stops" : "S goes on");
    }

private:
    void Form_QueryUnload(int& Cancel, int UnloadMode) override {
        g_log.push_back("S query");
        Closes.QueryUnload(Cancel, UnloadMode);
    }
};

TEST_F(Runs, ACloseDuringACommandItEndsStopsTheCommandAndClosesTheWindowAfterIt) {
    const struct {
        const char* name;
        std::function<void(frmStoppable&)> userDoes;
        std::vector<std::string> log;
    } cases[] = {
        {"title-bar close", [](frmStoppable& f) { f.Window()->close(); },
         {"run", "S query", "run ends", "S stops", "S closes", "S query"}},
        {"Alt+F4 twice", [](frmStoppable& f) {
             AltF4(f.txbNote.Widget());
             AltF4(f.txbNote.Widget());
         }, {"run", "S query", "S query", "run ends", "S stops", "S closes", "S query"}},
        {"nothing", [](frmStoppable&) {}, {"run", "run ends", "S goes on"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        frmStoppable f;
        Show(f);
        QMetaObject::invokeMethod(qApp, [&f, &c] { f.Work([&f, &c] { c.userDoes(f); }); }, Qt::QueuedConnection);
        Settle();
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(f.Loaded(), c.log.back() == "S goes on");
        EXPECT_FALSE(f.AnswersCloseDuringRuns);
        if (!f.Loaded()) continue;
        g_log.clear();
        f.Window()->close();  // outside a command: at once
        EXPECT_EQ(g_log, std::vector<std::string>{"S query"});
        EXPECT_FALSE(f.Loaded());
    }
}

}  // namespace test_runs
