// What the fuzz targets share: the input as a file in a folder of this process's own, and a
// small 32-bit bitmap to draw into.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <zlib.h>

#include "platform/gdi/gdi.h"

namespace fuzzutil {

// Made under TMPDIR with mode 0700 on first use, removed when the process ends (the name is
// never freed, so that the exit handler can still read it).
inline const std::string& PrivateFolder() {
    static const std::string* dir = [] {
        auto* t = new std::string(std::filesystem::temp_directory_path().string() + "/orvik-fuzz-XXXXXX");
        if (!::mkdtemp(t->data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(PrivateFolder(), ec);
        });
        return t;
    }();
    return *dir;
}

// The bytes as PrivateFolder()/name (rewritten on every call); readers that take a path get this.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& name) {
    const std::string path = PrivateFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

// Recomputes the CRC of every whole chunk of the PNG stream starting at b[at], so that mutations
// get past the CRC check into the chunk readers (the walk stops at a chunk that leaves the data).
inline void FixPNGCRCsAt(std::vector<uint8_t>& b, size_t at) {
    size_t p = at + 8;
    while (p + 12 <= b.size()) {
        const size_t len = size_t(b[p]) << 24 | size_t(b[p + 1]) << 16 | size_t(b[p + 2]) << 8 | b[p + 3];
        if (len > b.size() - p - 12) break;
        const uLong crc = crc32(0L, &b[p + 4], uInt(len + 4));
        for (int i = 0; i < 4; ++i) b[p + 8 + len + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        p += 12 + len;
    }
}

// The bytes of a PNG file with its CRCs made right.
inline std::vector<uint8_t> WithPNGCRCs(const uint8_t* data, size_t size) {
    std::vector<uint8_t> b(data, data + size);
    FixPNGCRCsAt(b, 0);
    return b;
}

// The bytes with the CRCs made right in every PNG stream inside (icon entries, cursor frames).
inline std::vector<uint8_t> WithEmbeddedPNGCRCs(const uint8_t* data, size_t size) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> b(data, data + size);
    for (size_t i = 0; i + 8 <= b.size(); ++i)
        if (std::equal(sig, sig + 8, b.begin() + std::ptrdiff_t(i))) FixPNGCRCsAt(b, i);
    return b;
}

// A memory context with a w x h 32-bit section selected, freed on scope exit.
class SmallDC {
public:
    SmallDC(int w = 64, int h = 64) {
        dc_ = gdi::CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bmp_ = gdi::CreateSection32(w, h, &bits);
        if (!dc_ || !bmp_) std::abort();
        old_ = gdi::SelectObject(dc_, bmp_);
    }
    ~SmallDC() {
        gdi::SelectObject(dc_, old_);
        gdi::DeleteObject(bmp_);
        gdi::DeleteDC(dc_);
    }
    SmallDC(const SmallDC&) = delete;
    SmallDC& operator=(const SmallDC&) = delete;
    gdi::HDC dc() const { return dc_; }

private:
    gdi::HDC dc_ = nullptr;
    gdi::HBITMAP bmp_ = nullptr;
    gdi::HGDIOBJ old_ = nullptr;
};

}  // namespace fuzzutil
