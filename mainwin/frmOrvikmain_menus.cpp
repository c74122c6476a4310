// The frame's own menus, shown while no document is open: File, DigiPhoto, Edit, Resize, Options
// and Windows.
#include "mainwin/frmOrvikmain.h"

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "app/menu_items.h"
#include "batch/batch_convert_request.h"
#include "batch/batch_resize_request.h"
#include "browse/file_browser_request.h"
#include "browse/image_diff_request.h"
#include "document/frmDesktop.h"
#include "document/frmOrvikPaint.h"
#include "photo/digi_photo_request.h"
#include "platform/basic/titles.h"
#include "platform/imaging/clipboard.h"

namespace {

// The photo window on a run over a folder's photos; it answers nothing.
void ShowPhotoRun(DigiPhotoMode mode) {
    DigiPhotoRequest request{.mode = mode};
    basOrvikMain::ShowNamedWindow<DigiPhotoRequest>("frmOrvikDigiPhoto", request);
}

}  // namespace

void frmOrvikmain::BuildMenus() {
    // A null parent marks a top-level menu, while the later calls name the menu an item belongs
    // to. An ampersand in a caption marks the access key, and a doubled one shows as a single
    // ampersand.
    forms::PlaceItem(mnuFile, nullptr, "&File");
    forms::PlaceItem(mnuAnimatedGIF, nullptr, "&Voruzeve GIF");
    forms::PlaceItem(mnuDigitalPhoto, nullptr, "Digi&Photo");
    forms::PlaceItem(mnuEdit, nullptr, "&Edit");
    forms::PlaceItem(mnuRotate, nullptr, "&Rotate", "", false);
    forms::PlaceItem(mnuText, nullptr, "Te&xt", "", false);
    forms::PlaceItem(mnuEffects, nullptr, "Effe&cts", "", false);
    forms::PlaceItem(mnuLayer, nullptr, "&Layer", "", false);
    forms::PlaceItem(mnuResize, nullptr, "Resi&ze");
    forms::PlaceItem(mnuBPP, nullptr, "&BPP", "", false);
    forms::PlaceItem(mnuInquiry, nullptr, "I&nquiry", "", false);
    forms::PlaceItem(mnuOptions, nullptr, "&Options");
    forms::PlaceItem(mnuWindows, nullptr, "&Windows");
    forms::PlaceItem(mnuHelpTop, nullptr, "&Help");

    // ---- File ----
    forms::Menu* f = &mnuFile;
    // The place in mnuFileSub is the index that mnuFileSub_Click compares with the file_menu
    // constants, so moving an item means changing its constant too. Separators take up an index
    // like any other item.
    forms::PlaceItem(mnuFileSub[0], f, "&New ....", "Ctrl+N");
    forms::PlaceItem(mnuFileSub[1], f, "&Open ....", "Ctrl+O");
    forms::PlaceItem(mnuFileSub[2], f, "Open  -  In &Existing Window ....", "Ctrl+J", false);
    forms::PlaceItem(mnuFileSub[3], f, "-");
    forms::PlaceItem(mnuFileSub[4], f, "&Browse To Load Or Slide Show");
    // This submenu and the one under DigiPhoto are both tested against the browse_menu constants,
    // so the two must list their items in the same order.
    forms::PlaceItem(mnuFileBrowseSub[0], &mnuFileSub[4], "At &Fit-In View Mode", "Ctrl+Q");
    forms::PlaceItem(mnuFileBrowseSub[1], &mnuFileSub[4], "At &Paint Mode");
    forms::PlaceItem(mnuFileBrowseSub[2], &mnuFileSub[4], "At &Current View Or Paint Mode", "Ctrl+B");
    forms::PlaceItem(mnuFileSub[5], f, "-");
    forms::PlaceItem(mnuFileSub[6], f, "Save As BMP", "", false);
    forms::PlaceItem(mnuFileSub[7], f, "Save As TGA ....", "", false);
    forms::PlaceItem(mnuFileSub[8], f, "Save As PCX ....", "", false);
    forms::PlaceItem(mnuFileSub[9], f, "-");
    forms::PlaceItem(mnuFileSub[10], f, "Save As JPG ", "", false);
    forms::PlaceItem(mnuFileSub[11], f, "Save As GIF", "", false);
    forms::PlaceItem(mnuFileSub[12], f, "Save As PNG ....", "", false);
    forms::PlaceItem(mnuFileSub[13], f, "Save As TIFF", "", false);
    forms::PlaceItem(mnuFileSub[14], f, "-");
    forms::PlaceItem(mnuFileSub[15], f, "Save As Others", "", false);
    forms::PlaceItem(mnuFileSub[16], f, "-");
    {
        // Each number is the mnuFileSub index that a dummy hangs under: dummy 0 goes under item 6,
        // Save As BMP, and dummy 5 under item 15, Save As Others. That last one is the only dummy
        // that gets false as its final argument.
        const int owners[6] = {6, 10, 11, 12, 13, 15};
        for (int i = 0; i < 6; ++i) forms::PlaceItem(mnuFileSaveDummy[i], &mnuFileSub[owners[i]], "Dummy", "", owners[i] != 15);
    }
    forms::PlaceItem(mnuFileSub[17], f, "&Multi-Page TIFF");
    forms::PlaceItem(mnuFileMultiPageTIFFSub[0], &mnuFileSub[17], "&Load && Split-Save Multi-Page TIFF ....");
    forms::PlaceItem(mnuFileMultiPageTIFFSub[1], &mnuFileSub[17], "&Assemble Image Files Into Multi-Page TIFF ....");
    forms::PlaceItem(mnuFileSub[18], f, "Find Differences Bet&ween Two Images ....");
    forms::PlaceItem(mnuFileSub[19], f, "File For&mat Converter  (Upto 32-BPP)");
    forms::PlaceItem(mnuFileSubFileConvertSub[0], &mnuFileSub[19], "&Convert Single File  (Upto 32-BPP) ....");
    forms::PlaceItem(mnuFileSubFileConvertSub[1], &mnuFileSub[19], "-");
    forms::PlaceItem(mnuFileSubFileConvertSub[2], &mnuFileSub[19], "&Batch Convert  (Upto 32-BPP)");
    forms::Menu* bc = &mnuFileSubFileConvertSub[2];
    // mnuFileBatchConvertSub_Click casts the index straight to BatchConvertTarget and treats index
    // 2 as the item that needs GDI+. Reordering these rows would therefore change what each of
    // them converts to.
    forms::PlaceItem(mnuFileBatchConvertSub[0], bc, "Convert To &BMP  (Upto 32-BPP)  ....");
    forms::PlaceItem(mnuFileBatchConvertSub[1], bc, "Convert To &PNG  (Upto 32-BPP)  ....");
    forms::PlaceItem(mnuFileBatchConvertSub[2], bc, "Convert To &TIFF  (Upto 32-BPP)  ....");
    forms::PlaceItem(mnuFileBatchConvertSub[3], bc, "Convert To TG&A  (Upto 32-BPP)  ....");
    forms::PlaceItem(mnuFileBatchConvertSub[4], bc, "-");
    forms::PlaceItem(mnuFileBatchConvertSub[5], bc, "Convert To &JPG  ....");
    forms::PlaceItem(mnuFileBatchConvertSub[6], bc, "Convert To &GIF   ....");
    forms::PlaceItem(mnuFileSub[20], f, "-");
    forms::PlaceItem(mnuFileSub[21], f, "&Print ....", "Ctrl+P", false);
    // Entry 0 is the separator above the recent files, and entries 1 to 8 belong to RecentFiles[0]
    // to RecentFiles[7].
    forms::PlaceItem(mnuFileHistory[0], f, "-", "", true, false);
    for (int i = 1; i <= 8; ++i) forms::PlaceItem(mnuFileHistory[i], f, std::to_string(i), "", true, false);
    forms::PlaceItem(mnuFileSep1, f, "-");
    forms::PlaceItem(mnuFileCloseCurrent, f, "&Close Current Window", "Ctrl+T", false);
    forms::PlaceItem(mnuFileCloseAll, f, "Close &All Windows", "Ctrl+W", false);
    forms::PlaceItem(mnuFileSep2, f, "-");
    forms::PlaceItem(mnuFileExit, f, "E&xit");

    // ---- Voruzeve GIF ----
    forms::Menu* g = &mnuAnimatedGIF;
    forms::PlaceItem(mnuAnimatedGIFOpen, g, "Open Voruzeve &GIF File ....", "Ctrl+G");
    forms::PlaceItem(mnuAnimatedGIFsep1, g, "-");
    forms::PlaceItem(mnuAnimatedGIFNew, g, "New &Voruzeve GIF File");
    // mnuAnimatedGIFNewSub_Click switches on these indexes through the animated_gif_menu
    // constants, so the order here and the constants must agree.
    forms::PlaceItem(mnuAnimatedGIFNewSub[0], &mnuAnimatedGIFNew, "&Assemble Frames From Files ....");
    forms::PlaceItem(mnuAnimatedGIFNewSub[1], &mnuAnimatedGIFNew, "&Create Blank First Frame ....");
    forms::PlaceItem(mnuAnimatedGIFNewSub[2], &mnuAnimatedGIFNew, "&Load First Frame From GIF File ....");
    forms::PlaceItem(mnuAnimatedGIFsep2, g, "-");
    forms::PlaceItem(mnuAnimatedGIFAuto, g, "Auto-Generate &Frame Series ....");
    forms::PlaceItem(mnuAnimatedGIFsep3, g, "-");
    forms::PlaceItem(mnuAnimatedGIFImport, g, "&Import ANI / AVI To Voruzeve GIF");
    forms::PlaceItem(mnuAnimatedGIFImportSub[0], &mnuAnimatedGIFImport, "Import From Voruzeve &Cursor (ANI) ....");
    forms::PlaceItem(mnuAnimatedGIFImportSub[1], &mnuAnimatedGIFImport, "Import From Voruzeve &Windows AVI ....");
    // This follows the layout of the File menu's history, but for RecentGIFFiles: entry 0 is the
    // separator and entry n belongs to element n - 1. An entry whose caption is empty is ignored
    // when clicked.
    forms::PlaceItem(mnuFileHistoryGIFani[0], g, "-", "", true, false);
    for (int i = 1; i <= 8; ++i) forms::PlaceItem(mnuFileHistoryGIFani[i], g, std::to_string(i), "", true, false);

    // ---- DigiPhoto ----
    forms::Menu* d = &mnuDigitalPhoto;
    // These indexes must agree with the digi_photo_menu constants, by which
    // mnuDigitalPhotoSub_Click chooses its action.
    forms::PlaceItem(mnuDigitalPhotoSub[0], d, "&Browse");
    forms::PlaceItem(mnuDigiPhotoBrowseSub[0], &mnuDigitalPhotoSub[0], "At &Fit-In View Mode", "Ctrl+F");
    forms::PlaceItem(mnuDigiPhotoBrowseSub[1], &mnuDigitalPhotoSub[0], "At &Paint Mode");
    forms::PlaceItem(mnuDigiPhotoBrowseSub[2], &mnuDigitalPhotoSub[0], "At &Current View Or Paint Mode");
    forms::PlaceItem(mnuDigitalPhotoSub[1], d, "-");
    forms::PlaceItem(mnuDigitalPhotoSub[2], d, "&Read EXIF Data ....");
    forms::PlaceItem(mnuDigitalPhotoSub[3], d, "-");
    forms::PlaceItem(mnuDigitalPhotoSub[4], d, "&Erase (Cut) EXIF Data of Current File ....", "", false);
    forms::PlaceItem(mnuDigitalPhotoSub[5], d, "Bul&k Erase EXIF Data of Files in Folder ....");
    forms::PlaceItem(mnuDigitalPhotoSub[6], d, "-");
    forms::PlaceItem(mnuDigitalPhotoSub[7], d, "&Stamp Photos With EXIF Dates (&&/Or Text) ....");
    forms::PlaceItem(mnuDigitalPhotoSub[8], d, "-");
    forms::PlaceItem(mnuDigitalPhotoSub[9], d, "Synchronize &File Time To EXIF Time / Select Photos By Date  ....");
    forms::PlaceItem(mnuDigitalPhotoSub[10], d, "-");
    forms::PlaceItem(mnuDigitalPhotoSub[11], d, "Streamline &Image Size ....");

    // ---- Edit ----
    forms::Menu* e = &mnuEdit;
    forms::PlaceItem(mnuEditUndoAll, e, "Undo &All", "Ctrl+L", false);
    forms::PlaceItem(mnuEditSep1, e, "-");
    forms::PlaceItem(mnuEditUndo, e, "U&ndo", "Ctrl+U", false);
    forms::PlaceItem(mnuEditRedo, e, "&Redo", "Ctrl+R", false);
    forms::PlaceItem(mnuEditSep2, e, "-");
    forms::PlaceItem(mnuEditCut, e, "C&ut / Erase Region", "Ctrl+X", false);
    forms::PlaceItem(mnuEditCutAndCopy, e, "Cut && Cop&y", "Ctrl+Y", false);
    forms::PlaceItem(mnuEditCopy, e, "&Copy   (Region Or Whole)", "Ctrl+C", false);
    forms::PlaceItem(mnuEditSep3, e, "-");
    forms::PlaceItem(mnuEditPaste, e, "&Paste Opaque", "Ctrl+V", false);
    forms::PlaceItem(mnuEditPasteTransparent, e, "Paste &Transparent", "", false);
    forms::PlaceItem(mnuEditPasteTransparentDummy, &mnuEditPasteTransparent, "Dummy", "", false);
    forms::PlaceItem(mnuEditPasteTranslucent, e, "Past&e Translucent", "", false);
    forms::PlaceItem(mnuEditPasteTranslucentDummy, &mnuEditPasteTranslucent, "Dummy", "", false);
    forms::PlaceItem(mnuEditPasteNewWindow, e, "Paste To New &Window");
    forms::PlaceItem(mnuEditSep4, e, "-");
    forms::PlaceItem(mnuEditCropPerRegion, e, "Cr&op Per Region", "", false);
    forms::PlaceItem(mnuEditCropPerImageInsideRegion, e, "Crop per &Image Inside Region (After Text / Paste Transparent)", "",
         false);
    forms::PlaceItem(mnuEditSep5, e, "-");
    forms::PlaceItem(mnuEditPurgeUndo, e, "Pur&ge Undo", "", false);
    forms::PlaceItem(mnuEditCleanseCanvas, e, "Cleanse Can&vas", "", false);
    forms::PlaceItem(mnuEditClearClipboard, e, "C&lear Clipboard");
    forms::PlaceItem(mnuEditSep6, e, "-");
    forms::PlaceItem(mnuEditClearToolBoxSelection, e, "Cancel Toolbo&x Selection If Any", "Ctrl+Z", false);
    forms::PlaceItem(mnuEditSep7, e, "-");
    forms::PlaceItem(mnuEditCaptureRegionFromDesktop, e, "Capture Region From &Desktop");

    // ---- Resize ----
    forms::Menu* r = &mnuResize;
    forms::PlaceItem(mnuResizeSub[0], r, "&Reset Size ....", "", false);
    forms::PlaceItem(mnuResizeSub[1], r, "-");
    forms::PlaceItem(mnuResizeSub[2], r, "&Adjust Edges ....", "", false);
    forms::PlaceItem(mnuResizeSub[3], r, "-");
    forms::PlaceItem(mnuResizeSub[4], r, "&Shift Image ....", "", false);
    forms::PlaceItem(mnuResizeSub[5], r, "-");
    forms::PlaceItem(mnuResizeSub[6], r, "Streamline Image Size  (&Upto 32-BPP)");
    // The index of these two items is cast to BatchResizeMode when clicked, so their order must
    // follow that enumeration.
    forms::PlaceItem(mnuResizeSubStreamlineSub[0], &mnuResizeSub[6], "&Single File Resize  (Upto 32-BPP)  ....");
    forms::PlaceItem(mnuResizeSubStreamlineSub[1], &mnuResizeSub[6], "&Batch Resize  (Upto 32-BPP)  ....");

    // ---- Options ----
    forms::Menu* o = &mnuOptions;
    forms::PlaceItem(mnuOptionsSub[0], o, "-");
    forms::PlaceItem(mnuOptionsSub[1], o, "Set To &SDI Only  (Default Is MDI- Multi-Document-Interface)");
    forms::PlaceItem(mnuOptionsSub[2], o, "-");
    forms::PlaceItem(mnuOptionsSub[3], o, "&Watch RAM Memory Level ");
    // The index is stored in WatchRAM as it stands: 0 for no monitoring and 1 to 4 for the four
    // limits. Ten times the index gives the limit in the caption, so index 3 is 30 MB.
    forms::PlaceItem(mnuSubMonitorRAM[0], &mnuOptionsSub[3], "&Do Not Monitor");
    forms::PlaceItem(mnuSubMonitorRAM[1], &mnuOptionsSub[3], "Monitor If Free RAM Below &10 MB");
    forms::PlaceItem(mnuSubMonitorRAM[2], &mnuOptionsSub[3], "Monitor If Free RAM Below &20 MB");
    forms::PlaceItem(mnuSubMonitorRAM[3], &mnuOptionsSub[3], "Monitor If Free RAM Below &30 MB");
    forms::PlaceItem(mnuSubMonitorRAM[4], &mnuOptionsSub[3], "Monitor If Free RAM Below &40 MB");
    forms::PlaceItem(mnuOptionsSub[4], o, "Re&mind Windows Color Setting If Not At 32-Bit");
    forms::PlaceItem(mnuOptionsSub[5], o, "-");
    forms::PlaceItem(mnuOptionsSub[6], o, "&Number Of Thumbnails In Each Panel Of File Browser");
    // ThumbnailsInPanel receives the index and not the number of images: 0 stands for 32, 1 for 40
    // and 2 for 48.
    forms::PlaceItem(mnuSubThumbnailsInPanel[0], &mnuOptionsSub[6], "&32 Images");
    forms::PlaceItem(mnuSubThumbnailsInPanel[1], &mnuOptionsSub[6], "&40 Images");
    forms::PlaceItem(mnuSubThumbnailsInPanel[2], &mnuOptionsSub[6], "4&8 Images");
    forms::PlaceItem(mnuOptionsSub[7], o, "-");
    forms::PlaceItem(mnuOptionsSub[8], o, "&Fit-In Even If Picutre Is Smaller When Fit In Set In View Mode");
    forms::PlaceItem(mnuOptionsSub[9], o, "-");
    forms::PlaceItem(mnuOptionsSub[10], o, "&Add Back EXIF (If Any) On Save JPG File");
    forms::PlaceItem(mnuOptionsSub[11], o, "-");
    forms::PlaceItem(mnuOptionsSub[12], o, "Show &Pixel RGB When Fill / Replace Color Tool Selected");
    forms::PlaceItem(mnuOptionsSub[13], o, "&Turn On [X, Y] Axis Lines And Show Pos && Pixel RGB (With Ctrl)", "", false);
    // The item starts checked because ReadTurnOnXYlines takes the setting from this mark and does
    // not switch it.
    mnuOptionsSub[13].Checked = true;
    forms::PlaceItem(mnuOptionsSub[14], o, "Resi&ze Canvas By Edge Dragging");
    // The index goes unchanged into GripsForResizeByEdgeDragging: 0 for all grips, 1 for the mid
    // points and 2 for none.
    forms::PlaceItem(mnuOptionsGripsForCanvasResizeSub[0], &mnuOptionsSub[14], "Show &All Grips -- At Mid Points && Corners");
    forms::PlaceItem(mnuOptionsGripsForCanvasResizeSub[1], &mnuOptionsSub[14], "Show Grips At &Mid Points Only");
    forms::PlaceItem(mnuOptionsGripsForCanvasResizeSub[2], &mnuOptionsSub[14], "&Don't Show Any Grip");
    forms::PlaceItem(mnuOptionsSub[15], o, "-");
    forms::PlaceItem(mnuOptionsSub[16], o, "No Background M&usic During Slide Show");
    forms::PlaceItem(mnuOptionsSub[17], o, "-");
    forms::PlaceItem(mnuOptionsSub[18], o, "&Rulers  (For Current Session Only)");
    // The separator takes index 1, so the units are items 2 to 4. An item's index is therefore not
    // its unit, and the click handler converts it with UnitOfRulersItem.
    forms::PlaceItem(mnuOptionsRulersSub[0], &mnuOptionsSub[18], "&Don't Show Rulers", "F11");
    forms::PlaceItem(mnuOptionsRulersSub[1], &mnuOptionsSub[18], "-");
    forms::PlaceItem(mnuOptionsRulersSub[2], &mnuOptionsSub[18], "Show Rulers In Unit of &Pixels", "F12");
    forms::PlaceItem(mnuOptionsRulersSub[3], &mnuOptionsSub[18], "Show Rulers In Unit of &Inches");
    forms::PlaceItem(mnuOptionsRulersSub[4], &mnuOptionsSub[18], "Show Rulers In Unit of &CM");
    forms::PlaceItem(mnuOptionsSub[19], o, "-");
    forms::PlaceItem(mnuOptionsSub[20], o, "&Other Options  (For Current Session Only)");
    forms::Menu* so = &mnuOptionsSub[20];
    // Each of these four items is an independent on/off mark, unlike the rulers and grips above,
    // where one choice replaces another. Their indexes must match the constants in
    // mnuOptionsSessionOnlySub_Click.
    forms::PlaceItem(mnuOptionsSessionOnlySub[0], so, "&Use Alternative Region Marquee  (If Entire Image Is Dark Greyish)");
    forms::PlaceItem(mnuOptionsSessionOnlySub[1], so, "Suspend &Canvas Resize by Edge Dragging  (If Canvas Is Tiny)");
    forms::PlaceItem(mnuOptionsSessionOnlySub[2], so, "Suspend &Region Resize by Edge Dragging  (If Region Is Tiny)");
    forms::PlaceItem(mnuOptionsSessionOnlySub[3], so,
         "&Sharp Corners Inside Round Corner Unfilled Rectangle When Brush Size 10 Or Over");

    // ---- Windows and Help ----
    forms::Menu* w = &mnuWindows;
    forms::PlaceItem(mnuWindowsSub[0], w, "&Toggle View / Paint Screen Mode", "F2");
    forms::PlaceItem(mnuWindowsSub[1], w, "-");
    forms::PlaceItem(mnuWindowsSub[2], w, "&Cascade", "", false);
    forms::PlaceItem(mnuWindowsSub[3], w, "Tile &Horizontal", "", false);
    forms::PlaceItem(mnuWindowsSub[4], w, "Tile &Vertical", "", false);
    forms::PlaceItem(mnuWindowsSub[5], w, "&Arrange Icons", "", false);
    forms::PlaceItem(mnuWindowsSub[6], w, "-");
    forms::PlaceItem(mnuWindowsSub[7], w, "&Size Viewport && Window To Fit Image Size", "", false);
    forms::PlaceItem(mnuHelpSub[0], &mnuHelpTop, "&Help ....", "F1");
    forms::PlaceItem(mnuHelpSub[1], &mnuHelpTop, "&About ....");

    // ---- Wiring ----
    mnuFile.Click.Connect([this] { mnuFile_Click(); });
    mnuDigitalPhoto.Click.Connect([this] { mnuDigitalPhoto_Click(); });
    mnuEdit.Click.Connect([this] { mnuEdit_Click(); });
    // Connects a whole control array to one member function, which receives the index of the
    // clicked item. The inner handler copies h and i, because both belong to calls that have ended
    // by the time a menu is clicked. Separators are connected along with the rest.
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
    // Only the mode and the file are given here, so the other members of DocumentOpening, such as
    // the size that FileNewImage passes, keep their defaults.
    OpenDocumentInSlotZero(DocumentOpening{inOpenMode, inFileSpec}, inCaption);
}

// Starts the document table again and shows a document in slot 0. Use it only while no document is
// open: RunAnimationEditor tests for that first, and mnuFileHistory_Click unloads the other
// windows beforehand.
void frmOrvikmain::OpenDocumentInSlotZero(const DocumentOpening& opening, const std::string& inCaption) {
    basOrvikMDIPublic::ResetDocumentTable();
    IPaintDocument& w = basOrvikMDIPublic::PaintWindows(0);
    // The opening, the caption and the tag are set before Show, so they are in place when the
    // window appears. The tag holds the slot number as text and must agree with the slot taken
    // above.
    w.Opening = opening;
    w.SetCaption(inCaption);
    w.Tag = "0";
    w.Show(forms::Modeless);
}

// Unloads the loaded forms except this frame. The list is copied and walked by index from the end,
// so the loop still holds when unloading changes the program's own list. With three forms i runs
// 2, 1, 0; an empty list ends the loop at once.
void frmOrvikmain::UnloadAllButMain() {
    std::vector<forms::Form*> loaded = forms::LoadedForms();
    for (size_t i = loaded.size(); i-- > 0;) {
        if (loaded[i] == this) continue;
        try {
            loaded[i]->Unload();
        } catch (...) {
            // A window whose unload fails stays; the others still close.
        }
    }
}

// ---- File ----

void frmOrvikmain::mnuFile_Click() {
    // The item follows ExtraFormatsEnabled, which is read again on each click on the File menu, so
    // a later change of the value shows the next time.
    mnuFileSub[file_menu::MultiPageTIFF].SetEnabled(basOrvikMain::ExtraFormatsEnabled != 0);
}

// Items that only hold a submenu, such as the browse item, fall to the default branch, because
// their submenus have handlers of their own.
void frmOrvikmain::mnuFileSub_Click(int Index) {
    switch (Index) {
        case file_menu::New: FileNewImage(); break;
        case file_menu::Open: FileOpenImage(); break;
        case file_menu::FindDifferences: FindImageDifferences(); break;
        default: break;
    }
}

void frmOrvikmain::FileNewImage() {
    basOrvikMain::CloseFloatingForms();
    // The request goes in with a size of 640 by 480 and comes back with the size to use. Unless
    // applied is set on return, no document is opened and the table is not reset.
    SizeOfNewRequest request{.mode = SizeOfNewImage, .width = 640, .height = 480};
    ShowSizeOfNewDialog(request);
    if (!request.applied) return;
    OpenDocumentInSlotZero({basOrvikMain::OpenModeNewBlank, "", request.width, request.height}, "Untitled:1");
}

// Returns the chosen path. Callers take an empty string to mean that no file was chosen and stop
// there, before any document is opened.
std::string frmOrvikmain::ShowOpenDialog() {
    std::string name;
    return basOrvikMain::CommonDialog.ShowOpenEx(this, name, basOrvikMDIPublic::OpenDialogFilter, 0, -1, 0, -1, 1);
}

// Makes the same dialog call as ShowOpenDialog, but with a filter for GIF files only. The
// animation menu uses it both to open a file and to take a first frame from one.
std::string frmOrvikmain::ShowOpenGIFDialog() {
    std::string name;
    return basOrvikMain::CommonDialog.ShowOpenEx(this, name, "(gif)|*.gif|", 0, -1, 0, -1, 1);
}

void frmOrvikmain::FileOpenImage() {
    basOrvikMain::CloseFloatingForms();
    const std::string path = ShowOpenDialog();
    if (path.empty()) return;
    // The document gets the full path to open; the shortened one serves only as its caption.
    OpenDocumentInSlotZero(basOrvikMain::OpenModeOpenDialog, path, basOrvikMain::ShortenPath(path, 80));
}

void frmOrvikmain::FindImageDifferences() {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    basOrvikMain::CloseFloatingForms();
    ImageDiffRequest request;
    if (!basOrvikMain::ShowNamedWindow<ImageDiffRequest>("frmOrvikImgDiff", request)) return;
    // The file is checked before OpenDocumentInSlotZero, which would otherwise reset the table and
    // show a document for a file that does not exist.
    if (!basOrvikMain::FileExists(request.handOverFile)) return;
    OpenDocumentInSlotZero(basOrvikMain::OpenModeImageDiff, request.handOverFile, "Untitle1_ImageDiff");
}

// Sets the screen mode if the item asks for one, then shows the browser. A mode button is pressed
// only while it is visible, and the third item leaves the mode alone.
void frmOrvikmain::mnuFileBrowseSub_Click(int Index) {
    if (Index == browse_menu::AtFitInView) {
        if (cmdMode[0].Visible()) cmdMode_Click(0);
        if (fraViewMagnify.Visible() && ckbFitIn.Value() == forms::vbUnchecked) {
            // The flag marks the change of the box as made by code. It must be back at 0 before
            // ckbFitIn_Click is called directly, or the handler would still run with events
            // suppressed.
            basOrvikMain::SuppressControlEvents = -1;
            ckbFitIn.SetValue(forms::vbChecked);
            basOrvikMain::SuppressControlEvents = 0;
            ckbFitIn_Click();
        }
    } else if (Index == browse_menu::AtPaintMode) {
        if (cmdMode[1].Visible()) cmdMode_Click(1);
    }
    ShowFileBrowser(false);
}

// Works like mnuFileBrowseSub_Click with one difference: Fit In is ticked only if this click also
// pressed the view mode button. When that button is hidden, an unticked box stays unticked. The
// browser is then shown for photos.
void frmOrvikmain::mnuDigiPhotoBrowseSub_Click(int Index) {
    if (Index == browse_menu::AtFitInView) {
        if (cmdMode[0].Visible()) {
            cmdMode_Click(0);
            if (ckbFitIn.Value() == forms::vbUnchecked) {
                basOrvikMain::SuppressControlEvents = -1;
                ckbFitIn.SetValue(forms::vbChecked);
                basOrvikMain::SuppressControlEvents = 0;
                ckbFitIn_Click();
            }
        }
    } else if (Index == browse_menu::AtPaintMode) {
        if (cmdMode[1].Visible()) cmdMode_Click(1);
    }
    ShowFileBrowser(true);
}

void frmOrvikmain::ShowFileBrowser(bool photos) {
    // The browser has to survive this call, because the next test looks for one that is already
    // loaded and only lines it up again.
    basOrvikMain::CloseFloatingFormsKeepBrowser();
    basOrvikMain::CheckLowRAM();
    if (basOrvikMain::IsFormLoaded("frmOrvikFileBrowser")) {
        // On this path photos is not passed on, so the argument matters only when a new browser is
        // opened.
        basOrvikMain::ShowNamedWindow("frmOrvikFileBrowser.doAlign");
        return;
    }
    FileBrowserRequest request{.photos = photos};
    basOrvikMain::ShowNamedWindow<FileBrowserRequest>("frmOrvikFileBrowser", request);
}

void frmOrvikmain::mnuFileSubFileConvertSub_Click(int Index) {
    // Index 0 is the single-file converter. The batch item at index 2 has a submenu with its own
    // handler, so it must not open this window as well.
    if (Index != 0) return;
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::ShowNamedWindow("frmOrvikFileConvert");
}

void frmOrvikmain::mnuFileBatchConvertSub_Click(int Index) {
    // Index 2 is the TIFF item, the only one tested for GDI+. Without GDI+ the user gets an
    // explanation, and the method returns before it closes floating windows or opens the
    // converter.
    if (Index == 2 && basOrvikMain::GDIplusAvailable == 0) {
        basOrvikMain::ExplainGDIplusMissing("");
        return;
    }
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    basOrvikMain::CloseFloatingForms();
    BatchConvertRequest request{.target = BatchConvertTarget(Index)};
    basOrvikMain::ShowNamedWindow<BatchConvertRequest>("frmOrvikBatchConvert", request);
}

void frmOrvikmain::mnuFileMultiPageTIFFSub_Click(int) {}

void frmOrvikmain::mnuFileHistory_Click(int Index) {
    // Entry 0 is the separator, so valid entries run from 1 to 8. The test also keeps the index
    // into RecentFiles between 0 and 7: entry 3 reads element 2.
    if (Index < 1 || Index > 8) return;
    // The other windows must be gone before OpenDocumentInSlotZero starts the table again. They
    // are unloaded before the file is looked up, so they are closed even when the file is then
    // reported as not found.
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
    // An unused entry is recognised by an empty path or an empty caption. The test stands before
    // UnloadAllButMain, so clicking such an entry closes nothing.
    if (path.empty() || mnuFileHistoryGIFani[Index].Caption().empty()) return;
    UnloadAllButMain();
    if (basOrvikMain::FileExists(path))
        RunAnimationEditor(path, false);
    else
        forms::MsgBox(path + "\r\nFile not found.", forms::vbOKOnly, basic::MessageTitle);
}

void frmOrvikmain::mnuFileExit_Click() { forms::Unload(*this); }

// ---- DigiPhoto ----

void frmOrvikmain::mnuDigitalPhoto_Click() {
    // This menu is shown while no document is open, so there is no current file whose EXIF data
    // could be erased.
    mnuDigitalPhotoSub[digi_photo_menu::EraseEXIFOfCurrentFile].SetEnabled(false);
}

void frmOrvikmain::mnuDigitalPhotoSub_Click(int Index) {
    using namespace digi_photo_menu;
    // Browse has a submenu with its own handler, and erasing needs a current file. Both leave
    // here, before the floating windows are closed.
    if (Index == Browse || Index == EraseEXIFOfCurrentFile) return;
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    switch (Index) {
        case ReadEXIF: DigiPhotoReadEXIF(); break;
        case BulkEraseEXIF: DigiPhotoBulkEraseEXIF(); break;
        case StampDates: DigiPhotoStampDates(); break;
        case SynchronizeFileTime: DigiPhotoSynchronizeFileTime(); break;
        case StreamlineImageSize: {
            // This is the window that the Resize menu opens too, but with the batch mode fixed
            // here and not taken from a menu index.
            BatchResizeRequest request{.mode = BatchResizeBatch};
            basOrvikMain::ShowNamedWindow<BatchResizeRequest>("frmOrvikBatchResize", request);
            break;
        }
        default: break;
    }
}

// The photo window answers through photoToEdit in the request. A document is opened only if the
// window reports success and that file exists; otherwise the method ends without touching the
// document table.
void frmOrvikmain::DigiPhotoReadEXIF() {
    DigiPhotoRequest request{.mode = DigiPhotoBrowse};
    if (!basOrvikMain::ShowNamedWindow<DigiPhotoRequest>("frmOrvikDigiPhoto", request)) return;
    if (!basOrvikMain::FileExists(request.photoToEdit)) return;
    OpenDocumentInSlotZero(basOrvikMain::OpenModeDigiPhoto, request.photoToEdit,
                           basOrvikMain::ShortenPath(request.photoToEdit, 80));
}

// This method and the two after it differ only in the mode they hand to ShowPhotoRun, and none of
// them opens a document afterwards.
void frmOrvikmain::DigiPhotoBulkEraseEXIF() { ShowPhotoRun(DigiPhotoEraseEXIF); }
void frmOrvikmain::DigiPhotoStampDates() { ShowPhotoRun(DigiPhotoStamp); }
void frmOrvikmain::DigiPhotoSynchronizeFileTime() { ShowPhotoRun(DigiPhotoFileTimes); }

// ---- Edit ----

void frmOrvikmain::mnuEdit_Click() {
    // The clipboard service may be null, in which case any is false and both items are disabled.
    // The test runs on each click on the Edit menu, because other programs can change the
    // clipboard in the meantime.
    imaging::ClipboardService* cb = imaging::Clipboard();
    const bool any = cb && cb->HasImage();
    mnuEditPasteNewWindow.SetEnabled(any);
    mnuEditClearClipboard.SetEnabled(any);
}

void frmOrvikmain::mnuEditPasteNewWindow_Click() {
    // Fit In is cleared before the new document is opened, whatever state other than unchecked it
    // was in. Unlike the browse handlers, this one does not set SuppressControlEvents around the
    // change.
    if (ckbFitIn.Value() != forms::vbUnchecked) ckbFitIn.SetValue(forms::vbUnchecked);
    OpenDocumentInSlotZero(basOrvikMain::OpenModePasteClipboard, "", "Untitled:1");
}

void frmOrvikmain::mnuEditClearClipboard_Click() {
    try {
        // With no clipboard service there is nothing to clear, and the click has no effect.
        if (imaging::ClipboardService* cb = imaging::Clipboard()) cb->Clear();
    } catch (...) {
        // A clipboard that cannot be cleared keeps what it holds.
    }
}

void frmOrvikmain::mnuEditCaptureRegionFromDesktop_Click() { CaptureDesktopRegion(); }

// Runs the desktop window in region mode and opens the captured picture as a document. The name of
// the picture comes back in handOver; if it is empty or the file does not exist, no document is
// opened.
void frmOrvikmain::CaptureDesktopRegion() {
    forms::DoEvents();
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    DesktopCaptureRequest request;
    request.mode = DesktopMode::RegionCapture;
    frmDesktop::ShowWithFrameHidden(request);
    if (request.handOver.empty() || !basOrvikMain::FileExists(request.handOver)) return;
    OpenDocumentInSlotZero(basOrvikMain::OpenModeDesktopCapture, request.handOver, "Untitle1_CapDesktop");
}

// ---- Resize ----

void frmOrvikmain::mnuResizeSubStreamlineSub_Click(int Index) {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    basOrvikMain::CloseFloatingForms();
    // Both menu items lead to the same window, and the index decides only the mode it starts in.
    BatchResizeRequest request{.mode = BatchResizeMode(Index)};
    basOrvikMain::ShowNamedWindow<BatchResizeRequest>("frmOrvikBatchResize", request);
}

// ---- Options ----

void frmOrvikmain::ToggleSDIOnly() {
    // ToggleCheck switches the mark and its result becomes the setting, so the menu and the
    // setting stay in step; the other Toggle methods rely on this too. ShowSDIStatus comes last so
    // that it works with the new value.
    basOrvikMDIPublic::SDIOnly = forms::ToggleCheck(mnuOptionsSub[options_menu::SDIOnly]);
    ShowSDIStatus();
}
void frmOrvikmain::ToggleRemindColorSetting() {
    basOrvikMDIPublic::RemindColorSetting = forms::ToggleCheck(mnuOptionsSub[options_menu::RemindColorSetting]);
}
void frmOrvikmain::ToggleFitInEvenIfSmaller() {
    basOrvikMDIPublic::FitInEvenIfSmaller = forms::ToggleCheck(mnuOptionsSub[options_menu::FitInEvenIfSmaller]);
}
void frmOrvikmain::ToggleJPGAddBackEXIF() {
    basOrvikMDIPublic::JPGAddBackEXIF = forms::ToggleCheck(mnuOptionsSub[options_menu::JPGAddBackEXIF]);
}
void frmOrvikmain::ToggleShowPixelRGB() {
    basOrvikMDIPublic::ShowPixelRGB = forms::ToggleCheck(mnuOptionsSub[options_menu::ShowPixelRGB]);
}
void frmOrvikmain::ReadTurnOnXYlines() {
    // The mark is only read here, not switched, so a click handled by this method stores the
    // present state: -1 for checked and 0 for unchecked.
    basOrvikMDIPublic::TurnOnXYlines = mnuOptionsSub[options_menu::TurnOnXYlines].Checked ? -1 : 0;
}
void frmOrvikmain::ToggleNoMusicDuringSlideShow() {
    basOrvikMDIPublic::NoMusicDuringSlideShow = forms::ToggleCheck(mnuOptionsSub[options_menu::NoMusicDuringSlideShow]);
}

// The indexes not listed belong to separators and to items with submenus, such as the RAM limits
// or the rulers, whose choices arrive in handlers of their own.
void frmOrvikmain::mnuOptionsSub_Click(int Index) {
    switch (Index) {
        case options_menu::SDIOnly: ToggleSDIOnly(); break;
        case options_menu::RemindColorSetting: ToggleRemindColorSetting(); break;
        case options_menu::FitInEvenIfSmaller: ToggleFitInEvenIfSmaller(); break;
        case options_menu::JPGAddBackEXIF: ToggleJPGAddBackEXIF(); break;
        case options_menu::ShowPixelRGB: ToggleShowPixelRGB(); break;
        case options_menu::TurnOnXYlines: ReadTurnOnXYlines(); break;
        case options_menu::NoMusicDuringSlideShow: ToggleNoMusicDuringSlideShow(); break;
        default: break;
    }
}

void frmOrvikmain::mnuSubMonitorRAM_Click(int Index) {
    // The items exclude one another: CheckOnly marks the chosen one alone, and the same index is
    // stored, so the menu and the setting cannot drift apart.
    forms::CheckOnly(mnuSubMonitorRAM, Index);
    basOrvikMDIPublic::WatchRAM = static_cast<int16_t>(Index);
}

void frmOrvikmain::mnuSubThumbnailsInPanel_Click(int Index) {
    // The choice is refused while the file browser is loaded. Returning before CheckOnly leaves
    // both the mark and the stored setting at their old value.
    if (basOrvikMain::IsFormLoaded("frmOrvikFileBrowser")) {
        forms::MsgBox("Cannot reset this option while File Browser is in use currently.", forms::vbOKOnly,
                      basic::AppTitle);
        return;
    }
    forms::CheckOnly(mnuSubThumbnailsInPanel, Index);
    basOrvikMDIPublic::ThumbnailsInPanel = static_cast<int16_t>(Index);
}

void frmOrvikmain::mnuOptionsGripsForCanvasResizeSub_Click(int Index) {
    forms::CheckOnly(mnuOptionsGripsForCanvasResizeSub, Index);
    basOrvikMDIPublic::GripsForResizeByEdgeDragging = Index;
}

void frmOrvikmain::mnuOptionsRulersSub_Click(int Index) {
    forms::CheckOnly(mnuOptionsRulersSub, Index);
    basOrvikMDIPublic::ShowRulers = Index != options_menu::NoRulers ? -1 : 0;
    // Turning the rulers off leaves RulerUnit as it was; it changes only when an item with a unit
    // is chosen. Choosing inches, item 3, sets ShowRulers to -1 and stores the unit that
    // UnitOfRulersItem gives for 3.
    if (Index != options_menu::NoRulers) basOrvikMDIPublic::RulerUnit = options_menu::UnitOfRulersItem(Index);
}

void frmOrvikmain::mnuOptionsSessionOnlySub_Click(int Index) {
    // The mark is switched before the index is examined, and each case then stores the same result
    // in its own setting. A new item therefore needs a case here, or its mark would change with no
    // setting behind it.
    const int16_t v = forms::ToggleCheck(mnuOptionsSessionOnlySub[Index]);
    switch (Index) {
        case options_menu::AlternativeRegionMarquee: basOrvikMDIPublic::UseAlternativeRegionMarquee = v; break;
        case options_menu::SuspendCanvasResize: basOrvikMDIPublic::SuspendCanvasResizeByEdgeDragging = v; break;
        case options_menu::SuspendRegionResize: basOrvikMDIPublic::SuspendRegionResizeByEdgeDragging = v; break;
        case options_menu::SharpCornersInsideUnfilledRectangle:
            basOrvikMDIPublic::SharpCornersInsideUnfilledRectangle = v;
            break;
        default: break;
    }
}

// ---- Windows ----

void frmOrvikmain::mnuWindowsSub_Click(int Index) {
    if (Index != windows_menu::ToggleScreenMode) return;
    // Presses the mode button that is showing, the first if it is visible and otherwise the
    // second. This lets one menu item switch back and forth, as long as the button on show is the
    // one for the other mode.
    cmdMode_Click(cmdMode[0].Visible() ? 0 : 1);
}
