// Start-up and shut-down of the program: the one-instance rule with the hand-over of a second
// start's command line, the folders and capability flags, the splash, the main frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {
class Form;
class TextBox;
}  // namespace forms

namespace basOrvikMain {

// The program's own version, shown by the About box and the system report.
inline constexpr int ProgramVersionMajor = 1, ProgramVersionMinor = 0, ProgramVersionRevision = 0;

// ---- Command line ----
// The arguments after the program's own name as one text: joined by blanks, an argument with a
// blank, tab or double quote (or an empty one) in double quotes, as a Windows command line reads.
std::string JoinCommandLine(const std::vector<std::string>& args);
// The path a command line's text names: the text without the one pair of double quotes around
// it. Quotes inside stay: on Linux they are part of the name.
std::string CommandLinePath(const std::string& text);
void SetCommandLine(int argc, char** argv);
void SetCommandLineText(const std::string& text);
// The raw text after the program's name (the frame's first activation opens it).
const std::string& Command();

// ---- Start-up ----
// The process's entry routine; main() calls it once, then runs the event loop while
// StartOutcome is Running.
void Main();
enum class StartOutcome { NotStarted, Running, SecondInstance, Ended };
inline StartOutcome LastStartOutcome = StartOutcome::NotStarted;
// The exit code of the process when Main did not leave the program running: 0 for a second
// start that handed over or was told the program runs, 1 after a start-up failure.
int StartExitCode();

// True once the running copy's hand-over box is published (the last step of Main); command
// lines a second start sends before then are dropped: nothing opens before the frame is ready.
bool HandOverPublished();
// What the running copy does with a command line a second start sends: writes it into the
// frame's hidden box as a change (the same text twice is two changes).
void DeliverHandOver(const std::string& commandLine);

// The start-up's waits: ms milliseconds with every pending event handled meanwhile, or less when
// `over` (asked after each turn of events) says the wait has lost its point.
void WaitWithEvents(int ms, const std::function<bool()>& over = nullptr);

// ---- Shut-down ----
// After the event loop: closes the instance channel, unloads every window, drops the document
// table; the program then calls win::EndApplication.
void EndProgram();

// ---- Test hooks ----
// Replaces the two start-up waits, with the splash and then with the frame (milliseconds);
// nullptr: wait while events run.
inline std::function<void(int ms)> StartupWait;
// Told the name of each step before it runs; a hook that throws fails the start-up there.
inline std::function<void(const std::string& step)> StartupStep;
// Replace the Windows and system folder stand-ins; an empty answer fails the start-up with its
// "Unknown windows directory" message.
inline std::function<std::string()> WindowsFolderProbe, SystemFolderProbe;

// ---- The main frame seam ----
// Shows the frame window (modeless), with the command line, and answers it.
forms::Form* ShowMainFrame();
// The frame's hidden box txbCommandHidden, or nullptr when no frame is loaded.
forms::TextBox* MainFrameCommandBox();

// ---- System report ----
inline constexpr const char* SysInfoReportFileName = "zzSysInfoB.enc";
// The report key: [Sundry] "SysInfoReportKey" of the settings file, "Kestrel7" when absent.
inline constexpr const char* KeySysInfoReportKey = "SysInfoReportKey";
inline constexpr const char* DefaultSysInfoReportKey = "Kestrel7";
std::string ReportKey();

}  // namespace basOrvikMain
