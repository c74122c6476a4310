#include "animation/frmOrvikGIFaniEditImage.h"

#include "animation/frmOrvikGIFani.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"

const char* const frmOrvikGIFaniEditImage::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

frmOrvikGIFaniEditImage::frmOrvikGIFaniEditImage() : ICanvasHost(this) {
    Name = "frmOrvikGIFaniEditImage";
    SetCaption("Edit Image");
    DesignWindow();
    WireTools();
    WireApply();
    WireFileCommands();
    WireUndo();
    WireEdit();
    WirePalette();
}

frmOrvikGIFaniEditImage::~frmOrvikGIFaniEditImage() = default;

clsGIF* frmOrvikGIFaniEditImage::Animation() {
    if (!forms::IsFormLoaded<frmOrvikGIFani>()) return nullptr;
    return forms::Default<frmOrvikGIFani>().cGIF.get();
}

bool frmOrvikGIFaniEditImage::HasImage() const { return Viewport.DIB.DIBhDIB() != nullptr; }

void frmOrvikGIFaniEditImage::EnableApplyButtons() {
    cmdTB[1].SetEnabled(true);
    cmdTB[2].SetEnabled(true);
}

// ---- stubs of the window region ----
void frmOrvikGIFaniEditImage::DesignWindow() {}
void frmOrvikGIFaniEditImage::UpdateZoomButtons() {}
void frmOrvikGIFaniEditImage::UpdateEditButtons() {}
void frmOrvikGIFaniEditImage::RepaintViewport() { Viewport.ViewportPicPaint(); }
void frmOrvikGIFaniEditImage::cmdZoom_Click(int) {}
void frmOrvikGIFaniEditImage::cboMagnify_Click() {}

void frmOrvikGIFaniEditImage::Form_Load() {
    basOrvikMain::DialogCancelled = -1;
    cGIFFrame = std::make_unique<clsGIF>();
    cPAL = std::make_unique<clsPal>();
    cPalDither = std::make_unique<clsPalDither>();
    UndoPathPrefix = basOrvikMain::TempFolder + "Framexxx";
    FirstActivation = true;
}
void frmOrvikGIFaniEditImage::Form_Activate() {}
void frmOrvikGIFaniEditImage::Form_Resize() {}
void frmOrvikGIFaniEditImage::Form_QueryUnload(int&, int) {}
void frmOrvikGIFaniEditImage::Form_Unload(int&) {}
