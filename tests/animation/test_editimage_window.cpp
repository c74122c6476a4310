// The frame editor's window: what its first opening takes from the animation and from the last
// opening, its labels and status panels, its menus, the zoom buttons and the magnification list
// with their limits, the layout at the minimum size and maximised, and its ways of closing.
#include <numeric>
#include <string>
#include <vector>

#include "platform/forms/menu.h"
#include "tests/animation/editimage_window_fixture.h"

namespace test_editimage_window {

namespace {

using namespace anim_test;
using forms::TwipsToPixels;
using E = frmOrvikGIFaniEditImage;

// Eight entries, fewer than the global table's 16, so the palette labels and the colour lookup
// give different results for the two tables. Entry 3 packs to 0x030201, red in the low byte.
// Entries of the global table have a red that is a multiple of 16, so a red of 1 cannot occur
// there, and the remembered-colour tests rest on that.
const std::vector<RGB> kLocal = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200},    {1, 2, 3},
                                 {50, 60, 70},  {80, 90, 100}, {110, 120, 130}, {140, 150, 160}};

// Frame 1 on the global table, opaque; frame 2 a 10 x 8 frame at (5, 7) with a local table of
// 8 colours and transparent index 3; frame 3 on the global table with transparent index 2 (its
// inside).
GLAnim Mixed() {
    // Frame 1 stays as Frames makes it. The changes below touch frame 2, which is index 1, and
    // then the transparent index of frame 3.
    GLAnim a = Frames(3);
    GLFrame& f = a.frames[1];
    f.w = 10;
    f.h = 8;
    f.left = 5;
    f.top = 7;
    f.local = kLocal;
    // The pixel buffer has to be resized with the frame: it is indexed as y * w + x, so 10 x 8
    // needs 80 entries and the old size would no longer match the new width.
    f.px.assign(size_t(f.w) * f.h, 0);
    // Diagonal stripes that use all eight entries: pixel (0, 0) is index 0, (3, 0) is index 3, the
    // transparent one, and (9, 7) is 16 % 8 = 0. A frame loaded with swapped axes, a wrong offset
    // or its transparent pixels left out would therefore show in a pixel comparison.
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) f.px[size_t(y) * f.w + x] = uint8_t((x + y) % 8);
    f.transparent = 3;
    a.frames[2].transparent = 2;
    return a;
}

// Entry i of the fixtures' global table.
uint32_t GlobalColour(int i) { return uint32_t(i * 16) | uint32_t(255 - i * 16) << 8 | uint32_t(i * 5) << 16; }

// ---- First opening ----

TEST_F(EditorWindowTest, FirstOpeningTakesBrushOneAndTheFirstEntryOfTheFramesPalette) {
    const std::string path = Write("walk.gif", Frames(3));
    Edit(path, 2, [&](E& e) {
        EXPECT_EQ(e.cboBrushSize.ListCount(), 20);
        EXPECT_EQ(e.cboBrushSize.ListIndex(), 0);
        EXPECT_EQ(e.Viewport.BrushSize(), 1);
        // What is remembered is the list index and not the size: brush size 1 is stored as 0.
        EXPECT_EQ(basOrvikMain::EditFrameLastBrushSize, 0);
        // The colour is entry 0 of the table the palette panel filled.
        const uint32_t entry0 = uint32_t(e.FramePalette[0][0]) | uint32_t(e.FramePalette[1][0]) << 8 |
                                uint32_t(e.FramePalette[2][0]) << 16;
        // The swatch, the canvas and the remembered value are three copies of the drawing colour.
        // PickFirstColor has to set them together, so the tests compare all three.
        EXPECT_EQ(e.picColorToUse.BackColor, entry0);
        EXPECT_EQ(e.Viewport.ColorToUse(), entry0);
        EXPECT_EQ(basOrvikMain::EditFrameLastColor, int32_t(entry0));
        // With the frame's own palette in the table, nothing remembered gives its entry 0.
        FillFramePalette(e);
        // -1 cannot be mistaken for a colour, since a packed colour takes 24 bits and is never
        // negative. The first opening has already stored a colour here, so it is reset before the
        // choice is made again.
        basOrvikMain::EditFrameLastColor = -1;
        e.PickFirstColor();
        EXPECT_EQ(e.picColorToUse.BackColor, GlobalColour(0));
        EXPECT_EQ(e.Viewport.ColorToUse(), GlobalColour(0));
        EXPECT_EQ(basOrvikMain::EditFrameLastColor, int32_t(GlobalColour(0)));
    });
    // -1 is the result of an editor that closes without applying its edit. Choosing a colour does
    // not change that.
    EXPECT_EQ(editorResult, -1);
}

// One remembered value and the colour that must come out of PickFirstColor. The remembered value
// is signed so that it can hold -1, the expected one is a packed colour.
struct RememberedColourCase {
    const char* name;
    int32_t remembered;
    uint32_t expected;
};

// PickFirstColor keeps a remembered colour if it matches an entry that the frame's palette really
// has, and otherwise falls back to entry 0. Black matches the unused entries from 16 on, so a
// search over all 256 would wrongly keep it. The out-of-range value has entry 5 in its low 24
// bits, 0x19AF50, with a bit set above them: it must be compared whole, not masked first.
TEST_F(EditorWindowTest, ARememberedColourIsKeptOnlyWhenTheFramesPaletteHasIt) {
    // The global table has 16 entries; entries 16 to 255 of the editor's table are black.
    const RememberedColourCase cases[] = {
        {"entry 5", int32_t(GlobalColour(5)), GlobalColour(5)},
        {"entry 15", int32_t(GlobalColour(15)), GlobalColour(15)},
        {"not in the palette", 0x030201, GlobalColour(0)},
        {"black, only beyond the palette's entries", 0x000000, GlobalColour(0)},
        {"none yet", -1, GlobalColour(0)},
        {"out of range", 0x1000000 | int32_t(GlobalColour(5)), GlobalColour(0)},
    };
    const std::string path = Write("walk.gif", Frames(2));
    Edit(path, 1, [&](E& e) {
        // The table must hold the frame's palette before PickFirstColor runs, because that is
        // where the colours are looked up.
        FillFramePalette(e);
        for (const RememberedColourCase& c : cases) {
            // Set anew for every case, since PickFirstColor overwrites it with the colour it chose
            // and the next case would otherwise start from that.
            basOrvikMain::EditFrameLastColor = c.remembered;
            e.PickFirstColor();
            EXPECT_EQ(e.picColorToUse.BackColor, c.expected) << c.name;
            EXPECT_EQ(e.Viewport.ColorToUse(), c.expected) << c.name;
            EXPECT_EQ(basOrvikMain::EditFrameLastColor, int32_t(c.expected)) << c.name;
        }
    });
}

// The search range follows the table the frame uses. 0x030201 is entry 3 of the local table and is
// kept; entry 5 of the global table, valid for frame 1, is not among the eight local entries, so
// the choice falls back to local entry 0.
TEST_F(EditorWindowTest, ALocalPalettesEntriesCountInsteadOfTheGlobalOnes) {
    // Frame 2's local table (8 entries) has (1, 2, 3); the global one has not.
    const std::string path = Write("mixed.gif", Mixed());
    Edit(path, 2, [&](E& e) {
        FillFramePalette(e);
        basOrvikMain::EditFrameLastColor = 0x030201;
        e.PickFirstColor();
        EXPECT_EQ(e.picColorToUse.BackColor, 0x030201u);
        basOrvikMain::EditFrameLastColor = int32_t(GlobalColour(5));
        e.PickFirstColor();
        EXPECT_EQ(e.picColorToUse.BackColor, Colour(kLocal[0]));
    });
}

// The list has 20 entries, so valid indices run from 0 to 19. 19 is kept and gives brush size 20,
// while 20 is one past the end and falls back to index 0 and brush size 1. The fallback is written
// back as well, so a bad value does not survive the opening.
TEST_F(EditorWindowTest, TheRememberedBrushSizeIsSelectedWhenTheListHasIt) {
    const struct {
        int16_t remembered;
        int index;
    } cases[] = {{-1, 0}, {0, 0}, {7, 7}, {19, 19}, {20, 0}, {300, 0}};
    const std::string path = Write("walk.gif", Frames(1));
    for (const auto& c : cases) {
        basOrvikMain::EditFrameLastBrushSize = c.remembered;
        // A separate opening for each case, because the remembered index is taken up while the
        // window opens and not afterwards.
        Edit(path, 1, [&](E& e) {
            EXPECT_EQ(e.cboBrushSize.ListIndex(), c.index) << c.remembered;
            EXPECT_EQ(e.Viewport.BrushSize(), c.index + 1) << c.remembered;
            EXPECT_EQ(basOrvikMain::EditFrameLastBrushSize, c.index) << c.remembered;
        });
    }
}

TEST_F(EditorWindowTest, BrushSizeAndColourAreRememberedForTheNextOpening) {
    const std::string path = Write("walk.gif", Frames(2));
    Edit(path, 1, [&](E& e) {
        // Selecting an entry in the list sets the canvas brush to index + 1 and remembers the
        // index, here 19 for size 20.
        e.cboBrushSize.SetListIndex(19);
        EXPECT_EQ(e.Viewport.BrushSize(), 20);
        e.SetDrawingColor(GlobalColour(5));
    });
    // Read after Edit has returned: the values live in basOrvikMain and not in the window, which
    // is how they outlast it.
    EXPECT_EQ(basOrvikMain::EditFrameLastBrushSize, 19);
    EXPECT_EQ(basOrvikMain::EditFrameLastColor, int32_t(GlobalColour(5)));
    Edit(path, 2, [&](E& e) {
        EXPECT_EQ(e.cboBrushSize.ListIndex(), 19);
        EXPECT_EQ(e.Viewport.BrushSize(), 20);
    });
}

// ---- Labels and panels ----

TEST_F(EditorWindowTest, PaletteAndTransparencyLabelsDescribeTheEditedFrame) {
    // One row for each frame of Mixed: global table and opaque, local table with transparency,
    // global table with transparency. The swatch colour is looked up in the table that the frame
    // itself uses, so index 3 of frame 2 means kLocal[3] and not global entry 3.
    const struct {
        int frame;
        const char* scope;
        const char* entries;
        const char* transparency;
        bool swatch;
        uint32_t swatchColour;
    } cases[] = {
        {1, "Orig:  Global palette", "Palette entries:  16", "(No transparent color)", false, 0},
        {2, "Orig:  Local palette", "Palette entries:  8", "Transparent color (at index 3)", true, Colour(kLocal[3])},
        {3, "Orig:  Global palette", "Palette entries:  16", "Transparent color (at index 2)", true, GlobalColour(2)},
    };
    const std::string path = Write("mixed.gif", Mixed());
    for (const auto& c : cases) {
        Edit(path, c.frame, [&](E& e) {
            EXPECT_EQ(e.lblPaletteScope.Caption(), c.scope) << c.frame;
            EXPECT_EQ(e.lblPaletteEntries.Caption(), c.entries) << c.frame;
            EXPECT_EQ(e.lblTranspColor.Caption(), c.transparency) << c.frame;
            EXPECT_EQ(e.picTranspColor.Visible(), c.swatch) << c.frame;
            // Without a transparent colour the swatch is hidden and its colour means nothing, so
            // it is left unchecked.
            if (c.swatch) {
                EXPECT_EQ(e.picTranspColor.BackColor, c.swatchColour) << c.frame;
            }
            // The frame's palette is the one in use after opening, so the button that would load
            // it again is disabled.
            EXPECT_EQ(e.lblWhichPalette.Caption(), "Frame Palette");
            EXPECT_FALSE(e.cmdLoadPal[0].Enabled());
        });
    }
}

TEST_F(EditorWindowTest, StatusPanelsShowTheFrameItsSizeAndItsPlace) {
    const std::string path = Write("mixed.gif", Mixed());
    Edit(path, 2, [&](E& e) {
        // Frame numbers start at 1 here, while a.frames in Mixed starts at 0: frame 2 is
        // a.frames[1].
        EXPECT_EQ(e.FrameNo, 2);
        EXPECT_EQ(e.FrameCount, 3);
        // The size of the animation's screen, which differs from the edited frame's own 10 x 8.
        // Mixing up the two would show here and in the size panel.
        EXPECT_EQ(e.BgdWidth, 40);
        EXPECT_EQ(e.BgdHeight, 30);
        // The name without folder and extension.
        EXPECT_EQ(e.BaseFileName, "mixed");
        EXPECT_EQ(Panel(e, 0), "Frame  2");
        EXPECT_EQ(Panel(e, 1), "Size:  10 x 8");
        EXPECT_EQ(Panel(e, 2), "Start:  [5, 7]");
        EXPECT_EQ(Panel(e, 3), "");
    });
}

TEST_F(EditorWindowTest, TheFrameAsLoadedShowsItsTransparentPixelsInTheTransparentColour) {
    const std::string path = Write("mixed.gif", Mixed());
    Edit(path, 2, [&](E& e) {
        // Asserted and not just expected, because the loop below reads pixels up to (9, 7) and
        // makes no sense on an image of another size.
        ASSERT_EQ(e.DIBorig.DIBWidth(), 10);
        ASSERT_EQ(e.DIBorig.DIBHeight(), 8);
        // The frame lands at (0, 0) whatever its place on the screen.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(PixelAt(e.DIBorig, x, y), Colour(kLocal[(x + y) % 8])) << x << "," << y;
    });
    // Frame 3 has index 2 inside an area of index 15. The corner shows entry 15 and the middle,
    // although transparent, shows entry 2 and not the background.
    Edit(path, 3, [&](E& e) {
        ASSERT_EQ(e.DIBorig.DIBWidth(), 40);
        EXPECT_EQ(PixelAt(e.DIBorig, 0, 0), GlobalColour(15));
        EXPECT_EQ(PixelAt(e.DIBorig, 20, 15), GlobalColour(2));
    });
}

// The state that the rest of the editor's code may take for granted after the first activation:
// magnification 1, no tool chosen, hand scrolling on, and the drawing options at their defaults. A
// change of a default in the canvas control or in the window's set-up shows here first.
TEST_F(EditorWindowTest, FirstActivationSetsTheCanvasUpForEditing) {
    const std::string path = Write("walk.gif", Frames(2));
    Edit(path, 1, [&](E& e) {
        ucViewport& v = e.Viewport;
        EXPECT_EQ(v.Magnify(), 1);
        EXPECT_EQ(v.CanvasOp(), CanvasOpHandScroll);
        EXPECT_EQ(v.ViewportScreenMode(), ViewportScreenModeEdit);
        EXPECT_EQ(v.TransparentColor(), 0xFFFFFFu);
        EXPECT_TRUE(v.HandScrollEnabled());
        EXPECT_TRUE(v.TurnOnXYlines());
        EXPECT_TRUE(v.SuspendCanvasResizeByEdgeDragging());
        EXPECT_TRUE(v.SuspendRegionResizeByEdgeDragging());
        EXPECT_TRUE(v.FormIsActive());
        EXPECT_FALSE(v.UseAlternativeRegionMarquee());
        EXPECT_EQ(v.MagnifyGlassFactor(), 1);
        EXPECT_EQ(v.BrushStyle(), 0);
        EXPECT_EQ(v.RectangleType(), 0);
        EXPECT_EQ(v.LineType(), 0);
        EXPECT_EQ(v.OvalType(), 0);
        EXPECT_EQ(v.FillPattern(), 0);
        EXPECT_FALSE(v.AllowAntialiasing());
        EXPECT_FALSE(v.ArcAntialiasing());
        EXPECT_FALSE(v.OvalEnhancement());
        EXPECT_TRUE(v.OvalOverEdgeAllowed());
        EXPECT_EQ(e.ckbAllowAntialias.Value(), forms::vbUnchecked);
        // The canvas stands 12 pixels below the transparent-colour swatch.
        EXPECT_EQ(e.ViewportTop, TwipsToPixels(e.picTranspColor.Top()) + TwipsToPixels(e.picTranspColor.Height()) + 12);
        // ViewportTop is kept in pixels while the controls are placed in twips, so a comparison
        // needs the conversion.
        EXPECT_EQ(TwipsToPixels(v.Top()), e.ViewportTop);
        EXPECT_FALSE(e.cmdTB[1].Enabled());
        EXPECT_FALSE(e.cmdTB[2].Enabled());
        for (int i : {0, 3, 4}) EXPECT_TRUE(e.cmdTB[i].Enabled()) << i;
        EXPECT_TRUE(e.picProgressContainer.Visible());
        EXPECT_FALSE(e.picProgress.Visible());
        EXPECT_FALSE(e.picContainerLeft[1].Visible());
        EXPECT_TRUE(e.picContainerLeft[0].Visible());
        // Appearance 0 on the tool images, together with the two hidden shpTool shapes, is how the
        // window shows that no tool is chosen.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(e.imgTools[i].Appearance(), 0) << i;
        EXPECT_FALSE(e.shpTool[0].Visible());
        EXPECT_FALSE(e.shpTool[1].Visible());
        EXPECT_EQ(e.UndoPathPrefix, basOrvikMain::TempFolder + "Framexxx");
        // 8 columns of 32 rows make 256 cells, one for each entry of the editor's colour table,
        // even if the frame's palette has fewer.
        EXPECT_EQ(e.PaletteColumns, 8);
        EXPECT_EQ(e.PaletteRows, 32);
        EXPECT_GT(e.PaletteCellWidth, 0);
        EXPECT_GT(e.PaletteCellHeight, 0);
        // The box is sized from whole cells plus 2 pixels, so a cell width of 10 would give 82.
        // Sizing the box first and dividing would leave a partly covered strip at the edge.
        EXPECT_EQ(TwipsToPixels(e.picPalette.Width()), 8 * e.PaletteCellWidth + 2);
        EXPECT_EQ(TwipsToPixels(e.picPalette.Height()), 32 * e.PaletteCellHeight + 2);
        // The multi-frame panel takes the tool column's rectangle.
        EXPECT_EQ(e.picContainerLeft[1].Left(), e.picContainerLeft[0].Left());
        EXPECT_EQ(e.picContainerLeft[1].Top(), e.picContainerLeft[0].Top());
        EXPECT_EQ(e.picContainerLeft[1].Width(), e.picContainerLeft[0].Width());
        EXPECT_EQ(e.picContainerLeft[1].Height(), e.picContainerLeft[0].Height());
        EXPECT_EQ(TwipsToPixels(e.picContainerLeft[0].Left()), 2);
        EXPECT_EQ(e.picContainerLeft[0].Top(),
                  e.picToolBar.Top() + e.picToolBar.Height() + e.picProgressContainer.Height() + 2 * kTw);
        EXPECT_FALSE(e.Busy);
        // Cleared at the end of the first activation. A later activation finds it false and leaves
        // out the set-up, which would otherwise reset the user's edit.
        EXPECT_FALSE(e.FirstActivation);
    });
}

// Activation also happens when the user comes back from another window. The changed caption serves
// as a marker: if the set-up ran again, it would put the text about transparency back, and the
// chosen colour and brush would be lost too.
TEST_F(EditorWindowTest, LaterActivationsLeaveTheEditAlone) {
    const std::string path = Write("walk.gif", Frames(2));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        e.cboBrushSize.SetListIndex(4);
        e.SetDrawingColor(0x123456);
        e.lblTranspColor.SetCaption("kept");
        e.Activate();
        EXPECT_EQ(e.lblTranspColor.Caption(), "kept");
        EXPECT_EQ(e.Viewport.ColorToUse(), 0x123456u);
        EXPECT_EQ(e.Viewport.BrushSize(), 5);
    });
}

// The menu bar: every item with its caption and shortcut, in order.
TEST_F(EditorWindowTest, TheMenuBarHoldsEveryCommandWithItsShortcut) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        // Each row gives an item, the menu that must hold it, its caption and its shortcut, empty
        // where it has none. In a caption a single & marks the access key and && shows as one
        // ampersand, so both belong to the expected text.
        const struct {
            forms::Menu* item;
            forms::Menu* parent;
            const char* caption;
            const char* shortcut;
        } items[] = {
            {&e.mnuFileSaveFrame, &e.mnuFile, "&Save Frame  (As Separate Single Frame File) ....", ""},
            {&e.mnuFileApplyToCurrentFrame, &e.mnuFile, "&Apply Edit To Current Frame (To Replace Original Frame)",
             ""},
            {&e.mnuFileApplyToMultiFrames, &e.mnuFile, "Apply &Edit To Multi Frames ....", ""},
            {&e.mnuFileReload, &e.mnuFile, "&Reload", ""},
            {&e.mnuFileClose, &e.mnuFile, "&Close", ""},
            {&e.mnuEditUndoAll, &e.mnuEdit, "Undo &All", "Ctrl+A"},
            {&e.mnuEditUndo, &e.mnuEdit, "U&ndo", "Ctrl+U"},
            {&e.mnuEditRedo, &e.mnuEdit, "&Redo", "Ctrl+R"},
            {&e.mnuEditCut, &e.mnuEdit, "C&ut / Erase Region", "Ctrl+X"},
            {&e.mnuEditCutAndCopy, &e.mnuEdit, "Cut && Cop&y", "Ctrl+Y"},
            {&e.mnuEditCopy, &e.mnuEdit, "&Copy", "Ctrl+C"},
            {&e.mnuEditPaste, &e.mnuEdit, "&Paste", "Ctrl+V"},
            {&e.mnuEditPasteTransparent, &e.mnuEdit, "Paste &Transparent Per Designated Color ....", ""},
            {&e.mnuEditCleanseAreasOutsideRegion, &e.mnuEdit, "Cleanse Areas &Outside Region", ""},
            {&e.mnuRotateSub[0], &e.mnuRotate, "Flip &Horizontal   (Region Or Whole)", ""},
            {&e.mnuRotateSub[1], &e.mnuRotate, "Flip &Vertical   (Region Or Whole)", ""},
            {&e.mnuRotateSub[2], &e.mnuRotate, "Turn &Left 90 Degree   (Region Or Whole)", ""},
            {&e.mnuRotateSub[3], &e.mnuRotate, "Turn &Right 90 Degree   (Region Or Whole)", ""},
            {&e.mnuRotateSub[4], &e.mnuRotate, "-", ""},
            {&e.mnuRotateSub[5], &e.mnuRotate, "Rotate At Any &Angle  (Whole)  ....", ""},
            {&e.mnuTextSub[0], &e.mnuText, "&Ordinary ....", ""},
            {&e.mnuTextSub[1], &e.mnuText, "&Hollow ....", ""},
            {&e.mnuTextSub[2], &e.mnuText, "E&mbossed  (On Non-White) ....", ""},
            {&e.mnuTextSub[3], &e.mnuText, "E&ngraved  (On Non-White) ....", ""},
            {&e.mnuTextSub[4], &e.mnuText, "&Shadowed ....", ""},
            {&e.mnuTextSub[5], &e.mnuText, "&Bordered ....", ""},
            {&e.mnuInquiryColorCount, &e.mnuInquiry, "&Colors Count", ""},
            {&e.mnuHelpSub[0], &e.mnuHelp, "&Help", ""},
        };
        for (const auto& it : items) {
            EXPECT_EQ(it.item->Caption(), it.caption);
            EXPECT_EQ(it.item->Shortcut, it.shortcut) << it.caption;
            // Checks the link from the item to its menu. The order within a menu is checked
            // separately below, and just for File and the start of Edit.
            EXPECT_EQ(it.item->ParentMenu(), it.parent) << it.caption;
        }
        const std::vector<forms::Menu*> top = e.TopMenus();
        std::vector<std::string> captions;
        for (forms::Menu* m : top) captions.push_back(m->Caption());
        EXPECT_EQ(captions, (std::vector<std::string>{"&File", "&Edit", "&Rotate", "Te&xt", "I&nquiry", "&Help"}));
        // File: Save Frame, -, the two Apply items, -, Reload, -, Close.
        std::vector<std::string> file;
        for (forms::Menu* m : e.mnuFile.Items()) file.push_back(m->Caption());
        // Asserted because the next lines index into the list up to 6.
        ASSERT_EQ(file.size(), 8u);
        EXPECT_EQ(file[1], "-");
        EXPECT_EQ(file[4], "-");
        EXPECT_EQ(file[6], "-");
        // Edit: the three undo items first, then a separator.
        EXPECT_EQ(e.mnuEdit.Items()[0], &e.mnuEditUndoAll);
        EXPECT_EQ(e.mnuEdit.Items()[3]->Caption(), "-");
        EXPECT_EQ(e.cmdTB[0].ToolTipText(), "Save frame (as single frame file)");
        EXPECT_EQ(e.cmdEditTB[0].ToolTipText(), "Undo all");
        EXPECT_EQ(e.cmdEditTB[1].ToolTipText(), "Undo");
        EXPECT_EQ(e.cmdEditTB[2].ToolTipText(), "Redo");
        EXPECT_EQ(e.cmdZoom[0].ToolTipText(), "Zoom in");
        EXPECT_EQ(e.cmdZoom[1].ToolTipText(), "Zoom out");
        EXPECT_EQ(e.cmdZoom[2].ToolTipText(), "Original");
        EXPECT_EQ(e.cboMagnify.ToolTipText(), "x 100 percent");
        EXPECT_EQ(e.cmdLoadPal[0].Caption(), "Frame Palette");
        EXPECT_EQ(e.cmdLoadPal[1].Caption(), "Custom Palette");
        EXPECT_EQ(e.cmdApplyToMultiFrames[0].Caption(), "Abort");
        EXPECT_EQ(e.cmdApplyToMultiFrames[1].Caption(), "Proceed");
        EXPECT_EQ(e.lblTickSelection[0].Caption(), "Apply Edit To Frames Ticked Below");
        EXPECT_EQ(e.lblTickSelection[1].Caption(), "(Toggle tick / untick all)");
        EXPECT_EQ(e.picTranspColor.ToolTipText(), "Click as selected color for Paint/Fill ....");
        EXPECT_EQ(e.Caption(), "Edit Image");
    });
}

// ---- Zoom ----

TEST_F(EditorWindowTest, ZoomButtonsStepBetweenOneAndEight) {
    // The default frame of 40 x 30 stays far below the size limits at 8 (320 x 240), so nothing
    // but the range 1 to 8 stops the zoom here.
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        ASSERT_TRUE(e.HasImage());
        EXPECT_TRUE(e.cmdZoom[0].Enabled());
        // At magnification 1 there is nothing to zoom out of and the original size already shows,
        // so both buttons are off.
        EXPECT_FALSE(e.cmdZoom[1].Enabled());
        EXPECT_FALSE(e.cmdZoom[2].Enabled());
        // Zoom out at 1 does nothing.
        e.cmdZoom_Click(1);
        // The handler was called directly, past the disabled button, so the lower limit has to be
        // kept by the handler itself.
        EXPECT_EQ(e.Viewport.Magnify(), 1);
        // Seven clicks go from 1 to 8. After each one the list must follow at index m - 1 and
        // panel 4 must show the displayed size, not the image's: at 3 it reads "120 x 90".
        for (int m = 2; m <= 8; ++m) {
            e.cmdZoom[0].DoClick();
            EXPECT_EQ(e.Viewport.Magnify(), m);
            EXPECT_EQ(e.cboMagnify.ListIndex(), m - 1);
            EXPECT_EQ(Panel(e, 4), std::to_string(40 * m) + " x " + std::to_string(30 * m));
            EXPECT_TRUE(e.cmdZoom[1].Enabled());
            EXPECT_TRUE(e.cmdZoom[2].Enabled());
        }
        EXPECT_FALSE(e.cmdZoom[0].Enabled());
        // Zoom in at 8 does nothing.
        e.cmdZoom_Click(0);
        EXPECT_EQ(e.Viewport.Magnify(), 8);
        e.cmdZoom[1].DoClick();
        EXPECT_EQ(e.Viewport.Magnify(), 7);
        EXPECT_TRUE(e.cmdZoom[0].Enabled());
        // Original goes straight from 7 to 1, without the steps between.
        e.cmdZoom[2].DoClick();
        EXPECT_EQ(e.Viewport.Magnify(), 1);
        EXPECT_EQ(e.cboMagnify.ListIndex(), 0);
        EXPECT_EQ(Panel(e, 4), "40 x 30");
        EXPECT_FALSE(e.cmdZoom[1].Enabled());
    });
}

// The magnification has no change to make here, but the button must still do its other work:
// release the tool, clear the readout and show the size. A shortcut that returns early when the
// magnification is already 1 would break this.
TEST_F(EditorWindowTest, OriginalSizeAtOneReleasesTheToolAndStaysAtOne) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        e.imgTools_Click(0);
        // Asserted so that the checks below prove a release. If no tool had been chosen, they
        // would pass without one.
        ASSERT_EQ(e.Viewport.CanvasOp(), CanvasOpPaint);
        // A marker text, since the panel may be empty already and its clearing would go unnoticed.
        e.lblStatusPanel[3].SetCaption("readout");
        e.cmdZoom_Click(2);
        EXPECT_EQ(e.Viewport.Magnify(), 1);
        EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpHandScroll);
        EXPECT_EQ(e.imgTools[0].Appearance(), 0);
        EXPECT_FALSE(e.shpTool[0].Visible());
        EXPECT_EQ(Panel(e, 3), "");
        EXPECT_EQ(Panel(e, 4), "40 x 30");
    });
}

TEST_F(EditorWindowTest, ZoomWithoutAnImageDoesNothing) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        e.Viewport.DIB.ClearUp();
        // The image was removed directly and not by a command of the editor, so the buttons are
        // refreshed by hand.
        e.UpdateZoomButtons();
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(e.cmdZoom[i].Enabled()) << i;
        e.cmdZoom_Click(0);
        EXPECT_EQ(e.Viewport.Magnify(), 1);
        // Choosing from the list must be harmless too: no magnification, and no message about
        // limits, as there is no image to measure.
        e.cboMagnify.SetListIndex(3);
        EXPECT_EQ(e.Viewport.Magnify(), 1);
        EXPECT_TRUE(boxes.empty());
    });
}

// One choice in the magnification list and its outcome. Indices are one below the magnification:
// index 2 stands for 3.
struct ListZoomCase {
    const char* name;
    int w, h;
    int startIndex;   // the list's index before the choice
    int chosen;       // the index chosen
    const char* box;  // the message, or "" for none
    // After a refusal the list must not stay on the refused entry. In every row it ends one below
    // magnifyAfter, so the list and the canvas agree.
    int indexAfter;
    int magnifyAfter;
};

// The two limits are tested apart. 2000 x 2000 at 3 gives 6000 x 6000 = 36,000,000 pixels, too
// many although both sides are under 32760. 5000 x 20 at 7 gives 35000 x 140, just 4,900,000
// pixels but too wide; at 6 it is 30000 wide and passes. A width of 16400 is already 32800 at 2.
TEST_F(EditorWindowTest, TheMagnificationListRefusesDisplaysBeyondTheLimits) {
    const ListZoomCase cases[] = {
        {"2000 x 2000 at 3 is over 25,000,000 pixels", 2000, 2000, 1, 2,
         "Will result in W x H exceeding the max set (25,000,000 pixels).", 1, 2},
        {"2000 x 2000 at 2 is fine", 2000, 2000, 0, 1, "", 1, 2},
        {"5000 wide at 7 is over 32760 pixels", 5000, 20, 0, 6, "Will result in W or H exceeding the max 32760", 0, 1},
        {"5000 wide at 7 from 3 goes back to 3", 5000, 20, 2, 6, "Will result in W or H exceeding the max 32760", 2, 3},
        {"5000 wide at 6 is fine", 5000, 20, 0, 5, "", 5, 6},
        {"wider than 32760 at 2 from 3 goes back to 1", 16400, 2, 0, 1,
         "Will result in W or H exceeding the max 32760", 0, 1},
    };
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        for (const ListZoomCase& c : cases) {
            UseImage(e, c.w, c.h);
            e.cboMagnify.SetListIndex(c.startIndex);
            // Makes sure that the starting magnification was itself accepted, otherwise the values
            // after the choice would say nothing about going back.
            ASSERT_EQ(e.Viewport.Magnify(), c.startIndex + 1) << c.name;
            e.imgTools_Click(0);
            // Cleared after the start has been set up, so that what is counted below comes from
            // the choice alone.
            boxes.clear();
            e.cboMagnify.SetListIndex(c.chosen);
            if (*c.box) {
                // Exactly one message: putting the list back after a refusal changes its index
                // again, and that must not ask or complain a second time.
                ASSERT_EQ(boxes.size(), 1u) << c.name;
                EXPECT_EQ(boxes[0].prompt, c.box) << c.name;
                EXPECT_EQ(boxes[0].title, E::BoxTitle) << c.name;
                EXPECT_EQ(boxes[0].flags, forms::vbOKOnly) << c.name;
            } else {
                EXPECT_TRUE(boxes.empty()) << c.name;
            }
            EXPECT_EQ(e.cboMagnify.ListIndex(), c.indexAfter) << c.name;
            EXPECT_EQ(e.Viewport.Magnify(), c.magnifyAfter) << c.name;
            // The list keeps the tool and the size panel.
            EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpPaint) << c.name;
            e.imgTools_Click(0);
        }
    });
}

// The button looks one step ahead. At 5 an image 5000 wide could still go to 30000, so the button
// is on; at 6 the next step would be 35000, so it is off, although the present display is within
// the limits. The user thus meets no message from the button, unlike from the list.
TEST_F(EditorWindowTest, ZoomInIsDisabledWhereTheNextStepWouldPassTheLimits) {
    const struct {
        int w, h, magnify;
        bool in;
    } cases[] = {
        {2000, 2000, 1, true},   // 4000 x 4000 = 16,000,000
        {2000, 2000, 2, false},  // 6000 x 6000 = 36,000,000
        {5000, 20, 5, true},     // 30000 wide
        {5000, 20, 6, false},    // 35000 wide
        {40, 30, 7, true},
        {40, 30, 8, false},
    };
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        for (const auto& c : cases) {
            UseImage(e, c.w, c.h);
            e.cboMagnify.SetListIndex(c.magnify - 1);
            ASSERT_EQ(e.Viewport.Magnify(), c.magnify);
            EXPECT_EQ(e.cmdZoom[0].Enabled(), c.in) << c.w << " x " << c.h << " at " << c.magnify;
            // Zooming out makes the display smaller, so it depends on the magnification alone and
            // never on the limits.
            EXPECT_EQ(e.cmdZoom[1].Enabled(), c.magnify > 1);
            // A call from code refuses as the disabled button does.
            e.cmdZoom_Click(0);
            EXPECT_EQ(e.Viewport.Magnify(), c.in ? c.magnify + 1 : c.magnify) << c.w << " at " << c.magnify;
            // Back to 1 before the next, possibly larger, image is put in, so that it does not
            // start at the magnification of the last case.
            e.cboMagnify.SetListIndex(0);
        }
    });
}

// A picture floating at the top-left corner of the canvas, as a paste leaves it.
void FloatRedSquare(E& e) {
    // Sets by hand the state that a paste leaves in the canvas: the region tool, the picture and
    // its mask, the paste flag, and at last the dragging frame. The picture must be there before
    // PrepareRegionDragging is called.
    ucViewport& v = e.Viewport;
    v.SetCanvasOp(CanvasOpRectangleRegion);
    // 0x0000FF is red, as red stands in the low byte. The mask below has the same 6 x 6 size,
    // because the two are laid over each other pixel by pixel.
    v.DIBregion.CreateBlankDIB(6, 6, 32, 0x0000FF);
    v.DIBmask.CreateBlankDIB(6, 6, 32, 0x000000);
    v.SetPasteOn(true);
    // Neither transparent nor translucent, so the square covers the image fully and pixel (1, 1)
    // must be plain red once it is put down.
    v.SetRegionTransparent(false);
    v.SetRegionTranslucent(false);
    // The frame is given in displayed pixels and by its last pixel, not its width: six pixels run
    // from 0 to 5, so the far corner is (5, 5) at magnification 1 and (10, 10) at 2.
    const int m = v.Magnify();
    v.PrepareRegionDragging(0, 0, m * 5, m * 5);
}

// The two ways of zooming treat a floating region differently on purpose. The list only changes
// the magnification, while a button first ends the tool, which draws the region into the image and
// so has to record an undo step.
TEST_F(EditorWindowTest, AZoomButtonPutsAFloatingRegionDownAndTheListKeepsItFloating) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        FloatRedSquare(e);
        ASSERT_TRUE(e.Viewport.RegionMoveReady());
        // The list: the region keeps floating, the tool stays.
        e.cboMagnify.SetListIndex(1);
        EXPECT_EQ(e.Viewport.Magnify(), 2);
        EXPECT_TRUE(e.Viewport.RegionMoveReady());
        EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpRectangleRegion);
        // Taken after the list was used, so the step counted below can come from the button alone.
        const int16_t before = e.UndoIndex;
        // No file may exist under the next number yet. Without this check, the file found after
        // the click could be one that was there before.
        EXPECT_FALSE(basOrvikMain::FileExists(e.UndoSnapshotPath(before + 1)));
        // A button: the region ends where it lies, in the image, and the state with it is a step.
        e.cmdZoom_Click(0);
        EXPECT_EQ(e.UndoIndex, before + 1);
        EXPECT_TRUE(basOrvikMain::FileExists(e.UndoSnapshotPath(before + 1)));
        EXPECT_EQ(e.Viewport.Magnify(), 3);
        EXPECT_FALSE(e.Viewport.RegionMoveReady());
        EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpHandScroll);
        // (1, 1) lies in the square, which covers 0 to 5 both ways, and (20, 20) lies outside it.
        // The second check shows that putting the region down changed nothing beyond its own area.
        EXPECT_EQ(PixelAt(e.Viewport.DIB, 1, 1), 0x0000FFu);
        EXPECT_EQ(PixelAt(e.Viewport.DIB, 20, 20), PixelAt(e.DIBorig, 20, 20));
    });
}

// Scroll values count displayed pixels, so they must grow with the magnification for the same part
// to stay in view: 300 at 1 is 600 at 2 and 900 at 3, and the way back gives 300 again. Buttons
// and list are mixed because both have to keep the view.
TEST_F(EditorWindowTest, ZoomKeepsTheViewOverTheSamePartOfTheImage) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        UseImage(e, 1200, 900);
        e.Viewport.SetScrollValues(300, 200, true);
        int32_t x = 0, y = 0;
        e.Viewport.GetScrollValues(x, y);
        // Confirms that the position was taken as given. Were it limited by the scroll range, the
        // multiples below would not hold.
        ASSERT_EQ(x, 300);
        ASSERT_EQ(y, 200);
        e.cmdZoom_Click(0);
        e.Viewport.GetScrollValues(x, y);
        EXPECT_EQ(x, 600);
        EXPECT_EQ(y, 400);
        e.cboMagnify.SetListIndex(2);
        e.Viewport.GetScrollValues(x, y);
        EXPECT_EQ(x, 900);
        EXPECT_EQ(y, 600);
        e.cmdZoom_Click(2);
        e.Viewport.GetScrollValues(x, y);
        EXPECT_EQ(x, 300);
        EXPECT_EQ(y, 200);
    });
}

// ---- Layout ----

int Right(forms::Control& c) { return TwipsToPixels(c.Left()) + TwipsToPixels(c.Width()); }

// Checks the whole layout against the window's present inner size, so it can follow any resize.
// Positions are compared in pixels, as the layout is worked out in them. The caller says whether
// the window is maximised, and that decides how many status panels count.
void ExpectLayout(E& e, bool maximised, const char* what) {
    const int innerW = e.InnerWidthPixels(), innerH = e.InnerHeightPixels();
    const int barW = TwipsToPixels(e.picStatusBar.Width());
    // The bar starts at pixel 1 and is one pixel narrower than the inside, so it ends exactly at
    // the right edge.
    EXPECT_EQ(barW, innerW - 1) << what;
    EXPECT_EQ(TwipsToPixels(e.picStatusBar.Left()), 1) << what;
    EXPECT_EQ(TwipsToPixels(e.picStatusBar.Top()) + TwipsToPixels(e.picStatusBar.Height()), innerH)
        << what;
    EXPECT_EQ(e.picStatusPanel[5].Visible(), !maximised) << what;
    // Maximised, the corner panel is hidden and panel 4 takes its place as the last one.
    const int last = maximised ? 4 : 5;
    EXPECT_EQ(Right(e.picStatusPanel[last]), barW - 2) << what;
    int packed = 0;
    // Panels 1 to last are packed against the right end with gaps of 2 pixels. Their widths are
    // added up on the way, since panel 0 gets what is left.
    for (int i = 1; i <= last; ++i) {
        packed += TwipsToPixels(e.picStatusPanel[i].Width());
        if (i < last) {
            EXPECT_EQ(Right(e.picStatusPanel[i]) + 2, TwipsToPixels(e.picStatusPanel[i + 1].Left()))
                << what << " " << i;
        }
    }
    // Each visible panel costs 2 pixels besides its width, so 12 go with six panels and 10 with
    // five. With a bar of 900 and packed widths of 500, panel 1 starts at 390 and panel 0 is 388
    // wide, which leaves the gap of 2 between them.
    EXPECT_EQ(TwipsToPixels(e.picStatusPanel[0].Width()), barW - packed - (maximised ? 10 : 12)) << what;
    // Its label follows it, inside the panel's edge.
    EXPECT_EQ(e.lblStatusPanel[0].Width(), e.picStatusPanel[0].Width() - 6 * kTw) << what;
    // Each label stands a pixel into its panel's client area and is as high as it.
    for (int i = 0; i < 5; ++i) {
        forms::Label& l = e.lblStatusPanel[i];
        EXPECT_EQ(l.Left(), kTw) << what << " " << i;
        EXPECT_EQ(l.Top(), 0) << what << " " << i;
        EXPECT_EQ(TwipsToPixels(l.Height()), e.picStatusPanel[i].InnerHeightPixels()) << what << " " << i;
        // The label must not reach past the inside of its panel, where its text would be cut off.
        EXPECT_LE(Right(l), e.picStatusPanel[i].InnerWidthPixels()) << what << " " << i;
    }
    EXPECT_LE(Right(e.picStatusPanel[0]), TwipsToPixels(e.picStatusPanel[1].Left())) << what;
    // The canvas fills the rest right of the tool column down to the status bar.
    const int left = Right(e.picContainerLeft[0]) + 4;
    EXPECT_EQ(TwipsToPixels(e.Viewport.Left()), left) << what;
    EXPECT_EQ(TwipsToPixels(e.Viewport.Top()), e.ViewportTop) << what;
    // The width is what remains to the inner right edge, so the canvas's right side moves with the
    // window while its left side stays at the tool column.
    EXPECT_EQ(TwipsToPixels(e.Viewport.Width()), innerW - left) << what;
    // The canvas ends 4 pixels above the status bar. With an inner height of 700, a top of 100 and
    // a bar of 20 it is 576 high.
    EXPECT_EQ(TwipsToPixels(e.Viewport.Height()),
              innerH - e.ViewportTop - TwipsToPixels(e.picStatusBar.Height()) - 4)
        << what;
}

TEST_F(EditorWindowTest, MaximisingHidesTheCornerPanelAndWidensPanelZero) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        // The first activation puts the corner panel into the bar's corner.
        const forms::PictureBox& corner = e.picStatusPanel[5];
        EXPECT_EQ(corner.Left() + corner.Width(), e.picStatusBar.Width());
        EXPECT_EQ(corner.Top() + corner.Height(), e.picStatusBar.Height());
        EXPECT_TRUE(corner.Visible());
        // Made a little wider first, so that the next move is a real change of size and the layout
        // runs even if the window already stands at its minimum.
        e.Move(0, 0, E::MinWidthTwips + 150, E::MinHeightTwips);
        e.Move(0, 0, E::MinWidthTwips, E::MinHeightTwips);
        ExpectLayout(e, false, "minimum");
        const int narrow = e.picStatusPanel[0].Width();
        // The state is set before the move, because the layout reads it during the resize to
        // decide whether the corner panel shows.
        e.SetWindowState(forms::vbMaximized);
        e.Move(0, 0, 1400 * kTw, 900 * kTw);
        ExpectLayout(e, true, "maximised");
        EXPECT_GT(e.picStatusPanel[0].Width(), narrow);
        e.SetWindowState(forms::vbNormal);
        e.Move(0, 0, 1000 * kTw, 700 * kTw);
        ExpectLayout(e, false, "restored");
    });
}

// Width and height are held to their minimum independently: 15000 x 4000 keeps its width and has
// just its height raised. The layout is checked each time because it must fit the corrected size
// and not the one asked for.
TEST_F(EditorWindowTest, TheWindowIsNeverSmallerThanItsMinimum) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        const struct {
            int w, h, wantW, wantH;
        } cases[] = {
            {5000, 4000, E::MinWidthTwips, E::MinHeightTwips},
            {15000, 4000, 15000, E::MinHeightTwips},
            {5000, 12000, E::MinWidthTwips, 12000},
            {15000, 12000, 15000, 12000},
        };
        for (const auto& c : cases) {
            e.Move(0, 0, c.w, c.h);
            EXPECT_EQ(e.Width(), c.wantW) << c.w << " x " << c.h;
            EXPECT_EQ(e.Height(), c.wantH) << c.w << " x " << c.h;
            ExpectLayout(e, false, "after a resize");
        }
    });
}

// A resize changes the canvas's size under the region. The region must be placed again and go on
// floating with its tool, not be dropped or put down by the resize.
TEST_F(EditorWindowTest, AMaximisedWindowRePlacesAFloatingRegion) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        FloatRedSquare(e);
        e.SetWindowState(forms::vbMaximized);
        e.Move(0, 0, 1400 * kTw, 900 * kTw);
        EXPECT_TRUE(e.Viewport.RegionMoveReady());
        EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpRectangleRegion);
    });
}

// ---- Closing ----

TEST_F(EditorWindowTest, TheCloseBoxAsksOnlyWhileTheMultiFramePanelIsOpen) {
    const std::string path = Write("walk.gif", Frames(2));
    Edit(path, 1, [&](E& e) {
        // Swapping the two containers is what makes the multi-frame panel count as open, as they
        // share one place in the window.
        e.picContainerLeft[0].SetVisible(false);
        e.picContainerLeft[1].SetVisible(true);
        answer = [](const std::string&) { return forms::vbNo; };
        // A No cancels the close: UserClose returns false and the window stays loaded, so the same
        // editor can be closed again below.
        EXPECT_FALSE(e.UserClose());
        EXPECT_TRUE(e.Loaded());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Abort selection and close Image Edit screen?\r\n");
        EXPECT_EQ(boxes[0].title, E::BoxTitle);
        EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
        answer = [](const std::string&) { return forms::vbYes; };
        EXPECT_TRUE(e.UserClose());
        EXPECT_FALSE(e.Loaded());
        // The first refusal is not remembered; the second attempt asks again.
        EXPECT_EQ(boxes.size(), 2u);
    });
    EXPECT_EQ(editorResult, -1);
    // Emptied so that the check at the end covers the opening with the panel closed and nothing
    // else.
    boxes.clear();
    Edit(path, 1, [&](E& e) {
        EXPECT_TRUE(e.UserClose());
        EXPECT_FALSE(e.Loaded());
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(editorResult, -1);
}

// The question belongs to the user's way of closing. Unload from code goes past it, so code that
// closes the editor cannot be held up by a message box.
TEST_F(EditorWindowTest, ClosingFromCodeAsksNothingEvenWithThePanelOpen) {
    const std::string path = Write("walk.gif", Frames(2));
    Edit(path, 1, [&](E& e) {
        e.picContainerLeft[1].SetVisible(true);
        EXPECT_TRUE(forms::Unload(e));
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(editorResult, -1);
}

// The result must stay -1 unless an edit was applied, because the caller uses it to tell whether
// the animation changed. An image that was painted on but not applied counts as cancelled like the
// others, and no question is asked to save it.
TEST_F(EditorWindowTest, EveryCloseButTheApplyPathsLeavesCancelled) {
    const std::string path = Write("walk.gif", Frames(2));
    const struct {
        const char* name;
        std::function<void(E&)> close;
    } cases[] = {
        {"close box", [](E& e) { e.UserClose(); }},
        {"from code", [](E& e) { forms::Unload(e); }},
        {"left open", [](E&) {}},
        {"after painting", [](E& e) {
             EnsureImage(e);
             // Paints straight into the image and then raises the canvas's own event, which is how
             // the editor learns of a change and records the undo step.
             gdi::SetPixelV(e.Viewport.DIB.DIBhDC(), 3, 3, 0x0000FF);
             e.Viewport.NotifyToPrepareUndo.Raise();
             e.UserClose();
         }},
    };
    for (const auto& c : cases) {
        Edit(path, 2, c.close);
        EXPECT_EQ(editorResult, -1) << c.name;
    }
}

// The first opening leaves marks on its controls. The second must show the values of frame 2, so
// nothing may carry over through the window; what is meant to last is kept outside it.
TEST_F(EditorWindowTest, EachOpeningIsAFreshWindow) {
    const std::string path = Write("walk.gif", Frames(2));
    Edit(path, 1, [&](E& e) {
        e.lblTranspColor.SetCaption("old");
        e.picTranspColor.SetVisible(true);
    });
    Edit(path, 2, [&](E& e) {
        EXPECT_EQ(e.FrameNo, 2);
        EXPECT_EQ(e.lblTranspColor.Caption(), "(No transparent color)");
        EXPECT_FALSE(e.picTranspColor.Visible());
        EXPECT_TRUE(e.cmdTB[0].Enabled());
    });
}

}  // namespace

namespace {

using namespace anim_test;

TEST_F(EditorWindowTest, AFrameNumberThatNamesNoFrameLoadsNothing) {
    const std::string path = Write("walk.gif", Frames(3));
    // Numbers that would wrap onto a frame in 16 bits name none either.
    const struct {
        // A full int, so that numbers beyond 16 bits reach the editor unchanged. 65537 and -65535
        // would both become 1 when cut to 16 bits and load frame 1 by mistake.
        int frame;
        bool loads;
    } cases[] = {{3, true}, {1, true}, {4, false}, {0, false}, {-1, false}, {65537, false}, {98306, false}, {-65535, false}};
    Open(path, [&](frmOrvikGIFani& w) {
        for (const auto& c : cases) {
            const std::string text = std::to_string(c.frame);
            // Built by hand and passed to Open directly, since the request itself is looked at
            // afterwards.
            FrameEditRequest request{.frame = c.frame, .fileName = "walk"};
            // The checks sit in a callback. Without this flag an editor that never opened would
            // pass as if they had held.
            bool ran = false;
            driveEditor = [&](frmOrvikGIFaniEditImage& e) {
                ran = true;
                // A bad number does not keep the window from opening; it opens without an image.
                // The frame count comes from the animation and must be right in either case.
                EXPECT_EQ(e.DIBorig.DIBhDIB() != nullptr, c.loads) << text;
                if (!c.loads) {
                    EXPECT_EQ(e.lblTranspColor.Caption(), "(No transparent color)") << text;
                    EXPECT_EQ(e.FrameWidth, 0) << text;
                }
                EXPECT_EQ(e.FrameCount, 3) << text;
            };
            frmOrvikGIFaniEditImage::Open(w, request);
            // The callback refers to locals of this turn of the loop, ran and text among them, so
            // it must not stay installed once they are gone.
            driveEditor = nullptr;
            EXPECT_TRUE(ran) << text;
            // Opening and leaving the editor without applying must not mark the frames as changed,
            // whether a frame was loaded or not.
            EXPECT_FALSE(request.framesChanged) << text;
        }
    });
}

}  // namespace

}  // namespace test_editimage_window
