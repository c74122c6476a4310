// The GIF/PNG save options window. For GIF it gathers the options (transparent pixel, interlace,
// a colour to keep through the reduction) and a target path for the caller; for PNG it writes
// the file itself at the depth the caller chose. It takes the mode, the image size, the proposed
// name and the animated-GIF reminder from Request and answers there; the image comes from the
// file converter when it is loaded, else from the DIBtemp of Host, the window the caller sets
// before it shows the dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/ucViewport.h"
#include "codecs/clsPNG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "codecs/windows/gif_png_save_request.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class ICanvasHost;

class frmOrvikFileSaveGIForPNG : public forms::Form {
public:
    ucViewport ucViewport1{*this};
    forms::PictureBox picPreviewContainer{*this};
    forms::PictureBox picPreview{*this};
    forms::CheckBox ckbShowChessboard{*this};
    forms::Label lblShowChessboard{*this};
    forms::PictureBox picPattern{*this};
    forms::ControlArray<forms::Frame> fraFileType{*this, 2};
    // GIF options (frame 0)
    forms::ControlArray<forms::Label> lblWarning{*this, 0};
    forms::CheckBox ckbGIFsetTransparency{*this};
    forms::PictureBox picGIFtranspColor{*this};
    forms::CheckBox ckbGIFinterlaced{*this};
    forms::CheckBox ckbGIFpreserveColor{*this};
    forms::PictureBox picGIFpreserveColor{*this};
    forms::ControlArray<forms::Label> lblRemarks{*this, 5};
    // PNG options (frame 1)
    forms::ComboBox cboPNGSaveAsBPP{*this};
    forms::CheckBox ckbPNGSetTransparency{*this};
    forms::PictureBox picPNGTranspColor{*this};
    forms::CheckBox ckbPNGinterlaced{*this};
    forms::ControlArray<forms::ShapeControl> Shape1{*this, 2};
    forms::ControlArray<forms::CommandButton> cmdFileSave{*this, 2};

    frmOrvikFileSaveGIForPNG();

    // The window whose DIBtemp holds the image to save, when the file converter is not loaded.
    ICanvasHost* Host = nullptr;
    // What the caller asks, and where the window answers; set before the show.
    GifPngSaveRequest* Request = nullptr;

    // State of the window, for hosts and tests.
    bool BusyValue() const { return Busy; }
    const std::string& InitialFileSpecValue() const { return InitialFileSpec; }
    bool FromAnimatedGIFValue() const { return FromAnimatedGIF; }
    const clsDIB& DIBsaveValue() const { return DIBsave; }
    const clsDIB& DIBchessboardValue() const { return DIBchessboard; }

    // The tool tip of a colour box: "RGB(r ,g ,b)" as first shown, "RGB(r, g, b)" after a click.
    static std::string ColorTipFirst(uint32_t inColor);
    static std::string ColorTipClicked(uint32_t inColor);

    void cmdFileSave_Click(int Index);
    void ucViewport1_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor);

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    void ckbGIFsetTransparency_Click();
    void ckbPNGSetTransparency_Click();
    void ckbShowChessboard_Click();
    void DrawPreview();
    bool LoadChessboardFromPNG(const std::string& inFileSpec, clsDIB& inTarget);
    void SavePNGFile(const std::string& inPath);
    void FillAlphaBytes(int32_t W, int32_t H);
    // The pixel whose colour goes transparent, kept and answered.
    void SetTransparentPixel(int32_t inX, int32_t inY);
    // No save answered: the state of Abort.
    void ClearAnswer();

    bool FirstActivation = false;
    bool Busy = false;
    std::string InitialFileSpec;
    bool FromAnimatedGIF = false;
    int16_t Mode = 0;  // the request's mode as it was at load
    int32_t W = 0, H = 0;  // the request's image size
    int32_t TransparentX = 0, TransparentY = 0;  // the pixel right-clicked last
    clsPNG cPNG;
    clsPal cPal;
    clsPalDither cPalDither;
    clsDIB DIBsave;
    clsDIB DIBchessboard;
    std::vector<uint8_t> AlphaBytes;
};
