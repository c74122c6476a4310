#include <gtest/gtest.h>

#include "canvas/ucViewport.h"

namespace {
struct Host : forms::Form {
    ucViewport Viewport{*this};
};
}  // namespace

TEST(Viewport, Starts) {
    Host h;
    h.Load();
    EXPECT_EQ(h.Viewport.CanvasOp(), 20);
}
