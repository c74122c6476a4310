// Registers the batch floor's windows (the file converter, the batch converter, the batch resizer)
// by name; each is modal and needs no host.
#include "batch/basBatchWindows.h"

#include "app/basOrvikNamedWindows.h"
#include "batch/frmOrvikBatchConvert.h"
#include "batch/frmOrvikBatchResize.h"
#include "batch/frmOrvikFileConvert.h"

namespace basBatchWindows {

void RegisterBatchWindows() {
    basOrvikMain::RegisterNamedWindow("frmOrvikFileConvert",
                                      [] { forms::Default<frmOrvikFileConvert>().Show(forms::Modal); });
    // The caller has set DialogMode to the target.
    basOrvikMain::RegisterNamedWindow("frmOrvikBatchConvert",
                                      [] { forms::Default<frmOrvikBatchConvert>().Show(forms::Modal); });
    // The caller has set DialogMode to 0 (one file) or 1 (a batch).
    basOrvikMain::RegisterNamedWindow("frmOrvikBatchResize",
                                      [] { forms::Default<frmOrvikBatchResize>().Show(forms::Modal); });
}

}  // namespace basBatchWindows
