// The instance channel between two processes: this test program starts itself as the second one.
#include "platform/win/instance.h"

#include "platform/basic/basic.h"
#include "platform/win/clipboard.h"
#include "platform/win/event_runs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test_instance {

namespace {

constexpr const char* kChildEnv = "ORVIK_INSTANCE_CHILD";
const std::string kLine = "orvikpaint \"/tmp/a b/pic.png\" -x \xc3\xa9";

std::string TestChannel() { return "orvikpaint-test-" + std::to_string(getpid()); }

// Waits for the child a bounded time; kills it when it overstays.
int WaitChild(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -2;
}

// Runs the event loop, so that a server in this process answers, until the child ends.
int WaitChildServing(pid_t pid) {
    int status = 0, code = -2;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (waitpid(pid, &status, WNOHANG) != pid) return;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    if (code == -2) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return code;
}

constexpr uid_t kNobody = 65534;
// RawSend's results besides 0 (sent) and 2 to 6 (a call failed): what the server did next.
constexpr int kHungUp = 10, kHeard = 11, kKeptOpen = 12;

// The bytes of one command line as the channel frames it: length, kind, text.
std::string CommandFrame(const std::string& line) {
    const uint32_t n = uint32_t(line.size() + 1);
    std::string frame = {char(n >> 24), char(n >> 16), char(n >> 8), char(n), 'C'};
    return frame + line;
}

// A forked child's client: raw calls only (no Qt, no allocation after fork). Sends the frame;
// given sentFd, it then says so through it and waits for the server to close the connection, as
// it does on a stranger.
int RawSend(const std::string& path, const std::string& frame, int sentFd = -1) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return 2;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return 2;
    std::copy(path.begin(), path.end(), addr.sun_path);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 5;
    if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size())) return 4;
    int result = 0;
    if (sentFd >= 0) {
        if (write(sentFd, "s", 1) != 1) return 6;
        timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char c;
        ssize_t r = read(fd, &c, 1);
        result = r > 0 ? kHeard : r == 0 || errno == ECONNRESET ? kHungUp : kKeptOpen;
    }
    close(fd);
    return result;
}

}  // namespace

// The second process's part: disabled, so that only the first process runs it, in its child.
TEST(InstanceChild, DISABLED_SendsItsCommandLine) {
    const char* channel = std::getenv(kChildEnv);
    ASSERT_NE(channel, nullptr) << "runs as the second instance only";
    win::SetInstanceChannelName(channel);
    ASSERT_TRUE(win::IsPrevInstance());
    std::string answer;
    ASSERT_TRUE(win::AskRunningInstance("window titles", answer));
    EXPECT_EQ(answer, "answer to: window titles");
    ASSERT_TRUE(win::SendToRunningInstance(kLine));
}

TEST(Instance, SecondProcessHandsOverItsCommandLine) {
    win::SetInstanceChannelName(TestChannel());
    EXPECT_FALSE(win::IsPrevInstance());
    std::vector<std::string> got;
    QEventLoop loop;
    ASSERT_TRUE(win::StartInstanceServer([&](const std::string& line) { got.push_back(line); loop.quit(); },
                                         [](const std::string& q) { return "answer to: " + q; }));
    EXPECT_TRUE(win::IsPrevInstance());

    const std::string env = std::string(kChildEnv) + "=" + TestChannel();
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind(std::string(kChildEnv) + "=", 0) != 0) envs.push_back(*e);
    envs.push_back(env);
    std::vector<char*> envp;
    for (std::string& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    char arg0[] = "test_platform_win";
    char arg1[] = "--gtest_filter=InstanceChild.DISABLED_SendsItsCommandLine";
    char arg2[] = "--gtest_also_run_disabled_tests";
    char arg3[] = "--gtest_brief=1";
    char* argv[] = {arg0, arg1, arg2, arg3, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);

    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (got.empty()) loop.exec();
    EXPECT_EQ(WaitChild(pid), 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], kLine);
    win::StopInstanceServer();
    EXPECT_FALSE(win::IsPrevInstance());
    win::SetInstanceChannelName("");
}

// The handler of a line may run an inner event loop (a window that loads, a message box); the
// sender hangs up meanwhile and its connection is freed. The lines still come, whole, one at a
// time and in order.
TEST(Instance, AHandlersInnerLoopOutlivesTheConnection) {
    win::SetInstanceChannelName(TestChannel() + "-inner");
    EXPECT_FALSE(win::IsPrevInstance());
    std::vector<std::string> got;
    QEventLoop loop;
    ASSERT_TRUE(win::StartInstanceServer([&](const std::string& line) {
        got.push_back(line);
        if (line == "first") {
            QEventLoop inner;  // long enough for the hang-up to be seen and the connection freed
            QTimer::singleShot(300, &inner, &QEventLoop::quit);
            inner.exec();
            got.push_back("first done");
        }
        if (got.size() >= 3) loop.quit();
    }));
    // Two lines in one connection, and the sender gone before the server even looks.
    ASSERT_EQ(RawSend(win::InstanceSocketPath(), CommandFrame("first") + CommandFrame("second")), 0);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "first done", "second"}));
    win::StopInstanceServer();
    win::SetInstanceChannelName("");
}

// A line that comes while a run is going (an event's handler letting events run) waits until the
// run has returned, as a menu choice does; one that comes while a modal loop is open (a dialog
// that may work on the picture the line would replace) waits until the loop has ended, though
// nothing in the loop is a run.
TEST(Instance, ALineThatComesDuringARunOrAModalLoopWaitsForIt) {
    win::EnsureApplication();
    const struct {
        const char* name;
        std::function<void(std::vector<std::string>&)> holding;  // sends the line while it holds
    } cases[] = {
        {"run", [](std::vector<std::string>& got) {
             got.push_back("run");
             EXPECT_EQ(RawSend(win::InstanceSocketPath(), CommandFrame("during")), 0);
             for (int i = 0; i < 40; ++i) {
                 basic::DoEvents();
                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
             }
             got.push_back("run ends");
         }},
        {"modal", [](std::vector<std::string>& got) {
             {
                 win::OwnLevel level;
                 got.push_back("modal");
                 EXPECT_TRUE(win::ModalLoopOpen());
                 EXPECT_EQ(RawSend(win::InstanceSocketPath(), CommandFrame("during")), 0);
                 QEventLoop modal;  // the dialog's own loop: every event is delivered in it
                 QTimer::singleShot(300, &modal, &QEventLoop::quit);
                 modal.exec();
                 got.push_back("modal ends");
             }
             EXPECT_FALSE(win::ModalLoopOpen());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win::SetInstanceChannelName(TestChannel() + "-" + c.name);
        std::vector<std::string> got;
        QEventLoop loop;
        ASSERT_TRUE(win::StartInstanceServer([&](const std::string& line) {
            got.push_back(line);
            loop.quit();
        }));
        QTimer::singleShot(0, [&] { c.holding(got); });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(got, (std::vector<std::string>{c.name, std::string(c.name) + " ends", "during"}));
        win::StopInstanceServer();
        win::SetInstanceChannelName("");
    }
}

TEST(Instance, StaleSocketIsReplaced) {
    win::SetInstanceChannelName(TestChannel() + "-stale");
    const std::string path = win::InstanceSocketPath();
    // A socket file nobody listens on, as a crashed copy leaves it.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::copy(path.begin(), path.end(), addr.sun_path);
    unlink(path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
    EXPECT_FALSE(win::IsPrevInstance());
    EXPECT_TRUE(win::StartInstanceServer([](const std::string&) {}));
    EXPECT_TRUE(win::IsPrevInstance());
    win::StopInstanceServer();
    win::SetInstanceChannelName("");
}

TEST(Instance, LiveListenerIsLeftAlone) {
    win::SetInstanceChannelName(TestChannel() + "-live");
    const std::string path = win::InstanceSocketPath();
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::copy(path.begin(), path.end(), addr.sun_path);
    unlink(path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(fd, 4), 0);
    EXPECT_TRUE(win::IsPrevInstance());
    EXPECT_FALSE(win::StartInstanceServer([](const std::string&) {}));
    EXPECT_EQ(access(path.c_str(), F_OK), 0);  // the other copy's socket is still there
    close(fd);
    unlink(path.c_str());
    win::SetInstanceChannelName("");
}

// The other user is only told no by the peer check: the socket is open to all and in the shared
// temporary folder. A same-user line sent the same raw way afterwards must arrive, and only it.
TEST(Instance, OtherUsersAreNotHeard) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    win::SetInstanceChannelName(TestChannel() + "-other");
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRun = run ? run : "";
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(win::IsPrevInstance());  // and the application object is there for the loop
    std::vector<std::string> got;
    QEventLoop loop;
    ASSERT_TRUE(win::StartInstanceServer([&](const std::string& line) { got.push_back(line); loop.quit(); }));
    const std::string path = win::InstanceSocketPath();
    ASSERT_EQ(chmod(path.c_str(), 0777), 0);  // let the other user reach the socket at all

    const std::string strangers = CommandFrame("from another user"), ours = CommandFrame("from this user");

    // The stranger's frame is waiting in the socket before the server sees the connection at all.
    int sent[2];
    ASSERT_EQ(pipe(sent), 0);
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        close(sent[0]);
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
        _exit(RawSend(path, strangers, sent[1]));
    }
    close(sent[1]);
    char c = 0;
    EXPECT_EQ(read(sent[0], &c, 1), 1);  // nothing when the child failed before
    close(sent[0]);
    EXPECT_EQ(WaitChildServing(other), kHungUp);
    pid_t same = fork();
    ASSERT_GE(same, 0);
    if (same == 0) _exit(RawSend(path, ours));
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (got.empty()) loop.exec();
    EXPECT_EQ(WaitChild(same), 0);
    EXPECT_EQ(got, std::vector<std::string>{"from this user"});
    win::StopInstanceServer();
    win::SetInstanceChannelName("");
    if (run) setenv("XDG_RUNTIME_DIR", savedRun.c_str(), 1);
}

}  // namespace test_instance
