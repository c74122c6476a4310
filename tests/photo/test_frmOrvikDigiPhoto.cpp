// The digital-photo window shown by name in its modes and driven through the forms hooks: the EXIF
// listing of one photo against exiftool's values, browsing with the hand-back for editing, the photo
// list with its order by date, ticks, preview and date filter, the saved list, the switch and the
// refusals of Proceed.
#include <gtest/gtest.h>

#include <fstream>

#include "photo/photo_entries.h"
#include "tests/photo/photo_fixture.h"
#include "tests/test_util/drive_follow.h"
#include "tests/test_util/start_folder.h"

namespace test_frmOrvikDigiPhoto {

namespace {

using namespace photo_test;

struct DigiPhotoTest : PhotoTest {};

// Mode 0: the photo's EXIF lines with the values exiftool reads, its size and date labels, the
// thumbnail, copying; a JPEG without EXIF data lists only "(No EXIF data)" and shows no thumbnail.
TEST_F(DigiPhotoTest, OnePhotosEXIFData) {
    const std::string photo = Photo("IMG_0042.JPG", 320, 240, "2004:05:01 13:45:30");
    const std::string plain = Photo("plain.jpg", 40, 30, "");
    Show(DigiPhotoOneFile, [&](frmOrvikDigiPhoto& w) {
        EXPECT_EQ(w.Caption(), "EXIF Data");
        EXPECT_TRUE(w.picContainer[0].Visible());
        EXPECT_FALSE(w.picContainer[1].Visible());
        EXPECT_FALSE(w.fraThumbnail[0].Visible());
        const std::vector<std::string> lines = Items(w.lisEXIF);
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ(lines[0], "EXIF INFORMATION:");
        EXPECT_EQ(lines[1].rfind("(Data length: ", 0), 0u) << lines[1];
        EXPECT_EQ(lines[2], " ");
        auto listed = [&](const std::string& name) {
            for (const std::string& l : lines)
                if (l.rfind(name + ":   ", 0) == 0) return l.substr(name.size() + 4);
            return std::string();
        };
        EXPECT_EQ(listed("Manufacturer"), Tag(photo, "Make") + "     ");
        EXPECT_EQ(listed("Model"), Tag(photo, "Model") + "     ");
        EXPECT_EQ(listed("DateTimeOriginal"), Tag(photo, "DateTimeOriginal") + "     ");
        EXPECT_EQ(w.lblSize2.Caption(), "320 x 240");
        EXPECT_EQ(w.lblDateStamp2.Caption(), "2004:05:01");
        EXPECT_EQ(w.lblFileSpecData.Caption(), photo);
        EXPECT_FALSE(w.imgThumbnail.Picture().IsEmpty());
        w.cmdCopyToClipboard.DoClick();
        EXPECT_EQ(LastBox(), "Info copied to clipboard.");
        EXPECT_EQ(clipboard.text, w.EXIFText);
        EXPECT_NE(clipboard.text.find("DateTimeOriginal:   2004:05:01 13:45:30"), std::string::npos);
        w.cmdEXIFReadingOK.DoClick();
    }, photo);
    EXPECT_EQ(request.photoToEdit, "");
    clipboard.text = "kept";
    Show(DigiPhotoOneFile, [&](frmOrvikDigiPhoto& w) {
        EXPECT_EQ(Items(w.lisEXIF), std::vector<std::string>{"(No EXIF data)"});
        EXPECT_EQ(w.lblDateStamp2.Caption(), "(No EXIF data)");
        EXPECT_EQ(w.lblSize2.Caption(), "");
        EXPECT_TRUE(w.imgThumbnail.Picture().IsEmpty());
        w.cmdCopyToClipboard.DoClick();
        EXPECT_EQ(LastBox(), "No EXIF data available from this picture.");
        w.cmdEXIFReadingOK.DoClick();
    }, plain);
    EXPECT_EQ(clipboard.text, "kept");
}

// Mode 1: the lists open on the photo's folder with it selected; load to edit hands its path back.
TEST_F(DigiPhotoTest, BrowsingHandsAPhotoBackForEditing) {
    Photo("a.jpg", 64, 48, "2004:05:01 13:45:30");
    const std::string b = Photo("b.JPG", 48, 64, "2005:06:07 08:09:10");
    Show(DigiPhotoBrowse, [&](frmOrvikDigiPhoto& w) {
        EXPECT_TRUE(w.fraThumbnail[0].Visible());
        ASSERT_EQ(w.filList[1].ListCount(), 2);
        EXPECT_EQ(w.filList[1].FileName(), "b.JPG");
        EXPECT_EQ(w.lblDateStamp2.Caption(), "2005:06:07");
        EXPECT_EQ(w.lblFileSpecData.Caption(), b);
        // The portrait photo fills the box's height, keeping its proportions.
        EXPECT_EQ(w.imgThumbnail.Height(), forms::PixelsToTwips(w.PreviewBoxHeight));
        EXPECT_EQ(w.imgThumbnail.Width(), forms::PixelsToTwips(w.PreviewBoxHeight * 48 / 64));
        w.filList[1].SetListIndex(0);
        EXPECT_EQ(w.lblDateStamp2.Caption(), "2004:05:01");
        EXPECT_EQ(w.imgThumbnail.Width(), forms::PixelsToTwips(w.PreviewBoxWidth));
        w.cmdLoadToEditThumbnail.DoClick();
    }, b);
    EXPECT_EQ(request.photoToEdit, photos + "a.jpg");
    // Opened without a file: where pickers start, the home folder here (not the settings folder),
    // nothing selected; Exit hands nothing back.
    const std::string home = work.dir + "home";
    std::filesystem::create_directories(home);
    testutil::StartPickersIn(keep, home);
    ASSERT_EQ(forms::StartFolder(), home);
    Photo("prog.jpg", 8, 8, "", "blue", home + "/");
    Show(DigiPhotoBrowse, [&](frmOrvikDigiPhoto& w) {
        EXPECT_EQ(w.filList[1].ListCount(), 1);
        EXPECT_EQ(w.filList[1].ListIndex(), -1);
        EXPECT_EQ(w.lisEXIF.ListCount(), 0);
        w.cmdLoadToEditThumbnail.DoClick();
        EXPECT_EQ(LastBox(), "Please select an item on list first");
        w.cmdExit.DoClick();
    });
    EXPECT_EQ(request.photoToEdit, "");
}

// Each pane's drive box names the drive of the folder its folder list has reached, from the
// window's start on (the home is a drive of its own here), and following it reads no list again.
TEST_F(DigiPhotoTest, EachDriveBoxFollowsItsFolderList) {
    const std::string home = work.dir + "home", pics = home + "/pics";
    std::filesystem::create_directories(pics);
    testutil::StartPickersIn(keep, home);
    const std::string photo = Photo("shot.jpg", 8, 8, "", "blue", pics + "/");
    struct Case {
        const char* what;
        int16_t mode;
        int pane;
        std::string photo, start;
    };
    const Case cases[] = {
        {"browsing", DigiPhotoBrowse, 1, "", forms::StartFolder()},
        {"browsing from a photo", DigiPhotoBrowse, 1, photo, pics},
        {"erasing", DigiPhotoEraseEXIF, 0, "", forms::StartFolder()},
        {"file times", DigiPhotoFileTimes, 0, "", forms::StartFolder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.mode, [&](frmOrvikDigiPhoto& w) {
            const int k = c.pane;
            testutil::WalkDrives({w.DrvList[k], w.folList[k], w.filList[k]}, c.start, home, home,
                                 work.dir + "elsewhere", boxes);
            w.cmdExit.DoClick();
        }, c.photo);
    }
}

// Modes 2 to 4: the entries with their dates, in the file list's order or by date, all ticked;
// the preview and the labels; the up and down buttons; tick-all; the saved list.
TEST_F(DigiPhotoTest, ThePhotoListAndItsOrderByDate) {
    Photo("z.jpg", 400, 300, "2004:04:30 23:59:59");
    Photo("a.jpg", 400, 300, "2004:05:01 13:45:30");
    Photo("B.jpg", 300, 400, "2004:05:01 08:00:00");
    Photo("n.jpg", 100, 80, "");
    Show(DigiPhotoStamp, [&](frmOrvikDigiPhoto& w) {
        EXPECT_EQ(w.Caption(), "Stamp Photos With EXIF Dates (&/Or Text)");
        EXPECT_TRUE(w.picContainer[2].Visible());
        EXPECT_FALSE(w.picContainer[3].Visible());
        EXPECT_EQ(w.cboSaveQuality.Text(), "85%");
        EXPECT_EQ(w.cboDistanceH.Text(), "20");
        EXPECT_EQ(w.cboDistanceV.Text(), "22");
        EXPECT_EQ(w.cboFontSize.Text(), "12");
        EXPECT_EQ(w.cboPattern.Text(), "*.JPG;*.JPEG;*.JPE");
        EXPECT_EQ(w.lisEntries.TabStops(), std::vector<int>{30});
        w.folList[0].SetPath(photos);
        EXPECT_EQ(Items(w.lisEntries), (std::vector<std::string>{"2004:05:01\ta.jpg", "2004:05:01\tB.jpg",
                                                                 "*-00/00/00\tn.jpg", "2004:04:30\tz.jpg"}));
        EXPECT_EQ(w.lisEntries.SelCount(), 4);
        EXPECT_EQ(w.lblFileCount.Caption(), "Files:  4");
        EXPECT_EQ(w.lisEntries.ListIndex(), 0);
        EXPECT_EQ(w.lblSize.Caption(), "400 x 300");
        EXPECT_EQ(w.lblDateStamp.Caption(), "2004:05:01");
        EXPECT_FALSE(w.cmdUp.Enabled());
        w.cmdUp.DoClick();
        w.cmdDown.DoClick();
        w.cmdDown.DoClick();
        EXPECT_EQ(w.lisEntries.ListIndex(), 2);
        EXPECT_EQ(w.lblSize.Caption(), "100 x 80");
        EXPECT_EQ(w.lblDateStamp.Caption(), "(No EXIF data)");
        // A photo smaller than the box keeps its size.
        EXPECT_EQ(w.picSample.InnerWidthPixels(), 100);
        w.cboSort.SetListIndex(1);
        EXPECT_EQ(Items(w.lisEntries), (std::vector<std::string>{"*-00/00/00\tn.jpg", "2004:04:30\tz.jpg",
                                                                 "2004:05:01\tB.jpg", "2004:05:01\ta.jpg"}));
        EXPECT_EQ(w.lisEntries.SelCount(), 4);
        w.ckbTickUntick.SetValue(forms::vbUnchecked);
        EXPECT_EQ(w.lisEntries.SelCount(), 0);
        EXPECT_EQ(w.lisEntries.ListIndex(), 0);
        // The list as a text file, in its current order.
        dialogAnswers.push_back(work.dir + "list.txt");
        w.cmdSaveList.DoClick();
        EXPECT_EQ(LastBox(), "List saved to: " + work.dir + "list.txt");
        EXPECT_EQ(boxes.back().title, "Orvik Paint");
        EXPECT_EQ(requests.back().Filter, "(*.txt)|*.txt");
        const std::string saved = "*-00/00/00\tn.jpg\r\n2004:04:30\tz.jpg\r\n2004:05:01\tB.jpg\r\n2004:05:01\ta.jpg\r\n";
        EXPECT_EQ(testutil::ReadFile(work.dir + "list.txt"), testutil::Bytes(saved.begin(), saved.end()));
        w.cmdExit.DoClick();
    });
}

// The EXIF panel opened from the list: the selected photo and the ticked ones to step through.
TEST_F(DigiPhotoTest, TheEXIFPanelOpenedFromTheList) {
    Photo("a.jpg", 400, 300, "2004:05:01 13:45:30");
    Photo("b.jpg", 400, 300, "2004:05:02 13:45:30");
    Photo("c.jpg", 400, 300, "2004:05:03 13:45:30");
    Photo("d.jpg", 400, 300, "2004:05:04 13:45:30");
    Show(DigiPhotoFileTimes, [&](frmOrvikDigiPhoto& w) {
        w.folList[0].SetPath(photos);
        w.lisEntries.SetSelected(0, false);
        w.lisEntries.SetSelected(1, false);
        w.lisEntries.SetListIndex(1);
        w.cmdEXIFdata.DoClick();
        EXPECT_TRUE(w.picContainer[0].Visible());
        EXPECT_FALSE(w.picContainer[1].Visible());
        EXPECT_TRUE(w.fraThumbnail[1].Visible());
        EXPECT_EQ(Items(w.lisThumbnail), (std::vector<std::string>{"b.jpg", "c.jpg", "d.jpg"}));
        EXPECT_EQ(w.lisThumbnail.ListIndex(), 0);
        EXPECT_FALSE(w.cmdUpData.Enabled());
        EXPECT_EQ(w.lblDateStamp2.Caption(), "2004:05:02");
        w.cmdDownData.DoClick();
        EXPECT_EQ(w.lblDateStamp2.Caption(), "2004:05:03");
        EXPECT_TRUE(w.cmdUpData.Enabled());
        w.cmdEXIFReadingOK.DoClick();
        EXPECT_FALSE(w.picContainer[0].Visible());
        EXPECT_TRUE(w.picContainer[1].Visible());
        EXPECT_EQ(w.lisEntries.ListIndex(), 1);
        w.cmdExit.DoClick();
    });
}

// Mode 4: selecting a photo moves the date filter to its day; the switch asks, then changes mode.
TEST_F(DigiPhotoTest, TheDateFilterFollowsTheSelectionAndTheSwitchAsks) {
    Photo("a.jpg", 400, 300, "2007:02:28 10:00:00");
    Photo("b.jpg", 400, 300, "2004:04:30 10:00:00");
    Photo("c.jpg", 400, 300, "1990:01:01 10:00:00");
    Show(DigiPhotoFileTimes, [&](frmOrvikDigiPhoto& w) {
        EXPECT_EQ(w.Caption(), "Synchronize File Time With EXIF Time / Select Photos By Date");
        EXPECT_EQ(w.cboYMD[0].ListCount(), 56);
        EXPECT_EQ(w.cboYMD[1].ListCount(), 12);
        w.folList[0].SetPath(photos);
        EXPECT_EQ(w.cboYMD[0].Text(), "2007");
        EXPECT_EQ(w.cboYMD[1].Text(), "2");
        EXPECT_EQ(w.cboYMD[2].ListCount(), 28);
        EXPECT_EQ(w.cboYMD[2].Text(), "28");
        w.lisEntries.SetListIndex(1);
        EXPECT_EQ(w.cboYMD[0].Text(), "2004");
        EXPECT_EQ(w.cboYMD[2].ListCount(), 30);
        EXPECT_EQ(w.cboYMD[2].Text(), "30");
        w.lisEntries.SetListIndex(2);  // 1990 lies before the year list: the filter stays
        EXPECT_EQ(w.cboYMD[0].Text(), "2004");
        answer = [](const Box&) { return forms::vbNo; };
        w.cmdSwitch.DoClick();
        EXPECT_EQ(LastBox(), "Switch to Stamp Photos?\r\n");
        EXPECT_EQ(w.Mode, DigiPhotoFileTimes);
        answer = [](const Box&) { return forms::vbYes; };
        w.cmdSwitch.DoClick();
        EXPECT_EQ(w.Mode, DigiPhotoStamp);
        EXPECT_EQ(w.Caption(), "Stamp Photos With EXIF Dates (&/Or Text)");
        EXPECT_TRUE(w.picContainer[2].Visible());
        EXPECT_FALSE(w.picContainer[3].Visible());
        EXPECT_EQ(w.cmdSwitch.ToolTipText(), "Switch to Synchronize File Time To EXIF Time");
        EXPECT_EQ(w.lisEntries.ListCount(), 3);
        w.cmdExit.DoClick();
    });
}

TEST_F(DigiPhotoTest, ProceedsRefusalsAndAnEmptyFolder) {
    Photo("a.jpg", 400, 300, "2004:05:01 13:45:30");
    Show(DigiPhotoEraseEXIF, [&](frmOrvikDigiPhoto& w) {
        EXPECT_EQ(w.Caption(), "Bulk Erase EXIF Data");
        EXPECT_FALSE(w.cmdSwitch.Visible());
        EXPECT_FALSE(w.cmdEXIFdata.Visible());
        EXPECT_FALSE(w.picContainer[2].Visible());
        EXPECT_FALSE(w.picContainer[3].Visible());
        // The program's folder has no photos.
        EXPECT_EQ(w.lblFileCount.Caption(), "Files:  0");
        EXPECT_FALSE(w.cmdUp.Enabled());
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "No file on list yet.");
        w.folList[0].SetPath(photos);
        w.ckbTickUntick.SetValue(forms::vbUnchecked);
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "No file with tick yet.");
        w.ckbTickUntick.SetValue(forms::vbChecked);
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "Folder to save to not selected yet.");
        const std::string gone = work.dir + "gone/";
        std::filesystem::create_directories(gone);
        dialogAnswers.push_back(gone);
        w.cmdSaveToFolder.DoClick();
        EXPECT_EQ(w.txbSaveToFolder.Text(), gone);
        EXPECT_EQ(w.txbSaveToFolder.ToolTipText(), gone);
        std::filesystem::remove(gone);
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "Folder to save to not found.");
        w.cmdExit.DoClick();
    });
    // More than 9999 photos are not listed, and no order by date is offered for them.
    for (int i = 0; i < 10000; ++i) std::ofstream(photos + "p" + std::to_string(i) + ".jpg");
    Show(DigiPhotoStamp, [&](frmOrvikDigiPhoto& w) {
        w.folList[0].SetPath(photos);
        EXPECT_EQ(LastBox(), "No. of files in a single folder exceeded 9999.");
        EXPECT_EQ(w.lisEntries.ListCount(), 0);
        w.cboSort.SetListIndex(1);
        EXPECT_EQ(LastBox(), "Sort by EXIF date unavaiable for this session");
        w.cmdExit.DoClick();
    });
}

}  // namespace

}  // namespace test_frmOrvikDigiPhoto
