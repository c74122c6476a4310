// What the print options dialog is handed by the Print command that opens it, and what it answers
// there. The other choices (orientation, fit or size, percentage, margins, centring) are the
// remembered Print... settings.
#pragma once

#include <cstdint>

struct PrintRequest {
    // The image size in pixels, as it would be saved.
    int32_t width = 0, height = 0;
    // Answer: the options stand. Cancel, Escape and the close box take them back; so does the
    // caller for a dialog still loaded after the show.
    bool confirmed = false;
    // Answer: the bitmap size to print: the listed share of the area for "Size at", the image
    // fitted to the sheet for "Fit to paper"; the image size until Proceed.
    int32_t printWidth = 0, printHeight = 0;
};
