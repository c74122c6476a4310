// The palette viewer driven as a user does: shown modally over an image, its swatches read
// from the box's own pixels, its tool tips from hovering.
#include "codecs/windows/frmOrvikPalette.h"
#include "core/clsDIB.h"
#include "platform/forms/forms.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "tests/test_util/keep_up.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace test_frmOrvikPalette {

namespace {

struct RGB {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const RGB&) const = default;
};
std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
const RGB kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGrey{192, 192, 192};

// A 32-bit image; pixel (x, y) with y the picture row from the top.
void MakePicture(clsDIB& dib, int w, int h, const std::function<RGB(int, int)>& at, bool topDown = false) {
    ASSERT_TRUE(dib.CreateBlankDIB(w, h, 32, 0xFFFFFF, topDown, true));
    for (int y = 0; y < h; ++y) {
        const int mem = topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = dib.DIBBitsPtr() + (size_t(mem) * w + x) * 4;
            RGB c = at(x, y);
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = 0;
        }
    }
}

// The colour the box shows at an inner pixel.
RGB Shown(const forms::PictureBox& box, int x, int y) {
    const uint32_t v = box.Bits()[size_t(y) * box.InnerWidthPixels() + x];
    return RGB{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

std::string TipAt(frmOrvikPalette& f, float X, float Y) {
    f.picPalette.MouseMove.Raise(0, 0, X, Y);
    return f.picPalette.ToolTipText();
}

// The user's mouse over the box, in pixels of its widget (border included).
void UserMoves(forms::PictureBox& box, int x, int y) {
    QWidget* w = box.Widget();
    const QPointF at(x, y);
    QMouseEvent ev(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

class PaletteWindow : public ::testing::Test {
protected:
    void SetUp() override {
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int flags) {
            boxes.emplace_back(prompt, title, flags);
            return forms::vbOK;
        });
    }
    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::UnloadAll();
    }
    // Shows the default instance modally; `drive` runs while it is up, then "O K" is clicked.
    int ShowWith(const std::function<void(frmOrvikPalette&)>& drive) {
        int seen = 0;
        forms::SetModalFormHook([&](forms::Form& form) {
            ++seen;
            auto& f = dynamic_cast<frmOrvikPalette&>(form);
            drive(f);
            f.cmdExit.DoClick();
        });
        frmOrvikPalette::ShowFor(source);
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikPalette>());
        // The opener's image is not kept past the unload.
        EXPECT_EQ(forms::Default<frmOrvikPalette>().Image, nullptr);
        EXPECT_FALSE(forms::IsFormLoaded("frmOrvikPalette"));
        return seen;
    }
    clsDIB image;
    clsDIB* source = &image;  // what the opener hands
    std::vector<std::tuple<std::string, std::string, int>> boxes;
};

TEST_F(PaletteWindow, DesignAndGrid) {
    MakePicture(image, 4, 4, [](int, int) { return kRed; });
    EXPECT_EQ(ShowWith([](frmOrvikPalette& f) {
                  EXPECT_EQ(f.Caption(), "Palette");
                  EXPECT_EQ(f.Width(), 3210);
                  // 5910 twips less the classic frame (18 + 2 x 3 pixels) would cut the button
                  // (5370 + 375 twips): the client holds it and 180 twips below.
                  EXPECT_EQ(f.Height(), 5910 + 375);
                  EXPECT_EQ(f.InnerWidthPixels(), 214 - 6);
                  EXPECT_EQ(f.InnerHeightPixels(), 395);
                  EXPECT_EQ(f.BorderStyle, 3);
                  EXPECT_FALSE(f.MinButton);
                  EXPECT_FALSE(f.MaxButton);
                  EXPECT_FALSE(f.ShowInTaskbar);
                  EXPECT_EQ(f.BackColor, 0xC0C0C0u);
                  EXPECT_EQ(f.cmdExit.Caption(), "O K");
                  EXPECT_EQ(f.cmdExit.Left(), 1050);
                  EXPECT_EQ(f.cmdExit.Top(), 5370);
                  EXPECT_EQ(f.GridColumnsValue(), 8);
                  EXPECT_EQ(f.GridRowsValue(), 32);
                  // 2865 x 5175 twips is 191 x 345 pixels, 187 x 341 inside the border.
                  EXPECT_EQ(f.CellWidthValue(), 23);
                  EXPECT_EQ(f.CellHeightValue(), 10);
                  EXPECT_EQ(f.picPalette.InnerWidthPixels(), 184);
                  EXPECT_EQ(f.picPalette.InnerHeightPixels(), 320);
                  EXPECT_EQ(f.picPalette.ScaleMode(), forms::vbUser);
                  EXPECT_DOUBLE_EQ(f.picPalette.ScaleWidth(), 8);
                  EXPECT_DOUBLE_EQ(f.picPalette.ScaleHeight(), 32);
              }),
              1);
    EXPECT_TRUE(boxes.empty());
}

// The button shows whole in the window: its widget lies inside the client area.
TEST_F(PaletteWindow, TheButtonShowsWhole) {
    MakePicture(image, 4, 4, [](int, int) { return kRed; });
    ShowWith([](frmOrvikPalette& f) {
        QWidget* client = f.Widget();
        QWidget* button = f.cmdExit.Widget();
        EXPECT_TRUE(client->rect().contains(button->geometry())) << button->geometry().bottom() << " "
                                                                 << client->height();
        EXPECT_EQ(button->height(), 25);
    });
}

TEST_F(PaletteWindow, TwoColoursBlackBelowRedAbove) {
    // Bottom rows black, the rest red: the scan starts at the bottom row, so black is entry 0.
    MakePicture(image, 5, 6, [](int, int y) { return y >= 4 ? kBlack : kRed; });
    ShowWith([](frmOrvikPalette& f) {
        EXPECT_EQ(f.ColorCountValue(), 2);
        ASSERT_EQ(f.PaletteBytesValue().size(), 1024u);
        const int cw = f.CellWidthValue(), ch = f.CellHeightValue();
        // Swatch interiors and their grey margins.
        EXPECT_EQ(Shown(f.picPalette, 1, 1), kBlack);
        EXPECT_EQ(Shown(f.picPalette, cw - 2, ch - 2), kBlack);
        EXPECT_EQ(Shown(f.picPalette, cw + 1, 1), kRed);
        EXPECT_EQ(Shown(f.picPalette, 2 * cw - 2, ch - 2), kRed);
        EXPECT_EQ(Shown(f.picPalette, 0, 0), kGrey);
        EXPECT_EQ(Shown(f.picPalette, cw - 1, 1), kGrey);
        EXPECT_EQ(Shown(f.picPalette, cw, 1), kGrey);
        EXPECT_EQ(Shown(f.picPalette, cw + 1, ch - 1), kGrey);
        EXPECT_EQ(Shown(f.picPalette, cw + 1, ch), kGrey);
        // Every other swatch shows the blank entries: black.
        for (int k = 2; k < 256; ++k) {
            const int r = k / 8, c = k % 8;
            ASSERT_EQ(Shown(f.picPalette, c * cw + cw / 2, r * ch + ch / 2), kBlack) << k;
            ASSERT_EQ(TipAt(f, c + 0.5f, r + 0.5f), "Pos: " + std::to_string(k) + "    (Outside range of colors used)");
        }
        EXPECT_EQ(Shown(f.picPalette, 8 * cw - 2, 32 * ch - 2), kBlack);
        EXPECT_EQ(Shown(f.picPalette, 8 * cw - 1, 32 * ch - 1), kGrey);
        EXPECT_EQ(TipAt(f, 0.5f, 0.5f), "Pos: 0    h0    RGB(0, 0, 0) ");
        EXPECT_EQ(TipAt(f, 1.99f, 0.01f), "Pos: 1    hFF    RGB(255, 0, 0) ");
        // The drawing is the box's persistent picture.
        EXPECT_EQ(f.picPalette.Picture().kind(), imaging::Picture::Kind::Bitmap);
    });
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PaletteWindow, HexTextOfPureColours) {
    struct Case {
        RGB colour;
        std::string tip;
    } cases[] = {
        {kRed, "Pos: 0    hFF    RGB(255, 0, 0) "},
        {kBlue, "Pos: 0    hFF0000    RGB(0, 0, 255) "},
        {RGB{0, 255, 0}, "Pos: 0    hFF00    RGB(0, 255, 0) "},
        {RGB{1, 2, 3}, "Pos: 0    h30201    RGB(1, 2, 3) "},
    };
    for (const Case& c : cases) {
        MakePicture(image, 3, 2, [&](int, int) { return c.colour; });
        ShowWith([&](frmOrvikPalette& f) {
            EXPECT_EQ(f.ColorCountValue(), 1);
            EXPECT_EQ(TipAt(f, 0.2f, 0.7f), c.tip);
            EXPECT_EQ(Shown(f.picPalette, 5, 5), c.colour);
        });
    }
}

TEST_F(PaletteWindow, TipIndicesAlongTheTopAndBottomRows) {
    // 256 colours, one per pixel of a 16 x 16 image.
    MakePicture(image, 16, 16, [](int x, int y) { return RGB{uint8_t(x * 16 + y), 7, uint8_t(255 - y)}; });
    ShowWith([](frmOrvikPalette& f) {
        EXPECT_EQ(f.ColorCountValue(), 256);
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(TipAt(f, c + 0.5f, 0.5f).rfind("Pos: " + std::to_string(c) + "    h", 0), 0u) << c;
            EXPECT_EQ(TipAt(f, c + 0.5f, 31.5f).rfind("Pos: " + std::to_string(248 + c) + "    h", 0), 0u) << c;
        }
        const int border = (forms::TwipsToPixels(f.picPalette.Width()) - f.picPalette.InnerWidthPixels()) / 2;
        const int cw = f.CellWidthValue(), ch = f.CellHeightValue();
        UserMoves(f.picPalette, border + 2 * cw + 1, border + 1 * ch + 1);
        EXPECT_EQ(f.picPalette.ToolTipText().rfind("Pos: 10    h", 0), 0u) << f.picPalette.ToolTipText();
        UserMoves(f.picPalette, border + 7 * cw + 3, border + 31 * ch + 3);
        EXPECT_EQ(f.picPalette.ToolTipText().rfind("Pos: 255    h", 0), 0u) << f.picPalette.ToolTipText();
    });
}

TEST_F(PaletteWindow, SwatchesFollowTheScanOrderOfTheBottomUpCopy) {
    // A top-down canvas image: the copy is bottom-up, so the bottom picture row still comes first.
    MakePicture(
        image, 3, 3,
        [](int x, int y) {
            if (y == 2) return x == 0 ? kBlue : kRed;
            return RGB{9, 9, 9};
        },
        true);
    ShowWith([](frmOrvikPalette& f) {
        EXPECT_EQ(f.ColorCountValue(), 3);
        EXPECT_EQ(TipAt(f, 0.5f, 0.5f), "Pos: 0    hFF0000    RGB(0, 0, 255) ");
        EXPECT_EQ(TipAt(f, 1.5f, 0.5f), "Pos: 1    hFF    RGB(255, 0, 0) ");
        EXPECT_EQ(TipAt(f, 2.5f, 0.5f), "Pos: 2    h90909    RGB(9, 9, 9) ");
        EXPECT_EQ(TipAt(f, 3.5f, 0.5f), "Pos: 3    (Outside range of colors used)");
    });
}

TEST_F(PaletteWindow, MoreThan256ColoursShowTheFirst256) {
    MakePicture(image, 20, 20, [](int x, int y) { return RGB{uint8_t(x), uint8_t(y), 100}; });
    ShowWith([](frmOrvikPalette& f) {
        EXPECT_EQ(f.ColorCountValue(), 256);
        // Bottom row (y = 19) first, from the left: entries 0..19 are (x, 19, 100).
        EXPECT_EQ(TipAt(f, 3.5f, 0.5f), "Pos: 3    h641303    RGB(3, 19, 100) ");
        // Entry 255 is the 16th pixel of the 13th row from the bottom: (15, 7, 100).
        EXPECT_EQ(TipAt(f, 7.5f, 31.5f), "Pos: 255    h64070F    RGB(15, 7, 100) ");
    });
}

TEST_F(PaletteWindow, OutsideTheGrid) {
    MakePicture(image, 2, 2, [](int, int) { return kRed; });
    ShowWith([](frmOrvikPalette& f) {
        // Below the grid: an index past 255, whose components cannot be read.
        EXPECT_EQ(TipAt(f, 0.5f, 40.2f), "Pos: 320    (Outside range of colors used)");
        // Left of it (a captured drag): the fraction is dropped toward zero; components stay 0.
        EXPECT_EQ(TipAt(f, -1.5f, 0.5f), "Pos: -1    h0    RGB(0, 0, 0) ");
    });
}

TEST_F(PaletteWindow, OtherBoxSizesGiveOtherCells) {
    MakePicture(image, 2, 2, [](int, int) { return kRed; });
    struct Case {
        int w, h;  // twips
        int cw, ch;
    } cases[] = {{4000, 6000, 32, 12}, {1500, 3000, 12, 6}, {2865, 5175, 23, 10}};
    for (const Case& c : cases) {
        frmOrvikPalette f;
        f.Image = &image;
        f.picPalette.Move(180, 180, c.w, c.h);
        forms::SetModalFormHook([&](forms::Form&) {
            EXPECT_EQ(f.CellWidthValue(), c.cw) << c.w;
            EXPECT_EQ(f.CellHeightValue(), c.ch) << c.h;
            EXPECT_EQ(f.picPalette.InnerWidthPixels(), 8 * c.cw);
            EXPECT_EQ(f.picPalette.InnerHeightPixels(), 32 * c.ch);
            EXPECT_EQ(Shown(f.picPalette, c.cw + 1, 1), kBlack);  // entry 1: a blank entry
            EXPECT_EQ(Shown(f.picPalette, 1, 1), kRed);
            EXPECT_EQ(TipAt(f, 0.5f, 0.5f), "Pos: 0    hFF    RGB(255, 0, 0) ");
            f.cmdExit.DoClick();
        });
        f.Show(forms::Modal);
        EXPECT_FALSE(f.Loaded());
    }
}

TEST_F(PaletteWindow, NoImageMeansNoPalette) {
    // An empty canvas image, and no image at all: the message, and the window unloads.
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 1) source = nullptr;
        boxes.clear();
        EXPECT_EQ(ShowWith([](frmOrvikPalette&) {}), 0) << variant;
        ASSERT_EQ(boxes.size(), 1u) << variant;
        EXPECT_EQ(std::get<0>(boxes[0]), "Failed to obtain color palette for current image");
        EXPECT_EQ(std::get<1>(boxes[0]), "Orvik Vevud & Ivedazir AVU Zodere");
        EXPECT_EQ(std::get<2>(boxes[0]), forms::vbOKOnly);
    }
}

TEST_F(PaletteWindow, ShownAgainAfterUnloadStartsAfresh) {
    MakePicture(image, 2, 1, [](int x, int) { return x ? kRed : kBlue; });
    ShowWith([](frmOrvikPalette& f) { EXPECT_EQ(f.ColorCountValue(), 2); });
    MakePicture(image, 1, 1, [](int, int) { return kRed; });
    ShowWith([](frmOrvikPalette& f) {
        EXPECT_EQ(f.ColorCountValue(), 1);
        EXPECT_EQ(TipAt(f, 1.5f, 0.5f), "Pos: 1    (Outside range of colors used)");
        EXPECT_EQ(Shown(f.picPalette, f.CellWidthValue() + 2, 2), kBlack);
    });
}

// A look at the window over an image of 200 colours (run under Xvfb with the xcb platform and
// ORVIK_KEEP_UP or ORVIK_GRAB_DIR set).
TEST_F(PaletteWindow, DISABLED_Screenshot) {
    MakePicture(image, 20, 10, [](int x, int y) {
        return RGB{uint8_t(x * 12), uint8_t(y * 25), uint8_t(255 - x * 6 - y * 10)};
    });
    ShowWith([](frmOrvikPalette& f) { test_keep_up::KeepUp(f.Window(), "palette"); });
}

}  // namespace

}  // namespace test_frmOrvikPalette
