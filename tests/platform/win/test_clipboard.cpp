// The system clipboard as the image code reads it, and the end of the application object.
#include "platform/win/clipboard.h"

#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/imaging.h"
#include "tests/test_util/run_tool.h"
#include "tests/test_util/x_display.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputDevice>
#include <QPointingDevice>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_clipboard {

namespace {

// The pasted picture's pixel as the bitmap holds it, 0x00RRGGBB.
uint32_t Pasted(const imaging::Picture& pic, int x, int y) {
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, pic.Handle());
    const uint32_t c = gdi::GetPixel(dc, x, y);  // 0x00BBGGRR
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

struct AlphaCase {
    uint32_t argb;      // as another program leaves it, unassociated alpha
    uint32_t expected;  // over white
};
// round((s*a + 255*(255-a)) / 255) for each colour byte.
const AlphaCase kAlpha[] = {
    {0x00FF0000, 0xFFFFFF},  // fully see-through red: white, not red
    {0x00000000, 0xFFFFFF},
    {0xFF123456, 0x123456},  // opaque: as it is
    {0x80000000, 0x7F7F7F},  // half black: 255*127/255
    {0x80FF0000, 0xFF7F7F},
    {0x01000000, 0xFEFEFE},
    {0xFE0080FF, 0x0180FF},
};

}  // namespace

TEST(ClipboardPaste, AnImageWithAlphaIsComposedOnWhite) {
    win::InstallClipboard();
    imaging::ClipboardService* cb = imaging::Clipboard();
    ASSERT_NE(cb, nullptr);
    const int n = int(std::size(kAlpha));
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888}) {
        QImage img(n, 2, QImage::Format_ARGB32);
        for (int x = 0; x < n; ++x) {
            img.setPixel(x, 0, kAlpha[x].argb);
            img.setPixel(x, 1, 0xFF00FF00);
        }
        QGuiApplication::clipboard()->setImage(img.convertToFormat(format));
        ASSERT_TRUE(cb->HasImage());
        imaging::Picture pic;
        ASSERT_TRUE(cb->GetImage(pic));
        ASSERT_EQ(pic.Width(), n);
        ASSERT_EQ(pic.Height(), 2);
        // Premultiplied colours keep less of a faint pixel's colour: one step either way.
        const int slack = format == QImage::Format_ARGB32_Premultiplied ? 1 : 0;
        for (int x = 0; x < n; ++x) {
            const uint32_t got = Pasted(pic, x, 0), want = kAlpha[x].expected;
            for (int shift : {0, 8, 16})
                EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)), slack)
                    << std::hex << kAlpha[x].argb << " -> " << got << " format " << std::dec << format;
            EXPECT_EQ(Pasted(pic, x, 1), 0x00FF00u);
        }
    }
    // An image without alpha keeps its colours exactly.
    QImage plain(2, 1, QImage::Format_RGB32);
    plain.setPixel(0, 0, 0xFF0A0B0C);
    plain.setPixel(1, 0, 0xFFFFFFFF);
    QGuiApplication::clipboard()->setImage(plain);
    imaging::Picture pic;
    ASSERT_TRUE(cb->GetImage(pic));
    EXPECT_EQ(Pasted(pic, 0, 0), 0x0A0B0Cu);
    EXPECT_EQ(Pasted(pic, 1, 0), 0xFFFFFFu);
    imaging::SetClipboard(nullptr);
}

TEST(ClipboardClear, EmptiesWhatTheProgramOrAnotherPutThere) {
    win::InstallClipboard();
    imaging::ClipboardService* cb = imaging::Clipboard();
    ASSERT_NE(cb, nullptr);
    const uint8_t px[4] = {1, 2, 3, 0};
    ASSERT_TRUE(cb->SetImage(px, 1, 1));
    ASSERT_TRUE(cb->HasImage());
    EXPECT_TRUE(cb->Clear());
    EXPECT_FALSE(cb->HasImage());
    imaging::Picture pic;
    EXPECT_FALSE(cb->GetImage(pic));
    QGuiApplication::clipboard()->setText("not a picture");
    EXPECT_TRUE(cb->Clear());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(cb->Clear());  // an empty clipboard stays empty
    imaging::SetClipboard(nullptr);
}

TEST(ClipboardText, TextWithAnImageOrAloneReplacesWhatWasThere) {
    win::InstallClipboard();
    imaging::ClipboardService* cb = imaging::Clipboard();
    ASSERT_NE(cb, nullptr);
    const uint8_t px[8] = {0x30, 0x20, 0x10, 0, 0xFF, 0xFF, 0xFF, 0};  // two pixels, blue first
    ASSERT_TRUE(cb->SetTextAndImage("line one\r\nline two\r\n", px, 2, 1));
    EXPECT_EQ(cb->Text(), "line one\r\nline two\r\n");
    ASSERT_TRUE(cb->HasImage());
    imaging::Picture pic;
    ASSERT_TRUE(cb->GetImage(pic));
    ASSERT_EQ(pic.Width(), 2);
    EXPECT_EQ(Pasted(pic, 0, 0), 0x102030u);
    EXPECT_EQ(Pasted(pic, 1, 0), 0xFFFFFFu);
    // Text alone: the image goes.
    ASSERT_TRUE(cb->SetTextAndImage("only text", nullptr, 0, 0));
    EXPECT_EQ(cb->Text(), "only text");
    EXPECT_FALSE(cb->HasImage());
    // An image with no pixels is refused and leaves the clipboard as it was.
    EXPECT_FALSE(cb->SetTextAndImage("bad", px, 0, 1));
    EXPECT_EQ(cb->Text(), "only text");
    EXPECT_TRUE(cb->Clear());
    EXPECT_EQ(cb->Text(), "");
    imaging::SetClipboard(nullptr);
}

namespace {
std::vector<std::string> g_log;
void StepA() { g_log.push_back(QCoreApplication::instance() ? "A with app" : "A without app"); }
void StepB() { g_log.push_back(QCoreApplication::instance() ? "B with app" : "B without app"); }
}  // namespace

TEST(ApplicationEnd, StepsRunNewestFirstThenTheObjectGoesAndAFreshOneCanFollow) {
    win::EnsureApplication();
    QCoreApplication* first = QCoreApplication::instance();
    ASSERT_NE(first, nullptr);
    bool destroyed = false;
    QObject::connect(first, &QObject::destroyed, [&] { destroyed = true; });
    g_log.clear();
    win::AtApplicationEnd(&StepA);
    win::AtApplicationEnd(&StepB);
    win::AtApplicationEnd(&StepA);  // kept once
    win::AtApplicationEnd(nullptr);
    win::EndApplication();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"B with app", "A with app"}));
    g_log.clear();
    win::EndApplication();  // nothing left to end: no step runs
    EXPECT_TRUE(g_log.empty());

    // A fresh object, and the clipboard works in it.
    win::InstallClipboard();
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    QGuiApplication::clipboard()->setText("after");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "after");
    imaging::SetClipboard(nullptr);
}

// The program ends without EndApplication: the object still ends at exit, after the steps,
// and the process ends cleanly (the sanitizers' leak check runs in it too).
TEST(ApplicationEnd, AnExitWithoutTheCallStillEndsTheObjectInOrder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            win::InstallClipboard();
            win::AtApplicationEnd(+[] { std::fprintf(stderr, "step:%s\n", QCoreApplication::instance() ? "app" : "none"); });
            QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { std::fprintf(stderr, "destroyed\n"); });
            QImage img(3, 2, QImage::Format_RGB32);
            img.fill(0xFF336699);
            QGuiApplication::clipboard()->setImage(img);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "step:app\ndestroyed\n");
}

// Qt lists the input devices in a registry made on first use; on the offscreen platform that
// use comes after the start (a first mouse event, a first look at the pointer). The object's
// end at exit still finds the registry there.
TEST(ApplicationEnd, InputDevicesFirstUsedAfterTheStartEndWithTheObjectAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            win::EnsureApplication();
            QPointingDevice::primaryPointingDevice();
            QInputDevice::primaryKeyboard();
            std::fprintf(stderr, "ending\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "ending\n");
}

// ---- the hand-over on a real X display ----

// An image copied by a program that then ends is still on the clipboard: the application
// object's end asks the desktop's clipboard manager to keep it. Xvfb and a small manager of
// the tests' own stand for the desktop.
TEST(ClipboardHandOver, ACopiedImageOutlivesTheProgramUnderX) {
    // The program below runs in a child that starts this test over; it finds the display set.
    testutil::Reaper reaper;
    testutil::ChildDisplay display("ORVIK_HANDOVER_CHILD");
    pid_t keeper = -1;
    int keeperOut = -1;
    std::string dir, saved;
    if (!display.InChild()) {
        const char* data = std::getenv("ORVIK_TEST_DATA");
        ASSERT_NE(data, nullptr);
        char tmpl[] = "/tmp/orvik_handover_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        saved = dir + "/saved.png";
        ASSERT_TRUE(display.StartX(reaper)) << "Xvfb did not start";
        keeper = testutil::StartTool({"/usr/bin/python3", std::string(data) + "/clipboard_keeper.py", saved}, &keeperOut);
        ASSERT_GT(keeper, 0);
        reaper.pids.push_back(keeper);
        EXPECT_EQ(testutil::ReadLine(keeperOut), "ready");
        display.EnterChild();
    }

    // A program on that display copies a picture and ends without ending the object itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            win::InstallClipboard();
            QImage img(4, 3, QImage::Format_RGB32);
            img.fill(0xFF336699);
            img.setPixel(3, 2, 0xFFFF0000);
            QGuiApplication::clipboard()->setImage(img);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    display.Leave();

    EXPECT_EQ(testutil::ReadLine(keeperOut), "saved");
    close(keeperOut);

    // What the manager kept, read by libpng.
    imaging::Image got;
    ASSERT_TRUE(imaging::DecodeFile(saved, got));
    ASSERT_EQ(got.width, 4);
    ASSERT_EQ(got.height, 3);
    auto at = [&](int px, int py) {
        const uint8_t* p = &got.bgra[(size_t(py) * 4 + px) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(at(0, 0), 0x336699u);
    EXPECT_EQ(at(3, 2), 0xFF0000u);
    std::remove(saved.c_str());
    rmdir(dir.c_str());
}

}  // namespace test_clipboard
