// The main window's settings reaching the active document's canvas on activation and on change.
#include <functional>

#include "platform/basic/numeric.h"
#include "tests/mainwin/frame_fixture.h"

namespace test_document_settings {

namespace {

using frame_test::FrameTest;

// A document whose activation also runs the settings steps of every activation (the option
// checks, the view options and the tool settings); running them twice changes nothing.
class PushingDocument : public frmOrvikPaint {
protected:
    // The base activation runs first, so the three extra steps read the frame's controls last and
    // decide what the canvas ends up with.
    void Form_Activate() override {
        frmOrvikPaint::Form_Activate();
        ShowOptionChecks();
        PushViewOptionsToCanvas();
        PushToolSettingsToCanvas();
    }
};

// Each test here works with documents made by the factory below, handled through the base class
// pointer. The factory is installed after the base set-up and before a document is opened, so that
// the table creates the pushing kind.
struct DocumentSettingsTest : FrameTest {
    void SetUp() override {
        FrameTest::SetUp();
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<PushingDocument>(); });
    }
    // Writes a 16 by 12 picture, opens it and activates it explicitly, so that the settings have
    // been pushed before the test looks at the canvas. Null is returned when no document came up.
    frmOrvikPaint* OpenPicture(const std::string& name) {
        // As a second instance hands a path over.
        Frame().txbCommandHidden.SetText(Picture(name, 16, 12));
        forms::DoEvents();
        frmOrvikPaint* d = Active();
        if (d) d->Activate();
        return d;
    }
};

// Reads the number shown in the box and not the list position, for settings whose canvas value is
// the entry itself.
int16_t Num(const forms::ComboBox& c) { return basic::CInt(basic::Val(c.Text())); }
// Goes through float because the rows are compared exactly: 0.1 rounded to single precision and
// widened again is not equal to the double 0.1, so a fraction must be rounded in the same way on
// both sides.
double Single(const forms::ComboBox& c) { return static_cast<float>(basic::Val(c.Text())); }
// Returns the index of the first button that is on, or -1 when none is. UBound is the last valid
// index, hence the inclusive loop.
int OptionOn(forms::ControlArray<forms::OptionButton>& g) {
    for (int i = 0; i <= g.UBound(); ++i)
        if (g[i].Value()) return i;
    return -1;
}
// Only the checked state counts as ticked; any other value of the box reads as false.
bool Ticked(const forms::CheckBox& c) { return c.Value() == forms::vbChecked; }

// A canvas property and what the frame's controls say it must be.
struct Pushed {
    // Shown as the trace of a failing row, since the comparison itself prints only two numbers.
    const char* name;
    // Both sides return double, so that colours, counts, fractions and flags fit one table.
    // Integers of 32 bits convert without loss, and a bool becomes 1 or 0, so exact comparison
    // still holds.
    std::function<double(ucViewport&)> canvas;
    std::function<double(frmOrvikmain&)> frame;
};

const std::vector<Pushed>& Comparisons() {
    // Built once, on the first call, and shared by the tests that compare a whole canvas. A row
    // must apply the same conversion as the push: most lists use the position or the text as it
    // stands, but brush size is the position plus 1 and the magnifying glass factor the position
    // plus 2. A new setting needs a row here and a value in SetEveryControl.
    static const std::vector<Pushed> rows = {
        {"ColorToUse", [](ucViewport& v) { return v.ColorToUse(); }, [](frmOrvikmain& f) { return f.picColorToUse[0].BackColor; }},
        {"SecondColor", [](ucViewport& v) { return v.SecondColor(); }, [](frmOrvikmain& f) { return f.picColorToUse[1].BackColor; }},
        {"BrushSize", [](ucViewport& v) { return v.BrushSize(); }, [](frmOrvikmain& f) { return f.cboBrushSize.ListIndex() + 1; }},
        {"BrushTranslucencyPercent", [](ucViewport& v) { return v.BrushTranslucencyPercent(); },
         [](frmOrvikmain& f) { return Num(f.cboBrushTranslucencyPercent); }},
        {"CustomBrushShape", [](ucViewport& v) { return v.CustomBrushShape(); },
         [](frmOrvikmain& f) { return f.cboCustomBrushShape.ListIndex(); }},
        {"CustomBrushApplyManner", [](ucViewport& v) { return v.CustomBrushApplyManner(); },
         [](frmOrvikmain& f) { return f.cboCustomBrushApplyManner.ListIndex(); }},
        {"BrushStyle", [](ucViewport& v) { return v.BrushStyle(); }, [](frmOrvikmain& f) { return OptionOn(f.optBrushStyle); }},
        {"ErasePaintColorRef", [](ucViewport& v) { return v.ErasePaintColorRef(); },
         [](frmOrvikmain& f) { return f.cboErasePaintColorRef.ListIndex(); }},
        {"FilterPixelsType", [](ucViewport& v) { return v.FilterPixelsType(); },
         [](frmOrvikmain& f) { return f.cboFilterPixelsType.ListIndex(); }},
        {"FilterPixelsWeight", [](ucViewport& v) { return v.FilterPixelsWeight(); },
         [](frmOrvikmain& f) { return f.cboFilterPixelsWeight.ListIndex(); }},
        {"PolygonOperationType", [](ucViewport& v) { return v.PolygonOperationType(); },
         [](frmOrvikmain& f) { return f.cboPolygonOperationType.ListIndex(); }},
        {"PolygonDrawMethod", [](ucViewport& v) { return v.PolygonDrawMethod(); },
         [](frmOrvikmain& f) { return OptionOn(f.optPolygonDrawMethod); }},
        {"PolygonNumPoints", [](ucViewport& v) { return v.PolygonNumPoints(); }, [](frmOrvikmain& f) { return Num(f.cboPolygonSetting[0]); }},
        {"PolygonRadius", [](ucViewport& v) { return v.PolygonRadius(); }, [](frmOrvikmain& f) { return Num(f.cboPolygonSetting[1]); }},
        {"PolygonConcaveFactor", [](ucViewport& v) { return v.PolygonConcaveFactor(); },
         [](frmOrvikmain& f) { return Single(f.cboPolygonSetting[2]); }},
        {"PolygonAngle", [](ucViewport& v) { return v.PolygonAngle(); }, [](frmOrvikmain& f) { return Num(f.cboPolygonSetting[3]); }},
        {"RectangleType", [](ucViewport& v) { return v.RectangleType(); }, [](frmOrvikmain& f) { return OptionOn(f.optRectangleType); }},
        {"RectangleRotatedBaseLineLength", [](ucViewport& v) { return v.RectangleRotatedBaseLineLength(); },
         [](frmOrvikmain& f) { return Num(f.cboRectangleRotatedBaseLineLength); }},
        {"LineType", [](ucViewport& v) { return v.LineType(); }, [](frmOrvikmain& f) { return OptionOn(f.optLineType); }},
        {"WavyLineAmplitude", [](ucViewport& v) { return v.WavyLineAmplitude(); }, [](frmOrvikmain& f) { return Num(f.cboAmplitude); }},
        {"WavyLineNumOfCycle", [](ucViewport& v) { return v.WavyLineNumOfCycle(); }, [](frmOrvikmain& f) { return Num(f.cboNumOfCycle); }},
        {"ArcAntialiasing", [](ucViewport& v) { return v.ArcAntialiasing(); }, [](frmOrvikmain& f) { return Ticked(f.ckbArcAntialiasing); }},
        {"ArcAARoundCap", [](ucViewport& v) { return v.ArcAARoundCap(); }, [](frmOrvikmain& f) { return Ticked(f.ckbArcAARoundCap); }},
        {"FillPattern", [](ucViewport& v) { return v.FillPattern(); }, [](frmOrvikmain& f) { return OptionOn(f.optFillPattern); }},
        {"OvalType", [](ucViewport& v) { return v.OvalType(); }, [](frmOrvikmain& f) { return OptionOn(f.optOvalType); }},
        {"OvalEnhancement", [](ucViewport& v) { return v.OvalEnhancement(); }, [](frmOrvikmain& f) { return Ticked(f.ckbOvalAntialiasing); }},
        {"OvalRotatedEnhancement", [](ucViewport& v) { return v.OvalRotatedEnhancement(); },
         [](frmOrvikmain& f) { return Ticked(f.ckbOvalRotatedAntialiasing); }},
        {"OvalOverEdgeAllowed", [](ucViewport& v) { return v.OvalOverEdgeAllowed(); },
         [](frmOrvikmain& f) { return Ticked(f.ckbOvalOverEdgeAllowed); }},
        {"OvalRotatedBaseSpan", [](ucViewport& v) { return v.OvalRotatedBaseSpan(); },
         [](frmOrvikmain& f) { return Num(f.cboOvalRotatedBaseSpan); }},
        {"SprayDensity", [](ucViewport& v) { return v.SprayDensity(); }, [](frmOrvikmain& f) { return f.cboSprayDensity.ListIndex(); }},
        {"SprayTranslucencyPercent", [](ucViewport& v) { return v.SprayTranslucencyPercent(); },
         [](frmOrvikmain& f) { return Num(f.cboSprayTranslucencyPercent); }},
        {"LassoIsAlternate", [](ucViewport& v) { return v.LassoIsAlternate(); }, [](frmOrvikmain& f) { return f.optLassoFillMode[1].Value(); }},
        {"LassoMarkPen", [](ucViewport& v) { return v.LassoMarkPen(); }, [](frmOrvikmain& f) { return f.cboLassoMarkPen.ListIndex(); }},
        {"StampTopleft", [](ucViewport& v) { return v.StampTopleft(); }, [](frmOrvikmain& f) { return Ticked(f.ckbStampTopLeft); }},
        {"StampTextureWeight", [](ucViewport& v) { return v.StampTextureWeight(); },
         [](frmOrvikmain& f) { return Single(f.cboStampTextureWeight); }},
        {"MagnifyGlassFactor", [](ucViewport& v) { return v.MagnifyGlassFactor(); }, [](frmOrvikmain& f) { return f.cboGlass.ListIndex() + 2; }},
    };
    return rows;
}

// Every tool control of the frame at a value a new canvas does not start with.
void SetEveryControl(frmOrvikmain& f) {
    // The colours are written straight to the controls' BackColor, with no click, so they can
    // reach a canvas only when a document is activated.
    f.picColorToUse[0].BackColor = 0x2040C0;
    f.picColorToUse[1].BackColor = 0x10E030;
    // Position 9 stands for brush size 10, because the table adds 1.
    f.cboBrushSize.SetListIndex(9);
    f.cboBrushTranslucencyPercent.SetListIndex(4);
    f.cboCustomBrushShape.SetListIndex(1);
    f.cboCustomBrushApplyManner.SetListIndex(1);
    f.optBrushStyle[4].SetValue(true);
    f.cboErasePaintColorRef.SetListIndex(1);
    f.cboFilterPixelsType.SetListIndex(2);
    f.cboFilterPixelsWeight.SetListIndex(3);
    f.cboPolygonOperationType.SetListIndex(1);
    f.optPolygonDrawMethod[1].SetValue(true);
    // The four polygon boxes are, in order, the number of points, the radius, the concave factor
    // and the angle. The third is read as a fraction, the others as whole numbers.
    f.cboPolygonSetting[0].SetListIndex(4);
    f.cboPolygonSetting[1].SetListIndex(60);
    f.cboPolygonSetting[2].SetListIndex(3);
    f.cboPolygonSetting[3].SetListIndex(33);
    f.optRectangleType[3].SetValue(true);
    f.cboRectangleRotatedBaseLineLength.SetListIndex(20);
    f.optLineType[6].SetValue(true);
    f.cboAmplitude.SetListIndex(9);
    f.cboNumOfCycle.SetListIndex(11);
    f.ckbArcAntialiasing.SetValue(forms::vbChecked);
    f.ckbArcAARoundCap.SetValue(forms::vbChecked);
    f.optFillPattern[5].SetValue(true);
    f.optOvalType[1].SetValue(true);
    f.ckbOvalAntialiasing.SetValue(forms::vbChecked);
    f.ckbOvalRotatedAntialiasing.SetValue(forms::vbChecked);
    f.ckbOvalOverEdgeAllowed.SetValue(forms::vbChecked);
    f.cboOvalRotatedBaseSpan.SetListIndex(30);
    // Position 0 is a real change here: the test using these values fails if the canvas already
    // starts with it.
    f.cboSprayDensity.SetListIndex(0);
    f.cboSprayTranslucencyPercent.SetListIndex(5);
    f.optLassoFillMode[1].SetValue(true);
    f.cboLassoMarkPen.SetListIndex(1);
    f.ckbStampTopLeft.SetValue(forms::vbChecked);
    f.cboStampTextureWeight.SetListIndex(2);
    // Position 4 means a factor of 6, because the table adds 2.
    f.cboGlass.SetListIndex(4);
}

// The controls are set while no document is open, so activation is the only way their values can
// get into the canvas. Each row is then checked twice, against an untouched canvas and against the
// opened one.
TEST_F(DocumentSettingsTest, ActivationPushesEveryMainWindowSettingIntoTheCanvas) {
    frmOrvikmain& f = Frame();
    // Without a document the controls relay nothing.
    SetEveryControl(f);
    // A second document shows the frame as it was: the first must differ from it everywhere.
    frmOrvikPaint* before = OpenPicture("before.png");
    ASSERT_NE(before, nullptr);
    // A canvas that belongs to no document, kept only to supply the starting values.
    ucViewport fresh;
    for (const Pushed& p : Comparisons()) {
        SCOPED_TRACE(p.name);
        // Guards the check that follows: if the control happened to hold the canvas's starting
        // value, a setting that is never pushed would still compare equal. When a default changes,
        // pick another value in SetEveryControl.
        EXPECT_NE(p.frame(f), p.canvas(fresh)) << "the frame must hold a value the canvas does not start with";
        EXPECT_EQ(p.canvas(before->Viewport), p.frame(f));
    }
}

// Follows one change through two documents: it reaches the active one at once, leaves the other
// alone, and arrives there when that one is activated.
TEST_F(DocumentSettingsTest, ASecondDocumentActivatedAfterAChangeTakesItOver) {
    frmOrvikmain& f = Frame();
    frmOrvikPaint* first = OpenPicture("first.png");
    ASSERT_NE(first, nullptr);
    frmOrvikPaint* second = OpenPicture("second.png");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(Active(), second);
    // Taken before the change, to show later that the inactive canvas kept its own size.
    const int32_t firstSize = first->Viewport.BrushSize();

    // The user changes settings while the second is active: its relays carry them there only.
    f.cboBrushSize.SetListIndex(f.cboBrushSize.ListIndex() + 4);
    // These two use fixed positions, while the brush size moves 4 on from wherever it stood and so
    // is sure to differ from the size remembered above.
    f.optLineType[2].SetValue(true);
    f.cboSprayDensity.SetListIndex(2);
    EXPECT_EQ(second->Viewport.BrushSize(), f.cboBrushSize.ListIndex() + 1);
    EXPECT_EQ(second->Viewport.LineType(), 2);
    EXPECT_EQ(second->Viewport.SprayDensity(), 2);
    // The first canvas must still hold the old values here; otherwise the comparison after its
    // activation would prove nothing about activation.
    EXPECT_EQ(first->Viewport.BrushSize(), firstSize);
    EXPECT_NE(first->Viewport.LineType(), 2);

    // Switches back through the frame, as a change of window does, instead of calling Activate on
    // the document directly.
    f.ActivateChild(first);
    forms::DoEvents();
    ASSERT_EQ(Active(), first);
    // Goes through the whole table and not just the three changed settings, so an activation that
    // carries some values and disturbs others fails too.
    for (const Pushed& p : Comparisons()) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.canvas(first->Viewport), p.frame(f));
    }
}

// Changes controls while a document is already active and reads its canvas straight away, with no
// new activation between. This covers the relay from each control, apart from the push on
// activation.
TEST_F(DocumentSettingsTest, FrameRelaysReachTheActiveCanvas) {
    frmOrvikmain& f = Frame();
    frmOrvikPaint* d = OpenPicture("relay.png");
    ASSERT_NE(d, nullptr);
    f.cboBrushTranslucencyPercent.SetListIndex(7);
    // Stamp style and the erase or filter choice have no row in the comparison table, so their
    // relays are checked only here.
    f.cboStampStyle.SetListIndex(2);
    f.ckbOvalAntialiasing.SetValue(forms::vbUnchecked);
    f.optEraseOrFilterPixels[1].SetValue(true);
    f.cboAmplitude.SetListIndex(12);
    EXPECT_EQ(d->Viewport.BrushTranslucencyPercent(), Num(f.cboBrushTranslucencyPercent));
    EXPECT_EQ(d->Viewport.StampStyle(), 2);
    EXPECT_FALSE(d->Viewport.OvalEnhancement());
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpFilterPixels);
    EXPECT_EQ(d->Viewport.WavyLineAmplitude(), Num(f.cboAmplitude));
    // Choosing this brush style also locks the translucency: the box is disabled and shows 100.
    // The canvas must follow to 100 as well, replacing the value relayed from position 7 above, or
    // it would draw with a setting the frame no longer shows.
    f.optBrushStyle[1].SetValue(true);
    EXPECT_EQ(d->Viewport.BrushStyle(), 1);
    EXPECT_FALSE(f.cboBrushTranslucencyPercent.Enabled());
    EXPECT_EQ(f.cboBrushTranslucencyPercent.Text(), "100");
    EXPECT_EQ(d->Viewport.BrushTranslucencyPercent(), 100);
}

}  // namespace

}  // namespace test_document_settings
