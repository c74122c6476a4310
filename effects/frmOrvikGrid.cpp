// The grid dialog's window: the two section bars, the type, size and colour of the lines, the
// full-size preview and Proceed.
#include "effects/frmOrvikGrid.h"

#include <string>

#include "app/basOrvikMain.h"
#include "effects/decor_draw.h"
#include "platform/basic/titles.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// The layout is in client pixels and most positions derive from the preview's rectangle, so moving
// or resizing the preview carries the bars, the words and the frame with it. The client size is
// fixed separately and has to be checked by hand.
constexpr int kGridClientW = 740, kGridClientH = 430;
constexpr int kGridViewLeft = 8, kGridViewTop = 8, kGridViewW = 420, kGridViewH = 340;
// The preview scrolls a large picture with bars of its own: each section bar stands apart from
// it, its words between the two.
constexpr int kGridBar = 17, kGridWordsH = 16, kGridWordsW = 14;
// Comes to 8 + 340 + 2 + 16 + 2 = 368. The bar ends at 385 and the count label under it runs from
// 389 to 406, inside the 430 pixels of client height.
constexpr int kGridHBarTop = kGridViewTop + kGridViewH + 2 + kGridWordsH + 2;
// Comes to 8 + 420 + 1 + 14 + 1 = 444, so the bar ends at 461. The frame starts at 468, which
// leaves 7 pixels before the two would overlap.
constexpr int kGridVBarLeft = kGridViewLeft + kGridViewW + 1 + kGridWordsW + 1;
constexpr int kGridMinSide = 32;
constexpr uint32_t kGridDefaultColour = 0xC0C0C0;
// The position in this list is the grid type itself: GridType() hands the list index to
// decor_draw::DrawGridLines, so reordering the texts changes what each one draws.
constexpr const char* kGridTypes[] = {"Whole picture, without a starting line", "Whole picture, with starting line",
                                      "Painted area only (transparency per top pixel)"};

// The face of the colour chart button: a small chart of colour squares.
imaging::Picture GridChartPicture() {
    // The box serves as a drawing surface and goes away on return; the button gets the image drawn
    // on it.
    forms::PictureBox face;
    face.SetInnerSize(20, 20);
    face.BackColor = forms::vbButtonFace;
    face.Cls();
    // Colours keep red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    const uint32_t cells[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000000, 0x808080, 0xFFFFFF};
    for (int i = 0; i < 9; ++i) {
        // Column is i % 3 and row is i / 3, with a step of 6. Cell 5 starts at x = 14, y = 8; the
        // last cell ends at 18, inside the 20-pixel face.
        const int x = 2 + (i % 3) * 6, y = 2 + (i / 3) * 6;
        face.Line(x, y, x + 4, y + 4, cells[i], true, true);
    }
    return face.Image();
}

}  // namespace

// Places the controls and connects the events without touching the document. The lists and the
// bars' ranges are filled in ActivateOnce, once the picture's size is known.
frmOrvikGrid::frmOrvikGrid() {
    DesignWindow("frmOrvikGrid", "Add Grid Lines", forms::TitleBar::NoControlBox, kGridClientW, kGridClientH);

    PlacePixels(ucViewportA1, kGridViewLeft, kGridViewTop, kGridViewW, kGridViewH);
    PlaceSectionBars();
    PlacePixels(lblRemarks[0], kGridViewLeft, kGridViewTop + kGridViewH + 2, kGridViewW, kGridWordsH);
    lblRemarks[0].SetCaption("S e t    v e r t i c a l");
    lblRemarks[0].Alignment = 2;
    PlacePixels(lblIntervals, kGridViewLeft, kGridHBarTop + kGridBar + 4, kGridViewW + kGridBar, 17);
    lblIntervals.SetCaption("Interval (pixels)");
    lblIntervals.Alignment = 2;
    PlacePixels(imgRemarks, kGridViewLeft + kGridViewW + 1, kGridViewTop, kGridWordsW, kGridViewH);
    imgRemarks.SetBorderStyle(0);
    imgRemarks.SetScaleMode(forms::vbPixels);
    imgRemarks.AutoRedraw = true;
    imgRemarks.BackColor = BackColor;
    imgRemarks.Cls();
    {
        const std::string words = "Set horizontal";
        // Centres the column of letters at 13 pixels each: 14 characters take 182, so the first
        // starts at (340 - 182) / 2 = 79. Print moves down a line by itself, which is why the loop
        // resets just CurrentX.
        imgRemarks.CurrentY = (kGridViewH - 13.0 * double(words.size())) / 2.0;
        for (char c : words) {
            imgRemarks.CurrentX = 3;
            imgRemarks.Print(std::string(1, c));
        }
        imgRemarks.SetPictureFromImage();
    }
    for (forms::Label* l : {&lblRemarks[0], &lblIntervals}) l->BackStyle = 0;

    const int fx = kGridViewLeft + kGridViewW + 40, fw = kGridClientW - fx - 8;
    PlacePixels(fraContainer, fx, kGridViewTop, fw, 300);
    fraContainer.SetCaption("");
    PlaceIn(cboGridType, fraContainer, 8, 18, fw - 16, 21);
    // The array is declared with no elements, so 2 and 3 have to be loaded before they are placed.
    lblNotes.Load(2);
    lblNotes.Load(3);
    PlaceIn(lblNotes[2], fraContainer, 8, 56, 70, 17);
    lblNotes[2].SetCaption("Line size");
    PlaceIn(cboLineSize, fraContainer, 84, 54, 50, 21);
    PlaceIn(lblNotes[3], fraContainer, 8, 90, 70, 17);
    lblNotes[3].SetCaption("Line color");
    PlaceIn(picColorToUse, fraContainer, 84, 88, 40, 21);
    picColorToUse.BackColor = kGridDefaultColour;
    PlaceIn(imgPopColorChart, fraContainer, 132, 86, 26, 26);
    imgPopColorChart.Style = 1;
    imgPopColorChart.SetPicture(GridChartPicture());
    imgPopColorChart.SetToolTipText("Color chart dialog");
    PlaceIn(lblRemarks[1], fraContainer, 8, 130, fw - 16, 150);
    lblRemarks[1].SetCaption(
        "Remarks:   If you want to create two-color grid,  proceed with a bigger line size first, then come back "
        "for a second run with a different color and a smaller line size.");
    lblRemarks[1].WordWrap = true;
    lblRemarks[1].BackStyle = 0;
    // Style 2 is the drop-down list without free typing, so the index always belongs to a listed
    // item or is -1.
    for (forms::ComboBox* c : {&cboGridType, &cboLineSize}) c->Style = 2;
    for (forms::Label* l : {&lblNotes[2], &lblNotes[3]}) l->BackStyle = 0;

    PlacePixels(cmdCancel, fx, kGridClientH - 48, 84, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdProceed, fx + fw - 84, kGridClientH - 48, 84, 28);
    cmdProceed.SetCaption("Proceed");

    // Scroll comes while the thumb is being dragged and Change when it has settled; the second
    // argument tells Interval_Change which of the two it was.
    hsrInterval.Scroll.Connect([this] { Interval_Change(true, true); });
    hsrInterval.Change.Connect([this] { Interval_Change(true, false); });
    vsrInterval.Scroll.Connect([this] { Interval_Change(false, true); });
    vsrInterval.Change.Connect([this] { Interval_Change(false, false); });
    cboLineSize.Click.Connect([this] { UpdateGridView(); });
    cboGridType.Click.Connect([this] { UpdateGridView(); });
    imgPopColorChart.Click.Connect([this] { imgPopColorChart_Click(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
}

// ---- Opening ----

void frmOrvikGrid::ActivateOnce() {
    {
        // Setting the bars and lists below can raise their events. While busy is held the handlers
        // return at once, so the preview is not drawn from half-filled controls.
        BusyScope busy(*this);
        // Each early exit below turns this back to false before unloading.
        Answer(true);
        CentreOnScreen();
        const int32_t W = CanvasWidth(), H = CanvasHeight();
        clsDIB& doc = DocumentDIB();
        // A side of 32 is accepted and 31 is refused. The message appears just when there is a
        // picture; without one the dialog closes silently.
        if (W < kGridMinSide || H < kGridMinSide || !doc.DIBhDIB()) {
            if (doc.DIBhDIB())
                forms::MsgBox("The picture is too small to draw grid lines.", forms::vbOKOnly, basic::MessageTitle);
            Answer(false);
            forms::Unload(*this);
            return;
        }
        PlaceSectionBars();
        if (!ucViewportA1.DIB.CreateBlankDIB(W, H, 32, 0xFFFFFF)) {
            Answer(false);
            forms::Unload(*this);
            return;
        }
        // The source comes first and the destination second, here and in the other calls of
        // PaintFromDIBtoDIB.
        ucViewportA1.DIB.PaintFromDIBtoDIB(doc, ucViewportA1.DIB);
        ucViewportA1.ViewportResize();
        for (forms::ScrollBar* bar : {static_cast<forms::ScrollBar*>(&hsrInterval), static_cast<forms::ScrollBar*>(&vsrInterval)}) {
            // The horizontal bar's limit comes from the width and the vertical bar's from the
            // height, so the two can differ.
            const int32_t max = decor_draw::GridSectionMax(bar == &hsrInterval ? W : H);
            bar->SetMin(1);
            bar->SetMax(max);
            bar->SetSmallChange(1);
            bar->SetLargeChange(4);
            // Set after the range, so that the value falls inside it. A limit of 25 starts at 10,
            // a limit of 7 starts at 7.
            bar->SetValue(max > 10 ? 10 : max);
        }
        picColorToUse.BackColor = kGridDefaultColour;
        picColorToUse.Cls();
        // Written here directly because Interval_Change ignores the bars while busy.
        lblIntervals.SetCaption("(No. of sections:   Horiz:  " + std::to_string(HorizontalSections()) + "    Vert:  " +
                                std::to_string(VerticalSections()) + ")");
        cboLineSize.Clear();
        // The items must run from 1 without gaps, because LineSize() is the list index plus 1.
        for (int i = 1; i <= 6; ++i) cboLineSize.AddItem(std::to_string(i));
        cboLineSize.SetListIndex(0);
        cboGridType.Clear();
        for (const char* t : kGridTypes) cboGridType.AddItem(t);
        cboGridType.SetListIndex(0);
    }
    // Stands outside the busy block, since UpdateGridView returns at once while busy is set.
    UpdateGridView();
}

void frmOrvikGrid::UnloadDialog() { ucViewportA1.DIB.ClearUp(); }

// Under the preview with its left and width, and beside it with its top and height.
void frmOrvikGrid::PlaceSectionBars() {
    PlacePixels(hsrInterval, kGridViewLeft, kGridHBarTop, kGridViewW, kGridBar);
    PlacePixels(vsrInterval, kGridVBarLeft, kGridViewTop, kGridBar, kGridViewH);
}

// ---- The preview ----

void frmOrvikGrid::DrawGridLines(clsDIB& target) {
    decor_draw::DrawGridLines(target, HorizontalSections(), VerticalSections(), LineSize(), GridType(), GridColour());
}

// Starts from a fresh copy of the document each time, so an earlier grid does not remain under the
// new one. The document itself is only read here.
void frmOrvikGrid::UpdateGridView() {
    if (Busy || PassRunning()) return;
    BusyScope busy(*this);
    // The preview is the whole picture: a pass as long as Proceed's.
    Pass pass(*this, PassKind::FullSize);
    clsDIB& doc = DocumentDIB();
    if (!doc.DIBhDIB() || !ucViewportA1.DIB.DIBhDIB()) return;
    ucViewportA1.DIB.PaintFromDIBtoDIB(doc, ucViewportA1.DIB);
    DrawGridLines(ucViewportA1.DIB);
    ucViewportA1.ViewportResize();
}

// Has no busy check of its own; Interval_Change, its caller, has already made it.
void frmOrvikGrid::ShowPlainPreview() {
    clsDIB& doc = DocumentDIB();
    if (!doc.DIBhDIB() || !ucViewportA1.DIB.DIBhDIB()) return;
    ucViewportA1.DIB.PaintFromDIBtoDIB(doc, ucViewportA1.DIB);
    ucViewportA1.ViewportResize();
}

void frmOrvikGrid::ShowCounts(const char* afterSections) {
    lblIntervals.SetCaption(std::string("No. of sections:") + afterSections + "Horiz:  " +
                            std::to_string(HorizontalSections()) + "    Vert:  " + std::to_string(VerticalSections()));
}

// A drag updates the counts alone, because redrawing the whole picture for each thumb movement
// would be slow. The settled change redraws the preview.
void frmOrvikGrid::Interval_Change(bool horizontal, bool dragging) {
    if (Busy) return;
    ShowCounts(horizontal ? "   " : "  ");
    if (dragging) return;
    // One section each way leaves nothing to divide, so Proceed goes off and the picture is shown
    // without a grid. 1 by 2 is enough to turn it on again.
    if (HorizontalSections() > 1 || VerticalSections() > 1) {
        UpdateGridView();
        cmdProceed.SetEnabled(true);
    } else {
        cmdProceed.SetEnabled(false);
        ShowPlainPreview();
    }
}

void frmOrvikGrid::imgPopColorChart_Click() {
    if (Busy) return;
    int32_t colour = 0;
    int32_t chosen = -1;
    forms::Step([&] { chosen = basOrvikMain::CommonDialog.ShowColor(this, colour, -1, 0); });
    // A negative answer means no colour was chosen, and the present one stays.
    if (chosen < 0) return;
    picColorToUse.BackColor = uint32_t(chosen) & 0xFFFFFF;
    picColorToUse.Cls();
    UpdateGridView();
}

// ---- Proceed ----

void frmOrvikGrid::cmdProceed_Click() {
    if (Busy || PassRunning()) return;
    {
        BusyScope busy(*this);
        Pass pass(*this, PassKind::FullSize);
        // Gives back the memory of the full-size preview before the document is worked on. The
        // preview's pixels are not needed, as the grid is drawn again from the controls.
        ucViewportA1.DIB.ClearUp();
        DrawGridLines(DocumentDIB());
    }
    // Runs after the block, so the busy state and the pass have ended before the dialog closes.
    CloseApplied();
}
