// The folder picker over the common folder dialog.
#include "app/basOrvikMain_folders.h"

#include "platform/forms/dialogs.h"

namespace basDirDialog {

std::string BrowseForFolder(forms::Form* /*Owner*/, const std::string& Title, const std::string& inStartFolder) {
    try {
        StartFolder = inStartFolder;
        StartFolder.push_back('\0');
        forms::FolderDialogOptions o;
        o.Title = Title;
        // Cuts at the first NUL, which the push_back guarantees: "/tmp" is stored as five
        // characters and handed over as four.
        o.InitDir = StartFolder.substr(0, StartFolder.find('\0'));
        std::string chosen = forms::BrowseForFolder(o);
        return chosen.substr(0, chosen.find('\0'));
    } catch (...) {
        // To the caller, a dialog that throws looks like a cancelled one.
        return {};
    }
}

}  // namespace basDirDialog
