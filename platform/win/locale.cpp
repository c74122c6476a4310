// The user's short date format.
#include "platform/win/locale.h"

#include <QLocale>

namespace win {

std::string ShortDateFormat() { return QLocale().dateFormat(QLocale::ShortFormat).toStdString(); }

}  // namespace win
