// The preview of an animation: the current frame composed over a chosen backdrop and stretched
// into a display area, a film strip of four thumbnail cells, and a timer-driven player. Every
// window that previews an animation holds one, bound to its own surfaces and controls; the
// options say where the hosts differ.
#pragma once

#include <cstdint>
#include <functional>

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
};

class basGIFaniPreview {
public:
    basGIFaniPreview() = default;
    // Binds the preview to its host (again after the host made its objects).
    void Bind(const GIFaniPreviewHost& host) { host_ = host; }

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
    void StopPlayback();
    void PlayNextFrame();
    void PrepareByDisposal(clsDIB& inDest, int inFrame);
    // Click of the pattern list.
    void cboBgdPattern_Click();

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
    GIFaniPreviewHost host_;
    // The pair whose Animate started the player (null while stopped).
    forms::CommandButton* playAnimate_ = nullptr;
    forms::CommandButton* playStop_ = nullptr;
};
