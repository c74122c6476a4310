// Writing the animation document as a GIF file: screen, tables, loop block, comment, frames.
#include "codecs/clsGIF.h"

#include "platform/basic/text.h"
#include "platform/imaging/safe_write.h"

#include <algorithm>

// Turns the animation into GIF bytes in file order. Save opens the output and runs WriteAnimation
// inside the file writer's callback, then flushes while the file is still open. WriteAnimation
// emits the screen, global table, loop block and comment, then a control block, descriptor,
// optional local table and pixel data for each chosen frame. TableExponent links a table's length
// to the size bits announcing it, so both must come from the same exponent. It gives 1 to 8: 5
// entries need 3, for a table of 8.
int clsGIF::TableExponent(int entries) {
    int e = 1;
    while (e < 8 && (1 << e) < entries) ++e;
    return e;
}

// The exponent must not exceed 8, or the 768-byte buffer overflows. Slots are stored blue first
// and written red first. With 5 entries and exponent 3, 15 bytes are colours and the last 9 are
// zero, because a reader expects all 8 entries.
void clsGIF::PutColorTable(const GIFPaletteSlot& slot, int entries, int exponent) {
    uint8_t table[768];
    const int n = 1 << exponent;
    const int used = std::clamp(entries, 0, n);
    for (int k = 0; k < used; ++k) {
        table[3 * k] = slot[size_t(k) * 4 + 2];
        table[3 * k + 1] = slot[size_t(k) * 4 + 1];
        table[3 * k + 2] = slot[size_t(k) * 4];
    }
    std::fill(table + 3 * used, table + 3 * n, uint8_t(0));
    PutBytes(table, size_t(3 * n));
}

void clsGIF::PutComment(const std::string& inComment) {
    const std::string bytes = basic::Utf8ToCp1252(inComment);
    // Tested after conversion, so that no empty comment block is written.
    if (bytes.empty()) return;
    PutByte(0x21);
    PutByte(0xFE);
    // Longer comments go on in further sub-blocks instead of being cut.
    for (size_t pos = 0; pos < bytes.size(); pos += 255) {
        // A sub-block's length must fit one byte: 600 bytes go out as 255, 255 and 90.
        const size_t n = std::min<size_t>(255, bytes.size() - pos);
        PutByte(uint8_t(n));
        PutBytes(bytes.data() + pos, n);
    }
    PutByte(0);
}

bool clsGIF::Save(const std::string& inFileSpec, int inFrame, const std::string& inComment) {
    try {
        bool ok = imaging::WriteFileAtomically(inFileSpec, [&](FILE* f) {
            BeginOutput(f);
            return WriteAnimation(inFrame, inComment) && FlushOut();
        });
        // The output state is dropped on success and failure alike, since the file handle belongs
        // to the finished callback; assigning a new vector also gives the buffer's memory back.
        EncodeFile_ = nullptr;
        OutBuffer_ = std::vector<uint8_t>();
        return ok;
    } catch (...) {
        EncodeFile_ = nullptr;
        OutBuffer_ = std::vector<uint8_t>();
        return false;
    }
}

bool clsGIF::WriteAnimation(int inFrame, const std::string& inComment) {
    const bool firstTransparent = Controls_.size() > 1 && Controls_[1].UseTransparentColor;
    const bool is89a = FramesCount_ > 0 || firstTransparent || !inComment.empty();
    PutBytes(is89a ? "GIF89a" : "GIF87a", 6);

    const int c = GlobalPaletteExists_ ? TableExponent(GlobalPaletteEntries_) : 0;
    uint8_t packed = 0;
    // The size bits hold the exponent less one, here twice: as colour resolution and as table
    // size. 16 sorted entries give c = 4 and 0x80 | 0x30 | 8 | 3 = 0xBB.
    if (GlobalPaletteExists_) packed = uint8_t(0x80 | ((c - 1) << 4) | (GlobalPaletteSorted_ ? 8 : 0) | (c - 1));
    // Stored in the member too, so the screen bytes match the table that follows, whatever flags a
    // loaded file had left there.
    Screen_[4] = packed;
    PutBytes(Screen_, 7);
    if (GlobalPaletteExists_) PutColorTable(GlobalPalette_, GlobalPaletteEntries_, c);

    if (FramesCount_ > 0) {
        static const uint8_t loopHead[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1};
        PutBytes(loopHead, sizeof loopHead);
        PutWord(NetscapeLoops_);
        PutByte(0);
    }
    if (!inComment.empty()) PutComment(inComment);

    for (int d = 1; d <= FramesCount_; ++d) {
        // Zero or a negative inFrame writes every frame; a positive one writes that frame alone.
        if (inFrame > 0 && inFrame != d) continue;
        if (!ValidFrame(d)) return false;
        GIFFrameRecord& fr = Frames_[size_t(d)];
        const GIFControlRecord& gc = Controls_[size_t(d)];
        // A frame without 8-bit pixels cannot be coded: the save fails rather than write no data.
        if (!fr.Image || !fr.Image->DIBhDIB() || fr.Image->DIBbpp() != 8) return false;
        clsDIB& image = *fr.Image;
        const int32_t w = image.DIBWidth(), h = image.DIBHeight();
        // The descriptor has 16 bits for each side.
        if (w < 1 || h < 1 || w > 65535 || h > 65535) return false;
        const bool own = fr.LocalPaletteUsed;
        if (!own && !GlobalPaletteExists_) return false;  // no table describes the frame

        PutByte(0x21);
        PutByte(0xF9);
        PutByte(4);
        // Disposal sits in bits 2 to 4, user input in bit 1 and transparency in bit 0: disposal 2
        // with transparency gives 9.
        PutByte(uint8_t(((gc.Disposal & 7) << 2) | (gc.UserInput ? 2 : 0) | (gc.UseTransparentColor ? 1 : 0)));
        PutWord(uint16_t(gc.Delay));
        PutByte(gc.UseTransparentColor ? uint8_t(gc.TransparentIndex) : 0);
        PutByte(0);

        const int e = own ? TableExponent(fr.PaletteEntries) : c;
        // The descriptor flag and the encoder's row order both use this value and must agree, or
        // the rows come out shuffled.
        const bool interlaced = fr.Interlaced && h > 4;
        PutByte(0x2C);
        PutWord(uint16_t(fr.Left));
        PutWord(uint16_t(fr.Top));
        PutWord(uint16_t(w));
        PutWord(uint16_t(h));
        PutByte(uint8_t((own ? 0x80 : 0) | (interlaced ? 0x40 : 0) | (fr.LocalPaletteSorted ? 0x20 : 0) | (e - 1)));
        if (own) PutColorTable(fr.Palette, fr.PaletteEntries, e);

        // The code size covers every index present, also one beyond the table.
        int minCodeSize = std::max(2, e);
        if (minCodeSize < 8) {
            const int largest = LargestIndex(image);
            while (minCodeSize < 8 && (1 << minCodeSize) <= largest) ++minCodeSize;
        }
        PutByte(uint8_t(minCodeSize));
        // The first codes are one bit wider than the code size, to make room for the clear and end
        // codes.
        if (!EncodeImageData(EncodeFile_, image, uint8_t(minCodeSize + 1), interlaced)) return false;
        PutByte(0);
        if (d == inFrame) break;
    }
    PutByte(0x3B);
    return !EncodeFailed_;
}
