// The folder picker of the batch, animation-extract and digital-photo windows.
#pragma once

#include <string>

namespace forms {
class Form;
}

namespace basDirDialog {

// The folder to preselect, with its terminating character; set by each BrowseForFolder.
inline std::string StartFolder;

// Shows the folder browser (file-system folders only) with Title as its prompt and
// inStartFolder preselected when it exists. The chosen folder's path, or "" when cancelled.
// Owner is the calling window; the browser is modal to the program's active window.
std::string BrowseForFolder(forms::Form* Owner, const std::string& Title, const std::string& inStartFolder);

}  // namespace basDirDialog
