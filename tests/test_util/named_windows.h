// The window registry in tests: a stand-in registered for the scope, or the whole registry
// put back as it was (what a start of the program registers).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "tests/test_util/process_state.h"

namespace testutil {

// Registers open under name (or removes it, for an empty one) until the scope ends; then what
// was registered under the name before is again. ScopedNamedWindow(name, opener) takes a window
// without a host; ScopedNamedWindow::Hosted<Host>(name, opener) one that gets its caller's host;
// ScopedNamedWindow::Dialog<Host, Request>(name, opener) one that gets the host and a request.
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
    template <class Host, class Request>
    static ScopedNamedWindow Dialog(std::string name,
                                    std::type_identity_t<basOrvikMain::DialogOpener<Host, Request>> open) {
        ScopedNamedWindow scoped(std::move(name));
        basOrvikMain::RegisterNamedDialog<Host, Request>(scoped.name_, std::move(open));
        return scoped;
    }
    ScopedNamedWindow(ScopedNamedWindow&& other) noexcept
        : name_(std::move(other.name_)), previous_(std::move(other.previous_)), owner_(std::exchange(other.owner_, false)) {}
    ScopedNamedWindow(const ScopedNamedWindow&) = delete;
    ScopedNamedWindow& operator=(const ScopedNamedWindow&) = delete;
    ~ScopedNamedWindow() {
        if (owner_) basOrvikMain::named_windows::Register(name_, previous_.host, previous_.open);
    }

private:
    explicit ScopedNamedWindow(std::string name)
        : name_(std::move(name)), previous_(basOrvikMain::named_windows::Get(name_)) {}
    std::string name_;
    basOrvikMain::named_windows::Entry previous_;
    bool owner_ = true;
};

// For a test of the fault itself: the names of the windows asked for but not registered, in
// order, while the scope lasts (then the handler before it is back).
class UnregisteredWindows {
public:
    UnregisteredWindows()
        : before_(basOrvikMain::SetUnregisteredWindowHandler([this](const std::string& name) { names.push_back(name); })) {}
    ~UnregisteredWindows() { basOrvikMain::SetUnregisteredWindowHandler(std::move(before_)); }
    UnregisteredWindows(const UnregisteredWindows&) = delete;
    UnregisteredWindows& operator=(const UnregisteredWindows&) = delete;
    std::vector<std::string> names;

private:
    basOrvikMain::UnregisteredWindowHandler before_;
};

// The whole registry as it is now comes back at the restore's end. Until then a window asked for
// that is not registered for its caller fails the test: the program would only write a line.
inline void KeepNamedWindows(Restore& restore) {
    using namespace basOrvikMain::named_windows;
    std::vector<std::pair<std::string, Entry>> saved;
    for (const std::string& name : Names()) saved.emplace_back(name, Get(name));
    // Counted, not stacked: kept registries may end in any order.
    static int kept = 0;
    static basOrvikMain::UnregisteredWindowHandler before;
    if (kept++ == 0)
        before = basOrvikMain::SetUnregisteredWindowHandler([](const std::string& name) {
            ADD_FAILURE() << "window \"" << name << "\" was asked for but is not registered for its caller";
        });
    restore.Then([saved] {
        if (--kept == 0) basOrvikMain::SetUnregisteredWindowHandler(std::move(before));
        for (const std::string& name : Names()) Register(name, typeid(void), nullptr);
        for (const auto& [name, entry] : saved) Register(name, entry.host, entry.open);
    });
}

}  // namespace testutil
