// The common dialogs: Open (with an optional docked panel), Save, Colour, Printer and the folder
// picker. Each Show... function takes an options record and returns a result record whose
// Cancel member is true when the user cancelled or the dialog could not be shown; nothing else
// in a cancelled result is meaningful except where noted.
//
// With a hook installed (SetCommonDialogHook) no real dialog runs: the hook receives each request
// and returns the answer. The toolkit's own checks run on hooked answers exactly as on a user's:
// the default extension, file-must-exist and path-must-exist (refused with a message box), and
// the overwrite prompt (a message box). Message boxes go through MsgBox, so its hook answers
// them. A refused answer keeps the dialog open: the hook is asked again with Attempt + 1, as
// the user would be; after 16 refused answers the dialog ends as cancelled.
//
// The file checks, in order, for each chosen name (the messages name the file without its folder;
// exclamation icon; title = the dialog's):
// - a name without a dot takes an extension: the chosen filter's when that filter is a single
//   "*.ext", else DefaultExt; on Save always, on Open only when the name as given is no file and
//   the name with the extension is one;
// - path must exist (also implied by file must exist): "<name>\nPath does not exist.\nPlease
//   verify the correct path was given." (OK);
// - Open, file must exist: "<name>\nFile not found.\nPlease verify the correct file name was given." (OK);
// - Save, overwrite prompt, the file exists: "<name> already exists.\nDo you want to replace it?"
//   (Yes/No; No refuses);
// - create prompt, the file does not exist: "<name>\nThis file does not exist.\nDo you want to
//   create it?" (Yes/No).
// A folder given as the answer is refused without a message (the real dialog enters it).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

#include "platform/forms/printer.h"

namespace forms {

class Control;
class Form;

// File dialog flags (the classic values).
constexpr int cdlOFNReadOnly = 0x1, cdlOFNOverwritePrompt = 0x2, cdlOFNHideReadOnly = 0x4,
              cdlOFNNoChangeDir = 0x8, cdlOFNAllowMultiselect = 0x200, cdlOFNPathMustExist = 0x800,
              cdlOFNFileMustExist = 0x1000, cdlOFNCreatePrompt = 0x2000, cdlOFNExplorer = 0x80000;
// Colour dialog flags.
constexpr int cdlCCRGBInit = 0x1, cdlCCFullOpen = 0x2, cdlCCPreventFullOpen = 0x4;
// Printer dialog flags.
constexpr int cdlPDAllPages = 0x0, cdlPDSelection = 0x1, cdlPDPageNums = 0x2, cdlPDNoSelection = 0x4,
              cdlPDNoPageNums = 0x8, cdlPDCollate = 0x10, cdlPDPrintToFile = 0x20,
              cdlPDDisablePrintToFile = 0x80000;
// Print ranges.
constexpr int PrintRangeAll = 0, PrintRangeSelection = 1, PrintRangePages = 2;

// One pair of a filter text "label|patterns|label|patterns|" (the last "|" may be missing).
struct FilterEntry {
    std::string Label;
    std::string Patterns;  // "*.bmp;*.gif"
};
std::vector<FilterEntry> ParseFilter(const std::string& filter);
// The extension (without dot) that a filter entry names when it has exactly one pattern of the
// form "*.ext" without wildcards in ext; "" otherwise.
std::string FilterExtension(const FilterEntry& entry);

struct FileDialogOptions {
    std::string Title;       // "" = "Open" or "Save As"
    std::string Filter;      // "label|patterns|..."
    int FilterIndex = 1;     // 1-based; out of range means 1
    std::string InitDir;     // "" = StartFolder()
    std::string FileName;    // initial name (or path) in the name box
    std::string DefaultExt;  // "bmp" or ".bmp"
    int Flags = 0;
    // The docked panel: a control or a form shown inside the dialog beside the file list, given
    // back its previous parent and visibility when the dialog closes. At most one is used
    // (the control when both are set). The dialog widens by the panel (within the screen), so
    // that the file list keeps its width.
    Control* PanelControl = nullptr;
    Form* PanelForm = nullptr;
    // Called while the dialog is open: the selected file's path ("" when a folder or nothing is
    // selected), the folder entered, the filter chosen (1-based).
    std::function<void(const std::string& path)> SelectionChanged;
    std::function<void(const std::string& folder)> FolderChanged;
    std::function<void(int filterIndex)> FilterChanged;
};

struct FileDialogResult {
    bool Cancel = true;
    std::string FileName;   // full path of the (first) chosen file
    std::string FileTitle;  // its name without the folder
    std::string Folder;     // the folder of the chosen files, with no trailing "/"
    std::vector<std::string> FileNames;  // the chosen names (without folder), one without multi-select
    int FilterIndex = 1;    // the filter in use when the dialog closed (1-based)
    bool ReadOnly = false;  // the read-only box
};

FileDialogResult ShowOpen(const FileDialogOptions& options);
// Empties the name box of the file dialog that is open (for a panel that follows the folder or
// the filter); nothing when none is open or the hook answers.
void ClearFileDialogName();
FileDialogResult ShowSave(const FileDialogOptions& options);

struct ColorDialogOptions {
    std::string Title;
    uint32_t Color = 0;  // 0x00BBGGRR, used when Flags has cdlCCRGBInit
    int Flags = cdlCCRGBInit;
};
struct ColorDialogResult {
    bool Cancel = true;
    uint32_t Color = 0;
};
// Qt's colour dialog always shows its full form: cdlCCFullOpen and cdlCCPreventFullOpen only
// reach the hook. The 16 custom colours are kept between calls (also through cancelled ones when the user
// edited them); callers set and read them here.
ColorDialogResult ShowColor(const ColorDialogOptions& options);
std::array<uint32_t, 16> CustomColors();
void SetCustomColors(const std::array<uint32_t, 16>& colors);
// Index 0..15; others are ignored (reading gives 0xFFFFFF).
uint32_t CustomColor(int index);
void SetCustomColor(int index, uint32_t color);

struct PrinterDialogOptions {
    int Flags = 0;        // cdlPD... (NoPageNums, NoSelection, DisablePrintToFile, Selection, PageNums)
    int Orientation = 0;  // 1 portrait, 2 landscape, anything else keeps the printer's
    int Copies = 0;       // 0 keeps the printer's
    int FromPage = 1, ToPage = 1, MinPage = 1, MaxPage = 65535;
};
struct PrinterDialogResult {
    bool Cancel = true;
    std::string DeviceName;  // the chosen device ("" for the file/PDF output)
    bool Found = false;      // the device is one of Printers() (or the file output) and is now current
    int Orientation = 1;
    int Copies = 1;
    int PrintRange = PrintRangeAll;
    int FromPage = 1, ToPage = 1;
    bool Collate = false;
    std::string OutputFileName;  // set when printing to a file
};
// On OK the chosen device becomes the current printer (names compare case-insensitively) and
// the printer object takes the orientation, copies and output file.
PrinterDialogResult ShowPrinter(const PrinterDialogOptions& options);

struct FolderDialogOptions {
    std::string Title;    // the prompt above the folder list (the window is "Browse for Folder")
    std::string InitDir;  // preselected when it exists, else StartFolder()
};

// Where a picker without a folder of its own starts: the folder the last file was opened from in
// this session (a save or a destination folder does not move it), else the user's pictures folder,
// else the home folder. Never the settings folder or wherever the program happened to be started.
std::string StartFolder();
// Makes folder the one StartFolder() gives, as the Open dialog does with the folder of the file
// chosen in it: for a file the program opened another way (its command line, a list, a drop).
// "" changes nothing.
void SetStartFolder(const std::string& folder);
// The chosen folder's path (no trailing "/" except for "/"), or "" when cancelled.
std::string BrowseForFolder(const FolderDialogOptions& options);

// ---- Test hook ----

enum class DialogKind { Open, Save, Color, Printer, Folder };

struct DialogRequest {
    DialogKind Kind = DialogKind::Open;
    int Attempt = 0;  // 0, then 1, 2, ... after refused answers
    std::string Title, Filter, InitDir, FileName, DefaultExt;
    int FilterIndex = 1;
    int Flags = 0;
    uint32_t Color = 0;
    std::array<uint32_t, 16> CustomColors{};
    Control* PanelControl = nullptr;
    Form* PanelForm = nullptr;
    int Orientation = 0, Copies = 0, FromPage = 1, ToPage = 1;
    // Drive the open dialog's panel as the user would: select a path (the panel is told the path
    // when it is an existing file, "" otherwise), enter a folder, choose a filter.
    std::function<void(const std::string& path)> Select;
    std::function<void(const std::string& folder)> EnterFolder;
    std::function<void(int filterIndex)> ChooseFilter;
};

struct DialogAnswer {
    bool Cancel = false;
    // File dialogs: one path per chosen file; a relative path is taken in the request's InitDir.
    std::vector<std::string> Paths;
    int FilterIndex = 0;   // 0 keeps the request's
    bool ReadOnly = false;
    uint32_t Color = 0;
    bool SetCustomColors = false;  // true: CustomColors replaces the kept ones
    std::array<uint32_t, 16> CustomColors{};
    std::string Folder;  // the folder picker: relative to InitDir; a missing folder is refused
    // Printer: DeviceName "" keeps the current device; OutputFileName prints to that file.
    std::string DeviceName;
    int Orientation = 0, Copies = 0;  // 0 keeps the request's (or the printer's)
    int PrintRange = PrintRangeAll, FromPage = 1, ToPage = 1;
    bool Collate = false;
    std::string OutputFileName;
};

using CommonDialogHook = std::function<DialogAnswer(const DialogRequest&)>;
// nullptr removes the hook.
void SetCommonDialogHook(CommonDialogHook hook);

namespace detail {
// Forgets the last folder chosen, so that StartFolder() starts from the user's folders again.
void ForgetLastFolder();
// Tests of the real file dialog: built as ShowOpen/ShowSave would show it (panel docked, filters,
// folder, callbacks), but not shown; deleting it gives the panel back. The files it accepted.
QWidget* BuildFileDialogForTest(bool save, const FileDialogOptions& options);
std::vector<std::string> AcceptedFilesForTest(QWidget* dialog);
// The folder picker as BrowseForFolder would show it, not shown.
QWidget* BuildFolderDialogForTest(const FolderDialogOptions& options);
}  // namespace detail

}  // namespace forms
