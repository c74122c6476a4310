// Fonts resolved to FreeType faces, shared between the font and text files of the layer.
#pragma once

#include "platform/gdi/gdi_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace gdi {

// FreeType faces and the caches below are not thread safe: every entry point holds this.
std::recursive_mutex& TextMutex();
FT_Library FreeTypeLibrary();  // one per process; nullptr when FreeType cannot start

// A face opened from one file at one size; shared by all fonts that need that file and size.
struct SizedFace {
    FT_Face face = nullptr;
    std::string file;
    int index = 0;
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
    bool synthBold = false, synthItalic = false;  // for the primary face
    FT_Pos boldStrength = 0;  // 26.6 pixels

    // Metrics in pixels; underline and strike-out tops are measured downwards from the baseline.
    int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    int underlineTop = 0, underlineThick = 1, strikeTop = 0, strikeThick = 1;
    bool fixedPitch = false, trueType = false;
    uint32_t firstChar = 32, lastChar = 255;

    CharFace Lookup(uint32_t cp);
    // Loads the glyph for `cp` into its face's slot with synthetic styles applied and the
    // outline rotated by `esc` tenths of a degree; nullptr on failure.
    FT_GlyphSlot Load(uint32_t cp, int esc);
    int Advance(uint32_t cp);  // pixels, unrotated
    // The cached bitmap of `cp` at rotation `esc`; nullptr when the glyph is empty, cannot be
    // loaded or is too large to rasterize into memory (`tooLarge` tells the last case).
    const Glyph* Rendered(uint32_t cp, int esc, bool& tooLarge);

private:
    std::unordered_map<uint32_t, CharFace> chars_;
    std::unordered_map<uint32_t, int> advances_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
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

// For tests: the file that serves code point `cp` in `font` (a fallback face for code points
// the font's face lacks); empty when none has it.
std::string FontFileForCodePoint(HFONT font, uint32_t cp);

}  // namespace gdi
