// The icon and cursor codec: one opened ICO or CUR file with every entry decoded, the checks and
// drawing of an entry, PNG export, one-image writing and removal of an entry in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ArrayView2D.h"
#include "platform/basic/image_limits.h"
#include "core/clsDIB.h"

// ---- file records (directory header and entries) ----
// The 6-byte header, as read (all fields little-endian, signed 16-bit).
struct IconFileHeader {
    int16_t Reserved = 0;
    int16_t Type = 0;   // 1 icon, 2 cursor
    int16_t Count = 0;  // number of directory entries
};

// One 16-byte directory entry. In a cursor file Planes and BitCount hold the hot spot.
struct IconDirEntry {
    uint8_t Width = 0;       // 0 means 256
    uint8_t Height = 0;      // 0 means 256
    uint8_t ColorCount = 0;  // 2 or 16 for 1 and 4 bits, 0 for 256 colours and more
    uint8_t Reserved = 0;
    uint16_t Planes = 0;     // cursor: hot spot x
    uint16_t BitCount = 0;   // cursor: hot spot y
    int32_t BytesInRes = 0;  // size of the data block
    int32_t ImageOffset = 0; // from the start of the file
};

// The decoded record of one entry. An entry without bitmaps (0 x 0 in the directory, header
// not 256 x 512) has no DIBXOR / DIBAND.
struct IconEntry {
    bool IsIconPNG = false;
    bool ProcessedPNG = false;
    int16_t IconBPP = 0;
    int16_t IconColorDepth = 0;
    int16_t IDEBPP = 0;
    int16_t IDEColorDepth = 0;
    std::unique_ptr<clsDIB> DIBXOR;
    std::unique_ptr<clsDIB> DIBAND;
    ByteArray2D AlphaPlane;  // (column, line), line 0 the top line; 1 x 1 of 0 without alpha
};
// (end of file records)

class clsICO {
public:
    // ---- the class as a whole: state, public members, life cycle ----
    clsICO();
    ~clsICO();
    clsICO(const clsICO&) = delete;
    clsICO& operator=(const clsICO&) = delete;

    // The entry's own bitmaps (not copies). An index out of range or an entry without bitmaps
    // gives an empty bitmap (width and height 0).
    clsDIB& DIBXOR(int inIndex);
    clsDIB& DIBAND(int inIndex);
    int FileType() const { return Header_.Type; }
    int IconCount() const { return IconCount_; }
    int IconWidth(int inIndex) const;
    int IconHeight(int inIndex) const;
    int IconBPP(int inIndex) const;
    int IconColorDepth(int inIndex) const;
    int IDEBPP(int inIndex) const;
    int IDEColorDepth(int inIndex) const;
    int32_t IconBytesInRes(int inIndex) const;
    int HotSpotX(int inIndex) const;
    int HotSpotY(int inIndex) const;
    bool IsIconPNG(int inIndex) const;
    bool ProcessedPNG(int inIndex) const;
    int32_t SizeMin() const { return SizeMin_; }
    void SizeMin(int32_t inSize) { SizeMin_ = inSize; }
    int32_t SizeMax() const { return SizeMax_; }
    void SizeMax(int32_t inSize) { SizeMax_ = inSize; }
    int32_t HasPNG() const { return HasPNG_ ? -1 : 0; }
    int32_t WidthForPNG() const { return WidthForPNG_; }
    void WidthForPNG(int32_t inW);
    int32_t HeightForPNG() const { return HeightForPNG_; }
    void HeightForPNG(int32_t inH);
    void ClearUp();

    // The colour count of a directory's colour-count byte c and a bits value b: -1 true colour.
    static int EntryColorCount(int c, int b);
    // Files larger than this are not read (no icon file comes near it).
    static constexpr int64_t MaxFileBytes = 128LL * 1024 * 1024;
    // The decoded pixels of all the entries of one file together, each entry counting at least
    // 32 x 32: the limit of one image, as the cursor loader has it. An open past it fails.
    static constexpr int64_t MaxPixelsPerFile = basic::kMaxImagePixels;
    static constexpr int64_t MinPixelsPerEntry = 32 * 32;
    // (end of the class as a whole)

    // ---- reading ----
    bool OpenICO(const std::string& inFileSpec, int inFileType, bool inAcceptPNG = true,
                 bool inAlphaInTranspAreaFrom0To255 = true, bool inNolphaEffectsForPNG = false);
    // Memory row y of inDIB (32 bits) white where inArrayByte(x, y) is not 0, black where it is.
    void PostToMask(const ByteArray2D& inArrayByte, int inW, int inH, clsDIB& inDIB);
    void RemoveDiscrepancy_Image_v_Mask(clsDIB& inImage, clsDIB& inMask);
    bool GetAlphaBytes(int inIndex, ByteArray2D& inArr);
    bool SetAlphaBytes(const ByteArray2D& inAlphaArray);
    // The same open from bytes already in memory (the animated-cursor frames).
    bool OpenICOBytes(const std::vector<uint8_t>& inBytes, bool inAcceptPNG = true,
                      bool inAlphaInTranspAreaFrom0To255 = true, bool inNolphaEffectsForPNG = false);
    // (end of reading)

    // ---- checks, drawing and PNG export ----
    bool SavePNGinICO(const std::string& inDestFile, const std::string& inFileSpec, int32_t inIndex);
    int32_t ValidIcons(const std::string& inFileSpec);
    void ValidRealIcons(const std::string& inFileSpec, int32_t& inFirst, int32_t& inTotal);
    void ValidItemsPNG(const std::string& inFileSpec, int32_t& inTotal);
    int32_t ValidCursor(const std::string& inFileSpec);
    bool DrawIcon_To_DIB(clsDIB& inDIB, int inIndex, int32_t inX = 0, int32_t inY = 0, bool inAlphaEffects = true);
    bool DrawImageICO(gdi::HDC inHDC, int inIndex, int32_t inX = 0, int32_t inY = 0);
    bool DrawMask(gdi::HDC inHDC, int inIndex, int32_t inX = 0, int32_t inY = 0);
    int SeekIcon(int32_t inW, int32_t inH, int32_t inBPP);
    int SeekIcon_Size(int32_t inW, int32_t inH);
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
    clsDIB DIBwork_;                       // receives a PNG entry while it is decoded
    IconFileHeader Header_;                // as read
    std::vector<IconDirEntry> Directory_;  // as read, in file order
    int IconCount_ = 0;
    std::vector<IconEntry> Entries_;       // 0 .. IconCount - 1
    bool HasPNG_ = false;
    int32_t SizeMin_ = 16;
    int32_t SizeMax_ = 256;
    int32_t WidthForPNG_ = 32;
    int32_t HeightForPNG_ = 32;
    // The alpha values the writer puts into a 32-bit entry (SetAlphaBytes); one element at start.
    ByteArray2D AlphaStore_;
    clsDIB EmptyDIB_;                      // what DIBXOR / DIBAND give for an entry without bitmaps
    int32_t EntriesDecoded_ = 0;           // bitmap and PNG entries the last open decoded
    friend struct clsICOTestAccess;
    // (end of private state of the class)

    // ---- reading internals ----
    // Kinds of an entry's data block by its first bytes.
    enum class BlockKind { Bitmap, PNG, Invalid };
    // The kind of the block of directory entry d in bytes; Invalid also when the block's first
    // bytes lie outside the file.
    static BlockKind ClassifyBlock(const std::vector<uint8_t>& bytes, const IconDirEntry& d);
    // Header and directory from the start of bytes; false when they do not fit.
    static bool ReadHeaderAndDirectory(const std::vector<uint8_t>& bytes, IconFileHeader& h,
                                       std::vector<IconDirEntry>& dir);
    static bool ReadWholeFile(const std::string& inFileSpec, std::vector<uint8_t>& out);
    // Whether the block of d lies inside a file of n bytes (offset and size above 0).
    static bool BlockInFile(const IconDirEntry& d, size_t n);
    bool OpenFromBytes(const std::vector<uint8_t>& bytes, bool inAcceptPNG, bool inAlphaInTranspAreaFrom0To255,
                       bool inNolphaEffectsForPNG);
    // The pixels decoding the entry makes (0 for one that is skipped, left undecoded or refused).
    int64_t EntryPixels(const std::vector<uint8_t>& bytes, const IconDirEntry& d, BlockKind inKind,
                        bool inAcceptPNG) const;
    bool DecodeBitmapEntry(const std::vector<uint8_t>& bytes, const IconDirEntry& d, IconEntry& e,
                           bool inAlphaInTranspAreaFrom0To255);
    bool DecodePNGEntry(const std::vector<uint8_t>& bytes, const IconDirEntry& d, IconEntry& e,
                        bool inNolphaEffectsForPNG);
    // The entry at inIndex, or nullptr.
    const IconEntry* Entry(int inIndex) const;
    // (end of reading internals)

    // ---- checks and drawing internals ----
    // The drawing size of a decoded PNG entry.
    void PNGDrawSize(const IconEntry& e, int32_t& outW, int32_t& outH) const;
    bool DrawEntryBitmap(gdi::HDC inHDC, int inIndex, int32_t inX, int32_t inY, bool inMask);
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
