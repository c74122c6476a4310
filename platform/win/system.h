// Probes of the running system: memory, screen, zlib, the desktop's URL opener, the help file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/imaging/picture.h"

namespace win {

struct MemoryStatus {
    uint64_t totalBytes = 0;
    uint64_t availableBytes = 0;
};
// From /proc/meminfo (MemTotal, MemAvailable); false when it cannot be read.
bool GetMemoryStatus(MemoryStatus& out);

struct ScreenMetrics {
    int width = 1920, height = 1080;                             // pixels
    int workLeft = 0, workTop = 0, workWidth = 1920, workHeight = 1080;
    int dpiX = 96, dpiY = 96;                                    // logical pixels per inch
    int bitsPerPixel = 32;
};
// The primary screen when a GUI application object exists, else the fixed values above.
ScreenMetrics GetScreenMetrics();

// A still copy of the whole primary screen as a 32-bit bitmap picture (fourth bytes 0), taken
// through the windowing system's screen grab. False, with out left empty, when no grab is
// possible: no application object, no screen, or a windowing system that gives none (Wayland
// without a portal answers with nothing).
bool GrabScreen(imaging::Picture& out);
// Tests put a grab of their own in place of the platform's; nullptr restores it.
using ScreenGrabber = std::function<bool(imaging::Picture& out)>;
void SetScreenGrabber(ScreenGrabber grabber);

// True when the linked zlib is 1.2.3 or later.
bool ZlibUsable();
// The same test on a version text ("1.2.13", "1.3"); false for text that is not a version.
bool ZlibVersionUsable(const char* version);

// What became of a URL handed to the desktop's opener: true once it took the URL, false when it
// could not open it.
using URLOpened = std::function<void(bool opened)>;
// Hands a URL ("https://...", "mailto:...", "file:...") or a local path to the desktop's opener,
// xdg-open as PATH finds it, as its one argument, never through a shell; returns at once. False
// for empty or malformed input or when the opener cannot be started (opened is not called then).
// Otherwise true, and opened hears the outcome once, from the event loop: the opener's exit code
// (0 opened, anything else or a crash not) when it ends within ten seconds. One still running
// then counts as opened: in some desktops it stays as long as the program it started, whose own
// end later says nothing about the opening. One still running when the application ends is
// stopped unheard.
bool OpenURL(const std::string& pathOrUrl, URLOpened opened = nullptr);
// Tests put an opener of their own in place of the desktop's: it receives the URL as the desktop
// would (percent-encoded) and answers for it (true: opened hears true). nullptr restores the
// desktop's.
using URLOpener = std::function<bool(const std::string& url)>;
void SetURLOpener(URLOpener opener);
// Tests shorten the time after which a running opener counts as having opened the URL; 0
// restores the program's.
void SetURLOpenerVerdictTime(int milliseconds);
// A local path with every byte outside letters, digits and "/-_.~" written as %XX (upper-case
// hex): a URL's path that holds nothing HTML would read as markup; FileURL puts "file://" in
// front.
std::string PercentEncodePath(const std::string& path);
std::string FileURL(const std::string& path);

// The folder of the running program, ending in "/"; empty when unknown.
std::string ExecutableFolder();
// The help file of that name beside the program, or empty when it is not there.
std::string HelpFilePath(const std::string& fileName = "OrvikPaint.html");

}  // namespace win
