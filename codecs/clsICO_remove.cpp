// Taking one entry out of an icon file: the file as raw header, directory and blocks, and its
// rewrite without the entry.
#include "codecs/clsICO.h"
#include "codecs/clsPNG.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/basic/text.h"
#include "platform/imaging/safe_write.h"
#include "platform/basic/bytes.h"

namespace {

using basic::Pad4;


}  // namespace

// Settles the colour count from the directory byte and the bit count in the block's own header. A
// byte cannot hold 256, so 0 means "ask the bit count": 0 with 8 bits gives 256, 0 with 4 gives
// 16, and 0 with 24 or 32 gives -1, which ExpectedEntryBytes takes as an entry without a palette.
int32_t clsICO::EntryColorCount(uint8_t inColorCount, int32_t inBitCount) {
    if (inColorCount == 0) {
        if (inBitCount == 0) return 256;
        if (inBitCount >= 1 && inBitCount <= 8) return 1 << inBitCount;
        return -1;
    }
    // Any other nonzero count is moved to a layout that has a size formula: 1 becomes 2, and 8 or
    // 20 become 16.
    if (inColorCount == 2 || inColorCount == 16) return inColorCount;
    if (inColorCount == 1) return 2;
    return 16;
}

// Size of a bitmap entry: a 40-byte header, four bytes per palette colour, the colour rows and the
// mask rows. For 32 x 32 with 16 colours that is 104 + 16 * 32 + 4 * 32 = 744.
int32_t clsICO::ExpectedEntryBytes(int32_t inColorCount, int32_t inBitCount, int32_t inW, int32_t inH) {
    // The directory stores a side of 256 as 0. The sums run in 64 bits so that the range check at
    // the end still sees an oversized result.
    const int64_t w = inW == 0 ? 256 : inW, h = inH == 0 ? 256 : inH;
    int64_t total;
    switch (inColorCount) {
        case 2: total = 48 + Pad4((w + 7) / 8) * h; break;
        case 16: total = 104 + Pad4((w + 1) / 2) * h; break;
        case 256: total = 1064 + Pad4(w) * h; break;
        default: total = 40 + (inBitCount == 32 ? 4 * w * h : Pad4(3 * w) * h); break;
    }
    // The AND mask has one bit a pixel, in rows padded to 32 bits: a width of 48 takes 8 bytes a
    // row.
    total += (w + 31) / 32 * 4 * h;
    // The -1 cannot pass as a size: ReadRawEntries refuses a block of fewer than 16 bytes.
    if (total > INT32_MAX || total < INT32_MIN) return -1;
    return static_cast<int32_t>(total);
}

// Parses into a local table and moves it out only when every entry has passed, so a failure leaves
// ioTable empty. A wrong size field is not a failure: the block is taken by its computed size and
// the result is still true, with the mismatch in outDiscrepancy for the caller to act on.
bool clsICO::ReadRawEntries(const std::string& inFileSpec, RawEntryTable& ioTable, RawDiscrepancy& outDiscrepancy) {
    try {
        ioTable.Clear();
        outDiscrepancy = RawDiscrepancy{};
        std::vector<uint8_t> file;
        if (!ReadWholeFile(inFileSpec, file)) return false;
        const int64_t len = static_cast<int64_t>(file.size());
        if (len < 6) return false;
        const int16_t reserved = basic::LeI16(&file[0]), type = basic::LeI16(&file[2]), count = basic::LeI16(&file[4]);
        // The count is signed, so a stored value above 32767 reads as negative and is refused.
        // Type 1 is an icon; cursors, type 2, do not pass.
        if (count <= 0 || type != 1) return false;
        const int64_t dirEnd = 6 + 16 * static_cast<int64_t>(count);
        if (dirEnd > len) return false;

        RawEntryTable t;
        t.Reserved = reserved;
        t.Type = type;
        t.Count = count;
        t.Entries.resize(static_cast<size_t>(count));
        t.Blocks.resize(static_cast<size_t>(count));
        bool checking = true;
        int64_t total = 0;
        for (int i = 0; i < count; ++i) {
            const uint8_t* d = &file[static_cast<size_t>(6 + 16 * i)];
            RawDirEntry& e = t.Entries[static_cast<size_t>(i)];
            e.Width = d[0];
            e.Height = d[1];
            e.ColorCount = d[2];
            e.Reserved = d[3];
            e.Planes = basic::LeI16(d + 4);
            e.BitCount = basic::LeI16(d + 6);
            e.BytesInRes = basic::LeI32(d + 8);
            e.ImageOffset = basic::LeI32(d + 12);

            // Every block starts behind the directory and, by the size it is taken by, ends
            // inside the file.
            const int64_t off = e.ImageOffset;
            // The 16 bytes are what the checks below read, up to the IHDR tag at 12 to 15.
            if (off < dirEnd || off + 16 > len) return false;
            const uint8_t* b = &file[static_cast<size_t>(off)];
            int64_t take = e.BytesInRes;
            // A bitmap block starts with its header size, normally 40. The first four bytes of a
            // PNG signature read as a number far above 100, so they lead to the other branch.
            if (basic::LeI32(b) <= 100) {
                const int32_t bits = b[14];
                const int32_t expected =
                    ExpectedEntryBytes(EntryColorCount(e.ColorCount, bits), bits, e.Width, e.Height);
                if (expected != e.BytesInRes) {
                    // Only the first mismatch is reported; later ones are corrected in the same
                    // way without a record.
                    if (checking) {
                        outDiscrepancy = RawDiscrepancy{true, i, expected, e.BytesInRes};
                        checking = false;
                    }
                    // The size the entry's own header implies; copying by a wrong field would cut
                    // the entry short or drag in the next one.
                    take = expected;
                }
            } else if (std::memcmp(b, kPngSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) {
                return false;
            }
            if (take < 16 || off + take > len) return false;
            total += take;
            if (total > 2 * len) return false;  // overlapping blocks must not multiply the file
            // The corrected size goes back into the entry, because WriteRawEntries insists that
            // the field equals the block's length.
            e.BytesInRes = static_cast<int32_t>(take);
            t.Blocks[static_cast<size_t>(i)].assign(b, b + take);
        }
        ioTable = std::move(t);
        return true;
    } catch (...) {
        ioTable.Clear();
        return false;
    }
}

// Shows the zero-based index and both sizes, for example "(Index 2   744 coded as 700)".
std::string clsICO::RawDiscrepancyQuestion(const RawDiscrepancy& inDiscrepancy) {
    const std::string crlf(basic::vbCrLf);
    return "Discrepancy found in coded figure in icon directory entry." + crlf + "(Index " +
           std::to_string(inDiscrepancy.Index) + "   " + std::to_string(inDiscrepancy.Expected) + " coded as " +
           std::to_string(inDiscrepancy.Coded) + ")" + crlf + crlf + "Proceed still?" + crlf;
}

// Drops the entry with its block, then lays the remaining blocks end to end in entry order, which
// also closes gaps the source file had. A bad index or a table whose counts disagree is left
// untouched. Removing the last entry leaves a count of 0, which WriteRawEntries refuses.
void clsICO::RemoveRawEntry(RawEntryTable& ioTable, int inIndex) {
    const int n = ioTable.Count;
    if (inIndex < 0 || inIndex >= n || static_cast<int>(ioTable.Entries.size()) != n ||
        static_cast<int>(ioTable.Blocks.size()) != n)
        return;
    ioTable.Entries.erase(ioTable.Entries.begin() + inIndex);
    ioTable.Blocks.erase(ioTable.Blocks.begin() + inIndex);
    ioTable.Count = static_cast<int16_t>(n - 1);
    // The directory shrinks by 16 bytes, so even blocks before the removed one move: with two
    // entries left the first starts at 38.
    int64_t pos = 6 + 16 * static_cast<int64_t>(ioTable.Count);
    for (size_t i = 0; i < ioTable.Entries.size(); ++i) {
        ioTable.Entries[i].ImageOffset = static_cast<int32_t>(pos);
        pos += static_cast<int64_t>(ioTable.Blocks[i].size());
    }
}

bool clsICO::WriteRawEntries(const std::string& inFileSpec, const RawEntryTable& inTable) {
    try {
        const int n = inTable.Count;
        if (n < 1 || static_cast<int>(inTable.Entries.size()) != n || static_cast<int>(inTable.Blocks.size()) != n)
            return false;
        // Only a table whose directory describes the file as written goes out.
        int64_t pos = 6 + 16 * static_cast<int64_t>(n);
        for (int i = 0; i < n; ++i) {
            const RawDirEntry& e = inTable.Entries[static_cast<size_t>(i)];
            const auto size = static_cast<int64_t>(inTable.Blocks[static_cast<size_t>(i)].size());
            if (e.ImageOffset != pos || e.BytesInRes != size) return false;
            pos += size;
            // Offsets are stored as signed 32-bit values, so the file may not grow past that
            // range.
            if (pos > INT32_MAX) return false;
        }
        std::vector<uint8_t> out;
        out.reserve(static_cast<size_t>(pos));
        basic::PutLe16(out, inTable.Reserved);
        basic::PutLe16(out, inTable.Type);
        basic::PutLe16(out, inTable.Count);
        for (const RawDirEntry& e : inTable.Entries) {
            out.push_back(e.Width);
            out.push_back(e.Height);
            out.push_back(e.ColorCount);
            out.push_back(e.Reserved);
            basic::PutLe16(out, e.Planes);
            basic::PutLe16(out, e.BitCount);
            basic::PutLe32(out, e.BytesInRes);
            basic::PutLe32(out, e.ImageOffset);
        }
        for (const auto& b : inTable.Blocks) out.insert(out.end(), b.begin(), b.end());
        // The old file stays until the new one is complete beside it.
        return imaging::WriteFileAtomically(inFileSpec, [&out](FILE* f) {
            // A short write counts as failure.
            return std::fwrite(out.data(), 1, out.size(), f) == out.size();
        });
    } catch (...) {
        return false;
    }
}
