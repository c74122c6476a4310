// Registers the browsing floor's windows by name.
#include "browse/basBrowseWindows.h"

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_system.h"
#include "app/picture_file_loader.h"
#include "browse/browse_loader.h"
#include "browse/frmOrvikFileBrowser.h"
#include "browse/frmOrvikFullScreenView.h"
#include "browse/frmOrvikImgDiff.h"
#include "core/clsDIB.h"
#include "platform/basic/titles.h"
#include "platform/forms/dialogs.h"

namespace basBrowseWindows {

void RegisterBrowseWindows() {
    // Modeless; the caller has set DialogMode (0 from the File menu, 1 from the photo menu).
    basOrvikMain::RegisterNamedWindow("frmOrvikFileBrowser",
                                      [] { forms::Default<frmOrvikFileBrowser>().Show(forms::Modeless); });
    // The loaded browser docks again beside the main window, its mode buttons as the main
    // window's show them (after a screen-mode change, on a paint window's activation).
    basOrvikMain::RegisterNamedWindow("frmOrvikFileBrowser.doAlign", [] {
        if (!forms::IsFormLoaded<frmOrvikFileBrowser>()) return;
        frmOrvikFileBrowser& browser = forms::Default<frmOrvikFileBrowser>();
        if (browser.WindowState() == forms::vbMinimized) browser.SetWindowState(forms::vbNormal);
        browser.SyncModeButtons();
        browser.doAlign();
    });
    // The caller's picture, copied: the viewer turns its own copy. The caller has set DialogMode 0.
    basOrvikMain::RegisterNamedWindow<clsDIB>("frmOrvikFullScreenView", [](clsDIB& picture) {
        frmOrvikFullScreenView& view = forms::Default<frmOrvikFullScreenView>();
        if (picture.DIBhDIB() && view.cDIB.CreateBlankDIB(picture.DIBWidth(), picture.DIBHeight(), 32, 0xFFFFFF))
            view.cDIB.PaintFromDIBtoDIB(picture, view.cDIB);
        view.Show(forms::Modal);
    });
    // The picture loader of the dialogs below this floor (the tile source): the compare
    // window's, with its messages.
    basOrvikMain::RegisterNamedWindow<basOrvikMain::PictureFileRequest>(
        basOrvikMain::kPictureFileLoader, [](basOrvikMain::PictureFileRequest& r) {
            BrowsePictureLoader loader(BrowsePictureLoader::Kind::Compare);
            r.loaded = r.dib && loader.Load(r.path, *r.dib);
            if (r.loaded) return;
            const BrowsePictureLoader::Failure& why = loader.LastFailure();
            if (why.explainImaging) basOrvikMain::ExplainGDIplusMissing("");
            else if (!why.text.empty())
                forms::MsgBox(why.text, forms::vbOKOnly, why.programTitle ? basic::MessageTitle : "");
        });
    // Modal; the caller has set DialogMode 0 and DialogText empty and reads both afterwards.
    basOrvikMain::RegisterNamedWindow("frmOrvikImgDiff", [] { forms::Default<frmOrvikImgDiff>().Show(forms::Modal); });
}

}  // namespace basBrowseWindows
