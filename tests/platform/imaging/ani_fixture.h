// Builders of small icon, cursor and animated-cursor files for the tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace anifix {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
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
    Bytes b;
    const uint32_t ncol = s.bpp <= 8 ? (1u << s.bpp) : 0;
    Put32(b, 40);
    Put32(b, uint32_t(s.w));
    Put32(b, uint32_t(s.h * 2));
    Put16(b, 1);
    Put16(b, uint32_t(s.bpp));
    Put32(b, 0);
    const uint32_t xorStride = ((uint32_t(s.w) * s.bpp + 31) / 32) * 4;
    const uint32_t andStride = ((uint32_t(s.w) + 31) / 32) * 4;
    Put32(b, (xorStride + andStride) * uint32_t(s.h));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    for (uint32_t i = 0; i < ncol; ++i) Put32(b, i < s.palette.size() ? s.palette[i] : 0);
    for (int r = s.h - 1; r >= 0; --r) {
        Bytes row(xorStride, 0);
        for (int x = 0; x < s.w; ++x) {
            const uint32_t c = s.colour(x, r);
            switch (s.bpp) {
                case 1: row[x / 8] |= uint8_t((c & 1) << (7 - x % 8)); break;
                case 4: row[x / 2] |= uint8_t((c & 15) << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = uint8_t(c); break;
                case 24:
                    row[x * 3] = uint8_t(c);
                    row[x * 3 + 1] = uint8_t(c >> 8);
                    row[x * 3 + 2] = uint8_t(c >> 16);
                    break;
                default:
                    for (int k = 0; k < 4; ++k) row[x * 4 + k] = uint8_t(c >> (8 * k));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    if (s.withMask) {
        for (int r = s.h - 1; r >= 0; --r) {
            Bytes row(andStride, 0);
            for (int x = 0; x < s.w; ++x)
                if (s.masked(x, r)) row[x / 8] |= uint8_t(0x80 >> (x % 8));
            b.insert(b.end(), row.begin(), row.end());
        }
    }
    return b;
}

struct DirEntry {
    Bytes data;
    int w = 32, h = 32, bpp = 24, hotX = 0, hotY = 0;
};

// type 1 icon, 2 cursor; entries follow the directory in order.
inline Bytes IconFile(int type, const std::vector<DirEntry>& entries) {
    Bytes b;
    Put16(b, 0);
    Put16(b, uint32_t(type));
    Put16(b, uint32_t(entries.size()));
    uint32_t off = uint32_t(6 + 16 * entries.size());
    for (const DirEntry& e : entries) {
        b.push_back(uint8_t(e.w >= 256 ? 0 : e.w));
        b.push_back(uint8_t(e.h >= 256 ? 0 : e.h));
        b.push_back(uint8_t(e.bpp <= 4 ? (1 << e.bpp) : 0));
        b.push_back(0);
        if (type == 2) {
            Put16(b, uint32_t(e.hotX));
            Put16(b, uint32_t(e.hotY));
        } else {
            Put16(b, 1);
            Put16(b, uint32_t(e.bpp));
        }
        Put32(b, uint32_t(e.data.size()));
        Put32(b, off);
        off += uint32_t(e.data.size());
    }
    for (const DirEntry& e : entries) b.insert(b.end(), e.data.begin(), e.data.end());
    return b;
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

// Runs a program with an argument vector (no shell); its standard output in `out`. True when it
// ran and exited with 0.
inline bool RunTool(const std::vector<std::string>& argv, std::string* out = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::FILE* devnull = std::fopen("/dev/null", "w");
        if (devnull) dup2(fileno(devnull), 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (out) *out = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace anifix
