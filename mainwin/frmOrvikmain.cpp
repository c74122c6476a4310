#include "mainwin/frmOrvikmain.h"

#include "codecs/clsGIF.h"
#include "document/frmOrvikPaint.h"

frmOrvikmain::frmOrvikmain() {
    Name = "frmOrvikmain";
    SetCaption("Orvik Vevud & Ivedazir AVU Zodere");
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildLeftPanel();
    BuildToolbox();
    BuildColourPanel();
    BuildZoomControls();
}

frmOrvikmain::~frmOrvikmain() = default;

frmOrvikPaint* frmOrvikmain::ActiveDocument() const { return dynamic_cast<frmOrvikPaint*>(ActiveForm()); }

void frmOrvikmain::NoOperation() {}
void frmOrvikmain::BuildLeftPanel() {}
void frmOrvikmain::Form_Load() {}
void frmOrvikmain::Form_Activate() {}
void frmOrvikmain::Form_QueryUnload(int& Cancel, int UnloadMode) {}
void frmOrvikmain::Form_Unload(int& Cancel) {}
void frmOrvikmain::Form_Resize() {}
void frmOrvikmain::txbCommandHidden_Change() {}
void frmOrvikmain::Progress_NotifyProgressMouseMove() {}
void frmOrvikmain::picContainerLeft_MouseMove(int Button, int Shift, float X, float Y) {}
void frmOrvikmain::OpenByPath(std::string Path) {}
void frmOrvikmain::ColourDepthReminder() {}
void frmOrvikmain::ComputeFrameMetrics() {}
void frmOrvikmain::PlaceRGBGrid() {}
