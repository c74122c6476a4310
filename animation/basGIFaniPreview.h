// The preview of an animation: the current frame composed over a chosen backdrop and stretched
// into a display area, a film strip of four thumbnail cells, and a timer-driven player. Every
// window that previews an animation holds one, bound to its own surfaces and controls; the
// options say where the hosts differ.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class clsDIB;
class clsGIF;

namespace forms {
class ComboBox;
class CommandButton;
class PictureBox;
class Timer;
class VScrollBar;
}  // namespace forms

// Backdrop under the transparent pixels (the selection of the host's pattern list).
enum GIFaniBackgroundPattern : int16_t {
    GIFaniBgdOriginal = 0,     // "Orignal Setting"
    GIFaniBgdTransparent = 1,  // "Show Transparent Color"
    GIFaniBgdPattern = 2,      // "Add Pattern To Transparent Area"
    GIFaniBgdActualSize = 3,   // "At Actual Frame Sizes" (the animation window only)
};

// One panel's Animate / Stop pair.
struct GIFaniPlayerButtons {
    forms::CommandButton* Animate = nullptr;
    forms::CommandButton* Stop = nullptr;
};

// The host's surfaces, controls and shared state; pointers stay valid for the preview's life.
// A host without a film strip leaves its film members null.
struct GIFaniPreviewHost {
    clsGIF* gif = nullptr;
    forms::PictureBox* picFilm = nullptr;
    forms::PictureBox* picFilmEdge = nullptr;
    forms::VScrollBar* vsbFilm = nullptr;
    forms::PictureBox* picDispBase = nullptr;
    forms::PictureBox* picDisp = nullptr;
    forms::PictureBox* picFrame = nullptr;
    forms::PictureBox* picTemp = nullptr;
    forms::PictureBox* picPattern = nullptr;
    forms::ComboBox* cboFrame = nullptr;
    forms::ComboBox* cboBgdPattern = nullptr;
    forms::Timer* Timer1 = nullptr;
    clsDIB* DisplayDIB = nullptr;
    clsDIB* BackgroundDIB = nullptr;
    clsDIB* PatternDIB = nullptr;
    clsDIB* ComposeDIB = nullptr;
    int16_t* FrameCountCache = nullptr;
    int16_t* WindowBusy = nullptr;
    uint32_t* DisplayBackColor = nullptr;
    uint32_t* FilmBackColor = nullptr;
    // Redraws the host's current frame (the animation window's cboFrame_Click); the player's stop
    // calls it.
    std::function<void()> RedrawCurrentFrame;
    // Called after every load or reload refill of the frame list (the animation window's
    // frame-data list); may be empty.
    std::function<void()> AfterFillFrameList;
    // How the preview lets events run (the Stop button, a click on the film): the host's own
    // yield, which holds its commands and its closing meanwhile; empty: forms::DoEvents.
    std::function<void()> LetEventsRun;

    // ---- where hosts differ ----
    // The Animate / Stop pair of the panel the host shows now (a host with one pair returns it);
    // may be empty when the only pair is the one that started the player.
    std::function<GIFaniPlayerButtons()> VisiblePlayerButtons;
    // Whether the pattern list offers "At Actual Frame Sizes" (the animation window); elsewhere
    // a selection of 3 counts as 1.
    bool ActualSizePattern = true;
    // A host that shows the frames itself (a canvas) instead of through picFrame and picDisp:
    // DrawCurrentFrame composes the current frame on ComposeDIB by disposal, hands it over here
    // and leaves the player running (the player draws through it). DisplayDIB is then the
    // host's display bitmap, whose emptiness stops the player's ticks.
    std::function<void(clsDIB&)> ShowComposition;
    // The host's current frame, drawn by DrawCurrentFrame and advanced by the player; without
    // it the frame list's selection is drawn and PlayerFrame is advanced.
    int16_t* CurrentFrame = nullptr;
    // Without a PatternDIB, pattern 2 tiles picPattern straight into the target.
};

class basGIFaniPreview {
public:
    basGIFaniPreview();
    ~basGIFaniPreview();
    // Binds the preview to its host (again after the host made its objects).
    void Bind(const GIFaniPreviewHost& host);

    void MakeBackgrounds();
    void FitDisplay();
    void DrawCurrentFrame();
    void StretchToDisplay();
    void FillFrameList();
    void DrawFilmEdges();
    void FitThumbnailSize();
    void DrawFilmThumbnails(int inFirstFrame);
    void MarkFilmSelection(int inFirstFrame);
    void SetFilmScrollRange();
    void FilmClickToFrame(float inY);
    void StepFrame(int inIndex);
    // The panel's Animate / Stop pair.
    void StartPlayback(forms::CommandButton& inAnimate, forms::CommandButton& inStop);
    // What the same pair's Stop button does: shows Animate again, stops the timer and redraws the
    // selected frame.
    void StopButton_Click(forms::CommandButton& inAnimate, forms::CommandButton& inStop);
    void StopPlayback();
    void PlayNextFrame();
    // Readies the running composition for inFrame, the frame about to be drawn: disposes of the
    // frame drawn before it (2 its rectangle back to the backdrop, 3 back to what was under it),
    // starts afresh at frame 1, and keeps what inFrame will cover when inFrame restores to
    // previous.
    void PrepareByDisposal(clsDIB& inDest, int inFrame);
    // Click of the pattern list.
    void cboBgdPattern_Click();
    // Fills the number column and the interior of every cell with the film colour.
    void ClearFilmCells();

    // The backdrop of frame n into a whole target, or into one rectangle of it.
    void ApplyBackdrop(clsDIB& inDest, int inFrame);
    void ApplyBackdropRect(clsDIB& inDest, int inFrame, int inX, int inY, int inW, int inH);
    // The selection of the pattern list as the preview uses it (0..3).
    int Pattern() const;
    // The player's interval for a frame delay in hundredths of a second (the file's unsigned
    // 16 bits): ten milliseconds a hundredth, at least 10, at most the timer's maximum.
    static int32_t PlayerInterval(int16_t inDelay);
    static constexpr int32_t TimerMaxInterval = 65535;
    // The film's edge picture and the pattern tile as the design has them.
    static void DrawFilmEdgePicture(forms::PictureBox& inBox);
    static void DrawPatternTile(forms::PictureBox& inBox);
    // The pattern list of a host: the backdrops by name ("Orignal Setting", "Show Transparent
    // Color", "Add Pattern To Transparent Area", and with inActualSize "At Actual Frame Sizes"),
    // inSelected selected.
    static void FillPatternList(forms::ComboBox& inList, int inSelected, bool inActualSize = false);

    // State shared with the host's other routines.
    int16_t PlayerFrame = 0;
    int16_t GIFaniPlayMode = 0;
    int16_t FilmFirstFrame = 1;
    int16_t FilmEdgeWidth = 7;
    int16_t FilmCellAreaWidth = 0;
    int16_t FilmCellHeight = 0;
    int16_t ThumbMaxWidth = 0, ThumbMaxHeight = 0;
    int16_t ThumbWidth = 0, ThumbHeight = 0;
    int16_t FilmCellCount = 4;

    const GIFaniPreviewHost& Host() const { return host_; }

private:
    int FrameCount() const;
    bool Busy() const { return host_.WindowBusy && *host_.WindowBusy != 0; }
    bool FrameListEmpty() const;
    void Yield();
    uint32_t FilmColor() const;
    void DrawSelectionMark(int inCell, uint32_t inColor);
    // DrawCurrentFrame of a host with ShowComposition.
    void DrawComposedFrame();
    void FillCellInterior(int inCell);

    GIFaniPreviewHost host_;
    // The pair whose Animate started the player (null while stopped).
    forms::CommandButton* playAnimate_ = nullptr;
    forms::CommandButton* playStop_ = nullptr;
    bool stopping_ = false;
    // The frame the player drew last (0: none since the composition was last started) and, for
    // a frame that restores to previous, what its rectangle covered before it was drawn.
    int lastDrawn_ = 0;
    std::unique_ptr<clsDIB> savedUnder_;
    int savedFrame_ = 0;
};
