// The GIF reader, LZW decoder and one-image import, checked against files written by giflib and
// ImageMagick, against hand-built streams, and on truncated and hostile input.
#include "codecs/clsGIF.h"
#include "codecs/gif_imaging_hook.h"
#include "platform/imaging/imaging.h"
#include "gif_fixture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <ostream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace test_gif_read {

namespace {

using namespace giffx;

// ---------- LZW encoder of the test, with the choices a decoder must cope with ----------

Bytes LzwEncode(const Bytes& px, int mcs, bool leadingClear = true, bool clearWhenFull = true) {
    // The codes follow the GIF bit order: a code's lowest bit goes out first, and a byte may hold
    // parts of several codes. acc holds the bits not yet written and nbits says how many there
    // are. put leaves fewer than 8 behind, so adding a code of up to 12 bits still fits easily in
    // 32.
    Bytes out;
    uint32_t acc = 0;
    int nbits = 0;
    auto put = [&](int code, int width) {
        acc |= uint32_t(code) << nbits;
        nbits += width;
        while (nbits >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            nbits -= 8;
        }
    };
    // Pixel values below 1 << mcs are their own codes, and the next two codes are reserved. With
    // mcs 8 the clear code is 256, the end code 257, the first free entry 258 and the first width
    // 9 bits. Pixels must therefore stay below 1 << mcs, or they would be written as a control
    // code or a dictionary entry.
    const int clear = 1 << mcs, eoi = clear + 1;
    int width = mcs + 1, next = clear + 2;
    // Maps a known string plus one more pixel to the code of the longer string. Roots are not
    // stored, since a single pixel's code is its value.
    std::unordered_map<uint32_t, int> dict;
    if (leadingClear) put(clear, width);
    int cur = -1;
    for (uint8_t c : px) {
        // The first pixel has no prefix to extend, so it just becomes the current string. A cur of
        // -1 also tells the end of the function that there were no pixels at all.
        if (cur < 0) {
            cur = c;
            continue;
        }
        // Prefix and pixel share one key: the prefix code is below 4096 and takes 12 bits, the
        // pixel takes the low 8, so two different pairs cannot collide.
        uint32_t key = (uint32_t(cur) << 8) | c;
        auto it = dict.find(key);
        if (it != dict.end()) {
            cur = it->second;
            continue;
        }
        put(cur, width);
        if (next < 4096) {
            dict[key] = next++;
            // The comparison is > and not >=, because a decoder adds its entries one code later
            // than the encoder. Assigning entry 511 makes next 512 and the width stays 9;
            // assigning 512 makes next 513, and from then on codes take 10 bits. At 12 bits the
            // width stops growing.
            if (next > (1 << width) && width < 12) ++width;
        } else if (clearWhenFull) {
            // The clear code must go out at the old width, as the decoder has not reset yet.
            // Dictionary, next code and width are then put back together; if one were missed, the
            // two sides would read different codes. With clearWhenFull false nothing is reset, and
            // the full dictionary stays in use at 12 bits.
            put(clear, width);
            dict.clear();
            next = clear + 2;
            width = mcs + 1;
        }
        // The pixel that did not fit the emitted string starts the next one, so no pixel is lost
        // over a new entry or a clear.
        cur = c;
    }
    // The last string is still pending here, since a code is written only when a string stops
    // matching. Empty input leaves cur at -1 and gives just the optional clear code and the end
    // code.
    if (cur >= 0) put(cur, width);
    put(eoi, width);
    // The remaining 1 to 7 bits go out as one byte whose unused high bits are zero.
    if (nbits > 0) out.push_back(uint8_t(acc));
    return out;
}

// Codes written at given widths, for streams no encoder would make.
Bytes PackCodes(const std::vector<std::pair<int, int>>& codesAndWidths) {
    // Packs bits as LzwEncode does but keeps no dictionary and grows no width, so the caller must
    // give the width a decoder would expect at each point. Worked example: 4, 1, 6, 6, 5 at 3 bits
    // each. The first three make 4 + (1 << 3) + (6 << 6) = 396, so byte 0x8C goes out and one bit
    // stays; the rest completes 0x5D.
    Bytes out;
    uint32_t acc = 0;
    int nbits = 0;
    for (auto [code, width] : codesAndWidths) {
        acc |= uint32_t(code) << nbits;
        nbits += width;
        while (nbits >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            nbits -= 8;
        }
    }
    if (nbits > 0) out.push_back(uint8_t(acc));
    return out;
}

// ---------- a byte-level GIF builder ----------

struct Raw {
    // The file so far. The methods append to it and check nothing, so a test can write flags that
    // disagree with what follows, take offsets from b.size(), or cut the bytes afterwards.
    Bytes b;
    void u8(int v) { b.push_back(uint8_t(v)); }
    // GIF stores 16-bit numbers low byte first: 300 is 0x012C and goes out as 2C 01. Higher bits
    // are dropped, so 65535 is the largest value that survives.
    void u16(int v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    // Appends the characters without the terminating zero, as GIF signatures and identifiers have
    // a fixed length.
    void str(const char* s) { b.insert(b.end(), s, s + std::strlen(s)); }
    // Writes three bytes per entry and no count. The caller must pass as many entries as the size
    // bits of the preceding flags byte promise, or the reader takes the following blocks for
    // colours.
    void table(const std::vector<RGB>& t) {
        for (auto& c : t) {
            u8(c.r);
            u8(c.g);
            u8(c.b);
        }
    }
    // Writes 13 bytes: 3 of signature, 3 of version, 4 of screen size, then flags, background
    // index and aspect byte. Tests that patch bytes rely on this layout, with the width at offset
    // 6, the height at 8 and a global table from 13.
    void header(const char* ver, int w, int h, int packed, int bg = 0, int aspect = 0) {
        str("GIF");
        str(ver);
        u16(w);
        u16(h);
        u8(packed);
        u8(bg);
        u8(aspect);
    }
    // Splits data into runs of at most 255 bytes, each behind its length, and closes the chain
    // with a zero length. 300 bytes become 255 and 45, or 303 bytes with the two lengths and the
    // terminator. Empty data gives the terminator alone, which is how the tests make an image with
    // no data.
    void subBlocks(const Bytes& data) {
        for (size_t i = 0; i < data.size(); i += 255) {
            size_t n = std::min<size_t>(255, data.size() - i);
            u8(int(n));
            b.insert(b.end(), data.begin() + long(i), data.begin() + long(i + n));
        }
        u8(0);
    }
    // In packed, bit 0 says the transparent index counts, bit 1 asks for user input and bits 2 to
    // 4 hold the disposal. The block has a fixed 4-byte body, so it takes 8 bytes in all.
    void gce(int packed, int delay, int index) {
        u8(0x21);
        u8(0xF9);
        u8(4);
        u8(packed);
        u16(delay);
        u8(index);
        u8(0);
    }
    void comment(const std::string& text) {
        u8(0x21);
        u8(0xFE);
        subBlocks(Bytes(text.begin(), text.end()));
    }
    // The length byte is fixed at 11, so id11 must have exactly 11 characters; with another length
    // the reader would take the data chain from the wrong place.
    void app(const char* id11, const Bytes& data) {
        u8(0x21);
        u8(0xFF);
        u8(11);
        str(id11);
        subBlocks(data);
    }
    // The data is a 1 followed by the count, low byte first. The whole block takes 19 bytes: 14 up
    // to the end of the identifier, then length, 3 data bytes and terminator.
    void loops(int n) { app("NETSCAPE2.0", Bytes{1, uint8_t(n & 0xFF), uint8_t(n >> 8)}); }
    void image(int l, int t, int w, int h, int packed, int mcs, const Bytes& code) {
        u8(0x2C);
        u16(l);
        u16(t);
        u16(w);
        u16(h);
        u8(packed);
        // With bit 7 set, a local table of black entries is filled in to keep the layout valid:
        // 0x83 gives 2 << 3 = 16 entries, 48 bytes. A test that needs real local colours writes
        // its descriptor by hand.
        if (packed & 0x80) table(std::vector<RGB>(size_t(2) << (packed & 7), RGB{}));
        u8(mcs);
        subBlocks(code);
    }
    void trailer() { u8(0x3B); }
};

std::vector<RGB> GreyTable(int n) {
    // Red rises, green falls and blue climbs by 7, wrapping at 256: entry 1 is (1, 254, 7) and
    // entry 40 is (40, 215, 24). For up to 256 entries red alone tells them apart, so a shifted
    // entry or swapped channels show up in a comparison.
    std::vector<RGB> t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) t[size_t(i)] = RGB{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    return t;
}

// A minimal still: 256-entry global table (so the file is well above 101 bytes) and one image.
Bytes StillGIF(int w, int h, const Bytes& px, int mcs = 8, bool leadingClear = true, bool clearWhenFull = true,
               bool interlaced = false) {
    // px goes to the encoder as it is. For an interlaced file the caller must already have put the
    // rows in the stored order, and a pixel count other than w * h is allowed, which the surplus
    // pixel test uses.
    Raw r;
    r.header("89a", w, h, 0xF7);
    r.table(GreyTable(256));
    // 0x40 is the interlace flag. Bit 7 is clear in both values, so there is no local table and
    // the low size bits mean nothing.
    r.image(0, 0, w, h, interlaced ? 0x47 : 0x07, mcs, LzwEncode(px, mcs, leadingClear, clearWhenFull));
    r.trailer();
    return r.b;
}

// ---------- giflib as the independent reader ----------

void ExpectSameAsGiflib(const std::string& path, clsGIF& g) {
    // g must already hold the same file. The ASSERT macros need a void function and leave only
    // this one when they fail, so a caller's later checks still run.
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    // This and the size checks below are ASSERTs because the loops and buffers that follow are
    // sized by giflib's numbers; going on after a mismatch would ask g for frames or pixels it
    // does not have.
    ASSERT_EQ(g.FramesCount(), gif->ImageCount);
    EXPECT_EQ(g.BgdWidth(), gif->SWidth);
    EXPECT_EQ(g.BgdHeight(), gif->SHeight);
    EXPECT_EQ(g.BgdColorIndex(), gif->SBackGroundColor);
    EXPECT_EQ(g.GlobalPaletteExists(), gif->SColorMap != nullptr);
    if (gif->SColorMap) {
        ASSERT_EQ(g.GlobalPaletteEntries(), gif->SColorMap->ColorCount);
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            // Colours are compared as one number with red in the lowest byte: (10, 20, 30) gives
            // 0x1E140A.
            EXPECT_EQ(g.GlobalPaletteColor(i), uint32_t(c.Red) | uint32_t(c.Green) << 8 | uint32_t(c.Blue) << 16);
        }
    }
    // clsGIF counts frames from 1 and giflib from 0, hence the n - 1 wherever giflib is asked.
    for (int n = 1; n <= gif->ImageCount; ++n) {
        const SavedImage& si = gif->SavedImages[n - 1];
        SCOPED_TRACE("frame " + std::to_string(n));
        EXPECT_EQ(g.FrameLeft(n), si.ImageDesc.Left);
        EXPECT_EQ(g.FrameTop(n), si.ImageDesc.Top);
        ASSERT_EQ(g.FrameWidth(n), si.ImageDesc.Width);
        ASSERT_EQ(g.FrameHeight(n), si.ImageDesc.Height);
        EXPECT_EQ(g.FrameInterlaced(n), bool(si.ImageDesc.Interlace));
        Bytes want(si.RasterBits, si.RasterBits + size_t(si.ImageDesc.Width) * si.ImageDesc.Height);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole pixel buffers.
        // giflib's slurp has already put interlaced rows in display order, so this also checks the
        // reader's row order.
        EXPECT_TRUE(FramePixels(g, n) == want);
        // A frame without its own table is expected to report the global one as its palette, while
        // LocalPaletteUsed stays false. With neither table there is nothing to compare.
        const ColorMapObject* map = si.ImageDesc.ColorMap ? si.ImageDesc.ColorMap : gif->SColorMap;
        EXPECT_EQ(g.LocalPaletteUsed(n), si.ImageDesc.ColorMap != nullptr);
        if (map) {
            EXPECT_EQ(g.LocalPaletteEntries(n), map->ColorCount);
            for (int i = 0; i < map->ColorCount; ++i) {
                const GifColorType& c = map->Colors[i];
                EXPECT_EQ(g.LocalPaletteColor(n, i), uint32_t(c.Red) | uint32_t(c.Green) << 8 | uint32_t(c.Blue) << 16);
            }
        }
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        // The call fails when the frame has no control extension, and then the control fields are
        // not compared here. The transparent index is compared only when one is set, since giflib
        // marks its absence with NO_TRANSPARENT_COLOR and not with an index.
        if (DGifSavedExtensionToGCB(gif, n - 1, &gcb) == GIF_OK) {
            EXPECT_EQ(g.FrameDisposalMethod(n), gcb.DisposalMode);
            EXPECT_EQ(g.FrameDelay(n), gcb.DelayTime);
            EXPECT_EQ(g.FrameUserInput(n), bool(gcb.UserInputFlag));
            EXPECT_EQ(g.FrameUseTransparentColor(n), gcb.TransparentColor != NO_TRANSPARENT_COLOR);
            if (gcb.TransparentColor != NO_TRANSPARENT_COLOR) {
                EXPECT_EQ(g.FrameTransparentColorIndex(n), gcb.TransparentColor);
            }
        }
    }
    DGifCloseFile(gif, &err);
}

GLFrame MakeFrame(int w, int h, int colours, uint32_t seed) {
    // Sets just size and pixels; position, delay, disposal and the rest keep the GLFrame defaults
    // until the test changes them. The caller must give a colour table that covers the colours
    // asked for.
    GLFrame f;
    f.w = w;
    f.h = h;
    f.px = Pattern(w, h, colours, seed);
    return f;
}

}  // namespace

// ---------- worked values ----------

struct PackedCase {
    // Bit 7 says a global table follows, bit 3 that it is sorted, and the low three bits give its
    // size. The cases vary bits 4 to 6 as well, which must not change the expected values.
    int screenPacked;
    bool globalExists;
    // Stays 0 when there is no table, even though the size bits would still work out to 2 entries.
    int globalEntries;
    bool sorted;
};
// Described, not dumped byte by byte: the padding after the flags was never set.
void PrintTo(const PackedCase& c, std::ostream* os) { *os << "packed " << c.screenPacked; }
class ScreenPacked : public ::testing::TestWithParam<PackedCase> {};

TEST_P(ScreenPacked, FlagsAndTableSize) {
    const PackedCase& c = GetParam();
    Raw r;
    r.header("89a", 4, 2, c.screenPacked);
    // The table is left out when the flag is clear; otherwise the reader would meet colour bytes
    // where it expects a block.
    if (c.globalExists) r.table(GreyTable(c.globalEntries));
    r.comment(std::string(100, 'x'));
    r.image(0, 0, 4, 2, 0x07, 2, LzwEncode(Bytes{0, 1, 2, 3, 3, 2, 1, 0}, 2));
    r.trailer();
    clsGIF g;
    ASSERT_EQ(g.LoadStream(r.b), 0);
    EXPECT_EQ(g.ScreenFlags(), c.screenPacked);
    EXPECT_EQ(g.GlobalPaletteExists(), c.globalExists);
    EXPECT_EQ(g.GlobalPaletteSorted(), c.sorted);
    EXPECT_EQ(g.GlobalPaletteEntries(), c.globalExists ? c.globalEntries : 0);
    if (c.globalExists) {
        auto t = GreyTable(c.globalEntries);
        // The stored palette has 4 bytes per entry in the order blue, green, red, zero, the
        // reverse of the file's order. It has room for 256 entries whatever the file holds, so for
        // 8 entries bytes 32 to 1023 must be zero.
        uint8_t* p = g.GlobalPalettePtr();
        for (int i = 0; i < c.globalEntries; ++i) {
            EXPECT_EQ(p[4 * i], t[size_t(i)].b);
            EXPECT_EQ(p[4 * i + 1], t[size_t(i)].g);
            EXPECT_EQ(p[4 * i + 2], t[size_t(i)].r);
            EXPECT_EQ(p[4 * i + 3], 0);
        }
        for (int i = c.globalEntries * 4; i < 1024; ++i) EXPECT_EQ(p[i], 0);
    }
    // With a 2-entry table the indices 2 and 3 name no colour, yet they must come back unchanged:
    // decoding depends on the minimum code size and not on the table size.
    EXPECT_EQ(FramePixels(g, 1), (Bytes{0, 1, 2, 3, 3, 2, 1, 0}));
}

// The size field s gives 2^(s+1) entries.
INSTANTIATE_TEST_SUITE_P(GifWorked, ScreenPacked,
                         ::testing::Values(PackedCase{0xA2, true, 8, false}, PackedCase{0xF7, true, 256, false},
                                           PackedCase{0x80, true, 2, false}, PackedCase{0x81, true, 4, false},
                                           PackedCase{0x88, true, 2, true}, PackedCase{0x93, true, 16, false},
                                           PackedCase{0xC4, true, 32, false}, PackedCase{0xB5, true, 64, false},
                                           PackedCase{0xE6, true, 128, false}, PackedCase{0x00, false, 0, false}));

TEST(GifWorked, ImagePacked07And80AndControl0F) {
    Raw r;
    r.header("89a", 8, 8, 0xF7);
    r.table(GreyTable(256));
    r.gce(0x0F, 25, 3);  // disposal 3, user input, transparent
    r.image(1, 2, 2, 1, 0x07, 8, LzwEncode(Bytes{3, 4}, 8));
    // Own 2-entry table: packed 0x80, minimum code size 2.
    r.u8(0x2C);
    // Written field by field because Raw::image would fill the local table with black, and the
    // colours are checked below.
    r.u16(0);
    r.u16(0);
    r.u16(2);
    r.u16(1);
    r.u8(0x80);
    r.table({RGB{10, 20, 30}, RGB{40, 50, 60}});
    r.u8(2);
    r.subBlocks(LzwEncode(Bytes{1, 0}, 2));
    r.trailer();
    clsGIF g;
    ASSERT_EQ(g.LoadStream(r.b), 0);
    ASSERT_EQ(g.FramesCount(), 2);
    EXPECT_FALSE(g.LocalPaletteUsed(1));
    // The size bits in 0x07 would also say 256, but without bit 7 they do not count; the number
    // comes from the global table.
    EXPECT_EQ(g.LocalPaletteEntries(1), 256);
    EXPECT_EQ(g.FrameLeft(1), 1);
    EXPECT_EQ(g.FrameTop(1), 2);
    EXPECT_EQ(g.FrameDisposalMethod(1), 3);
    EXPECT_TRUE(g.FrameUserInput(1));
    EXPECT_TRUE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 3);
    EXPECT_EQ(g.FrameDelay(1), 25);
    EXPECT_TRUE(g.LocalPaletteUsed(2));
    EXPECT_EQ(g.LocalPaletteEntries(2), 2);
    // Entry 1 is (40, 50, 60), or 0x28, 0x32, 0x3C, with red in the lowest byte.
    EXPECT_EQ(g.LocalPaletteColor(2, 1), 0x3C3228u);
    EXPECT_EQ(FramePixels(g, 2), (Bytes{1, 0}));
    // The second image had no extension of its own.
    EXPECT_FALSE(g.FrameUseTransparentColor(2));
    // A control extension belongs to the next image alone, so the delay of 25 and disposal 3 must
    // not carry over to this one.
    EXPECT_EQ(g.FrameDelay(2), 0);
    EXPECT_EQ(g.FrameDisposalMethod(2), 0);
}

// ---------- files written by giflib ----------

TEST(GifReadGiflib, OneFrame) {
    GLAnim a;
    a.w = 37;
    a.h = 23;
    a.global = GreyTable(256);
    a.frames.push_back(MakeFrame(37, 23, 256, 1));
    // Without a control extension giflib's lookup fails, so ExpectSameAsGiflib takes its path
    // without control fields.
    a.frames[0].gce = false;
    std::string p = WorkPath("one.gif");
    ASSERT_TRUE(WriteWithGiflib(p, a));
    clsGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(p), 0);
    EXPECT_EQ(g.GIFVersion(), "89a");
    ExpectSameAsGiflib(p, g);
}

TEST(GifReadGiflib, ManyFramesLocalTablesTransparencyDisposalLoopsComment) {
    GLAnim a;
    a.w = 64;
    a.h = 48;
    a.bg = 5;
    a.global = GreyTable(16);
    a.loops = 7;
    a.comment = "made by giflib";
    for (int i = 0; i < 8; ++i) {
        // The frames grow and move but stay on the screen: the last, with i = 7, is 41 x 38 at
        // (14, 7) and ends at (55, 45) inside 64 x 48. Odd frames ask for 4 colours because they
        // get a 4-entry table of their own below.
        GLFrame f = MakeFrame(20 + i * 3, 10 + i * 4, i % 2 ? 4 : 16, uint32_t(10 + i));
        f.left = i * 2;
        f.top = i;
        f.disposal = i % 4;
        f.delay = 5 * i;
        // Frames 1, 4 and 7 get transparent index 2. Frame 4 has i = 3 and so a local table, which
        // covers transparency with both kinds of palette.
        f.transparent = i % 3 == 0 ? 2 : -1;
        f.userInput = i == 5;
        f.interlace = i == 6;
        if (i % 2) f.local = std::vector<RGB>{RGB{1, 2, 3}, RGB{4, 5, 6}, RGB{7, 8, 9}, RGB{10, 11, 12}};
        a.frames.push_back(f);
    }
    std::string p = WorkPath("many.gif");
    ASSERT_TRUE(WriteWithGiflib(p, a));
    clsGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(p), 0);
    // Runs before the transparency checks below, which take the frame count of 8 as given.
    ExpectSameAsGiflib(p, g);
    EXPECT_EQ(g.NetscapeLoops(), 7);
    EXPECT_EQ(g.CommentText(), "made by giflib");
    // Transparent frames: mask white exactly at the transparent index, image table black there,
    // the slot keeping the true colour.
    for (int n = 1; n <= 8; ++n) {
        Bytes px = FramePixels(g, n);
        int w = g.FrameWidth(n);
        bool t = g.FrameUseTransparentColor(n);
        for (size_t k = 0; k < px.size(); ++k)
            ASSERT_EQ(MaskBit(g, n, int(k % size_t(w)), int(k / size_t(w))), t && px[k] == 2) << n;
        std::vector<uint8_t> table;
        // Reads the colour table of the frame's image, which is separate from the palette slot.
        // Its entries are 4 bytes in the order blue, green, red, so entry 2 lies at bytes 8 to 10.
        g.FrameDIBXOR(n)->GetPaletteFromDIB8BPP(table);
        uint32_t shown = uint32_t(table[10]) | uint32_t(table[9]) << 8 | uint32_t(table[8]) << 16;
        EXPECT_EQ(shown, t ? 0u : g.LocalPaletteColor(n, 2));
        // Entry 2 must not be black to begin with, or the check for a blackened transparent entry
        // would prove nothing. It is (2, 253, 14) in the global table and (7, 8, 9) in the local
        // ones.
        EXPECT_NE(g.LocalPaletteColor(n, 2), 0u);
    }
    // The transparent frames all name index 2, so the value for the whole animation can only be
    // that.
    EXPECT_EQ(g.GlobalTransparentColorIndex(), 2);
}

class GiflibDepth : public ::testing::TestWithParam<int> {};
TEST_P(GiflibDepth, CodeSizes) {
    // Runs for 1 to 8 bits, that is tables of 2 to 256 entries. The 1-bit case is special, as GIF
    // does not go below a minimum code size of 2 even for two colours. Even depths are interlaced,
    // so both row orders are covered.
    int bits = GetParam();
    GLAnim a;
    a.w = 50;
    a.h = 41;
    a.global = GreyTable(1 << bits);
    GLFrame f = MakeFrame(50, 41, 1 << bits, uint32_t(bits));
    f.interlace = bits % 2 == 0;
    a.frames.push_back(f);
    std::string p = WorkPath("depth" + std::to_string(bits) + ".gif");
    ASSERT_TRUE(WriteWithGiflib(p, a));
    clsGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(p), 0);
    ExpectSameAsGiflib(p, g);
    // Tells a complete image from one that ran out of data or met a bad code, since such images
    // also load with code 0.
    EXPECT_EQ(g.LastDecodeStatus(), clsGIF::DecodeImageFull);
}
INSTANTIATE_TEST_SUITE_P(GifReadGiflib, GiflibDepth, ::testing::Range(1, 9));

TEST(GifReadGiflib, LargeStillThroughManyClears) {
    GLAnim a;
    a.w = 700;
    a.h = 500;
    a.global = GreyTable(256);
    // A table with 8-bit pixels has room for 4096 - 258 = 3838 strings, so 350,000 pixels refill
    // it repeatedly. Any slip in resetting the width or the dictionary at a clear code would spoil
    // the pixels after it.
    a.frames.push_back(MakeFrame(700, 500, 256, 99));
    std::string p = WorkPath("large.gif");
    ASSERT_TRUE(WriteWithGiflib(p, a));
    clsGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(p), 0);
    ExpectSameAsGiflib(p, g);
}

// ---------- files written by ImageMagick ----------

class Magick : public ::testing::TestWithParam<const char*> {};
TEST_P(Magick, SameAsGiflib) {
    // Without a working convert command the case is skipped and not failed, so the suite still
    // runs on machines that lack it.
    if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
    std::string p = WorkPath("magick.gif");
    // The parameter goes to the shell unchanged, so it must carry its own quotes, as the -draw and
    // comment cases do.
    std::string cmd = std::string("convert ") + GetParam() + " " + p + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    clsGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(p), 0);
    ExpectSameAsGiflib(p, g);
}
INSTANTIATE_TEST_SUITE_P(
    GifReadMagick, Magick,
    ::testing::Values("-size 120x80 plasma:fractal -seed 3 -colors 200",
                      "-size 64x64 gradient:red-blue -colors 2",
                      "-size 90x60 gradient:yellow-green -colors 7 -interlace GIF",
                      "-delay 12 -size 30x20 xc:red xc:blue xc:green -loop 4",
                      "-delay 5 -dispose Background -size 40x30 xc:none -fill red -draw 'circle 20,15 20,5' "
                      "-size 40x30 xc:white -loop 0",
                      "-size 33x17 pattern:checkerboard -colors 2 -set comment 'a magick comment'"));

// ---------- hand-built streams for the decoder ----------

TEST(GifLzw, DeferredClearDecodesToTheEnd) {
    // Enough varied pixels to fill the table many times over without a clear code.
    int w = 400, h = 300;
    Bytes px = Pattern(w, h, 256, 5);
    // After entry 4095 the encoder adds nothing more and stays at 12 bits. The decoder must do the
    // same and neither grow to 13 bits nor overwrite entries, or the pixels go wrong from that
    // point on.
    Bytes file = StillGIF(w, h, px, 8, true, false);
    clsGIF g;
    ASSERT_EQ(g.LoadStream(file), 0);
    EXPECT_EQ(g.LastDecodeStatus(), clsGIF::DecodeImageFull);
    EXPECT_TRUE(FramePixels(g, 1) == px);
    // giflib reads the same stream the same way.
    std::string p = WorkPath("deferred.gif");
    WriteFile(p, file);
    ExpectSameAsGiflib(p, g);
}

TEST(GifLzw, StreamWithoutLeadingClear) {
    Bytes px = Pattern(60, 40, 16, 8);
    clsGIF g;
    // The decoder has to start in the state a clear code would give. With minimum size 4 that is a
    // width of 5 bits and 18 as the first free code.
    ASSERT_EQ(g.LoadStream(StillGIF(60, 40, px, 4, false)), 0);
    EXPECT_TRUE(FramePixels(g, 1) == px);
}

class LzwMinCode : public ::testing::TestWithParam<int> {};
TEST_P(LzwMinCode, RoundTrip) {
    int mcs = GetParam();
    int colours = 1 << mcs;
    Bytes px = Pattern(97, 31, std::min(colours, 256), uint32_t(mcs));
    clsGIF g;
    // StillGIF writes a 256-entry table whatever mcs is, so this also shows that the code width
    // comes from the minimum code size byte and not from the table.
    ASSERT_EQ(g.LoadStream(StillGIF(97, 31, px, mcs)), 0);
    EXPECT_TRUE(FramePixels(g, 1) == px);
    EXPECT_EQ(g.LastDecodeStatus(), clsGIF::DecodeImageFull);
}
INSTANTIATE_TEST_SUITE_P(GifLzw, LzwMinCode, ::testing::Range(2, 9));

TEST(GifLzw, OnePixelAndTwoClears) {
    // clear, clear, 5, end: two clear codes give no pixel.
    clsGIF g;
    Raw r;
    r.header("89a", 1, 1, 0xF7);
    r.table(GreyTable(256));
    // After the first clear the decoder waits for a root code. The second clear must be taken as a
    // clear again, leaving the width at 9 bits and the 5 as the first pixel.
    r.image(0, 0, 1, 1, 0x07, 8, PackCodes({{256, 9}, {256, 9}, {5, 9}, {257, 9}}));
    r.trailer();
    ASSERT_EQ(g.LoadStream(r.b), 0);
    EXPECT_EQ(FramePixels(g, 1), Bytes{5});
}

TEST(GifLzw, StringFollowedByItsOwnFirstCharacter) {
    // Minimum size 2: clear 4, end 5, first width 3. Codes 1, 6 (= next free: "1,1"), 6 spell 1 1 1 1 1.
    Raw r;
    r.header("89a", 5, 1, 0xF7);
    r.table(GreyTable(256));
    // When the first 6 arrives, the table ends at 5. The decoder must build the entry from the
    // previous string, 1, plus that string's own first character. The pixels then add up to 1 + 2
    // + 2 = 5, the full width.
    r.image(0, 0, 5, 1, 0x07, 2, PackCodes({{4, 3}, {1, 3}, {6, 3}, {6, 3}, {5, 3}}));
    r.trailer();
    clsGIF g;
    ASSERT_EQ(g.LoadStream(r.b), 0);
    EXPECT_EQ(FramePixels(g, 1), (Bytes{1, 1, 1, 1, 1}));
}

TEST(GifLzw, ShortDataLeavesIndexZeroWithoutError) {
    Bytes px(40 * 30, 9);
    Bytes code = LzwEncode(Pattern(40, 30, 200, 4), 8);
    // The codes are cut before they are split into sub-blocks, so the chain around them is still
    // well formed. The reader sees a valid file whose image runs out of codes, which is not the
    // same as a truncated file.
    code.resize(code.size() / 3);
    Raw r;
    r.header("89a", 40, 30, 0xF7);
    r.table(GreyTable(256));
    r.image(0, 0, 40, 30, 0x07, 8, code);
    r.trailer();
    clsGIF g;
    // Missing pixels are not a load error. The frame is kept, and only LastDecodeStatus tells that
    // the codes ran out.
    ASSERT_EQ(g.LoadStream(r.b), 0);
    EXPECT_EQ(g.LastDecodeStatus(), clsGIF::DecodeDataExhausted);
    Bytes got = FramePixels(g, 1);
    EXPECT_EQ(got.back(), 0);
}

TEST(GifLzw, CodeBeyondTheTableStopsCleanly) {
    // After clear and one root code, code 300 names no entry yet.
    Raw r;
    r.header("89a", 4, 4, 0xF7);
    r.table(GreyTable(256));
    r.image(0, 0, 4, 4, 0x07, 8, PackCodes({{256, 9}, {7, 9}, {300, 9}, {7, 9}, {257, 9}}));
    r.trailer();
    clsGIF g;
    // The load succeeds here too. The pixel decoded before the bad code is kept, the 7 after it is
    // not used, and the rest of the image has index 0.
    ASSERT_EQ(g.LoadStream(r.b), 0);
    EXPECT_EQ(g.LastDecodeStatus(), clsGIF::DecodeBadCode);
    Bytes got = FramePixels(g, 1);
    EXPECT_EQ(got[0], 7);
    EXPECT_EQ(got[1], 0);
}

TEST(GifLzw, InterlacedRowOrder) {
    int w = 3, h = 11;
    Bytes px(size_t(w) * h);
    // The pixel value gives its place: row 8 holds 80, 81, 82, and the largest value is 102. A
    // misplaced row can be named from its values.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = uint8_t(y * 10 + x);
    clsGIF g;
    // For 11 rows the stored order is 0, 8, then 4, then 2, 6, 10, then 1, 3, 5, 7, 9. This height
    // makes the passes unequal in length, so a wrong start or step in one of them moves rows.
    ASSERT_EQ(g.LoadStream(StillGIF(w, h, InterlaceRows(px, w, h), 8, true, true, true)), 0);
    EXPECT_TRUE(FramePixels(g, 1) == px);
    // Four rows or fewer: plain order whatever the flag.
    Bytes small = Pattern(5, 4, 50, 2);
    ASSERT_EQ(g.LoadStream(StillGIF(5, 4, small, 8, true, true, true)), 0);
    EXPECT_TRUE(FramePixels(g, 1) == small);
}

TEST(GifLzw, SurplusPixelsDoNotOverwriteTheTop) {
    Bytes px = Pattern(10, 10, 30, 3);
    Bytes more = px;
    // The stream holds 125 pixels for an image of 100. The decoder must stop after 100; were it to
    // wrap round, the surplus 77s would replace pixels already placed.
    more.insert(more.end(), 25, 77);
    clsGIF g;
    ASSERT_EQ(g.LoadStream(StillGIF(10, 10, more)), 0);
    EXPECT_TRUE(FramePixels(g, 1) == px);
    EXPECT_EQ(g.LastDecodeStatus(), clsGIF::DecodeImageFull);
}

// ---------- reader rules ----------

TEST(GifReader, FileChecks) {
    clsGIF g;
    EXPECT_EQ(g.LoadFromGIFFile(WorkPath("missing.gif")), 1);
    EXPECT_EQ(g.PreliminaryTest(WorkPath("missing.gif")), 1);
    Bytes tiny = StillGIF(1, 1, Bytes{0}, 2);
    tiny.resize(0);
    Raw r;
    r.header("89a", 1, 1, 0x80);
    r.table({RGB{}, RGB{}});
    r.image(0, 0, 1, 1, 0, 2, LzwEncode(Bytes{1}, 2));
    r.trailer();
    // The file is 35 bytes: 13 of header, 6 of table, 10 of descriptor, 1 of code size, 4 of image
    // data and 1 of trailer. The same bytes give code 2 from a file and load well from memory.
    ASSERT_LT(r.b.size(), 101u);
    WriteFile(WorkPath("tiny.gif"), r.b);
    EXPECT_EQ(g.LoadFromGIFFile(WorkPath("tiny.gif")), 2);
    EXPECT_EQ(g.LoadStream(r.b), 0);  // the length rule belongs to the file loaders

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each changes the
        // header of a valid file: bytes 0 to 2 are the signature, 3 to 5 the version, 6 and 7 the
        // width, 8 and 9 the height.
        void (*patch)(Bytes&);
        int32_t code;
    };
    // 0x2710 is 10,000, so the last case asks for 100 million pixels. In the height case 0x80 as
    // high byte turns 8 into 0x8008, which is negative when taken as a signed 16-bit number.
    const Case cases[] = {
        {"signature", [](Bytes& b) { b[0] = 'g'; }, 3},
        {"version", [](Bytes& b) { b[5] = 'b'; }, 4},
        {"zero width", [](Bytes& b) { b[6] = b[7] = 0; }, 6},
        {"negative height", [](Bytes& b) { b[9] = 0x80; }, 6},
        {"too many pixels", [](Bytes& b) { b[6] = 0x10; b[7] = 0x27; b[8] = 0x10; b[9] = 0x27; }, 6},
    };
    for (const Case& c : cases) {
        Bytes b = StillGIF(8, 8, Pattern(8, 8, 10, 1));
        c.patch(b);
        std::string p = WorkPath(std::string("check_") + c.name + ".gif");
        WriteFile(p, b);
        // The quick check and the full load must give the same code for these header errors. The
        // one g serves for all the cases, so a refused load must also leave it fit for the next.
        EXPECT_EQ(g.PreliminaryTest(p), c.code) << c.name;
        EXPECT_EQ(g.LoadFromGIFFile(p), c.code) << c.name;
        EXPECT_EQ(g.FramesCount(), 0);
    }
}

TEST(GifReader, HugeLogicalScreen) {
    for (int side : {32761, 32767}) {
        Bytes b = StillGIF(8, 8, Pattern(8, 8, 10, 1));
        b[6] = uint8_t(side);
        b[7] = uint8_t(side >> 8);
        // One row keeps the area at 32,767 pixels or fewer, so it is the width alone that makes
        // the parser refuse the screen.
        b[8] = 1;
        b[9] = 0;
        clsGIF g;
        EXPECT_EQ(g.LoadStream(b), 6) << side;
        // The file checks only test the area.
        std::string p = WorkPath("huge.gif");
        WriteFile(p, b);
        EXPECT_EQ(g.PreliminaryTest(p), 0);
        EXPECT_EQ(g.LoadFromGIFFile(p), 6);
    }
}

TEST(GifReader, HostileMinimumCodeSizes) {
    for (int mcs : {0, 12, 13, 255}) {
        Bytes b = StillGIF(8, 8, Pattern(8, 8, 4, 1), 2);
        // Minimum code size byte: after header (13), table (768), descriptor (10).
        ASSERT_EQ(b[13 + 768 + 10], 2);
        // GIF codes have at most 12 bits and the first width is the minimum size plus one, so 12
        // would already need 13 bits. The size must be refused before the decoder sets up its
        // tables from it, and both forms of LoadStream have to do so.
        b[13 + 768 + 10] = uint8_t(mcs);
        clsGIF g;
        EXPECT_EQ(g.LoadStream(b), 20) << mcs;
        EXPECT_EQ(g.LoadStream(b, false), 20) << mcs;
    }
}

TEST(GifReader, TableOverflowWithoutClearStaysInBounds) {
    // Hostile data: every code 4095 at 12 bits after the table has filled: long nonsense, no crash.
    Bytes px = Pattern(300, 300, 256, 11);
    Bytes code = LzwEncode(px, 8, true, false);
    code.insert(code.end(), 20000, 0xFF);
    Raw r;
    r.header("89a", 300, 300, 0xF7);
    r.table(GreyTable(256));
    r.image(0, 0, 300, 300, 0x07, 8, code);
    r.trailer();
    clsGIF g;
    EXPECT_EQ(g.LoadStream(r.b), 0);
}

TEST(GifReader, FrameLimits) {
    // Makes an animation whose frame i is filled with index i, so a frame's pixels tell which
    // image it came from. Only the second image gets the width under test; the others are 2 wide.
    auto anim = [](int frames, int secondWidth) {
        Raw r;
        r.header("89a", 10, 10, 0xF7);
        r.table(GreyTable(256));
        for (int i = 0; i < frames; ++i) {
            int w = i == 1 ? secondWidth : 2;
            r.image(0, 0, w, 1, 0x07, 8, LzwEncode(Bytes(size_t(w), uint8_t(i)), 8));
        }
        r.trailer();
        return r.b;
    };
    clsGIF g;
    EXPECT_EQ(g.LoadStream(anim(120, 2)), 0);
    EXPECT_EQ(g.FramesCount(), 120);
    // Frame 120 was written with i = 119, which shows that the last permitted frame is complete
    // and in its place.
    EXPECT_EQ(FramePixels(g, 120), (Bytes{119, 119}));
    EXPECT_EQ(g.LoadStream(anim(121, 2)), 12);
    // Frame 121 makes the whole load fail; the first 120 are not kept. The list still has size 1
    // with no frames in it.
    EXPECT_EQ(g.FramesCount(), 0);
    EXPECT_EQ(g.FrameListSize(), 1u);
    // Images after the first may be up to 2,000 wide, and the 10 x 10 screen does not limit them.
    EXPECT_EQ(g.LoadStream(anim(2, 2000)), 0);
    EXPECT_EQ(g.LoadStream(anim(2, 2001)), 6);
    // A first image may be 2,500 wide.
    Bytes big = StillGIF(2500, 1, Bytes(2500, 3));
    EXPECT_EQ(g.LoadStream(big), 0);
}

// Positions and sizes are unsigned 16-bit numbers. giflib reads the same descriptor; a position
// beyond 32,767 is kept off the screen (clipped to 32,767), never turned negative onto it.
TEST(GifReader, PositionsAndSizesAboveSignedSixteenBits) {
    // Must come before DecodeBytes below, which goes through the imaging layer and needs the GIF
    // reader hooked into it.
    InstallGIFIntoImaging();
    struct Case {
        const char* what;
        int left, top, w2;  // w2: the second image's width, 0 for a still
        int code;
    };
    const Case cases[] = {
        {"left and top 65535 / 65534", 65535, 65534, 0, 0},
        {"left 32768, top 40000", 32768, 40000, 0, 0},
        {"left 32767, top 0", 32767, 0, 0, 0},
        {"second image 40000 wide", 0, 0, 40000, 6},
        {"second image 65535 wide", 0, 0, 65535, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Raw r;
        r.header("89a", 10, 10, 0xF7);
        r.table(GreyTable(256));
        r.image(c.left, c.top, 10, 10, 0x07, 8, LzwEncode(Bytes(100, 200), 8));
        if (c.w2) r.image(0, 0, c.w2, 1, 0x07, 8, LzwEncode(Bytes(size_t(c.w2), 7), 8));
        r.trailer();
        const std::string path = WorkPath("pos16.gif");
        WriteFile(path, r.b);
        clsGIF g;
        ASSERT_EQ(g.LoadFromGIFFile(path), c.code);

        int err = 0;
        GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
        ASSERT_NE(gif, nullptr);
        // giflib accepts the oversized images too, so it can confirm that the file holds the
        // intended numbers even where clsGIF refuses it.
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        const GifImageDesc desc = gif->SavedImages[0].ImageDesc;  // a copy: the file is closed below
        EXPECT_EQ(desc.Left, c.left);
        EXPECT_EQ(desc.Top, c.top);
        if (c.w2) {
            EXPECT_EQ(gif->SavedImages[1].ImageDesc.Width, c.w2);
        }
        DGifCloseFile(gif, &err);
        if (c.code != 0) {
            EXPECT_EQ(g.FramesCount(), 0);
            continue;
        }
        // Read as signed, 65535 would be -1, and the 10-pixel image would cover nine columns of
        // the screen. Clipping gives 32,767 instead, which is still far outside; 32,767 itself and
        // 0 pass unchanged.
        EXPECT_EQ(g.FrameLeft(1), std::min(desc.Left, 32767));
        EXPECT_EQ(g.FrameTop(1), std::min(desc.Top, 32767));
        EXPECT_GE(g.FrameLeft(1), 0);
        EXPECT_GE(g.FrameTop(1), 0);
        // The whole image lies off the 10 x 10 screen, as giflib places it: nothing of it shows.
        imaging::Image img;
        ASSERT_TRUE(imaging::DecodeBytes(r.b.data(), r.b.size(), img));
        ASSERT_EQ(img.width, 10);
        ASSERT_EQ(img.height, 10);
        size_t shown = 0;
        // Each pixel has 4 bytes and the fourth is its alpha, so this counts the pixels that are
        // not fully transparent.
        for (size_t i = 3; i < img.bgra.size(); i += 4) shown += img.bgra[i] != 0;
        EXPECT_EQ(shown, 0u);
    }
    // A first image of 40,000 pixels a side is refused, not read as negative.
    Raw big;
    big.header("89a", 10, 10, 0xF7);
    big.table(GreyTable(256));
    // As a signed 16-bit number 40000 would be -25536. The few pixels of data do not matter, since
    // code 6 comes from the size.
    big.image(0, 0, 40000, 1, 0x07, 8, LzwEncode(Bytes(16, 1), 8));
    big.trailer();
    clsGIF g;
    EXPECT_EQ(g.LoadStream(big.b), 6);
}

TEST(GifReader, BlocksTrailerAndStrayBytes) {
    Bytes px = Pattern(6, 6, 8, 2);
    Raw r;
    r.header("89a", 6, 6, 0xF7);
    r.table(GreyTable(256));
    // Bytes that start no known block are skipped one at a time between blocks, both before the
    // first image and after the last.
    r.u8(0x00);
    r.u8(0x55);
    r.image(0, 0, 6, 6, 0x07, 8, LzwEncode(px, 8));
    r.u8(0x99);
    // A copy taken before the trailer is added. It ends in a stray byte, so the reader looks for
    // another block and runs past the end, which gives code 11 and discards the image already
    // read.
    Bytes noTrailer = r.b;
    r.trailer();
    clsGIF g;
    EXPECT_EQ(g.LoadStream(r.b), 0);
    EXPECT_TRUE(FramePixels(g, 1) == px);
    EXPECT_EQ(g.LoadStream(noTrailer), 11);
    EXPECT_EQ(g.FramesCount(), 0);
    // No image at all.
    Raw e;
    e.header("89a", 6, 6, 0xF7);
    e.table(GreyTable(256));
    e.trailer();
    // The structure is sound to the trailer but holds no image, which has a code of its own.
    EXPECT_EQ(g.LoadStream(e.b), 13);
}

TEST(GifReader, EmptyDataChainEndsTheFile) {
    Raw r;
    r.header("89a", 6, 6, 0xF7);
    r.table(GreyTable(256));
    r.image(0, 0, 2, 1, 0x07, 8, LzwEncode(Bytes{4, 5}, 8));
    // An image whose data chain is just the terminator ends the reading. The frame before it is
    // kept with code 0, while the good image after it is not reached.
    r.image(0, 0, 2, 1, 0x07, 8, Bytes{});
    r.image(0, 0, 2, 1, 0x07, 8, LzwEncode(Bytes{6, 7}, 8));
    r.trailer();
    clsGIF g;
    EXPECT_EQ(g.LoadStream(r.b), 0);
    EXPECT_EQ(g.FramesCount(), 1);
    Raw f;
    f.header("89a", 6, 6, 0xF7);
    f.table(GreyTable(256));
    f.image(0, 0, 2, 1, 0x07, 8, Bytes{});
    f.trailer();
    // The same empty chain in the first image leaves no frame at all, so the result is the code
    // for a file without images.
    EXPECT_EQ(g.LoadStream(f.b), 13);
}

TEST(GifReader, LoopCounts) {
    struct Case {
        const char* id;
        Bytes data;
        uint16_t want;
    };
    // The count is read low byte first and capped at 50,000: 0x60, 0xEA is 60,000 and becomes
    // 50,000, while 0x4F, 0xC3 is 49,999 and stays. A block too short to hold a count, or an
    // identifier that differs even in case, leaves 0.
    const Case cases[] = {
        {"NETSCAPE2.0", {1, 0, 0}, 0},       {"NETSCAPE2.0", {1, 0x60, 0xEA}, 50000},
        {"NETSCAPE2.0", {1, 0x50, 0xC3}, 50000}, {"NETSCAPE2.0", {1, 0x4F, 0xC3}, 49999},
        {"NETSCAPE2.0", {1, 3, 0}, 3},       {"ANIMEXTS1.0", {1, 9, 0}, 0},
        {"NETSCAPE2.0", {1}, 0},             {"netscape2.0", {1, 9, 0}, 0},
    };
    for (const Case& c : cases) {
        Raw r;
        r.header("89a", 4, 4, 0xF7);
        r.table(GreyTable(256));
        r.app(c.id, c.data);
        r.image(0, 0, 1, 1, 0x07, 8, LzwEncode(Bytes{1}, 8));
        r.trailer();
        clsGIF g;
        ASSERT_EQ(g.LoadStream(r.b), 0) << c.id;
        EXPECT_EQ(g.NetscapeLoops(), c.want) << c.id;
    }
}

TEST(GifReader, Comments) {
    auto file = [](const char* ver, std::vector<std::string> comments) {
        Raw r;
        r.header(ver, 4, 4, 0xF7);
        r.table(GreyTable(256));
        for (auto& c : comments) r.comment(c);
        r.image(0, 0, 1, 1, 0x07, 8, LzwEncode(Bytes{1}, 8));
        r.trailer();
        return r.b;
    };
    clsGIF g;
    ASSERT_EQ(g.LoadStream(file("89a", {"one\ttab\r\nline\x01", "second"})), 0);
    // Tab and other control characters are dropped but CR and LF stay, and the first comment wins
    // over the second.
    EXPECT_EQ(g.CommentText(), "onetab\r\nline");
    EXPECT_TRUE(g.hasComment());
    ASSERT_EQ(g.LoadStream(file("89a", {"\t\x02", "taken"})), 0);
    // The first comment is empty once its control characters are gone, so it does not count and
    // the next one is taken.
    EXPECT_EQ(g.CommentText(), "taken");
    ASSERT_EQ(g.LoadStream(file("87a", {"kept out"})), 0);
    // Comment blocks belong to version 89a. In a file marked 87a the block is stepped over and its
    // text is not kept.
    EXPECT_EQ(g.CommentText(), "");
    EXPECT_EQ(g.GIFVersion(), "87a");
    // 700 characters take sub-blocks of 255, 255 and 190, so the parts must be joined without
    // their length bytes showing up in the text.
    std::string longer(700, 'c');
    ASSERT_EQ(g.LoadStream(file("89a", {longer})), 0);
    EXPECT_EQ(g.CommentText(), longer);
}

TEST(GifReader, ControlExtensionFields) {
    Raw r;
    r.header("89a", 4, 4, 0xF7);
    r.table(GreyTable(256));
    // 0x1C is binary 00011100: bits 2 to 4 give disposal 7 and bit 0 is clear. The index 9 is then
    // reported as 0. The delay is kept as a signed 16-bit number, so 0x8000 reads back as -32768.
    r.gce(0x1C, 0x8000, 9);  // disposal 7, index without flag
    r.image(0, 0, 1, 1, 0x07, 8, LzwEncode(Bytes{9}, 8));
    r.gce(0x08, 1, 0);
    // 0x05 means disposal 1 with transparency. Nothing of the earlier block's disposal 2 or delay
    // 1 may be mixed in.
    r.gce(0x05, 3, 4);  // a second extension replaces the first
    r.image(0, 0, 1, 1, 0x07, 8, LzwEncode(Bytes{4}, 8));
    r.image(0, 0, 1, 1, 0x07, 8, LzwEncode(Bytes{4}, 8));
    r.gce(0x01, 3, 4);  // after the last image: ignored
    r.trailer();
    clsGIF g;
    ASSERT_EQ(g.LoadStream(r.b), 0);
    ASSERT_EQ(g.FramesCount(), 3);
    EXPECT_EQ(g.FrameDisposalMethod(1), 7);
    EXPECT_EQ(g.FrameDelay(1), -32768);
    EXPECT_FALSE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 0);
    EXPECT_EQ(g.FrameDisposalMethod(2), 1);
    EXPECT_TRUE(g.FrameUseTransparentColor(2));
    EXPECT_EQ(g.FrameTransparentColorIndex(2), 4);
    EXPECT_EQ(g.FrameDelay(2), 3);
    // The single pixel of this frame has index 4, its transparent index, so the mask must be set
    // there.
    EXPECT_TRUE(MaskBit(g, 2, 0, 0));
    EXPECT_FALSE(g.FrameUseTransparentColor(3));
    EXPECT_EQ(g.FrameDelay(3), 0);
}

TEST(GifReader, NoTablesAtAll) {
    Raw r;
    r.header("87a", 4, 4, 0x00);
    // Neither the screen flags nor the image flags announce a table, so decoding has just the
    // minimum code size to go by.
    r.image(0, 0, 2, 2, 0x00, 2, LzwEncode(Bytes{0, 1, 2, 3}, 2));
    r.image(0, 0, 2, 2, 0x00, 2, LzwEncode(Bytes{3, 2, 1, 0}, 2));
    r.comment(std::string(80, 'p'));
    r.trailer();
    clsGIF g;
    ASSERT_EQ(g.LoadStream(r.b), 0);
    EXPECT_FALSE(g.GlobalPaletteExists());
    EXPECT_EQ(g.LocalPaletteEntries(1), 0);
    // The slot of a frame without a palette must be zeroed over its full 256 entries of 4 bytes,
    // and must not keep old values.
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(g.LocalPalettePtr(2)[i], 0);
    EXPECT_EQ(FramePixels(g, 2), (Bytes{3, 2, 1, 0}));
}

TEST(GifReader, StructureOnly) {
    GLAnim a;
    a.w = 30;
    a.h = 30;
    a.global = GreyTable(8);
    for (int i = 0; i < 3; ++i) {
        GLFrame f = MakeFrame(10, 10, 8, uint32_t(i));
        f.transparent = 6;
        f.interlace = true;
        a.frames.push_back(f);
    }
    std::string p = WorkPath("structure.gif");
    ASSERT_TRUE(WriteWithGiflib(p, a));
    clsGIF g;
    // This loader walks the blocks and fills in control and descriptor flags but builds no image.
    // Width and height therefore read 0 below, as they come from the image, while transparency and
    // interlacing are known.
    ASSERT_EQ(g.LoadFromGIFFile2(p), 0);
    EXPECT_EQ(g.FramesCount(), 3);
    EXPECT_TRUE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 6);
    EXPECT_TRUE(g.FrameInterlaced(1));
    EXPECT_EQ(g.FrameWidth(1), 0);
    EXPECT_EQ(g.FrameHeight(1), 0);
    // The colour can still be looked up because the global table is read along with the structure.
    EXPECT_EQ(g.FrameTransparentColor(1), g.GlobalPaletteColor(6));
}

TEST(GifReader, EveryTruncationFailsCleanly) {
    GLAnim a;
    a.w = 40;
    a.h = 30;
    a.global = GreyTable(32);
    a.loops = 2;
    a.comment = "cut";
    for (int i = 0; i < 3; ++i) {
        GLFrame f = MakeFrame(20, 15, 32, uint32_t(i));
        f.transparent = 1;
        // One frame gets a local table, so that cuts also fall inside a local table and between it
        // and the image data.
        if (i == 1) {
            f.local = GreyTable(4);
            f.px = Pattern(20, 15, 4, 3);
        }
        a.frames.push_back(f);
    }
    std::string p = WorkPath("cut.gif");
    ASSERT_TRUE(WriteWithGiflib(p, a));
    Bytes whole = ReadFile(p);
    clsGIF g;
    // Proves that the whole file loads, so the failures below come from the cuts and not from the
    // file itself.
    ASSERT_EQ(g.LoadStream(whole), 0);
    // Runs from the empty file to the file short of its last byte. One g is used throughout, so
    // frames left over from an earlier load would also be caught.
    for (size_t n = 0; n < whole.size(); ++n) {
        Bytes cut(whole.begin(), whole.begin() + long(n));
        int32_t r = g.LoadStream(cut);
        ASSERT_TRUE(r == 11 || r == 20) << n << " gave " << r;
        ASSERT_EQ(g.FramesCount(), 0);
    }
}

// A file cut at a known place fails with the code of what was cut: too short for a GIF (2), a
// colour table or a sub-block chain cut short (20), a fixed-size block or the step after one
// running past the end (11), no trailer (11). The file loader and the stream parser agree.
TEST(GifReader, TruncationCodesByPlace) {
    Raw r;
    // Offsets are recorded as the file is built, so the cuts below keep their meaning if a block's
    // length changes.
    std::map<std::string, size_t> at;  // where each part starts
    r.header("89a", 30, 20, 0xF5);     // global table of 64 entries
    at["global table"] = r.b.size();
    r.table(GreyTable(64));
    at["loop block"] = r.b.size();
    r.loops(3);
    at["comment"] = r.b.size();
    r.comment(std::string(300, 'c'));
    at["control"] = r.b.size();
    r.gce(0x05, 10, 2);
    at["descriptor"] = r.b.size();
    r.image(0, 0, 30, 20, 0x83, 4, {});  // local table of 16 entries; data added below
    r.b.resize(r.b.size() - 2);          // drop the minimum code size and the empty chain
    // The table has already been written by Raw::image, so its start is counted back from the end:
    // 16 entries of 3 bytes are 48.
    at["local table"] = r.b.size() - 48;
    at["code size"] = r.b.size();
    r.u8(4);
    at["image data"] = r.b.size();
    r.subBlocks(LzwEncode(Pattern(30, 20, 16, 5), 4));
    at["trailer"] = r.b.size();
    r.trailer();
    Bytes whole = r.b;
    clsGIF g;
    ASSERT_EQ(g.LoadStream(whole), 0);
    ASSERT_EQ(g.FramesCount(), 1);
    // The cuts at 40 and 256 bytes into the data need a first sub-block of full size, and the one
    // 5 bytes before the trailer needs a second to fall in.
    ASSERT_GT(at["trailer"], at["image data"] + 300) << "the data should span sub-blocks";
    struct Case { const char* name; size_t cut; int32_t code; };
    // Worked offsets: the header takes 13 bytes and the table 192, so the loop block starts at
    // 205. A cut at 113 lies inside the table and gives 20. A cut at 205 leaves the table whole
    // but no next block, and gives 11. In the comment, 3 bytes of introducer and length plus 255
    // of text end at the second length byte.
    const Case cases[] = {
        {"inside the header", 10, 2},
        {"before the table is complete, under 101 bytes", 100, 2},
        {"inside the global table", at["global table"] + 100, 20},
        {"at the end of the global table", at["loop block"], 11},
        {"inside the loop block's header", at["loop block"] + 6, 11},
        {"inside the loop block's data", at["loop block"] + 16, 20},
        {"inside the comment's first sub-block", at["comment"] + 100, 20},
        {"between the comment's sub-blocks", at["comment"] + 3 + 255, 20},
        {"inside the graphic control", at["control"] + 4, 11},
        {"inside the image descriptor", at["descriptor"] + 5, 11},
        {"inside the local table", at["local table"] + 20, 20},
        {"at the end of the local table", at["code size"], 11},
        {"after the minimum code size", at["image data"], 11},
        {"inside the image data's first sub-block", at["image data"] + 40, 20},
        {"between the image data's sub-blocks", at["image data"] + 256, 20},
        {"inside the image data's last sub-block", at["trailer"] - 5, 20},
        {"before the chain's terminator", at["trailer"] - 1, 20},
        {"without the trailer", at["trailer"], 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.cut, whole.size());
        const Bytes cut(whole.begin(), whole.begin() + long(c.cut));
        const std::string p = WorkPath("cut_at.gif");
        WriteFile(p, cut);
        EXPECT_EQ(g.LoadFromGIFFile(p), c.code);
        EXPECT_EQ(g.FramesCount(), 0);
        EXPECT_EQ(g.LoadFromGIFFile2(p), c.code);
        // Code 2 comes from the length rule of the file loaders. LoadStream has no such rule, so
        // the very short cuts are not put to it.
        if (c.code != 2) {
            EXPECT_EQ(g.LoadStream(cut), c.code);
        }
    }
}

TEST(GifReader, RandomDamageNeverCrashes) {
    GLAnim a;
    a.w = 30;
    a.h = 20;
    a.global = GreyTable(64);
    for (int i = 0; i < 4; ++i) a.frames.push_back(MakeFrame(30, 20, 64, uint32_t(i)));
    std::string p = WorkPath("damage.gif");
    ASSERT_TRUE(WriteWithGiflib(p, a));
    Bytes whole = ReadFile(p);
    // The fixed seed makes the same damage on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    clsGIF g;
    for (int round = 0; round < 3000; ++round) {
        Bytes b = whole;
        int hits = 1 + int(rng() % 6);
        // Changes bytes from offset 13 on and leaves the header alone. That is why codes 3 and 4,
        // for signature and version, are missing from the accepted results.
        for (int k = 0; k < hits; ++k) b[13 + rng() % (b.size() - 13)] = uint8_t(rng());
        // Damage may also load with code 0, for instance when it hits just colours or pixel codes.
        // What counts is a known code, and no frames left behind on failure.
        int32_t r = g.LoadStream(b);
        ASSERT_TRUE(r == 0 || r == 6 || r == 11 || r == 12 || r == 13 || r == 20) << r;
        if (r != 0) {
            ASSERT_EQ(g.FramesCount(), 0);
        }
    }
}

TEST(GifReader, FailedLoadKeepsGlobalPresenceFlag) {
    clsGIF g;
    g.ClearUp();
    // Set by hand before a load that fails on the signature. Such an early failure must leave the
    // flag as it was, while the version text still reads as it does after ClearUp.
    g.GlobalPaletteExists(true);
    Bytes b = StillGIF(4, 4, Pattern(4, 4, 4, 1));
    b[0] = 'X';
    EXPECT_EQ(g.LoadStream(b), 3);
    EXPECT_TRUE(g.GlobalPaletteExists());
    EXPECT_EQ(g.GIFVersion(), "0  ");
}

TEST(GifReader, ErrorMessages) {
    std::string got, title;
    int32_t flags = 0;
    // The sink is shared by the whole class and holds references to this test's locals. It must be
    // reset at the end, or a message from a later test would write to variables that no longer
    // exist.
    clsGIF::MessageSink = [&](const std::string& t, const std::string& ti, int32_t f) {
        got = t;
        title = ti;
        flags = f;
    };
    clsGIF g;
    g.FlagErrMessage(12, "Opening a.gif", "Title");
    // The context line comes first, then the text for the code, each ending in CR LF. With an
    // empty context, as in the next case, no blank line is left in its place.
    EXPECT_EQ(got, "Opening a.gif\r\nNo of frames exceeds 120, the max set for editing.\r\n");
    EXPECT_EQ(title, "Title");
    EXPECT_EQ(flags, 64);
    g.FlagErrMessage(11, "", "T");
    EXPECT_EQ(got, "Invalid/corrupted file - failed to read within boundary\r\n");
    // A code without a text of its own falls back to the general message.
    g.FlagErrMessage(99, "", "T");
    EXPECT_EQ(got, "Invalid GIF file/failed to read GIF image.\r\n");
    g.FlagErrMessage(6, "", "T");
    EXPECT_EQ(got, "Unallowed GIF size or max width/height excceded, refer Help.\r\n");
    clsGIF::MessageSink = nullptr;
}

// ---------- document basics touched by the reader ----------

TEST(GifDocument, AspectAndClearUp) {
    clsGIF g;
    g.ClearUp();
    EXPECT_EQ(g.PixelAspectRatio(), 0.0f);
    g.PixelAspectRatio(1.0f);
    // GIF computes the ratio as (byte + 15) / 64, so 1.0 gives 64 - 15 = 49. A byte of 0 means no
    // ratio is given, which is why the cleared document reports 0.
    EXPECT_EQ(g.AspectByte(), 49);
    EXPECT_EQ(g.PixelAspectRatio(), 1.0f);
    // Setting 0 changes nothing: the byte stays 49.
    g.PixelAspectRatio(0.0f);
    EXPECT_EQ(g.AspectByte(), 49);
    EXPECT_EQ(g.GIFVersion(), "0  ");
    EXPECT_FALSE(g.Remask_All_Frames());
    EXPECT_EQ(g.GlobalPaletteColor(3), 0u);
    // Frame numbers outside the list give a null image or a zero value, so these getters can be
    // called on an empty document.
    EXPECT_EQ(g.FrameDIBXOR(2), nullptr);
    EXPECT_EQ(g.FrameDelay(0), 0);
}

// ---------- one image from another file ----------

namespace {
std::string AddOnFile(const std::string& name, int w, int h, bool twoImages, int loops, bool gce) {
    GLAnim a;
    a.w = w;
    a.h = h;
    // Entries 0 and 3 are both white, which lets the import test check which of two equal colours
    // is chosen.
    a.global = {RGB{255, 255, 255}, RGB{255, 0, 0}, RGB{0, 255, 0}, RGB{255, 255, 255}};
    // -1 leaves the loop block out of the file.
    a.loops = loops;
    a.comment = std::string(120, 'k');  // above the 101-byte file rule
    GLFrame f;
    f.w = w;
    f.h = h;
    f.px = Pattern(w, h, 4, 7);
    f.gce = gce;
    // Delay, disposal, transparency and left offset get values unlike those the import tests pass,
    // so it shows whether a setting came from the file or from the call.
    f.delay = 77;
    f.disposal = 3;
    f.transparent = gce ? 2 : -1;
    f.left = 3;
    a.frames.push_back(f);
    if (twoImages) a.frames.push_back(MakeFrame(5, 5, 4, 1));
    std::string p = WorkPath(name);
    WriteWithGiflib(p, a);
    return p;
}
}  // namespace

TEST(GifTake, AppendsAndKeepsScreen) {
    clsGIF g;
    std::string a = AddOnFile("addA.gif", 20, 10, true, 5, true);
    std::string b = AddOnFile("addB.gif", 2500, 3, false, -1, false);
    g.ClearUp();
    // Takes the file's first image as frame 1 with delay 12 and disposal 1. These come from the
    // call and replace the file's 77 and 3. The file's transparent index and left offset are
    // dropped as well, since the call gives neither.
    ASSERT_EQ(g.LoadFromGIFFileAddOn(a, 1, 12, 1), 0);
    EXPECT_EQ(g.FramesCount(), 1);
    // The animation was empty, so it takes its screen size and loop count from this file.
    EXPECT_EQ(g.BgdWidth(), 20);
    EXPECT_EQ(g.NetscapeLoops(), 5);
    EXPECT_EQ(g.FrameDelay(1), 12);
    EXPECT_EQ(g.FrameDisposalMethod(1), 1);
    EXPECT_FALSE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.FrameLeft(1), 0);
    EXPECT_TRUE(g.LocalPaletteUsed(1));
    EXPECT_EQ(FramePixels(g, 1), Pattern(20, 10, 4, 7));
    // Wide first image, transparency by colour, global scope, the lower of two matching entries.
    ASSERT_EQ(g.LoadFromGIFFileAddOn(b, 2, 4, 5, true, true, 0xFFFFFF, 7, 8, true), 0);
    EXPECT_EQ(g.FramesCount(), 2);
    EXPECT_EQ(g.BgdWidth(), 20);  // the animation's screen stays
    EXPECT_EQ(g.NetscapeLoops(), 5);  // no loop block in the file
    EXPECT_EQ(g.FrameWidth(2), 2500);
    EXPECT_EQ(g.FrameDisposalMethod(2), 0);  // 5 leaves a fresh record's disposal
    EXPECT_TRUE(g.FrameUseTransparentColor(2));
    // White matches entries 0 and 3, and the lower index is used.
    EXPECT_EQ(g.FrameTransparentColorIndex(2), 0);
    EXPECT_EQ(g.FrameLeft(2), 7);
    EXPECT_EQ(g.FrameTop(2), 8);
    EXPECT_TRUE(g.FrameInterlaced(2));
    EXPECT_TRUE(g.GlobalPaletteExists());
    // Global scope makes the image's palette the global one. It counts as 256 entries although the
    // file had 4.
    EXPECT_EQ(g.GlobalPaletteEntries(), 256);
    EXPECT_FALSE(g.LocalPaletteUsed(2));
    EXPECT_EQ(FramePixels(g, 2), Pattern(2500, 3, 4, 7));
    // Colour matching nothing: index 0 with the flag as passed.
    ASSERT_EQ(g.LoadFromGIFFileAddOn(a, 3, 1, 2, false, true, 0x123456), 0);
    EXPECT_TRUE(g.FrameUseTransparentColor(3));
    EXPECT_EQ(g.FrameTransparentColorIndex(3), 0);
    EXPECT_EQ(g.FrameWidth(3), 20);  // the first of the file's two images
}

TEST(GifTake, RefusalsLeaveTheAnimationAlone) {
    clsGIF g;
    std::string a = AddOnFile("addC.gif", 6, 6, false, 3, true);
    ASSERT_EQ(g.LoadFromGIFFile(a), 0);
    // Frame 3 would leave a gap after the single frame, 121 is past the limit and 0 is below the
    // first. These calls do nothing but still return 0, so a caller must look at FramesCount to
    // learn whether an image was added.
    EXPECT_EQ(g.LoadFromGIFFileAddOn(a, 3), 0);
    EXPECT_EQ(g.LoadFromGIFFileAddOn(a, 121), 0);
    EXPECT_EQ(g.LoadFromGIFFileAddOn(a, 0), 0);
    EXPECT_EQ(g.FramesCount(), 1);
    // No image: 13; damaged files: their code; the animation unchanged each time.
    Raw e;
    e.header("89a", 6, 6, 0xF7);
    e.table(GreyTable(256));
    e.trailer();
    WriteFile(WorkPath("noimage.gif"), e.b);
    Bytes cut = ReadFile(a);
    // Takes off the trailer and the end of the image data, so the error shows up late, after most
    // of the file has been parsed.
    cut.resize(cut.size() - 4);
    while (cut.size() < 101) cut.insert(cut.begin() + 13, 0);  // never shorter than the file rule
    WriteFile(WorkPath("cut_add.gif"), cut);
    Bytes before = FramePixels(g, 1);
    EXPECT_EQ(g.LoadFromGIFFileAddOn(WorkPath("noimage.gif"), 2), 13);
    EXPECT_EQ(g.LoadFromGIFFileAddOn(WorkPath("missing.gif"), 2), 1);
    EXPECT_NE(g.LoadFromGIFFileAddOn(WorkPath("cut_add.gif"), 2), 0);
    // Replacing frame 1 itself fails as well. The old frame must survive, so the new image has to
    // be complete before the old one is given up.
    EXPECT_NE(g.LoadFromGIFFileAddOn(WorkPath("noimage.gif"), 1), 0);
    EXPECT_EQ(g.FramesCount(), 1);
    EXPECT_EQ(g.FrameListSize(), 1u);
    EXPECT_EQ(FramePixels(g, 1), before);
    EXPECT_EQ(g.NetscapeLoops(), 3);
}

TEST(GifTake, ParseFirstImageTouchesNothing) {
    clsGIF g;
    g.ClearUp();
    GIFParsedImage img;
    Bytes b = StillGIF(9, 9, Pattern(9, 9, 100, 3));
    // The result goes to img alone, and the document's own screen width stays 0 below.
    ASSERT_EQ(g.ParseFirstImage(b, GIFImageSettings{}, img), 0);
    EXPECT_EQ(g.BgdWidth(), 0);
    ASSERT_TRUE(img.Frame.Image);
    EXPECT_EQ(img.Frame.Image->DIBWidth(), 9);
    // StillGIF writes no control extension, so delay 1 and disposal 2 are the defaults of
    // GIFImageSettings.
    EXPECT_EQ(img.Control.Delay, 1);
    EXPECT_EQ(img.Control.Disposal, 2);
}

// ---------- drawing a frame ----------

TEST(GifDocument, TransparentFrameDrawnByIndexNotColour) {
    // Entries 1 and 2 share a colour; only index 2 is transparent.
    Raw r;
    r.header("89a", 4, 2, 0x81);
    r.table({RGB{10, 10, 10}, RGB{200, 0, 0}, RGB{200, 0, 0}, RGB{0, 0, 90}});
    r.gce(0x01, 0, 2);
    // The frame covers columns 1 to 3 of the screen, with indices 0 1 2 in the first row and 2 3 1
    // in the second. The pixel checks below add 1 to the column for the frame's left offset.
    r.image(1, 0, 3, 2, 0x00, 2, LzwEncode(Bytes{0, 1, 2, 2, 3, 1}, 2));
    r.comment(std::string(90, 'z'));
    r.trailer();
    clsGIF g;
    ASSERT_EQ(g.LoadStream(r.b), 0);
    clsDIB dest;
    ASSERT_TRUE(dest.CreateBlankDIB(6, 3, 32, 0x00FF00));
    g.FrameDraw(dest.DIBhDC(), 1);
    using gdi::GetPixel;
    EXPECT_EQ(GetPixel(dest.DIBhDC(), 0, 0), 0x00FF00u);      // outside the frame
    EXPECT_EQ(GetPixel(dest.DIBhDC(), 1, 0), 0x0A0A0Au);      // index 0
    // The mask is built from indices, so the red of index 1 is drawn although it equals the
    // transparent colour. A mask built by colour would leave a hole here.
    EXPECT_EQ(GetPixel(dest.DIBhDC(), 2, 0), 0x0000C8u);      // index 1, same colour as 2
    EXPECT_EQ(GetPixel(dest.DIBhDC(), 3, 0), 0x00FF00u);      // index 2: background shows
    EXPECT_EQ(GetPixel(dest.DIBhDC(), 1, 1), 0x00FF00u);
    EXPECT_EQ(GetPixel(dest.DIBhDC(), 2, 1), 0x5A0000u);      // index 3
    EXPECT_EQ(g.FrameTransparentColor(1), 0x0000C8u);
    // Forced opaque: a block of the transparent colour at (0, 0) in the frame's size first.
    clsDIB d2;
    ASSERT_TRUE(d2.CreateBlankDIB(6, 3, 32, 0x00FF00));
    // The block covers columns 0 to 2 and rows 0 to 1, while the frame is still drawn from column
    // 1. Column 3 is therefore outside the block, and its transparent pixel still shows the green
    // background.
    g.FrameDraw(d2.DIBhDC(), 1, 0, 0, true);
    EXPECT_EQ(GetPixel(d2.DIBhDC(), 0, 0), 0x0000C8u);
    EXPECT_EQ(GetPixel(d2.DIBhDC(), 0, 1), 0x0000C8u);
    EXPECT_EQ(GetPixel(d2.DIBhDC(), 3, 0), 0x00FF00u);  // the block does not follow the frame
    EXPECT_EQ(GetPixel(d2.DIBhDC(), 2, 0), 0x0000C8u);
    EXPECT_EQ(GetPixel(d2.DIBhDC(), 0, 2), 0x00FF00u);
    // Re-masking for another index moves the hole; the slot keeps its colours.
    g.FrameMask(1, 3);
    EXPECT_TRUE(MaskBit(g, 1, 1, 1));
    EXPECT_FALSE(MaskBit(g, 1, 2, 0));
    EXPECT_EQ(g.LocalPaletteColor(1, 2), 0x0000C8u);
    // Rebuilds the masks from the transparent index stored with each frame. That is still 2, so
    // the hole made for index 3 goes away again.
    EXPECT_TRUE(g.Remask_All_Frames());
    EXPECT_TRUE(MaskBit(g, 1, 2, 0));
}

TEST(GifDocument, GlobalPaletteFollowsAndSlotCopies) {
    Raw r;
    r.header("89a", 4, 4, 0x81);
    r.table({RGB{1, 2, 3}, RGB{9, 9, 9}, RGB{9, 9, 9}, RGB{4, 5, 6}});
    r.gce(0x01, 0, 3);
    r.image(0, 0, 2, 2, 0x00, 2, LzwEncode(Bytes{0, 1, 2, 3}, 2));
    r.comment(std::string(90, 'z'));
    r.trailer();
    clsGIF g;
    ASSERT_EQ(g.LoadStream(r.b), 0);
    // Entries 1 and 2 are equal and the first match is returned; -1 means no match.
    EXPECT_EQ(g.GlobalPaletteR_G_B_Find(9, 9, 9), 1);
    EXPECT_EQ(g.GlobalPaletteR_G_B_Find(7, 7, 7), -1);
    g.GlobalPaletteR_G_B_Change(3, 100, 110, 120);
    // The transparent colour of a frame on the global palette is looked up there and follows the
    // change at once. The frame's slot is a copy and keeps the old (4, 5, 6) until
    // UpdateLocalPalettePerGlobal refreshes it.
    EXPECT_EQ(g.FrameTransparentColor(1), 0x786E64u);
    EXPECT_EQ(g.LocalPaletteColor(1, 3), 0x060504u);
    g.UpdateLocalPalettePerGlobal(1);
    EXPECT_EQ(g.LocalPaletteColor(1, 3), 0x786E64u);
    // Refreshing the copy must not turn it into a local palette: the frame still counts as using
    // the global one.
    EXPECT_FALSE(g.LocalPaletteUsed(1));
    std::vector<uint8_t> table;
    g.FrameDIBXOR(1)->GetPaletteFromDIB8BPP(table);
    // Entry 3 takes bytes 12 to 14. The refresh also rewrites the image's own table, and there the
    // transparent entry must stay black even though the slot now holds the new colour.
    EXPECT_EQ(table[12] | table[13] | table[14], 0);  // transparent entry shows black
    int16_t R = 0, G = 0, B = 0;
    g.GlobalPaletteR_G_B_Get(3, R, G, B);
    EXPECT_EQ(R, 100);
    EXPECT_EQ(B, 120);
    g.GlobalPaletteExists(false);
    // With the flag off the colours read as 0, though entry 3 had just been given a value.
    EXPECT_EQ(g.GlobalPaletteColor(3), 0u);
}

}  // namespace test_gif_read
