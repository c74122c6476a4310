// Text boxes without the edit's own context menu (cut, copy, paste, undo). Each text box keeps
// its own setting, so any number of boxes in any number of windows can go without the menu.
#pragma once

#include "platform/forms/controls.h"

namespace basNoContextMenu {

// Right clicks on the box show no menu from now on; typing and keyboard editing still work.
void SubclassNoContextMenu(forms::TextBox& box);
// The box's menu is back; a box that never lost it is left as it is.
void RemoveNoContextMenu(forms::TextBox& box);

}  // namespace basNoContextMenu
