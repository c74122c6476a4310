// clsGIF: the file reader (both entry points) and the stream reader, then every frame drawn.
#include "codecs/clsGIF.h"
#include "fuzz/fuzz_util.h"

// Each of the three ways to read gets a fresh clsGIF, so nothing one reader leaves behind reaches
// the next; the two file readers share one written copy of the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzutil::WriteInput(data, size, "in.gif");
    {
        clsGIF gif;
        gif.PreliminaryTest(path);
    }
    for (int way = 0; way < 3; ++way) {
        clsGIF gif;
        int32_t r = 0;
        if (way == 0) r = gif.LoadFromGIFFile(path);
        else if (way == 1) r = gif.LoadFromGIFFile2(path);
        else r = gif.LoadStream(std::vector<uint8_t>(data, data + size));
        (void)r;
        const int n = gif.FramesCount();
        // The count decides, not the reader's result: whatever frames it left are drawn, up to
        // eight.
        if (n <= 0) continue;
        fuzzutil::SmallDC dc;
        for (int f = 0; f < n && f < 8; ++f) {
            gif.FrameDraw(dc.dc(), f, 0, 0, false, true);
            gif.FrameDraw(dc.dc(), f, -3, 2, true, false);
        }
    }
    return 0;
}
