// The PNG class as a whole: creation, ClearUp, destruction and the small members.
#include "codecs/clsPNG.h"

#include <algorithm>

std::function<void(const std::string&, const std::string&, int32_t)> clsPNG::MessageSink;

namespace {
}

clsPNG::clsPNG() {
    std::copy(std::begin(kPngSignature), std::end(kPngSignature), Signature_);
    // Arrays start as one-element arrays, as ClearUp leaves them; the alpha plane starts as none.
    TranspTable_.assign(1, 0);
    PaletteBytes_.assign(1, 0);
    AlphaBytesForSave_.assign(1, 0);
    RowFilterTypes_.assign(1, 0);
    FilterBytesForSave_.assign(1, 0);
    ChunkList_.assign(1, std::string());
}

clsPNG::~clsPNG() {
    try {
        ClearUp();
    } catch (...) {
        // Nothing may leave a destructor.
    }
}

void clsPNG::ClearUp() {
    CommentText_.clear();
    zText_.clear();
    ModiTime_.clear();
    ChunkCount_ = 0;

    HasBKGDChunk_ = false;
    HasTranspColor_ = false;
    HasAlpha_ = false;
    HasAlphaForSave_ = false;
    BKGDchunkColorPerFile_ = -1;
    UseOwnerBkgdColor_ = false;
    UseOwnerBkgdPattern_ = false;
    TranspPalettePos_ = -1;
    sRGB_ = 0;
    SRGBrenderingIntent_ = 0;
    ToSetFilter_ = false;
    HasHISTChunk_ = false;
    SuspendTransparency_ = false;
    HonorFilter_ = false;

    TranspTable_.assign(1, 0);
    PaletteBytes_.assign(1, 0);
    AlphaPlane_.Erase();
    AlphaBytesForSave_.assign(1, 0);
    RowFilterTypes_.assign(1, 0);
    FilterBytesForSave_.assign(1, 0);
    ChunkList_.assign(1, std::string());
    // The raw-data buffer is nobody's to read once an open is over; free its memory early.
    std::vector<uint8_t>().swap(RawData_);

    ClearDecoded();
    Stream_.reset();
    Direct_.reset();
    DirectDone_ = false;
    BkgdDIB_.ClearUp();
    PatternSeedDIB_.ClearUp();
    OwnerBkgdDIB_.ClearUp();
    WorkDIB_.ClearUp();
}

void clsPNG::ClearDecoded() {
    DecodedDIB_.ClearUp();
    Held_.kind = HeldRows::Kind::None;
    std::vector<uint8_t>().swap(Held_.data);
}

bool clsPNG::SetAlphaBytes(const std::vector<uint8_t>& inAlphaArray) {
    if (inAlphaArray.empty()) return false;
    try {
        AlphaBytesForSave_ = inAlphaArray;
        return true;
    } catch (...) {
        return false;
    }
}

bool clsPNG::SetFilterBytes(const std::vector<uint8_t>& inFilterArray) {
    if (inFilterArray.empty()) return false;
    try {
        FilterBytesForSave_ = inFilterArray;
        return true;
    } catch (...) {
        return false;
    }
}

bool clsPNG::IsSingleColorInPLTE() const {
    const size_t n = PaletteBytes_.size();
    if (n < 3) return true;
    const uint8_t* p = PaletteBytes_.data();
    for (size_t i = 3; i + 2 < n; i += 3)
        if (p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2]) return false;
    return true;
}
