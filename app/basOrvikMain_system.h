// Probes of the running system (instances, windows, screen, user, free memory), the checks of
// the zlib library, and the two message boxes that several windows share.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/system.h"

namespace forms {
class Form;
}

namespace basOrvikMain {

// The titles collected by one window enumeration, indexed from 1 (element 0 unused).
inline std::vector<std::string> WindowTitles;
inline int16_t WindowTitleCount = 0;

// ---- Running programs and windows ----
int16_t IsPrevInstance();
// -1 when an animation window ("New Voruzeve GIF Screen", "Voruzeve GIF Main Screen") is among
// the top-level windows, compared trimmed and without regard to case.
int16_t FindRunningAnimationWindow();
// The question a second copy asks the running one over the instance channel, and the running
// copy's answers: its top-level window titles, one a line. The start-up hands
// AnswerInstanceQuestion to the instance server.
constexpr const char* kWindowTitlesQuestion = "window titles";
std::string AnswerInstanceQuestion(const std::string& question);
// Adds the window's title (at most 1,023 characters) and one blank to WindowTitles; always true
// (go on with the enumeration).
bool EnumWindowsProc(const forms::Form& window, int32_t extra);
// The same for a title alone.
bool EnumWindowsProc(const std::string& title, int32_t extra);

// ---- Screen and desktop ----
int16_t GetScreenBitsPerPixel();
void GetScreenDPI(int16_t& x, int16_t& y);
void GetWorkAreaSize(int32_t& width, int32_t& height);
// Screen height in twips minus the work area's bottom edge in twips.
int32_t GetTaskbarHeight();
// The logged-on user's name (at most 99 characters).
std::string GetWindowsUserName();

// ---- Memory watch ----
// Shows the low-memory reminder when WatchRAM is 1..4 and the free memory lies above 0 and below
// 10000 .. 40000 KB.
void CheckLowRAM();
// Free physical memory in KB (fraction kept); empty when the query fails.
std::optional<double> GetFreeRAMKB();
double GetFreeRAMKBLegacy();
// Tests replace the memory query; nullptr restores the platform's.
void SetMemoryStatusQuery(std::function<bool(win::MemoryStatus&)> query);

// ---- Library checks ----
// Stores the normalised version text of the file in FileVersionText: zlib (a name "zlib.dll" or
// "libz.so...") answers with the linked library's version; other files carry no version
// resource here and leave it unchanged.
void GetFileVersionText(const std::string& path);
// The version text as GetFileVersionText stores it: with "." each part becomes the whole number
// of its leading numeric value; without "." unchanged.
std::string NormaliseFileVersion(const std::string& text);
// The start-up test on a version text: at least 5 characters, three dot-separated numbers, and
// 1.2.3 or later.
bool ZlibVersionTextUsable(const std::string& text);
// The linked zlib is called directly, so its calling convention is always right: -1.
int16_t IsZlibStdcall(const std::string& path);
// The start-up check: ZlibPath = ProgramFolder + "zLIB.dll", FileVersionText emptied and read
// again, ZlibUsable -1 when the version passes ZlibVersionTextUsable and IsZlibStdcall says so.
void CheckZlibLibrary();
// Nothing is loaded at run time: 0.
intptr_t LoadZlibModule(const std::string& path);
intptr_t LoadOptionalModule(const std::string& path);

// ---- Shared message boxes ----
// The text, CRLF, the error's number, five blanks and its description.
void ShowErrorBox(const std::string& text, int32_t errNumber, const std::string& errDescription);
// Why an operation that needs GDI+ cannot run, worded by WindowsVersion and GDIplusStartFailed.
void ExplainGDIplusMissing(const std::string& text);
// The help file "Orvikpaint.chm" of the program folder at a topic (0: its start), or the box that
// it is missing, titled title. An opener that shows nothing leaves the main window's Help to open
// the file at its start.
void ShowHelpFile(int context, const char* title);

}  // namespace basOrvikMain
