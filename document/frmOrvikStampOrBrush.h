// The dialog that turns a BMP file into the custom brush, the custom fill pattern or the stamp
// of the canvas, as Request (set before the show) asks. The user browses drives, folders and files;
// a click on a file places it in an N x N box (32, or 96 for a stamp); for a brush or stamp a
// right click on the image picks the transparent colour and the mask is rebuilt (black paints,
// white is see-through). Proceed copies the result into the main window's hidden boxes and
// answers Request->applied; Abort leaves it false. The last folder of each mode is remembered
// in "Last Folder" of the settings file.
#pragma once

#include <cstdint>
#include <string>

#include "document/stamp_or_brush_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "platform/forms/forms.h"

class frmOrvikStampOrBrush : public forms::Form {
public:
    forms::DriveListBox DrvList{*this};
    forms::DirListBox FolList{*this};
    forms::FileListBox FilList{*this};
    forms::ComboBox cboPattern{*this};
    forms::PictureBox picAuto{*this};
    forms::CommandButton cmdProceed{*this}, cmdAbort{*this};

    // The panels of the three modes and the frames their boxes are centred in.
    forms::ControlArray<forms::PictureBox> picContainer{*this, 3};
    forms::ControlArray<forms::PictureBox> picBrushContainer{*this, 2}, picPatternContainer{*this, 2},
        picStampContainer{*this, 2};

    forms::PictureBox picBrush{*this}, picBrushToUse{*this}, picBrushMask{*this}, picBrushTransparentColor{*this};
    forms::PictureBox picPattern{*this}, picPatternTest{*this};
    forms::PictureBox picStamp{*this}, picStampToUse{*this}, picStampMask{*this}, picStampTransparentColor{*this};
    forms::CheckBox ckbUseTranspColor{*this};
    forms::ControlArray<forms::Label> lblBrush{*this, 6}, lblPattern{*this, 5}, lblStamp{*this, 6};

    frmOrvikStampOrBrush();
    ~frmOrvikStampOrBrush() override;

    // Set by the opener before the show; read at load, answered by Proceed.
    StampOrBrushRequest* Request = nullptr;

    // The smallest opaque part a brush or stamp may have, each way.
    static constexpr int MinPartSize = 2;

    // The mode taken at load and its box size.
    StampOrBrushMode Mode() const { return static_cast<StampOrBrushMode>(mode_); }
    int BoxSize() const { return boxSize_; }
    bool ImageIsValid() const { return ImageValid; }
    uint32_t TransparentColor() const { return TranspColor; }
    // The folder shown for the current mode.
    const std::string& ModeFolder() const;

    void DrvList_Change();
    void FolList_Change();
    void cboPattern_Click();
    void FilList_Click();
    void picBrush_MouseUp(int Button, int Shift, float X, float Y);
    void picStamp_MouseUp(int Button, int Shift, float X, float Y);
    void ckbUseTranspColor_Click();
    void cmdProceed_Click();
    void cmdAbort_Click();

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;

    void LayOutMode();
    // The image file at path into the mode's boxes; the boxes stay as they were when it cannot
    // be used.
    void LoadImageFile(const std::string& path);
    // The placed part of picAuto (w x h at its top-left) drawn at (x, y) of a cleared box.
    void PlaceImage(forms::PictureBox& box, int x, int y, int w, int h);
    void ApplyCustomBrush();
    void ApplyCustomPattern();
    void ApplyStamp();
    void TestCustomPattern();
    void BuildBrushMask();
    void BuildStampMask();
    void BuildBrushToUse();
    void BuildStampToUse();
    // The shared bodies of the brush and stamp versions.
    void BuildMaskFrom(forms::PictureBox& image, forms::PictureBox& mask);
    void BuildToUseFrom(forms::PictureBox& image, forms::PictureBox& toUse, bool paintTransparent);
    // A right-button release over the image takes the colour under it; false when nothing was taken.
    bool PickTransparentColor(forms::PictureBox& image, forms::PictureBox& swatch, int Button, float X, float Y);
    void BeginApplying();
    void EndApplying();
    // Proceed's answer once the result is in the frame's boxes.
    void AnswerApplied();
    void ReadLastFolder();
    void WriteLastFolder();
    const char* FolderKey() const;
    std::string& ModeFolderRef();

    std::string BrushFolder, PatternFolder, StampFolder;
    bool ImageValid = false;
    bool EventsSuspended = false;
    bool FirstActivation = false;
    uint32_t TranspColor = 0xFFFFFF;
    int mode_ = 3;
    int boxSize_ = 96;
    // The part of the loaded image in use and where it sits in the box.
    int usedW_ = 0, usedH_ = 0;
};
