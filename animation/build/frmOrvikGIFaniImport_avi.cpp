// The import window's videos: every frame of the first video stream of an AVI file read into the
// animation with one common delay, then passed once through the work GIF file.
#include "animation/build/frmOrvikGIFaniImport.h"

#include "animation/build/basGIFaniImport.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"

bool frmOrvikGIFaniImport::ImportAVI(const std::string& path, std::string& reason) {
    reason.clear();
    forms::BusyPointer hourglass;
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, true, true);
    if (Closing()) return false;  // closed while the bar was shown
    basGIFaniImport::VideoImport video;
    const basGIFaniImport::VideoImportResult result =
        basGIFaniImport::ImportVideo(path, *cGIF, video, [this](int32_t k, int32_t n) {
            basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, basic::CLng(k * 100.0 / n), true);
            // Closed meanwhile: no more frames are read.
            return !Closing();
        });
    if (Closing()) return false;
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    if (Closing()) return false;
    hourglass.Restore();
    if (result == basGIFaniImport::VideoImportResult::TooManyFrames)
        forms::MsgBox("Frame count in excess of " + std::to_string(clsGIF::MaxGIFFrames), forms::vbOKOnly, BoxTitle);
    reason = video.Reason;
    if (result != basGIFaniImport::VideoImportResult::Imported) return false;
    FrameCount = int16_t(video.Frames);
    CommonDelay = video.Delay;
    GlobalPaletteFlag = video.GlobalPalette;
    return true;
}

bool frmOrvikGIFaniImport::ImportVideoFile(const std::string& path) {
    std::string reason;
    if (!ImportAVI(path, reason)) {
        // A window closed during the import says nothing more.
        const std::string why = reason.empty() ? std::string() : basic::kCrLf + basic::kCrLf + reason;
        if (!Closing()) forms::MsgBox("Failed to open " + path + why, forms::vbOKOnly, basic::AppTitle);
        return false;
    }
    basOrvikMain::DeleteWorkFile(WorkFile);
    cGIF->Save(WorkFile, 0, "");
    forms::DoEvents();
    if (Closing()) {
        basOrvikMain::DeleteWorkFile(WorkFile);
        return false;
    }
    if (!basOrvikMain::FileExists(WorkFile)) {
        forms::MsgBox("Failed to convert this file." + path, forms::vbOKOnly, basic::AppTitle);
        return false;
    }
    const int32_t code = cGIF->LoadFromGIFFile(WorkFile);
    if (code != 0) {
        cGIF->FlagErrMessage(code, "Temp file: " + WorkFile, BoxTitle);
        return false;
    }
    basOrvikMain::DeleteWorkFile(WorkFile);
    return true;
}
