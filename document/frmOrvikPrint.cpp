// The print options dialog: its controls, the sheet preview and the choices handed back.
#include "document/frmOrvikPrint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/basOrvikMain.h"
#include "canvas/ICanvasHost.h"
#include "core/clsDIB.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

namespace {

// Lets the user choose size, margins and orientation for a print and shows the outcome on a small
// sheet. Form_Load takes the image size from Request and sets the defaults, Form_Activate puts the
// image into cDIB, and the control handlers then update the shared print settings and lead to
// DrawPrintPreview, which reads them back. Without a bitmap in cDIB no preview is drawn. Margins
// and fit mode are stored as soon as they are chosen, but the orientation and the final print size
// only on Proceed. SuppressControlEvents keeps the handlers quiet while code sets the controls.
constexpr uint32_t kRed = 0x0000FF;
// Screen twips per pixel and twips in the 11 inches of the sheet's long side.
constexpr double kTwipsPerPixel = forms::TwipsPerPixel;
constexpr double kTwipsIn11Inches = 15840;

std::string PrintSizeText(int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// Steps of a twentieth of an inch: entry 20 reads 1.00 and entry 80 reads 4.00.
std::string MarginText(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", i * 0.05);
    return buf;
}


}  // namespace

// The percentage applies to the area, so each side is scaled by its square root: 25 percent of
// 2000 x 1000 is 1000 x 500, half of each side. A negative percentage counts as 0.
void frmOrvikPrint::SizeForAreaPercent(int32_t w, int32_t h, int percent, int32_t& outW, int32_t& outH) {
    const double f = std::sqrt(std::max(percent, 0) / 100.0);
    outW = basic::CLng(w * f);
    outH = basic::CLng(h * f);
}

// Builds the controls and connects their events; the lists and starting values come from
// Form_Load, so that each load begins afresh. The client size is given in pixels, the control
// positions in twips.
frmOrvikPrint::frmOrvikPrint() {
    Name = "frmOrvikPrint";
    SetCaption("Print");
    forms::DialogFrame(*this, 1, forms::TitleBar::NoControlBox);
    StartUpPosition = 1;
    BackColor = gdi::colour::kLightGrey;
    SetScaleMode(forms::vbPixels);
    SetClientSizePixels(556, 412);
    Cls();

    picSetup.Move(120, 120, 3300, 5880);
    picSetup.BackColor = gdi::colour::kLightGrey;
    picSetup.SetBorderStyle(1);
    picSetup.Cls();
    auto inSetup = [this](forms::Control& c, int l, int t, int w, int h) {
        c.SetContainer(&picSetup);
        c.Move(l, t, w, h);
    };
    inSetup(lblRemarks[0], 120, 120, 2900, 255);
    lblRemarks[0].SetCaption("Setup");
    lblRemarks[0].FontBold = true;
    inSetup(lblOrigSize, 120, 480, 3000, 255);
    lblOrigSize.SetCaption("?");
    inSetup(OptOrigORFitToPaper[0], 120, 900, 2400, 285);
    OptOrigORFitToPaper[0].SetCaption("Fit to paper");
    inSetup(OptOrigORFitToPaper[1], 120, 1320, 1800, 285);
    OptOrigORFitToPaper[1].SetCaption("Size at  (area %):");
    inSetup(cboPrintSize, 2040, 1290, 960, 315);
    // Style 2 is a drop-down list without free typing, so the text that ListedPercent reads is one
    // of the entries.
    cboPrintSize.Style = 2;
    inSetup(lblWxH[0], 360, 1770, 780, 255);
    lblWxH[0].SetCaption("W x H");
    inSetup(lblWxH[1], 1140, 1740, 1260, 285);
    lblWxH[1].Alignment = 2;
    lblWxH[1].BackColor = gdi::colour::kWhite;
    inSetup(lblWxH[2], 2460, 1770, 660, 255);
    lblWxH[2].SetCaption("Pixels");
    for (int i = 0; i < 3; ++i) lblWxH[i].BackStyle = 0;
    // Has to follow the loop, which makes all three labels transparent; the white field for the
    // size needs its background.
    lblWxH[1].BackStyle = 1;

    inSetup(fraMargin, 120, 2280, 3000, 2100);
    fraMargin.BackColor = gdi::colour::kLightGrey;
    OptPrintMargin[0].SetContainer(&fraMargin);
    OptPrintMargin[0].Move(120, 300, 2400, 285);
    OptPrintMargin[0].SetCaption("Set margin (inch):");
    lblMargin.SetContainer(&fraMargin);
    lblMargin.Move(360, 690, 2400, 255);
    // One label heads both margin lists; the run of spaces sets the second word over the second
    // list.
    lblMargin.SetCaption("Left                 Top");
    lblMargin.BackStyle = 0;
    cboLeftMargin.SetContainer(&fraMargin);
    cboLeftMargin.Move(360, 960, 1020, 315);
    cboLeftMargin.Style = 2;
    cboTopMargin.SetContainer(&fraMargin);
    cboTopMargin.Move(1620, 960, 1020, 315);
    cboTopMargin.Style = 2;
    OptPrintMargin[1].SetContainer(&fraMargin);
    OptPrintMargin[1].Move(120, 1560, 2400, 285);
    OptPrintMargin[1].SetCaption("Center");

    inSetup(cmdCancel, 120, 4980, 1380, 435);
    cmdCancel.SetCaption("Cancel");
    CancelButton = &cmdCancel;  // Escape
    inSetup(cmdProceed, 1680, 4980, 1380, 435);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetDefault(true);

    optOrientation[0].Move(3660, 120, 1500, 285);
    optOrientation[0].SetCaption("Portrait");
    optOrientation[1].Move(5400, 120, 1500, 285);
    optOrientation[1].SetCaption("Landscape");
    for (int i = 0; i < 2; ++i) optOrientation[i].BackColor = gdi::colour::kLightGrey;
    lblRemarks[1].Move(3600, 480, 4680, 255);
    lblRemarks[1].SetCaption("Preview   (on paper of either Letter size 8.5\" x 11\"  or  A4 size)");
    lblRemarks[1].BackStyle = 0;

    picPreviewContainer.Move(3600, 780, 4500, 4500);
    picPreviewContainer.BackColor = gdi::colour::kLightGrey;
    picPreviewContainer.SetBorderStyle(1);
    picPreviewContainer.Cls();
    picPaper.SetContainer(&picPreviewContainer);
    picPaper.SetBorderStyle(0);
    picPaper.BackColor = gdi::colour::kWhite;
    picPaper.Cls();
    picPreview.SetContainer(&picPaper);
    picPreview.SetBorderStyle(0);
    picPreview.AutoRedraw = true;
    picPreview.BackColor = gdi::colour::kWhite;
    picPreview.Move(0, 0, 15, 15);

    lblOverflow[0].Move(3600, 5400, 4500, 255);
    lblOverflow[0].SetCaption("Warning:  Image overflows paper");
    lblOverflow[0].FontBold = true;
    lblOverflow[1].Move(3600, 5700, 4500, 255);
    lblOverflow[1].SetCaption("(Try to adjust % / margin / orientation / set to Fit To Paper)");
    for (int i = 0; i < 2; ++i) {
        lblOverflow[i].ForeColor = kRed;
        lblOverflow[i].Alignment = 2;
        lblOverflow[i].BackStyle = 0;
        lblOverflow[i].SetVisible(false);
    }
    for (int i = 0; i < 2; ++i) lblRemarks[i].BackColor = gdi::colour::kLightGrey;
    lblOrigSize.BackStyle = 0;
    lblRemarks[0].BackStyle = 0;
    for (int i = 0; i < 2; ++i) {
        OptOrigORFitToPaper[i].BackColor = gdi::colour::kLightGrey;
        OptPrintMargin[i].BackColor = gdi::colour::kLightGrey;
    }

    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value, so each handler keeps the 0 or 1 of its own button.
        optOrientation[i].Click.Connect([this, i] { optOrientation_Click(i); });
        OptPrintMargin[i].Click.Connect([this, i] { OptPrintMargin_Click(i); });
        OptOrigORFitToPaper[i].Click.Connect([this, i] { OptOrigORFitToPaper_Click(i); });
    }
    cboLeftMargin.Click.Connect([this] { cboLeftMargin_Click(); });
    cboTopMargin.Click.Connect([this] { cboTopMargin_Click(); });
    cboPrintSize.Click.Connect([this] { cboPrintSize_Click(); });
}

// Defined here, where clsDIB is a complete type, as the unique_ptr holding cDIB needs for deleting
// it.
frmOrvikPrint::~frmOrvikPrint() = default;

int frmOrvikPrint::ListedPercent() const { return static_cast<int>(basic::Val(cboPrintSize.Text())); }

// Starts from the size handed in with the request, not from the size of the host's bitmap, which
// may differ.
void frmOrvikPrint::ListedSize(int32_t& w, int32_t& h) const {
    SizeForAreaPercent(ImageWidth, ImageHeight, ListedPercent(), w, h);
}

void frmOrvikPrint::Form_Load() {
    using namespace basOrvikMain;
    // Filling the lists and setting the buttons below may raise their click events; the handlers
    // would then act on controls that are only half set.
    SuppressControlEvents = -1;
    ImageWidth = Request ? Request->width : 0;
    ImageHeight = Request ? Request->height : 0;
    if (Request) {
        // Starts as confirmed; Cancel and the close box take it back, while Proceed leaves it and
        // fills in the size.
        Request->confirmed = true;
        Request->printWidth = ImageWidth;
        Request->printHeight = ImageHeight;
    }
    for (forms::ComboBox* c : {&cboLeftMargin, &cboTopMargin}) {
        c->Clear();
        for (int i = 0; i <= 80; ++i) c->AddItem(MarginText(i));
        // Index 20 is a margin of 1.00 inch.
        c->SetListIndex(20);
    }
    cboPrintSize.Clear();
    // These 27 entries run from 20 to 150, and 175 to 300 follow in steps of 25. Index 16 below is
    // 20 + 16 * 5 = 100 percent, so a change to the start or step of this loop has to move that
    // index too.
    for (int p = 20; p <= 150; p += 5) cboPrintSize.AddItem(std::to_string(p));
    for (int p = 175; p <= 300; p += 25) cboPrintSize.AddItem(std::to_string(p));
    cboPrintSize.SetListIndex(16);
    lblOrigSize.SetCaption("Image size: " + std::to_string(ImageWidth) + " x " + std::to_string(ImageHeight) +
                           " pixels");
    int32_t w = 0, h = 0;
    ListedSize(w, h);
    lblWxH[1].SetCaption(PrintSizeText(w, h));
    // The shared settings are written again on each load, so the choices of an earlier print do
    // not carry over.
    PrintSizePercent = static_cast<int16_t>(ListedPercent());
    PrintCentered = 0;
    PrintLeftMargin = static_cast<float>(basic::Val(cboLeftMargin.Text()));
    PrintTopMargin = static_cast<float>(basic::Val(cboTopMargin.Text()));
    OptPrintMargin[0].SetValue(true);
    optOrientation[0].SetValue(true);
    OptOrigORFitToPaper[0].SetValue(true);
    PrintFitToPaper = 1;
    // Margins count only for a print at a listed size; a fitted one is centred, so the frame shows
    // with the second button alone.
    fraMargin.SetVisible(OptOrigORFitToPaper[1].Value());
    // Needs the orientation button set above, since the shape of the sheet is read from it.
    LayOutPaper();
    SuppressControlEvents = 0;
}

// Every activation copies the image afresh but keeps the clsDIB object until the dialog is
// unloaded. The copy has the size handed in, and the preview scales from this copy.
void frmOrvikPrint::Form_Activate() {
    ICanvasHost* doc = Host;
    if (doc && doc->Viewport.DIB.DIBhDIB()) {
        const int32_t w = ImageWidth, h = ImageHeight;
        if (!cDIB) cDIB = std::make_unique<clsDIB>();
        if (cDIB->CreateBlankDIB(w, h, 32, 0xFFFFFF)) {
            clsDIB& img = doc->Viewport.DIB;
            // Shown fitted, the size handed in is the displayed one: the sheet shows the whole
            // image, as it will be printed, rather than its top-left corner.
            if (img.DIBWidth() == w && img.DIBHeight() == h) cDIB->PaintFromDIBtoDIB(img, *cDIB);
            else cDIB->StretchPaintFromDIBtoDIB(img, *cDIB, true);
        }
    }
    DrawPrintPreview();
}

// Closed by its close box, the dialog is not confirmed: the print goes no further.
void frmOrvikPrint::Form_QueryUnload(int& /*Cancel*/, int UnloadMode) {
    // Only the close box is caught here. The unload that follows Proceed has another mode and
    // keeps its confirmation.
    if (UnloadMode == forms::vbFormControlMenu && Request) Request->confirmed = false;
}

void frmOrvikPrint::Form_Unload(int& /*Cancel*/) { cDIB.reset(); }

void frmOrvikPrint::cmdCancel_Click() {
    if (Request) Request->confirmed = false;
    Unload();
}

void frmOrvikPrint::cmdProceed_Click() {
    using namespace basOrvikMain;
    int32_t w = 0, h = 0;
    ListedSize(w, h);
    const bool sizeAt = OptOrigORFitToPaper[1].Value();
    // Only a listed size is held to the limit; a fitted one gets its size from the box further
    // down. The product is formed in 64 bits so that large sides cannot overflow it.
    if (sizeAt && int64_t(w) * h > MaxPrintPixels) {
        forms::MsgBox("Too big to print an actual size of width x height over 3 mega pixels.\r\n"
                      "Please reset print size.",
                      forms::vbOKOnly, basic::AppTitle);
        return;
    }
    // The warning label also serves as the record of the last preview: it is visible exactly when
    // that preview found an overflow. Answering No leaves the dialog open.
    if (lblOverflow[0].Visible() &&
        forms::MsgBox("Current setting will render image overflow the pager.  \r\nProceed still?\r\n",
                      forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) == forms::vbNo)
        return;
    const bool portrait = optOrientation[0].Value();
    PrintOrientation = portrait ? 1 : 2;
    if (!sizeAt) {
        // A fitted print ignores the listed percentage and starts again from the full image size.
        // The box turns with the sheet: 850 x 1150 for portrait, 1150 x 850 for landscape.
        w = ImageWidth, h = ImageHeight;
        FitSizeInBox(ImageWidth, ImageHeight, portrait ? 850 : 1150, portrait ? 1150 : 850, w, h, true);
    }
    if (Request) {
        Request->printWidth = w;
        Request->printHeight = h;
    }
    Unload();
}

// Nothing is stored here: LayOutPaper reads the button itself, and cmdProceed_Click records the
// orientation at the end.
void frmOrvikPrint::optOrientation_Click(int /*Index*/) {
    if (SuppressControlEvents) return;
    LayOutPaper();
}

void frmOrvikPrint::OptPrintMargin_Click(int Index) {
    if (SuppressControlEvents) return;
    // Index 0 is the button for set margins and 1 the one for centring, so the index is the
    // setting.
    basOrvikMain::PrintCentered = static_cast<int16_t>(Index);
    DrawPrintPreview();
}

void frmOrvikPrint::cboLeftMargin_Click() {
    if (SuppressControlEvents) return;
    basOrvikMain::PrintLeftMargin = static_cast<float>(basic::Val(cboLeftMargin.Text()));
    DrawPrintPreview();
}

void frmOrvikPrint::cboTopMargin_Click() {
    if (SuppressControlEvents) return;
    basOrvikMain::PrintTopMargin = static_cast<float>(basic::Val(cboTopMargin.Text()));
    DrawPrintPreview();
}

// Lowers the listed percentage until the print is within MaxPrintPixels. The caller must have
// raised SuppressControlEvents, or setting the list would start cboPrintSize_Click again. On true
// the flag is still raised and the caller lowers it; on false it is lowered here, the choice has
// changed to fit to paper, and the caller has to stop.
bool frmOrvikPrint::RunSizeLoop() {
    for (;;) {
        int32_t w = 0, h = 0;
        ListedSize(w, h);
        lblWxH[1].SetCaption(PrintSizeText(w, h));
        if (int64_t(w) * h <= MaxPrintPixels) return true;
        // The lowest entry is still too big, or nothing is selected. As the index falls by one on
        // each pass, the loop gets here at the latest.
        if (cboPrintSize.ListIndex() <= 0) {
            forms::MsgBox("Too big to print an actual size of width x height over 3 mega pixels.\r\n"
                          "Select Fit To Paper only.",
                          forms::vbOKOnly, basic::AppTitle);
            OptOrigORFitToPaper[0].SetValue(true);
            basOrvikMain::PrintFitToPaper = 1;
            fraMargin.SetVisible(false);
            SuppressControlEvents = 0;
            return false;
        }
        cboPrintSize.SetListIndex(cboPrintSize.ListIndex() - 1);
    }
}

void frmOrvikPrint::cboPrintSize_Click() {
    if (SuppressControlEvents) return;
    // While fitting to paper the list changes only the size label. The percentage is stored when
    // the size button is chosen, by OptOrigORFitToPaper_Click.
    if (!OptOrigORFitToPaper[1].Value()) {
        int32_t w = 0, h = 0;
        ListedSize(w, h);
        lblWxH[1].SetCaption(PrintSizeText(w, h));
        return;
    }
    SuppressControlEvents = -1;
    // Kept to tell whether the loop lowered the choice, which the user is then told.
    const int before = cboPrintSize.ListIndex();
    if (!RunSizeLoop()) return;
    if (cboPrintSize.ListIndex() != before)
        forms::MsgBox("Setting to a higher % will result in width x height over 3 mega pixels,\r\n"
                      "hence it has been reset.\r\n",
                      forms::vbOKOnly, basic::MessageTitle);
    SuppressControlEvents = 0;
    fraMargin.SetVisible(OptOrigORFitToPaper[1].Value());
    basOrvikMain::PrintSizePercent = static_cast<int16_t>(ListedPercent());
    DrawPrintPreview();
}

void frmOrvikPrint::OptOrigORFitToPaper_Click(int Index) {
    if (SuppressControlEvents) return;
    // Turns the button index round: button 0, fit to paper, gives 1 and button 1 gives 0.
    basOrvikMain::PrintFitToPaper = static_cast<int16_t>(std::abs(Index - 1));
    SuppressControlEvents = -1;
    if (!RunSizeLoop()) return;
    SuppressControlEvents = 0;
    fraMargin.SetVisible(OptOrigORFitToPaper[1].Value());
    basOrvikMain::PrintSizePercent = static_cast<int16_t>(ListedPercent());
    DrawPrintPreview();
}

// Sizes the white sheet so that its long side nearly fills the container and the short side is
// 8.5/11 of it. With an outer side of 300 pixels the sheet is 296 long and 296 * 8.5 / 11 = 228
// wide, the fraction being cut off.
void frmOrvikPrint::LayOutPaper() {
    const int cw = picPreviewContainer.InnerWidthPixels(), ch = picPreviewContainer.InnerHeightPixels();
    const int outerW = forms::TwipsToPixels(picPreviewContainer.Width());
    const int outerH = forms::TwipsToPixels(picPreviewContainer.Height());
    int pw = 0, ph = 0;
    if (optOrientation[0].Value()) {
        ph = outerH - 4;
        pw = static_cast<int>(basic::Fix(ph * 8.5 / 11));
    } else {
        pw = outerW - 4;
        ph = static_cast<int>(basic::Fix(pw * 8.5 / 11));
    }
    forms::PlacePixels(picPaper, (cw - pw) / 2 - 1, (ch - ph) / 2 - 1, pw, ph);
    picPaper.Cls();
    // During the first load there is no picture yet, so the first drawing is left to
    // Form_Activate; later a change of orientation redraws at once.
    if (picPreview.HasPicture()) DrawPrintPreview();
}

void frmOrvikPrint::DrawPrintPreview() {
    using namespace basOrvikMain;
    // Hidden before the early return, so that a warning from an earlier preview cannot stay behind
    // and make Proceed ask about it.
    for (int i = 0; i < 2; ++i) lblOverflow[i].SetVisible(false);
    if (!cDIB || !cDIB->DIBhDIB()) return;
    forms::BusyPointer busy;
    const int paperW = picPaper.InnerWidthPixels(), paperH = picPaper.InnerHeightPixels();
    picPreview.SetPicture(imaging::Picture());
    picPreview.Cls();
    forms::PlacePixels(picPreview, 0, 0, paperW, paperH);
    // Preview pixels per print pixel, from the container's width standing for the 11-inch side.
    // With 15 twips to the pixel and an inner width of 300 it is 4500 / 15840, about 0.284, so a
    // side of 1000 pixels takes 284.
    const double s = picPreviewContainer.InnerWidthPixels() * kTwipsPerPixel / kTwipsIn11Inches;
    int32_t w = 0, h = 0;
    ListedSize(w, h);
    int32_t pw = w, ph = h, x = 1, y = 1;
    // Works on pw and ph by reference, so it has to be called after they are final. A sheet 228
    // wide and an image 100 wide give x = 64; a side that does not fit starts at 1.
    auto centre = [&] {
        x = paperW > pw ? basic::CLng((paperW - pw) / 2.0) : 1;
        y = paperH > ph ? basic::CLng((paperH - ph) / 2.0) : 1;
    };
    bool overflow = false;
    if (PrintFitToPaper) {
        // The box is nine tenths of the sheet, which leaves a border around the image, and the
        // overflow flag stays false on this path.
        FitSizeInBox(w, h, basic::CLng(paperW * 0.9), basic::CLng(paperH * 0.9), pw, ph, true);
        centre();
    } else {
        // The bitmap already carries the area factor: it is shown at sheet scale as it prints.
        pw = basic::CLng(s * w);
        ph = basic::CLng(s * h);
        if (PrintCentered) {
            centre();
            overflow = paperW < pw || paperH < ph;
        } else {
            // The margin goes from inches to screen pixels and then to sheet scale: 1.00 inch at
            // 15 twips to the pixel is 96 pixels, and at a scale of 0.284 it lies 27 pixels in.
            const int32_t mx = basic::CLng(PrintLeftMargin * 1440.0 / kTwipsPerPixel);
            const int32_t my = basic::CLng(PrintTopMargin * 1440.0 / kTwipsPerPixel);
            x = basic::CLng(s * mx);
            y = basic::CLng(s * my);
            // The margin counts towards the space needed, unlike in the centred case. An image
            // that ends exactly at the paper's edge still fits.
            overflow = paperW < pw + x || paperH < ph + y;
        }
    }
    if (overflow)
        for (int i = 0; i < 2; ++i) lblOverflow[i].SetVisible(true);
    // A very small image may round to 0 at sheet scale; the surface needs at least one pixel each
    // way.
    pw = std::max<int32_t>(pw, 1);
    ph = std::max<int32_t>(ph, 1);
    picPreview.SetPicture(imaging::Picture());
    picPreview.ResizeInnerPixels(pw, ph);
    cDIB->StretchPaintFromDIBToPic(*cDIB, picPreview, true);
    // Keeps the drawing as the control's picture, which is what LayOutPaper looks for before it
    // redraws.
    picPreview.SetPictureFromImage();
    forms::PlacePixels(picPreview, x, y);
}
