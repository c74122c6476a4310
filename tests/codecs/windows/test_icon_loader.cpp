// The icon file loader: automatic choices, the multi-icon dialog answered through the modal form
// hook, PNG entries allowed or refused, cursors, and damaged files failing cleanly.
#include "codecs/windows/basICOaux.h"
#include "codecs/windows/frmMultiIconEX.h"
#include "app/basOrvikMain.h"
#include "platform/forms/forms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>

#include "ico_dialog_fixture.h"
#include "tests/codecs/ico_fixture.h"

namespace test_icon_loader {

using namespace icofix;

namespace {

// Pixel (x, y) from the top as 0x00RRGGBB.
uint32_t At(const clsDIB& d, int x, int y) {
    // A positive biHeight means the rows are stored from the bottom up, so y counted from the top
    // has to be flipped: in a 16-row image, y = 0 is stored row 15. A negative height keeps y as
    // it is.
    const bool bottomUp = d.DIBHeader().biHeight > 0;
    const int row = bottomUp ? d.DIBHeight() - 1 - y : y;
    uint32_t v;
    // Assumes 4 bytes a pixel, stored B, G, R and a fourth byte. Read as a little-endian word that
    // gives 0xXXRRGGBB, and the mask drops the fourth byte so that comparisons see colour alone.
    std::memcpy(&v, d.DIBBitsPtr() + size_t(row) * size_t(d.BytesPerScanline()) + size_t(x) * 4, 4);
    return v & 0xFFFFFF;
}

// Runs the loader without a user. Message boxes are collected in `boxes` and answered OK, while
// modal forms reach a hook that counts them and, for the icon dialog, notes what it was asked,
// lets `drive` press its buttons, then notes the answer. Set `drive` before the load, since the
// hook runs inside LoadIconFileToDIB.
class IconLoader : public ::testing::Test {
protected:
    void SetUp() override {
        // A program-wide flag that some tests set to 0, so it is put back both before and after
        // each test.
        basOrvikMain::GDIplusAvailable = -1;
        forms::SetMsgBoxHook([this](const std::string& p, const std::string&, int) {
            boxes.push_back(p);
            return forms::vbOK;
        });
        forms::SetModalFormHook([this](forms::Form& f) {
            ++shown;
            if (auto* d = dynamic_cast<frmMultiIconEX*>(&f)) {
                // Cleared for each dialog, so that one closed without an answer cannot show the
                // choice of an earlier load.
                seenChoice.reset();
                if (d->Request) {
                    seenFileSpec = d->Request->path;
                    seenAllowPNG = d->Request->allowPNG;
                }
                seenLabel = d->lblFileToEdit[0].Caption();
                if (drive) drive(*d);
                // Read after `drive`, because the clicks made there produce the choice. Request is
                // tested again since the dialog has handled events in between.
                if (d->Request) seenChoice = d->Request->choice;
            }
        });
    }
    void TearDown() override {
        // Both hooks capture this fixture, so they must be gone before it is destroyed.
        forms::SetModalFormHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        basOrvikMain::GDIplusAvailable = -1;
        forms::UnloadAll();
    }
    // May stay empty: the hook then returns without a click, which leaves the dialog unanswered.
    std::function<void(frmMultiIconEX&)> drive;
    std::vector<std::string> boxes;
    int shown = 0;
    std::string seenFileSpec, seenLabel;
    // Stays empty until a dialog with a request has been seen, so a missing dialog differs from
    // one that refused PNG.
    std::optional<bool> seenAllowPNG;
    // What the dialog answered.
    std::optional<MultiIconChoice> seenChoice;
    clsICO ico;
    clsDIB dib;
};

// Picks the listed row showing entry k, with a PNG size, and presses Select.
std::function<void(frmMultiIconEX&)> Choose(int k, int sizeIndex = 0) {
    // Captured by value, because the returned function runs long after Choose has ended.
    return [k, sizeIndex](frmMultiIconEX& d) {
        // Rows are matched by their ItemData, which holds the entry's index in the file, so the
        // test does not depend on the order of the list.
        for (int r = 0; r < d.lisIcons.ListCount(); ++r)
            if (d.lisIcons.ItemData(r) == k) d.lisIcons.SetListIndex(r);
        d.cboSizePNGForICO.SetListIndex(sizeIndex);
        d.cmdSelect.DoClick();
    };
}

}  // namespace

TEST(IconLoaderTables, ColorCountOfBPP) {
    // Depths of 1, 4 and 8 bits give 2 to the power of the depth; the others tried here, 2 and 0
    // among them, give -1.
    const struct { int bpp, colours; } cases[] = {{1, 2}, {4, 16}, {8, 256}, {24, -1}, {0, -1}, {32, -1}, {2, -1}};
    for (auto c : cases) EXPECT_EQ(basICOaux::ColorCountOfBPP(c.bpp), c.colours) << c.bpp;
}

TEST(IconLoaderTables, PNGRenderSizes) {
    // Positions follow the size list of the dialog. From index 6 on the sizes are 24, then 16 for
    // each further index tried, and a negative index gives 16 as well.
    const int sizes[] = {256, 128, 96, 64, 48, 32, 24, 16, 16, 16};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(basICOaux::PNGRenderSize(i), sizes[i]) << i;
    EXPECT_EQ(basICOaux::PNGRenderSize(-1), 16);
}

TEST_F(IconLoader, SingleEntryLoadsWithoutTheDialog) {
    BitmapSpec s;
    s.w = 16;
    s.h = 16;
    s.bpp = 4;
    s.palette = kPal16;
    // The values are palette indices, not colours: the checks below show that 12 comes out as blue
    // and 9 as red.
    s.value = [](int x, int) { return x < 8 ? 12u : 9u; };  // blue left, red right
    s.mask = [](int x, int y) { return x == 0 && y == 0; };
    const std::string p = SaveIco("single.ico", IconFile({BitmapEntry(s)}));
    // The result is the zero-based index of the entry loaded. The fourth argument is 1 for icons
    // and 2 for cursors, the fifth is -1 where the dialog may be shown and 0 where it may not, and
    // the sixth is -1 to allow PNG entries.
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, -1, -1, 0, true), 0);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(dib.DIBWidth(), 16);
    ASSERT_EQ(dib.DIBHeight(), 16);
    EXPECT_EQ(dib.DIBbpp(), 32);
    EXPECT_EQ(At(dib, 0, 0), 0xFFFFFFu);  // transparent pixel shows white
    EXPECT_EQ(At(dib, 1, 0), 0x0000FFu);
    EXPECT_EQ(At(dib, 9, 5), 0xFF0000u);
    EXPECT_EQ(ico.IconCount(), 1);
    EXPECT_EQ(ico.IconBPP(0), 4);
}

TEST_F(IconLoader, SeveralEntriesWithoutPickerTakeThePreferredOne) {
    const std::string p =
        SaveIco("four.ico", IconFile({Plain(16, 16, 8), Plain(32, 32, 4), Plain(32, 32, 8), Plain(48, 48, 32)}));
    // With PNG refused, entry 2 wins: 32 x 32 with 8 bits, ahead of the same size with 4 bits and
    // of the larger 48 x 48.
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, 0, 0, 0, true), 2);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(dib.DIBWidth(), 32);
    // With PNG allowed but none present, ValidIcons gives the count and entry 0 is first.
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, 0, -1, 0, true), 0);
    EXPECT_EQ(dib.DIBWidth(), 16);
}

TEST_F(IconLoader, PNGEntriesAllowedOrRefused) {
    auto argb = [](int x, int y) { return 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x40u; };
    const std::string p = SaveIco("pngmix.ico", IconFile({PNGEntry(64, 64, argb), Plain(32, 32, 8)}));
    // Allowed and present: entry 0, at its own size.
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, 0, -1, 0, true), 0);
    EXPECT_EQ(dib.DIBWidth(), 64);
    // At (10, 20) the pattern gives red 10 * 4 = 40, green 20 * 4 = 80 and blue 0x40. A swapped
    // channel or a flipped row would change the value.
    EXPECT_EQ(At(dib, 10, 20), (40u << 16) | (80u << 8) | 0x40u);
    // Refused: the bitmap entry.
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, 0, 0, 0, true), 1);
    EXPECT_EQ(dib.DIBWidth(), 32);
    // Without the imaging library PNG is not accepted either.
    basOrvikMain::GDIplusAvailable = 0;
    // The index counts the skipped PNG entry too, so the bitmap is still entry 1.
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, 0, -1, 0, true), 1);

    const std::string only = SaveIco("pngonly.ico", IconFile({PNGEntry(32, 32, argb), PNGEntry(48, 48, argb)}));
    basOrvikMain::GDIplusAvailable = -1;
    // No entry in the file is 5 pixels wide, so a width of 5 after the call shows that the failed
    // load left the bitmap alone.
    dib.CreateBlankDIB(5, 7, 32, 0x123456);
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, only, dib, 1, -1, 0, 0, true), -1);
    EXPECT_EQ(dib.DIBWidth(), 5);  // untouched
    basOrvikMain::GDIplusAvailable = 0;
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, only, dib, 1, -1, -1, 0, true), -1);
    EXPECT_EQ(dib.DIBWidth(), 5);
    EXPECT_EQ(shown, 0);
}

TEST_F(IconLoader, InteractiveChoiceThroughTheDialog) {
    const std::string p = SaveIco("three.ico", IconFile({Plain(16, 16, 4), Plain(32, 32, 4), Plain(24, 24, 8)}));
    drive = Choose(2);
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, -1, 0, 0, true), 2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seenFileSpec, p);
    EXPECT_EQ(seenAllowPNG, false);
    EXPECT_EQ(seenLabel, basOrvikMain::ShortenPath(p, 80));
    // Entry 2 is 24 x 24 with 8 bits a pixel, hence 256 colours. The load then uses the entry's
    // own size, although the PNG size list stood at its first item, 256.
    EXPECT_EQ(seenChoice, (MultiIconChoice{2, 24, 24, 256, 8, 0}));
    EXPECT_EQ(dib.DIBWidth(), 24);
    EXPECT_EQ(dib.DIBHeight(), 24);
}

TEST_F(IconLoader, ClosingTheDialogGivesMinusTwoAndLeavesTheBitmap) {
    const std::string p = SaveIco("two.ico", IconFile({Plain(16, 16, 4), Plain(32, 32, 4)}));
    dib.CreateBlankDIB(5, 7, 32, 0x123456);
    drive = [](frmMultiIconEX& d) { d.cmdClose.DoClick(); };
    // -2 stands for a dialog left without a choice, as distinct from -1 for a file that gives no
    // usable entry.
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, -1, 0, 0, true), -2);
    EXPECT_EQ(dib.DIBWidth(), 5);
    EXPECT_FALSE(seenChoice);
    // A hook that leaves the dialog up without a choice counts the same.
    drive = nullptr;
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, -1, 0, 0, true), -2);
}

TEST_F(IconLoader, PNGEntryChosenAtARenderSize) {
    auto argb = [](int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8; };
    const std::string p = SaveIco("png256.ico", IconFile({PNGEntry(256, 256, argb), Plain(32, 32, 4)}));
    // Pairs an index in the size list with the side expected, as in PNGRenderSize: index 4 renders
    // the 256 x 256 entry at 48 x 48.
    const struct { int sizeIndex, side; } cases[] = {{4, 48}, {0, 256}, {7, 16}, {2, 96}};
    for (auto c : cases) {
        drive = Choose(0, c.sizeIndex);
        EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, -1, -1, 0, true), 0);
        EXPECT_EQ(dib.DIBWidth(), c.side) << c.sizeIndex;
        EXPECT_EQ(dib.DIBHeight(), c.side) << c.sizeIndex;
    }
    // A PNG entry smaller than the size keeps its own size, raised to at least 16.
    const std::string small = SaveIco("png12.ico", IconFile({PNGEntry(12, 12, argb), Plain(32, 32, 4)}));
    // Index 0 asks for 256, yet the 12 x 12 entry is not enlarged to that; it comes out at 16.
    drive = Choose(0, 0);
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, small, dib, 1, -1, -1, 0, true), 0);
    EXPECT_EQ(dib.DIBWidth(), 16);
}

TEST_F(IconLoader, AlphaEntryBlendedOntoWhite) {
    BitmapSpec s;
    s.w = 16;
    s.h = 16;
    s.bpp = 32;
    // Alpha 0x80 is 128 of 255. Over white, red stays 255, while green and blue become 255 * (255
    // - 128) / 255 = 127; the tolerance of 2 below allows for rounding.
    s.value = [](int x, int) { return x < 8 ? 0x80FF0000u : 0xFF0000FFu; };  // half red, opaque blue
    const std::string p = SaveIco("alpha.ico", IconFile({BitmapEntry(s)}));
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, 0, 0, 0, true), 0);
    const uint32_t half = At(dib, 2, 2);
    EXPECT_EQ(half >> 16, 0xFFu);
    EXPECT_NEAR(int((half >> 8) & 0xFF), 127, 2);
    EXPECT_NEAR(int(half & 0xFF), 127, 2);
    EXPECT_EQ(At(dib, 12, 2), 0x0000FFu);
}

TEST_F(IconLoader, CursorsLoadTheFirstOneWithoutAPicker) {
    DirSpec a = Plain(32, 32, 4), b = Plain(48, 48, 8);
    // In a cursor's directory entry these two fields hold the hot spot, so 5 and 7 must come back
    // as its x and y and not as planes and bit depth.
    a.planes = 5;
    a.bitCount = 7;
    const std::string p = SaveIco("two.cur", IconFile({a, b}, 2));
    // Even with -1, which lets an icon file of several entries open the dialog, a cursor file
    // takes entry 0 and shows none.
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 2, -1, -1, 0, true), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(dib.DIBWidth(), 32);
    EXPECT_EQ(ico.FileType(), 2);
    EXPECT_EQ(ico.HotSpotX(0), 5);
    EXPECT_EQ(ico.HotSpotY(0), 7);
    // An icon file is no cursor and a cursor file no icon.
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, p, dib, 1, 0, 0, 0, true), -1);
    const std::string icon = SaveIco("one.ico", IconFile({Plain(32, 32, 4)}));
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, icon, dib, 2, 0, 0, 0, true), -1);
}

// 8,000 directory entries in 400 KB that all point at one 256 x 256 32-bit block: refused before
// any entry is decoded, for the Open preview's cursors and for icons alike; the bitmap stays.
TEST_F(IconLoader, ManyEntriesOfOneLargeBlockAreRefusedUndecoded) {
    const std::string cur = SaveIco("shared.cur", icofx::SharedBlockIcon(8000, 256, 32, 2, 32));
    const std::string icon = SaveIco("shared.ico", icofx::SharedBlockIcon(8000, 256, 32, 1));
    dib.CreateBlankDIB(5, 7, 32, 0x123456);
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, cur, dib, 2, 0, 0, 0, true), -1);
    // A count of 0 shows that the refusal came before the decoding; the return value alone would
    // not tell the two apart.
    EXPECT_EQ(clsICOTestAccess::EntriesDecoded(ico), 0);
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, icon, dib, 1, 0, 0, 0, true), -1);
    EXPECT_EQ(clsICOTestAccess::EntriesDecoded(ico), 0);
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, icon, dib, 1, 0, -1, 0, true), -1);
    EXPECT_EQ(clsICOTestAccess::EntriesDecoded(ico), 0);
    EXPECT_EQ(dib.DIBWidth(), 5);
    EXPECT_EQ(shown, 0);
    // Forty of them fit and load the first, as before.
    const std::string few = SaveIco("shared40.cur", icofx::SharedBlockIcon(40, 256, 32, 2, 32));
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, few, dib, 2, 0, 0, 0, true), 0);
    EXPECT_EQ(clsICOTestAccess::EntriesDecoded(ico), 40);
    EXPECT_EQ(dib.DIBWidth(), 256);
}

TEST_F(IconLoader, MissingFileFails) {
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, WorkPath("nothere.ico"), dib, 1, -1, -1, 0, true), -1);
    EXPECT_EQ(basICOaux::LoadIconFileToDIB(ico, WorkPath("nothere.cur"), dib, 2, 0, 0, 0, true), -1);
}

TEST_F(IconLoader, DamagedFilesFailCleanly) {
    auto argb = [](int x, int y) { return 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8); };
    const Bytes good = IconFile({Plain(16, 16, 4), Plain(32, 32, 8), PNGEntry(24, 24, argb), Plain(24, 24, 32)});
    const std::string p = WorkPath("damaged.ico");
    // Picks the last row listed. Damage may leave the list empty, and Select is then pressed with
    // nothing chosen by the test.
    drive = [](frmMultiIconEX& d) {
        if (d.lisIcons.ListCount() > 0) d.lisIcons.SetListIndex(d.lisIcons.ListCount() - 1);
        d.cmdSelect.DoClick();
    };
    // Loads the same bytes as an icon and then as a cursor. What matters is that the result stays
    // in range and that a success leaves a bitmap of plausible width, not which entry is chosen.
    auto check = [&](const Bytes& b, int picker) {
        WriteFile(p, b);
        const int32_t r = basICOaux::LoadIconFileToDIB(ico, p, dib, 1, picker, -1, 0, true);
        // The valid results are -2, -1 and the indices 0 to 3 of the four entries in the undamaged
        // file.
        EXPECT_GE(r, -2);
        EXPECT_LT(r, 4);
        if (r >= 0) {
            EXPECT_GE(dib.DIBWidth(), 1);
            EXPECT_LE(dib.DIBWidth(), 256);
        }
        WriteFile(p, b);
        // The lower bound is -1 here, since no dialog is allowed and so none can be closed.
        EXPECT_GE(basICOaux::LoadIconFileToDIB(ico, p, dib, 2, 0, 0, 0, true), -1);
    };
    // Cuts the file at each length below 200 bytes, which covers the 70 bytes of directory (6 + 4
    // * 16) and the first image's header, then at steps of 37 bytes.
    for (size_t n = 0; n < good.size(); n += (n < 200 ? 1 : 37)) check(Bytes(good.begin(), good.begin() + long(n)), 0);
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 rng(12);
    for (int i = 0; i < 300; ++i) {
        Bytes b = good;
        const int hits = 1 + int(rng() % 6);
        // Two runs in three hit the first 120 bytes, where the directory lies; the third may hit
        // the whole file.
        for (int k = 0; k < hits; ++k) b[rng() % (i % 3 ? 120 : b.size())] = uint8_t(rng());
        check(b, i % 10 == 0 ? -1 : 0);
    }
    // Absurd directory figures.
    Bytes absurd = good;
    // Bytes 4 and 5 are the little-endian entry count: 0x7FFF claims 32767 entries where there are
    // four.
    absurd[4] = 0xFF;
    absurd[5] = 0x7F;
    check(absurd, -1);
    absurd = good;
    // The first directory entry starts at byte 6 and its data size lies 8 bytes in, so bytes 14 to
    // 17 claim a block of 0xFFFFFFFF bytes.
    for (int k = 0; k < 4; ++k) absurd[14 + k] = 0xFF;
    check(absurd, -1);
}

}  // namespace test_icon_loader
