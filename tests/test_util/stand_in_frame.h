// The main frame for tests and benches that have no main window: the frame's controls as documents
// read and set them, the zoom, glass and brush-size lists filled as the real frame fills them, and
// each routine writing its name into FrameCalls. What the real frame does to the active document
// from a routine or a control is left to a fixture that has documents (the hooks below), so that
// this header needs nothing above app/.
#pragma once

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
        for (int i = 1; i <= 20; ++i) cboBrushSize.AddItem("  " + std::to_string(i));
        cboBrushSize.SetListIndex(2);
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
};

}  // namespace testutil
