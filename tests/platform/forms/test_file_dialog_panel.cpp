// The file dialogs with a docked panel: the dialog widens by the panel, the file list keeps its
// width, and the whole stays within the screen; the file list's columns and the side bar's places
// show their texts.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"

namespace test_file_dialog_panel {

using namespace forms;

namespace {

class frmPanelHost : public Form {
public:
    PictureBox picPanel{*this};
};

struct Shown {
    int width = 0, height = 0;
    int listArea = 0;   // the splitter of the side bar and the file view
    int fileView = 0;   // the visible file view's viewport
    bool columnsWhole = true;
};

// Shows the dialog without running it and measures it once laid out.
Shown Measure(QWidget* dialog) {
    dialog->show();
    QCoreApplication::sendPostedEvents();
    Shown s;
    s.width = dialog->width();
    s.height = dialog->height();
    if (auto* split = dialog->findChild<QSplitter*>("splitter")) s.listArea = split->width();
    for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
        if (view->objectName() != "treeView" && view->objectName() != "listView") continue;
        if (!view->isVisibleTo(dialog)) continue;
        s.fileView = view->viewport()->width();
        if (auto* tree = qobject_cast<QTreeView*>(view)) s.columnsWhole = tree->header()->length() <= s.fileView;
    }
    dialog->hide();
    return s;
}

// An empty folder: the file list fills in the background, so a folder with files could show
// a scroll bar in one dialog and not yet in the other.
class FileDialogPanel : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvik_panel_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { rmdir(dir.c_str()); }
    std::string dir;
};

int Room(QWidget* dialog) {
    const QScreen* screen = dialog->screen();
    return screen ? screen->availableGeometry().width() : 0;
}

}  // namespace

TEST_F(FileDialogPanel, WidensByThePanelAndKeepsTheFileList) {
    struct Case {
        bool save;
        int panelWidth;  // pixels, at most the room the screen leaves beside the dialog
    } cases[] = {{false, 150}, {true, 150}, {false, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.save ? "Save" : "Open") + " " + std::to_string(c.panelWidth));
        FileDialogOptions o;
        o.InitDir = dir;
        // Both dialogs exist at once, so that they start from the same saved dialog state.
        std::unique_ptr<QWidget> plain(detail::BuildFileDialogForTest(c.save, o));
        const QSize built = plain->size();
        const int panelWidth = std::min(c.panelWidth, Room(plain.get()) - built.width() - 20);
        ASSERT_GT(panelWidth, 20) << "no room beside the dialog on this screen";
        frmPanelHost host;
        host.picPanel.Move(0, 0, PixelsToTwips(panelWidth), PixelsToTwips(200));
        host.Load();
        o.PanelControl = &host.picPanel;
        std::unique_ptr<QWidget> docked(detail::BuildFileDialogForTest(c.save, o));
        Shown a = Measure(plain.get()), b = Measure(docked.get());
        ASSERT_GT(a.listArea, 0);
        ASSERT_GT(a.fileView, 0);
        // Without a panel the dialog keeps its own size.
        EXPECT_EQ(a.width, built.width());
        EXPECT_EQ(a.height, built.height());
        // With one it is that plus the panel (and the layout's gap before it).
        EXPECT_GE(b.width, a.width + panelWidth);
        EXPECT_LE(b.width, a.width + panelWidth + 20);
        EXPECT_EQ(b.height, a.height);
        EXPECT_EQ(b.listArea, a.listArea);
        EXPECT_EQ(b.fileView, a.fileView);
        if (a.columnsWhole) {
            EXPECT_TRUE(b.columnsWhole);
        }
        EXPECT_EQ(host.picPanel.Widget()->size(), QSize(panelWidth, 200));
        docked.reset();
        plain.reset();
        host.Unload();
    }
}

TEST_F(FileDialogPanel, StaysWithinTheScreen) {
    frmPanelHost host;
    host.Load();
    FileDialogOptions o;
    o.InitDir = dir;
    std::unique_ptr<QWidget> plain(detail::BuildFileDialogForTest(false, o));
    const int room = Room(plain.get());
    ASSERT_GT(room, plain->width());
    // Wider than the room left beside the dialog, but not than the screen.
    const int panelWidth = room - plain->width() + 100;
    host.picPanel.Move(0, 0, PixelsToTwips(panelWidth), PixelsToTwips(100));
    o.PanelControl = &host.picPanel;
    std::unique_ptr<QWidget> docked(detail::BuildFileDialogForTest(false, o));
    ASSERT_LT(docked->minimumSizeHint().width(), room);
    EXPECT_EQ(docked->width(), room);
    EXPECT_EQ(Measure(docked.get()).width, room);
    docked.reset();
    host.Unload();
}

TEST_F(FileDialogPanel, ATallPanelMakesTheDialogTallEnough) {
    Form panel;
    panel.SetClientSizePixels(120, 600);
    panel.Load();
    FileDialogOptions o;
    o.InitDir = dir;
    std::unique_ptr<QWidget> plain(detail::BuildFileDialogForTest(false, o));
    o.PanelForm = &panel;
    std::unique_ptr<QWidget> docked(detail::BuildFileDialogForTest(false, o));
    ASSERT_LT(plain->height(), 600);
    Shown b = Measure(docked.get());
    EXPECT_GE(b.height, 600);
    EXPECT_LE(b.height, docked->screen()->availableGeometry().height());
    EXPECT_EQ(panel.Widget()->size(), QSize(120, 600));
    docked.reset();
    panel.Unload();
}

// The detail view's size, type and date columns show their texts whole; the name column takes
// the rest of the view.
TEST_F(FileDialogPanel, ColumnsFitTheirTexts) {
    const std::string file = dir + "/a picture.bmp";
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("BM not really a picture, but long enough to count in bytes", f);
    std::fclose(f);
    FileDialogOptions o;
    o.InitDir = dir;
    std::unique_ptr<QWidget> w(detail::BuildFileDialogForTest(false, o));
    auto* dlg = qobject_cast<QFileDialog*>(w.get());
    ASSERT_NE(dlg, nullptr);
    dlg->setViewMode(QFileDialog::Detail);
    auto* tree = dlg->findChild<QTreeView*>("treeView");
    auto* model = dlg->findChild<QFileSystemModel*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(model, nullptr);
    // As a saved dialog state may leave them: every column narrow, none stretching.
    QHeaderView* h = tree->header();
    ASSERT_GE(h->count(), 4);
    h->setSectionResizeMode(0, QHeaderView::Interactive);
    for (int c = 0; c < h->count(); ++c) h->resizeSection(c, 30);
    bool loaded = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, dlg, [&] { loaded = true; });
    dlg->show();
    // The folder is read in the background, and may be read before the connection is made: the
    // file's row in the model counts as well. The bound only ends a test that would hang.
    const QModelIndex root = model->index(QString::fromStdString(dir));
    auto listed = [&] { return loaded || (root.isValid() && model->rowCount(root) > 0); };
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !listed() && std::chrono::steady_clock::now() < end;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        usleep(1000);
    }
    ASSERT_TRUE(listed());
    QCoreApplication::processEvents();
    for (int c = 1; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        EXPECT_GE(h->sectionSize(c), static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c)) << "column " << c;
        EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << "column " << c;
    }
    EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_LE(h->length(), tree->viewport()->width());
    w.reset();
    std::remove(file.c_str());
}

// The side bar shows the computer and the home folder; a home folder of a longer name (as
// people's names are) shows whole, with no scroll bar across the side bar, in every dialog.
TEST_F(FileDialogPanel, TheSideBarShowsItsPlacesNamesWhole) {
    const std::string home = dir + "/Margaretha.Vandenberghe";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::function<QWidget*()> build;
    } cases[] = {
        {"Open", [this] { FileDialogOptions o; o.InitDir = dir; return detail::BuildFileDialogForTest(false, o); }},
        {"Save", [this] { FileDialogOptions o; o.InitDir = dir; return detail::BuildFileDialogForTest(true, o); }},
        {"folder", [this] { return detail::BuildFolderDialogForTest({"", dir}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w(c.build());
        auto* dlg = qobject_cast<QFileDialog*>(w.get());
        ASSERT_NE(dlg, nullptr);
        // The places as a fresh dialog has them, and a side bar as narrow as a fresh dialog's or
        // as saved settings may leave it; the settings this dialog saves at its end keep the
        // places they had.
        const QList<QUrl> saved = dlg->sidebarUrls();
        dlg->setSidebarUrls({QUrl("file:"), QUrl::fromLocalFile(QString::fromStdString(home))});
        auto* split = dlg->findChild<QSplitter*>("splitter");
        ASSERT_NE(split, nullptr);
        split->setSizes({60, 600});
        dlg->show();
        QCoreApplication::sendPostedEvents();
        auto* bar = dlg->findChild<QAbstractItemView*>("sidebar");
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            const QModelIndex i = bar->model()->index(row, 0);
            EXPECT_LE(bar->sizeHintForIndex(i).width(), bar->viewport()->width()) << i.data().toString().toStdString();
        }
        EXPECT_EQ(bar->model()->index(1, 0).data().toString().toStdString(), "Margaretha.Vandenberghe");
        EXPECT_FALSE(bar->horizontalScrollBar()->isVisible());
        dlg->hide();
        dlg->setSidebarUrls(saved);
    }
    rmdir(home.c_str());
}

}  // namespace test_file_dialog_panel
