// Images brought into the animation from files (Replace, + Ld Before, + Ld After) and the two
// frame dialogs of the Edit-frame-series panel.
#include <cstdio>
#include <vector>

#include "animation/frmOrvikGIFani.h"
#include "animation/frmOrvikGIFaniEditImage.h"
#include "animation/gif_frame_pixels.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/text.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "codecs/gif_imaging_hook.h"
#include "core/clsDIB.h"
#include "platform/imaging/imaging.h"

namespace {

using basic::kCrLf;
const char* const kFilter = "Images (*.gif;*.png;*.bmp;*.jpg;*.jpeg;*.tif;*.tiff)|*.gif;*.png;*.bmp;*.jpg;*.jpeg;*.tif;*.tiff|";

// Judges by content, not by extension: a GIF signature is six bytes long. A PNG that was renamed
// to .gif is therefore not taken for a GIF. A shorter file passes on just the bytes that were
// read.
bool IsGIFFile(const std::string& path) {
    uint8_t head[6] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return imaging::Sniff(head, n) == imaging::Format::GIF;
}

// Takes only the size from the header; the pixels are never allocated.
struct SizeProbe : imaging::PixelSink {
    int w = 0, h = 0;
    bool Begin(int width, int height, bool) override {
        w = width;
        h = height;
        // Returning false ends the decode once the size is known, so a huge picture costs no pixel
        // memory before the limits are checked.
        return false;
    }
    uint8_t* Row(int) override { return nullptr; }
};

}  // namespace

// Despite its name it keeps no picture: it probes the size and decides whether the file may be
// used. True means that it is readable, within the pixel limit, and accepted by the user if large.
bool frmOrvikGIFani::LoadIncomingImage(const std::string& inPath) {
    picNoAutoRedraw.Cls();
    // Done before the probe, so that the picture loader can also read GIF files.
    InstallGIFIntoImaging();
    SizeProbe probe;
    imaging::DecodeFileInto(inPath, probe);
    // Both values are still at their initial zero when the decoder never reached Begin, which is
    // how an unreadable file shows itself.
    if (probe.w == 0 && probe.h == 0) {
        // Nothing the picture loader reads (not only a decoder that raised): say so.
        forms::MsgBox(inPath + kCrLf + kCrLf + "Failed to load this file." + kCrLf, forms::vbOKOnly, BoxTitle);
        return false;
    }
    const int w = probe.w, h = probe.h;
    if (w <= 0 || h <= 0) {
        forms::MsgBox(basic::kNoImageText, forms::vbOKOnly, BoxTitle);
        return false;
    }
    // A hard limit, computed in 64 bits so that large sides cannot overflow. 2000 x 1500 is
    // exactly 3,000,000 and goes on to the question below.
    if (int64_t(w) * int64_t(h) > 3000000) {
        forms::MsgBox(basic::kTooLargeText, forms::vbOKOnly, BoxTitle);
        return false;
    }
    // A soft limit: one side over it is enough to ask, so 700 x 100 asks although it has few
    // pixels, and 640 x 480 does not.
    if (w > 640 || h > 480) {
        if (forms::MsgBox("Incoming image at " + std::to_string(w) + " x " + std::to_string(h) + kCrLf +
                              "appears to be too large.  Proceed still?" + kCrLf,
                          forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
            return false;
    }
    return true;
}

// Gives a GIF path ready for the frame operations, or an empty string after a cancel, refusal or
// failure, with any message already shown. A GIF is returned as chosen; other formats return the
// work file, which the caller deletes after use.
std::string frmOrvikGIFani::ChooseIncomingFrame() {
    std::string name;
    const std::string path = basOrvikMain::CommonDialog.ShowOpen(this, name, kFilter, 0, -1);
    if (path.empty()) return {};
    if (!LoadIncomingImage(path)) return {};
    if (IsGIFFile(path)) return path;
    // Other formats come in through a one-frame GIF work file.
    imaging::Image img;
    const std::string work = basOrvikMain::TempFolder + "tmpIncomingFrame.gif";
    // The count is tested first because frame 1 may not exist. If that frame has a transparent
    // colour, the converted picture is written with the same one.
    const bool firstTransparent = cGIF->FramesCount() > 0 && cGIF->FrameUseTransparentColor(1);
    if (!imaging::DecodeFile(path, img) || img.Empty() ||
        !gif_frame_pixels::WriteIncomingAsGIF(img, work, firstTransparent, firstTransparent ? cGIF->FrameTransparentColor(1) : 0)) {
        // A failed conversion may have left a partly written file, so it is removed here; callers
        // return at once on an empty result.
        basOrvikMain::DeleteWorkFile(work);
        forms::MsgBox(path + kCrLf + kCrLf + "Failed to load this file." + kCrLf, forms::vbOKOnly, BoxTitle);
        return {};
    }
    return work;
}

namespace {
bool FirstFrameQuestion() {
    return forms::MsgBox("Replacing first frame might affect backgound width and height, thus" + kCrLf +
                             "possibly affecting subsequent frame(s).  (i)  If the size of new first frame" + kCrLf +
                             "is greater, screen size will be enlarged and (ii) The [left, top] value of" + kCrLf +
                             "first frame is set to [0, 0] automatically." + kCrLf + kCrLf + "Proceed still?",
                         forms::vbYesNo | forms::vbQuestion, frmOrvikGIFani::BoxTitle) == forms::vbYes;
}

// The list has one entry per frame, so a full list means no room: with exactly MaxGIFFrames
// entries the insertion is already refused.
bool AtFrameLimit(forms::ComboBox& cboFrame) {
    if (cboFrame.ListCount() < clsGIF::MaxGIFFrames) return false;
    forms::MsgBox("Will exceed max number of frames allowed; " + std::to_string(clsGIF::MaxGIFFrames) + " being the limit.",
                  forms::vbOKOnly, frmOrvikGIFani::BoxTitle);
    return true;
}
}  // namespace

void frmOrvikGIFani::ReplaceFrame() {
    const int k = cboFrame.ListIndex() + 1;
    // With nothing selected the list index is -1, which makes k 0, and there is no frame to work
    // on.
    if (k < 1) return;
    // Asked before the file dialog, since a refusal makes choosing a file pointless.
    if (k == 1 && !FirstFrameQuestion()) return;
    const std::string file = ChooseIncomingFrame();
    if (file.empty()) return;
    SaveFramePosition();
    const bool ok = cGIF->FrameReplaceImage(file, k);
    // Deletes by the fixed work-file name and not by the returned path, because file may be the
    // user's own GIF. It comes after the replacement, which still reads the file.
    basOrvikMain::DeleteWorkFile(basOrvikMain::TempFolder + "tmpIncomingFrame.gif");
    if (ok) {
        // Replacing frame 1 can change the screen size, so the backgrounds are rebuilt before the
        // window is refreshed. The frame count stays the same, unlike in the two insert commands.
        if (k == 1) RebuildBackgrounds();
        AfterSeriesOperation();
        RestoreFramePosition();
    } else {
        forms::MsgBox("Failed to replace an image frame.", forms::vbOKOnly, BoxTitle);
    }
}

// Inserts at the current number: with frame 3 selected, the new picture becomes frame 3 and the
// old one frame 4. At frame 1 it makes a new first frame, hence the same question as in
// ReplaceFrame.
void frmOrvikGIFani::LoadFrameBefore() {
    if (AtFrameLimit(cboFrame)) return;
    const int k = cboFrame.ListIndex() + 1;
    if (k < 1) return;
    if (k == 1 && !FirstFrameQuestion()) return;
    const std::string file = ChooseIncomingFrame();
    if (file.empty()) return;
    const bool ok = cGIF->FrameInsertImage(file, k);
    basOrvikMain::DeleteWorkFile(basOrvikMain::TempFolder + "tmpIncomingFrame.gif");
    if (ok) {
        // The cached count is raised before the refresh steps, so they already see the new number
        // of frames.
        ++FrameCountCache;
        if (k == 1) RebuildBackgrounds();
        AfterSeriesOperation();
    } else {
        forms::MsgBox("Failed to insert an image frame.", forms::vbOKOnly, BoxTitle);
    }
}

// Inserts at k + 1, which is at least 2, so the first frame is never touched and neither the
// question nor a background rebuild is needed.
void frmOrvikGIFani::LoadFrameAfter() {
    if (AtFrameLimit(cboFrame)) return;
    const int k = cboFrame.ListIndex() + 1;
    if (k < 1) return;
    const std::string file = ChooseIncomingFrame();
    if (file.empty()) return;
    const bool ok = cGIF->FrameInsertImage(file, k + 1);
    basOrvikMain::DeleteWorkFile(basOrvikMain::TempFolder + "tmpIncomingFrame.gif");
    if (ok) {
        ++FrameCountCache;
        AfterSeriesOperation();
        // Moves on to the new frame: from index 2, frame 3, the picture went in as frame 4, at
        // index 3. It follows the refresh because the new entry must be in the list first.
        cboFrame.SetListIndex(cboFrame.ListIndex() + 1);
    } else {
        forms::MsgBox("Failed to insert an image frame.", forms::vbOKOnly, BoxTitle);
    }
}

void frmOrvikGIFani::RunEditSettingDialog() {
    if (CommandsHeld()) return;
    basOrvikMain::CloseFloatingForms();
    // The position is saved before the dialog and restored after the refresh, so the user returns
    // to the same frame and film position.
    SaveFramePosition();
    // A dialog that never answers counts as aborted.
    FrameSettingRequest request{.frame = int16_t(cboFrame.ListIndex() + 1)};
    ShowAnimationDialog("frmOrvikGIFaniEditSetting", request);
    // Leaves without a refresh if the dialog was cancelled or never filled in its answer, since
    // nothing was changed.
    if (!request.applied) return;
    FillFrameDataList();
    AfterSeriesOperation();
    RestoreFramePosition();
}

void frmOrvikGIFani::RunEditImageDialog() {
    if (CommandsHeld()) return;
    // Marks the window as busy for the whole time the dialog is up; it is cleared after the events
    // that queued up meanwhile have run.
    WindowBusy = -1;
    FrameEditRequest request{.frame = cboFrame.ListIndex() + 1,
                             .fileName = basOrvikMain::GetPathPart(CurrentFilePath, 5)};
    {
        forms::BusyPointer busy;
        basOrvikMain::CloseFloatingForms();
        SaveFramePosition();
        ShowAnimationDialog("frmOrvikGIFaniEditImage", request);
    }
    LetEventsRun();
    WindowBusy = 0;
    if (request.framesChanged) {
        FillFrameDataList();
        AfterSeriesOperation();
        RestoreFramePosition();
        // The edited frames become the new starting point: the palette snapshot is taken again,
        // the pending panel and palette changes are dropped, and the palette undo button, index 2,
        // is disabled because its earlier state no longer fits. The animation itself is marked as
        // changed.
        SnapshotPalettes();
        AnimationChanged = -1;
        PanelChangesPending = 0;
        PaletteChangesPending = 0;
        cmdPaletteBrightenDarken[2].SetEnabled(false);
    }
    LetEventsRun();
}
