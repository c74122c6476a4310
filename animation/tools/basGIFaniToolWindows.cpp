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
    dlg.Show(forms::Modal);
    if (dlg.Loaded()) dlg.Unload(forms::vbFormControlMenu);
}
}  // namespace

void RegisterToolWindows() {
    using basOrvikMain::RegisterNamedWindow;
    RegisterNamedWindow<frmOrvikGIFani>("frmOrvikGIFaniChangeBPP", [](frmOrvikGIFani& host) {
        frmOrvikGIFaniChangeBPP& dlg = forms::Default<frmOrvikGIFaniChangeBPP>();
        dlg.EditorGIF = host.cGIF.get();
        ShowModal(dlg);
    });
    RegisterNamedWindow<frmOrvikGIFani>("frmOrvikGIFaniEditPalette", [](frmOrvikGIFani&) {
        ShowModal(forms::Default<frmOrvikGIFaniEditPalette>());
    });
    RegisterNamedWindow<frmOrvikGIFani>("frmOrvikGIFaniDataSummary", [](frmOrvikGIFani& host) {
        frmOrvikGIFaniDataSummary& dlg = forms::Default<frmOrvikGIFaniDataSummary>();
        dlg.Summarised = host.cGIF.get();
        dlg.RemarkLines[0] = host.lblFileSpec.Caption();
        dlg.RemarkLines[1] = host.lblInfoOrigFile.Caption();
        ShowModal(dlg);
    });
    RegisterNamedWindow<frmOrvikGIFani>("frmOrvikGIFaniDiscrepReport", [](frmOrvikGIFani& host) {
        frmOrvikGIFaniDiscrepReport& dlg = forms::Default<frmOrvikGIFaniDiscrepReport>();
        dlg.Checked = host.cGIF.get();
        ShowModal(dlg);
    });
    RegisterNamedWindow<frmOrvikGIFani>("frmOrvikGIFaniEditSetting", [](frmOrvikGIFani& host) {
        frmOrvikGIFaniEditSetting& dlg = forms::Default<frmOrvikGIFaniEditSetting>();
        dlg.Edited = host.cGIF.get();
        ShowModal(dlg);
    });
    RegisterNamedWindow<frmOrvikGIFani>("frmOrvikGIFaniAnimateLargeScn", [](frmOrvikGIFani& host) {
        frmOrvikGIFaniAnimateLargeScn& dlg = forms::Default<frmOrvikGIFaniAnimateLargeScn>();
        dlg.Played = host.cGIF.get();
        ShowModal(dlg);
    });
    RegisterNamedWindow("frmOrvikGIFaniBlankFirst", [] { ShowModal(forms::Default<frmOrvikGIFaniBlankFirst>()); });
}

}  // namespace basGIFaniToolWindows
