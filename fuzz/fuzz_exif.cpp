// clsEXIF: the APP1 segment search on the bytes, ReadEXITInfo on the file, every listing, and the
// erase that copies the photo without its segment.
#include "codecs/clsEXIF.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzutil::WriteInput(data, size, "in.jpg");
    {
        clsEXIF e;
        (void)e.ReadEXITInfo(path);
        (void)e.ListInfoTags();
    }
    {
        clsEXIF e;
        (void)e.ReadEXITInfo(path);
        (void)e.ListDateAndSize();
        (void)e.ListDate();
    }
    {
        clsEXIF e;
        (void)e.IsFromDigitalCamera(path);
        (void)e.EraseEXIFData(path, fuzzutil::PrivateFolder() + "/erased.jpg");
    }
    EXIFSegment seg;
    if (size >= 2) (void)clsEXIF::FindEXIFSegment(data, size < 2000 ? size : 2000, size, data[size - 2], data[size - 1], seg);
    return 0;
}
