// Program-wide state of basOrvikMDIPublic: the option flags of the Options menus, the table of
// document windows and the supported-extension lists with the Open filter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/IPaintDocument.h"

namespace basOrvikMDIPublic {

// ---- Options (persisted ones through the settings file by the main window) ----
inline int16_t SDIOnly = 0;
inline int16_t WatchRAM = 0;             // 0 off, 1..4 below 10000..40000 KB free
inline int16_t RemindColorSetting = 0;
inline int16_t ThumbnailsInPanel = 0;    // 0..2: 32, 40, 48
inline int16_t FitInEvenIfSmaller = 0;
inline int16_t JPGAddBackEXIF = 0;
inline int16_t ShowPixelRGB = 0;
inline int32_t GripsForResizeByEdgeDragging = 0;  // 0 all, 1 mid points, 2 none
inline int16_t NoMusicDuringSlideShow = 0;
inline int16_t TurnOnXYlines = 0;
// This run only.
inline int16_t ShowRulers = 0;
inline int32_t RulerUnit = 0;  // 0 pixels, 1 inches, 2 centimetres
inline int16_t UseAlternativeRegionMarquee = 0;
inline int16_t SuspendCanvasResizeByEdgeDragging = 0;
inline int16_t SuspendRegionResizeByEdgeDragging = 0;
inline int16_t SharpCornersInsideUnfilledRectangle = 0;
// The glass list's index + 2; the list starts at index 1.
inline int16_t MagnifyGlassFactor = 3;
inline int16_t ClosingAll = 0;

// ---- Supported extensions and the Open filter (filled by BuildFileFilters) ----
inline std::string SupportedPatterns;
inline std::string SupportedPatternsNoTIFF;
inline std::string SupportedPatternsBasic;
inline std::string OpenDialogFilter;

// ---- The table of document windows ----
struct DocumentSlot {
    int16_t Dirty = 0;    // -1: unsaved changes
    int16_t Deleted = 0;  // -1: the slot is free
};

// Makes a fresh, not yet shown document window. The program registers its paint document window
// at start-up, tests their own; without one the table makes blank windows that only keep their
// slot's state.
using PaintWindowFactory = std::function<std::unique_ptr<IPaintDocument>()>;
void SetPaintWindowFactory(PaintWindowFactory factory);  // nullptr: blank windows again

// The window objects of the slots. Reading a slot that holds no object yet makes one first.
class PaintWindowTable {
public:
    IPaintDocument& operator()(int n) { return *At(n); }
    IPaintDocument& operator[](int n) { return *At(n); }
    // nullptr when n is no slot.
    IPaintDocument* Window(int n);
    // Whether slot n already holds a window object (no object is made).
    bool Holds(int n) const;
    int Count() const { return static_cast<int>(items_.size()); }
    int UBound() const { return Count() - 1; }
    bool Empty() const { return items_.empty(); }
    void Resize(int count);
    // Drops every slot; the old windows are freed once their code has returned to the event loop
    // (forms::FreeLater), or by FreeRetiredPaintWindows.
    void Clear();

private:
    IPaintDocument* At(int n);
    std::vector<std::unique_ptr<IPaintDocument>> items_;
};

inline PaintWindowTable PaintWindows;
inline std::vector<DocumentSlot> DocumentStates;

// The slot number a window's tag names, or -1 when the tag is no slot of the table.
int SlotFromTag(const std::string& tag);
// Dirty of the slot named by tag; nothing when it names no slot.
void SetSlotDirty(const std::string& tag, int16_t inVal);
// Marks the slot named by tag free (Deleted -1); nothing when it names no slot.
void FreeSlot(const std::string& tag);

// The main window's reset while no document is open: both arrays become the single slot 0
// (Dirty 0, Deleted 0) without a window object yet.
void ResetDocumentTable();
// Drops the table altogether (never created) and frees at once the windows still waiting to be
// freed, and every other form waiting so (forms::FreeWaitingForms). Only when no
// code of those windows is running: the end of the program (before static objects go, so that
// the windows leave the forms toolkit while it is still there) and tests.
void DestroyDocumentTable();
void FreeRetiredPaintWindows();

// -1 when a live document window exists, else 0 (also 0 while only the main window is loaded).
int16_t AnyDocumentOpen();
// The number of live slots (0 under the same conditions as AnyDocumentOpen).
int16_t DocumentCount();
// The paint document the main frame shows active; nullptr without a frame or while its active
// child is no paint document. Every window that follows the active document asks this.
IPaintDocument* ActiveDocument();

}  // namespace basOrvikMDIPublic

namespace basOrvikMain {

// The slot for a new document window: the first ever is 0, then the lowest freed slot, else a
// new one at the end.
int16_t AllocDocumentSlot();
// Takes a slot, makes its window when it holds none, hands it what to open, sets its tag and
// shows it (not modally); the window carries the opening out on its first activation.
int16_t NewPaintWindow(const DocumentOpening& opening = {});
// The same with the caption the window shows from the start, made from its slot number.
int16_t NewPaintWindow(const DocumentOpening& opening, const std::function<std::string(int16_t slot)>& caption);
// Unloads the window of every live slot, from slot 0 up; a window's failure does not stop it.
void UnloadAllDocuments();

}  // namespace basOrvikMain
