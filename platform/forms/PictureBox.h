// Picture boxes and forms as the bitmap code draws on them: a device context over the box's
// own 32-bit image, its inner size in pixels, and its Picture. The windowed controls build on
// this surface.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/imaging/picture.h"

namespace forms {

class Surface {
public:
    Surface() = default;
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Resizes the drawing surface (inner size in pixels); its content is kept where it fits
    // and the rest is the back colour.
    bool SetInnerSize(int width, int height);
    gdi::HDC hDC() const { return dc_; }
    // Inner size in the scale units, which are pixels here.
    double ScaleWidth() const { return width_; }
    double ScaleHeight() const { return height_; }
    uint32_t BackColor = 0xFFFFFF;

protected:
    gdi::HDC dc_ = nullptr;

private:
    gdi::HBITMAP bmp_ = nullptr;
    gdi::HGDIOBJ old_ = nullptr;
    int width_ = 0, height_ = 0;
};

class PictureBox : public Surface {
public:
    // Assigning a picture draws it at the top-left of the surface.
    void SetPicture(const imaging::Picture& pic);
    const imaging::Picture& Picture() const { return picture_; }

private:
    imaging::Picture picture_;
};

class Form : public Surface {};

}  // namespace forms
