// The browse tests' fixture folder: one small picture in every format the browsing windows read,
// written by ImageMagick (an independent writer) where it writes the format and built byte by byte
// where it does not (cursors, metafiles, PNGs with a single transparent colour, huge headers).
// Every picture but the special ones is 40 x 30, red on its left half and blue on its right.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/basic/basic.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/imaging/ani_fixture.h"
#include "tests/platform/imaging/metafile_builders.h"
#include "tests/test_util/during_events.h"
#include "tests/test_util/files.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_formats.h"
#include "app/basOrvikMain_state.h"
#include "tests/test_util/icon_files.h"
#include "tests/test_util/process_state.h"
#include "tests/test_util/run_tool.h"

namespace browsefix {

using testutil::Bytes;

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kGreen = 0x00FF00;  // 0x00BBGGRR

// A PNG of raw rows (filter bytes included) with the chunks given between IHDR and IDAT.
inline Bytes PngFile(int w, int h, int depth, int colourType, const Bytes& rows,
                     const std::vector<std::pair<std::string, Bytes>>& chunks = {}) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto put32be = [](Bytes& b, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    };
    auto chunk = [&](const std::string& type, const Bytes& data) {
        put32be(out, uint32_t(data.size()));
        Bytes body(type.begin(), type.end());
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        put32be(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
    };
    Bytes ihdr;
    put32be(ihdr, uint32_t(w));
    put32be(ihdr, uint32_t(h));
    ihdr.insert(ihdr.end(), {uint8_t(depth), uint8_t(colourType), 0, 0, 0});
    chunk("IHDR", ihdr);
    for (const auto& [type, data] : chunks) chunk(type, data);
    uLongf size = compressBound(uLong(rows.size()));
    Bytes z(size);
    compress2(z.data(), &size, rows.data(), uLong(rows.size()), 9);
    z.resize(size);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

// 8-bit RGB rows of the red-and-blue picture, with pixels of the key colour (0x00RRGGBB) in the
// top-left 4 x 4 corner.
inline Bytes KeyedRgbRows(int w, int h, uint32_t keyRGB) {
    Bytes rows;
    for (int y = 0; y < h; ++y) {
        rows.push_back(0);
        for (int x = 0; x < w; ++x) {
            uint32_t rgb = x < w / 2 ? 0xFF0000 : 0x0000FF;
            if (x < 4 && y < 4) rgb = keyRGB;
            rows.insert(rows.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
        }
    }
    return rows;
}

// A 32-bit BMP (bottom-up) of w x 1 pixels, each 0xAARRGGBB.
inline Bytes Bmp32Row(const std::vector<uint32_t>& px) {
    Bytes b = {'B', 'M'};
    const uint32_t w = uint32_t(px.size());
    testutil::Put32(b, 54 + w * 4);
    testutil::Put32(b, 0);
    testutil::Put32(b, 54);
    testutil::Put32(b, 40);
    testutil::Put32(b, w);
    testutil::Put32(b, 1);
    testutil::Put16(b, 1);
    testutil::Put16(b, 32);
    for (int i = 0; i < 6; ++i) testutil::Put32(b, i == 1 ? w * 4 : 0);
    for (uint32_t p : px) testutil::Put32(b, p);
    return b;
}

// An EMF of w x h pixels filled with one colour (0x00BBGGRR).
inline Bytes SolidEmf(int w, int h, uint32_t colour) {
    mftest::Emf e;
    e.Rec(38, {1, 0, 1, 0, int32_t(colour)});  // CREATEPEN
    e.Rec(39, {2, 0, int32_t(colour), 0});     // CREATEBRUSHINDIRECT
    e.Rec(37, {1}).Rec(37, {2});
    e.Rec(43, {0, 0, w, h});                   // RECTANGLE
    return e.Finish(w, h);
}

// A placeable WMF of 40 x 30 pixels: red on the left half, blue on the right.
inline Bytes TwoColourWmf() {
    mftest::Wmf w;
    w.Rec(0x020B, {0, 0});
    w.Rec(0x020C, {30, 40});
    for (auto [slot, colour, l, r] : {std::tuple{0, kRed, 0, 20}, std::tuple{2, kBlue, 20, 40}}) {
        w.Rec(0x02FA, {0, 1, 0, int(colour & 0xFFFF), int(colour >> 16)});  // CREATEPENINDIRECT
        w.Rec(0x02FC, {0, int(colour & 0xFFFF), int(colour >> 16), 0});     // CREATEBRUSHINDIRECT
        w.Rec(0x012D, {slot}).Rec(0x012D, {slot + 1});
        w.Rec(0x041B, {30, r, 0, l});                                        // RECTANGLE b, r, t, l
    }
    return w.Finish(true, 0, 0, 40, 30, 96);
}

// The fixture folder, made once for the program: its path and whether ImageMagick was there.
struct Folder {
    testutil::WorkFolder work{"orvik_browse_"};
    bool magick = false;
    std::string Path(const std::string& name) const { return work.dir + name; }
    Folder() {
        const std::string draw = "rectangle 20,0 39,29";
        magick = testutil::RunTool({"convert", "-size", "40x30", "xc:#FF0000", "-fill", "#0000FF", "-draw", draw,
                                    Path("pic.png")}) == 0;
        if (magick) {
            for (const char* ext : {"bmp", "gif", "jpg", "tif", "tga", "pcx"}) {
                std::vector<std::string> args = {"convert", Path("pic.png")};
                if (std::string(ext) == "bmp") args.push_back("BMP3:" + Path("pic.bmp"));
                else if (std::string(ext) == "tga") args.insert(args.end(), {"-type", "TrueColor", Path("pic.tga")});
                else if (std::string(ext) == "pcx") args.insert(args.end(), {"-type", "TrueColor", Path("pic.pcx")});
                else args.push_back(Path(std::string("pic.") + ext));
                testutil::RunTool(args);
            }
            std::filesystem::copy_file(Path("pic.jpg"), Path("pic.jpe"));
            std::filesystem::copy_file(Path("pic.jpg"), Path("photo"));
            std::filesystem::copy_file(Path("pic.png"), Path("picture"));
            testutil::RunTool({"convert", "-size", "40x30", "xc:#00FF00", "-define", "icon:auto-resize=32,16",
                               Path("two.ico")});
        }
        // An icon file of two plain entries: 16 x 16 green first, then 32 x 32 red.
        {
            testutil::BitmapSpec small;
            small.w = small.h = 16;
            small.bpp = 24;
            small.value = [](int, int) { return 0x00FF00u; };
            testutil::BitmapSpec big;
            big.w = big.h = 32;
            big.bpp = 24;
            big.value = [](int, int) { return 0xFF0000u; };
            testutil::WriteFile(Path("pair.ico"),
                                testutil::IconFile({testutil::BitmapEntry(small), testutil::BitmapEntry(big)}));
        }
        testutil::WriteFile(Path("pic.cur"), anifix::SolidCursor(0xFF0000));
        {
            anifix::AniSpec ani;
            ani.frames = {anifix::SolidCursor(0x0000FF, 0, 0, 1, 48), anifix::SolidCursor(0x00FF00, 0, 0, 1, 48)};
            testutil::WriteFile(Path("pic.ani"), anifix::AniFile(ani));
        }
        testutil::WriteFile(Path("pic.wmf"), TwoColourWmf());
        testutil::WriteFile(Path("pic.emf"), SolidEmf(40, 30, kRed));
        testutil::WriteFile(Path("huge.emf"), SolidEmf(2000, 2000, kRed));
        testutil::WriteFile(Path("alpha.bmp"), Bmp32Row({0xFFFF0000, 0x80FF0000, 0x14FF0000, 0x00FF0000}));
        testutil::WriteFile(Path("red_key.png"),
                            PngFile(40, 30, 8, 2, KeyedRgbRows(40, 30, 0xFF0000), {{"tRNS", {0, 0xFF, 0, 0, 0, 0}}}));
        testutil::WriteFile(Path("white_key.png"),
                            PngFile(40, 30, 8, 2, KeyedRgbRows(40, 30, 0xFFFFFF), {{"tRNS", {0, 0xFF, 0, 0xFF, 0, 0xFF}}}));
        {
            // 1-bit palette: index 0 red (transparent), index 1 blue; the left half index 0.
            Bytes rows;
            for (int y = 0; y < 30; ++y) {
                rows.push_back(0);
                for (int x = 0; x < 40; x += 8) rows.push_back(x < 16 ? 0x00 : x < 24 ? 0x0F : 0xFF);
            }
            testutil::WriteFile(Path("onebit.png"),
                                PngFile(40, 30, 1, 3, rows, {{"PLTE", {0xFF, 0, 0, 0, 0, 0xFF}}, {"tRNS", {0}}}));
        }
        {
            Bytes rows;
            for (int y = 0; y < 10; ++y) rows.insert(rows.end(), size_t(1 + 32761), 0);
            testutil::WriteFile(Path("wide.png"), PngFile(32761, 10, 8, 0, rows));
        }
        testutil::WriteFile(Path("broken.jpg"), Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'});
    }
};

using testutil::DuringEvents;

// The shared state the browsing windows read and write, kept for the test and set as a start of
// the program sets it: the patterns and the Open filter built, the program folder given, no music
// switched off.
inline void KeepBrowseState(testutil::Restore& keep, const std::string& programFolder) {
    for (int16_t* v : {&basOrvikMain::SlideSize, &basOrvikMain::SlideStyle,
                       &basOrvikMain::SlidePace, &basOrvikMain::SuppressControlEvents,
                       &basOrvikMain::HalfToneInFullViewScreen, &basOrvikMDIPublic::SDIOnly,
                       &basOrvikMDIPublic::ThumbnailsInPanel, &basOrvikMDIPublic::NoMusicDuringSlideShow})
        keep.Keep(*v);
    for (std::string* v : {&basOrvikMain::FileBrowseFolder, &basOrvikMain::ProgramFolder, &basOrvikMDIPublic::SupportedPatterns,
                           &basOrvikMDIPublic::SupportedPatternsNoTIFF, &basOrvikMDIPublic::SupportedPatternsBasic,
                           &basOrvikMDIPublic::OpenDialogFilter})
        keep.Keep(*v);
    basOrvikMain::BuildFileFilters(0);
    basOrvikMain::ProgramFolder = programFolder;
    basOrvikMDIPublic::SDIOnly = 0;
    basOrvikMDIPublic::ThumbnailsInPanel = 0;
    basOrvikMDIPublic::NoMusicDuringSlideShow = 0;
    basOrvikMain::HalfToneInFullViewScreen = 0;
}

inline const Folder& Fixtures() {
    static Folder folder;
    return folder;
}

// A key typed into a widget as the platform delivers it: down, then up, each reaching the widget
// and, while it leaves them, its parents. Queued: both wait for the next round of events.
inline void TypeKey(QWidget* w, Qt::Key key, bool queued = false) {
    const QString text = key == Qt::Key_Return ? QString("\r")
                         : key == Qt::Key_Escape ? QString(QChar(27))
                                                 : QString(QChar(key).toLower());
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
        if (queued) QApplication::postEvent(w, new QKeyEvent(t, key, Qt::NoModifier, text));
        else {
            QKeyEvent e(t, key, Qt::NoModifier, text);
            QApplication::sendEvent(w, &e);
        }
    }
}

// Shows a window, makes it the active one and lets it settle: the widget that has the focus then,
// where the window put it itself (the keys typed into the window go there).
inline QWidget* ShownForKeys(QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    return QApplication::focusWidget();
}

}  // namespace browsefix
