// The image compare window: two pictures side by side, inspected pixel by pixel with a shared
// zoom, the pixels in which they differ found and shown on the chosen base, counted, copied,
// saved as a BMP file or handed to the main screen as a new document.
//
// Shown with an ImageDiffRequest; answers in it the hand-over file TempFolder + "tmpFromImgDiff.bmp"
// (a 24-bit BMP, written completely) when the user loads the difference into the main screen; any
// other close leaves it empty. Members split by topic: the window, zoom and readouts
// here; loading a picture _load.cpp; finding the differences and the four exports _diff.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "browse/browse_loader.h"
#include "browse/image_diff_request.h"
#include "canvas/ucViewportA.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class frmOrvikImgDiff : public forms::Form {
public:
    frmOrvikImgDiff();

    forms::ControlArray<forms::CommandButton> cmdLoad{*this, 2};
    forms::ControlArray<forms::Label> lblSizeBPP{*this, 2};
    ucViewportA ViewportA0{*this}, ViewportA1{*this}, ViewportA2{*this};
    forms::ControlArray<forms::Label> lblXYdisp{*this, 3};
    forms::ControlArray<forms::CommandButton> cmdImageDiff{*this, 4};
    forms::ControlArray<forms::TextBox> txbFileName{*this, 2};
    forms::ControlArray<forms::OptionButton> optPicBase{*this, 2};
    forms::CheckBox ckbXYlines{*this};
    forms::Frame fraPaintMagnify{*this};
    forms::ComboBox cboMagnify{*this};
    forms::PictureBox picContainer7{*this};
    forms::ControlArray<forms::CommandButton> cmdZoom{*this, 3};
    forms::ControlArray<forms::CommandButton> cmdColorCount{*this, 2};
    forms::ControlArray<forms::CommandButton> cmdImgDiff{*this, 3};
    forms::ControlArray<forms::Label> lblOfPic{*this, 2};
    forms::ControlArray<forms::PictureBox> picColor{*this, 2};

    // The paths the Open dialog gave for picture 1 and picture 2.
    std::string Pic1Path, Pic2Path;
    int32_t DiffPixelCount = 0;
    int32_t Pic1ColorCount = 0, Pic2ColorCount = 0, ColorCountDiff = 0;
    int16_t SuppressMagnifyClick = 0;

    // The hand-over file in the temporary folder.
    static std::string HandOverPath();
    // What it answers in, set by its opener for the show.
    ImageDiffRequest* Request = nullptr;

    // The handlers, public so that tests drive them as the user does.
    void cmdLoad_Click(int Index);
    void cboMagnify_Click();
    void cmdZoom_Click(int Index);
    void cmdColorCount_Click(int Index);
    void optPicBase_Click(int Index);
    void ckbXYlines_Click();
    void cmdImgDiff_Click(int Index);
    void cmdImageDiff_Click(int Index);
    void ViewportA_MonitorXYdata(int Index, int32_t inX, int32_t inY, int32_t inColor);
    void ViewportA2_MonitorXYdata(int32_t inX, int32_t inY, int32_t inColor);
    void ClearHoverInfo();
    void Form_MouseMove();

    ucViewportA& View(int Index) { return Index == 0 ? ViewportA0 : Index == 1 ? ViewportA1 : ViewportA2; }

protected:
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;

private:
    void FindDifferences();
    void ExportDiffImage();
    // The views that hold a picture allow zoom factor f (no side above 32,760, none below 1, at
    // most 25,000,000 pixels); which limit the first refusing view breaks.
    enum class ZoomRefusal { None, Side, Area };
    ZoomRefusal ZoomAllowed(int f) const;
    void SelectMagnifyQuietly(int inIndex);
    void ApplyCrosshairOption(ucViewportA& v);
    bool AnyPicture() const;

    BrowsePictureLoader loader_{BrowsePictureLoader::Kind::Compare};
    clsDIB workDIB_;
};
