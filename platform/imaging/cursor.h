// Cursors loaded from .cur, .ico and .ani files, and drawing one animation step of them into a
// device context with the classic icon drawing flags. The icon images inside are decoded by an
// installable entry decoder (the program's icon codec installs its own at start-up); until one is
// installed a small built-in decoder reads bitmap entries (1, 4, 8, 24, 32 bits with their mask)
// and PNG entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace imaging {

// One decoded icon image. bgra is straight blue, green, red, alpha, row 0 at the top, width * 4
// bytes a row; mask is one byte a pixel, 1 where the AND mask keeps the screen. hasAlpha: the
// fourth bytes are real alpha (a 32-bit entry with some alpha, or a PNG entry); otherwise they
// are 0 and the image draws by the AND / XOR rules.
struct IconFrame {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;  // filled from the directory by the cursor loader, not by decoders
    int bitCount = 0;        // the entry's depth (32 for PNG entries); picks among equal sizes
    std::vector<uint8_t> bgra;
    std::vector<uint8_t> mask;
    bool hasAlpha = false;
};

// Decodes the image bytes of one directory entry of an icon or cursor file (a bitmap header with
// its colour table, colour bits and AND mask, or a PNG stream). Sides must be 1 to 256; on
// failure the decoder returns false and the loader skips the entry.
using IconEntryDecoder = std::function<bool(const uint8_t* data, size_t size, IconFrame& out)>;
void SetIconEntryDecoder(IconEntryDecoder decoder);  // an empty function restores the built-in one
bool DecodeIconEntryBuiltIn(const uint8_t* data, size_t size, IconFrame& out);
// Through the installed decoder (or the built-in one), with its result checked for sane sizes.
bool DecodeIconEntry(const uint8_t* data, size_t size, IconFrame& out);

// What an animated cursor's header and chunks say; a still cursor has one frame and one step.
struct CursorInfo {
    bool animated = false;
    int32_t frames = 1;               // icon chunks used
    int32_t steps = 1;                // animation steps
    int32_t displayRate = 0;          // default step time in jiffies (1/60 s) from the header
    int32_t flags = 0;                // header flags: 1 frames are icons, 2 a sequence follows
    bool hasRate = false, hasSequence = false;
    std::vector<int32_t> sequence;    // frame shown at each step (identity without "seq ")
    std::vector<int32_t> rates;       // jiffies of each step (the display rate without "rate")
};

class Cursor;
using HCURSOR = Cursor*;

// nullptr when the file is missing, not an icon, cursor or RIFF "ACON" file, damaged, or bigger
// than the limits (a file of at most 64 MB; at most 25,000,000 decoded pixels in all, each image
// counting at least 32 x 32).
HCURSOR LoadCursorFromFile(const std::string& path);
HCURSOR LoadCursorFromBytes(const uint8_t* data, size_t size);
gdi::BOOL DestroyCursor(HCURSOR cursor);
bool GetCursorInfo(HCURSOR cursor, CursorInfo& out);
// The number of steps as an animation player counts them by drawing steps until one fails:
// 1 for a still cursor and for an animation of 128 steps or more.
int32_t CountCursorSteps(HCURSOR cursor);
// The decoded images of frame `frame` (every entry that decoded), in directory order.
const std::vector<IconFrame>* CursorFrameImages(HCURSOR cursor, int32_t frame);

// DrawIconEx flags.
constexpr unsigned DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3;

// Draws step `step` of the cursor at (x, y), cx x cy pixels (0 = the image's own size). The image
// used is the frame's entry of exactly that size when there is one (the deepest), else the
// smallest larger one, else the largest, stretched to the size by nearest pixels. Rules, for an
// image without alpha: DI_MASK screen AND mask; DI_IMAGE the colours copied; DI_NORMAL screen AND
// mask XOR colours (so black-masked white inverts). With alpha: DI_MASK as above; DI_IMAGE and
// DI_NORMAL blend the colours over the screen by their alpha. With a background brush the
// rectangle is filled with it first. Fails for a step at or beyond the steps of an animation (a
// still cursor draws at every step), without flags 1 to 3, or without a context or cursor.
gdi::BOOL DrawIconEx(gdi::HDC hdc, int x, int y, HCURSOR cursor, int cx, int cy, unsigned step,
                     gdi::HBRUSH background, unsigned flags);

}  // namespace imaging
