// Frame operations of the animation: copy, replace, insert, delete and reorder frames. A frame
// moves as a whole: its frame record and its control record always go together.
#include "codecs/clsGIF.h"

#include <cstring>
#include <utility>

namespace {

// Limits of the images after the first one, as the reader applies them.
constexpr int32_t kLaterSide = clsGIF::MaxLaterSide;
constexpr int64_t kLaterPixels = clsGIF::MaxLaterPixels;

// A null image counts as not allowed, so callers can pass the result of a read without a test of
// their own.
bool LaterImageOk(const clsDIB* img) { return img && clsGIF::LaterImageSizeAllowed(img->DIBWidth(), img->DIBHeight()); }

}  // namespace

// The fields that belong to the whole animation and not to one frame. KeepAnimationFields fills it
// before an image is committed into the lists and PutBackAnimationFields writes it back, so that
// one new image cannot change the loops, screen bytes or global table the other frames rely on. A
// field added to one of the two functions must be added to the other too.
struct clsGIF::AnimationFields {
    char Signature[3], Version[3];
    uint8_t Screen[7];
    uint16_t Loops;
    bool GlobalExists, GlobalSorted;
    int16_t GlobalEntries;
    GIFPaletteSlot Global;
};

clsGIF::AnimationFields clsGIF::KeepAnimationFields() const {
    AnimationFields kept;
    std::memcpy(kept.Signature, Signature_, 3);
    std::memcpy(kept.Version, Version_, 3);
    std::memcpy(kept.Screen, Screen_, 7);
    kept.Loops = NetscapeLoops_;
    kept.GlobalExists = GlobalPaletteExists_;
    kept.GlobalSorted = GlobalPaletteSorted_;
    kept.GlobalEntries = GlobalPaletteEntries_;
    kept.Global = GlobalPalette_;
    return kept;
}

void clsGIF::PutBackAnimationFields(const AnimationFields& inKept) {
    std::memcpy(Signature_, inKept.Signature, 3);
    std::memcpy(Version_, inKept.Version, 3);
    std::memcpy(Screen_, inKept.Screen, 7);
    NetscapeLoops_ = inKept.Loops;
    GlobalPaletteExists_ = inKept.GlobalExists;
    GlobalPaletteSorted_ = inKept.GlobalSorted;
    GlobalPaletteEntries_ = inKept.GlobalEntries;
    GlobalPalette_ = inKept.Global;
}

// Both limits have to hold: a side may be at its maximum and the image still be refused for its
// pixel count. The product is taken in 64 bits before the comparison.
bool clsGIF::LaterImageSizeAllowed(int32_t inWidth, int32_t inHeight) {
    return inWidth >= 1 && inHeight >= 1 && inWidth <= kLaterSide && inHeight <= kLaterSide &&
           int64_t(inWidth) * inHeight <= kLaterPixels;
}

// Exchanges whole records, so delay, disposal and transparency travel with the picture. The pixels
// are not copied, since image and mask are held by shared pointers. A bad or repeated number does
// nothing.
void clsGIF::SwapFrames(int a, int b) {
    if (!ValidFrame(a) || !ValidFrame(b) || a == b) return;
    std::swap(Frames_[size_t(a)], Frames_[size_t(b)]);
    std::swap(Controls_[size_t(a)], Controls_[size_t(b)]);
}

// Opens a gap at inFrame for the caller to fill; later frames move up by one number. Frame numbers
// start at 1, so begin() + inFrame is the record of that number, and FramesCount_ + 1 appends. The
// insert can move the records in memory, so references into either list must be taken after this
// call. With no frames, inFrame is ignored and a single fresh record 1 is made.
void clsGIF::InsertEmptyRecords(int inFrame) {
    if (FramesCount_ <= 0) {
        Frames_.clear();
        Controls_.clear();
        ResizeLists(1);
        FramesCount_ = 1;
        return;
    }
    ResizeLists(size_t(FramesCount_));  // drops any record beyond the count
    Frames_.insert(Frames_.begin() + inFrame, GIFFrameRecord{});
    Controls_.insert(Controls_.begin() + inFrame, GIFControlRecord{});
    ++FramesCount_;
}

bool clsGIF::FrameSwap(int inFrom, int inTo) {
    if (!FrameInRange(inFrom) || !FrameInRange(inTo) || inFrom == inTo) return false;
    SwapFrames(inFrom, inTo);
    return true;
}

// Swaps with the previous frame, then puts frame 1 at the screen origin, because the swap may have
// brought in a frame with an offset: a frame 2 at (30, 20) becomes frame 1 at (0, 0). The reset
// also runs when the swapped pair lies further down the list.
void clsGIF::FrameMoveUp(int inFrame) {
    if (!FrameInRange(inFrame) || inFrame == 1) return;
    SwapFrames(inFrame - 1, inFrame);
    Frames_[1].Left = 0;
    Frames_[1].Top = 0;
}

void clsGIF::FrameMoveDown(int inFrame) {
    if (!FrameInRange(inFrame) || inFrame == FramesCount_) return;
    SwapFrames(inFrame, inFrame + 1);
    Frames_[1].Left = 0;
    Frames_[1].Top = 0;
}

// Carries the frame along by neighbouring swaps, so the frames in between keep their order and
// shift by one, unlike FrameSwap, which exchanges just two. With A B C D E, moving 2 to 4 swaps 2
// with 3, then 3 with 4, and gives A C D B E.
bool clsGIF::FrameMoveTo(int inFrom, int inTo) {
    if (!FrameInRange(inFrom) || !FrameInRange(inTo) || inFrom == inTo) return false;
    if (inFrom < inTo) {
        for (int k = inFrom + 1; k <= inTo; ++k) FrameMoveUp(k);
    } else {
        for (int k = inFrom - 1; k >= inTo; --k) FrameMoveDown(k);
    }
    return true;
}

void clsGIF::FrameDelete(int inFrame) {
    if (!FrameInRange(inFrame)) return;
    try {
        Frames_.erase(Frames_.begin() + inFrame);
        Controls_.erase(Controls_.begin() + inFrame);
        --FramesCount_;
        // When the last frame goes, the lists are rebuilt with ResizeLists(1) while the count
        // stays 0. Whether there are frames must therefore be judged by FramesCount_;
        // InsertEmptyRecords clears the leftover record before it adds a real one.
        if (FramesCount_ <= 0) {
            FramesCount_ = 0;
            Frames_.clear();
            Controls_.clear();
            ResizeLists(1);
        }
    } catch (...) {
        // A failing step leaves the list as far as the delete got.
    }
}

bool clsGIF::FrameCopy(int inFrom, int inTo) {
    if (!FrameInRange(inFrom) || !FrameInRange(inTo) || inFrom == inTo) return false;
    try {
        const GIFFrameRecord& src = Frames_[size_t(inFrom)];
        // Independent copies first, so that a failed allocation leaves frame inTo as it was.
        auto img = std::make_shared<clsDIB>();
        auto mask = std::make_shared<clsDIB>();
        if (src.Image && src.Image->DIBhDIB()) img->CloneDIB(*src.Image, *img, 0xFFFFFF, src.Image->BottomUp());
        if (src.Mask && src.Mask->DIBhDIB()) mask->CloneDIB(*src.Mask, *mask, 0xFFFFFF, src.Mask->BottomUp());
        // A source without pixels is allowed and gives empty objects in the copy. Only a source
        // that has pixels and a clone that has none counts as failure.
        if ((src.Image && src.Image->DIBhDIB() && !img->DIBhDIB()) || (src.Mask && src.Mask->DIBhDIB() && !mask->DIBhDIB()))
            return false;
        Controls_[size_t(inTo)] = Controls_[size_t(inFrom)];
        GIFFrameRecord& dst = Frames_[size_t(inTo)];
        dst.Left = src.Left;
        dst.Top = src.Top;
        dst.Interlaced = src.Interlaced;
        dst.LocalPaletteUsed = src.LocalPaletteUsed;
        dst.LocalPaletteSorted = src.LocalPaletteSorted;
        dst.PaletteEntries = src.PaletteEntries;
        dst.Palette = src.Palette;
        dst.Image = std::move(img);
        dst.Mask = std::move(mask);
        // The image pointer is set by now, but it may hold no bitmap if the source had none, so
        // the handle is tested before the palette is written.
        if (dst.Image->DIBhDIB())
            dst.Image->SetPaletteToDIB8BPP(std::vector<uint8_t>(dst.Palette.begin(), dst.Palette.end()));
        const GIFControlRecord& gc = Controls_[size_t(inTo)];
        // The control record was copied above, so this reads the source's transparency and makes
        // the mask anew for the copied image.
        if (gc.UseTransparentColor) FrameMask(inTo, uint8_t(gc.TransparentIndex));
        return true;
    } catch (...) {
        return false;
    }
}

// Reads and parses the file into img without touching the frame lists here, which lets callers
// check the result before they change anything. Returns GIF_OK or the code of the step that
// failed.
int32_t clsGIF::ReadImageFile(const std::string& inFileSpec, const GIFImageSettings& inSettings, GIFParsedImage& img,
                              int64_t* outScreenPixels) {
    int32_t r = FileChecks(inFileSpec, nullptr);
    if (r != GIF_OK) return r;
    std::vector<uint8_t> stream;
    if (!ReadWholeFile(inFileSpec, stream)) return GIF_LoadFailed;
    // Width and height are read from bytes 6 to 9, so ten bytes are the least that can be
    // examined.
    if (stream.size() < 10) return GIF_TooShort;
    // The sides are signed 16-bit values: one stored as 40000 reads as negative and the result is
    // -1, not a size. The value is set before parsing, so it is filled in even if parsing then
    // fails.
    if (outScreenPixels) {
        int16_t w = basic::LeI16(stream.data() + 6);
        int16_t h = basic::LeI16(stream.data() + 8);
        *outScreenPixels = (w < 1 || h < 1) ? -1 : int64_t(w) * h;
    }
    return ParseFirstImage(stream, inSettings, img);
}

// Swaps in a new picture while the frame keeps its place in the animation: position, delay,
// disposal and transparent colour are handed to the parser as settings. The file is read and its
// size checked before the commit, so an unreadable or oversized image leaves the frame as it was.
bool clsGIF::FrameReplaceImage(const std::string& inFileSpec, int inFrame) {
    if (!FrameInRange(inFrame)) return false;
    try {
        const GIFControlRecord& gc = Controls_[size_t(inFrame)];
        const GIFFrameRecord& fr = Frames_[size_t(inFrame)];
        GIFImageSettings set;
        set.Delay = gc.Delay;
        set.Disposal = gc.Disposal;
        set.IsGlobal = false;
        set.UseTransp = gc.UseTransparentColor;
        set.TranspColor = gc.UseTransparentColor ? FrameTransparentColor(inFrame) : 0xFFFFFF;
        set.Left = fr.Left;
        set.Top = fr.Top;
        set.Interlaced = false;
        // Copied by value because gc refers to the very record the commit works on.
        const int16_t keptDelay = gc.Delay;
        const uint8_t keptDisposal = gc.Disposal;

        GIFParsedImage img;
        if (ReadImageFile(inFileSpec, set, img, nullptr) != GIF_OK) return false;
        // With a single frame the limits for later images do not apply; with more they do, even
        // when frame 1 is the one replaced.
        if (FramesCount_ > 1 && !LaterImageOk(img.Frame.Image.get())) return false;

        const AnimationFields saved = KeepAnimationFields();

        CommitFirstImage(img, inFrame, false);

        PutBackAnimationFields(saved);
        Controls_[size_t(inFrame)].Delay = keptDelay;
        Controls_[size_t(inFrame)].Disposal = keptDisposal;
        return true;
    } catch (...) {
        return false;
    }
}

// Renumbers the frame's pixels to the global table so that it needs no local one. It succeeds only
// if the transparent colour and each colour the pixels use have an exact match there. All refusals
// come before ApplyIndexMap, so on false the frame is unchanged and keeps its own table.
bool clsGIF::TryMoveFrameToGlobal(int inFrame) {
    if (!GlobalPaletteExists_ || !FrameInRange(inFrame)) return false;
    GIFFrameRecord& fr = Frames_[size_t(inFrame)];
    GIFControlRecord& gc = Controls_[size_t(inFrame)];
    if (!fr.Image || !fr.Image->DIBhDIB() || fr.Image->DIBbpp() != 8) return false;
    clsDIB& img = *fr.Image;
    const int32_t w = img.DIBWidth(), h = img.DIBHeight(), stride = img.BytesPerScanline();
    // Only indexes that occur in the pixels need a match, so unused local colours cannot block the
    // move. The loop stops at w, which keeps the padding bytes of a scanline out of the count.
    bool used[256] = {};
    const uint8_t* bits = img.DIBBitsPtr();
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = bits + size_t(y) * stride;
        for (int32_t x = 0; x < w; ++x) used[row[x]] = true;
    }
    const int own = fr.PaletteEntries < 256 ? fr.PaletteEntries : 256;
    const int ge = GlobalPaletteEntries_ < 256 ? GlobalPaletteEntries_ : 256;
    const int t = gc.UseTransparentColor ? int(uint8_t(gc.TransparentIndex)) : -1;
    // Compares the three colour bytes of the 4-byte entries and takes the lowest matching index,
    // so duplicates in the global table resolve to the first one.
    auto find = [&](int k) -> int {
        for (int i = 0; i < ge; ++i)
            if (std::memcmp(&GlobalPalette_[size_t(i) * 4], &fr.Palette[size_t(k) * 4], 3) == 0) return i;
        return -1;
    };
    IndexMap map{};
    int newT = -1;
    // The transparent index is mapped even if no pixel uses it, since the control record has to
    // name an entry of the new table.
    if (t >= 0) {
        newT = (t < own) ? find(t) : -1;
        if (newT < 0) return false;
        map[size_t(t)] = uint8_t(newT);
    }
    for (int k = 0; k < 256; ++k) {
        if (!used[k] || k == t) continue;
        // A pixel whose index lies past the frame's own entries has no defined colour to look up.
        if (k >= own) return false;
        // Suppose index 5 is transparent and white, and global white is entry 2, so newT is 2. A
        // visible white pixel with index 9 would also find 2 and vanish, so the move is refused.
        int g = find(k);
        // A visible colour must not land on the transparent entry.
        if (g < 0 || g == newT) return false;
        map[size_t(k)] = uint8_t(g);
    }
    ApplyIndexMap(img, map);
    fr.Palette = GlobalPalette_;
    fr.PaletteEntries = GlobalPaletteEntries_;
    fr.LocalPaletteSorted = GlobalPaletteSorted_;
    fr.LocalPaletteUsed = false;
    if (t >= 0) gc.TransparentIndex = uint16_t(newT);
    // The pixels and the transparent index have both changed, so the mask is built last, from the
    // new values.
    BuildMask(fr, gc, uint8_t(gc.TransparentIndex));
    return true;
}

// inFrame may be one past the last frame, which appends. The new image takes its transparency
// settings from frame 1, and its delay from the frame before it, or 20 when it becomes frame 1.
bool clsGIF::FrameInsertImage(const std::string& inFileSpec, int inFrame) {
    if (inFrame < 1 || inFrame > FramesCount_ + 1 || FramesCount_ >= MaxGIFFrames) return false;
    try {
        const bool hadFrames = FramesCount_ > 0 && ValidFrame(1);
        GIFImageSettings set;
        bool wantGlobal = false;
        if (hadFrames) {
            const GIFControlRecord& gc1 = Controls_[1];
            set.Delay = gc1.Delay;
            set.Disposal = gc1.Disposal;
            set.UseTransp = gc1.UseTransparentColor;
            set.TranspColor = gc1.UseTransparentColor ? FrameTransparentColor(1) : 0xFFFFFF;
            // Read before the insert, while Frames_[1] is still the old first frame; after an
            // insert at 1 it would describe the new one.
            wantGlobal = GlobalPaletteExists_ && !Frames_[1].LocalPaletteUsed;
        } else {
            set.Delay = 0;
            set.Disposal = 0;
            set.UseTransp = false;
        }
        set.IsGlobal = false;  // the frame keeps its own table unless it is renumbered below
        set.Left = 0;
        set.Top = 0;
        set.Interlaced = false;

        GIFParsedImage img;
        int64_t screenPixels = -1;
        if (ReadImageFile(inFileSpec, set, img, &screenPixels) != GIF_OK) return false;
        // Applies to the file's screen size even when the list is empty, in addition to the check
        // on the image itself below.
        if (screenPixels < 1 || screenPixels > kLaterPixels) return false;
        if (hadFrames && !LaterImageOk(img.Frame.Image.get())) return false;

        const AnimationFields saved = KeepAnimationFields();

        // Everything that can fail is done: from here on the document changes.
        InsertEmptyRecords(inFrame);
        CommitFirstImage(img, inFrame, false);
        GIFControlRecord& gc = Controls_[size_t(inFrame)];
        // A new first frame starts without transparency, so the mask has to be made again after
        // the flag is cleared.
        if (inFrame == 1) {
            gc.Disposal = 0;
            gc.UseTransparentColor = false;
            gc.Delay = 20;
            FrameMask(1, uint8_t(gc.TransparentIndex));
        } else {
            gc.Delay = Controls_[size_t(inFrame - 1)].Delay;
        }
        // The count already includes the new frame. If it is the only one, the fields left by the
        // commit stand. Otherwise the animation's own are put back, and that must come before
        // TryMoveFrameToGlobal, which matches colours against the global table.
        if (FramesCount_ > 1) {
            PutBackAnimationFields(saved);
            if (wantGlobal) TryMoveFrameToGlobal(inFrame);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool clsGIF::FrameInsertBlank(int inFrame, int inWidth, int inHeight) {
    if (inFrame < 1 || inFrame > FramesCount_ + 1 || FramesCount_ >= MaxGIFFrames) return false;
    try {
        const bool bothGiven = inWidth >= 1 && inHeight >= 1;
        // A side below 1 means "use the screen's side". If the screen has none either, the call
        // fails.
        int32_t w = inWidth >= 1 ? inWidth : BgdWidth();
        int32_t h = inHeight >= 1 ? inHeight : BgdHeight();
        if (w < 1 || h < 1) return false;
        const bool later = FramesCount_ >= 1;
        // The first frame has wider limits: 5000 x 5000 is exactly 25000000 pixels and passes,
        // while 6000 x 5000 is refused though both sides are in range.
        if (later ? (w > kLaterSide || h > kLaterSide || int64_t(w) * h > kLaterPixels)
                  : (w > 32760 || h > 32760 || int64_t(w) * h > 25000000))
            return false;

        // Both bitmaps are created before the lists grow, so a failed allocation leaves no empty
        // frame behind.
        auto img = std::make_shared<clsDIB>();
        auto mask = std::make_shared<clsDIB>();
        if (!img->CreateBlankDIB(w, h, 8, 0xFFFFFF, true) || !mask->CreateBlankDIB(w, h, 1, 0xFFFFFF, true))
            return false;

        if (bothGiven && (BgdWidth() < 1 || BgdHeight() < 1)) BgdChangeSize(int16_t(w), int16_t(h));
        InsertEmptyRecords(inFrame);
        const int n = inFrame;
        GIFFrameRecord& fr = Frames_[size_t(n)];
        GIFControlRecord& gc = Controls_[size_t(n)];
        fr.Left = 0;
        fr.Top = 0;
        fr.Interlaced = false;
        fr.Image = img;
        fr.Mask = mask;
        fr.PaletteEntries = 256;
        FillFrameIndex(*img, 0);

        // The frame whose transparency the blank one copies: the previous one, or for a new first
        // frame the one it pushed to place 2. 0 means there is none.
        int neighbour = 0;
        if (n == 1) {
            gc.Delay = 10;
            if (FramesCount_ >= 2) neighbour = 2;
        } else {
            gc.Delay = Controls_[size_t(n - 1)].Delay;
            neighbour = n - 1;
        }
        const bool transparent = neighbour > 0 && Controls_[size_t(neighbour)].UseTransparentColor;
        const uint8_t t = transparent ? uint8_t(Controls_[size_t(neighbour)].TransparentIndex) : 0;
        gc.UseTransparentColor = transparent;

        if (GlobalPaletteExists_) {
            fr.LocalPaletteUsed = false;
            fr.Palette = GlobalPalette_;
            // The frame shares the global table, so it counts what that table counts.
            fr.PaletteEntries = GlobalPaletteEntries_;
            uint8_t fill = 0;
            if (transparent) {
                gc.TransparentIndex = t;
                fill = t;
            } else {
                // Without an exact white in the global table the frame is filled with entry 0,
                // whatever its colour.
                int white = GlobalPaletteR_G_B_Find(255, 255, 255);
                fill = white >= 0 ? uint8_t(white) : 0;
            }
            FillFrameIndex(*img, fill);
        } else {
            // The pixels were filled with index 0 above, so entry 0 of this otherwise black table
            // colours the whole frame. If the neighbour's transparent index is 7, bytes 28 to 30
            // of its table go to bytes 0 to 2 here, and 0 becomes the transparent index.
            fr.LocalPaletteUsed = true;
            fr.Palette.fill(0);
            if (transparent) {
                const GIFPaletteSlot& np = Frames_[size_t(neighbour)].Palette;
                fr.Palette[0] = np[size_t(t) * 4];
                fr.Palette[1] = np[size_t(t) * 4 + 1];
                fr.Palette[2] = np[size_t(t) * 4 + 2];
                gc.TransparentIndex = 0;
            } else {
                fr.Palette[0] = fr.Palette[1] = fr.Palette[2] = 255;
            }
        }
        // Needs the final pixels, transparency flag and index, so it comes after both branches.
        BuildMask(fr, gc, uint8_t(gc.TransparentIndex));
        return true;
    } catch (...) {
        return false;
    }
}
