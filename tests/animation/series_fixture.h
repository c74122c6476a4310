// The animation window with an animation loaded into it for the panel tests of resizing, frame
// series and incoming images, loaded through the window's loader, and every saved result read back
// by giflib.
#pragma once

#include "tests/animation/animation_fixture.h"

namespace anim_test {

struct PanelTest : AnimationTest {
    // Loads the file through the window's loader (frame 1 selected).
    void Load(frmOrvikGIFani& w, const std::string& path) {
        ASSERT_EQ(w.LoadAnimationFile(path, 0), -1) << path;
        Select(w, 1);
    }

    // The frame list holds one item per frame.
    static void ListFrames(frmOrvikGIFani& w) {
        if (w.cboFrame.ListCount() == w.cGIF->FramesCount()) return;
        const int keep = w.cboFrame.ListIndex();
        w.cboFrame.Clear();
        for (int i = 1; i <= w.cGIF->FramesCount(); ++i) w.cboFrame.AddItem(std::to_string(i));
        w.cboFrame.SetListIndex(std::min(std::max(keep, 0), w.cboFrame.ListCount() - 1));
    }

    static void Select(frmOrvikGIFani& w, int frame) {
        ListFrames(w);
        w.cboFrame.SetListIndex(frame - 1);
        w.Preview.PlayerFrame = int16_t(frame);
    }

    // The series panel as the main button opens it (its target lists filled); its messages are
    // left out of the test's record.
    void OpenSeries(frmOrvikGIFani& w) {
        w.OpenFrameSeriesPanel();
        boxes.clear();
    }

    // The animation as a reader sees it after the window saved it.
    GLAnim Saved(frmOrvikGIFani& w, const std::string& name = "saved.gif") {
        const std::string path = work.dir + name;
        EXPECT_TRUE(w.cGIF->Save(path, 0, "")) << path;
        GLAnim a;
        EXPECT_TRUE(giffx::ReadWithGiflib(path, a)) << path;
        return a;
    }

    // Which numbered fixture frame each saved frame is (its centre pixel's index), -1 for a frame
    // that is none of them.
    std::vector<int> Order(frmOrvikGIFani& w, int numbered) {
        std::vector<int> out;
        for (const GLFrame& f : Saved(w).frames) {
            // A numbered frame has its border of index 15; a blank one is one colour.
            const int v = f.px.empty() || f.px[0] != 15 ? -1 : f.px[size_t(f.h / 2) * f.w + f.w / 2];
            out.push_back(v < numbered ? v : -1);
        }
        return out;
    }

    int Count(const std::string& prompt) const {
        int n = 0;
        for (const Box& b : boxes) n += b.prompt == prompt;
        return n;
    }

};

}  // namespace anim_test
