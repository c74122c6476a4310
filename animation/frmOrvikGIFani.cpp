#include "animation/frmOrvikGIFani.h"

#include "app/basOrvikLaterWindows.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"
#include "document/frmOrvikPaint.h"

const char* const frmOrvikGIFani::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

frmOrvikGIFani::frmOrvikGIFani() {
    Name = "frmOrvikGIFani";
    SetCaption("Voruzeve GIF Main Screen");
    DesignWindow();
    WireFileCommands();
    WireLoading();
    WirePreview();
    DesignMainPanel();
    DesignMinimizePanel();
    DesignSettingsPanel();
    WirePaletteButtons();
    DesignResizePanel();
    DesignSeriesPanel();
}

frmOrvikGIFani::~frmOrvikGIFani() = default;

bool frmOrvikGIFani::ShowAnimationDialog(const std::string& name, const std::string& what) {
    if (basOrvikMain::ShowLaterWindow(name)) return true;
    frmOrvikPaint::NotAvailableYet(what);
    return false;
}

void frmOrvikGIFani::ShowOperationPanel(int inIndex) {}
void frmOrvikGIFani::ResetSession() {}
void frmOrvikGIFani::FillSettingsLists() {}
void frmOrvikGIFani::ReadScreenPos(std::string& outLeft, std::string& outTop, std::string& outWidth,
                                   std::string& outHeight, std::string& outWinState) {}
void frmOrvikGIFani::WriteScreenPos(int inLeft, int inTop, int inWidth, int inHeight) {}
void frmOrvikGIFani::ListGIFFileHistory() {}
void frmOrvikGIFani::AddToGIFFileHistory(const std::string& inPath) {}
void frmOrvikGIFani::AddToMainFileHistory(const std::string& inPath) {}
std::string frmOrvikGIFani::ReadExtractFolder() { return {}; }
void frmOrvikGIFani::WriteExtractFolder(const std::string& inFolder) {}
void frmOrvikGIFani::ResetAnimationView() {}
void frmOrvikGIFani::picStatusBar_Resize() {}

// Least life cycle until the window's own lands: the objects exist while the window is loaded.
void frmOrvikGIFani::Form_Load() {
    cGIF = std::make_unique<clsGIF>();
    DisplayDIB = std::make_unique<clsDIB>();
    BackgroundDIB = std::make_unique<clsDIB>();
    PatternDIB = std::make_unique<clsDIB>();
    ComposeDIB = std::make_unique<clsDIB>();
    ScratchDIB = std::make_unique<clsDIB>();
    cPAL = std::make_unique<clsPal>();
    cPalDither = std::make_unique<clsPalDither>();
    Preview.Bind(PreviewHost());
    CurrentFilePath = basOrvikMain::DialogText;
}
void frmOrvikGIFani::Form_Activate() {}
void frmOrvikGIFani::Form_QueryUnload(int& Cancel, int UnloadMode) {}
void frmOrvikGIFani::Form_Resize() {}
void frmOrvikGIFani::Form_Unload(int& Cancel) {}
void frmOrvikGIFani::DesignWindow() {}
