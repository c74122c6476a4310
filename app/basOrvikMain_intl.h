// The order of day, month and year in the user's short dates.
#pragma once

#include <string>

namespace basOrvikMain {

// "dd/mm/yy", "mm/dd/yy", "yy/mm/dd", "yy/dd/mm" or empty text, from the user's locale.
std::string GetShortDateOrder();
// The same reduction of a short-date format text (letters d, m and y in any case).
std::string ShortDateOrderOf(const std::string& format);

}  // namespace basOrvikMain
