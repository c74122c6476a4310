// The Modify-settings panel: delay, disposal, place, palette scope, interlace and sorting of the
// frames, the loop count and the comment.
#include "animation/frmOrvikGIFani.h"

#include "animation/basGIFaniSettingLists.h"

#include <algorithm>

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/forms/formkit.h"

namespace {

using basic::kCrLf;

// The values are compared with the row selected in cboScopeModifySettingsSpecificItem, so they
// must follow the order of that list. Row 0 also stands for no selection.
enum SettingsItem {
    ItemAll = 0,
    ItemDelay = 1,
    ItemDisposal = 2,
    ItemLeftTop = 3,
    ItemPaletteScope = 4,
    ItemInterlace = 5,
    ItemSorted = 6,
    ItemLoops = 7,
    ItemComment = 8,
};

// Positions are laid out in pixels of the panel's picture and kept in twips.
using forms::PlaceIn;

// Selects the entry that reads as the number; false when there is none.
bool SelectNumber(forms::ComboBox& c, int32_t v) {
    // The comparison is by text, so an entry must be written exactly as std::to_string writes the
    // number, without blanks or leading zeros.
    const std::string t = std::to_string(v);
    for (int i = 0; i < c.ListCount(); ++i)
        if (c.List(i) == t) {
            c.SetListIndex(i);
            return true;
        }
    // The selection is left as it was; callers add the missing value themselves.
    return false;
}

// The number the list shows (0 with nothing selected).
int32_t ShownNumber(const forms::ComboBox& c) {
    if (c.ListIndex() < 0) return 0;
    return int32_t(basic::Val(c.List(c.ListIndex())));
}

// Puts a line break between the lines but none after the last, so the message box text does not
// end in a blank line.
std::string Join(std::initializer_list<const char*> lines) {
    std::string s;
    bool first = true;
    for (const char* l : lines) {
        if (!first) s += kCrLf;
        s += l;
        first = false;
    }
    return s;
}

// Removes spaces at both ends; tabs and line breaks stay, as do inner spaces.
std::string TrimBlanks(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    // Text made up of spaces has no first character to keep. Returning here keeps npos out of the
    // length calculation below.
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(' ');
    // For " a b " the first kept character is at 1 and the last at 3, so the length is 3 - 1 + 1 =
    // 3 and the result is "a b".
    return s.substr(a, b - a + 1);
}

}  // namespace

// The buttons are addressed by bare numbers throughout: 0 Proceed, 1 Undo, 2 x, 3 Animate, 4 Stop,
// 5 Close. A new button or a new order has to be carried through the click handler and the places
// that test visibility.
void frmOrvikGIFani::DesignSettingsPanel() {
    forms::PictureBox& box = picModifySettings;
    PlaceIn(cboScopeModifySettings, box, 4, 4, 170, 21);
    PlaceIn(cboScopeModifySettingsSpecificItem, box, 180, 4, 250, 21);
    for (forms::ComboBox* c : {&cboScopeModifySettings, &cboScopeModifySettingsSpecificItem, &cboDelay, &cboDisposal,
                               &cboPosLeft, &cboPosTop, &cboPaletteScope, &cboPaletteSorted})
        c->Style = 2;

    static const char* const kLabels[8] = {"Delay",          "Disposal",           "[Left,Top] ",    "Palette scope",
                                           "Transparent:   N", "(Run Edit Palette)", "Palette sorted", "Loops"};
    for (int i = 0; i < 8; ++i) {
        lblSettings[i].SetCaption(kLabels[i]);
        lblSettings[i].BackStyle = 0;
    }
    // Row: delay, disposal, position.
    PlaceIn(lblSettings[0], box, 4, 36, 38, 16);
    PlaceIn(cboDelay, box, 44, 32, 58, 21);
    PlaceIn(lblSettings[1], box, 110, 36, 46, 16);
    PlaceIn(cboDisposal, box, 158, 32, 110, 21);
    PlaceIn(lblSettings[2], box, 276, 36, 56, 16);
    PlaceIn(cboPosLeft, box, 334, 32, 58, 21);
    PlaceIn(cboPosTop, box, 396, 32, 58, 21);
    cboPosLeft.SetToolTipText("If first frame, should be 0");
    cboPosTop.SetToolTipText("If first frame, should be 0");
    // Row: palette scope, sorted, interlace, loops.
    PlaceIn(lblSettings[3], box, 4, 64, 70, 16);
    PlaceIn(cboPaletteScope, box, 76, 60, 66, 21);
    PlaceIn(lblSettings[6], box, 150, 64, 74, 16);
    PlaceIn(cboPaletteSorted, box, 226, 60, 50, 21);
    cboPaletteSorted.SetToolTipText("Usually set to No");
    PlaceIn(ckbInterlaced, box, 284, 62, 80, 17);
    ckbInterlaced.SetCaption("Interlaced");
    PlaceIn(lblSettings[7], box, 368, 64, 32, 16);
    PlaceIn(txbLoops, box, 402, 60, 52, 21);
    // Four digits match the upper limit of 9999 that ProceedSettings applies to an edited count.
    txbLoops.SetMaxLength(4);
    txbLoops.SetText("0");
    txbLoops.SetToolTipText("Usually just leave the value to 0 (infinite)");
    // Row: transparency, comment.
    PlaceIn(lblSettings[4], box, 4, 94, 92, 16);
    PlaceIn(picFrameTransparentColor, box, 96, 92, 18, 18);
    picFrameTransparentColor.SetVisible(false);
    PlaceIn(lblSettings[5], box, 118, 94, 100, 16);
    PlaceIn(txbModifyComment, box, 222, 88, 232, 58);
    txbModifyComment.MultiLine = true;
    txbModifyComment.ScrollBars = 2;
    txbModifyComment.SetMaxLength(250);

    // Buttons: Proceed / Undo and Animate / Stop share their places; "x" beside the choices.
    static const char* const kCaptions[6] = {"Proceed", "Undo", "x", "Animate", "Stop", "Close"};
    PlaceIn(cmdModifySettings[0], box, 460, 4, 96, 26);
    PlaceIn(cmdModifySettings[1], box, 460, 4, 96, 26);
    PlaceIn(cmdModifySettings[2], box, 434, 4, 21, 21);
    PlaceIn(cmdModifySettings[3], box, 460, 40, 96, 26);
    PlaceIn(cmdModifySettings[4], box, 460, 40, 96, 26);
    PlaceIn(cmdModifySettings[5], box, 460, 76, 96, 26);
    for (int i = 0; i < 6; ++i) {
        cmdModifySettings[i].SetCaption(kCaptions[i]);
        cmdModifySettings[i].Click.Connect([this, i] { cmdModifySettings_Click(i); });
    }
    cmdModifySettings[0].SetToolTipText("Proceed to modify settings (either Undo or Close afterwards)");
    cmdModifySettings[2].SetToolTipText("Show current  settings of current frame");
    // Of each pair sharing a place, one button must be hidden. Proceed and Animate are the ones
    // shown at the start.
    cmdModifySettings[1].SetVisible(false);
    cmdModifySettings[4].SetVisible(false);

    txbLoops.Change.Connect([this] { txbLoops_Change(); });
    txbLoops.KeyPress.Connect([this](int& k) { txbLoops_KeyPress(k); });
    picFrameTransparentColor.Click.Connect([this] { picFrameTransparentColor_Click(); });
}

// The panel opens only after the backup has been written, so that Undo has a state to go back to.
// If writing fails the user is told and stays where they were.
void frmOrvikGIFani::OpenSettingsPanel() {
    Preview.StopPlayback();
    if (FrameCountCache == 0) return;
    forms::BusyPointer busy;
    if (!WriteRestoreBackup()) {
        busy.Restore();
        forms::MsgBox("Failed to save backup for undo; operation cancelled.", forms::vbOKOnly, BoxTitle);
        return;
    }
    ShowOperationPanel(GIFaniPanelModifySettings);
    // Undo has to start hidden: CloseSettingsPanel takes a visible Undo button to mean that there
    // are changes to commit.
    cmdModifySettings[1].SetVisible(false);
    cmdModifySettings[1].SetEnabled(true);  // a missing backup disabled it; this opening wrote a new one
    cmdModifySettings[0].SetVisible(true);
    cmdModifySettings[4].SetVisible(false);
    cmdModifySettings[3].SetVisible(true);
    // Must come after ShowOperationPanel, because ShowFrameSettings returns at once while the
    // panel is not visible.
    ShowFrameSettings();
}

// The lists depend on the size of the animation's background; without an animation both sizes are
// passed as 0. The previous WindowBusy value is put back rather than cleared, so a caller that had
// already set it stays busy.
void frmOrvikGIFani::FillPositionLists() {
    const int16_t wasBusy = WindowBusy;
    WindowBusy = -1;
    const int w = cGIF ? cGIF->BgdWidth() : 0, h = cGIF ? cGIF->BgdHeight() : 0;
    basGIFaniSettingLists::FillPositions(cboPosLeft, cboPosTop, w, h);
    WindowBusy = wasBusy;
}

// Copies the current frame's values into the controls. The animation is read completely first,
// then the controls are changed under WindowBusy; nothing is written back to the animation.
void frmOrvikGIFani::ShowFrameSettings() {
    LetEventsRun();
    if (!fraOperation[GIFaniPanelModifySettings].Visible() || !cGIF) return;
    FillPositionLists();
    const int f = cboFrame.ListIndex() + 1;
    clsGIF& g = *cGIF;
    // With no frame selected f is 0. The lists are then refilled but the other controls keep what
    // they showed.
    if (f < 1 || f > g.FramesCount()) return;
    const int16_t delay = g.FrameDelay(f);
    const uint8_t disposal = g.FrameDisposalMethod(f);
    const int16_t left = g.FrameLeft(f), top = g.FrameTop(f);
    const bool own = g.LocalPaletteUsed(f);
    const bool interlaced = g.FrameInterlaced(f);
    const uint16_t loops = g.NetscapeLoops();
    const bool transparent = g.FrameUseTransparentColor(f);
    const uint32_t transparentColor = transparent ? g.FrameTransparentColor(f) : 0;

    const int16_t wasBusy = WindowBusy;
    WindowBusy = -1;
    // Values the lists do not hold (a delay over 180, a disposal code 4..7, a position near the
    // right or bottom edge) are shown as they are, so that Proceed does not clamp them.
    if (delayExtraShown_ && cboDelay.ListCount() > 0) cboDelay.RemoveItem(cboDelay.ListCount() - 1);
    delayExtraShown_ = false;
    // Without the cast, a delay of 40000 would appear as -25536.
    const int32_t delayValue = uint16_t(delay);  // the file's unsigned 16 bits
    if (!SelectNumber(cboDelay, delayValue)) {
        cboDelay.AddItem(std::to_string(delayValue));
        cboDelay.SetListIndex(cboDelay.NewIndex());
        delayExtraShown_ = true;
    }

    if (disposalExtraShown_ && cboDisposal.ListCount() > 0) cboDisposal.RemoveItem(cboDisposal.ListCount() - 1);
    disposalExtraShown_ = false;
    // Rows 0 to 3 are the disposal codes themselves, so the code serves as the index.
    if (disposal <= 3 || cboDisposal.ListCount() < 4) {
        cboDisposal.SetListIndex(std::min<int>(disposal, 3));
    } else {
        cboDisposal.AddItem(std::to_string(disposal));
        // The row number no longer equals the code here, so the code is kept in the item data. In
        // a list of four entries, code 5 lands in row 4, and ProceedSettings reads the 5 back from
        // there.
        cboDisposal.SetItemData(cboDisposal.NewIndex(), disposal);
        cboDisposal.SetListIndex(cboDisposal.NewIndex());
        disposalExtraShown_ = true;
    }

    for (auto [list, v] : {std::pair<forms::ComboBox*, int32_t>{&cboPosLeft, uint16_t(left)}, {&cboPosTop, uint16_t(top)}})
        if (!SelectNumber(*list, v)) {
            // These extra entries carry no flag, unlike those for delay and disposal, because
            // FillPositionLists runs again at each showing.
            list->AddItem(std::to_string(v));
            list->SetListIndex(list->NewIndex());
        }

    cboPaletteScope.SetListIndex(own ? 1 : 0);
    lblSettings[4].SetCaption(std::string("Transparent:   ") + (transparent ? "Y" : "N"));
    picFrameTransparentColor.SetVisible(transparent);
    if (transparent) {
        picFrameTransparentColor.BackColor = transparentColor;
        picFrameTransparentColor.Cls();
        // Red is the lowest byte of the colour. The value 0x336699 gives RGB(153, 102, 51).
        picFrameTransparentColor.SetToolTipText("RGB(" + std::to_string(transparentColor & 0xFF) + ", " +
                                                std::to_string((transparentColor >> 8) & 0xFF) + ", " +
                                                std::to_string((transparentColor >> 16) & 0xFF) + ")");
    }
    ckbInterlaced.SetValue(interlaced ? forms::vbChecked : forms::vbUnchecked);
    bool sorted;
    // A frame without its own palette shows the sorted flag of the global palette it shares. If
    // there is no global palette, the frame's own flag is the one to read.
    if (g.GlobalPaletteExists())
        sorted = own ? g.LocalPaletteSorted(f) : g.GlobalPaletteSorted();
    else
        sorted = g.LocalPaletteSorted(f);
    cboPaletteSorted.SetListIndex(sorted ? 1 : 0);
    // Remembered so that ProceedSettings can tell an untouched count from an edited one.
    shownLoopsText_ = std::to_string(loops);
    txbLoops.SetText(shownLoopsText_);
    txbModifyComment.SetText(g.CommentText());
    WindowBusy = wasBusy;
}

// The key code is passed by reference, so the filter can alter it. Pasted text does not pass
// through here; txbLoops_Change and the limits in ProceedSettings deal with that.
void frmOrvikGIFani::txbLoops_KeyPress(int& KeyAscii) { basOrvikMain::FilterDigitKey(KeyAscii); }

void frmOrvikGIFani::txbLoops_Change() {
    // An empty or negative entry becomes 0. Should setting the text raise the event again, "0"
    // passes the test and the chain ends there.
    if (txbLoops.Text().empty() || basic::Val(txbLoops.Text()) < 0) txbLoops.SetText("0");
}

// The colour box is for display and cannot be edited here. Playback is ended first, through the
// same path as the Stop button, before the message box waits for an answer.
void frmOrvikGIFani::picFrameTransparentColor_Click() {
    if (cmdModifySettings[4].Visible()) cmdModifySettings_Click(4);
    forms::MsgBox("Transparency setting can be modified at Edit Palette screen.", forms::vbInformation, BoxTitle);
}

// Proceed and Undo share one path, since both may replace what the panel and the frame lists show.
void frmOrvikGIFani::cmdModifySettings_Click(int Index) {
    // Stop stays usable while commands are held.
    if (CommandsHeld() && Index != 4) return;
    // Calls itself with Stop so that playback has ended before settings are read, changed or
    // dropped. Animate and Stop are left out; Stop would otherwise call itself again.
    if ((Index == 0 || Index == 1 || Index == 2 || Index == 5) && cmdModifySettings[4].Visible())
        cmdModifySettings_Click(4);
    switch (Index) {
        case 0:
        case 1:
            // The position is saved before the operation, because the reload and the refill below
            // may move the selection.
            SaveFramePosition();
            // False means refused, cancelled or impossible, and the animation is then unchanged,
            // so there is nothing to refresh.
            if (Index == 0 ? ProceedSettings() : UndoSettings()) {
                FillFrameDataList();
                ShowCurrentInfo();
                RestoreFramePosition();
            }
            break;
        case 2:
            ShowFrameSettings();
            break;
        case 3:
            Preview.StartPlayback(cmdModifySettings[3], cmdModifySettings[4]);
            break;
        case 4:
            Preview.StopButton_Click(cmdModifySettings[3], cmdModifySettings[4]);
            break;
        case 5:
            CloseSettingsPanel();
            break;
        default:
            break;
    }
}

// Reads the controls, checks and asks, then writes to the animation. All returns of false come
// before the first write. Once writing has begun the result is true, even when a palette could not
// be converted, so that Undo is offered for what was written.
bool frmOrvikGIFani::ProceedSettings() {
    clsGIF& g = *cGIF;
    // No selection gives -1, which is raised to 0: all frames here, and all items in the next
    // line.
    const int scope = std::max(0, cboScopeModifySettings.ListIndex());
    const int item = std::max(0, cboScopeModifySettingsSpecificItem.ListIndex());
    // The fields, read once.
    const int16_t delay = int16_t(uint16_t(std::clamp<int32_t>(ShownNumber(cboDelay), 0, 65535)));
    int disposalIndex = cboDisposal.ListIndex();
    // The counterpart of ShowFrameSettings: rows 0 to 3 are the code, a row from 4 on is the extra
    // entry with its code in the item data. No selection counts as 0.
    const uint8_t disposal =
        uint8_t(disposalIndex >= 4 ? cboDisposal.ItemData(disposalIndex) : std::max(0, disposalIndex));
    // Goes through the unsigned type so that large values keep their 16 bits. 40000 is stored as
    // -25536 and is shown as 40000 again.
    const int16_t left = int16_t(uint16_t(std::clamp<int32_t>(ShownNumber(cboPosLeft), 0, 65535)));
    const int16_t top = int16_t(uint16_t(std::clamp<int32_t>(ShownNumber(cboPosTop), 0, 65535)));
    const bool localWanted = cboPaletteScope.ListIndex() >= 0 && cboPaletteScope.List(cboPaletteScope.ListIndex()) == "Local";
    const bool interlaced = ckbInterlaced.Value() == forms::vbChecked;
    const bool sortedWanted =
        cboPaletteSorted.ListIndex() >= 0 && cboPaletteSorted.List(cboPaletteSorted.ListIndex()) == "Yes";
    // The loop count as shown is the animation's own (which may exceed the box's four digits);
    // a typed or pasted one is held to 0..9999.
    const uint16_t loops = txbLoops.Text() == shownLoopsText_
                               ? g.NetscapeLoops()
                               : uint16_t(std::clamp<double>(basic::Val(txbLoops.Text()), 0, 9999));
    const std::string comment = TrimBlanks(txbModifyComment.Text());

    // globalInUse needs both a global palette and a frame that relies on it; a global palette that
    // no frame uses does not count. Both flags describe the state before any change and choose the
    // question to ask.
    bool globalInUse = false, ownPresent = false;
    if (g.GlobalPaletteExists())
        for (int f = 1; f <= FrameCountCache; ++f)
            if (!g.LocalPaletteUsed(f)) globalInUse = true;
    for (int f = 1; f <= g.FramesCount(); ++f)
        if (g.LocalPaletteUsed(f)) ownPresent = true;

    auto ask = [](const std::string& q) {
        return forms::MsgBox(q, forms::vbYesNo | forms::vbQuestion, BoxTitle) == forms::vbYes;
    };
    // Clears the flag, the entry count and the colours together, so that no part of the old
    // palette remains. Call it only when no frame depends on the global palette any more.
    auto dropGlobal = [&g] {
        g.GlobalPaletteExists(false);
        g.GlobalPaletteEntries(0);
        std::fill(g.GlobalPalettePtr(), g.GlobalPalettePtr() + 1024, uint8_t(0));
    };

    // The per-frame fields the chosen item writes.
    auto writeFrameFields = [&](int f) {
        // Only plain fields are written here. Sorting and palette scope depend on which palette a
        // frame uses, and the loop count and comment belong to the whole animation, so they are
        // handled separately.
        const bool all = item == ItemAll;
        if (all || item == ItemDelay) g.FrameDelay(f, delay);
        if (all || item == ItemDisposal) g.FrameDisposalMethod(f, disposal);
        if (all || item == ItemLeftTop) {
            g.FrameLeft(f, left);
            g.FrameTop(f, top);
        }
        if (all || item == ItemInterlace) g.FrameInterlaced(f, interlaced);
    };

    if (scope == 0) {
        std::string q;
        if (localWanted)
            q = globalInUse ? "Sure to change all frames to use local palette only?"
                            : "Proceed to change settings of all frames?";
        else if (!globalInUse)
            q = Join({"No global palette in existence currently; will create one.   Frames to",
                      "change will be subject to the resultant color count not exceeding 256.", "",
                      "(Processes will remove any unused/duplicate palette entries)", "",
                      "Proceed to change settings of all frames?"});
        else if (ownPresent)
            q = Join({"You have selected to change from local to global palette.  Frames",
                      "to change will be subject to the resultant color count not exceeding 256.", "",
                      "(Processes will remove any unused/duplicate palette entries)", "",
                      "Proceed to change settings of all frames?"});
        else
            q = "Proceed to change settings of all frames?";
        // The last way out for all frames; the writing starts right after it.
        if (!ask(q)) return false;

        for (int f = 1; f <= FrameCountCache; ++f) writeFrameFields(f);
        if (item == ItemAll || item == ItemLoops) g.NetscapeLoops(loops);
        const bool paletteStep = item == ItemAll || item == ItemPaletteScope;
        const bool sortStep = item == ItemAll || item == ItemSorted;
        if (item == ItemAll || item == ItemComment) g.CommentText(comment);
        // Sorting comes before the palette step, so it applies to the palettes as they were when
        // the user chose. With a global palette present, that palette's flag is the one set.
        if (sortStep) {
            if (g.GlobalPaletteExists()) {
                if (g.GlobalPaletteSorted() != sortedWanted) g.GlobalPaletteSorted(sortedWanted);
            } else {
                for (int f = 1; f <= FrameCountCache; ++f)
                    if (g.LocalPaletteUsed(f) && g.LocalPaletteSorted(f) != sortedWanted)
                        g.LocalPaletteSorted(f, sortedWanted);
            }
        }
        if (paletteStep) {
            if (localWanted) {
                // Frames that already have their own palette are skipped. The global palette is
                // dropped after the loop, once no frame refers to it.
                for (int f = 1; f <= FrameCountCache; ++f)
                    if (!g.LocalPaletteUsed(f)) g.LocalPaletteUsed(f, true);
                dropGlobal();
            } else if (ownPresent) {
                // Unused and duplicate entries are removed on both sides before merging, because
                // the combined palette must not exceed 256 colours. A frame could otherwise be
                // refused because of colours it does not use.
                if (g.GlobalPaletteExists()) g.RemoveUnusedGlobalEntries();
                // Counts the frames with their own palette, for comparison with the number
                // converted. If j is 5 and n is 3, the message reports 3 changed and 2 not
                // changed.
                int j = 0;
                for (int f = 1; f <= g.FramesCount(); ++f)
                    if (g.LocalPaletteUsed(f)) {
                        g.RemoveUnusedLocalEntries(f);
                        ++j;
                    }
                const int n = g.LocalToGlobalPalettes();
                if (n == 0) {
                    forms::MsgBox("Failed to change any frame to global palette", forms::vbOKOnly, BoxTitle);
                } else {
                    // Done once after all conversions, since the converted frames now refer to a
                    // different palette.
                    g.Remask_All_Frames();
                    if (n < j)
                        forms::MsgBox(std::to_string(n) + " changed to use global palette; " + std::to_string(j - n) +
                                          " not changed.",
                                      forms::vbOKOnly, BoxTitle);
                }
            }
        }
    } else {
        const int f = cboFrame.ListIndex() + 1;
        // With no frame selected f is 0, and nothing is done.
        if (f < 1 || f > g.FramesCount()) return false;
        // The first frame has to stay at [0, 0]. The test applies only if the chosen item would
        // write the position, so other settings of frame 1 can be changed whatever the lists show.
        if (f == 1 && (item == ItemAll || item == ItemLeftTop) && (left != 0 || top != 0)) {
            forms::MsgBox("For first frame, the [left, top] must be [0, 0]", forms::vbOKOnly, BoxTitle);
            return false;
        }
        const bool own = g.LocalPaletteUsed(f);
        // A frame without its own palette has no sorted flag of its own to change. Setting the
        // global one would also affect the other frames that share it, so the request is refused
        // for a single frame.
        if (!own && g.GlobalPaletteExists() && (item == ItemAll || item == ItemSorted) &&
            sortedWanted != g.GlobalPaletteSorted()) {
            forms::MsgBox(std::string("You have selected to change setting of a single frame only;") + kCrLf +
                              "since current frame is using global palette, you cannot change" + kCrLf + "the " +
                              "\"palette sorted\"" + " status." + kCrLf + kCrLf + "Please change " +
                              "\"palette sorted\"" + " back to original status first." + kCrLf,
                          forms::vbOKOnly, BoxTitle);
            return false;
        }
        std::string q;
        if (localWanted)
            q = globalInUse && !own ? "Sure to change current frame to use local palette only?"
                                    : "Proceed to change setting of current frame?";
        else if (!globalInUse)
            q = Join({"No global palette in existence currently; will create one.",
                      "(Processes will remove any unused/duplicate palette entries)", "",
                      "Proceed to change setting of current frame?"});
        else if (own)
            q = Join({"You have selected to change from local to global palette.   It will",
                      "be subject to the resultant color count not exceeding 256.",
                      "(Processes will remove any unused/duplicate palette entries)", "",
                      "Proceed to change setting of current frame?"});
        else
            q = "Proceed to change setting of current frame?";
        // All refusals are above this line; from here on the frame is changed.
        if (!ask(q)) return false;

        auto sortFrame = [&] {
            // Touches the frame's own palette alone, and skips the write when the flag is already
            // as wanted.
            if (g.LocalPaletteUsed(f) && g.LocalPaletteSorted(f) != sortedWanted) g.LocalPaletteSorted(f, sortedWanted);
        };
        auto paletteStep = [&] {
            if (localWanted) {
                if (!g.LocalPaletteUsed(f)) {
                    g.LocalPaletteUsed(f, true);
                    // The global palette may go once this was the last frame using it. If frames 1
                    // and 2 of three have their own palettes and frame 3 now gets one, anyGlobal
                    // stays false and the palette is dropped.
                    bool anyGlobal = false;
                    for (int k = 1; k <= FrameCountCache; ++k)
                        if (!g.LocalPaletteUsed(k)) anyGlobal = true;
                    if (!anyGlobal) dropGlobal();
                }
            } else if (g.LocalPaletteUsed(f)) {
                // Makes room within the 256 colours before the frame's palette is merged, as for
                // all frames.
                if (g.GlobalPaletteExists()) g.RemoveUnusedGlobalEntries();
                g.RemoveUnusedLocalEntries(f);
                // The transparent index is read after the conversion, so the mask is made with the
                // index that is valid now. On failure the user is told, but the settings already
                // written stay.
                if (g.FrameToGlobalPalette(f))
                    g.FrameMask(f, g.FrameTransparentColorIndex(f));
                else
                    forms::MsgBox("Failed to change current frame to global palette", forms::vbOKOnly, BoxTitle);
            }
        };
        const bool all = item == ItemAll;
        writeFrameFields(f);
        if (all || item == ItemSorted) sortFrame();
        if (all || item == ItemLoops) g.NetscapeLoops(loops);
        if (all || item == ItemComment) g.CommentText(comment);
        // The palette step is last, so sortFrame has already dealt with the palette the frame had
        // when the user pressed Proceed.
        if (all || item == ItemPaletteScope) paletteStep();
    }
    // Undo takes the place of Proceed, so a second Proceed needs an Undo or a reopened panel
    // first. Its visibility also tells CloseSettingsPanel to commit.
    cmdModifySettings[1].SetVisible(true);
    cmdModifySettings[1].SetEnabled(true);
    cmdModifySettings[0].SetVisible(false);
    PanelChangesPending = -1;
    return true;
}

// Returns the animation to the backup written when the panel was opened. True tells the click
// handler to refresh the lists and the frame position.
bool frmOrvikGIFani::UndoSettings() {
    if (!basOrvikMain::FileExists(RestoreFilePath)) {
        // The button is disabled but remains visible, so the changes that could not be undone are
        // still committed on closing.
        cmdModifySettings[1].SetEnabled(false);
        forms::MsgBox("Temporary file for restore missing.", forms::vbExclamation, BoxTitle);
        return false;
    }
    // Hiding Undo also means that closing the panel will not commit anything.
    cmdModifySettings[1].SetVisible(false);
    cmdModifySettings[0].SetVisible(true);
    ReloadAnimation(RestoreFilePath, false);
    ShowCurrentInfo();
    PanelChangesPending = 0;
    cmdPaletteBrightenDarken[2].SetEnabled(false);
    return true;
}

// Closing keeps the changes: there is no question, and whoever wants the old state has to press
// Undo first.
void frmOrvikGIFani::CloseSettingsPanel() {
    // Undo is visible after a successful Proceed and hidden again by a successful Undo, so it
    // marks changes not yet committed.
    if (cmdModifySettings[1].Visible()) {
        CommitAnimationChange();
    }
    const int16_t wasBusy = WindowBusy;
    WindowBusy = -1;
    // Leaves one valid, selected entry in both position lists. ShowFrameSettings fills them again
    // for the current animation the next time the panel opens.
    for (forms::ComboBox* c : {&cboPosLeft, &cboPosTop}) {
        c->Clear();
        c->AddItem("0");
        c->SetListIndex(0);
    }
    if (cboPaletteSorted.ListCount() > 0) cboPaletteSorted.SetListIndex(0);
    txbLoops.SetText("0");
    // Kept equal to the text in the box, since ProceedSettings compares the two.
    shownLoopsText_ = "0";
    WindowBusy = wasBusy;
    ShowOperationPanel(GIFaniPanelMain);
}
