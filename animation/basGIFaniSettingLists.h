// The lists of a frame's settings that the animation window, the frame settings dialog, the
// assembly window and the blank first frame offer, and the disposal names the summaries print.
#pragma once

namespace forms {
class ComboBox;
}

namespace basGIFaniSettingLists {

// The disposal methods 0 to 3 by name.
inline constexpr const char* DisposalNames[4] = {"Unspecified", "Don't dispose", "To background", "To previous"};

// Each list filled afresh; selected -1 leaves it without a selection.
// The delays 0 to 180 (hundredths of a second).
void FillDelays(forms::ComboBox& list, int selected);
// The disposal methods by DisposalNames.
void FillDisposals(forms::ComboBox& list, int selected);
// "Global" and "Local".
void FillPaletteScopes(forms::ComboBox& list, int selected);
// Both position lists holding "0" alone, selected.
void ResetPositions(forms::ComboBox& left, forms::ComboBox& top);
// The position lists of a frame on a screen of w x h: 0 to the side less 20 on a side longer than
// 32 pixels, else "0" alone and the list disabled; the first selected.
void FillPositions(forms::ComboBox& left, forms::ComboBox& top, int w, int h);

}  // namespace basGIFaniSettingLists
