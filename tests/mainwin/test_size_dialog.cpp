// The "New" size dialog: opening values, the limits applied when a box is left, OK by the
// button, by Esc and by the "<" buttons, Cancel, and the question for large frames.
#include <ostream>

#include "tests/mainwin/start_fixture.h"

#include "mainwin/frmOrvikSizeOfNew.h"
#include "platform/forms/controls.h"

namespace test_size_dialog {

using namespace starttest;

namespace {

// Shows the dialog modally on the request, as the main frame does.
void ShowAsked(SizeOfNewRequest& request) {
    frmOrvikSizeOfNew& d = forms::Default<frmOrvikSizeOfNew>();
    // The dialog works on the caller's own object, so the request has to be in place before Show
    // and to outlive it. Show returns once the modal dialog is done, and the tests then read the
    // answer from the same object.
    d.Request = &request;
    d.Show(forms::vbModal);
    // The request is a local of the test; clearing the pointer keeps the form from pointing at it
    // after the test has ended.
    d.Request = nullptr;
}

// What the user does while the dialog is up.
enum class Act { None, LeaveWidth, LeaveHeight, OK, Esc, Cancel, Select0, Select2, Select4, GIFani50, GIFani240 };

// The rows fill this by position, so a field added or moved here shifts the meaning of the values
// in each row.
struct Case {
    // Also becomes the test's name through the generator at the end of the suite, so it must be
    // unique and made of letters, digits and underscores.
    const char* name;
    int16_t mode;
    int32_t openW, openH;
    // An empty string is not the same as nullptr: it empties the box, as in leave_empty_width,
    // where leaving the box then turns it into "1".
    const char* typeW;  // nullptr: leave the box as opened
    const char* typeH;
    std::vector<Act> acts;
    // Expected: the boxes after the acts (before the dialog closes), the result, the boxes seen.
    const char* boxW;
    // A nullptr here or in boxW skips the check of that box.
    const char* boxH;
    // 0 expects the dialog closed with the size applied, -1 closed by Cancel. With 1 the sizes in
    // outW and outH are not looked at, and the rows leave them 0.
    int16_t cancelled;  // 1: the dialog is still open after the acts
    int32_t outW, outH;
    const char* message;  // the one message box, or nullptr
};
// Named, not dumped byte by byte: the padding between the fields was never set.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SizeDialogTest : public StartFixture, public ::testing::WithParamInterface<Case> {};

// The user's part runs inside the modal hook while ShowAsked is waiting in Show; what it sees is
// kept in locals and checked after the dialog has closed.
TEST_P(SizeDialogTest, Behaves) {
    const Case& c = GetParam();
    // Opposite to the expected answer: the dialog has to give its own.
    SizeOfNewRequest request{.mode = SizeOfNewMode(c.mode), .width = c.openW, .height = c.openH,
                             .applied = c.cancelled != 0};
    answer = [](const std::string&) { return forms::vbYes; };
    std::string seenW, seenH;
    bool stillOpen = false;
    // Has to be set before the dialog is shown. It captures the locals by reference, which holds
    // because the dialog is shown and closed within this test.
    forms::SetModalFormHook([&](forms::Form& f) {
        auto& d = dynamic_cast<frmOrvikSizeOfNew&>(f);
        // The dialog has a separate pair of boxes for each mode; the rest of the hook works on
        // whichever pair the row is about.
        forms::TextBox& w = c.mode == 1 ? d.txbGIFaniWidth : d.txbImageWidth;
        forms::TextBox& h = c.mode == 1 ? d.txbGIFaniHeight : d.txbImageHeight;
        if (c.typeW) {
            w.GotFocus.Raise();
            w.SetText(c.typeW);
        }
        if (c.typeH) {
            h.GotFocus.Raise();
            h.SetText(c.typeH);
        }
        for (Act a : c.acts) {
            // An act may have closed the dialog, and the acts after it would have no window to
            // work on.
            if (!d.Loaded()) break;
            // Read before the act as well as after it: if the act closes the dialog, this is the
            // last text seen. In open0_zero_cancel that is the "1" to which the opening 0 was
            // raised.
            seenW = w.Text();
            seenH = h.Text();
            switch (a) {
                case Act::LeaveWidth: w.LostFocus.Raise(); break;
                case Act::LeaveHeight: h.LostFocus.Raise(); break;
                case Act::OK: d.cmdOK.DoClick(); break;
                // Sent as a key to the form without raising LostFocus, so the limits have to be
                // applied by the closing itself.
                case Act::Esc: d.KeyPressed(27); break;
                case Act::Cancel: d.cmdCancel.DoClick(); break;
                case Act::Select0: d.cmdSelectAndExit[0].DoClick(); break;
                case Act::Select2: d.cmdSelectAndExit[2].DoClick(); break;
                case Act::Select4: d.cmdSelectAndExit[4].DoClick(); break;
                case Act::GIFani50: d.optGIFaniSize[0].DoClick(); d.cmdOK.DoClick(); break;
                case Act::GIFani240: d.optGIFaniSize[4].DoClick(); d.cmdOK.DoClick(); break;
                case Act::None: break;
            }
            if (d.Loaded()) {
                seenW = w.Text();
                seenH = h.Text();
            }
        }
        // Noted before the clean-up below, which closes a dialog the acts left open; the check at
        // the end wants it unloaded in each case.
        stillOpen = d.Loaded();
        if (stillOpen) d.cmdCancel.DoClick();
    });
    ShowAsked(request);

    // The guard is needed: comparing a string with a null char pointer is undefined.
    if (c.boxW) {
        EXPECT_EQ(seenW, c.boxW);
    }
    if (c.boxH) {
        EXPECT_EQ(seenH, c.boxH);
    }
    // When the dialog stayed open it was the hook's own Cancel that closed it, so the request says
    // nothing about the acts and is not checked.
    if (c.cancelled == 1) {
        EXPECT_TRUE(stillOpen);
    } else {
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(request.applied, c.cancelled == 0);
        EXPECT_EQ(request.width, c.outW);
        EXPECT_EQ(request.height, c.outH);
    }
    if (c.message) {
        // ASSERT, because the next line reads the first box and there must be one.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, c.message);
    } else {
        // The prompt is read only when the check fails, and then there is at least one box.
        EXPECT_TRUE(boxes.empty()) << boxes[0].prompt;
    }
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikSizeOfNew>());
}

// The prompts are compared letter for letter, so these texts have to follow the dialog's exactly,
// spacing included.
const char* kWidthMsg = "Value entered in width will result in W x H exceeding the threshhold.";
const char* kHeightMsg = "Value entered in height will result in W x H exceeding the threshhold.";
const char* kLarge = "Value entered in width and/or height appear to be rather large.  Sure?";

// In mode 0 the product is judged on the sizes as typed, before the limit of 5000 a side: 6000 x
// 4000 is 24,000,000 and is only cut to 5000 x 4000, 5000 x 5000 is still accepted, but 9999 x
// 3000 is 29,997,000 and brings the message and the opening 640 x 480 back. In mode 1 sides are
// held to 8 to 2000, and the question goes by a side, not the area: 800 x 600 passes unasked while
// 801 x 10 is asked about.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeDialogTest,
    ::testing::Values(
        // Opening raises the sizes; Cancel leaves the raised ones.
        Case{"open0_zero_cancel", 0, 0, 0, nullptr, nullptr, {Act::Cancel}, "1", "1", -1, 1, 1, nullptr},
        Case{"open1_small_cancel", 1, 5, 100, nullptr, nullptr, {Act::Cancel}, "8", "100", -1, 8, 100, nullptr},
        Case{"custom_ok", 0, 640, 480, "1200", "900", {Act::OK}, nullptr, nullptr, 0, 1200, 900, nullptr},
        // Leaving a box in mode 0.
        Case{"leave_width_above_5000", 0, 640, 480, "6000", "4000", {Act::LeaveWidth}, "5000", "4000", 1, 0, 0, nullptr},
        Case{"leave_width_over_threshold", 0, 640, 480, "9999", "3000", {Act::LeaveWidth}, "640", "480", 1, 0, 0, kWidthMsg},
        Case{"leave_height_over_threshold", 0, 640, 480, "3000", "9999", {Act::LeaveHeight}, "640", "480", 1, 0, 0, kHeightMsg},
        Case{"leave_empty_width", 0, 640, 480, "", nullptr, {Act::LeaveWidth}, "1", "480", 1, 0, 0, nullptr},
        Case{"leave_exactly_threshold", 0, 640, 480, "5000", "5000", {Act::LeaveWidth, Act::LeaveHeight}, "5000", "5000", 1, 0, 0, nullptr},
        // Esc is OK without leaving the box: the limits still hold.
        Case{"esc_width_above_5000", 0, 640, 480, "9999", "100", {Act::Esc}, nullptr, nullptr, 0, 5000, 100, nullptr},
        Case{"esc_typed_9999", 0, 640, 480, "100", "9999", {Act::Esc}, nullptr, nullptr, 0, 100, 5000, nullptr},
        Case{"esc_typed_zero", 0, 640, 480, "0", nullptr, {Act::Esc}, nullptr, nullptr, 0, 1, 480, nullptr},
        Case{"esc_over_threshold", 0, 640, 480, "3000", "9999", {Act::Esc}, nullptr, nullptr, 0, 640, 480, kHeightMsg},
        Case{"ok_opening_size_above_limit", 0, 6000, 4000, nullptr, nullptr, {Act::OK}, nullptr, nullptr, 0, 5000, 4000, nullptr},
        // "<" returns its preset even with Custom on.
        Case{"select_preset_0", 0, 640, 480, "33", "44", {Act::Select0}, nullptr, nullptr, 0, 320, 200, nullptr},
        Case{"select_preset_2", 0, 640, 480, nullptr, nullptr, {Act::Select2}, nullptr, nullptr, 0, 800, 600, nullptr},
        Case{"select_preset_4", 0, 640, 480, nullptr, nullptr, {Act::Select4}, nullptr, nullptr, 0, 680, 860, nullptr},
        // Mode 1.
        Case{"gif_leave_low", 1, 100, 100, "3", nullptr, {Act::LeaveWidth}, "8", "100", 1, 0, 0, nullptr},
        Case{"gif_leave_high", 1, 100, 100, nullptr, "3000", {Act::LeaveHeight}, "100", "2000", 1, 0, 0, nullptr},
        Case{"gif_800x600_no_question", 1, 100, 100, "800", "600", {Act::OK}, nullptr, nullptr, 0, 800, 600, nullptr},
        Case{"gif_801_asked_yes", 1, 100, 100, "801", "10", {Act::OK}, nullptr, nullptr, 0, 801, 10, kLarge},
        Case{"gif_esc_clamped", 1, 100, 100, "3000", "5", {Act::Esc}, nullptr, nullptr, 0, 2000, 8, kLarge},
        Case{"gif_preset_50", 1, 100, 100, nullptr, nullptr, {Act::GIFani50}, nullptr, nullptr, 0, 50, 50, nullptr},
        Case{"gif_preset_240", 1, 100, 100, nullptr, nullptr, {Act::GIFani240}, nullptr, nullptr, 0, 240, 240, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Counterpart of gif_801_asked_yes with the answer No. The request starts with applied true, so
// the false at the end must come from the dialog.
TEST_F(StartFixture, SizeDialogLargeFrameAnsweredNoStaysOpenWithTheValuesAsTyped) {
    SizeOfNewRequest request{.mode = SizeOfNewGIFaniFrame, .width = 100, .height = 100, .applied = true};
    answer = [](const std::string&) { return forms::vbNo; };
    bool open = false;
    std::string w, h;
    forms::SetModalFormHook([&](forms::Form& f) {
        auto& d = dynamic_cast<frmOrvikSizeOfNew&>(f);
        d.txbGIFaniWidth.SetText("801");
        d.txbGIFaniHeight.SetText("10");
        d.cmdOK.DoClick();
        // Read between OK and Cancel, the only moment that shows whether the refused OK left the
        // dialog and its text alone.
        open = d.Loaded();
        w = d.txbGIFaniWidth.Text();
        h = d.txbGIFaniHeight.Text();
        d.cmdCancel.DoClick();
    });
    ShowAsked(request);
    EXPECT_TRUE(open);
    EXPECT_EQ(w, "801");
    EXPECT_EQ(h, "10");
    EXPECT_FALSE(request.applied);
    // The typed 801 must not have reached the request before the question was answered.
    EXPECT_EQ(request.width, 100);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
    EXPECT_EQ(boxes[0].title, "Orvik Vevud & Ivedazir AVU Zodere");
}

TEST_F(StartFixture, SizeDialogBoxesTakeFourDigitsOnly) {
    SizeOfNewRequest request{.mode = SizeOfNewImage, .width = 640, .height = 480};
    std::string typed;
    int maxLength = 0;
    // Each flag starts opposite to what is expected, so a hook that never ran fails the test.
    bool customOn = false, gifFrameShown = true, imageFrameShown = false;
    forms::SetModalFormHook([&](forms::Form& f) {
        auto& d = dynamic_cast<frmOrvikSizeOfNew&>(f);
        customOn = d.optImageSize[5].Value();
        imageFrameShown = d.fraNew[0].Visible();
        gifFrameShown = d.fraNew[1].Visible();
        maxLength = d.txbImageWidth.MaxLength();
        // Emptied first, as the opening "640" would already take three of the four places.
        d.txbImageWidth.SetText("");
        // Typed one character at a time, the way keys arrive, so that each can be refused alone:
        // of the seven characters a, - and . are dropped and "1234" stays. No fifth digit is
        // typed; the length limit is checked through maxLength.
        for (char ch : std::string("1a2-3.4"))
            d.txbImageWidth.TypeChar(ch);
        typed = d.txbImageWidth.Text();
        d.cmdCancel.DoClick();
    });
    ShowAsked(request);
    EXPECT_TRUE(customOn);
    EXPECT_TRUE(imageFrameShown);
    EXPECT_FALSE(gifFrameShown);
    EXPECT_EQ(maxLength, 4);
    EXPECT_EQ(typed, "1234");
}

}  // namespace

}  // namespace test_size_dialog
