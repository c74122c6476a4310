// What the digital-photo window is asked and what it answers.
#pragma once

#include <cstdint>
#include <string>

enum DigiPhotoMode : int16_t {
    DigiPhotoOneFile = 0,
    DigiPhotoBrowse = 1,
    DigiPhotoEraseEXIF = 2,
    DigiPhotoStamp = 3,
    DigiPhotoFileTimes = 4,
};

struct DigiPhotoRequest {
    DigiPhotoMode mode = DigiPhotoOneFile;
    // One file and browsing: the photo shown first (browsing opens its folder); empty for none.
    std::string photo{};
    // Answer, browsing: the photo chosen for editing; empty when the window closed otherwise.
    std::string photoToEdit{};
};
