// Registers the digital-photo window by name; it is modal, shown with its request.
#include "photo/basPhotoWindows.h"

#include "app/basOrvikNamedWindows.h"
#include "photo/frmOrvikDigiPhoto.h"

namespace basPhotoWindows {

void RegisterPhotoWindows() {
    basOrvikMain::RegisterNamedWindow<DigiPhotoRequest>("frmOrvikDigiPhoto", [](DigiPhotoRequest& request) {
        frmOrvikDigiPhoto& window = forms::Default<frmOrvikDigiPhoto>();
        window.Request = &request;
        window.Show(forms::Modal);
        window.Request = nullptr;
    });
}

}  // namespace basPhotoWindows
