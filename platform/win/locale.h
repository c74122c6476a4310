// The user's regional settings.
#pragma once

#include <string>

namespace win {

// The user's short date format in the d / M / y pattern letters ("dd.MM.yy", "M/d/yy",
// "yyyy-MM-dd"); empty when the locale gives none.
std::string ShortDateFormat();

}  // namespace win
