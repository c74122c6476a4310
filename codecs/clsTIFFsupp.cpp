// The TIFF probe: header, directory chain and the four size and format tags of each page.
#include "codecs/clsTIFFsupp.h"
#include "platform/basic/bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_set>

namespace {

// Directory entries one probe looks at, over all pages: far beyond any real file, small enough
// that overlapping hostile directories cannot keep it busy.
constexpr int64_t kEntriesBudget = 4'000'000;

}  // namespace

// ---- TIFF probe ----

clsTIFFsupp::~clsTIFFsupp() { CloseFile(); }

void clsTIFFsupp::CloseFile() {
    if (File_) std::fclose(File_);
    File_ = nullptr;
}

void clsTIFFsupp::ClearUp() {
    IFDs_.clear();
    Tags_.clear();
    Width_.assign(1, 0);
    Height_.assign(1, 0);
    BPP_.assign(1, 0);
    Compression_.assign(1, 0);
}

std::string clsTIFFsupp::CompressionString(int32_t inPage) const {
    if (inPage < 0 || size_t(inPage) >= Compression_.size()) return {};
    switch (Compression_[size_t(inPage)]) {
    case 1: return "No compression";
    case 2: return "CCITT Group 3 comp";
    case 4: return "CCITT Group 4 comp";
    case 5: return "LZW compression";
    case 7: return "JPEG compression";
    case 8: return "ZIP compression";
    case 32773: return "PackBits compression";
    default: return "Unknown compression";
    }
}

bool clsTIFFsupp::ReadBytes(int64_t offset, uint8_t* out, size_t size) {
    if (!File_ || offset < 0 || offset > FileLength_ || int64_t(size) > FileLength_ - offset) return false;
    if (fseeko(File_, off_t(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, size, File_) == size;
}

// The bytes in the header's byte order: one byte and two bytes unsigned, four bytes signed.
// 0 when no file is open or the value does not lie wholly inside the file.
int64_t clsTIFFsupp::ReadFileValue(int64_t offset, int size) {
    uint8_t b[4] = {0, 0, 0, 0};
    if (size != 1 && size != 2 && size != 4) return 0;
    if (!ReadBytes(offset, b, size_t(size))) return 0;
    if (size == 1) return b[0];
    if (size == 2) {
        uint16_t v = basic::LeU16(b);
        if (!LittleEndian_) v = SwapBytes16(v);
        return v;
    }
    uint32_t v = basic::LeU32(b);
    if (!LittleEndian_) v = SwapBytes32(v);
    return int32_t(v);
}

void clsTIFFsupp::ReadPageTags(int32_t page) {
    if (!File_ || page < 0 || page >= PageCount_ || size_t(page) >= IFDs_.size()) return;
    Tags_.clear();
    const TIFFIFDInfo& d = IFDs_[size_t(page)];
    const int64_t first = int64_t(d.Offset) + 2;
    // One read of the entries that lie (wholly or in part) inside the file; fields beyond the
    // file's end read 0, as single reads would.
    const int64_t avail = first >= FileLength_ ? 0 : std::min<int64_t>(int64_t(d.EntryCount) * 12, FileLength_ - first);
    int64_t n = std::min<int64_t>((avail + 11) / 12, EntriesBudget_);
    EntriesBudget_ -= n;
    if (n <= 0) return;
    std::vector<uint8_t> block(size_t(n) * 12, 0);
    const size_t got = size_t(std::min<int64_t>(avail, n * 12));
    if (!ReadBytes(first, block.data(), got)) return;

    auto inFile = [&](const uint8_t* p, int size) { return p + size <= block.data() + got; };
    auto u8 = [&](const uint8_t* p) -> uint32_t { return inFile(p, 1) ? p[0] : 0; };
    auto u16 = [&](const uint8_t* p) -> uint32_t {
        if (!inFile(p, 2)) return 0;
        const uint16_t v = basic::LeU16(p);
        return LittleEndian_ ? v : SwapBytes16(v);
    };
    auto u32 = [&](const uint8_t* p) -> uint32_t {
        if (!inFile(p, 4)) return 0;
        const uint32_t v = basic::LeU32(p);
        return LittleEndian_ ? v : SwapBytes32(v);
    };
    for (int64_t k = 0; k < n; ++k) {
        const uint8_t* e = block.data() + 12 * k;
        const int32_t tag = u16(e);
        if (tag < 256 || tag > 259) continue;
        TIFFTagInfo t;
        t.Tag = tag;
        t.FieldType = u16(e + 2);
        t.ValueCount = double(u32(e + 4));
        bool hasValue = true;
        int64_t value = 0;
        switch (t.FieldType) {
        case 1:
        case 2:
        case 6: value = u8(e + 8); break;
        case 3: value = u16(e + 8); break;
        case 4:
        case 9: value = int32_t(u32(e + 8)); break;
        default: hasValue = false; break;
        }
        if (hasValue) t.Value = std::to_string(value);
        const size_t pg = size_t(page);
        switch (tag) {
        case 256:
            if (!hasValue) throw Failure{};
            Width_[pg] = int32_t(value);
            break;
        case 257:
            if (!hasValue) throw Failure{};
            Height_[pg] = int32_t(value);
            break;
        case 259:
            if (!hasValue) throw Failure{};
            Compression_[pg] = int32_t(value);
            break;
        case 258:
            // Bits per sample: one sample gives its size, three RGB and four RGBA whatever theirs.
            if (t.ValueCount == 1) {
                if (!hasValue) throw Failure{};
                BPP_[pg] = int32_t(value);
            } else if (t.ValueCount == 3) {
                BPP_[pg] = 24;
            } else if (t.ValueCount == 4) {
                BPP_[pg] = 32;
            } else {
                BPP_[pg] = 0;
            }
            break;
        }
        Tags_.push_back(std::move(t));
    }
}

bool clsTIFFsupp::TestTIFF(const std::string& inFileSpec, bool inGetAllTagValues) {
    try {
        ClearUp();
        CloseFile();
        // Non-blocking, so that a pipe in place of the file cannot hold the probe up.
        const int fd = ::open(inFileSpec.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        File_ = ::fdopen(fd, "rb");
        if (!File_) {
            ::close(fd);
            return false;
        }
        struct stat st{};
        if (::fstat(fileno(File_), &st) != 0 || !S_ISREG(st.st_mode)) throw Failure{};
        FileLength_ = int64_t(st.st_size);
        EntriesBudget_ = kEntriesBudget;

        uint8_t h[4];
        if (!ReadBytes(0, h, 4)) throw Failure{};
        ByteOrderMark_ = basic::BeU16(h);
        if (h[0] == 0x49 && h[1] == 0x49)
            LittleEndian_ = true;
        else if (h[0] == 0x4D && h[1] == 0x4D)
            LittleEndian_ = false;
        else
            throw Failure{};
        Magic_ = uint16_t(ReadFileValue(2, 2));
        if (Magic_ != 42) throw Failure{};
        int64_t offset = ReadFileValue(4, 4);

        // The chain ends at an offset of 0 (or a negative one), at a directory outside the file,
        // at a directory met before (a loop), or after kMaxPages pages.
        PageCount_ = 0;
        std::unordered_set<int64_t> visited;
        while (offset > 0 && offset + 2 <= FileLength_ && PageCount_ < kMaxPages && visited.insert(offset).second) {
            TIFFIFDInfo d;
            d.Offset = int32_t(offset);
            d.EntryCount = int32_t(ReadFileValue(offset, 2));
            IFDs_.push_back(d);
            ++PageCount_;
            int64_t next = ReadFileValue(offset + 2 + 12 * int64_t(d.EntryCount), 4);
            if (next >= FileLength_) next = 0;
            offset = next;
        }
        if (PageCount_ < 1) throw Failure{};

        Width_.assign(size_t(PageCount_), 0);
        Height_.assign(size_t(PageCount_), 0);
        BPP_.assign(size_t(PageCount_), 0);
        Compression_.assign(size_t(PageCount_), 0);
        const int32_t last = inGetAllTagValues ? PageCount_ - 1 : 0;
        for (int32_t p = 0; p <= last; ++p) ReadPageTags(p);
        CloseFile();
        return true;
    } catch (...) {
        CloseFile();
        return false;
    }
}

// (end of TIFF probe)
