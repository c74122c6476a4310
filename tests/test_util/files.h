// Byte buffers, little-endian fields and a private work folder for the tests that build files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace testutil {

using Bytes = std::vector<uint8_t>;

// A fresh folder below the temporary folder, its path ending in '/'; /tmp/ when none can be made.
inline std::string MakeWorkDir(const std::string& tag) {
    const std::string t = (std::filesystem::temp_directory_path() / (tag + "XXXXXX")).string();
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back(0);
    const char* d = mkdtemp(buf.data());
    return std::string(d ? d : "/tmp") + "/";
}

// A work folder that is removed with everything in it when the object goes (at the end of the
// program for a static one).
struct WorkFolder {
    std::string dir;  // ends in '/'
    explicit WorkFolder(const std::string& tag) : dir(MakeWorkDir(tag)) {}
    ~WorkFolder() {
        std::error_code ec;
        if (dir != "/tmp/") std::filesystem::remove_all(dir, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
};

// The first folder of an absolute path, with its leading slash: "/tmp" of "/tmp/a/b.png". A
// window's caption for a file two folders or more below a work folder is this, "/...../" and the
// file's name.
inline std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/', 1)); }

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

}  // namespace testutil
