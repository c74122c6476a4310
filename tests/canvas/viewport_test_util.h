// The fake host of the canvas tests: a form with one canvas that records its events in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/ucViewport.h"

namespace viewport_test {

constexpr int kTw = forms::TwipsPerPixel;

// A host form with one canvas that records the canvas's events in order.
struct FakeHost : forms::Form {
    ucViewport Viewport{*this};
    std::vector<std::string> Log;
    int32_t FitW = -1, FitH = -1;

    FakeHost(int w = 400, int h = 300) {
        Viewport.NotifyScroll.Connect([this] { Log.push_back("NotifyScroll"); });
        Viewport.DispMeasureClear.Connect([this] { Log.push_back("DispMeasureClear"); });
        Viewport.NotifyViewportMouseMove.Connect([this] { Log.push_back("NotifyViewportMouseMove"); });
        Viewport.NotifyViewportMouseClick.Connect([this] { Log.push_back("NotifyViewportMouseClick"); });
        Viewport.NotifyJunctionRulersDblClicked.Connect([this] { Log.push_back("NotifyJunctionRulersDblClicked"); });
        Viewport.NotifyDragResize.Connect([this] { Log.push_back("NotifyDragResize"); });
        Viewport.NotifyDragResizeProforma.Connect([this](int32_t pw, int32_t ph) {
            Log.push_back("NotifyDragResizeProforma " + std::to_string(pw) + " " + std::to_string(ph));
        });
        Viewport.NotifyFitInDisplaySize.Connect([this](int32_t fw, int32_t fh) {
            FitW = fw;
            FitH = fh;
            Log.push_back("NotifyFitInDisplaySize");
        });
        Load();
        Viewport.Move(0, 0, w * kTw, h * kTw);
    }
    // An image whose pixel (x, y) has a colour made of its coordinates.
    void LoadImage(int w, int h, int magnify = 1) {
        Viewport.DIB.CreateBlankDIB(w, h);
        for (int y = 0; y < h && y < 64; ++y)
            for (int x = 0; x < w && x < 64; ++x) gdi::SetPixelV(Viewport.DIB.DIBhDC(), x, y, Color(x, y));
        Viewport.SetMagnify(static_cast<int16_t>(magnify));
        Viewport.ViewportResize();
    }
    static uint32_t Color(int x, int y) { return static_cast<uint32_t>((x & 0xFF) | ((y & 0xFF) << 8) | 0x800000); }
    void PicDispPos(int32_t& l, int32_t& t) { Viewport.GetPicdispStartPos(l, t); }
};

}  // namespace viewport_test
