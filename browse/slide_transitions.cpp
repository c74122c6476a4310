// The eight slide transitions and their step tables.
#include "browse/slide_transitions.h"

#include <algorithm>
#include <cmath>

#include "platform/basic/numeric.h"
#include "platform/gdi/gdi.h"

namespace slide_transitions {

namespace {

// Halving and the other roundings of these painters: to the nearest, halves to the even one.
int Nearest(double v) { return basic::CLng(v); }

// The step of each painter for extent e: {above 400, above 200, above 60, the rest}.
struct StepTable {
    int large, medium, small, tiny;
    // The limits themselves belong to the smaller step: with kSlideSteps, 401 gives 40, 400 gives
    // 10 and 60 gives 1. Each entry must stay above zero, or the painters' loops would not
    // advance.
    int For(int e) const { return e > 400 ? large : e > 200 ? medium : e > 60 ? small : tiny; }
};
constexpr StepTable kSlideSteps{40, 10, 2, 1};
constexpr StepTable kPageSteps{60, 20, 4, 1};
constexpr StepTable kWipeSteps{30, 15, 3, 1};
constexpr StepTable kShapeSteps{80, 10, 2, 1};

void Copy(clsDIB& dst, int x, int y, int w, int h, clsDIB& src, int sx, int sy, uint32_t rop = gdi::SRCCOPY) {
    gdi::BitBlt(dst.DIBhDC(), x, y, w, h, src.DIBhDC(), sx, sy, rop);
}

// The two pictures' sizes are not compared with the work bitmap. A positive width also matters to
// the diagonal sweep, which divides by it.
bool Usable(clsDIB& a, clsDIB& b, clsDIB& work) {
    return a.DIBhDC() && b.DIBhDC() && work.DIBhDC() && work.DIBWidth() > 0 && work.DIBHeight() > 0;
}

// The sweep of a shape transition: the mask's items one after another, drawn c at a time.
class ShapeSweep {
public:
    ShapeSweep(int code, int w, int h) : code_(code), w_(w), h_(h) {}
    // Draws up to c items into hdc; false once the sweep has drawn its last one.
    bool Draw(gdi::HDC hdc, int c, int n) {
        if (code_ == 4) {
            // Discs of radius n - 1 .. n + c - 2 about the centre.
            for (int r = n - 1; r <= n + c - 2; ++r)
                gdi::Ellipse(hdc, Nearest(w_ / 2.0 - r), Nearest(h_ / 2.0 - r), Nearest(w_ / 2.0 + r),
                             Nearest(h_ / 2.0 + r));
            // Discs have no last item; the caller's bound ends them. Successive calls join without
            // a gap: n = 0 with c = 10 ends at radius 8, and n = 10 goes on from 9.
            return true;
        }
        // The other shapes ignore n and continue from next_, so each call picks up where the last
        // one stopped.
        for (int i = 0; i < c; ++i) {
            if (!Item(hdc)) return false;
        }
        // Reports the end together with the last item, which spares the caller a further round
        // with nothing to draw.
        return !Done();
    }

private:
    bool Done() const {
        if (code_ == 1) return next_ >= RadialLength();
        if (code_ == 2) return next_ >= FanLength();
        return next_ > w_ + h_;  // Diagonal: the items k = 0 .. W + H
    }
    // The four runs of Item's radial branch added up; the two must change together. For 4 x 3 this
    // is 6 + 4 + 5 + 4 = 19.
    int RadialLength() const { return (w_ + 2) + (h_ + 1) + (w_ + 1) + (h_ + 1); }
    // For 4 x 3 this is 5 + 1 + 3 + 1 = 10 rays.
    int FanLength() const { return (w_ + 1) + 1 + h_ + 1; }
    // LineTo leaves out its end point, so targets at -1, w_ or h_ let a ray reach the pixels at
    // the edge.
    void Ray(gdi::HDC hdc, int x0, int y0, int x1, int y1) {
        gdi::MoveToEx(hdc, x0, y0, nullptr);
        gdi::LineTo(hdc, x1, y1);
    }
    // Draws the next item; false when none is left.
    bool Item(gdi::HDC hdc) {
        if (Done()) return false;
        const int k = next_++;
        if (code_ == 1) {
            // From the centre to the next point round the edges, clockwise from the top-left.
            const int cx = Nearest(w_ / 2.0), cy = Nearest(h_ / 2.0);
            // Each failed test takes its run's length off i, so the next branch counts from 0. For
            // 4 x 3, k = 6 gives i = 0 on the right side and the target (4, 1); k = 10 starts the
            // bottom at (3, 3), and k = 15 the left side at (-1, 2).
            int i = k, x = 0, y = 0;
            if (i < w_ + 2) {
                x = i, y = -1;
            } else if ((i -= w_ + 2) < h_ + 1) {
                x = w_, y = 1 + i;
            } else if ((i -= h_ + 1) < w_ + 1) {
                x = w_ - 1 - i, y = h_;
            } else {
                i -= w_ + 1;
                x = -1, y = h_ - 1 - i;
            }
            Ray(hdc, cx, cy, x, y);
        } else if (code_ == 2) {
            // From the top-left corner: along the bottom, (0, H) again, up the right side, (W, H) again.
            int i = k, x = 0, y = 0;
            // For 4 x 3, k = 0 to 4 runs along the bottom, 5 repeats (0, 3), 6 to 8 climbs the
            // right side from y = 2 to 0, and 9 ends at (4, 3).
            if (i < w_ + 1) {
                x = i, y = h_;
            } else if (i == w_ + 1) {
                x = 0, y = h_;
            } else if ((i -= w_ + 2) < h_) {
                x = w_, y = h_ - 1 - i;
            } else {
                x = w_, y = h_;
            }
            Ray(hdc, 0, 0, x, y);
        } else {
            // Two lines parallel to the diagonal from the top-right corner, moving apart.
            const int y = Nearest(double(k) * h_ / w_);
            // For 4 x 2 and k = 2, y is 1: one line runs from (2, -1) to (-1, 1) and its partner
            // from (4, 1) to (2, 2).
            Ray(hdc, w_ - k, -1, -1, h_ - y);
            Ray(hdc, w_, y, k, h_);
        }
        return true;
    }

    int code_, w_, h_;
    int next_ = 0;
};

}  // namespace

// Has to agree with the step each painter picks for itself: styles 5 and 6 go by width, 7 and 8 by
// height, just as TransitionShape does for codes 1 to 4. An unknown style gives 0.
int StepSize(int inStyle, int inWidth, int inHeight) {
    switch (inStyle) {
        case 1: return kSlideSteps.For(inWidth);
        case 2: return kPageSteps.For(inWidth);
        case 3:
        case 4: return kWipeSteps.For(inWidth);
        case 5:
        case 6: return kShapeSteps.For(inWidth);
        case 7:
        case 8: return kShapeSteps.For(inHeight);
        default: return 0;
    }
}

void TransitionSlide(clsDIB& inPrevious, clsDIB& inNext, clsDIB& inWork, int inCode, const PaintStep& paint) {
    if (inCode != 1 || !Usable(inPrevious, inNext, inWork)) return;
    const int w = inWork.DIBWidth(), h = inWork.DIBHeight(), s = kSlideSteps.For(w);
    const int half = Nearest(w / 2.0 + 1);
    Copy(inWork, 0, 0, w, h, inPrevious, 0, 0);
    int d = 0;
    // The pictures move apart: the previous one shifts left by d while a strip of the next, d
    // wide, shows at the right. With w = 500 the step is 40 and half is 251, so frames run from d
    // = 0 to 240 and d leaves the loop at 280.
    for (; d < half; d += s) {
        Copy(inWork, 0, 0, w - 1, h, inPrevious, d, 0);
        Copy(inWork, w - d, 0, d, h, inNext, w - 2 * d, 0);
        if (!paint(inWork)) return;
    }
    // The next picture now slides back over the previous one. d is a multiple of s, so from 280 it
    // lands exactly on 0, and that last frame is the whole next picture.
    for (; d >= 0; d -= s) {
        Copy(inWork, 0, 0, d, h, inPrevious, d, 0);
        Copy(inWork, d, 0, w - d, h, inNext, 0, 0);
        if (!paint(inWork)) return;
    }
}

void TransitionPage(clsDIB& inPrevious, clsDIB& inNext, clsDIB& inWork, int inCode, const PaintStep& paint) {
    if (inCode != 1 || !Usable(inPrevious, inNext, inWork)) return;
    const int w = inWork.DIBWidth(), h = inWork.DIBHeight(), s = kPageSteps.For(w);
    gdi::HDC dc = inWork.DIBhDC();
    // The stretch mode belongs to the work bitmap's device context, so the old one is put back
    // below; the loop leaves by break, not return, to get there.
    const int old = gdi::SetStretchBltMode(dc, gdi::HALFTONE);
    for (int d = 0;;) {
        // The next picture is stretched from nothing to width d while the previous one is squeezed
        // into the w - d that remains.
        gdi::StretchBlt(dc, 0, 0, d, h, inNext.DIBhDC(), 0, 0, inNext.DIBWidth(), inNext.DIBHeight(), gdi::SRCCOPY);
        gdi::StretchBlt(dc, d, 0, w - d, h, inPrevious.DIBhDC(), 0, 0, inPrevious.DIBWidth(), inPrevious.DIBHeight(),
                        gdi::SRCCOPY);
        d += s;
        // Tested after d has grown and before painting: at w = 500 with step 60 the last frame
        // passed to paint is d = 420, so the caller should not count on a full-width final frame
        // from here.
        if (d >= w) break;
        if (!paint(inWork)) break;
    }
    gdi::SetStretchBltMode(dc, old);
}

void TransitionWipe(clsDIB& inPrevious, clsDIB& inNext, clsDIB& inWork, int inCode, const PaintStep& paint) {
    if ((inCode != 1 && inCode != 5) || !Usable(inPrevious, inNext, inWork)) return;
    const int w = inWork.DIBWidth(), h = inWork.DIBHeight(), s = kWipeSteps.For(w);
    Copy(inWork, 0, 0, w, h, inPrevious, 0, 0);
    const int middle = Nearest(w / 2.0);
    // The extra step lets t reach or pass the full extent. For w = 500 and s = 30, t ends at 510;
    // from the middle, 250, it ends at 270. BitBlt clips the excess.
    const int end = inCode == 1 ? w + s : middle + s;
    for (int t = 0; t < end; t += s) {
        if (inCode == 1) {
            // Source and target positions are equal, so the next picture is uncovered in place and
            // does not move.
            Copy(inWork, 0, 0, t, h, inNext, 0, 0);
        } else {
            Copy(inWork, middle - t, 0, t, h, inNext, middle - t, 0);
            Copy(inWork, middle, 0, t, h, inNext, middle, 0);
        }
        if (!paint(inWork)) return;
    }
}

void TransitionShape(clsDIB& inPrevious, clsDIB& inNext, clsDIB& inWork, int inCode, const PaintStep& paint) {
    if (inCode < 1 || inCode > 4 || !Usable(inPrevious, inNext, inWork)) return;
    const int w = inWork.DIBWidth(), h = inWork.DIBHeight();
    const int c = kShapeSteps.For(inCode <= 2 ? w : h);
    clsDIB mask, scratch;
    if (!mask.CreateBlankDIB(w, h, 32, 0x000000) || !scratch.CreateBlankDIB(w, h, 32, 0xFFFFFF)) return;
    gdi::HDC m = mask.DIBhDC();
    // White marks where the next picture shows, black where the previous one stays. Stock objects
    // need no deleting, but the old pen and brush must be selected back before the mask goes.
    const gdi::HGDIOBJ oldPen = gdi::SelectObject(m, gdi::GetStockObject(gdi::WHITE_PEN));
    const gdi::HGDIOBJ oldBrush = gdi::SelectObject(m, gdi::GetStockObject(gdi::WHITE_BRUSH));
    // A limit on n. For codes 1 to 3, n counts rounds of c items, so the sweep normally ends
    // first: 500 x 400 has 1805 radial rays, done in 23 rounds of 80, against a bound of 1800. For
    // code 4 it limits the radius.
    int bound = 0;
    switch (inCode) {
        case 1: bound = 2 * (w + h); break;
        case 2: bound = Nearest(std::sqrt(double(h / 2.0) * (h / 2.0) + double(w / 2.0) * (w / 2.0))); break;
        case 3: bound = w + h; break;
        default: bound = Nearest(std::max(w, h) / 2.0); break;
    }
    Copy(inWork, 0, 0, w, h, inPrevious, 0, 0);
    ShapeSweep sweep(inCode, w, h);
    bool more = true;
    for (int n = 0; n < bound && more;) {
        more = sweep.Draw(m, c, n);
        // The inverted mask blackens the uncovered area in the work bitmap, the mask is then cut
        // to the next picture, and OR joins the two. Where the mask is black, the work pixel
        // passes through unchanged.
        Copy(scratch, 0, 0, w, h, mask, 0, 0, gdi::NOTSRCCOPY);
        Copy(inWork, 0, 0, w, h, scratch, 0, 0, gdi::SRCAND);
        // The mask keeps these colours for the next round, which still works: a byte 0x30 inverts
        // to 0xCF, the work byte 0x30 AND 0xCF gives 0, and OR brings 0x30 back.
        Copy(mask, 0, 0, w, h, inNext, 0, 0, gdi::SRCAND);
        Copy(inWork, 0, 0, w, h, mask, 0, 0, gdi::SRCPAINT);
        // For discs n is a radius and moves on by the c just drawn; for the others it only counts
        // rounds.
        n += inCode == 4 ? c : 1;
        // Leaves by break so that the old pen and brush are still put back.
        if (!paint(inWork)) break;
    }
    gdi::SelectObject(m, oldBrush);
    gdi::SelectObject(m, oldPen);
}

// An unknown style draws nothing and does not call paint, so a caller cannot rely on at least one
// frame.
void RunTransition(int inStyle, clsDIB& inPrevious, clsDIB& inNext, clsDIB& inWork, const PaintStep& paint) {
    switch (inStyle) {
        case 1: TransitionSlide(inPrevious, inNext, inWork, 1, paint); break;
        case 2: TransitionPage(inPrevious, inNext, inWork, 1, paint); break;
        case 3: TransitionWipe(inPrevious, inNext, inWork, 1, paint); break;
        case 4: TransitionWipe(inPrevious, inNext, inWork, 5, paint); break;
        case 5:
        case 6:
        case 7:
        // Styles 5 to 8 become shape codes 1 to 4.
        case 8: TransitionShape(inPrevious, inNext, inWork, inStyle - 4, paint); break;
        default: break;
    }
}

}  // namespace slide_transitions
