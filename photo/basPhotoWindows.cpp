// Registers the digital-photo window by name; it is modal and needs no host.
#include "photo/basPhotoWindows.h"

#include "app/basOrvikLaterWindows.h"
#include "photo/frmOrvikDigiPhoto.h"

namespace basPhotoWindows {

void RegisterPhotoWindows() {
    // The caller has set DialogMode and, for one photo or browsing, FileSpec.
    basOrvikMain::RegisterLaterWindow("frmOrvikDigiPhoto",
                                      [] { forms::Default<frmOrvikDigiPhoto>().Show(forms::Modal); });
}

}  // namespace basPhotoWindows
