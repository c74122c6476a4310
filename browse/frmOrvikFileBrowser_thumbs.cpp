// The file browser's thumbnail panels: setting them up, drawing one, paging and the thumbnail
// buttons' mouse.
#include "browse/frmOrvikFileBrowser.h"

#include <algorithm>
#include <initializer_list>

#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_windows.h"
#include "platform/basic/basic.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/forms/menu.h"

namespace {

// The panel number a box's text names: its leading number, to the nearest (halves to even).
int32_t PanelNumberOf(const std::string& text) { return basic::CLng(basic::Val(text)); }

void PanelMessage(const char* text) { forms::MsgBox(text, forms::vbOKOnly, basic::MessageTitle); }

}  // namespace

// Starts paging afresh for the current list: counts the panels, draws the first and then sets the
// buttons to match. An empty list leaves the panel controls disabled and draws nothing.
void frmOrvikFileBrowser::SetUpPanels() {
    // Panel count and drawing both work from this remembered count, so it has to be taken again
    // whenever the list is filled anew.
    ListCountSeen = filList.ListCount();
    lblPanelCount.SetCaption("");
    txbPanelNum.SetText("");
    if (ListCountSeen == 0) {
        for (forms::CommandButton* b : {&cmdUp, &cmdDown, &cmdGo, &cmdNext, &cmdPrev}) b->SetEnabled(false);
        return;
    }
    // Rounds up so that a partly filled last panel counts: 25 files at 10 to a panel give (25 + 9)
    // / 10 = 3.
    PanelCount = (ListCountSeen + ThumbsPerPanel - 1) / ThumbsPerPanel;
    lblPanelCount.SetCaption("Total:  " + std::to_string(PanelCount) + " " + (PanelCount < 2 ? "panel" : "panels"));
    // Must come before DrawThumbnailPanel, which takes the panel to draw from this box.
    txbPanelNum.SetText("1");
    // Drawing lets events run, so the commands and the number box are locked until the panel is
    // complete.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&cmdSlideShow, &cmdFullScreenView, &cmdUp, &cmdDown,
                                                                    &cmdGo, &cmdPrev, &cmdNext, &txbPanelNum,
                                                                    &lblPanelCount})
        c->SetEnabled(false);
    fraCover.SetVisible(true);
    DrawThumbnailPanel();
    CurrentPanel = 1;
    HighlightedThumb = -1;
    cmdSlideShow.SetEnabled(true);
    cmdFullScreenView.SetEnabled(true);
    cmdDown.SetEnabled(PanelCount > 1);
    cmdGo.SetEnabled(PanelCount > 1);
    // cmdUp is still disabled from above, which is right for panel 1, and cmdPrev copies that
    // state as cmdNext copies cmdDown's.
    cmdPrev.SetEnabled(cmdUp.Enabled());
    cmdNext.SetEnabled(cmdDown.Enabled());
    txbPanelNum.SetEnabled(true);
    lblPanelCount.SetEnabled(true);
    fraCover.SetVisible(false);
    forms::DoEvents();
    AfterDrawing();
}

// Leaves the finished thumbnail in picTemp, from where DrawThumbnailPanel copies it to a button. A
// missing or unreadable file still yields a picture, a frame with "Invalid" in it, and the answer
// false.
bool frmOrvikFileBrowser::ComposeThumbnail(const std::string& inPath) {
    picTemp.SetPicture(imaging::Picture());
    picTemp.Cls();
    bool valid = basOrvikMain::FileExists(inPath);
    if (valid) {
        ThumbDIB.ClearUp();
        int32_t w = 0, h = 0;
        valid = LoadThumbnailPicture(inPath, ThumbDIB, kThumbSide, kThumbSide, w, h);
        if (valid) {
            // Fitted by the file's own size, never enlarged; a colour-on-colour stretch.
            int32_t fw = w, fh = h;
            basOrvikMain::FitSizeInBox(w, h, kThumbSide, kThumbSide, fw, fh, false);
            // Centres the picture in the square. CLng rounds halves to the even number, so 5 spare
            // pixels give 2.5 and an offset of 2, while 7 give 3.5 and an offset of 4.
            const int32_t left = basic::CLng((kThumbSide - fw) / 2.0), top = basic::CLng((kThumbSide - fh) / 2.0);
            forms::Step([&] {
                ThumbDIB.StretchPaintFromDIBToPic(ThumbDIB, picTemp, false, left, top, fw, fh, 0, 0, ThumbDIB.DIBWidth(),
                                                  ThumbDIB.DIBHeight());
            });
        }
    }
    // The frame is drawn after the picture, so a thumbnail that fills the square can't cover it.
    picTemp.Line(0, 0, kThumbSide - 1, kThumbSide - 1, 0x000000, true);
    if (!valid) {
        picTemp.CurrentX = 22;
        picTemp.CurrentY = 32;
        picTemp.Print("Invalid");
    }
    picTemp.SetPictureFromImage();
    return valid;
}

// Clears the old panel and draws the one whose number stands in txbPanelNum, one file at a time
// with events let in between. It doesn't set CurrentPanel; the callers do that afterwards.
void frmOrvikFileBrowser::DrawThumbnailPanel() {
    ClearThumbnails();
    optThumbnail[0].BackColor = 0xFFFFFF;
    optThumbnail[0].SetVisible(false);
    if (filList.ListCount() == 0 || txbPanelNum.Text().empty()) return;
    const int32_t p = PanelNumberOf(txbPanelNum.Text());
    // A number outside 1 to PanelCount leaves the panel empty.
    if (p < 1 || p > PanelCount) return;
    // Panel 3 at 10 to a panel starts at list position 20; with 25 files ThumbsOnPanel is then
    // min(5, 10) = 5.
    const int32_t first = (p - 1) * ThumbsPerPanel;
    ThumbsOnPanel = std::min(ListCountSeen - first, ThumbsPerPanel);
    forms::BusyPointer hourglass;
    const std::string folder = ListFolder();
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, true, true);
    picTemp.FontSize = 8;
    // While this is nonzero the paging commands and the thumbnails' mouse-up return at once, so
    // the events let in below can't start a second drawing.
    ThumbsDrawing = -1;
    // Cleared for each drawing. Code run by the events in the loop can raise it to stop the
    // drawing; it is tested before each file and again after the progress bar moves.
    ThumbsAbort = 0;
    for (int32_t i = first; i <= ListCountSeen - 1 && ThumbsAbort == 0 && i - first <= ThumbsPerPanel - 1; ++i) {
        const int k = i - first;
        forms::Step([&] {
            // Counts the thumbnail in hand as done: with 5 on the panel the bar goes 20, 40 and so
            // on to 100.
            basOrvikMain::SetProgressPercent(picProgressContainer, picProgress,
                                             basic::CLng((k + 1) * 100.0 / ThumbsOnPanel), false);
        });
        if (ThumbsAbort) break;
        forms::Step([&] { picAuto.Cls(); });
        const std::string name = basic::Trim(filList.List(i));
        forms::Step([&] { ComposeThumbnail(folder + name); });
        forms::Step([&] {
            // Button 0 is reused for each panel, and the further ones are loaded as they are
            // needed.
            forms::OptionButton& b = k > 0 ? optThumbnail.Load(k) : optThumbnail[0];
            b.SetPicture(picTemp.Image());
            // Tag keeps the full name, since the caption is cut after 12 characters; the
            // mouse-move handler takes the tip from it.
            b.Tag = name;
            b.SetCaption(basic::Len(name) > 12 ? basic::Left(name, 12) + " ..." : name);
            b.SetToolTipText(name);
        });
        forms::DoEvents();
    }
    ThumbsDrawing = 0;
    // Runs after an aborted drawing too, so the last file's picture and bitmap are not kept.
    forms::Step([this] {
        picAuto.Cls();
        picTemp.SetPicture(imaging::Picture());
        picTemp.Cls();
        ThumbDIB.ClearUp();
    });
    forms::Step([this] { picContainerRight_Resize(); });
    forms::Step([this] { picProgress.SetVisible(false); });
}

// ---- Paging ----

void frmOrvikFileBrowser::cmdUp_Click() {
    // Only changes the number in the box and the buttons; the panel itself is drawn by
    // cmdGo_Click.
    if (ThumbsDrawing || txbPanelNum.Text().empty()) return;
    const int32_t n = PanelNumberOf(txbPanelNum.Text());
    if (PanelCount == 1) {
        PanelMessage("This is the only panel.");
    } else if (txbPanelNum.Text() != "1") {
        txbPanelNum.SetText(std::to_string(n - 1));
        cmdDown.SetEnabled(true);
        // Going from panel 3 to 2 leaves the button enabled, going from 2 to 1 disables it.
        cmdUp.SetEnabled(n - 1 > 1);
        cmdPrev.SetEnabled(cmdUp.Enabled());
        cmdNext.SetEnabled(cmdDown.Enabled());
    } else {
        PanelMessage("This is the first panel.");
    }
}

// The counterpart of cmdUp_Click: it moves the number one up, and cmdGo_Click does the drawing.
void frmOrvikFileBrowser::cmdDown_Click() {
    if (ThumbsDrawing || txbPanelNum.Text().empty()) return;
    const int32_t n = PanelNumberOf(txbPanelNum.Text());
    if (PanelCount == 1) {
        PanelMessage("This is the only panel.");
    } else if (n != PanelCount) {
        txbPanelNum.SetText(std::to_string(n + 1));
        cmdUp.SetEnabled(true);
        // With 3 panels, going from 2 to 3 makes 3 < 3 false and disables the button.
        cmdDown.SetEnabled(n + 1 < PanelCount);
        cmdPrev.SetEnabled(cmdUp.Enabled());
        cmdNext.SetEnabled(cmdDown.Enabled());
    } else {
        PanelMessage("This is the last panel.");
    }
}

void frmOrvikFileBrowser::cmdGo_Click() {
    if (ThumbsDrawing) return;
    forms::DoEvents();
    const int32_t n = PanelNumberOf(txbPanelNum.Text());
    // The panel on show is not drawn again when its own number is asked for.
    if (n == CurrentPanel) return;
    DrawThumbnailPanel();
    CurrentPanel = n;
    AfterDrawing();
}

// Steps the number, then draws. If cmdUp_Click only showed a message and the number is still
// CurrentPanel, cmdGo_Click returns without drawing.
void frmOrvikFileBrowser::cmdPrev_Click() {
    if (ThumbsDrawing) return;
    cmdUp_Click();
    cmdGo_Click();
}

void frmOrvikFileBrowser::cmdNext_Click() {
    if (ThumbsDrawing) return;
    cmdDown_Click();
    cmdGo_Click();
}

// ---- The thumbnail buttons ----

void frmOrvikFileBrowser::optThumbnail_MouseMove(int Index, int, int, float, float) {
    // Button 0 is hidden while no panel is drawn, so its visibility stands for the whole panel.
    if (Busy || !optThumbnail[0].Visible() || !optThumbnail.Exists(Index)) return;
    optThumbnail[Index].SetToolTipText(optThumbnail[Index].Tag);
}

void frmOrvikFileBrowser::optThumbnail_MouseUp(int Index, int Button, int, float, float) {
    // The button stays while its event runs, whatever the file's opening does to the panel.
    basic::CountedSpan mouse(thumbMouse_);
    forms::Step([&] {
        if (ThumbsDrawing || filList.ListCount() == 0 || !optThumbnail.Exists(Index)) return;
        // Turns a button into a list position: button 4 on panel 3 at 10 to a panel is (3 - 1) *
        // 10 + 4 = 24.
        const int32_t f = (CurrentPanel - 1) * ThumbsPerPanel + Index;
        if (f < 0 || f > filList.ListCount() - 1) return;
        // The old mark is removed first, so that at most one thumbnail stands out.
        if (HighlightedThumb >= 0 && optThumbnail.Exists(HighlightedThumb))
            optThumbnail[HighlightedThumb].BackColor = 0xFFFFFF;
        // A right click marks and selects the file without opening it, so that the popup menu
        // applies to the thumbnail under the mouse.
        if (Button == forms::vbRightButton) {
            optThumbnail[Index].BackColor = kHighlight;
            HighlightedThumb = Index;
            SelectWithoutLoading(f);
            PreparePopupMenu();
            forms::PopupMenu(mnuPopup);
            return;
        }
        optThumbnail[Index].SetValue(false);
        SelectWithoutLoading(f);
        // Raised just for the call that opens the file and put back right after it.
        KeepThumbnailView = -1;
        filList_Click();
        KeepThumbnailView = 0;
        // The list's entry stands out: this one, or after a declined load the entry before.
        const int32_t chosen = filList.ListIndex() - (CurrentPanel - 1) * ThumbsPerPanel;
        // If the entry lies on another panel no button matches: position 7 seen from panel 3 at 10
        // to a panel gives 7 - 20 = -13, and nothing is marked.
        if (optThumbnail.Exists(chosen)) {
            optThumbnail[chosen].BackColor = kHighlight;
            HighlightedThumb = chosen;
        }
    });
}
