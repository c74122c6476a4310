// EXIF add-back and erase: byte-level splices of whole JPEG files, no image data decoded.
#include "codecs/clsEXIF.h"

#include "platform/imaging/safe_write.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Larger than any JPEG the program would splice; a bigger "photo" is refused, not read.
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 31;

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// The whole file in one read; false when it is missing, unreadable or absurdly large.
bool ReadWholeFile(const std::string& path, Bytes& out) {
    out.clear();
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    struct stat st{};
    if (::fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const uint64_t size = uint64_t(st.st_size);
    if (size > kMaxFileBytes) return false;
    out.resize(size_t(size));
    if (size && std::fread(out.data(), 1, size_t(size), f.get()) != size_t(size)) return false;
    // A file that grew while being read is read again by the caller's next attempt, not half-used.
    return std::fgetc(f.get()) == EOF;
}

bool FindSegment(const Bytes& b, EXIFSegment& seg) {
    if (b.size() < 4) return false;
    if (!clsEXIF::FindEXIFSegment(b.data(), b.size(), b.size(), b[b.size() - 2], b[b.size() - 1], seg))
        return false;
    // The whole segment must lie inside the file.
    return uint64_t(seg.Marker) + seg.Length + 2 <= b.size();
}

// True when one of the leading segments of a JPEG (before its scan) is an EXIF APP1.
bool CarriesEXIF(const Bytes& b) {
    static const uint8_t kId[6] = {'E', 'x', 'i', 'f', 0, 0};
    size_t p = 2;
    while (p + 4 <= b.size()) {
        if (b[p] != 0xFF) return false;
        const uint8_t marker = b[p + 1];
        if (marker == 0xFF) {  // fill byte
            ++p;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            p += 2;
            continue;
        }
        const size_t len = (size_t(b[p + 2]) << 8) | b[p + 3];
        if (len < 2) return false;
        if (marker == 0xE1 && len >= 8 && p + 10 <= b.size() && std::memcmp(&b[p + 4], kId, 6) == 0) return true;
        p += 2 + len;
    }
    return false;
}

bool WriteParts(const std::string& path, std::initializer_list<std::pair<const uint8_t*, size_t>> parts) {
    return imaging::WriteFileAtomically(path, [&](FILE* f) {
        for (const auto& [p, n] : parts)
            if (n && std::fwrite(p, 1, n, f) != n) return false;
        return true;
    });
}

}  // namespace

// ---- add-back and erase ----

bool clsEXIF::AddbackEXIFData(const std::string& EXIFfile, const std::string& tmpFile,
                              const std::string& newEXIFFile) const {
    try {
        // The source photo is only read: the result goes to a temporary file beside the target,
        // which then replaces it, so saving a photo over itself never leaves it renamed or lost.
        Bytes src;
        if (!ReadWholeFile(EXIFfile, src) || src.size() < 100) return false;
        EXIFSegment seg;
        if (!FindSegment(src, seg)) return false;
        const size_t run = seg.Marker + size_t(seg.Length) + 2;  // through the segment's last byte

        Bytes jpg;
        if (!ReadWholeFile(tmpFile, jpg) || jpg.size() < 4) return false;
        if (jpg[0] != 0xFF || jpg[1] != 0xD8 || jpg[jpg.size() - 2] != 0xFF || jpg[jpg.size() - 1] != 0xD9)
            return false;
        if (CarriesEXIF(jpg)) return false;

        // One start-of-image marker: the photo's; the new JPEG follows without its own.
        return WriteParts(newEXIFFile, {{src.data(), run}, {jpg.data() + 2, jpg.size() - 2}});
    } catch (...) {
        return false;
    }
}

bool clsEXIF::EraseEXIFData(const std::string& EXIFfile, const std::string& newEXIFFile) const {
    try {
        Bytes src;
        if (!ReadWholeFile(EXIFfile, src)) return false;
        EXIFSegment seg;
        if (!FindSegment(src, seg)) return false;
        const size_t after = seg.Marker + size_t(seg.Length) + 2;

        // Whatever stood before the EXIF segment goes with it, except segments other than APP0
        // (an XMP or colour-profile segment first is kept). A file spliced by the add-back, in
        // either of its forms (the segment cut two bytes short and followed by the new JPEG's
        // FF D8, or whole), comes out as FF D8 and the new JPEG's own segments.
        Bytes keep;
        {
            size_t p = 2;
            bool walked = true;
            while (p < seg.Marker) {
                if (p + 4 > seg.Marker || src[p] != 0xFF) {
                    walked = false;
                    break;
                }
                const size_t len = (size_t(src[p + 2]) << 8) | src[p + 3];
                if (len < 2 || p + 2 + len > seg.Marker) {
                    walked = false;
                    break;
                }
                if (src[p + 1] != 0xE0) keep.insert(keep.end(), src.data() + p, src.data() + p + 2 + len);
                p += 2 + len;
            }
            if (!walked) keep.clear();  // not a plain run of segments: drop it all, as before
        }
        // Both add-back forms leave the new JPEG's first marker right after the segment's end.
        const size_t from = after;
        static const uint8_t kSOI[2] = {0xFF, 0xD8};
        return WriteParts(newEXIFFile, {{kSOI, 2}, {keep.data(), keep.size()}, {src.data() + from, src.size() - from}});
    } catch (...) {
        return false;
    }
}

// (end of add-back and erase)
