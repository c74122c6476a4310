// The instance channel between two processes: this test program starts itself as the second one.
#include "platform/win/instance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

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

}  // namespace

// Runs only as the second process.
TEST(InstanceChild, SendsItsCommandLine) {
    const char* channel = std::getenv(kChildEnv);
    if (!channel) GTEST_SKIP() << "runs as the second instance only";
    win::SetInstanceChannelName(channel);
    ASSERT_TRUE(win::IsPrevInstance());
    std::string answer;
    ASSERT_TRUE(win::AskRunningInstance("window titles", answer));
    EXPECT_EQ(answer, "answer to: window titles");
    ASSERT_TRUE(win::SendToRunningInstance(kLine));
}

TEST(Instance, SecondProcessHandsOverItsCommandLine) {
    if (std::getenv(kChildEnv)) GTEST_SKIP();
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
    char arg1[] = "--gtest_filter=InstanceChild.*";
    char arg2[] = "--gtest_brief=1";
    char* argv[] = {arg0, arg1, arg2, nullptr};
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

TEST(Instance, StaleSocketIsReplaced) {
    if (std::getenv(kChildEnv)) GTEST_SKIP();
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
    if (std::getenv(kChildEnv)) GTEST_SKIP();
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

TEST(Instance, OtherUsersAreNotHeard) {
    if (std::getenv(kChildEnv)) GTEST_SKIP();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    win::SetInstanceChannelName(TestChannel() + "-other");
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRun = run ? run : "";
    unsetenv("XDG_RUNTIME_DIR");  // the shared temporary folder, where only the peer check guards
    std::vector<std::string> got;
    ASSERT_TRUE(win::StartInstanceServer([&](const std::string& line) { got.push_back(line); }));
    const std::string path = win::InstanceSocketPath();
    ASSERT_EQ(chmod(path.c_str(), 0777), 0);  // let the other user reach the socket at all
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {  // raw calls only: no Qt after fork
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), addr.sun_path);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(5);
        const char msg[] = {0, 0, 0, 2, 'h', 'i'};
        ssize_t n = write(fd, msg, sizeof msg);
        close(fd);
        _exit(n == ssize_t(sizeof msg) ? 0 : 4);
    }
    EXPECT_EQ(WaitChild(pid), 0);
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(got.empty());
    win::StopInstanceServer();
    win::SetInstanceChannelName("");
    if (run) setenv("XDG_RUNTIME_DIR", savedRun.c_str(), 1);
}
