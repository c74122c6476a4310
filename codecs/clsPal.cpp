#include "codecs/clsPal.h"

#include "core/clsDIB.h"
#include "platform/basic/numeric.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Handles of rebuilt palettes: distinct per rebuild, never 0.
int32_t NextPaletteHandle() {
    static std::atomic<int32_t> last{0};
    int32_t h = ++last;
    if (h <= 0) {
        last = 1;
        h = 1;
    }
    return h;
}

// The nearest-colour cache: 2^20 direct-mapped slots over a bijective mix of the 24-bit
// colour. A slot keeps the 4 mix bits that are not its number, a valid bit and the index.
constexpr uint32_t kCacheBits = 20;
constexpr uint16_t kCacheValid = 0x8000;

inline uint32_t MixColor(uint32_t c) {
    c = (c * 0x9E3779u) & 0xFFFFFFu;  // odd multiplier: a bijection modulo 2^24
    c ^= c >> 12;                     // low bits depend on the high ones too
    return c;
}

}  // namespace

clsPal::clsPal() = default;

clsPal::~clsPal() { ClearUp(); }

void clsPal::AllocateEntries(int count) { entries_.assign(size_t(count) * 4, 0); }

void clsPal::SetEntry(int i, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* e = &entries_[size_t(i) * 4];
    e[0] = b;
    e[1] = g;
    e[2] = r;
    e[3] = 0;
}

uint8_t* clsPal::CreateBlankPalette(int inEntry) {
    ClearUp();
    MaxCount_ = std::clamp(inEntry, 2, 256);
    try {
        AllocateEntries(256);
    } catch (...) {
        MaxCount_ = 0;
        return nullptr;
    }
    return entries_.data();
}

uint8_t* clsPal::PalettePtr() { return entries_.empty() ? nullptr : entries_.data(); }

void clsPal::GetPaletteFromPAL(std::vector<uint8_t>& inArr) const {
    size_t n = std::min(inArr.size(), entries_.size());
    if (n) std::memcpy(inArr.data(), entries_.data(), n);
}

uint8_t clsPal::rgbR(uint8_t inSeq) const { return inSeq < AllocatedEntries() ? entries_[inSeq * 4u + 2] : 0; }
uint8_t clsPal::rgbG(uint8_t inSeq) const { return inSeq < AllocatedEntries() ? entries_[inSeq * 4u + 1] : 0; }
uint8_t clsPal::rgbB(uint8_t inSeq) const { return inSeq < AllocatedEntries() ? entries_[inSeq * 4u] : 0; }

void clsPal::rgbR(uint8_t inSeq, uint8_t R) {
    if (inSeq < AllocatedEntries()) entries_[inSeq * 4u + 2] = R;
}
void clsPal::rgbG(uint8_t inSeq, uint8_t G) {
    if (inSeq < AllocatedEntries()) entries_[inSeq * 4u + 1] = G;
}
void clsPal::rgbB(uint8_t inSeq, uint8_t B) {
    if (inSeq < AllocatedEntries()) entries_[inSeq * 4u] = B;
}

void clsPal::ClearUp() {
    entries_.clear();
    entries_.shrink_to_fit();
    MaxCount_ = 0;
    DeletePaletteHandle();
}

void clsPal::DeletePaletteHandle() {
    hPal_ = 0;
    palCopy_.clear();
    byGreen_.clear();
    cache_.clear();
    cache_.shrink_to_fit();
}

void clsPal::RebuildPaletteHandle() {
    DeletePaletteHandle();
    int32_t n = std::min(MaxCount_, AllocatedEntries());
    if (n <= 0) return;  // a palette of no entries cannot be made
    try {
        palCopy_.assign(entries_.begin(), entries_.begin() + size_t(n) * 4);
        byGreen_.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* e = &palCopy_[size_t(i) * 4];
            byGreen_[size_t(i)] = SortedEntry{e[1], e[2], e[0], int16_t(i)};
        }
        std::stable_sort(byGreen_.begin(), byGreen_.end(),
                         [](const SortedEntry& a, const SortedEntry& b) { return a.g < b.g; });
    } catch (...) {
        DeletePaletteHandle();
        return;
    }
    hPal_ = NextPaletteHandle();
}

int32_t clsPal::SearchNearest(uint8_t R, uint8_t G, uint8_t B) const {
    // Entries ordered by green: walk outward from G and stop once the green distance alone
    // exceeds the best sum. Ties go to the lowest index.
    const int n = int(byGreen_.size());
    int lo = int(std::lower_bound(byGreen_.begin(), byGreen_.end(), int16_t(G),
                                  [](const SortedEntry& e, int16_t g) { return e.g < g; }) -
                 byGreen_.begin());
    int32_t bestD = INT32_MAX, bestI = INT32_MAX;
    auto consider = [&](const SortedEntry& e) {
        int32_t dr = e.r - R, dg = e.g - G, db = e.b - B;
        int32_t d = dr * dr + dg * dg + db * db;
        if (d < bestD || (d == bestD && e.index < bestI)) {
            bestD = d;
            bestI = e.index;
        }
    };
    for (int i = lo; i < n; ++i) {
        int32_t dg = byGreen_[size_t(i)].g - G;
        if (dg * dg > bestD) break;
        consider(byGreen_[size_t(i)]);
    }
    for (int i = lo - 1; i >= 0; --i) {
        int32_t dg = G - byGreen_[size_t(i)].g;
        if (dg * dg > bestD) break;
        consider(byGreen_[size_t(i)]);
    }
    return bestI == INT32_MAX ? -1 : bestI;
}

int32_t clsPal::NearestPaletteIndex(uint8_t R, uint8_t G, uint8_t B) {
    if (!hPal_ || byGreen_.empty()) return -1;
    if (cache_.empty()) {
        try {
            cache_.assign(size_t(1) << kCacheBits, 0);
        } catch (...) {
            return SearchNearest(R, G, B);
        }
    }
    uint32_t m = MixColor(uint32_t(R) | uint32_t(G) << 8 | uint32_t(B) << 16);
    uint16_t& slot = cache_[m & ((1u << kCacheBits) - 1)];
    uint16_t tag = uint16_t(kCacheValid | (m >> kCacheBits) << 8);
    if ((slot & 0xFF00) == tag) return slot & 0xFF;
    int32_t idx = SearchNearest(R, G, B);
    if (idx >= 0) slot = uint16_t(tag | uint16_t(idx));
    return idx;
}

void clsPal::NearestPaletteColor(uint8_t R, uint8_t G, uint8_t B, uint8_t& r2, uint8_t& g2, uint8_t& b2) {
    int32_t idx = NearestPaletteIndex(R, G, B);
    if (idx < 0 || idx >= AllocatedEntries()) return;
    r2 = entries_[size_t(idx) * 4 + 2];
    g2 = entries_[size_t(idx) * 4 + 1];
    b2 = entries_[size_t(idx) * 4];
}

bool clsPal::IsGreyScale() const {
    if (MaxCount_ <= 0 || MaxCount_ > AllocatedEntries()) return false;
    for (int32_t i = 0; i < MaxCount_; ++i) {
        const uint8_t* e = &entries_[size_t(i) * 4];
        if (e[0] != e[1] || e[1] != e[2]) return false;
    }
    return true;
}

// ---- fixed palettes ----

void clsPal::SetDarkStandardColors() {
    SetEntry(0, 0, 0, 0);
    SetEntry(1, 128, 0, 0);
    SetEntry(2, 0, 128, 0);
    SetEntry(3, 128, 128, 0);
    SetEntry(4, 0, 0, 128);
    SetEntry(5, 128, 0, 128);
    SetEntry(6, 0, 128, 128);
    SetEntry(7, 192, 192, 192);
}

void clsPal::SetBrightStandardColors() {
    SetEntry(8, 128, 128, 128);
    SetEntry(9, 255, 0, 0);
    SetEntry(10, 0, 255, 0);
    SetEntry(11, 255, 255, 0);
    SetEntry(12, 0, 0, 255);
    SetEntry(13, 255, 0, 255);
    SetEntry(14, 0, 255, 255);
    SetEntry(15, 255, 255, 255);
}

void clsPal::CreatePalette2() {
    try {
        MaxCount_ = 2;
        AllocateEntries(2);
        SetEntry(1, 255, 255, 255);
        RebuildPaletteHandle();
    } catch (...) {
        ClearUp();
    }
}

void clsPal::CreatePalette16() {
    try {
        MaxCount_ = 16;
        AllocateEntries(16);
        SetDarkStandardColors();
        SetBrightStandardColors();
        RebuildPaletteHandle();
    } catch (...) {
        ClearUp();
    }
}

void clsPal::CreateGrays(int inEntry) {
    int n, s;
    if (inEntry < 4) {
        n = 2, s = 255;
    } else if (inEntry < 16) {
        n = 4, s = 85;
    } else if (inEntry < 256) {
        n = 16, s = 17;
    } else {
        n = 256, s = 1;
    }
    if (!CreateBlankPalette(256)) return;
    for (int i = 0; i < n; ++i) SetEntry(i, uint8_t(s * i), uint8_t(s * i), uint8_t(s * i));
    MaxCount_ = n;
    RebuildPaletteHandle();
}

void clsPal::CreateHalftone(int32_t HalftoneLevels) {
    static const int kStep[5] = {256, 128, 85, 64, 51};
    static const int kCount[5] = {8, 27, 64, 125, 216};
    int level = std::clamp(HalftoneLevels, int32_t(0), int32_t(4));
    if (!CreateBlankPalette(256)) return;
    MaxCount_ = kCount[level];
    const int step = kStep[level];
    int i = 0;
    for (int b = 0; b <= 256; b += step)
        for (int g = 0; g <= 256; g += step)
            for (int r = 0; r <= 256; r += step)
                if (i < 256) SetEntry(i++, uint8_t(std::min(r, 255)), uint8_t(std::min(g, 255)), uint8_t(std::min(b, 255)));
    RebuildPaletteHandle();
}

void clsPal::CreateWebsafe() {
    if (!CreateBlankPalette(256)) return;
    MaxCount_ = 216;
    int i = 1;  // entry 0 stays black
    for (int b = 0; b <= 255; b += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int r = 0; r <= 255; r += 51)
                if (r | g | b) SetEntry(i++, uint8_t(r), uint8_t(g), uint8_t(b));
    RebuildPaletteHandle();
}

void clsPal::RaiseRowProgress(int32_t row, int32_t height) {
    if (height >= 2) Progress.Raise(basic::CLng(double(row) / double(height - 1) * 100.0));
}

// ---- first-come palette ----

void clsPal::CreatePalette256(clsDIB& inDIB, int32_t inColors) {
    (void)inColors;  // every caller passes 256; the palette always takes up to 256 colours
    try {
        const int32_t w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
        // Only 32-bit pixel memory can be viewed as pixels; anything else is left alone.
        if (!inDIB.DIBhDIB() || !inDIB.DIBBitsPtr() || w <= 0 || h <= 0 ||
            int64_t(inDIB.BytesPerScanline()) != int64_t(w) * 4)
            return;

        uint32_t list[256];
        int count = 0;
        // Open-addressed set over the list (at most 256 colours in 1,024 slots): same result
        // as searching the list, without 256 compares per pixel.
        uint32_t slots[1024];
        std::fill(std::begin(slots), std::end(slots), 0xFFFFFFFFu);
        uint32_t last = 0xFFFFFFFFu;

        PixelView view;
        MapDIBPixels(view, inDIB);
        bool full = false;
        for (int32_t y = 0; y < h && !full; ++y) {
            const uint32_t* row = view.Row(y);
            for (int32_t x = 0; x < w; ++x) {
                uint32_t p = row[x] & 0xFFFFFFu;
                if (p == last) continue;
                last = p;
                uint32_t s = (p * 2654435761u) >> 22;
                while (slots[s] != 0xFFFFFFFFu && slots[s] != p) s = (s + 1) & 1023;
                if (slots[s] == p) continue;
                slots[s] = p;
                // pixel bytes blue, green, red -> colour 0x00BBGGRR
                list[count++] = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
                if (count == 256) {
                    full = true;
                    break;
                }
            }
            if (!full) RaiseRowProgress(y, h);
        }
        view.Detach();
        ProgressEnd.Raise();

        if (!CreateBlankPalette(256)) return;
        for (int k = 0; k < count; ++k)
            SetEntry(k, uint8_t(list[k]), uint8_t(list[k] >> 8), uint8_t(list[k] >> 16));
        MaxCount_ = count;
        ProgressEnd.Raise();
        RebuildPaletteHandle();
    } catch (...) {
    }
}

// ---- optimal palette (octree) ----

int32_t clsPal::AllocateNode() {
    ++NodeCount;
    if (FreeNodeHead != 0) {
        int32_t n = FreeNodeHead;
        FreeNodeHead = NodePool[size_t(n)].NextNode;
        std::fill(std::begin(NodePool[size_t(n)].Children), std::end(NodePool[size_t(n)].Children), 0);
        return n;
    }
    int32_t poolSize = int32_t(NodePool.size()) - 1;
    if (NodeCount > poolSize) NodePool.resize(size_t(basic::CLng(NodeCount * 1.1)) + 1);
    return NodeCount;
}

void clsPal::FreeNode(int32_t node) {
    OctreeNode& n = NodePool[size_t(node)];
    n.NextNode = FreeNodeHead;
    FreeNodeHead = node;
    n.IsLeaf = false;
    n.InReducibleList = false;
    --NodeCount;
}

void clsPal::AddColorToTree(int32_t node, int depth, int rMin, int rMax, int gMin, int gMax, int bMin, int bMax,
                            uint8_t R, uint8_t G, uint8_t B) {
    for (;;) {
        // The halves share the middle value: min..mid and mid..max.
        int rMid = basic::CLng(rMin / 2.0 + rMax / 2.0);
        int gMid = basic::CLng(gMin / 2.0 + gMax / 2.0);
        int bMid = basic::CLng(bMin / 2.0 + bMax / 2.0);
        int rBit = R > rMid, gBit = G > gMid, bBit = B > bMid;
        if (rBit) rMin = rMid; else rMax = rMid;
        if (gBit) gMin = gMid; else gMax = gMid;
        if (bBit) bMin = bMid; else bMax = bMid;
        int slot = rBit + 2 * gBit + 4 * bBit;

        int32_t child = NodePool[size_t(node)].Children[slot];
        if (child == 0) {
            child = AllocateNode();  // may move the pool
            NodePool[size_t(node)].Children[slot] = child;
            NodePool[size_t(node)].PixelCount += 1;
            OctreeNode& c = NodePool[size_t(child)];
            c.IsLeaf = (depth == TreeLevels);
            c.NextNode = 0;
            c.PixelCount = 0;
            c.SumRed = c.SumGreen = c.SumBlue = 0;
        }
        OctreeNode& c = NodePool[size_t(child)];
        if (c.IsLeaf) {
            // A leaf keeps the colour of the first pixel that reached it.
            if (c.PixelCount == 0) {
                ++LeafCount;
                c.PixelCount = 1;
                c.SumRed = R;
                c.SumGreen = G;
                c.SumBlue = B;
            }
            return;
        }
        if (!c.InReducibleList) {
            c.NextNode = ReducibleHeads[depth];
            ReducibleHeads[depth] = child;
            c.InReducibleList = true;
        }
        node = child;
        ++depth;
        if (depth > 8) return;  // cannot happen with 4..8 levels
    }
}

bool clsPal::ReduceTree() {
    int d = TreeLevels;
    while (d >= 1 && ReducibleHeads[d] == 0) --d;
    if (d < 1) return false;
    int32_t node = ReducibleHeads[d];
    ReducibleHeads[d] = NodePool[size_t(node)].NextNode;
    int32_t sr = 0, sg = 0, sb = 0, cnt = 0;
    for (int i = 0; i < 8; ++i) {
        int32_t c = NodePool[size_t(node)].Children[i];
        if (!c) continue;
        const OctreeNode& ch = NodePool[size_t(c)];
        sr += ch.SumRed;
        sg += ch.SumGreen;
        sb += ch.SumBlue;
        cnt += ch.PixelCount;
        FreeNode(c);
        --LeafCount;
        NodePool[size_t(node)].Children[i] = 0;
    }
    OctreeNode& n = NodePool[size_t(node)];
    n.IsLeaf = true;
    n.SumRed = sr;
    n.SumGreen = sg;
    n.SumBlue = sb;
    n.PixelCount = cnt;
    ++LeafCount;
    return true;
}

void clsPal::CreateOptimal(clsDIB& inDIB, int32_t inMaxColors, int32_t inLevels, int32_t inPreserveColor) {
    if (!inDIB.DIBhDIB()) return;
    try {
        const int32_t w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
        clsDIB work;
        // Bottom-up 32-bit copy on white, whatever the depth of the image.
        if (!work.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true)) return;
        work.PaintFromDIBtoDIB(inDIB, work);

        inMaxColors = std::clamp(inMaxColors, int32_t(2), int32_t(256));
        bool preserve = false;
        uint8_t pR = 0, pG = 0, pB = 0;
        if (inPreserveColor >= 0 && inPreserveColor <= 0xFFFFFF && inMaxColors > 2) {
            --inMaxColors;
            preserve = true;
            pR = uint8_t(inPreserveColor);
            pG = uint8_t(inPreserveColor >> 8);
            pB = uint8_t(inPreserveColor >> 16);
        }
        inLevels = std::clamp(inLevels, int32_t(4), int32_t(8));

        NodePool.assign(51, OctreeNode{});
        std::fill(std::begin(ReducibleHeads), std::end(ReducibleHeads), 0);
        TreeLevels = uint8_t(inLevels);
        FreeNodeHead = 0;
        LeafCount = 0;
        NodeCount = 1;

        const uint32_t preservedPixel = uint32_t(pB) | uint32_t(pG) << 8 | uint32_t(pR) << 16;
        bool preservedFound = false;
        PixelView view;
        MapDIBPixels(view, work);
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t* row = view.Row(y);
            for (int32_t x = 0; x < w; ++x) {
                uint32_t p = row[x] & 0xFFFFFFu;
                if (preserve && p == preservedPixel) {
                    preservedFound = true;
                    continue;
                }
                AddColorToTree(1, 1, 0, 255, 0, 255, 0, 255, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
                while (LeafCount > inMaxColors)
                    if (!ReduceTree()) break;
            }
            RaiseRowProgress(y, h);
        }
        view.Detach();

        if (!CreateBlankPalette(256)) return;
        int32_t found = 0;
        for (size_t i = 1; i < NodePool.size(); ++i) {
            const OctreeNode& n = NodePool[i];
            if (!n.IsLeaf || n.PixelCount <= 0) continue;
            if (found < 256) {
                double c = n.PixelCount;
                SetEntry(found, uint8_t(std::clamp(basic::CLng(n.SumRed / c), 0, 255)),
                         uint8_t(std::clamp(basic::CLng(n.SumGreen / c), 0, 255)),
                         uint8_t(std::clamp(basic::CLng(n.SumBlue / c), 0, 255)));
            }
            ++found;
        }
        MaxCount_ = std::min(found, inMaxColors);
        if (preserve && preservedFound) {
            SetEntry(MaxCount_, pR, pG, pB);
            ++MaxCount_;
        }
        RebuildPaletteHandle();
        work.ClearUp();
        ProgressEnd.Raise();
    } catch (...) {
    }
}
