// The browsing windows' button pictures, drawn with lines and filled polygons.
#include "browse/browse_art.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"

namespace browse_art {

namespace {

// Drawing in a box of w x h pixels on its own device context.
class Pen {
public:
    // Keeps a reference, so the box must outlive the pen.
    Pen(forms::PictureBox& box, uint32_t ink) : box_(box), ink_(ink) {}
    int w() const { return box_.InnerWidthPixels(); }
    int h() const { return box_.InnerHeightPixels(); }
    // Brush and outline pen share the ink, so the polygon's edge has the same colour as its
    // inside.
    void Fill(std::initializer_list<gdi::POINT> pts) {
        gdi::HDC dc = box_.hDC();
        gdi::HBRUSH brush = gdi::CreateSolidBrush(ink_);
        gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, ink_);
        gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush), oldPen = gdi::SelectObject(dc, pen);
        const std::vector<gdi::POINT> v(pts);
        gdi::Polygon(dc, v.data(), int(v.size()));
        // The old objects go back into the context first, as GDI objects must not be deleted while
        // selected.
        gdi::SelectObject(dc, oldBrush);
        gdi::SelectObject(dc, oldPen);
        gdi::DeleteObject(brush);
        gdi::DeleteObject(pen);
    }
    // The width is a setting of the box, not of one call. It returns to 1 so that the outlines
    // drawn next by Box stay thin.
    void Line(int x0, int y0, int x1, int y1, int width = 1) {
        box_.DrawWidth = width;
        box_.Line(x0, y0, x1, y1, ink_);
        box_.DrawWidth = 1;
    }
    void Box(int x0, int y0, int x1, int y1, bool fill = false) { box_.Line(x0, y0, x1, y1, ink_, true, fill); }
    // The font is set before measuring, because the centring uses the text's width and height in
    // that font.
    void Text(const char* s) {
        box_.FontBold = true;
        box_.FontSize = 7;
        box_.ForeColor = ink_;
        box_.CurrentX = (w() - box_.TextWidth(s)) / 2;
        box_.CurrentY = (h() - box_.TextHeight(s)) / 2;
        box_.Print(s, false);
    }

private:
    forms::PictureBox& box_;
    uint32_t ink_;
};

// Shapes are laid out around the centre (cx, cy) in pixels, with y growing downwards, and reach
// about r to each side. Integer division rounds the smaller parts, and later shapes paint over
// earlier ones.
void DrawGlyph(Pen& p, Glyph g) {
    const int w = p.w(), h = p.h(), cx = w / 2, cy = h / 2;
    // A 24 x 24 box gives 12 - 4 = 8, leaving a margin of about four pixels. When the shorter side
    // is below 16 the floor of 3 holds.
    const int r = std::max(3, std::min(w, h) / 2 - 4);  // the glyph's half size
    switch (g) {
        // With r = 8 the tip lies 8 above the centre and the base 4 below it, 16 wide. The other
        // arrows are this shape turned.
        case Glyph::ArrowUp: p.Fill({{cx, cy - r}, {cx + r, cy + r / 2}, {cx - r, cy + r / 2}}); break;
        case Glyph::ArrowDown: p.Fill({{cx, cy + r}, {cx + r, cy - r / 2}, {cx - r, cy - r / 2}}); break;
        case Glyph::ArrowLeft: p.Fill({{cx - r, cy}, {cx + r / 2, cy - r}, {cx + r / 2, cy + r}}); break;
        case Glyph::ArrowRight: p.Fill({{cx + r, cy}, {cx - r / 2, cy - r}, {cx - r / 2, cy + r}}); break;
        case Glyph::Previous:
            p.Box(cx - r, cy - r, cx - r + 2, cy + r, true);
            p.Fill({{cx - r + 3, cy}, {cx + r, cy - r}, {cx + r, cy + r}});
            break;
        case Glyph::Next:
            p.Box(cx + r - 2, cy - r, cx + r, cy + r, true);
            p.Fill({{cx + r - 3, cy}, {cx - r, cy - r}, {cx - r, cy + r}});
            break;
        case Glyph::Play: p.Fill({{cx + r, cy}, {cx - r / 2, cy - r}, {cx - r / 2, cy + r}}); break;
        case Glyph::Pause:
            // With r = 8 the bars run from cx - 6 to cx - 3 and from cx + 3 to cx + 6, mirrored
            // about the centre.
            p.Box(cx - r / 2 - 2, cy - r, cx - r / 2 + 1, cy + r, true);
            p.Box(cx + r / 2 - 1, cy - r, cx + r / 2 + 2, cy + r, true);
            break;
        // Slower and Faster leave r aside and use nearly the whole width, which keeps the signs
        // readable on small buttons.
        case Glyph::Slower: p.Box(1, cy - 1, w - 2, cy + 1, true); break;
        case Glyph::Faster: {
            // The arm comes from the width alone and serves both bars, so the plus is as tall as
            // it is wide whatever the box's height. A width of 12 gives an arm of 5.
            const int arm = std::max(2, (w - 2) / 2);
            p.Box(cx - arm, cy - 1, cx + arm, cy + 1, true);
            p.Box(cx - 1, cy - arm, cx + 1, cy + arm, true);
            break;
        }
        case Glyph::Dock:
            p.Box(cx - r, cy - r, cx + r, cy + r);
            // The filled strip is a third of the frame: with r = 9 it runs from cx - 9 to cx - 3,
            // 6 of 18.
            p.Box(cx - r, cy - r, cx - r / 3, cy + r, true);
            break;
        case Glyph::Refresh:
            // Two arrows pointing opposite ways; the second pair of calls is the first turned half
            // round the centre.
            p.Line(cx - r, cy - r / 2, cx + r / 2, cy - r / 2, 2);
            p.Fill({{cx + r, cy - r / 2}, {cx + r / 3, cy - r}, {cx + r / 3, cy}});
            p.Line(cx + r, cy + r / 2, cx - r / 2, cy + r / 2, 2);
            p.Fill({{cx - r, cy + r / 2}, {cx - r / 3, cy}, {cx - r / 3, cy + r}});
            break;
        case Glyph::HalfToneOn:
        case Glyph::HalfToneOff:
            // Dots thinning out across the box; crossed out when off.
            for (int y = cy - r; y <= cy + r; ++y)
                for (int x = cx - r; x <= cx + r; ++x)
                    if (((x + y) & 1) == 0 && x - (cx - r) <= y - (cy - r)) p.Box(x, y, x, y, true);
            // The frame follows the dots, which keep to every second pixel on or below the
            // diagonal from top left to bottom right. With r = 4 the top row has at most one dot
            // and the bottom row four or five.
            p.Box(cx - r, cy - r, cx + r, cy + r);
            if (g == Glyph::HalfToneOff) p.Line(cx - r, cy + r, cx + r, cy - r, 2);
            break;
        case Glyph::ActualSize: p.Text("1:1"); break;
        case Glyph::FullSize:
            p.Box(cx - r, cy - r, cx + r, cy + r);
            p.Fill({{cx - r + 1, cy - r + 1}, {cx - 1, cy - r + 1}, {cx - r + 1, cy - 1}});
            p.Fill({{cx + r - 1, cy + r - 1}, {cx + 1, cy + r - 1}, {cx + r - 1, cy + 1}});
            break;
        case Glyph::Style:
            p.Box(cx - r, cy - r, cx + r / 2, cy + r / 2);
            p.Box(cx - r / 2, cy - r / 2, cx + r, cy + r, true);
            break;
        case Glyph::Flip:
            p.Fill({{cx - 2, cy - r}, {cx - 2, cy + r}, {cx - r, cy + r}});
            p.Line(cx, cy - r - 1, cx, cy + r + 1);
            p.Fill({{cx + 2, cy - r}, {cx + 2, cy + r}, {cx + r, cy + r}});
            break;
        case Glyph::Exit:
            p.Line(cx - r, cy - r, cx + r, cy + r, 2);
            p.Line(cx - r, cy + r, cx + r, cy - r, 2);
            break;
        case Glyph::Count: p.Text("#"); break;
        case Glyph::Copy:
            p.Box(cx - r, cy - r, cx + r / 3, cy + r / 3);
            // Drawn second, so the solid front sheet covers the corner of the outlined one behind
            // it.
            p.Box(cx - r / 3, cy - r / 3, cx + r, cy + r, true);
            break;
        case Glyph::Save:
            // Only the solid square; Draw adds the details afterwards, since a Pen knows the ink
            // but not the background colour.
            p.Box(cx - r, cy - r, cx + r, cy + r, true);
            break;
        case Glyph::LoadToMain:
            p.Box(cx - r / 3, cy - r, cx + r, cy + r);
            p.Fill({{cx + r / 3, cy}, {cx - r, cy - r / 2 - 1}, {cx - r, cy + r / 2 + 1}});
            break;
    }
}

}  // namespace

// Draws on a temporary box and returns its image. Sizes below 1 are raised to 1, and a box that
// cannot take the size gives an empty picture.
imaging::Picture Draw(Glyph g, int w, int h, uint32_t back, uint32_t ink) {
    forms::PictureBox box;
    // The glyph coordinates are pixels, so the box must count in pixels before anything is drawn.
    box.SetScaleMode(forms::vbPixels);
    box.AutoRedraw = true;
    box.BackColor = back;
    if (!box.SetInnerSize(std::max(1, w), std::max(1, h))) return {};
    box.Cls();
    Pen p(box, ink);
    DrawGlyph(p, g);
    if (g == Glyph::Save) {
        // A disk: its label white, its shutter on top.
        box.Line(w / 2 - 3, h / 2 + 1, w / 2 + 3, h / 2 + 5, back, true, true);
        // Both patches use the background colour and fixed offsets, not r. In a 24 x 24 box the
        // square spans 4 to 20, the label covers x 9 to 15, y 13 to 17, and the shutter x 10 to
        // 14, y 6 to 9.
        box.Line(w / 2 - 2, h / 2 - 6, w / 2 + 2, h / 2 - 3, back, true, true);
    }
    return box.Image();
}

}  // namespace browse_art
