// clsCurANI: open (through the cursor loader), every frame drawn, and the readers of frame data
// and the header. FrameBitmapInfoText stays out until its overflow fix lands elsewhere.
#include "codecs/clsCurANI.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, size_t size) {
    // PNG entries get their CRCs made right, as the fuzzer cannot.
    const std::vector<uint8_t> fixed = fuzzutil::WithEmbeddedPNGCRCs(raw, size);
    const uint8_t* data = fixed.data();
    const std::string path = fuzzutil::WriteInput(data, size, "in.ani");
    clsCurANI ani;
    int32_t w = 0, h = 0, x = 0, y = 0;
    ani.GetWidthAndHeightOfANI(path, w, h);
    ani.showANIheader(path);
    for (int32_t i = 0; i < 4; ++i) {
        (void)ani.getCursorCountInFrame(path, i);
        (void)ani.getFrameBPP(path, i);
        ani.getFrameHotspot(path, i, x, y);
    }
    if (ani.OpenANI(path) != 0) return 0;
    fuzzutil::SmallDC dc;
    for (int32_t i = 0; i < ani.FrameCount() && i < 8; ++i) {
        int32_t fw = 48, fh = 48;
        ani.FrameDraw(dc.dc(), i, 3);
        ani.FrameDraw(dc.dc(), i, 1, fw, fh, 0x123456);
    }
    return 0;
}
