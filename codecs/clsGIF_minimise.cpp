// Smaller colour tables for an animation: frames moved onto the global table, entries that no
// pixel uses dropped, entries that repeat a colour merged.
#include "codecs/clsGIF.h"

#include "core/ArrayView2D.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

using Map256 = std::array<uint8_t, 256>;

// Marks the indices that occur as pixels of the frame; returns the highest marked index + 1 of
// the whole table (0 when nothing is marked).
int MarkPixels(const GIFFrameRecord& fr, bool used[256]) {
    // used is only added to, never cleared, so a caller can run several frames through one table
    // and take the last return value as the ceiling of them all.
    if (FrameHasPixels(fr)) {
        clsDIB& img = *fr.Image;
        ByteView v;
        MapDIBBytes(v, img);
        const int32_t w = img.DIBWidth(), h = img.DIBHeight();
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* row = v.Row(y);
            for (int32_t x = 0; x < w; ++x) used[row[x]] = true;
        }
        v.Detach();
    }
    for (int i = 255; i >= 0; --i)
        if (used[i]) return i + 1;
    return 0;
}

Map256 Identity() {
    Map256 m;
    for (int i = 0; i < 256; ++i) m[size_t(i)] = uint8_t(i);
    return m;
}

// Each pixel is looked up once by its old value, so a map that swaps two indices works. An
// identity map leaves the bitmap untouched.
void ApplyMap(clsDIB& img, const Map256& map) {
    if (!img.DIBhDIB() || img.DIBbpp() != 8 || map == Identity()) return;
    ByteView v;
    MapDIBBytes(v, img);
    const int32_t w = img.DIBWidth(), h = img.DIBHeight();
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = v.Row(y);
        for (int32_t x = 0; x < w; ++x) row[x] = map[row[x]];
    }
    v.Detach();
}
void ApplyMap(const GIFFrameRecord& fr, const Map256& map) {
    if (fr.Image) ApplyMap(*fr.Image, map);
}

// Entries are four bytes each; the fourth is not compared, though CopyEntry carries it along.
bool SameSlotColour(const GIFPaletteSlot& a, int i, const GIFPaletteSlot& b, int k) {
    const size_t p = size_t(i) * 4, q = size_t(k) * 4;
    return a[p] == b[q] && a[p + 1] == b[q + 1] && a[p + 2] == b[q + 2];
}

void CopyEntry(GIFPaletteSlot& to, int k, const GIFPaletteSlot& from, int i) {
    std::memcpy(to.data() + size_t(k) * 4, from.data() + size_t(i) * 4, 4);
}

int ClampEntries(int n) { return std::clamp(n, 0, 256); }

// scratch must already be as long as pal, since the copy does not grow it; the callers here
// allocate 1024 bytes, 256 entries of four.
void SetImageTable(const GIFFrameRecord& fr, const GIFPaletteSlot& pal, std::vector<uint8_t>& scratch) {
    if (!fr.Image || !fr.Image->DIBhDIB()) return;
    std::copy(pal.begin(), pal.end(), scratch.begin());
    fr.Image->SetPaletteToDIB8BPP(scratch);
}

// Matches the frame's entries to entries of G (g in use) and appends the rest. On success the
// frame's pixels and transparent index are renumbered into G; false changes nothing.
bool MoveOnto(GIFFrameRecord& fr, GIFControlRecord& gc, GIFPaletteSlot& G, int& g) {
    bool used[256] = {};
    // Pixels may use indices past the declared entry count. Those entries must move too, or the
    // pixels would take on whatever colour G has there.
    int l = std::max(ClampEntries(fr.PaletteEntries), MarkPixels(fr, used));
    const uint8_t t = uint8_t(gc.TransparentIndex);
    // A transparent index beyond the entries must still get a place of its own.
    if (gc.UseTransparentColor) l = std::max(l, int(t) + 1);
    // Each entry of G is matched at most once per frame. Two entries of equal colour in the frame
    // thus get two places in G, which keeps a transparent entry apart from a visible twin.
    bool taken[256] = {};
    bool matched[256] = {};
    Map256 map = Identity();
    int matches = 0;
    for (int i = 0; i < l; ++i)
        for (int k = 0; k < g; ++k)
            if (!taken[k] && SameSlotColour(fr.Palette, i, G, k)) {
                taken[k] = true;
                matched[i] = true;
                map[size_t(i)] = uint8_t(k);
                ++matches;
                break;
            }
    // Checked before G or the frame is touched. With g = 250 and l = 8, one match leaves 7 entries
    // for 6 places and fails; two matches leave 6, which fill G to 256.
    if (l - matches > 256 - g) return false;
    for (int i = 0; i < l; ++i)
        if (!matched[i]) {
            CopyEntry(G, g, fr.Palette, i);
            map[size_t(i)] = uint8_t(g);
            ++g;
        }
    ApplyMap(fr, map);
    // Pixels and transparent index go through the same map, so transparent pixels stay
    // transparent. The frame's own Palette is still the old one here; the callers replace it with
    // G.
    gc.TransparentIndex = map[t];
    return true;
}

// The used entries packed from 0 in ascending order. False when every one of the n entries is
// used (nothing to change).
struct Packed {
    // Map holds the new number of an old index and means something only where Kept is true;
    // dropped indices read as 0.
    GIFPaletteSlot Pal{};
    int Count = 0;
    Map256 Map{};
    bool Kept[256] = {};
};
bool PackUsed(const GIFPaletteSlot& pal, int n, const bool used[256], Packed& out) {
    int kept = 0;
    for (int i = 0; i < 256; ++i) kept += used[i] ? 1 : 0;
    // The range is stretched to the highest used index, so a pixel beyond the declared count keeps
    // its entry.
    const int n2 = std::max(n, [&] {
        for (int i = 255; i >= 0; --i)
            if (used[i]) return i + 1;
        return 0;
    }());
    if (kept == n2 && n2 == n) return false;
    out = Packed{};
    // No pixels at all: entry 0 stays so that the table is not empty. Kept remains false
    // throughout, which makes TranslateTransparent clear the flag.
    if (kept == 0) {
        CopyEntry(out.Pal, 0, pal, 0);
        out.Count = 1;
        return true;
    }
    // With n = 4 and only 0 and 2 used, entry 2 moves to place 1, Count becomes 2, and entries 1
    // and 3 are dropped.
    int p = 0;
    for (int i = 0; i < n2; ++i)
        if (used[i]) {
            CopyEntry(out.Pal, p, pal, i);
            out.Map[size_t(i)] = uint8_t(p++);
            out.Kept[i] = true;
        }
    out.Count = p;
    return true;
}

// A dropped transparent entry: no pixel can be transparent, so the flag goes.
void TranslateTransparent(GIFControlRecord& gc, const Packed& pk) {
    const uint8_t t = uint8_t(gc.TransparentIndex);
    if (pk.Kept[t]) {
        gc.TransparentIndex = pk.Map[t];
    } else {
        gc.UseTransparentColor = false;
        gc.TransparentIndex = 0;
    }
}

// The duplicate search over entries 0..n-1; protected entries take no part. Fills outPal and
// the entry map and returns true when an entry was removed.
bool MergeDuplicates(const GIFPaletteSlot& pal, int n, const bool protect[256], GIFPaletteSlot& outPal,
                     clsGIF::EntryMapTable& em) {
    // Sorting brings equal colours together, each run keeps one unprotected entry, and the rest
    // are renumbered to it. For red, blue, red, green the second red goes: entry 2 maps to 0,
    // entry 3 to 2, and em holds the rows {2, 0} and {3, 2}. When nothing is removed, outPal and
    // em are left as they were.
    if (n <= 0) return false;
    std::vector<clsGIF::PaletteSortRow> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const size_t p = size_t(i) * 4;
        // The palette bytes are in blue, green, red order, hence the reversed offsets.
        rows[size_t(i)].Key = clsGIF::PaletteSortKey(pal[p + 2], pal[p + 1], pal[p]);
        rows[size_t(i)].Entry = i;
    }
    int lo = 0, hi = n - 1;
    clsGIF::QuickSortKeys(rows, lo, hi);

    int target[256];
    bool removed[256] = {};
    for (int i = 0; i < 256; ++i) target[i] = i;
    bool any = false;
    for (int i = 0; i < n;) {
        int j = i;
        while (j + 1 < n && rows[size_t(j + 1)].Key == rows[size_t(i)].Key) ++j;
        int survivor = -1;
        // The last unprotected entry of the run survives. A protected one is neither removed nor
        // chosen, so a run with just one unprotected entry loses nothing.
        for (int k = j; k >= i && survivor < 0; --k)
            if (!protect[rows[size_t(k)].Entry]) survivor = rows[size_t(k)].Entry;
        if (survivor >= 0)
            for (int k = i; k <= j; ++k) {
                int e = rows[size_t(k)].Entry;
                if (e != survivor && !protect[e]) {
                    removed[e] = true;
                    target[e] = survivor;
                    any = true;
                }
            }
        i = j + 1;
    }
    if (!any) return false;

    outPal.fill(0);
    int newNum[256];
    int p = 0;
    for (int e = 0; e < n; ++e)
        if (!removed[e]) {
            CopyEntry(outPal, p, pal, e);
            newNum[e] = p++;
        }
    // Needs its own pass: a survivor can have a higher index than the entry it replaces, so its
    // new number may not be known in the pass above.
    for (int e = 0; e < n; ++e)
        if (removed[e]) newNum[e] = newNum[target[e]];
    // The rows are reset to -1 first because EntryMapLookup stops at the first -1; stale rows of
    // an earlier merge would otherwise be applied again.
    for (auto& row : em) {
        row[0] = -1;
        row[1] = 0;
    }
    size_t r = 0;
    // Only entries whose number changes get a row; the lookup starts from identity and covers the
    // others.
    for (int e = 0; e < n; ++e)
        if (newNum[e] != e) em[r++] = {int16_t(e), int16_t(newNum[e])};
    return true;
}

// The entry map as a lookup table: the first row naming a value decides.
Map256 EntryMapLookup(const clsGIF::EntryMapTable& em) {
    Map256 m = Identity();
    bool set[256] = {};
    for (const auto& row : em) {
        if (row[0] == -1) break;
        // Values outside 0 to 255 would index past the tables, so they are skipped without ending
        // the list.
        if (row[0] < 0 || row[0] > 255 || set[row[0]]) continue;
        set[row[0]] = true;
        m[size_t(row[0])] = uint8_t(row[1]);
    }
    return m;
}

}  // namespace

std::vector<int> clsGIF::FramesUsingGlobal() const {
    std::vector<int> out;
    for (int n = 1; n <= FramesCount_ && ValidFrame(n); ++n)
        if (!Frames_[size_t(n)].LocalPaletteUsed) out.push_back(n);
    return out;
}

// ---- onto the global palette ----

void clsGIF::GlobalPaletteToMoveOnto(GIFPaletteSlot& G, int& g) {
    // Works on a copy: the stored table changes only when a caller commits G after a successful
    // MoveOnto.
    G = GIFPaletteSlot{};
    g = 0;
    if (!GlobalPaletteExists_) {
        GlobalPaletteEntries_ = 0;
        return;
    }
    G = GlobalPalette_;
    bool used[256] = {};
    int ceiling = 0;
    // Plain assignment is enough, because used gathers all the frames and each return value covers
    // what has been marked so far.
    for (int n : FramesUsingGlobal()) ceiling = MarkPixels(Frames_[size_t(n)], used);
    // Appended entries must not land on indices the global frames' pixels already use.
    g = std::max(ClampEntries(GlobalPaletteEntries_), ceiling);
}

// Entries already in G keep their indices and new ones are appended, so frames that already use
// the global table need no renumbering. Returns false if the frame has no palette of its own or
// its entries do not fit.
bool clsGIF::FrameToGlobalPalette(int inFrame) {
    try {
        if (!ValidFrame(inFrame) || inFrame > FramesCount_) return false;
        GIFFrameRecord& fr = Frames_[size_t(inFrame)];
        if (!fr.LocalPaletteUsed) return false;
        GIFPaletteSlot G{};
        int g = 0;
        GlobalPaletteToMoveOnto(G, g);
        // Allocated before MoveOnto so that running out of memory here leaves the frame unchanged.
        std::vector<uint8_t> scratch(1024);
        if (!MoveOnto(fr, Controls_[size_t(inFrame)], G, g)) return false;
        GlobalPaletteEntries_ = int16_t(g);
        GlobalPaletteExists_ = true;
        GlobalPalette_ = G;
        fr.LocalPaletteUsed = false;
        fr.PaletteEntries = int16_t(g);
        fr.Palette = G;
        SetImageTable(fr, G, scratch);
        return true;
    } catch (...) {
        return false;
    }
}

int16_t clsGIF::LocalToGlobalPalettes() {
    int16_t moved = 0;
    try {
        GIFPaletteSlot G{};
        int g = 0;
        GlobalPaletteToMoveOnto(G, g);
        std::vector<uint8_t> scratch(1024);
        for (int n = 1; n <= FramesCount_ && ValidFrame(n); ++n) {
            GIFFrameRecord& fr = Frames_[size_t(n)];
            if (!fr.LocalPaletteUsed) continue;
            if (!MoveOnto(fr, Controls_[size_t(n)], G, g)) continue;  // a later frame may still fit
            // Committed after each frame, so the stored table already covers every frame moved so
            // far if a later one throws.
            GlobalPalette_ = G;
            GlobalPaletteEntries_ = int16_t(g);
            GlobalPaletteExists_ = true;
            fr.LocalPaletteUsed = false;
            ++moved;
        }
        // G may have grown after a frame was moved, so all global frames receive the final table
        // at the end, including those that were global from the start.
        if (moved > 0)
            for (int n : FramesUsingGlobal()) {
                GIFFrameRecord& fr = Frames_[size_t(n)];
                fr.PaletteEntries = int16_t(g);
                fr.Palette = G;
                SetImageTable(fr, G, scratch);
            }
    } catch (...) {
        // Frames not reached keep their own palettes; the count says how many moved.
    }
    return moved;
}

// ---- unused entries ----

bool clsGIF::RemoveUnusedGlobalEntries() {
    // The result tells whether a global table exists afterwards, not whether entries were removed:
    // true also when all were in use, false when no frame uses the table and it is dropped.
    try {
        if (!GlobalPaletteExists_) return false;
        std::vector<int> frames = FramesUsingGlobal();
        if (frames.empty()) {
            GlobalPaletteExists_ = false;
            GlobalPaletteEntries_ = 0;
            GlobalPaletteSorted_ = false;
            GlobalPalette_.fill(0);
            return false;
        }
        bool used[256] = {};
        // All global frames are marked before anything is packed, since an entry unused in one
        // frame may be needed by another.
        for (int n : frames) MarkPixels(Frames_[size_t(n)], used);
        Packed pk;
        if (!PackUsed(GlobalPalette_, ClampEntries(GlobalPaletteEntries_), used, pk)) return true;
        std::vector<uint8_t> scratch(1024);
        GlobalPalette_ = pk.Pal;
        GlobalPaletteEntries_ = int16_t(pk.Count);
        const uint8_t bg = BgdColorIndex();
        // The background index follows its entry; if no pixel used that entry, it falls back to 0.
        BgdColorIndex(pk.Kept[bg] ? pk.Map[bg] : uint8_t(0));
        for (int n : frames) {
            GIFFrameRecord& fr = Frames_[size_t(n)];
            fr.Palette = pk.Pal;
            fr.PaletteEntries = int16_t(pk.Count);
            SetImageTable(fr, pk.Pal, scratch);
            ApplyMap(fr, pk.Map);
            TranslateTransparent(Controls_[size_t(n)], pk);
        }
        return true;
    } catch (...) {
        return GlobalPaletteExists_;
    }
}

bool clsGIF::RemoveUnusedLocalEntries(int inFrame) {
    try {
        if (!ValidFrame(inFrame)) return false;
        GIFFrameRecord& fr = Frames_[size_t(inFrame)];
        // A frame on the global table is refused: packing its copy alone would break the shared
        // numbering. True means the frame has a local table, even if nothing was removed.
        if (!fr.LocalPaletteUsed) return false;
        bool used[256] = {};
        MarkPixels(fr, used);
        Packed pk;
        if (!PackUsed(fr.Palette, ClampEntries(fr.PaletteEntries), used, pk)) return true;
        std::vector<uint8_t> scratch(1024);
        fr.Palette = pk.Pal;
        fr.PaletteEntries = int16_t(pk.Count);
        SetImageTable(fr, pk.Pal, scratch);
        ApplyMap(fr, pk.Map);
        TranslateTransparent(Controls_[size_t(inFrame)], pk);
        return true;
    } catch (...) {
        return true;
    }
}

// ---- duplicate entries ----

bool clsGIF::RemoveDuplicateGlobalEntries() {
    try {
        if (!GlobalPaletteExists_) return false;
        std::vector<int> frames = FramesUsingGlobal();
        bool used[256] = {};
        int ceiling = 0;
        for (int n : frames) ceiling = MarkPixels(Frames_[size_t(n)], used);
        const int n = std::max(ClampEntries(GlobalPaletteEntries_), ceiling);
        bool protect[256] = {};
        if (int t = GlobalTransparentColorIndex(); t >= 0 && t <= 255) protect[t] = true;
        // Every global frame's own transparent entry too: merging it with a visible twin would
        // make visible pixels of that frame transparent.
        for (int f : frames)
            if (Controls_[size_t(f)].UseTransparentColor) protect[uint8_t(Controls_[size_t(f)].TransparentIndex)] = true;
        GIFPaletteSlot pal{};
        // Also fills EntryMap_, which RemapFrameByTable reads below, so no other merge may run
        // before the frames are remapped.
        if (!MergeDuplicates(GlobalPalette_, n, protect, pal, EntryMap_)) return true;
        const Map256 m = EntryMapLookup(EntryMap_);
        GlobalPalette_ = pal;
        // The count is only ever raised here, to cover pixels past the old end. Places freed by
        // the merge remain in the table as zero entries.
        if (n > GlobalPaletteEntries_) GlobalPaletteEntries_ = int16_t(n);
        BgdColorIndex(m[BgdColorIndex()]);
        for (int f : frames) {
            GIFFrameRecord& fr = Frames_[size_t(f)];
            fr.Palette = pal;
            if (fr.Image) RemapFrameByTable(*fr.Image);
            GIFControlRecord& gc = Controls_[size_t(f)];
            // A protected entry is not merged but can still move down when entries before it are
            // removed, so its index needs the map as well.
            gc.TransparentIndex = m[uint8_t(gc.TransparentIndex)];
        }
        return true;
    } catch (...) {
        return true;
    }
}

bool clsGIF::RemoveDuplicateLocalEntries(int inFrame) {
    try {
        if (!ValidFrame(inFrame)) return false;
        GIFFrameRecord& fr = Frames_[size_t(inFrame)];
        GIFControlRecord& gc = Controls_[size_t(inFrame)];
        bool used[256] = {};
        // Entries that pixels use beyond the declared count take part too; otherwise they would be
        // missing from the rebuilt palette.
        const int n = std::max(ClampEntries(fr.PaletteEntries), MarkPixels(fr, used));
        bool protect[256] = {};
        if (gc.UseTransparentColor) protect[uint8_t(gc.TransparentIndex)] = true;
        GIFPaletteSlot pal{};
        if (!MergeDuplicates(fr.Palette, n, protect, pal, EntryMap_)) return true;
        fr.Palette = pal;
        if (n > fr.PaletteEntries) fr.PaletteEntries = int16_t(n);
        if (fr.Image) RemapFrameByTable(*fr.Image);
        gc.TransparentIndex = EntryMapLookup(EntryMap_)[uint8_t(gc.TransparentIndex)];
        return true;
    } catch (...) {
        return true;
    }
}

// Depends on the EntryMap_ left by the latest merge that removed something.
void clsGIF::RemapFrameByTable(clsDIB& inDIB) {
    ApplyMap(inDIB, EntryMapLookup(EntryMap_));
}

// ---- sorting ----

std::string clsGIF::PaletteSortKey(uint8_t inR, uint8_t inG, uint8_t inB) {
    char buf[12];
    // Three digits with leading zeros make text order equal to number order, blue first, then
    // green, then red. R 255, G 0, B 16 gives "016 000 255", 11 characters and the terminator.
    std::snprintf(buf, sizeof buf, "%03u %03u %03u", unsigned(inB), unsigned(inG), unsigned(inR));
    return std::string(buf, 11);
}

bool clsGIF::KeyLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// The survivor of a run of equal colours depends on where this sort leaves equal keys, so it
// is kept exactly as it is.
void clsGIF::QuickSortKeys(std::vector<PaletteSortRow>& rows, int& lo, int& hi) {
    // Empty and single-row ranges end here, as do bounds outside rows. lo and hi are references
    // but are never assigned.
    if (hi <= lo || lo < 0 || size_t(hi) >= rows.size()) return;
    int i = lo, j = hi;
    // A copy, because the swaps below can move the pivot's row.
    const std::string pivot = rows[size_t((lo + hi) / 2)].Key;
    while (i <= j) {
        while (KeyLess(rows[size_t(i)].Key, pivot)) {
            ++i;
            // The breaks at hi and lo keep both scans inside the range.
            if (i == hi) break;
        }
        while (KeyLess(pivot, rows[size_t(j)].Key)) {
            --j;
            if (j == lo) break;
        }
        // Equal keys stop both scans and are swapped too. Two equal rows 0 and 1 come out as 1, 0,
        // so MergeDuplicates, taking the last of the run, keeps entry 0.
        if (i <= j) {
            std::swap(rows[size_t(i)], rows[size_t(j)]);
            ++i;
            --j;
        }
    }
    if (lo < j) QuickSortKeys(rows, lo, j);
    if (i < hi) QuickSortKeys(rows, i, hi);
}
