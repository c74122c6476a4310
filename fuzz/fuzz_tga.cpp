// clsTGA: LoadTGA with and without the alpha plane, then drawn and the alpha read back.
#include "codecs/clsTGA.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzutil::WriteInput(data, size, "in.tga");
    for (bool alpha : {false, true}) {
        clsTGA tga;
        if (!tga.LoadTGA(path, alpha)) continue;
        fuzzutil::SmallDC dc;
        tga.DrawTGA(dc.dc());
        ByteArray2D a;
        tga.getAlphaByteTGA(a);
    }
    return 0;
}
