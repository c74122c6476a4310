/*
 * Two small modal windows are built in code by their constructors and shown through the frame's
 * methods. The size dialog trades its values through shared variables in basOrvikMain: Form_Load
 * fills the boxes from DialogWidth and DialogHeight, OK writes the limited values back, and
 * DialogCancelled tells the caller which way it ended, 0 for OK and -1 otherwise.
 */
#include "mainwin/frmOrvikmain_standins.h"

#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "mainwin/frmOrvikmain.h"
#include "platform/basic/numeric.h"

frmSizeOfNewStandIn::frmSizeOfNewStandIn() {
    Name = "frmSizeOfNewStandIn";
    SetCaption("New image");
    BorderStyle = 3;
    MinButton = MaxButton = false;
    ShowInTaskbar = false;
    StartUpPosition = 1;
    SetClientSizePixels(260, 110);
    lblWidth.Move(150, 180, 900, 285);
    lblWidth.SetCaption("Width");
    txbWidth.Move(1100, 150, 1200, 315);
    lblHeight.Move(150, 600, 900, 285);
    lblHeight.SetCaption("Height");
    txbHeight.Move(1100, 570, 1200, 315);
    cmdOK.Move(2550, 150, 1200, 375);
    cmdOK.SetCaption("O K");
    cmdOK.SetDefault(true);
    cmdCancel.Move(2550, 600, 1200, 375);
    cmdCancel.SetCaption("Cancel");
    cmdCancel.SetCancel(true);
    cmdOK.Click.Connect([this] { cmdOK_Click(); });
    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
}

void frmSizeOfNewStandIn::Form_Load() {
    // Each load starts as unanswered and cancelled, so only a click on OK can turn the result into
    // 0.
    answered_ = false;
    basOrvikMain::DialogCancelled = -1;
    txbWidth.SetText(std::to_string(basOrvikMain::DialogWidth));
    txbHeight.SetText(std::to_string(basOrvikMain::DialogHeight));
}

void frmSizeOfNewStandIn::Form_QueryUnload(int&, int) {
    // Closing the window without either button counts as Cancel. Both click handlers set answered_
    // before they unload, or this line would overwrite the 0 from OK.
    if (!answered_) basOrvikMain::DialogCancelled = -1;
}

void frmSizeOfNewStandIn::cmdOK_Click() {
    // The same limits as every image: 1 to 5000 a side and 25,000,000 pixels.
    auto side = [](const std::string& t) {
        // Out-of-range entries are pulled to the nearest limit and fractions are cut off: 0 gives
        // 1, 12.7 gives 12, 6000 gives 5000.
        const double v = basic::Val(t);
        return v < 1 ? 1 : v > 5000 ? 5000 : static_cast<int32_t>(v);
    };
    int32_t w = side(txbWidth.Text()), h = side(txbHeight.Text());
    if (int64_t(w) * h > 25000000) h = static_cast<int32_t>(25000000 / w);
    basOrvikMain::DialogWidth = w;
    basOrvikMain::DialogHeight = h;
    basOrvikMain::DialogCancelled = 0;
    answered_ = true;
    forms::Unload(*this);
}

void frmSizeOfNewStandIn::cmdCancel_Click() {
    basOrvikMain::DialogCancelled = -1;
    answered_ = true;
    forms::Unload(*this);
}

frmAboutStandIn::frmAboutStandIn() {
    Name = "frmAboutStandIn";
    SetCaption("About");
    BorderStyle = 3;
    MinButton = MaxButton = false;
    ShowInTaskbar = false;
    StartUpPosition = 1;
    SetClientSizePixels(320, 120);
    lblName.Move(240, 240, 4300, 300);
    lblName.SetCaption("Orvik Paint");
    lblName.FontBold = true;
    lblNote.Move(240, 600, 4300, 300);
    lblNote.SetCaption("A raster and animated GIF editor");
    cmdOK.Move(1800, 1200, 1200, 375);
    cmdOK.SetCaption("O K");
    cmdOK.SetDefault(true);
    cmdOK.SetCancel(true);
    cmdOK.Click.Connect([this] { forms::Unload(*this); });
}

// ---- The frame's side ----

void frmOrvikmain::StandIn(const std::string& what) { frmOrvikPaint::NotAvailableYet(what); }

void frmOrvikmain::ShowSizeOfNewDialog() {
    // Set before the window is shown, so that a dialog that never gets as far as loading still
    // reads as cancelled.
    basOrvikMain::DialogCancelled = -1;
    forms::Default<frmSizeOfNewStandIn>().Show(forms::Modal);
}

void frmOrvikmain::ShowAboutBox() { forms::Default<frmAboutStandIn>().Show(forms::Modal); }
