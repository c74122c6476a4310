// The left panel's design, shared by the files that build its parts: the panel is 140 pixels
// wide and stacks, from the top, the tool box, the colour panel, the brush panel and the place
// that the tool option frames (and the RGB grid) share. Positions are pixels of the panel.
#pragma once

#include <string>

#include "app/basOrvikMDIPublic.h"
#include "document/frmOrvikPaint.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/respicture.h"
#include "platform/forms/shapes.h"

namespace leftpanel {

constexpr int kPanelWidth = 2100;  // twips
constexpr int kToolImage = 24;
constexpr int kToolboxTop = 0, kToolboxHeight = 168;
constexpr int kColourTop = kToolboxTop + kToolboxHeight + 2, kColourHeight = 98;
constexpr int kBrushTop = kColourTop + kColourHeight + 2, kBrushHeight = 44;
constexpr int kOptionTop = kBrushTop + kBrushHeight + 4, kOptionHeight = 250;

constexpr uint32_t kSpecimenBack = 0xC0C0C0;
constexpr int kSpecimenSize = 45;
constexpr int kPolygonAngleStart = 180;
// The smallest custom brush: its shape must cover 2 x 2 pixels.
constexpr int kMinCustomSize = 2;

// The tool bar's pictures in resources/ (each also as name_lit and name_grey).
inline constexpr const char* kEditArt[11] = {"tb_undo_all", "tb_undo", "tb_redo", "tb_cut", "tb_copy", "tb_paste",
                                             "tb_paste_transparent", "tb_brighten", "tb_brighten_exclude",
                                             "tb_darken", "tb_darken_exclude"};
inline constexpr const char* kRotateArt[4] = {"tb_flip_horizontal", "tb_flip_vertical", "tb_turn_left",
                                              "tb_turn_right"};
inline constexpr const char* kZoomArt[3] = {"tb_zoom_in", "tb_zoom_out", "tb_zoom_original"};

// A picture of resources/ on an image control, laid over the colour of what it stands on.
inline void PutArt(forms::Image& img, const std::string& name, uint32_t back) {
    img.SetPicture(forms::LoadResPicture(name, back));
}

// A graphical button's picture over its own face; tool-bar pictures have a grey look too.
inline void PutArt(forms::GraphicalButton& b, const std::string& name, bool grey = false) {
    b.SetPicture(forms::LoadResPicture(name, b.BackColor));
    if (grey) b.SetDisabledPicture(forms::LoadResPicture(name + "_grey", b.BackColor));
}

// The active paint document a relay goes to: none while no document is open.
template <class Frame>
frmOrvikPaint* RelayTarget(const Frame& frame) {
    if (!basOrvikMDIPublic::AnyDocumentOpen()) return nullptr;
    return frame.ActiveDocument();
}

}  // namespace leftpanel
