// The program's PNG codec: reads every colour type, depth and interlace into a bitmap (composed
// over a chosen background, alpha handed out apart) and writes 8, 24 and 32-bit files on zlib.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codecs/clsPal.h"
#include "platform/basic/image_limits.h"
#include "codecs/clsPalDither.h"
#include "core/ArrayView2D.h"
#include "core/clsDIB.h"

// The eight bytes every PNG stream starts with.
inline constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

class clsPNG {
public:
    // ---- the class as a whole: state, public members, life cycle ----
    clsPNG();
    ~clsPNG();
    clsPNG(const clsPNG&) = delete;
    clsPNG& operator=(const clsPNG&) = delete;

    // The public members in the order of the class's method table.
    std::string LibVersion() const;
    int32_t OpenPNG(const std::string& inFileSpec, bool inGetTag = false);
    // OpenPNG, and the image in outDIB as DrawPNG at natural size leaves it in a new bitmap
    // made by CreateBlankDIB(width, height, 32, inFill). Non-interlaced 8-bit RGB (no key colour
    // in force), RGBA over the owner colour and opaque palette images are decoded row by row
    // straight into outDIB, with no decoded copy beside it; the others are opened and then drawn.
    // inFill is painted only where the drawing might leave pixels unwritten. Returns OpenPNG's
    // number; outDIB is empty unless it is 0, and also when the bitmap could not be made.
    // DrawPNG has nothing to draw after a straight decode.
    int32_t OpenPNGInto(const std::string& inFileSpec, clsDIB& outDIB, uint32_t inFill);
    int32_t ReadChunks(std::FILE* inHandle, int32_t inPos, bool inGetTag = false);
    bool ProcessImageData(clsDIB& inDIB);
    void getAlphaBytePNG(ByteArray2D& inArr) const;
    void DrawPNG(gdi::HDC inHDC, int32_t inX = 0, int32_t inY = 0, int32_t inW = 0, int32_t inH = 0,
                 bool inHalfTone = false);
    void SwapBytesLong(int32_t& inNum) const;
    void KeepIDAT(bool v) { KeepIDAT_ = v; }
    int32_t Width() const { return Width_; }
    int32_t Height() const { return Height_; }
    int32_t BitDepth() const { return BitDepth_; }
    int32_t ColorType() const { return ColorType_; }
    int32_t Compression() const { return Compression_; }
    int32_t Filter() const { return Filter_; }
    void HasAlpha(bool v) { HasAlpha_ = v; }
    bool HasAlpha() const { return HasAlpha_; }
    void HasAlphaForSave(bool v) { HasAlphaForSave_ = v; }
    bool HasAlphaForSave() const { return HasAlphaForSave_; }
    bool SetAlphaBytes(const std::vector<uint8_t>& inAlphaArray);
    bool SetFilterBytes(const std::vector<uint8_t>& inFilterArray);
    void HasTranspColor(bool v) { HasTranspColor_ = v; }
    bool HasTranspColor() const { return HasTranspColor_; }
    void TranspColor(uint32_t v) { TranspColor_ = v; }
    uint32_t TranspColor() const { return TranspColor_; }
    void HasBKGDChunk(bool v) { HasBKGDChunk_ = v; }
    bool HasBKGDChunk() const { return HasBKGDChunk_; }
    void BKGDColorToUse(uint32_t v) { BKGDColorToUse_ = v; }
    int32_t BKGDchunkColorPerFile() const { return BKGDchunkColorPerFile_; }  // -1: none
    uint32_t BKGDColorToUse() const { return BKGDColorToUse_; }
    void HasHISTChunk(bool v) { HasHISTChunk_ = v; }
    bool HasHISTChunk() const { return HasHISTChunk_; }
    void SuspendTransparency(bool v) { SuspendTransparency_ = v; }
    bool SuspendTransparency() const { return SuspendTransparency_; }
    void HonorFilter(bool v) { HonorFilter_ = v; }
    bool HonorFilter() const { return HonorFilter_; }
    void UseOwnerBkgdColor(bool v);
    bool UseOwnerBkgdColor() const { return UseOwnerBkgdColor_; }
    void UseOwnerBkgdPattern(bool v);
    bool UseOwnerBkgdPattern() const { return UseOwnerBkgdPattern_; }
    void UseOwnerBkgdImage(bool v);
    bool UseOwnerBkgdImage() const { return UseOwnerBkgdImage_; }
    void StorePatternSeed(gdi::HDC inHDC, int32_t inW, int32_t inH);
    void PatternSize(int32_t v) { PatternSize_ = v; }
    void PatternColor(uint32_t v) { PatternColor_ = v; }
    void PatternColorBase(uint32_t v) { PatternColorBase_ = v; }
    void Interlacing(int32_t v) { Interlacing_ = v; }
    int32_t Interlacing() const { return Interlacing_; }
    void CommentText(const std::string& v) { CommentText_ = v; }
    const std::string& CommentText() const { return CommentText_; }
    // A negative colour type or depth, a depth above 16 (BytesPerPNGRow) or a width of 0 or less
    // stands for the opened file's value.
    int32_t BytesPerPixel(int32_t inColorType = -1, int32_t inBitDepth = -1) const;
    int32_t BitsPerPixel(int32_t inColorType = -1, int32_t inBitDepth = -1) const;
    int32_t BytesPerPNGRow(int32_t inW = 0, int32_t inColorType = -1, int32_t inBitDepth = -1) const;
    void BitmapBPP(int32_t v) { BitmapBPP_ = v; }
    int32_t BitmapBPP() const { return BitmapBPP_; }
    int32_t BytesPerScanline(int32_t inWidth, int16_t inBPP) const;
    const std::string& zText() const { return zText_; }
    const std::string& ModiTime() const { return ModiTime_; }
    double Gamma() const { return Gamma_ / 100000.0; }
    int16_t sRGB() const { return sRGB_; }
    void sRGB(int16_t v) { sRGB_ = v; }
    int16_t SRGBrenderingIntent() const { return SRGBrenderingIntent_; }
    void SRGBrenderingIntent(int16_t v) { SRGBrenderingIntent_ = v >= 4 ? int16_t(0) : v; }
    bool ToSetFilter() const { return ToSetFilter_; }
    void ToSetFilter(bool v) { ToSetFilter_ = v; }
    void getPNGpalette(std::vector<uint8_t>& inArr) const {}
    int32_t getPNGpaletteCount() const { return 0; }
    void getPNGgrays(std::vector<uint8_t>& inArr) const {}
    void getTranspColorPosInTRNS(int32_t& inPos) const { inPos = TranspPalettePos_; }
    bool IsSingleColorInPLTE() const;
    void getPNGHistogram(std::vector<uint8_t>& inArr) const {}
    void GetIDATbytes(std::vector<uint8_t>& inArr) const {}
    void GetFilterByte(std::vector<uint8_t>& inArr) const {}
    int32_t GetTotalFilterBytesCtn() const { return 0; }
    void GetCHRM(std::vector<uint8_t>& inArr) const {}
    void ClearUp();
    int32_t ErrorNum() const { return ErrorNum_; }
    void FlagErrMsgOpen(int16_t inErrNum);
    int32_t SavePNG(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH, int32_t inBPP);
    int32_t SavePNG_Paletted(const std::string& inFileSpec, clsDIB& inDIB, int32_t inW, int32_t inH,
                             int32_t inBPP);
    void InterlaceStartPosAndIntervals(int32_t inPass, int32_t& inX, int32_t& inY, int32_t& inXskip,
                                       int32_t& inYskip) const;
    void IDATchunkSplitSize(int32_t v) { IDATchunkSplitSize_ = v; }
    int32_t IDATchunkSplitSize() const { return IDATchunkSplitSize_; }
    void FlagErrMsgSave(int16_t inErrNum);
    void ZLib_To_Use_On_Load(int16_t v) { ZLib_To_Use_On_Load_ = v; }
    int16_t ZLib_To_Use_On_Load() const { return ZLib_To_Use_On_Load_; }
    void ZLib_To_Use_On_Save(int16_t v) { ZLib_To_Use_On_Save_ = v; }
    int16_t ZLib_To_Use_On_Save() const { return ZLib_To_Use_On_Save_; }

    // Receives FlagErrMsgOpen's and FlagErrMsgSave's box (text, title, flags); the window layer
    // installs it, so the codec stays free of the toolkit.
    static std::function<void(const std::string&, const std::string&, int32_t)> MessageSink;

    // The program's limits for an image read: a side and the pixel count.
    static constexpr int64_t MaxImageSide = basic::kMaxImageSide;
    static constexpr int64_t MaxImagePixels = basic::kMaxImagePixels;

private:
    // The state, in declaration order. Truth values are bool; colours 0x00BBGGRR.
    clsDIB DecodedDIB_;         // the image reading produces and DrawPNG copies
    clsDIB BkgdDIB_;            // the background under transparent pixels while converting
    clsDIB PatternSeedDIB_;     // StorePatternSeed's picture, tiled as background
    clsDIB OwnerBkgdDIB_;       // background for UseOwnerBkgdImage; no member fills it
    clsDIB WorkDIB_;            // the writer's work bitmap
    clsPal Pal_;                // the writer's palette maker
    clsPalDither PalDither_;    // the writer's ditherer
    uint8_t Signature_[8] = {};
    bool HasAlpha_ = false;
    bool HasAlphaForSave_ = false;
    bool HasTranspColor_ = false;
    int32_t TranspPalettePos_ = 0;    // index of the transparent palette entry, -1 none
    // tRNS bytes as stored (so a 16-bit key is matched at 16 bits); for palette images the alpha
    // of each entry.
    std::vector<uint8_t> TranspTable_;
    uint32_t TranspColor_ = 0;
    bool HasBKGDChunk_ = false;
    uint32_t BKGDColorToUse_ = 0;
    int32_t BKGDchunkColorPerFile_ = 0;
    bool UseOwnerBkgdColor_ = false;
    bool UseOwnerBkgdPattern_ = false;
    bool UseOwnerBkgdImage_ = false;
    bool HasHISTChunk_ = false;
    bool SuspendTransparency_ = false;
    ByteArray2D AlphaPlane_;             // (x, y), y counted from the bottom row
    std::vector<uint8_t> AlphaBytesForSave_;
    int32_t Interlacing_ = 0;
    std::string CommentText_;
    uint8_t IHDR_[13] = {};              // as read: width, height big-endian, then five bytes
    std::vector<uint8_t> RawData_;       // gathered IDAT data, then the unfiltered rows
    std::vector<uint8_t> PaletteBytes_;  // red, green, blue triples
    int32_t Width_ = 0, Height_ = 0, BitDepth_ = 0, ColorType_ = 0, Compression_ = 0, Filter_ = 0;
    int32_t PatternSize_ = 8;
    uint32_t PatternColor_ = gdi::colour::kLightGrey;
    uint32_t PatternColorBase_ = 0xFFFFFF;
    int32_t BitmapBPP_ = 0;
    std::string zText_, ModiTime_;
    int32_t Gamma_ = 0;                  // gamma times 100000; nothing stores one
    int16_t sRGB_ = 0, SRGBrenderingIntent_ = 0;
    bool HonorFilter_ = false;
    std::vector<uint8_t> RowFilterTypes_;  // filter type of each row met while unfiltering
    bool ToSetFilter_ = false;
    std::vector<uint8_t> FilterBytesForSave_;
    bool KeepIDAT_ = false;
    std::vector<std::string> ChunkList_;
    int16_t ChunkCount_ = 0;
    int32_t ErrorNum_ = 0;
    int16_t ZLib_To_Use_On_Load_ = 1, ZLib_To_Use_On_Save_ = 1;
    int32_t IDATchunkSplitSize_ = 204800;

public:
    // (end of class frame)

    // ---- reading: file and chunks ----
    // The numbers OpenPNG and ReadChunks return (0 success). 11, 14 and 15 refuse what the
    // decoder cannot read sensibly: an IHDR outside the PNG standard, an image past the limits,
    // image data that does not convert (palette index beyond PLTE, no PLTE).
    enum : int32_t {
        OpenErr_NoFileName = 1, OpenErr_FileNotFound = 2, OpenErr_Invalid = 3, OpenErr_Signature = 4,
        OpenErr_ChunkName = 5, OpenErr_PastEnd = 6, OpenErr_CRC = 7, OpenErr_Size = 8,
        OpenErr_Essential = 9, OpenErr_Repeated = 10, OpenErr_Unsupported = 11, OpenErr_Manual = 12,
        OpenErr_Zlib = 13, OpenErr_TooLarge = 14, OpenErr_ImageData = 15, OpenErr_Unexpected = 99
    };
    // The text FlagErrMsgOpen shows after "Error: N   " ("" for a number not in the table).
    static std::string ErrOpenText(int32_t inErrNum);
    // The listing mode's entries, for inspection; the program itself never reads them.
    const std::vector<std::string>& ChunkList() const { return ChunkList_; }
    // The expected size of the inflated data, in 64 bits (-1 for an unknown colour type).
    int64_t ExpectedInflatedSize() const;
    // (end of reading)

    // ---- background options and output ----
    // Makes outDIB the background of an inW x inH image by the options (tested in the order
    // colour, pattern, owner image, file's bKGD): a 32-bit bitmap, memory rows bottom first.
    // False, with outDIB empty, when the owner-image option is on but no owner image is held.
    bool MakeChosenBackground(clsDIB& outDIB, int32_t inW, int32_t inH);
    // Covers inDIB with copies of the pattern seed from (0, 0), clipped at its edges.
    void TilePatternSeed(clsDIB& inDIB);
    // (end of output)

    // ---- writing ----
    // The save error numbers (0 success) and the text FlagErrMsgSave shows after "Error: N   ".
    enum : int32_t {
        SaveErr_NoZlibName = 1, SaveErr_BitDepth = 2, SaveErr_ReadOnly = 3, SaveErr_Rows = 4,
        SaveErr_Unexpected = 99
    };
    static std::string ErrSaveText(int32_t inErrNum);
    // (end of writing)

private:
    // ---- reading internals: chunks ----
    int32_t ReadChunksBody(std::FILE* f, int64_t inPos, bool inGetTag);
    int32_t DecodeGathered();
    void ReadIHDR(const uint8_t* d, bool inGetTag);
    int32_t CheckIHDRForDecoding() const;
    void ReadTRNS(const std::vector<uint8_t>& d);
    void ReadBKGD(const std::vector<uint8_t>& d);
    // A sample of the file's depth scaled to 8 bits (halves to even); -1 when the depth is 0.
    int64_t ScaleSample(uint32_t inV) const;
    void BuildAlphaPlane();
    // The same from rows of the unfiltered samples at raw, stride bytes apart.
    void BuildAlphaPlaneFrom(const uint8_t* raw, size_t stride);
    // The inflating, unfiltering and de-interlacing steps this reader calls; defined with them, declared here
    // until they join this header.
    // (end of chunk internals)

    // ---- image data: inflating, unfiltering, de-interlacing, conversion, composition ----
    friend struct PNGPixelsTestAccess;
    friend struct PNGDecodePathsTestAccess;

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
    bool PaletteInto32(clsDIB& inDIB, int32_t w, int32_t h, const uint8_t* raw, size_t stride, int bits);
    bool PaletteLookup(uint32_t (&lut)[256], const uint8_t* raw, size_t stride, int32_t w, int32_t h, int bits,
                       bool& outCompose) const;
    static uint32_t PaletteRow(const uint32_t (&lut)[256], const uint8_t* row, uint32_t* d, int32_t w, int bits);
    bool FinishPalette32(clsDIB& inDIB, int32_t w, int32_t h, bool anyAlpha);
    // A palette image without interlace decoded inside the decoded bitmap's own memory; -1 when
    // this case does not apply and the general steps are to run.
    int32_t DecodePaletteInPlace(int64_t inExpected);
    // The inflating of InflateImageData into caller's memory of inCap bytes.
    bool InflateInto(uint8_t* out, size_t inCap, const uint8_t* in, size_t inLen, size_t& outProduced) const;

    // Inflating as the IDAT chunks come (clsPNG_inflate.cpp): straight into a raw-data buffer
    // of the expected size, the Adler-32 check kept on the way and, for rows without interlace,
    // the filters undone slice by slice while the bytes are still in the cache. Nothing of the
    // compressed data is gathered.
    struct IdatStream;
    struct IdatStreamDeleter {
        void operator()(IdatStream* s) const;
    };
    std::unique_ptr<IdatStream, IdatStreamDeleter> Stream_;
    // False when this file is to be gathered and decoded at IEND instead.
    bool StreamStart(int64_t inExpected);
    void StreamFeed(const uint8_t* p, size_t n);
    void StreamAdvance(size_t inUpTo, bool inCheck);
    // The straight decode's part: the inGot bytes just inflated into the window are checked
    // (when inCheck) and every whole row in it is unfiltered and handed to DirectRow.
    void StreamRows(size_t inGot, bool inCheck);
    // True when the stream ended within the expected size and its check matched.
    bool StreamFinish();
    int32_t DecodeStreamed();
    static uint32_t Adler32(uint32_t adler, const uint8_t* p, size_t n);

    // The decoded image kept as rows that DrawPNG expands straight into the caller's bitmap,
    // when the result is opaque and needs no composing: palette indices (or those of an RGB
    // image of at most 256 colours) with the 32-bit value each gives, or RGB samples. It stands
    // for the bitmap the general steps would make (32-bit for a palette, 24-bit for RGB), which
    // is made from it only when a drawing needs one. Never held together with DecodedDIB_.
    struct HeldRows {
        enum class Kind { None, Indexed, RGB } kind = Kind::None;
        std::vector<uint8_t> data;
        size_t offset = 0, stride = 0;  // row y at data + offset + y * stride
        int32_t w = 0, h = 0;
        int bits = 8;                   // Indexed: 1, 2, 4 or 8 bits an index, packed as in the file
        bool from24 = false;            // the bitmap it stands for is 24-bit
        bool blueFirst = false;         // RGB: samples blue, green, red (composed), else as in the file
        uint32_t lut[256] = {};         // Indexed: the pixel of each index as that bitmap holds it
    };
    HeldRows Held_;
    // The straight decode of OpenPNGInto: the bitmap to make and fill, and whether it was.
    clsDIB* DirectTarget_ = nullptr;
    uint32_t DirectFill_ = 0xFFFFFF;
    bool DirectDone_ = false;
    bool PaletteInFile_ = false;  // a PLTE chunk read in this file (the palette is not left over)
    struct DirectState;
    struct DirectStateDeleter {
        void operator()(DirectState* s) const;
    };
    std::unique_ptr<DirectState, DirectStateDeleter> Direct_;
    // Makes the target when the image is one the straight decode takes; false leaves the
    // ordinary steps to run.
    bool DirectStart();
    // Unfiltered row y (its samples, without the filter byte) into the target.
    void DirectRow(int32_t y, const uint8_t* samples);
    // The properties the ordinary steps would set once every row is in; false when an index lay
    // beyond the palette (the open fails, as the held rows' would).
    bool DirectFinish();
    // 0 when the unfiltered rows (as the stream leaves them) are now held, -1 when the general
    // steps are to run, otherwise the open's error number.
    int32_t HoldDecodedRows();
    // Makes DecodedDIB_ from the held rows (the bitmap the general steps make) and drops them.
    bool MaterializeHeld();
    // The held image copied into a 32-bit section as BitBlt would, without a bitmap in between;
    // false when the target is not one whose copy is a plain write.
    bool DrawHeldDirect(gdi::HDC inHDC, int32_t inX, int32_t inY);
    // The opened image drawn at natural size into a new bitmap of its size; painted with inFill
    // first unless the drawing is sure to write every pixel.
    bool DrawIntoNew(clsDIB& outDIB, uint32_t inFill);
    // Columns x0 .. x0 + n - 1 of held row y as 32-bit pixels.
    void HeldRow(int32_t y, int32_t x0, int32_t n, uint32_t* out) const;
    void ClearDecoded();
    bool HasDecoded() const { return DecodedDIB_.DIBhDC() || Held_.kind != HeldRows::Kind::None; }

    // Composition (clsPNG_compose.cpp).
    void CreateBackground(int32_t width, int32_t height);
    // The background of the composition: a bitmap from CreateBackground, or none when the choice
    // is a plain colour, which the composition then takes from the options (the same result
    // without a bitmap of the image's size).
    void PrepareBackground(int32_t width, int32_t height);
    // ProcessImageData for an image of w x h; inDIB is remade whatever it held, so the reader
    // passes an empty bitmap instead of one made only to carry the size.
    bool ProcessImageDataSized(clsDIB& inDIB, int32_t w, int32_t h);
    void TakeRawRows(std::vector<uint8_t>& px, size_t n);
    bool PlainBackgroundColor(uint32_t& outColor) const;
    void ComposeOverBackground(clsDIB& background, int32_t width, int32_t height, std::vector<uint8_t>& pixels,
                               int threshold);
    // Makes inDIB a 24-bit bitmap and fills it row by row: fillRow puts work row k's 32-bit
    // pixels into its buffer, which are composed over the background bitmap (compose) or
    // taken as they are. The work rows need no image-sized buffer of their own.
    bool ComposeInto24(clsDIB& inDIB, int32_t width, int32_t height, bool topFirst, bool compose,
                       const std::function<void(int32_t, uint8_t*)>& fillRow, int threshold);
    // The rows of ComposeInto24 into outRow(k) (3 bytes a pixel) instead of a bitmap's.
    void ComposeRows(int32_t width, int32_t height, bool compose, const std::function<void(int32_t, uint8_t*)>& fillRow,
                     const std::function<uint8_t*(int32_t)>& outRow, int threshold);
    // ComposeRows of 8-bit RGBA rows (stride bytes apart, top first) over a plain background
    // colour, straight from the samples; false, with nothing done, when the background is not
    // a plain colour.
    bool ComposeRGBA8Plain(const uint8_t* raw, size_t stride, int32_t w, int32_t h, uint8_t* out, size_t line,
                           int threshold);
    // Colour types 4 and 6 from rows at raw, stride bytes apart: the alpha test, the background,
    // and the 32-bit work rows (fill), which finish(rows top first, compose, fill) turns into the
    // result.
    using AlphaFinish = std::function<bool(bool, bool, const std::function<void(int32_t, uint8_t*)>&)>;
    bool AlphaTypeRows(const uint8_t* raw, size_t srcStride, int32_t w, int32_t h, const AlphaFinish& finish);

    // (end of image data internals)

    // ---- writing internals ----
    // Palette entries are 32-bit: blue, green, red, spare from the low byte up.
    // Sample row y as handed in (blue first at 24 and 32 bits), valid until the next call; the
    // rows are asked for top to bottom, each once. At 24 bits a row may come with four bytes a
    // pixel (the fourth unused), as a 32-bit bitmap holds it.
    using SampleRows = std::function<const uint8_t*(int32_t)>;
    int32_t WritePNGFile(const std::string& inFileSpec, std::vector<uint8_t>& ioSamples, int32_t inW,
                         int32_t inH, int32_t inBPP, const std::vector<uint32_t>& inPalette);
    // The same from rows handed out one at a time; ioWhole, when given, holds them all (the
    // interlaced layout needs the whole image and then takes it from there).
    int32_t WritePNGFile(const std::string& inFileSpec, const SampleRows& inRows, std::vector<uint8_t>* ioWhole,
                         int32_t inW, int32_t inH, int32_t inBPP, const std::vector<uint32_t>& inPalette,
                         bool inFourBytePixels = false);
    // Filters the rows one by one into a single zlib stream at level 9 and writes it as IDAT
    // chunks; false when the stream would not fit compress2's buffer of inCap bytes.
    bool StreamIDATChunks(std::FILE* f, const SampleRows& inRows, int32_t inW, int32_t inH, int32_t inBPP,
                          const std::vector<uint8_t>& inTypes, int64_t inCap, bool inFourBytePixels);
    // The message CompressBytes shows when its buffers cannot be had; returns its error number.
    static int32_t ReportCompressNoMemory();
    static void WriteChunk(std::vector<uint8_t>& out, const char* inType, const uint8_t* inData,
                           uint32_t inLength, bool inColorFlag = false, uint32_t inColor = 0);
    static uint32_t ReverseLongBytes(uint32_t inValue);
    static void GetBigEndianBytes(uint32_t inValue, uint8_t outBytes[4]);
    static void BuildCHRMData(uint8_t outData[32]);
    static void BuildPLTEData(const std::vector<uint32_t>& inPalette, std::vector<uint8_t>& outTriples,
                              int32_t& outCount);
    void ConvertToRGBSamples(std::vector<uint8_t>& ioSamples, int32_t inW, int32_t inH, int32_t inBPP) const;
    // The compressed data as IDAT chunks of at most IDATchunkSplitSize bytes (which is above 0).
    bool WriteIDATChunks(const std::vector<uint8_t>& inData, std::FILE* f) const;
    // Compresses in place; ioSpare lends its storage to the result (the samples, whose pages are
    // already in memory) and takes the uncompressed data's.
    bool CompressImageData(std::vector<uint8_t>& ioData, std::vector<uint8_t>& ioSpare);
    int32_t CompressBytes(const std::vector<uint8_t>& inSource, std::vector<uint8_t>& outDest, int inLevel);
    // The row-copy step of both savers: inH rows of inS bytes become rows of inR bytes.
    static void PackRows(const uint8_t* inSrc, int64_t inS, int64_t inR, int32_t inH, std::vector<uint8_t>& out);

    // Scanline encoding.
    bool AddFilterBytes(const std::vector<uint8_t>& inSamples, std::vector<uint8_t>& outResult,
                        const std::vector<uint8_t>& inFilterTypes, int32_t inRowCount) const;
    // False only when the rows could not be filtered (no memory); the rows are then as handed in.
    bool ApplyRowFilters(std::vector<uint8_t>& ioData, int32_t inRowCount, int32_t inColorType,
                         int32_t inBitDepth) const;
    bool InterlaceImageData(std::vector<uint8_t>& ioData, int32_t inW, int32_t inH, int32_t inColorType,
                            int32_t inBitDepth) const;
    static int32_t FilterUnit(int32_t inColorType, int32_t inBitDepth);
    // One row of n bytes filtered with type 1 to 4 against the unfiltered row above (prev).
    static void FilterScanline(uint8_t inType, const uint8_t* inRaw, const uint8_t* inPrev, uint8_t* outRow,
                               size_t n, size_t u);
    // (end of writing internals)
};
