// Registers the styled, multi-line and Unicode text dialogs by name, each for its host.
#include "text/basTextWindows.h"

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_state.h"
#include "canvas/ICanvasHost.h"
#include "text/frmOrvikText.h"
#include "text/frmOrvikText2.h"
#include "text/frmOrvikText3.h"

namespace basTextWindows {

namespace {

// The dialog hands its result to the window that opened it. One closed without Proceed or
// Cancel handed nothing over and answers "not applied".
template <class Dialog>
void ShowFor(ICanvasHost& host) {
    Dialog& dlg = forms::Default<Dialog>();
    dlg.Host = &host;
    dlg.Show(forms::Modal);
    if (dlg.Loaded()) {
        basOrvikMain::DialogCancelled = -1;
        forms::Unload(dlg);
    }
}

}  // namespace

void RegisterTextWindows() {
    basOrvikMain::RegisterNamedWindow<ICanvasHost>("frmOrvikText", ShowFor<frmOrvikText>);
    basOrvikMain::RegisterNamedWindow<ICanvasHost>("frmOrvikText2", ShowFor<frmOrvikText2>);
    basOrvikMain::RegisterNamedWindow<ICanvasHost>("frmOrvikText3", ShowFor<frmOrvikText3>);
}

}  // namespace basTextWindows
