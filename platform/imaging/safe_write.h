// Writing a file so that a failed write never destroys the file that was there before.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace imaging {

// Runs writer on a temporary file in path's folder and, when it returns true and the data reached
// the disk, renames the temporary over path. Otherwise removes the temporary and returns false;
// path is then untouched. A new file gets the usual permissions (0666 less the umask), a replaced
// one keeps its own.
bool WriteFileAtomically(const std::string& path, const std::function<bool(FILE*)>& writer);

}  // namespace imaging
