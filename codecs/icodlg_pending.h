// Stand-ins for icon-codec members that the dialogs call and that are not in this build yet.
// Each wrapper calls clsICO's own member when the class has it, else the stand-in, which
// reports failure. Remove this file (and call the members directly) once they are in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/clsICO.h"
#include "platform/forms/surface.h"

namespace icodlg_pending {

// ---- stand-ins for the writer (SaveIcon, SaveCursor, GetColorBitCount_Image) ----
bool StandInSaveIcon(clsICO& ico, forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec,
                     bool& inSaveAs32);
bool StandInSaveCursor(clsICO& ico, forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec,
                       int16_t inX, int16_t inY, bool& inSaveAs32);
int32_t StandInGetColorBitCount_Image(clsICO& ico, const forms::Surface& inPic);

template <class T>
concept HasWriter = requires(T& t, forms::Surface& s, bool& b, int16_t v) {
    { t.SaveIcon(s, s, std::string(), b) } -> std::convertible_to<bool>;
    { t.SaveCursor(s, s, std::string(), v, v, b) } -> std::convertible_to<bool>;
    { t.GetColorBitCount_Image(s) } -> std::convertible_to<int32_t>;
};
constexpr bool WriterPresent() { return HasWriter<clsICO>; }

// A template although only clsICO is meant: `if constexpr` drops the untaken branch only when it
// depends on a template parameter. In a plain function the call to a member the class lacks would
// not compile.
template <class T = clsICO>
bool SaveIcon(T& ico, forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec,
              bool& inSaveAs32) {
    if constexpr (HasWriter<T>) return ico.SaveIcon(inImage, inMask, inFileSpec, inSaveAs32);
    else return StandInSaveIcon(ico, inImage, inMask, inFileSpec, inSaveAs32);
}
template <class T = clsICO>
bool SaveCursor(T& ico, forms::Surface& inImage, forms::Surface& inMask, const std::string& inFileSpec, int16_t inX,
                int16_t inY, bool& inSaveAs32) {
    if constexpr (HasWriter<T>) return ico.SaveCursor(inImage, inMask, inFileSpec, inX, inY, inSaveAs32);
    else return StandInSaveCursor(ico, inImage, inMask, inFileSpec, inX, inY, inSaveAs32);
}
// The surface is non-const here because HasWriter tests the member with a non-const one; a member
// that takes a plain reference is therefore accepted.
template <class T = clsICO>
int32_t GetColorBitCount_Image(T& ico, forms::Surface& inPic) {
    if constexpr (HasWriter<T>) return ico.GetColorBitCount_Image(inPic);
    else return StandInGetColorBitCount_Image(ico, inPic);
}
// (end of stand-ins for the writer)

// ---- stand-ins for the entry removal (raw table, read, take out, write) ----
struct StandInRawDirEntry {
    // The fields add up to 16 bytes, the size of one directory entry in an icon file. ImageOffset
    // counts from the start of the file.
    uint8_t Width = 0, Height = 0, ColorCount = 0, Reserved = 0;
    int16_t Planes = 0, BitCount = 0;
    int32_t BytesInRes = 0, ImageOffset = 0;
};
struct StandInRawEntryTable {
    int16_t Reserved = 0, Type = 0, Count = 0;
    std::vector<StandInRawDirEntry> Entries;
    std::vector<std::vector<uint8_t>> Blocks;
    void Clear() {
        Reserved = Type = Count = 0;
        Entries.clear();
        Blocks.clear();
    }
};
struct StandInRawDiscrepancy {
    // The defaults stand for nothing found; Index -1 is no entry's position.
    bool Found = false;
    int32_t Index = -1, Expected = 0, Coded = 0;
};
bool StandInReadRawEntries(const std::string& inFileSpec, StandInRawEntryTable& ioTable,
                           StandInRawDiscrepancy& outDiscrepancy);
std::string StandInRawDiscrepancyQuestion(const StandInRawDiscrepancy& inDiscrepancy);
void StandInRemoveRawEntry(StandInRawEntryTable& ioTable, int inIndex);
bool StandInWriteRawEntries(const std::string& inFileSpec, const StandInRawEntryTable& inTable);

// Tests the two nested types only. A class that declares both must also have the four static
// functions called below, or the wrappers no longer compile.
template <class T>
concept HasRemoval = requires { typename T::RawEntryTable; typename T::RawDiscrepancy; };
template <class T>
struct RawTypes {
    using Table = StandInRawEntryTable;
    using Discrepancy = StandInRawDiscrepancy;
};
template <class T>
    requires HasRemoval<T>
struct RawTypes<T> {
    using Table = typename T::RawEntryTable;
    using Discrepancy = typename T::RawDiscrepancy;
};
using RawEntryTable = RawTypes<clsICO>::Table;
using RawDiscrepancy = RawTypes<clsICO>::Discrepancy;
constexpr bool RemovalPresent() { return HasRemoval<clsICO>; }

// T cannot be deduced from the arguments, so a plain call uses clsICO. The parameter types are
// fixed through RawTypes<clsICO>, so naming another T does not change them.
template <class T = clsICO>
bool ReadRawEntries(const std::string& inFileSpec, RawEntryTable& ioTable, RawDiscrepancy& outDiscrepancy) {
    if constexpr (HasRemoval<T>) return T::ReadRawEntries(inFileSpec, ioTable, outDiscrepancy);
    else return StandInReadRawEntries(inFileSpec, ioTable, outDiscrepancy);
}
template <class T = clsICO>
std::string RawDiscrepancyQuestion(const RawDiscrepancy& inDiscrepancy) {
    if constexpr (HasRemoval<T>) return T::RawDiscrepancyQuestion(inDiscrepancy);
    else return StandInRawDiscrepancyQuestion(inDiscrepancy);
}
// The table is changed in memory only; WriteRawEntries is the call that takes a file to write to.
template <class T = clsICO>
void RemoveRawEntry(RawEntryTable& ioTable, int inIndex) {
    if constexpr (HasRemoval<T>) T::RemoveRawEntry(ioTable, inIndex);
    else StandInRemoveRawEntry(ioTable, inIndex);
}
template <class T = clsICO>
bool WriteRawEntries(const std::string& inFileSpec, const RawEntryTable& inTable) {
    if constexpr (HasRemoval<T>) return T::WriteRawEntries(inFileSpec, inTable);
    else return StandInWriteRawEntries(inFileSpec, inTable);
}
// (end of stand-ins for the entry removal)

}  // namespace icodlg_pending
