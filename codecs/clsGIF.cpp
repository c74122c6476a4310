// The animation document: fields, accessors, palette and mask upkeep, drawing a frame.
#include "codecs/clsGIF.h"
#include "platform/basic/image_limits.h"

#include "platform/basic/numeric.h"

#include <algorithm>
#include <cstring>

using namespace gdi;

// P_[k] holds 2^(k-1) for k from 1 to 32, with 0 in slot 0, so P_[1] is 1 and P_[9] is 256. M_[k]
// holds the lowest k bits set, so M_[0] is 0 and M_[12] is 4095. Both lists start empty here, so
// ValidFrame refuses every number until records are made.
clsGIF::clsGIF() {
    P_[0] = 0;
    for (int k = 1; k <= 32; ++k) P_[k] = uint32_t(1) << (k - 1);
    for (int k = 0; k <= 16; ++k) M_[k] = (uint32_t(1) << k) - 1;
}

clsGIF::~clsGIF() { ClearUp(); }

// One element more than asked for, because slot 0 is unused. Both lists get the same length, which
// is why ValidFrame can test Frames_ alone before code indexes Controls_ as well.
void clsGIF::ResizeLists(size_t records) {
    Frames_.resize(records + 1);
    Controls_.resize(records + 1);
}

void clsGIF::ClearUp() {
    try {
        // Three characters without a terminator; GIFVersion reads Version_ back with an explicit
        // length.
        std::memcpy(Signature_, "0  ", 3);
        std::memcpy(Version_, "0  ", 3);
        std::memset(Screen_, 0, sizeof Screen_);
        GlobalPalette_.fill(0);
        GlobalPaletteSorted_ = false;
        GlobalPaletteEntries_ = 0;
        NetscapeLoops_ = 0;
        // GlobalPaletteExists_ is kept on purpose: whoever builds the next animation sets it.
        Frames_.clear();
        Controls_.clear();
        ResizeLists(1);
        CommentText_.clear();
        // Record 1 now exists although the count is 0, so ValidFrame(1) is true on an empty
        // animation. Loops over real frames have to go by FramesCount_.
        FramesCount_ = 0;
        StreamEnd_ = -1;
        WorkDIB_.reset();
        OutBuffer_.clear();
        // clear() alone keeps the capacity, and this buffer may have held a whole output file.
        OutBuffer_.shrink_to_fit();
    } catch (...) {
        // Clearing goes as far as it can; nothing of it may stop the caller.
    }
}

// ---- palette and mask upkeep ----

void clsGIF::BuildMask(GIFFrameRecord& fr, const GIFControlRecord& gc, uint8_t inIndex) {
    // Prepares the pair of bitmaps that FrameDraw combines: a mask that is white where a pixel
    // equals inIndex, and an image whose palette shows that index as black. The record's own
    // Palette is not altered, so the real transparent colour can still be read from it.
    if (!fr.Image) fr.Image = std::make_shared<clsDIB>();
    if (!fr.Mask) fr.Mask = std::make_shared<clsDIB>();
    clsDIB& img = *fr.Image;
    clsDIB& mask = *fr.Mask;
    // A working copy: the blackened entry goes into the bitmap's palette only.
    std::vector<uint8_t> a(fr.Palette.begin(), fr.Palette.end());
    int32_t w = img.DIBWidth(), h = img.DIBHeight();
    // A mask that already fits is reused and refilled; it is created anew only when it is absent
    // or differs in size or depth.
    if (img.DIBhDIB() && img.DIBbpp() == 8 &&
        (!mask.DIBhDIB() || mask.DIBWidth() != w || mask.DIBHeight() != h || mask.DIBbpp() != 1))
        mask.CreateBlankDIB(w, h, 1, 0xFFFFFF, true);
    if (mask.DIBhDIB()) {
        // Two entries in blue, green, red, 0 order: bit 0 is black, bit 1 is white.
        std::vector<uint8_t> bw{0, 0, 0, 0, 255, 255, 255, 0};
        mask.SetPaletteToDIB8BPP(bw);
        uint8_t* mb = mask.DIBBitsPtr();
        int32_t mstride = mask.BytesPerScanline();
        // All zero means black everywhere, that is, fully opaque. A frame without transparency
        // keeps the mask in this state.
        std::memset(mb, 0, size_t(mask.DIBSize()));
        // The size is compared again because creating the mask above can fail and leave one that
        // does not match; writing w by h bits into it would then overrun its memory.
        if (gc.UseTransparentColor && img.DIBhDIB() && img.DIBbpp() == 8 && mask.DIBWidth() == w &&
            mask.DIBHeight() == h) {
            // Black adds nothing when FrameDraw ORs the image in, so the background kept by the
            // mask shows through unchanged.
            a[size_t(inIndex) * 4] = a[size_t(inIndex) * 4 + 1] = a[size_t(inIndex) * 4 + 2] = 0;
            const uint8_t* ib = img.DIBBitsPtr();
            int32_t istride = img.BytesPerScanline();
            // Same row order in both bitmaps, so memory rows pair up directly.
            for (int32_t y = 0; y < h; ++y) {
                const uint8_t* src = ib + size_t(y) * istride;
                uint8_t* dst = mb + size_t(y) * mstride;
                int32_t x = 0;
                // Eight pixels go into one byte, the leftmost in the highest bit: if only pixel x
                // + 2 matches, the shift is 5 and the byte is 0x20.
                for (; x + 8 <= w; x += 8, ++dst) {
                    uint8_t v = 0;
                    for (int b = 0; b < 8; ++b) v |= uint8_t((src[x + b] == inIndex) << (7 - b));
                    *dst = v;
                }
                // The last w % 8 pixels, also from the top bit down. With w = 10, pixels 8 and 9
                // land in bits 7 and 6 and the other six bits stay 0.
                if (x < w) {
                    uint8_t v = 0;
                    for (int b = 0; x + b < w; ++b) v |= uint8_t((src[x + b] == inIndex) << (7 - b));
                    *dst = v;
                }
            }
        }
    }
    // Done even when there is no usable mask, so the image still gets the frame's colours.
    if (img.DIBhDIB()) img.SetPaletteToDIB8BPP(a);
}

// inIndex is used for this mask only and is not stored; a later rebuild from the control record
// goes by TransparentIndex again.
void clsGIF::FrameMask(int inFrame, uint8_t inIndex) {
    if (!ValidFrame(inFrame)) return;
    try {
        BuildMask(Frames_[size_t(inFrame)], Controls_[size_t(inFrame)], inIndex);
    } catch (...) {
        // A mask that cannot be built leaves the frame drawn without one.
    }
}

// FrameMask swallows its failures, so true says that every frame up to FramesCount_ had a record,
// not that every mask was built.
bool clsGIF::Remask_All_Frames() {
    if (FramesCount_ <= 0) return false;
    for (int n = 1; n <= FramesCount_; ++n) {
        if (!ValidFrame(n)) return false;
        FrameMask(n, FrameTransparentColorIndex(n));
    }
    return true;
}

// Copies the global table into the frame's slot and from there into its bitmap. The frame holds a
// copy, so this has to be called again after each change to the global palette that should show in
// the image.
void clsGIF::UpdateLocalPalettePerGlobal(int inFrame) {
    if (!ValidFrame(inFrame)) return;
    GIFFrameRecord& fr = Frames_[size_t(inFrame)];
    fr.Palette = GlobalPalette_;
    fr.PaletteEntries = GlobalPaletteEntries_;
    UpdateLocalPalettePerLocal(inFrame);
    fr.LocalPaletteUsed = false;
}

void clsGIF::UpdateLocalPalettePerLocal(int inFrame) {
    if (!ValidFrame(inFrame)) return;
    try {
        GIFFrameRecord& fr = Frames_[size_t(inFrame)];
        if (!fr.Image) fr.Image = std::make_shared<clsDIB>();
        // Sets the real colours first; for a transparent frame, FrameMask below sets the palette
        // once more with the transparent entry black. Without transparency the mask is left as it
        // was, since FrameDraw does not use it then.
        fr.Image->SetPaletteToDIB8BPP(std::vector<uint8_t>(fr.Palette.begin(), fr.Palette.end()));
        const GIFControlRecord& gc = Controls_[size_t(inFrame)];
        if (gc.UseTransparentColor) FrameMask(inFrame, uint8_t(gc.TransparentIndex));
    } catch (...) {
        // The frame keeps its old palette when the new one cannot be set.
    }
}

// Draws an opaque frame with a plain copy and a transparent one in two steps, AND with the mask
// and then OR with the image. This works only if BuildMask has run since the pixels, palette or
// transparent index last changed.
void clsGIF::FrameDraw(HDC hDC, int inFrame, int inLeft, int TOp, bool inForceNonTransparent, bool inFullBgd) {
    if (!ValidFrame(inFrame)) return;
    GIFFrameRecord& fr = Frames_[size_t(inFrame)];
    if (!fr.Image) return;
    int32_t w = fr.Image->DIBWidth(), h = fr.Image->DIBHeight();
    if (w < 1 || h < 1) return;
    int x = int16_t(inLeft + fr.Left), y = int16_t(TOp + fr.Top);
    if (!Controls_[size_t(inFrame)].UseTransparentColor) {
        BitBlt(hDC, x, y, w, h, fr.Image->DIBhDC(), 0, 0, SRCCOPY);
        return;
    }
    // Lays down the transparent colour first, so the AND step keeps that colour instead of what
    // was on the target. It comes from the stored palettes, because the bitmap's own palette has
    // black at that entry.
    if (inForceNonTransparent) {
        clsDIB work;
        if (work.CreateBlankDIB(w, h, 32, FrameTransparentColor(inFrame)))
            BitBlt(hDC, inFullBgd ? 0 : x, inFullBgd ? 0 : y, w, h, work.DIBhDC(), 0, 0, SRCCOPY);
    }
    // For an opaque pixel the mask is black: target AND 0 gives 0, and OR with the image gives the
    // image's colour. For a transparent pixel it is white: the target stays as it is, and OR with
    // black changes nothing. The order of the two calls therefore matters.
    if (fr.Mask && fr.Mask->DIBhDC()) BitBlt(hDC, x, y, w, h, fr.Mask->DIBhDC(), 0, 0, SRCAND);
    BitBlt(hDC, x, y, w, h, fr.Image->DIBhDC(), 0, 0, SRCPAINT);
}

// y counts rows as they lie in memory. The 0 returned for a refused position or bitmap cannot be
// told from a real index 0.
int clsGIF::PaletteIndex_In_DIB_XY(clsDIB& inDIB8BPP, int32_t x, int32_t y) {
    if (!inDIB8BPP.DIBhDIB() || inDIB8BPP.DIBbpp() != 8 || x < 0 || y < 0 || x >= inDIB8BPP.BytesPerScanline() ||
        y >= inDIB8BPP.DIBHeight())
        return 0;
    return inDIB8BPP.DIBBitsPtr()[size_t(y) * inDIB8BPP.BytesPerScanline() + size_t(x)];
}

void clsGIF::FillFrameIndex(clsDIB& inDIB, uint8_t inIndex) {
    if (!inDIB.DIBhDIB() || inDIB.DIBbpp() != 8) return;
    for (int32_t y = 0; y < inDIB.DIBHeight(); ++y)
        std::memset(inDIB.DIBBitsPtr() + size_t(y) * inDIB.BytesPerScanline(), inIndex, size_t(inDIB.DIBWidth()));
}

// ---- animation-level properties ----

void clsGIF::BgdChangeSize(int16_t inW, int16_t inH) {
    // Low byte first, as BgdWidth and BgdHeight read it back: 300 is 0x012C and is stored as 0x2C,
    // 0x01. The frames keep their sizes and positions.
    Screen_[0] = uint8_t(inW);
    Screen_[1] = uint8_t(uint16_t(inW) >> 8);
    Screen_[2] = uint8_t(inH);
    Screen_[3] = uint8_t(uint16_t(inH) >> 8);
}

// The byte encodes (byte + 15) / 64, so 49 gives 1.0. A zero byte means that no ratio is given and
// is reported as 0.
float clsGIF::PixelAspectRatio() const {
    if (Screen_[6] == 0) return 0.0f;
    return float(Screen_[6] + 15) / 64.0f;
}

void clsGIF::PixelAspectRatio(float value) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(value > 0.0f)) return;
    // The getter's formula reversed: 1.0 gives 64 - 15 = 49. A ratio of 0.1 gives 6.4 - 15, which
    // is negative, and the old byte stays.
    int32_t b = basic::CLng(double(value) * 64.0 - 15.0);
    if (b < 0 || b > 255) return;  // outside what a byte can hold
    Screen_[6] = uint8_t(b);
}

// The caller must pass at least 1024 bytes (256 entries of 4); a smaller array is left untouched
// and is not enlarged.
void clsGIF::getGlobalPalette(std::vector<uint8_t>& inArr) const {
    if (!GlobalPaletteExists_ || inArr.size() < 1024) return;
    std::memcpy(inArr.data(), GlobalPalette_.data(), 1024);
}

// A shorter input replaces only the leading entries. The entry count, the exists flag and the
// frames' copies are not updated here.
void clsGIF::CopyToGlobalPalette(const uint8_t* inPtr, int32_t inLength) {
    if (!inPtr || inLength <= 0) return;
    std::memcpy(GlobalPalette_.data(), inPtr, size_t(std::min<int32_t>(inLength, 1024)));
}

// Turns blue, green, red bytes into a colour with red in the lowest byte: 0x10, 0x20, 0x30 gives
// 0x102030. There is no range check, so i must be 0..255.
static uint32_t SlotColor(const GIFPaletteSlot& p, int i) {
    return uint32_t(p[size_t(i) * 4 + 2]) | (uint32_t(p[size_t(i) * 4 + 1]) << 8) | (uint32_t(p[size_t(i) * 4]) << 16);
}
// Checks against the 256 slots, not the entry count, so entries beyond the used ones can be read
// and changed too.
static bool ValidPos(int inPos) { return inPos >= 0 && inPos <= 255; }

uint32_t clsGIF::GlobalPaletteColor(int inPos) const {
    if (!ValidPos(inPos) || !GlobalPaletteExists_) return 0;
    return SlotColor(GlobalPalette_, inPos);
}

// A bad position leaves the three outputs as they were, so callers should initialise them. Unlike
// GlobalPaletteColor, this reads the table even when the exists flag is off.
void clsGIF::GlobalPaletteR_G_B_Get(int inPos, int16_t& inR, int16_t& inG, int16_t& inB) const {
    if (!ValidPos(inPos)) return;
    inB = GlobalPalette_[size_t(inPos) * 4];
    inG = GlobalPalette_[size_t(inPos) * 4 + 1];
    inR = GlobalPalette_[size_t(inPos) * 4 + 2];
}

// Only the table changes; the frames' copies and bitmaps keep the old colour until
// UpdateLocalPalettePerGlobal is called for them.
void clsGIF::GlobalPaletteR_G_B_Change(int inPos, int16_t inR, int16_t inG, int16_t inB) {
    if (!ValidPos(inPos) || !GlobalPaletteExists_) return;
    GlobalPalette_[size_t(inPos) * 4] = uint8_t(inB);
    GlobalPalette_[size_t(inPos) * 4 + 1] = uint8_t(inG);
    GlobalPalette_[size_t(inPos) * 4 + 2] = uint8_t(inR);
}

// Searches only the entries in use and returns the lowest match when a colour occurs twice, or -1
// when it is absent.
int clsGIF::GlobalPaletteR_G_B_Find(int16_t inR, int16_t inG, int16_t inB) const {
    int n = std::min<int>(GlobalPaletteEntries_, 256);
    for (int i = 0; i < n; ++i)
        if (GlobalPalette_[size_t(i) * 4 + 2] == uint8_t(inR) && GlobalPalette_[size_t(i) * 4 + 1] == uint8_t(inG) &&
            GlobalPalette_[size_t(i) * 4] == uint8_t(inB))
            return i;
    return -1;
}

int clsGIF::GlobalTransparentColorIndex() const {
    // FramesCount_ can be set freely through its setter, so the list size bounds the loop too. The
    // first transparent frame decides the result, whichever palette it uses.
    for (int n = 1; n <= FramesCount_ && size_t(n) < Controls_.size(); ++n)
        if (Controls_[size_t(n)].UseTransparentColor) return Controls_[size_t(n)].TransparentIndex;
    return -1;
}

bool clsGIF::hasUserInput() const {
    for (int n = 1; n <= FramesCount_ && size_t(n) < Controls_.size(); ++n)
        if (Controls_[size_t(n)].UserInput) return true;
    return false;
}

// ---- frame accessors ----

clsDIB* clsGIF::FrameDIBXOR(int inFrame) {
    if (!ValidFrame(inFrame)) return nullptr;
    auto& p = Frames_[size_t(inFrame)].Image;
    // An empty bitmap object is made on demand, so the result is null only for a bad frame number.
    // The record owns it: FrameChangeSize puts a new object in its place, so the pointer should
    // not be kept across that call.
    if (!p) p = std::make_shared<clsDIB>();
    return p.get();
}

clsDIB* clsGIF::FrameDIBAND(int inFrame) {
    if (!ValidFrame(inFrame)) return nullptr;
    auto& p = Frames_[size_t(inFrame)].Mask;
    if (!p) p = std::make_shared<clsDIB>();
    return p.get();
}

// The (void) casts silence unused-variable warnings, since most expressions need only one of the
// two records.
#define FRAME_GET(type, name, expr, dflt)                       \
    type clsGIF::name(int inFrame) const {                      \
        if (!ValidFrame(inFrame)) return dflt;                  \
        const GIFFrameRecord& fr = Frames_[size_t(inFrame)];    \
        const GIFControlRecord& gc = Controls_[size_t(inFrame)]; \
        (void)fr;                                               \
        (void)gc;                                               \
        return expr;                                            \
    }
// These setters only store the value. After a change to the transparency flag or index, the mask
// and the bitmap's palette are stale until FrameMask or Remask_All_Frames runs.
#define FRAME_SET(type, name, stmt)                       \
    void clsGIF::name(int inFrame, type v) {              \
        if (!ValidFrame(inFrame)) return;                 \
        GIFFrameRecord& fr = Frames_[size_t(inFrame)];    \
        GIFControlRecord& gc = Controls_[size_t(inFrame)]; \
        (void)fr;                                         \
        (void)gc;                                         \
        stmt;                                             \
    }

// Width and height have no setters because they come from the bitmap itself; FrameChangeSize is
// the way to change them.
FRAME_GET(int16_t, FrameDelay, gc.Delay, 0)
FRAME_SET(int16_t, FrameDelay, gc.Delay = v)
FRAME_GET(bool, FrameInterlaced, fr.Interlaced, false)
FRAME_SET(bool, FrameInterlaced, fr.Interlaced = v)
FRAME_GET(int16_t, FrameLeft, fr.Left, 0)
FRAME_SET(int16_t, FrameLeft, fr.Left = v)
FRAME_GET(int16_t, FrameTop, fr.Top, 0)
FRAME_SET(int16_t, FrameTop, fr.Top = v)
FRAME_GET(int32_t, FrameWidth, fr.Image ? fr.Image->DIBWidth() : 0, 0)
FRAME_GET(int32_t, FrameHeight, fr.Image ? fr.Image->DIBHeight() : 0, 0)
FRAME_GET(bool, FrameUseTransparentColor, gc.UseTransparentColor, false)
FRAME_SET(bool, FrameUseTransparentColor, gc.UseTransparentColor = v)
FRAME_GET(uint8_t, FrameTransparentColorIndex, uint8_t(gc.TransparentIndex), 0)
FRAME_SET(uint8_t, FrameTransparentColorIndex, gc.TransparentIndex = v)
FRAME_GET(uint8_t, FrameDisposalMethod, gc.Disposal, 0)
FRAME_SET(uint8_t, FrameDisposalMethod, gc.Disposal = v)
FRAME_GET(bool, FrameUserInput, gc.UserInput, false)
FRAME_GET(bool, LocalPaletteUsed, fr.LocalPaletteUsed, false)
FRAME_SET(bool, LocalPaletteUsed, fr.LocalPaletteUsed = v)
FRAME_GET(bool, LocalPaletteSorted, fr.LocalPaletteSorted, false)
FRAME_SET(bool, LocalPaletteSorted, fr.LocalPaletteSorted = v)
FRAME_GET(int16_t, LocalPaletteEntries, fr.PaletteEntries, 0)
FRAME_SET(int16_t, LocalPaletteEntries, fr.PaletteEntries = v)

#undef FRAME_GET
#undef FRAME_SET

void clsGIF::FrameChangeSize(int inFrame, int32_t inW, int32_t inH) {
    if (!ValidFrame(inFrame)) return;
    if (!basic::ImageSizeAllowed(inW, inH)) return;
    try {
        GIFFrameRecord& fr = Frames_[size_t(inFrame)];
        // Both bitmaps are made apart from the record and put in only when both succeeded, so
        // image and mask cannot end up with different sizes.
        auto img = std::make_shared<clsDIB>();
        auto mask = std::make_shared<clsDIB>();
        if (!img->CreateBlankDIB(inW, inH, 8, 0xFFFFFF, true) || !mask->CreateBlankDIB(inW, inH, 1, 0xFFFFFF, true))
            return;
        fr.Image = img;
        fr.Mask = mask;
        // Needed for the palette as well as the mask: the new image has not yet received the
        // frame's colours.
        BuildMask(fr, Controls_[size_t(inFrame)], uint8_t(Controls_[size_t(inFrame)].TransparentIndex));
    } catch (...) {
        // Without memory the frame keeps the bitmaps it had.
    }
}

// Looks the index up in the table the frame really uses: its own when flagged local or when there
// is no global one, otherwise the global table.
uint32_t clsGIF::FrameTransparentColor(int inFrame) const {
    if (!ValidFrame(inFrame)) return 0;
    const GIFFrameRecord& fr = Frames_[size_t(inFrame)];
    int i = uint8_t(Controls_[size_t(inFrame)].TransparentIndex);
    if (fr.LocalPaletteUsed || !GlobalPaletteExists_) return SlotColor(fr.Palette, i);
    return SlotColor(GlobalPalette_, i);
}

// 0 stands for a bad frame number, an absent bitmap and a failed count alike.
int32_t clsGIF::FrameColorCount(int inFrame) {
    if (!ValidFrame(inFrame)) return 0;
    auto& img = Frames_[size_t(inFrame)].Image;
    if (!img || !img->DIBhDIB()) return 0;
    try {
        return img->CountColorsDIB(*img);
    } catch (...) {
        return 0;
    }
}

// Points at the 1024 bytes inside the record, so it goes stale when the frame list is resized.
// Writes through it reach the bitmap only after UpdateLocalPalettePerLocal.
uint8_t* clsGIF::LocalPalettePtr(int inFrame) {
    if (!ValidFrame(inFrame)) return nullptr;
    return Frames_[size_t(inFrame)].Palette.data();
}

void clsGIF::getLocalPalette(int inFrame, std::vector<uint8_t>& inArr) const {
    if (!ValidFrame(inFrame) || inArr.size() < 1024) return;
    std::memcpy(inArr.data(), Frames_[size_t(inFrame)].Palette.data(), 1024);
}

// Like its global counterpart, this changes stored bytes only; UpdateLocalPalettePerLocal must
// follow for the image to show them.
void clsGIF::CopyToLocalPalette(int inFrame, const uint8_t* inPtr, int32_t inLength) {
    if (!ValidFrame(inFrame) || !inPtr || inLength <= 0) return;
    std::memcpy(Frames_[size_t(inFrame)].Palette.data(), inPtr, size_t(std::min<int32_t>(inLength, 1024)));
}

// Reads the frame's slot even when LocalPaletteUsed is off; the slot then normally holds the copy
// made by UpdateLocalPalettePerGlobal.
uint32_t clsGIF::LocalPaletteColor(int inFrame, int inPos) const {
    if (!ValidFrame(inFrame) || !ValidPos(inPos)) return 0;
    return SlotColor(Frames_[size_t(inFrame)].Palette, inPos);
}

void clsGIF::LocalPaletteR_G_B_Get(int inFrame, int inPos, int16_t& inR, int16_t& inG, int16_t& inB) const {
    if (!ValidFrame(inFrame) || !ValidPos(inPos)) return;
    const auto& p = Frames_[size_t(inFrame)].Palette;
    inB = p[size_t(inPos) * 4];
    inG = p[size_t(inPos) * 4 + 1];
    inR = p[size_t(inPos) * 4 + 2];
}

void clsGIF::LocalPaletteR_G_B_Change(int inFrame, int inPos, int16_t inR, int16_t inG, int16_t inB) {
    if (!ValidFrame(inFrame) || !ValidPos(inPos)) return;
    auto& p = Frames_[size_t(inFrame)].Palette;
    p[size_t(inPos) * 4] = uint8_t(inB);
    p[size_t(inPos) * 4 + 1] = uint8_t(inG);
    p[size_t(inPos) * 4 + 2] = uint8_t(inR);
}

// A field that belongs to the animation must be listed here when it is added, or it stays behind
// with the wrong object.
void clsGIF::SwapAnimation(clsGIF& other) noexcept {
    using std::swap;
    swap(Signature_, other.Signature_);
    swap(Version_, other.Version_);
    swap(Screen_, other.Screen_);
    swap(NetscapeLoops_, other.NetscapeLoops_);
    swap(GlobalPaletteExists_, other.GlobalPaletteExists_);
    swap(GlobalPaletteSorted_, other.GlobalPaletteSorted_);
    swap(GlobalPaletteEntries_, other.GlobalPaletteEntries_);
    swap(GlobalPalette_, other.GlobalPalette_);
    // The count and both lists have to move together: ValidFrame checks Frames_ alone, and frame
    // loops run up to FramesCount_.
    swap(FramesCount_, other.FramesCount_);
    swap(Frames_, other.Frames_);
    swap(Controls_, other.Controls_);
    swap(CommentText_, other.CommentText_);
    swap(StreamEnd_, other.StreamEnd_);
}
