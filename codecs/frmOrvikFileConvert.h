// The least of the file converter that the save options windows read while it is loaded: its
// name and the two images it holds. The converter window takes this class's place.
#pragma once

#include "core/clsDIB.h"
#include "platform/forms/forms.h"

class frmOrvikFileConvert : public forms::Form {
public:
    frmOrvikFileConvert() { Name = "frmOrvikFileConvert"; }

    // The image as loaded, 32 bits per pixel; its alpha lies in basICOaaa::AlphaValues.
    clsDIB DIBraw;
    // The image as the converter shows it.
    clsDIB DIBdisp;
};
