// The windows of the animation floor that lower floors show by name (app/basOrvikNamedWindows.h),
// and the progress strip the animation windows share. The families above register their own:
// animation/auto, animation/build and animation/tools.
#pragma once

namespace forms {
class PictureBox;
}

namespace basGIFaniWindows {

// Registers how each window is shown; called once at start-up.
void RegisterAnimationWindows();

// The progress strip of a window: the grey container at (x, y) in pixels of w x h, with the red
// bar hidden in it.
void DesignProgressBar(forms::PictureBox& container, forms::PictureBox& bar, int x, int y, int w, int h);

}  // namespace basGIFaniWindows
