// Tool-bar hover feedback: a button lights from its own pointer moves and goes back to normal
// from the moves over what lies around it, since a button hears nothing when the pointer leaves.
#include <map>
#include <utility>

#include "app/basOrvikMDIPublic.h"
#include "document/frmOrvikPaint.h"
#include "mainwin/frmOrvikmain.h"
#include "mainwin/frmOrvikmain_panel.h"
#include "platform/forms/respicture.h"

namespace {

// Pictures are set on every move: each is decoded once and kept.
const imaging::Picture& Art(const std::string& name, uint32_t back) {
    // The back colour is part of the key because a picture is loaded for a given background, so
    // the same art on two backgrounds is kept twice. Nothing is removed, and std::map does not
    // move its elements, so the returned reference stays valid.
    static std::map<std::pair<std::string, uint32_t>, imaging::Picture> kept;
    auto it = kept.find({name, back});
    if (it == kept.end()) it = kept.emplace(std::make_pair(name, back), forms::LoadResPicture(name, back)).first;
    return it->second;
}

// The lit picture is found by adding _lit to the normal name: tb_new becomes tb_new_lit.
void ShowLit(forms::GraphicalButton& b, const char* art, bool lit) {
    b.SetPicture(Art(lit ? std::string(art) + "_lit" : std::string(art), b.BackColor));
}

}  // namespace

// art and row must keep the same order as the row in BuildHover, since one index picks the same
// button in all three.
void frmOrvikmain::ShowFileButton(int i, bool lit) {
    static const char* const art[6] = {"tb_file_browse", "tb_file_browse_paint", "tb_new",
                                       "tb_open",        "tb_gifani_new",        "tb_gifani_open"};
    forms::CommandButton* row[6] = {&cmdFileBrowse, &cmdFileBrowse2, &cmdNew, &cmdOpen, &cmdGIFaniNew, &cmdGIFaniOpen};
    // The range test lets a button name its neighbours without checking: button 0 asks for -1 and
    // button 5 for 6, and both are ignored.
    if (i >= 0 && i < 6) ShowLit(*row[i], art[i], lit);
}

// Buttons 0 to 2 go with fraPaintMagnify and 3 to 5 with fraViewMagnify, and both groups share
// three pictures: button 4 uses kZoomArt[1]. The index is not checked here, so it must lie between
// 0 and 5.
void frmOrvikmain::ShowZoomButton(int i, bool lit) { ShowLit(cmdZoom[i], leftpanel::kZoomArt[i % 3], lit); }

void frmOrvikmain::ShowImageButton(forms::Image& img, const char* art, bool lit) {
    // The picture is matched to the tool bar's back colour, where ShowLit takes that of the button
    // itself.
    img.SetPicture(Art(lit ? std::string(art) + "_lit" : std::string(art), picToolBar.BackColor));
}

void frmOrvikmain::ToolBarAllNormal() {
    ShowLit(cmdMode[0], "tb_mode_view", false);
    ShowLit(cmdMode[1], "tb_mode_paint", false);
    for (int i = 0; i < 6; ++i) ShowFileButton(i, false);
    // Only one zoom group is reset: buttons 0 to 2 while fraPaintMagnify is visible, otherwise 3
    // to 5.
    const int first = fraPaintMagnify.Visible() ? 0 : 3;
    for (int i = first; i < first + 3; ++i) ShowZoomButton(i, false);
    ShowLit(cmdGlass, "tb_glass", false);
    for (int i = 0; i < 11; ++i) ShowLit(cmdEditTB[i], leftpanel::kEditArt[i], false);
    for (int i = 0; i < 4; ++i) ShowLit(cmdRotate[i], leftpanel::kRotateArt[i], false);
    // Hidden image buttons keep their pictures.
    if (imgUpperLeft[0].Visible()) ShowImageButton(imgUpperLeft[0], "tb_upper_left", false);
    if (imgLowerRight[0].Visible()) ShowImageButton(imgLowerRight[0], "tb_lower_right", false);
    if (imgPanoramic[0].Visible()) ShowImageButton(imgPanoramic[0], "tb_panoramic", false);
    if (imgFullScreenView[0].Visible()) ShowImageButton(imgFullScreenView[0], "tb_full_screen", false);
}

void frmOrvikmain::BuildHover() {
    // Through each control's own type: image controls and picture boxes have mouse events of their own.
    auto onMove = [](auto& c, std::function<void()> f) {
        // The callback is copied into the connection, because f ends with this call while the
        // connection lives on.
        c.MouseMove.Connect([f](int, int, float, float) { f(); });
    };
    for (int n = 0; n < 2; ++n)
        onMove(cmdMode[n], [this, n] { ShowLit(cmdMode[n], n == 0 ? "tb_mode_view" : "tb_mode_paint", true); });
    forms::CommandButton* row[6] = {&cmdFileBrowse, &cmdFileBrowse2, &cmdNew, &cmdOpen, &cmdGIFaniNew, &cmdGIFaniOpen};
    for (int n = 0; n < 6; ++n)
        onMove(*row[n], [this, n] {
            // Only the direct neighbours in the row go back.
            ShowFileButton(n - 1, false);
            ShowFileButton(n, true);
            ShowFileButton(n + 1, false);
        });
    for (int n = 0; n < 6; ++n)
        onMove(cmdZoom[n], [this, n] {
            // The reset comes before the lighting; the other way round, the button under the
            // pointer would lose its lit picture at once.
            for (int i = 0; i < 6; ++i) ShowZoomButton(i, false);
            ShowZoomButton(n, true);
        });
    onMove(fraPaintMagnify, [this] {
        for (int i = 0; i < 3; ++i) ShowZoomButton(i, false);
    });
    onMove(fraViewMagnify, [this] {
        for (int i = 3; i < 6; ++i) ShowZoomButton(i, false);
    });
    // The scale box resets only button 3, the first of the view group.
    onMove(txbZoomScale, [this] { ShowZoomButton(3, false); });
    // This handler only lights the button; ToolBarAllNormal puts it back. The mode buttons above
    // and the four image buttons below work the same way.
    onMove(cmdGlass, [this] { ShowLit(cmdGlass, "tb_glass", true); });
    for (int n = 0; n < 11; ++n)
        onMove(cmdEditTB[n], [this, n] {
            for (int i = 0; i < 11; ++i) ShowLit(cmdEditTB[i], leftpanel::kEditArt[i], false);
            ShowLit(cmdEditTB[n], leftpanel::kEditArt[n], true);
        });
    for (int n = 0; n < 4; ++n)
        onMove(cmdRotate[n], [this, n] {
            for (int i = 0; i < 4; ++i) ShowLit(cmdRotate[i], leftpanel::kRotateArt[i], false);
            ShowLit(cmdRotate[n], leftpanel::kRotateArt[n], true);
        });
    onMove(imgUpperLeft[0], [this] { ShowImageButton(imgUpperLeft[0], "tb_upper_left", true); });
    onMove(imgLowerRight[0], [this] { ShowImageButton(imgLowerRight[0], "tb_lower_right", true); });
    onMove(imgPanoramic[0], [this] { ShowImageButton(imgPanoramic[0], "tb_panoramic", true); });
    onMove(imgFullScreenView[0], [this] { ShowImageButton(imgFullScreenView[0], "tb_full_screen", true); });
}
