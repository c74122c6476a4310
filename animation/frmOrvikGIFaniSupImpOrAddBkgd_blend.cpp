// Fixing the incoming picture and running the two operations: the picture superimposed on the
// ticked frames or the background laid under every frame; Restore and Close.
#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"

#include <algorithm>
#include <optional>

#include "animation/basGIFaniFrameRebuild.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/basic/numeric.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr const char* kWorkBmp = "tmpSuperimposeLocal.bmp";
constexpr const char* kWorkGif = "tmpSuperimposeLocal.gif";

void DeleteIfThere(const std::string& path) {
    if (basOrvikMain::FileExists(path)) basOrvikMain::DeleteFileIfFree(path);
}

int32_t RunPercent(int f, int count) { return count > 0 ? basic::CLng(double(f) * 90.0 / count) : 0; }

// Half-open rectangles [x, x + w) x [y, y + h): sharing only an edge or a corner is no overlap.
bool Overlaps(int32_t ax, int32_t ay, int32_t aw, int32_t ah, int32_t bx, int32_t by, int32_t bw, int32_t bh) {
    return aw > 0 && ah > 0 && bw > 0 && bh > 0 && ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

// Where an old frame lands on the background. Its place on the old screen moves with the
// placement point (where the old screen's corner was put down) and is clipped to the new
// screen, so a frame never lies at a negative place or past the screen's edge. A frame left
// wholly off the screen keeps one background pixel at the nearest corner: the animation keeps
// its frame and its delay.
struct Landing {
    int32_t X = 0, Y = 0, W = 1, H = 1;  // the rebuilt frame on the new screen
    int32_t DrawX = 0, DrawY = 0;        // the old frame's top-left corner inside it
};

Landing LandFrame(int32_t inLeft, int32_t inTop, int32_t inW, int32_t inH, int32_t inPlaceX, int32_t inPlaceY,
                  int32_t inScreenW, int32_t inScreenH) {
    Landing r;
    const int64_t X = int64_t(inPlaceX) + inLeft, Y = int64_t(inPlaceY) + inTop;
    int64_t x0 = std::max<int64_t>(X, 0), y0 = std::max<int64_t>(Y, 0);
    const int64_t x1 = std::min<int64_t>(X + inW, inScreenW), y1 = std::min<int64_t>(Y + inH, inScreenH);
    if (x1 <= x0 || y1 <= y0) {
        x0 = std::min<int64_t>(x0, std::max(inScreenW - 1, 0));
        y0 = std::min<int64_t>(y0, std::max(inScreenH - 1, 0));
        r.W = r.H = 1;
    } else {
        r.W = int32_t(x1 - x0);
        r.H = int32_t(y1 - y0);
    }
    r.X = int32_t(x0);
    r.Y = int32_t(y0);
    r.DrawX = int32_t(X - x0);
    r.DrawY = int32_t(Y - y0);
    return r;
}

void AddToList(std::string& list, int f) {
    if (!list.empty()) list += ", ";
    list += std::to_string(f);
}

}  // namespace

void frmOrvikGIFaniSupImpOrAddBkgd::WireBlend() {
    cmdFixRegion.Click.Connect([this] { cmdFixRegion_Click(); });
    for (int i = 0; i < 4; ++i) cmdOperation[i].Click.Connect([this, i] { cmdOperation_Click(i); });
}

void frmOrvikGIFaniSupImpOrAddBkgd::cmdFixRegion_Click() {
    if (Busy || cboFrame.ListCount() == 0 || !ucViewport1.DIB.DIBhDIB()) return;
    if (!ucViewport1.RegionMoveReady()) {
        StopPlayback();
        forms::MsgBox(SuperimposeMode() ? "No incoming image to superimpose yet"
                                        : "No incoming image to add background yet");
        return;
    }
    RunFixedRegion();
    if (!Loaded()) return;  // Close came in during the run
    ucViewport1.SetCanvasOp(CanvasOpHandScroll);
}

void frmOrvikGIFaniSupImpOrAddBkgd::RunFixedRegion() {
    cmdFixRegion.SetEnabled(false);
    cmdOperation[0].SetEnabled(true);
    if (SuperimposeMode()) ckbTopPixelAsTransparent.SetEnabled(true);
    ucViewport1.SetRegionMoveReady(false);
    if (SuperimposeMode())
        SuperimposeOnFrames();
    else
        AddBackgroundToFrames();
}

bool frmOrvikGIFaniSupImpOrAddBkgd::EndRun() {
    cGIFframe->ClearUp();
    cPAL->ClearUp();
    DIBincoming.ClearUp();
    DIBincomingMask.ClearUp();
    DIBcomposite.ClearUp();
    DIBframe.ClearUp();
    DIBpaletted.ClearUp();
    forms::DoEvents();
    Busy = 0;
    OperationRunning = 0;
    if (CloseRequested) {
        CloseIfRequested();
        return true;
    }
    return false;
}

bool frmOrvikGIFaniSupImpOrAddBkgd::ReloadAnimation(const std::string& path, const char* inFailure,
                                                    std::optional<forms::BusyPointer>& hourglass) {
    int32_t rc = GIF_LoadFailed;
    try {
        rc = cGIF->LoadFromGIFFile(path);
    } catch (...) {
        rc = GIF_LoadFailed;
    }
    if (rc == GIF_OK) return true;
    hourglass.reset();
    // The failed load emptied cGIF: nothing is left to hand back, so Close answers nothing
    // until a Restore.
    SaveBlocked = -1;
    FrameCount = 0;
    cGIF->FlagErrMessage(rc, inFailure, BoxTitle);
    return false;
}

void frmOrvikGIFaniSupImpOrAddBkgd::SuperimposeOnFrames() {
    if (Busy || !cGIF) return;
    Busy = -1;
    OperationRunning = -1;
    std::optional<forms::BusyPointer> hourglass(std::in_place);
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, true, true);
    const std::string workBmp = basOrvikMain::TempFolder + kWorkBmp, workGif = basOrvikMain::TempFolder + kWorkGif;
    GIFaniRebuildWork work{*cPAL, *cPalDither, *cGIFframe, workBmp, workGif};
    std::string failed;

    const int32_t W = DIBincoming.DIBhDIB() ? DIBincoming.DIBWidth() : 0;
    const int32_t H = DIBincoming.DIBhDIB() ? DIBincoming.DIBHeight() : 0;
    const bool masked = TopPixelTransparent != 0 && DIBincomingMask.DIBhDIB();
    for (int f = 1; f <= FrameCount && f <= cGIF->FramesCount(); ++f) {
        if (CloseRequested) break;
        if (f - 1 < lisSelection.ListCount() && lisSelection.Selected(f - 1)) {
            DeleteIfThere(workBmp);
            DeleteIfThere(workGif);
            const int32_t w = cGIF->FrameWidth(f), h = cGIF->FrameHeight(f);
            const int32_t L = cGIF->FrameLeft(f), T = cGIF->FrameTop(f);
            // A frame the picture does not reach stays as it is: pixels, palette and its use of
            // the global palette.
            if (Overlaps(RegionLeft, RegionTop, W, H, L, T, w, h)) {
                // The colour, not the index: the new palette puts it elsewhere.
                const bool wasTransparent = cGIF->FrameUseTransparentColor(f);
                const int32_t oldColor = wasTransparent ? int32_t(cGIF->FrameTransparentColor(f)) : -1;
                bool ok = DIBframe.CreateBlankDIB(w, h, 32, 0xFFFFFF) && DIBcomposite.CreateBlankDIB(w, h, 32, 0xFFFFFF);
                if (ok) {
                    cGIF->FrameDraw(DIBframe.DIBhDC(), f, -L, -T, true, false);
                    DIBframe.PaintFromDIBtoDIB(DIBframe, DIBcomposite);
                    const int32_t x = RegionLeft - L, y = RegionTop - T;
                    if (masked) {
                        gdi::BitBlt(DIBcomposite.DIBhDC(), x, y, W, H, DIBincomingMask.DIBhDC(), 0, 0, gdi::SRCAND);
                        gdi::BitBlt(DIBcomposite.DIBhDC(), x, y, W, H, DIBincoming.DIBhDC(), 0, 0, gdi::SRCINVERT);
                    } else {
                        gdi::BitBlt(DIBcomposite.DIBhDC(), x, y, W, H, DIBincoming.DIBhDC(), 0, 0, gdi::SRCCOPY);
                    }
                    ok = DIBframe.CreateBlankDIB(w, h, 32, 0xFFFFFF);
                    if (ok) DIBframe.PaintFromDIBtoDIB(DIBcomposite, DIBframe);
                }
                forms::DoEvents();
                // The picture may have closed the dialog meanwhile; its frames are no longer wanted.
                if (CloseRequested) break;
                ok = ok && RebuildFrameFromPicture(*cGIF, f, DIBframe, oldColor, GIFaniRebuildPalette::Optimal, work);
                if (!ok) AddToList(failed, f);
            }
        }
        basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, RunPercent(f, FrameCount), false);
    }

    bool allLocal = cGIF->FramesCount() > 0;
    for (int f = 1; f <= cGIF->FramesCount(); ++f) allLocal = allLocal && cGIF->LocalPaletteUsed(f);
    if (allLocal) cGIF->GlobalPaletteExists(false);
    DeleteIfThere(workBmp);
    DeleteIfThere(workGif);
    basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, 100, false);
    if (EndRun()) return;
    Preview.FilmFirstFrame = 1;
    Preview.DrawFilmThumbnails(1);
    if (cboFrame.ListCount() > 0) cboFrame.SetListIndex(0);
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    hourglass.reset();
    ReportFailedFrames(failed);
}

void frmOrvikGIFaniSupImpOrAddBkgd::AddBackgroundToFrames() {
    if (Busy || !cGIF) return;
    if (BackgroundFile.empty()) {
        forms::MsgBox("No background file selected yet.", forms::vbOKOnly, BoxTitle);
        return;
    }
    if (!basOrvikMain::FileExists(BackgroundFile)) {
        forms::MsgBox("Background file not found.", forms::vbOKOnly, BoxTitle);
        return;
    }
    // The background is one frame more; a full animation has no room for it, and the file
    // written with one frame too many could not be read back.
    if (cGIF->FramesCount() >= clsGIF::MaxGIFFrames) {
        forms::MsgBox("An animated GIF holds at most " + std::to_string(clsGIF::MaxGIFFrames) +
                          " frames: delete a frame to make room for the background.",
                      forms::vbOKOnly | forms::vbExclamation, BoxTitle);
        return;
    }
    if (!cGIF->FrameInsertImage(BackgroundFile, 1)) {
        forms::MsgBox("Failed to insert background image.", forms::vbOKOnly, BoxTitle);
        return;
    }
    Busy = -1;
    OperationRunning = -1;
    std::optional<forms::BusyPointer> hourglass(std::in_place);
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, true, true);
    const std::string workBmp = basOrvikMain::TempFolder + kWorkBmp, workGif = basOrvikMain::TempFolder + kWorkGif;
    GIFaniRebuildWork work{*cPAL, *cPalDither, *cGIFframe, workBmp, workGif};
    std::string failed;

    const int32_t Bw = ucViewport1.DIB.DIBWidth(), Bh = ucViewport1.DIB.DIBHeight();
    cGIF->BgdChangeSize(int16_t(Bw), int16_t(Bh));
    cGIF->LocalPaletteUsed(1, true);
    cGIF->FrameUseTransparentColor(1, false);
    cGIF->FrameDelay(1, 10);
    cGIF->FrameDisposalMethod(1, DisposalDoNotDispose);
    FrameCount = cGIF->FramesCount();

    // Every old frame is rebuilt opaque over its own part of the background, with a palette
    // of its own and disposal 2, at its old place moved by the placement point (LandFrame).
    for (int f = 2; f <= FrameCount; ++f) {
        if (CloseRequested) break;
        DeleteIfThere(workBmp);
        DeleteIfThere(workGif);
        const int32_t w = cGIF->FrameWidth(f), h = cGIF->FrameHeight(f);
        const int32_t L = cGIF->FrameLeft(f), T = cGIF->FrameTop(f);
        const Landing at = LandFrame(L, T, w, h, RegionLeft, RegionTop, Bw, Bh);
        bool ok = DIBcomposite.CreateBlankDIB(at.W, at.H, 32, 0xFFFFFF);
        if (ok) {
            if (DIBincoming.DIBhDIB())
                gdi::BitBlt(DIBcomposite.DIBhDC(), 0, 0, at.W, at.H, DIBincoming.DIBhDC(), at.X, at.Y, gdi::SRCCOPY);
            cGIF->FrameDraw(DIBcomposite.DIBhDC(), f, at.DrawX - L, at.DrawY - T, false, true);
            ok = RebuildFrameFromPicture(*cGIF, f, DIBcomposite, -1, GIFaniRebuildPalette::Optimal, work);
        }
        if (ok) {
            cGIF->FrameUseTransparentColor(f, false);
            cGIF->LocalPaletteUsed(f, true);
            cGIF->FrameDisposalMethod(f, DisposalRestoreBackground);
        } else {
            // Its pixels and palette stay; only its place follows the others.
            AddToList(failed, f);
        }
        cGIF->FrameLeft(f, int16_t(at.X));
        cGIF->FrameTop(f, int16_t(at.Y));
        basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, RunPercent(f, FrameCount), false);
        forms::DoEvents();
    }

    // A frame that could not be rebuilt may still draw on the global palette.
    bool allLocal = true;
    for (int f = 1; f <= cGIF->FramesCount(); ++f) allLocal = allLocal && cGIF->LocalPaletteUsed(f);
    if (allLocal) cGIF->GlobalPaletteExists(false);
    BgdWidth = cGIF->BgdWidth();
    BgdHeight = cGIF->BgdHeight();
    Busy = 0;

    if (!CloseRequested) {
        // The whole animation through a file and back, its comment with it.
        const std::string comment = cGIF->hasComment() ? cGIF->CommentText() : std::string();
        bool saved = false;
        try {
            saved = cGIF->Save(workBmp, 0, comment);
        } catch (...) {
            saved = false;
        }
        if (!saved) {
            hourglass.reset();
            forms::MsgBox("Error: 001  Failed to save to temp file for processed frames");
        } else if (ReloadAnimation(workBmp, "Error: 002  Failed to save to temp file for processed frames.",
                                   hourglass)) {
            FrameCount = cGIF->FramesCount();
            if (FrameCount > 0) {
                ShowFrameCounts();
                SetUpDisplay();
                basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, 100, false);
            } else {
                hourglass.reset();
                SaveBlocked = -1;
                forms::MsgBox("Error: 003  Failed to save to temp file for processed frames.");
            }
        }
    }

    DeleteIfThere(workBmp);
    DeleteIfThere(workGif);
    if (EndRun()) return;
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    hourglass.reset();
    ReportFailedFrames(failed);
}

void frmOrvikGIFaniSupImpOrAddBkgd::cmdOperation_Click(int Index) {
    using namespace basOrvikMain;
    if (Index < 0 || Index > 3) return;
    if (!ucViewport1.DIB.DIBhDIB() || cboFrame.ListCount() == 0) {
        if (Index == 3) CloseWithoutAnswer();
        return;
    }
    if (Busy) {
        if (Index != 3) return;
        // The run yields once a frame: it stops there and closes, so nothing it holds is freed
        // under it. The answer is unchanged at once: the window takes nothing over.
        if (Request) Request->changed = false;
        if (OperationRunning)
            CloseRequested = -1;
        else
            CloseWithoutAnswer();
        return;
    }
    if (ucViewport1.RegionMoveReady() && Index != 2) {
        if (Index != 3) return;
        if (forms::MsgBox("Region not fixed yet.  Abort the operation?.", forms::vbYesNo | forms::vbQuestion,
                          BoxTitle) != forms::vbYes)
            return;
        DeleteWorkFile(WorkFile);
        if (Request) Request->changed = false;
        forms::DoEvents();
        forms::Unload(*this);
        return;
    }
    switch (Index) {
        case 0:
            StartPlayer();
            break;
        case 1:
            StopPlayer();
            break;
        case 2: {
            std::optional<forms::BusyPointer> hourglass(std::in_place);
            lblIncomingSize.SetCaption("");
            if (!ReloadAnimation(WorkFile, "Failed to restore.", hourglass)) return;
            FrameCount = cGIF->FramesCount();
            if (FrameCount <= 0) {
                hourglass.reset();
                SaveBlocked = -1;
                forms::MsgBox("Failed to obtain frame count.");
                return;
            }
            SaveBlocked = 0;
            ShowFrameCounts();
            DIBincoming.ClearUp();
            DIBincomingMask.ClearUp();
            ucViewport1.SetCanvasOp(CanvasOpHandScroll);
            SetUpDisplay();
            WorkDone = 0;
            if (SuperimposeMode()) ckbTopPixelAsTransparent.SetEnabled(true);
            cmdOperation[0].SetEnabled(true);
            cmdOperation[2].SetEnabled(false);
            if (SuperimposeMode()) cmdSuperImpose[0].SetEnabled(true);
            cmdSuperImpose[1].SetEnabled(true);
            cmdFixRegion.SetEnabled(true);
            break;
        }
        case 3: {
            std::optional<forms::BusyPointer> hourglass(std::in_place);
            StopPlayback();
            bool saved = false;
            if (WorkDone && !SaveBlocked) {
                DeleteWorkFile(WorkFile);
                forms::DoEvents();
                try {
                    saved = !WorkFile.empty() &&
                            cGIF->Save(WorkFile, 0, cGIF->hasComment() ? cGIF->CommentText() : std::string());
                } catch (...) {
                    saved = false;
                }
                if (!saved) {
                    hourglass.reset();
                    forms::MsgBox("Failed to save processed image to temp file." + WorkFile, forms::vbOKOnly, BoxTitle);
                }
            } else {
                DeleteWorkFile(WorkFile);
            }
            if (Request) Request->changed = saved;
            hourglass.reset();
            forms::DoEvents();
            forms::Unload(*this);
            break;
        }
    }
}

void frmOrvikGIFaniSupImpOrAddBkgd::CloseWithoutAnswer() {
    if (Request) Request->changed = false;
    forms::DoEvents();
    forms::Unload(*this);
}

void frmOrvikGIFaniSupImpOrAddBkgd::CloseIfRequested() {
    if (!CloseRequested) return;
    CloseRequested = 0;
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    CloseWithoutAnswer();
}

void frmOrvikGIFaniSupImpOrAddBkgd::ReportFailedFrames(const std::string& inList) {
    if (inList.empty()) return;
    forms::MsgBox("Failed to rebuild frame(s) " + inList + "; they are left as they were.",
                  forms::vbOKOnly | forms::vbExclamation, BoxTitle);
}
