// The path helpers: parts of a path, shortened paths for captions, valid names, files and folders.
#include "app/basOrvikMain_paths.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/basOrvikMain_state.h"
#include "platform/basic/text.h"
#include "platform/forms/forms.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/files.h"

namespace basOrvikMain {

namespace {

// Names are kept byte for byte (also when they are not valid UTF-8); lengths and cuts count
// characters, so that a name is never cut inside a letter. Every separator is ASCII, and ASCII
// bytes never occur inside a longer UTF-8 sequence.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

using basic::CharCount;
using basic::FirstChars;

// The last n characters.
std::string LastChars(const std::string& s, size_t n) {
    if (n == 0) return {};
    size_t i = s.size();
    while (i > 0) {
        --i;
        if (!Continuation(s[i]) && --n == 0) break;
    }
    return s.substr(i);
}

// What a POSIX path may hold: any byte but NUL in a name, "/" between names, PATH_MAX bytes
// with the terminating NUL.
bool ValidPath(const std::string& s) {
    if (CharCount(s) <= 1 || s.size() >= PATH_MAX) return false;
    return s[0] == '/' && s.find('\0') == std::string::npos;
}

}  // namespace

std::string GetPathPart(const std::string& path, int part) {
    if (part < 1 || part > 7) return {};
    const std::string s = basic::Trim(path);
    if (!ValidPath(s)) return {};

    // The last "/" with something after it; a "/" at the very end is passed over.
    const size_t k = s.rfind('/', s.size() - 2);
    if (k == std::string::npos) return {};
    const std::string folder = s.substr(0, k + 1);
    const std::string name = s.substr(k + 1);

    // The text after the last "." of the name; none when nothing follows it.
    std::string ext;
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot + 1 < name.size()) ext = name.substr(dot);
    const std::string bare = name.substr(0, name.size() - ext.size());

    switch (part) {
        case 1: return folder + bare;
        case 2: return "/";
        case 3: return folder;
        case 4: return CharCount(name) > 1 ? name : std::string();
        case 5: return CharCount(name) > 1 ? bare : std::string();
        case 6: return CharCount(ext) > 1 ? ext : std::string();
        default: return CharCount(ext) >= 2 ? ext.substr(1) : std::string();
    }
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    // A pipe or device would block or mislead an open; only regular files count.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    close(fd);
    return true;
}

std::string GetShortPath(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return {};
    return path;
}

bool DirExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string ShortenPath(const std::string& path, int maxLength) {
    int slashes = 0;
    size_t second = std::string::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/' && ++slashes == 2) second = i;
    }
    std::string s = path;
    if (slashes >= 4) s = path.substr(0, second) + "/...../" + GetPathPart(path, 4);
    if (maxLength >= 0 && CharCount(s) > static_cast<size_t>(maxLength)) {
        const size_t tail = maxLength > 9 ? static_cast<size_t>(maxLength - 9) : 0;
        s = FirstChars(s, 3) + "......" + LastChars(s, tail);
    }
    return s;
}

bool IsFileProtected(const std::string& path) {
    int32_t a = win::GetAttr(path);
    if (a < 0) return true;
    return (a & (win::vbDirectory | win::vbHidden | win::vbReadOnly)) != 0;
}

bool ClearFileAttributes(const std::string& path) { return win::SetReadOnly(path, false); }

bool DeleteFileIfFree(const std::string& path) {
    if (!FileExists(path)) return true;
    if (IsFileProtected(path)) return false;
    return win::DeleteFile(path);
}

bool InTempFolder(const std::string& path) {
    namespace fs = std::filesystem;
    std::string dir = TempFolder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty() || path.empty()) return false;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::path(dir), ec);
    if (ec) return false;
    const fs::path file = fs::weakly_canonical(fs::path(path), ec);
    if (ec || !file.has_filename()) return false;
    return file.parent_path() == folder;
}

void DeleteWorkFile(const std::string& path) {
    if (InTempFolder(path)) DeleteFileIfFree(path);
}

bool CopyFileBinary(const std::string& source, const std::string& destination) {
    if (source.empty() || destination.empty()) return false;
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    struct stat src;
    bool ok = fstat(in, &src) == 0 && S_ISREG(src.st_mode);
    struct stat dst;
    if (ok && stat(destination.c_str(), &dst) == 0) {
        // Onto itself the replacement would read what it is writing.
        if (!S_ISREG(dst.st_mode) || (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)) ok = false;
        // A read-only file cannot be opened for writing; replacing it would get round that.
        else if (win::GetAttr(destination) & win::vbReadOnly) ok = false;
    }
    if (ok) {
        ok = imaging::WriteFileAtomically(destination, [in](FILE* f) {
            char buf[4048];
            for (;;) {
                forms::DoEvents();
                size_t got = 0;
                while (got < sizeof buf) {
                    ssize_t n = read(in, buf + got, sizeof buf - got);
                    if (n < 0 && errno == EINTR) continue;
                    if (n < 0) return false;
                    if (n == 0) break;
                    got += static_cast<size_t>(n);
                }
                if (got == 0) return true;
                if (std::fwrite(buf, 1, got, f) != got) return false;
                if (got < sizeof buf) return true;
            }
        });
    }
    close(in);
    return ok;
}

std::string WithWriteFailure(const std::string& message, int error) {
    if (!imaging::DiskFull(error)) return message;
    const bool endsInBreak = message.size() >= 2 && message.compare(message.size() - 2, 2, "\r\n") == 0;
    return message + (endsInBreak ? "\r\n" : "\r\n\r\n") + kDiskFull;
}

}  // namespace basOrvikMain
