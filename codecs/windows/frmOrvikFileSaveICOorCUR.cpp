// The icon and cursor save window: fitting the picture, its mask, the magnified views, the hot
// spot and the write.
#include "codecs/windows/frmOrvikFileSaveICOorCUR.h"

#include <algorithm>
#include <cmath>

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/windows/icon_masks.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/safe_write.h"
#include "platform/basic/titles.h"

namespace {

using basic::kCrLf;

// One entry of the icon size list: the text shown, the side of the square icon in pixels, and how
// many view pixels each icon pixel takes when magnified.
struct SizeRow {
    const char* text;
    int side;
    int factor;
};
// Row order is list order, so a ListIndex of cboIconSize picks its row directly. The first six
// rows all magnify to 192 pixels (32 x 6, 12 x 16, 64 x 3) and fit the view; the last three give
// 216, 288 and 384 and need scroll bars. PrepareForSize tests for an index above 5 on that ground,
// and Form_Load offers just the first four rows when few sizes are asked. A row added or moved has
// to respect both cuts.
constexpr SizeRow kSizes[] = {{"32 x 32", 32, 6},  {"16 x 16", 16, 12}, {"48 x 48", 48, 4},
                              {"24 x 24", 24, 8},  {"12 x 12", 12, 16}, {"64 x 64", 64, 3},
                              {"72 x 72", 72, 3},  {"96 x 96", 96, 3},  {"128 x 128", 128, 3}};

// Gives the colour as a COLORREF without its top byte. A point GDI cannot read comes back as
// CLR_INVALID and is turned into black.
uint32_t PixelAt(forms::Surface& s, int x, int y) {
    const gdi::COLORREF c = gdi::GetPixel(s.hDC(), x, y);
    return c == gdi::CLR_INVALID ? 0 : (c & 0xFFFFFF);
}

}  // namespace

// Sets up the parts that are the same for icons and cursors; whatever depends on Request waits for
// Form_Load. The handlers are connected last, so none of the set-up calls above them can reach
// one.
frmOrvikFileSaveICOorCUR::frmOrvikFileSaveICOorCUR() {
    Name = "frmOrvikFileSaveICOorCUR";
    SetCaption("Save as Icon / Cursor");
    forms::DialogFrame(*this, 1);
    StartUpPosition = 2;
    BackColor = gdi::colour::kLightGrey;
    SetScaleMode(forms::vbPixels);
    SetClientSizePixels(693, 470);
    Cls();  // the surface was made before the back colour was set

    const char* picCaptions[] = {"Actual", "Mask", "(Magnified)"};
    const int picLabelX[] = {240, 2400, 240}, picLabelY[] = {90, 90, 2400};
    for (int i = 0; i < 3; ++i) {
        lblPic[i].Move(picLabelX[i], picLabelY[i], 1800, 240);
        lblPic[i].BackColor = gdi::colour::kLightGrey;
        lblPic[i].SetCaption(picCaptions[i]);
    }
    // Pixel scale matters for the mouse handlers, which divide X and Y by MagFactor, a number of
    // pixels.
    for (forms::PictureBox* p : {&picImage, &picMask, &picActual, &picBase, &picMagnified, &PicGrid, &picTemp,
                                 &picCopy, &picTranspColor}) {
        p->SetScaleMode(forms::vbPixels);
        p->AutoRedraw = true;
        p->SetBorderStyle(0);
    }
    picActual.Move(240, 360, 480, 480);
    picMask.Move(2400, 360, 480, 480);
    picMask.SetToolTipText("White area represent transparent parts");
    picImage.Move(4500, 360, 480, 480);
    picTemp.Move(4500, 360, 480, 480);
    picImage.SetVisible(false);
    picTemp.SetVisible(false);
    picBase.SetBorderStyle(1);
    picBase.Move(240, 2670, 3000, 3000);
    picMagnified.SetBorderStyle(1);
    // The magnified view lives inside picBase, which acts as its window: scrolling moves
    // picMagnified to negative positions and picBase shows the part that falls within it.
    picMagnified.SetContainer(&picBase);
    PicGrid.SetBorderStyle(1);
    PicGrid.SetContainer(&picBase);
    picCopy.SetContainer(&picBase);
    vsrDisp.Move(3255, 2670, 255, 3000);
    hsrDisp.Move(240, 5685, 3000, 255);
    lblDispXY.Move(240, 5985, 3300, 240);
    lblDispXY.BackColor = gdi::colour::kLightGrey;

    for (forms::Frame* f : {&fraIcon, &fraCursor, &fraHowToTake}) f->BackColor = gdi::colour::kLightGrey;
    fraIcon.Move(4500, 150, 5700, 3000);
    fraIcon.SetCaption("Icon");
    // Same place and size as fraIcon; Form_Load shows one of the two and hides the other.
    fraCursor.Move(4500, 150, 5700, 3000);
    fraCursor.SetCaption("Cursor");
    fraHowToTake.Move(4500, 3270, 5700, 2850);

    for (int i = 0; i < 3; ++i) {
        lblIcon[i].SetContainer(&fraIcon);
        lblIcon[i].BackColor = gdi::colour::kLightGrey;
    }
    lblIcon[0].Move(180, 420, 1200, 240);
    lblIcon[0].SetCaption("Size:");
    cboIconSize.SetContainer(&fraIcon);
    cboIconSize.Style = 2;
    cboIconSize.Move(1500, 360, 1650, 315);
    lblIcon[1].Move(180, 930, 1200, 240);
    lblIcon[1].SetCaption("Color depth:");
    lblIcon[2].Move(1500, 930, 3000, 240);
    lblIcon[2].SetCaption("?");
    lblIconRemarks[0].SetContainer(&fraIcon);
    lblIconRemarks[0].BackColor = gdi::colour::kLightGrey;
    lblIconRemarks[0].WordWrap = true;
    lblIconRemarks[0].Move(180, 1440, 5340, 1350);
    lblIconRemarks[0].SetCaption("Note 1:   Program auto detects color depth of image, 24, 8, 4 or 1 BPP.  To create "
                                 "alpha channel for 32-BPP icons, use a professional icon editor.");

    for (int i = 0; i < 5; ++i) {
        lblCursor[i].SetContainer(&fraCursor);
        lblCursor[i].BackColor = gdi::colour::kLightGrey;
    }
    lblCursor[0].Move(180, 360, 3750, 240);
    lblCursor[0].SetCaption("Cursor size:   32 x 32");
    lblCursor[1].Move(180, 690, 4500, 240);
    lblCursor[1].SetCaption("Color depth:");
    lblCursor[2].Move(180, 1200, 1200, 240);
    lblCursor[2].SetCaption("Set hotspot:");
    lblCursor[3].Move(1500, 960, 2100, 240);
    lblCursor[3].SetCaption("x            y");
    for (int i = 0; i < 2; ++i) {
        cboCursorHotSpot[i].SetContainer(&fraCursor);
        cboCursorHotSpot[i].Style = 2;
        cboCursorHotSpot[i].Move(1500 + 930 * i, 1200, 840, 315);
    }
    cmdShowHotspot.SetContainer(&fraCursor);
    cmdShowHotspot.Move(3600, 1170, 1650, 375);
    cmdShowHotspot.SetCaption("Show Hotspot");
    lblCursor[4].Move(180, 1800, 5340, 960);
    lblCursor[4].WordWrap = true;
    lblCursor[4].SetCaption("Note 1:   Right click on a point of magnified image to select hotspot,  or set the above "
                            "[x, y] values.");

    ckbUseTransparent.SetContainer(&fraHowToTake);
    ckbUseTransparent.BackColor = gdi::colour::kLightGrey;
    ckbUseTransparent.Move(180, 270, 5400, 300);
    ckbUseTransparent.SetCaption("Make transparency  (transparent areas are as white on Mask)");
    for (int i = 0; i < 2; ++i) {
        lblTranspColor[i].SetContainer(&fraHowToTake);
        lblTranspColor[i].BackColor = gdi::colour::kLightGrey;
    }
    lblTranspColor[0].Move(450, 720, 1650, 240);
    lblTranspColor[0].SetCaption("Transparent color");
    picTranspColor.SetContainer(&fraHowToTake);
    picTranspColor.SetBorderStyle(1);
    picTranspColor.Move(2130, 660, 420, 330);
    lblTranspColor[1].Move(2670, 720, 2940, 240);
    lblTranspColor[1].SetCaption("(Left click on magnified image to select)");
    lblRemarks[0].SetVisible(false);
    lblRemarks[1].SetContainer(&fraHowToTake);
    lblRemarks[1].BackColor = gdi::colour::kLightGrey;
    lblRemarks[1].WordWrap = true;
    lblRemarks[1].Move(180, 1140, 5340, 1590);
    lblRemarks[1].SetCaption(
        "Note 2:   It is advisable to inspect the saved file afterwards.  Some touch up using an Icon Editor might be "
        "necessary, e.g.  (i)  if a 32-BPP image is flattened to 24-BPP or  (ii) if a painted color happens to be "
        "the same color of your designated transparent color.");

    cmdCancel.Move(6750, 6420, 1575, 450);
    cmdCancel.SetCaption("Cancel");
    cmdProceed.Move(8550, 6420, 1575, 450);
    cmdProceed.SetCaption("Proceed");
    // The timer stays off until BlinkHotspot starts it.
    tmrBlink.SetEnabled(false);
    tmrBlink.SetInterval(100);

    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
    cboIconSize.Click.Connect([this] { cboIconSize_Click(); });
    ckbUseTransparent.Click.Connect([this] { ckbUseTransparent_Click(); });
    picMagnified.MouseMove.Connect([this](int b, int s, float x, float y) { picMagnified_MouseMove(b, s, x, y); });
    picMagnified.MouseUp.Connect([this](int b, int s, float x, float y) { picMagnified_MouseUp(b, s, x, y); });
    MouseMove.Connect([this](int b, int s, float x, float y) { Form_MouseMove(b, s, x, y); });
    cmdShowHotspot.Click.Connect([this] { cmdShowHotspot_Click(); });
    vsrDisp.Change.Connect([this] { vsrDisp_Change(); });
    // Scroll shares the handler of Change, so the view follows the thumb while it is dragged and
    // not just when it is let go.
    vsrDisp.Scroll.Connect([this] { vsrDisp_Change(); });
    hsrDisp.Change.Connect([this] { hsrDisp_Change(); });
    hsrDisp.Scroll.Connect([this] { hsrDisp_Change(); });
    tmrBlink.TimerEvent.Connect([this] { tmrBlink_Timer(); });
}

// Takes over the request and fills the lists, but draws no picture: rendering starts in
// Form_Activate, through PrepareForSize.
void frmOrvikFileSaveICOorCUR::Form_Load() {
    // Held until the end of the load, because selecting a list entry or setting the check box
    // below may raise Click, and those handlers would render before the sizes are set.
    BusyFlag = true;
    LayoutDone = false;
    // With no Request the window works on a default one, and the result is then reported nowhere.
    const IconSaveRequest asked = Request ? *Request : IconSaveRequest{};
    ProposedName = asked.proposedPath;
    Cursor = asked.cursor;
    // An empty path means nothing was saved. Clearing it first makes that the answer for every way
    // of closing except a successful write.
    if (Request) Request->written.clear();
    const bool cursor = IsCursor();
    SetCaption(cursor ? "Save as Cursor" : "Save as Icon");
    fraIcon.SetVisible(!cursor);
    fraCursor.SetVisible(cursor);
    // Makes cmdProceed_Click warn about overwriting a file that holds several images; it is not
    // given when the caller asked for the short size list.
    Reminder = asked.fromMultiIcon && !asked.fewSizes;
    DialogBackColor = BackColor;

    lblDispXY.SetCaption("");
    picActual.ResizeInnerPixels(32, 32);
    picMagnified.Move(0, 0);
    PicGrid.SetVisible(false);
    picCopy.SetVisible(false);
    vsrDisp.SetVisible(false);
    hsrDisp.SetVisible(false);
    GridColor = gdi::colour::kGrey;
    picActual.BackColor = DialogBackColor;
    picMagnified.BackColor = DialogBackColor;
    if (cursor) {
        for (int i = 0; i < 2; ++i) {
            cboCursorHotSpot[i].Clear();
            // The entries run from 0 to 31, the valid coordinates in a 32 x 32 cursor, and each
            // entry's index equals its value. picMagnified_MouseUp depends on this when it passes
            // a column or row as the list index.
            for (int v = 0; v < 32; ++v) cboCursorHotSpot[i].AddItem(std::to_string(v));
            cboCursorHotSpot[i].SetListIndex(0);
        }
    } else {
        cboIconSize.Clear();
        const int n = asked.fewSizes ? 4 : 9;
        for (int i = 0; i < n; ++i) cboIconSize.AddItem(kSizes[i].text);
        cboIconSize.SetListIndex(0);
    }
    ckbUseTransparent.SetValue(forms::vbChecked);
    // White is the transparent colour until the user picks another with a left click on the
    // magnified view.
    TranspColor = 0xFFFFFF;
    picTranspColor.BackColor = TranspColor;
    picTranspColor.Cls();
    BusyFlag = false;
}

void frmOrvikFileSaveICOorCUR::Form_Activate() { PrepareForSize(); }

void frmOrvikFileSaveICOorCUR::Form_Unload(int&) {
    // A blink still running would touch pictures of a dialog that is gone.
    tmrBlink.SetEnabled(false);
    BlinkOn = false;
    DIBtemp.ClearUp();
    cICO.reset();
}

// Ignored while Form_Load fills the list and when the window is not loaded; otherwise a new size
// means new surfaces, grid and scroll ranges, not just a new rendering.
void frmOrvikFileSaveICOorCUR::cboIconSize_Click() {
    if (BusyFlag || !Loaded()) return;
    PrepareForSize();
}

void frmOrvikFileSaveICOorCUR::ckbUseTransparent_Click() {
    if (BusyFlag || !Loaded()) return;
    // RenderIcon redraws the magnified view without its grid, so the grid has to be laid over it
    // again afterwards.
    RenderIcon();
    OverlayGrid();
}

// Rebuilds everything that depends on the target size. The order matters: the size and factor come
// first, then the grid and the surfaces made to that size, then the scroll ranges measured from
// them, then the picture, and the grid overlay last.
void frmOrvikFileSaveICOorCUR::PrepareForSize() {
    if (IsCursor()) {
        TargetW = TargetH = 32;
        MagFactor = 6;
    } else {
        // With nothing selected ListIndex is -1, which the clamp turns into row 0, 32 x 32.
        const int i = std::clamp(cboIconSize.ListIndex(), 0, 8);
        TargetW = TargetH = kSizes[i].side;
        MagFactor = static_cast<int16_t>(kSizes[i].factor);
    }
    BuildGrid();
    for (forms::PictureBox* p : {&picActual, &picImage, &picMask, &picTemp}) p->ResizeInnerPixels(TargetW, TargetH);
    const bool bars = !IsCursor() && cboIconSize.ListIndex() > 5;
    vsrDisp.SetVisible(bars);
    hsrDisp.SetVisible(bars);
    if (bars) SetScrollRanges();
    else picMagnified.Move(0, 0);
    RenderIcon();
    // From here picCopy gets a magnified copy without grid lines and with the see-through parts
    // white. A left click reads its colour from there, so it cannot pick up the grey of the grid
    // or the dialog's background.
    const int mw = MagFactor * TargetW, mh = MagFactor * TargetH;
    picCopy.SetPicture(imaging::Picture());
    picCopy.ResizeInnerPixels(mw, mh);
    picCopy.Cls();
    gdi::BitBlt(picTemp.hDC(), 0, 0, TargetW, TargetH, picImage.hDC(), 0, 0, gdi::SRCCOPY);
    icon_masks::FillSeeThrough(picTemp, picMask, TargetW, TargetH, 0xFFFFFF);
    // COLORONCOLOR repeats source pixels without blending, so every block in picCopy has exactly
    // one of the colours of picTemp.
    const int old = gdi::SetStretchBltMode(picCopy.hDC(), gdi::COLORONCOLOR);
    gdi::StretchBlt(picCopy.hDC(), 0, 0, mw, mh, picTemp.hDC(), 0, 0, TargetW, TargetH, gdi::SRCCOPY);
    gdi::SetStretchBltMode(picCopy.hDC(), old);
    OverlayGrid();
}

// Draws the grid on a picture of its own and sizes the magnified view to match. OverlayGrid then
// combines the two with AND: the white ground leaves the view unchanged and only the grey lines
// darken it.
void frmOrvikFileSaveICOorCUR::BuildGrid() {
    try {
        PicGrid.SetPicture(imaging::Picture());
        picMagnified.Move(0, 0);
        PicGrid.Move(0, 0);
        const int mw = MagFactor * TargetW, mh = MagFactor * TargetH;
        PicGrid.ResizeInnerPixels(mw, mh);
        picMagnified.ResizeInnerPixels(mw, mh);
        // The view window is sized once per load, from the size in force at the first activation:
        // 32 x 6 = 192, plus 2, gives 194 pixels. Larger icons chosen later keep this window and
        // scroll within it, so the dialog does not change its layout.
        if (!LayoutDone) {
            picBase.ResizeInnerPixels(mw + 2, mh + 2);
            forms::DoEvents();
            const int bl = picBase.Left(), bt = picBase.Top(), bw = picBase.Width(), bh = picBase.Height();
            vsrDisp.Move(bl + bw + 15, bt, vsrDisp.Width(), bh);
            hsrDisp.Move(bl, bt + bh + 15, bw, hsrDisp.Height());
            lblDispXY.Move(bl, hsrDisp.Top() + hsrDisp.Height() + 45);
            LayoutDone = true;
        }
        PicGrid.BackColor = 0xFFFFFF;
        PicGrid.Cls();
        // One grey line at every multiple of the factor; lines beyond the picture fall outside it.
        for (int i = 1; MagFactor * i < std::max(mw, mh); ++i) {
            const int p = MagFactor * i;
            PicGrid.Line(0, p, mw, p, GridColor);
            PicGrid.Line(p, 0, p, mh, GridColor);
        }
    } catch (...) {
        // A grid that cannot be drawn leaves the view as it was.
    }
}

// Fits DIBtemp into the target size, builds the mask, then derives the actual and magnified views
// and the depth text from the result. picImage and picMask are also what cmdProceed_Click saves,
// so the views show the data that will be written. The grid is left to the caller.
void frmOrvikFileSaveICOorCUR::RenderIcon() {
    forms::BusyPointer hourglass;
    for (forms::PictureBox* p : {&picActual, &picImage, &picMask, &picMagnified}) {
        p->SetPicture(imaging::Picture());
        p->Cls();
    }
    const int w = DIBtemp.DIBWidth(), h = DIBtemp.DIBHeight();
    int32_t fw = 0, fh = 0;
    // An empty image skips the fit, so fw and fh stay 0: nothing is stretched and the whole target
    // counts as margin.
    if (w > 0 && h > 0 && DIBtemp.DIBhDC()) basOrvikMain::FitSizeInBox(w, h, TargetW, TargetH, fw, fh, false);
    fw = std::clamp(fw, 0, TargetW);
    fh = std::clamp(fh, 0, TargetH);
    // Centres the picture. A fit of 32 x 16 in a 32 x 32 target gives offsets 0 and 8, leaving 8
    // empty rows above and 8 below.
    const int offX = (TargetW - fw) / 2, offY = (TargetH - fh) / 2;
    if (fw > 0 && fh > 0) {
        // HALFTONE averages source pixels when shrinking, which keeps detail that dropping rows
        // and columns would lose. It can also create blended colours that no longer equal the
        // transparent colour.
        const int old = gdi::SetStretchBltMode(picImage.hDC(), gdi::HALFTONE);
        gdi::StretchBlt(picImage.hDC(), offX, offY, fw, fh, DIBtemp.DIBhDC(), 0, 0, w, h, gdi::SRCCOPY);
        gdi::SetStretchBltMode(picImage.hDC(), old);
    }
    // Has to run before MaskOutside, since it starts by clearing the whole mask and would wipe out
    // a margin already marked.
    MaskByColour();
    // The margin around a picture of another shape or a small picture is always transparent.
    icon_masks::MaskOutside(picImage, picMask, TargetW, TargetH, offX, offY, fw, fh);
    DrawActual();
    // Counts the colours of the fitted picture, not of DIBtemp, so the depth shown may change with
    // the chosen size. The clsICO object is made on first use and kept until the window unloads.
    const int32_t count = (cICO ? *cICO : *(cICO = std::make_unique<clsICO>())).GetColorBitCount_Image(
                                                                 picImage);
    const char* depth = count == 2 ? "1 BPP   2-color" : count == 16 ? "4 BPP   16-color"
                        : count == 256 ? "8 BPP   256-color" : "True Color";
    if (IsCursor()) lblCursor[1].SetCaption(std::string("Color depth:   ") + depth);
    else lblIcon[2].SetCaption(depth);
    DrawMagnified();
}

// Starts from an all-black mask, meaning fully opaque, and lets MaskColour mark the pixels of the
// transparent colour. With the box unchecked the mask stays black here, and just the margin is
// added later.
void frmOrvikFileSaveICOorCUR::MaskByColour() {
    picMask.BackColor = 0x000000;
    picMask.Cls();
    if (ckbUseTransparent.Value() != forms::vbChecked) return;
    icon_masks::MaskColour(picImage, picMask, TranspColor);
}

// Composes the icon over the dialog's colour the way Windows draws one: AND with the mask, then
// XOR with the image. Where the mask is black the background becomes 0 and XOR puts the image
// colour there; where it is white the background survives, and shows unchanged if the image pixel
// is black.
void frmOrvikFileSaveICOorCUR::DrawActual() {
    picActual.SetPicture(imaging::Picture());
    picActual.BackColor = DialogBackColor;
    picActual.Cls();
    const int w = picActual.InnerWidthPixels(), h = picActual.InnerHeightPixels();
    gdi::BitBlt(picActual.hDC(), 0, 0, w, h, picMask.hDC(), 0, 0, gdi::SRCAND);
    gdi::BitBlt(picActual.hDC(), 0, 0, w, h, picImage.hDC(), 0, 0, gdi::SRCINVERT);
    picActual.Refresh();
}

// Enlarges picActual rather than picImage, so transparent parts show the dialog's background. It
// erases the grid, which is why OverlayGrid has to follow.
void frmOrvikFileSaveICOorCUR::DrawMagnified() {
    try {
        picMagnified.SetPicture(imaging::Picture());
        picMagnified.Cls();
        const int old = gdi::SetStretchBltMode(picMagnified.hDC(), gdi::COLORONCOLOR);
        gdi::StretchBlt(picMagnified.hDC(), 0, 0, picMagnified.InnerWidthPixels(), picMagnified.InnerHeightPixels(),
                        picActual.hDC(), 0, 0, TargetW, TargetH, gdi::SRCCOPY);
        gdi::SetStretchBltMode(picMagnified.hDC(), old);
    } catch (...) {
        // A magnified view that cannot be drawn keeps its last picture.
    }
}

void frmOrvikFileSaveICOorCUR::OverlayGrid() {
    gdi::BitBlt(picMagnified.hDC(), 0, 0, picMagnified.InnerWidthPixels(), picMagnified.InnerHeightPixels(),
                PicGrid.hDC(), 0, 0, gdi::SRCAND);
    picMagnified.Refresh();
}

// Sets each range to the number of pixels by which the magnified view exceeds its window. For 72 x
// 72 that is 216 - 194 = 22. It relies on BuildGrid having sized both boxes already.
void frmOrvikFileSaveICOorCUR::SetScrollRanges() {
    const int dv = picMagnified.InnerHeightPixels() - picBase.InnerHeightPixels();
    const int dh = picMagnified.InnerWidthPixels() - picBase.InnerWidthPixels();
    // Keeps the scroll handlers quiet while the range and value change; the view is put back at
    // the top left explicitly below.
    BusyFlag = true;
    if (dv > 0) {
        vsrDisp.SetMax(dv);
        vsrDisp.SetSmallChange(1);
        vsrDisp.SetLargeChange(5);
    } else vsrDisp.SetMax(0);
    if (dh > 0) {
        hsrDisp.SetMax(dh);
        hsrDisp.SetSmallChange(1);
        hsrDisp.SetLargeChange(5);
    } else hsrDisp.SetMax(0);
    vsrDisp.SetValue(0);
    hsrDisp.SetValue(0);
    picMagnified.Move(0, 0);
    BusyFlag = false;
}

// Moves the view up by as many pixels as the bar has advanced. At the end of the range the offset
// is taken from the two heights, so the last row lines up with the bottom of the window. BusyFlag
// stops the handler from entering itself.
void frmOrvikFileSaveICOorCUR::vsrDisp_Change() {
    if (BusyFlag) return;
    BusyFlag = true;
    const int top = vsrDisp.Value() < vsrDisp.Max()
                        ? -vsrDisp.Value()
                        : -(picMagnified.InnerHeightPixels() - picBase.InnerHeightPixels());
    // The offset is in pixels but the position is set in twips, hence the conversion.
    picMagnified.SetTop(forms::PixelsToTwips(top));
    BusyFlag = false;
}

void frmOrvikFileSaveICOorCUR::hsrDisp_Change() {
    if (BusyFlag) return;
    BusyFlag = true;
    const int left = hsrDisp.Value() < hsrDisp.Max()
                         ? -hsrDisp.Value()
                         : -(picMagnified.InnerWidthPixels() - picBase.InnerWidthPixels());
    picMagnified.SetLeft(forms::PixelsToTwips(left));
    BusyFlag = false;
}

// Turns the mouse position into a zero-based icon pixel by dropping the fraction: at factor 6, X =
// 100 gives column 16.
void frmOrvikFileSaveICOorCUR::picMagnified_MouseMove(int, int, float X, float Y) {
    if (BusyFlag || MagFactor <= 0 || picMagnified.InnerWidthPixels() < 1) return;
    const int col = static_cast<int>(X / MagFactor), row = static_cast<int>(Y / MagFactor);
    lblDispXY.SetCaption("X = " + std::to_string(col) + "    Y = " + std::to_string(row));
}

void frmOrvikFileSaveICOorCUR::Form_MouseMove(int, int, float, float) { lblDispXY.SetCaption(""); }

// The left button picks the transparent colour, for icons and cursors alike; the right button sets
// the hot spot and works for cursors only.
void frmOrvikFileSaveICOorCUR::picMagnified_MouseUp(int Button, int, float X, float Y) {
    if (BusyFlag || MagFactor <= 0 || picMagnified.InnerWidthPixels() < 1) return;
    if (Button == forms::vbLeftButton) {
        const int64_t c = picCopy.Point(std::nearbyint(X), std::nearbyint(Y));
        // Point gives a negative value where it has no colour to return, and that is taken as
        // black.
        TranspColor = c < 0 ? 0 : static_cast<uint32_t>(c) & 0xFFFFFF;
        picTranspColor.BackColor = TranspColor;
        picTranspColor.Cls();
        // With the box unchecked the colour is still kept, and takes effect when
        // ckbUseTransparent_Click next renders.
        if (ckbUseTransparent.Value() == forms::vbChecked) {
            RenderIcon();
            OverlayGrid();
        }
    } else if (Button == forms::vbRightButton) {
        if (!Cursor || BlinkOn) return;
        int col = static_cast<int>(X / MagFactor), row = static_cast<int>(Y / MagFactor);
        // A button released beyond the picture can give a position outside the cursor, such as X =
        // 195 / 6 = 32; that coordinate then becomes 0.
        if (col < 0 || col > 31) col = 0;
        if (row < 0 || row > 31) row = 0;
        // The lists hold the hot spot that will be saved, so the click is stored there before the
        // blink shows it.
        cboCursorHotSpot[0].SetListIndex(col);
        cboCursorHotSpot[1].SetListIndex(row);
        BlinkHotspot(col, row);
    }
}

void frmOrvikFileSaveICOorCUR::cmdShowHotspot_Click() {
    BlinkHotspot(static_cast<int>(basic::Val(cboCursorHotSpot[0].Text())),
                 static_cast<int>(basic::Val(cboCursorHotSpot[1].Text())));
}

// ---- the hot-spot blink: three red and white flashes of 100 ms, paced by tmrBlink ----

void frmOrvikFileSaveICOorCUR::BlinkHotspot(int x, int y) {
    // A second blink during the first would take the flash colour for the original one and restore
    // the wrong pixel.
    if (BlinkOn || !Loaded()) return;
    if (x < 0 || y < 0 || x >= TargetW || y >= TargetH) return;
    BlinkOn = true;
    // The flashes are painted into the same picImage and picMask that get saved, so Proceed stays
    // disabled until the pixel is restored.
    cmdProceed.SetEnabled(false);
    BlinkX = x;
    BlinkY = y;
    // Both colours must be read before ShowBlinkStep paints the first flash, as step 6 puts them
    // back.
    BlinkImageColor = PixelAt(picImage, x, y);
    BlinkMaskColor = PixelAt(picMask, x, y);
    BlinkStep = 0;
    ShowBlinkStep();
    tmrBlink.SetEnabled(true);
}

// Steps 0 to 5 alternate red (0x0000FF, as a COLORREF holds red in its low byte) and white; step 6
// restores the saved pixel. The views are redrawn after each step.
void frmOrvikFileSaveICOorCUR::ShowBlinkStep() {
    if (BlinkStep < 6) {
        gdi::SetPixelV(picImage.hDC(), BlinkX, BlinkY, BlinkStep % 2 == 0 ? 0x0000FF : 0xFFFFFF);
        // Black in the mask makes the pixel opaque, so the flash shows in its true colour even on
        // a transparent spot.
        gdi::SetPixelV(picMask.hDC(), BlinkX, BlinkY, 0x000000);
    } else {
        gdi::SetPixelV(picImage.hDC(), BlinkX, BlinkY, BlinkImageColor);
        gdi::SetPixelV(picMask.hDC(), BlinkX, BlinkY, BlinkMaskColor);
    }
    DrawActual();
    DrawMagnified();
    OverlayGrid();
}

// Step 0 was shown by BlinkHotspot itself, so six ticks of 100 ms finish the blink: five more
// flashes, then the restore. Proceed is enabled only after that restore.
void frmOrvikFileSaveICOorCUR::tmrBlink_Timer() {
    if (!BlinkOn || !Loaded()) {
        tmrBlink.SetEnabled(false);
        return;
    }
    ++BlinkStep;
    ShowBlinkStep();
    if (BlinkStep >= 6) {
        tmrBlink.SetEnabled(false);
        cmdProceed.SetEnabled(true);
        BlinkOn = false;
    }
}

// ---- Proceed and Cancel ----

void frmOrvikFileSaveICOorCUR::cmdProceed_Click() {
    const bool cursor = IsCursor();
    if (Reminder) {
        const std::string what = cursor ? "cursor" : "icon";
        forms::MsgBox("Reminder:  Current image is from a multi-" + what + " file.  If you are to" + kCrLf +
                          "avoid overwriting it with a single " + what + ", save to a new file spec." + kCrLf,
                      forms::vbOKOnly, basic::AppTitle);
    }
    std::string name = ProposedName;
    const std::string path = basOrvikMain::CommonDialog.ShowSave(
        this, name, cursor ? "(*.cur)|*.cur" : "(*.ico)|*.ico", cursor ? "cur" : "ico", -1, "", 1, "",
        "File specification");
    ProposedName = path;
    if (path.empty()) return;
    imaging::WriteFailure failure;
    if (basOrvikMain::FileExists(path) && basOrvikMain::IsFileProtected(path)) {
        forms::MsgBox(path + kCrLf + "File is read only.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    // An existing file is not deleted first: the writer replaces it only once the new one is written.
    if (!cICO) cICO = std::make_unique<clsICO>();
    bool saveAs32 = false;
    bool ok;
    if (cursor) {
        // The hot spot is read back from the lists, whose entries of 0 to 31 fit an int16_t with
        // ease.
        const int16_t x = static_cast<int16_t>(basic::Val(cboCursorHotSpot[0].Text()));
        const int16_t y = static_cast<int16_t>(basic::Val(cboCursorHotSpot[1].Text()));
        ok = cICO->SaveCursor(picImage, picMask, path, x, y, saveAs32);
    } else {
        ok = cICO->SaveIcon(picImage, picMask, path, saveAs32);
    }
    if (ok) {
        // Set only after a successful write. After a failure the path stays empty as Form_Load
        // left it, so the caller can tell the two apart although the window closes in both cases.
        if (Request) Request->written = path;
    } else {
        forms::MsgBox(basOrvikMain::WithWriteFailure(cursor ? "Failed to save cursor file." : "Failed to save icon file.", failure.Take()),
                      forms::vbOKOnly, basic::MessageTitle);
    }
    DIBtemp.ClearUp();
    forms::Unload(*this);
    forms::DoEvents();
}

void frmOrvikFileSaveICOorCUR::cmdCancel_Click() {
    if (Request) Request->written.clear();
    forms::Unload(*this);
}
