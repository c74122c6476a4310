// Windows metafiles (EMF and WMF) onto a drawing surface (a picture box), and a surface's
// client area out as a new enhanced metafile.
#pragma once

#include "core/clsDIB.h"

#include <string>

namespace forms {
class Surface;
}

class clsEMF {
public:
    clsEMF() = default;
    ~clsEMF() = default;
    clsEMF(const clsEMF&) = delete;
    clsEMF& operator=(const clsEMF&) = delete;

    // Puts the metafile's picture into inPic (a picture box sizes itself to its picture); an EMF whose
    // rendered size is more than 2 pixels off its header bounds is resampled to the bounds.
    // True when the box then holds a picture.
    bool Load_EMForWMF(const std::string& inFileSpec, forms::Surface& inPic);
    // Writes inPic's client area, one pixel wider and taller, as a bitmap inside a new enhanced
    // metafile. False when the box has no drawing or no metafile was written.
    bool SaveEMF(const std::string& inFileSpec, forms::Surface& inPic);

private:
    clsDIB DIBwork;
};
