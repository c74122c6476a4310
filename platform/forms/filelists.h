// The drive, folder and file list boxes. Drives are the root, the user's home and the mounted
// volumes; folders and files are read by name only (one level, no recursion), so neither
// symbolic-link loops nor huge folders can hold them up. Setters that can fail return false and
// leave the value as it was.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace forms {

// Starts on the drive of the working folder.
class DriveListBox : public Control {
public:
    explicit DriveListBox(Form& parent);
    ~DriveListBox() override;

    // The current drive: its folder ("/", the home, a mount point).
    const std::string& Drive() const { return drive_; }
    // Takes the drive that holds the folder given (the longest listed drive it lies in); false
    // when it is not an existing absolute folder. Raises Change on a real change.
    bool SetDrive(const std::string& folder);
    // The same without raising Change: a drive box that follows its folder list shows with it the
    // drive the list has reached (a folder list can climb out of its drive), so that its own
    // Change, which moves the folder list, never runs for it.
    bool ShowDriveOf(const std::string& folder);
    // The listed drive that holds an absolute folder ("/" at least), by its text; "" for one that
    // is not absolute.
    std::string DriveOf(const std::string& folder) const;
    std::string List(int i) const;
    int ListCount() const { return static_cast<int>(drives_.size()); }
    int ListIndex() const;
    // The user's choice: any listed drive, even one that went away since the list was read (the
    // folder list then refuses it). Raises Change on a real change.
    bool SetListIndex(int i);
    // Reads the drives again from the system.
    void Refresh();
    // Replaces the listed drives ("/" is always kept first); the current drive stays when still
    // listed, else it becomes "/".
    void SetDriveList(const std::vector<std::string>& drives);
    // The drives of a mount table in /proc/self/mounts form: "/", the home when given, then the
    // mount points under /media, /mnt, /run/media and the home, sorted.
    static std::vector<std::string> DrivesFromMounts(const std::string& mountsText, const std::string& home);
    basic::Event<> Change;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;

private:
    void SetDriveValue(const std::string& d, bool raise = true);
    bool TakeDriveOf(const std::string& folder, bool raise);
    std::vector<std::string> drives_;
    std::string drive_ = "/";
};

class DirListBox : public Control {
public:
    explicit DirListBox(Form& parent);
    ~DirListBox() override;

    // The current folder, absolute, without a trailing "/" (except the root).
    const std::string& Path() const { return path_; }
    // False for a folder that does not exist or whose entries the user may not read; relative
    // folders are taken from the working folder. Raises Change when the folder differs; the same
    // folder is read again quietly.
    bool SetPath(const std::string& folder);
    // Entries (at most FileListBox::MaxEntries sub-folders): -1 the current folder, -2 its parent and so on up to the root; 0 .. ListCount - 1
    // the sub-folders, sorted with letter case ignored. Full paths; "" out of range.
    std::string List(int i) const;
    int ListCount() const { return static_cast<int>(subs_.size()); }
    // The chosen entry (-1 after each change of Path); choosing does not change Path.
    int ListIndex() const { return listIndex_; }
    // Raises Click on a real change; false out of range.
    bool SetListIndex(int i);
    // The number of entries above the sub-folders (the current folder and its parents).
    int ParentCount() const { return static_cast<int>(chain_.size()); }
    void Refresh();
    // Folders whose name starts with "." are left out unless ShowHidden.
    bool ShowHidden() const { return showHidden_; }
    void SetShowHidden(bool v);
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int i);
    // The user double-clicks an entry: Path becomes it (and DblClick is raised). A folder that
    // cannot be opened is not: the user is told why (no permission to read it, or gone).
    void OpenEntry(int i);
    basic::Event<> Change, Click, DblClick;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;

private:
    void Read();
    void ShowList();
    std::string path_;
    std::vector<std::string> chain_;  // root first, the current folder last
    std::vector<std::string> subs_;   // names
    int listIndex_ = -1, topIndex_ = 0;
    bool showHidden_ = false;
};

class FileListBox : public Control {
public:
    explicit FileListBox(Form& parent);
    ~FileListBox() override;

    const std::string& Path() const { return path_; }
    // False for a folder that does not exist. Raises PathChange when the folder differs; the same
    // folder is read again quietly. The selection is cleared.
    bool SetPath(const std::string& folder);
    // Patterns separated by ";", "*" and "?" as wildcards, letter case ignored. A pattern with a
    // "/" is refused. Raises PatternChange when it differs.
    const std::string& Pattern() const { return pattern_; }
    bool SetPattern(const std::string& patterns);
    // The selected name (ListIndex), "" when none.
    std::string FileName() const;
    // A name selects that file (an exact name first, else one that differs only in letter case);
    // a folder part changes Path first when it differs; a name with "*" or "?" changes Pattern.
    // False when the folder is missing or the file is not listed.
    bool SetFileName(const std::string& name);

    std::string List(int i) const;
    int ListCount() const { return static_cast<int>(names_.size()); }
    int ListIndex() const { return listIndex_; }
    // Raises Click on a real change (-1 clears); false out of range. With MultiSelect 2 the entry
    // also becomes the only selected one.
    bool SetListIndex(int i);
    bool Selected(int i) const;
    // Raises Click when the selection changes.
    void SetSelected(int i, bool v);
    int SelCount() const;
    // 0 single, 1 simple (each click toggles), 2 extended (Shift and Ctrl); a change clears the
    // selection. Other values are ignored.
    int MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(int v);
    int TopIndex() const { return topIndex_; }
    // Raises Scroll on a real change.
    void SetTopIndex(int i);
    // Reads the folder again; the selected name stays selected while it is still listed.
    void Refresh();

    // The attribute filters: hidden = a name starting with ".", read-only = no write permission
    // for the user; every other regular file is both normal and archived. A file is listed when
    // each of its special attributes is allowed and it is either asked for by one of them or
    // Normal or Archive is on. System matches nothing here.
    bool Archive() const { return archive_; }
    bool Hidden() const { return hidden_; }
    bool Normal() const { return normal_; }
    bool ReadOnly() const { return readOnly_; }
    bool System() const { return system_; }
    void SetArchive(bool v);
    void SetHidden(bool v);
    void SetNormal(bool v);
    void SetReadOnly(bool v);
    void SetSystem(bool v);

    // The user clicks entry i with the shift bits (vbShiftMask, vbCtrlMask) as the selection
    // mode reads them; raises Click once when the selection changed.
    void ClickItem(int i, int shift = 0);
    // The user double-clicks entry i: it is selected, then DblClick.
    void DoubleClickItem(int i);
    // The entry under a point of the list (twips), -1 when none (or no widget yet).
    int ItemAt(float x, float y);

    // At most this many names are listed (the index is 16-bit, as in the classic control).
    static constexpr int MaxEntries = 32767;

    basic::Event<> Click, DblClick, PathChange, PatternChange, Scroll;
    // Button, Shift, X, Y in twips from the list's corner.
    MouseEvent MouseDown, MouseMove, MouseUp;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;

private:
    friend class FileListWidgetAccess;
    void Read();
    // items: the names changed too, not only the selection.
    void ShowList(bool items);
    void SetFilter(bool& flag, bool v);
    std::vector<bool> selected_;
    std::vector<std::string> names_;
    std::string path_;
    std::string pattern_ = "*.*";
    int listIndex_ = -1, topIndex_ = 0, anchor_ = -1;
    int multiSelect_ = 0;
    bool archive_ = true, hidden_ = false, normal_ = true, readOnly_ = true, system_ = false;
};

}  // namespace forms
