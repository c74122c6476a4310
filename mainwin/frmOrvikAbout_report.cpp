// The system report of the About box: the figures gathered while it loads, the text, and the
// scrambled file written when the user asks for it.
#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "core/basWinVer.h"
#include "mainwin/basOrvikMain_start.h"
#include "mainwin/clsRC4.h"
#include "mainwin/frmOrvikAbout.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/locale.h"
#include "platform/win/system.h"

namespace {

using basic::kCrLf;

// The process's address space: its limit (or the 47-bit user space of x86-64 and arm64) and
// what it does not use yet. False when /proc gives no size.
bool VirtualMemory(uint64_t& total, uint64_t& available) {
    // When the file cannot be opened, the first getline fails and the search ends with found still
    // false. Both results are then left untouched, and the caller has to set them.
    std::ifstream in("/proc/self/status");
    std::string line;
    uint64_t usedKB = 0;
    bool found = false;
    while (std::getline(in, line))
        if (line.rfind("VmSize:", 0) == 0) {
            // The seven characters of the label are cut off and the number after it is read as
            // kilobytes: 20480 there becomes 20,971,520 bytes of use below.
            usedKB = uint64_t(basic::Val(line.substr(7)));
            found = true;
            break;
        }
    if (!found) return false;
    // The cast matters, because a plain int cannot be shifted by 47. The report shows this total
    // as 134,217,728 MB.
    total = uint64_t(1) << 47;
    rlimit lim{};
    // Only a finite soft limit replaces the default; a failed query or an unlimited process keeps
    // it.
    if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) total = uint64_t(lim.rlim_cur);
    const uint64_t used = usedKB * 1024;
    // The values are unsigned, so use above the limit would wrap to a huge free amount without
    // this test.
    available = used < total ? total - used : 0;
    return true;
}

// Takes the first character of the short date format that is not a letter: "dd.MM.yyyy" gives a
// dot. Only one character is returned, and a format made of letters alone, or an empty one, falls
// back to a slash.
std::string DateSeparator() {
    for (char c : win::ShortDateFormat())
        if (!std::isalpha(static_cast<unsigned char>(c))) return std::string(1, c);
    return "/";
}

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

std::string frmOrvikAbout::FormatMegabytes(uint64_t bytes) {
    // A megabyte is 1,048,576 bytes here, so 1,572,864 bytes come out as 1.5.
    return basic::Format(double(bytes) / 1048576.0, "#,##0.0");
}

int32_t frmOrvikAbout::PercentFree(uint64_t total, uint64_t available) {
    // An unknown total counts as 0 % free instead of dividing by zero. Otherwise 2,000 available
    // of 8,000 gives 25.
    if (total == 0) return 0;
    return basic::CLng(100.0 * double(available) / double(total));
}

std::string frmOrvikAbout::ScreenDepthTextOf(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 4: return "4 BPP (16 Color)";
        case 8: return "8 BPP (256 Color)";
        case 16: return "16 BPP (High color)";
        case 24: return "24 BPP (True color)";
        case 32: return "32 BPP (True color)";
        // For a depth not listed the text is empty, and the report's "BPP Set:" line then stands
        // without a value.
        default: return {};
    }
}

void frmOrvikAbout::ReadWindowsInfo() {
    basWinVer::GetWindowsVersion();
    WinName = basWinVer::GetWindowsName();
    WinVersionNumber = basWinVer::GetVersionNumberText();
    WinSuiteMask = basWinVer::GetSuiteMaskText();
    WinSuiteMask2 = basWinVer::GetSuiteMaskText2();
    WinServicePack = basWinVer::GetServicePackText();
}

void frmOrvikAbout::ReadMemoryStatus() {
    win::MemoryStatus m;
    if (!win::GetMemoryStatus(m)) {
        ReadMemoryStatusLegacy();
        return;
    }
    TotalPhysical = m.totalBytes;
    AvailPhysical = m.availableBytes;
    MemoryKnown = true;
    // The physical figures stay valid when the virtual ones cannot be read. Zero is the mark for
    // that: ReportText leaves out the virtual line unless TotalVirtual is above 0.
    if (!VirtualMemory(TotalVirtual, AvailVirtual)) TotalVirtual = AvailVirtual = 0;
}

void frmOrvikAbout::ReadMemoryStatusLegacy() {
    // The one query there is failed already; the memory lines stay out of the report.
    MemoryKnown = false;
    // Clears the figures too, since the fields are public and could still hold those of an earlier
    // reading.
    TotalPhysical = AvailPhysical = TotalVirtual = AvailVirtual = 0;
}

void frmOrvikAbout::ReadScreenInfo() {
    const win::ScreenMetrics m = win::GetScreenMetrics();
    ScreenWidthPx = m.width;
    ScreenHeightPx = m.height;
    ScreenDepthText = ScreenDepthTextOf(m.bitsPerPixel);
}

std::string frmOrvikAbout::ReportTitle() const {
    using namespace basOrvikMain;
    return "Orvik Paint - " + std::to_string(ProgramVersionMajor) + "." + std::to_string(ProgramVersionMinor) + "." +
           std::to_string(ProgramVersionRevision);
}

std::string frmOrvikAbout::ReportText() const {
    using namespace basOrvikMain;
    // The five parts are joined without a test, so an empty one, such as a missing service pack,
    // still leaves its separators in the line.
    std::string t = kCrLf + WinName + " -- " + WinVersionNumber + " -- " + WinSuiteMask + " -- " + WinSuiteMask2 +
                    " -- " + WinServicePack + kCrLf + kCrLf;
    if (MemoryKnown) {
        t += "Total RAM (MB):   " + FormatMegabytes(TotalPhysical) + "   " + " (" +
             std::to_string(PercentFree(TotalPhysical, AvailPhysical)) + " %  free)    " + kCrLf + kCrLf;
        if (TotalVirtual > 0)
            t += "Virtual Memory (MB):   " + FormatMegabytes(TotalVirtual) + "   " + " (" +
                 std::to_string(PercentFree(TotalVirtual, AvailVirtual)) + " %  free)    " + kCrLf + kCrLf;
    }
    t += "Screen Resolution (Pixel):   " + std::to_string(ScreenWidthPx) + " x " + std::to_string(ScreenHeightPx) +
         kCrLf + kCrLf;
    t += "BPP Set:   " + ScreenDepthText + "     " + kCrLf + kCrLf;
    t += "Pixels/Inch Set:   " + std::to_string(ScreenDpiX) + kCrLf + kCrLf;
    std::string folder = ProgramFolder;
    // Drops one closing slash, so "/apps/orvik/" shows as "/apps/orvik". The size test keeps the
    // root folder "/" from becoming empty, which would remove its line.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty()) t += "Path:   " + folder + kCrLf + kCrLf;
    t += "WD:   " + WindowsFolder + kCrLf + kCrLf;
    t += "WSD:   " + SystemFolder + kCrLf + kCrLf;
    // The date order and the user name lose their whole line when empty, unlike the WD and WSD
    // lines above, which are written in any case.
    const std::string order = GetShortDateOrder();
    if (!order.empty()) t += "DD Format:   " + order + kCrLf + kCrLf;
    const std::string user = GetWindowsUserName();
    if (!user.empty()) t += "User:   " + user + kCrLf + kCrLf;
    return t;
}

std::string frmOrvikAbout::ReportFileText(int year, int month, int day) const {
    // Only the separator follows the system's format. The order is fixed at month, day, year:
    // month 3, day 5 of 2031 with a dot reads "03.05.2031".
    const std::string sep = DateSeparator();
    std::string year4 = std::to_string(year);
    while (year4.size() < 4) year4 = "0" + year4;
    return "----------" + kCrLf + TwoDigits(month) + sep + TwoDigits(day) + sep + year4 + kCrLf + kCrLf + ReportTitle() +
           kCrLf + ReportText() + kCrLf + "----------" + kCrLf;
}

void frmOrvikAbout::CmdSystemInfo_Click() {
    try {
        picCmdSystemInfoContainer.SetFocus();
    } catch (...) {
        // The focus stays where it is when the container cannot take it.
    }
    std::string title, text;
    try {
        // The title is built first, so if ReportText throws, the message box still carries the
        // title over an empty text.
        title = ReportTitle();
        text = ReportText();
    } catch (...) {
        // A report that cannot be gathered shows empty; the box still answers.
    }
    forms::MsgBox(text, forms::vbInformation, title);
    SaveReportAsked(title, text);
}

void frmOrvikAbout::SaveReportAsked(const std::string& title, const std::string& text) {
    (void)title;
    (void)text;
    using namespace basOrvikMain;
    // The report names the user and the folders: it leaves the program only when asked for.
    if (forms::MsgBox("Save this report to a file?" + kCrLf + kCrLf +
                          "It holds your user name and the program's folders. The file is scrambled with" + kCrLf +
                          "the report key of the settings file, which anyone can read: it is not protected.",
                      forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes)
        return;
    std::string path = ProgramFolder + SysInfoReportFileName;
    const std::string chosen = CommonDialog.ShowSave(this, path, "System report (*.enc)|*.enc|All files (*.*)|*.*|",
                                                     "enc", -1, "", 1, ProgramFolder, "Save System Report");
    // An empty path ends the matter without a file and without the failure message below, which is
    // kept for a save that was tried.
    if (chosen.empty()) return;
    bool saved = false;
    try {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm counts years from 1900 and months from 0, hence the two additions. The text must be
        // turned into CP1252 before the cipher runs, because afterwards the bytes are no longer
        // text.
        const std::string plain =
            basic::Utf8ToCp1252(ReportFileText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        clsRC4 cipher;
        // The cipher works on the buffer itself: the same vector is written to the file below.
        cipher.EncryptByte(bytes, ReportKey());
        // The key is tested before the write, so with an empty key value the writer is not called
        // and the chosen file is left alone.
        saved = !cipher.CurrentKeyValue().empty() &&
                imaging::WriteFileAtomically(chosen, [&](FILE* f) {
                    // A short write, as on a full disk, returns a smaller count and so reports
                    // failure to the writer.
                    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
                });
    } catch (...) {
        // An exception from the conversion, the cipher or the writer ends in the same message as a
        // failed write.
        saved = false;
    }
    if (!saved)
        forms::MsgBox("Memo only:  Info not saved to file.", forms::vbInformation, basic::MessageTitle);
}
