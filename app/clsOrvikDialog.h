// The program's one way to the common Open, Save, Colour and Printer dialogs. Every window goes
// through the shared object basOrvikMain::CommonDialog; it keeps the last printer choice.
#pragma once

#include <cstdint>
#include <string>

namespace forms {
class Form;
}

class clsOrvikDialog {
public:
    clsOrvikDialog() = default;
    clsOrvikDialog(const clsOrvikDialog&) = delete;
    clsOrvikDialog& operator=(const clsOrvikDialog&) = delete;

    // Owner is the calling window; the dialogs are modal to the program's active window.
    // Truth arguments are -1/0 (any non-zero counts as set). On OK FileName becomes the chosen
    // path and is returned; otherwise FileName and the result are empty. FilterIndex, FileTitle
    // and ReadOnly are inputs only; flags is not used.
    std::string ShowOpen(forms::Form* Owner, std::string& FileName, const std::string& Filter,
                         int16_t MultiSelect = 0, int16_t FileMustExist = -1, int16_t ReadOnly = 0,
                         int16_t HideReadOnly = 0, int FilterIndex = 1, const std::string& InitDir = "",
                         const std::string& DefaultExt = "", const std::string& FileTitle = "",
                         const std::string& DlgTitle = "", int32_t flags = 0);
    // The same with the preview panel docked and fed while the user browses.
    std::string ShowOpenEx(forms::Form* Owner, std::string& FileName, const std::string& Filter,
                           int16_t MultiSelect = 0, int16_t FileMustExist = -1, int16_t ReadOnly = 0,
                           int16_t HideReadOnly = 0, int FilterIndex = 1, const std::string& InitDir = "",
                           const std::string& DefaultExt = "", const std::string& FileTitle = "",
                           const std::string& DlgTitle = "");
    std::string ShowSave(forms::Form* Owner, std::string& FileName, const std::string& Filter,
                         const std::string& DefaultExt = "", int16_t OverWritePrompt = 0,
                         const std::string& FileTitle = "", int FilterIndex = 1, const std::string& InitDir = "",
                         const std::string& DlgTitle = "");
    // The chosen colour, also written into Color; -1 in both on cancel. flags is not used.
    int32_t ShowColor(forms::Form* Owner, int32_t& Color, int16_t FullOpen = 0, int32_t flags = 0);
    // -1 when a printer was chosen (the properties below then describe it), 0 otherwise.
    // PaperOrientation 1 portrait, 2 landscape, else the printer's; PrintRange 1 pages, 2 selection.
    int16_t ShowPrinter(forms::Form* Owner, int PaperOrientation, int16_t DisablePageNumbers,
                        int16_t DisableSelection, int16_t DisablePrintToFile, int PrintRange, int FromPage,
                        int ToPage);

    // Used by the text dialog too: a system colour reference (high bit set) becomes the colour
    // it stands for; any other value is kept.
    static void TranslateSysColor(int32_t colour, int32_t& result);

    std::string PrinterName();
    int16_t Orientation();
    int16_t Quality();
    int16_t PaperSize();
    int16_t Copies();

    // The option words the dialogs are built with (classic values), for the callers' records.
    static constexpr int32_t OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4,
                             OFN_ENABLEHOOK = 0x20, OFN_ALLOWMULTISELECT = 0x200, OFN_FILEMUSTEXIST = 0x1000,
                             OFN_EXPLORER = 0x80000, OFN_ENABLESIZING = 0x800000;
    static constexpr int32_t CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2;
    static constexpr int32_t PD_SELECTION = 0x1, PD_PAGENUMS = 0x2, PD_NOSELECTION = 0x4, PD_NOPAGENUMS = 0x8,
                             PD_RETURNDC = 0x100, PD_USEDEVMODECOPIESANDCOLLATE = 0x40000,
                             PD_DISABLEPRINTTOFILE = 0x80000;
    // Longest name the file dialogs' 260-character buffers take with their terminator.
    static constexpr size_t MaxFileNameChars = 259;

private:
    void Create();
    std::string RunFileDialog(bool save, bool withPreview, std::string& FileName, const std::string& Filter,
                              int32_t options, int FilterIndex, const std::string& InitDir,
                              const std::string& DefaultExt, const std::string& DlgTitle);

    bool created_ = false;
    std::string m_PrinterName;
    int16_t m_Orientation = 0, m_Quality = 0, m_PaperSize = 0, m_Copies = 0;
    int16_t m_WinVersion = 0;
};

namespace basOrvikMain {
// The shared dialog object; it fills its printer fields on first use.
inline clsOrvikDialog CommonDialog;
}  // namespace basOrvikMain
