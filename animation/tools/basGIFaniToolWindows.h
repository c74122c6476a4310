// Registers the animation window's palette tools and information dialogs by name: the colour-depth
// dialog, the palette editor, the data summary, the discrepancy report, the frame settings dialog
// and the large-screen player with the animation window as their host, and the blank-first-frame
// dialog without one.
#pragma once

namespace basGIFaniToolWindows {

void RegisterToolWindows();

}  // namespace basGIFaniToolWindows
