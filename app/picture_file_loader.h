// The program's picture loader as lower floors reach it: one image file decoded by its extension
// into a white-backed 32-bit bitmap, the loader's own messages shown for a file it cannot read.
// The floor that owns the loader registers it at start-up; until then nothing loads.
#pragma once

#include <functional>
#include <string>

#include "core/clsDIB.h"

namespace basOrvikMain {

// True when the file is now in dib; after false dib may hold anything.
using PictureFileLoader = std::function<bool(const std::string& path, clsDIB& dib)>;
void RegisterPictureFileLoader(PictureFileLoader loader);
bool PictureFileLoaderRegistered();
// False (nothing shown) without a registered loader.
bool LoadPictureFile(const std::string& path, clsDIB& dib);

}  // namespace basOrvikMain
