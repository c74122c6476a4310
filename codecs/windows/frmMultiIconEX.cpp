// The multi-icon dialog: the entry list and previews, the choice handed back, and saving,
// writing out and removing entries.
#include "codecs/windows/frmMultiIconEX.h"

#include <algorithm>
#include <cstdio>

#include "app/basOrvikMain.h"
#include "platform/basic/text.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/safe_write.h"
#include "platform/basic/titles.h"

namespace {

using basic::kCrLf;
// Works with an icon file in two forms: through cICO for listing, preview and saving single
// entries, and as a raw entry table for removal. The first activation opens the file, ListEntries
// fills the rows and the per-entry arrays, and HighlightedEntry turns the current row back into an
// entry index for the handlers. The chosen entry goes to the opener through Request just before
// the window unloads. Busy keeps list events raised by the code itself from starting handlers, so
// it has to be false again before ListEntries or a preview is called for.
constexpr int kHeightHidden = 5900, kHeightShown = 7065;

// Small arrows and marks for the picture buttons and the two frame images.
enum class Glyph { Up, Down, Save, PNG, Remove, Show, Hide };

imaging::Picture MakeGlyph(Glyph g) {
    forms::PictureBox box;
    const int n = (g == Glyph::Show || g == Glyph::Hide) ? 12 : 20;
    box.SetInnerSize(n, n);
    box.BackColor = (g == Glyph::Show || g == Glyph::Hide) ? gdi::colour::kLightGrey : forms::vbButtonFace;
    box.Cls();
    const uint32_t ink = g == Glyph::Remove ? 0x0000C0 : g == Glyph::PNG ? 0x808000 : 0x000000;
    // Builds a triangle from horizontal lines, the k-th starting k pixels left of the centre. For
    // Up, top 6 and size 8 put the tip on y 6 and the widest line on y 13, starting at x 3; for
    // Down the rows run the other way, with the tip on y 13 and the base on y 6.
    auto tri = [&](bool up, int top, int size) {
        for (int k = 0; k < size; ++k) {
            const int y = up ? top + k : top + size - 1 - k;
            box.Line(n / 2 - k, y, n / 2 + k + 1, y, ink);
        }
    };
    switch (g) {
    case Glyph::Up: tri(true, 6, 8); break;
    case Glyph::Down: tri(false, 6, 8); break;
    case Glyph::Show: tri(false, 3, 6); break;
    case Glyph::Hide: tri(true, 3, 6); break;
    case Glyph::Save:
        box.Line(4, 3, 16, 17, ink, true, false);
        box.Line(7, 3, 13, 8, ink, true, true);
        box.Line(6, 11, 14, 17, ink, true, false);
        break;
    case Glyph::PNG:
        box.Line(3, 4, 17, 16, ink, true, false);
        box.Line(5, 13, 9, 8, ink);
        box.Line(9, 8, 12, 11, ink);
        box.Line(12, 11, 15, 7, ink);
        break;
    case Glyph::Remove:
        for (int k = 0; k < 3; ++k) {
            box.Line(4 + k, 4, 16 + k - 2, 16, ink);
            box.Line(15 - k, 4, 3 - k + 2, 16, ink);
        }
        break;
    }
    return box.Image();
}

// Pads with spaces on the left: 16 becomes " 16" and 256 stays as it is. With both sides at three
// characters, the size text that ends a row is 3 + 3 + 3 = 9 characters long, the length that
// cmdSaveSingle_Click cuts off to build a file name.
std::string PadLeft3(int v) {
    std::string s = std::to_string(v);
    while (s.size() < 3) s.insert(s.begin(), ' ');
    return s;
}

// Strips spaces alone, not tabs, and keeps those inside: " 32 x  32" becomes "32 x  32". A text of
// nothing but spaces gives an empty string.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

}  // namespace

frmMultiIconEX::frmMultiIconEX() {
    Name = "frmMultiIconEX";
    SetCaption("Multi-Icon File");
    forms::DialogFrame(*this, 1, forms::TitleBar::NoControlBox);
    StartUpPosition = 2;
    BackColor = gdi::colour::kLightGrey;
    SetWidth(9540);
    SetHeight(kHeightHidden);
    Cls();  // the surface was made before the back colour was set

    for (int i = 0; i < 3; ++i) lblFileToEdit[i].BackColor = gdi::colour::kLightGrey;
    lblFileToEdit[0].Move(120, 90, 9180, 255);
    lblFileToEdit[0].FontBold = true;
    lblFileToEdit[0].SetCaption("File spec");
    // 256 pixels square inside the sunken edge: the largest entry shows whole.
    picDispContainer.Move(120, 420, 3900, 3900);
    picDispContainer.BackColor = 0xFFFFFF;
    picDispContainer.SetScaleMode(forms::vbPixels);
    picDispContainer.Cls();
    picIconInFile.SetContainer(&picDispContainer);
    picIconInFile.SetBorderStyle(0);
    picIconInFile.BackColor = 0xFFFFFF;
    picIconInFile.SetScaleMode(forms::vbPixels);
    picIconInFile.AutoRedraw = true;
    picIconInFile.Move(1440, 1440, 480, 480);

    lblFileToEdit[1].Move(4170, 420, 4500, 255);
    lblFileToEdit[1].FontBold = true;
    lblFileToEdit[1].SetCaption("Select one of the following listed icons:");
    lisIcons.Move(4170, 720, 4530, 2640);
    lisIcons.FontName = "Tahoma";
    lisIcons.FontSize = 8.25;
    cmdUp.Move(8790, 720, 480, 450);
    cmdDown.Move(8790, 1230, 480, 450);
    cmdSaveSingle.Move(8790, 1800, 480, 450);
    cmdSavePNG.Move(8790, 2340, 480, 450);
    cmdRemove.Move(8790, 2880, 480, 450);
    struct B {
        forms::CommandButton& b;
        Glyph g;
        const char* tip;
    } buttons[] = {{cmdUp, Glyph::Up, "Previous"},
                   {cmdDown, Glyph::Down, "Next"},
                   {cmdSaveSingle, Glyph::Save, "Save selected to a single-icon file basing on actual image shwon"},
                   {cmdSavePNG, Glyph::PNG, "Save to PNG file at original size and color type"},
                   {cmdRemove, Glyph::Remove, "Remove highlighted item (permanently)"}};
    for (B& b : buttons) {
        b.b.Style = 1;
        b.b.SetPicture(MakeGlyph(b.g));
        b.b.SetToolTipText(b.tip);
    }
    lblFileToEdit[2].Move(4170, 3420, 5100, 225);
    lblFileToEdit[2].FontSize = 6.75;
    lblFileToEdit[2].SetCaption("If PNG not 32-BPP,  color depth shown is per actual color count of image");
    lblFileToEdit[2].SetVisible(false);
    lblRemarks.Move(4170, 3750, 3300, 255);
    lblRemarks.BackColor = gdi::colour::kLightGrey;
    lblRemarks.SetCaption("If selected item is of PNG, load at icon size of ");
    cboSizePNGForICO.Move(7500, 3705, 1200, 315);
    cboSizePNGForICO.Style = 2;
    cmdSelect.Move(5700, 4410, 1455, 420);
    cmdSelect.FontBold = true;
    cmdSelect.SetCaption("Select");
    cmdSelect.SetToolTipText("Select the highlighted item");
    cmdClose.Move(7245, 4410, 1455, 420);
    cmdClose.FontBold = true;
    cmdClose.SetCaption("Close");
    imgShowOtherSizes.Move(150, 4500, 180, 180);
    imgShowOtherSizes.SetPicture(MakeGlyph(Glyph::Show));
    imgHideOtherSizes.Move(150, 4500, 180, 180);
    imgHideOtherSizes.SetPicture(MakeGlyph(Glyph::Hide));
    imgHideOtherSizes.SetVisible(false);

    fraOtherIcons.Move(120, 5010, 9180, 1500);
    fraOtherIcons.BackColor = gdi::colour::kLightGrey;
    fraOtherIcons.SetCaption("Remarks:  Icons of other sizes/formats in file");
    lisOtherIcons.SetContainer(&fraOtherIcons);
    lisOtherIcons.Move(120, 270, 6600, 1080);
    lisOtherIcons.FontName = "Tahoma";
    lisOtherIcons.FontSize = 8.25;
    lisOtherIcons.BackColor = 0xE0E0E0;
    lblExclusionCount.SetContainer(&fraOtherIcons);
    lblExclusionCount.Move(6900, 300, 2100, 255);
    lblExclusionCount.BackColor = gdi::colour::kLightGrey;
    lblExclusionCount.SetCaption("?");

    // Hidden work surfaces for cmdSaveSingle_Click, which draws an entry's colours into one and
    // its mask into the other before the codec makes a file of them.
    for (forms::PictureBox* p : {&picImageX, &picMaskX}) {
        p->SetVisible(false);
        p->SetBorderStyle(0);
        p->SetScaleMode(forms::vbPixels);
        p->AutoRedraw = true;
        p->Move(0, 0, 480, 480);
    }

    lisIcons.Click.Connect([this] { lisIcons_Click(); });
    cmdSelect.Click.Connect([this] { cmdSelect_Click(); });
    cmdClose.Click.Connect([this] { cmdClose_Click(); });
    cmdUp.Click.Connect([this] { cmdUp_Click(); });
    cmdDown.Click.Connect([this] { cmdDown_Click(); });
    imgShowOtherSizes.Click.Connect([this] { imgShowOtherSizes_Click(); });
    imgHideOtherSizes.Click.Connect([this] { imgHideOtherSizes_Click(); });
    lisOtherIcons.Click.Connect([this] { lisOtherIcons_Click(); });
    cboSizePNGForICO.Click.Connect([this] { cboSizePNGForICO_Click(); });
    cmdSaveSingle.Click.Connect([this] { cmdSaveSingle_Click(); });
    cmdSavePNG.Click.Connect([this] { cmdSavePNG_Click(); });
    cmdRemove.Click.Connect([this] { cmdRemove_Click(); });
}

// Fills in a depth from the colour count where the given one is not 1, 4 or 8. An entry with 16
// colours and a depth of 0 is answered as 4 BPP. A count of zero or below, or one other than 2, 16
// and 256, leaves the depth as it came.
MultiIconChoice frmMultiIconEX::ChoiceOf(int inIndex, int inW, int inH, int32_t inColors, int inBPP, int inSizeIndex) {
    int bpp = inBPP;
    if (inColors > 0 && bpp != 1 && bpp != 4 && bpp != 8) {
        if (inColors == 2) bpp = 1;
        else if (inColors == 16) bpp = 4;
        else if (inColors == 256) bpp = 8;
    }
    return {inIndex, inW, inH, inColors, bpp, inSizeIndex};
}

// Takes over the request and prepares the size list; the file itself is opened on the first
// activation. Without a request the defaults of MultiIconRequest apply. Busy is set because
// choosing a row can raise the combo's Click, whose handler moves the focus.
void frmMultiIconEX::Form_Load() {
    Busy = true;
    FirstActivationPending = true;
    const MultiIconRequest asked = Request ? *Request : MultiIconRequest{};
    FilePath = asked.path;
    ListMode = asked.listMode;
    AllowPNG = asked.allowPNG ? -1 : 0;
    cboSizePNGForICO.Clear();
    // The choice carries the row number, not the size, so this order has to agree with the one
    // basICOaux::PNGRenderSize goes by: row 0 is 256 pixels, row 7 is 16.
    for (const char* s : {" 256 x 256", " 128 x 128", "  96 x 96", "  64 x 64", "  48 x 48", "  32 x 32",
                          "  24 x 24", "  16 x 16"})
        cboSizePNGForICO.AddItem(s);
    cboSizePNGForICO.SetListIndex(0);
    cmdSavePNG.SetEnabled(false);
    Busy = false;
}

void frmMultiIconEX::Form_Activate() {
    // Activation comes again when the window regains the focus, for instance after a message box;
    // without this flag the file would be opened and listed anew each time.
    if (!FirstActivationPending) return;
    FirstActivationPending = false;
    if (Request) Request->choice.reset();
    SetCaption("Multi-Icon File");
    picIconInFile.AutoRedraw = true;
    picIconInFile.AutoSize = false;
    SizePictureBox(picIconInFile, 32, 32);
    Busy = true;
    lisIcons.Clear();
    lisIcons.SetTabStops({30, 60, 100, 150});
    lisOtherIcons.Clear();
    lisOtherIcons.SetTabStops({30, 60});
    if (!cICO.OpenICO(FilePath, 1, AllowPNG != 0, true, false)) {
        // No choice: closed without one.
        forms::Unload(*this);
        return;
    }
    // ListEntries returns at once while Busy is set, so the flag has to fall first.
    Busy = false;
    ListEntries();
    ReadRawEntries(FilePath);
    if (!Loaded()) return;
    if (lisIcons.ListIndex() < 0) {
        cmdUp.SetEnabled(false);
        cmdDown.SetEnabled(false);
    } else {
        lisIcons.SetFocus();
        // The row was highlighted while Busy was set, so its Click drew nothing; the first preview
        // is asked for here.
        lisIcons_Click();
    }
}

void frmMultiIconEX::Form_Unload(int&) {
    cICO.ClearUp();
    cDIB.ClearUp();
    RawEntryTable.Clear();
}

// A row number is not an entry index, as PNG entries that cannot be shown get no row. If entry 0
// is such a PNG, row 0 stands for entry 1, and the index comes from the row's ItemData. It is
// checked against the codec's present count too, so a result of 0 or more can index the codec.
int frmMultiIconEX::HighlightedEntry() const {
    const int r = lisIcons.ListIndex();
    if (r < 0 || r >= lisIcons.ListCount()) return -1;
    const int k = lisIcons.ItemData(r);
    return k >= 0 && k < cICO.IconCount() ? k : -1;
}

// Rebuilds both lists and the per-entry arrays from the codec, then picks the starting row and
// sets the buttons to match. It draws no preview: the row is set under Busy, and the callers run
// lisIcons_Click afterwards. With Busy set or no entry in the codec it changes nothing.
void frmMultiIconEX::ListEntries() {
    if (Busy) return;
    const int count = cICO.IconCount();
    if (count < 1) return;
    try {
        // Sized by entry, not by row, so that HighlightedEntry's result indexes them directly; a
        // PNG entry kept out of the list stays at 0 for depth and colours.
        EntryColors.assign(size_t(count), 0);
        EntryBPP.assign(size_t(count), 0);
        EntryIsPNG.assign(size_t(count), false);
        lisIcons.Clear();
        lisOtherIcons.Clear();
        lblExclusionCount.SetCaption("");
        HasPNGEntry = false;
        HasListed = false;
        const bool pngShown = AllowPNG != 0 && basOrvikMain::GDIplusAvailable != 0;
        int preferred = 0, preferredRow = 0, listed = 0;
        for (int i = 0; i < count; ++i) {
            const bool png = cICO.IsIconPNG(i);
            EntryIsPNG[size_t(i)] = png;
            if (png) {
                HasPNGEntry = true;
                if (!pngShown) {
                    lisOtherIcons.AddItem("Ref " + std::to_string(i + 1) + "  \t(PNG)\tGDIplus.dll not found / PNG unallowed in this session");
                    continue;
                }
            }
            HasListed = true;
            const int w = cICO.IconWidth(i), h = cICO.IconHeight(i);
            EntryBPP[size_t(i)] = static_cast<int16_t>(cICO.IconBPP(i));
            EntryColors[size_t(i)] = cICO.IconColorDepth(i);
            const std::string colours =
                EntryColors[size_t(i)] > 0 ? std::to_string(EntryColors[size_t(i)]) + "-Color" : "True-Color";
            // Looks for a 32-pixel entry, and among those for an 8-bit one. If entries 1, 2 and 3
            // are 32 pixels wide at 4, 8 and 32 BPP, the pick goes to 1, moves to 2 and stays
            // there. preferredRow keeps the row, which falls behind the entry index once a PNG has
            // been left out.
            if (w == 32 && (preferred == 0 || EntryBPP[size_t(i)] == 8)) {
                preferred = i;
                preferredRow = listed;
            }
            lisIcons.AddItem("Ref " + std::to_string(i + 1) + "  \t" + (png ? "(PNG)" : "  ") + "\t" +
                             std::to_string(EntryBPP[size_t(i)]) + " BPP\t" + colours + "\t" + PadLeft3(w) + " x " +
                             PadLeft3(h));
            lisIcons.SetItemData(lisIcons.NewIndex(), i);
            ++listed;
        }
        Busy = true;
        cmdSaveSingle.SetEnabled(HasListed);
        const bool pngTools = HasPNGEntry && pngShown;
        cmdSavePNG.SetEnabled(pngTools);
        lblFileToEdit[2].SetVisible(pngTools);
        cboSizePNGForICO.SetEnabled(pngTools);
        lblExclusionCount.SetCaption("Exclusion count:  " + std::to_string(lisOtherIcons.ListCount()));
        if (lisOtherIcons.ListCount() < 2) {
            ShowOtherSizes(false);
        } else {
            lisOtherIcons.SetListIndex(0);
            lisOtherIcons.SetListIndex(-1);
            ShowOtherSizes(true);
        }
        if (lisIcons.ListCount() > 0) {
            // The preferred entry is 0 until a 32-pixel entry is met; row 0 then shows the first listed one.
            lisIcons.SetListIndex(std::min(preferredRow, lisIcons.ListCount() - 1));
        }
        const bool several = lisIcons.ListCount() > 1;
        cmdUp.SetEnabled(several);
        cmdDown.SetEnabled(several);
        Busy = false;
    } catch (...) {
        // The lists may be half filled, so the rows go and the buttons that act on an entry are
        // switched off, while Close stays usable. Busy is reset because the failure may have come
        // while it was set.
        lisIcons.Clear();
        picIconInFile.SetVisible(false);
        for (forms::CommandButton* b : {&cmdSelect, &cmdSaveSingle, &cmdSavePNG, &cmdRemove, &cmdUp, &cmdDown})
            b->SetEnabled(false);
        forms::MsgBox("Error found in processing the multi-icon file.");
        Busy = false;
    }
}

void frmMultiIconEX::ShowOtherSizes(bool inShow) {
    SetHeight(inShow ? kHeightShown : kHeightHidden);
    // The lower frame starts above the client's bottom at the lower height: hidden, none of it
    // (a cut row of its list) shows.
    fraOtherIcons.SetVisible(inShow);
    imgShowOtherSizes.SetVisible(!inShow);
    imgHideOtherSizes.SetVisible(inShow);
}

// Leaves the box empty at the new size, in its back colour. The old picture is dropped before the
// clear, so that nothing of the last entry shows behind the next one.
void frmMultiIconEX::SizePictureBox(forms::PictureBox& inPic, int inW, int inH) {
    inPic.SetPicture(imaging::Picture());
    inPic.ResizeInnerPixels(inW, inH);
    inPic.Cls();
}

// Previews the highlighted entry: the codec draws it on a white bitmap of the entry's size, which
// is then copied to the picture box. Busy stays set across DoEvents, so a click that arrives
// during the yield is ignored instead of starting a second drawing into the same cDIB.
void frmMultiIconEX::lisIcons_Click() {
    if (Busy) return;
    const int k = HighlightedEntry();
    if (k < 0) return;
    Busy = true;
    const int w = std::clamp(cICO.IconWidth(k), 8, 256), h = std::clamp(cICO.IconHeight(k), 8, 256);
    forms::BusyPointer hourglass;
    SizePictureBox(picIconInFile, w, h);
    forms::DoEvents();
    if (cDIB.CreateBlankDIB(w, h, 32, 0xFFFFFF)) {
        // A PNG entry is rendered at a size set in the codec, so both sides are given before the
        // drawing.
        cICO.WidthForPNG(w);
        cICO.HeightForPNG(h);
        cICO.DrawIcon_To_DIB(cDIB, k, 0, 0, true);
        gdi::StretchBlt(picIconInFile.hDC(), 0, 0, w, h, cDIB.DIBhDC(), 0, 0, w, h, gdi::SRCCOPY);
        picIconInFile.SetPicture(picIconInFile.Image());
        picIconInFile.Refresh();
    }
    const int cw = picDispContainer.InnerWidthPixels(), ch = picDispContainer.InnerHeightPixels();
    // Centres the box: a 32-pixel entry in a container 256 pixels wide starts at (256 - 32) / 2 =
    // 112. Move takes twips, hence the conversion.
    picIconInFile.Move(forms::PixelsToTwips((cw - w) / 2), forms::PixelsToTwips((ch - h) / 2));
    picIconInFile.SetVisible(true);
    Busy = false;
}

// Checks the depth, stores the answer and closes. Depths 0, 1, 4, 8, 24 and 32 pass; 2 or 16, for
// example, brings a message and the dialog stays open. A depth of 0 goes on to ChoiceOf, which can
// work it out from the colour count.
void frmMultiIconEX::cmdSelect_Click() {
    const int k = HighlightedEntry();
    if (k < 0) return;
    const int bpp = EntryBPP[size_t(k)];
    if (bpp < 8 && bpp != 0 && bpp != 1 && bpp != 4) {
        forms::MsgBox("Selected item is below 8 BPP, but not 1, 4 (or 0 if old Win 95 icons)");
        return;
    }
    if (bpp > 8 && bpp != 24 && bpp != 32) {
        forms::MsgBox("Selected item is of True Color but not 24 BPP or 32 BPP." + kCrLf, forms::vbOKOnly,
                      basic::MessageTitle);
        return;
    }
    // Stored before Unload, because the sizes come from cICO and Form_Unload clears it.
    if (Request)
        Request->choice =
            ChoiceOf(k, cICO.IconWidth(k), cICO.IconHeight(k), EntryColors[size_t(k)], bpp, cboSizePNGForICO.ListIndex());
    forms::Unload(*this);
}

void frmMultiIconEX::cmdClose_Click() {
    if (Request) Request->choice.reset();
    forms::Unload(*this);
}

// Wraps from the first row to the last, and goes to the last as well when no row is highlighted.
// The preview follows through the list's own Click.
void frmMultiIconEX::cmdUp_Click() {
    const int n = lisIcons.ListCount();
    if (Busy || n < 1) return;
    const int r = lisIcons.ListIndex();
    lisIcons.SetListIndex(r <= 0 ? n - 1 : r - 1);
}

void frmMultiIconEX::cmdDown_Click() {
    const int n = lisIcons.ListCount();
    if (Busy || n < 1) return;
    const int r = lisIcons.ListIndex();
    lisIcons.SetListIndex(r < 0 || r >= n - 1 ? 0 : r + 1);
}

void frmMultiIconEX::imgShowOtherSizes_Click() { ShowOtherSizes(true); }
void frmMultiIconEX::imgHideOtherSizes_Click() { ShowOtherSizes(false); }

// The lower list is for reading, so a clicked row is let go at once. Setting -1 may raise Click
// again, and the check for a negative index ends that.
void frmMultiIconEX::lisOtherIcons_Click() {
    if (Busy || lisOtherIcons.ListIndex() < 0) return;
    lisOtherIcons.SetListIndex(-1);
}

void frmMultiIconEX::cboSizePNGForICO_Click() {
    if (!Busy && Loaded()) lisIcons.SetFocus();
}

// Saves an entry that is not PNG as an icon file of its own. The entry is drawn as a colour image
// and a mask into the two hidden boxes, and the codec writes the file from these, with the alpha
// plane added for a 32 BPP entry.
void frmMultiIconEX::cmdSaveSingle_Click() {
    if (Busy) return;
    lisIcons.SetFocus();
    const int k = HighlightedEntry();
    if (k < 0 || cICO.IconCount() < 1) return;
    if (EntryIsPNG[size_t(k)]) {
        forms::MsgBox("Selected item is of PNG.   Load to main screen or click Save PNG button." + kCrLf,
                      forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    const std::string row = lisIcons.List(lisIcons.ListIndex());
    // The row ends in the nine-character size text. A 32 by 32 entry with 256 colours leads to a
    // proposed name ending in "_32 x  32_256.ico"; a colour count of -1 puts the depth there
    // instead, as in "32bpp".
    const std::string sizeText = Trim(row.size() >= 9 ? row.substr(row.size() - 9) : row);
    const int32_t colours = EntryColors[size_t(k)];
    std::string name = basOrvikMain::GetPathPart(FilePath, 5) + "_" + sizeText + "_" +
                       (colours == -1 ? std::to_string(EntryBPP[size_t(k)]) + "bpp" : std::to_string(colours)) +
                       ".ico";
    const std::string path = cDlg.ShowSave(this, name, "Icon files (*.ico)|*.ico|", "ico", -1, "", 1, "", "");
    if (path.empty()) return;
    imaging::WriteFailure failure;
    forms::BusyPointer hourglass;
    Busy = true;
    const int w = cICO.IconWidth(k), h = cICO.IconHeight(k);
    SizePictureBox(picImageX, w, h);
    SizePictureBox(picMaskX, w, h);
    cICO.DrawImageICO(picImageX.hDC(), k, 0, 0);
    cICO.DrawMask(picMaskX.hDC(), k, 0, 0);
    picImageX.SetPicture(picImageX.Image());
    picMaskX.SetPicture(picMaskX.Image());
    bool saveAs32 = false;
    // Alpha is read from the entry and handed back to the codec for the save. If either step
    // fails, the icon is still saved, but without the 32-bit option, from image and mask alone.
    if (EntryBPP[size_t(k)] == 32) {
        ByteArray2D alpha;
        alpha.Resize(w, h);
        if (cICO.GetAlphaBytes(k, alpha) && cICO.SetAlphaBytes(alpha)) saveAs32 = true;
    }
    const bool ok = cICO.SaveIcon(picImageX, picMaskX, path, saveAs32);
    hourglass.Restore();
    if (ok) forms::MsgBox("Saved to " + path, forms::vbOKOnly, basic::MessageTitle);
    else forms::MsgBox(basOrvikMain::WithWriteFailure("Failed to save to file." + kCrLf, failure.Take()), forms::vbOKOnly, basic::MessageTitle);
    Busy = false;
}

// Takes the entry from the icon file itself and not from the preview, so the size shown in the
// dialog has no bearing on what is written.
void frmMultiIconEX::cmdSavePNG_Click() {
    if (Busy) return;
    lisIcons.SetFocus();
    const int k = HighlightedEntry();
    if (k < 0 || cICO.IconCount() < 1) return;
    if (!EntryIsPNG[size_t(k)]) {
        forms::MsgBox("Selected item is not of PNG." + kCrLf, forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    std::string name = "ExtractPNG_" + std::to_string(lisIcons.ListIndex() + 1) + ".png";
    const std::string path = cDlg.ShowSave(this, name, "PNG files (png/apng)|*.png;*.apng|", "png", -1, "", 1, "", "");
    if (path.empty()) return;
    imaging::WriteFailure failure;
    Busy = true;
    if (cICO.SavePNGinICO(path, FilePath, k)) forms::MsgBox("Saved to " + path, forms::vbOKOnly, basic::MessageTitle);
    else forms::MsgBox(basOrvikMain::WithWriteFailure("Failed to save to file." + kCrLf, failure.Take()), forms::vbOKOnly, basic::MessageTitle);
    Busy = false;
}

// Removes the highlighted entry from the raw table, writes the table to the file, then reopens the
// file so that codec, lists and table agree again. Nothing changes before the user has confirmed.
void frmMultiIconEX::cmdRemove_Click() {
    const int r = lisIcons.ListIndex();
    if (r < 0 || lisIcons.ListCount() < 1) return;
    lisIcons.SetFocus();
    // An empty table means that the raw read failed or that the user declined to go on after a
    // discrepancy; there is then nothing to write back.
    if (RawEntryTable.Count < 1) return;
    if (RawEntryTable.Count == 1) {
        forms::MsgBox("Not allowed to delete the last icon in file", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    const std::string q = "Permanently remove the selected icon from the multi-icon file." + kCrLf + FilePath + kCrLf +
                          kCrLf + "Sure to remove this item?" + kCrLf + kCrLf;
    if (forms::MsgBox(q, forms::vbYesNo | forms::vbQuestion) != forms::vbYes) return;
    forms::BusyPointer hourglass;
    const int k = HighlightedEntry();
    bool ok = false;
    if (k >= 0 && k < RawEntryTable.Count) {
        clsICO::RemoveRawEntry(RawEntryTable, k);
        ok = WriteRawEntries();
    }
    RawEntryTable.Clear();
    if (ok) {
        Busy = true;
        cICO.ClearUp();
        const bool opened = cICO.OpenICO(FilePath, 1, AllowPNG != 0, true, false);
        Busy = false;
        if (opened) ListEntries();
        else {
            lisIcons.Clear();
            lisOtherIcons.Clear();
        }
        ReadRawEntries(FilePath);
        const int rows = lisIcons.ListCount();
        if (rows > 0) {
            Busy = true;
            // ListEntries has gone to its preferred row, so this returns to where the user was. Of
            // four rows, removing row 1 highlights the entry that moved up into row 1; removing
            // row 3 leaves three rows, and the highlight goes to row 2. It is set under Busy
            // because lisIcons_Click below draws the preview.
            lisIcons.SetListIndex(rows == 1 ? 0 : r < rows ? r : r - 1);
            Busy = false;
        }
        forms::DoEvents();
        // No row is left if the remaining entries are PNG ones that cannot be shown, or if the
        // file could not be reopened.
        if (rows == 0) {
            cmdRemove.SetEnabled(false);
            SizePictureBox(picIconInFile, 32, 32);
            picIconInFile.SetVisible(false);
        } else {
            cmdRemove.SetEnabled(rows > 1);
            lisIcons_Click();
        }
    } else {
        hourglass.Restore();
        forms::MsgBox("Failed to update the file for this icon.", forms::vbOKOnly, basic::MessageTitle);
    }
}

// ---- raw entries: read and check, write ----

bool frmMultiIconEX::ReadRawEntries(const std::string& inPath) {
    // Fills the table that cmdRemove_Click works on. A directory figure that differs from the
    // expected one is put to the user; on No the table is emptied, which turns removal off.
    // Form_Activate and cmdRemove_Click ignore the result, so what counts is the table's Count.
    clsICO::RawDiscrepancy d;
    if (!clsICO::ReadRawEntries(inPath, RawEntryTable, d)) {
        RawEntryTable.Clear();
        return false;
    }
    if (d.Found) {
        const std::string q = "Discrepancy found in coded figure in icon directory entry." + kCrLf + "(Index " +
                              std::to_string(d.Index) + "   " + std::to_string(d.Expected) + " coded as " +
                              std::to_string(d.Coded) + ")" + kCrLf + kCrLf + "Proceed still?" + kCrLf;
        if (forms::MsgBox(q, forms::vbYesNo | forms::vbQuestion) != forms::vbYes) {
            RawEntryTable.Clear();
            return false;
        }
    }
    return RawEntryTable.Count > 0;
}

bool frmMultiIconEX::WriteRawEntries() { return clsICO::WriteRawEntries(FilePath, RawEntryTable); }
