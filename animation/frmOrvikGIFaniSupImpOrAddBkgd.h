// The superimpose and background dialog of the animation window (its host, with a BlendRequest).
// Superimpose puts an incoming picture, pasted or from a file, on the ticked frames; Background
// puts a larger background picture under every frame. The dialog works on its own copy of the
// animation, loaded from the work file the window wrote (the request's workFile), shows it on its
// canvas with a film strip, a frame list and a player, and on Close writes the result back into
// the same file and answers changed (any other ending: unchanged).
//
// The bodies are split by topic, one file per region below: the window, its display, film strip,
// player and layout (frmOrvikGIFaniSupImpOrAddBkgd.cpp), the incoming picture and the tick list
// (_incoming), fixing the picture, the two operations, Restore and Close (_blend).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "animation/basGIFaniPreview.h"
#include "animation/tool_requests.h"
#include "canvas/ucViewport.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class clsGIF;
class clsPal;
class clsPalDither;
class frmOrvikGIFani;

class frmOrvikGIFaniSupImpOrAddBkgd : public forms::Form {
public:
    frmOrvikGIFaniSupImpOrAddBkgd();
    ~frmOrvikGIFaniSupImpOrAddBkgd() override;

    // The product title of the dialog's messages.
    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"
    // The window's minimum outer size in twips.
    static constexpr int MinWidthTwips = 11910, MinHeightTwips = 8850;

    // Shows the dialog modally on host's work file as request asks; it answers there.
    static void Open(frmOrvikGIFani& host, BlendRequest& request);
    // What the dialog was opened with (null: nothing asked, nothing answered).
    BlendRequest* Request = nullptr;
    // The mode read at load, as the handlers read it.
    BlendMode Mode = BlendMode::Superimpose;
    bool SuperimposeMode() const { return Mode == BlendMode::Superimpose; }

    // ---- Controls (names as in the design) ----
    forms::PictureBox picFilmBase{*this}, picFilm{*this};
    forms::VScrollBar vsbFilm{*this};
    forms::PictureBox picTickContainer{*this};
    // 0 the remarks in picMain, 1 "Tick Count", 2 the number of ticked frames
    forms::ControlArray<forms::Label> lblRemarks{*this, 3};
    forms::CheckBox ckbTickAll{*this};
    forms::ListBox lisSelection{*this};
    forms::ComboBox cboBgdPattern{*this};
    forms::Label lblCurrentFrameCount{*this};
    forms::ComboBox cboFrame{*this};
    forms::ControlArray<forms::CommandButton> cmdUpDown{*this, 2};
    ucViewport ucViewport1{*this};
    forms::Frame fraOperation{*this};
    forms::PictureBox picMain{*this};
    forms::ControlArray<forms::ShapeControl> Shape1{*this, 2};
    forms::CheckBox ckbTopPixelAsTransparent{*this};
    // 0 "Paste", 1 "Open"
    forms::ControlArray<forms::CommandButton> cmdSuperImpose{*this, 2};
    forms::CommandButton cmdFixRegion{*this};
    // 0 "Animate", 1 "Stop" (one place, one visible), 2 "Restore", 3 "Close"
    forms::ControlArray<forms::CommandButton> cmdOperation{*this, 4};
    forms::Label lblOrigGIFaniSize{*this}, lblIncomingSize{*this};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};
    // Hidden: the film edge, the pattern tile, the thumbnail work picture, the incoming picture
    forms::PictureBox picFilmEdge{*this}, picPattern{*this}, picTemp{*this}, picAuto{*this};
    forms::Timer Timer1{*this};

    // ---- State shared by the regions (flags: -1 true, 0 false) ----
    std::string WorkFile;
    std::unique_ptr<clsGIF> cGIF, cGIFframe;
    std::unique_ptr<clsPal> cPAL;
    std::unique_ptr<clsPalDither> cPalDither;
    clsDIB DIBbgd, DIBcompose;
    clsDIB DIBincoming, DIBincomingMask, DIBcomposite, DIBframe, DIBpaletted;
    int16_t FrameCount = 0, OrigFrameCount = 0, CurrentFrame = 0;
    uint32_t FilmBackColor = 0xC0C0C0, BackgroundColor = 0xFFFFFF;
    int32_t BgdWidth = 0, BgdHeight = 0;
    int32_t RegionLeft = 0, RegionTop = 0;
    int16_t TopPixelTransparent = 0;
    int32_t IncomingTransparentColor = -1;
    std::string BackgroundFile;
    int16_t WorkDone = 0;
    int16_t Busy = 0;
    int16_t LoadFailed = 0;
    int16_t FirstActivation = 0;
    int32_t BaseViewportLeft = 0, BaseViewportTop = 0;
    int16_t BaseViewportWidth = 0, BaseViewportHeight = 0, BaseFilmHeight = 0, BaseTickHeight = 0;
    int32_t LayoutViewportWidth = 0, LayoutViewportHeight = 0;

    // The film strip, frame view and player (its FilmFirstFrame, ThumbWidth, ... are this
    // dialog's film state), bound to the controls above.
    basGIFaniPreview Preview;

    // "Orig Total:  n    Current:  m".
    void ShowFrameCounts();

    // ==== Window, display, film strip, player and layout (frmOrvikGIFaniSupImpOrAddBkgd.cpp) ====
    // Places and sizes the controls (the design) and connects the window's own events.
    void DesignWindow();
    void ResetForm();
    void SetUpDisplay();
    void cboFrame_Click();
    void DrawCurrentFrame();
    void cmdUpDown_Click(int Index);
    void cboBgdPattern_Click();
    void vsbFilm_Change();
    void picFilm_MouseUp(int Button, int Shift, float X, float Y);
    void Timer1_Timer();
    // Animate (cmdOperation 0) and Stop (1).
    void StartPlayer();
    void StopPlayer();
    void StopPlayback();
    void ucViewport1_NotifyRegionStatus();
    void ucViewport1_DispMeasureRectangle(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2);
    // The preview's view of this dialog: the canvas shows the composed frames.
    GIFaniPreviewHost PreviewHost();
    // ucViewport1.DIB holds a bitmap.
    bool CanvasHasImage() const;
    // ==== end window ====

    // ==== Incoming picture and the tick list (frmOrvikGIFaniSupImpOrAddBkgd_incoming.cpp) ====
    // Connects the source buttons and the tick list.
    void WireIncoming();
    void cmdSuperImpose_Click(int Index);
    int16_t PasteIncomingImage();
    int16_t LoadIncomingImage(const std::string& path);
    int16_t LoadBackgroundImage(const std::string& path);
    void ckbTickAll_Click();
    void lisSelection_Click();
    // The number of ticked items of lisSelection.
    int TickCount() const;
    // The picture loader's picture of path into picAuto as a plain bitmap; false (with the
    // message for a picture without a bitmap) when there is none.
    bool LoadPictureIntoAuto(const std::string& path);
    // Mode 1: picAuto's W x H picture becomes DIBincoming and floats at the canvas's top-left.
    bool FloatIncomingPicture(int32_t W, int32_t H);
    // picAuto's picture floats as the incoming one (-1); 0 when there is none (inFailure is
    // told) or it has too many pixels.
    int16_t FloatAutoPicture(const char* inFailure);
    // ==== end incoming ====

    // ==== Fixing the picture, the operations, Restore and Close (frmOrvikGIFaniSupImpOrAddBkgd_blend.cpp) ====
    // Connects cmdFixRegion and the operation buttons.
    void WireBlend();
    void cmdFixRegion_Click();
    // The floating picture is put down: the operation buttons change and the mode's run goes.
    void RunFixedRegion();
    void SuperimposeOnFrames();
    void AddBackgroundToFrames();
    void cmdOperation_Click(int Index);
    // Set when a reload left cGIF empty (the add-background reload, Restore): Close then hands
    // nothing back, so the window keeps its animation. A good Restore clears it.
    int16_t SaveBlocked = 0;
    // Close was clicked while an operation ran: the run stops at its next frame and closes.
    int16_t CloseRequested = 0;

private:
    // An operation's frame loop is under way (Busy is also set while lists fill).
    int16_t OperationRunning = 0;
    // Answers unchanged and unloads (the work file stays for the window to delete).
    void CloseWithoutAnswer();
    // Ends an operation run: closes when Close came in meanwhile.
    void CloseIfRequested();
    // Frees a run's work pictures and ends the run; true when Close came in meanwhile and the
    // dialog closed.
    bool EndRun();
    // cGIF read again from path; on a failure the hourglass goes, inFailure is told and Close
    // hands nothing back.
    bool ReloadAnimation(const std::string& path, const char* inFailure, std::optional<forms::BusyPointer>& hourglass);
    // Tells which frames of the run stayed as they were (inList: "3, 5"); nothing when empty.
    void ReportFailedFrames(const std::string& inList);
    // ==== end blend ====

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
};
