// Save As BMP, TGA, PCX and TIFF. Each writes through WriteSavedFile, so a failed write leaves
// the old file and the undo history as they were; FinishSaved restarts the history only after
// the file is in place.
#include <exception>
#include <stdexcept>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsPCX.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "codecs/clsTGA.h"
#include "core/basGDIProc.h"
#include "document/colour_depth.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/forms.h"

namespace {

// A preserved colour of -1 (True in the option record) means none.
constexpr int32_t kNoPreservedColor = -1;

}  // namespace

clsDIB* frmOrvikPaint::SaveSource() {
    clsDIB& canvas = Viewport.DIB;
    // Shown at its own size, a 32-bit canvas without the alpha flag is what the rendering would
    // copy byte for byte: the writers read it in place (a 6000 x 4000 copy costs 96 MB and time).
    if (!ShownFitted() && canvas.DIBbpp() == 32 && !canvas.DIBhasAlpha()) return &canvas;
    return RenderForSave() ? &DIBtemp : nullptr;
}

void frmOrvikPaint::WireRasterSaveMenus() {
    mnuFileSaveBMPSub.ForEach(
        [this](forms::Menu& m, int i) { m.Click.Connect([this, i] { mnuFileSaveBMPSub_Click(i); }); });
    for (int i : {0, 2, 4}) mnuFileSaveBMPSubSub[i].Click.Connect([this, i] { SaveAsBMP(i); });
    for (int i : {0, 2}) mnuFileSaveTIFFSub[i].Click.Connect([this, i] { mnuFileSaveTIFFSub_Click(i); });
}

// ---- BMP ----

void frmOrvikPaint::mnuFileSaveBMPSub_Click(int Index) {
    if (Index == 0) {
        SaveAsBMP(4);
        return;
    }
    if (Index != 1) return;
    forms::BusyPointer busy;
    const int bpp = Viewport.DIB.BPPperActualDIB(Viewport.DIB, true);
    mnuFileSaveBMPSubSub[0].SetEnabled(bpp <= 8);
    mnuFileSaveBMPSubSub[2].SetEnabled(bpp > 8);
}

void frmOrvikPaint::SaveAsBMP(int Index) {
    if (!Viewport.DIB.DIBhDIB()) return;
    const std::string path = AskSavePath(".bmp", "(*.bmp)|*.bmp|", "bmp");
    if (path.empty()) return;
    const auto fail = [this] {
        cPAL->ClearUp();
        cPalDither->ClearUp();
        FailSaving("Failed to save this file.", basic::MessageTitle);
    };
    try {
        BeginSaving();
        clsDIB* src = SaveSource();
        if (!src) {
            fail();
            return;
        }
        int bpp = 24;
        if (Index != 0) {
            bpp = ColourDepthOf(*src, false);
            switch (bpp) {
            case 8:
                cPAL->CreatePalette256(*src, 256);
                cPalDither->DitherToPalette256(*src, *cPAL, true);
                break;
            case 4:
                cPAL->CreateOptimal(*src, 16, 8, kNoPreservedColor);
                cPalDither->DitherToPalette16(*src, *cPAL, true);
                break;
            case 1:
                cPAL->CreatePalette2();
                cPalDither->DitherToPalette01(*src, *cPAL);
                break;
            default:
                bpp = 24;
                if (Index == 2) {
                    bpp = 8;
                    // The dither writes its reduced colours back into what it is given: never
                    // into the canvas.
                    if (src == &Viewport.DIB) {
                        if (!RenderForSave()) {
                            fail();
                            return;
                        }
                        src = &DIBtemp;
                    }
                    cPAL->CreateOptimal(*src, 256, 8, kNoPreservedColor);
                    cPalDither->DitherToPalette256(*src, *cPAL, true);
                }
                break;
            }
        }
        const bool ok = WriteSavedImage(path, [&](const std::string& temp) {
            // No alpha reaches a 24-bit file: neither the rendering nor a canvas read in place
            // carries the alpha flag.
            return bpp == 24 ? src->Save_DIB_To_File(temp, *src)
                             : src->Save_DIB_To_File_Paletted(temp, *src, *cPAL, *cPalDither, bpp);
        });
        if (!ok) {
            fail();
            return;
        }
        cPAL->ClearUp();
        cPalDither->ClearUp();
        FinishSaved(path);
    } catch (const std::exception&) {
        cPAL->ClearUp();
        cPalDither->ClearUp();
        FailSaving("", "");
    }
}

// ---- TGA and PCX ----

void frmOrvikPaint::SaveAsTGA() {
    if (!Viewport.DIB.DIBhDIB()) return;
    const std::string path = AskSavePath(".tga", "(*.tga)|*.tga|", "tga");
    if (!path.empty()) WriteTGA(path);
}

void frmOrvikPaint::SaveAsPCX() {
    if (!Viewport.DIB.DIBhDIB()) return;
    const std::string path = AskSavePath(".pcx", "(*.pcx)|*.pcx|", "pcx");
    if (!path.empty()) WritePCX(path);
}

void frmOrvikPaint::WriteTGA(const std::string& path) { WriteTGAorPCX(path, true); }
void frmOrvikPaint::WritePCX(const std::string& path) { WriteTGAorPCX(path, false); }

void frmOrvikPaint::WriteTGAorPCX(const std::string& path, bool tga) {
    bool ok = false;
    try {
        BeginSaving();
        // Not fitted, the writer reads the canvas image itself; fitted, the displayed rendering.
        clsDIB* src = &Viewport.DIB;
        if (ShownFitted()) {
            if (!RenderForSave()) throw std::runtime_error("rendering");
            src = &DIBtemp;
        }
        const int32_t w = src->DIBWidth(), h = src->DIBHeight();
        // At most 256 colours. The depth test stops at the 257th colour, where a full count of a
        // photo's colours takes long; with the alpha flag it would answer 32, so count then.
        const bool eight =
            src->DIBhasAlpha() ? src->CountColorsDIB(*src) <= 256 : ColourDepthOf(*src, false) <= 8;
        cTGA->ToCompress(true);
        cPCX->ToCompress(true);
        ok = WriteSavedImage(path, [&](const std::string& temp) {
            if (tga)
                return eight ? cTGA->SaveTGA_8BPP(temp, src->DIBhDC(), w, h) : cTGA->SaveTGA(temp, src->DIBhDC(), w, h);
            return eight ? cPCX->SavePCX08(temp, src->DIBhDC(), w, h) : cPCX->SavePCX24(temp, src->DIBhDC(), w, h);
        });
    } catch (const std::exception&) {
        // Any other failure ends quietly.
        cTGA->ClearUp();
        cPCX->ClearUp();
        DIBtemp.ClearUp();
        FailSaving("", "");
        return;
    }
    if (tga)
        cTGA->ClearUp();
    else
        cPCX->ClearUp();
    if (ok) {
        FinishSaved(path);
        return;
    }
    DIBtemp.ClearUp();
    FailSaving("Failed to save to file.", basic::AppTitle);
}

// ---- TIFF ----

void frmOrvikPaint::mnuFileSaveTIFFSub_Click(int Index) {
    if (Index != 0 && Index != 2) return;
    if (!Viewport.DIB.DIBhDIB()) return;
    if (basOrvikMain::GDIplusAvailable == 0) {
        basOrvikMain::ExplainGDIplusMissing("");
        return;
    }
    if (Index == 2 && Viewport.DIB.BPPperActualDIB(Viewport.DIB, false) != 1) {
        forms::MsgBox("Current image is not of 1-BPP (black & white).", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    const std::string p = basic::Trim(DocRecord.FilePath);
    if (p.size() > 4 && LoadedTIFFMultiPage != 0) {
        const std::string last4 = basic::UCase(p.substr(p.size() - 4));
        if (last4 == ".TIF" || last4 == "TIFF")
            forms::MsgBox("Reminder:  Current image is from a multi-page TIFF file.  If you are\r\n"
                          "to avoid overwriting it with a single page image, save to a new file spec.\r\n",
                          forms::vbOKOnly, basic::AppTitle);
    }
    const std::string path = AskSavePath(".tif", "(*.tif;*.tiff)|*.tif;*.tiff|", "tif");
    if (path.empty()) return;
    if (Index == 0)
        SaveAsTIFF(path);
    else
        SaveAsTIFF1BPP(path);
}

void frmOrvikPaint::SaveAsTIFF(const std::string& path) {
    std::string failure;
    // The 8-bit hand-over to the encoder: gone once the TIFF is written or has failed.
    const std::string temp = basOrvikMain::TempFolder + "xxBPP08.bmp";
    try {
        BeginSaving();
        // The palette reduction and the encoder only read the image: no second copy of it is made.
        clsDIB* src = SaveSource();
        if (!src) throw std::runtime_error("rendering");
        const int depth = ColourDepthOf(*src, false);
        if (depth <= 8) {
            cPAL->CreateOptimal(*src, 256, 8, kNoPreservedColor);
            cPalDither->DitherToPalette256(*src, *cPAL, true);
            // The work file is read back without the mirror: the imaging bridge takes its rows
            // upright, and the TIFF must show the image as the canvas does.
            clsDIB eight;
            if (!src->Save_DIB_To_File_Paletted(temp, *src, *cPAL, *cPalDither, 8)) {
                failure = "Failed to save to temp file";
            } else if (!eight.CreateDIBFromFile(temp, false, false) ||
                       !WriteSavedImage(path, [&](const std::string& t) {
                           return basGDIProc::SaveDIB8(eight, t, basGDIProc::gpfTIFF);
                       })) {
                failure = "Failed to save to file";
            }
            cPAL->ClearUp();
            cPalDither->ClearUp();
            basOrvikMain::DeleteWorkFile(temp);
        } else if (!WriteSavedImage(path, [&](const std::string& t) {
                       return basGDIProc::SaveDIB24(*src, t, basGDIProc::gpfTIFF);
                   })) {
            failure = "Failed to save to file";
        }
    } catch (const std::exception&) {
        DIBtemp.ClearUp();
        cPAL->ClearUp();
        cPalDither->ClearUp();
        basOrvikMain::DeleteWorkFile(temp);
        FailSaving("", "");
        return;
    }
    if (failure.empty()) {
        FinishSaved(path);
        return;
    }
    DIBtemp.ClearUp();
    FailSaving(failure, basic::AppTitle);
}

void frmOrvikPaint::SaveAsTIFF1BPP(const std::string& path) {
    std::string failure;
    const std::string temp = basOrvikMain::TempFolder + "xxBPP01.bmp";
    try {
        BeginSaving();
        const int32_t W = Viewport.DIB.DIBWidth(), H = Viewport.DIB.DIBHeight();
        if (!DIBtemp.CreateBlankDIB(W, H, 32, 0xFFFFFF, false, true)) throw std::runtime_error("rendering");
        DIBtemp.PaintFromDIBtoDIB(Viewport.DIB, DIBtemp);
        if (ShownFitted()) {
            // Nearest-neighbour sampling keeps a black-and-white image black and white.
            int32_t w = W, h = H;
            Viewport.GetCurrentSaveDIBSize(w, h);
            uint32_t key = 0xFFFFFF;
            bool restore = true;
            if (w > 0 && h > 0 && (w != W || h != H) &&
                !basGDIProc::ResizeDIBWithGDIplus(DIBtemp, w, h, false, key, restore))
                throw std::runtime_error("resample");
        }
        DIBtemp.RotateDIB(DIBtemp, 1);
        cPAL->CreatePalette2();
        cPalDither->DitherToPalette01(DIBtemp, *cPAL);
        clsDIB one;
        if (!DIBtemp.Save_DIB_To_File_Paletted(temp, DIBtemp, *cPAL, *cPalDither, 1)) {
            failure = "Failed to save to temp file";
        } else if (!one.CreateDIBFromFile(temp, true, false) ||
                   !WriteSavedImage(path, [&](const std::string& t) {
                       return basGDIProc::SaveDIB1(one, t, basGDIProc::gpfTIFF);
                   })) {
            failure = "Failed to save to file";
        }
    } catch (const std::exception&) {
        DIBtemp.ClearUp();
        cPAL->ClearUp();
        cPalDither->ClearUp();
        basOrvikMain::DeleteWorkFile(temp);
        FailSaving("", "");
        return;
    }
    if (failure.empty()) {
        cPAL->ClearUp();
        cPalDither->ClearUp();
        basOrvikMain::DeleteFileIfFree(temp);
        FinishSaved(path);
        return;
    }
    DIBtemp.ClearUp();
    basOrvikMain::DeleteWorkFile(temp);
    FailSaving(failure, basic::AppTitle);
}
