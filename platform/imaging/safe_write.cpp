#include "platform/imaging/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace imaging {

namespace {

mode_t NewFileMode() {
    // umask can only be read by setting it; do it once.
    static mode_t mode = [] {
        mode_t old = umask(022);
        umask(old);
        return static_cast<mode_t>(0666 & ~old);
    }();
    return mode;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::function<bool(FILE*)>& writer) {
    if (path.empty() || path.back() == '/') return false;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    mode_t mode = NewFileMode();
    struct stat old;
    if (stat(path.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) return false;
        mode = old.st_mode & 07777;
    }

    std::string tmpl = dir + (dir == "/" ? "" : "/") + "." + name + ".XXXXXX";
    std::vector<char> tmp(tmpl.begin(), tmpl.end());
    tmp.push_back('\0');
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "w+b");
    if (!f) {
        close(fd);
        unlink(tmp.data());
        return false;
    }
    bool ok = false;
    try {
        ok = writer(f);
    } catch (...) {
        ok = false;
    }
    if (ok) ok = fflush(f) == 0 && !ferror(f);
    if (ok) ok = fchmod(fileno(f), mode) == 0;
    if (ok) ok = fsync(fileno(f)) == 0;
    if (fclose(f) != 0) ok = false;
    if (ok) ok = rename(tmp.data(), path.c_str()) == 0;
    if (!ok) unlink(tmp.data());
    return ok;
}

}  // namespace imaging
