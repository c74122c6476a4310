// A picture object as picture boxes, the clipboard and the picture loader hand it around: empty,
// a bitmap, an icon or a metafile, with its size in pixels.
#pragma once

#include "platform/gdi/gdi.h"

#include <memory>
#include <string>

namespace imaging {

struct Metafile;

class Picture {
public:
    enum class Kind { Empty, Bitmap, Icon, Metafile };

    Picture() = default;
    // Takes ownership of the bitmap.
    static Picture FromBitmap(gdi::HBITMAP bmp);
    // A picture of another kind without pixels of its own here (icons and metafiles carry
    // their own drawing); it only has a size.
    static Picture Other(Kind kind, int width, int height);
    // A metafile picture: shares the immutable record list; its size is the loader's size.
    static Picture FromMetafile(std::shared_ptr<const Metafile> mf);
    // The records of a metafile picture, else nullptr.
    const std::shared_ptr<const Metafile>& MetafileData() const { return mf_; }

    Kind kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == Kind::Empty; }
    gdi::HBITMAP Handle() const { return bmp_ ? bmp_.get()->h : nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Where a picture used as a mouse cursor points; -1 means its centre.
    int HotX() const { return hotX_; }
    int HotY() const { return hotY_; }
    void SetHotSpot(int x, int y) { hotX_ = x; hotY_ = y; }

private:
    struct Owned {
        gdi::HBITMAP h = nullptr;
        ~Owned() { if (h) gdi::DeleteObject(h); }
    };
    Kind kind_ = Kind::Empty;
    std::shared_ptr<Owned> bmp_;  // pictures are shared by reference, as the callers hand them on
    std::shared_ptr<const Metafile> mf_;
    int width_ = 0, height_ = 0;
    int hotX_ = -1, hotY_ = -1;
};

// The picture loader: BMP and JPEG files, and the first image of a GIF (through the installed GIF
// decoder, transparent pixels white), as bitmap pictures (fourth bytes 0); WMF and EMF files as
// metafile pictures; an empty picture for anything else or a file that fails.
Picture LoadPictureFile(const std::string& path);
// Draws a metafile picture so that it fills dest of hdc; false for other pictures.
bool PlayPicture(gdi::HDC hdc, const Picture& pic, const gdi::RECT& dest);

}  // namespace imaging
