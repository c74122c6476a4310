// Runs one filter member on an image file as a whole process: decode, filter, encode, exit.
//   orvik_filter_tool MEMBER IN OUT     (MEMBER: soften, sharpen, grayscale, rotate30)
//   orvik_filter_tool --list            prints the members this build supports
// Exit codes: 0 done, 1 usage, 2 unreadable or unwritable file, 3 member not supported here.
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

struct Member {
    const char* name;
    bool supported;
};

const Member kMembers[] = {
#ifdef ORVIK_HAVE_SOFTEN
    {"soften", true},
#else
    {"soften", false},
#endif
#ifdef ORVIK_HAVE_SHARPEN
    {"sharpen", true},
#else
    {"sharpen", false},
#endif
#ifdef ORVIK_HAVE_GRAYSCALE
    {"grayscale", true},
#else
    {"grayscale", false},
#endif
#ifdef ORVIK_HAVE_ROTATEDIB24_TO_DIB24
    {"rotate30", true},
#else
    {"rotate30", false},
#endif
};

bool Encode(const std::string& path, const imaging::Image& img) {
    if (EndsWith(path, ".bmp")) return imaging::EncodeBMP(path, img);
    if (EndsWith(path, ".jpg") || EndsWith(path, ".jpeg")) return imaging::EncodeJPEG(path, img, 90);
    return imaging::EncodePNG(path, img);
}

bool Run(const std::string& member, clsDIB& d) {
    [[maybe_unused]] clsDIBFilter f;
#ifdef ORVIK_HAVE_SOFTEN
    if (member == "soften") return f.Soften(d), true;
#endif
#ifdef ORVIK_HAVE_SHARPEN
    if (member == "sharpen") return f.Sharpen(d), true;
#endif
#ifdef ORVIK_HAVE_GRAYSCALE
    if (member == "grayscale") return f.Grayscale(d), true;
#endif
#ifdef ORVIK_HAVE_ROTATEDIB24_TO_DIB24
    if (member == "rotate30") {
        clsDIB out;
        f.RotateDIB24_To_DIB24(d, out, 30, 1);
        d.CloneDIB(out, d);
        return true;
    }
#endif
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const Member& m : kMembers)
            if (m.supported) std::printf("%s\n", m.name);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s soften|sharpen|grayscale|rotate30 IN OUT\n       %s --list\n", argv[0],
                     argv[0]);
        return 1;
    }
    const std::string member = argv[1];
    bool known = false, supported = false;
    for (const Member& m : kMembers)
        if (member == m.name) known = true, supported = m.supported;
    if (!known) {
        std::fprintf(stderr, "unknown member: %s\n", member.c_str());
        return 1;
    }
    if (!supported) {
        std::fprintf(stderr, "unsupported: %s\n", member.c_str());
        return 3;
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
    img.bgra.clear();
    img.bgra.shrink_to_fit();
    Run(member, d);
    if (!FromDIB(d, img) || !Encode(argv[3], img)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 2;
    }
    return 0;
}
