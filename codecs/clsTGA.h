// Truevision TGA files: reads types 1, 2, 3, 9, 10 and 11 into a 32-bit bitmap held inside the
// object (alpha handed out apart) and writes 8-bit colour-mapped, 24-bit and 32-bit files, raw or
// run-length encoded, with the TGA 2.0 footer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/clsPal.h"
#include "platform/basic/image_limits.h"
#include "codecs/clsPalDither.h"
#include "core/ArrayView2D.h"
#include "core/clsDIB.h"

class clsTGA {
public:
    // ---- the class as a whole ----
    clsTGA();
    ~clsTGA();
    clsTGA(const clsTGA&) = delete;
    clsTGA& operator=(const clsTGA&) = delete;

    // The file header, 18 bytes, little-endian, no padding.
    struct TGAHeader {
        uint8_t IDLength = 0;
        uint8_t ColorMapType = 0;
        uint8_t ImageType = 0;
        uint16_t FirstEntryIndex = 0;
        int16_t ColorMapLength = 0;
        uint8_t ColorMapEntrySize = 0;
        int16_t XOrigin = 0;
        int16_t YOrigin = 0;
        int16_t Width = 0;
        int16_t Height = 0;
        uint8_t PixelDepth = 0;
        uint8_t Descriptor = 0;
    };

    // The program's limits for an image: a side and the pixel count.
    static constexpr int64_t MaxImageSide = basic::kMaxImageSide;
    static constexpr int64_t MaxImagePixels = basic::kMaxImagePixels;
    // (end of the class as a whole)

    // ---- reading ----
    void DrawTGA(gdi::HDC inHDC);
    bool LoadTGA(const std::string& inFileSpec, bool inStoreAlpha);
    bool isTGA() const { return DecodedImage_.DIBhDIB() != nullptr; }
    int32_t TGAWidth() const { return TGAWidth_; }
    int32_t TGAHeight() const { return TGAHeight_; }
    int32_t BPP() const { return BPP_; }
    int32_t TGAColorType() const { return TGAColorType_; }
    int32_t TGAImageType() const { return TGAImageType_; }
    bool HasAlphaTGA() const { return HasAlphaTGA_; }
    void HasAlphaTGA(bool v) { HasAlphaTGA_ = v; }
    bool StoreAlphaTGA() const { return StoreAlphaTGA_; }
    void StoreAlphaTGA(bool v) { StoreAlphaTGA_ = v; }
    bool ArrAlphaExistTGA() const;
    // (0 .. width - 1, 0 .. height - 1), memory row 0 the bottom row; inArr untouched when no
    // plane is held.
    void getAlphaByteTGA(ByteArray2D& inArr) const;
    void ClearUp();
    const TGAHeader& Header() const { return Header_; }
    // (end of reading)

    // ---- writing ----
    bool SaveTGA(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH);
    // inAlpha: width inW, height inH, element (x, r) the alpha of pixel x of row r from the bottom.
    bool SaveTGA_32BPP(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH,
                       const ByteArray2D& inAlpha);
    bool SaveTGA_8BPP(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH);
    bool ToCompress() const { return ToCompress_; }
    void ToCompress(bool v) { ToCompress_ = v; }

    // The run-length packets of the rows of ioData (width x height pixels of bits / 8 bytes,
    // rows one after another). Replaces ioData by the packets and returns true when they are
    // shorter than the raw data by at least two bytes; otherwise leaves ioData and returns false.
    static bool EncodeRLETGA(std::vector<uint8_t>& ioData, int32_t inWidth, int32_t inHeight, int32_t inBits);
    // (end of writing)

private:
    // ---- reading internals ----
    void BuildFiveBitTable();
    bool DecodeColorMappedTGA(const uint8_t* inFile, size_t inLen);
    bool DecodeTrueColorTGA(const uint8_t* inFile, size_t inLen);
    void KeepAlphaPlane();
    // (end of reading internals)

    // ---- writing internals ----
    bool WriteTGAFile(const std::string& inFileSpec, std::vector<uint8_t>& ioPixels, int32_t inW, int32_t inH,
                      int32_t inBits);
    bool GrabRows(gdi::HDC inHDC, int32_t inW, int32_t inH);
    // (end of writing internals)

    clsDIB DecodedImage_;    // 32 bits, memory row 0 the bottom row
    clsDIB WorkImage_;       // the writers' copy of the caller's image
    clsPal Pal_;
    clsPalDither PalDither_;
    uint8_t ExpansionTable_[32] = {};
    TGAHeader Header_;
    ByteArray2D AlphaPlane_;
    std::vector<uint8_t> ColorMapBuffer_;
    bool ToCompress_ = false;
    int32_t BPP_ = 0;
    int32_t TGAWidth_ = 0;
    int32_t TGAHeight_ = 0;
    int32_t TGAColorType_ = 0;
    int32_t TGAImageType_ = 0;
    bool HasAlphaTGA_ = false;
    bool AlphaKept_ = false;
    bool StoreAlphaTGA_ = false;
    int32_t IDLength_ = 0;
};
