// Palettes: the entries and nearest colours, the standard, grey, halftone and web-safe palettes,
// and the optimal palette of an octree.
#include "codecs/clsPal.h"

#include "core/clsDIB.h"
#include "platform/basic/numeric.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Handles of rebuilt palettes: distinct per rebuild, never 0.
int32_t NextPaletteHandle() {
    // The atomic counter wraps to a negative value after INT32_MAX, so the count then restarts at
    // 1. Zero must stay unused, because NearestPaletteIndex reads hPal_ == 0 as "no palette
    // built".
    static std::atomic<int32_t> last{0};
    int32_t h = ++last;
    if (h <= 0) {
        last = 1;
        h = 1;
    }
    return h;
}

// Marks a cell whose candidate list has not been built. A real start offset cannot reach it:
// 32,768 cells of at most 256 candidates give 8,388,608 pool bytes.
constexpr uint32_t kCellUnset = 0xFFFFFFFFu;
// Five bits per channel remain, so there are 32 * 32 * 32 cells. The masks of 31, the shifts by 5
// and 10 and the table size of 1 << 15 depend on this value and must change with it.
constexpr int kCellShift = 3;  // 8 values per cell side

// (min + max) / 2 rounded to the nearest integer, halves to even.
inline int MidHalfEven(int lo, int hi) {
    // Range 0..255 sums to 255, q is 127 and odd, so the result is 128; range 0..1 gives q = 0,
    // which is even and stays 0.
    int s = lo + hi;
    int q = s >> 1;
    if ((s & 1) && (q & 1)) ++q;
    return q;
}

}  // namespace

clsPal::clsPal() = default;

clsPal::~clsPal() { ClearUp(); }

void clsPal::AllocateEntries(int count) { entries_.assign(size_t(count) * 4, 0); }

// There is no range check: the caller must have allocated entry i. Bytes are stored blue, green,
// red, zero, and every reader of entries_ relies on that order.
void clsPal::SetEntry(int i, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* e = &entries_[size_t(i) * 4];
    e[0] = b;
    e[1] = g;
    e[2] = r;
    e[3] = 0;
}

// Always allocates 256 black entries; inEntry only sets the count in use, so 1 becomes 2 and 300
// becomes 256. No handle is made, so callers fill the entries, correct MaxCount_ if needed and
// then call RebuildPaletteHandle.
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

// Copies only what fits in both arrays and never resizes inArr, so an empty array receives
// nothing.
void clsPal::GetPaletteFromPAL(std::vector<uint8_t>& inArr) const {
    size_t n = std::min(inArr.size(), entries_.size());
    if (n) std::memcpy(inArr.data(), entries_.data(), n);
}

// The limit is the allocated size, not MaxCount_, so unused entries can be read too; an index
// beyond the allocation gives 0.
uint8_t clsPal::rgbR(uint8_t inSeq) const { return inSeq < AllocatedEntries() ? entries_[inSeq * 4u + 2] : 0; }
uint8_t clsPal::rgbG(uint8_t inSeq) const { return inSeq < AllocatedEntries() ? entries_[inSeq * 4u + 1] : 0; }
uint8_t clsPal::rgbB(uint8_t inSeq) const { return inSeq < AllocatedEntries() ? entries_[inSeq * 4u] : 0; }

// The setters change entries_ only. Nearest-colour searches keep using the earlier snapshot until
// RebuildPaletteHandle runs again.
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

// The cell lists hold indices into palCopy_, so they must be dropped together with it. An empty
// cellStart_ makes the next search set up fresh tables.
void clsPal::DeletePaletteHandle() {
    hPal_ = 0;
    palCopy_.clear();
    cellStart_.clear();
    cellStart_.shrink_to_fit();
    cellCount_.clear();
    cellCount_.shrink_to_fit();
    cellPool_.clear();
    cellPool_.shrink_to_fit();
}

// Takes a snapshot of the entries in use, against which searches run. The handle is set last, so a
// failed copy leaves it at 0 and searches report -1.
void clsPal::RebuildPaletteHandle() {
    DeletePaletteHandle();
    int32_t n = std::min(MaxCount_, AllocatedEntries());
    if (n <= 0) return;  // a palette of no entries cannot be made
    try {
        palCopy_.assign(entries_.begin(), entries_.begin() + size_t(n) * 4);
    } catch (...) {
        DeletePaletteHandle();
        return;
    }
    hPal_ = NextPaletteHandle();
}

// Candidates of a cell: every entry whose nearest point of the cell is no farther than the
// best farthest point of any entry. The nearest entry of each colour in the cell, and every
// entry tied with it, is among them; keeping index order lets the lowest index win ties.
void clsPal::BuildCell(uint32_t cell) {
    // Undoes the packing done in NearestPaletteIndex and yields the lowest value of the cell on
    // each axis: cell 31778 is 2 + (1 << 5) + (31 << 10), so lo is 16, 8, 248.
    const int side = 1 << kCellShift;
    const int lo[3] = {int(cell & 31) << kCellShift, int((cell >> 5) & 31) << kCellShift,
                       int((cell >> 10) & 31) << kCellShift};  // red, green, blue
    const size_t n = palCopy_.size() / 4;
    // The fixed array needs a snapshot of at most 256 entries, which the palette builders here
    // respect.
    int32_t dmin[256], best = INT32_MAX;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = &palCopy_[i * 4];
        const int c[3] = {e[2], e[1], e[0]};
        int32_t mn = 0, mx = 0;
        for (int k = 0; k < 3; ++k) {
            int a = lo[k], b = lo[k] + side - 1;
            // d is the gap to the nearest edge, 0 inside the cell, and f the gap to the farthest
            // edge. For a cell side 16..23 and a component of 30, d is 7 and f is 14, adding 49 to
            // mn and 196 to mx.
            int d = c[k] < a ? a - c[k] : (c[k] > b ? c[k] - b : 0);
            int f = std::max(std::abs(c[k] - a), std::abs(c[k] - b));
            mn += d * d;
            mx += f * f;
        }
        dmin[i] = mn;
        best = std::min(best, mx);
    }
    cellStart_[cell] = uint32_t(cellPool_.size());
    // Sixteen bits are needed because all 256 entries may qualify, whereas an index stops at 255
    // and fits the byte pool.
    uint16_t count = 0;
    for (size_t i = 0; i < n; ++i)
        if (dmin[i] <= best) {
            cellPool_.push_back(uint8_t(i));
            ++count;
        }
    cellCount_[cell] = count;
}

// Finds the colour's cell, builds its candidate list on first use and compares squared distances
// within that list only. Searching fills shared tables, so simultaneous calls on one object need
// outside locking. Returns -1 without a built palette or when memory runs out.
int32_t clsPal::NearestPaletteIndex(uint8_t R, uint8_t G, uint8_t B) {
    if (!hPal_ || palCopy_.empty()) return -1;
    try {
        if (cellStart_.empty()) {
            cellStart_.assign(size_t(1) << 15, kCellUnset);
            cellCount_.assign(size_t(1) << 15, 0);
        }
        const uint32_t cell = uint32_t(R >> kCellShift) | uint32_t(G >> kCellShift) << 5 |
                              uint32_t(B >> kCellShift) << 10;
        if (cellStart_[cell] == kCellUnset) BuildCell(cell);
        // This pointer must be taken after BuildCell, which may move the pool as it grows.
        const uint8_t* cand = cellPool_.data() + cellStart_[cell];
        const int count = cellCount_[cell];
        int32_t bestD = INT32_MAX, bestI = -1;
        for (int k = 0; k < count; ++k) {
            const uint8_t* e = &palCopy_[size_t(cand[k]) * 4];
            int32_t db = e[0] - B, dg = e[1] - G, dr = e[2] - R;
            int32_t d = dr * dr + dg * dg + db * db;
            if (d < bestD) {
                bestD = d;
                bestI = cand[k];
            }
        }
        return bestI;
    } catch (...) {
        return -1;
    }
}

// The index comes from the snapshot but the colour from the live entries, so an entry edited since
// the last rebuild returns its new colour. With no match r2, g2 and b2 are left unchanged.
void clsPal::NearestPaletteColor(uint8_t R, uint8_t G, uint8_t B, uint8_t& r2, uint8_t& g2, uint8_t& b2) {
    int32_t idx = NearestPaletteIndex(R, G, B);
    if (idx < 0 || idx >= AllocatedEntries()) return;
    r2 = entries_[size_t(idx) * 4 + 2];
    g2 = entries_[size_t(idx) * 4 + 1];
    b2 = entries_[size_t(idx) * 4];
}

// Tests only that each used entry has equal components; the greys need not be in order or evenly
// spaced. An empty palette is not grey.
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
    // For entries 1 to 6 the index bits choose the channels set to 128: bit 0 red, bit 1 green,
    // bit 2 blue. Entry 5 is thus red plus blue; 7 departs from the pattern.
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
    // From entry 9 on, the bits of index - 8 choose the channels at 255 in the same way. Both
    // halves need 16 allocated entries.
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
        // Allocation zeroes the entries, so entry 0 is already black and only white has to be set.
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

// Rounds the request down to 2, 4, 16 or 256 greys, with anything below 4 giving 2. The step s is
// 255 / (n - 1), so the last grey is white: a request for 20 gives 16 greys, 0, 17, 34 up to 255.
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
    // CreateBlankPalette left the count at 256; it must be lowered before the rebuild, or the
    // unused black entries would join the snapshot.
    MaxCount_ = n;
    RebuildPaletteHandle();
}

// Levels 0 to 4 give 2 to 6 values per channel, and the count is that number cubed. Level 1 steps
// by 128 through 0, 128 and 256, making 3 values and 27 colours. Red varies fastest, then green,
// then blue.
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
                if (i < 256)  // a component of exactly 256 is stored as 255
                    SetEntry(i++, uint8_t(std::min(r, 255)), uint8_t(std::min(g, 255)), uint8_t(std::min(b, 255)));
    RebuildPaletteHandle();
}

void clsPal::CreateWebsafe() {
    if (!CreateBlankPalette(256)) return;
    MaxCount_ = 216;
    // The loop skips the black triple, so the other 215 colours fill entries 1 to 215. The result
    // equals halftone level 4.
    int i = 1;  // entry 0 stays black
    for (int b = 0; b <= 255; b += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int r = 0; r <= 255; r += 51)
                if (r | g | b) SetEntry(i++, uint8_t(r), uint8_t(g), uint8_t(b));
    RebuildPaletteHandle();
}

void clsPal::RaiseRowProgress(int32_t row, int32_t height) {
    // A single row is skipped because height - 1 would be a zero divisor. Otherwise the first row
    // reports 0 and the last 100.
    if (height >= 2) Progress.Raise(basic::CLng(double(row) / double(height - 1) * 100.0));
}

// ---- first-come palette ----

void clsPal::CreatePalette256(clsDIB& inDIB, int32_t inColors) {
    (void)inColors;  // every caller passes 256; the palette always takes up to 256 colours
    try {
        // The palette is the first 256 distinct colours in row order; later ones are ignored.
        // Until the scan has finished the old palette is untouched, so an early return keeps it.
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
        // Pixels are masked to 24 bits before use, so this all-ones value can mark an empty slot
        // without matching a colour. The same holds for the starting value of last.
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
                // The product wraps modulo 2^32 and its top 10 bits pick a slot from 0 to 1023. At
                // most 256 slots are ever filled, so the probing always meets an empty slot or the
                // colour itself.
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
        // The count may be 1 for an image of a single colour, below the minimum of 2 that
        // CreateBlankPalette applies.
        MaxCount_ = count;
        ProgressEnd.Raise();
        RebuildPaletteHandle();
    } catch (...) {
        // A palette that cannot be built keeps the entries made so far.
    }
}

// ---- optimal palette (octree) ----

int32_t clsPal::AllocateNode() {
    // NodeCount is the number of live nodes, root included. With an empty free list they occupy
    // exactly 1..NodeCount, so the raised count is itself the next unused index. Index 0 means "no
    // node" in child slots and lists.
    ++NodeCount;
    if (FreeNodeHead != 0) {
        int32_t n = FreeNodeHead;
        FreeNodeHead = NodePool[size_t(n)].NextNode;
        // Only the children are cleared here; AddColorToTree sets the other fields of a new node.
        std::fill(std::begin(NodePool[size_t(n)].Children), std::end(NodePool[size_t(n)].Children), 0);
        return n;
    }
    int32_t poolSize = int32_t(NodePool.size()) - 1;
    // Grows by about a tenth: the first pool has 51 elements, so node 51 resizes it to 57. Any
    // reference into NodePool is invalid afterwards.
    if (NodeCount > poolSize) NodePool.resize(size_t(basic::CLng(NodeCount * 1.1)) + 1);
    return NodeCount;
}

void clsPal::FreeNode(int32_t node) {
    // NextNode serves as the free-list link here and as the reducible-list link in a live inner
    // node. IsLeaf must be cleared because CreateOptimal scans the whole pool and would otherwise
    // take a freed node for a colour. The caller removes the parent's link.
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
        int rMid = MidHalfEven(rMin, rMax);
        int gMid = MidHalfEven(gMin, gMax);
        int bMid = MidHalfEven(bMin, bMax);
        // A value equal to the middle goes to the lower half. Colour 200, 100, 50 first meets
        // middles of 128 and takes slot 1; the next middles are 192, 64, 64, giving slot 1 + 2 =
        // 3.
        int rBit = R > rMid, gBit = G > gMid, bBit = B > bMid;
        if (rBit) rMin = rMid; else rMax = rMid;
        if (gBit) gMin = gMid; else gMax = gMid;
        if (bBit) bMin = bMid; else bMax = bMid;
        int slot = rBit + 2 * gBit + 4 * bBit;

        int32_t child = NodePool[size_t(node)].Children[slot];
        if (child == 0) {
            child = AllocateNode();  // may move the pool
            NodePool[size_t(node)].Children[slot] = child;
            // In an inner node this counts children created, not pixels. ReduceTree overwrites it
            // when the node becomes a leaf.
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
                // Only a new leaf has a count of 0. A leaf made by ReduceTree already has one, so
                // further colours reaching it are dropped and pixel frequency does not weight the
                // palette.
                ++LeafCount;
                c.PixelCount = 1;
                c.SumRed = R;
                c.SumGreen = G;
                c.SumBlue = B;
            }
            return;
        }
        if (!c.InReducibleList) {
            // Inner nodes are pushed at the head of their level's list, so ReduceTree merges the
            // latest one first.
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
    // The deepest listed level goes first, since nodes there have only leaves as children and
    // their sums can simply be added up.
    int d = TreeLevels;
    while (d >= 1 && ReducibleHeads[d] == 0) --d;
    // The root is never put in a list, so nothing is left to merge once all inner nodes below it
    // are leaves.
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
        // Each child removed lowers the count and the merged node adds one back: three children
        // save two leaves, but a single child saves none.
        --LeafCount;
        NodePool[size_t(node)].Children[i] = 0;
    }
    OctreeNode& n = NodePool[size_t(node)];
    n.IsLeaf = true;
    // Sums are kept undivided so that later merges stay weighted by the number of colours held.
    // Reds of 100 and 200 give 300 with count 2, which CreateOptimal turns into 150.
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
        // One place is set aside for the preserved colour, so a limit of 256 leaves 255 for the
        // tree. With a limit of 2 the request is ignored.
        if (inPreserveColor >= 0 && inPreserveColor <= 0xFFFFFF && inMaxColors > 2) {
            --inMaxColors;
            preserve = true;
            pR = uint8_t(inPreserveColor);
            pG = uint8_t(inPreserveColor >> 8);
            pB = uint8_t(inPreserveColor >> 16);
        }
        inLevels = std::clamp(inLevels, int32_t(4), int32_t(8));

        // Element 0 is never a node and the root is node 1, hence NodeCount starts at 1. List
        // heads from an earlier run index the old pool and must be reset with it.
        NodePool.assign(51, OctreeNode{});
        std::fill(std::begin(ReducibleHeads), std::end(ReducibleHeads), 0);
        TreeLevels = uint8_t(inLevels);
        FreeNodeHead = 0;
        LeafCount = 0;
        NodeCount = 1;

        // The preserved colour has red in its low byte while pixels have blue there, so 0x0000FF
        // becomes 0xFF0000 for the comparison.
        const uint32_t preservedPixel = uint32_t(pB) | uint32_t(pG) << 8 | uint32_t(pR) << 16;
        bool preservedFound = false;
        PixelView view;
        MapDIBPixels(view, work);
        bool havePrev = false;
        uint32_t prev = 0;
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t* row = view.Row(y);
            for (int32_t x = 0; x < w; ++x) {
                uint32_t p = row[x] & 0xFFFFFFu;
                // Inserting the colour just inserted again changes nothing in the tree.
                if (havePrev && p == prev) continue;
                havePrev = true;
                prev = p;
                // Keeping this colour out of the tree stops it from being averaged with others; it
                // is appended unchanged at the end, but only if the image contains it.
                if (preserve && p == preservedPixel) {
                    preservedFound = true;
                    continue;
                }
                AddColorToTree(1, 1, 0, 255, 0, 255, 0, 255, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
                // Reducing after each insertion bounds the tree's size during the scan. It has to
                // loop because merging a node with one child does not lower LeafCount.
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
        // With a small limit the tree can end with too many leaves, since the root is never
        // merged: a limit of 4 may leave 8, and the first 4 in pool order are used.
        MaxCount_ = std::min(found, inMaxColors);
        if (preserve && preservedFound) {
            // The reserved place keeps this index at 255 or below. If every pixel had the
            // preserved colour, found is 0 and it becomes the only entry.
            SetEntry(MaxCount_, pR, pG, pB);
            ++MaxCount_;
        }
        RebuildPaletteHandle();
        work.ClearUp();
        ProgressEnd.Raise();
    } catch (...) {
        // A palette that cannot be built keeps the entries made so far.
    }
}
