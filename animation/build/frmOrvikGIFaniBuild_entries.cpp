// The assembly window's entry list: one source file a future frame, the frame settings of each
// list position with the controls that edit them, the preview of the selected entry, moving and
// stepping through the entries, and adding files by the Add button, by a drag from the source
// list and by a drop from the desktop.
#include "animation/build/frmOrvikGIFaniBuild.h"
#include "animation/basGIFaniSettingLists.h"
#include "platform/basic/text.h"

#include <algorithm>
#include <cctype>

#include "app/basOrvikMain.h"
#include "app/basOrvikMain_system.h"
#include "platform/basic/numeric.h"

namespace {

using basic::kCrLf;
using gdi::colour::kWhite;

// The count is cast to size_t, so it must not be negative; the callers pass the constants 6 and
// 12.
std::string Blanks(int n) { return std::string(size_t(n), ' '); }

}  // namespace

// The handlers capture this, so the form must outlive its controls' events. The button arrays pass
// their index by value, which lets one handler serve both directions: 0 moves back, 1 moves
// forward.
void frmOrvikGIFaniBuild::WireEntries() {
    lisEntries.Click.Connect([this] { lisEntries_Click(); });
    lisEntries.MouseMove.Connect([this](int b, int s, float x, float y) { lisEntries_MouseMove(b, s, x, y); });
    lisEntries.DragDrop.Connect([this](forms::Control& src, float x, float y) { lisEntries_DragDrop(src, x, y); });
    lisEntries.OLEDragOver.Connect([this](forms::DataObject& d, int& e, int b, int s, float x, float y, int st) {
        lisEntries_OLEDragOver(d, e, b, s, x, y, st);
    });
    lisEntries.OLEDragDrop.Connect([this](forms::DataObject& d, int& e, int b, int s, float x, float y) {
        lisEntries_OLEDragDrop(d, e, b, s, x, y);
    });
    cmdSet.Click.Connect([this] { cmdSet_Click(); });
    cmdShift.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdShift_Click(i); }); });
    cmdNavigate.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdNavigate_Click(i); }); });
    // The setting controls only end a test run; nothing is stored until Set.
    auto stop = [this] { StopTestRun(); };
    for (forms::ComboBox* c : {&cboDelay, &cboTransparent, &cboDisposal, &cboPosLeft, &cboPosTop}) c->Click.Connect(stop);
    ckbSetSingly.Click.Connect(stop);
    ckbInterlaced.Click.Connect(stop);
    picTranspColor.MouseMove.Connect([this](int b, int s, float x, float y) { picTranspColor_MouseMove(b, s, x, y); });
}

// ---- Select and show ----

void frmOrvikGIFaniBuild::lisEntries_Click() {
    // Selection changes made by code run with BuildBusy set, and this return keeps them from
    // loading a preview halfway through a list edit.
    if (BuildBusy) return;
    StopTestRun();
    try {
        if (EntryCount() == 0) {
            ResetEntrySettings();
            return;
        }
        const int k = lisEntries.ListIndex();
        if (k < 0) {
            forms::MsgBox("No item selected yet", forms::vbOKOnly, BoxTitle);
            return;
        }
        // The checks run from cheap to costly and stop at the first failure: the file exists, it
        // loads, its sides fit, its pixel count fits. The size checks need SourceDIB, which
        // LoadImageFile has filled by then.
        const std::string path = EntryPath(k);
        std::string refusal;
        if (!basOrvikMain::FileExists(path)) {
            refusal = path + kCrLf + "File not found" + kCrLf;
        } else if (!LoadImageFile(path)) {
            refusal = path + kCrLf + "Unable to load this file." + kCrLf;
        } else if (SourceDIB.DIBWidth() > MaxSide || SourceDIB.DIBHeight() > MaxSide) {
            refusal = path + kCrLf + "Width or height exceeds maximum of " + std::to_string(MaxSide) + kCrLf;
            SourceDIB.ClearUp();
        } else if (int64_t(SourceDIB.DIBWidth()) * SourceDIB.DIBHeight() > MaxPixels) {
            // The product is formed in 64 bits, so two large sides cannot wrap round to a small
            // number and slip under MaxPixels.
            refusal = path + kCrLf + "Size exceeds maximum of " + std::to_string(MaxPixels) + kCrLf;
            SourceDIB.ClearUp();
        }
        // A refused file is also taken off the list, so an entry that cannot be shown does not
        // stay there. The caption is set afterwards because RemoveEntryAt leaves it alone.
        if (!refusal.empty()) {
            forms::MsgBox(refusal, forms::vbOKOnly, BoxTitle);
            RemoveEntryAt(int16_t(k));
            SetFrameCountCaption();
            return;
        }
        clsDIB& view = ucViewportA1.DIB;
        // The image is painted onto a fresh white 32-bit bitmap, so the viewport holds its own
        // copy and SourceDIB can be reused for the next load.
        if (view.CreateBlankDIB(SourceDIB.DIBWidth(), SourceDIB.DIBHeight(), 32, kWhite))
            view.PaintFromDIBtoDIB(SourceDIB, view);
        ucViewportA1.ViewportResize();
        ShowEntrySettings();
        for (int i = 1; i <= 3; ++i) cmdButton[i].SetEnabled(true);
        const BuildEntry& e = Entries[size_t(k)];
        // Filling the controls from the stored entry must not count as user input, so the flag
        // stays up until the last box is set. ShowEntrySettings has to come before this, since it
        // returns while the flag is set.
        BuildBusy = true;
        // Delay serves directly as the list index, so a stored 9 selects item 9. The clamp keeps a
        // value beyond the list on its last item.
        cboDelay.SetListIndex(std::clamp<int>(e.Delay, 0, cboDelay.ListCount() - 1));
        // Item 0 means transparent and item 1 means not; cmdSet_Click reads the box by the same
        // rule.
        cboTransparent.SetListIndex(e.UseTransparency ? 0 : 1);
        picTranspColor.BackColor = uint32_t(e.TransparentColor);
        picTranspColor.Cls();
        lblSetting[5].SetCaption(RGBText(e.TransparentColor) + "  (Right click image)");
        cboPaletteScope.SetListIndex(std::clamp<int>(e.PaletteScope, 0, 1));
        cboDisposal.SetListIndex(std::clamp<int>(e.Disposal, 0, 3));
        // The position lists count up from 0, so an offset is also its own index. An offset past
        // the end of the list leaves the box as it is.
        if (e.Left < cboPosLeft.ListCount()) cboPosLeft.SetListIndex(e.Left);
        if (e.Top < cboPosTop.ListCount()) cboPosTop.SetListIndex(e.Top);
        BuildBusy = false;
        UpdateMoveButtons();
        lblFrameRef.SetCaption(std::to_string(k + 1));
        forms::Screen::SetMousePointer(forms::vbDefault);
    } catch (...) {
        // An exception can arrive while the flag is still up. Without clearing it here, each
        // handler that tests BuildBusy would go on returning at once.
        forms::Screen::SetMousePointer(forms::vbDefault);
        BuildBusy = false;
        UpdateMoveButtons();
        basOrvikMain::ShowErrorBox("lisEntries_Click", 0, "");
    }
}

// Builds the one-line summary from the stored entry, not from the controls, so it shows what Set
// has kept. The entry with index 2 at left 10, top 5 begins with "3" and then "[10, 5]".
void frmOrvikGIFaniBuild::ShowEntrySettings() {
    if (BuildBusy || EntryCount() == 0) return;
    lblBgdSize.SetCaption("Background size (per first frame): " + std::to_string(BuildBgdWidth) + " x " +
                          std::to_string(BuildBgdHeight));
    txbSetting.SetText("");
    picSetting.SetVisible(false);
    const int k = lisEntries.ListIndex();
    if (k < 0 || k >= MaxEntries) return;
    const BuildEntry& e = Entries[size_t(k)];
    std::string text = std::to_string(k + 1) + Blanks(12) + "[" + std::to_string(e.Left) + ", " + std::to_string(e.Top) +
                       "]" + Blanks(6) + "Delay:  " + std::to_string(e.Delay) + Blanks(6) + "Palette:  " +
                       (e.PaletteScope == 0 ? "Global" : "Local") + Blanks(6) +
                       basGIFaniSettingLists::DisposalNames[std::clamp<int>(e.Disposal, 0, 3)] + Blanks(6);
    text += e.UseTransparency ? "Transp: Y" + Blanks(6) + RGBText(e.TransparentColor) : std::string("Transp: N");
    if (e.UseTransparency) {
        picSetting.BackColor = uint32_t(e.TransparentColor);
        picSetting.Cls();
        picSetting.SetVisible(true);
    }
    txbSetting.SetText(text);
}

// ---- Set ----

void frmOrvikGIFaniBuild::cmdSet_Click() {
    if (BuildBusy || EntryCount() == 0) return;
    StopTestRun();
    // The first frame stays at 0, 0 because its size defines the background that the other frames
    // are placed on.
    Entries[0].Left = 0;
    Entries[0].Top = 0;
    const int16_t delay = int16_t(basic::CLng(basic::Val(cboDelay.Text())));
    // A box without a selection reports -1, which max turns into item 0, here the global palette.
    const int16_t scope = int16_t(std::max(0, cboPaletteScope.ListIndex()));
    const int16_t disposal = int16_t(std::max(0, cboDisposal.ListIndex()));
    const bool transparent = cboTransparent.ListIndex() == 0;
    // The mask keeps the 24 colour bits and drops the top byte of BackColor.
    const int32_t colour = int32_t(picTranspColor.BackColor & 0xFFFFFF);
    const int16_t left = int16_t(basic::CLng(basic::Val(cboPosLeft.Text())));
    const int16_t top = int16_t(basic::CLng(basic::Val(cboPosTop.Text())));
    // The values are read from the controls once and then stored by this helper; position is false
    // for entry 0 so that its offset remains 0, 0.
    auto store = [&](BuildEntry& e, bool position) {
        e.Delay = delay;
        e.PaletteScope = scope;
        e.Disposal = disposal;
        e.UseTransparency = transparent;
        e.TransparentColor = colour;
        if (position) {
            e.Left = left;
            e.Top = top;
        }
    };
    if (ckbSetSingly.Value() == forms::vbChecked) {
        const int k = lisEntries.ListIndex();
        if (k >= 0 && k < MaxEntries) store(Entries[size_t(k)], k != 0);
    } else {
        // Without the single option every slot up to MaxEntries is written, including those beyond
        // the end of the list.
        for (int i = 0; i < MaxEntries; ++i) store(Entries[size_t(i)], i != 0);
    }
    // The summary is rewritten first, then the click handler reloads the preview and puts the
    // stored values back into the controls.
    ShowEntrySettings();
    lisEntries_Click();
}

// ---- The tool tips ----

void frmOrvikGIFaniBuild::picTranspColor_MouseMove(int, int, float, float) {
    const int32_t c = int32_t(picTranspColor.BackColor & 0xFFFFFF);
    picTranspColor.SetToolTipText("h" + basic::Hex(c) + "    " + RGBText(c));
}

void frmOrvikGIFaniBuild::lisEntries_MouseMove(int, int, float X, float Y) {
    // A pointer that is not over a row gives a negative index, which clears the tip instead of
    // leaving the last path showing.
    const int i = EntryCount() > 0 ? lisEntries.ItemAt(X, Y) : -1;
    lisEntries.SetToolTipText(i >= 0 ? std::to_string(i + 1) + "---> " + lisEntries.List(i) : std::string());
}

// ---- Adding ----

bool frmOrvikGIFaniBuild::ListHasEntry(const forms::ListBox& list, const std::string& text) {
    // The comparison is exact, so the same file spelled with other letter case counts as a
    // different entry. An empty text is never a duplicate.
    if (text.empty()) return false;
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == text) return true;
    return false;
}

void frmOrvikGIFaniBuild::AddHighlightedFiles() {
    if (lisFiles.ListCount() == 0) {
        forms::MsgBox("No file on list yet", forms::vbOKOnly, BoxTitle);
        return;
    }
    if (lisFiles.SelCount() == 0) {
        forms::MsgBox("No file(s) highlighted on list yet", forms::vbOKOnly, BoxTitle);
        return;
    }
    if (EntryCount() >= MaxEntries) {
        forms::MsgBox("Maximum is " + std::to_string(MaxEntries) + kCrLf, forms::vbOKOnly, BoxTitle);
        return;
    }
    std::string folder = FolList.Path();
    // A trailing slash is trimmed except from the root itself. "/pics/" and "a.gif" thus give
    // "/pics/a.gif", while the root "/" is emptied below and gives "/a.gif".
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // m is the count before adding and so also the row of the first new file: with 3 entries
    // present, the first addition lands in row 3.
    const int k0 = lisEntries.ListIndex(), m = EntryCount();
    int n = m;
    const bool noDuplicates = ckbDisallowDuplicateFiles.Value() == forms::vbChecked;
    BuildBusy = true;
    for (int i = 0; i < lisFiles.ListCount() && n < MaxEntries; ++i) {
        if (!lisFiles.Selected(i)) continue;
        const std::string path = (folder == "/" ? std::string() : folder) + "/" + lisFiles.List(i);
        // Files added earlier in this loop are already in the list, so they are checked against as
        // well.
        if (noDuplicates && ListHasEntry(lisEntries, path)) continue;
        lisEntries.AddItem(path);
        LastAdded = lisEntries.NewIndex();
        ++n;
    }
    // When each highlighted file was skipped as a duplicate, the former selection is put back;
    // otherwise the first new row becomes the only selected one.
    if (n == m) {
        if (k0 >= 0) lisEntries.SetListIndex(k0);
    } else {
        for (int i = 0; i < EntryCount(); ++i) lisEntries.SetSelected(i, false);
        lisEntries.SetSelected(m, true);
        lisEntries.SetListIndex(m);
    }
    BuildBusy = false;
    for (int i = 1; i <= 3; ++i) cmdButton[i].SetEnabled(EntryCount() > 0);
    lblFileCount.SetCaption("Frame Count:  " + std::to_string(n));
    UpdateMoveButtons();
    FolList_Change();
}

void frmOrvikGIFaniBuild::SelectLastAdded() {
    if (EntryCount() == 0) return;
    BuildBusy = true;
    for (int i = 0; i < EntryCount(); ++i) lisEntries.SetSelected(i, false);
    // LastAdded is kept between calls and entries may have been removed since, so it is checked
    // against the present count.
    if (LastAdded >= 0 && LastAdded < EntryCount()) {
        lisEntries.SetSelected(LastAdded, true);
        lisEntries.SetListIndex(LastAdded);
    }
    // The flag must be down before the click handler is called, or it would return without loading
    // the preview.
    BuildBusy = false;
    lisEntries_Click();
}

void frmOrvikGIFaniBuild::lisEntries_DragDrop(forms::Control& Source, float, float) {
    // A build reads the list while it lets events run: what is dropped then is not taken.
    if (BuildBusy || &Source != &lisFiles) return;
    AddHighlightedFiles();
    // The reset clears the preview, so it comes before SelectLastAdded, which loads it again. The
    // refresh comes last because it stores settings for the finished list.
    ResetEntrySettings();
    SelectLastAdded();
    RefreshAfterListChange();
}

void frmOrvikGIFaniBuild::lisEntries_OLEDragOver(forms::DataObject& Data, int& Effect, int, int, float, float, int) {
    // Setting the effect to none refuses whatever is not a list of files while it is still being
    // dragged.
    if (!Data.GetFormat(forms::vbCFFiles)) Effect = forms::vbDropEffectNone;
}

void frmOrvikGIFaniBuild::lisEntries_OLEDragDrop(forms::DataObject& Data, int&, int, int, float, float) {
    if (BuildBusy) return;
    StopTestRun();
    if (!Data.GetFormat(forms::vbCFFiles)) return;
    forms::BusyPointer hourglass;
    const std::string accepted = AcceptedDropExtensions();
    const bool noDuplicates = ckbDisallowDuplicateFiles.Value() == forms::vbChecked;
    BuildBusy = true;
    for (const std::string& path : Data.Files) {
        // Once the list is full the remaining files are passed over without a message.
        if (EntryCount() >= MaxEntries) break;
        std::string ext = basOrvikMain::GetPathPart(path, 6);
        // The extension is compared in upper case. The cast to unsigned char matters because
        // toupper is undefined for negative values, which bytes above 127 become where char is
        // signed.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        // A name without an extension (a folder, say) is no image file.
        if (ext.empty() || accepted.find("*" + ext + "/") == std::string::npos) continue;
        if (noDuplicates && ListHasEntry(lisEntries, path)) continue;
        lisEntries.AddItem(path);
        LastAdded = lisEntries.NewIndex();
    }
    // ResetEntrySettings and SelectLastAdded both depend on the flag being clear.
    BuildBusy = false;
    const bool any = EntryCount() > 0;
    for (int i = 1; i <= 3; ++i) cmdButton[i].SetEnabled(any);
    if (any) SetFrameCountCaption();
    ResetEntrySettings();
    SelectLastAdded();
    RefreshAfterListChange();
    hourglass.Restore();
    Activate();
}

// ---- Settings reset and refresh ----

void frmOrvikGIFaniBuild::ResetEntrySettings() {
    if (BuildBusy) return;
    StopTestRun();
    ucViewportA1.DIB.ClearUp();
    ucViewportA1.ViewportResize();
    for (int i = 1; i <= 3; ++i) cmdButton[i].SetEnabled(false);
    BuildBusy = true;
    // These indexes and the values stored in the loop below are the same defaults held twice;
    // change them together, or the controls will disagree with the entries.
    cboDelay.SetListIndex(9);
    cboPaletteScope.SetListIndex(1);
    cboDisposal.SetListIndex(2);
    cboTransparent.SetListIndex(1);
    for (BuildEntry& e : Entries) {
        e.Delay = 9;
        e.PaletteScope = 1;
        e.Disposal = 2;
        e.UseTransparency = false;
        e.Left = 0;
        e.Top = 0;
    }
    // Until a first frame is known, 0 is the only offset on offer; RebuildPositionLists fills the
    // boxes later.
    for (forms::ComboBox* c : {&cboPosLeft, &cboPosTop}) {
        c->Clear();
        c->AddItem("0");
        c->SetListIndex(0);
        c->SetEnabled(false);
    }
    BuildBusy = false;
    lblFrameRef.SetCaption("");
    lblDataPerOrigFile.SetCaption("");
    // A window that is not visible cannot take the focus, hence the test.
    if (Visible()) lisEntries.SetFocus();
}

void frmOrvikGIFaniBuild::RefreshAfterListChange() {
    UpdateMoveButtons();
    // The first frame may have changed and with it the background, so old offsets may no longer
    // fit.
    for (BuildEntry& e : Entries) e.Left = e.Top = 0;
    // The boxes must be rebuilt before the Set step, which reads the positions from them; both
    // then stand at 0.
    RebuildPositionLists();
    cmdSet_Click();
    forms::DoEvents();
}

void frmOrvikGIFaniBuild::RebuildPositionLists() {
    // With an empty list, or a first file that does not load, both sides stay 0 and the boxes
    // offer only 0. The load overwrites SourceDIB, whichever image it held.
    BuildBgdWidth = BuildBgdHeight = 0;
    if (EntryCount() > 0 && LoadImageFile(EntryPath(0))) {
        BuildBgdWidth = SourceDIB.DIBWidth();
        BuildBgdHeight = SourceDIB.DIBHeight();
    }
    BuildBusy = true;
    auto fill = [](forms::ComboBox& c, int32_t side) {
        c.Clear();
        if (side <= 32) {
            c.AddItem("0");
            c.SetEnabled(false);
        } else {
            // Offsets stop 20 pixels short of the side, so a strip of background remains for the
            // frame: a side of 100 gives 0 to 80, and 33 gives 0 to 13. Starting at 0 without gaps
            // keeps index and offset equal.
            for (int32_t i = 0; i <= side - 20; ++i) c.AddItem(std::to_string(i));
            c.SetEnabled(true);
        }
        c.SetListIndex(0);
    };
    fill(cboPosLeft, BuildBgdWidth);
    fill(cboPosTop, BuildBgdHeight);
    BuildBusy = false;
}

void frmOrvikGIFaniBuild::UpdateMoveButtons() {
    const int n = EntryCount();
    // An empty list also clears the stored settings and the texts. ResetEntrySettings does not
    // call back here, so the two cannot loop.
    if (n == 0) {
        ResetEntrySettings();
        lblFileCount.SetCaption("Frame Count:  0");
        lblBgdSize.SetCaption("");
        txbSetting.SetText("");
        picSetting.SetVisible(false);
    }
    if (n < 2) {
        for (int i = 0; i < 2; ++i) {
            cmdShift[i].SetEnabled(false);
            cmdNavigate[i].SetEnabled(false);
        }
        return;
    }
    // With 3 entries and row 0 selected only the forward buttons are enabled; with no selection, k
    // is -1 and all four are disabled.
    const int k = lisEntries.ListIndex();
    cmdShift[0].SetEnabled(k > 0);
    cmdNavigate[0].SetEnabled(k > 0);
    cmdShift[1].SetEnabled(k >= 0 && k < n - 1);
    cmdNavigate[1].SetEnabled(k >= 0 && k < n - 1);
}

void frmOrvikGIFaniBuild::RemoveEntryAt(int16_t index) {
    const int n = EntryCount();
    if (n == 0 || index < 0 || index >= n) return;
    // The flag keeps the selection changes caused by the removal from starting a preview of a
    // neighbouring row. Captions and buttons are left to the caller.
    BuildBusy = true;
    lisEntries.SetListIndex(index);
    if (n == 1) lisEntries.Clear();
    else lisEntries.RemoveItem(index);
    BuildBusy = false;
}

// ---- Moving and stepping ----

void frmOrvikGIFaniBuild::cmdShift_Click(int Index) {
    const int k = lisEntries.ListIndex();
    if (k < 0) {
        forms::MsgBox("No item selected yet", forms::vbOKOnly, BoxTitle);
        return;
    }
    StopTestRun();
    BuildBusy = true;
    const int n = EntryCount();
    // Only the path moves. Entries belongs to list positions and is not reordered here.
    const std::string text = lisEntries.List(k);
    auto selectOnly = [this](int i) {
        for (int j = 0; j < EntryCount(); ++j) lisEntries.SetSelected(j, false);
        lisEntries.SetSelected(i, true);
        lisEntries.SetListIndex(i);
    };
    if (Index == 0 && k > 0) {
        // The copy goes in before the old row is taken out, which pushes the old row to k + 1.
        // Moving C up in A, B, C (k = 2) gives A, C, B, C, and removing row 3 leaves A, C, B.
        lisEntries.AddItem(text, k - 1);
        lisEntries.RemoveItem(k + 1);
        selectOnly(k - 1);
    } else if (Index == 1 && k < n - 1) {
        // Moving down inserts behind the next row, so the old row keeps index k. For A, B, C with
        // k = 0 the list becomes A, B, A, C, and removing row 0 leaves B, A, C with A at k + 1.
        lisEntries.AddItem(text, k + 2);
        lisEntries.RemoveItem(k);
        selectOnly(k + 1);
    }
    // The refresh's Set step runs with the flag clear, as the position lists leave it.
    BuildBusy = false;
    RefreshAfterListChange();
    BuildBusy = false;
}

void frmOrvikGIFaniBuild::cmdNavigate_Click(int Index) {
    StopTestRun();
    if (BuildBusy) return;
    forms::DoEvents();
    BuildBusy = true;
    const int n = EntryCount();
    int k = lisEntries.ListIndex();
    for (int i = 0; i < n; ++i) lisEntries.SetSelected(i, false);
    // The bounds hold the selection at the ends instead of wrapping round. From no selection, k =
    // -1, a forward step goes to row 0.
    if (Index == 1 && k < n - 1) ++k;
    if (Index == 0 && k > 0) --k;
    if (k >= 0 && k < n) {
        lisEntries.SetSelected(k, true);
        lisEntries.SetListIndex(k);
    }
    // The row was changed with the flag up, so the preview is loaded once, by the explicit call
    // below, after the flag is cleared.
    BuildBusy = false;
    UpdateMoveButtons();
    lisEntries_Click();
}
