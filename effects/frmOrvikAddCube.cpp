// The Add Cube dialog's lists and scroll bars, the drawing, and the hand-over of the cropped
// drawing and its mask.
#include "effects/frmOrvikAddCube.h"

#include <algorithm>
#include <string>

#include "app/basOrvikMain_windows.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlacePixels;

// Turns three side lengths and one angle into a drawn box and passes it, cropped and with a mask,
// to the host. Side and angle handlers fill Model and CurrentAngle, note the angle pair in
// LastPair and end in DrawCube, which paints PicCube[0]. Each angle has a list and a scroll bar
// that set one another, with Busy held so that the echo is ignored. PicCube[1] stays hidden and
// gets its mask when OK is pressed.
constexpr int kCubeClientW = 430, kCubeClientH = 372;
constexpr int kCubePictureTwips = 4050;
constexpr uint32_t kCubeWhite = 0xFFFFFF;

// The largest side: 72, or the canvas's smaller side less 17 below 72.
int LargestSide(int32_t w, int32_t h) {
    const int smaller = std::min(w, h);
    // A canvas of 60 by 100 allows 60 - 17 = 43. A smaller side of 24 gives 7, the first number
    // Form_Load puts in the lists, so 24 is the least canvas side that leaves a choice.
    return smaller < 72 ? smaller - 17 : 72;
}

}  // namespace

frmOrvikAddCube::frmOrvikAddCube() {
    DesignWindow("frmOrvikAddCube", "Add Cube", forms::TitleBar::NoControlBox, kCubeClientW, kCubeClientH);
    BorderStyle = 3;

    for (int i = 0; i < 2; ++i) {
        // Index 1 is the row above the picture and index 0 the row below it; the same index goes
        // to TurnFaces as the pair.
        const int y = i == 1 ? 8 : 310;
        PlacePixels(cboAngle[i], 8, y - 2, 60, 21);
        cboAngle[i].Style = 2;
        PlacePixels(hsbAngle[i], 74, y, 204, 17);
        hsbAngle[i].SetMin(0);
        hsbAngle[i].SetMax(360);
        hsbAngle[i].SetSmallChange(1);
        hsbAngle[i].SetLargeChange(10);
        cboAngle[i].Click.Connect([this, i] { AngleClick(i); });
        // Dragging the thumb turns the box as it goes.
        hsbAngle[i].Change.Connect([this, i] { AngleChange(i); });
        hsbAngle[i].Scroll.Connect([this, i] { AngleChange(i); });
    }
    for (int i = 0; i < 2; ++i) {
        forms::PictureBox& p = PicCube[i];
        p.Move(forms::PixelsToTwips(8), forms::PixelsToTwips(32), kCubePictureTwips, kCubePictureTwips);
        p.BackColor = kCubeWhite;
        p.SetScaleMode(forms::vbPixels);
        p.AutoRedraw = true;
    }
    PicCube[1].SetVisible(false);

    const char* sides[] = {"Side 1", "Side 2", "Side 3"};
    forms::ComboBox* lists[] = {&cboWidth, &cboDepth, &cboHeight};
    for (int i = 0; i < 3; ++i) {
        PlacePixels(lblSide[i], 292, 34 + i * 44, 120, 16);
        lblSide[i].SetCaption(sides[i]);
        lblSide[i].BackStyle = 0;
        PlacePixels(*lists[i], 292, 50 + i * 44, 80, 21);
        lists[i]->Style = 2;
        // One handler serves the three lists because it reads all three sides again.
        lists[i]->Click.Connect([this] { SideClick(); });
    }
    for (int i = 0; i < 2; ++i) {
        PlacePixels(cmdZoom[i], 292, 176 + i * 30, 120, 26);
        cmdZoom[i].SetCaption(i == 0 ? "Zoom In" : "Zoom Out");
        cmdZoom[i].Click.Connect([this, i] { Zoom(i); });
    }
    PlacePixels(cmdOK, 292, 244, 120, 28);
    cmdOK.SetCaption("OK");
    cmdOK.SetDefault(true);
    PlacePixels(cmdCancel, 292, 278, 120, 28);
    cmdCancel.SetCaption("Cancel");
    cmdCancel.SetCancel(true);
    PlacePixels(lblRemarks, 8, 334, kCubeClientW - 16, 34);
    lblRemarks.BackStyle = 0;
    lblRemarks.WordWrap = true;
    cmdOK.Click.Connect([this] { cmdOK_Click(); });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
}

void frmOrvikAddCube::Form_Load() {
    {
        // Filling the lists must not start a drawing: the trig tables and the model are not ready
        // until later in this block.
        BusyScope busy(*this);
        CentreOnScreen();
        PicCube[1].Move(PicCube[0].Left(), PicCube[0].Top(), PicCube[0].Width(), PicCube[0].Height());
        const int n = LargestSide(CanvasWidth(), CanvasHeight());
        // The lists start at 7, so position 17 is side 24; on a smaller canvas position 0 picks
        // side 7.
        const int index = n == 72 ? 17 : 0;
        for (forms::ComboBox* list : {&cboWidth, &cboDepth, &cboHeight}) FillNumbers(*list, 7, n, 1, index);
        FillNumbers(cboAngle[0], 0, 360, 1, 45);
        FillNumbers(cboAngle[1], 0, 360, 1, 0);
        // Half the box's width in pixels: at 15 twips a pixel, 4050 twips are 270 pixels and the
        // centre is 135.
        ProjectionCentre = basic::CInt(PicCube[0].Width() / double(forms::TwipsPerPixel) / 2);
        for (cube_model::CubeFace& f : Model) f.lastVertex = 3;
        trig_ = cube_model::BuildTrigTables();
        SetUpCubeModel();
        lblRemarks.SetCaption(std::string("Note:  Set dimension and angle, then click OK.  You can set") +
                              " patterns and colors to sides of cube when return to main screen.");
    }
    LastPair = 0;
    // Makes the first drawing, and so has to come after the block that holds Busy, which would
    // make it return at once.
    AngleClick(0);
}

void frmOrvikAddCube::SetUpCubeModel() {
    auto side = [](const forms::ComboBox& list) { return basic::CInt(basic::Val(list.Text())); };
    cube_model::SetUpCubeModel(Model, side(cboWidth), side(cboDepth), side(cboHeight));
}

// Draws from Model and CurrentAngle as they stand, so a caller brings both up to date first. The
// turned faces are projected around ProjectionCentre, and those that ProjectVisible returns are
// painted.
void frmOrvikAddCube::DrawCube(int pair) {
    forms::PictureBox& pic = PicCube[0];
    pic.SetPicture(imaging::Picture());
    pic.Cls();
    const cube_model::Faces view = cube_model::TurnFaces(Model, trig_, pair, CurrentAngle);
    cube_model::DrawFaces(pic.hDC(), cube_model::ProjectVisible(view, ProjectionCentre), 0x000000);
    pic.Refresh();
}

void frmOrvikAddCube::SideClick() {
    if (Busy) return;
    SetUpCubeModel();
    // The angle comes from the pair used last; the other pair's setting is not combined with it.
    CurrentAngle = hsbAngle[LastPair].Value();
    DrawCube(LastPair);
}

void frmOrvikAddCube::AngleClick(int i) {
    if (Busy) return;
    SetUpCubeModel();
    CurrentAngle = basic::Val(cboAngle[i].Text());
    if (CurrentAngle == 360) {
        // 360 is 0: the list goes back to "0", which runs this handler again.
        CurrentAngle = 0;
        cboAngle[i].SetListIndex(0);
        // The nested run has already drawn the cube at 0, so going on would draw it a second time.
        return;
    }
    {
        // Without Busy the scroll bar's Change would run AngleChange, which would set the list
        // again.
        BusyScope busy(*this);
        hsbAngle[i].SetValue(int(CurrentAngle));
    }
    LastPair = i;
    DrawCube(i);
}

void frmOrvikAddCube::AngleChange(int i) {
    if (Busy) return;
    if (hsbAngle[i].Value() == 360) {
        hsbAngle[i].SetValue(0);
        return;
    }
    {
        BusyScope busy(*this);
        // The list holds 0 to 360 in steps of 1, so an angle is also its own list position.
        cboAngle[i].SetListIndex(hsbAngle[i].Value());
    }
    CurrentAngle = hsbAngle[i].Value();
    LastPair = i;
    DrawCube(i);
}

void frmOrvikAddCube::Zoom(int i) {
    // Model is not rebuilt here: the new sides reach it through the lists' Click, which runs
    // SideClick, before the cube is drawn again.
    for (forms::ComboBox* list : {&cboWidth, &cboDepth, &cboHeight}) StepList(*list, i == 0);
    DrawCube(LastPair);
}

void frmOrvikAddCube::cmdOK_Click() {
    if (!Host) return CancelDialog();
    forms::BusyPointer hourglass;
    forms::PictureBox& pic = PicCube[0];
    forms::PictureBox& mask = PicCube[1];
    const int w = pic.InnerWidthPixels(), h = pic.InnerHeightPixels();
    forms::Step([&] {
        pic.SetPictureFromImage();
        if (mask.InnerWidthPixels() != w || mask.InnerHeightPixels() != h) mask.ResizeInnerPixels(w, h);
        mask.BackColor = kCubeWhite;
        mask.SetPicture(imaging::Picture());
        mask.Cls();
    });
    // The drawing on black, its shape black on white in the mask.
    shape_ops::MaskOfWhite(pic, mask);
    // Needs the finished mask, which tells which pixels of the drawing turn black.
    shape_ops::BlackenOutsideMask(pic, mask);
    // The crop is measured on the mask and used for both pictures, so they stay aligned pixel for
    // pixel.
    const cube_model::Crop crop = cube_model::CropAroundInk(shape_ops::BoundsOfInk(mask), w, h,
                                                            CanvasWidth(), CanvasHeight());
    const int cw = crop.width, ch = crop.height, left = crop.left, top = crop.top;
    for (auto [from, to] : {std::pair{&pic, &Host->picTemp}, std::pair{&mask, &Host->picTempMask}}) {
        // The init captures are needed because a lambda cannot capture structured bindings by name
        // before C++20.
        forms::Step([&, from = from, to = to] {
            basOrvikMain::ClearPicBoxAndSize(*to, cw, ch);
            gdi::BitBlt(to->hDC(), 0, 0, cw, ch, from->hDC(), left, top, gdi::SRCCOPY);
            to->SetPictureFromImage();
        });
    }
    CloseApplied();
}
