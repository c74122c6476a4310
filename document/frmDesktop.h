// The desktop window: a borderless, topmost window over the whole screen showing a still copy of
// it, taken as the window loads. Takes Request (set before the show): the colour pick takes the
// colour of a point; the region capture shows a tool bar and lets the user drag a rectangle and
// save it, copy it to the clipboard, or hand it to the caller as a BMP work file; the answer goes
// back in Request. Shown modally; every showing starts afresh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/desktop_capture_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class clsOrvikDialog;
class clsJPG;

class frmDesktop : public forms::Form {
public:
    frmDesktop();
    ~frmDesktop() override;

    // How the commands show it: the main window minimised and hidden (so that the copy shows what
    // lies beneath the program), the window shown modally on the request, then the main window
    // shown again in the state it had. The answer is in the request.
    static void ShowWithFrameHidden(DesktopCaptureRequest& request);

    // Set by the opener before the show; read at load, answered before the close.
    DesktopCaptureRequest* Request = nullptr;

    // The hand-over file's name in TempFolder.
    static constexpr const char* kHandOverFile = "tmpCapRegion.bmp";
    static constexpr int kToolBarHeight = 45;  // pixels (675 twips)
    static constexpr uint32_t kToolBarColor = 0xC0C0C0;

    // The screen copy; its mouse events are the window's (it covers the whole window).
    forms::PictureBox picDesktop{*this};
    // Hidden work pictures: the full copy, never shifted, and the captured region.
    forms::PictureBox picFullSize{*this}, picRegion{*this};
    // The tool bar of mode 2, with its caption and the buttons at its right.
    forms::PictureBox picToolBar{*this}, picCaption{*this}, fraButtons{*this};
    forms::ControlArray<forms::CommandButton> cmdUpDown{*this, 2};
    forms::ComboBox cboFileFormat{*this};
    forms::CommandButton cmdSave{*this}, cmdClipboard{*this}, cmdLoadToCanvas{*this}, cmdHelp{*this},
        cmdExit{*this};

    // The state the steps below work on, for tests.
    DesktopMode Mode() const { return m_Mode; }
    int32_t ScreenWidth() const { return m_W; }
    int32_t ScreenHeight() const { return m_H; }
    int32_t ToolBarOffset() const { return m_Offset; }
    float X1() const { return m_x1; }
    float Y1() const { return m_y1; }
    float X2() const { return m_x2; }
    float Y2() const { return m_y2; }
    bool Dragging() const { return m_Dragging; }
    bool RegionDone() const { return m_Region; }
    bool LoadFailed() const { return m_LoadFailed; }
    bool ShiftedDown() const { return cmdUpDown[1].Enabled(); }
    const std::string& LastSaveFolder() const { return m_LastSaveFolder; }
    static std::string HelpText();

    // The buttons' handlers (clicks also reach them through the buttons).
    void cmdUpDown_Click(int Index);
    void cmdSave_Click();
    void cmdClipboard_Click();
    void cmdLoadToCanvas_Click();
    void cmdHelp_Click();
    void cmdExit_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_Unload(int& Cancel) override;

private:
    void picDesktop_MouseDown(int Button, int Shift, float X, float Y);
    void picDesktop_MouseMove(int Button, int Shift, float X, float Y);
    void picDesktop_MouseUp(int Button, int Shift, float X, float Y);
    void picToolBar_Resize();
    void picToolBar_MouseMove(int Button, int Shift, float X, float Y);
    void LayOutToolBar();

    void DrawBand();
    void DrawDashedRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void OrderCorners();
    void RestoreDesktopView();
    bool CaptureRegionPicture();
    void UpdateRegionPointer(float Y);
    // Without a region: the whole-screen question; false when answered No.
    bool TakeWholeScreen();
    // Closes with the hand-over file given (empty: nothing handed over).
    void CloseWith(const std::string& handOver = {});
    // A picture box's image as a 24-bit BMP file (no atomic step of its own).
    static bool WriteBMP(forms::PictureBox& pic, const std::string& path);
    bool WriteJPG(forms::PictureBox& pic, const std::string& path);

    DesktopMode m_Mode = DesktopMode::ColorPicker;
    int32_t m_W = 0, m_H = 0, m_Offset = 0;
    float m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    bool m_Dragging = false, m_Region = false, m_LoadFailed = false;
    int m_Phase = 0;
    std::string m_LastSaveFolder;
    std::unique_ptr<clsOrvikDialog> m_Dialog;
    std::unique_ptr<clsJPG> m_JPG;
};
