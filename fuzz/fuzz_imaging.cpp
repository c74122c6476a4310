// platform/imaging's decoders through DecodeBytes, one target a format (ORVIK_FUZZ_FORMAT): input
// of another format is skipped so that the fuzzer stays on the one decoder. GIF goes through the
// program's codec, installed as the imaging layer's GIF decoder. PNG chunk CRCs are made right
// first, as the fuzzer cannot.
#include "codecs/gif_imaging_hook.h"
#include "fuzz/fuzz_util.h"
#include "platform/imaging/imaging.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallGIFIntoImaging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr imaging::Format format = imaging::Format::ORVIK_FUZZ_FORMAT;
    if (imaging::Sniff(data, size) != format) return -1;
    std::vector<uint8_t> fixed;
    if constexpr (format == imaging::Format::PNG) {
        fixed = fuzzutil::WithPNGCRCs(data, size);
        data = fixed.data();
    }
    imaging::Image img;
    if (!imaging::DecodeBytes(data, size, img)) return 0;
    if (img.bgra.size() != size_t(img.width) * size_t(img.height) * 4) std::abort();
    // Draw and shrink it the way the previews do.
    std::vector<uint8_t> surface(32 * 32 * 4, 0x80);
    imaging::DrawOnto(img, surface.data(), 32 * 4, 32, 32, -1, -1, 0.5);
    // The shrink reads every source pixel, so its time grows with a legal but large picture:
    // that is not the reader's to bound, and it would hide the reader behind timeouts.
    if (size_t(img.width) * size_t(img.height) > (size_t(1) << 22)) return 0;
    imaging::Image small;
    imaging::Resize(img, 7, 5, imaging::Filter::Bicubic, small);
    return 0;
}
