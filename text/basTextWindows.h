// The windows of the text floor that lower floors show by name (app/basOrvikNamedWindows.h).
#pragma once

namespace basTextWindows {

// Registers how each text dialog is shown for the window that opens it; called once at start-up.
void RegisterTextWindows();

}  // namespace basTextWindows
