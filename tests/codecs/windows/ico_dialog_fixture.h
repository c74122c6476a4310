// Icon and cursor files built byte by byte for the loader and dialog tests, PNG entries through
// Qt's writer, a private work folder, and icotool run with an argument vector.
#pragma once

#include <QBuffer>
#include <QImage>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace icofix {

using Bytes = std::vector<uint8_t>;

inline std::string WorkPath(const std::string& name) {
    static std::string dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "icodlgXXXXXX").string();
        std::vector<char> buf(t.begin(), t.end());
        buf.push_back(0);
        char* d = mkdtemp(buf.data());
        return std::string(d ? d : "/tmp") + "/";
    }();
    return dir + name;
}

inline void WriteFile(const std::string& path, const Bytes& b) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

inline Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s));
}

// value(x, y), y from the top: a palette index for 1, 4 and 8 bits, 0xAARRGGBB for 24 and 32,
// raw for 16; mask(x, y) 1 = transparent.
struct BitmapSpec {
    int w = 16, h = 16, bpp = 4;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::function<uint32_t(int, int)> value = [](int, int) { return 0u; };
    std::function<int(int, int)> mask = [](int, int) { return 0; };
};

inline Bytes BitmapBlock(const BitmapSpec& s) {
    Bytes b;
    Put32(b, 40);
    Put32(b, uint32_t(s.w));
    Put32(b, uint32_t(s.h * 2));
    Put16(b, 1);
    Put16(b, uint32_t(s.bpp));
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    if (s.bpp <= 8)
        for (int i = 0; i < (1 << s.bpp); ++i) Put32(b, i < int(s.palette.size()) ? s.palette[size_t(i)] : 0);
    const size_t row = size_t((s.w * s.bpp + 31) / 32) * 4;
    for (int y = s.h - 1; y >= 0; --y) {
        Bytes r(row, 0);
        for (int x = 0; x < s.w; ++x) {
            const uint32_t v = s.value(x, y);
            switch (s.bpp) {
            case 1: r[size_t(x) >> 3] |= uint8_t((v & 1) << (7 - (x & 7))); break;
            case 2: r[size_t(x) >> 2] |= uint8_t((v & 3) << (6 - 2 * (x & 3))); break;
            case 4: r[size_t(x) >> 1] |= uint8_t((v & 15) << ((x & 1) ? 0 : 4)); break;
            case 8: r[size_t(x)] = uint8_t(v); break;
            case 16: r[size_t(x) * 2] = uint8_t(v); r[size_t(x) * 2 + 1] = uint8_t(v >> 8); break;
            case 24: for (int k = 0; k < 3; ++k) r[size_t(x) * 3 + size_t(k)] = uint8_t(v >> (8 * k)); break;
            case 32: for (int k = 0; k < 4; ++k) r[size_t(x) * 4 + size_t(k)] = uint8_t(v >> (8 * k)); break;
            }
        }
        b.insert(b.end(), r.begin(), r.end());
    }
    const size_t mrow = size_t((s.w + 31) / 32) * 4;
    for (int y = s.h - 1; y >= 0; --y) {
        Bytes r(mrow, 0);
        for (int x = 0; x < s.w; ++x)
            if (s.mask(x, y)) r[size_t(x) >> 3] |= uint8_t(0x80 >> (x & 7));
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

struct DirSpec {
    Bytes data;
    int w = 16, h = 16;
    int colorCount = 0;
    int planes = 1, bitCount = 0;  // a cursor: hot spot x, y
    int64_t sizeOverride = -1;
};

inline DirSpec BitmapEntry(const BitmapSpec& s) {
    DirSpec d;
    d.data = BitmapBlock(s);
    d.w = s.w;
    d.h = s.h;
    d.colorCount = s.bpp == 1 ? 2 : s.bpp == 4 ? 16 : 0;
    d.bitCount = s.bpp;
    return d;
}

inline Bytes IconFile(const std::vector<DirSpec>& entries, int type = 1) {
    Bytes b;
    Put16(b, 0);
    Put16(b, uint32_t(type));
    Put16(b, uint32_t(entries.size()));
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const DirSpec& d : entries) {
        b.push_back(uint8_t(d.w & 0xFF));
        b.push_back(uint8_t(d.h & 0xFF));
        b.push_back(uint8_t(d.colorCount));
        b.push_back(0);
        Put16(b, uint32_t(d.planes));
        Put16(b, uint32_t(d.bitCount));
        Put32(b, uint32_t(d.sizeOverride >= 0 ? d.sizeOverride : int64_t(d.data.size())));
        Put32(b, offset);
        offset += uint32_t(d.data.size());
    }
    for (const DirSpec& d : entries) b.insert(b.end(), d.data.begin(), d.data.end());
    return b;
}

// A PNG stream from Qt's writer; argb(x, y) is 0xAARRGGBB.
inline Bytes PNGBytes(int w, int h, const std::function<uint32_t(int, int)>& argb) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, argb(x, y));
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return Bytes(ba.begin(), ba.end());
}

inline DirSpec PNGEntry(int w, int h, const std::function<uint32_t(int, int)>& argb) {
    DirSpec d;
    d.data = PNGBytes(w, h, argb);
    d.w = w & 0xFF;
    d.h = h & 0xFF;
    d.bitCount = 32;
    return d;
}

const std::vector<uint32_t> kPal16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A plain entry of the given size and depth (palette entries 1 and 2 in a checker).
inline DirSpec Plain(int w, int h, int bpp) {
    BitmapSpec s;
    s.w = w;
    s.h = h;
    s.bpp = bpp;
    if (bpp <= 8) s.palette = bpp == 1 ? std::vector<uint32_t>{0x000000, 0xFFFFFF} : kPal16;
    s.value = [bpp](int x, int y) -> uint32_t {
        if (bpp <= 8) return (x + y) % 2 ? 1u : (bpp == 1 ? 0u : 2u);
        return (x + y) % 2 ? 0xFF102030u : 0xFF405060u;
    };
    return BitmapEntry(s);
}

inline std::string SaveIco(const std::string& name, const Bytes& b) {
    const std::string p = WorkPath(name);
    WriteFile(p, b);
    return p;
}

// Runs a program with an argument vector; its standard output into out.
inline int RunTool(const std::vector<std::string>& args, std::string* out = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        int nul = open("/dev/null", O_WRONLY);
        if (nul >= 0) dup2(nul, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveIcotool() {
    static const bool have = RunTool({"icotool", "--version"}) == 0;
    return have;
}

}  // namespace icofix
