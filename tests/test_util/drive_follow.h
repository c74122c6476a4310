// A window's drive box walked with its folder list, as the user and the window's own code move the
// list: into a folder of another drive, up by a double-click, out to a folder of the root's drive,
// onto a drive chosen, down by a double-click, onto a drive that went away, and back to where the
// window started. After
// each move the box names the drive of the folder reached, and the folder and file lists were
// read once: the box's following browses nothing, and a drive that cannot be opened moves nothing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/forms/filelists.h"

namespace testutil {

struct WindowLists {
    forms::DriveListBox& drives;
    forms::DirListBox& folders;
    forms::FileListBox& files;
};

inline const std::string& PromptOf(const std::string& prompt) { return prompt; }
template <class B>
const std::string& PromptOf(const B& box) {
    return box.prompt;
}

// home: a drive of its own (the user's home, or one listed here) holding the folder "sub";
// elsewhere: a folder on the root's drive outside it. The window started in `start`, on the drive
// `startDrive`. `boxes` are the window test's message boxes (each a prompt, or with a .prompt).
template <class Boxes>
void WalkDrives(WindowLists w, const std::string& start, const std::string& startDrive, const std::string& home,
                const std::string& elsewhere, const Boxes& boxes) {
    const auto plain = [](std::string f) {
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        return f;
    };
    const std::string sub = plain(home) + "/sub", gone = plain(home) + "_gone";
    std::filesystem::create_directories(sub);
    std::filesystem::create_directories(elsewhere);
    EXPECT_EQ(w.folders.Path(), plain(start));
    EXPECT_EQ(w.drives.Drive(), plain(startDrive)) << "the drive of the folder the window starts in";
    w.drives.SetDriveList({"/", home, gone});
    ASSERT_EQ(w.drives.ListCount(), 3);

    const auto Entry = [&](const std::string& folder) {
        for (int i = 0; i < w.folders.ListCount(); ++i)
            if (w.folders.List(i) == folder) return i;
        ADD_FAILURE() << folder << " is not listed";
        return 0;
    };
    int folderReads = 0, fileReads = 0;
    const auto a = w.folders.Change.Connect([&] { ++folderReads; });
    const auto b = w.files.PathChange.Connect([&] { ++fileReads; });
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string folder, drive;
        bool refused = false;
    };
    const Step steps[] = {
        {"the code sets a folder of the home", [&] { w.folders.SetPath(sub); }, sub, plain(home)},
        {"a double-click on the parent", [&] { w.folders.OpenEntry(-2); }, plain(home), plain(home)},
        {"the code sets a folder of the root's drive", [&] { w.folders.SetPath(elsewhere); }, plain(elsewhere), "/"},
        {"the user chooses the home", [&] { w.drives.SetListIndex(1); }, plain(home), plain(home)},
        {"a double-click on a sub-folder", [&] { w.folders.OpenEntry(Entry(sub)); }, sub, plain(home)},
        // Below the drive's top, so that a drive box put back by its Change would be seen moving it.
        {"the user chooses a drive that went away", [&] { w.drives.SetListIndex(2); }, sub, plain(home), true},
        {"back where the window started", [&] { w.folders.SetPath(start); }, plain(start), plain(startDrive)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const size_t shown = boxes.size();
        folderReads = fileReads = 0;
        s.act();
        EXPECT_EQ(w.folders.Path(), s.folder);
        EXPECT_EQ(w.drives.Drive(), s.drive);
        EXPECT_EQ(folderReads, s.refused ? 0 : 1);
        EXPECT_EQ(fileReads, s.refused ? 0 : 1);
        EXPECT_EQ(w.files.Path(), s.folder);
        ASSERT_EQ(boxes.size(), shown + (s.refused ? 1 : 0));
        if (s.refused) {
            EXPECT_EQ(PromptOf(boxes.back()), "Failed to change.");
        }
    }
    w.folders.Change.Disconnect(a);
    w.files.PathChange.Disconnect(b);
}

}  // namespace testutil
