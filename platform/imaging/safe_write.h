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

// The same for writers that take a file name: writer gets the name of an empty temporary file in
// path's folder with path's extension, writes the whole file there (it may replace the temporary)
// and returns true when done; only then, and when the file reached the disk, it is renamed over
// path. A path that names a folder is refused.
bool WritePathAtomically(const std::string& path, const std::function<bool(const std::string& temp)>& writer);

// For tests: when set, called with the target path just before a finished file would be renamed
// over it; returning true makes the write fail there, as a full disk would. nullptr to clear.
void SetWriteFailureForTests(std::function<bool(const std::string& path)> fail);

}  // namespace imaging
