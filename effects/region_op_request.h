// What the region operation dialog is handed by the command that opens it, and what it answers.
#pragma once

#include <cstdint>

enum RegionOperation : int16_t {
    RegionOperationBorder = 0,
    RegionOperationShadow = 1,
};

// The floating region the operation works on: a plain rectangle; a see-through rectangle with a
// shape mask; an oval or lasso region with its mask.
enum class RegionKind { Plain, SeeThrough, Oval };

struct RegionOpRequest {
    RegionOperation operation = RegionOperationBorder;
    RegionKind kind = RegionKind::Plain;
    // Answer: the result is in the host's DIBtemp (and DIBtempMask).
    bool applied = false;
};
