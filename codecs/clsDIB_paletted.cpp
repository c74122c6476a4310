// The bitmap members that hand over to the palette classes: the 1-, 4- and 8-bit BMP writer and
// the reduction to 8 bits. They live beside the palette classes, which build on the bitmap.
#include "platform/basic/image_limits.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"

#include <cstdio>

bool clsDIB::Save_DIB_To_File_Paletted(const std::string& inFileSpec, clsDIB& inDIB, clsPal& inPal,
                                       clsPalDither& inPalDither, int inBPP) {
    int32_t w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    if (!inDIB.DIBhDIB() || (inBPP != 1 && inBPP != 4 && inBPP != 8 && inBPP != 24)) return false;
    size_t stride = size_t(basic::DibRowBytes(w, inBPP));
    std::vector<uint8_t> rows(stride * size_t(h), 0);
    std::vector<uint8_t> table;
    if (inBPP <= 8) {
        for (int i = 0; i < (1 << inBPP); ++i) {
            table.push_back(inPal.rgbB(uint8_t(i)));
            table.push_back(inPal.rgbG(uint8_t(i)));
            table.push_back(inPal.rgbR(uint8_t(i)));
            table.push_back(0);
        }
        // The ditherer's table is the rows, bottom row first; a table of another size is not
        // this bitmap's and would write a broken file.
        ByteArray2D idx = inPalDither.TablePaletteEntryIndices();
        if (size_t(idx.width) != stride || idx.height != h) return false;
        rows = idx.data;
    } else if (!ReadBmpRows(inDIB, 24, rows)) {
        return false;
    }
    return WriteBmpFile(inFileSpec, w, h, inBPP, table, rows);
}

bool clsDIB::ConvertDIB_To_DIB8BPP(clsDIB& inDIB, clsDIB& inDIB8BPP, clsPal& inPal, clsPalDither& inPalDither) {
    if (!inDIB.DIBhDIB() || inDIB.DIBbpp() <= 8) return false;
    std::string folder = TempFolder();
    if (folder.empty()) return false;
    std::string handOver = folder + "tmpGIFPal.bmp";
    std::remove(handOver.c_str());
    clsDIB work;
    bool ok = work.CreateBlankDIB(inDIB.DIBWidth(), inDIB.DIBHeight());
    if (ok) {
        PaintFromDIBtoDIB(inDIB, work);
        inPal.ClearUp();
        inPal.CreateOptimal(work, 256, 8, -1);
        ok = inPal.MaxCount() > 0 && inPalDither.DitherToPalette256(work, inPal, true) &&
             Save_DIB_To_File_Paletted(handOver, work, inPal, inPalDither, 8);
    }
    inDIB8BPP.ClearUp();
    // Read back with memory row 0 the top of the picture, into a section whose header says so:
    // the GIF writers and every blit then take it the right way up.
    clsDIB readBack;
    ok = ok && readBack.CreateDIBFromFile(handOver, true, false) && readBack.DIBbpp() == 8;
    if (ok) {
        CloneDIB(readBack, inDIB8BPP, 0xFFFFFF, true);
        ok = inDIB8BPP.DIBhDIB() && inDIB8BPP.DIBbpp() == 8 && inDIB8BPP.DIBSize() == readBack.DIBSize();
    }
    // Every step is checked, and the hand-over file never outlives the call.
    std::remove(handOver.c_str());
    return ok;
}
