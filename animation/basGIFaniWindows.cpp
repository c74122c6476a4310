// Registers the animation windows by name: the editor, the frame editor, the superimpose dialog,
// the auto-generate window, the assembly and import windows, and the palette tools and information
// dialogs (basGIFaniToolWindows); the progress strip they share.
#include "animation/basGIFaniWindows.h"

#include "animation/basGIFaniToolWindows.h"
#include "animation/frmOrvikGIFani.h"
#include "animation/frmOrvikGIFaniAuto.h"
#include "animation/frmOrvikGIFaniBuild.h"
#include "animation/frmOrvikGIFaniEditImage.h"
#include "animation/frmOrvikGIFaniImport.h"
#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "platform/forms/controls.h"
#include "platform/forms/formkit.h"

namespace basGIFaniWindows {

void RegisterAnimationWindows() {
    basOrvikMain::RegisterNamedWindow("frmOrvikGIFani", [] {
        // A fresh window each time: its unload drops the instance.
        forms::Default<frmOrvikGIFani>().Show(forms::Modal);
    });
    basOrvikMain::RegisterNamedDialog<frmOrvikGIFani, FrameEditRequest>("frmOrvikGIFaniEditImage",
                                                                        frmOrvikGIFaniEditImage::Open);
    basOrvikMain::RegisterNamedWindow("frmOrvikGIFaniSupImpOrAddBkgd",
                                      [] { forms::Default<frmOrvikGIFaniSupImpOrAddBkgd>().Show(forms::Modal); });
    basOrvikMain::RegisterNamedWindow("frmOrvikGIFaniAuto", [] { forms::Default<frmOrvikGIFaniAuto>().Show(forms::Modal); });
    basOrvikMain::RegisterNamedWindow("frmOrvikGIFaniBuild",
                                      [] { forms::Default<frmOrvikGIFaniBuild>().Show(forms::Modal); });
    basOrvikMain::RegisterNamedWindow("frmOrvikGIFaniImport",
                                      [] { forms::Default<frmOrvikGIFaniImport>().Show(forms::Modal); });
    basGIFaniToolWindows::RegisterToolWindows();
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
