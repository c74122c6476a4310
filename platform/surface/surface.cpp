// The drawing surface: its image and size, the scale modes, and the drawing members (Cls, Line,
// PSet, Circle, Print, Point, PaintPicture).
#include "platform/surface/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace forms {

// ---- Surface ----

Surface::~Surface() {
    // GDI does not delete a bitmap that is still selected into a DC, so the DC's original bitmap
    // goes back in first, then the DC is deleted, and the image last.
    if (dc_) {
        gdi::SelectObject(dc_, old_);
        gdi::DeleteDC(dc_);
    }
    if (bmp_) gdi::DeleteObject(bmp_);
    FreeKeep();
}

// Const because Touch, itself const, calls it to replace a bitmap of the wrong size. It leaves
// kept_ and keepValid_ alone, so the caller must set them to match.
void Surface::FreeKeep() const {
    if (keep_) gdi::DeleteObject(keep_);
    keep_ = nullptr;
    keepBits_ = nullptr;
    keepW_ = keepH_ = 0;
}

// Must run before the first pixel changes. While surfaceIsKept_ is set, the kept picture has no
// copy of its own and is simply the image's pixels; this call saves them to keep_ just before they
// are overwritten. Later calls return early until the image counts as the kept picture again.
void Surface::Touch() const {
    ++changes_;
    if (!surfaceIsKept_) return;
    surfaceIsKept_ = false;
    // Without a kept picture there is nothing to save. With keepValid_ set, keep_ already holds
    // it, as after a Cls that painted the picture back.
    if (!kept_ || keepValid_) return;
    // The kept picture lies only in the image: it moves into the kept bitmap first, which is
    // reused while it has the size.
    if (!keep_ || keepW_ != keptW_ || keepH_ != keptH_) {
        FreeKeep();
        void* bits = nullptr;
        keep_ = gdi::CreateSection32(keptW_, keptH_, &bits);
        if (!keep_) {
            kept_ = false;  // as SetPicture(Image()) without the memory for the copy: no picture
            return;
        }
        keepBits_ = static_cast<uint32_t*>(bits);
        keepW_ = keptW_;
        keepH_ = keptH_;
    }
    // The kept size equals the image size here, because surfaceIsKept_ is set only when both match
    // and SetInnerSize calls Touch before it changes the size. Rows are 4 bytes a pixel without
    // padding, so one block copy takes them all.
    std::memcpy(keepBits_, bits_, static_cast<size_t>(keptW_) * keptH_ * 4);
    keepValid_ = true;
}

// Tells whether the clip region is one rectangle covering the whole surface. Cls needs this: with
// a narrower clip, part of the old drawing would survive, and the image could not count as the
// kept picture.
bool Surface::Unclipped() const {
    gdi::RECT rc{};
    return gdi::GetClipBox(dc_, &rc) == gdi::SIMPLEREGION && rc.left == 0 && rc.top == 0 && rc.right == width_ &&
           rc.bottom == height_;
}

// Makes the image the given size, keeping the old pixels that still fit. The new bitmap and DC are
// complete before the old ones are released, so a false return leaves the surface with its
// previous image and size.
bool Surface::SetInnerSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // The product is taken in 64 bits, as two large ints would overflow. 5000 x 5000 is exactly
    // 25000000 and passes; 5001 x 5000 does not.
    if (static_cast<int64_t>(width) * height > 25000000 || width > 32760 || height > 32760) return false;
    if (dc_ && width == width_ && height == height_) return true;
    // A kept picture that lies only in the image must be saved while bits_ still points at the old
    // pixels and width_ and height_ still describe them.
    Touch();
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(width, height, &bits);
    if (!bmp) return false;
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    if (!dc) {
        gdi::DeleteObject(bmp);
        return false;
    }
    gdi::HGDIOBJ old = gdi::SelectObject(dc, bmp);
    gdi::RECT rc{0, 0, width, height};
    // The whole new image gets the back colour first, so the area gained by growing is defined;
    // the old pixels are then copied over it.
    gdi::HBRUSH br = gdi::CreateSolidBrush(BackColor);
    gdi::FillRect(dc, &rc, br);
    gdi::DeleteObject(br);
    if (dc_) {
        // Only the overlap is copied, from the top left corner: going from 100 x 50 to 200 x 40
        // copies 100 x 40 pixels.
        gdi::BitBlt(dc, 0, 0, std::min(width, width_), std::min(height, height_), dc_, 0, 0, gdi::SRCCOPY);
        gdi::SelectObject(dc_, old_);
        gdi::DeleteDC(dc_);
        gdi::DeleteObject(bmp_);
    }
    dc_ = dc;
    bmp_ = bmp;
    old_ = old;
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

namespace {
// Twips per unit of each fixed scale mode.
double TwipsPerUnit(int mode, double twipsPerPixel, bool vertical) {
    // Twips are the common measure for conversions between modes. A character is 120 twips wide
    // but 240 high, the one unit here that differs by direction. vbUser has no fixed size and its
    // callers handle it before coming here.
    switch (mode) {
        case vbTwips: return 1;
        case vbPoints: return 20;
        case vbPixels: return twipsPerPixel;
        case vbCharacters: return vertical ? 240 : 120;
        case vbInches: return 1440;
        case vbMillimeters: return 1440 / 25.4;
        case vbCentimeters: return 1440 / 2.54;
        default: return 1;
    }
}
}  // namespace

// In user mode the width is the stored value, which can be negative or zero. In the other modes it
// follows from the area: 3000 twips across are 150 points.
double ScaleState::ScaleWidth() const {
    if (scaleMode_ == vbUser) return userWidth_;
    return AreaTwipsX() / TwipsPerUnit(scaleMode_, DeviceTwipsPerPixel(), false);
}
double ScaleState::ScaleHeight() const {
    if (scaleMode_ == vbUser) return userHeight_;
    return AreaTwipsY() / TwipsPerUnit(scaleMode_, DeviceTwipsPerPixel(), true);
}
// An unknown mode is ignored. On entering vbUser the present scale is frozen into the user fields,
// so coordinates keep their meaning; this has to happen before scaleMode_ changes, since the
// getters answer according to the mode.
void ScaleState::SetScaleMode(int mode) {
    if (mode < vbUser || mode > vbCentimeters) return;
    if (mode == vbUser) {
        userLeft_ = ScaleLeft();
        userTop_ = ScaleTop();
        userWidth_ = ScaleWidth();
        userHeight_ = ScaleHeight();
    }
    scaleMode_ = mode;
}
// The second corner may lie left of or above the first, which reverses the axis. Scale(0, 100,
// 100, 0) stores a height of -100, so y = 100 falls on the top edge and y = 0 on the bottom one.
void ScaleState::Scale(double x1, double y1, double x2, double y2) {
    userLeft_ = x1;
    userTop_ = y1;
    userWidth_ = x2 - x1;
    userHeight_ = y2 - y1;
    scaleMode_ = vbUser;
}
// Switching to vbUser first fills all four user fields from the present scale, so only the width
// changes. The other three setters follow the same pattern.
void ScaleState::SetScaleWidth(double v) {
    if (scaleMode_ != vbUser) SetScaleMode(vbUser);
    userWidth_ = v;
}
void ScaleState::SetScaleHeight(double v) {
    if (scaleMode_ != vbUser) SetScaleMode(vbUser);
    userHeight_ = v;
}
void ScaleState::SetScaleLeft(double v) {
    if (scaleMode_ != vbUser) SetScaleMode(vbUser);
    userLeft_ = v;
}
void ScaleState::SetScaleTop(double v) {
    if (scaleMode_ != vbUser) SetScaleMode(vbUser);
    userTop_ = v;
}
// Gives a fractional pixel position; callers choose how to round it. At 15 twips a pixel, 72
// points are 72 * 20 / 15 = 96 pixels. A user width of 0 would divide by zero, so each x then maps
// to 0.
double ScaleState::ToPixelX(double x) const {
    if (scaleMode_ == vbUser) return userWidth_ == 0 ? 0 : (x - userLeft_) * AreaPixelsX() / userWidth_;
    return x * TwipsPerUnit(scaleMode_, DeviceTwipsPerPixel(), false) / DeviceTwipsPerPixel();
}
double ScaleState::ToPixelY(double y) const {
    if (scaleMode_ == vbUser) return userHeight_ == 0 ? 0 : (y - userTop_) * AreaPixelsY() / userHeight_;
    return y * TwipsPerUnit(scaleMode_, DeviceTwipsPerPixel(), true) / DeviceTwipsPerPixel();
}
// The inverse of ToPixelX. In user mode, an area without pixels gives the left edge instead of a
// division by zero.
double ScaleState::FromPixelX(double px) const {
    if (scaleMode_ == vbUser) return AreaPixelsX() == 0 ? userLeft_ : userLeft_ + px * userWidth_ / AreaPixelsX();
    return px * DeviceTwipsPerPixel() / TwipsPerUnit(scaleMode_, DeviceTwipsPerPixel(), false);
}
double ScaleState::FromPixelY(double py) const {
    if (scaleMode_ == vbUser) return AreaPixelsY() == 0 ? userTop_ : userTop_ + py * userHeight_ / AreaPixelsY();
    return py * DeviceTwipsPerPixel() / TwipsPerUnit(scaleMode_, DeviceTwipsPerPixel(), true);
}
// Converts a length, not a position: the user scale's left edge plays no part. Two inches become 2
// * 1440 / 20 = 144 points. A user width of 0 counts as one twip per unit, which avoids dividing
// by zero.
double ScaleState::ScaleX(double v, int from, int to) const {
    auto twips = [&](int mode) {
        if (mode == vbUser) return userWidth_ == 0 ? 1.0 : AreaTwipsX() / userWidth_;
        return TwipsPerUnit(mode, DeviceTwipsPerPixel(), false);
    };
    return v * twips(from) / twips(to);
}
double ScaleState::ScaleY(double v, int from, int to) const {
    auto twips = [&](int mode) {
        if (mode == vbUser) return userHeight_ == 0 ? 1.0 : AreaTwipsY() / userHeight_;
        return TwipsPerUnit(mode, DeviceTwipsPerPixel(), true);
    };
    return v * twips(from) / twips(to);
}

namespace {
// Scale units to a pixel position: the toolkit truncates toward minus infinity after adding
// nothing, so 0.5 px lands on pixel 0. Tested through the pixel-scale cases.
int Px(double v) { return static_cast<int>(std::floor(v + 1e-9)); }
}  // namespace

void Surface::Cls() {
    // A kept picture that nothing drew over since is what Cls would make.
    if (dc_ && !(kept_ && surfaceIsKept_)) {
        // Touch may find no memory for the copy and drop kept_; ClearToPicture then sees no
        // picture and paints the plain back colour.
        Touch();
        ClearToPicture();
        // The image equals the kept picture again only if that picture covers all of it and no
        // clipping held back a pixel. The next Cls can then skip the painting, and the next Touch
        // finds the copy still valid.
        if (kept_ && keptW_ == width_ && keptH_ == height_ && Unclipped()) surfaceIsKept_ = true;
    }
    CurrentX = ScaleLeft();
    CurrentY = ScaleTop();
    Invalidate();
}

// The current position moves to the end point even when there is no image to draw on. A negative
// color means ForeColor, which is why the parameter is wider than a 32-bit colour.
void Surface::Line(double x1, double y1, double x2, double y2, int64_t color, bool box, bool fill) {
    CurrentX = x2;
    CurrentY = y2;
    if (!dc_) return;
    Touch();
    uint32_t c = color < 0 ? ForeColor : static_cast<uint32_t>(color);
    int px1 = Px(ToPixelX(x1)), py1 = Px(ToPixelY(y1)), px2 = Px(ToPixelX(x2)), py2 = Px(ToPixelY(y2));
    // A DrawMode outside 1 to 16 draws as a plain copy. The previous mode is put back at the end
    // because the DC is shared by all drawing members.
    int oldRop = gdi::SetROP2(dc_, DrawMode >= 1 && DrawMode <= 16 ? DrawMode : gdi::R2_COPYPEN);
    int w = std::max(1, DrawWidth);
    // DrawStyle counts only for one-pixel lines; wider ones are solid.
    gdi::HPEN pen = gdi::CreatePen(w > 1 ? gdi::PS_SOLID : std::clamp(DrawStyle, 0, 6), w, c);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(dc_, pen);
    if (box) {
        // The box covers both corners.
        int l = std::min(px1, px2), t = std::min(py1, py2), r = std::max(px1, px2) + 1, b = std::max(py1, py2) + 1;
        // fill takes the line's colour and overrides FillStyle. Otherwise style 0 is solid and
        // styles 2 to 7 become hatches 0 to 5, so FillStyle 4 asks for hatch 2. Any other style
        // leaves br null, and the stock null brush keeps the inside of the box untouched.
        gdi::HBRUSH br = nullptr;
        if (fill) br = gdi::CreateSolidBrush(c);
        else if (FillStyle == 0) br = gdi::CreateSolidBrush(FillColor);
        else if (FillStyle >= 2 && FillStyle <= 7) br = gdi::CreateHatchBrush(FillStyle - 2, FillColor);
        gdi::HGDIOBJ oldBr = gdi::SelectObject(dc_, br ? gdi::AsObject(br) : gdi::GetStockObject(gdi::NULL_BRUSH));
        gdi::Rectangle(dc_, l, t, r, b);
        gdi::SelectObject(dc_, oldBr);
        if (br) gdi::DeleteObject(br);
    } else {
        gdi::MoveToEx(dc_, px1, py1, nullptr);
        gdi::LineTo(dc_, px2, py2);
    }
    // The pen has to leave the DC before it is deleted.
    gdi::SelectObject(dc_, oldPen);
    gdi::DeleteObject(pen);
    gdi::SetROP2(dc_, oldRop);
    Invalidate();
}

void Surface::PSet(double x, double y, int64_t color) {
    CurrentX = x;
    CurrentY = y;
    if (!dc_) return;
    Touch();
    uint32_t c = color < 0 ? ForeColor : static_cast<uint32_t>(color);
    int px = Px(ToPixelX(x)), py = Px(ToPixelY(y));
    int oldRop = gdi::SetROP2(dc_, DrawMode >= 1 && DrawMode <= 16 ? DrawMode : gdi::R2_COPYPEN);
    int w = std::max(1, DrawWidth);
    if (w == 1) {
        // A one-pixel line honours the draw mode, unlike SetPixel.
        gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, c);
        gdi::HGDIOBJ oldPen = gdi::SelectObject(dc_, pen);
        gdi::MoveToEx(dc_, px, py, nullptr);
        // LineTo leaves out its end point, so a line from px to px + 1 colours just px.
        gdi::LineTo(dc_, px + 1, py);
        gdi::SelectObject(dc_, oldPen);
        gdi::DeleteObject(pen);
    } else {
        // A wide point is a filled disc: the null pen suppresses the outline, which would
        // otherwise add the DC's current pen around it.
        gdi::HGDIOBJ oldPen = gdi::SelectObject(dc_, gdi::GetStockObject(gdi::NULL_PEN));
        gdi::HBRUSH br = gdi::CreateSolidBrush(c);
        gdi::HGDIOBJ oldBr = gdi::SelectObject(dc_, br);
        // The box is set about the point: with DrawWidth 4 at px = 10 it runs from 8 to 13.
        int l = px - w / 2, t = py - w / 2;
        gdi::Ellipse(dc_, l, t, l + w + 1, t + w + 1);
        gdi::SelectObject(dc_, oldBr);
        gdi::SelectObject(dc_, oldPen);
        gdi::DeleteObject(br);
    }
    gdi::SetROP2(dc_, oldRop);
    Invalidate();
}

// The radius is in horizontal scale units. A NaN start or end means the angle was not given; a
// negative one asks for a line from the centre to that end of the arc.
void Surface::Circle(double x, double y, double radius, int64_t color, double start, double end, double aspect) {
    CurrentX = x;
    CurrentY = y;
    if (!dc_) return;
    Touch();
    uint32_t c = color < 0 ? ForeColor : static_cast<uint32_t>(color);
    double cx = ToPixelX(x), cy = ToPixelY(y);
    // Measuring from the converted centre removes the scale's origin, and the absolute value
    // allows for a reversed axis.
    double rpx = std::fabs(ToPixelX(x + radius) - cx);
    // Written as a negation so that NaN, too, falls back to a true circle.
    if (!(aspect > 0)) aspect = 1.0;
    // The longer axis keeps the full radius. With 40 pixels, aspect 0.5 gives rx 40 and ry 20,
    // while aspect 2 gives rx 20 and ry 40.
    double rx = aspect <= 1 ? rpx : rpx / aspect, ry = aspect <= 1 ? rpx * aspect : rpx;
    // Adding 0.5 turns Px's rounding down into rounding to the nearest pixel. The extra 1 is there
    // because the right and bottom edges lie outside the figure: centre 50 and radius 10 give 40
    // to 61.
    int l = Px(cx - rx + 0.5), t = Px(cy - ry + 0.5), r = Px(cx + rx + 0.5) + 1, b = Px(cy + ry + 0.5) + 1;
    int oldRop = gdi::SetROP2(dc_, DrawMode >= 1 && DrawMode <= 16 ? DrawMode : gdi::R2_COPYPEN);
    int w = std::max(1, DrawWidth);
    gdi::HPEN pen = gdi::CreatePen(w > 1 ? gdi::PS_SOLID : std::clamp(DrawStyle, 0, 6), w, c);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(dc_, pen);
    gdi::HBRUSH br = nullptr;
    if (FillStyle == 0) br = gdi::CreateSolidBrush(FillColor);
    else if (FillStyle >= 2 && FillStyle <= 7) br = gdi::CreateHatchBrush(FillStyle - 2, FillColor);
    gdi::HGDIOBJ oldBr = gdi::SelectObject(dc_, br ? gdi::AsObject(br) : gdi::GetStockObject(gdi::NULL_BRUSH));
    if (std::isnan(start) && std::isnan(end)) {
        gdi::Ellipse(dc_, l, t, r, b);
    } else {
        // A single missing angle counts as 0, so a start of pi/2 without an end sweeps three
        // quarters of the turn.
        if (std::isnan(start)) start = 0;
        if (std::isnan(end)) end = 0;
        // The sign is only a flag and is read before fabs removes it. An angle of 0 cannot carry
        // it, so 0 never asks for a radius line.
        bool radStart = start < 0, radEnd = end < 0;
        start = std::fabs(start);
        end = std::fabs(end);
        // Far points along each angle; GDI arcs run counter-clockwise.
        int xs = static_cast<int>(std::lround(cx + std::cos(start) * (rx + 1000))),
            ys = static_cast<int>(std::lround(cy - std::sin(start) * (ry + 1000)));
        // Only the direction from the centre matters to Arc and Pie, so the points lie 1000 pixels
        // beyond the radii, where rounding to whole pixels hardly turns the angle. The sine is
        // subtracted because pixel rows count downward.
        int xe = static_cast<int>(std::lround(cx + std::cos(end) * (rx + 1000))),
            ye = static_cast<int>(std::lround(cy - std::sin(end) * (ry + 1000)));
        // Both radius lines close the figure, which Pie also fills with the brush. An arc with one
        // line or none stays open and unfilled.
        if (radStart && radEnd) {
            gdi::Pie(dc_, l, t, r, b, xs, ys, xe, ye);
        } else {
            gdi::Arc(dc_, l, t, r, b, xs, ys, xe, ye);
            auto radius = [&](double a) {
                gdi::MoveToEx(dc_, Px(cx + 0.5), Px(cy + 0.5), nullptr);
                gdi::LineTo(dc_, static_cast<int>(std::lround(cx + std::cos(a) * rx)), static_cast<int>(std::lround(cy - std::sin(a) * ry)));
            };
            if (radStart) radius(start);
            if (radEnd) radius(end);
        }
    }
    gdi::SelectObject(dc_, oldBr);
    if (br) gdi::DeleteObject(br);
    gdi::SelectObject(dc_, oldPen);
    gdi::DeleteObject(pen);
    gdi::SetROP2(dc_, oldRop);
    Invalidate();
}

namespace {
// Selects the surface's font into its DC for the life of the object.
class FontScope {
public:
    // A negative height asks GDI for the size of the characters rather than of the line cell.
    // Points are converted at 96 dots an inch: 12 points give -16.
    FontScope(gdi::HDC dc, const Surface& s) : dc_(dc) {
        gdi::LOGFONT lf{};
        lf.lfHeight = -static_cast<int>(std::lround(s.FontSize * 96.0 / 72.0));
        lf.lfWeight = s.FontBold ? 700 : 400;
        lf.lfItalic = s.FontItalic;
        lf.lfUnderline = s.FontUnderline;
        lf.lfStrikeOut = s.FontStrikethru;
        lf.lfFaceName = s.FontName;
        font_ = gdi::CreateFontIndirect(&lf);
        // If the font cannot be made, old_ stays null and the DC's present font serves for
        // measuring and drawing.
        if (font_) old_ = gdi::SelectObject(dc_, font_);
    }
    ~FontScope() {
        if (old_) gdi::SelectObject(dc_, old_);
        if (font_) gdi::DeleteObject(font_);
    }

private:
    gdi::HDC dc_;
    gdi::HFONT font_ = nullptr;
    gdi::HGDIOBJ old_ = nullptr;
};
}  // namespace

// Draws at the current position and moves it on, either to the start of the next line or to the
// end of the text. Without an image nothing happens, and the position stays.
void Surface::Print(const std::string& text, bool newLine) {
    if (!dc_) return;
    Touch();
    FontScope font(dc_, *this);
    gdi::SIZE sz{};
    // Empty text is measured as a space, so that an empty Print with newLine still moves down by
    // one line.
    gdi::GetTextExtentPoint32(dc_, text.empty() ? std::string(" ") : text, &sz);
    gdi::SetTextColor(dc_, ForeColor);
    gdi::SetBkColor(dc_, BackColor);
    gdi::SetBkMode(dc_, FontTransparent ? gdi::TRANSPARENT : gdi::OPAQUE);
    if (!text.empty()) gdi::TextOut(dc_, Px(ToPixelX(CurrentX) + 1e-9), Px(ToPixelY(CurrentY) + 1e-9), text);
    if (newLine) {
        CurrentX = ScaleLeft();
        // The text size is in pixels, so the position goes to pixels, advances there and comes
        // back in scale units; this works in each scale mode.
        CurrentY = FromPixelY(ToPixelY(CurrentY) + sz.cy);
    } else {
        // The space that stood in for empty text must not advance the position.
        CurrentX = FromPixelX(ToPixelX(CurrentX) + (text.empty() ? 0 : sz.cx));
    }
    Invalidate();
}

double Surface::TextWidth(const std::string& text) const {
    if (!dc_) return 0;
    FontScope font(dc_, *this);
    gdi::SIZE sz{};
    gdi::GetTextExtentPoint32(dc_, text, &sz);
    return ScaleX(sz.cx, vbPixels, scaleMode_);
}

// Empty text has the height of one line, measured on a space as in Print.
double Surface::TextHeight(const std::string& text) const {
    if (!dc_) return 0;
    FontScope font(dc_, *this);
    gdi::SIZE sz{};
    gdi::GetTextExtentPoint32(dc_, text.empty() ? std::string(" ") : text, &sz);
    return ScaleY(sz.cy, vbPixels, scaleMode_);
}

// Reads the image directly and gives -1 when there is none or the position lies outside it, a
// value no colour takes.
int64_t Surface::Point(double x, double y) const {
    if (!dc_) return -1;
    int px = Px(ToPixelX(x)), py = Px(ToPixelY(y));
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return -1;
    // Row 0 of the bitmap is the top one and rows have no padding, so the index is simply py *
    // width_ + px.
    uint32_t v = bits_[static_cast<size_t>(py) * width_ + px];
    // The bitmap keeps red in bits 16 to 23, the drawing colours keep it in the lowest byte:
    // 0x112233 comes out as 0x332211. The top byte is dropped.
    return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}

void Surface::Refresh() { Invalidate(); }

// Returns a copy that later drawing does not alter. The new bitmap is handed to the picture, so it
// is not deleted here. An empty picture comes back without an image or without memory.
imaging::Picture Surface::Image() const {
    if (!dc_) return {};
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(width_, height_, &bits);
    if (!bmp) return {};
    std::memcpy(bits, bits_, static_cast<size_t>(width_) * height_ * 4);
    return imaging::Picture::FromBitmap(bmp);
}

void Surface::SetPicture(const imaging::Picture& pic) {
    imaging::Picture next = pic;  // pic may be picture_ itself
    // The new picture replaces any kept one. The keep_ bitmap itself stays allocated, and Touch
    // can reuse it for a later kept image of the same size.
    kept_ = keepValid_ = surfaceIsKept_ = false;
    picture_ = std::move(next);
    ++changes_;
    // Comes before DrawPicture because it may change the surface's size, and the picture has to be
    // drawn on the final image.
    PictureChanged();
    DrawPicture();
    Invalidate();
}

// Makes the present image the picture without copying a pixel: it only marks the image as being
// the picture, and Touch makes the copy if something draws later. Setting it again before any
// drawing therefore costs no copy.
void Surface::SetPictureFromImage() {
    if (!dc_) {
        SetPicture({});
        return;
    }
    picture_ = {};
    kept_ = surfaceIsKept_ = true;
    // Whatever keep_ still holds belongs to an earlier kept picture and must not be taken for this
    // one.
    keepValid_ = false;
    keptW_ = width_;
    keptH_ = height_;
    PictureChanged();
    if (!surfaceIsKept_) DrawPicture();  // something drew meanwhile (an AutoSize box took the size)
    Invalidate();
}

// Turns a kept image into a real Picture when someone asks for it. The reference is to picture_,
// which the next SetPicture replaces, so a caller who needs it longer must copy it.
const imaging::Picture& Surface::Picture() const {
    if (kept_) {
        // Handed out, the kept bitmap becomes the picture's own: the next kept image takes a
        // new one, as whoever holds this picture keeps it as it is.
        if (keepValid_) {
            picture_ = imaging::Picture::FromBitmap(keep_);
            keep_ = nullptr;
            keepBits_ = nullptr;
            keepW_ = keepH_ = 0;
        } else {
            picture_ = Image();  // the image is the picture
        }
        // From here on picture_ alone holds the picture, so Touch has nothing left to save.
        kept_ = keepValid_ = surfaceIsKept_ = false;
    }
    return picture_;
}

namespace {
// A DC with a bitmap (a bitmap picture's) selected, released on scope exit.
class PictureDC {
public:
    explicit PictureDC(const imaging::Picture& pic)
        : PictureDC(pic.kind() == imaging::Picture::Kind::Bitmap ? pic.Handle() : nullptr) {}
    // Borrows the bitmap, which must outlive this object and is never deleted here.
    explicit PictureDC(gdi::HBITMAP bmp) {
        if (!bmp) return;
        dc_ = gdi::CreateCompatibleDC(nullptr);
        if (dc_) old_ = gdi::SelectObject(dc_, bmp);
    }
    ~PictureDC() {
        if (!dc_) return;
        // Also frees the bitmap to be selected elsewhere, as GDI lets a bitmap be in only one DC
        // at a time.
        if (old_) gdi::SelectObject(dc_, old_);
        gdi::DeleteDC(dc_);
    }
    // A copy would delete the same DC twice.
    PictureDC(const PictureDC&) = delete;
    PictureDC& operator=(const PictureDC&) = delete;
    // Null unless the bitmap was really selected, so callers need just this one test for a missing
    // bitmap, DC or selection.
    gdi::HDC get() const { return old_ ? dc_ : nullptr; }

private:
    gdi::HDC dc_ = nullptr;
    gdi::HGDIOBJ old_ = nullptr;
};
}  // namespace

// Draws the picture at the top left in its own size, over what is there; ClearToPicture is the one
// that clears first.
void Surface::DrawPicture() {
    if (!dc_) return;
    if (kept_) {
        if (surfaceIsKept_ || !keepValid_) return;  // the image is the picture
        PictureDC src(keep_);
        if (src.get()) gdi::BitBlt(dc_, 0, 0, keptW_, keptH_, src.get(), 0, 0, gdi::SRCCOPY);
        return;
    }
    if (picture_.kind() == imaging::Picture::Kind::Metafile) {
        // A metafile draws only what it records, over what is there.
        imaging::PlayPicture(dc_, picture_, gdi::RECT{0, 0, picture_.Width(), picture_.Height()});
        return;
    }
    PictureDC src(picture_);
    if (src.get()) gdi::BitBlt(dc_, 0, 0, picture_.Width(), picture_.Height(), src.get(), 0, 0, gdi::SRCCOPY);
}

void Surface::ClearToPicture() {
    gdi::HBRUSH br = gdi::CreateSolidBrush(BackColor);
    // A kept picture can be painted from keep_ only while that copy is valid; otherwise the choice
    // depends on whether picture_ is a bitmap.
    const bool bitmap = kept_ ? keepValid_ : picture_.kind() == imaging::Picture::Kind::Bitmap;
    PictureDC src(bitmap ? (kept_ ? keep_ : picture_.Handle()) : nullptr);
    if (src.get()) {
        // The bitmap covers its part: the back colour goes only round it.
        const int pw = PictureWidth(), ph = PictureHeight();
        // On a 300 x 200 surface a 100 x 80 picture leaves the strip from x = 100 to 300 at full
        // height, and the part below y = 80 from x = 0 to 100. A picture larger than the surface
        // gives empty rectangles, which the loop skips.
        const gdi::RECT right{pw, 0, width_, height_}, below{0, ph, std::min(pw, width_), height_};
        for (const gdi::RECT& rc : {right, below})
            if (rc.right > rc.left && rc.bottom > rc.top) gdi::FillRect(dc_, &rc, br);
        gdi::BitBlt(dc_, 0, 0, pw, ph, src.get(), 0, 0, gdi::SRCCOPY);
    } else {
        // Without a usable bitmap the whole surface gets the back colour first, since a metafile
        // need not cover its area.
        gdi::RECT rc{0, 0, width_, height_};
        gdi::FillRect(dc_, &rc, br);
        DrawPicture();
    }
    gdi::DeleteObject(br);
}

bool PlaceScaled(const ScaleState& s, int srcW, int srcH, double x, double y, double w, double h, double sx,
                 double sy, double sw, double sh, ScaledPlace& out) {
    // Works out the pixel rectangles of a scaled copy; NaN marks an argument that was not given.
    // False means there is nothing to draw, and out may then be partly filled.
    if (srcW <= 0 || srcH <= 0) return false;
    int mode = s.ScaleMode();
    // The source's own size: 15 twips a pixel.
    if (std::isnan(w)) w = s.ScaleX(srcW * double(TwipsPerPixel), vbTwips, mode);
    if (std::isnan(h)) h = s.ScaleY(srcH * double(TwipsPerPixel), vbTwips, mode);
    auto srcPxX = [&](double v) { return s.ScaleX(v, mode, vbTwips) / TwipsPerPixel; };
    auto srcPxY = [&](double v) { return s.ScaleY(v, mode, vbTwips) / TwipsPerPixel; };
    double psx = std::isnan(sx) ? 0 : srcPxX(sx), psy = std::isnan(sy) ? 0 : srcPxY(sy);
    // A missing source size means the rest of the picture: with a width of 100 and a start of 30,
    // 70 pixels remain.
    double psw = std::isnan(sw) ? srcW - psx : srcPxX(sw);
    double psh = std::isnan(sh) ? srcH - psy : srcPxY(sh);
    // One NaN or infinity among the terms makes the sum non-finite, so a single test covers all
    // eight.
    if (!std::isfinite(x + y + w + h + psx + psy + psw + psh)) return false;
    double l = s.ToPixelX(x), t = s.ToPixelY(y), r = s.ToPixelX(x + w), b = s.ToPixelY(y + h);
    // Far outside any surface nothing is drawn; this also keeps the integers in range.
    const double lim = 1e7;
    if (std::fabs(l) > lim || std::fabs(t) > lim || std::fabs(r) > lim || std::fabs(b) > lim) return false;
    if (std::fabs(psx) > lim || std::fabs(psy) > lim || std::fabs(psw) > lim || std::fabs(psh) > lim) return false;
    auto i = [](double v) { return static_cast<int>(std::lround(v)); };
    out.x = i(l);
    out.y = i(t);
    // The size is the difference of rounded edges, not a rounded size, so pictures placed side by
    // side meet without a gap. Edges at 0.4 and 10.6 give 0 and 11, and a neighbour starting at
    // 10.6 begins at 11. A negative size is kept and means a mirrored copy.
    out.w = i(r) - out.x;
    out.h = i(b) - out.y;
    out.sx = i(psx);
    out.sy = i(psy);
    out.sw = i(psw);
    out.sh = i(psh);
    return out.w != 0 && out.h != 0 && out.sw != 0 && out.sh != 0;
}

bool PaintScaled(gdi::HDC dst, const ScaleState& s, gdi::HDC src, int srcW, int srcH, double x, double y, double w,
                 double h, double sx, double sy, double sw, double sh, uint32_t rop, bool halftone) {
    ScaledPlace p;
    if (!dst || !src || !PlaceScaled(s, srcW, srcH, x, y, w, h, sx, sy, sw, sh, p)) return false;
    // Equal sizes need no stretching, so the pixels are copied one to one.
    if (p.w == p.sw && p.h == p.sh) return gdi::BitBlt(dst, p.x, p.y, p.w, p.h, src, p.sx, p.sy, rop);
    // The stretch mode belongs to the destination DC, which outlives this call, so the old one is
    // put back afterwards.
    int old = halftone ? gdi::SetStretchBltMode(dst, gdi::HALFTONE) : 0;
    bool ok = gdi::StretchBlt(dst, p.x, p.y, p.w, p.h, src, p.sx, p.sy, p.sw, p.sh, rop);
    if (halftone) gdi::SetStretchBltMode(dst, old);
    return ok;
}

// A metafile plays straight into the destination when it is drawn whole with the copy
// operation; a part of it, or another operation, goes through a bitmap of the picture's size.
bool Surface::PaintMetafile(const imaging::Picture& pic, double x, double y, double w, double h, double sx,
                            double sy, double sw, double sh, uint32_t rop) {
    if (!dc_ || pic.Width() <= 0 || pic.Height() <= 0) return false;
    // Only the source rectangle decides this; a destination size may be given and the metafile
    // still plays directly, scaled to it.
    bool whole = std::isnan(sx) && std::isnan(sy) && std::isnan(sw) && std::isnan(sh);
    if (whole && rop == gdi::SRCCOPY) {
        int mode = ScaleMode();
        if (std::isnan(w)) w = ScaleX(pic.Width() * double(TwipsPerPixel), vbTwips, mode);
        if (std::isnan(h)) h = ScaleY(pic.Height() * double(TwipsPerPixel), vbTwips, mode);
        double l = ToPixelX(x), t = ToPixelY(y), r = ToPixelX(x + w), b = ToPixelY(y + h);
        const double lim = 1e7;
        // The same limits as in PlaceScaled, checked before the edges become integers.
        if (!std::isfinite(l + t + r + b) || std::fabs(l) > lim || std::fabs(t) > lim || std::fabs(r) > lim ||
            std::fabs(b) > lim)
            return false;
        auto i = [](double v) { return static_cast<int>(std::lround(v)); };
        return imaging::PlayPicture(dc_, pic, gdi::RECT{i(l), i(t), i(r), i(b)});
    }
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(pic.Width(), pic.Height(), &bits);
    if (!bmp) return false;
    gdi::HDC mem = gdi::CreateCompatibleDC(nullptr);
    // Stays null if either the DC or the selection fails; the drawing is then skipped, while the
    // cleanup below still runs.
    gdi::HGDIOBJ old = mem ? gdi::SelectObject(mem, bmp) : nullptr;
    bool ok = false;
    if (old) {
        gdi::RECT all{0, 0, pic.Width(), pic.Height()};
        // A metafile paints only what it records, so white is what shows, and what the raster
        // operation combines, wherever it draws nothing.
        gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
        gdi::FillRect(mem, &all, white);
        gdi::DeleteObject(white);
        imaging::PlayPicture(mem, pic, all);
        ok = PaintScaled(dc_, *this, mem, pic.Width(), pic.Height(), x, y, w, h, sx, sy, sw, sh, rop, false);
        gdi::SelectObject(mem, old);
    }
    if (mem) gdi::DeleteDC(mem);
    gdi::DeleteObject(bmp);
    return ok;
}

void Surface::PaintPicture(const imaging::Picture& pic, double x1, double y1, double width1, double height1,
                           double x2, double y2, double width2, double height2, uint32_t opcode) {
    // Comes before it is known whether anything will be drawn, because a kept picture must be
    // saved before the first pixel changes.
    if (dc_) Touch();
    if (pic.kind() == imaging::Picture::Kind::Metafile) {
        if (PaintMetafile(pic, x1, y1, width1, height1, x2, y2, width2, height2, opcode)) Invalidate();
        return;
    }
    PictureDC src(pic);
    // A picture that is not a bitmap gives a null source, which PaintScaled refuses, so nothing is
    // drawn and no repaint is asked for.
    if (PaintScaled(dc_, *this, src.get(), pic.Width(), pic.Height(), x1, y1, width1, height1, x2, y2, width2, height2,
                    opcode, false))
        Invalidate();
}

}  // namespace forms
