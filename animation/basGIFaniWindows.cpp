#include "animation/basGIFaniWindows.h"

#include "animation/frmOrvikGIFani.h"
#include "app/basOrvikLaterWindows.h"

namespace basGIFaniWindows {

void RegisterAnimationWindows() {
    basOrvikMain::RegisterLaterWindow("frmOrvikGIFani", [] {
        // A fresh window each time: its unload drops the instance.
        forms::Default<frmOrvikGIFani>().Show(forms::Modal);
    });
}

}  // namespace basGIFaniWindows
