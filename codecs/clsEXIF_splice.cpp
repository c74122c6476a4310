// EXIF add-back and erase: byte-level splices of whole JPEG files, no image data decoded.
#include "codecs/clsEXIF.h"

#include "platform/imaging/safe_write.h"
#include "platform/basic/bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kCopyChunk = size_t(1) << 20;

class InFile {
public:
    explicit InFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        struct stat st{};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = uint64_t(st.st_size);
        else Close();
    }
    ~InFile() { Close(); }
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    uint64_t size() const { return size_; }
    bool Read(uint64_t at, uint8_t* out, size_t n) const {
        if (fd_ < 0 || at > size_ || n > size_ - at) return false;
        while (n) {
            const ssize_t got = ::pread(fd_, out, n, off_t(at));
            if (got <= 0) return false;
            out += got;
            at += uint64_t(got);
            n -= size_t(got);
        }
        return true;
    }
    // Copies the bytes from `at` to the end into f, a chunk at a time.
    bool CopyTo(uint64_t at, FILE* f) const {
        std::vector<uint8_t> buf(std::min<uint64_t>(kCopyChunk, size_ > at ? size_ - at : 0));
        while (at < size_) {
            const size_t n = size_t(std::min<uint64_t>(buf.size(), size_ - at));
            if (!Read(at, buf.data(), n) || std::fwrite(buf.data(), 1, n, f) != n) return false;
            at += n;
        }
        return true;
    }

private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    uint64_t size_ = 0;
};

// The file's first bytes (through any EXIF segment) and the segment found in them.
bool ScanPhoto(const InFile& f, Bytes& head, EXIFSegment& seg) {
    if (!f.ok() || f.size() < 4) return false;
    head.resize(size_t(std::min<uint64_t>(f.size(), kExifHeadBytes)));
    uint8_t tail[2];
    if (!f.Read(0, head.data(), head.size()) || !f.Read(f.size() - 2, tail, 2)) return false;
    if (!clsEXIF::FindEXIFSegment(head.data(), head.size(), f.size(), tail[0], tail[1], seg)) return false;
    // The whole segment must lie inside the file.
    return uint64_t(seg.Marker) + seg.Length + 2 <= f.size();
}

// True when one of the leading segments of a JPEG (before its scan) is an EXIF APP1.
bool CarriesEXIF(const InFile& f) {
    static const uint8_t kId[6] = {'E', 'x', 'i', 'f', 0, 0};
    uint64_t p = 2;
    uint8_t m[10];
    int fill = 0;
    while (f.Read(p, m, 4)) {
        if (m[0] != 0xFF) return false;
        const uint8_t marker = m[1];
        if (marker == 0xFF) {  // fill byte; an endless run of them is no JPEG
            if (++fill > 4096) return false;
            ++p;
            continue;
        }
        fill = 0;
        if (marker == 0xDA || marker == 0xD9) return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            p += 2;
            continue;
        }
        const uint64_t len = basic::BeU16(m + 2);
        if (len < 2) return false;
        if (marker == 0xE1 && len >= 8 && f.Read(p, m, 10) && std::memcmp(m + 4, kId, 6) == 0) return true;
        p += 2 + len;
    }
    return false;
}

}  // namespace

// ---- add-back and erase ----

bool clsEXIF::AddbackEXIFData(const std::string& EXIFfile, const std::string& tmpFile,
                              const std::string& newEXIFFile) const {
    try {
        // The source photo is only read: the result goes to a temporary file beside the target,
        // which then replaces it, so saving a photo over itself never leaves it renamed or lost.
        const InFile src(EXIFfile);
        if (!src.ok() || src.size() < 100) return false;
        Bytes head;
        EXIFSegment seg;
        if (!ScanPhoto(src, head, seg)) return false;
        const size_t run = seg.Marker + size_t(seg.Length) + 2;  // through the segment's last byte

        const InFile jpg(tmpFile);
        uint8_t ends[4];
        if (!jpg.ok() || jpg.size() < 4 || !jpg.Read(0, ends, 2) || !jpg.Read(jpg.size() - 2, ends + 2, 2))
            return false;
        if (ends[0] != 0xFF || ends[1] != 0xD8 || ends[2] != 0xFF || ends[3] != 0xD9) return false;
        if (CarriesEXIF(jpg)) return false;

        // One start-of-image marker, the photo's; the new JPEG follows without its own.
        return imaging::WriteFileAtomically(newEXIFFile, [&](FILE* f) {
            return std::fwrite(head.data(), 1, run, f) == run && jpg.CopyTo(2, f);
        });
    } catch (...) {
        return false;
    }
}

bool clsEXIF::EraseEXIFData(const std::string& EXIFfile, const std::string& newEXIFFile) const {
    try {
        const InFile src(EXIFfile);
        Bytes head;
        EXIFSegment seg;
        if (!ScanPhoto(src, head, seg)) return false;
        const uint64_t after = uint64_t(seg.Marker) + seg.Length + 2;

        // Whatever stood before the EXIF segment goes with it, except segments other than APP0
        // (an XMP or colour-profile segment first is kept). A file spliced by the add-back, in
        // either of its forms (the segment cut two bytes short and followed by the new JPEG's
        // FF D8, or whole), comes out as FF D8 and the new JPEG's own segments.
        Bytes keep = {0xFF, 0xD8};
        size_t p = 2;
        while (p < seg.Marker) {
            if (p + 4 > seg.Marker || head[p] != 0xFF) break;
            const size_t len = basic::BeU16(&head[p + 2]);
            if (len < 2 || p + 2 + len > seg.Marker) break;
            if (head[p + 1] != 0xE0) keep.insert(keep.end(), head.data() + p, head.data() + p + 2 + len);
            p += 2 + len;
        }
        if (p != seg.Marker) keep.resize(2);  // not a plain run of segments: drop it all
        return imaging::WriteFileAtomically(newEXIFFile, [&](FILE* f) {
            return std::fwrite(keep.data(), 1, keep.size(), f) == keep.size() && src.CopyTo(after, f);
        });
    } catch (...) {
        return false;
    }
}

// (end of add-back and erase)
