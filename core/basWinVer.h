// Platform version detection. The program's paths test "this version or later"; on Linux every
// such test passes, and the texts describe the running kernel.
#pragma once

#include <cstdint>
#include <string>

namespace basWinVer {

// Codes of the version table; callers compare them numerically.
enum WindowsVersionCode : int16_t {
    WinUnknown = 0, Win95 = 1, Win98 = 2, WinME = 3, NT351 = 4, NT40 = 5, Win2000 = 6, WinXP = 7,
    WinServer2003 = 8, WinVista = 9, WinServer2008 = 10, Windows7 = 11, WinNTOther = 20, WinCE = 30
};

int16_t GetWindowsVersion();
std::string GetWindowsName();
std::string GetVersionNumberText();
std::string GetSuiteMaskText();
std::string GetServicePackText();
std::string GetSuiteMaskText2();

// The classification of a version record, kept apart so that every row of the table is testable.
struct VersionRecord {
    int platformId = 0, major = 0, minor = 0, build = 0, spMajor = 0, spMinor = 0, productType = 1;
    int16_t suiteMask = 0;
    std::string name;  // shown in place of the table's name when the table has none
};
int16_t ClassifyVersion(const VersionRecord& r, bool shortQueryOk = true, bool extendedQueryOk = true);

}  // namespace basWinVer
