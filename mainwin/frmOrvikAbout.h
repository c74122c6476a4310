// The About box, which is also the start-up splash (decided once, as the window is made, by its
// opener's AsSplash), and its system report.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class frmOrvikAbout : public forms::Form {
public:
    forms::PictureBox picAbout{*this};
    forms::Label lblVersion{*this};
    forms::PictureBox picLower{*this};
    forms::ControlArray<forms::Label> lblNotice{*this, 2};
    forms::Image imgLogo{*this};
    forms::PictureBox picCmdSystemInfoContainer{*this};
    forms::CommandButton CmdSystemInfo{*this};
    forms::PictureBox picCmdOKContainer{*this};
    forms::CommandButton cmdOK{*this};
    forms::PictureBox picTemp{*this};

    frmOrvikAbout();

    // Set by the opener before the first show: the start-up splash instead of the About box.
    bool AsSplash = false;
    bool IsSplash() const { return asSplash_; }

    // The report's figures, gathered while the About box loads.
    std::string WinName, WinVersionNumber, WinSuiteMask, WinSuiteMask2, WinServicePack;
    uint64_t TotalPhysical = 0, AvailPhysical = 0, TotalVirtual = 0, AvailVirtual = 0;
    bool MemoryKnown = false;
    int32_t ScreenWidthPx = 0, ScreenHeightPx = 0;
    std::string ScreenDepthText;

    // The report's title and text from the figures.
    std::string ReportTitle() const;
    std::string ReportText() const;
    // The plain report file's content: hyphens, date, title, text, hyphens, CR LF line ends.
    std::string ReportFileText(int year, int month, int day) const;

    void CmdSystemInfo_Click();
    void cmdOK_Click();
    void imgLogo_Click();

    static std::string FormatMegabytes(uint64_t bytes);
    static int32_t PercentFree(uint64_t total, uint64_t available);
    static std::string ScreenDepthTextOf(int bitsPerPixel);

private:
    void Form_Initialize() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    void ReadWindowsInfo();
    void ReadMemoryStatus();
    void ReadMemoryStatusLegacy();
    void ReadScreenInfo();
    // Asks whether to keep the report in a file, where, and writes it there.
    void SaveReportAsked(const std::string& title, const std::string& text);
    bool asSplash_ = false;
};
