// The GIF/PNG save options window. For GIF it gathers the options (transparent pixel, interlace,
// a colour to keep through the reduction) and a target path for the caller; for PNG it writes
// the file itself at the depth the caller chose. Inputs and outputs travel through the dialog
// variables of basOrvikMain; the image comes from the file converter when it is loaded, else
// from the DIBtemp of Host, the window the caller sets before it shows the dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/ucViewport.h"
#include "codecs/clsPNG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class ICanvasHost;

// Values of basOrvikMain::DialogMode for this window.
enum GifPngSaveMode : int16_t {
    GifPngSaveModeGIF = 0,
    GifPngSaveModePNG32 = 1,
    GifPngSaveModePNG24 = 2,
    GifPngSaveModePNG8 = 3,
};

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

    bool FirstActivation = false;
    bool Busy = false;
    std::string InitialFileSpec;
    bool FromAnimatedGIF = false;
    int16_t Mode = 0;  // DialogMode as it was at load
    clsPNG cPNG;
    clsPal cPal;
    clsPalDither cPalDither;
    clsDIB DIBsave;
    clsDIB DIBchessboard;
    std::vector<uint8_t> AlphaBytes;
};
