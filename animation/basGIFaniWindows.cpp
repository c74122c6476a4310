// Registers the animation windows of this floor by name: the editor, the frame editor and the
// superimpose dialog; the progress strip the animation windows share.
#include "animation/basGIFaniWindows.h"

#include "animation/frmOrvikGIFani.h"
#include "animation/frmOrvikGIFaniEditImage.h"
#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "platform/forms/controls.h"
#include "platform/forms/formkit.h"

namespace basGIFaniWindows {

void RegisterAnimationWindows() {
    basOrvikMain::RegisterNamedWindow<AnimationOpening>("frmOrvikGIFani", frmOrvikGIFani::Open);
    basOrvikMain::RegisterNamedDialog<frmOrvikGIFani, FrameEditRequest>("frmOrvikGIFaniEditImage",
                                                                        frmOrvikGIFaniEditImage::Open);
    basOrvikMain::RegisterNamedDialog<frmOrvikGIFani, BlendRequest>("frmOrvikGIFaniSupImpOrAddBkgd",
                                                                    frmOrvikGIFaniSupImpOrAddBkgd::Open);
}

void DesignProgressBar(forms::PictureBox& container, forms::PictureBox& bar, int x, int y, int w, int h) {
    forms::PlacePixels(container, x, y, w, h);
    container.SetBorderStyle(0);
    container.BackColor = 0xC0C0C0;
    container.SetScaleMode(forms::vbPixels);
    forms::PlaceIn(bar, container, 0, 0, 5, h);
    bar.SetBorderStyle(0);
    bar.BackColor = 0x0000C0;
    bar.ForeColor = 0xFFFFFF;
    bar.SetVisible(false);
}

}  // namespace basGIFaniWindows
