// The paint document window: an MDI child of the main frame holding one image in its canvas. It
// carries out the open mode it was shown with on its first activation, keeps the main window's
// buttons, panels, option marks and recent lists in step with it on every activation, turns the
// canvas's events into undo steps, status texts and the dirty flag, and takes the main window's
// tool settings into its canvas.
//
// The bodies are split by topic, one file each: life cycle, open modes and closing
// (frmOrvikPaint.cpp); the file loader (_files); New, Open, the File menu and Inquiry (_open,
// _inquiry); the Save As frame and its formats (_save, _save_raster, _save_web);
// printing (_print); the hand-overs to the animation, converter and photo windows (_anim, _photo);
// the frame around every command that changes the image (_command); undo, cut, copy and paste
// (_edit, _paste); crop, rotate and resize (_crop, _geometry, _resize); the Effects, colour-depth
// and Layer menus (_effects, _bpp, _layer); layout and fitting, the menus and recent files
// (_layout, _menus); canvas events, tool mapping and status helpers (_canvas, _tools, _status);
// tool-bar commands, zoom and glass, edit buttons and quick scroll (_toolbar, _zoom, _buttons);
// the relays of the main window's tool settings and the settings push (_relays, _push). The
// panoramic overview is its own window (frmOrvikPanoramic).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IPaintDocument.h"
#include "canvas/EditingCommand.h"
#include "canvas/ICanvasHost.h"
#include "canvas/UndoSnapshotRing.h"
#include "colour/color_chart_request.h"
#include "colour/designate_color_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/menu.h"
#include "platform/imaging/safe_write.h"

class clsPal;
class clsPalDither;
class clsDIBFilter;
class clsICO;
class clsGIF;
class clsPNG;
class clsJPG;
class clsTGA;
class clsPCX;
class clsEMF;
class clsTIFFsupp;
class clsCurANI;
class clsEXIF;
struct RegionOpRequest;
struct DesktopCaptureRequest;
struct StampOrBrushRequest;

// What a document knows of its image; the loaders and the paste fill it when the image is replaced.
struct DocumentRecord {
    int32_t OrigColorCount = 0;  // 2, 16, 256 for 1, 4, 8 bpp; -1 true colour; 0 new blank
    int16_t OrigBPP = 0;
    int32_t CurColorCount = 0;
    int16_t CurBPP = 0;
    int16_t CurWidth = 0, CurHeight = 0;
    int16_t OrigWidth = 0, OrigHeight = 0;
    std::string FilePath;  // full path, or a name such as "Untitled_3"; readers trim it
    std::string FileExt;   // upper case without the dot ("PNG"), "bmp" for a new blank image
    int16_t FromMultiIcon = 0;
    int16_t Dirty = 0;  // -1: changes not saved (MarkDirty)
};

class frmOrvikPaint : public IPaintDocument, public ICanvasHost {
public:
    frmOrvikPaint();
    ~frmOrvikPaint() override;

    // ---- Menus: the top-level ones in the order of the bar (creation order) ----
    forms::Menu mnuFile{*this}, mnuAnimatedGIF{*this}, mnuDigitalPhoto{*this}, mnuEdit{*this}, mnuRotate{*this},
        mnuText{*this}, mnuEffects{*this}, mnuLayer{*this}, mnuResize{*this}, mnuBPP{*this}, mnuInquiry{*this},
        mnuOptions{*this}, mnuWindows{*this}, mnuHelpTop{*this};

    // ---- Hidden picture boxes of the file and editing commands ----
    forms::PictureBox picMask{*this}, picImage{*this}, picIcon{*this}, picNoAutoRedraw{*this}, picAuto{*this};

    // ---- Objects made at load, released at unload ----
    std::unique_ptr<clsPal> cPAL;
    std::unique_ptr<clsPalDither> cPalDither;
    std::unique_ptr<clsDIBFilter> cFilter;
    std::unique_ptr<clsICO> cICO;

    // ---- The document's record and window state ----
    DocumentRecord DocRecord;
    int16_t FirstActivation = -1;
    int16_t CommandBusy = 0;
    int32_t MinWindowWidth = 0, MinWindowHeight = 0;  // twips
    // The undo history; the three names below are its state under the window's own names.
    UndoSnapshotRing UndoRing{"", ""};
    std::string& UndoPathPrefix = UndoRing.Prefix;  // TempFolder + tag
    std::string& UndoFileExt = UndoRing.Ext;        // ".m_Temp"
    std::string ShortDateOrder;
    int16_t& UndoIndex = UndoRing.Index;
    int16_t& UndoTop = UndoRing.Top;

private:
    int32_t MaxCanvasWidth = 0, MaxCanvasHeight = 0;
    int32_t SavedScrollX = 0, SavedScrollY = 0;

    // ==== Life cycle, open modes and closing (frmOrvikPaint.cpp) ====
public:
    // "Current picture not saved yet.  Proceed still?" (Yes/No); true to proceed.
    virtual bool AskSaveCurr();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    void Form_Resize() override;
    void Form_MouseMove(int Button, int Shift, float X, float Y);
    // Carries out the Opening handed to the window, once, on the first activation; false when
    // the window removed itself.
    bool PerformOpenMode();
    void ClearStatusPanels();
    void DeleteUndoFiles();

private:
    // Set by the query before the unload: the frame closes with this window (the program ends).
    bool ClosingWithFrame_ = false;
    void cPAL_Progress(int32_t p);
    void cPAL_ProgressEnd();
    void cPalDither_Progress(int32_t p);
    void cPalDither_ProgressEnd();
    void cFilter_Progress(int32_t p);
    void cFilter_ProgressEnd();
    // ==== end life cycle ====

    // ==== The image file loader and file helpers (frmOrvikPaint_files.cpp) ====
public:
    // Loads a file into the canvas, replacing its image. inType 1 reports a failure in a message
    // box, 2 stays quiet. False when nothing was loaded (the old image stays).
    bool LoadOpenFile(const std::string& inFileSpec, int inType, bool inUpdateFileHistory = false) override;
    // Why the last LoadOpenFile refused its file, in the words of its box ("" after a load, or a
    // refusal with nothing to tell, as a cancelled icon choice).
    std::string LoadRefusal;
    // A refusal on a quiet path (no box) is told in the main window's status bar on one line: with
    // no document open in panel 0 after the file's path, beside an open one in panel 2 (notes).
    // It stays there until the next action writes that panel.
    static void ShowLoadRefusal(const std::string& inFileSpec, const std::string& inReason);
    void FinishRegionOperation();
    // A region that a tool pasted or moved is fixed into the image: its undo step and the dirty
    // mark, outside any command's frame. Nothing when no region was pasted or moved.
    void TakeMovedRegionStep();
    void ClearCanvasForNewImage();

    // What the loader found in the file of its last attempt; Save As GIF and TIFF and the Inquiry
    // report read them.
    int64_t LoadedFileSize = 0;
    int16_t LoadedBPP = 0;                  // 0: not determined
    std::string LoadedGIFTransparent;       // "Yes" / "No", empty when not read
    int32_t LoadedGIFTransparentColor = -1; // 0x00BBGGRR, -1 none
    std::string LoadedGIFInterlaced;        // "Yes" / "No", empty when not read
    std::string LoadedGIFAnimated;          // "Yes" / "No", empty when not read
    int16_t LoadedTIFFMultiPage = 0;        // -1: more than one page

private:
    // What one decoder left: DIBtemp holds the image, or `failure` the box to show ("" for none).
    struct LoadStep;
    bool DecodeIconOrCursor(LoadStep& s, int inFileType);
    bool DecodeAnimatedCursor(LoadStep& s);
    bool DecodeTGA(LoadStep& s);
    bool DecodePCX(LoadStep& s);
    bool DecodePNGorTIFF(LoadStep& s);
    bool DecodePNGWithoutImaging(LoadStep& s);
    bool DecodeBMP(LoadStep& s);
    void ReadGIFProperties(const std::string& path);
    bool DecodeWithPictureLoader(LoadStep& s);
    // Where a decoder writes the undo base snapshot while it decodes; "" without an undo folder.
    std::string BaseSnapshotPath() const;
    // A JPEG or PNG file straight into DIBtemp (DecodePicture over `back`), its snapshot kept in s.
    bool DecodeStraight(LoadStep& s, uint32_t back, int32_t cutOff, bool& alphaVaries);
    // Set while LoadOpenFile runs: a load or command arriving through its message pumps must
    // not run inside it.
    bool LoaderRunning_ = false;
    // The main window's Fit-In box as the canvas's FitInView value (1 ticked, 0 not).
    static int16_t FitInBoxValue();
    // ==== end files ====

    // ==== New, open, browse, the File menu, recent files, closing and Inquiry
    //      (frmOrvikPaint_open.cpp, frmOrvikPaint_inquiry.cpp; recent files and closing in _menus) ====
public:
    virtual void doFileNew();
    virtual void doFileOpen();
    virtual void doFileImport();
    virtual void mnuFileBrowseSub_Click(int Index);
    // A File item is chosen: an unfinished shape aborted, a floating region committed, then the
    // item's command.
    void mnuFileSub_Click(int Index);
    void OpenInExistingWindow();
    void mnuDigiPhotoBrowseSub_Click(int Index);
    // Re-docks the file browser when it is loaded, else shows it (for photos: at the JPEG pattern).
    void ShowFileBrowser(bool photos = false);
    // The Inquiry menu: its enabling and the reports.
    void mnuInquiry_Click();
    void mnuInquiryColorCount_Click();

    // The image in this window may be replaced: unsaved changes are asked about once (the File
    // dispatcher may have asked already). False when the user keeps the image.
    bool MayReplaceImage() override;

protected:
    void WireOpenMenus();

private:
    bool ReplaceAsked = false;
    // The format section of the General Properties report for the record's file.
    std::string FileFormatSection(const std::string& path, const std::string& ext);
    void CreateNewBlankImage(int32_t w, int32_t h);
    void BrowseInMode(int Index, bool fitOnlyAfterSwitch, bool photos);
    void mnuInquiryOriginal_Click();
    void mnuInquiryPalette_Click();
    void mnuInquiryEXIF_Click();
    void mnuInquiryStartPosCurrentScreen_Click();
    void mnuInquiryFullFileSpec_Click();
    // ==== end open ====

    // ==== The Save As frame (frmOrvikPaint_save.cpp) ====
protected:
    // The record's file name without its extension ("Untitled" for an untitled image) + suffix.
    std::string DefaultSaveName(const std::string& suffix);
    // The Save dialog with the default name; "" when cancelled.
    std::string AskSavePath(const std::string& suffix, const std::string& filter, const std::string& defaultExt);
    // Hourglass, the saving status (when asked), no tool selected, the glass button; from here the
    // save's writes give FailSaving its reason.
    void BeginSaving(bool showStatus = true);
    // The canvas shows the whole image fitted in view mode.
    bool ShownFitted();
    // The canvas image into DIBtemp (32 bits, white), at the displayed size when shown fitted.
    bool RenderForSave();
    // Runs writer on a temporary file beside path (same extension) and puts it in path's place
    // only when it is complete; a protected file at path is refused. The old file is never
    // removed first.
    bool WriteSavedFile(const std::string& path, const std::function<bool(const std::string& temp)>& writer);
    // WriteSavedFile for a Save As that FinishSaved or FailSaving ends: the undo history's next
    // first snapshot is written at the same time. writer must leave the canvas as it is.
    bool WriteSavedImage(const std::string& path, const std::function<bool(const std::string& temp)>& writer);
    // After a successful write: the undo history restarts from the image, DIBtemp emptied, the
    // recent entry (when asked), the reload offer, the saving status cleared, the pointer back.
    void FinishSaved(const std::string& path, bool addToHistory = true);
    // After a failed write: pointer and saving status back, then text (when not empty) in a box,
    // with a full disk named when the save's last write ran out of room. The undo history stays
    // as it was.
    void FailSaving(const std::string& text, const std::string& title, int flags = 0);

private:
    // The first snapshot of the undo history that a save restarts, written beside the ring while
    // WriteSavedFile writes the file (both only read the canvas); "" when none waits.
    std::string StagedUndoBase;
    // Why the writes of the save under way failed, from BeginSaving to FinishSaved or FailSaving.
    std::optional<imaging::WriteFailure> SaveWriteFailure;
    // Makes StagedUndoBase the ring's only snapshot; false when none waited or it could not be
    // moved in (the ring is then empty). The old snapshots are renamed into `old`, for the caller
    // to remove.
    bool RestartUndoFromStaged(std::vector<std::string>& old);
    void DropStagedUndoBase();
    // Marks the document unchanged and offers to load the saved file into this window.
    bool OfferReloadSavedFile(const std::string& path);
    // ==== end save frame ====

    // ==== Save As BMP, TGA, PCX and TIFF (frmOrvikPaint_save_raster.cpp) ====
public:
    void SaveAsTGA();
    void SaveAsPCX();
    // Index 0 saves per the image's depth; 1 (its submenu opens) enables the optional items.
    void mnuFileSaveBMPSub_Click(int Index);
    // The BMP choice: 0 paletted as 24 bits, 2 reduced to 8 bits, 4 per the image's depth.
    void SaveAsBMP(int Index);
    // Index 0 auto 24 or 8 bits, 2 one bit for a black-and-white image.
    void mnuFileSaveTIFFSub_Click(int Index);

protected:
    void WireRasterSaveMenus();
    void WriteTGA(const std::string& path);
    void WritePCX(const std::string& path);

private:
    // The twin body of WriteTGA and WritePCX.
    void WriteTGAorPCX(const std::string& path, bool tga);
    void SaveAsTIFF(const std::string& path);
    void SaveAsTIFF1BPP(const std::string& path);
    // What a save writes from: the canvas itself, or its rendering in DIBtemp; nullptr when the
    // rendering failed.
    clsDIB* SaveSource();
    // ==== end raster saves ====

    // ==== Save As JPEG, GIF, PNG, ICO and CUR (frmOrvikPaint_save_web.cpp) ====
public:
    virtual void mnuFileSaveJPGSub_Click(int Index);
    virtual void mnuFileSaveGIFSub_Click(int Index);
    virtual void mnuFileSavePNGSub_Click(int Index);
    // kind 0 icon, 1 cursor; the written path, "" when nothing was written.
    std::string SaveAsIconOrCursor(int kind);
    // The document came from a GIF of more than one frame.
    bool FromAnimatedGIF();

protected:
    void WireWebSaveMenus();

private:
    // The plain PNG save (no options dialog).
    void SavePlainPNG();
    // The canvas image into a 24-bit DIBtemp, at the displayed size when shown fitted.
    bool RenderForJPEG();
    virtual void mnuFileSaveAsOthersSub_Click(int Index);
    // addBackEXIF: the EXIF block of the document's own camera photo goes into the new file.
    void SaveAsJPG(int32_t quality, bool addBackEXIF);
    // Index 0 with the options dialog, 2 plain.
    void SaveAsGIF(int Index);
    // The save with the options dialog, preset mode 2 (24 bits) or 3 (8 bits).
    void SaveAsPNG(int16_t mode);
    // ==== end web saves ====

    // ==== Printing (frmOrvikPaint_print.cpp; the options dialog is frmOrvikPrint) ====
protected:
    void PrintImage();
    // ==== end printing ====

    // ==== Animation, conversion, comparison and digital photo commands
    //      (frmOrvikPaint_anim.cpp, frmOrvikPaint_photo.cpp) ====
public:
    virtual void mnuAnimatedGIFNewSub_Click(int Index);
    virtual void mnuAnimatedGIFOpen_Click();
    void mnuAnimatedGIFAuto_Click();
    void mnuAnimatedGIFImportSub_Click(int Index);
    void mnuFileSubFileConvertSub_Click(int Index);
    void mnuFileBatchConvertSub_Click(int Index);
    void mnuFileMultiPageTIFFSub_Click(int Index);
    void mnuDigitalPhotoSub_Click(int Index);
    // A frame the animation editor handed back: in this window (SDI, after asking about unsaved
    // changes) or in a new one.
    void OpenHandedFrame(const std::string& inPath);

protected:
    // Opens a GIF file in the animation editor; a work file of the program (inIsTempFile) is
    // deleted when the editor has closed.
    void RunAnimationEditor(const std::string& inFileSpec, bool inIsTempFile);
    void FindImageDifferences();
    void WireAnimationMenus();
    void DigiPhotoReadEXIF();
    void EraseEXIFOfCurrentFile();

private:
    // Closes the floating windows, checks the RAM watch and finishes a floating region.
    void BeginHandOver();
    // A handed-back work file replaces this window's image (SDI): asks first when the image has
    // unsaved changes, then names the document caption and marks it changed. The work file is
    // deleted afterwards (keepOnFailure: not when the load failed). False when nothing was loaded.
    bool TakeHandBackHere(const std::string& path, int loadType, const std::string& caption, bool keepOnFailure);
    // The animation RunAnimationEditor is opening.
    std::string AnimationFileSpec;
    // ==== end animation ====

    // ==== The editing-command frame (frmOrvikPaint_command.cpp) ====
    // The document's steps of EditingCommand (canvas/EditingCommand.h), which every command that
    // changes the canvas image runs in: CommandBusy is the busy mark of a guarded command.
public:
    // A guarded command or an undo step is under way: another command that uses the image or the
    // undo ring waits.
    bool CommandRefused() const;
    // Something works on the image, so that no load may replace it: a load, a guarded command,
    // an undo step being written, or a modal window (a dialog of the image may hold it, or a copy
    // it will give back).
    bool ImageInUse() const;
    bool BeginGuardedCommand() override;
    void EndGuardedCommand() override;
    void PrepareForCommand(const EditingCommandOptions& options) override;
    // Repaint, overview, undo step (prepareRedo), dirty mark.
    void AfterImageChanged(bool repaint = true) override;
    // prepareRedo, the document's own name for it.
    void SaveUndoSnapshot() override { prepareRedo(); }
    // ==== end editing-command frame ====

    // ==== Undo, cut, copy and paste (frmOrvikPaint_edit.cpp, frmOrvikPaint_paste.cpp) ====
public:
    // Writes the canvas image as the newest undo step (the host's SaveUndoSnapshot).
    virtual void prepareRedo();
    virtual void mnuEditUndoAll_Click();
    virtual void mnuEditUndo_Click();
    virtual void mnuEditRedo_Click();
    virtual void mnuEditCut_Click();
    virtual void mnuEditCopy_Click();
    virtual void mnuEditPaste_Click();
    virtual void mnuEditPasteTransparentSub_Click(int Index);
    // 0 opaque, 1 transparent, 2 translucent; false when nothing was pasted.
    virtual bool PasteFromClipboard(int mode);
    void mnuEditPurgeUndo_Click();
    void mnuEditCutAndCopy_Click();
    void mnuEditPasteNewWindow_Click();
    // The Text menu: its enabling when it opens, and an item's dialog with its result floated.
    void mnuText_Click();
    void mnuTextSub_Click(int Index);

    // How a picture-and-mask result (picTemp, picTempMask) floats on the canvas.
    struct FloatingPicture {
        bool snapshotFirst = false;  // an undo step of the image before it floats
        bool asText = false;         // PasteOnText (a right click edits it again), else PasteOn
        bool transparent = false, translucent = false, translucentTransparent = false;
        int16_t percent = -1;        // TranslucentPercent; -1 leaves it
        bool colourFromPicture = false;  // TransparentColor = the picture's top-left pixel
    };
    // Floats the result at the top-left of the visible part; false when either box is empty.
    bool FloatPictureAndMask(const FloatingPicture& how);

protected:
    // UndoPathPrefix + "001".."011" + UndoFileExt.
    std::string UndoSnapshotPath(int n) const;
    // Deletes every snapshot; the ring starts empty (UndoIndex = UndoTop = 0).
    void PurgeUndo();
    // The one write of a step into path; the ring reports a failure and does not advance.
    virtual bool WriteUndoStep(const std::string& path);

private:
    // Gives the undo history its writer and its report of a lost step (the constructor).
    void WireUndoRing();
    // Snapshot n into the canvas (its size may differ); false when it could not be read.
    bool LoadUndoSnapshot(int n);
    // Undo's step back, shared by Cut of a floating paste: the paste's own snapshot leaves the
    // redo range.
    void StepBackOverPaste(bool pasted);
    // The paste of a picture larger than the image or in view mode: the picture in DIBtemp
    // becomes the image (cleanse: the canvas is emptied first).
    void TakePictureAsImage(bool cleanse);
    // The document record after a paste that made a new image.
    void RecordPastedImage();
    // A step whose snapshot could not be written: said in a box; the ring stays where it was.
    void ReportLostUndoStep(const std::string& path);
    void mnuEditPasteTranslucentTransparentSub_Click(int Index);
    void mnuEditPasteTranslucentNotTransparentSub_Click(int Index);
    // The paste options between the menu click and the paste.
    int16_t PasteTransparentPerTopPixel = 0, PasteTranslucentTransparent = 0, PasteTranslucentPercent = 100;
    // ==== end edit ====

    // ==== Crop, clean-up, clipboard, capture, rotate and resize (frmOrvikPaint_geometry.cpp,
    //      frmOrvikPaint_crop.cpp, frmOrvikPaint_resize.cpp) ====
public:
    // 0 to 3 mirror or turn the floating region or the whole image; 5 the rotate dialog.
    virtual void mnuRotateSub_Click(int Index);
    // The floating region becomes the image.
    void mnuEditCrop_Click();
    // The floating picture or text as a stencil over the image under it.
    void mnuEditCropPerImageInsideRegion_Click();
    void mnuEditClearClipboard_Click();
    virtual void mnuEditCaptureRegionFromDesktop_Click();
    void mnuResizeSubStreamlineSub_Click(int Index);
    // Cleanse Can&vas: "Cleanse &Whole " and "Cleanse Areas &Ouitside Region".
    forms::ControlArray<forms::Menu> mnuEditCleanseCanvasSub{*this, 2};

protected:
    // Places the Cleanse Canvas items (WireMenus).
    void BuildCleanseMenu();
    // The desktop window on the request, the main window hidden meanwhile; the answer is in the
    // request.
    virtual void ShowDesktopCapture(DesktopCaptureRequest& request);

private:
    void ResetImageSize();
    void AdjustImageEdges();
    void RunShiftImage();
    // The floating region's picture as crop and cleanse take it (by the region's kind), at the
    // region's size; false when there is no region picture.
    bool RenderRegionPicture(clsDIB& out);
    // The canvas emptied and its image replaced by a copy of from (which is released); false when
    // the new image could not be made (the old one stays).
    bool ReplaceImageWith(clsDIB& from);
    // The Cleanse Canvas submenu opens.
    void mnuEditCleanseCanvas_Click();
    // 0 the whole image white, 1 all but the floating region.
    void mnuEditCleanseCanvasSub_Click(int Index);
    // 0 reset size, 2 adjust edges, 4 shift image; 6 only opens the streamline submenu.
    virtual void mnuResizeSub_Click(int Index);
    // ==== end geometry ====

    // ==== Effects and colour depth (frmOrvikPaint_effects.cpp, frmOrvikPaint_bpp.cpp) ====
public:
    virtual void mnuEffectsBrightenSub_Click(int Index);
    virtual void mnuEffectsDarkenSub_Click(int Index);

protected:
    void WireEffectsMenus();

private:
    // Brighten (true) or darken the floating region or the whole image; Index as the submenus.
    void BrightenOrDarken(int Index, bool brighten);
    static constexpr const char* kDesignateColorWindow = "frmOrvikDesignateColor";
    // The colour the user designates on a copy of picture in frmOrvikDesignateColor, for the
    // purpose (an effect's is excluded, else made transparent); false when not chosen. The
    // dialog takes the copy from DIBtemp, which is cleared after.
    bool DesignateColor(clsDIB& picture, DesignatePurpose purpose, uint32_t& color);
    // A whole-image filter as one editing step.
    void RunImageFilter(const std::function<void(clsDIB&)>& filter, bool keepBrowser = false);
    // An effect dialog shown by its window name with its request; the after-steps when it applied.
    template <class Request>
    void RunEffectDialog(const char* window, Request request, bool showSize = false);
    // A reduction of the canvas image in place as one editing step; nothing recorded when the
    // palette or dither object failed.
    void RunReduction(const std::function<bool()>& reduce);
    // The Effects menu opens: its items enabled by the image and the screen mode.
    void mnuEffects_Click();
    // An Effects item: a dialog, invert, sepia, or the preparation of a submenu (which records
    // nothing).
    void mnuEffectsSub_Click(int Index);
    void mnuEffectsSoftenSub_Click(int Index);
    void mnuEffectsSharpenSub_Click(int Index);
    void mnuEffectsGrayscaleSub_Click(int Index);
    void mnuEffectsBWSub_Click(int Index);
    void mnuEffectsBWasColorReductionSub_Click(int Index);
    void mnuEffectsNightVisionSub_Click(int Index);
    void mnuEffectsSubGradientSub_Click(int Index);
    void mnuEffectsAddNoiseSub_Click(int Index);
    void mnuEffectsPixelateSub_Click(int Index);
    void mnuEffectsGrainizeSub_Click(int Index);
    void mnu3DDrawSub_Click(int Index);
    // The BPP menu: index 0 opens the reductions (enabled by the image's actual depth), 2 web-safe.
    void mnuBPPSub_Click(int Index);
    void mnuColorReductionSub_Click(int Index);
    void mnuColorReductionBWSub_Click(int Index);
    // ==== end effects ====

    // ==== Layer commands (frmOrvikPaint_layer.cpp; the dialog is frmOrvikLayerOp) ====
public:
    // Index 0 blends a second image in, any other texturizes; one undo step when applied.
    virtual void mnuLayerSub_Click(int Index);
    // ==== end layer ====

    // ==== Layout and fitting (frmOrvikPaint_layout.cpp) ====
public:
    // What the outer size of a window showing a whole image at zoom 1 is made of: twips per
    // pixel, the image, the canvas (outer twips, inner pixels, margin, rulers) and the frame's
    // sizing borders and caption in pixels.
    struct WindowSizeTerms {
        double tx = 15, ty = 15;
        int32_t imageWidth = 0, imageHeight = 0, margin = 0;
        int32_t canvasWidth = 0, canvasHeight = 0, canvasScaleWidth = 0, canvasScaleHeight = 0;
        bool rulers = false;
        int32_t rulerWH = 0, frameX = 0, frameY = 0, caption = 0;
    };
    // The outer width and height in twips, each term rounded on its own.
    static void WindowSizeForImage(const WindowSizeTerms& t, int32_t& W, int32_t& H);

protected:
    void ImageWindowSize(int32_t& W, int32_t& H);
    void FitWindowToImage();
    // The zoom back to 1 of the fitting, the rulers and the resize commands, through the frame's
    // zoom controls.
    void ZoomBackToOne();
    // ==== end layout ====

    // ==== Menus: building, Options, Help, Windows, recent files (frmOrvikPaint_menus.cpp) ====
public:
    // [File History]: the path at "1.", an equal entry further down removed; the menu rebuilt.
    void AddToFileHistory(const std::string& path);

    // ---- The menu bar below the top-level menus (BuildMenus) ----
    // File
    forms::ControlArray<forms::Menu> mnuFileSub{*this, 22};
    forms::ControlArray<forms::Menu> mnuFileBrowseSub{*this, 3};
    forms::ControlArray<forms::Menu> mnuFileSaveBMPSub{*this, 2}, mnuFileSaveBMPSubSub{*this, 5},
        mnuFileSaveJPGSub{*this, 5}, mnuFileSaveGIFSub{*this, 3}, mnuFileSavePNGSub{*this, 3},
        mnuFileSaveTIFFSub{*this, 3}, mnuFileSaveAsOthersSub{*this, 4};
    forms::ControlArray<forms::Menu> mnuFileMultiPageTIFFSub{*this, 2}, mnuFileSubFileConvertSub{*this, 3},
        mnuFileBatchConvertSub{*this, 7};
    forms::ControlArray<forms::Menu> mnuFileHistory{*this, 9};
    forms::Menu mnuFileSep1{*this}, mnuFileCloseCurrent{*this}, mnuFileCloseAll{*this}, mnuFileSep2{*this},
        mnuFileExit{*this};
    // Voruzeve GIF
    forms::Menu mnuAnimatedGIFOpen{*this}, mnuAnimatedGIFsep1{*this}, mnuAnimatedGIFNew{*this};
    forms::ControlArray<forms::Menu> mnuAnimatedGIFNewSub{*this, 3};
    forms::Menu mnuAnimatedGIFsep2{*this}, mnuAnimatedGIFAuto{*this}, mnuAnimatedGIFsep3{*this},
        mnuAnimatedGIFImport{*this};
    forms::ControlArray<forms::Menu> mnuAnimatedGIFImportSub{*this, 2};
    forms::ControlArray<forms::Menu> mnuFileHistoryGIFani{*this, 9};
    // DigiPhoto
    forms::ControlArray<forms::Menu> mnuDigitalPhotoSub{*this, 12}, mnuDigiPhotoBrowseSub{*this, 3};
    // Edit
    forms::Menu mnuEditUndoAll{*this}, mnuEditSep1{*this}, mnuEditUndo{*this}, mnuEditRedo{*this},
        mnuEditSep2{*this}, mnuEditCut{*this}, mnuEditCutAndCopy{*this}, mnuEditCopy{*this}, mnuEditSep3{*this},
        mnuEditPaste{*this}, mnuEditPasteTransparent{*this};
    forms::ControlArray<forms::Menu> mnuEditPasteTransparentSub{*this, 2};
    forms::Menu mnuEditPasteTranslucent{*this};
    forms::ControlArray<forms::Menu> mnuEditPasteTranslucentSub{*this, 2},
        mnuEditPasteTranslucentTransparentSub{*this, 20}, mnuEditPasteTranslucentNotTransparentSub{*this, 19};
    forms::Menu mnuEditPasteNewWindow{*this}, mnuEditSep4{*this}, mnuEditCrop{*this},
        mnuEditCropPerImageInsideRegion{*this}, mnuEditSep5{*this}, mnuEditPurgeUndo{*this},
        mnuEditCleanseCanvas{*this}, mnuEditClearClipboard{*this}, mnuEditSep6{*this},
        mnuEditClearToolBoxSelection{*this}, mnuEditSep7{*this}, mnuEditCaptureRegionFromDesktop{*this};
    // Rotate, Text
    forms::ControlArray<forms::Menu> mnuRotateSub{*this, 6}, mnuTextSub{*this, 10};
    // Effects
    forms::ControlArray<forms::Menu> mnuEffectsSub{*this, 37}, mnuEffectsBrightenSub{*this, 7},
        mnuEffectsDarkenSub{*this, 7}, mnuEffectsSoftenSub{*this, 2}, mnuEffectsSharpenSub{*this, 2},
        mnuEffectsGrayscaleSub{*this, 2}, mnuEffectsBWSub{*this, 2}, mnuEffectsBWasColorReductionSub{*this, 4},
        mnuEffectsNightVisionSub{*this, 6}, mnuEffectsSubGradientSub{*this, 3}, mnuEffectsAddNoiseSub{*this, 4},
        mnuEffectsPixelateSub{*this, 4}, mnuEffectsGrainizeSub{*this, 2}, mnu3DDrawSub{*this, 2};
    // Layer, Resize, BPP
    forms::ControlArray<forms::Menu> mnuLayerSub{*this, 3}, mnuResizeSub{*this, 7},
        mnuResizeSubStreamlineSub{*this, 2}, mnuBPPSub{*this, 3}, mnuColorReductionSub{*this, 3},
        mnuColorReductionBWSub{*this, 4};
    // Inquiry
    forms::Menu mnuInquiryOriginal{*this}, mnuInquirySep1{*this}, mnuInquiryColorCount{*this},
        mnuInquiryPalette{*this}, mnuInquirySep2{*this}, mnuInquiryEXIF{*this}, mnuInquirySep3{*this},
        mnuInquiryStartPosCurrentScreen{*this}, mnuInquiryFullFileSpec{*this};
    // Options
    forms::ControlArray<forms::Menu> mnuOptionsSub{*this, 21}, mnuSubMonitorRAM{*this, 5},
        mnuSubThumbnailsInPanel{*this, 3}, mnuOptionsGripsForCanvasResizeSub{*this, 3},
        mnuOptionsRulersSub{*this, 5}, mnuOptionsSessionOnlySub{*this, 4};
    // Windows: the eight items, then the list of the open documents (a separator and up to nine).
    forms::ControlArray<forms::Menu> mnuWindowsSub{*this, 8}, mnuWindowsList{*this, 10};
    // Help: the frame's items at the same indexes, and the acknowledgement (3) below its separator.
    forms::ControlArray<forms::Menu> mnuHelpSub{*this, 4};

    void mnuOptionsSub_Click(int Index);
    void mnuSubMonitorRAM_Click(int Index);
    void mnuSubThumbnailsInPanel_Click(int Index);
    void mnuOptionsGripsForCanvasResizeSub_Click(int Index);
    void mnuOptionsRulersSub_Click(int Index);
    void mnuOptionsSessionOnlySub_Click(int Index);
    void mnuHelpSub_Click(int Index);
    void mnuWindowsSub_Click(int Index);
    void mnuFileHistory_Click(int Index);
    void mnuFileHistoryGIFani_Click(int Index);
    void mnuFileExit_Click();

protected:
    void BuildMenus();
    void ListFileHistory();
    void ListFileHistoryGIFani();

private:
    void WireMenus();
    // The opening handlers of the File and Edit menus: the enabled states follow the image.
    void mnuFile_Click();
    void mnuEdit_Click();
    void EnableByImage(forms::ControlArray<forms::Menu>& items);
    // A document with unsaved changes is open.
    static bool AnyUnsavedDocument();
    void mnuHelpTop_Click();
    void mnuWindows_Click();
    void mnuFileCloseCurrent_Click();
    void mnuFileCloseAll_Click();
    // ==== end menus ====

    // ==== Canvas events and small routines (frmOrvikPaint_canvas.cpp) ====
public:
    virtual void NotifyMDIFormMove();
    void MakePicSize(forms::PictureBox& inPic, int32_t forW, int32_t forH);
    // The canvas holds an image and the record is dirty.
    bool HasUnsavedImage();
    // Which text dialog made the floating text (the Text menu sets them): 0 the styled one-line
    // dialog; otherwise LastTextDialogUnicode -1 the Unicode one, 0 the multi-line one.
    int16_t LastTextDialogNotStyled = 0, LastTextDialogUnicode = 0;

protected:
    // Connects the canvas's events to the handlers below (constructor).
    void WireCanvasEvents();
    void RepaintCanvas();
    void ShowImageSizeStatus();

private:
    // The handlers of the canvas's events, in the order the canvas declares them.
    void Viewport_doLoadFileByDragDrop(const std::string& FileSpec);
    void Viewport_NotifyScroll();
    void Viewport_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor);
    void Viewport_NotifyRightClickOnPastedText();
    void Viewport_NotifyRegionMoved();
    void Viewport_NotifyToPrepareUndo();
    void Viewport_NotifyDragResize();
    void Viewport_NotifyCancelGlassOp();
    void Viewport_NotifyRegionStatus();
    void Viewport_NotifyPolygonCrop();
    void Viewport_NotifyBezierStatus();
    void Viewport_NotifyDragResizeProforma(int32_t inW, int32_t inH);
    void Viewport_NotifyFitInDisplaySize(int32_t inW, int32_t inH);
    void Viewport_NotifyViewportMouseMove();
    void Viewport_MonitorXYdata(int32_t inX, int32_t inY, int32_t inColor);
    void Viewport_MonitorXYdataCtrlOff();
    void Viewport_NotifyJunctionRulersDblClicked();
    void Viewport_NoStamp();
    void Viewport_DispPointOfClick(int32_t inX1, int32_t inY1, int32_t inColor);
    void Viewport_DispMeasureRectangle(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2);
    void Viewport_DispMeasureRectangleRotated(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2,
                                              int32_t inLength, double inAngle);
    void Viewport_DispMeasureLine(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, double inAngle);
    void Viewport_DispMeasureArc(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, int32_t inCenterX,
                                 int32_t inCenterY, int32_t inRadius);
    void Viewport_DispMeasureOval(int32_t xc, int32_t yc, float radius, int32_t inW, int32_t inH);
    void Viewport_DispMeasureOvalRotated(int32_t xc, int32_t yc, int32_t inDistance, double inAngle);
    void Viewport_DispMeasurePolygonLine(int32_t inLength, double inAngle);
    void Viewport_DispMeasureClear();

protected:
    // The size-change hand-off of a grip drag and of a polygon crop.
    void TakeSizeChange();
    // The text the reopened text dialog left in picTemp and picTempMask floats where the old
    // text began (x1, y1); false when the dialog left no picture.
    bool FloatTextFromDialog(int32_t x1, int32_t y1, int16_t percent);
    // A text dialog by kind: the styled one-line dialog, else the multi-line or the Unicode one;
    // its window name and the opacity percent it keeps.
    struct TextDialogKind {
        const char* window;
        int16_t& percent;
    };
    static TextDialogKind TextDialogOf(bool styled, bool unicode);
    // The magnified pixels under the pointer in the main window's RGB grid.
    void DrawPixelGrid(int32_t inX, int32_t inY, uint32_t inColor);
    // Status panel 2 of the main window.
    void SetMeasureText(const std::string& text);
    // The panoramic overview repaints itself when it is open.
    static void RepaintPanoramic();

private:
    void Viewport_DIBProgress(int32_t p);
    void Viewport_DIBProgressEnd();
    void Viewport_FlagStatusMsg(const std::string& inMsg);
    // ==== end canvas events ====

    // ==== Tool box to canvas tool (frmOrvikPaint_tools.cpp) ====
public:
    virtual bool AbortUnfinishedShape();

    // What a tool image of the main window's tool box sets on the canvas: the tool code, the
    // Bezier type (-1 left alone) and the option frame (-1: the frames are left as they are).
    struct ToolboxChoice {
        int32_t CanvasOp;
        int16_t BezierType;
        int16_t OptionFrame;
    };
    // Tool images 0 to 18 (filterPixels: "Filter pixels" is chosen in the erase frame); any other
    // value is hand scroll with no frame.
    static ToolboxChoice CanvasToolOf(int16_t tool, bool filterPixels);

protected:
    void ApplySelectedToolToCanvas();
    void ShowToolOptionFrame(int16_t tool);
    // ==== end tools ====

    // ==== Dirty flag and status helpers (frmOrvikPaint_status.cpp) ====
public:
    void MarkDirty(int16_t inVal) override;

protected:
    void ShowSavingStatus();
    void ClearSavingStatus();
    void FileDateText(const std::string& path, std::string& created, std::string& modified);
    // ==== end status ====

    // ==== Tool-bar commands (frmOrvikPaint_toolbar.cpp) ====
public:
    virtual void Do_cmdRegionOperation(int Index);
    virtual void Do_cmdColorPickDesktop();
    virtual void Do_imgUpperLeftClick(int Index);
    virtual void Do_imgLowerRightClick(int Index);
    virtual void Do_imgPanoramicClick(int Index);
    virtual void Do_cmdFileNewClick();
    virtual void Do_cmdFileOpenClick();
    virtual void Do_mnuRotateSubClick(int Index);
    virtual void Do_UpdateZoomButtons();
    virtual void Do_UpdateGlassButton();
    virtual void Do_UpdateModeChange();
    virtual void do_cmdPalette256Click();

protected:
    // False when the palette file could not be written.
    bool WriteImagePaletteFile(const std::string& path);
    // The windows these commands open, each behind a seam of its own: the desktop picker answers
    // in the request (false: nothing was shown); the chart and the overview are shown modeless.
    // The region dialog is frmOrvikRegionOp, shown by name.
    virtual bool ShowDesktopPicker(DesktopCaptureRequest& request);
    virtual void ShowColorChart(const ColorChartRequest& request);
    virtual void ShowPanoramic();
    // What follows an applied region dialog: its result taken from DIBtemp / DIBtempMask.
    void ApplyRegionOperation(const RegionOpRequest& request);
    // The picked colour into the swatch (and the canvas) it was picked for.
    void ApplyDesktopPick(const DesktopCaptureRequest& request);
    // The rectangle-select tool image is the chosen one.
    static bool RectangleSelectChosen();
    // ==== end tool bar ====

    // ==== Zoom, fit-in and glass (frmOrvikPaint_zoom.cpp) ====
public:
    virtual void Do_cmdZoomClick(int16_t inIndex);
    virtual void Do_cboMagnifyClick();
    virtual void Do_ckbFitInClick();
    virtual void Do_cmdGlassClick();
    virtual void Do_cboGlassClick();
    void testSetZoomButtons();

protected:
    void ResetZoomAndView();
    void RefreshViewButtons();
    void ToggleGlass();

private:
    bool ViewHasImage() const;
    // Enables the visible group's zoom buttons for factor g (no fit-in test).
    void SetZoomButtonsFor(int16_t g);
    // Status panel 4: "W x H".
    void WriteDisplaySize(int64_t w, int64_t h);
    void ShowZoomStepFailure();
    // ==== end zoom ====

    // ==== Edit buttons, quick scroll and screen mode (frmOrvikPaint_buttons.cpp) ====
public:
    virtual void updateEditButtons();
    virtual void UpdateAllowableMenusForScreenMode();
    void AllowOrDisallowQuickScroll();
    void OnOffQuickScroll(bool OnOff);

protected:
    void SetGlassButtonEnabled();

private:
    // An image is present for the edit buttons: a document is open and the canvas has one.
    bool EditImagePresent() const;
    // ==== end buttons ====

    // ==== Relays of the main window's tool settings (frmOrvikPaint_relays.cpp) ====
public:
    virtual void Notify_SetScrollOp_FromMDI();
    virtual void Notify_BrushSize_FromMDI();
    virtual void Notify_CustomBrushShape_FromMDI();
    virtual void Notify_CustomBrushApplyManner_FromMDI();
    virtual void Do_cmdCustomBrushClick();
    virtual void Notify_EraseOrFilterPixels_FromMDI(int16_t inIndex);
    virtual void Notify_ErasePaintColorRef_FromMDI(int16_t inIndex);
    virtual void Notify_FilterPixelsType_FromMDI(int16_t inIndex);
    virtual void Notify_FilterPixelsWeight_FromMDI(int16_t inIndex);
    virtual void Do_cmdCustomPatternClick();
    virtual void Do_cmdStampLoadClick(int16_t inIndex);
    virtual void Notify_PolygonOperationType_FromMDI();
    virtual void Notify_PolygonDrawMethod_FromMDI(int16_t Index);
    virtual void Notify_PolygonSetting_FromMDI(int16_t Index);
    virtual void Notify_ColorToUse_FromMDI();
    virtual void Notify_SecondColor_FromMDI();
    virtual void Notify_No_BezierOp_FromMDI();
    virtual void Do_imgToolsClick(int16_t Index);
    virtual void Notify_FillPattern_FromMDI(int16_t inIndex);
    virtual void Notify_BrushStyle_FromMDI(int16_t inIndex);
    virtual void Notify_BrushTranslucencyPercent_FromMDI();
    virtual void Notify_SprayDensity_FromMDI();
    virtual void Notify_SprayTranslucencyPercent_FromMDI();
    virtual void Notify_LineType_FromMDI(int inIndex);
    virtual void Notify_WavyLineAmptitude_FromMDI(double inVal);
    virtual void Notify_WavyLineNumOfCycle_FromMDI(double inVal);
    virtual void Notify_RectangleType_FromMDI(int16_t inIndex);
    virtual void Notify_RectangleRotatedBaseLineLength_FromMDI(int16_t inVal);
    virtual void Notify_ArcAntialiasing_FromMDI(int16_t inYesNo);
    virtual void Notify_ArcAARoundCap_FromMDI(int16_t inYesNo);
    virtual void Notify_OvalType_FromMDI(int16_t inIndex);
    virtual void Notify_OvalOverEdgeAllowed_FromMDI(int16_t inAllow);
    virtual void Notify_OvalEnhancement_FromMDI(int16_t inYesNo);
    virtual void Notify_OvalRotatedEnhancement_FromMDI(int16_t inYesNo);
    virtual void Notify_OvalRotatedBaseSpan_FromMDI(int16_t inVal);
    virtual void Notify_LassoIsAlternate_FromMDI(int16_t inYesNo);
    virtual void Notify_LassoMarkPen_FromMDI(int16_t inIndex);
    virtual void Notify_StampTopLeft_FromMDI(int16_t inYesNo);
    virtual void Notify_StampStyle_FromMDI(int16_t Index);
    virtual void Notify_StampTextureWeight_FromMDI(double inWeight);

    // What a test puts in place of the custom brush, pattern and stamp dialog: it leaves what the
    // dialog would (the frame's boxes and the request's answer). Unset, frmOrvikStampOrBrush shows.
    static inline std::function<void(frmOrvikPaint&, StampOrBrushRequest&)> StampOrBrushDialog;

protected:
    void ToggleToolboxTool(int16_t Index);
    void HighlightToolboxTool(int16_t Index);

private:
    bool CanvasHasImage() const;
    void ShowStampOrBrushDialog(StampOrBrushRequest& request);
    // The styled text dialog for a stamp; true when it handed a text over.
    bool ShowTextStampDialog();
    // The text dialog's picture centred in the frame's stamp box; false when there is none.
    bool MakeTextStamp();
    // The bounding box of a picture's pixels that are not white; false without a picture.
    static bool ContentBox(forms::PictureBox& box, int16_t& left, int16_t& top, int16_t& width, int16_t& height);
    // ==== end relays ====

    // ==== Settings pushed to the canvas (frmOrvikPaint_push.cpp) ====
protected:
    void ShowOptionChecks();
    void PushViewOptionsToCanvas();
    void PushToolSettingsToCanvas();
    void BuildCustomBrush(int16_t left, int16_t top, int16_t width, int16_t height);
    void BuildCustomPattern(int16_t left, int16_t top, int16_t width, int16_t height);
    void BuildStamp(int16_t left, int16_t top, int16_t width, int16_t height);

private:
    // The Options menu's item Index (mnuOptionsSub) and the items of its sub-menus, as the menu
    // bar holds them; nullptr when there is none.
    forms::Menu* OptionsItem(int Index);
    forms::Menu* OptionsSubItem(int Index, int SubIndex);
    bool OptionMark(int Index, int16_t variable);
    bool OptionSubMark(int Index, int SubIndex, int16_t variable);
    void PushCustomBrush();
    void PushCustomPattern();
    void PushStamp();
    void BuildMaskedBitmap(forms::PictureBox& image, forms::PictureBox& mask, clsDIB& toImage, clsDIB& toMask,
                           int16_t left, int16_t top, int16_t width, int16_t height);
    // ==== end push ====

private:
    // The codec objects of the file commands, made at load.
    std::unique_ptr<clsDIB> cDIB;
    std::unique_ptr<clsGIF> cGIF;
    std::unique_ptr<clsPNG> cPNG;
    std::unique_ptr<clsJPG> cJPG;
    std::unique_ptr<clsTGA> cTGA;
    std::unique_ptr<clsPCX> cPCX;
    std::unique_ptr<clsEMF> cEMF;
    std::unique_ptr<clsTIFFsupp> cTIFF;
    std::unique_ptr<clsCurANI> cCurANI;
    std::unique_ptr<clsEXIF> cEXIF;
};
