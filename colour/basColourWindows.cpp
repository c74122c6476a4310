// Registers the designate-colour dialog by name.
#include "colour/basColourWindows.h"

#include "app/basOrvikLaterWindows.h"
#include "canvas/ICanvasHost.h"
#include "colour/frmOrvikDesignateColor.h"

namespace basColourWindows {

void RegisterColourWindows() {
    // The host has put a white 32-bit copy of its picture in DIBtemp; the dialog shows its own copy.
    basOrvikMain::RegisterLaterWindow<ICanvasHost>("frmOrvikDesignateColor", [](ICanvasHost& host) {
        frmOrvikDesignateColor& dlg = forms::Default<frmOrvikDesignateColor>();
        clsDIB& source = host.DIBtemp;
        if (source.DIBhDIB() && dlg.ucViewport1.DIB.CreateBlankDIB(source.DIBWidth(), source.DIBHeight(), 32, 0xFFFFFF))
            dlg.ucViewport1.DIB.PaintFromDIBtoDIB(source, dlg.ucViewport1.DIB);
        dlg.Show(forms::Modal);
    });
}

}  // namespace basColourWindows
