// The canvas resize grips: eight small boxes around a canvas shown whole at 100 %; dragging one
// changes the size of the image itself, the old picture anchored opposite the dragged grip.
#include <algorithm>

#include "canvas/ucViewport.h"
#include "platform/basic/numeric.h"

namespace {
using forms::PixelsToTwips;
using forms::TwipsToPixels;
// Side of a grip box in pixels; placing, edge limits and frame fitting all use it to get from a
// grip's corner to the picture's edge.
constexpr int kGrip = 3;
using namespace gdi::colour;
// the pointer over each grip
constexpr int kGripPointer[8] = {forms::vbSizeNS,   forms::vbSizeWE,   forms::vbSizeNS,   forms::vbSizeWE,
                                 forms::vbSizeNWSE, forms::vbSizeNESW, forms::vbSizeNWSE, forms::vbSizeNESW};

// Rounds after the conversion to twips, so the half pixels of the middle grips are not rounded
// away beforehand.
int TwF(float px) { return basic::CLng(static_cast<double>(px) * forms::TwipsPerPixel); }
int16_t Int16(double v) { return basic::CInt(v); }
}  // namespace

// Each handler captures its grip's index, so eight boxes share three methods.
void ucViewport::WireGrips() {
    picGrip.ForEach([this](forms::PictureBox& g, int i) {
        g.MouseDown.Connect([this, i](int b, int s, float x, float y) { picGrip_MouseDown(i, b, s, x, y); });
        g.MouseMove.Connect([this, i](int b, int s, float x, float y) { picGrip_MouseMove(i, b, s, x, y); });
        g.MouseUp.Connect([this, i](int b, int s, float x, float y) { picGrip_MouseUp(i, b, s, x, y); });
    });
    shpDrag.SetShape(forms::vbShapeRectangle);
    shpDrag.SetBorderColor(kLightGrey);
    shpDrag.SetBorderWidth(1);
    shpDrag.SetFillStyle(forms::vbFSTransparent);
    shpDrag.SetBackStyle(forms::vbBackTransparent);
    // Only the thickness of 30 twips lasts; FitDragFrameToGrips sets the length to that of the
    // frame.
    picVisualVertical.Move(0, 0, 30, 240);
    picVisualHorizontal.Move(0, 0, 240, 30);
    for (auto* p : {&picVisualVertical, &picVisualHorizontal}) {
        p->BackColor = kLightGrey;
        p->Cls();
    }
}

// 0 allows all eight grips, 1 only the four in the middle of the edges, 2 none; anything else
// becomes 0. ShowGrips(true) is only a request, which ShowGrips refuses while the view does not
// suit.
void ucViewport::SetGripsForViewportResizeByDragging(int32_t v) {
    m_GripsForViewportResizeByDragging = (v < 0 || v > 2) ? 0 : v;
    if (m_GripsForViewportResizeByDragging != 2) {
        ShowGrips(true);
        ViewportResize();
    } else if (picGrip[0].Visible()) {
        ShowGrips(false);
    }
}

// Indices 0 to 3 are the top, right, bottom and left middles; 4 to 7 are the corners clockwise
// from top left. The boxes touch the picture from outside: with the picture at 10 and 200 wide,
// the left grips stand at 7, the right ones at 210 and the middle ones at 108.5.
void ucViewport::PlaceGrips() {
    const float Lc = static_cast<float>(TwipsToPixels(picDisp.Left()));
    const float Tc = static_cast<float>(TwipsToPixels(picDisp.Top()));
    const float Wc = static_cast<float>(picDisp.InnerWidthPixels()), Hc = static_cast<float>(picDisp.InnerHeightPixels());
    const float g = kGrip;
    const float left[8] = {Lc + (Wc - g) / 2, Lc + Wc, Lc + (Wc - g) / 2, Lc - g, Lc - g, Lc + Wc, Lc + Wc, Lc - g};
    const float top[8] = {Tc - g, Tc + (Hc - g) / 2, Tc + Hc, Tc + (Hc - g) / 2, Tc - g, Tc - g, Tc + Hc, Tc + Hc};
    for (int i = 0; i < 8; ++i) {
        // The drag works from these pixel values, fractions included, not from the positions of
        // the controls; both must be changed together.
        GripLeft[i] = left[i];
        GripTop[i] = top[i];
        picGrip[i].Move(TwF(left[i]), TwF(top[i]));
    }
}

// The size test needs both sides under 6, so an image of 5 x 100 can still show grips.
void ucViewport::ShowGrips(bool show) {
    bool eff = show;
    if (VsbDisp.Visible() || HsbDisp.Visible() || m_FitInView != 0 || m_Magnify != 1 || m_RegionMoveReady ||
        (DIB.DIBWidth() < 6 && DIB.DIBHeight() < 6) || m_GripsForViewportResizeByDragging == 2)
        eff = false;
    // Refused or hidden grips take the frame and its strips with them.
    if (!eff) ShowDragFrame(false);
    for (int i = 0; i < 8; ++i) {
        bool v = eff;
        if (m_GripsForViewportResizeByDragging == 1 && i >= 4) v = false;
        if (m_GripsForViewportResizeByDragging == 2) v = false;
        picGrip[i].SetVisible(v);
    }
}

// Derives the frame from the corner grips, one pixel outside the picture on each side. A 200 x 100
// picture at (10,10) has grips at 7, 210 and 110, so L and T are 9, W is 202 and H is 102. This is
// why the callers subtract 2 to get the image size.
void ucViewport::FitDragFrameToGrips() {
    const float g = kGrip;
    int16_t L = Int16(GripLeft[4] + g - 1), T = Int16(GripTop[5] + g - 1);
    if (L < 0) L = 0;
    if (T < 0) T = 0;
    // Taken from L and T after they are limited to 0, so that limit does not shift the right and
    // bottom edges.
    int16_t W = Int16(GripLeft[5] - L + 1), H = Int16(GripTop[6] - T + 1);
    if (W < 14) W = 14;
    if (H < 14) H = 14;
    shpDrag.Move(PixelsToTwips(L), PixelsToTwips(T), PixelsToTwips(W), PixelsToTwips(H));
    forms::DoEvents();  // the frame shows at once
    picVisualVertical.Move(picVisualVertical.Left(), PixelsToTwips(T), picVisualVertical.Width(), PixelsToTwips(H));
    picVisualHorizontal.Move(PixelsToTwips(L), picVisualHorizontal.Top(), PixelsToTwips(W),
                             picVisualHorizontal.Height());
    // Each helper changes one coordinate only; the other, and the length, were set just above.
    auto hor = [this](double top) { picVisualHorizontal.Move(picVisualHorizontal.Left(), PixelsToTwips(Int16(top))); };
    auto ver = [this](double left) { picVisualVertical.Move(PixelsToTwips(Int16(left)), picVisualVertical.Top()); };
    // Puts a strip on each edge being dragged: one for an edge grip, two for a corner. Kind 0
    // moves none, and both are hidden below.
    switch (GripDragKind) {
    case 1: hor(GripTop[0] + g - 1); break;
    case 2: ver(GripLeft[1]); break;
    case 3: hor(GripTop[2]); break;
    case 4: ver(GripLeft[3] + g - 1); break;
    case 5: hor(GripTop[4] + g - 1); ver(GripLeft[4] + g - 1); break;
    case 6: hor(GripTop[5] + g - 1); ver(GripLeft[5] + g - 3); break;
    case 7: hor(GripTop[6] + g - 3); ver(GripLeft[6] + g - 3); break;
    case 8: hor(GripTop[7] + g - 3); ver(GripLeft[7] + g - 1); break;
    default: break;
    }
    const int k = GripDragKind;
    picVisualHorizontal.SetVisible(k == 1 || k == 3 || (k >= 5 && k <= 8));
    picVisualVertical.SetVisible(k == 2 || k == 4 || (k >= 5 && k <= 8));
}

// Showing brings up only the rectangle, because which strips belong to it depends on the grip;
// FitDragFrameToGrips shows them at the first accepted move. Hiding removes all three.
void ucViewport::ShowDragFrame(bool show) {
    shpDrag.SetVisible(show);
    if (!show) {
        picVisualVertical.SetVisible(false);
        picVisualHorizontal.SetVisible(false);
    }
}

void ucViewport::picGrip_MouseDown(int Index, int, int, float X, float Y) {
    // The crosshair goes with its readout.
    if (XYlinesDrawn) {
        // Done before the checks below, so a press that starts no drag also removes the crosshair.
        picDisp.Cls();
        XYlinesDrawn = false;
        DispMeasureClear.Raise();
    }
    // Only an unzoomed image shown whole, with no fit and no floating region, resizes by its grips.
    if (m_SuspendCanvasResizeByEdgeDragging || HasScrollBarVisible() || m_FitInView != 0 || m_Magnify != 1 ||
        m_RegionMoveReady || !DIB.DIBhDIB() || !picDisp.HasPicture())
        return;
    if (Index + 1 > 8 || Index + 1 < 1) {
        GripDragKind = 0;
        return;
    }
    // One more than the index, so that 0 can mean that no grip is held.
    GripDragKind = static_cast<int16_t>(Index + 1);
    GripDragStartX = X;
    GripDragStartY = Y;
    // Removes the frame's one-pixel margin on both sides. The frame is not refitted here, so it
    // must already match the grips. A release without a move uses these values as the new size.
    DragResizeWidth = basic::CLng(TwipsToPixels(shpDrag.Width()) - 2.0);
    DragResizeHeight = basic::CLng(TwipsToPixels(shpDrag.Height()) - 2.0);
    NotifyDragResizeProforma.Raise(DragResizeWidth, DragResizeHeight);
    ShowDragFrame(true);
    // Until this is set, moves over a grip change only its pointer.
    GripDragging = true;
}

// Works out where the grip would go, limits or refuses that, moves all grips of the affected edges
// and then refits the frame. A refused move returns early with the grips as they were, and the
// drag stays active.
void ucViewport::picGrip_MouseMove(int Index, int, int, float X, float Y) {
    if (Index < 0 || Index > 7) return;
    forms::PictureBox& grip = picGrip[Index];
    try {
        // Without an image the grips have no sizing pointer.
        if (!DIB.DIBhDIB() || !picDisp.HasPicture()) {
            grip.SetMousePointer(forms::vbDefault);
            return;
        }
        grip.SetMousePointer(kGripPointer[Index]);
        if (!GripDragging) return;
        // X and Y count from the grip's own corner. Once the grip has caught up with the pointer
        // they equal the start values again, and nothing is left to do.
        if (X == GripDragStartX && Y == GripDragStartY) return;
        // Each edge stays inside the view and at least 15 pixels from the opposite one; the pointer turns to
        // an arrow where an edge stops.
        const float g = kGrip;
        const float sw = static_cast<float>(ViewportScaleWidth()), sh = static_cast<float>(ViewportScaleHeight());
        // The old position plus the pointer's travel within the grip: a grip at 210 pressed at 1
        // with the pointer now at 6 goes to 215.
        const float candTop = GripTop[Index] + Y - GripDragStartY;
        const float candLeft = GripLeft[Index] + X - GripDragStartX;
        auto arrow = [&grip] { grip.SetMousePointer(forms::vbDefault); };
        // The rules may change their argument to keep it in the view; the result tells whether the
        // edge may move at all.
        auto topRule = [&](float& t) {
            if (t < 0) {
                t = 0;
                arrow();
            }
            // With the bottom grip at 110, t = 91 leaves 15 and passes, while t = 92 leaves 14 and
            // is refused.
            return basic::CLng(GripTop[2] - (g + t + 1)) > 14;
        };
        auto bottomRule = [&](float& t) {
            if (t > sh - 1) {
                t = sh - 1;
                arrow();
            }
            return basic::CLng(t - (GripTop[0] + g + 1)) > 14;
        };
        auto rightRule = [&](float& l) {
            if (l > sw - 1) {
                l = sw - 1;
                arrow();
            }
            return basic::CLng(l - (GripLeft[3] + g + 1)) > 14;
        };
        // Unlike the other rules this one never refuses; it holds the edge at its limit instead.
        auto leftRule = [&](float& l) {
            if (l < 0) {
                l = 0;
                arrow();
            } else {
                // Measured from the right edge of picDisp, which this drag does not resize before
                // release. With the picture at 10 and 200 wide, the limit is 210 - 16 - 3 = 191.
                const float most =
                    static_cast<float>(TwipsToPixels(picDisp.Left()) + picDisp.InnerWidthPixels() - 16) - g;
                if (l > most) l = most;
            }
            return true;
        };
        // a middle grip follows only while the pointer stays near its edge of the frame
        if (Index <= 3) {
            const float L = static_cast<float>(TwipsToPixels(shpDrag.Left()));
            const float T = static_cast<float>(TwipsToPixels(shpDrag.Top()));
            const float R = L + TwipsToPixels(shpDrag.Width()), B = T + TwipsToPixels(shpDrag.Height());
            const float px = GripLeft[Index] + X, py = GripTop[Index] + Y;
            bool in = false;
            switch (Index) {
            // The pointer may stray 7 pixels to either side of the edge, less towards a nearer
            // view border, and must keep 5 pixels from the corners. With T = 9 it may be from 2 to
            // 16; with T = 4, from 0 to 11.
            case 0: in = py >= T - std::min(7.0f, T) && py <= T + 7 && px >= L + 5 && px <= R - 5; break;
            case 2: in = py >= B - 7 && py <= B + std::min(7.0f, sh - B) && px >= L + 5 && px <= R - 5; break;
            case 1: in = px >= R - 7 && px <= R + std::min(7.0f, sw - R) && py >= T + 5 && py <= B - 5; break;
            case 3: in = px >= L - std::min(7.0f, L) && px <= L + 7 && py >= T + 5 && py <= B - 5; break;
            default: break;
            }
            // Only this move is dropped; the grip follows again once the pointer is back near the
            // edge.
            if (!in) {
                arrow();
                return;
            }
        }
        // The dragged grip moves, and with it the grips on the same edge.
        auto setTop = [this](std::initializer_list<int> grips, float t) {
            // The stored position and the control change together, since the next move starts from
            // the stored one.
            for (int i : grips) {
                GripTop[i] = t;
                picGrip[i].Move(picGrip[i].Left(), TwF(t));
            }
        };
        auto setLeft = [this](std::initializer_list<int> grips, float l) {
            for (int i : grips) {
                GripLeft[i] = l;
                picGrip[i].Move(TwF(l), picGrip[i].Top());
            }
        };
        float t = candTop, l = candLeft;
        bool topChanged = false, leftChanged = false;
        // An edge grip takes the two corners of its edge along, so the corner grips always
        // describe the whole frame for FitDragFrameToGrips.
        switch (GripDragKind) {
        case 1:
            if (!topRule(t)) return;
            setTop({0, 4, 5}, t);
            topChanged = true;
            break;
        case 2:
            if (!rightRule(l)) return;
            setLeft({1, 5, 6}, l);
            leftChanged = true;
            break;
        case 3:
            if (!bottomRule(t)) return;
            setTop({2, 6, 7}, t);
            topChanged = true;
            break;
        case 4:
            if (!leftRule(l)) return;
            setLeft({3, 4, 7}, l);
            leftChanged = true;
            break;
        case 5: case 6: case 7: case 8: {
            const bool upper = GripDragKind == 5 || GripDragKind == 6;
            const bool lefty = GripDragKind == 5 || GripDragKind == 8;
            const bool okT = upper ? topRule(t) : bottomRule(t);
            const bool okL = lefty ? leftRule(l) : rightRule(l);
            // The two edges of a corner are judged separately: if one is refused, the other still
            // follows.
            if (!okT && !okL) return;
            // Indexed by GripDragKind - 5: the dragged corner first, then the other grips on its
            // horizontal edge here and on its vertical edge below.
            static const std::initializer_list<int> tops[4] = {{4, 0, 5}, {5, 0, 4}, {6, 2, 7}, {7, 2, 6}};
            static const std::initializer_list<int> lefts[4] = {{4, 3, 7}, {5, 1, 6}, {6, 1, 5}, {7, 3, 4}};
            if (okT) setTop(tops[GripDragKind - 5], t);
            if (okL) setLeft(lefts[GripDragKind - 5], l);
            // Set even if only one edge moved; working out an unchanged middle again gives the
            // same value.
            topChanged = leftChanged = true;
            break;
        }
        default: return;
        }
        // The middle grips stay at the middle of their edges.
        if (topChanged) {
            // Agrees with PlaceGrips: corner grips at 7 and 110 give 58.5, and so does a picture
            // at 10 that is 100 high.
            const float mid = GripTop[5] + (GripTop[6] - GripTop[5]) / 2;
            setTop({1, 3}, mid);
        }
        if (leftChanged) {
            const float mid = GripLeft[4] + (GripLeft[5] - GripLeft[4]) / 2;
            setLeft({0, 2}, mid);
        }
        // The frame follows the grips; the hosts are told the size it proposes.
        FitDragFrameToGrips();
        // Must follow the fitting, as it reads the new frame. With the frame's left at 9 and the
        // right grip moved from 210 to 215, the frame is 207 wide and the proposed width 205.
        DragResizeWidth = basic::CLng(TwipsToPixels(shpDrag.Width()) - 2.0);
        DragResizeHeight = basic::CLng(TwipsToPixels(shpDrag.Height()) - 2.0);
        NotifyDragResizeProforma.Raise(DragResizeWidth, DragResizeHeight);
    } catch (...) {
        // the drag goes on with the next move
    }
}

// Tests the conditions afresh, as the state may have changed since the press. For the room in the
// view, one side with more than 4 pixels to spare is enough.
void ucViewport::picGrip_MouseUp(int, int, int, float, float) {
    // A resize needs the hand tool, an unzoomed image of at least 16 x 16 shown whole and smaller than
    // the view, and a pressed grip.
    const bool ok = !m_SuspendCanvasResizeByEdgeDragging && m_GripsForViewportResizeByDragging != 2 &&
                    !HsbDisp.Visible() && !VsbDisp.Visible() && m_CanvasOp == CanvasOpHandScroll && m_FitInView == 0 &&
                    m_Magnify == 1 && DIB.DIBWidth() >= 16 && DIB.DIBHeight() >= 16 &&
                    (DIB.DIBHeight() < ViewportScaleHeight() - 4 || DIB.DIBWidth() < ViewportScaleWidth() - 4);
    if (ok && GripDragKind != 0) {
        // The image takes the frame's size on white; what it had stays at the corner opposite the dragged
        // edges.
        const int32_t w0 = picDisp.InnerWidthPixels(), h0 = picDisp.InnerHeightPixels();
        const int32_t W = DragResizeWidth, H = DragResizeHeight;
        // An unchanged size skips the rebuild, but NotifyDragResize is still raised below.
        if ((W != w0 || H != h0) && W > 0 && H > 0) {
            picDisp.SetPicture({});
            picDisp.ResizeInnerPixels(W, H);
            forms::DoEvents();
            picDisp.Line(0, 0, W - 1, H - 1, 0xFFFFFF, true, true);
            picDisp.SetPictureFromImage();
            // Positive when the image grows. Dragging the top edge of a 100 high image up by 20
            // gives dH = 20, and the old rows start at 20. Shrinking by 20 gives -20, which cuts
            // the top 20 rows off. Kinds 2, 3 and 7 keep the old picture at (0,0).
            const int32_t dW = W - w0, dH = H - h0;
            int32_t ox = 0, oy = 0;
            switch (GripDragKind) {
            case 1: oy = dH; break;
            case 4: ox = dW; break;
            case 5: ox = dW; oy = dH; break;
            case 6: oy = dH; break;
            case 8: ox = dW; break;
            default: break;
            }
            // DIB still holds the old picture here, so this copy must come before DIB is created
            // anew; the finished picture is then copied back into it.
            gdi::BitBlt(picDisp.hDC(), ox, oy, w0, h0, DIB.DIBhDC(), 0, 0, gdi::SRCCOPY);
            picDisp.SetPictureFromImage();
            DIB.CreateBlankDIB(W, H, 32, 0xFFFFFF, false, true);
            gdi::BitBlt(DIB.DIBhDC(), 0, 0, W, H, picDisp.hDC(), 0, 0, gdi::SRCCOPY);
            DIB.DIBhasAlpha(false);
            // Comes last, so that the view is laid out for the new image size.
            ViewportResize();
        }
        NotifyDragResize.Raise();
    }
    // Runs on every release, also when the resize was refused, so no drag outlives the button.
    GripDragKind = 0;
    ShowDragFrame(false);
    GripDragging = false;
}
