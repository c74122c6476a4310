// What the colour-depth dialog and the palette editor share, both working on a copy of the
// animation window's animation with a preview, film strip and player of their own: the hand-over
// texts read at load, the preview bound to their controls, the work bitmaps, the blink of the
// selection frame, the entry under a click on the preview and the write-back of the copy.
#pragma once

#include <cstdint>
#include <string>

#include "animation/basGIFaniPreview.h"

class clsDIB;
class clsGIF;

namespace forms {
class ComboBox;
class CommandButton;
class PictureBox;
class ShapeControl;
class Timer;
class VScrollBar;
template <class T>
class ControlArray;
}  // namespace forms

namespace basGIFaniToolDialog {

// ---- design (pixels of the dialog) ----
// The preview: its grey base at (x, y, w, h) holding the hidden full-size frame and the display.
void DesignPreview(forms::PictureBox& base, forms::PictureBox& frame, forms::PictureBox& display, int x, int y, int w,
                   int h);
// The film strip's base at (x, y, w, h) with the strip beside its scroll bar, and the palettes
// view in the same place.
void DesignFilm(forms::PictureBox& base, forms::PictureBox& film, forms::VScrollBar& bar, forms::PictureBox& palettes,
                int x, int y, int w, int h);
// The hidden work pictures: the film's edge, the pattern tile and the scratch pictures.
void DesignWorkPictures(forms::PictureBox& edge, forms::PictureBox& pattern, forms::PictureBox& scratch);
// The previous and next frame buttons.
void DesignStepButtons(forms::ControlArray<forms::CommandButton>& buttons);

// The window's current frame and film position handed in as DialogText and DialogText2, each
// emptied once read: an empty text (or a frame below 1, a negative position) gives frame 1 and
// position 0.
void ReadHandOver(int16_t& outFrame, int16_t& outFilmPosition);
// The backgrounds the dialogs offer under transparent areas ("Orignal Setting", "Show Transparent
// Color", "Add Pattern To Transparent Area"), with one selected.
void FillPatternList(forms::ComboBox& list, int selected);
// The display, background and player bitmaps at the logical screen's size (24 bits, black, rows
// top-down), the background filled with back, and picFrame at that size.
void MakeWorkBitmaps(clsGIF& gif, clsDIB& display, clsDIB& background, clsDIB& player, uint32_t back,
                     forms::PictureBox& picFrame);
// One tick of the selection frame's blink: white and grey by turns while the palettes show; else
// white, and the timer stops.
void Blink(forms::ShapeControl& frame, int16_t& state, bool palettesShown, forms::Timer& timer);
// The palette entry of the pixel at (X, Y) of the frame's own image; -1 outside the image.
int EntryUnderPoint(clsGIF& gif, int frame, float X, float Y);
// The whole animation with its comment written to path; false when it could not be written.
bool WriteWhole(clsGIF& gif, const std::string& path);

// The preview of a dialog with the members both dialogs name alike.
template <class D>
GIFaniPreviewHost PreviewHostOf(D& d, clsGIF* gif) {
    GIFaniPreviewHost h;
    h.gif = gif;
    h.picFilm = &d.picFilm;
    h.picFilmEdge = &d.picFilmEdge;
    h.vsbFilm = &d.vsbFilm;
    h.picDispBase = &d.picDispBase;
    h.picDisp = &d.picDisp;
    h.picFrame = &d.picFrame;
    h.picTemp = &d.picTemp;
    h.picPattern = &d.picPattern;
    h.cboFrame = &d.cboFrame;
    h.cboBgdPattern = &d.cboBgdPattern;
    h.Timer1 = &d.Timer1;
    h.DisplayDIB = &d.DisplayDIB;
    h.BackgroundDIB = &d.BackgroundDIB;
    h.ComposeDIB = &d.PlayerDIB;
    h.FrameCountCache = &d.FrameCount;
    h.WindowBusy = &d.Busy;
    h.DisplayBackColor = &d.DisplayBackColor;
    h.FilmBackColor = &d.FilmBackColor;
    h.RedrawCurrentFrame = [&d] { d.cboFrame_Click(); };
    h.VisiblePlayerButtons = [&d]() -> GIFaniPlayerButtons { return {&d.cmdOperation[2], &d.cmdOperation[3]}; };
    h.ActualSizePattern = false;
    return h;
}

}  // namespace basGIFaniToolDialog
