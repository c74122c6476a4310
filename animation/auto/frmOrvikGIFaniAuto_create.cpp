// The auto-generate window's Create command (the checks, the animation prepared from base 1's
// file, the run of the chosen effect, the film strip) and the Info hint.
#include "animation/auto/frmOrvikGIFaniAuto.h"

#include "app/basOrvikMain.h"
#include "app/basOrvikMain_paths.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

// Runs the chosen effect and shows its frames in the film strip. The settings are first checked
// and copied into members such as FramesToMake, BaseWidth and TransparentColorToUse, because
// MakeJob later builds the generator's job from those members. PrepareSeries then fills cGIF from
// the file of base 1, and RunGenerator makes the frames. Busy is set from the preparation until
// the work files are gone, and every way out of that stretch has to clear it. A failed run empties
// cGIF; a good one refills the strip and marks the frames unsaved.
void frmOrvikGIFaniAuto::cmdCreate_Click() {
    using forms::MsgBox;
    if (Busy != 0) return;
    const double wanted = basic::Val(cboHowMany.Text());
    // Fewer than two frames make no animation, so the command ends without a message.
    if (wanted < 2) return;
    if (!DIBbase1.DIBhDIB()) {
        MsgBox("No picture loaded for base frame yet", forms::vbOKOnly, BoxTitle);
        return;
    }
    // Base 2 is demanded only by the effects that use it. The sizes must then be equal, since the
    // job carries a single BaseWidth and BaseHeight for both.
    if (basGIFaniAuto::EffectNeedsTwoBases(EffectIndex)) {
        if (!DIBbase2.DIBhDIB()) {
            MsgBox("Operation opted require 2 bases. No picture loaded for 2nd base yet", forms::vbOKOnly, BoxTitle);
            return;
        }
        if (DIBbase1.DIBWidth() != DIBbase2.DIBWidth() || DIBbase1.DIBHeight() != DIBbase2.DIBHeight()) {
            MsgBox("Size of the 2 frame bases not the same", forms::vbOKOnly, BoxTitle);
            return;
        }
    }
    FramesToMake = int16_t(basic::CLng(wanted));
    if (EffectIndex == AutoRevolving && FramesToMake % 2 == 0) {
        // The count is made odd by going to the next entry of the list, so the last entry has
        // nowhere to go and the user must choose again.
        if (cboHowMany.ListIndex() >= cboHowMany.ListCount() - 1) {
            MsgBox("For Revolving operation, we need a middle frame, hence select an odd No. of Frames please.",
                   forms::vbOKOnly, BoxTitle);
            return;
        }
        // List and member are raised together so that the box shows the number used: 12 moves on
        // one entry and FramesToMake becomes 13.
        cboHowMany.SetListIndex(cboHowMany.ListIndex() + 1);
        ++FramesToMake;
        MsgBox("For Revolving operation, we need a middle frame, hence changed to " + std::to_string(FramesToMake) +
                   " frames.",
               forms::vbOKOnly, BoxTitle);
    }
    DelayToUse = int16_t(basic::CLng(basic::Val(cboDelay.Text())));
    // PaintBase creates the canvas bitmap and DIBbase1 with the same width and height, so this is
    // also the size of base 1.
    BaseWidth = ucViewport1.DIB.DIBWidth();
    BaseHeight = ucViewport1.DIB.DIBHeight();
    const std::string refused = basGIFaniAuto::BaseSizeMessage(BaseWidth, BaseHeight);
    if (!refused.empty()) {
        MsgBox(refused, forms::vbOKOnly | forms::vbInformation, BoxTitle);
        return;
    }

    Busy = -1;
    bool made = false;
    {
        forms::BusyPointer hourglass;
        if (ckbUseTransparentColor.Value() == forms::vbChecked) {
            int32_t c = 0;
            // The box may hold a system colour, which is turned into plain colour bytes before the
            // generators compare or write it.
            clsOrvikDialog::TranslateSysColor(int32_t(picTransparentColor.BackColor), c);
            TransparentColorToUse = uint32_t(c) & 0xFFFFFF;
        } else {
            // White stands in when transparency is off; the job carries the check box separately
            // as UseTransparent.
            TransparentColorToUse = 0xFFFFFF;
        }
        // The animation starts from the file on disk, not from GIFbase1, so the file must still be
        // there when Create is pressed.
        if (basGIFaniAuto::PrepareSeries(*cGIF, Base1FileSpec, FramesToMake) != 0) {
            hourglass.Restore();
            MsgBox("Failed to load " + Base1FileSpec, forms::vbOKOnly, BoxTitle);
            Busy = 0;
            return;
        }
        FilmFrameCount = FramesToMake;
        WorkBMPFileSpec = basOrvikMain::TempFolder + "tmpEditImg.bmp";
        WorkGIFFileSpec = basOrvikMain::TempFolder + "tmpEditImg.gif";
        // RunGenerator shows an hourglass of its own, so this one ends first.
        hourglass.Restore();
        // made stays false unless RunGenerator returns true, so a run that breaks off counts as
        // failed.
        forms::Step([&] { made = RunGenerator(); });
        // The work files go after a failed run as well as after a good one.
        for (const std::string& f : {WorkBMPFileSpec, WorkGIFFileSpec})
            if (basOrvikMain::FileExists(f)) basOrvikMain::DeleteWorkFile(f);
    }
    Busy = 0;
    if (!made) {
        // A series that stopped part way is not kept: it could be saved as if it were whole.
        cGIF->ClearUp();
        FilmFrameCount = 0;
        MsgBox(LastRunFailure.empty() ? std::string("Failed to make the frames.") : LastRunFailure,
               forms::vbOKOnly | forms::vbExclamation, BoxTitle);
        return;
    }
    // The strip follows the frames actually in the animation, not the number asked for.
    FilmFrameCount = cGIF->FramesCount();
    FilmSelectedFrame = 1;
    FillFilmFrames();
    SetFilmScrollRange();
    FitThumbnailSize();
    DrawFilmThumbnails(1);
    // This makes the window ask before a later load throws the frames away.
    FramesUnsaved = -1;
    EnableFrameCommands(true);
}

std::string frmOrvikGIFaniAuto::InfoText() {
    const std::string q = "\"", crlf = "\r\n";
    return "For Info:" + crlf + crlf + "After auto-generating an animated GIF file, you can use " + q + "Extract All" + q +
           " " + "button to obtain all of its individual frames, you may copy, add and/or rearrange them and then run " +
           q + "Assemble Frames From Files" + q + " (under " + q + "New Voruzeve GIF File" + q +
           " menu) to create another animated GIF file - to increase the sophistication or simply to " +
           "change the direction.   For example, you can copy frames after creating from " + q +
           "Magnifying To Base Frame" + q + ", then create another animated GIF file with " + q +
           "Magnifying To Base Frame & Restoring" + q + " effects." + crlf + crlf;
}

void frmOrvikGIFaniAuto::cmdInfo_Click() {
    forms::MsgBox(InfoText(), forms::vbOKOnly | forms::vbInformation, BoxTitle);
}
