// The undo ring as sequences of edits and undo commands checked against the images, snapshot
// writes that fail, the fourth byte across an undo, Purge Undo, the Edit menu's states, cut and
// copy against the system clipboard.
#include <filesystem>

#include "app/menu_items.h"
#include "canvas/undo_snapshot_file.h"
#include "tests/document/edit_fixture.h"
#include "tests/test_util/run_tool.h"

namespace test_document_edit {

namespace {

using doc_test::HasBox;
using edit_test::EditDocument;
using edit_test::EditTest;

// The colour the whole image takes in edit k (0: the white base).
uint32_t EditColour(int k) { return k == 0 ? 0xFFFFFF : uint32_t(k * 10) | uint32_t(255 - k * 10) << 8 | uint32_t(k * 5) << 16; }

struct RingTest : EditTest {
    int edits = 0;
    void Edit(EditDocument* d) {
        ++edits;
        Fill(d->Viewport.DIB, 0, 0, d->Viewport.DIB.DIBWidth(), d->Viewport.DIB.DIBHeight(), EditColour(edits));
        d->Viewport.NotifyToPrepareUndo.Raise();
    }
    // Every pixel of the image is colour c.
    static bool Whole(EditDocument* d, uint32_t c) {
        for (int y = 0; y < d->Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < d->Viewport.DIB.DIBWidth(); ++x)
                if (At(d, x, y) != c) return false;
        return true;
    }
};

TEST_F(RingTest, SequencesOfEditsAndUndoCommands) {
    struct Op {
        const char* what;  // edit, undo, redo, undo all, purge
        int count;
        int16_t index, top;
        int shown;  // the edit whose image shows, 0 the base
    };
    struct Sequence {
        const char* name;
        std::vector<Op> ops;
    };
    const Sequence sequences[] = {
        {"edits past the ring, undo, redo, edit, undo all",
         {{"edit", 12, 11, 11, 12}, {"undo", 3, 8, 11, 9}, {"redo", 1, 9, 11, 10}, {"edit", 1, 10, 10, 13},
          {"undo all", 1, 1, 1, 0}, {"redo", 1, 1, 1, 0}}},
        // The states after edits 1 and 2 were dropped: ten undo steps reach the base.
        {"ten undo steps from a full ring",
         {{"edit", 12, 11, 11, 12}, {"undo", 10, 1, 11, 0}, {"undo", 1, 1, 11, 0}, {"redo", 2, 3, 11, 4}}},
        {"an edit after undo cuts the redo range off; purge",
         {{"edit", 3, 4, 4, 3}, {"undo", 2, 2, 4, 1}, {"edit", 1, 3, 3, 4}, {"redo", 1, 3, 3, 4},
          {"purge", 1, 1, 1, 4}, {"undo", 1, 1, 1, 4}}},
    };
    std::vector<std::string> asked;
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        edits = 0;
        asked.insert(asked.end(), boxes.begin(), boxes.end());
        EditDocument* d = Blank(7, 5);
        ASSERT_NE(d, nullptr);
        for (const Op& op : s.ops) {
            SCOPED_TRACE(op.what);
            const std::string w = op.what;
            for (int i = 0; i < op.count; ++i) {
                // Through the menu items, as the user reaches them.
                if (w == "edit") Edit(d);
                if (w == "undo") d->mnuEditUndo.DoClick();
                if (w == "redo") d->mnuEditRedo.DoClick();
                if (w == "undo all") d->mnuEditUndoAll.DoClick();
                if (w == "purge") d->mnuEditPurgeUndo.DoClick();
            }
            EXPECT_EQ(d->UndoIndex, op.index);
            EXPECT_EQ(d->UndoTop, op.top);
            const int shown = op.shown;
            EXPECT_TRUE(Whole(d, EditColour(shown))) << "edit " << shown << " expected, got " << std::hex << At(d, 0, 0);
            for (int n = 1; n <= 11; ++n) EXPECT_EQ(Exists(d->UndoSnapshotPath(n)), n <= op.top) << n;
            EXPECT_EQ(frame->editButtonEnabled[1], op.index > 1);
            EXPECT_EQ(frame->editButtonEnabled[2], op.index < op.top);
        }
        std::vector<std::string> files;
        for (int n = 1; n <= 11; ++n) files.push_back(d->UndoSnapshotPath(n));
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
        // Closing the window takes its snapshots with it, and the dropped states leave nothing behind.
        for (const auto& f : files) EXPECT_FALSE(Exists(f)) << f;
        FinishDiscards();
        for (const auto& e : std::filesystem::directory_iterator(work.dir))
            EXPECT_EQ(e.path().string().find(".m_Temp"), std::string::npos) << e.path();
    }
    asked.insert(asked.end(), boxes.begin(), boxes.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"There will not be Redo after Undo All.  Sure to Undo All?",
                                               "Sure to purge Undo?"}));
}

// A stroke that ended while an undo step yielded to the window took its own step inside that one,
// which then found its file gone and was lost; an undo, a redo, Undo All, Purge Undo, an effect
// or a picture opened into the window meanwhile changed the ring or the image under it. The stroke's step now follows the
// first; the commands are refused until it is in.
TEST_F(RingTest, WhatComesInWhileAnUndoStepIsTakenWaitsOrIsRefused) {
    EditDocument* d = Blank(7, 5);
    ASSERT_NE(d, nullptr);
    Edit(d);
    Edit(d);
    d->mnuEditUndo.DoClick();  // edit 1 shows; edit 2 can be redone
    const std::string red = work.dir + "red.png";
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "7x5", "xc:#FF0000", red}), 0);
    bool asked = false;
    const std::function<void()> keep = d->UndoRing.Yield;
    d->UndoRing.Yield = [&] {
        if (asked) return;
        asked = true;
        Edit(d);  // edit 4 ends meanwhile
        d->mnuEditUndo.DoClick();
        d->mnuEditRedo.DoClick();
        d->mnuEditUndoAll.DoClick();
        d->mnuEditPurgeUndo.DoClick();
        d->mnuEffectsBrightenSub_Click(brighten_menu::AllColors);
        EXPECT_FALSE(d->LoadOpenFile(red, 2));  // a picture dropped or picked in the browser
    };
    Edit(d);  // edit 3, whose step yields
    d->UndoRing.Yield = keep;
    ASSERT_TRUE(asked);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Whole(d, EditColour(4)));
    EXPECT_EQ(d->UndoIndex, 4);
    EXPECT_EQ(d->UndoTop, 4);
    for (int shown : {3, 1, 0}) {
        d->mnuEditUndo.DoClick();
        EXPECT_TRUE(Whole(d, EditColour(shown))) << "edit " << shown << " expected, got " << std::hex << At(d, 0, 0);
    }
}

TEST_F(RingTest, AFailedSnapshotWriteIsReportedAndUndoGoesBackToTheLastKeptImage) {
    EditDocument* d = Blank(6, 4);
    ASSERT_NE(d, nullptr);
    Edit(d);  // 1
    Edit(d);  // 2
    d->mnuEditUndo_Click();
    ASSERT_EQ(d->UndoIndex, 2);
    ASSERT_EQ(d->UndoTop, 3);
    d->failWrites = 1;
    Edit(d);  // 3: not kept
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Failed to save undo snapshot to temp file.\r\n", 0), 0u) << boxes[0];
    // The ring did not advance, and the states after 1 no longer follow from the image.
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->UndoTop, 2);
    EXPECT_FALSE(Exists(d->UndoSnapshotPath(3)));
    EXPECT_FALSE(Exists(work.dir + "0new.m_Temp"));
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    d->mnuEditRedo_Click();
    EXPECT_TRUE(Whole(d, EditColour(3)));
    // Undo goes back to the image before the lost step, not one further.
    d->mnuEditUndo_Click();
    EXPECT_TRUE(Whole(d, EditColour(1)));
    EXPECT_EQ(d->UndoIndex, 2);
    d->mnuEditUndo_Click();
    EXPECT_TRUE(Whole(d, 0xFFFFFF));
    EXPECT_EQ(d->UndoIndex, 1);

    // A lost step right above the base goes back to the base.
    d->failWrites = 1;
    Edit(d);  // 4
    EXPECT_EQ(d->UndoIndex, 1);
    d->mnuEditUndo_Click();
    EXPECT_TRUE(Whole(d, 0xFFFFFF));
    // And the next good write goes on from there.
    Edit(d);  // 5
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->writes, 6);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(RingTest, TheFourthByteSurvivesUndoAndRedo) {
    EditDocument* d = Blank(9, 5);
    ASSERT_NE(d, nullptr);
    clsDIB& dib = d->Viewport.DIB;
    const int stride = dib.BytesPerScanline();
    auto pattern = [](int x, int y, int c) { return uint8_t(x * 29 + y * 7 + c * 61); };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            for (int c = 0; c < 4; ++c) dib.DIBBitsPtr()[size_t(y) * stride + x * 4 + c] = pattern(x, y, c);
    d->prepareRedo();
    Edit(d);
    d->mnuEditUndo_Click();
    ASSERT_EQ(d->UndoIndex, 2);
    const uint8_t* bits = d->Viewport.DIB.DIBBitsPtr();
    int wrong = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            for (int c = 0; c < 4; ++c) wrong += bits[size_t(y) * stride + x * 4 + c] != pattern(x, y, c);
    EXPECT_EQ(wrong, 0);
}

TEST_F(RingTest, ASnapshotOfTwentyFourBitsFromAnotherWriterLoads) {
    EditDocument* d = Blank(5, 3);
    ASSERT_NE(d, nullptr);
    Edit(d);
    d->mnuEditUndo_Click();
    ASSERT_EQ(d->UndoIndex, 1);
    // Snapshot 002 replaced by a 24-bit BMP of another size that ImageMagick wrote.
    const std::string png = Picture("g.png", 7, 2, 0x20C040);
    ASSERT_EQ(testutil::RunTool({"convert", png, "-type", "TrueColor", "BMP3:" + d->UndoSnapshotPath(2)}), 0);
    d->mnuEditRedo_Click();
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 7);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 2);
    EXPECT_EQ(At(d, 0, 0), 0x40C020u);
    EXPECT_EQ(At(d, 6, 1), 0x40C020u);
}

TEST_F(RingTest, ATruncatedSnapshotLeavesTheImageAsItIs) {
    EditDocument* d = Blank(6, 5);
    ASSERT_NE(d, nullptr);
    Edit(d);
    d->mnuEditUndo_Click();
    std::filesystem::resize_file(d->UndoSnapshotPath(2), 54 + 6 * 4 * 2);
    d->mnuEditRedo_Click();
    EXPECT_TRUE(Whole(d, 0xFFFFFF));
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 6);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 5);
}

TEST_F(RingTest, PurgeUndoAnsweredNoChangesNothing) {
    EditDocument* d = Blank(4, 4);
    ASSERT_NE(d, nullptr);
    Edit(d);
    answer = [](const std::string&) { return forms::vbNo; };
    d->mnuEditPurgeUndo_Click();
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_TRUE(Exists(d->UndoSnapshotPath(2)));
    answer = [](const std::string&) { return forms::vbYes; };
    d->mnuEditPurgeUndo_Click();
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_FALSE(Exists(d->UndoSnapshotPath(2)));
    // The new base is the current image.
    Edit(d);
    d->mnuEditUndoAll_Click();
    EXPECT_TRUE(Whole(d, EditColour(1)));
}

// ---- The Edit menu's states ----

TEST_F(EditTest, TheEditMenuEnablesItsItemsByTheState) {
    struct Case {
        const char* name;
        bool paint, image, region, clip, sdi;
        int16_t index, top;
        // UndoAll Undo Redo Cut CutCopy Copy Paste PasteT PasteTl NewWin Crop Purge Cleanse ClearClip
        const char* enabled;
    };
    const Case cases[] = {
        {"paint, image, undo and redo", true, true, false, true, false, 2, 3, "11100111110111"},
        {"paint, nothing to undo, no clipboard", true, true, false, false, false, 1, 1, "00000100000010"},
        {"paint, a region floats", true, true, true, false, false, 1, 1, "00011100001010"},
        {"view mode", false, true, true, true, false, 2, 3, "11100100000101"},
        {"view mode, only redo", false, true, false, false, false, 1, 2, "00100100000000"},
        {"no image, a picture on the clipboard", true, false, false, true, false, 0, 0, "00000011110001"},
        {"SDI only", true, true, false, true, true, 1, 1, "00000111100011"},
    };
    NoPictureClipboard none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.paint) PaintMode();
        else ViewMode();
        basOrvikMDIPublic::SDIOnly = c.sdi ? -1 : 0;
        frmOrvikPaint* d = c.image ? Blank(20, 20) : Open(0);
        ASSERT_NE(d, nullptr);
        if (c.region) Select(d, 2, 2, 6, 5);
        d->UndoIndex = c.index;
        d->UndoTop = c.top;
        if (c.clip) {
            imaging::SetClipboard(savedClipboard);
            win::InstallClipboard();
            ASSERT_TRUE(PutOnClipboard(3, 3, [](int, int) { return 0x123456u; }));
        } else {
            imaging::SetClipboard(&none);
        }
        d->mnuEdit.DoClick();
        const forms::Menu* items[] = {&d->mnuEditUndoAll, &d->mnuEditUndo, &d->mnuEditRedo, &d->mnuEditCut,
                                      &d->mnuEditCutAndCopy, &d->mnuEditCopy, &d->mnuEditPaste,
                                      &d->mnuEditPasteTransparent, &d->mnuEditPasteTranslucent,
                                      &d->mnuEditPasteNewWindow, &d->mnuEditCrop, &d->mnuEditPurgeUndo,
                                      &d->mnuEditCleanseCanvas, &d->mnuEditClearClipboard};
        std::string got;
        for (const forms::Menu* m : items) got += m->Enabled() ? '1' : '0';
        EXPECT_EQ(got, c.enabled);
        EXPECT_TRUE(d->mnuEditClearToolBoxSelection.Enabled());
        EXPECT_TRUE(d->mnuEditCaptureRegionFromDesktop.Enabled());
        d->UndoIndex = d->UndoTop = c.image ? 1 : 0;
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
    win::InstallClipboard();
    basOrvikMDIPublic::SDIOnly = 0;
}

// ---- Cut and copy ----

struct CutCopyTest : EditTest {
    // A 12 x 10 image whose pixel (x, y) has its own colour.
    static uint32_t Pattern(int x, int y) { return uint32_t(x * 20) | uint32_t(y * 25) << 8 | 0x800000u; }
    EditDocument* Patterned() {
        EditDocument* d = Blank(12, 10);
        if (!d) return nullptr;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) gdi::SetPixel(d->Viewport.DIB.DIBhDC(), x, y, Pattern(x, y));
        d->PurgeUndo();
        d->prepareRedo();
        d->MarkDirty(0);
        return d;
    }
};

TEST_F(CutCopyTest, CopyPutsTheWholeImageOrTheRegionOnTheClipboardAndChangesNothing) {
    struct Case {
        const char* name;
        int16_t tool;  // 0 none, 14 rectangle, 15 oval
        int x, y, w, h;
    };
    const Case cases[] = {{"whole image", 0, 0, 0, 12, 10}, {"rectangle", 14, 3, 2, 5, 4}, {"oval", 15, 1, 1, 9, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditDocument* d = Patterned();
        ASSERT_NE(d, nullptr);
        if (c.tool) Select(d, c.x, c.y, c.w, c.h, c.tool);
        d->mnuEditCopy_Click();
        const Clip clip = ReadClipboard();
        ASSERT_EQ(clip.w, c.w);
        ASSERT_EQ(clip.h, c.h);
        // The oval's bounding box outside the ellipse is white; inside it the image shows.
        clsDIB oval;
        if (c.tool == 15) {
            oval.CreateBlankDIB(c.w, c.h, 32, 0xFFFFFF);
            d->Viewport.CutRegionOval(oval, 0, 0, c.w - 1, c.h - 1, 0);
        }
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool inside = c.tool != 15 || At(oval, x, y) == 0;
                wrong += clip.at(x, y) != (inside ? Pattern(c.x + x, c.y + y) : 0xFFFFFFu);
            }
        EXPECT_EQ(wrong, 0);
        if (c.tool == 15) {
            EXPECT_EQ(clip.at(0, 0), 0xFFFFFFu);
            EXPECT_EQ(clip.at(4, 3), Pattern(5, 4));
        }
        EXPECT_EQ(d->UndoIndex, 1);
        EXPECT_EQ(d->DocRecord.Dirty, 0);
        EXPECT_EQ(At(d, 5, 4), Pattern(5, 4));
        EXPECT_TRUE(boxes.empty());
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(CutCopyTest, CutWhitensTheRegionAsOneUndoStepAndLeavesTheClipboard) {
    ASSERT_TRUE(PutOnClipboard(2, 2, [](int, int) { return 0x0000FFu; }));
    struct Case {
        const char* name;
        int16_t tool;
    };
    for (const Case& c : {Case{"rectangle", 14}, Case{"oval", 15}}) {
        SCOPED_TRACE(c.name);
        EditDocument* d = Patterned();
        ASSERT_NE(d, nullptr);
        Select(d, 2, 3, 7, 5, c.tool);
        d->mnuEditCut.DoClick();
        clsDIB shape;
        shape.CreateBlankDIB(12, 10, 32, 0xFFFFFF);
        if (c.tool == 14) Fill(shape, 2, 3, 7, 5, 0);
        else d->Viewport.CutRegionOval(shape, 2, 3, 8, 7, 0);
        int wrong = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) wrong += At(d, x, y) != (At(shape, x, y) == 0 ? 0xFFFFFFu : Pattern(x, y));
        EXPECT_EQ(wrong, 0);
        EXPECT_FALSE(d->Viewport.RegionMoveReady());
        EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
        EXPECT_EQ(d->UndoIndex, 2);
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        EXPECT_EQ(ReadClipboard().w, 2);
        d->mnuEditUndo_Click();
        EXPECT_EQ(At(d, 5, 5), Pattern(5, 5));
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(CutCopyTest, CutAndCopyCopiesTheRegionFirst) {
    EditDocument* d = Patterned();
    ASSERT_NE(d, nullptr);
    Select(d, 4, 4, 3, 3);
    d->mnuEditCutAndCopy.DoClick();
    const Clip clip = ReadClipboard();
    ASSERT_EQ(clip.w, 3);
    EXPECT_EQ(clip.at(1, 1), Pattern(5, 5));
    EXPECT_EQ(At(d, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(At(d, 3, 5), Pattern(3, 5));
    // Without a region it does nothing.
    d->mnuEditCutAndCopy_Click();
    EXPECT_EQ(d->UndoIndex, 2);
}

TEST_F(CutCopyTest, CutOfAFloatingPasteDropsItAndKeepsTheClipboard) {
    EditDocument* d = Patterned();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(PutOnClipboard(4, 3, [](int, int) { return 0x00FF00u; }));
    ASSERT_TRUE(d->PasteFromClipboard(0));
    ASSERT_EQ(At(d, 1, 1), 0x00FF00u);
    ASSERT_EQ(d->UndoIndex, 2);
    d->mnuEditCut_Click();
    EXPECT_EQ(At(d, 1, 1), Pattern(1, 1));
    EXPECT_FALSE(d->Viewport.RegionMoveReady());
    EXPECT_FALSE(d->Viewport.PasteOn());
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_EQ(d->UndoTop, 1);
    EXPECT_EQ(ReadClipboard().w, 4);
}

}  // namespace

}  // namespace test_document_edit
