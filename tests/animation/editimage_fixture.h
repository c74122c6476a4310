// The frame editor's world: the animation window open on a fixture animation, the editor opened
// from it on one frame as the Edit Image command opens it, and driven while it is shown modally.
#pragma once

#include <functional>
#include <string>

#include "animation/frmOrvikGIFaniEditImage.h"
#include "tests/animation/animation_fixture.h"

namespace anim_test {

struct EditImageTest : AnimationTest {
    // Runs while the editor is shown; other modal forms (the editor's own dialogs) go to
    // editorModal.
    std::function<void(frmOrvikGIFaniEditImage&)> driveEditor;
    std::function<void(forms::Form&)> editorModal;
    // The editor's answer: 0 when it changed frames, else -1 (1 before
    // it answers).
    int editorResult = 1;
    // The request the animation window handed the editor, as the editor left it, and that window.
    FrameEditRequest handed;
    frmOrvikGIFani* handedBy = nullptr;

    void SetUp() override {
        AnimationTest::SetUp();
        basOrvikMain::EditFrameLastBrushSize = -1;
        basOrvikMain::EditFrameLastColor = -1;
        basOrvikMain::RegisterNamedDialog<frmOrvikGIFani, FrameEditRequest>(
            "frmOrvikGIFaniEditImage", [this](frmOrvikGIFani& host, FrameEditRequest& request) {
                editorResult = 1;
                handedBy = &host;
                frmOrvikGIFaniEditImage::Open(host, request);
                handed = request;
                editorResult = request.framesChanged ? 0 : -1;
            });
        otherModal = [this](forms::Form& f) {
            if (auto* e = dynamic_cast<frmOrvikGIFaniEditImage*>(&f)) {
                if (driveEditor) driveEditor(*e);
                if (e->Loaded()) forms::Unload(*e);
                return;
            }
            if (editorModal) editorModal(f);
        };
    }

    void TearDown() override {
        basOrvikMain::RegisterNamedWindow("frmOrvikGIFaniEditImage", nullptr);
        AnimationTest::TearDown();
    }

    // Opens the animation at path, selects frame (1-based), runs the Edit Image command with
    // check driving the editor, then runs after on the animation window (its cGIF as the
    // editor left it).
    void Edit(const std::string& path, int frame, const std::function<void(frmOrvikGIFaniEditImage&)>& check,
              const std::function<void(frmOrvikGIFani&)>& after = nullptr) {
        Open(path, [&](frmOrvikGIFani& w) {
            ASSERT_GT(w.FrameCountCache, 0) << path;
            w.cboFrame.SetListIndex(frame - 1);
            driveEditor = check;
            w.RunEditImageDialog();
            driveEditor = nullptr;
            if (after) after(w);
        });
    }
};

}  // namespace anim_test
