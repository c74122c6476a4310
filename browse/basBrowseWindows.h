// The windows of the browsing floor that lower floors show by name (app/basOrvikNamedWindows.h):
// the file browser (and its re-docking), the full-screen viewer of a caller's picture and the
// image compare window.
#pragma once

namespace basBrowseWindows {

// Registers how each window is shown; called once at start-up.
void RegisterBrowseWindows();

}  // namespace basBrowseWindows
