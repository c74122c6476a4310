// How the benches put the peers' files on disk, so that both sides of a comparison end the same
// way. Our writers all go through imaging::WriteFileAtomically: a temporary in the target's
// folder, flushed, fsynced, renamed over the target. A peer library writes through that same
// function; an external tool writes a temporary that is then fsynced and renamed, inside the time.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/imaging/safe_write.h"

extern char** environ;

namespace bench_io {

// A peer library's writer on a FILE*, ending as ours do.
inline bool WriteLikeOurs(const std::string& path, const std::function<bool(FILE*)>& writer) {
    return imaging::WriteFileAtomically(path, writer);
}

// What an external tool wrote to tmp, fsynced and renamed over path.
inline bool SettleLikeOurs(const std::string& tmp, const std::string& path) {
    const int fd = ::open(tmp.c_str(), O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

// A program run directly (no shell), its output thrown away; the exit code, or -1.
inline int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A scratch file's path: on tmpfs where there is one, so that the disk is not what gets measured
// (both sides of a comparison fsync).
inline std::string ScratchPath(const std::string& name) {
    struct stat st {};
    return (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm/" : "/tmp/") + name;
}

// The real ImageMagick convert: the first one on PATH may be a wrapper with a start-up of its own.
inline std::string MagickConvert() { return ::access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert"; }

// The kind of file system under a folder, for the first line of a bench's output.
inline std::string FolderKind(const std::string& dir) {
    struct statfs s {};
    if (::statfs(dir.c_str(), &s) != 0) return "unknown";
    switch (static_cast<unsigned long>(s.f_type)) {
        case 0x01021994UL: return "tmpfs";
        case 0xEF53UL: return "ext4";
        case 0x58465342UL: return "xfs";
        case 0x9123683EUL: return "btrfs";
        case 0x794C7630UL: return "overlayfs";
        default: {
            char b[32];
            std::snprintf(b, sizeof b, "fs 0x%lx", static_cast<unsigned long>(s.f_type));
            return b;
        }
    }
}

}  // namespace bench_io
