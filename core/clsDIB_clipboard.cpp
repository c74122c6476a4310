// The bitmap on and off the clipboard.
#include "core/clsDIB.h"

#include "platform/imaging/clipboard.h"

using namespace gdi;

// Hands the clipboard service a 32-bit copy of the picture, and fills a given bitmap from a
// clipboard image.
void clsDIB::CopyToClipboard() {
    imaging::ClipboardService* cb = imaging::Clipboard();
    if (!DIBhDIB_ || !cb) return;
    // The picture as drawn, in a 32-bit copy with rows from the top.
    void* bits = nullptr;
    HBITMAP copy = CreateSection32(DIBWidth_, DIBHeight_, &bits);
    if (!copy) return;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc) {
        HGDIOBJ old = SelectObject(dc, copy);
        StretchBlt(dc, 0, 0, DIBWidth_, DIBHeight_, DIBhDC_, 0, 0, DIBWidth_, DIBHeight_, SRCCOPY);
        SelectObject(dc, old);
        DeleteDC(dc);
        // The pixels belong to the copy, so they must be handed over after the blit and before
        // DeleteObject.
        cb->SetImage(static_cast<const uint8_t*>(bits), DIBWidth_, DIBHeight_);
    }
    DeleteObject(copy);
}

bool clsDIB::PasteFromClipboard(clsDIB& inDIB) {
    imaging::ClipboardService* cb = imaging::Clipboard();
    if (!cb || cb->OpenedElsewhere() || !cb->HasImage()) return false;
    imaging::Picture pic;
    if (!cb->GetImage(pic) || pic.kind() != imaging::Picture::Kind::Bitmap) return false;
    // From here on the previous content of inDIB is given up, even if the fill then fails; the
    // earlier checks return without touching it.
    if (!inDIB.CreateBlankDIB(pic.Width(), pic.Height(), 32, 0xFFFFFF)) return false;
    return inDIB.FillDIBFromPic(pic);
}
