// Small WMF and EMF files built record by record in the tests, and a folder to write them in.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace mftest {

// The metafiles one test program writes: a folder named by tag and the process id, made on first
// use and removed with everything in it when the program ends.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag)
        : dir_(std::filesystem::temp_directory_path() / (tag + std::to_string(::getpid()))) {}
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const {
        std::filesystem::create_directories(dir_);
        return (dir_ / name).string();
    }

private:
    std::filesystem::path dir_;
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

inline void Le(std::vector<uint8_t>& v, uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// An EMF: records of 32-bit fields after the type and size; the header comes at Finish.
class Emf {
public:
    // The picture's pixel size at 96 per inch, frame and device chosen so that a frame pixel
    // is exactly a device pixel (960 pixels on 254 mm).
    Emf& Rec(uint32_t type, std::vector<int32_t> fields) {
        std::vector<uint8_t> r;
        Le(r, type, 4);
        Le(r, uint32_t(8 + 4 * fields.size()), 4);
        for (int32_t f : fields) Le(r, uint32_t(f), 4);
        body_.insert(body_.end(), r.begin(), r.end());
        ++count_;
        return *this;
    }
    // A record of raw bytes after type and size (padded to 4).
    Emf& Raw(uint32_t type, std::vector<uint8_t> bytes) {
        while (bytes.size() % 4) bytes.push_back(0);
        Le(body_, type, 4);
        Le(body_, uint32_t(8 + bytes.size()), 4);
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        ++count_;
        return *this;
    }
    // bounds right and bottom default to width - 1 and height - 1.
    std::vector<uint8_t> Finish(int width, int height, int handles = 8, int boundsRight = -1, int boundsBottom = -1) const {
        std::vector<uint8_t> out;
        Le(out, 1, 4);
        Le(out, 88, 4);
        for (int32_t v : {0, 0, boundsRight >= 0 ? boundsRight : width - 1, boundsBottom >= 0 ? boundsBottom : height - 1})
            Le(out, uint32_t(v), 4);
        // frame in 0.01 mm: width * 2540 / 96
        for (int32_t v : {0, 0, int32_t(width * 2540 / 96), int32_t(height * 2540 / 96)}) Le(out, uint32_t(v), 4);
        Le(out, 0x464D4520u, 4);
        Le(out, 0x10000, 4);
        Le(out, uint32_t(88 + body_.size() + 20), 4);
        Le(out, uint32_t(count_ + 2), 4);
        Le(out, uint32_t(handles), 2);
        Le(out, 0, 2);
        Le(out, 0, 4);
        Le(out, 0, 4);
        Le(out, 0, 4);
        for (int32_t v : {960, 960, 254, 254}) Le(out, uint32_t(v), 4);
        out.insert(out.end(), body_.begin(), body_.end());
        for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) Le(out, v, 4);
        return out;
    }

private:
    std::vector<uint8_t> body_;
    int count_ = 0;
};

// A WMF: records of 16-bit words, optionally behind a placeable header.
class Wmf {
public:
    Wmf& Rec(uint16_t fn, std::vector<int> words) {
        Le(body_, uint32_t(3 + words.size()), 4);
        Le(body_, fn, 2);
        for (int w : words) Le(body_, uint32_t(uint16_t(int16_t(w))), 2);
        maxRec_ = std::max<uint32_t>(maxRec_, uint32_t(3 + words.size()));
        return *this;
    }
    Wmf& RawRec(uint16_t fn, std::vector<uint8_t> bytes) {
        if (bytes.size() % 2) bytes.push_back(0);
        Le(body_, uint32_t(3 + bytes.size() / 2), 4);
        Le(body_, fn, 2);
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    std::vector<uint8_t> Finish(bool placeable, int l, int t, int r, int b, int inch, int objects = 8) const {
        std::vector<uint8_t> out;
        if (placeable) {
            Le(out, 0x9AC6CDD7u, 4);
            Le(out, 0, 2);
            for (int v : {l, t, r, b}) Le(out, uint32_t(uint16_t(int16_t(v))), 2);
            Le(out, uint32_t(inch), 2);
            Le(out, 0, 4);
            uint16_t sum = 0;
            for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(out[i] | out[i + 1] << 8);
            Le(out, sum, 2);
        }
        size_t words = 9 + body_.size() / 2 + 3;
        Le(out, 1, 2);
        Le(out, 9, 2);
        Le(out, 0x300, 2);
        Le(out, uint32_t(words), 4);
        Le(out, uint32_t(objects), 2);
        Le(out, maxRec_, 4);
        Le(out, 0, 2);
        out.insert(out.end(), body_.begin(), body_.end());
        Le(out, 3, 4);
        Le(out, 0, 2);
        return out;
    }

private:
    std::vector<uint8_t> body_;
    uint32_t maxRec_ = 3;
};

// A packed 24-bit bottom-up DIB of w x h pixels, colours 0x00BBGGRR given top row first.
inline std::vector<uint8_t> PackedDib24(int w, int h, const std::vector<uint32_t>& colours) {
    std::vector<uint8_t> d;
    Le(d, 40, 4);
    Le(d, uint32_t(w), 4);
    Le(d, uint32_t(h), 4);
    Le(d, 1, 2);
    Le(d, 24, 2);
    for (int i = 0; i < 6; ++i) Le(d, 0, 4);
    size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
    for (int row = h - 1; row >= 0; --row) {
        size_t start = d.size();
        for (int x = 0; x < w; ++x) {
            uint32_t c = colours[size_t(row) * w + x];
            d.push_back(uint8_t(c >> 16));
            d.push_back(uint8_t(c >> 8));
            d.push_back(uint8_t(c));
        }
        while (d.size() - start < stride) d.push_back(0);
    }
    return d;
}

inline std::vector<uint8_t> Utf16(const std::string& ascii) {
    std::vector<uint8_t> v;
    for (char c : ascii) {
        v.push_back(uint8_t(c));
        v.push_back(0);
    }
    return v;
}

}  // namespace mftest
