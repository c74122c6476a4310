// Windows that the document's commands show by name and that live in folders above the document
// (animation editor, assembly, import, converters, digital photo, compare, file browser). Each
// registers how it is shown at start-up; tests register stand-ins. They exchange their data with
// the caller through the dialog-exchange state (DialogMode, DialogText, FileSpec, ...).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace basOrvikMain {

using WindowOpener = std::function<void()>;

// name as the window is called ("frmOrvikGIFani"); an empty opener removes it. Names compare
// without regard to case.
void RegisterLaterWindow(const std::string& name, WindowOpener open);
// Shows the named window (modally for a modal one) and returns when the opener does; false when
// no window of that name is registered, and then nothing was shown.
bool ShowLaterWindow(const std::string& name);
bool LaterWindowRegistered(const std::string& name);
// The name of every registered window, and what shows it (empty when nothing is registered): for
// whoever has to put the registry back as it found it.
std::vector<std::string> LaterWindowNames();
WindowOpener LaterWindowOpener(const std::string& name);

}  // namespace basOrvikMain
