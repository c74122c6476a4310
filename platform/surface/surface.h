// The drawing surface of picture boxes, forms and user controls: a device context over its own
// 32-bit image with the scale the drawing methods use. Qt-free, so that image code can draw on
// surfaces without the widget toolkit.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/imaging/picture.h"

namespace forms {

constexpr int TwipsPerPixel = 15;
inline int PixelsToTwips(int px) { return px * TwipsPerPixel; }
// Twips to pixels rounds to nearest (halves away from zero), as the toolkit places controls.
inline int TwipsToPixels(int tw) { return tw >= 0 ? (tw + TwipsPerPixel / 2) / TwipsPerPixel : -((-tw + TwipsPerPixel / 2) / TwipsPerPixel); }

// Scale modes.
constexpr int vbUser = 0, vbTwips = 1, vbPoints = 2, vbPixels = 3, vbCharacters = 4, vbInches = 5,
              vbMillimeters = 6, vbCentimeters = 7;
// Show styles.
constexpr int Modeless = 0, Modal = 1;
constexpr int vbModeless = 0, vbModal = 1;
// Unload modes passed to QueryUnload.
constexpr int vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3,
              vbFormMDIForm = 4, vbFormOwner = 5;
// Check box values.
constexpr int vbUnchecked = 0, vbChecked = 1, vbGrayed = 2;
// Mouse buttons and shift bits.
constexpr int vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
constexpr int vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;

// The coordinate system of a drawing area: ScaleMode (twips, points, pixels, characters,
// inches, millimetres, centimetres) or a user scale over an area of device pixels.
class ScaleState {
public:
    explicit ScaleState(int mode) : scaleMode_(mode) {}
    virtual ~ScaleState() = default;

    // Size and origin of the area in the scale units.
    double ScaleWidth() const;
    double ScaleHeight() const;
    double ScaleLeft() const { return scaleMode_ == vbUser ? userLeft_ : 0; }
    double ScaleTop() const { return scaleMode_ == vbUser ? userTop_ : 0; }
    int ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int mode);
    // Scale x1, y1 - x2, y2: a user scale (ScaleMode becomes vbUser); no arguments resets to twips.
    void Scale(double x1, double y1, double x2, double y2);
    void Scale() { SetScaleMode(vbTwips); }
    void SetScaleWidth(double v);
    void SetScaleHeight(double v);
    void SetScaleLeft(double v);
    void SetScaleTop(double v);
    double ScaleX(double v, int from, int to) const;
    double ScaleY(double v, int from, int to) const;
    // Scale units to device pixels and back (positions).
    double ToPixelX(double x) const;
    double ToPixelY(double y) const;
    double FromPixelX(double px) const;
    double FromPixelY(double py) const;

protected:
    // The area in device pixels.
    virtual double AreaPixelsX() const = 0;
    virtual double AreaPixelsY() const = 0;
    // Twips of one device pixel: the screen's 15, finer on a printer's page.
    virtual double DeviceTwipsPerPixel() const { return TwipsPerPixel; }
    // The area in twips (a printer's paper, of which the page image is the rounded size).
    virtual double AreaTwipsX() const { return AreaPixelsX() * DeviceTwipsPerPixel(); }
    virtual double AreaTwipsY() const { return AreaPixelsY() * DeviceTwipsPerPixel(); }
    int scaleMode_;
    double userLeft_ = 0, userTop_ = 0, userWidth_ = 0, userHeight_ = 0;
};

// PaintPicture onto a device context: (part of) a source of srcW x srcH pixels stretched into
// (x, y, w, h) in the scale's units; the source part (sx, sy, sw, sh) is in the same units,
// measured on the source at the screen's 15 twips a pixel. NaN sizes mean the source's own
// size, a NaN origin 0; negative sizes mirror. Returns false when nothing was drawn.
bool PaintScaled(gdi::HDC dst, const ScaleState& scale, gdi::HDC src, int srcW, int srcH, double x, double y,
                 double w, double h, double sx, double sy, double sw, double sh, uint32_t rop, bool halftone);
// Where PaintScaled puts it: the destination and source rectangles in pixels, as the blit gets
// them (a negative extent mirrors). False when nothing would be drawn.
struct ScaledPlace {
    int x = 0, y = 0, w = 0, h = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0;
};
bool PlaceScaled(const ScaleState& scale, int srcW, int srcH, double x, double y, double w, double h, double sx,
                 double sy, double sw, double sh, ScaledPlace& out);

// A drawing surface: a device context over the box's own 32-bit top-down image, with the
// scale (ScaleMode, user scale) the drawing methods use.
class Surface : public ScaleState {
public:
    Surface() : ScaleState(vbPixels) {}
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Resizes the drawing surface (inner size in pixels); its content is kept where it fits
    // and the rest is the back colour.
    bool SetInnerSize(int width, int height);
    // Gives the surface an inner area of width x height pixels the way its owner sizes it (a
    // picture box through its outer size and border).
    virtual bool ResizeInnerPixels(int width, int height) { return SetInnerSize(width, height); }
    // The device context over the surface's image. Whoever takes it may draw: handing it out
    // counts as a change (ChangeCount) and first copies a kept picture out of the image. Take
    // it again for each drawing: a DC kept from before SetPictureFromImage and drawn on after
    // it would draw on the picture too.
    gdi::HDC hDC() const {
        Touch();
        return dc_;
    }
    int InnerWidthPixels() const { return width_; }
    int InnerHeightPixels() const { return height_; }
    // The pixels (top-down, 4 bytes each, stride = width * 4); null before the first size.
    const uint32_t* Bits() const { return bits_; }


    uint32_t BackColor = 0xFFFFFF;
    uint32_t ForeColor = 0x000000;
    uint32_t FillColor = 0x000000;
    int FillStyle = 1;   // 0 solid, 1 transparent, 2..7 hatches
    int DrawMode = 13;   // the binary draw modes, 13 = copy pen
    int DrawWidth = 1;
    int DrawStyle = 0;   // pen styles 0..6
    bool AutoRedraw = false;
    double CurrentX = 0, CurrentY = 0;

    // Clears to the back colour (and the picture), CurrentX/Y to 0.
    void Cls();
    // Line (x1, y1)-(x2, y2), color, B / BF. color < 0 uses ForeColor.
    void Line(double x1, double y1, double x2, double y2, int64_t color = -1, bool box = false, bool fill = false);
    // Line -(x2, y2) from CurrentX/Y.
    void LineTo(double x2, double y2, int64_t color = -1, bool box = false, bool fill = false) {
        Line(CurrentX, CurrentY, x2, y2, color, box, fill);
    }
    void PSet(double x, double y, int64_t color = -1);
    // Circle (x, y), radius, color, start, end, aspect. Angles in radians counter-clockwise
    // from 3 o'clock; a negative angle also draws the radius to that end (both negative: a
    // pie, filled by FillStyle). NaN angles mean the whole ellipse. The radius is along x
    // when aspect <= 1, else along y.
    void Circle(double x, double y, double radius, int64_t color = -1, double start = NoAngle, double end = NoAngle,
                double aspect = 1.0);
    static constexpr double NoAngle = __builtin_nan("");
    // Text at CurrentX/CurrentY in ForeColor with the surface's font; afterwards CurrentY moves
    // down a line and CurrentX back to the left (newLine), or CurrentX moves past the text.
    void Print(const std::string& text, bool newLine = true);
    double TextWidth(const std::string& text) const;
    double TextHeight(const std::string& text) const;
    std::string FontName = "MS Sans Serif";
    double FontSize = 8.25;  // points; a pixel is 15 twips (96 per inch)
    bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikethru = false;
    bool FontTransparent = true;
    // The colour at a point of the surface's own image; -1 outside.
    int64_t Point(double x, double y) const;
    // Shows the surface's image again.
    void Refresh();
    // A copy of the current image (the drawn content) as a picture; empty before the first size.
    imaging::Picture Image() const;

    // The Picture: assigning one draws it at the top-left of the surface (and again on Cls).
    void SetPicture(const imaging::Picture& pic);
    const imaging::Picture& Picture() const;
    // SetPicture(Image()) without the new bitmap and the copies: the drawn content becomes the
    // Picture. The surface's own image stands for it until something draws again; the copy
    // the picture then needs goes into a bitmap the surface keeps for it from one time to the
    // next. Picture() hands that bitmap out (and a later call starts a new one).
    void SetPictureFromImage();
    // What Picture() would answer, without handing the kept image out.
    bool HasPicture() const { return kept_ || !picture_.IsEmpty(); }
    imaging::Picture::Kind PictureKind() const { return kept_ ? imaging::Picture::Kind::Bitmap : picture_.kind(); }
    int PictureWidth() const { return kept_ ? keptW_ : picture_.Width(); }
    int PictureHeight() const { return kept_ ? keptH_ : picture_.Height(); }
    // Moves on whenever the pixels may have changed: the drawing methods, Cls, a new size or
    // picture, and every hDC() handed out.
    uint64_t ChangeCount() const { return changes_; }

    // PaintPicture pic, x1, y1, width1, height1, x2, y2, width2, height2, opcode: draws (part of)
    // a picture stretched into the rectangle, all in this surface's scale units (the source
    // part too, as the toolkit measures it). Omitted sizes (NaN) take the picture's size;
    // negative sizes mirror. The raster operation applies to bitmap pictures.
    static constexpr double Omitted = __builtin_nan("");
    void PaintPicture(const imaging::Picture& pic, double x1, double y1, double width1 = Omitted,
                      double height1 = Omitted, double x2 = Omitted, double y2 = Omitted, double width2 = Omitted,
                      double height2 = Omitted, uint32_t opcode = 0xCC0020);

protected:
    double AreaPixelsX() const override { return width_; }
    double AreaPixelsY() const override { return height_; }
    virtual void Invalidate() {}
    // Before the new picture is drawn (a picture box with AutoSize takes the picture's size).
    virtual void PictureChanged() {}
    // Draws the Picture at the top-left.
    void DrawPicture();
    // Before the pixels may change: a kept picture that only the image holds is copied out.
    void Touch() const;
    bool PaintMetafile(const imaging::Picture& pic, double x, double y, double w, double h, double sx, double sy,
                       double sw, double sh, uint32_t rop);
    gdi::HDC dc_ = nullptr;

private:
    // The DC's drawing reaches every pixel: no clip region, no moved origin.
    bool Unclipped() const;
    // Cls's pixels: the back colour, and the Picture over it.
    void ClearToPicture();
    void FreeKeep() const;

    gdi::HBITMAP bmp_ = nullptr;
    gdi::HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
    // An explicit Picture, or the kept image once Picture() handed it out.
    mutable imaging::Picture picture_;
    // The kept image (SetPictureFromImage): keptW_ x keptH_ pixels, in keep_ when keepValid_,
    // and in the surface's own image too while surfaceIsKept_ (nothing drew since, as far as
    // the surface can tell). keep_ stays for the next time while the picture is another one.
    mutable bool kept_ = false, keepValid_ = false, surfaceIsKept_ = false;
    int keptW_ = 0, keptH_ = 0;
    mutable gdi::HBITMAP keep_ = nullptr;
    mutable uint32_t* keepBits_ = nullptr;
    mutable int keepW_ = 0, keepH_ = 0;
    mutable uint64_t changes_ = 0;
};

}  // namespace forms
