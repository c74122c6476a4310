// Registers the assembly and the import window by name.
#include "animation/build/basGIFaniBuildWindows.h"

#include "animation/build/frmOrvikGIFaniBuild.h"
#include "animation/build/frmOrvikGIFaniImport.h"
#include "app/basOrvikNamedWindows.h"

namespace basGIFaniBuildWindows {

void RegisterBuildWindows() {
    basOrvikMain::RegisterNamedWindow("frmOrvikGIFaniBuild",
                                      [] { forms::Default<frmOrvikGIFaniBuild>().Show(forms::Modal); });
    basOrvikMain::RegisterNamedWindow("frmOrvikGIFaniImport",
                                      [] { forms::Default<frmOrvikGIFaniImport>().Show(forms::Modal); });
}

}  // namespace basGIFaniBuildWindows
