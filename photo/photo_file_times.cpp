// File times from an EXIF stamp: the stamp taken apart, local time to universal time with the
// offset in force now, and the access and write times set on the open file.
#include "photo/photo_file_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "photo/photo_entries.h"

namespace photo_file_times {

namespace {

// The whole number at 1-based place `at`, `len` characters, blanks allowed before it; -1 when it
// is no number.
int Field(const std::string& s, size_t at, size_t len) {
    if (s.size() < at - 1 + len) return -1;
    int v = 0;
    bool digit = false;
    for (size_t i = at - 1; i < at - 1 + len; ++i) {
        const char c = s[i];
        if (c == ' ' && !digit) continue;
        if (c < '0' || c > '9') return -1;
        digit = true;
        v = v * 10 + (c - '0');
    }
    return digit ? v : -1;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

bool ParseStamp(const std::string& stamp, StampFields& f) {
    f.year = Field(stamp, 1, 4);
    f.month = Field(stamp, 6, 2);
    f.day = Field(stamp, 9, 2);
    f.hour = Field(stamp, 12, 2);
    f.minute = Field(stamp, 15, 2);
    f.second = Field(stamp, 18, 2);
    if (f.year < 1601 || f.month < 1 || f.month > 12 || f.day < 1 || f.hour < 0 || f.hour > 23 || f.minute < 0 ||
        f.minute > 59 || f.second < 0 || f.second > 59)
        return false;
    const int days = f.month == 2 ? (LeapYear(f.year) ? 29 : 28) : photo_entries::DaysInMonth(f.month, f.year);
    return f.day <= days;
}

int64_t UniversalSeconds(const StampFields& f) {
    const int64_t local = DaysFromCivil(f.year, f.month, f.day) * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return local - int64_t(tm.tm_gmtoff);
}

bool SetFileTimesFromEXIF(const std::string& fileName, const std::string& stamp) {
    StampFields f;
    if (!ParseStamp(stamp, f)) return false;
    const int64_t t = UniversalSeconds(f);
    const int fd = open(fileName.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return false;
    struct timespec times[2];
    times[0].tv_sec = time_t(t);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    const bool ok = futimens(fd, times) == 0;
    return close(fd) == 0 && ok;
}

}  // namespace photo_file_times
