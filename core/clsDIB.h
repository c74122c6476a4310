// The one bitmap type of the program: a device-independent section selected into a memory
// device context of its own. Every image, layer, frame, mask, brush and thumbnail is one.
#pragma once

#include "core/ArrayView2D.h"
#include "platform/gdi/gdi.h"
#include "platform/surface/surface.h"
#include "platform/imaging/picture.h"

#include <cstdint>
#include <string>
#include <vector>

class clsPal;
class clsPalDither;

class clsDIB {
public:
    clsDIB();
    ~clsDIB();
    clsDIB(const clsDIB&) = delete;
    clsDIB& operator=(const clsDIB&) = delete;

    // ---- creation ----
    bool CreateBlankDIB(int32_t inWidth, int32_t inHeight, int inBPP = 32, uint32_t inBgdColor = 0xFFFFFF,
                        bool inBottomUp = false, bool inForce32_If_NoPal = true);
    bool CreateDIBFromArray(int32_t inWidth, int32_t inHeight, int inBPP, const std::vector<uint8_t>& inArr,
                            const std::vector<uint8_t>& inPal, bool inBottomUp = false, bool inStoreAlpha = false);
    bool CreateDIBFromPic(const imaging::Picture& inPic, bool inFixed32BPP = true);
    // As CreateBlankDIB(inWidth, inHeight, 32, inBgdColor, false), for a caller that writes every
    // pixel: the colour is not painted (the pixels stay 0) and DIBBackColor() still tells it.
    bool CreateUnfilledDIB(int32_t inWidth, int32_t inHeight, uint32_t inBgdColor = 0xFFFFFF);
    // Takes over src's pixel memory, src left empty: what CreateBlankDIB(w, h, 32, inBgdColor,
    // false) and a copy of src would leave, without the copy. Only for a src that is itself such
    // a plain 32-bit bitmap (PlainBottomUp32); otherwise false, and neither is changed.
    bool TakePixelsFrom(clsDIB& src, uint32_t inBgdColor = 0xFFFFFF);
    // The same for a section made elsewhere (a picture decoded on a second thread): a 32-bit
    // bottom-up section with rows w * 4 bytes apart, selected into no context. This object owns it
    // afterwards; on false (another kind of section) the object is unchanged and the caller keeps it.
    bool AdoptSection(gdi::HBITMAP section, uint32_t inBgdColor = 0xFFFFFF);
    // 32 bits a pixel, bottom row first, rows without padding, and a context without an offset:
    // its memory reads as its picture does through a copy.
    bool PlainBottomUp32() const;
    bool CreateDIBFromFile(const std::string& inFileSpec, bool inBottomUp = true, bool inStoreAlpha = false);
    bool CreateDIBFromFile2(const std::string& inFileSpec, bool inBottomUp = true, int in32or24 = 32);
    bool MapDIB8BPP_From_DIB(clsDIB& inDIB8BPP, std::vector<uint8_t>& inArr, std::vector<uint8_t>& inPal);
    bool MapDIB8BPP_From_DIB2(clsDIB& inDIB8BPP, clsDIB& inDIB, std::vector<uint8_t>& inPal);

    // ---- alpha ----
    void Fill_DIB_With_AlphaValues(clsDIB& inDIB, const ByteArray2D& inArrAlpha, bool inAdjustForBottomUp = true);
    int32_t GetDIBAlphaStatus(clsDIB& inDIB);
    void doPremultiply(clsDIB& inDIB, uint32_t inBgdColor = 0xFFFFFF, bool inClearAlphaBytes = false);
    // The chessboard side and the cut-off are clamped; `outClamped` receives the values used.
    struct AlphaDisplayClamp { int32_t ChessboardSize = 0, AlphaCutOff = 0; };
    void Display_DIB_With_Alpha(clsDIB& inDIB, gdi::HDC inDestHDC, uint32_t inBgdColor = 0xFFFFFF,
                                bool inBottomUp = false, bool inUseChessboard = false,
                                int32_t inChessboardSize = 8, uint32_t inChessboardColor = gdi::colour::kLightGrey,
                                uint32_t inBaseColor = 0xFFFFFF, int32_t inAlphaCutOff = 25,
                                AlphaDisplayClamp* outClamped = nullptr);
    void Display_DIB_With_Alpha_2(clsDIB& inDIB, gdi::HDC inDestHDC, const ByteArray2D& inArr,
                                  uint32_t inBgdColor = 0xFFFFFF, bool inBottomUp = false,
                                  bool inUseChessboard = false, int32_t inChessboardSize = 8,
                                  uint32_t inChessboardColor = gdi::colour::kLightGrey, uint32_t inBaseColor = 0xFFFFFF,
                                  int32_t inAlphaCutOff = 25, AlphaDisplayClamp* outClamped = nullptr);
    void DrawChessBoard(clsDIB& inDIB, int32_t inChessboardSize = 8,
                        uint32_t inChessboardColor = gdi::colour::kLightGrey,
                        uint32_t inBaseColor = 0xFFFFFF);
    void MergeDIBalpha(clsDIB& inDIB, clsDIB& inDIBImage, clsDIB& inDIBalpha, uint32_t inBgdColor = 0xFFFFFF);
    void AddChessboardBackground(clsDIB& inDIB, uint32_t inExclColor, int32_t inChessboardSize = 8,
                                 uint32_t inChessboardColor = gdi::colour::kLightGrey, uint32_t inBaseColor = 0xFFFFFF);

    // ---- BMP files ----
    bool Save_DIB_To_File(const std::string& inFileSpec, clsDIB& inDIB);
    bool Save_Bytes_To_32BPP_BMP(const std::string& inFileSpec, int32_t inW, int32_t inH,
                                 const std::vector<uint8_t>& inByte);
    bool Save_DIB_To_File_Paletted(const std::string& inFileSpec, clsDIB& inDIB, clsPal& inPal,
                                   clsPalDither& inPalDither, int inBPP);
    bool ConvertDIB_To_DIB8BPP(clsDIB& inDIB, clsDIB& inDIB8BPP, clsPal& inPal, clsPalDither& inPalDither);

    // ---- transfers ----
    void CloneDIB(clsDIB& SrcDIB, clsDIB& DestDIB, uint32_t inBgdColor = 0xFFFFFF, bool inBottomUp = false);
    void PaintFromDIBtoDIB(clsDIB& SrcDIB, clsDIB& dstDIB, int32_t dstLeft = 0, int32_t dstTop = 0,
                           int32_t dstWidth = -1, int32_t dstHeight = -1, int32_t srcLeft = 0, int32_t srcTop = 0);
    void StretchPaintFromDIBtoDIB(clsDIB& SrcDIB, clsDIB& dstDIB, bool isHalfTone = true, int32_t dstLeft = 0,
                                  int32_t dstTop = 0, int32_t dstWidth = -1, int32_t dstHeight = -1,
                                  int32_t srcLeft = 0, int32_t srcTop = 0, int32_t srcWidth = -1,
                                  int32_t srcHeight = -1);
    // Of the whole of SrcDIB stretched onto the whole of dstDIB, only the pixels that the source
    // rectangle (left, top, right, bottom) reaches (gdi::StretchReach): for a dstDIB that already
    // holds the whole stretch of SrcDIB as it was before that rectangle changed.
    void StretchPaintChangedFromDIBtoDIB(clsDIB& SrcDIB, clsDIB& dstDIB, bool isHalfTone, int32_t changedLeft,
                                      int32_t changedTop, int32_t changedRight, int32_t changedBottom);

    bool FillDIBFromPic(const imaging::Picture& inPic);
    void PaintFromPicToDIB(forms::Surface& inPic, clsDIB& inDIB, int32_t dstLeft = 0, int32_t dstTop = 0,
                           int32_t dstWidth = -1, int32_t dstHeight = -1, int32_t srcLeft = 0, int32_t srcTop = 0,
                           uint32_t eRop = gdi::SRCCOPY);
    void PaintFromDIBToPic(clsDIB& inDIB, forms::Surface& inPic, int32_t dstLeft = 0, int32_t dstTop = 0,
                           int32_t dstWidth = -1, int32_t dstHeight = -1, int32_t srcLeft = 0, int32_t srcTop = 0,
                           uint32_t eRop = gdi::SRCCOPY);
    void StretchPaintFromDIBToPic(clsDIB& inDIB, forms::Surface& inPic, bool isHalfTone = true,
                                  int32_t dstLeft = 0, int32_t dstTop = 0, int32_t dstWidth = -1,
                                  int32_t dstHeight = -1, int32_t srcLeft = 0, int32_t srcTop = 0,
                                  int32_t srcWidth = -1, int32_t srcHeight = -1);
    void StretchPaintFromDIBToForm(clsDIB& inDIB, forms::Surface& inForm, bool isHalfTone = true, int32_t dstLeft = 0,
                                   int32_t dstTop = 0, int32_t dstWidth = -1, int32_t dstHeight = -1,
                                   int32_t srcLeft = 0, int32_t srcTop = 0, int32_t srcWidth = -1,
                                   int32_t srcHeight = -1);
    void StretchPaintFromPicToDIB(forms::Surface& inPic, clsDIB& inDIB, bool isHalfTone = true,
                                  int32_t dstLeft = 0, int32_t dstTop = 0, int32_t dstWidth = -1,
                                  int32_t dstHeight = -1, int32_t srcLeft = 0, int32_t srcTop = 0,
                                  int32_t srcWidth = -1, int32_t srcHeight = -1);

    // ---- resampling ----
    void StretchPaintFromDIBtoDIB_Antialias_NativeVB(clsDIB& inSrc, clsDIB& inDest);
    void BiLinearResizeDIB32(clsDIB& inSrc, clsDIB& inDest);

    // ---- properties ----
    int32_t BytesPerScanline() const { return BytesPerScanline_; }
    int32_t DIBWidth() const { return DIBWidth_; }
    int32_t DIBHeight() const { return DIBHeight_; }
    gdi::HDC DIBhDC() const { return DIBhDC_; }
    gdi::HBITMAP DIBhDIB() const { return DIBhDIB_; }
    uint8_t* DIBBitsPtr() const { return DIBBitsPtr_; }
    int32_t DIBbpp() const { return DIBbpp_; }
    bool DIBhasAlpha() const { return DIBhasAlpha_; }
    void DIBhasAlpha(bool v) { DIBhasAlpha_ = v; }
    bool StoreDIBAlpha() const { return StoreDIBAlpha_; }
    void StoreDIBAlpha(bool v) { StoreDIBAlpha_ = v; }
    bool ArrAlphaExist() const;
    void getAlphaByte(ByteArray2D& inArr) const;
    int32_t DIBSize() const { return DIBHeight_ * BytesPerScanline_; }
    uint32_t DIBBackColor() const { return DIBBackColor_; }
    bool BottomUp() const { return BottomUp_; }
    void GetDIBPalette(std::vector<uint8_t>& inArr) const;
    void ClearUp();

    // ---- colour counting ----
    int BPPperActualPic(const imaging::Picture& inPic);
    int BPPperActualDIB(clsDIB& inDIB, bool inCheckHardColors16 = true);
    int32_t CountColorsDIB(clsDIB& inDIB);
    bool IsMultiColorDIB(clsDIB& inDIB);
    void ReplaceColorDIB(clsDIB& inDIB, uint32_t inNewColor, int64_t inOldColor = -1);

    // ---- whole image ----
    void GetBestFitPointAndSize(int32_t dstW, int32_t dstH, int32_t& inX, int32_t& inY, int32_t& inW, int32_t& inH,
                                bool FitInEvenIfSmaller = false);
    void GetBestFitPointAndSize2(int32_t dstW, int32_t dstH, int32_t& inX, int32_t& inY, int32_t& inW,
                                 int32_t& inH);
    void RotateDIB(clsDIB& inDIB, int inIndex);
    void CreateMask_viaDC(clsDIB& inDIB);
    void CreateMask_FromImage(clsDIB& imageDIB, clsDIB& maskDIB, uint32_t inMaskColor = 0xFFFFFF);
    void Create_ImageMask_Pair(clsDIB& imageDIB, clsDIB& maskDIB, int64_t inMaskColor = -1);
    void ColorBackGroundDIB(clsDIB& inDest, uint32_t& inBgdColor);
    void TileDIB(clsDIB& inDest, forms::Surface& inTile);
    void DIBNetPaintedArea(clsDIB& inDIB, int32_t& inX1, int32_t& inY1, int32_t& inX2, int32_t& inY2,
                           int64_t inUnpaintedColor = 0xFFFFFF, bool inBottomUp = false);

    // ---- clipboard ----
    void CopyToClipboard();
    // True when the clipboard held an image and inDIB now holds a copy.
    bool PasteFromClipboard(clsDIB& inDIB);

    // ---- colour table ----
    void SetPaletteToDIB8BPP(const std::vector<uint8_t>& inPal);
    int32_t GetPaletteFromDIB8BPP(std::vector<uint8_t>& inArr);
    int PaletteIndex_In_DIB_XY(clsDIB& inDIB8BPP, int32_t x, int32_t y);

    int32_t WinVersion() const { return WinVersion_; }
    const gdi::BITMAPINFOHEADER& DIBHeader() const { return DIBHeader_; }

    // Changes whenever the pixel memory is released or replaced (checked views).
    uint64_t Generation() const { return generation_; }

private:
    bool CreateSection(int sectionBpp, const uint8_t* colorTable);
    // Takes section (plain 32 bits, bottom-up, w x h at bits) into the fresh context dc.
    void HoldPlainSection(gdi::HDC dc, gdi::HBITMAP section, uint8_t* bits, int32_t w, int32_t h, uint32_t back);
    void ScanAlpha(bool inStoreAlpha);
    void StretchOntoSurface(clsDIB& inDIB, gdi::HDC dst, double scaleW, double scaleH, bool isHalfTone,
                            int32_t dstLeft, int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                            int32_t srcTop, int32_t srcWidth, int32_t srcHeight);
    // Rows at 24 or 32 bits, bottom row first; and a whole BMP file written beside the target.
    static bool ReadBmpRows(clsDIB& dib, int bpp, std::vector<uint8_t>& rows);
    static bool WriteBmpFile(const std::string& path, int32_t w, int32_t h, int bpp,
                             const std::vector<uint8_t>& table, const std::vector<uint8_t>& rows);
    static bool WriteBmpFile(const std::string& path, int32_t w, int32_t h, int bpp,
                             const std::vector<uint8_t>& table, const uint8_t* rows, size_t rowBytes);
    std::string TempFolder() const;

    gdi::BITMAPINFOHEADER DIBHeader_{};
    gdi::HDC DIBhDC_ = nullptr;
    gdi::HBITMAP DIBhDIB_ = nullptr;
    int32_t DIBbpp_ = 0;
    int32_t DIBWidth_ = 0;
    int32_t DIBHeight_ = 0;
    int32_t BytesPerScanline_ = 0;
    uint8_t* DIBBitsPtr_ = nullptr;
    bool DIBhasAlpha_ = false;
    bool AlphaStored_ = false;
    ByteArray2D ArrAlpha_;
    bool StoreDIBAlpha_ = false;
    uint32_t DIBBackColor_ = 0;
    gdi::HGDIOBJ OldBitmap_ = nullptr;
    std::vector<uint8_t> DIBPalette_;
    bool BottomUp_ = false;
    int32_t WinVersion_ = 0;
    uint64_t generation_ = 0;
};
