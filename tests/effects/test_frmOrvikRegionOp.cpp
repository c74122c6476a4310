// The region dialog shown by name for a canvas host with a floating region (rectangular,
// see-through rectangular, oval and lasso): the border and its mask left in the host's scratch
// bitmaps against the rings computed here, the border sample with the see-through pixels in the
// sample's grey, the shadow against the rule's blend, the remembered shadow choices and the
// border defaults, the oval refusal, the set-up refusals, Cancel and the close box; the Refresh
// button the user presses in each panel, found among that panel's own buttons on the screen.
#include "effects/frmOrvikRegionOp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <set>

#include "canvas/ucViewport.h"
#include "platform/gdi/gdi.h"
#include "tests/effects/decor_oracle.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikRegionOp {

using namespace fxdlg;

// Shapes of the test regions. Plain has no mask and the others have one; Lasso has no request kind
// of its own and is passed to the dialog as Oval.
enum Kind { Plain, SeeThrough, Oval, Lasso };

// Float puts a region on the host and keeps copies of it, ShowOp runs the dialog for it, and Want
// works out the border from the copies. Float therefore has to come first, as the other two read
// the kind and the bitmaps it leaves.
class RegionOp : public EffectDialogTest {
protected:
    void SetUp() override {
        EffectDialogTest::SetUp();
        // The shadow choices live in globals that outlast a dialog, so they are handed to keep
        // before Defaults overwrites them.
        keep.Keep(basOrvikMain::RegionOpLastLocation);
        keep.Keep(basOrvikMain::RegionOpLastWeight);
        keep.Keep(basOrvikMain::RegionOpLastDepth);
        keep.Keep(basOrvikMain::RegionOpLastDistance);
        Defaults();
        Image(90, 70, Photo);
        ASSERT_TRUE(CopyInto(host.Viewport.DIB, original));
        // A stale result the dialog must not touch unless it answers.
        ASSERT_TRUE(host.DIBtemp.CreateBlankDIB(3, 3, 32, 0x123456));
        // Small marked bitmaps: a size of 3 x 3 matches no region used here, so a width of 3
        // afterwards shows that the dialog left the bitmap alone.
        ASSERT_TRUE(host.DIBtempMask.CreateBlankDIB(3, 3, 32, 0x654321));
    }
    static void Defaults() {
        // -1 stands for no choice made yet. The dialog then starts with location 0, weight 1 and a
        // depth and distance of 5.
        basOrvikMain::RegionOpLastLocation = -1;
        basOrvikMain::RegionOpLastWeight = basOrvikMain::RegionOpLastDepth = basOrvikMain::RegionOpLastDistance = -1;
    }
    // The mask of a kind at w x h: black on the region, white where it is see-through.
    static bool InShape(Kind kind, int x, int y, int w, int h) {
        switch (kind) {
            // Holes are blocks of 4 x 4 pixels running in diagonals: (0, 0) gives 0 and is a hole,
            // (4, 0) gives 1 and is region, (8, 4) gives 2 + 1 = 3 and is a hole again. Some holes
            // lie on the rim, so the border has to cross them.
            case SeeThrough: return !((x / 4 + y / 4) % 3 == 0);
            case Oval: {
                // The centre lies between pixels when the size is even: 40 x 30 has it at (19.5,
                // 14.5) with radii 20 and 15. Pixel (0, 15) comes to about 0.95 and is inside, the
                // corner (0, 0) to about 1.89 and is outside.
                const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
                const double dx = (x - cx) / (w / 2.0), dy = (y - cy) / (h / 2.0);
                return dx * dx + dy * dy <= 1.0;
            }
            // A wedge that narrows to the right. For 40 x 30 the column x = 0 is full height,
            // while at x = 39 the division gives 1170 / 80 = 14, leaving only rows 14 to 16.
            case Lasso: return y >= h * x / (2 * w) && y <= h - h * x / (2 * w);
            default: return true;
        }
    }
    // A floating region of w x h at (x, y) of the kind, its pixels from another photo.
    void Float(Kind kind, int x, int y, int w, int h) {
        ucViewport& v = host.Viewport;
        v.SetCanvasOp(kind == Oval ? CanvasOpOvalRegion : kind == Lasso ? CanvasOpLasso : CanvasOpRectangleRegion);
        ASSERT_TRUE(v.DIBregion.CreateBlankDIB(w, h, 32, 0xFFFFFF));
        Fill(v.DIBregion, [](int i, int j) { return Photo(i * 3 + 5, j * 7 + 1); });
        v.SetRegionTransparent(kind == SeeThrough);
        // The second corner is inclusive, hence the - 1: a region 40 wide at x = 12 ends at 51.
        v.PrepareRegionDragging(x, y, x + w - 1, y + h - 1);
        // Drops the mask of an earlier Float, so that a plain region really has none.
        v.DIBmask.ClearUp();
        if (kind != Plain) {
            ASSERT_TRUE(v.DIBmask.CreateBlankDIB(w, h, 32, 0xFFFFFF));
            Fill(v.DIBmask, [kind, w, h](int i, int j) { return InShape(kind, i, j, w, h) ? 0u : 0xFFFFFFu; });
        }
        // The expected results are worked out from these copies, also after the dialog has run.
        ASSERT_TRUE(CopyInto(v.DIBregion, region));
        // The image as the canvas holds it with the region floating.
        ASSERT_TRUE(CopyInto(v.DIB, original));
        // For a plain region the copy of an earlier mask may remain in the fixture, so Want looks
        // at the kind before it reads the mask.
        if (kind != Plain) {
            ASSERT_TRUE(CopyInto(v.DIBmask, mask));
        }
        kind_ = kind;
    }
    // Shows the dialog as the region command does, for the floating region's kind.
    int ShowOp(int16_t operation, const std::function<void(frmOrvikRegionOp&)>& drive) {
        // The request is built anew for each showing, so an answer from the last one does not
        // carry over. It is a fixture member so that a test can read applied after the dialog has
        // closed.
        request = RegionOpRequest{.operation = RegionOperation(operation),
                                  .kind = kind_ == Plain        ? RegionKind::Plain
                                          : kind_ == SeeThrough ? RegionKind::SeeThrough
                                                                : RegionKind::Oval};
        // Gives 1 after a showing that ended in Proceed and 0 when the set-up refuses and nothing
        // is shown.
        return ShowWith<frmOrvikRegionOp>("frmOrvikRegionOp", request, drive);
    }
    RegionOpRequest request;  // as the last ShowOp left it
    bool StaleResult() {
        return host.DIBtemp.DIBWidth() == 3 && Px(host.DIBtemp, 1, 1) == Ref(0x123456) && host.DIBtempMask.DIBWidth() == 3;
    }

    // The border as the rings give it: (picture, mask) for the region of the kind.
    struct Bordered {
        // One entry a pixel, row by row. The sample is the picture as the dialog previews it, with
        // masked pixels in grey where the picture has black.
        std::vector<uint32_t> picture, mask, sample;
    };
    // Works out the border pixel by pixel, without the dialog's code: find the ring a pixel lies
    // in, colour it, then apply the mask. The second colour matters only for type 0.
    Bordered Want(int type, uint32_t c1, uint32_t c2) {
        const int w = region.DIBWidth(), h = region.DIBHeight();
        const bool oval = kind_ == Oval || kind_ == Lasso;
        // Alternate brushes draw three rings, a single border one and a double border two.
        const int rings = type == 0 ? 3 : type == 1 ? 1 : 2;
        std::vector<gdi::HRGN> ellipses;
        // One ellipse more than there are rings, each a pixel smaller on every side. Ring k is
        // what lies inside ellipse k but outside ellipse k + 1, so the last ring needs the extra
        // one.
        for (int k = 0; k <= rings; ++k) ellipses.push_back(gdi::CreateEllipticRgn(k, k, w - 1 - k, h - 1 - k));
        Bordered out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int ring = -1;
                for (int k = 0; k < rings && ring < 0; ++k) {
                    // For a rectangle the ring is the distance to the nearest edge: in 40 x 30 the
                    // pixel (2, 10) gives min(2, 37, 10, 19) = 2 and lies in ring 2. Ovals and
                    // lassos both use the ellipses, whatever outline the lasso has.
                    const bool in = oval ? gdi::PtInRegion(ellipses[k], x, y) && !gdi::PtInRegion(ellipses[k + 1], x, y)
                                         : std::min({x, w - 1 - x, y, h - 1 - y}) == k;
                    if (in) ring = k;
                }
                // Only the middle ring of the alternate border takes the second colour; rings 0
                // and 2, and both rings of a double border, take the first. Pixels in no ring keep
                // the region's own colour.
                uint32_t px = ring < 0 ? Px(region, x, y) : Ref(ring == 1 && type == 0 ? c2 : c1);
                uint32_t m = kind_ == Plain ? 0xFFFFFF : Px(mask, x, y);
                // The border of a see-through region is solid: where a ring crosses a hole, the
                // mask turns black so the border shows. Ovals and lassos keep their mask, so ring
                // pixels outside the shape stay hidden.
                if (kind_ == SeeThrough && ring >= 0) m = 0;
                out.sample.push_back(kind_ != Plain && m != 0 ? 0xC0C0C0 : px);
                // White in the mask hides a pixel, and the picture has to be black there.
                if (kind_ != Plain && m == 0xFFFFFF) px = 0;
                out.picture.push_back(px);
                out.mask.push_back(m);
            }
        // The vector holds bare GDI handles and does not free the regions behind them.
        for (gdi::HRGN r : ellipses) gdi::DeleteObject(r);
        return out;
    }

    // Copies that the dialog cannot reach. SetUp fills original first, and Float takes it again
    // once the region is floating.
    clsDIB original, region, mask;
    Kind kind_ = Plain;
};

TEST_F(RegionOp, TheBorderOfEachKindOfRegion) {
    // The two items are list indexes and c1 and c2 the colours they have to give. Colours are
    // blue, green, red from the high byte down, as in GDI: 0x800000 is navy and 0x0000DD reddish.
    struct Case {
        const char* name;
        Kind kind;
        int type;
        int colour1Item, colour2Item;
        uint32_t c1, c2;
    } cases[] = {
        {"plain, alternate", Plain, 0, 0, 0, 0x000000, 0xE0E0E0},
        {"plain, single golden", Plain, 1, 4, 0, 0x008FEE, 0xE0E0E0},
        {"see-through, double navy", SeeThrough, 2, 5, 3, 0x800000, 0xDDFFFF},
        {"see-through, alternate reddish and pale green", SeeThrough, 0, 1, 4, 0x0000DD, 0xC0FFC0},
        {"oval, single", Oval, 1, 2, 0, 0x000080, 0xE0E0E0},
        {"oval, alternate olive and pale pink", Oval, 0, 3, 2, 0x008080, 0xC0C0F0},
        {"lasso, double", Lasso, 2, 0, 5, 0x000000, 0xFFFFDD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Float(c.kind, 12, 9, 40, 30);
        EXPECT_EQ(ShowOp(0, [&](frmOrvikRegionOp& f) {
                      EXPECT_EQ(f.Caption(), "Region operation");
                      EXPECT_TRUE(f.ControlBox);
                      EXPECT_TRUE(f.fraRegionOp[0].Visible());
                      EXPECT_FALSE(f.fraRegionOp[1].Visible());
                      EXPECT_EQ(f.fraRegionOp[0].Caption(), "Create border of region");
                      EXPECT_EQ(f.lblRegionSize.Caption(), "Region:  w=40  h=30      ( Whole  w=90  h=70 )");
                      EXPECT_EQ(f.cboBorderType.Text(), "Alternate Brushes");
                      EXPECT_EQ(f.cboBorderColor[0].Text(), "Black");
                      EXPECT_EQ(f.cboBorderColor[1].Text(), "Pale Gray");
                      EXPECT_EQ(f.cboBorderColor[1].List(6), "Other ....");
                      EXPECT_TRUE(f.cboBorderColor[1].Enabled());
                      EXPECT_EQ(f.picBorderColor[0].BackColor, 0x000000u);
                      EXPECT_EQ(f.picBorderColor[1].BackColor, 0xE0E0E0u);
                      // The sample is drawn on opening, so it already fits the settings; a change
                      // of setting makes it stale until a Refresh.
                      EXPECT_TRUE(f.SampleCurrent);
                      f.cboBorderColor[0].SetListIndex(c.colour1Item);
                      f.cboBorderColor[1].SetListIndex(c.colour2Item);
                      f.cboBorderType.SetListIndex(c.type);
                      EXPECT_EQ(f.cboBorderColor[1].Enabled(), c.type == 0);
                      // Choosing the item that is already chosen is no change. The first case
                      // picks three defaults and has to leave the sample current; the others
                      // change at least one setting.
                      EXPECT_EQ(f.SampleCurrent, c.type == 0 && c.colour1Item == 0 && c.colour2Item == 0);
                      EXPECT_EQ(f.picBorderColor[0].BackColor, c.c1);
                      // The button numbers run opposite to the panels: Refresh 1 belongs to the
                      // border in panel 0, Refresh 0 to the shadow in panel 1.
                      f.cmdRefresh[1].DoClick();
                      // The sample at the region's size: the see-through pixels in grey.
                      EXPECT_EQ(f.picSample.InnerWidthPixels(), 40);
                      EXPECT_EQ(ShownPixels(f.picSample), Want(c.type, c.c1, c.c2).sample);
                      f.cmdProceed.DoClick();
                  }),
                  1);
        EXPECT_TRUE(request.applied);
        const Bordered want = Want(c.type, c.c1, c.c2);
        ASSERT_EQ(host.DIBtemp.DIBWidth(), 40);
        ASSERT_EQ(host.DIBtemp.DIBHeight(), 30);
        EXPECT_EQ(Pixels(host.DIBtemp), want.picture);
        // Only a see-through region gets a new mask back, because only there does the border
        // change the mask.
        if (c.kind == SeeThrough) {
            ASSERT_EQ(host.DIBtempMask.DIBWidth(), 40);
            EXPECT_EQ(Pixels(host.DIBtempMask), want.mask);
        } else {
            // The caller keeps the region's own mask, or has none.
            EXPECT_EQ(host.DIBtempMask.DIBWidth(), 3);
        }
        // The document itself is not changed by the dialog.
        EXPECT_EQ(Raw(host.Viewport.DIB), Raw(original));
        // Puts the marks back for the next case. Otherwise the mask of a see-through case, 40
        // wide, would still be there when an oval case expects a width of 3.
        ASSERT_TRUE(host.DIBtemp.CreateBlankDIB(3, 3, 32, 0x123456));
        ASSERT_TRUE(host.DIBtempMask.CreateBlankDIB(3, 3, 32, 0x654321));
    }
}

TEST_F(RegionOp, BorderSettingsStartFromTheDefaultsAndOtherAsksForAColour) {
    Float(Plain, 5, 5, 20, 20);
    // Answers for the colour dialog in order: the first request gets a colour, the second is
    // cancelled with -1.
    AnswerColours({0x112233, -1});
    ShowOp(0, [](frmOrvikRegionOp& f) {
        f.cboBorderType.SetListIndex(1);
        // The second colour can be chosen only for the alternate border, so it goes off with type
        // 1 and comes back with type 0.
        EXPECT_FALSE(f.cboBorderColor[1].Enabled());
        f.cboBorderType.SetListIndex(0);
        EXPECT_TRUE(f.cboBorderColor[1].Enabled());
        // Item 6 is "Other ....", which asks for a colour and puts the answer in the swatch.
        f.cboBorderColor[0].SetListIndex(6);
        EXPECT_EQ(f.picBorderColor[0].BackColor, 0x112233u);
        // Cancelled: the swatch stays.
        f.cboBorderColor[1].SetListIndex(6);
        EXPECT_EQ(f.picBorderColor[1].BackColor, 0xE0E0E0u);
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(colourRequests.size(), 2u);
    EXPECT_FALSE(request.applied);
    EXPECT_TRUE(StaleResult());
    ShowOp(0, [](frmOrvikRegionOp& f) {
        // Border settings are not carried over to the next showing, unlike the shadow's: type and
        // colour start at the first item again, although the last showing ended with "Other"
        // chosen.
        EXPECT_EQ(f.cboBorderType.ListIndex(), 0);
        EXPECT_EQ(f.cboBorderColor[0].ListIndex(), 0);
        EXPECT_EQ(f.picBorderColor[0].BackColor, 0x000000u);
        EXPECT_TRUE(f.UserClose());
    });
    EXPECT_FALSE(request.applied);
    EXPECT_TRUE(StaleResult());
}

TEST_F(RegionOp, TheShadowOfTheRegionsRectangle) {
    struct Case {
        const char* name;
        Kind kind;
        int x, y, w, h;
        std::function<void(frmOrvikRegionOp&)> set;
        // Location and darkness are list indexes, while depth and distance are the numbers shown,
        // one more than their index.
        int location, depth, distance, darkness;
    } cases[] = {
        {"defaults", Plain, 20, 15, 30, 25, [](frmOrvikRegionOp&) {}, 0, 5, 5, 1},
        {"upper left 3 and 7, dark, not refreshed", SeeThrough, 20, 15, 30, 25,
         [](frmOrvikRegionOp& f) {
             // Indexes 2 and 6 are a depth of 3 and a distance of 7. There is no Refresh here, so
             // Proceed has to render the new settings itself and not hand over the stale sample.
             f.cboLocation.SetListIndex(3);
             f.cboDepth.SetListIndex(2);
             f.cboDistance.SetListIndex(6);
             f.cboWeight.SetListIndex(2);
         },
         3, 3, 7, 2},
        {"at the right edge, stepped up twice", Plain, 70, 30, 20, 20,
         [](frmOrvikRegionOp& f) {
             // Each click raises depth and distance together, 5 to 6 to 7. The region ends at the
             // right edge, 70 + 20 = 90, so a shadow to the lower right has no room beside it.
             f.cmdIncDec[0].DoClick();
             f.cmdIncDec[0].DoClick();
             f.cmdRefresh[0].DoClick();
         },
         0, 7, 7, 1},
        {"a small region, two rings", Plain, 40, 40, 10, 6, [](frmOrvikRegionOp& f) { f.cboWeight.SetListIndex(0); }, 0,
         5, 5, 0},
        {"a region under four pixels gets none", Plain, 40, 40, 3, 12, [](frmOrvikRegionOp&) {}, 0, 5, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choices of the case before were remembered, so without this the next dialog would
        // not open with the defaults expected below.
        Defaults();
        Float(c.kind, c.x, c.y, c.w, c.h);
        ShowOp(1, [&](frmOrvikRegionOp& f) {
            EXPECT_TRUE(f.fraRegionOp[1].Visible());
            EXPECT_FALSE(f.fraRegionOp[0].Visible());
            EXPECT_EQ(f.fraRegionOp[1].Caption(), "Add dropdown shadow");
            EXPECT_EQ(f.cmdIncDec[1].ToolTipText(), "Decrease both Depth and Distance");
            EXPECT_EQ(f.cmdRefresh[0].ToolTipText(), "Refresh image to reflect setting");
            EXPECT_TRUE(f.SampleCurrent);
            // Checked before the case changes anything: the work bitmap already holds the default
            // shadow on opening.
            EXPECT_EQ(Pixels(f.DIBwork), decor_oracle::Shadowed(original, c.x, c.y, c.w, c.h, 0, 5, 5, 1));
            c.set(f);
            f.cmdProceed.DoClick();
        });
        EXPECT_TRUE(request.applied);
        // A shadow falls outside the region, so the result is the whole 90 x 70 image, not a
        // bitmap of the region's size as for a border.
        ASSERT_EQ(host.DIBtemp.DIBWidth(), 90);
        ASSERT_EQ(host.DIBtemp.DIBHeight(), 70);
        EXPECT_EQ(Pixels(host.DIBtemp),
                  decor_oracle::Shadowed(original, c.x, c.y, c.w, c.h, c.location, c.depth, c.distance, c.darkness));
        EXPECT_EQ(host.DIBtempMask.DIBWidth(), 3);
        EXPECT_EQ(Raw(host.Viewport.DIB), Raw(original));
    }
}

// The Refresh buttons on the screen inside a panel: the buttons a user can press there.
std::vector<QAbstractButton*> RefreshButtonsIn(forms::Frame& panel) {
    // Both Refresh buttons carry the same tooltip, so the search is limited to the widgets below
    // one panel. A button placed in the wrong panel shows up as none here or two there.
    std::vector<QAbstractButton*> found;
    for (QAbstractButton* b : panel.Widget()->findChildren<QAbstractButton*>())
        if (b->toolTip() == "Refresh image to reflect setting") found.push_back(b);
    return found;
}

TEST_F(RegionOp, TheRefreshButtonOfEachPanelRefreshesThatPanelsSample) {
    struct Case {
        const char* name;
        int16_t operation;
        std::function<void(frmOrvikRegionOp&)> choose;
        std::function<std::vector<uint32_t>(frmOrvikRegionOp&)> sample;  // what the sample holds
        std::vector<uint32_t> want;                                       // after Refresh
        std::function<std::vector<uint32_t>()> result;                    // Proceed's, in DIBtemp
    };
    // Has to come before the table, because its expected pixels are worked out at once from the
    // region and image that Float copies.
    Float(Plain, 20, 15, 30, 25);
    const uint32_t maroon = 0x000080, paleGray = 0xE0E0E0;
    Case cases[] = {
        {"border, colour 1 Maroon", 0, [](frmOrvikRegionOp& f) { f.cboBorderColor[0].SetListIndex(2); },
         [](frmOrvikRegionOp& f) { return ShownPixels(f.picSample); }, Want(0, maroon, paleGray).sample,
         [&] { return Want(0, maroon, paleGray).picture; }},
        {"shadow, Very Dark", 1, [](frmOrvikRegionOp& f) { f.cboWeight.SetListIndex(3); },
         [](frmOrvikRegionOp& f) { return Pixels(f.DIBwork); },
         decor_oracle::Shadowed(original, 20, 15, 30, 25, 0, 5, 5, 3),
         [&] { return decor_oracle::Shadowed(original, 20, 15, 30, 25, 0, 5, 5, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults();
        ShowOp(c.operation, [&](frmOrvikRegionOp& f) {
            // Operation 0 is the border with panel 0; operation 1 is the shadow with panel 1.
            forms::Frame& panel = f.fraRegionOp[c.operation == 0 ? 0 : 1];
            const std::vector<QAbstractButton*> refresh = RefreshButtonsIn(panel);
            ASSERT_EQ(refresh.size(), 1u) << "one Refresh button in the panel";
            // Asks whether the button would show whenever the dialog does, so a button hidden by
            // itself or by its panel fails.
            EXPECT_TRUE(refresh[0]->isVisibleTo(f.Widget()));
            c.choose(f);
            // The sample has to be stale before the click, or the check after it would pass with a
            // button that does nothing.
            EXPECT_FALSE(f.SampleCurrent);
            // Goes through the real Qt button rather than the DoClick hook, so the link from the
            // widget to its handler is tested too.
            refresh[0]->click();  // as the user clicks
            EXPECT_TRUE(f.SampleCurrent);
            EXPECT_EQ(c.sample(f), c.want);
            f.cmdProceed.DoClick();
        });
        EXPECT_TRUE(request.applied);
        EXPECT_EQ(Pixels(host.DIBtemp), c.result());
    }
}

TEST_F(RegionOp, ShadowChoicesAreRememberedAndTheStepsStopAtTheEnds) {
    Float(Plain, 10, 10, 30, 30);
    ShowOp(1, [](frmOrvikRegionOp& f) {
        EXPECT_EQ(f.cboLocation.Text(), "Lower Right");
        EXPECT_EQ(f.cboWeight.Text(), "Medium");
        EXPECT_EQ(f.cboDepth.Text(), "5");
        f.cboLocation.SetListIndex(1);
        f.cboWeight.SetListIndex(3);
        // Index 13 is the last depth, 14. The step up leaves it there and still raises the
        // distance from 9 to 10, so each list stops at its own end.
        f.cboDepth.SetListIndex(13);
        f.cboDistance.SetListIndex(8);
        f.cmdIncDec[0].DoClick();
        EXPECT_EQ(f.cboDepth.Text(), "14");
        EXPECT_EQ(f.cboDistance.Text(), "10");
        f.cmdCancel.DoClick();
    });
    // The globals hold list indexes, not the numbers shown: 13 for a depth of 14 and 9 for a
    // distance of 10. They are kept although the dialog was cancelled.
    EXPECT_EQ(basOrvikMain::RegionOpLastLocation, 1);
    EXPECT_EQ(basOrvikMain::RegionOpLastWeight, 3);
    EXPECT_EQ(basOrvikMain::RegionOpLastDepth, 13);
    EXPECT_EQ(basOrvikMain::RegionOpLastDistance, 9);
    EXPECT_TRUE(StaleResult());
    ShowOp(1, [](frmOrvikRegionOp& f) {
        EXPECT_EQ(f.cboLocation.Text(), "Lower Left");
        EXPECT_EQ(f.cboWeight.Text(), "Very Dark");
        EXPECT_EQ(f.cboDepth.Text(), "14");
        EXPECT_EQ(f.cboDistance.Text(), "10");
        // Now the other end: the distance is already 1 and stays, while the depth still steps down
        // from 14 to 13.
        f.cboDistance.SetListIndex(0);
        f.cmdIncDec[1].DoClick();
        EXPECT_EQ(f.cboDepth.Text(), "13");
        EXPECT_EQ(f.cboDistance.Text(), "1");
        EXPECT_TRUE(f.UserClose());
    });
    EXPECT_FALSE(request.applied);
    EXPECT_TRUE(StaleResult());
}

TEST_F(RegionOp, AReducedBorderSampleKeepsWholePixels) {
    // 400 x 100 is reduced to fit the 320-pixel sample: whole pixels are kept or dropped, so the
    // sample holds only colours of the bordered picture and the grey, none blended.
    Image(450, 150, Photo);
    Float(SeeThrough, 20, 30, 400, 100);
    ShowOp(0, [&](frmOrvikRegionOp& f) {
        // The room inside the 320-pixel area less 8.
        EXPECT_EQ(f.picSampleContainer.InnerWidthPixels(), 320);
        // The 400 pixel width goes into 320 - 8 = 312, and the height follows at the same scale:
        // 100 * 312 / 400 = 78.
        ASSERT_EQ(f.picSample.InnerWidthPixels(), 312);
        EXPECT_EQ(f.picSample.InnerHeightPixels(), 78);
        const Bordered want = Want(0, 0x000000, 0xE0E0E0);
        // The colours of the full-size sample. A halftone reduction would mix neighbours and give
        // colours that are not in this set.
        std::set<uint32_t> allowed(want.sample.begin(), want.sample.end());
        for (uint32_t p : ShownPixels(f.picSample)) ASSERT_TRUE(allowed.count(p)) << std::hex << p;
        f.cmdCancel.DoClick();
    });
}

TEST_F(RegionOp, ActivatedAgainTheDialogKeepsItsSettings) {
    // As after a message box: the set-up runs once a showing.
    Float(Plain, 10, 10, 30, 30);
    ShowOp(1, [](frmOrvikRegionOp& f) {
        f.cboLocation.SetListIndex(2);
        // A second activation must not run the set-up again, which would put the location back to
        // its first item.
        f.Activate();
        EXPECT_EQ(f.cboLocation.ListIndex(), 2);
        // The changed location left the sample stale, and activating does not redraw it either.
        EXPECT_FALSE(f.SampleCurrent);
        f.cmdCancel.DoClick();
    });
    ShowOp(0, [](frmOrvikRegionOp& f) {
        f.cboBorderType.SetListIndex(2);
        f.Activate();
        EXPECT_EQ(f.cboBorderType.ListIndex(), 2);
        f.cmdCancel.DoClick();
    });
}

TEST_F(RegionOp, AnOvalRegionHasNoShadow) {
    Float(Oval, 10, 10, 30, 20);
    CollectBoxes();
    ShowOp(1, [&](frmOrvikRegionOp& f) {
        // The dialog does open for an oval, but no shadow is drawn: the sample is plain grey and
        // never counts as current.
        EXPECT_FALSE(f.SampleCurrent);
        const std::vector<uint32_t> empty = ShownPixels(f.picSample);
        for (uint32_t p : empty) ASSERT_EQ(p, 0xC0C0C0u);
        // Refresh changes nothing and raises no message; the single box counted below comes from
        // Proceed.
        f.cmdRefresh[0].DoClick();
        EXPECT_EQ(ShownPixels(f.picSample), empty);
        f.cmdProceed.DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Function not available for oval.");
        EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
        // The refusal keeps the dialog open with its buttons working, so it takes a Cancel to
        // leave.
        EXPECT_TRUE(f.Loaded());
        EXPECT_TRUE(f.cmdProceed.Enabled());
        EXPECT_TRUE(f.cmdCancel.Enabled());
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(request.applied);
    EXPECT_TRUE(StaleResult());
}

TEST_F(RegionOp, SetUpRefusals) {
    struct Case {
        const char* name;
        Kind kind;
        // Breaks one thing in a region that Float has just set up correctly, so each case meets
        // exactly one refusal.
        std::function<void(ucViewport&)> spoil;
        const char* text;
    } cases[] = {
        {"region of another size", Plain, [](ucViewport& v) { v.DIBregion.CreateBlankDIB(30, 20, 32, 0); },
         "Width or height of region incompatible."},
        {"no mask", SeeThrough, [](ucViewport& v) { v.DIBmask.ClearUp(); }, "Region mask not found"},
        {"oval mask of another size", Oval, [](ucViewport& v) { v.DIBmask.CreateBlankDIB(20, 21, 32, 0); },
         "Width or height of region mask incompatible."},
    };
    for (const Case& c : cases) {
        // Each fault has to be refused for the border and for the shadow alike, with the same
        // text.
        for (int16_t op : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (op ? " shadow" : " border"));
            // Set up afresh on every pass, since spoil ruined the region or mask of the pass
            // before.
            Float(c.kind, 10, 10, 20, 20);
            c.spoil(host.Viewport);
            CollectBoxes();
            // Boxes from the pass before would upset the count of exactly one.
            boxes.clear();
            titles.clear();
            // The drive must not be reached: a refused set-up ends before the dialog is shown, and
            // the call gives 0.
            EXPECT_EQ(ShowOp(op, [](frmOrvikRegionOp&) { ADD_FAILURE() << "shown"; }), 0);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.text);
            EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
            EXPECT_FALSE(request.applied);
            EXPECT_TRUE(StaleResult());
        }
    }
}

}  // namespace test_frmOrvikRegionOp
