// The cursor file summary and the colour count of a depth.
#include "codecs/basICOaaa.h"
#include "platform/basic/files.h"
#include "platform/basic/bytes.h"

#include <sys/stat.h>

#include <cstdio>

namespace basICOaaa {

namespace {

// Reads `n` bytes at `at`; false past the end of the file.
bool ReadAt(FILE* f, int64_t at, void* out, size_t n) {
    // Seeking beyond the end normally succeeds, so it is the short count from fread that reveals a
    // range outside the file. After a false return, `out` may be partly filled.
    return at >= 0 && std::fseek(f, long(at), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

// The answer for every failure. It can't be mistaken for a real summary, whose width is 32 or 48.
const char* const kNoSummary = "0/0/0/0/0/0/0";

}  // namespace

// The -1 goes into the summary as text: a 32-bit cursor reads "1/-1/32/...".
int32_t ColorCountOfBPP(int16_t bits) {
    switch (bits) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return -1;
    }
}

// The out parameters are filled as far as reading gets, so they can hold values although the
// result is all zeros. `entries` is left alone when the directory is rejected.
std::string CursorFileSummary(const std::string& path, CursorFileHeader& header, std::vector<CursorDirEntry>& entries) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kNoSummary;
    FILE* f = basic::OpenRegularFile(path);
    if (!f) return kNoSummary;
    std::string result = kNoSummary;
    // Nothing returns from inside the block, and exceptions such as a failed allocation are
    // caught, so fclose below is reached on each path.
    try {
        const int64_t len = int64_t(st.st_size);
        uint8_t h[6];
        if (ReadAt(f, 0, h, 6)) {
            header.Reserved = basic::LeI16(h);
            header.Type = basic::LeI16(h + 2);
            header.Count = basic::LeI16(h + 4);
            // The directory must lie inside the file before it is read.
            if (header.Count > 0 && header.Type == 2 && 6 + 16 * int64_t(header.Count) <= len) {
                // Three entries make 48 bytes, so the file must be at least 54 bytes long to get
                // here.
                std::vector<uint8_t> dir(size_t(header.Count) * 16);
                if (ReadAt(f, 6, dir.data(), dir.size())) {
                    entries.assign(size_t(header.Count), CursorDirEntry{});
                    for (size_t i = 0; i < entries.size(); ++i) {
                        const uint8_t* e = &dir[i * 16];
                        CursorDirEntry& d = entries[i];
                        d.Width = e[0], d.Height = e[1], d.ColorCount = e[2], d.Reserved = e[3];
                        d.HotSpotX = basic::LeI16(e + 4);
                        d.HotSpotY = basic::LeI16(e + 6);
                        d.BytesInRes = basic::LeI32(e + 8);
                        d.ImageOffset = basic::LeI32(e + 12);
                    }
                    // The first entry alone supplies size, hotspot and bitmap header; further
                    // images show only in the count.
                    const CursorDirEntry& e0 = entries[0];
                    uint8_t b[40];
                    // The sum is made in 64 bits, so that an offset near the 32-bit limit can't
                    // wrap and pass the test.
                    if (e0.ImageOffset >= 0 && int64_t(e0.ImageOffset) + 40 <= len && ReadAt(f, e0.ImageOffset, b, 40)) {
                        // This shared header is overwritten before size and hotspot are tested, so
                        // it changes even when the summary stays all zeros.
                        CursorBitmapHeader& bh = SummaryBitmapHeader;
                        bh.Size = basic::LeI32(b), bh.Width = basic::LeI32(b + 4), bh.Height = basic::LeI32(b + 8);
                        bh.Planes = basic::LeI16(b + 12), bh.BitCount = basic::LeI16(b + 14);
                        bh.Compression = basic::LeI32(b + 16), bh.SizeImage = basic::LeI32(b + 20);
                        bh.XPelsPerMeter = basic::LeI32(b + 24), bh.YPelsPerMeter = basic::LeI32(b + 28);
                        bh.ClrUsed = basic::LeI32(b + 32), bh.ClrImportant = basic::LeI32(b + 36);
                        const int w = e0.Width, hgt = e0.Height;
                        const bool sizeOk = (w == 32 && hgt == 32) || (w == 48 && hgt == 48);
                        // The hotspot counts from 0: at width 32, 31 is accepted and 32 refused.
                        if (sizeOk && e0.HotSpotX >= 0 && e0.HotSpotX <= w - 1 && e0.HotSpotY >= 0 &&
                            e0.HotSpotY <= hgt - 1) {
                            // One 32 x 32 image of 4 bits with its hotspot at 5, 7 gives
                            // "1/16/4/32/32/5/7".
                            result = std::to_string(header.Count) + "/" + std::to_string(ColorCountOfBPP(bh.BitCount)) +
                                     "/" + std::to_string(bh.BitCount) + "/" + std::to_string(w) + "/" +
                                     std::to_string(hgt) + "/" + std::to_string(e0.HotSpotX) + "/" +
                                     std::to_string(e0.HotSpotY);
                        }
                    }
                }
            }
        }
    } catch (...) {
        result = kNoSummary;
    }
    std::fclose(f);
    return result;
}

}  // namespace basICOaaa
