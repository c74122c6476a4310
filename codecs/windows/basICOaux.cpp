// The icon file loader: the entry chosen automatically or in the multi-icon dialog, then drawn.
#include "codecs/windows/basICOaux.h"

#include <algorithm>

#include "app/basOrvikMain.h"
#include "codecs/windows/frmMultiIconEX.h"
#include "platform/basic/numeric.h"

namespace basICOaux {

// -1 marks depths without a colour table as well as unknown ones.
int16_t ColorCountOfBPP(int inBPP) {
    switch (inBPP) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return -1;
    }
}

// Position 0 gives 256 and position 5 gives 32; a position outside the list falls back to 16.
int32_t PNGRenderSize(int inSizeIndex) {
    static constexpr int32_t kSizes[] = {256, 128, 96, 64, 48, 32, 24, 16};
    return inSizeIndex >= 0 && inSizeIndex < 8 ? kSizes[inSizeIndex] : 16;
}

namespace {

// The user's choice in the multi-icon dialog; false when the dialog closed without one.
bool AskUser(const std::string& inFileSpec, int inListMode, int inAcceptPNG, int& outIndex, int& outSizeIndex) {
    MultiIconRequest request;
    request.path = inFileSpec;
    request.listMode = inListMode;
    request.allowPNG = inAcceptPNG != 0;
    // The dialog reads the request while it loads, so it is set before anything of it is touched.
    frmMultiIconEX& dlg = forms::Default<frmMultiIconEX>();
    dlg.Request = &request;
    dlg.lblFileToEdit[0].SetCaption(basOrvikMain::ShortenPath(inFileSpec, 80));
    dlg.Show(forms::vbModal);
    // The request is a local of this function while the form is the shared default instance. The
    // pointer is cleared once the modal call returns, so the form does not keep the address of a
    // dead object.
    dlg.Request = nullptr;
    if (!request.choice) return false;
    outIndex = request.choice->index;
    outSizeIndex = request.choice->sizeIndex;
    return true;
}

}  // namespace

// Returns the zero-based entry drawn, -1 on failure, or -2 when the user closed the dialog without
// choosing, so callers can tell a cancel from a bad file. Type 1 is handled as an icon file, any
// other as a cursor.
int32_t LoadIconFileToDIB(clsICO& inICO, const std::string& inFileSpec, clsDIB& inDIB, int inFileType,
                          int inAllowPicker, int inAcceptPNG, int inListMode, bool inAlphaInTranspAreaFrom0To255) {
    try {
        const bool gdip = basOrvikMain::GDIplusAvailable != 0;
        const bool acceptPNG = inAcceptPNG != 0;
        int32_t index = 0, w = 0, h = 0;
        if (inFileType == 1) {
            int32_t count = 0, first = 0;
            // In this branch `first` stays 0, so without the dialog entry 0 is used. The other
            // branch lets ValidRealIcons set it.
            if (gdip && acceptPNG) {
                count = inICO.ValidIcons(inFileSpec);
                if (count == 0) inICO.ValidItemsPNG(inFileSpec, count);
                if (count == 0) return -1;
            } else {
                inICO.ValidRealIcons(inFileSpec, first, count);
                if (count == 0) return -1;
            }
            // The dialog is skipped for a single entry only when it stands first. With count 1 and
            // first 2 it still opens, unless the picker is not allowed.
            if ((count == 1 && first == 0) || inAllowPicker == 0) {
                if (!inICO.OpenICO(inFileSpec, 1, acceptPNG, inAlphaInTranspAreaFrom0To255, false)) return -1;
                if (first < 0 || first >= inICO.IconCount()) return -1;
                if (!acceptPNG && inICO.IsIconPNG(first)) return -1;
                index = first;
                w = inICO.IconWidth(index);
                h = inICO.IconHeight(index);
                inICO.WidthForPNG(w);
                inICO.HeightForPNG(h);
            } else {
                int sizeIndex = 0;
                if (!AskUser(inFileSpec, inListMode, inAcceptPNG, index, sizeIndex)) return -2;
                // Opened by whether GDI+ is there, not by acceptPNG; a PNG entry the caller does
                // not accept is turned away by the test further down.
                if (!inICO.OpenICO(inFileSpec, 1, gdip, inAlphaInTranspAreaFrom0To255, false)) return -1;
                // The file may have changed meanwhile (an entry removed): an index it no longer has fails.
                if (index < 0 || index >= inICO.IconCount()) return -1;
                if (!acceptPNG && inICO.IsIconPNG(index)) return -1;
                w = inICO.IconWidth(index);
                h = inICO.IconHeight(index);
                if (inICO.IsIconPNG(index)) {
                    // The chosen size only ever shrinks the image. A 256-pixel entry with position
                    // 3 becomes 64, while a 48-pixel one with position 0 stays 48; the result is
                    // then held between SizeMin and SizeMax.
                    const int32_t s = PNGRenderSize(sizeIndex);
                    w = std::min(w, s);
                    h = std::min(h, s);
                    w = std::min(std::max(w, inICO.SizeMin()), inICO.SizeMax());
                    h = std::min(std::max(h, inICO.SizeMin()), inICO.SizeMax());
                    inICO.WidthForPNG(w);
                    inICO.HeightForPNG(h);
                }
            }
        } else {
            if (inICO.ValidCursor(inFileSpec) == 0) return -1;
            if (!inICO.OpenICO(inFileSpec, static_cast<int>(inFileType), acceptPNG, inAlphaInTranspAreaFrom0To255,
                               false))
                return -1;
            // A cursor file offers no choice: entry 0 is the one drawn.
            if (inICO.IconCount() < 1) return -1;
            index = 0;
            w = inICO.IconWidth(0);
            h = inICO.IconHeight(0);
        }
        // An entry without an image (or a PNG entry left undecoded) has nothing to draw.
        if (w < 1 || h < 1 || w > 256 || h > 256) return -1;
        if (inICO.IsIconPNG(index) && !inICO.ProcessedPNG(index)) return -1;
        // inDIB is replaced only after all the checks, so a failure before this point leaves the
        // caller's bitmap alone.
        if (!inDIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true)) return -1;
        // The last argument is true only for 32-bit entries, the depth that can carry alpha.
        inICO.DrawIcon_To_DIB(inDIB, index, 0, 0, inICO.IconBPP(index) == 32);
        return index;
    } catch (...) {
        return -1;
    }
}

}  // namespace basICOaux
