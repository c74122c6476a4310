// Registers the animation window, the frame editor and the superimpose dialog by name.
#include "animation/basGIFaniWindows.h"

#include "animation/frmOrvikGIFani.h"
#include "animation/frmOrvikGIFaniEditImage.h"
#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"
#include "app/basOrvikLaterWindows.h"

namespace basGIFaniWindows {

void RegisterAnimationWindows() {
    basOrvikMain::RegisterLaterWindow("frmOrvikGIFani", [] {
        // A fresh window each time: its unload drops the instance.
        forms::Default<frmOrvikGIFani>().Show(forms::Modal);
    });
    basOrvikMain::RegisterLaterWindow("frmOrvikGIFaniEditImage",
                                      [] { forms::Default<frmOrvikGIFaniEditImage>().Show(forms::Modal); });
    basOrvikMain::RegisterLaterWindow("frmOrvikGIFaniSupImpOrAddBkgd",
                                      [] { forms::Default<frmOrvikGIFaniSupImpOrAddBkgd>().Show(forms::Modal); });
}

}  // namespace basGIFaniWindows
