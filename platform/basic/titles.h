// The titles of the program's message boxes, in one place for every layer that shows them.
#pragma once

namespace basic {

// The program's short name: the title of a box that brings none of its own.
inline constexpr const char* AppTitle = "Orvik Paint";
// The product's full name, the title most of the program's messages carry.
inline constexpr const char* MessageTitle = "Orvik Vevud & Ivedazir AVU Zodere";

}  // namespace basic
