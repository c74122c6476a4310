// The program's own pictures loaded by name from the compiled resources.
#include "platform/forms/respicture.h"

#include <string>

#include "platform/basic/image_limits.h"
#include "platform/basic/resources.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/imaging.h"

namespace forms {

// Looks a picture up by name among the compiled resources, decodes it and flattens it onto one
// solid colour in a 32-bit bitmap. The one-argument form only picks the colour: it reads the
// button face at each call, so pictures loaded earlier keep the old one.
imaging::Picture LoadResPicture(std::string_view name) {
    return LoadResPicture(name, gdi::GetSysColor(gdi::COLOR_BTNFACE));
}

imaging::Picture LoadResPicture(std::string_view name, uint32_t backColor) {
    std::span<const uint8_t> bytes = basic::ResourceBytes(name);
    if (bytes.empty() && !name.ends_with(".png")) bytes = basic::ResourceBytes(std::string(name) + ".png");
    if (bytes.empty()) return {};
    imaging::Image img;
    if (!imaging::DecodeBytes(bytes.data(), bytes.size(), img) || img.Empty() ||
        !basic::ImageSizeAllowed(img.width, img.height))
        return {};
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(img.width, img.height, &bits);
    if (!bmp || !bits) {
        if (bmp) gdi::DeleteObject(bmp);
        return {};
    }
    auto* px = static_cast<uint8_t*>(bits);
    const size_t n = size_t(img.width) * size_t(img.height);
    for (size_t i = 0; i < n; ++i) {
        // The bytes lie in the order blue, green, red, while backColor has red lowest: 0x00FF8040
        // is stored as FF, 80, 40.
        px[i * 4 + 0] = uint8_t(backColor >> 16);
        px[i * 4 + 1] = uint8_t(backColor >> 8);
        px[i * 4 + 2] = uint8_t(backColor);
    }
    imaging::DrawOnto(img, px, ptrdiff_t(img.width) * 4, img.width, img.height);
    // Done last, after DrawOnto, so that whatever the drawing left in the fourth bytes is cleared.
    for (size_t i = 0; i < n; ++i) px[i * 4 + 3] = 0;
    return imaging::Picture::FromBitmap(bmp);
}

}  // namespace forms
