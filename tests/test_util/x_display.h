// A private X display for a test whose program runs in a child that starts the test over (a
// death test run "threadsafe"): the parent starts Xvfb and sets the child's environment, the child
// finds DISPLAY, Qt on xcb and its flag set; the programs the test started end with it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/test_util/run_tool.h"

namespace testutil {

// One line of a child's output (without its end); empty when it ended first.
inline std::string ReadLine(int fd) {
    std::string s;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') s += c;
    return s;
}

// Ends the programs a test started, whichever way the test leaves.
struct Reaper {
    std::vector<pid_t> pids;
    ~Reaper() {
        for (pid_t p : pids) {
            kill(p, SIGTERM);
            int status = 0;
            waitpid(p, &status, 0);
        }
    }
};

class ChildDisplay {
public:
    explicit ChildDisplay(const char* childFlag) : flag_(childFlag) {}
    ~ChildDisplay() {
        Leave();
        if (xOut >= 0) close(xOut);
    }
    ChildDisplay(const ChildDisplay&) = delete;
    ChildDisplay& operator=(const ChildDisplay&) = delete;

    // True in the child, where the parent set everything up.
    bool InChild() const { return std::getenv(flag_) != nullptr; }
    // Xvfb of 320 x 240 x 24 on a free number, extra arguments after the screen's, its output
    // on xOut (closed with this), ended by reaper; DISPLAY set to it. False when it did not start.
    bool StartX(Reaper& reaper, const std::vector<std::string>& extra = {}) {
        int numbers[2];
        if (pipe(numbers) != 0) return false;
        std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", std::to_string(numbers[1]), "-screen", "0",
                                         "320x240x24"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"-nolisten", "tcp"});
        const pid_t x = StartTool(args, &xOut, {numbers[1]});
        close(numbers[1]);
        if (x > 0) reaper.pids.push_back(x);
        const std::string display = x > 0 ? ":" + ReadLine(numbers[0]) : std::string();
        close(numbers[0]);
        if (display.size() < 2) return false;
        setenv("DISPLAY", display.c_str(), 1);
        displaySet_ = true;
        return true;
    }
    // The child's environment: Qt on xcb, the flag set.
    void EnterChild() {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        oldPlatform_ = platform ? platform : "";
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The X keyboard library hands strndup buffers without an end; that check is not ours.
        const char* asan = std::getenv("ASAN_OPTIONS");
        oldAsan_ = asan ? asan : "";
        setenv("ASAN_OPTIONS", (oldAsan_ + ":strict_string_checks=0").c_str(), 1);
        setenv(flag_, "1", 1);
        entered_ = true;
    }
    // The test's own environment again.
    void Leave() {
        if (entered_) {
            unsetenv(flag_);
            setenv("ASAN_OPTIONS", oldAsan_.c_str(), 1);
            setenv("QT_QPA_PLATFORM", oldPlatform_.c_str(), 1);
            entered_ = false;
        }
        if (displaySet_) {
            unsetenv("DISPLAY");
            displaySet_ = false;
        }
    }

    int xOut = -1;

private:
    const char* flag_;
    std::string oldPlatform_, oldAsan_;
    bool entered_ = false, displaySet_ = false;
};

}  // namespace testutil
