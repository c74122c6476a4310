// Registers the colour floor's dialogs and the colour chart by name.
#include "colour/basColourWindows.h"

#include "app/basOrvikNamedWindows.h"
#include "canvas/ICanvasHost.h"
#include "colour/color_chart_request.h"
#include "colour/color_values_request.h"
#include "colour/designate_color_request.h"
#include "colour/frmOrvikColorChart.h"
#include "colour/frmOrvikColorValues.h"
#include "colour/frmOrvikDesignateColor.h"

namespace basColourWindows {

void RegisterColourWindows() {
    // The host has put a white 32-bit copy of its picture in DIBtemp; the dialog shows its own copy.
    basOrvikMain::RegisterNamedDialog<ICanvasHost, DesignateColorRequest>(
        "frmOrvikDesignateColor", [](ICanvasHost& host, DesignateColorRequest& request) {
            frmOrvikDesignateColor& dlg = forms::Default<frmOrvikDesignateColor>();
            clsDIB& source = host.DIBtemp;
            if (source.DIBhDIB() &&
                dlg.ucViewport1.DIB.CreateBlankDIB(source.DIBWidth(), source.DIBHeight(), 32, 0xFFFFFF))
                dlg.ucViewport1.DIB.PaintFromDIBtoDIB(source, dlg.ucViewport1.DIB);
            dlg.Request = &request;
            dlg.Show(forms::Modal);
            dlg.Request = nullptr;
        });
    // Modeless: the chart reads its request as it loads. The caller has unloaded a loaded chart
    // and set the two ColorChartFor flags.
    basOrvikMain::RegisterNamedWindow<ColorChartRequest>("frmOrvikColorChart", [](ColorChartRequest& request) {
        frmOrvikColorChart& chart = forms::Default<frmOrvikColorChart>();
        chart.Request = &request;
        chart.Show(forms::Modeless);
        chart.Request = nullptr;
        // Shown while already active, the window gets no activation to close itself on.
        if (chart.Loaded() && chart.CloseOnActivate) forms::Unload(chart);
    });

    basOrvikMain::RegisterNamedWindow<ColorValuesRequest>("frmOrvikColorValues", [](ColorValuesRequest& request) {
        frmOrvikColorValues& dlg = forms::Default<frmOrvikColorValues>();
        dlg.Load();  // the remembered ticks, before the lines
        dlg.ShowValues(request.colour, request.lines, request.copyMode);
        dlg.Show(forms::Modal);
    });
}

}  // namespace basColourWindows
