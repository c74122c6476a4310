// Writing one 8-bit bitmap and a 256-entry palette as a single-image GIF file.
#include "codecs/clsGIF.h"

#include "codecs/clsPal.h"
#include "platform/imaging/safe_write.h"

// Writes one 8-bit bitmap with a full 256-colour global table as a complete GIF, without touching
// the animation's frames. The bitmap check, colour table, transparent index and interlacing are
// settled first; the callback then only emits bytes in file order and flushes them. It shares the
// output buffer and encoder with Save, so the same output state is released at the end.
bool clsGIF::SaveGIFFrom_BPP8_DIB(const std::string& inFileSpec, clsDIB& inDIB8BPP, clsPal& inPal, bool isTransparent,
                                  int32_t inTranspColor, bool IsInterlaced, const std::string& inComment) {
    try {
        if (!inDIB8BPP.DIBhDIB() || inDIB8BPP.DIBbpp() != 8 || !inDIB8BPP.DIBBitsPtr()) return false;
        const int32_t w = inDIB8BPP.DIBWidth(), h = inDIB8BPP.DIBHeight();
        if (w < 1 || h < 1 || w > 65535 || h > 65535) return false;

        uint8_t table[768];
        for (int i = 0; i < 256; ++i) {
            table[3 * i] = inPal.rgbR(uint8_t(i));
            table[3 * i + 1] = inPal.rgbG(uint8_t(i));
            table[3 * i + 2] = inPal.rgbB(uint8_t(i));
        }
        uint8_t t = 0;
        // The colour has red in its low byte, so 0x00FF00 is pure green. The lowest matching entry
        // wins; a negative or unmatched colour leaves index 0 as the transparent one.
        if (isTransparent && inTranspColor >= 0) {
            const uint8_t r = uint8_t(inTranspColor), g = uint8_t(inTranspColor >> 8), b = uint8_t(inTranspColor >> 16);
            for (int i = 0; i < 256; ++i)
                if (table[3 * i] == r && table[3 * i + 1] == g && table[3 * i + 2] == b) {
                    t = uint8_t(i);
                    break;
                }
        }
        const bool interlaced = IsInterlaced && h > 4;

        bool ok = imaging::WriteFileAtomically(inFileSpec, [&](FILE* f) {
            BeginOutput(f);
            PutBytes(!inComment.empty() || isTransparent ? "GIF89a" : "GIF87a", 6);
            PutWord(uint16_t(w));
            PutWord(uint16_t(h));
            // 0xF7 announces a global table, 8-bit colour resolution and 256 entries; it must
            // match the 768 table bytes written below.
            PutByte(0xF7);
            PutByte(0);
            PutByte(0);
            PutBytes(table, sizeof table);
            if (!inComment.empty()) PutComment(inComment);
            // Eight bytes: introducer, label, length 4, flags, a two-byte delay of 0, the
            // transparent index and the terminator.
            const uint8_t control[] = {0x21, 0xF9, 4, uint8_t(isTransparent ? 1 : 0), 0, 0, isTransparent ? t : uint8_t(0), 0};
            PutBytes(control, sizeof control);
            PutByte(0x2C);
            PutWord(0);
            PutWord(0);
            PutWord(uint16_t(w));
            PutWord(uint16_t(h));
            // Bit 0x80 stays clear, so the image uses the global table.
            PutByte(uint8_t(0x07 | (interlaced ? 0x40 : 0)));
            // With 256 entries every pixel value fits 8 bits, so no search for the largest index
            // is needed; the codes start at 9 bits.
            PutByte(8);
            if (!EncodeImageData(f, inDIB8BPP, 9, interlaced)) return false;
            PutByte(0);
            PutByte(0x3B);
            return FlushOut();
        });
        EncodeFile_ = nullptr;
        OutBuffer_ = std::vector<uint8_t>();
        return ok;
    } catch (...) {
        EncodeFile_ = nullptr;
        OutBuffer_ = std::vector<uint8_t>();
        return false;
    }
}
