// ZSoft PCX files: reads monochrome, 16-colour (planar or packed), 256-colour and true-colour
// files, plain or run-length encoded, into a bitmap held inside the object, and writes version 5
// files at 24 bits (three planes) and 8 bits (one plane, palette at the end).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/clsPal.h"
#include "platform/basic/image_limits.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"

class clsPCX {
public:
    // ---- the class as a whole ----
    clsPCX();
    ~clsPCX();
    clsPCX(const clsPCX&) = delete;
    clsPCX& operator=(const clsPCX&) = delete;

    // The first 128 bytes of the file, little-endian.
    struct PCXHeader {
        uint8_t Manufacturer = 0;
        uint8_t Version = 0;
        uint8_t Encoding = 0;
        uint8_t BitsPerPixel = 0;
        int16_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
        int16_t HRes = 0, VRes = 0;
        uint8_t ColorMap[48] = {};
        uint8_t Reserved = 0;
        uint8_t Planes = 0;
        int16_t BytesPerLine = 0;
        int16_t PaletteInfo = 0;
    };

    static constexpr int64_t MaxImageSide = basic::kMaxImageSide;
    static constexpr int64_t MaxImagePixels = basic::kMaxImagePixels;
    // (end of the class as a whole)

    // ---- reading ----
    bool LoadPCX(const std::string& inFileSpec);
    int32_t BPP() const { return BPP_; }
    int32_t PCXWidth() const { return PCXWidth_; }
    int32_t PCXHeight() const { return PCXHeight_; }
    int32_t PCXBytesPP() const { return PCXBytesPP_; }
    int32_t PCXPlanes() const { return PCXPlanes_; }
    bool PCXcompressed() const { return Header_.Encoding == 1; }
    int16_t BytesPP() const { return Header_.BitsPerPixel; }
    bool IsPCX() const { return IsPCX_; }
    void DrawPCX(gdi::HDC inHDC);
    void ClearUp();
    const PCXHeader& Header() const { return Header_; }
    // The bitmap the last successful load made (1, 4, 8 bits top-down; 32 bits bottom-up).
    const clsDIB& Decoded() const { return DecodedImage_; }

    // The standard run-length expansion of inData as one stream, stopping once inWant bytes are out.
    static std::vector<uint8_t> ExpandRLEPCX(const uint8_t* inData, size_t inLen, size_t inWant);
    // (end of reading)

    // ---- writing ----
    bool SavePCX24(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH);
    bool SavePCX08(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH);
    bool ToCompress() const { return ToCompress_; }
    void ToCompress(bool v) { ToCompress_ = v; }
    // Runs of at most 63 bytes, each plane line of inLineLen bytes coded on its own (no run
    // crosses a line end; 0: the data is one line); replaces ioData and returns true when the
    // result is shorter by at least two bytes (and longer than one byte), else leaves it.
    static bool EncodeRLEPCX(std::vector<uint8_t>& ioData, size_t inLineLen);
    // (end of writing)

private:
    // ---- reading internals ----
    bool DecodePCXMono(const uint8_t* inData);
    bool DecodePCX16Color(const uint8_t* inData);
    bool DecodePCX256Color(const uint8_t* inData, const uint8_t* inPalette);
    bool DecodePCX24Bit(const uint8_t* inData);
    // (end of reading internals)

    // ---- writing internals ----
    // inEncoded: ioLines already holds the run-length stream of the lines.
    bool WritePCXFile(const std::string& inFileSpec, std::vector<uint8_t>& ioLines, int32_t inB, int32_t inW,
                      int32_t inH, int32_t inBits, bool inEncoded = false);
    bool GrabRows(gdi::HDC inHDC, int32_t inW, int32_t inH);
    // (end of writing internals)

    clsDIB DecodedImage_;
    clsDIB WorkImage_;
    clsPal Pal_;
    clsPalDither PalDither_;
    PCXHeader Header_;
    std::vector<uint8_t> PixelBuffer_;
    std::vector<uint8_t> PaletteBuffer_;
    int32_t PCXWidth_ = 0;
    int32_t PCXHeight_ = 0;
    int32_t BPP_ = 0;
    int32_t PCXBytesPP_ = 0;
    int32_t PCXPlanes_ = 0;
    bool ToCompress_ = false;
    bool IsPCX_ = false;
};
