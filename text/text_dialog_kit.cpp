// The text dialogs' shared lists, font check, toggles, colour choices and hand-over.
#include "text/text_dialog_kit.h"

#include "app/IMainFrame.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "canvas/ICanvasHost.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"
#include "platform/gdi/gdi.h"

namespace text_dialog_kit {

// Sets up the windows and controls of text dialogs and passes a finished rendering on. The helpers
// hold no state of their own: what lasts sits in the controls they are given, or in the host's two
// picture boxes. OpacityOfIndex supplies the entries of the opacity list, and OpacityIndex leads
// from a percent back to a place in it. PlaceStyleToggles gives the toggle boxes the pixel scale
// that DrawStyleToggle counts in. HandOver expects surfaces that are already rendered.
void DialogWindow(forms::Form& dialog, const std::string& name, const std::string& caption, int borderStyle) {
    dialog.Name = name;
    dialog.SetCaption(caption);
    forms::DialogFrame(dialog, borderStyle, forms::TitleBar::NoControlBox);
    dialog.StartUpPosition = 2;
    dialog.BackColor = gdi::colour::kLightGrey;
    dialog.SetScaleMode(forms::vbPixels);
}

void FillOpacityList(forms::ComboBox& list) {
    list.Clear();
    for (int i = 0; i <= 16; ++i) list.AddItem(std::to_string(OpacityOfIndex(i)));
}

int OpacityIndex(int percent) {
    // A percent between two entries takes the higher one: 93 gives 7 / 5 = 1, the entry 95.
    // Truncation also puts 101 to 104 on index 0 and 16 to 19 on index 16, while 105 gives -1 and
    // 15 gives 17, both answered with -1.
    const int index = (100 - percent) / 5;  // truncated toward zero
    return index >= 0 && index <= 16 ? index : -1;
}

// The index is not checked, so callers must rule out the -1 of OpacityIndex first; it would come
// out as 105.
int OpacityOfIndex(int index) { return 100 - 5 * index; }

void FillNumbers(forms::ComboBox& list, int first, int last) {
    list.Clear();
    for (int n = first; n <= last; ++n) list.AddItem(std::to_string(n));
}

void FillScreenFonts(forms::ComboBox& list) {
    list.Clear();
    for (const std::string& family : gdi::InstalledFontFamilies()) list.AddItem(family);
}

int DefaultFontIndex(const forms::ComboBox& list, const std::string& face) {
    auto find = [&](const std::string& name) {
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == name) return i;
        return -1;
    };
    if (int i = find(face); i >= 0) return i;
    // The installed face that stands for it.
    for (const std::string& family : gdi::FamiliesForFace(face))
        if (int i = find(family); i >= 0) return i;
    // Also the answer for an empty list, so 0 does not prove that an entry exists.
    return 0;
}

bool FontAvailable(const std::string& face, const std::string& title) {
    if (gdi::FaceInstalled(face)) return true;
    forms::MsgBox(face + " not available in system.", forms::vbOKOnly, title);
    return false;
}

void DrawStyleToggle(forms::PictureBox& toggle, int which, bool on) {
    const gdi::COLORREF face = gdi::GetSysColor(gdi::COLOR_BTNFACE), light = gdi::GetSysColor(gdi::COLOR_BTNHIGHLIGHT),
                        shadow = gdi::GetSysColor(gdi::COLOR_BTNSHADOW), dark = gdi::GetSysColor(gdi::COLOR_3DDKSHADOW);
    toggle.SetPicture(imaging::Picture());
    toggle.BackColor = face;
    toggle.Cls();
    const double w = toggle.InnerWidthPixels(), h = toggle.InnerHeightPixels();
    toggle.FontName = "Arial";
    toggle.FontSize = 11;
    // The numbers match the toggle indices in PlaceStyleToggles. The font must be complete before
    // the letter is measured for centring.
    toggle.FontBold = which == 0;
    toggle.FontItalic = which == 1;
    toggle.FontUnderline = which == 2;
    const std::string letter = which == 0 ? "B" : which == 1 ? "I" : "U";
    toggle.ForeColor = 0;
    toggle.CurrentX = (w - toggle.TextWidth(letter)) / 2;
    toggle.CurrentY = (h - toggle.TextHeight(letter)) / 2;
    toggle.Print(letter, false);
    if (on) {
        // Raised: light above and left, shadows below and right.
        toggle.Line(0, 0, w - 1, 0, light);
        toggle.Line(0, 0, 0, h - 1, light);
        toggle.Line(0, h - 1, w, h - 1, dark);
        toggle.Line(w - 1, 0, w - 1, h, dark);
        // The softer shadow runs one pixel inside the dark edge, which makes the lower right edge
        // two pixels thick.
        toggle.Line(1, h - 2, w - 1, h - 2, shadow);
        toggle.Line(w - 2, 1, w - 2, h - 1, shadow);
    } else {
        toggle.Line(0, 0, w - 1, h - 1, shadow, true);
    }
    toggle.Refresh();
}

void PlaceStyleToggles(forms::ControlArray<forms::PictureBox>& toggles, forms::Control* container, int x, int y) {
    // A step of 28 with boxes 24 wide leaves gaps of 4 pixels: from x = 10 they start at 10, 38
    // and 66.
    toggles.ForEach([&](forms::PictureBox& t, int i) {
        if (container) forms::PlaceIn(t, *container, x + 28 * i, y, 24, 24);
        else forms::PlacePixels(t, x + 28 * i, y, 24, 24);
        t.SetBorderStyle(0);
        t.AutoRedraw = true;
        t.SetScaleMode(forms::vbPixels);
        t.SetToolTipText(i == 0 ? "Bold" : i == 1 ? "Italic" : "Underline");
    });
}

int32_t ChooseColour(forms::Form& owner) {
    int32_t colour = 0;
    return basOrvikMain::CommonDialog.ShowColor(&owner, colour, -1, 0);
}

uint32_t MainFirstColour() {
    IMainFrame* f = IMainFrame::Current();
    return f ? f->DrawingColor(0) & 0xFFFFFF : 0;
}

void PictureButton(forms::CommandButton& button, const char* picture, const std::string& tip) {
    button.Style = 1;
    button.SetPicture(forms::LoadResPicture(picture));
    button.SetToolTipText(tip);
}

void MakeWorkBox(forms::PictureBox& box) {
    box.BackColor = 0xFFFFFF;
    box.SetScaleMode(forms::vbPixels);
    box.AutoRedraw = true;
    box.SetBorderStyle(0);
    box.SetVisible(false);
}

void HandOver(ICanvasHost& host, forms::Surface& picture, forms::Surface& mask) {
    // The size comes from picture alone and serves both copies, so mask should be equally large,
    // as SplitPictureAndMask leaves it.
    const int w = picture.InnerWidthPixels(), h = picture.InnerHeightPixels();
    auto copy = [w, h](forms::Surface& from, forms::PictureBox& to) {
        basOrvikMain::ClearPicBoxAndSize(to, w, h);
        gdi::HDC src = from.hDC(), dst = to.hDC();
        if (src && dst) gdi::BitBlt(dst, 0, 0, w, h, src, 0, 0, gdi::SRCCOPY);
        to.SetPictureFromImage();
    };
    copy(picture, host.picTemp);
    copy(mask, host.picTempMask);
}

}  // namespace text_dialog_kit
