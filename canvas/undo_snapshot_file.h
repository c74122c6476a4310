// The undo snapshot's file format, apart from the document so that a second thread can write it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class clsDIB;

// A 32-bit bottom-up BMP of w x h pixels from rows of at least w * 4 bytes, stride apart, the
// first one the bottom row (topDown: the top row), the fourth byte kept. Touches nothing but
// the memory it is given and the file; false when the file was not written whole.
bool WriteSnapshotRows(const std::string& path, const uint8_t* bits, int32_t w, int32_t h, size_t stride,
                       bool topDown);

// True when the file at path is, byte for byte, what WriteSnapshotRows would write of these rows.
bool SnapshotFileHolds(const std::string& path, const uint8_t* bits, int32_t w, int32_t h, size_t stride,
                       bool topDown);

// The image as a snapshot: WriteSnapshotRows of its pixels at 32 bits (another depth converted
// first); false when nothing was written.
bool WriteImageSnapshot(clsDIB& dib, const std::string& path);
// A snapshot file into a 32-bit image of its size: the own layout straight into the pixels, the
// fourth byte kept; any other BMP through the general reader. False (into may then be empty or
// unchanged) when the file could not be read.
bool ReadImageSnapshot(const std::string& path, clsDIB& into);

// Takes the file away from its name at once and frees its blocks on a worker thread: replacing or
// dropping a large snapshot then costs the caller a rename, not the freeing of a hundred megabytes.
// A file that cannot be renamed is deleted here. Files whose name ends in ".discard" are this
// routine's own.
void DiscardFileLater(const std::string& path);
// Returns when every file handed to DiscardFileLater is gone.
void FinishDiscards();
