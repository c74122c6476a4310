// clsJPG: the statistics pass and the optimised Huffman tables (code lengths limited to 16 bits,
// canonical codes).
#include <cstring>

#include "codecs/clsJPG.h"
#include "codecs/clsJPG_internal.h"

using jpg_internal::NBits;
using jpg_internal::NonZeroMask;

// Turns symbol counts into the Huffman tables of one image and adds up how long the coded data
// will be. GatherStatistics leads: for each table number it sums the counts of the plan positions
// that use it, BuildOptimalTable turns the sum into code lengths and a symbol order, and
// DeriveHuffmanCodes assigns the codes. The results stay in DCTables_ and ACTables_, which the
// writer reads for its table segments and scans, so this has to run before anything is written.
// GroupScans also serves the writer, which keeps both sides on the same split into scans.
std::vector<int32_t> clsJPG::GroupScans(const ScanPlan& plan, int32_t first, int32_t last) const {
    std::vector<int32_t> starts;
    int32_t pos = first;
    while (pos <= last) {
        starts.push_back(pos);
        int32_t sum = 0, n = 0;
        while (pos <= last && n < 3) {
            const JPGComponent& c = Components_[size_t(plan.Component[size_t(pos)])];
            const int32_t units = c.HSampling * c.VSampling;
            // A scan holds at most 3 components and 10 blocks per unit; n > 0 lets a component
            // that is too large on its own still get a scan, so the loop always advances.
            if (n > 0 && sum + units > 10) break;
            sum += units;
            ++n;
            ++pos;
        }
    }
    // The end mark lets callers read group g as starts[g] to starts[g + 1] - 1; positions 0 to 2
    // with 1 x 1 sampling give {0, 3}.
    starts.push_back(last + 1);
    return starts;
}

// The predictor starts at 0 and follows the blocks in stored order, just as the block coder does.
// DCs 5 and 3 give the differences 5 and -2, hence categories 3 and 2.
void clsJPG::CountDCSymbols(const CoefArray& coef, uint32_t* counts) {
    int32_t pred = 0;
    const size_t blocks = coef.size() / 64;
    const int16_t* p = coef.data();
    for (size_t b = 0; b < blocks; ++b, p += 64) {
        const int32_t dc = p[0];
        ++counts[NBits(dc - pred)];
        pred = dc;
    }
}

// With 1 x 1 sampling an interleaved scan visits a component's blocks in stored order.
void clsJPG::CountDCSymbolsInterleaved(const CoefArray& coef, uint32_t* counts) {
    CountDCSymbols(coef, counts);
}

void clsJPG::CountACSymbols(const CoefArray& coef, uint32_t* counts) {
    CountACSymbols(coef.data(), coef.size() / 64, counts);
}

void clsJPG::CountACSymbols(const int16_t* p, size_t blocks, uint32_t* counts) {
    for (size_t b = 0; b < blocks; ++b, p += 64) {
        // The DC is coded separately, so its bit must not appear as an AC symbol.
        uint64_t m = NonZeroMask(p) & ~uint64_t(1);
        int prev = 0;  // zigzag index of the last nonzero coefficient coded (0: the DC)
        while (m) {
            const int k = __builtin_ctzll(m);
            m &= m - 1;
            int run = k - prev - 1;
            // A run above 15 needs one 0xF0 per 16 zeros first: k = 20 after prev = 0 is a run of
            // 19, so one 0xF0 and then a symbol with run 3.
            counts[0xF0] += uint32_t(run >> 4);
            run &= 15;
            ++counts[(run << 4) + NBits(p[k])];
            prev = k;
        }
        // Trailing zeros cost one end-of-block symbol; a block whose coefficient 63 is nonzero has
        // none.
        if (prev < 63) ++counts[0x00];
    }
}

// Merges the two rarest groups until one is left; a symbol's code length is the number of merges
// it took part in. counts needs 257 entries and is used up on the way.
void clsJPG::BuildOptimalTable(JPGHuffTable& table, uint32_t* counts) {
    int32_t codesize[257];
    int32_t others[257];
    for (int i = 0; i < 257; ++i) {
        codesize[i] = 0;
        others[i] = -1;
    }
    counts[256] = 1;  // reserved: no real code is all 1-bits
    int32_t root = 256;
    for (;;) {
        int32_t c1 = -1, c2 = -1;
        uint64_t v1 = UINT64_MAX, v2 = UINT64_MAX;
        for (int32_t i = 0; i <= 256; ++i) {
            const uint32_t f = counts[i];
            if (f == 0) continue;
            // Ties go to the higher index, so the reserved symbol 256, with count 1, is picked in
            // the first round.
            if (f <= v1) {
                v2 = v1;
                c2 = c1;
                v1 = f;
                c1 = i;
            } else if (f <= v2) {
                v2 = f;
                c2 = i;
            }
        }
        if (c2 < 0) {
            root = c1;
            break;
        }
        counts[c1] += counts[c2];
        counts[c2] = 0;
        ++codesize[c1];
        // others links the members of a group: each gets one bit longer, and c2's group is then
        // hung on the end of the chain.
        while (others[c1] >= 0) {
            c1 = others[c1];
            ++codesize[c1];
        }
        others[c1] = c2;
        ++codesize[c2];
        while (others[c2] >= 0) {
            c2 = others[c2];
            ++codesize[c2];
        }
    }
    // With the merged entries already cleared, this leaves counts all zero, which GatherStatistics
    // relies on for the next table.
    if (root >= 0) counts[root] = 0;

    int32_t lengths[258] = {};
    int32_t longest = 0;
    for (int i = 0; i <= 256; ++i)
        if (codesize[i]) {
            ++lengths[codesize[i]];
            if (codesize[i] > longest) longest = codesize[i];
        }
    // Two codes of length i become one of i - 1, and a shorter code of length j makes room for two
    // of j + 1. With i = 18 and j = 16, two 18s and one 16 become three 17s: the same number of
    // codes filling the same code space.
    for (int32_t i = longest; i > 16; --i) {
        while (lengths[i] > 0) {
            int32_t j = i - 2;
            while (j > 0 && lengths[j] == 0) --j;
            lengths[i] -= 2;
            lengths[i - 1] += 1;
            lengths[j + 1] += 2;
            lengths[j] -= 1;
        }
    }
    int32_t i = longest > 16 ? 16 : longest;
    while (i > 0 && lengths[i] == 0) --i;
    // Takes the reserved symbol's place out of the longest length, which leaves the all-ones code
    // unused.
    if (i > 0) --lengths[i];

    for (int L = 1; L <= 16; ++L) table.Bits[L - 1] = uint8_t(lengths[L]);
    std::memset(table.HuffVal, 0, sizeof table.HuffVal);
    int p = 0;
    // The order follows the lengths before limiting, which can exceed 16; Bits alone decides how
    // many symbols get each final length.
    for (int32_t size = 1; size <= 256 && p < 256; ++size)
        for (int32_t s = 0; s <= 255; ++s)
            if (codesize[s] == size) table.HuffVal[p++] = uint8_t(s);
}

// Gives codes in ascending order within a length and doubles on the way to the next: two codes of
// length 2 and one of length 3 become 00, 01 and 100. CodeMask holds 1 << (length - 1).
bool clsJPG::DeriveHuffmanCodes(JPGHuffTable& table, int32_t largestSymbol) {
    for (int s = 0; s < 256; ++s) {
        table.CodeMask[s] = 0;
        table.Code[s] = -1;
    }
    int32_t code = 0, mask = 1, pos = 0;
    for (int L = 1; L <= 16; ++L) {
        const int32_t n = table.Bits[L - 1];
        if (pos + n > 256) return false;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t s = table.HuffVal[pos++];
            if (s > largestSymbol || table.Code[s] != -1) return false;
            table.CodeMask[s] = mask;
            table.Code[s] = code++;
        }
        mask *= 2;
        // Reaching mask means that the all-ones code of this length was given out or the lengths
        // overfill the code space.
        if (code >= mask) return false;
        code *= 2;
    }
    return pos > 0;
}

int64_t clsJPG::GatherStatistics(const ScanPlan& plan, int32_t first, int32_t last) {
    const std::vector<int32_t> starts = GroupScans(plan, first, last);
    std::vector<bool> interleaved(plan.Component.size(), false);
    for (size_t g = 0; g + 1 < starts.size(); ++g)
        if (starts[g + 1] - starts[g] > 1)
            for (int32_t p = starts[g]; p < starts[g + 1]; ++p) interleaved[size_t(p)] = true;

    uint32_t counts[257] = {};
    // BuildOptimalTable destroys the counts, and the size sum still needs them.
    uint32_t kept[257];
    int64_t bits = 0;
    auto lengthOf = [](int32_t mask) { return mask ? __builtin_ctz(uint32_t(mask)) + 1 : 0; };
    for (int k = 0; k < 4; ++k) {
        bool dcUsed = false, acUsed = false;
        for (int32_t p = first; p <= last; ++p) {
            dcUsed |= plan.DCTable[size_t(p)] == k;
            acUsed |= plan.ACTable[size_t(p)] == k;
        }
        if (dcUsed) {
            for (int32_t p = first; p <= last; ++p)
                if (plan.DCTable[size_t(p)] == k) {
                    const size_t ci = size_t(plan.Component[size_t(p)]);
                    const auto& coef = Components_[ci].Coefficients;
                    if (CountsValid_)
                        for (int s = 0; s < 257; ++s) counts[s] += Counts_[ci].dc[s];
                    else if (interleaved[size_t(p)])
                        CountDCSymbolsInterleaved(coef, counts);
                    else
                        CountDCSymbols(coef, counts);
                }
            std::memcpy(kept, counts, sizeof kept);
            BuildOptimalTable(DCTables_[k], counts);
            if (!DeriveHuffmanCodes(DCTables_[k], 11)) return -1;
            // A DC symbol is followed by as many extra bits as its category; for AC symbols it is
            // the low four bits.
            for (int s = 0; s < 16; ++s)
                if (kept[s]) bits += int64_t(kept[s]) * (lengthOf(DCTables_[k].CodeMask[s]) + s);
        }
        if (acUsed) {
            for (int32_t p = first; p <= last; ++p)
                if (plan.ACTable[size_t(p)] == k) {
                    const size_t ci = size_t(plan.Component[size_t(p)]);
                    if (CountsValid_)
                        for (int s = 0; s < 257; ++s) counts[s] += Counts_[ci].ac[s];
                    else
                        CountACSymbols(Components_[ci].Coefficients, counts);
                }
            std::memcpy(kept, counts, sizeof kept);
            BuildOptimalTable(ACTables_[k], counts);
            if (!DeriveHuffmanCodes(ACTables_[k], 255)) return -1;
            for (int s = 0; s < 256; ++s)
                if (kept[s]) bits += int64_t(kept[s]) * (lengthOf(ACTables_[k].CodeMask[s]) + (s % 16));
        }
    }
    return (bits + 7) / 8;
}
