// A look at the program's Open dialog with its preview panel beside the same dialog without it,
// by hand under a display (see tests/test_util/keep_up.h): open_plain.png, open_preview.png.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <filesystem>
#include <memory>
#include <string>

#include "app/basOrvikDialogExHook.h"
#include "app/basOrvikMain.h"
#include "app/preview/frmOrvikDialogEx.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/imaging/imaging.h"
#include "tests/app/preview/preview_image.h"
#include "tests/test_util/keep_up.h"

namespace test_open_dialog_look {

namespace {

namespace fs = std::filesystem;
namespace hook = basOrvikDialogExHook;

// The DISABLED_ prefix keeps googletest from running this unless disabled tests are asked for. The
// order matters: the plain dialog is built and shown while no hook is attached, the docked one
// afterwards from the same options.
TEST(OpenDialogLook, DISABLED_WithAndWithoutThePreviewPanel) {
    char tmpl[] = "/tmp/orvik_open_look_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string picture = dir + "/sunset over the bay.png";
    // Blue follows y (0 to 199) and green x / 2 (0 to 159), so neither byte wraps over 320 x 200
    // and the thumbnail shows one smooth gradient.
    ASSERT_TRUE(imaging::EncodePNG(picture, previewtest::MakeImage(
                                                320, 200,
                                                [](int x, int y) {
                                                    return previewtest::Px{uint8_t(y), uint8_t(x / 2), 220, 255};
                                                },
                                                false)));
    ASSERT_TRUE(imaging::EncodeBMP(dir + "/b.bmp", previewtest::MakeImage(
                                                       8, 6, [](int, int) { return previewtest::Px{0, 0, 0, 255}; },
                                                       false)));
    // The filters are built before the panel can load, because it takes its extensions from them
    // at load.
    basOrvikMain::ShowPreview = -1;
    basOrvikMain::BuildFileFilters(0);
    frmOrvikDialogEx::Register();

    forms::FileDialogOptions o;
    o.InitDir = dir;
    o.Filter = "Pictures (*.png;*.bmp)|*.png;*.bmp|All files (*.*)|*.*|";
    {
        // The inner scope destroys this dialog before the hook is installed below.
        std::unique_ptr<QWidget> plain(forms::detail::BuildFileDialogForTest(false, o));
        test_keep_up::KeepUp(plain.get(), "open_plain");
    }
    ASSERT_NE(hook::InstallPreviewHook(), nullptr);
    hook::AttachPreviewHook(o);
    {
        std::unique_ptr<QWidget> docked(forms::detail::BuildFileDialogForTest(false, o));
        auto* dlg = qobject_cast<QFileDialog*>(docked.get());
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(QString::fromStdString(picture));
        // Emitted by hand, so the panel gets the path whether or not selecting a file from code
        // raises the signal.
        emit dlg->currentChanged(QString::fromStdString(picture));
        test_keep_up::KeepUp(docked.get(), "open_preview");
    }
    // The hook's state is process-wide and outlives the dialog, so it is put back by hand.
    hook::OpenDialogHookProc(hook::WM_DESTROY);
    hook::OpenDialogWindow = nullptr;
    hook::SetPreviewPanelProvider(nullptr);
    fs::remove_all(dir);
}

}  // namespace

}  // namespace test_open_dialog_look
