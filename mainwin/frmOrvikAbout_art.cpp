// The About box's pictures drawn in code: gradients, palette, brush, banner, logo, button faces.
#include "mainwin/frmOrvikAbout_art.h"

#include <cmath>

#include "platform/forms/forms.h"

namespace about_art {

namespace {

// Packs red in the lowest byte, then green, then blue: Rgb(250, 200, 0) gives 0x00C8FA. Nothing is
// masked, so each part must lie in 0 to 255 or it spills into its neighbour.
uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Blends channel by channel, so that no carry passes from one colour to the next. With t at 0 the
// result is a, at 1 it is b; halfway between 255 and 190 is 222.5, which rounds to 223. t must
// stay within 0 to 1.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    auto ch = [&](int shift) {
        const double x = double((a >> shift) & 255) * (1 - t) + double((b >> shift) & 255) * t;
        return uint32_t(std::lround(x)) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

void VerticalGradient(forms::Surface& s, uint32_t top, uint32_t bottom) {
    const int h = s.InnerHeightPixels(), w = s.InnerWidthPixels();
    // Dividing by h - 1 gives the last row exactly the bottom colour. A surface one pixel high
    // would divide by zero, so it takes the top colour.
    for (int y = 0; y < h; ++y) s.Line(0, y, w, y, Mix(top, bottom, h > 1 ? double(y) / (h - 1) : 0));
}

// A painter's palette: an oval board with a thumb hole and six paint dabs.
void DrawPalette(forms::Surface& s, double cx, double cy, double r) {
    s.FillStyle = 0;
    s.FillColor = Rgb(222, 184, 135);
    s.Circle(cx, cy, r, Rgb(120, 80, 40), forms::Surface::NoAngle, forms::Surface::NoAngle, 0.8);
    s.FillColor = Rgb(250, 250, 250);
    s.Circle(cx + r * 0.35, cy + r * 0.3, r * 0.14, Rgb(120, 80, 40));
    const uint32_t dabs[] = {Rgb(220, 30, 30), Rgb(250, 200, 0), Rgb(40, 170, 60), Rgb(30, 90, 220),
                             Rgb(150, 50, 190), Rgb(250, 250, 250)};
    for (int i = 0; i < 6; ++i) {
        // The dabs run from 2.6 to 5.7 radians. The sine is subtracted because y grows downwards,
        // so they start at the upper left, pass along the bottom and end at the lower right.
        const double a = 2.6 + i * 0.62;
        s.FillColor = dabs[i];
        s.Circle(cx + std::cos(a) * r * 0.6, cy - std::sin(a) * r * 0.45, r * 0.16, dabs[i]);
    }
    s.FillStyle = 1;
}

// A brush lying across, from its handle end (x0, y0) to the tip.
void DrawBrush(forms::Surface& s, double x0, double y0, double x1, double y1, uint32_t paint) {
    s.DrawWidth = 4;
    // The handle takes 65 % of the way, the grey ferrule goes on to 78 % and the paint covers the
    // rest. From x 250 to 330 the joints fall at 302 and 312.4.
    s.Line(x0, y0, x0 + (x1 - x0) * 0.65, y0 + (y1 - y0) * 0.65, Rgb(150, 90, 40));
    s.DrawWidth = 3;
    s.Line(x0 + (x1 - x0) * 0.65, y0 + (y1 - y0) * 0.65, x0 + (x1 - x0) * 0.78, y0 + (y1 - y0) * 0.78,
           Rgb(190, 190, 200));
    s.DrawWidth = 5;
    s.Line(x0 + (x1 - x0) * 0.78, y0 + (y1 - y0) * 0.78, x1, y1, paint);
    s.DrawWidth = 1;
}

}  // namespace

void DrawBanner(forms::Surface& s) {
    // The size comes first, because VerticalGradient takes its rows and width from the surface.
    s.SetInnerSize(BannerWidth, BannerHeight);
    VerticalGradient(s, Rgb(255, 255, 255), Rgb(190, 215, 245));
    DrawPalette(s, 36, 38, 28);
    s.FontName = "Verdana";
    s.FontBold = true;
    s.FontSize = 20;
    s.ForeColor = Rgb(20, 40, 110);
    s.CurrentX = 76;
    s.CurrentY = 6;
    s.Print("Orvik Paint");
    s.FontBold = false;
    s.FontSize = 8.25;
    s.ForeColor = Rgb(60, 70, 100);
    s.CurrentX = 78;
    s.CurrentY = 40;
    s.Print("Raster and animated GIF editor");
    s.Line(0, BannerHeight - 1, BannerWidth, BannerHeight - 1, Rgb(110, 130, 170));
}

void DrawLowerPanel(forms::Surface& s) {
    s.SetInnerSize(LowerWidth, LowerHeight);
    VerticalGradient(s, Rgb(30, 50, 110), Rgb(10, 20, 50));
    // Strokes in the colours of the palette, as if painted across the panel.
    const uint32_t strokes[] = {Rgb(220, 30, 30), Rgb(250, 200, 0), Rgb(40, 170, 60), Rgb(60, 140, 250)};
    for (int k = 0; k < 4; ++k) {
        s.DrawWidth = 6;
        double px = 20, py = 30 + k * 22;
        for (int x = 24; x <= 334; x += 4) {
            // The baselines lie 22 pixels apart and the wave swings 9 to each side. Adding k
            // shifts each stroke by one radian, so the four do not run parallel.
            const double y = 30 + k * 22 + std::sin(x / 38.0 + k) * 9;
            s.Line(px, py, x, y, strokes[k]);
            px = x;
            py = y;
        }
    }
    s.DrawWidth = 2;
    s.Line(230, 120, 330, 176, Rgb(250, 250, 250), true);
    s.Circle(290, 138, 16, Rgb(250, 200, 0));
    s.DrawWidth = 1;
    // Drawn last, so that the brush lies over the strokes and the ring.
    DrawBrush(s, 250, 182, 330, 112, Rgb(220, 30, 30));
}

imaging::Picture Logo() {
    forms::PictureBox box;
    box.BackColor = 0xC0C0C0;
    box.SetInnerSize(32, 32);
    box.Cls();
    DrawPalette(box, 16, 17, 14);
    return box.Image();
}

imaging::Picture ButtonFace(const std::string& text, int width, int height) {
    forms::PictureBox box;
    box.BackColor = Rgb(230, 235, 245);
    box.SetInnerSize(width, height);
    box.Cls();
    VerticalGradient(box, Rgb(250, 252, 255), Rgb(200, 212, 235));
    box.FontName = "Verdana";
    box.FontBold = true;
    box.FontSize = 8.25;
    box.ForeColor = Rgb(20, 40, 110);
    // The font has to be set before this, since the text is measured in it. A text wider than the
    // face gets a negative start and loses both ends.
    box.CurrentX = (width - box.TextWidth(text)) / 2;
    box.CurrentY = (height - box.TextHeight(text)) / 2;
    box.Print(text);
    return box.Image();
}

}  // namespace about_art
