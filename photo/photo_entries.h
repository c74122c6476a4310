// The digital-photo window's headless rules: the photo entries (date column, TAB, name) and their
// order by date, the day lists of the date filter, the stamp text and the output names.
#pragma once

#include <string>
#include <vector>

namespace photo_entries {

// The date column of a photo without a usable shooting date.
inline constexpr const char* kNoDate = "*-00/00/00";
// The marker both entry arrays hold for a folder that gave no entries.
inline constexpr const char* kNoEntries = "X";

// date part + TAB + name: the first 10 characters of stamp when it is exactly 19 characters long
// (read: the EXIF data were read) and gives a date (HasDate), else the no-date column.
std::string MakeEntry(bool read, const std::string& stamp, const std::string& name);
// The file name of an entry: everything after its first 11 characters (the date column and its
// TAB), trimmed; empty for an entry of 11 characters or fewer. The cut comes first: a date column
// that begins with blanks must not move it into the name.
std::string EntryName(const std::string& entry);
// False when the date part of a stamp (its first 10 characters) holds nothing but blanks and
// colons: the form in which a camera writes a shooting date it does not know.
bool HasDate(const std::string& stamp);
// The date a label shows for a stamp: the first 10 characters of the trimmed stamp; empty when the
// trimmed stamp has fewer than 11 characters or the stamp gives no date (HasDate).
std::string ShownDate(const std::string& stamp);
// True when a sorts before b in UTF-16 code-unit order.
bool IsLessThan(const std::string& a, const std::string& b);
// Sorts entries[low .. high] in place.
void QuickSortEntries(std::vector<std::string>& entries, int low, int high);

// The days of a month of the date filter: 31, 30, for February 29 when the year is divisible by 4,
// else 28; 0 for a month outside 1 to 12.
int DaysInMonth(int month, int year);
// The filter key YYYY:MM:DD from the three lists' texts (month and day with a leading 0 below 10).
std::string FilterKey(const std::string& year, const std::string& month, const std::string& day);

// The stamp of text choice 0 "Date only", 1 "Date and time", 2 "Date & add'l text", 3 "Add'l text
// only", from the EXIF stamp and the additional text.
std::string StampText(int choice, const std::string& stamp, const std::string& additional);

// folder + the name without its extension + suffix + the extension with its dot, letters as they
// stand; empty when the path gives no name (the photo is then reported, never written).
std::string SuffixedName(const std::string& folder, const std::string& source, const std::string& suffix);

}  // namespace photo_entries
