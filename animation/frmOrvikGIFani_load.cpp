// Loading an animation file, choosing a frame, and the file, frame and frame-data texts.
#include "animation/frmOrvikGIFani.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/basic/format.h"

namespace {

// The error_code overload of file_size does not throw; a missing or unreadable file yields "0", so
// callers always get decimal text that Grouped can parse.
std::string FileLengthText(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? std::string("0") : std::to_string(n);
}

// Goes through a double so the format can group the thousands: "1234567" becomes 1,234,567. Empty
// text counts as 0, and text that std::stod rejects by throwing does too.
std::string Grouped(const std::string& decimal) {
    double v = 0;
    try {
        v = decimal.empty() ? 0.0 : std::stod(decimal);
    } catch (...) {
        v = 0;
    }
    return basic::Format(v, "#,#0");
}

const char* DisposalName(int d) {
    switch (d) {
        case 0: return "Unspecified";
        case 1: return "Don't dispose";
        case 2: return "To background";
        case 3: return "To previous";
        default: return "Disposal ?";
    }
}

}  // namespace

// Returns -1 when the file is taken and 0 when it is refused for a load error, for having no
// frames or for its size. A zero inShowMessages silences the messages only; the fallback at the
// end still runs.
int16_t frmOrvikGIFani::LoadAnimationFile(const std::string& inFileSpec, int16_t inShowMessages) {
    forms::BusyPointer busy;
    const bool workFile = IsWorkFile(inFileSpec);
    // The file goes into an object of its own: cGIF and the view change only when it is taken.
    auto incoming = std::make_unique<clsGIF>();
    const int32_t code = incoming->LoadFromGIFFile(inFileSpec);
    bool taken = false;
    if (code != 0) {
        // The pointer is put back before the message box, which waits for the user.
        busy.Restore();
        if (inShowMessages != 0) incoming->FlagErrMessage(code, inFileSpec + "\r\n", "");
    } else if (incoming->FramesCount() < 1) {
        busy.Restore();
        if (inShowMessages != 0) forms::MsgBox("Not an animated GIF.", forms::vbExclamation, BoxTitle);
    } else {
        // Held in 64 bits because a GIF side can reach 65535, and 65535 x 65535 overflows 32 bits.
        // The limit counts pixels: 2000 x 1500 is exactly 3000000 and passes, 2000 x 1501 is
        // refused.
        const int64_t W = incoming->BgdWidth(), H = incoming->BgdHeight();
        if (W * H > 3000000 || W < 1 || H < 1) {
            busy.Restore();
            if (inShowMessages != 0)
                forms::MsgBox(inFileSpec + "\r\n\r\nFor animated GIF, incoming size unacceptable at " + std::to_string(W) +
                                  " x " + std::to_string(H) + ".",
                              forms::vbExclamation, BoxTitle);
        } else {
            taken = true;
        }
    }

    if (taken) {
        picDisp.SetPicture(imaging::Picture());
        picDisp.Cls();
        cGIF->SwapAnimation(*incoming);
        // A work file is the edited animation coming back: the title, the path and the list
        // of recent images keep naming the user's file.
        if (!workFile) {
            CurrentFilePath = inFileSpec;
            DisplayTitle = inFileSpec;
        }
        // Must be set before SnapshotPalettes, which sizes and fills its per-frame copies from
        // this count.
        FrameCountCache = cGIF->FramesCount();
        // Measured on the file just read, even when it is a work file and CurrentFilePath still
        // names the user's own file.
        FileSizeText = FileLengthText(inFileSpec);
        if (!workFile) AddToMainFileHistory(inFileSpec);
        SnapshotPalettes();
        Preview.FillFrameList();
        Preview.MakeBackgrounds();
        Preview.ClearFilmCells();
        Preview.DrawFilmThumbnails(1);
        cboFrame_Click();
        return -1;
    }

    // Refused. A work file leaves the animation in memory as it is; otherwise the window goes
    // back to its file, read into an object of its own as well.
    if (!workFile && !CurrentFilePath.empty()) {
        forms::BusyPointer again;
        auto previous = std::make_unique<clsGIF>();
        // A successful reread replaces the animation in memory with what the file holds now. A
        // failed one shows no message of its own.
        if (previous->LoadFromGIFFile(CurrentFilePath) == 0 && previous->FramesCount() >= 1) {
            cGIF->SwapAnimation(*previous);
            FrameCountCache = cGIF->FramesCount();
            FileSizeText = FileLengthText(CurrentFilePath);
            ShowFileInfo();
            Preview.FillFrameList();
            cboFrame_Click();
        } else if (cGIF && cGIF->FramesCount() > 0) {
            // The file is gone or unreadable: the animation shown stays, and it is the only copy.
            AnimationChanged = -1;
        }
    }
    return 0;
}

void frmOrvikGIFani::cboFrame_Click() {
    // WindowBusy is nonzero while code moves the lists. Without this test, this handler and
    // cboFrameData_Click could keep setting each other's selection.
    if (WindowBusy != 0) return;
    LetEventsRun();
    Preview.StopPlayback();
    if (cboFrame.ListCount() == 0 || !cGIF) return;
    // Read after LetEventsRun and StopPlayback, since events handled there may move the selection.
    const int idx = cboFrame.ListIndex();
    WindowBusy = -1;
    Preview.DrawCurrentFrame();
    // Row idx stands for frame idx + 1 in both lists. The bounds test covers a data list that is
    // empty or shorter than the frame list.
    if (idx >= 0 && idx < cboFrameData.ListCount()) cboFrameData.SetListIndex(idx);
    WindowBusy = 0;
    Preview.MarkFilmSelection(Preview.FilmFirstFrame);
    // The panel on show follows the selection.
    int panel = -1;
    // Stops at the first visible panel; panel stays -1 when none is shown, and then none of the
    // branches below runs.
    for (int i = GIFaniPanelMain; i <= GIFaniPanelResize && panel < 0; ++i)
        if (fraOperation[i].Visible()) panel = i;
    if (panel == GIFaniPanelModifySettings) {
        ShowFrameSettings();
    } else if (panel == GIFaniPanelFrameSeries) {
        SetShiftButtons();
    } else if (panel == GIFaniPanelResize && cboResizeData.ListCount() == cboFrame.ListCount()) {
        // Reached only when both lists have the same number of rows, so idx names the same frame
        // in each. The flag keeps handlers that test it quiet meanwhile.
        WindowBusy = -1;
        cboResizeData.SetListIndex(idx);
        WindowBusy = 0;
    }
    // Frame numbers start at 1 and list rows at 0, so row 0 gives player frame 1.
    Preview.PlayerFrame = int16_t(idx + 1);
    // RestoreFramePosition sets HoldFilmScroll to keep its own scroll position. With four frames
    // or fewer, the strip has nothing to scroll to.
    if (HoldFilmScroll != 0 || cGIF->FramesCount() <= 4) return;
    const int v = vsbFilm.Value();
    // Four rows count as in view, v to v + 3. With v = 2, rows 2 to 5 leave the bar alone, while
    // row 6 moves it to 6, or to Max if that is lower.
    if (idx < v || idx > v + 3) vsbFilm.SetValue(std::min(idx, vsbFilm.Max()));
}

// Prints FrameCountCache as it stands, so the count must be current before the call. A null cGIF
// shows zero sizes and "N".
void frmOrvikGIFani::ShowFileInfo() {
    const int W = cGIF ? cGIF->BgdWidth() : 0, H = cGIF ? cGIF->BgdHeight() : 0;
    lblFileSpec.SetCaption(DisplayTitle);
    const std::string size = Grouped(FileSizeText);
    lblFileSize.SetCaption("File size:   " + size + "  bytes");
    GlobalExistsText = std::string("Global exists:  ") + (cGIF && cGIF->GlobalPaletteExists() ? "Y" : "N");
    lblInfoOrigFile.SetCaption("Original  file:  " + size + " bytes.  " + std::to_string(FrameCountCache) + " frames" +
                               "   " + "(Bgr size:  " + std::to_string(W) + " x " + std::to_string(H) + "    " +
                               GlobalExistsText + "    Loops: " + std::to_string(cGIF ? cGIF->NetscapeLoops() : 0) +
                               ")");
    lblCurrentFrameCount.SetCaption("Current total:  " + std::to_string(FrameCountCache));
    lblBgdInfo.SetCaption("(Current Bgd: " + std::to_string(W) + " x " + std::to_string(H) + "   " + GlobalExistsText +
                          ")");
}

// Unlike ShowFileInfo, this refreshes FrameCountCache itself and leaves the original-file labels
// alone, so they keep describing the loaded file while the animation is edited.
void frmOrvikGIFani::ShowCurrentInfo() {
    if (!cGIF) return;
    FrameCountCache = cGIF->FramesCount();
    GlobalExistsText = std::string("Global exists:  ") + (cGIF->GlobalPaletteExists() ? "Y" : "N");
    lblCurrentFrameCount.SetCaption("Current total:  " + std::to_string(FrameCountCache));
    lblBgdInfo.SetCaption("(Current Bgd: " + std::to_string(cGIF->BgdWidth()) + " x " + std::to_string(cGIF->BgdHeight()) +
                          "   " + GlobalExistsText + ")");
}

// The frame is stored counting from 1, so an empty selection (ListIndex -1) is saved as 0, which
// RestoreFramePosition rejects.
void frmOrvikGIFani::SaveFramePosition() {
    SavedFrameNumber = int16_t(cboFrame.ListIndex() + 1);
    SavedFilmPosition = int16_t(vsbFilm.Value());
}

// The saved numbers may be out of date if frames were removed since, so they are checked against
// the animation, the scroll bar and the list. If one does not fit, nothing is moved.
void frmOrvikGIFani::RestoreFramePosition() {
    if (cboFrame.ListCount() == 0 || !cGIF || cGIF->FramesCount() < 1) return;
    if (SavedFrameNumber < 1 || SavedFrameNumber > cGIF->FramesCount()) return;
    if (SavedFilmPosition < 0 || SavedFilmPosition > vsbFilm.Max()) return;
    if (SavedFrameNumber > cboFrame.ListCount()) return;
    cboFrame.SetListIndex(SavedFrameNumber - 1);
    vsbFilm.SetValue(SavedFilmPosition);
    // The bar counts from 0 and the film cells from frame 1: a bar value of 4 starts the strip at
    // frame 5, cut back to the last frame if there are fewer.
    int first = vsbFilm.Value() + 1;
    if (first < 0) first = 1;
    if (first > FrameCountCache) first = FrameCountCache;
    Preview.DrawFilmThumbnails(first);
    // Held during the click so that cboFrame_Click redraws the frame without scrolling the strip,
    // even when the saved frame lies outside the four rows in view.
    HoldFilmScroll = -1;
    cboFrame_Click();
    HoldFilmScroll = 0;
}

// Builds one row per frame in frame order, which lets cboFrame_Click and cboFrameData_Click use
// the same index for both lists. The three Any flags are worked out afresh on each run.
void frmOrvikGIFani::FillFrameDataList() {
    if (!cGIF) return;
    clsGIF& g = *cGIF;
    FrameCountCache = g.FramesCount();
    cboFrameData.Clear();
    AnyLocalPalette = AnyTransparency = AnyInterlaced = 0;
    const std::string four = "    ";
    for (int n = 1; n <= g.FramesCount(); ++n) {
        // A frame without an image is listed as 0x0 instead of being skipped, which keeps rows and
        // frame numbers in step.
        const clsDIB* img = g.FrameDIBXOR(n);
        const int w = img ? img->DIBWidth() : 0, h = img ? img->DIBHeight() : 0;
        std::string line = std::to_string(n) + four + std::to_string(w) + "x" + std::to_string(h) + "  ";
        line += "[" + std::to_string(g.FrameLeft(n)) + ", " + std::to_string(g.FrameTop(n)) + "]" + four;
        line += "Delay: " + std::to_string(g.FrameDelay(n)) + four;
        const bool transp = g.FrameUseTransparentColor(n);
        line += std::string("Transp: ") + (transp ? "Y" : "N") + "  ";
        if (transp) {
            // Red is in the low byte: 0x336699 prints as RGB( 153,102,51).
            const uint32_t c = g.FrameTransparentColor(n);
            line += "At " + std::to_string(int(g.FrameTransparentColorIndex(n))) + " / RGB( " + std::to_string(c & 0xFF) +
                    "," + std::to_string((c >> 8) & 0xFF) + "," + std::to_string((c >> 16) & 0xFF) + ")";
        } else {
            line += "(No transp color)";
        }
        line += four + DisposalName(g.FrameDisposalMethod(n)) + four;
        const bool local = g.LocalPaletteUsed(n);
        const int count = local ? g.LocalPaletteEntries(n) : g.GlobalPaletteEntries();
        line += std::string(local ? "Local" : "Global") + "-" + std::to_string(count);
        // GIF colour tables come in powers of two, so 100 entries need a table of 128. The suffix
        // appears only when the table is larger than the count.
        const int tableSize = clsGIF::PaletteSizeForCount(count);
        if (tableSize > count) line += " (as " + std::to_string(tableSize) + ")";
        line += four + "I'laced: " + (g.FrameInterlaced(n) ? "Y" : "N");
        cboFrameData.AddItem(line);
        if (local) AnyLocalPalette = -1;
        if (transp) AnyTransparency = -1;
        if (g.FrameInterlaced(n)) AnyInterlaced = -1;
    }
    if (cboFrameData.ListCount() > 0) {
        // ListIndex can be -1 with nothing selected; the clamp turns that into the first row and
        // also holds a too large index to the last one.
        const int i = cboFrame.ListCount() > 0 ? cboFrame.ListIndex() : 0;
        cboFrameData.SetListIndex(std::clamp(i, 0, cboFrameData.ListCount() - 1));
    }
}

// Copies the palettes into flat arrays with four slots per entry, the fourth left at 0. Entry 5
// sits at 20, 21 and 22, and 256 entries fill the 1024 slots.
void frmOrvikGIFani::SnapshotPalettes() {
    if (!cGIF) return;
    clsGIF& g = *cGIF;
    int16_t r = 0, gr = 0, b = 0;
    if (g.GlobalPaletteExists()) {
        GlobalPaletteSnapshot.assign(1024, 0);
        const int entries = std::clamp<int>(g.GlobalPaletteEntries(), 0, 256);
        for (int i = 0; i < entries; ++i) {
            g.GlobalPaletteR_G_B_Get(i, r, gr, b);
            GlobalPaletteSnapshot[size_t(4 * i)] = r;
            GlobalPaletteSnapshot[size_t(4 * i + 1)] = gr;
            GlobalPaletteSnapshot[size_t(4 * i + 2)] = b;
        }
    } else {
        // A single element instead of 1024 marks an animation without a global palette, so code
        // reading the snapshot must check its size before indexing.
        GlobalPaletteSnapshot.assign(1, 0);
    }
    // The frame count comes from FrameCountCache, which must match cGIF here. Frames without local
    // entries keep an array of zeros.
    LocalPaletteSnapshots.assign(size_t(std::max<int>(0, FrameCountCache)), std::array<int16_t, 1024>{});
    for (int f = 1; f <= FrameCountCache; ++f) {
        auto& col = LocalPaletteSnapshots[size_t(f - 1)];
        const int entries = std::clamp<int>(g.LocalPaletteEntries(f), 0, 256);
        for (int i = 0; i < entries; ++i) {
            g.LocalPaletteR_G_B_Get(f, i, r, gr, b);
            col[size_t(4 * i)] = r;
            col[size_t(4 * i + 1)] = gr;
            col[size_t(4 * i + 2)] = b;
        }
    }
}

// The counterpart of the list step in cboFrame_Click: a row picked here selects the same row in
// cboFrame. The busy test ends the round trip when the change came from there.
void frmOrvikGIFani::cboFrameData_Click() {
    if (WindowBusy != 0 || cboFrameData.ListCount() == 0) return;
    const int i = cboFrameData.ListIndex();
    if (i >= 0 && i < cboFrame.ListCount()) cboFrame.SetListIndex(i);
}

void frmOrvikGIFani::cmdListDataSummary_Click() {
    if (CommandsHeld() || FrameCountCache < 1) return;
    Preview.StopPlayback();
    // Rows count from 0 and startFrame from 1, hence the added 1.
    SummaryRequest request{.source = GIFaniSummaryFromEditor,
                           .startFrame = int16_t(cboFrame.ListIndex() + 1),
                           .printTitle = lblFileSpec.Caption()};
    ShowAnimationDialog("frmOrvikGIFaniDataSummary", request);
}

// The handlers capture the bare this pointer, so none of them may run once the window is gone.
void frmOrvikGIFani::WireLoading() {
    cboFrame.Click.Connect([this] { cboFrame_Click(); });
    cboFrameData.Click.Connect([this] { cboFrameData_Click(); });
    cmdListDataSummary.Click.Connect([this] { cmdListDataSummary_Click(); });
}
