// clsICO: the checks, OpenICO as icon and as cursor (PNG entries on and off), every entry drawn
// and its alpha read, the same from memory, and the image openers' icon file loader (no picker).
#include "codecs/clsICO.h"
#include "codecs/windows/basICOaux.h"
#include "fuzz/fuzz_util.h"

namespace {

void DrawAll(clsICO& ico) {
    const int n = ico.IconCount();
    fuzzutil::SmallDC dc;
    for (int i = 0; i < n && i < 16; ++i) {
        clsDIB dib;
        if (dib.CreateBlankDIB(48, 48, 32)) ico.DrawIcon_To_DIB(dib, i, 0, 0, true);
        ico.DrawImageICO(dc.dc(), i, 2, 2);
        ico.DrawMask(dc.dc(), i, 0, 0);
        ByteArray2D a;
        ico.GetAlphaBytes(i, a);
    }
    (void)ico.SeekIcon(32, 32, 32);
    (void)ico.SeekIcon_Size(16, 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, size_t size) {
    // PNG entries get their CRCs made right, as the fuzzer cannot.
    const std::vector<uint8_t> fixed = fuzzutil::WithEmbeddedPNGCRCs(raw, size);
    const uint8_t* data = fixed.data();
    const std::string path = fuzzutil::WriteInput(data, size, "in.ico");
    {
        clsICO ico;
        int32_t first = 0, total = 0;
        (void)ico.ValidIcons(path);
        ico.ValidRealIcons(path, first, total);
        ico.ValidItemsPNG(path, total);
        (void)ico.ValidCursor(path);
    }
    for (int type : {1, 2})
        for (bool png : {true, false}) {
            clsICO ico;
            if (ico.OpenICO(path, type, png)) DrawAll(ico);
        }
    {
        clsICO ico;
        if (ico.OpenICOBytes(std::vector<uint8_t>(data, data + size))) DrawAll(ico);
    }
    for (int type : {1, 2}) {
        clsICO ico;
        clsDIB dib;
        basICOaux::LoadIconFileToDIB(ico, path, dib, type, 0, -1, 0);
    }
    return 0;
}
