// A GIF87a/89a animation held in memory: logical screen, global palette, up to 120 frames with
// their graphic-control settings, loop count and comment; also the reader and writer of such files.
#pragma once

#include "core/clsDIB.h"
#include "platform/basic/bytes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class clsPal;

// Results of every GIF reading operation.
enum GIFLoadError : int32_t {
    GIF_OK = 0,
    GIF_FileNotFound = 1,
    GIF_TooShort = 2,
    GIF_NoSignature = 3,
    GIF_UnknownVersion = 4,
    GIF_NoTrailer = 5,
    GIF_BadSize = 6,
    GIF_PreliminaryFailed = 7,
    GIF_LoadFailed = 8,
    GIF_OutOfBounds = 11,
    GIF_TooManyFrames = 12,
    GIF_NoFrame = 13,
    GIF_InvalidImage = 20,
};

// Code set DisposalMethod; 4..7 read from a file are kept as they are.
enum DisposalMethod : uint8_t {
    DisposalUnspecified = 0,
    DisposalDoNotDispose = 1,
    DisposalRestoreBackground = 2,
    DisposalRestorePrevious = 3,
};

using GIFPaletteSlot = std::array<uint8_t, 1024>;  // 256 x blue, green, red, 0

struct GIFFrameRecord {
    std::shared_ptr<clsDIB> Image;  // 8-bit, top-down, pixel bytes are palette indices
    std::shared_ptr<clsDIB> Mask;   // 1-bit, white where the pixel is the transparent index
    int16_t Left = 0, Top = 0;
    bool Interlaced = false;
    bool LocalPaletteUsed = false;
    bool LocalPaletteSorted = false;
    int16_t PaletteEntries = 0;
    GIFPaletteSlot Palette{};
};

// The frame holds an 8-bit image of at least one pixel.
inline bool FrameHasPixels(const GIFFrameRecord& fr) {
    return fr.Image && fr.Image->DIBhDIB() && fr.Image->DIBbpp() == 8 && fr.Image->DIBWidth() > 0 &&
           fr.Image->DIBHeight() > 0;
}

struct GIFControlRecord {
    bool UseTransparentColor = false;
    uint16_t TransparentIndex = 0;  // 0..255
    int16_t Delay = 0;              // hundredths of a second
    uint8_t Disposal = 0;
    bool UserInput = false;
};

// The caller's settings for one image taken from another file.
struct GIFImageSettings {
    int16_t Delay = 1;
    int32_t Disposal = 2;
    bool IsGlobal = false;
    bool UseTransp = false;
    uint32_t TranspColor = 0xFFFFFF;
    int16_t Left = 0, Top = 0;
    bool Interlaced = false;
};

// The first image of a stream with the file-level fields it came with, parsed apart from any
// document so that a failure changes nothing.
struct GIFParsedImage {
    char Signature[3] = {'0', ' ', ' '};
    char Version[3] = {'0', ' ', ' '};
    uint8_t Screen[7] = {};  // width, height, flags, background index, aspect byte as in the file
    bool GlobalExists = false, GlobalSorted = false;
    int16_t GlobalEntries = 0;
    GIFPaletteSlot GlobalPalette{};
    bool HasLoops = false;
    uint16_t Loops = 0;
    GIFFrameRecord Frame;
    GIFControlRecord Control;
    bool DisposalGiven = false;  // false: the frame's disposal stays as it was
};

class clsGIF {
public:
    static constexpr int MaxGIFFrames = 120;

    clsGIF();
    ~clsGIF();
    clsGIF(const clsGIF&) = delete;
    clsGIF& operator=(const clsGIF&) = delete;

    // ---- document ----
    void ClearUp();
    // Exchanges the animations (screen, palettes, frames, loops, comment) of two objects; the
    // codec's work tables stay. Holders of either object keep their pointer and see the other's.
    void SwapAnimation(clsGIF& other) noexcept;
    void UpdateLocalPalettePerGlobal(int inFrame);
    void UpdateLocalPalettePerLocal(int inFrame);
    void FrameMask(int inFrame, uint8_t inIndex);
    bool Remask_All_Frames();
    void FrameDraw(gdi::HDC hDC, int inFrame, int inLeft = 0, int TOp = 0, bool inForceNonTransparent = false,
                   bool inFullBgd = true);
    int PaletteIndex_In_DIB_XY(clsDIB& inDIB8BPP, int32_t x, int32_t y);
    // Sets every pixel of an 8-bit bitmap to inIndex; row padding is left alone.
    static void FillFrameIndex(clsDIB& inDIB, uint8_t inIndex);

    // ---- reader ----
    int32_t PreliminaryTest(const std::string& inFileSpec);
    int32_t LoadFromGIFFile(const std::string& inFileSpec);
    int32_t LoadFromGIFFile2(const std::string& inFileSpec);
    int32_t LoadStream(const std::vector<uint8_t>& Stream, bool inDecodeImage = true);
    void FlagErrMessage(int32_t inRef, const std::string& inText, const std::string& inTitle);
    // The text FlagErrMessage shows for a code (without the caller's line).
    static std::string ErrMessageText(int32_t inRef);
    // A file that did not load, for the windows that open one: the path, "Failed to load this
    // file." and the code's reason (the frame limit, a damaged file, ...).
    static std::string LoadFailureText(const std::string& inPath, int32_t inRef);
    // Receives FlagErrMessage's box (text, title, flags); the window layer installs it.
    static std::function<void(const std::string&, const std::string&, int32_t)> MessageSink;

    // ---- one image from another file ----
    int32_t LoadFromGIFFileAddOn(const std::string& inFileSpec, int inFrame, int16_t inDelay = 1,
                                 int32_t inDisposal = 2, bool inIsGlobal = false, bool inUseTransp = false,
                                 uint32_t inTranspColor = 0xFFFFFF, int16_t inLeft = 0, int16_t inTop = 0,
                                 bool inInterlaced = false);
    // Parses and decodes the first image of Stream into img with the caller's settings; the
    // document is not touched.
    int32_t ParseFirstImage(const std::vector<uint8_t>& Stream, const GIFImageSettings& inSettings,
                            GIFParsedImage& img);
    // Puts a parsed image into records inFrame (which must exist) and the file-level fields into
    // the document, as the one-image import does.
    void CommitFirstImage(GIFParsedImage& img, int inFrame, bool inIsGlobal);

    // ---- writers ----
    bool Save(const std::string& inFileSpec, int inFrame = 0, const std::string& inComment = "");
    bool SaveGIFFrom_BPP8_DIB(const std::string& inFileSpec, clsDIB& inDIB8BPP, clsPal& inPal,
                              bool isTransparent = false, int32_t inTranspColor = -1, bool IsInterlaced = false,
                              const std::string& inComment = "");

    // ---- frame operations ----
    // The size the reader takes for an image after the first one: at most 2000 a side and
    // 3,000,000 pixels. Frame replacement and insertion refuse larger images likewise.
    static constexpr int32_t MaxLaterSide = 2000;
    static constexpr int64_t MaxLaterPixels = 3000000;
    static bool LaterImageSizeAllowed(int32_t inWidth, int32_t inHeight);
    bool FrameCopy(int inFrom, int inTo);
    bool FrameReplaceImage(const std::string& inFileSpec, int inFrame);
    bool FrameInsertImage(const std::string& inFileSpec, int inFrame);
    bool FrameInsertBlank(int inFrame, int inWidth, int inHeight);
    void FrameDelete(int inFrame);
    void FrameMoveUp(int inFrame);
    void FrameMoveDown(int inFrame);
    bool FrameMoveTo(int inFrom, int inTo);
    bool FrameSwap(int inFrom, int inTo);

    // ---- palette changes of the animation (clsGIF_palette.cpp) ----
    // Palette work changes the document in place and rebuilds no mask, except where noted; the
    // callers finish with Remask_All_Frames or FrameMask.
    using IndexMap = std::array<uint8_t, 256>;
    // Reduces the global palette to at most inMaxColors colours and remaps the frames on it; with
    // inForce and no global palette, builds one for all frames instead.
    bool ReduceGlobalPalette(int inMaxColors, bool inForce = false);
    bool RemapGlobalFramesToPalette(clsPal& inPal, int inCount);
    // Reduces a frame's own table; with inForce a frame on the global palette gets its own table.
    bool ReduceLocalPalette(int inFrame, int inMaxColors, bool inForce = false);
    // inPal itself is not changed, so one palette can serve frame after frame.
    bool RemapFrameToPalette(int inFrame, clsPal& inPal, int inCount);
    // One optimal palette for all frames' palettes; the last entry is kept free for the
    // transparent colour when any frame is transparent. Never null.
    std::unique_ptr<clsPal> BuildOptimalPalette(int inMaxColors);
    void ApplyGlobalPaletteToAll(clsPal& inPal);
    static void RemapFrameIndices(clsDIB& inDIB, const IndexMap& inMap);
    static void BuildNearestIndexMap(clsPal& inOld, clsPal& inNew, IndexMap& outMap);
    bool MoveGlobalTransparentEntry(int inTarget);
    bool MoveLocalTransparentEntry(int inFrame, int inTarget);
    static void ShiftIndicesForMove(clsDIB& inDIB, int inFrom, int inTo);
    bool DeleteGlobalPaletteEntry(int inPos, int inReplacement);
    bool DeleteLocalPaletteEntry(int inFrame, int inPos, int inReplacement);
    static void ShiftIndicesForDelete(clsDIB& inDIB, int inPos, int inReplacement);
    bool AddGlobalPaletteEntry(uint8_t inR, uint8_t inG, uint8_t inB);
    bool AddLocalPaletteEntry(int inFrame, uint8_t inR, uint8_t inG, uint8_t inB);
    static int PaletteSizeForCount(int inCount);
    bool NormalizePaletteData();
    // (end of palette changes)

    // ---- minimising and cropping (clsGIF_minimise.cpp, clsGIF_crop.cpp) ----
    // These change the document in place and rebuild no mask; callers finish with
    // Remask_All_Frames. Pixels at or above a palette's entry count are taken as entries of it
    // (with the colours the palette bytes hold there), so that no pixel changes its colour.
    bool FrameToGlobalPalette(int inFrame);
    int16_t LocalToGlobalPalettes();
    bool RemoveUnusedGlobalEntries();
    bool RemoveUnusedLocalEntries(int inFrame);
    bool RemoveDuplicateGlobalEntries();
    bool RemoveDuplicateLocalEntries(int inFrame);
    // Renumbers the pixels of an 8-bit image through EntryMap.
    void RemapFrameByTable(clsDIB& inDIB);
    // Rows of (old entry, new entry); a row whose column 0 is -1 ends the list.
    using EntryMapTable = std::array<std::array<int16_t, 2>, 256>;
    EntryMapTable& EntryMap() { return EntryMap_; }
    // One row of the duplicate search: "BBB GGG RRR" and the entry number.
    struct PaletteSortRow {
        std::string Key;
        int Entry = 0;
    };
    static std::string PaletteSortKey(uint8_t inR, uint8_t inG, uint8_t inB);
    static void QuickSortKeys(std::vector<PaletteSortRow>& rows, int& lo, int& hi);
    static bool KeyLess(const std::string& a, const std::string& b);
    // Cuts fully transparent margins off frames; false when no frame uses transparency. Frames
    // that restore to background (or carry an undefined disposal) keep their size, since their
    // whole rectangle is cleared. A first frame with a margin takes the whole animation along.
    bool RemoveSlackTransparentAreas();
    // (end of minimising)

    // ---- properties ----
    std::string GIFVersion() const { return std::string(Version_, 3); }
    int16_t BgdWidth() const { return basic::LeI16(Screen_); }
    int16_t BgdHeight() const { return basic::LeI16(Screen_ + 2); }
    void BgdChangeSize(int16_t inW, int16_t inH);
    float PixelAspectRatio() const;
    void PixelAspectRatio(float value);
    uint16_t NetscapeLoops() const { return NetscapeLoops_; }
    void NetscapeLoops(uint16_t v) { NetscapeLoops_ = v; }
    uint8_t BgdColorIndex() const { return Screen_[5]; }
    void BgdColorIndex(uint8_t inIndex) { Screen_[5] = inIndex; }
    uint8_t ScreenFlags() const { return Screen_[4]; }
    uint8_t AspectByte() const { return Screen_[6]; }

    uint8_t* GlobalPalettePtr() { return GlobalPalette_.data(); }
    void getGlobalPalette(std::vector<uint8_t>& inArr) const;
    void CopyToGlobalPalette(const uint8_t* inPtr, int32_t inLength);
    uint32_t GlobalPaletteColor(int inPos) const;
    void GlobalPaletteR_G_B_Get(int inPos, int16_t& inR, int16_t& inG, int16_t& inB) const;
    void GlobalPaletteR_G_B_Change(int inPos, int16_t inR, int16_t inG, int16_t inB);
    int GlobalPaletteR_G_B_Find(int16_t inR, int16_t inG, int16_t inB) const;
    bool GlobalPaletteExists() const { return GlobalPaletteExists_; }
    void GlobalPaletteExists(bool v) { GlobalPaletteExists_ = v; }
    bool GlobalPaletteSorted() const { return GlobalPaletteSorted_; }
    void GlobalPaletteSorted(bool v) { GlobalPaletteSorted_ = v; }
    int16_t GlobalPaletteEntries() const { return GlobalPaletteEntries_; }
    void GlobalPaletteEntries(int16_t v) { GlobalPaletteEntries_ = v; }
    int GlobalTransparentColorIndex() const;

    int16_t FramesCount() const { return FramesCount_; }
    void FramesCount(int16_t v) { FramesCount_ = v; }
    // The frame's bitmaps themselves; nullptr for a frame number outside the lists.
    clsDIB* FrameDIBXOR(int inFrame);
    clsDIB* FrameDIBAND(int inFrame);
    int16_t FrameDelay(int inFrame) const;
    void FrameDelay(int inFrame, int16_t v);
    bool FrameInterlaced(int inFrame) const;
    void FrameInterlaced(int inFrame, bool v);
    int16_t FrameLeft(int inFrame) const;
    void FrameLeft(int inFrame, int16_t v);
    int16_t FrameTop(int inFrame) const;
    void FrameTop(int inFrame, int16_t New_FrameTop);
    int32_t FrameWidth(int inFrame) const;
    int32_t FrameHeight(int inFrame) const;
    // New blank 8-bit image (index 0) and opaque mask of the new size; the frame format is kept.
    void FrameChangeSize(int inFrame, int32_t inW, int32_t inH);
    bool FrameUseTransparentColor(int inFrame) const;
    void FrameUseTransparentColor(int inFrame, bool inValue);
    uint8_t FrameTransparentColorIndex(int inFrame) const;
    void FrameTransparentColorIndex(int inFrame, uint8_t inIndex);
    uint32_t FrameTransparentColor(int inFrame) const;
    uint8_t FrameDisposalMethod(int inFrame) const;
    void FrameDisposalMethod(int inFrame, uint8_t inMethod);
    bool FrameUserInput(int inFrame) const;
    int32_t FrameColorCount(int inFrame);

    uint8_t* LocalPalettePtr(int inFrame);
    void getLocalPalette(int inFrame, std::vector<uint8_t>& inArr) const;
    void CopyToLocalPalette(int inFrame, const uint8_t* inPtr, int32_t inLength);
    uint32_t LocalPaletteColor(int inFrame, int inPos) const;
    void LocalPaletteR_G_B_Get(int inFrame, int inPos, int16_t& inR, int16_t& inG, int16_t& inB) const;
    void LocalPaletteR_G_B_Change(int inFrame, int inPos, int16_t inR, int16_t inG, int16_t inB);
    bool LocalPaletteUsed(int inFrame) const;
    void LocalPaletteUsed(int inFrame, bool v);
    bool LocalPaletteSorted(int inFrame) const;
    void LocalPaletteSorted(int inFrame, bool v);
    int16_t LocalPaletteEntries(int inFrame) const;
    void LocalPaletteEntries(int inFrame, int16_t v);

    // True when any frame asks for user input (the graphic-control flags, not the screen byte).
    bool hasUserInput() const;
    bool hasComment() const { return !CommentText_.empty(); }
    const std::string& CommentText() const { return CommentText_; }
    void CommentText(const std::string& inComment) { CommentText_ = inComment; }

    // Records of the lists (index 1-based as frame numbers); for the frame operations and tests.
    size_t FrameListSize() const { return Frames_.size() > 0 ? Frames_.size() - 1 : 0; }
    // How the last decoding run ended (Decode* values), for diagnostics.
    int LastDecodeStatus() const { return LastDecodeStatus_; }
    // DecodeImageFull: every pixel was written (the usual end); DecodeEndCode: the end code came
    // first; the others stopped early and left the rest at index 0.
    enum DecodeStatus { DecodeEndCode = 0, DecodeDataExhausted = 1, DecodeImageFull = 2, DecodeBadCode = 3,
                        DecodeNotRun = 4 };

private:
    bool ValidFrame(int inFrame) const { return inFrame >= 1 && size_t(inFrame) < Frames_.size(); }
    void ResizeLists(size_t records);  // records 1..records exist afterwards
    static void BuildMask(GIFFrameRecord& fr, const GIFControlRecord& gc, uint8_t inIndex);
    static int32_t FileChecks(const std::string& inFileSpec, int64_t* outLength);
    static bool ReadWholeFile(const std::string& inFileSpec, std::vector<uint8_t>& out);
    int32_t LoadFile(const std::string& inFileSpec, bool inDecode);

    // LZW decoder (one run per image).
    int DecodeImageData(clsDIB& inDIB, bool inInterlaced, uint8_t inMinCodeSize, const std::vector<uint8_t>& inData);

    // LZW encoder.
    bool EncodeImageData(FILE* f, clsDIB& image, uint8_t initialWidth, bool interlaced);

    // writer internals (clsGIF_write*.cpp, clsGIF_lzw_encode.cpp)
    // The file is assembled in OutBuffer_ and handed to EncodeFile_ in large pieces.
    void PutByte(uint8_t b) { OutBuffer_.push_back(b); }
    void PutWord(uint16_t v) {
        OutBuffer_.push_back(uint8_t(v));
        OutBuffer_.push_back(uint8_t(v >> 8));
    }
    void PutBytes(const void* p, size_t n);
    bool FlushOut();
    void BeginOutput(FILE* f);
    // A table of 2^exponent RGB entries from a slot (blue, green, red, 0); entries from `entries` on are black.
    void PutColorTable(const GIFPaletteSlot& slot, int entries, int exponent);
    // The comment extension in the ANSI code page, cut into sub-blocks of at most 255 bytes.
    void PutComment(const std::string& inComment);
    // The 8-bit bitmap's display rows, top first, in plain or interlaced order.
    static void RowOrder(clsDIB& image, bool interlaced, std::vector<const uint8_t*>& rows);
    // The largest pixel index of an 8-bit bitmap (the row padding is not read).
    static int LargestIndex(clsDIB& image);
    // The smallest e of at least 1 with 2^e at least entries (at most 8).
    static int TableExponent(int entries);
    void EncodeLoop(const std::vector<const uint8_t*>& rows, int32_t width, int w0);
    bool WriteAnimation(int inFrame, const std::string& inComment);
    FILE* EncodeFile_ = nullptr;
    bool EncodeFailed_ = false;
    std::vector<const uint8_t*> EncodeRows_;
    // (end of writer internals)

    // frame operation internals (clsGIF_frames.cpp)
    bool FrameInRange(int inFrame) const { return inFrame >= 1 && inFrame <= FramesCount_ && ValidFrame(inFrame); }
    void SwapFrames(int a, int b);
    // A new empty record pair at position inFrame (1..FramesCount + 1); FramesCount grows by one.
    void InsertEmptyRecords(int inFrame);
    // Reads a GIF for one frame: file checks, whole read, parse; outScreenPixels from the header.
    int32_t ReadImageFile(const std::string& inFileSpec, const GIFImageSettings& inSettings, GIFParsedImage& img,
                          int64_t* outScreenPixels);
    // Renumbers a frame with its own table onto the global palette when every colour it uses is
    // there exactly; false leaves it untouched.
    bool TryMoveFrameToGlobal(int inFrame);
    // The animation-level fields the one-image reader overwrites (signature, version, screen,
    // loops, global palette), kept and put back around it.
    struct AnimationFields;
    AnimationFields KeepAnimationFields() const;
    void PutBackAnimationFields(const AnimationFields& inKept);
    // (end of frame internals)

    // palette and minimising internals
    // minimising: frame numbers on the global palette, in order
    std::vector<int> FramesUsingGlobal() const;
    // The global palette that local frames are moved onto (G) and the first entry a moved colour
    // may take (g); without a global palette G is empty and GlobalPaletteEntries_ becomes 0.
    void GlobalPaletteToMoveOnto(GIFPaletteSlot& G, int& g);
    EntryMapTable EntryMap_ = [] {
        EntryMapTable t{};
        for (auto& row : t) row[0] = -1;
        return t;
    }();
    // Colours of the frames' palettes in frame and entry order, transparent entries left out.
    void GatherColours(const std::vector<int>& inFrames, std::vector<uint8_t>& outBGRA, bool& outAnyTransparent) const;
    static std::unique_ptr<clsPal> OptimalFromColours(const std::vector<uint8_t>& inBGRA, int inMaxColors,
                                                      bool inReserve);
    // The remap step for the listed frames onto one palette, the reserved last entry given to
    // the transparent colour at most once. inTranspFromGlobal: the colour is looked up in the
    // global palette rather than the frame's slot. Returns the entry count the palette ends with.
    int RemapFramesShared(const std::vector<int>& inFrames, clsPal& inPal, bool inTranspFromGlobal, bool inUpdatePal,
                          GIFPaletteSlot& outSlot);
    static void ApplyIndexMap(clsDIB& inDIB, const IndexMap& inMap);
    std::vector<int> GlobalFrames() const;
    // (end of palette internals)

    char Signature_[3] = {'0', ' ', ' '};
    char Version_[3] = {'0', ' ', ' '};
    uint8_t Screen_[7] = {};
    uint16_t NetscapeLoops_ = 0;
    bool GlobalPaletteExists_ = false;
    bool GlobalPaletteSorted_ = false;
    int16_t GlobalPaletteEntries_ = 0;
    GIFPaletteSlot GlobalPalette_{};
    int16_t FramesCount_ = 0;
    std::vector<GIFFrameRecord> Frames_;     // index 0 unused
    std::vector<GIFControlRecord> Controls_; // index 0 unused
    std::string CommentText_;
    int64_t StreamEnd_ = -1;

    // Code tables of the decoder and encoder: powers and masks, kept from creation.
    uint32_t P_[33] = {};
    uint32_t M_[17] = {};
    std::vector<uint16_t> Prefix_;
    std::vector<uint8_t> Suffix_;
    std::vector<uint16_t> Length_;
    std::vector<uint8_t> First_;
    std::vector<uint8_t> StringBuf_;
    int LastDecodeStatus_ = DecodeNotRun;
    // Encoder work state.
    std::vector<int32_t> HashCodes_;
    std::vector<int32_t> HashPrefix_;
    std::vector<uint8_t> OutBuffer_;
    std::unique_ptr<clsDIB> WorkDIB_;
};
