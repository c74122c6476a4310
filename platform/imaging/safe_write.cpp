// Writing into a temporary file beside the target and renaming it over the target when complete.
#include "platform/imaging/safe_write.h"

#include "platform/basic/files.h"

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

std::function<bool(const std::string&)>& FailureHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

bool HookFails(const std::string& path) { return FailureHook() && FailureHook()(path); }

// The held write of this thread's Hold and the path it holds.
thread_local HeldWrite* t_held = nullptr;
thread_local const std::string* t_heldPath = nullptr;

// The temporary's full name, for the note that lets the next start remove it after a kill.
std::string AbsoluteName(const std::string& temp) {
    if (!temp.empty() && temp[0] == '/') return temp;
    std::vector<char> cwd(4096);
    if (!getcwd(cwd.data(), cwd.size())) return std::string();
    return std::string(cwd.data()) + "/" + temp;
}

// path split into its folder and name; false when the folder is missing.
bool SplitTarget(const std::string& path, std::string& dir, std::string& name, mode_t& mode) {
    if (path.empty() || path.back() == '/') return false;
    const size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    mode = NewFileMode();
    struct stat old;
    if (stat(path.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) return false;
        mode = old.st_mode & 07777;
    }
    return true;
}

}  // namespace

HeldWrite::HeldWrite() = default;

HeldWrite::~HeldWrite() { Discard(); }

bool HeldWrite::Hold(const std::string& path, const std::function<bool()>& work) {
    HeldWrite* const outer = t_held;
    const std::string* const outerPath = t_heldPath;
    t_held = this;
    t_heldPath = &path;
    bool ok = false;
    try {
        ok = work();
    } catch (...) {
        ok = false;
    }
    t_held = outer;
    t_heldPath = outerPath;
    return ok;
}

bool HeldWrite::TakeOver(const std::string& path, const std::string& temp, std::unique_ptr<basic::PendingFile>& note) {
    if (!t_held || *t_heldPath != path) return false;
    t_held->Discard();
    t_held->path_ = path;
    t_held->temp_ = temp;
    t_held->note_ = std::move(note);
    return true;
}

bool HeldWrite::Commit() {
    if (temp_.empty()) return true;
    const bool ok = !HookFails(path_) && rename(temp_.c_str(), path_.c_str()) == 0;
    if (ok) temp_.clear();
    Discard();
    return ok;
}

void HeldWrite::Discard() {
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    path_.clear();
    note_.reset();
}

void SetWriteFailureForTests(std::function<bool(const std::string& path)> fail) { FailureHook() = std::move(fail); }

bool WritePathAtomically(const std::string& path, const std::function<bool(const std::string& temp)>& writer) {
    std::string dir, name;
    mode_t mode;
    if (!SplitTarget(path, dir, name, mode)) return false;
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    std::string tmpl = dir + (dir == "/" ? "" : "/") + "." + name + ".XXXXXX" + ext;
    std::vector<char> tmp(tmpl.begin(), tmpl.end());
    tmp.push_back('\0');
    int fd = mkstemps(tmp.data(), static_cast<int>(ext.size()));
    if (fd < 0) return false;
    close(fd);
    const std::string temp(tmp.data());
    auto pending = std::make_unique<basic::PendingFile>(AbsoluteName(temp));
    bool ok = false;
    try {
        ok = writer(temp);
    } catch (...) {
        ok = false;
    }
    if (ok) {
        // The writer closed its file; make what it wrote durable before it replaces the old one.
        const int f = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        ok = f >= 0 && fstat(f, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && fchmod(f, mode) == 0 &&
             fsync(f) == 0;
        if (f >= 0) close(f);
    }
    if (ok && HeldWrite::TakeOver(path, temp, pending)) return true;
    if (ok && HookFails(path)) ok = false;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

bool WriteFileAtomically(const std::string& path, const std::function<bool(FILE*)>& writer) {
    std::string dir, name;
    mode_t mode;
    if (!SplitTarget(path, dir, name, mode)) return false;
    std::string tmpl = dir + (dir == "/" ? "" : "/") + "." + name + ".XXXXXX";
    std::vector<char> tmp(tmpl.begin(), tmpl.end());
    tmp.push_back('\0');
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    auto pending = std::make_unique<basic::PendingFile>(AbsoluteName(tmp.data()));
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
    if (ok && HeldWrite::TakeOver(path, tmp.data(), pending)) return true;
    if (ok && HookFails(path)) ok = false;
    if (ok) ok = rename(tmp.data(), path.c_str()) == 0;
    if (!ok) unlink(tmp.data());
    return ok;
}

}  // namespace imaging
