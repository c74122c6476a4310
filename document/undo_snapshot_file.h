// The undo snapshot's file format, apart from the document so that a second thread can write it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A 32-bit bottom-up BMP of w x h pixels from rows of at least w * 4 bytes, stride apart, the
// first one the bottom row (topDown: the top row), the fourth byte kept. Touches nothing but
// the memory it is given and the file; false when the file was not written whole.
bool WriteSnapshotRows(const std::string& path, const uint8_t* bits, int32_t w, int32_t h, size_t stride,
                       bool topDown);

// True when the file at path is, byte for byte, what WriteSnapshotRows would write of these rows.
bool SnapshotFileHolds(const std::string& path, const uint8_t* bits, int32_t w, int32_t h, size_t stride,
                       bool topDown);
