// The batch conversion run: checks, confirmation, each entry loaded and written in the target
// format under its numbered name, Abort between entries, and the closing report.
#include <exception>
#include <string>

#include "app/basOrvikMain.h"
#include "batch/batch_output.h"
#include "batch/frmOrvikBatchConvert.h"
#include "codecs/basICOaaa.h"
#include "core/basGDIProc.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

namespace {

// The first failed paths the report names.
constexpr int kNamedFailures = 6;

std::string TargetExtension(int16_t target) {
    switch (target) {
        case BatchConvertBMP: return ".bmp";
        case BatchConvertPNG: return ".png";
        case BatchConvertTIFF: return ".tiff";
        case BatchConvertTGA: return ".tga";
        case BatchConvertJPEG: return ".jpg";
        case BatchConvertGIF: return ".gif";
        default: return "";
    }
}

// A failed path as the report lists it: at most 34 characters, then " ......".
std::string ReportLine(const std::string& path) {
    const std::string t = basic::Trim(path);
    return t.size() > 34 ? t.substr(0, 34) + " ......" : t;
}

}  // namespace

bool frmOrvikBatchConvert::SaveAsJPEG(const std::string& inFileSpec, clsDIB& inDIB, int16_t inUseGDIplus,
                                      int32_t inQuality) {
    return batch_output::SaveAsJPEG(inFileSpec, inDIB, inUseGDIplus == -1, inQuality, cJPG);
}

void frmOrvikBatchConvert::SetRunning(bool running) {
    DrvList.SetEnabled(!running);
    FolList.SetEnabled(!running);
    for (int i = 0; i < 4; ++i) cmdButton[i].SetEnabled(!running);
    cmdAbort.SetVisible(running);
}

bool frmOrvikBatchConvert::WriteEntry(int16_t target, const std::string& out, bool mergeAlpha,
                                      const std::string& workFile, clsDIB& readBack) {
    using namespace batch_output;
    ByteArray2D& plane = basICOaaa::AlphaValues;
    const int32_t w = DIBdisp.DIBWidth(), h = DIBdisp.DIBHeight();
    int32_t depth = PNGWithoutAlphaChannel == -1 ? 24 : SourceBPP;
    const bool imaging = basOrvikMain::GDIplusAvailable != 0;
    switch (target) {
        case BatchConvertBMP: {
            if (SourceBPP == 32 && mergeAlpha) depth = 24;
            if (depth == 32) {
                if (!WorkCopy(DIBraw, DIBwork)) return false;
                AlphaIntoWorkCopy(DIBwork, plane);
                DIBwork.DIBhasAlpha(true);
                return DIBwork.Save_DIB_To_File(out, DIBwork);
            }
            if (!WorkCopy(DIBdisp, DIBwork)) return false;
            const int d = DIBwork.BPPperActualDIB(DIBwork, true);
            if (d <= 8) {
                Reduce(DIBwork, d, cPAL, cPalDither);
                const bool ok = DIBwork.Save_DIB_To_File_Paletted(out, DIBwork, cPAL, cPalDither, d);
                cPAL.ClearUp();
                return ok;
            }
            return DIBwork.Save_DIB_To_File(out, DIBwork);
        }
        case BatchConvertPNG:
        case BatchConvertTIFF: {
            const int format = target == BatchConvertPNG ? basGDIProc::gpfPNG : basGDIProc::gpfTIFF;
            if (imaging) {
                if (depth == 32) {
                    if (!PlaneFits(plane, w, h) || !WorkCopy(DIBraw, DIBwork)) return false;
                    AlphaIntoWorkCopy(DIBwork, plane);
                    return basGDIProc::SaveDIBWithGDIplus(DIBwork, out, format);
                }
                if (DIBdisp.BPPperActualDIB(DIBdisp, false) <= 8) {
                    bool ok = EightBitThroughWorkFile(DIBdisp, DIBwork, readBack, cPAL, cPalDither, workFile) &&
                              basGDIProc::SaveDIB8(readBack, out, format);
                    readBack.ClearUp();
                    cPAL.ClearUp();
                    return ok;
                }
                if (!DIBwork.CreateBlankDIB(w, h, 24, 0xFFFFFF, false, false)) return false;
                DIBwork.PaintFromDIBtoDIB(DIBdisp, DIBwork);
                return basGDIProc::SaveDIB24(DIBwork, out, format);
            }
            if (target == BatchConvertTIFF) return false;
            cPNG.Interlacing(0);
            cPNG.HasBKGDChunk(false);
            cPNG.HasTranspColor(false);
            int32_t result = -1;
            if (depth == 32) {
                // The writer reads one byte a pixel: a plane of another size is no plane for it.
                if (PlaneFits(plane, w, h)) {
                    cPNG.HasAlphaForSave(true);
                    cPNG.SetAlphaBytes(PlaneBytes(plane));
                    result = cPNG.SavePNG(out, DIBraw.DIBhDC(), w, h, 32);
                }
            } else {
                cPNG.HasAlphaForSave(false);
                if (DIBdisp.BPPperActualDIB(DIBdisp, false) <= 8) {
                    if (EightBitThroughWorkFile(DIBdisp, DIBwork, readBack, cPAL, cPalDither, workFile))
                        result = cPNG.SavePNG_Paletted(out, readBack, w, h, 8);
                    readBack.ClearUp();
                    cPAL.ClearUp();
                } else {
                    result = cPNG.SavePNG(out, DIBdisp.DIBhDC(), w, h, 24);
                }
            }
            cPNG.ClearUp();
            return result == 0;
        }
        case BatchConvertTGA:
            if (SourceBPP == 32 && !PlaneFits(plane, DIBraw.DIBWidth(), DIBraw.DIBHeight())) depth = 24;
            if (depth == 32) return cTGA.SaveTGA_32BPP(out, DIBraw.DIBhDC(), w, h, FlippedRows(plane));
            if (DIBdisp.BPPperActualDIB(DIBdisp, false) <= 8) return cTGA.SaveTGA_8BPP(out, DIBdisp.DIBhDC(), w, h);
            return cTGA.SaveTGA(out, DIBdisp.DIBhDC(), w, h);
        case BatchConvertJPEG:
            return SaveAsJPEG(out, DIBdisp, basOrvikMain::GDIplusAvailable == -1 ? -1 : 0,
                              55 + 10 * std::max(0, cboQualityOfJPG.ListIndex()));
        case BatchConvertGIF: {
            bool ok = DIBdisp.ConvertDIB_To_DIB8BPP(DIBdisp, DIBwork, cPAL, cPalDither) && TargetFree(out);
            if (ok) {
                ok = imaging ? basGDIProc::SaveDIB8(DIBwork, out, basGDIProc::gpfGIF)
                             : cGIF.SaveGIFFrom_BPP8_DIB(out, DIBwork, cPAL, false, -1, false, "");
            }
            cPAL.ClearUp();
            cPalDither.ClearUp();
            return ok;
        }
        default: return false;
    }
}

void frmOrvikBatchConvert::RunBatchConvert() {
    forms::DoEvents();
    const int16_t target = basOrvikMain::DialogMode;
    if (target == BatchConvertPNG && basOrvikMain::ZlibUsable == 0) {
        forms::MsgBox("Program-supplied zLIB.dll missing in program folder.", forms::vbOKOnly, basic::AppTitle);
        return;
    }
    if (target == BatchConvertTIFF && basOrvikMain::GDIplusAvailable == 0) return;
    if (lisEntries.ListCount() == 0) {
        forms::MsgBox("No files on list yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    if (SaveToFolder.empty()) {
        forms::MsgBox("Destination folder not selected yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    if (!basOrvikMain::DirExists(SaveToFolder)) {
        forms::MsgBox("Destination folder not found.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    const std::string question = "Batch convert file formaat for " + std::to_string(lisEntries.ListCount()) +
                                 " files.\r\n\r\nSaved files will be the original file names plus source file ext "
                                 "and a numerical ref. \r\n\r\nProceed?\r\n\r\n";
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes) return;

    Busy = -1;
    SetRunning(true);
    lblProgressReport.SetCaption("Processing  1 ....");
    forms::DoEvents();
    const int last = lisEntries.ListCount() - 1;
    int16_t processed = 0, failed = 0;
    std::string failures[kNamedFailures];
    forms::Screen::SetMousePointer(forms::vbHourglass);
    const std::string workFile = basOrvikMain::TempFolder + "xxConv256.bmp";
    const bool mergeAlpha = ckbNotSaveAs32BPP.Value() == forms::vbChecked;
    const bool withAlpha = target == BatchConvertBMP || target == BatchConvertPNG || target == BatchConvertTIFF ||
                           target == BatchConvertTGA;
    const std::string ext = TargetExtension(target);
    clsDIB readBack;
    for (int i = 0; i <= last && AbortRequested != -1; ++i) {
        if (target == BatchConvertPNG || target == BatchConvertTIFF) forms::Screen::SetMousePointer(forms::vbHourglass);
        bool ok = false;
        std::string entry;
        forms::Step([&] {
            entry = basic::Trim(lisEntries.List(i));
            const std::string out = batch_output::ConvertedName(SaveToFolder, entry, i, ext);
            if (out.empty() || basOrvikMain::TempFolder.empty()) return;
            if (!LoadPicFileToDIB(entry, withAlpha ? -1 : 0)) return;
            if (target != BatchConvertGIF && !batch_output::TargetFree(out)) return;
            ok = WriteEntry(target, out, mergeAlpha, workFile, readBack);
        });
        if (!ok) {
            ++failed;
            if (failed <= kNamedFailures) failures[failed - 1] = entry;
        }
        ++processed;
        lblProgressReport.SetCaption("Processing  " + std::to_string(processed + 1) + " ....");
        forms::DoEvents();
        if (AbortRequested == -1) break;
    }

    forms::Screen::SetMousePointer(forms::vbDefault);
    Busy = 0;
    SetRunning(false);
    lblProgressReport.SetCaption("");
    forms::DoEvents();
    if (AbortRequested == -1) {
        AbortRequested = 0;
        forms::MsgBox("Process aborted", forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
    } else if (failed > 0) {
        std::string list;
        for (const std::string& f : failures) {
            if (f.empty()) break;
            list += ReportLine(f) + "\r\n";
        }
        if (failed > kNamedFailures) list += "....\r\n";
        forms::MsgBox("Conversion completed.\r\n\r\n" + std::to_string(processed - failed) +
                          " converted.  Unable to convert " + std::to_string(failed) +
                          ".\r\n\r\nFile(s) failed to convert:\r\n\r\n" + list + "\r\n",
                      forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
    } else {
        forms::MsgBox("Conversion completed.\r\n\r\n" + std::to_string(processed) + " files converted.\r\n",
                      forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
    }
    WriteLastFolder(SaveToFolder);
    DIBwork.ClearUp();
    readBack.ClearUp();
}
