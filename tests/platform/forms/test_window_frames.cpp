// A top-level form's window frame: the title bar and buttons its border style and control box ask
// for, a fixed size for the fixed borders, its outer corner at Left and Top, and a move by the
// user (or the window manager) taken into Left and Top.
#include <gtest/gtest.h>

#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "platform/forms/forms.h"
#include "platform/forms/menu.h"

namespace test_window_frames {

using namespace forms;

namespace {

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace

TEST(WindowFrames, TheTitleBarHasTheButtonsTheFormAsksFor) {
    enum Bar : unsigned { None = 0, Title = 1, Close = 2, Min = 4, Max = 8 };
    struct Case {
        int border;
        bool controlBox, minButton, maxButton, taskbar;
        Qt::WindowType type;
        unsigned bar;
        bool fixed;
    } cases[] = {
        {0, true, true, true, true, Qt::Window, None, false},
        {1, true, true, true, true, Qt::Window, Title | Close | Min | Max, true},
        {1, true, false, false, true, Qt::Window, Title | Close, true},
        {1, true, true, false, true, Qt::Window, Title | Close | Min, true},
        {2, true, true, true, true, Qt::Window, Title | Close | Min | Max, false},
        {2, true, false, true, true, Qt::Window, Title | Close | Max, false},
        {2, false, true, true, true, Qt::Window, Title, false},
        // A dialog and the tool windows have the close box alone, whatever the buttons say.
        {3, true, true, true, true, Qt::Dialog, Title | Close, true},
        {3, false, false, false, true, Qt::Dialog, Title, true},
        {4, true, true, true, true, Qt::Tool, Title | Close, true},
        {4, false, false, false, false, Qt::Tool, Title, true},
        {5, true, true, true, true, Qt::Tool, Title | Close, false},
        // Without a task-bar entry of its own a window is a dialog of the program, its buttons kept.
        {1, false, false, false, false, Qt::Dialog, Title, true},
        {2, true, true, true, false, Qt::Dialog, Title | Close | Min | Max, false},
        {0, false, false, false, false, Qt::Dialog, None, false},
    };
    for (const Case& c : cases) {
        Form f;
        f.BorderStyle = c.border;
        f.ControlBox = c.controlBox;
        f.MinButton = c.minButton;
        f.MaxButton = c.maxButton;
        f.ShowInTaskbar = c.taskbar;
        f.Show();
        QWidget* w = f.Window();
        const Qt::WindowFlags flags = w->windowFlags();
        const std::string what = "border " + std::to_string(c.border) + (c.controlBox ? " control box" : "") +
                                 (c.minButton ? " min" : "") + (c.maxButton ? " max" : "") +
                                 (c.taskbar ? " task bar" : "");
        EXPECT_EQ(w->windowType(), c.type) << what;
        EXPECT_EQ(bool(flags & Qt::FramelessWindowHint), c.bar == None) << what;
        EXPECT_EQ(bool(flags & Qt::WindowTitleHint), bool(c.bar & Title)) << what;
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), bool(c.bar & Close)) << what;
        EXPECT_EQ(bool(flags & Qt::WindowSystemMenuHint), bool(c.bar & Close)) << what;
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), bool(c.bar & Min)) << what;
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), bool(c.bar & Max)) << what;
        if (c.bar != None) {
            EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << what << ": the buttons are chosen";
        }
        EXPECT_EQ(w->minimumSize() == w->maximumSize(), c.fixed) << what;
        // A title bar without the minimise and maximise buttons asks X11 window managers for a
        // toolbar's (openbox draws all three buttons on the other kinds of window).
        const QVariant x11Type = w->windowHandle()->property("_q_xcb_wm_window_type");
        EXPECT_EQ(x11Type.isValid() ? x11Type.toInt() : 0, (c.bar & Title) && !(c.bar & (Min | Max)) ? 0x8 : 0) << what;
        f.Unload();
    }
}

// Qt's offscreen platform puts a frame of a few pixels around a window's client area, as a
// window manager does.
TEST(WindowFrames, LeftAndTopPlaceTheOuterCorner) {
    Form f;
    f.Move(PixelsToTwips(100), PixelsToTwips(80), PixelsToTwips(300), PixelsToTwips(200));
    f.Show();
    Settle();
    QWidget* w = f.Window();
    ASSERT_NE(w->geometry().topLeft(), w->frameGeometry().topLeft()) << "the platform gives the window a frame";
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(100, 80)) << "placed before it was shown";
    EXPECT_GT(w->geometry().top(), 80) << "the client area below the title bar";
    // Moved from code while shown, and while hidden again.
    f.Move(PixelsToTwips(40), PixelsToTwips(0), f.Width(), f.Height());
    Settle();
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(40, 0)) << "moved while shown";
    f.Hide();
    f.Move(1507, 1203, f.Width(), f.Height());
    f.Show();
    Settle();
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(TwipsToPixels(1507), TwipsToPixels(1203))) << "moved while hidden";
    EXPECT_EQ(f.Left(), 1507) << "a place set from code keeps its twips";
    EXPECT_EQ(f.Top(), 1203);
    f.Unload();
}

TEST(WindowFrames, AMoveByTheUserBecomesLeftAndTop) {
    for (int border : {1, 2, 4}) {
        Form f;
        f.BorderStyle = border;
        f.Move(PixelsToTwips(100), PixelsToTwips(80), PixelsToTwips(300), PixelsToTwips(200));
        f.Show();
        Settle();
        QWidget* w = f.Window();
        w->move(320, 210);  // the window manager moves the window, as a drag of its title bar does
        Settle();
        EXPECT_EQ(f.Left(), PixelsToTwips(320)) << border;
        EXPECT_EQ(f.Top(), PixelsToTwips(210)) << border;
        // A size set from code afterwards keeps the place.
        f.SetWidth(f.Width() + PixelsToTwips(20));
        Settle();
        EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(320, 210)) << border;
        // Where the window is while maximised is not its place.
        if (border == 2) {
            w->showMaximized();
            Settle();
            w->showNormal();
            Settle();
            EXPECT_EQ(f.Left(), PixelsToTwips(320)) << "after maximising";
            EXPECT_EQ(f.Top(), PixelsToTwips(210)) << "after maximising";
        }
        // Shown again, it comes back where the user left it.
        f.Hide();
        f.Show();
        Settle();
        EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(320, 210)) << border;
        f.Unload();
    }
}

namespace {
class frmWithBar : public Form {
public:
    Menu mnuFile{*this}, mnuFileExit{*this};
    int resized = 0;
    frmWithBar() {
        PlaceItem(mnuFile, nullptr, "&File");
        PlaceItem(mnuFileExit, &mnuFile, "E&xit");
        Move(PixelsToTwips(50), PixelsToTwips(40), PixelsToTwips(320), PixelsToTwips(240));
        SetScaleMode(vbPixels);
    }

private:
    void Form_Resize() override { ++resized; }
};
}  // namespace

// The menu bar lies inside the form's Height, as the title bar and borders do: a form sized to
// the screen's work area ends at its bottom edge, and the area below the bar is ScaleHeight.
TEST(WindowFrames, TheMenuBarTakesItsRoomFromTheInnerArea) {
    frmWithBar f;
    f.Show();
    Settle();
    const int bar = f.MenuBarPixels();
    ASSERT_GT(bar, 0);
    const int inner = 240 - FormFrameHeightPixels(f.BorderStyle);
    EXPECT_EQ(f.Height(), PixelsToTwips(240));
    EXPECT_EQ(f.Window()->height(), inner) << "the window's client area: the bar and the area below it";
    EXPECT_EQ(f.Widget()->height(), inner - bar);
    EXPECT_EQ(f.ScaleHeight(), inner - bar);
    // The bar goes: the area below it grows by its height, the outer size stays.
    f.resized = 0;
    f.mnuFile.SetVisible(false);
    Settle();
    EXPECT_EQ(f.MenuBarPixels(), 0);
    EXPECT_EQ(f.Height(), PixelsToTwips(240));
    EXPECT_EQ(f.Widget()->height(), inner);
    EXPECT_EQ(f.ScaleHeight(), inner);
    EXPECT_EQ(f.resized, 1);
    // A size from the window (the user drags the border) counts the bar in the height again.
    f.mnuFile.SetVisible(true);
    Settle();
    f.Window()->resize(320 - FormFrameWidthPixels(f.BorderStyle), inner + 30);
    Settle();
    EXPECT_EQ(f.Height(), PixelsToTwips(270));
    EXPECT_EQ(f.ScaleHeight(), inner + 30 - bar);
    f.Unload();
}

}  // namespace test_window_frames
