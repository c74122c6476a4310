// Forms let go during a session are freed once the code running then has returned to the event
// loop, never inside a DoEvents of theirs; a widget going away still tells Qt's own watchers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <signal.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/forms/controls.h"
#include "tests/test_util/x_display.h"

namespace test_free_later {

namespace {

int g_alive = 0;

class frmCounted : public forms::Form {
public:
    forms::CommandButton cmdGo{*this};
    frmCounted() {
        Name = "frmCounted";
        ++g_alive;
    }
    ~frmCounted() override { --g_alive; }
};

struct FreeLater : ::testing::Test {
    void SetUp() override { g_alive = 0; }
    void TearDown() override { forms::UnloadAll(); }
    // What the event loop does once the code that let the forms go has returned.
    static void BackInTheLoop() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(FreeLater, ARetiredDefaultInstanceGoesWhenTheLoopIsBackNotInDoEvents) {
    forms::Default<frmCounted>().Show();
    forms::Unload(forms::Default<frmCounted>());
    forms::Default<frmCounted>().Show();  // a fresh instance: the old one is let go
    EXPECT_EQ(g_alive, 2);
    forms::DoEvents();
    EXPECT_EQ(g_alive, 2);
    BackInTheLoop();
    EXPECT_EQ(g_alive, 1);
    // Twenty openings keep one instance.
    for (int i = 0; i < 20; ++i) {
        forms::Unload(forms::Default<frmCounted>());
        forms::Default<frmCounted>().Show();
        BackInTheLoop();
    }
    EXPECT_EQ(g_alive, 1);
}

TEST_F(FreeLater, UnloadAllFreesThoseStillWaiting) {
    forms::FreeLater(std::make_unique<frmCounted>());
    auto shown = std::make_unique<frmCounted>();
    shown->Show();
    shown->Unload();
    forms::FreeLater(std::move(shown));
    EXPECT_EQ(g_alive, 2);
    forms::UnloadAll();
    EXPECT_EQ(g_alive, 0);
    forms::FreeLater(std::make_unique<frmCounted>());
    forms::FreeWaitingForms();
    EXPECT_EQ(g_alive, 0);
}

// A form whose end lets events run (a viewer letting its pending work finish) is freed at once:
// its deferred deletion, still posted, is not delivered during that end.
TEST_F(FreeLater, AFormThatRunsEventsAsItEndsIsFreedOnceWhenFreedAtOnce) {
    struct frmRunsEvents : frmCounted {
        ~frmRunsEvents() override { forms::DoEvents(); }
    };
    // Let go inside an event loop that has since ended, as the program's end frees them.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        for (int i = 0; i < 3; ++i) forms::FreeLater(std::make_unique<frmRunsEvents>());
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(g_alive, 3);
    forms::FreeWaitingForms();
    EXPECT_EQ(g_alive, 0);
    BackInTheLoop();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(FreeLater, ADestroyedWidgetStillTellsQtsOtherWatchers) {
    frmCounted f;
    f.Show();
    QWidget* w = f.cmdGo.Widget();
    ASSERT_NE(w, nullptr);
    int told = 0;
    QObject watcher;
    QObject::connect(w, &QObject::destroyed, &watcher, [&] { ++told; });
    f.cmdGo.DestroyWidget();
    EXPECT_EQ(told, 1);
    f.Unload();
}

}  // namespace

// The program ends through exit() while a form waits to be freed: the application's end at exit
// frees it, after static destruction has begun (the sanitizers stop the child on a use after free).
TEST(FreeLaterAtExit, AFormStillWaitingIsFreedCleanlyByTheEndAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct frmTold : frmCounted {
                ~frmTold() override { std::fprintf(stderr, "freed\n"); }
            };
            auto f = std::make_unique<frmTold>();
            f->Show();
            f->Unload();
            forms::FreeLater(std::move(f));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "freed\n");
}

namespace {
// Each tells, as it ends, whether the application object is still there.
class frmFrame : public forms::MDIForm {
public:
    ~frmFrame() override { std::fprintf(stderr, "frame:%s\n", QCoreApplication::instance() ? "app" : "none"); }
};
class frmDocument : public forms::Form {
public:
    forms::TextBox txbNote{*this};
    frmDocument() { MDIChild = true; }
    ~frmDocument() override { std::fprintf(stderr, "document:%s\n", QCoreApplication::instance() ? "app" : "none"); }
};
// A window owned elsewhere, as the program's document table holds its documents: made before the
// program starts, so it goes after the application object.
std::unique_ptr<frmDocument> g_document;
}  // namespace

// The program ends through exit() with its main frame, a default instance, open: the frame goes
// with the application object, not from a static destructor once Qt's objects are gone.
TEST(FormsAtTheEnd, AnExitEndsTheDefaultFrameWhileTheApplicationIsThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            forms::Default<frmFrame>().Show();
            QApplication::processEvents();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "frame:app\n");
}

// The display's connection breaks (the X server ends, or a desktop's force quit cuts the program's
// connection): Qt ends the program through exit(1). The main frame, a default instance, and its
// document go with the application object while Qt is still there, and the program ends with
// status 1, not a crash.
TEST(FormsAtTheEnd, ABrokenDisplayConnectionEndsTheProgramWithStatusOne) {
    testutil::Reaper reaper;
    testutil::ChildDisplay display("ORVIK_BROKEN_DISPLAY_CHILD");
    if (!display.InChild()) {
        ASSERT_TRUE(display.StartX(reaper)) << "Xvfb did not start";
        setenv("ORVIK_BROKEN_DISPLAY_X", std::to_string(reaper.pids.back()).c_str(), 1);
        display.EnterChild();
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            forms::Default<frmFrame>().Show();
            g_document = std::make_unique<frmDocument>();
            g_document->Show();
            QApplication::processEvents();
            kill(pid_t(std::atoi(std::getenv("ORVIK_BROKEN_DISPLAY_X"))), SIGKILL);
            for (;;) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        },
        ::testing::ExitedWithCode(1), "");
    display.Leave();
    unsetenv("ORVIK_BROKEN_DISPLAY_X");
}

}  // namespace test_free_later
