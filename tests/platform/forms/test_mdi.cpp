// MDI frames and children: activation, closing, docked boxes, sizes, menus and shortcuts, window styles.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QTest>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/menu.h"
#include "tests/test_util/pictures.h"

namespace test_mdi {

using namespace forms;

namespace {

std::vector<std::string> g_log;

class frmFrame : public MDIForm {
public:
    PictureBox picToolBar{*this}, picStatusBar{*this}, picLeft{*this};
    int cancelQuery = 0;
    frmFrame() {
        Name = "frmFrame";
        SetCaption("Frame");
        Move(0, 0, PixelsToTwips(640 + FrameXPixels), PixelsToTwips(480 + FrameYPixels));
        picToolBar.SetHeight(555);
        picToolBar.SetAlign(vbAlignTop);
        picStatusBar.SetHeight(360);
        picStatusBar.SetAlign(vbAlignBottom);
        picLeft.SetWidth(2100);
        picLeft.SetAlign(vbAlignLeft);
        picLeft.Resize.Connect([] { g_log.push_back("picLeft_Resize"); });
    }

private:
    void Form_QueryUnload(int& Cancel, int UnloadMode) override {
        g_log.push_back("Frame_QueryUnload " + std::to_string(UnloadMode));
        Cancel = cancelQuery;
    }
    void Form_Unload(int&) override { g_log.push_back("Frame_Unload"); }
};

class frmDoc : public Form {
public:
    std::string tag;
    int cancelQuery = 0;
    std::vector<int> modes;
    explicit frmDoc(std::string t) : tag(std::move(t)) {
        MDIChild = true;
        SetCaption(tag);
    }

private:
    void Form_Load() override { g_log.push_back(tag + "_Load"); }
    void Form_Activate() override { g_log.push_back(tag + "_Activate"); }
    void Form_Deactivate() override { g_log.push_back(tag + "_Deactivate"); }
    void Form_QueryUnload(int& Cancel, int UnloadMode) override {
        g_log.push_back(tag + "_QueryUnload " + std::to_string(UnloadMode));
        modes.push_back(UnloadMode);
        Cancel = cancelQuery;
    }
    void Form_Unload(int&) override { g_log.push_back(tag + "_Unload"); }
};

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override { SetMsgBoxHook(nullptr); }
};

TEST_F(MdiTest, ChildrenLoadTheFrameAndActivateAmongThemselves) {
    frmFrame frame;
    frmDoc a("A"), b("B");
    ASSERT_EQ(TheMDIForm(), &frame);
    a.Show();
    EXPECT_TRUE(frame.Loaded());
    EXPECT_TRUE(frame.Visible());
    b.Show();
    EXPECT_EQ(frame.ActiveForm(), &b);
    ASSERT_EQ(frame.Children().size(), 2u);
    a.Activate();
    EXPECT_EQ(frame.ActiveForm(), &a);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A_Load", "A_Activate", "B_Load", "A_Deactivate", "B_Activate",
                                               "B_Deactivate", "A_Activate"}));
    // The sub-window of the active child is the area's active one.
    auto* area = frame.Widget()->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->activeSubWindow(), a.Window());
    // Closing the active child brings the other forward.
    g_log.clear();
    EXPECT_TRUE(forms::Unload(a));
    EXPECT_EQ(frame.ActiveForm(), &b);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A_QueryUnload 1", "A_Unload", "B_Activate"}));
    EXPECT_EQ(frame.Children().size(), 1u);
    // A child can load again afterwards.
    a.Show();
    EXPECT_TRUE(a.Loaded());
    EXPECT_EQ(frame.ActiveForm(), &a);
    frame.Unload();
}

TEST_F(MdiTest, ClosingTheFrameAsksEveryoneFirst) {
    frmFrame frame;
    frmDoc a("A"), b("B");
    a.Show();
    b.Show();
    // A child that cancels keeps everything loaded.
    b.cancelQuery = 1;
    g_log.clear();
    EXPECT_FALSE(frame.UserClose());
    EXPECT_EQ(g_log, (std::vector<std::string>{"Frame_QueryUnload 0", "A_QueryUnload 4", "B_QueryUnload 4"}));
    EXPECT_TRUE(frame.Loaded());
    EXPECT_TRUE(a.Loaded());
    EXPECT_TRUE(b.Loaded());
    b.cancelQuery = 0;
    g_log.clear();
    EXPECT_TRUE(frame.UserClose());
    EXPECT_EQ(g_log, (std::vector<std::string>{"Frame_QueryUnload 0", "A_QueryUnload 4", "B_QueryUnload 4", "A_Unload",
                                               "B_Unload", "Frame_Unload"}));
    EXPECT_FALSE(a.Loaded());
    EXPECT_FALSE(b.Loaded());
    EXPECT_FALSE(frame.Loaded());
    EXPECT_TRUE(frame.Children().empty());
}

TEST_F(MdiTest, DockedBoxesAndTheDocumentArea) {
    frmFrame frame;
    frame.Show();
    // Top and bottom take the full width, the left panel the height between them.
    EXPECT_EQ(frame.picToolBar.Left(), 0);
    EXPECT_EQ(frame.picToolBar.Top(), 0);
    EXPECT_EQ(frame.picToolBar.Width(), 640 * 15);
    EXPECT_EQ(frame.picStatusBar.Top(), 480 * 15 - 360);
    EXPECT_EQ(frame.picLeft.Top(), 555);
    EXPECT_EQ(frame.picLeft.Height(), 480 * 15 - 555 - 360);
    EXPECT_EQ(frame.AreaWidthPixels(), 640 - 140);
    EXPECT_EQ(frame.AreaHeightPixels(), 480 - 37 - 24);
    // Nothing draws on the frame itself: it keeps no image of its size, yet its scale measures
    // the whole inner area.
    EXPECT_LE(int64_t(frame.InnerWidthPixels()) * frame.InnerHeightPixels(), 1);
    EXPECT_EQ(frame.ScaleWidth(), 640);
    EXPECT_EQ(frame.ScaleHeight(), 480);
    // Growing the frame lays the boxes out again (the left panel's Resize fires).
    g_log.clear();
    frame.SetClientSizePixels(800, 600);
    EXPECT_EQ(frame.picToolBar.Width(), 800 * 15);
    EXPECT_EQ(frame.picStatusBar.Top(), 600 * 15 - 360);
    EXPECT_EQ(g_log, std::vector<std::string>{"picLeft_Resize"});
    // A hidden docked box gives its room to the others.
    frame.picToolBar.SetVisible(false);
    EXPECT_EQ(frame.picLeft.Top(), 0);
    frame.Unload();
}

TEST_F(MdiTest, AChildKeepsItsClientSizeInsideItsFrame) {
    frmFrame frame;
    frmDoc a("A");
    a.Move(300, 300, PixelsToTwips(300), PixelsToTwips(200));
    a.Show();
    EXPECT_EQ(a.InnerWidthPixels(), 300 - Form::FrameXPixels);
    EXPECT_EQ(a.InnerHeightPixels(), 200 - Form::FrameYPixels);
    EXPECT_EQ(a.Widget()->width(), a.InnerWidthPixels());
    EXPECT_EQ(a.Widget()->height(), a.InnerHeightPixels());
    EXPECT_EQ(a.Window()->pos(), QPoint(20, 20));
    frame.Unload();
}

TEST_F(MdiTest, MaximisedChildAndTiles) {
    frmFrame frame;
    frmDoc a("A"), b("B");
    a.Show();
    b.Show();
    frame.Arrange(vbTileVertical);
    QRect ra = a.Window()->geometry(), rb = b.Window()->geometry();
    EXPECT_EQ(ra.left(), 0);
    EXPECT_EQ(rb.left(), ra.right() + 1);
    EXPECT_EQ(ra.height(), frame.AreaHeightPixels());
    // Left and Top follow the arrangement: a size set afterwards keeps the window in place.
    EXPECT_EQ(b.Left(), PixelsToTwips(rb.left()));
    b.SetWidth(b.Width() - PixelsToTwips(10));
    EXPECT_EQ(b.Window()->geometry().left(), rb.left());
    frame.Arrange(vbTileHorizontal);
    EXPECT_EQ(b.Window()->geometry().top(), a.Window()->geometry().bottom() + 1);
    EXPECT_EQ(b.Top(), PixelsToTwips(b.Window()->geometry().top()));
    frame.Arrange(vbCascade);
    EXPECT_EQ(b.Left(), PixelsToTwips(b.Window()->geometry().left()));
    b.SetWindowState(vbMaximized);
    EXPECT_EQ(b.WindowState(), vbMaximized);
    EXPECT_TRUE(static_cast<QMdiSubWindow*>(b.Window())->isMaximized());
    frame.Unload();
}

// A frame with a File menu (New with Ctrl+N, a hidden item) and an Edit menu whose opening
// enables Paste.
class frmMenus : public Form {
public:
    Menu mnuFile{*this}, mnuFileNew{*this}, mnuFileHidden{*this};
    Menu mnuEdit{*this}, mnuEditPaste{*this};
    bool canPaste = false;
    frmMenus() {
        mnuFile.SetCaption("&File");
        mnuFileNew.SetCaption("&New");
        mnuFileNew.Shortcut = "Ctrl+N";
        mnuFileNew.SetParentMenu(&mnuFile);
        mnuFileHidden.SetCaption("Hidden");
        mnuFileHidden.Shortcut = "Ctrl+H";
        mnuFileHidden.SetParentMenu(&mnuFile);
        mnuFileHidden.SetVisible(false);
        mnuEdit.SetCaption("&Edit");
        mnuEditPaste.SetCaption("&Paste");
        mnuEditPaste.Shortcut = "Ctrl+V";
        mnuEditPaste.SetParentMenu(&mnuEdit);
        mnuEditPaste.SetEnabled(false);
        mnuFile.Click.Connect([] { g_log.push_back("mnuFile_Click"); });
        mnuFileNew.Click.Connect([] { g_log.push_back("mnuFileNew_Click"); });
        mnuFileHidden.Click.Connect([] { g_log.push_back("mnuFileHidden_Click"); });
        mnuEdit.Click.Connect([this] {
            g_log.push_back("mnuEdit_Click");
            mnuEditPaste.SetEnabled(canPaste);
        });
        mnuEditPaste.Click.Connect([] { g_log.push_back("mnuEditPaste_Click"); });
    }
};

QMenuBar* BarOf(Form& f) { return f.Window()->findChild<QMenuBar*>(); }

TEST_F(MdiTest, MenuBarShowsTheTopMenusAndOpensThemWithClick) {
    frmMenus f;
    f.Show();
    QMenuBar* bar = BarOf(f);
    ASSERT_NE(bar, nullptr);
    auto acts = bar->actions();
    ASSERT_EQ(acts.size(), 2);
    EXPECT_EQ(acts[0]->text(), "&File");
    EXPECT_EQ(acts[1]->text(), "&Edit");
    // The client area starts below the bar.
    EXPECT_EQ(f.Widget()->geometry().top(), bar->sizeHint().height());
    // Opening Edit raises its Click, and the item states follow.
    f.canPaste = true;
    QMenu* edit = acts[1]->menu();
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    EXPECT_EQ(g_log, std::vector<std::string>{"mnuEdit_Click"});
    ASSERT_EQ(edit->actions().size(), 1);
    EXPECT_TRUE(edit->actions()[0]->isEnabled());
    EXPECT_TRUE(edit->actions()[0]->text().startsWith("&Paste\t"));
    // A new caption shows at once.
    f.mnuFile.SetCaption("&Datei");
    EXPECT_EQ(BarOf(f)->actions()[0]->text(), "&Datei");
    f.Unload();
}

// Counts the menu bars a form's window is given (its only widgets besides the client area, which
// it holds before it is told).
class BarsMade : public QObject {
public:
    BarsMade() { qApp->installEventFilter(this); }
    ~BarsMade() override { qApp->removeEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ChildAdded && o->property("orvikForm").isValid() &&
            static_cast<QChildEvent*>(e)->child()->isWidgetType())
            ++count;
        return false;
    }
};

// Menus set up by Form_Load: the bar is made once, after it, with the menus as it left them, and
// the window takes the bar's height above the client area. Shown from within Form_Load, the
// window has its bar already, and a later change in Form_Load makes it once more at the end.
class frmLoadMenus : public frmMenus {
public:
    bool showInLoad = false;
    bool barInLoad = true;

private:
    void Form_Load() override {
        mnuFile.SetCaption("&Datei");
        mnuEdit.SetEnabled(false);
        mnuEditPaste.SetEnabled(true);
        if (showInLoad) {
            Show();
            barInLoad = Window()->findChild<QMenuBar*>() != nullptr;
        }
        mnuFileNew.SetVisible(false);
        mnuEdit.SetCaption(showInLoad ? "&Bearbeiten" : "&Edit");
    }
};

TEST_F(MdiTest, MenusSetWhileLoadingMakeTheBarOnce) {
    for (bool showInLoad : {false, true}) {
        BarsMade made;
        frmLoadMenus f;
        f.showInLoad = showInLoad;
        f.Show();
        EXPECT_EQ(made.count, showInLoad ? 2 : 1) << showInLoad;
        EXPECT_TRUE(f.barInLoad) << showInLoad;
        QMenuBar* bar = BarOf(f);
        ASSERT_NE(bar, nullptr);
        auto acts = bar->actions();
        ASSERT_EQ(acts.size(), 2);
        EXPECT_EQ(acts[0]->text(), "&Datei");
        EXPECT_TRUE(acts[0]->isEnabled());
        EXPECT_FALSE(acts[1]->isEnabled());
        EXPECT_EQ(acts[1]->text(), showInLoad ? "&Bearbeiten" : "&Edit");
        EXPECT_EQ(f.Widget()->geometry().top(), bar->sizeHint().height()) << showInLoad;
        EXPECT_EQ(f.Window()->height(), f.Widget()->height() + bar->sizeHint().height()) << showInLoad;
        // Opened, the menu shows its items as they are now.
        QMenu* file = acts[0]->menu();
        ASSERT_NE(file, nullptr);
        emit file->aboutToShow();
        EXPECT_TRUE(file->actions().empty());
        // After loading a change rebuilds the bar at once.
        f.mnuFile.SetCaption("&File");
        EXPECT_EQ(BarOf(f)->actions()[0]->text(), "&File");
        f.Unload();
    }
}

TEST_F(MdiTest, ShortcutsOpenTheMenusAboveFirst) {
    frmMenus f;
    f.Show();
    struct Case {
        const char* keys;
        bool canPaste;
        bool ran;
        std::vector<std::string> log;
    } cases[] = {
        {"Ctrl+N", false, true, {"mnuFile_Click", "mnuFileNew_Click"}},
        {"ctrl+n", false, true, {"mnuFile_Click", "mnuFileNew_Click"}},
        {"Ctrl+V", true, true, {"mnuEdit_Click", "mnuEditPaste_Click"}},
        {"Ctrl+V", false, false, {"mnuEdit_Click"}},
        {"Ctrl+H", false, false, {}},  // hidden items have no key
        {"Ctrl+Q", false, false, {}},
    };
    for (const auto& c : cases) {
        g_log.clear();
        f.canPaste = c.canPaste;
        EXPECT_EQ(f.PressShortcut(c.keys), c.ran) << c.keys;
        EXPECT_EQ(g_log, c.log) << c.keys;
    }
    // The key is bound on the window: its action runs the same path.
    g_log.clear();
    f.canPaste = true;
    QAction* paste = nullptr;
    for (QAction* a : f.Window()->actions())
        if (a->shortcut() == QKeySequence("Ctrl+V")) paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    QCoreApplication::processEvents();  // the key's item runs once the key is done with
    EXPECT_EQ(g_log, (std::vector<std::string>{"mnuEdit_Click", "mnuEditPaste_Click"}));
    f.Unload();
}

class frmDocMenus : public frmDoc {
public:
    Menu mnuImage{*this}, mnuImageFlip{*this};
    frmDocMenus() : frmDoc("M") {
        mnuImage.SetCaption("&Image");
        mnuImageFlip.SetCaption("&Flip");
        mnuImageFlip.Shortcut = "Ctrl+F";
        mnuImageFlip.SetParentMenu(&mnuImage);
        mnuImageFlip.Click.Connect([] { g_log.push_back("mnuImageFlip_Click"); });
    }
};

class frmFrameMenus : public MDIForm {
public:
    Menu mnuFile{*this}, mnuFileNew{*this};
    frmFrameMenus() {
        mnuFile.SetCaption("&File");
        mnuFileNew.SetCaption("&New");
        mnuFileNew.Shortcut = "Ctrl+N";
        mnuFileNew.SetParentMenu(&mnuFile);
        mnuFileNew.Click.Connect([] { g_log.push_back("mnuFileNew_Click"); });
    }
};

TEST_F(MdiTest, AnActiveChildWithMenusShowsThemInTheFrame) {
    frmFrameMenus frame;
    frmDoc plain("P");
    frmDocMenus doc;
    plain.Show();
    EXPECT_EQ(BarOf(frame)->actions()[0]->text(), "&File");
    doc.Show();
    EXPECT_EQ(BarOf(frame)->actions()[0]->text(), "&Image");
    g_log.clear();
    EXPECT_TRUE(frame.PressShortcut("Ctrl+F"));
    EXPECT_TRUE(frame.PressShortcut("Ctrl+N"));  // the frame's own keys still work
    EXPECT_EQ(g_log, (std::vector<std::string>{"mnuImageFlip_Click", "mnuFileNew_Click"}));
    plain.Activate();
    EXPECT_EQ(BarOf(frame)->actions()[0]->text(), "&File");
    frame.Unload();
}

// A document activated while its frame is first shown rebuilds the frame's bar from inside Qt's
// walk over the frame's children: the old bar leaves the frame there, and is deleted only once
// control is back in the event loop (Qt reads it again after the activation).
TEST_F(MdiTest, TheBarAnActivationReplacesGoesOnlyAfterTheShowIsOver) {
    frmFrameMenus frame;
    frame.Load();
    QPointer<QMenuBar> old = BarOf(frame);
    ASSERT_NE(old, nullptr);
    EXPECT_FALSE(frame.Window()->isVisible());
    frmDocMenus doc;
    doc.Show();  // shows the frame too
    ASSERT_TRUE(frame.Window()->isVisible());
    ASSERT_NE(BarOf(frame), nullptr);
    EXPECT_EQ(BarOf(frame)->actions()[0]->text(), "&Image");
    EXPECT_FALSE(old.isNull());
    if (old) {
        EXPECT_EQ(old->parent(), nullptr);
        EXPECT_FALSE(old->isVisible());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    frame.Unload();
}

// Documents whose File menu holds Close All Windows on Ctrl+W, as the program's do.
class frmDocCloseAll : public frmDoc {
public:
    Menu mnuFile{*this}, mnuFileCloseAll{*this};
    explicit frmDocCloseAll(std::string t) : frmDoc(std::move(t)) {
        mnuFile.SetCaption("&File");
        mnuFileCloseAll.SetCaption("Close &All Windows");
        mnuFileCloseAll.Shortcut = "Ctrl+W";
        mnuFileCloseAll.SetParentMenu(&mnuFile);
        mnuFileCloseAll.Click.Connect([this] { g_log.push_back("mnuFileCloseAll_Click " + tag); });
    }
};

// Qt gives each sub-window a system menu bound to the platform's Close keys (Ctrl+W among them);
// beside the menus' own Ctrl+W the key was ambiguous and did nothing.
TEST_F(MdiTest, CtrlWTypedInADocumentRunsItsMenuItem) {
    frmFrameMenus frame;
    frmDocCloseAll a("A"), b("B");
    a.Show();
    b.Show();
    frame.Window()->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.ActiveForm(), &b);
    g_log.clear();
    QTest::keyClick(b.Widget(), Qt::Key_W, Qt::ControlModifier);
    DoEvents();
    EXPECT_EQ(g_log, std::vector<std::string>{"mnuFileCloseAll_Click B"});
    EXPECT_TRUE(a.Loaded());
    EXPECT_TRUE(b.Loaded());
    for (QMdiSubWindow* sub : frame.Window()->findChildren<QMdiSubWindow*>())
        if (QMenu* m = sub->systemMenu()) {
            for (QAction* act : m->actions()) EXPECT_TRUE(act->shortcuts().isEmpty()) << act->text().toStdString();
        }
    frame.Unload();
}

}  // namespace

namespace {

class frmKeys : public Form {
public:
    TextBox txbName{*this}, txbNotes{*this};
    PictureBox picDisp{*this};
    CommandButton cmdOK{*this}, cmdCancel{*this};
    std::vector<std::string> log;
    int swallow = 0;  // a key code the preview cancels
    frmKeys() {
        KeyPreview = true;
        txbNotes.MultiLine = true;
        cmdOK.SetDefault(true);
        cmdCancel.SetCancel(true);
        cmdOK.Click.Connect([this] { log.push_back("OK"); });
        cmdCancel.Click.Connect([this] { log.push_back("Cancel"); });
        picDisp.KeyDown.Connect([this](int& k, int sh) { log.push_back("picDown " + std::to_string(k) + "," + std::to_string(sh)); });
        picDisp.KeyUp.Connect([this](int& k, int sh) { log.push_back("picUp " + std::to_string(k) + "," + std::to_string(sh)); });
    }

private:
    void Form_KeyDown(int& KeyCode, int Shift) override {
        log.push_back("FormDown " + std::to_string(KeyCode) + "," + std::to_string(Shift));
        if (KeyCode == swallow) KeyCode = 0;
    }
    void Form_KeyPress(int& KeyAscii) override { log.push_back("FormPress " + std::to_string(KeyAscii)); }
};

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " | ") + x;
    return s;
}

TEST(FormsKeys, PreviewCodesAndTheDefaultAndCancelButtons) {
    frmKeys f;
    f.Show();
    auto send = [](QWidget* w, QEvent::Type t, int key, Qt::KeyboardModifiers m, const QString& text = {}) {
        QKeyEvent e(t, key, m, text);
        QCoreApplication::sendEvent(w, &e);
    };
    // Arrow keys reach the picture box with classic codes after the form's preview.
    send(f.picDisp.Widget(), QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    send(f.picDisp.Widget(), QEvent::KeyRelease, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Joined(f.log), "FormDown 37,1 | picDown 37,1 | picUp 37,1");
    // The preview can cancel a key.
    f.log.clear();
    f.swallow = vbKeyDelete;
    send(f.picDisp.Widget(), QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Joined(f.log), "FormDown 46,0");
    // Enter in a one-line text box clicks the default button; in a multi-line one it does not.
    f.log.clear();
    send(f.txbName.Widget(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Joined(f.log), "FormDown 13,0 | FormPress 13 | OK");
    f.log.clear();
    send(f.txbNotes.Widget(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Joined(f.log), "FormDown 13,0 | FormPress 13");
    // Escape clicks the cancel button from anywhere; letters and F keys have their codes.
    f.log.clear();
    send(f.txbNotes.Widget(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    send(f.txbName.Widget(), QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier);
    send(f.txbName.Widget(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(Joined(f.log), "FormDown 27,0 | FormPress 27 | Cancel | FormDown 113,2 | FormDown 65,0 | FormPress 97");
    // A text box sees the same codes after the preview, and a cancelled KeyDown types nothing.
    f.log.clear();
    f.txbName.KeyDown.Connect([&f](int& k, int sh) {
        f.log.push_back("txbDown " + std::to_string(k) + "," + std::to_string(sh));
        if (k == vbKeyA + 1) k = 0;  // B
    });
    f.txbName.SetText("");
    send(f.txbName.Widget(), QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
    send(f.txbName.Widget(), QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    send(f.txbName.Widget(), QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
    EXPECT_EQ(Joined(f.log), "FormDown 35,1 | txbDown 35,1 | FormDown 66,0 | FormPress 98 | txbDown 66,0 | "
                             "FormDown 67,0 | FormPress 99 | txbDown 67,0");
    EXPECT_EQ(f.txbName.Text(), "c");
    f.Unload();
}

}  // namespace

namespace {

TEST(FormsWindow, BorderStylesAndTopMost) {
    struct Case {
        int border;
        bool fixed;
        Qt::WindowType type;
    } cases[] = {{0, false, Qt::Window}, {1, true, Qt::Window}, {2, false, Qt::Window},
                 {3, true, Qt::Dialog}, {4, true, Qt::Tool}, {5, false, Qt::Tool}};
    for (const auto& c : cases) {
        Form f;
        f.BorderStyle = c.border;
        f.Show();
        QWidget* w = f.Window();
        EXPECT_EQ(w->windowType(), c.type) << c.border;
        EXPECT_EQ(w->minimumSize() == w->maximumSize(), c.fixed) << c.border;
        EXPECT_EQ(bool(w->windowFlags() & Qt::FramelessWindowHint), c.border == 0) << c.border;
        // Code still sizes a fixed window.
        f.SetClientSizePixels(120, 90);
        f.Move(0, 0, f.Width(), f.Height());
        EXPECT_EQ(f.Widget()->width(), 120) << c.border;
        f.SetTopMost(true);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(w->isVisible());
        f.Unload();
    }
}

// A frameless topmost window over the whole screen (the desktop copy): full screen whenever it
// is shown, set before or after, and back to its own size when the flag goes.
TEST(FormsWindow, FullScreenCoversTheScreenWheneverShown) {
    for (bool before : {true, false}) {
        Form f;
        f.BorderStyle = 0;
        f.SetTopMost(true);
        f.Move(0, 0, 1500, 1500);
        if (before) f.SetFullScreen(true);
        f.Show();
        if (!before) f.SetFullScreen(true);
        QWidget* w = f.Window();
        EXPECT_TRUE(f.FullScreen());
        EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen) << before;
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        forms::DoEvents();
        const QSize screen = w->screen()->geometry().size();
        EXPECT_EQ(w->size(), screen) << before;
        EXPECT_EQ(f.InnerWidthPixels(), screen.width()) << before;
        f.Hide();
        f.Show();
        EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen) << before;
        f.SetFullScreen(false);
        EXPECT_FALSE(w->windowState() & Qt::WindowFullScreen) << before;
        f.Unload();
    }
}

}  // namespace

namespace {

TEST_F(MdiTest, ChildrenShowTheApplicationIcon) {
    const imaging::Picture small = test_pictures::SolidPicture(16, 16, 0xFF), large = test_pictures::SolidPicture(32, 32, 0xFF00);
    SetApplicationIcon({small, large, imaging::Picture()});
    frmFrame frame;
    frmDoc a("A");
    a.Show();
    auto* sub = qobject_cast<QMdiSubWindow*>(a.Window());
    ASSERT_NE(sub, nullptr);
    const QList<QSize> sizes = sub->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    a.Unload();
    frame.Unload();
    SetApplicationIcon({});
}

}  // namespace

namespace {

// A child the user dragged elsewhere keeps that place when code then changes its size.
TEST_F(MdiTest, AChildMovedByTheUserKeepsItsPlaceWhenCodeSizesIt) {
    frmFrame frame;
    frmDoc a("A");
    a.Move(0, 0, PixelsToTwips(200), PixelsToTwips(150));
    a.Show();
    auto* sub = qobject_cast<QMdiSubWindow*>(a.Window());
    ASSERT_NE(sub, nullptr);
    sub->move(40, 30);  // as the title-bar drag does
    QApplication::processEvents();
    EXPECT_EQ(a.Left(), PixelsToTwips(40));
    EXPECT_EQ(a.Top(), PixelsToTwips(30));
    a.SetWidth(a.Width() + PixelsToTwips(20));
    QApplication::processEvents();
    EXPECT_EQ(sub->pos(), QPoint(40, 30));
    a.Unload();
    frame.Unload();
}

}  // namespace

}  // namespace test_mdi
