// The frame settings dialog: its design, the lists, the stored settings shown, and Proceed with
// the change of palette scope.
#include "animation/tools/frmOrvikGIFaniEditSetting.h"

#include "animation/basGIFaniSettingLists.h"

#include <algorithm>

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

// Shows one frame's stored settings from the clsGIF in Edited and writes the user's picks back to
// it. Form_Load takes the frame number from Request and fills the lists, and the first
// Form_Activate selects the stored values, so Request must be set before loading and Edited before
// activation. Suppress is nonzero while code changes the lists, so that only a user's pick enables
// Proceed. Proceed asks first, then writes the plain settings, then moves the frame between
// palettes if its scope changed, and answers through Request->applied.
const char* const frmOrvikGIFaniEditSetting::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

namespace {

const char* const kSettingCrLf = "\r\n";

// Selects the first item whose number is v; false when there is none.
bool SettingSelectNumber(forms::ComboBox& list, int32_t v) {
    // Items are compared as numbers, not as text, and the first match from the top wins.
    for (int i = 0; i < list.ListCount(); ++i)
        if (basic::Val(list.List(i)) == double(v)) {
            list.SetListIndex(i);
            return true;
        }
    return false;
}

// Selects v, listed at the end first when the list does not hold it.
void SettingSelectOrAdd(forms::ComboBox& list, int32_t v) {
    // An existing item is preferred, so a value is never listed twice.
    if (SettingSelectNumber(list, v)) return;
    list.AddItem(std::to_string(v));
    list.SetListIndex(list.NewIndex());
}

}  // namespace

using forms::PlacePixels;
using forms::Step;

frmOrvikGIFaniEditSetting::frmOrvikGIFaniEditSetting() {
    Name = "frmOrvikGIFaniEditSetting";
    SetCaption("Edit settings of current frame");
    forms::DialogFrame(*this, 1, forms::TitleBar::NoControlBox);
    StartUpPosition = 2;
    BackColor = 0xC0C0C0;
    FontName = "Tahoma";
    SetClientSizePixels(392, 258);

    PlacePixels(lblFrameNo, 12, 10, 200, 16);
    lblFrameNo.FontBold = true;
    const char* names[] = {"Delay", "Disposal", "[Left, Top] ", "Palette scope"};
    for (int i = 0; i < 4; ++i) {
        // Captions sit 4 pixels below the top of their lists: rows 40, 68, 96 and 124 against 36,
        // 64, 92 and 120.
        PlacePixels(lblSettings[i], 12, 40 + 28 * i, 94, 15);
        lblSettings[i].SetCaption(names[i]);
    }
    // Style 2 is the pick-only drop-down list, so the texts Proceed parses are listed items and
    // not free typing.
    for (forms::ComboBox* c : {&cboDelay, &cboDisposal, &cboPosLeft, &cboPosTop, &cboPaletteScope}) c->Style = 2;
    PlacePixels(cboDelay, 110, 36, 70, 21);
    PlacePixels(cboDisposal, 110, 64, 130, 21);
    PlacePixels(cboPosLeft, 110, 92, 62, 21);
    PlacePixels(cboPosTop, 176, 92, 62, 21);
    PlacePixels(lblSettings[4], 244, 96, 140, 15);
    lblSettings[4].SetCaption("(Frame 1 always 0, 0)");
    PlacePixels(cboPaletteScope, 110, 120, 80, 21);
    PlacePixels(lblSettings[5], 12, 152, 112, 15);
    PlacePixels(picFrameTransparentColor, 126, 150, 22, 18);
    picFrameTransparentColor.SetToolTipText("Transparent color");
    picFrameTransparentColor.BackColor = 0;
    PlacePixels(lblSettings[6], 12, 176, 140, 15);
    PlacePixels(lblSettings[7], 12, 198, 140, 15);
    const char* notes[] = {"(Changeable at Edit Palette)", "(Changeable at Modify Settings)",
                           "(Changeable at Modify Settings)"};
    for (int i = 0; i < 3; ++i) {
        PlacePixels(lblRemarks[i], 170, 152 + 23 * i, 214, 15);
        lblRemarks[i].SetCaption(notes[i]);
    }
    for (int i = 0; i < 8; ++i) lblSettings[i].BackStyle = 0;
    for (int i = 0; i < 3; ++i) lblRemarks[i].BackStyle = 0;
    lblFrameNo.BackStyle = 0;

    const char* buttons[] = {"Proceed", "Original", "Abort"};
    const char* tips[] = {"Effect new setting", "Display original setting", ""};
    const int lefts[] = {150, 12, 288};
    for (int i = 0; i < 3; ++i) {
        PlacePixels(cmdModifySettings[i], lefts[i], 224, 92, 26);
        cmdModifySettings[i].SetCaption(buttons[i]);
        if (*tips[i]) cmdModifySettings[i].SetToolTipText(tips[i]);
    }

    for (forms::ComboBox* c : {&cboDelay, &cboDisposal, &cboPosLeft, &cboPosTop, &cboPaletteScope})
        c->Click.Connect([this] {
            // Without this test, filling the lists or showing stored values could enable Proceed
            // with nothing changed by the user.
            if (Suppress == 0) cmdModifySettings[0].SetEnabled(true);
        });
    picFrameTransparentColor.Click.Connect([] {
        forms::MsgBox("Transparency setting can be modified at Edit Palette screen.",
                      forms::vbOKOnly | forms::vbInformation, BoxTitle);
    });
    cmdModifySettings.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdModifySettings_Click(i); }); });
}

void frmOrvikGIFaniEditSetting::Form_Load() {
    // Held at -1 until the lists are filled, to keep the Click handlers quiet.
    Suppress = -1;
    // Cleared at once, so closing the dialog in any way but Proceed answers not applied.
    if (Request) Request->applied = false;
    FrameNumber = Request ? Request->frame : 0;
    lblFrameNo.SetCaption("Frame  " + std::to_string(FrameNumber));
    // ShowOriginalSettings reads this enabled state to decide whether the position lists need
    // filling.
    cboPosLeft.SetEnabled(FrameNumber != 1);
    cboPosTop.SetEnabled(FrameNumber != 1);
    cmdModifySettings[0].SetEnabled(false);
    FillLists();
    Suppress = 0;
}

void frmOrvikGIFaniEditSetting::Form_Activate() {
    // A later activation must not run this again: it would replace picks not yet written with the
    // stored values.
    if (shown_) return;
    shown_ = true;
    ShowOriginalSettings();
}

void frmOrvikGIFaniEditSetting::FillLists() {
    basGIFaniSettingLists::FillDelays(cboDelay, -1);
    basGIFaniSettingLists::FillDisposals(cboDisposal, -1);
    // For codes 0 to 3 the item data equals the index. Proceed reads the item data, so an extra
    // item for another code works the same way.
    for (int i = 0; i < 4; ++i) cboDisposal.SetItemData(i, i);
    basGIFaniSettingLists::FillPaletteScopes(cboPaletteScope, 0);
    basGIFaniSettingLists::ResetPositions(cboPosLeft, cboPosTop);
}

void frmOrvikGIFaniEditSetting::FillPositionLists() {
    // The previous value is put back rather than 0, so a caller that already suppresses events
    // stays suppressed.
    const int16_t saved = Suppress;
    Suppress = -1;
    const int W = Edited ? Edited->BgdWidth() : 0, H = Edited ? Edited->BgdHeight() : 0;
    basGIFaniSettingLists::FillPositions(cboPosLeft, cboPosTop, W, H);
    Suppress = saved;
}

void frmOrvikGIFaniEditSetting::ShowOriginalSettings() {
    if (!Edited) return;
    clsGIF& g = *Edited;
    const int n = FrameNumber;
    if (cboPosLeft.Enabled() && cboPosTop.Enabled()) FillPositionLists();
    Suppress = -1;
    // The lists start from their own items again: an extra value shown before goes.
    if (cboDelay.ListCount() > 181) cboDelay.RemoveItem(181);
    if (cboDisposal.ListCount() > 4) cboDisposal.RemoveItem(4);
    // The cast shows the 16-bit value as unsigned: a stored -25536 is listed as 40000, and the
    // int16_t cast in Proceed turns it back into -25536.
    SettingSelectOrAdd(cboDelay, uint16_t(g.FrameDelay(n)));
    const int d = g.FrameDisposalMethod(n);
    if (d >= 0 && d <= 3) {
        cboDisposal.SetListIndex(d);
    } else {
        // A code outside 0 to 3 gets its own item after the four standard ones: code 5 lands at
        // index 4 with item data 5.
        cboDisposal.AddItem(std::to_string(d));
        cboDisposal.SetItemData(cboDisposal.NewIndex(), d);
        cboDisposal.SetListIndex(cboDisposal.NewIndex());
    }
    if (n != 1) {
        SettingSelectOrAdd(cboPosLeft, uint16_t(g.FrameLeft(n)));
        SettingSelectOrAdd(cboPosTop, uint16_t(g.FrameTop(n)));
    } else {
        cboPosLeft.SetListIndex(0);
        cboPosTop.SetListIndex(0);
    }
    // Index 1 means local and 0 global; Proceed relies on the same order.
    cboPaletteScope.SetListIndex(g.LocalPaletteUsed(n) ? 1 : 0);
    const bool transparent = g.FrameUseTransparentColor(n);
    lblSettings[5].SetCaption(std::string("Transparent:   ") + (transparent ? "Y" : "N"));
    picFrameTransparentColor.SetVisible(transparent);
    if (transparent) {
        uint32_t c = 0;
        Step([&] { c = g.FrameTransparentColor(n); });
        picFrameTransparentColor.BackColor = c;
        picFrameTransparentColor.Cls();
        // Red is the lowest byte: 0x00336699 reads as RGB(153, 102, 51).
        picFrameTransparentColor.SetToolTipText("RGB(" + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) +
                                                ", " + std::to_string((c >> 16) & 0xFF) + ")");
    }
    lblSettings[6].SetCaption(std::string("Interlaced:   ") + (g.FrameInterlaced(n) ? "Y" : "N"));
    lblSettings[7].SetCaption(std::string("Palette sorted:   ") + (g.LocalPaletteSorted(n) ? "Y" : "N"));
    Suppress = 0;
}

void frmOrvikGIFaniEditSetting::cmdModifySettings_Click(int Index) {
    switch (Index) {
        case 0: Proceed(); break;
        case 1:
            ShowOriginalSettings();
            // The lists match the stored settings again, so there is nothing to proceed with.
            cmdModifySettings[0].SetEnabled(false);
            break;
        case 2:
            if (Request) Request->applied = false;
            forms::Unload(*this);
            break;
        default: break;
    }
}

void frmOrvikGIFaniEditSetting::Proceed() {
    if (!Edited) return;
    clsGIF& g = *Edited;
    const int n = FrameNumber;
    // Frame 0, the number used when there is no Request, also stops here; the dialog stays open.
    if (n < 1 || n > g.FramesCount()) return;
    const int16_t delay = int16_t(basic::CLng(basic::Val(cboDelay.Text())));
    const int disposalIndex = cboDisposal.ListIndex();
    const int disposal = disposalIndex >= 0 ? cboDisposal.ItemData(disposalIndex) : 0;
    const int16_t left = int16_t(basic::CLng(basic::Val(cboPosLeft.Text())));
    const int16_t top = int16_t(basic::CLng(basic::Val(cboPosTop.Text())));
    const bool local = cboPaletteScope.ListIndex() == 1;
    // G becomes true only if a global palette exists and at least one frame uses it.
    bool G = false;
    if (g.GlobalPaletteExists())
        for (int f = 1; f <= g.FramesCount() && !G; ++f) G = !g.LocalPaletteUsed(f);
    // Read before anything is written, because the palette step below compares the new choice with
    // this old state.
    const bool own = g.LocalPaletteUsed(n);

    const std::string proceed = "Proceed to change setting of current frame?";
    const std::string unusedNote = "(Processes will remove any unused/duplicate palette entries)";
    // The plain question remains for a local frame staying local and for a frame staying on a
    // global palette in use.
    std::string question = proceed;
    if (local && G && !own)
        question = "Sure to change current frame to use local palette only?";
    else if (!local && !G)
        question = std::string("No global palette in existence currently; will create one.") + kSettingCrLf + kSettingCrLf +
                   unusedNote + kSettingCrLf + kSettingCrLf + proceed;
    else if (!local && G && own)
        question = std::string("You have selected to change from local to global palette.  It will") + kSettingCrLf +
                   "be subject to the resultant color count not exceeding 256." + kSettingCrLf + unusedNote + kSettingCrLf +
                   kSettingCrLf + proceed;
    // Nothing has been written yet, so any answer but Yes leaves the animation untouched and the
    // picks in place.
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes) return;

    g.FrameDelay(n, delay);
    g.FrameDisposalMethod(n, uint8_t(disposal));
    // Frame 1 is written at 0, 0 whatever its disabled lists hold.
    g.FrameLeft(n, n == 1 ? 0 : left);
    g.FrameTop(n, n == 1 ? 0 : top);

    if (local && !own) {
        // The slot holds a copy of the global palette: it becomes the frame's own.
        g.LocalPaletteUsed(n, true);
        // Checked after the frame's flag has changed. With frames 1 and 2 local and frame 3 the
        // last on the global palette, making frame 3 local leaves no user, so the global palette
        // is dropped.
        bool anyOnGlobal = false;
        for (int f = 1; f <= g.FramesCount(); ++f) anyOnGlobal = anyOnGlobal || !g.LocalPaletteUsed(f);
        if (!anyOnGlobal) {
            g.GlobalPaletteExists(false);
            g.GlobalPaletteEntries(0);
            g.GlobalPaletteSorted(false);
            std::fill_n(g.GlobalPalettePtr(), 1024, uint8_t(0));
        }
    } else if (!local && own) {
        // Both palettes are trimmed before the move because their combined colours must fit in 256
        // entries.
        if (g.GlobalPaletteExists()) g.RemoveUnusedGlobalEntries();
        g.RemoveUnusedLocalEntries(n);
        const bool moved = g.FrameToGlobalPalette(n);
        // The clean-up renumbers the pixels of every frame on the global palette: all of them
        // get their palette and mask again, whether the frame moved or not.
        g.Remask_All_Frames();
        if (!moved) forms::MsgBox("Failed to change current frame to global palette", forms::vbOKOnly, BoxTitle);
    }
    // Also set when the move to the global palette failed, since the delay, disposal and position
    // have been written by then.
    if (Request) Request->applied = true;
    forms::Unload(*this);
}
