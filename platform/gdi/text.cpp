// Fonts and text through FreeType and fontconfig.
#include "platform/gdi/gdi_internal.h"

namespace gdi {
class FontImpl {};
Font::~Font() = default;
}  // namespace gdi
