// The twelve automatic effects without a window: every series saved and read back by giflib,
// its frame count, sizes and settings, and pixels of its frames against the effects' geometry,
// on a 100 x 60 base (the worked examples) and a 40 x 20 base with 41 frames (frames of no size).
#include "tests/animation/auto/auto_fixture.h"

namespace test_auto_effects {

using namespace auto_test;
using basGIFaniAuto::FrameRect;

// Every pixel of the frame equals the picture.
void ExpectFrameIs(const GLAnim& a, int frame, const Picture& pic, int W, int H, const char* what) {
    // Counts mismatches over the whole frame. The && order raises it just for a wrong pixel, and
    // the post-increment lets the first three be reported in detail, so a badly wrong frame
    // doesn't flood the log.
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!(Px(a, frame, x, y) == pic(x, y)) && wrong++ < 3)
                ADD_FAILURE() << what << ": frame " << frame << " at " << x << "," << y << " shows "
                              << Show(Px(a, frame, x, y)) << " for " << Show(pic(x, y));
    EXPECT_EQ(wrong, 0) << what << ": frame " << frame;
}

// Pins the placement functions to literal numbers without making a picture. The effect cases below
// lean on these values for their pixel positions, and the shift cases call ShiftOffset itself.
TEST(AutoGeometry, FollowsTheWorkedExamples) {
    using basGIFaniAuto::ZoomRect;
    // W = 100, H = 60, n = 14: f x g at x, y; halves go to the even neighbour.
    const struct {
        // Frame number, counted from 1 as in the rest of these tests.
        int i;
        FrameRect r;
    } zoom[] = {{14, {0, 0, 100, 60}}, {13, {4, 2, 92, 55}}, {11, {11, 6, 78, 47}}, {10, {14, 9, 71, 42}},
                {6, {29, 18, 42, 25}}, {3, {40, 24, 21, 12}}, {1, {46, 28, 7, 4}}};
    // Sizes are cut to whole pixels, and the centring offset is then rounded half to even. Frame
    // 11: 100 * 11 / 14 = 78 and 60 * 11 / 14 = 47, so y = 13 / 2 = 6.5 gives 6. Frame 6: height
    // 25, so y = 17.5 gives 18.
    for (const auto& z : zoom) {
        const FrameRect r = ZoomRect(z.i, 14, 100, 60);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{z.r.x, z.r.y, z.r.w, z.r.h})) << z.i;
    }
    const int widths[] = {7, 14, 21, 28, 35, 42, 50, 57, 64, 71, 78, 85, 92, 100};
    for (int i = 1; i <= 14; ++i) EXPECT_EQ(ZoomRect(i, 14, 100, 60).w, widths[i - 1]) << i;
    // A 20-pixel side and 41 frames: the first two frames have no height.
    EXPECT_EQ(ZoomRect(1, 41, 40, 20).h, 0);
    // 20 * 2 / 41 is still below 1, while 20 * 3 / 41 = 1.46 gives the first row. Such empty
    // rectangles are valid results that an effect has to cope with.
    EXPECT_EQ(ZoomRect(2, 41, 40, 20).h, 0);
    EXPECT_EQ(ZoomRect(3, 41, 40, 20).h, 1);

    // Base column shown at the frame's left edge. Direction 1 counts down to 0 at the last frame,
    // direction 2 counts up from 0 at the first. Eighths of 100 fall on halves, which go to the
    // even neighbour: 87.5 gives 88, 62.5 gives 62.
    const int right[] = {88, 75, 62, 50, 38, 25, 12, 0}, left[] = {0, 12, 25, 38, 50, 62, 75, 88};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(basGIFaniAuto::ShiftOffset(k, 8, 100, 1), right[k - 1]) << k;
        EXPECT_EQ(basGIFaniAuto::ShiftOffset(k, 8, 100, 2), left[k - 1]) << k;
    }

    // The first and last frames have the full width and the middle one a fixed 4 pixels. Between
    // them the width is a unit of 10 times the distance from the middle plus one: frame 2 is 6
    // away from frame 8, so 7 * 10 = 70.
    const int rw[] = {100, 70, 60, 50, 40, 30, 20, 4, 20, 30, 40, 50, 60, 70, 100};
    // Each width is centred: (100 - 70) / 2 = 15, and (100 - 4) / 2 = 48 for the middle frame.
    const int rx[] = {0, 15, 20, 25, 30, 35, 40, 48, 40, 35, 30, 25, 20, 15, 0};
    for (int i = 1; i <= 15; ++i) {
        const FrameRect r = basGIFaniAuto::RevolveRect(i, 15, 100, 60);
        EXPECT_EQ(r.w, rw[i - 1]) << i;
        EXPECT_EQ(r.x, rx[i - 1]) << i;
    }
    // A narrow base with many frames: the stepped frames have no width, the middle one 4 at 3.
    EXPECT_EQ(basGIFaniAuto::RevolveRect(2, 41, 10, 40).w, 0);
    EXPECT_EQ(basGIFaniAuto::RevolveRect(21, 41, 10, 40).w, 4);
    EXPECT_EQ(basGIFaniAuto::RevolveRect(21, 41, 10, 40).x, 3);

    // The turn per frame is a whole number of degrees, 360 / n cut down, and frame i is turned i -
    // 1 times: for n = 14 the step is 25, so 13 * 25 = 325. The last frame stops short of a full
    // turn, which would repeat frame 1.
    EXPECT_EQ(basGIFaniAuto::RotateAngle(4, 4), 270);
    EXPECT_EQ(basGIFaniAuto::RotateAngle(14, 14), 325);
    EXPECT_EQ(basGIFaniAuto::RotateAngle(41, 41), 320);
    EXPECT_EQ(basGIFaniAuto::RotateAngle(7, 7), 306);

    // W = 100, n = 14: a step of 8; the last band (104) is held to the frame.
    EXPECT_EQ(basGIFaniAuto::BandWidth(2, 14, 100), 8);
    // The values fit a step of W / (n - 1) cut down, plus one, taken i - 1 times. The extra pixel
    // makes the last band reach past the frame even when the division is exact: 120 / 3 + 1 = 41,
    // three steps make 123, held to 120.
    EXPECT_EQ(basGIFaniAuto::BandWidth(13, 14, 100), 96);
    EXPECT_EQ(basGIFaniAuto::BandWidth(14, 14, 100), 100);
    EXPECT_EQ(basGIFaniAuto::BandWidth(3, 4, 120), 82);
    EXPECT_EQ(basGIFaniAuto::BandWidth(4, 4, 120), 120);
}

// One effect's run and what its frames must show.
struct EffectCase {
    // Passed to RunEffect and used as the index into EffectTexts.
    int effect;
    int W, H, n;
    // Asks for magenta as the transparent colour. Some effects use none even when asked, and their
    // cases set this to prove it.
    bool transparent;
    int frames;  // the series' length (the revolving effect makes an even count odd)
    // Gets the series as read back from the saved file, after the checks common to the effects
    // have confirmed its length.
    std::function<void(const GLAnim&)> check;
};

// The parameter is an index into Cases(), not the case itself.
class AutoEffects : public SeriesTest, public ::testing::WithParamInterface<int> {};

// Builds the full list anew on each call, once to size the suite and again in each test, so its
// order and length must not vary between calls. The checks capture the pictures by value because
// they outlive this function.
std::vector<EffectCase> Cases() {
    const Picture b1 = Base1(100, 60), b2 = Base2(100, 60);
    const Picture s1 = Base1(40, 20), s2 = Base2(40, 20);
    std::vector<EffectCase> c;
    // ---- 100 x 60 ----
    c.push_back({AutoMagnifying, 100, 60, 14, true, 14, [=](const GLAnim& a) {
                     ExpectFrameIs(a, 14, b1, 100, 60, "the last frame is the base");
                     EXPECT_EQ(a.frames[13].transparent, -1) << "the whole base has no transparent colour";
                     // Frame 10: 71 x 42 at 14, 9.
                     for (auto [x, y] : {std::pair{0, 0}, {99, 59}, {13, 30}, {85, 30}, {50, 8}, {50, 51}})
                         EXPECT_TRUE(Clear(a, 10, x, y)) << x << "," << y;
                     // The shrunken base covers columns 14 to 84 and rows 9 to 50, so the clear
                     // points above lie just outside it. Scaling may blend colours, hence Near:
                     // column 74 is 60 of 71 inside the rectangle, about base column 84, which is
                     // blue.
                     EXPECT_TRUE(Near(Px(a, 10, 24, 39), kRed)) << Show(Px(a, 10, 24, 39));
                     EXPECT_TRUE(Near(Px(a, 10, 74, 39), kBlue)) << Show(Px(a, 10, 74, 39));
                     EXPECT_TRUE(Near(Px(a, 10, 49, 11), kGreen)) << Show(Px(a, 10, 49, 11));
                     // Frame 1: 7 x 4 at 46, 28.
                     EXPECT_TRUE(Clear(a, 1, 45, 30));
                     EXPECT_TRUE(Clear(a, 1, 53, 30));
                     EXPECT_FALSE(Clear(a, 1, 48, 29));
                 }});
    // Full height from the start, with the base squeezed into a growing width at the left edge.
    // Frame 10 is 71 wide, so column 70 is its last; frame 1 is 7 wide and reaches down to row 59.
    c.push_back({AutoStretching, 100, 60, 14, true, 14, [=](const GLAnim& a) {
                     ExpectFrameIs(a, 14, b1, 100, 60, "the last frame is the base");
                     EXPECT_TRUE(Near(Px(a, 10, 20, 30), kRed));
                     EXPECT_TRUE(Near(Px(a, 10, 60, 30), kBlue)) << "base column 84 at 60 of 71";
                     EXPECT_TRUE(Near(Px(a, 10, 30, 3), kGreen));
                     EXPECT_FALSE(Clear(a, 10, 70, 30));
                     EXPECT_TRUE(Clear(a, 10, 71, 30));
                     EXPECT_FALSE(Clear(a, 1, 6, 59));
                     EXPECT_TRUE(Clear(a, 1, 7, 0));
                 }});
    c.push_back({AutoProgressFromCentre, 100, 60, 14, true, 14, [=](const GLAnim& a) {
                     ExpectFrameIs(a, 14, b1, 100, 60, "the last frame is the base");
                     // The window 71 x 42 at 14, 9 shows the base in its own place.
                     EXPECT_EQ(Px(a, 10, 20, 30), kRed);
                     // Nothing is scaled here, so colours must match exactly. Column 84 is the
                     // window's last, and rows 9 and 10 straddle the lower edge of the base's
                     // green band.
                     EXPECT_EQ(Px(a, 10, 84, 30), kBlue);
                     EXPECT_EQ(Px(a, 10, 50, 9), kGreen);
                     EXPECT_EQ(Px(a, 10, 49, 10), kRed);
                     for (auto [x, y] : {std::pair{13, 30}, {85, 30}, {50, 8}, {50, 51}})
                         EXPECT_TRUE(Clear(a, 10, x, y)) << x << "," << y;
                 }});
    // The base stays in place and unscaled while more of its columns are uncovered: 71 in frame
    // 10, 7 in frame 1.
    c.push_back({AutoProgressFromLeft, 100, 60, 14, true, 14, [=](const GLAnim& a) {
                     ExpectFrameIs(a, 14, b1, 100, 60, "the last frame is the base");
                     EXPECT_EQ(Px(a, 10, 60, 30), kBlue);
                     EXPECT_EQ(Px(a, 10, 70, 5), kGreen);
                     EXPECT_TRUE(Clear(a, 10, 71, 30));
                     EXPECT_EQ(Px(a, 1, 6, 30), kRed);
                     EXPECT_TRUE(Clear(a, 1, 7, 30));
                 }});
    // The loop value doubles as ShiftOffset's direction argument: 1 for left to right, 2 for right
    // to left.
    for (int dir = 1; dir <= 2; ++dir)
        c.push_back({dir == 1 ? AutoShiftLeftToRight : AutoShiftRightToLeft, 100, 60, 8, true, 8, [=](const GLAnim& a) {
                         // Column c of frame k shows base column (offset + c) mod W; nothing is transparent.
                         for (int k = 1; k <= 8; ++k) {
                             EXPECT_EQ(a.frames[size_t(k - 1)].transparent, -1) << k;
                             // Example for direction 1, frame 1: the offset is 88, so column 20
                             // shows base column 108 % 100 = 8, which is red at row 30.
                             const int off = basGIFaniAuto::ShiftOffset(k, 8, 100, dir);
                             for (int x : {0, 20, 60, 99})
                                 for (int y : {5, 30})
                                     EXPECT_EQ(Px(a, k, x, y), b1((off + x) % 100, y)) << "frame " << k << " x " << x;
                         }
                         ExpectFrameIs(a, dir == 1 ? 8 : 1, b1, 100, 60, "the unshifted frame");
                     }});
    // Asking for 14 frames gives 15, so that one frame is the middle. The frames before it show
    // the mirror image, those after it the base, which is why column 35 is blue in frame 5 and red
    // in frame 11.
    c.push_back({AutoRevolving, 100, 60, 14, true, 15, [=](const GLAnim& a) {
                     ExpectFrameIs(a, 15, b1, 100, 60, "the last frame is the base");
                     // Frame 1 is the mirror image at full width.
                     EXPECT_TRUE(Near(Px(a, 1, 10, 30), kBlue));
                     EXPECT_TRUE(Near(Px(a, 1, 90, 30), kRed));
                     // Frame 8, the middle one: 4 columns at 48.
                     EXPECT_TRUE(Clear(a, 8, 47, 30));
                     EXPECT_FALSE(Clear(a, 8, 49, 30));
                     EXPECT_TRUE(Clear(a, 8, 52, 30));
                     // Frames 5 (mirror) and 11 (base): 40 columns at 30.
                     EXPECT_TRUE(Clear(a, 5, 29, 30));
                     EXPECT_TRUE(Near(Px(a, 5, 35, 30), kBlue));
                     EXPECT_TRUE(Near(Px(a, 11, 35, 30), kRed));
                     EXPECT_TRUE(Clear(a, 11, 70, 30));
                 }});
    c.push_back({AutoRotating, 100, 60, 4, true, 4, [=](const GLAnim& a) {
                     for (const GLFrame& f : a.frames) EXPECT_EQ(f.transparent, -1);
                     // The unturned frame keeps the base's last column and row.
                     ExpectFrameIs(a, 1, b1, 100, 60, "the unturned frame");
                     // 90 degrees clockwise: the top band down the right side, the left half on top.
                     EXPECT_TRUE(Near(Px(a, 2, 75, 30), kGreen)) << Show(Px(a, 2, 75, 30));
                     // The base turns at its full size about the centre: 60 columns wide, 20 to
                     // 79, with its height cut to the frame. The 10-row green band becomes columns
                     // 70 to 79, and columns 5 and 95 lie outside the picture.
                     EXPECT_TRUE(Near(Px(a, 2, 50, 10), kRed)) << Show(Px(a, 2, 50, 10));
                     EXPECT_TRUE(Near(Px(a, 2, 50, 50), kBlue)) << Show(Px(a, 2, 50, 50));
                     EXPECT_EQ(Px(a, 2, 5, 30), kWhite) << "the corners left free are white";
                     EXPECT_EQ(Px(a, 2, 95, 30), kWhite);
                     // 180 degrees.
                     EXPECT_TRUE(Near(Px(a, 3, 10, 35), kBlue));
                     EXPECT_TRUE(Near(Px(a, 3, 50, 55), kGreen));
                 }});
    // The band of base 2 grows from the left by 8 columns a frame, starting at none, so frame 1 is
    // base 1 untouched and frame 13 has 12 * 8 = 96.
    c.push_back({AutoPageLeftToRight, 100, 60, 14, true, 14, [=](const GLAnim& a) {
                     ExpectFrameIs(a, 1, b1, 100, 60, "the first frame is base 1");
                     // Frame 13: base 2 in 96 columns, base 1 in the right 4.
                     EXPECT_TRUE(Near(Px(a, 13, 50, 30), kYellow));
                     EXPECT_TRUE(Near(Px(a, 13, 50, 55), kBlack));
                     EXPECT_TRUE(Near(Px(a, 13, 98, 30), kBlue));
                     ExpectFrameIs(a, 14, b2, 100, 60, "the series ends on base 2");
                 }});
    c.push_back({AutoPageRightToLeft, 100, 60, 14, true, 14, [=](const GLAnim& a) {
                     ExpectFrameIs(a, 1, b1, 100, 60, "the first frame is base 1");
                     // Frame 2 has a band of 8, columns 92 to 99, so 95 already shows base 2 and
                     // 88 still base 1.
                     EXPECT_TRUE(Near(Px(a, 2, 95, 30), kYellow));
                     EXPECT_TRUE(Near(Px(a, 2, 5, 30), kRed));
                     EXPECT_TRUE(Near(Px(a, 2, 88, 30), kBlue));
                     ExpectFrameIs(a, 14, b2, 100, 60, "the series ends on base 2");
                 }});
    // Base 1 is laid over base 2 in its own place, unscaled. Frame 5 has a band of 4 * 8 = 32, so
    // column 31 is the last of base 1 and column 32 the first of base 2.
    c.push_back({AutoOverlayLeftToRight, 100, 60, 14, true, 14, [=](const GLAnim& a) {
                     ExpectFrameIs(a, 1, b2, 100, 60, "the first frame is base 2");
                     EXPECT_EQ(Px(a, 5, 10, 30), kRed);
                     EXPECT_EQ(Px(a, 5, 20, 5), kGreen);
                     EXPECT_EQ(Px(a, 5, 31, 30), kRed);
                     EXPECT_EQ(Px(a, 5, 32, 30), kYellow);
                     ExpectFrameIs(a, 14, b1, 100, 60, "the series ends on base 1");
                 }});
    c.push_back({AutoOverlayRightToLeft, 100, 60, 14, true, 14, [=](const GLAnim& a) {
                     ExpectFrameIs(a, 1, b2, 100, 60, "the first frame is base 2");
                     EXPECT_EQ(Px(a, 5, 67, 30), kYellow);
                     EXPECT_EQ(Px(a, 5, 68, 30), kBlue);
                     // Base 2 is black in this row, so blue proves that the band covers the full
                     // height.
                     EXPECT_EQ(Px(a, 5, 68, 55), kBlue);
                     ExpectFrameIs(a, 14, b1, 100, 60, "the series ends on base 1");
                 }});
    // ---- 40 x 20, 41 frames ----
    for (int e : {int(AutoMagnifying), int(AutoProgressFromCentre)})
        c.push_back({e, 40, 20, 41, true, 41, [=](const GLAnim& a) {
                         for (int f : {1, 2}) {
                             int clear = 0;
                             for (int y = 0; y < 20; ++y)
                                 for (int x = 0; x < 40; ++x) clear += Clear(a, f, x, y);
                             // 800 is 40 * 20, the whole frame.
                             EXPECT_EQ(clear, 800) << "frame " << f << " of no height shows only the background";
                         }
                         EXPECT_FALSE(Clear(a, 3, 20, 10)) << "frame 3: 2 x 1 at 19, 10";
                         ExpectFrameIs(a, 41, s1, 40, 20, "the last frame is the base");
                     }});
    for (int e : {int(AutoStretching), int(AutoProgressFromLeft)})
        c.push_back({e, 40, 20, 41, true, 41, [=](const GLAnim& a) {
                         // 40 / 41 is cut to 0 columns and 80 / 41 to 1, so frame 2 shows column 0
                         // alone.
                         EXPECT_TRUE(Clear(a, 1, 0, 10)) << "frame 1 has no width";
                         EXPECT_FALSE(Clear(a, 2, 0, 10));
                         EXPECT_TRUE(Clear(a, 2, 1, 10));
                         ExpectFrameIs(a, 41, s1, 40, 20, "the last frame is the base");
                     }});
    c.push_back({AutoRevolving, 40, 20, 41, true, 41, [=](const GLAnim& a) {
                     // u = 1: frame 2 is 20 wide at 10, the middle frame 4 wide at 18.
                     EXPECT_TRUE(Clear(a, 2, 9, 10));
                     EXPECT_FALSE(Clear(a, 2, 10, 10));
                     EXPECT_TRUE(Clear(a, 21, 17, 10));
                     EXPECT_FALSE(Clear(a, 21, 18, 10));
                     ExpectFrameIs(a, 41, s1, 40, 20, "the last frame is the base");
                 }});
    c.push_back({AutoRotating, 40, 20, 41, false, 41, [=](const GLAnim& a) {
                     ExpectFrameIs(a, 1, s1, 40, 20, "the unturned frame");
                 }});
    // Relies on the four transitions having consecutive numbers, the two pages before the two
    // overlays. The step is 40 / 40 + 1 = 2, so frame 21 has a band of 20 * 2 = 40.
    for (int e = AutoPageLeftToRight; e <= AutoOverlayRightToLeft; ++e)
        c.push_back({e, 40, 20, 41, false, 41, [=](const GLAnim& a) {
                         // A step of 2: from frame 21 on the band covers the frame.
                         const bool page = e <= AutoPageRightToLeft;
                         for (int f : {21, 30, 41}) ExpectFrameIs(a, f, page ? s2 : s1, 40, 20, "a covered frame");
                     }});
    return c;
}

TEST_P(AutoEffects, MakeTheirSeries) {
    const EffectCase ec = Cases()[size_t(GetParam())];
    SCOPED_TRACE(std::string(basGIFaniAuto::EffectTexts[ec.effect]) + " on " + std::to_string(ec.W) + " x " +
                 std::to_string(ec.H) + ", " + std::to_string(ec.n) + " frames");
    // Magenta occurs in neither base picture, so a transparent pixel can't be confused with a
    // drawn one.
    const GLAnim a = Run(ec.effect, ec.W, ec.H, ec.n, ec.transparent, kMagenta);
    // Must stop the test on a mismatch, since the checks below reach frames by fixed number.
    ASSERT_EQ(int(a.frames.size()), ec.frames);
    EXPECT_EQ(a.w, ec.W);
    EXPECT_EQ(a.h, ec.H);
    EXPECT_EQ(a.loops, 3) << "the base file's loop count stays";
    for (const GLFrame& f : a.frames) {
        EXPECT_EQ(f.w, ec.W);
        EXPECT_EQ(f.h, ec.H);
        EXPECT_EQ(f.left, 0);
        EXPECT_EQ(f.top, 0);
        // The job's delay; the base file was written with 7, so this also shows that the file's
        // own delay does not carry over.
        EXPECT_EQ(f.delay, 15);
        // Disposal 2 clears a frame to the background before the next, so that earlier pictures
        // don't show through transparent areas.
        EXPECT_EQ(f.disposal, 2);
        if (f.transparent >= 0) {
            const std::vector<RGB>& t = f.local.empty() ? a.global : f.local;
            EXPECT_EQ(t.at(size_t(f.transparent)), kMagenta) << "the transparent entry is the transparent colour";
        }
    }
    if (basGIFaniAuto::EffectNeedsTwoBases(ec.effect)) {
        // The transitions keep a palette in every frame and none for the animation.
        EXPECT_TRUE(a.global.empty());
        for (const GLFrame& f : a.frames) EXPECT_FALSE(f.local.empty());
    }
    // Depends on the effects' numbering: rotation and the transitions, from AutoRotating up, have
    // no transparent colour even when the job asks for one.
    if (ec.effect >= AutoRotating) {
        for (const GLFrame& f : a.frames) EXPECT_EQ(f.transparent, -1);
    }
    ec.check(a);
    EXPECT_EQ(dibWork.DIBhDIB(), nullptr) << "the work picture is emptied";
    // The progress display must be switched on once and off once in a run. The counters start at 0
    // because each test gets a fresh fixture.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
}

// The range's end is exclusive, and its size follows the list, so a new case becomes a test
// without a change here. Inserting one in the middle renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(All, AutoEffects, ::testing::Range(0, int(Cases().size())));

}  // namespace test_auto_effects
