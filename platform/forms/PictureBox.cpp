#include "platform/forms/PictureBox.h"

#include <algorithm>

namespace forms {

Surface::~Surface() {
    if (dc_) {
        gdi::SelectObject(dc_, old_);
        gdi::DeleteDC(dc_);
    }
    if (bmp_) gdi::DeleteObject(bmp_);
}

bool Surface::SetInnerSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    gdi::BITMAPINFO bi{};
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateDIBSection(nullptr, &bi, gdi::DIB_RGB_COLORS, &bits);
    if (!bmp) return false;
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    if (!dc) {
        gdi::DeleteObject(bmp);
        return false;
    }
    gdi::HGDIOBJ old = gdi::SelectObject(dc, bmp);
    gdi::RECT rc{0, 0, width, height};
    gdi::HBRUSH br = gdi::CreateSolidBrush(BackColor);
    gdi::FillRect(dc, &rc, br);
    gdi::DeleteObject(br);
    if (dc_) {
        gdi::BitBlt(dc, 0, 0, std::min(width, width_), std::min(height, height_), dc_, 0, 0, gdi::SRCCOPY);
        gdi::SelectObject(dc_, old_);
        gdi::DeleteDC(dc_);
        gdi::DeleteObject(bmp_);
    }
    dc_ = dc;
    bmp_ = bmp;
    old_ = old;
    width_ = width;
    height_ = height;
    return true;
}

void PictureBox::SetPicture(const imaging::Picture& pic) {
    picture_ = pic;
    if (!dc_ || pic.kind() != imaging::Picture::Kind::Bitmap) return;
    gdi::HDC src = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(src, pic.Handle());
    if (old) {
        gdi::BitBlt(dc_, 0, 0, pic.Width(), pic.Height(), src, 0, 0, gdi::SRCCOPY);
        gdi::SelectObject(src, old);
    }
    gdi::DeleteDC(src);
}

}  // namespace forms
