// The common dialogs' front: Open, Save, Colour and Printer with the remembered printer choice.
#include "app/clsOrvikDialog.h"

#include <cctype>

#include "app/basOrvikDialogExHook.h"
#include "core/basWinVer.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/printer.h"
#include "platform/gdi/gdi.h"

namespace {

using basic::CharCount;

// A name that does not fit the dialog's buffer is not offered.
std::string FitBuffer(const std::string& s) {
    // A name of exactly 259 characters still passes. At 260 the whole name is dropped rather than
    // cut, because a shortened path would name a different file.
    return CharCount(s) > clsOrvikDialog::MaxFileNameChars ? std::string() : s;
}

std::string UpperAscii(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for negative values, which a signed
    // char holds for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Runs its body once per object. The flag is set before the probing starts, so a probe that throws
// is not tried again; the name then stays at the placeholder until ShowPrinter stores a real
// choice.
void clsOrvikDialog::Create() {
    if (created_) return;
    created_ = true;
    try {
        m_WinVersion = basWinVer::GetWindowsVersion();
        // The default printer is marked by a prefix with a leading space, so a device "X" is
        // stored as " default X". ShowPrinter later replaces this with the bare device name in
        // upper case.
        if (forms::Printers().empty()) m_PrinterName = "(No printer found)";
        else m_PrinterName = " default " + forms::Printer().DeviceName();
    } catch (...) {
        m_PrinterName = "(No printer found)";
    }
}

// Shared by the two open dialogs and the save dialog, which differ only in the option word and the
// two switches. An exception ends like a cancel, with an empty result, so callers need to test
// only for an empty string.
std::string clsOrvikDialog::RunFileDialog(bool save, bool withPreview, std::string& FileName,
                                          const std::string& Filter, int32_t options, int FilterIndex,
                                          const std::string& InitDir, const std::string& DefaultExt,
                                          const std::string& DlgTitle) {
    namespace hook = basOrvikDialogExHook;
    std::string chosen;
    try {
        Create();
        forms::FileDialogOptions o;
        o.Title = DlgTitle;
        o.Filter = Filter;
        o.FilterIndex = FilterIndex;
        o.InitDir = InitDir;
        // FileName is read here as the suggestion and overwritten at the end with the outcome.
        o.FileName = FitBuffer(FileName);
        o.DefaultExt = DefaultExt;
        o.Flags = options;
        // If the hook cannot be installed, the dialog still opens, just without the attachment.
        // Attaching comes after the other fields are filled, so none of these assignments can undo
        // what it puts into the options.
        if (withPreview && hook::InstallPreviewHook()) hook::AttachPreviewHook(o);
        forms::FileDialogResult r = save ? forms::ShowSave(o) : forms::ShowOpen(o);
        if (!r.Cancel) chosen = r.FileName;
    } catch (...) {
        chosen.clear();
    }
    // This stands outside the try block so that it also runs after an exception. It tests only
    // withPreview, so it runs as well when the hook was not installed.
    if (withPreview) {
        // The dialog is gone, whichever way it ended: the panel goes with it.
        hook::OpenDialogHookProc(hook::WM_DESTROY);
        hook::OpenDialogWindow = nullptr;
    }
    // After a cancel the caller's own name is gone, so a caller that still needs it must keep a
    // copy.
    FileName = chosen;
    return chosen;
}

std::string clsOrvikDialog::ShowOpen(forms::Form* /*Owner*/, std::string& FileName, const std::string& Filter,
                                     int16_t MultiSelect, int16_t FileMustExist, int16_t ReadOnly,
                                     int16_t HideReadOnly, int FilterIndex, const std::string& InitDir,
                                     const std::string& DefaultExt, const std::string& /*FileTitle*/,
                                     const std::string& DlgTitle, int32_t /*flags*/) {
    int32_t options = 0;
    // Each non-zero argument adds its bit: MultiSelect and FileMustExist together give 0x200 +
    // 0x1000 = 0x1200.
    if (MultiSelect) options |= OFN_ALLOWMULTISELECT;
    if (FileMustExist) options |= OFN_FILEMUSTEXIST;
    if (HideReadOnly) options |= OFN_HIDEREADONLY;
    if (ReadOnly) options |= OFN_READONLY;
    return RunFileDialog(false, false, FileName, Filter, options, FilterIndex, InitDir, DefaultExt, DlgTitle);
}

std::string clsOrvikDialog::ShowOpenEx(forms::Form* /*Owner*/, std::string& FileName, const std::string& Filter,
                                       int16_t MultiSelect, int16_t FileMustExist, int16_t ReadOnly,
                                       int16_t HideReadOnly, int FilterIndex, const std::string& InitDir,
                                       const std::string& DefaultExt, const std::string& /*FileTitle*/,
                                       const std::string& DlgTitle) {
    // An Explorer-style dialog with a hook loses its sizing border unless OFN_ENABLESIZING is
    // given too. The three bits make 0x880020, and the default FileMustExist raises that to
    // 0x881020.
    int32_t options = OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    if (MultiSelect) options |= OFN_ALLOWMULTISELECT;
    if (FileMustExist) options |= OFN_FILEMUSTEXIST;
    if (HideReadOnly) options |= OFN_HIDEREADONLY;
    if (ReadOnly) options |= OFN_READONLY;
    return RunFileDialog(false, true, FileName, Filter, options, FilterIndex, InitDir, DefaultExt, DlgTitle);
}

std::string clsOrvikDialog::ShowSave(forms::Form* /*Owner*/, std::string& FileName, const std::string& Filter,
                                     const std::string& DefaultExt, int16_t OverWritePrompt,
                                     const std::string& /*FileTitle*/, int FilterIndex, const std::string& InitDir,
                                     const std::string& DlgTitle) {
    // The read-only box is hidden for every save. The overwrite question is off unless the caller
    // asks for it, so by default an existing file's path can come back unasked.
    int32_t options = OFN_HIDEREADONLY;
    if (OverWritePrompt) options |= OFN_OVERWRITEPROMPT;
    return RunFileDialog(true, false, FileName, Filter, options, FilterIndex, InitDir, DefaultExt, DlgTitle);
}

int32_t clsOrvikDialog::ShowColor(forms::Form* /*Owner*/, int32_t& Color, int16_t FullOpen, int32_t /*flags*/) {
    int32_t result = -1;
    try {
        Create();
        // No custom colours carry over from an earlier call.
        std::array<uint32_t, 16> white;
        white.fill(0xFFFFFF);
        forms::SetCustomColors(white);
        forms::ColorDialogOptions o;
        o.Color = static_cast<uint32_t>(Color);
        // CC_RGBINIT makes the dialog start from o.Color; with FullOpen set the word is 0x3.
        o.Flags = CC_RGBINIT | (FullOpen ? CC_FULLOPEN : 0);
        forms::ColorDialogResult r = forms::ShowColor(o);
        // Masking to 24 bits keeps a chosen colour between 0 and 0xFFFFFF, so it can never be
        // mistaken for the -1 of a cancel.
        if (!r.Cancel) result = static_cast<int32_t>(r.Color & 0xFFFFFF);
    } catch (...) {
        result = -1;
    }
    Color = result;
    return result;
}

int16_t clsOrvikDialog::ShowPrinter(forms::Form* /*Owner*/, int PaperOrientation, int16_t DisablePageNumbers,
                                    int16_t DisableSelection, int16_t DisablePrintToFile, int PrintRange,
                                    int FromPage, int ToPage) {
    try {
        Create();
        if (forms::Printers().empty()) return 0;
        forms::PrinterDialogOptions o;
        // The base word is 0x40100; PrintRange 1 with nothing disabled makes it 0x40102.
        int32_t flags = PD_USEDEVMODECOPIESANDCOLLATE | PD_RETURNDC;
        if (DisablePageNumbers) flags |= PD_NOPAGENUMS;
        if (DisableSelection) flags |= PD_NOSELECTION;
        if (DisablePrintToFile) flags |= PD_DISABLEPRINTTOFILE;
        if (PrintRange == 1) flags |= PD_PAGENUMS;
        else if (PrintRange == 2) flags |= PD_SELECTION;
        o.Flags = flags;
        o.Orientation = PaperOrientation == forms::vbPRORPortrait || PaperOrientation == forms::vbPRORLandscape
                            ? PaperOrientation
                            : 0;
        o.Copies = 0;  // the printer's own
        // The page fields are 16-bit words: -1 asks for every page up to 65535.
        o.FromPage = static_cast<uint16_t>(FromPage);
        o.ToPage = static_cast<uint16_t>(ToPage);
        o.MinPage = 1;
        o.MaxPage = 65535;
        forms::PrinterDialogResult r = forms::ShowPrinter(o);
        // Leaving here, before a field is written, keeps the earlier printer choice after a cancel
        // or when the device is not found.
        if (r.Cancel || !r.Found) return 0;
        // Quality and paper size are read from the current printer object after the dialog has
        // closed; name, orientation and copies come from the dialog's result.
        const forms::PrinterObject& p = forms::Printer();
        m_PrinterName = UpperAscii(r.DeviceName);
        m_Orientation = static_cast<int16_t>(r.Orientation);
        m_Quality = static_cast<int16_t>(p.PrintQuality());
        m_PaperSize = static_cast<int16_t>(p.PaperSize());
        m_Copies = static_cast<int16_t>(r.Copies);
        return -1;
    } catch (...) {
        return 0;
    }
}

void clsOrvikDialog::TranslateSysColor(int32_t colour, int32_t& result) {
    // A set high bit makes the int32_t negative, and the mask leaves the system colour index:
    // 0x80000005 asks for index 5.
    if (colour < 0) result = static_cast<int32_t>(gdi::GetSysColor(static_cast<int>(colour & 0x7FFFFFFF)));
    else result = colour;
}

std::string clsOrvikDialog::PrinterName() {
    // Create comes first so that, before a printer is chosen, the caller gets the default
    // printer's name or the placeholder instead of an empty string.
    Create();
    return m_PrinterName;
}
int16_t clsOrvikDialog::Orientation() {
    // Create does not fill this field or the three numbers below; they stay 0 until ShowPrinter
    // has stored a choice.
    Create();
    return m_Orientation;
}
int16_t clsOrvikDialog::Quality() {
    Create();
    return m_Quality;
}
int16_t clsOrvikDialog::PaperSize() {
    Create();
    return m_PaperSize;
}
int16_t clsOrvikDialog::Copies() {
    Create();
    return m_Copies;
}
