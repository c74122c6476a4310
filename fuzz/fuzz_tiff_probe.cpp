// clsTIFFsupp: the page probe, page 0 only and every page's tags.
#include "codecs/clsTIFFsupp.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzutil::WriteInput(data, size, "in.tif");
    for (bool all : {false, true}) {
        clsTIFFsupp p;
        if (!p.TestTIFF(path, all)) continue;
        for (int32_t pg = 0; pg < p.PageCount(); ++pg) {
            (void)p.Width(pg);
            (void)p.CompressionString(pg);
        }
    }
    return 0;
}
