// platform/gdi's BMP loader, from memory and from a file, and a blit of what it made; then the
// bitmap class's file loader over it (rows turned, alpha kept or not).
#include "core/clsDIB.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzutil::WriteInput(data, size, "in.bmp");
    for (int way = 0; way < 2; ++way) {
        gdi::BitmapFileInfo info;
        gdi::HBITMAP bmp = way == 0 ? gdi::LoadBitmapFromMemory(data, size, &info)
                                    : gdi::LoadBitmapFromFile(path, &info);
        if (!bmp) continue;
        fuzzutil::SmallDC dst;
        gdi::HDC src = gdi::CreateCompatibleDC(nullptr);
        gdi::HGDIOBJ old = gdi::SelectObject(src, bmp);
        gdi::BitBlt(dst.dc(), 0, 0, 64, 64, src, 0, 0, gdi::SRCCOPY);
        gdi::SelectObject(src, old);
        gdi::DeleteDC(src);
        gdi::DeleteObject(bmp);
    }
    for (int way = 0; way < 3; ++way) {
        clsDIB dib;
        if (!dib.CreateDIBFromFile(path, way != 1, way == 2)) continue;
        ByteArray2D a;
        dib.getAlphaByte(a);
    }
    return 0;
}
