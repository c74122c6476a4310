// What the three text dialogs share: their lists (opacity, screen fonts), the font check, the
// bold, italic and underline toggles, the colour choices, their work boxes and the hand-over
// of picture and mask to the window that opened them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class ICanvasHost;

namespace text_dialog_kit {

// A remembered choice is used when it lies in lo..hi.
constexpr bool InRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

// The frame every text dialog has: its name and caption, the border style, no close box,
// centred on the screen on the button face, measured in pixels.
void DialogWindow(forms::Form& dialog, const std::string& name, const std::string& caption, int borderStyle);

// "100", "95", ... "20"; the index of a remembered percent ((100 - p) \ 5), -1 outside the list.
void FillOpacityList(forms::ComboBox& list);
int OpacityIndex(int percent);
int OpacityOfIndex(int index);

// The numbers first to last as the entries of a list.
void FillNumbers(forms::ComboBox& list, int first, int last);

// Every installed font family, kept sorted by the list.
void FillScreenFonts(forms::ComboBox& list);
// The entry equal to face (exactly); for a Windows face that is not installed the entry of its
// first installed stand-in; else 0.
int DefaultFontIndex(const forms::ComboBox& list, const std::string& face);
// True when the face may be chosen; otherwise says "<face> not available in system." under
// title (empty: the program's short name) and gives false.
bool FontAvailable(const std::string& face, const std::string& title = "");

// The bold, italic and underline toggles: a letter on a face that is raised while the style
// is on and flat while it is off. PlaceStyleToggles puts the three side by side from (x, y) of
// the container (the form without one), with their tips.
void DrawStyleToggle(forms::PictureBox& toggle, int which, bool on);
void PlaceStyleToggles(forms::ControlArray<forms::PictureBox>& toggles, forms::Control* container, int x, int y);

// The colour dialog owned by the dialog, started at black with the custom colours open: the
// colour chosen, or -1 when cancelled.
int32_t ChooseColour(forms::Form& owner);
// The main window's first colour (its first colour swatch); black without a main window.
uint32_t MainFirstColour();

// A picture button with one of the program's pictures and a tip.
void PictureButton(forms::CommandButton& button, const char* picture, const std::string& tip);

// A work box: white, pixel scale, no border, what is drawn kept.
void MakeWorkBox(forms::PictureBox& box);

// The hand-over to the host: its picTemp and picTempMask lose their pictures and take the size
// of picture, which is copied into picTemp at (0, 0) and mask into picTempMask, each made the
// box's picture, the picture first.
void HandOver(ICanvasHost& host, forms::Surface& picture, forms::Surface& mask);

}  // namespace text_dialog_kit
