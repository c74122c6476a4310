// The settings file reader: section and key lists, one key's text and number, and a write that
// rewrites the file around what it read.
#include "fuzz/fuzz_util.h"
#include "platform/win/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzutil::WriteInput(data, size, "in.ini");
    std::string out;
    win::GetPrivateProfileString(nullptr, nullptr, "d", out, 4096, path);
    std::string first;
    if (!out.empty()) first = out.substr(0, out.find('\0'));
    win::GetPrivateProfileString(first, nullptr, "d", out, 4096, path);
    std::string key;
    if (!out.empty()) key = out.substr(0, out.find('\0'));
    win::GetPrivateProfileString(first, key, "d", out, path);
    win::GetPrivateProfileString("Settings", "Last", "", out, 7, path);
    (void)win::GetPrivateProfileInt(first, key, -1, path);
    win::WritePrivateProfileString(first, "Fuzz", "1", path);
    win::WritePrivateProfileString(first, key, nullptr, path);
    win::WritePrivateProfileString(first, nullptr, nullptr, path);
    return 0;
}
