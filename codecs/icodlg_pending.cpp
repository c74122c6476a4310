// Stand-ins that report failure until the icon writer and the entry removal are in the build.
#include "codecs/icodlg_pending.h"

namespace icodlg_pending {

// ---- stand-ins for the writer (SaveIcon, SaveCursor, GetColorBitCount_Image) ----
bool StandInSaveIcon(clsICO&, forms::Surface&, forms::Surface&, const std::string&, bool&) { return false; }
bool StandInSaveCursor(clsICO&, forms::Surface&, forms::Surface&, const std::string&, int16_t, int16_t, bool&) {
    return false;
}
int32_t StandInGetColorBitCount_Image(clsICO&, const forms::Surface&) { return -1; }
// (end of stand-ins for the writer)

// ---- stand-ins for the entry removal (raw table, read, take out, write) ----
bool StandInReadRawEntries(const std::string&, StandInRawEntryTable& ioTable, StandInRawDiscrepancy& outDiscrepancy) {
    ioTable.Clear();
    outDiscrepancy = StandInRawDiscrepancy{};
    return false;
}
std::string StandInRawDiscrepancyQuestion(const StandInRawDiscrepancy&) { return std::string(); }
void StandInRemoveRawEntry(StandInRawEntryTable&, int) {}
bool StandInWriteRawEntries(const std::string&, const StandInRawEntryTable&) { return false; }
// (end of stand-ins for the entry removal)

}  // namespace icodlg_pending
