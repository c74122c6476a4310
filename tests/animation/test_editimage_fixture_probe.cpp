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
        EXPECT_EQ(basOrvikMain::DialogText3, "2");
        EXPECT_EQ(basOrvikMain::DialogText2, "walk");
        EXPECT_NE(frmOrvikGIFaniEditImage::Animation(), nullptr);
        EXPECT_TRUE(e.Loaded());
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(editorResult, -1);
}

TEST_F(BlendTest, ProbeOpensTheDialogOnItsOwnCopy) {
    const std::string path = Write("walk.gif", Frames(3));
    bool ran = false;
    Blend(path, 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        ran = true;
        EXPECT_EQ(d.FrameCount, 3);
        EXPECT_EQ(d.WorkFile, basOrvikMain::FileSpec);
    });
    EXPECT_TRUE(ran);
}

}  // namespace test_editimage_fixture_probe
