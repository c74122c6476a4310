// Runs an outside program (icotool, convert, exiftool ...) with an argument vector, no shell.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testutil {

// Starts a program with an argument vector, its standard output into the pipe *out (the caller
// reads and closes it), standard error dropped; the descriptors in keep stay open in the child.
// The child's pid, or -1.
inline pid_t StartTool(const std::vector<std::string>& args, int* out, const std::vector<int>& keep = {}) {
    if (args.empty()) return -1;
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        const int nul = open("/dev/null", O_WRONLY);
        if (nul >= 0) dup2(nul, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (int fd : keep) fcntl(fd, F_SETFD, 0);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    *out = fds[0];
    return pid;
}

// Its exit code, or -1 when it could not be started or did not exit; standard output into out
// (read to the end either way, so a chatty tool never blocks), standard error dropped.
inline int RunTool(const std::vector<std::string>& args, std::string* out = nullptr) {
    int fd = -1;
    const pid_t pid = StartTool(args, &fd);
    if (pid < 0) return -1;
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    close(fd);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A looping GIF of frames 4 x 4 red frames, made by ImageMagick and gifsicle (convert's own
// -duplicate of a hundred frames takes seconds). True when written.
inline bool WriteRedFramesGif(const std::string& path, int frames) {
    const std::string one = path + ".one.gif";
    if (RunTool({"convert", "-size", "4x4", "xc:red", one}) != 0) return false;
    std::vector<std::string> args{"gifsicle", "--loopcount=0"};
    for (int i = 0; i < frames; ++i) args.push_back(one);
    args.insert(args.end(), {"-o", path});
    const bool ok = RunTool(args) == 0;
    unlink(one.c_str());
    return ok;
}

}  // namespace testutil
