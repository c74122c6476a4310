// Helpers for the imaging tests: a temporary folder, ImageMagick as a reference tool, pixel dumps.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/imaging/imaging.h"

namespace imaging_test {

struct TempDir {
    std::string path;
    TempDir() {
        char t[] = "/tmp/orvik_imaging_XXXXXX";
        path = mkdtemp(t) ? t : "";
    }
    ~TempDir() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    size_t Count() const {
        size_t n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(path)) ++n;
        return n;
    }
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// How far the resident size rose above where it was while fn ran, in KiB; -1 when the kernel
// cannot tell (no /proc). The peak is reset first, so earlier tests do not count.
inline long PeakGrowthKiB(const std::function<void()>& fn) {
    auto field = [](const char* name) -> long {
        std::ifstream f("/proc/self/status");
        std::string line;
        const size_t n = std::strlen(name);
        while (std::getline(f, line))
            if (line.compare(0, n, name) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
        return -1;
    };
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        if (!reset.flush()) return -1;
    }
    const long before = field("VmRSS:");
    fn();
    const long peak = field("VmHWM:");
    return before < 0 || peak < 0 ? -1 : peak - before;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The real ImageMagick (PATH may hold a stand-in).
inline bool Magick(const std::string& args) {
    return std::system(("/usr/bin/convert " + args + " 2>/dev/null").c_str()) == 0;
}

inline std::string Capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// ImageMagick's reading of a file as 8-bit RGBA, row 0 at the top.
inline std::vector<uint8_t> MagickRGBA(const std::string& file) {
    std::string s = Capture("/usr/bin/convert " + Quote(file) + " -depth 8 rgba:-");
    return std::vector<uint8_t>(s.begin(), s.end());
}

inline std::string Identify(const std::string& format, const std::string& file) {
    return Capture("/usr/bin/identify -format " + Quote(format) + " " + Quote(file));
}

// Makes a fixture from raw 8-bit RGBA bytes with ImageMagick: `out` is "png32:/path" or the like.
inline bool MagickFromRGBA(const TempDir& dir, int w, int h, const std::vector<uint8_t>& rgba,
                           const std::string& options, const std::string& out) {
    std::string raw = dir / "raw.rgba";
    WriteBytes(raw, rgba);
    return Magick("-size " + std::to_string(w) + "x" + std::to_string(h) + " -depth 8 rgba:" + Quote(raw) + " " +
                  options + " " + Quote(out));
}

inline uint32_t Px(const imaging::Image& img, int x, int y) {
    const uint8_t* p = img.bgra.data() + (static_cast<size_t>(y) * img.width + x) * 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline imaging::Image MakeImage(int w, int h, const std::function<uint32_t(int, int)>& bgra, bool alpha = false) {
    imaging::Image img;
    img.width = w;
    img.height = h;
    img.hasAlpha = alpha;
    img.bgra.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = bgra(x, y);
            uint8_t* p = img.bgra.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = v & 255, p[1] = (v >> 8) & 255, p[2] = (v >> 16) & 255, p[3] = v >> 24;
        }
    return img;
}

// The image as RGBA bytes, for comparing with reference readers.
inline std::vector<uint8_t> ToRGBA(const imaging::Image& img) {
    std::vector<uint8_t> v(img.bgra.size());
    for (size_t i = 0; i < v.size(); i += 4) {
        v[i] = img.bgra[i + 2], v[i + 1] = img.bgra[i + 1], v[i + 2] = img.bgra[i], v[i + 3] = img.bgra[i + 3];
    }
    return v;
}

// A hex picture of BGRA pixels (as 0xAARRGGBB) for failure messages.
inline std::string Dump(const imaging::Image& img, int maxW = 8, int maxH = 8) {
    std::ostringstream o;
    o << img.width << "x" << img.height << (img.hasAlpha ? " alpha" : "") << "\n";
    char buf[16];
    for (int y = 0; y < img.height && y < maxH; ++y) {
        for (int x = 0; x < img.width && x < maxW; ++x) {
            std::snprintf(buf, sizeof buf, "%08X ", Px(img, x, y));
            o << buf;
        }
        o << "\n";
    }
    return o.str();
}

inline std::string DumpRGBA(const std::vector<uint8_t>& rgba, int w, int h) {
    std::ostringstream o;
    char buf[16];
    for (int y = 0; y < h && y < 8; ++y) {
        for (int x = 0; x < w && x < 8; ++x) {
            size_t i = (static_cast<size_t>(y) * w + x) * 4;
            if (i + 3 >= rgba.size()) break;
            std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X ", rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
            o << buf;
        }
        o << "\n";
    }
    return o.str();
}

}  // namespace imaging_test
