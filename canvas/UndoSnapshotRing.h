// The undo history of a canvas image as numbered snapshot files: the base 001 and at most ten
// later states 002..011, oldest first. Index is the file of the state the canvas shows, Top the
// highest file of the history; the files above Index up to Top are the redo states. The host
// writes and reads the files (Write, and its own loading of Path(n)) and decides what a step whose
// file could not be written leaves (Lost). The paint document and the frame editor each hold one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class UndoSnapshotRing {
public:
    static constexpr int kFiles = 11;

    // What a step whose snapshot could not be written leaves.
    enum class LostStep {
        // The ring stays where it was; the next step back goes to the newest kept snapshot, and the
        // redo states, which no longer follow from the image, are dropped. Report is told.
        Stay,
        // The ring advances over a number without a file: a step back to it leaves the image as it
        // is, a step forward to it does not move. Nothing is said.
        AdvanceWithoutFile,
    };

    UndoSnapshotRing(std::string prefix, std::string ext) : Prefix(std::move(prefix)), Ext(std::move(ext)) {}

    std::string Prefix, Ext;  // the files are Prefix + "001".."011" + Ext
    int16_t Index = 0, Top = 0;
    LostStep Lost = LostStep::Stay;
    // Writes the image to path; false when the file was not written whole.
    std::function<bool(const std::string& path)> Write;
    // With LostStep::Stay: the step was not kept (path: the file that failed).
    std::function<void(const std::string& path)> Report;
    // Lets the window repaint between the files of a long save.
    std::function<void()> Yield;

    std::string Path(int n) const;
    bool Exists(int n) const;

    // A new newest state from Write: the redo states go, a full history drops 002. False when no
    // step was taken (no prefix, or a failed write under LostStep::Stay). Asked while a step is
    // being taken (from inside its Yield: the image changed meanwhile), the new step is taken from
    // Write once that one has ended.
    bool Save();
    // The same with a file that already holds the image (a snapshot made while it was decoded):
    // the file moves into the ring; on failure it is gone and the step is lost as a failed Write.
    // Asked while a step is being taken, the file goes and the step waits as Save's does.
    bool Adopt(const std::string& written);
    // Undo: back one state; the number to load (the newest kept one after a lost step).
    int StepBack();
    bool CanStepBack() const { return Index > 1 || (StepLost && Index == 1); }
    // Redo: forward one state when its file exists; false when it did not move.
    bool StepForward();
    // Undo All: every later state goes, the base stays alone (Index = Top = 1).
    void UndoAll();
    // Every file goes (each when free: out of the ring at once, freed off the UI thread); the
    // ring starts empty (Index = Top = 0).
    void Reset();
    // Deletes files 001..011 (each when it exists and is free: out of the ring at once, freed off
    // the UI thread); the numbers stay.
    void DeleteAll();

    bool CanUndo() const { return Index > 1; }
    bool CanRedo() const { return Index < Top && Top > 1; }
    // The canvas differs from the newest snapshot (its write failed under LostStep::Stay).
    bool StepLost = false;
    // A save is yielding to the window: commands on the ring must not run meanwhile.
    bool Saving() const { return saving_; }

private:
    void Discard(int n) const;
    void DropAbove(int n) const;
    void Lose(const std::string& path);
    // The step, then those asked while it was being taken.
    bool TakeStep(const std::function<bool(const std::string& staged)>& write);
    bool TakeOneStep(const std::function<bool(const std::string& staged)>& write);
    // A step asked while one was being taken: false when it cannot wait (no Write).
    bool Later();
    bool saving_ = false, later_ = false;
};
