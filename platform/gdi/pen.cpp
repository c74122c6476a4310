// Pen creation.
#include "platform/gdi/draw_internal.h"

namespace gdi {

HPEN CreatePen(int style, int width, COLORREF color) {
    int s = style & PS_STYLE_MASK;
    if (s < PS_SOLID || s > PS_INSIDEFRAME || (style & ~PS_STYLE_MASK)) return nullptr;
    auto* p = new Pen();
    p->style = s;
    // A width of 0 is kept as it is; PenWidth reports it as 1.
    p->width = width < 0 ? 0 : width;
    p->color = color & 0xFFFFFF;
    // Wider pens are geometric with round ends and joins; their dash styles draw solid.
    p->geometric = p->width > 1;
    p->endCap = PS_ENDCAP_ROUND;
    p->join = PS_JOIN_ROUND;
    return p;
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return nullptr;
    // Only the x part of the width counts.
    return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(unsigned style, unsigned width, const LOGBRUSH* lb, unsigned styleCount,
                  const uint32_t* styles) {
    if (!lb) return nullptr;
    const int s = int(style & PS_STYLE_MASK);
    const int type = int(style & PS_TYPE_MASK);
    const int cap = int(style & PS_ENDCAP_MASK);
    const int join = int(style & PS_JOIN_MASK);
    if (s > PS_ALTERNATE) return nullptr;
    if (type != PS_COSMETIC && type != PS_GEOMETRIC) return nullptr;
    if (cap != PS_ENDCAP_ROUND && cap != PS_ENDCAP_SQUARE && cap != PS_ENDCAP_FLAT) return nullptr;
    if (join != PS_JOIN_ROUND && join != PS_JOIN_BEVEL && join != PS_JOIN_MITER) return nullptr;
    if (style & ~unsigned(PS_STYLE_MASK | PS_TYPE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK)) return nullptr;
    // The width is stored as an int.
    if (width > 0x7FFFFFFFu) return nullptr;
    if (type == PS_COSMETIC) {
        // Cosmetic pens are one pixel wide with a solid colour.
        if (width != 1 || lb->lbStyle != BS_SOLID) return nullptr;
    } else if (s == PS_ALTERNATE) {
        // The alternate style is accepted for cosmetic pens only.
        return nullptr;
    }
    if (s == PS_USERSTYLE) {
        // Custom dashes need 1 to 16 lengths with at least one above zero: {0, 3} passes, while
        // {0, 0} is refused since the pattern would have no length.
        if (!styles || styleCount == 0 || styleCount > 16) return nullptr;
        bool any = false;
        for (unsigned i = 0; i < styleCount; ++i) {
            if (styles[i] > 0xFFFFFFu) return nullptr;
            any = any || styles[i] > 0;
        }
        if (!any) return nullptr;
    } else if (styleCount != 0 || styles) {
        // For the other styles a dash array or count is an error, not ignored.
        return nullptr;
    }
    if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED)
        return nullptr;  // pattern pens are not supported
    auto* p = new Pen();
    p->extended = true;
    p->geometric = type == PS_GEOMETRIC;
    // A null brush turns into the null style, which is what PenVisible tests, whatever line style
    // was asked for.
    p->style = lb->lbStyle == BS_NULL ? PS_NULL : s;
    p->width = int(width);
    p->color = lb->lbColor & 0xFFFFFF;
    p->endCap = cap;
    p->join = join;
    // Copied, so the caller's array need not outlive the call.
    if (s == PS_USERSTYLE) p->userStyle.assign(styles, styles + styleCount);
    return p;
}

bool PenVisible(const Pen* pen) { return pen && !pen->deleted && pen->style != PS_NULL; }

// A geometric pen counts as wide even at width 1, whereas CreatePen sets the flag only above 1.
bool PenIsWide(const Pen* pen) { return pen && (pen->geometric || pen->width > 1); }

// At least 1 for any pen; 0 means there is no pen.
int PenWidth(const Pen* pen) {
    if (!pen) return 0;
    return pen->width < 1 ? 1 : pen->width;
}

}  // namespace gdi
