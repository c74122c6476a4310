// Registers the digital-photo window by name; it is modal and needs no host.
#include "photo/basPhotoWindows.h"

#include "app/basOrvikNamedWindows.h"
#include "photo/frmOrvikDigiPhoto.h"

namespace basPhotoWindows {

void RegisterPhotoWindows() {
    // The caller has set DialogMode and, for one photo or browsing, FileSpec.
    basOrvikMain::RegisterNamedWindow("frmOrvikDigiPhoto",
                                      [] { forms::Default<frmOrvikDigiPhoto>().Show(forms::Modal); });
}

}  // namespace basPhotoWindows
