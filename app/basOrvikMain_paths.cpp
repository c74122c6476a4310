#include "app/basOrvikMain_paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/basic/text.h"
#include "platform/forms/forms.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/files.h"

namespace basOrvikMain {

namespace {

// Code points, so that names in any language are counted and cut as characters.
std::u32string Chars(const std::string& s) {
    std::u32string out;
    size_t pos = 0;
    while (pos < s.size()) out.push_back(basic::DecodeUtf8(s, pos));
    return out;
}

std::string Utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) basic::AppendUtf8(out, c);
    return out;
}

bool ValidPath(const std::u32string& s) {
    if (s.size() <= 1 || s.size() >= 256) return false;
    if (s[0] != U'/') return false;
    for (char32_t c : s) {
        if (c < 32) return false;
        switch (c) {
            case U':': case U'?': case U'\\': case U'<': case U'>': case U'*': case U'|': case U'"':
                return false;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

std::string GetPathPart(const std::string& path, int part) {
    if (part < 1 || part > 7) return {};
    const std::u32string s = Chars(basic::Trim(path));
    if (!ValidPath(s)) return {};

    // The last "/" with something after it; a "/" at the very end is passed over.
    size_t k = std::u32string::npos;
    for (size_t i = s.size() - 1; i-- > 0;) {
        if (s[i] == U'/') {
            k = i;
            break;
        }
    }
    if (k == std::u32string::npos) return {};
    const std::u32string folder = s.substr(0, k + 1);
    const std::u32string name = s.substr(k + 1);

    // The last "." of the name that has something after it.
    std::u32string ext;
    if (name.size() >= 2) {
        for (size_t i = name.size() - 1; i-- > 0;) {
            if (name[i] == U'.') {
                ext = name.substr(i);
                break;
            }
        }
    }
    const std::u32string bare = name.substr(0, name.size() - ext.size());

    switch (part) {
        case 1: return Utf8(folder + bare);
        case 2: return "/";
        case 3: return Utf8(folder);
        case 4: return name.size() > 1 ? Utf8(name) : std::string();
        case 5: return name.size() > 1 ? Utf8(bare) : std::string();
        case 6: return ext.size() > 1 ? Utf8(ext) : std::string();
        default: return ext.size() >= 2 ? Utf8(ext.substr(1)) : std::string();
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
    std::u32string p = Chars(path);
    int slashes = 0;
    size_t second = std::u32string::npos;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == U'/' && ++slashes == 2) second = i;
    }
    std::u32string s = p;
    if (slashes >= 4) s = p.substr(0, second) + U"/...../" + Chars(GetPathPart(path, 4));
    if (maxLength >= 0 && s.size() > static_cast<size_t>(maxLength)) {
        size_t tail = maxLength > 9 ? static_cast<size_t>(maxLength - 9) : 0;
        s = s.substr(0, 3) + U"......" + s.substr(s.size() - tail);
    }
    return Utf8(s);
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

}  // namespace basOrvikMain
