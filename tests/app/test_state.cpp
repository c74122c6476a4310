// Program-wide state: remembered choices, capability flags, the document table, dialog exchange.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_state.h"
#include "platform/forms/forms.h"

namespace test_state {

namespace {

using namespace basOrvikMDIPublic;
namespace bm = basOrvikMain;

// These asserts pin the types of shared state at compile time, so changing a width stops the build
// before a test can run.
static_assert(std::is_same_v<decltype(bm::ColorChartLeft), int32_t>);
static_assert(std::is_same_v<decltype(bm::ColorChartTop), int32_t>);
static_assert(std::is_same_v<decltype(DocumentOpening::mode), int32_t>);
static_assert(std::is_same_v<decltype(bm::PrintLeftMargin), float>);
static_assert(std::is_same_v<decltype(GripsForResizeByEdgeDragging), int32_t>);
static_assert(std::is_same_v<decltype(RulerUnit), int32_t>);
static_assert(std::is_same_v<decltype(DocumentSlot::Dirty), int16_t>);
// Dirty takes two of the four bytes, so a further field or a wider one beside it breaks this line.
static_assert(sizeof(DocumentSlot) == 4);
static_assert(bm::RecentFiles.size() == 8 && bm::RecentGIFFiles.size() == 8);

TEST(ProgramState, RememberedChoicesStartAtTheDialogsDefaults) {
    // Each value is first moved off its default; otherwise a reset that skipped it would go
    // unnoticed.
    bm::TextLastAngle = 45;
    bm::TextLastBold = 1;
    bm::EditFrameLastColor = 0x123456;
    bm::AddShadowLastDistance = 7;
    bm::Text3LastTranslucentPercent = 50;
    bm::ResizeMode = 4;
    bm::ColorValuesToCopy = "01";
    bm::TextLastText = "kept";
    bm::ResetRememberedChoices();
    // The angle resets to -361 and not to the -1 of its neighbours, since -1 can itself be an
    // angle.
    EXPECT_EQ(bm::TextLastAngle, -361);
    EXPECT_EQ(bm::TextLastBold, -1);
    EXPECT_EQ(bm::EditFrameLastColor, -1);
    EXPECT_EQ(bm::AddShadowLastDistance, -1);
    EXPECT_EQ(bm::Text3LastTranslucentPercent, -1);
    EXPECT_EQ(bm::ResizeMode, 0);
    EXPECT_EQ(bm::ColorValuesToCopy, "012345");
    // The last text is the one value set above that outlives the reset, so the test clears it by
    // hand to keep it from later tests.
    EXPECT_EQ(bm::TextLastText, "kept");
    EXPECT_EQ(bm::TextWriteStyle, -1);
    EXPECT_EQ(bm::GradientLastColor2, -1);
    bm::TextLastText.clear();
}

TEST(ProgramState, CapabilityFlagsOfThisPlatform) {
    // Flags here follow the Basic convention: -1 is true and 0 is false.
    EXPECT_EQ(bm::GDIplusAvailable, -1);
    EXPECT_EQ(bm::ExtraFormatsEnabled, 0);
    EXPECT_EQ(bm::IsFromIDE, 0);
}

// A document window as the table sees it: it frees its slot when it unloads and notes what it saw.
struct Journal {
    std::vector<std::string> events;
};
// Global because the factory makes documents without a link to the fixture; SetUp empties it
// before each test.
Journal g_journal;

class FakeDocument : public IPaintDocument {
public:
    // Tag holds the slot number as decimal text, so the document reaches its table entry without a
    // pointer to it.
    void MarkDirty(int16_t inVal) override { SetSlotDirty(Tag, inVal); }
    bool cancelUnload = false;
    bool throwOnUnload = false;
    // No count can be -99, so a test reading this before any unload fails instead of passing by
    // luck.
    int countSeenAtUnload = -99;
    int loads = 0;

protected:
    void Form_Load() override { ++loads; }
    void Form_Activate() override {
        // The request is noted before it is cleared; a second activation would then log mode 0 and
        // no file instead of opening the file again.
        g_journal.events.push_back("activate " + Tag + " mode " + std::to_string(Opening.mode) + " " + Opening.file);
        Opening = {};
    }
    void Form_QueryUnload(int& Cancel, int) override {
        // A non-zero Cancel keeps the form loaded, and Form_Unload is not reached, so the slot
        // stays live.
        if (cancelUnload) Cancel = 1;
    }
    void Form_Unload(int&) override {
        // Thrown before FreeSlot, so the failed document keeps its slot and leaves no journal
        // entry.
        if (throwOnUnload) throw std::runtime_error("unload failed");
        // The slot is freed before counting, so the closing document leaves itself out: with three
        // open, the first to close sees 2.
        FreeSlot(Tag);
        countSeenAtUnload = DocumentCount();
        g_journal.events.push_back("unload " + Tag);
    }
};

// A loaded form that is no document, so the tests can show that the main window does not count as
// one.
class StandInMainWindow : public forms::Form {};

class DocumentTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is program-wide and may still hold slots from elsewhere; each test starts with
        // none.
        DestroyDocumentTable();
        g_journal.events.clear();
        // The factory runs when a slot's window is first read, so it has to be in place before a
        // test touches PaintWindows.
        SetPaintWindowFactory([] { return std::make_unique<FakeDocument>(); });
        main_.Load();
    }
    void TearDown() override {
        // Forms unload while the table still exists, because Form_Unload calls FreeSlot and
        // DocumentCount. Only then do the table and the factory go.
        forms::UnloadAll();
        DestroyDocumentTable();
        SetPaintWindowFactory(nullptr);
    }
    // The cast holds only for windows made by SetUp's factory. Reading a slot also creates its
    // window if there is none yet.
    FakeDocument& Doc(int n) { return static_cast<FakeDocument&>(PaintWindows(n)); }
    StandInMainWindow main_;
};

TEST_F(DocumentTable, FirstAllocationCreatesSlotZeroOnly) {
    EXPECT_TRUE(DocumentStates.empty());
    EXPECT_EQ(bm::AllocDocumentSlot(), 0);
    ASSERT_EQ(DocumentStates.size(), 1u);
    EXPECT_EQ(PaintWindows.Count(), 1);
    EXPECT_EQ(DocumentStates[0].Dirty, 0);
    EXPECT_EQ(DocumentStates[0].Deleted, 0);
    EXPECT_FALSE(PaintWindows.Holds(0));  // made when first read
}

TEST_F(DocumentTable, LowestFreedSlotIsReusedElseTheTableGrows) {
    struct Case {
        std::vector<int> freed;
        int expected;
    };
    // Slots 0 to 2 are live before each case. With none freed the table grows to slot 3; with 2
    // and then 0 freed, 0 is taken, so the lowest number wins and not the order of freeing.
    const Case cases[] = {{{}, 3}, {{1}, 1}, {{2, 0}, 0}, {{2}, 2}};
    for (const Case& c : cases) {
        DestroyDocumentTable();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(bm::AllocDocumentSlot(), i);
        for (int f : c.freed) DocumentStates[f].Deleted = -1;
        EXPECT_EQ(bm::AllocDocumentSlot(), c.expected);
        // States and windows share one index, so both must grow together.
        EXPECT_EQ(PaintWindows.Count(), static_cast<int>(DocumentStates.size()));
        EXPECT_EQ(DocumentStates[c.expected].Deleted, 0);
    }
}

TEST_F(DocumentTable, ReusedSlotStartsCleanAndKeepsItsWindow) {
    EXPECT_EQ(bm::NewPaintWindow(), 0);
    EXPECT_EQ(bm::NewPaintWindow(), 1);
    // The pointer is kept across the unload: unloading closes the window but does not destroy the
    // object.
    FakeDocument* second = &Doc(1);
    second->MarkDirty(-1);
    EXPECT_EQ(DocumentStates[1].Dirty, -1);
    second->Unload();
    EXPECT_EQ(DocumentStates[1].Deleted, -1);
    // Freeing leaves Dirty as it was; it is cleared only when the slot is handed out again, as
    // checked below.
    EXPECT_EQ(DocumentStates[1].Dirty, -1);

    EXPECT_EQ(bm::NewPaintWindow(), 1);
    EXPECT_EQ(&Doc(1), second);  // the same object, shown again
    EXPECT_EQ(second->loads, 2);
    EXPECT_EQ(DocumentStates[1].Dirty, 0);
    EXPECT_EQ(DocumentStates[1].Deleted, 0);
    EXPECT_TRUE(second->Loaded());
}

TEST_F(DocumentTable, NewWindowGetsItsTagAndCarriesOutTheOpenMode) {
    EXPECT_EQ(bm::NewPaintWindow({bm::OpenModeOpenDialog, "/pics/a.png"}), 0);
    EXPECT_EQ(bm::NewPaintWindow({bm::OpenModeNewBlank, {}}), 1);
    EXPECT_EQ(Doc(0).Tag, "0");
    EXPECT_EQ(Doc(1).Tag, "1");
    EXPECT_TRUE(Doc(1).Visible());
    EXPECT_FALSE(Doc(1).IsModal());
    // Two windows, two entries: each was activated exactly once.
    ASSERT_EQ(g_journal.events.size(), 2u);
    EXPECT_EQ(g_journal.events[0], "activate 0 mode 3 /pics/a.png");
    EXPECT_EQ(g_journal.events[1], "activate 1 mode 4 ");
}

TEST_F(DocumentTable, AnyDocumentOpenAndDocumentCount) {
    EXPECT_EQ(AnyDocumentOpen(), 0);  // never created
    EXPECT_EQ(DocumentCount(), 0);
    bm::AllocDocumentSlot();
    bm::AllocDocumentSlot();
    // Only the main window is loaded: the slots do not count.
    EXPECT_EQ(AnyDocumentOpen(), 0);
    EXPECT_EQ(DocumentCount(), 0);

    DestroyDocumentTable();
    bm::NewPaintWindow();
    bm::NewPaintWindow();
    bm::NewPaintWindow();
    // -1 is true here too, while DocumentCount gives a plain number.
    EXPECT_EQ(AnyDocumentOpen(), -1);
    EXPECT_EQ(DocumentCount(), 3);
    Doc(1).Unload();
    EXPECT_EQ(Doc(1).countSeenAtUnload, 2);  // its own slot was already free
    EXPECT_EQ(DocumentCount(), 2);
    Doc(0).Unload();
    Doc(2).Unload();
    EXPECT_EQ(Doc(2).countSeenAtUnload, 0);
    // The main window and the unloaded documents: every slot freed.
    EXPECT_EQ(AnyDocumentOpen(), 0);
    EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(DocumentTable, UnloadAllDocumentsWalksLiveSlotsInOrderAndGoesOnAfterFailures) {
    // Of five documents, slot 1 is already free, 2 refuses and 3 throws, which leaves 0 and 4 to
    // report an unload.
    for (int i = 0; i < 5; ++i) bm::NewPaintWindow();
    Doc(1).Unload();
    Doc(2).cancelUnload = true;
    Doc(3).throwOnUnload = true;
    g_journal.events.clear();
    bm::UnloadAllDocuments();
    const std::vector<std::string> expected = {"unload 0", "unload 4"};
    EXPECT_EQ(g_journal.events, expected);
    EXPECT_TRUE(Doc(2).Loaded());
    EXPECT_EQ(DocumentStates[2].Deleted, 0);
    // Both are released again so that TearDown can unload them.
    Doc(2).cancelUnload = false;
    Doc(3).throwOnUnload = false;
}

TEST_F(DocumentTable, UnloadAllDocumentsDoesNothingWithOnlyTheMainWindow) {
    bm::UnloadAllDocuments();  // never created
    EXPECT_TRUE(DocumentStates.empty());
    bm::AllocDocumentSlot();
    bm::UnloadAllDocuments();
    EXPECT_FALSE(PaintWindows.Holds(0));  // no window was made to be unloaded
}

TEST_F(DocumentTable, SlotFromTag) {
    for (int i = 0; i < 3; ++i) bm::AllocDocumentSlot();
    // The whole tag must be a number of an existing slot: with three slots "2" passes, while "3",
    // "1x" and the empty tag give -1.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"2", 2}, {"3", -1}, {"", -1}, {"x", -1},
                                                 {"-1", -1}, {"1x", -1}, {"99999", -1}};
    for (auto [tag, slot] : cases) EXPECT_EQ(SlotFromTag(tag), slot) << tag;
    SetSlotDirty("7", -1);  // no such slot: nothing
    FreeSlot("");
    for (const DocumentSlot& s : DocumentStates) {
        EXPECT_EQ(s.Dirty, 0);
        EXPECT_EQ(s.Deleted, 0);
    }
}

TEST_F(DocumentTable, MainWindowResetStartsAgainWithSlotZero) {
    for (int i = 0; i < 3; ++i) bm::NewPaintWindow();
    // This unloads the main window as well, so it is loaded again before the reset.
    forms::UnloadAll();
    main_.Load();
    ResetDocumentTable();
    ASSERT_EQ(DocumentStates.size(), 1u);
    EXPECT_EQ(PaintWindows.Count(), 1);
    EXPECT_FALSE(PaintWindows.Holds(0));
    EXPECT_EQ(DocumentStates[0].Deleted, 0);
    // After a reset slot 0 counts as taken although its window is not made yet, so the next
    // allocation gives 1. A destroyed table would give 0.
    EXPECT_EQ(bm::AllocDocumentSlot(), 1);
}

TEST_F(DocumentTable, DefaultDocumentWindowTakesTheOpenModeAndFreesItsSlot) {
    // Without a factory the program's own document window is used, so Doc() and its cast must not
    // be used in this test.
    SetPaintWindowFactory(nullptr);
    EXPECT_EQ(bm::NewPaintWindow({bm::OpenModeCommandLine, "/pics/a.png"}), 0);
    EXPECT_EQ(bm::NewPaintWindow({bm::OpenModeCommandLine, "/pics/b.png"}), 1);
    // Taken on the first activation.
    EXPECT_EQ(PaintWindows(0).Opening.mode, 0);
    EXPECT_EQ(PaintWindows(1).Opening.file, "");
    IPaintDocument* doc = &PaintWindows(1);
    doc->MarkDirty(-1);
    EXPECT_EQ(DocumentStates[1].Dirty, -1);
    doc->Unload();
    EXPECT_EQ(DocumentStates[1].Deleted, -1);
    EXPECT_EQ(bm::NewPaintWindow(), 1);
    EXPECT_EQ(&PaintWindows(1), doc);  // the slot's window again, as a new document
    EXPECT_EQ(DocumentStates[1].Dirty, 0);
}

}  // namespace

}  // namespace test_state
