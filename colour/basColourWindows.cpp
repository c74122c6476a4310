// Registers the colour floor's dialogs and the colour chart by name.
#include "colour/basColourWindows.h"

#include "app/basOrvikNamedWindows.h"
#include "canvas/ICanvasHost.h"
#include "app/basOrvikMain_state.h"
#include "colour/frmOrvikColorChart.h"
#include "colour/frmOrvikColorValues.h"
#include "colour/frmOrvikDesignateColor.h"

#include <array>
#include <string>

namespace basColourWindows {

void RegisterColourWindows() {
    // The host has put a white 32-bit copy of its picture in DIBtemp; the dialog shows its own copy.
    basOrvikMain::RegisterNamedWindow<ICanvasHost>("frmOrvikDesignateColor", [](ICanvasHost& host) {
        frmOrvikDesignateColor& dlg = forms::Default<frmOrvikDesignateColor>();
        clsDIB& source = host.DIBtemp;
        if (source.DIBhDIB() && dlg.ucViewport1.DIB.CreateBlankDIB(source.DIBWidth(), source.DIBHeight(), 32, 0xFFFFFF))
            dlg.ucViewport1.DIB.PaintFromDIBtoDIB(source, dlg.ucViewport1.DIB);
        dlg.Show(forms::Modal);
    });
    // Modeless; the caller has unloaded a loaded chart and set DialogMode, FileSpec and the two
    // ColorChartFor flags.
    basOrvikMain::RegisterNamedWindow("frmOrvikColorChart", [] {
        frmOrvikColorChart& chart = forms::Default<frmOrvikColorChart>();
        chart.Show(forms::Modeless);
        // Shown while already active, the window gets no activation to close itself on.
        if (chart.Loaded() && chart.CloseOnActivate) forms::Unload(chart);
    });

    // The colour, the mode and the six lines come in the exchange state.
    basOrvikMain::RegisterNamedWindow("frmOrvikColorValues", [] {
        std::array<std::string, frmOrvikColorValues::kLines> lines;
        const std::string& text = basOrvikMain::DialogText;
        size_t at = 0;
        for (std::string& line : lines) {
            if (at >= text.size()) break;
            const size_t end = text.find("\r\n", at);
            line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text.size() : end + 2;
        }
        frmOrvikColorValues& dlg = forms::Default<frmOrvikColorValues>();
        dlg.Load();  // the remembered ticks, before the lines
        dlg.ShowValues(uint32_t(basOrvikMain::DialogColor), lines, basOrvikMain::DialogMode != 0);
        dlg.Show(forms::Modal);
    });
}

}  // namespace basColourWindows
