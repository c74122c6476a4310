// Tool-bar commands: region border and shadow, the desktop colour, quick scroll, the overview,
// screen mode, and the image's palette for the colour chart.
#include <array>
#include <cstdio>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "codecs/clsPal.h"
#include "document/frmDesktop.h"
#include "document/frmOrvikPaint.h"
#include "document/frmOrvikPanoramic.h"
#include "effects/region_op_request.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/formkit.h"
#include "platform/imaging/safe_write.h"

namespace {

constexpr const char* kColorChartName = "frmOrvikColorChart";
constexpr const char* kPanoramicName = "frmOrvikPanoramic";
constexpr const char* kPaletteWorkFile = "tmpGIFpal.pal";

// The tool-box image of the rectangle-select tool.
constexpr int kRectangleSelectImage = 14;

void Note(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, basic::MessageTitle); }

// Unloads the most recently loaded window of that name; false when none is loaded.
bool UnloadNamed(const std::string& name) {
    std::vector<forms::Form*> loaded = forms::LoadedForms();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        if (*it && (*it)->Loaded() && basic::StrComp((*it)->Name, name, basic::vbTextCompare) == 0) {
            (*it)->Unload();
            return true;
        }
    }
    return false;
}

// Runs one step on its own: a failing step is passed over and the next one runs.
using forms::Step;

}  // namespace

// ---- Region border and shadow ----

bool frmOrvikPaint::RectangleSelectChosen() {
    IMainFrame* f = IMainFrame::Current();
    return f && f->ToolChosen(kRectangleSelectImage);
}

void frmOrvikPaint::Do_cmdRegionOperation(int Index) {
    using namespace basOrvikMain;
    if (!Viewport.DIB.DIBhDIB()) return;
    if (!Viewport.RegionMoveReady()) {
        Note("Currently there is no region on image yet.");
        return;
    }
    if (Index == 0 && (Viewport.DIBregion.DIBWidth() < 8 || Viewport.DIBregion.DIBHeight() < 8)) {
        Note("Current region too small to create border.");
        return;
    }
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Viewport.GetDIBRegionData(x1, y1, x2, y2);
    if (x2 > Viewport.DIB.DIBWidth() - 1 || y2 > Viewport.DIB.DIBHeight() - 1 || y1 < 0 || x1 < 0) {
        Note("Region extended beyond Viewport area, extra operation unallowed.");
        return;
    }
    if (x2 - x1 + 1 != Viewport.DIBregion.DIBWidth() || y2 - y1 + 1 != Viewport.DIBregion.DIBHeight()) {
        Note("Width or height of region incompatible.");
        return;
    }
    RegionOpRequest request;
    request.operation = Index == RegionOperationShadow ? RegionOperationShadow : RegionOperationBorder;
    if (!RectangleSelectChosen())
        request.kind = RegionKind::Oval;
    else if (Viewport.TranslucentTransparent() || Viewport.RegionTransparent())
        request.kind = RegionKind::SeeThrough;
    CloseFloatingForms();
    // The dialog reads the region and its mask and leaves its result in DIBtemp and DIBtempMask.
    if (!ShowNamedDialog<ICanvasHost>("frmOrvikRegionOp", *this, request) || !request.applied) return;
    ApplyRegionOperation(request);
}

void frmOrvikPaint::ApplyRegionOperation(const RegionOpRequest& request) {
    using namespace basOrvikMain;
    // The dialog's result goes on the region or the image as it stands; the repaint comes last.
    EditingCommand cmd(*this, {.keepRegion = true, .hourglass = false, .prepare = false, .repaint = false});
    if (request.operation == RegionOperationBorder) {
        if (DIBtemp.DIBhDIB() && Viewport.DIBregion.DIBhDIB())
            DIBtemp.PaintFromDIBtoDIB(DIBtemp, Viewport.DIBregion, 0, 0, DIBtemp.DIBWidth(), DIBtemp.DIBHeight());
        if (request.kind == RegionKind::SeeThrough) {
            const int32_t w = Viewport.DIBmask.DIBWidth(), h = Viewport.DIBmask.DIBHeight();
            if (Viewport.DIBmask.CreateBlankDIB(w, h, 32, 0xFFFFFF) && DIBtempMask.DIBhDIB())
                DIBtempMask.PaintFromDIBtoDIB(DIBtempMask, Viewport.DIBmask, 0, 0, DIBtempMask.DIBWidth(),
                                              DIBtempMask.DIBHeight());
        }
        Viewport.UpdateRegionDragging();
        if (Viewport.RegionTranslucent()) Viewport.UpdateRegionDragging_Process_Translucent();
        // The region still floats: its commit takes the undo snapshot.
        Viewport.SetRegionPastedOrMoved(true);
    } else if (RectangleSelectChosen()) {
        if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
        SetGlassButtonEnabled();
        if (DIBtemp.DIBhDIB())
            DIBtemp.PaintFromDIBtoDIB(DIBtemp, Viewport.DIB, 0, 0, DIBtemp.DIBWidth(), DIBtemp.DIBHeight());
        cmd.Changed();
    }
    MarkDirty(-1);
    DIBtemp.ClearUp();
    DIBtempMask.ClearUp();
    Viewport.ViewportPicPaint();
}

// ---- Colour from the desktop ----

void frmOrvikPaint::Do_cmdColorPickDesktop() {
    basOrvikMain::CloseFloatingForms();
    DesktopCaptureRequest request;
    request.mode = DesktopMode::ColorPicker;
    if (!ShowDesktopPicker(request)) return;
    ApplyDesktopPick(request);
}

// The picker shows a copy of the whole desktop: the frame is kept minimised and hidden meanwhile
// and given back its window state afterwards.
bool frmOrvikPaint::ShowDesktopPicker(DesktopCaptureRequest& request) {
    frmDesktop::ShowWithFrameHidden(request);
    return true;
}

void frmOrvikPaint::ApplyDesktopPick(const DesktopCaptureRequest& request) {
    if (!request.picked || request.colour > 0xFFFFFF) return;
    IMainFrame* f = IMainFrame::Current();
    const uint32_t c = request.colour;
    if (request.secondColour) {
        // The canvas's second colour follows the swatch on the next push from the frame.
        Step([&] {
            if (!f) return;
            f->SetDrawingColor(1, c);
        });
    } else {
        Step([&] {
            if (!f) return;
            f->SetDrawingColor(0, c);
        });
        Step([&] { Viewport.SetColorToUse(c); });
    }
}

// ---- Quick scroll ----

void frmOrvikPaint::Do_imgUpperLeftClick(int) {
    if (!Viewport.DIB.DIBhDIB()) return;
    Viewport.SetScrollValues(0, 0);
    if (Viewport.RegionTranslucent()) Viewport.UpdateRegionDragging_Process_Translucent();
}

void frmOrvikPaint::Do_imgLowerRightClick(int) {
    if (!Viewport.DIB.DIBhDIB()) return;
    int32_t w = 0, h = 0;
    Viewport.GetScrollMaxInfo(w, h);
    Viewport.SetScrollValues(w, h);
    if (Viewport.RegionTranslucent()) Viewport.UpdateRegionDragging_Process_Translucent();
}

// ---- Panoramic overview ----

void frmOrvikPaint::Do_imgPanoramicClick(int Index) {
    if (!Viewport.DIB.DIBhDIB() || Index != 0) return;
    FinishRegionOperation();
    testSetZoomButtons();
    SetGlassButtonEnabled();
    if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(2, "");
    if (basOrvikMain::IsFormLoaded(kColorChartName)) UnloadNamed(kColorChartName);
    // The image button toggles the overview.
    if (basOrvikMain::IsFormLoaded(kPanoramicName)) {
        UnloadNamed(kPanoramicName);
    } else if (!basOrvikMain::FocusFormByName(kPanoramicName)) {
        ShowPanoramic();
    }
}

void frmOrvikPaint::ShowPanoramic() { frmOrvikPanoramic::ShowFor(*this); }

// ---- Forwarding ----

void frmOrvikPaint::Do_cmdFileNewClick() { doFileNew(); }
void frmOrvikPaint::Do_cmdFileOpenClick() { doFileOpen(); }
void frmOrvikPaint::Do_mnuRotateSubClick(int Index) { mnuRotateSub_Click(Index); }
void frmOrvikPaint::Do_UpdateZoomButtons() { RefreshViewButtons(); }
void frmOrvikPaint::Do_UpdateGlassButton() { SetGlassButtonEnabled(); }

// ---- Screen mode ----

void frmOrvikPaint::Do_UpdateModeChange() {
    if (!Viewport.DIB.DIBhDIB()) return;
    const int32_t wanted = basOrvikMain::ViewScreenMode == -1 ? ViewportScreenModeView : ViewportScreenModeEdit;
    if (Viewport.ViewportScreenMode() == wanted) return;
    Viewport.SetViewportScreenMode(wanted);
    IMainFrame* f = IMainFrame::Current();
    if (f) Viewport.SetFitInView(f->FitInChecked() ? 1 : 0);
    Viewport.SetCanvasOp(CanvasOpHandScroll);
    int32_t w = 0, h = 0;
    Viewport.GetCurrentSaveDIBSize(w, h);
    if (f) {
        f->SetStatusText(4, std::to_string(w) + " x " + std::to_string(h));
        f->SetStatusText(2, "");
    }
}

// ---- The image's palette to the colour chart ----

void frmOrvikPaint::do_cmdPalette256Click() {
    using namespace basOrvikMain;
    if (IsFormLoaded(kColorChartName)) UnloadNamed(kColorChartName);
    ColorChartRequest request;
    request.panel = ColorChartPanel::NewPalette;
    if (Viewport.DIB.DIBhDIB()) {
        if (Viewport.DIB.BPPperActualDIB(Viewport.DIB, true) <= 8) {
            const std::string path = TempFolder + kPaletteWorkFile;
            DeleteFileIfFree(path);
            // A chart opened on a file that is not there would show a palette that is not the image's.
            if (!WriteImagePaletteFile(path)) {
                forms::MsgBox("Palette file of current image could not be written:\r\n" + path,
                              forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
                return;
            }
            request.panel = ColorChartPanel::PaletteFile;
            request.paletteFile = path;
            if (FocusFormByName(kColorChartName)) return;
        } else {
            if (forms::MsgBox("Current image not of 256 or less colors.   Create new/load existing palette file?"
                              "\r\n(To reduce colors of current image, use Color Reduction menu.)",
                              forms::vbYesNo | forms::vbQuestion) == forms::vbNo)
                return;
        }
    } else {
        if (forms::MsgBox("No image loaded yet.  Create new/load existing palette file?",
                          forms::vbYesNo | forms::vbQuestion) == forms::vbNo)
            return;
    }
    ShowColorChart(request);
}

// The chart reads the request when it loads.
void frmOrvikPaint::ShowColorChart(const ColorChartRequest& request) {
    ColorChartRequest shown = request;
    basOrvikMain::ShowNamedWindow<ColorChartRequest>(kColorChartName, shown);
}

bool frmOrvikPaint::WriteImagePaletteFile(const std::string& path) {
    // Without a private work folder the name would land in whatever folder the program runs in.
    if (basOrvikMain::TempFolder.empty() || path.empty()) return false;
    forms::BusyPointer busy;
    std::array<std::array<uint8_t, 3>, 256> table{};
    Step([&] {
        if (!DIBtemp.CreateBlankDIB(Viewport.DIB.DIBWidth(), Viewport.DIB.DIBHeight(), 32, 0xFFFFFF)) return;
        DIBtemp.PaintFromDIBtoDIB(Viewport.DIB, DIBtemp, 0, 0);
        clsPal local;
        clsPal& pal = cPAL ? *cPAL : local;
        pal.CreateOptimal(DIBtemp, 256, 8, -1);
        for (int i = 0; i < 256; ++i) {
            const auto e = static_cast<uint8_t>(i);
            table[i] = {pal.rgbR(e), pal.rgbG(e), pal.rgbB(e)};
        }
        pal.ClearUp();
    });
    DIBtemp.ClearUp();
    return imaging::WriteFileAtomically(path, [&](FILE* fp) {
        if (std::fputs("JASC-PAL\r\n0100\r\n256\r\n", fp) < 0) return false;
        for (const auto& rgb : table)
            if (std::fprintf(fp, "%03u %03u %03u\r\n", unsigned(rgb[0]), unsigned(rgb[1]), unsigned(rgb[2])) < 0)
                return false;
        return true;
    });
}
