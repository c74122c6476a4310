// The window the perspective, slant and bevel dialogs share: a full-size working copy of the
// host's image in a large sizable viewer, option lists in a panel along the top, and the four
// buttons Preview, Reload, Abort and Proceed. Preview renders the working copy, Reload brings
// the host's image back, Proceed gives the host the working copy (whose size may have changed).
//
// Takes: Host (set by the opener).
// Leaves: the request applied after Proceed (the host's Viewport.DIB replaced by the previewed
// image and laid out again); not after Abort or the close box, or when the new image
// cannot be made (the host's image then untouched). Nothing is remembered between showings.
#pragma once

#include <string>
#include <vector>

#include "effects/EffectDialog.h"

class PreviewProceedDialog : public EffectDialog {
public:
    forms::PictureBox picContainer{*this};
    forms::ControlArray<forms::Label> lblRemarks{*this, 4};
    forms::ControlArray<forms::CommandButton> cmdAction{*this, 4};
    forms::CheckBox ckbBestFit{*this};
    forms::ControlArray<forms::Label> lblSize{*this, 2};
    ucViewportA ucViewportA1{*this};

    // The image being worked on: the host's image at load, the rendering after Preview.
    clsDIB WorkDIB;
    int32_t LoadWidth = 0, LoadHeight = 0;

    // The working copy in the viewer: fitted into the viewer less 20 pixels with the box
    // ticked (halftone), else 1:1. Made again only when the viewer does not show it so already.
    // WorkDIB changes through Preview and Reload only, which keep track of it.
    void ShowWorkingCopy();

    static constexpr int kMinWidthTwips = 10245, kMinHeightTwips = 7335;

protected:
    // panelTwips: the top panel's height; buttonTopTwips: the buttons' top in it; sizeLabel: what lblSize(0) starts with.
    PreviewProceedDialog(const char* name, const char* caption, int panelTwips, int buttonTopTwips, const char* sizeLabel);

    // The option lists, disabled after a Preview, enabled by Reload.
    virtual std::vector<forms::ComboBox*> OptionLists() = 0;
    virtual void FillOptions() = 0;
    // Renders the working copy; true when it replaced it, false when it left it as it was.
    virtual bool Render(clsDIB& work) = 0;
    // Only the perspective and slant dialogs show the new size.
    virtual bool ShowsNewSize() const { return true; }
    // The width of the frame along the working copy's edges to which the last Render that
    // returned true kept its change (the size kept), so that only that part of the viewer is made
    // again; 0 when it may have changed anything.
    virtual int32_t ChangedFrame() const { return 0; }

    // A message box as the dialogs show theirs: OK only, no icon, the program's title.
    static void Say(const std::string& text);

private:
    void Form_Load() override;
    void Form_Resize() override;
    void ActivateOnce() override;
    void UnloadDialog() override;
    void LayoutPanel();
    void Action(int index);
    void Preview();
    void Reload();
    void Proceed();
    void SetEditing(bool editing);
    bool ShowChangedFrame(int32_t frame);

    const char* sizeLabel_;
    bool loading_ = false;
    // The viewer's bitmap shows the working copy as it stands, fitted or not: which bitmap it is.
    bool viewCurrent_ = false, viewFitted_ = false;
    const uint8_t* viewBits_ = nullptr;
    int viewerLeft_ = 0, viewerTop_ = 0;
    static constexpr int kMargin = 7;
};
