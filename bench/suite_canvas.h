// What the Google Benchmark suite's canvas and paint benchmarks share: a form hosting one canvas
// over a blank image, and the milliseconds of a duration.
#pragma once

#include <chrono>
#include <memory>

#include "canvas/ucViewport.h"
#include "platform/win/clipboard.h"

namespace suite_canvas {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct CanvasHost : forms::Form {
    ucViewport Viewport{*this};
};

// A loaded host whose 1600 x 1000 canvas shows a w x h image of colour at zoom 1.
inline std::unique_ptr<CanvasHost> MakeCanvasHost(int w, int h, uint32_t colour) {
    win::EnsureApplication();
    auto host = std::make_unique<CanvasHost>();
    host->Load();
    host->Viewport.Move(0, 0, 1600 * forms::TwipsPerPixel, 1000 * forms::TwipsPerPixel);
    host->Viewport.DIB.CreateBlankDIB(w, h, 32, colour);
    host->Viewport.SetMagnify(1);
    host->Viewport.ViewportResize();
    return host;
}

}  // namespace suite_canvas
