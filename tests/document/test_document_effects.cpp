// The Effects and BPP menus: what each effect does to the pixels, the one undo step and the dirty
// mark it leaves, what opening a menu changes (nothing), and the refusals.
#include <algorithm>

#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "document/effects_menu.h"
#include "effects/basEffectsWindows.h"
#include "effects/effect_request.h"
#include "effects/frmOrvikAddShadow.h"
#include "effects/frmOrvikAdjEle.h"
#include "effects/frmOrvikContrast.h"
#include "effects/frmOrvikGradient.h"
#include "effects/frmOrvikGrid.h"
#include "effects/frmOrvikSwapEle.h"
#include "filters/clsDIBFilter.h"
#include "tests/document/effects_fixture.h"

namespace test_document_effects {

namespace {

using doc_test::HasBox;
using fx_test::B;
using fx_test::Colours;
using fx_test::CopyOf;
using fx_test::EffectsTest;
using fx_test::Fill;
using fx_test::G;
using fx_test::Photo;
using fx_test::Pixels;
using fx_test::Px;
using fx_test::R;
using fx_test::RGB;

// A colour as the dialogs pass it: red in the low byte.
int32_t Ref(uint32_t px) { return int32_t(B(px) << 16 | G(px) << 8 | R(px)); }

// Works on the channels separately and clamps to 0..255, so the expected values match a filter
// that saturates instead of wrapping. C1 moved by 13 goes from (250, 5, 120) to (255, 18, 133);
// moved by -13 it becomes (237, 0, 107).
uint32_t Shift(uint32_t px, int by) {
    auto c = [by](int v) { return std::min(255, std::max(0, v + by)); };
    return RGB(c(R(px)), c(G(px)), c(B(px)));
}

// C0 stays clear of both ends under the steps used here. C1 has one channel near the top and one
// near the bottom, so a step of 13 clamps in either direction, while a step of 5 lands exactly on
// 255 or 0.
const uint32_t C0 = RGB(100, 100, 100), C1 = RGB(250, 5, 120);

// ---- The menu opening ----

TEST_F(EffectsTest, TheMenuOffersEveryEffectInPaintModeAndTheFourToneMenusInViewMode) {
    frmOrvikPaint* d = Doc(20, 10, Photo);
    ASSERT_TRUE(d);
    // Gathers the indexes of the items that are switched on, passing over separators so that they
    // do not enter the count. It reads the state as it stands, so the menu has to be clicked open
    // before each call.
    auto enabled = [d] {
        std::vector<int> on;
        d->mnuEffectsSub.ForEach([&on](forms::Menu& m, int i) {
            if (!m.IsSeparator() && m.Enabled()) on.push_back(i);
        });
        return on;
    };
    // The mode flag is changed before the click because the item states are worked out when the
    // menu opens; a change afterwards would not show until the next opening.
    frame->paintModeShown = true;
    d->mnuEffects.DoClick();
    EXPECT_EQ(enabled().size(), 37u - 9u);
    frame->paintModeShown = false;
    d->mnuEffects.DoClick();
    EXPECT_EQ(enabled(), (std::vector<int>{0, 1, 3, 4}));
    frame->paintModeShown = true;
    // Paint mode is switched back on before the image is cleared, so an empty list can come only
    // from the missing image and not from the view mode tested just before.
    d->Viewport.DIB.ClearUp();
    d->mnuEffects.DoClick();
    EXPECT_TRUE(enabled().empty());
}

// Clicks the items that merely open a further menu, at both levels, and compares index, top, dirty
// mark and pixels with those of a fresh document, whose undo index is 1.
TEST_F(EffectsTest, OpeningASubmenuRecordsNothing) {
    frmOrvikPaint* d = Doc(20, 10, Photo);
    ASSERT_TRUE(d);
    const std::vector<uint32_t> before = Pixels(d->Viewport.DIB);
    d->mnuEffects.DoClick();
    // The checks stand inside the loop so that the trace names the item that recorded something; a
    // check after the loop would show only that one of them did.
    for (int i : {0, 1, 3, 4, 11, 14, 15, 23, 25, 26, 27, 33}) {
        SCOPED_TRACE(i);
        d->mnuEffectsSub[i].DoClick();
        EXPECT_EQ(d->UndoIndex, 1);
        EXPECT_EQ(d->UndoTop, 1);
        EXPECT_EQ(d->DocRecord.Dirty, 0);
    }
    // The second level is opened too: the black and white reductions can be reached both from
    // Effects and from the BPP menu.
    d->mnuEffectsBWSub[0].DoClick();
    d->mnuBPP.DoClick();
    d->mnuBPPSub[0].DoClick();
    d->mnuColorReductionSub[2].DoClick();
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_EQ(d->DocRecord.Dirty, 0);
    EXPECT_EQ(Pixels(d->Viewport.DIB), before);
    EXPECT_TRUE(boxes.empty());
    // The submenus' dialogs take the size from the document they are shown for.
    std::vector<std::pair<int, int>> sizes;
    DialogStandIn<GradientRequest>("frmOrvikGradient", [&](ICanvasHost& host, GradientRequest&) {
        sizes.emplace_back(host.Viewport.DIB.DIBWidth(), host.Viewport.DIB.DIBHeight());
    });
    d->mnuEffectsSubGradientSub[0].DoClick();
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{20, 10}}));
    EXPECT_EQ(d->UndoIndex, 1);
}

TEST_F(EffectsTest, GreyAndBlackAndWhiteAreNotOfferedForABlackAndWhiteImage) {
    for (bool bw : {true, false}) {
        SCOPED_TRACE(bw);
        // Both images are checkerboards of two colours: white with black, or white with C1. The
        // items must therefore depend on the colours being black and white, not on there being two
        // of them.
        frmOrvikPaint* d = Doc(8, 8, [bw](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : bw ? 0u : C1; });
        ASSERT_TRUE(d);
        // Items 11 and 14 are the parents of the two submenus. Clicking them sets the states of
        // their children, so it has to come before the checks.
        d->mnuEffectsSub[11].DoClick();
        d->mnuEffectsSub[14].DoClick();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(d->mnuEffectsGrayscaleSub[i].Enabled(), !bw);
            EXPECT_EQ(d->mnuEffectsBWSub[i].Enabled(), !bw);
        }
        d->Unload();
        forms::DoEvents();
    }
}

// ---- Whole-image filters: the pixels of a direct call, one undo step, the dirty mark ----

struct FilterCase {
    const char* name;
    // The path through the menus, in click order. Pointers to members let one table name different
    // menu arrays without a document at hand; the test applies them to the document it opens for
    // the case.
    std::vector<std::pair<forms::ControlArray<forms::Menu> frmOrvikPaint::*, int>> clicks;
    // The same filter call with the same arguments as the menu item should make, run on a copy of
    // the image. An item whose strength changes needs its row here changed with it.
    std::function<void(clsDIBFilter&, clsDIB&)> direct;
};

// Runs each case on a new document and compares the menu's result with a direct filter call pixel
// by pixel. This pins the arguments an item passes, while the filters' own arithmetic is checked
// against formulas in the next test.
TEST_F(EffectsTest, EachFilterEffectIsOneUndoStepWithThePixelsOfItsFilter) {
    using F = clsDIBFilter;
    using P = frmOrvikPaint;
    const std::vector<FilterCase> cases = {
        {"invert", {{&P::mnuEffectsSub, 12}}, [](F& f, clsDIB& d) { f.Negative(d); }},
        {"sepia", {{&P::mnuEffectsSub, 13}}, [](F& f, clsDIB& d) { f.Colorize(d, 0.5f, 1.0f, 0.25f); }},
        {"soften", {{&P::mnuEffectsSub, 3}, {&P::mnuEffectsSoftenSub, 0}}, [](F& f, clsDIB& d) { f.Soften(d, 5, -1); }},
        {"soften milder", {{&P::mnuEffectsSub, 3}, {&P::mnuEffectsSoftenSub, 1}},
         [](F& f, clsDIB& d) { f.SoftenMilder(d, 95); }},
        {"sharpen", {{&P::mnuEffectsSub, 4}, {&P::mnuEffectsSharpenSub, 0}},
         [](F& f, clsDIB& d) { f.Sharpen(d, 0.05f, -1); }},
        {"sharpen milder", {{&P::mnuEffectsSub, 4}, {&P::mnuEffectsSharpenSub, 1}},
         [](F& f, clsDIB& d) { f.Sharpen(d, 0.03f, -1); }},
        {"grey 601", {{&P::mnuEffectsSub, 11}, {&P::mnuEffectsGrayscaleSub, 0}}, [](F& f, clsDIB& d) { f.Grayscale(d, 0); }},
        {"grey 709", {{&P::mnuEffectsSub, 11}, {&P::mnuEffectsGrayscaleSub, 1}}, [](F& f, clsDIB& d) { f.Grayscale(d, 1); }},
        {"noise light", {{&P::mnuEffectsSub, 25}, {&P::mnuEffectsAddNoiseSub, 0}},
         [](F& f, clsDIB& d) { f.AddNoise(d, 10, true); }},
        {"noise medium", {{&P::mnuEffectsSub, 25}, {&P::mnuEffectsAddNoiseSub, 1}},
         [](F& f, clsDIB& d) { f.AddNoise(d, 20, true); }},
        {"noise strong", {{&P::mnuEffectsSub, 25}, {&P::mnuEffectsAddNoiseSub, 3}},
         [](F& f, clsDIB& d) { f.AddNoise(d, 40, true); }},
        {"pixelate mild", {{&P::mnuEffectsSub, 26}, {&P::mnuEffectsPixelateSub, 0}}, [](F& f, clsDIB& d) { f.Pixelate(d, 3); }},
        {"pixelate very strong", {{&P::mnuEffectsSub, 26}, {&P::mnuEffectsPixelateSub, 3}},
         [](F& f, clsDIB& d) { f.Pixelate(d, 6); }},
        {"grain light", {{&P::mnuEffectsSub, 27}, {&P::mnuEffectsGrainizeSub, 0}},
         [](F& f, clsDIB& d) { f.Grainize(d, 1.2f); }},
        {"grain heavy", {{&P::mnuEffectsSub, 27}, {&P::mnuEffectsGrainizeSub, 1}},
         [](F& f, clsDIB& d) { f.Grainize(d, 1.6f); }},
    };
    // The table above is const, so the six night vision rows are appended to a copy.
    std::vector<FilterCase> all = cases;
    // Night vision: brighten 0.1 for 2a and 2b, noise 20 or 10, night vision 30 for the dusk ones.
    for (int i = 0; i < 6; ++i) {
        // Traced for three items: i = 0 gives noise 20 alone, i = 3 brightens and adds noise 10,
        // and i = 5 adds noise 10 and passes 30 to the night vision filter.
        const bool bright = i == 2 || i == 3;
        const int noise = i % 2 == 0 ? 20 : 10, vision = i >= 4 ? 30 : 0;
        // The three settings are captured by value because the function runs long after this pass
        // of the loop has ended.
        all.push_back({"night vision", {{&P::mnuEffectsSub, 15}, {&P::mnuEffectsNightVisionSub, i}},
                       [bright, noise, vision](F& f, clsDIB& d) {
                           // The order of the three filters matters: each works on what the one
                           // before left, so swapping them would give other pixels.
                           if (bright) f.BrightenDarken(d, 0.1f, -1, false);
                           f.AddNoise(d, noise, true);
                           f.NightVision(d, vision);
                       }});
    }
    for (const FilterCase& c : all) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        frmOrvikPaint* d = Doc(40, 30, Photo);
        ASSERT_TRUE(d);
        clsDIB want;
        // The copy has to be taken before the clicks, which change the document's image in place.
        CopyOf(d->Viewport.DIB, want);
        const std::vector<uint32_t> before = Pixels(want);
        // The noise cases depend on random numbers. The state is saved before the clicks and put
        // back before the direct call, so both runs draw the same sequence and can be compared
        // exactly.
        const uint32_t seed = basic::RndState();
        d->mnuEffects.DoClick();
        // Parents are clicked before their children, as a user would do. Only the last click may
        // record a step, which the undo index of 2 below confirms.
        for (const auto& [menu, index] : c.clicks) (d->*menu)[index].DoClick();
        basic::SetRndState(seed);
        clsDIBFilter filter;
        c.direct(filter, want);
        EXPECT_EQ(Pixels(d->Viewport.DIB), Pixels(want));
        // Without this check an effect that did nothing would pass whenever the direct call did
        // nothing as well.
        EXPECT_NE(Pixels(d->Viewport.DIB), before);
        EXPECT_EQ(d->UndoIndex, 2);
        EXPECT_EQ(d->UndoTop, 2);
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        // The busy flag has to be down again after the effect, because a raised flag makes the
        // next command refuse.
        EXPECT_EQ(d->CommandBusy, 0);
        EXPECT_TRUE(boxes.empty());
        d->Unload();
        forms::DoEvents();
    }
}

TEST_F(EffectsTest, InvertGreyAndNightVisionAgainstTheirFormulas) {
    const std::vector<uint32_t> palette = {RGB(200, 100, 50), RGB(10, 20, 30), RGB(255, 0, 0), RGB(0, 255, 0),
                                           RGB(0, 0, 255)};
    // Runs through the five colours along the diagonals, so on a 10 by 4 image each of them occurs
    // many times and the pure red, green and blue weigh in one at a time.
    auto at = [&palette](int x, int y) { return palette[size_t(x + y) % palette.size()]; };
    frmOrvikPaint* d = Doc(10, 4, at);
    ASSERT_TRUE(d);
    // Subtracting the whole pixel from 0xFFFFFF is the same as taking 255 minus each channel,
    // since no channel exceeds 255 and nothing is borrowed from its neighbour.
    d->mnuEffectsSub[12].DoClick();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(Px(d->Viewport.DIB, x, y), 0xFFFFFFu - at(x, y));
    // Repaints the bitmap directly, behind the undo ring's back. The next effect starts from known
    // colours, and the fill does not count as a step.
    Fill(d->Viewport.DIB, at);
    d->mnuEffectsGrayscaleSub[0].DoClick();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) {
            // Rounding before the sum can differ from rounding after it. For (200, 100, 50) the
            // products 59.8, 58.7 and 5.7 become 60, 59 and 6, which gives 125, while the plain
            // sum of 124.2 would round to 124.
            const uint32_t p = at(x, y);
            // Each product to the nearest integer before the sum.
            const int g = int(std::nearbyint(R(p) * 0.299) + std::nearbyint(G(p) * 0.587) +
                              std::nearbyint(B(p) * 0.114));
            ASSERT_EQ(Px(d->Viewport.DIB, x, y), RGB(g, g, g));
        }
    // Option 1a keeps only the green channel.
    Fill(d->Viewport.DIB, Photo);
    d->mnuEffectsNightVisionSub[0].DoClick();
    for (uint32_t p : Pixels(d->Viewport.DIB)) {
        ASSERT_EQ(R(p), 0);
        ASSERT_EQ(B(p), 0);
    }
    // The fresh document's 1 plus three effects; the two fills between them add nothing.
    EXPECT_EQ(d->UndoIndex, 4);
}

// Compares the pixels of each whole block with the block's top-left one. The colour a block takes
// is not checked here; the comparison with the direct filter call covers that.
TEST_F(EffectsTest, PixelateVeryStrongPaintsBlocksOfSixPixels) {
    frmOrvikPaint* d = Doc(40, 30, Photo);
    ASSERT_TRUE(d);
    d->mnuEffectsPixelateSub[3].DoClick();
    // Forty columns hold six whole blocks, 0 to 35, and four columns left over, which are not
    // checked. The thirty rows divide evenly into five.
    for (int by = 0; by + 6 <= 30; by += 6)
        for (int bx = 0; bx + 6 <= 36; bx += 6)
            for (int y = by; y < by + 6; ++y)
                for (int x = bx; x < bx + 6; ++x) ASSERT_EQ(Px(d->Viewport.DIB, x, y), Px(d->Viewport.DIB, bx, by));
}

TEST_F(EffectsTest, StrongNoiseChangesAboutThreeFifthsOfThePixelsByAtMostTwentyFiveLevels) {
    // Grey 128 is far enough from 0 and 255 that clamping cannot hide a change or make it look
    // smaller.
    frmOrvikPaint* d = Doc(40, 30, [](int, int) { return RGB(128, 128, 128); });
    ASSERT_TRUE(d);
    d->mnuEffectsAddNoiseSub[3].DoClick();
    int changed = 0;
    for (uint32_t p : Pixels(d->Viewport.DIB)) {
        if (p != RGB(128, 128, 128)) ++changed;
        for (int c : {R(p), G(p), B(p)}) ASSERT_LE(std::abs(c - 128), 26);
    }
    // No random state is set in this test, so the count is held to a band instead of one number:
    // more than 600 and fewer than 840 of the 1200 pixels.
    EXPECT_GT(changed, 1200 * 50 / 100);
    EXPECT_LT(changed, 1200 * 70 / 100);
}

// ---- Brighten and darken ----

struct ToneCase {
    // Selects the submenu that the index below refers to. The two have the same layout, so both
    // use the same indexes for the same strengths.
    bool brighten;
    int index;
    // The signed change expected in each channel, before clamping.
    int delta;
    // True where pixels of the colour found at (0, 0) must stay as they are, wherever in the image
    // they lie.
    bool excludesTopLeft;
};

TEST_F(EffectsTest, BrightenAndDarkenMoveEveryChannelAndLeaveTheTopLeftColourWhenAsked) {
    const std::vector<ToneCase> cases = {
        {true, 0, 13, false}, {true, 1, 13, true},   {true, 4, 5, false},  {true, 5, 5, true},
        {false, 0, -13, false}, {false, 1, -13, true}, {false, 4, -5, false}, {false, 5, -5, true},
    };
    // The top-left colour also fills column 3.
    auto at = [](int x, int y) { return (x == 0 && y == 0) || x == 3 ? C0 : C1; };
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(std::string(c.brighten ? "brighten " : "darken ") + std::to_string(c.index));
        frmOrvikPaint* d = Doc(8, 6, at);
        ASSERT_TRUE(d);
        d->mnuEffects.DoClick();
        // Opens the parent first, so the tone item is reached by the same sequence of clicks as in
        // use.
        d->mnuEffectsSub[c.brighten ? 0 : 1].DoClick();
        (c.brighten ? d->mnuEffectsBrightenSub : d->mnuEffectsDarkenSub)[c.index].DoClick();
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint32_t was = at(x, y);
                // Expected values come from the pattern and not from the image, which has already
                // changed. Because column 3 shares the corner's colour, an effect that spared only
                // the corner pixel, by position, would fail at (3, 1).
                const uint32_t want = c.excludesTopLeft && was == C0 ? was : Shift(was, c.delta);
                ASSERT_EQ(Px(d->Viewport.DIB, x, y), want) << x << "," << y;
            }
        EXPECT_EQ(d->UndoIndex, 2);
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        EXPECT_EQ(d->CommandBusy, 0);
        d->Unload();
        forms::DoEvents();
    }
}

// Presses four keys in a row on one document, so each expected pair builds on the result of the
// key before it, and the order of the table cannot be changed freely.
TEST_F(EffectsTest, TheFunctionKeysBrightenAndDarken) {
    // Colours that no step clamps, so darkening undoes brightening.
    const uint32_t C2 = RGB(50, 150, 200);
    frmOrvikPaint* d = Doc(4, 4, [C2](int x, int) { return x == 0 ? C0 : C2; });
    ASSERT_TRUE(d);
    // F3 lifts both colours by 13 and F5 takes them back. F4 then leaves the left column, which
    // has the top-left colour, and lifts only C2 from (50, 150, 200) to (63, 163, 213); F6 undoes
    // just that.
    const std::vector<std::pair<const char*, std::vector<uint32_t>>> keys = {
        {"F3", {Shift(C0, 13), Shift(C2, 13)}},
        {"F5", {C0, C2}},
        {"F4", {C0, Shift(C2, 13)}},
        {"F6", {C0, C2}},
    };
    for (const auto& [key, want] : keys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(d->PressShortcut(key));
        // One pixel from each colour: the first from the column with the top-left colour, the
        // second from the rest.
        EXPECT_EQ(Px(d->Viewport.DIB, 0, 3), want[0]);
        EXPECT_EQ(Px(d->Viewport.DIB, 3, 3), want[1]);
    }
    // The fresh document's 1 plus one step for each of the four keys. Darkening that brings the
    // old colours back is a new step too, not an undo.
    EXPECT_EQ(d->UndoIndex, 5);
}

// White is already at 255 in each channel, so the added 13 is clamped away. The step is recorded
// because the command ran, not because pixels differ.
TEST_F(EffectsTest, BrighteningAWhiteImageChangesNothingVisibleButIsAnUndoStep) {
    frmOrvikPaint* d = NewBlank(8, 8);
    ASSERT_TRUE(d);
    d->mnuEffectsBrightenSub_Click(0);
    EXPECT_EQ(Colours(d->Viewport.DIB), std::set<uint32_t>{0xFFFFFF});
    EXPECT_EQ(d->UndoIndex, 2);
}

// Builds a floating region by hand: choose the tool, make the region's bitmap, fill it, then start
// the dragging state. The effect must then change the region's bitmap and not the image around it.
TEST_F(EffectsTest, BrightenChangesTheFloatingRegionAloneAndLeavesItFloating) {
    frmOrvikPaint* d = Doc(12, 10, [](int, int) { return C1; });
    ASSERT_TRUE(d);
    d->Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    ASSERT_TRUE(d->Viewport.DIBregion.CreateBlankDIB(4, 3));
    Fill(d->Viewport.DIBregion, [](int, int) { return C0; });
    // The corners are inclusive: 2 to 5 and 2 to 4 make 4 by 3 pixels, the size of the bitmap
    // created above. The two have to agree.
    d->Viewport.PrepareRegionDragging(2, 2, 5, 4);
    ASSERT_TRUE(d->Viewport.RegionMoveReady());
    d->mnuEffectsBrightenSub_Click(0);
    EXPECT_TRUE(d->Viewport.RegionMoveReady());
    EXPECT_EQ(Colours(d->Viewport.DIBregion), std::set<uint32_t>{Shift(C0, 13)});
    // The image shows the changed region over the unchanged rest.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            // The same inclusive rectangle as in the call that floated the region.
            const bool in = x >= 2 && x <= 5 && y >= 2 && y <= 4;
            ASSERT_EQ(Px(d->Viewport.DIB, x, y), in ? Shift(C0, 13) : C1) << x << "," << y;
        }
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
}

// Runs the same steps for the oval and the lasso, which keep a mask beside the region's picture.
// The mask decides which black pixels are see-through.
TEST_F(EffectsTest, AMaskedRegionKeepsItsSeeThroughPartAndRefusesADesignatedColour) {
    for (int32_t tool : {CanvasOpOvalRegion, CanvasOpLasso}) {
        SCOPED_TRACE(tool);
        frmOrvikPaint* d = Doc(12, 10, [](int, int) { return C1; });
        ASSERT_TRUE(d);
        d->Viewport.SetCanvasOp(tool);
        // A reference, so the later reads show the region after the effect and not a copy from
        // before it.
        clsDIB& region = d->Viewport.DIBregion;
        ASSERT_TRUE(region.CreateBlankDIB(4, 3));
        ASSERT_TRUE(d->Viewport.DIBmask.CreateBlankDIB(4, 3));
        // (3, 2) is see-through: black in the picture, white in the mask; (2, 2) black but opaque.
        Fill(region, [](int x, int y) { return x >= 2 && y == 2 ? 0u : C0; });
        // Only (3, 2) is white in the mask. Together with the two black pixels in the picture,
        // this tells an effect that reads the mask from one that skips black wherever it finds it.
        Fill(d->Viewport.DIBmask, [](int x, int y) { return x == 3 && y == 2 ? 0xFFFFFFu : 0u; });
        d->Viewport.PrepareRegionDragging(2, 2, 5, 4);
        ASSERT_TRUE(d->Viewport.RegionMoveReady());

        // Item 2 works with a designated colour and is turned down for a region that is not
        // rectangular. The refusal must leave the region, the undo index and the busy flag as they
        // were, or the next command could not run.
        d->mnuEffectsBrightenSub_Click(2);
        EXPECT_TRUE(HasBox(boxes, "This function is allowable for whole image or rectangular region only.\r\n"
                                  "Current region is not a rectangular region."));
        EXPECT_EQ(Px(region, 0, 0), C0);
        EXPECT_EQ(d->UndoIndex, 1);
        EXPECT_EQ(d->CommandBusy, 0);

        // The top-left colour is not excluded: black against the mask is.
        d->mnuEffectsBrightenSub_Click(1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // The opaque black at (2, 2) rises to (13, 13, 13), the see-through black at (3,
                // 2) stays 0, and the other pixels go from 100 to 113. The last of these shows
                // that the top-left colour C0 was not spared.
                const uint32_t want = x == 3 && y == 2 ? 0u : x == 2 && y == 2 ? Shift(0, 13) : Shift(C0, 13);
                ASSERT_EQ(Px(region, x, y), want) << x << "," << y;
            }
        EXPECT_EQ(d->UndoIndex, 2);
        boxes.clear();
        // Ends the floating state before the document is closed, so the next tool starts with a
        // document of its own and no region left hanging in this one.
        d->Viewport.SetRegionMoveReady(false);
        d->Unload();
        forms::DoEvents();
    }
}

TEST_F(EffectsTest, TheDesignatedColourIsLeftAndACancelledDialogChangesNothing) {
    auto at = [](int x, int) { return x < 4 ? C0 : C1; };
    frmOrvikPaint* d = Doc(8, 6, at);
    ASSERT_TRUE(d);
    std::vector<uint32_t> shown;
    int16_t reply = 0;
    DialogStandIn<DesignateColorRequest>(
        "frmOrvikDesignateColor", [&](ICanvasHost& host, DesignateColorRequest& request) {
            EXPECT_EQ(request.purpose, DesignatePurpose::Effect);
            EXPECT_FALSE(request.transparent);
            EXPECT_EQ(host.DIBtemp.DIBHeader().biBitCount, 32);
            shown = Pixels(host.DIBtemp);
            // The colour is filled in even when the dialog is cancelled, so the first run also
            // proves that the command goes by the chosen flag and not by the colour. C1 is passed
            // as 0x7805FA, with red in the low byte.
            request.colour = uint32_t(Ref(C1));
            request.chosen = reply == 0;
        });
    // The cancelled run comes first because it must find the image and the undo index untouched;
    // after an accepted run that could not be told.
    reply = -1;
    d->mnuEffectsBrightenSub[6].DoClick();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(d->Viewport.DIB, x, 0), at(x, 0));
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_EQ(d->DocRecord.Dirty, 0);

    reply = 0;
    d->mnuEffectsBrightenSub[6].DoClick();
    // The dialog was given the whole image of 8 by 6 pixels in the host's temporary bitmap, still
    // with its colours from before the effect.
    EXPECT_EQ(shown.size(), 48u);
    EXPECT_EQ(shown[0], C0);
    // The designated colour C1 on the right is spared, and the left half moves by 5, from 100 to
    // 105.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(d->Viewport.DIB, x, 0), x < 4 ? Shift(C0, 5) : C1);
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->CommandBusy, 0);
}

// ---- CommandBusy ----

TEST_F(EffectsTest, NoEffectStartsWhileACommandRuns) {
    frmOrvikPaint* d = Doc(20, 10, Photo);
    ASSERT_TRUE(d);
    const std::vector<uint32_t> before = Pixels(d->Viewport.DIB);
    // Raised by hand to stand for a command in progress. The calls below try tones, filters,
    // colour reductions and the websafe item, some through the menu and some by calling the
    // handler directly.
    d->CommandBusy = -1;
    d->mnuEffectsBrightenSub_Click(0);
    d->mnuEffectsDarkenSub_Click(4);
    d->mnuEffectsSub[12].DoClick();
    d->mnuEffectsSoftenSub[0].DoClick();
    d->mnuEffectsPixelateSub[1].DoClick();
    d->mnuColorReductionSub[0].DoClick();
    d->mnuColorReductionBWSub[1].DoClick();
    d->mnuBPPSub[2].DoClick();
    EXPECT_EQ(Pixels(d->Viewport.DIB), before);
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_EQ(d->DocRecord.Dirty, 0);
    // The refusal comes before the question that the reductions would otherwise ask, so nothing is
    // shown.
    EXPECT_TRUE(boxes.empty());
    // The refusals leave the running command's flag alone.
    EXPECT_EQ(d->CommandBusy, -1);
    d->CommandBusy = 0;
}

// ---- The dialogs shown by name ----

TEST_F(EffectsTest, AnEffectDialogIsOneUndoStepWhenItAppliesAndNoneOtherwise) {
    int dialogs = 0;
    for (const effects_menu::Row& c : effects_menu::kRows) {
        // Rows without a window name show no dialog by name and have nothing to stand in for.
        if (!c.window) continue;
        ++dialogs;
        SCOPED_TRACE(c.window);
        boxes.clear();
        frmOrvikPaint* d = Doc(20, 10, Photo);
        ASSERT_TRUE(d);
        // 1 applies, 2 cancels, 3 closes without an answer.
        int how = 0, shown = 0;
        // The part shared by both kinds of request. It checks that the dialog got the right
        // document at its original size, then acts according to the current value of how. With 3
        // it leaves the applied flag alone, so the flag's initial value has to mean not applied.
        auto answer = [&](ICanvasHost& host, bool& applied) {
            ++shown;
            EXPECT_EQ(&host, static_cast<ICanvasHost*>(d));
            EXPECT_EQ(host.Viewport.DIB.DIBWidth(), 20);
            EXPECT_EQ(host.Viewport.DIB.DIBHeight(), 10);
            if (how == 1) {
                // Where the effect changes the size, the image is replaced by one of 30 by 14, so
                // that the new width can be looked for in the status panel afterwards. Otherwise
                // one black pixel stands for the effect.
                if (c.showsNewSize) d->Viewport.DIB.CreateBlankDIB(30, 14);
                else *fx_test::PixelAt(d->Viewport.DIB, 0, 0) = 0;
                applied = true;
            } else if (how == 2) {
                applied = false;
            }
        };
        if (c.panel) {
            DialogStandIn<ContrastRequest>(c.window, [&](ICanvasHost& host, ContrastRequest& request) {
                EXPECT_EQ(request.panel, *c.panel);
                answer(host, request.applied);
            });
        } else {
            DialogStandIn<EffectRequest>(c.window,
                                         [&](ICanvasHost& host, EffectRequest& request) { answer(host, request.applied); });
        }
        for (how = 2; how <= 3; ++how) {
            d->mnuEffectsSub[c.item].DoClick();
            EXPECT_EQ(d->UndoIndex, 1);
            EXPECT_EQ(d->DocRecord.Dirty, 0);
        }
        how = 1;
        d->mnuEffectsSub[c.item].DoClick();
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(d->UndoIndex, 2);
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        EXPECT_EQ(d->CommandBusy, 0);
        if (c.showsNewSize) {
            EXPECT_NE(Panel(3).find("30"), std::string::npos);
        }
        basOrvikMain::RegisterNamedWindow(c.window, nullptr);
        boxes.clear();
        d->Unload();
        forms::DoEvents();
    }
    EXPECT_EQ(dialogs, 14);  // the contrast dialog's three panels and eleven others
}

// Opens a second document after the one that runs the command. A dialog that looked up the current
// document, instead of using the host it was handed, would change the wrong one.
TEST_F(EffectsTest, AnEffectDialogWorksOnTheDocumentItsCommandRanInNotTheActiveOne) {
    frmOrvikPaint* mine = Doc(20, 10, Photo);
    frmOrvikPaint* other = Doc(20, 10, Photo);
    ASSERT_TRUE(mine && other);
    std::vector<ICanvasHost*> hosts;
    DialogStandIn<EffectRequest>("frmOrvikCast", [&](ICanvasHost& host, EffectRequest& request) {
        hosts.push_back(&host);
        *fx_test::PixelAt(host.Viewport.DIB, 0, 0) = 0;
        request.applied = true;
    });
    mine->mnuEffectsSub[16].DoClick();
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0], static_cast<ICanvasHost*>(mine));
    EXPECT_EQ(*fx_test::PixelAt(mine->Viewport.DIB, 0, 0), 0u);
    EXPECT_EQ(mine->UndoIndex, 2);
    EXPECT_EQ(mine->DocRecord.Dirty, -1);
    EXPECT_EQ(other->UndoIndex, 1);
    EXPECT_EQ(other->DocRecord.Dirty, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EffectsTest, GradientOfTheImageOnlyNeedsAPaintedArea) {
    frmOrvikPaint* d = NewBlank(16, 12);
    ASSERT_TRUE(d);
    // Collects the scope of each dialog that was really shown, so the list proves both the order
    // and that the refused click never got as far as the dialog.
    std::vector<GradientScope> scopes;
    DialogStandIn<GradientRequest>("frmOrvikGradient", [&](ICanvasHost&, GradientRequest& request) {
        scopes.push_back(request.scope);
        request.applied = true;
    });
    // The image is still blank here, so the image-only scope is refused with a message and records
    // no step.
    d->mnuEffectsSubGradientSub[1].DoClick();
    EXPECT_TRUE(HasBox(boxes, "No painted area yet."));
    EXPECT_TRUE(scopes.empty());
    EXPECT_EQ(d->UndoIndex, 1);
    d->mnuEffectsSubGradientSub[0].DoClick();
    *fx_test::PixelAt(d->Viewport.DIB, 3, 3) = 0;
    d->mnuEffectsSubGradientSub[1].DoClick();
    d->mnuEffectsSubGradientSub[2].DoClick();
    EXPECT_EQ(scopes, (std::vector<GradientScope>{GradientScopeWhole, GradientScopeImage, GradientScopeBackground}));
    // The fresh document's 1 plus the three accepted dialogs; the refused first click adds
    // nothing.
    EXPECT_EQ(d->UndoIndex, 4);
}

TEST_F(EffectsTest, AsMaskTurnsTheDesignatedColourWhiteAndTheRestBlack) {
    auto at = [](int x, int y) { return (x + y) % 3 == 0 ? C0 : C1; };
    frmOrvikPaint* d = Doc(9, 7, at);
    ASSERT_TRUE(d);
    // Cancels at first and is set to 0 for the second click, which accepts.
    int16_t reply = -1;
    DialogStandIn<DesignateColorRequest>(
        "frmOrvikDesignateColor", [&](ICanvasHost&, DesignateColorRequest& request) {
            EXPECT_EQ(request.purpose, DesignatePurpose::Mask);
            EXPECT_TRUE(request.transparent);
            request.colour = uint32_t(Ref(C0));
            request.chosen = reply == 0;
        });
    d->mnuEffectsBWSub[1].DoClick();
    // Pixel (1, 0) has C1 in the pattern, since 1 is not divisible by 3. A mask made in spite of
    // the cancel would have turned it black.
    EXPECT_EQ(Px(d->Viewport.DIB, 1, 0), C1);
    EXPECT_EQ(d->UndoIndex, 1);
    reply = 0;
    d->mnuEffectsBWSub[1].DoClick();
    // The diagonals where x + y is divisible by 3 carry the designated C0 and turn white; the
    // others turn black.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(Px(d->Viewport.DIB, x, y), at(x, y) == C0 ? 0xFFFFFFu : 0u);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 9);
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
}

TEST_F(EffectsTest, TheSphereAndCubeNeedTwentyFourPixelsEachWay) {
    // Only the width falls short, by one pixel. A height of 40 must not make up for it.
    frmOrvikPaint* small = NewBlank(23, 40);
    ASSERT_TRUE(small);
    small->mnu3DDrawSub[0].DoClick();
    small->mnu3DDrawSub[1].DoClick();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Minimum width/height of container/image 24 pixels.\r\n"
                        "(You may use a temporary/blank container to receive the drawn\r\n"
                        "sphere first, then use Region to copy and paste it onto your picture.)\r\n");
    EXPECT_NE(boxes[1].find("\r\ncube first, then use Region"), std::string::npos);
    boxes.clear();
    // Exactly the minimum both ways, so the limit itself is accepted.
    frmOrvikPaint* fits = NewBlank(24, 24);
    ASSERT_TRUE(fits);
    // Large enough, the item asks for its dialog with the document as host.
    CancelledStandIn<EffectRequest>("frmOrvikAddSphere");
    CancelledStandIn<EffectRequest>("frmOrvikAddCube");
    fits->mnu3DDrawSub[0].DoClick();
    fits->mnu3DDrawSub[1].DoClick();
    // The dialogs are asked for in click order, each with the document whose item was clicked.
    // Since both are cancelled, the undo index stays at 1.
    EXPECT_EQ(asked, (std::vector<Asked>{{"frmOrvikAddSphere", fits}, {"frmOrvikAddCube", fits}}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(fits->UndoIndex, 1);
}

TEST_F(EffectsTest, TheRealDialogsApplyAsOneUndoStepAndCancelLeavesImageAndHistory) {
    basEffectsWindows::RegisterEffectsWindows();
    struct Case {
        const char* name;
        // How the dialog is reached: a menu item in some cases, the F7 key in another.
        std::function<void(frmOrvikPaint&)> open;
        // Sets the controls the same way in both runs and only then presses Proceed or Cancel, so
        // the cancelled run also covers settings that were changed and dropped.
        std::function<void(forms::Form&, bool apply)> answer;
        std::function<uint32_t(uint32_t)> applied;  // what Proceed makes of a pixel
    };
    const std::vector<Case> cases = {
        {"swap elements", [](frmOrvikPaint& d) { d.mnuEffectsSub[19].DoClick(); },
         [](forms::Form& form, bool apply) {
             // The cast to a reference throws if another form came up, so a wrong dialog fails the
             // test instead of being driven through the wrong controls.
             auto& f = dynamic_cast<frmOrvikSwapEle&>(form);
             f.cboSwap.SetListIndex(1);
             (apply ? f.cmdProceed : f.cmdCancel).DoClick();
         },
         [](uint32_t p) { return RGB(B(p), G(p), R(p)); }},
        {"adjust elements", [](frmOrvikPaint& d) { d.mnuEffectsSub[18].DoClick(); },
         [](forms::Form& form, bool apply) {
             auto& f = dynamic_cast<frmOrvikAdjEle&>(form);
             // Entry 130 of the second list adds 77 to green. The formula below clamps, so a green
             // of 200 ends at 255 and not at 277.
             f.cboElement[1].SetListIndex(130);
             (apply ? f.cmdProceed : f.cmdCancel).DoClick();
         },
         [](uint32_t p) { return RGB(R(p), std::min(255, G(p) + 77), B(p)); }},
        {"brightness by F7", [](frmOrvikPaint& d) { EXPECT_TRUE(d.PressShortcut("F7")); },
         [](forms::Form& form, bool apply) {
             auto& f = dynamic_cast<frmOrvikContrast&>(form);
             // The option is clicked before the brightness entry is chosen, since the dialog
             // covers more than one kind of processing. Entry 40 corresponds to 26 levels.
             f.optProcess[1].DoClick();
             f.cboBrightness.SetListIndex(40);
             (apply ? f.cmdProceed : f.cmdCancel).DoClick();
         },
         [](uint32_t p) { return Shift(p, 26); }},
        {"gradient of the whole", [](frmOrvikPaint& d) { d.mnuEffectsSubGradientSub[0].DoClick(); },
         [](forms::Form& form, bool apply) {
             auto& f = dynamic_cast<frmOrvikGradient&>(form);
             // The first colour white too: the whole image turns white.
             f.cmdGradientColor[2].DoClick();
             (apply ? f.cmdProceed : f.cmdCancel).DoClick();
         },
         [](uint32_t) { return RGB(255, 255, 255); }},
    };
    // The gradient dialog starts from colours remembered in globals. Both are set to white here,
    // so the result does not depend on what an earlier test left in them.
    testutil::Restore remembered;
    remembered.Set(basOrvikMain::GradientLastColor1, int32_t(0xFFFFFF));
    remembered.Set(basOrvikMain::GradientLastColor2, int32_t(0xFFFFFF));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        frmOrvikPaint* d = Doc(30, 20, Photo);
        ASSERT_TRUE(d);
        const std::vector<uint32_t> before = Pixels(d->Viewport.DIB);
        // Cancel goes first, so the applying run starts from the untouched image and the expected
        // pixels can be computed straight from the photo pattern.
        for (bool apply : {false, true}) {
            int shown = 0;
            // Answers the modal form in the user's place; without the hook nobody would press a
            // button. It has to be installed before the command opens the dialog.
            forms::SetModalFormHook([&](forms::Form& form) {
                ++shown;
                c.answer(form, apply);
            });
            c.open(*d);
            // Removed at once, because the hook refers to the counter and the loop variable of
            // this pass.
            forms::SetModalFormHook(nullptr);
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(d->UndoIndex, apply ? 2 : 1);
            EXPECT_EQ(d->DocRecord.Dirty, apply ? -1 : 0);
            if (!apply) {
                EXPECT_EQ(Pixels(d->Viewport.DIB), before);
            }
        }
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) ASSERT_EQ(Px(d->Viewport.DIB, x, y), c.applied(Photo(x, y))) << x << "," << y;
        EXPECT_TRUE(boxes.empty());
        d->Unload();
        forms::DoEvents();
    }
}

TEST_F(EffectsTest, TheGridAndShadowDialogsApplyAsOneUndoStepAndCancelLeavesImageAndHistory) {
    basEffectsWindows::RegisterEffectsWindows();
    testutil::Restore remembered;
    // The shadow dialog remembers its last settings in globals. All four are set to fixed values,
    // so the offset checked below does not hang on the order of the tests.
    remembered.Set(basOrvikMain::AddShadowLastLocation, int16_t(-1));
    remembered.Set(basOrvikMain::AddShadowLastWeight, int32_t(-1));
    remembered.Set(basOrvikMain::AddShadowLastDepth, int32_t(-1));
    remembered.Set(basOrvikMain::AddShadowLastDistance, int32_t(-1));
    struct Case {
        const char* name;
        int item;
        std::function<void(forms::Form&, bool apply)> answer;
        // Spot checks on a few telling pixels instead of a formula for the whole image, since the
        // shadow's exact shades are not pinned here.
        std::function<bool(clsDIB&)> applied;
    };
    // Equal channels below 255, so the white background does not count as shadow. Pure black would
    // pass, which is why the pixel tested with it has to lie outside the black square.
    auto grey = [](uint32_t p) { return R(p) == G(p) && G(p) == B(p) && R(p) < 255; };
    const std::vector<Case> cases = {
        {"grid", 30,
         [](forms::Form& form, bool apply) {
             auto& f = dynamic_cast<frmOrvikGrid&>(form);
             (apply ? f.cmdProceed : f.cmdCancel).DoClick();
         },
         // Ten sections of 40 pixels: lines every round(50 / 10) = 5 pixels.
         [](clsDIB& d) { return Px(d, 5, 2) == 0xC0C0C0u && Px(d, 2, 10) == 0xC0C0C0u && Px(d, 6, 2) == 0xFFFFFFu; }},
        {"shadow", 31,
         [](forms::Form& form, bool apply) {
             auto& f = dynamic_cast<frmOrvikAddShadow&>(form);
             (apply ? f.cmdProceed : f.cmdCancel).DoClick();
         },
         // The black square casts its shadow 5 right and 5 down.
         [grey](clsDIB& d) { return Px(d, 12, 12) == 0u && grey(Px(d, 22, 22)) && Px(d, 30, 30) == 0xFFFFFFu; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // The black square covers 11 to 19 each way, and its shadow, 5 further on, reaches 24. So
        // (12, 12) is the square, (22, 22) can only be shadow, and (30, 30) lies beyond both.
        frmOrvikPaint* d = Doc(40, 40, [](int x, int y) { return x > 10 && x < 20 && y > 10 && y < 20 ? 0u : 0xFFFFFFu; });
        ASSERT_TRUE(d);
        const std::vector<uint32_t> before = Pixels(d->Viewport.DIB);
        for (bool apply : {false, true}) {
            int shown = 0;
            forms::SetModalFormHook([&](forms::Form& form) {
                ++shown;
                c.answer(form, apply);
            });
            d->mnuEffectsSub[c.item].DoClick();
            forms::SetModalFormHook(nullptr);
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(d->UndoIndex, apply ? 2 : 1);
            EXPECT_EQ(d->DocRecord.Dirty, apply ? -1 : 0);
            if (!apply) {
                EXPECT_EQ(Pixels(d->Viewport.DIB), before);
            }
        }
        // Checked after the applying run, which is the last one; the cancelled run before it has
        // already been compared with the original pixels.
        EXPECT_TRUE(c.applied(d->Viewport.DIB));
        EXPECT_TRUE(boxes.empty());
        d->Unload();
        forms::DoEvents();
    }
}

// The dialog reports success but leaves no picture behind. The command must notice that, show its
// message and start no floating paste.
TEST_F(EffectsTest, ACubeOrSphereAnsweredWithoutItsPicturesFloatsNothing) {
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        boxes.clear();
        frmOrvikPaint* d = Doc(30, 30, Photo);
        ASSERT_TRUE(d);
        // The tool is remembered beforehand, because a successful sphere or cube may change it and
        // the failed one must not.
        const int32_t op = d->Viewport.CanvasOp();
        // Applied, but neither picture was left: the canvas keeps its tool and nothing floats.
        DialogStandIn<EffectRequest>(index == 0 ? "frmOrvikAddSphere" : "frmOrvikAddCube",
                                     [](ICanvasHost&, EffectRequest& request) { request.applied = true; });
        d->mnu3DDrawSub[index].DoClick();
        EXPECT_TRUE(HasBox(boxes, index == 0 ? "Add Sphere has been unsuccessful." : "Add Cube has been unsuccessful."));
        EXPECT_EQ(d->Viewport.CanvasOp(), op);
        EXPECT_FALSE(d->Viewport.PasteOn());
        EXPECT_FALSE(d->Viewport.RegionTransparent());
        EXPECT_EQ(d->UndoIndex, 1);
    }
}

// ---- Colour depth ----

struct DepthCase {
    const char* name;
    std::function<uint32_t(int, int)> pixels;
    // In the order of the items in the reduction submenu, so the position here is also the item's
    // index.
    std::vector<bool> offered;  // 256, 16, black and white
    // The size used by rows that give none. Its 200 pixels are just enough for the row in which
    // each pixel has a colour of its own.
    int w = 20, h = 10;
};

TEST_F(EffectsTest, OpeningTheReductionsOffersOnlyThoseThatLowerTheColourCount) {
    // In the 200-colour row x + 20 * y runs from 0 to 199 without repeats. The single grey still
    // gets the black and white item: it has one colour, but not black or white.
    const std::vector<DepthCase> cases = {
        {"photo", Photo, {true, true, true}, 40, 30},
        {"200 colours", [](int x, int y) { return RGB(x + 20 * y, 255 - x - 20 * y, 7); }, {false, true, true}},
        {"10 colours", [](int x, int) { return RGB(x % 10 * 20, 3, 3); }, {false, false, true}},
        {"one grey", [](int, int) { return RGB(90, 90, 90); }, {false, false, true}},
        {"black and white", [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; }, {false, false, false}},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        frmOrvikPaint* d = Doc(c.w, c.h, c.pixels);
        ASSERT_TRUE(d);
        d->mnuBPP.DoClick();
        // Opening this item is what examines the image and sets the three states, so the checks
        // follow it. It must leave neither the busy flag nor an undo step behind.
        d->mnuBPPSub[0].DoClick();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(d->mnuColorReductionSub[i].Enabled(), c.offered[size_t(i)]) << i;
        EXPECT_EQ(d->CommandBusy, 0);
        EXPECT_EQ(d->UndoIndex, 1);
        d->Unload();
        forms::DoEvents();
    }
}

TEST_F(EffectsTest, ABlackAndWhiteImageIsNotMadeWebSafeAThreeColourOneIs) {
    frmOrvikPaint* d = Doc(8, 8, [](int x, int) { return x % 2 ? 0xFFFFFFu : 0u; });
    ASSERT_TRUE(d);
    d->mnuBPPSub[2].DoClick();
    // Exactly one box, the message itself. The question whether to proceed must not come up for an
    // image that will not be converted.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Current image is black and white only, no need to convert to websafe");
    EXPECT_EQ(d->UndoIndex, 1);
    boxes.clear();
    // A third colour is painted straight into the bitmap, without an undo step, so the same
    // document now qualifies.
    Fill(d->Viewport.DIB, [](int x, int) { return x % 3 == 0 ? C0 : x % 3 == 1 ? C1 : 0u; });
    d->mnuBPPSub[2].DoClick();
    EXPECT_EQ(boxes, std::vector<std::string>{"Proceed to convert websafe?\r\n"});
    // The websafe palette has six levels per channel, 0, 51, 102, 153, 204 and 255, so each
    // channel has to be a multiple of 51.
    for (uint32_t p : Pixels(d->Viewport.DIB))
        for (int c : {R(p), G(p), B(p)}) ASSERT_EQ(c % 51, 0);
    EXPECT_EQ(d->UndoIndex, 2);
}

struct ReductionCase {
    const char* name;
    std::function<void(frmOrvikPaint&)> click;
    const char* question;
    // The upper limit for the number of colours left. For websafe it is 216, from six levels in
    // each of three channels.
    size_t maxColours;
    // The same work done directly on a copy, with a palette and a ditherer made for this case
    // alone. The rows that dither to black and white leave the palette unused.
    std::function<void(clsDIB&, clsPal&, clsPalDither&)> direct;
};

// Each case is declined first and accepted afterwards on the same document. The result is compared
// with the direct call, and the number of colours is counted in two independent ways.
TEST_F(EffectsTest, EachReductionIsOneUndoStepAndLeavesA32BitImageOfFewColours) {
    const std::vector<ReductionCase> cases = {
        {"256", [](frmOrvikPaint& d) { d.mnuColorReductionSub[0].DoClick(); }, "Proceed to change BPP?\r\n", 256,
         [](clsDIB& d, clsPal& p, clsPalDither& t) {
             p.CreateOptimal(d, 256, 8, -1);
             t.DitherToPalette256(d, p, true);
         }},
        {"16", [](frmOrvikPaint& d) { d.mnuColorReductionSub[1].DoClick(); }, "Proceed to change BPP?\r\n", 16,
         [](clsDIB& d, clsPal& p, clsPalDither& t) {
             p.CreateOptimal(d, 16, 8, -1);
             t.DitherToPalette16(d, p, true);
         }},
        {"websafe", [](frmOrvikPaint& d) { d.mnuBPPSub[2].DoClick(); }, "Proceed to convert websafe?\r\n", 216,
         [](clsDIB& d, clsPal& p, clsPalDither& t) {
             p.CreateWebsafe();
             t.DitherToPalette256(d, p, true);
         }},
        {"Stucki", [](frmOrvikPaint& d) { d.mnuColorReductionBWSub[0].DoClick(); }, "As B & W image?\r\n", 2,
         [](clsDIB& d, clsPal&, clsPalDither& t) { t.DitherToBW_Stucki(d, 15); }},
        {"Floyd Steinberg", [](frmOrvikPaint& d) { d.mnuColorReductionBWSub[1].DoClick(); }, "As B & W image?\r\n", 2,
         [](clsDIB& d, clsPal&, clsPalDither& t) { t.DitherToBW_FloydSteinberg(d, 15); }},
        {"Burke", [](frmOrvikPaint& d) { d.mnuColorReductionBWSub[2].DoClick(); }, "As B & W image?\r\n", 2,
         [](clsDIB& d, clsPal&, clsPalDither& t) { t.DitherToBW_Burke(d, 15); }},
        {"Ordered (from Effects)", [](frmOrvikPaint& d) { d.mnuEffectsBWasColorReductionSub[3].DoClick(); },
         "As B & W image?\r\n", 2, [](clsDIB& d, clsPal&, clsPalDither& t) { t.DitherToBW_Ordered(d); }},
    };
    for (const ReductionCase& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        frmOrvikPaint* d = Doc(40, 30, Photo);
        ASSERT_TRUE(d);
        clsDIB want;
        // Copied before the first click, so the direct call below starts from the same photo as
        // the menu item.
        CopyOf(d->Viewport.DIB, want);
        const std::vector<uint32_t> before = Pixels(d->Viewport.DIB);

        // Answering no has to leave pixels, undo index and dirty mark alone, and the question must
        // have been asked exactly once.
        answer = [](const std::string&) { return forms::vbNo; };
        c.click(*d);
        EXPECT_EQ(boxes, std::vector<std::string>{c.question});
        EXPECT_EQ(Pixels(d->Viewport.DIB), before);
        EXPECT_EQ(d->UndoIndex, 1);
        EXPECT_EQ(d->DocRecord.Dirty, 0);

        answer = [](const std::string&) { return forms::vbYes; };
        c.click(*d);
        clsPal pal;
        clsPalDither dither;
        c.direct(want, pal, dither);
        EXPECT_EQ(Pixels(d->Viewport.DIB), Pixels(want));
        // The image keeps 32 bits per pixel: only the number of colours falls, not the storage
        // format.
        EXPECT_EQ(d->Viewport.DIB.DIBHeader().biBitCount, 32);
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 40);
        EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 30);
        const std::set<uint32_t> counted = Colours(d->Viewport.DIB);
        EXPECT_LE(counted.size(), c.maxColours);
        // Guards against a reduction that flattens the photo to one colour, which would satisfy
        // the upper limit.
        EXPECT_GT(counted.size(), 1u);
        // Writes the image to a PNG file and counts the colours again through libpng, so the check
        // does not rest on the test's own pixel reading alone.
        EXPECT_EQ(fx_test::ColoursThroughLibpng(d->Viewport.DIB, work.dir + "reduced.png"), counted);
        // Two colours are not enough for the black and white cases; they have to be pure black and
        // pure white.
        if (c.maxColours == 2) {
            for (uint32_t p : counted) EXPECT_TRUE(p == 0 || p == 0xFFFFFF);
        }
        EXPECT_EQ(d->UndoIndex, 2);
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        EXPECT_EQ(d->CommandBusy, 0);
        boxes.clear();
        d->Unload();
        forms::DoEvents();
    }
}

// After the reduction at most 16 colours are left, so neither 256 nor 16 would lower the count,
// while black and white still would.
TEST_F(EffectsTest, AfterASixteenColourReductionOnlyBlackAndWhiteIsOffered) {
    frmOrvikPaint* d = Doc(40, 30, Photo);
    ASSERT_TRUE(d);
    d->mnuColorReductionSub[1].DoClick();
    // The states are worked out when this item is opened, so it has to be clicked after the
    // reduction; earlier states would describe the photo.
    d->mnuBPPSub[0].DoClick();
    EXPECT_FALSE(d->mnuColorReductionSub[0].Enabled());
    EXPECT_FALSE(d->mnuColorReductionSub[1].Enabled());
    EXPECT_TRUE(d->mnuColorReductionSub[2].Enabled());
}

}  // namespace

}  // namespace test_document_effects
