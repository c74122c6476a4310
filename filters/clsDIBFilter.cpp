// What every filter shares: the row progress and the work copy of a target.
#include "filters/clsDIBFilter.h"

#include "platform/basic/numeric.h"

void clsDIBFilter::RaiseRowProgress(int32_t row, int32_t denominator, bool store) {
    if (denominator <= 0) return;
    int32_t percent = basic::CLng(double(row) / double(denominator) * 100.0);
    if (store) LastPercent = int16_t(percent);
    Progress.Raise(percent);
}

namespace filter_detail {

bool HasPixels(clsDIB& dib) {
    return dib.DIBhDIB() && dib.DIBBitsPtr() && dib.DIBWidth() > 0 && dib.DIBHeight() > 0 &&
           int64_t(dib.BytesPerScanline()) == int64_t(dib.DIBWidth()) * 4;
}

bool MakeWorkCopy(clsDIB& target, clsDIB& copy) {
    // The copy keeps the target's row order, so that element (x, y) of both is the same pixel.
    if (!copy.CreateBlankDIB(target.DIBWidth(), target.DIBHeight(), 32, 0xFFFFFF, target.BottomUp(), true))
        return false;
    copy.PaintFromDIBtoDIB(target, copy, 0, 0);
    return true;
}

}  // namespace filter_detail
