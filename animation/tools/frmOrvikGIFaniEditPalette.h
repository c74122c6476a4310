// The palette editor "View / Edit Palette" of the animation window. It works on its own copy of
// the animation (WorkGIF), read from the work file the window wrote (a WorkFileRequest with the
// current frame and film position). Two views take turns in
// one place: the palette of the selected frame as a grid of 8 x 32 cells with the edit or the
// delete panel beside it, and a film strip of four frames; a preview shows the selected frame and
// plays the animation. On the grid the user reads and recolours entries, shows, recolours and
// moves the transparent entry, adds an entry, sets or removes transparency in a scope, deletes an
// entry by replacing it with another and clears unused and duplicate entries; the palette shown
// can be saved as a JASC-PAL file.
//
// Each edit marks the work as changed in the request (and the palette as edited after an edit of
// palette colours, which makes the window offer a clean-up). Close after an edit writes the copy
// back to the work file; Close without one (also after Restore) deletes the work file and
// answers nothing changed.
//
// The bodies are split by topic: the window, its views, inquiries and palette file
// (frmOrvikGIFaniEditPalette.cpp), the grid and the single-entry edits (_grid), transparency by
// scope, deletion and the clean-up (_scopes).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "animation/tools/basGIFaniPaletteGrid.h"
#include "animation/basGIFaniPreview.h"
#include "animation/tool_requests.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class clsGIF;
class clsOrvikDialog;

class frmOrvikGIFaniEditPalette : public forms::Form {
public:
    frmOrvikGIFaniEditPalette();
    ~frmOrvikGIFaniEditPalette() override;

    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"
    static constexpr int GridColumns = 8, GridRows = 32;
    // What the window asked, answered as the work changes and at Close (null: nothing asked,
    // nothing answered).
    WorkFileRequest* Request = nullptr;

    // ---- Controls (names as in the design) ----
    forms::ComboBox cboFrame{*this}, cboFrameData{*this};
    forms::ControlArray<forms::CommandButton> cmdUpDown{*this, 2};
    forms::ComboBox cboBgdPattern{*this};
    forms::PictureBox picDispBase{*this}, picDisp{*this}, picFrame{*this};
    forms::PictureBox picFilmBase{*this}, picFilm{*this}, picFilmEdge{*this};
    forms::VScrollBar vsbFilm{*this};
    forms::PictureBox picPaletteBase{*this}, picPalette{*this};
    forms::ShapeControl shpSelect{*this};
    forms::Image imgSavePalette{*this};
    forms::Label lblEntries{*this}, lblPaletteType{*this}, lblPalette{*this}, lblCurrentFrameCount{*this};
    // 0 the edit panel "Edit palette", 1 the delete panel
    forms::ControlArray<forms::Frame> fraOperationType{*this, 2};
    forms::ControlArray<forms::CommandButton> cmdSwitch{*this, 2};
    // 0 "T" (the transparent colour), 1 "D" (duplicate entries)
    forms::ControlArray<forms::CommandButton> cmdInquiry{*this, 2};
    forms::CommandButton cmdColorCount{*this};
    // "Show Palette", "Frames", "Animate", "Stop", "Restore", "Close"
    forms::ControlArray<forms::CommandButton> cmdOperation{*this, 6};
    forms::Timer Timer1{*this}, Timer2{*this};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};
    forms::PictureBox picTemp{*this}, picPattern{*this};
    // The edit panel.
    forms::Label lblChangeColor{*this}, lblTranspColor{*this};
    forms::CommandButton cmdChangeColor{*this}, cmdTranspColor{*this}, cmdAddEntry{*this};
    // 0 recolour the transparent entry, 1 "#" the selected entry becomes the transparent one
    forms::ControlArray<forms::CommandButton> cmdChangeTranspColor{*this, 2};
    // 0 what to do (remove, set), 1 the scope
    forms::ControlArray<forms::ComboBox> cboOnOffTransparentColor{*this, 2};
    forms::CommandButton cmdSetUnsetTransparentColor{*this}, cmdClearUnusedDuplicate{*this};
    // The delete panel: 0 the entry to delete, 1 its replacement.
    forms::ControlArray<forms::Label> lblIndexToDelete{*this, 2};
    forms::ControlArray<forms::PictureBox> picColorToDelete{*this, 2};
    forms::ControlArray<forms::Label> lblDeleteChoice{*this, 2};
    forms::Label lblDeletePanelTitle{*this};
    forms::ComboBox cboScope{*this};
    forms::CommandButton cmdDeleteColor{*this};

    // ---- State (flags: -1 true, 0 false) ----
    std::string LastPALFolder;
    clsDIB DisplayDIB, BackgroundDIB, PlayerDIB;
    std::unique_ptr<clsGIF> WorkGIF;
    int16_t CellWidth = 0, CellHeight = 0;
    std::string WorkFilePath;
    int16_t FrameCount = 0;
    int16_t PlayFrame = 0;
    int16_t EditPanelFrameIndex = -1;
    uint32_t FilmBackColor = 0xC0C0C0, DisplayBackColor = 0xC0C0C0;
    int16_t AnimationChanged = 0;
    int16_t StartFrame = 1, StartFilmPosition = 0;
    // The palette last drawn in the grid: all 256 slots and the entry count (PaletteEntries).
    GIFaniPaletteTable Palette;
    int PaletteEntries() const { return Palette.Entries; }
    int16_t BlinkState = 1;
    int16_t CurrentFrame = 1;
    int16_t Busy = 0;
    int16_t CloseOnActivate = 0, FirstActivation = 0;
    int SelectedEntry = 0;
    std::unique_ptr<clsOrvikDialog> ColorDialog;
    basGIFaniPreview Preview;

    // ==== The window, views, inquiries and palette file (frmOrvikGIFaniEditPalette.cpp) ====
    void ResetWindow();
    void ShowPaletteView(bool inShow);
    bool PaletteViewShown() const { return picPaletteBase.Visible(); }
    bool GridShown() const { return PaletteViewShown() && picPalette.HasPicture(); }
    bool DeletePanelShown() const { return PaletteViewShown() && fraOperationType[1].Visible(); }
    void FillFrameDataList();
    std::string ReadPaletteFolder();
    void WritePaletteFolder();
    void cboFrame_Click();
    void cboFrameData_Click();
    void cmdOperation_Click(int Index);
    void cmdSwitch_Click(int Index);
    void cmdInquiry_Click(int Index);
    void cmdColorCount_Click();
    void imgSavePalette_Click();
    void picDisp_MouseUp(int Button, int Shift, float X, float Y);
    void Timer2_Timer();
    void StopPlayback();
    void Restore();
    void CloseWindow();

    // ==== The grid and the single-entry edits (frmOrvikGIFaniEditPalette_grid.cpp) ====
    void SetUpGrid();
    void DrawPaletteGrid();
    void picPalette_MouseMove(int Button, int Shift, float X, float Y);
    void picPalette_MouseUp(int Button, int Shift, float X, float Y);
    void cmdTranspColor_Click();
    void cmdChangeTranspColor_Click(int Index);
    void cmdChangeColor_Click();
    void cmdAddEntry_Click();
    // The marker onto entry i's cell.
    void MoveSelection(int inEntry);
    // The click readout of lblPalette for entry n (inside or outside the entries).
    void ShowClickReadout(int n);
    // Marks the work as changed; the palette counts as edited as inPaletteEdited says, unless
    // it says nothing.
    void MarkChanged(std::optional<bool> inPaletteEdited);
    // Answers nothing changed, the palette not edited.
    void ClearAnswer();
    // The colour dialog (initial black, fully open); false when cancelled.
    bool PickColour(int16_t& red, int16_t& green, int16_t& blue);
    void RecolourEntry(int n);
    void RecolourTransparentEntry();
    void ShowTransparentEntry();
    // The transparency line as the grid writes it for the current frame.
    void ShowTransparencyLine();
    // A selected entry inside the palette; otherwise says why not and gives false.
    bool SelectionUsable();

    // ==== Transparency by scope, deletion and the clean-up (frmOrvikGIFaniEditPalette_scopes.cpp) ====
    void cmdSetUnsetTransparentColor_Click();
    void cmdDeleteColor_Click();
    bool DeleteEntryInScope(int inScope, int inEntry, int inReplacement);
    void cmdClearUnusedDuplicate_Click();
    void ClearDeleteChoices();
    // The film strip from the scroll position (raised to 1, lowered to the frame count).
    void RedrawFilmFromScroll();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;

private:
    void DesignWindow();
    void DesignPanels();
    GIFaniPreviewHost PreviewHost();
    void FirstActivationSetUp();
    // The frame the delete panel's choices were made on.
    int DeleteChoicesFrameIndex = -1;
};
