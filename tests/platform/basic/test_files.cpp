// The session's private work folder and the regular-file reads.
#include "platform/basic/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/test_util/process_state.h"

namespace test_files {

TEST(SessionTempFolder, PrivateAndStable) {
    const std::string& f = basic::SessionTempFolder();
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.back(), '/');
    struct stat st {};
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(&basic::SessionTempFolder(), &f);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

void WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// A note as PendingFile writes it: the full name and its NUL.
void WriteNote(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string Whole(const std::string& path) { return path + '\0'; }

std::vector<std::string> Notes(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name).rfind("pending-", 0) == 0) out.push_back(folder + e->d_name);
        closedir(d);
    }
    return out;
}

// A killed session's folder (its lock free) goes with the hidden temporaries its notes name; a
// live session's (lock held), one without a lock and one of another name stay, and a note never
// removes a file that is not hidden.
TEST(SessionTempFolder, KilledSessionsAreSweptOthersKept) {
    const std::string base = basic::SessionTempFolder() + "sweep";
    const std::string pictures = basic::SessionTempFolder() + "pictures/";
    ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(pictures.c_str(), 0700), 0);
    const std::string temp = pictures + ".photo.png.AbC123.png", photo = pictures + "photo.png";
    WriteText(temp, "half");
    WriteText(photo, "whole");
    struct Case {
        const char* name;
        bool lock, held, swept;
    };
    const Case cases[] = {
        {"orvikpaint-dead01", true, false, true},
        {"orvikpaint-live01", true, true, false},
        {"orvikpaint-nolock", false, false, false},
        {"otherprog-dead01", true, false, false},
    };
    std::vector<int> held;
    for (const Case& c : cases) {
        const std::string folder = base + "/" + c.name + "/";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        WriteText(folder + "undo1.bin", "snapshot");
        WriteNote(folder + "pending-1", Whole(temp));
        WriteNote(folder + "pending-2", Whole(photo));
        if (!c.lock) continue;
        WriteText(folder + "lock", "");
        if (c.held) {
            const int fd = open((folder + "lock").c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
            held.push_back(fd);
        }
    }
    basic::RemoveStaleSessionFolders(base);
    for (const Case& c : cases) EXPECT_EQ(Exists(base + "/" + c.name), !c.swept) << c.name;
    EXPECT_FALSE(Exists(temp)) << "the dead session's temporary";
    EXPECT_TRUE(Exists(photo)) << "a note never removes a file that is not hidden";
    for (int fd : held) close(fd);
    std::filesystem::remove_all(base);
    std::filesystem::remove_all(pictures);
}

// A note removes only the one temporary it names whole: one cut short by a kill (no NUL at its
// end), one naming two files, a relative name, or a hidden file without a temporary's name leave
// their files alone.
TEST(SessionTempFolder, ANoteRemovesOnlyTheTemporaryItNamesWhole) {
    const std::string base = basic::SessionTempFolder() + "notes";
    const std::string pictures = basic::SessionTempFolder() + "noted/";
    const std::string dead = base + "/orvikpaint-dead02/";
    ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(pictures.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dead.c_str(), 0700), 0);
    WriteText(dead + "lock", "");
    const std::string temp = pictures + ".photo.png.AbC123.png";
    struct Case {
        const char* label;
        const char* file;  // in pictures
        std::string note;
        bool removed;
    } cases[] = {
        {"whole", ".photo.png.AbC123.png", Whole(temp), true},
        {"no extension", ".photo.png.Zz9Zz9", Whole(pictures + ".photo.png.Zz9Zz9"), true},
        {"cut short", ".photo.png.AbC123", (pictures + ".photo.png.AbC123.png").substr(0, temp.size() - 4), false},
        {"all but its NUL", ".photo.png.XyZ789.png", pictures + ".photo.png.XyZ789.png", false},
        {"two names", ".two.png.Tw0Tw0.png",
         Whole(pictures + ".two.png.Tw0Tw0.png") + Whole(pictures + ".two.png.Tw0Tw0.png"), false},
        {"relative", ".rel.png.ReL123.png", Whole("noted/.rel.png.ReL123.png"), false},
        {"hidden, no temporary's name", ".config", Whole(pictures + ".config"), false},
        {"another extension", ".photo.png.AbC123.jpg", Whole(pictures + ".photo.png.AbC123.jpg"), false},
        {"not hidden", "photo.png", Whole(pictures + "photo.png"), false},
        {"empty", ".empty.png.Empty1.png", "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        WriteText(pictures + c.file, "bytes");
        WriteNote(dead + "pending-" + std::to_string(++n), c.note);
    }
    basic::RemoveStaleSessionFolders(base);
    EXPECT_FALSE(Exists(dead));
    for (const Case& c : cases) EXPECT_EQ(Exists(pictures + c.file), !c.removed) << c.label;
    std::filesystem::remove_all(base);
    std::filesystem::remove_all(pictures);
}

// The names CreateTemporary gives, and only those, have a temporary's shape.
TEST(PendingFile, TemporaryNames) {
    struct Case {
        const char* name;
        bool temporary;
    } cases[] = {
        {".photo.png.AbC123.png", true},  {".photo.png.AbC123", true},      {"..photo.png.AbC123.png.Zz9Zz9", true},
        {".x.Ab3dE9", true},              {"..bashrc.Ab3dE9", true},         {".a.b.tar.gz.Ab3dE9.gz", true},
        {".photo.png.AbC123.jpg", false}, {".photo.png.AbC12.png", false},  {".photo.png.AbC-23.png", false},
        {".png.AbC123.png", false},       {"photo.png.AbC123.png", false},  {".AbC123", false},
        {".config", false},               {".photo.png", false},            {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(basic::IsTemporaryName(c.name), c.temporary) << c.name;
}

// A temporary is noted before it exists and made new: a name another file took meanwhile is left
// to that file and another is chosen. The note goes with its PendingFile.
TEST(PendingFile, ATemporaryIsNotedBeforeItIsMade) {
    const std::string folder = basic::SessionTempFolder() + "made";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    auto noted = [&](const std::string& path) {
        std::vector<uint8_t> bytes;
        for (const std::string& n : Notes(basic::SessionTempFolder()))
            if (basic::ReadRegularFile(n, bytes, 8192) && std::string(bytes.begin(), bytes.end()) == Whole(path))
                return true;
        return false;
    };
    std::vector<std::string> steps;
    std::string taken;  // a name another file took between the note and the making
    testutil::Restore restore;
    restore.Then([] { basic::SetTemporaryStepHookForTests(nullptr); });
    basic::SetTemporaryStepHookForTests([&](int step, const std::string& path) {
        steps.push_back(std::to_string(step) + (noted(path) ? " noted" : "") + (Exists(path) ? " there" : ""));
        if (step == 1 && taken.empty()) {
            taken = path;
            WriteText(path, "another's");
        }
    });
    std::string path;
    std::unique_ptr<basic::PendingFile> note;
    const int fd = basic::CreateTemporary(folder, "photo.png", true, path, note);
    basic::SetTemporaryStepHookForTests(nullptr);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(steps, (std::vector<std::string>{"0", "1 noted", "0", "1 noted", "2 noted there"}));
    EXPECT_NE(path, taken);
    EXPECT_EQ(path.rfind(folder + "/.photo.png.", 0), 0u) << path;
    EXPECT_TRUE(basic::IsTemporaryName(path.substr(folder.size() + 1))) << path;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(noted(path));
    EXPECT_FALSE(noted(taken));
    note.reset();
    EXPECT_FALSE(noted(path));
    std::filesystem::remove_all(folder);
}

// A killed session's folder as it was made, for the sweeps below: its undo file and its lock.
void KilledSession(const std::string& folder) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
    WriteText(folder + "/undo1.bin", "snapshot");
    WriteText(folder + "/lock", "");
}

// Only what SessionTempFolder makes counts as a killed session's: the name mkdtemp gives, a folder
// (no link) of this user with mode 0700 and a lock that is a regular file of this user.
TEST(SessionTempFolder, TheSweepTakesOnlyFoldersAsTheyWereMade) {
    const std::string base = basic::SessionTempFolder() + "strict";
    const std::string elsewhere = basic::SessionTempFolder() + "elsewhere";
    ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
    KilledSession(elsewhere);
    struct Case {
        const char* name;
        void (*make)(const std::string& folder, const std::string& elsewhere);
        bool swept;
    };
    const Case cases[] = {
        {"orvikpaint-Ab3dE9", [](const std::string& f, const std::string&) { KilledSession(f); }, true},
        {"orvikpaint-Ab3dE", [](const std::string& f, const std::string&) { KilledSession(f); }, false},
        {"orvikpaint-Ab3dE9x", [](const std::string& f, const std::string&) { KilledSession(f); }, false},
        {"orvikpaint-Ab.dE9", [](const std::string& f, const std::string&) { KilledSession(f); }, false},
        {"orvikpaint-mode75",
         [](const std::string& f, const std::string&) {
             KilledSession(f);
             chmod(f.c_str(), 0750);
         },
         false},
        {"orvikpaint-link01", [](const std::string& f, const std::string& e) { ASSERT_EQ(symlink(e.c_str(), f.c_str()), 0); },
         false},
        {"orvikpaint-lnlock",
         [](const std::string& f, const std::string& e) {
             ASSERT_EQ(mkdir(f.c_str(), 0700), 0);
             ASSERT_EQ(symlink((e + "/lock").c_str(), (f + "/lock").c_str()), 0);
         },
         false},
        {"orvikpaint-dirlck",
         [](const std::string& f, const std::string&) {
             ASSERT_EQ(mkdir(f.c_str(), 0700), 0);
             ASSERT_EQ(mkdir((f + "/lock").c_str(), 0700), 0);
         },
         false},
        {"orvikpaint-others",
         [](const std::string& f, const std::string&) {
             KilledSession(f);
             // Another user's folder (root can make one; others cannot, and the case then is ours).
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
             }
         },
         geteuid() != 0},
    };
    for (const Case& c : cases) c.make(base + "/" + c.name, elsewhere);
    basic::RemoveStaleSessionFolders(base);
    for (const Case& c : cases) EXPECT_EQ(Exists(base + "/" + c.name), !c.swept) << c.name;
    EXPECT_TRUE(Exists(elsewhere + "/undo1.bin")) << "a link is never followed";
    std::filesystem::remove_all(base);
    std::filesystem::remove_all(elsewhere);
}

// The work folder is made in $TMPDIR, not in the runtime folder (a small tmpfs in memory), and its
// making sweeps killed sessions in both places, a live one's staying. Run in a new process, whose
// work folder is not made yet.
TEST(SessionTempFolder, MadeInTheTemporaryFolderNotTheRuntimeFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char tmpl[] = "/tmp/orvik_workplace_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl, tmp = root + "/tmp", run = root + "/run";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    KilledSession(tmp + "/orvikpaint-dead01");
    KilledSession(run + "/orvikpaint-dead02");
    KilledSession(run + "/orvikpaint-live01");
    const int held = open((run + "/orvikpaint-live01/lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const char* oldTmp = std::getenv("TMPDIR");
    const char* oldRun = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedTmp = oldTmp ? oldTmp : "", savedRun = oldRun ? oldRun : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    EXPECT_EXIT(
        {
            const std::string folder = basic::SessionTempFolder();
            const bool ok = folder.rfind(tmp + "/orvikpaint-", 0) == 0 && folder.size() == tmp.size() + 19 &&
                            !Exists(tmp + "/orvikpaint-dead01") && !Exists(run + "/orvikpaint-dead02") &&
                            Exists(run + "/orvikpaint-live01");
            std::fprintf(stderr, "work folder %s\n", folder.c_str());
            std::filesystem::remove_all(root);  // this process's own planted folders
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "work folder ");
    if (oldTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
    else unsetenv("TMPDIR");
    if (oldRun) setenv("XDG_RUNTIME_DIR", savedRun.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    close(held);
    std::filesystem::remove_all(root);
}

// Our own folder holds its lock: a sweep from another start leaves it.
TEST(SessionTempFolder, OwnFolderIsLocked) {
    const std::string own = basic::SessionTempFolder();
    const int fd = open((own + "lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
}

// A pending write is noted by its full name while the note lives, and the note goes with it.
TEST(PendingFile, NotedWhileAlive) {
    const std::string folder = basic::SessionTempFolder();
    const std::string target = "/somewhere/.picture.png.XyZ789.png";
    const size_t before = Notes(folder).size();
    {
        basic::PendingFile pending(target);
        const std::vector<std::string> notes = Notes(folder);
        ASSERT_EQ(notes.size(), before + 1);
        std::vector<uint8_t> bytes;
        bool found = false;
        for (const std::string& n : notes)
            if (basic::ReadRegularFile(n, bytes, 4096) && std::string(bytes.begin(), bytes.end()) == Whole(target))
                found = true;
        EXPECT_TRUE(found);
        basic::PendingFile relative("picture.png");  // not a full name: nothing noted
        EXPECT_EQ(Notes(folder).size(), before + 1);
    }
    EXPECT_EQ(Notes(folder).size(), before);
}

// Both readers take regular files only; a pipe is refused at once (no writer ever comes).
TEST(RegularFiles, ReadAndOpenRefuseWhatIsNoFile) {
    const std::string dir = basic::SessionTempFolder();
    const std::string file = dir + "plain.bin", pipe = dir + "pipe.bin", missing = dir + "missing.bin";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("abc", f);
        std::fclose(f);
    }
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    std::vector<uint8_t> bytes;
    EXPECT_TRUE(basic::ReadRegularFile(file, bytes, 3));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_FALSE(basic::ReadRegularFile(file, bytes, 2));  // larger than allowed
    EXPECT_TRUE(bytes.empty());

    std::FILE* f = basic::OpenRegularFile(file);
    ASSERT_NE(f, nullptr);
    char buf[4] = {};
    EXPECT_EQ(std::fread(buf, 1, 4, f), 3u);  // reads block normally again
    EXPECT_STREQ(buf, "abc");
    std::fclose(f);

    for (const std::string& p : {pipe, missing, dir, std::string()}) {
        EXPECT_FALSE(basic::ReadRegularFile(p, bytes, 100)) << p;
        EXPECT_EQ(basic::OpenRegularFile(p), nullptr) << p;
    }
    std::remove(pipe.c_str());
    std::remove(file.c_str());
}

}  // namespace test_files
