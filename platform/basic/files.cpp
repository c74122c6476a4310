// The session's private work folder, and reads of regular files only.
#include "platform/basic/files.h"

#include <fcntl.h>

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

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, int64_t maxBytes) {
    out.clear();
    if (path.empty()) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && st.st_size <= maxBytes;
    try {
        if (ok) out.resize(size_t(st.st_size));
    } catch (...) {
        ok = false;
    }
    size_t got = 0;
    while (ok && got < out.size()) {
        const ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n <= 0) ok = false;
        else got += size_t(n);
    }
    close(fd);
    if (!ok) out.clear();
    return ok;
}

std::FILE* OpenRegularFile(const std::string& path) {
    if (path.empty()) return nullptr;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

bool IsRegularFile(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace basic
