// The file browser's slide-show settings and its slide-show and full-screen commands, with what
// it hands to the two viewers and takes back from them.
#include "browse/frmOrvikFileBrowser.h"

#include <algorithm>

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_system.h"
#include "browse/frmOrvikFileBrowserSlide.h"
#include "browse/frmOrvikFullScreenView.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

namespace {

// Indexed by the list position in cboSlideSize, so these texts must keep the order of the entries
// added in FillSlideLists.
const char* const kSlideSizeTips[4] = {
    "Orig size, variable",
    "Orig size projected to full viewport (aspect ratio kept), variable",
    "Fixed size per first picture",
    "Fixed size per first picture, projected to full viewport (aspect ratio re first frame only)",
};

// Uses the same positions as kSlideSizeTips. cmdSlideShow_Click limits the index to 0 to 3 before
// it reads a line from here.
const char* const kSizeLines[4] = {
    "   Size:   Original size(s).",
    "   Size:   Original size(s), projected to full screen.",
    "   Size:   Uniform size per starting frame.",
    "   Size:   Uniform size per starting frame, projected to full screen.",
};

// The position a viewer handed back when it lies in the list, or -1.
int HandedBackPosition(int p, int count) { return p >= 0 && p < count ? p : -1; }

}  // namespace

// Refills the three lists and selects the entries the stored settings name. The settings are
// zero-based list positions, not the words or numbers on show: a SlidePace of 2 selects the entry
// "3".
void frmOrvikFileBrowser::FillSlideLists() {
    cboSlideSize.Clear();
    for (const char* s : {"Original Size", "(^) Full Screen", "Per Start Frame", "(^^) Full Screen"}) cboSlideSize.AddItem(s);
    cboSlideStyle.Clear();
    for (const char* s : {"Ordinary", "Slide", "Page", "Wipe", "Curtain", "Radial", "Fan", "Diagonal", "Porthole"})
        cboSlideStyle.AddItem(s);
    cboSlidePace.Clear();
    for (int i = 1; i <= 8; ++i) cboSlidePace.AddItem(std::to_string(i));
    // Busy is up: the lists' Click handlers store nothing while they are restored.
    const int16_t size = basOrvikMain::SlideSize, style = basOrvikMain::SlideStyle, pace = basOrvikMain::SlidePace;
    // A stored value outside the list falls back to the first entry instead of selecting nothing
    // or a missing row.
    cboSlideSize.SetListIndex(size >= 0 && size <= 3 ? size : 0);
    SetSlideSizeToolTip();
    // Positions 2 and 3 give every picture the starting frame's size, and only then can a display
    // style be chosen.
    const bool fixed = cboSlideSize.ListIndex() >= 2;
    // With a stored style of 4 and size 1 the list shows "Ordinary" and is greyed; with size 2 the
    // same 4 selects "Curtain".
    cboSlideStyle.SetListIndex(style >= 0 && style <= 8 && fixed ? style : 0);
    cboSlideStyle.SetEnabled(fixed);
    cboSlidePace.SetListIndex(pace >= 0 && pace <= 7 ? pace : 0);
}

// With no entry selected the index is -1 and the former tip stays.
void frmOrvikFileBrowser::SetSlideSizeToolTip() {
    const int i = cboSlideSize.ListIndex();
    if (i >= 0 && i < 4) cboSlideSize.SetToolTipText(kSlideSizeTips[i]);
}

void frmOrvikFileBrowser::cboSlideSize_Click() {
    if (Busy) return;
    const int i = cboSlideSize.ListIndex();
    // The variable sizes allow the ordinary style only, so the style goes back to entry 0 before
    // its list is locked, the same rule that FillSlideLists applies.
    if (i <= 1) {
        cboSlideStyle.SetListIndex(0);
        cboSlideStyle.SetEnabled(false);
    } else {
        cboSlideStyle.SetEnabled(true);
    }
    if (FileListShown()) FocusFileList();
    basOrvikMain::SlideSize = static_cast<int16_t>(i);
    SetSlideSizeToolTip();
}

void frmOrvikFileBrowser::cboSlideStyle_Click() {
    if (Busy) return;
    if (FileListShown()) FocusFileList();
    basOrvikMain::SlideStyle = static_cast<int16_t>(cboSlideStyle.ListIndex());
}

void frmOrvikFileBrowser::cboSlidePace_Click() {
    if (Busy) return;
    if (FileListShown()) FocusFileList();
    basOrvikMain::SlidePace = static_cast<int16_t>(cboSlidePace.ListIndex());
}

// Checks that something in the list can be shown, has the user confirm the settings, then hides
// the browser while the viewer runs and takes over the position it hands back.
void frmOrvikFileBrowser::cmdSlideShow_Click() {
    using namespace basOrvikMain;
    const int count = filList.ListCount();
    if (count == 0) {
        forms::MsgBox("No file in list yet", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    if (GDIplusAvailable == 0) {
        // A pattern other than the list's first entry is judged by its text: PNG needs a usable
        // zLIB here, TIF is refused outright. With the first entry selected the listed names are
        // examined instead.
        if (cboPattern.ListIndex() != 0) {
            const std::string pattern = basic::UCase(cboPattern.Text());
            if (basic::InStr(pattern, "PNG") > 0 && ZlibUsable == 0) {
                forms::MsgBox("GDIplus.dll not found and program-supplied zLIB.dll missing.", forms::vbOKOnly);
                return;
            }
            if (basic::InStr(pattern, "TIF") > 0) {
                ExplainGDIplusMissing("");
                return;
            }
        } else {
            bool showable = false;
            // One showable file is enough, so the search ends at the first one found.
            for (int i = 0; i < count && !showable; ++i) {
                const std::string name = basic::UCase(basic::Trim(filList.List(i)));
                // Five characters are the least for a name with a dot and a three-letter
                // extension, as in "A.PNG"; shorter names don't count as showable.
                if (basic::Len(name) < 5) continue;
                // Four characters hold ".PNG" with its dot but "APNG" and "TIFF" without it, so
                // both lengths of extension are caught by one comparison.
                const std::string tail = basic::Right(name, 4);
                const bool png = tail == ".PNG" || tail == "APNG", tiff = tail == ".TIF" || tail == "TIFF";
                showable = (!png && !tiff) || (png && ZlibUsable != 0);
            }
            if (!showable) {
                ExplainGDIplusMissing("Currently listed files all require GDIplus.dll or zLIB.dll");
                return;
            }
        }
    }
    // One name for the music file on a file system where letter case counts.
    const char* const music = frmOrvikFileBrowserSlide::kMusicFileName;
    std::string musicLine;
    if (basOrvikMDIPublic::NoMusicDuringSlideShow == -1)
        musicLine = "   Background music:   Don't play music (per Options set).";
    else if (FileExists(ProgramFolder + music))
        musicLine = std::string("   Background music:   Play file ") + music + ".";
    else
        musicLine = std::string("   Background music:   (File ") + music + " not found.)";
    // With nothing selected the index is -1, which becomes 0 and keeps the lookup in kSizeLines
    // within its four lines.
    const int size = std::max(0, std::min(3, cboSlideSize.ListIndex()));
    const std::string summary = "Selected settings:  \r\n\r\n" + std::string(kSizeLines[size]) + "\r\n" +
                                "   Display style:   " + basic::Trim(cboSlideStyle.Text()) + "\r\n" +
                                "   Pace factor:   " + basic::Trim(cboSlidePace.Text()) + "\r\n" + musicLine +
                                "\r\n\r\nProceed to slide show?";
    if (forms::MsgBox(summary, forms::vbQuestion | forms::vbYesNo, basic::MessageTitle) != forms::vbYes) return;
    Hide();
    // With no file selected the show starts at position 0, which exists because an empty list was
    // turned away above.
    const int left = frmOrvikFileBrowserSlide::ShowFor(*this, std::max(0, filList.ListIndex()));
    // The browser may have been unloaded while the viewer was up; its list must not be read, nor
    // the window shown again, after that.
    if (!Loaded()) return;
    // In a list of 12, position 11 is taken over, while 12 or -1 leaves the selection as it was.
    if (const int p = HandedBackPosition(left, filList.ListCount()); p >= 0) {
        ClearThumbnailHighlight();
        SelectWithoutLoading(p);
    }
    Show(forms::Modeless);
}

// Unlike the slide show, this leaves the browser visible behind the viewer, so no Show is needed
// on return.
void frmOrvikFileBrowser::cmdFullScreenView_Click() {
    if (filList.ListCount() == 0) {
        forms::MsgBox("Current folder does not have any supported graphics file.", forms::vbOKOnly,
                      basic::MessageTitle);
        return;
    }
    const int left = frmOrvikFullScreenView::ShowFor(*this);
    // The same check as after the slide show: a browser unloaded meanwhile has no selection to
    // update.
    if (!Loaded()) return;
    if (const int p = HandedBackPosition(left, filList.ListCount()); p >= 0) {
        ClearThumbnailHighlight();
        SelectWithoutLoading(p);
    }
}

void frmOrvikFileBrowser::cmdCloseThumbnail_Click() { cmdViewStyle_Click(); }
