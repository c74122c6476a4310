// The program's own pictures: every one that the windows place is there, decodes at the size the
// windows are laid out for, and shows the caller's back colour through its see-through pixels.
#include "platform/forms/respicture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/basic/resources.h"
#include "platform/gdi/gdi.h"

namespace test_respicture {

namespace {

// Pictures of tool-bar buttons come in three looks: the name itself (normal), name + "_lit"
// (the pointer is over it) and name + "_grey" (disabled).
struct Pic {
    const char* name;
    int w, h;
    bool threeLooks = false;
};

const Pic kPictures[] = {
    // The tool box, imgTools(0..19) in this order.
    {"tool_paint", 24, 24}, {"tool_erase", 24, 24}, {"tool_fill", 24, 24}, {"tool_polygon", 24, 24},
    {"tool_line", 24, 24}, {"tool_arc", 24, 24}, {"tool_bezier", 24, 24}, {"tool_bezier_filled", 24, 24},
    {"tool_rectangle", 24, 24}, {"tool_rectangle_filled", 24, 24}, {"tool_oval", 24, 24},
    {"tool_oval_filled", 24, 24}, {"tool_stamp", 24, 24}, {"tool_spray", 24, 24}, {"tool_select_rectangle", 24, 24},
    {"tool_select_oval", 24, 24}, {"tool_lasso", 24, 24}, {"tool_replace_color", 24, 24},
    {"tool_color_picker", 24, 24}, {"tool_clear", 24, 24},
    // The tool bar, left to right.
    {"tb_mode_view", 24, 24, true}, {"tb_mode_paint", 24, 24, true}, {"tb_file_browse", 24, 24, true},
    {"tb_file_browse_paint", 10, 24, true}, {"tb_new", 24, 24, true}, {"tb_open", 24, 24, true},
    {"tb_gifani_new", 24, 24, true}, {"tb_gifani_open", 24, 24, true}, {"tb_zoom_in", 20, 20, true},
    {"tb_zoom_out", 20, 20, true}, {"tb_zoom_original", 20, 20, true}, {"tb_glass", 20, 20, true},
    {"tb_undo_all", 22, 22, true}, {"tb_undo", 22, 22, true}, {"tb_redo", 22, 22, true}, {"tb_cut", 22, 22, true},
    {"tb_copy", 22, 22, true}, {"tb_paste", 22, 22, true}, {"tb_paste_transparent", 22, 22, true},
    {"tb_brighten", 22, 22, true}, {"tb_brighten_exclude", 9, 22, true}, {"tb_darken", 22, 22, true},
    {"tb_darken_exclude", 9, 22, true}, {"tb_flip_horizontal", 22, 22, true}, {"tb_flip_vertical", 22, 22, true},
    {"tb_turn_left", 22, 22, true}, {"tb_turn_right", 22, 22, true}, {"tb_full_screen", 22, 22, true},
    {"tb_upper_left", 14, 14, true}, {"tb_lower_right", 14, 14, true}, {"tb_panoramic", 20, 20, true},
    // Option panels, brush and colour panels, status bar.
    {"brush_style_0", 16, 16}, {"brush_style_1", 16, 16}, {"brush_style_2", 16, 16}, {"brush_style_3", 16, 16},
    {"brush_style_4", 16, 16}, {"brush_style_5", 16, 16}, {"brush_style_6", 16, 16}, {"brush_style_7", 16, 16},
    {"pattern_0", 16, 16}, {"pattern_1", 16, 16}, {"pattern_2", 16, 16}, {"pattern_3", 16, 16},
    {"pattern_4", 16, 16}, {"pattern_5", 16, 16}, {"pattern_6", 16, 16}, {"pattern_7", 16, 16},
    {"pattern_8", 16, 16}, {"line_type_0", 40, 14}, {"line_type_1", 40, 14}, {"line_type_2", 40, 14},
    {"line_type_3", 40, 14}, {"line_type_4", 40, 14}, {"line_type_5", 40, 14}, {"line_type_6", 40, 14},
    {"line_type_7", 40, 14}, {"line_type_8", 40, 14}, {"line_type_9", 40, 14}, {"line_type_10", 40, 14},
    {"rectangle_type_0", 20, 16}, {"rectangle_type_1", 20, 16}, {"rectangle_type_2", 20, 16},
    {"rectangle_type_3", 20, 16}, {"rectangle_type_4", 20, 16}, {"rectangle_type_5", 20, 16},
    {"rectangle_type_6", 20, 16}, {"rectangle_type_7", 20, 16}, {"rectangle_type_8", 20, 16},
    {"rectangle_type_9", 20, 16}, {"oval_type_0", 20, 16}, {"oval_type_1", 20, 16}, {"oval_type_2", 20, 16},
    {"oval_type_3", 20, 16}, {"erase_to_white", 16, 16}, {"help_region", 16, 16}, {"pencil", 16, 16},
    {"brush_size_up", 12, 12}, {"brush_size_down", 12, 12}, {"color_chart", 16, 16}, {"palette_256", 16, 16},
    {"palette_web_safe", 16, 16}, {"black_and_white", 16, 16}, {"swap_colors", 16, 16},
    {"copy_color_values", 16, 16}, {"status_grip", 14, 14}, {"region_border", 32, 22}, {"region_shadow", 32, 22},
    {"stamp_load_text", 40, 16}, {"stamp_load_image", 40, 16},
    // The About box and the splash.
    {"about_banner", 350, 77}, {"about_lower", 354, 188}, {"about_logo", 32, 32}, {"app_icon", 16, 16}, {"about_system_info", 78, 31},
    {"about_ok", 79, 31},
    // The desktop capture tool bar.
    {"desk_shift_down", 24, 24}, {"desk_shift_up", 24, 24}, {"desk_save", 24, 24}, {"desk_clipboard", 24, 24},
    {"desk_load", 24, 24}, {"desk_help", 24, 24}, {"desk_caption", 300, 33},
    // The colour chart's image buttons.
    {"chart_grey", 16, 16}, {"chart_16", 16, 16}, {"chart_direct_entry", 16, 16}, {"chart_back", 16, 16},
    {"chart_new", 16, 16}, {"chart_sort", 16, 16}, {"chart_load", 16, 16}, {"chart_save", 16, 16},
};

std::vector<std::string> Looks(const Pic& p) {
    std::vector<std::string> names{p.name};
    if (p.threeLooks) {
        names.push_back(std::string(p.name) + "_lit");
        names.push_back(std::string(p.name) + "_grey");
    }
    return names;
}

// The pixels of a bitmap picture (0x00BBGGRR as GetPixel gives them) and its fourth bytes.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint32_t> colour;
    std::vector<uint8_t> fourth;
    uint32_t At(int x, int y) const { return colour[size_t(y) * w + x]; }
};

Pixels Read(const imaging::Picture& pic) {
    Pixels p;
    gdi::BITMAP bm;
    if (pic.kind() != imaging::Picture::Kind::Bitmap || gdi::GetObject(pic.Handle(), sizeof bm, &bm) == 0) return p;
    p.w = bm.bmWidth, p.h = bm.bmHeight;
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, pic.Handle());
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) p.colour.push_back(gdi::GetPixel(dc, x, y));
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
    if (bm.bmBits && bm.bmBitsPixel == 32)
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                p.fourth.push_back(static_cast<const uint8_t*>(bm.bmBits)[size_t(y) * bm.bmWidthBytes + x * 4 + 3]);
    return p;
}

}  // namespace

TEST(ResPicture, EveryPictureDecodesAtItsSize) {
    for (const Pic& p : kPictures)
        for (const std::string& name : Looks(p))
            for (const std::string& asked : {name, name + ".png"}) {
                const imaging::Picture pic = forms::LoadResPicture(asked);
                ASSERT_EQ(pic.kind(), imaging::Picture::Kind::Bitmap) << asked;
                EXPECT_EQ(pic.Width(), p.w) << asked;
                EXPECT_EQ(pic.Height(), p.h) << asked;
            }
}

// The list above is the whole folder: a picture added without a place, or a place whose picture
// went, shows here.
TEST(ResPicture, TheListIsTheWholeFolder) {
    std::set<std::string> listed, compiled;
    for (const Pic& p : kPictures)
        for (const std::string& name : Looks(p)) EXPECT_TRUE(listed.insert(name + ".png").second) << name;
    for (std::string_view n : basic::ResourceNames()) compiled.insert(std::string(n));
    EXPECT_EQ(listed, compiled);
}

TEST(ResPicture, SeeThroughPixelsShowTheBackColour) {
    // The corner of the line tool is see-through; its middle is the line itself.
    const Pixels a = Read(forms::LoadResPicture("tool_line", 0x123456));
    const Pixels b = Read(forms::LoadResPicture("tool_line", 0xFEDCBA));
    ASSERT_EQ(a.w, 24);
    EXPECT_EQ(a.At(0, 0), 0x123456u);
    EXPECT_EQ(b.At(0, 0), 0xFEDCBAu);
    EXPECT_EQ(a.At(11, 12), b.At(11, 12));
    EXPECT_NE(a.At(11, 12), 0x123456u);
    // Without a colour the back is the button face.
    EXPECT_EQ(Read(forms::LoadResPicture("tool_line")).At(0, 0), gdi::GetSysColor(gdi::COLOR_BTNFACE));
    // The size grip is drawn on its own grey and is the same on any back.
    const Pixels g = Read(forms::LoadResPicture("status_grip", 0x0000FF));
    EXPECT_EQ(g.At(0, 0), 0xC0C0C0u);
    EXPECT_EQ(g.At(13, 13), 0x808080u);
}

// Pictures that fill their whole box look the same on any back (the About pictures are laid out
// edge to edge, the fill patterns and palettes show their own ground).
TEST(ResPicture, OpaquePicturesIgnoreTheBack) {
    for (const char* name : {"about_banner", "about_lower", "status_grip", "pattern_0", "pattern_1", "pattern_2",
                             "pattern_3", "pattern_4", "pattern_5", "pattern_6", "pattern_7", "pattern_8", "color_chart",
                             "palette_256", "palette_web_safe"})
        EXPECT_EQ(Read(forms::LoadResPicture(name, 0x000000)).colour, Read(forms::LoadResPicture(name, 0xFFFFFF)).colour)
            << name;
}

TEST(ResPicture, FourthBytesAreZeroAsInEveryBitmapPicture) {
    for (const char* name : {"tool_paint", "about_banner", "tb_new_lit", "help_region"}) {
        const Pixels p = Read(forms::LoadResPicture(name));
        ASSERT_EQ(p.fourth.size(), size_t(p.w) * p.h) << name;
        for (uint8_t v : p.fourth) ASSERT_EQ(v, 0) << name;
    }
}

// Disabled looks are grey all over; the lit look differs from the normal one.
TEST(ResPicture, GreyAndLitLooks) {
    for (const Pic& p : kPictures) {
        if (!p.threeLooks) continue;
        const Pixels grey = Read(forms::LoadResPicture(std::string(p.name) + "_grey", 0x808080));
        ASSERT_EQ(grey.colour.size(), size_t(p.w) * p.h) << p.name;
        for (uint32_t c : grey.colour) {
            ASSERT_EQ(c & 0xFF, (c >> 8) & 0xFF) << p.name;
            ASSERT_EQ(c & 0xFF, (c >> 16) & 0xFF) << p.name;
        }
        EXPECT_NE(Read(forms::LoadResPicture(std::string(p.name) + "_lit")).colour,
                  Read(forms::LoadResPicture(p.name)).colour)
            << p.name;
    }
}

TEST(ResPicture, UnknownNamesGiveAnEmptyPicture) {
    for (const char* name : {"", ".png", "nothing", "nothing.png", "TOOL_PAINT", "tool_paint.PNG", "tool_paint.png.png",
                             "../resources/tool_paint.png"})
        EXPECT_TRUE(forms::LoadResPicture(name).IsEmpty()) << '"' << name << '"';
}

}  // namespace test_respicture
