// The grid dialog shown by name for a canvas host: its defaults and section limits by picture
// size, the texts of the counts, the preview and Proceed against the grid computed from the
// rule, the colour chooser, Cancel, and the refusal of a picture under 32 pixels.
#include "effects/frmOrvikGrid.h"

#include <gtest/gtest.h>

#include "tests/effects/decor_oracle.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikGrid {

using namespace fxdlg;

class Grid : public EffectDialogTest {
protected:
    void Document(int w, int h, const std::function<uint32_t(int, int)>& f = Photo) {
        Image(w, h, f, [](int x, int y) { return uint32_t(x + y); });
        ASSERT_TRUE(CopyInto(host.Viewport.DIB, original));
    }
    int ShowGrid(const std::function<void(frmOrvikGrid&)>& drive) { return Show<frmOrvikGrid>("frmOrvikGrid", drive); }
    clsDIB original;
};

TEST_F(Grid, OpensOnItsDefaultsWithTheSectionLimitsOfThePicture) {
    struct Case {
        int w, h, hMax, vMax;
    } cases[] = {{32, 32, 15, 15}, {150, 400, 74, 99}, {640, 120, 99, 59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Document(c.w, c.h);
        EXPECT_EQ(ShowGrid([&](frmOrvikGrid& f) {
                      EXPECT_EQ(f.Caption(), "Add Grid Lines");
                      EXPECT_FALSE(f.ControlBox);
                      EXPECT_EQ(f.hsrInterval.Min(), 1);
                      EXPECT_EQ(f.hsrInterval.Max(), c.hMax);
                      EXPECT_EQ(f.vsrInterval.Max(), c.vMax);
                      EXPECT_EQ(f.hsrInterval.LargeChange(), 4);
                      EXPECT_EQ(f.HorizontalSections(), 10);
                      EXPECT_EQ(f.VerticalSections(), 10);
                      EXPECT_EQ(f.lblIntervals.Caption(), "(No. of sections:   Horiz:  10    Vert:  10)");
                      EXPECT_EQ(f.cboLineSize.ListCount(), 6);
                      EXPECT_EQ(f.cboLineSize.Text(), "1");
                      EXPECT_EQ(f.cboGridType.ListIndex(), 0);
                      EXPECT_EQ(f.cboGridType.List(2), "Painted area only (transparency per top pixel)");
                      EXPECT_EQ(f.GridColour(), 0xC0C0C0u);
                      EXPECT_EQ(f.imgPopColorChart.ToolTipText(), "Color chart dialog");
                      EXPECT_EQ(f.lblRemarks[0].Caption(), "S e t    v e r t i c a l");
                      EXPECT_EQ(f.lblNotes[2].Caption(), "Line size");
                      EXPECT_EQ(f.lblNotes[3].Caption(), "Line color");
                      // The first preview: the grid of 10 and 10 on a copy of the document.
                      EXPECT_EQ(Pixels(f.ucViewportA1.DIB), decor_oracle::Gridded(original, 10, 10, 1, 0, 0xC0C0C0));
                      f.cmdCancel.DoClick();
                  }),
                  1);
        EXPECT_FALSE(effect.applied);
        EXPECT_EQ(Raw(host.Viewport.DIB), Raw(original));
    }
}

// A control's place in pixels.
struct Box {
    int left, top, right, bottom;
};
Box PlaceOf(const forms::Control& c) {
    return {forms::TwipsToPixels(c.Left()), forms::TwipsToPixels(c.Top()), forms::TwipsToPixels(c.Left() + c.Width()),
            forms::TwipsToPixels(c.Top() + c.Height())};
}

// The section bars run along the preview, which has scroll bars of its own for a large picture:
// the words of each bar stand between it and the preview, so that the two pairs of bars do not
// lie side by side.
TEST_F(Grid, TheSectionBarsStandApartFromThePreviewWithTheirWordsBetween) {
    Document(900, 700);
    ShowGrid([&](frmOrvikGrid& f) {
        const Box view = PlaceOf(f.ucViewportA1), h = PlaceOf(f.hsrInterval), v = PlaceOf(f.vsrInterval);
        const Box across = PlaceOf(f.lblRemarks[0]), down = PlaceOf(f.imgRemarks);
        EXPECT_EQ(h.left, view.left);
        EXPECT_EQ(h.right, view.right);
        EXPECT_GE(across.top, view.bottom);
        EXPECT_LE(across.bottom, h.top);
        EXPECT_EQ(v.top, view.top);
        EXPECT_EQ(v.bottom, view.bottom);
        EXPECT_GE(down.left, view.right);
        EXPECT_LE(down.right, v.left);
        // The counts below, the settings' frame to the right.
        EXPECT_GE(PlaceOf(f.lblIntervals).top, h.bottom);
        EXPECT_LT(v.right, PlaceOf(f.fraContainer).left);
        f.cmdCancel.DoClick();
    });
}

TEST_F(Grid, APictureUnderThirtyTwoPixelsIsRefused) {
    for (auto [w, h] : {std::pair{31, 500}, std::pair{500, 31}}) {
        Document(w, h);
        CollectBoxes();
        boxes.clear();
        EXPECT_EQ(ShowGrid([](frmOrvikGrid&) { ADD_FAILURE() << "shown"; }), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "The picture is too small to draw grid lines.");
        EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
        EXPECT_FALSE(effect.applied);
        EXPECT_EQ(Raw(host.Viewport.DIB), Raw(original));
    }
}

TEST_F(Grid, CountTextsAndTheSettledChangesRedrawThePreview) {
    Document(120, 90);
    ShowGrid([&](frmOrvikGrid& f) {
        const std::vector<uint32_t> first = Pixels(f.ucViewportA1.DIB);
        // Dragging the thumb only counts.
        f.hsrInterval.BeginDrag();
        f.hsrInterval.DragTo(4);
        EXPECT_EQ(f.lblIntervals.Caption(), "No. of sections:   Horiz:  4    Vert:  10");
        EXPECT_EQ(Pixels(f.ucViewportA1.DIB), first);
        f.hsrInterval.EndDrag();
        EXPECT_EQ(Pixels(f.ucViewportA1.DIB), decor_oracle::Gridded(original, 4, 10, 1, 0, 0xC0C0C0));
        f.vsrInterval.SetValue(3);
        EXPECT_EQ(f.lblIntervals.Caption(), "No. of sections:  Horiz:  4    Vert:  3");
        f.cboLineSize.SetListIndex(3);
        f.cboGridType.SetListIndex(1);
        EXPECT_EQ(Pixels(f.ucViewportA1.DIB), decor_oracle::Gridded(original, 4, 3, 4, 1, 0xC0C0C0));
        // Both at 1: nothing to draw, the plain picture.
        f.hsrInterval.SetValue(1);
        EXPECT_TRUE(f.cmdProceed.Enabled());
        f.vsrInterval.SetValue(1);
        EXPECT_FALSE(f.cmdProceed.Enabled());
        EXPECT_EQ(Pixels(f.ucViewportA1.DIB), Pixels(original));
        f.vsrInterval.SetValue(2);
        EXPECT_TRUE(f.cmdProceed.Enabled());
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(effect.applied);
    EXPECT_EQ(Raw(host.Viewport.DIB), Raw(original));
}

TEST_F(Grid, ProceedDrawsTheGridOfTheSettingsIntoTheDocument) {
    struct Case {
        const char* name;
        int h, v, sizeIndex, type;
        int64_t colour;  // from the colour chooser; -1 cancels it
        uint32_t want;
    } cases[] = {
        {"defaults", 10, 10, 0, 0, -2, 0xC0C0C0},
        {"with start line, chosen blue", 7, 13, 2, 1, 0xFF0000, 0xFF0000},
        {"painted only, chooser cancelled", 20, 5, 1, 2, -1, 0xC0C0C0},
        {"one count at 1 with start line", 1, 6, 5, 1, 0x00FF00, 0x00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // White with a photo in the middle: the painted-only type keeps the white.
        Document(140, 100, [](int x, int y) { return x > 30 && x < 100 && y > 20 && y < 80 ? Photo(x, y) : 0xFFFFFFu; });
        if (c.colour != -2) AnswerColours({c.colour});
        ShowGrid([&](frmOrvikGrid& f) {
            if (c.colour != -2) {
                f.imgPopColorChart.DoClick();
                ASSERT_EQ(colourRequests.size(), 1u);
                EXPECT_EQ(colourRequests[0].Kind, forms::DialogKind::Color);
            }
            f.hsrInterval.SetValue(c.h);
            f.vsrInterval.SetValue(c.v);
            f.cboLineSize.SetListIndex(c.sizeIndex);
            f.cboGridType.SetListIndex(c.type);
            EXPECT_EQ(f.GridColour(), c.want);
            f.cmdProceed.DoClick();
        });
        colourRequests.clear();
        EXPECT_TRUE(effect.applied);
        EXPECT_EQ(Pixels(host.Viewport.DIB), decor_oracle::Gridded(original, c.h, c.v, c.sizeIndex + 1, c.type, c.want));
        // The fourth bytes stay as they were.
        std::vector<uint32_t> a = Raw(host.Viewport.DIB), b = Raw(original);
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i] >> 24, b[i] >> 24) << i;
    }
}

TEST_F(Grid, EveryShowingStartsFromTheDefaults) {
    Document(100, 100);
    ShowGrid([](frmOrvikGrid& f) {
        f.hsrInterval.SetValue(3);
        f.cboLineSize.SetListIndex(4);
        f.cboGridType.SetListIndex(2);
        f.cmdCancel.DoClick();
    });
    ShowGrid([](frmOrvikGrid& f) {
        EXPECT_EQ(f.HorizontalSections(), 10);
        EXPECT_EQ(f.LineSize(), 1);
        EXPECT_EQ(f.GridType(), 0);
        EXPECT_EQ(f.GridColour(), 0xC0C0C0u);
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(Raw(host.Viewport.DIB), Raw(original));
}

}  // namespace test_frmOrvikGrid
