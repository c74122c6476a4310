// Registers the palette tools and information dialogs of the animation window by name.
#include "animation/tools/basGIFaniToolWindows.h"

#include "animation/frmOrvikGIFani.h"
#include "animation/tools/frmOrvikGIFaniAnimateLargeScn.h"
#include "animation/tools/frmOrvikGIFaniBlankFirst.h"
#include "animation/tools/frmOrvikGIFaniChangeBPP.h"
#include "animation/tools/frmOrvikGIFaniDataSummary.h"
#include "animation/tools/frmOrvikGIFaniDiscrepReport.h"
#include "animation/tools/frmOrvikGIFaniEditPalette.h"
#include "animation/tools/frmOrvikGIFaniEditSetting.h"
#include "app/basOrvikNamedWindows.h"

namespace basGIFaniToolWindows {

namespace {
// A dialog that came back still loaded (hidden, not closed) ends as its close box ends it.
template <class T>
void ShowModal(T& dlg) {
    // The modal Show returns only when the dialog has been hidden or unloaded, so everything the
    // dialog reads must be set before this call.
    dlg.Show(forms::Modal);
    // The close reason passed is that of the control menu, so the dialog's unload handling sees
    // the same case as a click on its close box.
    if (dlg.Loaded()) dlg.Unload(forms::vbFormControlMenu);
}

// A work-file dialog shown on its host's work file as the request asks; it answers there.
template <class T>
void ShowOnWorkFile(T& dlg, WorkFileRequest& request) {
    dlg.Request = &request;
    ShowModal(dlg);
    // The default instance can outlive the request, which belongs to the caller; clearing the
    // pointer keeps a later load from reaching an object that is gone.
    dlg.Request = nullptr;
}
}  // namespace

// Nothing is created here: each lambda is kept under its name and fetches the dialog's default
// instance when it is run. The names must match those used to open the windows.
void RegisterToolWindows() {
    using basOrvikMain::RegisterNamedDialog;
    using basOrvikMain::RegisterNamedWindow;
    RegisterNamedDialog<frmOrvikGIFani, WorkFileRequest>(
        "frmOrvikGIFaniChangeBPP", [](frmOrvikGIFani& host, WorkFileRequest& request) {
            frmOrvikGIFaniChangeBPP& dlg = forms::Default<frmOrvikGIFaniChangeBPP>();
            // A borrowed pointer: the host keeps ownership of its animation, while the dialog's
            // changes go to the work file named by the request.
            dlg.EditorGIF = host.cGIF.get();
            ShowOnWorkFile(dlg, request);
        });
    RegisterNamedDialog<frmOrvikGIFani, WorkFileRequest>(
        "frmOrvikGIFaniEditPalette", [](frmOrvikGIFani&, WorkFileRequest& request) {
            // The host is left unnamed because this dialog gets all it needs through the request.
            ShowOnWorkFile(forms::Default<frmOrvikGIFaniEditPalette>(), request);
        });
    RegisterNamedDialog<frmOrvikGIFani, SummaryRequest>(
        "frmOrvikGIFaniDataSummary", [](frmOrvikGIFani& host, SummaryRequest& request) {
            frmOrvikGIFaniDataSummary& dlg = forms::Default<frmOrvikGIFaniDataSummary>();
            dlg.Summarised = host.cGIF.get();
            // The captions are read at each opening, so the summary carries the host's texts of
            // that moment.
            dlg.RemarkLines[0] = host.lblFileSpec.Caption();
            dlg.RemarkLines[1] = host.lblInfoOrigFile.Caption();
            dlg.Request = &request;
            ShowModal(dlg);
            dlg.Request = nullptr;
        });
    RegisterNamedWindow<frmOrvikGIFani>("frmOrvikGIFaniDiscrepReport", [](frmOrvikGIFani& host) {
        frmOrvikGIFaniDiscrepReport& dlg = forms::Default<frmOrvikGIFaniDiscrepReport>();
        dlg.Checked = host.cGIF.get();
        ShowModal(dlg);
    });
    RegisterNamedDialog<frmOrvikGIFani, FrameSettingRequest>(
        "frmOrvikGIFaniEditSetting", [](frmOrvikGIFani& host, FrameSettingRequest& request) {
            frmOrvikGIFaniEditSetting& dlg = forms::Default<frmOrvikGIFaniEditSetting>();
            // This dialog receives the host's own animation and not a copy in a work file.
            dlg.Edited = host.cGIF.get();
            dlg.Request = &request;
            ShowModal(dlg);
            dlg.Request = nullptr;
        });
    RegisterNamedWindow<frmOrvikGIFani>("frmOrvikGIFaniAnimateLargeScn", [](frmOrvikGIFani& host) {
        frmOrvikGIFaniAnimateLargeScn& dlg = forms::Default<frmOrvikGIFaniAnimateLargeScn>();
        // Form_Load reads this pointer for the frame count; a null pointer or an animation without
        // frames makes the dialog close at its activation.
        dlg.Played = host.cGIF.get();
        ShowModal(dlg);
    });
    // The request itself takes the host's place as the single argument, so this dialog can be
    // opened without an animation window.
    RegisterNamedWindow<NewAnimationRequest>("frmOrvikGIFaniBlankFirst", [](NewAnimationRequest& request) {
        frmOrvikGIFaniBlankFirst& dlg = forms::Default<frmOrvikGIFaniBlankFirst>();
        dlg.Request = &request;
        ShowModal(dlg);
        dlg.Request = nullptr;
    });
}

}  // namespace basGIFaniToolWindows
