// The supported image-file patterns and the Open dialog's filter.
#pragma once

#include <cstdint>
#include <string>

namespace basOrvikMain {

// Fills basOrvikMDIPublic's SupportedPatterns, SupportedPatternsNoTIFF, SupportedPatternsBasic
// and OpenDialogFilter. The extra-format library does not exist, so the flag changes nothing.
void BuildFileFilters(int16_t extraFormatsEnabled);

// Whether the extension (with its dot, any case) is one of the "*.ext" patterns of a
// semicolon list. ".tif" does not match "*.tiff", and the last pattern needs no ";".
bool ExtensionInPatterns(const std::string& ext, const std::string& patterns);

}  // namespace basOrvikMain
