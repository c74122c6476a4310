// The least main window a document needs in a bench: its controls, and routines that do nothing.
#pragma once

#include <string>

#include "app/IMainFrame.h"

class BenchFrame : public IMainFrame {
public:
    BenchFrame() {
        Name = "frmOrvikmain";
        for (int i = 1; i <= 8; ++i) cboMagnify.AddItem(std::to_string(i));
        cboMagnify.SetListIndex(0);
        txbZoomScale.SetText("1");
    }
    void FlatAllToolsImages() override {}
    void SetOptionFrame(int) override {}
    void MDI_disableAllButtonsOnToolBar() override {}
    void MDI_UpdateOptionMenus() override {}
    void MDI_ResetPaintOptions() override {}
    void MDI_List_File_History() override {}
    void MDI_List_File_History_GIFani() override {}
    void MDI_DivertFocus() override {}
    void cmdMode_Click(int) override {}
    void mnuHelpSub_Click(int) override {}
    void mnuFileExit_Click() override {}
    void updateColorToUse() override {}
    void NoOperation() override {}
};
