// The common dialogs' front: Open and Save with their options and answers, the preview hook,
// the colour dialog and the printer choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <QFileDialog>
#include <QLineEdit>

#include "app/basOrvikDialogExHook.h"
#include "app/basOrvikMain_folders.h"
#include "app/clsOrvikDialog.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/printer.h"
#include "platform/gdi/gdi.h"

namespace test_dialogs {

namespace fs = std::filesystem;
namespace hook = basOrvikDialogExHook;
using forms::DialogAnswer;
using forms::DialogKind;
using forms::DialogRequest;

namespace {

// Sets only the cancel flag and leaves the other fields at their defaults, so a test that answers
// with it looks at the request itself or at what a cancel does to the caller's variables.
DialogAnswer Cancel() {
    DialogAnswer a;
    a.Cancel = true;
    return a;
}
// The path is not checked here. Tests hand in names that do not exist, such as missing.gif, and
// leave it to the code behind the hook to accept or refuse them.
DialogAnswer Choose(const std::string& path) {
    DialogAnswer a;
    a.Paths = {path};
    return a;
}

// Runs the dialogs without a window. The common dialog hook receives the finished request and
// returns a prepared answer, and the message box hook logs each text in boxes and returns
// boxAnswer. Tests then compare requests, boxes and the caller's variables. The files live in a
// temporary folder made anew for each test.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvik_appdialogs_XXXXXX";
        // mkdtemp writes the generated name over the X characters, so tmpl has to be a writable
        // array and dir is copied from it only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        Touch("a.gif");
        Touch("b.png");
        Touch("broken.bmp");
        fs::create_directory(dir + "/sub");
        forms::SetMsgBoxHook([this](const std::string& p, const std::string&, int) {
            boxes.push_back(p);
            // boxAnswer is read when the box is shown, not when the hook is set, so a test can
            // change it between two dialogs.
            return boxAnswer;
        });
    }
    // The hooks capture the fixture, and the printer list and the panel can be members of a
    // derived fixture. They are unhooked here because TearDown runs before those members are
    // destroyed.
    void TearDown() override {
        forms::SetCommonDialogHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::SetPrintersForTest(nullptr);
        hook::SetPreviewPanelProvider(nullptr);
        fs::remove_all(dir);
    }
    // The stream is a temporary, so it is closed at the end of the statement and the file is on
    // disk at once. Its content is one letter, not an image; whether a preview succeeds is decided
    // by FakePanel::decodable.
    void Touch(const std::string& name) { std::ofstream(dir + "/" + name) << "x"; }
    // Records each request and answers with the given answer.
    void Answer(DialogAnswer answer) {
        // The answer is captured by value because the hook outlives this call. The same answer is
        // given however often the dialog asks, so tests in which a choice is first refused install
        // a counting hook of their own.
        forms::SetCommonDialogHook([this, answer](const DialogRequest& r) {
            requests.push_back(r);
            return answer;
        });
    }

    std::string dir;
    std::vector<DialogRequest> requests;
    std::vector<std::string> boxes;
    int boxAnswer = forms::vbYes;
    // Built together with the fixture, before SetUp runs. A test about the state at creation needs
    // a new object made after the printer list is in place, as NameAtCreation does.
    clsOrvikDialog dlg;
};

// ---- Open ----

TEST_F(DialogTest, OpenOptionsFromTheTruthArguments) {
    // Each of the first rows sets one argument to show its own bit: must exist gives 0x1000, multi
    // 0x200, read only 0x1 and hide read only 0x4. All four together give 0x1205.
    struct Case {
        int16_t multi, mustExist, readOnly, hideReadOnly;
        int flags;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {0, -1, 0, 0, 0x1000},
        {-1, 0, 0, 0, 0x200},
        {0, 0, -1, 0, 0x1},
        {0, 0, 0, -1, 0x4},
        {-1, -1, -1, -1, 0x1205},
        {1, 1, 1, 1, 0x1205},  // any non-zero counts
    };
    for (const Case& c : cases) {
        // Requests pile up across Answer calls, so the list is emptied for each case and the size
        // check then proves exactly one dialog per call.
        requests.clear();
        Answer(Cancel());
        std::string name;
        dlg.ShowOpen(nullptr, name, "All|*.*|", c.multi, c.mustExist, c.readOnly, c.hideReadOnly);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Flags, c.flags) << c.multi << c.mustExist << c.readOnly << c.hideReadOnly;
    }
}

TEST_F(DialogTest, OpenArgumentsReachTheDialog) {
    Answer(Cancel());
    std::string name = "b.png";
    // Two arguments look like titles, "title.png" and "Pick one"; the second is the one expected
    // in Title. Of the option arguments only must exist is set, hence flags of 0x1000 despite the
    // 0x7777 at the end.
    dlg.ShowOpen(nullptr, name, "(*.gif)|*.gif|Pictures (*.png)|*.png|", 0, -1, 0, 0, 2, dir, "png", "title.png",
                 "Pick one", 0x7777);
    ASSERT_EQ(requests.size(), 1u);
    const DialogRequest& r = requests[0];
    EXPECT_EQ(r.Kind, DialogKind::Open);
    EXPECT_EQ(r.Title, "Pick one");
    EXPECT_EQ(r.Filter, "(*.gif)|*.gif|Pictures (*.png)|*.png|");
    EXPECT_EQ(r.FilterIndex, 2);
    EXPECT_EQ(r.InitDir, dir);
    EXPECT_EQ(r.FileName, "b.png");
    EXPECT_EQ(r.DefaultExt, "png");
    EXPECT_EQ(r.Flags, 0x1000);  // flags is not used
    EXPECT_EQ(r.PanelForm, nullptr);
    EXPECT_EQ(r.PanelControl, nullptr);
}

TEST_F(DialogTest, OpenDefaultsAndThePlatformTitle) {
    Answer(Cancel());
    std::string name;
    // Everything after the filter is left out. The flags of 0x1000 show that must exist is on by
    // default, and the hook already sees the filled-in title, not an empty one.
    dlg.ShowOpen(nullptr, name, "(*.gif)|*.gif|");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Title, "Open");
    EXPECT_EQ(requests[0].FilterIndex, 1);
    EXPECT_EQ(requests[0].Flags, 0x1000);
    EXPECT_EQ(requests[0].InitDir, "");
    EXPECT_EQ(requests[0].DefaultExt, "");
    // One pair: label and pattern.
    auto entries = forms::ParseFilter(requests[0].Filter);
    // The bar at the end of the filter closes the pair and does not start a second, empty entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Label, "(*.gif)");
    EXPECT_EQ(entries[0].Patterns, "*.gif");
}

TEST_F(DialogTest, OpenConfirmedGivesThePathInBothPlaces) {
    Answer(Choose(dir + "/a.gif"));
    // The name is both input and output. It starts with other text so that the check below proves
    // it was overwritten.
    std::string name = "something else";
    std::string r = dlg.ShowOpen(nullptr, name, "All|*.*|");
    EXPECT_EQ(r, dir + "/a.gif");
    EXPECT_EQ(name, dir + "/a.gif");
}

// Open, Open with preview and Save share the rule that a cancel returns an empty string and also
// empties the caller's name. The name is filled again before each call because the previous cancel
// has cleared it.
TEST_F(DialogTest, OpenCancelledEmptiesTheName) {
    Answer(Cancel());
    std::string name = dir + "/a.gif";
    EXPECT_EQ(dlg.ShowOpen(nullptr, name, "All|*.*|"), "");
    EXPECT_EQ(name, "");
    name = dir + "/a.gif";
    EXPECT_EQ(dlg.ShowOpenEx(nullptr, name, "All|*.*|"), "");
    EXPECT_EQ(name, "");
    name = "x.bmp";
    EXPECT_EQ(dlg.ShowSave(nullptr, name, "All|*.*|"), "");
    EXPECT_EQ(name, "");
}

TEST_F(DialogTest, OpenMissingFileIsRefusedWhenItMustExist) {
    // The toolkit asks again after its message; the second answer cancels.
    int calls = 0;
    // The second call must answer differently: a refused choice brings the hook back, and a fixed
    // answer of missing.gif would be refused again each time.
    forms::SetCommonDialogHook([&](const DialogRequest&) {
        ++calls;
        return calls == 1 ? Choose(dir + "/missing.gif") : Cancel();
    });
    std::string name;
    EXPECT_EQ(dlg.ShowOpen(nullptr, name, "All|*.*|"), "");
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(boxes.size(), 1u);
    // The message names the file without its folder, though the choice was a full path.
    EXPECT_EQ(boxes[0], "missing.gif\nFile not found.\nPlease verify the correct file name was given.");
    // Without the option the name is taken.
    Answer(Choose(dir + "/missing.gif"));
    // The two zeros are multi and must exist. With must exist off the same missing path is
    // returned as chosen.
    EXPECT_EQ(dlg.ShowOpen(nullptr, name, "All|*.*|", 0, 0), dir + "/missing.gif");
}

// A starting name of up to 259 characters is offered. From 260 on the dialog opens with an empty
// name box instead of a shortened name, and Save follows the same limit as Open.
TEST_F(DialogTest, InitialNameMustFitTheBuffer) {
    struct Case {
        size_t length;
        bool offered;
    } cases[] = {{1, true}, {259, true}, {260, false}, {400, false}};
    for (const Case& c : cases) {
        requests.clear();
        Answer(Cancel());
        std::string name(c.length, 'n');
        dlg.ShowOpen(nullptr, name, "All|*.*|");
        std::string save(c.length, 's');
        dlg.ShowSave(nullptr, save, "All|*.*|");
        // Both dialogs record into the same list: index 0 is the Open request and index 1 the Save
        // request.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].FileName, c.offered ? std::string(c.length, 'n') : "") << c.length;
        EXPECT_EQ(requests[1].FileName, c.offered ? std::string(c.length, 's') : "") << c.length;
    }
    // Characters count, not bytes: 259 two-byte letters fit.
    requests.clear();
    std::string wide;
    // The two bytes are one letter in UTF-8, so the name is 259 characters but 518 bytes long. A
    // limit counted in bytes would drop it.
    for (int i = 0; i < 259; ++i) wide += "\xC3\xA9";
    std::string name = wide;
    dlg.ShowOpen(nullptr, name, "All|*.*|");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].FileName, wide);
}

// ---- Save ----

TEST_F(DialogTest, SaveArgumentsAndOptions) {
    // Save sets 0x4 in each case, and the overwrite prompt adds 0x2, which gives 0x6. As with
    // Open, 1 counts as true just like -1.
    struct Case {
        int16_t overwrite;
        int flags;
    } cases[] = {{0, 0x4}, {-1, 0x6}, {1, 0x6}};
    for (const Case& c : cases) {
        requests.clear();
        Answer(Cancel());
        std::string name = "pic.gif";
        dlg.ShowSave(nullptr, name, "GIF (*.gif)|*.gif|PNG (*.png)|*.png|", "gif", c.overwrite, "t", 2, dir, "Save it");
        ASSERT_EQ(requests.size(), 1u);
        const DialogRequest& r = requests[0];
        EXPECT_EQ(r.Kind, DialogKind::Save);
        EXPECT_EQ(r.Flags, c.flags);
        EXPECT_EQ(r.FileName, "pic.gif");
        EXPECT_EQ(r.Filter, "GIF (*.gif)|*.gif|PNG (*.png)|*.png|");
        EXPECT_EQ(r.DefaultExt, "gif");
        EXPECT_EQ(r.FilterIndex, 2);
        EXPECT_EQ(r.InitDir, dir);
        EXPECT_EQ(r.Title, "Save it");
    }
    requests.clear();
    Answer(Cancel());
    std::string name;
    dlg.ShowSave(nullptr, name, "All|*.*|");
    EXPECT_EQ(requests.at(0).Title, "Save As");
}

TEST_F(DialogTest, SaveOverwritePromptAndDefaultExtension) {
    // An existing file with the prompt: "No" keeps the dialog open, "Yes" takes it.
    boxAnswer = forms::vbNo;
    int calls = 0;
    forms::SetCommonDialogHook([&](const DialogRequest&) {
        ++calls;
        return calls == 1 ? Choose(dir + "/a.gif") : Cancel();
    });
    std::string name;
    EXPECT_EQ(dlg.ShowSave(nullptr, name, "GIF (*.gif)|*.gif|", "gif", -1), "");
    // Comparing the whole list also proves that the question came only once.
    EXPECT_EQ(boxes, std::vector<std::string>{"a.gif already exists.\nDo you want to replace it?"});
    boxes.clear();
    boxAnswer = forms::vbYes;
    Answer(Choose(dir + "/a.gif"));
    EXPECT_EQ(dlg.ShowSave(nullptr, name, "GIF (*.gif)|*.gif|", "gif", -1), dir + "/a.gif");
    EXPECT_EQ(name, dir + "/a.gif");
    EXPECT_EQ(boxes.size(), 1u);
    // No prompt asked for: none shown. A name without a dot takes the extension.
    boxes.clear();
    Answer(Choose(dir + "/new"));
    // The filter is *.* here, so the added ".png" comes from the default extension argument and
    // not from the chosen file type: "new" becomes "new.png". The overwrite argument is left out.
    EXPECT_EQ(dlg.ShowSave(nullptr, name, "All (*.*)|*.*|", "png"), dir + "/new.png");
    EXPECT_TRUE(boxes.empty());
}

// ---- Open with preview ----

// The preview panel as the dialog sees it: a form that logs what it is asked.
class FakePanel : public forms::Form, public hook::IOpenPreviewPanel {
public:
    std::vector<std::string> calls;
    int showPreview = 1;
    std::vector<std::string> decodable;  // paths LoadPreview draws
    forms::Form& PanelForm() override { return *this; }
    int ShowPreviewValue() override { return showPreview; }
    void showScanning() override { calls.push_back("showScanning"); }
    // Logs the path before deciding, so failed previews show up too. A false result is what makes
    // the hook go on to showNoPreview.
    bool LoadPreview(const std::string& inFileSpec) override {
        calls.push_back("LoadPreview " + inFileSpec);
        return std::find(decodable.begin(), decodable.end(), inFileSpec) != decodable.end();
    }
    void showNoPreview() override { calls.push_back("showNoPreview"); }
    void clearThumbnail() override { calls.push_back("clearThumbnail"); }
    int loads = 0, unloads = 0;

protected:
    void Form_Load() override { ++loads; }
    void Form_Unload(int&) override { ++unloads; }
};

// The provider hands out the address of the fixture's own panel, so each dialog in a test loads
// and unloads the same form. The base TearDown removes the provider while the panel still exists.
class PreviewHookTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        hook::SetPreviewPanelProvider([this] { return &panel; });
    }
    FakePanel panel;
};

TEST_F(PreviewHookTest, OptionsAndPanelReachTheDialog) {
    // The preview dialog starts from 0x880020 and adds the same option bits as the plain one: must
    // exist makes it 0x881020, and all four options add 0x1205 to give 0x881225.
    struct Case {
        int16_t multi, mustExist, readOnly, hideReadOnly;
        int flags;
    } cases[] = {
        {0, -1, 0, 0, 0x881020},
        {0, 0, 0, 0, 0x880020},
        {-1, -1, -1, -1, 0x881225},
    };
    for (const Case& c : cases) {
        requests.clear();
        // Both start with the opposite of the expected value, so the test fails if the hook never
        // runs.
        bool loadedInside = false, shownApart = true;
        forms::SetCommonDialogHook([&](const DialogRequest& r) {
            requests.push_back(r);
            // The panel's state has to be read inside the hook, since it is unloaded again by the
            // time ShowOpenEx returns.
            loadedInside = panel.Loaded();
            shownApart = panel.Visible();
            return Cancel();
        });
        std::string name = "a.gif";
        dlg.ShowOpenEx(nullptr, name, "Images|*.gif;*.png|", c.multi, c.mustExist, c.readOnly, c.hideReadOnly, 1,
                       dir, "gif", "", "Open image");
        ASSERT_EQ(requests.size(), 1u);
        const DialogRequest& r = requests[0];
        EXPECT_EQ(r.Kind, DialogKind::Open);
        EXPECT_EQ(r.Flags, c.flags);
        EXPECT_EQ(r.PanelForm, &panel);
        EXPECT_EQ(r.Title, "Open image");
        EXPECT_EQ(r.InitDir, dir);
        EXPECT_EQ(r.FileName, "a.gif");
        EXPECT_EQ(r.Filter, "Images|*.gif;*.png|");
        EXPECT_TRUE(loadedInside);
        EXPECT_FALSE(shownApart);  // only inside the dialog
        // The dialog's end unloads the panel.
        EXPECT_FALSE(panel.Loaded());
        EXPECT_EQ(hook::PreviewForm, nullptr);
    }
    // The counters are not reset in the loop: three cases, one load and one unload each.
    EXPECT_EQ(panel.loads, 3);
    EXPECT_EQ(panel.unloads, 3);
}

TEST_F(PreviewHookTest, PanelFollowsSelectionFolderAndType) {
    // Only a.gif can be drawn. b.png exists as well but is not listed, so it takes the same path
    // as broken.bmp and ends in showNoPreview.
    panel.decodable = {dir + "/a.gif"};
    std::vector<std::string> previewFiles;
    forms::SetCommonDialogHook([&](const DialogRequest& r) {
        // Writes a bar before each action and reads PreviewFile straight after it. The log can
        // then be split by action, and previewFiles gets one entry for each of the seven steps.
        auto step = [&](const std::function<void()>& f) {
            panel.calls.push_back("|");
            f();
            previewFiles.push_back(hook::PreviewFile);
        };
        step([&] { r.Select(dir + "/a.gif"); });
        step([&] { r.Select(dir + "/broken.bmp"); });
        step([&] { r.Select(dir + "/sub"); });
        step([&] { r.Select(dir + "/b.png"); });
        // Entering a folder and changing the file type clear the picture once each but do not
        // touch PreviewFile, so b.png from the step before stays there for both.
        step([&] { r.EnterFolder(dir + "/sub"); });
        step([&] { r.ChooseFilter(2); });
        // A missing file is treated like the folder selected earlier: the path becomes empty and
        // the panel is cleared twice.
        step([&] { r.Select(dir + "/missing.gif"); });
        return Choose(dir + "/a.gif");
    });
    std::string name;
    EXPECT_EQ(dlg.ShowOpenEx(nullptr, name, "A|*.gif|B|*.png|", 0, -1), dir + "/a.gif");
    EXPECT_EQ(name, dir + "/a.gif");
    EXPECT_EQ(panel.calls, (std::vector<std::string>{
                               "|", "showScanning", "LoadPreview " + dir + "/a.gif",
                               "|", "showScanning", "LoadPreview " + dir + "/broken.bmp", "showNoPreview",
                               // a folder: the hook clears, then the dialog's name box and the panel again
                               "|", "clearThumbnail", "clearThumbnail",
                               "|", "showScanning", "LoadPreview " + dir + "/b.png", "showNoPreview",
                               "|", "clearThumbnail",
                               "|", "clearThumbnail",
                               "|", "clearThumbnail", "clearThumbnail",
                           }));
    // The folder and type changes leave the path; a folder or a missing file empties it.
    EXPECT_EQ(previewFiles, (std::vector<std::string>{dir + "/a.gif", dir + "/broken.bmp", "", dir + "/b.png",
                                                       dir + "/b.png", dir + "/b.png", ""}));
}

// Loading the panel for the preview must not take the active form away from the caller, neither
// while the dialog is open nor after it has closed.
TEST_F(PreviewHookTest, CallerStaysTheActiveWindow) {
    forms::Form caller;
    caller.Show();
    ASSERT_EQ(forms::ActiveForm(), &caller);
    forms::Form* during = nullptr;
    forms::SetCommonDialogHook([&](const DialogRequest&) {
        during = forms::ActiveForm();
        return Cancel();
    });
    std::string name;
    dlg.ShowOpenEx(&caller, name, "All|*.*|");
    EXPECT_EQ(during, &caller);
    EXPECT_EQ(forms::ActiveForm(), &caller);
    caller.Unload();
}

// A panel whose decoder throws.
class ThrowingPanel : public FakePanel {
public:
    bool LoadPreview(const std::string& inFileSpec) override {
        FakePanel::LoadPreview(inFileSpec);
        throw std::runtime_error("decoder");
    }
};

// Needs a panel of its own, so it builds on DialogTest and sets the provider itself. An exception
// from the decoder must not reach the caller of ShowOpenEx or stop the dialog from returning its
// choice.
TEST_F(DialogTest, PanelFailureDoesNotEndTheDialog) {
    ThrowingPanel bad;
    hook::SetPreviewPanelProvider([&] { return &bad; });
    forms::SetCommonDialogHook([&](const DialogRequest& r) {
        r.Select(dir + "/a.gif");
        // The second selection shows that the panel is still served after the first exception.
        r.Select(dir + "/b.png");
        return Choose(dir + "/b.png");
    });
    std::string name;
    EXPECT_EQ(dlg.ShowOpenEx(nullptr, name, "All|*.*|"), dir + "/b.png");
    // showNoPreview is absent from the log: the exception ends the handling of that selection
    // right after LoadPreview.
    EXPECT_EQ(bad.calls, (std::vector<std::string>{"showScanning", "LoadPreview " + dir + "/a.gif", "showScanning",
                                                    "LoadPreview " + dir + "/b.png"}));
    EXPECT_FALSE(bad.Loaded());
    // The provider refers to a local panel, which is gone before TearDown runs, so it is removed
    // while the panel still exists.
    hook::SetPreviewPanelProvider(nullptr);
}

// With the box unticked a selection is still stored in PreviewFile, but no panel method is called.
// The path is read inside the hook, while the dialog is open.
TEST_F(PreviewHookTest, UntickedPreviewOnlyKeepsThePath) {
    panel.showPreview = 0;
    std::string seen;
    forms::SetCommonDialogHook([&](const DialogRequest& r) {
        r.Select(dir + "/a.gif");
        seen = hook::PreviewFile;
        return Cancel();
    });
    std::string name;
    dlg.ShowOpenEx(nullptr, name, "All|*.*|");
    EXPECT_TRUE(panel.calls.empty());
    EXPECT_EQ(seen, dir + "/a.gif");
    // A grayed box (2) counts as ticked.
    panel.showPreview = 2;
    panel.decodable = {dir + "/a.gif"};
    // The hook from above is still set and selects a.gif again. The log was empty until now, so it
    // holds just the calls of this second dialog.
    dlg.ShowOpenEx(nullptr, name, "All|*.*|");
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"showScanning", "LoadPreview " + dir + "/a.gif"}));
}

// PreviewFile is shared by all dialogs. The first one leaves a selection behind, and the second
// reads the variable before selecting anything, so an old path would show.
TEST_F(PreviewHookTest, NewDialogStartsWithoutAPath) {
    forms::SetCommonDialogHook([&](const DialogRequest& r) {
        r.Select(dir + "/a.gif");
        return Cancel();
    });
    std::string name;
    dlg.ShowOpenEx(nullptr, name, "All|*.*|");
    // A start value other than empty separates "the hook never ran" from "the path was empty".
    std::string seen = "unset";
    forms::SetCommonDialogHook([&](const DialogRequest&) {
        seen = hook::PreviewFile;
        return Cancel();
    });
    dlg.ShowOpenEx(nullptr, name, "All|*.*|");
    EXPECT_EQ(seen, "");
}

// A provider may return null. The request then has no panel form but keeps the preview flags, and
// the chosen path is returned as usual.
TEST_F(PreviewHookTest, WithoutAPanelTheDialogStillRuns) {
    hook::SetPreviewPanelProvider([]() -> hook::IOpenPreviewPanel* { return nullptr; });
    Answer(Choose(dir + "/b.png"));
    std::string name;
    EXPECT_EQ(dlg.ShowOpenEx(nullptr, name, "All|*.*|"), dir + "/b.png");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].PanelForm, nullptr);
    EXPECT_EQ(requests[0].Flags, 0x881020);
    EXPECT_EQ(hook::PreviewForm, nullptr);
    // The hook does nothing without a panel.
    EXPECT_EQ(hook::OpenDialogHookProc(hook::WM_NOTIFY, hook::CDN_SELCHANGE, dir + "/b.png"), 0);
}

// The provider is set here too, so a load count of 0 shows that plain ShowOpen does not ask for
// the panel.
TEST_F(PreviewHookTest, PlainOpenHasNoPanel) {
    Answer(Cancel());
    std::string name;
    dlg.ShowOpen(nullptr, name, "All|*.*|");
    EXPECT_EQ(requests.at(0).PanelForm, nullptr);
    EXPECT_EQ(panel.loads, 0);
}

TEST_F(PreviewHookTest, RealDialogDocksThePanelAndClearsItsName) {
    // This test does by hand what ShowOpenEx otherwise does around a dialog: install the hook,
    // attach it to the options, build the dialog, and send WM_DESTROY at the end. The hook comes
    // first because AttachPreviewHook puts the installed panel into the options.
    ASSERT_NE(hook::InstallPreviewHook(), nullptr);
    panel.SetClientSizePixels(194, 451);
    forms::FileDialogOptions o;
    o.InitDir = dir;
    o.FileName = "a.gif";
    hook::AttachPreviewHook(o);
    EXPECT_EQ(o.PanelForm, &panel);
    QWidget* pw = panel.Widget();
    std::unique_ptr<QWidget> w(forms::detail::BuildFileDialogForTest(false, o));
    EXPECT_TRUE(w->isAncestorOf(pw));
    auto* edit = w->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "a.gif");
    auto* fd = qobject_cast<QFileDialog*>(w.get());
    ASSERT_NE(fd, nullptr);
    // The dialog's own signals reach the panel: a file is previewed...
    panel.decodable = {dir + "/a.gif"};
    // The signals are emitted by hand, so the dialog is never run and the connections made while
    // building it are what gets tested.
    emit fd->currentChanged(QString::fromStdString(dir + "/a.gif"));
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"showScanning", "LoadPreview " + dir + "/a.gif"}));
    EXPECT_EQ(hook::PreviewFile, dir + "/a.gif");
    EXPECT_EQ(edit->text(), "a.gif");
    // ...while a folder, a folder change and a file type change empty the name box and the panel.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> calls;
    } steps[] = {
        {"folder selected", [&] { emit fd->currentChanged(QString::fromStdString(dir + "/sub")); },
         {"clearThumbnail", "clearThumbnail"}},
        {"folder entered", [&] { emit fd->directoryEntered(QString::fromStdString(dir + "/sub")); }, {"clearThumbnail"}},
        {"type chosen", [&] { hook::OpenDialogHookProc(hook::WM_NOTIFY, hook::CDN_TYPECHANGE); }, {"clearThumbnail"}},
    };
    for (Step& s : steps) {
        // The box is filled before each step so that an empty one is the work of that step. The
        // log is cleared after setText, so only the calls made by the step itself are compared.
        edit->setText("typed.gif");
        panel.calls.clear();
        s.act();
        EXPECT_EQ(edit->text(), "") << s.what;
        EXPECT_EQ(panel.calls, s.calls) << s.what;
    }
    // Qt deletes child widgets together with their parent. The panel's widget sits inside the
    // dialog, so it must be handed back during destruction for the next line to use it.
    w.reset();
    EXPECT_EQ(pw->window(), panel.Window());  // given back to its own window
    // Closing the widget does not unload the panel form; the destroy message does that and also
    // resets PreviewForm.
    hook::OpenDialogHookProc(hook::WM_DESTROY);
    EXPECT_FALSE(panel.Loaded());
    EXPECT_EQ(hook::PreviewForm, nullptr);
}

// Uses no fixture, so it makes and removes its own folder. GetSelectedFile returns a path only for
// an existing file: a folder, a missing name and an empty text all give an empty string.
TEST(DialogHook, SelectedFileAndCutAtNul) {
    char tmpl[] = "/tmp/orvik_appdialogs_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    std::ofstream(dir + "/f.bmp") << "x";
    EXPECT_EQ(hook::GetSelectedFile(dir + "/f.bmp"), dir + "/f.bmp");
    // The NUL is added as a one-character string because a literal would end at it. The text after
    // the NUL is dropped before the file is looked up.
    EXPECT_EQ(hook::GetSelectedFile(dir + "/f.bmp" + std::string(1, '\0') + "junk"), dir + "/f.bmp");
    EXPECT_EQ(hook::GetSelectedFile(dir), "");
    EXPECT_EQ(hook::GetSelectedFile(dir + "/none.bmp"), "");
    EXPECT_EQ(hook::GetSelectedFile(""), "");
    // The explicit length of 5 keeps the NUL and the text behind it; without it the string would
    // already be "ab" before the call.
    EXPECT_EQ(hook::CutAtNul(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(hook::CutAtNul("abc"), "abc");
    EXPECT_EQ(hook::CutAtNul(std::string("\0x", 2)), "");
    fs::remove_all(dir);
}

// ---- Colour ----

TEST_F(DialogTest, ColourArgumentsResultAndCancel) {
    // 0x1 is set in both cases, and opening the full dialog adds 0x2, which gives 0x3. The 0x55
    // passed as the last argument does not show up in the flags.
    struct Case {
        int16_t fullOpen;
        int flags;
    } cases[] = {{0, 0x1}, {-1, 0x3}};
    for (const Case& c : cases) {
        requests.clear();
        DialogAnswer a;
        a.Color = 0x123456;
        Answer(a);
        int32_t colour = 0x00FF8040;
        // The chosen colour comes back twice, as the result and in the caller's variable. The
        // variable's old value, 0xFF8040, is what the dialog started with.
        EXPECT_EQ(dlg.ShowColor(nullptr, colour, c.fullOpen, 0x55), 0x123456);
        EXPECT_EQ(colour, 0x123456);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Kind, DialogKind::Color);
        EXPECT_EQ(requests[0].Flags, c.flags);
        EXPECT_EQ(requests[0].Color, 0xFF8040u);
    }
    Answer(Cancel());
    int32_t colour = 0x00FF8040;
    // A cancel gives -1 in both places. It lies outside the range 0 to 0xFFFFFF, so it cannot be
    // confused with black, which is 0.
    EXPECT_EQ(dlg.ShowColor(nullptr, colour), -1);
    EXPECT_EQ(colour, -1);
}

// Custom colours could leak in two ways: from an earlier SetCustomColors call, and from what the
// user defines in the first dialog. Both are set up here, and both requests must still show
// sixteen white entries.
TEST_F(DialogTest, ColourDialogAlwaysStartsWithWhiteCustomColours) {
    std::array<uint32_t, 16> white;
    white.fill(0xFFFFFF);
    std::array<uint32_t, 16> mine = white;
    mine[0] = 0x0000FF;
    mine[15] = 0x00FF00;
    forms::SetCustomColors(mine);  // left by someone else
    forms::SetCommonDialogHook([&](const DialogRequest& r) {
        requests.push_back(r);
        DialogAnswer a;
        a.Color = 0x010203;
        a.SetCustomColors = true;  // the user defines some
        a.CustomColors = mine;
        return a;
    });
    int32_t colour = 0;
    dlg.ShowColor(nullptr, colour, -1);
    dlg.ShowColor(nullptr, colour, -1);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].CustomColors, white);
    EXPECT_EQ(requests[1].CustomColors, white);
}

// ---- Printer ----

class PrinterTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        forms::SetPrintersForTest(&names);
        ASSERT_TRUE(forms::SetPrinter("Office Laser"));
        forms::Printer().SetOrientation(forms::vbPRORPortrait);
        forms::Printer().SetCopies(1);
    }
    std::vector<std::string> names{"Office Laser", "Colour Jet"};
};

TEST_F(PrinterTest, NameAtCreation) {
    // Created after the printer list is set, so its name holds the current printer. The leading
    // space is part of the text. The numeric properties are 0 until a printer dialog has been
    // confirmed.
    clsOrvikDialog fresh;
    EXPECT_EQ(fresh.PrinterName(), " default Office Laser");
    EXPECT_EQ(fresh.Orientation(), 0);
    EXPECT_EQ(fresh.Quality(), 0);
    EXPECT_EQ(fresh.PaperSize(), 0);
    EXPECT_EQ(fresh.Copies(), 0);
    std::vector<std::string> none;
    forms::SetPrintersForTest(&none);
    clsOrvikDialog nothing;
    EXPECT_EQ(nothing.PrinterName(), "(No printer found)");
}

TEST_F(PrinterTest, NoPrinterShowsNoDialog) {
    std::vector<std::string> none;
    forms::SetPrintersForTest(&none);
    // A default answer is not a cancel, so the result of 0 comes from the missing printer alone,
    // and the hook is never reached.
    Answer(DialogAnswer());
    EXPECT_EQ(dlg.ShowPrinter(nullptr, 0, -1, -1, -1, 0, 1, -1), 0);
    EXPECT_TRUE(requests.empty());
}

TEST_F(PrinterTest, OptionsPagesAndOrientation) {
    // The base is 0x40100. No pages adds 0x8, no selection 0x4 and no file 0x80000. Range 1 adds
    // 0x2, range 2 adds 0x1, and 0 or 5 add nothing. Orientations 0 and 3 both show as 1.
    struct Case {
        int orientation;
        int16_t noPages, noSelection, noFile;
        int range;
        int flags;
        int shownOrientation;
    } cases[] = {
        {0, -1, -1, -1, 0, 0x40000 | 0x100 | 0x8 | 0x4 | 0x80000, 1},
        {2, 0, 0, 0, 0, 0x40100, 2},
        {1, 0, 0, 0, 1, 0x40102, 1},
        {3, 0, 0, 0, 2, 0x40101, 1},
        {0, -1, 0, 0, 5, 0x40108, 1},
    };
    for (const Case& c : cases) {
        requests.clear();
        // Cancelling leaves the printer as it was: the second case asks for orientation 2, yet the
        // last one, which asks for none, still sees 1.
        Answer(Cancel());
        EXPECT_EQ(dlg.ShowPrinter(nullptr, c.orientation, c.noPages, c.noSelection, c.noFile, c.range, 1, -1), 0);
        ASSERT_EQ(requests.size(), 1u);
        const DialogRequest& r = requests[0];
        EXPECT_EQ(r.Kind, DialogKind::Printer);
        EXPECT_EQ(r.Flags, c.flags) << c.orientation << " " << c.range;
        EXPECT_EQ(r.Orientation, c.shownOrientation);
        EXPECT_EQ(r.FromPage, 1);
        EXPECT_EQ(r.ToPage, 65535);
    }
    // The printer's own orientation when none is asked for.
    forms::Printer().SetOrientation(forms::vbPRORLandscape);
    requests.clear();
    Answer(Cancel());
    dlg.ShowPrinter(nullptr, 0, -1, -1, -1, 0, 1, -1);
    EXPECT_EQ(requests.at(0).Orientation, 2);
}

TEST_F(PrinterTest, ChoiceFillsTheProperties) {
    DialogAnswer a;
    a.DeviceName = "colour jet";  // differs in case only: found by the walk
    a.Orientation = 2;
    a.Copies = 3;
    Answer(a);
    // -1 is the true value here and 0 means nothing was chosen. The answer's orientation of 2 wins
    // over the 1 passed in the call.
    EXPECT_EQ(dlg.ShowPrinter(nullptr, 1, -1, -1, -1, 0, 1, -1), -1);
    EXPECT_EQ(forms::Printer().DeviceName(), "Colour Jet");
    // The printer keeps the spelling of the list, while the PrinterName property holds it in upper
    // case.
    EXPECT_EQ(dlg.PrinterName(), "COLOUR JET");
    EXPECT_EQ(dlg.Orientation(), 2);
    EXPECT_EQ(dlg.Copies(), 3);
    EXPECT_EQ(dlg.PaperSize(), forms::Printer().PaperSize());
    EXPECT_EQ(dlg.Quality(), forms::Printer().PrintQuality());
    EXPECT_NE(dlg.PaperSize(), 0);

    // The current printer kept: its name, upper case.
    DialogAnswer keep;
    // No device name is set, which means the user stayed with the current printer, Colour Jet from
    // the first half.
    keep.Orientation = 1;
    Answer(keep);
    EXPECT_EQ(dlg.ShowPrinter(nullptr, 0, -1, -1, -1, 0, 1, -1), -1);
    EXPECT_EQ(dlg.PrinterName(), "COLOUR JET");
    EXPECT_EQ(dlg.Orientation(), 1);
    EXPECT_EQ(dlg.Copies(), 3);  // the printer's copies shown and kept
}

// The first, confirmed dialog sets landscape and two copies as the values to keep. A cancel and a
// printer that is not in the list both return 0, and nothing of their orientation or copies, such
// as the 7, reaches the properties.
TEST_F(PrinterTest, CancelOrUnknownPrinterKeepsTheProperties) {
    DialogAnswer a;
    a.DeviceName = "Office Laser";
    a.Orientation = 2;
    a.Copies = 2;
    Answer(a);
    ASSERT_EQ(dlg.ShowPrinter(nullptr, 0, -1, -1, -1, 0, 1, -1), -1);
    Answer(Cancel());
    EXPECT_EQ(dlg.ShowPrinter(nullptr, 1, -1, -1, -1, 0, 1, -1), 0);
    DialogAnswer gone;
    gone.DeviceName = "Basement Plotter";
    gone.Orientation = 1;
    gone.Copies = 7;
    Answer(gone);
    EXPECT_EQ(dlg.ShowPrinter(nullptr, 1, -1, -1, -1, 0, 1, -1), 0);
    EXPECT_EQ(dlg.PrinterName(), "OFFICE LASER");
    EXPECT_EQ(dlg.Orientation(), 2);
    EXPECT_EQ(dlg.Copies(), 2);
    EXPECT_EQ(forms::Printer().DeviceName(), "Office Laser");
}

// ---- System colours ----

TEST(DialogSysColor, TranslatesOnlySystemReferences) {
    // A value with the top bit set is a system colour reference whose low part is the index:
    // 0x8000000F asks for colour 15. Plain colours pass through unchanged.
    struct Case {
        int32_t in, out;
    } cases[] = {
        {0x000000, 0x000000},
        {0x123456, 0x123456},
        {0x00FFFFFF, 0x00FFFFFF},
        {static_cast<int32_t>(0x80000005u), static_cast<int32_t>(gdi::GetSysColor(5))},
        {static_cast<int32_t>(0x8000000Fu), static_cast<int32_t>(gdi::GetSysColor(15))},
        {static_cast<int32_t>(0x80000008u), 0x000000},
    };
    for (const Case& c : cases) {
        // 77 matches none of the expected results, so a call that fails to write its output is
        // noticed.
        int32_t r = 77;
        clsOrvikDialog::TranslateSysColor(c.in, r);
        EXPECT_EQ(r, c.out) << std::hex << c.in;
    }
    // The row for index 5 compares two calls of the same source; this pins the actual value to
    // white.
    EXPECT_EQ(gdi::GetSysColor(5), 0xFFFFFFu);
}

TEST(DialogShared, OneObjectForTheProgram) {
    EXPECT_EQ(&basOrvikMain::CommonDialog, &basOrvikMain::CommonDialog);
    // There is no fixture here to clean up, so the test sets and clears the hook itself.
    forms::SetCommonDialogHook([](const DialogRequest&) { return Cancel(); });
    std::string name = "x";
    EXPECT_EQ(basOrvikMain::CommonDialog.ShowOpen(nullptr, name, "All|*.*|"), "");
    forms::SetCommonDialogHook(nullptr);
}

// ---- Folder picker ----

TEST_F(DialogTest, FolderPickerRequestAndResult) {
    // The lambda is called on the spot, since Choose fills Paths and the folder dialog reads its
    // result from Folder.
    Answer([&] {
        DialogAnswer a;
        a.Folder = dir + "/sub";
        return a;
    }());
    EXPECT_EQ(basDirDialog::BrowseForFolder(nullptr, "Destination folder", dir), dir + "/sub");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Kind, DialogKind::Folder);
    EXPECT_EQ(requests[0].Title, "Destination folder");
    EXPECT_EQ(requests[0].InitDir, dir);
    // StartFolder holds the start path with a NUL at its end. The NUL is added as a one-character
    // string because appending the literal "\0" would add nothing.
    EXPECT_EQ(basDirDialog::StartFolder, dir + std::string(1, '\0'));
}

TEST_F(DialogTest, FolderPickerCancelAndVirtualItems) {
    Answer(Cancel());
    EXPECT_EQ(basDirDialog::BrowseForFolder(nullptr, "Source", dir), "");
    // A start folder that is not there is still handed over; the browser keeps its default.
    requests.clear();
    Answer(Cancel());
    basDirDialog::BrowseForFolder(nullptr, "Source", dir + "/nowhere");
    EXPECT_EQ(requests.at(0).InitDir, dir + "/nowhere");
    EXPECT_EQ(basDirDialog::StartFolder, dir + "/nowhere" + std::string(1, '\0'));
    // No file-system folder (nothing, or a folder that is not there) cannot be confirmed:
    // the browser stays until the user cancels.
    requests.clear();
    int calls = 0;
    // The answers run in order: an empty folder, a missing folder, then a cancel. The first two
    // are refused and bring the hook back, so the count must reach 3, and without the final cancel
    // the browser would not end.
    forms::SetCommonDialogHook([&](const DialogRequest&) {
        ++calls;
        DialogAnswer a;
        if (calls == 1) a.Folder = "";
        else if (calls == 2) a.Folder = dir + "/nowhere";
        else a.Cancel = true;
        return a;
    });
    EXPECT_EQ(basDirDialog::BrowseForFolder(nullptr, "Source", dir), "");
    EXPECT_EQ(calls, 3);
}

}  // namespace

}  // namespace test_dialogs
