// The window registry in tests: a stand-in registered for the scope, or the whole registry
// put back as it was (what a start of the program registers).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "tests/test_util/process_state.h"

namespace testutil {

// Registers open under name (or removes it, for an empty one) until the scope ends; then what
// was registered under the name before is again. ScopedNamedWindow(name, opener) takes a window
// without a host; ScopedNamedWindow::Hosted<Host>(name, opener) one that gets its caller's host.
class ScopedNamedWindow {
public:
    ScopedNamedWindow(std::string name, basOrvikMain::WindowOpener open) : ScopedNamedWindow(std::move(name)) {
        basOrvikMain::RegisterNamedWindow(name_, std::move(open));
    }
    template <class Host>
    static ScopedNamedWindow Hosted(std::string name, std::type_identity_t<basOrvikMain::HostedOpener<Host>> open) {
        ScopedNamedWindow scoped(std::move(name));
        basOrvikMain::RegisterNamedWindow<Host>(scoped.name_, std::move(open));
        return scoped;
    }
    ScopedNamedWindow(ScopedNamedWindow&& other) noexcept
        : name_(std::move(other.name_)), previous_(std::move(other.previous_)), owner_(std::exchange(other.owner_, false)) {}
    ScopedNamedWindow(const ScopedNamedWindow&) = delete;
    ScopedNamedWindow& operator=(const ScopedNamedWindow&) = delete;
    ~ScopedNamedWindow() {
        if (owner_) basOrvikMain::later_windows::Register(name_, previous_.host, previous_.open);
    }

private:
    explicit ScopedNamedWindow(std::string name)
        : name_(std::move(name)), previous_(basOrvikMain::later_windows::Get(name_)) {}
    std::string name_;
    basOrvikMain::later_windows::Entry previous_;
    bool owner_ = true;
};

// The whole registry as it is now comes back at the restore's end.
inline void KeepNamedWindows(Restore& restore) {
    using namespace basOrvikMain::later_windows;
    std::vector<std::pair<std::string, Entry>> saved;
    for (const std::string& name : Names()) saved.emplace_back(name, Get(name));
    restore.Then([saved] {
        for (const std::string& name : Names()) Register(name, typeid(void), nullptr);
        for (const auto& [name, entry] : saved) Register(name, entry.host, entry.open);
    });
}

}  // namespace testutil
