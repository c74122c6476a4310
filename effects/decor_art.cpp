// The faces of the decorative dialogs' picture buttons.
#include "effects/decor_art.h"

#include "platform/forms/forms.h"

namespace decor_art {

imaging::Picture RefreshPicture() {
    forms::PictureBox face;
    face.SetInnerSize(20, 20);
    face.BackColor = forms::vbButtonFace;
    face.Cls();
    face.DrawWidth = 2;
    face.Circle(10, 10, 6, 0x008000, 0.6, 5.6);
    face.DrawWidth = 1;
    face.Line(15, 3, 15, 8, 0x008000);
    face.Line(15, 8, 10, 8, 0x008000);
    return face.Image();
}

}  // namespace decor_art
