// The icon and cursor codec: one opened ICO or CUR file with every entry decoded, the checks and
// drawing of an entry, PNG export, one-image writing and removal of an entry in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ArrayView2D.h"
#include "core/clsDIB.h"

// ---- file records (directory header and entries) ----
// (end of file records)

class clsICO {
public:
    // ---- the class as a whole: state, public members, life cycle ----
    // (end of the class as a whole)
    // ---- class state used by the writer (provisional) ----
    // Copies the alpha values that a 32-bit save writes (column, row from the top).
    bool SetAlphaBytes(const ByteArray2D& inAlphaArray);

private:
    ByteArray2D AlphaStore_ = [] {
        ByteArray2D a;
        a.Resize(1, 1);
        return a;
    }();

public:
    // (end of class state used by the writer)

    // ---- reading ----
    // (end of reading)

    // ---- checks, drawing and PNG export ----
    // (end of checks, drawing and PNG export)

    // ---- writing ----
    // One-image icon and cursor files from an image picture and a mask picture (white where
    // transparent). The depth follows the image's colours (1, 4, 8 or 24 bits), or 32 bits when
    // asked for and the alpha store fits the picture; inSaveAs32 turns false when it does not.
    bool SaveIcon(forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec);
    bool SaveIcon(forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec, bool& inSaveAs32);
    // Cursors are 32 x 32 or 48 x 48; the hot spot goes into the directory entry.
    bool SaveCursor(forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec, int16_t inX,
                    int16_t inY);
    bool SaveCursor(forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec, int16_t inX,
                    int16_t inY, bool& inSaveAs32);
    // Depth code of a picture: 2, 16 or 256 colours, -1 for true colour.
    int32_t GetColorBitCount_Image(const forms::Surface& inPic);
    // Bytes of an entry's data (bitmap header, palette, colour rows, mask); 0 for a side means 256.
    static int32_t CalculateDataBytes(int32_t ofColorDepth, int16_t inBPP, int32_t inW, int32_t inH);
    // (end of writing)

    // ---- entry removal ----
    // A file's header, directory and data blocks as raw bytes, for taking one entry out of the
    // file without decoding anything. Count 0 means the table is empty.
    struct RawDirEntry {
        uint8_t Width = 0, Height = 0, ColorCount = 0, Reserved = 0;
        int16_t Planes = 0, BitCount = 0;
        int32_t BytesInRes = 0, ImageOffset = 0;
    };
    struct RawEntryTable {
        int16_t Reserved = 0, Type = 0, Count = 0;
        std::vector<RawDirEntry> Entries;
        std::vector<std::vector<uint8_t>> Blocks;
        void Clear() {
            Reserved = Type = Count = 0;
            Entries.clear();
            Blocks.clear();
        }
    };
    // The first bitmap entry whose size field differs from the size it must have.
    struct RawDiscrepancy {
        bool Found = false;
        int32_t Index = -1, Expected = 0, Coded = 0;
    };
    // Fills the table from an icon file (type 1) and checks the bitmap entries' size fields.
    // A discrepancy is reported in outDiscrepancy for the caller to ask about; the table then
    // holds that entry by its expected size, which must lie inside the file. False (table
    // empty) for an unreadable or damaged file.
    static bool ReadRawEntries(const std::string& inFileSpec, RawEntryTable& ioTable, RawDiscrepancy& outDiscrepancy);
    // The question to put to the user about a discrepancy.
    static std::string RawDiscrepancyQuestion(const RawDiscrepancy& inDiscrepancy);
    // Takes entry k out and points every remaining entry where WriteRawEntries puts its block.
    static void RemoveRawEntry(RawEntryTable& ioTable, int inIndex);
    // Replaces the file with the table: header, directory, blocks back to back.
    static bool WriteRawEntries(const std::string& inFileSpec, const RawEntryTable& inTable);
    static int32_t EntryColorCount(uint8_t inColorCount, int32_t inBitCount);
    static int32_t ExpectedEntryBytes(int32_t inColorCount, int32_t inBitCount, int32_t inW, int32_t inH);
    // (end of entry removal)

private:
    // ---- private state of the class ----
    // (end of private state of the class)

    // ---- reading internals ----
    // (end of reading internals)

    // ---- checks and drawing internals ----
    // (end of checks and drawing internals)

    // ---- writing internals ----
    struct WriterHeader {
        int16_t Reserved = 0, Type = 0, Count = 0;
    };
    struct WriterDirEntry {
        uint8_t Width = 0, Height = 0, ColorCount = 0, Reserved = 0;
        int16_t PlanesOrHotX = 0, BitCountOrHotY = 0;
        int32_t BytesInRes = 0, ImageOffset = 0;
    };
    WriterHeader IconHeader_, CursorHeader_;
    WriterDirEntry IconDirEntry_, CursorDirEntry_;
    gdi::BITMAPINFOHEADER BmpHeader_{};
    // The two fixed palettes and the standard colour list, built when the object starts and
    // again by every save; the 256-colour palette is rebuilt from each 8-bit image.
    struct WriterPalettes {
        uint8_t Palette2[8] = {};
        uint8_t Palette16[64] = {};
        uint8_t Palette256[1024] = {};
        uint32_t StdColors16[16] = {};
        WriterPalettes() { Build(); }
        void Build();
    };
    WriterPalettes WriterPal_;
    void BuildWriterPalettes() { WriterPal_.Build(); }
    bool SaveEntry(forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec, bool inCursor,
                   int16_t inX, int16_t inY, bool& inSaveAs32);
    // (end of writing internals)

    // ---- entry removal internals ----
    // (end of entry removal internals)
};
