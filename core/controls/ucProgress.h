// The program's progress bar: the done part in one colour, the rest in another, inside an
// optional thin edge. Hosts assign the bar itself (its default property is `value`).
#pragma once

#include <cstdint>

#include "platform/basic/event.h"
#include "platform/forms/usercontrol.h"
#include "platform/gdi/gdi.h"

// Keeps a value, its scale, two colours and a border style, and shows them as a two-part bar on a
// forms::UserControl surface. The setters store a property and then refresh what depends on it,
// while the protected overrides handle the control's start, loading, saving, resizing and end.
// Painting uses the cached width, rectangles and brushes, so these have to be brought up to date
// first.
class ucProgress : public forms::UserControl {
public:
    explicit ucProgress(forms::Form& host);
    ucProgress();
    ~ucProgress() override;

    int32_t BorderStyle() const { return m_BorderStyle; }
    void SetBorderStyle(int32_t v);
    uint32_t BackColor() const { return m_BackColor; }
    void SetBackColor(uint32_t v);
    uint32_t ForeColor() const { return m_ForeColor; }
    void SetForeColor(uint32_t v);
    int32_t Max() const { return m_Max; }
    void SetMax(int32_t v);
    int32_t value() const { return m_Value; }
    void SetValue(int32_t v);
    // Assigning a number goes through SetValue, so it repaints under the same conditions.
    ucProgress& operator=(int32_t v) {
        SetValue(v);
        return *this;
    }
    // Write-only, as the hosts use it.
    void SetToNotifyProgressMouseMove(bool v) { m_ToNotifyProgressMouseMove = v; }

    // Raised on mouse movement only after a host has switched it on.
    basic::Event<> NotifyProgressMouseMove;

protected:
    void EnabledChanged() override;
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(forms::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
    void UserControl_Terminate() override;

private:
    void ComputeDoneWidth();
    void SetBarRects();
    void PaintBar();
    void MakeForeBrush();
    void MakeBackBrush();
    void ApplyBorderStyle();
    void ChangeWindowStyle(int which, int32_t setBits, int32_t clearBits);
    void DeleteBrushes();

    int32_t m_BorderStyle = 0;
    uint32_t m_BackColor = 0;
    uint32_t m_ForeColor = 0;
    // The divisor for the done width. It is zero only until initialisation raises it to 1.
    int32_t m_Max = 0;
    int32_t m_Value = 0;
    bool m_ToNotifyProgressMouseMove = false;

    int32_t m_DoneWidth = 0;
    // The width at SetValue's last repaint, compared there to skip steps too small to show.
    int32_t m_LastPaintedWidth = 0;
    gdi::RECT m_DoneRect{}, m_RestRect{};
    gdi::HBRUSH m_ForeBrush = nullptr;
    gdi::HBRUSH m_BackBrush = nullptr;
};
