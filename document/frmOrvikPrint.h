// The print options dialog: orientation, "Fit to paper" or a size as a percentage of the area
// with margins or centring, shown on a small sheet of Letter proportions. It prints nothing: the
// size to print and the confirmation go back in Request, the choices in the Print... variables.
// The caller sets Host, the window whose image the sheet previews, and Request before the show.
#pragma once

#include <cstdint>
#include <memory>

#include "document/print_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class ICanvasHost;
class clsDIB;

class frmOrvikPrint : public forms::Form {
public:
    // The left panel holds the size options, the margin frame and the buttons.
    forms::PictureBox picSetup{*this};
    forms::ControlArray<forms::Label> lblRemarks{*this, 2};
    forms::Label lblOrigSize{*this};
    forms::ControlArray<forms::OptionButton> OptOrigORFitToPaper{*this, 2};
    forms::ComboBox cboPrintSize{*this};
    forms::ControlArray<forms::Label> lblWxH{*this, 3};
    forms::Frame fraMargin{*this};
    forms::ControlArray<forms::OptionButton> OptPrintMargin{*this, 2};
    forms::Label lblMargin{*this};
    forms::ComboBox cboLeftMargin{*this}, cboTopMargin{*this};
    forms::CommandButton cmdCancel{*this}, cmdProceed{*this};
    forms::ControlArray<forms::OptionButton> optOrientation{*this, 2};
    forms::PictureBox picPreviewContainer{*this}, picPaper{*this}, picPreview{*this};
    forms::ControlArray<forms::Label> lblOverflow{*this, 2};

    frmOrvikPrint();
    ~frmOrvikPrint() override;

    // The window whose image is previewed; none: an empty sheet.
    ICanvasHost* Host = nullptr;
    // The image size and the answer; none: an image of no size, answered nowhere.
    PrintRequest* Request = nullptr;

    // The largest bitmap "Size at" may print.
    static constexpr int64_t MaxPrintPixels = 3000000;
    // The bitmap printed for "Size at  (area %):" percent: each side scaled by sqrt(percent / 100),
    // so that the printed area is that percentage. The readout, the limit, the preview and the
    // printout all take their size from here, so the factor is applied exactly once.
    static void SizeForAreaPercent(int32_t w, int32_t h, int percent, int32_t& outW, int32_t& outH);

    // -1 while the dialog sets its own controls: the Click handlers then do nothing.
    int16_t SuppressControlEvents = 0;

    void cmdCancel_Click();
    void cmdProceed_Click();
    void optOrientation_Click(int Index);
    void OptPrintMargin_Click(int Index);
    void cboLeftMargin_Click();
    void cboTopMargin_Click();
    void cboPrintSize_Click();
    void OptOrigORFitToPaper_Click(int Index);

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    void LayOutPaper();
    void DrawPrintPreview();
    // The percentage in the text of cboPrintSize and the bitmap size it gives.
    int ListedPercent() const;
    void ListedSize(int32_t& w, int32_t& h) const;
    // Moves the list down until the bitmap fits the limit; false when even the first entry is too
    // big (the dialog then switched to "Fit to paper" and the handler ends there).
    bool RunSizeLoop();
    std::unique_ptr<clsDIB> cDIB;
    // The request's image size, taken as the window loads.
    int32_t ImageWidth = 0, ImageHeight = 0;
};
