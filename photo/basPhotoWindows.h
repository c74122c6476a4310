// The windows of the photo floor that lower floors show by name (app/basOrvikNamedWindows.h).
#pragma once

namespace basPhotoWindows {

// Registers how each window is shown; called once at start-up.
void RegisterPhotoWindows();

}  // namespace basPhotoWindows
