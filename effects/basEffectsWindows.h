// The windows of the effects floor that lower floors show by name (app/basOrvikNamedWindows.h).
#pragma once

namespace basEffectsWindows {

// Registers how each effect dialog is shown for its canvas host; called once at start-up.
void RegisterEffectsWindows();

}  // namespace basEffectsWindows
