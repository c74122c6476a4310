// An edit window made with the classic edit styles: the child window a user control creates for
// itself (one line or several, with or without wrapping and scroll bars), given its font as a
// gdi font and its colours by its parent, its text set and read whole.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.h"
#include "platform/forms/usercontrol.h"

namespace forms {

// Window and edit styles (classic values).
constexpr int32_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_TABSTOP = 0x10000, WS_HSCROLL = 0x100000,
                  WS_VSCROLL = 0x200000;
constexpr int32_t ES_MULTILINE = 0x4, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80, ES_NOHIDESEL = 0x100,
                  ES_WANTRETURN = 0x1000;

// Positions and lengths count UTF-16 units of the text, a line break ("\r\n") two, as the
// classic edit does. The window exists from Create to Destroy (what its handle stands for);
// the styles that make it (multi-line, auto-scroll, scroll bars) stay what they were at its
// making, the border and edge bits take effect on FrameChanged. Its place is that of the
// control, inside its container (the user control that made it).
class EditWindow : public Control {
public:
    explicit EditWindow(Form& parent);
    ~EditWindow() override;

    // Makes the window with these styles and this text (the wide-character creation call); its
    // widget comes now when its container has one, else with the container's.
    void Create(int32_t style, const std::string& text);
    // Destroys the window; its text is gone with it.
    void Destroy();
    bool Made() const { return made_; }

    int32_t GetWindowLong(int index) const;
    int32_t SetWindowLong(int index, int32_t value);  // returns the old value
    // The edge of the border and edge bits is drawn from now on (SetWindowPos with SWP_FRAMECHANGED).
    void FrameChanged();
    // Width in pixels of the edge on each side, as last applied.
    int EdgePixels() const { return edge_; }

    // The whole text (WM_GETTEXT, WM_SETTEXT) and its length in UTF-16 units.
    std::string Text() const { return text_; }
    void SetText(const std::string& s);
    int TextLength() const;
    // The font the text shows in (WM_SETFONT); the window keeps its own copy of the description.
    void SetFont(gdi::HFONT font);
    const gdi::LOGFONT& Font() const { return font_; }
    // The colours its parent answers the colour request with: text on back.
    void SetColours(uint32_t fore, uint32_t back);
    uint32_t ForeColour() const { return fore_; }
    uint32_t BackColour() const { return back_; }
    // The selection from start to end (EM_SETSEL); end -1 is the end of the text, start -1 no selection.
    void SetSel(int start, int end);
    int SelStart() const { return selStart_; }
    int SelEnd() const { return selEnd_; }
    // Repaints the whole window with its background (InvalidateRect with erase).
    void Invalidate();

    // The user types or pastes text at the caret, replacing the selection. A single-line window
    // without ES_AUTOHSCROLL takes only what fits into its visible width: of a paste, its first
    // part, in whole characters (with a beep for the rest); a text set by code is taken whole.
    void UserTypes(const std::string& s);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncWidget() override;
    bool HasMouseEvents() const override { return false; }

private:
    friend class EditWindowAccess;
    void FromWidget(const std::string& s, int selStart, int selEnd);
    bool made_ = false;
    int32_t style_ = 0, exStyle_ = 0;
    int edge_ = 0;
    std::string text_;
    int selStart_ = 0, selEnd_ = 0;
    gdi::LOGFONT font_;
    bool hasFont_ = false;
    uint32_t fore_ = 0x000000, back_ = 0xFFFFFF;
};

}  // namespace forms
