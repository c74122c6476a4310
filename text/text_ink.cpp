// Pixel work on the text renderers' surfaces: colours, ink boxes, copies, the picture and mask split.
#include "text/text_ink.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/basic/numeric.h"

namespace text_ink {

namespace {

// A surface's pixels are 0x00RRGGBB words, top row first.
uint32_t FromRaw(uint32_t v) { return ((v >> 16) & 255) | (v & 0xFF00) | ((v & 255) << 16); }
// Swaps red and blue, which is its own inverse, and drops the top byte: red 0x0000FF becomes the
// word 0xFF0000.
uint32_t ToRaw(uint32_t c) { return ((c >> 16) & 255) | (c & 0xFF00) | ((c & 255) << 16); }

uint32_t* Writable(forms::Surface& s) {
    s.hDC();  // counts as a change, and takes a kept picture out of the image first
    return const_cast<uint32_t*>(s.Bits());
}

// For a 0x00BBGGRR colour, channel 0 is red, 1 green and 2 blue.
int Channel(uint32_t c, int i) { return int((c >> (8 * i)) & 255); }

}  // namespace

int32_t PointHeight(double points) {
    gdi::HDC screen = gdi::CreateCompatibleDC(nullptr);
    int dpi = screen ? gdi::GetDeviceCaps(screen, gdi::LOGPIXELSY) : 96;
    if (screen) gdi::DeleteDC(screen);
    if (dpi <= 0) dpi = 96;
    // At 96 dots per inch 12 points give -16, and 9.375 points give 12.5, which goes to the even
    // -12.
    return -int32_t(basic::RoundHalfEven(points * dpi / 72.0));
}

gdi::LOGFONT DialogFont(const std::string& face, int32_t height, bool bold, bool italic, bool underline,
                        uint8_t quality) {
    gdi::LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = 0;
    lf.lfEscapement = lf.lfOrientation = 0;
    lf.lfWeight = bold ? gdi::FW_BOLD : gdi::FW_DONTCARE;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = gdi::DEFAULT_CHARSET;
    lf.lfOutPrecision = gdi::OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = gdi::CLIP_DEFAULT_PRECIS;
    lf.lfPitchAndFamily = 0;
    lf.lfQuality = quality;
    lf.lfFaceName = face;
    return lf;
}

uint32_t PixelAt(const forms::Surface& s, int x, int y) {
    // Rows follow each other without padding, so pixel (3, 2) of a surface 10 wide is word 23.
    return FromRaw(s.Bits()[size_t(y) * size_t(s.InnerWidthPixels()) + size_t(x)]);
}

void SetPixelAt(forms::Surface& s, int x, int y, uint32_t colour) {
    // Each call goes through Writable again; loops over many pixels take the pointer once instead,
    // as ReplaceColour does.
    Writable(s)[size_t(y) * size_t(s.InnerWidthPixels()) + size_t(x)] = ToRaw(colour & 0xFFFFFF);
}

void FillSurface(forms::Surface& s, uint32_t colour) {
    if (!s.Bits()) return;
    uint32_t* p = Writable(s);
    std::fill(p, p + size_t(s.InnerWidthPixels()) * size_t(s.InnerHeightPixels()), ToRaw(colour & 0xFFFFFF));
}

bool ClearAndSize(forms::Surface& s, int w, int h) {
    s.SetPicture(imaging::Picture());
    s.Cls();
    if (!s.ResizeInnerPixels(w, h)) return false;
    // The size is read back because SplitPictureAndMask walks the mask with the width and height
    // it asked for; a smaller surface would be overrun.
    return s.InnerWidthPixels() == w && s.InnerHeightPixels() == h;
}

void CopyBlock(forms::Surface& src, forms::Surface& dst, int dx, int dy, int w, int h, int sx, int sy) {
    gdi::HDC from = src.hDC(), to = dst.hDC();
    if (from && to) gdi::BitBlt(to, dx, dy, w, h, from, sx, sy, gdi::SRCCOPY);
}

void ReplaceColour(forms::Surface& s, uint32_t from, uint32_t to) {
    if (!s.Bits()) return;
    uint32_t* p = Writable(s);
    // Both colours are turned into raw words once, so the loop compares pixels as they are stored.
    // The top byte of a pixel is ignored in the test and cleared in a replaced one.
    const uint32_t was = ToRaw(from & 0xFFFFFF), now = ToRaw(to & 0xFFFFFF);
    for (size_t i = 0, n = size_t(s.InnerWidthPixels()) * size_t(s.InnerHeightPixels()); i < n; ++i)
        if ((p[i] & 0xFFFFFF) == was) p[i] = now;
}

void KeepAsPicture(forms::Surface& s) { s.SetPictureFromImage(); }

InkBox FindInk(const forms::Surface& s, uint32_t background) {
    InkBox box;
    const int w = s.InnerWidthPixels(), h = s.InnerHeightPixels();
    if (!s.Bits()) return box;
    const uint32_t back = ToRaw(background & 0xFFFFFF);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = s.Bits() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            if ((row[x] & 0xFFFFFF) == back) continue;
            if (!box.found) {
                // Rows are scanned from the top, so the first ink pixel fixes top for good, while
                // left, right and bottom may still move. Ink at (5, 2) and (3, 4) ends as left 3,
                // top 2, right 5, bottom 4.
                box = {true, x, y, x, y};
                continue;
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = y;
        }
    }
    return box;
}

uint32_t ReblendFromWhite(uint32_t pixel, uint32_t drawn, uint32_t final) {
    // The factor from the channel where drawn lies farthest from white; the others must agree.
    int far = 0;
    for (int i = 1; i < 3; ++i)
        if (255 - Channel(drawn, i) > 255 - Channel(drawn, far)) far = i;
    // The widest distance from white gives the finest measure of the factor. It is 0 only when
    // drawn is white itself; then no factor can be found and the division below must not run.
    const int span = 255 - Channel(drawn, far);
    if (span == 0) return pixel;
    // With drawn 0x0000FF, pixel 0x8080FF and final 0, green is measured: 127 / 255 is about
    // 0.498, and each channel of the result becomes 128, giving 0x808080.
    const double a = double(255 - Channel(pixel, far)) / span;
    if (a <= 0 || a >= 1) return pixel;
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const double expected = 255 - (255 - Channel(drawn, i)) * a;
        // The tolerance of 3 absorbs the rounding of blended channels to whole numbers.
        if (std::abs(expected - Channel(pixel, i)) > 3) return pixel;  // not a blend with white
        const int v = int(std::lround(255 - (255 - Channel(final, i)) * a));
        out |= uint32_t(std::clamp(v, 0, 255)) << (8 * i);
    }
    return out;
}

void SplitPictureAndMask(forms::Surface& picture, forms::Surface& mask, uint32_t background, uint32_t drawn,
                         uint32_t final, OtherInk others) {
    const int w = picture.InnerWidthPixels(), h = picture.InnerHeightPixels();
    // On either failure picture stays as it was. Both surfaces must be distinct, since mask is
    // cleared here while picture still holds the rendering.
    if (!picture.Bits() || !ClearAndSize(mask, w, h)) return;
    FillSurface(mask, kWhite);
    // The pointers are taken only after mask has been sized and filled, because sizing can replace
    // the pixels behind them.
    uint32_t* pic = Writable(picture);
    uint32_t* msk = Writable(mask);
    const uint32_t back = background & 0xFFFFFF, ink = drawn & 0xFFFFFF;
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        const uint32_t c = FromRaw(pic[i]) & 0xFFFFFF;
        if (c == back) {
            pic[i] = 0;
            continue;
        }
        uint32_t out = c;
        // With Keep neither branch applies and the pixel retains c. The drawn colour itself must
        // be caught here, as ReblendFromWhite returns a factor of 1 unchanged.
        if (c == ink || others == OtherInk::Final) out = final;
        else if (others == OtherInk::Reblend) out = ReblendFromWhite(c, drawn, final);
        // Ink whose final colour is black equals the background in picture; only the 0 in mask
        // tells the two apart.
        pic[i] = ToRaw(out & 0xFFFFFF);
        msk[i] = 0;
    }
}

}  // namespace text_ink
