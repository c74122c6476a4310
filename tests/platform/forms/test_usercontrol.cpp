// User controls: the property bag, start and resize, child controls, edges and saved layouts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/usercontrol.h"

namespace test_usercontrol {

using namespace forms;

namespace {

// ---- PropertyBag ----

TEST(FormsPropertyBag, ValuesEqualToTheirDefaultAreNotKept) {
    // Each write passes the value and then its default. Four of the eight pairs differ, so four
    // names stay; the equal pairs leave no entry, whatever the value's type.
    PropertyBag bag;
    bag.WriteProperty("Max", 100, 100);
    bag.WriteProperty("BorderStyle", 2, 1);
    bag.WriteProperty("Enabled", true, true);
    bag.WriteProperty("Visible", false, true);
    bag.WriteProperty("Caption", std::string(""), std::string(""));
    bag.WriteProperty("Tag", std::string("x"), std::string(""));
    bag.WriteProperty("Ratio", 0.5, 1.0);
    bag.WriteProperty("BackColor", 0xC0C0C0u, 0xC0C0C0u);
    // Names come back in the order they were written, not sorted: Visible stands before Ratio.
    EXPECT_EQ(bag.Names(), (std::vector<std::string>{"BorderStyle", "Visible", "Tag", "Ratio"}));
    EXPECT_EQ(bag.ReadProperty("BorderStyle", 1), 2);
    EXPECT_FALSE(bag.ReadProperty("Visible", true));
    EXPECT_EQ(bag.ReadProperty("Tag", ""), "x");
    EXPECT_EQ(bag.ReadProperty("Ratio", 1.0), 0.5);
    // Missing names give the default.
    EXPECT_EQ(bag.ReadProperty("Max", 100), 100);
    // The default given to the earlier write is not remembered. Max was written as 100 against 100
    // and so dropped, and a reader that passes 7 gets 7; reader and writer have to agree on their
    // defaults.
    EXPECT_EQ(bag.ReadProperty("Max", 7), 7);
    EXPECT_EQ(bag.ReadProperty("Caption", "none"), "none");
}

// Writing a default has to erase the entry, not just skip the write. Otherwise the 5 stored first
// would still be read after the property went back to 100.
TEST(FormsPropertyBag, WritingTheDefaultAgainDropsAnOldValue) {
    PropertyBag bag;
    bag.WriteProperty("Max", 5, 100);
    ASSERT_TRUE(bag.Contains("Max"));
    // The name differs in case from the first write and must still find the same entry.
    bag.WriteProperty("MAX", 100, 100);
    EXPECT_FALSE(bag.Contains("Max"));
    EXPECT_EQ(bag.Count(), 0u);
}

TEST(FormsPropertyBag, NamesIgnoreCase) {
    PropertyBag bag;
    bag.WriteProperty("ForeColor", 0xFFu, 0xC0u);
    // A second spelling replaces the value in place, so the count stays at one and the later 0xFE
    // is read.
    bag.WriteProperty("FORECOLOR", 0xFEu, 0xC0u);
    EXPECT_EQ(bag.Count(), 1u);
    EXPECT_EQ(bag.ReadProperty("forecolor", 0u), 0xFEu);
}

// The top bit of 0x8000000F does not fit a positive 32-bit signed number. The unsigned read must
// give the value unchanged, and the signed read the same bits, which is -2147483633.
TEST(FormsPropertyBag, SystemColourReferencesKeepTheirBits) {
    PropertyBag bag;
    bag.WriteProperty("BackColor", 0x8000000Fu, 0xC0C0C0u);
    EXPECT_EQ(bag.ReadProperty("BackColor", 0xC0C0C0u), 0x8000000Fu);
    EXPECT_EQ(bag.ReadProperty("BackColor", int32_t{0}), static_cast<int32_t>(0x8000000Fu));
}

// One stored value and what three typed reads make of it. The type of the default passed to
// ReadProperty chooses the conversion, and the default itself comes back when the value cannot be
// converted.
struct ReadCase {
    const char* what;
    PropertyValue stored;
    int32_t asLong;  // read with default 99
    bool asBool;     // read with default false
    std::string asText;  // read with default "def"
};

// True reads as -1 in a number, and 2.5 rounds to the even 2. The text "true" works as a flag but
// not as a number, so the numeric read falls back to 99, while " 42 " converts despite its blanks
// and keeps them when read as text.
TEST(FormsPropertyBag, StoredKindsConvertOnRead) {
    const ReadCase cases[] = {
        {"number", 12.0, 12, true, "12"},
        {"zero", 0.0, 0, false, "0"},
        {"half to even", 2.5, 2, true, "2.5"},
        {"true", true, -1, true, "True"},
        {"false", false, 0, false, "False"},
        {"numeric text", std::string(" 42 "), 42, true, " 42 "},
        {"text True", std::string("true"), 99, true, "true"},
        {"other text", std::string("abc"), 99, false, "abc"},
        {"empty text", std::string(""), 99, false, ""},
    };
    for (const auto& c : cases) {
        PropertyBag bag;
        // Set takes no default to compare with, so zero, false and empty text are stored here too.
        // That is why the empty text reads back as "" and not as "def".
        bag.Set("P", c.stored);
        EXPECT_EQ(bag.ReadProperty("P", 99), c.asLong) << c.what;
        EXPECT_EQ(bag.ReadProperty("P", false), c.asBool) << c.what;
        EXPECT_EQ(bag.ReadProperty("P", "def"), c.asText) << c.what;
    }
}

// The two bags hold the same pairs, entered in opposite order and with names in different case.
// Changing one value from 1.0 to 1.5 is enough to make them unequal.
TEST(FormsPropertyBag, EqualityIgnoresOrder) {
    PropertyBag a, b;
    a.Set("One", 1.0);
    a.Set("Two", std::string("2"));
    b.Set("two", std::string("2"));
    b.Set("one", 1.0);
    EXPECT_TRUE(a == b);
    b.Set("one", 1.5);
    EXPECT_FALSE(a == b);
}

// ---- UserControl ----

std::vector<std::string> g_log;

// Puts one blank between entries and none in front, so a whole sequence of events compares as a
// single string. An empty log gives "", which the tests use to show that nothing fired.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

// A small canvas: a picture box that fills the inner area, a caption setting, events to its host.
class ucSample : public UserControl {
public:
    // The base class is constructed before this member, so Host() can already be asked for the
    // form. The box is created on that form and only moves into the control in Wire.
    PictureBox picDisp{Host()};
    std::string Caption = "";
    basic::Event<int, float, float> NotifyClick;
    basic::Event<int> NotifyKey;
    basic::Event<> NotifyViewportMouseClick;
    // Off by default, so that only the test on repainting draws from within Paint.
    bool drawInPaint = false;

    explicit ucSample(Form& host) : UserControl(host) { Wire(); }
    ucSample() { Wire(); }
    // Terminate is called here and not left to the base destructor: by then the override below
    // could no longer be reached by a virtual call, and picDisp would be gone.
    ~ucSample() override { Terminate(); }

protected:
    void UserControl_Initialize() override { g_log.push_back("Initialize"); }
    // Runs in place of ReadProperties for a newly placed control. The caption "new" differs from
    // the stored default "", so a test can tell which of the two ran.
    void UserControl_InitProperties() override {
        g_log.push_back("InitProperties");
        Caption = "new";
    }
    void UserControl_ReadProperties(PropertyBag& PropBag) override {
        g_log.push_back("ReadProperties");
        Caption = PropBag.ReadProperty("Caption", "");
    }
    // The default here must match the one in ReadProperties. With "" in both, an empty caption is
    // left out when saved and still comes back as empty.
    void UserControl_WriteProperties(PropertyBag& PropBag) override {
        PropBag.WriteProperty("Caption", Caption, std::string(""));
    }
    // Logs before it moves the child, so the control's Resize stands ahead of picDisp_Resize in
    // the log. The child keeps a margin of two pixels on each side: an inner area of 100 x 50
    // gives it 96 x 46. Move takes twips, hence the conversions.
    void UserControl_Resize() override {
        g_log.push_back("Resize " + std::to_string(InnerWidthPixels()) + "x" + std::to_string(InnerHeightPixels()));
        picDisp.Move(PixelsToTwips(2), PixelsToTwips(2), PixelsToTwips(InnerWidthPixels() - 4), PixelsToTwips(InnerHeightPixels() - 4));
    }
    void UserControl_Paint() override {
        g_log.push_back("Paint");
        if (drawInPaint) PSet(0, 0, 0x0000FF);  // drawing asks for a repaint
    }
    void UserControl_Click() override { NotifyViewportMouseClick.Raise(); }
    void UserControl_Show() override { g_log.push_back("Show"); }
    void UserControl_Hide() override { g_log.push_back("Hide"); }
    void UserControl_Terminate() override { g_log.push_back("Terminate"); }
    void UserControl_MouseDown(int Button, int Shift, float X, float Y) override { NotifyClick.Raise(Button, X, Y); }
    // Both key handlers raise the same event. KeyDown negates its code, so a listener can tell key
    // 65 going down (-65) from the character 97.
    void UserControl_KeyPress(int& KeyAscii) override { NotifyKey.Raise(KeyAscii); }
    void UserControl_KeyDown(int& KeyCode, int Shift) override { NotifyKey.Raise(-KeyCode); }

private:
    // Shared by both constructors. The container is set so that the child's position counts from
    // the control's inner area, and the border is removed so that its inner width equals the width
    // it is given.
    void Wire() {
        picDisp.SetContainer(this);
        picDisp.SetBorderStyle(0);
        picDisp.Resize.Connect([] { g_log.push_back("picDisp_Resize"); });
    }
};

// Placing the control in the constructor does not start it: no Resize is logged until the form
// loads or Site is called. The tests rely on the outer rectangle of 100 x 50 at (10, 20).
class frmHost : public Form {
public:
    ucSample ucView{*this};
    frmHost() {
        SetClientSizePixels(300, 200);
        ucView.Move(PixelsToTwips(10), PixelsToTwips(20), PixelsToTwips(100), PixelsToTwips(50));
    }

private:
    void Form_Load() override { g_log.push_back("Form_Load"); }
};

class FormsUserControl : public ::testing::Test {
protected:
    // Forms that go out of scope at the end of a test may still log Terminate, so the log is
    // emptied before each test.
    void SetUp() override { g_log.clear(); }
    void TearDown() override { UnloadAll(); }
};

TEST_F(FormsUserControl, StartsWithItsHostBeforeFormLoadThenShowsAndPaints) {
    frmHost f;
    EXPECT_FALSE(f.ucView.Sited());
    f.Show();
    // The child's Resize comes from the control's own Resize laying it out.
    EXPECT_EQ(Join(g_log), "Initialize ReadProperties Resize 100x50 picDisp_Resize Form_Load Show");
    // The log is emptied between steps, so each comparison shows only what the grab after it
    // caused. Grabbing renders the widget at once, without waiting for the event loop.
    g_log.clear();
    f.ucView.Widget()->grab();
    EXPECT_EQ(Join(g_log), "Paint");
    g_log.clear();
    f.ucView.AutoRedraw = true;  // the persistent image shows without Paint
    f.ucView.Widget()->grab();
    EXPECT_EQ(Join(g_log), "");
}

TEST_F(FormsUserControl, ResizeFiresOnARealSizeChangeOnly) {
    frmHost f;
    f.Load();
    g_log.clear();
    f.ucView.Move(PixelsToTwips(30), PixelsToTwips(30));  // moved, not sized
    EXPECT_EQ(Join(g_log), "");
    // The width goes from 100 to 120 and the height stays, which counts as one resize. The child
    // follows with 120 - 4 = 116 pixels.
    f.ucView.SetWidth(PixelsToTwips(120));
    EXPECT_EQ(Join(g_log), "Resize 120x50 picDisp_Resize");
    EXPECT_EQ(f.ucView.ScaleWidth(), 120);  // pixels are the control's own scale
    EXPECT_EQ(f.ucView.ScaleMode(), vbPixels);
    EXPECT_EQ(f.ucView.picDisp.InnerWidthPixels(), 116);
}

TEST_F(FormsUserControl, ChildSitsInsideTheControlAndItsEdge) {
    frmHost f;
    f.Load();
    QWidget* child = f.ucView.picDisp.Widget();
    EXPECT_EQ(child->parentWidget(), f.ucView.Widget());
    // The geometry is relative to the control's widget, not to the form: margin 2, then 100 - 4 by
    // 50 - 4.
    EXPECT_EQ(child->geometry(), QRect(2, 2, 96, 46));
    g_log.clear();
    f.ucView.SetBorderStyle(1);  // a sunken edge of two pixels
    EXPECT_EQ(f.ucView.BorderStyle(), 1);
    EXPECT_EQ(f.ucView.EdgePixels(), 2);
    EXPECT_EQ(Join(g_log), "Resize 96x46 picDisp_Resize");
    // The edge takes two pixels on each side, leaving 96 x 46 inside. The child then starts at
    // edge 2 plus margin 2 and loses another four pixels each way, giving 92 x 42.
    EXPECT_EQ(child->geometry(), QRect(4, 4, 92, 42));
    EXPECT_EQ(f.ucView.Widget()->geometry(), QRect(10, 20, 100, 50));  // the outer size stays
    std::vector<Control*> inside = f.ucView.ContainedControls();
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0], &f.ucView.picDisp);
}

TEST_F(FormsUserControl, WindowLongsMakeTheEdge) {
    struct Case {
        int32_t style, exStyle;
        int edge;
    };
    // Widths add up: a border of 1 and a client edge of 2 make 3. Each case sets both longs, so
    // nothing carries over from the case before on the shared form.
    const Case cases[] = {
        {0, 0, 0},
        {0, WS_EX_STATICEDGE, 1},
        {0, WS_EX_CLIENTEDGE, 2},
        {WS_BORDER, 0, 1},
        {WS_BORDER, WS_EX_CLIENTEDGE, 3},
        {WS_THICKFRAME, WS_EX_WINDOWEDGE, 5},
        {0, WS_EX_WINDOWEDGE, 0},  // a window edge only comes with a sizing frame
    };
    frmHost f;
    for (const auto& c : cases) {
        f.ucView.SetWindowLong(GWL_STYLE, c.style);
        f.ucView.SetWindowLong(GWL_EXSTYLE, c.exStyle);
        EXPECT_EQ(f.ucView.GetWindowLong(GWL_STYLE), c.style);
        // Storing the longs does not move the edge; this call with the frame-changed flag does.
        // The no-move and no-size flags make the four zeros ignored, so the outer size stays 100 x
        // 50 for the checks below.
        f.ucView.SetWindowPos(0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        EXPECT_EQ(f.ucView.EdgePixels(), c.edge) << c.style << " " << c.exStyle;
        EXPECT_EQ(f.ucView.InnerWidthPixels(), 100 - 2 * c.edge);
        EXPECT_EQ(f.ucView.InnerHeightPixels(), 50 - 2 * c.edge);
    }
    // Without the frame-changed flag the edge stays as it was; a move and size goes through.
    f.ucView.SetWindowLong(GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    // The last case left an edge of 0. The client edge just stored is not applied, so the whole
    // height of 40 is inner height.
    f.ucView.SetWindowPos(5, 6, 70, 40, SWP_NOZORDER);
    EXPECT_EQ(f.ucView.EdgePixels(), 0);
    EXPECT_EQ(f.ucView.Left(), PixelsToTwips(5));
    EXPECT_EQ(f.ucView.Width(), PixelsToTwips(70));
    EXPECT_EQ(f.ucView.InnerHeightPixels(), 40);
    EXPECT_EQ(f.ucView.GetWindowLong(12345), 0);  // no such long
}

TEST_F(FormsUserControl, WidgetShowsTheOwnPixelsInsideTheEdge) {
    frmHost f;
    f.ucView.SetBorderStyle(1);
    f.Load();
    // The inner area with a two-pixel edge is 96 x 46, and the fill leaves out the right and
    // bottom coordinates themselves.
    gdi::RECT rc{0, 0, 96, 46};
    // Colours here have red in the low byte, while QImage has it in the high one. The same red is
    // therefore 0x0000FF for the brush and for Point, but 0xFF0000 in the grabbed image.
    gdi::HBRUSH br = gdi::CreateSolidBrush(0x0000FF);
    gdi::FillRect(f.ucView.hDC(), &rc, br);
    gdi::DeleteObject(br);
    f.ucView.picDisp.SetVisible(false);
    QImage shot = f.ucView.Widget()->grab().toImage();
    EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);    // red, the first inner pixel
    // The far corner is edge 2 + 96 - 1 = 97 across and 2 + 46 - 1 = 47 down.
    EXPECT_EQ(shot.pixel(97, 47) & 0xFFFFFF, 0xFF0000u);  // the last inner pixel
    EXPECT_NE(shot.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);    // the edge
    EXPECT_EQ(f.ucView.Point(0, 0), 0x0000FF);
}

TEST_F(FormsUserControl, LayoutIsReadAtTheStartAndSavedWithDefaultsLeftOut) {
    frmHost f;
    PropertyBag layout;
    layout.WriteProperty("Caption", std::string("Canvas"), std::string(""));
    // The layout has to be given before Load, because the start is when ReadProperties takes the
    // caption from it.
    f.ucView.SetLayout(layout);
    f.Load();
    EXPECT_EQ(f.ucView.Caption, "Canvas");
    EXPECT_EQ(f.ucView.SaveLayout(), layout);
    // Back at its default, the caption is not written, so the saved bag is empty and not one
    // holding an empty text.
    f.ucView.Caption = "";
    EXPECT_EQ(f.ucView.SaveLayout().Count(), 0u);
}

TEST_F(FormsUserControl, FirstPlacementRunsInitProperties) {
    frmHost f;
    f.ucView.PlaceNew();
    // Site starts the control without loading the form, so no Form_Load appears in the log.
    f.ucView.Site();
    f.ucView.Site();  // once only
    EXPECT_EQ(Join(g_log), "Initialize InitProperties Resize 100x50 picDisp_Resize");
    EXPECT_EQ(f.ucView.Caption, "new");
}

TEST_F(FormsUserControl, TerminateRunsOnceAndOnlyAfterTheStart) {
    {
        frmHost f;  // never started: nothing to end
    }
    EXPECT_EQ(Join(g_log), "");
    {
        // Terminate is called three times here: twice by hand and once by the destructor when the
        // scope ends. The log is therefore read after the closing brace.
        frmHost f;
        f.ucView.Site();
        g_log.clear();
        f.ucView.Terminate();
        f.ucView.Terminate();
    }
    EXPECT_EQ(Join(g_log), "Terminate");
}

TEST_F(FormsUserControl, MouseAndKeysReachTheHostThroughItsEvents) {
    frmHost f;
    f.ucView.SetBorderStyle(1);
    f.Show();
    std::vector<std::string> got;
    f.ucView.NotifyClick.Connect([&](int b, float x, float y) {
        // The coordinates are cut to whole numbers because to_string would print a float with six
        // decimals.
        got.push_back(std::to_string(b) + "@" + std::to_string(int(x)) + "," + std::to_string(int(y)));
    });
    f.ucView.NotifyKey.Connect([&](int k) { got.push_back("key " + std::to_string(k)); });
    QWidget* w = f.ucView.Widget();
    // Button 2 is the right button. The widget position (12, 7) includes the two-pixel edge, which
    // is taken off before the event reaches the host. The same event object is sent again below
    // once the control is disabled.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(12, 7), QPointF(12, 7), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);  // at (10, 5) of the inner area
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(w, &key);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &left);
    f.ucView.SetEnabled(false);  // a disabled control hears nothing
    QCoreApplication::sendEvent(w, &down);
    // Raising the event directly is blocked as well, so the check on Enabled does not depend on
    // the widget refusing input.
    f.ucView.RaiseMouseDown(vbLeftButton, 0, 1, 1);
    // Key codes come negative here: A goes down (65), then the character (97); Left has no character.
    EXPECT_EQ(Join(got), "2@10,5 key -65 key 97 key -37");
}

TEST_F(FormsUserControl, ALeftReleaseOverTheControlIsAClick) {
    frmHost f;
    f.Show();
    int clicks = 0;
    f.ucView.NotifyViewportMouseClick.Connect([&] { ++clicks; });
    QWidget* w = f.ucView.Widget();
    // No press comes before these releases; the button and the position alone decide. Only the
    // first of the three counts.
    auto release = [&](Qt::MouseButton b, QPointF at) {
        QMouseEvent up(QEvent::MouseButtonRelease, at, at, b, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &up);
    };
    release(Qt::LeftButton, QPointF(1, 1));
    release(Qt::RightButton, QPointF(1, 1));
    release(Qt::LeftButton, QPointF(500, 1));  // let go outside
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormsUserControl, DrawingInPaintDoesNotAskForAnotherPaint) {
    frmHost f;
    f.Show();
    // Delivers paints still waiting from Show, so they cannot be mistaken for ones caused by the
    // drawing.
    QCoreApplication::processEvents();
    f.ucView.drawInPaint = true;
    g_log.clear();
    QImage shot = f.ucView.Widget()->grab().toImage();
    // A repaint requested by PSet would be queued, not run at once. Going through the event loop
    // twice gives it the chance to arrive and log a second Paint.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Join(g_log), "Paint");
    EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);  // the drawing shows in this very repaint
}

TEST_F(FormsUserControl, ShowAndHideFollowVisibility) {
    frmHost f;
    f.Show();
    g_log.clear();
    f.ucView.SetVisible(false);
    // Hiding what is already hidden is no change, so only one Hide is logged.
    f.ucView.SetVisible(false);
    f.ucView.SetVisible(true);
    EXPECT_EQ(Join(g_log), "Hide Show");
}

TEST_F(FormsUserControl, AmbientComesFromTheHost) {
    frmHost f;
    f.BackColor = 0x123456;
    f.FontName = "Tahoma";
    f.ucView.Name = "ucView";
    UserControl::AmbientProperties a = f.ucView.Ambient();
    EXPECT_EQ(a.BackColor, 0x123456u);
    EXPECT_EQ(a.FontName, "Tahoma");
    EXPECT_EQ(a.DisplayName, "ucView");
    EXPECT_TRUE(a.UserMode);
}

TEST_F(FormsUserControl, WithoutAHostTheControlStandsAlone) {
    {
        ucSample uc;
        EXPECT_NE(uc.Parent(), nullptr);  // its own hidden form holds the children
        EXPECT_EQ(&uc.Host(), uc.picDisp.Parent());
        // Sized before the start, so the first Resize already reports 40 x 30.
        uc.Move(0, 0, PixelsToTwips(40), PixelsToTwips(30));
        uc.Site();
        EXPECT_EQ(Join(g_log), "Initialize ReadProperties Resize 40x30 picDisp_Resize");
        EXPECT_EQ(uc.picDisp.Widget()->parentWidget(), uc.Widget());
        // Destroying the widget does not end the control: asking for Widget() afterwards makes a
        // new one.
        uc.DestroyWidget();  // the child's widget goes with it
        EXPECT_FALSE(uc.picDisp.HasWidget());
        EXPECT_NE(uc.Widget(), nullptr);
    }
    EXPECT_EQ(g_log.back(), "Terminate");
}

TEST_F(FormsUserControl, HugeOrNegativeSizesAreHarmless) {
    frmHost f;
    f.ucView.Site();
    // A size the surface cannot take leaves the inner width at 100, while a negative one is raised
    // to a single pixel.
    f.ucView.Move(0, 0, PixelsToTwips(100000), PixelsToTwips(100000));
    EXPECT_EQ(f.ucView.InnerWidthPixels(), 100);  // the surface keeps its last size
    f.ucView.Move(0, 0, -5, -5);
    EXPECT_EQ(f.ucView.InnerWidthPixels(), 1);
    f.ucView.SetBorderStyle(7);  // not a style: nothing changes
    EXPECT_EQ(f.ucView.EdgePixels(), 0);
}

}  // namespace

}  // namespace test_usercontrol
