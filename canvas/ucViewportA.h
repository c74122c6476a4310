// The read-only preview canvas that dialogs place where they show a picture: the public bitmap
// DIB at a whole-number zoom inside a picture box with scroll bars, with the pointer's image
// position and colour, a crosshair, a colour tooltip and right-click colour picking.
#pragma once

#include <array>
#include <cstdint>

#include "core/clsDIB.h"
#include "platform/basic/event.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/usercontrol.h"

class ucViewportA : public forms::UserControl {
public:
    explicit ucViewportA(forms::Form& host);
    ucViewportA();
    ~ucViewportA() override;

    // Hosts fill it, then call ViewportResize or ViewportPicPaint.
    clsDIB DIB;

    void ViewportResize();
    uint32_t ViewportBackColor() const { return m_ViewportBackColor; }
    void ViewportPicPaint();
    void GetScrollValues(int32_t& inXpos, int32_t& inYpos) const;
    int Magnify() const { return m_Magnify; }
    // Stored only: hosts call ViewportResize afterwards.
    void SetMagnify(int v) { m_Magnify = v; }
    void SetToNotifyViewportMouseClick(bool v) { m_ToNotifyViewportMouseClick = v; }
    void SetToNotifyViewportMouseMove(bool v) { m_ToNotifyViewportMouseMove = v; }
    void SetToReportRightClickDataInScrollMode(bool v) { m_ToReportRightClickDataInScrollMode = v; }
    void SetToMonitorXYdata(bool v) { m_ToMonitorXYdata = v; }
    void SetToShowXYlines(bool v) { m_ToShowXYlines = v; }
    void SetToShowPixelRGB(bool v);
    // -1 when DIB is empty or the point lies outside it.
    int32_t DIB_XY_Color(int32_t inX, int32_t inY) const;
    void SetScrollValues(int32_t inXpos, int32_t inYpos, bool inMoveBarButton = false, bool inToRepaint = false);
    void GetPicdispStartPos(int32_t& x1, int32_t& y1) const;
    void GetVisibleStartInfo(int32_t& x1, int32_t& y1) const;
    void CanvasEmpty();
    void ViewportCleanse();

    basic::Event<int32_t> DIBProgress;  // never raised
    basic::Event<> DIBProgressEnd;      // never raised
    basic::Event<> NotifyViewportMouseClick;
    basic::Event<> NotifyViewportMouseMove;
    basic::Event<int32_t, int32_t, int32_t> MonitorXYdata;
    basic::Event<int32_t, int32_t, int32_t, int32_t> NotifyClickData;

protected:
    void UserControl_Initialize() override;
    void UserControl_Resize() override;
    void UserControl_Click() override;
    void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
    void UserControl_Terminate() override;

private:
    // The canvas tests reach the state below through it (tests/canvas/viewport_test_util.h).
    friend struct ucViewportATestAccess;

    // Child controls, in stacking order (later ones lie above).
    forms::PictureBox picDisp;
    forms::PictureBox picJunction;
    forms::HScrollBar HsbDisp;
    forms::VScrollBar VsbDisp;

    // The scroll bars' thickness in pixels.
    static constexpr int ScrollBarPixels = 17;

    void Build();
    bool LayoutScrollBars();
    void PaintVisibleArea();
    void PaintMarginArea();
    void SetScrollSteps();
    void SyncScrollBars();
    void DrawXYlines(float X, float Y);
    void ScrollBarMoved(forms::ScrollBar& bar);
    void picDisp_MouseMove(int Button, int Shift, float X, float Y);
    void picDisp_MouseUp(int Button, int Shift, float X, float Y);

    int m_Magnify = 1;
    uint32_t m_ViewportBackColor = 0;
    int32_t m_CanvasMaxWidth = 0, m_CanvasMaxHeight = 0;
    int32_t m_ScrollX = 0, m_ScrollY = 0, m_ScrollMaxX = 0, m_ScrollMaxY = 0;
    int32_t m_PaintSrcLeft = 0, m_PaintSrcTop = 0, m_PaintSrcWidth = 0, m_PaintSrcHeight = 0;
    int32_t m_PaintDstLeft = 0, m_PaintDstTop = 0, m_PaintDstWidth = 0, m_PaintDstHeight = 0;
    bool m_ScrollSyncBusy = false;
    // What the margin was last painted for and the surface's change count after it.
    std::array<int64_t, 10> m_MarginPaintedFor{};
    uint64_t m_MarginPaintedAt = UINT64_MAX;
    bool m_PointerOverCanvas = false;
    bool m_ToNotifyViewportMouseClick = false, m_ToNotifyViewportMouseMove = false;
    bool m_ToReportRightClickDataInScrollMode = false, m_ToMonitorXYdata = false;
    bool m_ToShowPixelRGB = false, m_ToShowXYlines = false;
};
