// The discrepancy report "Report on GIF data discrepancy": checks an animation for eight kinds of
// inconsistency between its logical screen, palettes, transparency settings, disposal methods and
// frame positions and lists what it finds in a read-only text box, or says it found nothing.
// Set Checked before the show (the animation window's animation); it is only read.
#pragma once

#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class clsGIF;

class frmOrvikGIFaniDiscrepReport : public forms::Form {
public:
    frmOrvikGIFaniDiscrepReport();

    clsGIF* Checked = nullptr;

    forms::TextBox txbReport{*this};
    forms::CommandButton cmdOK{*this};

    // The finished report on gif, as the text box shows it.
    static std::string DiscrepancyReport(clsGIF& gif);
    // Runs the checks and leaves the report in txbReport.
    void CheckDiscrepancies(clsGIF& gif);

protected:
    void Form_Load() override;
};
