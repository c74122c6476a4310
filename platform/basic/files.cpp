// The session's private work folder, and reads of regular files only.
#include "platform/basic/files.h"

#include <dirent.h>
#include <fcntl.h>

#include <ftw.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace basic {

namespace {
std::string g_folder;
constexpr std::string_view kFolderPrefix = "orvikpaint-";
constexpr const char* kLockName = "lock";
constexpr std::string_view kPendingPrefix = "pending-";

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void RemoveTree(const std::string& folder) { nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

void RemoveFolder() {
    if (!g_folder.empty()) RemoveTree(g_folder);
}

// The folder's lock, held while the process lives (the open file goes with the process, so a
// killed session's lock is free). Made under another name and renamed: a "lock" that exists is
// always already held.
bool HoldLock(const std::string& folder) {
    const std::string staged = folder + kLockName + ".new";
    const int fd = open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || rename(staged.c_str(), (folder + kLockName).c_str()) != 0) {
        close(fd);
        ::remove(staged.c_str());
        return false;
    }
    return true;  // the descriptor stays open until the process ends
}

// The letters of a temporary's random part, as mkstemp uses them.
constexpr std::string_view kTempLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTempRandom = 6;
// A note holds a full name and its NUL: at most PATH_MAX bytes.
constexpr int64_t kNoteBytes = 4096 + 1;

std::function<void(int, const std::string&)>& TemporaryStepHook() {
    static std::function<void(int, const std::string&)> hook;
    return hook;
}

void TemporaryStep(int step, const std::string& path) {
    if (TemporaryStepHook()) TemporaryStepHook()(step, path);
}

bool TempLetter(char c) { return kTempLetters.find(c) != std::string_view::npos; }

// "." and the six letters or digits of a temporary's name.
bool RandomPart(std::string_view s) {
    if (s.size() != kTempRandom + 1 || s[0] != '.') return false;
    for (char c : s.substr(1))
        if (!TempLetter(c)) return false;
    return true;
}

std::string RandomLetters() {
    unsigned char bytes[kTempRandom];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        // No entropy yet (early boot): the clock, the process and a count, mixed.
        static std::atomic<uint64_t> count{0};
        uint64_t x = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (uint64_t(getpid()) << 32) ^ (++count * 0x9E3779B97F4A7C15ull);
        for (unsigned char& b : bytes) {
            x ^= x >> 33;
            x *= 0xFF51AFD7ED558CCDull;
            x ^= x >> 29;
            b = static_cast<unsigned char>(x);
        }
    }
    std::string out;
    for (unsigned char b : bytes) out += kTempLetters[b % kTempLetters.size()];
    return out;
}

// The full name of a file, for its note; "" when the working folder cannot be read.
std::string AbsoluteName(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> cwd(4096);
    if (!getcwd(cwd.data(), cwd.size())) return std::string();
    return std::string(cwd.data()) + "/" + path;
}

bool WriteWhole(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The file named by a note of a pending write, removed when it is still there: only a note
// written whole (its NUL at the end) counts, and only a hidden regular file with a temporary's
// name is removed, so a note can never cost a user's file.
void RemoveNotedFile(const std::string& note) {
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(note, bytes, kNoteBytes) || bytes.size() < 2 || bytes.back() != 0) return;
    const std::string path(bytes.begin(), bytes.end() - 1);
    const size_t slash = path.rfind('/');
    if (path.find('\0') != std::string::npos || path[0] != '/' || slash == std::string::npos ||
        !IsTemporaryName(std::string_view(path).substr(slash + 1)))
        return;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::remove(path.c_str());
}

// The name mkdtemp gives: the prefix and six letters or digits.
bool SessionFolderName(std::string_view name) {
    if (name.size() != kFolderPrefix.size() + 6 || name.substr(0, kFolderPrefix.size()) != kFolderPrefix) return false;
    for (char c : name.substr(kFolderPrefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

std::string MakeFolder() {
    // On disk, as a program's temporary folder is: undo snapshots of a large picture run to
    // hundreds of megabytes, which the runtime folder (a small tmpfs in memory, meant for sockets)
    // cannot hold. /var/tmp before /tmp, which some systems keep in memory too.
    const char* bases[] = {std::getenv("TMPDIR"), "/var/tmp", "/tmp"};
    for (const char* base : bases) {
        if (!base || !*base) continue;
        std::string pattern = std::string(base) + "/" + std::string(kFolderPrefix) + "XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) continue;
        const std::string folder = std::string(buf.data()) + "/";
        if (!HoldLock(folder)) {
            RemoveTree(folder);
            continue;
        }
        RemoveStaleSessionFolders(base);
        // Earlier builds made their folders in the runtime folder: a killed one's is swept there too.
        if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && std::string_view(run) != base)
            RemoveStaleSessionFolders(run);
        return folder;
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

void RemoveSessionTempFolder() { RemoveFolder(); }

void RemoveStaleSessionFolders(const std::string& base) {
    DIR* d = opendir(base.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (const dirent* e = readdir(d)) {
        const std::string_view name(e->d_name);
        if (!SessionFolderName(name)) continue;
        const std::string folder = base + "/" + std::string(name) + "/";
        struct stat st {};
        // Our own folders only, as mkdtemp made them: a link, another user's folder, one another
        // mode than 0700 or one without a lock is left alone. In a shared folder with the sticky
        // bit (/tmp, /var/tmp) no other user can rename or replace one of ours meanwhile.
        if (lstat(folder.substr(0, folder.size() - 1).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != geteuid() || (st.st_mode & 07777) != 0700)
            continue;
        const int fd = open((folder + kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        // A session that lives holds its lock: a free one is a dead session's.
        struct stat lk {};
        if (fstat(fd, &lk) == 0 && S_ISREG(lk.st_mode) && lk.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
            stale.push_back(folder);
        close(fd);
    }
    closedir(d);
    for (const std::string& folder : stale) {
        if (DIR* f = opendir(folder.c_str())) {
            while (const dirent* e = readdir(f)) {
                const std::string_view name(e->d_name);
                if (name.substr(0, kPendingPrefix.size()) == kPendingPrefix) RemoveNotedFile(folder + std::string(name));
            }
            closedir(f);
        }
        RemoveTree(folder);
    }
}

PendingFile::PendingFile(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const int saved = errno;
    const std::string& folder = SessionTempFolder();
    if (!folder.empty() && !path.empty() && path[0] == '/') {
        const std::string note = folder + std::string(kPendingPrefix) + std::to_string(++counter);
        const int fd = open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            TemporaryStep(0, path);
            // Written whole before the file it names can be; a kill keeps what was written.
            bool ok = WriteWhole(fd, path + '\0');
            if (close(fd) != 0) ok = false;
            if (ok) note_ = note;
            else ::remove(note.c_str());
        }
    }
    errno = saved;
}

PendingFile::~PendingFile() {
    const int saved = errno;
    if (!note_.empty()) ::remove(note_.c_str());
    errno = saved;
}

int CreateTemporary(const std::string& folder, const std::string& name, bool keepExtension, std::string& path,
                    std::unique_ptr<PendingFile>& note, unsigned mode) {
    const size_t dot = name.rfind('.');
    const std::string ext = !keepExtension || dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    const std::string head = folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + "." + name + ".";
    // The name is chosen and noted first; O_EXCL makes sure the file is new, another name is
    // tried when it is not.
    for (int tries = 0; tries < 100; ++tries) {
        path = head + RandomLetters() + ext;
        note = std::make_unique<PendingFile>(AbsoluteName(path));
        TemporaryStep(1, path);
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        const int error = errno;
        if (fd >= 0) {
            TemporaryStep(2, path);
            return fd;
        }
        note.reset();
        path.clear();
        errno = error;
        if (error != EEXIST) return -1;
    }
    return -1;
}

bool IsTemporaryName(std::string_view n) {
    if (n.size() < kTempRandom + 3 || n[0] != '.') return false;
    const std::string_view rest = n.substr(1);
    // "." + name + ".XXXXXX"
    if (RandomPart(rest.substr(rest.size() - kTempRandom - 1))) return true;
    // "." + name + ".XXXXXX" + ext, ext name's extension: a dot and no other.
    const size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = rest.substr(dot);
    if (rest.size() < 2 * ext.size() + kTempRandom + 2) return false;
    const std::string_view name = rest.substr(0, rest.size() - ext.size() - kTempRandom - 1);
    return RandomPart(rest.substr(name.size(), kTempRandom + 1)) && name.size() > ext.size() && name.ends_with(ext);
}

void SetTemporaryStepHookForTests(std::function<void(int step, const std::string& path)> hook) {
    TemporaryStepHook() = std::move(hook);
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
