// File and folder services: attributes, times, copies, moves and listings by pattern.
#include "platform/win/files.h"
#include "platform/basic/text.h"

#include "platform/imaging/safe_write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// Trailing slashes go first, so "/a/b/" gives "b" and not an empty name. The size test leaves a
// lone "/" standing, which then yields "" because nothing follows its slash.
std::string NamePart(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The struct tm counts years from 1900 and months from 0, hence the offsets. The nanoseconds are
// dropped, so two times within the same second come out equal.
bool ToLocal(const timespec& ts, FileTime& out) {
    time_t t = ts.tv_sec;
    tm lt{};
    if (!localtime_r(&t, &lt)) return false;
    out = {lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec};
    return true;
}

// The inverse of ToLocal. The range test comes first because mktime would otherwise roll an
// out-of-range field over, turning month 13 into January of the next year.
bool FromLocal(const FileTime& t, timespec& out) {
    if (t.year < 1601 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 ||
        t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    tm lt{};
    lt.tm_year = t.year - 1900;
    lt.tm_mon = t.month - 1;
    lt.tm_mday = t.day;
    lt.tm_hour = t.hour;
    lt.tm_min = t.minute;
    lt.tm_sec = t.second;
    // A negative value lets the library decide whether daylight saving applied on that date; 0
    // would shift summer times by the saving offset.
    lt.tm_isdst = -1;
    time_t s = mktime(&lt);
    // mktime returns -1 on failure, but -1 is also the second before the epoch, so a result whose
    // fields read day 31 of 1969 is kept as a time.
    if (s == time_t(-1) && !(lt.tm_year == 69 && lt.tm_mday == 31)) return false;
    out.tv_sec = s;
    out.tv_nsec = 0;
    return true;
}

// 0 = modification, 1 = access.
bool SetTime(const std::string& path, const FileTime& t, int which) {
    timespec ts[2];
    // utimensat takes the access time in slot 0 and the modification time in slot 1. Both start as
    // "leave alone", and FromLocal then overwrites the chosen slot's tv_nsec with 0, so only that
    // time changes.
    ts[0].tv_nsec = UTIME_OMIT;
    ts[1].tv_nsec = UTIME_OMIT;
    timespec& target = which == 0 ? ts[1] : ts[0];
    if (!FromLocal(t, target)) return false;
    return utimensat(AT_FDCWD, path.c_str(), ts, 0) == 0;
}

bool MatchOne(const char* p, const char* s) {
    // Iterative wildcard match with one back-track point for the last "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        // The star is tested before the literal comparison, otherwise a "*" in the name would use
        // it up as a plain character. It first stands for nothing, and resume remembers where it
        // began.
        if (*p == '*') { star = p++; resume = s; continue; }
        if (*p && (*p == '?' || basic::LowerAscii(*p) == basic::LowerAscii(*s))) { ++p; ++s; continue; }
        if (!star) return false;
        // On a mismatch the last star swallows one more character and matching restarts behind it.
        // With "*ab" on "aab", "b" fails against the second "a", so resume moves to index 1, where
        // "ab" fits. Earlier stars never need another try.
        p = star + 1;
        s = ++resume;
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

// The first class that fits decides alone: an owner without the write bit gets false even when the
// group or the others have theirs.
bool UserMayWrite(const struct stat& st) {
    if (st.st_uid == geteuid()) return st.st_mode & S_IWUSR;
    if (st.st_gid == getegid()) return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
}

// Shared walk of both listings; keep sees each name with its stat result. A folder that cannot be
// opened gives an empty list, just like an empty one.
template <class Keep>
std::vector<std::string> List(const std::string& folder, bool includeHidden, Keep keep) {
    std::vector<std::string> names;
    std::string base = folder.empty() ? "./" : folder;
    if (base.back() != '/') base += '/';
    DIR* d = opendir(base.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (!includeHidden && n[0] == '.') continue;
        struct stat st;
        // stat follows symbolic links, so a link to a folder is listed as a folder, and a link
        // whose target is gone is skipped.
        if (stat((base + n).c_str(), &st) != 0) continue;
        if (keep(n, st)) names.push_back(n);
    }
    closedir(d);
    // readdir promises no order. The sort compares bytes, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderReadable(const std::string& path) {
    // Search permission matters as much as read: without it List could read the names, but each
    // stat would fail and the result would be empty.
    return FolderExists(path) && access(path.c_str(), R_OK | X_OK) == 0;
}

int64_t FileLength(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

// Callers must compare with -1 before testing bits, since -1 has every bit set. A hidden folder
// the user may not write gives 1 + 2 + 16 = 19.
int32_t GetAttr(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return -1;
    int32_t a = vbNormal;
    if (!UserMayWrite(st)) a |= vbReadOnly;
    std::string name = NamePart(path);
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= vbHidden;
    if (S_ISDIR(st.st_mode)) a |= vbDirectory;
    else if (S_ISREG(st.st_mode)) a |= vbArchive;
    return a;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return false;
    // Drops the file type and keeps the permission and special bits for chmod. Turning read-only
    // on and off again is not a round trip: 0664 becomes 0444, then 0644.
    mode_t m = st.st_mode & 07777;
    m = readOnly ? (m & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (m | S_IWUSR);
    return chmod(path.c_str(), m) == 0;
}

bool GetFileCreationTime(const std::string& path, FileTime& out) {
    struct statx sx;
    if (path.empty() || statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0)
        return false;
    // statx can succeed without a birth time; only the returned mask tells whether that field was
    // filled.
    const statx_timestamp& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
    return ToLocal(timespec{time_t(t.tv_sec), long(t.tv_nsec)}, out);
}

bool GetFileLastWriteTime(const std::string& path, FileTime& out) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && ToLocal(st.st_mtim, out);
}

bool GetFileLastAccessTime(const std::string& path, FileTime& out) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && ToLocal(st.st_atim, out);
}

bool SetFileLastWriteTime(const std::string& path, const FileTime& t) { return !path.empty() && SetTime(path, t, 0); }
bool SetFileLastAccessTime(const std::string& path, const FileTime& t) { return !path.empty() && SetTime(path, t, 1); }

bool DeleteFile(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself, so a symbolic link to a folder is removed as a link and its
    // target stays.
    if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(path.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
    if (from.empty() || to.empty()) return false;
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat src;
    // Checked on the open descriptor, so the test and the later reads concern the same file even
    // if the path is renamed meanwhile.
    bool ok = fstat(in, &src) == 0 && S_ISREG(src.st_mode);
    struct stat dst;
    if (ok && stat(to.c_str(), &dst) == 0) {
        if (failIfExists || !S_ISREG(dst.st_mode)) ok = false;
        else if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) ok = false;  // onto itself
    }
    if (ok) {
        ok = imaging::WriteFileAtomically(to, [in](FILE* f) {
            char buf[65536];
            for (;;) {
                ssize_t n = read(in, buf, sizeof buf);
                // A signal interrupted the read before any data came; it is simply tried again.
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return false;
                if (n == 0) return true;
                if (std::fwrite(buf, 1, size_t(n), f) != size_t(n)) return false;
            }
        });
    }
    close(in);
    if (ok) {
        // Set after the write, which would otherwise leave its own times. The values come from the
        // fstat made before the first read, so that reading does not alter the access time copied.
        timespec ts[2] = {src.st_atim, src.st_mtim};
        utimensat(AT_FDCWD, to.c_str(), ts, 0);  // a copy that keeps the new time is still a copy
    }
    return ok;
}

bool MoveFile(const std::string& from, const std::string& to) {
    struct stat st;
    if (from.empty() || to.empty() || lstat(from.c_str(), &st) != 0) return false;
    struct stat dst;
    // rename would silently replace an existing file, so the target is looked up first. lstat also
    // counts a dangling link as existing.
    if (lstat(to.c_str(), &dst) == 0) return false;
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    // Only a move across file systems falls back to copying. As st comes from lstat, a symbolic
    // link is refused here, like a folder.
    if (errno != EXDEV || !S_ISREG(st.st_mode)) return false;
    if (!CopyFile(from, to, true)) return false;
    // If the source cannot be removed the result is false, though the finished copy stays at the
    // target.
    return unlink(from.c_str()) == 0;
}

bool MatchesPattern(const std::string& name, const std::string& patterns) {
    size_t pos = 0;
    // For "*.bmp; *.gif" the first pass ends at the semicolon, index 5; the second starts at 6,
    // skips the blank and takes "*.gif". pos then becomes 13, past the size of 12, and the loop
    // ends. Empty pieces match nothing, so an empty list accepts no name.
    while (pos <= patterns.size()) {
        size_t semi = patterns.find(';', pos);
        if (semi == std::string::npos) semi = patterns.size();
        size_t b = pos, e = semi;
        while (b < e && patterns[b] == ' ') ++b;
        while (e > b && patterns[e - 1] == ' ') --e;
        std::string p = patterns.substr(b, e - b);
        const char* pat = p == "*.*" ? "*" : p.c_str();
        if (!p.empty() && MatchOne(pat, name.c_str())) return true;
        pos = semi + 1;
    }
    return false;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& patterns, bool includeHidden) {
    return List(folder, includeHidden, [&](const std::string& n, const struct stat& st) {
        return S_ISREG(st.st_mode) && MatchesPattern(n, patterns);
    });
}

std::vector<std::string> ListFolders(const std::string& folder, bool includeHidden) {
    return List(folder, includeHidden, [](const std::string&, const struct stat& st) { return S_ISDIR(st.st_mode); });
}

std::string FileExtension(const std::string& path) {
    std::string name = NamePart(path);
    size_t dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".profile" gives "", while "a.tar.gz"
    // gives "gz".
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

bool HasExtension(const std::string& path, const std::string& ext) {
    // One leading dot is dropped to suit FileExtension's form. An ext of "" or "." therefore asks
    // for a name without extension.
    std::string want = (!ext.empty() && ext[0] == '.') ? ext.substr(1) : ext;
    std::string have = FileExtension(path);
    return basic::SameTextAscii(have, want);
}

}  // namespace win
