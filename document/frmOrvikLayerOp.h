// The layer dialog behind the document's Layer menu: a second image (the source, from a file or
// the clipboard) is blended into a copy of the document image, or embossed and laid on it as a
// texture, tiled over the whole image or as one floating copy the user drags into place. Proceed
// writes the preview into the host's canvas; nothing reaches the document before.
//
// The caller sets Request (the operation; the answer comes back there) and Host, fills DIBorig
// with the document image and shows the dialog modally.
//
// Bodies: the window, its lists and buttons (frmOrvikLayerOp.cpp), the source loaders
// (_load.cpp), Load Source and the four ways of composing (_compose.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "canvas/ucViewport.h"
#include "canvas/ucViewportA.h"
#include "core/clsDIB.h"
#include "core/controls/ucProgress.h"
#include "document/layer_op_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "platform/forms/forms.h"

class ICanvasHost;
class clsDIBFilter;
class clsICO;
class clsPCX;
class clsTGA;
class clsEMF;
class clsPNG;

class frmOrvikLayerOp : public forms::Form {
public:
    frmOrvikLayerOp();
    ~frmOrvikLayerOp() override;

    // The window whose canvas takes the result, set by the caller before Show; none: nothing is applied.
    ICanvasHost* Host = nullptr;
    // The operation and the answer, set by the caller before Show; none: a blend, answered nowhere.
    LayerOpRequest* Request = nullptr;
    // The document image, filled by the caller before Show; read, never changed.
    clsDIB DIBorig;

    forms::Label lblPreview{*this}, lblSource{*this};
    ucViewport ucViewport1{*this};
    ucViewportA ucViewportA1{*this};
    // 0 the source's size, 8 the document's; the others carry the frames' notes.
    forms::ControlArray<forms::Label> lblRemarks{*this, 9};
    forms::CommandButton cmdPaste{*this};
    forms::DriveListBox DrvList{*this};
    forms::DirListBox FolList{*this};
    forms::FileListBox FilList{*this};
    forms::ComboBox cboPattern{*this};
    forms::CommandButton cmdLoadSource{*this}, cmdUndo{*this}, cmdProceed{*this}, cmdCancel{*this};
    ucProgress ucProgress1{*this};

    forms::Frame fraBlendIn{*this};
    forms::CheckBox ckbTile{*this};
    forms::Label lblTranslucency{*this};
    forms::ComboBox cboTranslucency{*this};
    forms::CheckBox ckbUseTranspColor{*this};
    forms::PictureBox picTranspColor{*this};

    forms::Frame fraTexturize{*this};
    forms::Label lblStyle{*this}, lblWeight{*this};
    forms::ComboBox cboStyle{*this}, cboWeight{*this};
    forms::CheckBox ckbTextureAtLocaitionOnly{*this};

    // Hidden holders of the loader and the paste.
    forms::PictureBox picNoAutoRedraw{*this}, picAuto{*this};

    bool Busy = false;
    bool FirstActivation = true;
    // The request's operation, taken as the window loads.
    LayerOperation Operation = LayerOperation::BlendIn;

    // The settings of the last Load Source.
    bool BlendWholeImage = true;
    int16_t BlendPercent = 30;
    bool UseTranspColor = false;
    int32_t TranspColor = -1;
    bool TextureAtLocation = false;
    int16_t TextureStyle = 0;
    float TextureWeight = 0.7f;

    // True when a composition was made; false when none could start or a step of it failed
    // (the failure is then reported and the preview holds the document image again).
    bool ComposeSource();
    // The file selected in FilList becomes the source.
    void LoadSourceImage();

    void cmdLoadSource_Click();
    void cmdPaste_Click();
    void cmdUndo_Click();
    void cmdProceed_Click();
    void cmdCancel_Click();
    void FilList_Click();
    void DrvList_Change();
    void FolList_Change();
    void cboPattern_Click();
    void FilList_PathOrPatternChange();
    void ucViewport1_NotifyRegionMoved();
    void ucViewport1_NotifyRegionStatus();
    void ucViewportA1_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor);
    // The window's own click outside the canvases, and a move over it.
    void Form_Click();
    void Form_MouseMove();

    // What the pattern entry (text of cboPattern) stands for in the file list.
    std::string PatternFor(const std::string& entry) const;

protected:
    // Every bitmap a composition makes: white, 32 bits; false when it could not be made.
    virtual bool NewBitmap(clsDIB& d, int32_t w, int32_t h);

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;

    // True: a composition is pending (Proceed and Undo on, Load Source and the settings off).
    void UpdateButtonsForResult(bool inResult);
    void ClearSourcePreview();
    // The preview holds DIBorig again (white 32-bit copy); false when it could not be made.
    bool RestorePreview();
    void ShowSourceSize();

    // The four ways; false when a step failed.
    bool ComposeTiledBlend();
    bool ComposeFloatingBlend();
    bool ComposeTexture();
    bool ComposeFloatingTexture();
    // dst = a w x h bitmap with src painted at (0, 0).
    bool CopyOf(clsDIB& dst, int32_t w, int32_t h, clsDIB& src);
    // DIBsource = the source embossed or engraved by the settings.
    bool MakeEmbossedSource();

    // What one decoder left in DIBwork; message "" when it fails without one.
    struct LoadResult;
    bool LoadIconOrCursor(LoadResult& s, int inFileType);
    bool LoadAnimatedCursor(LoadResult& s);
    bool LoadTGA(LoadResult& s);
    bool LoadPCX(LoadResult& s);
    bool LoadWithImaging(LoadResult& s);
    bool LoadPNGWithoutImaging(LoadResult& s);
    bool LoadBMP(LoadResult& s, bool& viaPicture);
    bool LoadWithPictureLoader(LoadResult& s);

    clsDIB DIBbase, DIBwork, DIBsource;
    bool MuteProgress = false;
    std::string PatternsAll, PatternsNoTIFF, PatternsBasic;

    std::unique_ptr<clsICO> cICO;
    std::unique_ptr<clsPCX> cPCX;
    std::unique_ptr<clsTGA> cTGA;
    std::unique_ptr<clsEMF> cEMF;
    std::unique_ptr<clsPNG> cPNG;
    std::unique_ptr<clsDIBFilter> Filtertemp;
};
