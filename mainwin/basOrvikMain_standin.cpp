// Stand-ins for the main frame until its window is built: an empty MDI frame with the hidden
// box that receives hand-overs. The frame's own definitions replace these weak ones.
#include "mainwin/basOrvikMain_start.h"

#include "mainwin/frmOrvikAbout.h"
#include "platform/basic/titles.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

namespace {

class StandInFrame : public forms::MDIForm {
public:
    forms::TextBox txbCommandHidden{*this};
    StandInFrame() {
        Name = "StandInFrame";
        SetCaption(basic::MessageTitle);
        Move(0, 0, 12000, 8805);
        StartUpPosition = 2;
        txbCommandHidden.SetText("Text1");
        txbCommandHidden.SetVisible(false);
    }

private:
    void Form_Activate() override {
        if (!firstActivation_) return;
        firstActivation_ = false;
        if (!basOrvikMain::Command().empty() && forms::IsFormLoaded<frmOrvikAbout>())
            forms::Unload(forms::Default<frmOrvikAbout>());
    }
    bool firstActivation_ = true;
};

}  // namespace

namespace basOrvikMain {

__attribute__((weak)) forms::Form* ShowMainFrame() {
    StandInFrame& f = forms::Default<StandInFrame>();
    f.Show(forms::Modeless);
    return f.Loaded() ? &f : nullptr;
}

__attribute__((weak)) forms::TextBox* MainFrameCommandBox() {
    if (!forms::IsFormLoaded<StandInFrame>()) return nullptr;
    return &forms::Default<StandInFrame>().txbCommandHidden;
}

}  // namespace basOrvikMain
