// The frame data summary "Summary of settings of individual frames": a read-only window that
// lists the settings of every frame of one animation, a line per frame, and shows the selected
// frame, its palette and its transparent colour; it counts a frame's colours and prints the list.
//
// Its caller sets Summarised (the animation, only read), the two remark lines and a SummaryRequest:
// the source (the assembly window's list form or the animation window's), the frame to select
// first and the title of the printout. Nothing is handed back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animation/tool_requests.h"
#include "animation/tools/basGIFaniPaletteGrid.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class clsGIF;


class frmOrvikGIFaniDataSummary : public forms::Form {
public:
    frmOrvikGIFaniDataSummary();
    ~frmOrvikGIFaniDataSummary() override;

    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"

    // Set by the caller before the show.
    clsGIF* Summarised = nullptr;
    std::string RemarkLines[2];
    // What is asked (null: the animation window's form from frame 0, which closes at once).
    const SummaryRequest* Request = nullptr;
    // Shows the summary of gif modally with the remark lines as request asks.
    static void ShowFor(clsGIF& gif, const std::string& remark0, const std::string& remark1,
                        const SummaryRequest& request);

    // ---- Controls (names as in the design) ----
    forms::ControlArray<forms::Label> lblRemarks{*this, 5};
    forms::ListBox lisDataSummary{*this};
    forms::PictureBox picDisp{*this}, picPalette{*this}, picTemp{*this};
    forms::TextBox txbDetailComment{*this};
    forms::ControlArray<forms::Image> imgComment{*this, 1};
    forms::PictureBox picTranspColor{*this}, picColorCountContainer{*this};
    forms::CommandButton cmdColorCount{*this};
    forms::ControlArray<forms::OptionButton> optFrameDispSize{*this, 2};
    forms::ComboBox cboFrame{*this};
    forms::ControlArray<forms::CommandButton> cmdUpDown{*this, 2};
    forms::CommandButton cmdPrint{*this}, cmdOK{*this};

    // ---- State ----
    int16_t SummaryBusy = 0;
    int16_t CloseOnActivate = 0;
    int16_t FrameCount = 0;
    int16_t StartFrame = 1;
    std::string PrintTitle;
    int16_t ScreenWidth = 0, ScreenHeight = 0;
    static constexpr int GridColumns = 16, GridRows = 16;
    int16_t GridCellWidth = 0, GridCellHeight = 0;
    GIFaniPaletteTable Palette;
    int16_t Source = GIFaniSummaryFromEditor;

    // The lines of the list (fields joined by tabs), in the animation window's form and in the
    // assembly window's.
    static std::vector<std::string> SummaryLinesFromEditor(clsGIF& gif);
    static std::vector<std::string> SummaryLinesFromBuild(clsGIF& gif);
    // The horizontal advance after each field of a printed line, in twips (field 7 and later 1000).
    static int PrintAdvance(int inField);
    // The left edge of each printed column, in twips, from the printed widths of the fields of
    // every line: a column is as wide as the advance after its field, or as its widest field
    // with a gap when that is wider, so every line's fields stand in the same columns. When the
    // last column would pass inRight, the room the advances leave beyond the widest fields is
    // narrowed until it ends there.
    static std::vector<double> PrintColumns(const std::vector<std::vector<double>>& inWidths, double inLeft,
                                            double inRight);

    void FillSummaryListFromBuild();
    void FillSummaryListFromEditor();
    void cboFrame_Click();
    void lisDataSummary_Click();
    void DrawFramePreview();
    void DrawPalettePreview();
    void picPalette_MouseMove(int Button, int Shift, float X, float Y);
    void cmdUpDown_Click(int Index);
    void cmdColorCount_Click();
    void cmdPrint_Click();
    void PrintPageNumber(double y, int page);

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void DesignWindow();
};
