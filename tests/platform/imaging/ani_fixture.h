// Builders of small icon, cursor and animated-cursor files for the tests (the bitmap entries and
// the directory through the shared icon builder).
#pragma once

#include "tests/test_util/files.h"
#include "tests/test_util/icon_files.h"
#include "tests/test_util/run_tool.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace anifix {

using testutil::Bytes;

using testutil::Put16;
using testutil::Put32;
inline void PutId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }
inline void Set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A bitmap entry. colour(x, y) gives a palette index (bpp <= 8) or 0x00RRGGBB / 0xAARRGGBB;
// masked(x, y) is true where the AND mask keeps the screen (row 0 = top in both).
struct EntrySpec {
    int w = 32, h = 32, bpp = 24;
    std::vector<uint32_t> palette;  // 0x00RRGGBB, for bpp <= 8
    std::function<uint32_t(int, int)> colour = [](int, int) { return 0u; };
    std::function<bool(int, int)> masked = [](int, int) { return false; };
    bool withMask = true;
};

inline Bytes BitmapEntry(const EntrySpec& s) {
    testutil::BitmapSpec b;
    b.w = s.w;
    b.h = s.h;
    b.bpp = s.bpp;
    b.palette = s.palette;
    b.value = s.colour;
    b.mask = [m = s.masked](int x, int y) { return m(x, y) ? 1 : 0; };
    b.withMask = s.withMask;
    b.sizeImage = true;
    return testutil::BitmapBlock(b);
}

struct DirEntry {
    Bytes data;
    int w = 32, h = 32, bpp = 24, hotX = 0, hotY = 0;
};

// type 1 icon, 2 cursor; entries follow the directory in order.
inline Bytes IconFile(int type, const std::vector<DirEntry>& entries) {
    std::vector<testutil::DirSpec> dir;
    for (const DirEntry& e : entries) {
        testutil::DirSpec d;
        d.data = e.data;
        d.w = e.w >= 256 ? 0 : e.w;
        d.h = e.h >= 256 ? 0 : e.h;
        d.colorCount = e.bpp <= 4 ? (1 << e.bpp) : 0;
        d.planes = type == 2 ? e.hotX : 1;
        d.bitCount = type == 2 ? e.hotY : e.bpp;
        dir.push_back(std::move(d));
    }
    return testutil::IconFile(dir, type);
}

// A one-image 24-bit cursor of one colour (0x00RRGGBB, which is also the pixel as a 32-bit
// value in memory), easy to tell apart.
inline Bytes SolidCursor(uint32_t rgb, int hotX = 0, int hotY = 0, int type = 2, int side = 32) {
    EntrySpec s;
    s.w = s.h = side;
    s.bpp = 24;
    s.colour = [rgb](int x, int) { return x == 0 ? 0u : rgb; };
    s.masked = [](int x, int) { return x == 0; };  // column 0 shows the screen unchanged
    return IconFile(type, {{BitmapEntry(s), side, side, 24, hotX, hotY}});
}

struct AniSpec {
    std::vector<Bytes> frames;
    int32_t steps = -1;                 // -1: the number of frames
    int32_t framesField = -1;           // -1: the number of frames
    int32_t jiffies = 10;
    uint32_t flags = 1;
    std::vector<uint32_t> seq;          // empty: no "seq " chunk
    std::vector<uint32_t> rate;         // empty: no "rate" chunk
    bool padOdd = true;                 // a pad byte after odd chunks, as RIFF wants
    bool withInfoList = false;          // a LIST INFO chunk before the header
};

inline void Chunk(Bytes& out, const char* id, const Bytes& data, bool padOdd) {
    PutId(out, id);
    Put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if ((data.size() & 1) && padOdd) out.push_back(0);
}

inline Bytes AniFile(const AniSpec& s) {
    Bytes body;
    PutId(body, "ACON");
    if (s.withInfoList) {
        Bytes info;
        PutId(info, "INFO");
        Bytes name = {'T', 'e', 's', 't', 0};
        Chunk(info, "INAM", name, true);
        Chunk(body, "LIST", info, true);
    }
    const int32_t n = int32_t(s.frames.size());
    Bytes anih;
    Put32(anih, 36);
    Put32(anih, uint32_t(s.framesField >= 0 ? s.framesField : n));
    Put32(anih, uint32_t(s.steps >= 0 ? s.steps : n));
    Put32(anih, 0);
    Put32(anih, 0);
    Put32(anih, 0);
    Put32(anih, 1);
    Put32(anih, uint32_t(s.jiffies));
    Put32(anih, s.flags);
    Chunk(body, "anih", anih, true);
    if (!s.rate.empty()) {
        Bytes r;
        for (uint32_t v : s.rate) Put32(r, v);
        Chunk(body, "rate", r, true);
    }
    if (!s.seq.empty()) {
        Bytes q;
        for (uint32_t v : s.seq) Put32(q, v);
        Chunk(body, "seq ", q, true);
    }
    Bytes fram;
    PutId(fram, "fram");
    for (const Bytes& f : s.frames) Chunk(fram, "icon", f, s.padOdd);
    Chunk(body, "LIST", fram, true);
    Bytes file;
    PutId(file, "RIFF");
    Put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline bool WriteBytes(const std::string& path, const Bytes& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

inline Bytes ReadBytes(const std::string& path) {
    Bytes b;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return b;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    return b;
}

// True when the program ran and exited with 0; its standard output in `out`.
inline bool RunTool(const std::vector<std::string>& argv, std::string* out = nullptr) {
    return testutil::RunTool(argv, out) == 0;
}

}  // namespace anifix
