#include "document/frmOrvikPaint.h"

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "codecs/clsCurANI.h"
#include "codecs/clsEMF.h"
#include "codecs/clsEXIF.h"
#include "codecs/clsGIF.h"
#include "codecs/clsICO.h"
#include "codecs/clsJPG.h"
#include "codecs/clsPCX.h"
#include "codecs/clsPNG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "codecs/clsTGA.h"
#include "codecs/clsTIFFsupp.h"
#include "filters/clsDIBFilter.h"
#include "platform/basic/titles.h"

frmOrvikPaint::frmOrvikPaint() : ICanvasHost(this) {
    Name = "frmOrvikPaint";
    MDIChild = true;
    Move(0, 0, 9600, 7200);
    for (forms::PictureBox* p : {&picTemp, &picTempMask, &picMask, &picImage, &picIcon, &picNoAutoRedraw, &picAuto})
        p->SetVisible(false);
    Viewport.Move(0, 0, 9000, 6600);
    BuildMenus();
    WireCanvasEvents();
}

frmOrvikPaint::~frmOrvikPaint() = default;

void frmOrvikPaint::NotAvailableYet(const std::string& what) {
    forms::MsgBox(what + "\r\n\r\nnot available yet", forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
}

bool frmOrvikPaint::AskSaveCurr() {
    return forms::MsgBox("Current picture not saved yet.  Proceed still?", forms::vbYesNo | forms::vbQuestion) !=
           forms::vbNo;
}

void frmOrvikPaint::cPAL_Progress(int32_t) {}
void frmOrvikPaint::cPAL_ProgressEnd() {}
void frmOrvikPaint::cPalDither_Progress(int32_t) {}
void frmOrvikPaint::cPalDither_ProgressEnd() {}
void frmOrvikPaint::cFilter_Progress(int32_t) {}
void frmOrvikPaint::cFilter_ProgressEnd() {}

// ---- Life cycle ----

void frmOrvikPaint::Form_Load() {
    // A reused slot shows the same object again: it starts as a new document.
    FirstActivation = -1;
    DocRecord = DocumentRecord{};
    Viewport.DIB.ClearUp();
}

void frmOrvikPaint::Form_Activate() {
    if (FirstActivation) {
        FirstActivation = 0;
        if (!PerformOpenMode()) return;
    }
    if (IMainFrame* f = IMainFrame::Current(); f && Viewport.DIB.DIBhDIB()) f->lblStatusPanel[0].SetCaption(Caption());
    ShowImageSizeStatus();
}

bool frmOrvikPaint::PerformOpenMode() {
    using namespace basOrvikMain;
    const int32_t mode = OpenMode;
    const std::string spec = FileSpec;
    OpenMode = 0;
    switch (mode) {
        case OpenModeNewBlank:
            CreateNewBlankImage();
            break;
        case OpenModeCommandLine:
            LoadOpenFile(spec, 2, true);
            break;
        case OpenModeOpenDialog:
        case OpenModeFileBrowser:
        case OpenModeDigiPhoto:
            LoadOpenFile(spec, 1, true);
            break;
        case OpenModeGIFFrame:
        case OpenModeFromANI:
        case OpenModeFromAVI:
        case OpenModeImageDiff:
        case OpenModeDesktopCapture:
            LoadOpenFile(spec, 1, false);
            break;
        default:
            break;
    }
    return true;
}

void frmOrvikPaint::Form_QueryUnload(int& Cancel, int) {
    if (basOrvikMDIPublic::ClosingAll == 0 && HasUnsavedImage() && !AskSaveCurr()) Cancel = 1;
}

void frmOrvikPaint::Form_Unload(int&) {
    Viewport.DIB.ClearUp();
    basOrvikMDIPublic::FreeSlot(Tag);
    if (basOrvikMDIPublic::DocumentCount() > 0) return;
    // The last document: the main window goes back to its no-document state.
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    ClearStatusPanels();
    f->MDI_disableAllButtonsOnToolBar();
    f->MDI_UpdateOptionMenus();
    f->MDI_ResetPaintOptions();
    f->MDI_List_File_History();
    f->MDI_List_File_History_GIFani();
    f->MDI_DivertFocus();
}

void frmOrvikPaint::Form_MouseMove(int, int, float, float) {}

void frmOrvikPaint::ClearStatusPanels() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    for (int i : {0, 2, 3, 4}) f->lblStatusPanel[i].SetCaption("");
}

void frmOrvikPaint::DeleteUndoFiles() {}
