// The system probes: running copies and windows, the screen, free memory, zlib, the shared boxes.
#include "app/basOrvikMain_system.h"

#include "app/IMainFrame.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/forms/forms.h"
#include "platform/win/instance.h"
#include "platform/basic/titles.h"

#include <pwd.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>

namespace basOrvikMain {

namespace {

using basic::kCrLf;

// Answers questions about the program's surroundings (other windows, screen, user, memory, zlib)
// and shows the boxes that go with them. Several yes/no answers are -1 and 0 instead of bool, and
// some results land in shared variables. FindRunningAnimationWindow gathers titles through
// EnumWindowsProc, and AnswerInstanceQuestion is the other end of the question it sends to a
// running copy. Memory readings pass through QueryMemory, whose source can be replaced.
// CheckZlibLibrary runs the version steps in order and sets ZlibUsable.
std::function<bool(win::MemoryStatus&)>& MemoryQuery() {
    static std::function<bool(win::MemoryStatus&)> q;
    return q;
}

bool QueryMemory(win::MemoryStatus& m) {
    // A query that has been set replaces the platform's reading altogether, even when it returns
    // false; setting an empty one brings the platform's back.
    if (MemoryQuery()) return MemoryQuery()(m);
    return win::GetMemoryStatus(m);
}

// Both sides of a title comparison go through this, which also drops the blank that
// EnumWindowsProc appends.
std::string TrimmedUpper(const std::string& s) { return basic::UCase(basic::Trim(s)); }

}  // namespace

// ---- Running programs and windows ----

int16_t IsPrevInstance() { return win::IsPrevInstance() ? -1 : 0; }

bool EnumWindowsProc(const std::string& title, int32_t extra) {
    (void)extra;
    ++WindowTitleCount;
    // Titles are stored from index 1 and slot 0 stays empty, so the list needs one element more
    // than the count: the first title makes it 2 long.
    WindowTitles.resize(static_cast<size_t>(WindowTitleCount) + 1);
    WindowTitles[WindowTitleCount] = basic::Left(title, 1023) + " ";
    return true;
}

bool EnumWindowsProc(const forms::Form& window, int32_t extra) { return EnumWindowsProc(window.Caption(), extra); }

std::string AnswerInstanceQuestion(const std::string& question) {
    if (question != kWindowTitlesQuestion) return {};
    std::string titles;
    for (forms::Form* f : forms::LoadedForms()) {
        // Document windows are left out, just as FindRunningAnimationWindow leaves out its own, so
        // both copies report the same kind of window.
        if (f->MDIChild) continue;
        if (!titles.empty()) titles += '\n';
        titles += f->Caption();
    }
    return titles;
}

int16_t FindRunningAnimationWindow() {
    try {
        // Count and list must be reset together, because EnumWindowsProc takes the index from the
        // count. The single empty element is the unused slot 0.
        WindowTitleCount = 0;
        WindowTitles.assign(1, std::string());
        // The top-level windows: this copy's own (MDI documents excluded) and those of the copy
        // already running, which answers over the instance channel.
        for (forms::Form* f : forms::LoadedForms()) {
            if (f->MDIChild) continue;
            if (!EnumWindowsProc(*f, 0)) break;
        }
        std::string others;
        // When the other copy gives no answer, the search goes on with this copy's titles alone.
        if (win::IsPrevInstance() && win::AskRunningInstance(kWindowTitlesQuestion, others)) {
            size_t start = 0;
            while (start < others.size()) {
                size_t end = others.find('\n', start);
                // The last title has no line feed after it and ends with the text. For "A\nB" the
                // first pass takes "A", the second starts at 2 and takes "B", and start becomes 4,
                // which ends the loop.
                if (end == std::string::npos) end = others.size();
                if (!EnumWindowsProc(others.substr(start, end - start), 0)) break;
                start = end + 1;
            }
        }
        const std::string a = TrimmedUpper("New Voruzeve GIF Screen");
        const std::string b = TrimmedUpper("Voruzeve GIF Main Screen");
        for (int i = 1; i <= WindowTitleCount; ++i) {
            const std::string t = TrimmedUpper(WindowTitles[i]);
            // The whole title has to match, apart from case and outer blanks; a title that merely
            // contains one of the two does not count.
            if (t == a || t == b) return -1;
        }
    } catch (...) {
        // An unreadable title list counts as no animation window open.
    }
    return 0;
}

// ---- Screen and desktop ----

int16_t GetScreenBitsPerPixel() { return static_cast<int16_t>(win::GetScreenMetrics().bitsPerPixel); }

void GetScreenDPI(int16_t& x, int16_t& y) {
    const win::ScreenMetrics m = win::GetScreenMetrics();
    x = static_cast<int16_t>(m.dpiX);
    y = static_cast<int16_t>(m.dpiY);
}

void GetWorkAreaSize(int32_t& width, int32_t& height) {
    const win::ScreenMetrics m = win::GetScreenMetrics();
    // Without a usable work area the caller's values stay as they are, so they should hold a
    // fallback beforehand.
    if (m.workWidth <= 0 || m.workHeight <= 0) return;
    width = m.workWidth;
    height = m.workHeight;
}

int32_t GetTaskbarHeight() {
    const win::ScreenMetrics m = win::GetScreenMetrics();
    if (m.workWidth <= 0 || m.workHeight <= 0) return -1;
    // Only space below the work area counts. On a screen 1080 pixels high, a work area from 0 with
    // height 1040 leaves 40 pixels, returned as twips; a bar at the top gives 0. Above, -1 means
    // the work area is unknown.
    const int32_t bottom = m.workTop + m.workHeight;
    return forms::PixelsToTwips(m.height) - forms::PixelsToTwips(bottom);
}

std::string GetWindowsUserName() {
    std::string name;
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    // A return of 0 can still mean that no entry was found, hence the test of found. The name lies
    // in buf, so it is copied while buf exists.
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    // A user without an entry in the account database is looked up in the environment instead.
    if (name.empty())
        if (const char* u = std::getenv("USER")) name = u;
    return basic::Left(name, 99);
}

// ---- Memory watch ----

void SetMemoryStatusQuery(std::function<bool(win::MemoryStatus&)> query) { MemoryQuery() = std::move(query); }

double GetFreeRAMKBLegacy() {
    win::MemoryStatus m;
    try {
        if (!QueryMemory(m)) return 0.0;
    } catch (...) {
        // A failed reading gives 0, which CheckLowRAM does not take for low memory.
        return 0.0;
    }
    return static_cast<double>(m.availableBytes) / 1024.0;
}

std::optional<double> GetFreeRAMKB() {
    win::MemoryStatus m;
    try {
        // A query that returns false gives no value; one that throws is tried again through
        // GetFreeRAMKBLegacy, which turns a second failure into 0.
        if (!QueryMemory(m)) return std::nullopt;
    } catch (...) {
        return GetFreeRAMKBLegacy();
    }
    return static_cast<double>(m.availableBytes) / 1024.0;
}

void CheckLowRAM() {
    const int16_t watch = basOrvikMDIPublic::WatchRAM;
    if (watch < 1 || watch > 4) return;
    // Each step of the option is 10,000 KB, so 3 warns below 30,000 KB.
    const double threshold = watch * 10000.0;
    const std::optional<double> kb = GetFreeRAMKB();
    if (!kb || !(*kb > 0.0) || !(*kb < threshold)) return;
    forms::MsgBox("Reminder: Your current RAM memory at " + basic::CStr(*kb) + " KB is running low." + kCrLf +
                      "You may wish to try to reboot." + kCrLf + kCrLf +
                      "(Note: You can change Option to remove RAM monitoring)",
                  forms::vbInformation, basic::MessageTitle);
}

// ---- Library checks ----

std::string NormaliseFileVersion(const std::string& text) {
    if (basic::InStr(text, ".") == 0) return text;
    std::vector<std::string> parts = basic::Split(text, ".");
    if (parts.size() < 2) return text;
    // Val and Int reduce each part to its leading whole number: "1.02.11-x" becomes "1.2.11".
    for (std::string& p : parts) p = basic::CStr(basic::Int(basic::Val(p)));
    return basic::Join(parts, ".");
}

bool ZlibVersionTextUsable(const std::string& text) {
    // The shortest text with three parts, such as "1.2.3", has five characters.
    if (basic::Len(text) < 5) return false;
    const std::vector<std::string> parts = basic::Split(text, ".");
    if (parts.size() < 3) return false;
    // Only the first three parts must be plain digits; a fourth is not looked at.
    for (size_t i = 0; i < 3; ++i) {
        const std::string& p = parts[i];
        if (p.empty()) return false;
        for (char c : p)
            if (c < '0' || c > '9') return false;
    }
    // The parts are compared as numbers, since as text "11" would sort before "3". So "1.2.11" and
    // "1.3.0" pass and "1.2.2" does not.
    const double major = basic::Val(parts[0]), minor = basic::Val(parts[1]), third = basic::Val(parts[2]);
    if (major > 1) return true;
    if (major == 1 && minor > 2) return true;
    return major == 1 && minor == 2 && third >= 3;
}

void GetFileVersionText(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = basic::LCase(slash == std::string::npos ? path : path.substr(slash + 1));
    // Only the name counts, in any case, not whether the file exists. For other names
    // FileVersionText keeps its old text.
    if (name != "zlib.dll" && name.rfind("libz.so", 0) != 0) return;
    // The version comes from the zlib this program is linked with, not from the file at path.
    const char* v = zlibVersion();
    if (!v) return;
    FileVersionText = NormaliseFileVersion(basic::Left(v, 254));
}

int16_t IsZlibStdcall(const std::string& path) {
    (void)path;
    return -1;
}

void CheckZlibLibrary() {
    ZlibPath = ProgramFolder + "zLIB.dll";
    // Cleared first, because GetFileVersionText can return without setting it and an earlier
    // version would then be judged. Empty text fails the check and makes ZlibUsable 0.
    FileVersionText.clear();
    GetFileVersionText(ZlibPath);
    ZlibUsable = (ZlibVersionTextUsable(FileVersionText) && IsZlibStdcall(ZlibPath) == -1) ? -1 : 0;
}

intptr_t LoadZlibModule(const std::string& path) {
    (void)path;
    return 0;
}

intptr_t LoadOptionalModule(const std::string& path) {
    (void)path;
    return 0;
}

// ---- Shared message boxes ----

void ShowErrorBox(const std::string& text, int32_t errNumber, const std::string& errDescription) {
    forms::MsgBox(text + kCrLf + std::to_string(errNumber) + "     " + errDescription, forms::vbOKOnly);
}

void ExplainGDIplusMissing(const std::string& text) {
    const int16_t v = WindowsVersion;
    // A failed start is handled first and ends here; the caller's text is not shown in this case.
    if (GDIplusStartFailed == -1) {
        if (v == 1) {
            forms::MsgBox("Note that Win95 users cannot run Microsoft gdiplus.dll.", forms::vbOKOnly);
        } else {
            forms::MsgBox("Failed to load gdiplus.dll" + kCrLf + kCrLf +
                              "(If you have gdiplus.dll in the same folder of this program," + kCrLf +
                              "then run the program directly from within that folder.)" + kCrLf + kCrLf +
                              "Please refer Help.",
                          forms::vbInformation, basic::MessageTitle);
        }
        return;
    }
    const std::string p = text.empty() ? std::string() : text + kCrLf + kCrLf;
    const std::string b = p + "Cannot proceed to carry out the operation because the" + kCrLf +
                          "file GDIplus.dll not found in your system.   If this program" + kCrLf +
                          "fails to trace it, please copy one to Windows system folder" + kCrLf + SystemFolder + kCrLf;
    std::string msg;
    // Going by the messages, code 1 is Win95 and codes from 7 up are XP or later. The Win95
    // message is built without the caller's text.
    if (v >= 7) {
        msg = b + kCrLf + "XP or later should have system-supplied gdiplus.dll in disk." + kCrLf + kCrLf +
              "Please refer Help.";
    } else if (v == 1) {
        msg = "Cannot proceed to carry out the operation because the" + kCrLf +
              "file GDIplus.dll not found in your system. " + kCrLf + kCrLf +
              "Note that Win95 users cannot run Microsoft gdiplus.dll.";
    } else {
        msg = b + kCrLf + "(If you have gdiplus.dll in the same folder of this program," + kCrLf +
              "then run the program directly from within that folder.)" + kCrLf + kCrLf +
              "If you don't have gdiplus.dll, you can download one from" + kCrLf + "Microsoft." + kCrLf + kCrLf +
              "Please refer Help.";
    }
    forms::MsgBox(msg + kCrLf, forms::vbInformation, basic::MessageTitle);
}

void ShowHelpFile(int context, const char* title) {
    const std::string help = ProgramFolder + "Orvikpaint.chm";
    if (!FileExists(help)) {
        forms::MsgBox("Orvikpaint.chm missing in current folder.", forms::vbOKOnly | forms::vbExclamation, title);
        return;
    }
    // The topic travels as the address's fragment. Nothing to open it with: the Help menu's own
    // answer, now or when the desktop's opener says so.
    const auto unopened = [] {
        // The main window is looked up when the opening fails, not captured earlier, as it may be
        // gone by the time the callback runs.
        if (IMainFrame* f = IMainFrame::Current()) f->mnuHelpSub_Click(0);
    };
    // Failure can show in two ways: a false return leads to the call below, a later one arrives
    // through the callback. The callback holds its own copy of unopened because it may outlive
    // this function. A context of 12 adds "#12" to the file's address; 0 or less opens the plain
    // path.
    if (win::OpenURL(context > 0 ? win::FileURL(help) + "#" + std::to_string(context) : help, [unopened](bool opened) {
            if (!opened) unopened();
        }))
        return;
    unopened();
}

}  // namespace basOrvikMain
