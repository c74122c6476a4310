// Picture objects: made from bitmaps and metafiles, loaded from files, played, and the clipboard.
#include "platform/imaging/picture.h"
#include "platform/basic/image_limits.h"

#include "platform/imaging/imaging.h"
#include "platform/imaging/metafile.h"
#include "platform/imaging/metafile_internal.h"
#include "platform/basic/files.h"

#include <cstdio>
#include <vector>

namespace imaging {

// Makes pictures from bitmaps, metafiles or a bare size, and loads them from files by content, not
// by name. LoadPictureFile tries the metafile signatures first and then the image decoder, ending
// in FromMetafile or FromBitmap; unusable input gives an empty picture. FromBitmap owns the handle
// from the call on and deletes it even when it cannot be read, so callers must not delete it
// themselves. The clipboard service at the end is one pointer shared by the whole program.
Picture Picture::FromBitmap(gdi::HBITMAP bmp) {
    Picture p;
    gdi::BITMAP bm;
    if (!bmp || gdi::GetObject(bmp, sizeof bm, &bm) == 0) {
        if (bmp) gdi::DeleteObject(bmp);
        return p;
    }
    p.kind_ = Kind::Bitmap;
    // Copies of the picture share this holder, and the bitmap is deleted when the last of them
    // goes.
    p.bmp_ = std::make_shared<Owned>();
    p.bmp_->h = bmp;
    p.width_ = bm.bmWidth;
    p.height_ = bm.bmHeight;
    return p;
}

Picture Picture::FromMetafile(std::shared_ptr<const Metafile> mf) {
    Picture p;
    if (!mf || mf->width <= 0 || mf->height <= 0) return p;
    p.kind_ = Kind::Metafile;
    p.width_ = mf->width;
    p.height_ = mf->height;
    // Moved last, because the move empties mf and the size is read through it.
    p.mf_ = std::move(mf);
    return p;
}

namespace {
// A WMF starts with the placeable key, or with a header of type 1 or 2 and 9 words.
bool LooksLikeWMF(const uint8_t* d, size_t n) {
    if (n >= 4 && mf::LeU32(d) == 0x9AC6CDD7u) return true;
    // The version word is tested here although ReadWmf does not look at it; other data that
    // happens to begin with 1 or 2 goes on to the image decoder.
    return n >= 18 && (mf::LeU16(d) == 1 || mf::LeU16(d) == 2) && mf::LeU16(d + 2) == 9 &&
           (mf::LeU16(d + 4) == 0x300 || mf::LeU16(d + 4) == 0x100);
}
}  // namespace

Picture LoadPictureFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    // Regular files only: a pipe or device never blocks the loader.
    if (!basic::ReadRegularFile(path, bytes, int64_t(mf::kMaxMetafileBytes))) return {};
    if (LooksLikeEMF(bytes.data(), bytes.size()) || LooksLikeWMF(bytes.data(), bytes.size()))
        return Picture::FromMetafile(ReadMetafile(bytes.data(), bytes.size()));
    Image img;
    if (!DecodeBytes(bytes.data(), bytes.size(), img)) return {};
    const bool gif = img.format == Format::GIF;
    if (img.format != Format::BMP && img.format != Format::JPEG && !gif) return {};
    // The loop below reads exactly width * height * 4 bytes, so the decoded buffer must have that
    // size.
    if (!basic::ImageSizeAllowed(img.width, img.height) || img.bgra.size() != size_t(img.width) * size_t(img.height) * 4)
        return {};
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(img.width, img.height, &bits);
    if (!bmp || !bits) {
        if (bmp) gdi::DeleteObject(bmp);
        return {};
    }
    auto* dst = static_cast<uint8_t*>(bits);
    const uint8_t* src = img.bgra.data();
    for (size_t i = 0, n = size_t(img.width) * size_t(img.height); i < n; ++i) {
        // A GIF's transparent pixels have no colour of their own: they show white.
        const bool clear = gif && src[i * 4 + 3] == 0;
        dst[i * 4 + 0] = clear ? 255 : src[i * 4 + 0];
        dst[i * 4 + 1] = clear ? 255 : src[i * 4 + 1];
        dst[i * 4 + 2] = clear ? 255 : src[i * 4 + 2];
        dst[i * 4 + 3] = 0;
    }
    return Picture::FromBitmap(bmp);
}

bool PlayPicture(gdi::HDC hdc, const Picture& pic, const gdi::RECT& dest) {
    // A picture from Other can have the metafile kind without any records, so both are tested.
    if (pic.kind() != Picture::Kind::Metafile || !pic.MetafileData()) return false;
    return PlayMetafile(hdc, *pic.MetafileData(), dest);
}

// A bitmap kind is refused, since it would have no handle behind it; the result is then empty.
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
// Not owned: SetClipboard only stores the pointer, so the service must outlive its use. It is null
// until one is set.
ClipboardService* g_clipboard = nullptr;
}
ClipboardService* Clipboard() { return g_clipboard; }
void SetClipboard(ClipboardService* service) { g_clipboard = service; }
}  // namespace imaging
