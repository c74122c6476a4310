// What the colour-depth dialog and the palette editor share, both working on a copy of the
// animation window's animation with a preview, film strip and player of their own: the hand-over
// texts and the work file read at load, the preview bound to their controls, the work bitmaps,
// the player panel (step buttons, film strip, the operation row's views, Animate and Stop), the
// blink of the selection frame, the entry under a click on the preview, the reading for Restore
// and the hand-back at Close. The templates take a dialog whose members are named alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "animation/basGIFaniPreview.h"
#include "animation/tool_requests.h"
#include "platform/forms/controls.h"
#include "platform/forms/formkit.h"
#include "platform/forms/forms.h"

class clsDIB;
class clsGIF;

namespace forms {
class ShapeControl;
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

// The window's current frame and film position as the request hands them in: a frame below 1
// gives frame 1, a negative position 0; without a request, frame 1 at position 0.
void ReadHandOver(const WorkFileRequest* request, int16_t& outFrame, int16_t& outFilmPosition);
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

// ---- the work file ----
// The work file read into gif: GIF_OK, the reader's failure, or GIF_NoFrame for a file without
// frames.
int32_t ReadWorkFile(clsGIF& gif, const std::string& path);
// Form_Load's reading of the work file at path into gif. A missing file says "File not found"
// with its path; it and a file that does not load give false and set closeOnActivate, so that
// the dialog closes when it shows.
bool OpenWorkFile(clsGIF& gif, const std::string& path, int16_t& closeOnActivate, const char* boxTitle);
// Form_Activate: a dialog whose load failed is unloaded; true once, at the first activation after
// a good load, when its set-up is due.
bool FirstActivationDue(forms::Form& dialog, int16_t closeOnActivate, int16_t& firstActivation);

enum class RestoreRead { Read, Missing, Failed };
// Restore's reading of the work file into gif. A missing file says missingText and turns the
// Restore button off; a file that does not load says failedText through gif's error box.
RestoreRead ReadForRestore(clsGIF& gif, const std::string& path, const char* missingText, const char* failedText,
                           forms::CommandButton& restoreButton, const char* boxTitle);
// Close's hand-back: a changed copy with frames is written over the work file at path and the
// request answers changed. Otherwise, or when the write fails (after "Failed to save reduction
// to temp file."), the work file is deleted and the request answers nothing changed.
void HandBack(bool changed, clsGIF& gif, const std::string& path, WorkFileRequest* request, const char* boxTitle);

// The strip scrolled so that the selected frame (index, from 0) is among its four cells.
void KeepFrameInFilm(forms::VScrollBar& bar, int index, int frameCount);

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

// ---- the player panel ----
// The step buttons, the film strip's scrolling and clicks, and a click on the preview's base
// (which stops the player).
template <class D>
void ConnectPlayer(D& d) {
    d.cmdUpDown.ForEach([&d](forms::CommandButton& b, int i) { b.Click.Connect([&d, i] { d.Preview.StepFrame(i); }); });
    auto film = [&d] {
        if (d.Busy != 0) return;
        if (d.FrameCount > 0 && d.cboFrame.ListCount() > 0)
            d.Preview.DrawFilmThumbnails(std::min<int>(d.vsbFilm.Value() + 1, d.FrameCount));
        forms::DoEvents();
    };
    d.vsbFilm.Change.Connect(film);
    d.vsbFilm.Scroll.Connect(film);
    d.picFilm.MouseUp.Connect([&d](int, int, float, float y) { d.Preview.FilmClickToFrame(y); });
    d.picDispBase.Click.Connect([&d] { d.StopPlayback(); });
}

// The operation row: 0 the palettes, 1 the frames, 2 Animate (the frames show and the player
// starts; playerFrame, the dialog's copy of the player's frame, goes back to 0), 3 Stop (the
// selected frame shows again), 4 Restore, 5 Close.
template <class D>
void OperationRow_Click(D& d, int Index, int16_t& playerFrame) {
    switch (Index) {
        case 0:
        case 1:
            d.StopPlayback();
            d.ShowPaletteView(Index == 0);
            break;
        case 2:
            if (d.FrameCount > 1) {
                if (d.PaletteViewShown()) d.ShowPaletteView(false);
                forms::DoEvents();
                d.Preview.StartPlayback(d.cmdOperation[2], d.cmdOperation[3]);
                playerFrame = 0;
                forms::DoEvents();
            } else {
                d.Timer1.SetEnabled(false);
            }
            break;
        case 3: d.Preview.StopButton_Click(d.cmdOperation[2], d.cmdOperation[3]); break;
        case 4: d.Restore(); break;
        case 5: d.CloseWindow(); break;
        default: break;
    }
}

// The first activation's views: the work bitmaps, the preview and strip fitted, the handed-over
// frame selected and the strip at the handed-over position.
template <class D>
void ShowHandedOverFrame(D& d) {
    MakeWorkBitmaps(*d.WorkGIF, d.DisplayDIB, d.BackgroundDIB, d.PlayerDIB, d.DisplayBackColor, d.picFrame);
    forms::Step([&d] {
        d.Preview.DrawFilmEdges();
        d.Preview.FitThumbnailSize();
        d.Preview.FitDisplay();
        d.Preview.SetFilmScrollRange();
    });
    if (d.StartFrame - 1 < d.cboFrame.ListCount()) d.cboFrame.SetListIndex(d.StartFrame - 1);
    d.vsbFilm.SetValue(d.StartFilmPosition);
    forms::Step([&d] { d.Preview.DrawFilmThumbnails(std::min<int>(d.vsbFilm.Value() + 1, d.FrameCount)); });
    d.cboFrame_Click();
}

// The views emptied with the copy: the player stopped, no frames listed, no frame shown.
template <class D>
void EmptyViews(D& d) {
    d.StopPlayback();
    d.cboFrame.Clear();
    if (d.WorkGIF) d.WorkGIF->ClearUp();
    d.picDisp.SetPicture(imaging::Picture());
    d.picDisp.Cls();
    d.lblCurrentFrameCount.SetCaption("");
}

// Form_Unload's release of the timers, the work bitmaps and the copy.
template <class D>
void ReleaseWork(D& d) {
    forms::Step([&d] { d.Timer1.SetEnabled(false); });
    forms::Step([&d] { d.Timer2.SetEnabled(false); });
    for (auto* b : {&d.DisplayDIB, &d.BackgroundDIB, &d.PlayerDIB}) forms::Step([b] { b->ClearUp(); });
    forms::Step([&d] {
        if (d.WorkGIF) d.WorkGIF->ClearUp();
    });
}

}  // namespace basGIFaniToolDialog
