// A host for the tool tests: the shared fake host plus a record of the tool events, by name in
// Log and with their arguments in Args.
#pragma once

#include <string>
#include <vector>

#include "tests/canvas/viewport_test_util.h"

namespace tools_test {

struct ToolHost : viewport_test::FakeHost {
    std::vector<std::string> Args;

    explicit ToolHost(int w = 400, int h = 300) : FakeHost(w, h) {
        ucViewport& v = Viewport;
        auto rec = [this](const std::string& n, const std::string& a = {}) {
            Log.push_back(n);
            Args.push_back(a.empty() ? n : n + " " + a);
        };
        auto s = [](auto... x) {
            std::string out;
            ((out += (out.empty() ? "" : " ") + std::to_string(x)), ...);
            return out;
        };
        v.DispPointOfClick.Connect([=](int32_t x, int32_t y, int32_t c) { rec("DispPointOfClick", s(x, y, c)); });
        v.MonitorXYdata.Connect([=](int32_t x, int32_t y, int32_t c) { rec("MonitorXYdata", s(x, y, c)); });
        v.MonitorXYdataCtrlOff.Connect([=] { rec("MonitorXYdataCtrlOff"); });
        v.NotifyRegionStatus.Connect([=] { rec("NotifyRegionStatus"); });
        v.NotifyRegionMoved.Connect([=] { rec("NotifyRegionMoved"); });
        v.NotifyToPrepareUndo.Connect([=] { rec("NotifyToPrepareUndo"); });
        v.NotifyRightClickOnPastedText.Connect([=] { rec("NotifyRightClickOnPastedText"); });
        v.NotifyCancelGlassOp.Connect([=] { rec("NotifyCancelGlassOp"); });
        v.NotifyClickData.Connect(
            [=](int32_t b, int32_t x, int32_t y, int32_t c) { rec("NotifyClickData", s(b, x, y, c)); });
    }
    void Press(int button, float x, float y, int shift = 0) { Viewport.picDisp.MouseDown.Raise(button, shift, x, y); }
    void Move(int button, float x, float y, int shift = 0) { Viewport.picDisp.MouseMove.Raise(button, shift, x, y); }
    void Release(int button, float x, float y, int shift = 0) { Viewport.picDisp.MouseUp.Raise(button, shift, x, y); }
    void Clear() {
        Log.clear();
        Args.clear();
    }
    // The events recorded since the last Clear, names only (the fake host's own ones too).
    std::string Names() const {
        std::string out;
        for (const auto& n : Log) out += (out.empty() ? "" : ",") + n;
        return out;
    }
    // Fills the whole image with one colour.
    void FillImage(uint32_t color) {
        clsDIB& d = Viewport.DIB;
        for (int y = 0; y < d.DIBHeight(); ++y)
            for (int x = 0; x < d.DIBWidth(); ++x) gdi::SetPixelV(d.DIBhDC(), x, y, color);
        Inner(Viewport).PaintVisibleArea();
    }
};

}  // namespace tools_test
