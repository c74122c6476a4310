// The window keys as the user types them: Alt+F4 closes the window it is typed in (the frame
// when typed in a document), Ctrl+F4 the document, both as the close box does (QueryUnload with
// the control-menu mode, and a cancel keeps the window).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/forms/controls.h"

namespace test_window_keys {

using namespace forms;

namespace {

std::vector<std::string> g_keyLog;

class frmKeyFrame : public MDIForm {
public:
    PictureBox picToolBar{*this};
    int cancelQuery = 0;
    frmKeyFrame() {
        Name = "frmKeyFrame";
        Move(0, 0, PixelsToTwips(640 + FrameXPixels), PixelsToTwips(480 + FrameYPixels));
        picToolBar.SetHeight(555);
        picToolBar.SetAlign(vbAlignTop);
    }

private:
    void Form_QueryUnload(int& Cancel, int UnloadMode) override {
        g_keyLog.push_back("Frame_QueryUnload " + std::to_string(UnloadMode));
        Cancel = cancelQuery;
    }
};

class frmKeyDoc : public Form {
public:
    TextBox txbNote{*this};
    std::string tag;
    int cancelQuery = 0;
    explicit frmKeyDoc(std::string t) : tag(std::move(t)) {
        MDIChild = true;
        SetCaption(tag);
        txbNote.Move(120, 120, 2400, 285);
    }

private:
    void Form_QueryUnload(int& Cancel, int UnloadMode) override {
        g_keyLog.push_back(tag + "_QueryUnload " + std::to_string(UnloadMode));
        Cancel = cancelQuery;
    }
};

class frmKeyDialog : public Form {
public:
    TextBox txbName{*this};
    frmKeyDialog() { txbName.Move(120, 120, 2400, 285); }

private:
    void Form_QueryUnload(int&, int UnloadMode) override {
        g_keyLog.push_back("Dialog_QueryUnload " + std::to_string(UnloadMode));
    }
};

// Each key with a time of its own, as the platform sends them.
void Key(QWidget* w, Qt::KeyboardModifiers m) {
    static quint64 time = 1000;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F4, m);
    down.setTimestamp(++time);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_F4, m);
    up.setTimestamp(++time);
    QCoreApplication::sendEvent(w, &up);
    DoEvents();
}

TEST(WindowKeys, CtrlF4ClosesTheDocumentAndAltF4TheFrame) {
    g_keyLog.clear();
    frmKeyFrame frame;
    frmKeyDoc a("A"), b("B");
    a.Show();
    b.Show();
    ASSERT_EQ(frame.ActiveForm(), &b);
    // A document that cancels stays.
    b.cancelQuery = 1;
    Key(b.txbNote.Widget(), Qt::ControlModifier);
    EXPECT_TRUE(b.Loaded());
    b.cancelQuery = 0;
    Key(b.txbNote.Widget(), Qt::ControlModifier);
    EXPECT_FALSE(b.Loaded());
    EXPECT_TRUE(a.Loaded());
    // Typed in the frame's own controls it closes the active document.
    ASSERT_EQ(frame.ActiveForm(), &a);
    Key(frame.picToolBar.Widget(), Qt::ControlModifier);
    EXPECT_FALSE(a.Loaded());
    EXPECT_EQ(g_keyLog, (std::vector<std::string>{"B_QueryUnload 0", "B_QueryUnload 0", "A_QueryUnload 0"}));
    // With no document Ctrl+F4 does nothing.
    g_keyLog.clear();
    Key(frame.picToolBar.Widget(), Qt::ControlModifier);
    EXPECT_TRUE(g_keyLog.empty());
    EXPECT_TRUE(frame.Loaded());

    // Alt+F4 in a document closes the frame, asking the documents as the close box does.
    a.Show();
    g_keyLog.clear();
    frame.cancelQuery = 1;
    Key(a.txbNote.Widget(), Qt::AltModifier);
    EXPECT_TRUE(frame.Loaded());
    EXPECT_TRUE(a.Loaded());
    frame.cancelQuery = 0;
    Key(a.txbNote.Widget(), Qt::AltModifier);
    EXPECT_FALSE(frame.Loaded());
    EXPECT_FALSE(a.Loaded());
    EXPECT_EQ(g_keyLog, (std::vector<std::string>{"Frame_QueryUnload 0", "Frame_QueryUnload 0", "A_QueryUnload 4"}));
}

TEST(WindowKeys, AltF4ClosesAWindowOfItsOwnAndOtherF4KeysDoNot) {
    g_keyLog.clear();
    frmKeyDialog d;
    d.Show();
    Key(d.txbName.Widget(), Qt::NoModifier);
    Key(d.txbName.Widget(), Qt::ShiftModifier);
    Key(d.txbName.Widget(), Qt::ControlModifier);  // no document to close
    Key(d.txbName.Widget(), Qt::AltModifier | Qt::ControlModifier);
    EXPECT_TRUE(d.Loaded());
    EXPECT_TRUE(g_keyLog.empty());
    Key(d.txbName.Widget(), Qt::AltModifier);
    EXPECT_FALSE(d.Loaded());
    EXPECT_EQ(g_keyLog, (std::vector<std::string>{"Dialog_QueryUnload 0"}));
}

}  // namespace

}  // namespace test_window_keys
