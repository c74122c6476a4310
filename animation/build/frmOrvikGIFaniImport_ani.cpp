// The import window's animated cursors: the checks before the import, the steps drawn into the
// film strip as the cursor shows them, their display times, and the steps turned into frames.
#include "animation/build/frmOrvikGIFaniImport.h"
#include "platform/basic/text.h"

#include <cstdio>
#include <vector>

#include "animation/build/basGIFaniImport.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "codecs/basICOaaa.h"
#include "codecs/clsCurANI.h"
#include "codecs/clsGIF.h"
#include "codecs/clsICO.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "codecs/windows/basICOaux.h"
#include "platform/basic/files.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/imaging/cursor.h"

namespace {

using basic::kCrLf;
// An animated cursor is read whole; the cursor loader takes none larger.
constexpr int64_t kMaxCursorFileBytes = 64LL * 1024 * 1024;

// The fields of a cursor summary ("count/colours/bits/width/height/hotx/hoty").
std::vector<int32_t> SummaryFields(const std::string& summary) {
    // Splits at each slash and always yields at least one field, even for an empty summary, so
    // callers must check the size before indexing. For example "1/256/8/32/48/0/0" gives seven
    // fields, with width 32 at index 3 and height 48 at index 4.
    std::vector<int32_t> out;
    size_t start = 0;
    for (;;) {
        const size_t bar = summary.find('/', start);
        // On the last field bar is npos, so the length is huge and substr simply stops at the end
        // of the string.
        out.push_back(basic::CLng(basic::Val(summary.substr(start, bar - start))));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

}  // namespace

// Only picture 0 is extracted and decoded here. Its size is left in FrameWidth and FrameHeight,
// which ConvertANIToGIF later uses for every frame, so this check has to succeed before
// ImportCursor runs.
bool frmOrvikGIFaniImport::CheckCursorFile(const std::string& path, bool& is32Bit) {
    is32Bit = false;
    const int32_t count = cCurANI->GetFrameCountInANI(path);
    if (count == 0 || count == 1) {
        forms::MsgBox("Not a valid ANI or frame count greater than 128.", forms::vbOKOnly, BoxTitle);
        return false;
    }
    if (count > clsGIF::MaxGIFFrames) {
        forms::MsgBox("Frame count greater than " + std::to_string(clsGIF::MaxGIFFrames), forms::vbOKOnly, BoxTitle);
        return false;
    }
    const std::string probe = basOrvikMain::TempFolder + "ANI_Tmp_00";
    const bool extracted = cCurANI->ExtractFrame(probe, path, 0);
    // The probe is loaded only if it was extracted. The detailed reason is likewise asked for only
    // then, since otherwise there is no picture to examine.
    if (!extracted || basICOaux::LoadIconFileToDIB(*cICO, probe, DIB32, 2, 0, 0, 0) == -1) {
        const std::string why = extracted ? basGIFaniImport::CursorFrameRefusal(probe, 1) : std::string();
        forms::MsgBox(std::string("Failed to retrieve frames from the file") + (why.empty() ? "" : kCrLf + kCrLf + why),
                      forms::vbOKOnly, basic::AppTitle);
        return false;
    }
    basOrvikMain::DeleteWorkFile(probe);
    // The size must be taken before ClearUp empties the DIB.
    FrameWidth = DIB32.DIBWidth();
    FrameHeight = DIB32.DIBHeight();
    DIB32.ClearUp();
    const int32_t bpp = cCurANI->getFrameBPP(path, 0);
    lblANIData.SetCaption("Frame count:  " + std::to_string(count) + "       Actual frame size:  " +
                          std::to_string(FrameWidth) + " x " + std::to_string(FrameHeight) + "       BPP:  " +
                          std::to_string(bpp));
    is32Bit = bpp == 32;
    return true;
}

// The steps depend on each other: the count sizes the tables, ExtractANIFrames fills StepPictures
// and Jiffies, and ConvertANIToGIF builds the animation from both.
bool frmOrvikGIFaniImport::ImportCursor(const std::string& path) {
    const int16_t n = CountCursorSteps(path);
    FrameCount = n;
    if (n == 0) {
        forms::MsgBox("Failed to obtain any frame from the file.", forms::vbOKOnly, BoxTitle);
        return false;
    }
    if (!ExtractANIFrames(path, n)) return false;
    return ConvertANIToGIF();
}

// Finds the number of steps by drawing into a scratch device context until a step is refused.
// Returns 0 when the cursor cannot be loaded or the first draw fails.
int16_t frmOrvikGIFaniImport::CountCursorSteps(const std::string& path) {
    imaging::HCURSOR cursor = imaging::LoadCursorFromFile(path);
    if (!cursor) return 0;
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    if (!dc) {
        imaging::DestroyCursor(cursor);
        return 0;
    }
    int16_t n = 0;
    while (n < 128 && imaging::DrawIconEx(dc, 0, 0, cursor, 32, 32, unsigned(n), nullptr, imaging::DI_NORMAL)) ++n;
    gdi::DeleteDC(dc);
    imaging::DestroyCursor(cursor);
    // If steps 0 to 11 draw and step 12 is refused, the count is 12. A cursor that still draws at
    // the limit of 128 has shown no end to its steps and counts as one picture.
    return n == 128 ? 1 : n;
}

// Repeats the empty cell down the whole film. It must run before the steps are drawn, because it
// paints over everything in the strip.
void frmOrvikGIFaniImport::DrawFilmCells() {
    const int h = picFilm.InnerHeightPixels();
    gdi::HDC src = picOuterFrame[0].hDC();
    for (int y = 0; y <= h - 1; y += CellHeight)
        gdi::BitBlt(picFilm.hDC(), 0, y, CellWidth, CellHeight, src, 0, 0, 0xCC0020);
    picFilm.SetPictureFromImage();
}

void frmOrvikGIFaniImport::SetFilmScrollRange() {
    // With 10 steps the film is 500 pixels high; in a base 200 pixels high the range becomes 500 -
    // 200 + 2 = 302. A film that fits gives zero or less and leaves nothing to scroll.
    const int max = basic::CLng(double(picFilm.InnerHeightPixels()) - picANISeriesBase.InnerHeightPixels() + 2);
    // Back to the top first, so the old position cannot lie outside a shorter new range.
    VsbANISeries.SetValue(0);
    if (max > 0) {
        VsbANISeries.SetMax(max);
        VsbANISeries.SetSmallChange(CellHeight);
        VsbANISeries.SetLargeChange(std::max(1, picANISeriesBase.InnerHeightPixels()));
    } else {
        VsbANISeries.SetMax(0);
    }
}

// Draws each step twice: at its own size into StepPictures for the conversion, and at 32 x 32 into
// the film for display. The display times are read last, once every picture has been obtained.
bool frmOrvikGIFaniImport::ExtractANIFrames(const std::string& path, int16_t n) {
    if (n < 1) {
        forms::MsgBox(path + kCrLf + "Failed to read this ANI file", forms::vbOKOnly, BoxTitle);
        return false;
    }
    // The size matters as well as the zeros: ReadANIJiffies takes it as the number of steps to
    // look for.
    Jiffies.assign(size_t(n), 0);
    imaging::HCURSOR cursor = imaging::LoadCursorFromFile(path);
    if (!cursor) {
        forms::MsgBox(path + kCrLf + "Failed to retrieve frames from the file", forms::vbOKOnly, BoxTitle);
        return false;
    }
    forms::BusyPointer hourglass;
    const std::string work = basOrvikMain::TempFolder + "tmpGIFPal.tmp";
    // A step that cannot be imported ends the import with the reason (none when the window was
    // closed meanwhile).
    auto refuse = [&](const std::string& why) {
        // The cursor handle and the work file are released here for every exit through refuse; an
        // exit that bypasses it must release both itself.
        imaging::DestroyCursor(cursor);
        basOrvikMain::DeleteWorkFile(work);
        if (!why.empty()) {
            hourglass.Restore();
            forms::MsgBox(path + kCrLf + why, forms::vbOKOnly, BoxTitle);
        }
        return false;
    };
    SetPictureInnerSize(picFilm, CellWidth, n * CellHeight);
    forms::DoEvents();
    // DoEvents lets the user close the window, so each call is followed by this check before the
    // controls are used again. The empty reason ends the import silently.
    if (Closing()) return refuse("");
    SetFilmScrollRange();
    DrawFilmCells();
    StepPictures.assign(size_t(n), imaging::Picture());
    for (int i = 0; i < n; ++i) {
        if (!cCurANI->ExtractFrame(work, path, i)) {
            // Step i takes picture i of the file: a cursor with fewer pictures than steps shows
            // some of them more than once.
            imaging::CursorInfo info;
            // With 4 pictures and 6 steps, extraction fails at i = 4, and 4 >= 4 picks the message
            // about repeated pictures. A failure below the picture count, or without cursor
            // information, is reported as an unreadable frame.
            const bool repeats = imaging::GetCursorInfo(cursor, info) && i >= info.frames;
            return refuse(repeats ? "The cursor plays " + std::to_string(n) + " steps from only " +
                                        std::to_string(info.frames) +
                                        " pictures, showing some of them more than once; such a cursor is not "
                                        "imported."
                                  : "Frame " + std::to_string(i + 1) + " cannot be read from the file.");
        }
        basICOaaa::CursorFileHeader header;
        std::vector<basICOaaa::CursorDirEntry> entries;
        const std::vector<int32_t> f = SummaryFields(basICOaaa::CursorFileSummary(work, header, entries));
        const std::string unusable = basGIFaniImport::CursorFrameRefusal(work, i + 1);
        // Five fields are needed because the width and height are read from indexes 3 and 4 just
        // below.
        if (f.size() < 5 || f[0] == 0 || !unusable.empty())
            return refuse(unusable.empty() ? "Frame " + std::to_string(i + 1) + " is not a cursor picture." : unusable);
        const int32_t w = f[3], h = f[4];
        SetPictureInnerSize(picImageTemp, w, h);
        // The box is reused for every step, so the previous step must be wiped before the next is
        // drawn over it.
        picImageTemp.Cls();
        forms::DoEvents();
        if (Closing()) return refuse("");
        // The extracted file supplies only the checks and the size; the pixels come from the
        // loaded cursor, drawn at step i.
        if (!imaging::DrawIconEx(picImageTemp.hDC(), 0, 0, cursor, w, h, unsigned(i), nullptr, imaging::DI_NORMAL)) {
            imaging::DestroyCursor(cursor);
            Jiffies.assign(1, 0);
            ResetANIView();
            hourglass.Restore();
            forms::MsgBox("Failed to retrieve one of the frames, i.e. " + std::to_string(i) + kCrLf, forms::vbOKOnly,
                          basic::AppTitle);
            basOrvikMain::DeleteWorkFile(work);
            return false;
        }
        picImageTemp.SetPictureFromImage();
        StepPictures[size_t(i)] = picImageTemp.Image();
        gdi::SetStretchBltMode(picFilm.hDC(), 4);
        // Cells are 50 pixels apart, so step 2 lands at y = 8 + 2 x 50 = 108.
        gdi::StretchBlt(picFilm.hDC(), CellImageLeft, CellImageTop + CellHeight * i, 32, 32, picImageTemp.hDC(), 0, 0,
                        w, h, 0xCC0020);
        forms::DoEvents();
        if (Closing()) return refuse("");
    }
    imaging::DestroyCursor(cursor);
    basOrvikMain::DeleteWorkFile(work);
    if (!ReadANIJiffies(path)) {
        Jiffies.assign(1, 0);
        ResetANIView();
        hourglass.Restore();
        forms::MsgBox(path + kCrLf + "Failed to read jiffies info of file.", forms::vbOKOnly, basic::AppTitle);
        return false;
    }
    picFilm.SetPictureFromImage();
    VsbANISeries.SetValue(0);
    picANITest.Refresh();
    return true;
}

bool frmOrvikGIFaniImport::ReadANIJiffies(const std::string& path) {
    std::vector<uint8_t> file;
    if (!basic::ReadRegularFile(path, file, kMaxCursorFileBytes) || file.empty()) return false;
    std::vector<int16_t> jiffies;
    // Read into a local table, so Jiffies keeps its size and contents when the file's times cannot
    // be read.
    if (!basGIFaniImport::ReadANIJiffies(file, int(Jiffies.size()), jiffies)) return false;
    Jiffies = jiffies;
    return true;
}

// Turns StepPictures into frames 1 to n of cGIF, each with the size of picture 0. An exception
// anywhere ends as a plain false with the progress bar reset.
bool frmOrvikGIFaniImport::ConvertANIToGIF() {
    try {
        basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, true, true);
        // Must come before cGIF is touched, since the pointer is null once the window is gone.
        if (Closing()) return false;  // closed while the bar was shown
        cGIF->ClearUp();
        const int n = int(StepPictures.size());
        for (int k = 1; k <= n; ++k) {
            DIB32.ClearUp();
            if (!DIB32.CreateBlankDIB(FrameWidth, FrameHeight, 32, 0xFFFFFF, false, true)) return false;
            DIB32.CreateDIBFromPic(StepPictures[size_t(k - 1)]);
            // Frames count from 1 but both tables from 0, hence k - 1. A step without an entry in
            // the table gets one jiffy.
            const int16_t delay = basGIFaniImport::JiffiesToDelay(size_t(k - 1) < Jiffies.size() ? Jiffies[size_t(k - 1)] : 1);
            if (!basGIFaniImport::AppendPictureFrame(*cGIF, k, FrameWidth, FrameHeight, DIB32, *cPal, *cPalDither, delay,
                                                     basGIFaniImport::kCursorTransparentColor)) {
                forms::MsgBox("Failed to convert to GIF DIB", forms::vbOKOnly, BoxTitle);
                return false;
            }
            basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, basic::CLng(k * 100.0 / n), true);
            if (Closing()) return false;
        }
        DIB32.ClearUp();
        // Settled only after the last frame is in, because the result speaks for the whole
        // animation.
        GlobalPaletteFlag = basGIFaniImport::SettleImportedPalettes(*cGIF, FrameWidth, FrameHeight);
        basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
        return true;
    } catch (...) {
        basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
        return false;
    }
}

bool frmOrvikGIFaniImport::ApplyCursorDelays() {
    // The sizes must match exactly, since the loop reads one table entry per frame; on a mismatch
    // no delay is changed.
    if (!cGIF || size_t(cGIF->FramesCount()) != Jiffies.size()) return false;
    for (int k = 1; k <= cGIF->FramesCount(); ++k)
        cGIF->FrameDelay(k, basGIFaniImport::JiffiesToDelay(Jiffies[size_t(k - 1)]));
    return true;
}
