// The frame editor's palette panel: the frame's palette in the grid, picking colours from it,
// custom JASC-PAL palettes, the remembered folder and the transparent-colour box.
#include <filesystem>
#include <fstream>

#include "app/basOrvikMain_settings.h"
#include "tests/animation/editimage_file_fixture.h"

namespace test_editimage_palette {

using namespace anim_test;
namespace fs = std::filesystem;

namespace {

// Checks the palette grid, its mouse handling and the JASC-PAL reader by comparing three views of
// the same data: the editor's palette tables, the pixels drawn in the grid and the current drawing
// colour. Palettes arrive from a GIF frame or from a text file that a test writes and loads
// through the file dialog, whose reply comes from openAnswer. Colours are packed with red in the
// low byte, so pure red is 0x0000FF. The later tests cover the line counter, the folder kept in
// the settings file and the other ways to set the drawing colour.
const std::string kTitle = "Orvik Vevud & Ivedazir AVU Zodere";

// Frame 1 on a global table of 16; frame 2 with a local table of 16 whose entry 5 is pure red.
GLAnim GlobalAndLocal() {
    // Two tables with different colours show which one was read. Entry 0 of the local table is
    // (10, 100, 200), while entry 5 is replaced by red to give an easily recognised sample.
    GLAnim a = Frames(2);
    a.frames[1].local.clear();
    for (int i = 0; i < 16; ++i) a.frames[1].local.push_back(RGB{uint8_t(10 + i), uint8_t(100 + i), uint8_t(200 + i)});
    a.frames[1].local[5] = RGB{255, 0, 0};
    return a;
}

// The grid cell k's centre in picPalette's pixels.
float CellX(const frmOrvikGIFaniEditImage& e, int k) { return float((k % 8) * e.PaletteCellWidth + e.PaletteCellWidth / 2); }
// Eight swatches make a row, so 256 entries fill 32 rows: entry 20 lies in column 4 of row 2, and
// entry 255 in column 7 of row 31. The centre is used to keep clear of the margins.
float CellY(const frmOrvikGIFaniEditImage& e, int k) { return float((k / 8) * e.PaletteCellHeight + e.PaletteCellHeight / 2); }

// The colour the grid shows at cell k's centre.
uint32_t Swatch(frmOrvikGIFaniEditImage& e, int k) {
    // Reads the drawn pixel, not the table, so a grid that was not repainted is noticed. The mask
    // keeps the three colour bytes.
    return uint32_t(e.picPalette.Point(CellX(e, k), CellY(e, k))) & 0xFFFFFF;
}

// A JASC-PAL text: header lines, then 256 colour lines r = k, g = 255 - k, b = k / 2.
std::string Jasc(const std::string& count = "256", const std::string& eol = "\r\n") {
    std::string s = "JASC-PAL" + eol + "0100" + eol + count + eol;
    for (int k = 0; k < 256; ++k) s += std::to_string(k) + " " + std::to_string(255 - k) + " " + std::to_string(k / 2) + eol;
    return s;
}

uint32_t JascColour(int k) { return Rgb(k, 255 - k, k / 2); }

void WriteText(const std::string& path, const std::string& text) {
    // Creates the folder first, since opening a stream for writing does not. Binary mode keeps CR
    // and LF exactly as given, which the tests on line ends depend on.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Changes the first match. A text that is not found is recorded as a failure, because the case
// would otherwise run on an unmodified palette and prove nothing.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

// Records each dialog request in asked. An empty openAnswer cancels the dialog; any other text is
// returned as the chosen path together with a fixed colour, so one hook serves both the file and
// the colour dialog.
struct PaletteTest : EditFileTest {
    std::vector<forms::DialogRequest> asked;
    std::string openAnswer;
    void SetUp() override {
        // The base set-up runs first so that the dialog hook installed after it is the one that
        // stays.
        EditFileTest::SetUp();
        dialog = [this](const forms::DialogRequest& r) {
            asked.push_back(r);
            forms::DialogAnswer a;
            if (openAnswer.empty()) {
                a.Cancel = true;
            } else {
                a.Paths = {openAnswer};
                a.Color = 0x336699;
            }
            return a;
        };
    }
    // Loads a custom palette file through the button, as the user does.
    void LoadCustom(frmOrvikGIFaniEditImage& e, const std::string& path) {
        openAnswer = path;
        e.cmdLoadPal[1].DoClick();
        // Cleared again so that the next dialog a test opens is cancelled unless it asks for
        // something else.
        openAnswer.clear();
    }
};

TEST_F(PaletteTest, TheGridShowsTheFramesOwnPalette) {
    const GLAnim fixture = GlobalAndLocal();
    const std::string anim = Write("walk.gif", fixture);
    struct Case {
        int frame;
        const std::vector<RGB>* table;
    };
    for (const Case& c : {Case{1, &fixture.global}, Case{2, &fixture.frames[1].local}}) {
        EditPrimed(anim, c.frame, [&](frmOrvikGIFaniEditImage& e) {
            for (int k = 0; k < 256; ++k) {
                // Both tables have 16 entries; the remaining 240 cells must be black in the table
                // as well as in the grid.
                const uint32_t want = k < 16 ? Rgb((*c.table)[k].r, (*c.table)[k].g, (*c.table)[k].b) : 0;
                ASSERT_EQ(uint32_t(e.FramePalette[0][k]) | uint32_t(e.FramePalette[1][k]) << 8 |
                              uint32_t(e.FramePalette[2][k]) << 16,
                          want)
                    << "frame " << c.frame << " entry " << k;
                ASSERT_EQ(Swatch(e, k), want) << "frame " << c.frame << " swatch " << k;
            }
            // The one-pixel margins show the box's background.
            const uint32_t back = e.picPalette.BackColor & 0xFFFFFF;
            // Swatches are drawn one pixel inside their cell: column 0 and the cell's last column
            // show the background, and (1, 1) is the first coloured pixel.
            EXPECT_EQ(uint32_t(e.picPalette.Point(0, 0)) & 0xFFFFFF, back);
            EXPECT_EQ(uint32_t(e.picPalette.Point(e.PaletteCellWidth - 1, 3)) & 0xFFFFFF, back);
            EXPECT_EQ(uint32_t(e.picPalette.Point(1, 1)) & 0xFFFFFF, Swatch(e, 0));
        });
    }
}

TEST_F(PaletteTest, ALeftClickOnASwatchTakesItsColourOtherClicksDoNot) {
    const GLAnim fixture = GlobalAndLocal();
    const std::string anim = Write("walk.gif", fixture);
    EditPrimed(anim, 2, [&](frmOrvikGIFaniEditImage& e) {
        struct Case {
            const char* what;
            int button;
            float x, y;
            bool busy;
            uint32_t want;  // the drawing colour afterwards
        };
        // The start colour is not in the frame's palette, so a click that wrongly takes a swatch
        // cannot go unnoticed.
        const uint32_t start = 0x010203, red = 0x0000FF;
        // The first pixel right of the eighth column. Plain row and column arithmetic would turn
        // it into entry 8, the start of the next row, so the handler has to reject it. A click on
        // an unused cell such as 20 is accepted and gives black.
        const float rightMargin = float(8 * e.PaletteCellWidth);
        for (const Case& c : {Case{"left on 5", forms::vbLeftButton, CellX(e, 5), CellY(e, 5), false, red},
                              Case{"right on 5", forms::vbRightButton, CellX(e, 5), CellY(e, 5), false, start},
                              Case{"middle on 5", forms::vbMiddleButton, CellX(e, 5), CellY(e, 5), false, start},
                              Case{"left on 20, beyond the 16", forms::vbLeftButton, CellX(e, 20), CellY(e, 20), false, 0},
                              Case{"left on the right margin", forms::vbLeftButton, rightMargin, CellY(e, 0), false, start},
                              Case{"left while busy", forms::vbLeftButton, CellX(e, 5), CellY(e, 5), true, start}}) {
            e.SetDrawingColor(start);
            // Set around the single event and put back, so the busy state does not affect the
            // cases that follow.
            e.Busy = c.busy;
            e.picPalette.MouseUp.Raise(c.button, 0, c.x, c.y);
            e.Busy = false;
            // The colour is kept in two places, the box shown to the user and the viewport that
            // draws with it, and both must follow.
            EXPECT_EQ(e.picColorToUse.BackColor & 0xFFFFFF, c.want) << c.what;
            EXPECT_EQ(e.Viewport.ColorToUse(), c.want) << c.what;
        }
    });
}

TEST_F(PaletteTest, TheToolTipNamesTheSwatch) {
    const std::string anim = Write("walk.gif", GlobalAndLocal());
    EditPrimed(anim, 2, [&](frmOrvikGIFaniEditImage& e) {
        e.picPalette.MouseMove.Raise(0, 0, CellX(e, 5), CellY(e, 5));
        // The hexadecimal part is the packed value with blue first and no leading zeros. Red is
        // thus FF, entry 1 with (11, 101, 201) is C9650B, and black is a single 0.
        EXPECT_EQ(e.picPalette.ToolTipText(), "Pos  5    hFF     RGB(255, 0, 0)");
        e.picPalette.MouseMove.Raise(0, 0, CellX(e, 1), CellY(e, 1));
        EXPECT_EQ(e.picPalette.ToolTipText(), "Pos  1    hC9650B     RGB(11, 101, 201)");
        e.picPalette.MouseMove.Raise(0, 0, CellX(e, 255), CellY(e, 255));
        EXPECT_EQ(e.picPalette.ToolTipText(), "Pos  255    h0     RGB(0, 0, 0)");
    });
}

TEST_F(PaletteTest, LoadingTheFramePaletteTakesItsFirstEntryOnceTheGridIsDrawn) {
    const GLAnim fixture = GlobalAndLocal();
    const std::string anim = Write("walk.gif", fixture);
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
        e.SetDrawingColor(0x010203);
        e.LoadFramePalette(2);
        EXPECT_EQ(e.Viewport.ColorToUse(), Rgb(10, 100, 200));
        // Before the grid has a picture (the window's first activation) the colour stays.
        e.picPalette.SetPicture(imaging::Picture());
        e.SetDrawingColor(0x010203);
        // The table is still read without a picture; what is skipped is taking the first entry as
        // the drawing colour, since there is no grid to take it from.
        e.LoadFramePalette(1);
        EXPECT_EQ(e.Viewport.ColorToUse(), 0x010203u);
        EXPECT_EQ(e.FramePalette[0][1], fixture.global[1].r);
    });
}

TEST_F(PaletteTest, ACustomPaletteFileIsShownAndTheFramePaletteComesBack) {
    const GLAnim fixture = GlobalAndLocal();
    const std::string anim = Write("walk.gif", fixture);
    const std::string pal = work.dir + "pals/warm.pal";
    WriteText(pal, Jasc());
    EditPrimed(anim, 2, [&](frmOrvikGIFaniEditImage& e) {
        e.PaletteFolder = work.dir + "start";
        // With openAnswer empty this click just shows what the dialog was offered and that
        // cancelling leaves the label and the buttons alone.
        e.cmdLoadPal[1].DoClick();  // cancelled
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Kind, forms::DialogKind::Open);
        EXPECT_EQ(asked[0].Filter, "Palette file (*.pal)|*.pal|");
        EXPECT_EQ(asked[0].InitDir, work.dir + "start");
        EXPECT_EQ(asked[0].FileName, "");
        EXPECT_EQ(asked[0].DefaultExt, "");
        EXPECT_EQ(e.lblWhichPalette.Caption(), "Frame Palette");
        EXPECT_FALSE(e.cmdLoadPal[0].Enabled());

        LoadCustom(e, pal);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(e.lblWhichPalette.Caption(), "Custom Palette");
        EXPECT_TRUE(e.cmdLoadPal[0].Enabled());
        // The remembered folder becomes that of the loaded file, without a closing slash.
        EXPECT_EQ(e.PaletteFolder, work.dir + "pals");
        for (int k : {0, 1, 100, 255}) EXPECT_EQ(Swatch(e, k), JascColour(k)) << k;
        EXPECT_EQ(e.Viewport.ColorToUse(), JascColour(0));
        // Clicks and tool tips now have to use the custom table. Entry 200 is (200, 55, 100),
        // whereas the frame's table has black there.
        e.picPalette.MouseUp.Raise(forms::vbLeftButton, 0, CellX(e, 200), CellY(e, 200));
        EXPECT_EQ(e.Viewport.ColorToUse(), JascColour(200));
        e.picPalette.MouseMove.Raise(0, 0, CellX(e, 200), CellY(e, 200));
        EXPECT_EQ(e.picPalette.ToolTipText(), "Pos  200    h6437C8     RGB(200, 55, 100)");

        // Frame Palette: the frame's table again, the custom one kept aside.
        e.cmdLoadPal[0].DoClick();
        EXPECT_EQ(e.lblWhichPalette.Caption(), "Frame Palette");
        EXPECT_FALSE(e.cmdLoadPal[0].Enabled());
        EXPECT_EQ(Swatch(e, 5), 0x0000FFu);
        EXPECT_EQ(e.Viewport.ColorToUse(), Rgb(10, 100, 200));
        // Going back to the frame's palette changes which table is shown, not the contents of the
        // custom one.
        EXPECT_EQ(e.CustomPalette[0][200], 200);
        // The next dialog offers the folder of the file.
        e.cmdLoadPal[1].DoClick();
        EXPECT_EQ(asked.back().InitDir, work.dir + "pals");
        // A folder on a floppy letter is not offered.
        e.PaletteFolder = "a:/old";
        e.cmdLoadPal[1].DoClick();
        EXPECT_EQ(asked.back().InitDir, "");
    });
}

TEST_F(PaletteTest, PaletteFilesTheReaderTakesAndRefuses) {
    const std::string anim = Write("walk.gif", GlobalAndLocal());
    // The second blank yields an empty extra part, so the line has four parts instead of three and
    // entry 7 becomes black while its neighbours load.
    std::string twoBlanks = Replace(Jasc(), "\r\n7 248 3\r\n", "\r\n7  248 3\r\n");
    std::string lastWithoutBreak = Jasc();
    // Cuts the final CR LF. The file still loads, but its last line is not taken and entry 255
    // stays black.
    lastWithoutBreak.resize(lastWithoutBreak.size() - 2);
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        std::vector<std::pair<int, uint32_t>> entries;  // entry, colour when it loads
    };
    // The header, the count of 256 and the CR LF line ends must match exactly, or the file is
    // refused. A colour line with the wrong number of parts just blackens its own entry, and
    // missing lines leave black. Numbers are rounded and limited to a byte, so 300 -5 4.6 gives
    // (255, 0, 5), but a part that is no number, or one as large as 40000, refuses the whole file.
    const std::vector<Case> cases = {
        {"good.pal", Jasc(), true, {{0, JascColour(0)}, {254, JascColour(254)}, {255, JascColour(255)}}},
        {"sixteen.pal", Jasc("16"), false, {}},
        {"lf-only.pal", Jasc("256", "\n"), false, {}},
        {"cr-only.pal", Jasc("256", "\r"), false, {}},
        {"lower-header.pal", Replace(Jasc(), "JASC-PAL", "jasc-pal"), false, {}},
        {"blank-after-count.pal", Replace(Jasc(), "\r\n256\r\n", "\r\n256 \r\n"), false, {}},
        {"last-line-without-break.pal", lastWithoutBreak, true, {{254, JascColour(254)}, {255, 0}}},
        {"two-blanks.pal", twoBlanks, true, {{6, JascColour(6)}, {7, 0}, {8, JascColour(8)}}},
        {"four-parts.pal", Replace(Jasc(), "\r\n9 246 4\r\n", "\r\n9 246 4 1\r\n"), true, {{9, 0}, {10, JascColour(10)}}},
        {"empty-line.pal", Replace(Jasc(), "\r\n9 246 4\r\n", "\r\n\r\n"), true, {{9, 0}, {10, JascColour(10)}}},
        {"out-of-range.pal", Replace(Jasc(), "\r\n9 246 4\r\n", "\r\n300 -5 4.6\r\n"), true, {{9, Rgb(255, 0, 5)}}},
        {"short.pal", "JASC-PAL\r\n0100\r\n256\r\n1 2 3\r\n", true, {{0, Rgb(1, 2, 3)}, {1, 0}, {255, 0}}},
        {"bad-number.pal", Replace(Jasc(), "\r\n9 246 4\r\n", "\r\n9 x 4\r\n"), false, {}},
        {"too-big-number.pal", Replace(Jasc(), "\r\n9 246 4\r\n", "\r\n9 40000 4\r\n"), false, {}},
        {"empty.pal", "", false, {}},
    };
    const std::string before = work.dir + "pals/before.pal";
    // Entry 0 becomes (1, 1, 1), a value that none of the refused files has there, so it shows
    // which palette is in place.
    WriteText(before, Replace(Jasc(), "\r\n0 255 0\r\n", "\r\n1 1 1\r\n"));
    EditPrimed(anim, 2, [&](frmOrvikGIFaniEditImage& e) {
        for (const Case& c : cases) {
            // A palette loaded before: a refused file must leave it, the grid and the label.
            LoadCustom(e, before);
            ASSERT_EQ(e.CustomPalette[0][0], 1);
            const std::string path = work.dir + "pals/" + c.name;
            WriteText(path, c.text);
            boxes.clear();
            // Set after the first palette is loaded, because a successful load takes entry 0 as
            // the drawing colour and would overwrite it.
            e.SetDrawingColor(0x010203);
            LoadCustom(e, path);
            if (c.loads) {
                EXPECT_TRUE(boxes.empty()) << c.name;
                for (const auto& [k, colour] : c.entries) {
                    EXPECT_EQ(Swatch(e, k), colour) << c.name << " entry " << k;
                    const uint32_t table = uint32_t(e.CustomPalette[0][k]) | uint32_t(e.CustomPalette[1][k]) << 8 |
                                           uint32_t(e.CustomPalette[2][k]) << 16;
                    EXPECT_EQ(table, colour) << c.name << " entry " << k;
                }
            } else {
                ASSERT_EQ(boxes.size(), 1u) << c.name;
                EXPECT_EQ(boxes[0].prompt, "File format not recognized.");
                EXPECT_EQ(boxes[0].flags, forms::vbOKOnly);
                EXPECT_EQ(boxes[0].title, kTitle);
                // In the files with a bad number the fault comes at entry 9, after nine good
                // lines. Entry 0 still being 1 proves that those lines did not reach the table
                // before the file was refused.
                EXPECT_EQ(e.CustomPalette[0][0], 1) << c.name << ": the palette loaded before stays";
                EXPECT_EQ(e.CustomPalette[0][9], 9) << c.name;
                EXPECT_EQ(Swatch(e, 0), Rgb(1, 1, 1)) << c.name << ": the grid stays";
                EXPECT_EQ(e.Viewport.ColorToUse(), 0x010203u) << c.name;
            }
        }
        // A file that cannot be read fails without a message.
        boxes.clear();
        // Called directly because the return value matters here: an unreadable file gives false
        // without the box that a badly formed one brings up.
        EXPECT_FALSE(e.LoadCustomPalette(work.dir + "pals/missing.pal"));
        EXPECT_TRUE(boxes.empty());
    });
}

TEST_F(PaletteTest, LineCountCountsCrLfPairsAcrossBlocks) {
    const std::string anim = Write("walk.gif", Frames(1));
    struct Case {
        const char* what;
        std::string text;
        int32_t lines;
    };
    // Padding places a line break at an exact offset around the block size of 10240: 10239 fillers
    // put the CR on the last byte of the first block and its LF on the first byte of the second.
    auto filled = [](size_t n) { return std::string(n, 'x'); };
    // Byte 10240 is the last of the first block.
    const std::vector<Case> cases = {
        {"empty", "", 1},
        {"no break", "abc", 1},
        {"two pairs", "a\r\nb\r\n", 3},
        {"LF only", "a\nb\nc\n", 1},
        {"CR only", "a\rb\r", 1},
        {"CR at byte 10240, LF after it", filled(10239) + "\r\n" + "y\r\n", 3},
        {"CR at byte 10240, CR after it", filled(10239) + "\r\r" + "y", 1},
        {"LF at byte 10241 alone", filled(10240) + "\n", 1},
        {"pair inside the second block", filled(10245) + "\r\n", 2},
        {"CR at byte 20480, LF after it", filled(20479) + "\r\n", 2},
        {"exactly one block", filled(10238) + "\r\n", 2},
    };
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
        for (const Case& c : cases) {
            const std::string path = work.dir + "lines.txt";
            WriteText(path, c.text);
            // The result is the number of CR LF pairs plus one, so an empty text gives 1 and two
            // pairs give 3. A lone CR or LF adds nothing.
            EXPECT_EQ(e.lineCount(path), c.lines) << c.what;
        }
        // A file that ends with CR does not make the next file's first LF a pair.
        WriteText(work.dir + "a.txt", "abc\r");
        WriteText(work.dir + "b.txt", "\nabc");
        // The order of these two calls matters: a CR remembered from the end of a.txt would join
        // the LF that starts b.txt and make the second count 2.
        EXPECT_EQ(e.lineCount(work.dir + "a.txt"), 1);
        EXPECT_EQ(e.lineCount(work.dir + "b.txt"), 1);
        // A missing file counts like an empty one.
        EXPECT_EQ(e.lineCount(work.dir + "missing.txt"), 1);
    });
}

TEST_F(PaletteTest, ThePaletteFolderIsKeptInTheSettingsFile) {
    const std::string anim = Write("walk.gif", Frames(1));
    const std::string folder = work.dir + "my pals";
    WriteText(folder + "/cool.pal", Jasc());
    const std::string ini = basOrvikMain::ProgramFolder + "OrvikPaint.ini";
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
        LoadCustom(e, folder + "/cool.pal");
        ASSERT_EQ(e.PaletteFolder, folder);
        e.WritePaletteFolder(e.PaletteFolder);  // as the window's unload writes it
    });
    // A restart reads the file: the key is there, in its section.
    {
        // Reads the raw file instead of asking the settings code, so a value held just in memory
        // would not pass.
        std::ifstream in(ini, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t section = text.find("[Last Folder]");
        ASSERT_NE(section, std::string::npos) << text;
        // The search starts at the section heading, so a key of the same name placed before it
        // does not count. The CR LF at the end makes sure the folder is stored whole.
        EXPECT_NE(text.find("PAL_GIFani=" + folder + "\r\n", section), std::string::npos) << text;
    }
    // A new window offers it.
    asked.clear();
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
        EXPECT_EQ(e.ReadPaletteFolder(), folder);
        e.PaletteFolder = e.ReadPaletteFolder();  // as the window's load takes it
        e.cmdLoadPal[1].DoClick();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().InitDir, folder);
    });
    // A folder that is gone is not offered; another key of the section stays.
    basINI::WriteINI("Last Folder", "PAL", "/elsewhere", ini);
    // The key is still in the file, so the empty result in the next session comes from the folder
    // no longer existing.
    fs::remove_all(folder);
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
        EXPECT_EQ(e.ReadPaletteFolder(), "");
        e.PaletteFolder = work.dir + "other";  // the window's unload writes it
    });
    // Read after the session has ended, since the folder is written when the window unloads. The
    // default of ? tells a missing key from an empty one.
    EXPECT_EQ(basINI::ReadINI("Last Folder", "PAL_GIFani", "?", ini), work.dir + "other");
    EXPECT_EQ(basINI::ReadINI("Last Folder", "PAL", "?", ini), "/elsewhere");
}

TEST_F(PaletteTest, TheTransparentColourBoxAndTheColourDialogSetTheDrawingColour) {
    const std::string anim = Write("walk.gif", Frames(1));
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
        // The packed value 0x00FF80 has 0x80 in its low byte, so the tool tip reads red 128, green
        // 255 and blue 0.
        e.picTranspColor.BackColor = 0x00FF80;
        e.picTranspColor.MouseMove.Raise(0, 0, 2.0f, 2.0f);
        EXPECT_EQ(e.picTranspColor.ToolTipText(), "RGB(128, 255, 0)    Click as selected color for Paint/Fill....");
        // Unlike the palette grid, this box takes the colour with the right button too.
        for (int button : {forms::vbLeftButton, forms::vbRightButton}) {
            e.SetDrawingColor(0x010203);
            e.picTranspColor.MouseUp.Raise(button, 0, 2.0f, 2.0f);
            EXPECT_EQ(e.Viewport.ColorToUse(), 0x00FF80u) << button;
            EXPECT_EQ(e.picColorToUse.BackColor & 0xFFFFFF, 0x00FF80u) << button;
        }
        // The colour dialog: cancelled changes nothing, a chosen colour is taken.
        e.SetDrawingColor(0x010203);
        e.cmdPalette256.DoClick();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Kind, forms::DialogKind::Color);
        EXPECT_EQ(asked[0].Color, 0u);
        EXPECT_EQ(e.Viewport.ColorToUse(), 0x010203u);
        // The text itself does not matter here. Being non-empty, it makes the hook confirm the
        // dialog with its fixed colour 0x336699.
        openAnswer = "chosen";
        e.cmdPalette256.DoClick();
        openAnswer.clear();
        EXPECT_EQ(e.Viewport.ColorToUse(), 0x336699u);
        EXPECT_EQ(e.picColorToUse.BackColor & 0xFFFFFF, 0x336699u);
    });
}

}  // namespace test_editimage_palette
