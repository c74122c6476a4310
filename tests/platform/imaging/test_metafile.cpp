// The metafile reader and player: small WMF and EMF files built here are drawn at their size
// and compared with the same shapes drawn through gdi directly; hostile files fail cleanly.
#include "metafile_builders.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/metafile.h"
#include "platform/imaging/metafile_internal.h"
#include "platform/imaging/picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace test_metafile {

namespace {

using mftest::Emf;
using mftest::Wmf;

// A white 32-bit canvas with its own context.
struct Canvas {
    // The handles start null and are filled in by the constructor. The bitmap owns the pixel
    // memory that bits points into, so bits is valid only while bmp lives.
    gdi::HDC dc = nullptr;
    gdi::HBITMAP bmp = nullptr;
    gdi::HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    int w, h;
    Canvas(int width, int height) : w(width), h(height) {
        void* b = nullptr;
        bmp = gdi::CreateSection32(w, h, &b);
        bits = static_cast<uint32_t*>(b);
        dc = gdi::CreateCompatibleDC(nullptr);
        old = gdi::SelectObject(dc, bmp);
        // White with a zero top byte. The comparisons below mask that byte off, so whatever
        // drawing leaves in it never counts as a difference.
        for (int i = 0; i < w * h; ++i) bits[i] = 0xFFFFFF;
    }
    ~Canvas() {
        // The bitmap must leave the context before either is deleted, so the object that was
        // selected at first goes back in, then the context goes, then the bitmap and its pixels.
        gdi::SelectObject(dc, old);
        gdi::DeleteDC(dc);
        gdi::DeleteObject(bmp);
    }
    // The result has blue in its low byte, while a gdi colour has red there: a shape drawn with
    // kRed, 0x0000FF, reads back here as 0xFF0000.
    uint32_t At(int x, int y) const { return bits[size_t(y) * w + x] & 0xFFFFFF; }
    // Counts the pixels whose colour differs. The loop runs over this canvas's size and indexes
    // the other with the same i, so both canvases must have the same dimensions.
    int Diff(const Canvas& o) const {
        int n = 0;
        for (int i = 0; i < w * h; ++i) n += (bits[i] & 0xFFFFFF) != (o.bits[i] & 0xFFFFFF);
        return n;
    }
    int NonWhite() const {
        int n = 0;
        for (int i = 0; i < w * h; ++i) n += (bits[i] & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
};

// Returns null when the bytes cannot be read. A caller that passes why can then check the reason
// given.
std::shared_ptr<const imaging::Metafile> Read(const std::vector<uint8_t>& b, std::string* why = nullptr) {
    return imaging::ReadMetafile(b.data(), b.size(), why);
}

// Plays the file at (0, 0, w, h) of a fresh canvas.
void Play(const std::vector<uint8_t>& file, Canvas& c) {
    auto mf = Read(file);
    // A failed ASSERT leaves only this helper, not the test that called it. The caller goes on
    // with a white canvas, and its own comparison then fails as well.
    ASSERT_TRUE(mf);
    EXPECT_TRUE(imaging::PlayMetafile(c.dc, *mf, gdi::RECT{0, 0, c.w, c.h}));
}

// Objects of the reference drawing, deleted once selected out (gdi draws nothing with a
// deleted pen, brush or font).
std::vector<gdi::HGDIOBJ>& Kept() {
    // One list shared by Keep, which adds to it, and Reference, which empties it. Keep is
    // therefore meant for use inside a drawing function passed to Reference; elsewhere the objects
    // would wait for the next Reference call.
    static std::vector<gdi::HGDIOBJ> v;
    return v;
}
// Returns the handle with its own type, so that creating, keeping and selecting an object fit in
// one expression.
template <typename H> H Keep(H h) {
    Kept().push_back(gdi::AsObject(h));
    return h;
}

// The reference drawing: the default state of a played metafile, then the shapes.
void Reference(Canvas& c, const std::function<void(gdi::HDC)>& draw) {
    gdi::SaveDC(c.dc);
    // A played file starts with this stretch mode, so the directly drawn picture has to start with
    // it too, or stretched bitmaps could differ for a reason that has nothing to do with the
    // records.
    gdi::SetStretchBltMode(c.dc, gdi::COLORONCOLOR);
    draw(c.dc);
    // Minus one means the state saved last. This brings back the original pen, brush and font, so
    // none of the kept objects is still selected when the loop below deletes them.
    gdi::RestoreDC(c.dc, -1);
    for (gdi::HGDIOBJ o : Kept()) gdi::DeleteObject(o);
    // Without this the next Reference call would delete the same handles a second time.
    Kept().clear();
}

// gdi colours hold red in the low byte and blue in the third, the reverse of the canvas pixels.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// ---- EMF ----

// A pen and a brush in the object table, selected.
Emf& PenBrush(Emf& e, int penWidth, uint32_t penColour, uint32_t brushColour) {
    // The first value is the slot in the file's object table. Slot 0 stands for the metafile
    // itself, so numbering starts at 1. Cases that call this helper and need further objects have
    // to use slots other than 1 and 2.
    e.Rec(38, {1, 0, penWidth, 0, int32_t(penColour)});     // CREATEPEN 1
    e.Rec(39, {2, 0, int32_t(brushColour), 0});               // CREATEBRUSHINDIRECT 2
    e.Rec(37, {1}).Rec(37, {2});
    return e;
}
// The direct counterpart of PenBrush. The width is in device pixels, so a case that scales its
// drawing passes the scaled width here and the unscaled one there.
void RefPenBrush(gdi::HDC dc, int penWidth, uint32_t penColour, uint32_t brushColour) {
    gdi::SelectObject(dc, Keep(gdi::CreatePen(gdi::PS_SOLID, penWidth, penColour)));
    gdi::SelectObject(dc, Keep(gdi::CreateSolidBrush(brushColour)));
}

// One drawing described twice: records appends it to an EMF, reference draws the same result
// straight into a context using the device coordinates expected after all mapping.
struct Case {
    const char* name;
    std::function<void(Emf&)> records;
    std::function<void(gdi::HDC)> reference;
};

// Builds a new list on each call. The parameterised test picks its case by index, so a case added
// here is run without any other change, and UnknownRecordsAreSkipped and Samples take it up too.
std::vector<Case> EmfCases() {
    return {
        {"lines",
         [](Emf& e) {
             PenBrush(e, 1, kRed, kBlue);
             e.Rec(27, {2, 3}).Rec(54, {40, 20});                       // MOVETOEX, LINETO
             // The first four values are the record's bounds, then come the point count and the
             // points. The bounds are left at zero while the whole line is expected, so the player
             // must not use them to decide what to draw.
             e.Rec(4, {0, 0, 0, 0, 3, 5, 40, 20, 44, 40, 30});          // POLYLINE
             // The 16-bit form, written byte by byte: 16 bytes of bounds, a 32-bit count of 2,
             // then the points as little-endian pairs, (1, 46) and (46, 1).
             e.Raw(87, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 46, 0, 46, 0, 1, 0});  // POLYLINE16
         },
         [](gdi::HDC dc) {
             RefPenBrush(dc, 1, kRed, kBlue);
             gdi::MoveToEx(dc, 2, 3, nullptr);
             gdi::LineTo(dc, 40, 20);
             gdi::POINT a[] = {{5, 40}, {20, 44}, {40, 30}};
             gdi::Polyline(dc, a, 3);
             gdi::POINT b[] = {{1, 46}, {46, 1}};
             gdi::Polyline(dc, b, 2);
         }},
        {"shapes",
         [](Emf& e) {
             PenBrush(e, 1, kRed, kBlue);
             e.Rec(43, {2, 2, 20, 14});                                  // RECTANGLE
             e.Rec(42, {24, 2, 46, 18});                                 // ELLIPSE
             e.Rec(44, {2, 20, 22, 34, 6, 6});                           // ROUNDRECT
             // After the box come the points that set the start and end angle. The box has its
             // centre at (35, 32), so (46, 32) is straight right and (35, 20) straight up:
             // counterclockwise, that is the upper right quarter.
             e.Rec(47, {24, 20, 46, 44, 46, 32, 35, 20});                // PIE
             e.Rec(46, {2, 36, 22, 47, 2, 40, 22, 40});                  // CHORD
             e.Rec(45, {10, 10, 40, 40, 40, 25, 10, 25});                // ARC
             e.Rec(3, {0, 0, 0, 0, 3, 30, 2, 46, 10, 30, 14});           // POLYGON
         },
         [](gdi::HDC dc) {
             RefPenBrush(dc, 1, kRed, kBlue);
             gdi::Rectangle(dc, 2, 2, 20, 14);
             gdi::Ellipse(dc, 24, 2, 46, 18);
             gdi::RoundRect(dc, 2, 20, 22, 34, 6, 6);
             gdi::Pie(dc, 24, 20, 46, 44, 46, 32, 35, 20);
             gdi::Chord(dc, 2, 36, 22, 47, 2, 40, 22, 40);
             gdi::Arc(dc, 10, 10, 40, 40, 40, 25, 10, 25);
             gdi::POINT t[] = {{30, 2}, {46, 10}, {30, 14}};
             gdi::Polygon(dc, t, 3);
         }},
        {"polypolygon winding hatched",
         [](Emf& e) {
             e.Rec(38, {1, 0, 2, 0, int32_t(kGreen)});
             e.Rec(39, {2, 2, int32_t(kRed), 4});                       // hatched cross
             e.Rec(37, {1}).Rec(37, {2}).Rec(19, {2});                   // SETPOLYFILLMODE winding
             // After the bounds: 2 polygons, 7 points in all, then 3 and 4 points each. The
             // triangle and the square run the same way round, so winding mode fills the square
             // where they overlap, while the alternate mode would leave a hole there and the
             // pictures would differ.
             e.Rec(8, {0, 0, 0, 0, 2, 7, 3, 4, 4, 4, 40, 4, 4, 40, 10, 10, 30, 10, 30, 30, 10, 30});
         },
         [](gdi::HDC dc) {
             gdi::SelectObject(dc, Keep(gdi::CreatePen(gdi::PS_SOLID, 2, kGreen)));
             gdi::SelectObject(dc, Keep(gdi::CreateHatchBrush(gdi::HS_CROSS, kRed)));
             gdi::SetPolyFillMode(dc, gdi::WINDING);
             gdi::POINT pts[] = {{4, 4}, {40, 4}, {4, 40}, {10, 10}, {30, 10}, {30, 30}, {10, 30}};
             int counts[] = {3, 4};
             gdi::PolyPolygon(dc, pts, counts, 2);
         }},
        {"text",
         [](Emf& e) {
             std::vector<uint8_t> f;
             mftest::Le(f, 3, 4);                                        // ihFont
             // The font description begins with five 32-bit values: height, width, escapement,
             // orientation and weight. The negative height asks for a character height of 14
             // rather than a cell height.
             for (int32_t v : {-14, 0, 0, 0, 700}) mftest::Le(f, uint32_t(v), 4);
             for (int i = 0; i < 8; ++i) f.push_back(0);
             auto face = mftest::Utf16("Arial");
             // The face name is a fixed field of 32 UTF-16 units, 64 bytes. Padding with zeros
             // also terminates the name.
             face.resize(64, 0);
             f.insert(f.end(), face.begin(), face.end());
             e.Raw(82, f);
             e.Rec(37, {3}).Rec(24, {int32_t(kBlue)}).Rec(18, {1});     // select, text colour, transparent
             std::vector<uint8_t> t(68, 0);                              // after type and size
             // Writes a 32-bit little-endian value at an offset in the record body. The body
             // starts after the 8 bytes of type and size, so offsets here are 8 lower than those
             // counted from the start of the record.
             auto put = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) t[at + i] = uint8_t(v >> (8 * i)); };
             put(16, 1);                                                 // graphics mode
             put(28, 3); put(32, 9);                                     // reference point
             // The string offset counts from the start of the record: 8 bytes of type and size
             // plus the 68 of this body make 76, so the characters come directly after the fixed
             // part.
             put(36, 2); put(40, 76);                                    // chars, offString
             auto s = mftest::Utf16("Hi");
             t.insert(t.end(), s.begin(), s.end());
             e.Raw(84, t);
         },
         [](gdi::HDC dc) {
             gdi::LOGFONT lf;
             lf.lfHeight = -14;
             lf.lfWeight = 700;
             lf.lfCharSet = 0;
             lf.lfFaceName = "Arial";
             gdi::SelectObject(dc, Keep(gdi::CreateFontIndirect(&lf)));
             gdi::SetTextColor(dc, kBlue);
             gdi::SetBkMode(dc, gdi::TRANSPARENT);
             gdi::TextOut(dc, 3, 9, "Hi");
         }},
        {"stretched DIB",
         [](Emf& e) {
             auto dib = mftest::PackedDib24(2, 2, {kRed, kGreen, kBlue, 0x000000});
             std::vector<uint8_t> r(72, 0);
             // Like the helper in the text case, but for signed values. The cast to unsigned keeps
             // the shifts well defined for negative numbers.
             auto put = [&](size_t at, int32_t v) { for (int i = 0; i < 4; ++i) r[at + i] = uint8_t(uint32_t(v) >> (8 * i)); };
             put(16, 10); put(20, 12);                                   // xDest, yDest
             put(32, 2); put(36, 2);                                     // cxSrc, cySrc
             // Header offset and size, then pixel offset and size, counted from the start of the
             // record: 8 + 72 = 80 for the 40-byte header, and 80 + 40 = 120 for the pixels.
             put(40, 80); put(44, 40); put(48, 120); put(52, int32_t(dib.size() - 40));
             put(60, int32_t(0xCC0020)); put(64, 20); put(68, 16);       // rop, cxDest, cyDest
             r.insert(r.end(), dib.begin(), dib.end());
             e.Raw(81, r);
         },
         [](gdi::HDC dc) {
             // Two source pixels stretched over 20 by 16 give blocks of 10 by 8. The colours are
             // listed with the top row first, so red and green are expected above blue and black.
             gdi::RECT q[] = {{10, 12, 20, 20}, {20, 12, 30, 20}, {10, 20, 20, 28}, {20, 20, 30, 28}};
             uint32_t c[] = {kRed, kGreen, kBlue, 0};
             for (int i = 0; i < 4; ++i) {
                 gdi::HBRUSH b = gdi::CreateSolidBrush(c[i]);
                 gdi::FillRect(dc, &q[i], b);
                 // FillRect takes the brush as an argument and never selects it, so it can be
                 // deleted at once without going through Keep.
                 gdi::DeleteObject(b);
             }
         }},
        {"anisotropic mapping",
         [](Emf& e) {
             // A pen of width 0 stays one pixel wide whatever the mapping, so the reference can
             // use the same width.
             PenBrush(e, 0, kRed, kBlue);
             // Anisotropic mode with 480 window units on 48 pixels, which is 10 units a pixel, and
             // the window origin at x = -100. So x = 0 lands on (0 + 100) / 10 = 10.
             e.Rec(17, {8}).Rec(10, {-100, 0}).Rec(9, {480, 480}).Rec(11, {48, 48});
             e.Rec(43, {0, 100, 200, 200});                              // 10..30 x 10..20 after mapping
             e.Rec(32, {1, 2, 1, 1});                                    // SCALEWINDOWEXTEX: x extent halved... doubled scale
             // The x extent is now 480 * 1 / 2 = 240, or 5 units a pixel, while y keeps 10. So x
             // from -100 to 0 becomes 0 to 20 and y from 300 to 400 becomes 30 to 40.
             e.Rec(42, {-100, 300, 0, 400});
         },
         [](gdi::HDC dc) {
             RefPenBrush(dc, 0, kRed, kBlue);
             gdi::Rectangle(dc, 10, 10, 30, 20);
             gdi::Ellipse(dc, 0, 30, 20, 40);
         }},
        {"world transform scale and offset",
         [](Emf& e) {
             PenBrush(e, 1, kRed, kGreen);
             std::vector<uint8_t> x;
             // The transform is six floats, the 2 by 2 matrix and then the offset. Each is stored
             // by its bit pattern, which is why it is copied into an integer instead of being
             // converted.
             for (float v : {2.0f, 0.0f, 0.0f, 2.0f, 5.0f, 5.0f}) { uint32_t u; std::memcpy(&u, &v, 4); mftest::Le(x, u, 4); }
             e.Raw(35, x);
             e.Rec(43, {0, 0, 10, 10});
             std::vector<uint8_t> m;
             for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 6.0f, 0.0f}) { uint32_t u; std::memcpy(&u, &v, 4); mftest::Le(m, u, 4); }
             mftest::Le(m, 2, 4);                                        // MWT_LEFTMULTIPLY
             e.Raw(36, m);
             // A left multiplication applies the new offset before the existing scale: x = 0
             // becomes (0 + 6) * 2 + 5 = 17, and y = 12 becomes 12 * 2 + 5 = 29. With the order
             // reversed x would be 11, so the reference ellipse also checks the order.
             e.Rec(42, {0, 12, 10, 20});
         },
         [](gdi::HDC dc) {
             // The file's pen is one unit wide and the transform doubles it, hence 2 pixels here.
             RefPenBrush(dc, 2, kRed, kGreen);
             gdi::Rectangle(dc, 5, 5, 25, 25);
             gdi::Ellipse(dc, 17, 29, 37, 45);
         }},
        {"world transform rotation",
         [](Emf& e) {
             PenBrush(e, 0, kRed, kGreen);
             std::vector<uint8_t> x;
             // A quarter turn: (x, y) -> (40 - y, x).
             for (float v : {0.0f, 1.0f, -1.0f, 0.0f, 40.0f, 0.0f}) { uint32_t u; std::memcpy(&u, &v, 4); mftest::Le(x, u, 4); }
             e.Raw(35, x);
             e.Rec(43, {5, 10, 30, 20});
         },
         [](gdi::HDC dc) {
             RefPenBrush(dc, 0, kRed, kGreen);
             // The corners of the rectangle after the turn: (5, 10) goes to (40 - 10, 5) = (30,
             // 5), and (30, 20) goes to (20, 30). The expected picture is a polygon through all
             // four.
             gdi::POINT p[] = {{30, 5}, {30, 30}, {20, 30}, {20, 5}};
             gdi::Polygon(dc, p, 4);
         }},
        {"clipping and saved states",
         [](Emf& e) {
             PenBrush(e, 1, kRed, kBlue);
             e.Rec(33, {});                                              // SAVEDC
             e.Rec(30, {10, 10, 30, 30});                                // INTERSECTCLIPRECT
             e.Rec(29, {15, 15, 20, 20});                                // EXCLUDECLIPRECT
             e.Rec(43, {0, 0, 48, 48});
             e.Rec(34, {-1});                                            // RESTOREDC
             // This rectangle lies wholly outside the clip set above, so it appears only when
             // restoring the state has brought back the earlier clip. The pen and brush were
             // selected before the save and stay in use.
             e.Rec(43, {35, 35, 45, 45});
         },
         [](gdi::HDC dc) {
             RefPenBrush(dc, 1, kRed, kBlue);
             gdi::SaveDC(dc);
             gdi::IntersectClipRect(dc, 10, 10, 30, 30);
             gdi::ExcludeClipRect(dc, 15, 15, 20, 20);
             gdi::Rectangle(dc, 0, 0, 48, 48);
             gdi::RestoreDC(dc, -1);
             gdi::Rectangle(dc, 35, 35, 45, 45);
         }},
        {"paths, stock objects and deleted objects",
         [](Emf& e) {
             // The high bit of an object index marks a stock object, and the low bits then give
             // its number instead of a table slot.
             e.Rec(37, {int32_t(0x80000000u | 4)});                     // BLACK_BRUSH
             // The pen is deleted from the table while it is still selected, and the path below is
             // nevertheless expected with its 3-pixel red outline. The player therefore may not
             // destroy an object that is in use.
             e.Rec(38, {1, 0, 3, 0, int32_t(kRed)}).Rec(37, {1}).Rec(40, {1});  // selected, then deleted
             e.Rec(59, {});                                              // BEGINPATH
             e.Rec(27, {5, 5}).Rec(54, {40, 5}).Rec(54, {20, 40}).Rec(61, {});
             e.Rec(60, {});
             e.Rec(63, {0, 0, 0, 0});                                    // STROKEANDFILLPATH
             e.Rec(37, {int32_t(0x80000000u | 8)}).Rec(43, {30, 30, 46, 46});  // NULL_PEN
         },
         [](gdi::HDC dc) {
             gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_BRUSH));
             gdi::SelectObject(dc, Keep(gdi::CreatePen(gdi::PS_SOLID, 3, kRed)));
             gdi::BeginPath(dc);
             gdi::MoveToEx(dc, 5, 5, nullptr);
             gdi::LineTo(dc, 40, 5);
             gdi::LineTo(dc, 20, 40);
             gdi::CloseFigure(dc);
             gdi::EndPath(dc);
             gdi::StrokeAndFillPath(dc);
             gdi::SelectObject(dc, Keep(gdi::CreatePen(gdi::PS_NULL, 0, 0)));
             gdi::Rectangle(dc, 30, 30, 46, 46);
         }},
        {"beziers, polyline-to and arc-to",
         [](Emf& e) {
             PenBrush(e, 1, kRed, kBlue);
             e.Raw(85, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0, 40, 0, 10, 0, 2, 0, 30, 0, 2, 0, 46, 0, 40, 0});
             // This part of the case is a chain through the current position: the polyline starts
             // at (2, 46) and leaves the position at (40, 46), where the next curve begins.
             e.Rec(27, {2, 46}).Rec(6, {0, 0, 0, 0, 2, 20, 30, 40, 46});
             e.Rec(5, {0, 0, 0, 0, 3, 10, 20, 20, 10, 30, 30});
             // The curve before ended at (30, 30), so a line from there to the start of the arc is
             // expected. An error in the current position anywhere along the chain shows up in
             // this line.
             e.Rec(55, {5, 5, 40, 40, 40, 20, 5, 20});
         },
         [](gdi::HDC dc) {
             RefPenBrush(dc, 1, kRed, kBlue);
             gdi::POINT b[] = {{2, 40}, {10, 2}, {30, 2}, {46, 40}};
             gdi::PolyBezier(dc, b, 4);
             gdi::MoveToEx(dc, 2, 46, nullptr);
             gdi::POINT l[] = {{20, 30}, {40, 46}};
             gdi::PolylineTo(dc, l, 2);
             gdi::POINT c[] = {{10, 20}, {20, 10}, {30, 30}};
             gdi::PolyBezierTo(dc, c, 3);
             gdi::ArcTo(dc, 5, 5, 40, 40, 40, 20, 5, 20);
         }},
        {"raster operation, text alignment and ANSI text",
         [](Emf& e) {
             PenBrush(e, 3, kGreen, kBlue);
             e.Rec(43, {4, 4, 30, 30});
             e.Rec(20, {7}).Rec(43, {14, 14, 44, 44});                   // SETROP2 XOR
             // Mode 13 puts ordinary drawing back after the XOR. Alignment 30 is 6 for centre plus
             // 24 for baseline. The background mode is left at its default, opaque, so the yellow
             // behind the letters is part of the comparison.
             e.Rec(20, {13}).Rec(22, {30}).Rec(25, {int32_t(0x00FFFF)}); // centre, baseline; yellow back
             std::vector<uint8_t> t(68, 0);
             auto put = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) t[at + i] = uint8_t(v >> (8 * i)); };
             put(16, 1); put(28, 24); put(32, 40); put(36, 3); put(40, 76);
             // A single byte 0xE9 is an e with an acute accent in the Western Windows code page.
             // gdi takes UTF-8, so the reference spells the same letter as the two bytes C3 A9.
             t.push_back('A'); t.push_back('b'); t.push_back(0xE9);
             e.Raw(83, t);
         },
         [](gdi::HDC dc) {
             RefPenBrush(dc, 3, kGreen, kBlue);
             gdi::Rectangle(dc, 4, 4, 30, 30);
             gdi::SetROP2(dc, gdi::R2_XORPEN);
             gdi::Rectangle(dc, 14, 14, 44, 44);
             gdi::SetROP2(dc, gdi::R2_COPYPEN);
             gdi::SetTextAlign(dc, gdi::TA_CENTER | gdi::TA_BASELINE);
             gdi::SetBkColor(dc, 0x00FFFF);
             gdi::TextOut(dc, 24, 40, "Ab\xC3\xA9");
         }},
        {"pattern brush and pattern blit",
         [](Emf& e) {
             std::vector<uint32_t> px(64);
             // A pixel is green when its row plus its column is a multiple of three. Three does
             // not divide the tile size of 8, so a tile that starts at the wrong origin gives a
             // visibly different picture.
             for (int i = 0; i < 64; ++i) px[size_t(i)] = ((i / 8 + i % 8) % 3) ? kRed : kGreen;
             auto dib = mftest::PackedDib24(8, 8, px);
             // Slot 5, colour usage, then offset and size of header and pixels. Six values take 24
             // bytes, so the header starts at 8 + 24 = 32 and the pixels at 32 + 40 = 72.
             std::vector<int32_t> f = {5, 0, 32, 40, 72, int32_t(dib.size() - 40)};
             std::vector<uint8_t> r;
             for (int32_t v : f) mftest::Le(r, uint32_t(v), 4);
             r.insert(r.end(), dib.begin(), dib.end());
             e.Raw(94, r).Rec(37, {5});
             e.Rec(43, {2, 2, 30, 30});
             std::vector<int32_t> blt(23, 0);                            // BITBLT without a source
             blt[4] = 20; blt[5] = 24; blt[6] = 26; blt[7] = 20; blt[8] = int32_t(0xF00021);
             // 0x3F800000 is the bit pattern of 1.0f. At places 11 and 14 it makes the source
             // transform the identity. The bitmap offsets at the end stay zero, which is how the
             // record says that it has no source.
             blt[9] = 0; blt[10] = 0; blt[11] = 0x3F800000; blt[14] = 0x3F800000;
             e.Rec(76, blt);
         },
         [](gdi::HDC dc) {
             std::vector<uint32_t> px(64);
             for (int i = 0; i < 64; ++i) px[size_t(i)] = ((i / 8 + i % 8) % 3) ? kRed : kGreen;
             // Static, because Reference deletes the kept brush only after this function has
             // returned. A local vector would be gone by then, and the brush was created from a
             // pointer to its bytes.
             static std::vector<uint8_t> dib;
             dib = mftest::PackedDib24(8, 8, px);
             gdi::SelectObject(dc, Keep(gdi::CreateDIBPatternBrushPt(dib.data(), gdi::DIB_RGB_COLORS)));
             gdi::Rectangle(dc, 2, 2, 30, 30);
             gdi::PatBlt(dc, 20, 24, 26, 20, gdi::PATCOPY);
         }},
        {"device bits and a clip region",
         [](Emf& e) {
             auto dib = mftest::PackedDib24(2, 2, {kRed, kGreen, kBlue, kRed});
             // Seventeen values take 68 bytes, so the bitmap header lies at 8 + 68 = 76 and the
             // pixels at 76 + 40 = 116. The last two are the first scan line and the number of
             // lines, 0 and 2.
             std::vector<int32_t> f = {0, 0, 0, 0, 5, 5, 0, 0, 2, 2, 76, 40, 116, int32_t(dib.size() - 40), 0, 0, 2};
             std::vector<uint8_t> r;
             for (int32_t v : f) mftest::Le(r, uint32_t(v), 4);
             r.insert(r.end(), dib.begin(), dib.end());
             e.Raw(80, r);
             PenBrush(e, 1, kRed, kBlue);
             // 48 bytes of region data: a 32-byte header that announces one rectangle of 16 bytes,
             // then that rectangle. The 5 means copy, replacing the clip instead of combining with
             // it. The coordinates appear twice, first as the region's bounds.
             e.Rec(75, {48, 5, 32, 1, 1, 16, 10, 12, 40, 30, 10, 12, 40, 30});
             e.Rec(43, {0, 0, 48, 48});
             // A copy with no region data removes the clip. The second rectangle is outside the
             // first region, so it would be missing if the clip stayed.
             e.Rec(75, {0, 5}).Rec(43, {40, 40, 46, 46});                // back to the whole picture
         },
         [](gdi::HDC dc) {
             auto dib = mftest::PackedDib24(2, 2, {kRed, kGreen, kBlue, kRed});
             gdi::BITMAPINFO bi{};
             std::memcpy(&bi.bmiHeader, dib.data(), 40);
             gdi::SetDIBitsToDevice(dc, 5, 5, 2, 2, 0, 0, 0, 2, dib.data() + 40, &bi, gdi::DIB_RGB_COLORS);
             RefPenBrush(dc, 1, kRed, kBlue);
             gdi::SaveDC(dc);
             gdi::IntersectClipRect(dc, 10, 12, 40, 30);
             gdi::Rectangle(dc, 0, 0, 48, 48);
             gdi::RestoreDC(dc, -1);
             gdi::Rectangle(dc, 40, 40, 46, 46);
         }},
        {"metric mapping with the y axis up",
         [](Emf& e) {
             PenBrush(e, 0, kRed, kBlue);
             e.Rec(17, {2});                                             // MM_LOMETRIC
             // One unit is 0.1 mm and 2540 of them span 960 pixels: 20 * 960 / 2540 = 7.6, rounded
             // to 8, and 100 gives 37.8, rounded to 38. The y values are negative because y grows
             // upwards in this mode.
             e.Rec(43, {20, -20, 100, -100});                            // 0.1 mm on 960 px / 254 mm
             // The viewport origin is in pixels and added after scaling: x = 30 becomes 11 + 10 =
             // 21, while y = -127 becomes 48.
             e.Rec(12, {10, 0}).Rec(42, {0, -100, 30, -127});            // viewport origin moved
         },
         [](gdi::HDC dc) {
             RefPenBrush(dc, 0, kRed, kBlue);
             gdi::Rectangle(dc, 8, 8, 38, 38);
             gdi::Ellipse(dc, 10, 38, 21, 48);
         }},
    };
}

// The parameter is an index into EmfCases, so a test's number is the position of its case in that
// list.
class EmfDrawing : public ::testing::TestWithParam<size_t> {};

TEST_P(EmfDrawing, MatchesTheSameShapesDrawnDirectly) {
    // A copy is needed: the vector that EmfCases returns is destroyed at the end of this
    // statement.
    const Case c = EmfCases()[GetParam()];
    SCOPED_TRACE(c.name);
    Emf e;
    c.records(e);
    auto file = e.Finish(48, 48);
    auto mf = Read(file);
    ASSERT_TRUE(mf);
    EXPECT_EQ(mf->width, 48);
    EXPECT_EQ(mf->height, 48);
    Canvas got(48, 48), want(48, 48);
    Play(file, got);
    Reference(want, c.reference);
    // Two blank canvases would also be equal, so the reference has to have drawn something before
    // the comparison means anything.
    EXPECT_GT(want.NonWhite(), 0);
    EXPECT_EQ(got.Diff(want), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmfDrawing, ::testing::Range<size_t>(0, EmfCases().size()));

TEST(EmfPlayback, UnknownRecordsAreSkipped) {
    for (const Case& c : EmfCases()) {
        SCOPED_TRACE(c.name);
        Emf plain, padded;
        c.records(plain);
        // One record of a type no player knows and one comment, placed ahead of the real ones,
        // with another unknown type after them. A player that stopped at such a record, or took
        // the wrong length for it, would draw something else.
        padded.Rec(250, {1, 2, 3}).Raw(70, {'c', 'o', 'm', 'm', 'e', 'n', 't'});  // unknown, a comment
        c.records(padded);
        padded.Rec(9999, {});
        Canvas a(48, 48), b(48, 48);
        Play(plain.Finish(48, 48), a);
        Play(padded.Finish(48, 48), b);
        EXPECT_EQ(a.Diff(b), 0);
    }
}

TEST(EmfPlayback, ScaledToTheDestination) {
    Emf e;
    PenBrush(e, 0, kRed, kBlue);
    // The 48 by 48 picture is played into 96 by 144, so x doubles and y triples: (4, 8, 24, 20)
    // becomes (8, 24, 48, 60).
    e.Rec(43, {4, 8, 24, 20});
    Canvas got(96, 144), want(96, 144);
    auto mf = Read(e.Finish(48, 48));
    ASSERT_TRUE(mf);
    EXPECT_TRUE(imaging::PlayMetafile(got.dc, *mf, gdi::RECT{0, 0, 96, 144}));
    Reference(want, [](gdi::HDC dc) {
        RefPenBrush(dc, 0, kRed, kBlue);
        gdi::Rectangle(dc, 8, 24, 48, 60);
    });
    EXPECT_EQ(got.Diff(want), 0);
}

TEST(EmfPlayback, NothingDrawnOutsideTheDestination) {
    Emf e;
    PenBrush(e, 1, kRed, kBlue);
    // Larger than the picture on all sides, so its outline falls outside and the destination is
    // filled completely. What remains white is the border of 6 pixels that the player must clip
    // away.
    e.Rec(43, {-100, -100, 200, 200});
    Canvas c(60, 60);
    auto mf = Read(e.Finish(48, 48));
    ASSERT_TRUE(mf);
    EXPECT_TRUE(imaging::PlayMetafile(c.dc, *mf, gdi::RECT{6, 6, 54, 54}));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            bool inside = x >= 6 && x < 54 && y >= 6 && y < 54;
            EXPECT_EQ(c.At(x, y) != 0xFFFFFF, inside) << x << "," << y;
        }
}

TEST(EmfPlayback, LeavesTheContextAsItWas) {
    Emf e;
    PenBrush(e, 3, kRed, kBlue);
    // Two states are saved and never restored, and a text colour is changed. The player has to
    // undo all of this itself.
    e.Rec(24, {int32_t(kGreen)}).Rec(33, {}).Rec(33, {}).Rec(43, {0, 0, 10, 10});
    Canvas c(48, 48);
    // Taken after the canvas exists, so its own objects are in both counts and only what reading
    // and playing leave behind can change the number.
    int live = gdi::LiveObjectCount();
    gdi::SetTextColor(c.dc, 0x123456);
    auto mf = Read(e.Finish(48, 48));
    ASSERT_TRUE(mf);
    EXPECT_TRUE(imaging::PlayMetafile(c.dc, *mf, gdi::RECT{0, 0, 48, 48}));
    EXPECT_EQ(gdi::GetTextColor(c.dc), 0x123456u);
    // The metafile is released first, so that nothing it holds can count as a leak.
    mf.reset();
    EXPECT_EQ(gdi::LiveObjectCount(), live);
}

TEST(EmfRead, NothingToDrawFails) {
    Emf e;
    // Only a colour change and a pen that is never used. The file is well formed, but no record
    // makes a mark, and the reader refuses it with a reason of its own.
    e.Rec(24, {int32_t(kGreen)}).Rec(38, {1, 0, 1, 0, 0});
    std::string why;
    EXPECT_FALSE(Read(e.Finish(48, 48), &why));
    EXPECT_EQ(why, "nothing to draw");
}

TEST(EmfRead, SizeFromTheFrameAtNinetySixPerInch) {
    Emf e;
    e.Rec(43, {0, 0, 5, 5});
    auto mf = Read(e.Finish(96, 24));
    ASSERT_TRUE(mf);
    EXPECT_EQ(mf->kind, imaging::Metafile::Kind::EMF);
    EXPECT_EQ(mf->width, 96);
    EXPECT_EQ(mf->height, 24);
    // The bounds include their last pixel, so a width of 96 ends at 95. The frame is in hundredths
    // of a millimetre: 96 pixels at 96 per inch are one inch, 2540.
    EXPECT_EQ(mf->bounds.right, 95);
    EXPECT_EQ(mf->frame.right, 2540);
}

// ---- WMF ----

std::vector<uint8_t> WmfShapes(bool placeable) {
    // Record parameters come in reverse order, y before x and bottom before left. The window is
    // 480 units for an expected 48 pixels, so ten units make one pixel and the pen of width 10 is
    // one pixel wide.
    Wmf w;
    w.Rec(0x020B, {0, 0});                                              // SETWINDOWORG y, x
    w.Rec(0x020C, {480, 480});                                          // SETWINDOWEXT
    w.Rec(0x02FA, {0, 10, 0, int(kRed & 0xFFFF), int(kRed >> 16)});     // CREATEPENINDIRECT (slot 0)
    // Objects have no number in the file: each takes the lowest free slot, in order of creation,
    // and the select records below refer to those slots.
    w.Rec(0x02FC, {0, int(kBlue & 0xFFFF), int(kBlue >> 16), 0});        // CREATEBRUSHINDIRECT (slot 1)
    w.Rec(0x012D, {0}).Rec(0x012D, {1});
    w.Rec(0x041B, {200, 300, 100, 100});                                // RECTANGLE bottom, right, top, left
    w.Rec(0x0418, {460, 460, 300, 300});                                // ELLIPSE
    w.Rec(0x0324, {3, 20, 240, 200, 240, 110, 400});                    // POLYGON
    // The slot is freed while its pen is still selected. The green pen then has to land in slot 0;
    // if it were put in slot 2, the following select would not find it and the lines would have
    // the wrong colour.
    w.Rec(0x01F0, {0});                                                 // DELETEOBJECT 0
    w.Rec(0x02FA, {0, 0, 0, int(kGreen & 0xFFFF), int(kGreen >> 16)});   // takes slot 0 again
    w.Rec(0x012D, {0});
    w.Rec(0x0214, {20, 20}).Rec(0x0213, {20, 460});                     // MOVETO, LINETO (y, x)
    // Two polygons of 3 points each, then the points, which unlike the other parameters are given
    // as x, y.
    w.Rec(0x0538, {2, 3, 3, 250, 20, 460, 20, 460, 200, 300, 60, 440, 60, 440, 160});  // POLYPOLYGON
    // 480 units at 960 to the inch are half an inch, which makes 48 pixels at 96 per inch. Without
    // the placeable header the size has to come from the window instead.
    return w.Finish(placeable, 0, 0, 480, 480, 960);
}

void WmfShapesReference(gdi::HDC dc) {
    RefPenBrush(dc, 1, kRed, kBlue);
    gdi::Rectangle(dc, 10, 10, 30, 20);
    gdi::Ellipse(dc, 30, 30, 46, 46);
    gdi::POINT t[] = {{2, 24}, {20, 24}, {11, 40}};
    gdi::Polygon(dc, t, 3);
    gdi::SelectObject(dc, Keep(gdi::CreatePen(gdi::PS_SOLID, 0, kGreen)));
    gdi::MoveToEx(dc, 2, 2, nullptr);
    gdi::LineTo(dc, 46, 2);
    gdi::POINT pp[] = {{25, 2}, {46, 2}, {46, 20}, {30, 6}, {44, 6}, {44, 16}};
    int counts[] = {3, 3};
    gdi::PolyPolygon(dc, pp, counts, 2);
}

TEST(WmfPlayback, PlaceableFileMatchesTheShapesDrawnDirectly) {
    auto file = WmfShapes(true);
    auto mf = Read(file);
    ASSERT_TRUE(mf);
    EXPECT_TRUE(mf->placeable);
    EXPECT_EQ(mf->width, 48);
    EXPECT_EQ(mf->height, 48);
    Canvas got(48, 48), want(48, 48);
    Play(file, got);
    Reference(want, WmfShapesReference);
    EXPECT_EQ(got.Diff(want), 0);
}

TEST(WmfPlayback, WithoutThePlaceableHeaderTheWindowGivesTheSize) {
    auto file = WmfShapes(false);
    auto mf = Read(file);
    ASSERT_TRUE(mf);
    EXPECT_FALSE(mf->placeable);
    // With no units per inch to go by, the window extent of 480 is taken as the size in pixels.
    // The shapes still match below, because playing scales them to the destination.
    EXPECT_EQ(mf->width, 480);
    Canvas got(48, 48), want(48, 48);
    auto m = Read(file);
    EXPECT_TRUE(imaging::PlayMetafile(got.dc, *m, gdi::RECT{0, 0, 48, 48}));
    Reference(want, WmfShapesReference);
    EXPECT_EQ(got.Diff(want), 0);
}

TEST(WmfPlayback, TextAndDibs) {
    Wmf w;
    w.Rec(0x020C, {48, 48});
    // Little-endian 16-bit fields: F2 FF is -14 and 90 01 is 400. Eight single-byte fields end the
    // 18-byte fixed part, and the face name follows.
    std::vector<uint8_t> font = {0xF2, 0xFF, 0, 0, 0, 0, 0, 0, 0x90, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};  // height -14, weight 400
    for (char ch : std::string("Arial")) font.push_back(uint8_t(ch));
    font.push_back(0);
    w.RawRec(0x02FB, font);
    w.Rec(0x012D, {0});
    w.Rec(0x0209, {int(kRed & 0xFFFF), int(kRed >> 16)});              // SETTEXTCOLOR
    w.Rec(0x0102, {1});                                                 // transparent
    // Three characters take a padding byte so that the position after them starts on a 16-bit
    // boundary. The position is y = 5, then x = 2.
    std::vector<uint8_t> t = {3, 0, 'A', 'b', 'c', 0, 5, 0, 2, 0};      // count, text, y, x
    w.RawRec(0x0521, t);
    auto dib = mftest::PackedDib24(2, 1, {kGreen, kBlue});
    std::vector<uint8_t> s;
    // The raster operation is split into its low and high words, 0x00CC0020. After the colour
    // usage come height and width of the source, 1 and 2, its origin, the destination size, 10
    // high and 20 wide, and its position, y = 30 and x = 10.
    for (int v : {0x0020, 0x00CC, 0, 1, 2, 0, 0, 10, 20, 30, 10}) mftest::Le(s, uint32_t(uint16_t(v)), 2);
    s.insert(s.end(), dib.begin(), dib.end());
    w.RawRec(0x0F43, s);                                                // STRETCHDIB
    auto file = w.Finish(false, 0, 0, 0, 0, 0);
    Canvas got(48, 48), want(48, 48);
    Play(file, got);
    Reference(want, [](gdi::HDC dc) {
        gdi::LOGFONT lf;
        lf.lfHeight = -14;
        lf.lfCharSet = 0;
        lf.lfFaceName = "Arial";
        gdi::SelectObject(dc, Keep(gdi::CreateFontIndirect(&lf)));
        gdi::SetTextColor(dc, kRed);
        gdi::SetBkMode(dc, gdi::TRANSPARENT);
        gdi::TextOut(dc, 2, 5, "Abc");
        gdi::RECT a{10, 30, 20, 40}, b{20, 30, 30, 40};
        gdi::HBRUSH g = gdi::CreateSolidBrush(kGreen), bl = gdi::CreateSolidBrush(kBlue);
        gdi::FillRect(dc, &a, g);
        gdi::FillRect(dc, &b, bl);
        gdi::DeleteObject(g);
        gdi::DeleteObject(bl);
    });
    // The two blocks cover exactly 10 * 10 * 2 = 200 pixels, so a larger count shows that the text
    // was drawn as well.
    EXPECT_GT(want.NonWhite(), 200);
    EXPECT_EQ(got.Diff(want), 0);
}

TEST(WmfPlayback, UnknownRecordsAreSkipped) {
    Wmf a, b;
    a.Rec(0x041B, {20, 20, 5, 5});
    b.Rec(0x0626, {1, 2, 3, 4}).Rec(0x7777, {}).Rec(0x041B, {20, 20, 5, 5}).Rec(0x0001, {9});
    Canvas ca(24, 24), cb(24, 24);
    Play(a.Finish(true, 0, 0, 24, 24, 96), ca);
    Play(b.Finish(true, 0, 0, 24, 24, 96), cb);
    EXPECT_GT(ca.NonWhite(), 0);
    EXPECT_EQ(ca.Diff(cb), 0);
}

TEST(WmfRead, FilesWithoutAnythingToDrawOrASizeFail) {
    Wmf none;
    none.Rec(0x0209, {0, 0});
    EXPECT_FALSE(Read(none.Finish(true, 0, 0, 10, 10, 96)));
    Wmf noSize;
    // A shape, but neither a placeable header nor a window extent, so nothing tells the size of
    // the picture.
    noSize.Rec(0x041B, {20, 20, 5, 5});
    std::string why;
    EXPECT_FALSE(Read(noSize.Finish(false, 0, 0, 0, 0, 0), &why));
    EXPECT_EQ(why, "no picture size");
    Wmf zeroInch;
    zeroInch.Rec(0x041B, {20, 20, 5, 5});
    // The size is the box divided by the units per inch, so zero has to be refused before that
    // division.
    EXPECT_FALSE(Read(zeroInch.Finish(true, 0, 0, 10, 10, 0)));
}

// ---- the picture loader ----

// The test files go with the program.
const mftest::TempFolder g_temp("orvik_metafile_");
std::string TempPath(const std::string& name) { return g_temp.Path(name); }
using mftest::WriteFile;

TEST(PictureLoader, MetafilesBecomeMetafilePictures) {
    std::string wmf = TempPath("a.wmf"), emf = TempPath("a.emf");
    WriteFile(wmf, WmfShapes(true));
    Emf e;
    e.Rec(43, {0, 0, 5, 5});
    WriteFile(emf, e.Finish(72, 24));
    imaging::Picture p = imaging::LoadPictureFile(wmf);
    EXPECT_EQ(p.kind(), imaging::Picture::Kind::Metafile);
    EXPECT_EQ(p.Width(), 48);
    EXPECT_EQ(p.Height(), 48);
    imaging::Picture q = imaging::LoadPictureFile(emf);
    EXPECT_EQ(q.kind(), imaging::Picture::Kind::Metafile);
    EXPECT_EQ(q.Width(), 72);
    EXPECT_EQ(q.Height(), 24);
    // Copies share the records.
    imaging::Picture r = q;
    // Compares the pointers, not the contents: copying a picture must not duplicate its records.
    EXPECT_EQ(r.MetafileData().get(), q.MetafileData().get());
    Canvas c(48, 48), want(48, 48);
    EXPECT_TRUE(imaging::PlayPicture(c.dc, p, gdi::RECT{0, 0, 48, 48}));
    Reference(want, WmfShapesReference);
    EXPECT_EQ(c.Diff(want), 0);
    EXPECT_TRUE(imaging::LoadPictureFile(TempPath("missing.wmf")).IsEmpty());
}

TEST(PictureLoader, BitmapsStayBitmaps) {
    std::string bmp = TempPath("a.bmp");
    std::vector<uint8_t> b = {'B', 'M'};
    auto dib = mftest::PackedDib24(2, 2, {kRed, kGreen, kBlue, 0});
    mftest::Le(b, uint32_t(14 + dib.size()), 4);
    mftest::Le(b, 0, 4);
    // The pixels begin after the 14-byte file header and the 40-byte bitmap header, at 54.
    mftest::Le(b, 54, 4);
    b.insert(b.end(), dib.begin(), dib.end());
    WriteFile(bmp, b);
    imaging::Picture p = imaging::LoadPictureFile(bmp);
    EXPECT_EQ(p.kind(), imaging::Picture::Kind::Bitmap);
    EXPECT_EQ(p.Width(), 2);
    EXPECT_FALSE(imaging::PlayPicture(nullptr, p, gdi::RECT{0, 0, 2, 2}));
}

// ---- the writer ----

TEST(EmfWrite, ABlockOfPixelsReadsAndPlaysBack) {
    Canvas src(30, 20);
    // Each channel stays below 256, at most 232, 228 and 192, and no two pixels are alike, so a
    // shifted, mirrored or colour-swapped block cannot pass the comparison.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) src.bits[y * 30 + x] = uint32_t((x * 8) | (y * 12) << 8 | ((x + y) * 4) << 16);
    std::string path = TempPath("w.emf");
    // 960 pixels on 254 mm: a frame in 0.01 mm of pixels * 2540 / 96.
    imaging::ReferenceDevice dev{960, 960, 254, 254};
    // The frame is rounded: 30 * 2540 / 96 = 793.75 gives 794, and 20 * 2540 / 96 = 529.2 gives
    // 529.
    ASSERT_TRUE(imaging::WriteBitmapEMF(path, src.dc, 0, 0, 30, 20, gdi::RECT{0, 0, 794, 529}, dev));
    auto mf = imaging::ReadMetafileFile(path);
    ASSERT_TRUE(mf);
    EXPECT_EQ(mf->kind, imaging::Metafile::Kind::EMF);
    EXPECT_EQ(mf->bounds.right, 29);
    EXPECT_EQ(mf->bounds.bottom, 19);
    EXPECT_EQ(mf->frame.right, 794);
    ASSERT_EQ(mf->records.size(), 1u);
    EXPECT_EQ(mf->records[0].type, 81u);
    // The header's byte count and record count describe the file.
    EXPECT_EQ(mf->data.size(), size_t(mf->data[48] | mf->data[49] << 8 | mf->data[50] << 16));
    // The file's own count is 3 where the reader lists 1, since the header and the end record are
    // counted in the file but are not kept among the records to play.
    EXPECT_EQ(mf->data[52], 3);
    Canvas back(30, 20);
    EXPECT_TRUE(imaging::PlayMetafile(back.dc, *mf, gdi::RECT{0, 0, 30, 20}));
    EXPECT_EQ(back.Diff(src), 0);
    // libmagic, an independent reader of the header, knows it for what it is.
    if (std::system("command -v file >/dev/null 2>&1") != 0) GTEST_SKIP() << "no file (libmagic)";
    // The -b option leaves the file name out of the answer, so the text searched for below can
    // only come from what the tool recognised.
    std::string cmd = "file -b '" + path + "'";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char line[256] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, p));
    ::pclose(p);
    EXPECT_NE(std::string(line).find("Enhanced Metafile"), std::string::npos) << line;
}

TEST(EmfWrite, RefusesWhatItCannotWrite) {
    Canvas src(4, 4);
    imaging::ReferenceDevice dev{960, 960, 254, 254};
    // Each call has one fault and is otherwise valid: a folder that does not exist, no source
    // context, a width of zero, and a width of 40,000 pixels.
    EXPECT_FALSE(imaging::WriteBitmapEMF(TempPath("no/such/folder/x.emf"), src.dc, 0, 0, 4, 4, gdi::RECT{0, 0, 10, 10}, dev));
    EXPECT_FALSE(imaging::WriteBitmapEMF(TempPath("x.emf"), nullptr, 0, 0, 4, 4, gdi::RECT{0, 0, 10, 10}, dev));
    EXPECT_FALSE(imaging::WriteBitmapEMF(TempPath("x.emf"), src.dc, 0, 0, 0, 4, gdi::RECT{0, 0, 10, 10}, dev));
    EXPECT_FALSE(imaging::WriteBitmapEMF(TempPath("x.emf"), src.dc, 0, 0, 40000, 4, gdi::RECT{0, 0, 10, 10}, dev));
}

TEST(ReferenceDevice, TheScreenAtNinetySixPerInch) {
    imaging::ReferenceDevice d = imaging::ReferenceDeviceOf(nullptr);
    EXPECT_EQ(d.pixelsX, 1920);
    EXPECT_EQ(d.pixelsY, 1080);
    // 1920 * 25.4 / 96 is exactly 508, while 1080 * 25.4 / 96 = 285.75 is rounded up to 286.
    EXPECT_EQ(d.millimetresX, 508);
    EXPECT_EQ(d.millimetresY, 286);
}

// ---- hostile files ----

// Reads and, when it reads, plays; must never crash, hang or leak.
void Survive(const std::vector<uint8_t>& b) {
    auto mf = imaging::ReadMetafile(b.data(), b.size());
    if (!mf) return;
    Canvas c(40, 40);
    // The result is ignored on purpose, because a damaged file may play or fail. The canvas is
    // freed on return, so callers can compare the number of live objects before and after.
    imaging::PlayMetafile(c.dc, *mf, gdi::RECT{0, 0, 40, 40});
}

// Valid files to damage: one from each EMF case, and the WMF shapes with and without the placeable
// header.
std::vector<std::vector<uint8_t>> Samples() {
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = 0; i < EmfCases().size(); ++i) {
        Emf e;
        EmfCases()[i].records(e);
        out.push_back(e.Finish(48, 48));
    }
    out.push_back(WmfShapes(true));
    out.push_back(WmfShapes(false));
    return out;
}

TEST(HostileMetafiles, EveryTruncationFailsCleanly) {
    int live = gdi::LiveObjectCount();
    for (const auto& s : Samples())
        for (size_t n = 0; n < s.size(); ++n) {
            std::vector<uint8_t> cut(s.begin(), s.begin() + n);
            Survive(cut);
            // A cut inside a record never reads.
            if (n > 0 && n < s.size()) {
                auto mf = imaging::ReadMetafile(cut.data(), cut.size());
                if (mf) {
                    // If a prefix does read, it must have kept exactly the bytes it was given.
                    EXPECT_EQ(mf->data.size(), n);
                }
            }
        }
    EXPECT_EQ(gdi::LiveObjectCount(), live);
}

TEST(HostileMetafiles, RandomDamage) {
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    auto samples = Samples();
    int live = gdi::LiveObjectCount();
    for (int i = 0; i < 400; ++i) {
        std::vector<uint8_t> b = samples[size_t(i) % samples.size()];
        int hits = 1 + int(rng() % 8);
        for (int k = 0; k < hits; ++k) {
            // Besides random bytes and single flipped bits, 0xFF and 0x7F are written often, since
            // they turn sizes, counts and coordinates into negative or very large numbers.
            size_t at = rng() % b.size();
            switch (rng() % 3) {
            case 0: b[at] = uint8_t(rng()); break;
            case 1: b[at] ^= uint8_t(1u << (rng() % 8)); break;
            default: b[at] = (rng() % 2) ? 0xFF : 0x7F; break;
            }
        }
        Survive(b);
    }
    EXPECT_EQ(gdi::LiveObjectCount(), live);
}

TEST(HostileMetafiles, AbsurdCountsSizesAndCoordinates) {
    // A record size past the end, a point count past the record, a huge poly-polygon count.
    {
        Emf e;
        e.Rec(43, {0, 0, 5, 5});
        auto b = e.Finish(48, 48);
        // The first record follows the 88-byte header and its size is at offset 4. The size
        // becomes 0xFFFFFFF0; added to 88 in 32 bits it would wrap round to 72, so a bounds check
        // done by such an addition would let it pass.
        b[88 + 4] = 0xF0; b[88 + 5] = 0xFF; b[88 + 6] = 0xFF; b[88 + 7] = 0xFF;
        EXPECT_FALSE(Read(b));
    }
    {
        Emf e;
        e.Rec(4, {0, 0, 0, 0, 0x7FFFFFFF, 1, 1});
        // 0x40000000 polygons with a 4-byte count each need 2 to the power of 32 bytes, which is
        // zero in 32-bit arithmetic.
        e.Rec(8, {0, 0, 0, 0, 0x40000000, 3, 1, 1, 1});
        // The two counts add up to more than a signed 32-bit number can hold, so summing them
        // needs a wider type or a check at each step.
        e.Rec(7, {0, 0, 0, 0, 2, 0x7FFFFFFF, 0x7FFFFFFF, 2});
        e.Rec(43, {0, 0, 5, 5});
        Survive(e.Finish(48, 48));
    }
    // Coordinates and transforms far out of range, huge fonts and pens.
    {
        Emf e;
        std::vector<uint8_t> x;
        for (float v : {1e30f, 0.0f, 0.0f, 1e30f, 0.0f, 0.0f}) { uint32_t u; std::memcpy(&u, &v, 4); mftest::Le(x, u, 4); }
        e.Raw(35, x);
        // Each coordinate fits in 32 bits, but the width, 4,000,000,000, does not fit in a signed
        // one.
        e.Rec(42, {-2000000000, -2000000000, 2000000000, 2000000000});
        e.Rec(35, {0x7FC00000, 0, 0, 0x7FC00000, 0, 0});              // NaN
        e.Rec(42, {0, 0, 10, 10});
        // Mode 1 sets the transform back to the identity and ignores the matrix given. The records
        // after it are thus tested with their own extreme values and not with the NaN transform.
        e.Rec(36, {0, 0, 0, 0, 0, 0, 1});
        e.Rec(38, {1, 0, 0x7FFFFFFF, 0, 0}).Rec(37, {1});
        e.Rec(44, {-2000000000, -2000000000, 2000000000, 2000000000, 2000000000, 2000000000});
        // The start and end points both lie at the centre of the box, so neither gives a direction
        // for its angle.
        e.Rec(47, {-30000, -30000, 30000, 30000, 0, 0, 0, 0});
        e.Rec(9, {0, 0}).Rec(17, {8}).Rec(43, {0, 0, 5, 5});         // zero window extent
        // Scaling by 1 / 0 would divide by zero, and scaling by 0x7FFFFFFF would overflow a 32-bit
        // product.
        e.Rec(31, {1, 0, 1, 0}).Rec(32, {0x7FFFFFFF, 1, 0x7FFFFFFF, 1});
        e.Rec(43, {0, 0, 5, 5});
        Survive(e.Finish(48, 48));
    }
    // A deep stack of saved states and restores past it; object indices out of range.
    {
        Emf e;
        for (int i = 0; i < 20000; ++i) e.Rec(33, {});
        // A restore far below the bottom of the stack, one to an absolute level, and one with the
        // smallest 32-bit number, which has no positive counterpart to negate it to.
        e.Rec(34, {-100000}).Rec(34, {5}).Rec(34, {int32_t(0x80000000)});
        for (int i = 0; i < 20000; ++i) e.Rec(34, {-1});
        // A select and a delete of slots that do not exist, and a pen for slot 0x7FFFFFFF. A table
        // simply grown to that index would take gigabytes.
        e.Rec(37, {0x7FFFFFFF}).Rec(40, {-1}).Rec(38, {0x7FFFFFFF, 0, 1, 0, 0});
        e.Rec(43, {0, 0, 5, 5});
        Survive(e.Finish(48, 48));
    }
    // Bitmaps whose headers lie about their size.
    {
        Emf e;
        auto dib = mftest::PackedDib24(2, 2, {1, 2, 3, 4});
        // At 24 bits a pixel, a row of this width needs 98,304 bytes, while the pixel data holds
        // two rows of 8.
        dib[4] = 0xFF; dib[5] = 0x7F;                                  // width 32767
        std::vector<uint8_t> r(72, 0);
        auto put = [&](size_t at, int32_t v) { for (int i = 0; i < 4; ++i) r[at + i] = uint8_t(uint32_t(v) >> (8 * i)); };
        put(40, 80); put(44, 40); put(48, 120); put(52, int32_t(dib.size() - 40)); put(64, 20); put(68, 16);
        r.insert(r.end(), dib.begin(), dib.end());
        e.Raw(81, r);
        // The header offset is now so near the top of the signed range that adding the 40 bytes of
        // the header overflows it.
        put(40, 0x7FFFFFF0);
        e.Raw(81, r);
        e.Rec(43, {0, 0, 5, 5});
        Survive(e.Finish(48, 48));
    }
    // WMF: a zero record size, a huge word count, huge object counts.
    {
        Wmf w;
        w.Rec(0x041B, {20, 20, 5, 5});
        auto b = w.Finish(true, 0, 0, 24, 24, 96);
        // The first record follows the 22-byte placeable header and the 18-byte file header and
        // starts with its size. With a size of zero a reader that steps from record to record
        // would never move on.
        b[22 + 18] = 0; b[22 + 19] = 0; b[22 + 20] = 0; b[22 + 21] = 0;
        EXPECT_FALSE(Read(b));
        Wmf many;
        // No brush is deleted, so the table would grow to 70,000 entries, more than a 16-bit slot
        // number can address.
        for (int i = 0; i < 70000; ++i) many.Rec(0x02FC, {0, 0, 0, 0});
        many.Rec(0x0324, {30000, 1, 1}).Rec(0x0538, {30000, 1}).Rec(0x041B, {20, 20, 5, 5});
        Survive(many.Finish(true, 0, 0, 24, 24, 96, 0xFFFF));
    }
    // A picture size beyond the limits.
    {
        Emf e;
        e.Rec(43, {0, 0, 5, 5});
        auto b = e.Finish(40000, 40000);
        EXPECT_FALSE(Read(b));
        Wmf w;
        w.Rec(0x041B, {20, 20, 5, 5});
        // 64,000 units at one unit per inch would be 64,000 * 96 = 6,144,000 pixels a side.
        EXPECT_FALSE(Read(w.Finish(true, -32000, -32000, 32000, 32000, 1)));
    }
}

}  // namespace
namespace {
// Huge shapes with a wide pen: each costs its whole outline, so a file of many stops early on the
// work budget, while a few of them play to the end.
TEST(HostileMetafiles, HugeWidePenShapesStopWithinABudget) {
    for (int which = 0; which < 3; ++which) {
        for (int shapes : {10, 3000}) {
            SCOPED_TRACE(testing::Message() << "shape " << which << ", " << shapes << " of them");
            Emf e;
            // One unit is one pixel here, so the pen is far wider than the 40-pixel canvas and the
            // cost of a shape depends on its outline and not on what can be seen.
            e.Rec(38, {1, 0, 100000, 0, 0}).Rec(37, {1});
            for (int i = 0; i < shapes; ++i) {
                if (which == 0) e.Rec(42, {-1000000, -1000000, 1000000, 1000000});
                if (which == 1) e.Rec(47, {-1000000, -1000000, 1000000, 1000000, 5, 0, 0, 5});
                if (which == 2) e.Rec(4, {0, 0, 0, 0, 3, -1000000, 5, 1000000, 7, 5, 1000000});
            }
            std::vector<uint8_t> b = e.Finish(48, 48);
            auto mf = imaging::ReadMetafile(b.data(), b.size());
            ASSERT_TRUE(mf);
            // The two extra records create and select the pen. The header and the end record are
            // not in the list.
            ASSERT_EQ(mf->records.size(), size_t(shapes) + 2);
            Canvas c(40, 40);
            imaging::PlayReport report;
            imaging::PlayMetafile(c.dc, *mf, gdi::RECT{0, 0, 40, 40}, report);
            if (shapes == 10) {
                EXPECT_FALSE(report.outOfBudget);
                EXPECT_EQ(report.played, mf->records.size());
            } else {
                EXPECT_TRUE(report.outOfBudget);
                EXPECT_GT(report.played, 2u);  // some shapes were drawn before the stop
                // Of the 3,002 records fewer than 300 may be played.
                EXPECT_LT(report.played, mf->records.size() / 10);
            }
        }
    }
}
}  // namespace
namespace {
// What one whole-picture shape costs the budget: its outline, and the area it fills or blits
// inside the picture, a pixel of a hatched brush counting 16 and of a stretched bitmap 4.
TEST(MetafileWork, ShapesCostTheirOutlineAndTheAreaTheyFill) {
    const int side = 200;
    // A double, because the work is compared as one and multiples of the area are formed from it
    // below.
    const double area = double(side) * side;
    auto dib = mftest::PackedDib24(1, 1, {0x0000FF});
    std::vector<uint8_t> stretch(72, 0);
    auto put = [&](size_t at, int32_t v) { for (int k = 0; k < 4; ++k) stretch[at + k] = uint8_t(uint32_t(v) >> (8 * k)); };
    put(32, 1); put(36, 1); put(40, 80); put(44, 40); put(48, 120); put(52, int32_t(dib.size() - 40));
    put(60, int32_t(0xCC0020)); put(64, side); put(68, side);
    stretch.insert(stretch.end(), dib.begin(), dib.end());
    std::vector<int32_t> patblt(23, 0);  // BITBLT without a source: PATCOPY over the picture
    // Places 6 and 7 are the destination size, 8 the operation, and 11 and 14 the ones of an
    // identity source transform.
    patblt[6] = side; patblt[7] = side; patblt[8] = int32_t(0xF00021); patblt[11] = 0x3F800000; patblt[14] = 0x3F800000;
    struct Case {
        const char* what;
        uint32_t brushStyle;  // 0 solid, 1 null, 2 hatched
        std::function<void(Emf&)> draw;
        double fill;          // the area counted, in pictures
        double outline;       // at most this many sides of outline on top
    };
    const Case cases[] = {
        {"solid rectangle", 0, [&](Emf& e) { e.Rec(43, {0, 0, side, side}); }, 1, 4},
        {"hollow rectangle", 1, [&](Emf& e) { e.Rec(43, {0, 0, side, side}); }, 0, 4},
        {"hatched rectangle", 2, [&](Emf& e) { e.Rec(43, {0, 0, side, side}); }, 16, 4},
        {"ellipse past the picture", 0, [&](Emf& e) { e.Rec(42, {-side, -side, 2 * side, 2 * side}); }, 1, 12},
        {"pie", 0, [&](Emf& e) { e.Rec(47, {0, 0, side, side, side, 0, 0, 0}); }, 1, 4},
        {"arc, an outline only", 0, [&](Emf& e) { e.Rec(45, {0, 0, side, side, side, 0, 0, 0}); }, 0, 4},
        {"polygon", 0, [&](Emf& e) { e.Rec(3, {0, 0, side, side, 4, 0, 0, side, 0, side, side, 0, side}); }, 1, 4},
        {"poly-polygon of two", 0,
         [&](Emf& e) { e.Rec(8, {0, 0, side, side, 2, 6, 3, 3, 0, 0, side, 0, 0, side, side, side, side, 0, 0, side}); }, 1, 8},
        {"hollow polygon", 1, [&](Emf& e) { e.Rec(3, {0, 0, side, side, 4, 0, 0, side, 0, side, side, 0, side}); }, 0, 4},
        {"line", 0, [&](Emf& e) { e.Rec(27, {0, 0}).Rec(54, {side, side}); }, 0, 3},
        {"filled path", 0,
         [&](Emf& e) { e.Rec(59, {}).Rec(43, {0, 0, side, side}).Rec(60, {}).Rec(62, {0, 0, side, side}); }, 2, 4},
        {"pattern blit, solid brush", 0, [&](Emf& e) { e.Rec(76, patblt); }, 1, 0},
        {"pattern blit, hatched brush", 2, [&](Emf& e) { e.Rec(76, patblt); }, 16, 0},
        {"stretched bitmap", 1, [&](Emf& e) { e.Raw(81, stretch); }, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Emf e;
        // The last value is the hatch style and matters only when the brush is hatched. No pen is
        // created, so outlines come from the default pen.
        e.Rec(39, {1, int32_t(c.brushStyle), 0x0000FF, 5}).Rec(37, {1});
        c.draw(e);
        std::vector<uint8_t> b = e.Finish(side, side);
        auto mf = imaging::ReadMetafile(b.data(), b.size());
        ASSERT_TRUE(mf);
        Canvas canvas(side, side);
        imaging::PlayReport report;
        EXPECT_TRUE(imaging::PlayMetafile(canvas.dc, *mf, gdi::RECT{0, 0, side, side}, report));
        EXPECT_FALSE(report.outOfBudget);
        EXPECT_EQ(report.played, mf->records.size());
        // The lower limit catches a fill that is charged too little. A solid rectangle must cost
        // at least 200 * 200 = 40,000.
        EXPECT_GE(report.work, c.fill * area);
        // The upper limit allows for edges counted as included, (side + 1) squared, plus the
        // outline and a few units for the other records. For the solid rectangle that is 40,401 +
        // 4 * 201 + 8 = 41,213.
        EXPECT_LE(report.work, c.fill * (area + 2 * side + 1) + c.outline * (side + 1) + 8);
    }
}

// Thousands of whole-picture filled rectangles in 96 KB: playback stops on the work budget with
// the picture drawn so far. A drawing of a few filled shapes of each kind, and one of thousands
// of hollow shapes, plays to the end.
TEST(HostileMetafiles, WholePictureFillsStopWithinABudget) {
    const int side = 1000;
    {
        Emf e;
        e.Rec(39, {1, 0, 0x0000FF, 0}).Rec(37, {1});  // a red solid brush
        for (int i = 0; i < 4000; ++i) e.Rec(43, {0, 0, side, side});
        std::vector<uint8_t> b = e.Finish(side, side);
        // Each rectangle record takes 24 bytes, so 4,000 of them are 96,000. The allowance covers
        // the header, the brush records and the end record.
        EXPECT_LE(b.size(), size_t(96) * 1024 + 200);
        auto mf = imaging::ReadMetafile(b.data(), b.size());
        ASSERT_TRUE(mf);
        Canvas canvas(side, side);
        imaging::PlayReport report;
        // Running out of budget is not a failure: the call still succeeds, and only the report
        // tells that the picture is incomplete.
        EXPECT_TRUE(imaging::PlayMetafile(canvas.dc, *mf, gdi::RECT{0, 0, side, side}, report));
        EXPECT_TRUE(report.outOfBudget);
        EXPECT_GT(report.played, 2u);
        EXPECT_LT(report.played, mf->records.size() / 2);
        EXPECT_EQ(canvas.At(side / 2, side / 2), 0xFF0000u);  // the picture so far
        EXPECT_EQ(canvas.At(0, 0), 0u);                       // with its outline
    }
    struct Case {
        const char* what;
        int shapes;
        uint32_t brushStyle;
    };
    // The hatched set is the costly one: its rectangles and polygons alone count as 24 * 16 = 384
    // filled pictures and must fit, while the 4,000 solid fills above must stop before half are
    // played. A changed budget has to stay between the two.
    const Case cases[] = {{"12 of each, solid", 12, 0}, {"12 of each, hatched", 12, 2}, {"1,000 of each, hollow", 1000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Emf e;
        e.Rec(39, {1, int32_t(c.brushStyle), 0x0000FF, 5}).Rec(37, {1});
        for (int i = 0; i < c.shapes; ++i) {
            e.Rec(43, {0, 0, side, side});
            e.Rec(42, {0, 0, side, side});
            e.Rec(3, {0, 0, side, side, 4, 0, 0, side, 0, side, side, 0, side});
        }
        std::vector<uint8_t> b = e.Finish(side, side);
        auto mf = imaging::ReadMetafile(b.data(), b.size());
        ASSERT_TRUE(mf);
        Canvas canvas(side, side);
        imaging::PlayReport report;
        EXPECT_TRUE(imaging::PlayMetafile(canvas.dc, *mf, gdi::RECT{0, 0, side, side}, report));
        EXPECT_FALSE(report.outOfBudget);
        EXPECT_EQ(report.played, mf->records.size());
        // The centre of a hatched fill may fall on a line or in a gap, so the number of coloured
        // pixels is checked instead of a single one.
        if (c.brushStyle == 2) {
            EXPECT_GT(canvas.NonWhite(), side * side / 16);
        } else {
            // The solid brush colour 0x0000FF reads back as 0xFF0000, and with the hollow brush
            // the centre has to stay white.
            EXPECT_EQ(canvas.At(side / 2, side / 2), c.brushStyle == 0 ? 0xFF0000u : 0xFFFFFFu);
        }
    }
}
}  // namespace

}  // namespace test_metafile
