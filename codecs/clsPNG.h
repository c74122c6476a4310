// The program's PNG codec: reads every colour type, depth and interlace into a bitmap (composed
// over a chosen background, alpha handed out apart) and writes 8, 24 and 32-bit files on zlib.
#pragma once

#include <cstdint>
#include <cstdio>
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
    // Declared here until the class frame joins, with the frame's names; the frame owns them.
    int32_t SavePNG(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH, int32_t inBPP);
    int32_t SavePNG_Paletted(const std::string& inFileSpec, clsDIB& inDIB, int32_t inW, int32_t inH,
                             int32_t inBPP);
    void InterlaceStartPosAndIntervals(int32_t inPass, int32_t& inX, int32_t& inY, int32_t& inXskip,
                                       int32_t& inYskip) const;
    void IDATchunkSplitSize(int32_t v) { IDATchunkSplitSize_ = v; }
    int32_t IDATchunkSplitSize() const { return IDATchunkSplitSize_; }
    void FlagErrMsgSave(int16_t inErrNum);
    void ZLib_To_Use_On_Save(int16_t v) { ZLib_To_Use_On_Save_ = v; }
    int16_t ZLib_To_Use_On_Save() const { return ZLib_To_Use_On_Save_; }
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
    uint32_t BKGDColorToUse() const { return BKGDColorToUse_; }
    void Interlacing(int32_t v) { Interlacing_ = v; }
    int32_t Interlacing() const { return Interlacing_; }
    void CommentText(const std::string& v) { CommentText_ = v; }
    const std::string& CommentText() const { return CommentText_; }
    int16_t sRGB() const { return sRGB_; }
    void sRGB(int16_t v) { sRGB_ = v; }
    int16_t SRGBrenderingIntent() const { return SRGBrenderingIntent_; }
    void SRGBrenderingIntent(int16_t v) { SRGBrenderingIntent_ = v >= 4 ? int16_t(0) : v; }
    bool ToSetFilter() const { return ToSetFilter_; }
    void ToSetFilter(bool v) { ToSetFilter_ = v; }
    int32_t ErrorNum() const { return ErrorNum_; }
    static std::function<void(const std::string&, const std::string&, int32_t)> MessageSink;

    // The save error numbers (0 success) and the text FlagErrMsgSave shows after "Error: N   ".
    enum : int32_t {
        SaveErr_NoZlibName = 1, SaveErr_BitDepth = 2, SaveErr_ReadOnly = 3, SaveErr_Rows = 4,
        SaveErr_Unexpected = 99
    };
    static std::string ErrSaveText(int32_t inErrNum);
    // (end of writing)

private:
    // ---- reading internals: chunks ----
    // (end of chunk internals)

    // ---- image data: inflating, unfiltering, de-interlacing, conversion, composition ----
    // (end of image data internals)

    // ---- writing internals ----
    // The frame's state the writer uses, declared here until the frame joins (same names).
    clsDIB WorkDIB_;            // the writer's work bitmap
    clsPal Pal_;                // the writer's palette maker
    clsPalDither PalDither_;    // the writer's ditherer
    bool HasAlphaForSave_ = false;
    bool HasTranspColor_ = false;
    uint32_t TranspColor_ = 0;
    bool HasBKGDChunk_ = false;
    uint32_t BKGDColorToUse_ = 0;
    std::vector<uint8_t> AlphaBytesForSave_;
    int32_t Interlacing_ = 0;
    std::string CommentText_;
    int16_t sRGB_ = 0, SRGBrenderingIntent_ = 0;
    bool ToSetFilter_ = false;
    std::vector<uint8_t> FilterBytesForSave_;
    int32_t ErrorNum_ = 0;
    int16_t ZLib_To_Use_On_Save_ = 1;
    int32_t IDATchunkSplitSize_ = 204800;

    // Palette entries are 32-bit: blue, green, red, spare from the low byte up.
    int32_t WritePNGFile(const std::string& inFileSpec, std::vector<uint8_t>& ioSamples, int32_t inW,
                         int32_t inH, int32_t inBPP, const std::vector<uint32_t>& inPalette);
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
    // (end of writing internals)
};
