// One running copy per user, with real processes of this test program on the offscreen
// platform: a second start hands its path to the first and ends; without a path it is told the
// program runs; a channel left by a killed first copy does not block a new start.
#include "tests/mainwin/start_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/forms/controls.h"
#include "platform/win/eventloop.h"

extern char** environ;

namespace test_instance {

using namespace starttest;

namespace {

const char* kRole = "ORVIK_START_CHILD";
const char* kChannel = "ORVIK_START_CHANNEL";
const char* kRecord = "ORVIK_START_RECORD";
const char* kArgs = "ORVIK_START_ARGS";

void Append(const std::string& file, const std::string& line) {
    std::ofstream f(file, std::ios::app | std::ios::binary);
    f << line << '\n';
}

std::string ReadAll(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

const char* OutcomeName(basOrvikMain::StartOutcome o) {
    switch (o) {
        case basOrvikMain::StartOutcome::Running: return "Running";
        case basOrvikMain::StartOutcome::SecondInstance: return "SecondInstance";
        case basOrvikMain::StartOutcome::Ended: return "Ended";
        default: return "NotStarted";
    }
}

// The body of a child process: a start of the program with the channel, command line and
// record file the parent chose. Disabled in the program's own run; the parent runs it by name,
// and its exit code says whether the start came out as the role expects.
TEST(InstanceChild, DISABLED_Body) {
    const char* role = std::getenv(kRole);
    ASSERT_NE(role, nullptr) << "a child of the instance tests only";
    ASSERT_NE(std::getenv(kRecord), nullptr);
    ASSERT_NE(std::getenv(kChannel), nullptr);
    const std::string record = std::getenv(kRecord);
    win::SetInstanceChannelName(std::getenv(kChannel));
    basOrvikMain::SetCommandLineText(std::getenv(kArgs) ? std::getenv(kArgs) : "");
    basOrvikMain::StartupWait = [](int) {};
    forms::SetMsgBoxHook([&](const std::string& p, const std::string&, int flags) {
        Append(record, "MSG:" + p + "|" + std::to_string(flags));
        return forms::vbOK;
    });
    basOrvikMain::Main();
    Append(record, std::string("OUTCOME:") + OutcomeName(basOrvikMain::LastStartOutcome));
    // The first copy runs; every later one hands over and ends.
    EXPECT_STREQ(OutcomeName(basOrvikMain::LastStartOutcome), std::string(role) == "first" ? "Running" : "SecondInstance");
    if (basOrvikMain::LastStartOutcome == basOrvikMain::StartOutcome::Running) {
        forms::TextBox* box = basOrvikMain::MainFrameCommandBox();
        bool quit = false;
        if (box)
            box->Change.Connect([&] {
                if (box->Text().empty()) return;
                Append(record, "GOT:" + box->Text());
                if (box->Text() == "quit") quit = true;
            });
        Append(record, "LISTENING");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a bound, not a measure
        win::RunEventLoop([&] { return !quit && std::chrono::steady_clock::now() < end; });
    }
    basOrvikMain::EndProgram();
    forms::SetMsgBoxHook(nullptr);
    Append(record, "END");
}

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigHome();
        channel = UniqueChannel("inst");
    }
    void TearDown() override {
        for (pid_t p : children) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
    }

    pid_t Spawn(const std::string& role, const std::string& record, const std::string& args) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("ORVIK_START_", 0) == 0 || v.rfind("GTEST_", 0) == 0) continue;
            env.push_back(v);
        }
        env.push_back(std::string(kRole) + "=" + role);
        env.push_back(std::string(kChannel) + "=" + channel);
        env.push_back(std::string(kRecord) + "=" + record);
        env.push_back(std::string(kArgs) + "=" + args);
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe", filter = "--gtest_filter=InstanceChild.DISABLED_Body",
                    disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
        // The child's own output goes beside its record.
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        const std::string log = record + ".log";
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) return -1;
        children.push_back(pid);
        return pid;
    }

    // Waits (bounded) until the record holds the text.
    bool WaitFor(const std::string& record, const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            if (ReadAll(record).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    int Reap(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        children.erase(std::remove(children.begin(), children.end(), pid), children.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testutil::WorkFolder work{"orvik_instance"};
    std::string channel;
    std::vector<pid_t> children;
};

TEST_F(InstanceTest, SecondStartHandsItsPathOverOrIsToldTheProgramRuns) {
    const std::string first = work.dir + "first.txt";
    pid_t p1 = Spawn("first", first, "");
    ASSERT_GT(p1, 0);
    ASSERT_TRUE(WaitFor(first, "LISTENING")) << ReadAll(first);
    EXPECT_NE(ReadAll(first).find("OUTCOME:Running"), std::string::npos);

    // A path in quotes, a blank inside: sent as it stands.
    const std::string second = work.dir + "second.txt";
    pid_t p2 = Spawn("second", second, "\"/tmp/some picture.png\"");
    ASSERT_GT(p2, 0);
    EXPECT_EQ(Reap(p2), 0);
    EXPECT_EQ(ReadAll(second), "OUTCOME:SecondInstance\nEND\n");
    ASSERT_TRUE(WaitFor(first, "GOT:\"/tmp/some picture.png\"")) << ReadAll(first);

    // The same path once more arrives once more.
    pid_t p3 = Spawn("second", work.dir + "third.txt", "\"/tmp/some picture.png\"");
    EXPECT_EQ(Reap(p3), 0);
    ASSERT_TRUE(WaitFor(first, "GOT:\"/tmp/some picture.png\"\nGOT:\"/tmp/some picture.png\"")) << ReadAll(first);

    // No command line: the warning, and nothing reaches the first.
    const std::string fourth = work.dir + "fourth.txt";
    pid_t p4 = Spawn("second", fourth, "");
    EXPECT_EQ(Reap(p4), 0);
    EXPECT_EQ(ReadAll(fourth), "MSG:Program is already running.\r\n\r\n|48\nOUTCOME:SecondInstance\nEND\n");

    pid_t pq = Spawn("second", work.dir + "quit.txt", "quit");
    EXPECT_EQ(Reap(pq), 0);
    ASSERT_TRUE(WaitFor(first, "END"));
    EXPECT_EQ(Reap(p1), 0);
    const std::string all = ReadAll(first);
    EXPECT_EQ(all.find("MSG:"), std::string::npos) << all;
}

TEST_F(InstanceTest, AChannelLeftByAKilledCopyDoesNotBlockANewStart) {
    const std::string first = work.dir + "killed.txt";
    pid_t p1 = Spawn("first", first, "");
    ASSERT_TRUE(WaitFor(first, "LISTENING")) << ReadAll(first);
    kill(p1, SIGKILL);
    Reap(p1);
    win::SetInstanceChannelName(channel);
    struct stat st{};
    const bool socketLeft = stat(win::InstanceSocketPath().c_str(), &st) == 0;
    win::SetInstanceChannelName("");
    EXPECT_TRUE(socketLeft);  // the killed copy could not remove it

    const std::string fresh = work.dir + "fresh.txt";
    pid_t p2 = Spawn("first", fresh, "");
    ASSERT_TRUE(WaitFor(fresh, "LISTENING")) << ReadAll(fresh);
    EXPECT_NE(ReadAll(fresh).find("OUTCOME:Running"), std::string::npos);
    pid_t pq = Spawn("second", work.dir + "quit.txt", "quit");
    EXPECT_EQ(Reap(pq), 0);
    ASSERT_TRUE(WaitFor(fresh, "END"));
    EXPECT_EQ(Reap(p2), 0);
}

}  // namespace

}  // namespace test_instance
