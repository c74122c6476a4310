// Metafiles: ReadMetafile and playback into a small context, the picture loader with PlayPicture,
// and clsEMF onto a picture box surface (which sizes itself to the picture).
#include "codecs/clsEMF.h"
#include "fuzz/fuzz_util.h"
#include "platform/imaging/metafile.h"
#include "platform/imaging/picture.h"
#include "platform/surface/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (auto mf = imaging::ReadMetafile(data, size)) {
        fuzzutil::SmallDC dc;
        imaging::PlayMetafile(dc.dc(), *mf, gdi::RECT{0, 0, 64, 64});
        imaging::PlayMetafile(dc.dc(), *mf, gdi::RECT{60, 50, -10, 3});
    }
    const std::string path = fuzzutil::WriteInput(data, size, "in.emf");
    {
        imaging::Picture pic = imaging::LoadPictureFile(path);
        fuzzutil::SmallDC dc;
        imaging::PlayPicture(dc.dc(), pic, gdi::RECT{0, 0, 40, 30});
    }
    {
        forms::Surface box;
        clsEMF emf;
        emf.Load_EMForWMF(path, box);
    }
    return 0;
}
