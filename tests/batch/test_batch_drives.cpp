// The drive boxes of the batch windows, each shown by name: wherever the window's code or the user
// takes the folder list, the box names its drive, and its following reads no list again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/basOrvikNamedWindows.h"
#include "batch/frmOrvikBatchConvert.h"
#include "batch/frmOrvikBatchResize.h"
#include "platform/forms/dialogs.h"
#include "tests/batch/batch_fixture.h"
#include "tests/test_util/drive_follow.h"
#include "tests/test_util/start_folder.h"

namespace test_batch_drives {

namespace {

using namespace batch_test;

// Shows the window by name with the request; drive runs while it is up.
template <class W, class R>
void WhileUp(const char* name, R request, const std::function<void(W&)>& drive) {
    int shown = 0;
    forms::SetModalFormHook([&](forms::Form& f) {
        ++shown;
        drive(dynamic_cast<W&>(f));
    });
    EXPECT_TRUE(basOrvikMain::ShowNamedWindow<R>(name, request));
    forms::SetModalFormHook(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(forms::IsFormLoaded<W>());
}

TEST_F(BatchTest, EachDriveBoxFollowsItsFolderList) {
    const std::string home = Path("home");
    std::filesystem::create_directories(home);
    testutil::StartPickersIn(keep, home);
    // The lists start where pickers start: the home, a drive of its own.
    const auto walk = [&](testutil::WindowLists lists) {
        testutil::WalkDrives(lists, forms::StartFolder(), home, home, Path("elsewhere"), boxes);
    };
    using Convert = frmOrvikBatchConvert;
    using Resize = frmOrvikBatchResize;
    const auto resize = [&](Resize& w) {
        walk({w.DrvList, w.folList, w.filList});
        w.cmdExit.DoClick();
    };
    struct Case {
        const char* window;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"converter to BMP",
         [&] {
             WhileUp<Convert>("frmOrvikBatchConvert", BatchConvertRequest{.target = BatchConvertBMP},
                              [&](Convert& w) {
                                  walk({w.DrvList, w.FolList, w.FilList});
                                  w.cmdButton[3].DoClick();
                              });
         }},
        {"batch resizer",
         [&] { WhileUp<Resize>("frmOrvikBatchResize", BatchResizeRequest{.mode = BatchResizeBatch}, resize); }},
        {"single file resizer",
         [&] { WhileUp<Resize>("frmOrvikBatchResize", BatchResizeRequest{.mode = BatchResizeSingleFile}, resize); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        c.show();
    }
}

}  // namespace

}  // namespace test_batch_drives
