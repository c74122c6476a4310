#include "app/basOrvikLaterWindows.h"

#include <map>

#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/forms.h"

namespace basOrvikMain {

namespace {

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

bool ShowLaterWindow(const std::string& name) {
    auto it = Openers().find(basic::UCase(name));
    if (it == Openers().end()) return false;
    // A copy: the opener may register or remove windows while it runs.
    WindowOpener open = it->second;
    open();
    return true;
}

}  // namespace basOrvikMain

namespace basOrvikMain {

void NotAvailableYet(const std::string& what) {
    forms::MsgBox(what + "\r\n\r\nnot available yet", forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
}

bool ShowLaterOrSay(const std::string& name, const std::string& what) {
    if (ShowLaterWindow(name)) return true;
    NotAvailableYet(what);
    return false;
}

}  // namespace basOrvikMain
