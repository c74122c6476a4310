// platform/imaging's cursor loader (.cur, .ico, .ani) with its built-in entry decoder and with
// the icon codec's, then every step drawn at its own size, stretched and as a mask.
#include "codecs/ico_imaging_hook.h"
#include "fuzz/fuzz_util.h"
#include "platform/imaging/cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, size_t size) {
    // PNG entries get their CRCs made right, as the fuzzer cannot.
    const std::vector<uint8_t> fixed = fuzzutil::WithEmbeddedPNGCRCs(raw, size);
    const uint8_t* data = fixed.data();
    const std::string path = fuzzutil::WriteInput(data, size, "in.cur");
    for (int way = 0; way < 3; ++way) {
        if (way == 0) imaging::SetIconEntryDecoder({});
        else InstallIconsIntoImaging();
        imaging::HCURSOR c = way == 2 ? imaging::LoadCursorFromFile(path) : imaging::LoadCursorFromBytes(data, size);
        if (!c) continue;
        imaging::CursorInfo info;
        imaging::GetCursorInfo(c, info);
        const int32_t steps = imaging::CountCursorSteps(c);
        fuzzutil::SmallDC dc;
        for (int32_t s = 0; s < steps && s < 8; ++s) {
            imaging::DrawIconEx(dc.dc(), 0, 0, c, 0, 0, unsigned(s), nullptr, imaging::DI_NORMAL);
            imaging::DrawIconEx(dc.dc(), 3, 3, c, 48, 20, unsigned(s), nullptr, imaging::DI_MASK);
            (void)imaging::CursorFrameImages(c, s);
        }
        imaging::DestroyCursor(c);
    }
    imaging::SetIconEntryDecoder({});
    return 0;
}
