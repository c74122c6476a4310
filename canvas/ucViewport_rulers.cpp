// The rulers along the top and left edges: pixels, inches or centimetres of the image at the
// zoom, following the scroll position, with the pointer markers and the junction box.
#include <cmath>
#include <cstdlib>
#include <string>

#include "canvas/ucViewport.h"
#include "platform/basic/numeric.h"

namespace {
using forms::PixelsToTwips;
using forms::TwipsToPixels;
constexpr int32_t kRulerPixels = 0, kRulerInches = 1, kRulerCentimetres = 2;
// Colour values here are in blue, green, red order, as GDI takes them, so 0x0000FF further down is
// red and 0xFFFF00 is cyan.
constexpr uint32_t kRulerBack = 0xFFFFC0;  // red 192, green 255, blue 255
constexpr uint32_t kTickColor = gdi::colour::kGrey;
// Ticks are drawn along both long sides of the strip and the numbers go between them. Both rulers
// use this thickness, so tick ends and label centring depend on it.
constexpr int kStripThickness = 15;  // the composed strip; the ruler's two rows next to the canvas stay blank
constexpr const char* kJunctionTip = "Double click to remove rulers (or set Options sub menu)";


// The junction's picture: silver with a small cyan knob in the middle.
imaging::Picture JunctionPicture() {
    forms::PictureBox pic;
    pic.SetBorderStyle(0);
    pic.SetInnerSize(18, 18);
    pic.BackColor = gdi::colour::kLightGrey;
    pic.Cls();
    pic.Line(7, 5, 10, 5, gdi::colour::kGrey, true, true);   // grey above
    pic.Line(7, 11, 10, 11, gdi::colour::kGrey, true, true);  // grey below
    // Both corners count: 7 to 10 is 4 columns and 6 to 10 is 5 rows. The edge lines therefore sit
    // just outside, at columns 6 and 11 and rows 5 and 11.
    pic.Line(7, 6, 10, 10, 0xFFFF00, true, true);   // cyan knob 4 x 5
    pic.Line(6, 6, 6, 10, 0x000000, true, true);    // black at its left
    pic.Line(11, 6, 11, 10, 0xFFFFFF, true, true);  // white at its right
    return pic.Image();
}

// The unit table for one axis: unit size, tick step and longer-tick step from the pixels per inch.
// Codes outside the table draw as pixels.
void RulerUnitValues(int32_t unit, int32_t ppi, int32_t& size, int32_t& minor, int32_t& longer) {
    // At 96 pixels per inch, inches give 96, 12 and 48, and centimetres give 38, 4 and 20. These
    // are sizes at zoom 1; DrawRulers multiplies them by the zoom.
    if (unit == kRulerInches) {
        size = ppi;
        minor = basic::CLng(ppi / 8.0);
        longer = basic::CLng(ppi / 2.0);
    } else if (unit == kRulerCentimetres) {
        size = basic::CLng(ppi / 2.54);
        minor = basic::CLng(size / 10.0);
        longer = 5 * minor;
    } else {
        size = 100;
        minor = 10;
        longer = 50;
    }
    // a degenerate screen resolution must not stall the tick loops
    if (size < 1) size = 1;
    if (minor < 1) minor = 1;
    // The unit size and the longer step are also divisors in DrawRulers, so zero must not get
    // through here.
    if (longer < 1) longer = 1;
}

// Lets a unique_ptr own a GDI font, so that it is deleted on every way out of the function.
struct FontDeleter {
    void operator()(gdi::Font* f) const { gdi::DeleteObject(f); }
};
}  // namespace

void ucViewport::WireRulers() {
    for (auto* p : {&picRulerHor, &picRulerVer}) {
        p->BackColor = kRulerBack;
        p->Cls();
    }
    // The ruler's own coordinates are dropped and only the code 1 is passed on. The handlers
    // capture this, so they must not be raised after the viewport is gone.
    picRulerHor.MouseMove.Connect([this](int, int, float, float) { ViewportMouseMoveProcess(1); });
    picRulerVer.MouseMove.Connect([this](int, int, float, float) { ViewportMouseMoveProcess(1); });
    picJunctionRulers.DblClick.Connect([this] { NotifyJunctionRulersDblClicked.Raise(); });
    picJunctionRulers.Move(0, 0, PixelsToTwips(kRulerWH), PixelsToTwips(kRulerWH));
    picJunctionRulers.SetPicture(JunctionPicture());
    picJunctionRulers.SetToolTipText(kJunctionTip);
    // a one-pixel red line each, 12 pixels long
    shpMarkerW.Move(0, 120, 15, 180);
    // Positions are in twips, 15 to a pixel at 96 dpi, so 180 is 12 pixels. MoveRulerMarkers later
    // changes one coordinate of each marker and keeps the other one set here.
    shpMarkerH.Move(105, 0, 180, 15);
    for (auto* s : {&shpMarkerW, &shpMarkerH}) {
        s->SetShape(forms::vbShapeRectangle);
        s->SetBorderColor(0x0000FF);
        s->SetFillStyle(forms::vbFSSolid);
        s->SetFillColor(0x0000FF);
        s->SetVisible(false);
    }
}

// A memory DC made from null matches the screen. It was created rather than borrowed, so it is
// freed with DeleteDC.
void ucViewport::GetScreenPixelsPerInch(int32_t& x, int32_t& y) {
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);  // the screen
    x = gdi::GetDeviceCaps(dc, gdi::LOGPIXELSX);
    y = gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY);
    if (dc) gdi::DeleteDC(dc);
}

void ucViewport::SetShowRulers(bool v) {
    m_ShowRulers = v;
    picRulerHor.SetVisible(v);
    picRulerVer.SetVisible(v);
    picJunctionRulers.SetVisible(v);
    // Comes last, so that the layout runs with the new flag and visibility already in place.
    ViewportResize();
}

// Only stores the code; the rulers change at the next DrawRulers, which works out all steps again.
void ucViewport::SetRulerUnit(int32_t v) { m_RulerUnit = v; }

// Makes the rulers visible without looking at m_ShowRulers, so call it only when they are meant to
// show.
void ucViewport::LayoutRulers() {
    if (ScreenPixelsPerInchX < 1 || ScreenPixelsPerInchY < 1)
        GetScreenPixelsPerInch(ScreenPixelsPerInchX, ScreenPixelsPerInchY);
    // The rulers run along the top and the left edge, the junction box in the corner.
    const int32_t sw = ViewportScaleWidth(), sh = ViewportScaleHeight();
    // In a viewport no wider than the junction box the length would be zero or negative, so it is
    // held at 1 pixel.
    picRulerHor.Move(PixelsToTwips(kRulerWH), 0, PixelsToTwips(sw - kRulerWH < 1 ? 1 : sw - kRulerWH),
                     PixelsToTwips(kRulerWH));
    picRulerVer.Move(0, PixelsToTwips(kRulerWH), PixelsToTwips(kRulerWH),
                     PixelsToTwips(sh - kRulerWH < 1 ? 1 : sh - kRulerWH));
    picJunctionRulers.Move(0, 0);
    // Must follow the moves above, because drawing reads the rulers' inner sizes to know how much
    // to copy.
    DrawRulers();
    picRulerHor.SetVisible(true);
    picRulerVer.SetVisible(true);
    picJunctionRulers.SetVisible(true);
    HideRulerMarkers();
}

// Each ruler is composed in the shared scratch box picTemp2 from a whole unit mark, then copied
// across with an offset. Scrolling thus changes only the first number and the offset, not the tick
// pattern.
void ucViewport::DrawRulers() {
    // An exception ends here: both rulers are left blank and LayoutRulers carries on.
    try {
        // set-up
        if (ScreenPixelsPerInchX < 1 || ScreenPixelsPerInchY < 1)
            GetScreenPixelsPerInch(ScreenPixelsPerInchX, ScreenPixelsPerInchY);
        RulerUnitValues(m_RulerUnit, ScreenPixelsPerInchX, RulerUnitSizeX, RulerMinorStepX, RulerLongStepX);
        RulerUnitValues(m_RulerUnit, ScreenPixelsPerInchY, RulerUnitSizeY, RulerMinorStepY, RulerLongStepY);
        const int32_t M = m_Magnify < 1 ? 1 : m_Magnify;
        RulerLabelStepX = M * RulerUnitSizeX;
        RulerLabelStepY = M * RulerUnitSizeY;
        // This test must sort the codes as RulerUnitValues does, or numbers and ticks would use
        // different units.
        const bool pixels = m_RulerUnit != kRulerInches && m_RulerUnit != kRulerCentimetres;
        const bool cm = m_RulerUnit == kRulerCentimetres;
        const int32_t block = 100 * M;
        // Rounds down to whole blocks and adds two, leaving more than one block spare for the
        // slide to the left. At zoom 2 a block is 200, so a width of 850 gives 800 + 400 = 1200.
        const int32_t Wb = basic::IDiv(ViewportScaleWidth(), block) * block + 2 * block;
        const int32_t Hb = basic::IDiv(ViewportScaleHeight(), block) * block + 2 * block;

        // origin
        int32_t firstX = 0, firstY = 0, shiftX = 0, shiftY = 0;
        if (DIB.DIBhDIB()) {
            int32_t xs = 0, ys = 0;
            GetVisibleStartInfo(xs, ys);
            xs = std::abs(xs);
            ys = std::abs(ys);
            // The first label is the last unit mark at or before the visible start, and the shift
            // is the rest, zoomed. In pixels at zoom 2, a start of 250 gives label 200 and shift
            // 100; in inches at 96 per inch, label 2 and shift 116.
            firstX = pixels ? basic::IDiv(xs, 100) * 100 : basic::IDiv(xs, RulerUnitSizeX);
            firstY = pixels ? basic::IDiv(ys, 100) * 100 : basic::IDiv(ys, RulerUnitSizeY);
            shiftX = basic::Mod(xs, RulerUnitSizeX) * M;
            shiftY = basic::Mod(ys, RulerUnitSizeY) * M;
        }

        // horizontal ruler, composed in picTemp2
        picTemp2.SetPicture({});
        picTemp2.ResizeInnerPixels(Wb, kStripThickness);
        picTemp2.FontName = "Arial";
        picTemp2.FontSize = 7;
        picTemp2.BackColor = picRulerHor.BackColor;
        picTemp2.Cls();
        picTemp2.ForeColor = kTickColor;
        {
            const int32_t t = M * RulerMinorStepX, longer = M * RulerLongStepX;
            for (int32_t x = 0; x <= Wb - 1; x += t) {
                if (basic::Mod(x, longer) == 0) {
                    picTemp2.Line(x, 0, x, 4);
                    picTemp2.Line(x, 11, x, 16);
                } else {
                    picTemp2.Line(x, 0, x, 2);
                    picTemp2.Line(x, 13, x, 16);
                }
            }
        }
        picTemp2.ForeColor = 0x000000;
        {
            const int32_t count = basic::IDiv(Wb, M * RulerUnitSizeX);
            const double top = basic::CLng((kStripThickness - picTemp2.TextHeight("2")) / 2);
            for (int32_t i = 0; i <= count; ++i) {
                const double xi = cm ? basic::CLng((ScreenPixelsPerInchX + 5.334) * i * M / 2.54)
                                     : static_cast<double>(i) * M * RulerUnitSizeX;
                const std::string text = std::to_string(pixels ? firstX + i * 100 : firstX + i);
                // Longer numbers are centred on their mark, while a single digit starts one pixel
                // before it. The extra pixel for the first label puts a lone 0 at column 0 instead
                // of -1, where it would be cut.
                double left = text.size() > 1 ? xi - picTemp2.TextWidth(text) / 2 : xi - 1;
                if (i == 0) left += 1;
                picTemp2.CurrentX = left;
                picTemp2.CurrentY = top;
                picTemp2.Print(text);
            }
        }
        picTemp2.SetPictureFromImage();
        picRulerHor.SetPicture({});
        picRulerHor.Cls();
        {
            const int32_t rw = picRulerHor.InnerWidthPixels(), rh = picRulerHor.InnerHeightPixels();
            // With a scroll bar the strip slides left by the shift. Without one it starts where
            // the picture does: a left edge at 68 pixels puts the strip at 50, and it ends with
            // the picture's width.
            if (HsbDisp.Visible())
                gdi::BitBlt(picRulerHor.hDC(), -shiftX, 0, block + rw, rh, picTemp2.hDC(), 0, 0, gdi::SRCCOPY);
            else
                gdi::BitBlt(picRulerHor.hDC(), basic::CLng(TwipsToPixels(picDisp.Left()) - 18.0), 0,
                            picDisp.InnerWidthPixels(), rh, picTemp2.hDC(), 0, 0, gdi::SRCCOPY);
            picRulerHor.Refresh();
        }
        picTemp2.SetPicture({});

        // vertical ruler
        picTemp2.ResizeInnerPixels(kStripThickness, Hb);
        picTemp2.FontName = "Arial";
        picTemp2.FontSize = 7;
        picTemp2.BackColor = picRulerVer.BackColor;
        picTemp2.Cls();
        picTemp2.ForeColor = kTickColor;
        int32_t y0 = 0, y1 = Hb - 1;
        // Without a scroll bar the offset is built into the drawing, not the copy as for the
        // horizontal ruler. A top at 57 pixels and a height of 300 give y0 = 40 and y1 = 341.
        if (!VsbDisp.Visible()) {
            y0 = basic::CLng(TwipsToPixels(picDisp.Top()) - 17.0);
            y1 = basic::CLng(picDisp.InnerHeightPixels() + 1.0 + y0);
        }
        {
            const int32_t t = M * RulerMinorStepY, longer = M * RulerLongStepY;
            for (int32_t y = y0; y <= y1; y += t) {
                // Counted from y0, so that the longer ticks keep step with the image's top edge
                // wherever it lies.
                if (basic::Mod(y - y0, longer) == 0) {
                    picTemp2.Line(0, y, 4, y);
                    picTemp2.Line(11, y, 16, y);
                } else {
                    picTemp2.Line(0, y, 2, y);
                    picTemp2.Line(13, y, 16, y);
                }
            }
        }
        PrintVerticalRulerLabels(picTemp2, firstY, y0, y1);
        picTemp2.SetPictureFromImage();
        picRulerVer.SetPicture({});
        picRulerVer.Cls();
        gdi::BitBlt(picRulerVer.hDC(), 0, -shiftY, picRulerVer.InnerWidthPixels(),
                    block + picRulerVer.InnerHeightPixels(), picTemp2.hDC(), 0, 0, gdi::SRCCOPY);
        picRulerVer.Refresh();
        picTemp2.SetPicture({});
    } catch (...) {
        // the next pass draws them afresh
        picRulerHor.SetPicture({});
        picRulerHor.Cls();
        picRulerVer.SetPicture({});
        picRulerVer.Cls();
    }
}

// Uses GDI directly for a font turned by 900 tenths of a degree. RulerUnitSizeY must be at least
// 1, as DrawRulers ensures, or the label loop would not advance. If no font can be made, the ruler
// keeps its ticks but has no numbers.
void ucViewport::PrintVerticalRulerLabels(forms::PictureBox& buffer, int32_t first, int32_t y0, int32_t y1) {
    // Text running from bottom to top.
    std::unique_ptr<gdi::Font, FontDeleter> font(gdi::CreateFont(
        ScreenPixelsPerInchX > 100 ? 13 : 10, 0, 900, 900, gdi::FW_NORMAL, 0, 0, 0, gdi::ANSI_CHARSET,
        gdi::OUT_DEFAULT_PRECIS, gdi::CLIP_DEFAULT_PRECIS, gdi::DEFAULT_QUALITY, gdi::DEFAULT_PITCH, "Arial"));
    if (!font) return;
    gdi::HDC dc = buffer.hDC();
    gdi::HGDIOBJ old = gdi::SelectObject(dc, font.get());
    gdi::SetTextColor(dc, 0x000000);
    // Keeps the text background from painting over ticks already drawn.
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    auto width = [dc](const std::string& s) {
        gdi::SIZE sz{};
        gdi::GetTextExtentPoint32(dc, s, &sz);
        return static_cast<double>(sz.cx);
    };
    // A number at every unit mark: hundreds of pixels, or whole inches or centimetres.
    const int32_t M = m_Magnify < 1 ? 1 : m_Magnify;
    const bool pixels = m_RulerUnit != kRulerInches && m_RulerUnit != kRulerCentimetres;
    const bool cm = m_RulerUnit == kRulerCentimetres;
    const int32_t x = basic::CLng((kStripThickness - width("2")) / 2 - 2);
    // The 64-bit product keeps the end test from overflowing at a large zoom.
    for (int32_t l = 0; y0 + static_cast<int64_t>(l) * M * RulerUnitSizeY <= y1; ++l) {
        const std::string text = std::to_string(pixels ? first + l * 100 : first + l);
        const int32_t at = y0 + l * M * RulerUnitSizeY;
        // The text runs upwards from y, so it starts half its length below the mark: a mark at 200
        // and a length of 12 give 206, and the number spans 206 to 194.
        int32_t y = cm ? basic::CLng((ScreenPixelsPerInchY + 5.334) * l * M / 2.54 + y0 + width(text) / 2)
                       : basic::CLng(at + width(text) / 2);
        if (at == 0) y += 2;
        gdi::TextOut(dc, x, y, text);
    }
    // The font must be out of the DC before the unique_ptr deletes it on return.
    if (old) gdi::SelectObject(dc, old);
    buffer.Refresh();
}

// Also raises DispMeasureClear, so listeners drop their reading together with the markers; neither
// happens while rulers are off.
void ucViewport::HideRulerMarkers() {
    if (!m_ShowRulers) return;
    shpMarkerW.SetVisible(false);
    shpMarkerH.SetVisible(false);
    DispMeasureClear.Raise();
}

void ucViewport::MoveRulerMarkers(float X, float Y) {
    if (!m_ShowRulers) return;
    // X is relative to the picture, so the picture's own left edge is added: 18 pixels and X = 100
    // give 101. Only the coordinate along each ruler changes.
    shpMarkerW.Move(PixelsToTwips(basic::CLng(TwipsToPixels(picDisp.Left()) + X - 17.0)), shpMarkerW.Top());
    shpMarkerH.Move(shpMarkerH.Left(), PixelsToTwips(basic::CLng(TwipsToPixels(picDisp.Top()) + Y - 17.0)));
    if (!shpMarkerW.Visible() || !shpMarkerH.Visible()) {
        shpMarkerW.SetVisible(true);
        shpMarkerH.SetVisible(true);
    }
}
