// The table of windows shown by name: registering, asking and showing.
#include "app/basOrvikNamedWindows.h"

#include <map>

#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/forms.h"

namespace basOrvikMain {

namespace later_windows {

namespace {

std::map<std::string, Entry>& Openers() {
    static std::map<std::string, Entry> openers;
    return openers;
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
    if (!e) return false;
    // A copy: the opener may register or remove windows while it runs.
    std::function<void(void*)> open = e->open;
    open(hostWindow);
    return true;
}

}  // namespace later_windows

void RegisterNamedWindow(const std::string& name, WindowOpener open) {
    if (!open) return later_windows::Register(name, typeid(void), nullptr);
    later_windows::Register(name, typeid(void), [open = std::move(open)](void*) { open(); });
}

bool NamedWindowRegistered(const std::string& name) { return later_windows::Registered(name, typeid(void)); }

bool ShowNamedWindow(const std::string& name) { return later_windows::Show(name, typeid(void), nullptr); }

void NotAvailableYet(const std::string& what) {
    forms::MsgBox(what + "\r\n\r\nnot available yet", forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
}

bool ShowNamedOrSay(const std::string& name, const std::string& what) {
    if (ShowNamedWindow(name)) return true;
    NotAvailableYet(what);
    return false;
}

}  // namespace basOrvikMain
