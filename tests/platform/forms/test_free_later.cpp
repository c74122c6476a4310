// Forms let go during a session are freed once the code running then has returned to the event
// loop, never inside a DoEvents of theirs; a widget going away still tells Qt's own watchers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/forms/controls.h"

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

}  // namespace test_free_later
