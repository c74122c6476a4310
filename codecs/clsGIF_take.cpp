// Taking the first image of another GIF into one frame, with the caller's frame settings.
#include "codecs/clsGIF.h"
#include "codecs/clsGIF_parse.h"
#include "platform/basic/image_limits.h"

#include <cstring>

using namespace gifparse;

// Reads another GIF's first image into a scratch record and then makes it one frame of the open
// animation. LoadFromGIFFileAddOn checks the file, has ParseFirstImage decode its bytes into a
// GIFParsedImage, and hands that to CommitFirstImage only when the result is GIF_OK. Parsing reads
// the document's palette members but does not change the document. The caller's delay, disposal,
// position, transparency and interlacing replace what the file says. ParseFirstImage may return an
// error with img half filled, so img counts only after GIF_OK.
int32_t clsGIF::ParseFirstImage(const std::vector<uint8_t>& s, const GIFImageSettings& in, GIFParsedImage& img) {
    try {
        img = GIFParsedImage{};
        // Without a table of its own the file leaves the document's global palette in place.
        img.GlobalPalette = GlobalPalette_;
        img.GlobalSorted = GlobalPaletteSorted_;
        img.GlobalEntries = GlobalPaletteEntries_;
        // end is the last valid index, not the size, so every bounds test below reads pos > end. A
        // file needs 13 bytes for signature, version and screen, which makes 12 the smallest end
        // accepted here.
        const int64_t end = int64_t(s.size()) - 1;
        if (end < 12) return GIF_OutOfBounds;
        if (std::memcmp(s.data(), "GIF", 3) != 0) return GIF_NoSignature;
        std::memcpy(img.Signature, s.data(), 3);
        if (std::memcmp(s.data() + 3, "89a", 3) != 0 && std::memcmp(s.data() + 3, "87a", 3) != 0)
            return GIF_UnknownVersion;
        std::memcpy(img.Version, s.data() + 3, 3);
        std::memcpy(img.Screen, s.data() + 6, 7);
        int64_t pos = 13;
        if (!basic::ImageSizeAllowed(basic::LeI16(img.Screen), basic::LeI16(img.Screen + 2)))
            return GIF_BadSize;
        if (pos > end) return GIF_OutOfBounds;
        const uint8_t flags = img.Screen[4];
        img.GlobalExists = (flags & 0x80) != 0;
        if (img.GlobalExists) {
            // The low three bits give the table size as a power of two: 0 means 2 entries, 7 means
            // 256.
            int entries = 2 << (flags & 7);
            if (int32_t r = ReadColorTable(s, pos, end, entries, img.GlobalPalette); r != GIF_OK) return r;
            img.GlobalSorted = (flags & 0x08) != 0;
            img.GlobalEntries = int16_t(entries);
        }

        bool haveImage = false;
        int32_t w = 0, h = 0;
        uint8_t minCode = 0;
        bool fileInterlaced = false;
        std::vector<uint8_t> data, code;
        // Each branch must leave pos on the last byte of its block, because the shared step at the
        // bottom moves on by one. An unknown introducer is passed over one byte at a time by that
        // same step. Blocks after the first image are still read, so a loop count there counts
        // too.
        for (;;) {
            uint8_t intro = s[size_t(pos)];
            if (intro == 0x21) {
                if (++pos > end) return GIF_OutOfBounds;
                uint8_t label = s[size_t(pos)];
                if (++pos > end) return GIF_OutOfBounds;
                if (label == 0xF9) {
                    // The file's own settings are not used: the caller's decide.
                    pos += 5;
                    if (pos > end) return GIF_OutOfBounds;
                } else if (label == 0xFF) {
                    if (pos + 11 > end) return GIF_OutOfBounds;
                    // Takes the size byte and the 11 identifier bytes together, 12 in all, for
                    // ReadLoops to judge.
                    std::vector<uint8_t> hdr(s.begin() + pos, s.begin() + pos + 12);
                    pos += 12;
                    if (pos > end) return GIF_OutOfBounds;
                    data.clear();
                    if (int32_t r = SubBlocks(s, pos, end, &data); r != GIF_OK) return r;
                    uint16_t loops = 0;
                    if (ReadLoops(hdr, data, loops)) {
                        img.HasLoops = true;
                        img.Loops = loops;
                    }
                } else if (int32_t r = SubBlocks(s, pos, end, nullptr); r != GIF_OK) {
                    return r;  // comments (kept privately, then dropped) and other extensions
                }
            } else if (intro == 0x2C) {
                // A second image ends the reading, so code and img.Frame hold the first one only.
                if (haveImage) break;
                if (++pos > end) return GIF_OutOfBounds;
                if (pos + 8 > end) return GIF_OutOfBounds;
                const uint8_t* d = s.data() + pos;
                // The descriptor is nine bytes: left, top, width and height of two bytes each,
                // then the flags at d[8]. d stays valid after pos moves because s is not changed.
                pos += 9;
                if (pos > end) return GIF_OutOfBounds;
                w = DescriptorSide(d + 4);
                h = DescriptorSide(d + 6);
                if (!basic::ImageSizeAllowed(w, h)) return GIF_BadSize;
                GIFFrameRecord& fr = img.Frame;
                fr.Left = DescriptorPosition(d);
                fr.Top = DescriptorPosition(d + 2);
                fileInterlaced = (d[8] & 0x40) != 0;
                if (d[8] & 0x80) {
                    int entries = 2 << (d[8] & 7);
                    if (int32_t r = ReadColorTable(s, pos, end, entries, fr.Palette); r != GIF_OK) return r;
                    // The sorted flag is 0x20 in an image descriptor but 0x08 in the screen flags
                    // above.
                    fr.LocalPaletteSorted = (d[8] & 0x20) != 0;
                    fr.PaletteEntries = int16_t(entries);
                } else {
                    // Without a local table the frame gets a copy of the palette in force: the
                    // file's global one or, failing that, the document's.
                    fr.Palette = img.GlobalPalette;
                    fr.LocalPaletteSorted = img.GlobalSorted;
                    fr.PaletteEntries = img.GlobalEntries;
                }
                minCode = s[size_t(pos)];
                if (++pos > end) return GIF_OutOfBounds;
                if (int32_t r = SubBlocks(s, pos, end, &code); r != GIF_OK) return r;
                // An image without data leaves haveImage false, so the result is GIF_NoFrame.
                if (code.empty()) break;
                haveImage = true;
            } else if (intro == 0x3B) {
                break;
            }
            if (++pos > end) return GIF_OutOfBounds;
        }
        if (!haveImage) return GIF_NoFrame;
        // LZW codes are at most 12 bits wide and start one bit wider than minCode, which makes 11
        // the upper limit.
        if (minCode < 1 || minCode > 11) return GIF_InvalidImage;

        GIFFrameRecord& fr = img.Frame;
        // The frame keeps its own table even when the colours came from a global one, since the
        // document's global palette may differ. CommitFirstImage clears the flag when the palette
        // is made global.
        fr.LocalPaletteUsed = true;
        fr.Image = std::make_shared<clsDIB>();
        fr.Mask = std::make_shared<clsDIB>();
        if (!fr.Image->CreateBlankDIB(w, h, 8, 0xFFFFFF, true) || !fr.Mask->CreateBlankDIB(w, h, 1, 0xFFFFFF, true))
            return GIF_InvalidImage;

        uint8_t transp = 0;
        // Palette slots hold blue, green, red, while the caller's colour has red in the low byte,
        // so 0x0000FF looks for pure red. The lowest matching index wins; without a match transp
        // stays 0 and index 0 becomes the transparent one.
        if (in.UseTransp) {
            int n = fr.PaletteEntries < 256 ? fr.PaletteEntries : 256;
            for (int i = 0; i < n; ++i) {
                uint32_t c = uint32_t(fr.Palette[size_t(i) * 4 + 2]) | (uint32_t(fr.Palette[size_t(i) * 4 + 1]) << 8) |
                             (uint32_t(fr.Palette[size_t(i) * 4]) << 16);
                if (c == in.TranspColor) {
                    transp = uint8_t(i);
                    break;
                }
            }
        }
        GIFControlRecord& gc = img.Control;
        // A disposal outside 0 to 3, such as -1, means not given; CommitFirstImage then keeps the
        // value the frame's slot already has.
        img.DisposalGiven = in.Disposal >= 0 && in.Disposal <= 3;
        gc.Disposal = img.DisposalGiven ? uint8_t(in.Disposal) : 0;
        gc.UserInput = false;
        gc.Delay = in.Delay;
        gc.UseTransparentColor = in.UseTransp;
        gc.TransparentIndex = transp;
        fr.Left = in.Left;
        fr.Top = in.Top;

        // The row order of the source data comes from the file's flag, while fr.Interlaced, set
        // last, only tells a later save how to write. The mask comes after decoding because it is
        // built from the finished frame.
        DecodeImageData(*fr.Image, fileInterlaced, minCode, code);
        BuildMask(fr, gc, transp);
        fr.Interlaced = in.Interlaced;
        return GIF_OK;
    } catch (...) {
        img = GIFParsedImage{};
        return GIF_InvalidImage;
    }
}

// Moves a parsed image into slot inFrame, which must already exist, as the lists are not grown
// here. The frame is moved out of img, so img must not be used afterwards.
void clsGIF::CommitFirstImage(GIFParsedImage& img, int inFrame, bool inIsGlobal) {
    if (!ValidFrame(inFrame)) return;
    std::memcpy(Signature_, img.Signature, 3);
    std::memcpy(Version_, img.Version, 3);
    std::memcpy(Screen_, img.Screen, 7);
    GlobalPaletteExists_ = img.GlobalExists;
    if (img.GlobalExists) {
        GlobalPalette_ = img.GlobalPalette;
        GlobalPaletteSorted_ = img.GlobalSorted;
        GlobalPaletteEntries_ = img.GlobalEntries;
    }
    // A file without a loop block leaves the document's loop count alone.
    if (img.HasLoops) NetscapeLoops_ = img.Loops;
    GIFControlRecord& gc = Controls_[size_t(inFrame)];
    uint8_t keptDisposal = gc.Disposal;
    gc = img.Control;
    if (!img.DisposalGiven) gc.Disposal = keptDisposal;
    GIFFrameRecord& fr = Frames_[size_t(inFrame)];
    fr = std::move(img.Frame);
    // The palette is taken from fr because img.Frame has already been moved from. The count
    // becomes 256 whatever the file's table size, and the frame then refers to the global table
    // instead of its own.
    if (inIsGlobal) {
        GlobalPaletteExists_ = true;
        GlobalPaletteEntries_ = 256;
        GlobalPalette_ = fr.Palette;
        fr.LocalPaletteUsed = false;
    }
}

int32_t clsGIF::LoadFromGIFFileAddOn(const std::string& inFileSpec, int inFrame, int16_t inDelay,
                                     int32_t inDisposal, bool inIsGlobal, bool inUseTransp, uint32_t inTranspColor,
                                     int16_t inLeft, int16_t inTop, bool inInterlaced) {
    try {
        // A frame number outside 1 to FramesCount_ + 1 is ignored and still reports GIF_OK, so the
        // caller can't tell it from a real append.
        if (inFrame < 1 || inFrame > FramesCount_ + 1 || inFrame > MaxGIFFrames) return GIF_OK;
        // A failed append leaves the animation as it was, whatever the failure.
        int32_t r = FileChecks(inFileSpec, nullptr);
        if (r != GIF_OK) return r;
        std::vector<uint8_t> stream;
        if (!ReadWholeFile(inFileSpec, stream)) return GIF_LoadFailed;
        GIFImageSettings set;
        set.Delay = inDelay;
        set.Disposal = inDisposal;
        set.IsGlobal = inIsGlobal;
        set.UseTransp = inUseTransp;
        set.TranspColor = inTranspColor;
        set.Left = inLeft;
        set.Top = inTop;
        set.Interlaced = inInterlaced;
        GIFParsedImage img;
        r = ParseFirstImage(stream, set, img);
        if (r != GIF_OK) return r;

        uint8_t screen[7];
        // CommitFirstImage overwrites Screen_, so the old bytes are kept here and put back for
        // every frame but the first. The file loaded as frame 1 thus decides the screen.
        std::memcpy(screen, Screen_, 7);
        // Starting again at frame 1 drops the old records, so no earlier disposal can be carried
        // over by the commit.
        if (inFrame == 1) {
            Frames_.clear();
            Controls_.clear();
        }
        ResizeLists(size_t(inFrame));
        CommitFirstImage(img, inFrame, inIsGlobal);
        // The new frame becomes the last one: with five frames, loading into frame 3 leaves a
        // count of 3.
        FramesCount_ = int16_t(inFrame);
        if (inFrame > 1) std::memcpy(Screen_, screen, 7);
        return GIF_OK;
    } catch (...) {
        return GIF_LoadFailed;
    }
}
