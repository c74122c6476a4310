// The image loader of the batch tools: one file decoded into a window's shown and raw 32-bit
// images, with the depth of its source, its PNG transparency facts and its alpha plane
// (basICOaaa::AlphaValues, row 0 the top row).
#pragma once

#include <cstdint>
#include <string>

#include "codecs/clsCurANI.h"
#include "codecs/clsEMF.h"
#include "codecs/clsICO.h"
#include "codecs/clsPCX.h"
#include "codecs/clsPNG.h"
#include "codecs/clsTGA.h"
#include "core/clsDIB.h"
#include "platform/forms/forms.h"

// Which window loads: the three differ in the decoders they have, the first cut-off of the
// imaging library and the limits they apply.
enum class BatchLoaderKind { BatchConvert, BatchResize, FileConvert };

// Why a load was refused; the file converter says it, the batch windows only count it.
enum class BatchLoadRefusal {
    None,
    FileNotFound,
    NoExtension,         // no extension of three or four letters
    FormatNotAllowed,    // not on the converter's list
    TIFFWithoutImaging,  // a TIFF while the imaging library is off
    PNGWithoutZlib,      // a PNG with neither the imaging library nor zlib
    FailedToLoad,        // a decoder gave nothing
    FailedToRetrieve,    // no usable image after the decode
    TooLarge,            // beyond the limits on the BMP, imaging-library or PNG codec path
    PictureTooLarge,     // beyond the limits on the picture-loader, TGA or PCX path
    PNGCodec,            // the PNG codec's own error (PNGErrorNumber)
    InvalidAnimatedCursor,
    InvalidIcon,
};

class BatchImageLoader {
public:
    // The window's shown, raw and work bitmaps (which the window's writers use too).
    BatchImageLoader(BatchLoaderKind kind, clsDIB& disp, clsDIB& raw, clsDIB& work);

    // Decodes inFileSpec: CheckPath, the reset of the batch windows, Decode.
    bool Load(const std::string& inFileSpec, bool inWantAlpha);
    // The checks of the name before anything is touched: an extension of three or four letters
    // (and for the file converter one on its list). Sets Extension; false with Refusal set.
    bool CheckPath(const std::string& inFileSpec);
    // The decoder of Extension. inWantAlpha asks for the plane of PNG, APNG and TIFF images (a
    // second decode); BMP, TGA and icon planes are always taken, and the file converter always
    // asks. False with Refusal set when the file was not loaded; the outputs may then be partly
    // replaced.
    bool Decode(const std::string& inFileSpec, bool inWantAlpha);

    // What the last load found.
    int32_t SourceBPP = 0;                 // 1, 4, 8, 24 or 32 (32 only with alpha)
    int16_t PNGWithoutAlphaChannel = 0;    // -1: a PNG whose header has no alpha channel
    int16_t PNGHasTranspColor = 0;         // -1: such a PNG names one transparent colour
    int32_t PNGTranspColor = 0xFFFFFF;     // the colour the shown image was decoded on for such a PNG
    BatchLoadRefusal Refusal = BatchLoadRefusal::None;
    int32_t PNGErrorNumber = 0;            // with BatchLoadRefusal::PNGCodec
    // The upper-case extension with its dot of the last path that got past the checks.
    std::string Extension;

    // The readers (the windows write PNG and TGA through the same objects).
    clsPNG cPNG;
    clsTGA cTGA;
    clsPCX cPCX;
    clsEMF cEMF;
    clsICO cICO;
    clsCurANI cCurANI;

    // Draws the first entry of an icon (inFileType 1) or cursor file into a new white 32-bit
    // inDIB through its mask, or with its alpha when it has 32 bits and inNoAlphaEffects is false.
    // 0 when drawn, -1 when the file is invalid or fails.
    static int32_t LoadIconToDIB(clsICO& inICO, const std::string& inFileSpec, clsDIB& inDIB, int inFileType,
                                 bool inAcceptPNG, bool inAlphaInTranspArea = false, bool inNoAlphaEffects = false);

    // The extension check of every loader: a dot fourth or fifth from the end.
    static bool HasShortExtension(const std::string& path);

private:
    bool Refuse(BatchLoadRefusal why);
    bool SizeOk(int64_t w, int64_t h, bool relaxed) const;
    bool LoadWithImaging(const std::string& path, bool wantAlpha, bool png);
    bool LoadWithPNGCodec(const std::string& path, bool wantAlpha);
    bool LoadTGA(const std::string& path);
    bool LoadPCX(const std::string& path);
    bool LoadBMP(const std::string& path);
    bool LoadIcon(const std::string& path, int type);
    bool LoadAnimatedCursor(const std::string& path);
    bool LoadPicture(const std::string& path);
    // The shown image's depth by its colours.
    int32_t DepthOfColours(bool hardColours16);

    BatchLoaderKind kind_;
    clsDIB& disp_;
    clsDIB& raw_;
    clsDIB& work_;
    // Drawing surfaces of the metafile and icon-mask paths.
    forms::PictureBox picAuto_, picTemp_;
};

// The plane of no image: one element.
void ResetAlphaPlane();
