// Metafiles drawn onto a surface, and a surface saved as an enhanced metafile.
#include "codecs/clsEMF.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/files.h"

#include "platform/basic/numeric.h"
#include "platform/surface/surface.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/metafile.h"
#include "platform/imaging/picture.h"
#include "platform/basic/bytes.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The 88 bytes of an enhanced-metafile header, or false when the file is no EMF.
bool ReadEmfBounds(const std::string& path, gdi::RECT& bounds) {
    std::FILE* f = basic::OpenRegularFile(path);
    if (!f) return false;
    uint8_t h[88];
    bool ok = std::fread(h, 1, sizeof h, f) == sizeof h;
    std::fclose(f);
    if (!ok || !imaging::LooksLikeEMF(h, sizeof h)) return false;
    bounds = {basic::LeI32(h + 8), basic::LeI32(h + 12), basic::LeI32(h + 16), basic::LeI32(h + 20)};
    return true;
}

}  // namespace

bool clsEMF::Load_EMForWMF(const std::string& inFileSpec, forms::Surface& inPic) {
    bool result = false;
    try {
        gdi::RECT b;
        if (!ReadEmfBounds(inFileSpec, b)) {
            // Not an enhanced metafile: the picture loader alone, never resampled.
            inPic.SetPicture(imaging::LoadPictureFile(inFileSpec));
            return !inPic.Picture().IsEmpty();
        }
        const int64_t width = int64_t(b.right) - b.left, height = int64_t(b.bottom) - b.top;
        inPic.SetPicture(imaging::LoadPictureFile(inFileSpec));
        if (inPic.Picture().IsEmpty()) return false;
        const int cw = inPic.InnerWidthPixels(), ch = inPic.InnerHeightPixels();
        // Bounds of no area (or beyond the limits) give nothing to resample to: the rendered
        // picture stays.
        const bool usable = basic::ImageSizeAllowed(width, height);
        if (usable && (std::llabs(cw - width) > 2 || std::llabs(ch - height) > 2)) {
            const int w = int(width), h = int(height);
            if (!DIBwork.CreateBlankDIB(w, h, 32, 0xFFFFFF)) return false;
            int old = gdi::SetStretchBltMode(DIBwork.DIBhDC(), gdi::HALFTONE);
            gdi::StretchBlt(DIBwork.DIBhDC(), 0, 0, w, h, inPic.hDC(), 0, 0, cw, ch, gdi::SRCCOPY);
            gdi::SetStretchBltMode(DIBwork.DIBhDC(), old);
            inPic.SetPicture({});
            bool sized = inPic.ResizeInnerPixels(w, h);
            if (sized) {
                gdi::BitBlt(inPic.hDC(), 0, 0, w, h, DIBwork.DIBhDC(), 0, 0, gdi::SRCCOPY);
                inPic.SetPicture(inPic.Image());
            }
            DIBwork.ClearUp();
            if (!sized) return false;
        }
        result = !inPic.Picture().IsEmpty();
    } catch (...) {
        DIBwork.ClearUp();
        result = false;
    }
    return result;
}

bool clsEMF::SaveEMF(const std::string& inFileSpec, forms::Surface& inPic) {
    try {
        gdi::HDC dc = inPic.hDC();
        if (!dc) return false;
        const gdi::RECT rc{0, 0, inPic.InnerWidthPixels(), inPic.InnerHeightPixels()};
        if (rc.right <= 0 || rc.bottom <= 0) return false;
        const imaging::ReferenceDevice dev = imaging::ReferenceDeviceOf(dc);
        // The frame in hundredths of a millimetre, halves to even.
        auto mmX = [&](int v) { return basic::CLng(double(v) * dev.millimetresX * 100.0 / dev.pixelsX); };
        auto mmY = [&](int v) { return basic::CLng(double(v) * dev.millimetresY * 100.0 / dev.pixelsY); };
        const gdi::RECT frame{mmX(rc.left), mmY(rc.top), mmX(rc.right), mmY(rc.bottom)};
        // One pixel wider and taller than the client rectangle, as the block is copied.
        return imaging::WriteBitmapEMF(inFileSpec, dc, rc.left, rc.top, rc.right - rc.left + 1, rc.bottom - rc.top + 1,
                                       frame, dev);
    } catch (...) {
        return false;
    }
}
