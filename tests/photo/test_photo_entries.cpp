// The digital-photo window's headless rules: the entries and their order by date, the date
// filter's days and key, the stamp texts, the output names, and file times from a stamp with the
// offset in force now, checked with stat.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "photo/photo_entries.h"
#include "photo/photo_file_times.h"
#include "tests/test_util/files.h"

namespace test_photo_entries {

namespace {

using namespace photo_entries;

// The entry of a photo and the name taken back from it, whatever its date: a blank date (the EXIF
// form of an unknown one) is no date, and never moves the cut into the name.
TEST(PhotoEntries, TheDateColumnAndTheName) {
    const struct {
        bool read;
        const char *stamp, *name, *entry;
    } cases[] = {
        {true, "2004:05:01 13:45:30", "IMG_1.JPG", "2004:05:01\tIMG_1.JPG"},
        {true, "    :  :     :  :  ", "IMG_0001.jpg", "*-00/00/00\tIMG_0001.jpg"},
        {true, "    :  :   12:34:56", "IMG_0001.jpg", "*-00/00/00\tIMG_0001.jpg"},
        {true, "2004:05:01   :  :  ", "IMG_0002.jpg", "2004:05:01\tIMG_0002.jpg"},
        {true, "0000:00:00 00:00:00", "zero.jpg", "0000:00:00\tzero.jpg"},
        {true, "2004:05:01", "a.jpg", "*-00/00/00\ta.jpg"},  // not 19 characters
        {true, "", "0001.jpg", "*-00/00/00\t0001.jpg"},
        {false, "2004:05:01 13:45:30", "a.jpg", "*-00/00/00\ta.jpg"},
        {true, "2004:05:0\xC3\xA9 13:45:30", "x.jpg", "2004:05:0\xC3\xA9\tx.jpg"},  // 19 characters, 20 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeEntry(c.read, c.stamp, c.name), c.entry) << c.stamp;
        EXPECT_EQ(EntryName(c.entry), c.name) << c.entry;
    }
    const struct {
        const char *entry, *name;
    } names[] = {
        {"    :  :  \tIMG_0001.jpg", "IMG_0001.jpg"},  // a blank date column
        {"2004:05:01\t  my photo.jpg  ", "my photo.jpg"},
        {"2004:05:01\t", ""},
        {"2004:05:01\t   ", ""},
        {"short", ""},
    };
    for (const auto& n : names) EXPECT_EQ(EntryName(n.entry), n.name) << n.entry;
}

// Whether a stamp gives a date, and the date the labels show: none for a short or a blank stamp.
TEST(PhotoEntries, TheDateOfAStampAsTheLabelsShowIt) {
    const struct {
        const char* stamp;
        bool dated;
        const char* shown;
    } cases[] = {
        {"2004:05:01 13:45:30", true, "2004:05:01"}, {"  2004:05:01 13:45", true, "2004:05:01"},
        {"    :  :     :  :  ", false, ""},          {"    :  :   12:34:56", false, ""},
        {"2004:05:01", true, ""},                    {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasDate(c.stamp), c.dated) << c.stamp;
        EXPECT_EQ(ShownDate(c.stamp), c.shown) << c.stamp;
    }
}

// The day first, then the name in code-unit order (capitals before small letters); the time of
// day plays no part; entries without a date come first.
TEST(PhotoEntries, SortByDateThenByNameInCodeUnits) {
    std::vector<std::string> e = {"2004:05:01\ta.jpg", "2004:04:30\tz.jpg", "*-00/00/00\tq.jpg", "2004:05:01\tB.jpg",
                                  "2003:12:31\tc.jpg", "*-00/00/00\tA.jpg"};
    QuickSortEntries(e, 0, int(e.size()) - 1);
    EXPECT_EQ(e, (std::vector<std::string>{"*-00/00/00\tA.jpg", "*-00/00/00\tq.jpg", "2003:12:31\tc.jpg",
                                           "2004:04:30\tz.jpg", "2004:05:01\tB.jpg", "2004:05:01\ta.jpg"}));
    EXPECT_TRUE(IsLessThan("B", "a"));
    EXPECT_FALSE(IsLessThan("a", "a"));
    std::vector<std::string> one = {"x"};
    QuickSortEntries(one, 0, 0);
    EXPECT_EQ(one, std::vector<std::string>{"x"});
}

TEST(PhotoEntries, DaysOfTheMonthAndTheFilterKey) {
    const struct {
        int month, year, days;
    } cases[] = {{2, 2000, 29}, {2, 2004, 29}, {2, 2048, 29}, {2, 2001, 28}, {2, 2050, 28},
                 {4, 2003, 30}, {12, 2003, 31}, {1, 1995, 31}, {0, 2003, 0},   {13, 2003, 0}};
    for (const auto& c : cases) EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
    EXPECT_EQ(FilterKey("2004", "5", "1"), "2004:05:01");
    EXPECT_EQ(FilterKey("2003", "12", "25"), "2003:12:25");
}

TEST(PhotoEntries, StampTextsAndOutputNames) {
    const std::string D = "2004:05:01 13:45:30";
    EXPECT_EQ(StampText(0, D, "Rome"), "2004:05:01");
    EXPECT_EQ(StampText(1, D, "Rome"), D);
    EXPECT_EQ(StampText(2, D, "Rome"), "2004:05:01   Rome");
    EXPECT_EQ(StampText(2, D, ""), "2004:05:01   ");
    EXPECT_EQ(StampText(3, D, "Rome"), "Rome");
    EXPECT_EQ(SuffixedName("/out/", "/in/IMG_0042.JPG", "_S"), "/out/IMG_0042_S.JPG");
    EXPECT_EQ(SuffixedName("/out/", "/in/photo.jpeg", "_R"), "/out/photo_R.jpeg");
    // A path that gives no name part is never written to "/out/_S".
    EXPECT_EQ(SuffixedName("/out/", "relative.jpg", "_S"), "");
}

// The stamp is local time with the offset in force now: one hour ahead of universal time gives
// 12:45:30 universal for 13:45:30.
TEST(PhotoFileTimes, TheStampsTimeAsAccessAndWriteTimes) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "<+01>-1", 1);
    tzset();
    testutil::WorkFolder w("orvik_photo_times_");
    const std::string file = w.dir + "copy.jpg";
    testutil::WriteFile(file, {1, 2, 3});
    EXPECT_TRUE(photo_file_times::SetFileTimesFromEXIF(file, "2004:05:01 13:45:30"));
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    std::tm utc{};
    utc.tm_year = 2004 - 1900, utc.tm_mon = 4, utc.tm_mday = 1, utc.tm_hour = 12, utc.tm_min = 45, utc.tm_sec = 30;
    const time_t expected = timegm(&utc);
    EXPECT_EQ(st.st_mtime, expected);
    EXPECT_EQ(st.st_atime, expected);
    // Stamps that are no calendar moment are refused and change nothing.
    for (const char* bad : {"    :  :     :  :  ", "0000:00:00 00:00:00", "2004:02:30 10:00:00", "2004:13:01 10:00:00",
                            "2004:05:01 24:00:00", "2004:05:0", "1600:05:01 10:00:00"})
        EXPECT_FALSE(photo_file_times::SetFileTimesFromEXIF(file, bad)) << bad;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, expected);
    EXPECT_FALSE(photo_file_times::SetFileTimesFromEXIF(w.dir + "missing.jpg", "2004:05:01 13:45:30"));
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace

}  // namespace test_photo_entries
