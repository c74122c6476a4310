// A stand-in for the desktop's URL opener: a folder that alone makes up PATH while the object lives,
// holding an `xdg-open` script (once Make is called) that writes its arguments, one a line, to the
// file `asked` and exits with the code it was made with.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/basic/basic.h"
#include "tests/test_util/files.h"

namespace testutil {

// Runs the program's events until done() holds, half a minute at most; done()'s last answer.
inline bool EventsUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < until) {
        basic::DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

struct StandInOpener {
    WorkFolder folder{"orvik_opener_"};
    std::string savedPath;
    bool hadPath = false;

    StandInOpener() {
        if (const char* p = std::getenv("PATH")) {
            hadPath = true;
            savedPath = p;
        }
        // Only the stand-in's folder: the machine's own opener, if any, is never found.
        setenv("PATH", folder.dir.c_str(), 1);
    }
    ~StandInOpener() {
        if (hadPath) {
            setenv("PATH", savedPath.c_str(), 1);
        } else {
            unsetenv("PATH");
        }
    }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    std::string Path(const std::string& name) const { return folder.dir + name; }

    // The opener exits with `code`; with `hold` it first waits for Release (a minute at most), so
    // that it is still running for as long as the test wants. Without Make there is no opener.
    void Make(int code, bool hold = false) {
        for (const char* f : {"asked", "release", "pid"}) std::remove(Path(f).c_str());
        std::ostringstream s;
        // PATH holds no tools: the script uses shell built-ins and full paths only.
        s << "#!/bin/sh\n"
          << "echo $$ > '" << Path("pid") << "'\n"
          << "printf '%s\\n' \"$@\" > '" << Path("asked") << "'\n";
        if (hold)
            s << "n=0\nwhile [ ! -e '" << Path("release") << "' ] && [ $n -lt 1200 ]; do /bin/sleep 0.05; n=$((n+1)); done\n";
        s << "exit " << code << "\n";
        const std::string script = Path("xdg-open");
        std::ofstream(script, std::ios::trunc) << s.str();
        chmod(script.c_str(), 0755);
    }
    void Release() const { std::ofstream(Path("release")) << "go\n"; }

    // The lines the opener was asked with; empty when it has not run (yet).
    std::vector<std::string> Asked() const {
        std::ifstream f(Path("asked"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(f, line);) lines.push_back(line);
        return lines;
    }

    // True once the opener ran and its process is gone. A program that started it as its child
    // has heard of its end by then: the process is gone only once it was reaped, and Qt reaps and
    // reports in the same step.
    bool Ended() const {
        long pid = 0;
        std::ifstream(Path("pid")) >> pid;
        return pid > 0 && !Asked().empty() && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
    // Events run until the opener has ended (half a minute at most); false when it has not.
    bool EndHeard() const {
        return EventsUntil([this] { return Ended(); });
    }
};

}  // namespace testutil
