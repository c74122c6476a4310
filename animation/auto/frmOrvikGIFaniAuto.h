// The auto-generate window: makes an animated GIF from one or two base pictures (GIF files) by
// one of twelve effects, shows the frames in a film strip, plays and re-times them in the test
// player and saves them as one GIF file. Shown modally from the Voruzeve GIF menus of the main
// window and of a paint document; it takes nothing from its caller and leaves nothing behind.
//
// The bodies are split by topic: the window, its layout, film strip, frame commands, Undo and
// closing (frmOrvikGIFaniAuto.cpp), the bases and the transparent colour (_bases), the Create
// and Info commands (_create), and the run of an effect through the frame-series pipeline of
// animation/auto/basGIFaniAutoSeries.h with the window's progress bar (_series).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "animation/auto/basGIFaniAutoSeries.h"
#include "animation/basGIFaniPreview.h"
#include "canvas/ucViewport.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class clsGIF;
class clsPal;
class clsPalDither;

class frmOrvikGIFaniAuto : public forms::Form {
public:
    frmOrvikGIFaniAuto();
    ~frmOrvikGIFaniAuto() override;

    // The title of every message box of the window.
    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"
    // The smallest outer size in twips.
    static constexpr int MinWidthTwips = 12015, MinHeightTwips = 8715;

    // ---- Controls (names as in the design) ----
    forms::PictureBox picToolBar{*this};
    forms::ControlArray<forms::Label> lblFileName{*this, 2};
    forms::PictureBox picFilm{*this};
    forms::VScrollBar vsbFilm{*this};
    forms::PictureBox picFilmEdge{*this};
    forms::PictureBox picDispBase{*this};
    ucViewport ucViewport1{*this}, ucViewport2{*this};
    // 0 "Load Base ", 1 "Load Base 2", 2 the swap button
    forms::ControlArray<forms::CommandButton> cmdLoadFile{*this, 3};
    forms::Frame fraOperation{*this};
    forms::PictureBox picMain{*this};
    forms::ComboBox cboOperation{*this};
    forms::Label lblHowMany{*this};
    forms::ComboBox cboHowMany{*this};
    forms::Label lblDelay{*this};
    forms::ComboBox cboDelay{*this};
    forms::CheckBox ckbUseTransparentColor{*this};
    forms::PictureBox picTransparentColor{*this};
    forms::Label lblChangeTransparentColor{*this};
    forms::CommandButton cmdCreate{*this}, cmdUndo{*this};
    // 0 the test player, 1 save
    forms::ControlArray<forms::CommandButton> cmdFramesCommand{*this, 2};
    forms::CommandButton cmdInfo{*this}, cmdExit{*this};
    forms::ControlArray<forms::ShapeControl> Shape1{*this, 2};
    forms::PictureBox picStatusBar{*this};
    forms::PictureBox piclblPicSize{*this};
    forms::Label lblPicSize{*this};
    forms::PictureBox picCorner{*this};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};
    forms::PictureBox picTemp{*this};
    // Hidden: the film's marked frame as the shared film strip reads it (entry i is frame i + 1),
    // and the backdrop it draws the thumbnails over (always "Show Transparent Color").
    forms::ComboBox cboFilmFrame{*this};
    forms::ComboBox cboFilmBackdrop{*this};

    // ---- The window's state (truth values -1 and 0) ----
    std::unique_ptr<clsGIF> cGIF;  // the generated animation
    std::unique_ptr<clsGIF> GIFbase1, GIFbase2;
    std::unique_ptr<clsPal> cPal;
    std::unique_ptr<clsPalDither> cPalDither;
    clsDIB DIBbase1, DIBbase2, DIBbgd, DIBwork;
    std::string Base1FileSpec, Base2FileSpec;
    int16_t EffectIndex = 0;
    int16_t FramesUnsaved = 0;
    int16_t Busy = 0;
    int16_t FirstActivation = 0;
    int16_t FilmFrameCount = 0;
    int16_t FilmSelectedFrame = 1;  // the frame of the film's top cell is Preview.FilmFirstFrame
    uint32_t FilmBackColor = 0xC0C0C0;
    // Set by the Create command for the run.
    int16_t FramesToMake = 0, DelayToUse = 15;
    uint32_t TransparentColorToUse = 0xFFFFFF;
    int32_t BaseWidth = 0, BaseHeight = 0;
    std::string WorkBMPFileSpec, WorkGIFFileSpec;

    // The film strip of the series (its FilmFirstFrame and thumbnail sizes are this window's).
    basGIFaniPreview Preview;

    // ==== The window, layout, film strip, frame commands, Undo, closing (frmOrvikGIFaniAuto.cpp) ====
    void ArrangeBases();
    void SetUpCanvases();
    // Test, Save and Undo as on, Create as the opposite.
    void EnableFrameCommands(bool on);
    void SaveFrames();
    void ClearAll();
    void cboOperation_Click();
    void cmdFramesCommand_Click(int Index);
    void cmdUndo_Click();
    void cmdExit_Click();
    void vsbFilm_Change();
    void picFilm_MouseUp(int Button, int Shift, float X, float Y);
    void picToolBar_Resize();
    void picStatusBar_Resize();
    // The film strip's operations as this window uses them.
    void DrawFilmEdges();
    void FitThumbnailSize();
    void SetFilmScrollRange();
    void DrawFilmThumbnails(int inFirst);
    void MarkFilmSelection(int inFirst);
    // The film's frame list follows cGIF (FilmFrameCount entries), FilmSelectedFrame marked.
    void FillFilmFrames();
    GIFaniPreviewHost PreviewHost();
    // ==== end window ====

    // ==== Bases and the transparent colour (frmOrvikGIFaniAuto_bases.cpp) ====
    void cmdLoadFile_Click(int Index);
    bool LoadBase(const std::string& path, int Index);
    void PaintBase(int Index);
    void ClearBaseGIFs();
    void ucViewport1_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor);
    // ==== end bases ====

    // ==== Create and Info (frmOrvikGIFaniAuto_create.cpp) ====
    void cmdCreate_Click();
    void cmdInfo_Click();
    // The hint of the Info button.
    static std::string InfoText();
    // ==== end create ====

    // ==== The run of an effect (frmOrvikGIFaniAuto_series.cpp) ====
    // The generator of EffectIndex over the window's bases and settings; false with the reason
    // shown when the series could not be made.
    bool RunGenerator();
    // The run's job over the window's objects, progress bar and settings.
    basGIFaniAuto::Job MakeJob();
    // Why the last run stopped (empty after a complete one).
    std::string LastRunFailure;
    // ==== end series ====

private:
    // The design: the controls' places, captions and lists, and the wiring of their events.
    void DesignWindow();
    void DesignOperationPanel();
    void DesignStatusBar();
    // Layout of the base area and the film after a size change.
    void LayOut();
    // "You have not saved frames yet.  Proceed still?": true to go on (always when saved).
    bool ProceedDespiteUnsaved();
    // The base's canvas emptied and laid out again.
    void EmptyCanvas(ucViewport& v);
    // The recorded design sizes in pixels (first activation).
    int32_t BaseDispWidth = 0, BaseDispHeight = 0, BaseFilmHeight = 0;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
};
