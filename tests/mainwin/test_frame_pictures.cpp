// Every tool-box image and tool-bar button of the frame carries its own picture once the frame is
// loaded, pixel for pixel as its resource file holds it; the tool-bar buttons carry their grey
// look as well; the picture buttons of the option panels have their pictures and tool tips.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/mainwin/frame_fixture.h"
#include "tests/test_util/resource_pixels.h"

namespace test_frame_pictures {

namespace {

using frame_test::FrameTest;
using testutil::ShowsResource;

// One expected picture. It points at the picture the control holds, so a table must be used while
// the frame that owns the control is still alive.
struct Row {
    std::string control;
    const imaging::Picture* picture;
    std::string resource;
};

// Compares every row, since a failed EXPECT lets the loop go on. One run therefore names all the
// controls with a wrong picture, not just the first.
void ExpectPictures(const std::vector<Row>& table) {
    for (const Row& r : table) EXPECT_TRUE(ShowsResource(*r.picture, r.resource)) << r.control;
}

// The position in the list of names is the index of the image, so the order of the names is what
// is being tested. Swapping two of them makes both rows fail, even though each picture exists
// somewhere in the tool box.
TEST_F(FrameTest, EveryToolBoxImageHasItsPicture) {
    frmOrvikmain& f = Frame();
    const char* tools[20] = {"tool_paint",          "tool_erase",          "tool_fill",          "tool_polygon",
                             "tool_line",           "tool_arc",            "tool_bezier",        "tool_bezier_filled",
                             "tool_rectangle",      "tool_rectangle_filled", "tool_oval",        "tool_oval_filled",
                             "tool_stamp",          "tool_spray",          "tool_select_rectangle", "tool_select_oval",
                             "tool_lasso",          "tool_replace_color",  "tool_color_picker",  "tool_clear"};
    std::vector<Row> table;
    for (int i = 0; i < 20; ++i) {
        // Takes the address of the control's own picture. Nothing is compared until the whole
        // table is built.
        table.push_back({"imgTools(" + std::to_string(i) + ")", &f.imgTools[i].Picture(), tools[i]});
        // An image control takes its picture's size.
        EXPECT_EQ(f.imgTools[i].Width(), 24 * forms::TwipsPerPixel);
    }
    ExpectPictures(table);
}

// Checks two pictures for each button, the normal one and the one for the disabled state. The
// table leads to the button and not to one picture, unlike the shared table of the other tests
// here, so that both can be read from the same row.
TEST_F(FrameTest, EveryToolBarButtonHasItsPictureAndGreyLook) {
    frmOrvikmain& f = Frame();
    struct Button {
        std::string name;
        forms::GraphicalButton* button;
        std::string resource;
    };
    std::vector<Button> table = {
        {"cmdMode(0)", &f.cmdMode[0], "tb_mode_view"},          {"cmdMode(1)", &f.cmdMode[1], "tb_mode_paint"},
        {"cmdFileBrowse", &f.cmdFileBrowse, "tb_file_browse"},  {"cmdFileBrowse2", &f.cmdFileBrowse2, "tb_file_browse_paint"},
        {"cmdNew", &f.cmdNew, "tb_new"},                        {"cmdOpen", &f.cmdOpen, "tb_open"},
        {"cmdGIFaniNew", &f.cmdGIFaniNew, "tb_gifani_new"},     {"cmdGIFaniOpen", &f.cmdGIFaniOpen, "tb_gifani_open"},
        {"cmdGlass", &f.cmdGlass, "tb_glass"},
    };
    // There are six zoom buttons but three pictures, so the remainder of the index picks the name:
    // buttons 0 and 3 share the first, 1 and 4 the second, 2 and 5 the third. The two sets of
    // buttons must keep the same order.
    const char* zoom[3] = {"tb_zoom_in", "tb_zoom_out", "tb_zoom_original"};
    for (int i = 0; i < 6; ++i) table.push_back({"cmdZoom(" + std::to_string(i) + ")", &f.cmdZoom[i], zoom[i % 3]});
    const char* edit[11] = {"tb_undo_all", "tb_undo",    "tb_redo",   "tb_cut",           "tb_copy",  "tb_paste",
                            "tb_paste_transparent", "tb_brighten", "tb_brighten_exclude", "tb_darken", "tb_darken_exclude"};
    // The row's name carries the index, as in "cmdEditTB(6)", so that a failure points at one
    // button of the array. Index 6 must show "tb_paste_transparent".
    for (int i = 0; i <= 10; ++i) table.push_back({"cmdEditTB(" + std::to_string(i) + ")", &f.cmdEditTB[i], edit[i]});
    const char* rotate[4] = {"tb_flip_horizontal", "tb_flip_vertical", "tb_turn_left", "tb_turn_right"};
    for (int i = 0; i < 4; ++i) table.push_back({"cmdRotate(" + std::to_string(i) + ")", &f.cmdRotate[i], rotate[i]});

    for (const Button& b : table) {
        EXPECT_TRUE(ShowsResource(b.button->Picture(), b.resource)) << b.name;
        // The name of the grey resource is built from the normal one, "tb_undo" giving
        // "tb_undo_grey". A new button in the table therefore needs both resources.
        EXPECT_TRUE(ShowsResource(b.button->DisabledPicture(), b.resource + "_grey")) << b.name << " disabled";
    }
}

// These are pairs of image controls and not buttons with a disabled state: element 0 carries the
// normal picture and element 1 the grey one. The grey look comes from showing the other image, so
// each image needs its own check.
TEST_F(FrameTest, QuickScrollAndFullScreenPicturesHaveNormalAndGreyPictures) {
    frmOrvikmain& f = Frame();
    struct Pair {
        std::string name;
        forms::ControlArray<forms::Image>* images;
        std::string resource;
    };
    const Pair table[] = {
        {"imgFullScreenView", &f.imgFullScreenView, "tb_full_screen"},
        {"imgUpperLeft", &f.imgUpperLeft, "tb_upper_left"},
        {"imgLowerRight", &f.imgLowerRight, "tb_lower_right"},
        {"imgPanoramic", &f.imgPanoramic, "tb_panoramic"},
    };
    // The row holds a pointer to the whole array, because the normal and the grey resource belong
    // to two different controls of it.
    for (const Pair& p : table) {
        EXPECT_TRUE(ShowsResource((*p.images)[0].Picture(), p.resource)) << p.name << "(0)";
        EXPECT_TRUE(ShowsResource((*p.images)[1].Picture(), p.resource + "_grey")) << p.name << "(1)";
    }
}

TEST_F(FrameTest, OptionAndColourPanelPicturesAreTheirFiles) {
    frmOrvikmain& f = Frame();
    std::vector<Row> table;
    // Collects a row and compares nothing yet. It keeps the address of the picture passed in, so
    // the argument has to be a picture that lives in its control and not a temporary, which would
    // be gone by the time the table is read.
    auto add = [&](const std::string& control, const imaging::Picture& p, const std::string& resource) {
        table.push_back({control, &p, resource});
    };
    // The loop bounds are the numbers of images drawn for each option group, and the index is also
    // the end of the resource name: image 3 must show "brush_style_3". The images need not match
    // the option buttons in number, as there are eight here for nine brush styles.
    for (int i = 0; i < 8; ++i) add("imgBrushStyle" + std::to_string(i), f.imgBrushStyle[i].Picture(), "brush_style_" + std::to_string(i));
    for (int i = 0; i < 9; ++i) add("imgPatternOption" + std::to_string(i), f.imgPatternOption[i].Picture(), "pattern_" + std::to_string(i));
    for (int i = 0; i < 11; ++i) add("imgToolOptionLine" + std::to_string(i), f.imgToolOptionLine[i].Picture(), "line_type_" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        add("imgRectangleOption" + std::to_string(i), f.imgRectangleOption[i].Picture(), "rectangle_type_" + std::to_string(i));
    for (int i = 0; i < 4; ++i) add("imgOvalType" + std::to_string(i), f.imgOvalType[i].Picture(), "oval_type_" + std::to_string(i));
    add("imgToErasePaintWhite", f.imgToErasePaintWhite.Picture(), "erase_to_white");
    // Both help images are expected to show the same resource, so this one name stands in two
    // rows.
    add("imgHelpRegion0", f.imgHelpRegion[0].Picture(), "help_region");
    add("imgHelpRegion1", f.imgHelpRegion[1].Picture(), "help_region");
    add("imgPencil", f.imgPencil.Picture(), "pencil");
    add("cmdAdjBrushSize0", f.cmdAdjBrushSize[0].Picture(), "brush_size_up");
    add("cmdAdjBrushSize1", f.cmdAdjBrushSize[1].Picture(), "brush_size_down");
    // Each of these three palette buttons exists twice, and both copies share one picture. The
    // index goes into the row's name only, not into the resource name.
    for (int i = 0; i < 2; ++i) {
        add("cmdColorChart" + std::to_string(i), f.cmdColorChart[i].Picture(), "color_chart");
        add("cmdPalette256" + std::to_string(i), f.cmdPalette256[i].Picture(), "palette_256");
        add("cmdPaletteWebSafe" + std::to_string(i), f.cmdPaletteWebSafe[i].Picture(), "palette_web_safe");
    }
    add("imgBlackAndWhite", f.imgBlackAndWhite.Picture(), "black_and_white");
    add("imgSwapColor", f.imgSwapColor.Picture(), "swap_colors");
    add("imgCopyColorValues", f.imgCopyColorValues.Picture(), "copy_color_values");
    ExpectPictures(table);
}

// Checks three things for each button: its style, its picture and its tool tip. The elements of an
// array differ in both picture and tip, so two buttons in the wrong order fail on both counts.
TEST_F(FrameTest, OptionPanelPictureButtonsHavePicturesAndToolTips) {
    frmOrvikmain& f = Frame();
    struct Button {
        std::string name;
        forms::CommandButton* button;
        std::string resource, tip;
    } table[] = {
        {"cmdRegionOperation(0)", &f.cmdRegionOperation[0], "region_border", "Create Border"},
        {"cmdRegionOperation(1)", &f.cmdRegionOperation[1], "region_shadow", "Add Dropdown Shadow"},
        {"cmdStampLoad(0)", &f.cmdStampLoad[0], "stamp_load_text", "Load text"},
        {"cmdStampLoad(1)", &f.cmdStampLoad[1], "stamp_load_image", "Load image"},
    };
    for (const Button& b : table) {
        EXPECT_EQ(int(b.button->Style), 1) << b.name << " is a picture button";
        EXPECT_TRUE(ShowsResource(b.button->Picture(), b.resource)) << b.name;
        EXPECT_EQ(b.button->ToolTipText(), b.tip) << b.name;
    }
}

}  // namespace

}  // namespace test_frame_pictures
