// The faces of the decorative dialogs' picture buttons, drawn here.
#pragma once

#include "platform/imaging/picture.h"

namespace decor_art {

// A refresh button: a green ring of an arrow round to its head, 20 x 20.
imaging::Picture RefreshPicture();

}  // namespace decor_art
