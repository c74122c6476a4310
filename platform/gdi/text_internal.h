// Fonts resolved to FreeType faces, shared between the font and text files of the layer.
#pragma once

#include "platform/gdi/gdi_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct hb_font_t;

namespace gdi {

// FreeType faces and the caches below are not thread safe: every entry point holds this.
std::recursive_mutex& TextMutex();
FT_Library FreeTypeLibrary();  // one per process; nullptr when FreeType cannot start

// A face opened from one file at one size; shared by all fonts that need that file and size.
struct SizedFace {
    FT_Face face = nullptr;
    std::string file;
    int index = 0;
    hb_font_t* shapers[2] = {nullptr, nullptr};  // HarfBuzz over `face`: two-level, smoothed loads
    ~SizedFace();
};

// A rendered glyph: rows top to bottom, one byte per pixel (coverage 0..255) for smoothed
// text, one bit per pixel (bit 7 first) for two-level text.
struct Glyph {
    int left = 0, top = 0;  // offset of the top-left pixel from the pen, top upwards
    int width = 0, rows = 0, pitch = 0;
    std::vector<uint8_t> bits;
};

class FontImpl {
public:
    ~FontImpl() = default;

    struct CharFace {
        SizedFace* face = nullptr;
        FT_UInt index = 0;
        bool synthBold = false, synthItalic = false;
    };

    std::shared_ptr<SizedFace> primary;
    std::map<std::string, std::shared_ptr<SizedFace>> fallbacks;  // "file#index"
    FT_F26Dot6 emX26 = 0, emY26 = 0;  // the size the faces are set to
    bool mono = true;  // two-level rendering
    bool wantBold = false, wantItalic = false;
    FT_Pos boldStrength = 0;  // 26.6 pixels

    // Metrics in pixels; underline and strike-out tops are measured downwards from the baseline.
    int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    int underlineTop = 0, underlineThick = 1, strikeTop = 0, strikeThick = 1;
    bool fixedPitch = false, trueType = false;
    uint32_t firstChar = 32, lastChar = 255;

    // The face and glyph that show `cp`: the font's own face, else a fallback face that has it.
    CharFace Lookup(uint32_t cp);
    // Glyph `index` of `sf` (the primary or a fallback face) with the styles the face lacks.
    CharFace OnFace(SizedFace* sf, FT_UInt index) const;
    FT_Int32 LoadFlags() const { return FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL); }
    // Loads the glyph into its face's slot with synthetic styles applied and the outline
    // rotated by `esc` tenths of a degree; nullptr on failure.
    FT_GlyphSlot Load(const CharFace& cf, int esc);
    FT_GlyphSlot Load(uint32_t cp, int esc) { return Load(Lookup(cp), esc); }
    int Advance(uint32_t cp);  // pixels, unrotated
    // The cached bitmap of the glyph at rotation `esc`; nullptr when the glyph is empty, cannot
    // be loaded or is too large to rasterize into memory (`tooLarge` tells the last case).
    const Glyph* Rendered(const CharFace& cf, int esc, bool& tooLarge);

private:
    struct GlyphKey {
        const SizedFace* face;
        uint64_t rest;  // glyph index and escapement
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        size_t operator()(const GlyphKey& k) const;
    };
    std::unordered_map<uint32_t, CharFace> chars_;
    std::unordered_map<uint32_t, int> advances_;
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
    size_t glyphBytes_ = 0;
};

// The resolved font of `f`, created on first use; nullptr when no face can be loaded.
FontImpl* ImplOf(Font* f);

// Rotation of text-space offsets (x along the baseline, y downwards) to device offsets for an
// escapement in tenths of a degree, counter-clockwise on screen.
struct Rotation {
    double c = 1, s = 0;
    explicit Rotation(int esc);
    double X(double dx, double dy) const { return dx * c + dy * s; }
    double Y(double dx, double dy) const { return -dx * s + dy * c; }
};
int NormalizeEscapement(int esc);  // 0..3599

// A glyph of a line as it is drawn, left to right.
struct PlacedGlyph {
    FontImpl::CharFace cf;
    int adv = 0;         // pixels along the baseline to the next glyph's pen
    int dx = 0, dy = 0;  // the glyph's offset from its pen (dy downwards)
    int source = 0;      // the first character it shows: an index into the line's text
};

// An advance in `fixed` that leaves the character its own (LayOutLine).
constexpr int kOwnAdvance = INT32_MIN;
enum class LineDirection { Auto, LeftToRight, RightToLeft };

// Whether `cps` holds right-to-left characters or characters of a script whose letters take
// their shape or place from their neighbours (Arabic, Hebrew points, the Indic scripts, ...).
bool NeedsShaping(const std::u32string& cps);

// The glyphs of one line in visual order. Text that needs no shaping is one glyph per character
// with the font's advances, exactly as ever; other text is ordered by the bidirectional algorithm
// (the base direction from the first strong character unless `dir` says it) and its right-to-left
// and complex-script runs are shaped by HarfBuzz on the faces that hold their characters. `extra`
// is added to each character's advance (to a cluster's first glyph); `fixed`, when given, holds
// one advance per character that replaces the font's (kOwnAdvance keeps it).
std::vector<PlacedGlyph> LayOutLine(FontImpl& f, const std::u32string& cps, int extra, const int* fixed,
                                    LineDirection dir = LineDirection::Auto);
// The base direction of a paragraph: that of its first strong character, else left to right.
LineDirection ParagraphDirection(const std::u32string& cps);

// For tests: the file that serves code point `cp` in `font` (a fallback face for code points
// the font's face lacks); empty when none has it.
std::string FontFileForCodePoint(HFONT font, uint32_t cp);

}  // namespace gdi
