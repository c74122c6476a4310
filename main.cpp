// The program: start-up, then the event loop while the main frame is open.
#include "mainwin/basOrvikMain_start.h"
#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"
#include "platform/win/eventloop.h"

int main(int argc, char** argv) {
    basOrvikMain::SetCommandLine(argc, argv);
    basOrvikMain::Main();
    if (basOrvikMain::LastStartOutcome != basOrvikMain::StartOutcome::Running) {
        basOrvikMain::EndProgram();
        win::EndApplication();
        return basOrvikMain::StartExitCode();
    }
    win::RunEventLoop([] {
        forms::MDIForm* frame = forms::TheMDIForm();
        return frame && frame->Loaded();
    });
    basOrvikMain::EndProgram();
    win::EndApplication();  // last: what was copied stays on the desktop's clipboard
    return 0;
}
