// What the "New" size dialog is asked and what it answers. The main frame shows the dialog
// (IMainFrame::ShowSizeOfNewDialog), so the request lives beside that seam.
#pragma once

#include <cstdint>

// What the new blank is for.
enum SizeOfNewMode : int16_t { SizeOfNewImage = 0, SizeOfNewGIFaniFrame = 1 };

struct SizeOfNewRequest {
    SizeOfNewMode mode = SizeOfNewImage;
    // The size the custom boxes open with; the answer when applied (the dialog raises a smaller
    // opening size to its minimum as it opens).
    int32_t width = 640, height = 480;
    // Answer: the user applied a size.
    bool applied = false;
};
