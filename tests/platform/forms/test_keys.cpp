// Keys as the user types them: Enter, Escape, Space and access keys go to the focused widget
// (through the shortcut map first, as the platform delivers them) and the test records which
// Click events fire and where the focus goes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form_keys.h"
#include "platform/forms/menu.h"
#include "tests/test_util/keep_up.h"

namespace test_keys {

using namespace forms;

namespace {

// A dialog with every kind of control the keys treat apart. Tab order is creation order.
class frmKeyTable : public Form {
public:
    // A label's access key goes to the next control in tab order that can take the focus, so a
    // label must be declared directly before the control it names. Moving one of these members
    // changes where the key cases end up.
    Label lblName{*this};
    TextBox txbName{*this};
    TextBox txbNotes{*this};
    CheckBox ckbTick{*this};
    OptionButton optSmall{*this}, optLarge{*this};
    Label lblKind{*this};
    ComboBox cboKind{*this};
    TextBox txbInside{*this};  // before its frame in tab order: the frame's key still finds it
    Frame fraMore{*this};
    Label lblSalt{*this};  // "&&" is a literal ampersand, the access key is P
    TextBox txbSalt{*this};
    Label lblOff{*this};   // UseMnemonic off: "&" is shown and is no access key
    TextBox txbOff{*this};
    Label lblSkip{*this};  // the next control cannot take the focus: the one after it does
    TextBox txbDisabled{*this};
    TextBox txbAfter{*this};
    // cmdApply, cmdOK and cmdCancel are the buttons the key cases press. cmdGone stays hidden, so
    // that its Alt+G has something to leave alone.
    CommandButton cmdApply{*this}, cmdOK{*this}, cmdCancel{*this}, cmdGone{*this};
    // The record shared by the handlers and the tests: handlers append in the order they run, and
    // a test compares the joined text. A test that goes on with the same form clears it first, or
    // the earlier entries would spoil the next comparison.
    std::vector<std::string> log;

    // The handlers are connected last, after the captions, values and list index are set. Whatever
    // those settings raise therefore leaves nothing in the log, and a shown form starts with an
    // empty one.
    frmKeyTable() {
        BorderStyle = 3;
        Move(0, 0, 6000, 5400);
        lblName.Move(120, 120, 1200, 255);
        lblName.SetCaption("&Name:");
        txbName.Move(1440, 120, 2400, 285);
        txbNotes.Move(1440, 480, 2400, 600);
        txbNotes.MultiLine = true;
        ckbTick.Move(120, 1200, 1800, 255);
        ckbTick.SetCaption("&Tick");
        optSmall.Move(120, 1500, 1800, 255);
        optSmall.SetCaption("&Small");
        // Small starts selected, so choosing Large has to take the selection away from it, and
        // Alt+S on the option already selected can be seen to move the focus without a Click.
        optSmall.SetValue(true);
        optLarge.Move(120, 1800, 1800, 255);
        optLarge.SetCaption("&Large");
        lblKind.Move(2040, 1200, 900, 255);
        lblKind.SetCaption("&Kind:");
        cboKind.Style = 2;
        cboKind.Move(3000, 1200, 1800, 315);
        for (const char* s : {"Linear", "Radial", "Square"}) cboKind.AddItem(s);
        // Index 0 is the starting point of the list cases: F4, Down, Enter must end at 1 with a
        // "Kind" click, while Escape must leave 0 and log nothing.
        cboKind.SetListIndex(0);
        fraMore.Move(2040, 1650, 2760, 900);
        fraMore.SetCaption("&More");
        txbInside.SetContainer(&fraMore);
        txbInside.Move(120, 300, 2400, 285);
        lblSalt.Move(120, 2700, 1800, 255);
        lblSalt.SetCaption("Salt && &Pepper");
        txbSalt.Move(2040, 2700, 1800, 285);
        lblOff.Move(120, 3060, 1800, 255);
        lblOff.SetCaption("&Off");
        lblOff.UseMnemonic = false;
        txbOff.Move(2040, 3060, 1800, 285);
        lblSkip.Move(120, 3420, 1800, 255);
        lblSkip.SetCaption("&Jump");
        txbDisabled.Move(2040, 3420, 900, 285);
        // Alt+J belongs to lblSkip just before this box. As the box is disabled, the focus must
        // pass over it and land on txbAfter.
        txbDisabled.SetEnabled(false);
        txbAfter.Move(3000, 3420, 900, 285);
        cmdApply.Move(120, 4200, 1200, 375);
        cmdApply.SetCaption("&Apply");
        cmdOK.Move(1440, 4200, 1200, 375);
        cmdOK.SetCaption("OK");
        cmdOK.SetDefault(true);
        cmdCancel.Move(2760, 4200, 1200, 375);
        cmdCancel.SetCaption("Cancel");
        cmdCancel.SetCancel(true);
        cmdGone.Move(4080, 4200, 1200, 375);
        cmdGone.SetCaption("&Gone");
        cmdGone.SetVisible(false);
        // Builds a handler that logs one fixed word. It keeps the pointer and makes no copy of the
        // text, so pass it string literals, which live as long as the program, and not the c_str()
        // of a temporary.
        auto rec = [this](const char* what) { return [this, what] { log.push_back(what); }; };
        cmdApply.Click.Connect(rec("Apply"));
        cmdOK.Click.Connect(rec("OK"));
        cmdCancel.Click.Connect(rec("Cancel"));
        cmdGone.Click.Connect(rec("Gone"));
        ckbTick.Click.Connect(rec("Tick"));
        optSmall.Click.Connect(rec("Small"));
        optLarge.Click.Connect(rec("Large"));
        cboKind.Click.Connect(rec("Kind"));
        // Of this form's boxes just txbName logs its characters. A key taken by a button thus
        // leaves "OK" alone in the log, while one that reaches the box leaves its code, such as
        // "NameKey 32" for a space.
        txbName.KeyPress.Connect([this](int& k) { log.push_back("NameKey " + std::to_string(k)); });
    }
};

// Puts one space between entries and none at the ends: {"OK", "OK"} gives "OK OK" and an empty log
// gives "". The tests can so check the number, order and kind of events in one comparison.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

// Brings the form's window forward, so that the focus is the one a user sees.
void Activate(Form& f) {
    QWidget* w = f.Window();
    // The activation has to be processed before a test sets the focus, since
    // QApplication::focusWidget() answers for the active window; without it the focus checks would
    // find nothing or another window's widget.
    w->activateWindow();
    QCoreApplication::processEvents();
}

// Where the keyboard is: the open pop-up's focus, else the focused widget.
QWidget* KeyboardTarget() {
    // An open pop-up takes the keyboard although focusWidget() may still name a widget of the
    // window below. A pop-up without a focused child, such as a plain menu, gets the key itself.
    if (QWidget* p = QApplication::activePopupWidget()) return p->focusWidget() ? p->focusWidget() : p;
    return QApplication::focusWidget();
}

// A key as the user types it: the shortcut map sees it first, then the focused widget.
void Type(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The target is looked up again for each key because the key before may have opened or closed
    // a pop-up: after F4 on the combo box, Down must go to the list.
    QWidget* w = KeyboardTarget();
    // A failed ASSERT here leaves Type() alone and not the calling test, which goes on and then
    // reports the missing key in its own checks too.
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, key, mods);
}

using Pick = std::function<Control&(frmKeyTable&)>;
// Turns a member pointer into a function that finds that control in a form given later. The table
// of cases needs this, as it is built before the forms it is applied to exist.
template <class T>
Pick At(T frmKeyTable::*m) {
    // The return type has to be written out: a deduced one would be the control's own type by
    // value, which means a copy and not the form's control.
    return [m](frmKeyTable& f) -> Control& { return f.*m; };
}

// The modifiers default to none, so the table can write {Ret} for a plain key and {Qt::Key_N, Alt}
// for an access key.
struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

// One key sequence typed at a starting focus: the Click events it fires, in order, and where
// the focus is afterwards.
struct KeyCase {
    // Shown by SCOPED_TRACE with a failure, which is how to tell which row of the table went
    // wrong.
    const char* name;
    Pick start;
    std::vector<Stroke> keys;
    // The whole joined log is compared with this, so it holds more than clicks: a character that
    // reaches txbName must be listed as well. An empty string means that nothing at all was
    // logged.
    const char* clicks;
    Pick focus;
    // An extra look at the form's state after the keys, for what the log cannot show, such as a
    // box's text or an option's value. Rows that leave it out get null, and the loop tests for
    // that before calling it.
    std::function<void(frmKeyTable&)> check = nullptr;
};

constexpr auto Alt = Qt::AltModifier;

}  // namespace

// Runs a table of key sequences, one new form for each row. A row is typed from its starting
// focus, then the log, the final focus, the absence of an open pop-up and the row's own check are
// compared.
TEST(FormsKeysTable, ClicksAndFocusOfEachKeySequence) {
    const Qt::Key Ret = Qt::Key_Return, Esc = Qt::Key_Escape, Spc = Qt::Key_Space;
    // A row lists name, starting control, keys, expected log, final focus and an optional check.
    // For example, F4 opens the list, Down moves from Linear to Radial, and Enter closes it: the
    // log is "Kind", the list index is 1, and the default button is not clicked by that same
    // Enter.
    const KeyCase cases[] = {
        // Enter
        {"Enter in a one-line box clicks the default button", At(&frmKeyTable::txbName), {{Ret}}, "OK", At(&frmKeyTable::txbName)},
        {"keypad Enter too", At(&frmKeyTable::txbName), {{Qt::Key_Enter, Qt::KeypadModifier}}, "OK", At(&frmKeyTable::txbName)},
        {"Enter on a focused button clicks that button", At(&frmKeyTable::cmdApply), {{Ret}}, "Apply", At(&frmKeyTable::cmdApply)},
        {"Enter on the default button clicks it once", At(&frmKeyTable::cmdOK), {{Ret}}, "OK", At(&frmKeyTable::cmdOK)},
        {"Enter on the cancel button clicks it", At(&frmKeyTable::cmdCancel), {{Ret}}, "Cancel", At(&frmKeyTable::cmdCancel)},
        {"Enter on a check box clicks the default button", At(&frmKeyTable::ckbTick), {{Ret}}, "OK", At(&frmKeyTable::ckbTick),
         [](frmKeyTable& f) { EXPECT_EQ(f.ckbTick.Value(), vbUnchecked); }},
        {"Enter on an option button clicks the default button", At(&frmKeyTable::optLarge), {{Ret}}, "OK", At(&frmKeyTable::optLarge),
         [](frmKeyTable& f) { EXPECT_FALSE(f.optLarge.Value()); }},
        {"Enter on a closed combo box clicks the default button", At(&frmKeyTable::cboKind), {{Ret}}, "OK", At(&frmKeyTable::cboKind)},
        {"Enter in a multi-line box stays there", At(&frmKeyTable::txbNotes), {{Qt::Key_A}, {Ret}, {Qt::Key_B}}, "", At(&frmKeyTable::txbNotes),
         [](frmKeyTable& f) { EXPECT_EQ(f.txbNotes.Text(), "a\r\nb"); }},
        // Escape
        {"Escape in a box clicks the cancel button", At(&frmKeyTable::txbName), {{Esc}}, "Cancel", At(&frmKeyTable::txbName)},
        {"Escape on a focused button clicks the cancel button", At(&frmKeyTable::cmdApply), {{Esc}}, "Cancel", At(&frmKeyTable::cmdApply)},
        {"Escape in a multi-line box clicks the cancel button", At(&frmKeyTable::txbNotes), {{Esc}}, "Cancel", At(&frmKeyTable::txbNotes)},
        // The drop-down list
        {"Enter that closes the list only closes it", At(&frmKeyTable::cboKind), {{Qt::Key_F4}, {Ret}}, "", At(&frmKeyTable::cboKind)},
        {"Enter on another item chooses it", At(&frmKeyTable::cboKind), {{Qt::Key_F4}, {Qt::Key_Down}, {Ret}}, "Kind", At(&frmKeyTable::cboKind),
         [](frmKeyTable& f) { EXPECT_EQ(f.cboKind.ListIndex(), 1); }},
        {"Escape that closes the list only closes it", At(&frmKeyTable::cboKind), {{Qt::Key_Down, Alt}, {Esc}}, "", At(&frmKeyTable::cboKind),
         [](frmKeyTable& f) { EXPECT_EQ(f.cboKind.ListIndex(), 0); }},
        {"Enter after the list closed clicks the default button", At(&frmKeyTable::cboKind), {{Qt::Key_F4}, {Esc}, {Ret}}, "OK", At(&frmKeyTable::cboKind)},
        // Space
        {"Space on a focused button clicks it", At(&frmKeyTable::cmdApply), {{Spc}}, "Apply", At(&frmKeyTable::cmdApply)},
        {"Space on the default button clicks it once", At(&frmKeyTable::cmdOK), {{Spc}}, "OK", At(&frmKeyTable::cmdOK)},
        {"Space on a check box ticks it", At(&frmKeyTable::ckbTick), {{Spc}}, "Tick", At(&frmKeyTable::ckbTick),
         [](frmKeyTable& f) { EXPECT_EQ(f.ckbTick.Value(), vbChecked); }},
        {"Space on an option button selects it", At(&frmKeyTable::optLarge), {{Spc}}, "Large", At(&frmKeyTable::optLarge),
         [](frmKeyTable& f) { EXPECT_TRUE(f.optLarge.Value()); EXPECT_FALSE(f.optSmall.Value()); }},
        {"Space in a box is typed", At(&frmKeyTable::txbName), {{Spc}}, "NameKey 32", At(&frmKeyTable::txbName)},
        // Access keys
        {"a label's key focuses the next control", At(&frmKeyTable::txbNotes), {{Qt::Key_N, Alt}}, "", At(&frmKeyTable::txbName)},
        {"a label's key before a combo box", At(&frmKeyTable::txbName), {{Qt::Key_K, Alt}}, "", At(&frmKeyTable::cboKind)},
        {"a label's key skips what cannot take the focus", At(&frmKeyTable::txbName), {{Qt::Key_J, Alt}}, "", At(&frmKeyTable::txbAfter)},
        {"after \"&&\" the next \"&\" marks the key", At(&frmKeyTable::txbName), {{Qt::Key_P, Alt}}, "", At(&frmKeyTable::txbSalt)},
        {"no key without UseMnemonic", At(&frmKeyTable::txbName), {{Qt::Key_O, Alt}}, "", At(&frmKeyTable::txbName)},
        {"a frame's key focuses the first control inside", At(&frmKeyTable::txbName), {{Qt::Key_M, Alt}}, "", At(&frmKeyTable::txbInside)},
        {"a button's key clicks it", At(&frmKeyTable::txbName), {{Qt::Key_A, Alt}}, "Apply", At(&frmKeyTable::cmdApply)},
        {"a button's key with Shift", At(&frmKeyTable::txbName), {{Qt::Key_A, Alt | Qt::ShiftModifier}}, "Apply", At(&frmKeyTable::cmdApply)},
        {"a hidden button's key does nothing", At(&frmKeyTable::txbName), {{Qt::Key_G, Alt}}, "", At(&frmKeyTable::txbName)},
        {"a check box's key toggles it", At(&frmKeyTable::txbName), {{Qt::Key_T, Alt}, {Qt::Key_T, Alt}}, "Tick Tick", At(&frmKeyTable::ckbTick),
         [](frmKeyTable& f) { EXPECT_EQ(f.ckbTick.Value(), vbUnchecked); }},
        {"an option button's key selects it", At(&frmKeyTable::txbName), {{Qt::Key_L, Alt}}, "Large", At(&frmKeyTable::optLarge),
         [](frmKeyTable& f) { EXPECT_TRUE(f.optLarge.Value()); EXPECT_FALSE(f.optSmall.Value()); }},
        {"the selected option's key, as a click on it", At(&frmKeyTable::txbName), {{Qt::Key_S, Alt}}, "", At(&frmKeyTable::optSmall)},
        {"Alt with a key nobody has types nothing", At(&frmKeyTable::txbName), {{Qt::Key_Z, Alt}}, "", At(&frmKeyTable::txbName),
         [](frmKeyTable& f) { EXPECT_EQ(f.txbName.Text(), ""); }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each row keeps ticks, typed text, the selected option and the log of one
        // row from reaching the next, so rows may be added or reordered freely.
        frmKeyTable f;
        f.Show();
        Activate(f);
        c.start(f).SetFocus();
        // Without the right starting focus the row would prove nothing. As an ASSERT in the test
        // body, a failure here ends the whole test, so the later rows are not run, unlike after
        // the EXPECTs below.
        ASSERT_EQ(QApplication::focusWidget(), c.start(f).Widget());
        for (const Stroke& k : c.keys) Type(k.key, k.mods);
        EXPECT_EQ(Join(f.log), c.clicks);
        // A list left open would also take the keys of the next row, since KeyboardTarget()
        // prefers a pop-up.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), c.focus(f).Widget());
        // No click is left pending behind the toolkit's back (the widgets' own mnemonics).
        for (Control* ctl : f.Controls()) {
            // The cast gives null for widgets that are no buttons, so labels, boxes and the like
            // are passed over. A button animated by its own mnemonic goes down at once and comes
            // up by a timer, so one still down here has a click to come that the log has not seen.
            if (auto* b = qobject_cast<QAbstractButton*>(ctl->Widget())) {
                EXPECT_FALSE(b->isDown()) << b->text().toStdString();
            }
        }
        if (c.check) c.check(f);
        f.Unload();
    }
}

// With no button to claim them, Enter and Escape must arrive in the focused box as the characters
// 13 and 27, which txbName's handler logs.
TEST(FormsKeysTable, EnterAndEscapeReachTheBoxWithoutDefaultOrCancelButton) {
    frmKeyTable f;
    f.cmdOK.SetDefault(false);
    f.cmdCancel.SetCancel(false);
    f.Show();
    Activate(f);
    f.txbName.SetFocus();
    Type(Qt::Key_Return);
    Type(Qt::Key_Escape);
    EXPECT_EQ(Join(f.log), "NameKey 13 NameKey 27");
    // A disabled default button does not take Enter either.
    f.log.clear();
    // The button is the default again but disabled, so Enter has to go to the box just as if there
    // were no default.
    f.cmdOK.SetDefault(true);
    f.cmdOK.SetEnabled(false);
    Type(Qt::Key_Return);
    EXPECT_EQ(Join(f.log), "NameKey 13");
    f.Unload();
}

TEST(FormsKeysTable, OneButtonThatIsDefaultAndCancel) {
    frmKeyTable f;
    // Making OK the cancel button takes that role from cmdCancel, so Escape logs "OK" and not
    // "Cancel". OK also remains the default, which gives the second "OK" for Enter.
    f.cmdOK.SetCancel(true);  // Escape presses OK, as some dialogs have it
    f.Show();
    Activate(f);
    f.txbName.SetFocus();
    Type(Qt::Key_Escape);
    Type(Qt::Key_Return);
    EXPECT_EQ(Join(f.log), "OK OK");
    f.Unload();
}

namespace {
// The form's KeyPress preview sees each character first and may cancel it.
class frmPreview : public frmKeyTable {
public:
    frmPreview() { KeyPreview = true; }

protected:
    // The code comes by reference, and setting it to 0 cancels the character for all that would
    // follow. The entry is logged before that, so a cancelled key still shows as "Preview" with
    // nothing after it.
    void Form_KeyPress(int& KeyAscii) override {
        log.push_back("Preview " + std::to_string(KeyAscii));
        if (KeyAscii == 'x' || KeyAscii == 13) KeyAscii = 0;
    }
};
}  // namespace

// Traced through the log: x (120) is cancelled and stops at the preview, y (121) goes on to the
// box, Enter (13) is cancelled before the default button sees it, and Escape (27) passes and
// clicks Cancel. Hence the text ends as "y".
TEST(FormsKeysTable, ThePreviewCancelsACharacterForTheControlToo) {
    frmPreview f;
    f.Show();
    Activate(f);
    f.txbName.SetFocus();
    Type(Qt::Key_X);
    Type(Qt::Key_Y);
    Type(Qt::Key_Return);  // cancelled: no default button
    Type(Qt::Key_Escape);
    EXPECT_EQ(Join(f.log), "Preview 120 Preview 121 NameKey 121 Preview 13 Preview 27 Cancel");
    EXPECT_EQ(f.txbName.Text(), "y");
    // Enter on a focused button passes the preview too.
    f.log.clear();
    // A focused button must not get Enter by a shorter way: the preview cancels 13 here too, so no
    // "Apply" follows.
    f.cmdApply.SetFocus();
    Type(Qt::Key_Return);
    EXPECT_EQ(Join(f.log), "Preview 13");
    f.Unload();
}

TEST(FormsKeysTable, APreviewThatCancelsTheKeyDownStopsTheAccessKey) {
    struct frmStop : frmKeyTable {
        frmStop() { KeyPreview = true; }
        void Form_KeyDown(int& KeyCode, int Shift) override {
            // Setting the code to 0 must stop Alt+A before it is looked up as an access key. Alt+T
            // is left alone, and its "Tick" shows that the preview stops the one key and not
            // access keys in general.
            if (KeyCode == vbKeyA && Shift == vbAltMask) KeyCode = 0;
        }
    } f;
    f.Show();
    Activate(f);
    f.txbName.SetFocus();
    Type(Qt::Key_A, Qt::AltModifier);
    Type(Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(Join(f.log), "Tick");
    f.Unload();
}

TEST(FormsKeysTable, AccessKeysOfCaptions) {
    // A null QChar stands for no access key. Pairs are read from the left: in "&&&x" the first two
    // make a literal ampersand and the third marks x, so the key is x and the text shown is "&x".
    // A single "&" at the end marks nothing and is dropped.
    const struct {
        const char* caption;
        QChar key;
        const char* shown;
    } cases[] = {
        {"&Name", u'N', "Name"},      {"Salt && &Pepper", u'P', "Salt & Pepper"},
        {"&&", QChar(), "&"},         {"a&&b", QChar(), "a&b"},
        {"end&", QChar(), "end"},     {"&&&x", u'x', "&x"},
        {"O K", QChar(), "O K"},      {"Save &As...", u'A', "Save As..."},
        {"&1 first", u'1', "1 first"}, {"", QChar(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detail::AccessKeyOf(c.caption), c.key) << c.caption;
        EXPECT_EQ(detail::WithoutAccessKeys(QString::fromUtf8(c.caption)).toStdString(), c.shown) << c.caption;
    }
}

TEST(FormsKeysTable, TheSameKeyTwiceGoesToTheNextOneInTabOrder) {
    frmKeyTable f;
    // Alt+A now has two holders. The search starts after the focused control: from txbName it
    // meets this label first and goes past the disabled box to txbAfter, and from there the next
    // holder is cmdApply, which is clicked. So repeating the key must not return to the label.
    f.lblSkip.SetCaption("&Apply to");  // before cmdApply in tab order
    f.Show();
    Activate(f);
    f.txbName.SetFocus();
    Type(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.txbAfter.Widget());
    EXPECT_EQ(Join(f.log), "");
    Type(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.cmdApply.Widget());
    EXPECT_EQ(Join(f.log), "Apply");
    f.Unload();
}

// The dialog's window belongs to the form's, so the form could mistake its keys for its own. Enter
// and Escape must act on the dialog and leave the form's log empty, with no click of OK or Cancel.
TEST(FormsKeysTable, EnterInAFileDialogOverTheFormAcceptsTheDialog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("picture.bmp").toStdString();
    {
        // The inner block closes the file before the dialog looks for it; the dialog is asked for
        // an existing file, so the name typed below has to be found on disk.
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BM");
    }
    frmKeyTable f;
    f.Show();
    Activate(f);
    FileDialogOptions o;
    o.InitDir = dir.path().toStdString();
    o.Filter = "Bitmaps|*.bmp|";
    o.Flags = cdlOFNFileMustExist;
    std::unique_ptr<QWidget> dlg(detail::BuildFileDialogForTest(false, o));
    ASSERT_EQ(dlg->parentWidget(), f.Window());  // owned by the form, as the program shows it
    dlg->show();
    dlg->activateWindow();
    QCoreApplication::processEvents();
    // The box is found by its object name inside the dialog, so the test depends on that name; a
    // dialog without such a child fails here and not by a null pointer further on.
    auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, "picture.bmp");
    Type(Qt::Key_Return);
    // The typed name comes back as a full path, completed with the starting folder given in
    // InitDir.
    EXPECT_EQ(detail::AcceptedFilesForTest(dlg.get()), std::vector<std::string>{path});
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(Join(f.log), "");
    // Escape in another one cancels it, not the form.
    dlg.reset(detail::BuildFileDialogForTest(false, o));
    dlg->show();
    dlg->activateWindow();
    QCoreApplication::processEvents();
    dlg->findChild<QLineEdit*>("fileNameEdit")->setFocus();
    Type(Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(detail::AcceptedFilesForTest(dlg.get()).empty());
    EXPECT_EQ(Join(f.log), "");
    // Freed before the form, since the dialog is a Qt child of the form's window and a parent
    // deletes its children. The unique_ptr must not still own it when that window goes.
    dlg.reset();
    f.Unload();
}

// The same rule for a plain QDialog that the forms code did not build: the form must leave keys
// alone whenever they are typed in another window, even one parented to its own widget.
TEST(FormsKeysTable, AnyWindowOverTheFormKeepsItsKeys) {
    frmKeyTable f;
    f.Show();
    Activate(f);
    // A dialog of the platform made over the form (colour, printer, folder picker).
    QDialog dlg(f.Widget());
    auto* edit = new QLineEdit(&dlg);
    auto* ok = new QPushButton("OK", &dlg);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(edit);
    lay->addWidget(ok);
    int accepted = 0, rejected = 0;
    QObject::connect(&dlg, &QDialog::accepted, [&] { ++accepted; });
    QObject::connect(&dlg, &QDialog::rejected, [&] { ++rejected; });
    // Either key closes the dialog, so it is shown and focused again for the second. Enter reaches
    // accept() through the dialog's default button and Escape is its rejection, hence one of each
    // at the end.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        dlg.show();
        dlg.activateWindow();
        QCoreApplication::processEvents();
        edit->setFocus();
        Type(key);
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(Join(f.log), "");
    f.Unload();
}

namespace {
class frmWithMenu : public frmKeyTable {
public:
    Menu mnuFile{*this}, mnuOpen{*this};
    frmWithMenu() {
        mnuFile.SetCaption("&File");
        mnuOpen.SetCaption("&Open");
        // Open becomes an item below File, so the bar's first action carries a menu for the test
        // to pop up.
        mnuOpen.SetParentMenu(&mnuFile);
        mnuOpen.Click.Connect([this] { log.push_back("Open"); });
    }
};
}  // namespace

TEST(FormsKeysTable, EnterInAnOpenMenuChoosesTheItem) {
    frmWithMenu f;
    f.Show();
    Activate(f);
    f.txbName.SetFocus();
    auto* bar = f.Window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // value(0) gives null for an empty bar where indexing would be out of range; the ASSERT then
    // reports the missing menu.
    QMenu* menu = bar->actions().value(0) ? bar->actions()[0]->menu() : nullptr;
    ASSERT_NE(menu, nullptr);
    // popup() returns at once, unlike exec(), which would wait inside the menu and never let the
    // test type its keys.
    menu->popup(f.Widget()->mapToGlobal(QPoint(0, 0)));
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    // No item is highlighted in a menu just popped up, so Down is needed to reach the first one
    // before Enter can choose it.
    Type(Qt::Key_Down);
    Type(Qt::Key_Return);
    // The choice runs once the menu's own code has returned to the loop.
    EXPECT_EQ(Join(f.log), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(Join(f.log), "Open");
    f.Unload();
}

namespace {
// A menu whose opening handler shows the bar again (its items' states changed): the menu must
// stay open however it was opened, and its items must be reachable.
class frmRefreshingMenu : public frmKeyTable {
public:
    // The top menus stand on the bar in this order, which Top() relies on: 0 is File, 1 is Inquiry
    // and 2 is Help. A menu declared between them shifts the indexes used in the test.
    Menu mnuFile{*this}, mnuOpen{*this}, mnuInquiry{*this}, mnuHelp{*this}, mnuAbout{*this};
    ControlArray<Menu> mnuInquirySub{*this, 4};
    frmRefreshingMenu() {
        mnuFile.SetCaption("&File");
        mnuOpen.SetCaption("&Open");
        mnuOpen.SetParentMenu(&mnuFile);
        mnuInquiry.SetCaption("&Inquiry");
        const char* captions[] = {"&Count", "-", "&Version", "&Ratio"};
        for (int i = 0; i < 4; ++i) {
            mnuInquirySub[i].SetParentMenu(&mnuInquiry);
            mnuInquirySub[i].SetCaption(captions[i]);
            // The items start disabled and the opening handler enables them, so an enabled item in
            // the first round shows that the handler has run. Nothing disables them again, so
            // later rounds find them enabled already.
            mnuInquirySub[i].SetEnabled(false);
            mnuInquirySub[i].Click.Connect([this, i] { log.push_back("Inquiry " + std::to_string(i)); });
        }
        // Runs while the menu is being opened, which is the point of the form: the bar is
        // refreshed in the middle of that, and the pop-up must survive it. Index 1, the "-" entry,
        // is left disabled.
        mnuInquiry.Click.Connect([this] {
            for (int i : {0, 2, 3}) mnuInquirySub[i].SetEnabled(true);
            RefreshMenuBar();
        });
        mnuHelp.SetCaption("&Help");
        mnuAbout.SetCaption("&About");
        mnuAbout.SetParentMenu(&mnuHelp);
    }
    // Looked up on each call, so the test holds no pointer to the bar across a refresh.
    QMenuBar* Bar() { return Window()->findChild<QMenuBar*>(); }
    QAction* Top(int i) { return Bar() ? Bar()->actions().value(i) : nullptr; }
};

// Several passes, because handling one event may post another: a refresh or a chosen item can need
// a further turn. The count is bounded and does not wait for timers that are not yet due.
void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}
}  // namespace

TEST(FormsKeysTable, AMenuThatRefreshesTheBarWhileOpeningStaysOpen) {
    struct Way {
        // One way of getting the Inquiry menu open. The three ways end in the same state, so the
        // checks after them are shared.
        const char* name;
        std::function<void(frmRefreshingMenu&)> open;
    } ways[] = {
        {"mouse", [](frmRefreshingMenu& f) { f.Bar()->setActiveAction(f.Top(1)); }},
        {"Alt+I", [](frmRefreshingMenu&) { Type(Qt::Key_I, Qt::AltModifier); }},
        {"from the next menu",
         [](frmRefreshingMenu& f) {
             // Opens Help first and then goes left with the key, so Inquiry opens while another
             // menu of the bar is closing.
             f.Bar()->setActiveAction(f.Top(2));
             Settle();
             Type(Qt::Key_Left);
         }},
    };
    frmRefreshingMenu f;
    f.Show();
    Activate(f);
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        f.log.clear();
        f.txbName.SetFocus();
        Settle();
        w.open(f);
        Settle();
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->title(), "&Inquiry");
        ASSERT_EQ(open->actions().size(), 4);
        // The last item can be chosen only if it is enabled; otherwise Up and Enter below would
        // pick another or nothing.
        EXPECT_TRUE(open->actions()[3]->isEnabled());
        Type(Qt::Key_Up);  // the last item
        Type(Qt::Key_Return);
        Settle();
        EXPECT_EQ(Join(f.log), "Inquiry 3");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // Once closed, the bar is shown again as the handler asked, and works as before.
    f.mnuFile.SetCaption("&Datei");
    EXPECT_EQ(f.Top(0)->text(), "&Datei");
    f.Unload();
}

namespace {
class frmLabels : public Form {
public:
    ControlArray<Label> lbl{*this, 6};
    frmLabels() {
        // The labels share one size and lie 300 apart, more than their height of 285. They do not
        // overlap, and their pictures can be compared pixel by pixel.
        for (int i = 0; i < 6; ++i) lbl[i].Move(0, i * 300, 1800, 285);
    }
    QImage Grab(int i) { return lbl[i].Widget()->grab().toImage(); }
};
}  // namespace

// Compares pictures of labels in pairs that must look alike or differ in a known way, so the test
// needs no stored image and does not depend on the font in use.
TEST(FormsKeysTable, ALabelUnderlinesItsAccessKeyAndShowsAmpersandsAsTheSetting) {
    frmLabels f;
    f.lbl[0].SetCaption("&Width");
    f.lbl[1].SetCaption("Width");
    f.lbl[2].SetCaption("Salt && Pepper");
    f.lbl[3].SetCaption("Salt & Pepper");
    f.lbl[3].UseMnemonic = false;
    f.lbl[4].SetCaption("&&Width");
    f.lbl[5].SetCaption("&Width");
    f.lbl[5].UseMnemonic = false;
    f.Show();
    // "&&" is one ampersand; without UseMnemonic "&" is plain text.
    EXPECT_EQ(f.Grab(2), f.Grab(3));
    EXPECT_EQ(f.Grab(4), f.Grab(5));
    // The access key is the same text with a line under its letter only.
    QImage key = f.Grab(0), plain = f.Grab(1);
    ASSERT_EQ(key.size(), plain.size());
    QFontMetrics fm(f.lbl[0].Widget()->font());
    // These bound the place where the underline may be: within the width of the W and from about
    // the baseline down. One pixel is allowed on either limit for rounding.
    const int letter = fm.horizontalAdvance(QStringLiteral("W")), ascent = fm.ascent();
    int differ = 0;
    for (int y = 0; y < key.height(); ++y)
        for (int x = 0; x < key.width(); ++x)
            if (key.pixel(x, y) != plain.pixel(x, y)) {
                ++differ;
                EXPECT_LT(x, letter + 1) << x << "," << y;
                EXPECT_GE(y, ascent - 1) << x << "," << y;
            }
    // Two identical pictures would pass the loop without a single check, so at least one pixel has
    // to differ for the underline to be there.
    EXPECT_GT(differ, 0);
    EXPECT_NE(f.Grab(5), key);
    // Switched off after the label is shown, the "&" appears.
    f.lbl[0].UseMnemonic = false;
    EXPECT_EQ(f.Grab(0), f.Grab(5));
    f.Unload();
}

TEST(FormsKeysTable, AutoSizeMeasuresTheCaptionAsShown) {
    frmLabels f;
    f.Show();
    // AutoSize is on before the captions are set, so the widths must follow each change. On the
    // third label UseMnemonic is switched off after the caption, and its width must then grow by
    // the "&" now shown.
    for (int i = 0; i < 3; ++i) f.lbl[i].AutoSize = true;
    f.lbl[0].SetCaption("&Width");
    f.lbl[1].SetCaption("Width");
    f.lbl[2].SetCaption("&Width");
    f.lbl[2].UseMnemonic = false;
    EXPECT_EQ(f.lbl[0].Width(), f.lbl[1].Width());
    EXPECT_GT(f.lbl[2].Width(), f.lbl[1].Width());
    f.Unload();
}

TEST(FormsKeysTable, EnterInAnEditableComboBoxLeavesItsList) {
    frmKeyTable f;
    f.cmdOK.SetDefault(false);  // Enter reaches the combo box
    f.cboKind.Style = 0;
    f.Show();
    Activate(f);
    f.cboKind.SetFocus();
    auto* combo = static_cast<QComboBox*>(f.cboKind.Widget());
    // Conic is not in the list and Radial is, at index 1. An editable Qt combo box by default adds
    // typed text to its list on Enter; here both must stay mere text, so the count remains 3, the
    // index 0, and no "Kind" is logged.
    for (const char* typed : {"Conic", "Radial"}) {
        // Selecting everything makes the typed word replace the text before it, where it would
        // otherwise be added to it.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(KeyboardTarget(), typed);
        Type(Qt::Key_Return);
        EXPECT_EQ(f.cboKind.Text(), typed);
    }
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(f.cboKind.ListCount(), 3);
    EXPECT_EQ(f.cboKind.ListIndex(), 0);
    EXPECT_EQ(Join(f.log), "");
    f.Unload();
}

TEST(FormsKeysTable, ADigitFilterKeepsSelectAllAndCopyButRefusesPaste) {
    frmKeyTable f;
    f.txbSalt.KeyPress.Connect([&f](int& k) {
        f.log.push_back("SaltKey " + std::to_string(k));
        // Lets digits and backspace (8) through and sets the rest to 0. The code is logged first,
        // so refused keys count as having reached the filter.
        if (!((k >= '0' && k <= '9') || k == 8)) k = 0;
    });
    f.Show();
    Activate(f);
    f.txbSalt.SetFocus();
    f.txbSalt.SetText("120");
    // Puts the caret after the last character with nothing selected, so the selection found below
    // can only come from Ctrl+A.
    f.txbSalt.SetSelStart(3);
    // Known text that differs from the box's, so finding "120" on the clipboard afterwards proves
    // that the copy took place.
    QApplication::clipboard()->setText("x");
    Type(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.txbSalt.SelText(), "120");
    Type(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "120");
    // The filter still sees what would change the text: letters, paste.
    QApplication::clipboard()->setText("ab");
    Type(Qt::Key_V, Qt::ControlModifier);
    Type(Qt::Key_Q);
    EXPECT_EQ(f.txbSalt.Text(), "120");
    Type(Qt::Key_7);  // typed over the selection
    EXPECT_EQ(f.txbSalt.Text(), "7");
    // Ctrl+V, Q and 7 reached the filter; select all and copy did not.
    ASSERT_EQ(f.log.size(), 3u) << Join(f.log);
    // The first entry, from Ctrl+V, is counted but its code is not checked. 113 is the refused q,
    // and 55 is the 7 that replaced the selected "120".
    EXPECT_EQ(f.log[1], "SaltKey 113");
    EXPECT_EQ(f.log[2], "SaltKey 55");
    f.Unload();
}

TEST(FormsKeysTable, CaptionsOfButtonsUnderlineTheirAccessKeys) {
    frmKeyTable f;
    f.Show();
    test_keep_up::KeepUp(f.Window(), "access_keys");
    // The same controls without "&": only the underline differs.
    for (CaptionedControl* c : std::initializer_list<CaptionedControl*>{&f.cmdApply, &f.ckbTick, &f.optLarge, &f.fraMore}) {
        // Kept so that the caption can be put back. If the restored caption gives the first
        // picture again, the difference in between came from the access key and not from some
        // other change of the widget.
        std::string caption = c->Caption();
        QImage key = c->Widget()->grab().toImage();
        c->SetCaption(detail::WithoutAccessKeys(QString::fromStdString(caption)).toStdString());
        QImage plain = c->Widget()->grab().toImage();
        EXPECT_NE(key, plain) << caption;
        c->SetCaption(caption);
        EXPECT_EQ(c->Widget()->grab().toImage(), key) << caption;
    }
    f.Unload();
}

TEST(FormsKeysTable, TheButtonThatEnterPressesIsDrawnAsTheDefault) {
    frmKeyTable f;
    f.Show();
    Activate(f);
    // Lists the captions of the buttons now drawn as the default, in creation order. No button
    // gives "", and two at once would show as two captions, so the comparison also proves there is
    // a single one. Captions keep their "&", hence "&Apply".
    auto shown = [&f] {
        QCoreApplication::processEvents();  // the look follows once the focus has settled
        std::string s;
        for (CommandButton* b : {&f.cmdApply, &f.cmdOK, &f.cmdCancel}) {
            auto* w = static_cast<QPushButton*>(b->Widget());
            EXPECT_EQ(w->isDefault(), w->autoDefault()) << b->Caption();
            if (w->isDefault()) s += (s.empty() ? "" : " ") + b->Caption();
        }
        return s;
    };
    f.txbName.SetFocus();
    EXPECT_EQ(shown(), "OK");
    f.cmdApply.SetFocus();
    EXPECT_EQ(shown(), "&Apply");
    f.cmdCancel.SetFocus();
    EXPECT_EQ(shown(), "Cancel");
    // A check box does not take Enter for itself, so the look returns to the form's default
    // button, whereas a focused button takes it over.
    f.ckbTick.SetFocus();
    EXPECT_EQ(shown(), "OK");
    // Another default button: the one before stops being it.
    f.cmdApply.SetDefault(true);
    EXPECT_FALSE(f.cmdOK.Default());
    EXPECT_EQ(shown(), "&Apply");
    // OK lost the role to Apply above and does not get it back when Apply is disabled, so no
    // button is drawn as the default.
    f.cmdApply.SetEnabled(false);
    EXPECT_EQ(shown(), "");
    f.cmdOK.SetCancel(true);
    EXPECT_FALSE(f.cmdCancel.Cancel());
    // The form's own pointer has to move together with the buttons' flags, since both say which
    // button Escape presses.
    EXPECT_EQ(f.CancelButton, &f.cmdOK);
    f.Unload();
}

TEST(FormsKeysTable, KeysToADocumentWindowThatIsGoingAwayReachNoForm) {
    MDIForm frame;
    frame.Show();
    auto child = std::make_unique<frmKeyTable>();
    child->MDIChild = true;
    child->Show();
    // A QPointer turns null when the widget is deleted, so the test can tell that the widget
    // outlives its form; a plain pointer could not show it.
    QPointer<QWidget> box = child->Widget();
    child.reset();  // its sub-window with the client area is deleted later
    ASSERT_FALSE(box.isNull());
    // sendEvent() delivers at once, while the widget still waits for its deletion. The form is
    // gone by then, so handling this Enter must not look for its default button.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(box, &enter);
    // Alt+A was the key of cmdApply while the form lived. Left unaccepted, the event shows that no
    // form claims it any more.
    QKeyEvent alt(QEvent::ShortcutOverride, Qt::Key_A, Qt::AltModifier, "a");
    QCoreApplication::sendEvent(box, &alt);
    EXPECT_FALSE(alt.isAccepted());
    QCoreApplication::processEvents();
    frame.Unload();
}

namespace {
// A window that previews its keys; the handler of the first key (down or up, as asked) waits on
// a box of the platform that the user answers with keys, as a message box is answered.
class frmPreviewWithBox : public Form {
public:
    CommandButton cmdNext{*this};
    // Not owned: it points at the test's local box. While it is null, Answer() just counts.
    QLineEdit* box = nullptr;
    // Chooses which of the two handlers counts and opens the box; the other ignores the key, so
    // its counter stays 0.
    bool onKeyUp = true;
    int downs = 0, ups = 0;
    frmPreviewWithBox() {
        KeyPreview = true;
        Move(0, 0, 4000, 3000);
        cmdNext.Move(120, 120, 1200, 375);
        cmdNext.SetCaption("Next");
    }

private:
    // The count goes up before the box is opened, so a repeated arrival of the key is still
    // counted but does not open the box again.
    void Answer(int& counter) {
        if (++counter > 1 || !box) return;
        box->show();
        box->activateWindow();
        // Runs events and types a key from inside the handler, so a second key goes through the
        // whole path before the first has finished. Any state kept for the first key must survive
        // this.
        QCoreApplication::processEvents();
        QTest::keyClick(box, Qt::Key_Return);
        box->hide();
    }
    void Form_KeyDown(int& KeyCode, int) override {
        if (KeyCode == 'N' && !onKeyUp) Answer(downs);
    }
    void Form_KeyUp(int& KeyCode, int) override {
        if (KeyCode == 'N' && onKeyUp) Answer(ups);
    }
};
}  // namespace

// A key that the focused control leaves goes up to its parents and reaches the window's preview
// once, also when the preview's handler waited on a box answered with keys meanwhile.
TEST(FormsKeysTable, AKeyWhoseHandlerRanABoxReachesThePreviewOnce) {
    for (bool onKeyUp : {true, false}) {
        SCOPED_TRACE(onKeyUp ? "key up" : "key down");
        frmPreviewWithBox f;
        QLineEdit box;
        f.box = &box;
        f.onKeyUp = onKeyUp;
        f.Show();
        Activate(f);
        f.cmdNext.SetFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), f.cmdNext.Widget());
        // A click is a press and a release, so this one call serves both rounds. The button has no
        // use for N and passes it up through its parents, where the window could meet it more than
        // once; the count of 1 rules that out.
        QTest::keyClick(f.cmdNext.Widget(), Qt::Key_N);
        EXPECT_EQ(onKeyUp ? f.ups : f.downs, 1);
        f.Unload();
    }
}

}  // namespace test_keys
