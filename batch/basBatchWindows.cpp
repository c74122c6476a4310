// Registers the batch floor's windows (the file converter, the batch converter, the batch resizer)
// by name; each is modal and needs no host.
#include "batch/basBatchWindows.h"

#include "app/basOrvikLaterWindows.h"
#include "batch/frmOrvikBatchConvert.h"
#include "batch/frmOrvikBatchResize.h"
#include "batch/frmOrvikFileConvert.h"

namespace basBatchWindows {

void RegisterBatchWindows() {
    basOrvikMain::RegisterLaterWindow("frmOrvikFileConvert",
                                      [] { forms::Default<frmOrvikFileConvert>().Show(forms::Modal); });
    // The caller has set DialogMode to the target.
    basOrvikMain::RegisterLaterWindow("frmOrvikBatchConvert",
                                      [] { forms::Default<frmOrvikBatchConvert>().Show(forms::Modal); });
    // The caller has set DialogMode to 0 (one file) or 1 (a batch).
    basOrvikMain::RegisterLaterWindow("frmOrvikBatchResize",
                                      [] { forms::Default<frmOrvikBatchResize>().Show(forms::Modal); });
}

}  // namespace basBatchWindows
