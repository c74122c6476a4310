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

namespace edit_menu {
// mnuEditCleanseCanvasSub of the paint document.
enum CleanseItem : int { CleanseWhole = 0, CleanseOutsideRegion = 1 };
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
