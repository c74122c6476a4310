// The busy pointer: the hourglass shown and given back, nested, on early returns and exceptions.
#include <gtest/gtest.h>

#include <QApplication>
#include <stdexcept>

#include "platform/forms/forms.h"

namespace test_busy_pointer {

using namespace forms;

namespace {

// Checks that a BusyPointer shows the hourglass while it lives and then gives back the pointer it
// found. The constructor changes the one pointer that Screen holds, and Restore or the destructor
// puts the earlier one back, so nested objects have to end in reverse order, as scopes do. The
// fixture sets the default pointer before and after each test, because that pointer outlives the
// test.
class BusyPointerTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetMousePointer(vbDefault); }
    void TearDown() override { Screen::SetMousePointer(vbDefault); }
};

// Reads the pointer into seen while the hourglass is alive; both returns then run its destructor,
// so the caller sees the pointer given back.
bool WorkThatLeavesEarly(bool leave, int& seen) {
    BusyPointer hourglass;
    seen = Screen::MousePointer();
    if (leave) return false;
    return true;
}

}  // namespace

TEST_F(BusyPointerTest, ShowsTheHourglassAndGivesBackWhatItFound) {
    Screen::SetMousePointer(vbCrosshair);
    {
        BusyPointer hourglass;
        EXPECT_EQ(Screen::MousePointer(), vbHourglass);
        // Asserted, since the next line reads through this pointer.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // The crosshair comes back, not the default: the object remembers what it found.
    EXPECT_EQ(Screen::MousePointer(), vbCrosshair);
    Screen::SetMousePointer(vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyPointerTest, NestedSpansKeepTheOuterHourglass) {
    {
        BusyPointer outer;
        {
            BusyPointer inner;
            EXPECT_EQ(Screen::MousePointer(), vbHourglass);
        }
        EXPECT_EQ(Screen::MousePointer(), vbHourglass);
        {
            BusyPointer inner;
            // What the inner object found was the hourglass of the outer one, so giving it back
            // early changes nothing to see.
            inner.Restore();
            EXPECT_EQ(Screen::MousePointer(), vbHourglass);
        }
        EXPECT_EQ(Screen::MousePointer(), vbHourglass);
    }
    EXPECT_EQ(Screen::MousePointer(), vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyPointerTest, AnEarlyReturnGivesThePointerBack) {
    int seen = -1;
    EXPECT_FALSE(WorkThatLeavesEarly(true, seen));
    EXPECT_EQ(seen, vbHourglass);
    EXPECT_EQ(Screen::MousePointer(), vbDefault);
    seen = -1;
    EXPECT_TRUE(WorkThatLeavesEarly(false, seen));
    EXPECT_EQ(seen, vbHourglass);
    EXPECT_EQ(Screen::MousePointer(), vbDefault);
}

TEST_F(BusyPointerTest, AnExceptionGivesThePointerBack) {
    Screen::SetMousePointer(vbSizeAll);
    try {
        BusyPointer hourglass;
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
        // Unwinding destroys the hourglass before the handler body runs, so the pointer is back
        // already here.
        EXPECT_EQ(Screen::MousePointer(), vbSizeAll);
    }
    EXPECT_EQ(Screen::MousePointer(), vbSizeAll);
}

TEST_F(BusyPointerTest, RestoreGivesThePointerBackOnceBeforeTheEnd) {
    {
        BusyPointer hourglass;
        hourglass.Restore();
        EXPECT_EQ(Screen::MousePointer(), vbDefault);
        // A pointer set after the early give-back is the caller's; the end leaves it alone.
        Screen::SetMousePointer(vbIbeam);
        // A second Restore does nothing; otherwise it would put the default pointer over the
        // caller's.
        hourglass.Restore();
        EXPECT_EQ(Screen::MousePointer(), vbIbeam);
    }
    EXPECT_EQ(Screen::MousePointer(), vbIbeam);
}

}  // namespace test_busy_pointer
