// Runs one filter member on an image file as a whole process: decode, filter, encode, exit.
//   orvik_filter_tool MEMBER IN OUT     (MEMBER: soften, sharpen, grayscale, rotate30)
//   orvik_filter_tool --list            prints the members
// Exit codes: 0 done, 1 usage, 2 unreadable or unwritable file.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/clsDIB.h"
#include "filters/clsDIBFilter.h"
#include "bench/image_util.h"
#include "platform/imaging/imaging.h"

using namespace bench_util;

namespace {

// The names --list prints and main accepts. A name added here also needs a branch in Run: main
// does not look at Run's result, so without one the picture would be written unfiltered with exit
// code 0.
const char* const kMembers[] = {"soften", "sharpen", "grayscale", "rotate30"};

// The ending of the path alone picks the format, in either letter case. Any other ending, or none,
// gives a PNG.
bool Encode(const std::string& path, const imaging::Image& img) {
    if (EndsWith(path, ".bmp")) return imaging::EncodeBMP(path, img);
    if (EndsWith(path, ".jpg") || EndsWith(path, ".jpeg")) return imaging::EncodeJPEG(path, img, 90);
    return imaging::EncodePNG(path, img);
}

bool Run(const std::string& member, clsDIB& d) {
    clsDIBFilter f;
    // The comma drops whatever the filter call gives back, so true means only that the member was
    // found.
    if (member == "soften") return f.Soften(d), true;
    if (member == "sharpen") return f.Sharpen(d), true;
    if (member == "grayscale") return f.Grayscale(d), true;
    if (member == "rotate30") {
        clsDIB out;
        // The rotation writes into a second bitmap, but main encodes d, so the result has to end
        // up there. FromDIB then reads the size from d, not from the decoded image.
        f.RotateDIB24_To_DIB24(d, out, 30, 1);
        d.CloneDIB(out, d);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const char* m : kMembers) std::printf("%s\n", m);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s soften|sharpen|grayscale|rotate30 IN OUT\n       %s --list\n", argv[0],
                     argv[0]);
        return 1;
    }
    const std::string member = argv[1];
    bool known = false;
    // Checked before decoding, so a mistyped member ends with code 1 without reading the image.
    for (const char* m : kMembers) known = known || member == m;
    if (!known) {
        std::fprintf(stderr, "unknown member: %s\n", member.c_str());
        return 1;
    }
    imaging::Image img;
    if (!imaging::DecodeFile(argv[2], img) || img.Empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    clsDIB d;
    if (!ToDIB(img, d)) {
        std::fprintf(stderr, "cannot hold %d x %d\n", img.width, img.height);
        return 2;
    }
    // The pixels now live in d. clear alone would keep the vector's memory, so the shrink asks for
    // its release before the filter runs.
    img.bgra.clear();
    img.bgra.shrink_to_fit();
    Run(member, d);
    if (!FromDIB(d, img) || !Encode(argv[3], img)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 2;
    }
    return 0;
}
