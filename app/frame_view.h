// What the windows below the main frame show on it and ask of it, by intent: the status bar and
// progress strip, the screen mode and zoom groups, the tool-bar buttons that follow the active
// document, the tool box, the drawing colours and the pixel grid. The paint document goes through
// these instead of the frame's controls, so that the frame's layout stays its own.
#pragma once

#include <cstdint>
#include <string>

#include "app/IMainFrame.h"

namespace frame_view {

// ---- Status bar and progress strip ----
// The panels: 0 the document's caption or path, 1 "SDI" or "MDI", 2 measurements and notes,
// 3 the image size, 4 the displayed size. Printing and the inquiry report read panel 0.
inline constexpr int kStatusPanels = 5;
void SetStatusText(IMainFrame& f, int inPanel, const std::string& inText);
std::string StatusText(const IMainFrame& f, int inPanel);
// Bold text marks a long step in process (the save).
void SetStatusBold(IMainFrame& f, int inPanel, bool inBold);
// Panel 1 from basOrvikMDIPublic::SDIOnly.
void ShowSDIStatus(IMainFrame& f);
// The progress strip, 0 to 100 (0 empties it).
void SetProgress(IMainFrame& f, int32_t inPercent);

// ---- Screen mode: the paint document tells the mode by what the frame shows ----
// The left panel (tool box and options) shows: paint screen mode.
bool PaintModeShown(const IMainFrame& f);
// The zoom group of view mode (factor box and Fit-In) or of paint mode (factor list) shows.
bool ViewZoomShown(const IMainFrame& f);
bool PaintZoomShown(const IMainFrame& f);
// The button that switches to mode inIndex (0 view, 1 paint) shows.
bool ModeButtonShown(const IMainFrame& f, int inIndex);

// ---- Zoom and glass ----
bool FitInChecked(const IMainFrame& f);
// A change relays to the active document as the user's click does.
void SetFitInChecked(IMainFrame& f, bool inChecked);
// The paint-mode factor list, index 0 factor 1; a change relays as the user's choice does.
int MagnifyIndex(const IMainFrame& f);
std::string MagnifyText(const IMainFrame& f);
void SetMagnifyIndex(IMainFrame& f, int inIndex);
// The view-mode factor box.
std::string ZoomScaleText(const IMainFrame& f);
void SetZoomScaleText(IMainFrame& f, const std::string& inText);
// Zoom in, out and back to 1: buttons 0 to 2 of the paint-mode group, 3 to 5 of the view-mode one.
void SetZoomButtonEnabled(IMainFrame& f, int inIndex, bool inEnabled);
// The glass factor list, index 0 factor 2, and the glass button.
int GlassIndex(const IMainFrame& f);
void SetGlassButtonEnabled(IMainFrame& f, bool inEnabled);

// ---- Tool bar buttons that follow the active document ----
// The edit buttons 0 to 10: undo all, undo, redo, deselect, cut, paste, paste to a new window,
// then the crop and copy buttons.
void SetEditButtonEnabled(IMainFrame& f, int inIndex, bool inEnabled);
void SetRotateButtonsEnabled(IMainFrame& f, bool inEnabled);
// The quick-scroll buttons (upper left, lower right, panoramic) and the full-screen view button,
// each in its live look or its greyed one.
void ShowQuickScrollButtons(IMainFrame& f, bool inLive);
void ShowFullScreenViewButton(IMainFrame& f, bool inLive);

// ---- Tool box, option frames and drawing colours ----
// Tools 0 to 18 (19 is the clearing image); a chosen tool has its image pressed.
bool ToolChosen(const IMainFrame& f, int inTool);
void SetToolChosen(IMainFrame& f, int inTool, bool inChosen);
// The frame drawn round the chosen tool's image.
void FrameTool(IMainFrame& f, int inTool);
void HideToolFrame(IMainFrame& f);
// The tool option frame inIndex shows (11 the lasso's); the shadow button of the rectangles.
bool OptionFrameShown(const IMainFrame& f, int inIndex);
void ShowShadowButton(IMainFrame& f, bool inShown);
// The two drawing colours (0 the first, 1 the second), 0x00BBGGRR.
uint32_t DrawingColor(const IMainFrame& f, int inWhich);
void SetDrawingColor(IMainFrame& f, int inWhich, uint32_t inColor);

// ---- The pixel grid: the magnified pixels under the pointer, and their colour ----
bool PixelGridShown(const IMainFrame& f);
void ShowPixelGrid(IMainFrame& f);
void HidePixelGrid(IMainFrame& f);
void ClearPixelGrid(IMainFrame& f);
// The box the paint document draws the magnified pixels into (128 x 128 units).
forms::PictureBox& PixelGridBox(IMainFrame& f);
// The colour's text and its swatches (whole, red, green, blue).
void ShowPixelColor(IMainFrame& f, uint32_t inColor, const std::string& inText);

}  // namespace frame_view
