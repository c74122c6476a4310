// The digital-photo window's three runs over a folder of photos made with exiftool: date stamping
// (the stamp drawn, the EXIF data kept, the exceptions report, never a stale work file), EXIF
// erasing, and file-time synchronisation checked with stat; protected files and the sources stay.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <map>

#include "platform/win/files.h"
#include "tests/photo/photo_fixture.h"

namespace test_digiphoto_runs {

namespace {

using namespace photo_test;

struct RunTest : PhotoTest {
    std::string dest;
    void SetUp() override {
        PhotoTest::SetUp();
        dest = work.dir + "dest/";
        std::filesystem::create_directories(dest);
    }
    // Lists the photos, picks the destination and proceeds; the run's closing message.
    std::string Run(frmOrvikDigiPhoto& w, const std::string& to) {
        w.folList[0].SetPath(photos);
        dialogAnswers.push_back(to);
        w.cmdSaveToFolder.DoClick();
        w.cmdProceed.DoClick();
        return LastBox();
    }
    std::vector<std::string> Report(frmOrvikDigiPhoto& w) { return Items(w.lisUnprocessed); }
    // Every pixel of a picture as ImageMagick decodes it, 8-bit RGB, rows from the top.
    static std::string Rgb(const std::string& path) {
        std::string out;
        testutil::RunTool({"convert", path, "-depth", "8", "rgb:-"}, &out);
        return out;
    }
    // The red channel of every pixel of a JPEG as ImageMagick decodes it, rows from the top.
    static std::vector<uint8_t> Reds(const std::string& path) {
        std::string out;
        testutil::RunTool({"convert", path, "-depth", "8", "rgb:-"}, &out);
        std::vector<uint8_t> reds;
        for (size_t i = 0; i + 2 < out.size(); i += 3) reds.push_back(uint8_t(out[i]));
        return reds;
    }
};

TEST_F(RunTest, StampingDrawsTheDateAndKeepsTheEXIFData) {
    const std::string good = Photo("IMG_1.jpg", 640, 480, "2004:05:01 13:45:30");
    Photo("small.jpg", 299, 4000 / 10, "2004:05:01 13:45:30");
    Photo("plain.jpg", 400, 400, "");
    Photo("locked.jpg", 400, 400, "2004:05:01 13:45:30");
    const std::string locked = dest + "locked_S.jpg";
    testutil::WriteFile(locked, {'o', 'l', 'd'});
    ASSERT_TRUE(win::SetReadOnly(locked, true));
    const testutil::Bytes original = testutil::ReadFile(good);
    std::string question;
    answer = [&](const Box& b) {
        if (b.prompt.rfind("Remarks:", 0) == 0) question = b.prompt;
        return forms::vbYes;
    };
    Show(DigiPhotoStamp, [&](frmOrvikDigiPhoto& w) {
        // The text alone, and none typed: only the message.
        w.cboTextChoice.SetListIndex(3);
        w.folList[0].SetPath(photos);
        dialogAnswers.push_back(dest);
        w.cmdSaveToFolder.DoClick();
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "You have selected to stamp Additional Text Only, but there is no such text entered.");
        EXPECT_TRUE(question.empty());
        w.cboTextChoice.SetListIndex(1);  // date and time
        dialogAnswers.push_back("000000");  // black text
        w.cmdColor.DoClick();
        EXPECT_EQ(w.cmdColor.BackColor, 0x000000u);
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "1 date-stampings done, see Exceptions Report!");
        EXPECT_EQ(Report(w), (std::vector<std::string>{"locked.jpg  (File of same name exists and is Read Only)",
                                                       "plain.jpg  (Not from digital camera)",
                                                       "small.jpg  (Width or height too small)"}));
        EXPECT_TRUE(w.lisUnprocessed.Visible());
        EXPECT_EQ(w.lblNoStampFileCount.Caption(), "Exceptions Report: (3 of ticked files):");
        w.cmdExit.DoClick();
    });
    EXPECT_NE(question.find("Save to folder: " + dest + "\r\n"), std::string::npos) << question;
    EXPECT_NE(question.find("Selected text:    Date and time\r\n"), std::string::npos) << question;
    EXPECT_NE(question.find("(i)   File names saved will have a suffix \"_S\" added.\r\n"), std::string::npos);
    const std::string stamped = dest + "IMG_1_S.jpg";
    ASSERT_TRUE(std::filesystem::exists(stamped));
    EXPECT_EQ(Tag(stamped, "DateTimeOriginal"), "2004:05:01 13:45:30");
    EXPECT_EQ(Tag(stamped, "Make"), "Orvik");
    EXPECT_EQ(Tag(stamped, "ImageSize"), "640x480");
    // The stamp lies in the lower left, 20 pixels in: black ink over the red photo there, red elsewhere.
    const std::vector<uint8_t> reds = Reds(stamped);
    ASSERT_EQ(reds.size(), 640u * 480u);
    int ink = 0, elsewhere = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool dark = reds[size_t(y * 640 + x)] < 150;
            (x >= 20 && x < 200 && y >= 420 && y < 460 ? ink : elsewhere) += dark;
        }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(testutil::ReadFile(good), original);
    win::SetReadOnly(locked, false);
    EXPECT_EQ(testutil::ReadFile(locked), (testutil::Bytes{'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists(basOrvikMain::TempFolder + "tmpDateStamp.jpg"));
}

// A photo whose JPEG cannot be written is reported; an older work file is never joined to its EXIF
// data in its place.
TEST_F(RunTest, AFailedStampWriteNeverUsesAnOldWorkFile) {
    Photo("IMG_2.jpg", 640, 480, "2004:05:01 13:45:30");
    const std::string work = basOrvikMain::TempFolder + "tmpDateStamp.jpg";
    Photo("stale.jpg", 320, 240, "", "blue", basOrvikMain::TempFolder);
    std::filesystem::rename(basOrvikMain::TempFolder + "stale.jpg", work);
    for (bool imaging : {true, false}) {
        basOrvikMain::GDIplusAvailable = imaging ? -1 : 0;
        imaging::SetWriteFailureForTests([work](const std::string& p) { return p == work; });
        Show(DigiPhotoStamp, [&](frmOrvikDigiPhoto& w) {
            EXPECT_EQ(Run(w, dest), "0 date-stampings done, see Exceptions Report!");
            EXPECT_EQ(Report(w), std::vector<std::string>{"IMG_2.jpg  (Failed to save to new file)"});
            w.cmdExit.DoClick();
        });
        imaging::SetWriteFailureForTests(nullptr);
        EXPECT_FALSE(std::filesystem::exists(dest + "IMG_2_S.jpg")) << imaging;
    }
}

TEST_F(RunTest, ErasingWritesCopiesWithoutEXIF) {
    const std::string cam = Photo("cam.jpg", 64, 48, "2004:05:01 13:45:30");
    const std::string nodate = Photo("nodate.jpg", 64, 48, "");
    ASSERT_EQ(testutil::RunTool({"exiftool", "-q", "-overwrite_original", "-Make=Orvik", nodate}), 0);
    Photo("kept.jpg", 64, 48, "2004:05:01 13:45:30");
    const std::string locked = photos + "kept_R.jpg";  // into the photos' own folder
    testutil::WriteFile(locked, {'o', 'l', 'd'});
    ASSERT_TRUE(win::SetReadOnly(locked, true));
    const testutil::Bytes original = testutil::ReadFile(cam);
    Show(DigiPhotoEraseEXIF, [&](frmOrvikDigiPhoto& w) {
        EXPECT_EQ(Run(w, photos), "1 EXIF erased, see Exceptions Report!");
        EXPECT_EQ(Report(w), (std::vector<std::string>{"kept.jpg  (File of same name exists and is Read Only)",
                                                       "kept_R.jpg  (Not from digital camera)",
                                                       "nodate.jpg  (Not from digital camera)"}));
        w.cmdExit.DoClick();
    });
    const std::string erased = photos + "cam_R.jpg";
    ASSERT_TRUE(std::filesystem::exists(erased));
    EXPECT_EQ(Tag(erased, "DateTimeOriginal"), "");
    EXPECT_EQ(Tag(erased, "Make"), "");
    EXPECT_EQ(Tag(erased, "ImageSize"), "64x48");
    EXPECT_EQ(testutil::ReadFile(cam), original);
    win::SetReadOnly(locked, false);
    EXPECT_EQ(testutil::ReadFile(locked), (testutil::Bytes{'o', 'l', 'd'}));
}

// Copies under their own names with the shooting time as access and write time; the photos'
// own folder is refused under any of its names.
TEST_F(RunTest, SynchronisingGivesCopiesTheShootingTime) {
    Photo("may1.jpg", 64, 48, "2004:05:01 13:45:30");
    Photo("may2.jpg", 64, 48, "2004:05:02 09:00:00");
    Photo("none.jpg", 64, 48, "");
    const std::string link = work.dir + "same";
    std::filesystem::create_directory_symlink(photos, link);
    Show(DigiPhotoFileTimes, [&](frmOrvikDigiPhoto& w) {
        EXPECT_EQ(Run(w, link + "/"), "Please select a folder other than original file folder.");
        EXPECT_EQ(w.lisUnprocessed.ListCount(), 0);
        w.ckbConfineToSelectedDate.SetValue(forms::vbChecked);
        w.cboYMD[0].SetListIndex(2004 - 1995);
        w.cboYMD[1].SetListIndex(4);
        w.cboYMD[2].SetListIndex(0);
        dialogAnswers.push_back(dest);
        w.cmdSaveToFolder.DoClick();
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "1 file time synchronization done, see Exceptions Report!");
        EXPECT_EQ(Report(w), (std::vector<std::string>{"may2.jpg (EXIF date not of specified EXIT date)",
                                                       "none.jpg  (No EXIF info)"}));
        w.cmdExit.DoClick();
    });
    const std::string copy = dest + "may1.jpg";
    // Looked at before it is read, which would move its access time.
    struct stat st;
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    std::tm local{};
    local.tm_year = 2004 - 1900, local.tm_mon = 4, local.tm_mday = 1, local.tm_hour = 13, local.tm_min = 45,
    local.tm_sec = 30;
    const std::time_t now = std::time(nullptr);
    std::tm nowTm{};
    localtime_r(&now, &nowTm);
    const time_t expected = timegm(&local) - nowTm.tm_gmtoff;
    EXPECT_EQ(st.st_mtime, expected);
    EXPECT_EQ(st.st_atime, expected);
    EXPECT_EQ(testutil::ReadFile(copy), testutil::ReadFile(photos + "may1.jpg"));
    EXPECT_FALSE(std::filesystem::exists(dest + "may2.jpg"));
    // A protected file in the way is reported and kept.
    const std::string locked = dest + "may1.jpg";
    testutil::WriteFile(locked, {'o', 'l', 'd'});
    ASSERT_TRUE(win::SetReadOnly(locked, true));
    Show(DigiPhotoFileTimes, [&](frmOrvikDigiPhoto& w) {
        EXPECT_EQ(Run(w, dest), "1 file time synchronization done, see Exceptions Report!");
        EXPECT_EQ(Report(w), (std::vector<std::string>{"may1.jpg (Failed to effect file date stamp)",
                                                       "none.jpg  (No EXIF info)"}));
        w.cmdExit.DoClick();
    });
    win::SetReadOnly(locked, false);
    EXPECT_EQ(testutil::ReadFile(locked), (testutil::Bytes{'o', 'l', 'd'}));
}

// A camera that does not know the shooting date writes it as blanks and colons. Such a photo
// beside photos whose names end like its own: every run works on each photo's own file, and the
// blank date is no date (none listed, none stamped, no file time).
TEST_F(RunTest, APhotoWithABlankDateIsNamedByItsOwnFile) {
    const struct {
        const char *name, *stamp, *colour;
        uint8_t r, g, b;
    } sources[] = {{"0001.jpg", "2004:05:01 13:45:30", "blue", 0, 0, 255},
                   {"IMG_0001.jpg", "    :  :     :  :  ", "red", 255, 0, 0},
                   {"IMG_0002.jpg", "2005:06:02 10:00:00", "lime", 0, 255, 0}};
    std::map<std::string, std::string> pixels;
    for (const auto& p : sources) pixels[p.name] = Rgb(Photo(p.name, 400, 300, p.stamp, p.colour));
    ASSERT_EQ(Tag(photos + "IMG_0001.jpg", "DateTimeOriginal").find_first_not_of(" :"), std::string::npos);

    Show(DigiPhotoEraseEXIF, [&](frmOrvikDigiPhoto& w) {
        w.folList[0].SetPath(photos);
        EXPECT_EQ(Items(w.lisEntries), (std::vector<std::string>{"2004:05:01\t0001.jpg", "*-00/00/00\tIMG_0001.jpg",
                                                                 "2005:06:02\tIMG_0002.jpg"}));
        // The preview of the photo itself.
        const size_t shown = boxes.size();
        w.lisEntries.SetListIndex(1);
        EXPECT_EQ(boxes.size(), shown) << LastBox();
        EXPECT_EQ(w.lblSize.Caption(), "400 x 300");
        EXPECT_EQ(w.lblDateStamp.Caption(), "(No EXIF data)");
        dialogAnswers.push_back(dest);
        w.cmdSaveToFolder.DoClick();
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "3 EXIF erased.");
        EXPECT_EQ(Report(w), std::vector<std::string>{});
        w.cmdExit.DoClick();
    });
    for (const auto& p : sources) {
        const std::string base = std::string(p.name).substr(0, std::string(p.name).size() - 4);
        const std::string erased = dest + base + "_R.jpg";
        ASSERT_TRUE(std::filesystem::exists(erased)) << erased;
        EXPECT_EQ(Rgb(erased), pixels[p.name]) << erased;  // the bytes of its own photo
        EXPECT_EQ(Tag(erased, "Make"), "") << erased;
    }

    // The text alone is stamped on every photo; the date only on those that have one.
    const struct {
        int choice;
        const char* closing;
        std::vector<std::string> report;
    } stampings[] = {{3, "3 date-stampings done.", {}},
                     {0, "2 date-stampings done, see Exceptions Report!", {"IMG_0001.jpg (No original time stamp)"}}};
    for (const auto& run : stampings) {
        const std::string to = dest + "stamp" + std::to_string(run.choice) + "/";
        std::filesystem::create_directories(to);
        Show(DigiPhotoStamp, [&](frmOrvikDigiPhoto& w) {
            w.cboTextChoice.SetListIndex(run.choice);
            w.txbAdditionalText.SetText("Rome");
            EXPECT_EQ(Run(w, to), run.closing);
            EXPECT_EQ(Report(w), run.report);
            w.cmdExit.DoClick();
        });
        for (const auto& p : sources) {
            const std::string base = std::string(p.name).substr(0, std::string(p.name).size() - 4);
            const std::string stamped = to + base + "_S.jpg";
            const bool blank = std::string(p.name) == "IMG_0001.jpg";
            ASSERT_EQ(std::filesystem::exists(stamped), run.choice == 3 || !blank) << stamped;
            if (!std::filesystem::exists(stamped)) continue;
            // Its own photo's colour away from the stamp, and its own photo's EXIF data.
            const std::string rgb = Rgb(stamped);
            ASSERT_EQ(rgb.size(), 400u * 300u * 3u) << stamped;
            const size_t at = (10 * 400 + 200) * 3;
            EXPECT_NEAR(uint8_t(rgb[at]), p.r, 40) << stamped;
            EXPECT_NEAR(uint8_t(rgb[at + 1]), p.g, 40) << stamped;
            EXPECT_NEAR(uint8_t(rgb[at + 2]), p.b, 40) << stamped;
            if (!blank) {
                EXPECT_EQ(Tag(stamped, "DateTimeOriginal"), p.stamp) << stamped;
            }
            EXPECT_EQ(Tag(stamped, "Make"), "Orvik") << stamped;
        }
    }

    // No file time comes from a blank date, and no copy is left with other times.
    const std::string synced = dest + "synced/";
    std::filesystem::create_directories(synced);
    Show(DigiPhotoFileTimes, [&](frmOrvikDigiPhoto& w) {
        EXPECT_EQ(Run(w, synced), "2 file time synchronization done, see Exceptions Report!");
        EXPECT_EQ(Report(w), std::vector<std::string>{"IMG_0001.jpg (Failed to effect file date stamp)"});
        w.cmdExit.DoClick();
    });
    EXPECT_FALSE(std::filesystem::exists(synced + "IMG_0001.jpg"));
    for (const char* name : {"0001.jpg", "IMG_0002.jpg"})
        EXPECT_EQ(testutil::ReadFile(synced + name), testutil::ReadFile(photos + name)) << name;
}

}  // namespace

}  // namespace test_digiphoto_runs
