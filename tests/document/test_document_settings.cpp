// The main window's tool settings in a document's canvas: the relays, the push and the custom
// brush, pattern and stamp.
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "document/frmOrvikStampOrBrush.h"
#include "platform/basic/numeric.h"
#include "tests/document/settings_fixture.h"
#include "text/text_request.h"

namespace test_document_settings {

namespace {

using doc_test::TestFrame;
using O = IMainFrame::ToolOption;
using Pic = IMainFrame::ToolPicture;
using settings_test::DrawMask;
using settings_test::DrawSolid;
using settings_test::PixelOf;
using settings_test::SettingsDocument;
using settings_test::SettingsTest;

// One tool setting: how the user changes the frame's control, how the frame relays it, where the
// canvas keeps it, the value it must hold then, whether the relay needs an image, and whether the
// activation's push copies it too.
struct Setting {
    // The text before the first space is the relay's name. The four "PolygonSetting n" rows
    // therefore count as one relay, told apart only by the index they pass.
    const char* name;
    std::function<void(TestFrame&)> set;
    // Some relays pass nothing or a fixed index, others pass what the frame's control holds at
    // that moment. The relay must therefore run after set on the same frame.
    std::function<void(frmOrvikPaint&, TestFrame&)> relay;
    // Getters of several types are widened to double so that one comparison serves every row.
    // Colours and 16-bit numbers fit exactly. Values the canvas keeps in single precision need
    // their expected number written as double(0.7f), because 0.7 itself would not compare equal.
    std::function<double(ucViewport&)> read;
    // It must differ from what the canvas holds just before the relay, or the relay test stops at
    // that row. On/off settings go in as -1 but read back as 1.
    double expected;
    // When true, a document without a bitmap must keep its old value after the relay. When false,
    // the relay works there too.
    bool imageOnly;
    // It is false just for the three rows that read CanvasOp. The push test does not check the
    // current canvas operation as one of the copied settings.
    bool pushed;
    // Puts a canvas where the relay has something to change (most rows need nothing).
    std::function<void(frmOrvikPaint&, TestFrame&)> prime = nullptr;
};

// Turns a tick into the -1 and 0 that the relays take for on and off.
int16_t Tick(const TestFrame& f, O o) { return f.ToolOptionTicked(o) ? -1 : 0; }

// The table behind both the relay test and the push test. It is built on the first call and then
// shared, so the rows must not keep state of their own; whatever they change lives in the frame or
// the document passed in.
const std::vector<Setting>& Settings() {
    // Rows run in this order on the same canvases, so an earlier row can decide what a later one
    // finds. SetScrollOp leaves the hand scroll operation, which lets EraseOrFilterPixels see a
    // change. The chosen values avoid special cases: brush style 3 leaves the opacity list free,
    // and pattern 4 and style 3 need no custom picture, unlike 9 and 8.
    static const std::vector<Setting> rows = {
        {"SetScrollOp", [](TestFrame&) {}, [](frmOrvikPaint& d, TestFrame&) { d.Notify_SetScrollOp_FromMDI(); },
         [](ucViewport& v) { return v.CanvasOp(); }, CanvasOpHandScroll, false, false,
         [](frmOrvikPaint& d, TestFrame&) { d.Viewport.SetCanvasOp(CanvasOpFilterPixels); }},
        {"BrushSize", [](TestFrame& f) { f.SetToolOptionIndex(O::BrushSize, 6); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_BrushSize_FromMDI(); },
         [](ucViewport& v) { return v.BrushSize(); }, 7, false, true},
        {"CustomBrushShape", [](TestFrame& f) { f.SetToolOptionIndex(O::CustomBrushShape, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_CustomBrushShape_FromMDI(); },
         [](ucViewport& v) { return v.CustomBrushShape(); }, 1, false, true},
        {"CustomBrushApplyManner", [](TestFrame& f) { f.SetToolOptionIndex(O::CustomBrushApplyManner, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_CustomBrushApplyManner_FromMDI(); },
         [](ucViewport& v) { return v.CustomBrushApplyManner(); }, 1, false, true},
        {"EraseOrFilterPixels", [](TestFrame& f) { f.SetToolOptionIndex(O::EraseOrFilterPixels, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_EraseOrFilterPixels_FromMDI(1); },
         [](ucViewport& v) { return v.CanvasOp(); }, CanvasOpFilterPixels, false, false},
        {"ErasePaintColorRef", [](TestFrame& f) { f.SetToolOptionIndex(O::ErasePaintColorRef, 1); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_ErasePaintColorRef_FromMDI(f.ToolOptionIndex(O::ErasePaintColorRef)); },
         [](ucViewport& v) { return v.ErasePaintColorRef(); }, 1, false, true},
        {"FilterPixelsType", [](TestFrame& f) { f.SetToolOptionIndex(O::FilterPixelsType, 2); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_FilterPixelsType_FromMDI(f.ToolOptionIndex(O::FilterPixelsType)); },
         [](ucViewport& v) { return v.FilterPixelsType(); }, 2, false, true},
        {"FilterPixelsWeight", [](TestFrame& f) { f.SetToolOptionIndex(O::FilterPixelsWeight, 3); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_FilterPixelsWeight_FromMDI(f.ToolOptionIndex(O::FilterPixelsWeight)); },
         [](ucViewport& v) { return v.FilterPixelsWeight(); }, 3, false, true},
        {"PolygonOperationType", [](TestFrame& f) { f.SetToolOptionIndex(O::PolygonOperationType, 2); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_PolygonOperationType_FromMDI(); },
         [](ucViewport& v) { return v.PolygonOperationType(); }, 2, true, true},
        {"PolygonDrawMethod", [](TestFrame& f) { f.SetToolOptionIndex(O::PolygonDrawMethod, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_PolygonDrawMethod_FromMDI(1); },
         [](ucViewport& v) { return v.PolygonDrawMethod(); }, 1, true, true},
        {"PolygonSetting 0", [](TestFrame& f) { f.SetToolOptionIndex(O::PolygonVertices, 3); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_PolygonSetting_FromMDI(0); },
         [](ucViewport& v) { return v.PolygonNumPoints(); }, 6, true, true},
        {"PolygonSetting 1", [](TestFrame& f) { f.SetToolOptionIndex(O::PolygonRadius, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_PolygonSetting_FromMDI(1); },
         [](ucViewport& v) { return v.PolygonRadius(); }, 75, true, true},
        {"PolygonSetting 2", [](TestFrame& f) { f.SetToolOptionIndex(O::PolygonConcave, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_PolygonSetting_FromMDI(2); },
         [](ucViewport& v) { return v.PolygonConcaveFactor(); }, double(0.7f), true, true},
        {"PolygonSetting 3", [](TestFrame& f) { f.SetToolOptionIndex(O::PolygonAngle, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_PolygonSetting_FromMDI(3); },
         [](ucViewport& v) { return v.PolygonAngle(); }, 45, true, true},
        {"ColorToUse", [](TestFrame& f) { f.drawingColor[0] = 0x123456; },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_ColorToUse_FromMDI(); },
         [](ucViewport& v) { return v.ColorToUse(); }, 0x123456, false, true},
        {"SecondColor", [](TestFrame& f) { f.drawingColor[1] = 0x654321; },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_SecondColor_FromMDI(); },
         [](ucViewport& v) { return v.SecondColor(); }, 0x654321, true, true},
        {"No_BezierOp", [](TestFrame&) {}, [](frmOrvikPaint& d, TestFrame&) { d.Notify_No_BezierOp_FromMDI(); },
         [](ucViewport& v) { return v.CanvasOp(); }, CanvasOpHandScroll, false, false,
         [](frmOrvikPaint& d, TestFrame& f) {
             // The relay acts only on a canvas that is in the Bezier operation, so without this it
             // would leave the operation alone and the row would prove nothing.
             d.Viewport.SetCanvasOp(CanvasOpBezier);
             f.toolChosen[6] = true;
         }},
        {"FillPattern", [](TestFrame& f) { f.SetToolOptionIndex(O::FillPattern, 4); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_FillPattern_FromMDI(4); },
         [](ucViewport& v) { return v.FillPattern(); }, 4, true, true},
        {"BrushStyle", [](TestFrame& f) { f.SetToolOptionIndex(O::BrushStyle, 3); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_BrushStyle_FromMDI(3); },
         [](ucViewport& v) { return v.BrushStyle(); }, 3, true, true},
        {"BrushTranslucencyPercent", [](TestFrame& f) { f.SetToolOptionIndex(O::BrushTranslucencyPercent, 3); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_BrushTranslucencyPercent_FromMDI(); },
         [](ucViewport& v) { return v.BrushTranslucencyPercent(); }, 85, true, true},
        {"SprayDensity", [](TestFrame& f) { f.SetToolOptionIndex(O::SprayDensity, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_SprayDensity_FromMDI(); },
         [](ucViewport& v) { return v.SprayDensity(); }, 1, true, true},
        {"SprayTranslucencyPercent", [](TestFrame& f) { f.SetToolOptionIndex(O::SprayTranslucencyPercent, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_SprayTranslucencyPercent_FromMDI(); },
         [](ucViewport& v) { return v.SprayTranslucencyPercent(); }, 60, true, true},
        {"LineType", [](TestFrame& f) { f.SetToolOptionIndex(O::LineType, 10); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_LineType_FromMDI(10); },
         [](ucViewport& v) { return v.LineType(); }, 10, true, true},
        {"WavyLineAmptitude", [](TestFrame& f) { f.SetToolOptionIndex(O::WavyLineAmplitude, 1); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_WavyLineAmptitude_FromMDI(basic::Val(f.ToolOptionText(O::WavyLineAmplitude))); },
         [](ucViewport& v) { return v.WavyLineAmplitude(); }, 7, true, true},
        {"WavyLineNumOfCycle", [](TestFrame& f) { f.SetToolOptionIndex(O::WavyLineCycles, 1); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_WavyLineNumOfCycle_FromMDI(basic::Val(f.ToolOptionText(O::WavyLineCycles))); },
         [](ucViewport& v) { return v.WavyLineNumOfCycle(); }, 9, true, true},
        {"RectangleType", [](TestFrame& f) { f.SetToolOptionIndex(O::RectangleType, 4); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_RectangleType_FromMDI(4); },
         [](ucViewport& v) { return v.RectangleType(); }, 4, true, true},
        {"RectangleRotatedBaseLineLength", [](TestFrame& f) { f.SetToolOptionIndex(O::RectangleBaseLineLength, 1); },
         [](frmOrvikPaint& d, TestFrame& f) {
             // The relay wants the number shown in the list, not its index. Val reads it from the
             // text and CInt makes it whole, so index 1 arrives as 120.
             d.Notify_RectangleRotatedBaseLineLength_FromMDI(
                 basic::CInt(basic::Val(f.ToolOptionText(O::RectangleBaseLineLength))));
         },
         [](ucViewport& v) { return v.RectangleRotatedBaseLineLength(); }, 120, true, true},
        {"ArcAntialiasing", [](TestFrame& f) { f.TickOption(O::ArcAntialiasing, true); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_ArcAntialiasing_FromMDI(Tick(f, O::ArcAntialiasing)); },
         [](ucViewport& v) { return v.ArcAntialiasing(); }, 1, true, true},
        {"ArcAARoundCap", [](TestFrame& f) { f.TickOption(O::ArcRoundCap, true); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_ArcAARoundCap_FromMDI(Tick(f, O::ArcRoundCap)); },
         [](ucViewport& v) { return v.ArcAARoundCap(); }, 1, true, true},
        {"OvalType", [](TestFrame& f) { f.SetToolOptionIndex(O::OvalType, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_OvalType_FromMDI(1); },
         [](ucViewport& v) { return v.OvalType(); }, 1, true, true},
        {"OvalOverEdgeAllowed", [](TestFrame& f) { f.TickOption(O::OvalOverEdgeAllowed, true); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_OvalOverEdgeAllowed_FromMDI(Tick(f, O::OvalOverEdgeAllowed)); },
         [](ucViewport& v) { return v.OvalOverEdgeAllowed(); }, 1, true, true},
        {"OvalEnhancement", [](TestFrame& f) { f.TickOption(O::OvalAntialiasing, true); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_OvalEnhancement_FromMDI(Tick(f, O::OvalAntialiasing)); },
         [](ucViewport& v) { return v.OvalEnhancement(); }, 1, true, true},
        {"OvalRotatedEnhancement", [](TestFrame& f) { f.TickOption(O::OvalRotatedAntialiasing, true); },
         [](frmOrvikPaint& d, TestFrame& f) {
             d.Notify_OvalRotatedEnhancement_FromMDI(Tick(f, O::OvalRotatedAntialiasing));
         },
         [](ucViewport& v) { return v.OvalRotatedEnhancement(); }, 1, true, true},
        {"OvalRotatedBaseSpan", [](TestFrame& f) { f.SetToolOptionIndex(O::OvalRotatedBaseSpan, 1); },
         [](frmOrvikPaint& d, TestFrame& f) {
             // As with the rectangle's base line, the list's text is converted and not its index:
             // index 1 arrives as 150.
             d.Notify_OvalRotatedBaseSpan_FromMDI(basic::CInt(basic::Val(f.ToolOptionText(O::OvalRotatedBaseSpan))));
         },
         [](ucViewport& v) { return v.OvalRotatedBaseSpan(); }, 150, true, true},
        {"LassoIsAlternate", [](TestFrame& f) { f.SetToolOptionIndex(O::LassoFillMode, 1); },
         [](frmOrvikPaint& d, TestFrame&) { d.Notify_LassoIsAlternate_FromMDI(-1); },
         [](ucViewport& v) { return v.LassoIsAlternate(); }, 1, true, true},
        {"LassoMarkPen", [](TestFrame& f) { f.SetToolOptionIndex(O::LassoMarkPen, 1); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_LassoMarkPen_FromMDI(f.ToolOptionIndex(O::LassoMarkPen)); },
         [](ucViewport& v) { return v.LassoMarkPen(); }, 1, true, true},
        {"StampTopLeft", [](TestFrame& f) { f.TickOption(O::StampTopLeft, true); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_StampTopLeft_FromMDI(Tick(f, O::StampTopLeft)); },
         [](ucViewport& v) { return v.StampTopleft(); }, 1, true, true},
        {"StampStyle", [](TestFrame& f) { f.SetToolOptionIndex(O::StampStyle, 2); },
         [](frmOrvikPaint& d, TestFrame& f) { d.Notify_StampStyle_FromMDI(f.ToolOptionIndex(O::StampStyle)); },
         [](ucViewport& v) { return v.StampStyle(); }, 2, true, true},
        {"StampTextureWeight", [](TestFrame& f) { f.SetToolOptionIndex(O::StampTextureWeight, 1); },
         [](frmOrvikPaint& d, TestFrame& f) {
             // There is no CInt here because the weight is a fraction, and rounding would turn 0.3
             // into 0. The expected value is double(0.3f), the single-precision neighbour of 0.3
             // that the canvas gives back.
             d.Notify_StampTextureWeight_FromMDI(basic::Val(f.ToolOptionText(O::StampTextureWeight)));
         },
         [](ucViewport& v) { return v.StampTextureWeight(); }, double(0.3f), true, true},
    };
    return rows;
}

// ---- Relays ----

TEST_F(SettingsTest, EveryRelayReachesItsCanvasPropertyAndOnlyImageOnesWaitForAnImage) {
    // Both documents share one frame. Each row sets the frame once and then relays to the document
    // without an image and to the one with an image, so the two results differ only by the
    // presence of a bitmap.
    SettingsDocument* empty = Empty();
    SettingsDocument* image = WithImage();
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(image, nullptr);
    // The imageOnly checks mean something only if this document really has no bitmap.
    ASSERT_FALSE(empty->Viewport.DIB.DIBhDIB());
    std::set<std::string> relays;
    for (const Setting& s : Settings()) {
        SCOPED_TRACE(s.name);
        // Cuts the name at the first space. Without a space, find returns npos and substr keeps
        // the whole name.
        relays.insert(std::string(s.name).substr(0, std::string(s.name).find(' ')));
        s.set(*frame);
        if (s.prime) s.prime(*empty, *frame);
        const double before = s.read(empty->Viewport);
        // If the canvas already held the expected value, a relay that does nothing would pass
        // unnoticed.
        ASSERT_NE(before, s.expected) << "the row must change something";
        s.relay(*empty, *frame);
        // For example, LineType must stay at its old value here, while ColorToUse must already be
        // 0x123456.
        EXPECT_EQ(s.read(empty->Viewport), s.imageOnly ? before : s.expected);
        // The earlier prime touched only the other document's canvas, and the relay in between may
        // have changed the shared frame, so both are put in place again.
        if (s.prime) s.prime(*image, *frame);
        s.relay(*image, *frame);
        EXPECT_EQ(s.read(image->Viewport), s.expected);
    }
    // The table has 39 rows, and the four PolygonSetting rows share one name, which leaves 36. A
    // new relay needs a new row and a higher number here.
    EXPECT_EQ(relays.size(), 36u);
}

// All controls are set before a single push. Unlike the relay test, this also catches a setting
// that overwrites another one's control or canvas value on the way.
TEST_F(SettingsTest, PushCopiesEveryToolSettingOfTheFrameIntoTheCanvas) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    for (const Setting& s : Settings()) s.set(*frame);
    d->PushToolSettingsToCanvas();
    for (const Setting& s : Settings()) {
        if (!s.pushed) continue;
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.read(d->Viewport), s.expected);
    }
}

// A half goes to the even neighbour: 33.5 and 34.5 both become 34, and 32.5 becomes 32, where
// rounding halves up would give 33. A failing case prints the list text it started from.
TEST_F(SettingsTest, PushRoundsListNumbersHalvesToEven) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    const struct {
        int index;
        int16_t expected;
    } cases[] = {{4, 34}, {5, 32}, {1, 95}};
    // The document is reused, so each push must also replace the percentage left by the one
    // before.
    for (const auto& c : cases) {
        frame->SetToolOptionIndex(O::BrushTranslucencyPercent, c.index);
        d->PushToolSettingsToCanvas();
        EXPECT_EQ(d->Viewport.BrushTranslucencyPercent(), c.expected) << frame->ToolOptionText(O::BrushTranslucencyPercent);
    }
}

TEST_F(SettingsTest, PushLeavesAPropertyAloneWhenNoOptionOfItsGroupIsOn) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    // An index of -1 stands for a group in which no option is on. The push must not write that -1
    // to the canvas, so the 5 set next has to survive.
    frame->Option(O::LineType).index = -1;
    d->Viewport.SetLineType(5);
    d->PushToolSettingsToCanvas();
    EXPECT_EQ(d->Viewport.LineType(), 5);
    // The counterpart: with an option on, the same push does write. This shows that the 5 was kept
    // because of the empty group and not because the push ignores line types.
    frame->SetToolOptionIndex(O::LineType, 2);
    d->PushToolSettingsToCanvas();
    EXPECT_EQ(d->Viewport.LineType(), 2);
}

TEST_F(SettingsTest, BrushStylesZeroAndOneAreOpaqueAndLockTheOpacityList) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    // The values lie on both sides of the limit between 1 and 2. Style 8 is left out because it
    // needs a custom brush picture.
    for (int16_t style : {0, 1, 2, 7}) {
        SCOPED_TRACE(style);
        // The starting state is restored on each pass, since styles 0 and 1 disable the list and
        // move it to index 0. Otherwise style 2 would inherit that instead of showing that it
        // leaves the list alone.
        frame->brushTranslucencyEnabled = true;
        frame->SetToolOptionIndex(O::BrushTranslucencyPercent, 3);
        d->Viewport.SetBrushTranslucencyPercent(85);
        d->Notify_BrushStyle_FromMDI(style);
        EXPECT_EQ(d->Viewport.BrushStyle(), style);
        // Style 1 gives a disabled list at index 0 and 100 percent on the canvas. Style 2 keeps
        // the list enabled at index 3 and the canvas at 85.
        const bool opaque = style < 2;
        EXPECT_EQ(frame->brushTranslucencyEnabled, !opaque);
        EXPECT_EQ(frame->ToolOptionIndex(O::BrushTranslucencyPercent), opaque ? 0 : 3);
        EXPECT_EQ(d->Viewport.BrushTranslucencyPercent(), opaque ? 100 : 85);
        // The count is program-wide, so the relay must leave it at 0 whether or not it had to
        // change the frame's list.
        EXPECT_EQ(basOrvikMain::SuppressControlEvents, 0);
    }
}

// ---- Custom brush ----

TEST_F(SettingsTest, CustomBrushWithTooSmallAMaskFallsBackToTheFirstStyle) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    const struct {
        const char* name;
        // The size of the black block in the otherwise white mask. At 1 x 9 the height would do,
        // but a width of one pixel is already too small; 0 x 0 leaves no black at all.
        int bw, bh;
    } masks[] = {{"one pixel", 1, 1}, {"one pixel wide", 1, 9}, {"all white", 0, 0}};
    for (const auto& m : masks) {
        SCOPED_TRACE(m.name);
        DrawSolid(FramePicture(Pic::CustomBrush), 20, 20, 0x0000FF);
        DrawMask(FramePicture(Pic::CustomBrushMask), 20, 20, 4, 4, m.bw, m.bh);
        // The list is moved to 8 first, as a user's choice would do, so that the return to 0 can
        // be seen in the frame and not just on the canvas.
        frame->SetToolOptionIndex(O::BrushStyle, 8);
        d->Notify_BrushStyle_FromMDI(8);
        EXPECT_EQ(d->Viewport.BrushStyle(), 0);
        EXPECT_EQ(frame->ToolOptionIndex(O::BrushStyle), 0);
        EXPECT_FALSE(d->Viewport.CustomBrushPresent());
        // The push falls back the same way.
        frame->SetToolOptionIndex(O::BrushStyle, 8);
        d->PushToolSettingsToCanvas();
        EXPECT_EQ(d->Viewport.BrushStyle(), 0);
        EXPECT_EQ(frame->ToolOptionIndex(O::BrushStyle), 0);
    }
}

// The brush takes the size of the mask's black content and not of the 20 x 20 picture. Pixels
// inside that box but outside the shape are blackened in the image and white in the mask.
TEST_F(SettingsTest, CustomBrushIsCutToItsShapeAndBlackOutsideIt) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    DrawSolid(FramePicture(Pic::CustomBrush), 20, 20, 0x0000FF);
    // An L: a 5 x 4 block with its top-right 2 x 2 corner white.
    DrawMask(FramePicture(Pic::CustomBrushMask), 20, 20, 6, 8, 5, 4);
    // The block covers x 6 to 10 and y 8 to 11, so its top-right corner starts at x = 6 + 5 - 2 =
    // 9, y = 8. In the cut brush this corner is x 3 to 4, y 0 to 1, which is why (4, 0) is outside
    // and (4, 3) inside.
    gdi::PatBlt(FramePicture(Pic::CustomBrushMask).hDC(), 9, 8, 2, 2, gdi::WHITENESS);
    // The corner was painted straight onto the box's device context, so the box's picture is taken
    // again from that surface.
    FramePicture(Pic::CustomBrushMask).SetPictureFromImage();
    d->Notify_BrushStyle_FromMDI(8);
    ASSERT_TRUE(d->Viewport.CustomBrushPresent());
    EXPECT_EQ(d->Viewport.BrushStyle(), 8);
    clsDIB& img = d->Viewport.DIBCustomBrush;
    clsDIB& mask = d->Viewport.DIBCustomBrushMask;
    ASSERT_EQ(img.DIBWidth(), 5);
    ASSERT_EQ(img.DIBHeight(), 4);
    EXPECT_EQ(mask.DIBWidth(), 5);
    EXPECT_EQ(PixelOf(img, 0, 0), 0x0000FFu);
    // Black in the mask with colour in the image, and the reverse outside, is the pair that masked
    // drawing needs. ANDing the mask and then ORing the image puts down the colour inside the
    // shape and leaves the target unchanged elsewhere.
    EXPECT_EQ(PixelOf(mask, 0, 0), 0u);
    EXPECT_EQ(PixelOf(img, 4, 0), 0u);  // outside the shape
    EXPECT_EQ(PixelOf(mask, 4, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(img, 4, 3), 0x0000FFu);
    // The scratch boxes are left empty.
    EXPECT_FALSE(d->picTemp.HasPicture());
    EXPECT_FALSE(d->picTempMask.HasPicture());
}

// The first push builds the three bitmaps from the frame's boxes. Once a canvas has its own, later
// pushes leave them, although the boxes are shared and may hold something else by then.
TEST_F(SettingsTest, ACanvasKeepsItsCustomBrushPatternAndStampOnLaterPushes) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    DrawSolid(FramePicture(Pic::CustomBrush), 20, 20, 0x0000FF);
    DrawMask(FramePicture(Pic::CustomBrushMask), 20, 20, 2, 2, 6, 6);
    DrawSolid(FramePicture(Pic::CustomPattern), 8, 8, 0x00FF00);
    DrawSolid(FramePicture(Pic::Stamp), 30, 30, 0xFF0000);
    DrawMask(FramePicture(Pic::StampMask), 30, 30, 3, 3, 10, 5);
    // Index 8 is the custom brush and 9 the custom pattern. No stamp option is set, yet the push
    // is expected to build the stamp as well.
    frame->SetToolOptionIndex(O::BrushStyle, 8);
    frame->SetToolOptionIndex(O::FillPattern, 9);
    d->PushToolSettingsToCanvas();
    ASSERT_TRUE(d->Viewport.CustomBrushPresent());
    ASSERT_TRUE(d->Viewport.CustomPatternPresent());
    ASSERT_TRUE(d->Viewport.StampPresent());
    EXPECT_EQ(d->Viewport.DIBCustomPattern.DIBWidth(), 8);
    EXPECT_EQ(PixelOf(d->Viewport.DIBCustomPattern, 3, 3), 0x00FF00u);
    // The stamp is cut to the 10 x 5 black block of its mask, while the pattern, which has no
    // mask, keeps the full 8 x 8 picture.
    EXPECT_EQ(d->Viewport.DIBStamp.DIBWidth(), 10);
    EXPECT_EQ(d->Viewport.DIBStamp.DIBHeight(), 5);

    // Another document loaded other pictures meanwhile.
    DrawMask(FramePicture(Pic::CustomBrushMask), 20, 20, 2, 2, 9, 3);
    // Every replacement has another width than the first picture (9 for 6, 4 for 8, 7 for 10), so
    // a rebuild would show in the width checks below.
    DrawSolid(FramePicture(Pic::CustomPattern), 4, 4, 0x000080);
    DrawMask(FramePicture(Pic::StampMask), 30, 30, 3, 3, 7, 7);
    d->PushToolSettingsToCanvas();
    EXPECT_EQ(d->Viewport.DIBCustomBrush.DIBWidth(), 6);
    EXPECT_EQ(d->Viewport.DIBCustomPattern.DIBWidth(), 8);
    EXPECT_EQ(d->Viewport.DIBStamp.DIBWidth(), 10);
    EXPECT_EQ(d->Viewport.BrushStyle(), 8);
    EXPECT_EQ(d->Viewport.FillPattern(), 9);
}

// With nothing in the frame's boxes, the custom pattern goes back to 0 on the canvas and in the
// frame, and the frame's stamp style goes back to 0. The controls must not go on showing a choice
// that has no picture.
TEST_F(SettingsTest, PushWithoutPatternOrStampFallsBack) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    frame->SetToolOptionIndex(O::FillPattern, 9);
    frame->SetToolOptionIndex(O::StampStyle, 2);
    d->PushToolSettingsToCanvas();
    EXPECT_EQ(d->Viewport.FillPattern(), 0);
    EXPECT_EQ(frame->ToolOptionIndex(O::FillPattern), 0);
    EXPECT_EQ(frame->ToolOptionIndex(O::StampStyle), 0);
    EXPECT_FALSE(d->Viewport.StampPresent());
    EXPECT_EQ(basOrvikMain::SuppressControlEvents, 0);
}

TEST_F(SettingsTest, CustomPatternOfNoSizeYieldsNoBitmap) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    // Called directly, with no picture drawn first. The 5 in the last argument does not help: the
    // build must end without a bitmap.
    d->BuildCustomPattern(0, 0, 0, 5);
    EXPECT_FALSE(d->Viewport.CustomPatternPresent());
    // An all-white pattern picture has an empty content box.
    DrawMask(FramePicture(Pic::CustomPattern), 8, 8, 0, 0, 0, 0);
    frame->SetToolOptionIndex(O::FillPattern, 9);
    d->PushToolSettingsToCanvas();
    EXPECT_FALSE(d->Viewport.CustomPatternPresent());
    // The pattern number stays 9 although there is no bitmap. Falling back to 0 is for a frame
    // without a pattern picture; here there is one, only its content is empty.
    EXPECT_EQ(d->Viewport.FillPattern(), 9);
}

TEST_F(SettingsTest, BrushAndPatternCommandsNeedTheirDialog) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    // The dialog aborted: nothing handed over, nothing built.
    std::vector<StampOrBrushRequest> answers;
    // Other modal forms pass through untouched because the cast gives null for them. The request
    // is copied out while the dialog still exists, so the checks can read it afterwards. The hook
    // refers to the local list and may run only while this test does.
    forms::SetModalFormHook([&answers](forms::Form& f) {
        auto* dlg = dynamic_cast<frmOrvikStampOrBrush*>(&f);
        if (!dlg) return;
        dlg->cmdAbort.DoClick();
        if (dlg->Request) answers.push_back(*dlg->Request);
    });
    d->Do_cmdCustomBrushClick();
    d->Do_cmdCustomPatternClick();
    EXPECT_TRUE(boxes.empty());
    // One answer for each command shows that both opened the dialog, so the missing bitmaps below
    // come from the abort and not from a command that did nothing.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].mode, StampOrBrushMode::Brush);
    EXPECT_EQ(answers[1].mode, StampOrBrushMode::Pattern);
    for (const StampOrBrushRequest& a : answers) EXPECT_FALSE(a.applied);
    EXPECT_FALSE(d->Viewport.CustomBrushPresent());
    EXPECT_FALSE(d->Viewport.CustomPatternPresent());

    // What the dialog leaves: a brush in the frame's boxes and "1".
    frmOrvikPaint::StampOrBrushDialog = [this](frmOrvikPaint&, StampOrBrushRequest& request) {
        if (request.mode == StampOrBrushMode::Brush) {
            DrawSolid(FramePicture(Pic::CustomBrush), 20, 20, 0x00FFFF);
            DrawMask(FramePicture(Pic::CustomBrushMask), 20, 20, 1, 1, 3, 2);
        } else {
            DrawSolid(FramePicture(Pic::CustomPattern), 6, 5, 0x00FFFF);
        }
        // This flag makes the command go on to build. With the aborted dialog it stayed false and
        // nothing was built.
        request.applied = true;
    };
    // After an applied dialog the command builds the bitmap and also selects the custom entry, 8
    // for the brush and 9 for the pattern, on the canvas and in the frame's list.
    d->Do_cmdCustomBrushClick();
    EXPECT_TRUE(d->Viewport.CustomBrushPresent());
    // The width is that of the mask's 3 x 2 block, not of the 20 x 20 picture.
    EXPECT_EQ(d->Viewport.DIBCustomBrush.DIBWidth(), 3);
    EXPECT_EQ(d->Viewport.BrushStyle(), 8);
    EXPECT_EQ(frame->ToolOptionIndex(O::BrushStyle), 8);
    d->Do_cmdCustomPatternClick();
    EXPECT_EQ(d->Viewport.DIBCustomPattern.DIBWidth(), 6);
    EXPECT_EQ(d->Viewport.FillPattern(), 9);
    EXPECT_EQ(frame->ToolOptionIndex(O::FillPattern), 9);
}

// ---- Stamps ----

struct TextStampCase {
    int tw, th;
    int left, top, right, bottom;  // the stamp's content box in the 96 x 96 box
};

// The text dialog's picture: tw x th, red, its mask black all over.
void TextDialogDraws(int tw, int th) {
    basOrvikMain::RegisterNamedDialog<ICanvasHost, TextRequest>(
        "frmOrvikText", [tw, th](ICanvasHost& d, TextRequest& request) {
            // A stamp: the canvas size, no opacity.
            EXPECT_EQ(request.width, 64);
            EXPECT_FALSE(request.onImage);
            DrawSolid(d.picTemp, tw, th, 0x0000FF);
            DrawMask(d.picTempMask, tw, th, 0, 0, tw, th);
            request.applied = true;
        });
}

TEST_F(SettingsTest, TextStampIsCentredInTheStampBoxAndClippedToItsSource) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    // Starts from a white picture and a mask without any black, which is a stamp box with no
    // content.
    DrawSolid(FramePicture(Pic::Stamp), 96, 96, 0xFFFFFF);
    DrawMask(FramePicture(Pic::StampMask), 96, 96, 0, 0, 0, 0);
    // The bounds include their last pixel, so a 40 x 10 text starting at (28, 43) ends at (67,
    // 52). For 120 x 100, centring would give a left edge of (96 - 120) / 2 = -12; the expected
    // position starts at 0 instead.
    const TextStampCase cases[] = {
        {40, 10, 28, 43, 67, 52},   // (96 - 40) / 2 = 28
        {41, 11, 28, 42, 68, 52},   // 27.5 and 42.5 round to the even 28 and 42
        {120, 100, 0, 0, 95, 95},   // larger than the box: cut at its right and bottom
        {10, 6, 43, 45, 52, 50},    // a small source: only its own pixels are copied
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tw) + " x " + std::to_string(c.th));
        // Drops the stamp of the previous case, so that the presence check below can be met only
        // by a new build.
        d->Viewport.DIBStamp.ClearUp();
        TextDialogDraws(c.tw, c.th);
        // Index 0 takes the stamp from the text dialog; index 1, used in a later test, takes it
        // from a picture.
        d->Do_cmdStampLoadClick(0);
        // No expected bound is negative, so a value that was never filled in fails the comparison.
        int16_t l = -1, t = -1, r = -1, b = -1;
        basOrvikMain::GetContentBounds(FramePicture(Pic::StampMask), l, t, r, b, 0xFFFFFF);
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(t, c.top);
        EXPECT_EQ(r, c.right);
        EXPECT_EQ(b, c.bottom);
        ASSERT_TRUE(d->Viewport.StampPresent());
        // The 1 is added because both bounds are inclusive: 67 - 28 + 1 = 40, the width of the
        // text.
        EXPECT_EQ(d->Viewport.DIBStamp.DIBWidth(), c.right - c.left + 1);
        EXPECT_EQ(d->Viewport.DIBStamp.DIBHeight(), c.bottom - c.top + 1);
        EXPECT_EQ(PixelOf(d->Viewport.DIBStamp, 0, 0), 0x0000FFu);
        // Even the 120 x 100 source must not enlarge the box, since the centring of the next text
        // depends on its 96 pixels.
        EXPECT_EQ(FramePicture(Pic::StampMask).InnerWidthPixels(), 96);
        // Outside the text the box holds nothing of the text nor of an earlier stamp.
        if (c.left > 0) { EXPECT_EQ(gdi::GetPixel(FramePicture(Pic::Stamp).hDC(), c.left - 1, c.top) & 0xFFFFFF, 0xFFFFFFu); }
    }
    EXPECT_EQ(basOrvikMain::TextWriteStyle, 0);
}

TEST_F(SettingsTest, ACancelledTextDialogLeavesTheStamp) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    DrawSolid(FramePicture(Pic::Stamp), 96, 96, 0x00FF00);
    // The black block covers 10 to 13 in both directions, which are the bounds checked after the
    // cancelled dialog.
    DrawMask(FramePicture(Pic::StampMask), 96, 96, 10, 10, 4, 4);
    CancelledStandIn<TextRequest>("frmOrvikText");
    d->Do_cmdStampLoadClick(0);
    // The dialog was opened once, with this document as its host, so the unchanged stamp is due to
    // the cancel.
    EXPECT_EQ(asked, (std::vector<Asked>{{"frmOrvikText", d}}));
    // The boxes do hold a usable stamp, but a cancelled text dialog does not build from them. The
    // picture variant in the next test does.
    EXPECT_FALSE(d->Viewport.StampPresent());
    int16_t l = 0, t = 0, r = 0, b = 0;
    basOrvikMain::GetContentBounds(FramePicture(Pic::StampMask), l, t, r, b, 0xFFFFFF);
    EXPECT_EQ(l, 10);
    EXPECT_EQ(r, 13);
}

TEST_F(SettingsTest, StampFromAPictureRebuildsFromTheBoxesEvenWhenTheDialogIsCancelled) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    DrawSolid(FramePicture(Pic::Stamp), 96, 96, 0x00FF00);
    DrawMask(FramePicture(Pic::StampMask), 96, 96, 10, 20, 6, 3);
    std::optional<StampOrBrushRequest> answered;
    forms::SetModalFormHook([&answered](forms::Form& f) {
        auto* dlg = dynamic_cast<frmOrvikStampOrBrush*>(&f);
        if (!dlg) return;
        dlg->cmdAbort.DoClick();
        if (dlg->Request) answered = *dlg->Request;
    });
    // The canvas stamp is built from what the frame's boxes already held, cut to the mask's 6 x 3
    // block, whatever the dialog answered.
    d->Do_cmdStampLoadClick(1);  // the dialog aborted
    ASSERT_TRUE(d->Viewport.StampPresent());
    EXPECT_EQ(d->Viewport.DIBStamp.DIBWidth(), 6);
    EXPECT_EQ(d->Viewport.DIBStamp.DIBHeight(), 3);
    EXPECT_EQ(PixelOf(d->Viewport.DIBStamp, 1, 1), 0x00FF00u);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->mode, StampOrBrushMode::Stamp);
    // Confirms that the dialog was really refused, so the stamp checked above cannot have come
    // from it.
    EXPECT_FALSE(answered->applied);
}

// ---- Tool box ----

TEST_F(SettingsTest, ToolImageClicksSelectFrameAndDeselect) {
    SettingsDocument* empty = Empty();
    ASSERT_NE(empty, nullptr);
    empty->Do_imgToolsClick(4);
    EXPECT_FALSE(frame->toolChosen[4]);  // nothing to paint on

    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    // Puts text in the panel so that the blank found after the click shows that choosing a tool
    // clears it.
    frame->SetStatusText(2, "12, 34");
    d->Do_imgToolsClick(4);
    EXPECT_TRUE(frame->toolChosen[4]);
    EXPECT_EQ(frame->framedTool, 4);
    EXPECT_EQ(Panel(2), "");

    d->Do_imgToolsClick(9);  // another tool: the first goes flat
    EXPECT_FALSE(frame->toolChosen[4]);
    EXPECT_TRUE(frame->toolChosen[9]);
    EXPECT_EQ(frame->framedTool, 9);

    // An option frame is marked as shown by hand, so that the loop below has something to see
    // closed when the tool is deselected.
    frame->optionFrameShown[6] = true;
    d->Do_imgToolsClick(9);  // again: deselected
    EXPECT_FALSE(frame->toolChosen[9]);
    EXPECT_EQ(frame->framedTool, -1);
    for (int i = 0; i < 13; ++i) EXPECT_FALSE(frame->optionFrameShown[i]) << i;

    d->Do_imgToolsClick(2);
    // Forgets the calls made by choosing tool 2, so that the comparison below sees only those of
    // the clear click.
    doc_test::FrameCalls.clear();
    // This image acts as a command and not as a tool: it ends the chosen tool, does not become
    // chosen itself, and returns the canvas to hand scroll. It takes exactly one logged call to
    // the frame.
    d->Do_imgToolsClick(19);  // the clear-tool image
    EXPECT_FALSE(frame->toolChosen[2]);
    EXPECT_FALSE(frame->toolChosen[19]);
    EXPECT_EQ(doc_test::FrameCalls, std::vector<std::string>{"FlatAllToolsImages"});
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
}

// The decision rests on the canvas operation. During a line operation the relay must change
// neither the operation nor the chosen or framed tool; during a Bezier operation it resets all
// three.
TEST_F(SettingsTest, ColourPickingEndsOnlyABezierTool) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    frame->toolChosen[4] = true;
    frame->FrameTool(4);
    d->Viewport.SetCanvasOp(CanvasOpLine);
    d->Notify_No_BezierOp_FromMDI();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpLine);
    EXPECT_TRUE(frame->toolChosen[4]);
    EXPECT_EQ(frame->framedTool, 4);

    frame->toolChosen[4] = false;
    // The relay table primes tool 6 and this test tool 7, so both are covered. The frame drawn
    // around tool 4 is still there and must go as well.
    frame->toolChosen[7] = true;
    d->Viewport.SetCanvasOp(CanvasOpBezier);
    d->Notify_No_BezierOp_FromMDI();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_FALSE(frame->toolChosen[7]);
    EXPECT_EQ(frame->framedTool, -1);
}

// ---- Options menu and view options ----

TEST_F(SettingsTest, OptionChecksFollowTheProgramWideOptions) {
    using namespace basOrvikMDIPublic;
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    OptionItem(*d, 1);
    // Takes a copy of the program-wide options when it is constructed and writes them back in its
    // destructor. They are restored even if a failed assertion leaves the test early, so later
    // tests do not inherit these values.
    struct Saved {
        int16_t sdi = SDIOnly, ram = WatchRAM, remind = RemindColorSetting, thumbs = ThumbnailsInPanel;
        int16_t rulers = ShowRulers, alt = UseAlternativeRegionMarquee, sharp = SharpCornersInsideUnfilledRectangle;
        int32_t unit = RulerUnit, grips = GripsForResizeByEdgeDragging;
        ~Saved() {
            SDIOnly = sdi, WatchRAM = ram, RemindColorSetting = remind, ThumbnailsInPanel = thumbs;
            ShowRulers = rulers, UseAlternativeRegionMarquee = alt, SharpCornersInsideUnfilledRectangle = sharp;
            RulerUnit = unit, GripsForResizeByEdgeDragging = grips;
        }
    } saved;
    SDIOnly = -1;
    WatchRAM = 3;
    RemindColorSetting = 0;
    ThumbnailsInPanel = 2;
    GripsForResizeByEdgeDragging = 1;
    UseAlternativeRegionMarquee = -1;
    SharpCornersInsideUnfilledRectangle = -1;
    d->ShowOptionChecks();
    EXPECT_TRUE(OptionItem(*d, 1).Checked);
    EXPECT_FALSE(OptionItem(*d, 4).Checked);
    // The number selects the one marked child: WatchRAM 3 marks child 3 and no other. The
    // thumbnails and grips below work the same way, with 2 and 1.
    for (int j = 0; j < 5; ++j) EXPECT_EQ(OptionItem(*d, 3, j).Checked, j == 3) << j;
    for (int j = 0; j < 3; ++j) EXPECT_EQ(OptionItem(*d, 6, j).Checked, j == 2) << j;
    for (int j = 0; j < 3; ++j) EXPECT_EQ(OptionItem(*d, 14, j).Checked, j == 1) << j;
    // The children of item 20 are separate ticks and not a choice of one, so 0 and 3 can be on
    // together.
    EXPECT_TRUE(OptionItem(*d, 20, 0).Checked);
    EXPECT_FALSE(OptionItem(*d, 20, 1).Checked);
    EXPECT_TRUE(OptionItem(*d, 20, 3).Checked);
    EXPECT_TRUE(OptionItem(*d, 13).Checked);  // never touched

    const struct {
        int16_t show;
        int32_t unit;
        int marked;
    } rulers[] = {{0, 1, 0}, {-1, 0, 2}, {-1, 1, 3}, {-1, 2, 4}, {-1, 7, 4}};
    // Hidden rulers mark child 0 whatever the unit. Shown rulers mark child 2 for unit 0 and child
    // 3 for unit 1; 2 and the out-of-range 7 both mark child 4. Child 1 is never marked.
    for (const auto& r : rulers) {
        ShowRulers = r.show;
        RulerUnit = r.unit;
        d->ShowOptionChecks();
        for (int j = 0; j < 5; ++j) EXPECT_EQ(OptionItem(*d, 18, j).Checked, j == r.marked) << r.unit << " " << j;
    }

    // The view push reads those marks.
    ShowRulers = 0;
    // The marks must be refreshed before the push, because the push reads the menu. Without this
    // call it would still find the rulers shown from the last case.
    d->ShowOptionChecks();
    d->PushViewOptionsToCanvas();
    EXPECT_EQ(d->Viewport.GripsForViewportResizeByDragging(), 1);
    EXPECT_TRUE(d->Viewport.UseAlternativeRegionMarquee());
    EXPECT_FALSE(d->Viewport.SuspendCanvasResizeByEdgeDragging());
    EXPECT_TRUE(d->Viewport.SharpCornersInsideUnfilledRectangle());
    EXPECT_TRUE(d->Viewport.TurnOnXYlines());
    // The 7 is left from the last ruler case. It reaches the canvas unchanged although the menu
    // has no mark of its own for it.
    EXPECT_EQ(d->Viewport.RulerUnit(), 7);
    EXPECT_FALSE(d->Viewport.ShowRulers());
}

TEST_F(SettingsTest, ViewPushTakesGlassFactorScreenModeAndPixelRGB) {
    SettingsDocument* d = WithImage();
    ASSERT_NE(d, nullptr);
    const int16_t savedRGB = basOrvikMDIPublic::ShowPixelRGB;
    for (int index : {0, 3, 6}) {
        // The list starts at a factor of 2, so the indexes 0, 3 and 6 give 2, 5 and 8.
        frame->glassIndex = index;
        d->PushViewOptionsToCanvas();
        EXPECT_EQ(d->Viewport.MagnifyGlassFactor(), index + 2);
    }
    basOrvikMain::ViewScreenMode = 0;
    d->PushViewOptionsToCanvas();
    EXPECT_EQ(d->Viewport.ViewportScreenMode(), ViewportScreenModeEdit);
    basOrvikMain::ViewScreenMode = -1;
    // Here a value also travels the other way: the canvas is set to fit and the frame's check is
    // cleared, and the push must bring the check into line with the canvas.
    d->Viewport.SetFitInView(1);
    frame->fitInChecked = false;
    d->PushViewOptionsToCanvas();
    EXPECT_EQ(d->Viewport.ViewportScreenMode(), ViewportScreenModeView);
    EXPECT_TRUE(frame->fitInChecked);
    // The mode is program-wide, so it is put back to edit before the rest of the test and for the
    // tests that follow.
    basOrvikMain::ViewScreenMode = 0;
    basOrvikMDIPublic::ShowPixelRGB = -1;
    OptionItem(*d, 12);
    d->ShowOptionChecks();
    EXPECT_TRUE(OptionItem(*d, 12).Checked);
    basOrvikMDIPublic::ShowPixelRGB = savedRGB;
}

}  // namespace

}  // namespace test_document_settings
