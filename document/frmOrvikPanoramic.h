// The floating overview of the active paint document: its whole image reduced to fit, with a red
// frame round the part the canvas shows. Dragging the frame scrolls the document; a right click
// outside it centres the view there. One instance at a time (the window's default instance),
// always on the active document of the main frame.
#pragma once

#include <cstdint>

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"

class frmOrvikPaint;
class ucViewport;

class frmOrvikPanoramic : public forms::Form {
public:
    frmOrvikPanoramic();

    // Shows the overview (not modal) for the active document; doc stands in for it when no main
    // frame is loaded. Closes itself at once when the document has no image.
    static void ShowFor(frmOrvikPaint& doc);
    static bool IsOpen();
    static void CloseIfOpen();
    static void RepaintIfOpen();

    // Paints the reduced image and the frame of the visible part again.
    void Repaint();

    // The surface the overview is drawn on and takes the mouse from (the whole inner area).
    forms::PictureBox picView{*this};

    // Geometry, in the overview's pixels, for tests and the mouse handling.
    int32_t ThumbLeft() const { return m_ThumbLeft; }
    int32_t ThumbTop() const { return m_ThumbTop; }
    int32_t ThumbWidth() const { return m_ThumbWidth; }
    int32_t ThumbHeight() const { return m_ThumbHeight; }
    const gdi::RECT& FrameRect() const { return m_FrameRect; }
    bool Dragging() const { return m_Dragging; }
    bool NoImage() const { return m_NoImage; }

    // Size limits of the window in twips: the first size, and one and a half times it.
    static constexpr int kMinWidth = 3765, kMinHeight = 2835;
    static constexpr int kMaxWidth = 5647, kMaxHeight = 4252;  // 5647.5 and 4252.5 rounded down
    static constexpr uint32_t kBackColor = 0xC0C0C0;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& Cancel) override;

private:
    ucViewport* Canvas() const;
    // Fits the image into the inner area and paints; false when there is nothing to fit.
    bool FitThumbnail(ucViewport& canvas);
    void FillThumbnailMargins();
    bool InsideFrame(int32_t x, int32_t y) const;
    // The drag position kept inside the thumbnail, as a confined pointer would be.
    void Confine(int32_t& x, int32_t& y) const;
    void picView_MouseDown(int Button, int Shift, float X, float Y);
    void picView_MouseMove(int Button, int Shift, float X, float Y);
    void picView_MouseUp(int Button, int Shift, float X, float Y);

    inline static frmOrvikPaint* s_ShownFor = nullptr;

    bool m_NoImage = false;
    bool m_PaintBusy = false;
    bool m_Clamping = false;
    int32_t m_ThumbLeft = 0, m_ThumbTop = 0, m_ThumbWidth = 0, m_ThumbHeight = 0;
    int32_t m_ImageWidth = 0, m_ImageHeight = 0;
    float m_RatioX = 0, m_RatioY = 0;
    gdi::RECT m_FrameRect{};
    int32_t m_DragX = -1, m_DragY = -1;
    bool m_Dragging = false, m_Confined = false;
    uint32_t m_SavedBackColor = kBackColor;
};
