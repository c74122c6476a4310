// An attempt made as a user without root's rights: root reads and writes past every permission,
// so as root the attempt runs in a child process that has become nobody; otherwise here.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testutil {

// The attempt's result, which must lie in 0..254; -1 when the child could not become nobody or
// did not end by returning it.
inline int AsNobody(const std::function<int()>& attempt) {
    if (geteuid() != 0) return attempt();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
        _exit(attempt() & 0xFF);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testutil
