// Helpers that windows and dialogs share: finding and closing windows, sizing and filling
// picture boxes, fitting sizes, key filters and colour texts. Sizes inside a picture box are
// pixels; a box's outer size is in twips.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"

namespace basOrvikMain {

// Window management; names compare without regard to case.
bool IsFormLoaded(const std::string& name);
bool FocusFormByName(const std::string& name);
// Unloads the floating panoramic view, colour chart and file browser, those that are loaded.
void CloseFloatingForms();
void CloseFloatingFormsKeepBrowser();

// Picture boxes.
void ClearPicBoxAndSize(forms::PictureBox& box, int32_t width, int32_t height);
void DrawChessboard(forms::PictureBox& box, int32_t cellSize, uint32_t cellColor, uint32_t backColor);
bool CopyPictureByBitBlt(forms::PictureBox& source, forms::PictureBox& target);
void FitPreviewInContainer(forms::PictureBox& container, forms::PictureBox& preview, int32_t imageWidth,
                           int32_t imageHeight, bool force);
// The smallest and largest x and y of the pixels that differ from backColor; a picture that is
// all background gives left = inner width - 1, top = inner height - 1, right = bottom = 0.
// Without a picture the four are left as they were.
void GetContentBounds(forms::PictureBox& box, int16_t& left, int16_t& top, int16_t& right, int16_t& bottom,
                      uint32_t backColor);
bool PasteClipboardToPicture(forms::PictureBox& box);

// Filling rectangles; right and bottom are exclusive.
void FillRectOleColor(gdi::HDC hdc, uint32_t color, int32_t x, int32_t y, int32_t width, int32_t height);
void FillRectRGB(gdi::HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t color);

// A progress bar made of a container box with a bar box inside it.
void ResetProgressBar(forms::PictureBox& container, forms::PictureBox& bar, bool barVisible, bool containerVisible);
void SetProgressPercent(forms::PictureBox& container, forms::PictureBox& bar, int32_t percent, bool showText);

// Fits width x height into the box keeping the aspect, when it does not fit or force is set.
void FitSizeInBox(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t& outWidth,
                  int32_t& outHeight, bool force);

// Key filters for KeyPress: the key kept (also written back), or 0 to swallow it.
int FilterDigitKey(int& key);
int FilterHexKey(int& key);

// Clamps each value to 0..255.
void ClampRGB(int16_t& red, int16_t& green, int16_t& blue);
void ClampRGB(int& red, int& green, int& blue);
// "FF0010": two upper-case hexadecimal digits a value.
std::string RGBToHex(int32_t red, int32_t green, int32_t blue);

}  // namespace basOrvikMain
