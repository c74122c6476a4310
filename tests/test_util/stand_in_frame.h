// The main frame for tests and benches that have no main window: what documents show on the
// frame and ask of it kept as plain values, the zoom, glass and brush-size lists filled as the real
// frame fills them, and each routine writing its name into FrameCalls. What the real frame does to
// the active document from a routine or a control is left to a fixture that has documents (the
// hooks below), so that this header needs nothing above app/. The real frame's controls behind
// these values are tested with the main window (tests/mainwin).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/IMainFrame.h"
#include "app/basOrvikMDIPublic.h"
#include "platform/basic/event.h"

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
        for (int i = 1; i <= 8; ++i) magnifyList.push_back(std::to_string(i));
        std::vector<std::string> sizes;
        for (int i = 1; i <= 20; ++i) sizes.push_back("  " + std::to_string(i));
        FillOption(ToolOption::BrushSize, sizes, 2);
        // The option groups as the real frame has them: one unnamed entry per option, none chosen.
        for (auto [group, size] : {std::pair{ToolOption::BrushStyle, 9}, {ToolOption::EraseOrFilterPixels, 2},
                                   {ToolOption::FillPattern, 10}, {ToolOption::PolygonDrawMethod, 2},
                                   {ToolOption::LineType, 11}, {ToolOption::RectangleType, 5},
                                   {ToolOption::OvalType, 2}, {ToolOption::LassoFillMode, 2}})
            Option(group).entries.assign(size, "");
    }
    void FlatAllToolsImages() override {
        FrameCalls.push_back("FlatAllToolsImages");
        toolChosen.fill(false);
        if (onToolsFlattened) onToolsFlattened();
        SetOptionFrame(-1);
    }
    void SetOptionFrame(int inIndex) override {
        for (int i = 0; i < kOptionFrames; ++i) optionFrameShown[i] = i == inIndex;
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

    // ---- What the documents showed on the frame, and what they find there ----
    std::array<std::string, kStatusPanels> statusText;
    std::array<bool, kStatusPanels> statusBold{};
    // Panel 1 as ShowSDIStatus left it greyed ("SDI").
    bool sdiGreyed = false;
    int32_t progress = 0;
    // Paint screen mode as a new frame shows it: the left panel and the paint-mode zoom group.
    bool paintModeShown = true, paintZoomShown = true, viewZoomShown = false;
    std::array<bool, 2> modeButtonShown{true, true};
    DockingRoom dockingRoom;
    bool fitInChecked = false;
    // The paint-mode factor list ("1" to "8") and the chosen entry; a change raises MagnifyChosen
    // as the real list's click does.
    std::vector<std::string> magnifyList;
    int magnifyIndex = 0;
    basic::Event<> MagnifyChosen;
    std::string zoomScaleText = "1";
    std::array<bool, 6> zoomButtonEnabled{true, true, true, true, true, true};
    // The glass factor list "2" to "8", the chosen entry.
    int glassIndex = 1;
    bool glassButtonEnabled = true;
    std::array<bool, kEditButtons> editButtonEnabled{true, true, true, true, true, true, true, true, true, true, true};
    bool rotateButtonsEnabled = true, quickScrollLive = true, fullScreenViewLive = true;
    std::array<bool, kToolImages> toolChosen{};
    // The tool the frame is drawn round, -1 while hidden.
    int framedTool = -1;
    std::array<bool, kOptionFrames> optionFrameShown{true, true, true, true, true, true, true,
                                                     true, true, true, true, true, true};
    bool shadowButtonShown = true;
    std::array<uint32_t, 2> drawingColor{0x000000, 0xFFFFFF};
    bool pixelGridShown = false;
    int pixelGridClears = 0;
    forms::PictureBox pixelGrid{*this};
    uint32_t pixelColor = 0;
    std::string pixelColorText;

    void SetStatusText(int inPanel, const std::string& inText) override { statusText.at(inPanel) = inText; }
    std::string StatusText(int inPanel) const override { return statusText.at(inPanel); }
    void SetStatusBold(int inPanel, bool inBold) override { statusBold.at(inPanel) = inBold; }
    void ShowSDIStatus() override {
        sdiGreyed = basOrvikMDIPublic::SDIOnly != 0;
        statusText[1] = sdiGreyed ? "SDI" : "MDI";
    }
    void SetProgress(int32_t inPercent) override { progress = inPercent; }
    bool PaintModeShown() const override { return paintModeShown; }
    bool ViewZoomShown() const override { return viewZoomShown; }
    bool PaintZoomShown() const override { return paintZoomShown; }
    bool ModeButtonShown(int inIndex) const override { return modeButtonShown.at(inIndex); }
    DockingRoom DockingRoomBesideLeftPanel() const override { return dockingRoom; }
    bool FitInChecked() const override { return fitInChecked; }
    void SetFitInChecked(bool inChecked) override { fitInChecked = inChecked; }
    int MagnifyIndex() const override { return magnifyIndex; }
    std::string MagnifyText() const override {
        return magnifyIndex >= 0 && magnifyIndex < static_cast<int>(magnifyList.size()) ? magnifyList[magnifyIndex]
                                                                                        : std::string();
    }
    void SetMagnifyIndex(int inIndex) override {
        if (inIndex < -1 || inIndex >= static_cast<int>(magnifyList.size())) return;
        const bool changed = inIndex != magnifyIndex;
        magnifyIndex = inIndex;
        if (changed) MagnifyChosen.Raise();
    }
    std::string ZoomScaleText() const override { return zoomScaleText; }
    void SetZoomScaleText(const std::string& inText) override { zoomScaleText = inText; }
    void SetZoomButtonEnabled(int inIndex, bool inEnabled) override { zoomButtonEnabled.at(inIndex) = inEnabled; }
    int GlassIndex() const override { return glassIndex; }
    void SetGlassButtonEnabled(bool inEnabled) override { glassButtonEnabled = inEnabled; }
    void SetEditButtonEnabled(int inIndex, bool inEnabled) override { editButtonEnabled.at(inIndex) = inEnabled; }
    void SetRotateButtonsEnabled(bool inEnabled) override { rotateButtonsEnabled = inEnabled; }
    void ShowQuickScrollButtons(bool inLive) override { quickScrollLive = inLive; }
    void ShowFullScreenViewButton(bool inLive) override { fullScreenViewLive = inLive; }
    bool ToolChosen(int inTool) const override { return inTool >= 0 && inTool < kToolImages && toolChosen[inTool]; }
    void SetToolChosen(int inTool, bool inChosen) override { toolChosen.at(inTool) = inChosen; }
    void FrameTool(int inTool) override { framedTool = inTool; }
    void HideToolFrame() override { framedTool = -1; }
    bool OptionFrameShown(int inIndex) const override { return optionFrameShown.at(inIndex); }
    void ShowShadowButton(bool inShown) override { shadowButtonShown = inShown; }
    uint32_t DrawingColor(int inWhich) const override { return drawingColor.at(inWhich); }
    void SetDrawingColor(int inWhich, uint32_t inColor) override { drawingColor.at(inWhich) = inColor; }
    bool PixelGridShown() const override { return pixelGridShown; }
    void ShowPixelGrid() override { pixelGridShown = true; }
    void HidePixelGrid() override { pixelGridShown = false; }
    void ClearPixelGrid() override { ++pixelGridClears; }
    forms::PictureBox& PixelGridBox() override { return pixelGrid; }
    void ShowPixelColor(uint32_t inColor, const std::string& inText) override {
        pixelColor = inColor;
        pixelColorText = inText;
    }

    // The custom brush, pattern and stamp pictures, in the order of ToolPicture.
    forms::ControlArray<forms::PictureBox> toolPictures{*this, 5};
    forms::PictureBox& ToolPictureBox(ToolPicture p) override { return toolPictures[static_cast<int>(p)]; }
};

}  // namespace testutil
