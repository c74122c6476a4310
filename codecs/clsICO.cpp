// The icon codec object: its state, properties and life cycle.
#include "codecs/clsICO.h"

#include <algorithm>

// Holds the state of one opened icon or cursor file and answers questions about its entries. The
// image and depth getters go through Entry, which turns a bad index into nullptr and so into 0,
// false or an empty bitmap; the size and hot spot getters read Directory_ directly. A new object
// has one blank directory record, and ClearUp returns to that.
clsICO::clsICO() {
    AlphaStore_.Resize(1, 1);
    Directory_.resize(1);
}

clsICO::~clsICO() {
    // ClearUp does not touch the PNG work bitmap, so it is released here.
    DIBwork_.ClearUp();
    ClearUp();
}

// The entries own their bitmaps, so references obtained from DIBXOR or DIBAND are invalid after
// this call.
void clsICO::ClearUp() {
    Header_ = IconFileHeader{};
    Directory_.assign(1, IconDirEntry{});
    for (IconEntry& e : Entries_) {
        if (e.DIBXOR) e.DIBXOR->ClearUp();
        if (e.DIBAND) e.DIBAND->ClearUp();
        e.AlphaPlane.Erase();
    }
    IconCount_ = 0;
    Entries_.clear();
    Entries_.shrink_to_fit();
    // A released store makes a 32-bit save fall back to 24 bits.
    AlphaStore_.Erase();
}

// A colour count of 0 leaves the decision to the bits: 4 gives 16, 8 gives 256, 24 gives -1, and a
// missing value counts as 256. A count of 1 is taken as 2, and any other unusual count, such as 8,
// as 16.
int clsICO::EntryColorCount(int c, int b) {
    if (c == 0) {
        if (b > 8) return -1;
        if (b <= 0) return 256;
        return 1 << b;
    }
    if (c == 2 || c == 16) return c;
    if (c == 1) return 2;
    return 16;
}

const IconEntry* clsICO::Entry(int inIndex) const {
    // Checked against both the count and the list, so a count larger than the list can't lead
    // outside it.
    if (inIndex < 0 || inIndex >= IconCount_ || size_t(inIndex) >= Entries_.size()) return nullptr;
    return &Entries_[size_t(inIndex)];
}

clsDIB& clsICO::DIBXOR(int inIndex) {
    const IconEntry* e = Entry(inIndex);
    if (!e || !e->DIBXOR) {
        // The caller gets a changeable reference to one shared bitmap, so it is emptied each time
        // in case an earlier caller filled it.
        EmptyDIB_.ClearUp();
        return EmptyDIB_;
    }
    return *e->DIBXOR;
}

clsDIB& clsICO::DIBAND(int inIndex) {
    const IconEntry* e = Entry(inIndex);
    if (!e || !e->DIBAND) {
        EmptyDIB_.ClearUp();
        return EmptyDIB_;
    }
    return *e->DIBAND;
}

int clsICO::IconWidth(int inIndex) const {
    const IconEntry* e = Entry(inIndex);
    return e && e->DIBXOR ? e->DIBXOR->DIBWidth() : 0;
}

int clsICO::IconHeight(int inIndex) const {
    const IconEntry* e = Entry(inIndex);
    return e && e->DIBXOR ? e->DIBXOR->DIBHeight() : 0;
}

int clsICO::IconBPP(int inIndex) const {
    const IconEntry* e = Entry(inIndex);
    return e ? e->IconBPP : 0;
}

int clsICO::IconColorDepth(int inIndex) const {
    const IconEntry* e = Entry(inIndex);
    return e ? e->IconColorDepth : 0;
}

int clsICO::IDEBPP(int inIndex) const {
    const IconEntry* e = Entry(inIndex);
    return e ? e->IDEBPP : 0;
}

int clsICO::IDEColorDepth(int inIndex) const {
    const IconEntry* e = Entry(inIndex);
    return e ? e->IDEColorDepth : 0;
}

int32_t clsICO::IconBytesInRes(int inIndex) const {
    if (inIndex < 0 || size_t(inIndex) >= Directory_.size()) return 0;
    return Directory_[size_t(inIndex)].BytesInRes;
}

int clsICO::HotSpotX(int inIndex) const {
    if (Header_.Type != 2 || inIndex < 0 || size_t(inIndex) >= Directory_.size()) return 0;
    // The unsigned field is read back as signed: 0xFFFF gives -1.
    return int16_t(Directory_[size_t(inIndex)].Planes);
}

int clsICO::HotSpotY(int inIndex) const {
    if (Header_.Type != 2 || inIndex < 0 || size_t(inIndex) >= Directory_.size()) return 0;
    return int16_t(Directory_[size_t(inIndex)].BitCount);
}

bool clsICO::IsIconPNG(int inIndex) const {
    const IconEntry* e = Entry(inIndex);
    return e && e->IsIconPNG;
}

bool clsICO::ProcessedPNG(int inIndex) const {
    const IconEntry* e = Entry(inIndex);
    return e && e->ProcessedPNG;
}

// Raised to the lower limit first, then lowered to the upper one, with the limits of now.
void clsICO::WidthForPNG(int32_t inW) {
    if (inW < SizeMin_) inW = SizeMin_;
    // The upper limit has the last word: with limits 16 and 256, 500 becomes 256, and if the lower
    // limit were set to 300 the result would still be 256.
    if (inW > SizeMax_) inW = SizeMax_;
    WidthForPNG_ = inW;
}

void clsICO::HeightForPNG(int32_t inH) {
    if (inH < SizeMin_) inH = SizeMin_;
    if (inH > SizeMax_) inH = SizeMax_;
    HeightForPNG_ = inH;
}
