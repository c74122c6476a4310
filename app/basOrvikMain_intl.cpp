// The day, month and year order read from the user's short date format.
#include "app/basOrvikMain_intl.h"

#include "platform/basic/text.h"
#include "platform/win/locale.h"

namespace basOrvikMain {

std::string ShortDateOrderOf(const std::string& format) {
    const std::string f = basic::LCase(format);
    const int d = basic::InStr(f, "d"), m = basic::InStr(f, "m"), y = basic::InStr(f, "y");
    if (d < m && m < y) return "dd/mm/yy";
    if (m < d && d < y) return "mm/dd/yy";
    if (y < d && m < d) return "yy/mm/dd";
    if (y < d && d < m) return "yy/dd/mm";
    return {};
}

std::string GetShortDateOrder() {
    try {
        return ShortDateOrderOf(win::ShortDateFormat());
    } catch (...) {
        return {};
    }
}

}  // namespace basOrvikMain
