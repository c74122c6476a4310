// The Open dialog's hook: the preview panel docked into the dialog and told of each selection.
#include "app/basOrvikDialogExHook.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/win/files.h"

namespace basOrvikDialogExHook {

namespace {
PreviewPanelProvider& Provider() {
    static PreviewPanelProvider provider;
    return provider;
}
}  // namespace

void SetPreviewPanelProvider(PreviewPanelProvider provider) { Provider() = std::move(provider); }

IOpenPreviewPanel* InstallPreviewHook() {
    PreviewForm = nullptr;
    PreviewDocked = false;
    // A new dialog starts with nothing selected.
    PreviewFile.clear();
    try {
        IOpenPreviewPanel* panel = Provider() ? Provider()() : nullptr;
        if (!panel) return nullptr;
        // Loaded only: the dialog shows it in its panel slot. Shown on its own it would become the
        // active window and so the dialog's owner.
        forms::Form& f = panel->PanelForm();
        f.Load();
        if (!f.Loaded()) return nullptr;
        PreviewForm = panel;
    } catch (...) {
        PreviewForm = nullptr;
    }
    return PreviewForm;
}

void AttachPreviewHook(forms::FileDialogOptions& dialog) {
    dialog.SelectionChanged = [](const std::string& path) { OpenDialogHookProc(WM_NOTIFY, CDN_SELCHANGE, path); };
    dialog.FolderChanged = [](const std::string&) { OpenDialogHookProc(WM_NOTIFY, CDN_FOLDERCHANGE); };
    dialog.FilterChanged = [](int) { OpenDialogHookProc(WM_NOTIFY, CDN_TYPECHANGE); };
    OpenDialogWindow = &dialog;
    OpenDialogHookProc(WM_NOTIFY, CDN_INITDONE);
}

int32_t OpenDialogHookProc(int32_t message, int32_t code, const std::string& selection) {
    try {
        if (!PreviewForm) return 0;
        if (message == WM_DESTROY) {
            if (PreviewDocked) {
                // The dialog has given the panel back to its own window already.
                IOpenPreviewPanel* panel = PreviewForm;
                PreviewForm = nullptr;
                PreviewDocked = false;
                OpenDialogWindow = nullptr;
                forms::Form& f = panel->PanelForm();
                f.Hide();
                forms::Unload(f);
            }
            return 0;
        }
        if (message != WM_NOTIFY) return 0;
        switch (code) {
            case CDN_INITDONE:
                if (OpenDialogWindow) DockPreviewPanel(*OpenDialogWindow);
                break;
            case CDN_SELCHANGE: {
                std::string path = GetSelectedFile(selection);
                if (!path.empty()) {
                    PreviewFile = path;
                    if (PreviewForm->ShowPreviewValue() > 0) {
                        PreviewForm->showScanning();
                        if (!PreviewForm->LoadPreview(PreviewFile)) {
                            // The panel may have gone while it decoded (the dialog closed).
                            if (PreviewForm) PreviewForm->showNoPreview();
                        }
                    }
                } else {
                    PreviewFile.clear();
                    PreviewForm->clearThumbnail();
                    ClearPreview();
                }
                break;
            }
            case CDN_FOLDERCHANGE:
            case CDN_TYPECHANGE:
                ClearPreview();
                break;
            default:
                break;
        }
    } catch (...) {
        // A preview that fails keeps its last picture; the Open dialog goes on.
    }
    return 0;
}

void DockPreviewPanel(forms::FileDialogOptions& dialog) {
    if (!PreviewForm) return;
    dialog.PanelForm = &PreviewForm->PanelForm();
    dialog.PanelControl = nullptr;
    PreviewDocked = true;
}

std::string GetSelectedFile(const std::string& selection) {
    std::string path = CutAtNul(selection);
    if (path.empty() || !win::FileExists(path) || win::FolderExists(path)) return {};
    return path;
}

void ClearPreview() {
    forms::ClearFileDialogName();
    if (PreviewForm) PreviewForm->clearThumbnail();
}

std::string CutAtNul(const std::string& text) {
    size_t p = text.find('\0');
    return p == std::string::npos ? text : text.substr(0, p);
}

}  // namespace basOrvikDialogExHook
