// The document table and its fallback window, and the paint window factory.
#include "app/basOrvikMDIPublic.h"

#include "app/basOrvikMain_state.h"

namespace basOrvikMDIPublic {

namespace {

PaintWindowFactory& Factory() {
    static PaintWindowFactory f;
    return f;
}

// The window the table makes while no document window is registered: the first activation takes
// the opening handed to it, the unload frees the slot, MarkDirty marks it.
class BlankDocumentWindow final : public IPaintDocument {
public:
    BlankDocumentWindow() { Name = "BlankDocumentWindow"; }
    void MarkDirty(int16_t inVal) override { SetSlotDirty(Tag, inVal); }

protected:
    // A reused slot shows the same object again: it starts as a new document.
    void Form_Load() override { activated_ = false; }
    void Form_Activate() override {
        if (activated_) return;
        activated_ = true;
        Opening = {};
    }
    void Form_Unload(int&) override {
        FreeSlot(Tag);
        DocumentCount();
    }

private:
    bool activated_ = false;
};

std::unique_ptr<IPaintDocument> MakeWindow() {
    std::unique_ptr<IPaintDocument> w;
    try {
        if (Factory()) w = Factory()();
    } catch (...) {
        w.reset();
    }
    if (!w) w = std::make_unique<BlankDocumentWindow>();
    return w;
}

bool OnlyMainWindowLoaded() { return forms::LoadedForms().size() == 1; }

}  // namespace

void SetPaintWindowFactory(PaintWindowFactory factory) { Factory() = std::move(factory); }

IPaintDocument* PaintWindowTable::At(int n) {
    if (n < 0 || n >= Count()) std::abort();  // no such slot: a caller's fault
    return Window(n);
}

IPaintDocument* PaintWindowTable::Window(int n) {
    if (n < 0 || n >= Count()) return nullptr;
    if (!items_[n]) items_[n] = MakeWindow();
    return items_[n].get();
}

bool PaintWindowTable::Holds(int n) const { return n >= 0 && n < Count() && items_[n] != nullptr; }

void PaintWindowTable::Resize(int count) {
    if (count < 0) count = 0;
    while (Count() > count) {
        // A window of a table that was reset: its code may still be on the stack, so it goes later.
        if (items_.back()) forms::FreeLater(std::move(items_.back()));
        items_.pop_back();
    }
    items_.resize(count);
}

void PaintWindowTable::Clear() { Resize(0); }

int SlotFromTag(const std::string& tag) {
    size_t b = tag.find_first_not_of(' ');
    size_t e = tag.find_last_not_of(' ');
    if (b == std::string::npos) return -1;
    long n = 0;
    for (size_t i = b; i <= e; ++i) {
        if (tag[i] < '0' || tag[i] > '9') return -1;
        n = n * 10 + (tag[i] - '0');
        if (n > 32767) return -1;
    }
    if (n >= static_cast<long>(DocumentStates.size())) return -1;
    return static_cast<int>(n);
}

void SetSlotDirty(const std::string& tag, int16_t inVal) {
    int n = SlotFromTag(tag);
    if (n >= 0) DocumentStates[n].Dirty = inVal;
}

void FreeSlot(const std::string& tag) {
    int n = SlotFromTag(tag);
    if (n >= 0) DocumentStates[n].Deleted = -1;
}

void ResetDocumentTable() {
    PaintWindows.Clear();
    PaintWindows.Resize(1);
    DocumentStates.assign(1, DocumentSlot{});
}

void DestroyDocumentTable() {
    PaintWindows.Clear();
    DocumentStates.clear();
    FreeRetiredPaintWindows();
}

void FreeRetiredPaintWindows() { forms::FreeWaitingForms(); }

int16_t AnyDocumentOpen() {
    if (OnlyMainWindowLoaded() || DocumentStates.empty()) return 0;
    for (const DocumentSlot& s : DocumentStates)
        if (s.Deleted == 0) return -1;
    return 0;
}

IPaintDocument* ActiveDocument() {
    forms::MDIForm* frame = forms::TheMDIForm();
    return frame ? dynamic_cast<IPaintDocument*>(frame->ActiveForm()) : nullptr;
}

int16_t DocumentCount() {
    if (OnlyMainWindowLoaded() || DocumentStates.empty()) return 0;
    int16_t n = 0;
    for (const DocumentSlot& s : DocumentStates)
        if (s.Deleted == 0) ++n;
    return n;
}

}  // namespace basOrvikMDIPublic

namespace basOrvikMain {

using namespace basOrvikMDIPublic;

int16_t AllocDocumentSlot() {
    if (DocumentStates.empty()) {
        PaintWindows.Clear();
        PaintWindows.Resize(1);
        DocumentStates.assign(1, DocumentSlot{});
        return 0;
    }
    if (PaintWindows.Count() != static_cast<int>(DocumentStates.size()))
        PaintWindows.Resize(static_cast<int>(DocumentStates.size()));
    for (size_t i = 0; i < DocumentStates.size(); ++i) {
        if (DocumentStates[i].Deleted == -1) {
            DocumentStates[i] = DocumentSlot{};
            return static_cast<int16_t>(i);
        }
    }
    DocumentStates.push_back(DocumentSlot{});
    PaintWindows.Resize(static_cast<int>(DocumentStates.size()));
    return static_cast<int16_t>(DocumentStates.size() - 1);
}

int16_t NewPaintWindow(const DocumentOpening& opening) { return NewPaintWindow(opening, nullptr); }

int16_t NewPaintWindow(const DocumentOpening& opening, const std::function<std::string(int16_t slot)>& caption) {
    int16_t slot = AllocDocumentSlot();
    IPaintDocument& w = PaintWindows(slot);
    w.Opening = opening;
    w.Tag = std::to_string(slot);
    if (caption) w.SetCaption(caption(slot));
    w.Show(forms::Modeless);
    return slot;
}

void UnloadAllDocuments() {
    if (forms::LoadedForms().size() == 1 || DocumentStates.empty()) return;
    // The bounds are read afresh: a closing window may open or free slots.
    for (size_t i = 0; i < DocumentStates.size(); ++i) {
        if (DocumentStates[i].Deleted != 0 || !PaintWindows.Holds(static_cast<int>(i))) continue;
        try {
            PaintWindows(static_cast<int>(i)).Unload(forms::vbFormCode);
        } catch (...) {
            // A document whose unload fails stays open; the others still close.
        }
    }
}

}  // namespace basOrvikMain
