// The digital-photo window: the EXIF data of one photo or of the photos of browsed folders (one can
// be handed back for editing), and three runs on the ticked photos of a folder: stamping the EXIF
// date or a text into JPEG copies ("_S"), copies without their EXIF data ("_R"), and copies whose
// file times are set to the shooting time; photos a run does not process are listed with a reason.
//
// Shown by name ("frmOrvikDigiPhoto", photo/basPhotoWindows.cpp), modally, with a DigiPhotoRequest:
// its mode and, for one photo or browsing, the photo shown first; browsing answers the photo
// chosen for editing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "codecs/clsEXIF.h"
#include "codecs/clsJPG.h"
#include "core/clsDIB.h"
#include "photo/digi_photo_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"
#include "platform/basic/titles.h"
#include "platform/forms/dialogs.h"


namespace frmOrvikDigiPhoto_say {
// A message with the program's title and an OK button.
inline void Say(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, basic::MessageTitle); }
}  // namespace frmOrvikDigiPhoto_say

class frmOrvikDigiPhoto : public forms::Form {
public:
    frmOrvikDigiPhoto();

    // 0 the EXIF panel, 1 the photo-list panel, 2 the stamp options, 3 the date filter, 4 the
    // up and down buttons.
    forms::ControlArray<forms::PictureBox> picContainer{*this, 5};
    // ---- the EXIF panel ----
    forms::ListBox lisEXIF{*this};
    forms::PictureBox picThumbnailBase{*this};
    forms::Image imgThumbnail{*this};
    forms::Label lblSize2{*this}, lblDateStamp2{*this}, lblFileSpecData{*this};
    forms::CommandButton cmdEXIFReadingOK{*this}, cmdCopyToClipboard{*this};
    forms::ControlArray<forms::Frame> fraThumbnail{*this, 2};
    forms::CommandButton cmdLoadToEditThumbnail{*this};
    forms::ListBox lisThumbnail{*this};
    forms::PictureBox picCmdContainerData{*this};
    forms::CommandButton cmdUpData{*this}, cmdDownData{*this};
    // ---- the photo-list panel ----
    // 0 the photo list's, 1 the EXIF panel's.
    forms::ControlArray<forms::DriveListBox> DrvList{*this, 2};
    forms::ControlArray<forms::DirListBox> folList{*this, 2};
    forms::ControlArray<forms::FileListBox> filList{*this, 2};
    forms::ComboBox cboPattern{*this}, cboSort{*this};
    forms::ListBox lisEntries{*this};
    forms::CheckBox ckbTickUntick{*this};
    forms::Label lblToggleTickAll{*this}, lblFileCount{*this};
    forms::CommandButton cmdUp{*this}, cmdDown{*this};
    forms::PictureBox picSampleBase{*this}, picSample{*this};
    forms::Label lblSize{*this}, lblDateStamp{*this};
    forms::ListBox lisUnprocessed{*this};
    forms::Label lblNoStampFileCount{*this};
    forms::Label lblSaveToDir{*this}, lblReminder{*this};
    forms::TextBox txbSaveToFolder{*this};
    forms::CommandButton cmdSaveToFolder{*this}, cmdSwitch{*this}, cmdSaveList{*this}, cmdEXIFdata{*this},
        cmdProceed{*this}, cmdExit{*this};
    // ---- the stamp options ----
    forms::TextBox txbAdditionalText{*this};
    forms::ComboBox cboTextChoice{*this}, cboSaveQuality{*this}, cboStampPosition{*this}, cboDistanceH{*this},
        cboDistanceV{*this}, cboFontSize{*this}, cboFontName{*this};
    forms::CommandButton cmdColor{*this};
    forms::ControlArray<forms::Label> lblStampOption{*this, 8};
    // ---- the date filter ----
    forms::ControlArray<forms::ComboBox> cboYMD{*this, 3};
    forms::CheckBox ckbConfineToSelectedDate{*this};
    forms::Label lblYMD{*this};

    // Hidden work surfaces: the decoded photo, the stamp and its mask.
    forms::PictureBox picNoAutoRedraw, picText, picTextMask;

    // What it is asked and answers in, set by its opener for the show; without one it opens in
    // the one-photo mode with no photo.
    DigiPhotoRequest* Request = nullptr;

    // ---- window state ----
    // The mode and first photo, taken from the request as it loads; the switch turns stamping
    // and file times.
    DigiPhotoMode Mode = DigiPhotoOneFile;
    std::string StartPhoto;
    int16_t Busy = 0;
    int16_t FirstActivationPending = 0;
    std::string SaveToFolder;
    std::string EXIFText;
    std::string EXIFReadResult;
    std::string ListFolder;
    int16_t PreviewBoxWidth = 0, PreviewBoxHeight = 0;
    std::vector<std::string> EntriesAsListed, EntriesByDate;
    clsEXIF cEXIF;
    clsJPG cJPG;
    clsDIB cDIB;

    // ---- operations ----
    void ShowUnprocessedList(bool visible);
    void TickAllEntries(bool flag);
    void FillDateLists();
    void ShowEXIFInfo(const std::string& fileName);
    void FitThumbnailImage(forms::Image& image, forms::PictureBox& box);
    void StampPhotos();
    bool SaveAsJPEG(const std::string& fileName, int32_t quality);
    void EraseEXIF();
    void SynchronizeFileTimes();
    // Runs `each` on the name of every ticked entry, busy and with the hourglass; an entry it gives a
    // reason for (or that throws: `failed`) goes to the exceptions list. Then tells "<n> <what>."
    // or, with exceptions, shows them and says "<n> <what>, see Exceptions Report!".
    void ProcessTickedPhotos(const char* failed, const std::string& what,
                             const std::function<std::string(const std::string& name)>& each);

    // ---- handlers (public: tests drive them as the user does) ----
    void folList_Change(int Index);
    void DrvList_Change(int Index);
    void filList_Click(int Index);
    void cboSort_Click();
    void ckbTickUntick_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void lisEntries_Click();
    void cmdEXIFdata_Click();
    void lisThumbnail_Click();
    void cmdUpData_Click();
    void cmdDownData_Click();
    void cmdEXIFReadingOK_Click();
    void cmdCopyToClipboard_Click();
    void cmdLoadToEditThumbnail_Click();
    void cmdSaveList_Click();
    void cboTextChoice_Click();
    void cboStampPosition_Click();
    void cboSaveQuality_Click();
    void cmdColor_Click();
    void cmdSaveToFolder_Click();
    void cboYMD_Click(int Index);
    void cmdSwitch_Click();
    void cmdProceed_Click();
    void cmdExit_Click();

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    void FirstActivation();
    void SetModeCaption();
    // The listing of one file in the EXIF panel: the tag lines, the size and date labels.
    void ListEXIF(const std::string& path);
    void ShowThumbnail(const std::string& path);
    std::string ListFolderOf(int index) const;
    // The exceptions report: shown with its count when it holds lines.
    void ShowReport();
    // The destination folder of a run, from the box.
    std::string RunFolder();
    void ShowPreviewDate(const std::string& path);
};
