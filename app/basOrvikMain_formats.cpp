// The Open dialog's filter built from the supported patterns, and matching an extension to them.
#include "app/basOrvikMain_formats.h"

#include "app/basOrvikMain.h"
#include "platform/basic/text.h"

namespace basOrvikMain {

void BuildFileFilters(int16_t /*extraFormatsEnabled*/) {
    const std::string head = "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;";
    const std::string png = "*.png;*.apng;";
    const std::string tiff = "*.tif;*.tiff;";
    const std::string tail = "*.tga;*.pcx;*.ico;*.cur;*.ani";
    basOrvikMDIPublic::SupportedPatterns = head + png + tiff + tail;
    basOrvikMDIPublic::SupportedPatternsNoTIFF = head + png + tail;
    basOrvikMDIPublic::SupportedPatternsBasic = head + tail;

    // The Open dialog lists every format whatever the platform can decode; the loaders refuse
    // what they cannot read with their own messages.
    static const char* const pieces[][2] = {
        {"(All supported formats)", nullptr},
        {"(bmp/gif/jpg/jpeg/jpe)", "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe"},
        {"(bmp)", "*.bmp"},
        {"(gif)", "*.gif"},
        {"(jpg/jpeg/jpe)", "*.jpg;*.jpeg;*.jpe"},
        {"(wmf/emf)", "*.wmf;*.emf"},
        {"(png/apng)", "*.png;*.apng"},
        {"(tif/tiff)", "*.tif;*.tiff"},
        {"(tga)", "*.tga"},
        {"(pcx)", "*.pcx"},
        {"(ico/cur)", "*.ico;*.cur"},
        {"(ani)", "*.ani"},
    };
    std::string filter;
    for (const auto& p : pieces) {
        filter += p[0];
        filter += '|';
        filter += p[1] ? p[1] : basOrvikMDIPublic::SupportedPatterns.c_str();
        filter += '|';
    }
    basOrvikMDIPublic::OpenDialogFilter = filter;
}

bool ExtensionInPatterns(const std::string& ext, const std::string& patterns) {
    if (ext.size() < 2 || ext[0] != '.') return false;
    std::string list(1, ';'), needle(";*");
    list += basic::UCase(patterns);
    list += ';';
    needle += basic::UCase(ext);
    needle += ';';
    return list.find(needle) != std::string::npos;
}

}  // namespace basOrvikMain
