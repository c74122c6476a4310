// The icon entry decoder installed into the imaging layer's cursor module.
#include "codecs/ico_imaging_hook.h"
#include "platform/basic/image_limits.h"

#include "core/clsDIB.h"
#include "platform/imaging/imaging.h"

#include "platform/imaging/cursor.h"
#include "platform/basic/bytes.h"

#include <cstring>

using namespace gdi;

namespace {

bool DecodePNGEntryPixels(const uint8_t* data, size_t size, IconEntryPixels& out) {
    // 24 bytes reach to the end of the height field: 8 of signature, 4 of chunk length, 4 of chunk
    // type, then width and height.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const uint32_t iw = basic::BeU32(data + 16), ih = basic::BeU32(data + 20);
    // The size is checked from the stream's own header, so an oversized image is refused before
    // any pixels are decoded.
    if (iw < 1 || iw > 256 || ih < 1 || ih > 256) return false;
    imaging::Image img;
    if (!imaging::DecodeBytes(data, size, img)) return false;
    // The decoded image must agree with the header just checked, since the mask below is sized
    // from the header.
    if (img.width != int(iw) || img.height != int(ih) || img.bgra.size() != size_t(iw) * ih * 4) return false;
    // The result is built apart and moved to `out` last, which keeps `out` untouched on every
    // failure.
    IconEntryPixels r;
    r.width = img.width;
    r.height = img.height;
    r.bitCount = 32;
    r.bgra = std::move(img.bgra);
    // No mask bit is set, because the alpha alone decides what shows.
    r.mask.assign(size_t(iw) * ih, 0);
    r.hasAlpha = true;
    out = std::move(r);
    return true;
}

// The rows as stored, through a bitmap of the entry's own depth blitted to 32 bits, so that
// every depth converts as the icon reader converts it; the mask bits are kept as they are.
bool DecodeBitmapEntryPixels(const uint8_t* data, size_t size, IconEntryPixels& out) {
    if (size < 40) return false;
    // The stored height counts colour and mask rows together, so 64 stands for an image 32 high.
    const int32_t W = basic::LeI32(data + 4), H = basic::LeI32(data + 8) / 2;
    const int b = basic::LeI16(data + 14);
    if (W < 1 || W > 256 || H < 1 || H > 256) return false;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return false;
    const int64_t rowBytes = basic::DibRowBytes(W, b);
    const int64_t maskRow = basic::DibRowBytes(W, 1);
    // Four bytes for each of the 2^b colours: 64 bytes at 4 bits, 1024 at 8 bits, none above that.
    const int64_t table = b <= 8 ? int64_t(4) << b : 0;
    // Covers everything read below, so no later read needs its own check. A 32 x 32 entry at 4
    // bits needs 40 + 64 + 512 + 128 = 744 bytes.
    if (40 + table + H * rowBytes + H * maskRow > int64_t(size)) return false;
    const uint8_t* colours = data + 40 + table;
    const uint8_t* maskBits = colours + H * rowBytes;

    clsDIB temp, full;
    // The scanline length must equal the file's row length, because all colour rows are copied in
    // a single block.
    if (!temp.CreateBlankDIB(W, H, b, 0, false, false) || temp.BytesPerScanline() != rowBytes) return false;
    // The colour table must be in place before the blit, which looks the indices up in it.
    if (b <= 8) SetDIBColorTable(temp.DIBhDC(), 0, 1u << b, reinterpret_cast<const RGBQUAD*>(data + 40));
    std::memcpy(temp.DIBBitsPtr(), colours, size_t(H * rowBytes));
    if (!full.CreateBlankDIB(W, H, 32, 0, false, true)) return false;
    BitBlt(full.DIBhDC(), 0, 0, W, H, temp.DIBhDC(), 0, 0, SRCCOPY);

    IconEntryPixels r;
    r.width = W;
    r.height = H;
    r.bitCount = b;
    r.bgra.resize(size_t(W) * size_t(H) * 4);
    r.mask.resize(size_t(W) * size_t(H));
    bool anyAlpha = false;
    for (int y = 0; y < H; ++y) {
        // File and bitmap rows run bottom line first.
        const int fileRow = H - 1 - y;
        const uint8_t* src = full.DIBBitsPtr() + size_t(fileRow) * size_t(full.BytesPerScanline());
        uint8_t* dst = r.bgra.data() + size_t(y) * size_t(W) * 4;
        std::memcpy(dst, src, size_t(W) * 4);
        const uint8_t* bits = maskBits + fileRow * maskRow;
        uint8_t* m = r.mask.data() + size_t(y) * size_t(W);
        for (int x = 0; x < W; ++x) {
            // The leftmost pixel is the highest bit: x 10 lies in byte 1, shifted right by 5.
            m[x] = uint8_t((bits[x >> 3] >> (7 - (x & 7))) & 1);
            anyAlpha |= b == 32 && dst[size_t(x) * 4 + 3] != 0;
        }
    }
    // Only a 32-bit entry with some alpha draws by its alpha.
    r.hasAlpha = anyAlpha;
    // At 32 bits the fourth bytes are already 0 when this runs. The clearing serves the lower
    // depths, where the blit decides what those bytes hold.
    if (!anyAlpha)
        for (size_t i = 3; i < r.bgra.size(); i += 4) r.bgra[i] = 0;
    out = std::move(r);
    return true;
}
}  // namespace

bool DecodeIconEntryPixels(const uint8_t* data, size_t size, IconEntryPixels& out) {
    // An exception, such as a failed allocation, is reported as an entry that cannot be decoded.
    try {
        if (!data || size < 8) return false;
        static constexpr uint8_t sig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
        if (std::memcmp(data, sig, 8) == 0) return DecodePNGEntryPixels(data, size, out);
        // A bitmap entry begins with the size of its header, 40 for the plain one, so a first
        // value above 100 is not taken for a bitmap.
        if (basic::LeI32(data) > 100) return false;
        return DecodeBitmapEntryPixels(data, size, out);
    } catch (...) {
        return false;
    }
}

void InstallIconsIntoImaging() {
    imaging::SetIconEntryDecoder([](const uint8_t* data, size_t size, imaging::IconFrame& out) {
        // Decoded into a local first, so the frame is changed only on success. The pixel buffers
        // are then moved, not copied.
        IconEntryPixels px;
        if (!DecodeIconEntryPixels(data, size, px)) return false;
        out.width = px.width;
        out.height = px.height;
        out.bitCount = px.bitCount;
        out.bgra = std::move(px.bgra);
        out.mask = std::move(px.mask);
        out.hasAlpha = px.hasAlpha;
        return true;
    });
}
