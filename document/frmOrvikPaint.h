// The paint document window, in its least form: one canvas that holds the image of a new blank
// document or of an opened file, the open modes carried out on the first activation, the close
// question, and the members by which the main window reaches it. The main window's relays and
// commands are virtual and do only what a canvas with no tools wired needs; the full document
// replaces this one.
#pragma once

#include <cstdint>
#include <string>

#include "app/IPaintDocument.h"
#include "canvas/ICanvasHost.h"

class frmOrvikPaint : public IPaintDocument, public ICanvasHost {
public:
    frmOrvikPaint();
    ~frmOrvikPaint() override;

    // ---- State ----
    bool Dirty() const { return dirty_; }
    void MarkDirty(int16_t inVal) override;
    // The canvas holds an image and the slot's Dirty is -1.
    bool HasUnsavedImage() const;
    // "Current picture not saved yet.  Proceed still?" (Yes/No); true to proceed.
    virtual bool AskSaveCurr();

    // Loads any picture file the imaging library reads into the canvas, replacing its image.
    // inType 1 reports a failure in a message box, 2 stays quiet. False when nothing was loaded
    // (the old image stays).
    virtual bool LoadOpenFile(const std::string& inFileSpec, int inType, bool inUpdateFileHistory = true);
    // [File History]: the path at "1.", an equal entry further down removed.
    void AddToFileHistory(const std::string& path);

    // ---- Commands of the main window's tool bar and menus ----
    virtual bool AbortUnfinishedShape();
    virtual void Do_cboGlassClick();
    virtual void Do_cboMagnifyClick();
    virtual void Do_ckbFitInClick();
    virtual void Do_cmdColorPickDesktop();
    virtual void Do_cmdCustomBrushClick();
    virtual void Do_cmdCustomPatternClick();
    virtual void Do_cmdGlassClick();
    virtual void do_cmdPalette256Click();
    virtual void Do_cmdRegionOperation(int Index);
    virtual void Do_cmdStampLoadClick(int16_t inIndex);
    virtual void Do_cmdZoomClick(int16_t inIndex);
    virtual void Do_imgPanoramicClick(int Index);
    virtual void Do_imgToolsClick(int16_t Index);
    virtual void Do_imgUpperLeftClick(int Index);
    virtual void Do_imgLowerRightClick(int Index);
    virtual void Do_mnuRotateSubClick(int Index);
    virtual void Do_UpdateGlassButton();
    virtual void Do_UpdateModeChange();
    virtual void doFileNew();
    virtual void doFileOpen();
    virtual void mnuAnimatedGIFNewSub_Click(int Index);
    virtual void mnuAnimatedGIFOpen_Click();
    virtual void mnuEditPasteTransparentSub_Click(int Index);
    virtual void mnuEditUndoAll_Click();
    virtual void mnuEditUndo_Click();
    virtual void mnuEditRedo_Click();
    virtual void mnuEditCut_Click();
    virtual void mnuEditCopy_Click();
    virtual void mnuEditPaste_Click();
    virtual void mnuEffectsBrightenSub_Click(int Index);
    virtual void mnuEffectsDarkenSub_Click(int Index);
    virtual void mnuFileBrowseSub_Click(int Index);
    virtual void NotifyMDIFormMove();
    virtual void prepareRedo();
    virtual void UpdateAllowableMenusForScreenMode();
    virtual void updateEditButtons();

    // ---- Relays of the main window's option controls ----
    virtual void Notify_ArcAARoundCap_FromMDI(int16_t inYesNo);
    virtual void Notify_ArcAntialiasing_FromMDI(int16_t inYesNo);
    virtual void Notify_BrushSize_FromMDI();
    virtual void Notify_BrushStyle_FromMDI(int16_t inIndex);
    virtual void Notify_BrushTranslucencyPercent_FromMDI();
    virtual void Notify_ColorToUse_FromMDI();
    virtual void Notify_CustomBrushApplyManner_FromMDI();
    virtual void Notify_CustomBrushShape_FromMDI();
    virtual void Notify_EraseOrFilterPixels_FromMDI(int16_t inIndex);
    virtual void Notify_ErasePaintColorRef_FromMDI(int16_t inIndex);
    virtual void Notify_FillPattern_FromMDI(int16_t inIndex);
    virtual void Notify_FilterPixelsType_FromMDI(int16_t inIndex);
    virtual void Notify_FilterPixelsWeight_FromMDI(int16_t inIndex);
    virtual void Notify_LassoIsAlternate_FromMDI(int16_t inYesNo);
    virtual void Notify_LassoMarkPen_FromMDI(int16_t inIndex);
    virtual void Notify_LineType_FromMDI(int inIndex);
    virtual void Notify_No_BezierOp_FromMDI();
    virtual void Notify_OvalEnhancement_FromMDI(int16_t inYesNo);
    virtual void Notify_OvalOverEdgeAllowed_FromMDI(int16_t inAllow);
    virtual void Notify_OvalRotatedBaseSpan_FromMDI(int16_t inVal);
    virtual void Notify_OvalRotatedEnhancement_FromMDI(int16_t inYesNo);
    virtual void Notify_OvalType_FromMDI(int16_t inIndex);
    virtual void Notify_PolygonDrawMethod_FromMDI(int16_t Index);
    virtual void Notify_PolygonOperationType_FromMDI();
    virtual void Notify_PolygonSetting_FromMDI(int16_t Index);
    virtual void Notify_RectangleRotatedBaseLineLength_FromMDI(int16_t inVal);
    virtual void Notify_RectangleType_FromMDI(int16_t inIndex);
    virtual void Notify_SecondColor_FromMDI();
    virtual void Notify_SetScrollOp_FromMDI();
    virtual void Notify_SprayDensity_FromMDI();
    virtual void Notify_SprayTranslucencyPercent_FromMDI();
    virtual void Notify_StampStyle_FromMDI(int16_t Index);
    virtual void Notify_StampTextureWeight_FromMDI(double inWeight);
    virtual void Notify_StampTopLeft_FromMDI(int16_t inYesNo);
    virtual void Notify_WavyLineAmptitude_FromMDI(double inVal);
    virtual void Notify_WavyLineNumOfCycle_FromMDI(double inVal);

    // "not available yet" for a command whose window is not built.
    static void NotAvailableYet(const std::string& what);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    void Form_Resize() override;

    // Carries out basOrvikMain::OpenMode with FileSpec once, on the first activation.
    void PerformOpenMode();
    // Shows the image size in the main window's status panels.
    void ShowImageStatus();

private:
    bool firstActivation_ = true;
    bool dirty_ = false;
};
