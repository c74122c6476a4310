// Snapshots written while their image is decoded: the same file as the whole writer makes from
// rows handed over in any order, nothing left of one that did not end whole; the undo ring taking
// such a file as a step, and a step asked while another is being taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "canvas/UndoSnapshotRing.h"
#include "canvas/undo_snapshot_file.h"
#include "tests/test_util/files.h"

namespace test_snapshot_file {

namespace {

bool Exists(const std::string& p) { return std::filesystem::exists(p); }

// w x h bottom-up rows of distinct values, the fourth byte too.
std::vector<uint8_t> Rows(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 131 + i / 7);
    return px;
}

}  // namespace

TEST(SnapshotStream, RowsInAnyOrderMakeTheFileTheWholeWriterMakes) {
    testutil::WorkFolder work("snapstream");
    struct Size {
        int w, h;
    };
    // 300 x 900 passes the writer more than one run of a megabyte.
    const Size sizes[] = {{1, 1}, {7, 5}, {300, 900}};
    const char* orders[] = {"top first", "bottom first", "shuffled"};
    for (const Size& sz : sizes)
        for (const char* order : orders) {
            SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h) + " " + order);
            const std::vector<uint8_t> px = Rows(sz.w, sz.h);
            const std::string whole = work.dir + "whole.bmp", streamed = work.dir + "streamed.bmp";
            ASSERT_TRUE(WriteSnapshotRows(whole, px.data(), sz.w, sz.h, size_t(sz.w) * 4, false));
            std::vector<int> ys(size_t(sz.h));
            std::iota(ys.begin(), ys.end(), 0);
            if (std::string(order) == "bottom first") std::reverse(ys.begin(), ys.end());
            if (std::string(order) == "shuffled") std::shuffle(ys.begin(), ys.end(), std::mt19937(7));
            {
                SnapshotStream s(streamed, px.data(), sz.w, sz.h);
                for (int y : ys) s.RowDone(y);
                ASSERT_TRUE(s.Finish());
                EXPECT_EQ(s.Path(), streamed);
            }
            // The file outlives its stream once finished whole.
            EXPECT_EQ(testutil::ReadFile(streamed), testutil::ReadFile(whole));
            EXPECT_TRUE(SnapshotFileHolds(streamed, px.data(), sz.w, sz.h, size_t(sz.w) * 4, false));
        }
}

TEST(SnapshotStream, AStreamThatDidNotEndWholeLeavesNoFile) {
    testutil::WorkFolder work("snapstream");
    const int w = 9, h = 6;
    const std::vector<uint8_t> px = Rows(w, h);
    const std::string path = work.dir + "s.bmp";
    {
        SCOPED_TRACE("a row never handed over");
        SnapshotStream s(path, px.data(), w, h);
        for (int y = 0; y < h; ++y)
            if (y != 3) s.RowDone(y);
        EXPECT_FALSE(s.Finish());
        EXPECT_FALSE(Exists(path));
    }
    {
        SCOPED_TRACE("dropped before its end");
        {
            SnapshotStream s(path, px.data(), w, h);
            for (int y = 0; y < h; ++y) s.RowDone(y);
        }
        EXPECT_FALSE(Exists(path));
    }
    {
        SCOPED_TRACE("a folder that is not there");
        SnapshotStream s(work.dir + "none/s.bmp", px.data(), w, h);
        for (int y = 0; y < h; ++y) s.RowDone(y);
        EXPECT_FALSE(s.Finish());
    }
    {
        SCOPED_TRACE("rows out of the image are not rows");
        SnapshotStream s(path, px.data(), w, h);
        for (int y = -1; y < h - 1; ++y) s.RowDone(y);
        s.RowDone(h + 4);
        EXPECT_FALSE(s.Finish());
        EXPECT_FALSE(Exists(path));
    }
}

TEST(UndoRingAdopt, AFileWrittenElsewhereBecomesTheNewestState) {
    testutil::WorkFolder work("ringadopt");
    UndoSnapshotRing ring(work.dir + "r", ".m_Temp");
    int written = 0;
    ring.Write = [&](const std::string& p) {
        testutil::WriteFile(p, testutil::Bytes{uint8_t(++written)});
        return true;
    };
    std::vector<std::string> reported;
    ring.Report = [&](const std::string& p) { reported.push_back(p); };
    const std::string made = work.dir + "made.bmp";
    testutil::WriteFile(made, testutil::Bytes{42});
    ASSERT_TRUE(ring.Adopt(made));
    EXPECT_EQ(ring.Index, 1);
    EXPECT_EQ(ring.Top, 1);
    EXPECT_FALSE(Exists(made));
    EXPECT_EQ(testutil::ReadFile(ring.Path(1)), testutil::Bytes{42});
    ASSERT_TRUE(ring.Save());
    EXPECT_EQ(ring.Index, 2);
    EXPECT_EQ(testutil::ReadFile(ring.Path(2)), testutil::Bytes{1});
    // A file that is not there is a lost step, told as a failed write is.
    EXPECT_FALSE(ring.Adopt(work.dir + "gone.bmp"));
    EXPECT_EQ(ring.Index, 2);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(ring.StepLost);
    // Without a prefix nothing is taken, and the file goes.
    UndoSnapshotRing none("", ".m_Temp");
    testutil::WriteFile(made, testutil::Bytes{1});
    EXPECT_FALSE(none.Adopt(made));
    EXPECT_FALSE(Exists(made));
    ring.DeleteAll();
    FinishDiscards();
    for (const auto& e : std::filesystem::directory_iterator(work.dir))
        EXPECT_EQ(e.path().string().find(".m_Temp"), std::string::npos) << e.path();
}

// The image changed while a step yielded (a stroke ended, a decoded picture came in): that step
// used to be taken inside the first, which then found its file gone and lost itself. The new
// step is taken once the first has ended, from the image as it is then.
TEST(UndoRingNesting, AStepAskedWhileOneIsBeingTakenIsTakenAfterIt) {
    struct Case {
        const char* name;
        int before;  // steps taken first
        bool adopt;  // the inner step hands a file in
    } cases[] = {{"save", 1, false}, {"adopt", 1, true}, {"save into a full ring", 11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::WorkFolder work("ringnest");
        UndoSnapshotRing ring(work.dir + "r", ".m_Temp");
        uint8_t written = 0;
        ring.Write = [&](const std::string& p) {
            testutil::WriteFile(p, testutil::Bytes{++written});
            return true;
        };
        std::vector<std::string> reported;
        ring.Report = [&](const std::string& p) { reported.push_back(p); };
        for (int i = 0; i < c.before; ++i) ASSERT_TRUE(ring.Save());
        const std::string made = work.dir + "made.bmp";
        bool asked = false, inner = false;
        ring.Yield = [&] {
            if (asked) return;
            asked = true;
            EXPECT_TRUE(ring.Saving());
            if (c.adopt) {
                testutil::WriteFile(made, testutil::Bytes{99});
                inner = ring.Adopt(made);
            } else {
                inner = ring.Save();
            }
        };
        ASSERT_TRUE(ring.Save());
        EXPECT_TRUE(asked);
        EXPECT_TRUE(inner);
        EXPECT_TRUE(reported.empty());
        EXPECT_FALSE(ring.Saving());
        EXPECT_FALSE(Exists(made));
        EXPECT_FALSE(Exists(work.dir + "rnew.m_Temp"));
        // Both steps, in the order they were asked, the newest from Write.
        const int top = std::min(c.before + 2, UndoSnapshotRing::kFiles);
        EXPECT_EQ(ring.Index, top);
        EXPECT_EQ(ring.Top, top);
        EXPECT_EQ(testutil::ReadFile(ring.Path(top)), testutil::Bytes{written});
        EXPECT_EQ(testutil::ReadFile(ring.Path(top - 1)), testutil::Bytes{uint8_t(written - 1)});
        ring.Reset();
        FinishDiscards();
    }
}

}  // namespace test_snapshot_file
