// The tool box and the tool option frames of the left panel. None of these controls acts on an
// image: each click or list change is relayed by name to the active paint document, which picks
// the canvas tool and copies the value into its canvas.
#include "mainwin/frmOrvikmain.h"
#include "platform/basic/text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/basOrvikMain.h"
#include "canvas/tool_panels.h"
#include "document/frmOrvikPaint.h"
#include "mainwin/frmOrvikmain_panel.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

using namespace leftpanel;

namespace {

// Controls are placed inside their containers in pixels of the left panel's design.
using forms::PixelsToTwips;
using forms::PlaceIn;

using basic::kCrLf;

// Indexed by tool number: entry i belongs to imgTools(i) and runs parallel to kToolArt, so a tool
// added or moved has to change in both tables. The Arc entry is two literals joined into one
// string; a comma between them would shift the later tips by one tool.
const char* const kToolTips[20] = {
    "Paint  (Free hand.  For straight vertical or horizontal alignment of brush, +Shift or +Ctrl)",
    "To erase paint or to filter pixels  (For straight vertical or horizontal alignment of brush, +Shift or +Ctrl)",
    "Fill  (flood fill)",
    "Polygon ( ...... right click last point to close up polygon)",
    "Line  (+Shift key if for a perfect straight vertical, horizontal or diagonal line)",
    ("Arc  (Click 3 points to form an arc.   You may drag last point, i.e. arc point,  to change size and direction "
     "before releasing mouse)"),
    "Bezier curve  ( ...... right click to finalize curve)",
    "Filled Bezier curve  ( ...... right click to finalize curve)",
    "Rectangle   (+Shift key if for perfect square)",
    "Filled Rectangle   (+Shift key if for perfect square)",
    "Oval (+Shift key if for perfect circle)",
    "Filled Oval (+Shift key if for perfect circle)",
    "Stamp",
    "Spray",
    "Select rectangular region (+Shift if for perfect square)",
    "Select oval region (+Shift if for perfect circle)",
    "Lasso  (Free hand selection of a region).  If for a straight line between two points, hold and release Shift.",
    "Replace painted color",
    "Color picker (pick color from current image or from desktop.  +Shift if for 2nd color)",
    "Clear tool operation  (Ctrl+Z)",
};

// imgTools(i)'s picture.
const char* const kToolArt[20] = {
    "tool_paint",          "tool_erase",       "tool_fill",        "tool_polygon",          "tool_line",
    "tool_arc",            "tool_bezier",      "tool_bezier_filled", "tool_rectangle",      "tool_rectangle_filled",
    "tool_oval",           "tool_oval_filled", "tool_stamp",       "tool_spray",            "tool_select_rectangle",
    "tool_select_oval",    "tool_lasso",       "tool_replace_color", "tool_color_picker",   "tool_clear",
};

// Builds the name of a numbered picture: stem "brush_style_" with 3 gives "brush_style_3".
std::string Numbered(const char* stem, int i) { return stem + std::to_string(i); }

// Visual Basic's truth values, -1 for true and 0 for false, which is the form the document's
// Notify calls are given for check boxes and for the lasso fill mode.
int16_t TruthOf(bool v) { return v ? -1 : 0; }

// Replaces the list with the numbers from one bound to the other, both included when the step
// lands on them. The sign of step picks the direction, and step must not be 0 or the loop may
// never end. Entry k holds from + k * step: 100, 5, -5 gives 20 entries, with 100 at index 0 and 5
// at index 19.
void FillNumbers(forms::ComboBox& cbo, int from, int to, int step) {
    std::vector<std::string> items;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) items.push_back(std::to_string(v));
    // Clearing first lets a list be filled again without doubling its entries.
    cbo.Clear();
    cbo.AddItems(items);
}

// Same replacement for fixed texts. Several handlers relay the list index and not the text, so the
// order of the texts is part of what the document receives.
void FillTexts(forms::ComboBox& cbo, std::initializer_list<const char*> items) {
    cbo.Clear();
    cbo.AddItems(std::vector<std::string>(items.begin(), items.end()));
}

}  // namespace

// ---- Building ----

forms::Control* frmOrvikmain::ToolPanelControl(const std::string& inName) {
    // The table is built on the first lookup and kept. A name that is not in it yields null, which
    // PlaceToolPanels takes as an item to skip.
    if (toolPanelControls_.empty()) NameToolPanelControls();
    const auto found = toolPanelControls_.find(inName);
    return found == toolPanelControls_.end() ? nullptr : found->second;
}

// The controls of the option frames by the names the panels' descriptions use.
void frmOrvikmain::NameToolPanelControls() {
    // The table holds plain pointers to controls the form owns; it never frees them.
    std::map<std::string, forms::Control*>& byName = toolPanelControls_;
    // A single control is entered under its bare name. The string has to match the panel
    // descriptions letter for letter, odd spellings included, because a mismatch is skipped
    // without any message.
    auto one = [&](const char* name, forms::Control& c) { byName[name] = &c; };
    // An array element is entered with its index in parentheses, for example "optBrushStyle(3)".
    // Gaps in the array are passed over, so a description naming a missing element finds nothing.
    auto many = [&](const char* name, auto& array) {
        for (int i = array.LBound(); i <= array.UBound(); ++i)
            if (array.Exists(i)) byName[std::string(name) + "(" + std::to_string(i) + ")"] = &array[i];
    };
    many("optBrushStyle", optBrushStyle);
    many("imgBrushStyle", imgBrushStyle);
    many("lblBrush", lblBrush);
    one("cboBrushTranslucencyPercent", cboBrushTranslucencyPercent);
    one("picCustomBrush", picCustomBrush);
    one("picCustomBrushMask", picCustomBrushMask);
    one("cmdCustomBrush", cmdCustomBrush);
    one("cboCustomBrushShape", cboCustomBrushShape);
    one("cboCustomBrushApplyManner", cboCustomBrushApplyManner);
    many("optEraseOrFilterPixels", optEraseOrFilterPixels);
    one("cboErasePaintColorRef", cboErasePaintColorRef);
    one("imgToErasePaintWhite", imgToErasePaintWhite);
    one("lblEraseTool", lblEraseTool);
    one("cboFilterPixelsType", cboFilterPixelsType);
    one("cboFilterPixelsWeight", cboFilterPixelsWeight);
    many("optFillPattern", optFillPattern);
    many("imgPatternOption", imgPatternOption);
    one("picCustomPattern", picCustomPattern);
    one("cmdCustomPattern", cmdCustomPattern);
    many("optPolygonDrawMethod", optPolygonDrawMethod);
    one("cboPolygonOperationType", cboPolygonOperationType);
    many("lblPolygon", lblPolygon);
    many("cboPolygonSetting", cboPolygonSetting);
    many("cmdAdjPolygonAngle", cmdAdjPolygonAngle);
    one("picPolygonAutoSpecimen", picPolygonAutoSpecimen);
    many("optLineType", optLineType);
    many("imgToolOptionLine", imgToolOptionLine);
    many("lblLineType", lblLineType);
    one("lblWavyLine", lblWavyLine);
    one("lblAmplitude", lblAmplitude);
    one("cboAmplitude", cboAmplitude);
    one("lblNumOfCycles", lblNumOfCycles);
    one("cboNumOfCycle", cboNumOfCycle);
    one("ckbArcAntialiasing", ckbArcAntialiasing);
    one("ckbArcAARoundCap", ckbArcAARoundCap);
    many("optRectangleType", optRectangleType);
    many("imgRectangleOption", imgRectangleOption);
    one("lblRectangle", lblRectangle);
    one("cboRectangleRotatedBaseLineLength", cboRectangleRotatedBaseLineLength);
    many("optOvalType", optOvalType);
    many("imgOvalType", imgOvalType);
    one("ckbOvalAntialiasing", ckbOvalAntialiasing);
    one("ckbOvalRotatedAntialiasing", ckbOvalRotatedAntialiasing);
    one("lbOvallRotatedBaseSpan", lbOvallRotatedBaseSpan);
    one("cboOvalRotatedBaseSpan", cboOvalRotatedBaseSpan);
    one("ckbOvalOverEdgeAllowed", ckbOvalOverEdgeAllowed);
    many("cmdStampLoad", cmdStampLoad);
    one("picStamp", picStamp);
    one("picStampMask", picStampMask);
    one("ckbStampTopLeft", ckbStampTopLeft);
    one("cboStampStyle", cboStampStyle);
    one("lblStampTextureWeight", lblStampTextureWeight);
    one("cboStampTextureWeight", cboStampTextureWeight);
    many("lblSpray", lblSpray);
    one("cboSprayDensity", cboSprayDensity);
    one("cboSprayTranslucencyPercent", cboSprayTranslucencyPercent);
    // Elements 10 and 11 are the holders into which BuildToolbox later puts the two region
    // buttons; the buttons themselves have no entry here.
    many("picContainer", picContainer);
    many("imgHelpRegion", imgHelpRegion);
    many("optLassoFillMode", optLassoFillMode);
    one("cboLassoMarkPen", cboLassoMarkPen);
    one("cmdColorPickDesktop", cmdColorPickDesktop);
}

// The option frames and their controls, placed as the tools' panels describe them.
void frmOrvikmain::PlaceToolPanels() {
    // The array index is cast straight to ToolPanelId, so the frames and the ids must keep the
    // same numbering. All frames get the same place and start hidden, since SetOptionFrame shows
    // at most one of them at a time.
    fraOption.ForEach([&](forms::Frame& fra, int i) {
        const ToolPanel& panel = ToolPanelOf(static_cast<ToolPanelId>(i));
        PlaceIn(fra, picContainerLeft, 2, kOptionTop, 136, kOptionHeight);
        fra.SetCaption(panel.caption);
        fra.SetVisible(false);
    });
    // The second pass goes through each frame's items, looks up the control by name and moves it
    // into that frame.
    fraOption.ForEach([&](forms::Frame& fra, int i) {
        for (const ToolPanelItem& item : ToolPanelOf(static_cast<ToolPanelId>(i)).items) {
            forms::Control* control = ToolPanelControl(item.control);
            if (!control) continue;  // a control this frame does not have
            forms::Control& c = *control;
            // Item positions are relative to the option frame and not to the left panel.
            PlaceIn(c, fra, item.x, item.y, item.w, item.h);
            if (item.caption)
                if (auto* captioned = dynamic_cast<forms::CaptionedControl*>(&c)) captioned->SetCaption(item.caption);
            // A null caption or tip leaves the control's own text as it is. A caption given to a
            // control that has none is ignored by the cast above.
            if (item.tip) c.SetToolTipText(item.tip);
        }
    });
}

// Builds the left panel in a fixed order: containers, tool pictures, option frames, artwork,
// starting values, and the click handlers last. FillToolOptionLists supplies the contents of the
// lists separately.
void frmOrvikmain::BuildToolbox() {
    // The frame's own layout may already have docked the panel.
    if (picContainerLeft.Align() == forms::vbAlignNone) {
        picContainerLeft.SetAlign(forms::vbAlignLeft);
        picContainerLeft.SetWidth(kPanelWidth);
    }
    picContainerLeft.SetBorderStyle(0);
    picContainerLeft.SetScaleMode(forms::vbPixels);

    // Tool box: four columns of five.
    PlaceIn(fraToolbox, picContainerLeft, 2, kToolboxTop, 136, kToolboxHeight);
    fraToolbox.SetCaption("Toolbox");
    imgTools.ForEach([this](forms::Image& img, int i) {
        // Column is i % 4 and row is i / 4, with steps of 31 and 30 pixels. Tool 6 is in column 2,
        // row 1, at x = 8 + 62 = 70 and y = 16 + 30 = 46; tool 19 ends the grid at 101, 136.
        PlaceIn(img, fraToolbox, 8 + 31 * (i % 4), 16 + 30 * (i / 4), kToolImage, kToolImage);
        img.SetToolTipText(kToolTips[i]);
        PutArt(img, kToolArt[i], fraToolbox.BackColor);
        // The index is captured by value, so each picture goes on reporting its own tool number
        // after the loop has ended.
        img.Click.Connect([this, i] { imgTools_Click(i); });
    });
    // The two marker shapes, black for the first and grey for the other, live inside the tool box
    // frame and stay hidden until something shows them. FlatAllToolsImages hides them again.
    shpTool.ForEach([this](forms::ShapeControl& s, int i) {
        s.SetContainer(&fraToolbox);
        s.SetBorderColor(i == 0 ? 0x000000 : 0x808080);
        s.SetVisible(false);
    });
    // The shapes take their size from the first tool picture, so this has to follow the loop that
    // sizes the pictures. The second shape comes out slightly larger than the first.
    shpTool[0].Move(0, 0, imgTools[0].Width() + 25, imgTools[0].Height() + 25);
    shpTool[1].Move(0, 0, imgTools[0].Width() + 60, imgTools[0].Height() + 60);

    // Moves the option controls into their frames and applies the captions and tips of the
    // descriptions; the code below adds to that result.
    PlaceToolPanels();

    // What the panels' descriptions leave to the frame: pictures, clicks on them, hidden masks.
    imgBrushStyle.ForEach([this](forms::Image& img, int i) {
        // Artwork is given the back colour of the frame it sits in, so the index of fraOption has
        // to name the control's own frame.
        PutArt(img, Numbered("brush_style_", i), fraOption[0].BackColor);
        img.Click.Connect([this, i] { imgBrushStyle_Click(i); });
    });
    // The mask is never shown here, but it is still read: optBrushStyle_Click measures the custom
    // brush on it.
    picCustomBrushMask.SetVisible(false);
    PutArt(imgToErasePaintWhite, "erase_to_white", fraOption[1].BackColor);
    lblEraseTool.WordWrap = true;
    imgPatternOption.ForEach([this](forms::Image& img, int i) {
        PutArt(img, Numbered("pattern_", i), fraOption[2].BackColor);
        img.Click.Connect([this, i] { imgPatternOption_Click(i); });
    });
    picPolygonAutoSpecimen.SetBorderStyle(0);
    // With AutoRedraw the box keeps what is drawn in its own image, from which DrawPolygonSpecimen
    // then makes the picture.
    picPolygonAutoSpecimen.AutoRedraw = true;
    picPolygonAutoSpecimen.BackColor = kSpecimenBack;
    // Option and picture share one number here, so the click on picture i leads to optLineType(i).
    // The unoffered types get their art and handler too and are switched off just below.
    for (int i = 0; i <= 10; ++i) {
        PutArt(imgToolOptionLine[i], Numbered("line_type_", i), fraOption[4].BackColor);
        imgToolOptionLine[i].Click.Connect([this, i] { imgToolOptionLine_Click(i); });
    }
    // Line types 4, 5 and 7 are not offered.
    for (int i : {4, 5, 7}) {
        // Hiding and disabling go together: SelectOptionAndRun refuses a disabled option, so no
        // picture click can select one of these types.
        optLineType[i].SetVisible(false);
        optLineType[i].SetEnabled(false);
        imgToolOptionLine[i].SetVisible(false);
        imgToolOptionLine[i].SetEnabled(false);
    }
    imgRectangleOption.ForEach([this](forms::Image& img, int i) {
        // These pictures can outnumber the options; imgRectangleOption_Click maps a picture number
        // back to an option.
        PutArt(img, Numbered("rectangle_type_", i), fraOption[6].BackColor);
        img.Click.Connect([this, i] { imgRectangleOption_Click(i); });
    });
    imgOvalType.ForEach([this](forms::Image& img, int i) {
        // As with the rectangles, imgOvalType_Click turns the picture number into an option
        // number.
        PutArt(img, Numbered("oval_type_", i), fraOption[7].BackColor);
        img.Click.Connect([this, i] { imgOvalType_Click(i); });
    });
    cmdStampLoad.ForEach([](forms::CommandButton& b, int i) {
        // Style 1 is Visual Basic's graphical button, the kind that can show a picture.
        b.Style = 1;
        PutArt(b, i == 0 ? "stamp_load_text" : "stamp_load_image");
    });
    picStampMask.SetVisible(false);
    // The region buttons, each filling its container.
    picContainer[10].SetBorderStyle(0);
    picContainer[11].SetBorderStyle(0);
    // Placed from 0, 0 in the holder and not in the option frame, so a button moves along when the
    // panel description moves its holder.
    PlaceIn(cmdRegionOperation[0], picContainer[10], 0, 0, 40, 30);
    PlaceIn(cmdRegionOperation[1], picContainer[11], 0, 0, 40, 30);
    cmdRegionOperation[0].SetToolTipText("Create Border");
    cmdRegionOperation[1].SetToolTipText("Add Dropdown Shadow");
    cmdRegionOperation.ForEach([](forms::CommandButton& b, int i) {
        b.Style = 1;
        PutArt(b, i == 0 ? "region_border" : "region_shadow");
    });
    PutArt(imgHelpRegion[0], "help_region", fraOption[10].BackColor);
    PutArt(imgHelpRegion[1], "help_region", fraOption[11].BackColor);

    // Design values of the options and boxes, set before the handlers are wired.
    optBrushStyle[0].SetValue(true);
    optEraseOrFilterPixels[0].SetValue(true);
    optFillPattern[0].SetValue(true);
    optPolygonDrawMethod[0].SetValue(true);
    // Line type is the one option group here that does not start at option 0.
    optLineType[8].SetValue(true);
    optRectangleType[0].SetValue(true);
    optOvalType[0].SetValue(true);
    optLassoFillMode[0].SetValue(true);
    for (forms::CheckBox* c :
         {&ckbArcAntialiasing, &ckbArcAARoundCap, &ckbOvalAntialiasing, &ckbOvalRotatedAntialiasing,
          &ckbOvalOverEdgeAllowed})
        c->SetValue(forms::vbChecked);
    ckbStampTopLeft.SetValue(forms::vbUnchecked);
    // Polygon method 0 is selected above without a click being handled, so the state
    // UpdatePolygonPanel would produce for it is set by hand: settings and angle buttons disabled,
    // specimen hidden.
    for (int i = 0; i < 4; ++i) cboPolygonSetting[i].SetEnabled(false);
    cmdAdjPolygonAngle[0].SetEnabled(false);
    cmdAdjPolygonAngle[1].SetEnabled(false);
    picPolygonAutoSpecimen.SetVisible(false);
    // Matches stamp style 0, for which cboStampStyle_Click also hides the weight and its label.
    cboStampTextureWeight.SetVisible(false);
    lblStampTextureWeight.SetVisible(false);

    // Drop-down lists, no typing.
    for (forms::ComboBox* c :
         {&cboBrushTranslucencyPercent, &cboCustomBrushShape, &cboCustomBrushApplyManner, &cboErasePaintColorRef,
          &cboFilterPixelsType, &cboFilterPixelsWeight, &cboPolygonOperationType, &cboAmplitude, &cboNumOfCycle,
          &cboRectangleRotatedBaseLineLength, &cboOvalRotatedBaseSpan, &cboStampStyle, &cboStampTextureWeight,
          &cboSprayDensity, &cboSprayTranslucencyPercent, &cboLassoMarkPen})
        c->Style = 2;
    // The polygon settings form a control array and so are not in the list of single boxes above.
    for (int i = 0; i < 4; ++i) cboPolygonSetting[i].Style = 2;

    // Wiring.
    optBrushStyle.ForEach([this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { optBrushStyle_Click(i); }); });
    cboBrushTranslucencyPercent.Click.Connect([this] { cboBrushTranslucencyPercent_Click(); });
    cmdCustomBrush.Click.Connect([this] { cmdCustomBrush_Click(); });
    cboCustomBrushShape.Click.Connect([this] { cboCustomBrushShape_Click(); });
    cboCustomBrushApplyManner.Click.Connect([this] { cboCustomBrushApplyManner_Click(); });
    optEraseOrFilterPixels.ForEach(
        [this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { optEraseOrFilterPixels_Click(i); }); });
    cboErasePaintColorRef.Click.Connect([this] { cboErasePaintColorRef_Click(); });
    cboFilterPixelsType.Click.Connect([this] { cboFilterPixelsType_Click(); });
    cboFilterPixelsWeight.Click.Connect([this] { cboFilterPixelsWeight_Click(); });
    optFillPattern.ForEach([this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { optFillPattern_Click(i); }); });
    cmdCustomPattern.Click.Connect([this] { cmdCustomPattern_Click(); });
    optPolygonDrawMethod.ForEach(
        [this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { optPolygonDrawMethod_Click(i); }); });
    cboPolygonOperationType.Click.Connect([this] { cboPolygonOperationType_Click(); });
    cboPolygonSetting.ForEach([this](forms::ComboBox& c, int i) { c.Click.Connect([this, i] { cboPolygonSetting_Click(i); }); });
    cmdAdjPolygonAngle.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdAdjPolygonAngle_Click(i); }); });
    optLineType.ForEach([this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { optLineType_Click(i); }); });
    cboAmplitude.Click.Connect([this] { cboAmplitude_Click(); });
    cboNumOfCycle.Click.Connect([this] { cboNumOfCycle_Click(); });
    ckbArcAntialiasing.Click.Connect([this] { ckbArcAntialiasing_Click(); });
    ckbArcAARoundCap.Click.Connect([this] { ckbArcAARoundCap_Click(); });
    optRectangleType.ForEach(
        [this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { optRectangleType_Click(i); }); });
    cboRectangleRotatedBaseLineLength.Click.Connect([this] { cboRectangleRotatedBaseLineLength_Click(); });
    optOvalType.ForEach([this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { optOvalType_Click(i); }); });
    ckbOvalAntialiasing.Click.Connect([this] { ckbOvalAntialiasing_Click(); });
    ckbOvalRotatedAntialiasing.Click.Connect([this] { ckbOvalRotatedAntialiasing_Click(); });
    ckbOvalOverEdgeAllowed.Click.Connect([this] { ckbOvalOverEdgeAllowed_Click(); });
    cboOvalRotatedBaseSpan.Click.Connect([this] { cboOvalRotatedBaseSpan_Click(); });
    cmdStampLoad.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdStampLoad_Click(i); }); });
    ckbStampTopLeft.Click.Connect([this] { ckbStampTopLeft_Click(); });
    cboStampStyle.Click.Connect([this] { cboStampStyle_Click(); });
    cboStampTextureWeight.Click.Connect([this] { cboStampTextureWeight_Click(); });
    cboSprayDensity.Click.Connect([this] { cboSprayDensity_Click(); });
    cboSprayTranslucencyPercent.Click.Connect([this] { cboSprayTranslucencyPercent_Click(); });
    optLassoFillMode.ForEach(
        [this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { optLassoFillMode_Click(i); }); });
    cboLassoMarkPen.Click.Connect([this] { cboLassoMarkPen_Click(); });
}

// Fills the lists and picks the starting entries. SetListIndex takes a position and not a value,
// so changing the start or step of a list also changes which value its default means. With the
// handlers connected, a selection made here can be relayed unless SuppressControlEvents is set.
void frmOrvikmain::FillToolOptionLists() {
    FillNumbers(cboBrushTranslucencyPercent, 100, 5, -5);
    // Index 0 is 100, as this list counts downwards.
    cboBrushTranslucencyPercent.SetListIndex(0);
    FillTexts(cboErasePaintColorRef, {"Use White", "2nd Color"});
    cboErasePaintColorRef.SetListIndex(0);
    FillTexts(cboFilterPixelsType, {"Smooth", "Brighten", "Darken"});
    cboFilterPixelsType.SetListIndex(0);
    FillTexts(cboFilterPixelsWeight, {"Heavier", "Heavy", "Medium", "Light"});
    // Index 1 is "Heavy".
    cboFilterPixelsWeight.SetListIndex(1);
    FillTexts(cboSprayDensity, {"Low", "Medium", "High"});
    cboSprayDensity.SetListIndex(1);
    FillNumbers(cboSprayTranslucencyPercent, 100, 5, -5);
    cboSprayTranslucencyPercent.SetListIndex(0);
    FillTexts(cboCustomBrushShape, {"As Oval", "Rectangle"});
    cboCustomBrushShape.SetListIndex(0);
    FillTexts(cboCustomBrushApplyManner, {"Normal", "Overlap"});
    cboCustomBrushApplyManner.SetListIndex(0);

    // The drawing area and its scale are given the same size, so one scale unit is one pixel.
    // DrawPolygonSpecimen reads the scale size and hands the resulting coordinates directly to
    // GDI; with another scale the figure would be off centre or cut.
    picPolygonAutoSpecimen.SetScaleMode(forms::vbPixels);
    picPolygonAutoSpecimen.ResizeInnerPixels(kSpecimenSize, kSpecimenSize);
    picPolygonAutoSpecimen.Scale(0, 0, kSpecimenSize, kSpecimenSize);

    // The position matters: DrawPolygonSpecimen draws an outline for index 0 and a filled figure
    // otherwise.
    FillTexts(cboPolygonOperationType, {" 1.    Outline", " 2.    Filled"});
    cboPolygonOperationType.SetListIndex(0);
    // Vertex counts; index 3 is "6", a hexagon. The specimen accepts only 3 to 8, so a larger
    // count added here would not be drawn.
    FillTexts(cboPolygonSetting[0], {"3", "4", "5", "6", "8"});
    cboPolygonSetting[0].SetListIndex(3);
    FillNumbers(cboPolygonSetting[1], 15, 200, 1);
    // Index 35 in a list that starts at 15 is the value 50.
    cboPolygonSetting[1].SetListIndex(35);
    // The value 1 means a plain polygon; a smaller one makes a star whose inner points move
    // towards the centre.
    FillTexts(cboPolygonSetting[2], {"1", "0.9", "0.8", "0.7", "0.6", "0.5", "0.4", "0.3", "0.2"});
    cboPolygonSetting[2].SetListIndex(0);
    // Starts at 0 in steps of 1, so index and angle are the same number. cmdAdjPolygonAngle_Click
    // relies on this when it uses a computed angle as a list index.
    FillNumbers(cboPolygonSetting[3], 0, 360, 1);
    cboPolygonSetting[3].SetListIndex(180);
    FillNumbers(cboAmplitude, 2, 30, 1);
    // Index 4 is an amplitude of 6, because the list starts at 2.
    cboAmplitude.SetListIndex(4);
    FillNumbers(cboNumOfCycle, 1, 30, 1);
    // Index 4 is 5 cycles, because the list starts at 1.
    cboNumOfCycle.SetListIndex(4);
    FillNumbers(cboRectangleRotatedBaseLineLength, 10, 400, 1);
    // Index 90 is a length of 100.
    cboRectangleRotatedBaseLineLength.SetListIndex(90);
    FillNumbers(cboOvalRotatedBaseSpan, 10, 400, 1);
    // Index 110 is a span of 120.
    cboOvalRotatedBaseSpan.SetListIndex(110);

    ckbStampTopLeft.SetValue(forms::vbUnchecked);
    FillTexts(cboStampStyle, {"Stamp Original", "Texture Embossed", "Texture Engraved"});
    cboStampStyle.SetListIndex(0);
    FillTexts(cboStampTextureWeight, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"});
    // Index 6 is "0.7". The weight stays hidden below because stamp style 0 does not use it.
    cboStampTextureWeight.SetListIndex(6);
    cboStampTextureWeight.SetVisible(false);
    lblStampTextureWeight.SetVisible(false);
    FillTexts(cboLassoMarkPen, {"Use Fine Mark Pen", "Emphasize Mark Pen"});
    cboLassoMarkPen.SetListIndex(0);
}

// ---- Public routines ----

void frmOrvikmain::FlatAllToolsImages() {
    // The last image only ever runs a command; it is never raised.
    for (int i = 0; i <= 18; ++i) imgTools[i].SetAppearance(0);
    // Both markers go, so no tool is shown as chosen.
    shpTool[0].SetVisible(false);
    shpTool[1].SetVisible(false);
    if (picGridContainer.Visible()) picGridContainer.SetVisible(false);
    // Without a target document the panel is still cleared; only the notice is left out.
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_SetScrollOp_FromMDI();
    // No frame has index -1, so this hides all the option frames.
    SetOptionFrame(-1);
}

// Shows the option frame with the given number and hides the others. A number outside 0 to 12
// leaves none visible, and none of the branches below then applies.
void frmOrvikmain::SetOptionFrame(int inIndex) {
    for (int i = 0; i <= 12; ++i) fraOption[i].SetVisible(i == inIndex);
    // Only the frame now shown is prepared.
    if (fraOption[0].Visible()) {
        // The picture and its mask get the same outer size and the same scale, so a position in
        // one means the same position in the other.
        SizePictureHolder(picCustomBrush, 36, 32);
        SizePictureHolder(picCustomBrushMask, 36, 32);
    } else if (fraOption[1].Visible()) {
        RefreshEraseHint();
    } else if (fraOption[2].Visible()) {
        SizePictureHolder(picCustomPattern, 36, 32);
    } else if (fraOption[3].Visible()) {
        // The specimen is drawn anew when the frame appears, because it uses the first selected
        // colour, which can have changed while the frame was hidden.
        if (optPolygonDrawMethod[1].Value()) DrawPolygonSpecimen();
    } else if (fraOption[8].Visible()) {
        SizePictureHolder(picStamp, 100, 96);
        SizePictureHolder(picStampMask, 100, 96);
    }
}

// ---- Left panel helpers ----

void frmOrvikmain::RefreshEraseHint() {
    // Index 0 is "Use White". Any other position, including -1 for no selection, gives the hint
    // for the second colour.
    const bool white = cboErasePaintColorRef.ListIndex() == 0;
    imgToErasePaintWhite.SetVisible(white);
    lblEraseTool.SetCaption(white ? "i.e. Use that as for new file" : "i.e. Use 2nd selected color");
}

// Gives a box a fixed outer size in pixels and then its own inner scale. With 36 and 32 the box is
// 36 pixels wide outside, while its inner width counts as 32 units.
void frmOrvikmain::SizePictureHolder(forms::PictureBox& box, int outerPixels, int scale) {
    // The scale mode comes first: in Visual Basic's model choosing a mode resets the scale, which
    // would undo the two settings at the end.
    box.SetScaleMode(forms::vbPixels);
    box.Move(box.Left(), box.Top(), PixelsToTwips(outerPixels), PixelsToTwips(outerPixels));
    box.SetScaleWidth(scale);
    box.SetScaleHeight(scale);
}

// Common path for a click on a picture that stands for an option button. The handler passed in has
// to be the one connected to that option, since either of the two may be what runs.
void frmOrvikmain::SelectOptionAndRun(forms::OptionButton& opt, const std::function<void()>& handler) {
    if (!opt.Enabled()) return;
    // Selecting an unselected option raises its Click; an already selected one is run directly,
    // so the document hears of it exactly once either way.
    if (opt.Value())
        handler();
    else
        opt.SetValue(true);
}

// Returns a group to option 0 without relaying it. The flag silences the handlers that test it,
// optBrushStyle_Click and optFillPattern_Click, so their callers must tell the document about
// option 0 themselves.
void frmOrvikmain::FallBackToOptionZero(forms::ControlArray<forms::OptionButton>& options) {
    OptionResetInProgress = -1;
    options[0].SetValue(true);
    OptionResetInProgress = 0;
}

// Sets the controls that depend on the drawing method: the four settings and the specimen belong
// to method 1 only. It changes the panel alone and tells the document nothing.
void frmOrvikmain::UpdatePolygonPanel() {
    const bool autoMethod = optPolygonDrawMethod[1].Value();
    for (int i = 0; i < 4; ++i) cboPolygonSetting[i].SetEnabled(autoMethod);
    UpdatePolygonAngleButtons();
    picPolygonAutoSpecimen.SetVisible(autoMethod);
}

// Button 0 raises the angle and button 1 lowers it, so each is enabled only while the list has
// room in its direction. With 361 entries, index 180 enables both, index 360 only button 1, and
// index 0 only button 0.
void frmOrvikmain::UpdatePolygonAngleButtons() {
    const bool autoMethod = optPolygonDrawMethod[1].Value();
    const auto& angle = cboPolygonSetting[3];
    cmdAdjPolygonAngle[0].SetEnabled(autoMethod && angle.ListIndex() < angle.ListCount() - 1);
    cmdAdjPolygonAngle[1].SetEnabled(autoMethod && angle.ListIndex() > 0);
}

// ---- Polygon specimen ----

void frmOrvikmain::DrawPolygonSpecimen() {
    // Callers need not check the method themselves: outside method 1 this does nothing.
    if (!optPolygonDrawMethod[1].Value()) return;
    auto& pic = picPolygonAutoSpecimen;
    try {
        const double W = pic.ScaleWidth(), H = pic.ScaleHeight();
        // Centre and radius follow from the box size. A box 60 units wide gives cx = 29 and R =
        // 23, which is 0.8 * 29 = 23.2 rounded.
        const int cx = basic::CInt(W / 2 - 1), cy = basic::CInt(H / 2 - 1);
        const int R = basic::CInt(cx * 0.8);
        int n = basic::CInt(basic::Val(cboPolygonSetting[0].Text()));
        float f = static_cast<float>(basic::Val(cboPolygonSetting[2].Text()));
        // Also covers lists that are still empty: Val of an empty text is 0, so nothing is drawn.
        if (n < 3 || n > 8) return;
        // Star ratios are scaled by the number of points, so a star with few points gets deeper
        // notches. A ratio of 0.5 becomes 0.25 with 5 points and 0.4 with 8.
        if (f < 1 && n < 9) f = f * n / 10;
        std::vector<int> radius;
        // The exact comparison works because 1 is held exactly in a float and is not scaled above,
        // while a listed ratio below 1 ends at 0.72 or less.
        if (f == 1.0f) {
            radius.assign(n, R);
        } else {
            // A star: inner points on the even numbers.
            n *= 2;
            // After doubling, n counts outer and inner points together. A five-pointed star at 0.5
            // has 10 vertices, and with R = 23 its inner radius is 0.25 * 23 = 5.75, rounded to 6.
            const int r = basic::CInt(f * R);
            for (int k = 0; k < n; ++k) radius.push_back(k % 2 == 0 ? r : R);
        }
        // One full turn in radians, divided evenly among the vertices.
        const double step = 6.28318 / n;
        // Screen y grows downwards, so a quarter turn points down. At the default angle of 180
        // degrees the sum is 270 degrees, and vertex 0 lies straight above the centre; for a
        // hexagon that is a corner at the top.
        double a = 3.14159 / 2;
        const double t = basic::Val(cboPolygonSetting[3].Text()) * 3.14159 / 180;
        std::vector<gdi::POINT> outer(n), inner(n);
        for (int k = 0; k < n; ++k) {
            outer[k] = {basic::CInt(radius[k] * std::cos(t + a) + cx), basic::CInt(radius[k] * std::sin(t + a) + cy)};
            a += step;
        }
        // The angle is not reset between the loops: n steps have added one full turn, so the inner
        // vertices fall on the same directions as the outer ones.
        for (int k = 0; k < n; ++k) {
            // Two pixels less along each radius; the difference between the two figures becomes
            // the outline.
            const int rho = radius[k] - 2;
            inner[k] = {basic::CInt(rho * std::cos(t + a) + cx), basic::CInt(rho * std::sin(t + a) + cy)};
            a += step;
        }

        // The last drawing was stored as the box's picture, so it has to be removed before the new
        // one or the old figure would remain behind it.
        pic.SetPicture(imaging::Picture());
        pic.BackColor = kSpecimenBack;
        pic.Cls();
        // Keeps the 24 colour bits only, so that the comparison below is not disturbed by anything
        // in the top byte.
        uint32_t colour = picColorToUse[0].BackColor & 0xFFFFFF;
        // A figure in the background colour could not be seen, so a grey takes its place. This
        // affects the specimen only and not the colour itself.
        if (colour == kSpecimenBack) colour = 0xA0A0A0;
        gdi::HDC dc = pic.hDC();
        if (!dc) return;
        // Each GDI object made here can come back null and is tested before it is used.
        gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
        gdi::HRGN rgnOuter = gdi::CreatePolygonRgn(outer.data(), n, gdi::WINDING);
        gdi::HRGN rgnInner = gdi::CreatePolygonRgn(inner.data(), n, gdi::WINDING);
        if (brush && rgnOuter) {
            // Outline means the outer figure minus the inner one. For a filled polygon, or when
            // the inner region could not be made, the whole outer figure is painted.
            if (cboPolygonOperationType.ListIndex() == 0 && rgnInner) {
                // CombineRgn writes into a region that already exists, so an empty one is created
                // for the result.
                gdi::HRGN ring = gdi::CreateRectRgn(0, 0, 0, 0);
                if (ring) {
                    gdi::CombineRgn(ring, rgnOuter, rgnInner, gdi::RGN_DIFF);
                    gdi::FillRgn(dc, ring, brush);
                    gdi::DeleteObject(ring);
                }
            } else {
                gdi::FillRgn(dc, rgnOuter, brush);
            }
        }
        // FillRgn takes over neither the region nor the brush, so they are released here. The
        // brush was never selected into the device context and can be deleted directly.
        if (rgnInner) gdi::DeleteObject(rgnInner);
        if (rgnOuter) gdi::DeleteObject(rgnOuter);
        if (brush) gdi::DeleteObject(brush);
        // Stores the finished drawing as the box's picture before it is shown.
        pic.SetPictureFromImage();
        pic.Refresh();
    } catch (...) {
        // A specimen that cannot be drawn keeps its last picture.
    }
}

// ---- Handlers ----

void frmOrvikmain::imgTools_Click(int Index) {
    // The panel does not mark the tool or choose an option frame here; with no target document the
    // click has no effect.
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Do_imgToolsClick(static_cast<int16_t>(Index));
}

void frmOrvikmain::optBrushStyle_Click(int Index) {
    frmOrvikPaint* doc = RelayTarget(*this);
    if (!doc) return;
    // Option buttons also raise Click when code sets them. The second flag stops the click that
    // FallBackToOptionZero causes from being relayed as a choice of the user.
    if (basOrvikMain::SuppressControlEvents || OptionResetInProgress) return;
    // Style 8 is the custom brush, accepted only when a picture is loaded and its content is large
    // enough. Both refusals share the message and the return to style 0 below.
    if (Index == 8) {
        std::string message;
        if (!picCustomBrush.HasPicture()) {
            message = std::string("No custom brush loaded yet.") + kCrLf + "(To load a custom brush, click the Button).";
        } else {
            // The bounds start as an empty box, right and bottom at -1, whose size works out as 0.
            // They are inclusive, hence the + 1 in the test: left 4 and right 9 make 6 pixels.
            int16_t left = 0, top = 0, right = -1, bottom = -1;
            basOrvikMain::GetContentBounds(picCustomBrushMask, left, top, right, bottom, 0xFFFFFF);
            if (right - left + 1 >= kMinCustomSize && bottom - top + 1 >= kMinCustomSize) {
                doc->Notify_BrushStyle_FromMDI(8);
                return;
            }
            message = std::string("Non-transparent area smaller than the minimum size") + kCrLf + "of " +
                      std::to_string(kMinCustomSize) + " x " + std::to_string(kMinCustomSize) + " pixels";
        }
        // The earlier doc pointer is not used after the message box; the target is looked up
        // again.
        forms::MsgBox(message, forms::vbOKOnly, basic::MessageTitle);
        FallBackToOptionZero(optBrushStyle);
        // The panel now shows style 0: the document must not keep an older style behind it.
        if (frmOrvikPaint* d = RelayTarget(*this)) d->Notify_BrushStyle_FromMDI(0);
        return;
    }
    doc->Notify_BrushStyle_FromMDI(static_cast<int16_t>(Index));
}

void frmOrvikmain::imgBrushStyle_Click(int Index) {
    // Goes through the option button, so the button and the document stay in step.
    SelectOptionAndRun(optBrushStyle[Index], [this, Index] { optBrushStyle_Click(Index); });
}

void frmOrvikmain::cboBrushTranslucencyPercent_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    frmOrvikPaint* doc = RelayTarget(*this);
    if (!doc) return;
    MDI_DivertFocus();
    // Passes no value, unlike cboErasePaintColorRef_Click, which sends the list index.
    doc->Notify_BrushTranslucencyPercent_FromMDI();
}

void frmOrvikmain::cmdCustomBrush_Click() {
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Do_cmdCustomBrushClick();
}

void frmOrvikmain::cboCustomBrushShape_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_CustomBrushShape_FromMDI();
}

void frmOrvikmain::cboCustomBrushApplyManner_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_CustomBrushApplyManner_FromMDI();
}

void frmOrvikmain::optEraseOrFilterPixels_Click(int Index) {
    // Relayed without a test of SuppressControlEvents, so setting this option from code reaches
    // the document as well.
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_EraseOrFilterPixels_FromMDI(static_cast<int16_t>(Index));
}

void frmOrvikmain::cboErasePaintColorRef_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    // The hint is refreshed before the relay and does not depend on it, so it follows the list
    // even when no document is open.
    RefreshEraseHint();
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_ErasePaintColorRef_FromMDI(static_cast<int16_t>(cboErasePaintColorRef.ListIndex()));
}

void frmOrvikmain::cboFilterPixelsType_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_FilterPixelsType_FromMDI(static_cast<int16_t>(cboFilterPixelsType.ListIndex()));
}

void frmOrvikmain::cboFilterPixelsWeight_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_FilterPixelsWeight_FromMDI(static_cast<int16_t>(cboFilterPixelsWeight.ListIndex()));
}

void frmOrvikmain::optFillPattern_Click(int Index) {
    frmOrvikPaint* doc = RelayTarget(*this);
    if (!doc) return;
    if (basOrvikMain::SuppressControlEvents || OptionResetInProgress) return;
    // Pattern 9 is the custom one. Only the presence of a picture is checked, with no minimum size
    // as there is for the brush.
    if (Index == 9) {
        if (picCustomPattern.HasPicture()) {
            doc->Notify_FillPattern_FromMDI(9);
            return;
        }
        forms::MsgBox(std::string("No custom Pattern loaded yet.") + kCrLf +
                          "(To load a custom Pattern, click the Button).",
                      forms::vbOKOnly, basic::MessageTitle);
        FallBackToOptionZero(optFillPattern);
        // As with the brush: the document follows the panel back to the solid fill.
        if (frmOrvikPaint* d = RelayTarget(*this)) d->Notify_FillPattern_FromMDI(0);
        return;
    }
    doc->Notify_FillPattern_FromMDI(static_cast<int16_t>(Index));
}

void frmOrvikmain::imgPatternOption_Click(int Index) {
    // Picture and option share one number, and a click on the pattern already selected still
    // reaches the document.
    SelectOptionAndRun(optFillPattern[Index], [this, Index] { optFillPattern_Click(Index); });
}

void frmOrvikmain::cmdCustomPattern_Click() {
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Do_cmdCustomPatternClick();
}

void frmOrvikmain::optPolygonDrawMethod_Click(int Index) {
    // The panel is brought up to date first, whether or not there is a document. The specimen box
    // therefore becomes visible before it is drawn.
    UpdatePolygonPanel();
    if (Index == 1) DrawPolygonSpecimen();
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_PolygonDrawMethod_FromMDI(static_cast<int16_t>(Index));
}

void frmOrvikmain::cboPolygonOperationType_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    // Outline or filled changes the specimen too; with the other drawing method this call returns
    // at once.
    DrawPolygonSpecimen();
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_PolygonOperationType_FromMDI();
}

void frmOrvikmain::cboPolygonSetting_Click(int Index) {
    // This test also ends the nested click caused by the angle reset below.
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    if (optPolygonDrawMethod[1].Value()) {
        if (Index == 0) {
            // A new vertex count starts from the upright angle; the canvas hears the angle first.
            const int16_t saved = basOrvikMain::SuppressControlEvents;
            // Without the flag, moving the angle list would run this handler again for setting 3,
            // with an extra drawing and an extra notice.
            basOrvikMain::SuppressControlEvents = -1;
            cboPolygonSetting[3].SetListIndex(kPolygonAngleStart);
            basOrvikMain::SuppressControlEvents = saved;
            // The handler for the angle was silenced, so its button update is done here.
            UpdatePolygonAngleButtons();
            if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_PolygonSetting_FromMDI(3);
        } else if (Index == 3) {
            UpdatePolygonAngleButtons();
        }
        // Drawn once, after the reset, so the specimen shows the new vertex count and the new
        // angle together.
        DrawPolygonSpecimen();
    }
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_PolygonSetting_FromMDI(static_cast<int16_t>(Index));
}

// Turns the polygon by half the angle between two vertices, so corner-up and side-up positions
// alternate. For 6 vertices the step is (360 / 6) / 2 = 30 degrees.
void frmOrvikmain::cmdAdjPolygonAngle_Click(int Index) {
    MDI_DivertFocus();
    const int n = basic::CInt(basic::Val(cboPolygonSetting[0].Text()));
    // Guards the division below: an empty vertex list reads as 0. The test of s does the same for
    // the divisions by s.
    if (n < 1) return;
    const int s = (360 / n) / 2;
    if (s < 1) return;
    const int A = basic::CInt(basic::Val(cboPolygonSetting[3].Text()));
    // The multiple of s at or below the present angle. With s = 30, button 0 takes 190 to 210,
    // while button 1 takes it to 180, which is already lower and needs no further step. From
    // exactly 180, button 1 goes on to 150.
    int c = s * (A / s);
    if (Index == 0)
        c += s;
    else if (A % s == 0)
        c -= s;
    // Half steps need not divide 360 evenly. With 8 vertices s is 22, and going up from 355 gives
    // 352 + 22 = 374, which is held at 360.
    c = std::clamp(c, 0, 360);
    // The angle serves as the list index. The selection raises cboPolygonSetting_Click(3), which
    // updates the buttons, draws the specimen and tells the document, so none of that is repeated
    // here. The bound covers a list not yet filled.
    if (c < cboPolygonSetting[3].ListCount()) cboPolygonSetting[3].SetListIndex(c);
}

void frmOrvikmain::optLineType_Click(int Index) {
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_LineType_FromMDI(Index);
}

void frmOrvikmain::imgToolOptionLine_Click(int Index) {
    // For the types switched off in BuildToolbox the option is disabled, and this does nothing.
    SelectOptionAndRun(optLineType[Index], [this, Index] { optLineType_Click(Index); });
}

void frmOrvikmain::cboAmplitude_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    // Sends the number read from the text and not the list index; the two differ, as index 4 is 6.
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_WavyLineAmptitude_FromMDI(basic::Val(cboAmplitude.Text()));
}

void frmOrvikmain::cboNumOfCycle_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_WavyLineNumOfCycle_FromMDI(basic::Val(cboNumOfCycle.Text()));
}

void frmOrvikmain::ckbArcAntialiasing_Click() {
    const bool on = ckbArcAntialiasing.Value() == forms::vbChecked;
    // Round caps are offered only together with antialiasing. Hiding the box leaves its value
    // alone, so it comes back as it was.
    ckbArcAARoundCap.SetVisible(on);
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_ArcAntialiasing_FromMDI(TruthOf(on));
}

void frmOrvikmain::ckbArcAARoundCap_Click() {
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_ArcAARoundCap_FromMDI(TruthOf(ckbArcAARoundCap.Value() == forms::vbChecked));
}

void frmOrvikmain::optRectangleType_Click(int Index) {
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_RectangleType_FromMDI(static_cast<int16_t>(Index));
}

void frmOrvikmain::imgRectangleOption_Click(int Index) {
    // Two pictures can stand for one option: 0 to 4 map to themselves and those from 5 on to the
    // number less 5, so picture 7 selects option 2.
    const int option = Index < 5 ? Index : Index - 5;
    SelectOptionAndRun(optRectangleType[option], [this, option] { optRectangleType_Click(option); });
}

void frmOrvikmain::cboRectangleRotatedBaseLineLength_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    // Text to whole number, for example "100" to 100, so the document receives the length itself
    // and not its position in the list.
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_RectangleRotatedBaseLineLength_FromMDI(
            basic::CInt(basic::Val(cboRectangleRotatedBaseLineLength.Text())));
}

void frmOrvikmain::optOvalType_Click(int Index) {
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_OvalType_FromMDI(static_cast<int16_t>(Index));
}

void frmOrvikmain::imgOvalType_Click(int Index) {
    // Pictures 0 and 1 map to themselves, later ones to the number less 2, so picture 3 selects
    // option 1.
    const int option = Index < 2 ? Index : Index - 2;
    SelectOptionAndRun(optOvalType[option], [this, option] { optOvalType_Click(option); });
}

void frmOrvikmain::ckbOvalAntialiasing_Click() {
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_OvalEnhancement_FromMDI(TruthOf(ckbOvalAntialiasing.Value() == forms::vbChecked));
}

void frmOrvikmain::ckbOvalRotatedAntialiasing_Click() {
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_OvalRotatedEnhancement_FromMDI(TruthOf(ckbOvalRotatedAntialiasing.Value() == forms::vbChecked));
}

void frmOrvikmain::ckbOvalOverEdgeAllowed_Click() {
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_OvalOverEdgeAllowed_FromMDI(TruthOf(ckbOvalOverEdgeAllowed.Value() == forms::vbChecked));
}

void frmOrvikmain::cboOvalRotatedBaseSpan_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    // Like the rectangle's base line, this sends the value shown: index 110 goes out as 120.
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_OvalRotatedBaseSpan_FromMDI(basic::CInt(basic::Val(cboOvalRotatedBaseSpan.Text())));
}

void frmOrvikmain::cmdStampLoad_Click(int Index) {
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Do_cmdStampLoadClick(static_cast<int16_t>(Index));
}

void frmOrvikmain::ckbStampTopLeft_Click() {
    // Unlike the oval and arc check boxes, this one honours the flag, so code can set it without
    // the document hearing of it.
    if (basOrvikMain::SuppressControlEvents) return;
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_StampTopLeft_FromMDI(TruthOf(ckbStampTopLeft.Value() == forms::vbChecked));
}

void frmOrvikmain::cboStampStyle_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    // Index 0 stamps the original; the two texture styles after it are the ones that have a
    // weight, so its list and label appear only for them.
    const bool texture = cboStampStyle.ListIndex() > 0;
    cboStampTextureWeight.SetVisible(texture);
    lblStampTextureWeight.SetVisible(texture);
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_StampStyle_FromMDI(static_cast<int16_t>(cboStampStyle.ListIndex()));
}

void frmOrvikmain::cboStampTextureWeight_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    // Val reads the period as the decimal sign whatever the regional settings, so "0.7" arrives as
    // 0.7.
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_StampTextureWeight_FromMDI(basic::Val(cboStampTextureWeight.Text()));
}

void frmOrvikmain::cboSprayDensity_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_SprayDensity_FromMDI();
}

void frmOrvikmain::cboSprayTranslucencyPercent_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_SprayTranslucencyPercent_FromMDI();
}

void frmOrvikmain::optLassoFillMode_Click(int Index) {
    // Comes first because the correction below sets an option from code, which raises this handler
    // again. Without it the message could appear again and again.
    if (basOrvikMain::SuppressControlEvents) return;
    frmOrvikPaint* doc = RelayTarget(*this);
    if (!doc) return;
    if (doc->Viewport.RegionMoveReady() && doc->Viewport.CanvasOp() == CanvasOpLasso) {
        // A lasso region already floats: its fill mode cannot change any more.
        basOrvikMain::SuppressControlEvents = -1;
        // Puts the buttons back to the mode the floating lasso really has: option 1 for alternate,
        // option 0 otherwise.
        optLassoFillMode[doc->Viewport.LassoIsAlternate() ? 1 : 0].SetValue(true);
        // Plain 0 is the right value to restore, since the handler returns at the top when the
        // flag is set.
        basOrvikMain::SuppressControlEvents = 0;
        forms::MsgBox("Can't retroactively reset current lasso.");
        return;
    }
    // Option 1 is the alternate fill mode and is sent as -1; option 0 is sent as 0.
    doc->Notify_LassoIsAlternate_FromMDI(TruthOf(Index == 1));
}

void frmOrvikmain::cboLassoMarkPen_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    // Sends the position: 0 for the fine pen, 1 for the emphasized one.
    if (frmOrvikPaint* doc = RelayTarget(*this))
        doc->Notify_LassoMarkPen_FromMDI(static_cast<int16_t>(cboLassoMarkPen.ListIndex()));
}
