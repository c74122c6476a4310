// The toolkit with the desktop around it: the application object's end with windows still open,
// and files dropped from a file manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/shapes.h"
#include "platform/win/clipboard.h"

namespace test_desktop {

using namespace forms;

namespace {

std::vector<std::string> g_events;

class frmOpen : public Form {
public:
    CommandButton cmdOK{*this}, cmdCancel{*this};
    Frame fraBox{*this};
    CheckBox chkInner{*this};
    ListBox lisDrop{*this};
    int clicks = 0;
    frmOpen() {
        Name = "frmOpen";
        Move(0, 0, 6000, 4500);
        cmdOK.Move(120, 120, 1200, 375);
        cmdOK.SetCaption("OK");
        cmdOK.SetDefault(true);
        cmdCancel.Move(1500, 120, 1200, 375);
        cmdCancel.SetCancel(true);
        fraBox.Move(120, 700, 3000, 1200);
        chkInner.Move(120, 300, 1500, 300);
        chkInner.SetContainer(&fraBox);
        lisDrop.Move(120, 2100, 3000, 1500);
        cmdOK.Click.Connect([this] { ++clicks; });
    }

private:
    void Form_QueryUnload(int&, int) override { g_events.push_back("QueryUnload"); }
    void Form_Unload(int&) override { g_events.push_back("Unload"); }
};

// Made before the application object, as a form at namespace scope is.
frmOpen g_globalForm;

void PressEnter(QWidget* w) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(w, &enter);
}

}  // namespace

// The shut-down ends the application object while forms and a loose control still have windows:
// the windows go first, without the forms' events, and everything works again afterwards.
TEST(ApplicationEnd, WindowsStillOpenGoFirstAndComeBackOnUse) {
    g_events.clear();
    auto f = std::make_unique<frmOpen>();
    f->Show();
    PictureBox loose;  // a control on no form, with a window of its own
    ASSERT_TRUE(loose.SetInnerSize(20, 10));
    ASSERT_NE(loose.Widget(), nullptr);
    ASSERT_TRUE(f->HasWidget());
    ASSERT_TRUE(f->chkInner.HasWidget());
    QObject* app = QCoreApplication::instance();
    int widgetsLeft = -1;
    QObject::connect(app, &QObject::destroyed, [&] { widgetsLeft = int(QApplication::allWidgets().size()); });

    win::EndApplication();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(widgetsLeft, 0);  // nothing of ours was left for the object's own clean-up
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(f->Loaded());
    EXPECT_FALSE(f->HasWidget());
    EXPECT_FALSE(f->cmdOK.HasWidget());
    EXPECT_FALSE(f->chkInner.HasWidget());
    EXPECT_FALSE(loose.HasWidget());
    EXPECT_TRUE(LoadedForms().empty());

    // Next use: a fresh application object, the windows again, and the keys as before.
    f->Show();
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(f->Loaded());
    ASSERT_TRUE(f->HasWidget());
    PressEnter(f->lisDrop.Widget());
    EXPECT_EQ(f->clicks, 1);
    EXPECT_NE(loose.Widget(), nullptr);
    f.reset();  // its window goes with it, as before
    EXPECT_EQ(g_events, std::vector<std::string>{});
}

// An MDI form's children go with it quietly: no child comes forward or is activated.
TEST(ApplicationEnd, AnMdiFormAndItsChildren) {
    class frmDocs : public MDIForm {};
    class frmDoc : public Form {
    public:
        explicit frmDoc(const char* tag) : tag_(tag) { MDIChild = true; }
        void Form_Activate() override { g_events.push_back(std::string(tag_) + " Activate"); }
        void Form_Deactivate() override { g_events.push_back(std::string(tag_) + " Deactivate"); }
        const char* tag_;
    };
    auto frame = std::make_unique<frmDocs>();
    auto one = std::make_unique<frmDoc>("one"), two = std::make_unique<frmDoc>("two");
    frame->Show();
    one->Show();
    two->Show();
    g_events.clear();
    win::EndApplication();
    EXPECT_TRUE(g_events.empty()) << g_events.front();
    EXPECT_FALSE(frame->HasWidget());
    EXPECT_FALSE(one->HasWidget());
    EXPECT_FALSE(two->HasWidget());
    EXPECT_EQ(frame->ActiveForm(), nullptr);
    two.reset();
    one.reset();
    frame.reset();
    win::EnsureApplication();
}

// An MDI child unloaded and then freed before its window's delayed deletion runs (as at the
// application object's end): the old widgets' events and signals reach no freed control.
TEST(ApplicationEnd, AChildFreedBeforeItsWindowIsDeleted) {
    class frmDocs : public MDIForm {};
    class frmDoc : public Form {
    public:
        PictureBox picBox{*this};
        forms::Image imgIn{*this};
        ListBox lisItems{*this};
        ComboBox cboKind{*this};
        CommandButton cmdGo{*this};
        frmDoc() {
            MDIChild = true;
            picBox.Move(0, 0, 1500, 1500);
            imgIn.Move(100, 100, 600, 600);
            imgIn.SetContainer(&picBox);
            lisItems.Move(1600, 0, 1500, 1500);
            lisItems.AddItem("one");
            cboKind.Move(0, 1600, 1500, 315);
            cboKind.AddItem("a");
            cboKind.AddItem("b");
            cboKind.Click.Connect([] { g_events.push_back("cboKind_Click"); });
            lisItems.Click.Connect([] { g_events.push_back("lisItems_Click"); });
        }
    };
    auto frame = std::make_unique<frmDocs>();
    auto doc = std::make_unique<frmDoc>();
    doc->Show();
    doc->cboKind.SetListIndex(1);
    doc->lisItems.SetListIndex(0);
    g_events.clear();
    forms::Unload(*doc);
    doc.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(g_events.empty());
    frame.reset();
}

// The program ends with windows open and without the call: exit still ends the object after
// the windows, and the process ends cleanly (with the sanitizers' leak check in it).
TEST(ApplicationEnd, AnExitWithWindowsOpen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static frmOpen* kept = new frmOpen;  // a form the program never frees
            kept->Show();
            g_globalForm.Show();  // freed by static destruction, after the object's end
            QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
                std::fprintf(stderr, "destroyed %s %s\n", kept->HasWidget() ? "kept-open" : "kept-closed",
                             g_globalForm.HasWidget() ? "global-open" : "global-closed");
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "destroyed kept-closed global-closed\n");
}

// ---- files dropped from a file manager ----

namespace {

class DropTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvik_drop_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        f.Show();
        f.lisDrop.SetOLEDropMode(vbOLEDropManual);
        f.lisDrop.OLEDragDrop.Connect([this](DataObject& Data, int&, int, int, float, float) { dropped = Data.Files; });
    }
    void TearDown() override {
        f.lisDrop.OLEDragDrop.Clear();
        std::filesystem::remove_all(dir);
    }
    // What a file manager sends: a text/uri-list line per file.
    std::vector<std::string> Drop(const std::string& uriList) {
        dropped.clear();
        QMimeData md;
        md.setData("text/uri-list", QByteArray::fromStdString(uriList));
        QWidget* vp = static_cast<QListWidget*>(f.lisDrop.Widget())->viewport();
        QDragEnterEvent enter(QPoint(3, 4), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &enter);
        QDropEvent drop(QPointF(3, 4), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &drop);
        return dropped;
    }
    frmOpen f;
    std::string dir;
    std::vector<std::string> dropped;
};

}  // namespace

TEST_F(DropTest, UrlsBecomeThePathsTheyName) {
    const std::string host = QSysInfo::machineHostName().toStdString();
    struct Case {
        std::string uri;
        std::vector<std::string> paths;
    } cases[] = {
        {"file:///tmp/a/b.gif", {"/tmp/a/b.gif"}},
        {"file://localhost/tmp/a/b.gif", {"/tmp/a/b.gif"}},
        {"file://LOCALHOST/tmp/a/b.gif", {"/tmp/a/b.gif"}},
        {"file://" + host + "/tmp/a/b.gif", {"/tmp/a/b.gif"}},
        {"file://elsewhere.example/tmp/a/b.gif", {}},  // another machine's file is not ours
        {"file:///tmp/a%20b/c%2Bd.gif", {"/tmp/a b/c+d.gif"}},
        {"file:///tmp/%C3%9Cbersicht.png", {"/tmp/\xC3\x9C" "bersicht.png"}},
        {"file:///tmp/caf%E9.gif", {"/tmp/caf\xE9.gif"}},  // Latin-1: the byte, not a replacement
        {"file:///tmp/a:b%3Fc*.gif", {"/tmp/a:b?c*.gif"}},
        {"file:///tmp/x/../y/./z.gif", {"/tmp/y/z.gif"}},
        {"file:///tmp/a%00b.gif", {}},
        {"https://example.org/x.gif", {}},
        {"file:///tmp/one.gif\r\nfile://localhost/tmp/two.png\r\n", {"/tmp/one.gif", "/tmp/two.png"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Drop(c.uri), c.paths) << c.uri;
}

TEST_F(DropTest, ANameThatIsNotUtf8NamesTheFileOnDisk) {
    // Made with the name's own bytes, as a program in a Latin-1 locale leaves it.
    const std::string name = dir + "/caf\xE9 cr\xE8me.gif";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    // The URL a file manager makes of it: every byte that is not plain percent-encoded.
    const QByteArray url = "file://" + QByteArray::fromStdString(name).toPercentEncoding("/");
    std::vector<std::string> got = Drop(url.toStdString() + "\r\n");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], name);
    struct stat st;
    EXPECT_EQ(stat(got[0].c_str(), &st), 0) << got[0];
    // The same through localhost.
    got = Drop("file://localhost" + QByteArray::fromStdString(name).toPercentEncoding("/").toStdString());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(stat(got[0].c_str(), &st), 0) << got[0];
}

}  // namespace test_desktop
