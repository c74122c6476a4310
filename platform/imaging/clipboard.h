// The clipboard as the image code sees it. The windowing layer provides the real one and
// installs it at start; without one, nothing is on the clipboard and nothing can be put there.
#pragma once

#include "platform/imaging/picture.h"

#include <cstdint>
#include <string>

namespace imaging {

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    // Another window holds the clipboard open.
    virtual bool OpenedElsewhere() = 0;
    // A bitmap, DIB, metafile or palette is on the clipboard: all of these mean "an image".
    virtual bool HasImage() = 0;
    // The image as a 32-bit bitmap picture (false when there is none).
    virtual bool GetImage(Picture& out) = 0;
    // Replaces the clipboard's content with a 32-bit image without alpha; rows top first.
    virtual bool SetImage(const uint8_t* bgra, int width, int height) = 0;
    // Empties the clipboard; false when it could not (a service that cannot says so).
    virtual bool Clear() { return false; }
    // Replaces the clipboard's content with a text (UTF-8) and, when bgra is given, a 32-bit
    // image beside it (as SetImage takes it); false when it could not.
    virtual bool SetTextAndImage(const std::string& text, const uint8_t* bgra, int width, int height) {
        (void)text, (void)bgra, (void)width, (void)height;
        return false;
    }
    // The text on the clipboard (UTF-8), empty when there is none.
    virtual std::string Text() { return {}; }
};

ClipboardService* Clipboard();  // nullptr when none is installed
void SetClipboard(ClipboardService* service);

}  // namespace imaging
