// What the fuzz targets share: the input as a file in a folder of this process's own, and a
// small 32-bit bitmap to draw into.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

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
