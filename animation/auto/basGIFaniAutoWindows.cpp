// Registers the auto-generate window by name.
#include "animation/auto/basGIFaniAutoWindows.h"

#include "animation/auto/frmOrvikGIFaniAuto.h"
#include "app/basOrvikNamedWindows.h"

namespace basGIFaniAutoWindows {

void RegisterAutoWindows() {
    basOrvikMain::RegisterNamedWindow("frmOrvikGIFaniAuto", [] { forms::Default<frmOrvikGIFaniAuto>().Show(forms::Modal); });
}

}  // namespace basGIFaniAutoWindows
