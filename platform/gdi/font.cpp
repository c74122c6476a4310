// Fonts: Windows face names to installed faces (fontconfig), sizes and metrics (FreeType).
#include "platform/gdi/text_internal.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>
#include <tuple>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer through a macro, Clang through __has_feature. That test sits
// in a nested #if because a preprocessor without __has_feature could not parse it as part of the
// #elif line.
#define GDI_LSAN_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GDI_LSAN_HOOK 1
#endif
#endif
#ifdef GDI_LSAN_HOOK
// fontconfig 2.14 loses a few bytes while parsing its configuration, once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace gdi {

// Guards the caches below: Resolve, SortedFor, Sized and ImplOf keep static maps without a lock of
// their own, so their callers hold this one. It is recursive so that a function holding it may
// call another that takes it again.
std::recursive_mutex& TextMutex() {
    static auto* m = new std::recursive_mutex();  // outlives every static font
    return *m;
}

namespace {
// Separate from TextMutex, so starting the warm-up does not wait for text work in progress. It
// guards the thread object and the `started` flag.
std::mutex& WarmUpMutex() {
    static auto* m = new std::mutex();
    return *m;
}
// Destroying a std::thread that is still joinable calls std::terminate, hence the heap object that
// is not freed.
std::thread& WarmUpThread() {
    static auto* t = new std::thread();  // never destroyed: a thread still running at exit is no fault
    return *t;
}
}  // namespace

// Lets fontconfig read its configuration in the background. `started` is set before the thread is
// made, so a failed attempt is not repeated and the thread object is assigned at most once.
void StartFontWarmUp() {
    std::lock_guard<std::mutex> lock(WarmUpMutex());
    static bool started = false;
    if (started) return;
    started = true;
    try {
        WarmUpThread() = std::thread([] { FcInit(); });
    } catch (...) {
        // No thread: the first lookup reads the configuration itself.
    }
}

// Must run before fontconfig is used, so that no lookup races with FcInit. The join happens under
// the mutex: a second caller waits until the first has finished, then finds nothing joinable.
// Without a warm-up this costs one lock. The thread itself does not take the mutex, so it cannot
// deadlock here.
void FinishFontWarmUp() {
    std::lock_guard<std::mutex> lock(WarmUpMutex());
    if (WarmUpThread().joinable()) WarmUpThread().join();
}

// A failed initialisation is remembered as null, which OpenFace checks. The library is not shut
// down, so faces still held by static objects at exit can be closed in whatever order they go.
FT_Library FreeTypeLibrary() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// The HarfBuzz fonts go first, while the face they may have been built on still exists.
SizedFace::~SizedFace() {
    for (hb_font_t* f : shapers)
        if (f) hb_font_destroy(f);
    if (face) FT_Done_Face(face);
}

// Angles are in tenths of a degree: 450 gives pi/4, so c and s are both about 0.707. Quarter turns
// are set by hand because cos and sin of a rounded pi leave tiny residues where an exact 0 is
// wanted.
Rotation::Rotation(int esc) {
    switch (NormalizeEscapement(esc)) {
    case 0: c = 1; s = 0; break;
    case 900: c = 0; s = 1; break;
    case 1800: c = -1; s = 0; break;
    case 2700: c = 0; s = -1; break;
    default: {
        double a = NormalizeEscapement(esc) * M_PI / 1800.0;
        c = std::cos(a);
        s = std::sin(a);
    }
    }
}

// Maps any angle to 0..3599. The C++ remainder keeps the sign of the dividend, so -900 stays -900
// after the modulo and becomes 2700 here. Rendered relies on the range: it packs the result into
// 12 bits.
int NormalizeEscapement(int esc) {
    int e = esc % 3600;
    return e < 0 ? e + 3600 : e;
}

namespace {

constexpr int kMaxFontSize = 16384;  // |lfHeight| and |lfWidth| beyond this are refused

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// stay intact. Names that differ in the case of other letters count as different.
std::string Lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return s;
}

// ---- face resolution ------------------------------------------------------------------

struct Resolved {
    // `file` stays empty and `ok` false unless Match accepted an answer. `index` selects the face
    // inside a collection file.
    std::string file;
    int index = 0;
    bool ok = false;
};

// Families in order of preference. The generic name at the end of each list makes Match accept
// whatever fontconfig finds, so these lists fail only when there is no usable scalable font. kSans
// is also the last resort of Resolve and BuildImpl.
const std::vector<std::string> kSans = {"Liberation Sans", "DejaVu Sans", "sans-serif"};
const std::vector<std::string> kSerif = {"Liberation Serif", "DejaVu Serif", "serif"};
const std::vector<std::string> kMono = {"Liberation Mono", "DejaVu Sans Mono", "monospace"};
// Faces for Chinese, Japanese and Korean text: the Windows faces with those scripts are rarely
// installed here, the packaged CJK families cover the same characters.
const std::vector<std::string> kCjkSans = {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei",
                                           "Droid Sans Fallback", "sans-serif"};
// The sans CJK families come before the generic "serif": having the characters counts for more
// than having serifs.
const std::vector<std::string> kCjkSerif = {"Noto Serif CJK SC", "AR PL UMing CN", "Noto Sans CJK SC",
                                            "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Droid Sans Fallback", "serif"};

// Windows names with a metric-compatible or at least similar installed face.
const std::vector<std::string>* MappedFamilies(const std::string& lower) {
    // Keys must be in lower case, because callers pass the name through Lower first.
    static const std::map<std::string, const std::vector<std::string>*> table = {
        {"arial", &kSans}, {"tahoma", &kSans}, {"ms sans serif", &kSans},
        {"microsoft sans serif", &kSans}, {"verdana", &kSans}, {"ms shell dlg", &kSans},
        {"ms shell dlg 2", &kSans}, {"system", &kSans}, {"segoe ui", &kSans},
        {"helv", &kSans}, {"times new roman", &kSerif}, {"times", &kSerif},
        {"ms serif", &kSerif}, {"tms rmn", &kSerif}, {"courier new", &kMono},
        {"courier", &kMono}, {"fixedsys", &kMono}, {"terminal", &kMono},
        {"lucida console", &kMono}, {"arial unicode ms", &kCjkSans}, {"simsun", &kCjkSerif},
    };
    auto it = table.find(lower);
    // Null means the name is not in the table, and the caller then uses it as it stands.
    return it == table.end() ? nullptr : it->second;
}

// Expects a lower-case name. Fontconfig answers a generic request with a real family name, so
// comparing names could not confirm such a match; Match accepts it on this test instead.
bool IsGeneric(const std::string& lower) {
    return lower == "sans-serif" || lower == "sans" || lower == "serif" || lower == "monospace" ||
           lower == "mono";
}

// Asks fontconfig for the families in order. `strict`: the match must be one of them (or
// the request a generic name), so unknown names do not get fontconfig's guess.
Resolved Match(const std::vector<std::string>& families, bool bold, bool italic, bool strict) {
    FinishFontWarmUp();
    Resolved out;
    FcPattern* p = FcPatternCreate();
    if (!p) return out;
    // Fontconfig ranks the families by the order in which they are added.
    for (const std::string& f : families)
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.c_str()));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    // Both substitutions have to be made before FcFontMatch: the first applies the configured
    // aliases and rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, p, &res);
    FcPatternDestroy(p);
    if (!m) return out;
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    // A pattern that does not say whether it is scalable is taken as scalable; one that says no is
    // refused, as OpenFace would refuse it anyway.
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file &&
        (FcPatternGetBool(m, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable)) {
        // FcFontMatch returns its nearest font even for an unknown family. With `strict`, asking
        // for "Foo" and getting "DejaVu Sans" is therefore no match, and `ok` stays false.
        bool accepted = !strict;
        for (const std::string& f : families)
            if (IsGeneric(Lower(f))) accepted = true;
        FcChar8* fam = nullptr;
        // A font may carry several family names, such as localised ones, and a request may have
        // used any of them.
        for (int i = 0; !accepted && FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
            std::string got = Lower(reinterpret_cast<const char*>(fam));
            for (const std::string& f : families)
                if (Lower(f) == got) accepted = true;
        }
        if (accepted) {
            // `file` points into the pattern `m`, so it is copied before `m` is destroyed.
            out.file = reinterpret_cast<const char*>(file);
            int index = 0;
            if (FcPatternGetInteger(m, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
            out.ok = true;
        }
    }
    FcPatternDestroy(m);
    return out;
}

// Chooses a font file for a request. An empty name goes by family and pitch, a known Windows name
// by its list, and another name must match strictly. If that fails, kSans is tried. The outcome is
// cached even when nothing was found, so fonts installed later do not change an answer already
// given.
Resolved Resolve(const std::string& name, uint8_t pitchFamily, bool bold, bool italic) {
    using Key = std::tuple<std::string, int, bool, bool>;
    static std::map<Key, Resolved> cache;
    std::string lower = Lower(name);
    Key key{lower, pitchFamily, bold, italic};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;

    Resolved r;
    if (lower.empty()) {
        int family = pitchFamily & 0xF0;
        // FF_ROMAN is tested first, so a fixed-pitch roman request gets the serif list, not the
        // monospaced one.
        const auto& list = family == FF_ROMAN ? kSerif
                           : (family == FF_MODERN || (pitchFamily & 3) == FIXED_PITCH) ? kMono
                                                                                       : kSans;
        r = Match(list, bold, italic, false);
    } else if (const auto* mapped = MappedFamilies(lower)) {
        r = Match(*mapped, bold, italic, false);
    } else {
        r = Match({name}, bold, italic, true);
    }
    if (!r.ok) r = Match(kSans, bold, italic, false);
    cache[key] = r;
    return r;
}

// Installed scalable faces in the order fontconfig prefers them for `family`; kept for the
// process, so a fallback lookup is a walk over charsets.
FcFontSet* SortedFor(const std::string& family) {
    // A null set from a failed sort is stored as well, so the sort is not tried again for that
    // family. The sets belong to this map; callers must not destroy them.
    static auto* cache = new std::map<std::string, FcFontSet*>();  // never torn down
    auto it = cache->find(family);
    if (it != cache->end()) return it->second;
    FinishFontWarmUp();
    FcFontSet* set = nullptr;
    if (FcPattern* p = FcPatternCreate()) {
        if (!family.empty())
            FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddBool(p, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult res = FcResultNoMatch;
        // FcFalse turns trimming off: fonts whose characters are covered by earlier ones stay in
        // the list.
        set = FcFontSort(nullptr, p, FcFalse, nullptr, &res);
        FcPatternDestroy(p);
    }
    (*cache)[family] = set;
    return set;
}

// The face that has `cp`, preferring faces like `family`; empty file when none has it.
std::pair<std::string, int> FallbackFor(uint32_t cp, const std::string& family) {
    FcFontSet* set = SortedFor(family);
    if (!set) return {"", 0};
    // The set is sorted by preference, so the first font that passes the tests is the answer.
    // Missing properties leave `scalable` true and `index` 0.
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* f = set->fonts[i];
        FcBool scalable = FcTrue;
        FcPatternGetBool(f, FC_SCALABLE, 0, &scalable);
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        if (!scalable || FcPatternGetCharSet(f, FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, cp) || FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        int index = 0;
        FcPatternGetInteger(f, FC_INDEX, 0, &index);
        return {reinterpret_cast<const char*>(file), index};
    }
    return {"", 0};
}

// ---- sized faces ----------------------------------------------------------------------

FT_Face OpenFace(const std::string& file, int index) {
    // Returns a face the caller owns, or null. Bitmap-only faces are refused because Sized asks
    // for arbitrary sizes and Load works on outlines.
    FT_Library lib = FreeTypeLibrary();
    if (!lib || file.empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file.c_str(), index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    // Makes FT_Get_Char_Index take Unicode code points. The result is ignored, so a face without
    // such a map still opens.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return face;
}

// What the face itself is; fontconfig's answer may already count synthetic styles.
bool FaceIsBold(FT_Face face) {
    // FreeType marks a missing OS/2 table with version 0xFFFF. The limit of 600 equals
    // FW_SEMIBOLD, the weight from which BuildImpl wants bold: a face of weight 700 needs no
    // synthetic bold, one of 400 does. A weight of 0 says nothing, so the style flag decides.
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWeightClass > 0) return os2->usWeightClass >= 600;
    return (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

bool FaceIsItalic(FT_Face face) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Unlike the weight above, a clear bit settles nothing: the style flag is still asked.
    if (os2 && os2->version != 0xFFFF && (os2->fsSelection & (1u << 9))) return true;  // oblique
    return (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

// Takes ownership of `face` (opened, unsized) or reuses an equal face already open.
std::shared_ptr<SizedFace> Sized(FT_Face face, const std::string& file, int index, FT_F26Dot6 w,
                                 FT_F26Dot6 h) {
    using Key = std::tuple<std::string, int, FT_F26Dot6, FT_F26Dot6>;
    // Weak pointers let a face close once the last font using it is gone. The size is part of the
    // key because FT_Set_Char_Size changes the face itself, so two sizes cannot share one FT_Face.
    static std::map<Key, std::weak_ptr<SizedFace>> cache;
    Key key{file, index, w, h};
    auto it = cache.find(key);
    if (it != cache.end()) {
        // An expired entry falls through to a new face, which overwrites it below.
        if (auto sp = it->second.lock()) {
            if (face) FT_Done_Face(face);
            return sp;
        }
    }
    // Lookup passes no face and leaves the opening to this function, so a cached face saves
    // opening the file.
    if (!face) face = OpenFace(file, index);
    if (!face) return nullptr;
    // At 72 dpi one point is one pixel, so `w` and `h` are pixels in 26.6 fixed point: 1024 means
    // 16 pixels. On failure the face is closed here, as it is owned by this function.
    if (FT_Set_Char_Size(face, w, h, 72, 72) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto sp = std::make_shared<SizedFace>();
    sp->face = face;
    sp->file = file;
    sp->index = index;
    // Sweeps out expired entries only; faces in use stay, so the map may hold more than 256.
    if (cache.size() > 256)
        for (auto e = cache.begin(); e != cache.end();) e = e->second.expired() ? cache.erase(e) : std::next(e);
    cache[key] = sp;
    return sp;
}

// Measures in the font's own design units, `upem` to the em. BuildImpl scales them to pixels.
struct Units {
    int upem = 2048;
    int winA = 0, winD = 0;
    int hheaA = 0, hheaD = 0, lineGap = 0;
    int avgW = 0, maxW = 0;
    int ulPos = 0, ulThick = 0, soPos = 0, soSize = 0;
    bool fixed = false, sfnt = false;
    uint32_t firstChar = 32, lastChar = 255;
};

Units ReadUnits(FT_Face face) {
    Units u;
    u.upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    u.hheaA = face->ascender;
    // The descender is negative below the baseline; it is stored as a positive depth. With
    // ascender 1854, descender -434 and height 2355, hheaD is 434 and the gap 2355 - 2288 = 67.
    u.hheaD = -face->descender;
    u.lineGap = std::max(0, face->height - (face->ascender - face->descender));
    u.maxW = face->max_advance_width;
    u.ulPos = face->underline_position;
    u.ulThick = face->underline_thickness;
    u.fixed = FT_IS_FIXED_WIDTH(face);
    u.sfnt = FT_IS_SFNT(face);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea) u.lineGap = std::max<int>(0, hhea->Line_Gap);
    if (os2 && os2->version != 0xFFFF) {
        u.winA = os2->usWinAscent;
        u.winD = os2->usWinDescent;
        u.avgW = std::max<int>(0, os2->xAvgCharWidth);
        u.soPos = os2->yStrikeoutPosition;
        u.soSize = os2->yStrikeoutSize;
        u.firstChar = os2->usFirstCharIndex;
        u.lastChar = os2->usLastCharIndex;
    }
    // BuildImpl divides by winA + winD, so each fallback is tried while the sum is not positive:
    // the ascender and descender, the bounding box, then a split of the em. For 2048 units the
    // last gives 1638 and 409.
    if (u.winA + u.winD <= 0) { u.winA = u.hheaA; u.winD = u.hheaD; }
    if (u.winA + u.winD <= 0) { u.winA = int(face->bbox.yMax); u.winD = int(-face->bbox.yMin); }
    if (u.winA + u.winD <= 0) { u.winA = u.upem * 4 / 5; u.winD = u.upem / 5; }
    if (u.avgW <= 0) {
        FT_UInt gi = FT_Get_Char_Index(face, 'x');
        // The face has no size yet, and FT_LOAD_NO_SCALE works without one, giving the advance in
        // design units. Glyph 0 is the missing glyph, so its width is not used.
        if (gi && FT_Load_Glyph(face, gi, FT_LOAD_NO_SCALE) == 0) u.avgW = int(face->glyph->advance.x);
        if (u.avgW <= 0) u.avgW = u.upem / 2;
    }
    if (u.ulThick <= 0) u.ulThick = u.upem / 20;
    // Negative is below the baseline: an em of 2048 gives -204.
    if (u.ulPos == 0) u.ulPos = -u.upem / 10;
    if (u.soSize <= 0) u.soSize = u.ulThick;
    if (u.soPos <= 0) u.soPos = u.winA * 3 / 10;
    return u;
}

int Round(double v) { return int(std::lround(v)); }

// Turns a LOGFONT into a sized face with pixel metrics, or null if no face can be opened. A field
// read here must also be in KeyOf, or ImplOf would share one result between fonts that differ.
std::shared_ptr<FontImpl> BuildImpl(const LOGFONT& lf) {
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    bool italic = lf.lfItalic != 0;
    Resolved r = Resolve(lf.lfFaceName, lf.lfPitchAndFamily, bold, italic);
    if (!r.ok) return nullptr;
    FT_Face face = OpenFace(r.file, r.index);
    if (!face) {
        // The match may be unreadable: the default face then.
        r = Match(kSans, bold, italic, false);
        face = r.ok ? OpenFace(r.file, r.index) : nullptr;
        if (!face) return nullptr;
    }
    Units u = ReadUnits(face);
    int cellUnits = u.winA + u.winD;

    // Em size in pixels from the height rule; the cell may then be computed exactly.
    double emY;
    int ascent, descent;
    // Height 0 means the default of 16 pixels; KeyOf makes the same replacement, so both share one
    // entry.
    int height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
    // A positive height is that of the whole cell, a negative one that of the em. With upem 2048,
    // winA 1854 and winD 434, height 16 gives an em of 14.32 and ascent 13, descent 3. Height -16
    // gives an em of 16, ascent 14 and descent 3, a cell of 17.
    if (height > 0) {
        emY = double(height) * u.upem / cellUnits;
        ascent = Round(double(u.winA) * height / cellUnits);
        // Taken as the remainder so that the two add up to the requested height exactly; rounding
        // each alone could miss it by a pixel.
        descent = height - ascent;
    } else {
        emY = -double(height);
        ascent = Round(u.winA * emY / u.upem);
        descent = Round(u.winD * emY / u.upem);
    }
    emY = std::clamp(emY, 1.0, 32768.0);
    double emX = emY;
    // lfWidth asks for an average character width and stretches the font sideways only. With avgW
    // 904 and upem 2048, width 8 gives an em 18.12 pixels wide. Zero keeps the natural
    // proportions.
    if (lf.lfWidth != 0) emX = std::clamp(std::abs(double(lf.lfWidth)) * u.upem / u.avgW, 1.0, 32768.0);
    double sy = emY / u.upem, sx = emX / u.upem;

    auto impl = std::make_shared<FontImpl>();
    impl->emX26 = FT_F26Dot6(std::lround(emX * 64));
    impl->emY26 = FT_F26Dot6(std::lround(emY * 64));
    // Sized takes `face` over and may already have closed it in favour of a cached one, so it must
    // not be used after this line. The units were read before for that reason.
    impl->primary = Sized(face, r.file, r.index, impl->emX26, impl->emY26);
    if (!impl->primary) return nullptr;
    impl->mono = !(lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY);
    impl->wantBold = bold;
    impl->wantItalic = italic;
    // One 24th of the em in 26.6 units, at least half a pixel: 48 pixels give 128, which is 2
    // pixels; at 12 pixels and below it is 32.
    impl->boldStrength = std::max<FT_Pos>(32, FT_Pos(std::lround(emY * 64 / 24)));
    impl->ascent = ascent;
    impl->descent = descent;
    impl->internalLeading = ascent + descent - Round(emY);
    int hheaCell = u.hheaA + u.hheaD;
    // The line gap counts only as far as it exceeds what the Windows cell already adds over the
    // hhea cell, so the same space is not counted twice.
    impl->externalLeading = std::max(0, Round(std::max(0, u.lineGap - (cellUnits - hheaCell)) * sy));
    impl->aveCharWidth = std::max(1, Round(u.avgW * sx));
    impl->maxCharWidth = std::max(impl->aveCharWidth, Round(u.maxW * sx));
    impl->underlineThick = std::max(1, Round(u.ulThick * sy));
    // Distance from the baseline down to the stroke's top edge; ulPos is taken as the stroke's
    // middle. At 1/64 pixel per unit, position -217 and thickness 150 give 3.39 - 1.17, rounded to
    // 2. The minimum of 1 keeps the line off the baseline.
    impl->underlineTop = std::max(1, Round(-u.ulPos * sy - u.ulThick * sy / 2));
    impl->strikeThick = std::max(1, Round(u.soSize * sy));
    // Negative because it lies above the baseline, the opposite sign to underlineTop.
    impl->strikeTop = -std::max(1, Round(u.soPos * sy));
    impl->fixedPitch = u.fixed;
    impl->trueType = u.sfnt;
    impl->firstChar = u.firstChar;
    impl->lastChar = u.lastChar;
    return impl;
}

using ImplKey = std::tuple<std::string, int, int, bool, bool, bool, int>;

// Requests that BuildImpl treats alike get equal keys: heights 0 and 16, widths 8 and -8, weights
// 600 and 700. Escapement, underline and strikeout are left out because BuildImpl does not read
// them; the turn is passed to Load and Rendered instead.
ImplKey KeyOf(const LOGFONT& lf) {
    bool mono = !(lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY);
    return ImplKey{Lower(lf.lfFaceName), lf.lfHeight == 0 ? 16 : lf.lfHeight, std::abs(lf.lfWidth),
                   lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0, mono, lf.lfPitchAndFamily};
}

}  // namespace

// ---- glyphs -------------------------------------------------------------------------------

FontImpl::CharFace FontImpl::OnFace(SizedFace* sf, FT_UInt index) const {
    CharFace cf;
    cf.face = sf;
    cf.index = index;
    // Decided for each face, since a fallback face may lack a style that the primary has. A face
    // that is already bold or italic is not altered a second time.
    cf.synthBold = wantBold && !FaceIsBold(sf->face);
    cf.synthItalic = wantItalic && !FaceIsItalic(sf->face);
    return cf;
}

FontImpl::CharFace FontImpl::Lookup(uint32_t cp) {
    auto it = chars_.find(cp);
    if (it != chars_.end()) return it->second;
    CharFace cf = OnFace(primary.get(), FT_Get_Char_Index(primary->face, cp));
    // Control characters below 0x20 do not start a fallback search; they keep the primary face's
    // glyph 0.
    if (cf.index == 0 && cp >= 0x20) {
        const char* fam = primary->face->family_name;
        auto [file, index] = FallbackFor(cp, fam ? fam : "");
        if (!file.empty()) {
            std::string key = file + "#" + std::to_string(index);
            auto f = fallbacks.find(key);
            std::shared_ptr<SizedFace> sf;
            if (f != fallbacks.end()) {
                sf = f->second;
            } else {
                // Opened at the primary's size. `fallbacks` owns the face, while CharFace holds a
                // bare pointer, so entries must stay as long as chars_ or glyphs_ refer to them.
                sf = Sized(nullptr, file, index, emX26, emY26);
                fallbacks[key] = sf;  // a failure is remembered too
            }
            FT_UInt gi = sf ? FT_Get_Char_Index(sf->face, cp) : 0;
            // If the fallback has no glyph after all, `cf` still names glyph 0 of the primary
            // face, its missing-glyph shape.
            if (gi) cf = OnFace(sf.get(), gi);
        }
    }
    if (chars_.size() > 65536) chars_.clear();  // GetCharWidth32 over wide ranges
    chars_[cp] = cf;
    return cf;
}

// Loads a glyph and applies synthetic styles and the turn. The slot belongs to the face and is
// overwritten by the next load on it, so callers must use or copy it first. Null means there is no
// face or the load failed.
FT_GlyphSlot FontImpl::Load(const CharFace& cf, int esc) {
    if (!cf.face || !cf.face->face) return nullptr;
    FT_Face face = cf.face->face;
    if (FT_Load_Glyph(face, cf.index, LoadFlags()) != 0) return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // An embedded bitmap has no outline to change, so it comes back without synthetic styles or
    // turn.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return slot;
    if (cf.synthBold) {
        FT_Outline_Embolden(&slot->outline, boldStrength);
        // Keep the advance consistent with the widened strokes.
        slot->advance.x += boldStrength;
    }
    // The slant comes before the turn because it leans along the text's own baseline; after the
    // turn it would lean along the screen's. A point 10 pixels above the baseline moves about 2.1
    // pixels to the right.
    if (cf.synthItalic) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees, as slanted faces lean
        FT_Outline_Transform(&slot->outline, &shear);
    }
    esc = NormalizeEscapement(esc);
    if (esc != 0) {
        Rotation r(esc);
        // Turns counter-clockwise with y pointing up, in 16.16 fixed point: at 900 a point (x, 0)
        // moves to (0, x). Only the outline turns; the slot's advance stays that of upright text.
        FT_Matrix m{FT_Fixed(std::lround(r.c * 65536)), FT_Fixed(std::lround(-r.s * 65536)),
                    FT_Fixed(std::lround(r.s * 65536)), FT_Fixed(std::lround(r.c * 65536))};
        FT_Outline_Transform(&slot->outline, &m);
    }
    return slot;
}

int FontImpl::Advance(uint32_t cp) {
    auto it = advances_.find(cp);
    if (it != advances_.end()) return it->second;
    FT_GlyphSlot slot = Load(cp, 0);
    // Adding 32, half a pixel in 26.6 units, rounds to the nearest pixel: 917 (14.33) gives 14. A
    // glyph that cannot be loaded has width 0, which is cached too.
    int adv = slot ? int((slot->advance.x + 32) >> 6) : 0;
    if (advances_.size() > 65536) advances_.clear();
    advances_[cp] = adv;
    return adv;
}

size_t FontImpl::GlyphKeyHash::operator()(const GlyphKey& k) const {
    // The glyph index and the turn sit in the low bits, and many std::hash versions return
    // integers unchanged; the multiplication spreads them over the whole word.
    return std::hash<const void*>()(k.face) ^ std::hash<uint64_t>()(k.rest * 0x9E3779B97F4A7C15ull);
}

// Returns a cached bitmap, or null when there is nothing to draw, on failure or when the glyph is
// too large; `tooLarge` tells the last case apart. The pointer belongs to glyphs_, which a later
// call may empty, so it should not be kept.
const Glyph* FontImpl::Rendered(const CharFace& cf, int esc, bool& tooLarge) {
    tooLarge = false;
    esc = NormalizeEscapement(esc);
    // The styles follow from the face, so the face, the glyph and the turn name the bitmap.
    GlyphKey key{cf.face, (uint64_t(cf.index) << 12) | uint64_t(esc)};
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second.bits.empty() ? nullptr : &it->second;
    FT_GlyphSlot slot = Load(cf, esc);
    if (!slot) return nullptr;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // The box is in 1/64 pixels; the 2 extra leave room for partly covered pixels at both
        // edges. It is measured before rendering, so a bitmap of more than 2048 x 2048 pixels is
        // not allocated at all.
        int64_t w = (int64_t(box.xMax) - box.xMin) / 64 + 2, h = (int64_t(box.yMax) - box.yMin) / 64 + 2;
        if (w * h > (int64_t(1) << 22)) {  // drawn straight from the outline instead
            tooLarge = true;
            return nullptr;
        }
    }
    if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    bool monoBits = bm.pixel_mode == FT_PIXEL_MODE_MONO;
    // An empty glyph such as a space leaves `bits` empty. It is still cached below, and the early
    // return above then answers null without loading it again.
    if ((bm.pixel_mode == FT_PIXEL_MODE_MONO || bm.pixel_mode == FT_PIXEL_MODE_GRAY) && g.width > 0 && g.rows > 0) {
        // Store what the font's mode needs; FreeType gives the other kind for some faces.
        g.pitch = mono ? (g.width + 7) / 8 : g.width;
        g.bits.assign(size_t(g.pitch) * size_t(g.rows), 0);
        for (int y = 0; y < g.rows; ++y) {
            // A negative pitch is read as rows stored from the bottom up: with 10 rows and pitch
            // -4, row 0 starts 36 bytes in.
            const uint8_t* src = bm.buffer + (bm.pitch >= 0 ? int64_t(y) * bm.pitch
                                                            : int64_t(g.rows - 1 - y) * -bm.pitch);
            uint8_t* dst = g.bits.data() + size_t(y) * size_t(g.pitch);
            for (int x = 0; x < g.width; ++x) {
                // Brings both kinds to a coverage of 0 to 255. One-bit rows have the leftmost
                // pixel in the highest bit: pixel 10 is bit 0x20 of byte 1.
                uint8_t cov = monoBits ? ((src[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : src[x];
                if (mono) {
                    if (cov >= 128) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
                } else {
                    dst[x] = cov;
                }
            }
        }
    }
    // The cache is emptied as a whole once it has passed 8 MiB, and before the new glyph goes in,
    // so the pointer returned below stays valid.
    if (glyphBytes_ > (size_t(8) << 20)) {
        glyphs_.clear();
        glyphBytes_ = 0;
    }
    glyphBytes_ += g.bits.size() + sizeof(Glyph);
    Glyph& stored = glyphs_[key] = std::move(g);
    return stored.bits.empty() ? nullptr : &stored;
}

// ---- objects ------------------------------------------------------------------------------

FontImpl* ImplOf(Font* f) {
    // Builds the font's implementation on first use and keeps it in the font. Fonts with equal
    // keys share one. The caller holds TextMutex, which also covers the two static containers.
    if (!f) return nullptr;
    if (f->impl) return f->impl.get();
    static std::map<ImplKey, std::weak_ptr<FontImpl>> shared;
    // `shared` holds weak pointers only; these strong ones keep the last 16 built alive when no
    // font uses them any more.
    static std::deque<std::shared_ptr<FontImpl>> recent;  // fonts made and dropped per paint stay warm
    ImplKey key = KeyOf(f->lf);
    auto it = shared.find(key);
    if (it != shared.end()) f->impl = it->second.lock();
    if (!f->impl) {
        try {
            // Exceptions end here and become null. A failure is not stored, so the next call tries
            // again.
            f->impl = BuildImpl(f->lf);
        } catch (...) {
            f->impl.reset();
        }
        if (!f->impl) return nullptr;
        if (shared.size() > 256)
            for (auto e = shared.begin(); e != shared.end();) e = e->second.expired() ? shared.erase(e) : std::next(e);
        shared[key] = f->impl;
        recent.push_back(f->impl);
        if (recent.size() > 16) recent.pop_front();
    }
    return f->impl.get();
}

// Only stores the request; the face is looked up by ImplOf on first use, so a font with an unknown
// name is created all the same. The sizes are widened to 64 bits because the absolute value of the
// smallest int does not fit an int.
HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    if (std::abs(int64_t(lf->lfHeight)) > kMaxFontSize || std::abs(int64_t(lf->lfWidth)) > kMaxFontSize)
        return nullptr;
    try {
        auto* f = new Font();
        f->lf = *lf;
        return f;
    } catch (...) {
        return nullptr;
    }
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, unsigned italic,
                 unsigned underline, unsigned strikeOut, unsigned charSet, unsigned outPrecision,
                 unsigned clipPrecision, unsigned quality, unsigned pitchAndFamily,
                 const std::string& face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Reduced to 0 or 1 before the cast: a flag value of 256 would otherwise become 0 in a byte.
    lf.lfItalic = uint8_t(italic ? 1 : 0);
    lf.lfUnderline = uint8_t(underline ? 1 : 0);
    lf.lfStrikeOut = uint8_t(strikeOut ? 1 : 0);
    lf.lfCharSet = uint8_t(charSet);
    lf.lfOutPrecision = uint8_t(outPrecision);
    lf.lfClipPrecision = uint8_t(clipPrecision);
    lf.lfQuality = uint8_t(quality);
    lf.lfPitchAndFamily = uint8_t(pitchAndFamily);
    lf.lfFaceName = face;
    return CreateFontIndirect(&lf);
}

BOOL GetTextFaceName(HDC hdc, std::string* face) {
    // Gives the name the font was created with, not that of the face chosen for it;
    // ResolvedFontFile tells the latter.
    if (!hdc || !face || !hdc->s.font) return 0;
    *face = hdc->s.font->lf.lfFaceName;
    return 1;
}

std::string ResolvedFontFile(HFONT font) {
    // The lock is taken before ImplOf because that may build the font and change the shared
    // caches. `primary` needs no test, as BuildImpl returns no implementation without one.
    if (!font || font->deleted) return {};
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    FontImpl* f = ImplOf(font);
    return f ? f->primary->file : std::string();
}

std::string FontFileForCodePoint(HFONT font, uint32_t cp) {
    if (!font) return {};
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    FontImpl* f = ImplOf(font);
    if (!f) return {};
    FontImpl::CharFace cf = f->Lookup(cp);
    // Glyph 0 means that neither the primary face nor a fallback has the character, so the name is
    // empty even though a face is set.
    return cf.face && cf.index ? cf.face->file : std::string();
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    if (!hdc || !tm || !hdc->s.font) return 0;
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    Font* font = hdc->s.font;
    FontImpl* f = ImplOf(font);
    if (!f) return 0;
    const LOGFONT& lf = font->lf;
    // Filled in a local and copied at the end, so the caller's structure is untouched when the
    // call fails.
    TEXTMETRIC t;
    t.tmAscent = f->ascent;
    t.tmDescent = f->descent;
    t.tmHeight = f->ascent + f->descent;
    t.tmInternalLeading = f->internalLeading;
    t.tmExternalLeading = f->externalLeading;
    t.tmAveCharWidth = f->aveCharWidth;
    t.tmMaxCharWidth = f->maxCharWidth;
    // Weight, italic, underline and strikeout report what was requested, not what the chosen face
    // offers.
    t.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    t.tmOverhang = 0;
    t.tmFirstChar = f->firstChar;
    t.tmLastChar = f->lastChar;
    t.tmItalic = lf.lfItalic ? 255 : 0;
    t.tmUnderlined = lf.lfUnderline ? 255 : 0;
    t.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
    // The pitch bit is set for variable pitch (not for fixed pitch, as its name would suggest).
    uint8_t family = uint8_t(lf.lfPitchAndFamily & 0xF0);
    if (family == FF_DONTCARE && f->fixedPitch) family = FF_MODERN;
    // A fixed-pitch TrueType face with no family requested gives 0x30 | 0x02 | 0x04 = 0x36; a
    // variable one requested with family 0x20 gives 0x27.
    t.tmPitchAndFamily = uint8_t(family | (f->fixedPitch ? 0 : 0x01) | 0x02 | (f->trueType ? 0x04 : 0));
    t.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
    *tm = t;
    return 1;
}

// Lists the families to try for a face, best first. A name outside the table comes back alone, in
// its own spelling.
std::vector<std::string> FamiliesForFace(const std::string& face) {
    if (const auto* mapped = MappedFamilies(Lower(face))) return *mapped;
    return {face};
}

std::vector<std::string> InstalledFontFamilies() {
    std::vector<std::string> out;
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    FinishFontWarmUp();
    FcPattern* p = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
    // If either allocation failed the set is null and the result is empty; what was made is still
    // released below.
    FcFontSet* set = p && os ? FcFontList(nullptr, p, os) : nullptr;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcBool scalable = FcTrue;
            FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable);
            FcChar8* fam = nullptr;
            // The first family of a face is its own name; the others are its localised ones.
            if (scalable && FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch && fam && *fam)
                out.emplace_back(reinterpret_cast<const char*>(fam));
        }
        FcFontSetDestroy(set);
    }
    if (os) FcObjectSetDestroy(os);
    if (p) FcPatternDestroy(p);
    // Sorting by lower-case name puts spellings of one family side by side, which std::unique
    // needs. The tie-break on the raw bytes settles which one stays: "Arial" sorts before "arial"
    // and is kept.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a), lb = Lower(b);
        return la != lb ? la < lb : a < b;
    });
    out.erase(std::unique(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
                  return Lower(a) == Lower(b);
              }),
              out.end());
    return out;
}

bool FaceInstalled(const std::string& face) {
    const std::string lower = Lower(face);
    if (lower.empty()) return false;
    const std::vector<std::string> installed = InstalledFontFamilies();
    auto listed = [&](const std::string& name) {
        const std::string l = Lower(name);
        return std::any_of(installed.begin(), installed.end(), [&](const std::string& f) { return Lower(f) == l; });
    };
    if (listed(face)) return true;
    // A Windows name stands for its installed stand-ins; the generic names at their end do not count.
    if (const auto* mapped = MappedFamilies(lower))
        for (const std::string& f : *mapped)
            if (!IsGeneric(Lower(f)) && listed(f)) return true;
    return false;
}

}  // namespace gdi
