// Animated cursors through clsCurANI and the cursor summaries of basICOaaa, on files the tests
// write themselves and on cursors made by icoutils.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <ostream>

#include "codecs/basICOaaa.h"
#include "codecs/clsCurANI.h"
#include "platform/imaging/cursor.h"
#include "platform/imaging/imaging.h"
#include "tests/platform/imaging/ani_fixture.h"
#include "tests/platform/imaging/imaging_test_util.h"

namespace test_ani {

using namespace anifix;
using imaging_test::TempDir;

namespace {

// Held as 0x00RRGGBB, the order of a 32-bit pixel: blue, green, red. That is why the tests can
// compare these values directly with Surface::At.
const uint32_t kColours[3] = {0x0000FF, 0x00FF00, 0xFF0000};

// Collects what clsCurANI would show as messages, as three parallel vectors with one entry per
// message. The sink is a static member shared by the class, so only one Messages object should be
// alive at a time.
struct Messages {
    std::vector<std::string> texts, titles;
    std::vector<int32_t> flags;
    Messages() {
        // The lambda captures this, so the object has to stay where it was constructed for as long
        // as the sink is installed.
        clsCurANI::MessageSink = [this](const std::string& t, const std::string& ti, int32_t f) {
            texts.push_back(t);
            titles.push_back(ti);
            flags.push_back(f);
        };
    }
    // Removes the sink, since it would otherwise point into a destroyed object when a later test
    // triggers a message.
    ~Messages() { clsCurANI::MessageSink = nullptr; }
};

// A memory device context with a 32-bit bitmap selected into it, prefilled with one colour so that
// untouched pixels can be told from drawn ones. The pixels are read through bits, which points
// into the bitmap's own memory and is not released separately.
struct Surface {
    gdi::HDC dc;
    gdi::HBITMAP bmp;
    gdi::HGDIOBJ old;
    uint32_t* bits = nullptr;
    int w, h;
    Surface(int w_, int h_, uint32_t fill) : w(w_), h(h_) {
        dc = gdi::CreateCompatibleDC(nullptr);
        void* b = nullptr;
        bmp = gdi::CreateSection32(w, h, &b);
        bits = static_cast<uint32_t*>(b);
        old = gdi::SelectObject(dc, bmp);
        for (int i = 0; i < w * h; ++i) bits[i] = fill;
    }
    ~Surface() {
        // The order matters: GDI does not delete a bitmap that is still selected into a device
        // context, so the old object goes back first.
        gdi::SelectObject(dc, old);
        gdi::DeleteObject(bmp);
        gdi::DeleteDC(dc);
    }
    // Rows of 32-bit pixels need no padding, so the row stride is exactly w. The coordinates are
    // not range-checked.
    uint32_t At(int x, int y) const { return bits[y * w + x]; }
};

// Three 32 x 32 cursors of the three colours, hotspots (i, 2i).
AniSpec ThreeFrames() {
    AniSpec a;
    // The hotspots come out as (1,3), (2,5) and (3,7). They differ between frames and x differs
    // from y, so a mixed-up frame or swapped coordinates would show.
    for (int i = 0; i < 3; ++i) a.frames.push_back(SolidCursor(kColours[i], i + 1, 2 * i + 3));
    return a;
}

// Writes b under name in the test's directory and returns the full path, so the call can stand in
// place of a path argument. A failed write is reported but does not stop the test, and an existing
// file of that name is replaced.
std::string Write(const TempDir& dir, const std::string& name, const Bytes& b) {
    const std::string p = dir / name;
    EXPECT_TRUE(WriteBytes(p, b));
    return p;
}

}  // namespace

// ---- counting and opening ----

struct CountCase {
    const char* name;
    int frames;
    int32_t steps;  // -1: the frames
    bool withSeq, withRate;
    // The count expected from both GetFrameCountInANI and FrameCount. In the cases below it equals
    // the number of steps up to 127 and is 1 for 128 and 200.
    int32_t want;
};
// Named, not dumped byte by byte: the padding between the fields was never set.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class AniCount : public ::testing::TestWithParam<CountCase> {};

// Builds a file from the case, then asks for the count twice: directly from the file and after
// opening it. Both must agree.
TEST_P(AniCount, FrameCountAndOpen) {
    const CountCase& c = GetParam();
    AniSpec a;
    for (int i = 0; i < c.frames; ++i) a.frames.push_back(SolidCursor(kColours[i % 3]));
    a.steps = c.steps;
    const int32_t steps = c.steps >= 0 ? c.steps : c.frames;
    if (c.withSeq) {
        a.flags = 3;
        // The modulo keeps each entry on an existing frame: 3 frames and 6 steps give 0, 1, 2, 0,
        // 1, 2.
        for (int i = 0; i < steps; ++i) a.seq.push_back(uint32_t(i % c.frames));
    }
    // The rates run 1, 2, 3 and so on, so a timing attached to the wrong step is noticed.
    if (c.withRate)
        for (int i = 0; i < steps; ++i) a.rate.push_back(uint32_t(i + 1));
    TempDir dir;
    const std::string p = Write(dir, "a.ani", AniFile(a));
    clsCurANI ani;
    EXPECT_EQ(ani.GetFrameCountInANI(p), c.want);
    EXPECT_EQ(ani.OpenANI(p), 0);
    EXPECT_EQ(ani.FrameCount(), c.want);
    EXPECT_EQ(ani.FileSpec(), p);
    EXPECT_EQ(ani.ErrorNum(), 0);
    // the timings the import reads come with the loaded cursor
    imaging::CursorInfo info;
    ASSERT_TRUE(imaging::GetCursorInfo(ani.LoadedCursor(), info));
    // Compared with steps and not with c.want: the loaded cursor still reports 128 or 200 steps
    // where the class's own count drops to 1.
    EXPECT_EQ(info.steps, steps);
    // A file without a rate table is expected to give 10 for each step.
    for (int i = 0; i < steps; ++i) EXPECT_EQ(info.rates[size_t(i)], c.withRate ? i + 1 : 10);
}

// Steps127 and Steps128 stand on either side of the limit. The cases with more steps than frames
// show that the count follows the steps: 3 frames with 6 steps count as 6.
INSTANTIATE_TEST_SUITE_P(Cases, AniCount,
                         ::testing::Values(CountCase{"OneStep", 1, -1, false, false, 1},
                                           CountCase{"ThreeSteps", 3, -1, false, false, 3},
                                           CountCase{"ThreeWithRate", 3, -1, false, true, 3},
                                           CountCase{"SixStepsSeq", 3, 6, true, false, 6},
                                           CountCase{"SixStepsSeqRate", 3, 6, true, true, 6},
                                           CountCase{"Steps127", 2, 127, true, false, 127},
                                           CountCase{"Steps128", 2, 128, true, false, 1},
                                           CountCase{"Steps200", 3, 200, true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// One object is used throughout on purpose, because ErrorNum keeps its value between calls. The
// order of the calls therefore decides which code each check sees: 1, then 4, then 2.
TEST(AniOpen, StillCursorCountsOneAndFailuresSetTheirCodes) {
    TempDir dir;
    clsCurANI ani;
    EXPECT_EQ(ani.GetFrameCountInANI(Write(dir, "c.cur", SolidCursor(0xFF))), 1);
    EXPECT_EQ(ani.OpenANI(dir / "missing.ani"), 1);
    EXPECT_EQ(ani.ErrorNum(), 1);
    const std::string junk = Write(dir, "junk.ani", Bytes(300, 0x41));
    // The same junk file gives two codes: counting returns 0 and stores 4, while opening returns 2
    // and stores 2.
    EXPECT_EQ(ani.GetFrameCountInANI(junk), 0);
    EXPECT_EQ(ani.ErrorNum(), 4);
    EXPECT_EQ(ani.OpenANI(junk), 2);
    EXPECT_EQ(ani.ErrorNum(), 2);
    // a success keeps the last code
    EXPECT_EQ(ani.OpenANI(Write(dir, "a.ani", AniFile(ThreeFrames()))), 0);
    EXPECT_EQ(ani.ErrorNum(), 2);
    EXPECT_EQ(ani.FrameCount(), 3);
    ani.ClearUp();
    EXPECT_EQ(ani.LoadedCursor(), nullptr);
    EXPECT_FALSE(ani.ReadFramesInfo(dir / "a.ani"));
    EXPECT_EQ(ani.FramesInfoPtr(), 0);
}

TEST(AniOpen, HostileChunkSizesFailCleanly) {
    TempDir dir;
    Bytes b = AniFile(ThreeFrames());
    // Offset 72 follows from the layout of a file without sequence or rate tables: 12 bytes of
    // RIFF header, 8 + 36 for the "anih" chunk, 12 for the list header up to "fram", then "icon"
    // at 68 and its size at 72.
    Set32(b, 72, 0x7FFFFFF0u);  // the first icon chunk claims 2 GB
    const std::string p = Write(dir, "h.ani", b);
    clsCurANI ani;
    EXPECT_EQ(ani.OpenANI(p), 2);
    EXPECT_FALSE(ani.ExtractFrame(dir / "o.cur", p, 0));
    EXPECT_EQ(ani.getFrameBPP(p, 0), 0);
    Set32(b, 72, 0xFFFFFF00u);  // negative
    const std::string q = Write(dir, "n.ani", b);
    EXPECT_EQ(ani.OpenANI(q), 2);
    EXPECT_FALSE(ani.ExtractFrame(dir / "o.cur", q, 0));
    // The chunk of frame 1 is undamaged, but its position depends on the size of the chunk before
    // it, so it cannot be reached either.
    EXPECT_FALSE(ani.ExtractFrame(dir / "o.cur", q, 1));
    // The value -5 is a marker: on failure the output arguments must keep what the caller put
    // there.
    int32_t w = -5, h = -5;
    ani.GetWidthAndHeightOfANI(q, w, h);
    EXPECT_EQ(w, -5);
    // A failed extraction must not leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir / "o.cur"));
}

// ---- frames ----

TEST(AniFrames, ExtractedFramesAreTheIconFilesAndIcotoolReadsThem) {
    TempDir dir;
    AniSpec a = ThreeFrames();
    const std::string p = Write(dir, "a.ani", AniFile(a));
    clsCurANI ani;
    // Checks each frame by separate routes: the bytes against the source frame, the directory and
    // the pixels as icotool reads them, and the class's own query methods.
    for (int i = 0; i < 3; ++i) {
        const std::string out = dir / ("f" + std::to_string(i) + ".cur");
        ASSERT_TRUE(ani.ExtractFrame(out, p, i)) << i;
        EXPECT_EQ(ReadBytes(out), a.frames[size_t(i)]) << i;  // cursors are copied byte for byte
        std::string list;
        ASSERT_TRUE(RunTool({"icotool", "-l", out}, &list));
        EXPECT_NE(list.find("--cursor"), std::string::npos) << list;
        EXPECT_NE(list.find("--width=32 --height=32"), std::string::npos) << list;
        EXPECT_NE(list.find("--hotspot-x=" + std::to_string(i + 1) + " --hotspot-y=" + std::to_string(2 * i + 3)),
                  std::string::npos)
            << list;
        // icotool's own decoding of the frame's pixels
        ASSERT_TRUE(RunTool({"icotool", "-x", "-o", dir / ("x" + std::to_string(i) + ".png"), out}));
        imaging::Image img;
        ASSERT_TRUE(imaging::DecodeFile(dir / ("x" + std::to_string(i) + ".png"), img));
        // Stops here on a wrong width, as the pixel reads below rely on the image having the
        // expected size.
        ASSERT_EQ(img.width, 32);
        EXPECT_EQ(imaging_test::Px(img, 5, 5), 0xFF000000u | kColours[i]);
        EXPECT_EQ(imaging_test::Px(img, 0, 5) >> 24, 0u);  // the masked column
        int32_t x = -1, y = -1;
        ani.getFrameHotspot(p, i, x, y);
        EXPECT_EQ(x, i + 1);
        EXPECT_EQ(y, 2 * i + 3);
        EXPECT_EQ(ani.getFrameBPP(p, i), 24);
        EXPECT_EQ(ani.getCursorCountInFrame(p, i), 1);
    }
    int32_t w = 0, h = 0;
    ani.GetWidthAndHeightOfANI(p, w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    // a negative index gives frame 0; one past the end fails
    ASSERT_TRUE(ani.ExtractFrame(dir / "neg.cur", p, -4));
    EXPECT_EQ(ReadBytes(dir / "neg.cur"), a.frames[0]);
    EXPECT_FALSE(ani.ExtractFrame(dir / "past.cur", p, 3));
    // A bit count of 0 is the answer for a frame that does not exist.
    EXPECT_EQ(ani.getFrameBPP(p, 3), 0);
}

TEST(AniFrames, IconFramesBecomeCursorsWithHotspotZero) {
    TempDir dir;
    AniSpec a;
    // The fourth argument, 1, makes these frames icons and not cursors (type 2), so extraction has
    // to convert them.
    for (int i = 0; i < 2; ++i) a.frames.push_back(SolidCursor(kColours[i], 0, 0, 1));
    const std::string p = Write(dir, "i.ani", AniFile(a));
    clsCurANI ani;
    ASSERT_TRUE(ani.ExtractFrame(dir / "f.cur", p, 1));
    Bytes got = ReadBytes(dir / "f.cur");
    Bytes want = a.frames[1];
    // Byte 2 is the low byte of the type field: 1 for an icon, 2 for a cursor.
    want[2] = 2;
    // Bytes 10 to 13 of the first directory entry hold planes and bit count in an icon but the
    // hotspot in a cursor. Left as they were, 1 plane and 24 bits would read as hotspot (1,24), so
    // they must become zero.
    want[10] = want[11] = want[12] = want[13] = 0;
    EXPECT_EQ(got, want);
    std::string list;
    ASSERT_TRUE(RunTool({"icotool", "-l", dir / "f.cur"}, &list));
    EXPECT_NE(list.find("--cursor"), std::string::npos) << list;
    EXPECT_NE(list.find("--hotspot-x=0 --hotspot-y=0"), std::string::npos) << list;
}

TEST(AniFrames, ReplacesALongerFileAndNeverItsOwnSource) {
    TempDir dir;
    AniSpec a = ThreeFrames();
    const std::string p = Write(dir, "a.ani", AniFile(a));
    const std::string out = Write(dir, "old.cur", Bytes(20000, 7));
    clsCurANI ani;
    ASSERT_TRUE(ani.ExtractFrame(out, p, 2));
    // A 32 x 32 frame at 24 bits takes 22 + 40 + 3072 + 128 = 3262 bytes. If the old file of 20000
    // bytes were overwritten without being cut, its tail would remain.
    EXPECT_EQ(ReadBytes(out).size(), a.frames[2].size());
    const Bytes before = ReadBytes(p);
    // With the same path for source and target, writing would destroy the animation being read, so
    // the call has to refuse and leave the file byte for byte as it was.
    EXPECT_FALSE(ani.ExtractFrame(p, p, 0));
    EXPECT_EQ(ReadBytes(p), before);
}

TEST(AniFrames, OddFramesPaddedOrNot) {
    for (bool pad : {true, false}) {
        TempDir dir;
        AniSpec a = ThreeFrames();
        // One extra byte makes the frame length odd (3263). RIFF pads such chunks to an even
        // length; some writers leave the pad byte out, and then the next chunk starts one byte
        // earlier.
        for (Bytes& f : a.frames) f.push_back(0xEE);
        a.padOdd = pad;
        const std::string p = Write(dir, "a.ani", AniFile(a));
        clsCurANI ani;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(ani.ExtractFrame(dir / "f.cur", p, i)) << pad << " " << i;
            EXPECT_EQ(ReadBytes(dir / "f.cur"), a.frames[size_t(i)]) << pad << " " << i;
        }
        // Unpadded chunks break the RIFF alignment rule, so a successful open is required only of
        // the padded file. Extraction has to find the frames in both.
        if (pad) {
            EXPECT_EQ(ani.OpenANI(p), 0);
        }
    }
}

TEST(AniFrames, WithoutFramiconEveryFrameOperationFails) {
    TempDir dir;
    AniSpec a = ThreeFrames();
    Bytes b = AniFile(a);
    // Replaces the first "icon" identifier, directly after "fram", with capitals. The frames
    // themselves stay intact, so the failures below come from the identifier alone, which is
    // matched with regard to case.
    std::memcpy(&b[68], "ICON", 4);
    const std::string p = Write(dir, "a.ani", b);
    clsCurANI ani;
    EXPECT_FALSE(ani.ExtractFrame(dir / "f.cur", p, 0));
    EXPECT_EQ(ani.getFrameBPP(p, 0), 0);
    EXPECT_EQ(ani.getCursorCountInFrame(p, 0), 0);
    int32_t x = 9, y = 9;
    ani.getFrameHotspot(p, 0, x, y);
    EXPECT_EQ(x, 9);
    ani.GetWidthAndHeightOfANI(p, x, y);
    // By now y has been passed to both getFrameHotspot and GetWidthAndHeightOfANI, so the 9 shows
    // that neither call wrote to it.
    EXPECT_EQ(y, 9);
    Messages m;
    // A frame that cannot be found produces no message at all, not one filled with zeros.
    ani.showFrameBitmapInfo(p, 0);
    EXPECT_TRUE(m.texts.empty());
}

TEST(AniFrames, AFrameInTheLast100BytesCannotBeLocated) {
    TempDir dir;
    AniSpec a;
    // The size is 22 bytes of directory, 40 of bitmap header, 4 rows of 12 colour bytes and 4 mask
    // rows of 4 bytes: 22 + 40 + 48 + 16 = 126.
    for (int i = 0; i < 3; ++i) a.frames.push_back(SolidCursor(kColours[i], 0, 0, 2, 4));  // 126 bytes each
    const std::string p = Write(dir, "small.ani", AniFile(a));
    clsCurANI ani;
    EXPECT_TRUE(ani.ExtractFrame(dir / "0.cur", p, 0));
    EXPECT_TRUE(ani.ExtractFrame(dir / "1.cur", p, 1));
    // 126-byte frames: the last size field stands 129 bytes before the end, so it is found;
    // a 70-byte last frame puts it within the last 100 bytes
    EXPECT_TRUE(ani.ExtractFrame(dir / "2.cur", p, 2));
    // A 1 x 1 cursor takes 22 + 40 + 4 + 4 = 70 bytes, so its size field starts 74 bytes before
    // the end of the file. Frame 1, with a whole chunk after it, can still be extracted.
    a.frames[2] = SolidCursor(kColours[2], 0, 0, 2, 1);
    const std::string q = Write(dir, "tiny.ani", AniFile(a));
    EXPECT_FALSE(ani.ExtractFrame(dir / "2.cur", q, 2));
    EXPECT_TRUE(ani.ExtractFrame(dir / "1.cur", q, 1));
    // GetWidthAndHeightOfANI reads frame 0 without that rule
    AniSpec one;
    one.frames = {SolidCursor(1, 0, 0, 2, 1)};
    const std::string r = Write(dir, "one.ani", AniFile(one));
    EXPECT_FALSE(ani.ExtractFrame(dir / "x.cur", r, 0));
    int32_t w = 0, h = 0;
    ani.GetWidthAndHeightOfANI(r, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
}

// ---- drawing ----

TEST(AniDraw, StepsOnAKnownBackgroundWithFlagsSizesAndBrush) {
    TempDir dir;
    AniSpec a = ThreeFrames();
    a.steps = 4;
    a.flags = 3;
    // The sequence differs from the plain order 0, 1, 2, so drawing by step number instead of by
    // sequence entry would be noticed: step 0 must show frame 2, which is red.
    a.seq = {2, 1, 0, 1};
    const std::string p = Write(dir, "a.ani", AniFile(a));
    clsCurANI ani;
    ASSERT_EQ(ani.OpenANI(p), 0);
    ASSERT_EQ(ani.FrameCount(), 4);
    // The three colour bytes differ from one another and from those of the cursors, so a changed
    // or byte-swapped background pixel stands out.
    const uint32_t bg = 0x00445566;
    for (int step = 0; step < 4; ++step) {
        // A fresh surface for each step, since pixels under the mask keep whatever was drawn
        // before.
        Surface s(40, 40, bg);
        ASSERT_TRUE(ani.FrameDraw(s.dc, step, 3));
        EXPECT_EQ(s.At(5, 5), kColours[a.seq[size_t(step)]]);
        EXPECT_EQ(s.At(0, 5), bg);   // AND 1, XOR 0: the screen
        EXPECT_EQ(s.At(35, 35), bg);  // outside the 32 x 32
    }
    {
        Surface s(40, 40, bg);
        // With the mask alone, AND 0 turns the pixel black and AND 1 keeps the background; the
        // colour part is left out.
        ASSERT_TRUE(ani.FrameDraw(s.dc, 0, 1));  // mask only
        EXPECT_EQ(s.At(5, 5), 0u);
        EXPECT_EQ(s.At(0, 5), bg);
    }
    {
        Surface s(40, 40, bg);
        ASSERT_TRUE(ani.FrameDraw(s.dc, 9, 7));  // index and flag out of range: step 0, both
        EXPECT_EQ(s.At(5, 5), kColours[2]);
    }
    {
        Surface s(60, 60, bg);
        int32_t w = 40, h = 48;
        // Width and height are passed by reference and come back as the size really used. The
        // request for 40 x 48 is replaced by 32 x 32, whereas 48 x 48 further down is kept.
        ASSERT_TRUE(ani.FrameDraw(s.dc, 1, 3, w, h, 0x000000FF));
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 32);
        EXPECT_EQ(s.At(0, 5), 0x00FF0000u);  // the red brush (0x0000FF as a colour) under the mask
        EXPECT_EQ(s.At(31, 31), kColours[1]);
        EXPECT_EQ(s.At(33, 33), bg);
        w = h = 48;
        ASSERT_TRUE(ani.FrameDraw(s.dc, 1, 3, w, h));
        EXPECT_EQ(w, 48);
        // The frame is only 32 x 32, so colour in the far corner shows that it was stretched to 48
        // x 48 and not just placed there.
        EXPECT_EQ(s.At(47, 47), kColours[1]);
    }
    ani.ClearUp();
    Surface s(4, 4, bg);
    EXPECT_FALSE(ani.FrameDraw(s.dc, 0, 3));
}

// ---- diagnostic texts ----

TEST(AniTexts, HeaderText) {
    TempDir dir;
    AniSpec a = ThreeFrames();
    a.jiffies = 12;
    // Steps (5) and frames (3) differ, so the text below would reveal the two fields being
    // exchanged.
    a.steps = 5;
    a.flags = 3;
    a.seq = {0, 1, 2, 1, 0};
    const std::string p = Write(dir, "a.ani", AniFile(a));
    Messages m;
    clsCurANI ani;
    ani.showANIheader(p);
    ASSERT_EQ(m.texts.size(), 1u);
    EXPECT_EQ(m.texts[0],
              "ANI HEADER:\r\n\r\nConstruc Size:  36\r\nHeader Size:  36\r\nFrames:  3\r\nSteps:  5\r\nPlanes:  1\r\n"
              "Jiffies:  12\r\nType:  3");
    EXPECT_EQ(m.titles[0], "Orvik Paint");
    EXPECT_EQ(m.flags[0], 0);
    // An empty file and a missing one must not send a message, which is why the count is still 1
    // afterwards.
    ani.showANIheader(Write(dir, "empty.ani", {}));
    ani.showANIheader(dir / "missing.ani");
    EXPECT_EQ(m.texts.size(), 1u);
    // without "anih" the record shown is the last one read
    ani.showANIheader(Write(dir, "none.ani", Bytes(50, 1)));
    ASSERT_EQ(m.texts.size(), 2u);
    EXPECT_EQ(m.texts[1], m.texts[0]);
}

TEST(AniTexts, FrameBitmapInfoText) {
    TempDir dir;
    const std::string p = Write(dir, "a.ani", AniFile(ThreeFrames()));
    Messages m;
    clsCurANI ani;
    // The index counts from 0 but the text counts from 1, so index 1 appears as "Frame 2".
    ani.showFrameBitmapInfo(p, 1);
    ASSERT_EQ(m.texts.size(), 1u);
    // The stored height covers image and mask, 64 for 32 rows. A scanline is 32 x 3 = 96 bytes and
    // 96 x 32 = 3072; the stored SizeImage of 3200 also includes the mask, 32 rows of 4 bytes.
    EXPECT_EQ(m.texts[0],
              "Bitmap info of Frame 2\r\n\r\nBIH size:   40\r\nWidth:   32\r\nHeight:   64   (height x 2)\r\n"
              "BPP (BitCount):   24\r\nPlanes:   1\r\nSizeImage:   3200   (Be left 0 if uncompressed.   If "
              "calculated,  \r\n  then  Bytes Per Scanline  96  x   Height  32  =   3072)");
    EXPECT_EQ(m.titles[0], "Orvik Paint");
    ani.showFrameBitmapInfo(p, 7);
    EXPECT_EQ(m.texts.size(), 1u);
}

// Header fields whose scanline size times height passes 64 bits: the product is named too large
// (no overflow for UBSan to catch); every product that fits is given exactly.
TEST(AniTexts, FrameBitmapInfoTextOfHostileSizes) {
    // The three texts are the expected numbers at the end of the message: bytes per scanline, half
    // the stored height, and their product or "too large".
    struct Case {
        int32_t width, height;
        int16_t bits;
        const char* scanline;
        const char* half;
        const char* product;
    };
    // Scanlines are rounded up to 4 bytes: 2147483647 x 32767 bits become 8795824582660 bytes.
    // Times 1048608 this still fits below 2^63, while one row more passes it, so the third and
    // fourth rows mark the exact limit. Halving cuts towards zero, and a negative height gives a
    // negative product.
    const Case cases[] = {
        {0x7FFFFFFF, 0x7FFFFFFE, 32767, "8795824582660", "1073741823", "too large"},
        {int32_t(0x80000000), 0x7FFFFFFF, -32768, "8796093022208", "1073741823", "too large"},
        {0x7FFFFFFF, 2 * 1048609, 32767, "8795824582660", "1048609", "too large"},
        {0x7FFFFFFF, 2 * 1048608, 32767, "8795824582660", "1048608", "9223372023973937280"},
        {0x7FFFFFFF, 2, 32, "8589934588", "1", "8589934588"},
        {1000, -64, 24, "3000", "-32", "-96000"},
    };
    TempDir dir;
    Messages m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        AniSpec a = ThreeFrames();
        Bytes& f = a.frames[1];
        // The bitmap header starts at byte 22 of a one-image file, after 6 bytes of header and 16
        // of directory entry. Width, height and bit count stand at 4, 8 and 14 within it. The
        // frame must be changed before AniFile assembles the file.
        Set32(f, 22 + 4, uint32_t(c.width));
        Set32(f, 22 + 8, uint32_t(c.height));
        // The bit count is stored low byte first. Going through uint16_t avoids shifting a
        // negative value: -32768 becomes 0x8000, stored as 00 80.
        f[22 + 14] = uint8_t(uint16_t(c.bits));
        f[22 + 15] = uint8_t(uint16_t(c.bits) >> 8);
        const std::string p = Write(dir, "hostile.ani", AniFile(a));
        clsCurANI ani;
        const std::string text = ani.FrameBitmapInfoText(p, 1);
        const std::string tail = std::string("Bytes Per Scanline  ") + c.scanline + "  x   Height  " + c.half +
                                 "  =   " + c.product + ")";
        // Guards the unsigned subtraction in the next check, which would wrap around if the text
        // were shorter than the expected tail.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        EXPECT_NE(text.find("Width:   " + std::to_string(c.width) + "\r\n"), std::string::npos);
        EXPECT_NE(text.find("BPP (BitCount):   " + std::to_string(c.bits) + "\r\n"), std::string::npos);
    }
}

TEST(AniTexts, ErrorMessages) {
    Messages m;
    clsCurANI ani;
    ani.FlagErrMsgOpen(4);
    ani.FlagErrMsgOpen(3);
    ASSERT_EQ(m.texts.size(), 2u);
    EXPECT_EQ(m.texts[0], "Error: 4   Failed to get cursor handle.");
    EXPECT_EQ(m.titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
    // Code 3 has no text of its own, so only the prefix with its three trailing blanks remains.
    // Other unknown codes such as 99 get the general text in the table below.
    EXPECT_EQ(m.texts[1], "Error: 3   ");
    const std::pair<int16_t, const char*> table[] = {{1, "File not found."},
                                                     {2, "Failed to obtain frame count."},
                                                     {5, "Failed to get memory DC handle."},
                                                     {6, "Failed to get a handle to draw icon."},
                                                     {99, "Unexpected error occurred on open file."}};
    for (const auto& [code, text] : table)
        EXPECT_EQ(clsCurANI::ErrMsgText(code), "Error: " + std::to_string(code) + "   " + text);
}

// ---- summaries ----

TEST(ColorCountOfBPP, Table) {
    // Only 1, 4 and 8 bits have a colour table size here, 2 to the power of the bit count. Other
    // values give -1, including 2 and 24.
    const std::pair<int16_t, int32_t> table[] = {{1, 2}, {4, 16}, {8, 256}, {0, -1}, {2, -1},
                                                 {16, -1}, {24, -1}, {32, -1}, {-1, -1}};
    for (const auto& [bits, want] : table) EXPECT_EQ(basICOaaa::ColorCountOfBPP(bits), want) << bits;
}

struct SummaryCase {
    const char* name;
    int side, bpp, type, hotX, hotY;
    // The fields after the leading 1 are colour count, bits per pixel, width, height, hotspot x
    // and hotspot y. A file that is not accepted gives seven zeros.
    const char* want;
};
// Named, not dumped byte by byte: the padding between the fields was never set.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class CursorSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(CursorSummary, OfOneImageFiles) {
    const SummaryCase& c = GetParam();
    EntrySpec e;
    e.w = e.h = c.side;
    e.bpp = c.bpp;
    TempDir dir;
    const std::string p =
        Write(dir, "c.cur", IconFile(c.type, {{BitmapEntry(e), c.side, c.side, c.bpp, c.hotX, c.hotY}}));
    basICOaaa::CursorFileHeader h;
    std::vector<basICOaaa::CursorDirEntry> entries;
    EXPECT_EQ(basICOaaa::CursorFileSummary(p, h, entries), c.want);
    // Checked for the refused cases too: the header is filled in even when the summary consists of
    // zeros, as for IconFile with type 1.
    EXPECT_EQ(h.Type, c.type);
    EXPECT_EQ(h.Count, 1);
}

// The hotspot must lie inside the image: 31 of 32 and 47 of 48 pass, 32 and 48 do not. The value
// 0xFFFF reads as -1 in a signed 16-bit field. Sides of 32 and 48 are accepted, 16 is not.
INSTANTIATE_TEST_SUITE_P(Cases, CursorSummary,
                         ::testing::Values(SummaryCase{"FourBits", 32, 4, 2, 5, 7, "1/16/4/32/32/5/7"},
                                           SummaryCase{"TwentyFour", 32, 24, 2, 5, 7, "1/-1/24/32/32/5/7"},
                                           SummaryCase{"OneBit48", 48, 1, 2, 47, 0, "1/2/1/48/48/47/0"},
                                           SummaryCase{"EightBits", 32, 8, 2, 31, 31, "1/256/8/32/32/31/31"},
                                           SummaryCase{"Side16", 16, 4, 2, 5, 7, "0/0/0/0/0/0/0"},
                                           SummaryCase{"IconFile", 32, 4, 1, 5, 7, "0/0/0/0/0/0/0"},
                                           SummaryCase{"HotX32", 32, 4, 2, 32, 7, "0/0/0/0/0/0/0"},
                                           SummaryCase{"HotY48", 48, 4, 2, 0, 48, "0/0/0/0/0/0/0"},
                                           SummaryCase{"HotNegative", 32, 4, 2, 0xFFFF, 0, "0/0/0/0/0/0/0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CursorSummary, DamagedAndMissingFilesAndIcotoolCursors) {
    TempDir dir;
    basICOaaa::CursorFileHeader h;
    std::vector<basICOaaa::CursorDirEntry> entries;
    EXPECT_EQ(basICOaaa::CursorFileSummary(dir / "missing.cur", h, entries), "0/0/0/0/0/0/0");
    const Bytes good = SolidCursor(0xFF, 3, 4);
    // The bound is 62 bytes: file header, one directory entry and the bitmap header. Each shorter
    // prefix must give zeros, wherever the cut falls.
    for (size_t n = 0; n < 6 + 16 + 40; ++n) {
        const std::string p = Write(dir, "t.cur", Bytes(good.begin(), good.begin() + long(n)));
        EXPECT_EQ(basICOaaa::CursorFileSummary(p, h, entries), "0/0/0/0/0/0/0") << n;
    }
    Bytes b = good;
    b[4] = 0xFF, b[5] = 0x7F;  // 32,767 entries in a small file
    EXPECT_EQ(basICOaaa::CursorFileSummary(Write(dir, "c.cur", b), h, entries), "0/0/0/0/0/0/0");
    b = good;
    // Bytes 18 to 21 are the last field of the first directory entry, the offset of its image.
    Set32(b, 18, 0x7FFFFFF0u);  // image offset beyond the end
    EXPECT_EQ(basICOaaa::CursorFileSummary(Write(dir, "o.cur", b), h, entries), "0/0/0/0/0/0/0");
    Set32(b, 18, 0xFFFFFFF0u);
    EXPECT_EQ(basICOaaa::CursorFileSummary(Write(dir, "n.cur", b), h, entries), "0/0/0/0/0/0/0");
    // h and entries were last used for damaged files, so this also shows that a good file replaces
    // whatever they held.
    EXPECT_EQ(basICOaaa::CursorFileSummary(Write(dir, "g.cur", good), h, entries), "1/-1/24/32/32/3/4");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].HotSpotX, 3);
    // What follows the 22 bytes of header and directory is the image itself: 3262 - 22 = 3240
    // bytes.
    EXPECT_EQ(entries[0].BytesInRes, int32_t(good.size() - 22));
    // The static header holds the bitmap header of the summary just made, so this check must come
    // before the next CursorFileSummary call. 64 is the doubled height.
    EXPECT_EQ(basICOaaa::SummaryBitmapHeader.Height, 64);
    // a cursor written by icoutils
    std::vector<uint8_t> rgba(32 * 32 * 4, 255);
    ASSERT_TRUE(imaging_test::MagickFromRGBA(dir, 32, 32, rgba, "", "png32:" + (dir / "w.png")));
    ASSERT_TRUE(RunTool({"icotool", "-c", "--cursor", "-X", "9", "-Y", "2", "-b", "8", "-o", dir / "w.cur",
                         dir / "w.png"}));
    EXPECT_EQ(basICOaaa::CursorFileSummary(dir / "w.cur", h, entries), "1/256/8/32/32/9/2");
}

TEST(CursorSummary, ExtractedAniFramesSummarise) {
    TempDir dir;
    const std::string p = Write(dir, "a.ani", AniFile(ThreeFrames()));
    clsCurANI ani;
    ASSERT_TRUE(ani.ExtractFrame(dir / "ANI_Tmp_00", p, 2));
    basICOaaa::CursorFileHeader h;
    std::vector<basICOaaa::CursorDirEntry> entries;
    // The hotspot (3,7) is that of frame 2, so it survives the way through the animation into the
    // extracted file. The file name without an extension does not matter.
    EXPECT_EQ(basICOaaa::CursorFileSummary(dir / "ANI_Tmp_00", h, entries), "1/-1/24/32/32/3/7");
}

// ---- damaged files ----

TEST(AniHostile, EveryTruncationAndRandomDamage) {
    // No results are compared here: the calls only have to return without crashing or tripping a
    // sanitizer.
    TempDir dir;
    AniSpec a;
    // A mix of cursors and one icon, so the conversion of icon frames is exercised too. The small
    // sides keep the file short, which lets the damage hit headers more often and keeps the loops
    // quick.
    a.frames = {SolidCursor(1, 1, 1, 2, 8), SolidCursor(2, 2, 2, 1, 8), SolidCursor(3, 3, 3, 2, 8)};
    a.steps = 4;
    a.flags = 3;
    a.seq = {0, 1, 2, 1};
    a.rate = {1, 2, 3, 4};
    const Bytes full = AniFile(a);
    const std::string p = dir / "h.ani";
    const std::string out = dir / "o.cur";
    Surface s(48, 48, 0);
    // Runs one damaged file through opening, drawing and the file-based calls. The latter run even
    // when opening fails, because they take the path and read the file themselves.
    auto exercise = [&](const Bytes& b) {
        WriteBytes(p, b);
        clsCurANI ani;
        if (ani.OpenANI(p) == 0)
            for (int i = 0; i < ani.FrameCount(); ++i) ani.FrameDraw(s.dc, i, 3);
        // Goes one below the first index and one past the last of the three frames.
        for (int i = -1; i < 4; ++i) {
            ani.ExtractFrame(out, p, i);
            ani.getFrameBPP(p, i);
            ani.getCursorCountInFrame(p, i);
            int32_t x = 0, y = 0;
            ani.getFrameHotspot(p, i, x, y);
            ani.FrameBitmapInfoText(p, i);
        }
        int32_t w = 0, h = 0;
        ani.GetWidthAndHeightOfANI(p, w, h);
        ani.showANIheader(p);
        basICOaaa::CursorFileHeader hd;
        std::vector<basICOaaa::CursorDirEntry> e;
        // Summarises whatever o.cur holds: the last frame that could be extracted, possibly from
        // an earlier round, or no file at all.
        basICOaaa::CursorFileSummary(out, hd, e);
    };
    // Must be in place before the first call of exercise, as showANIheader sends a message for the
    // files it can read. The texts are not looked at.
    Messages m;
    // Cuts at each byte through the first 200, where the headers lie, then at every seventh byte
    // to save time.
    for (size_t n = 0; n <= full.size(); n += (n < 200 ? 1 : 7)) exercise(Bytes(full.begin(), full.begin() + long(n)));
    // The fixed seed makes the damage the same in each run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (int i = 0; i < 300; ++i) {
        Bytes b = full;
        const int hits = 1 + int(rng() % 8);
        for (int k = 0; k < hits; ++k) b[rng() % b.size()] = uint8_t(rng());
        // Every third file also gets a random 32-bit value at a multiple of 4 between bytes 72 and
        // 228. Single changed bytes seldom produce wholly wrong sizes; this does.
        if (i % 3 == 0) Set32(b, 72 + 4 * (rng() % 40), uint32_t(rng()));
        exercise(b);
    }
}

}  // namespace test_ani
