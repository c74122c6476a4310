// The icon and cursor codec: one opened ICO or CUR file with every entry decoded, the checks and
// drawing of an entry, PNG export, one-image writing and removal of an entry in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ArrayView2D.h"
#include "core/clsDIB.h"

// ---- file records (directory header and entries) ----
// (end of file records)

class clsICO {
public:
    // ---- the class as a whole: state, public members, life cycle ----
    // (end of the class as a whole)

    // ---- reading ----
    // (end of reading)

    // ---- checks, drawing and PNG export ----
    // (end of checks, drawing and PNG export)

    // ---- writing ----
    // (end of writing)

    // ---- entry removal ----
    // (end of entry removal)

private:
    // ---- private state of the class ----
    // (end of private state of the class)

    // ---- reading internals ----
    // (end of reading internals)

    // ---- checks and drawing internals ----
    // (end of checks and drawing internals)

    // ---- writing internals ----
    // (end of writing internals)

    // ---- entry removal internals ----
    // (end of entry removal internals)
};
