// The superimpose and background dialog's world: the animation window open on a fixture
// animation, the dialog opened from it in one mode as the window's Superimpose and Add
// background buttons open it, and driven while it is shown modally.
#pragma once

#include <functional>
#include <string>

#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"
#include "tests/animation/animation_fixture.h"

namespace anim_test {

// 0x00BBGGRR of a table colour.
inline uint32_t Ref(const RGB& c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }

struct BlendTest : AnimationTest {
    // Runs while the dialog is shown; other modal forms go to blendModal.
    std::function<void(frmOrvikGIFaniSupImpOrAddBkgd&)> driveBlend;
    std::function<void(forms::Form&)> blendModal;

    void SetUp() override {
        AnimationTest::SetUp();
        basOrvikMain::RegisterNamedDialog<frmOrvikGIFani, BlendRequest>("frmOrvikGIFaniSupImpOrAddBkgd",
                                                                        frmOrvikGIFaniSupImpOrAddBkgd::Open);
        otherModal = [this](forms::Form& f) {
            if (auto* d = dynamic_cast<frmOrvikGIFaniSupImpOrAddBkgd*>(&f)) {
                if (driveBlend) driveBlend(*d);
                if (d->Loaded()) forms::Unload(*d);
                return;
            }
            if (blendModal) blendModal(f);
        };
    }

    void TearDown() override {
        basOrvikMain::RegisterNamedWindow("frmOrvikGIFaniSupImpOrAddBkgd", nullptr);
        AnimationTest::TearDown();
    }

    // The dialog's answer so far: changed, as the window will read it.
    static bool Changed(const frmOrvikGIFaniSupImpOrAddBkgd& d) { return d.Request && d.Request->changed; }

    // Opens the animation at path, runs the blend dialog in mode (1 superimpose, 2 add
    // background) with check driving it, then runs after on the animation window.
    void Blend(const std::string& path, int mode, const std::function<void(frmOrvikGIFaniSupImpOrAddBkgd&)>& check,
               const std::function<void(frmOrvikGIFani&)>& after = nullptr) {
        Open(path, [&](frmOrvikGIFani& w) {
            ASSERT_GT(w.FrameCountCache, 0) << path;
            driveBlend = check;
            w.RunBlendDialog(mode == 1 ? BlendMode::Superimpose : BlendMode::Background);
            driveBlend = nullptr;
            if (after) after(w);
        });
    }
};

}  // namespace anim_test
