// One palette of at most 256 colours: 4-byte entries (blue, green, red, 0, a ready BMP colour
// table), the count in use, and a nearest-colour palette frozen at the end of every builder.
#pragma once

#include "platform/basic/event.h"

#include <cstdint>
#include <vector>

class clsDIB;

class clsPal {
public:
    clsPal();
    ~clsPal();
    clsPal(const clsPal&) = delete;
    clsPal& operator=(const clsPal&) = delete;

    // Empties the object, then 256 zero entries with MaxCount = inEntry clamped to 2..256.
    // Returns the address of entry 0. Builds no nearest-colour palette.
    uint8_t* CreateBlankPalette(int inEntry);
    // Address of entry 0 (nullptr when there are no entries); 4 x AllocatedEntries() bytes.
    uint8_t* PalettePtr();
    // Copies min(inArr.size(), 4 x AllocatedEntries()) bytes from entry 0 on; the rest of inArr stays.
    void GetPaletteFromPAL(std::vector<uint8_t>& inArr) const;
    // Nonzero while a rebuilt nearest-colour palette exists.
    int32_t PALhPal() const { return hPal_; }

    int32_t MaxCount() const { return MaxCount_; }
    void MaxCount(int32_t v) { MaxCount_ = v; }  // the count only: entries and PALhPal stay

    // Components of entry inSeq; outside the allocated entries reads give 0 and writes are ignored.
    uint8_t rgbR(uint8_t inSeq) const;
    uint8_t rgbG(uint8_t inSeq) const;
    uint8_t rgbB(uint8_t inSeq) const;
    void rgbR(uint8_t inSeq, uint8_t R);
    void rgbG(uint8_t inSeq, uint8_t G);
    void rgbB(uint8_t inSeq, uint8_t B);

    void ClearUp();

    // Index nearest to the colour among the entries of the last build; -1 without a built palette.
    int32_t NearestPaletteIndex(uint8_t R, uint8_t G, uint8_t B);
    // The current components of that entry; r2, g2, b2 stay as they are when there is none.
    void NearestPaletteColor(uint8_t R, uint8_t G, uint8_t B, uint8_t& r2, uint8_t& g2, uint8_t& b2);

    bool IsGreyScale() const;

    void CreatePalette2();
    void CreatePalette16();
    void CreateGrays(int inEntry);
    void CreateHalftone(int32_t HalftoneLevels);  // levels outside 0..4 are clamped
    void CreateWebsafe();
    void CreatePalette256(clsDIB& inDIB, int32_t inColors = 256);
    void CreateOptimal(clsDIB& inDIB, int32_t inMaxColors, int32_t inLevels, int32_t inPreserveColor);

    // Entries allocated (0, 2, 16 or 256).
    int32_t AllocatedEntries() const { return int32_t(entries_.size() / 4); }

    basic::Event<int32_t> Progress;
    basic::Event<> ProgressEnd;

private:
    struct OctreeNode {
        bool IsLeaf = false;
        bool InReducibleList = false;
        int32_t SumRed = 0, SumGreen = 0, SumBlue = 0;
        int32_t PixelCount = 0;
        int32_t Children[8] = {};
        int32_t NextNode = 0;
    };

    void AllocateEntries(int count);  // count zero entries, old ones gone
    void SetEntry(int i, uint8_t r, uint8_t g, uint8_t b);
    void SetDarkStandardColors();
    void SetBrightStandardColors();
    void RebuildPaletteHandle();
    void DeletePaletteHandle();
    void BuildCell(uint32_t cell);
    void RaiseRowProgress(int32_t row, int32_t height);

    void AddColorToTree(int32_t node, int depth, int rMin, int rMax, int gMin, int gMax, int bMin, int bMax,
                        uint8_t R, uint8_t G, uint8_t B);
    bool ReduceTree();
    int32_t AllocateNode();
    void FreeNode(int32_t node);

    std::vector<uint8_t> entries_;  // 4 bytes per entry: blue, green, red, 0
    int32_t MaxCount_ = 0;

    // The nearest-colour palette: a frozen copy of the first MaxCount entries of the last build.
    // Lookups go through 32 x 32 x 32 cells of the colour cube; each cell lists, in index order,
    // the few entries that can be nearest to some colour inside it (made on first use).
    int32_t hPal_ = 0;
    std::vector<uint8_t> palCopy_;
    std::vector<uint32_t> cellStart_;  // offset into cellPool_, kCellUnset before first use
    std::vector<uint16_t> cellCount_;
    std::vector<uint8_t> cellPool_;

    // Octree working state of CreateOptimal; node 0 unused, node 1 the root.
    std::vector<OctreeNode> NodePool;
    int32_t NodeCount = 0;
    uint8_t TreeLevels = 0;
    int32_t FreeNodeHead = 0;
    int32_t LeafCount = 0;
    int32_t ReducibleHeads[9] = {};  // 1..8
};
