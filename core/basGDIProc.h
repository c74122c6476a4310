// The bridge to the optional imaging library: decoding files and bytes into 32-bit bitmaps
// under the program's alpha rules, saving through the library's encoders, resizing, and the
// PNG chunk pre-scan.
#pragma once

#include "core/clsDIB.h"

#include <cstdint>
#include <string>
#include <vector>

namespace basGDIProc {

enum GDIplusFormat : int { gpfBMP = 0, gpfGIF = 1, gpfJPEG = 2, gpfPNG = 3, gpfTIFF = 4 };

// True when the library file can be had and has the entry point. The imaging library answers
// for "gdiplus.dll" / "GdiplusStartup"; other names are looked up as shared libraries.
bool LibraryHasFunction(const std::string& libFile, const std::string& procName);
bool StartGDIplus(int32_t& token);
void StopGDIplus(int32_t token);

bool LoadImageFileToDIB(const std::string& fileName, clsDIB& dib, bool& hasAlpha, uint32_t backColor,
                        int32_t alphaCutOff);
bool LoadImageFileToDIBKeyed(const std::string& fileName, clsDIB& dib, uint32_t keyColor);
bool HasVaryingAlpha(clsDIB& dib);
void UnpremultiplyAlpha(clsDIB& dib, uint32_t keyColor);
// No cut-off argument: loading from bytes never applies one.
bool LoadImageBytesToDIB(const std::vector<uint8_t>& bytes, clsDIB& dib, bool& hasAlpha, int32_t opacityPercent,
                         bool createDIB, uint32_t backColor);
bool LoadImageBytesToDIBKeyed(const std::vector<uint8_t>& bytes, clsDIB& dib, uint32_t keyColor);

bool SaveDIBWithGDIplus(clsDIB& dib, const std::string& fileName, int format);
bool SaveDIBAsJPEG(clsDIB& dib, const std::string& fileName, int format, int32_t quality);
bool SaveDIB24(clsDIB& dib, const std::string& fileName, int format);
bool SaveDIB8(clsDIB& dib, const std::string& fileName, int format);
bool SaveDIB1(clsDIB& dib, const std::string& fileName, int format);
bool ConvertFileToGIF(const std::string& srcFile, const std::string& dstFile);
bool ConvertFileToPNG(const std::string& srcFile, const std::string& dstFile);
bool ResizeDIBWithGDIplus(clsDIB& dib, int32_t dstWidth, int32_t dstHeight, bool highQuality, uint32_t& keyColor,
                          bool& restoreKeyed);

// PNG pre-scan: what the walk up to the first image data found.
extern int32_t PNGWidth, PNGHeight, PNGBitDepth, PNGColorType, PNGBitsPerPixel;
extern int32_t PNGTransparentColor, PNGBackgroundColor;  // -1: none
extern bool PNGUniformPalette;
extern std::vector<uint8_t> PNGPalette;  // red, green, blue per entry
bool PrescanPNG(const std::string& fileName);

}  // namespace basGDIProc
