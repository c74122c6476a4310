// Turning a text box's own context menu off and on again.
#include "app/basNoContextMenu.h"

namespace basNoContextMenu {

void SubclassNoContextMenu(forms::TextBox& box) { box.SetContextMenuEnabled(false); }

void RemoveNoContextMenu(forms::TextBox& box) { box.SetContextMenuEnabled(true); }

}  // namespace basNoContextMenu
