// The animation preview: backdrops, the current frame stretched into the display, the film strip's
// cells and the timer-driven player.
#include "animation/basGIFaniPreview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/basOrvikMain_windows.h"
#include "codecs/clsGIF.h"
#include "core/clsDIB.h"
#include "platform/basic/numeric.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000;  // red in the low byte
using gdi::colour::kBlack;
constexpr int kNumberColumn = 18;                       // x 0 to 17

// The picture goes and the back colour shows; CurrentX/Y stay.
void Clear(forms::PictureBox& box) {
    // The drawing position is read before the wipe and written back after it, so neither the
    // picture change nor Cls can move where the box prints next.
    const double cx = box.CurrentX, cy = box.CurrentY;
    box.SetPicture(imaging::Picture());
    box.Cls();
    box.CurrentX = cx;
    box.CurrentY = cy;
}

// Accepts null, and wants both the bitmap and its device context. Callers dereference the pointer
// or draw on its DC only after this has returned true.
bool HasBitmap(const clsDIB* d) { return d && d->DIBhDIB() && d->DIBhDC(); }

}  // namespace

basGIFaniPreview::basGIFaniPreview() : savedUnder_(std::make_unique<clsDIB>()) {}
basGIFaniPreview::~basGIFaniPreview() = default;

// The host structure is copied, so fields the caller changes in its own copy afterwards have no
// effect until the next Bind; the objects behind the pointers remain shared. Zeroing the two frame
// marks makes the next composition start from the backdrop, because the bitmaps may be new ones.
void basGIFaniPreview::Bind(const GIFaniPreviewHost& host) {
    host_ = host;
    lastDrawn_ = 0;
    savedFrame_ = 0;
}

// The cached count is limited to 0 up to the GIF's own count: a cache of 12 over 10 frames gives
// 10, and a negative cache gives 0.
int basGIFaniPreview::FrameCount() const {
    if (!host_.gif) return 0;
    const int cached = host_.FrameCountCache ? *host_.FrameCountCache : host_.gif->FramesCount();
    // A stale count never reaches past the frames there are.
    return std::max(0, std::min<int>(cached, host_.gif->FramesCount()));
}

void basGIFaniPreview::Yield() {
    if (host_.LetEventsRun) host_.LetEventsRun();
    else forms::DoEvents();
}

// A false result also guarantees that cboFrame is not null, and callers dereference it on the
// strength of that.
bool basGIFaniPreview::FrameListEmpty() const { return !host_.cboFrame || host_.cboFrame->ListCount() == 0; }

uint32_t basGIFaniPreview::FilmColor() const { return host_.FilmBackColor ? *host_.FilmBackColor : 0xC0C0C0; }

// Maps an unusable selection to a usable one: -1 (nothing selected) or anything above 3 becomes 0,
// and 3 becomes 1 where the host does not offer actual sizes. The drawing routines can therefore
// compare the result without range checks.
int basGIFaniPreview::Pattern() const {
    int p = host_.cboBgdPattern ? host_.cboBgdPattern->ListIndex() : 0;
    if (p < 0 || p > 3) p = 0;
    if (p == GIFaniBgdActualSize && !host_.ActualSizePattern) p = GIFaniBgdTransparent;
    return p;
}

int32_t basGIFaniPreview::PlayerInterval(int16_t inDelay) {
    // The file holds an unsigned 16-bit delay; in 32 bits the product cannot overflow.
    const int32_t d = int32_t(uint16_t(inDelay));
    // A delay of 0 gives 10 ms and a delay of 5 gives 50 ms. The cap takes effect from 6554, whose
    // 65540 becomes 65535. A stored -1 is read as 65535 and is capped as well.
    if (d < 1) return 10;
    return std::min<int32_t>(d * 10, TimerMaxInterval);
}

// ---- backdrops ----

void basGIFaniPreview::ApplyBackdrop(clsDIB& inDest, int inFrame) {
    if (!HasBitmap(&inDest) || !host_.gif) return;
    const int p = Pattern();
    // An opaque frame gets the plain background whatever pattern is selected. The order of these
    // cases has to match ApplyBackdropRect, or a rectangle restored during playback would differ
    // from the backdrop around it.
    if (!host_.gif->FrameUseTransparentColor(inFrame) || p == GIFaniBgdOriginal) {
        if (HasBitmap(host_.BackgroundDIB)) inDest.PaintFromDIBtoDIB(*host_.BackgroundDIB, inDest);
    } else if (p == GIFaniBgdTransparent || p == GIFaniBgdActualSize) {
        uint32_t c = host_.gif->FrameTransparentColor(inFrame);
        inDest.ColorBackGroundDIB(inDest, c);
    } else if (HasBitmap(host_.PatternDIB)) {
        inDest.PaintFromDIBtoDIB(*host_.PatternDIB, inDest);
    } else if (host_.picPattern) {
        // Reached only without a usable PatternDIB, so the tiles are laid anew on each call
        // instead of being copied from the bitmap MakeBackgrounds prepared.
        inDest.TileDIB(inDest, *host_.picPattern);
    }
}

void basGIFaniPreview::ApplyBackdropRect(clsDIB& inDest, int inFrame, int inX, int inY, int inW, int inH) {
    if (!HasBitmap(&inDest) || !host_.gif || inW < 1 || inH < 1) return;
    const int p = Pattern();
    if (!host_.gif->FrameUseTransparentColor(inFrame) || p == GIFaniBgdOriginal) {
        // Source and target offsets are equal here, so the restored part lines up with the
        // background still visible around it.
        if (HasBitmap(host_.BackgroundDIB))
            inDest.PaintFromDIBtoDIB(*host_.BackgroundDIB, inDest, inX, inY, inW, inH, inX, inY);
    } else if (p == GIFaniBgdTransparent || p == GIFaniBgdActualSize) {
        basOrvikMain::FillRectOleColor(inDest.DIBhDC(), host_.gif->FrameTransparentColor(inFrame), inX, inY, inW, inH);
    } else if (HasBitmap(host_.PatternDIB)) {
        inDest.PaintFromDIBtoDIB(*host_.PatternDIB, inDest, inX, inY, inW, inH, inX, inY);
    } else if (host_.picPattern) {
        // The tiles stay on the screen's grid: tile a scratch from the grid line before the
        // rectangle and copy the rectangle's part.
        const int tw = host_.picPattern->InnerWidthPixels(), th = host_.picPattern->InnerHeightPixels();
        // A tile without size would make the remainders below divide by zero, and a negative
        // position would give a negative remainder and so a wrong source offset.
        if (tw < 1 || th < 1 || inX < 0 || inY < 0) return;
        // With a tile 16 wide and inX 37, ox is 5: the scratch stands for the screen from x 32, a
        // tile boundary, and copying from its column 5 continues the pattern without a seam.
        const int ox = inX % tw, oy = inY % th;
        clsDIB scratch;
        if (!scratch.CreateBlankDIB(ox + inW, oy + inH, 32, 0xFFFFFF)) return;
        scratch.TileDIB(scratch, *host_.picPattern);
        inDest.PaintFromDIBtoDIB(scratch, inDest, inX, inY, inW, inH, ox, oy);
    }
}

// ---- the preview ----

void basGIFaniPreview::MakeBackgrounds() {
    if (!host_.gif) return;
    const int W = host_.gif->BgdWidth(), H = host_.gif->BgdHeight();
    // An empty canvas leaves every existing bitmap as it was.
    if (W < 1 || H < 1) return;
    const uint32_t back = host_.DisplayBackColor ? *host_.DisplayBackColor : 0xC0C0C0;
    if (host_.DisplayDIB) host_.DisplayDIB->CreateBlankDIB(W, H, 24, back);
    if (host_.BackgroundDIB && host_.BackgroundDIB->CreateBlankDIB(W, H, 24, back))
        basOrvikMain::FillRectOleColor(host_.BackgroundDIB->DIBhDC(), back, 0, 0, W, H);
    if (host_.PatternDIB && host_.PatternDIB->CreateBlankDIB(W, H, 24, back) && host_.picPattern)
        host_.PatternDIB->TileDIB(*host_.PatternDIB, *host_.picPattern);
    if (host_.ComposeDIB) host_.ComposeDIB->CreateBlankDIB(W, H, 24, back);
    // The composition has just been blanked, so no earlier frame is left on it to dispose of.
    lastDrawn_ = 0;
    if (host_.picFrame) basOrvikMain::ClearPicBoxAndSize(*host_.picFrame, W, H);
    // FitDisplay comes after the bitmaps because it draws the current frame as soon as the frame
    // list has entries. FitThumbnailSize relies on limits set by DrawFilmEdges, which is not
    // called here and has to run beforehand.
    FitDisplay();
    SetFilmScrollRange();
    FitThumbnailSize();
}

void basGIFaniPreview::FitDisplay() {
    if (!host_.gif || host_.gif->FramesCount() < 1 || !host_.picDispBase || !host_.picDisp) return;
    const int W = host_.gif->BgdWidth(), H = host_.gif->BgdHeight();
    const int AW = int(host_.picDispBase->ScaleWidth()), AH = int(host_.picDispBase->ScaleHeight());
    int dw = W, dh = H;
    // Actual size is used only when the base has at least 4 pixels to spare both ways: a 100 x 80
    // canvas stays as it is in 104 x 84, but is fitted in 103 x 84. A fitted size loses another 8
    // pixels each way and never drops below 1.
    if (!(AW >= W + 4 && AH >= H + 4)) {
        int32_t fw = W, fh = H;
        basOrvikMain::FitSizeInBox(W, H, AW, AH, fw, fh, true);
        dw = std::max(1, int(fw) - 8);
        dh = std::max(1, int(fh) - 8);
    }
    basOrvikMain::ClearPicBoxAndSize(*host_.picDisp, dw, dh);
    const int left = (AW - dw) / 2 - 3, top = (AH - dh) / 2 - 3;
    host_.picDisp->Move(forms::PixelsToTwips(left), forms::PixelsToTwips(top));
    // The display box was just cleared and resized, so the frame has to be drawn again.
    if (!FrameListEmpty()) DrawCurrentFrame();
}

void basGIFaniPreview::DrawCurrentFrame() {
    if (host_.ShowComposition) {
        DrawComposedFrame();
        return;
    }
    // The timer stops first; otherwise the next tick would replace the chosen frame with the
    // player's.
    if (host_.Timer1 && host_.Timer1->Enabled()) host_.Timer1->SetEnabled(false);
    if (!host_.gif || FrameListEmpty() || !host_.picFrame || !HasBitmap(host_.DisplayDIB)) return;
    // List positions count from 0 and frames from 1, so an empty selection (-1) becomes 0 and is
    // refused below.
    const int n = host_.cboFrame->ListIndex() + 1;
    if (n < 1 || n > host_.gif->FramesCount()) return;
    PlayerFrame = int16_t(n);
    forms::PictureBox& frame = *host_.picFrame;
    Clear(frame);
    clsDIB& disp = *host_.DisplayDIB;
    ApplyBackdrop(disp, n);
    if (Pattern() == GIFaniBgdActualSize) {
        // The frame is drawn shifted by minus its own offset and the bitmap is then painted at
        // plus that offset, so the two cancel. With L 10 and T 5 the frame still appears at (10,
        // 5), while the strips left of and above it keep the box's back colour.
        const int L = host_.gif->FrameLeft(n), T = host_.gif->FrameTop(n);
        host_.gif->FrameDraw(disp.DIBhDC(), n, -L, -T, false, true);
        disp.PaintFromDIBToPic(disp, frame, L, T);
    } else {
        host_.gif->FrameDraw(disp.DIBhDC(), n, 0, 0, false, true);
        disp.PaintFromDIBToPic(disp, frame, 0, 0);
    }
    // StretchToDisplay returns early when the box has no picture, so the drawing must become the
    // picture before that call.
    frame.SetPictureFromImage();
    StretchToDisplay();
}

void basGIFaniPreview::DrawComposedFrame() {
    // Without frames the timer is switched off, so that it does not go on ticking for nothing.
    if (!host_.gif || FrameCount() < 1) {
        if (host_.Timer1) host_.Timer1->SetEnabled(false);
        return;
    }
    const int n = host_.CurrentFrame ? *host_.CurrentFrame : PlayerFrame;
    if (n < 1 || n > FrameCount() || !HasBitmap(host_.ComposeDIB)) return;
    clsDIB& compose = *host_.ComposeDIB;
    // The composition must still hold the previous frame here, and lastDrawn_ may change only
    // after the new one is drawn. Going from frame 2 to 3 builds on what is there; jumping from 2
    // to 5 starts from the backdrop.
    PrepareByDisposal(compose, n);
    host_.gif->FrameDraw(compose.DIBhDC(), n, 0, 0, false, true);
    lastDrawn_ = n;
    host_.ShowComposition(compose);
}

void basGIFaniPreview::StretchToDisplay() {
    if (!host_.picFrame || !host_.picDisp || !host_.picFrame->HasPicture()) return;
    forms::PictureBox& frame = *host_.picFrame;
    forms::PictureBox& disp = *host_.picDisp;
    Clear(disp);
    gdi::HDC dc = disp.hDC();
    if (!dc) return;
    // HALFTONE averages source pixels when shrinking, which keeps fine detail smoother. The DC
    // belongs to the box, so its former mode is put back afterwards.
    const int old = gdi::SetStretchBltMode(dc, gdi::HALFTONE);
    gdi::StretchBlt(dc, 0, 0, disp.InnerWidthPixels(), disp.InnerHeightPixels(), frame.hDC(), 0, 0,
                    frame.InnerWidthPixels(), frame.InnerHeightPixels(), gdi::SRCCOPY);
    gdi::SetStretchBltMode(dc, old);
    disp.SetPictureFromImage();
    disp.Refresh();
}

void basGIFaniPreview::FillFrameList() {
    if (!host_.gif || !host_.cboFrame || FrameCount() < 1) return;
    int16_t dummy = 0;
    // Without a host flag the writes go to a local, which spares the code below null checks.
    int16_t& busy = host_.WindowBusy ? *host_.WindowBusy : dummy;
    // While the flag is nonzero, Busy() makes the film and stepping routines return at once, so a
    // handler fired by the clearing or the selection cannot work on a half-filled list.
    // AfterFillFrameList still runs under the flag.
    busy = -1;
    host_.cboFrame->Clear();
    for (int i = 1; i <= host_.gif->FramesCount(); ++i) host_.cboFrame->AddItem(std::to_string(i));
    host_.cboFrame->SetListIndex(0);
    if (host_.AfterFillFrameList) host_.AfterFillFrameList();
    busy = 0;
}

// ---- the film strip ----

void basGIFaniPreview::DrawFilmEdgePicture(forms::PictureBox& inBox) {
    inBox.SetBorderStyle(0);
    inBox.SetScaleMode(forms::vbPixels);
    // The height of 51 goes with DrawFilmEdges, which repeats the picture every 50 rows. The last
    // hole starts at y 43 and the next copy's first at 53, so the spacing of 10 continues across
    // the joint.
    inBox.ResizeInnerPixels(7, 51);
    inBox.SetPicture(imaging::Picture());
    inBox.BackColor = kBlack;
    inBox.Cls();
    // Five holes of 5 x 5 at x 1 to 5, every 10 pixels down from y 3.
    for (int k = 0; k < 5; ++k) basOrvikMain::FillRectOleColor(inBox.hDC(), 0xFFFFFF, 1, 3 + 10 * k, 5, 5);
    inBox.SetPictureFromImage();
}

void basGIFaniPreview::FillPatternList(forms::ComboBox& inList, int inSelected, bool inActualSize) {
    // Pattern() reads the list position as the backdrop number, so the entries must keep the order
    // of GIFaniBackgroundPattern.
    inList.Clear();
    for (const char* s : {"Orignal Setting", "Show Transparent Color", "Add Pattern To Transparent Area"})
        inList.AddItem(s);
    if (inActualSize) inList.AddItem("At Actual Frame Sizes");
    inList.SetListIndex(inSelected);
}

void basGIFaniPreview::DrawPatternTile(forms::PictureBox& inBox) {
    inBox.SetBorderStyle(0);
    inBox.SetScaleMode(forms::vbPixels);
    inBox.ResizeInnerPixels(16, 16);
    inBox.SetPicture(imaging::Picture());
    inBox.BackColor = 0xFFFFFF;
    inBox.Cls();
    // Two grey squares on the diagonal of a white 16 x 16 tile repeat as an unbroken checkerboard
    // of 8-pixel squares.
    basOrvikMain::FillRectOleColor(inBox.hDC(), 0xC0C0C0, 0, 0, 8, 8);
    basOrvikMain::FillRectOleColor(inBox.hDC(), 0xC0C0C0, 8, 8, 8, 8);
    inBox.SetPictureFromImage();
}

void basGIFaniPreview::DrawFilmEdges() {
    if (!host_.picFilm) return;
    forms::PictureBox& film = *host_.picFilm;
    Clear(film);
    const double SW = film.ScaleWidth(), SH = film.ScaleHeight();
    FilmEdgeWidth = int16_t(host_.picFilmEdge ? host_.picFilmEdge->InnerWidthPixels() : 7);
    const int EW = FilmEdgeWidth;
    // These measures feed FitThumbnailSize and the cell drawing, so this routine has to run before
    // them. For a film 150 x 320 with edges 7 wide, the cell area is 132 wide, a cell is 80 high,
    // and a thumbnail may take at most 110 x 66.
    FilmCellAreaWidth = int16_t(std::floor(SW) - kNumberColumn);
    FilmCellHeight = int16_t(std::floor(SH / 4));
    ThumbMaxWidth = int16_t(SW - kNumberColumn - 2 * EW - 8);
    ThumbMaxHeight = int16_t(basic::CLng(SH / 4 - 14));
    if (host_.picFilmEdge) {
        forms::PictureBox& edge = *host_.picFilmEdge;
        const int EH = edge.InnerHeightPixels();
        gdi::HDC dc = film.hDC();
        // A height of 1 would make the loop's step 0 and the loop endless. Copies overlap by one
        // row because the step is EH - 1.
        if (EH > 1)
            for (int y = 0; y <= SH + EH; y += EH - 1) {
                gdi::BitBlt(dc, 19, y, EW, EH, edge.hDC(), 0, 0, gdi::SRCCOPY);
                gdi::BitBlt(dc, int(SW) - EW, y, EW, EH, edge.hDC(), 0, 0, gdi::SRCCOPY);
            }
    }
    // The separators: a line leaves out its end point, so the last pixel is SW - EW - 1.
    for (int i = 1; i <= 3; ++i) {
        const int y = FilmCellHeight * i;
        film.Line(EW + 19, y, int(SW) - EW, y, kBlack);
    }
    film.SetPictureFromImage();
    film.Refresh();
    if (host_.vsbFilm) {
        host_.vsbFilm->SetTop(film.Top());
        host_.vsbFilm->SetHeight(film.Height());
    }
}

void basGIFaniPreview::FitThumbnailSize() {
    StopPlayback();
    if (FrameListEmpty() || !host_.gif) return;
    const int W = host_.gif->BgdWidth(), H = host_.gif->BgdHeight();
    // Thumbnails are only ever shrunk: a canvas within both limits keeps its size. The floor of 1
    // keeps a very long or very flat canvas from vanishing in one direction.
    if (ThumbMaxHeight < H || ThumbMaxWidth < W) {
        int32_t tw = W, th = H;
        basOrvikMain::FitSizeInBox(W, H, ThumbMaxWidth, ThumbMaxHeight, tw, th, true);
        ThumbWidth = int16_t(std::max<int32_t>(1, tw));
        ThumbHeight = int16_t(std::max<int32_t>(1, th));
    } else {
        ThumbWidth = int16_t(W);
        ThumbHeight = int16_t(H);
    }
}

void basGIFaniPreview::FillCellInterior(int inCell) {
    const int EW = FilmEdgeWidth, CH = FilmCellHeight;
    // The fill skips the separators: with cells 80 high, cell 1 covers rows 1 to 79 and cell 2
    // starts at 81, leaving the line at 80. For the 150-wide film it spans x 26 to 142, exactly
    // between the two edges.
    const int top = (inCell - 1) * CH + 1;
    const int x1 = EW + 19, x2 = FilmCellAreaWidth - EW + 17;
    basOrvikMain::FillRectOleColor(host_.picFilm->hDC(), FilmColor(), x1, top, x2 - x1 + 1, CH - 1);
}

void basGIFaniPreview::DrawSelectionMark(int inCell, uint32_t inColor) {
    forms::PictureBox& film = *host_.picFilm;
    const int EW = FilmEdgeWidth, CH = FilmCellHeight;
    const int top = (inCell - 1) * CH + 1;
    const int oldWidth = film.DrawWidth;
    // The outline is two pixels wide, and drawing it again in the film colour erases it;
    // MarkFilmSelection depends on both using the same rectangle. The box's own line width is
    // restored afterwards.
    film.DrawWidth = 2;
    film.Line(EW + 21, top + 2, FilmCellAreaWidth - EW + 15, top + CH - 4, inColor, true);
    film.DrawWidth = oldWidth;
}

void basGIFaniPreview::DrawFilmThumbnails(int inFirstFrame) {
    if (Busy()) return;
    StopPlayback();
    if (FrameListEmpty() || !host_.picFilm || !host_.picTemp || !host_.gif || !HasBitmap(host_.ComposeDIB)) return;
    FilmFirstFrame = int16_t(inFirstFrame);
    forms::PictureBox& film = *host_.picFilm;
    forms::PictureBox& temp = *host_.picTemp;
    clsDIB& compose = *host_.ComposeDIB;
    clsGIF& gif = *host_.gif;
    const int W = gif.BgdWidth(), H = gif.BgdHeight();
    const int EW = FilmEdgeWidth, CH = FilmCellHeight;
    const int count = FrameCount();
    const int current = host_.cboFrame->ListIndex() + 1;
    // Centres a narrow thumbnail between the film edges: with a cell area of 132 and a width of
    // 60, x is 54 and the middle is 84, the same as that of the interior from 26 to 142. At full
    // width the left side is fixed instead.
    const int x = ThumbWidth < ThumbMaxWidth ? basic::CLng((FilmCellAreaWidth - ThumbWidth) / 2.0 + 18) : EW + 22;
    const double dy = ThumbHeight < ThumbMaxHeight ? basic::CLng((CH - ThumbHeight) / 2.0) : 4;

    basOrvikMain::ClearPicBoxAndSize(temp, W, H);
    const uint32_t tempBack = temp.BackColor;
    // In the actual-size view the area around a frame shows this colour and blends into the cell.
    // The box's own colour returns at the end, and no path leaves the routine in between.
    temp.BackColor = FilmColor();
    basOrvikMain::FillRectOleColor(film.hDC(), FilmColor(), 0, 0, kNumberColumn, int(film.ScaleHeight()));
    // The composition is the thumbnails' scratch: the player starts afresh after this.
    lastDrawn_ = 0;
    const int pattern = Pattern();
    int k = 1;
    for (; k <= FilmCellCount; ++k) {
        const int n = inFirstFrame + k - 1;
        // Leaves k at the first cell without a frame, from which the second loop goes on: with 2
        // frames from frame 1, cells 3 and 4 are blanked.
        if (n > count || n < 1) break;
        FillCellInterior(k);
        // Each thumbnail starts from a fresh backdrop, so it shows its frame alone and not the
        // picture accumulated during playback.
        ApplyBackdrop(compose, n);
        if (pattern == GIFaniBgdActualSize) {
            // Only the frame's own rectangle is painted below, so the previous thumbnail has to be
            // wiped from the box first.
            temp.Cls();
            const int L = gif.FrameLeft(n), T = gif.FrameTop(n);
            gif.FrameDraw(compose.DIBhDC(), n, -L, -T, false, true);
            compose.PaintFromDIBToPic(compose, temp, L, T, gif.FrameWidth(n), gif.FrameHeight(n), 0, 0);
        } else {
            gif.FrameDraw(compose.DIBhDC(), n, 0, 0, false, true);
            compose.PaintFromDIBToPic(compose, temp, 0, 0);
        }
        film.ForeColor = kBlack;
        film.CurrentX = 2;
        film.CurrentY = CH / 3.0 + double(CH) * (k - 1);
        film.Print(n < 10 ? " " + std::to_string(n) : std::to_string(n));
        const int y = basic::CLng(dy + double(k - 1) * (CH + 1));
        gdi::HDC dc = film.hDC();
        const int old = gdi::SetStretchBltMode(dc, gdi::HALFTONE);
        gdi::StretchBlt(dc, x, y, ThumbWidth, ThumbHeight, temp.hDC(), 0, 0, W, H, gdi::SRCCOPY);
        gdi::SetStretchBltMode(dc, old);
        if (n == current) DrawSelectionMark(k, kBlue);
    }
    for (; k <= FilmCellCount; ++k) FillCellInterior(k);
    film.SetPictureFromImage();
    film.Refresh();
    temp.BackColor = tempBack;
}

void basGIFaniPreview::ClearFilmCells() {
    // A cell height of 0 means that DrawFilmEdges has not yet set the geometry.
    if (!host_.picFilm || FilmCellHeight < 1) return;
    basOrvikMain::FillRectOleColor(host_.picFilm->hDC(), FilmColor(), 0, 0, kNumberColumn,
                                   int(host_.picFilm->ScaleHeight()));
    for (int k = 1; k <= FilmCellCount; ++k) FillCellInterior(k);
    host_.picFilm->SetPictureFromImage();
}

void basGIFaniPreview::MarkFilmSelection(int inFirstFrame) {
    if (Busy()) return;
    StopPlayback();
    if (FrameListEmpty() || !host_.picFilm) return;
    const int count = FrameCount();
    const int current = host_.cboFrame->ListIndex() + 1;
    // Every occupied cell is outlined, in blue for the current frame and in the film colour for
    // the rest, which removes the old mark without redrawing thumbnails. With first frame 3 and
    // frame 4 selected, cell 2 turns blue.
    for (int k = 1; k <= FilmCellCount && inFirstFrame + k - 1 <= count; ++k)
        DrawSelectionMark(k, inFirstFrame + k - 1 == current ? kBlue : FilmColor());
    host_.picFilm->SetPictureFromImage();
    host_.picFilm->Refresh();
}

void basGIFaniPreview::SetFilmScrollRange() {
    if (!host_.vsbFilm) return;
    const int count = host_.FrameCountCache ? *host_.FrameCountCache : FrameCount();
    forms::VScrollBar& v = *host_.vsbFilm;
    // The bar's value is the number of frames scrolled past. Ten frames give a maximum of 6, where
    // the cells show frames 7 to 10; up to four frames need no scrolling.
    v.SetMax(count < 4 ? 0 : count - 4);
    v.SetSmallChange(1);
    v.SetLargeChange(4);
    v.SetValue(0);
}

void basGIFaniPreview::FilmClickToFrame(float inY) {
    if (Busy()) return;
    StopPlayback();
    if (FrameListEmpty() || FilmCellHeight < 1) return;
    const int CH = FilmCellHeight;
    const int value = host_.vsbFilm ? host_.vsbFilm->Value() : 0;
    // Rounds the position up to a cell: with cells 80 high, the bar at 2 and a click at y 95, the
    // sum is 3, the remainder adds 1, and frame 4 in the second cell is chosen. A click exactly on
    // the separator at y 80 counts for the cell above.
    int n = value + int(std::floor(double(inY) / CH));
    if (basic::CLng(inY) % CH != 0) n += 1;
    if (n < 1) n = 1;
    // A click on an empty cell past the last frame changes nothing.
    if (n > FrameCount() || n > host_.cboFrame->ListCount()) return;
    host_.cboFrame->SetListIndex(n - 1);
    // Waiting events run before the mark moves. MarkFilmSelection then tests the busy flag and the
    // list anew, so a change made meanwhile is respected.
    Yield();
    MarkFilmSelection(FilmFirstFrame);
}

void basGIFaniPreview::StepFrame(int inIndex) {
    if (FrameCount() < 2 || Busy() || FrameListEmpty()) return;
    StopPlayback();
    forms::ComboBox& list = *host_.cboFrame;
    const int last = list.ListCount() - 1;
    int i = list.ListIndex();
    // 1 steps forward and any other value back, both wrapping around. With nothing selected (-1),
    // forward goes to the first frame and back to the last.
    if (inIndex == 1)
        i = i >= last ? 0 : i + 1;
    else
        i = i <= 0 ? last : i - 1;
    list.SetListIndex(i);
}

void basGIFaniPreview::cboBgdPattern_Click() {
    StopPlayback();
    if (FrameListEmpty()) return;
    int first = (host_.vsbFilm ? host_.vsbFilm->Value() : 0) + 1;
    const int count = host_.FrameCountCache ? *host_.FrameCountCache : FrameCount();
    if (first < 1) first = 1;
    // A count of 0 makes first 0, which DrawFilmThumbnails takes as no frame and answers by
    // blanking the cells.
    if (first > count) first = count;
    DrawFilmThumbnails(first);
    if (host_.RedrawCurrentFrame) host_.RedrawCurrentFrame();
}

// ---- the player ----

void basGIFaniPreview::StartPlayback(forms::CommandButton& inAnimate, forms::CommandButton& inStop) {
    if (!host_.Timer1) return;
    if (FrameCount() > 1) {
        inAnimate.SetVisible(false);
        inStop.SetVisible(true);
        // The pair is remembered so that StopPlayback can find the button that ends this run.
        playAnimate_ = &inAnimate;
        playStop_ = &inStop;
        // The first tick increments before it draws, so 0 makes playback begin at frame 1. The
        // interval is not set here: the first wait uses whatever the timer had, and each tick then
        // sets its own.
        PlayerFrame = 0;
        if (host_.CurrentFrame) *host_.CurrentFrame = 0;
        GIFaniPlayMode = 2;
        lastDrawn_ = 0;
        host_.Timer1->SetEnabled(true);
    } else {
        host_.Timer1->SetEnabled(false);
    }
}

void basGIFaniPreview::StopButton_Click(forms::CommandButton& inAnimate, forms::CommandButton& inStop) {
    if (!host_.Timer1) return;
    if (FrameCount() > 1) {
        inAnimate.SetVisible(true);
        inStop.SetVisible(false);
        // The timer has to be off before Yield lets events run, or another tick could draw a frame
        // during the stop.
        host_.Timer1->SetEnabled(false);
        playAnimate_ = playStop_ = nullptr;
        Yield();
        // Brings the host's current frame back in place of the one on which playback ended.
        if (host_.RedrawCurrentFrame) host_.RedrawCurrentFrame();
    } else {
        host_.Timer1->SetEnabled(false);
    }
}

void basGIFaniPreview::StopPlayback() {
    // A local copy of the pair is needed because StopButton_Click clears the remembered pointers
    // while this routine still uses them.
    GIFaniPlayerButtons pair;
    if (playStop_ && playStop_->Visible())
        pair = {playAnimate_, playStop_};
    else if (host_.VisiblePlayerButtons)
        pair = host_.VisiblePlayerButtons();
    // A hidden Stop button counts as not playing, so routines can call this unconditionally at
    // their start.
    if (!pair.Stop || !pair.Stop->Visible()) return;
    // The panel's own Stop handler runs as a click; a panel without one, or a handler that comes
    // back here, still stops.
    if (!stopping_) {
        // The click can lead through the redraw back into this method. The inner call then skips
        // the click and, if Stop is still visible, ends playback directly, which keeps the
        // recursion finite.
        stopping_ = true;
        pair.Stop->DoClick();
        stopping_ = false;
    }
    if (pair.Stop->Visible() && pair.Animate) StopButton_Click(*pair.Animate, *pair.Stop);
}

void basGIFaniPreview::PlayNextFrame() {
    if (!HasBitmap(host_.DisplayDIB) || !HasBitmap(host_.ComposeDIB) || !host_.gif) return;
    const int count = FrameCount();
    if (count < 1) return;
    if (host_.ShowComposition) {
        // Always by the frames' delays, drawn as a chosen frame is drawn.
        int16_t& cur = host_.CurrentFrame ? *host_.CurrentFrame : PlayerFrame;
        ++cur;
        // Wraps after the last frame: with 3 frames, 3 becomes 4 and then 1. The lower test also
        // catches a counter that the host left negative.
        if (cur < 1 || cur > count) cur = 1;
        if (host_.Timer1) host_.Timer1->SetInterval(PlayerInterval(host_.gif->FrameDelay(cur)));
        DrawComposedFrame();
        return;
    }
    ++PlayerFrame;
    if (PlayerFrame < 1 || PlayerFrame > count) PlayerFrame = 1;
    const int n = PlayerFrame;
    // The interval is that of the frame about to be drawn, so its delay runs until the tick that
    // replaces it.
    if (host_.Timer1) host_.Timer1->SetInterval(PlayerInterval(host_.gif->FrameDelay(n)));
    clsDIB& compose = *host_.ComposeDIB;
    PrepareByDisposal(compose, n);
    host_.gif->FrameDraw(compose.DIBhDC(), n, 0, 0, false, true);
    lastDrawn_ = n;
    if (host_.picFrame) {
        compose.PaintFromDIBToPic(compose, *host_.picFrame, 0, 0);
        host_.picFrame->SetPictureFromImage();
        StretchToDisplay();
    }
}

void basGIFaniPreview::PrepareByDisposal(clsDIB& inDest, int inFrame) {
    if (!host_.gif || !HasBitmap(&inDest)) return;
    clsGIF& gif = *host_.gif;
    // Only the direct successor of the last drawn frame may build on the composition. Wrapping
    // from the last frame to 1, or jumping, starts from the backdrop.
    if (inFrame <= 1 || lastDrawn_ < 1 || lastDrawn_ != inFrame - 1) {
        // A fresh start: the backdrop alone, not what the thumbnails or an earlier round left.
        ApplyBackdrop(inDest, inFrame);
    } else {
        const int p = lastDrawn_;
        const int L = gif.FrameLeft(p), T = gif.FrameTop(p), w = gif.FrameWidth(p), h = gif.FrameHeight(p);
        switch (gif.FrameDisposalMethod(p)) {
            case DisposalRestoreBackground:
                // The backdrop is chosen by the frame being disposed of, p, and not by the one
                // about to be drawn, and only p's rectangle is touched.
                ApplyBackdropRect(inDest, p, L, T, w, h);
                break;
            // The test on savedFrame_ keeps pixels saved for another frame from being pasted here;
            // without a matching copy, frame p stays in place.
            case DisposalRestorePrevious:
                if (savedFrame_ == p && HasBitmap(savedUnder_.get()))
                    inDest.PaintFromDIBtoDIB(*savedUnder_, inDest, L, T, w, h, 0, 0);
                break;
            default:  // 0, 1 and the undefined 4..7 leave the frame in place
                break;
        }
    }
    // The copy is spent or outdated now. If saving below fails, the 0 tells the next call that
    // there is nothing to restore.
    savedFrame_ = 0;
    // This must come after the previous frame's disposal and before inFrame is drawn, or the copy
    // would hold the wrong pixels. A 20 x 8 frame at (10, 5) has that area copied to (0, 0) of
    // savedUnder_, and the next frame's call puts it back at (10, 5).
    if (gif.FrameDisposalMethod(inFrame) == DisposalRestorePrevious) {
        const int L = gif.FrameLeft(inFrame), T = gif.FrameTop(inFrame);
        const int w = gif.FrameWidth(inFrame), h = gif.FrameHeight(inFrame);
        if (w > 0 && h > 0 && savedUnder_->CreateBlankDIB(w, h, 24, 0)) {
            savedUnder_->PaintFromDIBtoDIB(inDest, *savedUnder_, 0, 0, w, h, L, T);
            savedFrame_ = inFrame;
        }
    }
}
