// The Add Sphere dialog: the shaded sphere and its light point, the spherical grid, and the
// hand-over of the cropped drawing and its mask.
#include "effects/frmOrvikAddSphere.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "effects/shape_ops.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// Draws either a lit sphere or a spherical grid in picSphere[0], keeps the matching mask in
// picSphere[1] and uses the other three boxes as work space. TypeClick picks the path:
// DrawShadedSphere followed by ReshadeAt, or DrawSphereGrid alone. The paths share the centre,
// Radius and SphereColour, which ActivateOnce sets before the first drawing. The shaded path also
// keeps its light point, so a new colour leaves the light where it was. OK crops the first two
// boxes alike and copies them to the host.
constexpr int kSphereClientW = 460, kSphereClientH = 300;
constexpr int kSphereTwips = 3450;
constexpr uint32_t kSphereWhite = 0xFFFFFF;

// The largest radius the canvas allows, at most 100.
int32_t LargestRadius(int32_t w, int32_t h) {
    // A canvas of 100 by 80 gives min(49, 39) = 39; an odd side loses its half, so 81 also gives
    // 39.
    const int32_t r = std::min((w - 2) / 2, (h - 2) / 2);
    return std::min(r, 100);
}

// A point outside the surface reads as CLR_INVALID, which the mask turns into white, so on the
// sphere's mask it counts as a miss.
uint32_t ColourAtDC(gdi::HDC dc, int x, int y) { return gdi::GetPixel(dc, x, y) & 0xFFFFFF; }

// The little pointer beside the light hint.
imaging::Picture PointerPicture() {
    forms::PictureBox face;
    face.SetInnerSize(16, 16);
    face.BackColor = 0xC0C0C0;
    face.Cls();
    // The shaft runs from left to right, and the next two strokes form the head at its right end.
    face.Line(2, 8, 12, 8, 0);
    face.Line(8, 4, 12, 8, 0);
    face.Line(8, 12, 12, 8, 0);
    return face.Image();
}

}  // namespace

frmOrvikAddSphere::frmOrvikAddSphere() {
    DesignWindow("frmOrvikAddSphere", "Add Sphere", forms::TitleBar::NoControlBox, kSphereClientW, kSphereClientH);

    PlacePixels(cboSphereType, 8, 8, 444, 21);
    cboSphereType.Style = 2;
    for (int i = 0; i < 5; ++i) {
        forms::PictureBox& p = picSphere[i];
        p.Move(forms::PixelsToTwips(8), forms::PixelsToTwips(38), kSphereTwips, kSphereTwips);
        p.BackColor = kSphereWhite;
        p.SetScaleMode(forms::vbPixels);
        p.AutoRedraw = true;
        p.DrawWidth = 2;
        p.SetVisible(i == 0);
    }
    for (int i = 0; i < 2; ++i) {
        // Both frames take the same place; TypeClick shows the one that belongs to the chosen
        // type.
        PlacePixels(fraSphereType[i], 246, 38, 206, 70);
        fraSphereType[i].SetCaption("");
    }
    imgPointTo.SetContainer(&fraSphereType[0]);
    PlacePixels(imgPointTo, 8, 26);
    imgPointTo.SetPicture(PointerPicture());
    PlaceIn(lblSphere[2], fraSphereType[0], 28, 18, 170, 34);
    lblSphere[2].SetCaption("Click sphere to change light direction");
    PlaceIn(lblSphere[3], fraSphereType[1], 8, 14, 90, 16);
    lblSphere[3].SetCaption("Density");
    PlaceIn(cboDensity, fraSphereType[1], 8, 32, 90, 21);
    PlaceIn(lblSphere[4], fraSphereType[1], 108, 14, 90, 16);
    lblSphere[4].SetCaption("Angle");
    PlaceIn(cboAngle, fraSphereType[1], 108, 32, 90, 21);

    PlacePixels(lblSphere[1], 246, 122, 60, 16);
    lblSphere[1].SetCaption("Color");
    PlacePixels(cmdColor, 310, 118, 60, 24);
    cmdColor.Style = 1;
    cmdColor.SetCaption("");
    // This colour is also the starting sphere colour: ActivateOnce reads it back from the button.
    cmdColor.BackColor = 0x0000C0;
    PlacePixels(lblSphere[0], 246, 156, 60, 16);
    lblSphere[0].SetCaption("Radius *");
    PlacePixels(cboRadius, 310, 152, 60, 21);
    PlacePixels(lblSphere[5], 246, 180, 206, 30);
    lblSphere[5].SetCaption("* Radius up to 100 pixels, current picture size permitting");
    for (int i = 0; i < 6; ++i) lblSphere[i].BackStyle = 0;
    for (int i : {2, 5}) lblSphere[i].WordWrap = true;
    for (forms::ComboBox* c : {&cboDensity, &cboAngle, &cboRadius}) c->Style = 2;

    PlacePixels(cmdCancel, 246, 234, 100, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdOK, 352, 234, 100, 28);
    cmdOK.SetCaption("OK");
    // Esc presses OK, as the window's cancel button.
    cmdOK.SetCancel(true);

    cboSphereType.Click.Connect([this] { TypeClick(); });
    cboAngle.Click.Connect([this] {
        if (Busy) return;
        // DrawSphereGrid turns the grid by this field, not by the list, so it is set before the
        // drawing. The density is read straight from its list.
        GridAngle = basic::CLng(basic::Val(cboAngle.Text()));
        DrawSphereGrid();
    });
    cboDensity.Click.Connect([this] {
        if (!Busy) DrawSphereGrid();
    });
    cboRadius.Click.Connect([this] { RadiusClick(); });
    cmdColor.Click.Connect([this] { ColourClick(); });
    picSphere[0].MouseUp.Connect([this](int button, int, float x, float y) { SphereMouseUp(button, x, y); });
    cmdOK.Click.Connect([this] { cmdOK_Click(); });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
}

void frmOrvikAddSphere::Form_Load() {
    // Busy holds back the list handlers, which would otherwise draw before ActivateOnce has set
    // the centre and the radius.
    BusyScope busy(*this);
    CentreOnScreen();
    SizeWorkBoxes();
    const int32_t r = LargestRadius(CanvasWidth(), CanvasHeight());
    // Radius 30 is at position 23 because the list starts at 7; when 30 does not fit, the last and
    // largest entry is chosen. The list needs r to be at least 7, which means canvas sides of 16
    // or more.
    FillNumbers(cboRadius, 7, r, 1, r >= 30 ? 30 - 7 : r - 7);
    cboSphereType.Clear();
    cboSphereType.AddItem(" Sphere filled with color and shaded with light");
    cboSphereType.AddItem(" Sphere outline only (spherical grid)");
    cboSphereType.SetListIndex(0);
    fraSphereType[0].SetVisible(true);
    fraSphereType[1].SetVisible(false);
    cboDensity.Clear();
    // DrawSphereGrid goes by the position in this list, not by the word.
    for (const char* d : {"Hight", "Medium", "Low"}) cboDensity.AddItem(d);
    cboDensity.SetListIndex(1);
    // Position 45 is angle 0, as the list starts at -45.
    FillNumbers(cboAngle, -45, 45, 1, 45);
}

void frmOrvikAddSphere::ActivateOnce() {
    CentreX = picSphere[0].InnerWidthPixels() / 2;
    CentreY = picSphere[0].InnerHeightPixels() / 2;
    SphereColour = cmdColor.BackColor & 0xFFFFFF;
    Radius = basic::CLng(basic::Val(cboRadius.Text()));
    // Needs the centre and the radius set above, and TypeClick in turn needs the light point.
    DefaultLight();
    TypeClick();
}

void frmOrvikAddSphere::UnloadDialog() {
    for (int i = 0; i < 5; ++i) picSphere[i].SetPicture(imaging::Picture());
}

void frmOrvikAddSphere::DefaultLight() {
    // A third of the radius to the right and upwards: radius 30 puts the light 10 right of the
    // centre and 10 above it.
    LightX = float(CentreX + Radius / 3);
    LightY = float(CentreY - Radius / 3);
}

// Brings the four hidden boxes to the size of the visible one, so that a pixel has the same
// coordinates in all of them. It is repeated before each new drawing, because the box that
// receives the turned grid may have another size afterwards.
void frmOrvikAddSphere::SizeWorkBoxes() {
    const int w = picSphere[0].InnerWidthPixels(), h = picSphere[0].InnerHeightPixels();
    for (int i = 1; i < 5; ++i)
        if (picSphere[i].InnerWidthPixels() != w || picSphere[i].InnerHeightPixels() != h)
            picSphere[i].ResizeInnerPixels(w, h);
}

void frmOrvikAddSphere::TypeClick() {
    if (Busy) return;
    const bool grid = cboSphereType.ListIndex() == 1;
    fraSphereType[0].SetVisible(!grid);
    fraSphereType[1].SetVisible(grid);
    if (grid) {
        DrawSphereGrid();
    } else {
        DrawShadedSphere();
        // The lighting works on the drawing and the mask just made, so it comes second.
        ReshadeAt(LightX, LightY);
    }
}

void frmOrvikAddSphere::RadiusClick() {
    if (Busy) return;
    Radius = basic::CLng(basic::Val(cboRadius.Text()));
    // The light goes back to its default place because the old point could lie outside a smaller
    // sphere.
    DefaultLight();
    TypeClick();
}

void frmOrvikAddSphere::ColourClick() {
    if (Busy) return;
    int32_t colour = 0;
    // Stays negative if the chooser does not complete, so one test below covers that and a
    // cancelled choice.
    int32_t chosen = -1;
    // A chooser that fails counts as cancelled.
    forms::Step([&] { chosen = basOrvikMain::CommonDialog.ShowColor(this, colour, -1, 0); });
    if (chosen < 0) return;
    SphereColour = uint32_t(chosen) & 0xFFFFFF;
    cmdColor.BackColor = SphereColour;
    TypeClick();
}

void frmOrvikAddSphere::DrawShadedSphere() {
    BusyScope busy(*this);
    forms::BusyPointer hourglass;
    // One colour for each ring: the centre is close to white and the outermost ring has the full
    // sphere colour.
    const std::vector<uint32_t> ramp = effect_common::BuildColorRamp(kSphereWhite, SphereColour, Radius);
    SizeWorkBoxes();
    for (int i = 0; i < 5; ++i) {
        picSphere[i].SetPicture(imaging::Picture());
        picSphere[i].Cls();
    }
    // Rings 2 pixels wide, one a pixel further out each time, fill the disc.
    for (int32_t i = 0; i < Radius; ++i) {
        picSphere[0].Circle(CentreX, CentreY, i, ramp[size_t(i)]);
        // The same circles in black give the mask exactly the sphere's shape; SphereMouseUp tests
        // for this black.
        picSphere[1].Circle(CentreX, CentreY, i, 0);
    }
    picSphere[0].SetPictureFromImage();
    picSphere[1].SetPictureFromImage();
    picSphere[0].Refresh();
}

// Lights the sphere from (px, py). It paints a disc of colours around that point, lays the disc
// over the sphere's shape and darkens the result. The mask from DrawShadedSphere must already be
// in place, and it is not changed here.
void frmOrvikAddSphere::ReshadeAt(float px, float py) {
    BusyScope busy(*this);
    forms::BusyPointer hourglass;
    forms::PictureBox& pic = picSphere[0];
    forms::PictureBox& mask = picSphere[1];
    forms::PictureBox& light = picSphere[2];
    forms::PictureBox& dark = picSphere[3];
    forms::Step([&] {
        // Twice the radius is enough for any light point on the sphere: from a point on the left
        // edge, the right edge is one diameter away. With radius 30 the rings run from 0 to 59.
        const std::vector<uint32_t> ramp = effect_common::BuildColorRamp(kSphereWhite, SphereColour, 2 * Radius);
        light.SetPicture(imaging::Picture());
        light.Cls();
        for (int32_t i = 0; i < 2 * Radius; ++i) light.Circle(px, py, i, ramp[size_t(i)]);
        light.SetPictureFromImage();
    });
    forms::Step([&] {
        shape_ops::LightOverShape(pic, mask, light);
        pic.SetPictureFromImage();
    });
    // Kept so that a change of colour or a return from the grid lights the sphere from the same
    // point.
    LightX = px;
    LightY = py;
    // Darkened: no sphere pixel stays white.
    forms::Step([&] {
        dark.SetPicture(imaging::Picture());
        dark.Cls();
        // The darkened pixels go to a second box first, and pic is then cleared and filled from
        // it.
        shape_ops::DarkenInto(pic, dark);
        pic.SetPicture(imaging::Picture());
        pic.Cls();
        basOrvikMain::CopyPictureByBitBlt(dark, pic);
        pic.SetPictureFromImage();
    });
    pic.Refresh();
}

// Draws the grid upright in box 2, puts it straight or turned into the visible box and makes the
// mask from what is seen there. The work boxes are emptied at the end, while the mask stays for
// OK.
void frmOrvikAddSphere::DrawSphereGrid() {
    BusyScope busy(*this);
    forms::BusyPointer hourglass;
    SizeWorkBoxes();
    for (int i = 0; i < 5; ++i) {
        picSphere[i].SetPicture(imaging::Picture());
        picSphere[i].Cls();
    }
    forms::PictureBox& grid = picSphere[2];
    // Box 2 also serves as the light's box in ReshadeAt, so its own colour is put back at the end.
    const uint32_t savedFore = grid.ForeColor;
    grid.ForeColor = SphereColour;
    const double cx = CentreX, cy = CentreY, r = Radius;
    grid.Circle(cx, cy, r, SphereColour);
    grid.Line(cx, cy - r, cx, cy + r, SphereColour);
    grid.Line(cx - r, cy, cx + r, cy, SphereColour);
    // Great circles through the ends of the horizontal diameter, then meridians through the top
    // and bottom: the aspect is the vertical semi-axis over the horizontal one.
    std::vector<double> flat, meridians;
    switch (cboDensity.ListIndex()) {
        case 0:
            // Five aspects, 0.2 to 1.0. The small allowance keeps the last one even if the
            // added-up single-precision value lands just above 1.
            for (float a = 0.2f; a <= 1.0f + 1e-6f; a += 0.2f) flat.push_back(a);
            meridians = {4.6, 2.2, 1.5, 1.2};
            break;
        case 2:
            flat = {0.3, 0.7};
            meridians = {1.5, 3.5};
            break;
        default:
            flat = {0.25, 0.5, 0.8};
            meridians = {3.5, 1.8, 1.2};
            break;
    }
    // The radius is the longer semi-axis: with r = 30, aspect 0.5 gives an ellipse 30 to each side
    // and 15 up and down.
    for (double a : flat) grid.Circle(cx, cy, r, SphereColour, forms::Surface::NoAngle, forms::Surface::NoAngle, a);
    // Above 1 the height stays at r and the width shrinks: r = 30 and aspect 1.5 give 20 to each
    // side.
    for (double a : meridians) grid.Circle(cx, cy, r, SphereColour, forms::Surface::NoAngle, forms::Surface::NoAngle, a);
    grid.SetPictureFromImage();

    forms::PictureBox& pic = picSphere[0];
    if (GridAngle != 0) {
        forms::PictureBox& turned = picSphere[3];
        filter_.RotatePic_To_Pic(grid, turned, picSphere[4], GridAngle, true, false, true, kSphereWhite, false);
        // Centres the turned picture. When it is larger than the visible box the offset is
        // negative, so equal margins are cut off: 230 against 300 gives -35.
        const int dx = basic::CLng(double(pic.InnerWidthPixels() - turned.InnerWidthPixels())) / 2;
        const int dy = basic::CLng(double(pic.InnerHeightPixels() - turned.InnerHeightPixels())) / 2;
        gdi::BitBlt(pic.hDC(), dx, dy, turned.InnerWidthPixels(), turned.InnerHeightPixels(), turned.hDC(), 0, 0,
                    gdi::SRCCOPY);
    } else {
        gdi::BitBlt(pic.hDC(), 0, 0, grid.InnerWidthPixels(), grid.InnerHeightPixels(), grid.hDC(), 0, 0, gdi::SRCCOPY);
    }
    pic.SetPictureFromImage();
    pic.Refresh();
    // The mask: white where the drawing is white, black elsewhere.
    forms::PictureBox& mask = picSphere[1];
    // The inside of the grid is white like the background, so the lines alone make up the shape.
    shape_ops::MaskOfWhite(pic, mask);
    mask.SetPictureFromImage();
    for (int i = 2; i < 5; ++i) {
        picSphere[i].SetPicture(imaging::Picture());
        picSphere[i].Cls();
    }
    grid.ForeColor = savedFore;
}

void frmOrvikAddSphere::SphereMouseUp(int button, float x, float y) {
    // The grid has no light, so clicks on it are ignored.
    if (Busy || cboSphereType.ListIndex() == 1 || button != forms::vbLeftButton) return;
    const int px = int(std::floor(x)), py = int(std::floor(y));
    if (ColourAtDC(picSphere[1].hDC(), px, py) != 0) {
        forms::MsgBox("Please click on the sphere.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    ReshadeAt(float(px), float(py));
}

void frmOrvikAddSphere::cmdOK_Click() {
    if (!Host || Busy) return;
    forms::PictureBox& pic = picSphere[0];
    forms::PictureBox& mask = picSphere[1];
    const int w = pic.InnerWidthPixels(), h = pic.InnerHeightPixels();
    // Changes the visible drawing itself, using the mask, before either box is cropped.
    shape_ops::BlackenOutsideMask(pic, mask);
    // A 6-pixel margin around the sphere when the square has room for it.
    int cw = w, ch = h, left = 0, top = 0;
    // With a box of 230 and radius 30 the crop is 72 wide and starts at 79. Without room for the
    // margin the whole box is handed over.
    if (w - 12 > 2 * Radius) {
        cw = ch = 2 * Radius + 12;
        left = (w - cw) / 2;
        top = (h - ch) / 2;
    }
    for (auto [from, to] : {std::pair{&pic, &Host->picTemp}, std::pair{&mask, &Host->picTempMask}}) {
        basOrvikMain::ClearPicBoxAndSize(*to, cw, ch);
        // Both boxes are cut at the same place, so the mask still fits the drawing.
        gdi::BitBlt(to->hDC(), 0, 0, cw, ch, from->hDC(), left, top, gdi::SRCCOPY);
        to->SetPictureFromImage();
    }
    CloseApplied();
}
