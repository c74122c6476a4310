// ==== Stand-in until the reader's side of clsICO lands (dropped at merge) ====
#include "codecs/clsICO.h"

bool clsICO::SetAlphaBytes(const ByteArray2D& inAlphaArray) {
    try {
        if (!inAlphaArray.Allocated()) return false;
        AlphaStore_ = inAlphaArray;
        return true;
    } catch (...) {
        return false;
    }
}
// ==== end of stand-in ====
