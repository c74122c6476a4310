// clsJPG: the JFIF writer. The file is written through a buffer of its own beside the target and
// renamed over it, so a failed save leaves no file and never harms an old one.
#include <cstring>
#include <exception>
#include <new>
#include <thread>

#include "codecs/clsJPG.h"
#include "codecs/clsJPG_internal.h"
#include "platform/imaging/safe_write.h"

using jpg_internal::NBits;

// Codes and lengths of one table, flat for the block coder; named outside the anonymous
// namespace because clsJPG::FlatTables holds it.
namespace jpg_internal {
// Writes a sampled image as a complete file: SaveJPG plans the scans, has the Huffman tables
// built, then emits the segments in order through OutBuffer_ into Sink_. Each step asks Room for
// its bytes first, because the Put calls and the block coder store without checking. Scan data
// comes from the packed blocks, coded by CodeBlock either band by band on several threads and
// joined, or block after block when the bands cannot be used. Both ways leave fewer than eight
// bits in BitAcc_ and BitCount_, which FlushBitWriter pads to a byte before the next marker.
struct FlatCodes {
    uint32_t code[256];
    uint8_t size[256];
};
}  // namespace jpg_internal
using jpg_internal::FlatCodes;

namespace {

// CodeMask has a single bit at length - 1, so its bit index plus 1 is the length: a mask of 4
// means 3 bits. Symbols without a code get size 0 and code 0 in place of -1.
void Flatten(const clsJPG::JPGHuffTable& t, FlatCodes& f) {
    for (int s = 0; s < 256; ++s) {
        f.size[s] = uint8_t(t.CodeMask[s] ? __builtin_ctz(uint32_t(t.CodeMask[s])) + 1 : 0);
        f.code[s] = t.Code[s] < 0 ? 0u : uint32_t(t.Code[s]);
    }
}

// Bits[i] counts the codes of length i + 1, so the sum is how many leading entries of HuffVal are
// in use.
int SymbolCount(const clsJPG::JPGHuffTable& t) {
    int n = 0;
    for (int i = 0; i < 16; ++i) n += t.Bits[i];
    return n;
}

// The most a block can take in the buffer: 64 symbols of at most 16 + 11 bits and up to 63
// pending bits from before, every byte stuffed.
constexpr size_t kBlockRoom = 2 * (64 * 27 / 8 + 8);

}  // namespace

bool clsJPG::FlushOut() {
    // WriteFailed_ stays set until SaveJPG starts the next file, so after one failed write no
    // later step can put bytes behind a gap.
    if (WriteFailed_ || !Sink_) return false;
    if (OutPos_ > 0 && std::fwrite(OutBuffer_.data(), 1, OutPos_, Sink_) != OutPos_) {
        WriteFailed_ = true;
        return false;
    }
    OutPos_ = 0;
    return true;
}

bool clsJPG::Append(const uint8_t* p, size_t n) {
    if (OutPos_ + n <= OutBuffer_.size()) {
        std::memcpy(OutBuffer_.data() + OutPos_, p, n);
        OutPos_ += n;
        return true;
    }
    // The buffered bytes come before p in the file, so they have to go out first; p then bypasses
    // the buffer whatever its length.
    if (!FlushOut()) return false;
    if (std::fwrite(p, 1, n, Sink_) != n) {
        WriteFailed_ = true;
        return false;
    }
    return true;
}

void clsJPG::ResetBitWriter() {
    BitAcc_ = 0;
    BitCount_ = 0;
}

// Needs room reserved by the caller, two bytes for each one completed, and a length below 32.
// Fewer than eight bits stay pending afterwards.
void clsJPG::PutBits(uint32_t length, uint32_t value) {
    if (length == 0) return;
    BitAcc_ = (BitAcc_ << length) | (value & ((uint32_t(1) << length) - 1u));
    BitCount_ += int32_t(length);
    while (BitCount_ >= 8) {
        BitCount_ -= 8;
        const uint8_t b = uint8_t(BitAcc_ >> BitCount_);
        OutBuffer_[OutPos_++] = b;
        // In entropy-coded data 0xFF would start a marker; the 0 behind it tells decoders that it
        // is data.
        if (b == 0xFF) OutBuffer_[OutPos_++] = 0;
    }
}

// Fills the last byte with ones: pending bits 101 become 10111111. Does nothing when the data
// already ends on a byte boundary.
void clsJPG::FlushBitWriter() {
    if (BitCount_ > 0) PutBits(uint32_t(8 - BitCount_), 0xFFu);
}

bool clsJPG::WriteMarker(uint8_t code) {
    if (!Room(2)) return false;
    Put8(0xFF);
    Put8(code);
    return true;
}

bool clsJPG::WriteAPP0() {
    if (!Room(18)) return false;
    static const uint8_t app0[18] = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00,
                                     0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    std::memcpy(&OutBuffer_[OutPos_], app0, 18);
    OutPos_ += 18;
    return true;
}

bool clsJPG::WriteCOM() {
    const size_t k = CommentBytes_.size();
    if (k == 0) return true;
    // The 16-bit length field counts itself too, so 65,533 bytes of text give the largest value,
    // 65,535.
    if (k > 65533 || !Room(4 + k)) return false;
    Put8(0xFF);
    Put8(0xFE);
    Put16(uint32_t(k + 2));
    std::memcpy(&OutBuffer_[OutPos_], CommentBytes_.data(), k);
    OutPos_ += k;
    return true;
}

bool clsJPG::WriteDQT(int t) {
    // Marker 2, length 2, table number 1 and 64 entries.
    if (!Room(69)) return false;
    Put8(0xFF);
    Put8(0xDB);
    const size_t lenPos = OutPos_;
    // The length is filled in at the end; it counts from its own first byte and leaves out the
    // marker, 67 here.
    OutPos_ += 2;
    Put8(uint8_t(t));
    for (int z = 0; z < 64; ++z) {
        const int16_t e = QuantTables_[t].Entries[z];
        // The table number goes out with its high four bits 0, which announces one-byte entries,
        // so a larger value cannot be stored.
        if (e < 0 || e > 255) {
            RaiseError(1, "Illegal precission in Quantization Table");
            return false;
        }
        Put8(uint8_t(e));
    }
    const size_t len = OutPos_ - lenPos;
    OutBuffer_[lenPos] = uint8_t(len >> 8);
    OutBuffer_[lenPos + 1] = uint8_t(len);
    return true;
}

bool clsJPG::WriteSOF0(uint8_t code) {
    // Both sides are stored in 16 bits, and a larger one would be cut silently.
    if (ImageWidth_ < 1 || ImageHeight_ < 1 || ImageWidth_ > 65535 || ImageHeight_ > 65535) return false;
    if (!Room(10 + 3 * size_t(ComponentCount_))) return false;
    Put8(0xFF);
    Put8(code);
    Put16(uint32_t(8 + 3 * ComponentCount_));
    Put8(uint8_t(SamplePrecision_));
    Put16(uint32_t(ImageHeight_));
    Put16(uint32_t(ImageWidth_));
    Put8(uint8_t(ComponentCount_));
    // The length and the count byte above come from ComponentCount_, so Components_ must have
    // exactly that many elements; SaveJPG checks this before it starts.
    for (const JPGComponent& c : Components_) {
        Put8(uint8_t(c.Id));
        Put8(uint8_t(c.HSampling * 16 + c.VSampling));
        Put8(uint8_t(c.QuantTable));
    }
    return true;
}

bool clsJPG::WriteDHT(int t, bool isAC) {
    const JPGHuffTable& h = isAC ? ACTables_[t] : DCTables_[t];
    const int n = SymbolCount(h);
    // Marker 2, length 2, class and number 1, the 16 length counts and n symbols.
    if (n > 256 || !Room(size_t(21 + n))) return false;
    Put8(0xFF);
    Put8(0xC4);
    const size_t lenPos = OutPos_;
    OutPos_ += 2;
    // The high four bits tell the table classes apart: DC table 1 is written as 1, AC table 1 as
    // 17.
    Put8(uint8_t(isAC ? 16 + t : t));
    std::memcpy(&OutBuffer_[OutPos_], h.Bits, 16);
    OutPos_ += 16;
    std::memcpy(&OutBuffer_[OutPos_], h.HuffVal, size_t(n));
    OutPos_ += size_t(n);
    const size_t len = OutPos_ - lenPos;
    OutBuffer_[lenPos] = uint8_t(len >> 8);
    OutBuffer_[lenPos + 1] = uint8_t(len);
    return true;
}

namespace {

// Whole bytes of the pending bits out, each 0xFF followed by a stuffed 0.
inline void DrainBytes(uint64_t acc, int32_t& count, uint8_t*& out) {
    // acc is passed by value and keeps its drained bits; only the low count bits, at most seven
    // afterwards, still matter to the caller.
    while (count >= 8) {
        count -= 8;
        const uint8_t b = uint8_t(acc >> count);
        *out++ = b;
        if (b == 0xFF) *out++ = 0;
    }
}

// The packed blocks of one component, one after the other: p is the next block.
struct BlockReader {
    const clsJPG::PackedBlocks* pb;
    // Index of the run to open next, not of the one p stands in.
    size_t run = 0;
    const uint8_t* p = nullptr;
    const uint8_t* end = nullptr;
    explicit BlockReader(const clsJPG::PackedBlocks& b) : pb(&b) { Seek(); }
    // Moves p to the next run while it stands at the end of one.
    void Seek() {
        // A loop rather than a test, so that empty runs are skipped. CodeBlock never looks at end,
        // so a block must lie wholly inside one run.
        while (run < pb->runs.size() && p == end) {
            p = pb->store.data() + pb->runs[run].first;
            end = pb->store.data() + pb->runs[run].second;
            ++run;
        }
    }
};

// One block from its packed form at v (its DC, then its AC entries); v is left at the next block.
inline void CodeBlock(const uint8_t*& v, int32_t& predictor, const FlatCodes& dc, const FlatCodes& ac,
                      uint64_t& acc, int32_t& count, uint8_t*& out) {
    // Up to 27 bits at a time onto fewer than 64 pending ones; 64 of them go out together, as
    // eight bytes at once unless one of them is 0xFF and needs its stuffed 0. Bits of acc above
    // the pending ones are left over from before and never read.
    auto put = [&](uint32_t length, uint32_t value) {
        const int32_t room = 64 - count;
        // Strictly less keeps count at 63 or below, so room is never 0.
        if (int32_t(length) < room) {
            acc = (acc << length) | value;
            count += int32_t(length);
            return;
        }
        // Reached only when room is at most length, which keeps the shifts below 64. With 60 bits
        // pending and 10 to add, the top 4 bits of value complete the word and the other 6 stay
        // pending.
        const int32_t rest = int32_t(length) - room;
        const uint64_t w = (acc << room) | (uint64_t(value) >> rest);
        // A byte 0xFF in w is a zero byte in ~w, and this is the usual test for a zero byte
        // anywhere in a word.
        if ((~w - 0x0101010101010101ull) & w & 0x8080808080808080ull) {  // some byte is 0xFF
            for (int sh = 56; sh >= 0; sh -= 8) {
                const uint8_t b = uint8_t(w >> sh);
                *out++ = b;
                if (b == 0xFF) *out++ = 0;
            }
        } else {
            // The oldest bits are at the top of w and must come first in memory.
            const uint64_t be = __builtin_bswap64(w);
            std::memcpy(out, &be, 8);
            out += 8;
        }
        acc = value;
        count = rest;
    };
    int16_t dc16;
    std::memcpy(&dc16, v, 2);
    v += 2;
    const int32_t dcValue = dc16;
    const int32_t d = dcValue - predictor;
    predictor = dcValue;
    int s = NBits(d);
    // A negative difference is sent as the low s bits of d - 1: with s = 2, 3 gives 11, -3 gives
    // 00 and -2 gives 01. For d = 0 the mask is 0 and nothing follows the code.
    uint32_t extra = uint32_t(d < 0 ? d - 1 : d) & ((1u << s) - 1u);
    put(uint32_t(dc.size[s]) + uint32_t(s), (dc.code[s] << s) | extra);
    // EOB and ZRL are entries with a coefficient 0: their symbols (0x00, 0xF0) with no extra bits.
    uint16_t e;
    // A block has at least one AC word, if only the end-of-block one, so the mark is tested after
    // coding.
    do {
        std::memcpy(&e, v, 2);
        v += 2;
        const int32_t val = jpg_internal::EntryValue(e);
        s = NBits(val);
        extra = uint32_t(val < 0 ? val - 1 : val) & ((1u << s) - 1u);
        // Run 2 with the value -3 gives symbol 0x22; the word for 16 zeros has run 15 and category
        // 0, so 0xF0.
        const int sym = (jpg_internal::EntryRun(e) << 4) + s;
        put(uint32_t(ac.size[sym]) + uint32_t(s), (ac.code[sym] << s) | extra);
    } while (!(e & jpg_internal::kEntryLast));
}

}  // namespace

// Indexed by position within the scan, not by table number, so two components that share a table
// each have a copy. Three is the most GroupScans puts in one scan.
struct clsJPG::FlatTables {
    FlatCodes dc[3], ac[3];
};

// The counts fix each band's exact length in bits, so its starting bit is known before its
// neighbours are coded. The bands are coded into buffers of their own and joined in order
// afterwards.
bool clsJPG::WriteBandsApart(const int32_t* comps, int32_t ns, const FlatTables& t) {
    const size_t nc = Components_.size();
    if (!CountsValid_ || ns < 1 || ns > 3 || nc == 0 || BandCounts_.size() % nc != 0 ||
        BandLastDC_.size() != BandCounts_.size() || Packed_.size() != nc)
        return false;
    const size_t bands = BandCounts_.size() / nc;
    if (bands < 2) return false;
    // Counts and packed blocks have to be cut into the same bands, one run per band, or the
    // computed lengths would belong to other data.
    for (int32_t i = 0; i < ns; ++i)
        if (size_t(comps[i]) >= nc || Packed_[size_t(comps[i])].runs.size() != bands) return false;
    // Each band's length in bits from its counts: code length plus extra bits of every symbol.
    std::vector<uint64_t> bits(bands, 0), start(bands, 0);
    for (size_t b = 0; b < bands; ++b) {
        for (int32_t i = 0; i < ns; ++i) {
            const SymbolCounts& c = BandCounts_[b * nc + size_t(comps[i])];
            for (int s = 0; s < 16; ++s) bits[b] += uint64_t(c.dc[s]) * (t.dc[i].size[s] + uint64_t(s));
            for (int s = 0; s < 256; ++s) bits[b] += uint64_t(c.ac[s]) * (t.ac[i].size[s] + uint64_t(s & 15));
        }
        // a band shorter than a few bytes would share its bytes with both neighbours
        if (bits[b] < 64) return false;
        // A running sum: if band 0 takes 1003 bits, band 1 starts at bit 1003, three bits into
        // byte 125.
        if (b > 0) start[b] = start[b - 1] + bits[b - 1];
    }
    struct Part {
        std::vector<uint8_t, NoInitAllocator<uint8_t>> bytes;
        size_t len = 0;
        uint8_t tail = 0;   // the last bits, from the top
        int32_t tailBits = 0;
        bool ok = false;
    };
    std::vector<Part> parts(bands);
    // Band b starts with the bits of the byte it shares with the band before as zeros; its first
    // byte is then never 0xFF and is joined to that band's last bits below.
    auto code = [&](size_t b) {
        Part& p = parts[b];
        try {
            // Twice the expected bytes in case each one is stuffed, plus the reserve that the loop
            // below demands before every round.
            const size_t cap = 2 * (bits[b] / 8 + 2) + kBlockRoom * size_t(ns) + 64;
            p.bytes.resize(cap);
            uint8_t* const begin = p.bytes.data();
            uint8_t* out = begin;
            uint64_t acc = 0;
            // Starting with count zeros puts the first real bit at its final place within the
            // byte; a start at bit 1003 gives three.
            int32_t count = int32_t(start[b] % 8);
            int32_t pred[3] = {0, 0, 0};
            const uint8_t* v[3] = {nullptr, nullptr, nullptr};
            const uint8_t* end[3] = {nullptr, nullptr, nullptr};
            for (int32_t i = 0; i < ns; ++i) {
                const PackedBlocks& pb = Packed_[size_t(comps[i])];
                // The first DC of a band is coded against the last one of the band before, which
                // is also how its counts were taken.
                if (b > 0) pred[i] = BandLastDC_[(b - 1) * nc + size_t(comps[i])];
                v[i] = pb.store.data() + pb.runs[b].first;
                end[i] = pb.store.data() + pb.runs[b].second;
            }
            while (v[0] < end[0]) {
                // Returning here leaves ok false, and the whole scan is then coded in turn.
                if (size_t(out - begin) + kBlockRoom * size_t(ns) > cap) return;
                for (int32_t i = 0; i < ns; ++i) CodeBlock(v[i], pred[i], t.dc[i], t.ac[i], acc, count, out);
            }
            // The loop follows the first component only; the others must have run out of blocks at
            // the same point.
            for (int32_t i = 0; i < ns; ++i)
                if (v[i] != end[i]) return;
            DrainBytes(acc, count, out);
            p.len = size_t(out - begin);
            p.tailBits = count;
            // The leftover bits move to the top of the byte, where they belong in the stream: 101
            // becomes 10100000.
            p.tail = count ? uint8_t(acc << (8 - count)) : 0;
            // The pending bits must agree with the end position computed from the counts, else the
            // next band would join at the wrong bit. A nonzero len guarantees the byte that the
            // join reads.
            p.ok = uint64_t(count) == (start[b] + bits[b]) % 8 && p.len > 0;
        } catch (...) {
            // An exception leaving a thread would end the program, so it only marks the part as
            // failed.
            p.ok = false;
        }
    };
    std::vector<std::thread> pool;
    try {
        for (size_t b = 1; b < bands; ++b) pool.emplace_back(code, b);
    } catch (...) {
        // Destroying a running thread object ends the program, and the threads still use the local
        // vectors, so those already started are waited for.
        for (auto& th : pool) th.join();
        return false;
    }
    code(0);
    for (auto& th : pool) th.join();
    // Nothing has reached the output yet, so the caller can still code the scan from its
    // beginning.
    for (const Part& p : parts)
        if (!p.ok) return false;
    // From here on a failure is the file's: coding the bands again in turn would fail as well.
    uint8_t carry = 0;
    int32_t carryBits = 0;
    for (const Part& p : parts) {
        const uint8_t* src = p.bytes.data();
        size_t n = p.len;
        if (carryBits > 0) {
            if (!Room(2)) return false;
            // The two halves occupy different bits, so OR joins them. Only here is the full byte
            // known, hence its own check for stuffing.
            const uint8_t joined = uint8_t(carry | src[0]);
            Put8(joined);
            if (joined == 0xFF) Put8(0);
            ++src;
            --n;
        }
        if (!Append(src, n)) return false;
        carry = p.tail;
        carryBits = p.tailBits;
    }
    // Hands the last band's bits to the bit writer, right-aligned again: 10100000 with three bits
    // becomes 101.
    BitAcc_ = carryBits ? uint64_t(carry >> (8 - carryBits)) : 0;
    BitCount_ = carryBits;
    return true;
}

bool clsJPG::WriteScanSingle(const ScanPlan& plan, int32_t pos) {
    const int32_t ci = plan.Component[size_t(pos)];
    const JPGComponent& c = Components_[size_t(ci)];
    if (size_t(ci) >= Packed_.size() || !Room(10)) return false;
    Put8(0xFF);
    Put8(0xDA);
    Put16(8);
    Put8(1);
    Put8(uint8_t(c.Id));
    // DC table number in the high four bits, AC table number in the low ones.
    Put8(uint8_t(plan.DCTable[size_t(pos)] * 16 + plan.ACTable[size_t(pos)]));
    // These three bytes say that the scan carries coefficients 0 to 63 at full precision, as
    // baseline requires.
    Put8(0);
    Put8(63);
    Put8(0);
    ResetBitWriter();
    FlatTables tables;
    FlatCodes& dc = tables.dc[0];
    FlatCodes& ac = tables.ac[0];
    Flatten(DCTables_[plan.DCTable[size_t(pos)]], dc);
    Flatten(ACTables_[plan.ACTable[size_t(pos)]], ac);
    if (WriteBandsApart(&ci, 1, tables)) {
        // Padding adds one byte at most, or two when it comes out as 0xFF.
        if (!Room(4)) return false;
        FlushBitWriter();
        return true;
    }
    int32_t pred = 0;
    uint64_t acc = 0;
    int32_t count = 0;
    const PackedBlocks& packed = Packed_[size_t(ci)];
    BlockReader reader(packed);
    for (size_t b = 0; b < packed.blocks; ++b) {
        // Room may write the buffer out and set OutPos_ back to 0, so out is taken afresh after it
        // for each block.
        if (!Room(kBlockRoom)) return false;
        uint8_t* out = OutBuffer_.data() + OutPos_;
        if (reader.p == reader.end) reader.Seek();
        CodeBlock(reader.p, pred, dc, ac, acc, count, out);
        OutPos_ = size_t(out - OutBuffer_.data());
    }
    uint8_t* out = OutBuffer_.data() + OutPos_;
    // Up to 63 bits can be pending here; kBlockRoom of the last block already allowed for them, so
    // no further room is asked.
    DrainBytes(acc, count, out);
    OutPos_ = size_t(out - OutBuffer_.data());
    BitAcc_ = acc;
    BitCount_ = count;
    if (!Room(4)) return false;
    FlushBitWriter();
    return true;
}

bool clsJPG::WriteScanInterleaved(const ScanPlan& plan, int32_t first, int32_t last) {
    const int32_t ns = last - first + 1;
    if (ns > 3 || !Room(size_t(6 + 2 * ns + 2))) return false;
    Put8(0xFF);
    Put8(0xDA);
    Put16(uint32_t(6 + 2 * ns));
    Put8(uint8_t(ns));
    FlatTables tables;
    FlatCodes* dc = tables.dc;
    FlatCodes* ac = tables.ac;
    int32_t comps[3] = {0, 0, 0};
    std::vector<BlockReader> readers;
    int32_t pred[3] = {0, 0, 0};
    // Partial blocks at the right and bottom edges count as whole ones: 17 x 9 pixels give 3 x 2 =
    // 6 blocks.
    const size_t blocks = size_t((ImageWidth_ + 7) / 8) * size_t((ImageHeight_ + 7) / 8);
    for (int32_t i = 0; i < ns; ++i) {
        const size_t pos = size_t(first + i);
        const size_t ci = size_t(plan.Component[pos]);
        const JPGComponent& c = Components_[ci];
        // Each round takes one block from every component, so all of them need the same number.
        if (ci >= Packed_.size() || Packed_[ci].blocks != blocks) return false;
        Put8(uint8_t(c.Id));
        Put8(uint8_t(plan.DCTable[pos] * 16 + plan.ACTable[pos]));
        Flatten(DCTables_[plan.DCTable[pos]], dc[i]);
        Flatten(ACTables_[plan.ACTable[pos]], ac[i]);
        comps[i] = int32_t(ci);
        readers.emplace_back(Packed_[ci]);
    }
    Put8(0);
    Put8(63);
    Put8(0);
    ResetBitWriter();
    if (WriteBandsApart(comps, ns, tables)) {
        if (!Room(4)) return false;
        FlushBitWriter();
        return true;
    }
    uint64_t acc = 0;
    int32_t count = 0;
    for (size_t b = 0; b < blocks; ++b) {
        if (!Room(kBlockRoom * size_t(ns))) return false;
        uint8_t* out = OutBuffer_.data() + OutPos_;
        // Blocks follow in the order in which the header lists the components. Each component
        // keeps its own predictor, while the bits run on through one shared acc.
        for (int32_t i = 0; i < ns; ++i) {
            BlockReader& r = readers[size_t(i)];
            if (r.p == r.end) r.Seek();
            CodeBlock(r.p, pred[i], dc[i], ac[i], acc, count, out);
        }
        OutPos_ = size_t(out - OutBuffer_.data());
    }
    uint8_t* out = OutBuffer_.data() + OutPos_;
    DrainBytes(acc, count, out);
    OutPos_ = size_t(out - OutBuffer_.data());
    BitAcc_ = acc;
    BitCount_ = count;
    if (!Room(4)) return false;
    FlushBitWriter();
    return true;
}

bool clsJPG::WriteScans(const ScanPlan& plan, int32_t first, int32_t last) {
    const std::vector<int32_t> starts = GroupScans(plan, first, last);
    for (size_t g = 0; g + 1 < starts.size(); ++g) {
        const int32_t a = starts[g], b = starts[g + 1] - 1;
        // A lone component gets a scan of its own; three with 1 x 1 sampling share one interleaved
        // scan.
        if (a == b ? !WriteScanSingle(plan, a) : !WriteScanInterleaved(plan, a, b)) return false;
    }
    return true;
}

bool clsJPG::SaveJPG(const std::string& FileName) {
    if (!HaveSample_ || Components_.size() != size_t(ComponentCount_) || Packed_.size() != Components_.size())
        return false;
    bool ok = false;
    try {
        ScanPlan plan;
        // Component 0 has tables 0 to itself and the others share tables 1, so three components
        // use 0, 1, 1.
        for (int32_t i = 0; i < ComponentCount_; ++i) {
            plan.Component.push_back(i);
            plan.DCTable.push_back(i == 0 ? 0 : 1);
            plan.ACTable.push_back(i == 0 ? 0 : 1);
        }
        // Must come before the writing, which takes the finished tables as they are. Only the sign
        // of the result is used here.
        const int64_t n = GatherStatistics(plan, 0, ComponentCount_ - 1);
        if (n < 0) {
            RaiseError(1, "Bad Huffman Table");
            return false;
        }
        // A buffer that stays in the cache: the coded bytes are still there when they are written.
        constexpr size_t kOutChunk = size_t(256) << 10;
        OutBuffer_.clear();
        OutBuffer_.resize(kOutChunk);
        OutPos_ = 0;
        WriteFailed_ = false;
        // Sink_ points to the open file only while this callback runs, and the callback's result
        // reports whether every byte was taken.
        ok = imaging::WriteFileAtomically(FileName, [this, &plan](FILE* f) {
            Sink_ = f;
            // The chain stops at the first step that fails. Tables and frame header precede the
            // scans that refer to them, and without the final FlushOut the last bytes would stay
            // in the buffer.
            const bool written =
                WriteMarker(0xD8) && WriteAPP0() && WriteCOM() && WriteDQT(0) &&
                (ComponentCount_ <= 1 || WriteDQT(1)) && WriteSOF0(0xC0) && WriteDHT(0, false) &&
                WriteDHT(0, true) && (ComponentCount_ <= 1 || (WriteDHT(1, false) && WriteDHT(1, true))) &&
                WriteScans(plan, 0, ComponentCount_ - 1) && WriteMarker(0xD9) && FlushOut();
            Sink_ = nullptr;
            return written;
        });
    } catch (...) {
        ok = false;
    }
    // Repeated here because an exception inside the callback skips its own reset.
    Sink_ = nullptr;
    // Swapping with an empty vector gives the memory back; clear would keep it allocated.
    decltype(OutBuffer_)().swap(OutBuffer_);
    OutPos_ = 0;
    return ok;
}
