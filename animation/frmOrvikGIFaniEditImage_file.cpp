// The frame editor's File, Text, Inquiry and Help commands: Save Frame writes the canvas as a
// one-image GIF of its own, Reload brings the frame back as it was loaded, Close leaves without
// changing the animation; the Text menu floats a rendered text on the canvas, and a right click
// on it renders it again.
#include "animation/frmOrvikGIFaniEditImage.h"

#include <algorithm>
#include <cstdio>

#include "animation/basGIFaniFrameRebuild.h"
#include "animation/basGIFaniWindows.h"
#include "app/IMainFrame.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "canvas/basFloatText.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/win/system.h"
#include "text/text_request.h"

namespace {

// A dialog that never ran leaves -1: the text is then shown opaque.
int16_t TextPercent() {
    const int16_t p = basOrvikMain::TextLastTranslucentPercent;
    return p < 1 || p > 100 ? int16_t(100) : p;
}

// A menu caption without its access-key marks ("&&" stays one "&"); "Text" for none.
std::string PlainCaption(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && ++i >= caption.size()) break;
        out += caption[i];
    }
    return out.empty() ? std::string("Text") : out;
}

// The help topic of the frame editor in the help file.
constexpr int HelpContextEditImage = 1003;

}  // namespace

void frmOrvikGIFaniEditImage::WireFileCommands() {
    mnuFile.Click.Connect([this] { mnuFile_Click(); });
    mnuFileSaveFrame.Click.Connect([this] { mnuFileSaveFrame_Click(); });
    mnuFileReload.Click.Connect([this] { mnuFileReload_Click(); });
    mnuFileClose.Click.Connect([this] { mnuFileClose_Click(); });
    for (int i : {0, 3, 4}) cmdTB[i].Click.Connect([this, i] { cmdTBFile_Click(i); });
    mnuText.Click.Connect([this] { mnuText_Click(); });
    mnuTextSub.ForEach([this](forms::Menu& m, int i) { m.Click.Connect([this, i] { mnuTextSub_Click(i); }); });
    Viewport.NotifyRightClickOnPastedText.Connect([this] { Viewport_NotifyRightClickOnPastedText(); });
    mnuInquiry.Click.Connect([this] { mnuInquiry_Click(); });
    mnuInquiryColorCount.Click.Connect([this] { mnuInquiryColorCount_Click(); });
    mnuHelpSub.ForEach([this](forms::Menu& m, int i) { m.Click.Connect([this, i] { mnuHelpSub_Click(i); }); });
}

void frmOrvikGIFaniEditImage::cmdTBFile_Click(int Index) {
    picToolBar.SetFocus();
    switch (Index) {
        case 0: mnuFileSaveFrame_Click(); break;
        case 3: mnuFileReload_Click(); break;
        case 4: mnuFileClose_Click(); break;
        default: break;
    }
}

void frmOrvikGIFaniEditImage::mnuFile_Click() {
    mnuFileApplyToCurrentFrame.SetEnabled(cmdTB[1].Enabled());
    mnuFileApplyToMultiFrames.SetEnabled(cmdTB[2].Enabled());
    mnuFileSaveFrame.SetEnabled(true);
    mnuFileReload.SetEnabled(true);
    mnuFileClose.SetEnabled(true);
}

// ---- Reload ----

void frmOrvikGIFaniEditImage::mnuFileReload_Click() {
    if (Viewport.DIB.CreateBlankDIB(FrameWidth, FrameHeight, 32, 0xFFFFFF, false, true))
        Viewport.DIB.PaintFromDIBtoDIB(DIBorig, Viewport.DIB);
    Viewport.ViewportResize();
    lblStatusPanel[4].SetCaption(std::to_string(FrameWidth) + " x " + std::to_string(FrameHeight));
    lblStatusPanel[3].SetCaption("");
    ClearAllTools();
    UpdateZoomButtons();
    RepaintViewport();
    ResetUndo();
    SaveUndoSnapshot();
    UpdateEditButtons();
    LoadFramePalette(FrameNo);
    cmdTB[1].SetEnabled(false);
    cmdTB[2].SetEnabled(false);
}

// ---- Save Frame ----

void frmOrvikGIFaniEditImage::mnuFileSaveFrame_Click() {
    std::string name = basOrvikMain::ProgramFolder + BaseFileName + "_Frame_" + std::to_string(FrameNo) + ".gif";
    const std::string path =
        basOrvikMain::CommonDialog.ShowSave(this, name, "(*.gif)|*.gif", "gif", -1, "", 1, "", "");
    if (path.empty()) return;
    const std::string work = basOrvikMain::TempFolder + "tmpSaveFrame.tmp";
    const std::string title = BoxTitle;
    {
        forms::BusyPointer busy;
        try {
            if (DIBtemp.CreateBlankDIB(Viewport.DIB.DIBWidth(), Viewport.DIB.DIBHeight(), 32, 0xFFFFFF, false, true))
                DIBtemp.PaintFromDIBtoDIB(Viewport.DIB, DIBtemp);
            // At most 256 colours keep their colours exactly; more are quantised to 256.
            cPAL->CreateOptimal(DIBtemp, 256, 8, -1);
            cPalDither->DitherToPalette256(DIBtemp, *cPAL, true);
            if (!DIBtemp.Save_DIB_To_File_Paletted(work, DIBtemp, *cPAL, *cPalDither, 8)) {
                busy.Restore();
                forms::MsgBox("Failed to save this file.", forms::vbOKOnly, title);
            } else {
                // Transparent only when the frame is and its colour is still in the palette.
                const clsGIF* anim = Animation();
                const uint32_t key = picTranspColor.BackColor & 0xFFFFFF;
                const bool transparent = anim && FrameNo >= 1 && FrameNo <= anim->FramesCount() &&
                                         anim->FrameUseTransparentColor(FrameNo) && FindPaletteColor(*cPAL, key) >= 0;
                // No imaging-library encoder here: our writer takes the paletted image. It is
                // read back upright, as the writer keeps the bitmap's own row order.
                bool ok = DIBtemp.CreateDIBFromFile(work, false, false);
                if (ok) {
                    cGIFFrame->ClearUp();
                    ok = cGIFFrame->SaveGIFFrom_BPP8_DIB(path, DIBtemp, *cPAL, transparent,
                                                         transparent ? int32_t(key) : -1, false, "");
                }
                busy.Restore();
                forms::MsgBox(ok ? "Frame saved to file successfully" : "Failed to save this file.", forms::vbOKOnly,
                              title);
            }
        } catch (...) {
            // A save stopped by a failure leaves the old file: saves replace it only when complete.
        }
    }
    DIBtemp.ClearUp();
    cPAL->ClearUp();
    cPalDither->ClearUp();
    if (basOrvikMain::FileExists(work)) basOrvikMain::DeleteFileIfFree(work);
}

// ---- Close ----

void frmOrvikGIFaniEditImage::mnuFileClose_Click() {
    // Nothing applied: the unload answers no frame changed.
    forms::Unload(*this);
}

// ---- Text ----

bool frmOrvikGIFaniEditImage::RunTextDialog(const std::string& what) {
    TextRequest request;
    request.width = Viewport.DIB.DIBWidth();
    request.height = Viewport.DIB.DIBHeight();
    return basOrvikMain::ShowNamedDialog<ICanvasHost>("frmOrvikText", *this, request) && request.applied;
}

void frmOrvikGIFaniEditImage::mnuText_Click() {
    const bool enabled = HasImage();
    mnuTextSub.ForEach([enabled](forms::Menu& m, int) { m.SetEnabled(enabled); });
}

void frmOrvikGIFaniEditImage::mnuTextSub_Click(int Index) {
    if (Index < 0 || Index > 5 || !HasImage()) return;
    if (Viewport.PasteOnText()) {
        const std::string ask = std::string("Enter a new text?\r\n\r\n") +
                                "(Will commit current text if you select Yes.  If you are to modify\r\n" +
                                "current text, select No, and then right click on text region.)\r\n\r\n";
        if (forms::MsgBox(ask, forms::vbYesNo | forms::vbQuestion, BoxTitle) == forms::vbNo) return;
    }
    {
        forms::BusyPointer busy;
        ClearAllTools();  // the floating text stays in the image
        picTemp.SetPicture(imaging::Picture());
    }
    basOrvikMain::TextWriteStyle = static_cast<int16_t>(Index);
    if (!RunTextDialog(PlainCaption(mnuTextSub[Index].Caption()))) return;
    try {
        forms::DoEvents();
        Activate();
        if (picTemp.HasPicture() && picTempMask.HasPicture()) {
            Viewport.SetCanvasOp(CanvasOpRectangleRegion);
            imgTools_Click(10);
            Viewport.SetPasteOnText(true);
            SaveUndoSnapshot();  // the image before the text
            if (FloatTextRegion(*this, 0, 0, TextPercent())) {
                EnableApplyButtons();
                return;
            }
            Viewport.SetPasteOnText(false);
        }
        DIBtemp.ClearUp();
        forms::MsgBox("Text writing has been unsuccessful.", forms::vbOKOnly, BoxTitle);
    } catch (...) {
        // Text that cannot be floated leaves the frame as it was.
    }
}

void frmOrvikGIFaniEditImage::Viewport_NotifyRightClickOnPastedText() {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    {
        forms::BusyPointer busy;
        Viewport.GetDIBRegionData(x1, y1, x2, y2);
        if (x2 - x1 + 1 < 2 || y2 - y1 + 1 < 2) return;
    }
    const bool applied = RunTextDialog("Text");
    try {
        forms::DoEvents();
        Activate();
        if (!applied) return;
        if (!picTemp.HasPicture() || !picTempMask.HasPicture()) {
            DIBtemp.ClearUp();
            forms::MsgBox("Text writing has been unsuccessful.", forms::vbOKOnly, BoxTitle);
            return;
        }
        // The image under the old text comes back; the new text floats where the old one
        // began. The region's corner is in image pixels, the dragging takes display pixels.
        Viewport.DIBsnap.PaintFromDIBtoDIB(Viewport.DIBsnap, Viewport.DIB);
        const int32_t m = std::max<int32_t>(1, Viewport.Magnify());
        if (!FloatTextRegion(*this, x1 * m, y1 * m, TextPercent())) {
            DIBtemp.ClearUp();
            forms::MsgBox("Text writing has been unsuccessful.", forms::vbOKOnly, BoxTitle);
        }
    } catch (...) {
        // Text that cannot be floated leaves the frame as it was.
    }
}

// ---- Inquiry ----

void frmOrvikGIFaniEditImage::mnuInquiry_Click() { mnuInquiryColorCount.SetEnabled(HasImage()); }

void frmOrvikGIFaniEditImage::mnuInquiryColorCount_Click() {
    if (!HasImage()) return;
    const int32_t n = Viewport.DIB.CountColorsDIB(Viewport.DIB);
    forms::MsgBox("Color Count: " + std::to_string(n) + "    \r\n", forms::vbOKOnly | forms::vbInformation, BoxTitle);
}

// ---- Help ----

void frmOrvikGIFaniEditImage::mnuHelpSub_Click(int Index) {
    if (Index == 0) basOrvikMain::ShowHelpFile(HelpContextEditImage, BoxTitle);
}
