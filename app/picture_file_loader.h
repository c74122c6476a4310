// The program's picture loader as lower floors reach it: one image file decoded by its extension
// into a white-backed 32-bit bitmap, the loader's own messages shown for a file it cannot read.
// The floor that owns the loader registers it at start-up in the window registry (so that
// tests put it back with the windows); until then nothing loads.
//     RegisterNamedWindow<PictureFileRequest>(kPictureFileLoader, [](PictureFileRequest& r) { ... });
#pragma once

#include <string>

#include "core/clsDIB.h"

namespace basOrvikMain {

// What the loader is asked: the file, the bitmap to fill, and whether it did (after false the
// bitmap may hold anything).
struct PictureFileRequest {
    std::string path;
    clsDIB* dib = nullptr;
    bool loaded = false;
};
inline constexpr const char* kPictureFileLoader = "PictureFileLoader";

// False (nothing shown) without a registered loader.
bool LoadPictureFile(const std::string& path, clsDIB& dib);

}  // namespace basOrvikMain
