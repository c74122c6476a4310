// The registered picture loader.
#include "app/picture_file_loader.h"

namespace basOrvikMain {

namespace {

PictureFileLoader& RegisteredPictureLoader() {
    static PictureFileLoader loader;
    return loader;
}

}  // namespace

void RegisterPictureFileLoader(PictureFileLoader loader) { RegisteredPictureLoader() = std::move(loader); }

bool PictureFileLoaderRegistered() { return bool(RegisteredPictureLoader()); }

bool LoadPictureFile(const std::string& path, clsDIB& dib) {
    const PictureFileLoader& loader = RegisteredPictureLoader();
    return loader && loader(path, dib);
}

}  // namespace basOrvikMain
