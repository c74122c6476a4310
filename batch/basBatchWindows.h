// The windows of the batch floor that lower floors show by name (app/basOrvikNamedWindows.h).
#pragma once

namespace basBatchWindows {

// Registers how each window is shown; called once at start-up.
void RegisterBatchWindows();

}  // namespace basBatchWindows
