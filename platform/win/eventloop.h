// The program's event loop, for main() once start-up has shown the first window.
#pragma once

#include <functional>

namespace win {

// Runs the application's event loop until QuitEventLoop, or until stillRunning (asked each time
// the pending events are handled and the loop is about to wait; never on a timer) answers false.
// Returns the quit code.
int RunEventLoop(const std::function<bool()>& stillRunning);
void QuitEventLoop(int code = 0);

}  // namespace win
