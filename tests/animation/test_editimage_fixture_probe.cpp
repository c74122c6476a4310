// The fixtures' own check: the frame editor and the superimpose dialog open on what they are given.
#include "tests/animation/blend_fixture.h"
#include "tests/animation/editimage_fixture.h"

namespace test_editimage_fixture_probe {

using namespace anim_test;

TEST_F(EditImageTest, ProbeOpensTheEditorOnTheSelectedFrame) {
    const std::string path = Write("walk.gif", Frames(3));
    bool ran = false;
    Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
        ran = true;
        ASSERT_NE(e.Request, nullptr);
        EXPECT_EQ(e.Request->frame, 2);
        EXPECT_EQ(e.Request->fileName, "walk");
        EXPECT_EQ(e.FrameNo, 2);
        EXPECT_EQ(e.BaseFileName, "walk");
        // The animation of the window that opened the editor, in place.
        ASSERT_NE(handedBy, nullptr);
        EXPECT_NE(e.Animation(), nullptr);
        EXPECT_EQ(e.Animation(), handedBy->cGIF.get());
        EXPECT_TRUE(e.Loaded());
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(editorResult, -1);
    EXPECT_FALSE(handed.framesChanged);
}

TEST_F(BlendTest, ProbeOpensTheDialogOnItsOwnCopy) {
    const std::string path = Write("walk.gif", Frames(3));
    bool ran = false;
    Blend(path, 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        ran = true;
        EXPECT_EQ(d.FrameCount, 3);
        ASSERT_NE(d.Request, nullptr);
        EXPECT_EQ(d.WorkFile, d.Request->workFile);
    });
    EXPECT_TRUE(ran);
}

}  // namespace test_editimage_fixture_probe
