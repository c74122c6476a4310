// The import's rules without a window: a cursor's display times walked from its RIFF chunks, the
// delays of cursor steps and video frames, a picture reduced into a frame (rows, palette and the
// transparent colour), the palettes settled at the end, and a whole video read into an
// animation from files made by ffmpeg.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "animation/build/basGIFaniImport.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"
#include "tests/platform/imaging/ani_fixture.h"
#include "tests/test_util/avi_files.h"
#include "tests/test_util/files.h"

namespace test_import_rules {

using basGIFaniImport::ReadANIJiffies;

namespace {

// A cursor file of three steps with the given rate chunk (none when empty) and header rate.
testutil::Bytes Cursor(std::vector<uint32_t> rate, int32_t headerRate = 10) {
    anifix::AniSpec s;
    for (uint32_t c : {0xFF0000u, 0x00FF00u, 0x0000FFu}) s.frames.push_back(anifix::SolidCursor(c));
    s.rate = std::move(rate);
    s.jiffies = headerRate;
    return anifix::AniFile(s);
}

// A 32-bit white bitmap painted by colour(x, y) (0x00BBGGRR).
void Paint(clsDIB& d, int w, int h, const std::function<uint32_t(int, int)>& colour) {
    ASSERT_TRUE(d.CreateBlankDIB(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) gdi::SetPixelV(d.DIBhDC(), x, y, colour(x, y));
}

// The colour frame k shows at (x, y), drawn opaque onto a grey bitmap.
uint32_t Shown(clsGIF& g, int k, int x, int y) {
    clsDIB out;
    out.CreateBlankDIB(g.BgdWidth(), g.BgdHeight(), 32, 0x808080);
    g.FrameDraw(out.DIBhDC(), k, 0, 0, false, true);
    return gdi::GetPixel(out.DIBhDC(), x, y) & 0xFFFFFF;
}

}  // namespace

TEST(ImportRules, CursorTimesComeFromTheChunksWalkedByTheirSizes) {
    const struct {
        const char* what;
        std::vector<uint32_t> rate;
        int32_t header;
        std::vector<int16_t> jiffies;
    } cases[] = {
        {"rate chunk", {6, 12, 30}, 10, {6, 12, 30}},
        {"no rate chunk: the header's rate", {}, 7, {7, 7, 7}},
        {"0 and above 90 held", {0, 91, 45}, 10, {1, 90, 45}},
        // The whole entry counts: 300 jiffies is five seconds, held to 90, not its low byte 44.
        {"a long step", {300, 1, 2}, 10, {90, 1, 2}},
        {"header rate above 90", {}, 100, {90, 90, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> out;
        ASSERT_TRUE(ReadANIJiffies(Cursor(c.rate, c.header), 3, out));
        EXPECT_EQ(out, c.jiffies);
    }
}

TEST(ImportRules, CursorTimesRefuseWhatTheChunksDoNotHold) {
    std::vector<int16_t> out;
    // A rate chunk of fewer entries than steps is not read on into the next chunk.
    EXPECT_FALSE(ReadANIJiffies(Cursor({6, 12}), 3, out));
    EXPECT_TRUE(out.empty());
    // Bytes that spell "rate" inside another chunk are not taken for a rate chunk.
    {
        anifix::AniSpec s;
        s.frames = {anifix::SolidCursor(0xFF0000), anifix::SolidCursor(0x00FF00)};
        s.jiffies = 20;
        testutil::Bytes b = anifix::AniFile(s);
        testutil::Bytes junk;
        anifix::PutId(junk, "JUNK");
        testutil::Put32(junk, 16);
        anifix::PutId(junk, "rate");
        for (uint32_t v : {8u, 5u, 5u}) testutil::Put32(junk, v);
        b.insert(b.begin() + 12, junk.begin(), junk.end());
        anifix::Set32(b, 4, uint32_t(b.size() - 8));
        ASSERT_TRUE(ReadANIJiffies(b, 2, out));
        EXPECT_EQ(out, (std::vector<int16_t>{20, 20}));
    }
    testutil::Bytes cut = Cursor({6, 12, 30});
    cut.resize(cut.size() - 40);
    EXPECT_FALSE(ReadANIJiffies(cut, 3, out));  // the RIFF size runs past the file
    testutil::Bytes noHeader = Cursor({6, 12, 30});
    noHeader[12] = 'x';  // the first chunk was "anih"
    EXPECT_FALSE(ReadANIJiffies(noHeader, 3, out));
    EXPECT_FALSE(ReadANIJiffies({'R', 'I', 'F', 'F'}, 1, out));
    EXPECT_FALSE(ReadANIJiffies({}, 1, out));
}

TEST(ImportRules, ACursorFrameThatIsNotImportedIsToldWhy) {
    testutil::WorkFolder dir("orvik_import_rules_");
    anifix::EntrySpec sixteen;
    sixteen.bpp = 16;
    const testutil::Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    const struct {
        const char* name;
        testutil::Bytes file;
        std::string why;
    } cases[] = {
        {"plain", anifix::SolidCursor(0xFF0000), ""},
        {"wide", anifix::SolidCursor(0xFF0000, 0, 0, 2, 48), ""},
        {"large", anifix::SolidCursor(0xFF0000, 0, 0, 2, 64),
         "Frame 2 is 64 x 64 pixels; only cursors of 32 x 32 or 48 x 48 pixels are imported."},
        {"huge", anifix::SolidCursor(0xFF0000, 0, 0, 2, 256),
         "Frame 2 is 256 x 256 pixels; only cursors of 32 x 32 or 48 x 48 pixels are imported."},
        {"hot", anifix::SolidCursor(0xFF0000, 40, 3),
         "Frame 2 has its hot spot at (40, 3), outside its picture."},
        {"deep", anifix::IconFile(2, {{anifix::BitmapEntry(sixteen), 32, 32, 16, 0, 0}}),
         "Frame 2 has 16 bits a pixel; only 1, 4, 8, 24 and 32 are imported."},
        {"png", anifix::IconFile(2, {{png, 32, 32, 32, 0, 0}}),
         "Frame 2 is a PNG picture; only bitmap cursors are imported."},
        {"icon", anifix::SolidCursor(0xFF0000, 0, 0, 1), "Frame 2 is not a cursor picture."},
        {"short", testutil::Bytes{0, 0, 2, 0, 1, 0}, "Frame 2 is not a cursor picture."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.dir + c.name + ".cur";
        testutil::WriteFile(path, c.file);
        EXPECT_EQ(basGIFaniImport::CursorFrameRefusal(path, 2), c.why);
    }
    EXPECT_EQ(basGIFaniImport::CursorFrameRefusal(dir.dir + "missing.cur", 1), "Frame 1 is not a cursor picture.");
}

TEST(ImportRules, DelaysOfStepsAndFrames) {
    // Jiffies are sixtieths of a second; delays hundredths.
    for (auto [j, d] : {std::pair{1, 2}, {6, 10}, {12, 20}, {30, 50}, {60, 100}, {90, 150}})
        EXPECT_EQ(basGIFaniImport::JiffiesToDelay(j), d) << j;
    const struct {
        int32_t ms, n;
        int16_t delay;
    } videos[] = {{1000, 25, 10}, {3000, 6, 50}, {8000, 4, 100}, {1000, 4, 25}, {500, 4, 12}, {540, 4, 14},
                  {60000, 2, 100}, {0, 3, 10}};
    for (const auto& v : videos) EXPECT_EQ(basGIFaniImport::VideoDelay(v.ms, v.n), v.delay) << v.ms << "/" << v.n;
}

TEST(ImportRules, APictureBecomesAFrameWithItsRowsPaletteAndTransparency) {
    clsGIF g;
    clsPal pal;
    clsPalDither dither;
    clsDIB pic;
    // Red on top, blue below, a white corner: three colours.
    Paint(pic, 20, 10, [](int x, int y) { return x < 3 && y < 3 ? 0xFFFFFFu : y < 5 ? 0x0000FFu : 0xFF0000u; });
    ASSERT_TRUE(basGIFaniImport::AppendPictureFrame(g, 1, 20, 10, pic, pal, dither, 7,
                                                    basGIFaniImport::kCursorTransparentColor));
    ASSERT_TRUE(basGIFaniImport::AppendPictureFrame(g, 2, 20, 10, pic, pal, dither, 9, basGIFaniImport::kOpaque));
    EXPECT_EQ(g.FramesCount(), 2);
    EXPECT_EQ(g.FrameDelay(1), 7);
    EXPECT_EQ(g.FrameDisposalMethod(1), 3);
    EXPECT_TRUE(g.LocalPaletteUsed(1));
    EXPECT_TRUE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.FrameTransparentColor(1), 0xFFFFFFu);
    EXPECT_FALSE(g.FrameUseTransparentColor(2));
    EXPECT_EQ(Shown(g, 1, 10, 1), 0x0000FFu);
    EXPECT_EQ(Shown(g, 1, 10, 8), 0xFF0000u);
    EXPECT_EQ(Shown(g, 1, 1, 1), 0x808080u) << "white is see-through";
    EXPECT_EQ(Shown(g, 2, 1, 1), 0xFFFFFFu) << "an opaque frame shows its white";
    // A picture without white stays opaque even when white is asked for.
    Paint(pic, 20, 10, [](int, int) { return 0x00FF00u; });
    ASSERT_TRUE(basGIFaniImport::AppendPictureFrame(g, 3, 20, 10, pic, pal, dither, 7,
                                                    basGIFaniImport::kCursorTransparentColor));
    EXPECT_FALSE(g.FrameUseTransparentColor(3));
    // A frame too large for a later frame is refused and leaves the animation as it was.
    clsDIB big;
    ASSERT_TRUE(big.CreateBlankDIB(2001, 4));
    EXPECT_FALSE(basGIFaniImport::AppendPictureFrame(g, 4, 2001, 4, big, pal, dither, 7, basGIFaniImport::kOpaque));
    EXPECT_EQ(g.FramesCount(), 3);

    // Few colours in all: one global palette; their colours and the transparency stay.
    EXPECT_TRUE(basGIFaniImport::SettleImportedPalettes(g, 20, 10));
    EXPECT_TRUE(g.GlobalPaletteExists());
    EXPECT_EQ(g.BgdWidth(), 20);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(g.LocalPaletteUsed(k)) << k;
    EXPECT_EQ(Shown(g, 1, 10, 8), 0xFF0000u);
    EXPECT_EQ(Shown(g, 1, 1, 1), 0x808080u);
    EXPECT_EQ(Shown(g, 3, 5, 5), 0x00FF00u);
}

TEST(ImportRules, FramesOfManyColoursKeepTheirOwnPalettes) {
    clsGIF g;
    clsPal pal;
    clsPalDither dither;
    clsDIB pic;
    for (int k = 1; k <= 2; ++k) {
        // 16 x 16 different colours a frame, none shared between the frames.
        Paint(pic, 16, 16, [k](int x, int y) { return uint32_t(x * 16 + y) | uint32_t(k * 100) << 16; });
        ASSERT_TRUE(basGIFaniImport::AppendPictureFrame(g, k, 16, 16, pic, pal, dither, 10, basGIFaniImport::kOpaque));
    }
    EXPECT_FALSE(basGIFaniImport::SettleImportedPalettes(g, 16, 16));
    EXPECT_TRUE(g.LocalPaletteUsed(2));
    EXPECT_EQ(Shown(g, 2, 3, 5), uint32_t(3 * 16 + 5) | 200u << 16);
}

TEST(ImportRules, AVideoIsReadFrameByFrameWithOneDelay) {
    if (!test_avi::HaveFFmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    testutil::WorkFolder dir("orvik_import_rules_");
    test_avi::AviSpec s;
    s.w = 24;
    s.h = 16;
    s.rate = "2";
    s.split = true;
    s.colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    ASSERT_TRUE(test_avi::WriteAvi(dir.dir + "v.avi", s));
    clsGIF g;
    basGIFaniImport::VideoImport v;
    std::vector<int> told;
    ASSERT_EQ(basGIFaniImport::ImportVideo(dir.dir + "v.avi", g, v, [&](int32_t k, int32_t n) {
                  told.push_back(k * 10 + n);
                  return true;
              }),
              basGIFaniImport::VideoImportResult::Imported);
    EXPECT_EQ(told, (std::vector<int>{14, 24, 34, 44}));
    EXPECT_EQ(v.Frames, 4);
    EXPECT_EQ(v.Delay, 50);  // two frames a second
    EXPECT_TRUE(v.GlobalPalette);
    ASSERT_EQ(g.FramesCount(), 4);
    EXPECT_EQ(g.BgdWidth(), 24);
    EXPECT_EQ(g.BgdHeight(), 16);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g.FrameDelay(k), 50);
        EXPECT_EQ(g.FrameDisposalMethod(k), 3);
        EXPECT_FALSE(g.FrameUseTransparentColor(k)) << "a video frame is opaque";
        EXPECT_EQ(Shown(g, k, 3, 8), test_avi::Swap(s.colours[size_t(k - 1)]));
        EXPECT_EQ(Shown(g, k, 20, 8), 0u);
    }
    EXPECT_FALSE(basGIFaniImport::AnyFrameTransparent(g));

    s.colours.assign(121, 0x102030);
    s.w = s.h = 8;
    ASSERT_TRUE(test_avi::WriteAvi(dir.dir + "long.avi", s));
    EXPECT_EQ(basGIFaniImport::ImportVideo(dir.dir + "long.avi", g, v), basGIFaniImport::VideoImportResult::TooManyFrames);
    EXPECT_EQ(g.FramesCount(), 0);
    testutil::WriteFile(dir.dir + "not.avi", {'n', 'o', 'p', 'e'});
    EXPECT_EQ(basGIFaniImport::ImportVideo(dir.dir + "not.avi", g, v), basGIFaniImport::VideoImportResult::CannotOpen);
    const testutil::Bytes whole = testutil::ReadFile(dir.dir + "v.avi");
    testutil::WriteFile(dir.dir + "cut.avi", testutil::Bytes(whole.begin(), whole.begin() + whole.size() * 3 / 4));
    const auto cut = basGIFaniImport::ImportVideo(dir.dir + "cut.avi", g, v);
    EXPECT_TRUE(cut == basGIFaniImport::VideoImportResult::FrameFailed ||
                cut == basGIFaniImport::VideoImportResult::CannotOpen);
}

}  // namespace test_import_rules
