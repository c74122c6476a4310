// System colours: a fixed table, so that masks and outlines never change with a desktop theme.
#include "platform/gdi/gdi_internal.h"

namespace gdi {

COLORREF GetSysColor(int index) {
    static const COLORREF table[] = {
        0xC8D0D4,  // 0 scroll bar
        0xA56E3A,  // 1 desktop
        0x6A240A,  // 2 active caption
        0x808080,  // 3 inactive caption
        0xC8D0D4,  // 4 menu
        0xFFFFFF,  // 5 window
        0x000000,  // 6 window frame
        0x000000,  // 7 menu text
        0x000000,  // 8 window text
        0xFFFFFF,  // 9 caption text
        0xC8D0D4,  // 10 active border
        0xC8D0D4,  // 11 inactive border
        0xABABAB,  // 12 application workspace
        0x6A240A,  // 13 highlight
        0xFFFFFF,  // 14 highlight text
        0xC8D0D4,  // 15 button face
        0x808080,  // 16 button shadow
        0x808080,  // 17 grey text
        0x000000,  // 18 button text
        0xC8D0D4,  // 19 inactive caption text
        0xFFFFFF,  // 20 button highlight
        0x404040,  // 21 3-D dark shadow
        0xC8D0D4,  // 22 3-D light
        0x000000,  // 23 tooltip text
        0xE1FFFF,  // 24 tooltip back
        0xB5B5B5,  // 25
        0x800000,  // 26 hot light
        0xF0CAA6,  // 27 gradient active caption
        0xC0C0C0,  // 28 gradient inactive caption
        0x6A240A,  // 29 menu highlight
        0xC8D0D4,  // 30 menu bar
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
