// Every window the program shows by name is there after a start, for the kind of caller that
// shows it: a name missing at start-up would leave its command doing nothing. The table is the
// list scripts/check_named_windows.py holds against the calls in the product code.
#include "tests/mainwin/start_fixture.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "animation/frmOrvikGIFani.h"
#include "animation/frmOrvikGIFaniEditImage.h"
#include "animation/tool_requests.h"
#include "app/animation_requests.h"
#include "app/basOrvikNamedWindows.h"
#include "app/picture_file_loader.h"
#include "batch/batch_convert_request.h"
#include "batch/batch_resize_request.h"
#include "browse/file_browser_request.h"
#include "browse/image_diff_request.h"
#include "canvas/ICanvasHost.h"
#include "colour/color_chart_request.h"
#include "colour/color_values_request.h"
#include "colour/designate_color_request.h"
#include "core/clsDIB.h"
#include "effects/effect_request.h"
#include "effects/region_op_request.h"
#include "effects/resize_request.h"
#include "effects/rotate_request.h"
#include "photo/digi_photo_request.h"
#include "platform/basic/text.h"
#include "text/text_request.h"

namespace test_named_windows {

using namespace starttest;

namespace {

// Who shows the window: with no host, or with the host it hands over (and the request).
enum class Caller {
    NoHost,
    Canvas,
    Picture,
    FileRequest,
    Animation,
    CanvasRotate,
    CanvasRegionOp,
    AnimationFrameEdit,
    AnimationOpen,
    NewAnimation,
    Import,
    AnimationWorkFile,
    AnimationBlend,
    AnimationSummary,
    AnimationFrameSetting,
    CanvasEffect,
    CanvasContrast,
    CanvasGradient,
    CanvasResize,
    CanvasAdjustEdge,
    FileBrowser,
    ImageDiff,
    BatchConvert,
    BatchResize,
    DigiPhoto,
    CanvasText,
    CanvasDesignateColor,
    ColorChart,
    ColorValues,
};

// One row pairs a name with the single kind of caller it is checked for. A window shown by two
// kinds of caller can't have two rows, since the test refuses a name listed twice.
struct Shown {
    const char* name;
    Caller caller;
};

// The order of the rows is free, because the test gathers the names in a sorted set. A window
// newly registered at start-up needs a row here, and a row whose window is no longer registered
// has to go; either mismatch fails the test.
constexpr Shown kShown[] = {
    // The menus and tool bars of the main window and the paint window.
    {"frmOrvikFileBrowser", Caller::FileBrowser},
    {"frmOrvikFileBrowser.doAlign", Caller::NoHost},
    {"frmOrvikImgDiff", Caller::ImageDiff},
    {"frmOrvikFileConvert", Caller::NoHost},
    {"frmOrvikBatchConvert", Caller::BatchConvert},
    {"frmOrvikBatchResize", Caller::BatchResize},
    {"frmOrvikDigiPhoto", Caller::DigiPhoto},
    {"frmOrvikColorChart", Caller::ColorChart},
    {"frmOrvikColorValues", Caller::ColorValues},
    {"frmOrvikGIFani", Caller::AnimationOpen},
    {"frmOrvikGIFaniBuild", Caller::NewAnimation},
    {"frmOrvikGIFaniBlankFirst", Caller::NewAnimation},
    {"frmOrvikGIFaniAuto", Caller::NoHost},
    {"frmOrvikGIFaniImport", Caller::Import},
    // The dialogs of a canvas (the paint window, the frame editor); the effects table and the
    // text dialogs by kind are names the callers take from tables of their own.
    {"frmOrvikRegionOp", Caller::CanvasRegionOp},
    {"frmOrvikResize", Caller::CanvasResize},
    {"frmOrvikAdjustEdge", Caller::CanvasAdjustEdge},
    {"frmOrvikShiftImage", Caller::CanvasEffect},
    {"frmOrvikRotate", Caller::CanvasRotate},
    {"frmOrvikText", Caller::CanvasText},
    {"frmOrvikText2", Caller::CanvasText},
    {"frmOrvikText3", Caller::CanvasText},
    {"frmOrvikDesignateColor", Caller::CanvasDesignateColor},
    {"frmOrvikAddSphere", Caller::CanvasEffect},
    {"frmOrvikAddCube", Caller::CanvasEffect},
    {"frmOrvikGradient", Caller::CanvasGradient},
    {"frmOrvikContrast", Caller::CanvasContrast},
    {"frmOrvikCast", Caller::CanvasEffect},
    {"frmOrvikAdjEle", Caller::CanvasEffect},
    {"frmOrvikSwapEle", Caller::CanvasEffect},
    {"frmOrvikColorTheme", Caller::CanvasEffect},
    {"frmOrvikTile", Caller::CanvasEffect},
    {"frmOrvikTraceEdges", Caller::CanvasEffect},
    {"frmOrvikGrid", Caller::CanvasEffect},
    {"frmOrvikAddShadow", Caller::CanvasEffect},
    {"frmOrvikPerspective", Caller::CanvasEffect},
    {"frmOrvikSlant", Caller::CanvasEffect},
    {"frmOrvikBevel", Caller::CanvasEffect},
    // A picture handed over (the main window's tool bar, the tile dialog's source).
    {"frmOrvikFullScreenView", Caller::Picture},
    // The picture loader of the floors below the browser.
    {"PictureFileLoader", Caller::FileRequest},
    // The animation window's dialogs, shown with it as their host.
    {"frmOrvikGIFaniDiscrepReport", Caller::Animation},
    {"frmOrvikGIFaniEditSetting", Caller::AnimationFrameSetting},
    {"frmOrvikGIFaniEditImage", Caller::AnimationFrameEdit},
    {"frmOrvikGIFaniAnimateLargeScn", Caller::Animation},
    {"frmOrvikGIFaniDataSummary", Caller::AnimationSummary},
    {"frmOrvikGIFaniChangeBPP", Caller::AnimationWorkFile},
    {"frmOrvikGIFaniSupImpOrAddBkgd", Caller::AnimationBlend},
    {"frmOrvikGIFaniEditPalette", Caller::AnimationWorkFile},
};

// Turns a row's run-time Caller into the template arguments of the registry query, which have to
// be fixed when the code is compiled; hence one case per kind of caller. The question is about the
// name together with those types: {"frmOrvikRotate", CanvasRotate} asks for a dialog registered
// for ICanvasHost and RotateRequest.
bool RegisteredFor(const std::string& name, Caller caller) {
    using basOrvikMain::NamedWindowRegistered;
    // There is no default label, so that a compiler warning about unhandled enumerators can point
    // at a Caller added without its case.
    switch (caller) {
        case Caller::NoHost: return NamedWindowRegistered(name);
        case Caller::Canvas: return NamedWindowRegistered<ICanvasHost>(name);
        case Caller::Picture: return NamedWindowRegistered<clsDIB>(name);
        case Caller::FileRequest: return NamedWindowRegistered<basOrvikMain::PictureFileRequest>(name);
        case Caller::Animation: return NamedWindowRegistered<frmOrvikGIFani>(name);
        // The two-type query is for a dialog that gets both a host and a request, host first.
        // Kinds that hand over one object, be it a host, a picture or a request, use
        // NamedWindowRegistered with that one type.
        case Caller::CanvasRotate: return basOrvikMain::NamedDialogRegistered<ICanvasHost, RotateRequest>(name);
        case Caller::CanvasRegionOp: return basOrvikMain::NamedDialogRegistered<ICanvasHost, RegionOpRequest>(name);
        case Caller::AnimationFrameEdit:
            return basOrvikMain::NamedDialogRegistered<frmOrvikGIFani, FrameEditRequest>(name);
        case Caller::CanvasEffect: return basOrvikMain::NamedDialogRegistered<ICanvasHost, EffectRequest>(name);
        case Caller::CanvasContrast: return basOrvikMain::NamedDialogRegistered<ICanvasHost, ContrastRequest>(name);
        case Caller::CanvasGradient: return basOrvikMain::NamedDialogRegistered<ICanvasHost, GradientRequest>(name);
        case Caller::CanvasResize: return basOrvikMain::NamedDialogRegistered<ICanvasHost, ResizeRequest>(name);
        case Caller::CanvasAdjustEdge: return basOrvikMain::NamedDialogRegistered<ICanvasHost, AdjustEdgeRequest>(name);
        // The request stands alone here, without a host: the animation window is opened from
        // outside and is itself the host only for the dialogs checked under frmOrvikGIFani.
        case Caller::AnimationOpen: return NamedWindowRegistered<AnimationOpening>(name);
        case Caller::NewAnimation: return NamedWindowRegistered<NewAnimationRequest>(name);
        case Caller::Import: return NamedWindowRegistered<ImportRequest>(name);
        case Caller::AnimationWorkFile:
            return basOrvikMain::NamedDialogRegistered<frmOrvikGIFani, WorkFileRequest>(name);
        case Caller::AnimationBlend: return basOrvikMain::NamedDialogRegistered<frmOrvikGIFani, BlendRequest>(name);
        case Caller::AnimationSummary:
            return basOrvikMain::NamedDialogRegistered<frmOrvikGIFani, SummaryRequest>(name);
        case Caller::AnimationFrameSetting:
            return basOrvikMain::NamedDialogRegistered<frmOrvikGIFani, FrameSettingRequest>(name);
        case Caller::FileBrowser: return NamedWindowRegistered<FileBrowserRequest>(name);
        case Caller::ImageDiff: return NamedWindowRegistered<ImageDiffRequest>(name);
        case Caller::BatchConvert: return NamedWindowRegistered<BatchConvertRequest>(name);
        case Caller::BatchResize: return NamedWindowRegistered<BatchResizeRequest>(name);
        case Caller::DigiPhoto: return NamedWindowRegistered<DigiPhotoRequest>(name);
        case Caller::CanvasText: return basOrvikMain::NamedDialogRegistered<ICanvasHost, TextRequest>(name);
        case Caller::ColorChart: return NamedWindowRegistered<ColorChartRequest>(name);
        case Caller::ColorValues: return NamedWindowRegistered<ColorValuesRequest>(name);
        case Caller::CanvasDesignateColor:
            return basOrvikMain::NamedDialogRegistered<ICanvasHost, DesignateColorRequest>(name);
    }
    // Each enumerator returns from its own case, so this is reached only by a value outside the
    // enumeration. The answer false then fails the row instead of letting it pass.
    return false;
}

// Adds nothing to the fixture; it gives the test a suite name of its own in the reports and
// filters.
class NamedWindowsAtStartTest : public StartFixture {};

// Empties the registry, runs the real start, and then checks in two ways: row by row, that each
// name is there for its caller's types, and as whole sets, that the table and the registry hold
// the same names.
TEST_F(NamedWindowsAtStartTest, AStartRegistersEveryShownWindowForItsCallerAndNothingElse) {
    // Only what the start itself registers counts.
    for (const std::string& name : basOrvikMain::named_windows::Names())
        basOrvikMain::named_windows::Register(name, typeid(void), nullptr);
    // Registering a name with the void type and a null entry has to have removed it. A name left
    // over from before would otherwise pass for the work of the start below.
    ASSERT_TRUE(basOrvikMain::named_windows::Names().empty());

    basOrvikMain::Main();
    // Stops here if the start did not get as far as running; the comparisons below would only bury
    // that cause under a failure for each row.
    ASSERT_EQ(basOrvikMain::LastStartOutcome, basOrvikMain::StartOutcome::Running);

    // Holds the names in upper case, the form in which they are compared with the registry's own
    // list.
    std::set<std::string> listed;
    for (const Shown& s : kShown) {
        // EXPECT lets the loop go on after a failure, so one run reports each faulty row by its
        // name.
        EXPECT_TRUE(RegisteredFor(s.name, s.caller)) << s.name;
        // insert() gives false in second when the name is already there. As the name is
        // upper-cased first, two rows differing only in case count as the same window.
        EXPECT_TRUE(listed.insert(basic::UCase(s.name)).second) << s.name << " is listed twice";
    }
    // A registration no caller shows is a window a command forgot.
    const std::vector<std::string> names = basOrvikMain::named_windows::Names();
    // set_difference needs both ranges sorted in the same order, which copying the names into a
    // set provides. They are taken as Names() returns them, so they must already be in upper case
    // to match the listed ones.
    const std::set<std::string> registered(names.begin(), names.end());
    std::vector<std::string> unlisted, missing;
    // What is registered but not listed: with A and B registered and only A listed, unlisted
    // becomes {B}.
    std::set_difference(registered.begin(), registered.end(), listed.begin(), listed.end(), std::back_inserter(unlisted));
    // The opposite direction: with A and B listed and only A registered, missing becomes {B}. Only
    // names count here; the types were checked in the loop above.
    std::set_difference(listed.begin(), listed.end(), registered.begin(), registered.end(), std::back_inserter(missing));
    // Compared with an empty vector rather than asked for empty(), so that a failure prints the
    // stray names themselves.
    EXPECT_EQ(unlisted, std::vector<std::string>{});
    EXPECT_EQ(missing, std::vector<std::string>{});
    // The start must also come up without a single message box; the fixture records those shown in
    // boxes.
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

}  // namespace test_named_windows
