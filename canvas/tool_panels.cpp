// The tool box's option panels, as the tools describe them: places in pixels of the panel's frame.
#include "canvas/tool_panels.h"

#include <array>
#include <deque>
#include <string>

namespace {

// The names of an array's elements, "name(i)", kept for the life of the program.
const char* Element(const char* name, int i) {
    // Every name made here stays in the deque until the program ends, since nothing erases from
    // it. The panel items keep only the bare pointers, so a container that moves its strings when
    // it grows would leave earlier items pointing at freed text.
    static std::deque<std::string> names;  // a deque keeps its strings in place as it grows
    // emplace_back returns the stored string, so the pointer leads into the deque and not to a
    // temporary: Element("optBrushStyle", 3) gives "optBrushStyle(3)". Each call adds a new
    // string, even for a name already made.
    return names.emplace_back(std::string(name) + "(" + std::to_string(i) + ")").c_str();
}

// The position is the index of the option. Tips 0 to 7 serve both the option and the picture
// beside it; tip 8 belongs to the Custom option, which has no picture in the grid.
const char* const kBrushTips[9] = {
    "Smooth round point OR Round brush", "Square point OR Round  brush",
    "Ordinary round point OR  Round brush with translucency", "Spray brush", "Horizontal brush", "Vertical brush",
    "Forward diagonal brush", "Backward diagonal brush", "Custom brush",
};

// Tips 0 to 8 are used twice, on the option and on its picture; tip 9 is for the Custom option
// alone.
const char* const kPatternTips[10] = {
    "Solid", "Dot - style 1", "Dot - style 2", "Horizontal line", "Vertical line", "Forward diagonal",
    "Backward diagonal", "Cross", "Diagonal cross", "Custom pattern",
};

// There is one tip for each line type from 0 to 10, the hidden types included, because LinePanel
// indexes this list with the type and not with the row.
const char* const kLineTips[11] = {
    "Ordinary solid line -- with round brush",
    "Ordinary solid line -- with square brush",
    "Dash",
    "Dot",
    "Dash Dot",
    "Dash Dot Dot",
    "Solid - arrow at one end",
    "Solid  - arrow at both ends",
    "Antialiased solid line - round cap applied to bigger brush sizes",
    "Antialiased solid line --  Square cap",
    "Wavy line",
};

// The order agrees with the RectangleType values RectangleTool::Release switches on: 0 plain, 1 to
// 3 rounded, 4 rotated.
const char* const kRectangleTips[5] = {"Normal", "Small rounded corners", "Medium rounded", "Large rounded",
                                       "Rotated rectangle (with antialiasing)"};
// Ten pictures share these five tips through i % 5, so pictures 2 and 7 both read "Medium
// rounded".
const char* const kRectanglePictureTips[5] = {"Normal", "Small rounded", "Medium rounded", "Large rounded",
                                              "Rotated rectangle (with antialiasing)"};

ToolPanel BrushPanel() {
    ToolPanel p{ToolPanelId::BrushStyle, "Paint brush style", {}};
    auto& it = p.items;
    // The grid fills row by row: i % 2 picks the column and i / 2 the row. Option 5 lands at x = 6
    // + 64 = 70 and y = 18 + 20 * 2 = 58.
    for (int i = 0; i < 8; ++i)
        it.push_back({Element("optBrushStyle", i), 6 + 64 * (i % 2), 18 + 20 * (i / 2), 16, 16, nullptr, kBrushTips[i]});
    // Custom takes the fifth row, 18 + 20 * 4 = 98, and is wider than the others to hold its
    // caption.
    it.push_back({Element("optBrushStyle", 8), 6, 98, 70, 18, "Custom", kBrushTips[8]});
    // The pictures repeat the options' grid 18 pixels further right: an option ends at 6 + 16 = 22
    // and its picture starts at 24. Both loops must change together or the pairs drift apart.
    for (int i = 0; i < 8; ++i)
        it.push_back({Element("imgBrushStyle", i), 24 + 64 * (i % 2), 18 + 20 * (i / 2), 16, 16, nullptr, kBrushTips[i]});
    // Here as in the other panels, a label stands 4 pixels lower than the box beside it, which
    // brings a 16 pixel label level with the middle of a 21 pixel box.
    it.push_back({"lblBrush(0)", 6, 124, 52, 16, "Opaque %"});
    it.push_back({"cboBrushTranslucencyPercent", 62, 120, 66, 21});
    it.push_back({"picCustomBrush", 6, 146, 36, 36, nullptr, "Brush image"});
    // The mask has exactly the same place as the brush image, so the two lie on top of each other;
    // an item has no field to say which one shows.
    it.push_back({"picCustomBrushMask", 6, 146, 36, 36});
    it.push_back({"cmdCustomBrush", 48, 146, 24, 24, nullptr, "Load custom brush image"});
    it.push_back({"cboCustomBrushShape", 48, 188, 82, 21, nullptr, "Custom brush shape"});
    it.push_back({"cboCustomBrushApplyManner", 48, 214, 82, 21, nullptr, "Custom brush apply manner"});
    return p;
}

// Each of the two options is followed by its own settings, indented to x = 22: the paint colour
// controls under the first, the filter's type and weight under the second. Members left out of an
// item fall back to nullptr, meaning no caption or tip.
ToolPanel ErasePanel() {
    return {ToolPanelId::EraseOrFilterPixels,
            "Erase / Filter pixels",
            {
                {"optEraseOrFilterPixels(0)", 6, 18, 124, 18, "Erase paint", "Erase paint with brush"},
                {"cboErasePaintColorRef", 22, 40, 84, 21},
                {"imgToErasePaintWhite", 110, 42, 16, 16},
                {"lblEraseTool", 22, 64, 110, 30},
                {"optEraseOrFilterPixels(1)", 6, 100, 124, 18, "Filter pixels", "Filter adjacent pixels under brush"},
                {"cboFilterPixelsType", 22, 122, 84, 21},
                {"cboFilterPixelsWeight", 22, 148, 84, 21},
            }};
}

ToolPanel FillPanel() {
    ToolPanel p{ToolPanelId::FillPattern, "Fill pattern", {}};
    auto& it = p.items;
    // Nine patterns in two columns leave the last one, i = 8, alone on the left at (6, 98), and
    // the cell to its right is free for Custom.
    for (int i = 0; i < 9; ++i)
        it.push_back(
            {Element("optFillPattern", i), 6 + 64 * (i % 2), 18 + 20 * (i / 2), 16, 16, nullptr, kPatternTips[i]});
    // Custom fills that free cell: x = 6 + 64 = 70 on the row at 98.
    it.push_back({"optFillPattern(9)", 70, 98, 62, 18, "Custom", kPatternTips[9]});
    for (int i = 0; i < 9; ++i)
        it.push_back(
            {Element("imgPatternOption", i), 24 + 64 * (i % 2), 18 + 20 * (i / 2), 16, 16, nullptr, kPatternTips[i]});
    it.push_back({"picCustomPattern", 6, 124, 36, 36, nullptr, "Pattern image"});
    it.push_back({"cmdCustomPattern", 48, 124, 24, 24, nullptr, "Load custom pattern image"});
    return p;
}

ToolPanel PolygonPanel() {
    ToolPanel p{ToolPanelId::Polygon, "Polygon draw option", {}};
    auto& it = p.items;
    // The option numbers agree with PolygonDrawMethod as the polygon tool tests it: 1 is the
    // automatic polygon, anything else is drawn by hand.
    it.push_back({"optPolygonDrawMethod(0)", 6, 18, 60, 18, "Manual"});
    it.push_back({"optPolygonDrawMethod(1)", 70, 18, 60, 18, "Auto "});
    it.push_back({"cboPolygonOperationType", 6, 40, 124, 21, nullptr, "Polygon operation option"});
    // These two arrays are local, but the items store pointers to the string literals, which
    // outlive the function.
    const char* labels[4] = {"Vertices", "Radius", "(Concave)", "Angle"};
    const char* tips[4] = {"No. of angles/sides", "Distance from center (pixels)", "(Set only if for concave)",
                           "Rotate polygon (degrees)"};
    // Four rows of label and box, 26 pixels apart. The last box, i = 3, covers 144 to 165, so the
    // angle buttons at 170 come just below it.
    for (int i = 0; i < 4; ++i) {
        it.push_back({Element("lblPolygon", i), 6, 70 + 26 * i, 56, 16, labels[i]});
        it.push_back({Element("cboPolygonSetting", i), 64, 66 + 26 * i, 66, 21, nullptr, tips[i]});
    }
    // The pair of buttons spans 64 to 130, the same width as the boxes above them.
    it.push_back({"cmdAdjPolygonAngle(0)", 64, 170, 30, 18, "+", "Increase in step per vertices"});
    it.push_back({"cmdAdjPolygonAngle(1)", 100, 170, 30, 18, "-", "Decrease in step per vertices"});
    it.push_back({"picPolygonAutoSpecimen", 6, 196, 45, 45});
    return p;
}

// Line types 4, 5 and 7 are not offered: they keep their design places, hidden, and the offered
// ones close up so the frame shows no gaps.
ToolPanel LinePanel() {
    ToolPanel p{ToolPanelId::LineType, "Line type", {}};
    auto& it = p.items;
    // Counts the offered types only, so it falls behind i as soon as a hidden type has been
    // passed.
    int row = 0;
    for (int i = 0; i <= 10; ++i) {
        const bool offered = i != 4 && i != 5 && i != 7;
        // Types 0 to 3 keep rows 0 to 3, then 6, 8, 9 and 10 move up to rows 4, 5, 6 and 7. Hidden
        // types use their own number as the row and so share places with offered ones: type 4 and
        // type 6 are both at 18 + 19 * 4 = 94. Showing a hidden type therefore needs a new layout.
        const int r = offered ? row++ : i;
        const char* caption = i == 5 ? "Dash Dot Dot" : i == 6 ? "Solid  (> one end)" : nullptr;
        it.push_back({Element("optLineType", i), 6, 18 + 19 * r, 16, 16, caption, kLineTips[i]});
        // The picture is 2 pixels lower in height than the option and starts 1 pixel further down,
        // which centres it on the row.
        it.push_back({Element("imgToolOptionLine", i), 24, 19 + 19 * r, 40, 14, nullptr,
                      i == 9 ? "Antialiased solid line --  square cap" : kLineTips[i]});
    }
    // 5 + i is a row and not a type: rows 5 and 6 hold types 8 and 9, the two antialiased lines.
    // Changing which types are offered moves those rows, and this offset has to follow.
    for (int i = 0; i < 2; ++i)
        it.push_back({Element("lblLineType", i), 68, 18 + 19 * (5 + i), 66, 16, "(Antialiased)",
                      "Antialiased line  (fixed brush at 2 only)"});
    // The wavy line, type 10, is in the last row at 18 + 19 * 7 = 151, so its settings follow
    // directly beneath it.
    it.push_back({"lblWavyLine", 6, 174, 124, 16, "Wavy line options"});
    it.push_back({"lblAmplitude", 6, 196, 18, 16, "Am"});
    it.push_back({"cboAmplitude", 24, 192, 42, 21, nullptr, "Amplitude (in pixels)"});
    it.push_back({"lblNumOfCycles", 70, 196, 18, 16, "Cy"});
    it.push_back({"cboNumOfCycle", 88, 192, 42, 21, nullptr, "No. of cycles"});
    return p;
}

ToolPanel ArcPanel() {
    return {ToolPanelId::Arc,
            "Arc option",
            {
                {"ckbArcAntialiasing", 6, 20, 124, 18, "A n t i a l i a s i n g"},
                {"ckbArcAARoundCap", 6, 42, 124, 18, " With round cap",
                 "Anitialiased arc with round caps (for bigger brush sizes only)"},
            }};
}

// Options beside the outlined pictures, the filled ones beside them.
ToolPanel RectanglePanel() {
    ToolPanel p{ToolPanelId::Rectangle, "Rectangle type", {}};
    auto& it = p.items;
    // The option's index is the rectangle style, one row of 20 pixels for each.
    for (int i = 0; i < 5; ++i)
        it.push_back({Element("optRectangleType", i), 6, 18 + 20 * i, 16, 16, nullptr, kRectangleTips[i]});
    // The pictures run down the columns: i / 5 is the column and i % 5 the row. Picture 7 lands at
    // x = 26 + 26 = 52 and y = 18 + 40 = 58, on the row of option 2.
    for (int i = 0; i < 10; ++i)
        it.push_back({Element("imgRectangleOption", i), 26 + 26 * (i / 5), 18 + 20 * (i % 5), 20, 16, nullptr,
                      kRectanglePictureTips[i % 5]});
    it.push_back({"lblRectangle", 6, 124, 70, 16, "BLL ( pixels)"});
    it.push_back({"cboRectangleRotatedBaseLineLength", 78, 120, 52, 21, nullptr,
                  "Rotated rectangle base line length (in pixels)"});
    return p;
}

ToolPanel OvalPanel() {
    ToolPanel p{ToolPanelId::Oval, "Oval enhancement", {}};
    auto& it = p.items;
    // The rows are 44 pixels apart to leave room for an antialiasing box 20 pixels below each
    // option, at 38 and 82.
    for (int i = 0; i < 2; ++i)
        it.push_back({Element("optOvalType", i), 6, 18 + 44 * i, 70, 18, i == 0 ? "Normal" : "Rotated"});
    // These pictures also go down the columns, unlike the brush grid: 0 and 1 stand at x = 80, 2
    // and 3 at x = 104. An even index is thus the normal oval and an odd one the rotated.
    for (int i = 0; i < 4; ++i)
        it.push_back({Element("imgOvalType", i), 80 + 24 * (i / 2), 18 + 44 * (i % 2), 20, 16, nullptr,
                      i % 2 == 0 ? "Normal" : "Rotated oval"});
    it.push_back({"ckbOvalAntialiasing", 22, 38, 108, 18, "Antialiasing"});
    it.push_back({"ckbOvalRotatedAntialiasing", 22, 82, 108, 18, "Antialiasing"});
    it.push_back({"lbOvallRotatedBaseSpan", 22, 108, 62, 16, "Span ( pixels)"});
    it.push_back({"cboOvalRotatedBaseSpan", 84, 104, 46, 21, nullptr, "Rotated oval base span"});
    it.push_back({"ckbOvalOverEdgeAllowed", 6, 134, 124, 18, "Allow over edge"});
    return p;
}

// The stamp image and its mask share one place, as the brush image and its mask do in BrushPanel.
ToolPanel StampPanel() {
    return {ToolPanelId::Stamp,
            "Stamp source",
            {
                {"cmdStampLoad(0)", 6, 18, 60, 22, nullptr, "Load text"},
                {"cmdStampLoad(1)", 70, 18, 60, 22, nullptr, "Load image"},
                {"picStamp", 6, 46, 100, 100, nullptr, "Stamp image"},
                {"picStampMask", 6, 46, 100, 100},
                {"ckbStampTopLeft", 6, 152, 124, 18, "Top-left", "Stamp top-left at click point"},
                {"cboStampStyle", 6, 174, 124, 21},
                {"lblStampTextureWeight", 6, 204, 50, 16, "Weight"},
                {"cboStampTextureWeight", 60, 200, 70, 21},
            }};
}

ToolPanel SprayPanel() {
    return {ToolPanelId::Spray,
            "Spray option",
            {
                {"lblSpray(0)", 6, 22, 50, 16, "Density"},
                {"cboSprayDensity", 60, 18, 70, 21},
                {"lblSpray(1)", 6, 48, 50, 16, "Opaque %"},
                {"cboSprayTranslucencyPercent", 60, 44, 70, 21},
            }};
}

// The region buttons stand in containers of their own (their work is the tool bar's).
ToolPanel RegionPanel() {
    // Both containers are elements of an array numbered elsewhere, hence 10 and 11. The help
    // picture's array is split between two panels: element 0 is here and element 1 is on the lasso
    // panel.
    return {ToolPanelId::Region,
            "Region extra option",
            {
                {"picContainer(10)", 6, 18, 40, 30},
                {"picContainer(11)", 50, 18, 40, 30},
                {"imgHelpRegion(0)", 100, 24, 16, 16},
            }};
}

ToolPanel LassoPanel() {
    return {ToolPanelId::Lasso,
            "Lasso Fill Mode",
            {
                {"optLassoFillMode(0)", 6, 18, 124, 30, "Lasso including inner loops if any"},
                {"optLassoFillMode(1)", 6, 52, 124, 30, "Lasso excluding inner loops if any"},
                {"cboLassoMarkPen", 6, 88, 124, 21},
                {"imgHelpRegion(1)", 6, 116, 16, 16},
            }};
}

ToolPanel PickerPanel() {
    return {ToolPanelId::ColorPicker, "Color picker option", {{"cmdColorPickDesktop", 6, 20, 124, 24, "From Desktop"}}};
}

}  // namespace

// The panels are built together on the first call and kept, so the returned reference, and the
// pointers in its items, stay good until the program ends.
const ToolPanel& ToolPanelOf(ToolPanelId id) {
    // A panel is found by its position and not by its id member, so the builders must stand in the
    // order of ToolPanelId: Spray is 9 and SprayPanel() is the tenth entry. A new panel needs its
    // enum value, its builder in the matching place and a larger kToolPanels; with too few
    // builders the array would end in default-made panels.
    static const std::array<ToolPanel, kToolPanels> panels = {
        BrushPanel(), ErasePanel(), FillPanel(),  PolygonPanel(), LinePanel(), ArcPanel(),    RectanglePanel(),
        OvalPanel(),  StampPanel(), SprayPanel(), RegionPanel(),  LassoPanel(), PickerPanel(),
    };
    static const ToolPanel none{ToolPanelId::None, "", {}};
    const int i = static_cast<int>(id);
    // None is -1 and fails the range check like any other number outside 0 to 12, so the caller
    // gets a panel without items and never an index out of bounds.
    return i >= 0 && i < kToolPanels ? panels[i] : none;
}
