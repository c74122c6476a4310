#include "mainwin/frmOrvikmain.h"

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/titles.h"
#include "platform/imaging/clipboard.h"

namespace {

// One menu item as the design holds it.
void Item(forms::Menu& m, forms::Menu* parent, const std::string& caption, const std::string& shortcut = "",
          bool enabled = true, bool visible = true) {
    m.SetParentMenu(parent);
    m.SetCaption(caption);
    m.Shortcut = shortcut;
    m.SetEnabled(enabled);
    m.SetVisible(visible);
}

}  // namespace

void frmOrvikmain::BuildMenus() {
    Item(mnuFile, nullptr, "&File");
    Item(mnuAnimatedGIF, nullptr, "&Voruzeve GIF");
    Item(mnuDigitalPhoto, nullptr, "Digi&Photo");
    Item(mnuEdit, nullptr, "&Edit");
    Item(mnuRotate, nullptr, "&Rotate", "", false);
    Item(mnuText, nullptr, "Te&xt", "", false);
    Item(mnuEffects, nullptr, "Effe&cts", "", false);
    Item(mnuLayer, nullptr, "&Layer", "", false);
    Item(mnuResize, nullptr, "Resi&ze");
    Item(mnuBPP, nullptr, "&BPP", "", false);
    Item(mnuInquiry, nullptr, "I&nquiry", "", false);
    Item(mnuOptions, nullptr, "&Options");
    Item(mnuWindows, nullptr, "&Windows");
    Item(mnuHelpTop, nullptr, "&Help");

    // ---- File ----
    forms::Menu* f = &mnuFile;
    Item(mnuFileSub[0], f, "&New ....", "Ctrl+N");
    Item(mnuFileSub[1], f, "&Open ....", "Ctrl+O");
    Item(mnuFileSub[2], f, "Open  -  In &Existing Window ....", "Ctrl+J", false);
    Item(mnuFileSub[3], f, "-");
    Item(mnuFileSub[4], f, "&Browse To Load Or Slide Show");
    Item(mnuFileBrowseSub[0], &mnuFileSub[4], "At &Fit-In View Mode", "Ctrl+Q");
    Item(mnuFileBrowseSub[1], &mnuFileSub[4], "At &Paint Mode");
    Item(mnuFileBrowseSub[2], &mnuFileSub[4], "At &Current View Or Paint Mode", "Ctrl+B");
    Item(mnuFileSub[5], f, "-");
    Item(mnuFileSub[6], f, "Save As BMP", "", false);
    Item(mnuFileSub[7], f, "Save As TGA ....", "", false);
    Item(mnuFileSub[8], f, "Save As PCX ....", "", false);
    Item(mnuFileSub[9], f, "-");
    Item(mnuFileSub[10], f, "Save As JPG ", "", false);
    Item(mnuFileSub[11], f, "Save As GIF", "", false);
    Item(mnuFileSub[12], f, "Save As PNG ....", "", false);
    Item(mnuFileSub[13], f, "Save As TIFF", "", false);
    Item(mnuFileSub[14], f, "-");
    Item(mnuFileSub[15], f, "Save As Others", "", false);
    Item(mnuFileSub[16], f, "-");
    {
        const int owners[6] = {6, 10, 11, 12, 13, 15};
        for (int i = 0; i < 6; ++i) Item(mnuFileSaveDummy[i], &mnuFileSub[owners[i]], "Dummy", "", owners[i] != 15);
    }
    Item(mnuFileSub[17], f, "&Multi-Page TIFF");
    Item(mnuFileMultiPageTIFFSub[0], &mnuFileSub[17], "&Load && Split-Save Multi-Page TIFF ....");
    Item(mnuFileMultiPageTIFFSub[1], &mnuFileSub[17], "&Assemble Image Files Into Multi-Page TIFF ....");
    Item(mnuFileSub[18], f, "Find Differences Bet&ween Two Images ....");
    Item(mnuFileSub[19], f, "File For&mat Converter  (Upto 32-BPP)");
    Item(mnuFileSubFileConvertSub[0], &mnuFileSub[19], "&Convert Single File  (Upto 32-BPP) ....");
    Item(mnuFileSubFileConvertSub[1], &mnuFileSub[19], "-");
    Item(mnuFileSubFileConvertSub[2], &mnuFileSub[19], "&Batch Convert  (Upto 32-BPP)");
    forms::Menu* bc = &mnuFileSubFileConvertSub[2];
    Item(mnuFileBatchConvertSub[0], bc, "Convert To &BMP  (Upto 32-BPP)  ....");
    Item(mnuFileBatchConvertSub[1], bc, "Convert To &PNG  (Upto 32-BPP)  ....");
    Item(mnuFileBatchConvertSub[2], bc, "Convert To &TIFF  (Upto 32-BPP)  ....");
    Item(mnuFileBatchConvertSub[3], bc, "Convert To TG&A  (Upto 32-BPP)  ....");
    Item(mnuFileBatchConvertSub[4], bc, "-");
    Item(mnuFileBatchConvertSub[5], bc, "Convert To &JPG  ....");
    Item(mnuFileBatchConvertSub[6], bc, "Convert To &GIF   ....");
    Item(mnuFileSub[20], f, "-");
    Item(mnuFileSub[21], f, "&Print ....", "Ctrl+P", false);
    Item(mnuFileHistory[0], f, "-", "", true, false);
    for (int i = 1; i <= 8; ++i) Item(mnuFileHistory[i], f, std::to_string(i), "", true, false);
    Item(mnuFileSep1, f, "-");
    Item(mnuFileCloseCurrent, f, "&Close Current Window", "Ctrl+T", false);
    Item(mnuFileCloseAll, f, "Close &All Windows", "Ctrl+W", false);
    Item(mnuFileSep2, f, "-");
    Item(mnuFileExit, f, "E&xit");

    // ---- Voruzeve GIF ----
    forms::Menu* g = &mnuAnimatedGIF;
    Item(mnuAnimatedGIFOpen, g, "Open Voruzeve &GIF File ....", "Ctrl+G");
    Item(mnuAnimatedGIFsep1, g, "-");
    Item(mnuAnimatedGIFNew, g, "New &Voruzeve GIF File");
    Item(mnuAnimatedGIFNewSub[0], &mnuAnimatedGIFNew, "&Assemble Frames From Files ....");
    Item(mnuAnimatedGIFNewSub[1], &mnuAnimatedGIFNew, "&Create Blank First Frame ....");
    Item(mnuAnimatedGIFNewSub[2], &mnuAnimatedGIFNew, "&Load First Frame From GIF File ....");
    Item(mnuAnimatedGIFsep2, g, "-");
    Item(mnuAnimatedGIFAuto, g, "Auto-Generate &Frame Series ....");
    Item(mnuAnimatedGIFsep3, g, "-");
    Item(mnuAnimatedGIFImport, g, "&Import ANI / AVI To Voruzeve GIF");
    Item(mnuAnimatedGIFImportSub[0], &mnuAnimatedGIFImport, "Import From Voruzeve &Cursor (ANI) ....");
    Item(mnuAnimatedGIFImportSub[1], &mnuAnimatedGIFImport, "Import From Voruzeve &Windows AVI ....");
    Item(mnuFileHistoryGIFani[0], g, "-", "", true, false);
    for (int i = 1; i <= 8; ++i) Item(mnuFileHistoryGIFani[i], g, std::to_string(i), "", true, false);

    // ---- DigiPhoto ----
    forms::Menu* d = &mnuDigitalPhoto;
    Item(mnuDigitalPhotoSub[0], d, "&Browse");
    Item(mnuDigiPhotoBrowseSub[0], &mnuDigitalPhotoSub[0], "At &Fit-In View Mode", "Ctrl+F");
    Item(mnuDigiPhotoBrowseSub[1], &mnuDigitalPhotoSub[0], "At &Paint Mode");
    Item(mnuDigiPhotoBrowseSub[2], &mnuDigitalPhotoSub[0], "At &Current View Or Paint Mode");
    Item(mnuDigitalPhotoSub[1], d, "-");
    Item(mnuDigitalPhotoSub[2], d, "&Read EXIF Data ....");
    Item(mnuDigitalPhotoSub[3], d, "-");
    Item(mnuDigitalPhotoSub[4], d, "&Erase (Cut) EXIF Data of Current File ....", "", false);
    Item(mnuDigitalPhotoSub[5], d, "Bul&k Erase EXIF Data of Files in Folder ....");
    Item(mnuDigitalPhotoSub[6], d, "-");
    Item(mnuDigitalPhotoSub[7], d, "&Stamp Photos With EXIF Dates (&&/Or Text) ....");
    Item(mnuDigitalPhotoSub[8], d, "-");
    Item(mnuDigitalPhotoSub[9], d, "Synchronize &File Time To EXIF Time / Select Photos By Date  ....");
    Item(mnuDigitalPhotoSub[10], d, "-");
    Item(mnuDigitalPhotoSub[11], d, "Streamline &Image Size ....");

    // ---- Edit ----
    forms::Menu* e = &mnuEdit;
    Item(mnuEditUndoAll, e, "Undo &All", "Ctrl+L", false);
    Item(mnuEditSep1, e, "-");
    Item(mnuEditUndo, e, "U&ndo", "Ctrl+U", false);
    Item(mnuEditRedo, e, "&Redo", "Ctrl+R", false);
    Item(mnuEditSep2, e, "-");
    Item(mnuEditCut, e, "C&ut / Erase Region", "Ctrl+X", false);
    Item(mnuEditCutAndCopy, e, "Cut && Cop&y", "Ctrl+Y", false);
    Item(mnuEditCopy, e, "&Copy   (Region Or Whole)", "Ctrl+C", false);
    Item(mnuEditSep3, e, "-");
    Item(mnuEditPaste, e, "&Paste Opaque", "Ctrl+V", false);
    Item(mnuEditPasteTransparent, e, "Paste &Transparent", "", false);
    Item(mnuEditPasteTransparentDummy, &mnuEditPasteTransparent, "Dummy", "", false);
    Item(mnuEditPasteTranslucent, e, "Past&e Translucent", "", false);
    Item(mnuEditPasteTranslucentDummy, &mnuEditPasteTranslucent, "Dummy", "", false);
    Item(mnuEditPasteNewWindow, e, "Paste To New &Window");
    Item(mnuEditSep4, e, "-");
    Item(mnuEditCropPerRegion, e, "Cr&op Per Region", "", false);
    Item(mnuEditCropPerImageInsideRegion, e, "Crop per &Image Inside Region (After Text / Paste Transparent)", "",
         false);
    Item(mnuEditSep5, e, "-");
    Item(mnuEditPurgeUndo, e, "Pur&ge Undo", "", false);
    Item(mnuEditCleanseCanvas, e, "Cleanse Can&vas", "", false);
    Item(mnuEditClearClipboard, e, "C&lear Clipboard");
    Item(mnuEditSep6, e, "-");
    Item(mnuEditClearToolBoxSelection, e, "Cancel Toolbo&x Selection If Any", "Ctrl+Z", false);
    Item(mnuEditSep7, e, "-");
    Item(mnuEditCaptureRegionFromDesktop, e, "Capture Region From &Desktop");

    // ---- Resize ----
    forms::Menu* r = &mnuResize;
    Item(mnuResizeSub[0], r, "&Reset Size ....", "", false);
    Item(mnuResizeSub[1], r, "-");
    Item(mnuResizeSub[2], r, "&Adjust Edges ....", "", false);
    Item(mnuResizeSub[3], r, "-");
    Item(mnuResizeSub[4], r, "&Shift Image ....", "", false);
    Item(mnuResizeSub[5], r, "-");
    Item(mnuResizeSub[6], r, "Streamline Image Size  (&Upto 32-BPP)");
    Item(mnuResizeSubStreamlineSub[0], &mnuResizeSub[6], "&Single File Resize  (Upto 32-BPP)  ....");
    Item(mnuResizeSubStreamlineSub[1], &mnuResizeSub[6], "&Batch Resize  (Upto 32-BPP)  ....");

    // ---- Options ----
    forms::Menu* o = &mnuOptions;
    Item(mnuOptionsSub[0], o, "-");
    Item(mnuOptionsSub[1], o, "Set To &SDI Only  (Default Is MDI- Multi-Document-Interface)");
    Item(mnuOptionsSub[2], o, "-");
    Item(mnuOptionsSub[3], o, "&Watch RAM Memory Level ");
    Item(mnuSubMonitorRAM[0], &mnuOptionsSub[3], "&Do Not Monitor");
    Item(mnuSubMonitorRAM[1], &mnuOptionsSub[3], "Monitor If Free RAM Below &10 MB");
    Item(mnuSubMonitorRAM[2], &mnuOptionsSub[3], "Monitor If Free RAM Below &20 MB");
    Item(mnuSubMonitorRAM[3], &mnuOptionsSub[3], "Monitor If Free RAM Below &30 MB");
    Item(mnuSubMonitorRAM[4], &mnuOptionsSub[3], "Monitor If Free RAM Below &40 MB");
    Item(mnuOptionsSub[4], o, "Re&mind Windows Color Setting If Not At 32-Bit");
    Item(mnuOptionsSub[5], o, "-");
    Item(mnuOptionsSub[6], o, "&Number Of Thumbnails In Each Panel Of File Browser");
    Item(mnuSubThumbnailsInPanel[0], &mnuOptionsSub[6], "&32 Images");
    Item(mnuSubThumbnailsInPanel[1], &mnuOptionsSub[6], "&40 Images");
    Item(mnuSubThumbnailsInPanel[2], &mnuOptionsSub[6], "4&8 Images");
    Item(mnuOptionsSub[7], o, "-");
    Item(mnuOptionsSub[8], o, "&Fit-In Even If Picutre Is Smaller When Fit In Set In View Mode");
    Item(mnuOptionsSub[9], o, "-");
    Item(mnuOptionsSub[10], o, "&Add Back EXIF (If Any) On Save JPG File");
    Item(mnuOptionsSub[11], o, "-");
    Item(mnuOptionsSub[12], o, "Show &Pixel RGB When Fill / Replace Color Tool Selected");
    Item(mnuOptionsSub[13], o, "&Turn On [X, Y] Axis Lines And Show Pos && Pixel RGB (With Ctrl)", "", false);
    mnuOptionsSub[13].Checked = true;
    Item(mnuOptionsSub[14], o, "Resi&ze Canvas By Edge Dragging");
    Item(mnuOptionsGripsForCanvasResizeSub[0], &mnuOptionsSub[14], "Show &All Grips -- At Mid Points && Corners");
    Item(mnuOptionsGripsForCanvasResizeSub[1], &mnuOptionsSub[14], "Show Grips At &Mid Points Only");
    Item(mnuOptionsGripsForCanvasResizeSub[2], &mnuOptionsSub[14], "&Don't Show Any Grip");
    Item(mnuOptionsSub[15], o, "-");
    Item(mnuOptionsSub[16], o, "No Background M&usic During Slide Show");
    Item(mnuOptionsSub[17], o, "-");
    Item(mnuOptionsSub[18], o, "&Rulers  (For Current Session Only)");
    Item(mnuOptionsRulersSub[0], &mnuOptionsSub[18], "&Don't Show Rulers", "F11");
    Item(mnuOptionsRulersSub[1], &mnuOptionsSub[18], "-");
    Item(mnuOptionsRulersSub[2], &mnuOptionsSub[18], "Show Rulers In Unit of &Pixels", "F12");
    Item(mnuOptionsRulersSub[3], &mnuOptionsSub[18], "Show Rulers In Unit of &Inches");
    Item(mnuOptionsRulersSub[4], &mnuOptionsSub[18], "Show Rulers In Unit of &CM");
    Item(mnuOptionsSub[19], o, "-");
    Item(mnuOptionsSub[20], o, "&Other Options  (For Current Session Only)");
    forms::Menu* so = &mnuOptionsSub[20];
    Item(mnuOptionsSessionOnlySub[0], so, "&Use Alternative Region Marquee  (If Entire Image Is Dark Greyish)");
    Item(mnuOptionsSessionOnlySub[1], so, "Suspend &Canvas Resize by Edge Dragging  (If Canvas Is Tiny)");
    Item(mnuOptionsSessionOnlySub[2], so, "Suspend &Region Resize by Edge Dragging  (If Region Is Tiny)");
    Item(mnuOptionsSessionOnlySub[3], so,
         "&Sharp Corners Inside Round Corner Unfilled Rectangle When Brush Size 10 Or Over");

    // ---- Windows and Help ----
    forms::Menu* w = &mnuWindows;
    Item(mnuWindowsSub[0], w, "&Toggle View / Paint Screen Mode", "F2");
    Item(mnuWindowsSub[1], w, "-");
    Item(mnuWindowsSub[2], w, "&Cascade", "", false);
    Item(mnuWindowsSub[3], w, "Tile &Horizontal", "", false);
    Item(mnuWindowsSub[4], w, "Tile &Vertical", "", false);
    Item(mnuWindowsSub[5], w, "&Arrange Icons", "", false);
    Item(mnuWindowsSub[6], w, "-");
    Item(mnuWindowsSub[7], w, "&Size Viewport && Window To Fit Image Size", "", false);
    Item(mnuHelpSub[0], &mnuHelpTop, "&Help ....", "F1");
    Item(mnuHelpSub[1], &mnuHelpTop, "&About ....");

    // ---- Wiring ----
    mnuFile.Click.Connect([this] { mnuFile_Click(); });
    mnuDigitalPhoto.Click.Connect([this] { mnuDigitalPhoto_Click(); });
    mnuEdit.Click.Connect([this] { mnuEdit_Click(); });
    auto wire = [this](forms::ControlArray<forms::Menu>& a, void (frmOrvikmain::*h)(int)) {
        a.ForEach([this, h](forms::Menu& m, int i) { m.Click.Connect([this, h, i] { (this->*h)(i); }); });
    };
    wire(mnuFileSub, &frmOrvikmain::mnuFileSub_Click);
    wire(mnuFileBrowseSub, &frmOrvikmain::mnuFileBrowseSub_Click);
    wire(mnuFileSubFileConvertSub, &frmOrvikmain::mnuFileSubFileConvertSub_Click);
    wire(mnuFileBatchConvertSub, &frmOrvikmain::mnuFileBatchConvertSub_Click);
    wire(mnuFileMultiPageTIFFSub, &frmOrvikmain::mnuFileMultiPageTIFFSub_Click);
    wire(mnuFileHistory, &frmOrvikmain::mnuFileHistory_Click);
    wire(mnuDigitalPhotoSub, &frmOrvikmain::mnuDigitalPhotoSub_Click);
    wire(mnuDigiPhotoBrowseSub, &frmOrvikmain::mnuDigiPhotoBrowseSub_Click);
    wire(mnuResizeSubStreamlineSub, &frmOrvikmain::mnuResizeSubStreamlineSub_Click);
    wire(mnuOptionsSub, &frmOrvikmain::mnuOptionsSub_Click);
    wire(mnuSubMonitorRAM, &frmOrvikmain::mnuSubMonitorRAM_Click);
    wire(mnuSubThumbnailsInPanel, &frmOrvikmain::mnuSubThumbnailsInPanel_Click);
    wire(mnuOptionsGripsForCanvasResizeSub, &frmOrvikmain::mnuOptionsGripsForCanvasResizeSub_Click);
    wire(mnuOptionsRulersSub, &frmOrvikmain::mnuOptionsRulersSub_Click);
    wire(mnuOptionsSessionOnlySub, &frmOrvikmain::mnuOptionsSessionOnlySub_Click);
    wire(mnuWindowsSub, &frmOrvikmain::mnuWindowsSub_Click);
    wire(mnuFileHistoryGIFani, &frmOrvikmain::mnuFileHistoryGIFani_Click);
    wire(mnuHelpSub, &frmOrvikmain::mnuHelpSub_Click);
    wire(mnuAnimatedGIFNewSub, &frmOrvikmain::mnuAnimatedGIFNewSub_Click);
    wire(mnuAnimatedGIFImportSub, &frmOrvikmain::mnuAnimatedGIFImportSub_Click);
    mnuFileExit.Click.Connect([this] { mnuFileExit_Click(); });
    mnuEditPasteNewWindow.Click.Connect([this] { mnuEditPasteNewWindow_Click(); });
    mnuEditClearClipboard.Click.Connect([this] { mnuEditClearClipboard_Click(); });
    mnuEditCaptureRegionFromDesktop.Click.Connect([this] { mnuEditCaptureRegionFromDesktop_Click(); });
    mnuAnimatedGIFOpen.Click.Connect([this] { mnuAnimatedGIFOpen_Click(); });
    mnuAnimatedGIFAuto.Click.Connect([this] { mnuAnimatedGIFAuto_Click(); });
}

// ---- Opening documents ----

void frmOrvikmain::OpenDocumentInSlotZero(int32_t inOpenMode, const std::string& inFileSpec,
                                          const std::string& inCaption) {
    basOrvikMDIPublic::ResetDocumentTable();
    basOrvikMain::OpenMode = inOpenMode;
    basOrvikMain::FileSpec = inFileSpec;
    IPaintDocument& w = basOrvikMDIPublic::PaintWindows(0);
    w.SetCaption(inCaption);
    w.Tag = "0";
    w.Show(forms::Modeless);
}

void frmOrvikmain::UnloadAllButMain() {
    std::vector<forms::Form*> loaded = forms::LoadedForms();
    for (size_t i = loaded.size(); i-- > 0;) {
        if (loaded[i] == this) continue;
        try {
            loaded[i]->Unload();
        } catch (...) {
        }
    }
}

// ---- File ----

void frmOrvikmain::mnuFile_Click() {
    mnuFileSub[17].SetEnabled(basOrvikMain::ExtraFormatsEnabled != 0);
}

void frmOrvikmain::mnuFileSub_Click(int Index) {
    switch (Index) {
        case 0: FileNewImage(); break;
        case 1: FileOpenImage(); break;
        case 18: FindImageDifferences(); break;
        default: break;
    }
}

void frmOrvikmain::FileNewImage() {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::DialogWidth = 640;
    basOrvikMain::DialogHeight = 480;
    basOrvikMain::DialogMode = 0;
    ShowSizeOfNewDialog();
    if (basOrvikMain::DialogCancelled == -1) return;
    OpenDocumentInSlotZero(basOrvikMain::OpenModeNewBlank, "", "Untitled:1");
}

std::string frmOrvikmain::ShowOpenDialog() {
    std::string name;
    return basOrvikMain::CommonDialog.ShowOpenEx(this, name, basOrvikMDIPublic::OpenDialogFilter, 0, -1, 0, -1, 1);
}

std::string frmOrvikmain::ShowOpenGIFDialog() {
    std::string name;
    return basOrvikMain::CommonDialog.ShowOpenEx(this, name, "(gif)|*.gif|", 0, -1, 0, -1, 1);
}

void frmOrvikmain::FileOpenImage() {
    basOrvikMain::CloseFloatingForms();
    const std::string path = ShowOpenDialog();
    if (path.empty()) return;
    OpenDocumentInSlotZero(basOrvikMain::OpenModeOpenDialog, path, basOrvikMain::ShortenPath(path, 80));
}

void frmOrvikmain::FindImageDifferences() {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::DialogText.clear();
    basOrvikMain::DialogMode = 0;
    StandIn("Find Differences Between Two Images");
    if (basOrvikMain::DialogMode != 1 || !basOrvikMain::FileExists(basOrvikMain::DialogText)) return;
    OpenDocumentInSlotZero(basOrvikMain::OpenModeImageDiff, basOrvikMain::DialogText, "Untitle1_ImageDiff");
}

void frmOrvikmain::mnuFileBrowseSub_Click(int Index) {
    if (Index == 0) {
        if (cmdMode[0].Visible()) cmdMode_Click(0);
        if (fraViewMagnify.Visible() && ckbFitIn.Value() == forms::vbUnchecked) {
            basOrvikMain::SuppressControlEvents = -1;
            ckbFitIn.SetValue(forms::vbChecked);
            basOrvikMain::SuppressControlEvents = 0;
            ckbFitIn_Click();
        }
    } else if (Index == 1) {
        if (cmdMode[1].Visible()) cmdMode_Click(1);
    }
    basOrvikMain::DialogMode = 0;
    ShowFileBrowser();
}

void frmOrvikmain::mnuDigiPhotoBrowseSub_Click(int Index) {
    if (Index == 0) {
        if (cmdMode[0].Visible()) {
            cmdMode_Click(0);
            if (ckbFitIn.Value() == forms::vbUnchecked) {
                basOrvikMain::SuppressControlEvents = -1;
                ckbFitIn.SetValue(forms::vbChecked);
                basOrvikMain::SuppressControlEvents = 0;
                ckbFitIn_Click();
            }
        }
    } else if (Index == 1) {
        if (cmdMode[1].Visible()) cmdMode_Click(1);
    }
    basOrvikMain::DialogMode = 1;
    ShowFileBrowser();
}

void frmOrvikmain::ShowFileBrowser() {
    basOrvikMain::CloseFloatingFormsKeepBrowser();
    basOrvikMain::CheckLowRAM();
    StandIn("File browser");
}

void frmOrvikmain::mnuFileSubFileConvertSub_Click(int Index) {
    if (Index != 0) return;
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    basOrvikMain::CloseFloatingForms();
    StandIn("Convert single file");
}

void frmOrvikmain::mnuFileBatchConvertSub_Click(int Index) {
    if (Index == 2 && basOrvikMain::GDIplusAvailable == 0) {
        basOrvikMain::ExplainGDIplusMissing("");
        return;
    }
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::DialogMode = static_cast<int16_t>(Index);
    StandIn("Batch convert");
}

void frmOrvikmain::mnuFileMultiPageTIFFSub_Click(int) {}

void frmOrvikmain::mnuFileHistory_Click(int Index) {
    if (Index < 1 || Index > 8) return;
    UnloadAllButMain();
    const std::string path = basOrvikMain::RecentFiles[Index - 1];
    if (!basOrvikMain::FileExists(path)) {
        forms::MsgBox(path + "\r\nFile not found.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    OpenDocumentInSlotZero(basOrvikMain::OpenModeOpenDialog, path, basOrvikMain::ShortenPath(path, 80));
}

void frmOrvikmain::mnuFileHistoryGIFani_Click(int Index) {
    if (Index < 1 || Index > 8) return;
    const std::string path = basOrvikMain::RecentGIFFiles[Index - 1];
    if (path.empty() || mnuFileHistoryGIFani[Index].Caption().empty()) return;
    UnloadAllButMain();
    if (basOrvikMain::FileExists(path))
        RunAnimationEditor(path, false);
    else
        forms::MsgBox(path + "\r\nFile not found.", forms::vbOKOnly, basic::MessageTitle);
}

void frmOrvikmain::mnuFileExit_Click() { forms::Unload(*this); }

// ---- DigiPhoto ----

void frmOrvikmain::mnuDigitalPhoto_Click() { mnuDigitalPhotoSub[4].SetEnabled(false); }

void frmOrvikmain::mnuDigitalPhotoSub_Click(int Index) {
    if (Index == 0 || Index == 4) return;
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    switch (Index) {
        case 2: DigiPhotoReadEXIF(); break;
        case 5: DigiPhotoBulkEraseEXIF(); break;
        case 7: DigiPhotoStampDates(); break;
        case 9: DigiPhotoSynchronizeFileTime(); break;
        case 11:
            basOrvikMain::DialogMode = 1;
            StandIn("Streamline image size");
            break;
        default: break;
    }
}

void frmOrvikmain::DigiPhotoReadEXIF() {
    basOrvikMain::DialogMode = 1;
    basOrvikMain::FileSpec.clear();
    StandIn("Digital photo");
    if (basOrvikMain::DialogMode != 2 || !basOrvikMain::FileExists(basOrvikMain::DialogText)) return;
    OpenDocumentInSlotZero(basOrvikMain::OpenModeDigiPhoto, basOrvikMain::DialogText,
                           basOrvikMain::ShortenPath(basOrvikMain::DialogText, 80));
}

void frmOrvikmain::DigiPhotoBulkEraseEXIF() {
    basOrvikMain::DialogMode = 2;
    StandIn("Digital photo");
}

void frmOrvikmain::DigiPhotoStampDates() {
    basOrvikMain::DialogMode = 3;
    StandIn("Digital photo");
}

void frmOrvikmain::DigiPhotoSynchronizeFileTime() {
    basOrvikMain::DialogMode = 4;
    StandIn("Digital photo");
}

// ---- Edit ----

void frmOrvikmain::mnuEdit_Click() {
    imaging::ClipboardService* cb = imaging::Clipboard();
    const bool any = cb && cb->HasImage();
    mnuEditPasteNewWindow.SetEnabled(any);
    mnuEditClearClipboard.SetEnabled(any);
}

void frmOrvikmain::mnuEditPasteNewWindow_Click() {
    if (ckbFitIn.Value() != forms::vbUnchecked) ckbFitIn.SetValue(forms::vbUnchecked);
    OpenDocumentInSlotZero(basOrvikMain::OpenModePasteClipboard, "", "Untitled:1");
}

void frmOrvikmain::mnuEditClearClipboard_Click() {
    // The clipboard service can replace the content but not empty it.
    StandIn("Clear clipboard");
}

void frmOrvikmain::mnuEditCaptureRegionFromDesktop_Click() { CaptureDesktopRegion(); }

void frmOrvikmain::CaptureDesktopRegion() {
    forms::DoEvents();
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    basOrvikMain::DialogCancelled = -1;
    StandIn("Capture region from desktop");
    if (basOrvikMain::DialogCancelled != 0 || basOrvikMain::DialogMode != 1 ||
        !basOrvikMain::FileExists(basOrvikMain::DialogText))
        return;
    OpenDocumentInSlotZero(basOrvikMain::OpenModeDesktopCapture, basOrvikMain::DialogText, "Untitle1_CapDesktop");
}

// ---- Resize ----

void frmOrvikmain::mnuResizeSubStreamlineSub_Click(int Index) {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::DialogMode = static_cast<int16_t>(Index);
    StandIn("Streamline image size");
}

// ---- Options ----

namespace {
int16_t Toggle(forms::Menu& m) {
    m.Checked = !m.Checked;
    return m.Checked ? -1 : 0;
}
void CheckOnly(forms::ControlArray<forms::Menu>& a, int Index) {
    a.ForEach([](forms::Menu& m, int) { m.Checked = false; });
    if (a.Exists(Index)) a[Index].Checked = true;
}
}  // namespace

void frmOrvikmain::ShowSDIStatus() {
    const bool sdi = basOrvikMDIPublic::SDIOnly != 0;
    lblStatusPanel[1].SetCaption(sdi ? "SDI" : "MDI");
    lblStatusPanel[1].ForeColor = sdi ? 0x808080u : 0x000000u;
}

void frmOrvikmain::ToggleSDIOnly() {
    basOrvikMDIPublic::SDIOnly = Toggle(mnuOptionsSub[1]);
    ShowSDIStatus();
}
void frmOrvikmain::ToggleRemindColorSetting() { basOrvikMDIPublic::RemindColorSetting = Toggle(mnuOptionsSub[4]); }
void frmOrvikmain::ToggleFitInEvenIfSmaller() { basOrvikMDIPublic::FitInEvenIfSmaller = Toggle(mnuOptionsSub[8]); }
void frmOrvikmain::ToggleJPGAddBackEXIF() { basOrvikMDIPublic::JPGAddBackEXIF = Toggle(mnuOptionsSub[10]); }
void frmOrvikmain::ToggleShowPixelRGB() { basOrvikMDIPublic::ShowPixelRGB = Toggle(mnuOptionsSub[12]); }
void frmOrvikmain::ReadTurnOnXYlines() { basOrvikMDIPublic::TurnOnXYlines = mnuOptionsSub[13].Checked ? -1 : 0; }
void frmOrvikmain::ToggleNoMusicDuringSlideShow() {
    basOrvikMDIPublic::NoMusicDuringSlideShow = Toggle(mnuOptionsSub[16]);
}

void frmOrvikmain::mnuOptionsSub_Click(int Index) {
    switch (Index) {
        case 1: ToggleSDIOnly(); break;
        case 4: ToggleRemindColorSetting(); break;
        case 8: ToggleFitInEvenIfSmaller(); break;
        case 10: ToggleJPGAddBackEXIF(); break;
        case 12: ToggleShowPixelRGB(); break;
        case 13: ReadTurnOnXYlines(); break;
        case 16: ToggleNoMusicDuringSlideShow(); break;
        default: break;
    }
}

void frmOrvikmain::mnuSubMonitorRAM_Click(int Index) {
    CheckOnly(mnuSubMonitorRAM, Index);
    basOrvikMDIPublic::WatchRAM = static_cast<int16_t>(Index);
}

void frmOrvikmain::mnuSubThumbnailsInPanel_Click(int Index) {
    if (basOrvikMain::IsFormLoaded("frmOrvikFileBrowser")) {
        forms::MsgBox("Cannot reset this option while File Browser is in use currently.", forms::vbOKOnly,
                      basic::AppTitle);
        return;
    }
    CheckOnly(mnuSubThumbnailsInPanel, Index);
    basOrvikMDIPublic::ThumbnailsInPanel = static_cast<int16_t>(Index);
}

void frmOrvikmain::mnuOptionsGripsForCanvasResizeSub_Click(int Index) {
    CheckOnly(mnuOptionsGripsForCanvasResizeSub, Index);
    basOrvikMDIPublic::GripsForResizeByEdgeDragging = Index;
}

void frmOrvikmain::mnuOptionsRulersSub_Click(int Index) {
    CheckOnly(mnuOptionsRulersSub, Index);
    basOrvikMDIPublic::ShowRulers = Index > 0 ? -1 : 0;
    if (Index > 0) basOrvikMDIPublic::RulerUnit = Index - 2;
}

void frmOrvikmain::mnuOptionsSessionOnlySub_Click(int Index) {
    const int16_t v = Toggle(mnuOptionsSessionOnlySub[Index]);
    switch (Index) {
        case 0: basOrvikMDIPublic::UseAlternativeRegionMarquee = v; break;
        case 1: basOrvikMDIPublic::SuspendCanvasResizeByEdgeDragging = v; break;
        case 2: basOrvikMDIPublic::SuspendRegionResizeByEdgeDragging = v; break;
        case 3: basOrvikMDIPublic::SharpCornersInsideUnfilledRectangle = v; break;
        default: break;
    }
}

// ---- Windows ----

void frmOrvikmain::mnuWindowsSub_Click(int Index) {
    if (Index != 0) return;
    cmdMode_Click(cmdMode[0].Visible() ? 0 : 1);
}
