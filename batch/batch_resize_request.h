// What the batch resizer is asked: one file or a batch.
#pragma once

#include <cstdint>

enum BatchResizeMode : int16_t { BatchResizeSingleFile = 0, BatchResizeBatch = 1 };

struct BatchResizeRequest {
    BatchResizeMode mode = BatchResizeSingleFile;
};
