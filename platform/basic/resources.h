// The program's own pictures, compiled into it from the files of resources/ (library
// orvik_resources, which defines these two; link it where pictures are needed).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace basic {

// The bytes of the file of that name ("tool_paint.png"), which live as long as the program;
// empty when there is none.
std::span<const uint8_t> ResourceBytes(std::string_view name);
// Every name, sorted.
std::vector<std::string_view> ResourceNames();

}  // namespace basic
