// Applying the edit: the canvas image replaces the edited frame, or the pixels the edit changed
// (against the frame as loaded) are laid onto every ticked frame at their place on the screen.
#include "animation/frmOrvikGIFaniEditImage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "animation/basGIFaniFrameRebuild.h"
#include "animation/gif_frame_pixels.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"

namespace {

// A colour 0x00BBGGRR as a stored pixel with a zero fourth byte.
uint32_t RGBPixel(uint32_t c) { return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16); }

// Joins the numbers with a comma and a space placed before each one but the first, so frames 2 and
// 5 give "2, 5" and an empty list gives an empty string.
std::string FrameList(const std::vector<int>& frames) {
    std::string s;
    for (size_t k = 0; k < frames.size(); ++k) s += (k ? ", " : "") + std::to_string(frames[k]);
    return s;
}

}  // namespace

void frmOrvikGIFaniEditImage::WireApply() {
    mnuFileApplyToCurrentFrame.Click.Connect([this] { mnuFileApplyToCurrentFrame_Click(); });
    cmdTB[1].Click.Connect([this] { mnuFileApplyToCurrentFrame_Click(); });
    mnuFileApplyToMultiFrames.Click.Connect([this] { mnuFileApplyToMultiFrames_Click(); });
    cmdTB[2].Click.Connect([this] { mnuFileApplyToMultiFrames_Click(); });
    // The index is captured by value, so each button keeps its own: 0 goes back to editing, 1 runs
    // the apply.
    for (int i = 0; i < 2; ++i) cmdApplyToMultiFrames[i].Click.Connect([this, i] { cmdApplyToMultiFrames_Click(i); });
    ckbTickAll.Click.Connect([this] { ckbTickAll_Click(); });
    // One tick box a line; a tick that leaves the selected line where it is raises no Click.
    lisSelection.Style = 1;
    lisSelection.Click.Connect([this] { lisSelection_Click(); });
    lisSelection.ItemCheck.Connect([this](int) { lisSelection_Click(); });
}

// ---- the two commands ----

void frmOrvikGIFaniEditImage::mnuFileApplyToCurrentFrame_Click() {
    // The comparison and the apply both read Viewport.DIB, so the tools are cleared and the canvas
    // repainted before either.
    ClearAllTools();
    Viewport.ViewportPicPaint();
    // The commands stay off until the window closes. Each return that keeps it open must turn them
    // on again.
    EnableCommands(false);
    if (!ImagesDiffer(DIBorig, Viewport.DIB)) {
        EnableCommands(true);
        forms::MsgBox("There has not been any change made to the current frame.", forms::vbOKOnly, BoxTitle);
        return;
    }
    // Declared outside the block, so the result outlives the busy pointer, which is gone before a
    // message box can open.
    bool applied;
    {
        forms::BusyPointer busy;
        applied = ApplyToFrame(Viewport.DIB, FrameNo);
    }
    if (!applied) {
        // Nothing was written: the edit stays on the canvas and the animation as it was.
        EnableCommands(true);
        forms::MsgBox("Failed to apply the edit to frame " + std::to_string(FrameNo) + ".", forms::vbExclamation,
                      BoxTitle);
        return;
    }
    FramesChanged = true;  // the unload answers so
    forms::Unload(*this);
}

// First half of the multi-frame apply: it turns the edit into a change image and a mask, then
// shows the tick panel. No frame is written here; that waits for cmdApplyToMultiFrames_Click with
// index 1.
void frmOrvikGIFaniEditImage::mnuFileApplyToMultiFrames_Click() {
    clsGIF* gif = Animation();
    // A channel left at -1 tells BuildChangeImage that the frame has no transparent colour to use.
    int16_t red = -1, green = -1, blue = -1;
    if (gif && FrameNo >= 1 && FrameNo <= gif->FramesCount() && gif->FrameUseTransparentColor(FrameNo))
        gif->LocalPaletteR_G_B_Get(FrameNo, gif->FrameTransparentColorIndex(FrameNo), red, green, blue);
    ClearAllTools();
    Viewport.ViewportPicPaint();
    EnableCommands(false);
    // Black here and white in the mask below are the neutral values for PasteChanges: AND with
    // white and XOR with black both leave a target pixel's colour as it was.
    DIBchange.CreateBlankDIB(FrameWidth, FrameHeight, 32, 0x0, false, true);
    DIBchangeMask.CreateBlankDIB(FrameWidth, FrameHeight, 32, 0xFFFFFF, false, true);
    if (!BuildChangeImage(DIBorig, Viewport.DIB, DIBchange, DIBchangeMask, red, green, blue)) {
        EnableCommands(true);
        forms::MsgBox("There has not been any change made to the current frame.", forms::vbOKOnly, BoxTitle);
        return;
    }
    picContainerLeft[0].SetVisible(false);
    picContainerLeft[1].SetVisible(true);
    // A run that failed on every frame it tried leaves both buttons disabled, so they are enabled
    // again on each opening of the panel.
    cmdApplyToMultiFrames[0].SetEnabled(true);
    cmdApplyToMultiFrames[1].SetEnabled(true);
    ckbTickAll.SetValue(forms::vbChecked);
    lisSelection.Clear();
    // Frames count from 1 and list rows from 0, so frame i sits in row i - 1. The apply loop
    // relies on the same offset.
    for (int i = 1; i <= FrameCount; ++i) {
        lisSelection.AddItem(std::to_string(i));
        lisSelection.SetSelected(i - 1, true);
    }
    if (lisSelection.ListCount() > 0) {
        lisSelection.SetTopIndex(0);
        lisSelection.SetListIndex(0);
    }
    ShowTickCount();
}

// ---- the multi-frame panel ----

int frmOrvikGIFaniEditImage::TickCount() const {
    // Counted afresh from the list on each call, so there is no stored total to keep in step with
    // the ticks.
    int n = 0;
    for (int i = 0; i < lisSelection.ListCount(); ++i) n += lisSelection.Selected(i) ? 1 : 0;
    return n;
}

void frmOrvikGIFaniEditImage::ShowTickCount() {
    lblTickSelection[2].SetCaption("Tick count:  " + std::to_string(TickCount()));
}

void frmOrvikGIFaniEditImage::ckbTickAll_Click() {
    // Busy is set while the apply loop runs, and that loop lets events through, so the ticks must
    // not be changed from here meanwhile. With an empty list there is no row 0 to select below.
    if (Busy || lisSelection.ListCount() == 0) return;
    const bool tick = ckbTickAll.Value() == forms::vbChecked;
    for (int i = 0; i < lisSelection.ListCount(); ++i) lisSelection.SetSelected(i, tick);
    lisSelection.SetTopIndex(0);
    lisSelection.SetListIndex(0);
    ShowTickCount();
}

void frmOrvikGIFaniEditImage::lisSelection_Click() { ShowTickCount(); }

// The way back to editing, for index 0 and for a run in which no frame could be written. The
// change image and mask can stay as they are, since opening the panel again creates them anew.
void frmOrvikGIFaniEditImage::CloseTickPanel() {
    EnableCommands(true);
    picContainerLeft[0].SetVisible(true);
    picContainerLeft[1].SetVisible(false);
}

// Moves the window's own bar, then raises the same figure to whoever is connected to
// ApplyProgress.
void frmOrvikGIFaniEditImage::SetApplyProgress(int32_t percent) {
    basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, percent, false);
    ApplyProgress.Raise(percent);
}

void frmOrvikGIFaniEditImage::cmdApplyToMultiFrames_Click(int Index) {
    if (Index == 0) {
        CloseTickPanel();
        return;
    }
    if (Index != 1 || Busy) return;
    const int ticked = TickCount();
    if (ticked == 0) {
        forms::MsgBox("You have ticked off all items on the selection list.", forms::vbOKOnly, BoxTitle);
        return;
    }
    const std::string crlf(basic::vbCrLf);
    const std::string question = "Total frames:  " + std::to_string(FrameCount) + "." + crlf + "Selected:  " +
                                 std::to_string(ticked) + "." + crlf + crlf + "Confirm?";
    if (forms::MsgBox(question, forms::vbQuestion | forms::vbYesNo, BoxTitle) != forms::vbYes) return;

    clsGIF* gif = Animation();
    clsDIB work;
    int changed = 0;
    std::vector<int> failed;
    {
        forms::BusyPointer busy;
        // DoEvents in the loop lets clicks arrive in mid-run. Disabled buttons and the Busy test
        // at the top keep a second run from starting inside this one.
        cmdApplyToMultiFrames[0].SetEnabled(false);
        cmdApplyToMultiFrames[1].SetEnabled(false);
        Busy = true;
        basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, true, true);
        SetApplyProgress(5);
        for (int i = 1; i <= FrameCount; ++i) {
            // The try block sits inside the loop, so an exception marks only this frame as failed
            // and the remaining ticked frames still get their turn.
            try {
                if (gif && i <= gif->FramesCount() && i <= lisSelection.ListCount() && lisSelection.Selected(i - 1)) {
                    const int32_t w = gif->FrameWidth(i), h = gif->FrameHeight(i);
                    // Both are used negated in the draw: a frame at left 30, top 10 is shifted by
                    // -30 and -10 to land in the corner of a bitmap of its own size. PasteChanges
                    // needs them unnegated.
                    const int32_t left = gif->FrameLeft(i), top = gif->FrameTop(i);
                    if (!work.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true)) {
                        failed.push_back(i);
                    } else {
                        // Frame i at (0, 0), its transparent pixels in its transparent colour.
                        gif->FrameDraw(work.DIBhDC(), i, -left, -top, true, true);
                        // Keeps the frame as drawn before the paste, to compare with the result.
                        DIBtemp.CloneDIB(work, DIBtemp);
                        // PasteChanges also returns true when the change misses the frame
                        // altogether, so the comparison decides. A ticked frame that comes out the
                        // same is not rewritten and counts as neither changed nor failed.
                        if (PasteChanges(DIBchange, DIBchangeMask, work, FrameLeft, FrameTop, left, top) &&
                            ImagesDiffer(DIBtemp, work)) {
                            DIBtemp.ClearUp();
                            if (ApplyToFrame(work, i)) ++changed;
                            else failed.push_back(i);
                        }
                        // Needed for a frame that was not applied; ApplyToFrame clears DIBtemp
                        // itself on its way out.
                        DIBtemp.ClearUp();
                        work.ClearUp();
                    }
                }
            } catch (...) {
                failed.push_back(i);
            }
            // The loop fills the bar up to 90: with 20 frames, the 10th gives 45 and the last 90.
            // Frames without a tick advance it too. FrameCount cannot be zero inside the loop.
            SetApplyProgress(basic::CLng(double(i) * 90.0 / double(FrameCount)));
            forms::DoEvents();
        }
        work.ClearUp();
        Busy = false;
    }
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    std::string message = std::to_string(changed) + " frame(s) changed.";
    if (!failed.empty()) message += crlf + "Failed to apply the edit to frame(s) " + FrameList(failed) + ".";
    forms::MsgBox(message, failed.empty() ? forms::vbOKOnly : forms::vbExclamation, BoxTitle);
    if (changed == 0 && !failed.empty()) {
        // Nothing reached the animation: back to editing, the edit kept.
        CloseTickPanel();
        return;
    }
    FramesChanged = true;  // the unload answers so
    forms::Unload(*this);
}

// Turning the commands off disables every edit button here, but turning them on leaves the edit
// buttons to UpdateEditButtons instead of enabling them all.
void frmOrvikGIFaniEditImage::EnableCommands(bool enabled) {
    for (forms::Menu* m : {&mnuFile, &mnuEdit, &mnuRotate, &mnuText, &mnuInquiry, &mnuHelp}) m->SetEnabled(enabled);
    cmdTB.ForEach([enabled](forms::CommandButton& b, int) { b.SetEnabled(enabled); });
    cboMagnify.SetEnabled(enabled);
    cmdZoom.ForEach([enabled](forms::CommandButton& b, int) { b.SetEnabled(enabled); });
    if (enabled) UpdateEditButtons();
    else cmdEditTB.ForEach([](forms::CommandButton& b, int) { b.SetEnabled(false); });
    RefreshMenuBar();
}

// ---- comparing and applying images ----

bool frmOrvikGIFaniEditImage::ImagesDiffer(clsDIB& a, clsDIB& b) { return gif_frame_pixels::ImagesDiffer(a, b); }

// Writes one image into one frame in one of two ways. An image of few colours on a frame using the
// global palette is re-indexed against that palette; anything else, or a failed re-indexing, goes
// through a full rebuild of the frame. An exception on either way becomes a false result.
bool frmOrvikGIFaniEditImage::ApplyToFrame(clsDIB& inImage, int inFrame) {
    clsGIF* gif = Animation();
    if (!gif || !cPAL || !cPalDither || !cGIFFrame || !gif_frame_pixels::Unpadded32(inImage)) return false;
    if (inFrame < 1 || inFrame > gif->FramesCount()) return false;
    bool ok = false;
    clsDIB cropped;
    try {
        // An image reaching past the logical screen keeps only the part on it.
        const int32_t roomW = int32_t(gif->BgdWidth()) - gif->FrameLeft(inFrame);
        const int32_t roomH = int32_t(gif->BgdHeight()) - gif->FrameTop(inFrame);
        clsDIB* image = &inImage;
        // A frame that starts at or beyond the right or bottom edge of the screen has no visible
        // part to keep.
        if (roomW < 1 || roomH < 1) return false;
        if (inImage.DIBWidth() > roomW || inImage.DIBHeight() > roomH) {
            // Each side is limited on its own. On a screen 100 wide, a frame at left 30 has room
            // for 70, so an image 90 wide is cut to 70 while a height that fits is kept.
            const int32_t w = std::min(inImage.DIBWidth(), roomW), h = std::min(inImage.DIBHeight(), roomH);
            if (!cropped.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true)) return false;
            cropped.PaintFromDIBtoDIB(inImage, cropped, 0, 0, w, h, 0, 0);
            image = &cropped;
        }
        // What the reader takes back: the codec's frame replacement refuses the same.
        if (gif->FramesCount() > 1 && !clsGIF::LaterImageSizeAllowed(image->DIBWidth(), image->DIBHeight()))
            return false;

        const bool transparent = gif->FrameUseTransparentColor(inFrame);
        const bool onGlobal = gif->GlobalPaletteExists() && !gif->LocalPaletteUsed(inFrame);
        // For an opaque frame both this and transpColor are -1, which no palette index or packed
        // colour can equal.
        const int oldIndex = transparent ? int(gif->FrameTransparentColorIndex(inFrame)) : -1;
        int32_t transpColor = -1;
        if (transparent) {
            int16_t r = 0, g = 0, b = 0;
            gif->LocalPaletteR_G_B_Get(inFrame, oldIndex, r, g, b);
            // Packed as 0x00BBGGRR: red 255, green 128, blue 0 give 0x0080FF.
            transpColor = int32_t(r & 255) | (int32_t(g & 255) << 8) | (int32_t(b & 255) << 16);
        }
        const bool fewColors = image->BPPperActualDIB(*image, true) <= 8;

        // The order matters: RemapToGlobalPalette writes to the frame, so it comes last, after the
        // tests that only read. If it returns false, the rebuild below takes over.
        if (fewColors && onGlobal && FitsGlobalPalette() && RemapToGlobalPalette(*image, inFrame)) {
            gif->UpdateLocalPalettePerGlobal(inFrame);
            ok = true;
        } else {
            GIFaniRebuildWork rebuild{*cPAL, *cPalDither, *cGIFFrame, basOrvikMain::TempFolder + "tmpEditImg.bmp",
                                      basOrvikMain::TempFolder + "tmpEditImg.gif"};
            ok = RebuildFrameFromPicture(*gif, inFrame, *image, transpColor, GIFaniRebuildPalette::ExactUpTo256,
                                         rebuild, oldIndex);
        }
    } catch (...) {
        ok = false;
    }
    // Reached after an exception as well, so these shared work objects do not carry one frame's
    // data into the next.
    cPAL->ClearUp();
    DIBtemp.ClearUp();
    cGIFFrame->ClearUp();
    DIB8bpp.ClearUp();
    return ok;
}

bool frmOrvikGIFaniEditImage::FitsGlobalPalette() {
    clsGIF* gif = Animation();
    if (!gif || !cPAL || !gif_frame_pixels::Unpadded32(Viewport.DIB)) return false;
    cPAL->CreateOptimal(Viewport.DIB, 256, 8, -1);
    // The limit of 256 keeps k at 255 or below, so the casts to uint8_t cannot wrap round.
    const int count = std::clamp(int(cPAL->MaxCount()), 0, 256);
    std::vector<uint32_t> colors(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        colors[size_t(k)] = uint32_t(cPAL->rgbR(uint8_t(k))) | (uint32_t(cPAL->rgbG(uint8_t(k))) << 8) |
                            (uint32_t(cPAL->rgbB(uint8_t(k))) << 16);
    // ApplyToFrame hands the same cPAL to the rebuild, so it is emptied as soon as its colours are
    // copied out.
    cPAL->ClearUp();
    const int entries = std::clamp(int(gif->GlobalPaletteEntries()), 0, 256);
    int missing = 0;
    for (uint32_t c : colors) {
        bool found = false;
        for (int k = 0; k < entries && !found; ++k) found = gif->GlobalPaletteColor(k) == c;
        missing += found ? 0 : 1;
    }
    // Colours absent from the global palette are allowed while there is room for them: 250 entries
    // and 4 missing make 254 and pass, 8 missing make 258 and do not.
    return entries + missing <= 256;
}

// Builds the indexed picture in DIB8bpp first and touches the frame only once IndexByColours has
// succeeded, so a false result from it leaves the frame's image as it was.
bool frmOrvikGIFaniEditImage::RemapToGlobalPalette(clsDIB& inImage, int inFrame) {
    clsGIF* gif = Animation();
    if (!gif || !gif_frame_pixels::Unpadded32(inImage) || inFrame < 1 || inFrame > gif->FramesCount()) return false;
    clsDIB* frameImage = gif->FrameDIBXOR(inFrame);
    if (!frameImage) return false;
    const bool onGlobal = gif->GlobalPaletteExists() && !gif->LocalPaletteUsed(inFrame);
    const int count =
        std::clamp(int(onGlobal ? gif->GlobalPaletteEntries() : gif->LocalPaletteEntries(inFrame)), 0, 256);
    std::vector<uint32_t> colors(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        colors[size_t(k)] = onGlobal ? gif->GlobalPaletteColor(k) : gif->LocalPaletteColor(inFrame, k);

    const int32_t w = inImage.DIBWidth(), h = inImage.DIBHeight();
    DIB8bpp.ClearUp();
    if (!DIB8bpp.CreateBlankDIB(w, h, 8, 0xFFFFFF, true, true)) return false;
    bool all = gif_frame_pixels::IndexByColours(inImage, colors, DIB8bpp);
    if (all) {
        const uint8_t* slot = onGlobal ? gif->GlobalPalettePtr() : gif->LocalPalettePtr(inFrame);
        // Takes the full 1024 bytes, 256 entries of 4 bytes, however few are in use, so the
        // palette pointer must have that much behind it.
        DIB8bpp.SetPaletteToDIB8BPP(std::vector<uint8_t>(slot, slot + 1024));
        // The frame's image is replaced only by a complete copy; a failed copy puts the old one back.
        clsDIB before;
        if (frameImage->DIBhDIB()) before.CloneDIB(*frameImage, before, 0xFFFFFF, frameImage->BottomUp());
        DIB8bpp.CloneDIB(DIB8bpp, *frameImage, 0xFFFFFF, true);
        // The copy is judged by what arrived: the frame's image must have the new width, height
        // and 8 bits a pixel.
        if (frameImage->DIBWidth() != w || frameImage->DIBHeight() != h || frameImage->DIBbpp() != 8) {
            if (before.DIBhDIB()) before.CloneDIB(before, *frameImage, 0xFFFFFF, before.BottomUp());
            all = false;
        } else {
            // Also an opaque frame: its mask takes the new size.
            gif->FrameMask(inFrame, gif->FrameTransparentColorIndex(inFrame));
        }
    }
    DIB8bpp.ClearUp();
    return all;
}

bool frmOrvikGIFaniEditImage::BuildChangeImage(clsDIB& inOrig, clsDIB& inEdited, clsDIB& inChange,
                                               clsDIB& inChangeMask, int16_t& red, int16_t& green, int16_t& blue) {
    // One missing channel is enough to make all three white. They are references, so the caller's
    // variables change too.
    if (red == -1 || green == -1 || blue == -1) red = green = blue = 255;
    // RGBPixel swaps red and blue for the stored order: pure red, 0x0000FF as a colour, becomes
    // 0xFF0000 as a pixel.
    const uint32_t outside = RGBPixel(uint32_t(red & 255) | (uint32_t(green & 255) << 8) | (uint32_t(blue & 255) << 16));
    return gif_frame_pixels::BuildChangeImage(inOrig, inEdited, inChange, inChangeMask, outside);
}

bool frmOrvikGIFaniEditImage::PasteChanges(clsDIB& inChange, clsDIB& inChangeMask, clsDIB& inTarget,
                                           int inEditedLeft, int inEditedTop, int inTargetLeft, int inTargetTop) {
    if (!inChange.DIBhDIB() || !inChangeMask.DIBhDIB() || !inTarget.DIBhDIB()) return false;
    // Both transfers use one width and height, so the mask must match the change image pixel for
    // pixel.
    if (inChange.DIBWidth() != inChangeMask.DIBWidth() || inChange.DIBHeight() != inChangeMask.DIBHeight())
        return false;
    // The change image at its own place on the logical screen, seen from the target's corner;
    // the transfers clip to both bitmaps, so only the overlap changes.
    const int x = inEditedLeft - inTargetLeft, y = inEditedTop - inTargetTop;
    const int w = inChange.DIBWidth(), h = inChange.DIBHeight();
    // AND must come before XOR. Where the mask is black it clears the target, and XOR then puts in
    // the change colour unaltered; the other way round, the new colour would be wiped out.
    gdi::BitBlt(inTarget.DIBhDC(), x, y, w, h, inChangeMask.DIBhDC(), 0, 0, gdi::SRCAND);
    gdi::BitBlt(inTarget.DIBhDC(), x, y, w, h, inChange.DIBhDC(), 0, 0, gdi::SRCINVERT);
    return true;
}
