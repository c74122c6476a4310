// The names of the screen fonts: fontconfig's scalable families and the Windows faces mapped to them.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/font_names.h"
#include "platform/gdi/gdi.h"

namespace gdi {

namespace {

// The unsigned char parameter matters: UTF-8 bytes above 127 would otherwise reach tolower as
// negative values, which is undefined.
std::string LowerName(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::set<std::string> InstalledFamilies() {
    std::set<std::string> out;
    // Waits for the warm-up thread, so it has to come before the first fontconfig call.
    FinishFontWarmUp();
    FcPattern* p = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
    FcFontSet* set = p && os ? FcFontList(nullptr, p, os) : nullptr;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcBool scalable = FcTrue;
            // A face that reports no scalable flag is kept; only an explicit false drops it.
            if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
            FcChar8* family = nullptr;
            // The string belongs to the pattern, so it is copied before the set is destroyed; the
            // std::set folds a family's many styles into one name.
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                out.insert(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    if (os) FcObjectSetDestroy(os);
    if (p) FcPatternDestroy(p);
    return out;
}

}  // namespace

std::vector<std::string> ScreenFontNames() {
    const std::set<std::string> installed = InstalledFamilies();
    std::set<std::string> lowerInstalled;
    for (const std::string& f : installed) lowerInstalled.insert(LowerName(f));
    std::vector<std::string> names(installed.begin(), installed.end());
    for (const char* face : {"Arial", "Courier New", "MS Sans Serif", "Tahoma", "Times New Roman", "Verdana"}) {
        // An installed face is already in names and would be listed twice.
        if (lowerInstalled.count(LowerName(face))) continue;
        for (const std::string& family : FamiliesForFace(face))
            if (lowerInstalled.count(LowerName(family))) {
                names.push_back(face);
                break;
            }
    }
    // Names differing only in case fall back to byte order, so "Arial" precedes "arial".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerName(a), lb = LowerName(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

}  // namespace gdi
