// What the multi-icon dialog is handed by the icon file loader, and the entry it answers with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The entry chosen with Select.
struct MultiIconChoice {
    int index = 0;
    int width = 0, height = 0;
    int32_t colours = 0;  // -1 for a true-colour entry
    // Bits per pixel; a palette entry whose header says otherwise gets 1, 4 or 8 by its colours.
    int bpp = 0;
    // The render size of a PNG entry, as the dialog lists them (0 is 256 x 256).
    int sizeIndex = 0;
    bool operator==(const MultiIconChoice&) const = default;
};

struct MultiIconRequest {
    std::string path;
    int32_t listMode = 0;
    // PNG entries may be chosen.
    bool allowPNG = false;
    // Answer: the chosen entry; none when the dialog closed without one.
    std::optional<MultiIconChoice> choice;
};
