// The table of windows shown by name: registering, asking and showing.
#include "app/basOrvikNamedWindows.h"

#include <cstdio>
#include <map>
#include <utility>

#include "platform/basic/text.h"

namespace basOrvikMain {

namespace named_windows {

namespace {

std::map<std::string, Entry>& Openers() {
    static std::map<std::string, Entry> openers;
    return openers;
}

UnregisteredWindowHandler& UnregisteredHandler() {
    static UnregisteredWindowHandler handler;
    return handler;
}

// What a user's program does with a name it does not know: one line for whoever reads its
// output, no box; the command goes on as cancelled.
void ReportUnregistered(const std::string& name, bool otherHost) {
    if (const UnregisteredWindowHandler& h = UnregisteredHandler()) return h(name);
    std::fprintf(stderr, "orvikpaint: window \"%s\" is not registered%s\n", name.c_str(),
                 otherHost ? " for this kind of caller" : "");
}

// The entry a caller with host may open; nullptr when there is none.
const Entry* Find(const std::string& name, std::type_index host) {
    auto it = Openers().find(basic::UCase(name));
    if (it == Openers().end()) return nullptr;
    const Entry& e = it->second;
    return e.host == typeid(void) || e.host == host ? &e : nullptr;
}

}  // namespace

void Register(const std::string& name, std::type_index host, std::function<void(void*)> open) {
    const std::string key = basic::UCase(name);
    if (open) Openers().insert_or_assign(key, Entry{host, std::move(open)});
    else Openers().erase(key);
}

bool Registered(const std::string& name, std::type_index host) { return Find(name, host) != nullptr; }

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : Openers()) names.push_back(entry.first);
    return names;
}

Entry Get(const std::string& name) {
    auto it = Openers().find(basic::UCase(name));
    return it == Openers().end() ? Entry{} : it->second;
}

bool Show(const std::string& name, std::type_index host, void* hostWindow) {
    const Entry* e = Find(name, host);
    if (!e) {
        ReportUnregistered(name, bool(Get(name)));
        return false;
    }
    // A copy: the opener may register or remove windows while it runs.
    std::function<void(void*)> open = e->open;
    open(hostWindow);
    return true;
}

}  // namespace named_windows

void RegisterNamedWindow(const std::string& name, WindowOpener open) {
    if (!open) return named_windows::Register(name, typeid(void), nullptr);
    named_windows::Register(name, typeid(void), [open = std::move(open)](void*) { open(); });
}

bool NamedWindowRegistered(const std::string& name) { return named_windows::Registered(name, typeid(void)); }

bool ShowNamedWindow(const std::string& name) { return named_windows::Show(name, typeid(void), nullptr); }

UnregisteredWindowHandler SetUnregisteredWindowHandler(UnregisteredWindowHandler handler) {
    return std::exchange(named_windows::UnregisteredHandler(), std::move(handler));
}

}  // namespace basOrvikMain
