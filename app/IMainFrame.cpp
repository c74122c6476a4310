// The main frame registered at start-up, and the seam's default answers.
#include "app/IMainFrame.h"

IMainFrame* IMainFrame::Current() {
    forms::MDIForm* mdi = forms::TheMDIForm();
    if (!mdi || !mdi->Loaded()) return nullptr;
    return dynamic_cast<IMainFrame*>(mdi);
}

void IMainFrame::ShowSizeOfNewDialog(SizeOfNewRequest& request) { request.applied = false; }
