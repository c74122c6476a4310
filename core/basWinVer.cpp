// The version record classified and the running system's version texts.
#include "core/basWinVer.h"

#include <sys/utsname.h>

#include <cstdio>

namespace basWinVer {

namespace {
// Turns a platform record into a numeric version code and a set of texts. ClassifyVersion writes
// these shared strings as a side effect, and the getters return copies of them, so the texts are
// empty until a classification has run and describe the most recent one. GetWindowsVersion
// classifies a fixed record and then puts the kernel's own name and release over two of the texts.
std::string g_name, g_number, g_suite, g_suite2, g_sp;
}

int16_t ClassifyVersion(const VersionRecord& r, bool shortQueryOk, bool extendedQueryOk) {
    g_name.clear();
    g_number.clear();
    g_suite.clear();
    g_sp.clear();
    // A failed query leaves the name, number and service pack texts empty along with the unknown
    // code.
    if (!shortQueryOk || !extendedQueryOk) return WinUnknown;
    if (r.spMajor > 0 || r.spMinor > 0) g_sp = "SP " + std::to_string(r.spMajor) + "." + std::to_string(r.spMinor);
    struct Row { int platform, major, minor; int16_t code; const char* name; };
    static const Row rows[] = {
        {1, 4, 0, Win95, "Win 95"}, {1, 4, 10, Win98, "Win 98"}, {1, 4, 90, WinME, "Win ME"},
        {2, 3, 51, NT351, "NT 3.51"}, {2, 4, 0, NT40, "NT 4.0"}, {2, 5, 0, Win2000, "Win 2000"},
        {2, 5, 1, WinXP, "Win XP"}, {2, 5, 2, WinServer2003, "Win Server 2003"},
        {2, 6, 1, Windows7, "Windows 7"},
    };
    int16_t code = WinUnknown;
    for (const Row& row : rows)
        if (row.platform == r.platformId && row.major == r.major && row.minor == r.minor) {
            code = row.code;
            g_name = row.name;
        }
    // Version 6.0 is shared by two systems, so it is kept out of the table and split by product
    // type.
    if (code == WinUnknown && r.platformId == 2 && r.major == 6 && r.minor == 0) {
        code = r.productType == 3 ? WinServer2008 : WinVista;
        g_name = code == WinServer2008 ? "Win Server 2008" : "Win Vista";
    }
    // The fallbacks run only after the exact matches: platform 2 with version 6.2 gives WinNTOther
    // (20) and an empty name.
    if (code == WinUnknown && r.platformId == 2) code = WinNTOther;
    if (code == WinUnknown && r.platformId == 3) code = WinCE;
    // A numeric range over the codes 7 to 11, so the fallback codes 20 and 30 get no suite text.
    if (code >= WinXP && code <= Windows7) {
        g_suite = std::to_string(r.suiteMask);
        g_suite2 = g_suite;
    }
    g_number = std::to_string(r.major) + "." + std::to_string(r.minor) + "." + std::to_string(r.build);
    return code;
}

int16_t GetWindowsVersion() {
    // Linux passes every "this version or later" test: answer the newest code of the table, and
    // describe the running kernel in the texts.
    VersionRecord r;
    r.platformId = 2;
    r.major = 6;
    r.minor = 1;
    int16_t code = ClassifyVersion(r);
    struct utsname u {};
    // If uname fails, the texts stay "Windows 7" and "6.1.0" from the record above.
    if (uname(&u) == 0) {
        g_name = u.sysname;
        g_number = u.release;
    }
    return code;
}

std::string GetWindowsName() { return g_name; }
std::string GetVersionNumberText() { return g_number; }
std::string GetSuiteMaskText() { return g_suite; }
std::string GetServicePackText() { return g_sp; }
std::string GetSuiteMaskText2() { return g_suite2; }

}  // namespace basWinVer
