// The thumbnail entry of an icon file, decoded on bytes that may be short or hostile: every read
// past the end fails.
#include "codecs/icon_thumbnail.h"

#include <cstring>

#include "platform/basic/bytes.h"
#include "platform/basic/files.h"

namespace icon_thumbnail {

namespace {

constexpr int64_t kMaxIconFile = 64 << 20;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kPngSignature = 0x474E5089u;  // the first four bytes of a PNG stream

// Adds in 64 bits, so an offset from the file cannot wrap: 0xFFFFFFF0 plus 40 lies past the end,
// where 32 bits would give 24.
bool Fits(const std::vector<uint8_t>& file, int64_t offset, int64_t n) {
    return offset >= 0 && n >= 0 && offset + n <= int64_t(file.size());
}

struct DirEntry { uint32_t bytes = 0, offset = 0; };

// Keeps only each entry's length and offset. The sizes the directory states are ignored, because
// the choice goes by the bitmap headers.
bool ReadDirectory(const std::vector<uint8_t>& file, std::vector<DirEntry>& entries) {
    if (!Fits(file, 0, 6)) return false;
    const uint16_t type = basic::LeU16(file.data() + 2), count = basic::LeU16(file.data() + 4);
    if (count < 1 || (type != 1 && type != 2)) return false;
    // Each directory entry takes 16 bytes after the 6 of the file header, so three entries need 54
    // bytes.
    if (!Fits(file, 6, int64_t(count) * 16)) return false;
    entries.resize(count);
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = file.data() + 6 + i * 16;
        entries[size_t(i)] = {basic::LeU32(e + 8), basic::LeU32(e + 12)};
    }
    return true;
}

// Width, height (of colour rows and mask together) and depth of an entry's bitmap header.
struct Header { int32_t width = 0, height = 0; int bitCount = 0; };

// Reads the fields without judging them, and leaves h unchanged on failure. The height still
// counts colour and mask rows together, so callers halve it.
bool ReadHeader(const std::vector<uint8_t>& file, uint32_t offset, Header& h) {
    if (!Fits(file, offset, 40)) return false;
    const uint8_t* b = file.data() + offset;
    h.width = int32_t(basic::LeU32(b + 4));
    h.height = int32_t(basic::LeU32(b + 8));
    h.bitCount = basic::LeU16(b + 14);
    return true;
}

bool SideInRange(int v) { return v >= 8 && v <= 256; }

// 0 for the depths that have no colour table, which makes the table in DecodeEntry empty.
int ColourCount(int bitCount) { return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0; }

// Bit 0 is the leftmost pixel, held in the highest bit: 0x80 gives 1 for n 0 and 0 for the rest.
uint8_t Bit(uint8_t b, int n) { return (b >> (7 - n)) & 1; }

// Rows are stored in multiples of 4 bytes: 5 becomes 8, while 4 stays 4.
int64_t Padded(int64_t bytes) { return (bytes + 3) / 4 * 4; }

}  // namespace

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    // Success is judged by `out` alone, so it is emptied first; bytes of an earlier file would
    // otherwise pass for this one's.
    out.clear();
    basic::ReadRegularFile(path, out, kMaxIconFile);
    return !out.empty();
}

bool ChooseEntry(const std::vector<uint8_t>& file, bool stopAtDeep32, Choice& out) {
    std::vector<DirEntry> d;
    if (!ReadDirectory(file, d)) return false;
    Header h;
    // A lone entry is not tested for a PNG stream. The size test refuses one, since the
    // signature's second four bytes read as a width far above 256.
    if (d.size() == 1) {
        if (d[0].bytes < 1 || d[0].offset < 1 || !ReadHeader(file, d[0].offset, h)) return false;
        if (!SideInRange(h.width) || !SideInRange(h.height / 2)) return false;
        out = {false, 0, h.width, h.height / 2, h.bitCount};
        return true;
    }
    // cls stays 0 until an entry of a class size turns up. An entry of another size sets only
    // `chosen`, so a later one of a class size, or of any size in range, still replaces it.
    int cls = 0, chosen = -1, chosenW = 0, chosenH = 0;
    for (int i = 0; i < int(d.size()); ++i) {
        const DirEntry& e = d[size_t(i)];
        // A damaged entry fails the whole search, even when a good one has already been chosen.
        if (e.bytes < 1 || e.offset < 1 || !Fits(file, e.offset, 4)) return false;
        const uint32_t first = basic::LeU32(file.data() + e.offset);
        if (first > 100) {
            if (first == kPngSignature) continue;
            return false;
        }
        if (!ReadHeader(file, e.offset, h)) return false;
        const int w = h.width, hh = h.height / 2;
        const bool deep = h.bitCount >= 8;
        auto choose = [&](int c) {
            cls = c;
            chosen = i;
            chosenW = chosenH = c;
        };
        // The first 32 x 32 entry is taken at any depth and never ends the search itself. With 32
        // x 32 entries at 4, 8 and 32 bits in that order, stopAtDeep32 yields the 8-bit one;
        // without it the 32-bit one wins.
        if (w == 32 && hh == 32) {
            if (cls != 32) {
                choose(32);
            } else if (deep) {
                choose(32);
                if (stopAtDeep32) break;
            }
        } else if (w == 48 && hh == 48) {
            // Gives way to a 32 x 32 entry already found but displaces any other class. A second
            // 48 x 48 entry counts only at 8 bits or more.
            if (cls != 32 && (cls != 48 || deep)) choose(48);
        } else if (w == 24 && hh == 24) {
            if (cls != 32 && cls != 48 && (cls != 24 || deep)) choose(24);
        } else if (w == 16 && hh == 16) {
            if (cls == 0 || (cls == 16 && deep)) choose(16);
        } else if (cls == 0 && SideInRange(w) && SideInRange(hh)) {
            chosen = i;
            chosenW = w;
            chosenH = hh;
        }
    }
    // The header is read again because h holds the last entry looked at, which need not be the
    // chosen one. Nothing is chosen when all entries are PNG streams or out of range.
    if (chosen < 0 || !ReadHeader(file, d[size_t(chosen)].offset, h)) return false;
    out = {true, chosen, chosenW, chosenH, h.bitCount};
    return true;
}

// Only the depth is taken from the entry's header; row lengths follow from the caller's width. The
// pixels are gathered in a local and moved to `out` at the end, so a file that breaks off leaves
// `out` as it was.
bool DecodeEntry(const std::vector<uint8_t>& file, int index, int width, int height, Pixels& out) {
    std::vector<DirEntry> d;
    if (!ReadDirectory(file, d) || index < 0 || index >= int(d.size())) return false;
    const int W = width, H = height;
    if (W < 1 || H < 1 || W > 256 || H > 256) return false;
    Header h;
    if (!ReadHeader(file, d[size_t(index)].offset, h)) return false;
    const int bpp = h.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    int64_t pos = int64_t(d[size_t(index)].offset) + 40;

    Pixels px;
    px.width = W;
    px.height = H;
    px.bitCount = bpp;
    px.colours.assign(size_t(W) * size_t(H), 0);
    px.mask.Resize(W, H);
    std::vector<uint32_t> table(size_t(ColourCount(bpp)), 0);
    if (!Fits(file, pos, int64_t(table.size()) * 4)) return false;
    for (size_t i = 0; i < table.size(); ++i) {
        const uint8_t* q = file.data() + pos + int64_t(i) * 4;
        // The file holds blue, green, red; the result has red lowest. Bytes 10 20 30 (hex) become
        // 0x102030.
        table[i] = uint32_t(q[2]) | (uint32_t(q[1]) << 8) | (uint32_t(q[0]) << 16);
    }
    pos += int64_t(table.size()) * 4;
    // Allocated at 24 bits too, where nothing fills it in. AlphaPlaneBottomUp and
    // BlendOverBackColour tell true colour from paletted entries by this allocation.
    if (px.TrueColour()) px.alpha.Resize(W, H);

    // For a width of 20 the rows take 4, 12, 20, 60 and 80 bytes at 1, 4, 8, 24 and 32 bits.
    const int64_t rowBytes = bpp == 1 ? Padded((W + 7) / 8)
                           : bpp == 4 ? Padded((W + 1) / 2)
                           : bpp == 8 ? Padded(W)
                           : bpp == 24 ? Padded(int64_t(W) * 3)
                                       : int64_t(W) * 4;
    // Rows are stored bottom line first, the colour rows before the mask rows.
    for (int y = H - 1; y >= 0; --y, pos += rowBytes) {
        if (!Fits(file, pos, rowBytes)) return false;
        const uint8_t* r = file.data() + pos;
        uint32_t* line = px.colours.data() + size_t(y) * size_t(W);
        for (int x = 0; x < W; ++x) {
            if (bpp <= 8) {
                // At 4 bits the even pixel is the high half: 0x3A gives 3, then 10. No index can
                // pass the table's end, because the table has an entry for every value the depth
                // allows.
                const int i = bpp == 1 ? Bit(r[x / 8], x % 8) : bpp == 4 ? ((x % 2 == 0) ? (r[x / 2] >> 4) : (r[x / 2] & 15)) : r[x];
                line[x] = table[size_t(i)];
            } else {
                const uint8_t* p = r + x * (bpp / 8);
                line[x] = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
                if (bpp == 32) px.alpha(x, y) = p[3];
            }
        }
    }
    // The mask has one bit a pixel whatever the colour depth, with its own padding.
    const int64_t maskRow = Padded((W + 7) / 8);
    for (int y = H - 1; y >= 0; --y, pos += maskRow) {
        if (!Fits(file, pos, maskRow)) return false;
        const uint8_t* r = file.data() + pos;
        for (int x = 0; x < W; ++x) px.mask(x, y) = Bit(r[x / 8], x % 8);
    }

    // Needs a pass of its own, because the mask rows come after all the colour rows in the file.
    if (px.TrueColour()) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint32_t& c = px.colours[size_t(y) * size_t(W) + size_t(x)];
                if (px.mask(x, y)) c = 0;
                // Alpha 0 hides a pixel only where the entry has an alpha channel at all.
                if (bpp == 32 && px.alpha(x, y) == 0) {
                    // The order counts: masked pixels were blackened above, and a black pixel of
                    // alpha 0 joins the mask before the next line looks at it. A coloured pixel of
                    // alpha 0 outside the mask keeps both values.
                    if (c == 0) px.mask(x, y) = 1;
                    if (px.mask(x, y)) px.alpha(x, y) = 255;
                }
            }
    }
    out = std::move(px);
    return true;
}

void DrawColours(forms::Surface& box, const Pixels& px) {
    gdi::HDC dc = box.hDC();
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) gdi::SetPixelV(dc, x, y, px.colours[size_t(y) * size_t(px.width) + size_t(x)]);
}

void DrawMask(forms::Surface& box, const Pixels& px) {
    gdi::HDC dc = box.hDC();
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) gdi::SetPixelV(dc, x, y, px.mask(x, y) ? kWhite : 0);
}

ByteArray2D AlphaPlaneBottomUp(const Pixels& px) {
    ByteArray2D plane;
    plane.Resize(px.width, px.height);
    if (!px.alpha.Allocated()) return plane;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) plane(x, px.height - 1 - y) = px.mask(x, y) ? 0 : px.alpha(x, y);
    return plane;
}

void BlendOverBackColour(forms::Surface& target, const Pixels& px, uint32_t backColour) {
    if (!px.alpha.Allocated()) return;
    const int br = backColour & 0xFF, bg = (backColour >> 8) & 0xFF, bb = (backColour >> 16) & 0xFF;
    gdi::HDC dc = target.hDC();
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            if (px.mask(x, y)) continue;
            const uint32_t c = px.colours[size_t(y) * size_t(px.width) + size_t(x)];
            // Alpha becomes a whole percentage, rounded down: 128 gives 50. Black over a back
            // value of 255 then comes out as 50 * 255 / 100 = 127.
            const int p = px.alpha(x, y) * 100 / 255;
            const int r = ((100 - p) * br + p * int(c & 0xFF)) / 100;
            const int g = ((100 - p) * bg + p * int((c >> 8) & 0xFF)) / 100;
            const int b = ((100 - p) * bb + p * int((c >> 16) & 0xFF)) / 100;
            gdi::SetPixelV(dc, x, y, uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16));
        }
}

}  // namespace icon_thumbnail
