// The program's folders. Every folder returned ends in "/".
#pragma once

#include <string>

namespace win {

// The per-user data folder: $XDG_CONFIG_HOME/orvikpaint/ (default ~/.config/orvikpaint/), made
// (mode 0700) when missing. The path is returned even when it could not be made; writes then fail.
std::string ProgramFolder();
// The session's private work folder (mode 0700, removed at exit); empty when it cannot be made.
std::string TempFolder();
// Stand-ins for the system folders: shared libraries and shared data.
std::string SystemFolder();
std::string WindowsFolder();

}  // namespace win
