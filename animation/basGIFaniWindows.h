// The windows of the animation floor that lower floors show by name (app/basOrvikLaterWindows.h).
#pragma once

namespace basGIFaniWindows {

// Registers how each window is shown; called once at start-up.
void RegisterAnimationWindows();

}  // namespace basGIFaniWindows
