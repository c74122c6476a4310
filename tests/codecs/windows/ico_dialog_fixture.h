// Icon and cursor files built byte by byte for the loader and dialog tests, PNG entries through
// Qt's writer, a private work folder, and icotool run with an argument vector.
#pragma once

#include "platform/forms/dialogs.h"
#include "tests/test_util/files.h"
#include "tests/test_util/icon_files.h"
#include "tests/test_util/run_tool.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace icofix {

using testutil::BitmapBlock;
using testutil::BitmapEntry;
using testutil::BitmapSpec;
using testutil::Bytes;
using testutil::DirSpec;
using testutil::IconFile;
using testutil::Put16;
using testutil::Put32;
using testutil::ReadFile;
using testutil::RunTool;
using testutil::WriteFile;

inline std::string WorkPath(const std::string& name) {
    static const std::string dir = testutil::MakeWorkDir("icodlg");
    return dir + name;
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

inline bool HaveIcotool() {
    static const bool have = RunTool({"icotool", "--version"}) == 0;
    return have;
}

// The common dialog's answer: cancelled when no path is set, else that path chosen.
inline forms::DialogAnswer AnswerWithPath(const std::string& path) {
    forms::DialogAnswer a;
    if (path.empty()) a.Cancel = true;
    else a.Paths = {path};
    return a;
}

// icotool's listing of the file holds `want`. Without icotool the calling test is reported skipped
// (it still runs its other checks).
inline void ExpectIcotoolLists(const std::string& path, const std::string& want) {
    if (!HaveIcotool()) GTEST_SKIP() << "icotool missing";
    std::string listing;
    EXPECT_EQ(RunTool({"icotool", "-l", path}, &listing), 0) << path;
    EXPECT_NE(listing.find(want), std::string::npos) << listing;
}

}  // namespace icofix
