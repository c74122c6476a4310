// The program's own baseline JPEG encoder: 1 x 1 sampling for every component, quantisation while
// sampling, Huffman tables fitted to each image, JFIF 1.01 output written in one piece.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/basic/image_limits.h"

// Large blocks on huge pages where the system allows it: the coefficient arrays of a big image
// otherwise spend more time in page faults than in the transform.
void* JPGAllocateLarge(size_t bytes);
void JPGFreeLarge(void* p) noexcept;

// Storage that large buffers fill completely themselves: no zeroing first.
template <class T>
struct NoInitAllocator : std::allocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = NoInitAllocator<U>;
    };
    NoInitAllocator() = default;
    template <class U>
    NoInitAllocator(const NoInitAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(JPGAllocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept { JPGFreeLarge(p); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

class clsJPG {
public:
    // ---- the class as a whole: state, public members, life cycle ----
    clsJPG();
    ~clsJPG() = default;
    clsJPG(const clsJPG&) = delete;
    clsJPG& operator=(const clsJPG&) = delete;

    // The public members in the order of the class's method table.
    bool SaveJPG(const std::string& FileName);
    // Let: 1 to 100 rebuilds the tables; anything else is ignored. Returns the error raised to the
    // caller (0: none, 1: "Bad Quantization Table").
    int32_t Quality(int32_t q);
    int32_t Quality() const { return Quality_; }
    // Let: at most 65,533 characters (each becomes one Windows-1252 byte); a longer text keeps the
    // previous one and returns error 1 "Illegal Comment Length", else 0.
    int32_t Comment(const std::string& v);
    const std::string& Comment() const { return Comment_; }
    void Grayscale(bool v);
    bool Grayscale() const { return Grayscale_; }
    bool SampleHDC(gdi::HDC lhDC, int32_t lWidth, int32_t lHeight, int32_t lSrcLeft, int32_t lSrcTop);

    // The last error raised by a let (number and description, 0 and "" when none).
    int32_t ErrorNumber() const { return ErrNumber_; }
    const std::string& ErrorDescription() const { return ErrDescription_; }

    // What was sampled: the frame header's size and the component count.
    int32_t ImageWidth() const { return ImageWidth_; }
    int32_t ImageHeight() const { return ImageHeight_; }
    int32_t ComponentCount() const { return ComponentCount_; }

    // Sampling uses 512-bit vectors where the processor has them (AVX-512 F, BW, VL and DQ),
    // else 256-bit ones (AVX2); WideVectors false keeps to the baseline code, Vectors512 false
    // to 256 bits at most. All give the same coefficients; tests compare them.
    static inline bool WideVectors = true;
    static inline bool Vectors512 = true;
    // Sampling, and then the coding of the scans, split the image into bands of block rows, one
    // thread each, up to this many (0: as many as the processor has, at most 4: past that the
    // bands mostly wait on memory). Every count gives the same file.
    static inline int SamplingThreads = 0;

    // The program's limits for an image: a side and the pixel count.
    static constexpr int64_t MaxImageSide = basic::kMaxImageSide;
    static constexpr int64_t MaxImagePixels = basic::kMaxImagePixels;

    struct JPGQuantTable {
        int16_t Entries[64] = {};   // zigzag order, 1 to 255
        float Divisors[64] = {};    // zigzag order
    };
    using CoefArray = std::vector<int16_t, NoInitAllocator<int16_t>>;
    struct JPGComponent {
        int32_t Id = 0;
        int32_t HSampling = 1, VSampling = 1;
        int32_t QuantTable = 0;
        // 64 per block, blocks in raster order, zigzag inside; filled from the packed blocks
        // only on request (UnpackCoefficients), the writer reads those
        CoefArray Coefficients;
    };
    // The quantised blocks of one component as the writer reads them, 16-bit words: each block
    // its DC coefficient, then one word per AC symbol in zigzag order (see jpg_internal::Entry):
    // the zeros before a coefficient (0 to 15) and the coefficient, 16 zeros, or the end of the
    // block; the last word of a block is marked. Most of a photo's coefficients are zero, so this
    // takes a fraction of the 128 bytes a block would; the store is sized for the worst case but
    // only the part written is ever touched.
    struct PackedBlocks {
        static constexpr size_t kMostBytes = 2 * (1 + 63);  // one block at most
        std::vector<uint8_t, NoInitAllocator<uint8_t>> store;
        std::vector<std::pair<size_t, size_t>> runs;  // [begin, end) in store, in block order
        size_t blocks = 0;
    };
    struct JPGHuffTable {
        uint8_t Bits[16] = {};
        uint8_t HuffVal[256] = {};
        int32_t CodeMask[256] = {};
        int32_t Code[256] = {};
    };
    // The scan plan: component index, DC and AC table number per position.
    struct ScanPlan {
        std::vector<int32_t> Component, DCTable, ACTable;
    };

private:
    friend struct clsJPGTestAccess;

    // ---- encoder state, sampling, transform and quantisation (clsJPG.cpp) ----
    int16_t LumBaseTable_[64] = {};
    int16_t ChromBaseTable_[64] = {};
    double AANScale_[8] = {};
    int32_t ZigZag_[8][8] = {};
    int32_t SamplePrecision_ = 8;
    int32_t ImageWidth_ = 0, ImageHeight_ = 0;
    int32_t ComponentCount_ = 3;
    JPGQuantTable QuantTables_[4];
    std::vector<JPGComponent> Components_;
    bool Grayscale_ = false;
    int32_t Quality_ = 75;
    std::string Comment_;
    std::string CommentBytes_;   // Comment_ in Windows-1252, one byte a character
    bool HaveSample_ = false;    // coefficients that match ImageWidth_ x ImageHeight_
    int32_t ErrNumber_ = 0;
    std::string ErrDescription_;

    void InitTables();
    void SetSamplingFactors();
    bool PrepareDivisors(int t);
    void RaiseError(int32_t number, const char* description);
    // Transforms and quantises the image whose row y (0 to height - 1, from the top) starts at
    // row(y); rows and columns beyond the image repeat its last ones. The symbol counts of the
    // coefficients are taken on the way, while each strip is still in the cache.
    template <class RowFn>
    void SampleRows(const RowFn& row, int32_t width, int32_t height);
    // DC size categories and AC run/size symbols of each component's coefficients, as the
    // statistics pass would count them; valid while CountsValid_.
    struct SymbolCounts {
        uint32_t dc[257] = {};
        uint32_t ac[257] = {};
    };
    std::vector<SymbolCounts> Counts_;
    bool CountsValid_ = false;
    // The same per band of sampling (band b, component k at b * components + k; the first DC of
    // a band against the band before), and the last DC of each: what the writer needs to code
    // the bands apart, each from its exact bit position.
    std::vector<SymbolCounts> BandCounts_;
    std::vector<int32_t> BandLastDC_;
    std::vector<PackedBlocks> Packed_;  // per component
    // Packs each component's Coefficients; expands the packed blocks into them.
    void PackCoefficients();
    void UnpackCoefficients();
    // (end of encoder state, sampling, transform and quantisation)

    // ---- optimised Huffman tables (clsJPG_huffman.cpp) ----
    JPGHuffTable DCTables_[4];
    JPGHuffTable ACTables_[4];
    // Builds every table in use and returns the size of the entropy-coded data in bytes, or -1
    // when a table is bad ("Bad Huffman Table").
    int64_t GatherStatistics(const ScanPlan& plan, int32_t first, int32_t last);
    static void CountDCSymbols(const CoefArray& coef, uint32_t* counts);
    static void CountDCSymbolsInterleaved(const CoefArray& coef, uint32_t* counts);
    static void CountACSymbols(const CoefArray& coef, uint32_t* counts);
    // The AC symbols of `blocks` blocks from p on.
    static void CountACSymbols(const int16_t* p, size_t blocks, uint32_t* counts);
    static void BuildOptimalTable(JPGHuffTable& table, uint32_t* counts);
    static bool DeriveHuffmanCodes(JPGHuffTable& table, int32_t largestSymbol);
    // Groups the plan into scans: the first position of each group, in order, plus `last + 1`.
    std::vector<int32_t> GroupScans(const ScanPlan& plan, int32_t first, int32_t last) const;
    // (end of optimised Huffman tables)

    // ---- file writer (clsJPG_write.cpp) ----
    // The file goes out through this buffer: whatever a step asks Room for is written to Sink_
    // first when the buffer cannot hold it.
    std::vector<uint8_t, NoInitAllocator<uint8_t>> OutBuffer_;
    std::FILE* Sink_ = nullptr;
    bool WriteFailed_ = false;
    size_t OutPos_ = 0;
    uint64_t BitAcc_ = 0;   // bits not yet stored, right-aligned
    int32_t BitCount_ = 0;  // how many of them
    bool WriteMarker(uint8_t code);
    bool WriteAPP0();
    bool WriteCOM();
    bool WriteDQT(int t);
    bool WriteSOF0(uint8_t code);
    bool WriteDHT(int t, bool isAC);
    bool WriteScans(const ScanPlan& plan, int32_t first, int32_t last);
    bool WriteScanSingle(const ScanPlan& plan, int32_t pos);
    bool WriteScanInterleaved(const ScanPlan& plan, int32_t first, int32_t last);
    // The entropy-coded data of the components comps[0 .. ns - 1] (interleaved when ns > 1), the
    // sampling bands coded on threads of their own and joined; false when that cannot be done
    // (one band, no band counts, a band too short), and the caller then codes them in turn.
    struct FlatTables;
    bool WriteBandsApart(const int32_t* comps, int32_t ns, const FlatTables& tables);
    void PutBits(uint32_t length, uint32_t value);
    void ResetBitWriter();
    void FlushBitWriter();
    bool Room(size_t n) { return OutPos_ + n <= OutBuffer_.size() || (FlushOut() && n <= OutBuffer_.size()); }
    // Writes the buffer out and empties it; false (and from then on) when the file takes no more.
    bool FlushOut();
    // n bytes onto the output; large runs go straight to the file.
    bool Append(const uint8_t* p, size_t n);
    void Put8(uint8_t b) { OutBuffer_[OutPos_++] = b; }
    void Put16(uint32_t v) { Put8(uint8_t(v >> 8)); Put8(uint8_t(v)); }
    // (end of file writer)
};
