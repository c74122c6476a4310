// The Open dialog of File > Open with the preview panel: the panel sits in the dialog's panel
// slot and is told about every selection, folder and file-type change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace forms {
class Form;
struct FileDialogOptions;
}  // namespace forms

namespace basOrvikDialogExHook {

// What the dialog needs of the preview panel window (frmOrvikDialogEx).
class IOpenPreviewPanel {
public:
    virtual ~IOpenPreviewPanel() = default;
    // The panel's window, loaded by the hook and docked into the dialog.
    virtual forms::Form& PanelForm() = 0;
    // The value of its ckbShowPreview box (1 when checked).
    virtual int ShowPreviewValue() = 0;
    virtual void showScanning() = 0;
    // True when a preview was drawn.
    virtual bool LoadPreview(const std::string& inFileSpec) = 0;
    virtual void showNoPreview() = 0;
    virtual void clearThumbnail() = 0;
};

// Gives the panel to dock. The program registers its preview panel (frmOrvikDialogEx) at
// start-up; without a provider, or when it returns nullptr, the dialog runs without a panel.
using PreviewPanelProvider = std::function<IOpenPreviewPanel*()>;
void SetPreviewPanelProvider(PreviewPanelProvider provider);

// The panel while an Open dialog with preview is up, else nullptr.
inline IOpenPreviewPanel* PreviewForm = nullptr;
// The selected file's path, "" when none; the panel's check boxes preview it again.
inline std::string PreviewFile;
// The options of the Open dialog being shown (its panel slot is filled at initialisation).
inline forms::FileDialogOptions* OpenDialogWindow = nullptr;
// True once the panel is docked (it is then given back and unloaded when the dialog ends).
inline bool PreviewDocked = false;

// The dialog's messages and notification codes that the hook acts on.
constexpr int32_t WM_DESTROY = 2, WM_NOTIFY = 78;
constexpr int32_t CDN_INITDONE = -601, CDN_SELCHANGE = -602, CDN_FOLDERCHANGE = -603, CDN_TYPECHANGE = -607;

// Loads the panel and keeps it in PreviewForm; returns it (nullptr when there is none).
IOpenPreviewPanel* InstallPreviewHook();
// Wires the notifications of an Open dialog's options to OpenDialogHookProc and docks the
// panel (CDN_INITDONE).
void AttachPreviewHook(forms::FileDialogOptions& dialog);
// selection: for CDN_SELCHANGE, the path the dialog reports as selected. Returns 0.
int32_t OpenDialogHookProc(int32_t message, int32_t code = 0, const std::string& selection = "");
// Puts the panel into the dialog's panel slot.
void DockPreviewPanel(forms::FileDialogOptions& dialog);
// The selection when it is an existing file (no folder), else "".
std::string GetSelectedFile(const std::string& selection);
// Empties the dialog's name box and the panel's thumbnail.
void ClearPreview();
std::string CutAtNul(const std::string& text);

}  // namespace basOrvikDialogExHook
