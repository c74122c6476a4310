// The least enhanced metafile that holds a picture: its header, one StretchDIBits of a 24-bit
// bottom-up DIB and the end record.
#include "platform/imaging/metafile.h"
#include "platform/imaging/metafile_internal.h"
#include "platform/basic/image_limits.h"
#include "platform/imaging/safe_write.h"

#include <cmath>
#include <vector>

namespace imaging {

using namespace mf;

namespace {

// Builds an enhanced metafile in memory and hands it to WriteFileAtomically. WriteBitmapEMF copies
// a block of the source into a 32-bit section, then lays out header, picture record and end record
// at offsets worked out beforehand. PutAt32 stores little-endian whatever the machine and does not
// check that four bytes are there, so the buffer must have its full size first. That buffer starts
// zeroed, and fields not written stay 0. ReferenceDeviceOf measures the device that the header
// describes.
void PutAt32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
    v[at + 2] = uint8_t(x >> 16);
    v[at + 3] = uint8_t(x >> 24);
}

}  // namespace

// Values the device does not report as positive are replaced. Pixels and dpi come first because
// the millimetres derive from them: 1920 pixels at 96 dpi give 508 mm.
ReferenceDevice ReferenceDeviceOf(gdi::HDC hdc) {
    constexpr int HORZSIZE = 4, VERTSIZE = 6;
    ReferenceDevice d;
    d.pixelsX = gdi::GetDeviceCaps(hdc, gdi::HORZRES);
    d.pixelsY = gdi::GetDeviceCaps(hdc, gdi::VERTRES);
    d.millimetresX = gdi::GetDeviceCaps(hdc, HORZSIZE);
    d.millimetresY = gdi::GetDeviceCaps(hdc, VERTSIZE);
    if (d.pixelsX <= 0) d.pixelsX = 1920;
    if (d.pixelsY <= 0) d.pixelsY = 1080;
    int dpiX = gdi::GetDeviceCaps(hdc, gdi::LOGPIXELSX), dpiY = gdi::GetDeviceCaps(hdc, gdi::LOGPIXELSY);
    if (dpiX <= 0) dpiX = 96;
    if (dpiY <= 0) dpiY = 96;
    if (d.millimetresX <= 0) d.millimetresX = int(std::nearbyint(d.pixelsX * 25.4 / dpiX));
    if (d.millimetresY <= 0) d.millimetresY = int(std::nearbyint(d.pixelsY * 25.4 / dpiY));
    return d;
}

// The frame goes into the header unchanged, in hundredths of a millimetre, and is what ReadEmf
// takes the picture's size from. Returns false when the copy, the building or the writing fails.
bool WriteBitmapEMF(const std::string& path, gdi::HDC src, int x, int y, int w, int h, const gdi::RECT& frame,
                    const ReferenceDevice& device) {
    if (!src || !basic::ImageSizeAllowed(w, h)) return false;
    try {
        // The block as it is shown, through a 32-bit section, so that any depth of source works.
        void* bits = nullptr;
        gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
        if (!bmp || !bits) {
            if (bmp) gdi::DeleteObject(bmp);
            return false;
        }
        gdi::HDC mem = gdi::CreateCompatibleDC(nullptr);
        // old also tells whether the bitmap is selected: it is null when there is no memory DC or
        // the selection failed, and the fill, the copy and the reselection depend on it.
        gdi::HGDIOBJ old = mem ? gdi::SelectObject(mem, bmp) : nullptr;
        if (old) {
            // Pixels the source does not cover stay white.
            gdi::RECT all{0, 0, w, h};
            gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
            gdi::FillRect(mem, &all, white);
            gdi::DeleteObject(white);
        }
        bool copied = old && gdi::BitBlt(mem, 0, 0, w, h, src, x, y, gdi::SRCCOPY);
        // DIB rows are padded to four bytes: 3 pixels take 9 bytes but a row of 12. The padding
        // keeps the zeros of the buffer.
        const size_t stride = basic::DibRowBytes(w, 24);
        const size_t imageBytes = stride * size_t(h);
        const size_t headerSize = 108, recordFixed = 80, bmiSize = 40;
        const size_t recordSize = recordFixed + bmiSize + imageBytes;
        const size_t eofSize = 20;
        const size_t total = headerSize + recordSize + eofSize;
        std::vector<uint8_t> out;
        // The limit keeps every size and offset within its 32-bit field. If the copy failed or the
        // total is too large, out stays empty, which is the failure test after the clean-up.
        if (copied && total < 0x7FFFFFFF) {
            out.assign(total, 0);
            // Header.
            PutAt32(out, 0, EMR_HEADER);
            PutAt32(out, 4, uint32_t(headerSize));
            PutAt32(out, 8, 0);
            PutAt32(out, 12, 0);
            // Bounds include the last pixel, so a width of 100 is stored as 99; ReadEmf adds the 1
            // back.
            PutAt32(out, 16, uint32_t(w - 1));
            PutAt32(out, 20, uint32_t(h - 1));
            PutAt32(out, 24, uint32_t(frame.left));
            PutAt32(out, 28, uint32_t(frame.top));
            PutAt32(out, 32, uint32_t(frame.right));
            PutAt32(out, 36, uint32_t(frame.bottom));
            PutAt32(out, 40, 0x464D4520u);
            PutAt32(out, 44, 0x10000u);
            PutAt32(out, 48, uint32_t(total));
            // Three records: header, picture and end.
            PutAt32(out, 52, 3);
            out[56] = 1;  // handle 0 is reserved
            PutAt32(out, 72, uint32_t(device.pixelsX));
            PutAt32(out, 76, uint32_t(device.pixelsY));
            PutAt32(out, 80, uint32_t(device.millimetresX));
            PutAt32(out, 84, uint32_t(device.millimetresY));
            // The same size in micrometres: 508 mm becomes 508000.
            PutAt32(out, 100, uint32_t(device.millimetresX) * 1000u);
            PutAt32(out, 104, uint32_t(device.millimetresY) * 1000u);
            // StretchDIBits of the whole block at (0, 0).
            size_t r = headerSize;
            PutAt32(out, r + 0, EMR_STRETCHDIBITS);
            PutAt32(out, r + 4, uint32_t(recordSize));
            PutAt32(out, r + 16, uint32_t(w - 1));
            PutAt32(out, r + 20, uint32_t(h - 1));
            PutAt32(out, r + 40, uint32_t(w));
            PutAt32(out, r + 44, uint32_t(h));
            // Offsets count from the start of the record: the bitmap header at 80, the pixels at
            // 120.
            PutAt32(out, r + 48, uint32_t(recordFixed));
            PutAt32(out, r + 52, uint32_t(bmiSize));
            PutAt32(out, r + 56, uint32_t(recordFixed + bmiSize));
            PutAt32(out, r + 60, uint32_t(imageBytes));
            PutAt32(out, r + 68, gdi::SRCCOPY);
            // The destination size equals the source size, so the record itself does not scale.
            PutAt32(out, r + 72, uint32_t(w));
            PutAt32(out, r + 76, uint32_t(h));
            size_t b = r + recordFixed;
            PutAt32(out, b + 0, 40);
            PutAt32(out, b + 4, uint32_t(w));
            // A positive height marks the rows as bottom-up, which the copy loop below must match.
            PutAt32(out, b + 8, uint32_t(h));
            out[b + 12] = 1;
            out[b + 14] = 24;
            PutAt32(out, b + 20, uint32_t(imageBytes));
            uint8_t* px = out.data() + b + bmiSize;
            const auto* in = static_cast<const uint8_t*>(bits);
            for (int row = 0; row < h; ++row) {
                // The section is read top-down, so the rows are reversed: with h = 3, output row 0
                // comes from section row 2. Both sides hold blue, green, red; the fourth byte is
                // dropped.
                const uint8_t* s = in + size_t(h - 1 - row) * size_t(w) * 4;
                uint8_t* d = px + size_t(row) * stride;
                for (int i = 0; i < w; ++i) {
                    d[3 * i] = s[4 * i];
                    d[3 * i + 1] = s[4 * i + 1];
                    d[3 * i + 2] = s[4 * i + 2];
                }
            }
            size_t e = r + recordSize;
            PutAt32(out, e + 0, EMR_EOF);
            PutAt32(out, e + 4, uint32_t(eofSize));
            // The palette is empty, but its offset is still given, and the last field repeats the
            // record's size.
            PutAt32(out, e + 12, 16);
            PutAt32(out, e + 16, uint32_t(eofSize));
        }
        // The bitmap must leave the DC before either is deleted, as a selected bitmap cannot be
        // deleted properly.
        if (old) gdi::SelectObject(mem, old);
        if (mem) gdi::DeleteDC(mem);
        gdi::DeleteObject(bmp);
        if (out.empty()) return false;
        // A short write returns false, and the temporary file is then removed instead of replacing
        // the target.
        return WriteFileAtomically(path, [&](FILE* f) { return std::fwrite(out.data(), 1, out.size(), f) == out.size(); });
    } catch (...) {
        return false;
    }
}

}  // namespace imaging
