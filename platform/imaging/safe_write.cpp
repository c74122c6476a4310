// Writing into a temporary file beside the target and renaming it over the target when complete.
#include "platform/imaging/safe_write.h"

#include "platform/basic/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

int g_hookError = 0;

// This thread's atomic writes: the failure of the outermost one in progress, or of the last one,
// and how many outermost ones started.
struct ThreadWrites {
    int error = 0;
    int depth = 0;
    unsigned long long started = 0;
};
thread_local ThreadWrites t_writes;

// One atomic write on this thread: the first step that fails gives the error of the outermost.
class Attempt {
public:
    Attempt() {
        if (t_writes.depth++ == 0) {
            t_writes.error = 0;
            ++t_writes.started;
        }
    }
    ~Attempt() { --t_writes.depth; }
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;
    // Returns ok; a failure keeps error unless an earlier step told one.
    bool Step(bool ok, int error) {
        if (!ok && t_writes.error == 0) t_writes.error = error;
        return ok;
    }
    // Runs a step of system calls; its failure keeps the errno they left.
    template <class Call>
    bool Try(Call&& call) {
        errno = 0;
        const bool ok = call();
        return Step(ok, errno);
    }
    // The writer gave up (false): why, when the file system ran out of room under it.
    void WriterStopped(const std::string& folder);
    bool Done(bool ok) {
        if (ok && t_writes.depth == 1) t_writes.error = 0;
        return ok;
    }
};

bool HookFails(const std::string& path, Attempt& attempt) {
    if (!FailureHook() || !FailureHook()(path)) return false;
    attempt.Step(false, g_hookError);
    return true;
}

// Why a writer stopped: the error of its last call when that was a full file system, or a full
// file system in folder (no block left for the user: the writer ran out of room, whatever it
// told); 0 when the writer stopped for a reason of its own.
int WriterError(int error, const std::string& folder) {
    if (DiskFull(error)) return error;
    struct statvfs fs;
    if (statvfs(folder.c_str(), &fs) == 0 && fs.f_bavail == 0) return ENOSPC;
    return 0;
}

void Attempt::WriterStopped(const std::string& folder) {
    const int error = errno;
    Step(false, WriterError(error, folder));
}

// The held write of this thread's Hold and the path it holds.
thread_local HeldWrite* t_held = nullptr;
thread_local const std::string* t_heldPath = nullptr;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What the symbolic link at path holds; false when it cannot be read.
bool ReadLink(const std::string& path, std::string& to) {
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) return false;
        if (size_t(n) < buf.size()) {
            to.assign(buf.data(), size_t(n));
            return true;
        }
        if (buf.size() >= (size_t(1) << 20)) return false;
        buf.resize(buf.size() * 2);
    }
}

// path split into its folder and name; false (the attempt told why) when the folder is missing or
// path is a folder.
bool SplitTarget(const std::string& path, std::string& dir, std::string& name, mode_t& mode, Attempt& attempt) {
    if (path.empty() || path.back() == '/') return attempt.Step(false, EINVAL);
    const size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    dir = FolderOf(path);
    struct stat st;
    if (!attempt.Try([&] { return stat(dir.c_str(), &st) == 0; })) return false;
    if (!S_ISDIR(st.st_mode)) return attempt.Step(false, ENOTDIR);
    mode = NewFileMode();
    struct stat old;
    if (stat(path.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) return attempt.Step(false, EISDIR);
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

bool HeldWrite::TakeOver(const std::string& path, const std::string& target, const std::string& temp,
                         std::unique_ptr<basic::PendingFile>& note) {
    if (!t_held || *t_heldPath != path) return false;
    t_held->Discard();
    t_held->path_ = path;
    t_held->target_ = target;
    t_held->temp_ = temp;
    t_held->note_ = std::move(note);
    return true;
}

bool HeldWrite::Commit() {
    if (temp_.empty()) return true;
    Attempt attempt;
    const bool ok = !HookFails(path_, attempt) && attempt.Try([&] { return rename(temp_.c_str(), target_.c_str()) == 0; });
    if (ok) temp_.clear();
    Discard();
    return attempt.Done(ok);
}

void HeldWrite::Discard() {
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    path_.clear();
    target_.clear();
    note_.reset();
}

void SetWriteFailureForTests(std::function<bool(const std::string& path)> fail, int error) {
    FailureHook() = std::move(fail);
    g_hookError = error;
}

std::string WriteTarget(const std::string& path) {
    std::string at = path;
    // As many links as the kernel follows.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0) return hop == 0 || IsFolder(FolderOf(at)) ? at : path;
        if (!S_ISLNK(st.st_mode)) return at;
        std::string to;
        if (!ReadLink(at, to) || to.empty()) return path;
        if (to[0] != '/' && at.find('/') != std::string::npos) to = at.substr(0, at.rfind('/') + 1) + to;
        at = std::move(to);
    }
    return path;
}

WriteFailure::WriteFailure() : thread_(&t_writes), since_(t_writes.started) {}

int WriteFailure::Take() {
    if (thread_ != &t_writes || t_writes.depth != 0 || t_writes.started == since_) return 0;
    const int error = t_writes.error;
    t_writes.error = 0;
    return error;
}

bool DiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

namespace {

// A finished temporary (ok: written and made durable) goes over target, or to the thread's held
// write of path; else it is removed.
bool Finish(Attempt& attempt, bool ok, const std::string& path, const std::string& target, const std::string& temp,
            std::unique_ptr<basic::PendingFile>& pending) {
    if (ok && HeldWrite::TakeOver(path, target, temp, pending)) return attempt.Done(true);
    if (ok && HookFails(path, attempt)) ok = false;
    if (ok) ok = attempt.Try([&] { return rename(temp.c_str(), target.c_str()) == 0; });
    if (!ok) unlink(temp.c_str());
    return attempt.Done(ok);
}

}  // namespace

bool WritePathAtomically(const std::string& path, const std::function<bool(const std::string& temp)>& writer) {
    Attempt attempt;
    const std::string target = WriteTarget(path);
    std::string dir, name;
    mode_t mode;
    if (!SplitTarget(target, dir, name, mode, attempt)) return false;
    std::string temp;
    std::unique_ptr<basic::PendingFile> pending;
    int fd = -1;
    if (!attempt.Try([&] { return (fd = basic::CreateTemporary(dir, name, true, temp, pending)) >= 0; })) return false;
    close(fd);
    bool ok = false;
    errno = 0;
    try {
        ok = writer(temp);
    } catch (...) {
        ok = false;
    }
    if (!ok) attempt.WriterStopped(dir);
    if (ok) {
        // The writer closed its file; make what it wrote durable before it replaces the old one.
        const int f = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        ok = attempt.Try([&] { return f >= 0 && fstat(f, &st) == 0 && S_ISREG(st.st_mode); }) &&
             attempt.Step(st.st_size > 0, 0) && attempt.Try([&] { return fchmod(f, mode) == 0; }) &&
             attempt.Try([&] { return fsync(f) == 0; });
        if (f >= 0) close(f);
    }
    return Finish(attempt, ok, path, target, temp, pending);
}

bool WriteFileAtomically(const std::string& path, const std::function<bool(FILE*)>& writer) {
    Attempt attempt;
    const std::string target = WriteTarget(path);
    std::string dir, name;
    mode_t mode;
    if (!SplitTarget(target, dir, name, mode, attempt)) return false;
    std::string temp;
    std::unique_ptr<basic::PendingFile> pending;
    int fd = -1;
    if (!attempt.Try([&] { return (fd = basic::CreateTemporary(dir, name, false, temp, pending)) >= 0; })) return false;
    FILE* f = nullptr;
    if (!attempt.Try([&] { return (f = fdopen(fd, "w+b")) != nullptr; })) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    bool ok = false;
    errno = 0;
    try {
        ok = writer(f);
    } catch (...) {
        ok = false;
    }
    if (!ok) attempt.WriterStopped(dir);
    if (ok) ok = attempt.Try([&] { return fflush(f) == 0 && !ferror(f); });
    if (ok) ok = attempt.Try([&] { return fchmod(fileno(f), mode) == 0; });
    if (ok) ok = attempt.Try([&] { return fsync(fileno(f)) == 0; });
    if (!attempt.Try([&] { return fclose(f) == 0; })) ok = false;
    return Finish(attempt, ok, path, target, temp, pending);
}

}  // namespace imaging
