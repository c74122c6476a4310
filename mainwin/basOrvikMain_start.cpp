// Start-up step by step (instance, folders, probes, services, splash, frame) and shut-down.
#include "mainwin/basOrvikMain_start.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "animation/auto/basGIFaniAutoWindows.h"
#include "animation/basGIFaniWindows.h"
#include "animation/build/basGIFaniBuildWindows.h"
#include "animation/tools/basGIFaniToolWindows.h"
#include "app/basOrvikMain.h"
#include "app/preview/frmOrvikDialogEx.h"
#include "batch/basBatchWindows.h"
#include "browse/basBrowseWindows.h"
#include "colour/basColourWindows.h"
#include "codecs/clsCurANI.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPNG.h"
#include "codecs/gif_imaging_hook.h"
#include "codecs/ico_imaging_hook.h"
#include "core/basGDIProc.h"
#include "core/basWinVer.h"
#include "document/frmOrvikPaint.h"
#include "document/picture_decode.h"
#include "effects/basEffectsWindows.h"
#include "mainwin/frmOrvikAbout.h"
#include "photo/basPhotoWindows.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/gdi/gdi.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/respicture.h"
#include "platform/win/clipboard.h"
#include "platform/win/folders.h"
#include "platform/win/instance.h"
#include "text/basTextWindows.h"

namespace basOrvikMain {

namespace {

using basic::kCrLf;
std::string g_command;
bool g_published = false;
int g_exitCode = 0;

// A step's failure with a message of its own: the message, then the end of the process.
struct StartupFailure {
    std::string message;
};

void Step(const std::string& name) {
    if (StartupStep) StartupStep(name);
}

std::string WithoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

void MessageSinkBox(const std::string& text, const std::string& title, int32_t flags) {
    forms::MsgBox(text, int(flags), title);
}

// What the lower floors are given of this one: the GIF and icon codecs inside the imaging
// layer, the codecs' message boxes, the clipboard, the Open dialog's panel.
void InstallServices() {
    win::InstallClipboard();
    forms::SetApplicationIcon({forms::LoadResPicture("app_icon"), forms::LoadResPicture("about_logo")});
    InstallGIFIntoImaging();
    InstallIconsIntoImaging();
    clsGIF::MessageSink = MessageSinkBox;
    clsPNG::MessageSink = MessageSinkBox;
    clsCurANI::MessageSink = MessageSinkBox;
    frmOrvikDialogEx::Register();
    basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<frmOrvikPaint>(); });
    basColourWindows::RegisterColourWindows();
    basTextWindows::RegisterTextWindows();
    basEffectsWindows::RegisterEffectsWindows();
    basBrowseWindows::RegisterBrowseWindows();
    basGIFaniWindows::RegisterAnimationWindows();
    basGIFaniAutoWindows::RegisterAutoWindows();
    basGIFaniBuildWindows::RegisterBuildWindows();
    basGIFaniToolWindows::RegisterToolWindows();
    basPhotoWindows::RegisterPhotoWindows();
    basBatchWindows::RegisterBatchWindows();
}

void StartListening() {
    // Listening from the start keeps a third start from running beside us; what arrives before
    // the box is published is dropped.
    win::StartInstanceServer([](const std::string& line) { DeliverHandOver(line); }, AnswerInstanceQuestion);
}

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) {
        if (!out.empty()) out += ' ';
        const bool quote = a.empty() || a.find_first_of(" \t\"") != std::string::npos;
        out += quote ? "\"" + a + "\"" : a;
    }
    return out;
}

std::string CommandLinePath(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

void SetCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        // A name relative to the shell's folder: the instance it may be handed to runs elsewhere.
        if (!a.empty() && a[0] != '/') {
            std::error_code ec;
            std::filesystem::path abs = std::filesystem::absolute(a, ec);
            if (!ec) a = abs.lexically_normal().string();
        }
        args.push_back(std::move(a));
    }
    g_command = JoinCommandLine(args);
}

void SetCommandLineText(const std::string& text) { g_command = text; }
const std::string& Command() { return g_command; }

void WaitWithEvents(int ms, const std::function<bool()>& over) {
    if (StartupWait) {
        StartupWait(ms);
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        forms::DoEvents();
        if (over && over()) return;
        // Events are looked at every 10 ms; the last nap ends with the wait, not up to 10 ms after.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(10),
                                                                                  end - std::chrono::steady_clock::now()));
    }
}

bool HandOverPublished() { return g_published; }
int StartExitCode() { return g_exitCode; }

void DeliverHandOver(const std::string& commandLine) {
    if (!g_published) return;
    forms::TextBox* box = MainFrameCommandBox();
    if (!box) return;
    // A text box tells only changes: the same path handed over again must open again.
    if (box->Text() == commandLine) box->SetText("");
    box->SetText(commandLine);
}

std::string ReportKey() {
    const std::string key = basINI::ReadINI(basINI::SectionSundry, KeySysInfoReportKey, "", basINI::SettingsFileSpec());
    return key.empty() ? std::string(DefaultSysInfoReportKey) : key;
}

void Main() {
    LastStartOutcome = StartOutcome::NotStarted;
    g_published = false;
    g_exitCode = 0;
    try {
        Step("instance");
        // Fonts are read while the display connection is made; Qt's text then finds them read.
        gdi::StartFontWarmUp();
        win::EnsureApplication();
        gdi::FinishFontWarmUp();
        if (IsPrevInstance() == -1) {
            LastStartOutcome = StartOutcome::SecondInstance;
            if (FindRunningAnimationWindow() == -1) return;
            if (!g_command.empty()) {
                win::SendToRunningInstance(g_command);
                return;
            }
            forms::MsgBox("Program is already running." + kCrLf + kCrLf, forms::vbOKOnly | forms::vbExclamation,
                          basic::MessageTitle);
            return;
        }
        StartListening();
        // However the program ends (also through exit(), when the display's connection breaks),
        // the document windows go while the toolkit is still there.
        win::AtApplicationEnd(&basOrvikMDIPublic::DestroyDocumentTable);

        Step("folders");
        ProgramFolder = win::ProgramFolder();
        if (ProgramFolder.empty() || ProgramFolder.back() != '/') ProgramFolder += '/';
        const std::string windows = WindowsFolderProbe ? WindowsFolderProbe() : win::WindowsFolder();
        if (windows.empty()) throw StartupFailure{"Unknown windows directory, cannot proceed"};
        WindowsFolder = WithoutTrailingSlash(windows);
        const std::string system = SystemFolderProbe ? SystemFolderProbe() : win::SystemFolder();
        if (system.empty()) throw StartupFailure{"Unknown windows system directory, cannot proceed"};
        SystemFolder = WithoutTrailingSlash(system);
        const std::string temp = win::TempFolder();
        TempFolder = temp.empty() ? ProgramFolder : temp;
        if (TempFolder.back() != '/') TempFolder += '/';

        Step("screen");
        GetScreenDPI(ScreenDpiX, ScreenDpiY);
        IsFromIDE = 0;

        Step("zlib");
        CheckZlibLibrary();

        Step("filters");
        ExtraFormatsEnabled = 0;
        BuildFileFilters(ExtraFormatsEnabled);

        Step("gdiplus");
        GDIplusAvailable = basGDIProc::LibraryHasFunction("gdiplus.dll", "GdiplusStartup") ? -1 : 0;

        Step("version");
        WindowsVersion = basWinVer::GetWindowsVersion();

        Step("install");
        InstallServices();

        // A picture named on the command line is decoded while the splash shows.
        if (!g_command.empty()) DecodeAhead(CommandLinePath(g_command), TempFolder);

        Step("splash");
        SplashShowing = -1;
        frmOrvikAbout& splash = forms::Default<frmOrvikAbout>();
        splash.AsSplash = true;
        splash.Show(forms::Modeless);

        Step("wait splash");
        WaitWithEvents(2000);

        Step("choices");
        ResetRememberedChoices();

        Step("frame");
        if (!ShowMainFrame()) throw std::runtime_error("no main frame");
        if (forms::IsFormLoaded<frmOrvikAbout>()) forms::Default<frmOrvikAbout>().SetTopMost(false);

        Step("wait frame");
        // A frame closed meanwhile ends the program: it does not wait out the second.
        WaitWithEvents(1000, [] { return MainFrameCommandBox() == nullptr; });

        Step("close splash");
        if (forms::IsFormLoaded<frmOrvikAbout>()) forms::Unload(forms::Default<frmOrvikAbout>());
        SplashShowing = 0;

        Step("publish");
        g_published = true;
        LastStartOutcome = StartOutcome::Running;
        return;
    } catch (const StartupFailure& f) {
        forms::MsgBox(f.message, forms::vbOKOnly, basic::AppTitle);
    } catch (...) {
        forms::MsgBox("Error encountered in main, cannot proceed", forms::vbOKOnly, basic::AppTitle);
    }
    // Ending the process closes every window at once without saving anything.
    DropDecodedAhead();
    SplashShowing = 0;
    g_published = false;
    win::StopInstanceServer();
    forms::UnloadAll();
    LastStartOutcome = StartOutcome::Ended;
    g_exitCode = 1;
}

void EndProgram() {
    g_published = false;
    win::StopInstanceServer();
    DropDecodedAhead();
    forms::UnloadAll();
    basOrvikMDIPublic::DestroyDocumentTable();
    // The program then lets the application object go (win::EndApplication), which hands the
    // clipboard to the desktop.
}

}  // namespace basOrvikMain
