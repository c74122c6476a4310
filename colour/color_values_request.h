// What the colour values dialog is shown with: the colour, its six description lines, and
// whether the lines can be copied. The dialog answers nothing in it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ColorValuesRequest {
    static constexpr int kLines = 6;
    uint32_t colour = 0;  // 0x00BBGGRR
    std::array<std::string, kLines> lines;
    // Tick boxes and Copy; else the lines are only viewed.
    bool copyMode = false;
};
