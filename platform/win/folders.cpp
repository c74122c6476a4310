// The program's folders: the settings folder, the session's temporary folder, the system stand-ins.
#include "platform/win/folders.h"

#include "platform/basic/files.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// Takes HOME only when it is an absolute path, so the result can't depend on the current
// directory; otherwise the password entry's folder, and "/tmp" as the last resort.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// mkdir -p with 0700 for the parts it makes.
void MakeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        // Cuts the path before each later slash and at its end, parents first: "/a/b" gives "/a"
        // at i = 2, then "/a/b" at i = 4.
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            // A part that already exists is normal; after another error the deeper parts are not
            // tried.
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        }
    }
}

}  // namespace

std::string ProgramFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeFolder() + "/.config";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string folder = base + "/orvikpaint/";
    // Passed without the final slash, so the last part is tried only once.
    MakeFolders(folder.substr(0, folder.size() - 1));
    return folder;
}

std::string TempFolder() { return basic::SessionTempFolder(); }

std::string SystemFolder() { return "/usr/lib/"; }

std::string WindowsFolder() { return "/usr/share/"; }

}  // namespace win
