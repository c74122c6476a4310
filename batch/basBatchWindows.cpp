// Registers the batch floor's windows (the file converter, the batch converter, the batch resizer)
// by name; each is modal and needs no host, the two batch windows a request of their own.
#include "batch/basBatchWindows.h"

#include "app/basOrvikNamedWindows.h"
#include "batch/batch_convert_request.h"
#include "batch/batch_resize_request.h"
#include "batch/frmOrvikBatchConvert.h"
#include "batch/frmOrvikBatchResize.h"
#include "batch/frmOrvikFileConvert.h"

namespace basBatchWindows {

namespace {

// Shows the window modally on the request; the window keeps no pointer to it after.
template <class Window, class Request>
void ShowAsked(Window& window, const Request& request) {
    window.Request = &request;
    window.Show(forms::Modal);
    window.Request = nullptr;
}

}  // namespace

void RegisterBatchWindows() {
    basOrvikMain::RegisterNamedWindow("frmOrvikFileConvert",
                                      [] { forms::Default<frmOrvikFileConvert>().Show(forms::Modal); });
    basOrvikMain::RegisterNamedWindow<BatchConvertRequest>("frmOrvikBatchConvert", [](BatchConvertRequest& request) {
        ShowAsked(forms::Default<frmOrvikBatchConvert>(), request);
    });
    basOrvikMain::RegisterNamedWindow<BatchResizeRequest>("frmOrvikBatchResize", [](BatchResizeRequest& request) {
        ShowAsked(forms::Default<frmOrvikBatchResize>(), request);
    });
}

}  // namespace basBatchWindows
