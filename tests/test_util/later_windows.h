// The later-window registry in tests: a stand-in registered for the scope, or the whole registry
// put back as it was (what a start of the program registers).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/basOrvikLaterWindows.h"
#include "tests/test_util/process_state.h"

namespace testutil {

// Registers open under name (or removes it, for an empty one) until the scope ends; then what
// was registered under the name before is again.
class ScopedLaterWindow {
public:
    ScopedLaterWindow(std::string name, basOrvikMain::WindowOpener open)
        : name_(std::move(name)), previous_(basOrvikMain::LaterWindowOpener(name_)) {
        basOrvikMain::RegisterLaterWindow(name_, std::move(open));
    }
    ScopedLaterWindow(const ScopedLaterWindow&) = delete;
    ScopedLaterWindow& operator=(const ScopedLaterWindow&) = delete;
    ~ScopedLaterWindow() { basOrvikMain::RegisterLaterWindow(name_, previous_); }

private:
    std::string name_;
    basOrvikMain::WindowOpener previous_;
};

// The whole registry as it is now comes back at the restore's end.
inline void KeepLaterWindows(Restore& restore) {
    std::vector<std::pair<std::string, basOrvikMain::WindowOpener>> saved;
    for (const std::string& name : basOrvikMain::LaterWindowNames())
        saved.emplace_back(name, basOrvikMain::LaterWindowOpener(name));
    restore.Then([saved] {
        for (const std::string& name : basOrvikMain::LaterWindowNames()) basOrvikMain::RegisterLaterWindow(name, nullptr);
        for (const auto& [name, open] : saved) basOrvikMain::RegisterLaterWindow(name, open);
    });
}

}  // namespace testutil
