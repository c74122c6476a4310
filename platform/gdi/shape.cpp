// Lines of glyphs: one glyph per character for text that needs no shaping; right-to-left and
// complex-script text ordered by FriBidi and shaped by HarfBuzz over the FreeType faces.
#include "platform/gdi/text_internal.h"

#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <numeric>

namespace gdi {

namespace {

// Scripts whose letters join, reorder or stack with their neighbours.
bool ComplexScript(hb_script_t sc) {
    switch (sc) {
    case HB_SCRIPT_ARABIC: case HB_SCRIPT_SYRIAC: case HB_SCRIPT_THAANA: case HB_SCRIPT_NKO:
    case HB_SCRIPT_HEBREW: case HB_SCRIPT_SAMARITAN: case HB_SCRIPT_MANDAIC: case HB_SCRIPT_ADLAM:
    case HB_SCRIPT_HANIFI_ROHINGYA: case HB_SCRIPT_MONGOLIAN: case HB_SCRIPT_PHAGS_PA:
    case HB_SCRIPT_DEVANAGARI: case HB_SCRIPT_BENGALI: case HB_SCRIPT_GURMUKHI: case HB_SCRIPT_GUJARATI:
    case HB_SCRIPT_ORIYA: case HB_SCRIPT_TAMIL: case HB_SCRIPT_TELUGU: case HB_SCRIPT_KANNADA:
    case HB_SCRIPT_MALAYALAM: case HB_SCRIPT_SINHALA: case HB_SCRIPT_THAI: case HB_SCRIPT_LAO:
    case HB_SCRIPT_TIBETAN: case HB_SCRIPT_MYANMAR: case HB_SCRIPT_KHMER: case HB_SCRIPT_TAI_THAM:
    case HB_SCRIPT_TAI_VIET: case HB_SCRIPT_BALINESE: case HB_SCRIPT_JAVANESE: case HB_SCRIPT_SUNDANESE:
    case HB_SCRIPT_BATAK: case HB_SCRIPT_BUGINESE: case HB_SCRIPT_CHAM: case HB_SCRIPT_LEPCHA:
    case HB_SCRIPT_LIMBU: case HB_SCRIPT_NEW_TAI_LUE: case HB_SCRIPT_SAURASHTRA: case HB_SCRIPT_SYLOTI_NAGRI:
    case HB_SCRIPT_MEETEI_MAYEK: case HB_SCRIPT_KAYAH_LI: case HB_SCRIPT_REJANG: case HB_SCRIPT_TAGALOG:
        return true;
    default:
        return false;
    }
}

bool RightToLeftType(FriBidiCharType t) { return FRIBIDI_IS_RTL(t) || t == FRIBIDI_TYPE_AN; }

// One glyph per character, as text that needs no shaping is always drawn.
PlacedGlyph PlainGlyph(FontImpl& f, const std::u32string& cps, size_t i, int extra, const int* fixed) {
    PlacedGlyph g;
    g.cf = f.Lookup(cps[i]);
    g.adv = fixed && fixed[i] != kOwnAdvance ? fixed[i] : f.Advance(cps[i]) + extra;
    g.source = int(i);
    return g;
}

hb_font_t* Shaper(FontImpl& f, SizedFace& sf) {
    hb_font_t*& hb = sf.shapers[f.mono ? 0 : 1];
    if (!hb) {
        hb = hb_ft_font_create_referenced(sf.face);
        // Advances as the glyphs are drawn: hinted for the same target.
        if (hb) hb_ft_font_set_load_flags(hb, f.LoadFlags());
    }
    return hb;
}

// A stretch of the line with one level, face and script; `plain` ones need no shaping.
struct ShapeSpan {
    size_t start, end;
    FriBidiLevel level;
    SizedFace* face;
    hb_script_t script;
    bool plain;
};

int Pixels(int64_t v26) { return int(std::clamp<int64_t>((v26 + 32) >> 6, -(int64_t(1) << 30), int64_t(1) << 30)); }

// The glyphs of one span, left to right; false when HarfBuzz cannot shape it.
bool ShapeSpanOf(FontImpl& f, const std::u32string& cps, const ShapeSpan& it, int extra, const int* fixed,
               hb_buffer_t* buf, std::vector<PlacedGlyph>& out) {
    hb_font_t* font = Shaper(f, *it.face);
    if (!font) return false;
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(cps.data()), int(cps.size()), unsigned(it.start),
                        int(it.end - it.start));
    hb_buffer_set_direction(buf, (it.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, it.script);
    hb_shape(font, buf, nullptr, 0);
    if (!hb_buffer_allocation_successful(buf)) return false;
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
    if (!info || !pos) return false;
    // Each cluster covers its characters up to the next cluster's first.
    std::vector<size_t> starts;
    for (unsigned k = 0; k < n; ++k) starts.push_back(info[k].cluster);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    const size_t first = out.size();
    for (unsigned k = 0; k < n; ++k) {
        PlacedGlyph g;
        g.cf = f.OnFace(it.face, info[k].codepoint);
        g.source = int(info[k].cluster);
        int64_t adv = pos[k].x_advance;
        if (g.cf.synthBold && adv != 0) adv += f.boldStrength;  // as Load widens the glyph
        g.adv = Pixels(adv);
        g.dx = Pixels(pos[k].x_offset);
        g.dy = -Pixels(pos[k].y_offset);
        out.push_back(g);
    }
    // The extra space and a given advance change a cluster's width through its last glyph, so
    // that its marks stay where the shaper put them.
    for (size_t a = first; a < out.size();) {
        size_t z = a;
        int total = 0;
        while (z < out.size() && out[z].source == out[a].source) total += out[z++].adv;
        const size_t c = size_t(out[a].source);
        int want = total + extra;
        if (fixed && fixed[c] != kOwnAdvance) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), c);
            const size_t end = next == starts.end() ? it.end : *next;
            want = 0;
            for (size_t j = c; j < end; ++j) want += fixed[j] == kOwnAdvance ? 0 : fixed[j];
        }
        out[z - 1].adv += want - total;
        a = z;
    }
    return true;
}

// The script of each character, those common to many taking their neighbours'.
std::vector<hb_script_t> Scripts(const std::u32string& cps) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> sc(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) sc[i] = hb_unicode_script(uf, cps[i]);
    auto vague = [](hb_script_t s) {
        return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
    };
    hb_script_t last = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < sc.size(); ++i) {
        if (vague(sc[i])) sc[i] = last;
        else last = sc[i];
    }
    // A line that starts with common characters gives them the first script that follows.
    size_t i = 0;
    while (i < sc.size() && vague(sc[i])) ++i;
    for (size_t k = 0; k < i && i < sc.size(); ++k) sc[k] = sc[i];
    return sc;
}

}  // namespace

bool NeedsShaping(const std::u32string& cps) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    for (char32_t c : cps) {
        if (c < 0x0590) continue;  // Latin, Greek, Cyrillic, Armenian
        if (RightToLeftType(fribidi_get_bidi_type(c)) || ComplexScript(hb_unicode_script(uf, c))) return true;
    }
    return false;
}

LineDirection ParagraphDirection(const std::u32string& cps) {
    for (char32_t c : cps) {
        const FriBidiCharType t = fribidi_get_bidi_type(c);
        if (t == FRIBIDI_TYPE_LTR) return LineDirection::LeftToRight;
        if (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL) return LineDirection::RightToLeft;
    }
    return LineDirection::LeftToRight;
}

std::vector<PlacedGlyph> LayOutLine(FontImpl& f, const std::u32string& cps, int extra, const int* fixed,
                                    LineDirection dir) {
    std::vector<PlacedGlyph> out;
    out.reserve(cps.size());
    const size_t n = cps.size();
    auto plain = [&] {
        out.clear();
        for (size_t i = 0; i < n; ++i) out.push_back(PlainGlyph(f, cps, i, extra, fixed));
        return out;
    };
    if (n == 0 || n > size_t(1) << 24 || (dir != LineDirection::RightToLeft && !NeedsShaping(cps))) return plain();

    // Levels by the bidirectional algorithm, trailing white space at the base level.
    const auto* text = reinterpret_cast<const FriBidiChar*>(cps.data());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    fribidi_get_bidi_types(text, FriBidiStrIndex(n), types.data());
    fribidi_get_bracket_types(text, FriBidiStrIndex(n), types.data(), brackets.data());
    FriBidiParType base = dir == LineDirection::Auto          ? FRIBIDI_PAR_ON
                          : dir == LineDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                              : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), FriBidiStrIndex(n), &base, levels.data()) ==
            0 ||
        fribidi_reorder_line(0, types.data(), FriBidiStrIndex(n), 0, base, levels.data(), nullptr, nullptr) == 0)
        return plain();

    // Spans: a new one wherever the level, the face, the script or the need for shaping changes.
    // Marks and format characters stay with the face of the character before them where it can
    // show them, so that HarfBuzz sees a letter with its marks and joiners.
    const std::vector<hb_script_t> scripts = Scripts(cps);
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<ShapeSpan> spans;
    for (size_t i = 0; i < n; ++i) {
        SizedFace* face = f.Lookup(cps[i]).face;
        if (!face) return plain();
        const hb_unicode_general_category_t gc = hb_unicode_general_category(uf, cps[i]);
        const bool attaches = gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
                              gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
                              gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
                              gc == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
        if (attaches && !spans.empty() && spans.back().level == levels[i] &&
            (gc == HB_UNICODE_GENERAL_CATEGORY_FORMAT || FT_Get_Char_Index(spans.back().face->face, cps[i]) != 0))
            face = spans.back().face;
        const bool isPlain = !(levels[i] & 1) && !RightToLeftType(types[i]) && !ComplexScript(scripts[i]);
        if (spans.empty() || spans.back().level != levels[i] || spans.back().face != face ||
            spans.back().script != scripts[i] || spans.back().plain != isPlain)
            spans.push_back(ShapeSpan{i, i + 1, levels[i], face, scripts[i], isPlain});
        else
            spans.back().end = i + 1;
    }

    // Visual order of the spans: from the highest level down to the lowest odd one, every
    // stretch at that level or above is reversed.
    std::vector<size_t> order(spans.size());
    std::iota(order.begin(), order.end(), size_t(0));
    int top = 0, lowOdd = 1 << 10;
    for (const ShapeSpan& it : spans) {
        top = std::max(top, int(it.level));
        if (it.level & 1) lowOdd = std::min(lowOdd, int(it.level));
    }
    for (int lev = top; lev >= lowOdd; --lev)
        for (size_t a = 0; a < order.size();) {
            if (spans[order[a]].level < lev) { ++a; continue; }
            size_t z = a;
            while (z < order.size() && spans[order[z]].level >= lev) ++z;
            std::reverse(order.begin() + long(a), order.begin() + long(z));
            a = z;
        }

    hb_buffer_t* buf = hb_buffer_create();
    if (!hb_buffer_allocation_successful(buf)) {
        hb_buffer_destroy(buf);
        return plain();
    }
    for (size_t k : order) {
        const ShapeSpan& it = spans[k];
        const size_t mark = out.size();
        if (!it.plain && ShapeSpanOf(f, cps, it, extra, fixed, buf, out)) continue;
        out.resize(mark);
        if (it.level & 1)  // right to left without the shaper: at least in visual order
            for (size_t i = it.end; i-- > it.start;) out.push_back(PlainGlyph(f, cps, i, extra, fixed));
        else
            for (size_t i = it.start; i < it.end; ++i) out.push_back(PlainGlyph(f, cps, i, extra, fixed));
    }
    hb_buffer_destroy(buf);
    return out;
}

}  // namespace gdi
