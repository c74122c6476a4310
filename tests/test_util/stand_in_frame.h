// The main frame for tests and benches that have no main window: the frame's controls as documents
// read and set them, the zoom, glass and brush-size lists filled as the real frame fills them, and
// each routine writing its name into FrameCalls. What the real frame does to the active document
// from a routine or a control is left to a fixture that has documents (the hooks below), so that
// this header needs nothing above app/.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/IMainFrame.h"

namespace testutil {

// The names of the frame routines called, in order (with the index where the routine has one).
inline std::vector<std::string> FrameCalls;

class StandInFrame : public IMainFrame {
public:
    // Run by FlatAllToolsImages between flattening the tool images and hiding the option frames:
    // the real frame puts the active document back to hand scrolling there.
    std::function<void()> onToolsFlattened;

    StandInFrame() {
        Name = "frmOrvikmain";
        for (int i = 1; i <= 8; ++i) cboMagnify.AddItem(std::to_string(i));
        cboMagnify.SetListIndex(0);
        for (int i = 2; i <= 8; ++i) cboGlass.AddItem(std::to_string(i));
        cboGlass.SetListIndex(1);
        std::vector<std::string> sizes;
        for (int i = 1; i <= 20; ++i) sizes.push_back("  " + std::to_string(i));
        FillOption(ToolOption::BrushSize, sizes, 2);
        // The option groups as the real frame has them: one unnamed entry per option, none chosen.
        for (auto [group, size] : {std::pair{ToolOption::BrushStyle, 9}, {ToolOption::EraseOrFilterPixels, 2},
                                   {ToolOption::FillPattern, 10}, {ToolOption::PolygonDrawMethod, 2},
                                   {ToolOption::LineType, 11}, {ToolOption::RectangleType, 5},
                                   {ToolOption::OvalType, 2}, {ToolOption::LassoFillMode, 2}})
            Option(group).entries.assign(size, "");
        txbZoomScale.SetText("1");
        fraViewMagnify.SetVisible(false);
        picGridContainer.SetVisible(false);
    }
    void FlatAllToolsImages() override {
        FrameCalls.push_back("FlatAllToolsImages");
        for (int i = 0; i < 20; ++i) imgTools[i].SetAppearance(0);
        if (onToolsFlattened) onToolsFlattened();
        SetOptionFrame(-1);
    }
    void SetOptionFrame(int inIndex) override {
        for (int i = 0; i < 13; ++i) fraOption[i].SetVisible(i == inIndex);
    }
    void MDI_disableAllButtonsOnToolBar() override { FrameCalls.push_back("MDI_disableAllButtonsOnToolBar"); }
    void MDI_UpdateOptionMenus() override { FrameCalls.push_back("MDI_UpdateOptionMenus"); }
    void MDI_ResetPaintOptions() override { FrameCalls.push_back("MDI_ResetPaintOptions"); }
    void MDI_List_File_History() override { FrameCalls.push_back("MDI_List_File_History"); }
    void MDI_List_File_History_GIFani() override { FrameCalls.push_back("MDI_List_File_History_GIFani"); }
    void MDI_DivertFocus() override { FrameCalls.push_back("MDI_DivertFocus"); }
    void cmdMode_Click(int Index) override { FrameCalls.push_back("cmdMode_Click " + std::to_string(Index)); }
    void mnuHelpSub_Click(int Index) override { FrameCalls.push_back("mnuHelpSub_Click " + std::to_string(Index)); }
    void mnuFileExit_Click() override { FrameCalls.push_back("mnuFileExit_Click"); }
    void updateColorToUse() override { FrameCalls.push_back("updateColorToUse"); }
    void NoOperation() override { FrameCalls.push_back("NoOperation"); }

    // The tool options as plain values: a list's entries (a group's are unnamed), the chosen one,
    // a tick. The set-backs change them as the real frame's controls change, without relays.
    struct StandInOption {
        std::vector<std::string> entries;
        int index = -1;
        bool ticked = false;
    };
    std::array<StandInOption, kToolOptions> options;
    StandInOption& Option(ToolOption o) { return options[static_cast<int>(o)]; }
    const StandInOption& Option(ToolOption o) const { return options[static_cast<int>(o)]; }
    void FillOption(ToolOption o, std::vector<std::string> entries, int index = 0) {
        Option(o).entries = std::move(entries);
        Option(o).index = index;
    }
    void TickOption(ToolOption o, bool ticked) { Option(o).ticked = ticked; }
    // What the set-backs left: the opacity list live or greyed, and the polygon panel.
    bool brushTranslucencyEnabled = true;
    struct PolygonPanel {
        bool settingsEnabled = false, angleUp = false, angleDown = false, specimenShown = false;
    } polygonPanel;

    int ToolOptionIndex(ToolOption o) const override { return Option(o).index; }
    int ToolOptionCount(ToolOption o) const override { return static_cast<int>(Option(o).entries.size()); }
    std::string ToolOptionText(ToolOption o) const override {
        const StandInOption& v = Option(o);
        return v.index >= 0 && v.index < static_cast<int>(v.entries.size()) ? v.entries[v.index] : std::string();
    }
    bool ToolOptionTicked(ToolOption o) const override { return Option(o).ticked; }
    void SetToolOptionIndex(ToolOption o, int inIndex) override {
        if (inIndex >= 0 && inIndex < ToolOptionCount(o)) Option(o).index = inIndex;
    }
    void SetBrushTranslucencyEnabled(bool inEnabled) override { brushTranslucencyEnabled = inEnabled; }
    void ShowPolygonPanel(bool inAutomatic, bool inAngleUp, bool inAngleDown) override {
        polygonPanel = {inAutomatic, inAngleUp, inAngleDown, inAutomatic};
    }

    // The custom brush, pattern and stamp pictures, in the order of ToolPicture.
    forms::ControlArray<forms::PictureBox> toolPictures{*this, 5};
    forms::PictureBox& ToolPictureBox(ToolPicture p) override { return toolPictures[static_cast<int>(p)]; }
};

}  // namespace testutil
