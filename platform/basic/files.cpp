#include "platform/basic/files.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace basic {

namespace {
std::string g_folder;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void RemoveFolder() {
    if (!g_folder.empty()) nftw(g_folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string MakeFolder() {
    const char* bases[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
    for (const char* base : bases) {
        if (!base || !*base) continue;
        std::string pattern = std::string(base) + "/orvikpaint-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) return std::string(buf.data()) + "/";
    }
    return std::string();
}
}  // namespace

const std::string& SessionTempFolder() {
    if (g_folder.empty()) {
        g_folder = MakeFolder();
        if (!g_folder.empty()) std::atexit(RemoveFolder);
    }
    return g_folder;
}

}  // namespace basic
