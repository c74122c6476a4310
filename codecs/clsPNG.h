// The program's PNG codec: reads every colour type, depth and interlace into a bitmap (composed
// over a chosen background, alpha handed out apart) and writes 8, 24 and 32-bit files on zlib.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/ArrayView2D.h"
#include "core/clsDIB.h"

class clsPNG {
public:
    // ---- the class as a whole: state, public members, life cycle ----
    // (end of class frame)

    // ---- reading: file and chunks ----
    // (end of reading)

    // ---- background options and output ----
    // (end of output)

    // ---- writing ----
    // (end of writing)

private:
    // ---- reading internals: chunks ----
    // (end of chunk internals)

    // ---- image data: inflating, unfiltering, de-interlacing, conversion, composition ----
    friend struct PNGPixelsTestAccess;

public:
    // Counts shared by reader and writer. A negative colour type or depth (and a depth above
    // 16 in BytesPerPNGRow, a width of 0 or less) stands for the opened file's value.
    int32_t BytesPerPixel(int32_t inColorType = -1, int32_t inBitDepth = -1) const;
    int32_t BitsPerPixel(int32_t inColorType = -1, int32_t inBitDepth = -1) const;
    int32_t BytesPerPNGRow(int32_t inW = 0, int32_t inColorType = -1, int32_t inBitDepth = -1) const;
    int32_t BytesPerScanline(int32_t inWidth, int16_t inBPP) const;
    // Turns the unfiltered rows of the raw-data buffer into inDIB (whose size is the image's).
    bool ProcessImageData(clsDIB& inDIB);
    bool HasAlpha() const { return HasAlpha_; }
    void HasAlpha(bool v) { HasAlpha_ = v; }

private:
    // Inflating and unfiltering (clsPNG_inflate.cpp). inSkip bytes at the start of data are
    // passed over, so that a caller can drop the file's zlib header without a copy.
    bool InflateImageData(std::vector<uint8_t>& data, int32_t& size, size_t inSkip = 0);
    std::vector<uint8_t> UnfilterImageData(std::vector<uint8_t> data, int32_t width, int32_t height);
    static void UndoFilterSub(uint8_t* row, size_t n, int distance);
    static void UndoFilterUp(uint8_t* row, const uint8_t* prev, size_t n);
    static void UndoFilterAverage(uint8_t* row, const uint8_t* prev, size_t n, int distance);
    static void UndoFilterPaeth(uint8_t* row, const uint8_t* prev, size_t n, int distance);
    // Filter types 1 to 4 undone in place; any other value leaves the row as it is.
    static void UndoFilter(uint8_t type, uint8_t* row, const uint8_t* prev, size_t n, int distance);
    static void PaethPredictor(uint8_t left, uint8_t above, uint8_t upperLeft, uint8_t& result);

    // Adam7 and sub-byte samples (clsPNG_adam7.cpp).
    std::vector<uint8_t> DeinterlaceAdam7(const std::vector<uint8_t>& data, int32_t width, int32_t height);
    static int32_t PassRowBytes(int32_t width, int32_t bitsPerPixel, const std::string& pattern);
    void UnfilterPassRow(std::vector<uint8_t>& row, uint8_t filterType, std::vector<uint8_t>& prevRow);
    static void PlacePassRow(std::vector<uint8_t>& image, const uint8_t* row, int pass, int rowInBlock,
                             int32_t block, int32_t pixelCount, int32_t width, int32_t height, int bytesPerPixel);
    static void UnpackPassRow(std::vector<uint8_t>& row, int bitDepth, int32_t pixelCount);
    static void UnpackBits1(uint8_t inByte, std::vector<uint8_t>& values);
    static void UnpackBits2(uint8_t inByte, std::vector<uint8_t>& values);
    static void UnpackBits4(uint8_t inByte, std::vector<uint8_t>& values);
    static void PackBits1(std::vector<uint8_t>& values, uint8_t& result);
    static void PackBits2(std::vector<uint8_t>& values, uint8_t& result);
    static uint8_t PackBits4(uint8_t& first, uint8_t& second);

    // Pixel conversion (clsPNG_convert.cpp); the work pixels are vectors of bytes.
    static void ReduceSamplesTo8Bit(std::vector<uint8_t>& px);
    void AlignRowsToScanlines(std::vector<uint8_t>& px, int32_t width, int32_t height, int32_t colorType,
                              int bits) const;
    void ExpandTwoBitSamples(std::vector<uint8_t>& px, int32_t width, int32_t height, int32_t storedRowBytes) const;
    static void SwapRedBlue24(std::vector<uint8_t>& px);
    static void SwapRedBlue32(std::vector<uint8_t>& px);
    static void GreyAlphaToBGRA(std::vector<uint8_t>& px);
    void KeyColorToBGRA(std::vector<uint8_t>& px) const;
    static void ReverseRowOrder(std::vector<uint8_t>& px, size_t rowBytes);
    // False when an index lies at or beyond the palette bytes' entries.
    bool IndexedToBGRA(std::vector<uint8_t>& px, int32_t width, int32_t height, int t) const;
    static std::vector<uint8_t> MakeGreyTable(int depth, bool expanded, bool asColorTable);
    static std::vector<uint8_t> MakeMonoColorTable();

    // Composition (clsPNG_compose.cpp).
    void CreateBackground(int32_t width, int32_t height);
    void ComposeOverBackground(clsDIB& background, int32_t width, int32_t height, std::vector<uint8_t>& pixels,
                               int threshold);
    // Makes inDIB a 24-bit bitmap and fills it row by row: fillRow puts work row k's 32-bit
    // pixels into its buffer, which are composed over the background bitmap (compose) or
    // taken as they are. The work rows need no image-sized buffer of their own.
    bool ComposeInto24(clsDIB& inDIB, int32_t width, int32_t height, bool topFirst, bool compose,
                       const std::function<void(int32_t, uint8_t*)>& fillRow, int threshold);

    // State of the class frame that the above reads and writes; declared here until the frame
    // is merged, which keeps one declaration of each.
    int32_t Width_ = 0, Height_ = 0, BitDepth_ = 0, ColorType_ = 0, Compression_ = 0, Filter_ = 0;
    int32_t Interlacing_ = 0;
    bool HasAlpha_ = false;
    bool HasTranspColor_ = false;
    uint32_t TranspColor_ = 0;
    bool SuspendTransparency_ = false;
    bool UseOwnerBkgdColor_ = false, UseOwnerBkgdPattern_ = false, UseOwnerBkgdImage_ = false;
    uint32_t BKGDColorToUse_ = 0;
    int32_t BKGDchunkColorPerFile_ = 0;
    int32_t PatternSize_ = 8;
    uint32_t PatternColor_ = 0xC0C0C0, PatternColorBase_ = 0xFFFFFF;
    int16_t ZLib_To_Use_On_Load_ = 1;
    std::vector<uint8_t> RawData_;         // gathered IDAT data, then the unfiltered rows
    std::vector<uint8_t> PaletteBytes_;    // red, green, blue triples
    std::vector<uint8_t> TranspTable_;     // tRNS bytes; empty when there is none
    std::vector<uint8_t> RowFilterTypes_;  // filter type of each row met
    clsDIB BkgdDIB_;
    clsDIB PatternSeedDIB_;
    clsDIB OwnerBkgdDIB_;
    // (end of image data internals)

    // ---- writing internals ----
    // (end of writing internals)
};
