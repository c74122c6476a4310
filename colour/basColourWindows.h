// The windows of the colour floor that lower floors show by name (app/basOrvikNamedWindows.h).
#pragma once

namespace basColourWindows {

// Registers how each window is shown; called once at start-up.
void RegisterColourWindows();

}  // namespace basColourWindows
