// The "New" dialog: the size of a new blank image (mode 0) or of the blank first frame of a new
// animation (mode 1), asked and answered in a SizeOfNewRequest.
#pragma once

#include <cstdint>

#include "app/size_of_new_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class frmOrvikSizeOfNew : public forms::Form {
public:
    forms::ControlArray<forms::Frame> fraNew{*this, 2};
    forms::ControlArray<forms::OptionButton> optImageSize{*this, 6};
    forms::ControlArray<forms::CommandButton> cmdSelectAndExit{*this, 5};
    forms::TextBox txbImageWidth{*this}, txbImageHeight{*this};
    forms::ControlArray<forms::Label> lblImage{*this, 2};
    // Index 5 does not exist: the custom choice of mode 1 is optGIFaniSize(6).
    forms::ControlArray<forms::OptionButton> optGIFaniSize{*this, 7};
    forms::TextBox txbGIFaniWidth{*this}, txbGIFaniHeight{*this};
    forms::ControlArray<forms::Label> lblGIFani{*this, 2};
    forms::CommandButton cmdOK{*this}, cmdCancel{*this};

    frmOrvikSizeOfNew();

    // What it is asked and answers in, set by its opener for the show; without one it works on a
    // request of its own.
    SizeOfNewRequest* Request = nullptr;

    // Limits of the custom boxes.
    static constexpr int32_t MaxImageSide = 5000, MaxImagePixels = 25000000;
    static constexpr int32_t MinFrameSide = 8, MaxFrameSide = 2000;

    // The boxes leave as the user's focus change does (tests and the widgets call them).
    void txbImageWidth_LostFocus();
    void txbImageHeight_LostFocus();
    void txbGIFaniWidth_LostFocus();
    void txbGIFaniHeight_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSelectAndExit_Click(int Index);

private:
    SizeOfNewRequest& Asked() { return Request ? *Request : own_; }
    SizeOfNewRequest own_;
    void Form_Load() override;
    void LeaveImageBox(bool widthBox);
    void LeaveGIFaniBox(forms::TextBox& box);
    // The custom box the user is in; OK reached by Esc applies its leaving rule first.
    forms::TextBox* editing_ = nullptr;
};
