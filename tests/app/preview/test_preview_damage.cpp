// Damaged files of every kind the Open preview reads: each truncation point and a few hundred
// random byte changes must end in a thumbnail or a refusal, never in a crash or a hang (the
// sanitizers watch every decoder on the way).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/basOrvikMain.h"
#include "app/preview/frmOrvikDialogEx.h"
#include "codecs/clsPCX.h"
#include "codecs/clsTGA.h"
#include "codecs/gif_imaging_hook.h"
#include "core/clsDIB.h"
#include "platform/imaging/imaging.h"
#include "tests/app/preview/preview_image.h"
#include "tests/platform/imaging/ani_fixture.h"
#include "tests/test_util/files.h"
#include "tests/platform/imaging/metafile_builders.h"

namespace test_preview_damage {

namespace {

namespace fs = std::filesystem;
using testutil::Bytes;

using testutil::ReadFile;
using testutil::WriteFile;

// Needs w of at least 2, because the fourth channel divides by w - 1. At 13 x 9 that channel ramps
// from 0 in the left column to 255 in the right (12 * 255 / 12), and the other three stay below
// 256, so no cast wraps.
imaging::Image Picture(int w, int h, bool alpha) {
    return previewtest::MakeImage(
        w, h,
        [w](int x, int y) {
            return previewtest::Px{uint8_t(x * 9), uint8_t(y * 13), uint8_t((x ^ y) * 5), uint8_t(x * 255 / (w - 1))};
        },
        alpha);
}

class PreviewDamage : public ::testing::Test {
protected:
    // Puts the shared basOrvikMain state into a known condition before the form loads. TempFolder
    // points at the work folder, which is where the check for leftovers at the end of the test
    // looks.
    void SetUp() override {
        basOrvikMain::GDIplusAvailable = -1;
        basOrvikMain::ZlibUsable = -1;
        basOrvikMain::TempFolder = work_.dir;
        InstallGIFIntoImaging();
        basOrvikMain::BuildFileFilters(0);
        form_ = &forms::Default<frmOrvikDialogEx>();
        form_->Load();
    }
    // GoogleTest also runs this after a failed ASSERT in the test body, so the shared form is
    // unloaded and TempFolder cleared even when the loop stops early.
    void TearDown() override {
        forms::Unload(*form_);
        basOrvikMain::TempFolder.clear();
    }
    // Plain concatenation with no separator added, so work_.dir has to end in one.
    std::string Path(const std::string& name) const { return work_.dir + name; }

    // One sound file of each kind, all small.
    std::vector<std::string> SoundFiles() {
        std::vector<std::string> files;
        auto add = [&](const std::string& name, const Bytes& b) {
            WriteFile(Path(name), b);
            files.push_back(Path(name));
        };
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void. A failed
        // encoder is recorded, yet its path still goes into the list.
        EXPECT_TRUE(imaging::EncodeBMP(Path("a.bmp"), Picture(13, 9, true)));
        EXPECT_TRUE(imaging::EncodePNG(Path("a.png"), Picture(13, 9, true)));
        EXPECT_TRUE(imaging::EncodeJPEG(Path("a.jpg"), Picture(13, 9, false), 80));
        EXPECT_TRUE(imaging::EncodeTIFF(Path("a.tif"), Picture(13, 9, false), 24));
        EXPECT_TRUE(imaging::EncodeGIF(Path("a.gif"), Picture(13, 9, false)));
        for (const char* n : {"a.bmp", "a.png", "a.jpg", "a.tif", "a.gif"}) files.push_back(Path(n));

        clsDIB d;
        EXPECT_TRUE(d.CreateBlankDIB(13, 9, 32, 0xFFFFFF));
        // Each of the 117 pixels gets its own colour, for example 12 * 19 + (8 << 12) = 0x80E4 in
        // the last corner. That count stays under the 256 entries an 8-bit palette can hold.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) gdi::SetPixel(d.DIBhDC(), x, y, uint32_t(x * 19 + (y << 12)));
        ByteArray2D alpha;
        alpha.Resize(13, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) alpha(x, y) = uint8_t(x * 20);
        clsTGA tga;
        tga.ToCompress(true);
        EXPECT_TRUE(tga.SaveTGA_32BPP(Path("a.tga"), d.DIBhDC(), 13, 9, alpha));
        EXPECT_TRUE(tga.SaveTGA_8BPP(Path("b.tga"), d.DIBhDC(), 13, 9));
        clsPCX pcx;
        EXPECT_TRUE(pcx.SavePCX24(Path("a.pcx"), d.DIBhDC(), 13, 9));
        EXPECT_TRUE(pcx.SavePCX08(Path("b.pcx"), d.DIBhDC(), 13, 9));
        for (const char* n : {"a.tga", "b.tga", "a.pcx", "b.pcx"}) files.push_back(Path(n));

        anifix::EntrySpec e32;
        e32.w = e32.h = 16;
        e32.bpp = 32;
        e32.colour = [](int x, int y) { return uint32_t(x * 16) << 24 | uint32_t(y * 9) << 8 | 0x40u; };
        anifix::EntrySpec e8;
        e8.bpp = 8;
        e8.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
        // The remainder keeps the index within the four palette entries set above.
        e8.colour = [](int x, int y) { return uint32_t((x + y) % 4); };
        e8.masked = [](int x, int) { return x < 4; };
        add("a.ico", anifix::IconFile(1, {{anifix::BitmapEntry(e32), 16, 16, 32}, {anifix::BitmapEntry(e8), 32, 32, 8}}));
        add("a.cur", anifix::IconFile(2, {{anifix::BitmapEntry(e8), 32, 32, 8, 3, 4}}));
        anifix::AniSpec ani;
        ani.frames = {anifix::SolidCursor(0x0000FF), anifix::SolidCursor(0x00FF00)};
        // Two frames played in three steps, so the rate list has three entries, one per step and
        // not one per frame.
        ani.seq = {1, 0, 1};
        ani.rate = {5, 6, 7};
        add("a.ani", anifix::AniFile(ani));

        mftest::Emf emf;
        emf.Rec(39, {1, 0, 0x0000FF, 0}).Rec(37, {1}).Rec(43, {2, 2, 20, 14}).Rec(42, {4, 4, 30, 20});
        add("a.emf", emf.Finish(40, 30));
        mftest::Wmf wmf;
        wmf.Rec(0x02FC, {0, 0x00FF, 0, 0}).Rec(0x012D, {0}).Rec(0x041B, {30, 20, 0, 0});
        add("a.wmf", wmf.Finish(true, 0, 0, 40, 30, 96));
        return files;
    }

    testutil::WorkFolder work_{"orvik_damage_"};
    // Borrowed pointer to the default form instance; TearDown unloads it but does not delete it.
    frmOrvikDialogEx* form_ = nullptr;
};

TEST_F(PreviewDamage, TruncatedAndDamagedFilesEndCleanly) {
    // The fixed seed makes each run repeat the same damage. All files draw from this one
    // generator, so adding or reordering sound files changes the damage for those that follow.
    std::mt19937 rng(20261215);
    for (const std::string& path : SoundFiles()) {
        const Bytes sound = ReadFile(path);
        ASSERT_FALSE(sound.empty()) << path;
        // The intact file has to load first; otherwise a refusal of its damaged copies would prove
        // nothing.
        ASSERT_TRUE(form_->LoadPreview(path)) << path;
        const std::string ext = path.substr(path.rfind('.'));
        const std::string work = Path("damaged" + ext);
        // PNG also through our own codec, as without the imaging library.
        auto preview = [&] {
            // The result is ignored on purpose, as a thumbnail and a refusal are equally
            // acceptable.
            form_->LoadPreview(work);
            if (ext != ".png") return;
            basOrvikMain::GDIplusAvailable = 0;
            form_->LoadPreview(work);
            // Must be put back, or every later preview would run with the flag at 0.
            basOrvikMain::GDIplusAvailable = -1;
        };
        // Every truncation of the first 200 bytes, then every 7th length.
        for (size_t n = 0; n < sound.size(); n += n < 200 ? 1 : 7) {
            WriteFile(work, Bytes(sound.begin(), sound.begin() + long(n)));
            preview();
        }
        for (int round = 0; round < 300; ++round) {
            // A fresh copy each round, so damage never piles up beyond the one to four changes
            // drawn here.
            Bytes b = sound;
            const int changes = 1 + int(rng() % 4);
            for (int c = 0; c < changes; ++c) {
                // The modulo relies on the earlier check that the file is not empty. Positions may
                // repeat, so a round can alter fewer bytes than it drew.
                const size_t at = rng() % b.size();
                switch (rng() % 3) {
                case 0: b[at] = uint8_t(rng()); break;
                // Flips a single bit: 0x28 with bit 3 chosen becomes 0x20.
                case 1: b[at] ^= uint8_t(1u << (rng() % 8)); break;
                default: b[at] = (rng() & 1) ? 0xFF : 0x00; break;
                }
            }
            WriteFile(work, b);
            preview();
        }
        // The panel still works after all that.
        EXPECT_TRUE(form_->LoadPreview(path)) << path;
    }
    // Runs before TearDown, so the temporary must already be gone while the form is still loaded.
    EXPECT_FALSE(fs::exists(Path("ANI_Tmp_00")));
}

}  // namespace

}  // namespace test_preview_damage
