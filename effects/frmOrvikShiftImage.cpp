// The shift dialog's window: the direction pad and its pictures, the preview, Restore, Abort and
// Proceed.
#include "effects/frmOrvikShiftImage.h"

#include <string>
#include <vector>

#include "effects/geometry_ops.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// The preview is centred from these sizes: (310 - 157) / 2 in whole numbers puts its left edge at
// 76.
constexpr int kShiftClientW = 310, kShiftClientH = 348;
constexpr int kShiftPreviewSide = 157;  // 2355 twips
constexpr int kShiftPad = 34;
// Colours are in GDI order, blue in the high byte and red in the low one, so 0xFF0000 is blue.
constexpr uint32_t kShiftBlue = 0xFF0000, kShiftGrey = 0x808080;

// The triangles of the pad by cell 1 .. 8, each pointing outwards from the grey middle square.
constexpr gdi::POINT kShiftTriangles[9][3] = {
    {},
    {{1, 1}, {11, 4}, {4, 11}},      // top left
    {{17, 1}, {11, 10}, {23, 10}},   // top
    {{32, 1}, {22, 4}, {29, 11}},    // top right
    {{32, 17}, {23, 11}, {23, 23}},  // right
    {{32, 32}, {29, 22}, {22, 29}},  // bottom right
    {{17, 32}, {11, 23}, {23, 23}},  // bottom
    {{1, 32}, {4, 22}, {11, 29}},    // bottom left
    {{1, 17}, {10, 11}, {10, 23}},   // left
};

// The pen has the brush's colour, so the outline Polygon draws belongs to the filled shape. The
// old brush and pen go back into the device context before the new ones are deleted, because GDI
// objects must not be deleted while they are selected.
void ShiftFill(gdi::HDC dc, const gdi::POINT* pts, int n, uint32_t colour) {
    gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, colour);
    gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush), oldPen = gdi::SelectObject(dc, pen);
    gdi::Polygon(dc, pts, n);
    gdi::SelectObject(dc, oldBrush);
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(brush);
    gdi::DeleteObject(pen);
}

// The pad with the triangle of cell `lit` in blue (none for 0).
imaging::Picture ShiftPadPicture(int lit) {
    // Draws off screen in a temporary picture box and hands back its image. The constructor calls
    // this once for each of the cells 0 to 8.
    forms::PictureBox face;
    face.SetInnerSize(kShiftPad, kShiftPad);
    face.BackColor = forms::vbButtonFace;
    face.Cls();
    gdi::HDC dc = face.hDC();
    const gdi::POINT square[4] = {{12, 12}, {22, 12}, {22, 22}, {12, 22}};
    ShiftFill(dc, square, 4, kShiftGrey);
    // Starts at 1 because row 0 of the table is empty. With lit at 0 no cell matches and all eight
    // triangles come out black.
    for (int cell = 1; cell <= 8; ++cell) ShiftFill(dc, kShiftTriangles[cell], 3, cell == lit ? kShiftBlue : 0);
    return face.Image();
}

}  // namespace

frmOrvikShiftImage::frmOrvikShiftImage() {
    DesignWindow("frmOrvikShiftImage", "Shift Image", forms::TitleBar::WithControlBox, kShiftClientW, kShiftClientH);

    PlacePixels(picPreviewContainer, (kShiftClientW - kShiftPreviewSide) / 2, 8, kShiftPreviewSide, kShiftPreviewSide);
    picPreviewContainer.SetScaleMode(forms::vbPixels);
    picPreviewContainer.BackColor = gdi::colour::kLightGrey;
    picPreviewContainer.AutoRedraw = true;
    picPreviewContainer.Cls();
    // The 10 by 10 size is only a start: Form_Load sizes and centres the preview once the canvas
    // is known.
    PlaceIn(picPreview, picPreviewContainer, 0, 0, 10, 10);
    picPreview.SetBorderStyle(0);
    picPreview.SetScaleMode(forms::vbPixels);
    picPreview.BackColor = 0xFFFFFF;
    picPreview.AutoRedraw = true;

    PlacePixels(fraPanel, 8, 174, 294, 166);
    fraPanel.SetCaption("Click a directional arrow to shift image");
    fraPanel.FontBold = true;
    forms::Label& steps = lblShift.Load(1);
    PlaceIn(steps, fraPanel, 14, 30, 140, 17);
    steps.SetCaption("No. of pixels each shift");
    PlaceIn(cboPixels, fraPanel, 160, 27, 60, 21);
    cboPixels.Style = 2;
    PlaceIn(imgShiftDirBase, fraPanel, 124, 64, 36, 36);
    imgShiftDirBase.SetStretch(true);
    imgShiftDirBase.SetToolTipText("Shift image");
    // These hidden images are the store ShowPad picks from, so following the mouse needs no
    // drawing.
    for (int i = 0; i <= 8; ++i) {
        PlaceIn(imgShiftDir[i], fraPanel, 124, 64, kShiftPad, kShiftPad);
        imgShiftDir[i].SetPicture(ShiftPadPicture(i));
        imgShiftDir[i].SetVisible(false);
    }
    // Has to agree with the starting shownCell_ of 0, since ShowPad skips a cell it believes is
    // already shown.
    imgShiftDirBase.SetPicture(imgShiftDir[0].Picture());
    const char* captions[] = {"Restore", "Abort", "Proceed"};
    forms::CommandButton* buttons[] = {&cmdRestore, &cmdAbort, &cmdProceed};
    for (int i = 0; i < 3; ++i) {
        // A step of 92 is the button's width of 84 plus a gap of 8, giving left edges at 14, 106
        // and 198 inside the frame of 294.
        PlaceIn(*buttons[i], fraPanel, 14 + 92 * i, 118, 84, 30);
        buttons[i]->SetCaption(captions[i]);
        buttons[i]->FontBold = true;
    }

    imgShiftDirBase.MouseMove.Connect([this](int, int, float x, float y) { imgShiftDirBase_MouseMove(x, y); });
    imgShiftDirBase.MouseUp.Connect([this](int b, int, float x, float y) { imgShiftDirBase_MouseUp(b, x, y); });
    // Movement over the frame means the pointer has left the pad, so the blue triangle goes out.
    fraPanel.MouseMove.Connect([this](int, int, float, float) { ShowPad(0); });
    cmdRestore.Click.Connect([this] { cmdRestore_Click(); });
    cmdAbort.Click.Connect([this] { cmdAbort_Click(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
}

void frmOrvikShiftImage::Form_Load() {
    CentreOnScreen();
    // Kept at 1 or more so that no bitmap or fit below is asked for a zero size.
    W_ = std::max<int32_t>(CanvasWidth(), 1);
    H_ = std::max<int32_t>(CanvasHeight(), 1);
    ShiftX = ShiftY = 0;
    ShiftDone = ShiftBusy = false;
    Answer(false);
    clsDIB& doc = DocumentDIB();
    if (DIBorig.CreateBlankDIB(W_, H_, 32, 0xFFFFFF) && DIBshifted.CreateBlankDIB(W_, H_, 32, 0xFFFFFF) &&
        doc.DIBhDIB()) {
        // The document is read here only. DIBorig then stays untouched as the source of every
        // shift, while DIBshifted is redrawn by each click.
        doc.PaintFromDIBtoDIB(doc, DIBorig);
        DIBorig.PaintFromDIBtoDIB(DIBorig, DIBshifted);
    }
    const int cw = picPreviewContainer.InnerWidthPixels(), ch = picPreviewContainer.InnerHeightPixels();
    int32_t x = 0, y = 0, w = W_, h = H_;
    if (DIBorig.DIBhDIB()) DIBorig.GetBestFitPointAndSize(cw, ch, x, y, w, h, false);
    picPreview.SetVisible(true);
    // The margins come from the fitted w and h: with a container 157 wide and a picture 101 wide,
    // the left margin is 28.
    picPreview.Move(forms::PixelsToTwips(basic::CLng((cw - w) / 2.0)), forms::PixelsToTwips(basic::CLng((ch - h) / 2.0)),
                    forms::PixelsToTwips(w), forms::PixelsToTwips(h));
    ShowInPreview(DIBorig);

    const int32_t m = geometry_ops::ShiftLargestStep(W_, H_);
    // The list runs from 1 to m in steps of 1, so the number n stands at index n - 1; hence the -
    // 1 on the first choice.
    FillNumbers(cboPixels, 1, m, 1, geometry_ops::ShiftFirstStep(m) - 1);
    cmdRestore.SetEnabled(false);
    cmdProceed.SetEnabled(false);
    ShowPad(0);
}

void frmOrvikShiftImage::UnloadDialog() {
    DIBorig.ClearUp();
    DIBshifted.ClearUp();
}

// A cell outside 0 to 8 is ignored. So is the one already shown, which spares setting the same
// picture again on every mouse movement.
void frmOrvikShiftImage::ShowPad(int cell) {
    if (cell < 0 || cell > 8 || cell == shownCell_) return;
    shownCell_ = cell;
    imgShiftDirBase.SetPicture(imgShiftDir[cell].Picture());
}

// Empties the box before drawing, so a dib without a bitmap leaves the plain background and not
// the previous preview.
void frmOrvikShiftImage::ShowInPreview(clsDIB& dib) {
    picPreview.SetPicture(imaging::Picture());
    picPreview.Cls();
    if (dib.DIBhDIB()) dib.StretchPaintFromDIBToPic(dib, picPreview, true);
    picPreview.SetPictureFromImage();
    picPreview.Refresh();
}

// The pad is read as three by three cells, each a third of the control's width. At 15 twips a
// pixel, 36 pixels are 540 twips and a cell is 180.
void frmOrvikShiftImage::imgShiftDirBase_MouseMove(float X, float Y) {
    ShowPad(geometry_ops::ShiftCell(X, Y, imgShiftDirBase.Width() / 3.0));
}

// Any mouse button counts, as the button number is not read. ShiftBusy turns away a second click,
// Restore and Proceed until this one is finished, so every path past that test must clear it
// again.
void frmOrvikShiftImage::imgShiftDirBase_MouseUp(int, float X, float Y) {
    if (ShiftBusy) return;
    ShiftBusy = true;
    const int saved = forms::Screen::MousePointer();
    forms::Screen::SetMousePointer(forms::vbHourglass);
    const int32_t n = basic::CLng(basic::Val(cboPixels.Text()));
    ShowPad(0);
    // ShiftX and ShiftY are changed in place and hold the whole offset from the original, not the
    // last step. Since drawing starts again from DIBorig, parts pushed over the edge by one click
    // return when a later click goes back.
    geometry_ops::ShiftMove(geometry_ops::ShiftCell(X, Y, imgShiftDirBase.Width() / 3.0), n, W_, H_, ShiftX, ShiftY);
    // Every click draws from the unshifted picture at the position alone.
    if (DIBshifted.CreateBlankDIB(W_, H_, 32, 0xFFFFFF) && DIBorig.DIBhDIB())
        DIBorig.PaintFromDIBtoDIB(DIBorig, DIBshifted, ShiftX, ShiftY);
    ShowInPreview(DIBshifted);
    // From here on Abort asks before closing.
    ShiftDone = true;
    cmdRestore.SetEnabled(true);
    cmdProceed.SetEnabled(true);
    ShiftBusy = false;
    forms::Screen::SetMousePointer(saved);
}

// Puts the bitmap, the position and the flags back together. If the position stayed, the next
// click would start from the old offset although the preview shows the original.
void frmOrvikShiftImage::cmdRestore_Click() {
    if (ShiftBusy) return;
    if (DIBorig.DIBhDIB()) CopyPixels(DIBorig, DIBshifted);
    ShowInPreview(DIBorig);
    ShiftX = ShiftY = 0;
    ShiftDone = false;
    cmdRestore.SetEnabled(false);
    cmdProceed.SetEnabled(false);
}

// Asks only when a shift is pending; answering No keeps the dialog and the shift as they are.
void frmOrvikShiftImage::cmdAbort_Click() {
    if (ShiftDone && forms::MsgBox("Sure to abort operation?", forms::vbYesNo | forms::vbQuestion,
                                   basic::MessageTitle) == forms::vbNo)
        return;
    forms::Unload(*this);
}

void frmOrvikShiftImage::cmdProceed_Click() {
    if (ShiftBusy) return;
    // The shifted copy, complete, takes the canvas's place; the canvas is kept when it cannot.
    if (!geometry_ops::ReplaceImage(DocumentDIB(), DIBshifted)) {
        // The window stays open after the message, so the user can try again or abort.
        Answer(false);
        forms::MsgBox("Not enough memory to shift the image; it is left as it was.", forms::vbOKOnly,
                      basic::MessageTitle);
        return;
    }
    // The answer is given before Unload, while the dialog is still there to hold it.
    Answer(true);
    forms::Unload(*this);
}
