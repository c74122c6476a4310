// What the image compare window answers its caller.
#pragma once

#include <string>

struct ImageDiffRequest {
    // Answer: the hand-over file (a complete 24-bit BMP in the temporary folder) when the user
    // loads the difference into the main screen; empty when the window closed otherwise.
    std::string handOverFile;
};
