// Helpers of the TGA and PCX tests: a private folder, running ImageMagick with an argument
// vector, file bytes, and bitmaps as plain pixel lists (0xAARRGGBB, top row first).
#pragma once

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/clsDIB.h"
#include "tests/test_util/files.h"

extern char** environ;

namespace tgapcx_test {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/orvik_tgapcx_XXXXXX";
        const char* p = ::mkdtemp(tmpl);
        path_ = p ? p : "/tmp";
    }
    ~TempDir() {
        std::error_code ec;
        if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs argv[0] found on the path, its standard output to outPath (or /dev/null); the exit code.
inline int RunTool(const std::vector<std::string>& argv, const std::string& outPath = "/dev/null") {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveMagick() {
    static const bool have = RunTool({"convert", "-version"}) == 0;
    return have;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) { return testutil::ReadFile(path); }
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) { testutil::WriteFile(path, b); }

// A test with its own folder; Put writes a file into it and gives its path.
class FileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string Put(const std::string& name, const std::vector<uint8_t>& b) {
        const std::string p = dir.File(name);
        WriteBytes(p, b);
        return p;
    }
};

// ImageMagick's decode of a file as 0xAARRGGBB, top row first; empty on failure.
inline std::vector<uint32_t> MagickPixels(const std::string& path, const std::string& work, int w, int h) {
    // The reader leaves rows in stored order and records the orientation: apply it.
    if (RunTool({"convert", path, "-auto-orient", "-depth", "8", "rgba:" + work}) != 0) return {};
    const std::vector<uint8_t> b = ReadBytes(work);
    if (b.size() != size_t(w) * size_t(h) * 4) return {};
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint32_t(b[4 * i + 3]) << 24 | uint32_t(b[4 * i]) << 16 | uint32_t(b[4 * i + 1]) << 8 | b[4 * i + 2];
    return px;
}

// A top-down 32-bit bitmap filled by f(x, y) = 0xAARRGGBB.
inline bool MakeDIB(clsDIB& dib, int w, int h, const std::function<uint32_t(int, int)>& f) {
    if (!dib.CreateBlankDIB(w, h, 32, 0xFFFFFF, true)) return false;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(dib.DIBBitsPtr() + size_t(y) * dib.BytesPerScanline());
        for (int x = 0; x < w; ++x) row[x] = f(x, y);
    }
    return true;
}

// The pixels of a top-down 32-bit bitmap.
inline std::vector<uint32_t> PixelsOf(const clsDIB& dib) {
    std::vector<uint32_t> px(size_t(dib.DIBWidth()) * size_t(dib.DIBHeight()));
    for (int y = 0; y < dib.DIBHeight(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(dib.DIBBitsPtr() + size_t(y) * dib.BytesPerScanline());
        for (int x = 0; x < dib.DIBWidth(); ++x) px[size_t(y) * dib.DIBWidth() + x] = row[x];
    }
    return px;
}

inline uint32_t Rgb(const std::vector<uint32_t>& px, size_t i) { return px[i] & 0xFFFFFFu; }

// Counts the pixels whose colour (fourth byte aside) differs.
inline size_t RgbDiff(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return size_t(-1);
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu);
    return n;
}

// A picture with smooth parts, flat runs and noise, so that every packet kind occurs.
inline uint32_t TestPattern(int x, int y) {
    if (y % 5 == 0) return 0x00336699u;                       // flat rows: runs
    if (x < 8) return uint32_t((x * 37 + y * 11) & 255) * 0x010101u;  // greys
    uint32_t v = uint32_t(x * 2654435761u ^ y * 40503u);
    return (v ^ (v >> 13)) & 0xFFFFFFu;                        // noise: raw packets
}

}  // namespace tgapcx_test
