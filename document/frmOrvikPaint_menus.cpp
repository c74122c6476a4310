// The document's menus: building and wiring them, recent files, closing, Options, Help, Windows.
#include <initializer_list>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/menu_items.h"
#include "document/effects_menu.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/imaging/clipboard.h"

namespace {

using MenuArray = forms::ControlArray<forms::Menu>;


// A whole control array under one parent, index by index.
void Items(MenuArray& a, forms::Menu* parent, std::initializer_list<const char*> captions) {
    // The position in the list is the index the Click handler receives, and a "-" takes one too.
    // In the Rotate list the separator is 4, so the any-angle item is 5. Inserting a caption
    // shifts the later ones away from their constants in menu_items.h.
    int i = 0;
    for (const char* c : captions) {
        // A list longer than its array ends quietly here: the surplus captions never appear, and
        // no error is raised.
        if (!a.Exists(i)) return;
        forms::PlaceItem(a[i++], parent, c);
    }
}

// Rebuilds a recent-file menu (separator 0, entries 1 to 8) and its path list from a section.
void ListHistory(const char* inSection, std::array<std::string, 8>& list, MenuArray& items) {
    // The return value is the number of paths put into the list; a negative one is kept apart from
    // 0, which means an existing but empty history.
    const int count = basINI::ReadFileHistory(inSection, list, basINI::SettingsFileSpec());
    if (count < 0) return;  // no settings file: the menu keeps what it holds
    for (int n = 0; n < count; ++n) {
        forms::DoEvents();
        forms::Menu& m = items[n + 1];
        // The list counts from 0 and the menu from 1, so list[0] becomes "&1 ...", with the digit
        // as access key. Only the caption is shortened; the list keeps the full path, which the
        // click handler opens.
        m.SetCaption("&" + std::to_string(n + 1) + " " + basOrvikMain::ShortenPath(list[n], 80));
        m.SetVisible(true);
        m.SetEnabled(true);
    }
    // With 3 paths, entries 4 to 8 are hidden. With none, hiding starts at 0 so that the separator
    // goes as well. With 8 the start is 9 and the loop below does nothing.
    const int firstHidden = count > 0 ? count + 1 : 0;
    // The separator may have been hidden by an earlier empty listing, so it is shown again as soon
    // as there is an entry.
    if (count > 0) {
        items[0].SetEnabled(true);
        items[0].SetVisible(true);
    }
    for (int n = firstHidden; n <= 8; ++n) {
        items[n].SetEnabled(false);
        items[n].SetVisible(false);
    }
}

}  // namespace

// ---- Building ----

void frmOrvikPaint::BuildMenus() {
    // A null parent puts a menu on the bar. In captions a single "&" marks the access key and "&&"
    // prints one ampersand. Parents are placed before the items that hang under them, and the
    // handlers are connected at the very end.
    forms::PlaceItem(mnuFile, nullptr, "&File");
    forms::PlaceItem(mnuAnimatedGIF, nullptr, "&Voruzeve GIF");
    forms::PlaceItem(mnuDigitalPhoto, nullptr, "Digi&Photo");
    forms::PlaceItem(mnuEdit, nullptr, "&Edit");
    forms::PlaceItem(mnuRotate, nullptr, "&Rotate");
    forms::PlaceItem(mnuText, nullptr, "Te&xt");
    forms::PlaceItem(mnuEffects, nullptr, "Effe&cts");
    forms::PlaceItem(mnuLayer, nullptr, "&Layer");
    forms::PlaceItem(mnuResize, nullptr, "Resi&ze");
    forms::PlaceItem(mnuBPP, nullptr, "&BPP");
    forms::PlaceItem(mnuInquiry, nullptr, "I&nquiry");
    forms::PlaceItem(mnuOptions, nullptr, "&Options");
    forms::PlaceItem(mnuWindows, nullptr, "&Windows");
    forms::PlaceItem(mnuHelpTop, nullptr, "&Help");

    // ---- File ----
    forms::Menu* f = &mnuFile;
    // The numbers in mnuFileSub are an interface: mnuFile_Click and the File dispatcher tell
    // commands apart by index. The separators at 3, 5, 9 and so on use up numbers, so an item
    // cannot be moved by itself.
    forms::PlaceItem(mnuFileSub[0], f, "&New ....", "Ctrl+N");
    forms::PlaceItem(mnuFileSub[1], f, "&Open ....", "Ctrl+O");
    forms::PlaceItem(mnuFileSub[2], f, "Open  -  In &Existing Window ....", "Ctrl+J");
    forms::PlaceItem(mnuFileSub[3], f, "-");
    forms::PlaceItem(mnuFileSub[4], f, "&Browse To Load Or Slide Show");
    // These hang under item 4, which acts as a submenu title; their own indices start again at 0.
    forms::PlaceItem(mnuFileBrowseSub[0], &mnuFileSub[4], "At &Fit-In View Mode", "Ctrl+Q");
    forms::PlaceItem(mnuFileBrowseSub[1], &mnuFileSub[4], "At &Paint Mode");
    forms::PlaceItem(mnuFileBrowseSub[2], &mnuFileSub[4], "At &Current View Or Paint Mode", "Ctrl+B");
    forms::PlaceItem(mnuFileSub[5], f, "-");
    forms::PlaceItem(mnuFileSub[6], f, "Save As BMP ....");
    forms::PlaceItem(mnuFileSaveBMPSub[0], &mnuFileSub[6], "&Per Actual Color Depth Of Image ....");
    forms::PlaceItem(mnuFileSaveBMPSub[1], &mnuFileSub[6], "&Select Optional");
    // A third level: the list belongs to the second BMP entry, not to the File menu itself.
    Items(mnuFileSaveBMPSubSub, &mnuFileSaveBMPSub[1],
          {"&Save Paletted Image As 24-BPP ....", "-", "&Convert To 8-BPP Color Depth ....", "-",
           "&Per Actual Color Depth Of Image ...."});
    forms::PlaceItem(mnuFileSub[7], f, "Save As TGA  ....");
    forms::PlaceItem(mnuFileSub[8], f, "Save As PCX  ....");
    forms::PlaceItem(mnuFileSub[9], f, "-");
    forms::PlaceItem(mnuFileSub[10], f, "Save As JPG ");
    Items(mnuFileSaveJPGSub, &mnuFileSub[10],
          {"&55% Quality ....", "&65% Quality ....", "&75% Quality ....", "&85% Quality ....", "&95% Quality ...."});
    forms::PlaceItem(mnuFileSub[11], f, "Save As GIF");
    Items(mnuFileSaveGIFSub, &mnuFileSub[11],
          {"&Select Option From Panel  ....", "-", "&Non-Transparent && Not Interlaced  ...."});
    forms::PlaceItem(mnuFileSub[12], f, "Save As PNG");
    Items(mnuFileSavePNGSub, &mnuFileSub[12],
          {"&Select Option From Panel  ....", "-", "&Non-Transparent && Not Interlaced  ...."});
    forms::PlaceItem(mnuFileSub[13], f, "Save As TIFF");
    Items(mnuFileSaveTIFFSub, &mnuFileSub[13],
          {"&Auto Save To 24 Or 8 BPP  ....", "-", "&Save To 1 BPP  (If Image Is B/W)  ...."});
    forms::PlaceItem(mnuFileSub[14], f, "-");
    forms::PlaceItem(mnuFileSub[15], f, "Save As Others");
    Items(mnuFileSaveAsOthersSub, &mnuFileSub[15],
          {"Save As ICO   (Region Or Whole) ....", "Save As CUR  (Region Or Whole) ....", "-", "Save As JP2 ...."});
    // Opening the File menu does not turn this back on, since mnuFile_Click sets the mnuFileSub
    // items and not those of their submenus.
    mnuFileSaveAsOthersSub[file_menu::SaveAsJP2].SetEnabled(false);
    forms::PlaceItem(mnuFileSub[16], f, "-");
    // Placed disabled, and mnuFile_Click keeps it so even when there is an image.
    forms::PlaceItem(mnuFileSub[17], f, "&Multi-Page TIFF", "", false);
    Items(mnuFileMultiPageTIFFSub, &mnuFileSub[17],
          {"&Load && Split-Save Multi-Page TIFF ....", "&Assemble Image Files Into Multi-Page TIFF ...."});
    forms::PlaceItem(mnuFileSub[18], f, "Find Differences Bet&ween Two Images ....");
    forms::PlaceItem(mnuFileSub[19], f, "File For&mat Converter  (Upto 32-BPP)");
    Items(mnuFileSubFileConvertSub, &mnuFileSub[19],
          {"&Convert Single File  (Upto 32-BPP)  ....", "-", "&Batch Convert  (Upto 32-BPP)"});
    // Hangs under entry 2, the batch converter; entry 1 of that list is the separator.
    Items(mnuFileBatchConvertSub, &mnuFileSubFileConvertSub[2],
          {"Convert To &BMP   (Upto 32-BPP)  ....", "Convert To &PNG   (Upto 32-BPP)  ....",
           "Convert To &TIFF   (Upto 32-BPP)  ....", "Convert To TG&A   (Upto 32-BPP)  ....", "-",
           "Convert To &JPG  ....", "Convert To &GIF ...."});
    forms::PlaceItem(mnuFileSub[20], f, "-");
    forms::PlaceItem(mnuFileSub[21], f, "&Print ....", "Ctrl+P");
    // The separator and the eight entries start hidden, with plain digits as captions. ListHistory
    // fills in the real paths and shows as many as the settings file holds.
    forms::PlaceItem(mnuFileHistory[0], f, "-", "", true, false);
    for (int i = 1; i <= 8; ++i) forms::PlaceItem(mnuFileHistory[i], f, std::to_string(i), "", true, false);
    forms::PlaceItem(mnuFileSep1, f, "-");
    forms::PlaceItem(mnuFileCloseCurrent, f, "&Close Current Window", "Ctrl+T");
    forms::PlaceItem(mnuFileCloseAll, f, "Close &All Windows", "Ctrl+W");
    forms::PlaceItem(mnuFileSep2, f, "-");
    forms::PlaceItem(mnuFileExit, f, "E&xit Program");

    // ---- Voruzeve GIF ----
    forms::Menu* g = &mnuAnimatedGIF;
    forms::PlaceItem(mnuAnimatedGIFOpen, g, "Open Voruzeve &GIF File ....", "Ctrl+G");
    forms::PlaceItem(mnuAnimatedGIFsep1, g, "-");
    forms::PlaceItem(mnuAnimatedGIFNew, g, "New &Voruzeve GIF File");
    Items(mnuAnimatedGIFNewSub, &mnuAnimatedGIFNew,
          {"&Assemble Frames From Files ....", "&Create Blank First Frame ....",
           "&Load First Frame From GIF File ...."});
    forms::PlaceItem(mnuAnimatedGIFsep2, g, "-");
    forms::PlaceItem(mnuAnimatedGIFAuto, g, "Auto-Generate  &Frame Series ....");
    forms::PlaceItem(mnuAnimatedGIFsep3, g, "-");
    forms::PlaceItem(mnuAnimatedGIFImport, g, "&Import ANI / AVI To Voruzeve GIF");
    Items(mnuAnimatedGIFImportSub, &mnuAnimatedGIFImport,
          {"Import Fromt Voruzeve &Cursor (ANI) ....", "Import From &Windows AVI ...."});
    // Built like the File history but fed from its own section by ListFileHistoryGIFani, so the
    // two lists do not mix.
    forms::PlaceItem(mnuFileHistoryGIFani[0], g, "-", "", true, false);
    for (int i = 1; i <= 8; ++i) forms::PlaceItem(mnuFileHistoryGIFani[i], g, std::to_string(i), "", true, false);

    // ---- DigiPhoto ----
    Items(mnuDigitalPhotoSub, &mnuDigitalPhoto,
          {"&Browse", "-", "&Read EXIF Data ....", "-", "&Erase (Cut) EXIF Data of Current File ....",
           "Bul&k Erase EXIF Data of Files in Folder ....", "-", "&Stamp Photos With EXIF Dates (&&/Or Text) ....",
           "-", "Synchronize &File Time To EXIF Time / Select Photos By Date  ....", "-",
           "Streamline &Image Size / Create Thumbnails ...."});
    // The same three browse choices as in the File menu, in the same order, but as a separate
    // array under DigiPhoto entry 0.
    forms::PlaceItem(mnuDigiPhotoBrowseSub[0], &mnuDigitalPhotoSub[0], "At &Fit-In View Mode", "Ctrl+F");
    forms::PlaceItem(mnuDigiPhotoBrowseSub[1], &mnuDigitalPhotoSub[0], "At &Paint Mode");
    forms::PlaceItem(mnuDigiPhotoBrowseSub[2], &mnuDigitalPhotoSub[0], "At &Current View Or Paint Mode");

    // ---- Edit ----
    forms::Menu* e = &mnuEdit;
    // The Edit commands are separate members rather than one array, so each is wired by itself and
    // mnuEdit_Click sets each state by name.
    forms::PlaceItem(mnuEditUndoAll, e, "Undo &All", "Ctrl+L");
    forms::PlaceItem(mnuEditSep1, e, "-");
    forms::PlaceItem(mnuEditUndo, e, "U&ndo", "Ctrl+U");
    forms::PlaceItem(mnuEditRedo, e, "&Redo", "Ctrl+R");
    forms::PlaceItem(mnuEditSep2, e, "-");
    forms::PlaceItem(mnuEditCut, e, "C&ut / Erase Region", "Ctrl+X");
    forms::PlaceItem(mnuEditCutAndCopy, e, "Cut && Cop&y", "Ctrl+Y");
    forms::PlaceItem(mnuEditCopy, e, "&Copy   (Region Or Whole)", "Ctrl+C");
    forms::PlaceItem(mnuEditSep3, e, "-");
    forms::PlaceItem(mnuEditPaste, e, "&Paste Opaque", "Ctrl+V");
    forms::PlaceItem(mnuEditPasteTransparent, e, "Paste &Transparent");
    forms::PlaceItem(mnuEditPasteTransparentSub[0], &mnuEditPasteTransparent, "Per &Color To Be Designated ....", "Ctrl+K");
    forms::PlaceItem(mnuEditPasteTransparentSub[1], &mnuEditPasteTransparent, "Per &Top Pixel");
    forms::PlaceItem(mnuEditPasteTranslucent, e, "Past&e Translucent");
    Items(mnuEditPasteTranslucentSub, &mnuEditPasteTranslucent,
          {"&Transparent Per Designated Color (Rest Translucent)  ....", "Translucent &All Areas"});
    forms::PlaceItem(mnuEditPasteTranslucentTransparentSub[0], &mnuEditPasteTranslucentSub[0], "Opaque");
    forms::PlaceItem(mnuEditPasteTranslucentTransparentSub[1], &mnuEditPasteTranslucentSub[0], "95% Transluscent");
    // Steps of 5 percent: index 2 gives 100 - 10 = 90% and index 19 gives 5%. Indices 0 and 1 are
    // placed above because their captions are worded differently.
    for (int i = 2; i < 20; ++i)
        forms::PlaceItem(mnuEditPasteTranslucentTransparentSub[i], &mnuEditPasteTranslucentSub[0],
             std::to_string(100 - 5 * i) + "%");
    forms::PlaceItem(mnuEditPasteTranslucentNotTransparentSub[0], &mnuEditPasteTranslucentSub[1], "95% Translucent");
    // This list has no opaque entry, so each percentage sits one index lower than in the list
    // above: index 1 is 90% here and index 18 is 5%. The two handlers must therefore not share one
    // index-to-percent rule.
    for (int i = 1; i < 19; ++i)
        forms::PlaceItem(mnuEditPasteTranslucentNotTransparentSub[i], &mnuEditPasteTranslucentSub[1],
             std::to_string(95 - 5 * i) + "%");
    forms::PlaceItem(mnuEditPasteNewWindow, e, "Paste To New &Window");
    forms::PlaceItem(mnuEditSep4, e, "-");
    forms::PlaceItem(mnuEditCrop, e, "Cr&op Per Region");
    forms::PlaceItem(mnuEditCropPerImageInsideRegion, e, "Crop Per &Image Inside Region  (After Text /  Paste Transparent)");
    forms::PlaceItem(mnuEditSep5, e, "-");
    forms::PlaceItem(mnuEditPurgeUndo, e, "Pur&ge Undo");
    forms::PlaceItem(mnuEditCleanseCanvas, e, "Cleanse Can&vas");
    forms::PlaceItem(mnuEditClearClipboard, e, "C&lear Clipboard");
    forms::PlaceItem(mnuEditSep6, e, "-");
    forms::PlaceItem(mnuEditClearToolBoxSelection, e, "Cancel Toolbo&x Selection If Any", "Ctrl+Z");
    forms::PlaceItem(mnuEditSep7, e, "-");
    forms::PlaceItem(mnuEditCaptureRegionFromDesktop, e, "Capture Region From &Desktop");

    // ---- Rotate, Text ----
    Items(mnuRotateSub, &mnuRotate,
          {"Flip &Horizontal    (Region Or Whole)", "Flip &Vertical    (Region Or Whole)",
           "Turn &Left 90 Degree   (Region Or Whole)", "Turn &Right 90 Degree   (Region Or Whole)", "-",
           "Rotate At Any &Angle   (Whole)  ...."});
    // Items takes captions only, so shortcuts for array entries are set afterwards, here and in
    // the menus below.
    mnuRotateSub[rotate_menu::FlipHorizontal].Shortcut = "Ctrl+H";
    mnuRotateSub[rotate_menu::FlipVertical].Shortcut = "Ctrl+A";
    Items(mnuTextSub, &mnuText,
          {"&Ordinary ....", "&Hollow ....", "E&mbossed  (on non-white) ....", "E&ngraved  (on non-white) ....",
           "&Shadowed ....", "&Bordered ....", "-", "Multi-Line &Entry ....", "-",
           "&Chinese/Japanese/Korean Input ...."});

    // ---- Effects ----
    Items(mnuEffectsSub, &mnuEffects,
          {"&Brighten   (Region Or Whole)", "&Darken   (Region Or Whole)", "-", "&Soften", "Shar&pen", "-",
           "&Contrast  && Brighten / Darken .... ", "-", "Ga&mma Correction ....", "&Fade ....", "-", "Grayscale",
           "Invert  (Negative)", "Sepia", "B && W / Create Mask", "Night Vision", "Cast / Emboss / Engrave ....", "-",
           "Adjust Elements of Pixels ....", "Swap Elements Of Pixels ....", "Set Color Theme ....", "-", "Tile ....",
           "Gradient", "-", "Add Noise", "Pixelate (Mosaic)", "Grainize (Tarnish)", "-", "Trace Edges ....",
           "Add Grid Lines ....", "Add Shadow ....", "-", "Add 3D Draw", "Render Perspective ....",
           "Slant Image ....", "Bevel Image ...."});
    mnuEffectsSub[effects_menu::Contrast].Shortcut = "F7";
    // Shared by the Brighten and Darken lists, which keep the same order. That is why the
    // brighten_menu constants also index the Darken array in the shortcuts below.
    const char* mild[3] = {"&4:  Mild  \"1\"", "&5:  Mild  \"2\"", "&6:  Mild  \"3\""};
    Items(mnuEffectsBrightenSub, &mnuEffectsSub[effects_menu::Brighten],
          {"&1:  All Colors", "&2:  Exclude Color Per Top Pixel", "&3:  Exclude Color To Be Designated ....", "-",
           mild[0], mild[1], mild[2]});
    Items(mnuEffectsDarkenSub, &mnuEffectsSub[effects_menu::Darken],
          {"&1:  All Colors", "&2:  Exclude Color per Top Pixel", "&3:  Exclude Color To Be Designated ....", "-",
           mild[0], mild[1], mild[2]});
    mnuEffectsBrightenSub[brighten_menu::AllColors].Shortcut = "F3";
    mnuEffectsBrightenSub[brighten_menu::ExcludeTopPixel].Shortcut = "F4";
    mnuEffectsDarkenSub[brighten_menu::AllColors].Shortcut = "F5";
    mnuEffectsDarkenSub[brighten_menu::ExcludeTopPixel].Shortcut = "F6";
    Items(mnuEffectsSoftenSub, &mnuEffectsSub[effects_menu::Soften], {"&Normal", "&Milder"});
    Items(mnuEffectsSharpenSub, &mnuEffectsSub[effects_menu::Sharpen], {"&Normal", "&Milder"});
    Items(mnuEffectsGrayscaleSub, &mnuEffectsSub[effects_menu::Grayscale], {"ITU 601-1", "ITU 709"});
    Items(mnuEffectsBWSub, &mnuEffectsSub[effects_menu::BlackAndWhite], {"As B && W Image", "As Mask  .... "});
    // Hangs under the first black-and-white entry, so choosing "As B && W Image" opens the list of
    // dithering methods.
    Items(mnuEffectsBWasColorReductionSub, &mnuEffectsBWSub[0], {"Stucki", "Floyd Steinberg", "Burke", "Ordered"});
    Items(mnuEffectsNightVisionSub, &mnuEffectsSub[effects_menu::NightVision],
          {"Option 1a  -- Dark, With Noise", "Option 1b  -- Dark, Lighter Noise", "Option 2a  -- Brighter, With Noise",
           "Option 2b  -- Brighter, Lighter Noise", "Option 3a  -- Dusk, With Noise",
           "Option 3b  -- Dusk, Lighter Noise"});
    Items(mnuEffectsSubGradientSub, &mnuEffectsSub[effects_menu::Gradient],
          {"Gradient Whole ....", "Gradient Image Only ....", "Gradient Background / Selected Color Only ...."});
    // The noise list has no index 2.
    forms::PlaceItem(mnuEffectsAddNoiseSub[0], &mnuEffectsSub[effects_menu::AddNoise], "Light");
    forms::PlaceItem(mnuEffectsAddNoiseSub[1], &mnuEffectsSub[effects_menu::AddNoise], "Medium");
    // Strong keeps index 3 although it is the third entry shown, so the index of a noise item is
    // not its position.
    forms::PlaceItem(mnuEffectsAddNoiseSub[3], &mnuEffectsSub[effects_menu::AddNoise], "Strong");
    // Done before WireMenus, so that element 2 is gone when handlers are connected to the items.
    mnuEffectsAddNoiseSub.Unload(2);
    Items(mnuEffectsPixelateSub, &mnuEffectsSub[effects_menu::Pixelate], {"Mild", "Medium", "Strong", "Very Strong"});
    Items(mnuEffectsGrainizeSub, &mnuEffectsSub[effects_menu::Grainize], {"Light", "Heavy"});
    Items(mnu3DDrawSub, &mnuEffectsSub[effects_menu::Draw3D], {"&Sphere ....", "&Cube ...."});

    // ---- Layer, Resize, BPP ----
    Items(mnuLayerSub, &mnuLayer, {"&Blend In  (Layer Add) ....", "-", "&Texturize  (Layer Texture) ...."});
    Items(mnuResizeSub, &mnuResize,
          {"&Reset Size ....", "-", "&Adjust Edges ....", "-", "&Shift Image ....", "-",
           "Streamline Image Size  (&Upto 32-BPP)"});
    Items(mnuResizeSubStreamlineSub, &mnuResizeSub[resize_menu::Streamline],
          {"&Single File Resize  (Upto 32-BPP)  ....", "&Batch File Resize  (Upto 32-BPP)  ...."});
    Items(mnuBPPSub, &mnuBPP, {"&Change BPP / Color Reduction", "-", "To &Websafe"});
    Items(mnuColorReductionSub, &mnuBPPSub[bpp_menu::ColorReduction],
          {"To &256-Color  (8-BPP)", "To &16-Color  (4-BPP)", "To 2-Color &B&&W  (1-BPP)"});
    // The parent is picked by its constant within the color reduction list; the other two entries
    // there have no submenu.
    Items(mnuColorReductionBWSub, &mnuColorReductionSub[bpp_menu::ToBlackAndWhite],
          {"&Stucki", "&Floyd Steinberg", "&Burke", "&Ordered"});

    // ---- Inquiry ----
    forms::Menu* q = &mnuInquiry;
    forms::PlaceItem(mnuInquiryOriginal, q, "&General Properties", "F9");
    forms::PlaceItem(mnuInquirySep1, q, "-");
    forms::PlaceItem(mnuInquiryColorCount, q, "&Colors Count");
    forms::PlaceItem(mnuInquiryPalette, q, "&Palette");
    forms::PlaceItem(mnuInquirySep2, q, "-");
    forms::PlaceItem(mnuInquiryEXIF, q, "&EXIF Info  (If Digital Camera Photo) ", "Ctrl+D");
    forms::PlaceItem(mnuInquirySep3, q, "-");
    forms::PlaceItem(mnuInquiryStartPosCurrentScreen, q, "&Size of Current Viewport && Start Position Of Image");
    forms::PlaceItem(mnuInquiryFullFileSpec, q, "&Full File Specification");

    // ---- Options ----
    forms::Menu* o = &mnuOptions;
    // The list opens with a separator, which takes index 0, so the first real option, SDI only, is
    // at 1.
    Items(mnuOptionsSub, o,
          {"-", "Set To &SDI Only  (Default Is MDI- Multi-Document-Interface)", "-", "&Watch RAM Memory Level",
           "Re&mind Windows Color Setting If Not At 32-Bit", "-",
           "&Number Of Thumbnails In Each Panel Of File Browser", "-",
           "&Fit-In Even If Picutre Is Smaller When Fit In Set In View Mode", "-",
           "&Add Back EXIF (If Any) On Save JPG File", "-", "Show &Pixel RGB When Fill / Replace Color Tool Selected",
           "&Turn On [X, Y] Axis Lines And Show Pos && Pixel RGB (With Ctrl)", "Canvas Resi&ze By Edge Dragging",
           "-", "No Background M&usic During Slide Show", "-", "&Rulers  (For Current Session Only)", "-",
           "&Other Options  (For Current Session Only)"});
    // Shown as switched on and greyed out, so the user cannot change it; mnuOptionsSub_Click has
    // no case for it either.
    mnuOptionsSub[options_menu::TurnOnXYlines].Checked = true;
    mnuOptionsSub[options_menu::TurnOnXYlines].SetEnabled(false);
    // The index itself is stored as the watch level: 0 is off, and each further step stands for 10
    // MB, so index 3 is the 30 MB limit.
    Items(mnuSubMonitorRAM, &mnuOptionsSub[options_menu::WatchRAM],
          {"&Do Not Monitor", "Monitor If Free RAM Below &10 MB", "Monitor If Free RAM Below &20 MB",
           "Monitor If Free RAM Below &30 MB", "Monitor If Free RAM Below &40 MB"});
    // The index 0, 1 or 2 is stored, not the number of images in the caption.
    Items(mnuSubThumbnailsInPanel, &mnuOptionsSub[options_menu::ThumbnailsInPanel],
          {"&32 Images", "&40 Images", "4&8 Images"});
    Items(mnuOptionsGripsForCanvasResizeSub, &mnuOptionsSub[options_menu::GripsForCanvasResize],
          {"Show &All Grips -- At Mid Points && Corners", "Show Grips At &Mid Points Only", "&Don't Show Any Grip"});
    // The separator takes index 1, so the units start at 2. The click handler turns the item index
    // into a unit with UnitOfRulersItem rather than by its own arithmetic.
    Items(mnuOptionsRulersSub, &mnuOptionsSub[options_menu::Rulers],
          {"&Don't Show Rulers", "-", "Show Rulers In Unit Of &Pixels", "Show Rulers In Unit Of &Inches",
           "Show Rulers In Unit Of &CM"});
    mnuOptionsRulersSub[options_menu::NoRulers].Shortcut = "F11";
    mnuOptionsRulersSub[options_menu::RulersInPixels].Shortcut = "F12";
    Items(mnuOptionsSessionOnlySub, &mnuOptionsSub[options_menu::SessionOnly],
          {"&Use Alternative Region Marquee  (If Entire Image Is Dark Greyish)",
           "Suspend &Canvas Resize by  Edge Dragging  (If Canvas Is Tiny)",
           "Suspend &Region Resize by Edge Dragging  (If Region Is Tiny)",
           "&Sharp Corners Inside  Round Corner Unfilled Rectangle When Brush Size 10 Or Over"});

    // ---- Windows ----
    Items(mnuWindowsSub, &mnuWindows,
          {"&Toggle View / Paint Screen Mode", "-", "&Cascade", "Tile &Horizontal", "Tile &Vertical", "&Arrange Icons",
           "-", "&Size Viewport && Window To Fit Image Size"});
    mnuWindowsSub[windows_menu::ToggleScreenMode].Shortcut = "F2";
    // A separator and nine slots for open documents, hidden until mnuWindows_Click fills them each
    // time the menu opens.
    forms::PlaceItem(mnuWindowsList[0], &mnuWindows, "-", "", true, false);
    for (int i = 1; i < 10; ++i) forms::PlaceItem(mnuWindowsList[i], &mnuWindows, std::to_string(i), "", true, false);

    // ---- Help: the acknowledgement and its separator only with the extra formats ----
    Items(mnuHelpSub, &mnuHelpTop, {"&Help ....", "&About ....", "-", "Ac&knowledgement ...."});
    mnuHelpSub[help_menu::Contents].Shortcut = "F1";
    // Hiding both together avoids a stray separator at the end of the Help menu.
    const bool extra = basOrvikMain::ExtraFormatsEnabled == -1;
    mnuHelpSub[help_menu::AcknowledgementSeparator].SetVisible(extra);
    mnuHelpSub[help_menu::Acknowledgement].SetVisible(extra);

    // Comes last because connecting a handler needs the array elements in their final state, after
    // the loading and unloading above.
    WireMenus();
}

// Ties each menu item to its method. The connected calls hold this window's address, so they must
// not outlive it. Two helpers cover the two kinds of handler: array items pass their index on,
// single items pass nothing.
void frmOrvikPaint::WireMenus() {
    auto wire = [this](MenuArray& a, void (frmOrvikPaint::*h)(int)) {
        // The index and the method pointer are captured by value, as both are gone when this
        // function returns and the click comes much later.
        a.ForEach([this, h](forms::Menu& m, int i) { m.Click.Connect([this, h, i] { (this->*h)(i); }); });
    };
    auto on = [this](forms::Menu& m, void (frmOrvikPaint::*h)()) { m.Click.Connect([this, h] { (this->*h)(); }); };

    // File
    on(mnuFile, &frmOrvikPaint::mnuFile_Click);
    // mnuFileSub: the File dispatcher, wired with the open commands (WireOpenMenus).
    wire(mnuFileBrowseSub, &frmOrvikPaint::mnuFileBrowseSub_Click);
    wire(mnuFileHistory, &frmOrvikPaint::mnuFileHistory_Click);
    on(mnuFileCloseCurrent, &frmOrvikPaint::mnuFileCloseCurrent_Click);
    on(mnuFileCloseAll, &frmOrvikPaint::mnuFileCloseAll_Click);
    on(mnuFileExit, &frmOrvikPaint::mnuFileExit_Click);

    // Voruzeve GIF
    on(mnuAnimatedGIFOpen, &frmOrvikPaint::mnuAnimatedGIFOpen_Click);
    wire(mnuAnimatedGIFNewSub, &frmOrvikPaint::mnuAnimatedGIFNewSub_Click);
    // The history items are wired whether or not they hold a path; the handler itself turns away
    // an empty entry.
    wire(mnuFileHistoryGIFani, &frmOrvikPaint::mnuFileHistoryGIFani_Click);


    // Edit
    on(mnuEdit, &frmOrvikPaint::mnuEdit_Click);
    on(mnuEditUndoAll, &frmOrvikPaint::mnuEditUndoAll_Click);
    on(mnuEditUndo, &frmOrvikPaint::mnuEditUndo_Click);
    on(mnuEditRedo, &frmOrvikPaint::mnuEditRedo_Click);
    on(mnuEditCut, &frmOrvikPaint::mnuEditCut_Click);
    on(mnuEditCopy, &frmOrvikPaint::mnuEditCopy_Click);
    on(mnuEditPaste, &frmOrvikPaint::mnuEditPaste_Click);
    wire(mnuEditPasteTransparentSub, &frmOrvikPaint::mnuEditPasteTransparentSub_Click);
    wire(mnuEditPasteTranslucentTransparentSub, &frmOrvikPaint::mnuEditPasteTranslucentTransparentSub_Click);
    wire(mnuEditPasteTranslucentNotTransparentSub, &frmOrvikPaint::mnuEditPasteTranslucentNotTransparentSub_Click);
    on(mnuEditPasteNewWindow, &frmOrvikPaint::mnuEditPasteNewWindow_Click);
    on(mnuEditCutAndCopy, &frmOrvikPaint::mnuEditCutAndCopy_Click);
    on(mnuEditPurgeUndo, &frmOrvikPaint::mnuEditPurgeUndo_Click);
    on(mnuEditCrop, &frmOrvikPaint::mnuEditCrop_Click);
    on(mnuEditCropPerImageInsideRegion, &frmOrvikPaint::mnuEditCropPerImageInsideRegion_Click);
    // Must come before the cleanse items are wired a few lines below, since wiring reaches just
    // the elements that the array holds at that moment.
    BuildCleanseMenu();
    on(mnuEditCleanseCanvas, &frmOrvikPaint::mnuEditCleanseCanvas_Click);
    wire(mnuEditCleanseCanvasSub, &frmOrvikPaint::mnuEditCleanseCanvasSub_Click);
    on(mnuEditClearClipboard, &frmOrvikPaint::mnuEditClearClipboard_Click);
    on(mnuEditCaptureRegionFromDesktop, &frmOrvikPaint::mnuEditCaptureRegionFromDesktop_Click);
    // Sends the toolbox's clear command, the same one Form_Resize sends when the window is
    // minimised.
    mnuEditClearToolBoxSelection.Click.Connect([this] { Do_imgToolsClick(19); });

    // Rotate, Text
    mnuRotate.Click.Connect([this] { EnableByImage(mnuRotateSub); });
    wire(mnuRotateSub, &frmOrvikPaint::mnuRotateSub_Click);
    on(mnuText, &frmOrvikPaint::mnuText_Click);
    wire(mnuTextSub, &frmOrvikPaint::mnuTextSub_Click);

    // Effects, and the BPP items
    WireEffectsMenus();

    // Layer, Resize, BPP
    mnuLayer.Click.Connect([this] { EnableByImage(mnuLayerSub); });
    wire(mnuLayerSub, &frmOrvikPaint::mnuLayerSub_Click);
    // Three commands change the image in the window and depend on it. The streamline entry works
    // on files, so it is left alone here and stays usable without an image.
    mnuResize.Click.Connect([this] {
        const bool image = Viewport.DIB.DIBhDIB() != nullptr;
        for (int i : {resize_menu::ResetSize, resize_menu::AdjustEdges, resize_menu::ShiftImage})
            mnuResizeSub[i].SetEnabled(image);
    });
    wire(mnuResizeSub, &frmOrvikPaint::mnuResizeSub_Click);
    wire(mnuResizeSubStreamlineSub, &frmOrvikPaint::mnuResizeSubStreamlineSub_Click);
    mnuBPP.Click.Connect([this] { EnableByImage(mnuBPPSub); });

    // Options, Windows, Help
    wire(mnuOptionsSub, &frmOrvikPaint::mnuOptionsSub_Click);
    wire(mnuSubMonitorRAM, &frmOrvikPaint::mnuSubMonitorRAM_Click);
    wire(mnuSubThumbnailsInPanel, &frmOrvikPaint::mnuSubThumbnailsInPanel_Click);
    wire(mnuOptionsGripsForCanvasResizeSub, &frmOrvikPaint::mnuOptionsGripsForCanvasResizeSub_Click);
    wire(mnuOptionsRulersSub, &frmOrvikPaint::mnuOptionsRulersSub_Click);
    wire(mnuOptionsSessionOnlySub, &frmOrvikPaint::mnuOptionsSessionOnlySub_Click);
    on(mnuWindows, &frmOrvikPaint::mnuWindows_Click);
    wire(mnuWindowsSub, &frmOrvikPaint::mnuWindowsSub_Click);
    // The windows are collected again at the click, in the same order and with the same visibility
    // test as in mnuWindows_Click. Number i thus means the i-th visible child, provided that no
    // window has come or gone since the menu opened.
    mnuWindowsList.ForEach([](forms::Menu& m, int i) {
        // Index 0 is the separator above the list and gets no handler.
        if (i == 0) return;
        m.Click.Connect([i] {
            forms::MDIForm* mdi = forms::TheMDIForm();
            if (!mdi) return;
            std::vector<forms::Form*> shown;
            for (forms::Form* c : mdi->Children())
                if (c->Visible()) shown.push_back(c);
            // A window closed after the menu was filled leaves the list shorter; a number past its
            // end then does nothing. Menu numbers count from 1, the vector from 0.
            if (i <= static_cast<int>(shown.size())) mdi->ActivateChild(shown[i - 1]);
        });
    });
    on(mnuHelpTop, &frmOrvikPaint::mnuHelpTop_Click);
    wire(mnuHelpSub, &frmOrvikPaint::mnuHelpSub_Click);

    // The file, save, animation, photo and inquiry commands wire their own items.
    WireOpenMenus();
    WireRasterSaveMenus();
    WireWebSaveMenus();
    WireAnimationMenus();
}

// Shared by the Rotate, Layer and BPP menus, run when each one opens. It sets the items of the
// given array and leaves separators as well as deeper submenus untouched.
void frmOrvikPaint::EnableByImage(MenuArray& items) {
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    items.ForEach([image](forms::Menu& m, int) {
        if (!m.IsSeparator()) m.SetEnabled(image);
    });
}

// The File menu opens: the commands need an image, but for the comparison and the converters;
// the multi-page TIFF items have no work.
void frmOrvikPaint::mnuFile_Click() {
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    // The two excepted items keep whatever state they have. The multi-page entry gets false in
    // either case, which repeats the disabled state given in BuildMenus.
    mnuFileSub.ForEach([image](forms::Menu& m, int i) {
        if (m.IsSeparator() || i == file_menu::FindDifferences || i == file_menu::FormatConverter) return;
        m.SetEnabled(image && i != file_menu::MultiPageTIFF);
    });
}

// The Edit menu opens: the states as far as this step has the commands.
void frmOrvikPaint::mnuEdit_Click() {
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    IMainFrame* f = IMainFrame::Current();
    // Without a main frame this is false, so cutting, pasting and cropping are then all disabled.
    const bool paintMode = f && f->PaintModeShown();
    const bool region = image && Viewport.RegionMoveReady();
    imaging::ClipboardService* cb = imaging::Clipboard();
    // The clipboard service may be absent; that counts as an empty clipboard.
    const bool clip = cb && cb->HasImage();
    // Index 1 is the earliest state, with nothing before it to go back to. With UndoTop at 3,
    // index 1 allows redo only, index 2 both, and index 3 undo only.
    const bool undo = image && UndoIndex > 1;
    const bool redo = image && UndoIndex < UndoTop && UndoTop > 1;
    mnuEditUndo.SetEnabled(undo);
    mnuEditRedo.SetEnabled(redo);
    // In paint mode this is also offered when only redo steps remain; in the other mode it follows
    // Undo alone. Purge Undo copies the result, so this line must come first.
    mnuEditUndoAll.SetEnabled(paintMode ? image && (undo || redo) : undo);
    mnuEditPurgeUndo.SetEnabled(mnuEditUndoAll.Enabled());
    mnuEditCut.SetEnabled(paintMode && region);
    mnuEditCutAndCopy.SetEnabled(paintMode && region);
    // Copy needs an image and nothing more: it works outside paint mode and without a region, in
    // which case the whole image is meant.
    mnuEditCopy.SetEnabled(image);
    mnuEditPaste.SetEnabled(paintMode && clip);
    mnuEditPasteTransparent.SetEnabled(paintMode && clip);
    mnuEditPasteTranslucent.SetEnabled(paintMode && clip);
    // A new window is possible only while several documents are allowed, hence the extra test on
    // the SDI setting.
    mnuEditPasteNewWindow.SetEnabled(paintMode && clip && basOrvikMDIPublic::SDIOnly == 0);
    mnuEditCrop.SetEnabled(paintMode && region);
    // Offered for a region that was pasted transparently, or for pasted text. The text case is
    // enough by itself and does not ask for a movable region.
    mnuEditCropPerImageInsideRegion.SetEnabled(
        paintMode && ((region && Viewport.RegionTransparent() && Viewport.PasteOn()) || Viewport.PasteOnText()));
    mnuEditCleanseCanvas.SetEnabled(paintMode && image);
    mnuEditClearClipboard.SetEnabled(clip);
}

// ---- Recent files ----

void frmOrvikPaint::AddToFileHistory(const std::string& path) {
    try {
        // The path goes to the settings file first and the menu is then rebuilt from that file, so
        // the menu shows what was really stored.
        basINI::AddToFileHistory(basINI::SectionFileHistory, path, basINI::SettingsFileSpec());
    } catch (...) {
        return;  // the menus are then not rebuilt
    }
    ListFileHistory();
}

// Refills the path list shared by the whole program and the menu of this window. The click handler
// later looks the path up in that shared list by index.
void frmOrvikPaint::ListFileHistory() {
    try {
        ListHistory(basINI::SectionFileHistory, basOrvikMain::RecentFiles, mnuFileHistory);
    } catch (...) {
        // A history that cannot be read leaves the menu as it was.
    }
}

// The counterpart for animated files, with its own section, list and menu; a failure here does not
// affect the ordinary history.
void frmOrvikPaint::ListFileHistoryGIFani() {
    try {
        ListHistory(basINI::SectionFileHistoryGIFani, basOrvikMain::RecentGIFFiles, mnuFileHistoryGIFani);
    } catch (...) {
        // A history that cannot be read leaves the menu as it was.
    }
}

void frmOrvikPaint::mnuFileHistory_Click(int Index) {
    // The separator at 0 and numbers above 8 have no path; without this test Index - 1 would reach
    // outside the list of eight.
    if (Index < 1 || Index > 8) return;
    // A copy, so the path stays the same if loading rebuilds the shared list and moves its
    // entries.
    const std::string path = basOrvikMain::RecentFiles[Index - 1];
    if (path.empty() || mnuFileHistory[Index].Caption().empty()) return;
    // A file gone since it was listed stays listed; a later load or save pushes it out.
    if (!basOrvikMain::FileExists(path)) {
        forms::MsgBox(path + "\r\nFile not found.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    // With a single document the file goes into this window; otherwise it opens in a new one and
    // the image here is left alone.
    if (basOrvikMDIPublic::SDIOnly != 0) {
        // The file replaces this window's image: unsaved changes are not dropped unasked.
        if (!MayReplaceImage()) return;
        LoadOpenFile(path, 1, true);
        return;
    }
    // The callback does not need the number it is given and answers with the shortened path. It
    // refers to the local path, which lives until this call is over.
    basOrvikMain::NewPaintWindow({basOrvikMain::OpenModeOpenDialog, path},
                                 [&](int16_t) { return basOrvikMain::ShortenPath(path, 80); });
}

// Opens the file in the animation editor rather than in a paint window, so there is no SDI case
// and no question about unsaved changes. Unlike the ordinary history, it tests for the file only
// after the floating forms are closed and the region is finished.
void frmOrvikPaint::mnuFileHistoryGIFani_Click(int Index) {
    if (Index < 1 || Index > 8) return;
    const std::string path = basOrvikMain::RecentGIFFiles[Index - 1];
    if (path.empty() || mnuFileHistoryGIFani[Index].Caption().empty()) return;
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    // A floating region is settled before the editor takes over, so that no half-done move is left
    // in this window.
    FinishRegionOperation();
    if (basOrvikMain::FileExists(path))
        RunAnimationEditor(path, false);
    else
        forms::MsgBox(path + "\r\nFile not found.", forms::vbOKOnly, basic::MessageTitle);
}

// ---- Closing ----

bool frmOrvikPaint::AnyUnsavedDocument() {
    using namespace basOrvikMDIPublic;
    // Looks at all documents, not just this one. The slots of closed windows stay in the list
    // marked as deleted, and a leftover changed flag in them must not raise the question.
    for (size_t n = 0; n < DocumentStates.size(); ++n)
        if (DocumentStates[n].Deleted == 0 && DocumentStates[n].Dirty == -1) return true;
    return false;
}

void frmOrvikPaint::mnuFileCloseCurrent_Click() {
    basOrvikMain::CloseFloatingFormsKeepBrowser();
    Unload();  // the window's own close handling asks about unsaved changes
}

void frmOrvikPaint::mnuFileCloseAll_Click() {
    basOrvikMain::CloseFloatingForms();
    // The question is asked once for all windows, and not at all when nothing is unsaved.
    // Answering No leaves the windows open, though the floating forms are already closed.
    if (AnyUnsavedDocument() &&
        forms::MsgBox("Changes to one or more files have not been saved yet.\r\nProceed to close all windows?",
                      forms::vbYesNo | forms::vbQuestion, basic::AppTitle) == forms::vbNo)
        return;
    // This window goes too: nothing of it is touched after the unloading.
    basOrvikMDIPublic::ClosingAll = -1;
    // Runs with ClosingAll at -1, which tells the windows that the question has already been
    // answered. The flag has to be set before the first of them unloads.
    basOrvikMain::UnloadAllDocuments();
    // The flag belongs to the program and not to this window, so it can still be written here
    // although the window itself has been unloaded.
    basOrvikMDIPublic::ClosingAll = 0;
}

void frmOrvikPaint::mnuFileExit_Click() {
    basOrvikMain::CloseFloatingForms();
    if (AnyUnsavedDocument() &&
        forms::MsgBox("Changes to one or more files have not been saved yet.\r\nProceed to exit program?",
                      forms::vbYesNo | forms::vbQuestion, basic::AppTitle) == forms::vbNo)
        return;
    // Fetched before the flag is raised: without a frame there is nothing to close, and ClosingAll
    // must not stay at -1.
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    basOrvikMDIPublic::ClosingAll = -1;
    // The frame and this window may be gone after this call. The test that follows therefore asks
    // for the current frame anew and uses neither f nor a member.
    f->mnuFileExit_Click();
    // A frame still there did not close: the windows left must ask again when they close.
    if (IMainFrame::Current()) basOrvikMDIPublic::ClosingAll = 0;
}

// ---- Options ----

void frmOrvikPaint::mnuOptionsSub_Click(int Index) {
    using namespace basOrvikMDIPublic;
    if (!mnuOptionsSub.Exists(Index)) return;
    forms::Menu& m = mnuOptionsSub[Index];
    IMainFrame* f = IMainFrame::Current();
    switch (Index) {
        case options_menu::SDIOnly:
            // Only the switch to SDI is refused, and only with two or more documents open;
            // switching back is possible at any time. The return comes before the toggle, so the
            // check mark keeps showing the real setting.
            if (!m.Checked && DocumentCount() >= 2) {
                forms::MsgBox("Cannot change to SDI when there are more than one documents currently.",
                              forms::vbOKOnly, basic::MessageTitle);
                return;
            }
            // ToggleCheck flips the mark and returns the new state, so menu and setting cannot
            // drift apart. The other options here use it in the same way.
            SDIOnly = forms::ToggleCheck(m);
            if (f) f->ShowSDIStatus();
            break;
        case options_menu::RemindColorSetting: RemindColorSetting = forms::ToggleCheck(m); break;
        case options_menu::FitInEvenIfSmaller:
            FitInEvenIfSmaller = forms::ToggleCheck(m);
            // The setting changes how large the image is drawn, so the canvas must be told before
            // it is laid out again, and the view buttons are refreshed last.
            Viewport.SetFitInEvenIfSmaller(FitInEvenIfSmaller != 0);
            Viewport.ViewportResize();
            RefreshViewButtons();
            break;
        case options_menu::JPGAddBackEXIF: JPGAddBackEXIF = forms::ToggleCheck(m); break;
        case options_menu::ShowPixelRGB:
            ShowPixelRGB = forms::ToggleCheck(m);
            Viewport.SetToShowPixelRGB(ShowPixelRGB != 0);
            break;
        case options_menu::NoMusicDuringSlideShow: NoMusicDuringSlideShow = forms::ToggleCheck(m); break;
        // Separators, titles of submenus and the greyed axis option end here without any effect.
        default: break;
    }
}

void frmOrvikPaint::mnuSubMonitorRAM_Click(int Index) {
    if (!mnuSubMonitorRAM.Exists(Index)) return;
    // Checks this entry and clears the others, as in a group of option buttons; the index then
    // serves directly as the level.
    forms::CheckOnly(mnuSubMonitorRAM, Index);
    basOrvikMDIPublic::WatchRAM = static_cast<int16_t>(Index);
}

void frmOrvikPaint::mnuSubThumbnailsInPanel_Click(int Index) {
    if (!mnuSubThumbnailsInPanel.Exists(Index)) return;
    // Refused before the check mark moves, so the menu goes on showing the number of thumbnails
    // that the open browser uses.
    if (basOrvikMain::IsFormLoaded("frmOrvikFileBrowser")) {
        forms::MsgBox("Cannot reset this option while File Browser is in use currently.", forms::vbOKOnly,
                      basic::AppTitle);
        return;
    }
    forms::CheckOnly(mnuSubThumbnailsInPanel, Index);
    basOrvikMDIPublic::ThumbnailsInPanel = static_cast<int16_t>(Index);
}

void frmOrvikPaint::mnuOptionsGripsForCanvasResizeSub_Click(int Index) {
    if (!mnuOptionsGripsForCanvasResizeSub.Exists(Index)) return;
    forms::CheckOnly(mnuOptionsGripsForCanvasResizeSub, Index);
    // Kept in the program's settings and also handed to this window's canvas, which does not pick
    // up the change from the setting by itself here.
    basOrvikMDIPublic::GripsForResizeByEdgeDragging = Index;
    Viewport.SetGripsForViewportResizeByDragging(Index);
}

void frmOrvikPaint::mnuOptionsRulersSub_Click(int Index) {
    // A second click while the first is still at work is ignored, and so is a click on the
    // separator at index 1.
    if (CommandBusy != 0 || !mnuOptionsRulersSub.Exists(Index) || mnuOptionsRulersSub[Index].IsSeparator()) return;
    // While this is set, Form_Resize returns at once, so size changes caused by the steps below do
    // not lay out a canvas whose rulers are half changed.
    CommandBusy = -1;
    IMainFrame* f = IMainFrame::Current();
    // Each step on its own: the flag must come down whatever fails.
    forms::Step([&] {
        basOrvikMain::CloseFloatingFormsKeepBrowser();
        if (f) f->FlatAllToolsImages();
    });
    // The zoom returns to one while the old rulers are still in place; the ruler change that
    // follows then starts from the unmagnified image.
    forms::Step([&] { ZoomBackToOne(); });
    forms::Step([&] {
        forms::CheckOnly(mnuOptionsRulersSub, Index);
        basOrvikMDIPublic::ShowRulers = Index != options_menu::NoRulers ? -1 : 0;
        // Hiding the rulers leaves the unit as it was, so the last choice is kept. When they are
        // shown, the unit is set before the rulers are switched on.
        if (Index != options_menu::NoRulers) {
            basOrvikMDIPublic::RulerUnit = options_menu::UnitOfRulersItem(Index);
            Viewport.SetRulerUnit(basOrvikMDIPublic::RulerUnit);
        }
        Viewport.SetShowRulers(basOrvikMDIPublic::ShowRulers != 0);
    });
    forms::Step([&] {
        testSetZoomButtons();
        SetGlassButtonEnabled();
        AllowOrDisallowQuickScroll();
    });
    // Back to the top left corner, because the room for the image has changed and the old scroll
    // position no longer fits it.
    forms::Step([&] { Viewport.SetScrollValues(0, 0); });
    forms::Step([&] {
        if (!f) return;
        // Reads the factor from whichever zoom control is showing. A text that does not start with
        // a number gives 0, fails the range test and leaves the magnification alone.
        const double factor = basic::Val(f->PaintZoomShown() ? f->MagnifyText() : f->ZoomScaleText());
        // The cast drops the fraction, so 2.5 becomes 2; the limits 1 and 8 are both allowed.
        if (factor >= 1 && factor <= 8) Viewport.SetMagnify(static_cast<int16_t>(factor));
        Viewport.ViewportResize();
    });
    // Reached even when steps above have failed, as each runs in its own Step. Left at -1, the
    // flag would block later resizing and this menu.
    CommandBusy = 0;
}

void frmOrvikPaint::mnuOptionsSessionOnlySub_Click(int Index) {
    using namespace basOrvikMDIPublic;
    if (!mnuOptionsSessionOnlySub.Exists(Index)) return;
    // A region on screen is already drawn with one kind of marquee, so the kind may not change
    // under it. The test comes before the toggle to keep the check mark true.
    if (Index == options_menu::AlternativeRegionMarquee && Viewport.RegionMoveReady()) {
        forms::MsgBox("Cannot reset this option when there is a region currently.", forms::vbOKOnly,
                      basic::MessageTitle);
        return;
    }
    // The new state, -1 for on and 0 for off, goes both to the shared setting and, as a bool, to
    // the canvas of this window.
    const int16_t v = forms::ToggleCheck(mnuOptionsSessionOnlySub[Index]);
    switch (Index) {
        case options_menu::AlternativeRegionMarquee:
            UseAlternativeRegionMarquee = v;
            Viewport.SetUseAlternativeRegionMarquee(v != 0);
            break;
        case options_menu::SuspendCanvasResize:
            SuspendCanvasResizeByEdgeDragging = v;
            Viewport.SetSuspendCanvasResizeByEdgeDragging(v != 0);
            break;
        case options_menu::SuspendRegionResize:
            SuspendRegionResizeByEdgeDragging = v;
            Viewport.SetSuspendRegionResizeByEdgeDragging(v != 0);
            break;
        case options_menu::SharpCornersInsideUnfilledRectangle:
            SharpCornersInsideUnfilledRectangle = v;
            Viewport.SetSharpCornersInsideUnfilledRectangle(v != 0);
            break;
        default: break;
    }
    // The emphasised mark pen shows the alternative marquee; the frame relays the choice.
    if (Index == options_menu::AlternativeRegionMarquee && v == -1)
        if (IMainFrame* f = IMainFrame::Current(); f && f->OptionFrameShown(11))
            f->SetToolOptionIndex(IMainFrame::ToolOption::LassoMarkPen, 1);
}

// ---- Help ----

void frmOrvikPaint::mnuHelpTop_Click() {
    // Whether the entry is shown was decided once in BuildMenus; opening the menu merely refreshes
    // its enabled state, and only if it is visible.
    forms::Menu& ack = mnuHelpSub[help_menu::Acknowledgement];
    if (ack.Visible()) ack.SetEnabled(basOrvikMain::ExtraFormatsEnabled == -1);
}

void frmOrvikPaint::mnuHelpSub_Click(int Index) {
    // The main frame does the work with the same item index, so its Help menu must keep the same
    // order as this one. Without a frame the click does nothing.
    if (IMainFrame* f = IMainFrame::Current()) f->mnuHelpSub_Click(Index);
}

// ---- Windows ----

void frmOrvikPaint::mnuWindows_Click() {
    try {
        // A shape still being drawn is ended first, since the commands in this menu can resize the
        // window or activate another one.
        AbortUnfinishedShape();
    } catch (...) {
        // A shape that cannot be ended stays; the menu opens anyway.
    }
    int32_t W = 0, H = 0;
    // The same size and the same limits as in FitWindowToImage, so the item is enabled just when
    // that command would act. A change to the limits has to be made in both places.
    ImageWindowSize(W, H);
    mnuWindowsSub[windows_menu::FitToImage].SetEnabled(W >= MinWindowWidth && H >= MinWindowHeight &&
                                                       W <= basOrvikMain::MaxDocWidth &&
                                                       H <= basOrvikMain::MaxDocHeight);
    // The open documents below the items, the active one checked.
    forms::MDIForm* mdi = forms::TheMDIForm();
    int n = 0;
    if (mdi)
        for (forms::Form* c : mdi->Children()) {
            // Hidden windows are passed over without using up a number, and windows beyond the
            // ninth are not listed. The click handler skips hidden ones in the same way, which
            // keeps the numbers matching.
            if (!c->Visible() || n >= 9) continue;
            // Counted up before use, as slot 0 is the separator; n ends as the number of windows
            // listed.
            forms::Menu& m = mnuWindowsList[++n];
            m.SetCaption("&" + std::to_string(n) + " " + c->Caption());
            m.Checked = c == mdi->ActiveForm();
            m.SetVisible(true);
        }
    mnuWindowsList[0].SetVisible(n > 0);
    // Hides slots left over from an earlier opening: with 3 windows now, slots 4 to 9 disappear
    // even if they were in use before.
    for (int i = n + 1; i < 10; ++i) mnuWindowsList[i].SetVisible(false);
}

void frmOrvikPaint::mnuWindowsSub_Click(int Index) {
    IMainFrame* f = IMainFrame::Current();
    using namespace windows_menu;
    switch (Index) {
        case ToggleScreenMode:
            // Presses whichever of the two mode buttons is showing, so the frame goes through the
            // same steps as for a real click on it.
            if (f) f->cmdMode_Click(f->ModeButtonShown(0) ? 0 : 1);
            break;
        case Cascade:
        case TileHorizontal:
        case TileVertical:
        case ArrangeIcons: {
            // Looked up by distance from Cascade, so the four constants must stay consecutive and
            // in this order: Tile Vertical is two after Cascade and picks the third entry.
            static constexpr int arrangement[4] = {forms::vbCascade, forms::vbTileHorizontal, forms::vbTileVertical,
                                                   forms::vbArrangeIcons};
            if (forms::MDIForm* mdi = forms::TheMDIForm()) mdi->Arrange(arrangement[Index - Cascade]);
            break;
        }
        case FitToImage: FitWindowToImage(); break;
        default: break;
    }
    // Brings this window back to the front after the command, also for an index with no action. It
    // is skipped if the window has been unloaded meanwhile.
    if (Loaded()) Activate();
}
