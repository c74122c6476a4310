// The frame data summary: its design, the summary list in both forms, the frame preview and
// palette grid, stepping, the colour count and the printout.
#include "animation/tools/frmOrvikGIFaniDataSummary.h"

#include "animation/basGIFaniSettingLists.h"

#include <algorithm>

#include "animation/basGIFaniFaces.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/formkit.h"
#include "platform/forms/printer.h"

const char* const frmOrvikGIFaniDataSummary::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

namespace {

constexpr uint32_t kSumSilver = 0xC0C0C0, kSumLightGrey = 0xE0E0E0, kSumNavy = 0x800000, kSumBlue = 0xFF0000, kSumWhite = 0xFFFFFF;
constexpr double kSumFieldGap = 120;  // twips between the widest field of a column and the next column

std::string SumNumber(int v) { return std::to_string(v); }

// Strips spaces only, not tabs. Text of nothing but spaces gives an empty string; otherwise the
// second search is sure to find a character, as the first one did.
std::string SumTrim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Returns one field more than there are tabs, so empty fields keep their place: "a\t\tb" gives
// "a", "" and "b", and an empty string gives one empty field.
std::vector<std::string> SumSplitTabs(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = s.find('\t', start);
        out.push_back(s.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        // After a trailing tab start equals the length, which substr accepts and answers with an
        // empty last field.
        start = tab + 1;
    }
}


}  // namespace

using forms::PlaceIn;
using forms::PlacePixels;
using forms::Step;

frmOrvikGIFaniDataSummary::frmOrvikGIFaniDataSummary() {
    Name = "frmOrvikGIFaniDataSummary";
    DesignWindow();
}

frmOrvikGIFaniDataSummary::~frmOrvikGIFaniDataSummary() = default;

// Runs the summary modally on the form's default instance. The animation, remarks and request are
// stored before Show because Form_Load reads them; the form keeps only pointers to the animation
// and the request, so both must outlive the call.
void frmOrvikGIFaniDataSummary::ShowFor(clsGIF& gif, const std::string& remark0, const std::string& remark1,
                                        const SummaryRequest& request) {
    frmOrvikGIFaniDataSummary& dlg = forms::Default<frmOrvikGIFaniDataSummary>();
    dlg.Summarised = &gif;
    dlg.RemarkLines[0] = remark0;
    dlg.RemarkLines[1] = remark1;
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    // The window may still be loaded when Show returns. Unloading it makes the next call go
    // through Form_Load again with its own request.
    if (dlg.Loaded()) dlg.Unload(forms::vbFormControlMenu);
    dlg.Request = nullptr;
}

// ---- Design ----

void frmOrvikGIFaniDataSummary::DesignWindow() {
    SetCaption("Summary of settings of individual frames");
    forms::DialogFrame(*this, 1);
    StartUpPosition = 1;
    BackColor = kSumSilver;
    FontName = "Tahoma";
    SetScaleMode(forms::vbPixels);
    SetClientSizePixels(780, 510);
    Cls();

    for (int i = 0; i < 2; ++i) {
        PlacePixels(lblRemarks[i], 8, 4 + 16 * i, 764, 15);
        lblRemarks[i].ForeColor = kSumNavy;
    }
    PlacePixels(lisDataSummary, 8, 38, 764, 220);
    lisDataSummary.BackColor = kSumLightGrey;
    lisDataSummary.FontName = "Tahoma";
    PlacePixels(picDisp, 8, 266, 220, 180);
    picDisp.BackColor = kSumSilver;
    picDisp.AutoRedraw = true;
    picDisp.SetScaleMode(forms::vbPixels);
    picDisp.Cls();
    PlacePixels(picPalette, 236, 266, 178, 178);
    picPalette.BackColor = kSumSilver;
    picPalette.AutoRedraw = true;
    picPalette.SetScaleMode(forms::vbPixels);
    picPalette.Cls();
    // A hidden work surface: DrawFramePreview composes the frame here at full size and then scales
    // it into picDisp.
    picTemp.SetVisible(false);
    picTemp.SetBorderStyle(0);
    picTemp.AutoRedraw = true;
    picTemp.BackColor = kSumWhite;
    picTemp.SetScaleMode(forms::vbPixels);
    PlacePixels(imgComment[0], 422, 266, 44, 16);
    imgComment[0].SetPicture(basGIFaniFaces::WordPicture("Comment", kSumSilver, 0x800000));
    PlacePixels(txbDetailComment, 470, 266, 302, 180);
    txbDetailComment.MultiLine = true;
    txbDetailComment.ScrollBars = 3;
    // The comment can be scrolled and read but not edited.
    txbDetailComment.Locked = true;
    txbDetailComment.BackColor = kSumLightGrey;
    for (int i = 2; i < 4; ++i) {
        lblRemarks[i].FontName = "Arial";
        lblRemarks[i].FontSize = 6.75;
    }
    PlacePixels(lblRemarks[2], 8, 449, 220, 12);
    PlacePixels(lblRemarks[3], 236, 449, 178, 12);
    lblRemarks[3].Alignment = 1;
    PlacePixels(picTranspColor, 8, 472, 20, 20);
    PlacePixels(lblRemarks[4], 32, 476, 200, 14);
    PlacePixels(picColorCountContainer, 236, 469, 30, 26);
    picColorCountContainer.SetBorderStyle(0);
    picColorCountContainer.BackColor = kSumSilver;
    picColorCountContainer.Cls();
    PlaceIn(cmdColorCount, picColorCountContainer, 0, 0, 30, 26);
    cmdColorCount.Style = 1;
    cmdColorCount.SetCaption("~");
    cmdColorCount.FontName = "Verdana";
    cmdColorCount.FontSize = 9.75;
    cmdColorCount.FontBold = true;
    cmdColorCount.SetToolTipText("Actual color count of frame");
    PlacePixels(optFrameDispSize[0], 470, 452, 150, 18);
    PlacePixels(optFrameDispSize[1], 624, 452, 148, 18);
    optFrameDispSize[0].SetCaption("At frame's own size");
    optFrameDispSize[1].SetCaption("At background size");
    for (int i = 0; i < 2; ++i) optFrameDispSize[i].BackColor = kSumSilver;
    cboFrame.Style = 2;
    cboFrame.ForeColor = kSumBlue;
    cboFrame.FontName = "Arial";
    cboFrame.FontSize = 9.75;
    cboFrame.FontBold = true;
    PlacePixels(cboFrame, 470, 478, 60, 23);
    PlacePixels(cmdUpDown[0], 532, 478, 22, 23);
    PlacePixels(cmdUpDown[1], 554, 478, 22, 23);
    cmdUpDown[0].SetCaption("<");
    cmdUpDown[1].SetCaption(">");
    PlacePixels(cmdPrint, 600, 476, 80, 26);
    cmdPrint.SetCaption("Print");
    cmdPrint.SetToolTipText("Print summary list");
    PlacePixels(cmdOK, 690, 476, 82, 26);
    cmdOK.SetCaption("OK");
    for (int i = 0; i < 5; ++i) lblRemarks[i].BackStyle = 0;

    cboFrame.Click.Connect([this] { cboFrame_Click(); });
    lisDataSummary.Click.Connect([this] { lisDataSummary_Click(); });
    // Switching the display size simply redraws the current frame through the same handler as
    // choosing a frame.
    optFrameDispSize.ForEach([this](forms::OptionButton& o, int) { o.Click.Connect([this] { cboFrame_Click(); }); });
    // The index is captured by value, as the handler runs long after this loop variable is gone.
    cmdUpDown.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdUpDown_Click(i); }); });
    cmdColorCount.Click.Connect([this] { cmdColorCount_Click(); });
    cmdPrint.Click.Connect([this] { cmdPrint_Click(); });
    cmdOK.Click.Connect([this] { forms::Unload(*this); });
    picPalette.MouseMove.Connect([this](int b, int s, float x, float y) { picPalette_MouseMove(b, s, x, y); });
}

// ---- Life cycle ----

void frmOrvikGIFaniDataSummary::Form_Load() {
    using namespace basOrvikMain;
    // Without a request the start frame is 0, which fails the range check below, so the window
    // closes again on activation.
    const SummaryRequest asked = Request ? *Request : SummaryRequest{.startFrame = 0};
    // Every value other than GIFaniSummaryFromBuild is treated as the editor's form of the list.
    Source = asked.source == GIFaniSummaryFromBuild ? GIFaniSummaryFromBuild : GIFaniSummaryFromEditor;
    clsGIF* g = Summarised;
    FrameCount = g ? g->FramesCount() : 0;
    ScreenWidth = g ? g->BgdWidth() : 0;
    ScreenHeight = g ? g->BgdHeight() : 0;
    if (FrameCount == 0) {
        forms::MsgBox("No frames yet.", forms::vbOKOnly | forms::vbExclamation, BoxTitle);
        // The window is still loading here, so the closing is only noted and Form_Activate carries
        // it out.
        CloseOnActivate = -1;
        return;
    }
    StartFrame = asked.startFrame;
    PrintTitle = asked.printTitle;
    // Frames count from 1. A start frame outside 1 to FrameCount closes the window without a
    // message.
    if (StartFrame < 1 || StartFrame > FrameCount) {
        CloseOnActivate = -1;
        return;
    }
    if (Source == GIFaniSummaryFromBuild)
        lisDataSummary.SetTabStops({25, 65, 110, 170, 240, 320, 360, 410});
    else
        lisDataSummary.SetTabStops({25, 65, 110, 170, 220, 320, 380, 430});
    lblRemarks[0].SetCaption(RemarkLines[0]);
    lblRemarks[1].SetCaption(RemarkLines[1]);
    lblRemarks[3].SetCaption("Bgd:  " + SumNumber(ScreenWidth) + " x " + SumNumber(ScreenHeight));

    // While this flag is set the click handlers return at once, so selecting a frame here does not
    // start drawing before the list is filled.
    SummaryBusy = -1;
    cboFrame.Clear();
    for (int i = 1; i <= FrameCount; ++i) cboFrame.AddItem(SumNumber(i));
    // The box counts from 0 and frames from 1: start frame 3 selects index 2.
    cboFrame.SetListIndex(StartFrame - 1);
    if (Source == GIFaniSummaryFromBuild)
        FillSummaryListFromBuild();
    else
        FillSummaryListFromEditor();
    SummaryBusy = 0;
    if (Source == GIFaniSummaryFromEditor) txbDetailComment.SetText(g->CommentText());
    optFrameDispSize[0].SetValue(true);

    // The integer division drops the remainder, and the box is then resized to exact multiples of
    // the cell, so no strip is left beside or below the grid and hit testing uses the same
    // measures.
    GridCellWidth = int16_t(picPalette.InnerWidthPixels() / GridColumns);
    GridCellHeight = int16_t(picPalette.InnerHeightPixels() / GridRows);
    picPalette.ResizeInnerPixels(GridColumns * GridCellWidth, GridRows * GridCellHeight);
}

// Finishes what Form_Load prepared: it either carries out a noted closing or lines up the list
// with the frame box and draws the frame once.
void frmOrvikGIFaniDataSummary::Form_Activate() {
    if (CloseOnActivate != 0) {
        forms::Unload(*this);
        return;
    }
    // List line and box entry stand for the same frame only when both hold one entry per frame.
    // The flag keeps the list's click handler from answering this selection.
    if (lisDataSummary.ListCount() == cboFrame.ListCount()) {
        SummaryBusy = -1;
        lisDataSummary.SetListIndex(cboFrame.ListIndex());
        SummaryBusy = 0;
    }
    cboFrame_Click();
}

// ---- The list ----

int frmOrvikGIFaniDataSummary::PrintAdvance(int inField) {
    // The usual distance in twips from the start of a field to the start of the next, by field
    // number from 1. Fields past the sixth get 1000.
    static const int advance[] = {600, 1800, 1000, 2900, 1500, 1150};
    return inField >= 1 && inField <= 6 ? advance[inField - 1] : 1000;
}

// Finds the left edge of each shared column from the measured widths. Take widths 300 and 900,
// left 720 and right 2130: the first column needs 300 + 120 = 420 and has 600 - 420 = 180 to
// spare, so the total is 2220, 90 too much. Half the spare is kept, the second column starts at
// 720 + 420 + 90 = 1230 and its text ends at 2130.
std::vector<double> frmOrvikGIFaniDataSummary::PrintColumns(const std::vector<std::vector<double>>& inWidths,
                                                            double inLeft, double inRight) {
    size_t n = 0;
    // Lines may differ in length, so the longest one sets the number of columns. Leaving early at
    // 0 also keeps n - 1 below from wrapping round.
    for (const std::vector<double>& line : inWidths) n = std::max(n, line.size());
    if (n == 0) return {};
    // The widest field of each column; every column but the last keeps a gap after it.
    std::vector<double> need(n, 0.0), width(n, 0.0), spare(n, 0.0);
    for (const std::vector<double>& line : inWidths)
        for (size_t k = 0; k < line.size(); ++k) need[k] = std::max(need[k], line[k]);
    // The last column counts with its bare text width, as nothing follows that would need a gap.
    double total = inLeft + need[n - 1], room = 0;
    for (size_t k = 0; k + 1 < n; ++k) {
        need[k] += kSumFieldGap;
        // A column wider than its usual advance has no spare room, never a negative one.
        spare[k] = std::max(0.0, PrintAdvance(int(k) + 1) - need[k]);
        total += need[k] + spare[k];
        room += spare[k];
    }
    // The share of spare room that is kept. It is 1 when everything fits, and the test for room
    // avoids a division by zero. It stops at 0, so shrinking takes only spare room and never the
    // text width or the gap.
    const double keep = total <= inRight || room <= 0 ? 1.0 : std::max(0.0, 1.0 - (total - inRight) / room);
    std::vector<double> left(n, inLeft);
    for (size_t k = 1; k < n; ++k) left[k] = left[k - 1] + need[k - 1] + spare[k - 1] * keep;
    return left;
}

// Builds one line of eight tab-separated fields per frame: number, size, position, delay,
// transparency, disposal, palette and interlacing. The tabs serve both the list's tab stops and
// the printout, which splits the lines at them again.
std::vector<std::string> frmOrvikGIFaniDataSummary::SummaryLinesFromEditor(clsGIF& g) {
    std::vector<std::string> lines;
    for (int n = 1; n <= g.FramesCount(); ++n) {
        std::string line;
        Step([&] {
            clsDIB* image = g.FrameDIBXOR(n);
            // A frame without an image is listed as 0 x 0.
            const int w = image ? image->DIBWidth() : 0, h = image ? image->DIBHeight() : 0;
            std::string transp = std::string("Transp: ") + (g.FrameUseTransparentColor(n) ? "Y" : "N") + "  ";
            if (g.FrameUseTransparentColor(n)) {
                // Red is in the lowest byte: 0x3366CC is written as RGB(204,102,51).
                const uint32_t c = g.FrameTransparentColor(n);
                transp += "At " + SumNumber(g.FrameTransparentColorIndex(n)) + "  /  RGB(" + SumNumber(c & 0xFF) + "," +
                          SumNumber((c >> 8) & 0xFF) + "," + SumNumber((c >> 16) & 0xFF) + ")";
            } else {
                transp += "(No transp color)";
            }
            // Only the methods 0 to 3 have a name in the table; the range test further down keeps
            // other values from indexing past it and shows "Disposal ?".
            const int d = g.FrameDisposalMethod(n);
            const bool own = g.LocalPaletteUsed(n);
            // The count comes from the palette the frame really uses, its own or the shared one.
            const int c = own ? g.LocalPaletteEntries(n) : g.GlobalPaletteEntries();
            std::string palette = std::string(own ? "Local" : "Global") + "-" + SumNumber(c);
            // A GIF colour table holds a power of two entries, so 5 colours take a table of 8 and
            // read "Local-5 (as 8)". When the count fills its table the addition is left out.
            const int size = clsGIF::PaletteSizeForCount(c);
            if (size > c) palette += " (as " + SumNumber(size) + ")";
            line = SumNumber(n) + "\t" + SumNumber(w) + " x " + SumNumber(h) + "\t[" + SumNumber(g.FrameLeft(n)) + ", " + SumNumber(g.FrameTop(n)) + "]\t" +
                   "Delay: " + SumNumber(g.FrameDelay(n)) + "\t" + transp + "\t" +
                   (d >= 0 && d <= 3 ? basGIFaniSettingLists::DisposalNames[d] : "Disposal ?") + "\t" + palette + "\t" +
                   "I'laced: " + (g.FrameInterlaced(n) ? "Y" : "N");
        });
        // Added for each frame in turn, which keeps line index + 1 equal to the frame number; the
        // selection code relies on that.
        lines.push_back(line);
    }
    return lines;
}

// The build's form of the lines: the palette is given only as Local or Global and comes before the
// disposal. A frame with a transparent colour has eight fields, the last its RGB value, while one
// without has seven.
std::vector<std::string> frmOrvikGIFaniDataSummary::SummaryLinesFromBuild(clsGIF& g) {
    std::vector<std::string> lines;
    for (int n = 1; n <= g.FramesCount(); ++n) {
        std::string line;
        Step([&] {
            // A method outside 0 to 3 leaves its field empty, but the tabs around it stay, so
            // later fields keep their columns.
            const int d = g.FrameDisposalMethod(n);
            line = SumNumber(n) + "\t" + SumNumber(g.FrameWidth(n)) + " x " + SumNumber(g.FrameHeight(n)) + "\t[" + SumNumber(g.FrameLeft(n)) + ", " +
                   SumNumber(g.FrameTop(n)) + "]\t" + "Delay:  " + SumNumber(g.FrameDelay(n)) + "\t" +
                   (g.LocalPaletteUsed(n) ? "Local" : "Global") + "\t" + (d >= 0 && d <= 3 ? basGIFaniSettingLists::DisposalNames[d] : "") +
                   "\t";
            if (g.FrameUseTransparentColor(n)) {
                // Same byte order as in the editor's lines, red lowest.
                const uint32_t c = g.FrameTransparentColor(n);
                line += "Transp: Y    At " + SumNumber(g.FrameTransparentColorIndex(n)) + "\tRGB(" + SumNumber(c & 0xFF) + ", " +
                        SumNumber((c >> 8) & 0xFF) + ", " + SumNumber((c >> 16) & 0xFF) + ")";
            } else {
                line += "Transp: N";
            }
        });
        lines.push_back(line);
    }
    return lines;
}

void frmOrvikGIFaniDataSummary::FillSummaryListFromBuild() {
    lisDataSummary.Clear();
    for (const std::string& l : SummaryLinesFromBuild(*Summarised)) lisDataSummary.AddItem(l);
}

void frmOrvikGIFaniDataSummary::FillSummaryListFromEditor() {
    lisDataSummary.Clear();
    for (const std::string& l : SummaryLinesFromEditor(*Summarised)) lisDataSummary.AddItem(l);
}

// ---- Showing a frame ----

void frmOrvikGIFaniDataSummary::cboFrame_Click() {
    // The frame box holds the current frame for the whole window: list clicks, the arrow buttons
    // and the size options all end up here. The handler does nothing while another method is
    // setting a selection.
    if (SummaryBusy != 0 || cboFrame.ListCount() == 0 || !Summarised) return;
    Step([this] { picDisp.SetFocus(); });
    if (lisDataSummary.ListCount() == cboFrame.ListCount()) {
        // The flag breaks the circle in which the list's click handler would set the box again.
        SummaryBusy = -1;
        Step([this] { lisDataSummary.SetListIndex(cboFrame.ListIndex()); });
        SummaryBusy = 0;
    }
    Step([this] { DrawFramePreview(); });
    Step([this] { DrawPalettePreview(); });
    clsGIF& g = *Summarised;
    // Box index to frame number, which starts at 1.
    const int n = cboFrame.ListIndex() + 1;
    Step([&] {
        lblRemarks[2].SetCaption(SumNumber(g.FrameWidth(n)) + " x " + SumNumber(g.FrameHeight(n)) + "   [" + SumNumber(g.FrameLeft(n)) + ", " +
                                 SumNumber(g.FrameTop(n)) + "]");
    });
    Step([&] {
        if (g.FrameUseTransparentColor(n)) {
            const uint32_t c = g.FrameTransparentColor(n);
            // The swatch shows the colour itself, and Cls repaints it with the new background.
            picTranspColor.BackColor = c;
            picTranspColor.Cls();
            picTranspColor.SetVisible(true);
            lblRemarks[4].SetCaption("Transp at " + SumNumber(g.FrameTransparentColorIndex(n)) + "  RGB(" + SumNumber(c & 0xFF) + ", " +
                                     SumNumber((c >> 8) & 0xFF) + ", " + SumNumber((c >> 16) & 0xFF) + ")");
        } else {
            // The swatch is hidden, so the previous frame's colour does not stay beside the new
            // text.
            picTranspColor.SetVisible(false);
            lblRemarks[4].SetCaption("(No transparent color)");
        }
    });
}

// The list draws nothing itself; it moves the frame box, whose click handler refreshes the views
// and sets the list selection under the flag.
void frmOrvikGIFaniDataSummary::lisDataSummary_Click() {
    if (SummaryBusy != 0) return;
    const int i = lisDataSummary.ListIndex();
    // No selection is -1 and is passed over.
    if (i >= 0 && i < cboFrame.ListCount()) cboFrame.SetListIndex(i);
}

// Draws in two stages, first at original size into picTemp and then scaled and centred into
// picDisp. The option buttons decide whether the surface is the frame alone or the whole
// background.
void frmOrvikGIFaniDataSummary::DrawFramePreview() {
    if (cboFrame.ListCount() == 0) return;
    clsGIF& g = *Summarised;
    const int n = cboFrame.ListIndex() + 1;
    const bool ownSize = optFrameDispSize[0].Value();
    int w = ScreenWidth, h = ScreenHeight, dx = 0, dy = 0;
    if (ownSize) {
        w = g.FrameWidth(n);
        h = g.FrameHeight(n);
        // Cancels the frame's own position: one at [30, 20] is drawn with -30, -20 and so lands in
        // the corner of a surface just its size.
        dx = -g.FrameLeft(n);
        dy = -g.FrameTop(n);
    }
    // A frame or background without area has nothing to scale, so the preview stays as it was.
    if (w < 1 || h < 1) return;
    basOrvikMain::ClearPicBoxAndSize(picTemp, w, h);
    // At background size the frame may cover only part of the surface, so the rest is filled with
    // its transparent colour, or white if it has none.
    if (!ownSize)
        basOrvikMain::FillRectOleColor(picTemp.hDC(), g.FrameUseTransparentColor(n) ? g.FrameTransparentColor(n) : kSumWhite,
                                       0, 0, w, h);
    g.FrameDraw(picTemp.hDC(), n, dx, dy, true, true);
    picTemp.SetPictureFromImage();

    const int boxW = picDisp.InnerWidthPixels(), boxH = picDisp.InnerHeightPixels();
    int32_t sw = w, sh = h;
    basOrvikMain::FitSizeInBox(w, h, boxW, boxH, sw, sh, false);
    // Centres the scaled picture: 100 pixels wide in a box of 220 leaves 60 on the left. If it
    // fills the box the offset is 0.
    const int left = sw < boxW ? (boxW - sw) / 2 : 0, top = sh < boxH ? (boxH - sh) / 2 : 0;
    // The previous picture is removed first, or it would show around a smaller frame.
    picDisp.SetPicture(imaging::Picture());
    picDisp.Cls();
    gdi::HDC dc = picDisp.hDC();
    // HALFTONE averages source pixels when shrinking, where the plain modes would drop them. The
    // former mode is put back after the copy.
    const int old = gdi::SetStretchBltMode(dc, gdi::HALFTONE);
    gdi::StretchBlt(dc, left, top, sw, sh, picTemp.hDC(), 0, 0, w, h, gdi::SRCCOPY);
    gdi::SetStretchBltMode(dc, old);
    picDisp.SetPictureFromImage();
    picDisp.Refresh();
}

void frmOrvikGIFaniDataSummary::DrawPalettePreview() {
    if (cboFrame.ListCount() == 0) return;
    // The entries stay in Palette after drawing, because the mouse handler reads the hover text
    // from there.
    Step([this] { basGIFaniPaletteGrid::ReadFramePalette(*Summarised, cboFrame.ListIndex() + 1, Palette); });
    basGIFaniPaletteGrid::Draw(picPalette, Palette, GridColumns, GridCellWidth, GridCellHeight);
}

void frmOrvikGIFaniDataSummary::picPalette_MouseMove(int, int, float X, float Y) {
    // Until a grid has been drawn there are no entries to describe.
    if (SummaryBusy != 0 || !picPalette.HasPicture()) return;
    const int i = basGIFaniPaletteGrid::HitTest(X, Y, GridColumns, GridRows, GridCellWidth, GridCellHeight);
    // A point outside the cells gives a negative index and leaves the tool tip unchanged.
    if (i >= 0) picPalette.SetToolTipText(basGIFaniPaletteGrid::HoverText(Palette, i));
}

void frmOrvikGIFaniDataSummary::cmdUpDown_Click(int Index) {
    if (FrameCount < 2 || cboFrame.ListCount() == 0) return;
    const int last = cboFrame.ListCount() - 1;
    int i = cboFrame.ListIndex();
    // Steps in a ring. With 5 frames, forward from index 4 goes to 0 and back from 0 goes to 4;
    // without a selection (-1) forward takes the first frame and back the last.
    i = Index == 1 ? (i >= last ? 0 : i + 1) : (i <= 0 ? last : i - 1);
    // Setting the box is enough, since its click handler redraws the views.
    cboFrame.SetListIndex(i);
}

void frmOrvikGIFaniDataSummary::cmdColorCount_Click() {
    if (SummaryBusy != 0 || cboFrame.ListCount() == 0) return;
    Step([this] { picDisp.SetFocus(); });
    forms::MsgBox("Color count of current frame:  " + SumNumber(Summarised->FrameColorCount(cboFrame.ListIndex() + 1)) + "   ",
                  forms::vbOKOnly | forms::vbInformation, BoxTitle);
}

// ---- The printout ----

void frmOrvikGIFaniDataSummary::PrintPageNumber(double y, int page) {
    forms::PrinterObject& prn = forms::Printer();
    // The number is printed between two lines of the list, so the font is saved here and put back
    // at the end; otherwise the following lines would no longer match their measured widths.
    const double size = prn.FontSize;
    const bool italic = prn.FontItalic, bold = prn.FontBold;
    prn.FontSize = 8;
    prn.FontItalic = true;
    prn.FontBold = true;
    prn.CurrentY = y;
    // Starts left of the page's middle by the width of the number.
    prn.CurrentX = prn.Width() / 2.0 - prn.TextWidth(SumNumber(page));
    prn.Print("P " + SumNumber(page));
    prn.FontSize = size;
    prn.FontItalic = italic;
    prn.FontBold = bold;
}

// Prints the list in two passes: the first splits and measures the lines, the second prints them
// in shared columns. Measuring has to be complete before the first line goes out, as one wide
// field shifts the columns of the whole printout.
void frmOrvikGIFaniDataSummary::cmdPrint_Click() {
    if (lisDataSummary.ListCount() == 0) return;
    if (forms::Printers().empty()) {
        forms::MsgBox("No printer found \r\n", forms::vbOKOnly, BoxTitle);
        return;
    }
    // Cancelling the printer dialog returns before anything has been sent.
    if (!basOrvikMain::CommonDialog.ShowPrinter(this, 0, 0, 0, 0, 0, 1, -1)) return;
    forms::PrinterObject& prn = forms::Printer();
    try {
        forms::BusyPointer hourglass;
        // Set before any size is read: the margins, the column gap and PrintAdvance are all in
        // twips.
        prn.SetScaleMode(forms::vbTwips);
        // The lowest position at which a line may still start; the page number goes below it, 620
        // twips from the bottom.
        const double limit = prn.Height() - 1000;
        prn.Print("");
        prn.FontName = "Arial";
        // The font has to be settled before the measuring pass, because TextWidth depends on it.
        prn.FontSize = 8;
        prn.FontBold = false;
        prn.FontItalic = false;
        prn.CurrentX = 720;
        prn.CurrentY = 1000;
        prn.Print(PrintTitle);
        prn.Print("");
        prn.Print("");
        // The fields of every printed line, and the columns they all share: none prints over the
        // next, and the last ends inside the page (as far from its right edge as the lines start
        // from its left).
        std::vector<std::vector<std::string>> lines;
        std::vector<std::vector<double>> widths;
        for (int i = 0; i < lisDataSummary.ListCount(); ++i) {
            std::vector<std::string> fields = SumSplitTabs(lisDataSummary.List(i));
            for (std::string& f : fields) f = SumTrim(f);
            std::vector<double> w;
            // Lines of two fields or fewer take no part in the columns. Their entry stays empty,
            // which PrintColumns accepts.
            if (fields.size() > 2)
                for (const std::string& f : fields) w.push_back(prn.TextWidth(f));
            lines.push_back(std::move(fields));
            widths.push_back(std::move(w));
        }
        // The right bound mirrors the left margin of 720 twips.
        const std::vector<double> columns = PrintColumns(widths, 720, prn.Width() - 720);
        int page = 1;
        for (const std::vector<std::string>& fields : lines) {
            // Tested before each line, so a new page is begun only when there is another line to
            // put on it.
            if (prn.CurrentY > limit) {
                PrintPageNumber(prn.Height() - 620, page);
                ++page;
                prn.NewPage();
                // A new page starts at the height of the first page's title.
                prn.CurrentY = 1000;
            }
            prn.CurrentX = 720;
            // Short lines were not measured, so there may be no column to look up for them;
            // skipping them keeps the index below inside columns.
            if (fields.size() <= 2) continue;
            for (size_t k = 0; k < fields.size(); ++k) {
                prn.CurrentX = columns[k];
                // Only the last field ends the line; the earlier ones leave the vertical position
                // alone, so the next field prints beside them.
                prn.Print(fields[k], k + 1 == fields.size());
            }
        }
        prn.EndDoc();
    } catch (...) {
        // An error at any point drops the print job instead of ending it as a finished document.
        prn.KillDoc();
    }
}
