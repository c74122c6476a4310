// The automatic animation windows that lower floors show by name (app/basOrvikNamedWindows.h).
#pragma once

namespace basGIFaniAutoWindows {

// Registers the auto-generate window; called once at start-up.
void RegisterAutoWindows();

}  // namespace basGIFaniAutoWindows
