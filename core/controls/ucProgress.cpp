// The progress bar: its properties, the done width and its painting.
#include "core/controls/ucProgress.h"

#include "platform/basic/numeric.h"

namespace {
// Draws a bar as two touching rectangles, done and rest, whose common edge is the value's share of
// the width. A new value, size or border runs through the same steps in the same order: compute
// the done width, set the rectangles, paint. A new colour only rebuilds its brush and repaints.
// The brushes are made from the stored colours, belong to the control and are released when it
// ends.
constexpr int32_t kBorderAndThickFrame = 0x840000;
constexpr int32_t kStaticClientWindowEdges = 0x20300;
constexpr unsigned kFrameChangedInPlace = 0x227;  // no move, size, z-order, owner z-order; frame changed
}  // namespace

ucProgress::ucProgress(forms::Form& host) : forms::UserControl(host) {}
ucProgress::ucProgress() = default;

ucProgress::~ucProgress() {
    // Called here because virtual calls still reach this class's overrides; from the base
    // destructor they no longer would.
    Terminate();
    DeleteBrushes();  // a bar that never started
}

void ucProgress::SetBorderStyle(int32_t v) {
    m_BorderStyle = v;
    PropertyChanged("BorderStyle");
    // The border goes first, since it can change the client area that the width and rectangles are
    // computed from.
    ApplyBorderStyle();
    ComputeDoneWidth();
    SetBarRects();
    PaintBar();
}

void ucProgress::SetBackColor(uint32_t v) {
    m_BackColor = v;
    PropertyChanged("BackColor");
    MakeBackBrush();
    PaintBar();
}

void ucProgress::SetForeColor(uint32_t v) {
    m_ForeColor = v;
    PropertyChanged("ForeColor");
    MakeForeBrush();
    PaintBar();
}

void ucProgress::SetMax(int32_t v) {
    // The new scale shows at the next value or resize.
    m_Max = v <= 0 ? 1 : v;
    PropertyChanged("Max");
}

void ucProgress::EnabledChanged() { PropertyChanged("Enabled"); }

void ucProgress::SetValue(int32_t v) {
    // The value is stored without limits, so one above Max gives a done width larger than the bar.
    m_Value = v;
    ComputeDoneWidth();
    // A stream of progress reports repaints only when the bar visibly grows.
    if (m_DoneWidth == m_LastPaintedWidth) return;
    m_LastPaintedWidth = m_DoneWidth;
    SetBarRects();
    PaintBar();
}

void ucProgress::ComputeDoneWidth() {
    const float inner = static_cast<float>(ScaleWidth());
    // Multiplying before dividing keeps the fraction: 200 pixels, value 25 and Max 100 give 5000 /
    // 100 = 50. Max is held at 1 or more wherever it is set, which keeps this division valid.
    m_DoneWidth = basic::IDiv(basic::CLng(static_cast<double>(inner) * m_Value), m_Max);
}

void ucProgress::SetBarRects() {
    const int32_t w = basic::CLng(ScaleWidth()), h = basic::CLng(ScaleHeight());
    gdi::SetRect(&m_DoneRect, 0, 0, m_DoneWidth, h);
    // FillRect leaves out the right edge, so starting the rest at m_DoneWidth gives neither a gap
    // nor an overlap.
    gdi::SetRect(&m_RestRect, m_DoneWidth, 0, w, h);
}

void ucProgress::PaintBar() {
    gdi::FillRect(hDC(), &m_DoneRect, m_ForeBrush);
    gdi::FillRect(hDC(), &m_RestRect, m_BackBrush);
    Refresh();
}

void ucProgress::MakeForeBrush() {
    // The control owns the brush, so the old handle must go before it is overwritten or each
    // colour change would leak one.
    if (m_ForeBrush) gdi::DeleteObject(m_ForeBrush);
    gdi::COLORREF c = 0;
    gdi::OleTranslateColor(m_ForeColor, &c);
    m_ForeBrush = gdi::CreateSolidBrush(c);
}

void ucProgress::MakeBackBrush() {
    if (m_BackBrush) gdi::DeleteObject(m_BackBrush);
    gdi::COLORREF c = 0;
    gdi::OleTranslateColor(m_BackColor, &c);
    m_BackBrush = gdi::CreateSolidBrush(c);
}

void ucProgress::DeleteBrushes() {
    if (m_ForeBrush) gdi::DeleteObject(m_ForeBrush);
    if (m_BackBrush) gdi::DeleteObject(m_BackBrush);
    // Clearing the handles makes a second call harmless, as happens when both termination and the
    // destructor come here.
    m_ForeBrush = nullptr;
    m_BackBrush = nullptr;
}

void ucProgress::ApplyBorderStyle() {
    // Style 0 has no edge, 1 a thin static edge and 2 a sunken client edge. Each case also clears
    // the bits of the others, and other values leave the window as it is.
    switch (m_BorderStyle) {
        case 0:
            ChangeWindowStyle(forms::GWL_STYLE, 0, kBorderAndThickFrame);
            ChangeWindowStyle(forms::GWL_EXSTYLE, 0, kStaticClientWindowEdges);
            break;
        case 1:
            ChangeWindowStyle(forms::GWL_STYLE, 0, kBorderAndThickFrame);
            ChangeWindowStyle(forms::GWL_EXSTYLE, forms::WS_EX_STATICEDGE, forms::WS_EX_CLIENTEDGE | forms::WS_EX_WINDOWEDGE);
            break;
        case 2:
            ChangeWindowStyle(forms::GWL_STYLE, 0, kBorderAndThickFrame);
            ChangeWindowStyle(forms::GWL_EXSTYLE, forms::WS_EX_CLIENTEDGE, forms::WS_EX_STATICEDGE | forms::WS_EX_WINDOWEDGE);
            break;
        default:
            break;
    }
}

void ucProgress::ChangeWindowStyle(int which, int32_t setBits, int32_t clearBits) {
    const int32_t old = GetWindowLong(which);
    // Bits are cleared before they are set, so a bit named in both arguments ends up set.
    SetWindowLong(which, (old & ~clearBits) | setBits);
    // Windows caches the frame, so a style change needs this call before it shows.
    SetWindowPos(0, 0, 0, 0, kFrameChangedInPlace);
}

void ucProgress::UserControl_Initialize() {
    // No division by zero before the settings arrive.
    if (m_Max == 0) m_Max = 1;
}

void ucProgress::UserControl_InitProperties() {
    m_BorderStyle = 1;
    m_BackColor = gdi::colour::kLightGrey;
    m_ForeColor = 0xC0;
    m_Max = 100;
    ApplyBorderStyle();
}

void ucProgress::UserControl_ReadProperties(forms::PropertyBag& PropBag) {
    m_BorderStyle = PropBag.ReadProperty("BorderStyle", int32_t{1});
    m_BackColor = PropBag.ReadProperty("BackColor", uint32_t{gdi::colour::kLightGrey});
    m_ForeColor = PropBag.ReadProperty("ForeColor", uint32_t{0xC0});
    SetEnabled(PropBag.ReadProperty("Enabled", true));
    m_Max = PropBag.ReadProperty("Max", int32_t{100});
    // A stored Max may hold any number, and zero would break the division in ComputeDoneWidth.
    if (m_Max < 1) m_Max = 1;
    ApplyBorderStyle();
    SetBarRects();
    MakeForeBrush();
    MakeBackBrush();
}

void ucProgress::UserControl_WriteProperties(forms::PropertyBag& PropBag) {
    // These defaults match the ones UserControl_ReadProperties falls back on and must be changed
    // together with them. The value itself is not saved.
    PropBag.WriteProperty("BorderStyle", m_BorderStyle, 1);
    PropBag.WriteProperty("BackColor", m_BackColor, gdi::colour::kLightGrey);
    PropBag.WriteProperty("ForeColor", m_ForeColor, 0xC0u);
    PropBag.WriteProperty("Enabled", Enabled(), true);
    PropBag.WriteProperty("Max", m_Max, 100);
}

void ucProgress::UserControl_Resize() {
    ComputeDoneWidth();
    SetBarRects();
    PaintBar();
}

void ucProgress::UserControl_MouseMove(int Button, int Shift, float X, float Y) {
    if (m_ToNotifyProgressMouseMove) NotifyProgressMouseMove.Raise();
}

void ucProgress::UserControl_Terminate() { DeleteBrushes(); }
