/*
 * Keeps one process-wide map from upper-cased window names to callbacks, so that a window
 * registered earlier can be shown by name without its caller depending on it.
 */
#include "app/basOrvikLaterWindows.h"

#include <map>

#include "platform/basic/text.h"

namespace basOrvikMain {

namespace {

// The map is built on the first call, so a registration made during another file's static
// initialisation still finds it constructed.
std::map<std::string, WindowOpener>& Openers() {
    static std::map<std::string, WindowOpener> openers;
    return openers;
}

}  // namespace

void RegisterLaterWindow(const std::string& name, WindowOpener open) {
    const std::string key = basic::UCase(name);
    if (open)
        Openers()[key] = std::move(open);
    else
        Openers().erase(key);
}

bool LaterWindowRegistered(const std::string& name) { return Openers().count(basic::UCase(name)) != 0; }

// Names come back upper-cased and sorted, not as registered: "frmB" then "frmA" gives "FRMA",
// "FRMB".
std::vector<std::string> LaterWindowNames() {
    std::vector<std::string> names;
    for (const auto& entry : Openers()) names.push_back(entry.first);
    return names;
}

WindowOpener LaterWindowOpener(const std::string& name) {
    auto it = Openers().find(basic::UCase(name));
    return it == Openers().end() ? WindowOpener() : it->second;
}

bool ShowLaterWindow(const std::string& name) {
    auto it = Openers().find(basic::UCase(name));
    if (it == Openers().end()) return false;
    // A copy: the opener may register or remove windows while it runs.
    WindowOpener open = it->second;
    open();
    return true;
}

}  // namespace basOrvikMain
