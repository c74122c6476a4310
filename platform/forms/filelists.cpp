// The drive, folder and file list boxes.
#include "platform/forms/filelists.h"

#include <QComboBox>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "platform/forms/widgets_internal.h"
#include "platform/win/files.h"

namespace forms {

namespace {

using detail::Q;

using detail::Sync;

// Falls back to the root when getcwd fails, for instance because the folder was deleted or its
// path needs more than the buffer holds, so the lists have a folder to start on.
std::string WorkingFolder() {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) return buf;
    return "/";
}

// Makes an absolute folder without ".", ".." or doubled "/" (by its text only: a link to a
// parent stays a name, so walking it cannot loop).
bool NormalizeFolder(const std::string& in, std::string& out) {
    // A NUL byte would end the path early once it reaches a system call, so the folder opened
    // would differ from the text examined here.
    if (in.empty() || in.find('\0') != std::string::npos) return false;
    std::string full = in[0] == '/' ? in : WorkingFolder() + "/" + in;
    std::vector<std::string> parts;
    size_t pos = 0;
    // The end of the text counts as a last slash, and pos then steps past size() to stop the loop.
    // "/a/./b/../c" leaves the parts "a" and "c" and gives "/a/c".
    while (pos <= full.size()) {
        size_t slash = full.find('/', pos);
        if (slash == std::string::npos) slash = full.size();
        std::string p = full.substr(pos, slash - pos);
        if (p == "..") {
            // A ".." at the root has nothing to remove and stays at the root.
            if (!parts.empty()) parts.pop_back();
        } else if (!p.empty() && p != ".") {
            parts.push_back(p);
        }
        pos = slash + 1;
    }
    out.clear();
    for (auto& p : parts) out += "/" + p;
    if (out.empty()) out = "/";
    return true;
}

// The root already ends in its slash. A plain join would give "//name", which compares unequal to
// the normalized "/name".
std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// "/", "/a", "/a/b" for "/a/b".
std::vector<std::string> ParentChain(const std::string& path) {
    std::vector<std::string> chain{"/"};
    // Starts after the leading slash, since "/" is already in the chain. Expects a normalized
    // path: a doubled or trailing slash would add a false level.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') chain.push_back(path.substr(0, i));
    if (path != "/") chain.push_back(path);
    return chain;
}

// Letter case ignored; names equal but for case keep a fixed order.
void SortNames(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int c = QString::compare(Q(a), Q(b), Qt::CaseInsensitive);
        // The byte comparison settles ties, so "README" comes before "readme" whatever order the
        // folder listing had.
        return c != 0 ? c < 0 : a < b;
    });
}

bool IsUnder(const std::string& path, const std::string& base) {
    if (base == "/") return !path.empty() && path[0] == '/';
    // The base itself counts as under it. The slash test keeps "/mnt2" from passing as a folder
    // under "/mnt".
    return path == base || (path.size() > base.size() && path.compare(0, base.size(), base) == 0 && path[base.size()] == '/');
}

// Mount table fields escape blanks and backslashes as octal ("\040").
std::string Unescape(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        // All three digits must be present, and the first may be 3 at most, so the value fits a
        // byte (octal 377 is 255). Anything else is copied as it stands.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                // "\134" gives 1*64 + 3*8 + 4 = 92, a backslash. Skipping three here and one in
                // the loop header passes the whole escape, so the decoded backslash cannot begin
                // another.
                r += char((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        r += s[i];
    }
    return r;
}

// Matches the whole type name, case included. A type not in the table, such as tmpfs, is judged by
// its mount point alone in DrivesFromMounts.
bool PseudoFileSystem(const std::string& type) {
    static const char* const kinds[] = {"autofs", "proc", "sysfs", "devpts", "cgroup", "cgroup2", "securityfs",
                                        "debugfs", "tracefs", "fusectl", "binfmt_misc", "mqueue", "hugetlbfs",
                                        "pstore", "bpf", "configfs", "efivarfs", "devtmpfs"};
    for (const char* k : kinds)
        if (type == k) return true;
    return false;
}

std::string HomeFolder() {
    // The home folder is normalized so that it can be compared with mount points as text. An empty
    // result means there is no usable home, and DrivesFromMounts then leaves it out.
    const char* h = std::getenv("HOME");
    std::string home;
    if (h && *h && NormalizeFolder(h, home) && win::FolderExists(home)) return home;
    return "";
}

}  // namespace

// ---- DriveListBox ----

DriveListBox::DriveListBox(Form& parent) : Control(parent) {
    Control::Move(0, 0, 1815, 315);
    // The list must be filled before SetDrive, because DriveOf chooses among drives_; with an
    // empty list it would find only "/".
    Refresh();
    SetDrive(WorkingFolder());  // starts on the working folder's drive, as the current drive
}
// The widget's handlers capture this, so the widget is destroyed while the members they use still
// exist.
DriveListBox::~DriveListBox() { DestroyWidget(); }

// Builds the list from mount table text: the root, then the home folder, then the kept mounts in
// sorted order. With home "/home/u", the line "/dev/sdb1 /media/u/My\040Disk vfat rw 0 0" gives
// "/", "/home/u" and "/media/u/My Disk".
std::vector<std::string> DriveListBox::DrivesFromMounts(const std::string& mountsText, const std::string& home) {
    std::vector<std::string> found;
    size_t pos = 0;
    while (pos < mountsText.size()) {
        size_t end = mountsText.find('\n', pos);
        if (end == std::string::npos) end = mountsText.size();
        std::string line = mountsText.substr(pos, end - pos);
        pos = end + 1;
        std::vector<std::string> f;
        size_t p = 0;
        // Only the first three fields matter: device, mount point and file system type. Trailing
        // blanks add no empty field, so each f entry has at least one character and f[1][0] below
        // can be read.
        while (p < line.size() && f.size() < 3) {
            while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
            size_t q = p;
            while (q < line.size() && line[q] != ' ' && line[q] != '\t') ++q;
            if (q > p) f.push_back(line.substr(p, q - p));
            p = q;
        }
        if (f.size() < 3 || PseudoFileSystem(f[2])) continue;
        std::string mp;
        // NormalizeFolder would resolve a relative name against the working folder, so a mount
        // point that doesn't begin with a slash is dropped.
        if (!NormalizeFolder(Unescape(f[1]), mp) || f[1][0] != '/') continue;
        // Keeps mounts in the usual places for added disks, and those inside the home folder. The
        // home folder itself is left out here as it gets its own entry below, and a home of "/" is
        // ignored because every mount would lie under it.
        bool keep = IsUnder(mp, "/media") || IsUnder(mp, "/mnt") || IsUnder(mp, "/run/media") ||
                    (!home.empty() && home != "/" && IsUnder(mp, home) && mp != home);
        // A folder mounted over more than once has several lines in the table but gets one entry.
        if (keep && std::find(found.begin(), found.end(), mp) == found.end()) found.push_back(mp);
    }
    // Only the mounts are sorted, which leaves the root and the home folder at the top.
    std::sort(found.begin(), found.end());
    std::vector<std::string> drives{"/"};
    if (!home.empty() && home != "/") drives.push_back(home);
    drives.insert(drives.end(), found.begin(), found.end());
    return drives;
}

// If the mount table cannot be opened, the text stays empty and the list comes down to the root
// and the home folder, if there is one.
void DriveListBox::Refresh() {
    std::string text;
    std::ifstream in("/proc/self/mounts");
    std::string line;
    // A mount table is small; a runaway one is cut rather than read without end.
    while (text.size() < (1u << 20) && std::getline(in, line)) text += line + "\n";
    SetDriveList(DrivesFromMounts(text, HomeFolder()));
}

void DriveListBox::SetDriveList(const std::vector<std::string>& drives) {
    // The root is put in first whatever the caller passes, so drives_ is not empty and the
    // fallback to "/" below names a listed drive. A "/" in the caller's list is then skipped as a
    // duplicate.
    drives_.assign(1, "/");
    for (auto& d : drives) {
        std::string n;
        if (d.empty() || d[0] != '/' || !NormalizeFolder(d, n)) continue;
        if (std::find(drives_.begin(), drives_.end(), n) == drives_.end()) drives_.push_back(n);
    }
    // A current drive that has left the list gives way to the root. SetDriveValue redraws the
    // widget itself, so the other branch is needed only when the drive stays.
    if (std::find(drives_.begin(), drives_.end(), drive_) == drives_.end()) SetDriveValue("/");
    else if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}

std::string DriveListBox::List(int i) const { return i >= 0 && i < ListCount() ? drives_[i] : std::string(); }

int DriveListBox::ListIndex() const {
    auto it = std::find(drives_.begin(), drives_.end(), drive_);
    return it == drives_.end() ? -1 : static_cast<int>(it - drives_.begin());
}

// The longest matching drive wins. With "/" and "/home/u" listed, "/home/u/docs" lies under both
// and belongs to "/home/u". A relative or empty folder gives an empty string; the folder need not
// exist.
std::string DriveListBox::DriveOf(const std::string& folder) const {
    std::string n;
    if (folder.empty() || folder[0] != '/' || !NormalizeFolder(folder, n)) return "";
    std::string best = "/";
    for (auto& d : drives_)
        if (IsUnder(n, d) && d.size() > best.size()) best = d;
    return best;
}

// Shared by SetDrive and ShowDriveOf, which differ in whether Change may be raised. The folder
// must exist, and true means it was accepted, even when the drive stays the same.
bool DriveListBox::TakeDriveOf(const std::string& folder, bool raise) {
    std::string n;
    if (folder.empty() || folder[0] != '/' || !NormalizeFolder(folder, n) || !win::FolderExists(n)) return false;
    SetDriveValue(DriveOf(n), raise);
    return true;
}

bool DriveListBox::SetDrive(const std::string& folder) { return TakeDriveOf(folder, true); }

bool DriveListBox::ShowDriveOf(const std::string& folder) { return TakeDriveOf(folder, false); }

bool DriveListBox::SetListIndex(int i) {
    if (i < 0 || i >= ListCount()) return false;
    SetDriveValue(drives_[i]);
    return true;
}

// The comparison comes before drive_ is overwritten, and Change is raised last, so a handler reads
// the new drive and sees the widget already showing it.
void DriveListBox::SetDriveValue(const std::string& d, bool raise) {
    bool changed = raise && d != drive_;
    drive_ = d;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
    if (changed) Change.Raise();
}

QWidget* DriveListBox::CreateWidget(QWidget* parent) {
    auto* c = new QComboBox(parent);
    // Qt sends activated for a user's choice, even of the entry already shown. SetDriveValue
    // compares the drives, so choosing the same one again raises no Change.
    QObject::connect(c, &QComboBox::activated, [this](int i) {
        if (!syncing_) SetListIndex(i);
    });
    return c;
}

void DriveListBox::SyncWidget() {
    auto* c = static_cast<QComboBox*>(widget_);
    c->clear();
    for (auto& d : drives_) c->addItem(Q(d));
    c->setCurrentIndex(ListIndex());
}

// ---- DirListBox ----

DirListBox::DirListBox(Form& parent) : Control(parent) {
    Control::Move(0, 0, 1815, 1665);
    if (!NormalizeFolder(WorkingFolder(), path_)) path_ = "/";
    Read();
}
DirListBox::~DirListBox() { DestroyWidget(); }

// Sorted before it is cut, so an overlong folder keeps the first names in order and not whichever
// the disk returned first. chain_ and subs_ must both come from the same path_, as List and
// SyncWidget combine them.
void DirListBox::Read() {
    chain_ = ParentChain(path_);
    subs_ = win::ListFolders(path_, showHidden_);
    SortNames(subs_);
    if (subs_.size() > size_t(FileListBox::MaxEntries)) subs_.resize(FileListBox::MaxEntries);
}

// Tests the folder before touching any member, so a refusal leaves the list as it was. Naming the
// open folder again re-reads it without raising Change.
bool DirListBox::SetPath(const std::string& folder) {
    std::string n;
    if (!NormalizeFolder(folder, n) || !win::FolderReadable(n)) return false;
    bool changed = n != path_;
    path_ = n;
    // Index -1 is the open folder itself, the row just above its first sub-folder.
    listIndex_ = -1;
    topIndex_ = 0;
    Read();
    ShowList();
    if (changed) Change.Raise();
    return true;
}

// Negative indexes count upwards from the open folder: in "/a/b", -1 is "/a/b" and -2 is "/a".
// Indexes from 0 are the sub-folders, returned as full paths.
std::string DirListBox::List(int i) const {
    if (i < 0) {
        int k = -i;
        return k <= ParentCount() ? chain_[chain_.size() - k] : std::string();
    }
    return i < ListCount() ? Join(path_, subs_[i]) : std::string();
}

bool DirListBox::SetListIndex(int i) {
    if (i < -ParentCount() || i >= ListCount()) return false;
    bool changed = i != listIndex_;
    listIndex_ = i;
    // Only the chosen row moves: a list filled anew under the user's press would lose the item
    // pressed, and the double-click that follows would open nothing.
    if (widget_) {
        Sync g(syncing_);
        // Rows count from the top, while indexes count from the first sub-folder. With three
        // parent rows, index -1 is row 2 and index 0 is row 3.
        static_cast<QListWidget*>(widget_)->setCurrentRow(listIndex_ + ParentCount());
    }
    if (changed) Click.Raise();
    return true;
}

// The chosen row is kept by its number and not by its name, and is given up only when the list has
// become too short for it.
void DirListBox::Refresh() {
    Read();
    if (listIndex_ >= ListCount()) listIndex_ = -1;
    if (topIndex_ >= ParentCount() + ListCount()) topIndex_ = 0;
    ShowList();
}

void DirListBox::SetShowHidden(bool v) {
    if (v == showHidden_) return;
    showHidden_ = v;
    Refresh();
}

// Unlike the list index, this counts rows from the top, so 0 is the "/" row and the parent folders
// are included.
void DirListBox::SetTopIndex(int i) {
    if (i < 0 || i >= ParentCount() + ListCount()) return;
    topIndex_ = i;
    ShowList();
}

void DirListBox::OpenEntry(int i) {
    if (i < -ParentCount() || i >= ListCount()) return;
    // The path is kept in a copy because SetPath replaces the lists it was built from, and the
    // message needs it after a refusal.
    if (const std::string folder = List(i); !SetPath(folder)) {
        MsgBox(folder + "\r\n" +
                   (win::FolderExists(folder) ? "You have no permission to read this folder, so it cannot be opened."
                                              : "This folder no longer exists."),
               vbExclamation | vbOKOnly);
    }
    // Raised after the attempt to open, whether or not it succeeded; after a success the handler
    // already sees the new folder.
    DblClick.Raise();
}

void DirListBox::ShowList() {
    if (!widget_) return;
    Sync g(syncing_);
    SyncWidget();
}

QWidget* DirListBox::CreateWidget(QWidget* parent) {
    auto* l = detail::NewListWidget(parent, syncing_);
    detail::OnCurrentRowChanged(l, [this](int r) {
        // A negative row means that the list has no current row, which is not a choice by the
        // user.
        if (!syncing_ && r >= 0) SetListIndex(r - ParentCount());
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, [this, l](QListWidgetItem* it) {
        if (!syncing_) OpenEntry(l->row(it) - ParentCount());
    });
    return l;
}

void DirListBox::SyncWidget() {
    auto* l = static_cast<QListWidget*>(widget_);
    l->clear();
    // The open folders indented one step per level, the sub-folders one step below the last.
    for (size_t k = 0; k < chain_.size(); ++k) {
        const std::string& p = chain_[k];
        // The root has no name after its slash, so it is shown as "/" itself.
        std::string name = p == "/" ? "/" : p.substr(p.rfind('/') + 1);
        // For "/a/b" the rows are "/", then "a" after two blanks and "b" after four; the
        // sub-folders follow after six.
        l->addItem(QString(int(k) * 2, ' ') + Q(name));
    }
    QString indent(int(chain_.size()) * 2, ' ');
    for (auto& s : subs_) l->addItem(indent + Q(s));
    l->setCurrentRow(listIndex_ + ParentCount());
    if (topIndex_ < l->count()) l->scrollToItem(l->item(topIndex_), QAbstractItemView::PositionAtTop);
}

// ---- FileListBox ----

namespace {
// Mouse events of the list's viewport: the toolkit's MouseDown/Move/Up and the clicks, so that
// the selection follows the same rules whether the user or a test clicks.
class FileListMouse : public QObject {
public:
    // The list is this object's parent, so Qt deletes the filter together with it.
    FileListMouse(FileListBox& box, QListWidget* list) : QObject(list), box_(box), list_(list) {}

protected:
    // Returning true keeps an event from the list widget, so presses and double-clicks change the
    // selection only through ClickItem and DoubleClickItem. Events other than the four mouse kinds
    // pass through untouched.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: break;
        default: return false;
        }
        auto* m = static_cast<QMouseEvent*>(e);
        QPointF vp = m->position();
        // The event's position is relative to the viewport, while the control's events report
        // twips from the corner of the whole list, frame included. itemAt below wants viewport
        // pixels and so takes the unmapped point.
        QPoint w = list_->viewport()->mapTo(list_, vp.toPoint());
        float x = static_cast<float>(PixelsToTwips(w.x())), y = static_cast<float>(PixelsToTwips(w.y()));
        int shift = detail::ShiftBits(m->modifiers());
        QListWidgetItem* it = list_->itemAt(vp.toPoint());
        int row = it ? list_->row(it) : -1;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            // MouseDown comes before the Click that the same press causes. Its handler may change
            // the list, and ClickItem checks the row against the list as it then is.
            box_.MouseDown.Raise(detail::ButtonBits(m->button()), shift, x, y);
            if (m->button() == Qt::LeftButton && row >= 0) {
                list_->setFocus();
                box_.ClickItem(row, shift);
            }
            return true;
        case QEvent::MouseButtonDblClick:
            if (m->button() == Qt::LeftButton && row >= 0) box_.DoubleClickItem(row);
            return true;
        case QEvent::MouseButtonRelease:
            box_.MouseUp.Raise(detail::ButtonBits(m->button()), shift, x, y);
            return true;
        default:
            // A move has no single button that caused it, so the buttons held down are reported.
            box_.MouseMove.Raise(detail::ButtonBits(m->buttons()), shift, x, y);
            return m->buttons() != Qt::NoButton;  // no drag selection of Qt's own
        }
    }

private:
    FileListBox& box_;
    QListWidget* list_;
};
}  // namespace

FileListBox::FileListBox(Form& parent) : Control(parent) {
    Control::Move(0, 0, 1815, 1650);
    if (!NormalizeFolder(WorkingFolder(), path_)) path_ = "/";
    Read();
}
FileListBox::~FileListBox() { DestroyWidget(); }

// Refills names_ for the folder, pattern and filters, and clears the selection, list index and
// anchor, which are positions in the old list. selected_ must keep one entry per name. A folder
// that is gone gives an empty list.
void FileListBox::Read() {
    names_.clear();
    if (win::FolderExists(path_)) {
        for (auto& n : win::ListFiles(path_, pattern_, hidden_)) {
            bool h = n[0] == '.';
            int32_t a = win::GetAttr(Join(path_, n));
            if (a < 0) continue;  // went away while reading
            bool ro = (a & win::vbReadOnly) != 0;
            if ((h && !hidden_) || (ro && !readOnly_)) continue;
            // Hidden and read-only files whose flag is off are already out. With normal_ and
            // archive_ both off, a plain writable file is dropped too, while a read-only one stays
            // if readOnly_ is on.
            if (normal_ || archive_ || (h && hidden_) || (ro && readOnly_)) names_.push_back(n);
        }
    }
    SortNames(names_);
    if (names_.size() > size_t(MaxEntries)) names_.resize(MaxEntries);
    selected_.assign(names_.size(), false);
    listIndex_ = -1;
    anchor_ = -1;
    if (topIndex_ >= ListCount()) topIndex_ = 0;
}

// Callers pass true when the names or the selection mode changed, which needs a full refill.
// Otherwise only the marks, the current row and the scroll position are brought into line.
void FileListBox::ShowList(bool items) {
    if (!widget_) return;
    Sync g(syncing_);
    auto* l = static_cast<QListWidget*>(widget_);
    if (items || l->count() != ListCount()) {
        SyncWidget();
        return;
    }
    // A long list is not rebuilt for a click.
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected() != selected_[i]) l->item(i)->setSelected(selected_[i]);
    // NoUpdate moves the current row without touching the selection; a plain setCurrentRow would
    // alter the marks just set.
    if (listIndex_ >= 0) l->setCurrentRow(listIndex_, QItemSelectionModel::NoUpdate);
    if (topIndex_ < l->count()) l->scrollToItem(l->item(topIndex_), QAbstractItemView::PositionAtTop);
}

bool FileListBox::SetPath(const std::string& folder) {
    std::string n;
    if (!NormalizeFolder(folder, n) || !win::FolderExists(n)) return false;
    bool changed = n != path_;
    path_ = n;
    topIndex_ = 0;
    Read();
    ShowList(true);
    if (changed) PathChange.Raise();
    return true;
}

bool FileListBox::SetPattern(const std::string& patterns) {
    // A pattern applies to names within one folder, so a slash has no place in it.
    if (patterns.find('/') != std::string::npos || patterns.find('\0') != std::string::npos) return false;
    bool changed = patterns != pattern_;
    pattern_ = patterns;
    topIndex_ = 0;
    Read();
    ShowList(true);
    if (changed) PatternChange.Raise();
    return true;
}

std::string FileListBox::FileName() const { return List(listIndex_); }

bool FileListBox::SetFileName(const std::string& name) {
    if (name.empty()) return false;
    std::string leaf = name;
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        std::string folder;
        // For "/x" the text before the slash is empty, which NormalizeFolder refuses, so the root
        // is passed instead. A relative folder part counts from the working folder, not from
        // path_.
        if (!NormalizeFolder(slash == 0 ? "/" : name.substr(0, slash), folder) || !win::FolderExists(folder)) return false;
        if (folder != path_) SetPath(folder);  // the same folder keeps its selection
        leaf = name.substr(slash + 1);
        if (leaf.empty()) return true;
    }
    if (leaf.find_first_of("*?") != std::string::npos) return SetPattern(leaf);
    int found = -1;
    // An exact match is sought first. With "A.txt" and "a.txt" both listed, a search that ignored
    // case from the start would answer "a.txt" with "A.txt", which sorts first.
    for (int i = 0; i < ListCount() && found < 0; ++i)
        if (names_[i] == leaf) found = i;
    for (int i = 0; i < ListCount() && found < 0; ++i)
        if (QString::compare(Q(names_[i]), Q(leaf), Qt::CaseInsensitive) == 0) found = i;
    if (found < 0) return false;
    std::vector<bool> only(names_.size(), false);
    only[found] = true;
    bool changed = found != listIndex_ || only != selected_;
    selected_ = only;
    listIndex_ = anchor_ = found;
    ShowList(false);
    if (changed) Click.Raise();
    return true;
}

std::string FileListBox::List(int i) const { return i >= 0 && i < ListCount() ? names_[i] : std::string(); }

// An index of -1 clears the choice. In mode 1 only the list index moves and the marks stay; in the
// other modes the entry becomes the sole selection and the anchor for later ranges.
bool FileListBox::SetListIndex(int i) {
    if (i < -1 || i >= ListCount()) return false;
    bool changed = i != listIndex_;
    listIndex_ = i;
    if (multiSelect_ != 1) {
        std::vector<bool> only(names_.size(), false);
        if (i >= 0) only[i] = true;
        // In mode 2 the index may stay the same while other marked entries are dropped, and that
        // counts as a change too.
        changed = changed || only != selected_;
        selected_ = only;
        anchor_ = i;
    }
    ShowList(false);
    if (changed) Click.Raise();
    return true;
}

bool FileListBox::Selected(int i) const { return i >= 0 && i < ListCount() && selected_[i]; }

void FileListBox::SetSelected(int i, bool v) {
    if (i < 0 || i >= ListCount()) return;
    // With single selection the mark and the list index go together, so the work is left to
    // SetListIndex. Unmarking an entry that isn't chosen does nothing.
    if (multiSelect_ == 0) {
        if (v) SetListIndex(i);
        else if (selected_[i]) SetListIndex(-1);
        return;
    }
    if (selected_[i] == v) return;
    selected_[i] = v;
    ShowList(false);
    Click.Raise();
}

int FileListBox::SelCount() const { return static_cast<int>(std::count(selected_.begin(), selected_.end(), true)); }

void FileListBox::SetMultiSelect(int v) {
    if (v < 0 || v > 2 || v == multiSelect_) return;
    multiSelect_ = v;
    selected_.assign(names_.size(), false);
    listIndex_ = anchor_ = -1;
    // A full refill is needed because SyncWidget is where the widget gets its selection mode.
    ShowList(true);
}

void FileListBox::SetTopIndex(int i) {
    if (i < 0 || i >= ListCount()) return;
    bool changed = i != topIndex_;
    topIndex_ = i;
    ShowList(false);
    if (changed) Scroll.Raise();
}

// Restores the selection and list index by name, since rows shift: if "a" appears before a chosen
// "b", the mark moves from row 0 to row 1. Everything is saved before Read clears it, and no Click
// is raised.
void FileListBox::Refresh() {
    std::vector<std::string> chosen;
    for (int i = 0; i < ListCount(); ++i)
        if (selected_[i]) chosen.push_back(names_[i]);
    std::string focus = FileName();
    int top = topIndex_;
    Read();
    for (int i = 0; i < ListCount(); ++i) {
        if (std::find(chosen.begin(), chosen.end(), names_[i]) != chosen.end()) selected_[i] = true;
        if (names_[i] == focus) listIndex_ = anchor_ = i;
    }
    topIndex_ = top < ListCount() ? top : 0;
    ShowList(true);
}

// The flag is a reference to one of the filter members, so the new value must be stored before
// Refresh reads the folder by it.
void FileListBox::SetFilter(bool& flag, bool v) {
    if (flag == v) return;
    flag = v;
    Refresh();
}
void FileListBox::SetArchive(bool v) { SetFilter(archive_, v); }
void FileListBox::SetHidden(bool v) { SetFilter(hidden_, v); }
void FileListBox::SetNormal(bool v) { SetFilter(normal_, v); }
void FileListBox::SetReadOnly(bool v) { SetFilter(readOnly_, v); }
void FileListBox::SetSystem(bool v) { SetFilter(system_, v); }

void FileListBox::ClickItem(int i, int shift) {
    if (i < 0 || i >= ListCount() || !Enabled()) return;
    if (multiSelect_ == 0) {
        // A click on the chosen entry still reports itself.
        bool same = listIndex_ == i;
        // SetListIndex raises Click itself when the choice moves; the extra raise covers the
        // repeated click.
        SetListIndex(i);
        if (same) Click.Raise();
        return;
    }
    // Ctrl is tested before Shift, so both together toggle the one entry.
    if (multiSelect_ == 1 || (shift & vbCtrlMask)) {
        selected_[i] = !selected_[i];
        anchor_ = i;
    } else if ((shift & vbShiftMask) && anchor_ >= 0) {
        selected_.assign(names_.size(), false);
        // The anchor may lie on either side and doesn't move. With the anchor at 5, a Shift click
        // on 2 marks 2 to 5, and a following one on 7 marks 5 to 7.
        for (int k = std::min(anchor_, i); k <= std::max(anchor_, i); ++k) selected_[k] = true;
    } else {
        selected_.assign(names_.size(), false);
        selected_[i] = true;
        anchor_ = i;
    }
    listIndex_ = i;
    ShowList(false);
    Click.Raise();
}

void FileListBox::DoubleClickItem(int i) {
    if (i < 0 || i >= ListCount() || !Enabled()) return;
    // The first press has already been through ClickItem. In mode 1 it may have unmarked the
    // entry, and this second click marks it again before DblClick is raised.
    if (multiSelect_ == 0 ? listIndex_ != i : !selected_[i]) ClickItem(i);
    DblClick.Raise();
}

int FileListBox::ItemAt(float x, float y) {
    if (!widget_) return -1;
    auto* l = static_cast<QListWidget*>(widget_);
    // Reverses the mapping in FileListMouse: twips from the list's corner back to viewport pixels.
    QPoint p = l->viewport()->mapFrom(l, QPoint(TwipsToPixels(int(x)), TwipsToPixels(int(y))));
    QListWidgetItem* it = l->itemAt(p);
    return it ? l->row(it) : -1;
}

QWidget* FileListBox::CreateWidget(QWidget* parent) {
    auto* l = detail::NewListWidget(parent, syncing_);
    // Without tracking, Qt reports moves only while a button is held, and MouseMove would be
    // missed for a plain hover.
    l->setMouseTracking(true);
    l->viewport()->setMouseTracking(true);
    l->viewport()->installEventFilter(new FileListMouse(*this, l));
    // The keyboard moves the current row; the mouse goes through the filter above.
    detail::OnCurrentRowChanged(l, [this](int r) {
        if (syncing_ || r < 0 || r == listIndex_) return;
        // In mode 1 ClickItem would toggle each entry the arrow keys pass over, so only the list
        // index follows the keyboard.
        if (multiSelect_ == 1) SetListIndex(r);
        else ClickItem(r);
    });
    QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, [this, l](int) {
        // The bar also reports scrolling done by ShowList. Skipping it leaves SetTopIndex to raise
        // Scroll once, by itself.
        if (syncing_) return;
        QListWidgetItem* it = l->itemAt(0, 0);
        int top = it ? l->row(it) : 0;
        if (top != topIndex_) {
            topIndex_ = top;
            Scroll.Raise();
        }
    });
    return l;
}

void FileListBox::SyncWidget() {
    auto* l = static_cast<QListWidget*>(widget_);
    // The mode is set before the entries are marked, so the marks are made under the new mode's
    // rules.
    l->setSelectionMode(multiSelect_ == 0   ? QAbstractItemView::SingleSelection
                        : multiSelect_ == 1 ? QAbstractItemView::MultiSelection
                                            : QAbstractItemView::ExtendedSelection);
    l->clear();
    for (size_t i = 0; i < names_.size(); ++i) {
        // Constructing the item with the list as its parent appends it and makes the list its
        // owner; clear() deletes it.
        auto* it = new QListWidgetItem(Q(names_[i]), l);
        it->setSelected(selected_[i]);
    }
    if (listIndex_ >= 0) l->setCurrentRow(listIndex_, QItemSelectionModel::NoUpdate);
    if (topIndex_ < l->count()) l->scrollToItem(l->item(topIndex_), QAbstractItemView::PositionAtTop);
}

}  // namespace forms
