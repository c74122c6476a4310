// The main frame registered at start-up, and the seam's default answers.
#include "app/IMainFrame.h"

#include "app/basOrvikMain_state.h"

IMainFrame::IMainFrame() {
    for (int i : {1, 2, 5, 8, 10, 11}) picContainer.Load(i);
}

IMainFrame* IMainFrame::Current() {
    forms::MDIForm* mdi = forms::TheMDIForm();
    if (!mdi || !mdi->Loaded()) return nullptr;
    return dynamic_cast<IMainFrame*>(mdi);
}

void IMainFrame::ShowSizeOfNewDialog() { basOrvikMain::DialogCancelled = -1; }
