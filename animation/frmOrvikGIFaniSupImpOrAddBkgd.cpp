#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"

const char* const frmOrvikGIFaniSupImpOrAddBkgd::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

frmOrvikGIFaniSupImpOrAddBkgd::frmOrvikGIFaniSupImpOrAddBkgd() {
    Name = "frmOrvikGIFaniSupImpOrAddBkgd";
    DesignWindow();
    WireIncoming();
    WireBlend();
}

frmOrvikGIFaniSupImpOrAddBkgd::~frmOrvikGIFaniSupImpOrAddBkgd() = default;

bool frmOrvikGIFaniSupImpOrAddBkgd::SuperimposeMode() { return basOrvikMain::DialogMode == 1; }

void frmOrvikGIFaniSupImpOrAddBkgd::ShowFrameCounts() {
    lblCurrentFrameCount.SetCaption("Orig Total:  " + std::to_string(OrigFrameCount) +
                                    "    Current:  " + std::to_string(FrameCount));
}

// ---- stubs of the window region ----
void frmOrvikGIFaniSupImpOrAddBkgd::DesignWindow() {}
void frmOrvikGIFaniSupImpOrAddBkgd::ResetForm() {}
void frmOrvikGIFaniSupImpOrAddBkgd::SetUpDisplay() {}
void frmOrvikGIFaniSupImpOrAddBkgd::cboFrame_Click() {}
void frmOrvikGIFaniSupImpOrAddBkgd::DrawCurrentFrame() {}
void frmOrvikGIFaniSupImpOrAddBkgd::cmdUpDown_Click(int) {}
void frmOrvikGIFaniSupImpOrAddBkgd::cboBgdPattern_Click() {}
void frmOrvikGIFaniSupImpOrAddBkgd::vsbFilm_Change() {}
void frmOrvikGIFaniSupImpOrAddBkgd::picFilm_MouseUp(int, int, float, float) {}
void frmOrvikGIFaniSupImpOrAddBkgd::Timer1_Timer() {}
void frmOrvikGIFaniSupImpOrAddBkgd::StartPlayer() {}
void frmOrvikGIFaniSupImpOrAddBkgd::StopPlayer() {}
void frmOrvikGIFaniSupImpOrAddBkgd::StopPlayback() {}
void frmOrvikGIFaniSupImpOrAddBkgd::ucViewport1_NotifyRegionStatus() {}
void frmOrvikGIFaniSupImpOrAddBkgd::ucViewport1_DispMeasureRectangle(int32_t inX1, int32_t inY1, int32_t, int32_t) {
    RegionLeft = inX1;
    RegionTop = inY1;
}

void frmOrvikGIFaniSupImpOrAddBkgd::Form_Load() {
    Busy = -1;
    basOrvikMain::DialogText.clear();
    cGIF = std::make_unique<clsGIF>();
    cGIFframe = std::make_unique<clsGIF>();
    cPAL = std::make_unique<clsPal>();
    cPalDither = std::make_unique<clsPalDither>();
    WorkFile = basOrvikMain::FileSpec;
    if (!basOrvikMain::FileExists(WorkFile) || cGIF->LoadFromGIFFile(WorkFile) != 0 || cGIF->FramesCount() <= 0) {
        LoadFailed = -1;
        return;
    }
    FrameCount = OrigFrameCount = cGIF->FramesCount();
    FirstActivation = -1;
    Busy = 0;
}
void frmOrvikGIFaniSupImpOrAddBkgd::Form_Activate() {}
void frmOrvikGIFaniSupImpOrAddBkgd::Form_Resize() {}
void frmOrvikGIFaniSupImpOrAddBkgd::Form_QueryUnload(int&, int) {}
void frmOrvikGIFaniSupImpOrAddBkgd::Form_Unload(int&) {}
