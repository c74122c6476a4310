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
    // Modeless; the request is copied, as the browser stays after the show.
    basOrvikMain::RegisterNamedWindow<FileBrowserRequest>("frmOrvikFileBrowser", [](FileBrowserRequest& request) {
        frmOrvikFileBrowser& browser = forms::Default<frmOrvikFileBrowser>();
        browser.Asked = request;
        browser.Show(forms::Modeless);
    });
    // The loaded browser docks again beside the main window, its mode buttons as the main
    // window's show them (after a screen-mode change, on a paint window's activation).
    basOrvikMain::RegisterNamedWindow("frmOrvikFileBrowser.doAlign", [] {
        if (!forms::IsFormLoaded<frmOrvikFileBrowser>()) return;
        frmOrvikFileBrowser& browser = forms::Default<frmOrvikFileBrowser>();
        if (browser.WindowState() == forms::vbMinimized) browser.SetWindowState(forms::vbNormal);
        browser.SyncModeButtons();
        browser.doAlign();
    });
    // The caller's picture, copied: the viewer turns its own copy.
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
    // Modal; it answers the hand-over file in the request.
    basOrvikMain::RegisterNamedWindow<ImageDiffRequest>("frmOrvikImgDiff", [](ImageDiffRequest& request) {
        frmOrvikImgDiff& window = forms::Default<frmOrvikImgDiff>();
        window.Request = &request;
        window.Show(forms::Modal);
        window.Request = nullptr;
    });
}

}  // namespace basBrowseWindows
