// The frame every effect dialog is built on: the host it works on, the busy flag, centring, the
// scaled sample copy, the miniature and the full-size view with its right-click colour, the
// in-place Proceed, Cancel and the close box, the hourglass, the two kinds of progress bar, and
// the passes over the bitmaps during which no input reaches the dialog.
//
// A dialog derives from EffectDialog, owns its controls (named as on its form) and registers
// itself with EffectDialog::Register<frmX>("frmX") from basEffectsWindows (with its own request
// type as a second argument when it takes more than its host).
// Takes: Host (set by the opener); the canvas size is the host's. The request's applied is the
// answer, as the dialog's own header says; false when the window is closed by its close box or
// left without an answer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_state.h"
#include "canvas/ICanvasHost.h"
#include "canvas/ucViewportA.h"
#include "core/clsDIB.h"
#include "core/controls/ucProgress.h"
#include "effects/effect_common.h"
#include "effects/effect_request.h"
#include "filters/clsDIBFilter.h"
#include "platform/forms/controls.h"
#include "platform/forms/formkit.h"
#include "platform/forms/forms.h"

class EffectDialog : public forms::Form {
public:
    // The window whose canvas the dialog works on, handed by the opener.
    ICanvasHost* Host = nullptr;
    // The host's image (an empty bitmap without a host).
    clsDIB& DocumentDIB();

    // -1 while the dialog sets its own controls or computes: change handlers return at once.
    int16_t Busy = 0;

    // The scaled copy of the document the previews work on.
    clsDIB SampleDIB;

    // True while a pass over the bitmaps runs (a preview or the full-size operation).
    bool PassRunning() const { return passDepth_ > 0; }
    // True while the full-size operation runs: every input of the dialog is disabled.
    bool FullSizePassRunning() const { return fullDepth_ > 0; }

    // The canvas size in pixels: the host's image's (0 without a host).
    int32_t CanvasWidth() { return DocumentDIB().DIBWidth(); }
    int32_t CanvasHeight() { return DocumentDIB().DIBHeight(); }

    // Registers the dialog under its window name for a canvas host and a request: the opener
    // takes the default instance, hands it the host (and the request, to a dialog with a member
    // Request) and shows it modally. A dialog that comes back loaded but hidden was left without
    // an answer: it counts as not applied and is unloaded.
    template <class Dialog, class Req = EffectRequest>
    static void Register(const std::string& name) {
        basOrvikMain::RegisterNamedDialog<ICanvasHost, Req>(name, [](ICanvasHost& host, Req& request) {
            Dialog& dlg = forms::Default<Dialog>();
            EffectDialog& frame = dlg;
            dlg.Host = &host;
            if constexpr (requires { dlg.Request = &request; }) dlg.Request = &request;
            frame.answer_ = &request.applied;
            dlg.Show(forms::Modal);
            if (dlg.Loaded()) {
                request.applied = false;
                forms::Unload(dlg);
            }
            frame.answer_ = nullptr;
            if constexpr (requires { dlg.Request = nullptr; }) dlg.Request = nullptr;
        });
    }

protected:
    EffectDialog();

    // Sets Busy for a scope and gives back the value it found.
    class BusyScope {
    public:
        explicit BusyScope(EffectDialog& d) : d_(d), saved_(d.Busy) { d.Busy = -1; }
        ~BusyScope() { d_.Busy = saved_; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        EffectDialog& d_;
        int16_t saved_;
    };

    // A pass over the bitmaps. While one runs, the message pump of a progress bar may deliver
    // input: Cancel and the close box wait for the pass to end, a second Proceed is refused. A
    // full-size pass also shows the hourglass and disables every control of the dialog (but those
    // kept enabled, the progress bars), putting each back as it was afterwards.
    enum class PassKind { Preview, FullSize };
    class Pass {
    public:
        Pass(EffectDialog& d, PassKind kind);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        EffectDialog& d_;
        PassKind kind_;
        std::vector<forms::Control*> disabled_;
        int savedPointer_ = 0;
    };
    // A control that stays enabled during a full-size pass (a progress bar is no input).
    void KeepEnabledDuringPass(forms::Control& c) { keepEnabled_.push_back(&c); }

    // Once per showing, at the first activation (a colour chooser closing activates again).
    virtual void ActivateOnce() {}
    // When the dialog unloads, before the frame releases the sample copy.
    virtual void UnloadDialog() {}

    // The window as the dialogs are made: its name and caption, a fixed single border (with or
    // without the close box), no minimise or maximise button, a pixel scale, the grey face and
    // the client area in pixels.
    void DesignWindow(const char* name, const std::string& caption, forms::TitleBar bar, int clientW, int clientH);
    // A sample box: the container with its sunken border at (left, top), outer width x height in
    // pixels of the form, and the borderless box inside it that keeps what is drawn on it.
    static void DesignSampleBox(forms::PictureBox& container, forms::PictureBox& box, int left, int top, int width,
                                int height);
    // A pair of small step buttons, up (a plus sign) over down (a minus sign), 16 x 12 pixels each
    // at (x, y) of the container (the form when nullptr).
    static void DesignStepButtons(forms::CommandButton& up, forms::CommandButton& down, forms::Control* container, int x,
                                  int y);
    // A list of the numbers from, from + step, .. to as text, index selected.
    static void FillNumbers(forms::ComboBox& list, int from, int to, int step, int index);
    // The list one item on (towards its end) or back, when it can be.
    static void StepList(forms::ComboBox& list, bool onwards);
    // onwards enabled while the list is not at its last item, back while not at its first.
    static void EnableSteps(const forms::ComboBox& list, forms::CommandButton& onwards, forms::CommandButton& back);
    // The result and original panes side by side, square boxes of side pixels at top: the sample
    // box at sampleLeft labelled "(Result)", the miniature box at miniatureLeft labelled
    // "(Original)" with the full-size view in its place (hidden) and "Show original canvas" beside
    // the label, which swaps the two.
    struct Panes {
        forms::PictureBox& sampleContainer;
        forms::PictureBox& sample;
        forms::PictureBox& miniatureContainer;
        forms::PictureBox& miniature;
        ucViewportA& view;
        forms::Label& resultLabel;
        forms::Label& originalLabel;
        forms::CheckBox& showFullSize;
    };
    void DesignPanes(const Panes& panes, int sampleLeft, int miniatureLeft, int top, int side);
    // At activation, for the panes of DesignPanes: both boxes and the view made squares of the
    // side again, the sample and miniature boxes fitted for the canvas size, the sample
    // made and shown in the miniature (and with showResult in the result box too), the miniature
    // shown first and the view filled.
    void SetUpPanes(bool showResult);
    // "Show original canvas" unticked, the miniature's container shown, the full-size view hidden
    // and filled with the document.
    void ShowMiniatureFirst(forms::CheckBox& showFullSize, forms::Control& miniatureContainer, ucViewportA& view);

    // Left and top so that the window stands in the middle of the screen.
    void CentreOnScreen();
    // A control's outer size in pixels, its place kept.
    static void SetOuterSizePixels(forms::Control& c, int width, int height);

    // SampleDIB made at the box's inner size, white, the whole document stretched into it
    // (halftone or whole pixels). False without a document image.
    bool MakeSample(forms::PictureBox& box, bool halftone = true);
    // SampleDIB filled from the document again, as MakeSample stretched it. The document cannot
    // change while the modal dialog is up, so the stretch made by MakeSample is kept and copied.
    bool RefillSample();
    // to made a white 32-bit bitmap of from's size (kept when it already is one) holding a copy of
    // from. False when it cannot be made.
    static bool CopyPixels(clsDIB& from, clsDIB& to);
    // The box's picture removed, the bitmap painted at (0, 0), the drawing kept as its picture.
    static void ShowInBox(clsDIB& dib, forms::PictureBox& box);
    // The viewer's bitmap made at the canvas size, white, the document copied in, laid
    // out, reporting right clicks.
    bool FillFullSizeView(ucViewportA& view);
    // "Show original canvas": the full-size view in the miniature's place, or the miniature.
    static void ShowFullSizeView(bool show, forms::Control& miniatureContainer, ucViewportA& view);
    // The colour of the box's image at the point (rounded to whole pixels), 0x00BBGGRR; -1 outside.
    static int32_t ColourAt(const forms::PictureBox& box, float x, float y);

    // The in-place Proceed: a full-size pass on a work copy of the canvas size holding
    // the document; op changes it and returns whether it did; then the copy is painted back over
    // the document. False when nothing was applied (no image, no memory for the copy, op said no).
    bool ProceedInPlace(const std::function<bool(clsDIB& work)>& op);
    // Proceed as the in-place dialogs end: nothing while a pass runs; else the sample released,
    // ProceedInPlace, and the dialog closed as applied, or as cancelled when nothing was.
    void ProceedAndClose(const std::function<bool(clsDIB& work)>& op);
    // The answer to the opener: whether the dialog's change is made.
    void Answer(bool applied) {
        if (answer_) *answer_ = applied;
    }
    // Answered not applied and unloaded; while a pass runs, when it ends.
    void CancelDialog();
    // Answered applied and unloaded.
    void CloseApplied();

    // The picture-box progress bar around a pixel loop: shown when made, each row's percent put
    // on it (a row that would show the same percent again is not drawn again), hidden at the end
    // with its container left shown.
    class BarRun {
    public:
        BarRun(forms::PictureBox& container, forms::PictureBox& bar);
        // The same for a pass of the dialog: shown only while its full-size pass runs. A preview
        // of the sample is done in a few milliseconds; a bar for it would only flash, and its
        // message pump would let input in.
        BarRun(EffectDialog& d, forms::PictureBox& container, forms::PictureBox& bar);
        ~BarRun();
        BarRun(const BarRun&) = delete;
        BarRun& operator=(const BarRun&) = delete;
        effect_common::RowProgress Reporter();

    private:
        forms::PictureBox& container_;
        forms::PictureBox& bar_;
        int32_t shown_ = -1;
        bool active_ = true;
    };
    // The filter's events drive the bar: Progress sets its value, ProgressEnd puts it back to 0.
    static void ConnectProgress(clsDIBFilter& filter, ucProgress& bar);
    // The same, only while the dialog's full-size pass runs (previews leave the bar at 0).
    void ConnectPassProgress(clsDIBFilter& filter, ucProgress& bar);
    // The picture-box progress strip as the dialogs design it (pixels of the form): a grey track
    // with the dark red bar inside it, white percent text on the bar and dark red on the track;
    // both kept enabled during a full-size pass.
    void DesignProgressStrip(forms::PictureBox& container, forms::PictureBox& bar, int left, int top, int width,
                             int height);
    // The face of a small step button: a black plus or minus sign on the button face.
    static imaging::Picture StepPicture(bool plus, int size = 9);

private:
    void Form_Activate() final;
    void Form_QueryUnload(int& Cancel, int UnloadMode) final;
    void Form_Unload(int& Cancel) final;

    clsDIB noImage_;
    bool* answer_ = nullptr;
    std::optional<Panes> panes_;
    int panesSide_ = 0;
    clsDIB sampleSource_;
    bool activated_ = false;
    bool cancelAfterPass_ = false;
    int passDepth_ = 0, fullDepth_ = 0;
    std::vector<forms::Control*> keepEnabled_;
};
