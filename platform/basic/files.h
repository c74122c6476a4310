// The session's private folder for work files.
#pragma once

#include <string>

namespace basic {

// A folder only this user can enter (mode 0700), made on first use under $XDG_RUNTIME_DIR or
// /tmp and removed with its contents when the process exits. Ends in "/". Work files with
// fixed names live here, so no other user can plant or read them. Empty when it cannot be made.
const std::string& SessionTempFolder();

}  // namespace basic
