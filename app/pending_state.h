// Until the state headers land: the few program-wide variables the path, format and window
// helpers use, with their start values.
#pragma once

#include <cstdint>
#include <string>

namespace basOrvikMain {
// The optional extra-format library is not part of the program; always 0.
inline int16_t ExtraFormatsEnabled = 0;
}  // namespace basOrvikMain

namespace basOrvikMDIPublic {
inline std::string SupportedPatterns;
inline std::string SupportedPatternsNoTIFF;
inline std::string SupportedPatternsBasic;
inline std::string OpenDialogFilter;
}  // namespace basOrvikMDIPublic
