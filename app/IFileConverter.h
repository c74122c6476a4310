// What the save options dialogs read of the single-file converter while it is loaded: the two
// images it holds. The converter window derives from it.
#pragma once

#include "core/clsDIB.h"
#include "platform/forms/forms.h"

class IFileConverter : public forms::Form {
public:
    // The image as loaded, 32 bits per pixel; its alpha lies in basICOaaa::AlphaValues.
    clsDIB DIBraw;
    // The image as the converter shows it.
    clsDIB DIBdisp;

    // The loaded converter, or nullptr.
    static IFileConverter* Current();
};
