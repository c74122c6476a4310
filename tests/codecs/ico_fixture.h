// Icon files whose directory entries share data blocks, as hostile files have them: many entries
// in a small file that all point at one large image.
#pragma once

#include "codecs/clsICO.h"
#include "tests/test_util/icon_files.h"

#include <cstdint>
#include <vector>

// The reader's own count of the entries its last open decoded.
struct clsICOTestAccess {
    static int32_t EntriesDecoded(const clsICO& ico) { return ico.EntriesDecoded_; }
};

namespace icofx {

// count directory entries (type 1 icon, 2 cursor) that all point at one side x side bitmap
// block of bpp bits; the block is stored once, behind the directory. The directory gives the
// size as dirSide (-1: the true side, 256 written as 0), which only the block's header decides.
inline testutil::Bytes SharedBlockIcon(int count, int side, int bpp, int type = 1, int dirSide = -1) {
    testutil::BitmapSpec s;
    s.w = s.h = side;
    s.bpp = bpp;
    s.value = [](int x, int y) { return uint32_t(0x80000000u | uint32_t(x * 3 + y)); };
    testutil::DirSpec first = testutil::BitmapEntry(s);
    const int64_t size = int64_t(first.data.size()), offset = 6 + 16 * int64_t(count);
    std::vector<testutil::DirSpec> dir(static_cast<size_t>(count));
    for (testutil::DirSpec& d : dir) {
        d.w = d.h = (dirSide >= 0 ? dirSide : side) & 0xFF;
        d.bitCount = bpp;
        d.sizeOverride = size;
        d.offsetOverride = offset;
    }
    dir[0].data = std::move(first.data);
    return testutil::IconFile(dir, type);
}

}  // namespace icofx
