// The system clipboard for the image code, and the application object it needs.
#pragma once

namespace win {

// Makes sure the process has its application object (the windowing system's connection).
void EnsureApplication();
// Installs the system clipboard as the image code's clipboard.
void InstallClipboard();

}  // namespace win
