// The colour-depth dialog "Optimize, change BPP or set max  No. of colors" of the animation
// window. It works on its own copy of the animation (WorkGIF), read from the work file the window
// wrote (a WorkFileRequest with the current frame and film position): the user browses the frames (frame list, film strip, preview, player), compares
// each frame's palette before and after, lowers every palette once to at most 2^BPP or a chosen
// number of colours (Proceed), reads the old and new file sizes, goes back to the handed-over
// animation (Restore) and closes. Close after a change writes the copy back to the work file and
// answers changed; every other ending answers nothing changed. The window's animation
// (EditorGIF) is only read, for the "Old" palette.
//
// The bodies are split in two: the window, its views, Restore and Close
// (frmOrvikGIFaniChangeBPP.cpp) and the change itself (frmOrvikGIFaniChangeBPP_run.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "animation/tools/basGIFaniPaletteGrid.h"
#include "animation/basGIFaniPreview.h"
#include "animation/tool_requests.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class clsGIF;

class frmOrvikGIFaniChangeBPP : public forms::Form {
public:
    frmOrvikGIFaniChangeBPP();
    ~frmOrvikGIFaniChangeBPP() override;

    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"
    // The scratch file each change is written to for its size.
    static constexpr const char* ScratchFileName = "tmpChangeBPPLocal.tmp";

    // Set by the opener: the animation window's animation, read for the "Old" palette (may stay
    // null: the "Old" grid then stays black).
    clsGIF* EditorGIF = nullptr;
    // What the window asked, answered at Close (null: nothing asked, nothing answered).
    WorkFileRequest* Request = nullptr;

    // ---- Controls (names as in the design) ----
    forms::ComboBox cboFrame{*this};
    forms::PictureBox picContainer{*this};
    forms::ControlArray<forms::CommandButton> cmdUpDown{*this, 2};
    forms::ComboBox cboBgdPattern{*this};
    forms::PictureBox picDispBase{*this}, picDisp{*this}, picFrame{*this};
    forms::PictureBox picFilmBase{*this}, picFilm{*this};
    forms::VScrollBar vsbFilm{*this};
    forms::PictureBox picPaletteBase{*this};
    // 0 the selected frame's palette in the copy, 1 the same frame's in the window's animation
    forms::ControlArray<forms::PictureBox> picPalette{*this, 2};
    forms::ShapeControl shpSelect{*this};
    forms::Label lblTranspColorIndex{*this};
    // 0 "Old", 1 "(Click a point on  image to see index)"
    forms::ControlArray<forms::Label> lblPalette{*this, 2};
    // 0 the copy's frame data, 1 the lines before the last change
    forms::ControlArray<forms::ComboBox> cboFrameData{*this, 2};
    forms::Label lblRemarks{*this}, lblCurrentFrameCount{*this};
    // "Show Palette(s)", "Show Frames", "Animate", "Stop", "Restore", "Close"
    forms::ControlArray<forms::CommandButton> cmdOperation{*this, 6};
    forms::Frame fraContainer{*this};
    forms::ControlArray<forms::OptionButton> optChangeNoOfColors{*this, 2};
    forms::ComboBox cboBPP{*this}, cboNoOfColors{*this};
    forms::Label lblNote{*this};
    forms::CheckBox ckbOptimize{*this}, ckbGlobalize{*this};
    forms::CommandButton cmdChangeBPP{*this};
    forms::Label lblNewFileSize{*this};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};
    forms::PictureBox picPattern{*this}, picFilmEdge{*this}, picTemp{*this}, picTempMask{*this};
    forms::Timer Timer1{*this}, Timer2{*this};

    // ---- State (flags: -1 true, 0 false) ----
    std::unique_ptr<clsGIF> WorkGIF;
    std::string WorkFilePath;
    int16_t StartFrame = 1, StartFilmPosition = 0;
    std::string OldFileSize;
    int16_t FrameCount = 0;
    int16_t CurrentFrame = 0;
    int16_t Changed = 0;
    int16_t Busy = 0;
    int16_t CloseOnActivate = 0, FirstActivation = 0;
    clsDIB DisplayDIB, BackgroundDIB, PlayerDIB;
    GIFaniPaletteTable NewPalette, OldPalette;
    int16_t GridCellWidth = 0, GridCellHeight = 0;
    int16_t BlinkState = 1;
    uint32_t DisplayBackColor = 0xC0C0C0, FilmBackColor = 0xC0C0C0;
    // The change is under way: the buttons, the pattern list and the close box wait for it.
    int16_t ChangeRunning = 0;
    basGIFaniPreview Preview;

    // ==== The window, its views, Restore and Close (frmOrvikGIFaniChangeBPP.cpp) ====
    void cboFrame_Click();
    void cboFrameData_Click(int Index);
    bool FillFrameDataList();
    void ShowPaletteView(bool inShow);
    bool PaletteViewShown() const { return picPaletteBase.Visible(); }
    void DrawPaletteViews();
    void DrawNewPalette();
    void DrawOldPalette();
    void picPalette_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void picPalette_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void picDisp_MouseUp(int Button, int Shift, float X, float Y);
    void Timer2_Timer();
    void cmdOperation_Click(int Index);
    void Restore();
    void CloseWindow();
    void StopPlayback();
    // The selection frame onto entry i's cell of the new palette.
    void MoveSelection(int inEntry);

    // ==== The change (frmOrvikGIFaniChangeBPP_run.cpp) ====
    void cmdChangeBPP_Click();
    bool RunDepthChange(int n);
    void KeepPreviousFrameData();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;

private:
    void DesignWindow();
    GIFaniPreviewHost PreviewHost();
    void ResetWindow();
    void FirstActivationSetUp();
    void SetProgress(int inPercent);
};
