// Dialogs reach a canvas host's members by name on whatever window hosts the canvas; every command
// that changes the host's image runs in the editing-command frame, which calls the host's own steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/EditingCommand.h"
#include "canvas/ICanvasHost.h"

namespace test_canvas_host {

namespace {

// Looks a canvas host up from a form pointer, then pins down the scope object that frames an
// editing command. A recording host overrides the frame's steps and writes a word for each call,
// so a test compares the whole order as one list of strings. Building the command takes the guard,
// prepares and sets the hourglass, as its options ask; Changed reports the edit, and leaving the
// scope gives back what was taken. A list that should hold "end" can therefore be compared only
// after the command's scope has closed.
class HostWindow : public forms::Form, public ICanvasHost {
public:
    HostWindow() : ICanvasHost(this) {}
};

TEST(CanvasHost, AHostWindowCarriesItsCanvasAndScratchImages) {
    HostWindow w;
    forms::Form plain;
    // The host is the second base class, so its address need not equal the form's; the lookup has
    // to return the host part itself.
    EXPECT_EQ(ICanvasHost::Of(&w), static_cast<ICanvasHost*>(&w));
    EXPECT_EQ(ICanvasHost::Of(&plain), nullptr);
    EXPECT_EQ(ICanvasHost::Of(nullptr), nullptr);
    // The controls live on the host's own form.
    EXPECT_EQ(&w.Viewport.Host(), static_cast<forms::Form*>(&w));
    ASSERT_TRUE(w.picTemp.ResizeInnerPixels(3, 2));
    EXPECT_EQ(w.picTemp.InnerWidthPixels(), 3);
    ASSERT_TRUE(w.DIBtemp.CreateBlankDIB(4, 4, 32, 0xFFFFFF));
    ASSERT_TRUE(w.Viewport.DIB.CreateBlankDIB(5, 5, 32, 0xFFFFFF));
    // Written through the window and read back through the looked-up host: both must reach the
    // same members.
    EXPECT_EQ(ICanvasHost::Of(&w)->Viewport.DIB.DIBWidth(), 5);
    EXPECT_EQ(ICanvasHost::Of(&w)->DIBtemp.DIBWidth(), 4);
}

// ---- The editing-command frame ----

// A host that writes down each of its steps the frame calls, with the pointer at that moment.
class RecordingHost : public forms::Form, public ICanvasHost {
public:
    RecordingHost() : ICanvasHost(this) {}
    std::vector<std::string> steps;
    bool busy = false;
    bool dropImageOnPrepare = false;

    bool BeginGuardedCommand() override {
        // A refusal is written down but leaves busy set, since the mark belongs to the command
        // already running.
        steps.push_back(busy ? "refused" : "begin");
        if (busy) return false;
        busy = true;
        return true;
    }
    void EndGuardedCommand() override {
        steps.push_back("end");
        busy = false;
    }
    void PrepareForCommand(const EditingCommandOptions& o) override {
        // The pointer word comes last, so a plain "prepare" also proves that the hourglass was not
        // up yet.
        steps.push_back(std::string("prepare") + (o.keepRegion ? " keep-region" : "") +
                        (o.keepBrowser ? " keep-browser" : "") + Pointer());
        // Stands for a preparing step that leaves no image: the command must then not run, yet
        // still give its guard back.
        if (dropImageOnPrepare) Viewport.DIB.ClearUp();
    }
    void AfterImageChanged(bool repaint) override {
        steps.push_back(std::string("after") + (repaint ? " repaint" : "") + Pointer());
    }
    void SaveUndoSnapshot() override { steps.push_back("snapshot"); }

    static std::string Pointer() { return forms::Screen::MousePointer() == forms::vbHourglass ? " busy" : ""; }
};

struct FrameCase {
    const char* what;
    EditingCommandOptions options;
    // image says whether the host starts with one; change says whether the test calls Changed,
    // even on a command that did not run.
    bool image, dropImageOnPrepare, change;
    bool runs;
    std::vector<std::string> steps;  // the host's steps, the frame's end included
};

TEST(EditingCommand, CallsTheHostsStepsInOrderAndGivesBackWhatItTook) {
    // The "no image" row expects an empty list, not even "begin", so the image is looked at before
    // the guard is taken.
    const std::vector<FrameCase> cases = {
        {"a plain command", {}, true, false, true, true, {"prepare", "after repaint busy"}},
        {"a guarded command", {.guardBusy = true}, true, false, true, true,
         {"begin", "prepare", "after repaint busy", "end"}},
        {"no change", {.guardBusy = true}, true, false, false, true, {"begin", "prepare", "end"}},
        {"on the region, keeping the browser",
         {.keepBrowser = true, .keepRegion = true, .hourglass = false},
         true, false, true, true, {"prepare keep-region keep-browser", "after repaint"}},
        {"the image replaced", EditingCommand::ImageReplaced(), true, false, true, true, {"after"}},
        {"no image", {.guardBusy = true}, false, false, true, false, {}},
        {"the preparing took the image", {.guardBusy = true}, true, true, true, false, {"begin", "prepare", "end"}},
    };
    // Read before the loop, because the frame must restore whatever pointer was there, not a fixed
    // default.
    const int pointer = forms::Screen::MousePointer();
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHost host;
        host.dropImageOnPrepare = c.dropImageOnPrepare;
        if (c.image) {
            ASSERT_TRUE(host.Viewport.DIB.CreateBlankDIB(4, 3, 32, 0xFFFFFF));
        }
        {
            EditingCommand cmd(host, c.options);
            EXPECT_EQ(bool(cmd), c.runs);
            if (c.change) {
                cmd.Changed();
                cmd.Changed();  // once only
            }
        }
        EXPECT_EQ(host.steps, c.steps);
        EXPECT_FALSE(host.busy);
        EXPECT_EQ(forms::Screen::MousePointer(), pointer);
    }
}

TEST(EditingCommand, AGuardedCommandIsTurnedAwayWhileAnotherRuns) {
    RecordingHost host;
    ASSERT_TRUE(host.Viewport.DIB.CreateBlankDIB(4, 3, 32, 0xFFFFFF));
    {
        EditingCommand outer(host, {.guardBusy = true, .hourglass = false, .prepare = false});
        ASSERT_TRUE(outer);
        {
            EditingCommand again(host, {.guardBusy = true, .hourglass = false, .prepare = false});
            EXPECT_FALSE(again);
            again.Changed();  // nothing: it never ran
        }
        // The refused one leaves the running command's mark alone; an unguarded one still runs.
        EXPECT_TRUE(host.busy);
        // Declared after outer, so it closes first; it took no guard and therefore adds no "end"
        // and leaves outer's mark set.
        EditingCommand plain(host, {.hourglass = false, .prepare = false});
        EXPECT_TRUE(plain);
        outer.Changed();
    }
    EXPECT_EQ(host.steps, (std::vector<std::string>{"begin", "refused", "after repaint", "end"}));
    EXPECT_FALSE(host.busy);
}

TEST(EditingCommand, RestorePointerGivesTheHourglassBackEarly) {
    RecordingHost host;
    ASSERT_TRUE(host.Viewport.DIB.CreateBlankDIB(4, 3, 32, 0xFFFFFF));
    const int pointer = forms::Screen::MousePointer();
    EditingCommand cmd(host, {.prepare = false});
    EXPECT_EQ(forms::Screen::MousePointer(), forms::vbHourglass);
    cmd.RestorePointer();
    EXPECT_EQ(forms::Screen::MousePointer(), pointer);
    cmd.Changed();
    // No " busy" here: the pointer was back before Changed reached the host.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"after repaint"}));
}

}  // namespace

}  // namespace test_canvas_host
