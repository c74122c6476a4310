// The common dialogs over Qt's: Open and Save with their filters, Colour, Printer, the folder picker.
#include "platform/forms/widgets_internal.h"
#include "platform/forms/dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>
#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

#include "platform/forms/forms.h"
#include "platform/forms/unanswered.h"
#include "platform/forms/printer.h"
#include "platform/win/clipboard.h"
#include "platform/win/files.h"

namespace forms {

namespace {

// When set, it answers the file, colour, printer and folder dialogs in their place. The functions
// that use it call a local copy, so a hook that installs or clears a hook while it runs does not
// destroy itself.
CommonDialogHook g_hook;
// The user's sixteen custom colours, red in the low byte, white until set. They are shared by the
// hook and the real colour dialog, and the setters below keep them to 24 bits.
std::array<uint32_t, 16> g_custom = [] {
    std::array<uint32_t, 16> a;
    a.fill(0xFFFFFF);
    return a;
}();
// A hooked dialog that keeps refusing its answers ends as a cancel after this many.
constexpr int kMaxAttempts = 16;

using detail::Q;


// Only "/" separates: "/a/b.txt" gives "b.txt", a bare name comes back whole, and "/" gives an
// empty name, which CheckFiles refuses.
std::string NamePart(const std::string& path) {
    size_t p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}
// "/a/b.txt" gives "/a" and "b.txt" gives nothing. "/b.txt" must give "/" and not an empty text,
// or the root would look like a path without a folder.
std::string FolderPart(const std::string& path) {
    size_t p = path.find_last_of('/');
    if (p == std::string::npos) return {};
    return p == 0 ? std::string("/") : path.substr(0, p);
}

// The folder the last file was opened from: where the user's pictures are.
std::string& LastFolder() {
    static std::string* folder = new std::string;  // outlives every dialog at the end
    return *folder;
}

// An empty folder is ignored, so that a path without one does not wipe the folder remembered
// before.
void RememberFolder(const std::string& folder) {
    if (!folder.empty()) LastFolder() = folder;
}

// The folder that relative names are resolved against and that the dialogs open in. An InitDir
// that does not exist counts as none given, and StartFolder decides instead.
std::string BaseFolder(const std::string& initDir) {
    if (!initDir.empty() && win::FolderExists(initDir)) return QDir(Q(initDir)).absolutePath().toStdString();
    return StartFolder();
}

// An absolute path ignores the base and is only cleaned; with the base "/a/c", "../b.txt" becomes
// "/a/b.txt". The result has no "." or ".." parts left for NamePart and FolderPart to trip over.
std::string Resolve(const std::string& base, const std::string& path) {
    return QDir::cleanPath(QDir(Q(base)).absoluteFilePath(Q(path))).toStdString();
}

// The Qt filter text for each entry; the label is shown as the caller wrote it.
QStringList QtFilters(const std::vector<FilterEntry>& entries) {
    QStringList r;
    for (const FilterEntry& e : entries) {
        // The caller separates patterns with semicolons, Qt with spaces inside the parentheses:
        // "*.bmp;*.jpg" becomes "*.bmp *.jpg". Skipping empty parts drops a stray semicolon at the
        // end.
        QString pats = Q(e.Patterns).split(';', Qt::SkipEmptyParts).join(' ');
        r << Q(e.Label) + " (" + pats + ")";
    }
    return r;
}

// Filter indexes count from 1. One out of range becomes the first, not the nearest: with three
// entries, 5 gives 1. With no entries it still gives 1, so the caller must check for an empty list
// before using it as a subscript.
int ClampIndex(int index, size_t count) { return index >= 1 && static_cast<size_t>(index) <= count ? index : 1; }

// The file checks of both file dialogs, on a user's or a hook's answer. Returns the final paths,
// or nothing when the answer is refused (the dialog stays open).
std::optional<std::vector<std::string>> CheckFiles(bool save, const FileDialogOptions& o, const std::string& title,
                                                   const std::vector<std::string>& given, int filterIndex) {
    if (given.empty()) return std::nullopt;
    std::vector<FilterEntry> entries = ParseFilter(o.Filter);
    std::string ext;
    // The chosen filter's extension comes before DefaultExt, which serves only when the filter
    // names no single extension. The range check matters because the index is 1 even when the
    // filter has no entries.
    if (filterIndex >= 1 && static_cast<size_t>(filterIndex) <= entries.size()) ext = FilterExtension(entries[filterIndex - 1]);
    // The dot is added when the name is built, so ".txt" and "txt" both have to end up as "txt"
    // here.
    if (ext.empty()) ext = o.DefaultExt.size() && o.DefaultExt[0] == '.' ? o.DefaultExt.substr(1) : o.DefaultExt;
    const std::string base = BaseFolder(o.InitDir);
    // A file that must exist applies to Open only, and it implies the path check on the next line.
    const bool fileMustExist = !save && (o.Flags & cdlOFNFileMustExist);
    const bool pathMustExist = fileMustExist || (o.Flags & cdlOFNPathMustExist);
    std::vector<std::string> out;
    for (const std::string& g : given) {
        // One refused name refuses the whole answer, even when earlier names of a multiple
        // selection passed; the paths collected so far are dropped.
        if (g.empty()) return std::nullopt;
        std::string path = Resolve(base, g);
        std::string name = NamePart(path);
        // The root has no name part, and an existing folder is no answer to a file dialog. Both
        // are refused without a message.
        if (name.empty() || win::FolderExists(path)) return std::nullopt;
        // A name without a dot takes the default extension (on Open only when that names a file).
        if (!ext.empty() && name.find('.') == std::string::npos) {
            std::string with = path + "." + ext;
            // With the extension "bmp", saving "photo" gives "photo.bmp". Opening "photo" does so
            // only when "photo" is missing and "photo.bmp" is there, so a file that really has no
            // extension can still be opened.
            if (save || (!win::FileExists(path) && win::FileExists(with))) {
                path = with;
                // The name is taken again so that the messages below show the file with its
                // extension.
                name = NamePart(path);
            }
        }
        // This comes before the file check, so that a wrong folder is reported as such and not as
        // a missing file.
        if (pathMustExist && !win::FolderExists(FolderPart(path))) {
            MsgBox(name + "\nPath does not exist.\nPlease verify the correct path was given.", vbExclamation, title);
            return std::nullopt;
        }
        // Asked only after the extension was added: the prompts below must concern the file that
        // will really be read or written.
        const bool exists = win::FileExists(path);
        if (fileMustExist && !exists) {
            MsgBox(name + "\nFile not found.\nPlease verify the correct file name was given.", vbExclamation, title);
            return std::nullopt;
        }
        // Answering No refuses the name and does not cancel the dialog, so the user can type
        // another.
        if (save && exists && (o.Flags & cdlOFNOverwritePrompt)) {
            if (MsgBox(name + " already exists.\nDo you want to replace it?", vbYesNo | vbExclamation, title) != vbYes)
                return std::nullopt;
        }
        // This prompt applies to Save as well as to Open. It only asks; no file is created here.
        if (!exists && !fileMustExist && (o.Flags & cdlOFNCreatePrompt)) {
            if (MsgBox(name + "\nThis file does not exist.\nDo you want to create it?", vbYesNo | vbExclamation, title) != vbYes)
                return std::nullopt;
        }
        out.push_back(path);
    }
    return out;
}

// Needs at least one path, which CheckFiles guarantees since it refuses an empty answer. FileName
// is the first path in full, while FileNames holds bare names that belong with Folder.
FileDialogResult MakeResult(const std::vector<std::string>& paths, int filterIndex, bool readOnly) {
    FileDialogResult r;
    // Must be cleared here, because a default-made result is what the functions below return for a
    // cancel.
    r.Cancel = false;
    r.FileName = paths.front();
    r.FileTitle = NamePart(r.FileName);
    r.Folder = FolderPart(r.FileName);
    for (const std::string& p : paths) r.FileNames.push_back(NamePart(p));
    r.FilterIndex = filterIndex;
    r.ReadOnly = readOnly;
    return r;
}

// Gives a label of the dialog its control, so that the label's access key focuses it.
void SetBuddy(QFileDialog& dlg, const char* label, const char* control) {
    // The parts are Qt's own child widgets, found by object name. If a Qt dialog lacks one of
    // them, the label just stays without an access key.
    auto* l = dlg.findChild<QLabel*>(label);
    auto* c = dlg.findChild<QWidget*>(control);
    if (l && c) l->setBuddy(c);
}

// The labels of the classic dialogs, with their access keys.
void SetClassicLabels(QFileDialog& dlg, bool save) {
    // A QLabel treats "&" as an access key only when it has a buddy; without one the character
    // itself would be shown.
    SetBuddy(dlg, "lookInLabel", "lookInCombo");
    SetBuddy(dlg, "fileNameLabel", "fileNameEdit");
    SetBuddy(dlg, "fileTypeLabel", "fileTypeCombo");
    dlg.setLabelText(QFileDialog::LookIn, save ? "Save &in:" : "Look &in:");
    dlg.setLabelText(QFileDialog::FileName, "File &name:");
    dlg.setLabelText(QFileDialog::FileType, save ? "Save as &type:" : "Files of &type:");
    dlg.setLabelText(QFileDialog::Accept, save ? "&Save" : "&Open");
}

// A text in a row of its own above the dialog's rows, wrapped to the dialog's width, so that a
// long prompt squeezes nothing beside it.
void AddPromptAbove(QFileDialog& dlg, const QString& text) {
    // A grid cannot insert a row at the top, so the items are taken out and put back one row
    // lower. A dialog without a grid layout, or an empty text, gets no prompt row.
    auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
    if (!grid || text.isEmpty()) return;
    struct Placed {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Placed> placed;
    while (grid->count() > 0) {
        Placed p{};
        // The position must be read before takeAt, which forgets it. Working from the end leaves
        // the indexes of the remaining items unchanged.
        grid->getItemPosition(grid->count() - 1, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.item = grid->takeAt(grid->count() - 1);
        placed.push_back(p);
    }
    // The emptied grid still reports its former size, so these are the counts from before the
    // move.
    const int rows = grid->rowCount(), columns = grid->columnCount();
    // Runs from the last row up, so that each row's stretch and minimum height are read before the
    // row above overwrites them.
    for (int r = rows - 1; r >= 0; --r) {
        grid->setRowStretch(r + 1, grid->rowStretch(r));
        grid->setRowMinimumHeight(r + 1, grid->rowMinimumHeight(r));
    }
    // Row 0 now belongs to the prompt and must not keep what the old first row had.
    grid->setRowStretch(0, 0);
    grid->setRowMinimumHeight(0, 0);
    // The items were collected last to first; going backwards adds them in their first order
    // again. An item from row 0 lands in row 1.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        grid->addItem(it->item, it->row + 1, it->column, it->rowSpan, it->columnSpan, it->item->alignment());
    auto* label = new QLabel(text, &dlg);
    label->setObjectName("promptLabel");
    label->setWordWrap(true);
    // The caller's text is shown literally, even when it looks like markup.
    label->setTextFormat(Qt::PlainText);
    grid->addWidget(label, 0, 0, 1, std::max(1, columns));
}

// The side bar of places (the computer, the home folder) takes the width its widest name needs
// from the file view beside it, so that the home folder's name shows whole; at most a third of
// the two, and never narrower than it was (as the user or Qt's kept settings left it).
void FitSideBar(QFileDialog& dlg) {
    // Both widgets are looked up by Qt's object names, and the arithmetic below needs exactly two
    // panes with the bar first. With another arrangement the dialog is left as it is.
    auto* bar = dlg.findChild<QAbstractItemView*>("sidebar");
    auto* split = dlg.findChild<QSplitter*>("splitter");
    if (!bar || !split || split->count() != 2 || split->indexOf(bar) != 0) return;
    // A character's room after the name, so that it does not touch the edge.
    int need = bar->sizeHintForColumn(0) + bar->fontMetrics().averageCharWidth() + 2 * bar->frameWidth();
    // A visible scroll bar covers part of the pane, so its width is added or it would hide the end
    // of the names.
    if (bar->verticalScrollBar()->isVisible()) need += bar->verticalScrollBar()->width();
    QList<int> sizes = split->sizes();
    // For panes of 100 and 500 and a need of 230, the limit is 200: the bar gets 200 and the file
    // view keeps 400. The sum stays the same, so the dialog does not change size.
    need = std::min(need, (sizes[0] + sizes[1]) / 3);
    if (sizes[0] >= need) return;
    sizes[1] -= need - sizes[0];
    sizes[0] = need;
    split->setSizes(sizes);
}

// A file or folder dialog whose side bar fits its places once it is laid out.
class PlacesDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    // The base class goes first: only then are the panes laid out and their sizes worth measuring.
    void showEvent(QShowEvent* e) override {
        QFileDialog::showEvent(e);
        FitSideBar(*this);
    }
};

std::unique_ptr<QFileDialog> BuildFolderDialog(const FolderDialogOptions& options) {
    // Qt needs its application object before the first widget is made.
    win::EnsureApplication();
    auto dlg = std::make_unique<PlacesDialog>();
    detail::OpenOverOwner(dlg.get());
    // The labels, the prompt row and the side bar are changed through Qt's own widgets, which the
    // system's native dialog does not have. So this is set before anything else touches the
    // dialog.
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setOption(QFileDialog::ShowDirsOnly, true);
    dlg->setFileMode(QFileDialog::Directory);
    dlg->setWindowTitle("Browse for Folder");
    SetBuddy(*dlg, "lookInLabel", "lookInCombo");
    SetBuddy(*dlg, "fileNameLabel", "fileNameEdit");
    dlg->setLabelText(QFileDialog::LookIn, "Look &in:");
    dlg->setLabelText(QFileDialog::FileName, "&Folder:");
    dlg->setLabelText(QFileDialog::Accept, "OK");
    AddPromptAbove(*dlg, Q(options.Title));
    dlg->setDirectory(Q(BaseFolder(options.InitDir)));
    return dlg;
}

// The panel shown inside the dialog; given back its place when the dialog closes.
class PanelDock {
public:
    // Remembers how the panel's widget stood, then moves it into the dialog. PanelControl wins
    // when both kinds are given; with neither, or without a widget, the dock does nothing.
    PanelDock(QFileDialog& dlg, const FileDialogOptions& o) {
        if (o.PanelControl) w_ = o.PanelControl->Widget();
        else if (o.PanelForm) w_ = o.PanelForm->Widget();
        if (!w_) return;
        oldParent_ = w_->parentWidget();
        // A form's widget may be a window of its own. Taking it in as a plain Qt::Widget drops its
        // window flags, so they are kept for the way back.
        oldFlags_ = w_->windowFlags();
        oldGeometry_ = w_->geometry();
        oldVisible_ = w_->isVisible();
        oldMin_ = w_->minimumSize();
        oldMax_ = w_->maximumSize();
        QSize size = w_->size();
        w_->setParent(&dlg, Qt::Widget);
        // Fixed to the size it had, so that the layout neither stretches nor squeezes the panel.
        // That is why its old minimum and maximum were saved.
        w_->setFixedSize(size);
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) {
            const QSize before = dlg.size();
            // A new column after the last one, spanning all the rows, so that the dialog's own
            // items keep their places.
            grid->addWidget(w_, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
            // The dialog grows by the panel and the gap before it, so that the file list keeps
            // its width and no column is cut; within the screen.
            const QScreen* screen = dlg.screen() ? dlg.screen() : QGuiApplication::primaryScreen();
            // Without a screen the room is practically unlimited; the halved limit keeps the
            // rectangle's sums from overflowing.
            const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, INT_MAX / 2, INT_MAX / 2);
            const int gap = std::max(0, grid->horizontalSpacing());
            // A dialog 600 wide with a panel of 200 and a gap of 6 becomes 806, but 700 on a
            // screen 700 wide. The outer maximum keeps it from shrinking when it was already wider
            // than the screen.
            const int width = std::max(before.width(), std::min(before.width() + size.width() + gap, room.width()));
            const int height = std::max(before.height(), std::min(dlg.minimumSizeHint().height(), room.height()));
            dlg.resize(width, height);
        } else {
            // No layout to join: the dialog grows by the panel's width on the right.
            QSize ds = dlg.size();
            dlg.resize(ds.width() + size.width() + 6, std::max(ds.height(), size.height()));
            w_->move(ds.width() + 3, 3);
        }
        // Qt hides a widget when its parent changes, so it has to be shown again.
        w_->show();
    }
    // Undoes the constructor. It must run while the dialog is still alive, or the dialog would
    // destroy the panel along with its other children.
    ~PanelDock() {
        if (!w_) return;
        if (auto* d = qobject_cast<QFileDialog*>(w_->parentWidget()))
            if (d->layout()) d->layout()->removeWidget(w_);
        w_->hide();
        // The parent comes first because the geometry is relative to it, and the size limits come
        // before the geometry because the fixed size would otherwise cut it. A null parent makes
        // the widget a window again.
        w_->setParent(oldParent_.data(), oldFlags_);
        w_->setMinimumSize(oldMin_);
        w_->setMaximumSize(oldMax_);
        w_->setGeometry(oldGeometry_);
        w_->setVisible(oldVisible_);
    }
    // A copy would give the same widget back twice.
    PanelDock(const PanelDock&) = delete;
    PanelDock& operator=(const PanelDock&) = delete;
    QWidget* Widget() const { return w_; }

private:
    // Guarded: the panel or its owner may go while the dialog is open.
    QPointer<QWidget> w_;
    QPointer<QWidget> oldParent_;
    Qt::WindowFlags oldFlags_;
    QRect oldGeometry_;
    QSize oldMin_, oldMax_;
    bool oldVisible_ = false;
};

void NotifySelection(const FileDialogOptions& o, const std::string& path);

// The width an item view needs for the texts of a column (and its header, if any).
int TextWidth(const QAbstractItemView& view, int column, const QHeaderView* header) {
    // The header's hint is included because a column of short texts would otherwise cut its own
    // title.
    int need = view.sizeHintForColumn(column);
    if (header) need = std::max(need, header->sectionSizeHint(column));
    return need;
}

// The detail view: the name column takes the width the others leave, as the dialog's size
// changes too; the others widen to their texts where narrower (a wider one the user left stays).
void FitFileColumns(QFileDialog& dlg) {
    // Called when the dialog is shown and again when a folder has been loaded, since the texts to
    // measure arrive only then.
    auto* tree = dlg.findChild<QTreeView*>("treeView");
    if (!tree || !tree->model()) return;
    QHeaderView* h = tree->header();
    if (h->count() < 1) return;
    // The first column takes the spare width; if the last one stretched too, its width could not
    // be set to its text.
    h->setStretchLastSection(false);
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < h->count(); ++c) {
        const int need = TextWidth(*tree, c, h);
        // Columns only grow here. Hidden ones are passed over, so they keep their stored width.
        if (!h->isSectionHidden(c) && h->sectionSize(c) < need) h->resizeSection(c, need);
    }
}

std::vector<QFileDialog*> g_fileDialogs;  // the real file dialogs that exist, the newest last

// The dialog checks the typed answer before it closes, so that a refused name leaves it open.
class FileDialog : public PlacesDialog {
public:
    // The options are copied into the dialog, so the caller's may go before it does. The dialog
    // also enters the list that ClearFileDialogName reads.
    FileDialog(QWidget* parent, bool save, const FileDialogOptions& o, const std::string& title)
        : PlacesDialog(parent), save_(save), o_(o), title_(title) {
        g_fileDialogs.push_back(this);
    }
    // The panel goes back to its owner before the dialog's children are destroyed.
    ~FileDialog() override {
        dock.reset();
        // Searched for by value, since dialogs need not be destroyed in the reverse order of their
        // making.
        g_fileDialogs.erase(std::remove(g_fileDialogs.begin(), g_fileDialogs.end(), this), g_fileDialogs.end());
    }
    // The checked final paths, with any added extension. Filled only by accept(); empty means that
    // nothing was confirmed.
    std::vector<std::string> accepted;
    // Two parallel lists in the order of the filter entries: position i stands for filter index i
    // + 1.
    QStringList filters, labels;
    std::unique_ptr<PanelDock> dock;
    const FileDialogOptions& Options() const { return o_; }
    // The dialog reports a filter by its full text or, with the details hidden, by its label.
    int IndexOf(const QString& text) const {
        // Gives an index counted from 1, or 0 for an unknown text. Full texts are tried before
        // labels; when two entries share a label, the first one is reported.
        for (int i = 0; i < filters.size(); ++i)
            if (filters[i] == text) return i + 1;
        for (int i = 0; i < labels.size(); ++i)
            if (labels[i] == text.trimmed()) return i + 1;
        return 0;
    }
    int FilterIndex() const {
        int i = IndexOf(selectedNameFilter());
        // An unknown text falls back to the index the caller asked for, so the result is at least
        // 1.
        return i ? i : ClampIndex(o_.FilterIndex, filters.size());
    }

protected:
    void showEvent(QShowEvent* e) override {
        PlacesDialog::showEvent(e);
        FitFileColumns(*this);
    }
    void accept() override {
        QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        // A single folder is a step on the way and not an answer, so Qt's own handling is left to
        // deal with it.
        if (files.size() == 1 && QFileInfo(files.front()).isDir()) {
            QFileDialog::accept();  // enters the folder
            return;
        }
        std::vector<std::string> given;
        for (const QString& f : files) given.push_back(f.toStdString());
        auto checked = CheckFiles(save_, o_, title_, given, FilterIndex());
        // Returning without closing is what keeps the dialog open for another try; CheckFiles has
        // already told the user why where it has a message.
        if (!checked) return;
        accepted = *checked;
        // Calls QDialog directly, past QFileDialog's accept, which would run its own checks on the
        // typed name and not on the path checked here.
        QDialog::accept();
    }

private:
    bool save_;
    FileDialogOptions o_;  // a copy: the callbacks live as long as the dialog
    std::string title_;
};

std::unique_ptr<FileDialog> BuildFileDialog(bool save, const FileDialogOptions& o, const std::string& title,
                                            const std::string& initDir) {
    win::EnsureApplication();
    std::vector<FilterEntry> entries = ParseFilter(o.Filter);
    const int startIndex = ClampIndex(o.FilterIndex, entries.size());
    const bool multi = !save && (o.Flags & cdlOFNAllowMultiselect);
    // The copy carries the folder the dialog opens in, so that CheckFiles resolves names against
    // that same folder.
    FileDialogOptions effective = o;
    effective.InitDir = initDir;
    auto dlg = std::make_unique<FileDialog>(nullptr, save, effective, title);
    detail::OpenOverOwner(dlg.get());
    FileDialog* d = dlg.get();
    // Set before the labels, the side bar and the panel are touched: all of them need Qt's own
    // widgets.
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    d->setOption(QFileDialog::DontConfirmOverwrite, true);  // our own prompt
    d->setOption(QFileDialog::HideNameFilterDetails, true);
    d->setWindowTitle(Q(title));
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    SetClassicLabels(*d, save);
    // AnyFile is used for opening too, so that a missing or extensionless name reaches CheckFiles,
    // which completes it or reports it.
    d->setFileMode(multi ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    d->filters = QtFilters(entries);
    // Trimmed because IndexOf compares with trimmed text.
    for (const FilterEntry& e : entries) d->labels << Q(e.Label).trimmed();
    // startIndex is 1 even without entries, so the subscript below is valid only inside this
    // check.
    if (!d->filters.isEmpty()) {
        d->setNameFilters(d->filters);
        d->selectNameFilter(d->filters[startIndex - 1]);
    }
    d->setDirectory(Q(BaseFolder(initDir)));
    // Only the name: the folder was set on the line before.
    if (!o.FileName.empty()) d->selectFile(Q(NamePart(o.FileName)));
    // The handlers refer to the dialog's own copy of the options and not to the parameter, which
    // may be gone by the time a signal arrives.
    const FileDialogOptions& opts = d->Options();
    QObject::connect(d, &QFileDialog::currentChanged, d, [&opts](const QString& p) { NotifySelection(opts, p.toStdString()); });
    QObject::connect(d, &QFileDialog::directoryEntered, d, [&opts](const QString& f) {
        if (opts.FolderChanged) opts.FolderChanged(f.toStdString());
    });
    QObject::connect(d, &QFileDialog::filterSelected, d, [&opts, d](const QString& f) {
        // A text that matches no entry gives 0 and is not reported.
        int i = d->IndexOf(f);
        if (opts.FilterChanged && i) opts.FilterChanged(i);
    });
    if (auto* model = d->findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, d, [d] { FitFileColumns(*d); });
    // Docked last, when the dialog's grid is complete and its size can be enlarged by the panel's.
    d->dock = std::make_unique<PanelDock>(*d, opts);
    return dlg;
}

void NotifySelection(const FileDialogOptions& o, const std::string& path) {
    // The callback gets an existing file or an empty text; selecting a folder clears a preview in
    // this way.
    if (o.SelectionChanged) o.SelectionChanged(win::FileExists(path) ? path : std::string());
}

FileDialogResult RunFileDialog(bool save, const FileDialogOptions& o) {
    const std::string title = !o.Title.empty() ? o.Title : save ? "Save As" : "Open";
    std::vector<FilterEntry> entries = ParseFilter(o.Filter);
    const int startIndex = ClampIndex(o.FilterIndex, entries.size());
    const bool multi = !save && (o.Flags & cdlOFNAllowMultiselect);
    const bool readOnly = (o.Flags & cdlOFNReadOnly) != 0;
    std::string initDir = o.InitDir;
    // With no InitDir, a FileName of "/a/b.bmp" opens the dialog in "/a". A bare name leaves the
    // choice to BaseFolder.
    if (initDir.empty() && o.FileName.find('/') != std::string::npos) initDir = FolderPart(o.FileName);

    // The hook takes the place of the window but not of the rules: its answers pass through the
    // same CheckFiles as the user's.
    if (CommonDialogHook hook = g_hook) {
        DialogRequest req;
        req.Kind = save ? DialogKind::Save : DialogKind::Open;
        req.Title = title;
        req.Filter = o.Filter;
        req.InitDir = o.InitDir;
        req.FileName = o.FileName;
        req.DefaultExt = o.DefaultExt;
        req.FilterIndex = startIndex;
        req.Flags = o.Flags;
        req.CustomColors = g_custom;
        req.PanelControl = o.PanelControl;
        req.PanelForm = o.PanelForm;
        // These three let the hook raise the events a user would cause. They refer to the caller's
        // options, so they may be called only until this function returns.
        req.Select = [&o](const std::string& p) { NotifySelection(o, p); };
        req.EnterFolder = [&o](const std::string& f) { if (o.FolderChanged) o.FolderChanged(f); };
        req.ChooseFilter = [&o, n = entries.size()](int i) { if (o.FilterChanged && i >= 1 && static_cast<size_t>(i) <= n) o.FilterChanged(i); };
        // A refused answer makes the hook run again with the next attempt number, 0 to 15, as a
        // dialog that stays open would be answered again.
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            req.Attempt = attempt;
            DialogAnswer a = hook(req);
            if (a.Cancel) return {};
            // Without multiple selection only the first path counts.
            if (!multi && a.Paths.size() > 1) a.Paths.resize(1);
            // An answer of 0 or less means the filter the dialog started with; one beyond the last
            // entry becomes 1.
            int index = a.FilterIndex >= 1 ? ClampIndex(a.FilterIndex, entries.size()) : startIndex;
            FileDialogOptions effective = o;
            effective.InitDir = initDir;
            if (auto paths = CheckFiles(save, effective, title, a.Paths, index)) {
                // Only Open moves the remembered folder. Saving somewhere does not change where
                // the next dialog starts.
                if (!save) RememberFolder(FolderPart(paths->front()));
                return MakeResult(*paths, index, a.ReadOnly || readOnly);
            }
        }
        return {};
    }

    if (detail::Unanswered("the " + title + " dialog")) return {};
    auto dlg = BuildFileDialog(save, o, title, initDir);
    // Closing without checked paths counts as a cancel, so MakeResult is never given an empty
    // list.
    if (detail::ExecAtOwnLevel(*dlg) != QDialog::Accepted || dlg->accepted.empty()) return {};
    if (!save) RememberFolder(FolderPart(dlg->accepted.front()));
    return MakeResult(dlg->accepted, dlg->FilterIndex(), readOnly);
}

// Red goes to the low byte: pure red is 0x0000FF and pure blue 0xFF0000. ToQColor is the reverse
// and ignores the top byte.
uint32_t FromQColor(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 | static_cast<uint32_t>(c.blue()) << 16;
}
QColor ToQColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int QtOrientation(const QPrinter& p) {
    return p.pageLayout().orientation() == QPageLayout::Landscape ? vbPRORLandscape : vbPRORPortrait;
}

// Makes the dialog's choice the printer's: device, orientation, copies, file output.
PrinterDialogResult ApplyPrinterChoice(PrinterDialogResult r) {
    PrinterObject& p = Printer();
    // The name is compared without regard to case, so a hook may write it either way.
    if (QString::fromStdString(r.DeviceName).compare(kPdfPrinterName, Qt::CaseInsensitive) == 0) {
        // The PDF device writes the chosen file, else its default one.
        r.Found = SetPrinter(r.DeviceName);
        // A device that was not found leaves the current printer's settings alone; the caller sees
        // Found as false.
        if (r.Found) {
            r.DeviceName = p.DeviceName();
            p.OutputFileName = r.OutputFileName;
        }
    } else if (!r.OutputFileName.empty()) {
        r.Found = true;
        p.OutputFileName = r.OutputFileName;
        r.DeviceName = p.DeviceName();
    } else if (r.DeviceName.empty() || r.DeviceName == p.DeviceName()) {
        r.DeviceName = p.DeviceName();
        r.Found = true;
        // Naming the current device, or none, means printing on it, so a file name left from an
        // earlier choice must go.
        p.OutputFileName.clear();
    } else {
        r.Found = SetPrinter(r.DeviceName);
        if (r.Found) {
            r.DeviceName = p.DeviceName();
            p.OutputFileName.clear();
        }
    }
    // Comes after the device was chosen, so that orientation and copies go to the new printer and
    // not to the one before.
    if (r.Found) {
        p.SetOrientation(r.Orientation);
        p.SetCopies(r.Copies);
    }
    return r;
}

}  // namespace

// Labels and patterns alternate between bars: "Bitmaps|*.bmp|All|*.*" gives two entries.
std::vector<FilterEntry> ParseFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= filter.size()) {
        size_t bar = filter.find('|', start);
        if (bar == std::string::npos) {
            // A bar at the end adds no empty part. Empty parts between bars are kept, since
            // dropping one would shift the pairs after it.
            if (start < filter.size()) parts.push_back(filter.substr(start));
            break;
        }
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FilterEntry> r;
    // A last label without patterns has no partner and is left out.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) r.push_back({parts[i], parts[i + 1]});
    return r;
}

// Gives an extension only when the patterns name exactly one: "*.bmp" gives "bmp", while "*.*",
// "*.bmp;*.jpg" and "*.tar.gz" give nothing. CheckFiles then turns to DefaultExt.
std::string FilterExtension(const FilterEntry& entry) {
    const std::string& p = entry.Patterns;
    if (p.size() < 3 || p.compare(0, 2, "*.") != 0) return {};
    std::string ext = p.substr(2);
    if (ext.find_first_of("*?;. ") != std::string::npos) return {};
    return ext;
}

FileDialogResult ShowOpen(const FileDialogOptions& options) { return RunFileDialog(false, options); }
FileDialogResult ShowSave(const FileDialogOptions& options) { return RunFileDialog(true, options); }

std::array<uint32_t, 16> CustomColors() { return g_custom; }
void SetCustomColors(const std::array<uint32_t, 16>& colors) {
    // The top byte is dropped, so that the stored values are plain colours.
    for (size_t i = 0; i < 16; ++i) g_custom[i] = colors[i] & 0xFFFFFF;
}
// An index outside 0 to 15 reads as white, the same as an unset colour, and setting one does
// nothing.
uint32_t CustomColor(int index) { return index >= 0 && index < 16 ? g_custom[index] : 0xFFFFFF; }
void SetCustomColor(int index, uint32_t color) {
    if (index >= 0 && index < 16) g_custom[index] = color & 0xFFFFFF;
}

ColorDialogResult ShowColor(const ColorDialogOptions& options) {
    // The caller's colour counts only with this flag; otherwise the dialog starts at black.
    const uint32_t initial = (options.Flags & cdlCCRGBInit) ? options.Color & 0xFFFFFF : 0;
    if (CommonDialogHook hook = g_hook) {
        DialogRequest req;
        req.Kind = DialogKind::Color;
        req.Title = options.Title;
        req.Flags = options.Flags;
        req.Color = initial;
        req.CustomColors = g_custom;
        DialogAnswer a = hook(req);
        // Taken before the cancel is looked at: custom colours stay defined even when no colour is
        // chosen, as with the real dialog below.
        if (a.SetCustomColors) SetCustomColors(a.CustomColors);
        if (a.Cancel) return {};
        return {false, a.Color & 0xFFFFFF};
    }
    if (detail::Unanswered("the colour dialog")) return {};
    win::EnsureApplication();
    // Qt keeps its custom colours in one table for the whole program, so ours are copied in before
    // the dialog is made and read back after it closes.
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQColor(g_custom[i]));
    QColorDialog dlg(ToQColor(initial));
    detail::OpenOverOwner(&dlg);
    dlg.setOption(QColorDialog::DontUseNativeDialog, true);
    if (!options.Title.empty()) dlg.setWindowTitle(Q(options.Title));
    int r = detail::ExecAtOwnLevel(dlg);
    // Custom colours the user defined stay, as the dialog keeps them in the caller's array.
    for (int i = 0; i < 16; ++i) g_custom[i] = FromQColor(QColorDialog::customColor(i));
    // Checked only after the custom colours were read back, so a cancel does not lose them.
    if (r != QDialog::Accepted) return {};
    return {false, FromQColor(dlg.selectedColor())};
}

PrinterDialogResult ShowPrinter(const PrinterDialogOptions& options) {
    PrinterObject& prn = Printer();
    // An orientation that is neither of the two, or a copy count below 1, means the printer's
    // current setting.
    const int orientation = options.Orientation == vbPRORPortrait || options.Orientation == vbPRORLandscape
                                ? options.Orientation
                                : prn.Orientation();
    const int copies = options.Copies >= 1 ? options.Copies : prn.Copies();
    if (CommonDialogHook hook = g_hook) {
        DialogRequest req;
        req.Kind = DialogKind::Printer;
        req.Title = "Print";
        req.Flags = options.Flags;
        req.Orientation = orientation;
        req.Copies = copies;
        req.FromPage = options.FromPage;
        req.ToPage = options.ToPage;
        // Asked once only: unlike the file and folder dialogs, no answer here is refused and asked
        // again.
        DialogAnswer a = hook(req);
        if (a.Cancel) return {};
        PrinterDialogResult r;
        r.Cancel = false;
        r.DeviceName = a.DeviceName;
        // What the hook leaves unset falls back to the values the dialog would have started with.
        r.Orientation = a.Orientation == vbPRORPortrait || a.Orientation == vbPRORLandscape ? a.Orientation : orientation;
        r.Copies = a.Copies >= 1 ? a.Copies : copies;
        r.PrintRange = a.PrintRange;
        r.FromPage = a.FromPage;
        r.ToPage = a.ToPage;
        r.Collate = a.Collate;
        // The PDF device's file is its own, not the print-to-file of a printer.
        const bool toPdf = QString::fromStdString(a.DeviceName).compare(kPdfPrinterName, Qt::CaseInsensitive) == 0;
        // The flag that turns off printing to a file drops the file name, except for the PDF
        // device, which needs one to write to.
        r.OutputFileName = (options.Flags & cdlPDDisablePrintToFile) && !toPdf ? std::string() : a.OutputFileName;
        return ApplyPrinterChoice(r);
    }
    if (detail::Unanswered("the printer dialog")) return {};
    win::EnsureApplication();
    QPrinter qp;
    // A device Qt does not know as a printer is shown as PDF output, with its file name or the
    // default one filled in.
    if (QPrinterInfo::printerInfo(Q(prn.DeviceName())).isNull()) {
        qp.setOutputFormat(QPrinter::PdfFormat);
        qp.setOutputFileName(Q(prn.OutputFileName.empty() ? DefaultPdfPath() : prn.OutputFileName));
    } else {
        qp.setPrinterName(Q(prn.DeviceName()));
    }
    qp.setPageOrientation(orientation == vbPRORLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    qp.setCopyCount(copies);
    // The dialog works on qp itself: it starts from the values set there and leaves the user's
    // choice in it, to be read below.
    QPrintDialog dlg(&qp);
    detail::OpenOverOwner(&dlg);
    // The toolkit's file entry is the PDF device, a printer of its own here: always offered.
    QAbstractPrintDialog::PrintDialogOptions opts = QAbstractPrintDialog::PrintShowPageSize |
                                                    QAbstractPrintDialog::PrintCollateCopies |
                                                    QAbstractPrintDialog::PrintToFile;
    if (!(options.Flags & cdlPDNoSelection)) opts |= QAbstractPrintDialog::PrintSelection;
    if (!(options.Flags & cdlPDNoPageNums)) opts |= QAbstractPrintDialog::PrintPageRange;
    dlg.setOptions(opts);
    // Limits are set only when they make a real range; 0 and 0 leave the page numbers unlimited.
    if (options.MinPage >= 1 && options.MaxPage >= options.MinPage) dlg.setMinMax(options.MinPage, options.MaxPage);
    if (options.FromPage >= 1 && options.ToPage >= options.FromPage) qp.setFromTo(options.FromPage, options.ToPage);
    // A range is preselected only when its choice is offered: the option that hides it wins over
    // the flag that asks for it.
    if ((options.Flags & cdlPDSelection) && !(options.Flags & cdlPDNoSelection)) dlg.setPrintRange(QAbstractPrintDialog::Selection);
    else if ((options.Flags & cdlPDPageNums) && !(options.Flags & cdlPDNoPageNums)) dlg.setPrintRange(QAbstractPrintDialog::PageRange);
    if (detail::ExecAtOwnLevel(dlg) != QDialog::Accepted) return {};
    PrinterDialogResult r;
    r.Cancel = false;
    const bool pdf = qp.outputFormat() == QPrinter::PdfFormat;
    r.OutputFileName = pdf ? qp.outputFileName().toStdString() : std::string();
    // PDF output gets the PDF device's name, so that ApplyPrinterChoice takes its PDF branch and
    // keeps the file with that device.
    r.DeviceName = pdf ? std::string(kPdfPrinterName) : qp.printerName().toStdString();
    r.Orientation = QtOrientation(qp);
    r.Copies = qp.copyCount();
    r.Collate = qp.collateCopies();
    switch (dlg.printRange()) {
        case QAbstractPrintDialog::Selection: r.PrintRange = PrintRangeSelection; break;
        case QAbstractPrintDialog::PageRange: r.PrintRange = PrintRangePages; break;
        default: r.PrintRange = PrintRangeAll; break;
    }
    r.FromPage = qp.fromPage();
    r.ToPage = qp.toPage();
    return ApplyPrinterChoice(r);
}

std::string BrowseForFolder(const FolderDialogOptions& options) {
    if (CommonDialogHook hook = g_hook) {
        DialogRequest req;
        req.Kind = DialogKind::Folder;
        req.Title = options.Title;
        req.InitDir = options.InitDir;
        // An empty or missing folder leads to another try; when the attempts run out, the empty
        // result is the same as a cancel.
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            req.Attempt = attempt;
            DialogAnswer a = hook(req);
            if (a.Cancel) return {};
            // Only an existing folder can be confirmed.
            if (a.Folder.empty()) continue;
            // A relative answer is taken from the folder the dialog would open in.
            std::string f = Resolve(BaseFolder(options.InitDir), a.Folder);
            if (win::FolderExists(f)) return f;
        }
        return {};
    }
    if (detail::Unanswered("the folder dialog")) return {};
    auto dlg = BuildFolderDialog(options);
    if (detail::ExecAtOwnLevel(*dlg) != QDialog::Accepted || dlg->selectedFiles().isEmpty()) return {};
    return QDir::cleanPath(dlg->selectedFiles().front()).toStdString();
}

std::string StartFolder() {
    // Looked up each time, since the remembered folder may have been deleted or its drive removed.
    // Then the pictures folder is tried, and the home folder last.
    if (win::FolderExists(LastFolder())) return LastFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && win::FolderExists(pictures.toStdString())) return pictures.toStdString();
    return QDir::homePath().toStdString();
}

void SetStartFolder(const std::string& folder) {
    // A relative folder is fixed to the current directory now, so that a later change of directory
    // does not move it.
    if (!folder.empty()) RememberFolder(QDir::cleanPath(QDir(Q(folder)).absolutePath()).toStdString());
}

void SetCommonDialogHook(CommonDialogHook hook) { g_hook = std::move(hook); }

void ClearFileDialogName() {
    // Works on the newest file dialog, the one on top when several are open, and does nothing when
    // there is none.
    if (g_fileDialogs.empty()) return;
    if (auto* edit = g_fileDialogs.back()->findChild<QLineEdit*>("fileNameEdit")) edit->clear();
}

namespace detail {
// Makes StartFolder fall back to the pictures or home folder, so that one test does not steer the
// next.
void ForgetLastFolder() { LastFolder().clear(); }
// Derives the folder and title as RunFileDialog does, but neither asks the hook nor runs the
// dialog. The caller owns the returned widget and must delete it.
QWidget* BuildFileDialogForTest(bool save, const FileDialogOptions& options) {
    std::string initDir = options.InitDir;
    if (initDir.empty() && options.FileName.find('/') != std::string::npos) initDir = FolderPart(options.FileName);
    const std::string title = !options.Title.empty() ? options.Title : save ? "Save As" : "Open";
    return BuildFileDialog(save, options, title, initDir).release();
}
QWidget* BuildFolderDialogForTest(const FolderDialogOptions& options) { return BuildFolderDialog(options).release(); }
std::vector<std::string> AcceptedFilesForTest(QWidget* dialog) {
    // A null pointer or another kind of widget gives an empty list, the same as a dialog that has
    // accepted nothing yet.
    auto* d = dynamic_cast<FileDialog*>(dialog);
    return d ? d->accepted : std::vector<std::string>();
}
}  // namespace detail

}  // namespace forms
