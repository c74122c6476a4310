#include "document/frmOrvikPaint.h"

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "platform/basic/titles.h"
#include "platform/imaging/imaging.h"

frmOrvikPaint::frmOrvikPaint() : ICanvasHost(this) {
    Name = "frmOrvikPaint";
    MDIChild = true;
    SetCaption("Untitled:1");
    Move(0, 0, 9600, 7200);
    picTemp.SetVisible(false);
    picTempMask.SetVisible(false);
    Viewport.Move(0, 0, 9000, 6600);
}

frmOrvikPaint::~frmOrvikPaint() = default;

void frmOrvikPaint::MarkDirty(int16_t inVal) {
    dirty_ = inVal != 0;
    basOrvikMDIPublic::SetSlotDirty(Tag, inVal != 0 ? -1 : 0);
}

bool frmOrvikPaint::HasUnsavedImage() const {
    if (!const_cast<ucViewport&>(Viewport).DIB.DIBhDIB()) return false;
    const int n = basOrvikMDIPublic::SlotFromTag(Tag);
    return n >= 0 && basOrvikMDIPublic::DocumentStates[n].Dirty == -1;
}

bool frmOrvikPaint::AskSaveCurr() {
    return forms::MsgBox("Current picture not saved yet.  Proceed still?", forms::vbYesNo | forms::vbQuestion) !=
           forms::vbNo;
}

bool frmOrvikPaint::LoadOpenFile(const std::string& inFileSpec, int inType, bool inUpdateFileHistory) {
    imaging::Image img;
    bool ok = false;
    try {
        ok = imaging::DecodeFile(inFileSpec, img) && !img.Empty();
        if (ok) {
            clsDIB loaded;
            ok = loaded.CreateBlankDIB(img.width, img.height, 32, 0xFFFFFF, false);
            if (ok) {
                // Rows of the bitmap are bottom-up; the picture is drawn over white.
                uint8_t* bits = loaded.DIBBitsPtr();
                const ptrdiff_t stride = loaded.BytesPerScanline();
                imaging::DrawOnto(img, bits + stride * (img.height - 1), -stride, img.width, img.height);
                ok = Viewport.DIB.CreateBlankDIB(img.width, img.height, 32, 0xFFFFFF, false);
                if (ok) loaded.PaintFromDIBtoDIB(loaded, Viewport.DIB);
            }
        }
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        if (inType == 1)
            forms::MsgBox(inFileSpec + "\r\n\r\nFailed to load this file.", forms::vbOKOnly, basic::MessageTitle);
        return false;
    }
    Viewport.SetMagnify(1);
    Viewport.ViewportResize();
    MarkDirty(0);
    SetCaption(basOrvikMain::ShortenPath(inFileSpec, 80));
    if (inUpdateFileHistory) AddToFileHistory(inFileSpec);
    ShowImageStatus();
    return true;
}

void frmOrvikPaint::AddToFileHistory(const std::string& path) {
    basINI::AddToFileHistory(basINI::SectionFileHistory, path, basINI::SettingsFileSpec());
}

void frmOrvikPaint::NotAvailableYet(const std::string& what) {
    forms::MsgBox(what + "\r\n\r\nnot available yet", forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
}

// ---- Life cycle ----

void frmOrvikPaint::Form_Load() {
    // A reused slot shows the same object again: it starts as a new document.
    firstActivation_ = true;
    dirty_ = false;
    Viewport.DIB.ClearUp();
}

void frmOrvikPaint::Form_Activate() {
    if (firstActivation_) {
        firstActivation_ = false;
        PerformOpenMode();
    }
    ShowImageStatus();
}

void frmOrvikPaint::PerformOpenMode() {
    using namespace basOrvikMain;
    const int32_t mode = OpenMode;
    const std::string spec = FileSpec;
    OpenMode = 0;
    switch (mode) {
        case OpenModeNewBlank: {
            int32_t w = DialogWidth, h = DialogHeight;
            if (w < 1 || h < 1 || w > 32760 || h > 32760 || int64_t(w) * h > 25000000) w = 640, h = 480;
            Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false);
            Viewport.SetMagnify(1);
            Viewport.ViewportResize();
            SetCaption("Untitled:1");
            break;
        }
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
}

void frmOrvikPaint::ShowImageStatus() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    f->lblStatusPanel[0].SetCaption(Caption());
    if (Viewport.DIB.DIBhDIB())
        f->lblStatusPanel[3].SetCaption(std::to_string(Viewport.DIB.DIBWidth()) + " x " +
                                        std::to_string(Viewport.DIB.DIBHeight()));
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
    for (int i : {0, 2, 3, 4}) f->lblStatusPanel[i].SetCaption("");
    f->MDI_disableAllButtonsOnToolBar();
    f->MDI_UpdateOptionMenus();
    f->MDI_ResetPaintOptions();
    f->MDI_List_File_History();
    f->MDI_List_File_History_GIFani();
    f->MDI_DivertFocus();
}

void frmOrvikPaint::Form_Resize() {
    try {
        const int w = Width() - 2 * 120, h = Height() - 600;
        if (w > 300 && h > 300) {
            Viewport.Move(0, 0, w, h);
            Viewport.ViewportResize();
        }
    } catch (...) {
    }
}

// ---- Commands: the full document builds them; here they change nothing ----

bool frmOrvikPaint::AbortUnfinishedShape() { return false; }
void frmOrvikPaint::Do_cboGlassClick() {}
void frmOrvikPaint::Do_cboMagnifyClick() {}
void frmOrvikPaint::Do_ckbFitInClick() {}
void frmOrvikPaint::Do_cmdColorPickDesktop() {}
void frmOrvikPaint::Do_cmdCustomBrushClick() {}
void frmOrvikPaint::Do_cmdCustomPatternClick() {}
void frmOrvikPaint::Do_cmdGlassClick() {}
void frmOrvikPaint::do_cmdPalette256Click() {}
void frmOrvikPaint::Do_cmdRegionOperation(int) {}
void frmOrvikPaint::Do_cmdStampLoadClick(int16_t) {}
void frmOrvikPaint::Do_cmdZoomClick(int16_t) {}
void frmOrvikPaint::Do_imgPanoramicClick(int) {}
void frmOrvikPaint::Do_imgToolsClick(int16_t) {}
void frmOrvikPaint::Do_imgUpperLeftClick(int) {}
void frmOrvikPaint::Do_imgLowerRightClick(int) {}
void frmOrvikPaint::Do_mnuRotateSubClick(int) {}
void frmOrvikPaint::Do_UpdateGlassButton() {}
void frmOrvikPaint::Do_UpdateModeChange() {}
void frmOrvikPaint::doFileNew() {}
void frmOrvikPaint::doFileOpen() {}
void frmOrvikPaint::mnuAnimatedGIFNewSub_Click(int) {}
void frmOrvikPaint::mnuAnimatedGIFOpen_Click() {}
void frmOrvikPaint::mnuEditPasteTransparentSub_Click(int) {}
void frmOrvikPaint::mnuEditUndoAll_Click() {}
void frmOrvikPaint::mnuEditUndo_Click() {}
void frmOrvikPaint::mnuEditRedo_Click() {}
void frmOrvikPaint::mnuEditCut_Click() {}
void frmOrvikPaint::mnuEditCopy_Click() {}
void frmOrvikPaint::mnuEditPaste_Click() {}
void frmOrvikPaint::mnuEffectsBrightenSub_Click(int) {}
void frmOrvikPaint::mnuEffectsDarkenSub_Click(int) {}
void frmOrvikPaint::mnuFileBrowseSub_Click(int) {}
void frmOrvikPaint::NotifyMDIFormMove() {}
void frmOrvikPaint::prepareRedo() {}
void frmOrvikPaint::UpdateAllowableMenusForScreenMode() {}
void frmOrvikPaint::updateEditButtons() {}

void frmOrvikPaint::Notify_ArcAARoundCap_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_ArcAntialiasing_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_BrushSize_FromMDI() {}
void frmOrvikPaint::Notify_BrushStyle_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_BrushTranslucencyPercent_FromMDI() {}
void frmOrvikPaint::Notify_ColorToUse_FromMDI() {}
void frmOrvikPaint::Notify_CustomBrushApplyManner_FromMDI() {}
void frmOrvikPaint::Notify_CustomBrushShape_FromMDI() {}
void frmOrvikPaint::Notify_EraseOrFilterPixels_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_ErasePaintColorRef_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_FillPattern_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_FilterPixelsType_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_FilterPixelsWeight_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_LassoIsAlternate_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_LassoMarkPen_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_LineType_FromMDI(int) {}
void frmOrvikPaint::Notify_No_BezierOp_FromMDI() {}
void frmOrvikPaint::Notify_OvalEnhancement_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_OvalOverEdgeAllowed_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_OvalRotatedBaseSpan_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_OvalRotatedEnhancement_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_OvalType_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_PolygonDrawMethod_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_PolygonOperationType_FromMDI() {}
void frmOrvikPaint::Notify_PolygonSetting_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_RectangleRotatedBaseLineLength_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_RectangleType_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_SecondColor_FromMDI() {}
void frmOrvikPaint::Notify_SetScrollOp_FromMDI() {}
void frmOrvikPaint::Notify_SprayDensity_FromMDI() {}
void frmOrvikPaint::Notify_SprayTranslucencyPercent_FromMDI() {}
void frmOrvikPaint::Notify_StampStyle_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_StampTextureWeight_FromMDI(double) {}
void frmOrvikPaint::Notify_StampTopLeft_FromMDI(int16_t) {}
void frmOrvikPaint::Notify_WavyLineAmptitude_FromMDI(double) {}
void frmOrvikPaint::Notify_WavyLineNumOfCycle_FromMDI(double) {}
