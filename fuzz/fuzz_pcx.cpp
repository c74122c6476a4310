// clsPCX: LoadPCX, then drawn.
#include "codecs/clsPCX.h"
#include "fuzz/fuzz_util.h"

// Passes the input through a file, as LoadPCX takes a path, and draws only what loaded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzutil::WriteInput(data, size, "in.pcx");
    clsPCX pcx;
    if (!pcx.LoadPCX(path)) return 0;
    fuzzutil::SmallDC dc;
    pcx.DrawPCX(dc.dc());
    return 0;
}
