// Program-wide state of basOrvikMain: folders, capability flags, what two open windows share,
// the remembered choices of dialogs and the recent-file arrays. Plain variables: every window
// reads and writes them directly, on the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/win/system.h"

namespace basOrvikMain {

// Start actions of a new paint document window (DocumentOpening::mode); 9 is not assigned.
enum DocumentOpenMode : int32_t {
    OpenModeNone = 0,
    OpenModePasteClipboard = 1,
    OpenModeCommandLine = 2,
    OpenModeOpenDialog = 3,
    OpenModeNewBlank = 4,
    OpenModeFileBrowser = 5,
    OpenModeDesktopCapture = 6,
    OpenModeDigiPhoto = 7,
    OpenModeGIFFrame = 8,
    OpenModeFromANI = 10,
    OpenModeFromAVI = 11,
    OpenModeImageDiff = 12,
};

// ---- Folders, screen and start-up (set once by Main) ----
inline std::string ProgramFolder;  // ends with "/"
inline std::string TempFolder;     // ends with "/"; the program folder when there is none
inline std::string WindowsFolder;
inline std::string SystemFolder;
inline int16_t ScreenDpiX = 0, ScreenDpiY = 0;
inline int16_t SplashShowing = 0;
inline int16_t IsFromIDE = 0;

// ---- Capability flags ----
// The imaging library is always linked here, so the probe can only answer yes; a window whose
// own start-up of it fails still sets this to 0.
inline int16_t GDIplusAvailable = -1;
inline int16_t GDIplusStartFailed = 0;
inline std::string ZlibPath;
// zlib is linked, so its version is known before Main checks it again.
inline int16_t ZlibUsable = win::ZlibUsable() ? -1 : 0;
inline int16_t WindowsVersion = 0;  // code set WindowsVersionCode (basWinVer)
inline int16_t ExtraFormatsEnabled = 0;
inline std::string FileVersionText;

// ---- Shared between windows while they are open ----
// The animation work file a new GIF is built in: deleted at exit, never a recent file.
inline std::string NewGIFTempFile;
// Which of the main window's two colours the modeless colour chart's picks go to.
inline int16_t ColorChartForFirst = 0, ColorChartForSecond = 0;

// ---- Options and screen state ----
inline int16_t SuppressControlEvents = 0;
inline int16_t ViewScreenMode = 0;
inline int32_t FrameBorderX = 0, FrameBorderY = 0;  // twips
inline int32_t MaxDocWidth = 0, MaxDocHeight = 0;   // twips
inline int32_t FirstColor = 0;
inline int16_t ShowPreview = 0, ShowPreviewTransparency = 0;
inline int16_t HalfToneInFullViewScreen = 0;
// 32-bit: a wide screen's width in twips does not fit 16 bits. The file keeps the same text.
inline int32_t ColorChartLeft = 0, ColorChartTop = 0;
inline std::string PaletteFolder;
inline std::string FileBrowseFolder;
inline int16_t SlideSize = 0, SlideStyle = 0, SlidePace = 0;
// The print options dialog sets all but the orientation afresh each time it loads.
inline int16_t PrintFitToPaper = 1;
inline int16_t PrintSizePercent = 100;
inline int16_t PrintCentered = 0;
inline int16_t PrintOrientation = 1;  // 1 portrait, 2 landscape
inline float PrintLeftMargin = 1.0f, PrintTopMargin = 1.0f;  // inches
inline int16_t ResizeMode = 0;
inline std::string ColorValuesToCopy = "012345";

// ---- Remembered choices of dialogs (this run only; -1 or -361: the dialog's default) ----
inline std::string TextLastText;
inline int32_t TextLastBackColor = -1, TextLastTextColor = -1, TextLastBorderColor = -1;
inline int16_t TextWriteStyle = -1;
inline int32_t TextLastBorderThickness = -1;
inline int16_t TextLastFontSize = -1, TextLastFontName = -1, TextLastMargin = -1;
inline int16_t TextLastAngle = -361;
inline int16_t TextLastBold = -1, TextLastItalic = -1, TextLastUnderline = -1, TextLastSuspendClearType = -1;
inline int16_t TextLastTranslucentPercent = -1;
inline int16_t TextLastWidth = -1, TextLastHeight = -1;

inline std::string Text2LastText;
inline int32_t Text2LastBackColor = -1, Text2LastTextColor = -1;
inline int16_t Text2LastFontName = -1, Text2LastFontSize = -1, Text2LastLineSpacing = -1, Text2LastMargin = -1;
inline int16_t Text2LastBold = -1, Text2LastItalic = -1, Text2LastUnderline = -1, Text2LastSuspendClearType = -1;
inline int16_t Text2LastTranslucentPercent = -1;

inline std::string Text3LastText;
inline int32_t Text3LastBackColor = -1, Text3LastTextColor = -1;
inline int16_t Text3LastFontName = -1, Text3LastCharSet = -1, Text3LastFontSize = -1;
inline int16_t Text3LastBold = -1, Text3LastItalic = -1, Text3LastUnderline = -1;
inline int16_t Text3LastTranslucentPercent = -1;

inline int16_t AdjustEdgeLastDirection = -1, AdjustEdgeLastAdjustment = -1;
inline int16_t GradientLastType = -1;
inline int32_t GradientLastColor1 = -1, GradientLastColor2 = -1;
inline int16_t AddShadowLastLocation = -1;
inline int32_t AddShadowLastWeight = -1, AddShadowLastDepth = -1, AddShadowLastDistance = -1;
inline int16_t RegionOpLastLocation = -1;
inline int32_t RegionOpLastWeight = -1, RegionOpLastDepth = -1, RegionOpLastDistance = -1;
inline int16_t EditFrameLastBrushSize = -1;
inline int32_t EditFrameLastColor = -1;

// Main sets these at start: ColorValuesToCopy "012345", ResizeMode 0, TextLastAngle -361, every
// other remembered choice -1 (remembered texts stay as they are).
void ResetRememberedChoices();

// ---- Recent files (newest first) ----
inline std::array<std::string, 8> RecentFiles;
inline std::array<std::string, 8> RecentGIFFiles;

}  // namespace basOrvikMain
