// Forms and controls: the life of a form, default instances, modal forms and boxes by their hooks,
// twips and scales, control events and picture-box drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/unanswered.h"

using namespace forms;

namespace {

// Event log shared by the forms below. It is global so that events raised while a form is being
// unloaded or destroyed still have somewhere to go; the fixture empties it before each test.
std::vector<std::string> g_log;

// A form that records its life.
class frmLife : public Form {
public:
    CommandButton cmdOK{*this};
    // Copied into the Cancel argument of the matching event below. Nonzero refuses the unload:
    // cancelQuery stops it at the first question, cancelUnload at the second.
    int cancelQuery = 0;
    int cancelUnload = 0;
    std::vector<int> unloadModes;
    frmLife() {
        Name = "frmLife";
        cmdOK.Click.Connect([this] { cmdOK_Click(); });
    }

private:
    // Unloads the form from inside its own button's event. The log entry is written first, so
    // nothing of the form is touched once it has been unloaded.
    void cmdOK_Click() {
        g_log.push_back("cmdOK_Click");
        forms::Unload(*this);
    }
    void Form_Initialize() override { g_log.push_back("Initialize"); }
    void Form_Load() override { g_log.push_back("Load"); }
    void Form_Activate() override { g_log.push_back("Activate"); }
    void Form_Deactivate() override { g_log.push_back("Deactivate"); }
    void Form_Resize() override { g_log.push_back("Resize"); }
    void Form_Paint() override { g_log.push_back("Paint"); }
    void Form_QueryUnload(int& Cancel, int UnloadMode) override {
        g_log.push_back("QueryUnload");
        // The reason for the unload is recorded even when the query is then refused.
        unloadModes.push_back(UnloadMode);
        Cancel = cancelQuery;
    }
    void Form_Unload(int& Cancel) override {
        g_log.push_back("Unload");
        Cancel = cancelUnload;
    }
};

// Puts back what the tests share. Hooks and default instances belong to the whole process, and
// some hooks hold references to a test's locals, which are gone by the time TearDown runs, so a
// hook left in place would reach into dead variables in a later test.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override {
        SetMsgBoxHook(nullptr);
        SetInputBoxHook(nullptr);
        SetModalFormHook(nullptr);
        UnloadAll();
    }
};

// Joins the entries with single spaces, so that a whole sequence of events can be compared as one
// string. An empty list gives an empty string.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

TEST_F(FormsTest, LifeOfAFormInOrder) {
    {
        frmLife f;
        // Show on a form not yet loaded loads it first, which is why Initialize and Load come
        // ahead of the first Resize. Paint is already in the log when Show returns, or at the
        // latest before the unload begins.
        f.Show();
        f.Unload();
        EXPECT_EQ(Join(g_log), "Initialize Load Resize Activate Paint QueryUnload Unload");
        ASSERT_EQ(f.unloadModes.size(), 1u);
        EXPECT_EQ(f.unloadModes[0], vbFormCode);
        EXPECT_FALSE(f.Loaded());
    }
    g_log.clear();
    frmLife a, b;
    a.Show();
    b.Show();
    g_log.clear();
    // Showing b made it the active form, so activating a first tells b that it loses its place.
    // Both forms write the same words, and the order alone tells them apart: Deactivate from b,
    // then Activate from a.
    a.Activate();
    EXPECT_EQ(Join(g_log), "Deactivate Activate");
}

TEST_F(FormsTest, QueryUnloadCancelledKeepsTheForm) {
    frmLife f;
    f.Load();
    f.Show();
    g_log.clear();
    f.cancelQuery = 1;
    // A refusal at the query ends the unload there: Form_Unload is not asked, and the form stays
    // both loaded and visible.
    EXPECT_FALSE(f.Unload());
    EXPECT_EQ(Join(g_log), "QueryUnload");
    EXPECT_TRUE(f.Loaded());
    EXPECT_TRUE(f.Visible());

    g_log.clear();
    f.cancelQuery = 0;
    // Now the query passes and the second question refuses. Both events are logged, yet the form
    // is still loaded.
    f.cancelUnload = 1;
    EXPECT_FALSE(f.Unload());
    EXPECT_EQ(Join(g_log), "QueryUnload Unload");
    EXPECT_TRUE(f.Loaded());

    // The window's close button asks with the control-menu mode.
    g_log.clear();
    // Both answers must be zero here, or the close would be refused like the two attempts before
    // it.
    f.cancelUnload = 0;
    f.Widget()->close();
    EXPECT_EQ(Join(g_log), "QueryUnload Unload");
    EXPECT_EQ(f.unloadModes.back(), vbFormControlMenu);
    EXPECT_FALSE(f.Loaded());
}

TEST_F(FormsTest, DefaultInstanceLoadsAndUnloads) {
    EXPECT_FALSE(IsFormLoaded<frmLife>());
    // Asking for the default instance creates it when there is none. The check before this line
    // shows that IsFormLoaded itself does not create one.
    Default<frmLife>().Show();
    EXPECT_TRUE(IsFormLoaded<frmLife>());
    // Lookup by name ignores case: the form calls itself "frmLife".
    EXPECT_TRUE(IsFormLoaded("FRMLIFE"));
    frmLife* first = &Default<frmLife>();
    Unload(Default<frmLife>());
    EXPECT_FALSE(IsFormLoaded<frmLife>());
    EXPECT_FALSE(IsFormLoaded("frmLife"));
    g_log.clear();
    // Initialize in the log proves that a new object was built; an old one loaded again would give
    // Load alone.
    Default<frmLife>().Load();
    EXPECT_EQ(Join(g_log), "Initialize Load");  // a fresh instance
    (void)first;
}

TEST_F(FormsTest, ModalFormDrivenByTheHook) {
    frmLife owner;
    owner.Show();
    int seen = 0;
    // The hook takes the place of the modal loop. It is called with the form already shown, modal
    // and active, and Show(Modal) returns after it. The hook plays the user and must itself do
    // what closes the form.
    SetModalFormHook([&](Form& f) {
        ++seen;
        auto& life = dynamic_cast<frmLife&>(f);
        EXPECT_TRUE(life.IsModal());
        EXPECT_EQ(ActiveForm(), &f);
        // The click runs cmdOK_Click, which unloads the form before click() returns, so this is
        // the hook's last use of life.
        static_cast<QPushButton*>(life.cmdOK.Widget())->click();  // as the user clicks
    });
    g_log.clear();
    Default<frmLife>().Show(Modal);
    EXPECT_EQ(seen, 1);
    // The log holds the events of two forms. Deactivate is the owner losing its place to the
    // dialog, and the last Activate is the owner getting it back; the entries between them are the
    // dialog's own.
    EXPECT_EQ(Join(g_log), "Initialize Load Resize Deactivate Activate Paint cmdOK_Click QueryUnload Unload Activate");
    EXPECT_FALSE(IsFormLoaded<frmLife>());
    EXPECT_EQ(ActiveForm(), &owner);

    // A hook that leaves the form shown: it is hidden when the hook returns.
    SetModalFormHook([](Form&) {});
    // The first dialog was unloaded, so this shows a new default instance. Hiding ends the modal
    // state but does not unload, and the form can still be read afterwards.
    Default<frmLife>().Show(Modal);
    EXPECT_TRUE(IsFormLoaded<frmLife>());
    EXPECT_FALSE(Default<frmLife>().Visible());
}

// A modal thing that no hook answers runs no modal loop where the handler is installed: it is
// reported by name and comes back as closed or cancelled.
TEST_F(FormsTest, WhatNoHookAnswersIsReportedInsteadOfRunningAModalLoop) {
    std::vector<std::string> seen;
    // The handler that was there before is kept and put back below, because the one set here
    // writes into a local vector and must not outlive this test.
    UnansweredModalHandler failing = SetUnansweredModalHandler([&](const std::string& what) { seen.push_back(what); });
    frmLife& life = Default<frmLife>();
    life.SetCaption("Life");
    life.Show(Modal);
    EXPECT_TRUE(IsFormLoaded<frmLife>());
    EXPECT_FALSE(life.Visible());
    EXPECT_FALSE(life.IsModal());
    // The answer depends on the buttons: a box with a Cancel button gives vbCancel, while one with
    // nothing but OK gives vbOK. An input box gives an empty string and not its default "10".
    EXPECT_EQ(MsgBox("Save changes?", vbYesNoCancel, "Document"), vbCancel);
    EXPECT_EQ(MsgBox("Done."), vbOK);
    EXPECT_EQ(InputBox("Delay:", "Frames", "10"), "");
    SetUnansweredModalHandler(std::move(failing));
    // The form is reported by its Name with the caption in brackets, and a box by its text with
    // the title in brackets. A box opened without a title shows the default one.
    const std::vector<std::string> expected = {"the modal form frmLife (\"Life\")",
                                               "the message box \"Save changes?\" (Document)",
                                               "the message box \"Done.\" (Orvik Paint)",
                                               "the input box \"Delay:\" (Frames)"};
    EXPECT_EQ(seen, expected);
}

// A form maximised from its own Form_Load opens so when it is shown modally, as it does shown
// modelessly: the modal window takes the state it was given before it was shown. Restored, it
// stands where its start-up position placed it (here centred on the screen).
TEST_F(FormsTest, AModalFormGivenAStateInItsLoadOpensInThatState) {
    // The size is 6000 by 4500 twips, which is 400 by 300 pixels. StartUpPosition 2 centres the
    // form, so the 0, 0 given to Move is not where it ends up.
    struct frmBig : Form {
        frmBig() {
            Name = "frmBig";
            BorderStyle = 2;
            StartUpPosition = 2;
            Move(0, 0, 6000, 4500);
        }
        void Form_Load() override { SetWindowState(vbMaximized); }
    };
    for (int style : {Modeless, Modal}) {
        SCOPED_TRACE(style);
        frmBig f;
        Qt::WindowStates seen;
        QRect restored;
        bool up = false;
        // With no handler and no hook set, a modal form runs its real loop, which this test needs.
        // The call below is queued before Show because Show(Modal) does not return until that loop
        // ends.
        UnansweredModalHandler failing = SetUnansweredModalHandler(nullptr);
        // Runs inside the modal form's loop, once it is shown.
        QMetaObject::invokeMethod(qApp, [&] {
            // Also shows that the queued call ran at all: up stays false if it never did, or if it
            // ran before the form was visible.
            up = f.Visible();
            seen = f.Window()->windowState();
            // The maximised state has to be read before this line and the geometry after it. The
            // events are processed in between so that the window has taken its normal size and
            // place when it is measured.
            f.Window()->setWindowState(Qt::WindowNoState);  // as the user restores it
            QCoreApplication::processEvents();
            restored = f.Window()->geometry();
            // Unloading ends the modal loop and lets Show return. The modeless form is left alone
            // here and unloaded at the end of the pass.
            if (f.IsModal()) f.Unload();
        }, Qt::QueuedConnection);
        f.Show(style);
        // A modeless Show returns without running a loop, so the queued call has to be delivered
        // by hand.
        if (style == Modeless) QCoreApplication::processEvents();
        SetUnansweredModalHandler(std::move(failing));
        EXPECT_TRUE(up);
        EXPECT_TRUE(seen.testFlag(Qt::WindowMaximized));
        // On a screen 15360 twips (1024 pixels) wide, the left edge would be (15360 - 6000) / 2 =
        // 4680 twips, or 312 pixels.
        EXPECT_EQ(restored.topLeft(), QPoint(TwipsToPixels((Screen::Width() - 6000) / 2),
                                             TwipsToPixels((Screen::Height() - 4500) / 2)));
        if (f.Loaded()) f.Unload();
    }
}

TEST_F(FormsTest, MessageBoxAnsweredByTheHook) {
    std::vector<std::tuple<std::string, std::string, int>> seen;
    SetMsgBoxHook([&](const std::string& p, const std::string& t, int flags) {
        seen.emplace_back(p, t, flags);
        // The low three bits of the flags hold the button set. For the first box the flags are 4 +
        // 32 + 256 = 292, and 292 & 7 = 4, which is vbYesNo whatever icon and default button were
        // added.
        return (flags & 7) == vbYesNo ? vbNo : vbOK;
    });
    EXPECT_EQ(MsgBox("Save changes?", vbYesNo + vbQuestion + vbDefaultButton2, "Document"), vbNo);
    EXPECT_EQ(MsgBox("Done."), vbOK);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::get<0>(seen[0]), "Save changes?");
    EXPECT_EQ(std::get<1>(seen[0]), "Document");
    EXPECT_EQ(std::get<2>(seen[0]), 4 + 32 + 256);
    EXPECT_EQ(std::get<1>(seen[1]), "Orvik Paint");
    // A box opened with the text alone passes flags of 0, the plain OK box.
    EXPECT_EQ(std::get<2>(seen[1]), 0);

    SetInputBoxHook([](const std::string& p, const std::string& t, const std::string& d) -> std::optional<std::string> {
        // An empty optional stands for Cancel. InputBox turns it into an empty string, so its
        // caller cannot tell a cancelled box from one confirmed with no text.
        if (p == "cancel") return std::nullopt;
        return d + "!" + t;
    });
    EXPECT_EQ(InputBox("Name", "", "x"), "x!Orvik Paint");
    EXPECT_EQ(InputBox("cancel", "T", "x"), "");
}

// These values are combined by adding and taken apart by masking, so the numbers themselves
// matter. The icons are numbers and not single bits: 48 is 16 + 32, so a test of the 16 bit alone
// would take vbExclamation for vbCritical.
TEST(FormsConstants, StandardValues) {
    EXPECT_EQ(vbOKOnly, 0);
    EXPECT_EQ(vbOKCancel, 1);
    EXPECT_EQ(vbAbortRetryIgnore, 2);
    EXPECT_EQ(vbYesNoCancel, 3);
    EXPECT_EQ(vbYesNo, 4);
    EXPECT_EQ(vbRetryCancel, 5);
    EXPECT_EQ(vbCritical, 16);
    EXPECT_EQ(vbQuestion, 32);
    EXPECT_EQ(vbExclamation, 48);
    EXPECT_EQ(vbInformation, 64);
    EXPECT_EQ(vbDefaultButton2, 256);
    EXPECT_EQ(vbDefaultButton3, 512);
    // Listed in the order of their values, so that entry i must equal i + 1, from vbOK = 1 to vbNo
    // = 7.
    const int results[] = {vbOK, vbCancel, vbAbort, vbRetry, vbIgnore, vbYes, vbNo};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(results[i], i + 1);
}

// Twips go to the nearest pixel, the same way on both sides of zero: 22 / 15 = 1.47 gives 1, 23 /
// 15 = 1.53 gives 2, and -8 gives -1. A whole number of twips never falls exactly on a half, as 15
// is odd.
TEST(FormsTwips, ConversionTable) {
    struct Case {
        int twips, pixels;
    } cases[] = {{0, 0}, {15, 1}, {7, 0}, {8, 1}, {22, 1}, {23, 2}, {1200, 80}, {-15, -1}, {-8, -1}, {-7, 0}, {4800, 320}};
    for (auto c : cases) EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips;
    // The round trip is exact only when it starts from pixels. Starting from twips can lose the
    // rest: 7 twips become 0 pixels.
    for (int px : {0, 1, 2, 80, 640}) EXPECT_EQ(TwipsToPixels(PixelsToTwips(px)), px);
    EXPECT_EQ(PixelsToTwips(80), 1200);
}

// Changing the mode changes the unit and not the box. At 96 pixels to the inch, the width of 96
// pixels reads as 1440 twips, 1 inch or 72 points.
TEST(FormsScale, ModesConvertTheInnerSize) {
    PictureBox box;
    ASSERT_TRUE(box.SetInnerSize(96, 48));
    EXPECT_EQ(box.ScaleMode(), vbPixels);
    EXPECT_EQ(box.ScaleWidth(), 96);
    box.SetScaleMode(vbTwips);
    EXPECT_EQ(box.ScaleWidth(), 1440);
    EXPECT_EQ(box.ScaleHeight(), 720);
    box.SetScaleMode(vbInches);
    EXPECT_DOUBLE_EQ(box.ScaleWidth(), 1.0);
    box.SetScaleMode(vbPoints);
    EXPECT_DOUBLE_EQ(box.ScaleWidth(), 72.0);
    // The arguments are left, top, right and bottom, so the width is 1 - -1 = 2 and the height -1
    // - 1 = -2. The negative height turns the axis over: y = -1 lies at (-1 - 1) / -2 * 48 = 48,
    // the bottom edge.
    box.Scale(-1, 1, 1, -1);  // a user scale with y upwards
    EXPECT_EQ(box.ScaleMode(), vbUser);
    EXPECT_DOUBLE_EQ(box.ScaleWidth(), 2);
    EXPECT_DOUBLE_EQ(box.ScaleHeight(), -2);
    EXPECT_DOUBLE_EQ(box.ToPixelX(0), 48);
    EXPECT_DOUBLE_EQ(box.ToPixelY(1), 0);
    EXPECT_DOUBLE_EQ(box.ToPixelY(-1), 48);
    EXPECT_DOUBLE_EQ(box.FromPixelX(96), 1);
    // With both units named, the result does not depend on the user scale now in force: 1440 / 15
    // = 96.
    EXPECT_DOUBLE_EQ(box.ScaleX(1440, vbTwips, vbPixels), 96);
}

class frmControls : public Form {
public:
    ComboBox cboMode{*this};
    ListBox lstItems{*this};
    CheckBox chkGrid{*this};
    ControlArray<OptionButton> optPreset{*this, 4};
    Frame fraOther{*this};
    OptionButton optOther{*this};
    TextBox txbWidth{*this};
    HScrollBar hsbZoom{*this};
    Timer tmrBlink{*this};
    std::vector<std::string> log;
    frmControls() {
        // Option buttons exclude one another within their container. Inside the frame, this one
        // forms a group apart from the optPreset buttons, which stay on the form.
        optOther.SetContainer(&fraOther);
        cboMode.Click.Connect([this] { log.push_back("cboMode_Click " + std::to_string(cboMode.ListIndex())); });
        lstItems.Click.Connect([this] { log.push_back("lstItems_Click"); });
        chkGrid.Click.Connect([this] { log.push_back("chkGrid_Click " + std::to_string(chkGrid.Value())); });
        // The click event carries no index, so each handler keeps its own. It must be captured by
        // value, as i is gone by the time a click arrives.
        optPreset.ForEach([this](OptionButton& o, int i) { o.Click.Connect([this, i] { optPreset_Click(i); }); });
        optOther.Click.Connect([this] { log.push_back("optOther_Click"); });
        txbWidth.Change.Connect([this] { log.push_back("txbWidth_Change " + txbWidth.Text()); });
        // The key code comes by reference, so the handler can replace it before the text box uses
        // it: 'a' is 97 and becomes 65, 'A'. Setting it to 0 drops the key.
        txbWidth.KeyPress.Connect([](int& KeyAscii) {
            if (KeyAscii >= 'a' && KeyAscii <= 'z') KeyAscii -= 32;  // upper case
            if (KeyAscii == '!') KeyAscii = 0;                       // refused
        });
        hsbZoom.Scroll.Connect([this] { log.push_back("Scroll " + std::to_string(hsbZoom.Value())); });
        hsbZoom.Change.Connect([this] { log.push_back("Change " + std::to_string(hsbZoom.Value())); });
        tmrBlink.TimerEvent.Connect([this] { log.push_back("tmrBlink_Timer"); });
    }
    void optPreset_Click(int Index) { log.push_back("optPreset_Click " + std::to_string(Index)); }
};

// Adds a loaded form with one of each control under test. The form is a member of the fixture, so
// it still exists when TearDown unloads everything.
class ControlsTest : public FormsTest {
protected:
    frmControls f;
    void SetUp() override {
        // Overriding hides the base version, which has to be called by hand for the log to be
        // cleared.
        FormsTest::SetUp();
        f.Load();
    }
};

TEST_F(ControlsTest, ComboAndListClickWhenCodeSetsListIndex) {
    for (auto s : {"one", "two", "three"}) f.cboMode.AddItem(s);
    f.cboMode.SetItemData(2, 42);
    f.cboMode.SetListIndex(1);
    f.cboMode.SetListIndex(1);  // unchanged: no Click
    f.cboMode.SetListIndex(2);
    EXPECT_EQ(f.cboMode.ItemData(2), 42);
    EXPECT_EQ(f.cboMode.Text(), "three");
    // The selected item moves from index 2 to 1 when the one before it goes. The selection stays
    // on "three" and no Click is raised, as the log below shows; Clear is just as silent.
    f.cboMode.RemoveItem(0);
    EXPECT_EQ(f.cboMode.ListIndex(), 1);
    EXPECT_EQ(f.cboMode.List(1), "three");
    EXPECT_EQ(f.cboMode.ListCount(), 2);
    f.lstItems.AddItem("a");
    f.lstItems.SetListIndex(0);
    f.cboMode.Clear();
    EXPECT_EQ(f.cboMode.ListIndex(), -1);
    EXPECT_EQ(Join(f.log), "cboMode_Click 1 cboMode_Click 2 lstItems_Click");
}

TEST_F(ControlsTest, CheckAndOptionClickWhenCodeSetsValue) {
    f.chkGrid.SetValue(vbChecked);
    f.chkGrid.SetValue(vbChecked);
    f.chkGrid.SetValue(vbGrayed);
    // A number outside the three check values is ignored: the box stays grayed and raises nothing.
    f.chkGrid.SetValue(7);  // not a value
    static_cast<QCheckBox*>(f.chkGrid.Widget())->click();  // the user: grayed -> checked
    EXPECT_EQ(f.chkGrid.Value(), vbChecked);
    EXPECT_EQ(static_cast<QCheckBox*>(f.chkGrid.Widget())->checkState(), Qt::Checked);

    f.optOther.SetValue(true);
    f.optPreset[3].SetValue(true);
    // Choosing preset 1 turns preset 3 off without a Click for the one that lost its value.
    // optOther, in its frame, keeps its own.
    f.optPreset[1].SetValue(true);
    EXPECT_FALSE(f.optPreset[3].Value());
    EXPECT_TRUE(f.optOther.Value());  // another container
    f.optPreset[1].SetValue(true);    // already set: nothing
    EXPECT_EQ(f.optPreset[2].Index(), 2);
    EXPECT_EQ(Join(f.log),
              "chkGrid_Click 1 chkGrid_Click 2 chkGrid_Click 1 optOther_Click optPreset_Click 3 optPreset_Click 1");
}

TEST_F(ControlsTest, TextBoxChangeAndKeyPress) {
    f.txbWidth.SetText("12");
    f.txbWidth.SetText("12");
    // Puts the caret behind the two characters, so that what is typed next is added at the end.
    f.txbWidth.SetSelStart(2);
    // Typed keys pass through KeyPress first. 'a' arrives as 'A' and gives "12A"; '!' is refused
    // and raises no Change. With the length limit at 4, 'b' still fits as "12AB" and 'c' does not.
    // Code 8, backspace, takes the B away again.
    f.txbWidth.TypeChar('a');
    f.txbWidth.TypeChar('!');
    f.txbWidth.SetMaxLength(4);
    f.txbWidth.TypeChar('b');
    f.txbWidth.TypeChar('c');  // over MaxLength: the text stays
    f.txbWidth.TypeChar(8);
    EXPECT_EQ(f.txbWidth.Text(), "12A");
    EXPECT_EQ(Join(f.log), "txbWidth_Change 12 txbWidth_Change 12A txbWidth_Change 12AB txbWidth_Change 12A");
    f.txbWidth.SetSelStart(0);
    f.txbWidth.SetSelLength(2);
    EXPECT_EQ(f.txbWidth.SelText(), "12");
}

TEST_F(ControlsTest, ScrollWhileDraggingChangeOnRelease) {
    f.hsbZoom.SetMin(0);
    f.hsbZoom.SetMax(100);
    f.hsbZoom.SetSmallChange(1);
    f.hsbZoom.SetLargeChange(10);
    // Going on from 5, the arrow adds the small change and gives 6. The click on the track takes
    // the large change off, 6 - 10 = -4, which is held at the minimum, 0.
    f.hsbZoom.SetValue(5);
    f.hsbZoom.ClickArrow(true);
    f.hsbZoom.ClickTrack(false);
    // Thumb drag through the widget, as the user does.
    auto* sb = static_cast<QScrollBar*>(f.hsbZoom.Widget());
    EXPECT_EQ(sb->value(), 0);
    // While the slider is held down each new position raises Scroll, and releasing it raises one
    // Change with the final value, 30.
    sb->setSliderDown(true);
    sb->setSliderPosition(20);
    sb->setSliderPosition(30);
    sb->setSliderDown(false);
    EXPECT_EQ(f.hsbZoom.Value(), 30);
    f.hsbZoom.SetValue(500);  // clamped to Max
    EXPECT_EQ(f.hsbZoom.Value(), 100);
    EXPECT_EQ(Join(f.log), "Change 5 Change 6 Change 0 Scroll 20 Scroll 30 Change 30 Change 100");
}

TEST_F(ControlsTest, TimerFiresOnRequestOnly) {
    // A timer runs only with an interval above 0 and while enabled. Fire does nothing otherwise,
    // so of the three calls just the one made after setting 500 reaches the log.
    f.tmrBlink.Fire();  // Interval 0: off
    EXPECT_FALSE(f.tmrBlink.Running());
    f.tmrBlink.SetInterval(500);
    EXPECT_TRUE(f.tmrBlink.Running());
    f.tmrBlink.Fire();
    f.tmrBlink.SetEnabled(false);
    EXPECT_FALSE(f.tmrBlink.Running());
    f.tmrBlink.Fire();
    f.tmrBlink.SetEnabled(true);
    f.tmrBlink.SetInterval(0);
    EXPECT_FALSE(f.tmrBlink.Running());
    EXPECT_EQ(Join(f.log), "tmrBlink_Timer");
}

TEST_F(ControlsTest, GeometryInTwips) {
    f.txbWidth.Move(150, 300, 1200, 285);
    QWidget* w = f.txbWidth.Widget();
    // Each twip value is divided by 15: 150 gives 10, 300 gives 20, 1200 gives 80 and 285 gives
    // 19.
    EXPECT_EQ(w->geometry(), QRect(10, 20, 80, 19));
    f.txbWidth.SetVisible(false);
    // The form was loaded but never shown, so isVisible() would be false in any case. isVisibleTo
    // asks whether the control would appear if the form did.
    EXPECT_FALSE(w->isVisibleTo(f.Widget()));
    f.txbWidth.SetToolTipText("Width in pixels");
    EXPECT_EQ(w->toolTip().toStdString(), "Width in pixels");
    f.txbWidth.SetEnabled(false);
    EXPECT_FALSE(w->isEnabled());
}

// Prints the box as characters on failure: '#' for black, '.' for white, '?' otherwise.
std::string Ascii(const PictureBox& b) {
    std::string s;
    for (int y = 0; y < b.InnerHeightPixels(); ++y) {
        for (int x = 0; x < b.InnerWidthPixels(); ++x) {
            // Point gives a 64-bit number so that -1, for a place outside the box, cannot be
            // mistaken for a colour.
            int64_t c = b.Point(x, y);
            s += c == 0 ? '#' : c == 0xFFFFFF ? '.' : '?';
        }
        s += '\n';
    }
    return s;
}

TEST(FormsPictureBox, ClsLineBoxAndPoint) {
    PictureBox b;
    ASSERT_TRUE(b.SetInnerSize(6, 5));
    b.BackColor = 0xFFFFFF;
    b.Cls();
    // A box takes in both corners, so 1, 1 to 4, 3 covers four columns and three rows. A plain
    // line, further down, stops one pixel before its end.
    b.Line(1, 1, 4, 3, 0, true, false);  // B: outline over both corners
    EXPECT_EQ(Ascii(b),
              "......\n"
              ".####.\n"
              ".#..#.\n"
              ".####.\n"
              "......\n");
    b.Cls();
    EXPECT_EQ(b.CurrentX, 0);
    b.Line(0, 0, 4, 0, 0);  // a line leaves out its end point
    b.Line(1, 2, 2, 3, 0, true, true);
    b.PSet(5, 4, 0x0000FF);
    EXPECT_EQ(Ascii(b),
              "####..\n"
              "......\n"
              ".##...\n"
              ".##...\n"
              ".....?\n");
    EXPECT_EQ(b.Point(5, 4), 0x0000FF);
    // The box is 6 pixels wide and x runs from 0 to 5, so 6 is the first column outside.
    EXPECT_EQ(b.Point(6, 0), -1);
    EXPECT_EQ(b.Point(-1, 0), -1);
}

TEST(FormsPictureBox, InvertDrawModeCancelsItself) {
    PictureBox b;
    ASSERT_TRUE(b.SetInnerSize(8, 8));
    b.BackColor = 0x336699;
    b.Cls();
    b.PSet(3, 3, 0x00FF00);
    std::vector<int64_t> before;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) before.push_back(b.Point(x, y));
    // This mode flips what is already there and takes no notice of a colour. Drawing the same
    // shapes a second time flips the same pixels back, even where line and box cross.
    b.DrawMode = gdi::R2_NOT;
    b.Line(0, 0, 7, 5);
    b.Line(1, 1, 6, 6, -1, true);
    // The corner is touched by the line alone, so it is flipped once: 0xFFFFFF - 0x336699 =
    // 0xCC9966.
    EXPECT_EQ(b.Point(0, 0), 0xFFFFFF - 0x336699);
    b.Line(0, 0, 7, 5);
    b.Line(1, 1, 6, 6, -1, true);
    std::vector<int64_t> after;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) after.push_back(b.Point(x, y));
    EXPECT_EQ(before, after);
}

TEST(FormsPictureBox, ShownWithoutCopyingPixels) {
    Form f;
    PictureBox pic{f};
    // Without a border the whole control is drawing area: 150 twips give 10 pixels each way.
    pic.SetBorderStyle(0);
    pic.Move(0, 0, 150, 150);
    EXPECT_EQ(pic.InnerWidthPixels(), 10);
    pic.AutoRedraw = true;
    pic.BackColor = 0x0000FF;
    pic.Cls();
    pic.Line(0, 0, 5, 5, 0xFF0000, true, true);
    f.Show();
    // Colours in the box are written BBGGRR, while a QImage pixel reads RRGGBB. The same blue is
    // therefore 0xFF0000 when drawn and 0x0000FF when read back.
    QImage shot = pic.Widget()->grab().toImage();
    EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFF, 0x0000FFu);  // blue 0xFF0000 (BBGGRR) shows as blue
    EXPECT_EQ(shot.pixel(6, 6) & 0xFFFFFF, 0xFF0000u);  // the red back outside the box
    // Drawing after the show is seen at the next paint: the widget reads the same memory.
    pic.PSet(8, 8, 0x00FF00);
    EXPECT_EQ(pic.Widget()->grab().toImage().pixel(8, 8) & 0xFFFFFF, 0x00FF00u);
    f.Unload();
}

}  // namespace

namespace {

class frmDialog : public Form {
public:
    Label lblPrompt{*this};
    TextBox txbValue{*this};
    CommandButton cmdOK{*this}, cmdCancel{*this};
    CheckBox chkKeep{*this};
    Frame fraMode{*this};
    ControlArray<OptionButton> optMode{*this, 2};
    HScrollBar hsbAmount{*this};
    ComboBox cboKind{*this};
    PictureBox picSample{*this};
    std::vector<std::string> log;
    frmDialog() {
        SetCaption("Sample");
        // Move sets the outer size. Adding the frame to 320 by 200 leaves exactly that much
        // inside, which the grab test relies on.
        Move(0, 0, PixelsToTwips(320 + FrameXPixels), PixelsToTwips(200 + FrameYPixels));
        lblPrompt.Move(120, 120, 1500, 255);
        lblPrompt.SetCaption("Amount:");
        txbValue.Move(1680, 90, 900, 300);
        txbValue.SetText("50");
        hsbAmount.Move(120, 480, 2460, 255);
        // The maximum comes before the value, because a value above the maximum is cut down to it.
        hsbAmount.SetMax(100);
        hsbAmount.SetValue(50);
        chkKeep.Move(120, 840, 2400, 300);
        chkKeep.SetCaption("Keep proportions");
        chkKeep.SetValue(vbChecked);
        fraMode.Move(120, 1200, 2460, 1050);
        fraMode.SetCaption("Mode");
        for (int i = 0; i < 2; ++i) {
            optMode[i].SetContainer(&fraMode);
            // Inside a container the position counts from the frame, not the form. The tops are
            // 270 and 270 + 330 = 600.
            optMode[i].Move(120, 270 + i * 330, 2000, 300);
        }
        optMode[0].SetCaption("Fast");
        optMode[1].SetCaption("Smooth");
        optMode[1].SetValue(true);
        cboKind.Style = 2;
        cboKind.Move(120, 2370, 2460, 315);
        cboKind.AddItem("Linear");
        cboKind.AddItem("Radial");
        cboKind.SetListIndex(0);
        picSample.Move(2760, 120, 1920, 1920);
        picSample.AutoRedraw = true;
        picSample.BackColor = 0xFFFFFF;
        picSample.Cls();
        for (int i = 0; i < 8; ++i) picSample.Line(i * 15, 0, 100 + i * 3, 120, 0x0000FF * (i % 2) + 0xFF0000 * (1 - i % 2));
        picSample.Line(20, 20, 60, 60, 0x00AA00, true, true);
        cmdOK.Move(2760, 2370, 900, 345);
        cmdOK.SetCaption("Proceed");
        cmdOK.SetDefault(true);
        cmdCancel.Move(3780, 2370, 900, 345);
        cmdCancel.SetCaption("Cancel");
        cmdCancel.SetCancel(true);
        // The two buttons differ on purpose in what they leave behind: OK hides the form and keeps
        // it loaded, Cancel unloads it.
        cmdOK.Click.Connect([this] { log.push_back("OK"); Hide(); });
        cmdCancel.Click.Connect([this] { log.push_back("Cancel"); forms::Unload(*this); });
    }
};

}  // namespace

TEST_F(FormsTest, EnterAndEscapeClickTheDefaultAndCancelButtons) {
    frmDialog d;
    d.Show();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(d.txbValue.Widget(), &enter);  // the text box passes Enter on
    EXPECT_EQ(Join(d.log), "OK");
    EXPECT_TRUE(d.Loaded());
    // Enter only hid the form, so it has to be shown again before Escape can be tried on it.
    d.Show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(d.Widget(), &esc);
    EXPECT_EQ(Join(d.log), "OK Cancel");
    // The form is a local object, so its log and its state can still be read after the unload.
    EXPECT_FALSE(d.Loaded());
}

TEST_F(FormsTest, StartUpPositionCentresOnTheScreen) {
    frmDialog d;
    d.StartUpPosition = 2;
    d.Show();
    EXPECT_EQ(d.Left(), (Screen::Width() - d.Width()) / 2);
    EXPECT_EQ(d.Top(), (Screen::Height() - d.Height()) / 2);
    Screen::SetMousePointer(vbHourglass);
    EXPECT_EQ(Screen::MousePointer(), vbHourglass);
    Screen::SetMousePointer(vbDefault);
    // Going back to the default pointer must remove the application's override cursor altogether,
    // not set an ordinary arrow over the widgets' own cursors.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(FormsPictureBox, ImageIsACopyOfTheDrawing) {
    PictureBox b;
    ASSERT_TRUE(b.SetInnerSize(4, 3));
    b.Cls();
    b.PSet(1, 2, 0x123456);
    imaging::Picture pic = b.Image();
    ASSERT_EQ(pic.kind(), imaging::Picture::Kind::Bitmap);
    EXPECT_EQ(pic.Width(), 4);
    EXPECT_EQ(pic.Height(), 3);
    // Clearing the source after taking the image shows that the picture has its own pixels: the
    // point is still there when c displays it.
    b.Cls();
    PictureBox c;
    ASSERT_TRUE(c.SetInnerSize(4, 3));
    c.SetPicture(pic);
    EXPECT_EQ(c.Point(1, 2), 0x123456);
    c.Cls();  // the picture stays the background
    EXPECT_EQ(c.Point(1, 2), 0x123456);
}

// Writes a picture of a small dialog to the path in ORVIK_FORMS_SAMPLE (when set).
TEST_F(FormsTest, SampleFormGrab) {
    frmDialog d;
    d.Show();
    QImage shot = d.Widget()->grab().toImage();
    // The grab covers the inside of the form, so the frame added in the constructor drops out
    // again.
    EXPECT_EQ(shot.width(), 320);
    EXPECT_EQ(shot.height(), 200);
    if (const char* path = std::getenv("ORVIK_FORMS_SAMPLE")) {
        EXPECT_TRUE(shot.save(path));
    }
}

TEST_F(FormsTest, HideAndShowAgainActivatesWithoutResize) {
    frmLife f;
    f.Show();
    f.Hide();
    EXPECT_FALSE(f.Widget()->isVisible());
    g_log.clear();
    f.Show();
    // The form was hidden, not unloaded, and its size did not change, so neither Load nor Resize
    // comes a second time.
    EXPECT_EQ(Join(g_log), "Activate Paint");
    // 300 twips are 20 whole pixels, so the window really changes size. A step of under half a
    // pixel could round away to nothing.
    f.SetWidth(f.Width() + 300);
    EXPECT_EQ(g_log.back(), "Resize");
    EXPECT_EQ(f.InnerWidthPixels(), TwipsToPixels(f.Width()) - Form::FrameXPixels);
}

namespace {
// A control declared before the frame that holds it: the frame's widget goes first.
class frmOrder : public Form {
public:
    OptionButton optInside{*this};
    ListBox lstInside{*this};
    Frame fraHolder{*this};
    frmOrder() {
        // The frame's widget becomes the Qt parent of this one. Members are destroyed in reverse
        // order, so the frame goes first and Qt deletes the child widgets with it, while the
        // control objects that used them are still alive.
        optInside.SetContainer(&fraHolder);
        lstInside.SetContainer(&fraHolder);
        lstInside.AddItem("x");
        lstInside.SetListIndex(0);
        // Connected after the selection was made, so the Click raised by SetListIndex is not
        // logged. Anything in the log later came from showing or destroying the form.
        lstInside.Click.Connect([] { g_log.push_back("lst_Click"); });
    }
};
}  // namespace

TEST_F(FormsTest, ContainedControlsOutliveTheirFrameSafely) {
    {
        frmOrder f;
        f.Show();
        EXPECT_EQ(f.optInside.Widget()->parentWidget(), f.fraHolder.Widget());
    }
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ControlsTest, WidgetArrowAndTrackClicksRaiseChange) {
    f.hsbZoom.SetMax(100);
    f.hsbZoom.SetSmallChange(2);
    f.hsbZoom.SetLargeChange(25);
    auto* sb = static_cast<QScrollBar*>(f.hsbZoom.Widget());
    // Drives the scroll bar's own arrow and page actions: 0 + 2 = 2, then 2 + 25 = 27. Each raises
    // Change directly, with no Scroll, because the slider is not being held.
    sb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    sb->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(f.hsbZoom.Value(), 27);
    EXPECT_EQ(Join(f.log), "Change 2 Change 27");
}

TEST_F(FormsTest, MouseEventsCarryButtonsShiftAndScaleUnits) {
    Form form;
    PictureBox pic{form};
    pic.SetBorderStyle(0);
    pic.Move(0, 0, 1500, 1500);
    pic.SetScaleMode(vbTwips);
    std::vector<std::string> seen;
    pic.MouseDown.Connect([&](int Button, int Shift, float X, float Y) {
        // Button 2 is the right button and Shift 1 the shift key. The position arrives in the
        // box's scale, twips here, so pixel 4, 6 becomes 60, 90.
        seen.push_back(std::to_string(Button) + " " + std::to_string(Shift) + " " + std::to_string(int(X)) + " " + std::to_string(int(Y)));
    });
    form.Show();
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(4, 6), QPointF(4, 6), Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(pic.Widget(), &down);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "2 1 60 90");
}

TEST(FormsPictureBox, CircleIsSymmetricAndFillsByFillStyle) {
    PictureBox b;
    ASSERT_TRUE(b.SetInnerSize(11, 11));
    b.Cls();
    // Around the centre 5 with radius 3, the outline meets the axes at 2 and 8, and 1 is the first
    // pixel outside.
    b.Circle(5, 5, 3, 0);
    EXPECT_EQ(b.Point(5, 5), 0xFFFFFF);  // transparent fill
    EXPECT_EQ(b.Point(2, 5), 0);
    EXPECT_EQ(b.Point(8, 5), 0);
    EXPECT_EQ(b.Point(5, 2), 0);
    EXPECT_EQ(b.Point(5, 8), 0);
    EXPECT_EQ(b.Point(1, 5), 0xFFFFFF) << Ascii(b);
    b.Cls();
    b.FillStyle = 0;
    b.FillColor = 0x0000FF;
    // The two NoAngle arguments ask for the whole outline and not an arc. The ratio 0.5 halves the
    // height, so the point 3 above the centre, on the outline before, now stays white.
    b.Circle(5, 5, 3, 0, forms::Surface::NoAngle, forms::Surface::NoAngle, 0.5);  // flat: y radius 1.5
    EXPECT_EQ(b.Point(5, 5), 0x0000FF);
    EXPECT_EQ(b.Point(5, 2), 0xFFFFFF) << Ascii(b);
}

TEST(FormsPictureBox, PrintMovesTheCurrentPoint) {
    PictureBox b;
    ASSERT_TRUE(b.SetInnerSize(80, 40));
    b.Cls();
    double h = b.TextHeight("Ag");
    EXPECT_GT(h, 5);
    EXPECT_GT(b.TextWidth("MMMM"), b.TextWidth("M"));
    // Printing ends the line by default: X returns to 0 and Y moves down by one text height. With
    // false the point stays on the line and moves right by the width of the text.
    b.Print("Ag");
    EXPECT_EQ(b.CurrentX, 0);
    EXPECT_DOUBLE_EQ(b.CurrentY, h);
    b.Print("x", false);
    EXPECT_DOUBLE_EQ(b.CurrentX, b.TextWidth("x"));
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) ink += b.Point(x, y) == 0;
    EXPECT_GT(ink, 10);
    b.SetScaleMode(vbTwips);
    // The font has not changed, only the unit: a pixel counts as 15 twips.
    EXPECT_DOUBLE_EQ(b.TextHeight("Ag"), h * 15);
}

#include "platform/forms/menu.h"

namespace test_forms {

namespace {
// A menu with three entries made from a control array. Each entry is hung under mnuView by
// SetParentMenu, and the caption "-" turns the middle one into a separator.
class frmMenus : public Form {
public:
    Menu mnuView{*this};
    ControlArray<Menu> mnuViewSub{*this, 3};
    std::vector<std::string> log;
    frmMenus() {
        mnuView.SetCaption("&View");
        mnuView.Click.Connect([this] { log.push_back("mnuView_Click"); });
        mnuViewSub.ForEach([this](Menu& m, int i) {
            m.SetParentMenu(&mnuView);
            m.Click.Connect([this, i] { log.push_back("mnuViewSub_Click " + std::to_string(i)); });
        });
        mnuViewSub[1].SetCaption("-");
    }
};
}  // namespace

TEST_F(FormsTest, PopupMenuOpensAndClicksThroughTheHook) {
    frmMenus f;
    f.Load();
    SetPopupMenuHook([](Menu& m) {
        ASSERT_EQ(m.Items().size(), 3u);
        EXPECT_TRUE(m.Items()[1]->IsSeparator());
        m.Items()[2]->DoClick();
    });
    // The menu's own Click is raised before the hook runs, which gives a program the chance to
    // update the entries before they are seen. The hook then chooses the third entry, index 2.
    PopupMenu(f.mnuView);
    f.mnuViewSub[0].SetEnabled(false);
    f.mnuViewSub[0].DoClick();  // disabled: nothing
    // The fixture's TearDown does not reset this hook, so the test does it itself.
    SetPopupMenuHook(nullptr);
    EXPECT_EQ(Join(f.log), "mnuView_Click mnuViewSub_Click 2");
}

TEST_F(ControlsTest, CheckStyleListRaisesItemCheck) {
    f.lstItems.Style = 1;
    std::vector<int> checked;
    f.lstItems.ItemCheck.Connect([&](int Item) { checked.push_back(Item); });
    f.lstItems.AddItem("b");
    // Inserting at 0 pushes "b" down to index 1, and that is why the checks below look for it
    // there.
    f.lstItems.AddItem("a", 0);
    EXPECT_EQ(f.lstItems.NewIndex(), 0);
    f.lstItems.SetSelected(1, true);
    // Setting the same state again raises nothing: ItemCheck is logged once. Ticking an entry does
    // not raise Click either.
    f.lstItems.SetSelected(1, true);
    EXPECT_TRUE(f.lstItems.Selected(1));
    EXPECT_FALSE(f.lstItems.Selected(0));
    EXPECT_EQ(f.lstItems.List(1), "b");
    EXPECT_EQ(checked, std::vector<int>{1});
    f.lstItems.SetListIndex(-1);  // already none: no Click
    EXPECT_TRUE(f.log.empty());
}

TEST(Screen, PointerPositionCanBeReadAndSet) {
    forms::Screen::SetPointerPos(12, 34);
    // Starts at values the call cannot return here, so a result that was never written would show
    // up.
    int x = -1, y = -1;
    forms::Screen::GetPointerPos(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
}

}  // namespace test_forms

#include "platform/win/eventloop.h"

namespace test_forms {

// The program's loop asks whether it still runs once it has handled what was pending and is
// about to wait, so an idle program needs no timer to notice that its last window went.
TEST(EventLoop, AsksBeforeWaitingAndEndsOnTheAnswer) {
    int asked = 0;
    // The first answer is 1 < 2, true, and the loop goes on; the second is 2 < 2, false, and ends
    // it with the result 0.
    EXPECT_EQ(win::RunEventLoop([&] { return ++asked < 2; }), 0);
    EXPECT_EQ(asked, 2);
    asked = 0;
    EXPECT_EQ(win::RunEventLoop([&] { return ++asked < 1; }), 0);  // not running at all: no loop
    EXPECT_EQ(asked, 1);
}

}  // namespace test_forms
