// The form kit: what every dialog's constructor and events are written with, so that each
// dialog reads alike. Twips and pixels convert with PixelsToTwips and TwipsToPixels
// (platform/surface/surface.h).
#pragma once

#include <initializer_list>

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

namespace forms {

// Places a control at a position (and size) given in pixels of its container, kept in twips.
inline void PlacePixels(Control& c, int x, int y) { c.Move(PixelsToTwips(x), PixelsToTwips(y)); }
inline void PlacePixels(Control& c, int x, int y, int w, int h) {
    c.Move(PixelsToTwips(x), PixelsToTwips(y), PixelsToTwips(w), PixelsToTwips(h));
}
// Puts a control into a container and places it there in pixels.
inline void PlaceIn(Control& c, Control& container, int x, int y, int w, int h) {
    c.SetContainer(&container);
    PlacePixels(c, x, y, w, h);
}

// A dialog's frame: its border style, no minimise or maximise button and no task-bar entry;
// NoControlBox also takes the close button and the system menu off the title bar.
enum class TitleBar { WithControlBox, NoControlBox };
inline void DialogFrame(Form& f, int borderStyle, TitleBar bar = TitleBar::WithControlBox) {
    f.BorderStyle = borderStyle;
    f.ControlBox = bar == TitleBar::WithControlBox;
    f.MinButton = false;
    f.MaxButton = false;
    f.ShowInTaskbar = false;
}

// Every control of the form in the face `face`; the buttons given in bold `buttonFace`.
inline void SetFaces(Form& f, const char* face, std::initializer_list<CommandButton*> buttons, const char* buttonFace) {
    for (Control* c : f.Controls()) {
        if (auto* a = dynamic_cast<Appearance*>(c)) a->FontName = face;
    }
    for (CommandButton* b : buttons) {
        b->FontName = buttonFace;
        b->FontBold = true;
    }
}

// Runs one step of an event whose steps are independent: an exception it throws is dropped,
// so that the next step still runs. True when the step ran to its end.
template <class F>
bool Step(F&& f) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace forms
