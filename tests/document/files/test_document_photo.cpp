// The DigiPhoto commands: the photo window's mode and file, its hand-back, and the EXIF erase on
// a small camera-like JPEG checked with exiftool (the undo history and the photo untouched).
#include <sys/stat.h>

#include <filesystem>

#include "platform/imaging/safe_write.h"
#include "batch/batch_resize_request.h"
#include "photo/digi_photo_request.h"
#include "tests/document/anim_fixture.h"
#include "tests/test_util/files.h"

namespace test_document_photo {

namespace {

using namespace doc_test;
namespace bm = basOrvikMain;

struct PhotoTest : HandOverTest {
    // The photo window's stand-in: records its mode and first photo; act answers as the user chose.
    void StandInPhoto(std::function<void(DigiPhotoRequest&)> act = {}) {
        StandInAsked<DigiPhotoRequest>(
            "frmOrvikDigiPhoto",
            [](const DigiPhotoRequest& r, Seen& s) {
                s.mode = r.mode;
                s.spec = r.photo;
            },
            std::move(act));
    }
    // A 16 x 12 JPEG with a camera's date stamp, as a photo straight from a camera.
    std::string Photo(const std::string& name) {
        const std::string path = work.dir + name;
        EXPECT_EQ(testutil::RunTool({"convert", "-size", "16x12", "gradient:red-blue", "jpg:" + path}), 0);
        EXPECT_EQ(testutil::RunTool({"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=2021:05:04 10:20:30",
                                     "-Make=Orvik", path}),
                  0);
        return path;
    }
    static std::string Tag(const std::string& path, const std::string& tag) {
        std::string out;
        testutil::RunTool({"exiftool", "-s3", "-" + tag, path}, &out);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    // Answers the Save dialogs in turn with these paths ("" cancels); records the names offered.
    std::vector<std::string> offered, answers;
    size_t answered = 0;
    void SaveAnswers(std::vector<std::string> paths) {
        answers = std::move(paths);
        answered = 0;
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            if (r.Kind != forms::DialogKind::Save || answered >= answers.size() || answers[answered].empty()) {
                a.Cancel = true;
                return a;
            }
            if (r.Attempt == 0) offered.push_back(r.FileName);
            a.Paths = {answers[answered++]};
            return a;
        });
    }
};

// Read EXIF Data names the document's own file, none for an untitled image; a file that has
// gone is reported and no window shows.
TEST_F(PhotoTest, ReadEXIFNamesTheDocumentsFile) {
    StandInPhoto();
    const std::string photo = Photo("Beach.jpg");
    frmOrvikPaint* blank = NewBlank();
    ASSERT_NE(blank, nullptr);
    blank->mnuDigitalPhotoSub[2].DoClick();
    ASSERT_NE(Last("frmOrvikDigiPhoto"), nullptr);
    EXPECT_EQ(Last("frmOrvikDigiPhoto")->mode, 1);
    EXPECT_EQ(Last("frmOrvikDigiPhoto")->spec, "");

    frmOrvikPaint* d = Open(bm::OpenModeOpenDialog, photo);
    ASSERT_NE(d, nullptr);
    d->mnuDigitalPhotoSub[2].DoClick();
    EXPECT_EQ(Last("frmOrvikDigiPhoto")->spec, photo);

    std::filesystem::remove(photo);
    seen.clear();
    d->mnuDigitalPhotoSub[2].DoClick();
    EXPECT_EQ(Shown("frmOrvikDigiPhoto"), 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), photo + " missing");
    EXPECT_EQ(titles.back(), "Orvik Vevud & Ivedazir AVU Zodere");
}

// A photo handed back opens in a new window under its path, or here (asked when unsaved), and
// joins the recent list either way.
TEST_F(PhotoTest, HandedBackPhotoOpensInANewWindowOrHere) {
    const std::string photo = Photo("Dune.jpg");
    StandInPhoto([photo](DigiPhotoRequest& r) { r.photoToEdit = photo; });
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    d->mnuDigitalPhotoSub[2].DoClick();
    ASSERT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
    EXPECT_EQ(Doc(1)->Caption(), bm::ShortenPath(photo, 80));
    EXPECT_EQ(Doc(1)->DocRecord.FilePath, photo);
    EXPECT_EQ(bm::RecentFiles[0], photo);
    Doc(1)->Unload();

    basOrvikMDIPublic::SDIOnly = -1;
    d->MarkDirty(-1);
    for (int reply : {forms::vbNo, forms::vbYes}) {
        boxes.clear();
        answer = [reply](const std::string&) { return reply; };
        d->mnuDigitalPhotoSub[2].DoClick();
        EXPECT_TRUE(HasBox(boxes, "Current picture not saved yet.  Proceed still?"));
        EXPECT_EQ(d->DocRecord.FilePath, reply == forms::vbYes ? photo : "Untitled_0");
    }
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 16);
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(photo));
}

TEST_F(PhotoTest, BatchItemsOpenTheirWindowsInTheirModes) {
    StandInPhoto();
    StandInAsked<BatchResizeRequest>("frmOrvikBatchResize", [](const BatchResizeRequest& r, Seen& s) { s.mode = r.mode; });
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    for (auto [item, mode] : {std::pair{5, 2}, {7, 3}, {9, 4}}) {
        d->mnuDigitalPhotoSub[item].DoClick();
        EXPECT_EQ(Last("frmOrvikDigiPhoto")->mode, mode) << item;
    }
    d->mnuDigitalPhotoSub[11].DoClick();
    ASSERT_NE(Last("frmOrvikBatchResize"), nullptr);
    EXPECT_EQ(Last("frmOrvikBatchResize")->mode, 1);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(boxes.empty());
}

// Erase: the proposed name, the source refused as target, the copy without EXIF as exiftool
// reads it, the photo and the undo history untouched, the copy in the recent list.
TEST_F(PhotoTest, EraseEXIFWritesACopyAndLeavesUndoAlone) {
    const std::string photo = Photo("Beach.jpg");
    const testutil::Bytes before = testutil::ReadFile(photo);
    ASSERT_EQ(Tag(photo, "DateTimeOriginal"), "2021:05:04 10:20:30");
    frmOrvikPaint* d = Open(bm::OpenModeOpenDialog, photo);
    ASSERT_NE(d, nullptr);
    d->prepareRedo();  // a second step in the history
    const int16_t index = d->UndoIndex, top = d->UndoTop;
    ASSERT_GE(top, 2);

    const std::string target = work.dir + "Beach_RM.jpg";
    SaveAnswers({photo, target});
    d->mnuDigitalPhotoSub[4].DoClick();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], "Beach_RM.jpg");
    EXPECT_EQ(offered[1], "Beach_RM.jpg");
    EXPECT_TRUE(HasBox(boxes, "Due to possible variation in EXIF version/format, for safety reasons\r\n"
                              "we will save to a different file name.\r\n\r\n"));
    EXPECT_FALSE(HasBox(boxes, "Failed to remove EXIF data."));
    EXPECT_EQ(Tag(target, "DateTimeOriginal"), "");
    EXPECT_EQ(Tag(target, "Make"), "");
    EXPECT_EQ(Tag(target, "ImageSize"), "16x12");
    EXPECT_EQ(testutil::ReadFile(photo), before);
    EXPECT_EQ(d->UndoIndex, index);
    EXPECT_EQ(d->UndoTop, top);
    auto* h = dynamic_cast<HandOverDoc*>(d);
    ASSERT_NE(h, nullptr);
    for (int n = 1; n <= top; ++n) EXPECT_TRUE(std::filesystem::exists(h->UndoSnapshotPath(n))) << n;
    EXPECT_EQ(bm::RecentFiles[0], target);
    EXPECT_EQ(d->DocRecord.FilePath, photo);
    EXPECT_EQ(d->Caption(), bm::ShortenPath(photo, 80));
}

// A write that fails (a read-only target, a full disk) leaves the file that was there and the
// history as they were, and says so.
TEST_F(PhotoTest, FailedEraseKeepsTheOldTarget) {
    const std::string photo = Photo("Pier.jpg");
    frmOrvikPaint* d = Open(bm::OpenModeOpenDialog, photo);
    ASSERT_NE(d, nullptr);
    const int16_t top = d->UndoTop;
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        const std::string target = Photo(readOnly ? "kept_ro.jpg" : "kept.jpg");
        const testutil::Bytes old = testutil::ReadFile(target);
        if (readOnly) chmod(target.c_str(), 0444);
        if (!readOnly) imaging::SetWriteFailureForTests([](const std::string&) { return true; });
        SaveAnswers({target});
        boxes.clear();
        d->mnuDigitalPhotoSub[4].DoClick();
        imaging::SetWriteFailureForTests(nullptr);
        EXPECT_TRUE(HasBox(boxes, "Failed to remove EXIF data.  Process aborted."));
        EXPECT_EQ(testutil::ReadFile(target), old);
        EXPECT_EQ(Tag(target, "DateTimeOriginal"), "2021:05:04 10:20:30");
        EXPECT_EQ(d->UndoTop, top);
        chmod(target.c_str(), 0644);
    }
}

// Not a camera photo, an untitled image, a file that has gone: a notice for each, no dialog.
TEST_F(PhotoTest, EraseRefusesWhatIsNoCameraPhoto) {
    SaveAnswers({work.dir + "never.jpg"});
    const std::string png = Picture("plain.png");
    frmOrvikPaint* d = Open(bm::OpenModeOpenDialog, png);
    ASSERT_NE(d, nullptr);
    frmOrvikPaint* blank = NewBlank();
    ASSERT_NE(blank, nullptr);
    const std::string photo = Photo("Gone.jpg");
    frmOrvikPaint* gone = Open(bm::OpenModeOpenDialog, photo);
    ASSERT_NE(gone, nullptr);
    std::filesystem::remove(photo);
    boxes.clear();
    d->mnuDigitalPhotoSub[4].DoClick();
    blank->mnuDigitalPhotoSub[4].DoClick();
    gone->mnuDigitalPhotoSub[4].DoClick();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], png + "\r\nCurrent file not from a digital camera.");
    EXPECT_EQ(boxes[1], blank->DocRecord.FilePath + "\r\nCurrent file not from a digital camera.");
    EXPECT_EQ(boxes[2], photo + "\r\nFile not found.");
    EXPECT_TRUE(offered.empty());
    EXPECT_FALSE(std::filesystem::exists(work.dir + "never.jpg"));
}

}  // namespace

}  // namespace test_document_photo
