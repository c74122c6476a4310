// The standard controls' widgets: settings, captions, lists and tab stops, mouse, capture, pointers.
#include <gtest/gtest.h>

#include "tests/test_util/pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/controls.h"

namespace test_controls {

using namespace forms;

namespace {

// Drives the standard controls of a form and checks that a control and its Qt widget agree,
// whichever side a change comes from. Most tests use frmKit, shown by the ControlsKit fixture, so
// the widgets exist before a test sets anything. Input arrives either as Qt events sent straight
// to a widget or through the controls' own entry points, and handlers write what they hear to a
// log that is compared as one joined string. Controls measure in twips, 15 to a pixel here, and
// widgets in pixels, so many expected values are pixel positions times 15. Mouse capture, the drag
// source and the override cursor are shared by all controls, so tests that use them also check
// that they end empty.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}


// The colour the widget shows at a pixel, red in the low byte.
uint32_t Shown(QWidget* w, int x, int y) {
    QRgb c = w->grab().toImage().pixel(x, y);
    // Qt keeps red in the high byte and the controls keep it in the low one, so the channels are
    // packed anew: a red of 192 comes out as 0x0000C0.
    return static_cast<uint32_t>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

// Delivers the event at once, without the event loop, so the handlers have run when it returns.
// The point is in the coordinates of w, and the global position is worked out from it so that both
// agree. As in Qt, button is the one that changed and buttons are those held afterwards: a move
// passes NoButton first, and the release of the last button passes NoButton second.
void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, mods);
    QCoreApplication::sendEvent(w, &e);
}

// One control of each common kind, with two labels and two lists for tests that need a second
// target. The rectangles do not overlap, so a point belongs to one control. Sizes are in twips:
// lblName at 120 stands 8 pixels from the left.
class frmKit : public Form {
public:
    Label lblName{*this}, lblOther{*this};
    CommandButton cmdGo{*this};
    CheckBox ckbBold{*this};
    OptionButton optA{*this};
    Frame fraBox{*this};
    TextBox txbName{*this};
    ComboBox cboKind{*this};
    ListBox lisFiles{*this}, lisEntries{*this};
    std::vector<std::string> log;
    frmKit() {
        Name = "frmKit";
        Move(0, 0, 9000, 7000);
        lblName.Move(120, 120, 1500, 300);
        lblOther.Move(3000, 120, 1500, 300);
        cmdGo.Move(120, 600, 1200, 375);
        ckbBold.Move(1500, 600, 1200, 375);
        optA.Move(3000, 600, 1200, 375);
        fraBox.Move(120, 1200, 2000, 900);
        txbName.Move(2400, 1200, 2000, 375);
        cboKind.Move(4600, 1200, 2000, 375);
        lisFiles.Move(120, 2400, 3000, 2400);
        lisEntries.Move(4000, 2400, 3000, 2400);
    }
};

class ControlsKit : public ::testing::Test {
protected:
    frmKit f;
    // Showing the form first is what makes the later settings act on widgets that exist.
    void SetUp() override { f.Show(); }
    void TearDown() override {
        f.Unload();
        SetMsgBoxHook(nullptr);
    }
};

// ---- settings after the widget exists ----

struct SettingCase {
    const char* name;
    // set changes a property of the control, and shown asks the Qt widget, not the control,
    // whether it arrived.
    std::function<void(frmKit&)> set;
    std::function<bool(frmKit&)> shown;
};

TEST_F(ControlsKit, SettingsReachAWidgetThatExists) {
    // Colours are written with red in the low byte, so 0x0000C0 is expected as QColor(192, 0, 0).
    // Font sizes are points and turn into pixels at 96 dots an inch: 14 points are 18.67 pixels,
    // rounded to 19.
    const SettingCase cases[] = {
        {"label alignment", [](frmKit& f) { f.lblName.Alignment = 2; },
         [](frmKit& f) { return bool(static_cast<QLabel*>(f.lblName.Widget())->alignment() & Qt::AlignHCenter); }},
        {"label word wrap", [](frmKit& f) { f.lblName.WordWrap = true; },
         [](frmKit& f) { return static_cast<QLabel*>(f.lblName.Widget())->wordWrap(); }},
        {"label transparent", [](frmKit& f) { f.lblName.BackStyle = 0; },
         [](frmKit& f) { return !f.lblName.Widget()->autoFillBackground(); }},
        {"label bold Arial 12", [](frmKit& f) { f.lblName.FontName = "Arial"; f.lblName.FontSize = 12; f.lblName.FontBold = true; },
         [](frmKit& f) {
             QFont ft = f.lblName.Widget()->font();
             // Windows faces take the installed family our text drawing uses for them.
             // 12 points are 16 pixels at 96 dots an inch.
             return !ft.families().isEmpty() && ft.families().front() == "Liberation Sans" &&
                    ft.pixelSize() == 16 && ft.bold();
         }},
        {"label fore colour", [](frmKit& f) { f.lblName.ForeColor = 0x0000C0; },
         [](frmKit& f) { return f.lblName.Widget()->palette().color(QPalette::WindowText) == QColor(192, 0, 0); }},
        {"button italic underline", [](frmKit& f) { f.cmdGo.FontItalic = true; f.cmdGo.FontUnderline = true; },
         [](frmKit& f) { return f.cmdGo.Widget()->font().italic() && f.cmdGo.Widget()->font().underline(); }},
        {"check box fore colour", [](frmKit& f) { f.ckbBold.ForeColor = 0x00FF00; },
         [](frmKit& f) { return f.ckbBold.Widget()->palette().color(QPalette::ButtonText) == QColor(0, 255, 0); }},
        {"frame back colour", [](frmKit& f) { f.fraBox.BackColor = 0xFF0000; },
         [](frmKit& f) { return f.fraBox.Widget()->palette().color(QPalette::Window) == QColor(0, 0, 255); }},
        {"text box locked", [](frmKit& f) { f.txbName.Locked = true; },
         [](frmKit& f) { return static_cast<QLineEdit*>(f.txbName.Widget())->isReadOnly(); }},
        {"text box right aligned", [](frmKit& f) { f.txbName.Alignment = 1; },
         [](frmKit& f) { return bool(static_cast<QLineEdit*>(f.txbName.Widget())->alignment() & Qt::AlignRight); }},
        {"text box password", [](frmKit& f) { f.txbName.PasswordChar = "*"; },
         [](frmKit& f) { return static_cast<QLineEdit*>(f.txbName.Widget())->echoMode() == QLineEdit::Password; }},
        {"text box back colour", [](frmKit& f) { f.txbName.BackColor = 0x00FFFF; },
         [](frmKit& f) { return f.txbName.Widget()->palette().color(QPalette::Base) == QColor(255, 255, 0); }},
        {"combo drop-down list", [](frmKit& f) { f.cboKind.Style = 2; },
         [](frmKit& f) { return !static_cast<QComboBox*>(f.cboKind.Widget())->isEditable(); }},
        {"list back colour", [](frmKit& f) { f.lisEntries.BackColor = 0x000080; },
         [](frmKit& f) { return f.lisEntries.Widget()->palette().color(QPalette::Base) == QColor(128, 0, 0); }},
        {"list font size", [](frmKit& f) { f.lisFiles.FontSize = 14; },
         [](frmKit& f) { return f.lisFiles.Widget()->font().pixelSize() == 19; }},
        {"list check style", [](frmKit& f) { f.lisFiles.AddItem("a"); f.lisFiles.Style = 1; },
         [](frmKit& f) {
             // item(0) is null when the row never reached the widget, so it is tested before its
             // flags are read.
             auto* it = static_cast<QListWidget*>(f.lisFiles.Widget())->item(0);
             return it && (it->flags() & Qt::ItemIsUserCheckable) && it->checkState() == Qt::Unchecked;
         }},
    };
    for (const auto& c : cases) {
        // This form hides the fixture's, so one case's settings cannot help or spoil the next.
        frmKit f;
        f.Show();
        // Without a widget at this point the case would test creation instead of a later change.
        ASSERT_TRUE(f.lblName.HasWidget());
        c.set(f);
        EXPECT_TRUE(c.shown(f)) << c.name;
        f.Unload();
    }
}

TEST_F(ControlsKit, MultiLineMakesAnotherEditKeepingText) {
    f.txbName.SetText("one");
    ASSERT_NE(qobject_cast<QLineEdit*>(f.txbName.Widget()), nullptr);
    // A QLineEdit cannot hold several lines, so the control swaps its widget. Pointers to the old
    // one are no longer valid, and the widget is fetched again below.
    f.txbName.MultiLine = true;
    f.txbName.ScrollBars = 2;
    auto* e = qobject_cast<QPlainTextEdit*>(f.txbName.Widget());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->toPlainText(), "one");
    EXPECT_EQ(e->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(e->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The new widget has to be put under the form and shown explicitly, since Qt leaves a child
    // added to a visible parent hidden.
    EXPECT_EQ(e->parentWidget(), f.Widget());
    EXPECT_TRUE(e->isVisible());
    // This change works on the same widget, so e stays valid. With only the vertical bar (2) lines
    // wrap at the box's width; with both bars (3) they do not wrap.
    f.txbName.ScrollBars = 3;
    EXPECT_EQ(e->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Typing still reaches the box.
    f.txbName.SetSelStart(3);
    f.txbName.TypeChar('!');
    EXPECT_EQ(f.txbName.Text(), "one!");
}

TEST_F(ControlsKit, LabelAutoSizeFitsTheCaption) {
    f.lblName.SetCaption("Frame Count:  12");
    // Turned on after the caption was set, so it has to fit the label at once; the change to "x"
    // further down tests that it fits again by itself.
    f.lblName.AutoSize = true;
    QFontMetrics fm = f.lblName.Widget()->fontMetrics();
    // The control's size is the pixel size of the text turned into twips, while the widget's width
    // stays in pixels.
    EXPECT_EQ(f.lblName.Width(), PixelsToTwips(fm.horizontalAdvance("Frame Count:  12")));
    EXPECT_EQ(f.lblName.Height(), PixelsToTwips(fm.height()));
    EXPECT_EQ(f.lblName.Widget()->width(), fm.horizontalAdvance("Frame Count:  12"));
    f.lblName.SetCaption("x");
    EXPECT_EQ(f.lblName.Width(), PixelsToTwips(fm.horizontalAdvance("x")));
}

TEST_F(ControlsKit, SortedSortsTheItemsThereAreAndKeepsTheSelection) {
    for (auto s : {"pear", "Apple", "fig"}) f.lisFiles.AddItem(s);
    // The 7 marks "pear", so the checks can tell that its data and the selection move with it from
    // index 0 to 2.
    f.lisFiles.SetItemData(0, 7);
    f.lisFiles.SetListIndex(0);
    f.lisFiles.Sorted = true;
    EXPECT_EQ(f.lisFiles.List(0), "Apple");
    EXPECT_EQ(f.lisFiles.List(2), "pear");
    EXPECT_EQ(f.lisFiles.ListIndex(), 2);
    EXPECT_EQ(f.lisFiles.ItemData(2), 7);
    EXPECT_EQ(static_cast<QListWidget*>(f.lisFiles.Widget())->item(0)->text(), "Apple");
    f.lisFiles.AddItem("banana");
    // In a sorted list the new item goes to its place, between "Apple" and "fig", and NewIndex
    // tells where that was.
    EXPECT_EQ(f.lisFiles.NewIndex(), 1);
}

// ---- graphical buttons ----

TEST_F(ControlsKit, GraphicalButtonShowsBackColorAndPicture) {
    f.cmdGo.BackColor = 0x0000C0;  // a colour swatch
    f.cmdGo.Style = 1;
    QWidget* w = f.cmdGo.Widget();
    EXPECT_EQ(qobject_cast<QPushButton*>(w)->text(), "");
    // A point inside the edge and away from the centre, so it still shows the plain back colour.
    EXPECT_EQ(Shown(w, 10, 5), 0x0000C0u);
    EXPECT_EQ(Shown(w, 0, 0), 0xFFFFFFu);  // raised edge
    f.cmdGo.SetPicture(test_pictures::SolidPicture(8, 8, 0x00FF00));
    // The picture is centred, so the middle pixel belongs to it.
    EXPECT_EQ(Shown(w, w->width() / 2, w->height() / 2), 0x00FF00u);
    f.cmdGo.SetDisabledPicture(test_pictures::SolidPicture(8, 8, 0x808080));
    f.cmdGo.SetEnabled(false);
    EXPECT_EQ(Shown(w, w->width() / 2, w->height() / 2), 0x808080u);
    // Enabled again because QAbstractButton::click does nothing on a disabled button.
    f.cmdGo.SetEnabled(true);
    int clicks = 0;
    f.cmdGo.Click.Connect([&] { ++clicks; });
    qobject_cast<QAbstractButton*>(w)->click();
    EXPECT_EQ(clicks, 1);
    // The swap makes w invalid, so the widget is asked for again.
    f.cmdGo.Style = 0;  // back to a standard button: a new widget
    EXPECT_NE(f.cmdGo.Widget(), nullptr);
}

TEST_F(ControlsKit, GraphicalCheckAndOptionLookPressedWhileChecked) {
    f.ckbBold.Style = 1;
    f.ckbBold.SetDownPicture(test_pictures::SolidPicture(6, 6, 0xFF0000));
    f.ckbBold.SetPicture(test_pictures::SolidPicture(6, 6, 0x00FF00));
    QWidget* w = f.ckbBold.Widget();
    // In graphical style the widget is some other button class; from here on the test treats it as
    // a QAbstractButton.
    EXPECT_EQ(qobject_cast<QCheckBox*>(w), nullptr);
    EXPECT_EQ(Shown(w, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Shown(w, w->width() / 2, w->height() / 2), 0x00FF00u);
    int clicks = 0;
    f.ckbBold.Click.Connect([&] { ++clicks; });
    qobject_cast<QAbstractButton*>(w)->click();  // the user
    EXPECT_EQ(f.ckbBold.Value(), vbChecked);
    EXPECT_EQ(Shown(w, 0, 0), gdi::GetSysColor(gdi::COLOR_3DDKSHADOW));  // pressed edge
    // One pixel right and down of the centre lies inside the 6-pixel picture even if the pressed
    // face moves its contents by a pixel.
    EXPECT_EQ(Shown(w, w->width() / 2 + 1, w->height() / 2 + 1), 0xFF0000u);
    f.ckbBold.SetValue(vbUnchecked);
    EXPECT_EQ(Shown(w, 0, 0), 0xFFFFFFu);
    // One Click came from the user and one from SetValue: a change from code raises the event too.
    EXPECT_EQ(clicks, 2);

    f.optA.Style = 1;
    f.optA.SetValue(true);
    EXPECT_EQ(Shown(f.optA.Widget(), 0, 0), gdi::GetSysColor(gdi::COLOR_3DDKSHADOW));
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(f.optA.Widget())->isChecked());
}

// The rows of a widget's grab that hold dark (text) pixels, and the rightmost such column.
struct Ink {
    // -1 means that no dark pixel was found.
    int top = -1, bottom = -1, right = -1;
};
// Draws the widget and looks for pixels with a grey value below 80. Columns left of 20 are
// skipped, as the box or circle there would count as text. Rows are read downwards, so the first
// row with ink sets top and the last one to match stays in bottom.
Ink InkOf(QWidget* w) {
    const QImage img = w->grab().toImage();
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 20; x < img.width(); ++x)  // right of the box
            if (qGray(img.pixel(x, y)) < 80) {
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

// A check or option box tall enough for more lines wraps a caption one line cannot hold, inside
// its width, and a click on any line counts; a caption that fits stays on one line.
TEST_F(ControlsKit, ATallCheckOrOptionBoxWrapsItsCaption) {
    const std::string text = "Since alpha channel in a BMP is usually not honored, merge alpha values into the image";
    // Both kinds share the base CaptionedControl, so the same checks run on a check box and an
    // option button.
    for (CaptionedControl* c : std::initializer_list<CaptionedControl*>{&f.ckbBold, &f.optA}) {
        // 200 by 50 pixels: too narrow for the long caption on one line, but high enough for more
        // than one.
        c->Move(0, 0, PixelsToTwips(200), PixelsToTwips(50));
        c->SetCaption(text);
        QWidget* w = c->Widget();
        const int line = w->fontMetrics().height();
        Ink ink = InkOf(w);
        EXPECT_GT(ink.bottom - ink.top, line) << text;  // more than one line of text
        EXPECT_LT(ink.right, w->width()) << text;
        // The click lands 4 pixels from the right and 6 from the bottom, far from the box itself,
        // so it passes only if the whole area of the control takes clicks.
        Send(w, QEvent::MouseButtonPress, QPoint(w->width() - 4, w->height() - 6), Qt::LeftButton, Qt::LeftButton);
        Send(w, QEvent::MouseButtonRelease, QPoint(w->width() - 4, w->height() - 6), Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(w)->isChecked()) << "a click on the last line";
        c->SetCaption("Bold");
        ink = InkOf(w);
        // The ink of a single line is never higher than the font's line height, so this tells one
        // line from two.
        EXPECT_LE(ink.bottom - ink.top, line) << "Bold";
    }
}

// A button shows every pixel of its bitmap, whatever their fourth bytes hold: a picture box's
// drawing of a black outline (0 there) over a decoded PNG (255 there) keeps its outline.
TEST_F(ControlsKit, AGraphicalButtonShowsItsBitmapWhateverTheFourthBytes) {
    // The outline is black with a fourth byte of 0 and the inside is green with 255. Drawing that
    // took the fourth byte as opacity would lose the outline.
    std::vector<uint32_t> px(10 * 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) px[size_t(y * 10 + x)] = x == 0 || y == 0 || x == 9 || y == 9 ? 0x00000000u : 0xFF00FF00u;
    const imaging::Picture pic = test_pictures::PictureFromPixels(10, 10, px);
    for (GraphicalButton* b : std::initializer_list<GraphicalButton*>{&f.cmdGo, &f.optA}) {
        b->Style = 1;
        // A white back colour makes a lost outline visible: its pixels would come out as 0xFFFFFF
        // instead of 0.
        b->BackColor = 0xFFFFFF;
        b->SetPicture(pic);
        QWidget* w = b->Widget();
        // The top left corner of the centred 10-pixel picture. The points checked below are that
        // corner, the right edge and the inside.
        const int left = (w->width() - 10) / 2, top = (w->height() - 10) / 2;
        EXPECT_EQ(Shown(w, left, top), 0x000000u);
        EXPECT_EQ(Shown(w, left + 9, top + 5), 0x000000u);
        EXPECT_EQ(Shown(w, left + 5, top + 5), 0x00FF00u);
    }
}

// ---- lists ----

struct SelectCase {
    // One row of the table: the list's mode, the clicks made in turn, and the state and number of
    // Click events expected at the end.
    int multiSelect;
    std::vector<std::pair<int, int>> clicks;  // item, shift
    const char* selected;                       // one digit per item
    int listIndex;
    int clickEvents;
};

TEST_F(ControlsKit, MultiSelectByStyle) {
    // Simple mode toggles the clicked item. Extended mode starts anew on a plain click, toggles
    // with Ctrl and takes the range from the anchor with Shift. Clicks on 0, Ctrl 2, Ctrl 4 and
    // Ctrl 2 leave 0 and 4 selected, "10001", yet ListIndex is 2, since it follows the last click
    // even when that deselects. A repeated plain click changes nothing and raises no second Click.
    const SelectCase cases[] = {
        {vbMultiSelectNone, {{1, 0}, {3, vbCtrlMask}}, "00010", 3, 2},
        {vbMultiSelectSimple, {{1, 0}, {3, 0}, {1, 0}}, "00010", 1, 3},
        {vbMultiSelectExtended, {{1, 0}, {3, vbShiftMask}}, "01110", 3, 2},
        {vbMultiSelectExtended, {{0, 0}, {2, vbCtrlMask}, {4, vbCtrlMask}, {2, vbCtrlMask}}, "10001", 2, 4},
        {vbMultiSelectExtended, {{4, 0}, {2, vbShiftMask}, {0, vbShiftMask | vbCtrlMask}}, "11111", 0, 3},
        {vbMultiSelectExtended, {{2, 0}, {2, 0}}, "00100", 2, 1},
    };
    for (const auto& c : cases) {
        frmKit f;
        f.Show();
        for (auto s : {"a", "b", "c", "d", "e"}) f.lisFiles.AddItem(s);
        f.lisFiles.MultiSelect = c.multiSelect;
        int clicks = 0;
        f.lisFiles.Click.Connect([&] { ++clicks; });
        for (auto [item, shift] : c.clicks) f.lisFiles.ClickItem(item, shift);
        // sel is read from the control and shown from the widget; the two hold the selection
        // separately and have to match.
        std::string sel, shown;
        auto* l = static_cast<QListWidget*>(f.lisFiles.Widget());
        int count = 0;
        for (int i = 0; i < 5; ++i) {
            sel += f.lisFiles.Selected(i) ? '1' : '0';
            shown += l->item(i)->isSelected() ? '1' : '0';
            count += f.lisFiles.Selected(i);
        }
        EXPECT_EQ(sel, c.selected) << "MultiSelect " << c.multiSelect;
        EXPECT_EQ(shown, c.selected) << "MultiSelect " << c.multiSelect;
        EXPECT_EQ(f.lisFiles.SelCount(), count);
        EXPECT_EQ(f.lisFiles.ListIndex(), c.listIndex);
        EXPECT_EQ(clicks, c.clickEvents);
        f.Unload();
    }
}

TEST_F(ControlsKit, SelectedInEveryStyle) {
    for (auto s : {"a", "b", "c"}) f.lisFiles.AddItem(s);
    // In a single-selection list Selected is another view of ListIndex: setting it moves the index
    // and clearing it leaves -1.
    f.lisFiles.SetSelected(1, true);  // single selection: the ListIndex
    EXPECT_EQ(f.lisFiles.ListIndex(), 1);
    f.lisFiles.SetSelected(1, false);
    EXPECT_EQ(f.lisFiles.ListIndex(), -1);
    f.lisFiles.MultiSelect = vbMultiSelectExtended;
    std::vector<std::string> log;
    // Connected after the single-selection part, so the log holds just the changes made in
    // extended mode.
    f.lisFiles.Click.Connect([&] { log.push_back("Click " + std::to_string(f.lisFiles.ListIndex())); });
    f.lisFiles.SetSelected(0, true);
    f.lisFiles.SetSelected(2, true);
    f.lisFiles.SetSelected(2, true);  // no change
    EXPECT_EQ(f.lisFiles.SelCount(), 2);
    EXPECT_EQ(Join(log), "Click 0 Click 2");
    // The user selects in the widget.
    auto* l = static_cast<QListWidget*>(f.lisFiles.Widget());
    // The selection changes in the widget, and the control has to take it over without being told
    // through its own methods.
    l->item(1)->setSelected(true);
    EXPECT_TRUE(f.lisFiles.Selected(1));
    EXPECT_EQ(f.lisFiles.SelCount(), 3);
    // The selection flags move up with their items: b and c, selected at 1 and 2, are now at 0 and
    // 1.
    f.lisFiles.RemoveItem(0);
    EXPECT_TRUE(f.lisFiles.Selected(0));
    EXPECT_TRUE(f.lisFiles.Selected(1));
    EXPECT_FALSE(f.lisFiles.Selected(5));  // out of range
}

TEST_F(ControlsKit, UserClicksInTheWidgetSelect) {
    for (auto s : {"a", "b", "c", "d"}) f.lisFiles.AddItem(s);
    f.lisFiles.MultiSelect = vbMultiSelectExtended;
    int clicks = 0, downs = 0;
    f.lisFiles.Click.Connect([&] { ++clicks; });
    f.lisFiles.MouseDown.Connect([&](int, int, float, float) { ++downs; });
    auto* l = static_cast<QListWidget*>(f.lisFiles.Widget());
    // A list takes the mouse on its viewport, and visualItemRect answers in viewport coordinates,
    // so the point needs no mapping.
    auto click = [&](int row, Qt::KeyboardModifiers mods) {
        QPoint p = l->visualItemRect(l->item(row)).center();
        Send(l->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
        Send(l->viewport(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    };
    click(0, Qt::NoModifier);
    // Shift extends from the anchor that the plain click set at row 0, which selects rows 0 to 2.
    click(2, Qt::ShiftModifier);
    std::string sel;
    for (int i = 0; i < 4; ++i) sel += f.lisFiles.Selected(i) ? '1' : '0';
    EXPECT_EQ(sel, "1110");
    EXPECT_EQ(f.lisFiles.ListIndex(), 2);
    EXPECT_EQ(f.lisFiles.SelCount(), 3);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(downs, 2);
}

TEST_F(ControlsKit, CheckStyleTicksAreTheSelection) {
    // With check boxes the ticks are the selection, so Selected and SelCount count ticks and not
    // the highlighted row.
    f.lisEntries.Style = 1;
    for (auto s : {"a", "b", "c"}) f.lisEntries.AddItem(s);
    std::vector<std::string> log;
    f.lisEntries.ItemCheck.Connect([&](int Index) { log.push_back("ItemCheck " + std::to_string(Index)); });
    f.lisEntries.Click.Connect([&] { log.push_back("Click"); });
    // Toggling through the control also moves ListIndex, so ItemCheck is followed by Click. The
    // tick in the widget and SetSelected further down add an ItemCheck alone.
    f.lisEntries.ToggleCheck(2);
    EXPECT_TRUE(f.lisEntries.Selected(2));
    EXPECT_EQ(f.lisEntries.ListIndex(), 2);
    auto* l = static_cast<QListWidget*>(f.lisEntries.Widget());
    EXPECT_EQ(l->item(2)->checkState(), Qt::Checked);
    l->item(0)->setCheckState(Qt::Checked);  // the user ticks in the widget
    EXPECT_TRUE(f.lisEntries.Selected(0));
    EXPECT_EQ(f.lisEntries.SelCount(), 2);
    f.lisEntries.SetSelected(2, false);
    EXPECT_EQ(l->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Join(log), "ItemCheck 2 Click ItemCheck 0 ItemCheck 2");
}

// A highlighted, ticked entry shows its tick: dark inside a light box, not the highlighted text's
// colour on white. ItemAt names the entry under a point.
TEST_F(ControlsKit, AHighlightedTickShowsAndItemAtFindsEntries) {
    ListBox& l = f.lisEntries;
    l.Style = 1;
    l.AddItem("2004:05:01\tIMG_1.jpg");
    l.AddItem("plain");
    l.SetSelected(0, true);
    l.SetSelected(1, true);
    // Highlights the first row while both rows stay ticked, so the highlight is the one difference
    // between their boxes.
    l.SetListIndex(0);
    auto* w = static_cast<QListWidget*>(l.Widget());
    // The viewport is grabbed, not the whole list, so the item rectangles below fit the image
    // without an offset.
    const QImage img = w->viewport()->grab().toImage();
    const QRect r0 = w->visualItemRect(w->item(0)), r1 = w->visualItemRect(w->item(1));
    // The tick boxes of the highlighted entry and of the other one look the same, tick and all.
    QStyleOptionViewItem opt;
    // Filled in by hand as the view would do it, because the style works out the place of the tick
    // box from this option. The check indicator feature has to be set for it to reserve room for
    // one.
    opt.initFrom(w);
    opt.rect = r0;
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = w->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
    int differ = 0, dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            // b is the same spot in the other row: its height within row 0 is carried over to row
            // 1.
            const QRgb a = img.pixel(x, y), b = img.pixel(x, y - r0.top() + r1.top());
            differ += a != b;
            dark += qRed(a) < 60 && qGreen(a) < 60 && qBlue(a) < 60;
        }
    EXPECT_EQ(differ, 0);
    // Two empty boxes would also be equal, so some dark pixels have to be there as proof of a
    // tick.
    EXPECT_GT(dark, 0);
    for (int row = 0; row < 2; ++row) {
        // ItemAt expects a point in the whole control, so the viewport's offset inside the frame
        // is added before the change to twips.
        const QPoint mid = w->viewport()->mapTo(w, w->visualItemRect(w->item(row)).center());
        EXPECT_EQ(l.ItemAt(float(PixelsToTwips(mid.x())), float(PixelsToTwips(mid.y()))), row);
    }
    EXPECT_EQ(l.ItemAt(float(PixelsToTwips(10)), float(PixelsToTwips(150))), -1);  // below the last entry
}

TEST(ListTabStops, DialogUnitsToPixels) {
    // The formula is units times average width over 4, rounded to the nearest pixel with halves
    // going up: 32 * 6 / 4 is 48, 1 * 5 / 4 is 1.25 and gives 1, and 3 * 6 / 4 is 4.5 and gives 5.
    struct {
        int units, avg, px;
    } cases[] = {{32, 6, 48}, {60, 7, 105}, {1, 5, 1}, {2, 6, 3}, {3, 6, 5}, {0, 6, 0}, {100, 1, 25}};
    for (auto c : cases) EXPECT_EQ(ListBox::DialogUnitsToPixels(c.units, c.avg), c.px) << c.units << " " << c.avg;
}

TEST_F(ControlsKit, TabStopsLineUpColumns) {
    ListBox& l = f.lisEntries;
    int avg = l.AverageCharWidth();
    QFontMetrics fm(l.Widget()->font());
    // The width of the 52 letters divided by 52 and rounded in whole numbers. A total of 340, for
    // example, gives 340 / 26 = 13 and (13 + 1) / 2 = 7.
    EXPECT_EQ(avg, (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2);
    l.AddItem("a\tb\tc");
    l.AddItem("\t\t");
    l.AddItem("plain");
    int d32 = ListBox::DialogUnitsToPixels(32, avg);
    // Default: every 32 units.
    EXPECT_EQ(l.NextTabStop(0), d32);
    // The next stop lies strictly after the position: standing on a stop leads to the following
    // one.
    EXPECT_EQ(l.NextTabStop(d32), 2 * d32);
    EXPECT_EQ(l.ColumnPixels(0), (std::vector<int>{0, d32, 2 * d32}));
    // Text without a tab has one column, at 0; a row that does not exist has none.
    EXPECT_EQ(l.ColumnPixels(2), std::vector<int>{0});
    EXPECT_TRUE(l.ColumnPixels(9).empty());
    // One value: every n units.
    l.SetTabStops({20});
    int d20 = ListBox::DialogUnitsToPixels(20, avg);
    // Row 1 holds nothing but two tabs, and its empty columns still advance from stop to stop.
    EXPECT_EQ(l.ColumnPixels(1), (std::vector<int>{0, d20, 2 * d20}));
    // Several: those positions (unsorted input is sorted, bad values dropped), then one blank.
    l.SetTabStops({120, 40, -3});
    EXPECT_EQ(l.TabStops(), (std::vector<int>{40, 120}));
    int d40 = ListBox::DialogUnitsToPixels(40, avg), d120 = ListBox::DialogUnitsToPixels(120, avg);
    EXPECT_EQ(l.ColumnPixels(0), (std::vector<int>{0, d40, d120}));
    // Behind the last stop a tab is as wide as one blank.
    EXPECT_EQ(l.NextTabStop(d120), d120 + fm.horizontalAdvance(' '));
    // A long first column goes to the next stop after its end.
    l.AddItem(std::string(40, 'W') + "\tx");
    int w = fm.horizontalAdvance(QString(40, 'W'));
    // Works out the expected column from the real text width, because the font decides which case
    // holds: the first stop after the text, or one blank more when the text passes both stops.
    int expect = w < d40 ? d40 : w < d120 ? d120 : w + fm.horizontalAdvance(' ');
    EXPECT_EQ(l.ColumnPixels(3), (std::vector<int>{0, expect}));
    // An empty list of stops brings back the default distance.
    l.SetTabStops({});
    EXPECT_EQ(l.NextTabStop(1), d32);
    l.Widget()->grab();  // draws through the tab delegate
}

TEST_F(ControlsKit, TopIndexReachesTheWidgetAndFollowsTheUser) {
    // Sixty lines are more than the 160-pixel list can show, so it is able to scroll.
    for (int i = 0; i < 60; ++i) f.lisFiles.AddItem("item " + std::to_string(i));
    f.lisFiles.SetTopIndex(10);
    auto* l = static_cast<QListWidget*>(f.lisFiles.Widget());
    EXPECT_EQ(f.lisFiles.TopIndex(), 10);
    // The scroll bar counts items, not pixels, so its value is the index of the top line.
    EXPECT_EQ(l->verticalScrollBar()->value(), 10);
    l->verticalScrollBar()->setValue(4);  // the user scrolls
    EXPECT_EQ(f.lisFiles.TopIndex(), 4);
    f.lisFiles.SetTopIndex(99);  // out of range: ignored
    EXPECT_EQ(f.lisFiles.TopIndex(), 4);
}

// A line chosen from code is scrolled into view, wherever the list stood; the top set from
// code afterwards stands.
TEST_F(ControlsKit, TheChosenLineIsScrolledIntoView) {
    for (int i = 0; i < 100; ++i) f.lisFiles.AddItem("line " + std::to_string(i));
    auto* l = static_cast<QListWidget*>(f.lisFiles.Widget());
    // The whole row has to lie in the viewport; a line cut at the edge does not count as shown.
    auto shown = [l](int i) { return l->viewport()->rect().contains(l->visualItemRect(l->item(i))); };
    // The order makes the list jump down, up and to lines in the middle, and starts from a
    // different scroll position nearly each time.
    for (int i : {0, 99, 50, 0, 51, 99}) {
        SCOPED_TRACE(i);
        f.lisFiles.SetListIndex(i);
        EXPECT_TRUE(shown(i));
        // The control's idea of the top line must follow a scroll that it caused itself.
        EXPECT_EQ(l->verticalScrollBar()->value(), f.lisFiles.TopIndex());
        EXPECT_LE(f.lisFiles.TopIndex(), i);
    }
    f.lisFiles.SetTopIndex(0);
    EXPECT_EQ(f.lisFiles.TopIndex(), 0);
    EXPECT_TRUE(shown(0));
}

// ---- mouse ----

TEST_F(ControlsKit, MouseEventsInTwipsWithBits) {
    struct Target {
        const char* name;
        Control* c;
        // The widget that Qt sends the mouse to: the viewport for a list, the control's own widget
        // for the others.
        QWidget* receiver;
    };
    auto* list = static_cast<QListWidget*>(f.lisFiles.Widget());
    Target targets[] = {
        {"label", &f.lblName, f.lblName.Widget()},     {"button", &f.cmdGo, f.cmdGo.Widget()},
        {"check", &f.ckbBold, f.ckbBold.Widget()},     {"option", &f.optA, f.optA.Widget()},
        {"frame", &f.fraBox, f.fraBox.Widget()},       {"text", &f.txbName, f.txbName.Widget()},
        {"list", &f.lisFiles, list->viewport()},
    };
    for (auto& t : targets) {
        std::vector<std::string> seen;
        // Makes a handler that writes its kind and its four arguments to seen, with the
        // coordinates cut to whole twips.
        auto rec = [&](const char* kind) {
            return [&seen, kind](int Button, int Shift, float X, float Y) {
                seen.push_back(std::string(kind) + " " + std::to_string(Button) + " " + std::to_string(Shift) + " " +
                               std::to_string(int(X)) + " " + std::to_string(int(Y)));
            };
        };
        t.c->MouseDown.Connect(rec("down"));
        t.c->MouseMove.Connect(rec("move"));
        t.c->MouseUp.Connect(rec("up"));
        // Events report positions in the control, so the list's point is moved by the offset of
        // its viewport. On a control that receives the mouse itself, (4, 6) becomes "60 90".
        QPoint at = t.receiver->mapTo(t.c->Widget(), QPoint(4, 6));
        std::string xy = std::to_string(at.x() * 15) + " " + std::to_string(at.y() * 15);
        Send(t.receiver, QEvent::MouseButtonPress, QPoint(4, 6), Qt::RightButton, Qt::RightButton,
             Qt::ShiftModifier | Qt::ControlModifier);
        Send(t.receiver, QEvent::MouseMove, QPoint(4, 6), Qt::NoButton, Qt::RightButton | Qt::LeftButton, Qt::AltModifier);
        Send(t.receiver, QEvent::MouseButtonRelease, QPoint(4, 6), Qt::RightButton, Qt::NoButton);
        // Down and up name the one button that changed, right being 2, while a move gives the sum
        // of those held, left 1 plus right 2. In the second number Shift is 1, Ctrl 2 and Alt 4,
        // so Shift with Ctrl gives 3.
        EXPECT_EQ(Join(seen), "down 2 3 " + xy + " move 3 4 " + xy + " up 2 0 " + xy) << t.name;
        EXPECT_EQ(Control::MouseCapture(), nullptr);
    }
    // Combo boxes have no mouse events.
    int n = 0;
    f.cboKind.MouseDown.Connect([&](int, int, float, float) { ++n; });
    // The entry points are called directly, past any widget, to show that the control itself
    // raises nothing.
    f.cboKind.UserMouseDown(vbLeftButton, 0, 4, 4);
    f.cboKind.UserMouseUp(vbLeftButton, 0, 4, 4);
    EXPECT_EQ(n, 0);
}

TEST_F(ControlsKit, CaptureKeepsTheMouseWhileAButtonIsDown) {
    std::vector<std::string> log;
    auto rec = [&](const char* who, const char* kind) {
        return [&log, who, kind](int Button, int, float X, float Y) {
            log.push_back(std::string(who) + "." + kind + " " + std::to_string(Button) + " " + std::to_string(int(X)) + "," +
                          std::to_string(int(Y)));
        };
    };
    f.lblName.MouseDown.Connect(rec("A", "down"));
    f.lblName.MouseMove.Connect(rec("A", "move"));
    f.lblName.MouseUp.Connect(rec("A", "up"));
    f.lblOther.MouseMove.Connect(rec("B", "move"));
    f.lblOther.MouseUp.Connect(rec("B", "up"));
    int clicks = 0;
    f.lblName.Click.Connect([&] { ++clicks; });
    Send(f.lblName.Widget(), QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    // The press makes A the capture, which is why the events sent to B below arrive at A.
    EXPECT_EQ(Control::MouseCapture(), &f.lblName);
    // Outside A, over B (B is 2880 twips = 192 pixels to the right).
    Send(f.lblName.Widget(), QEvent::MouseMove, QPoint(-5, 3), Qt::NoButton, Qt::LeftButton);
    // Sent to B but reported by A in A's coordinates: 192 pixels between the labels plus 1 is 193,
    // or 2895 twips. B's own handlers must stay silent.
    Send(f.lblOther.Widget(), QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
    Send(f.lblOther.Widget(), QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Join(log), "A.down 1 30,30 A.move 1 -75,45 A.move 1 2895,15 A.up 1 2895,15");
    EXPECT_EQ(Control::MouseCapture(), nullptr);
    EXPECT_EQ(clicks, 0);  // released outside
    // Afterwards B gets its own moves; a press and release inside A clicks it.
    log.clear();
    Send(f.lblOther.Widget(), QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    // These entry points take pixels, so 3 is logged as 45 twips. Press and release both lie
    // inside the label, which makes a click.
    f.lblName.UserMouseDown(vbLeftButton, 0, 3, 3);
    f.lblName.UserMouseUp(vbLeftButton, 0, 3, 3);
    EXPECT_EQ(Join(log), "B.move 0 15,15 A.down 1 45,45 A.up 1 45,45");
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsKit, MousePointerAndIcon) {
    QWidget* w = f.lisFiles.Widget();
    f.lisFiles.SetMousePointer(vbCrosshair);
    EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);
    // A number that is no pointer is ignored and the crosshair stays.
    f.lisFiles.SetMousePointer(5);  // not a pointer
    EXPECT_EQ(f.lisFiles.MousePointer(), vbCrosshair);
    f.lisFiles.SetMouseIcon(test_pictures::SolidPicture(16, 16, 0x0000FF));
    f.lisFiles.SetMousePointer(vbCustom);
    EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(w->cursor().pixmap().size(), QSize(16, 16));
    // A picture without a hot spot of its own points with its centre, 16 / 2 = 8 in both
    // directions.
    EXPECT_EQ(w->cursor().hotSpot(), QPoint(8, 8));
    // A drawn cursor: see-through where its fourth byte is 0, pointing at its hot spot.
    std::vector<uint32_t> px(16 * 16, 0x00000000u);
    // Row 3 times the width of 16 plus column 2 is the pixel at (2, 3), which is also given as the
    // hot spot.
    px[3 * 16 + 2] = 0xFF000000u;  // one opaque black pixel at (2, 3)
    imaging::Picture arrow = test_pictures::PictureFromPixels(16, 16, px);
    arrow.SetHotSpot(2, 3);
    f.lisFiles.SetMouseIcon(arrow);
    EXPECT_EQ(w->cursor().hotSpot(), QPoint(2, 3));
    // Brought to a known format first, so that the opacity can be read from the pixels whatever
    // format the pixmap uses.
    QImage shown = w->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(shown.pixel(2, 3), 0xFF000000u);
    f.lisFiles.SetMousePointer(vbDefault);
    // The default takes the widget's own cursor away instead of setting an arrow, so the widget
    // uses its parent's again.
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor));
    // Set before the widget exists.
    Form other;
    Label lbl{other};
    // The control has to remember the pointer and hand it over when Show makes the widget.
    lbl.SetMousePointer(vbHourglass);
    other.Show();
    EXPECT_EQ(lbl.Widget()->cursor().shape(), Qt::WaitCursor);
    other.Unload();
}

// ---- drag and drop between controls ----

TEST_F(ControlsKit, ManualDragDeliversDragOverAndDragDropWithTheSource) {
    for (auto s : {"a.gif", "b.gif"}) f.lisFiles.AddItem(s);
    // A manual drag starts from code, here from the press on the source, so Drag runs while that
    // press is still being handled.
    f.lisFiles.MouseDown.Connect([&](int Button, int, float, float) {
        if (Button == vbLeftButton) f.lisFiles.Drag(vbBeginDrag);
    });
    std::vector<std::string> log;
    f.lisEntries.DragOver.Connect([&](Control& Source, float X, float Y, int State) {
        log.push_back(std::string("over ") + (&Source == &f.lisFiles ? "lisFiles " : "? ") + std::to_string(int(X)) + "," +
                      std::to_string(int(Y)) + " " + std::to_string(State));
    });
    f.lisEntries.DragDrop.Connect([&](Control& Source, float X, float Y) {
        log.push_back(std::string("drop ") + (&Source == &f.lisFiles ? "lisFiles " : "? ") + std::to_string(int(X)) + "," +
                      std::to_string(int(Y)));
    });
    int ups = 0;
    f.lisFiles.MouseUp.Connect([&](int, int, float, float) { ++ups; });
    QWidget* src = static_cast<QListWidget*>(f.lisFiles.Widget())->viewport();  // where a list gets the mouse
    QWidget* dst = f.lisEntries.Widget();
    // During a drag the mouse events still go to the widget that was pressed, so a point over the
    // target has to be written in the coordinates of the source.
    auto over = [&](int x, int y) { return src->mapFromGlobal(dst->mapToGlobal(QPoint(x, y))); };
    Send(src, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Control::DragSource(), &f.lisFiles);
    Send(src, QEvent::MouseMove, QPoint(6, 6), Qt::NoButton, Qt::LeftButton);  // still over the source
    // The log shows the State of DragOver: 0 on entering, 2 while moving inside and 1 on leaving.
    // Point (2, 3) is logged as 30,45.
    Send(src, QEvent::MouseMove, over(2, 3), Qt::NoButton, Qt::LeftButton);
    Send(src, QEvent::MouseMove, over(4, 5), Qt::NoButton, Qt::LeftButton);
    Send(src, QEvent::MouseMove, QPoint(6, 6), Qt::NoButton, Qt::LeftButton);  // back: leaves
    Send(src, QEvent::MouseMove, over(10, 20), Qt::NoButton, Qt::LeftButton);
    Send(src, QEvent::MouseButtonRelease, over(10, 20), Qt::LeftButton, Qt::NoButton);
    // The leaving event carries the new mouse position, which lies outside the target, so its
    // coordinates are worked out here instead of written as numbers.
    QPoint left = dst->mapFromGlobal(src->mapToGlobal(QPoint(6, 6)));
    EXPECT_EQ(Join(log), "over lisFiles 30,45 0 over lisFiles 60,75 2 over lisFiles " + std::to_string(left.x() * 15) + "," +
                             std::to_string(left.y() * 15) + " 1 over lisFiles 150,300 0 drop lisFiles 150,300");
    EXPECT_EQ(Control::DragSource(), nullptr);
    // The source must not get a MouseUp as well, or its handler would treat the drop as the end of
    // a normal press.
    EXPECT_EQ(ups, 0);  // the release ended the drag
    EXPECT_EQ(f.lisFiles.ListIndex(), 0);  // the press still selected the item under the mouse
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ControlsKit, AutomaticDragAndCodeEndsOrCancels) {
    // In automatic mode the press itself starts the drag, and the control raises neither MouseDown
    // nor Click; the log has to hold the drop alone.
    f.cmdGo.DragMode = vbAutomatic;
    f.cmdGo.DragIcon = test_pictures::SolidPicture(8, 8, 0xFF00FF);
    std::vector<std::string> log;
    f.cmdGo.Click.Connect([&] { log.push_back("Click"); });
    f.cmdGo.MouseDown.Connect([&](int, int, float, float) { log.push_back("MouseDown"); });
    f.lblOther.DragDrop.Connect([&](Control& Source, float, float) {
        log.push_back(std::string("drop on label from ") + (&Source == &f.cmdGo ? "cmdGo" : "?"));
    });
    QWidget* src = f.cmdGo.Widget();
    QPoint onLabel = src->mapFromGlobal(f.lblOther.Widget()->mapToGlobal(QPoint(3, 3)));
    Send(src, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Control::DragSource(), &f.cmdGo);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    // The 8-pixel size shows that the cursor is the DragIcon and not some standard shape.
    EXPECT_EQ(QApplication::overrideCursor()->pixmap().size(), QSize(8, 8));
    Send(src, QEvent::MouseMove, onLabel, Qt::NoButton, Qt::LeftButton);
    Send(src, QEvent::MouseButtonRelease, onLabel, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Join(log), "drop on label from cmdGo");
    // The drag takes the press away from the button, which must not stay drawn as pressed.
    EXPECT_FALSE(qobject_cast<QPushButton*>(src)->isDown());

    // Code: Drag(vbEndDrag) drops where the mouse is; Drag(vbCancelDrag) drops nothing.
    log.clear();
    f.lisFiles.Drag(vbBeginDrag);
    f.lisFiles.Drag(vbEndDrag);  // the last point was over the label
    f.lisFiles.Drag(vbBeginDrag);
    f.lisFiles.Drag(vbCancelDrag);
    f.lisFiles.Drag(vbEndDrag);  // no drag any more
    // One drop from three pairs of calls: the cancelled drag and the end without a drag add
    // nothing. The source is the list, not cmdGo, so the handler writes a question mark.
    EXPECT_EQ(Join(log), "drop on label from ?");
    EXPECT_EQ(Control::DragSource(), nullptr);
}

TEST_F(ControlsKit, ManualDragFromAButtonDoesNotClickIt) {
    int clicks = 0, drops = 0;
    f.cmdGo.Click.Connect([&] { ++clicks; });
    f.cmdGo.MouseDown.Connect([&](int, int, float, float) { f.cmdGo.Drag(vbBeginDrag); });
    f.cmdGo.DragDrop.Connect([&](Control&, float, float) { ++drops; });
    QWidget* w = f.cmdGo.Widget();
    Send(w, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    Send(w, QEvent::MouseMove, QPoint(6, 6), Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, QPoint(6, 6), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(drops, 1);  // dropped on itself
    // The press and the release both lie on the button, which would normally be a click; the drag
    // uses them up.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(qobject_cast<QPushButton*>(w)->isDown());
}

TEST_F(ControlsKit, ControlGoingAwayDuringADragIsForgotten) {
    // Held by a pointer so that it can be destroyed while the form lives on.
    auto extra = std::make_unique<Label>(f);
    extra->Move(6000, 120, 1000, 300);
    extra->Widget();
    extra->Drag(vbBeginDrag);
    EXPECT_EQ(Control::DragSource(), extra.get());
    // Destroying the source has to end the drag: a kept pointer would dangle, and the drag cursor
    // would stay over the whole application.
    extra.reset();
    EXPECT_EQ(Control::DragSource(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- file drops from the desktop ----

TEST_F(ControlsKit, ItemAtFindsTheItemUnderAPointOfTheList) {
    ListBox& l = f.lisFiles;
    for (const char* s : {"a.gif", "b.gif", "c.gif", "d.gif"}) l.AddItem(s);
    auto* w = static_cast<QListWidget*>(l.Widget());
    for (int i = 0; i < 4; ++i) {
        // Centre of the row in the viewport, moved into the control and then times 15, as ItemAt
        // takes twips from the control's corner.
        const QPoint c = w->viewport()->mapTo(w, w->visualItemRect(w->item(i)).center());
        EXPECT_EQ(l.ItemAt(float(c.x() * 15), float(c.y() * 15)), i);
    }
    // Twenty pixels under the last row is empty list, which has no item.
    const QPoint below = w->viewport()->mapTo(w, w->visualItemRect(w->item(3)).bottomLeft() + QPoint(2, 20));
    EXPECT_EQ(l.ItemAt(float(below.x() * 15), float(below.y() * 15)), -1);
}

TEST_F(ControlsKit, FileDropFromTheDesktopGivesAbsolutePaths) {
    ListBox& l = f.lisEntries;
    std::vector<std::string> log;
    // Effect comes in as the suggested action and is passed by reference, so the handler refuses
    // the drop by setting it to none.
    l.OLEDragOver.Connect([&](DataObject& Data, int& Effect, int, int, float, float, int State) {
        log.push_back("over " + std::to_string(State) + " " + std::to_string(Effect));
        if (!Data.GetFormat(vbCFFiles)) Effect = vbDropEffectNone;
    });
    l.OLEDragDrop.Connect([&](DataObject& Data, int&, int Button, int Shift, float X, float Y) {
        std::string s = "drop " + std::to_string(Button) + " " + std::to_string(Shift) + " " + std::to_string(int(X)) + "," +
                        std::to_string(int(Y));
        for (auto& p : Data.Files) s += " " + p;
        log.push_back(s);
    });
    QWidget* vp = static_cast<QListWidget*>(l.Widget())->viewport();
    QMimeData md;
    // An absolute path, a relative one and a web address: the first passes unchanged, the second
    // is completed with the current directory, and the third is no local file and is left out.
    md.setUrls({QUrl::fromLocalFile("/tmp/a/b.gif"), QUrl::fromLocalFile("rel/c.png"), QUrl("https://example.org/x.gif")});
    // Sends the entering and the drop one after the other, with Shift held at the drop alone, and
    // returns whether the entering was accepted.
    auto deliver = [&] {
        QDragEnterEvent enter(QPoint(3, 4), Qt::CopyAction | Qt::MoveAction, &md, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &enter);
        bool accepted = enter.isAccepted();
        QDropEvent drop(QPointF(3, 4), Qt::CopyAction | Qt::MoveAction, &md, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(vp, &drop);
        return accepted;
    };
    deliver();  // drops are off
    EXPECT_TRUE(log.empty());
    l.SetOLEDropMode(vbOLEDropManual);
    // The viewport has to accept drops, since it receives them in place of the list widget.
    EXPECT_TRUE(vp->acceptDrops());
    EXPECT_TRUE(deliver());
    QPoint at = vp->mapTo(l.Widget(), QPoint(3, 4));
    std::string xy = std::to_string(at.x() * 15) + "," + std::to_string(at.y() * 15);
    std::string rel = QDir::current().absoluteFilePath("rel/c.png").toStdString();
    // Entering gives State 0 and the effect 1, copy, although move is offered as well. The drop
    // names the left button (1), then Shift (1), then the point in twips from the control's
    // corner.
    EXPECT_EQ(Join(log), "over 0 1 drop 1 1 " + xy + " /tmp/a/b.gif " + rel);

    // Text only: refused by the handler.
    log.clear();
    // Holds no files, so GetFormat fails and the handler's refusal must reach Qt as an event that
    // is not accepted.
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent enter(QPoint(3, 4), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(Join(log), "over 0 1");
}

TEST_F(ControlsKit, DropFilesEntryPoint) {
    ListBox& l = f.lisEntries;
    std::vector<std::string> dropped;
    l.OLEDragOver.Connect([&](DataObject& Data, int& Effect, int, int, float, float, int) {
        // The length is tested before substr, because size() - 4 is unsigned and would wrap round
        // for a shorter name.
        if (Data.Files.empty() || Data.Files[0].size() < 4 || Data.Files[0].substr(Data.Files[0].size() - 4) != ".gif")
            Effect = vbDropEffectNone;
    });
    l.OLEDragDrop.Connect([&](DataObject& Data, int&, int, int, float, float) {
        EXPECT_TRUE(Data.GetFormat(vbCFFiles));
        EXPECT_FALSE(Data.GetFormat(vbCFText));
        dropped = Data.Files;
    });
    // DropFiles returns the effect that came out, none here, because the mode is still off.
    EXPECT_EQ(l.DropFiles({"/x/y.gif"}), vbDropEffectNone);  // drops off
    l.SetOLEDropMode(vbOLEDropManual);
    // An unknown mode is ignored and leaves the earlier one in force.
    l.SetOLEDropMode(7);  // not a mode
    EXPECT_EQ(l.OLEDropMode(), vbOLEDropManual);
    // DropFiles asks OLEDragOver first; the handler refuses a .png, so OLEDragDrop is never
    // raised.
    EXPECT_EQ(l.DropFiles({"/x/y.png"}), vbDropEffectNone);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(l.DropFiles({"/x/y.gif", "/x/z.gif"}), vbDropEffectCopy);
    EXPECT_EQ(dropped, (std::vector<std::string>{"/x/y.gif", "/x/z.gif"}));
    EXPECT_EQ(l.DropFiles({}), vbDropEffectNone);
}

TEST_F(ControlsKit, BadInputIsIgnored) {
    ListBox& l = f.lisFiles;
    l.AddItem("a");
    l.MultiSelect = vbMultiSelectExtended;
    // Indexes out of range, unknown numbers and empty values, applied one after the other to the
    // same controls. The list has one item, so index 1 is already too high. None of the calls may
    // raise Click or leave a trace in the state checked below.
    const std::function<void()> calls[] = {
        [&] { l.ClickItem(-1); },
        [&] { l.ClickItem(5, vbShiftMask); },
        [&] { l.SetSelected(-1, true); },
        [&] { l.SetSelected(1, true); },
        [&] { l.ToggleCheck(0); },  // not a check-style list
        [&] { l.SetTabStops({0, -5, 40000}); },
        [&] { l.SetTopIndex(-2); },
        [&] { l.Drag(vbEndDrag); },
        [&] { l.Drag(42); },
        [&] { l.SetMousePointer(-1); },
        [&] { l.SetMousePointer(100); },
        [&] { l.SetOLEDropMode(-1); },
        [&] { f.ckbBold.SetPicture(imaging::Picture()); },
        [&] { f.lblName.FontSize = -3; },
        [&] { f.lblName.FontSize = 1e9; },
        [&] { f.txbName.PasswordChar = ""; },
    };
    int clicks = 0;
    l.Click.Connect([&] { ++clicks; });
    for (auto& call : calls) call();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(l.SelCount(), 0);
    // Every value given, 0, -5 and 40000, is out of range, so no stop is left.
    EXPECT_TRUE(l.TabStops().empty());
    EXPECT_EQ(l.MousePointer(), vbDefault);
    EXPECT_EQ(l.OLEDropMode(), vbOLEDropNone);
    EXPECT_EQ(Control::DragSource(), nullptr);
    f.lblName.SetCaption("still drawn");
    // Drawing makes the font be used, which shows that the absurd sizes did no harm.
    f.lblName.Widget()->grab();
    // A custom pointer without an icon is the arrow.
    l.SetMousePointer(vbCustom);
    EXPECT_EQ(l.Widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ControlsKit, StyleChangeInsideAFrameKeepsTheButtonInIt) {
    // The container is set before the style change, which then has to put the new widget into the
    // frame and not onto the form.
    f.ckbBold.SetContainer(&f.fraBox);
    f.ckbBold.Move(100, 200, 900, 400);
    f.ckbBold.SetCaption("Bold");
    f.ckbBold.SetValue(vbChecked);
    f.ckbBold.SetToolTipText("tip");
    f.ckbBold.Style = 1;
    QWidget* w = f.ckbBold.Widget();
    EXPECT_EQ(w->parentWidget(), f.fraBox.Widget());
    // Twips to pixels with rounding: 100 / 15 is 6.67 and gives 7, 200 / 15 gives 13, 900 / 15 is
    // 60 and 400 / 15 is 26.67 and gives 27. A frame places its children from its outer corner, so
    // nothing is added.
    EXPECT_EQ(w->geometry(), QRect(7, 13, 60, 27));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(w)->text(), "Bold");
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(w)->isChecked());
    EXPECT_EQ(w->toolTip(), "tip");
    EXPECT_TRUE(w->isVisible());
    f.ckbBold.Style = 0;
    // The value outlives both swaps, since the control keeps it and gives it to each new widget.
    EXPECT_EQ(qobject_cast<QCheckBox*>(f.ckbBold.Widget())->checkState(), Qt::Checked);
}

TEST_F(ControlsKit, SortedComboKeepsItsText) {
    for (auto s : {"9", "10", "2"}) f.cboKind.AddItem(s);
    f.cboKind.SetListIndex(0);
    f.cboKind.Sorted = true;
    // Items sort as text, not as numbers: "10", "2", "9". The chosen "9" therefore moves from
    // index 0 to 2.
    EXPECT_EQ(f.cboKind.List(0), "10");
    EXPECT_EQ(f.cboKind.Text(), "9");
    EXPECT_EQ(f.cboKind.ListIndex(), 2);
    EXPECT_EQ(static_cast<QComboBox*>(f.cboKind.Widget())->currentText(), "9");
}

// Items added one by one to a shown list (sorted and not, editable and not) end in the widget
// in the list's order, with the chosen item and the typed text kept.
TEST_F(ControlsKit, ItemsAddedToAShownComboMatchItsWidget) {
    // Style 0 is the editable box and 2 the plain drop-down list; together with sorted or not that
    // makes four turns on the same control, which is emptied at the start of each.
    for (int style : {0, 2})
        for (bool sorted : {false, true}) {
            ComboBox& c = f.cboKind;
            c.Clear();
            c.Style = style;
            c.Sorted = sorted;
            auto* w = static_cast<QComboBox*>(c.Widget());
            for (int i = 0; i < 300; ++i) {
                // 37 and 300 have no common factor, so the numbers 0 to 299 come up once each in a
                // scattered order, and a sorted list has to insert in the middle again and again.
                c.AddItem(std::to_string((i * 37) % 300));
                // An item is chosen early so that the many later insertions have to carry the
                // index along; in the editable box the text typed one step later must survive them
                // too.
                if (i == 5) c.SetListIndex(2);
                if (i == 6 && style == 0) c.SetText("typed");
            }
            // Gives an explicit index, a path apart from the additions at the end or in sorted
            // place.
            c.AddItem("first", 0);
            ASSERT_EQ(w->count(), c.ListCount()) << style << sorted;
            for (int i = 0; i < c.ListCount(); ++i) ASSERT_EQ(w->itemText(i).toStdString(), c.List(i)) << i;
            EXPECT_EQ(w->currentIndex(), c.ListIndex()) << style << sorted;
            EXPECT_EQ(w->currentText().toStdString(), c.Text()) << style << sorted;
            if (style == 0) {
                EXPECT_EQ(c.Text(), "typed");
            }
        }
}

// A list filled at once holds what adding the items one by one gives: the order (sorted or
// not), the chosen item moved along, NewIndex at the last one; the widget shows the same.
TEST_F(ControlsKit, AddItemsIsAddItemInTurn) {
    struct Case {
        bool sorted;
        std::vector<std::string> before, added;
        // The index chosen before the new items arrive, -1 for none.
        int chosen;
    } cases[] = {
        {false, {}, {"b", "a", "c"}, -1},
        {false, {"x", "y"}, {"b", "a"}, 1},
        {true, {"d", "k"}, {"m", "a", "e", "A"}, 1},
        {true, {}, {"10", "9", "2"}, -1},
        {false, {"x"}, {}, 0},
    };
    for (const Case& c : cases) {
        // The same three controls serve every case, so they are emptied before Sorted is set for
        // the next one.
        for (ListControl* l : std::initializer_list<ListControl*>{&f.cboKind, &f.lisFiles, &f.lisEntries}) {
            l->Clear();
            l->Sorted = c.sorted;
        }
        ComboBox& combo = f.cboKind;
        ListBox& one = f.lisFiles;    // filled at once, as the combo
        ListBox& turn = f.lisEntries;  // item by item
        // The three lists start out equal, so any later difference comes from the way the items
        // were added.
        for (ListControl* l : std::initializer_list<ListControl*>{&combo, &one, &turn}) {
            for (const std::string& item : c.before) l->AddItem(item);
            l->SetListIndex(c.chosen);
        }
        combo.AddItems(c.added);
        one.AddItems(c.added);
        // This list is the reference: the other two are compared with it and not with values
        // written down. In the sorted case "k" starts at index 1 and ends at 4, behind the two
        // forms of a, then d and e.
        for (const std::string& item : c.added) turn.AddItem(item);
        const std::string what = Join(c.before) + " + " + Join(c.added);
        auto* cw = static_cast<QComboBox*>(combo.Widget());
        auto* lw = static_cast<QListWidget*>(one.Widget());
        for (ListControl* l : std::initializer_list<ListControl*>{&combo, &one}) {
            ASSERT_EQ(l->ListCount(), turn.ListCount()) << what;
            for (int i = 0; i < turn.ListCount(); ++i) EXPECT_EQ(l->List(i), turn.List(i)) << what << " " << i;
            EXPECT_EQ(l->ListIndex(), turn.ListIndex()) << what;
            EXPECT_EQ(l->NewIndex(), turn.NewIndex()) << what;
        }
        // The counts are asserted before the loop, because item(i) would be null past the end of a
        // shorter widget list.
        ASSERT_EQ(cw->count(), turn.ListCount()) << what;
        ASSERT_EQ(lw->count(), turn.ListCount()) << what;
        for (int i = 0; i < turn.ListCount(); ++i) {
            EXPECT_EQ(cw->itemText(i).toStdString(), turn.List(i)) << what;
            EXPECT_EQ(lw->item(i)->text().toStdString(), turn.List(i)) << what;
        }
        EXPECT_EQ(cw->currentIndex(), turn.ListIndex()) << what;
    }
}

// The drop-down list of a combo box shows in the box's font (a window of its own, which does
// not take its owner's font by itself); a drop-down list box makes it when it first opens (an
// editable box has it from the start). A choice made before shows; a later font reaches it.
class frmCombo : public Form {
public:
    ComboBox cboFont{*this};
    // Sets the style and font before the form is shown, so the widget has to take them over when
    // it is made.
    explicit frmCombo(int style) {
        Move(0, 0, 4000, 3000);
        cboFont.Move(120, 120, 2000, 375);
        cboFont.Style = style;
        cboFont.FontName = "Courier New";
        cboFont.FontSize = 14;
        cboFont.FontBold = true;
    }
};

TEST(ComboList, ShowsInTheBoxFont) {
    for (int style : {2, 0}) {
        frmCombo f(style);
        f.Show();
        ComboBox& c = f.cboFont;
        c.AddItems({"one", "two", "three"});
        c.SetListIndex(1);
        auto* w = static_cast<QComboBox*>(c.Widget());
        // Counts the children that are windows of their own: a combo box's open list is such a
        // window although the box is its parent.
        auto windows = [w] {
            int n = 0;
            for (QObject* o : w->children())
                if (auto* k = qobject_cast<QWidget*>(o); k && k->isWindow()) ++n;
            return n;
        };
        // Checked for the drop-down list alone, since an editable box has made its list window by
        // now.
        if (style == 2) {
            EXPECT_EQ(windows(), 0);
        }
        EXPECT_EQ(w->currentText(), "two") << style;
        EXPECT_TRUE(w->font().bold()) << style;
        // Opening makes the list window if it is not there yet; from here both styles have exactly
        // one.
        w->showPopup();
        ASSERT_EQ(windows(), 1) << style;
        QWidget* list = w->view()->window();
        EXPECT_NE(list, w->window()) << style;
        // Both the window and the view inside it are compared, as the font has to reach each of
        // them.
        EXPECT_EQ(list->font(), w->font()) << style;
        EXPECT_EQ(w->view()->font(), w->font()) << style;
        w->hidePopup();
        // Now the list window exists already, so the change has to be passed on to it and not just
        // kept for its creation.
        c.FontBold = false;
        EXPECT_FALSE(w->font().bold()) << style;
        EXPECT_EQ(w->view()->window()->font(), w->font()) << style;
        EXPECT_EQ(w->currentText(), "two") << style;
        f.Unload();
    }
}

// The press that opens a drop-down list is released over the list, a window the box made after
// it was attached: that release must end the press, or the box keeps the mouse and the next
// control pressed never hears of it.
TEST(ComboList, TheReleaseOverTheOpenListEndsThePressThatOpenedIt) {
    for (int style : {2, 0}) {
        frmCombo f(style);
        // Declared after the form, so it is destroyed before the form it was placed on.
        ListBox lisOther{f};
        lisOther.Move(120, 1200, 2000, 1200);
        f.Show();
        f.cboFont.AddItems({"one", "two", "three"});
        lisOther.AddItems({"a", "b"});
        std::vector<std::string> log;
        lisOther.MouseDown.Connect([&](int, int, float, float) { log.push_back("list down"); });
        auto* w = static_cast<QComboBox*>(f.cboFont.Widget());
        // The press makes the combo box hold the mouse until a release is heard.
        Send(w, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        if (!w->view()->isVisible()) w->showPopup();  // where the style opens it on the release
        QWidget* list = w->view()->viewport();
        // The release goes to the view of the list, a different widget from the one pressed, as it
        // does when a user lets go over the open list.
        Send(list, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        w->hidePopup();
        QWidget* other = static_cast<QListWidget*>(lisOther.Widget())->viewport();
        // If the combo box still held the mouse, this press would go to it and the handler of the
        // other list would write nothing.
        Send(other, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        Send(other, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(Join(log), "list down") << style;
        EXPECT_EQ(Control::MouseCapture(), nullptr) << style;
        f.Unload();
    }
}

}  // namespace

}  // namespace test_controls
