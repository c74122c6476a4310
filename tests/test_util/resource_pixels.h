// Whether a picture the program made of one of its resource PNGs shows that file: the file is
// decoded here by Qt, not by the program's own reader. Every opaque pixel of the file is in the
// picture as it is in the file; its see-through pixels all show one back colour.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <set>
#include <string>

#include "platform/basic/resources.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/picture.h"

namespace testutil {

// Checks run from cheapest to fullest and the first that fails gives the message. Pixels with an
// alpha from 1 to 254 are neither compared nor counted.
inline ::testing::AssertionResult ShowsResource(const imaging::Picture& pic, const std::string& name) {
    const auto bytes = basic::ResourceBytes(name + ".png");
    if (bytes.empty()) return ::testing::AssertionFailure() << "no resource " << name;
    // ARGB32 is not premultiplied, so the colours compared are the file's own. A failed decode
    // stays null through the conversion, so one check after it is enough.
    const QImage file = QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), "PNG")
                            .convertToFormat(QImage::Format_ARGB32);
    if (file.isNull()) return ::testing::AssertionFailure() << name << " does not decode";
    if (pic.IsEmpty() || !pic.Handle()) return ::testing::AssertionFailure() << "no picture where " << name << " belongs";
    if (pic.Width() != file.width() || pic.Height() != file.height())
        return ::testing::AssertionFailure() << "the picture is " << pic.Width() << " x " << pic.Height() << ", " << name
                                             << " " << file.width() << " x " << file.height();
    // Nothing returns between here and DeleteDC: differences are only counted, so the old object
    // is always selected back and the context freed before a result is given.
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, pic.Handle());
    int opaque = 0, wrong = 0, firstX = -1, firstY = -1;
    uint32_t firstGot = 0, firstWant = 0;
    std::set<uint32_t> backs;
    for (int y = 0; y < file.height(); ++y)
        for (int x = 0; x < file.width(); ++x) {
            const QRgb f = file.pixel(x, y);
            const uint32_t got = gdi::GetPixel(dc, x, y) & 0xFFFFFF;
            if (qAlpha(f) == 0) {
                backs.insert(got);
            } else if (qAlpha(f) == 255) {
                ++opaque;
                // Packed with red in the low byte to match GetPixel, where QRgb has blue there:
                // red 0x12, green 0x34, blue 0x56 give 0x563412.
                const uint32_t want = uint32_t(qRed(f)) | uint32_t(qGreen(f)) << 8 | uint32_t(qBlue(f)) << 16;
                // The count goes up only on a difference, and only the first one, topmost then
                // leftmost, keeps its place and colours.
                if (got != want && wrong++ == 0) {
                    firstX = x, firstY = y;
                    firstGot = got, firstWant = want;
                }
            }
        }
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
    // Without this a file with no opaque pixel would pass with no colour compared.
    if (opaque == 0) return ::testing::AssertionFailure() << name << " has no opaque pixel to compare";
    // Both colours print blue first, so pure red reads 0xff.
    if (wrong)
        return ::testing::AssertionFailure() << wrong << " of " << opaque << " opaque pixels of " << name
                                             << " differ, the first at (" << firstX << ", " << firstY << "): 0x"
                                             << std::hex << firstGot << " where the file has 0x" << firstWant;
    // Which back colour shows is not checked, only that there is at most one; a file without
    // see-through pixels leaves the set empty and passes.
    if (backs.size() > 1)
        return ::testing::AssertionFailure() << "the see-through pixels of " << name << " show " << backs.size() << " colours";
    return ::testing::AssertionSuccess();
}

}  // namespace testutil
