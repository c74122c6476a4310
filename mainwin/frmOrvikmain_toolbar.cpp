// The tool bar, the status bar and the left panel: building, layout, the no-document state,
// the buttons, screen mode and Help.
#include "mainwin/frmOrvikmain.h"

#include <algorithm>

#include "app/basOrvikMain.h"
#include "app/menu_items.h"
#include "document/frmOrvikPaint.h"
#include "mainwin/frmOrvikmain_panel.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

using leftpanel::PutArt;

namespace {
using leftpanel::kEditArt;
using leftpanel::kRotateArt;
using forms::PixelsToTwips;
using forms::PlaceIn;
using forms::PlacePixels;
// A status panel's left-aligned text stands a pixel (in twips) inside the panel's client area.
constexpr int kStatusTextInset = 15;
// Button sizes in twips: a graphical button is its picture plus 6 pixels.
const int kButton = PixelsToTwips(30);      // 24-pixel pictures
const int kEditButton = PixelsToTwips(28);  // 22-pixel pictures
// The narrow widths are for the second button of a pair, which stands directly right of its
// full-size partner.
const int kNarrowFile = PixelsToTwips(16), kNarrowEdit = PixelsToTwips(15);

// The loaded file browser docks again after a change of screen mode.
void RedockFileBrowser() {
    // The check keeps a change of mode from addressing a browser that is not loaded.
    if (basOrvikMain::IsFormLoaded("frmOrvikFileBrowser")) basOrvikMain::ShowNamedWindow("frmOrvikFileBrowser.doAlign");
}

}  // namespace

void frmOrvikmain::GivesCommand(basic::Event<>& click, std::function<void()> command) {
    // The command is moved into the handler, which then owns it, so callers may pass a temporary
    // lambda. It captures this, so the frame must outlive the connection.
    click.Connect([this, command = std::move(command)] { forms::AsCommand(*this, command); });
}

void frmOrvikmain::BuildToolBar() {
    // Containers are made first, then the buttons inside them, and the handlers are connected
    // last. Children are placed relative to their container, so a group can be moved as a whole by
    // changing only its entry in the group calls below.
    picToolBar.SetAlign(forms::vbAlignTop);
    picToolBar.SetHeight(555);
    picToolBar.SetBorderStyle(0);
    picToolBar.BackColor = 0xC0C0C0;
    picToolBar.Cls();  // the face, also where the box was drawn white before it had a size
    Progress.SetAlign(forms::vbAlignTop);
    Progress.SetHeight(120);

    // The Change handler of this hidden box is connected in BuildLeftPanel. If that ran before
    // this method, setting the text here could already reach txbCommandHidden_Change.
    txbCommandHidden.SetContainer(&picToolBar);
    txbCommandHidden.Move(0, 0, 100, 100);
    txbCommandHidden.SetVisible(false);
    txbCommandHidden.SetText("Text1");

    // Groups, left to right.
    auto group = [this](int index, int left, int top, int width, int height) {
        // The position is counted from the tool bar's own corner, because the container is changed
        // before the move. All four measures are in twips.
        forms::PictureBox& c = picContainer[index];
        c.SetContainer(&picToolBar);
        c.SetBorderStyle(0);
        c.BackColor = 0xC0C0C0;
        c.Cls();
        c.Move(left, top, width, height);
    };
    // In pixels the groups run 2 to 34, 38 to 216, 452 to 746 and 754 to 866. The space between
    // 216 and 452 holds the magnify frames, the glass list and the glass button placed further
    // down, so widening group 1 by more than 4 pixels would run into the frames at 220.
    group(2, PixelsToTwips(2), PixelsToTwips(3), PixelsToTwips(32), kButton);
    group(1, PixelsToTwips(38), PixelsToTwips(3), 5 * kButton + kNarrowFile + PixelsToTwips(12), kButton);
    group(5, PixelsToTwips(452), PixelsToTwips(4), 9 * kEditButton + 2 * kNarrowEdit + 2 * PixelsToTwips(6),
          kEditButton);
    group(8, PixelsToTwips(754), PixelsToTwips(4), 4 * kEditButton, kEditButton);

    for (int i = 0; i < 2; ++i) {
        // Both mode buttons take the same place and only one is visible at a time. Index 0 shows
        // in Paint mode and leads to View, index 1 the reverse; cmdMode_Click swaps them.
        cmdMode[i].SetContainer(&picContainer[2]);
        cmdMode[i].Style = 1;
        cmdMode[i].Move(0, 0, PixelsToTwips(32), kButton);
    }
    cmdMode[0].SetToolTipText("Switch to View screen mode  (F2)");
    cmdMode[1].SetToolTipText("Switch to Paint screen mode  (F2)");
    cmdMode[1].SetVisible(false);
    PutArt(cmdMode[0], "tb_mode_view", true);
    PutArt(cmdMode[1], "tb_mode_paint", true);

    // One row per button of the file group. The pointers refer to the frame's own members, and the
    // table is needed only while this method runs.
    struct Btn {
        forms::CommandButton* b;
        int left, width;
        const char* tip;
        const char* art;
    };
    // The lefts add up the widths before them plus a 6-pixel gap after the browse pair and another
    // after Open. In pixels they are 0, 30, 52, 82, 118 and 148, and the last button ends at 178,
    // the width given to group 1.
    const Btn file[] = {
        {&cmdFileBrowse, 0, kButton, "File browser / thumbnails / slide show  (at Fit-In View mode)",
         "tb_file_browse"},
        {&cmdFileBrowse2, kButton, kNarrowFile, "File browser / thumbnails / slide show  (at Paint mode)",
         "tb_file_browse_paint"},
        {&cmdNew, kButton + kNarrowFile + PixelsToTwips(6), kButton, "", "tb_new"},
        {&cmdOpen, 2 * kButton + kNarrowFile + PixelsToTwips(6), kButton, "", "tb_open"},
        {&cmdGIFaniNew, 3 * kButton + kNarrowFile + PixelsToTwips(12), kButton,
         "Assemble frames from files into animated GIF file", "tb_gifani_new"},
        {&cmdGIFaniOpen, 4 * kButton + kNarrowFile + PixelsToTwips(12), kButton, "Open animated GIF file",
         "tb_gifani_open"},
    };
    for (const Btn& x : file) {
        x.b->SetContainer(&picContainer[1]);
        x.b->Style = 1;
        x.b->Move(x.left, 0, x.width, kButton);
        x.b->SetToolTipText(x.tip);
        PutArt(*x.b, x.art, true);
    }

    // The two magnify frames lie on top of each other. The Paint one shows at the start, matching
    // the mode button above, and cmdMode_Click exchanges them.
    PlaceIn(fraPaintMagnify, picToolBar, 220, 0, 150, 36);
    PlaceIn(fraViewMagnify, picToolBar, 220, 0, 150, 36);
    fraViewMagnify.SetVisible(false);
    PlaceIn(cboGlass, picToolBar, 376, 8, 40, 21);
    cmdGlass.SetContainer(&picToolBar);
    cmdGlass.Style = 1;
    PlacePixels(cmdGlass, 418, 6, 26, 26);

    // The position in this table is the button's index, shared with kEditArt and with the cases in
    // cmdEditTB_Click. A new button must be entered at the same place in all of them, and the
    // width of group 5 must grow with it.
    static const char* const editTips[11] = {"",
                                             "Undo",
                                             "Redo",
                                             "Cut (delete) or erase region",
                                             "",
                                             "Paste opaque",
                                             "Paste transparent per designated color",
                                             "Brighten (region or whole)",
                                             "Brighten - exclude color per top pixel",
                                             "Darken  (region or whole)",
                                             "Darken - exclude color per top pixel"};
    // x is the running left edge in twips. After three 28-pixel buttons it stands at 84 pixels,
    // the separator goes to 86 and the cut button to 90. A gap has to be added before its button
    // is placed, which is why the test comes first in the loop.
    int x = 0;
    for (int i = 0; i < kEditButtons; ++i) {
        // A gap before the cut and before the brighten groups.
        if (i == EditCut || i == EditBrighten) {
            forms::CommandButton& sep = cmdTBSep[i == EditCut ? 0 : 1];
            sep.SetContainer(&picContainer[5]);
            sep.Move(x + PixelsToTwips(2), PixelsToTwips(2), PixelsToTwips(2), kEditButton - PixelsToTwips(4));
            // The separator is a 2-pixel wide command button, disabled so that it cannot be
            // clicked or take the focus.
            sep.SetEnabled(false);
            x += PixelsToTwips(6);
        }
        // The two exclude-color variants are narrow, which gives the 9 full and 2 narrow widths
        // counted in group 5.
        const bool narrow = i == EditBrightenExcludeTopPixel || i == EditDarkenExcludeTopPixel;
        const int width = narrow ? kNarrowEdit : kEditButton;
        cmdEditTB[i].SetContainer(&picContainer[5]);
        cmdEditTB[i].Style = 1;
        cmdEditTB[i].Move(x, 0, width, kEditButton);
        cmdEditTB[i].SetToolTipText(editTips[i]);
        PutArt(cmdEditTB[i], kEditArt[i], true);
        x += width;
    }
    // The order has to match kRotateArt and the index that cmdRotate_Click hands on unchanged to
    // the document.
    static const char* const rotateTips[4] = {
        "Flip horizontal  (region or whole)", "Flip vertical  (region or whole)",
        "Turn left 90 degree  (region or whole)", "Turn right 90 degree  (region or whole)"};
    for (int i = 0; i < 4; ++i) {
        cmdRotate[i].SetContainer(&picContainer[8]);
        cmdRotate[i].Style = 1;
        cmdRotate[i].Move(i * kEditButton, 0, kEditButton, kEditButton);
        cmdRotate[i].SetToolTipText(rotateTips[i]);
        PutArt(cmdRotate[i], kRotateArt[i], true);
    }

    // These images get only a top and a size here. Their left stays 0 until picToolBar_Resize
    // lines them up at the right end of the bar.
    for (int i = 0; i < 2; ++i) {
        // Index 1 is the greyed look of index 0.
        auto place = [this, i](forms::Image& img, int top, int w, int h, const char* tip, const std::string& art) {
            img.SetContainer(&picToolBar);
            img.Move(0, top, w, h);
            img.SetToolTipText(tip);
            PutArt(img, i == 0 ? art : art + "_grey", picToolBar.BackColor);
        };
        place(imgFullScreenView[i], 90, kButton, kButton,
              "Full screen view  (To browse a whole folder, start from the panel of the file browser)",
              "tb_full_screen");
        // The two corner images are stacked: the upper one covers 60 to 270 and the lower one
        // begins at 270.
        place(imgUpperLeft[i], 60, 210, 210, "To upper left", "tb_upper_left");
        place(imgLowerRight[i], 270, 210, 210, "To lower right", "tb_lower_right");
        place(imgPanoramic[i], 90, kButton, kButton, "Panoramic (toggle)", "tb_panoramic");
    }

    // Wiring. The bar's buttons give the menus' commands: while a run is going they wait for it,
    // as a menu choice does.
    using Buttons = forms::ControlArray<forms::CommandButton>;
    using Images = forms::ControlArray<forms::Image>;
    // Connects every element of a control array to one member function. The index is captured by
    // value, so each button keeps its own number after the loop has ended.
    auto buttons = [this](Buttons& a, void (frmOrvikmain::*h)(int)) {
        a.ForEach([this, h](forms::CommandButton& b, int i) { GivesCommand(b.Click, [this, h, i] { (this->*h)(i); }); });
    };
    auto images = [this](Images& a, void (frmOrvikmain::*h)(int)) {
        a.ForEach([this, h](forms::Image& m, int i) { GivesCommand(m.Click, [this, h, i] { (this->*h)(i); }); });
    };
    buttons(cmdMode, &frmOrvikmain::cmdMode_Click);
    buttons(cmdEditTB, &frmOrvikmain::cmdEditTB_Click);
    buttons(cmdRotate, &frmOrvikmain::cmdRotate_Click);
    buttons(cmdRegionOperation, &frmOrvikmain::cmdRegionOperation_Click);
    GivesCommand(cmdFileBrowse.Click, [this] { cmdFileBrowse_Click(); });
    GivesCommand(cmdFileBrowse2.Click, [this] { cmdFileBrowse2_Click(); });
    GivesCommand(cmdNew.Click, [this] { cmdNew_Click(); });
    GivesCommand(cmdOpen.Click, [this] { cmdOpen_Click(); });
    GivesCommand(cmdGIFaniNew.Click, [this] { cmdGIFaniNew_Click(); });
    GivesCommand(cmdGIFaniOpen.Click, [this] { cmdGIFaniOpen_Click(); });
    GivesCommand(cmdColorPickDesktop.Click, [this] { cmdColorPickDesktop_Click(); });
    images(imgUpperLeft, &frmOrvikmain::imgUpperLeft_Click);
    images(imgLowerRight, &frmOrvikmain::imgLowerRight_Click);
    images(imgPanoramic, &frmOrvikmain::imgPanoramic_Click);
    images(imgFullScreenView, &frmOrvikmain::imgFullScreenView_Click);
    images(imgHelpRegion, &frmOrvikmain::imgHelpRegion_Click);
    // Resize and MouseMove are connected directly and not through GivesCommand, because layout and
    // the hover look are no commands and have no reason to wait for a run.
    picToolBar.Resize.Connect([this] { picToolBar_Resize(); });
    picToolBar.MouseMove.Connect([this](int b, int s, float x, float y) { picToolBar_MouseMove(b, s, x, y); });
}

void frmOrvikmain::BuildStatusBar() {
    // Panels 0 to 4 carry text and panel 5 is the size grip. The lefts given here are only
    // starting values: picStatusBar_Resize moves panels 1 to 5 and stretches panel 0.
    picStatusBar.SetAlign(forms::vbAlignBottom);
    picStatusBar.SetHeight(360);
    picStatusBar.SetBorderStyle(0);
    picStatusBar.BackColor = 0xC0C0C0;
    picStatusBar.Cls();
    // An align of 0 is left and 2 is centred; PlaceStatusLabel reads it back from the label to
    // decide on the inset.
    struct Panel {
        int left, width;
        uint32_t color;
        int align;
        const char* tip;
    };
    const Panel panels[5] = {{30, 5055, 0x000000, 0, ""},
                             {5130, 615, 0x000000, 2, "Size of incoming image"},
                             {5790, 3225, 0xC00000, 2, ""},
                             {9060, 1215, 0xC00000, 2, "Net image size"},
                             {10320, 1245, 0x0000C0, 2, "Size on screen"}};
    for (int i = 0; i < 5; ++i) {
        forms::PictureBox& p = picStatusPanel[i];
        p.SetContainer(&picStatusBar);
        p.Move(panels[i].left, 30, panels[i].width, 315);
        p.BackColor = 0xC0C0C0;
        p.Cls();
        p.SetToolTipText(panels[i].tip);
        forms::Label& l = lblStatusPanel[i];
        l.SetContainer(&p);
        l.ForeColor = panels[i].color;
        l.BackColor = 0xC0C0C0;
        l.Alignment = panels[i].align;
        // Has to come after the panel's move and the label's alignment, since the label's place is
        // worked out from both.
        PlaceStatusLabel(i);
    }
    forms::PictureBox& grip = picStatusPanel[5];
    grip.SetContainer(&picStatusBar);
    grip.SetBorderStyle(0);
    grip.BackColor = 0xC0C0C0;
    grip.Cls();
    grip.Move(0, 120, 210, 210);
    // The picture is loaded for the grip's background color, so BackColor must be set before this
    // line.
    grip.SetPicture(forms::LoadResPicture("status_grip", grip.BackColor));
    picStatusBar.Resize.Connect([this] { picStatusBar_Resize(); });
}

// A label fills its panel's client area, inside the sunken edge, from top 1: centred text is
// centred in the panel at every width.
void frmOrvikmain::PlaceStatusLabel(int i) {
    const forms::PictureBox& p = picStatusPanel[i];
    forms::Label& l = lblStatusPanel[i];
    // Only left-aligned text gets the inset; a centred label must span the full width or its
    // middle would shift. A client area 100 pixels wide is 1500 twips, giving a left-aligned label
    // 1485 and a centred one 1500. The floor of 15 keeps the size positive when the panel has
    // shrunk to nothing.
    const int left = l.Alignment == 0 ? kStatusTextInset : 0;
    l.Move(left, 1, std::max(15, PixelsToTwips(p.InnerWidthPixels()) - left),
           std::max(15, PixelsToTwips(p.InnerHeightPixels()) - 1));
}

void frmOrvikmain::BuildLeftPanel() {
    picContainerLeft.SetAlign(forms::vbAlignLeft);
    picContainerLeft.SetWidth(2100);
    picContainerLeft.SetBorderStyle(0);
    picContainerLeft.BackColor = 0xC0C0C0;  // the face the panels stand on
    // From here the panel's inner scale is pixels, while its own width above is given in twips:
    // 2100 is 140 pixels.
    picContainerLeft.SetScaleMode(forms::vbPixels);
    picContainerLeft.MouseMove.Connect(
        [this](int b, int s, float x, float y) { picContainerLeft_MouseMove(b, s, x, y); });
    // These two handlers belong to controls outside the left panel, Progress and the hidden box
    // that BuildToolBar set up.
    Progress.NotifyProgressMouseMove.Connect([this] { Progress_NotifyProgressMouseMove(); });
    txbCommandHidden.Change.Connect([this] { txbCommandHidden_Change(); });
}

// ---- Layout ----

void frmOrvikmain::picToolBar_Resize() {
    // Works from the right end to the left, each image taking its place from the one just moved,
    // so the order of the four lines matters. With a bar 12000 wide the lefts are 11670, 11430,
    // 11400 and 10850. The upper-left image is only 30 left of the lower-right one because it
    // stands above it, not beside it. The live and the grey image of a pair get the same place.
    for (int i = 0; i < 2; ++i) {
        try {
            imgPanoramic[i].SetLeft(picToolBar.Width() - 330);
            imgLowerRight[i].SetLeft(imgPanoramic[i].Left() - imgLowerRight[i].Width() - 30);
            imgUpperLeft[i].SetLeft(imgLowerRight[i].Left() - 30);
            imgFullScreenView[i].SetLeft(imgUpperLeft[i].Left() - imgFullScreenView[i].Width() - 100);
        } catch (...) {
            // A button that cannot move keeps its place; the others still follow the bar.
        }
    }
}

void frmOrvikmain::picStatusBar_Resize() {
    try {
        // The frame's width decides, not the bar's. Below 12000 twips only panel 0 stays visible
        // and takes the whole bar; from 12000 on all panels are laid out.
        const bool wide = Width() >= 12000;
        for (int i = 1; i <= 5; ++i) picStatusPanel[i].SetVisible(wide);
        const int barWidth = picStatusBar.Width();
        if (!wide) {
            picStatusPanel[0].SetWidth(barWidth - 30);
            // Only panel 0 changes its width here, so only its label needs a new place. The labels
            // of the other panels move along inside them.
            PlaceStatusLabel(0);
            return;
        }
        int extra = 0;
        // A maximized window shows no grip, and the text panels then use its room. This must
        // follow the loop above, which has just made panel 5 visible with the others.
        const bool showGrip = WindowState() != forms::vbMaximized;
        picStatusPanel[5].SetVisible(showGrip);
        if (showGrip) {
            extra = picStatusPanel[5].Width() + 50;
            picStatusPanel[5].SetLeft(barWidth - picStatusPanel[5].Width());
        }
        // Panels 4 to 1 are set from the right, each 30 twips left of its neighbour. With a bar of
        // 12000, the built widths and the grip shown, extra is 260 and the lefts become 10465,
        // 9220, 5965 and 5320.
        picStatusPanel[4].SetLeft(barWidth - picStatusPanel[4].Width() - extra - 30);
        for (int i = 3; i >= 1; --i)
            picStatusPanel[i].SetLeft(picStatusPanel[i + 1].Left() - picStatusPanel[i].Width() - 30);
        // Panel 0 takes what is left over. FixedStatusWidth stands for the other panels, so it has
        // to be kept in step with the widths in BuildStatusBar.
        picStatusPanel[0].SetWidth(barWidth - FixedStatusWidth - extra - 180);
        PlaceStatusLabel(0);
    } catch (...) {
        // A status panel that cannot move keeps its place until the next resize.
    }
}

// ---- No-document state and focus ----

void frmOrvikmain::MDI_disableAllButtonsOnToolBar() {
    cmdGlass.SetEnabled(false);
    // Scale 1 and the first entry of the magnify list belong together: the scale is the list index
    // plus 1, as cmdMode_Click also reckons.
    txbZoomScale.SetText("1");
    cmdZoom.ForEach([](forms::CommandButton& b, int) { b.SetEnabled(false); });
    // The flag is raised around the change of the list so that it is not taken for a user's
    // choice. It is a plain switch and not a counter: it ends at 0 even if the caller had raised
    // it, so call this method outside such a stretch, as cmdMode_Click does.
    basOrvikMain::SuppressControlEvents = -1;
    if (cboMagnify.ListCount() > 0) cboMagnify.SetListIndex(0);
    basOrvikMain::SuppressControlEvents = 0;
    cmdEditTB.ForEach([](forms::CommandButton& b, int) { b.SetEnabled(false); });
    cmdRotate.ForEach([](forms::CommandButton& b, int) { b.SetEnabled(false); });
    // Exchanges each live image for its grey twin at the same place.
    for (auto* pair : {&imgFullScreenView, &imgUpperLeft, &imgLowerRight, &imgPanoramic}) {
        (*pair)[0].SetVisible(false);
        (*pair)[1].SetVisible(true);
    }
}

void frmOrvikmain::MDI_DivertFocus() {
    try {
        // Takes the focus away from the button just clicked and gives it to the container of the
        // mode buttons. The region and desktop color handlers call this before they start the
        // document's command.
        picContainer[2].SetFocus();
    } catch (...) {
        // A container that cannot take the focus leaves it where it is.
    }
}

void frmOrvikmain::picToolBar_MouseMove(int, int, float, float) {
    // Puts the bar's buttons back to their normal look and passes the move on to the open
    // document. The arguments are ignored, so the click handlers below call it with plain ones
    // just to clear the hover look.
    ToolBarAllNormal();
    if (frmOrvikPaint* d = ActiveDocument(); d && basOrvikMDIPublic::AnyDocumentOpen()) d->NotifyMDIFormMove();
}

// ---- Buttons ----

void frmOrvikmain::cmdEditTB_Click(int Index) {
    // d is null both when no document is open and when none is active, so one test covers the two
    // cases. The other handlers that need a document use the same check.
    frmOrvikPaint* d = basOrvikMDIPublic::AnyDocumentOpen() ? ActiveDocument() : nullptr;
    if (!d) return;
    picToolBar.SetFocus();
    switch (Index) {
        case EditUndoAll: d->mnuEditUndoAll_Click(); break;
        case EditUndo: d->mnuEditUndo_Click(); break;
        case EditRedo: d->mnuEditRedo_Click(); break;
        case EditCut: d->mnuEditCut_Click(); break;
        case EditCopy: d->mnuEditCopy_Click(); break;
        case EditPaste: d->mnuEditPaste_Click(); break;
        // The button goes straight to one entry of the document's submenu. The brighten and darken
        // cases do the same, and both share the constants of brighten_menu.
        case EditPasteTransparent: d->mnuEditPasteTransparentSub_Click(edit_menu::PerDesignatedColor); break;
        case EditBrighten: d->mnuEffectsBrightenSub_Click(brighten_menu::AllColors); break;
        case EditBrightenExcludeTopPixel: d->mnuEffectsBrightenSub_Click(brighten_menu::ExcludeTopPixel); break;
        case EditDarken: d->mnuEffectsDarkenSub_Click(brighten_menu::AllColors); break;
        case EditDarkenExcludeTopPixel: d->mnuEffectsDarkenSub_Click(brighten_menu::ExcludeTopPixel); break;
        default: break;
    }
}

void frmOrvikmain::cmdRotate_Click(int Index) {
    frmOrvikPaint* d = basOrvikMDIPublic::AnyDocumentOpen() ? ActiveDocument() : nullptr;
    if (!d) return;
    picToolBar.SetFocus();
    // The index is not translated, so the buttons must keep the order of the document's rotate
    // submenu.
    d->Do_mnuRotateSubClick(Index);
}

namespace {
// With a document open its own command, else the frame's.
template <class Doc, class Own>
void DocumentOrFrame(frmOrvikPaint* d, Doc doc, Own own) {
    // Both conditions are needed before the pointer is followed. The document's command receives a
    // reference and so need not test for null; exactly one of the two callables runs.
    if (d && basOrvikMDIPublic::AnyDocumentOpen())
        doc(*d);
    else
        own();
}
}  // namespace

void frmOrvikmain::cmdFileBrowse_Click() {
    // The file and GIF buttons all follow this pattern: move the focus to the bar, clear the hover
    // look, then let DocumentOrFrame choose who carries out the command. Clearing comes first
    // because the command may open a window over the bar.
    picToolBar.SetFocus();
    picToolBar_MouseMove(1, 1, 1, 1);
    DocumentOrFrame(ActiveDocument(), [](frmOrvikPaint& d) { d.mnuFileBrowseSub_Click(browse_menu::AtFitInView); },
                    [this] { mnuFileBrowseSub_Click(browse_menu::AtFitInView); });
}

void frmOrvikmain::cmdFileBrowse2_Click() {
    picToolBar.SetFocus();
    picToolBar_MouseMove(1, 1, 1, 1);
    DocumentOrFrame(ActiveDocument(), [](frmOrvikPaint& d) { d.mnuFileBrowseSub_Click(browse_menu::AtPaintMode); },
                    [this] { mnuFileBrowseSub_Click(browse_menu::AtPaintMode); });
}

void frmOrvikmain::cmdNew_Click() {
    picToolBar.SetFocus();
    picToolBar_MouseMove(1, 1, 1, 1);
    // Without a document the frame's File submenu does the work: entry 0 here, entry 1 in
    // cmdOpen_Click.
    DocumentOrFrame(ActiveDocument(), [](frmOrvikPaint& d) { d.doFileNew(); }, [this] { mnuFileSub_Click(0); });
}

void frmOrvikmain::cmdOpen_Click() {
    picToolBar.SetFocus();
    picToolBar_MouseMove(1, 1, 1, 1);
    DocumentOrFrame(ActiveDocument(), [](frmOrvikPaint& d) { d.doFileOpen(); }, [this] { mnuFileSub_Click(1); });
}

void frmOrvikmain::cmdGIFaniNew_Click() {
    picToolBar.SetFocus();
    picToolBar_MouseMove(1, 1, 1, 1);
    using animated_gif_menu::AssembleFrames;
    DocumentOrFrame(ActiveDocument(), [](frmOrvikPaint& d) { d.mnuAnimatedGIFNewSub_Click(AssembleFrames); },
                    [this] { mnuAnimatedGIFNewSub_Click(AssembleFrames); });
}

void frmOrvikmain::cmdGIFaniOpen_Click() {
    picToolBar.SetFocus();
    picToolBar_MouseMove(1, 1, 1, 1);
    DocumentOrFrame(ActiveDocument(), [](frmOrvikPaint& d) { d.mnuAnimatedGIFOpen_Click(); },
                    [this] { mnuAnimatedGIFOpen_Click(); });
}

void frmOrvikmain::cmdRegionOperation_Click(int Index) {
    MDI_DivertFocus();
    if (frmOrvikPaint* d = ActiveDocument(); d && basOrvikMDIPublic::AnyDocumentOpen()) d->Do_cmdRegionOperation(Index);
}

void frmOrvikmain::cmdColorPickDesktop_Click() {
    MDI_DivertFocus();
    if (frmOrvikPaint* d = ActiveDocument(); d && basOrvikMDIPublic::AnyDocumentOpen()) d->Do_cmdColorPickDesktop();
}

void frmOrvikmain::imgUpperLeft_Click(int Index) {
    // The index is passed on even for the grey image, 1, so the document decides what that click
    // means.
    if (frmOrvikPaint* d = ActiveDocument(); d && basOrvikMDIPublic::AnyDocumentOpen()) d->Do_imgUpperLeftClick(Index);
}

void frmOrvikmain::imgLowerRight_Click(int Index) {
    if (frmOrvikPaint* d = ActiveDocument(); d && basOrvikMDIPublic::AnyDocumentOpen())
        d->Do_imgLowerRightClick(Index);
}

void frmOrvikmain::imgPanoramic_Click(int Index) {
    frmOrvikPaint* d = basOrvikMDIPublic::AnyDocumentOpen() ? ActiveDocument() : nullptr;
    if (!d) return;
    // Only the live image clears the hover look, but the document is told about a click on either
    // one.
    if (Index == 0) picToolBar_MouseMove(1, 1, 1, 1);
    d->Do_imgPanoramicClick(Index);
}

void frmOrvikmain::imgFullScreenView_Click(int Index) {
    frmOrvikPaint* d = basOrvikMDIPublic::AnyDocumentOpen() ? ActiveDocument() : nullptr;
    // A click on the grey image, index 1, does nothing, even with a document open.
    if (!d || Index != 0) return;
    basOrvikMain::CloseFloatingFormsKeepBrowser();
    {
        // The inner block limits the busy pointer to the time in which pending events are handled,
        // so it is gone before the viewer opens.
        forms::BusyPointer hourglass;
        forms::DoEvents();
    }
    // The viewer shows its own copy of the active document's image.
    basOrvikMain::ShowNamedWindow<clsDIB>("frmOrvikFullScreenView", d->Viewport.DIB);
    forms::DoEvents();
}

void frmOrvikmain::imgHelpRegion_Click(int) {
    forms::MsgBox("When there is a region  [(a) via Toolbox (rectangular, oval or\r\n"
                  "lasso); (b) through Paste operation or (c) Text ... etc],  you\r\n"
                  "can also perform other operations such as: \r\n"
                  "\r\n"
                  "-- Drag to move the region (or by right click a point, see Help)\r\n"
                  "-- Resize by edge dragging (if rectangular or oval, see Help)\r\n"
                  "-- Brighten or Darken\r\n"
                  "-- Cut or Copy (to clipboard)\r\n"
                  "-- Crop\r\n"
                  "-- Flip/flap or Rotate\r\n"
                  "-- Mirror (copy, paste opaque/transp, flip/flag, drag to position)\r\n"
                  "\r\n",
                  forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
}

// ---- Screen mode ----

void frmOrvikmain::cmdMode_Click(int Index) {
    // Index is the button clicked: 0 enters View, 1 enters Paint. The steps run from the frame's
    // layout, through the zoom controls, to the document and the zoom buttons, since the later
    // ones read what the earlier ones have set.
    forms::Step([&] { picToolBar.SetFocus(); });
    forms::Step([] { basOrvikMain::CloseFloatingFormsKeepBrowser(); });
    // Clicking button 0 hides it and shows button 1, so a visible button 1 means View mode. The
    // rest of the method derives everything from that, and ViewScreenMode holds it as -1 or 0 for
    // other code.
    cmdMode[0].SetVisible(Index == 1);
    cmdMode[1].SetVisible(Index == 0);
    const bool view = cmdMode[1].Visible();
    basOrvikMain::ViewScreenMode = view ? -1 : 0;
    picContainerLeft.SetVisible(!view);
    // Must follow the change of the left panel's visibility, so that the aligned controls take up
    // or give back its room before the document's position is tested.
    LayoutAligned();
    frmOrvikPaint* d = basOrvikMDIPublic::AnyDocumentOpen() ? ActiveDocument() : nullptr;
    // On return to Paint a document far to the right is pulled back to 60 percent of the frame's
    // width. In a frame 15000 wide the limit is 9000: a document at 10000 moves to 9000, one at
    // 8000 stays.
    if (!view && d && d->Left() > Width() * 6 / 10) forms::Step([&] { d->SetLeft(Width() * 6 / 10); });
    fraPaintMagnify.SetVisible(!view);
    fraViewMagnify.SetVisible(view);

    // The two modes hold the scale in different controls, the list in Paint and the text box in
    // View. It is carried across with the flag raised, so the changes do not count as user input.
    basOrvikMain::SuppressControlEvents = -1;
    if (!view) {
        const double n = basic::Val(txbZoomScale.Text());
        const int count = cboMagnify.ListCount();
        // A scale of 3 selects index 2 and 2.5 selects index 1. Anything below 1 or beyond the
        // list falls back to the first entry.
        if (count > 0) cboMagnify.SetListIndex(n >= 1 && n <= count ? static_cast<int>(n) - 1 : 0);
        if (ckbFitIn.Value() == forms::vbChecked) ckbFitIn.SetValue(forms::vbUnchecked);
    } else {
        txbZoomScale.SetText(std::to_string(cboMagnify.ListIndex() + 1));
        // View starts with Fit-in ticked and Paint with it cleared. The value is written only when
        // it differs.
        if (ckbFitIn.Value() == forms::vbUnchecked) ckbFitIn.SetValue(forms::vbChecked);
    }
    basOrvikMain::SuppressControlEvents = 0;

    if (!d) {
        // Without a document the Edit menu is open only in Paint mode. The method ends here, after
        // docking the browser again, because the rest needs a document.
        mnuEdit.SetEnabled(!view);
        RefreshMenuBar();
        MDI_disableAllButtonsOnToolBar();
        RedockFileBrowser();
        return;
    }
    // The box was changed above with SuppressControlEvents raised, so the document is told of its
    // state directly.
    forms::Step([&] { d->Do_ckbFitInClick(); });
    if (view) {
        forms::Step([&] { d->TakeMovedRegionStep(); });
        forms::Step([&] { FlatAllToolsImages(); });
    }
    forms::Step([&] { d->updateEditButtons(); });
    forms::Step([&] { d->UpdateAllowableMenusForScreenMode(); });
    forms::Step([&] { d->Do_UpdateGlassButton(); });
    forms::Step([&] { d->Do_UpdateModeChange(); });
    if (!view) {
        // Buttons 0 to 2 serve Paint mode. Button 0 is off at the last entry of the list, 1 and 2
        // are off at the first, so no step can leave the list.
        const int idx = cboMagnify.ListIndex();
        cmdZoom[0].SetEnabled(idx != cboMagnify.ListCount() - 1);
        cmdZoom[1].SetEnabled(idx > 0);
        cmdZoom[2].SetEnabled(idx > 0);
        // Goes through every document and not just the active one, since the Fit-in box is shared
        // by all. Slots marked as deleted are skipped, and the slot number must mean the same
        // document in DocumentStates and PaintWindows.
        for (size_t i = 0; i < basOrvikMDIPublic::DocumentStates.size(); ++i) {
            if (basOrvikMDIPublic::DocumentStates[i].Deleted != 0) continue;
            auto* doc = dynamic_cast<frmOrvikPaint*>(basOrvikMDIPublic::PaintWindows.Window(static_cast<int>(i)));
            if (!doc) continue;
            const int16_t fit = ckbFitIn.Value() == forms::vbChecked ? 1 : 0;
            // Only a viewport whose setting differs is laid out again, which spares the others the
            // work.
            if (doc->Viewport.FitInView() != fit) {
                doc->Viewport.SetFitInView(fit);
                doc->Viewport.ViewportResize();
            }
        }
    } else if (ckbFitIn.Value() == forms::vbChecked) {
        // Buttons 3 to 5 serve View mode. With Fit-in ticked they are off, as the scale then
        // follows the window.
        for (int i = 3; i <= 5; ++i) cmdZoom[i].SetEnabled(false);
    } else {
        // Without Fit-in the scale is held between 1 and 8: at 8 button 3 is off and the other two
        // are on, at 1 it is the reverse.
        const double z = basic::Val(txbZoomScale.Text());
        cmdZoom[3].SetEnabled(z < 8);
        cmdZoom[4].SetEnabled(z > 1);
        cmdZoom[5].SetEnabled(z > 1);
    }
    // Comes last, when the left panel and the layout have their final state, so the browser docks
    // against the new arrangement.
    RedockFileBrowser();
}

// ---- Help ----

void frmOrvikmain::mnuHelpSub_Click(int Index) {
    // Runs for any entry, so an index other than 0 or 1 still closes the floating windows and then
    // does nothing more.
    basOrvikMain::CloseFloatingForms();
    if (Index == 0) {
        // The help file is not shipped; the same warning as when it is missing.
        forms::MsgBox("Orvikpaint.chm missing in current folder.", forms::vbOKOnly | forms::vbExclamation,
                      basic::MessageTitle);
    } else if (Index == 1) {
        ShowAboutBox();
    }
}
