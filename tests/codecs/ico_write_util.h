// Helpers of the icon writer and entry removal tests: a temporary folder, pictures drawn pixel by
// pixel, icoutils run without a shell, and Qt's readers as the independent decoder.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/surface/surface.h"
#include "platform/gdi/gdi.h"
#include "tests/test_util/files.h"
#include "tests/test_util/run_tool.h"

namespace icotest {

namespace fs = std::filesystem;

inline std::string MakeTempDir(const char* tag) {
    std::string t = std::string("/tmp/orvik_") + tag + "_XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) { return testutil::ReadFile(path); }
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) { testutil::WriteFile(path, b); }

inline uint16_t U16(const std::vector<uint8_t>& b, size_t o) { return static_cast<uint16_t>(b[o] | (b[o + 1] << 8)); }
inline int32_t I32(const std::vector<uint8_t>& b, size_t o) {
    return static_cast<int32_t>(b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (static_cast<uint32_t>(b[o + 3]) << 24));
}

// A program run with an argument vector (no shell): its exit code, or -1; stdout captured.
using testutil::RunTool;

// A picture of w x h whose pixel (x, y) gets colour fn(x, y), 0x00BBGGRR.
inline void Paint(forms::Surface& s, int w, int h, const std::function<uint32_t(int, int)>& fn) {
    s.SetInnerSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) gdi::SetPixelV(s.hDC(), x, y, fn(x, y));
}

// 0x00BBGGRR to Qt's 0xAARRGGBB, opaque.
inline uint32_t ToQRgb(uint32_t c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

inline QImage ReadWithQt(const std::string& path, const char* format, int index = 0) {
    QImageReader r(QString::fromStdString(path), format);
    if (index > 0) r.jumpToImage(index);
    QImage img = r.read();
    return img.isNull() ? img : img.convertToFormat(QImage::Format_ARGB32);
}

inline int QtImageCount(const std::string& path) {
    QImageReader r(QString::fromStdString(path), "ico");
    return r.imageCount();
}

// A PNG stream of w x h with the given pixel function (opaque).
inline std::vector<uint8_t> MakePng(int w, int h, const std::function<uint32_t(int, int)>& fn) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, ToQRgb(fn(x, y)));
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return std::vector<uint8_t>(ba.begin(), ba.end());
}

}  // namespace icotest
