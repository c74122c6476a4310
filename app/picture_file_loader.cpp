// The registered picture loader, asked through the window registry.
#include "app/picture_file_loader.h"

#include "app/basOrvikNamedWindows.h"

namespace basOrvikMain {

bool LoadPictureFile(const std::string& path, clsDIB& dib) {
    PictureFileRequest request{path, &dib, false};
    return ShowNamedWindow<PictureFileRequest>(kPictureFileLoader, request) && request.loaded;
}

}  // namespace basOrvikMain
