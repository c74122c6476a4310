// The colour values dialog shown by name as the main window shows it, driven through the forms
// hooks: its swatches and lines, the ticks it remembers, what Copy puts on the clipboard (and
// that it leaves the clipboard alone when nothing is ticked), and the view mode.
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_state.h"
#include "colour/basColourWindows.h"
#include "colour/frmOrvikColorValues.h"
#include "platform/basic/titles.h"
#include "platform/forms/forms.h"
#include "platform/imaging/clipboard.h"

#include <gtest/gtest.h>

#include "tests/test_util/keep_up.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

#include <functional>
#include <string>
#include <vector>

namespace test_frmOrvikColorValues {

namespace {

constexpr uint32_t kColour = 0x204080;  // red 128, green 64, blue 32
// The position of a line here is also the index of its label and tick box in the dialog and its
// digit in ColorValuesToCopy, so the order matters. The first line is kColour in decimal: 32 *
// 65536 + 64 * 256 + 128 = 2113664.
const std::vector<std::string> kLines = {
    "Color Value:  2113664",
    "RGB ( 128,  64,  32 )   /   hex  80,  40,  20",
    "HLS:     H = 20   L = 75   S = 144",
    "CMYK:   C = 0   M = 64   Y = 96   K = 127",
    "YCbCr:   Y = 84   Cb = 104   Cr = 158",
    "HTML   #804020",
};

// Every chosen line ends in CR LF, the last one too, and an empty choice gives an empty string.
// {1, 4} gives the RGB line and the YCbCr line, each with its line end.
std::string Joined(const std::vector<int>& which) {
    std::string s;
    for (int i : which) s += kLines[size_t(i)] + "\r\n";
    return s;
}

// Holds what the program puts on it; starts with a text of someone else's.
class RecordingClipboard : public imaging::ClipboardService {
public:
    std::string text = "left by another program";
    std::vector<uint32_t> image;  // 0x00RRGGBB as handed over
    // The counts show a touch of the clipboard that the text alone could hide, such as a set of
    // the same text.
    int width = 0, height = 0, clears = 0, sets = 0;
    bool OpenedElsewhere() override { return false; }
    bool HasImage() override { return !image.empty(); }
    bool GetImage(imaging::Picture&) override { return false; }
    bool SetImage(const uint8_t*, int, int) override { return false; }
    bool Clear() override {
        ++clears;
        text.clear();
        image.clear();
        return true;
    }
    // The pixels are copied because the pointer belongs to the caller. They are taken as w * h
    // words of 32 bits with no padding between rows; on a little-endian machine the bytes B, G, R,
    // A read as 0xAARRGGBB, so a comparison has to mask the top byte.
    bool SetTextAndImage(const std::string& t, const uint8_t* bgra, int w, int h) override {
        ++sets;
        text = t;
        // Emptied first, so that a call without pixels cannot leave the picture of an earlier call
        // behind.
        image.clear();
        width = w;
        height = h;
        if (bgra) image.assign(reinterpret_cast<const uint32_t*>(bgra), reinterpret_cast<const uint32_t*>(bgra) + size_t(w) * h);
        return true;
    }
    std::string Text() override { return text; }
};

struct Box {
    std::string prompt, title;
    int flags;
};

// The colour a picture box shows at an inner pixel, as 0x00BBGGRR.
uint32_t Shown(const forms::PictureBox& box, int x, int y) {
    // Bits() is one run of rows, each InnerWidthPixels() words long, so x and y must lie inside
    // the box; nothing checks them here.
    const uint32_t v = box.Bits()[size_t(y) * box.InnerWidthPixels() + x];
    // The stored word has red in bits 16 to 23 and the dialog's colours have blue there, so the
    // outer bytes change places: 0x804020 becomes 0x204080.
    return (v >> 16 & 255) | (v & 0xFF00) | (v & 255) << 16;
}

std::vector<int> Ticked(const frmOrvikColorValues& f) {
    std::vector<int> out;
    // This kLines is the form's own count of lines, not the vector of texts above. The indexes
    // come out in ascending order, which the expected vectors rely on.
    for (int i = 0; i < frmOrvikColorValues::kLines; ++i)
        if (f.ckbToCopy[i].Value() == forms::vbChecked) out.push_back(i);
    return out;
}

// The dialog works on state of the whole process: the registry of named windows, the remembered
// ticks, the clipboard service and the two form hooks. SetUp replaces these and TearDown puts them
// back, so that no test sees what another left.
class ColorValues : public ::testing::Test {
protected:
    void SetUp() override {
        // This and the next line have to come before the registration and the assignment further
        // down, so that keep holds the values from before the test.
        testutil::KeepNamedWindows(keep);
        keep.Keep(basOrvikMain::ColorValuesToCopy);
        saved = imaging::Clipboard();
        imaging::SetClipboard(&clipboard);
        // Answering at once keeps a message box from waiting for a user. The hook captures this,
        // so it must be gone before the fixture is.
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int fl) {
            boxes.push_back({p, t, fl});
            return forms::vbOK;
        });
        basColourWindows::RegisterColourWindows();
        basOrvikMain::ColorValuesToCopy = "012345";  // as at program start
    }
    // The hooks go first because they refer to objects of the test, and the forms are unloaded
    // while the recording clipboard is still in place. That clipboard is a member, so the service
    // pointer must be set back before the fixture is destroyed.
    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::UnloadAll();
        imaging::SetClipboard(saved);
        keep.Now();
    }

    // Shows the dialog through the registry with a request as the main window fills it; drive
    // runs while it is up. The number of modal shows.
    int Show(bool copyMode, const std::function<void(frmOrvikColorValues&)>& drive, uint32_t colour = kColour) {
        ColorValuesRequest request;
        request.colour = colour;
        request.copyMode = copyMode;
        // The loop goes by the size of the request's array, so kLines must hold at least that many
        // texts.
        for (size_t i = 0; i < request.lines.size(); ++i) request.lines[i] = kLines[i];
        int shown = 0;
        // The lambda refers to locals of Show and to drive. That holds because the hook runs
        // inside ShowNamedWindow and is taken away again before Show returns.
        forms::SetModalFormHook([&](forms::Form& form) {
            ++shown;
            // A cast to a reference throws if some other form is shown, so drive cannot run on the
            // wrong dialog.
            auto& f = dynamic_cast<frmOrvikColorValues&>(form);
            test_keep_up::KeepUp(f.Widget(), copyMode ? "frmOrvikColorValues_copy" : "frmOrvikColorValues_view");
            drive(f);
        });
        EXPECT_TRUE(basOrvikMain::ShowNamedWindow<ColorValuesRequest>("frmOrvikColorValues", request));
        forms::SetModalFormHook(nullptr);
        // The dialog has to be unloaded by now, not just hidden; otherwise the next Show could
        // meet its old state.
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikColorValues>());
        return shown;
    }

    static void Untick(frmOrvikColorValues& f, const std::vector<int>& which) {
        for (int i : which) f.ckbToCopy[i].SetValue(forms::vbUnchecked);
    }

    testutil::Restore keep;
    RecordingClipboard clipboard;
    imaging::ClipboardService* saved = nullptr;
    std::vector<Box> boxes;
};

TEST_F(ColorValues, ShowsTheLinesTheSwatchAndItsParts) {
    EXPECT_EQ(Show(true,
                   [&](frmOrvikColorValues& f) {
                       EXPECT_EQ(f.Caption(), "Color values");
                       EXPECT_FALSE(f.ControlBox);
                       EXPECT_FALSE(f.MinButton);
                       EXPECT_FALSE(f.MaxButton);
                       EXPECT_EQ(f.BorderStyle, 1);
                       for (int i = 0; i < 6; ++i) EXPECT_EQ(f.lblColorValue[i].Caption(), kLines[size_t(i)]) << i;
                       EXPECT_EQ(f.cmdCopy[0].Caption(), "&Copy");
                       EXPECT_EQ(f.cmdCopy[0].ToolTipText(),
                                 "Copy ticked items to clipboard as text  (& color cube as picture)");
                       EXPECT_EQ(f.cmdCopy[1].Caption(), "&O K");
                       // One button answers both Enter and Escape, so neither key copies anything.
                       EXPECT_TRUE(f.cmdCopy[1].Default() && f.cmdCopy[1].Cancel());
                       // The swatch is the colour all over, and it is the box's picture.
                       const int w = f.picColor.InnerWidthPixels(), h = f.picColor.InnerHeightPixels();
                       // With no inner width the index w - 1 would fall outside the bits. An
                       // ASSERT leaves only the lambda; Show then goes on to its own checks.
                       ASSERT_GT(w, 0);
                       // The four corners and the middle. The first element is spelled std::pair
                       // to give the list its type; the braces after it convert to that.
                       for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}})
                           EXPECT_EQ(Shown(f.picColor, x, y), kColour) << x << "," << y;
                       EXPECT_TRUE(f.picColor.HasPicture());
                       // Each small box shows one channel of kColour in its own place in
                       // 0x00BBGGRR: red 128 is 0x80 in the low byte, green 64 is 0x40 in the
                       // middle one, blue 32 is 0x20 in the high one.
                       EXPECT_EQ(f.PicRGB[0].BackColor, 0x000080u);
                       EXPECT_EQ(f.PicRGB[1].BackColor, 0x004000u);
                       EXPECT_EQ(f.PicRGB[2].BackColor, 0x200000u);
                       // BackColor is only a property; this reads a painted pixel.
                       EXPECT_EQ(Shown(f.PicRGB[1], 2, 2), 0x004000u);
                       for (int i = 0; i < 6; ++i) EXPECT_TRUE(f.ckbToCopy[i].Visible()) << i;
                       EXPECT_TRUE(f.cmdCopy[0].Visible());
                       f.cmdCopy[1].DoClick();
                   }),
              1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(clipboard.sets + clipboard.clears, 0);  // OK copies nothing
}

TEST_F(ColorValues, CopyPutsTheTickedLinesAndTheSwatchOnTheClipboardAndCloses) {
    struct Case {
        const char* remembered;
        std::vector<int> untick;
        std::vector<int> copied;
        const char* left;
    } cases[] = {
        {"012345", {}, {0, 1, 2, 3, 4, 5}, "012345"},
        {"14", {}, {1, 4}, "14"},
        {"012345", {0, 2, 3, 5}, {1, 4}, "14"},
        {"5", {}, {5}, "5"},
    };
    for (const Case& c : cases) {
        basOrvikMain::ColorValuesToCopy = c.remembered;
        // Assigning resets the text and the counts but keeps the object's address, so the pointer
        // given to imaging::SetClipboard stays good.
        clipboard = RecordingClipboard();
        int w = 0, h = 0;
        Show(true, [&](frmOrvikColorValues& f) {
            Untick(f, c.untick);
            // The size is read before the click, while the dialog is still open.
            w = f.picColor.InnerWidthPixels();
            h = f.picColor.InnerHeightPixels();
            f.cmdCopy[0].DoClick();
            EXPECT_FALSE(f.Loaded()) << c.remembered;
        });
        EXPECT_EQ(clipboard.text, Joined(c.copied)) << c.remembered;
        ASSERT_EQ(clipboard.width, w);
        ASSERT_EQ(clipboard.height, h);
        // The size is checked before the pixels, since the loop below would pass on an empty
        // picture.
        ASSERT_EQ(clipboard.image.size(), size_t(w) * h);
        for (uint32_t px : clipboard.image) ASSERT_EQ(px & 0xFFFFFF, 0x804020u);  // as 0x00RRGGBB
        EXPECT_EQ(basOrvikMain::ColorValuesToCopy, c.left) << c.remembered;
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(ColorValues, TicksAreRememberedFromOneShowingToTheNext) {
    basOrvikMain::ColorValuesToCopy = "012345";
    Show(true, [&](frmOrvikColorValues& f) {
        EXPECT_EQ(Ticked(f), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        Untick(f, {0, 2, 3, 5});
        f.cmdCopy[0].DoClick();
    });
    EXPECT_EQ(basOrvikMain::ColorValuesToCopy, "14");
    Show(true, [&](frmOrvikColorValues& f) {
        EXPECT_EQ(Ticked(f), (std::vector<int>{1, 4}));
        f.ckbToCopy[3].SetValue(forms::vbChecked);
        f.cmdCopy[1].DoClick();  // OK keeps the ticks too
    });
    // The digits follow the order of the boxes, not of the ticking: 3 was ticked last and still
    // stands between 1 and 4.
    EXPECT_EQ(basOrvikMain::ColorValuesToCopy, "134");
    // Digits in any order, repeated or unknown, tick what they name.
    basOrvikMain::ColorValuesToCopy = "5x2255";
    Show(true, [&](frmOrvikColorValues& f) { EXPECT_EQ(Ticked(f), (std::vector<int>{2, 5})); f.cmdCopy[1].DoClick(); });
    // The string is written anew from the boxes, so the stray letter and the repeats are gone and
    // the digits are sorted.
    EXPECT_EQ(basOrvikMain::ColorValuesToCopy, "25");
}

TEST_F(ColorValues, CopyWithNothingTickedSaysSoAndLeavesTheClipboardAlone) {
    Show(true, [&](frmOrvikColorValues& f) {
        Untick(f, {0, 1, 2, 3, 4, 5});
        f.cmdCopy[0].DoClick();
        EXPECT_TRUE(f.Loaded());  // still open for a tick
        // ASSERT, because boxes[0] is read next.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "No ticked color value item yet.");
        EXPECT_EQ(boxes[0].title, basic::MessageTitle);
        EXPECT_EQ(boxes[0].flags, forms::vbOKOnly);
        EXPECT_EQ(clipboard.text, "left by another program");
        EXPECT_EQ(clipboard.clears + clipboard.sets, 0);
        f.cmdCopy[1].DoClick();
    });
    // No ticks are remembered as an empty string, and the next showing takes that as no ticks
    // rather than going back to all six.
    EXPECT_EQ(basOrvikMain::ColorValuesToCopy, "");
    Show(true, [&](frmOrvikColorValues& f) {
        EXPECT_TRUE(Ticked(f).empty());
        f.ckbToCopy[2].SetValue(forms::vbChecked);
        f.cmdCopy[0].DoClick();
    });
    EXPECT_EQ(clipboard.text, Joined({2}));
    EXPECT_EQ(basOrvikMain::ColorValuesToCopy, "2");
}

TEST_F(ColorValues, ViewModeHidesTheTicksAndCopyAndKeepsTheRememberedTicks) {
    basOrvikMain::ColorValuesToCopy = "035";
    int okCentre = 0, width = 0;
    Show(false, [&](frmOrvikColorValues& f) {
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(f.ckbToCopy[i].Visible()) << i;
        EXPECT_FALSE(f.cmdCopy[0].Visible());
        EXPECT_TRUE(f.cmdCopy[1].Visible());
        EXPECT_EQ(Ticked(f), (std::vector<int>{0, 3, 5}));  // hidden, not changed
        for (int i = 0; i < 6; ++i) EXPECT_EQ(f.lblColorValue[i].Caption(), kLines[size_t(i)]) << i;
        okCentre = f.cmdCopy[1].Left() + f.cmdCopy[1].Width() / 2;
        width = f.ScaleWidth();
        f.cmdCopy[1].DoClick();
    });
    // The button's place is in twips and ScaleWidth is compared as pixels, hence the conversion.
    // One pixel of play allows for the halves lost in the divisions.
    EXPECT_NEAR(forms::TwipsToPixels(okCentre), width / 2, 1);
    // OK stores the ticks of the hidden boxes too, so these must be loaded in view mode as well or
    // the remembered string would be lost.
    EXPECT_EQ(basOrvikMain::ColorValuesToCopy, "035");
    EXPECT_EQ(clipboard.clears + clipboard.sets, 0);
    // The next copy-mode showing has its boxes and Copy back.
    Show(true, [&](frmOrvikColorValues& f) {
        EXPECT_TRUE(f.ckbToCopy[0].Visible());
        EXPECT_TRUE(f.cmdCopy[0].Visible());
        f.cmdCopy[1].DoClick();
    });
}

TEST_F(ColorValues, WithoutAClipboardCopyStillCloses) {
    // TearDown puts the saved service back, so the null pointer does not outlive this test.
    imaging::SetClipboard(nullptr);
    Show(true, [&](frmOrvikColorValues& f) {
        f.cmdCopy[0].DoClick();
        EXPECT_FALSE(f.Loaded());
    });
    // The ticks are stored even though there was no clipboard to copy to.
    EXPECT_EQ(basOrvikMain::ColorValuesToCopy, "012345");
}

// A look at both modes: ORVIK_GRAB_DIR=... --gtest_also_run_disabled_tests --gtest_filter='*ColorValues*Look*'
TEST_F(ColorValues, DISABLED_Look) {
    // The pictures come from the KeepUp call in Show; here each mode is just opened and closed
    // with OK.
    Show(true, [&](frmOrvikColorValues& f) { f.cmdCopy[1].DoClick(); });
    Show(false, [&](frmOrvikColorValues& f) { f.cmdCopy[1].DoClick(); });
}

}  // namespace

}  // namespace test_frmOrvikColorValues
