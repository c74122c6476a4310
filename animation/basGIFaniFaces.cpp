// Pictures the animation dialogs draw for themselves.
#include "animation/basGIFaniFaces.h"

#include "platform/forms/controls.h"

namespace basGIFaniFaces {

imaging::Picture WordPicture(const std::string& word, uint32_t back, uint32_t ink) {
    forms::PictureBox box;
    box.FontName = "Tahoma";
    box.FontSize = 8.25;
    // Text is measured on a surface that has a size.
    box.SetInnerSize(8, 8);
    const int w = int(box.TextWidth(word)) + 4, h = int(box.TextHeight(word)) + 2;
    box.SetInnerSize(w, h);
    box.BackColor = back;
    box.Cls();
    box.CurrentX = 2;
    box.CurrentY = 1;
    box.ForeColor = ink;
    box.Print(word);
    return box.Image();
}

}  // namespace basGIFaniFaces
