// The animation window's preview: the controls it binds and the events it relays.
#include "animation/frmOrvikGIFani.h"

#include "codecs/clsGIF.h"
#include "core/clsDIB.h"

// Connects the animation window to its preview object, which draws and plays frames without
// knowing the window class. The host structure lends raw pointers to controls, images and fields
// that the window goes on owning, so the preview sees current values and can reach back through
// the callbacks. The wiring then sends the window's events the other way, to the preview's
// methods.
GIFaniPreviewHost frmOrvikGIFani::PreviewHost() {
    GIFaniPreviewHost h;
    h.gif = cGIF.get();
    h.picFilm = &picFilm;
    h.picFilmEdge = &picFilmEdge;
    h.vsbFilm = &vsbFilm;
    h.picDispBase = &picDispBase;
    h.picDisp = &picDisp;
    h.picFrame = &picFrame;
    h.picTemp = &picTemp;
    h.picPattern = &picPattern;
    h.cboFrame = &cboFrame;
    h.cboBgdPattern = &cboBgdPattern;
    h.Timer1 = &Timer1;
    h.DisplayDIB = DisplayDIB.get();
    h.BackgroundDIB = BackgroundDIB.get();
    h.PatternDIB = PatternDIB.get();
    h.ComposeDIB = ComposeDIB.get();
    h.FrameCountCache = &FrameCountCache;
    h.WindowBusy = &WindowBusy;
    h.DisplayBackColor = &DisplayBackColor;
    h.FilmBackColor = &FilmBackColor;
    h.RedrawCurrentFrame = [this] { cboFrame_Click(); };
    h.AfterFillFrameList = [this] { FillFrameDataList(); };
    h.LetEventsRun = [this] { LetEventsRun(); };
    // The pair of the panel on show (GIFaniOperationPanel order).
    h.VisiblePlayerButtons = [this]() -> GIFaniPlayerButtons {
        // The first visible panel decides which Animate and Stop pair is returned; the default
        // case covers the Resize panel, the last one in the range.
        for (int i = GIFaniPanelMain; i <= GIFaniPanelResize; ++i) {
            if (!fraOperation[i].Visible()) continue;
            switch (i) {
                case GIFaniPanelMain: return {&cmdGIFaniMain[MainAnimate], &cmdGIFaniMain[MainStop]};
                case GIFaniPanelMinimize: return {&cmdMinimize[1], &cmdMinimize[2]};
                case GIFaniPanelModifySettings: return {&cmdModifySettings[3], &cmdModifySettings[4]};
                case GIFaniPanelFrameSeries: return {&cmdEditImageSeries[SeriesAnimate], &cmdEditImageSeries[SeriesStop]};
                default: return {&cmdResize[1], &cmdResize[2]};
            }
        }
        // With no panel visible the pair is empty, so a caller has to expect null pointers.
        return {};
    };
    h.ActualSizePattern = true;
    return h;
}

void frmOrvikGIFani::WirePreview() {
    // The surfaces the preview draws on count in pixels (the design draws the film's edge
    // picture, the pattern tile and its font).
    picDispBase.SetScaleMode(forms::vbPixels);
    picDisp.SetScaleMode(forms::vbPixels);
    picFilm.SetScaleMode(forms::vbPixels);
    picFrame.SetScaleMode(forms::vbPixels);
    picTemp.SetScaleMode(forms::vbPixels);
    picFilm.ForeColor = 0x000000;

    picDisp.Click.Connect([this] { Preview.StopPlayback(); });
    picDispBase.Click.Connect([this] { Preview.StopPlayback(); });
    auto filmScrolled = [this] {
        // The scroll bar counts from 0 and the thumbnails from frame 1: a value of 4 draws from
        // frame 5.
        if (cboFrame.ListCount() > 0) Preview.DrawFilmThumbnails(vsbFilm.Value() + 1);
    };
    // Both events are connected, so the film follows the thumb while it is dragged as well as
    // after it is released.
    vsbFilm.Change.Connect(filmScrolled);
    vsbFilm.Scroll.Connect(filmScrolled);
    cboBgdPattern.Click.Connect([this] { Preview.cboBgdPattern_Click(); });
    picFilm.MouseUp.Connect([this](int, int, float, float y) { Preview.FilmClickToFrame(y); });
    // The button's index is passed on as it is, and StepFrame picks the direction from it.
    cmdUpDown.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { Preview.StepFrame(i); }); });
    Timer1.TimerEvent.Connect([this] { Preview.PlayNextFrame(); });
}
