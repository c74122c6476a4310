// The styled text renderer: fonts, the six style painters, trimming to the ink and the render.
#include "text/styled_text.h"

#include <algorithm>
#include <cmath>

#include "app/clsOrvikDialog.h"
#include "filters/clsDIBFilter.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"
#include "text/text_ink.h"

namespace styled_text {

namespace {

using text_ink::ClearAndSize;
using text_ink::CopyBlock;
using text_ink::KeepAsPicture;

// The side of the square a turned rendering is worked in, beyond which it is refused: the
// turn reads every pixel of that square.
constexpr int64_t kMaxTurnSide = 3000;

uint8_t Quality(const Choice& c) {
    if (c.windowsVersion < 7) return gdi::DEFAULT_QUALITY;
    return c.style == Ordinary && !c.suspendSmoothing ? gdi::ANTIALIASED_QUALITY : gdi::NONANTIALIASED_QUALITY;
}

gdi::LOGFONT CommonFields(const Choice& c) {
    return text_ink::DialogFont(c.faceName, 0, c.bold, c.italic, c.underline, Quality(c));
}

gdi::LOGFONT FontOf(const Choice& c) { return c.customSize ? BuildLogFontCustom(c) : BuildLogFont(c); }

// A font made from a description and selected into a context while it lives.
class SelectedFont {
public:
    SelectedFont(gdi::HDC dc, const gdi::LOGFONT& lf) : dc_(dc), font_(gdi::CreateFontIndirect(&lf)) {
        if (dc_ && font_) old_ = gdi::SelectObject(dc_, font_);
    }
    ~SelectedFont() {
        if (old_) gdi::SelectObject(dc_, old_);
        if (font_) gdi::DeleteObject(font_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    gdi::HDC dc_;
    gdi::HFONT font_;
    gdi::HGDIOBJ old_ = nullptr;
};

// The whole text with its cell's top-left corner at (x, y), only the glyphs' pixels changing.
void DrawTextAt(gdi::HDC dc, const std::string& text, int x, int y, uint32_t colour) {
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SetTextColor(dc, colour & 0xFFFFFF);
    gdi::TextOut(dc, x, y, text);
}

// The whole text once for each layer, at its place in its colour, the later over the earlier.
struct Layer {
    int x, y;
    uint32_t colour;
};
void PaintLayers(Surfaces& s, const Choice& c, std::initializer_list<Layer> layers) {
    gdi::HDC dc = s.picText.hDC();
    SelectedFont font(dc, FontOf(c));
    const std::string text = TrimmedText(c.text);
    for (const Layer& l : layers) DrawTextAt(dc, text, l.x, l.y, l.colour);
}

// The text's outline at (2, 2) as the context's path.
void TextPath(gdi::HDC dc, const std::string& text) {
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::BeginPath(dc);
    gdi::TextOut(dc, 2, 2, text);
    gdi::EndPath(dc);
}

// The last column and the last row that hold a pixel other than white; the last of the surface
// without any.
void RightAndBottom(const forms::Surface& s, int& right, int& bottom) {
    const int w = s.InnerWidthPixels(), h = s.InnerHeightPixels();
    right = w - 1;
    bottom = h - 1;
    const text_ink::InkBox ink = text_ink::FindInk(s, kWhite);
    if (!ink.found) return;
    right = ink.right;
    bottom = ink.bottom;
}

}  // namespace

std::string TrimmedText(const std::string& typed) {
    const size_t a = typed.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return typed.substr(a, typed.find_last_not_of(' ') - a + 1);
}

gdi::LOGFONT BuildLogFont(const Choice& c) {
    gdi::LOGFONT lf = CommonFields(c);
    lf.lfHeight = text_ink::PointHeight(basic::RoundHalfEven(c.pointSize));
    return lf;
}

gdi::LOGFONT BuildLogFontCustom(const Choice& c) {
    gdi::LOGFONT lf = CommonFields(c);
    lf.lfHeight = c.pixelHeight;
    lf.lfWidth = c.pixelWidth;
    return lf;
}

uint32_t DrawingColour(const Choice& c, const Colours& colours) {
    if ((colours.text & 0xFFFFFF) != kWhite) return colours.text & 0xFFFFFF;
    // Pure blue first; another pure colour where the style draws blue itself.
    for (uint32_t stand : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFF00FFu}) {
        if (c.style == Bordered && stand == (colours.border & 0xFFFFFF)) continue;
        if (stand == kGrey || stand == kHighlight) continue;
        return stand;
    }
    return 0xFF0000;
}

void PaintOrdinary(Surfaces& s, const Choice& c, const Colours&, uint32_t drawColour) {
    text_ink::FillSurface(s.picText, kWhite);
    PaintLayers(s, c, {{2, 2, drawColour}});
}

void PaintHollow(Surfaces& s, const Choice& c, const Colours& colours, uint32_t drawColour) {
    gdi::HDC dc = s.picText.hDC();
    SelectedFont font(dc, FontOf(c));
    TextPath(dc, TrimmedText(c.text));
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, std::max(1, colours.borderThickness), drawColour & 0xFFFFFF);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
    gdi::StrokePath(dc);
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(pen);
}

void PaintEmbossed(Surfaces& s, const Choice& c, const Colours&, uint32_t drawColour) {
    PaintLayers(s, c, {{4, 4, kGrey}, {2, 2, kHighlight}, {3, 3, drawColour}});
}

void PaintEngraved(Surfaces& s, const Choice& c, const Colours&, uint32_t drawColour) {
    PaintLayers(s, c, {{4, 4, kHighlight}, {2, 2, kGrey}, {3, 3, drawColour}});
}

void PaintShadowed(Surfaces& s, const Choice& c, const Colours&, uint32_t drawColour) {
    PaintLayers(s, c, {{3, 3, kGrey}, {2, 2, drawColour}});
}

void PaintBordered(Surfaces& s, const Choice& c, const Colours& colours, uint32_t drawColour) {
    gdi::HDC dc = s.picText.hDC();
    SelectedFont font(dc, FontOf(c));
    const int oldMode = gdi::SetBkMode(dc, gdi::TRANSPARENT);
    TextPath(dc, TrimmedText(c.text));
    int32_t face = int32_t(drawColour);
    clsOrvikDialog::TranslateSysColor(int32_t(drawColour), face);
    gdi::SetPolyFillMode(dc, gdi::ALTERNATE);
    gdi::HBRUSH brush = gdi::CreateSolidBrush(uint32_t(face) & 0xFFFFFF);
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, std::max(1, colours.borderThickness), colours.border & 0xFFFFFF);
    gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush), oldPen = gdi::SelectObject(dc, pen);
    gdi::StrokeAndFillPath(dc);
    gdi::SelectObject(dc, oldPen);
    gdi::SelectObject(dc, oldBrush);
    gdi::DeleteObject(pen);
    gdi::DeleteObject(brush);
    gdi::SetBkMode(dc, oldMode);
}

void TrimToInk(forms::Surface& picture, forms::Surface& work, bool crop, uint32_t background) {
    const text_ink::InkBox ink = text_ink::FindInk(picture, background);
    // A one-pixel line is ink as well; only a picture without any stays as it is.
    if (!ink.found) return;
    const int w = picture.InnerWidthPixels(), h = picture.InnerHeightPixels();
    if (!ClearAndSize(work, w, h)) return;
    CopyBlock(picture, work, 0, 0, w, h);
    KeepAsPicture(work);
    if (crop) {
        if (!ClearAndSize(picture, ink.Width(), ink.Height())) return;
        CopyBlock(work, picture, 0, 0, ink.Width(), ink.Height(), ink.left, ink.top);
    } else {
        picture.SetPicture(imaging::Picture());
        picture.Cls();
        CopyBlock(work, picture, 0, 0, w, h, ink.left, ink.top);
    }
    KeepAsPicture(picture);
    work.SetPicture(imaging::Picture());
}

Outcome Render(const Choice& c, Colours& colours, Surfaces& s, clsDIBFilter& filter) {
    if ((colours.border & 0xFFFFFF) == kWhite) colours.border = kWhiteBorder;
    const uint32_t drawColour = DrawingColour(c, colours);
    const bool angled = c.angle != 0 && c.angle != 360 && c.angle != -360;
    const std::string text = TrimmedText(c.text);

    // The measuring surface: 800 by 100 (200 for the pixel-size font, 800 turned), larger where
    // the text reaches beyond that, so that no glyph is lost.
    int64_t measureW = 800, measureH = angled ? 800 : c.customSize ? 200 : 100;
    {
        gdi::HDC screen = gdi::CreateCompatibleDC(nullptr);
        gdi::SIZE extent;
        bool measured = false;
        if (screen) {
            SelectedFont font(screen, FontOf(c));
            measured = gdi::GetTextExtentPoint32(screen, text, &extent) != 0;
        }
        if (screen) gdi::DeleteDC(screen);
        // Room for the 2-pixel offset, slanted and emboldened glyphs and the underline.
        if (measured) {
            measureW = std::max<int64_t>(measureW, 4 + int64_t(extent.cx) + extent.cy);
            measureH = std::max<int64_t>(measureH, 4 + 2 * int64_t(extent.cy));
        }
    }
    if (!basic::ImageSizeAllowed(measureW, measureH)) return Outcome::TooLarge;
    if (!ClearAndSize(s.picTemp, int(measureW), int(measureH))) return Outcome::TooLarge;
    text_ink::FillSurface(s.picTemp, kWhite);
    {
        gdi::HDC dc = s.picTemp.hDC();
        SelectedFont font(dc, FontOf(c));
        DrawTextAt(dc, text, 2, 2, gdi::GetSysColor(gdi::COLOR_WINDOWTEXT));
    }
    int right = 0, bottom = 0;
    RightAndBottom(s.picTemp, right, bottom);
    const int room = c.angle == 0 ? 4 : 10;
    const int64_t w = int64_t(right) + room, h = int64_t(bottom) + room;
    if (!basic::ImageSizeAllowed(w, h)) return Outcome::TooLarge;
    if (angled && std::sqrt(double(w * w + h * h)) + 2 > double(kMaxTurnSide)) return Outcome::TooLarge;

    if (!ClearAndSize(s.picText, int(w), int(h))) return Outcome::TooLarge;
    text_ink::FillSurface(s.picText, kWhite);
    switch (c.style) {
    case Ordinary: PaintOrdinary(s, c, colours, drawColour); break;
    case Hollow: PaintHollow(s, c, colours, drawColour); break;
    case Embossed: PaintEmbossed(s, c, colours, drawColour); break;
    case Engraved: PaintEngraved(s, c, colours, drawColour); break;
    case Shadowed: PaintShadowed(s, c, colours, drawColour); break;
    case Bordered: PaintBordered(s, c, colours, drawColour); break;
    default: break;
    }
    KeepAsPicture(s.picText);

    if (angled) {
        filter.RotatePic_To_Pic(s.picText, s.picTemp2, s.picTemp, c.angle, true, false, true, kWhite, false);
    } else if (ClearAndSize(s.picTemp2, int(w), int(h))) {
        CopyBlock(s.picText, s.picTemp2, 0, 0, int(w), int(h));
    }
    KeepAsPicture(s.picTemp2);

    const int m = std::max(0, c.margin);
    TrimToInk(s.picTemp2, s.picTemp, true, kWhite);
    const int tw = s.picTemp2.InnerWidthPixels(), th = s.picTemp2.InnerHeightPixels();
    if (!ClearAndSize(s.picTemp, tw + 2 * m, th + 2 * m)) return Outcome::TooLarge;
    text_ink::FillSurface(s.picTemp, kWhite);
    CopyBlock(s.picTemp2, s.picTemp, m, m, tw, th);
    KeepAsPicture(s.picTemp);
    s.picTemp2.SetPicture(imaging::Picture());

    const int fw = s.picTemp.InnerWidthPixels(), fh = s.picTemp.InnerHeightPixels();
    if (!ClearAndSize(s.picText, fw, fh)) return Outcome::TooLarge;
    CopyBlock(s.picTemp, s.picText, 0, 0, fw, fh);
    KeepAsPicture(s.picText);

    // Only a smoothed ordinary text has blended pixels; drawn in a stand-in for white, they
    // take the near-white's blend instead of the stand-in's.
    const bool standIn = drawColour != (colours.text & 0xFFFFFF);
    const bool smoothed = Quality(c) == gdi::ANTIALIASED_QUALITY;
    if ((colours.text & 0xFFFFFF) == kWhite) colours.text = kWhiteText;
    text_ink::SplitPictureAndMask(s.picText, s.picTextMask, kWhite, drawColour, colours.text,
                                  standIn && smoothed ? text_ink::OtherInk::Reblend : text_ink::OtherInk::Keep);
    KeepAsPicture(s.picText);
    KeepAsPicture(s.picTextMask);
    return Outcome::Rendered;
}

}  // namespace styled_text
