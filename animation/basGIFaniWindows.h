// The windows of the animation floor that lower floors show by name (app/basOrvikNamedWindows.h),
// and what those windows share: the help file and the progress strip.
#pragma once

namespace forms {
class PictureBox;
}

namespace basGIFaniWindows {

// Registers how each window is shown; called once at start-up.
void RegisterAnimationWindows();

// "Orvikpaint.chm" of the program folder at a topic (0: its start); when it is missing, the
// window's warning (titled title); when nothing opens it, the main window's Help.
void ShowHelpFile(int context, const char* title);
// The progress strip of a window: the grey container at (x, y) in pixels of w x h, with the red
// bar hidden in it.
void DesignProgressBar(forms::PictureBox& container, forms::PictureBox& bar, int x, int y, int w, int h);

}  // namespace basGIFaniWindows
