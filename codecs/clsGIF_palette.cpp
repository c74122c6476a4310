// Palette changes of an animation together with the pixels that use them: reductions to an
// optimal palette, remapping, moving the transparent entry, deleting and adding entries, and
// bringing the palette bookkeeping into a consistent state.
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"

#include <algorithm>
#include <cstring>

namespace {

// Renumbers palettes and the 8-bit pixels that index them together, so that a pixel still points
// at its colour. A reduction gathers the table entries of its frames, quantises them and hands the
// result to RemapFramesShared, which rewrites pixels, transparent indices and each frame's palette
// copy. Moves and deletions skip the quantiser and shift indices through a 256-entry map. A
// palette slot keeps four bytes per entry: blue, green, red, 0. Frames on the global palette hold
// their own copy of it, so a change to the global slot must be copied back to them. Frame numbers
// start at 1.
int ClampCount(int n) { return n < 0 ? 0 : (n > 256 ? 256 : n); }

bool SameColour(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Nearest of entries 0..limit - 1 of a slot (squared distance, lowest index on a tie).
int NearestInSlot(const GIFPaletteSlot& p, int limit, const uint8_t* bgr) {
    int best = 0;
    // A negative distance means that nothing has been compared yet. With a limit of 0 the loop
    // does not run and the answer is 0.
    int64_t bestD = -1;
    for (int i = 0; i < limit; ++i) {
        int db = int(p[size_t(i) * 4]) - bgr[0], dg = int(p[size_t(i) * 4 + 1]) - bgr[1],
            dr = int(p[size_t(i) * 4 + 2]) - bgr[2];
        int64_t d = int64_t(db) * db + int64_t(dg) * dg + int64_t(dr) * dr;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// Clears the slot first, so entries the palette has not allocated read as black instead of keeping
// old bytes. At most 256 entries are copied, as a slot has no room for more.
void CopyPalBytes(clsPal& p, GIFPaletteSlot& out) {
    out.fill(0);
    if (uint8_t* src = p.PalettePtr()) std::memcpy(out.data(), src, size_t(std::min(p.AllocatedEntries(), 256)) * 4);
}

}  // namespace

// ---- pixels ----

void clsGIF::ApplyIndexMap(clsDIB& inDIB, const IndexMap& inMap) {
    // Without 8-bit pixels the map has no meaning, so an empty bitmap or another depth is left
    // untouched.
    if (!inDIB.DIBhDIB() || inDIB.DIBbpp() != 8 || !inDIB.DIBBitsPtr()) return;
    const int32_t w = inDIB.DIBWidth(), h = inDIB.DIBHeight(), stride = inDIB.BytesPerScanline();
    uint8_t* bits = inDIB.DIBBitsPtr();
    const uint8_t* m = inMap.data();
    for (int32_t y = 0; y < h; ++y) {
        // Rows are found by stride and only the first w bytes are mapped, which leaves padding
        // bytes at the end of a row alone.
        uint8_t* row = bits + size_t(y) * stride;
        for (int32_t x = 0; x < w; ++x) row[x] = m[row[x]];
    }
}

void clsGIF::RemapFrameIndices(clsDIB& inDIB, const IndexMap& inMap) { ApplyIndexMap(inDIB, inMap); }

// Renumbers pixels for an entry that moves while those in between close up by one. Moving 5 to 2
// maps 5 to 2, 2 to 3, 3 to 4 and 4 to 5; moving 2 to 5 maps 2 to 5, 3 to 2, 4 to 3 and 5 to 4.
// MoveSlotEntry has to make the same move on the palette, or the pixels change colour.
void clsGIF::ShiftIndicesForMove(clsDIB& inDIB, int inFrom, int inTo) {
    if (inFrom == inTo || inFrom < 0 || inFrom > 255 || inTo < 0 || inTo > 255) return;
    IndexMap m;
    for (int i = 0; i < 256; ++i) m[size_t(i)] = uint8_t(i);
    m[size_t(inFrom)] = uint8_t(inTo);
    if (inTo < inFrom)
        for (int i = inTo; i < inFrom; ++i) m[size_t(i)] = uint8_t(i + 1);
    else
        for (int i = inFrom + 1; i <= inTo; ++i) m[size_t(i)] = uint8_t(i - 1);
    ApplyIndexMap(inDIB, m);
}

void clsGIF::ShiftIndicesForDelete(clsDIB& inDIB, int inPos, int inReplacement) {
    if (inPos < 0 || inPos > 255) return;
    // The replacement is given in the numbering from before the deletion, so one above the deleted
    // position drops by one as well. Deleting 3 with replacement 7 sends pixels of value 3 to 6,
    // where the old entry 7 now lies. A replacement equal to the deleted position picks the entry
    // that slides into its place.
    int r = std::clamp(inReplacement, 0, 255);
    IndexMap m;
    for (int i = 0; i < 256; ++i) m[size_t(i)] = uint8_t(i > inPos ? i - 1 : i);
    m[size_t(inPos)] = uint8_t(r > inPos ? r - 1 : r);
    ApplyIndexMap(inDIB, m);
}

void clsGIF::BuildNearestIndexMap(clsPal& inOld, clsPal& inNew, IndexMap& outMap) {
    // Old indices at or above the old palette's count keep the 0 set here, and so does a colour
    // for which no nearest entry is found. The map therefore has a defined target for each
    // possible pixel byte.
    outMap.fill(0);
    const int n = std::min(ClampCount(inOld.MaxCount()), inOld.AllocatedEntries());
    for (int k = 0; k < n; ++k) {
        int32_t i = inNew.NearestPaletteIndex(inOld.rgbR(uint8_t(k)), inOld.rgbG(uint8_t(k)), inOld.rgbB(uint8_t(k)));
        outMap[size_t(k)] = uint8_t(i < 0 ? 0 : i);
    }
}

// ---- gathering and the optimal palette ----

std::vector<int> clsGIF::GlobalFrames() const {
    // Without a global palette the list is empty, so callers that loop over it do nothing.
    return GlobalPaletteExists_ ? FramesUsingGlobal() : std::vector<int>{};
}

void clsGIF::GatherColours(const std::vector<int>& inFrames, std::vector<uint8_t>& outBGRA,
                           bool& outAnyTransparent) const {
    outBGRA.clear();
    outAnyTransparent = false;
    for (int n : inFrames) {
        if (!ValidFrame(n)) continue;
        const GIFFrameRecord& fr = Frames_[size_t(n)];
        const GIFControlRecord& gc = Controls_[size_t(n)];
        // The transparent index counts only while its flag is set; -1 matches no entry in the loop
        // below.
        const int t = gc.UseTransparentColor ? int(uint8_t(gc.TransparentIndex)) : -1;
        if (t >= 0) outAnyTransparent = true;
        const int cnt = ClampCount(fr.PaletteEntries);
        for (int k = 0; k < cnt; ++k) {
            // A transparent entry's colour is never shown, so it must not use up a place in the
            // reduced palette. The flag set above tells the caller to keep one entry free for it
            // instead.
            if (k == t) continue;
            const uint8_t* e = &fr.Palette[size_t(k) * 4];
            // Table entries are gathered, not pixels: an entry counts once per frame however many
            // pixels use it, and even when none does. Colours shared by several frames are
            // repeated and so weigh more.
            outBGRA.insert(outBGRA.end(), {e[0], e[1], e[2], 0});
        }
    }
}

std::unique_ptr<clsPal> clsGIF::OptimalFromColours(const std::vector<uint8_t>& inBGRA, int inMaxColors,
                                                   bool inReserve) {
    auto pal = std::make_unique<clsPal>();
    // The limit is held to 2 to 256, the range of sizes a GIF colour table can have.
    const int max = std::clamp(inMaxColors, 2, 256);
    const int32_t count = int32_t(inBGRA.size() / 4);
    // With no colours there is nothing to quantise, so the caller gets a blank palette of two
    // entries and never a null pointer.
    if (count < 1) {
        pal->CreateBlankPalette(2);
        return pal;
    }
    // The quantiser works on a bitmap, so the colours are laid out as a single row of 32-bit
    // pixels, one per colour. Rows of that depth need no padding, which is why one plain copy
    // fills it.
    clsDIB q;
    if (!q.CreateBlankDIB(count, 1, 32, 0, false, true) || !q.DIBBitsPtr()) {
        pal->CreateBlankPalette(2);
        return pal;
    }
    std::memcpy(q.DIBBitsPtr(), inBGRA.data(), size_t(count) * 4);
    // When a transparent entry is needed the quantiser gets one colour less, and the count is then
    // raised by one to make room at the end. With a maximum of 16 it may use 15; if it returns 10,
    // the count becomes 11 and entry 10 is the free one. RemapFramesShared relies on that free
    // entry being the last.
    pal->CreateOptimal(q, inReserve ? max - 1 : max, 8, -1);
    // With a maximum of 2 the quantiser already gives 2: its last colour is then the room.
    if (inReserve && pal->MaxCount() < max) pal->MaxCount(pal->MaxCount() + 1);
    return pal;
}

std::unique_ptr<clsPal> clsGIF::BuildOptimalPalette(int inMaxColors) {
    try {
        std::vector<int> all;
        // The list stops at the first frame number that is not valid, so the frames used are an
        // unbroken run from 1.
        for (int n = 1; n <= FramesCount_ && ValidFrame(n); ++n) all.push_back(n);
        std::vector<uint8_t> colours;
        bool anyT = false;
        GatherColours(all, colours, anyT);
        return OptimalFromColours(colours, inMaxColors, anyT);
    } catch (...) {
        // A failure still yields a palette, because ReduceGlobalPalette dereferences the result
        // without a test.
        auto pal = std::make_unique<clsPal>();
        pal->CreateBlankPalette(2);
        return pal;
    }
}

// ---- remapping ----

int clsGIF::RemapFramesShared(const std::vector<int>& inFrames, clsPal& inPal, bool inTranspFromGlobal,
                              bool inUpdatePal, GIFPaletteSlot& outSlot) {
    CopyPalBytes(inPal, outSlot);
    int count = std::clamp(int(inPal.MaxCount()), 1, 256);
    const int last = count - 1;  // the reserved entry, when the palette was built with one
    // First pass: every transparent frame's new transparent index. The reserved entry takes the
    // first transparent colour not among the other entries; a frame whose colour is not there
    // either shares that entry too, as its colour is never shown.
    std::vector<int> newT(inFrames.size(), -1);
    // Shared by all frames of the call: the last entry can store only one colour, that of the
    // first frame that needs it.
    bool reservedTaken = false, anyTransparent = false;
    for (size_t i = 0; i < inFrames.size(); ++i) {
        const int n = inFrames[i];
        const GIFControlRecord& gc = Controls_[size_t(n)];
        if (!gc.UseTransparentColor) continue;
        anyTransparent = true;
        const int ti = uint8_t(gc.TransparentIndex);
        // Frames on the global palette look their transparent colour up in the global slot, others
        // in their own copy. Both must still hold the old colours here, so callers replace the
        // global slot only after this method returns.
        const uint8_t* T = inTranspFromGlobal ? &GlobalPalette_[size_t(ti) * 4] : &Frames_[size_t(n)].Palette[size_t(ti) * 4];
        int s = -1;
        // The last entry is left out of the search because it is the free one and its present
        // colour means nothing. With a count of 1 there is nothing to search and entry 0 itself is
        // taken.
        for (int k = 0; k < last; ++k)
            if (SameColour(&outSlot[size_t(k) * 4], T)) {
                s = k;
                break;
            }
        if (s < 0) {
            if (!reservedTaken) {
                std::memcpy(&outSlot[size_t(last) * 4], T, 3);
                reservedTaken = true;
            }
            s = last;
        }
        newT[i] = s;
    }
    // The reserved entry is released once, when no frame needed it.
    if (anyTransparent && !reservedTaken && count > 1) --count;
    // Carries the stored colour and the final count back into the caller's palette. Without this
    // step inPal may still count the released entry, which the check against count in the second
    // pass catches.
    if (inUpdatePal) {
        if (reservedTaken) {
            inPal.rgbB(uint8_t(last), outSlot[size_t(last) * 4]);
            inPal.rgbG(uint8_t(last), outSlot[size_t(last) * 4 + 1]);
            inPal.rgbR(uint8_t(last), outSlot[size_t(last) * 4 + 2]);
        }
        inPal.MaxCount(count);
    }

    for (size_t i = 0; i < inFrames.size(); ++i) {
        const int n = inFrames[i];
        GIFFrameRecord& fr = Frames_[size_t(n)];
        GIFControlRecord& gc = Controls_[size_t(n)];
        clsPal old;
        // The old palette is rebuilt from the frame's own copy, with at least two entries. The
        // copy below is a full 1024-byte slot whatever the count, so the palette's buffer must
        // have room for 256 entries.
        const int oldCount = std::max(2, ClampCount(fr.PaletteEntries));
        if (uint8_t* p = old.CreateBlankPalette(oldCount)) std::memcpy(p, fr.Palette.data(), 1024);
        IndexMap map;
        BuildNearestIndexMap(old, inPal, map);
        // An opaque colour never lands on the entry that holds a stored transparent colour.
        const int stored = reservedTaken ? last : -1;
        const int ti = gc.UseTransparentColor ? int(uint8_t(gc.TransparentIndex)) : -1;
        for (int k = 0; k < oldCount; ++k) {
            if (k == ti) continue;
            int m = map[size_t(k)];
            // The first lookup searched the whole of inPal, so its answer is replaced when it hit
            // the stored transparent entry or one past the count, or when the palette has no
            // handle. The second search reads the slot bytes and stops before the stored entry:
            // with 16 entries and the colour stored in 15, only 0 to 14 are candidates.
            if (inPal.PALhPal() == 0 || m == stored || m >= count) {
                int limit = stored >= 0 ? std::min(stored, count) : count;
                map[size_t(k)] = uint8_t(limit > 0 ? NearestInSlot(outSlot, limit, &fr.Palette[size_t(k) * 4]) : 0);
            }
        }
        // Written after the opaque entries so that the transparent pixels go to the index chosen
        // in the first pass and not to a merely similar colour. Pixels and control record must
        // change to the same number.
        if (ti >= 0) {
            map[size_t(ti)] = uint8_t(newT[i]);
            gc.TransparentIndex = uint16_t(newT[i]);
        }
        // A frame loaded without decoding has no image; its palette and transparent index are
        // still brought up to date.
        if (fr.Image) ApplyIndexMap(*fr.Image, map);
        // Only the colours are replaced here. PaletteEntries is left to the caller, as callers
        // differ in which count they record.
        fr.Palette = outSlot;
    }
    return count;
}

// Gives one frame a new palette and leaves the global one alone. The recorded size is the caller's
// count, not the one the remap returns. An invalid frame number changes nothing and still answers
// true.
bool clsGIF::RemapFrameToPalette(int inFrame, clsPal& inPal, int inCount) {
    if (inFrame < 1 || inFrame > FramesCount_ || !ValidFrame(inFrame)) return true;
    try {
        GIFPaletteSlot slot;
        RemapFramesShared({inFrame}, inPal, false, false, slot);
        Frames_[size_t(inFrame)].PaletteEntries = int16_t(std::clamp(inCount, 0, 256));
    } catch (...) {
        // A remap that fails leaves the frame on the palette it had.
    }
    return true;
}

bool clsGIF::RemapGlobalFramesToPalette(clsPal& inPal, int inCount) {
    if (!GlobalPaletteExists_) return true;
    try {
        std::vector<int> frames = GlobalFrames();
        GIFPaletteSlot slot;
        // The frames record the count the remap really used, while the global palette records the
        // size the caller asked for.
        int count = RemapFramesShared(frames, inPal, true, true, slot);
        for (int n : frames) Frames_[size_t(n)].PaletteEntries = int16_t(count);
        // Replaced only after the remap, which reads the old transparent colours from this slot.
        GlobalPalette_ = slot;
        GlobalPaletteEntries_ = int16_t(std::clamp(inCount, 0, 256));
    } catch (...) {
        // A remap that fails leaves the frames on the palette they had.
    }
    return true;
}

void clsGIF::ApplyGlobalPaletteToAll(clsPal& inPal) {
    try {
        std::vector<int> frames;
        for (int n = 1; n <= FramesCount_ && ValidFrame(n); ++n) frames.push_back(n);
        GIFPaletteSlot slot;
        // Transparent colours come from each frame's own copy, because until now the frames may
        // have had different tables.
        int count = RemapFramesShared(frames, inPal, false, true, slot);
        for (int n : frames) {
            Frames_[size_t(n)].LocalPaletteUsed = false;
            Frames_[size_t(n)].PaletteEntries = int16_t(count);
        }
        GlobalPalette_ = slot;
        GlobalPaletteEntries_ = int16_t(count);
        GlobalPaletteExists_ = true;
    } catch (...) {
        // A remap that fails leaves the frames on the palettes they had.
    }
}

bool clsGIF::ReduceGlobalPalette(int inMaxColors, bool inForce) {
    try {
        if (!GlobalPaletteExists_) {
            // Without a global palette there is nothing to reduce, unless the caller forces one to
            // be made and at least one frame exists.
            if (!inForce || FramesCount_ < 1) return false;
            // Forced without a global palette: one optimal palette for all frames becomes it.
            auto P = BuildOptimalPalette(inMaxColors);
            ApplyGlobalPaletteToAll(*P);
            for (int n = 1; n <= FramesCount_; ++n) UpdateLocalPalettePerGlobal(n);
            return true;
        }
        std::vector<int> frames = GlobalFrames();
        std::vector<uint8_t> colours;
        bool anyT = false;
        GatherColours(frames, colours, anyT);
        if (colours.empty()) return false;  // no frame on it: nothing to reduce, nothing wiped
        auto P = OptimalFromColours(colours, inMaxColors, anyT);
        RemapGlobalFramesToPalette(*P, std::clamp(inMaxColors, 2, 256));
        // Frames with a table of their own keep it: their pixels were not renumbered.
        for (int n : frames) UpdateLocalPalettePerGlobal(n);
        return true;
    } catch (...) {
        return false;
    }
}

bool clsGIF::ReduceLocalPalette(int inFrame, int inMaxColors, bool inForce) {
    if (inFrame < 1 || inFrame > FramesCount_ || !ValidFrame(inFrame)) return false;
    try {
        GIFFrameRecord& fr = Frames_[size_t(inFrame)];
        // A frame on the global palette is refused unless forced, since reducing it separates it
        // from the shared table.
        if (!fr.LocalPaletteUsed && !inForce) return false;
        std::vector<uint8_t> colours;
        bool anyT = false;
        GatherColours({inFrame}, colours, anyT);
        // Empty when the frame has no entries, or when its only entry is the transparent one.
        if (colours.empty()) return false;
        auto P = OptimalFromColours(colours, inMaxColors, anyT);
        RemapFrameToPalette(inFrame, *P, std::clamp(inMaxColors, 2, 256));
        fr.LocalPaletteUsed = true;  // a forced run gives a frame on the global palette its own table
        UpdateLocalPalettePerLocal(inFrame);
        return true;
    } catch (...) {
        return false;
    }
}

// ---- moving the transparent entry ----

namespace {
// Moves entry from to position to, shifting the entries between one place towards from.
void MoveSlotEntry(GIFPaletteSlot& p, int from, int to) {
    if (from == to) return;
    // The moving entry is saved first because the shift overwrites its place. Moving 5 to 2 shifts
    // entries 2 to 4 up to 3 to 5, twelve bytes, and then writes the saved entry to 2.
    uint8_t kept[4];
    std::memcpy(kept, &p[size_t(from) * 4], 4);
    if (to < from)
        std::memmove(&p[size_t(to + 1) * 4], &p[size_t(to) * 4], size_t(from - to) * 4);
    else
        std::memmove(&p[size_t(from) * 4], &p[size_t(from + 1) * 4], size_t(to - from) * 4);
    std::memcpy(&p[size_t(to) * 4], kept, 4);
}

// The renumbering of ShiftIndicesForMove for a single index. The two must agree, or a frame's
// transparent index and its pixels part ways.
int ShiftedIndex(int i, int from, int to) {
    if (i == from) return to;
    if (to < from && i >= to && i < from) return i + 1;
    if (to > from && i > from && i <= to) return i - 1;
    return i;
}
}  // namespace

bool clsGIF::MoveGlobalTransparentEntry(int inTarget) {
    if (!GlobalPaletteExists_) return false;
    try {
        // The target is pulled into the used part of the palette: 40 with 16 entries becomes 15,
        // and a negative one becomes 0.
        int target = std::max(inTarget, 0);
        target = std::min(target, std::max(GlobalPaletteEntries_ - 1, 0));
        target = std::min(target, 255);
        const int t = GlobalTransparentColorIndex();
        if (t < 0 || t == target) return true;
        std::vector<int> frames = GlobalFrames();
        bool anyT = false;
        for (int n : frames) anyT = anyT || Controls_[size_t(n)].UseTransparentColor;
        if (!anyT) return true;
        // The shared slot moves once, before the loop; moving it per frame would shift it again
        // each time. Frames without transparency are renumbered too, as they use the same entries.
        MoveSlotEntry(GlobalPalette_, t, target);
        for (int n : frames) {
            GIFFrameRecord& fr = Frames_[size_t(n)];
            GIFControlRecord& gc = Controls_[size_t(n)];
            if (fr.Image) ShiftIndicesForMove(*fr.Image, t, target);
            fr.Palette = GlobalPalette_;
            // An index that follows its entry: the target for the usual shared one.
            if (gc.UseTransparentColor) gc.TransparentIndex = uint16_t(ShiftedIndex(uint8_t(gc.TransparentIndex), t, target));
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool clsGIF::MoveLocalTransparentEntry(int inFrame, int inTarget) {
    if (inFrame < 1 || inFrame > FramesCount_ || !ValidFrame(inFrame)) return true;
    int target = std::max(inTarget, 0);
    GIFFrameRecord& fr = Frames_[size_t(inFrame)];
    GIFControlRecord& gc = Controls_[size_t(inFrame)];
    if (!gc.UseTransparentColor) return true;
    target = std::min(target, std::max(fr.PaletteEntries - 1, 0));
    target = std::min(target, 255);
    const int c = uint8_t(gc.TransparentIndex);
    // A frame on the global palette is left as it is: moving the entry in its copy alone would
    // make it differ from the shared table.
    if (c != target && fr.LocalPaletteUsed) {
        if (fr.Image) ShiftIndicesForMove(*fr.Image, c, target);
        MoveSlotEntry(fr.Palette, c, target);
        gc.TransparentIndex = uint16_t(target);
    }
    return true;
}

// ---- deleting an entry ----

namespace {
// Closes the gap at pos among n entries and clears the last one; pos must lie in 0 to n - 1. With
// n of 4 and pos 1, entries 2 and 3 move to 1 and 2 and entry 3 becomes black.
void DeleteSlotEntry(GIFPaletteSlot& p, int pos, int n) {
    if (pos + 1 < n) std::memmove(&p[size_t(pos) * 4], &p[size_t(pos + 1) * 4], size_t(n - 1 - pos) * 4);
    std::memset(&p[size_t(n - 1) * 4], 0, 4);
}
}  // namespace

bool clsGIF::DeleteGlobalPaletteEntry(int inPos, int inReplacement) {
    if (!GlobalPaletteExists_) return false;
    const int n = ClampCount(GlobalPaletteEntries_);
    if (inPos < 0 || inPos > n - 1) return false;
    // The entry count stays as it was; the place freed at the end is black. The slot is changed
    // before the loop because each frame copies the finished result.
    DeleteSlotEntry(GlobalPalette_, inPos, n);
    for (int f : GlobalFrames()) {
        GIFFrameRecord& fr = Frames_[size_t(f)];
        GIFControlRecord& gc = Controls_[size_t(f)];
        if (fr.Image) ShiftIndicesForDelete(*fr.Image, inPos, inReplacement);
        const int ti = uint8_t(gc.TransparentIndex);
        // When the transparent entry itself goes, the frame loses its transparency and the pixels
        // that had it show the replacement colour. A higher index follows its entry down by one.
        if (gc.UseTransparentColor && ti == inPos) {
            gc.UseTransparentColor = false;
            gc.TransparentIndex = 0;
        } else if (ti > inPos) {
            gc.TransparentIndex = uint16_t(ti - 1);
        }
        fr.Palette = GlobalPalette_;
    }
    return true;
}

bool clsGIF::DeleteLocalPaletteEntry(int inFrame, int inPos, int inReplacement) {
    if (inFrame < 1 || inFrame > FramesCount_ || !ValidFrame(inFrame)) return false;
    GIFFrameRecord& fr = Frames_[size_t(inFrame)];
    GIFControlRecord& gc = Controls_[size_t(inFrame)];
    if (!fr.LocalPaletteUsed) return false;
    const int n = ClampCount(fr.PaletteEntries);
    if (inPos < 0 || inPos > n - 1) return false;
    // The index is read before anything changes; -1 for an opaque frame fails both comparisons
    // below, so its record stays untouched.
    const int t = gc.UseTransparentColor ? int(uint8_t(gc.TransparentIndex)) : -1;
    DeleteSlotEntry(fr.Palette, inPos, n);
    if (fr.Image) ShiftIndicesForDelete(*fr.Image, inPos, inReplacement);
    if (t == inPos) {
        gc.UseTransparentColor = false;
        gc.TransparentIndex = 0;
    } else if (t > inPos) {
        gc.TransparentIndex = uint16_t(t - 1);
    }
    return true;
}

// ---- adding an entry ----

int clsGIF::PaletteSizeForCount(int inCount) {
    // Rounds up to a size a GIF colour table can have, a power of two from 2 to 256: 3 gives 4, 5
    // gives 8, 17 gives 32 and anything above 128 gives 256.
    if (inCount > 128) return 256;
    if (inCount > 64) return 128;
    if (inCount > 32) return 64;
    if (inCount > 16) return 32;
    if (inCount > 8) return 16;
    if (inCount >= 5) return 8;
    if (inCount < 3) return 2;
    return 4;
}

bool clsGIF::AddGlobalPaletteEntry(uint8_t inR, uint8_t inG, uint8_t inB) {
    if (!GlobalPaletteExists_) return false;
    const int n = ClampCount(GlobalPaletteEntries_);
    if (n >= 256) return false;
    // The colour goes just past the counted entries, then the count grows to a valid table size:
    // with 4 entries it lands in index 4 and the count becomes 8.
    GlobalPalette_[size_t(n) * 4] = inB;
    GlobalPalette_[size_t(n) * 4 + 1] = inG;
    GlobalPalette_[size_t(n) * 4 + 2] = inR;
    GlobalPalette_[size_t(n) * 4 + 3] = 0;
    GlobalPaletteEntries_ = int16_t(PaletteSizeForCount(n + 1));
    // Existing entries keep their numbers, so no pixel changes; the frames only need the new table
    // and count.
    for (int f : GlobalFrames()) {
        Frames_[size_t(f)].Palette = GlobalPalette_;
        Frames_[size_t(f)].PaletteEntries = GlobalPaletteEntries_;
    }
    return true;
}

bool clsGIF::AddLocalPaletteEntry(int inFrame, uint8_t inR, uint8_t inG, uint8_t inB) {
    if (inFrame < 1 || inFrame > FramesCount_ || !ValidFrame(inFrame)) return false;
    GIFFrameRecord& fr = Frames_[size_t(inFrame)];
    const int n = ClampCount(fr.PaletteEntries);
    // Refuses a frame without a table of its own, and a full table, where index 256 would lie
    // outside the slot.
    if (!fr.LocalPaletteUsed || n >= 256) return false;
    fr.Palette[size_t(n) * 4] = inB;
    fr.Palette[size_t(n) * 4 + 1] = inG;
    fr.Palette[size_t(n) * 4 + 2] = inR;
    fr.Palette[size_t(n) * 4 + 3] = 0;
    fr.PaletteEntries = int16_t(PaletteSizeForCount(n + 1));
    return true;
}

// ---- normalising ----

bool clsGIF::NormalizePaletteData() {
    try {
        // This byte of the screen descriptor is the background colour index, which means nothing
        // without a global table.
        if (Screen_[5] != 0 && !GlobalPaletteExists_) Screen_[5] = 0;
        const std::vector<int> globalFrames = GlobalFrames();
        if (GlobalPaletteExists_) {
            int need = 0;
            // The global count must cover the highest transparent index of its frames: index 16
            // with 16 entries raises it to 17.
            for (int n : globalFrames) need = std::max(need, int(uint8_t(Controls_[size_t(n)].TransparentIndex)) + 1);
            if (need > GlobalPaletteEntries_) GlobalPaletteEntries_ = int16_t(need);
        }
        for (int n = 1; n <= FramesCount_ && ValidFrame(n); ++n) {
            GIFFrameRecord& fr = Frames_[size_t(n)];
            const GIFControlRecord& gc = Controls_[size_t(n)];
            if (fr.LocalPaletteUsed && gc.UseTransparentColor && int(uint8_t(gc.TransparentIndex)) + 1 > fr.PaletteEntries)
                fr.PaletteEntries = int16_t(uint8_t(gc.TransparentIndex) + 1);
        }
        // Runs after the global count has grown, so that the frames take the final value.
        for (int n : globalFrames)
            if (Frames_[size_t(n)].PaletteEntries != GlobalPaletteEntries_)
                Frames_[size_t(n)].PaletteEntries = GlobalPaletteEntries_;
        for (int n = 1; n <= FramesCount_ && ValidFrame(n); ++n) {
            GIFFrameRecord& fr = Frames_[size_t(n)];
            GIFControlRecord& gc = Controls_[size_t(n)];
            if (!gc.UseTransparentColor) {
                gc.TransparentIndex = 0;
                continue;
            }
            const uint8_t t = uint8_t(gc.TransparentIndex);
            // Transparency is kept only if some pixel really has the index. A frame without 8-bit
            // pixels counts as having none and loses the flag too.
            bool found = false;
            if (fr.Image && fr.Image->DIBhDIB() && fr.Image->DIBbpp() == 8 && fr.Image->DIBBitsPtr()) {
                const clsDIB& img = *fr.Image;
                const int32_t w = img.DIBWidth(), h = img.DIBHeight(), stride = img.BytesPerScanline();
                // Searches w bytes per row, so a padding byte that happens to equal the index is
                // not taken for a pixel.
                for (int32_t y = 0; y < h && !found; ++y)
                    found = std::memchr(img.DIBBitsPtr() + size_t(y) * stride, t, size_t(w)) != nullptr;
            }
            if (!found) {
                gc.UseTransparentColor = false;
                gc.TransparentIndex = 0;
            }
        }
        const int ge = ClampCount(GlobalPaletteEntries_);
        for (int n : globalFrames) {
            const GIFFrameRecord& fr = Frames_[size_t(n)];
            // Compares the frame's copy with the global colours over the counted entries only; a
            // difference past the count does not matter.
            bool differs = false;
            for (int k = 0; k < ge && !differs; ++k)
                differs = !SameColour(&fr.Palette[size_t(k) * 4], &GlobalPalette_[size_t(k) * 4]);
            if (differs) UpdateLocalPalettePerGlobal(n);
        }
    } catch (...) {
        // Frames not reached keep their own palettes.
    }
    return true;
}
