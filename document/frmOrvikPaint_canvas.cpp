// The canvas does not keep undo, the dirty flag or the status bar: it raises events and the
// document turns them into undo steps, status texts, colour picks and the RGB grid. Beside them
// the small routines of the window that belong to the same work.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "canvas/basFloatText.h"
#include "canvas/canvas_readouts.h"
#include "colour/frmOrvikColorChart.h"
#include "document/frmOrvikPaint.h"

#include "document/frmOrvikPanoramic.h"
#include "text/text_request.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

namespace {

std::string N(int64_t v) { return std::to_string(v); }
// Angles and radii are shown whole, halves to even.
std::string WholeText(double v) { return std::to_string(basic::CLng(v)); }

using canvas_readouts::ColorText;
using canvas_readouts::SizeText;

// One step of a handler whose steps go on when one fails.
using forms::Step;

// The shared panel and grid colours.
constexpr uint32_t kGridGrey = 0x808080, kYellow = 0x00FFFF;
using gdi::colour::kBlack;

}  // namespace

// ---- Wiring ----

void frmOrvikPaint::WireCanvasEvents() {
    // Each connection captures this window, so the canvas must raise no event after the window is
    // gone.
    ucViewport& v = Viewport;
    // The event offers its string for writing, but the handler takes it as const, so nothing is
    // passed back to the canvas. The same holds for FlagStatusMsg.
    v.doLoadFileByDragDrop.Connect([this](std::string& spec) { Viewport_doLoadFileByDragDrop(spec); });
    v.NotifyScroll.Connect([this] { Viewport_NotifyScroll(); });
    v.NotifyClickData.Connect(
        [this](int32_t b, int32_t x, int32_t y, int32_t c) { Viewport_NotifyClickData(b, x, y, c); });
    v.NotifyRightClickOnPastedText.Connect([this] { Viewport_NotifyRightClickOnPastedText(); });
    v.NotifyRegionMoved.Connect([this] { Viewport_NotifyRegionMoved(); });
    // NotifyRegionMouseUp (6) is not handled.
    v.NotifyToPrepareUndo.Connect([this] { Viewport_NotifyToPrepareUndo(); });
    v.NotifyDragResize.Connect([this] { Viewport_NotifyDragResize(); });
    v.NotifyCancelGlassOp.Connect([this] { Viewport_NotifyCancelGlassOp(); });
    v.NotifyRegionStatus.Connect([this] { Viewport_NotifyRegionStatus(); });
    v.NotifyPolygonCrop.Connect([this] { Viewport_NotifyPolygonCrop(); });
    v.NotifyBezierStatus.Connect([this] { Viewport_NotifyBezierStatus(); });
    v.NotifyDragResizeProforma.Connect([this](int32_t w, int32_t h) { Viewport_NotifyDragResizeProforma(w, h); });
    v.NotifyFitInDisplaySize.Connect([this](int32_t w, int32_t h) { Viewport_NotifyFitInDisplaySize(w, h); });
    // NotifyViewportMouseClick (15) is not handled.
    v.NotifyViewportMouseMove.Connect([this] { Viewport_NotifyViewportMouseMove(); });
    v.MonitorXYdata.Connect([this](int32_t x, int32_t y, int32_t c) { Viewport_MonitorXYdata(x, y, c); });
    v.MonitorXYdataCtrlOff.Connect([this] { Viewport_MonitorXYdataCtrlOff(); });
    v.NotifyJunctionRulersDblClicked.Connect([this] { Viewport_NotifyJunctionRulersDblClicked(); });
    v.NoStamp.Connect([this] { Viewport_NoStamp(); });
    v.DispPointOfClick.Connect([this](int32_t x, int32_t y, int32_t c) { Viewport_DispPointOfClick(x, y, c); });
    v.DispMeasureRectangle.Connect(
        [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Viewport_DispMeasureRectangle(x1, y1, x2, y2); });
    v.DispMeasureRectangleRotated.Connect([this](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t len,
                                                 double a) { Viewport_DispMeasureRectangleRotated(x1, y1, x2, y2, len, a); });
    v.DispMeasureLine.Connect([this](int32_t x1, int32_t y1, int32_t x2, int32_t y2, double a) {
        Viewport_DispMeasureLine(x1, y1, x2, y2, a);
    });
    v.DispMeasureArc.Connect([this](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy,
                                    int32_t r) { Viewport_DispMeasureArc(x1, y1, x2, y2, cx, cy, r); });
    v.DispMeasureOval.Connect(
        [this](int32_t xc, int32_t yc, float r, int32_t w, int32_t h) { Viewport_DispMeasureOval(xc, yc, r, w, h); });
    v.DispMeasureOvalRotated.Connect(
        [this](int32_t xc, int32_t yc, int32_t d, double a) { Viewport_DispMeasureOvalRotated(xc, yc, d, a); });
    v.DispMeasurePolygonLine.Connect([this](int32_t len, double a) { Viewport_DispMeasurePolygonLine(len, a); });
    v.FlagStatusMsg.Connect([this](std::string& msg) { Viewport_FlagStatusMsg(msg); });
    v.DispMeasureClear.Connect([this] { Viewport_DispMeasureClear(); });
    v.DIBProgress.Connect([this](int32_t p) { Viewport_DIBProgress(p); });
    v.DIBProgressEnd.Connect([this] { Viewport_DIBProgressEnd(); });
}

// ---- Small helpers ----

void frmOrvikPaint::SetMeasureText(const std::string& text) {
    // Panel 2 is shared by coordinates, measurements, drag sizes and canvas messages, so the
    // latest text replaces the one before. An empty string clears it, and without a main frame
    // nothing happens.
    if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(2, text);
}

void frmOrvikPaint::RepaintPanoramic() { frmOrvikPanoramic::RepaintIfOpen(); }

// ---- The handlers, in the canvas's order ----

void frmOrvikPaint::Viewport_doLoadFileByDragDrop(const std::string& FileSpec) {
    // Copied because closing forms and loading run before the message below uses the name again.
    const std::string spec = FileSpec;
    // A drop must not throw away unsaved work unasked, nor the image a command works on.
    if (!MayReplaceImage()) return;
    basOrvikMain::CloseFloatingForms();
    // Load type 2 is the quiet one, so a failure has to be reported here.
    if (!LoadOpenFile(spec, 2, true))
        forms::MsgBox(spec + "\r\n\r\nFailed to load this file.", forms::vbOKOnly | forms::vbExclamation,
                      basic::MessageTitle);
}

void frmOrvikPaint::Viewport_NotifyScroll() { RepaintPanoramic(); }

// Takes a colour picked on the canvas: button 1 sets the first drawing colour, any other button
// the second. Main frame and canvas each keep their own copy, and each is set in its own Step, so
// a failure in one does not stop the other.
void frmOrvikPaint::Viewport_NotifyClickData(int32_t inButton, int32_t, int32_t, int32_t inColor) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    // Keeps the 24 colour bits and drops the top byte, so an inColor of -1 becomes 0xFFFFFF.
    const uint32_t c = static_cast<uint32_t>(inColor) & 0xFFFFFF;
    if (inButton == 1) {
        Step([&] {
            f->SetDrawingColor(0, c);
        });
        Step([&] { Viewport.SetColorToUse(c); });
        // The colour chart follows the first colour only while it is open; FirstColor is likewise
        // changed only then.
        if (!forms::IsFormLoaded<frmOrvikColorChart>()) return;
        basOrvikMain::FirstColor = static_cast<int32_t>(c);
        Step([&] { forms::Default<frmOrvikColorChart>().ColourPickedElsewhere(c); });
        return;
    }
    Step([&] {
        f->SetDrawingColor(1, c);
    });
    Step([&] { Viewport.SetSecondColor(c); });
}

// Opens the text dialog again for text that is still floating. The region's start is read before
// the dialog is shown, so the new text goes back to the place of the old one.
void frmOrvikPaint::Viewport_NotifyRightClickOnPastedText() {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Viewport.GetDIBRegionData(x1, y1, x2, y2);
    // The region's corners are inclusive, hence the + 1: x1 = 10 with x2 = 10 is one pixel wide
    // and refused, while x2 = 11 gives two and is accepted.
    if (x2 - x1 + 1 < 2 || y2 - y1 + 1 < 2) return;
    TextRequest request;
    request.width = Viewport.DIB.DIBWidth();
    request.height = Viewport.DIB.DIBHeight();
    basOrvikMain::CloseFloatingForms();
    // The dialog that made the text opens again; the text takes the percent it leaves.
    const TextDialogKind dialog = TextDialogOf(LastTextDialogNotStyled == 0, LastTextDialogUnicode != 0);
    if (!basOrvikMain::ShowNamedDialog<ICanvasHost>(dialog.window, *this, request)) return;
    forms::DoEvents();
    Activate();
    // A dialog closed without applying leaves the floating text as it is, since the old image is
    // brought back only in FloatTextFromDialog.
    if (!request.applied) return;
    if (!FloatTextFromDialog(x1, y1, dialog.percent)) {
        DIBtemp.ClearUp();
        forms::MsgBox("Text writing has been unsuccessful.", forms::vbOKOnly, basic::MessageTitle);
    }
}

// Styled is tested first, so it wins when both flags are set; unicode matters only for text that
// is not styled.
frmOrvikPaint::TextDialogKind frmOrvikPaint::TextDialogOf(bool styled, bool unicode) {
    if (styled) return {"frmOrvikText", basOrvikMain::TextLastTranslucentPercent};
    if (unicode) return {"frmOrvikText3", basOrvikMain::Text3LastTranslucentPercent};
    return {"frmOrvikText2", basOrvikMain::Text2LastTranslucentPercent};
}

// Puts the dialog's text, prepared in picTemp with its mask in picTempMask, on the canvas as a
// floating region. Both pictures must exist; otherwise it returns false before the canvas has been
// changed.
bool frmOrvikPaint::FloatTextFromDialog(int32_t x1, int32_t y1, int16_t percent) {
    if (!picTemp.HasPicture() || !picTempMask.HasPicture()) return false;
    ucViewport& v = Viewport;
    // The image as it was under the floating text comes back first.
    v.DIBsnap.PaintFromDIBtoDIB(v.DIBsnap, v.DIB);
    // At least 1, so that the multiplication below cannot collapse the position to zero. At
    // magnification 3 a region starting at image pixel 10 gives display pixel 30.
    const int32_t m = std::max<int32_t>(1, v.Magnify());
    // The region's start is in image pixels, the dragging takes display pixels.
    int32_t sx = x1 * m, sy = y1 * m;
    // A start outside the image on either axis resets both: x1 = -2 with y1 = 5 places the text at
    // 0, 0.
    if (x1 < 0 || y1 < 0) sx = sy = 0;
    return FloatTextRegion(*this, sx, sy, percent, FloatTextShow::Layout);
}

// Moving a region only refreshes the overview; no undo step is taken and the dirty flag is left
// alone here.
void frmOrvikPaint::Viewport_NotifyRegionMoved() {
    if (!Viewport.DIB.DIBhDIB()) return;
    RepaintPanoramic();
}

void frmOrvikPaint::Viewport_NotifyToPrepareUndo() {
    // Raised after the tool changed the image: the changed image is the newest step.
    if (!Viewport.DIB.DIBhDIB()) return;
    // The canvas's own tool changed the image, not a command: its event takes the step.
    prepareRedo();
    // The overview is repainted from the image as the tool left it.
    RepaintPanoramic();
    MarkDirty(-1);
}

// Shared end of a drag resize and a polygon crop, both of which change the image's size. It runs
// after the canvas has made the change, since prepareRedo records the image as it now is.
void frmOrvikPaint::TakeSizeChange() {
    if (!Viewport.DIB.DIBhDIB()) return;
    basOrvikMain::CloseFloatingForms();
    // The canvas's grips resized the image, not a command: its event takes the step.
    prepareRedo();
    MarkDirty(-1);
    RepaintCanvas();
    // Besides the new sizes this clears panel 2, where Viewport_NotifyDragResizeProforma wrote the
    // size during the drag.
    ShowImageSizeStatus();
}

void frmOrvikPaint::Viewport_NotifyDragResize() { TakeSizeChange(); }

void frmOrvikPaint::Viewport_NotifyCancelGlassOp() {}

// Follows changes of the region. Besides the buttons it handles the moment when a paste ends: the
// canvas still reports a paste, but its region can no longer be moved.
void frmOrvikPaint::Viewport_NotifyRegionStatus() {
    if (!Viewport.DIB.DIBhDIB()) return;
    // A paste or pasted text has stopped floating: back to no tool.
    if (!Viewport.RegionMoveReady() && (Viewport.PasteOnText() || Viewport.PasteOn())) {
        if (IMainFrame* f = IMainFrame::Current()) {
            f->SetToolChosen(14, false);
            f->SetToolChosen(15, false);
            f->HideToolFrame();
            f->SetOptionFrame(-1);
        }
        // Set even without a main frame, so the canvas does not stay in the operation of the
        // finished paste.
        Viewport.SetCanvasOp(CanvasOpHandScroll);
        testSetZoomButtons();
        // Must come after tools 14 and 15 have been released above: SetGlassButtonEnabled looks at
        // tools 0 to 18 and would otherwise keep the glass disabled.
        SetGlassButtonEnabled();
    }
    // Runs on every region change, because the Cut button depends on RegionMoveReady.
    updateEditButtons();
}

void frmOrvikPaint::Viewport_NotifyPolygonCrop() { TakeSizeChange(); }

void frmOrvikPaint::Viewport_NotifyBezierStatus() {
    if (!Viewport.DIB.DIBhDIB()) return;
    updateEditButtons();
}

void frmOrvikPaint::Viewport_NotifyDragResizeProforma(int32_t inW, int32_t inH) {
    if (!Viewport.DIB.DIBhDIB()) return;
    // Only the prospective size is shown; the image keeps its old size until the canvas raises the
    // event that leads to TakeSizeChange.
    SetMeasureText(SizeText(inW, inH));
}

void frmOrvikPaint::Viewport_NotifyFitInDisplaySize(int32_t inW, int32_t inH) {
    if (!Viewport.DIB.DIBhDIB()) return;
    if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(4, SizeText(inW, inH));
    // Panel 4 now has the displayed size, so a leftover measurement in panel 2 is removed.
    SetMeasureText("");
}

// A plain mouse move takes away what Viewport_MonitorXYdata put up, both the pixel grid and the
// coordinates.
void frmOrvikPaint::Viewport_NotifyViewportMouseMove() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    if (f->PixelGridShown()) f->HidePixelGrid();
    SetMeasureText("");
}

// Shows position and colour under the pointer in panel 2 whatever the tool; the enlarged pixel
// grid follows only in paint screen mode with the hand-scroll operation. The text has its own
// Step, so a failure there does not prevent the grid.
void frmOrvikPaint::Viewport_MonitorXYdata(int32_t inX, int32_t inY, int32_t inColor) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    Step([&] { SetMeasureText(canvas_readouts::XYText(inX, inY, inColor)); });
    if (Viewport.CanvasOp() != CanvasOpHandScroll || !f->PaintModeShown()) return;
    DrawPixelGrid(inX, inY, static_cast<uint32_t>(inColor) & 0xFFFFFF);
}

// Draws the enlarged surroundings of a pixel in layers: image, grey grid, dotted centre lines,
// then the two frames, each over the one before. The main frame is used without a test, so the
// caller must have found one, as Viewport_MonitorXYdata does.
void frmOrvikPaint::DrawPixelGrid(int32_t inX, int32_t inY, uint32_t inColor) {
    IMainFrame* f = IMainFrame::Current();
    forms::PictureBox& grid = f->PixelGridBox();
    // The marks below are fixed numbers that fit an inner size of 128 pixels: 16 image pixels then
    // take 8 display pixels each, and the pointer's pixel, 7 from the edge, starts at 7 * 8 = 56.
    // Another box size would stretch the image but not move the marks.
    const int W = grid.InnerWidthPixels(), H = grid.InnerHeightPixels();
    Step([&] {
        f->ShowPixelGrid();
        grid.Cls();
    });
    Step([&] {
        gdi::HDC dc = grid.hDC();
        // 16 x 16 image pixels, the pointer's one eighth from the left and top: the cell at (56, 56).
        if (dc && Viewport.DIB.DIBhDC())
            gdi::StretchBlt(dc, 0, 0, W, H, Viewport.DIB.DIBhDC(), inX - 7, inY - 7, 16, 16, gdi::SRCCOPY);
        auto line = [&](int x1, int y1, int x2, int y2) {
            gdi::MoveToEx(dc, x1, y1, nullptr);
            gdi::LineTo(dc, x2, y2);
        };
        // Selects the old pen back before deleting the new one, because GDI does not delete a pen
        // that is still selected into a device context.
        auto withPen = [&](int style, uint32_t colour, auto draw) {
            gdi::HPEN pen = gdi::CreatePen(style, 1, colour);
            gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
            draw();
            gdi::SelectObject(dc, old);
            gdi::DeleteObject(pen);
        };
        // LineTo leaves out its end point, so each side starts where the last one ended and all
        // four corners get drawn.
        auto box = [&](int a, int b) {
            line(a, a, b, a);
            line(b, a, b, b);
            line(b, b, a, b);
            line(a, b, a, a);
        };
        // The helpers above only capture dc and use it when called, so testing it here is early
        // enough for every line drawn.
        if (!dc) return;
        withPen(gdi::PS_SOLID, kGridGrey, [&] {
            // Starts at 8, so the border itself gets no line; a width of 128 gives 15 lines, from
            // 8 to 120.
            for (int x = 8; x <= W - 1; x += 8) line(x, 0, x, H - 1);
            for (int y = 8; y <= H - 1; y += 8) line(0, y, W - 1, y);
        });
        // Drawn after the grey grid because the centre lines at 64 fall on grid lines. A dotted
        // GDI pen needs the width of 1 that withPen uses.
        withPen(gdi::PS_DOT, kYellow, [&] {
            line(64, 0, 64, H - 1);
            line(0, 64, W - 1, 64);
        });
        withPen(gdi::PS_SOLID, kBlack, [&] { box(56, 72); });
        // One pixel outside the black frame on every side, 55 to 73 around 56 to 72, so the mark
        // stands out on both light and dark images.
        withPen(gdi::PS_SOLID, kYellow, [&] { box(55, 73); });
        grid.Refresh();
    });
    // A separate step, so the colour is still shown when the drawing above fails or has no device
    // context.
    Step([&] { f->ShowPixelColor(inColor, ColorText(static_cast<int32_t>(inColor))); });
}

void frmOrvikPaint::Viewport_MonitorXYdataCtrlOff() {
    IMainFrame* f = IMainFrame::Current();
    if (f && f->PixelGridShown()) f->HidePixelGrid();
}

// Goes through the menu's own handler, so a double-click where the rulers meet and item 0 of the
// rulers menu have the same effect.
void frmOrvikPaint::Viewport_NotifyJunctionRulersDblClicked() { mnuOptionsRulersSub_Click(0); }

void frmOrvikPaint::Viewport_NoStamp() {
    forms::MsgBox("No stamp loaded yet.\r\n", forms::vbOKOnly, basic::MessageTitle);
}

// ---- Measurements (panel 2) ----

void frmOrvikPaint::Viewport_DispPointOfClick(int32_t inX1, int32_t inY1, int32_t inColor) {
    SetMeasureText(canvas_readouts::PointText(inX1, inY1, inColor));
}

void frmOrvikPaint::Viewport_DispMeasureRectangle(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2) {
    SetMeasureText(canvas_readouts::RectangleText(inX1, inY1, inX2, inY2));
}

void frmOrvikPaint::Viewport_DispMeasureRectangleRotated(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2,
                                                         int32_t inLength, double inAngle) {
    // The angle is rounded by WholeText: length 48 with angle 12.5 ends in "D=48   A=12", and 13.5
    // would give 14.
    SetMeasureText("[" + N(inX1) + "," + N(inY1) + "]  [" + N(inX2) + "," + N(inY2) + "]   D=" + N(inLength) +
                   "   A=" + WholeText(inAngle));
}

void frmOrvikPaint::Viewport_DispMeasureLine(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2,
                                             double inAngle) {
    // The document counts both end pixels.
    const int64_t len = canvas_readouts::LineLength(inX1, inY1, inX2, inY2) + 1;
    // The length passed on is one more than the distance between the ends: where LineLength gives
    // 9, the text is built with 10.
    SetMeasureText(canvas_readouts::LineText(inX1, inY1, inX2, inY2, len, inAngle));
}

void frmOrvikPaint::Viewport_DispMeasureArc(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2,
                                            int32_t inCenterX, int32_t inCenterY, int32_t inRadius) {
    SetMeasureText(canvas_readouts::ArcText(inX1, inY1, inX2, inY2, inCenterX, inCenterY, inRadius));
}

void frmOrvikPaint::Viewport_DispMeasureOval(int32_t xc, int32_t yc, float radius, int32_t inW, int32_t inH) {
    SetMeasureText(canvas_readouts::OvalText(xc, yc, radius, inW, inH));
}

void frmOrvikPaint::Viewport_DispMeasureOvalRotated(int32_t xc, int32_t yc, int32_t inDistance, double inAngle) {
    // Gives the centre and one distance instead of the width and height that the unrotated oval
    // passes.
    SetMeasureText("C=[" + N(xc) + ", " + N(yc) + "]   D=" + N(inDistance) + "  A=" + WholeText(inAngle));
}

void frmOrvikPaint::Viewport_DispMeasurePolygonLine(int32_t inLength, double inAngle) {
    SetMeasureText("L=" + N(inLength) + ", " + "  A=" + WholeText(inAngle));
}

void frmOrvikPaint::Viewport_FlagStatusMsg(const std::string& inMsg) { SetMeasureText(inMsg); }

void frmOrvikPaint::Viewport_DispMeasureClear() { SetMeasureText(""); }

void frmOrvikPaint::Viewport_DIBProgress(int32_t p) {
    if (IMainFrame* f = IMainFrame::Current()) f->SetProgress(p);
}

void frmOrvikPaint::Viewport_DIBProgressEnd() {
    // Sets the progress back to zero, so a finished operation does not leave its last value
    // standing.
    if (IMainFrame* f = IMainFrame::Current()) f->SetProgress(0);
}

// ---- Routines of the window ----

void frmOrvikPaint::NotifyMDIFormMove() {
    // As a move over the window itself: the readouts of the canvas go.
    Form_MouseMove(1, 1, 1, 1);
}

// The view buttons are refreshed with every repaint, since what they offer may depend on the image
// just shown.
void frmOrvikPaint::RepaintCanvas() {
    Viewport.ViewportPicPaint();
    RefreshViewButtons();
}

// Dirty uses -1 for true, the value given to MarkDirty throughout, and is compared with exactly
// that. A window without a bitmap has nothing unsaved, whatever its record says.
bool frmOrvikPaint::HasUnsavedImage() { return Viewport.DIB.DIBhDIB() && DocRecord.Dirty == -1; }

void frmOrvikPaint::MakePicSize(forms::PictureBox& inPic, int32_t forW, int32_t forH) {
    // A size no image may have is not made: the box would take gigabytes.
    forW = std::max<int32_t>(0, forW);
    // Negative sides have become zero by now. The limits apply to each side and to the area: 5000
    // x 5000 is exactly 25000000 and still made, 5001 x 5000 is refused although both sides are
    // short enough. A refused box keeps its present size.
    forH = std::max<int32_t>(0, forH);
    if (forW > 32760 || forH > 32760 || int64_t(forW) * forH > 25000000) return;
    basOrvikMain::ClearPicBoxAndSize(inPic, forW, forH);
}

void frmOrvikPaint::ShowImageSizeStatus() {
    if (!Viewport.DIB.DIBhDIB()) return;
    const int32_t w = Viewport.DIB.DIBWidth(), h = Viewport.DIB.DIBHeight();
    // Held in 64 bits so that the products with width and height below are also calculated in 64
    // bits.
    const int64_t m = Viewport.Magnify();
    // The record has 16-bit fields, which the largest allowed side of 32760 still fits. They are
    // set before the main frame is looked for, so they are right even when no status bar can be
    // written.
    DocRecord.CurWidth = static_cast<int16_t>(w);
    DocRecord.CurHeight = static_cast<int16_t>(h);
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    f->SetStatusText(2, "");
    f->SetStatusText(3, SizeText(w, h));
    // When the view fits the image to the window, magnification does not describe what is seen, so
    // the canvas is asked for the size. Otherwise it is calculated: 400 x 300 at magnification 3
    // is shown as 1200 by 900.
    if (Viewport.ViewportScreenMode() == ViewportScreenModeView && Viewport.FitInView() == 1) {
        int32_t dw = 0, dh = 0;
        Viewport.GetCurrentSaveDIBSize(dw, dh);
        f->SetStatusText(4, SizeText(dw, dh));
    } else {
        f->SetStatusText(4, SizeText(m * w, m * h));
    }
}
