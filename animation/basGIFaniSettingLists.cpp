// The lists of a frame's settings.
#include "animation/basGIFaniSettingLists.h"

#include <string>
#include <utility>

#include "platform/forms/controls.h"

namespace basGIFaniSettingLists {

namespace {
// Fills the combo boxes in which a frame's delay, disposal, palette scope and position are chosen.
// Each fill clears its list first, so it can be repeated, and items go in by rising value, so that
// for delays and disposals the list index is the setting itself.
void SelectIn(forms::ComboBox& list, int selected) {
    if (selected >= 0) list.SetListIndex(selected);
}
}  // namespace

void FillDelays(forms::ComboBox& list, int selected) {
    list.Clear();
    for (int i = 0; i <= 180; ++i) list.AddItem(std::to_string(i));
    SelectIn(list, selected);
}

void FillDisposals(forms::ComboBox& list, int selected) {
    list.Clear();
    for (const char* s : DisposalNames) list.AddItem(s);
    SelectIn(list, selected);
}

void FillPaletteScopes(forms::ComboBox& list, int selected) {
    list.Clear();
    list.AddItem("Global");
    list.AddItem("Local");
    SelectIn(list, selected);
}

void ResetPositions(forms::ComboBox& left, forms::ComboBox& top) {
    for (forms::ComboBox* c : {&left, &top}) {
        c->Clear();
        c->AddItem("0");
        c->SetListIndex(0);
    }
}

void FillPositions(forms::ComboBox& left, forms::ComboBox& top, int w, int h) {
    for (auto [list, size] : {std::pair<forms::ComboBox*, int>{&left, w}, {&top, h}}) {
        list->Clear();
        // A side of 100 lists 0 to 80, so that a frame at the last position still has 20 pixels of
        // screen.
        if (size > 32) {
            for (int i = 0; i <= size - 20; ++i) list->AddItem(std::to_string(i));
            list->SetEnabled(true);
        } else {
            list->AddItem("0");
            list->SetEnabled(false);
        }
        list->SetListIndex(0);
    }
}

}  // namespace basGIFaniSettingLists
