// Every tool-box image and tool-bar button of the frame carries its picture, at its size, once
// the frame is loaded; the tool-bar buttons carry their grey look as well.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/mainwin/frame_fixture.h"

namespace test_frame_pictures {

namespace {

using frame_test::FrameTest;

struct Row {
    std::string name;
    int width, height;
};

void ExpectPicture(const std::string& name, const imaging::Picture& pic, int w, int h) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(pic.IsEmpty());
    EXPECT_EQ(pic.Width(), w);
    EXPECT_EQ(pic.Height(), h);
}

TEST_F(FrameTest, EveryToolBoxImageHasItsPicture) {
    frmOrvikmain& f = Frame();
    for (int i = 0; i < 20; ++i) {
        ExpectPicture("imgTools(" + std::to_string(i) + ")", f.imgTools[i].Picture(), 24, 24);
        // An image control takes its picture's size.
        EXPECT_EQ(f.imgTools[i].Width(), 24 * forms::TwipsPerPixel);
    }
}

TEST_F(FrameTest, EveryToolBarButtonHasItsPictureAndGreyLook) {
    frmOrvikmain& f = Frame();
    struct Button {
        std::string name;
        forms::GraphicalButton* button;
        int w, h;
    };
    std::vector<Button> table = {
        {"cmdMode(0)", &f.cmdMode[0], 24, 24},       {"cmdMode(1)", &f.cmdMode[1], 24, 24},
        {"cmdFileBrowse", &f.cmdFileBrowse, 24, 24}, {"cmdFileBrowse2", &f.cmdFileBrowse2, 10, 24},
        {"cmdNew", &f.cmdNew, 24, 24},               {"cmdOpen", &f.cmdOpen, 24, 24},
        {"cmdGIFaniNew", &f.cmdGIFaniNew, 24, 24},   {"cmdGIFaniOpen", &f.cmdGIFaniOpen, 24, 24},
        {"cmdGlass", &f.cmdGlass, 20, 20},
    };
    for (int i = 0; i < 6; ++i) table.push_back({"cmdZoom(" + std::to_string(i) + ")", &f.cmdZoom[i], 20, 20});
    for (int i = 0; i <= 10; ++i) {
        const bool narrow = i == 8 || i == 10;
        table.push_back({"cmdEditTB(" + std::to_string(i) + ")", &f.cmdEditTB[i], narrow ? 9 : 22, 22});
    }
    for (int i = 0; i < 4; ++i) table.push_back({"cmdRotate(" + std::to_string(i) + ")", &f.cmdRotate[i], 22, 22});

    for (const Button& b : table) {
        ExpectPicture(b.name, b.button->Picture(), b.w, b.h);
        ExpectPicture(b.name + " disabled", b.button->DisabledPicture(), b.w, b.h);
        // The grey look is another picture than the normal one.
        EXPECT_NE(b.button->Picture().Handle(), b.button->DisabledPicture().Handle()) << b.name;
    }
}

TEST_F(FrameTest, QuickScrollAndFullScreenPicturesHaveNormalAndGreyPictures) {
    frmOrvikmain& f = Frame();
    struct Pair {
        std::string name;
        forms::ControlArray<forms::Image>* images;
        int size;
    };
    const Pair table[] = {
        {"imgFullScreenView", &f.imgFullScreenView, 22},
        {"imgUpperLeft", &f.imgUpperLeft, 14},
        {"imgLowerRight", &f.imgLowerRight, 14},
        {"imgPanoramic", &f.imgPanoramic, 20},
    };
    for (const Pair& p : table)
        for (int i = 0; i < 2; ++i)
            ExpectPicture(p.name + "(" + std::to_string(i) + ")", (*p.images)[i].Picture(), p.size, p.size);
}

TEST_F(FrameTest, OptionAndColourPanelPicturesHaveTheirSizes) {
    frmOrvikmain& f = Frame();
    std::vector<std::pair<Row, const imaging::Picture*>> table;
    auto add = [&](const std::string& n, const imaging::Picture& p, int w, int h) { table.push_back({{n, w, h}, &p}); };
    for (int i = 0; i < 8; ++i) add("imgBrushStyle" + std::to_string(i), f.imgBrushStyle[i].Picture(), 16, 16);
    for (int i = 0; i < 9; ++i) add("imgPatternOption" + std::to_string(i), f.imgPatternOption[i].Picture(), 16, 16);
    for (int i = 0; i < 11; ++i)
        add("imgToolOptionLine" + std::to_string(i), f.imgToolOptionLine[i].Picture(), 40, 14);
    for (int i = 0; i < 10; ++i)
        add("imgRectangleOption" + std::to_string(i), f.imgRectangleOption[i].Picture(), 20, 16);
    for (int i = 0; i < 4; ++i) add("imgOvalType" + std::to_string(i), f.imgOvalType[i].Picture(), 20, 16);
    add("imgToErasePaintWhite", f.imgToErasePaintWhite.Picture(), 16, 16);
    add("imgHelpRegion0", f.imgHelpRegion[0].Picture(), 16, 16);
    add("imgHelpRegion1", f.imgHelpRegion[1].Picture(), 16, 16);
    add("imgPencil", f.imgPencil.Picture(), 16, 16);
    add("cmdAdjBrushSize0", f.cmdAdjBrushSize[0].Picture(), 12, 12);
    add("cmdAdjBrushSize1", f.cmdAdjBrushSize[1].Picture(), 12, 12);
    for (int i = 0; i < 2; ++i) {
        add("cmdColorChart" + std::to_string(i), f.cmdColorChart[i].Picture(), 16, 16);
        add("cmdPalette256" + std::to_string(i), f.cmdPalette256[i].Picture(), 16, 16);
        add("cmdPaletteWebSafe" + std::to_string(i), f.cmdPaletteWebSafe[i].Picture(), 16, 16);
    }
    add("imgBlackAndWhite", f.imgBlackAndWhite.Picture(), 16, 16);
    add("imgSwapColor", f.imgSwapColor.Picture(), 16, 16);
    add("imgCopyColorValues", f.imgCopyColorValues.Picture(), 16, 16);
    for (const auto& [row, pic] : table) ExpectPicture(row.name, *pic, row.width, row.height);
}

}  // namespace

}  // namespace test_frame_pictures
