// The left panel and the zoom controls relay every change to the active document: a recording
// document writes down each relay it receives, with the value it would read from the frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/basOrvikMain.h"
#include "app/basOrvikMain_settings.h"
#include "canvas/tool_panels.h"
#include "colour/color_chart_request.h"
#include "colour/color_values_request.h"
#include "colour/basColourWindows.h"
#include "colour/frmOrvikColorChart.h"
#include "document/frmOrvikPaint.h"
#include "mainwin/frmOrvikmain.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/gdi/gdi.h"
#include "tests/canvas/viewport_test_util.h"
#include "tests/test_util/files.h"
#include "tests/test_util/named_windows.h"

// The frame's load steps for the panel (the lists filled with the events held back), and the
// private routines the tests reach.
struct LeftPanelTestAccess {
    // Runs before Panel opens its document, so the scroll notice that FlatAllToolsImages sends to
    // an active document reaches nobody. The flag ends at 0 whatever it was before: a caller that
    // wants the events held back must raise it again afterwards.
    static void PrepareLikeLoad(frmOrvikmain& f) {
        basOrvikMain::SuppressControlEvents = -1;
        f.FlatAllToolsImages();
        f.FillZoomAndBrushLists();
        f.FillToolOptionLists();
        basOrvikMain::SuppressControlEvents = 0;
    }
    static void DrawPolygonSpecimen(frmOrvikmain& f) { f.DrawPolygonSpecimen(); }
    static void RGBToHLS(frmOrvikmain& f, int r, int g, int b, float& h, float& l, float& s) {
        f.RGBToHLS(r, g, b, h, l, s);
    }
};

namespace test_left_panel {

namespace {

// "%g" keeps up to six significant digits and drops trailing zeros, so 90.0 is written "90" and
// 0.5 stays "0.5". The expected relay strings are written to match this.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
// Only the low 24 bits count, written as six upper-case digits in the stored order, where red is
// the low byte. 0x8080FF gives "8080FF", which is red 255, green 128, blue 128 and not the HTML
// order.
std::string HexColour(uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", c & 0xFFFFFF);
    return buf;
}

// Needs a current main frame, since the pointer is dereferenced unchecked. If the current frame is
// of another class, the cast to a reference throws std::bad_cast instead of giving null.
frmOrvikmain& Frame() { return dynamic_cast<frmOrvikmain&>(*IMainFrame::Current()); }

// A document that only writes down what the frame asks of it.
class RecordingDoc : public frmOrvikPaint {
public:
    // Relays in order of arrival. Panel::Take swaps the whole list out, so what stands here is
    // what came in since the last Take.
    std::vector<std::string> Log;
    void Rec(const std::string& s) { Log.push_back(s); }

    // The list begins at "2", so the glass size is the index plus 2: index 5 is written as 7.
    void Do_cboGlassClick() override { Rec("Do_cboGlassClick " + std::to_string(Frame().cboGlass.ListIndex() + 2)); }
    // Writes the chosen text and not the index: index 3 of the list reads "4".
    void Do_cboMagnifyClick() override { Rec("Do_cboMagnifyClick " + Frame().cboMagnify.Text()); }
    void Do_ckbFitInClick() override { Rec("Do_ckbFitInClick " + std::to_string(Frame().ckbFitIn.Value())); }
    void Do_cmdCustomBrushClick() override { Rec("Do_cmdCustomBrushClick"); }
    void Do_cmdCustomPatternClick() override { Rec("Do_cmdCustomPatternClick"); }
    void Do_cmdGlassClick() override { Rec("Do_cmdGlassClick"); }
    void do_cmdPalette256Click() override { Rec("do_cmdPalette256Click"); }
    void Do_cmdStampLoadClick(int16_t i) override { Rec("Do_cmdStampLoadClick " + std::to_string(i)); }
    void Do_cmdZoomClick(int16_t i) override { Rec("Do_cmdZoomClick " + std::to_string(i)); }
    void Do_imgToolsClick(int16_t i) override { Rec("Do_imgToolsClick " + std::to_string(i)); }

    void Notify_ArcAARoundCap_FromMDI(int16_t v) override { Rec("Notify_ArcAARoundCap " + std::to_string(v)); }
    void Notify_ArcAntialiasing_FromMDI(int16_t v) override { Rec("Notify_ArcAntialiasing " + std::to_string(v)); }
    // Sizes run from 1, so index 9 is written as size 10. The list is read while the relay runs,
    // so a frame that told the document before changing its list would be caught with the old
    // size.
    void Notify_BrushSize_FromMDI() override {
        Rec("Notify_BrushSize " + std::to_string(Frame().cboBrushSize.ListIndex() + 1));
    }
    void Notify_BrushStyle_FromMDI(int16_t i) override { Rec("Notify_BrushStyle " + std::to_string(i)); }
    // The text goes through Val and Num, so the log holds the number a document would compute from
    // it. Index 2 of the list reads "90" and is written as 90.
    void Notify_BrushTranslucencyPercent_FromMDI() override {
        Rec("Notify_BrushTranslucencyPercent " + Num(basic::Val(Frame().cboBrushTranslucencyPercent.Text())));
    }
    // The swatch is read at the moment of the relay. This pins the order inside the frame: the new
    // colour must be in the swatch before the document is told, or the log shows the old one.
    void Notify_ColorToUse_FromMDI() override {
        Rec("Notify_ColorToUse " + HexColour(Frame().picColorToUse[0].BackColor));
    }
    void Notify_CustomBrushApplyManner_FromMDI() override {
        Rec("Notify_CustomBrushApplyManner " + std::to_string(Frame().cboCustomBrushApplyManner.ListIndex()));
    }
    void Notify_CustomBrushShape_FromMDI() override {
        Rec("Notify_CustomBrushShape " + std::to_string(Frame().cboCustomBrushShape.ListIndex()));
    }
    void Notify_EraseOrFilterPixels_FromMDI(int16_t i) override { Rec("Notify_EraseOrFilterPixels " + std::to_string(i)); }
    void Notify_ErasePaintColorRef_FromMDI(int16_t i) override { Rec("Notify_ErasePaintColorRef " + std::to_string(i)); }
    void Notify_FillPattern_FromMDI(int16_t i) override { Rec("Notify_FillPattern " + std::to_string(i)); }
    void Notify_FilterPixelsType_FromMDI(int16_t i) override { Rec("Notify_FilterPixelsType " + std::to_string(i)); }
    void Notify_FilterPixelsWeight_FromMDI(int16_t i) override { Rec("Notify_FilterPixelsWeight " + std::to_string(i)); }
    // True arrives as -1, not 1: the second fill mode is expected as "Notify_LassoIsAlternate -1".
    // The stamp's top-left check box relays in the same form.
    void Notify_LassoIsAlternate_FromMDI(int16_t v) override { Rec("Notify_LassoIsAlternate " + std::to_string(v)); }
    void Notify_LassoMarkPen_FromMDI(int16_t i) override { Rec("Notify_LassoMarkPen " + std::to_string(i)); }
    void Notify_LineType_FromMDI(int i) override { Rec("Notify_LineType " + std::to_string(i)); }
    void Notify_No_BezierOp_FromMDI() override { Rec("Notify_No_BezierOp"); }
    void Notify_OvalEnhancement_FromMDI(int16_t v) override { Rec("Notify_OvalEnhancement " + std::to_string(v)); }
    void Notify_OvalOverEdgeAllowed_FromMDI(int16_t v) override { Rec("Notify_OvalOverEdgeAllowed " + std::to_string(v)); }
    void Notify_OvalRotatedBaseSpan_FromMDI(int16_t v) override { Rec("Notify_OvalRotatedBaseSpan " + std::to_string(v)); }
    void Notify_OvalRotatedEnhancement_FromMDI(int16_t v) override {
        Rec("Notify_OvalRotatedEnhancement " + std::to_string(v));
    }
    void Notify_OvalType_FromMDI(int16_t i) override { Rec("Notify_OvalType " + std::to_string(i)); }
    void Notify_PolygonDrawMethod_FromMDI(int16_t i) override { Rec("Notify_PolygonDrawMethod " + std::to_string(i)); }
    void Notify_PolygonOperationType_FromMDI() override {
        Rec("Notify_PolygonOperationType " + std::to_string(Frame().cboPolygonOperationType.ListIndex()));
    }
    // Logs which of the four lists changed and the number its text stands for. Index 4 of the
    // vertex list reads "8", so the entry is "Notify_PolygonSetting 0 8".
    void Notify_PolygonSetting_FromMDI(int16_t i) override {
        Rec("Notify_PolygonSetting " + std::to_string(i) + " " + Num(basic::Val(Frame().cboPolygonSetting[i].Text())));
    }
    void Notify_RectangleRotatedBaseLineLength_FromMDI(int16_t v) override {
        Rec("Notify_RectangleRotatedBaseLineLength " + std::to_string(v));
    }
    void Notify_RectangleType_FromMDI(int16_t i) override { Rec("Notify_RectangleType " + std::to_string(i)); }
    // Reads the second swatch. Where both colours change, the expected logs have the first
    // colour's notice before this one.
    void Notify_SecondColor_FromMDI() override {
        Rec("Notify_SecondColor " + HexColour(Frame().picColorToUse[1].BackColor));
    }
    void Notify_SetScrollOp_FromMDI() override { Rec("Notify_SetScrollOp"); }
    void Notify_SprayDensity_FromMDI() override {
        Rec("Notify_SprayDensity " + std::to_string(Frame().cboSprayDensity.ListIndex()));
    }
    void Notify_SprayTranslucencyPercent_FromMDI() override {
        Rec("Notify_SprayTranslucencyPercent " + Num(basic::Val(Frame().cboSprayTranslucencyPercent.Text())));
    }
    void Notify_StampStyle_FromMDI(int16_t i) override { Rec("Notify_StampStyle " + std::to_string(i)); }
    void Notify_StampTextureWeight_FromMDI(double v) override { Rec("Notify_StampTextureWeight " + Num(v)); }
    void Notify_StampTopLeft_FromMDI(int16_t v) override { Rec("Notify_StampTopLeft " + std::to_string(v)); }
    void Notify_WavyLineAmptitude_FromMDI(double v) override { Rec("Notify_WavyLineAmptitude " + Num(v)); }
    void Notify_WavyLineNumOfCycle_FromMDI(double v) override { Rec("Notify_WavyLineNumOfCycle " + Num(v)); }
};

// One message box the frame asked for, kept in place of a dialog. The message hook in Panel fills
// it by position, so the order of the fields matters.
struct Box {
    std::string prompt, title;
    int flags;
};

// A loaded frame with its panel prepared, and optionally one recording document open.
struct Panel {
    // The window registry as the test found it, at the very end.
    testutil::Restore keep;
    // A settings file of its own: the frame saves its colours and options when it unloads.
    testutil::WorkFolder work{"orvik_panel_"};
    // Declared after keep and work, so it is destroyed before them: the frame is gone before its
    // settings folder is released and the saved globals are put back.
    std::unique_ptr<frmOrvikmain> frame;
    // Not owned here: the paint window table takes the document from the factory. It stays null
    // when the panel is built without a document, and Take and the destructor check for that.
    RecordingDoc* doc = nullptr;
    // Messages in the order they were asked for. Tests index into this only after an ASSERT on its
    // size, since an empty list would be read out of bounds.
    std::vector<Box> boxes;
    // The panel of each showing of the stand-in colour chart.
    std::vector<ColorChartPanel> charts;

    // The order matters: the registry is saved before a chart is registered, the folders are
    // redirected before the frame is made, the message hook stands before Load, and the document
    // comes last, so that filling the lists is not relayed to it.
    explicit Panel(bool withDocument = true) {
        testutil::KeepNamedWindows(keep);
        // A stand-in chart, unless the test registered the real one.
        if (!basOrvikMain::NamedWindowRegistered<ColorChartRequest>("frmOrvikColorChart"))
            basOrvikMain::RegisterNamedWindow<ColorChartRequest>(
                "frmOrvikColorChart", [this](ColorChartRequest& request) { charts.push_back(request.panel); });
        // Both folders point into the work folder before the frame exists, so settings are read
        // and written there and not beside the test program. Set also notes the old values, which
        // come back when keep is destroyed.
        keep.Set(basOrvikMain::ProgramFolder, work.dir);
        keep.Set(basOrvikMain::TempFolder, work.dir);
        frame = std::make_unique<frmOrvikmain>();
        // This flag and the two chart flags are globals that outlive a test, so each panel starts
        // them from zero.
        basOrvikMain::SuppressControlEvents = 0;
        basOrvikMain::ColorChartForFirst = basOrvikMain::ColorChartForSecond = 0;
        // Answers OK at once, so no test waits on a dialog. The hook holds this panel's address: a
        // Panel must not be copied or moved while it is installed, and the destructor has to
        // remove it.
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int fl) {
            boxes.push_back({p, t, fl});
            return forms::vbOK;
        });
        frame->Load();
        LeftPanelTestAccess::PrepareLikeLoad(*frame);
        if (withDocument) {
            // The factory must be set before NewPaintWindow, which then gets a RecordingDoc. With
            // another document class the cast below would give null, and clearing its log would
            // crash.
            basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<RecordingDoc>(); });
            const int slot = basOrvikMain::NewPaintWindow();
            doc = dynamic_cast<RecordingDoc*>(&basOrvikMDIPublic::PaintWindows(slot));
            // Opening the window may already have caused relays; they are dropped so that a test
            // starts from an empty log.
            doc->Log.clear();
            // The document enables the zoom and glass buttons when it becomes active.
            for (int i = 0; i < 6; ++i) frame->cmdZoom[i].SetEnabled(true);
            frame->cmdGlass.SetEnabled(true);
        }
        // Messages from loading or from opening the document do not belong to the test.
        boxes.clear();
    }
    // The document goes first, while the frame it reads its values from is still loaded. The frame
    // object itself lives until the members are destroyed after this body, so pending events and
    // the document table can still reach it.
    ~Panel() {
        if (doc) doc->Unload();
        // A document freed while its events are still pending trips over its own half-destroyed
        // controls (the canvas runs the event loop from its destructor): let them run first.
        forms::DoEvents();
        // One colour test has already unloaded the frame when it gets here, so Unload has to stand
        // a second call.
        frame->Unload();
        basOrvikMDIPublic::DestroyDocumentTable();
        basOrvikMDIPublic::SetPaintWindowFactory(nullptr);
        // The hook captured this panel, which is about to go: left in place, the next message
        // would be written into a dead object.
        forms::SetMsgBoxHook(nullptr);
        basOrvikMain::SuppressControlEvents = 0;
    }
    // Reading also empties the log, so each check sees just the relays since the previous Take.
    // Tests call it without using the result to throw away what their preparation caused. Without
    // a document the result is empty.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        if (doc) out.swap(doc->Log);
        return out;
    }
    frmOrvikmain& f() { return *frame; }
};

// Puts back the start values of everything the cases change, with the events held back (the
// lists cost most to fill, so one frame serves many cases).
void ResetPanel(Panel& p) {
    // Brings one frame back to a known state between cases, so that a case does not depend on the
    // one before it. The values match those ListsStartAtTheirDefaults expects; a changed default
    // has to be changed in both places.
    frmOrvikmain& f = p.f();
    basOrvikMain::SuppressControlEvents = -1;
    // The numbers are list positions, not values. Position 35 of the radius list, which starts at
    // 15, is 50; position 90 of the base line list, which starts at 10, is 100. The vertex list
    // comes before the angle list because a new vertex count can move the angle back to 180.
    const std::pair<forms::ComboBox*, int> lists[] = {
        {&f.cboMagnify, 0}, {&f.cboGlass, 1}, {&f.cboBrushSize, 2}, {&f.cboBrushTranslucencyPercent, 0},
        {&f.cboErasePaintColorRef, 0}, {&f.cboFilterPixelsType, 0}, {&f.cboFilterPixelsWeight, 1},
        {&f.cboSprayDensity, 1}, {&f.cboSprayTranslucencyPercent, 0}, {&f.cboCustomBrushShape, 0},
        {&f.cboCustomBrushApplyManner, 0}, {&f.cboPolygonOperationType, 0}, {&f.cboPolygonSetting[0], 3},
        {&f.cboPolygonSetting[1], 35}, {&f.cboPolygonSetting[2], 0}, {&f.cboPolygonSetting[3], 180},
        {&f.cboAmplitude, 4}, {&f.cboNumOfCycle, 4}, {&f.cboRectangleRotatedBaseLineLength, 90},
        {&f.cboOvalRotatedBaseSpan, 110}, {&f.cboStampStyle, 0}, {&f.cboStampTextureWeight, 6},
        {&f.cboLassoMarkPen, 0},
    };
    for (auto& [list, index] : lists) list->SetListIndex(index);
    // Choosing one button clears the others of its group, so one per group is enough. Each group
    // goes back to its first button except the line types, whose start is 8.
    for (forms::OptionButton* o : {&f.optBrushStyle[0], &f.optEraseOrFilterPixels[0], &f.optFillPattern[0],
                                   &f.optPolygonDrawMethod[0], &f.optLineType[8], &f.optRectangleType[0],
                                   &f.optOvalType[0], &f.optLassoFillMode[0]})
        o->SetValue(true);
    // These five relay even while the flag is raised, so resetting them can put entries into the
    // log. The Take at the end of this function removes those.
    for (forms::CheckBox* c : {&f.ckbArcAntialiasing, &f.ckbArcAARoundCap, &f.ckbOvalAntialiasing,
                               &f.ckbOvalRotatedAntialiasing, &f.ckbOvalOverEdgeAllowed})
        c->SetValue(forms::vbChecked);
    f.ckbStampTopLeft.SetValue(forms::vbUnchecked);
    f.ckbFitIn.SetValue(forms::vbUnchecked);
    // Back to paint mode, in which the first three zoom buttons work on cboMagnify. The view mode
    // cases swap the two frames and work with txbZoomScale instead.
    f.fraPaintMagnify.SetVisible(true);
    f.fraViewMagnify.SetVisible(false);
    f.txbZoomScale.SetText("1");
    // Two different colours, so that a swap shows: after it the first swatch must read FFFFFF and
    // the second 8080FF.
    f.picColorToUse[0].BackColor = 0x8080FF;
    f.picColorToUse[1].BackColor = 0xFFFFFF;
    // -1 matches no frame, so all thirteen option frames are hidden.
    f.SetOptionFrame(-1);
    basOrvikMain::SuppressControlEvents = 0;
    basOrvikMain::ColorChartForFirst = basOrvikMain::ColorChartForSecond = 0;
    // Comes after the resets: the controls that ignore the flag have just relayed, and without
    // this their notices would be counted with the next case.
    p.Take();
    p.boxes.clear();
}

using Act = std::function<void(frmOrvikmain&)>;

// One control, what is done to it and what the document must hear. setup brings the panel into the
// state the case needs and its relays are thrown away; those of act are compared.
struct RelayCase {
    const char* control;
    Act setup;  // may be empty
    Act act;
    // The exact relays in order. An empty list means that the control must stay silent even with a
    // document and live events, such as zooming out at 1.
    std::vector<std::string> relays;
    bool guarded;  // silent while SuppressControlEvents is raised
};

// The actions take the frame as an argument and hold no reference to one, so the same list serves
// the panel of each mode.
std::vector<RelayCase> RelayCases() {
    std::vector<RelayCase> cases;
    // The tool box: every index goes to the document as it is.
    for (int i = 0; i < 20; ++i)
        cases.push_back({"imgTools", {}, [i](frmOrvikmain& f) { f.imgTools[i].Click.Raise(); },
                         {"Do_imgToolsClick " + std::to_string(i)}, false});
    // Used in two ways: as a setup, where its own relay is thrown away, and as the act of the draw
    // method case, where "Notify_PolygonDrawMethod 1" is the result.
    auto auto_polygon = [](frmOrvikmain& f) { f.optPolygonDrawMethod[1].SetValue(true); };
    std::vector<RelayCase> more = {
        {"optBrushStyle(3)", {}, [](frmOrvikmain& f) { f.optBrushStyle[3].SetValue(true); }, {"Notify_BrushStyle 3"}, true},
        {"imgBrushStyle(5)", {}, [](frmOrvikmain& f) { f.imgBrushStyle[5].Click.Raise(); }, {"Notify_BrushStyle 5"}, true},
        {"imgBrushStyle(0) already chosen", {}, [](frmOrvikmain& f) { f.imgBrushStyle[0].Click.Raise(); },
         {"Notify_BrushStyle 0"}, true},
        {"cboBrushTranslucencyPercent", {}, [](frmOrvikmain& f) { f.cboBrushTranslucencyPercent.SetListIndex(2); },
         {"Notify_BrushTranslucencyPercent 90"}, true},
        {"cmdCustomBrush", {}, [](frmOrvikmain& f) { f.cmdCustomBrush.DoClick(); }, {"Do_cmdCustomBrushClick"}, false},
        {"cboCustomBrushShape", {}, [](frmOrvikmain& f) { f.cboCustomBrushShape.SetListIndex(1); },
         {"Notify_CustomBrushShape 1"}, true},
        {"cboCustomBrushApplyManner", {}, [](frmOrvikmain& f) { f.cboCustomBrushApplyManner.SetListIndex(1); },
         {"Notify_CustomBrushApplyManner 1"}, true},
        {"optEraseOrFilterPixels(1)", {}, [](frmOrvikmain& f) { f.optEraseOrFilterPixels[1].SetValue(true); },
         {"Notify_EraseOrFilterPixels 1"}, false},
        {"cboErasePaintColorRef", {}, [](frmOrvikmain& f) { f.cboErasePaintColorRef.SetListIndex(1); },
         {"Notify_ErasePaintColorRef 1"}, true},
        {"cboFilterPixelsType", {}, [](frmOrvikmain& f) { f.cboFilterPixelsType.SetListIndex(2); },
         {"Notify_FilterPixelsType 2"}, true},
        {"cboFilterPixelsWeight", {}, [](frmOrvikmain& f) { f.cboFilterPixelsWeight.SetListIndex(3); },
         {"Notify_FilterPixelsWeight 3"}, true},
        {"optFillPattern(4)", {}, [](frmOrvikmain& f) { f.optFillPattern[4].SetValue(true); }, {"Notify_FillPattern 4"}, true},
        {"imgPatternOption(7)", {}, [](frmOrvikmain& f) { f.imgPatternOption[7].Click.Raise(); },
         {"Notify_FillPattern 7"}, true},
        {"cmdCustomPattern", {}, [](frmOrvikmain& f) { f.cmdCustomPattern.DoClick(); }, {"Do_cmdCustomPatternClick"}, false},
        {"optPolygonDrawMethod(1)", {}, auto_polygon, {"Notify_PolygonDrawMethod 1"}, false},
        {"cboPolygonOperationType", {}, [](frmOrvikmain& f) { f.cboPolygonOperationType.SetListIndex(1); },
         {"Notify_PolygonOperationType 1"}, true},
        // A new vertex count in "Auto ": the angle goes back to 180 and reaches the canvas first.
        {"cboPolygonSetting(0) auto", auto_polygon,
         [](frmOrvikmain& f) {
             // The angle is first moved away from its start of 180. Otherwise the return to 180
             // would be no change, and the case could not show that it reaches the document before
             // the vertex count.
             f.cboPolygonSetting[3].SetListIndex(40);
             f.cboPolygonSetting[0].SetListIndex(4);
         },
         {"Notify_PolygonSetting 3 40", "Notify_PolygonSetting 3 180", "Notify_PolygonSetting 0 8"}, true},
        {"cboPolygonSetting(0) manual", {}, [](frmOrvikmain& f) { f.cboPolygonSetting[0].SetListIndex(0); },
         {"Notify_PolygonSetting 0 3"}, true},
        {"cboPolygonSetting(1)", auto_polygon, [](frmOrvikmain& f) { f.cboPolygonSetting[1].SetListIndex(0); },
         {"Notify_PolygonSetting 1 15"}, true},
        {"cboPolygonSetting(2)", auto_polygon, [](frmOrvikmain& f) { f.cboPolygonSetting[2].SetListIndex(5); },
         {"Notify_PolygonSetting 2 0.5"}, true},
        {"cboPolygonSetting(3)", auto_polygon, [](frmOrvikmain& f) { f.cboPolygonSetting[3].SetListIndex(90); },
         {"Notify_PolygonSetting 3 90"}, true},
        {"cmdAdjPolygonAngle(0), 8 vertices", [](frmOrvikmain& f) {
             // Index 4 means 8 vertices. Half the angle between two corners is 360 / 16 = 22.5,
             // and the expected results are multiples of 22: up from 180 is 9 x 22 = 198, down is
             // 8 x 22 = 176.
             f.optPolygonDrawMethod[1].SetValue(true);
             f.cboPolygonSetting[0].SetListIndex(4);
         },
         [](frmOrvikmain& f) { f.cmdAdjPolygonAngle[0].DoClick(); }, {"Notify_PolygonSetting 3 198"}, true},
        {"cmdAdjPolygonAngle(1), 8 vertices", [](frmOrvikmain& f) {
             // The same start as for the step up. 180 is not itself a multiple of 22, so the step
             // down is only 4 degrees, to 176, while the step up is 18.
             f.optPolygonDrawMethod[1].SetValue(true);
             f.cboPolygonSetting[0].SetListIndex(4);
         },
         [](frmOrvikmain& f) { f.cmdAdjPolygonAngle[1].DoClick(); }, {"Notify_PolygonSetting 3 176"}, true},
        {"optLineType(0)", {}, [](frmOrvikmain& f) { f.optLineType[0].SetValue(true); }, {"Notify_LineType 0"}, false},
        {"imgToolOptionLine(9)", {}, [](frmOrvikmain& f) { f.imgToolOptionLine[9].Click.Raise(); },
         {"Notify_LineType 9"}, false},
        {"imgToolOptionLine(8) already chosen", {}, [](frmOrvikmain& f) { f.imgToolOptionLine[8].Click.Raise(); },
         {"Notify_LineType 8"}, false},
        {"cboAmplitude", {}, [](frmOrvikmain& f) { f.cboAmplitude.SetListIndex(0); }, {"Notify_WavyLineAmptitude 2"}, true},
        {"cboNumOfCycle", {}, [](frmOrvikmain& f) { f.cboNumOfCycle.SetListIndex(29); },
         {"Notify_WavyLineNumOfCycle 30"}, true},
        {"ckbArcAntialiasing off", {}, [](frmOrvikmain& f) { f.ckbArcAntialiasing.SetValue(forms::vbUnchecked); },
         {"Notify_ArcAntialiasing 0"}, false},
        {"ckbArcAARoundCap off", {}, [](frmOrvikmain& f) { f.ckbArcAARoundCap.SetValue(forms::vbUnchecked); },
         {"Notify_ArcAARoundCap 0"}, false},
        {"optRectangleType(4)", {}, [](frmOrvikmain& f) { f.optRectangleType[4].SetValue(true); },
         {"Notify_RectangleType 4"}, false},
        {"imgRectangleOption(7)", {}, [](frmOrvikmain& f) { f.imgRectangleOption[7].Click.Raise(); },
         {"Notify_RectangleType 2"}, false},
        {"imgRectangleOption(3)", {}, [](frmOrvikmain& f) { f.imgRectangleOption[3].Click.Raise(); },
         {"Notify_RectangleType 3"}, false},
        {"cboRectangleRotatedBaseLineLength", {},
         [](frmOrvikmain& f) { f.cboRectangleRotatedBaseLineLength.SetListIndex(0); },
         {"Notify_RectangleRotatedBaseLineLength 10"}, true},
        {"optOvalType(1)", {}, [](frmOrvikmain& f) { f.optOvalType[1].SetValue(true); }, {"Notify_OvalType 1"}, false},
        {"imgOvalType(3)", {}, [](frmOrvikmain& f) { f.imgOvalType[3].Click.Raise(); }, {"Notify_OvalType 1"}, false},
        {"imgOvalType(2)", {}, [](frmOrvikmain& f) { f.imgOvalType[2].Click.Raise(); }, {"Notify_OvalType 0"}, false},
        {"ckbOvalAntialiasing off", {}, [](frmOrvikmain& f) { f.ckbOvalAntialiasing.SetValue(forms::vbUnchecked); },
         {"Notify_OvalEnhancement 0"}, false},
        {"ckbOvalRotatedAntialiasing off", {},
         [](frmOrvikmain& f) { f.ckbOvalRotatedAntialiasing.SetValue(forms::vbUnchecked); },
         {"Notify_OvalRotatedEnhancement 0"}, false},
        {"ckbOvalOverEdgeAllowed off", {}, [](frmOrvikmain& f) { f.ckbOvalOverEdgeAllowed.SetValue(forms::vbUnchecked); },
         {"Notify_OvalOverEdgeAllowed 0"}, false},
        {"cboOvalRotatedBaseSpan", {}, [](frmOrvikmain& f) { f.cboOvalRotatedBaseSpan.SetListIndex(390); },
         {"Notify_OvalRotatedBaseSpan 400"}, true},
        {"cmdStampLoad(1)", {}, [](frmOrvikmain& f) { f.cmdStampLoad[1].DoClick(); }, {"Do_cmdStampLoadClick 1"}, false},
        {"ckbStampTopLeft on", {}, [](frmOrvikmain& f) { f.ckbStampTopLeft.SetValue(forms::vbChecked); },
         {"Notify_StampTopLeft -1"}, true},
        {"cboStampStyle", {}, [](frmOrvikmain& f) { f.cboStampStyle.SetListIndex(1); }, {"Notify_StampStyle 1"}, true},
        {"cboStampTextureWeight", {}, [](frmOrvikmain& f) { f.cboStampTextureWeight.SetListIndex(0); },
         {"Notify_StampTextureWeight 0.1"}, true},
        {"cboSprayDensity", {}, [](frmOrvikmain& f) { f.cboSprayDensity.SetListIndex(2); }, {"Notify_SprayDensity 2"}, true},
        {"cboSprayTranslucencyPercent", {}, [](frmOrvikmain& f) { f.cboSprayTranslucencyPercent.SetListIndex(1); },
         {"Notify_SprayTranslucencyPercent 95"}, true},
        {"optLassoFillMode(1)", {}, [](frmOrvikmain& f) { f.optLassoFillMode[1].SetValue(true); },
         {"Notify_LassoIsAlternate -1"}, true},
        {"cboLassoMarkPen", {}, [](frmOrvikmain& f) { f.cboLassoMarkPen.SetListIndex(1); }, {"Notify_LassoMarkPen 1"}, true},
        // Zoom, glass and brush size.
        {"cmdZoom(0) at 1", {}, [](frmOrvikmain& f) { f.cmdZoom[0].DoClick(); }, {"Do_cmdZoomClick 0"}, true},
        {"cmdZoom(1) at 1", {}, [](frmOrvikmain& f) { f.cmdZoom[1].DoClick(); }, {}, true},
        {"cmdZoom(2) at 1", {}, [](frmOrvikmain& f) { f.cmdZoom[2].DoClick(); }, {"Do_cmdZoomClick 2"}, true},
        {"cmdZoom(1) at 3", [](frmOrvikmain& f) { f.cboMagnify.SetListIndex(2); },
         [](frmOrvikmain& f) { f.cmdZoom[1].DoClick(); }, {"Do_cmdZoomClick 1"}, true},
        {"cmdZoom(0) at 8", [](frmOrvikmain& f) { f.cboMagnify.SetListIndex(7); },
         [](frmOrvikmain& f) { f.cmdZoom[0].DoClick(); }, {}, true},
        {"cmdZoom(3) view mode at 8", [](frmOrvikmain& f) {
             // In view mode the scale is taken from the text box. 8 is the upper limit, so button
             // 3, which enlarges, must relay nothing there.
             f.fraPaintMagnify.SetVisible(false);
             f.fraViewMagnify.SetVisible(true);
             f.txbZoomScale.SetText("8");
         },
         [](frmOrvikmain& f) { f.cmdZoom[3].DoClick(); }, {}, true},
        {"cmdZoom(4) view mode at 8", [](frmOrvikmain& f) {
             // The same scale of 8 with button 4, which reduces: the upper limit does not hold
             // this one back, so it relays.
             f.fraPaintMagnify.SetVisible(false);
             f.fraViewMagnify.SetVisible(true);
             f.txbZoomScale.SetText("8");
         },
         [](frmOrvikmain& f) { f.cmdZoom[4].DoClick(); }, {"Do_cmdZoomClick 4"}, true},
        {"cmdZoom(5) view mode", [](frmOrvikmain& f) {
             // The scale is left at the "1" that ResetPanel wrote, since this button is expected
             // to relay without the scale being raised first.
             f.fraPaintMagnify.SetVisible(false);
             f.fraViewMagnify.SetVisible(true);
         },
         [](frmOrvikmain& f) { f.cmdZoom[5].DoClick(); }, {"Do_cmdZoomClick 5"}, true},
        {"cboMagnify", {}, [](frmOrvikmain& f) { f.cboMagnify.SetListIndex(3); }, {"Do_cboMagnifyClick 4"}, true},
        {"cboGlass", {}, [](frmOrvikmain& f) { f.cboGlass.SetListIndex(5); }, {"Do_cboGlassClick 7"}, true},
        {"cmdGlass", {}, [](frmOrvikmain& f) { f.cmdGlass.DoClick(); }, {"Do_cmdGlassClick"}, false},
        {"ckbFitIn", {}, [](frmOrvikmain& f) { f.ckbFitIn.SetValue(forms::vbChecked); }, {"Do_ckbFitInClick 1"}, true},
        {"cboBrushSize", {}, [](frmOrvikmain& f) { f.cboBrushSize.SetListIndex(9); }, {"Notify_BrushSize 10"}, true},
        {"cmdAdjBrushSize(0)", {}, [](frmOrvikmain& f) { f.cmdAdjBrushSize[0].DoClick(); }, {"Notify_BrushSize 4"}, true},
        {"cmdAdjBrushSize(1)", {}, [](frmOrvikmain& f) { f.cmdAdjBrushSize[1].DoClick(); }, {"Notify_BrushSize 2"}, true},
        {"imgPencil", {}, [](frmOrvikmain& f) { f.imgPencil.Click.Raise(); }, {"Notify_BrushSize 1"}, true},
        // Colour panel.
        {"imgBlackAndWhite", {}, [](frmOrvikmain& f) { f.imgBlackAndWhite.Click.Raise(); },
         {"Notify_ColorToUse 000000", "Notify_SecondColor FFFFFF"}, false},
        {"imgSwapColor", {}, [](frmOrvikmain& f) { f.imgSwapColor.Click.Raise(); },
         {"Notify_ColorToUse FFFFFF", "Notify_SecondColor 8080FF"}, false},
        {"picColorToUse(1) right button", {},
         [](frmOrvikmain& f) { f.picColorToUse[1].MouseUp.Raise(forms::vbRightButton, 0, 1.0f, 1.0f); },
         {"Notify_ColorToUse FFFFFF", "Notify_SecondColor 8080FF"}, false},
        {"cmdColorChart(0)", {}, [](frmOrvikmain& f) { f.cmdColorChart[0].DoClick(); }, {"Notify_No_BezierOp"}, false},
        {"cmdColorChart(1)", {}, [](frmOrvikmain& f) { f.cmdColorChart[1].DoClick(); }, {}, false},
        {"cmdPalette256(0)", {}, [](frmOrvikmain& f) { f.cmdPalette256[0].DoClick(); },
         {"Notify_No_BezierOp", "do_cmdPalette256Click"}, false},
        {"cmdPalette256(1)", {}, [](frmOrvikmain& f) { f.cmdPalette256[1].DoClick(); }, {"do_cmdPalette256Click"}, false},
        {"cmdPaletteWebSafe(0)", {}, [](frmOrvikmain& f) { f.cmdPaletteWebSafe[0].DoClick(); }, {"Notify_No_BezierOp"}, false},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// Crosses each case with three modes. One panel serves a whole mode, and ResetPanel runs before
// each case instead of a new frame being built.
TEST(LeftPanel, EachControlRelaysToTheActiveDocumentAndTheGuardedOnesKeepSilentWhileCodeSetsThem) {
    // 0: a document, events live; 1: a document, code sets the control; 2: no document.
    for (int mode = 0; mode < 3; ++mode) {
        Panel p(mode != 2);
        for (const RelayCase& c : RelayCases()) {
            ResetPanel(p);
            // Runs with events live in all modes, because the state a case needs, such as enabled
            // polygon lists, comes from the handlers. Its relays are dropped by the Take that
            // follows.
            if (c.setup) c.setup(p.f());
            p.Take();
            // Raised around act alone, as when the program sets a control from code, and lowered
            // again before the result is read, so that the next reset and setup start with live
            // events.
            if (mode == 1) basOrvikMain::SuppressControlEvents = -1;
            c.act(p.f());
            basOrvikMain::SuppressControlEvents = 0;
            std::vector<std::string> expected = c.relays;
            // Without a document nothing can be heard. With the flag raised only the guarded
            // controls fall silent: cboAmplitude relays nothing in mode 1, while optLineType(0)
            // still gives "Notify_LineType 0".
            if (mode == 2 || (mode == 1 && c.guarded)) expected.clear();
            EXPECT_EQ(p.Take(), expected) << c.control << " mode " << mode;
        }
    }
}

// Neither a custom brush nor a custom pattern is loaded. With a document that state brings a
// message and a return to entry 0; here the choice must stand and no box may appear.
TEST(LeftPanel, NoDocumentRelaysNothingAndShowsNoCustomBrushMessage) {
    Panel p(false);
    p.f().optBrushStyle[8].SetValue(true);
    p.f().optFillPattern[9].SetValue(true);
    EXPECT_TRUE(p.boxes.empty());
    // The choice stays in the panel for the next document to take.
    EXPECT_TRUE(p.f().optBrushStyle[8].Value());
    EXPECT_TRUE(p.f().optFillPattern[9].Value());
}

// Draws a mask of w x h black pixels on white into the brush mask, and a picture into the brush.
void LoadCustomBrush(frmOrvikmain& f, int w, int h) {
    // Both boxes become white squares of 32 x 32 pixels. The black block starts at (10, 10), so w
    // and h may be at most 22; beyond that part of it would fall outside the picture and the brush
    // would be smaller than the case says.
    for (forms::PictureBox* b : {&f.picCustomBrush, &f.picCustomBrushMask}) {
        // Comes before the resizing and drawing, which are both meant in pixels.
        b->SetScaleMode(forms::vbPixels);
        b->ResizeInnerPixels(32, 32);
        b->BackColor = 0xFFFFFF;
        b->Cls();
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) gdi::SetPixelV(f.picCustomBrushMask.hDC(), 10 + x, 10 + y, 0x000000);
    // What was drawn so far is only the box's image; this makes it the box's picture. It has to
    // follow the drawing, or the picture would lack the block.
    f.picCustomBrushMask.SetPictureFromImage();
    f.picCustomBrush.SetPictureFromImage();
}

// The size that counts is that of the black block in the mask, checked in each direction: 1 x 5
// and 5 x 1 are both refused, 2 x 2 is the smallest accepted.
TEST(LeftPanel, ARefusedCustomBrushFallsBackToStyleZeroAndTellsTheDocument) {
    struct BrushCase {
        const char* name;
        int w, h;  // 0: nothing loaded
        // Empty for a brush that is accepted. The test picks its branch by this field, so a
        // refused case must carry its text.
        std::string message;
        std::vector<std::string> relays;
    };
    const std::string none = "No custom brush loaded yet.\r\n(To load a custom brush, click the Button).";
    const std::string small = "Non-transparent area smaller than the minimum size\r\nof 2 x 2 pixels";
    const BrushCase cases[] = {
        {"nothing loaded", 0, 0, none, {"Notify_BrushStyle 0"}},
        {"one pixel wide", 1, 5, small, {"Notify_BrushStyle 0"}},
        {"one pixel high", 5, 1, small, {"Notify_BrushStyle 0"}},
        {"2 x 2", 2, 2, "", {"Notify_BrushStyle 8"}},
    };
    for (const BrushCase& c : cases) {
        Panel p;
        // Starts from style 3, so that the fall back to style 0 is a real change and cannot be
        // mistaken for the start value.
        p.f().optBrushStyle[3].SetValue(true);
        if (c.w) LoadCustomBrush(p.f(), c.w, c.h);
        p.Take();
        p.f().optBrushStyle[8].SetValue(true);
        // A refused brush gives one relay, for style 0. The document is never told of style 8, so
        // it does not switch to a brush that is not there.
        EXPECT_EQ(p.Take(), c.relays) << c.name;
        if (c.message.empty()) {
            EXPECT_TRUE(p.boxes.empty()) << c.name;
            EXPECT_TRUE(p.f().optBrushStyle[8].Value()) << c.name;
        } else {
            // ASSERT and not EXPECT: the next lines read boxes[0], which does not exist if no
            // message came.
            ASSERT_EQ(p.boxes.size(), 1u) << c.name;
            EXPECT_EQ(p.boxes[0].prompt, c.message) << c.name;
            EXPECT_EQ(p.boxes[0].title, basic::MessageTitle);
            EXPECT_TRUE(p.f().optBrushStyle[0].Value()) << c.name;
            EXPECT_FALSE(p.f().optBrushStyle[8].Value()) << c.name;
        }
    }
}

// The counterpart of the brush test for patterns, in two parts: nothing loaded, which is refused,
// and a picture loaded, which is accepted.
TEST(LeftPanel, ARefusedCustomPatternFallsBackToSolidAndTellsTheDocument) {
    {
        Panel p;
        // Starts from pattern 5, so that the fall back to pattern 0 is a change that can be seen.
        p.f().optFillPattern[5].SetValue(true);
        p.Take();
        p.f().optFillPattern[9].SetValue(true);
        EXPECT_EQ(p.Take(), std::vector<std::string>{"Notify_FillPattern 0"});
        ASSERT_EQ(p.boxes.size(), 1u);
        EXPECT_EQ(p.boxes[0].prompt, "No custom Pattern loaded yet.\r\n(To load a custom Pattern, click the Button).");
        EXPECT_EQ(p.boxes[0].title, basic::MessageTitle);
        EXPECT_TRUE(p.f().optFillPattern[0].Value());
    }
    {
        Panel p;
        // A blank picture of 32 x 32 pixels is enough. Unlike the brush, the pattern is accepted
        // with nothing drawn in it.
        p.f().picCustomPattern.SetScaleMode(forms::vbPixels);
        p.f().picCustomPattern.ResizeInnerPixels(32, 32);
        p.f().picCustomPattern.SetPictureFromImage();
        p.f().optFillPattern[9].SetValue(true);
        EXPECT_EQ(p.Take(), std::vector<std::string>{"Notify_FillPattern 9"});
        EXPECT_TRUE(p.boxes.empty());
    }
}

// Builds a cut-out lasso region straight in the viewport's inner state, without mouse events, and
// then tries to change the fill mode. The panel must go back to its old choice and the document
// must hear nothing.
TEST(LeftPanel, ALassoFillModeIsRefusedWhileALassoRegionFloats) {
    Panel p;
    auto& v = p.doc->Viewport;
    // Large enough to hold the whole outline below, whose points reach 90 across and 80 down.
    v.DIB.CreateBlankDIB(120, 100);
    v.SetMagnify(1);
    v.ViewportResize();
    v.SetCanvasOp(CanvasOpLasso);
    // A closed outline: the last point repeats the first, so the three corners take four entries,
    // and the count set below includes the repeated one.
    std::vector<gdi::POINT> pts = {{20, 10}, {90, 40}, {30, 80}, {20, 10}};
    Inner(v).LassoPoints() = pts;
    Inner(v).LassoPointCount() = static_cast<int32_t>(pts.size());
    // The points and their count must be in place before the cut. ASSERT stops here if it fails,
    // since without a region there would be nothing to refuse the change.
    ASSERT_TRUE(Inner(v).CutLassoRegion());
    Inner(v).LassoMade() = true;
    // Confirms the state the refusal depends on. Were no region floating, the option would simply
    // be accepted and the checks below would fail for a misleading reason.
    ASSERT_TRUE(v.RegionMoveReady());
    p.Take();
    p.f().optLassoFillMode[1].SetValue(true);
    // Covers the way back as well: putting the old option in place again must not be relayed to
    // the document.
    EXPECT_TRUE(p.Take().empty());
    EXPECT_TRUE(p.f().optLassoFillMode[0].Value());
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0].prompt, "Can't retroactively reset current lasso.");
    EXPECT_EQ(p.boxes[0].title, basic::AppTitle);
}

// A step goes to the next multiple of half the corner angle, 180 / n, cut to a whole number. For 3
// vertices that is 60, so 100 goes up to 120; for 6 it is 30, so 350 goes up to 360 and 15 down to
// 0; for 5 it is 36.
TEST(LeftPanel, PolygonAngleStepsFollowTheVertexCount) {
    struct StepCase {
        // The angle list runs from 0 to 360 in steps of one, so angle and result are both degrees
        // and list positions. Button 0 steps up, button 1 steps down.
        int vertexIndex, angle, button, result;
        // The state after the click. At 360 the way up is closed and at 0 the way down; everywhere
        // between both buttons stay open.
        bool upEnabled, downEnabled;
    };
    // Vertex list: 0..4 = 3, 4, 5, 6, 8.
    const StepCase cases[] = {
        {3, 180, 0, 210, true, true}, {3, 180, 1, 150, true, true}, {3, 350, 0, 360, false, true},
        {3, 15, 1, 0, true, false},   {4, 180, 0, 198, true, true}, {4, 180, 1, 176, true, true},
        {0, 100, 0, 120, true, true}, {2, 36, 1, 0, true, false},
    };
    Panel p;
    for (const StepCase& c : cases) {
        ResetPanel(p);
        auto& f = p.f();
        // The step buttons and the lists are enabled only in this draw method, so it has to be
        // chosen first.
        f.optPolygonDrawMethod[1].SetValue(true);
        f.cboPolygonSetting[0].SetListIndex(c.vertexIndex);
        // Must come after the vertex count: in this draw method a new count sets the angle back to
        // 180 and would overwrite the angle of the case.
        f.cboPolygonSetting[3].SetListIndex(c.angle);
        f.cmdAdjPolygonAngle[c.button].DoClick();
        EXPECT_EQ(f.cboPolygonSetting[3].ListIndex(), c.result) << c.vertexIndex << " " << c.angle;
        EXPECT_EQ(f.cmdAdjPolygonAngle[0].Enabled(), c.upEnabled) << c.vertexIndex << " " << c.angle;
        EXPECT_EQ(f.cmdAdjPolygonAngle[1].Enabled(), c.downEnabled) << c.vertexIndex << " " << c.angle;
    }
}

// Goes from the start method to the other and back. The step buttons are switched in both
// directions, so the way back is checked as well as the way there.
TEST(LeftPanel, ThePolygonPanelFollowsTheDrawMethod) {
    Panel p;
    auto& f = p.f();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.cboPolygonSetting[i].Enabled());
    EXPECT_FALSE(f.picPolygonAutoSpecimen.Visible());
    f.optPolygonDrawMethod[1].SetValue(true);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.cboPolygonSetting[i].Enabled());
    EXPECT_TRUE(f.picPolygonAutoSpecimen.Visible());
    // Both are open because the angle starts at 180, away from either end of its list.
    EXPECT_TRUE(f.cmdAdjPolygonAngle[0].Enabled());
    EXPECT_TRUE(f.cmdAdjPolygonAngle[1].Enabled());
    f.optPolygonDrawMethod[0].SetValue(true);
    EXPECT_FALSE(f.cmdAdjPolygonAngle[0].Enabled());
    EXPECT_FALSE(f.cmdAdjPolygonAngle[1].Enabled());
    EXPECT_FALSE(f.picPolygonAutoSpecimen.Visible());
}

// The cast makes the colour unsigned, so that it compares with literals such as 0x8080FFu without
// mixing signs. x and y are points inside the specimen picture.
uint32_t SpecimenAt(frmOrvikmain& f, int x, int y) {
    return static_cast<uint32_t>(f.picPolygonAutoSpecimen.Point(x, y));
}

// Reads single pixels where a wrong radius, angle or fill would show. The centre is (22, 22) and
// the outer radius 18, which puts the top corner at 22 - 18 = 4.
TEST(LeftPanel, ThePolygonSpecimen) {
    {
        // Start values: a hexagon outline with its first vertex at the top centre (22, 4).
        Panel p;
        auto& f = p.f();
        f.optPolygonDrawMethod[1].SetValue(true);
        EXPECT_EQ(SpecimenAt(f, 22, 5), 0x8080FFu);
        // One pixel above the top corner at y = 4 there must still be background; a larger radius
        // or a shifted centre would colour it.
        EXPECT_EQ(SpecimenAt(f, 22, 3), 0xC0C0C0u);
        EXPECT_EQ(SpecimenAt(f, 22, 22), 0xC0C0C0u);  // a ring: the middle stays clear
        // The second operation fills the shape, so the same middle pixel that was clear now has
        // the first colour.
        f.cboPolygonOperationType.SetListIndex(1);
        EXPECT_EQ(SpecimenAt(f, 22, 22), 0x8080FFu);
    }
    {
        // A first colour equal to the background is drawn in a darker grey.
        Panel p;
        auto& f = p.f();
        f.optPolygonDrawMethod[1].SetValue(true);
        f.SetOptionFrame(3);
        // updateColorToUse takes the colour from here and writes it to the swatch the two flags
        // name. With only the first flag raised it goes to the first swatch, the one the specimen
        // is drawn in.
        basOrvikMain::FirstColor = 0xC0C0C0;
        basOrvikMain::ColorChartForFirst = -1;
        basOrvikMain::ColorChartForSecond = 0;
        f.updateColorToUse();
        // The same pixel as at the start. Drawn in 0xC0C0C0 it could not be told from the
        // background, so the grey that replaces it is the proof.
        EXPECT_EQ(SpecimenAt(f, 22, 5), 0xA0A0A0u);
    }
    {
        // 5 vertices, concave 0.5: a 10-point star with inner radius round(0.25 x 18) = 4. The
        // inner points come first, at angle 90 + 180 degrees (upwards): (22, 18).
        Panel p;
        auto& f = p.f();
        f.optPolygonDrawMethod[1].SetValue(true);
        // Filled, so that points inside the star can be probed and not just its edge.
        f.cboPolygonOperationType.SetListIndex(1);
        // Position 2 is 5 vertices. The next line takes position 5 of the concave list, which
        // falls from 1 in steps of 0.1 and so reads 0.5 there.
        f.cboPolygonSetting[0].SetListIndex(2);
        f.cboPolygonSetting[2].SetListIndex(5);
        EXPECT_EQ(SpecimenAt(f, 22, 20), 0x8080FFu);  // inside the inner pentagon
        // The inner point lies at y = 22 - 4 = 18, so y = 16 is just outside the star. A plain
        // pentagon or a wrong inner radius would colour it.
        EXPECT_EQ(SpecimenAt(f, 22, 16), 0xC0C0C0u);  // between two spikes, above the inner point
        // One outer spike points straight down, to (22, 40).
        EXPECT_EQ(SpecimenAt(f, 22, 35), 0x8080FFu);
        // Level with the pixel before but 6 to the right: the spike narrows towards its tip and
        // must not reach this far.
        EXPECT_EQ(SpecimenAt(f, 28, 35), 0xC0C0C0u);
    }
}

// These checks concern the panel alone and so run without a document: showing and hiding dependent
// controls must not hang on one being open.
TEST(LeftPanel, DependentControlsOfTheOptionFrames) {
    Panel p(false);
    auto& f = p.f();
    // Stamp texture weight only with a texture style.
    EXPECT_FALSE(f.cboStampTextureWeight.Visible());
    f.cboStampStyle.SetListIndex(1);
    EXPECT_TRUE(f.cboStampTextureWeight.Visible());
    EXPECT_TRUE(f.lblStampTextureWeight.Visible());
    EXPECT_EQ(f.cboStampTextureWeight.Text(), "0.7");
    f.cboStampStyle.SetListIndex(0);
    EXPECT_FALSE(f.cboStampTextureWeight.Visible());
    // Round cap only while the arc is antialiased.
    EXPECT_TRUE(f.ckbArcAARoundCap.Visible());
    // Switches the arc's smoothing off; the round cap option has no use then and must disappear
    // with it.
    f.ckbArcAntialiasing.SetValue(forms::vbUnchecked);
    EXPECT_FALSE(f.ckbArcAARoundCap.Visible());
    // Erase hint.
    f.SetOptionFrame(1);
    EXPECT_EQ(f.lblEraseTool.Caption(), "i.e. Use that as for new file");
    EXPECT_TRUE(f.imgToErasePaintWhite.Visible());
    f.cboErasePaintColorRef.SetListIndex(1);
    EXPECT_EQ(f.lblEraseTool.Caption(), "i.e. Use 2nd selected color");
    EXPECT_FALSE(f.imgToErasePaintWhite.Visible());
    // Line types 4, 5 and 7 are never offered; 8 is the start.
    for (int i = 0; i <= 10; ++i) {
        // Visible and Enabled are both checked, so a type that is not offered can be neither seen
        // nor chosen. The button stays in the array, which keeps the other indices equal to the
        // line type numbers.
        const bool offered = i != 4 && i != 5 && i != 7;
        EXPECT_EQ(f.optLineType[i].Visible(), offered) << i;
        EXPECT_EQ(f.optLineType[i].Enabled(), offered) << i;
        EXPECT_EQ(f.optLineType[i].Value(), i == 8) << i;
    }
}

// Compares the frame with the panel descriptions item by item: caption, container, position and
// tip. A control that is moved or renamed must be changed in the description and not just in the
// frame.
TEST(LeftPanel, TheOptionFramesStandAsTheToolsDescribeThem) {
    Panel p(false);
    auto& f = p.f();
    int placed = 0;
    for (int i = 0; i < kToolPanels; ++i) {
        const ToolPanel& panel = ToolPanelOf(static_cast<ToolPanelId>(i));
        EXPECT_EQ(f.fraOption[i].Caption(), panel.caption) << i;
        for (const ToolPanelItem& item : panel.items) {
            // Looks the control up by the name in the description. An unknown name gives null, as
            // the last check of this test shows, so a misspelt one stops here before it is
            // dereferenced.
            forms::Control* c = f.ToolPanelControl(item.control);
            ASSERT_NE(c, nullptr) << item.control;
            EXPECT_EQ(c->Container(), &f.fraOption[i]) << item.control;
            // Descriptions are in pixels and controls in twips. At 15 twips to the pixel, as the
            // picture sizes in SetOptionFrameShowsOneFrameAndSizesItsPictures assume, x = 10
            // stands at 150.
            EXPECT_EQ(c->Left(), forms::PixelsToTwips(item.x)) << item.control;
            EXPECT_EQ(c->Top(), forms::PixelsToTwips(item.y)) << item.control;
            // Without a tip in the description nothing is checked; the control may still have one
            // of its own.
            if (item.tip) {
                EXPECT_EQ(c->ToolTipText(), item.tip) << item.control;
            }
            ++placed;
        }
    }
    // Keeps the loops above from passing on empty descriptions: with no items they would check
    // nothing and still succeed.
    EXPECT_GT(placed, 100);
    // A few as the user sees them.
    EXPECT_EQ(f.lblSpray[0].Caption(), "Density");
    EXPECT_EQ(f.optBrushStyle[8].Caption(), "Custom");
    EXPECT_EQ(f.optLineType[6].Caption(), "Solid  (> one end)");
    EXPECT_EQ(f.cmdColorPickDesktop.Caption(), "From Desktop");
    // Sits in a picture container and not directly on an option frame.
    EXPECT_EQ(f.cmdRegionOperation[0].Container(), &f.picContainer[10]);
    EXPECT_EQ(f.ToolPanelControl("noSuchControl"), nullptr);
}

// Checks the count, the first entry and the selection of each list. Other tests choose by
// position, so an entry added or removed in front would change what their numbers mean.
TEST(LeftPanel, ListsStartAtTheirDefaults) {
    Panel p(false);
    auto& f = p.f();
    struct ListCase {
        const char* name;
        // A reference into the frame, so the cases are valid only as long as the panel above them
        // lives.
        forms::ComboBox& list;
        int count;
        // Compared exactly, leading blanks included: brush size 1 is "  1", padded to three
        // places.
        std::string first, selected;
    };
    // The counts follow from the ranges in steps of one: angles 0 to 360 make 361 entries, and 10
    // to 400 makes 391 for base line and span. The selected text is the first value plus the start
    // position, such as 2 + 4 = 6 for the amplitude.
    const ListCase cases[] = {
        {"magnify", f.cboMagnify, 8, "1", "1"},
        {"glass", f.cboGlass, 7, "2", "3"},
        {"brush size", f.cboBrushSize, 20, "  1", "  3"},
        {"brush opacity", f.cboBrushTranslucencyPercent, 20, "100", "100"},
        {"erase colour", f.cboErasePaintColorRef, 2, "Use White", "Use White"},
        {"filter type", f.cboFilterPixelsType, 3, "Smooth", "Smooth"},
        {"filter weight", f.cboFilterPixelsWeight, 4, "Heavier", "Heavy"},
        {"spray density", f.cboSprayDensity, 3, "Low", "Medium"},
        {"spray opacity", f.cboSprayTranslucencyPercent, 20, "100", "100"},
        {"brush shape", f.cboCustomBrushShape, 2, "As Oval", "As Oval"},
        {"apply manner", f.cboCustomBrushApplyManner, 2, "Normal", "Normal"},
        {"polygon operation", f.cboPolygonOperationType, 2, " 1.    Outline", " 1.    Outline"},
        {"vertices", f.cboPolygonSetting[0], 5, "3", "6"},
        {"radius", f.cboPolygonSetting[1], 186, "15", "50"},
        {"concave", f.cboPolygonSetting[2], 9, "1", "1"},
        {"angle", f.cboPolygonSetting[3], 361, "0", "180"},
        {"amplitude", f.cboAmplitude, 29, "2", "6"},
        {"cycles", f.cboNumOfCycle, 30, "1", "5"},
        {"base line", f.cboRectangleRotatedBaseLineLength, 391, "10", "100"},
        {"span", f.cboOvalRotatedBaseSpan, 391, "10", "120"},
        {"stamp style", f.cboStampStyle, 3, "Stamp Original", "Stamp Original"},
        {"texture weight", f.cboStampTextureWeight, 10, "0.1", "0.7"},
        {"mark pen", f.cboLassoMarkPen, 2, "Use Fine Mark Pen", "Use Fine Mark Pen"},
    };
    for (const ListCase& c : cases) {
        EXPECT_EQ(c.list.ListCount(), c.count) << c.name;
        EXPECT_EQ(c.list.List(0), c.first) << c.name;
        EXPECT_EQ(c.list.Text(), c.selected) << c.name;
    }
    // Last entries, which pin the spacing: the vertices jump from 6 to 8, opacity falls by 5 to
    // 100 - 19 x 5 = 5, and the concave factor falls by 0.1 to 1 - 8 x 0.1 = 0.2.
    EXPECT_EQ(f.cboPolygonSetting[0].List(4), "8");
    EXPECT_EQ(f.cboBrushTranslucencyPercent.List(19), "5");
    EXPECT_EQ(f.cboPolygonSetting[2].List(8), "0.2");
}

// Makes everything that the call must clear visible first, so that each later check sees a change
// and not a start value.
TEST(LeftPanel, FlatAllToolsImagesClearsTheChoiceAndTheFrames) {
    Panel p;
    auto& f = p.f();
    for (int i = 0; i < 20; ++i) f.imgTools[i].SetAppearance(1);
    f.shpTool[0].SetVisible(true);
    f.shpTool[1].SetVisible(true);
    f.picGridContainer.SetVisible(true);
    f.SetOptionFrame(4);
    EXPECT_TRUE(f.fraOption[4].Visible());
    // Drops whatever the preparation relayed, so that the last check sees just the notices of the
    // call under test.
    p.Take();
    f.FlatAllToolsImages();
    // Stops at 18, although the preparation raised 20 images; the look of image 19 after the call
    // is left open.
    for (int i = 0; i <= 18; ++i) EXPECT_EQ(f.imgTools[i].Appearance(), 0) << i;
    EXPECT_FALSE(f.shpTool[0].Visible());
    EXPECT_FALSE(f.shpTool[1].Visible());
    EXPECT_FALSE(f.picGridContainer.Visible());
    for (int i = 0; i <= 12; ++i) EXPECT_FALSE(f.fraOption[i].Visible()) << i;
    // Exactly one notice: clearing the choice puts the document into scrolling and tells it
    // nothing else.
    EXPECT_EQ(p.Take(), std::vector<std::string>{"Notify_SetScrollOp"});
}

// Each round starts with the frame of the round before still shown, so it also proves that the old
// frame is hidden. -1 comes first and must show none.
TEST(LeftPanel, SetOptionFrameShowsOneFrameAndSizesItsPictures) {
    Panel p(false);
    auto& f = p.f();
    for (int shown = -1; shown <= 12; ++shown) {
        f.SetOptionFrame(shown);
        for (int i = 0; i <= 12; ++i) EXPECT_EQ(f.fraOption[i].Visible(), i == shown) << shown << " " << i;
    }
    f.SetOptionFrame(0);
    // Width is the outer size in twips: 36 pixels x 15. The border takes 2 pixels on each side,
    // which leaves the inner 32 that the brush pictures need.
    EXPECT_EQ(f.picCustomBrush.Width(), 36 * 15);
    EXPECT_EQ(f.picCustomBrush.ScaleWidth(), 32);
    EXPECT_EQ(f.picCustomBrushMask.ScaleHeight(), 32);
    f.SetOptionFrame(8);
    // The same sum for the stamp: 100 pixels outside, less a border of 4, leaves 96 inside.
    EXPECT_EQ(f.picStamp.Height(), 100 * 15);
    EXPECT_EQ(f.picStamp.ScaleWidth(), 96);
    EXPECT_EQ(f.picStampMask.ScaleHeight(), 96);
}

TEST(ZoomControls, BrushSizeStepsAndTheirButtons) {
    Panel p(false);
    auto& f = p.f();
    // Position 19 is size 20, the last of the list, so the button for a larger brush closes and
    // the other stays open.
    f.cboBrushSize.SetListIndex(19);
    EXPECT_FALSE(f.cmdAdjBrushSize[0].Enabled());
    EXPECT_TRUE(f.cmdAdjBrushSize[1].Enabled());
    // Opened by hand so that the click gets through to its handler. The size must stay at 19 all
    // the same: the handler has its own limit and does not lean on the disabled button.
    f.cmdAdjBrushSize[0].SetEnabled(true);
    f.cmdAdjBrushSize[0].DoClick();
    EXPECT_EQ(f.cboBrushSize.ListIndex(), 19);
    // The pencil sets size 1, the other end of the list, where the two buttons change roles.
    f.imgPencil.Click.Raise();
    EXPECT_EQ(f.cboBrushSize.ListIndex(), 0);
    EXPECT_TRUE(f.cmdAdjBrushSize[0].Enabled());
    EXPECT_FALSE(f.cmdAdjBrushSize[1].Enabled());
    // The buttons follow the list also while code sets it silently.
    basOrvikMain::SuppressControlEvents = -1;
    // The flag stops the relay to the document but not the upkeep of the step buttons, which would
    // otherwise still show the state of the first entry.
    f.cboBrushSize.SetListIndex(5);
    basOrvikMain::SuppressControlEvents = 0;
    EXPECT_TRUE(f.cmdAdjBrushSize[0].Enabled());
    EXPECT_TRUE(f.cmdAdjBrushSize[1].Enabled());
}

// With size 1 already chosen the pencil changes nothing, so no relay follows. From the start size
// 3 the same click gives "Notify_BrushSize 1".
TEST(ZoomControls, PencilAtSizeOneDoesNothing) {
    Panel p;
    p.f().cboBrushSize.SetListIndex(0);
    p.Take();
    p.f().imgPencil.Click.Raise();
    EXPECT_TRUE(p.Take().empty());
}

// The failure to read the text ends in the same message as a failed enlargement, although that
// speaks of size and memory. The document must not be asked to zoom.
TEST(ZoomControls, AZoomTextThatIsNoNumberFailsWithTheMessage) {
    Panel p;
    auto& f = p.f();
    // View mode, since only there the zoom buttons take their scale from the text box.
    f.fraPaintMagnify.SetVisible(false);
    f.fraViewMagnify.SetVisible(true);
    f.txbZoomScale.SetText("x");
    f.cmdZoom[3].DoClick();
    EXPECT_TRUE(p.Take().empty());
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0].prompt, "Failed to zoom in, probably due to size/memory limit of enlarged image.");
    EXPECT_EQ(p.boxes[0].title, basic::AppTitle);
}

TEST(ColourPanel, UpdateColorToUseWritesTheSwatchTheFlagsName) {
    Panel p;
    auto& f = p.f();
    // Black and white leaves the flags on the second swatch: a later chart pick goes there.
    f.imgBlackAndWhite.Click.Raise();
    // Also serves as the start for what follows: both swatches are known, so a write to the wrong
    // one can be told.
    EXPECT_EQ(f.picColorToUse[0].BackColor, 0x000000u);
    EXPECT_EQ(f.picColorToUse[1].BackColor, 0xFFFFFFu);
    EXPECT_EQ(basOrvikMain::TextLastTextColor, 0);
    p.Take();
    // Despite its name this is only the picked colour on its way to a swatch. The flags decide
    // which one, here the second.
    basOrvikMain::FirstColor = 0x123456;
    f.updateColorToUse();
    EXPECT_EQ(f.picColorToUse[1].BackColor, 0x123456u);
    EXPECT_EQ(f.picColorToUse[0].BackColor, 0x000000u);
    // Only the swatch that was written is reported; the first colour's notice must not come with
    // it.
    EXPECT_EQ(p.Take(), std::vector<std::string>{"Notify_SecondColor 123456"});
    // With neither flag nothing happens.
    basOrvikMain::ColorChartForFirst = basOrvikMain::ColorChartForSecond = 0;
    // A new colour, so that a write to either swatch would show against 000000 and 123456.
    basOrvikMain::FirstColor = 0x654321;
    f.updateColorToUse();
    EXPECT_EQ(f.picColorToUse[0].BackColor, 0x000000u);
    EXPECT_EQ(f.picColorToUse[1].BackColor, 0x123456u);
    EXPECT_TRUE(p.Take().empty());
    // The chart for the second colour sets the flags that way.
    f.cmdColorChart[1].DoClick();
    EXPECT_EQ(basOrvikMain::ColorChartForFirst, 0);
    EXPECT_EQ(basOrvikMain::ColorChartForSecond, -1);
    // The button for the first colour turns both flags round again. It must clear the other flag
    // as well as raise its own, or a pick would have two targets.
    f.cmdPaletteWebSafe[0].DoClick();
    EXPECT_EQ(basOrvikMain::ColorChartForFirst, -1);
    EXPECT_EQ(p.charts, (std::vector<ColorChartPanel>{ColorChartPanel::General, ColorChartPanel::WebSafe}));
}

// With a document the same button hands the work over with do_cmdPalette256Click. Without one
// there is no palette to show, so the frame opens the chart itself on a new one.
TEST(ColourPanel, ThePaletteButtonWithoutADocumentOpensANewCustomPalette) {
    Panel p(false);
    p.f().cmdPalette256[1].DoClick();
    EXPECT_EQ(basOrvikMain::ColorChartForSecond, -1);
    EXPECT_EQ(p.charts, std::vector<ColorChartPanel>{ColorChartPanel::NewPalette});
}

// Uses the real chart. For each button it opens the chart, picks one cell and checks that the
// colour lands in that button's swatch and nowhere else.
TEST(ColourPanel, EachChartButtonOpensTheRegisteredChartWhosePicksReachThatSwatch) {
    // Declared before the panel and so destroyed after it. It has to note the registry before the
    // real windows are registered, because the panel's own copy is taken only afterwards.
    testutil::Restore keep;
    testutil::KeepNamedWindows(keep);
    // Picking a colour and closing the chart change these globals, so their values are kept for
    // the tests that follow.
    keep.Keep(basOrvikMain::FirstColor);
    keep.Keep(basOrvikMain::ColorChartLeft);
    keep.Keep(basOrvikMain::ColorChartTop);
    basColourWindows::RegisterColourWindows();
    // Without a document, so that the palette button opens the chart itself instead of passing the
    // click on.
    Panel p(false);
    frmOrvikmain& f = p.f();
    struct Case {
        const char* what;
        forms::ControlArray<forms::CommandButton>& buttons;
        int index, panel;
        // The halves aim at the middle of a cell, away from its borders: x = 15.5 lies in column
        // 15 and y = 2.5 in row 2, counted from 0.
        float x, y;  // a cell of the panel's grid
        // Red is the low byte, so 0x0000FF is pure red and 0x800000 a dark blue.
        uint32_t picked;
    } cases[] = {
        {"cmdColorChart", f.cmdColorChart, 0, 0, 15.5f, 2.5f, 0x800000},
        {"cmdColorChart", f.cmdColorChart, 1, 0, 4.5f, 2.5f, 0x5E9EDD},
        {"cmdPaletteWebSafe", f.cmdPaletteWebSafe, 0, 2, 6.5f, 26.5f, 0x330000},
        {"cmdPaletteWebSafe", f.cmdPaletteWebSafe, 1, 2, 3.5f, 4.5f, 0x0000FF},
        {"cmdPalette256", f.cmdPalette256, 1, 1, 0.5f, 0.5f, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        // Two marks that differ from each other and from the picked colours, so that the swatch
        // which must stay untouched can be checked too.
        f.picColorToUse[0].BackColor = 0x010101;
        f.picColorToUse[1].BackColor = 0x020202;
        c.buttons[c.index].DoClick();
        ASSERT_TRUE(forms::IsFormLoaded<frmOrvikColorChart>()) << c.what << c.index;
        frmOrvikColorChart& chart = forms::Default<frmOrvikColorChart>();
        ASSERT_TRUE(chart.fraChart[c.panel].Visible()) << c.what << c.index;
        // Each panel of the chart has its own grid, and the mouse event must go to the one that is
        // showing.
        forms::PictureBox& grid = c.panel == 0   ? chart.picColorChart[0]
                                  : c.panel == 1 ? chart.picCustom
                                                 : chart.picWebSafePalette;
        if (c.panel == 0) {
            // The general panel opens with the colour of the swatch it was called for, so the mark
            // tells which swatch the frame passed on.
            EXPECT_EQ(chart.picColorToUse.BackColor, c.index == 0 ? 0x010101u : 0x020202u);
        }
        grid.MouseUp.Raise(forms::vbLeftButton, 0, c.x, c.y);
        EXPECT_EQ(f.picColorToUse[c.index].BackColor, c.picked) << c.what << c.index;
        EXPECT_EQ(f.picColorToUse[1 - c.index].BackColor, c.index == 0 ? 0x020202u : 0x010101u) << c.what << c.index;
    }
    EXPECT_TRUE(p.boxes.empty());
    // The frame's shut-down closes the chart first, so that its place is written with the settings.
    forms::Default<frmOrvikColorChart>().Move(450, 600, 2790, 7440);
    // Called here and not left to the panel's destructor, because the settings file has to be read
    // while the work folder still exists.
    f.Unload();
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikColorChart>());
    // Start values that differ from the expected place, so a read that finds nothing cannot pass.
    int32_t left = -1, top = -1;
    // ProgramFolder is the panel's work folder. The name is simply appended, so the folder's path
    // must end with a separator.
    basINI::ReadColorChartPos(left, top, basOrvikMain::ProgramFolder + "OrvikPaint.ini");
    EXPECT_EQ(left, 450);
    EXPECT_EQ(top, 600);
}

// Checks the texts against fixed results and the way they are reached: two views by mouse and one
// copy by picture. The colour values window is replaced by a recorder.
TEST(ColourPanel, ColourValues) {
    struct ValuesCase {
        uint32_t colour;
        std::vector<std::string> lines;
    };
    // Red is the low byte: 0xFF8000 is R 0, G 128, B 255. K is 255 minus the largest part, and C,
    // M and Y are what is left: for 0x204080, K = 255 - 128 = 127, M = 255 - 64 - 127 = 64, Y =
    // 255 - 32 - 127 = 96. Hex parts are not padded, so 15 is "F".
    const ValuesCase cases[] = {
        {0xFF8000,
         {"Color Value:  16744448", "RGB ( 0,  128,  255 )   /   hex  0,  80,  FF", "HLS:     H = 210   L = 120   S = 240",
          "CMYK:   C = 255   M = 127   Y = 0   K = 0", "YCbCr:   Y = 106   Cb = 203   Cr = 63", "HTML   #0080FF"}},
        {0x808080,
         {"Color Value:  8421504", "RGB ( 128,  128,  128 )   /   hex  80,  80,  80", "HLS:     H = 0   L = 120   S = 0",
          "CMYK:   C = 0   M = 0   Y = 0   K = 127", "YCbCr:   Y = 126   Cb = 128   Cr = 128", "HTML   #808080"}},
        // The chart's unscaled CMYK, not the scaled one of the CMYK class (M 128, Y 191 there).
        {0x204080,
         {"Color Value:  2113664", "RGB ( 128,  64,  32 )   /   hex  80,  40,  20", "HLS:     H = 20   L = 75   S = 144",
          "CMYK:   C = 0   M = 64   Y = 96   K = 127", "YCbCr:   Y = 84   Cb = 104   Cr = 158", "HTML   #804020"}},
        // A hue of half a degree is written 1: the format rounds halves away from zero.
        {0x0F11FF,
         {"Color Value:  987647", "RGB ( 255,  17,  15 )   /   hex  FF,  11,  F", "HLS:     H = 1   L = 127   S = 240",
          "CMYK:   C = 0   M = 238   Y = 240   K = 0", "YCbCr:   Y = 92   Cb = 92   Cr = 233", "HTML   #FF110F"}},
    };
    struct Shown {
        int32_t colour;
        int16_t mode;
        std::string text;
    };
    // Declared before the registration whose callback writes to it, so that it is still alive when
    // that registration ends.
    std::vector<Shown> shown;
    auto values = testutil::ScopedNamedWindow::Hosted<ColorValuesRequest>(
        "frmOrvikColorValues", [&](ColorValuesRequest& request) {
            // Joined the same way as the expected text below, with a line end after the last line
            // too, so one comparison covers wording, order and number of lines.
            std::string text;
            for (const std::string& line : request.lines) text += line + "\r\n";
            shown.push_back({int32_t(request.colour), int16_t(request.copyMode ? 1 : 0), text});
        });
    for (const ValuesCase& c : cases) {
        Panel p(false);
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\r\n";
        // Any button but the right one on either swatch views its colour; the copy picture
        // copies the first colour's.
        p.f().picColorToUse[1].BackColor = c.colour;
        // The other swatch holds a different colour, so reading the wrong one would give a wrong
        // text. The two change places before the second click.
        p.f().picColorToUse[0].BackColor = 0x010203;
        shown.clear();
        p.f().picColorToUse[1].MouseUp.Raise(forms::vbLeftButton, 0, 1.0f, 1.0f);
        p.f().picColorToUse[1].BackColor = 0x010203;
        p.f().picColorToUse[0].BackColor = c.colour;
        p.f().picColorToUse[0].MouseUp.Raise(forms::vbMiddleButton, 0, 1.0f, 1.0f);
        p.f().imgCopyColorValues.Click.Raise();
        // The values must go to their own window; a message box here would mean that something
        // failed.
        EXPECT_TRUE(p.boxes.empty());
        // One showing each for the left click, the middle click and the copy picture, in this
        // order. ASSERT, because the loop below reads all three.
        ASSERT_EQ(shown.size(), 3u);
        // The two clicks ask only to view, and the copy picture asks to copy.
        const int16_t modes[3] = {0, 0, 1};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shown[size_t(i)].text, expected) << i;
            EXPECT_EQ(shown[size_t(i)].colour, int32_t(c.colour)) << i;
            EXPECT_EQ(shown[size_t(i)].mode, modes[i]) << i;
        }
        // Only the first colour goes to the copy picture.
        p.f().picColorToUse[0].BackColor = 0x000000;
        shown.clear();
        p.f().imgCopyColorValues.Click.Raise();
        ASSERT_EQ(shown.size(), 1u);
        // The second swatch still holds 0x010203, so a 0 can only have come from the first.
        EXPECT_EQ(shown[0].colour, 0);
    }
}

}  // namespace

}  // namespace test_left_panel
