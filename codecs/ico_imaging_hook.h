// Lets the imaging layer's cursor module decode icon entries with the program's icon codec (the
// layer cannot see codecs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One entry's pixels as a cursor draws them: straight blue, green, red, alpha, row 0 at the top;
// mask 1 where the AND mask keeps the screen. Without real alpha the fourth bytes are 0 and the
// AND / XOR rules apply (a white pixel under a set mask bit inverts the screen).
struct IconEntryPixels {
    int width = 0, height = 0;
    int bitCount = 0;
    std::vector<uint8_t> bgra;
    std::vector<uint8_t> mask;
    bool hasAlpha = false;
};

// The data block of one directory entry (bitmap header with colour table, colour rows and AND
// mask, or a PNG stream); sides 1 to 256. False, with `out` untouched, for anything else.
bool DecodeIconEntryPixels(const uint8_t* data, size_t size, IconEntryPixels& out);

// Installs DecodeIconEntryPixels as the cursor module's entry decoder; safe to call again. Does
// nothing in a build whose imaging layer has no cursor module.
void InstallIconsIntoImaging();
