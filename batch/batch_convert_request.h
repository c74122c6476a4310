// What the batch converter is asked: its target format.
#pragma once

#include <cstdint>

// The target formats, the index of the File menu's Batch Convert item (4 is the separator).
enum BatchConvertTarget : int16_t {
    BatchConvertBMP = 0,
    BatchConvertPNG = 1,
    BatchConvertTIFF = 2,
    BatchConvertTGA = 3,
    BatchConvertJPEG = 5,
    BatchConvertGIF = 6,
};

struct BatchConvertRequest {
    // Another value shows nothing: the window unloads as it opens.
    BatchConvertTarget target = BatchConvertBMP;
};
