// The registered picture loader, asked through the later-window registry.
#include "app/picture_file_loader.h"

#include "app/basOrvikLaterWindows.h"

namespace basOrvikMain {

bool LoadPictureFile(const std::string& path, clsDIB& dib) {
    PictureFileRequest request{path, &dib, false};
    return ShowLaterWindow<PictureFileRequest>(kPictureFileLoader, request) && request.loaded;
}

}  // namespace basOrvikMain
