// What the batch windows share around their lists.
#include "batch/batch_window.h"

#include <system_error>

#include "core/basGDIProc.h"
#include "platform/basic/titles.h"
#include "platform/forms/dialogs.h"

namespace batch_window {

// started is set only for the window whose own call succeeded; StopImaging relies on it to leave a
// library alone that was started elsewhere.
void StartImaging(int32_t& token, int16_t& started) {
    if (basOrvikMain::GDIplusAvailable != -1) return;
    if (basGDIProc::StartGDIplus(token)) {
        started = -1;
    } else {
        basOrvikMain::GDIplusStartFailed = -1;
        basOrvikMain::GDIplusAvailable = 0;
    }
}

void StopImaging(int32_t& token, int16_t& started) {
    if (started) basGDIProc::StopGDIplus(token);
    // Cleared so that a second call stops nothing.
    started = 0;
}

// After true the caller must return at once, as its window has been unloaded.
bool UnloadWithoutZlib(forms::Form& window) {
    if (basOrvikMain::ZlibUsable != 0) return false;
    forms::MsgBox("Program-supplied zLib.dll is missing in program folder, or incorrect version.",
                  forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
    forms::Unload(window);
    return true;
}

void FollowDrive(forms::DriveListBox& drives, forms::DirListBox& folders) {
    if (folders.SetPath(drives.Drive())) return;
    // The folder list's own path decides which drive is shown again.
    drives.ShowDriveOf(folders.Path());
    forms::MsgBox("Failed to change.", forms::vbOKOnly | forms::vbCritical, "Error");
}

// "/pics" and "a.bmp" give "/pics/a.bmp", while "/" gives "/a.bmp" without a doubled separator. An
// empty folder also gives "/a.bmp".
std::string InFolder(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() != '/' ? folder + "/" + name : folder + name;
}


bool PickDestination(forms::Form& owner, std::string& saveTo, forms::TextBox& box) {
    // A cancelled dialog returns before anything is assigned, so the earlier destination stays in
    // force.
    const std::string folder = basDirDialog::BrowseForFolder(&owner, "", forms::StartFolder());
    if (folder.empty()) return false;
    saveTo = folder.back() == '/' ? folder : folder + "/";
    box.SetText(saveTo);
    return true;
}

}  // namespace batch_window
