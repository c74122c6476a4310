// The undo ring's files: saving a state, stepping back and forward, dropping and losing states.
#include "canvas/UndoSnapshotRing.h"

#include <cstdio>

#include "app/basOrvikMain.h"
#include "canvas/undo_snapshot_file.h"

namespace {

struct SavingFlag {
    explicit SavingFlag(bool& f) : f_(f) { f_ = true; }
    ~SavingFlag() { f_ = false; }
    bool& f_;
};

}  // namespace

std::string UndoSnapshotRing::Path(int n) const {
    char num[8];
    std::snprintf(num, sizeof num, "%03d", n);
    return Prefix + num + Ext;
}

bool UndoSnapshotRing::Exists(int n) const { return basOrvikMain::FileExists(Path(n)); }

// A snapshot leaves the ring at once; its blocks are freed off the UI thread.
void UndoSnapshotRing::Discard(int n) const {
    const std::string path = Path(n);
    if (basOrvikMain::FileExists(path) && !basOrvikMain::IsFileProtected(path)) DiscardFileLater(path);
}

void UndoSnapshotRing::DropAbove(int n) const {
    for (int k = n + 1; k <= kFiles; ++k) Discard(k);
}

void UndoSnapshotRing::Lose(const std::string& path) {
    // The canvas now differs from the newest snapshot: the next step back goes to that one, and
    // the states a step forward could reach no longer follow from the image.
    StepLost = Index >= 1;
    DropAbove(Index);
    if (Top > Index) Top = Index;
    if (Report) Report(path);
}

bool UndoSnapshotRing::Save() {
    if (Prefix.empty() || !Write) return false;
    if (saving_) return Later();
    return TakeStep(Write);
}

bool UndoSnapshotRing::Later() {
    if (!Write) return false;
    later_ = true;
    return true;
}

bool UndoSnapshotRing::Adopt(const std::string& written) {
    if (Prefix.empty() || saving_) {
        std::remove(written.c_str());
        return !Prefix.empty() && Later();
    }
    return TakeStep([&written](const std::string& staged) {
        if (std::rename(written.c_str(), staged.c_str()) == 0) return true;
        std::remove(written.c_str());
        return false;
    });
}

bool UndoSnapshotRing::TakeStep(const std::function<bool(const std::string& staged)>& write) {
    later_ = false;
    const bool taken = TakeOneStep(write);
    // The image changed while the step yielded: its state is the newest step now.
    while (later_ && Write) {
        later_ = false;
        TakeOneStep(Write);
    }
    later_ = false;
    return taken;
}

bool UndoSnapshotRing::TakeOneStep(const std::function<bool(const std::string& staged)>& write) {
    SavingFlag saving(saving_);
    // Written aside first: a failed write leaves every file of the ring holding what it held.
    const std::string staged = Prefix + "new" + Ext;
    // The redo state this step replaces lends its file: overwriting it costs less than freeing it
    // and allocating a new one (a failed write loses only that state, which goes anyway).
    if (Index < kFiles && Top > Index && !basOrvikMain::FileExists(staged))
        std::rename(Path(Index + 1).c_str(), staged.c_str());
    bool written = write(staged);
    if (!written) {
        basOrvikMain::DeleteFileIfFree(staged);
        if (Lost == LostStep::Stay) {
            Lose(staged);
            return false;
        }
    }
    if (Yield) Yield();
    if (Index >= kFiles) {
        // 002 goes, 003..011 become 002..010: renames, no copies.
        for (int n = 2; n <= kFiles; ++n) {
            Discard(n);
            if (n <= kFiles - 1 && Exists(n + 1)) std::rename(Path(n + 1).c_str(), Path(n).c_str());
            if (Yield) Yield();
        }
        Index = kFiles - 1;
    }
    const std::string target = Path(Index + 1);
    // A redo state the new step replaces goes first, so that the rename has nothing to free; and
    // a step without a file never leaves an older state under its number.
    Discard(Index + 1);
    if (written && std::rename(staged.c_str(), target.c_str()) != 0) {
        basOrvikMain::DeleteFileIfFree(staged);
        if (Lost == LostStep::Stay) {
            Lose(target);
            return false;
        }
    }
    StepLost = false;
    Index = static_cast<int16_t>(Index + 1);
    Top = Index;
    DropAbove(Top);
    return true;
}

int UndoSnapshotRing::StepBack() {
    // After a lost step the newest snapshot is the state to go back to.
    if (!StepLost) Index = static_cast<int16_t>(Index - 1);
    StepLost = false;
    return Index;
}

bool UndoSnapshotRing::StepForward() {
    if (!CanRedo() || !Exists(Index + 1)) return false;
    Index = static_cast<int16_t>(Index + 1);
    return true;
}

void UndoSnapshotRing::UndoAll() {
    for (int n = 2; n <= kFiles; ++n) Discard(n);
    Index = Top = 1;
    StepLost = false;
}

void UndoSnapshotRing::DeleteAll() {
    // Without a prefix the names would fall in the working folder.
    if (Prefix.empty()) return;
    // Gone from their names at once, freed off the UI thread: closing a window over a large
    // image does not wait for its snapshots' pages to be given back.
    for (int n = 1; n <= kFiles; ++n) Discard(n);
}

void UndoSnapshotRing::Reset() {
    // Opening a picture over a large one does not wait for the old snapshots' pages either.
    DeleteAll();
    Index = Top = 0;
    StepLost = false;
}
