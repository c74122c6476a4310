// The animation window's file commands (Open, Save, recent animations, Exit), the tool bar's hover
// pictures, Inquiry and Help, and the saved size.
#include <filesystem>
#include <system_error>

#include "animation/basGIFaniWindows.h"
#include "animation/frmOrvikGIFani.h"
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "platform/win/files.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "platform/basic/format.h"
#include "platform/forms/respicture.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/system.h"

namespace {

const std::string kUnsavedQuestion = "You have not saved changes yet.  Proceed still?\r\n";

// The same picture over a lighter face stands for the hover picture where the program has no
// lit drawing of its own.
constexpr uint32_t kHoverFace = 0xF0F0F0;

// MouseMove arrives many times while the pointer rests over a button. Comparing handles first
// means the picture is set once per change rather than on each move.
void ShowPicture(forms::CommandButton& b, const imaging::Picture& p) {
    if (b.Picture().Handle() != p.Handle()) b.SetPicture(p);
}

// The comment the writes carry: the animation's own, or none.
std::string CommentOf(const clsGIF& g) { return g.hasComment() ? g.CommentText() : std::string(); }

}  // namespace

// Loads the button pictures and connects the commands. In the Open and Save pairs element 0 is the
// normal picture and element 1 the hover one; the palette buttons keep theirs in two parallel
// arrays.
void frmOrvikGIFani::WireFileCommands() {
    ImgGIFaniOpen = {forms::LoadResPicture("tb_gifani_open"), forms::LoadResPicture("tb_gifani_open_lit")};
    ImgGIFaniSave = {forms::LoadResPicture("desk_save"), forms::LoadResPicture("desk_save", kHoverFace)};
    const char* palette[] = {"tb_brighten", "tb_darken", "tb_undo"};
    for (int i = 0; i < 3; ++i) {
        ImgPaletteBrightenDarken[i] = forms::LoadResPicture(palette[i]);
        ImgPaletteBrightenDarkenX[i] = forms::LoadResPicture(std::string(palette[i]) + "_lit");
    }
    cmdGIFaniOpen.Style = 1;
    cmdGIFaniSave.Style = 1;
    cmdGIFaniOpen.SetPicture(ImgGIFaniOpen[0]);
    cmdGIFaniSave.SetPicture(ImgGIFaniSave[0]);
    for (int i = 0; i < 3; ++i) {
        cmdPaletteBrightenDarken[i].Style = 1;
        cmdPaletteBrightenDarken[i].SetPicture(ImgPaletteBrightenDarken[i]);
    }

    mnuAnimatedGIFOpen.Click.Connect([this] { mnuAnimatedGIFOpen_Click(); });
    // Button and menu item share one handler, so the checks inside it hold for both ways in.
    cmdGIFaniOpen.Click.Connect([this] { mnuAnimatedGIFOpen_Click(); });
    mnuAnimatedGIFSave.Click.Connect([this] { mnuAnimatedGIFSave_Click(); });
    cmdGIFaniSave.Click.Connect([this] { mnuAnimatedGIFSave_Click(); });
    // History items are numbered from 1 to 8; the handler takes entry Index - 1 of the recent
    // files, so item 1 opens entry 0.
    for (int i = 1; i <= 8; ++i) mnuFileHistoryGIFani[i].Click.Connect([this, i] { mnuFileHistoryGIFani_Click(i); });
    mnuAnimatedGIFExit.Click.Connect([this] { mnuAnimatedGIFExit_Click(); });
    mnuInquiry.Click.Connect([this] { mnuInquiry_Click(); });
    for (int i : {0, 2, 4, 5}) mnuInquirySub[i].Click.Connect([this, i] { mnuInquirySub_Click(i); });
    for (int i = 0; i < 2; ++i) mnuHelpSub[i].Click.Connect([this, i] { mnuHelpSub_Click(i); });

    picToolBar.MouseMove.Connect([this](int, int, float, float) { picToolBar_MouseMove(); });
    cmdGIFaniOpen.MouseMove.Connect([this](int, int, float, float) { cmdGIFaniOpen_MouseMove(); });
    cmdGIFaniSave.MouseMove.Connect([this](int, int, float, float) { cmdGIFaniSave_MouseMove(); });
    for (int i = 0; i < 3; ++i)
        cmdPaletteBrightenDarken[i].MouseMove.Connect(
            [this, i](int, int, float, float) { cmdPaletteBrightenDarken_MouseMove(i); });
}

// ---- Hover pictures ----

void frmOrvikGIFani::picToolBar_MouseMove() {
    ShowPicture(cmdGIFaniOpen, ImgGIFaniOpen[0]);
    ShowPicture(cmdGIFaniSave, ImgGIFaniSave[0]);
    for (int i = 0; i < 3; ++i) ShowPicture(cmdPaletteBrightenDarken[i], ImgPaletteBrightenDarken[i]);
}

void frmOrvikGIFani::cmdGIFaniOpen_MouseMove() {
    ShowPicture(cmdGIFaniOpen, ImgGIFaniOpen[1]);
    // The pointer can pass straight from one button to the next without touching the bar, so the
    // neighbour is reset here too.
    ShowPicture(cmdGIFaniSave, ImgGIFaniSave[0]);
}

void frmOrvikGIFani::cmdGIFaniSave_MouseMove() {
    ShowPicture(cmdGIFaniSave, ImgGIFaniSave[1]);
    ShowPicture(cmdGIFaniOpen, ImgGIFaniOpen[0]);
}

// Sets all three pictures in one pass: the button at Index gets its hover picture and the other
// two their normal one.
void frmOrvikGIFani::cmdPaletteBrightenDarken_MouseMove(int Index) {
    if (Index < 0 || Index > 2) return;
    for (int i = 0; i < 3; ++i)
        ShowPicture(cmdPaletteBrightenDarken[i], i == Index ? ImgPaletteBrightenDarkenX[i] : ImgPaletteBrightenDarken[i]);
}

// ---- Open, Save, recent animations, Exit ----

void frmOrvikGIFani::mnuAnimatedGIFOpen_Click() {
    if (CommandsHeld()) return;
    picToolBar_MouseMove();
    Preview.StopPlayback();
    // Asked before the file dialog, so a user who wants to keep the changes is not made to choose
    // a file first.
    if (HasUnsavedChanges() && forms::MsgBox(kUnsavedQuestion, forms::vbYesNo | forms::vbQuestion, BoxTitle) == forms::vbNo)
        return;
    std::string name;
    const std::string path =
        basOrvikMain::CommonDialog.ShowOpen(this, name, "(*.gif)|*.gif|", 0, -1, 0, 0, 1, "", "", "", "");
    if (path.empty()) {
        // Playback was stopped above, so a cancelled dialog runs the frame selection again to show
        // the selected frame.
        if (cboFrame.ListCount() >= 1) cboFrame_Click();
        return;
    }
    // Reset once a file has been chosen and before it is loaded; cancelling the dialog therefore
    // leaves the session as it was.
    ResetSession();
    // The file enters the history only if the load returned -1, so a file that failed to load is
    // not offered there.
    if (LoadAnimationFile(path, -1) == -1) {
        ShowFileInfo();
        AddToGIFFileHistory(path);
    }
}

// Adds "_X" to the proposal, so accepting it unchanged does not name the current file. An untitled
// animation has no path to build on and gets a fixed name in the program folder.
std::string frmOrvikGIFani::ProposedSaveName() const {
    if (DisplayTitle != "Untitled")
        return basOrvikMain::GetPathPart(CurrentFilePath, 5) + "_X" + basOrvikMain::GetPathPart(CurrentFilePath, 6);
    return basOrvikMain::ProgramFolder + "Untitled_X.gif";
}

void frmOrvikGIFani::mnuAnimatedGIFSave_Click() {
    if (CommandsHeld()) return;
    picToolBar_MouseMove();
    Preview.StopPlayback();
    if (!cGIF || cGIF->FramesCount() < 1) {
        forms::MsgBox("There is no animated GIF yet.", forms::vbOKOnly, BoxTitle);
        return;
    }
    if (cmdMinimize[2].Visible()) cmdMinimize[2].DoClick();
    std::string name = ProposedSaveName();
    const std::string path = basOrvikMain::CommonDialog.ShowSave(this, name, "(*.gif)|*.gif", "gif", -1, "", 1, "", "");
    if (path.empty()) return;
    // Declared ahead of Save and read with Take when the save fails, so that the message can add
    // the reason for the failed write.
    imaging::WriteFailure failure;
    if (!cGIF->Save(path, 0, CommentOf(*cGIF))) {
        // Nothing was saved: the changes stay marked as unsaved.
        forms::MsgBox(basOrvikMain::WithWriteFailure("Failed to save to " + path, failure.Take()), forms::vbOKOnly, BoxTitle);
        return;
    }
    // A copy written onto one of the window's own work files is not the animation's file: that
    // folder goes at exit, so the title, the lists and the unsaved marks stay as they were.
    if (IsWorkFile(path)) return;
    CurrentFilePath = path;
    // The error_code form of file_size reports failure without throwing; if the size cannot be
    // read, FileSizeText keeps its former value.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) FileSizeText = std::to_string(size);
    // The saved file is loaded back, so the window then shows what the file holds.
    if (LoadAnimationFile(path, 0) == -1) {
        ShowFileInfo();
        AddToGIFFileHistory(path);
    }
    // Opening resets before the load, saving resets after it: the session state is dropped once
    // the file has been written.
    ResetSession();
}

void frmOrvikGIFani::mnuFileHistoryGIFani_Click(int Index) {
    if (CommandsHeld()) return;
    // Checked before the array is read, since Index - 1 must lie within 0 to 7.
    if (Index < 1 || Index > 8) return;
    const std::string path = basOrvikMain::RecentGIFFiles[Index - 1];
    if (path.empty() || mnuFileHistoryGIFani[Index].Caption().empty()) return;
    if (HasUnsavedChanges() && forms::MsgBox(kUnsavedQuestion, forms::vbYesNo | forms::vbQuestion, BoxTitle) == forms::vbNo)
        return;
    // Tested before ResetSession, so choosing a file that has since been moved or deleted does not
    // disturb the animation in the window.
    if (!basOrvikMain::FileExists(path)) {
        forms::MsgBox(path + "\r\nFile not found.", forms::vbOKOnly, BoxTitle);
        return;
    }
    ResetSession();
    if (LoadAnimationFile(path, -1) == -1) {
        ShowFileInfo();
        AddToGIFFileHistory(path);
    }
}

// The exit question is asked only when nothing is unsaved; otherwise the window goes straight to
// Unload. On both routes the handed frame is cleared first, while the window and its Opening
// pointer are still there.
void frmOrvikGIFani::mnuAnimatedGIFExit_Click() {
    if (CommandsHeld()) return;
    Preview.StopPlayback();
    if (HasUnsavedChanges()) {
        if (Opening) Opening->handedFrame.clear();
        forms::Unload(*this);
        return;
    }
    if (forms::MsgBox("Exit the Voruzeve GIF Main Screen?", forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
        return;
    if (Opening) Opening->handedFrame.clear();
    forms::Unload(*this);
}

// ---- Inquiry and Help ----

void frmOrvikGIFani::mnuInquiry_Click() {
    // Evaluated each time the menu is opened, so the items need no updating elsewhere. Both the
    // cached count and the list must show a frame.
    const bool any = FrameCountCache > 0 && cboFrame.ListCount() >= 1;
    for (int i : {0, 2, 4, 5}) mnuInquirySub[i].SetEnabled(any);
    RefreshMenuBar();
}

void frmOrvikGIFani::mnuInquirySub_Click(int Index) {
    if (CommandsHeld()) return;
    Preview.StopPlayback();
    try {
        if (!cGIF) return;
        switch (Index) {
            case 0: {
                // With the first list entry selected the index is 0 and frame 1 is counted.
                const int frame = cboFrame.ListIndex() + 1;
                forms::MsgBox("Color count of current frame:  " + std::to_string(cGIF->FrameColorCount(frame)) + "   ",
                              forms::vbOKOnly | forms::vbInformation, BoxTitle);
                break;
            }
            case 2:
                ShowAnimationDialog("frmOrvikGIFaniDiscrepReport");
                break;
            case 4:
                forms::MsgBox("Version:   " + cGIF->GIFVersion() + "\r\n", forms::vbOKOnly | forms::vbInformation,
                              BoxTitle);
                break;
            case 5:
                forms::MsgBox("Pixel Aspect Ratio: " + basic::Format(cGIF->PixelAspectRatio()) + "\r\n",
                              forms::vbOKOnly | forms::vbInformation, BoxTitle);
                break;
            default:
                break;
        }
    } catch (...) {
        // An information box that cannot be shown tells nothing; nothing depends on it.
    }
}

void frmOrvikGIFani::mnuHelpSub_Click(int Index) {
    if (Index == 0) basOrvikMain::ShowHelpFile(0, BoxTitle);
}

// ---- File size ----

void frmOrvikGIFani::ShowFileSize() {
    if (!cGIF) return;
    // The figure is that of a save made now with the current comment, not the size of the file
    // that was opened. A negative result leaves text and label untouched.
    const int64_t size = MeasureSavedSize(CommentOf(*cGIF));
    if (size < 0) return;
    FileSizeText = std::to_string(size);
    // The pattern groups thousands: 12345 is shown as "12,345 bytes".
    lblFileSize.SetCaption("File size:  " + basic::Format(static_cast<double>(size), "#,#0") + " bytes");
}

// Finds the size by really saving to a work file and reading its length, which must happen before
// the deletion. It gives -1 if there is no animation or the save fails; the work file is removed
// either way.
int64_t frmOrvikGIFani::MeasureSavedSize(const std::string& inComment) {
    const std::string work = basOrvikMain::TempFolder + "GIFaniMin.tmp";
    const int64_t size = cGIF && cGIF->Save(work, 0, inComment) ? win::FileLength(work) : -1;
    basOrvikMain::DeleteWorkFile(work);
    return size;
}
