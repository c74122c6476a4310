// The tool options and pictures by id: which control of the option frames holds each one, and the
// reads and set-backs the lower floors make through IMainFrame.
#include "mainwin/frmOrvikmain.h"

#include <utility>

// Ties each tool option id to the control that holds it, then reads and sets options through that
// one table. MapToolOptions fills the table, indexed by the id's value, so it has to run before
// the accessors can find a control. Each row names a single kind of control: a list, a group of
// option buttons or a check box. The accessors test which pointer is set and give a neutral answer
// (-1, 0, an empty string or false) where the kind does not fit. ToolPictureBox works apart from
// the table, with a plain switch.
void frmOrvikmain::MapToolOptions() {
    using O = ToolOption;
    // The one pointer named in a row marks the kind of control; the accessors rely on the other
    // two staying null.
    const std::pair<O, ToolOptionControl> rows[] = {
        {O::BrushSize, {.list = &cboBrushSize}},
        {O::BrushTranslucencyPercent, {.list = &cboBrushTranslucencyPercent}},
        {O::BrushStyle, {.group = &optBrushStyle}},
        {O::CustomBrushShape, {.list = &cboCustomBrushShape}},
        {O::CustomBrushApplyManner, {.list = &cboCustomBrushApplyManner}},
        {O::EraseOrFilterPixels, {.group = &optEraseOrFilterPixels}},
        {O::ErasePaintColorRef, {.list = &cboErasePaintColorRef}},
        {O::FilterPixelsType, {.list = &cboFilterPixelsType}},
        {O::FilterPixelsWeight, {.list = &cboFilterPixelsWeight}},
        {O::FillPattern, {.group = &optFillPattern}},
        {O::PolygonDrawMethod, {.group = &optPolygonDrawMethod}},
        {O::PolygonOperationType, {.list = &cboPolygonOperationType}},
        {O::PolygonVertices, {.list = &cboPolygonSetting[0]}},
        {O::PolygonRadius, {.list = &cboPolygonSetting[1]}},
        {O::PolygonConcave, {.list = &cboPolygonSetting[2]}},
        {O::PolygonAngle, {.list = &cboPolygonSetting[3]}},
        {O::LineType, {.group = &optLineType}},
        {O::WavyLineAmplitude, {.list = &cboAmplitude}},
        {O::WavyLineCycles, {.list = &cboNumOfCycle}},
        {O::ArcAntialiasing, {.check = &ckbArcAntialiasing}},
        {O::ArcRoundCap, {.check = &ckbArcAARoundCap}},
        {O::RectangleType, {.group = &optRectangleType}},
        {O::RectangleBaseLineLength, {.list = &cboRectangleRotatedBaseLineLength}},
        {O::OvalType, {.group = &optOvalType}},
        {O::OvalAntialiasing, {.check = &ckbOvalAntialiasing}},
        {O::OvalRotatedAntialiasing, {.check = &ckbOvalRotatedAntialiasing}},
        {O::OvalOverEdgeAllowed, {.check = &ckbOvalOverEdgeAllowed}},
        {O::OvalRotatedBaseSpan, {.list = &cboOvalRotatedBaseSpan}},
        {O::StampTopLeft, {.check = &ckbStampTopLeft}},
        {O::StampStyle, {.list = &cboStampStyle}},
        {O::StampTextureWeight, {.list = &cboStampTextureWeight}},
        {O::SprayDensity, {.list = &cboSprayDensity}},
        {O::SprayTranslucencyPercent, {.list = &cboSprayTranslucencyPercent}},
        {O::LassoFillMode, {.group = &optLassoFillMode}},
        {O::LassoMarkPen, {.list = &cboLassoMarkPen}},
    };
    // Only the number of rows is compared. The ids must also differ, because the loop below would
    // let a repeated id overwrite its earlier row.
    static_assert(std::size(rows) == kToolOptions, "every tool option has its control");
    for (const auto& [option, control] : rows) toolOptionControls_[static_cast<int>(option)] = control;
}

const frmOrvikmain::ToolOptionControl& frmOrvikmain::OptionControl(ToolOption inOption) const {
    return toolOptionControls_[static_cast<int>(inOption)];
}

// A tick box has no index, so it gives -1, the same answer as a group with no button on.
int frmOrvikmain::ToolOptionIndex(ToolOption inOption) const {
    const ToolOptionControl& c = OptionControl(inOption);
    if (c.list) return c.list->ListIndex();
    // The indexes of a control array may have gaps, so Exists is asked before the button is
    // touched.
    if (c.group)
        for (int i = c.group->LBound(); i <= c.group->UBound(); ++i)
            if (c.group->Exists(i) && (*c.group)[i].Value()) return i;
    return -1;
}

// For a group this is one past the highest index, not the number of buttons: indexes 0, 1 and 3
// give 4, so a loop below the count still reaches button 3.
int frmOrvikmain::ToolOptionCount(ToolOption inOption) const {
    const ToolOptionControl& c = OptionControl(inOption);
    if (c.list) return c.list->ListCount();
    if (c.group) return c.group->UBound() + 1;
    return 0;
}

std::string frmOrvikmain::ToolOptionText(ToolOption inOption) const {
    const ToolOptionControl& c = OptionControl(inOption);
    return c.list ? c.list->Text() : std::string();
}

bool frmOrvikmain::ToolOptionTicked(ToolOption inOption) const {
    const ToolOptionControl& c = OptionControl(inOption);
    return c.check && c.check->Value() == forms::vbChecked;
}

// A negative index, a button that does not exist or a tick box option changes nothing, so a -1
// from ToolOptionIndex can be passed back without effect. For a list, the upper end is not tested
// here.
void frmOrvikmain::SetToolOptionIndex(ToolOption inOption, int inIndex) {
    const ToolOptionControl& c = OptionControl(inOption);
    if (c.list && inIndex >= 0)
        c.list->SetListIndex(inIndex);
    else if (c.group && inIndex >= 0 && c.group->Exists(inIndex))
        (*c.group)[inIndex].SetValue(true);
}

void frmOrvikmain::SetBrushTranslucencyEnabled(bool inEnabled) { cboBrushTranslucencyPercent.SetEnabled(inEnabled); }

// The two angle buttons follow their own flags, not inAutomatic, so the caller must pass false for
// both when they should be off along with the lists.
void frmOrvikmain::ShowPolygonPanel(bool inAutomatic, bool inAngleUp, bool inAngleDown) {
    for (int i = 0; i < 4; ++i) cboPolygonSetting[i].SetEnabled(inAutomatic);
    cmdAdjPolygonAngle[0].SetEnabled(inAngleUp);
    cmdAdjPolygonAngle[1].SetEnabled(inAngleDown);
    picPolygonAutoSpecimen.SetVisible(inAutomatic);
}

forms::PictureBox& frmOrvikmain::ToolPictureBox(ToolPicture inPicture) {
    switch (inPicture) {
        case ToolPicture::CustomBrush: return picCustomBrush;
        case ToolPicture::CustomBrushMask: return picCustomBrushMask;
        case ToolPicture::CustomPattern: return picCustomPattern;
        case ToolPicture::Stamp: return picStamp;
        // Leaves the switch for the return below it, which also gives every path through the
        // function a result.
        case ToolPicture::StampMask: break;
    }
    return picStampMask;
}
