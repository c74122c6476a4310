// Maps an image onto a clsPal palette and keeps the packed index table that the 1-, 4- and
// 8-bit writers store as pixel data: rows of ((width x bits + 31) \ 32) x 4 bytes in the memory
// row order of the bitmap walked (bottom picture row first for bottom-up bitmaps), 1-bit
// pixels most significant bit first, 4-bit pixels high nibble first.
#pragma once

#include "core/ArrayView2D.h"
#include "platform/basic/event.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class clsDIB;
class clsPal;

class clsPalDither {
public:
    clsPalDither();
    ~clsPalDither();
    clsPalDither(const clsPalDither&) = delete;
    clsPalDither& operator=(const clsPalDither&) = delete;

    void ClearUp();
    // A copy of the table: width = bytes per row, height = rows; empty when there is none.
    ByteArray2D TablePaletteEntryIndices() const { return IndexTable; }

    // Black and white in place (32-bit bitmaps), threshold the mean grey level; the received
    // error is scaled by 10 / inPALweight. IndexTable holds the 1-bit image (1 = white). False,
    // with nothing changed and no event, for a missing or not 32-bit bitmap, an inPALweight
    // of 0 or no memory.
    bool DitherToBW_Stucki(clsDIB& inDIB, int32_t inPALweight);
    bool DitherToBW_FloydSteinberg(clsDIB& inDIB, int32_t inPALweight);
    bool DitherToBW_Burke(clsDIB& inDIB, int32_t inPALweight);
    // Black and white by a 4 x 4 threshold matrix.
    bool DitherToBW_Ordered(clsDIB& inDIB);

    // 1 bit: black pixels against all others, by whether entry 0 of inPal is black.
    bool DitherToPalette01(clsDIB& inDIB, clsPal& inPal);
    // 4 bits, nearest entry of a palette of at most 16 entries; works on inDIB in place.
    bool DitherToPalette16(clsDIB& inDIB, clsPal& inPal, bool inDiffuseError);
    // 8 bits, nearest entry; works on a bottom-up 32-bit copy that is copied back at the end.
    bool DitherToPalette256(clsDIB& inDIB, clsPal& inPal, bool inDiffuseError);

    basic::Event<int32_t> Progress;
    basic::Event<> ProgressEnd;

private:
    bool AllocateIndexTable(int32_t width, int32_t height, int bitsPerPixel);
    bool DitherNearest(clsDIB& dib, clsPal& inPal, bool inDiffuseError, int bitsPerPixel);

    int32_t PowersOfTwo[32] = {};
    ByteArray2D IndexTable;
};

// The reduction of the 8-bit PCX and TGA writers: ioImage (32 bits) onto an optimal palette of
// at most 256 colours with error diffusion, then ioImage and pal emptied. outColours gets the
// colours (blue, green, red, 0 each); outRows the indices in rows of inLine bytes (at least the
// width; the rest 0), the index table's last row first. False when a step fails.
bool ReduceTo256Colours(clsDIB& ioImage, clsPal& pal, clsPalDither& dither, std::vector<uint8_t>& outColours,
                        std::vector<uint8_t>& outRows, size_t inLine);
