// What the icon and cursor save dialog is handed by the save command that opens it, and what it
// answers there. The picture itself the caller paints into the dialog's DIBtemp.
#pragma once

#include <string>

struct IconSaveRequest {
    // "Save as Cursor" (32 x 32 with a hot spot), else "Save as Icon".
    bool cursor = false;
    // Icons: only the first four sizes (32, 16, 48 and 24) are offered, and no reminder is said.
    bool fewSizes = false;
    // The name the save box proposes.
    std::string proposedPath;
    // The picture comes from a file of several icons: Proceed reminds that the file gets one.
    bool fromMultiIcon = false;
    // Answer: the file written; empty after Cancel or a failed write.
    std::string written;
};
