/*
 * Checks the three form helpers: placing controls by pixels, turning a form into a dialog frame,
 * and running a step whose exception must not stop the next one. Positions go in as pixels and are
 * read back in twips, 15 to the pixel, so 7 reads back as 105.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/formkit.h"

using namespace forms;

namespace {

class frmKit : public Form {
public:
    Frame fraGroup{*this};
    CommandButton cmdOK{*this};
    Label lblNote{*this};
};

TEST(FormKit, PlacesInPixelsOfTheContainer) {
    frmKit f;
    f.lblNote.Move(30, 45, 600, 300);
    PlacePixels(f.lblNote, 7, 9);  // moved, not sized
    EXPECT_EQ(f.lblNote.Left(), 105);
    EXPECT_EQ(f.lblNote.Top(), 135);
    EXPECT_EQ(f.lblNote.Width(), 600);
    EXPECT_EQ(f.lblNote.Height(), 300);

    PlacePixels(f.fraGroup, 10, 20, 200, 100);
    EXPECT_EQ(f.fraGroup.Container(), nullptr);
    // The offset counts from the frame's corner: 8 * 15 = 120 and -2 * 15 = -30, so the frame's
    // own 150 is not added and a negative offset is kept.
    PlaceIn(f.cmdOK, f.fraGroup, 8, -2, 75, 23);
    EXPECT_EQ(f.cmdOK.Container(), &f.fraGroup);
    EXPECT_EQ(f.cmdOK.Left(), 120);
    EXPECT_EQ(f.cmdOK.Top(), -30);
    EXPECT_EQ(f.cmdOK.Width(), 1125);
    EXPECT_EQ(f.cmdOK.Height(), 345);
    EXPECT_EQ(f.fraGroup.Left(), 150);
    EXPECT_EQ(f.fraGroup.Height(), 1500);
}

TEST(FormKit, DialogFrameTakesTheButtonsAndTheTaskBarEntry) {
    const struct {
        int border;
        TitleBar bar;
        bool controlBox;
    } cases[] = {{3, TitleBar::NoControlBox, false}, {1, TitleBar::WithControlBox, true}, {4, TitleBar::WithControlBox, true},
                 {0, TitleBar::NoControlBox, false}};
    for (const auto& c : cases) {
        Form f;
        // The flags must start true, or the false values below would prove nothing about
        // DialogFrame.
        ASSERT_TRUE(f.ControlBox && f.MinButton && f.MaxButton && f.ShowInTaskbar);
        DialogFrame(f, c.border, c.bar);
        EXPECT_EQ(f.BorderStyle, c.border);
        EXPECT_EQ(f.ControlBox, c.controlBox) << c.border;
        EXPECT_FALSE(f.MinButton);
        EXPECT_FALSE(f.MaxButton);
        EXPECT_FALSE(f.ShowInTaskbar);
    }
    Form plain;
    DialogFrame(plain, 5);
    EXPECT_TRUE(plain.ControlBox);
}

TEST(FormKit, StepDropsAFailureAndTheNextStepRuns) {
    std::string log;
    EXPECT_TRUE(Step([&] { log += "a"; }));
    // What a step did before it threw stays done, so the "b" remains in the log.
    EXPECT_FALSE(Step([&] {
        log += "b";
        throw std::runtime_error("lost");
    }));
    EXPECT_FALSE(Step([&] {
        log += "c";
        throw 42;  // not only std::exception
    }));
    EXPECT_TRUE(Step([&] { log += "d"; }));
    EXPECT_EQ(log, "abcd");
}

}  // namespace
