// The digital-photo window: its panels and controls, the set-up of each mode at load and first
// activation, the options, the switch between stamping and synchronising, Proceed and Exit.
#include "photo/frmOrvikDigiPhoto.h"

#include <ctime>
#include <system_error>

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "photo/photo_entries.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"
#include "platform/gdi/font_names.h"
#include "platform/forms/dialogs.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// Client area in pixels; both main panels fill it completely.
constexpr int kClientW = 760, kClientH = 610;
// The right column of the photo-list panel ends at 414 + 338 = 752, which leaves a margin of 8 in
// the client width.
constexpr int kRightX = 414, kRightW = 338;
// Filters both file lists and is also the single entry of the disabled pattern box.
const char* const kPattern = "*.JPG;*.JPEG;*.JPE";

void PutArt(forms::CommandButton& b, const char* art, const char* tip) {
    // A button shows its picture only in the graphical style, 1.
    b.Style = 1;
    b.SetPicture(forms::LoadResPicture(art, b.BackColor));
    b.SetToolTipText(tip);
}

using frmOrvikDigiPhoto_say::Say;

}  // namespace

// Lays out and connects the controls for all modes at once. What depends on the mode follows
// later: Form_Load picks the panel, and FirstActivation fills the lists.
frmOrvikDigiPhoto::frmOrvikDigiPhoto() {
    Name = "frmOrvikDigiPhoto";
    SetCaption("Digital Photos");
    forms::DialogFrame(*this, 1);
    SetScaleMode(forms::vbPixels);
    // The outer size is set in twips and includes the window frame, so the frame's pixels are
    // added before converting; otherwise the client area would come out smaller than the panels.
    SetWidth(forms::PixelsToTwips(kClientW + forms::FormFrameWidthPixels(1)));
    SetHeight(forms::PixelsToTwips(kClientH + forms::FormFrameHeightPixels(1)));

    // The two panels lie on top of each other, and Form_Load shows the one that the mode needs.
    for (int i = 0; i < 2; ++i) {
        PlacePixels(picContainer[i], 0, 0, kClientW, kClientH);
        picContainer[i].SetBorderStyle(0);
        picContainer[i].BackColor = forms::vbButtonFace;
        picContainer[i].SetScaleMode(forms::vbPixels);
        picContainer[i].Cls();
    }
    forms::PictureBox& exif = picContainer[0];
    forms::PictureBox& list = picContainer[1];

    // ---- the EXIF panel ----
    PlaceIn(lisEXIF, exif, 8, 8, 440, 478);
    PlaceIn(picThumbnailBase, exif, 456, 8, 296, 224);
    picThumbnailBase.BackColor = 0x808080;
    picThumbnailBase.SetScaleMode(forms::vbPixels);
    picThumbnailBase.Cls();
    imgThumbnail.SetContainer(&picThumbnailBase);
    // Stretch scales the picture to the control, so the size given to the control decides how
    // large the thumbnail appears.
    imgThumbnail.SetStretch(true);
    PlaceIn(lblSize2, exif, 456, 236, 140, 16);
    PlaceIn(lblDateStamp2, exif, 600, 236, 152, 16);
    lblDateStamp2.Alignment = 1;
    PlaceIn(lblFileSpecData, exif, 8, 494, 744, 16);
    // File paths may contain an ampersand, which would otherwise be taken as an access-key mark
    // and not shown.
    lblFileSpecData.UseMnemonic = false;
    // Both frames take the same place: 0 holds the drive, folder and file lists for browsing, and
    // 1 the thumbnail list with its step buttons.
    for (int i = 0; i < 2; ++i) {
        PlaceIn(fraThumbnail[i], exif, 456, 258, 296, 272);
        fraThumbnail[i].SetCaption("");
    }
    PlaceIn(DrvList[1], fraThumbnail[0], 8, 14, 240, 22);
    PlaceIn(cmdLoadToEditThumbnail, fraThumbnail[0], 254, 10, 34, 30);
    PutArt(cmdLoadToEditThumbnail, "desk_load", "Load to editing screen and exit");
    PlaceIn(folList[1], fraThumbnail[0], 8, 42, 280, 110);
    PlaceIn(filList[1], fraThumbnail[0], 8, 156, 280, 108);
    PlaceIn(lisThumbnail, fraThumbnail[1], 8, 14, 280, 214);
    PlaceIn(picCmdContainerData, fraThumbnail[1], 8, 234, 280, 32);
    picCmdContainerData.SetBorderStyle(0);
    picCmdContainerData.BackColor = forms::vbButtonFace;
    picCmdContainerData.Cls();
    PlaceIn(cmdUpData, picCmdContainerData, 0, 2, 36, 28);
    PutArt(cmdUpData, "brush_size_up", "Previous");
    PlaceIn(cmdDownData, picCmdContainerData, 40, 2, 36, 28);
    PutArt(cmdDownData, "brush_size_down", "Next");
    PlaceIn(cmdCopyToClipboard, exif, 620, 560, 36, 30);
    PutArt(cmdCopyToClipboard, "desk_clipboard", "Copy  to clipboard");
    PlaceIn(cmdEXIFReadingOK, exif, 664, 560, 88, 30);
    cmdEXIFReadingOK.SetCaption("OK");

    // ---- the photo-list panel ----
    PlaceIn(DrvList[0], list, 8, 8, 200, 22);
    cboPattern.Style = 2;
    PlaceIn(cboPattern, list, 214, 8, 190, 22);
    PlaceIn(folList[0], list, 8, 36, 396, 140);
    // Stays hidden under the folder list; it serves as the source of matching file names, and
    // FirstActivation shows its count.
    PlaceIn(filList[0], list, 8, 36, 396, 140);
    filList[0].SetVisible(false);
    cboSort.Style = 2;
    PlaceIn(cboSort, list, 8, 182, 190, 22);
    PlaceIn(lblFileCount, list, 214, 186, 190, 16);
    PlaceIn(lisEntries, list, 8, 210, 396, 214);
    // Style 1 puts a tick box before each entry; cmdProceed_Click counts the ticks through
    // SelCount.
    lisEntries.Style = 1;
    PlaceIn(ckbTickUntick, list, 8, 430, 18, 18);
    ckbTickUntick.SetValue(forms::vbChecked);
    PlaceIn(lblToggleTickAll, list, 30, 432, 200, 16);
    lblToggleTickAll.SetCaption("Toggle tick/untick all");
    PlaceIn(picContainer[4], list, 330, 426, 74, 30);
    picContainer[4].SetBorderStyle(0);
    picContainer[4].BackColor = forms::vbButtonFace;
    picContainer[4].Cls();
    PlaceIn(cmdUp, picContainer[4], 0, 0, 36, 30);
    PutArt(cmdUp, "brush_size_up", "Previous");
    PlaceIn(cmdDown, picContainer[4], 38, 0, 36, 30);
    PutArt(cmdDown, "brush_size_down", "Next");
    PlaceIn(lblNoStampFileCount, list, 8, 462, 396, 16);
    PlaceIn(lisUnprocessed, list, 8, 480, 396, 64);
    PlaceIn(picSampleBase, list, kRightX, 8, kRightW, 224);
    picSampleBase.BackColor = 0x808080;
    picSampleBase.SetScaleMode(forms::vbPixels);
    picSampleBase.Cls();
    // The size given here sets the preview limits, because Form_Load reads the inner width and
    // height back from this box.
    PlaceIn(picSample, picSampleBase, 0, 0, 288, 216);
    picSample.SetBorderStyle(0);
    picSample.SetScaleMode(forms::vbPixels);
    // AutoRedraw keeps what is drawn in memory, so the sample survives being covered and
    // repainted.
    picSample.AutoRedraw = true;
    PlaceIn(lblSize, list, kRightX, 236, 160, 16);
    PlaceIn(lblDateStamp, list, kRightX + 170, 236, 168, 16);
    lblDateStamp.Alignment = 1;

    // The stamp options and the date filter share one place.
    for (int i = 2; i <= 3; ++i) {
        PlaceIn(picContainer[i], list, kRightX, 258, kRightW, 220);
        picContainer[i].SetBorderStyle(1);
        picContainer[i].BackColor = forms::vbButtonFace;
        picContainer[i].SetScaleMode(forms::vbPixels);
        picContainer[i].Cls();
    }
    forms::PictureBox& stamp = picContainer[2];
    const struct {
        int x, y, w;
        const char* caption;
    } labels[8] = {{8, 10, 120, "Add'l text, if any"}, {8, 68, 70, "Qty/Comp"},   {170, 68, 40, "Color"},
                   {8, 98, 70, "Position at"},         {8, 128, 160, "Distance from edge:   Horiz"},
                   {234, 128, 46, "Vertical"},         {8, 158, 70, "Font size"}, {8, 188, 70, "Font"}};
    // The position in the table is the index of the label, so the order of the rows matters.
    for (int i = 0; i < 8; ++i) {
        PlaceIn(lblStampOption[i], stamp, labels[i].x, labels[i].y, labels[i].w, 16);
        lblStampOption[i].SetCaption(labels[i].caption);
    }
    cboTextChoice.Style = 2;
    PlaceIn(cboTextChoice, stamp, 180, 6, 150, 22);
    PlaceIn(txbAdditionalText, stamp, 8, 32, 322, 24);
    cboSaveQuality.Style = 2;
    PlaceIn(cboSaveQuality, stamp, 80, 64, 70, 22);
    cboSaveQuality.SetToolTipText("Balance compression and quality");
    PlaceIn(cmdColor, stamp, 214, 63, 60, 24);
    cmdColor.Style = 1;
    // White is the stamp colour until another is chosen; the button's own background shows the
    // choice.
    cmdColor.BackColor = 0xFFFFFF;
    cmdColor.SetToolTipText("Click to change color");
    cboStampPosition.Style = 2;
    PlaceIn(cboStampPosition, stamp, 80, 94, 150, 22);
    cboStampPosition.SetToolTipText("Stamp position on photo");
    cboDistanceH.Style = 2;
    PlaceIn(cboDistanceH, stamp, 172, 124, 56, 22);
    cboDistanceV.Style = 2;
    PlaceIn(cboDistanceV, stamp, 282, 124, 48, 22);
    cboFontSize.Style = 2;
    PlaceIn(cboFontSize, stamp, 80, 154, 60, 22);
    cboFontName.Style = 2;
    PlaceIn(cboFontName, stamp, 80, 184, 250, 22);

    forms::PictureBox& filter = picContainer[3];
    PlaceIn(ckbConfineToSelectedDate, filter, 8, 10, 320, 20);
    ckbConfineToSelectedDate.SetCaption("Confine to EXIF date specified below only");
    for (int i = 0; i < 3; ++i) {
        cboYMD[i].Style = 2;
        // Boxes 76 wide at steps of 84 start at 8, 92 and 176, in the order year, month, day.
        PlaceIn(cboYMD[i], filter, 8 + 84 * i, 40, 76, 22);
    }
    PlaceIn(lblYMD, filter, 8, 68, 320, 16);
    lblYMD.SetCaption("e.g.  2003  12  25");

    PlaceIn(lblSaveToDir, list, 8, 556, 90, 16);
    lblSaveToDir.SetCaption("Save to folder:");
    PlaceIn(txbSaveToFolder, list, 100, 552, 300, 24);
    // The box cannot be typed into, so the path comes from the folder dialog of
    // cmdSaveToFolder_Click.
    txbSaveToFolder.Locked = true;
    PlaceIn(cmdSaveToFolder, list, 404, 550, 30, 28);
    PutArt(cmdSaveToFolder, "tb_open", "Select folder to save to");
    PlaceIn(cmdSwitch, list, 440, 550, 30, 28);
    cmdSwitch.SetCaption("<");
    PlaceIn(cmdSaveList, list, 474, 550, 30, 28);
    PutArt(cmdSaveList, "desk_save", "Save list to a text file");
    PlaceIn(cmdEXIFdata, list, 508, 550, 30, 28);
    PutArt(cmdEXIFdata, "tb_glass", "EXIF data");
    PlaceIn(cmdProceed, list, 570, 550, 88, 28);
    cmdProceed.SetCaption("Proceed");
    PlaceIn(cmdExit, list, 664, 550, 88, 28);
    cmdExit.SetCaption("Exit");
    PlaceIn(lblReminder, list, 8, 582, 744, 26);
    lblReminder.WordWrap = true;
    lblReminder.SetCaption(
        "NB:   When you enter a folder name in \"Save to folder\" box,  you must have full rightsr to that folder, && "
        "Run As Administrator if Vista or alike.");

    // These two boxes get no place on the panels: they are drawing surfaces, and AutoRedraw keeps
    // their content in memory.
    picText.SetScaleMode(forms::vbPixels);
    picText.AutoRedraw = true;
    picTextMask.SetScaleMode(forms::vbPixels);
    picTextMask.AutoRedraw = true;

    // ---- wiring ----
    for (int k = 0; k < 2; ++k) {
        folList[k].Change.Connect([this, k] { folList_Change(k); });
        DrvList[k].Change.Connect([this, k] { DrvList_Change(k); });
        filList[k].Click.Connect([this, k] { filList_Click(k); });
    }
    cboSort.Click.Connect([this] { cboSort_Click(); });
    ckbTickUntick.Click.Connect([this] { ckbTickUntick_Click(); });
    cmdUp.Click.Connect([this] { cmdUp_Click(); });
    cmdDown.Click.Connect([this] { cmdDown_Click(); });
    lisEntries.Click.Connect([this] { lisEntries_Click(); });
    cmdEXIFdata.Click.Connect([this] { cmdEXIFdata_Click(); });
    lisThumbnail.Click.Connect([this] { lisThumbnail_Click(); });
    cmdUpData.Click.Connect([this] { cmdUpData_Click(); });
    cmdDownData.Click.Connect([this] { cmdDownData_Click(); });
    cmdEXIFReadingOK.Click.Connect([this] { cmdEXIFReadingOK_Click(); });
    cmdCopyToClipboard.Click.Connect([this] { cmdCopyToClipboard_Click(); });
    cmdLoadToEditThumbnail.Click.Connect([this] { cmdLoadToEditThumbnail_Click(); });
    cmdSaveList.Click.Connect([this] { cmdSaveList_Click(); });
    cboTextChoice.Click.Connect([this] { cboTextChoice_Click(); });
    cboStampPosition.Click.Connect([this] { cboStampPosition_Click(); });
    cboSaveQuality.Click.Connect([this] { cboSaveQuality_Click(); });
    cmdColor.Click.Connect([this] { cmdColor_Click(); });
    cmdSaveToFolder.Click.Connect([this] { cmdSaveToFolder_Click(); });
    // A path longer than the box can still be read in full as its tip.
    txbSaveToFolder.Change.Connect([this] { txbSaveToFolder.SetToolTipText(txbSaveToFolder.Text()); });
    cboYMD.ForEach([this](forms::ComboBox& c, int i) { c.Click.Connect([this, i] { cboYMD_Click(i); }); });
    cmdSwitch.Click.Connect([this] { cmdSwitch_Click(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    cmdExit.Click.Connect([this] { cmdExit_Click(); });
}

void frmOrvikDigiPhoto::SetModeCaption() {
    switch (Mode) {
        case DigiPhotoOneFile:
        case DigiPhotoBrowse: SetCaption("EXIF Data"); break;
        case DigiPhotoEraseEXIF: SetCaption("Bulk Erase EXIF Data"); break;
        case DigiPhotoStamp: SetCaption("Stamp Photos With EXIF Dates (&/Or Text)"); break;
        case DigiPhotoFileTimes: SetCaption("Synchronize File Time With EXIF Time / Select Photos By Date"); break;
        default: break;
    }
}

// Takes over the request and prepares what does not depend on the window being active. Busy is
// raised for the whole step so that handlers which test it ignore the changes made here.
void frmOrvikDigiPhoto::Form_Load() {
    Busy = -1;
    FirstActivationPending = -1;
    // The request is copied into members, so later steps need not look at it again. Without a
    // request the window opens in one-file mode with no photo.
    Mode = Request ? Request->mode : DigiPhotoOneFile;
    StartPhoto = Request ? Request->photo : std::string();
    forms::Step([this] {
        Move((forms::Screen::Width() - Width()) / 2, (forms::Screen::Height() - Height()) / 2, Width(), Height());
    });
    SetModeCaption();
    lblFileSpecData.SetCaption("");
    const int16_t mode = Mode;
    picContainer[0].SetVisible(mode == DigiPhotoOneFile || mode == DigiPhotoBrowse);
    // Relies on the order of the mode values: erasing, stamping and file times are the consecutive
    // 2, 3 and 4. At most one of the two panels is visible.
    picContainer[1].SetVisible(mode >= DigiPhotoEraseEXIF && mode <= DigiPhotoFileTimes);
    PreviewBoxWidth = int16_t(picSample.InnerWidthPixels());
    PreviewBoxHeight = int16_t(picSample.InnerHeightPixels());
    cboPattern.Clear();
    cboPattern.AddItem(kPattern);
    cboPattern.SetListIndex(0);
    // With a single pattern there is nothing to choose, so the box only informs.
    cboPattern.SetEnabled(false);
    for (int k = 0; k < 2; ++k) {
        filList[k].SetPattern(kPattern);
        folList[k].SetPath(forms::StartFolder());
    }
    // A tab stop every 30 dialog units puts the names in a column after the dates.
    lisEntries.SetTabStops({30});
    Busy = 0;
}

void frmOrvikDigiPhoto::Form_Activate() {
    // The window is activated each time it regains the focus, but the set-up must run once per
    // load, or it would throw away the user's choices.
    if (!FirstActivationPending) return;
    // Lowered before the work starts, so another activation during the set-up does not begin it
    // again.
    FirstActivationPending = 0;
    try {
        FirstActivation();
    } catch (...) {
        // A failing step ends the set-up where it stands, the window usable.
    }
    // Needed after an exception: FirstActivation may have stopped while Busy was still raised, and
    // the handlers and Exit would then stay dead.
    Busy = 0;
}

// Works in two stages. With Busy raised it fills the controls for the mode; then it lowers Busy
// and calls the handlers that list the folder and show the first photo.
void frmOrvikDigiPhoto::FirstActivation() {
    using namespace basOrvikMain;
    const int16_t mode = Mode;
    const std::string& photo = StartPhoto;
    EXIFText.clear();
    // Both orders restart with one marker element and not as empty vectors.
    EntriesAsListed.assign(1, photo_entries::kNoEntries);
    EntriesByDate.assign(1, photo_entries::kNoEntries);
    Busy = -1;
    lisEntries.Clear();
    if (mode >= DigiPhotoEraseEXIF && mode <= DigiPhotoFileTimes) {
        cboFontName.Clear();
        for (const std::string& f : gdi::ScreenFontNames()) cboFontName.AddItem(f);
        // Arial is preferred, with the first font as the fallback. The condition on arial ends the
        // search at the first match, and without any fonts nothing is selected.
        int arial = -1;
        for (int i = 0; i < cboFontName.ListCount() && arial < 0; ++i)
            if (cboFontName.List(i) == "Arial") arial = i;
        if (cboFontName.ListCount() > 0) cboFontName.SetListIndex(arial >= 0 ? arial : 0);
        cboFontSize.Clear();
        for (int s = 8; s <= 64; ++s) cboFontSize.AddItem(std::to_string(s));
        // The sizes start at 8, so index 4 selects 12.
        cboFontSize.SetListIndex(4);
        // Erasing has no counterpart to switch to, so the switch, list-saving and EXIF buttons
        // show only in the other two modes.
        const bool switching = mode == DigiPhotoStamp || mode == DigiPhotoFileTimes;
        cmdEXIFdata.SetVisible(switching);
        cmdSaveList.SetVisible(switching);
        cmdSwitch.SetVisible(switching);
        cmdSwitch.SetToolTipText(mode == DigiPhotoStamp ? "Switch to Synchronize File Time To EXIF Time"
                                                        : "Switch to Stamp Photos");
        cboSort.SetVisible(true);
        cboSort.Clear();
        cboSort.AddItem("Original Order");
        cboSort.AddItem("Sort by EXIF date");
        cboSort.SetListIndex(0);
        txbSaveToFolder.SetText("");
        lblSize.SetCaption("");
        lblDateStamp.SetCaption("");
        picContainer[2].SetVisible(mode == DigiPhotoStamp);
        picContainer[3].SetVisible(mode == DigiPhotoFileTimes);
        if (mode == DigiPhotoEraseEXIF) {
            // Erasing uses neither the stamp options nor the date filter, so their lists are not
            // filled.
            ShowUnprocessedList(false);
        } else {
            // From here on the controls of both stamping and file times are filled, whichever was
            // asked for, because cmdSwitch_Click later changes between them without filling
            // anything.
            SetModeCaption();
            txbAdditionalText.SetText("");
            cboTextChoice.Clear();
            for (const char* t : {"Date only", "Date and time", "Date & add'l text", "Add'l text only"})
                cboTextChoice.AddItem(t);
            cboTextChoice.SetListIndex(0);
            cboSaveQuality.Clear();
            for (const char* q : {"75%", "85%", "95%"}) cboSaveQuality.AddItem(q);
            cboSaveQuality.SetListIndex(1);
            cboStampPosition.Clear();
            for (const char* p : {"Lower Left", "Lower Right", "Upper Left", "Upper Right"}) cboStampPosition.AddItem(p);
            cboStampPosition.SetListIndex(0);
            cboDistanceH.Clear();
            cboDistanceV.Clear();
            for (int d = 10; d <= 80; ++d) {
                cboDistanceH.AddItem(std::to_string(d));
                cboDistanceV.AddItem(std::to_string(d));
            }
            // The distances start at 10, so index 10 selects 20 here and index 12 selects 22 for
            // the vertical one.
            cboDistanceH.SetListIndex(10);
            cboDistanceV.SetListIndex(12);
            for (int i = 0; i < 3; ++i) cboYMD[i].Clear();
            std::time_t now = std::time(nullptr);
            std::tm today{};
            localtime_r(&now, &today);
            for (int y = 1995; y <= 2050; ++y) cboYMD[0].AddItem(std::to_string(y));
            // tm_year counts from 1900 and the list starts at 1995: for 2024, 124 + 1900 - 1995
            // gives index 29.
            const int yearIndex = today.tm_year + 1900 - 1995;
            // A clock outside 1995 to 2050 leaves the year unselected instead of using an index
            // the list does not have.
            if (yearIndex >= 0 && yearIndex < cboYMD[0].ListCount()) cboYMD[0].SetListIndex(yearIndex);
            for (int m = 1; m <= 12; ++m) cboYMD[1].AddItem(std::to_string(m));
            // tm_mon runs from 0 to 11 and so fits the list index directly.
            cboYMD[1].SetListIndex(today.tm_mon);
            // Comes after year and month are chosen, since cboYMD_Click too calls it when either
            // of these changes.
            FillDateLists();
            ShowUnprocessedList(false);
        }
    } else {
        fraThumbnail[0].SetVisible(mode == DigiPhotoBrowse);
        fraThumbnail[1].SetVisible(false);
        lblSize2.SetCaption("");
        lblDateStamp2.SetCaption("");
        // An empty or missing photo is no error: the panel just stays without data.
        if (!photo.empty() && FileExists(photo)) {
            if (mode == DigiPhotoBrowse) folList[1].SetPath(GetPathPart(photo, 3));
            // The first-activation listing: the thumbnail only for a photo with EXIF data.
            lisEXIF.Clear();
            // Must precede the test below, which looks at the result of this reading.
            ListEXIF(photo);
            if (EXIFReadResult == "0") ShowThumbnail(photo);
            lblFileSpecData.SetCaption(photo);
            cmdEXIFReadingOK.SetFocus();
        }
    }
    // Must be lowered before the handlers below are called, since a handler that tests Busy would
    // return without doing its work.
    Busy = 0;
    if (mode == DigiPhotoBrowse) {
        folList_Change(1);
        if (!photo.empty() && FileExists(photo) && filList[1].ListCount() > 0) {
            // Both names are compared in upper case, so a difference in case between the request
            // and the folder listing does not hide the photo.
            const std::string name = basic::UCase(GetPathPart(photo, 4));
            for (int i = 0; i < filList[1].ListCount(); ++i) {
                if (basic::UCase(filList[1].List(i)) != name) continue;
                filList[1].SetListIndex(i);
                // The first match is enough; if none is found, the selection stays as it was.
                break;
            }
        }
    } else if (mode >= DigiPhotoEraseEXIF && mode <= DigiPhotoFileTimes) {
        folList_Change(0);
        // Applies the tick box's state to the newly listed entries; the constructor sets it to
        // checked.
        ckbTickUntick_Click();
        if (lisEntries.ListCount() > 0) {
            lisEntries.SetListIndex(0);
            // Called directly so that the first photo's details appear without a click by the
            // user.
            lisEntries_Click();
        }
        // Counts the files in the folder, which need not equal the number of entries listed.
        lblFileCount.SetCaption("Files:  " + std::to_string(filList[0].ListCount()));
    }
}

// The report describes the last run, so it is emptied in either case. Changing an option calls
// this with false, because the old exceptions no longer match the settings; ShowReport brings the
// list back after a run.
void frmOrvikDigiPhoto::ShowUnprocessedList(bool visible) {
    lisUnprocessed.Clear();
    lisUnprocessed.SetVisible(visible);
    lblNoStampFileCount.SetVisible(visible);
}

// ---- Options ----

void frmOrvikDigiPhoto::cboTextChoice_Click() {
    if (Busy) return;
    ShowUnprocessedList(false);
}

void frmOrvikDigiPhoto::cboStampPosition_Click() {
    if (Busy) return;
    ShowUnprocessedList(false);
    cmdProceed.SetFocus();
}

void frmOrvikDigiPhoto::cboSaveQuality_Click() {
    if (Busy) return;
    ShowUnprocessedList(false);
    cmdProceed.SetFocus();
}

void frmOrvikDigiPhoto::cmdColor_Click() {
    if (Busy) return;
    ShowUnprocessedList(false);
    int32_t colour = 0;
    const int32_t chosen = basOrvikMain::CommonDialog.ShowColor(this, colour, -1);
    // A negative result means that no colour was chosen, and the button keeps its present one.
    if (chosen < 0) return;
    // Keeps the 24 bits of the colour and drops anything above them.
    cmdColor.BackColor = uint32_t(chosen) & 0xFFFFFF;
    cmdProceed.SetFocus();
}

void frmOrvikDigiPhoto::cmdSaveToFolder_Click() {
    if (Busy) return;
    const std::string folder = basDirDialog::BrowseForFolder(this, "", forms::StartFolder());
    // Cancelling gives an empty text and leaves the earlier folder in force. This exit also
    // guarantees that back() below has a character to read.
    if (folder.empty()) return;
    // The stored folder ends in a slash so that a file name can be appended directly:
    // "/home/photos" becomes "/home/photos/", while "/" stays as it is.
    SaveToFolder = folder.back() == '/' ? folder : folder + "/";
    txbSaveToFolder.SetText(SaveToFolder);
}

void frmOrvikDigiPhoto::cboYMD_Click(int Index) {
    // A change of day, index 2, does not affect what the lists offer.
    if (Index == 0 || Index == 1) FillDateLists();
}

// Changes the mode within the open window after a confirmation. The listed entries, their ticks
// and the chosen folder stay, so the same selection can be used for the other task.
void frmOrvikDigiPhoto::cmdSwitch_Click() {
    txbSaveToFolder.SetFocus();
    const bool stamping = Mode == DigiPhotoStamp;
    const std::string question = stamping ? "Switch to Synchronize File Time?\r\n" : "Switch to Stamp Photos?\r\n";
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes) return;
    if (Busy) return;
    ShowUnprocessedList(false);
    // Only the member changes, not the request. cmdProceed_Click picks its run by this value, so
    // the caption, tip and panels below must follow it.
    Mode = stamping ? DigiPhotoFileTimes : DigiPhotoStamp;
    SetModeCaption();
    cmdSwitch.SetToolTipText(stamping ? "Switch to Stamp Photos" : "Switch to Synchronize File Time To EXIF Time");
    picContainer[2].SetVisible(!stamping);
    picContainer[3].SetVisible(stamping);
}

// Reads the folder from the box without outer blanks and stores it in SaveToFolder, so the
// returned text and the member agree.
std::string frmOrvikDigiPhoto::RunFolder() {
    SaveToFolder = basic::Trim(txbSaveToFolder.Text());
    return SaveToFolder;
}

// Goes through the conditions of a run in order: entries listed, at least one ticked, a folder
// chosen, the folder present. The first one that fails is reported and ends the click; only then
// does the mode decide which run starts.
void frmOrvikDigiPhoto::cmdProceed_Click() {
    txbSaveToFolder.SetFocus();
    if (Busy) return;
    ShowUnprocessedList(false);
    if (lisEntries.ListCount() == 0) {
        Say("No file on list yet.");
        return;
    }
    if (lisEntries.SelCount() == 0) {
        Say("No file with tick yet.");
        return;
    }
    if (SaveToFolder.empty()) {
        Say("Folder to save to not selected yet.");
        txbSaveToFolder.SetFocus();
        return;
    }
    // The folder may have been removed since it was chosen, so its existence is tested at each
    // start.
    if (!basOrvikMain::DirExists(SaveToFolder)) {
        Say("Folder to save to not found.");
        txbSaveToFolder.SetFocus();
        return;
    }
    switch (Mode) {
        case DigiPhotoEraseEXIF: EraseEXIF(); break;
        case DigiPhotoStamp: StampPhotos(); break;
        // The other two list modes have their own cases, so this branch serves the file times.
        default: SynchronizeFileTimes(); break;
    }
}

void frmOrvikDigiPhoto::cmdExit_Click() {
    // Leaving is ignored during a run. This test is needed here because Form_QueryUnload does not
    // hold back an unload made by code.
    if (Busy) return;
    forms::Unload(*this);
}

// Refuses only the close box while Busy is raised; other ways of unloading go through even then.
void frmOrvikDigiPhoto::Form_QueryUnload(int& Cancel, int UnloadMode) {
    // A run in progress owns the list and the photo bitmaps: the close box waits for its end.
    if (Busy && UnloadMode == forms::vbFormControlMenu) Cancel = 1;
}

// The window is shown through its default instance, which may outlive the closing, so lists and
// bitmaps are let go here and not left to the destructor.
void frmOrvikDigiPhoto::Form_Unload(int&) {
    forms::Step([this] {
        EntriesAsListed.assign(1, "");
        EntriesByDate.assign(1, "");
        cDIB.ClearUp();
        picNoAutoRedraw.SetPicture(imaging::Picture());
    });
}

// Shows what the run collected in lisUnprocessed. Without exceptions nothing appears, as
// ShowUnprocessedList has hidden both controls before the run; with three lines the caption reads
// "Exceptions Report: (3 of ticked files):".
void frmOrvikDigiPhoto::ShowReport() {
    if (lisUnprocessed.ListCount() == 0) return;
    lblNoStampFileCount.SetCaption("Exceptions Report: (" + std::to_string(lisUnprocessed.ListCount()) +
                                   " of ticked files):");
    lblNoStampFileCount.SetVisible(true);
    lisUnprocessed.SetVisible(true);
}
