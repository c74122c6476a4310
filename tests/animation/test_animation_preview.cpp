// The preview, the film strip and the player: pixels of the surfaces at known spots, the backdrop
// of each pattern, playback tick by tick through every disposal method against an independent
// composition, the player's interval, and a film of 120 frames.
#include "core/clsDIB.h"
#include "tests/animation/preview_fixture.h"

namespace test_animation_preview {

namespace {

using anim_test::FilmH;
using anim_test::FilmW;
using anim_test::GLAnim;
using anim_test::GLFrame;
using anim_test::PreviewTest;
using anim_test::RGB;

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kBlue = 0xFF0000, kSilver = 0xC0C0C0;

void ListPatterns(frmOrvikGIFani& w) {
    if (w.cboBgdPattern.ListCount() > 0) return;
    for (const char* t : {"Orignal Setting", "Show Transparent Color", "Add Pattern To Transparent Area",
                          "At Actual Frame Sizes"})
        w.cboBgdPattern.AddItem(t);
    w.cboBgdPattern.SetListIndex(0);
}

GLFrame Fill(int w, int h, int left, int top, int index, int disposal, int delay, int transparent = -1) {
    GLFrame f;
    f.w = w;
    f.h = h;
    f.left = left;
    f.top = top;
    f.disposal = disposal;
    f.delay = delay;
    f.transparent = transparent;
    f.px.assign(size_t(w) * h, uint8_t(index));
    return f;
}

// Six partial frames over disposal 0 to 3, most with transparent pixels (index 3).
GLAnim DisposalAnimation() {
    GLAnim a;
    a.w = 20;
    a.h = 16;
    a.global = {RGB{255, 0, 0}, RGB{0, 255, 0},   RGB{0, 0, 255},     RGB{255, 0, 255},
                RGB{255, 255, 0}, RGB{0, 0, 0}, RGB{10, 10, 10}, RGB{20, 20, 20}};
    GLFrame f1 = Fill(20, 16, 0, 0, 0, 1, 5, 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 4; ++x) f1.px[size_t(y) * 20 + x] = 3;
    GLFrame f2 = Fill(8, 6, 2, 2, 1, 2, 7, 3);
    f2.px[0] = 3;
    GLFrame f3 = Fill(8, 8, 6, 4, 2, 3, 0, 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) % 2) f3.px[size_t(y) * 8 + x] = 3;
    GLFrame f4 = Fill(6, 6, 0, 0, 4, 0, 3277, 3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; x += 3) f4.px[size_t(y) * 6 + x] = 3;
    GLFrame f5 = Fill(4, 4, 14, 10, 1, 2, 1);
    GLFrame f6 = Fill(5, 5, 12, 2, 4, 1, 5000);
    a.frames = {f1, f2, f3, f4, f5, f6};
    return a;
}

void ExpectSurface(const forms::Surface& s, const std::vector<uint32_t>& want, int w, int h, const std::string& what) {
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t got = PreviewTest::Px(s, x, y), exp = want[size_t(y) * w + x];
            if (got != exp && ++wrong <= 3)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected "
                              << exp;
        }
    EXPECT_EQ(wrong, 0) << what;
}

// Film geometry on two frames: number column, edges, separators, thumbnails, selection mark.
TEST_F(PreviewTest, FilmGeometry) {
    const GLAnim a = anim_test::Frames(2, 40, 30);
    const std::string path = Write("two.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        const basGIFaniPreview& p = w.Preview;
        EXPECT_EQ(p.FilmEdgeWidth, 7);
        EXPECT_EQ(p.FilmCellHeight, 100);
        EXPECT_EQ(p.FilmCellAreaWidth, 112);
        EXPECT_EQ(p.ThumbMaxWidth, 90);
        EXPECT_EQ(p.ThumbMaxHeight, 86);
        EXPECT_EQ(p.ThumbWidth, 40);
        EXPECT_EQ(p.ThumbHeight, 30);
        EXPECT_EQ(w.vsbFilm.Max(), 0);
        const forms::Surface& f = w.picFilm;
        const uint32_t film = w.FilmBackColor;
        struct Spot {
            int x, y;
            uint32_t colour;
            const char* what;
        };
        const std::vector<Spot> spots = {
            {0, 0, film, "number column"},
            {17, 390, film, "number column, bottom"},
            {19, 3, kBlack, "left edge"},
            {20, 3, kWhite, "left edge hole"},
            {24, 7, kWhite, "left edge hole corner"},
            {25, 3, kBlack, "left edge, right column"},
            {20, 8, kBlack, "between holes"},
            {20, 53, kWhite, "hole of the second copy"},
            {20, 393, kWhite, "hole near the bottom"},
            {123, 13, kBlack, "right edge"},
            {124, 13, kWhite, "right edge hole"},
            {26, 100, kBlack, "separator start"},
            {122, 200, kBlack, "separator end"},
            {60, 300, kBlack, "third separator"},
            {60, 99, film, "above a separator"},
            {54, 35, Ref(a.global[15]), "thumbnail 1 corner"},
            {74, 50, Ref(a.global[0]), "thumbnail 1"},
            {93, 64, Ref(a.global[15]), "thumbnail 1 far corner"},
            {53, 50, film, "left of thumbnail 1"},
            {74, 151, Ref(a.global[1]), "thumbnail 2, one pixel lower in its cell"},
            {74, 250, film, "empty cell 3"},
            {74, 350, film, "empty cell 4"},
            {28, 20, kBlue, "selection mark, left side"},
            {60, 3, kBlue, "selection mark, top"},
            {28, 120, film, "no mark on cell 2"},
        };
        for (const Spot& s : spots) EXPECT_EQ(Px(f, s.x, s.y), s.colour) << s.what << " (" << s.x << ", " << s.y << ")";
        // The numbers: printed in the column of cells 1 and 2 only.
        auto inked = [&](int cell) {
            for (int y = (cell - 1) * 100 + 30; y < (cell - 1) * 100 + 55; ++y)
                for (int x = 0; x < 18; ++x)
                    if (Px(f, x, y) != film) return true;
            return false;
        };
        EXPECT_TRUE(inked(1));
        EXPECT_TRUE(inked(2));
        EXPECT_FALSE(inked(3));
        // The mark follows the selection.
        w.cboFrame.SetListIndex(1);
        EXPECT_EQ(Px(f, 28, 120), kBlue);
        EXPECT_EQ(Px(f, 28, 20), film);
    });
}

// A screen of exactly the largest thumbnail is drawn unshrunk at EW + 22 and 4 down; wider shrinks.
TEST_F(PreviewTest, ThumbnailSizes) {
    struct Case {
        int w, h, tw, th;
    };
    for (const Case& c : {Case{90, 86, 90, 86}, Case{91, 86, 90, 85}, Case{180, 40, 90, 20}}) {
        const std::string path = Write("t" + std::to_string(c.w) + ".gif", anim_test::Frames(2, c.w, c.h));
        Open(path, [&](frmOrvikGIFani& w) {
            ASSERT_TRUE(Load(w, path));
            EXPECT_EQ(w.Preview.ThumbWidth, c.tw) << c.w << " x " << c.h;
            EXPECT_EQ(w.Preview.ThumbHeight, c.th) << c.w << " x " << c.h;
            if (c.w == 90) {
                // Unshrunk: the border of frame 1 from (29, 4).
                EXPECT_EQ(Px(w.picFilm, 29, 4), Ref(anim_test::Frames(1).global[15]));
                EXPECT_EQ(Px(w.picFilm, 28, 50), kBlue);  // the mark is drawn over the thumbnail
            }
        });
    }
}

TEST_F(PreviewTest, FilmClicksSelectTheirCell) {
    const std::string path = Write("twelve.gif", anim_test::Frames(12, 40, 30));
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        struct Click {
            float y;
            int frame;
        };
        for (const Click& c : {Click{100, 1}, Click{101, 2}, Click{0, 1}, Click{50, 1}, Click{399, 4}, Click{250, 3}}) {
            w.cboFrame.SetListIndex(5);
            w.vsbFilm.SetValue(0);
            w.picFilm.MouseUp.Raise(forms::vbLeftButton, 0, 60.0f, c.y);
            EXPECT_EQ(w.cboFrame.ListIndex() + 1, c.frame) << "y " << c.y;
        }
        // Scrolled: the top row gives the frame just above the top cell.
        w.vsbFilm.SetValue(8);
        w.picFilm.MouseUp.Raise(forms::vbLeftButton, 0, 60.0f, 0.0f);
        EXPECT_EQ(w.cboFrame.ListIndex() + 1, 8);
        w.vsbFilm.SetValue(8);
        w.picFilm.MouseUp.Raise(forms::vbRightButton, 0, 60.0f, 390.0f);
        EXPECT_EQ(w.cboFrame.ListIndex() + 1, 12);
    });
    const std::string two = Write("two.gif", anim_test::Frames(2, 40, 30));
    Open(two, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, two));
        w.cboFrame.SetListIndex(1);
        w.picFilm.MouseUp.Raise(forms::vbLeftButton, 0, 60.0f, 250.0f);  // an empty cell
        EXPECT_EQ(w.cboFrame.ListIndex(), 1);
    });
}

TEST_F(PreviewTest, PreviousAndNextWrapAround) {
    const std::string path = Write("three.gif", anim_test::Frames(3, 40, 30));
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        w.cmdUpDown[0].DoClick();
        EXPECT_EQ(w.cboFrame.ListIndex(), 2);
        w.cmdUpDown[1].DoClick();
        EXPECT_EQ(w.cboFrame.ListIndex(), 0);
        w.cmdUpDown[1].DoClick();
        EXPECT_EQ(w.cboFrame.ListIndex(), 1);
    });
    const std::string one = Write("one.gif", anim_test::Frames(1, 40, 30));
    Open(one, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, one));
        w.cmdUpDown[1].DoClick();
        EXPECT_EQ(w.cboFrame.ListIndex(), 0);
        // One frame: Animate leaves the player stopped and the buttons as they were.
        w.cmdGIFaniMain[16].SetVisible(true);
        w.cmdGIFaniMain[17].SetVisible(false);
        w.Preview.StartPlayback(w.cmdGIFaniMain[16], w.cmdGIFaniMain[17]);
        EXPECT_FALSE(w.Timer1.Enabled());
        EXPECT_TRUE(w.cmdGIFaniMain[16].Visible());
        EXPECT_FALSE(w.cmdGIFaniMain[17].Visible());
    });
}

// What shows under the transparent pixels and around a partial frame, per pattern.
TEST_F(PreviewTest, BackdropPerPattern) {
    GLAnim a;
    a.w = 40;
    a.h = 30;
    a.global = {RGB{10, 20, 30}, RGB{200, 0, 0}, RGB{0, 0, 200}, RGB{0, 0, 0}};
    GLFrame f1 = Fill(20, 15, 0, 0, 0, 1, 10, 1);
    f1.px[0] = 1;
    a.frames = {f1, Fill(10, 10, 10, 10, 2, 1, 10)};
    a.comment = std::string(120, 'c');  // a file of at least 101 bytes
    const std::string path = Write("backdrop.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        ListPatterns(w);
        ASSERT_TRUE(Load(w, path));
        const uint32_t back = w.DisplayBackColor, transp = Ref(a.global[1]), frameBack = w.picFrame.BackColor;
        struct Spot {
            int pattern, frame, x, y;
            uint32_t colour;
        };
        const std::vector<Spot> spots = {
            {0, 1, 0, 0, back},     {0, 1, 30, 25, back},   {0, 1, 5, 5, Ref(a.global[0])},
            {1, 1, 0, 0, transp},   {1, 1, 30, 25, transp}, {1, 1, 5, 5, Ref(a.global[0])},
            {2, 1, 0, 0, kSilver},  {2, 1, 24, 0, kWhite},  {2, 1, 27, 20, kWhite},
            {2, 1, 30, 25, kSilver},
            {3, 1, 0, 0, transp},   {3, 1, 30, 25, transp},
            // A frame without transparency always stands on the plain backdrop.
            {0, 2, 0, 0, back},     {1, 2, 0, 0, back},     {2, 2, 0, 0, back},
            {1, 2, 12, 12, Ref(a.global[2])},
            // At its actual size: the surface's own colour above and left, the frame at its place.
            {3, 2, 5, 5, frameBack}, {3, 2, 10, 10, Ref(a.global[2])}, {3, 2, 25, 25, back},
        };
        for (const Spot& s : spots) {
            w.cboBgdPattern.SetListIndex(s.pattern);
            w.cboFrame.SetListIndex(s.frame - 1);
            EXPECT_EQ(Px(w.picFrame, s.x, s.y), s.colour)
                << "pattern " << s.pattern << ", frame " << s.frame << " at (" << s.x << ", " << s.y << ")";
        }
        // The display shows the frame at actual size in a large enough area.
        EXPECT_EQ(w.picDisp.InnerWidthPixels(), 40);
        EXPECT_EQ(w.picDisp.InnerHeightPixels(), 30);
    });
}

// Playback tick by tick, two rounds, against the standard composition; the plain backdrop keeps
// no frame and the still preview afterwards shows no trace of playback.
TEST_F(PreviewTest, PlaybackFollowsTheDisposalMethods) {
    const GLAnim a = DisposalAnimation();
    const std::string path = Write("disposal.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        ListPatterns(w);
        ASSERT_TRUE(Load(w, path));
        DesignTimer(w);
        const uint32_t back = w.DisplayBackColor;
        const auto want = anim_test::ComposeStandard(a, [&](int) { return back; });
        // Thumbnails used the composition as scratch; the player must start from the backdrop.
        w.Preview.DrawFilmThumbnails(1);
        w.cmdGIFaniMain[16].SetVisible(true);
        w.cmdGIFaniMain[17].SetVisible(false);
        w.Preview.StartPlayback(w.cmdGIFaniMain[16], w.cmdGIFaniMain[17]);
        EXPECT_TRUE(w.Timer1.Enabled());
        EXPECT_FALSE(w.cmdGIFaniMain[16].Visible());
        EXPECT_TRUE(w.cmdGIFaniMain[17].Visible());
        EXPECT_EQ(w.Preview.GIFaniPlayMode, 2);
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < a.frames.size(); ++i) {
                w.Timer1.Fire();
                EXPECT_EQ(w.Preview.PlayerFrame, int(i) + 1);
                EXPECT_EQ(w.Timer1.Interval(), basGIFaniPreview::PlayerInterval(int16_t(a.frames[i].delay)));
                ExpectSurface(w.picFrame, want[i], a.w, a.h,
                              "round " + std::to_string(round) + ", frame " + std::to_string(i + 1));
            }
        // The selection stayed where it was.
        EXPECT_EQ(w.cboFrame.ListIndex(), 0);
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                ASSERT_EQ(gdi::GetPixel(w.BackgroundDIB->DIBhDC(), x, y) & 0xFFFFFF, back) << x << ", " << y;
        w.Preview.StopPlayback();
        EXPECT_FALSE(w.Timer1.Enabled());
        EXPECT_TRUE(w.cmdGIFaniMain[16].Visible());
        EXPECT_FALSE(w.cmdGIFaniMain[17].Visible());
        // A small opaque frame stands on the plain backdrop, not on frame 1.
        w.cboFrame.SetListIndex(4);
        EXPECT_EQ(Px(w.picFrame, 0, 0), back);
        EXPECT_EQ(Px(w.picFrame, 15, 11), Ref(a.global[1]));
    });
}

// Under the chequer the disposed areas show the chequer again.
TEST_F(PreviewTest, PlaybackRestoresThePatternBackdrop) {
    const GLAnim a = DisposalAnimation();
    const std::string path = Write("disposal.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        ListPatterns(w);
        ASSERT_TRUE(Load(w, path));
        DesignTimer(w);
        w.cboBgdPattern.SetListIndex(GIFaniBgdPattern);
        w.Preview.StartPlayback(w.cmdGIFaniMain[16], w.cmdGIFaniMain[17]);
        w.Timer1.Fire();
        EXPECT_EQ(Px(w.picFrame, 0, 0), kSilver);  // frame 1's transparent column
        EXPECT_EQ(Px(w.picFrame, 3, 8), kWhite);
        EXPECT_EQ(Px(w.picFrame, 2, 9), kWhite);
        w.Timer1.Fire();
        EXPECT_EQ(Px(w.picFrame, 3, 3), Ref(a.global[1]));  // frame 2 over the column
        w.Timer1.Fire();
        // Frame 2's rectangle went back to the chequer, frame 1 beneath it too; frame 1 stays
        // elsewhere.
        EXPECT_EQ(Px(w.picFrame, 3, 3), kSilver);
        EXPECT_EQ(Px(w.picFrame, 9, 3), kWhite);
        EXPECT_EQ(Px(w.picFrame, 12, 1), Ref(a.global[0]));
        w.Preview.StopPlayback();
    });
}

TEST_F(PreviewTest, PlayerInterval) {
    struct Row {
        int16_t delay;
        int32_t ms;
    };
    for (const Row& r : {Row{0, 10}, Row{1, 10}, Row{35, 350}, Row{3276, 32760}, Row{3277, 32770}, Row{6553, 65530},
                         Row{6554, 65535}, Row{32767, 65535}, Row{int16_t(-1), 65535}, Row{int16_t(40000), 65535}})
        EXPECT_EQ(basGIFaniPreview::PlayerInterval(r.delay), r.ms) << r.delay;
}

// A film of the largest animation the codec takes: scrolled to the end and played around once.
TEST_F(PreviewTest, HundredAndTwentyFrames) {
    const GLAnim a = anim_test::Frames(120, 40, 30);
    const std::string path = Write("long.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        EXPECT_EQ(w.cboFrame.ListCount(), 120);
        EXPECT_EQ(w.cboFrameData.ListCount(), 120);
        EXPECT_EQ(w.vsbFilm.Max(), 116);
        w.cboFrame.SetListIndex(119);
        EXPECT_EQ(w.vsbFilm.Value(), 116);
        EXPECT_EQ(w.Preview.FilmFirstFrame, 117);
        EXPECT_EQ(Px(w.picFilm, 74, 3 * 101 + 35 + 15), Ref(a.global[119 % 16]));  // frame 120 in cell 4
        EXPECT_EQ(Px(w.picFilm, 28, 320), kBlue);
        DesignTimer(w);
        w.Preview.StartPlayback(w.cmdGIFaniMain[16], w.cmdGIFaniMain[17]);
        for (int k = 1; k <= 121; ++k) {
            w.Timer1.Fire();
            const int frame = (k - 1) % 120 + 1;
            ASSERT_EQ(w.Preview.PlayerFrame, frame);
            ASSERT_EQ(Px(w.picFrame, 20, 15), Ref(a.global[size_t((frame - 1) % 16)])) << "tick " << k;
            ASSERT_EQ(w.Timer1.Interval(), (10 + frame - 1) * 10);
        }
        w.Preview.StopPlayback();
        EXPECT_EQ(w.cboFrame.ListIndex(), 119);
    });
}

}  // namespace

}  // namespace test_animation_preview
