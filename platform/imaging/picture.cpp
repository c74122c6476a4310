#include "platform/imaging/picture.h"

namespace imaging {

Picture Picture::FromBitmap(gdi::HBITMAP bmp) {
    Picture p;
    gdi::BITMAP bm;
    if (!bmp || gdi::GetObject(bmp, sizeof bm, &bm) == 0) {
        if (bmp) gdi::DeleteObject(bmp);
        return p;
    }
    p.kind_ = Kind::Bitmap;
    p.bmp_ = std::make_shared<Owned>();
    p.bmp_->h = bmp;
    p.width_ = bm.bmWidth;
    p.height_ = bm.bmHeight;
    return p;
}

Picture Picture::Other(Kind kind, int width, int height) {
    Picture p;
    if (kind == Kind::Bitmap || kind == Kind::Empty) return p;
    p.kind_ = kind;
    p.width_ = width;
    p.height_ = height;
    return p;
}

}  // namespace imaging

#include "platform/imaging/clipboard.h"

namespace imaging {
namespace {
ClipboardService* g_clipboard = nullptr;
}
ClipboardService* Clipboard() { return g_clipboard; }
void SetClipboard(ClipboardService* service) { g_clipboard = service; }
}  // namespace imaging
