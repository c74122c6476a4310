// Registers the styled, multi-line and Unicode text dialogs by name, each for its host.
#include "text/basTextWindows.h"

#include "app/basOrvikNamedWindows.h"
#include "canvas/ICanvasHost.h"
#include "text/frmOrvikText.h"
#include "text/frmOrvikText2.h"
#include "text/frmOrvikText3.h"
#include "text/text_request.h"

namespace basTextWindows {

namespace {

// The dialog hands its result to the window that opened it and answers in the request. One
// closed without Proceed handed nothing over: not applied.
template <class Dialog>
void ShowFor(ICanvasHost& host, TextRequest& request) {
    Dialog& dlg = forms::Default<Dialog>();
    dlg.Host = &host;
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    if (dlg.Loaded()) forms::Unload(dlg);
    dlg.Request = nullptr;
}

}  // namespace

void RegisterTextWindows() {
    basOrvikMain::RegisterNamedDialog<ICanvasHost, TextRequest>("frmOrvikText", ShowFor<frmOrvikText>);
    basOrvikMain::RegisterNamedDialog<ICanvasHost, TextRequest>("frmOrvikText2", ShowFor<frmOrvikText2>);
    basOrvikMain::RegisterNamedDialog<ICanvasHost, TextRequest>("frmOrvikText3", ShowFor<frmOrvikText3>);
}

}  // namespace basTextWindows
