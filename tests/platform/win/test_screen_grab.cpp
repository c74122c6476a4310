// The still copy of the screen: the test hook, the refusals, and a real grab of an X display
// (Xvfb) with a window of known colours on it.
#include "platform/win/clipboard.h"
#include "platform/win/system.h"

#include "platform/gdi/gdi.h"
#include "tests/test_util/x_display.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_screen_grab {

namespace {

imaging::Picture Solid(int w, int h, uint32_t bgr) {
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
    auto* p = static_cast<uint32_t*>(bits);
    const uint32_t px = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    for (int i = 0; i < w * h; ++i) p[i] = px;
    return imaging::Picture::FromBitmap(bmp);
}

uint32_t PixelOf(const imaging::Picture& pic, int x, int y) {
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, pic.Handle());
    const uint32_t c = gdi::GetPixel(dc, x, y);
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
    return c;
}

}  // namespace

TEST(ScreenGrab, TheHookStandsForTheScreenAndItsRefusalsGiveNothing) {
    struct Case {
        const char* what;
        bool answer;
        imaging::Picture given;
        bool ok;
    } cases[] = {
        {"a bitmap", true, Solid(7, 5, 0x123456), true},
        {"refused", false, Solid(7, 5, 0x123456), false},
        {"nothing given", true, imaging::Picture(), false},
        {"not a bitmap", true, imaging::Picture::Other(imaging::Picture::Kind::Metafile, 7, 5), false},
    };
    for (const Case& c : cases) {
        win::SetScreenGrabber([&](imaging::Picture& out) {
            out = c.given;
            return c.answer;
        });
        imaging::Picture got = Solid(2, 2, 0);
        EXPECT_EQ(win::GrabScreen(got), c.ok) << c.what;
        EXPECT_EQ(got.IsEmpty(), !c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(got.Width(), 7);
            EXPECT_EQ(got.Height(), 5);
            EXPECT_EQ(PixelOf(got, 6, 4), 0x123456u);
        }
    }
    win::SetScreenGrabber(nullptr);
}

// A grab of a real X display shows what is on it: a window of two colours at a known place.
TEST(ScreenGrab, AnXDisplayIsCopiedPixelForPixel) {
    testutil::Reaper reaper;
    testutil::ChildDisplay display("ORVIK_GRAB_CHILD");
    if (!display.InChild()) {
        // A black root ("-br"), so that the window's edges show.
        ASSERT_TRUE(display.StartX(reaper, {"-br"})) << "Xvfb did not start";
        display.EnterChild();
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            win::EnsureApplication();
            QWidget w(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
            w.setGeometry(40, 30, 100, 60);
            w.setAutoFillBackground(true);
            QPalette pal = w.palette();
            pal.setColor(QPalette::Window, QColor(0x20, 0x80, 0xE0));
            w.setPalette(pal);
            w.show();
            // The window is on the display once the server has drawn it.
            for (int i = 0; i < 200 && !w.isVisible(); ++i) QCoreApplication::processEvents();
            imaging::Picture shot;
            bool seen = false;
            for (int i = 0; i < 200 && !seen; ++i) {
                QCoreApplication::processEvents();
                seen = win::GrabScreen(shot) && PixelOf(shot, 60, 50) == 0xE08020u;
                if (!seen) usleep(10000);
            }
            if (!seen) std::exit(2);
            if (shot.Width() != 320 || shot.Height() != 240) std::exit(3);
            // Outside the window the server's black root shows.
            if (PixelOf(shot, 10, 10) != 0 || PixelOf(shot, 140, 30) != 0 || PixelOf(shot, 139, 89) != 0xE08020u)
                std::exit(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace test_screen_grab
