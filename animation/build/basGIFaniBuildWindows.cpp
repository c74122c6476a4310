// Registers the assembly and the import window by name.
#include "animation/build/basGIFaniBuildWindows.h"

#include "animation/build/frmOrvikGIFaniBuild.h"
#include "animation/build/frmOrvikGIFaniImport.h"
#include "app/basOrvikNamedWindows.h"

namespace basGIFaniBuildWindows {

// Lends the caller's request to a window's default instance through a raw pointer, shows the
// window modally and takes the pointer back once Show returns. The request stays the caller's, so
// the window must not use it after it has closed.
void RegisterBuildWindows() {
    basOrvikMain::RegisterNamedWindow<NewAnimationRequest>("frmOrvikGIFaniBuild", [](NewAnimationRequest& request) {
        frmOrvikGIFaniBuild& w = forms::Default<frmOrvikGIFaniBuild>();
        w.Request = &request;
        w.Show(forms::Modal);
        w.Request = nullptr;
    });
    basOrvikMain::RegisterNamedWindow<ImportRequest>("frmOrvikGIFaniImport", [](ImportRequest& request) {
        frmOrvikGIFaniImport& w = forms::Default<frmOrvikGIFaniImport>();
        w.Request = &request;
        w.Show(forms::Modal);
        w.Request = nullptr;
    });
}

}  // namespace basGIFaniBuildWindows
