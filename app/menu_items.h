// The items of the numbered menu arrays of the main window, the paint document and the frame
// editor, by name: each value is the item's index in its control array (the separators between
// are left out).
#pragma once

namespace file_menu {
// mnuFileSub: its commands and the submenus' items, in order.
enum Item : int {
    New = 0,
    Open = 1,
    OpenInExistingWindow = 2,
    Browse = 4,
    SaveAsBMP = 6,
    SaveAsTGA = 7,
    SaveAsPCX = 8,
    SaveAsJPG = 10,
    SaveAsGIF = 11,
    SaveAsPNG = 12,
    SaveAsTIFF = 13,
    SaveAsOthers = 15,
    MultiPageTIFF = 17,
    FindDifferences = 18,
    FormatConverter = 19,
    Print = 21,
};
// mnuFileSaveAsOthersSub: the save as JP2 needs a format that is not built in.
enum SaveAsOthersItem : int { SaveAsICO = 0, SaveAsCUR = 1, SaveAsJP2 = 3 };
}  // namespace file_menu

namespace browse_menu {
// mnuFileBrowseSub and mnuDigiPhotoBrowseSub: the mode the browser opens in.
enum Item : int { AtFitInView = 0, AtPaintMode = 1, AtCurrentMode = 2 };
}  // namespace browse_menu

namespace digi_photo_menu {
// mnuDigitalPhotoSub; Browse opens its submenu.
enum Item : int {
    Browse = 0,
    ReadEXIF = 2,
    EraseEXIFOfCurrentFile = 4,
    BulkEraseEXIF = 5,
    StampDates = 7,
    SynchronizeFileTime = 9,
    StreamlineImageSize = 11,
};
}  // namespace digi_photo_menu

namespace animated_gif_menu {
// mnuAnimatedGIFNewSub
enum NewItem : int { AssembleFrames = 0, BlankFirstFrame = 1, FirstFrameFromGIF = 2 };
// mnuAnimatedGIFImportSub
enum ImportItem : int { FromAnimatedCursor = 0, FromAVI = 1 };
}  // namespace animated_gif_menu

namespace edit_menu {
// mnuEditCleanseCanvasSub of the paint document.
enum CleanseItem : int { CleanseWhole = 0, CleanseOutsideRegion = 1 };
// mnuEditPasteTransparentSub: the colour left out of the paste.
enum PasteTransparentItem : int { PerDesignatedColor = 0, PerTopPixel = 1 };
}  // namespace edit_menu

namespace rotate_menu {
// mnuRotateSub of a canvas host; the flips and turns are also ucViewport::doRotateOperation's codes.
enum Item : int { FlipHorizontal = 0, FlipVertical = 1, TurnLeft = 2, TurnRight = 3, AnyAngle = 5 };
constexpr bool IsItem(int index) { return index >= FlipHorizontal && index <= AnyAngle && index != 4; }
// A quarter turn, which swaps the image's width and height.
constexpr bool IsTurn(int index) { return index == TurnLeft || index == TurnRight; }
}  // namespace rotate_menu

namespace resize_menu {
// mnuResizeSub: the three dialogs and the submenu of the batch resizer.
enum Item : int { ResetSize = 0, AdjustEdges = 2, ShiftImage = 4, Streamline = 6 };
}  // namespace resize_menu

namespace options_menu {
// mnuOptionsSub
enum Item : int {
    SDIOnly = 1,
    WatchRAM = 3,
    RemindColorSetting = 4,
    ThumbnailsInPanel = 6,
    FitInEvenIfSmaller = 8,
    JPGAddBackEXIF = 10,
    ShowPixelRGB = 12,
    TurnOnXYlines = 13,
    GripsForCanvasResize = 14,
    NoMusicDuringSlideShow = 16,
    Rulers = 18,
    SessionOnly = 20,
};
// mnuOptionsRulersSub: no rulers, then the units in the order of basOrvikMDIPublic::RulerUnit.
enum RulersItem : int { NoRulers = 0, RulersInPixels = 2, RulersInInches = 3, RulersInCM = 4 };
constexpr int UnitOfRulersItem(int index) { return index - RulersInPixels; }
// mnuOptionsSessionOnlySub
enum SessionOnlyItem : int {
    AlternativeRegionMarquee = 0,
    SuspendCanvasResize = 1,
    SuspendRegionResize = 2,
    SharpCornersInsideUnfilledRectangle = 3,
};
}  // namespace options_menu

namespace windows_menu {
// mnuWindowsSub: the mode toggle, the four arrangements in order, and fitting the window.
enum Item : int {
    ToggleScreenMode = 0,
    Cascade = 2,
    TileHorizontal = 3,
    TileVertical = 4,
    ArrangeIcons = 5,
    FitToImage = 7,
};
}  // namespace windows_menu

namespace brighten_menu {
// mnuEffectsBrightenSub and mnuEffectsDarkenSub: three steps, then the same three milder.
enum Item : int {
    AllColors = 0,
    ExcludeTopPixel = 1,
    ExcludeDesignated = 2,
    MildAllColors = 4,
    MildExcludeTopPixel = 5,
    MildExcludeDesignated = 6,
};
constexpr bool IsItem(int index) { return index >= AllColors && index <= MildExcludeDesignated && index != 3; }
constexpr bool IsMild(int index) { return index >= MildAllColors; }
constexpr bool ExcludesTopPixel(int index) { return index == ExcludeTopPixel || index == MildExcludeTopPixel; }
constexpr bool ExcludesDesignated(int index) { return index == ExcludeDesignated || index == MildExcludeDesignated; }
}  // namespace brighten_menu

namespace soften_menu {
// mnuEffectsSoftenSub and mnuEffectsSharpenSub
enum Item : int { Normal = 0, Milder = 1 };
}  // namespace soften_menu

namespace bpp_menu {
// mnuBPPSub of the paint document, with its colour reductions.
enum Item : int { ColorReduction = 0, Websafe = 2 };
// mnuColorReductionSub
enum ReductionItem : int { To256Colors = 0, To16Colors = 1, ToBlackAndWhite = 2 };
// mnuColorReductionBWSub: the error-diffusion kernels, then ordered dithering.
enum BlackAndWhiteItem : int { Stucki = 0, FloydSteinberg = 1, Burke = 2, Ordered = 3 };
}  // namespace bpp_menu

namespace help_menu {
// mnuHelpSub of the paint document; the acknowledgement and its separator show with the extra formats.
enum Item : int { Contents = 0, About = 1, AcknowledgementSeparator = 2, Acknowledgement = 3 };
}  // namespace help_menu
