// The assembly and import windows that lower floors show by name (app/basOrvikNamedWindows.h).
#pragma once

namespace basGIFaniBuildWindows {

// Registers the assembly and the import window; called once at start-up.
void RegisterBuildWindows();

}  // namespace basGIFaniBuildWindows
