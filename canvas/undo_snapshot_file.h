// The undo snapshot's file format, apart from the document so that a second thread can write it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// A snapshot written while its image is being made: a decoder hands over rows as they become final
// and a second thread writes them straight from the image's memory, so that the file is done when
// the image is. The image is bottom-up, 32 bits, rows w * 4 bytes apart, at `bits`; the rows handed
// over must not change and the memory must stay until Finish. The file is what WriteSnapshotRows
// writes of the final rows.
class SnapshotStream {
public:
    SnapshotStream(std::string path, const uint8_t* bits, int32_t w, int32_t h);
    // Waits for the writer; a stream not finished whole, or never finished, removes its file.
    ~SnapshotStream();
    SnapshotStream(const SnapshotStream&) = delete;
    SnapshotStream& operator=(const SnapshotStream&) = delete;
    // Image row y (0 the top) holds its final pixels. Rows come in any order, each once.
    void RowDone(int32_t y);
    // Waits for the writer. True when every row went to the file and the file is closed; else the
    // file is gone.
    bool Finish();
    const std::string& Path() const { return path_; }

private:
    struct Writer;
    std::string path_;
    std::unique_ptr<Writer> writer_;
};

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
