// System colours: a fixed table, so that masks and outlines never change with a desktop theme.
#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {
constexpr COLORREF kFace = colour::kLightGrey;  // the classic 3-D face
constexpr COLORREF kNavy = 0x800000;
}

COLORREF GetSysColor(int index) {
    // The classic standard scheme, with the application workspace of this program.
    static const COLORREF table[] = {
        kFace,              // 0 scroll bar
        0x808000,           // 1 desktop
        kNavy,              // 2 active caption
        colour::kGrey,      // 3 inactive caption
        kFace,              // 4 menu
        colour::kWhite,     // 5 window
        colour::kBlack,     // 6 window frame
        colour::kBlack,     // 7 menu text
        colour::kBlack,     // 8 window text
        colour::kWhite,     // 9 caption text
        kFace,              // 10 active border
        kFace,              // 11 inactive border
        0xABABAB,           // 12 application workspace
        kNavy,              // 13 highlight
        colour::kWhite,     // 14 highlight text
        kFace,              // 15 button face
        colour::kGrey,      // 16 button shadow
        colour::kGrey,      // 17 grey text
        colour::kBlack,     // 18 button text
        colour::kLightGrey,  // 19 inactive caption text
        colour::kWhite,     // 20 button highlight
        colour::kBlack,     // 21 3-D dark shadow
        kFace,              // 22 3-D light
        colour::kBlack,     // 23 tooltip text
        0xE1FFFF,           // 24 tooltip back
        0xB5B5B5,           // 25
        kNavy,              // 26 hot light
        0xD08410,           // 27 gradient active caption
        colour::kLightGrey,  // 28 gradient inactive caption
        kNavy,              // 29 menu highlight
        kFace,              // 30 menu bar
    };
    if (index < 0 || index >= int(sizeof table / sizeof table[0])) return 0;
    return table[index];
}

BOOL OleTranslateColor(uint32_t color, COLORREF* out) {
    COLORREF c;
    if ((color & 0xFF000000u) == 0x80000000u) {
        int index = int(color & 0xFFFF);
        if (index > 30) return 0;
        c = GetSysColor(index);
    } else if ((color & 0xFF000000u) == 0x01000000u || (color & 0xFF000000u) == 0x02000000u || color <= 0xFFFFFF) {
        // Palette references become their RGB part.
        c = color & 0xFFFFFF;
    } else {
        return 0;
    }
    if (out) *out = c;
    return 1;
}

}  // namespace gdi
