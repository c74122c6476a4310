// Setting a photo copy's file times to its EXIF shooting time.
#pragma once

#include <cstdint>
#include <string>

namespace photo_file_times {

// The six numbers of a stamp YYYY:MM:DD HH:MM:SS, taken from their fixed places; false when one is
// not a number or the date and time are not a real calendar moment (month 1 to 12, the day within
// its month, hour 0 to 23, minute and second 0 to 59, year 1601 and later).
struct StampFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
bool ParseStamp(const std::string& stamp, StampFields& out);

// The universal time of a local stamp, with the local offset in force now (not the one of the
// shooting date), as seconds since 1970.
int64_t UniversalSeconds(const StampFields& f);

// Gives the file its last-access and last-write times from the stamp read as local time. The
// platform keeps no settable creation time, so that one is left as the file system has it. True
// when the file was opened and both times were set.
bool SetFileTimesFromEXIF(const std::string& fileName, const std::string& stamp);

}  // namespace photo_file_times
