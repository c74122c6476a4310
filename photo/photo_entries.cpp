// The photo entries, their order by date, the date filter's days and key, stamps and output names.
#include "photo/photo_entries.h"

#include <utility>

#include "app/basOrvikMain.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"

namespace photo_entries {

// Entries and stamps are cut by characters, so that a letter beyond ASCII is never split.
using basic::FirstChars;

// Both kinds of date column are 10 characters long, so EntryName can cut after 11 for either.
// "2004:05:01 12:30:00" and "a.jpg" give "2004:05:01", a TAB and "a.jpg".
std::string MakeEntry(bool read, const std::string& stamp, const std::string& name) {
    const bool dated = read && basic::CharCount(stamp) == 19 && HasDate(stamp);
    const std::string date = dated ? FirstChars(stamp, 10) : std::string(kNoDate);
    return date + "\t" + name;
}

std::string EntryName(const std::string& entry) {
    if (basic::CharCount(entry) <= 11) return {};
    // substr counts bytes, so the cut is placed by the byte size of the first 11 characters and
    // not by the number 11.
    return basic::Trim(entry.substr(FirstChars(entry, 11).size()));
}

bool HasDate(const std::string& stamp) {
    return FirstChars(stamp, 10).find_first_not_of(" :") != std::string::npos;
}

std::string ShownDate(const std::string& stamp) {
    const std::string t = basic::Trim(stamp);
    if (basic::CharCount(t) < 11 || !HasDate(stamp)) return {};
    return FirstChars(t, 10);
}

bool IsLessThan(const std::string& a, const std::string& b) {
    return basic::Utf8ToUtf16(a) < basic::Utf8ToUtf16(b);
}

void QuickSortEntries(std::vector<std::string>& entries, int low, int high) {
    if (low >= high || low < 0 || high >= int(entries.size())) return;
    int i = low, j = high;
    // A copy, since the swaps may move the middle entry while others are still being compared with
    // it.
    const std::string pivot = entries[size_t((low + high) / 2)];
    while (i <= j) {
        while (IsLessThan(entries[size_t(i)], pivot) && i < high) ++i;
        while (IsLessThan(pivot, entries[size_t(j)]) && j > low) --j;
        if (i <= j) {
            std::swap(entries[size_t(i)], entries[size_t(j)]);
            ++i;
            --j;
        }
    }
    // The loop ends with j below i, so the two parts do not overlap, and an entry left between
    // them equals the pivot and is already in place.
    if (low < j) QuickSortEntries(entries, low, j);
    if (i < high) QuickSortEntries(entries, i, high);
}

int DaysInMonth(int month, int year) {
    switch (month) {
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
        case 4: case 6: case 9: case 11: return 30;
        case 2: return year % 4 == 0 ? 29 : 28;
        default: return 0;
    }
}

// Month and day must come without a leading 0: "5" becomes "05", but "05" would become "005". The
// texts "2004", "5" and "17" give "2004:05:17", the same shape as an entry's date column.
std::string FilterKey(const std::string& year, const std::string& month, const std::string& day) {
    auto two = [](const std::string& text) {
        const std::string t = basic::Trim(text);
        return basic::Val(t) < 10 ? "0" + t : t;
    };
    return year + ":" + two(month) + ":" + two(day);
}

std::string StampText(int choice, const std::string& stamp, const std::string& additional) {
    switch (choice) {
        case 0: return stamp.substr(0, 10);
        case 1: return stamp;
        case 2: return stamp.substr(0, 10) + "   " + additional;
        default: return additional;
    }
}

std::string SuffixedName(const std::string& folder, const std::string& source, const std::string& suffix) {
    const std::string base = basOrvikMain::GetPathPart(source, 5);
    if (base.empty()) return {};
    // The folder is joined as it stands and must already end in its slash: "/out/", "/in/a.JPG"
    // and "_S" give "/out/a_S.JPG".
    return folder + base + suffix + basOrvikMain::GetPathPart(source, 6);
}

}  // namespace photo_entries
