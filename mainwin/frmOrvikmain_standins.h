// Small windows that stand in for dialogs of other topics until they land: the new-image size
// dialog and the About box. The frame reaches them only through ShowSizeOfNewDialog and
// ShowAboutBox, so that the real windows replace them there.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

// Width and height of a new image; OK hands them back in DialogWidth and DialogHeight.
class frmSizeOfNewStandIn : public forms::Form {
public:
    forms::Label lblWidth{*this}, lblHeight{*this};
    forms::TextBox txbWidth{*this}, txbHeight{*this};
    forms::CommandButton cmdOK{*this}, cmdCancel{*this};
    frmSizeOfNewStandIn();

private:
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void cmdOK_Click();
    void cmdCancel_Click();
    bool answered_ = false;
};

// The program's name and version.
class frmAboutStandIn : public forms::Form {
public:
    forms::Label lblName{*this}, lblNote{*this};
    forms::CommandButton cmdOK{*this};
    frmAboutStandIn();
};
