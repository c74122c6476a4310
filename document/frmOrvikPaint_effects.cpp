// The Effects menu: its dispatch, brighten and darken (region or whole), the whole-image filters
// and the effect dialogs, reached by their window names.
#include "app/IMainFrame.h"
#include "platform/basic/text.h"
#include "app/basOrvikMain.h"
#include "app/menu_items.h"
#include "document/effects_menu.h"
#include "document/frmOrvikPaint.h"
#include "effects/effect_request.h"
#include "filters/clsDIBFilter.h"
#include "platform/basic/titles.h"
#include "platform/gdi/gdi.h"

namespace {

using MenuArray = forms::ControlArray<forms::Menu>;

// The pixel at image position (0, 0) as 0x00BBGGRR.
int32_t TopLeftColor(clsDIB& dib) {
    // GetPixel reports failure as CLR_INVALID, whose low 24 bits are all set. It is tested before
    // the masking, or a failed read would pass for white. The -1 returned instead is the value
    // BrightenOrDarken also uses when no exclusion is chosen.
    const gdi::COLORREF c = gdi::GetPixel(dib.DIBhDC(), 0, 0);
    return c == gdi::CLR_INVALID ? -1 : int32_t(c & 0xFFFFFF);
}

}  // namespace

void frmOrvikPaint::WireEffectsMenus() {
    // Connects one member function to a whole menu array. The index i is captured by value, so a
    // click later hands the handler the position of the item that was clicked.
    auto wire = [this](MenuArray& a, void (frmOrvikPaint::*h)(int)) {
        a.ForEach([this, h](forms::Menu& m, int i) { m.Click.Connect([this, h, i] { (this->*h)(i); }); });
    };
    mnuEffects.Click.Connect([this] { mnuEffects_Click(); });
    wire(mnuEffectsSub, &frmOrvikPaint::mnuEffectsSub_Click);
    wire(mnuEffectsBrightenSub, &frmOrvikPaint::mnuEffectsBrightenSub_Click);
    wire(mnuEffectsDarkenSub, &frmOrvikPaint::mnuEffectsDarkenSub_Click);
    wire(mnuEffectsSoftenSub, &frmOrvikPaint::mnuEffectsSoftenSub_Click);
    wire(mnuEffectsSharpenSub, &frmOrvikPaint::mnuEffectsSharpenSub_Click);
    wire(mnuEffectsGrayscaleSub, &frmOrvikPaint::mnuEffectsGrayscaleSub_Click);
    wire(mnuEffectsBWSub, &frmOrvikPaint::mnuEffectsBWSub_Click);
    wire(mnuEffectsBWasColorReductionSub, &frmOrvikPaint::mnuEffectsBWasColorReductionSub_Click);
    wire(mnuEffectsNightVisionSub, &frmOrvikPaint::mnuEffectsNightVisionSub_Click);
    wire(mnuEffectsSubGradientSub, &frmOrvikPaint::mnuEffectsSubGradientSub_Click);
    wire(mnuEffectsAddNoiseSub, &frmOrvikPaint::mnuEffectsAddNoiseSub_Click);
    wire(mnuEffectsPixelateSub, &frmOrvikPaint::mnuEffectsPixelateSub_Click);
    wire(mnuEffectsGrainizeSub, &frmOrvikPaint::mnuEffectsGrainizeSub_Click);
    wire(mnu3DDrawSub, &frmOrvikPaint::mnu3DDrawSub_Click);
    wire(mnuBPPSub, &frmOrvikPaint::mnuBPPSub_Click);
    wire(mnuColorReductionSub, &frmOrvikPaint::mnuColorReductionSub_Click);
    wire(mnuColorReductionBWSub, &frmOrvikPaint::mnuColorReductionBWSub_Click);
}

// ---- The menu and its dispatch ----

void frmOrvikPaint::mnuEffects_Click() {
    AbortUnfinishedShape();
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    IMainFrame* f = IMainFrame::Current();
    // Without a main frame this is false, and only the rows marked inViewMode can be enabled.
    const bool paintMode = f && f->PaintModeShown();
    // In view mode only the tone submenus stay.
    for (const effects_menu::Row& r : effects_menu::kRows)
        mnuEffectsSub[r.item].SetEnabled(image && (paintMode || r.inViewMode));
}

// Looks the item up in the table effects_menu::kRows and lets the row's flags steer the rest:
// whether the floating region is finished first, which floating windows close, and whether a
// dialog opens. Rows without a window go to the switch, which runs a filter at once or sets the
// state of a submenu.
void frmOrvikPaint::mnuEffectsSub_Click(int Index) {
    using namespace effects_menu;
    const Row* row = Find(Index);
    if (!row || !Viewport.DIB.DIBhDIB()) return;
    if (!row->onRegion) {
        FinishRegionOperation();
        Viewport.ViewportPicPaint();
        SetMeasureText("");
    }
    if (row->inViewMode) basOrvikMain::CloseFloatingFormsKeepBrowser();
    else basOrvikMain::CloseFloatingForms();
    // The image is tested a second time because finishing the region and closing windows have run
    // since the first test.
    if (!Viewport.DIB.DIBhDIB()) return;

    if (row->window) {
        // The type of the request picks the instance of RunEffectDialog. A row with a panel needs
        // a ContrastRequest, which carries that panel to the dialog; the others make do with the
        // plain request.
        if (row->panel) RunEffectDialog(row->window, ContrastRequest{.panel = *row->panel}, row->showsNewSize);
        else RunEffectDialog(row->window, EffectRequest{}, row->showsNewSize);
        return;
    }
    switch (row->item) {
        case Grayscale:
        case BlackAndWhite: {
            // A black-and-white image has nothing to turn grey or black and white.
            const bool bw = Viewport.DIB.BPPperActualDIB(Viewport.DIB, false) == 1;
            MenuArray& items = row->item == Grayscale ? mnuEffectsGrayscaleSub : mnuEffectsBWSub;
            items.ForEach([bw](forms::Menu& m, int) { m.SetEnabled(!bw); });
            break;
        }
        case Invert:
            // cFilter is not tested here: RunImageFilter does that before it calls the lambda.
            RunImageFilter([this](clsDIB& dib) { cFilter->Negative(dib); });
            break;
        case Sepia:
            RunImageFilter([this](clsDIB& dib) { cFilter->Colorize(dib, 0.5f, 1.0f, 0.25f); });
            break;
        default:
            // The other items only open their submenus: nothing is recorded for that.
            break;
    }
}

// The common path of the filters that change the whole image. The filter works in place on
// Viewport.DIB and is not called when the command is refused or cFilter is missing. Changed()
// follows only when the filter returns normally, so one call records one change however many steps
// the filter takes.
void frmOrvikPaint::RunImageFilter(const std::function<void(clsDIB&)>& filter, bool keepBrowser) {
    EditingCommand cmd(*this, {.guardBusy = true, .keepBrowser = keepBrowser});
    if (!cmd || !cFilter) return;
    filter(Viewport.DIB);
    cmd.Changed();
}

// Opens the dialog with that window name and reads its answer from the request, so a Request type
// needs an applied member. The busy guard is taken before the dialog opens and held until it has
// closed. The image counts as changed only if the dialog was shown, says it applied, and an image
// still exists.
template <class Request>
void frmOrvikPaint::RunEffectDialog(const char* window, Request request, bool showSize) {
    EditingCommand cmd(*this, {.guardBusy = true, .hourglass = false});
    if (!cmd) return;
    // A dialog that closes without answering has not applied.
    if (!basOrvikMain::ShowNamedDialog<ICanvasHost>(window, *this, request)) return;
    if (!request.applied || !Viewport.DIB.DIBhDIB()) return;
    if (showSize) ShowImageSizeStatus();
    cmd.Changed();
}

// ---- Brighten and darken ----

void frmOrvikPaint::mnuEffectsBrightenSub_Click(int Index) { BrightenOrDarken(Index, true); }
void frmOrvikPaint::mnuEffectsDarkenSub_Click(int Index) { BrightenOrDarken(Index, false); }

// Lets the user pick a colour from a copy of picture. The copy lives in DIBtemp, so a caller must
// not keep anything there across this call. On false, color is left as the caller set it; on true
// it holds 24 bits, without a fourth byte.
bool frmOrvikPaint::DesignateColor(clsDIB& picture, DesignatePurpose purpose, uint32_t& color) {
    // The dialog's copy, on white at 32 bits per pixel whatever the picture's depth.
    if (!DIBtemp.CreateBlankDIB(picture.DIBWidth(), picture.DIBHeight(), 32, 0xFFFFFF)) return false;
    DIBtemp.PaintFromDIBtoDIB(picture, DIBtemp);
    DesignateColorRequest request;
    request.purpose = purpose;
    request.transparent = purpose != DesignatePurpose::Effect;
    basOrvikMain::ShowNamedDialog<ICanvasHost>(kDesignateColorWindow, *this, request);
    // Emptied before the answer is looked at, so DIBtemp is free again on either outcome.
    DIBtemp.ClearUp();
    forms::DoEvents();
    if (!request.chosen) return false;
    color = request.colour & 0xFFFFFF;
    return true;
}

// Changes the floating region if there is one ready to move, otherwise the whole image. The work
// goes in three steps: decide which bitmap and whether its mask counts, settle the one colour to
// leave out, then run the filter. The questions to the user all fall in the second step, so
// backing out there leaves the pixels as they were.
void frmOrvikPaint::BrightenOrDarken(int Index, bool brighten) {
    if (!brighten_menu::IsItem(Index) || !Viewport.DIB.DIBhDIB() || !cFilter) return;
    // The floating region stays and is changed itself; the floating windows stay open (the tool-bar
    // buttons call this directly).
    EditingCommand cmd(*this, {.guardBusy = true, .keepRegion = true, .hourglass = false, .prepare = false});
    if (!cmd) return;
    AbortUnfinishedShape();
    // The sign gives the direction: a mild darken ends up with -0.02, a normal brighten with 0.05.
    float factor = brighten_menu::IsMild(Index) ? 0.02f : 0.05f;
    if (!brighten) factor = -factor;
    const bool designated = brighten_menu::ExcludesDesignated(Index);

    const bool region = Viewport.RegionMoveReady();
    bool masked = false;
    if (region) {
        const int32_t op = Viewport.CanvasOp();
        // A plain or merely translucent rectangle has no see-through part, so it is not masked and
        // is treated like a whole image. Ovals and lassos count as masked in every case.
        masked = (op == CanvasOpRectangleRegion && (Viewport.RegionTransparent() || Viewport.TranslucentTransparent())) ||
                 op == CanvasOpOvalRegion || op == CanvasOpLasso;
    }
    clsDIB& target = region ? Viewport.DIBregion : Viewport.DIB;
    if (!target.DIBhDIB()) return;

    int32_t exclude = -1;
    // The filter takes a single colour to leave out, and a masked region already needs it for the
    // see-through black. A designated colour is therefore refused there, and the top-pixel choice
    // gives way to black.
    if (masked) {
        if (designated) {
            forms::MsgBox("This function is allowable for whole image or rectangular region only.\r\n"
                          "Current region is not a rectangular region.",
                          forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
            return;
        }
        // Black against the mask's white is exactly the see-through part.
        exclude = 0;
    } else if (brighten_menu::ExcludesTopPixel(Index)) {
        // The target's own corner is read, so with a region it is the region's top-left pixel and
        // not the image's.
        exclude = TopLeftColor(target);
    } else if (designated) {
        uint32_t c = 0;
        if (!DesignateColor(target, DesignatePurpose::Effect, c)) return;
        exclude = int32_t(c);
    }

    // Set only now, after the message box and the colour dialog, which need the normal pointer.
    forms::BusyPointer busy;
    if (region) {
        if (masked) cFilter->BrightenDarken2(Viewport.DIBregion, Viewport.DIBmask, factor, exclude, true);
        else cFilter->BrightenDarken(Viewport.DIBregion, factor, exclude, true);
        // The filter has changed DIBregion and not the canvas image, so the floating region has to
        // be brought up to date on the canvas separately.
        Viewport.UpdateRegionDragging();
    } else {
        cFilter->BrightenDarken(Viewport.DIB, factor, exclude, true);
    }
    cmd.Changed();
}

// ---- Soften and sharpen (whole image) ----

void frmOrvikPaint::mnuEffectsSoftenSub_Click(int Index) {
    // An index other than these two does nothing. The final true keeps the browser window open,
    // unlike in the other filter commands.
    if (Index == soften_menu::Normal) RunImageFilter([this](clsDIB& dib) { cFilter->Soften(dib, 5, -1); }, true);
    else if (Index == soften_menu::Milder) RunImageFilter([this](clsDIB& dib) { cFilter->SoftenMilder(dib, 95); }, true);
}

void frmOrvikPaint::mnuEffectsSharpenSub_Click(int Index) {
    // Both items use the same filter and differ only in strength, 0.05 against 0.03.
    if (Index == soften_menu::Normal) RunImageFilter([this](clsDIB& dib) { cFilter->Sharpen(dib, 0.05f, -1); }, true);
    else if (Index == soften_menu::Milder) RunImageFilter([this](clsDIB& dib) { cFilter->Sharpen(dib, 0.03f, -1); }, true);
}

// ---- Grayscale, mask, night vision, gradient, noise, pixelate, grain, 3D ----

void frmOrvikPaint::mnuEffectsGrayscaleSub_Click(int Index) {
    if (Index < 0 || Index > 1 || !Viewport.DIB.DIBhDIB()) return;
    // Waiting window messages are handled before the filter starts. The busy guard is taken
    // afterwards, in RunImageFilter, so a command begun by one of those messages is still
    // respected.
    forms::DoEvents();
    RunImageFilter([this, Index](clsDIB& dib) { cFilter->Grayscale(dib, Index); });
}

void frmOrvikPaint::mnuEffectsBWSub_Click(int Index) {
    if (Index != 1) return;  // 0 opens the black-and-white submenu
    // The guard is taken before the colour dialog and holds until the mask is on the canvas, so
    // that no other guarded command can start in between.
    EditingCommand cmd(*this, {.guardBusy = true, .hourglass = false});
    if (!cmd) return;
    uint32_t c = 0;
    if (!DesignateColor(Viewport.DIB, DesignatePurpose::Mask, c)) return;
    const int32_t w = Viewport.DIB.DIBWidth(), h = Viewport.DIB.DIBHeight();
    if (!DIBtemp.CreateBlankDIB(w, h, 32)) return;
    // The mask is built in DIBtemp because the image is still being read; only then is
    // Viewport.DIB made anew and painted from it. DesignateColor has emptied DIBtemp by this
    // point.
    DIBtemp.CreateMask_FromImage(Viewport.DIB, DIBtemp, c);
    // The canvas holds the two-colour mask, in a bitmap of its own.
    Viewport.DIB.CreateBlankDIB(w, h, 32);
    Viewport.DIB.PaintFromDIBtoDIB(DIBtemp, Viewport.DIB);
    DIBtemp.ClearUp();
    cmd.Changed();
}

void frmOrvikPaint::mnuEffectsBWasColorReductionSub_Click(int Index) { mnuColorReductionBWSub_Click(Index); }

void frmOrvikPaint::mnuEffectsNightVisionSub_Click(int Index) {
    if (Index < 0 || Index > 5) return;
    // Brighten by 0.1 for options 2a and 2b; noise 20 or 10; night vision 30 for the dusk options.
    const bool brighten = Index == 2 || Index == 3;
    // Even indexes get the stronger noise. Index 0 gives noise 20 and vision 0, index 3 brightens
    // first and gives noise 10, and index 5 gives noise 10 and vision 30.
    const int32_t noise = Index % 2 == 0 ? 20 : 10;
    const int32_t vision = Index >= 4 ? 30 : 0;
    RunImageFilter([this, brighten, noise, vision](clsDIB& dib) {
        // The order matters, since each filter works on the result of the one before. All of them
        // run inside one RunImageFilter call and so count as one change.
        if (brighten) cFilter->BrightenDarken(dib, 0.1f, -1, false);
        cFilter->AddNoise(dib, noise, true);
        cFilter->NightVision(dib, vision);
    });
}

void frmOrvikPaint::mnuEffectsSubGradientSub_Click(int Index) {
    if (Index < 0 || Index > 2 || !Viewport.DIB.DIBhDIB()) return;
    forms::DoEvents();
    // An image of a single colour has nothing painted on it, so scope 1 is turned away before the
    // dialog opens. The other two scopes skip the count.
    if (Index == 1 && Viewport.DIB.CountColorsDIB(Viewport.DIB) == 1) {
        forms::MsgBox("No painted area yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    // The cast relies on the range test above, which lets only 0 to 2 through.
    RunEffectDialog("frmOrvikGradient", GradientRequest{.scope = GradientScope(Index)});
}

void frmOrvikPaint::mnuEffectsAddNoiseSub_Click(int Index) {
    if (Index != 0 && Index != 1 && Index != 3) return;
    if (!Viewport.DIB.DIBhDIB()) return;
    forms::DoEvents();
    // Items 0, 1 and 3 give 10, 20 and 40; index 2 has been turned away above.
    const int32_t percent = (Index + 1) * 10;
    RunImageFilter([this, percent](clsDIB& dib) { cFilter->AddNoise(dib, percent, true); });
}

void frmOrvikPaint::mnuEffectsPixelateSub_Click(int Index) {
    if (Index < 0 || Index > 3 || !Viewport.DIB.DIBhDIB()) return;
    forms::DoEvents();
    // Items 0 to 3 become the values 3 to 6.
    RunImageFilter([this, Index](clsDIB& dib) { cFilter->Pixelate(dib, Index + 3); });
}

void frmOrvikPaint::mnuEffectsGrainizeSub_Click(int Index) {
    if (Index < 0 || Index > 1 || !Viewport.DIB.DIBhDIB()) return;
    forms::DoEvents();
    // Item 0 gives a weight of 1.2 and item 1 gives 1.6.
    const float weight = float(Index * 4) / 10.0f + 1.2f;
    RunImageFilter([this, weight](clsDIB& dib) { cFilter->Grainize(dib, weight); });
}

// Has a dialog draw a sphere for index 0 or a cube for index 1, then floats the drawing over the
// canvas as a region. No EditingCommand is opened, because the canvas image itself does not change
// here.
void frmOrvikPaint::mnu3DDrawSub_Click(int Index) {
    if (Index < 0 || Index > 1 || !Viewport.DIB.DIBhDIB()) return;
    // The cube dialog works from 24 pixels on, as the message says.
    constexpr int32_t kMinSide = 24;
    // One side that is too short is enough to refuse, so an image of 200 by 20 is turned away.
    if (Viewport.DIB.DIBWidth() < kMinSide || Viewport.DIB.DIBHeight() < kMinSide) {
        forms::MsgBox(std::string("Minimum width/height of container/image 24 pixels.\r\n"
                                  "(You may use a temporary/blank container to receive the drawn\r\n") +
                          (Index == 0 ? "sphere" : "cube") +
                          " first, then use Region to copy and paste it onto your picture.)\r\n",
                      forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    IMainFrame* f = IMainFrame::Current();
    if (f) f->FlatAllToolsImages();
    basOrvikMain::CloseFloatingForms();
    // The dialog draws the object into picTemp and its shape mask into picTempMask.
    EffectRequest request;
    // The dialog's name follows the index. A dialog that could not be shown or was not applied
    // ends the command quietly, without the failure message below.
    if (!basOrvikMain::ShowNamedDialog<ICanvasHost>(Index == 0 ? "frmOrvikAddSphere" : "frmOrvikAddCube", *this,
                                                    request) ||
        !request.applied)
        return;
    forms::DoEvents();
    Activate();
    // The drawing floats see-through; its undo step is taken when the region is committed.
    FloatingPicture how;
    how.transparent = true;
    // On failure the scratch bitmap is emptied before the message, so that it does not hold a
    // half-made picture while the box is open.
    if (!FloatPictureAndMask(how)) {
        DIBtemp.ClearUp();
        forms::MsgBox(Index == 0 ? "Add Sphere has been unsuccessful." : "Add Cube has been unsuccessful.",
                      forms::vbOKOnly, basic::MessageTitle);
    }
}
