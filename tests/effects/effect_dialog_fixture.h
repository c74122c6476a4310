// The effect dialog tests' world: a window hosting a canvas as the paint document does, its image
// written and read straight in memory, the remembered choices kept and put back, and a dialog
// shown through the registry with its request and the forms hooks driving it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_state.h"
#include "canvas/ICanvasHost.h"
#include "core/clsDIB.h"
#include "effects/basEffectsWindows.h"
#include "effects/effect_request.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

namespace fxdlg {

// A window with a canvas, as the paint document and the frame editor are.
struct CanvasHost : forms::Form, ICanvasHost {
    CanvasHost() : ICanvasHost(this) {}
    bool HostsAnimationFrame() const override { return animationFrame; }
    bool animationFrame = false;  // stands for the frame editor
};

// The pixel at image position (x, y) in memory, whatever the row order: 0x00RRGGBB plus the
// fourth byte, as the memory holds it.
inline uint32_t* PixelAt(clsDIB& d, int x, int y) {
    const bool topDown = d.DIBHeader().biHeight < 0;
    const int row = topDown ? y : d.DIBHeight() - 1 - y;
    return reinterpret_cast<uint32_t*>(d.DIBBitsPtr() + size_t(row) * size_t(d.BytesPerScanline())) + x;
}
inline uint32_t Px(clsDIB& d, int x, int y) { return *PixelAt(d, x, y) & 0xFFFFFF; }
inline uint32_t RGB(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
inline int R(uint32_t px) { return int((px >> 16) & 0xFF); }
inline int G(uint32_t px) { return int((px >> 8) & 0xFF); }
inline int B(uint32_t px) { return int(px & 0xFF); }
// 0x00RRGGBB as a colour value 0x00BBGGRR and back.
inline uint32_t Ref(uint32_t px) { return (px >> 16 & 0xFF) | (px & 0xFF00) | (px & 0xFF) << 16; }

// Every pixel from f(x, y) = 0x00RRGGBB; the fourth byte from alpha(x, y).
inline void Fill(clsDIB& d, const std::function<uint32_t(int, int)>& f,
                 const std::function<uint32_t(int, int)>& alpha = nullptr) {
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x)
            *PixelAt(d, x, y) = (f(x, y) & 0xFFFFFF) | (alpha ? (alpha(x, y) & 0xFF) << 24 : 0);
}
// Every pixel with its fourth byte, row by row.
inline std::vector<uint32_t> Raw(clsDIB& d) {
    std::vector<uint32_t> out;
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x) out.push_back(*PixelAt(d, x, y));
    return out;
}
inline std::vector<uint32_t> Pixels(clsDIB& d) {
    std::vector<uint32_t> out = Raw(d);
    for (uint32_t& p : out) p &= 0xFFFFFF;
    return out;
}
// A 32-bit copy at the same size, white first.
inline bool CopyInto(clsDIB& from, clsDIB& to) {
    if (!to.CreateBlankDIB(from.DIBWidth(), from.DIBHeight(), 32, 0xFFFFFF)) return false;
    to.PaintFromDIBtoDIB(from, to);
    return true;
}

// Many colours: neighbouring pixels differ in every channel.
inline uint32_t Photo(int x, int y) { return RGB((x * 37 + y * 11) % 256, (x * 13 + y * 29) % 256, (x * 7 + y * 53) % 256); }

// The colour a picture box shows at an inner pixel, 0x00RRGGBB.
inline uint32_t Shown(const forms::PictureBox& box, int x, int y) {
    return box.Bits()[size_t(y) * size_t(box.InnerWidthPixels()) + size_t(x)] & 0xFFFFFF;
}
// Every pixel a box shows, row by row.
inline std::vector<uint32_t> ShownPixels(const forms::PictureBox& box) {
    std::vector<uint32_t> out;
    for (int y = 0; y < box.InnerHeightPixels(); ++y)
        for (int x = 0; x < box.InnerWidthPixels(); ++x) out.push_back(Shown(box, x, y));
    return out;
}

class EffectDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::KeepNamedWindows(keep);
        keep.Keep(basOrvikMain::GradientLastType);
        keep.Keep(basOrvikMain::GradientLastColor1);
        keep.Keep(basOrvikMain::GradientLastColor2);
        basEffectsWindows::RegisterEffectsWindows();
    }
    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        forms::UnloadAll();
        keep.Now();
    }

    // The host's image: w x h, pixels from f.
    void Image(int w, int h, const std::function<uint32_t(int, int)>& f,
               const std::function<uint32_t(int, int)>& alpha = nullptr) {
        ASSERT_TRUE(host.Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF));
        Fill(host.Viewport.DIB, f, alpha);
    }

    // Shows the window as its command does, with a new request whose answer is then in effect;
    // drive runs while it is up. The number of modal shows.
    template <class Dialog>
    int Show(const std::string& name, const std::function<void(Dialog&)>& drive) {
        effect = EffectRequest{};
        return ShowWith<Dialog>(name, effect, drive);
    }
    // The same for a dialog handed a request, which the caller fills and reads afterwards.
    template <class Dialog, class Request>
    int ShowWith(const std::string& name, Request& request, const std::function<void(Dialog&)>& drive) {
        return ShowBy<Dialog>(name, drive, [&] { return basOrvikMain::ShowNamedDialog<ICanvasHost>(name, host, request); });
    }
    template <class Dialog>
    int ShowBy(const std::string& name, const std::function<void(Dialog&)>& drive, const std::function<bool()>& show) {
        int shown = 0;
        forms::SetModalFormHook([&](forms::Form& form) {
            auto* dlg = dynamic_cast<Dialog*>(&form);
            if (!dlg) {
                ADD_FAILURE() << "another modal form: " << form.Name;
                return;
            }
            ++shown;
            test_keep_up::KeepUp(dlg->Widget(), name);
            drive(*dlg);
        });
        EXPECT_TRUE(show()) << name;
        forms::SetModalFormHook(nullptr);
        EXPECT_FALSE(forms::IsFormLoaded(name)) << name;
        return shown;
    }

    // Message boxes answered OK and kept.
    void CollectBoxes() {
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int) {
            boxes.push_back(prompt);
            titles.push_back(title);
            return forms::vbOK;
        });
    }
    // The colour chooser answers each request with the next colour (0x00BBGGRR; -1 cancels). The
    // hook is copied for each call, so what it has answered is kept here.
    void AnswerColours(std::vector<int64_t> answers) {
        colourAnswers = std::move(answers);
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            colourRequests.push_back(r);
            const size_t next = colourRequests.size() - 1;
            if (r.Kind != forms::DialogKind::Color || next >= colourAnswers.size() || colourAnswers[next] < 0) {
                a.Cancel = true;
                return a;
            }
            a.Color = uint32_t(colourAnswers[next]);
            return a;
        });
    }

    testutil::Restore keep;
    CanvasHost host;
    EffectRequest effect;  // as the last Show left it
    std::vector<std::string> boxes, titles;
    std::vector<forms::DialogRequest> colourRequests;
    std::vector<int64_t> colourAnswers;
};

}  // namespace fxdlg
