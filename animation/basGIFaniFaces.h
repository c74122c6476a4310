// Pictures the animation dialogs draw for themselves: a word as a picture label.
#pragma once

#include <cstdint>
#include <string>

#include "platform/imaging/picture.h"

namespace basGIFaniFaces {

// The word in Tahoma 8.25 pt in ink on back, two pixels of margin each side.
imaging::Picture WordPicture(const std::string& word, uint32_t back, uint32_t ink);

}  // namespace basGIFaniFaces
