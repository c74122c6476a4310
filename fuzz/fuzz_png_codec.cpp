// clsPNG: OpenPNG (chunks, with and without the text tags), then DrawPNG into a small bitmap. The
// chunk CRCs are made right first, as the fuzzer cannot.
#include "codecs/clsPNG.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> fixed = fuzzutil::WithPNGCRCs(data, size);
    const std::string path = fuzzutil::WriteInput(fixed.data(), fixed.size(), "in.png");
    for (bool tag : {false, true}) {
        clsPNG png;
        if (png.OpenPNG(path, tag) != 0) continue;
        fuzzutil::SmallDC dc;
        png.DrawPNG(dc.dc());
        png.DrawPNG(dc.dc(), 3, 5, 17, 9);
        ByteArray2D alpha;
        png.getAlphaBytePNG(alpha);
    }
    return 0;
}
