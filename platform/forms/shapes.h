// The light-weight controls: the image, the shape and the line. They draw with gdi into any
// device context (RenderTo), which is also how their widgets paint, so that what they show can
// be checked pixel by pixel without a screen. Shapes and lines take no mouse input.
#pragma once

#include "platform/forms/forms.h"

namespace forms {

// Shows a picture. Without Stretch the control takes the picture's size; with Stretch the
// picture fills the control.
class Image : public Control {
public:
    explicit Image(Form& parent);
    ~Image() override;
    const imaging::Picture& Picture() const { return picture_; }
    void SetPicture(const imaging::Picture& pic);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    // 0 flat, 1 three-dimensional (the default); a tool box marks its chosen tool with it.
    int Appearance() const { return appearance_; }
    void SetAppearance(int v) { appearance_ = v; }
    // Draws the picture where the control stands in its container, shifted by the origin (the
    // device position of the container's top-left corner).
    void RenderTo(gdi::HDC dc, int originX = 0, int originY = 0) const;

    basic::Event<> Click, DblClick;
    // Button, Shift, X, Y in twips from the control's corner.
    MouseEvent MouseDown, MouseMove, MouseUp;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    void FitPicture();
    void Repaint();
    imaging::Picture picture_;
    bool stretch_ = false;
    int appearance_ = 1;
};

// Shape values.
constexpr int vbShapeRectangle = 0, vbShapeSquare = 1, vbShapeOval = 2, vbShapeCircle = 3,
              vbShapeRoundedRectangle = 4, vbShapeRoundedSquare = 5;
// Border styles of shapes and lines.
constexpr int vbTransparent = 0, vbBSSolid = 1, vbBSDash = 2, vbBSDot = 3, vbBSDashDot = 4,
              vbBSDashDotDot = 5, vbBSInsideSolid = 6;
// Back styles.
constexpr int vbBackTransparent = 0, vbBackOpaque = 1;
// Fill styles.
constexpr int vbFSSolid = 0, vbFSTransparent = 1, vbHorizontalLine = 2, vbVerticalLine = 3,
              vbUpwardDiagonal = 4, vbDownwardDiagonal = 5, vbCross = 6, vbDiagonalCross = 7;

// A rectangle, square, oval, circle or rounded figure inside the control's box. Squares and
// circles take the shorter side and stand in the middle of the box; the border always lies
// inside the box. Out-of-range values are ignored.
class ShapeControl : public Control {
public:
    explicit ShapeControl(Form& parent);
    ~ShapeControl() override;
    int Shape() const { return shape_; }
    void SetShape(int v);
    uint32_t BackColor() const { return backColor_; }
    void SetBackColor(uint32_t c);
    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int v);
    uint32_t BorderColor() const { return borderColor_; }
    void SetBorderColor(uint32_t c);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int v);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int v);  // 1 .. 8192 pixels; wider than 1 draws solid
    uint32_t FillColor() const { return fillColor_; }
    void SetFillColor(uint32_t c);
    int FillStyle() const { return fillStyle_; }
    void SetFillStyle(int v);
    void Move(int left, int top, int width, int height) override;
    using Control::Move;
    // Draws the shape where it stands in its container, shifted by the origin.
    void RenderTo(gdi::HDC dc, int originX = 0, int originY = 0) const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    void Repaint();
    int shape_ = vbShapeRectangle;
    uint32_t backColor_ = 0xFFFFFF, borderColor_ = 0x000000, fillColor_ = 0x000000;
    int backStyle_ = vbBackTransparent, borderStyle_ = vbBSSolid, borderWidth_ = 1, fillStyle_ = vbFSTransparent;
};
using Shape = ShapeControl;

// A line from (X1, Y1) to (X2, Y2) in twips of its container, both ends drawn. The control's
// box (Left, Top, Width, Height) follows the ends and the width; moving it moves the line.
class LineControl : public Control {
public:
    explicit LineControl(Form& parent);
    ~LineControl() override;
    int X1() const { return x1_; }
    int Y1() const { return y1_; }
    int X2() const { return x2_; }
    int Y2() const { return y2_; }
    void SetX1(int v) { SetEnds(v, y1_, x2_, y2_); }
    void SetY1(int v) { SetEnds(x1_, v, x2_, y2_); }
    void SetX2(int v) { SetEnds(x1_, y1_, v, y2_); }
    void SetY2(int v) { SetEnds(x1_, y1_, x2_, v); }
    void SetEnds(int x1, int y1, int x2, int y2);
    uint32_t BorderColor() const { return borderColor_; }
    void SetBorderColor(uint32_t c);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int v);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int v);
    void Move(int left, int top, int width, int height) override;
    using Control::Move;
    void RenderTo(gdi::HDC dc, int originX = 0, int originY = 0) const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    void UpdateBox();
    void Repaint();
    int x1_ = 0, y1_ = 0, x2_ = 1215, y2_ = 0;
    uint32_t borderColor_ = 0x000000;
    int borderStyle_ = vbBSSolid, borderWidth_ = 1;
};

}  // namespace forms
