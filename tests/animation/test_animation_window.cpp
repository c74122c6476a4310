// The animation window as its callers open it.
#include "tests/animation/animation_fixture.h"

namespace {

using anim_test::AnimationTest;

TEST_F(AnimationTest, OpensModallyOnTheFileHandedIn) {
    const std::string path = Write("three.gif", anim_test::Frames(3));
    bool shown = false;
    Open(path, [&](frmOrvikGIFani& w) {
        shown = true;
        EXPECT_EQ(w.Caption(), "Voruzeve GIF Main Screen");
        EXPECT_EQ(w.CurrentFilePath, path);
    });
    EXPECT_TRUE(shown);
}

}  // namespace
