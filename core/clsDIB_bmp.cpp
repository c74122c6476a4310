// BMP files: the reader and the writers.
#include "core/clsDIB.h"

#include "platform/imaging/safe_write.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

using namespace gdi;

namespace {
// Loads a BMP file into the object's own device context and bitmap, and writes bitmaps or raw
// bytes out as BMP files. Loading brings every file to bottom-up memory order, the order the
// writers also use, so a section of matching depth can be saved straight from its memory. Other
// bitmaps pass through ReadBmpRows first, and all saving ends in the pointer form of WriteBmpFile.
void Put16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
// Least significant byte first, as BMP headers require: 54 is stored as 36 00 00 00 in
// hexadecimal.
void Put32(std::vector<uint8_t>& v, uint32_t x) { for (int k = 0; k < 4; ++k) v.push_back(uint8_t(x >> (8 * k))); }

// Gives -1 for a missing path or anything but a regular file, so one minimum-length test also
// rejects those.
int64_t FileLength(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

}  // namespace

bool clsDIB::ReadBmpRows(clsDIB& dib, int bpp, std::vector<uint8_t>& rows) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = dib.DIBWidth();
    // A positive height asks for bottom-up rows, which matches the positive height WriteBmpFile
    // puts in the header.
    bi.bmiHeader.biHeight = dib.DIBHeight();
    bi.bmiHeader.biBitCount = uint16_t(bpp);
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits give (120 + 31) / 32 * 4 = 16
    // bytes.
    size_t stride = size_t(((int64_t(dib.DIBWidth()) * bpp + 31) / 32) * 4);
    rows.assign(stride * size_t(dib.DIBHeight()), 0);
    // Fewer rows than requested counts as failure, so a partly filled buffer is not saved.
    return GetDIBits(dib.DIBhDC(), dib.DIBhDIB(), 0, unsigned(dib.DIBHeight()), rows.data(), &bi, DIB_RGB_COLORS) ==
           dib.DIBHeight();
}

// File and information headers, the colour table and the rows, written beside the target.
bool clsDIB::WriteBmpFile(const std::string& path, int32_t w, int32_t h, int bpp, const std::vector<uint8_t>& table,
                          const std::vector<uint8_t>& rows) {
    return WriteBmpFile(path, w, h, bpp, table, rows.data(), rows.size());
}

bool clsDIB::WriteBmpFile(const std::string& path, int32_t w, int32_t h, int bpp, const std::vector<uint8_t>& table,
                          const uint8_t* rows, size_t rowBytes) {
    // Holds just the headers and colour table; the rows are written straight from the caller's
    // memory, which must already be padded and bottom-up.
    std::vector<uint8_t> f;
    f.reserve(54 + table.size());
    f.push_back('B');
    f.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte information header. A 2 x 2 picture at 24
    // bits without a table has 16 row bytes, hence a file size of 70 and a pixel offset of 54.
    Put32(f, uint32_t(54 + table.size() + rowBytes));
    Put16(f, 0);
    Put16(f, 0);
    Put32(f, uint32_t(54 + table.size()));
    Put32(f, 40);
    Put32(f, uint32_t(w));
    Put32(f, uint32_t(h));
    Put16(f, 1);
    Put16(f, uint16_t(bpp));
    // The first of these zeros is the compression field and means uncompressed; the others are the
    // image size, two resolutions and two colour counts.
    for (int k = 0; k < 6; ++k) Put32(f, 0);
    f.insert(f.end(), table.begin(), table.end());
    return imaging::WriteFileAtomically(path, [&](FILE* file) {
        return std::fwrite(f.data(), 1, f.size(), file) == f.size() && std::fwrite(rows, 1, rowBytes, file) == rowBytes;
    });
}

bool clsDIB::CreateDIBFromFile(const std::string& inFileSpec, bool inBottomUp, bool inStoreAlpha) {
    // Tested before ClearUp, so a path that fails here leaves the present bitmap in place; after
    // that point the old picture is gone even if loading fails.
    if (FileLength(inFileSpec) < 66) return false;
    ClearUp();
    DIBhDC_ = CreateCompatibleDC(nullptr);
    if (!DIBhDC_) return false;
    HBITMAP bmp = LoadBitmapFromFile(inFileSpec);
    if (!bmp) return false;
    DIBSECTION ds;
    // The full structure comes back only for a DIB section, and the code below needs its memory
    // pointer and channel masks.
    if (GetObject(bmp, sizeof ds, &ds) != int(sizeof ds)) {
        DeleteObject(bmp);
        return false;
    }
    DIBhDIB_ = bmp;
    OldBitmap_ = SelectObject(DIBhDC_, bmp);
    ++generation_;
    int bits = ds.dsBm.bmBitsPixel;
    DIBWidth_ = ds.dsBm.bmWidth;
    DIBHeight_ = ds.dsBm.bmHeight;
    DIBbpp_ = bits;
    BytesPerScanline_ = int32_t(((int64_t(DIBWidth_) * bits + 31) / 32) * 4);
    DIBBitsPtr_ = static_cast<uint8_t*>(ds.dsBm.bmBits);
    DIBHeader_ = BITMAPINFOHEADER{};
    DIBHeader_.biBitCount = uint16_t(bits);
    DIBHeader_.biWidth = DIBWidth_;
    DIBHeader_.biHeight = DIBHeight_;
    DIBHeader_.biSizeImage = uint32_t(DIBSize());
    DIBhasAlpha_ = AlphaStored_ = false;
    ArrAlpha_.Erase();
    // A top-down file reads as rows from the top: turn its memory to the usual bottom-up order,
    // so that memory row 0 is the bottom of the picture for every file.
    if (ds.dsBmih.biHeight < 0) {
        std::vector<uint8_t> row(static_cast<size_t>(BytesPerScanline_));
        // Swaps rows from the outside in. With 5 rows, 0 and 4 then 1 and 3 change places, and row
        // 2 stays.
        for (int y = 0; y < DIBHeight_ / 2; ++y) {
            uint8_t* a = DIBBitsPtr_ + size_t(y) * BytesPerScanline_;
            uint8_t* b = DIBBitsPtr_ + size_t(DIBHeight_ - 1 - y) * BytesPerScanline_;
            std::memcpy(row.data(), a, row.size());
            std::memcpy(a, b, row.size());
            std::memcpy(b, row.data(), row.size());
        }
        // Re-create the section as bottom-up with the same memory order now.
        BITMAPINFO bi{};
        bi.bmiHeader = DIBHeader_;
        // The colour table is read through the device context, so this must happen while the old
        // section is still selected.
        if (bits <= 8) GetDIBColorTable(DIBhDC_, 0, 1u << bits, bi.bmiColors);
        if (bits == 16 || bits == 32) {
            // Carries over the three channel masks, 12 bytes; without them a 5-6-5 file would be
            // read as 5-5-5.
            bi.bmiHeader.biCompression = BI_BITFIELDS;
            std::memcpy(bi.bmiColors, ds.dsBitfields, 12);
        }
        void* nb = nullptr;
        HBITMAP up = CreateDIBSection(DIBhDC_, &bi, DIB_RGB_COLORS, &nb);
        if (!up) { ClearUp(); return false; }
        std::memcpy(nb, DIBBitsPtr_, size_t(DIBSize()));
        // The new section is selected first, because a bitmap still selected into a device context
        // cannot be deleted.
        SelectObject(DIBhDC_, up);
        DeleteObject(DIBhDIB_);
        DIBhDIB_ = up;
        DIBBitsPtr_ = static_cast<uint8_t*>(nb);
        ++generation_;
    }
    if (bits == 32) ScanAlpha(inStoreAlpha);
    // Comes after ScanAlpha because it depends on DIBhasAlpha_. The flip is a blit of the bitmap
    // onto itself with negative height.
    if (!DIBhasAlpha_ && inBottomUp) {
        int old = SetStretchBltMode(DIBhDC_, COLORONCOLOR);
        StretchBlt(DIBhDC_, 0, DIBHeight_ - 1, DIBWidth_, -DIBHeight_, DIBhDC_, 0, 0, DIBWidth_, DIBHeight_, SRCCOPY);
        SetStretchBltMode(DIBhDC_, old);
    }
    if (DIBbpp_ <= 8) {
        // Four bytes per entry: 1024 bytes at 8 bits, 8 bytes at 1 bit.
        DIBPalette_.assign(size_t(4) << DIBbpp_, 0);
        GetDIBColorTable(DIBhDC_, 0, 1u << DIBbpp_, reinterpret_cast<RGBQUAD*>(DIBPalette_.data()));
    }
    return true;
}

bool clsDIB::Save_DIB_To_File(const std::string& inFileSpec, clsDIB& inDIB) {
    if (!inDIB.DIBhDIB()) return false;
    int bpp = inDIB.DIBhasAlpha() ? 32 : 24;
    // A bottom-up section of the file's depth already holds the file's rows.
    if (inDIB.DIBHeader().biHeight > 0 && inDIB.DIBHeader().biBitCount == bpp)
        return WriteBmpFile(inFileSpec, inDIB.DIBWidth(), inDIB.DIBHeight(), bpp, {}, inDIB.DIBBitsPtr(),
                            size_t(inDIB.DIBSize()));
    // Here GDI converts the picture, for example a 32-bit bitmap without alpha to 24-bit rows.
    std::vector<uint8_t> rows;
    if (!ReadBmpRows(inDIB, bpp, rows)) return false;
    return WriteBmpFile(inFileSpec, inDIB.DIBWidth(), inDIB.DIBHeight(), bpp, {}, rows);
}

bool clsDIB::Save_Bytes_To_32BPP_BMP(const std::string& inFileSpec, int32_t inW, int32_t inH,
                                     const std::vector<uint8_t>& inByte) {
    // The product is formed in 64 bits, since 40000 x 40000 x 4 would overflow 32. Rows of 32-bit
    // pixels need no padding, so the exact size suffices.
    if (inW <= 0 || inH <= 0 || inByte.empty() || int64_t(inByte.size()) != int64_t(inW) * inH * 4) return false;
    return WriteBmpFile(inFileSpec, inW, inH, 32, {}, inByte);
}
