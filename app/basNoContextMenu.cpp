#include "app/basNoContextMenu.h"

namespace basNoContextMenu {

void SubclassNoContextMenu(forms::TextBox& box) { box.SetContextMenuEnabled(false); }

void RemoveNoContextMenu(forms::TextBox& box) { box.SetContextMenuEnabled(true); }

}  // namespace basNoContextMenu
