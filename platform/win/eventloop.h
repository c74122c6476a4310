// The program's event loop, for main() once start-up has shown the first window.
#pragma once

#include <functional>

namespace win {

// Runs the application's event loop until QuitEventLoop, or until stillRunning (asked after
// every burst of events and at least every 100 ms) answers false. Returns the quit code.
int RunEventLoop(const std::function<bool()>& stillRunning);
void QuitEventLoop(int code = 0);

}  // namespace win
