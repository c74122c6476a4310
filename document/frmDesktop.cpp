// The desktop window: the still copy of the screen, the colour pick, the rectangle drawn on it,
// and its save, clipboard copy and hand-over to a canvas.
#include "document/frmDesktop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/IMainFrame.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "canvas/canvas_marquee.h"
#include "canvas/ucViewport.h"
#include "codecs/clsJPG.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/imaging.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/system.h"

namespace {

// Shows a still copy of the screen and lets the user pick a colour from it or cut a rectangle out
// of it. ShowWithFrameHidden hides the main window, sets Request and shows the window modally;
// Form_Load grabs the screen, and the mouse handlers then work on that copy. In region capture
// picFullSize keeps the untouched copy, picDesktop shows it with the dashed band, and picRegion
// receives the cut-out. The corners, m_Dragging and m_Region carry the mouse handlers' result to
// the commands, which put the answer into Request before they unload the window.
constexpr int kTw = forms::TwipsPerPixel;

int32_t Whole(float v) { return basic::CLng(v); }

// Graphical face of a tool-bar button: its picture on the bar's grey.
void Face(forms::CommandButton& b, const char* picture, const char* tip) {
    b.Style = 1;
    b.BackColor = frmDesktop::kToolBarColor;
    b.SetPicture(forms::LoadResPicture(picture, frmDesktop::kToolBarColor));
    b.SetToolTipText(tip);
}

}  // namespace

frmDesktop::frmDesktop() {
    Name = "frmDesktop";
    forms::DialogFrame(*this, 0, forms::TitleBar::NoControlBox);
    // The form must see keys before the focused button or list does, or Escape would not reach
    // Form_KeyDown.
    KeyPreview = true;
    SetScaleMode(forms::vbPixels);
    BackColor = forms::vbButtonFace;

    picDesktop.SetBorderStyle(0);
    picDesktop.AutoRedraw = true;
    picDesktop.SetScaleMode(forms::vbPixels);
    picDesktop.BackColor = forms::vbButtonFace;
    picDesktop.MouseDown.Connect([this](int b, int s, float x, float y) { picDesktop_MouseDown(b, s, x, y); });
    picDesktop.MouseMove.Connect([this](int b, int s, float x, float y) { picDesktop_MouseMove(b, s, x, y); });
    picDesktop.MouseUp.Connect([this](int b, int s, float x, float y) { picDesktop_MouseUp(b, s, x, y); });

    for (forms::PictureBox* p : {&picFullSize, &picRegion}) {
        p->SetVisible(false);
        p->SetBorderStyle(0);
        p->AutoRedraw = true;
        p->SetScaleMode(forms::vbPixels);
        p->BackColor = gdi::colour::kWhite;
    }

    // Made after the screen copy, so that it lies above it.
    picToolBar.SetVisible(false);
    picToolBar.SetBorderStyle(0);
    picToolBar.AutoRedraw = true;
    picToolBar.SetScaleMode(forms::vbPixels);
    picToolBar.BackColor = kToolBarColor;
    picToolBar.Move(0, 0, 12000, kToolBarHeight * kTw);
    picToolBar.SetAlign(forms::vbAlignTop);
    picToolBar.Resize.Connect([this] { picToolBar_Resize(); });
    picToolBar.MouseMove.Connect([this](int b, int s, float x, float y) { picToolBar_MouseMove(b, s, x, y); });

    picCaption.SetContainer(&picToolBar);
    picCaption.SetBorderStyle(0);
    picCaption.AutoRedraw = true;
    picCaption.BackColor = kToolBarColor;
    forms::PlacePixels(picCaption, 6, 6, 300, 33);
    picCaption.SetPicture(forms::LoadResPicture("desk_caption", kToolBarColor));

    fraButtons.SetContainer(&picToolBar);
    fraButtons.SetBorderStyle(0);
    fraButtons.BackColor = kToolBarColor;
    forms::PlacePixels(fraButtons, 0, 2, 348, 40);

    // Left to right: the two shifts, the format list, save, clipboard, load, help, exit.
    int x = 0;
    // Places the controls in a row, 4 pixels apart and centred in the frame's 40 pixels: a height
    // of 36 gives y = 2, the list's 22 gives y = 9. With the widths below the last button ends at
    // 336, inside the frame's 348.
    auto place = [&](forms::Control& c, int w, int h = 36) {
        forms::PlaceIn(c, fraButtons, x, (40 - h) / 2, w, h);
        x += w + 4;
    };
    Face(cmdUpDown[0], "desk_shift_down", "Shift desktop image downward");
    Face(cmdUpDown[1], "desk_shift_up", "Shift desktop image upward");
    place(cmdUpDown[0], 36);
    place(cmdUpDown[1], 36);
    cmdUpDown.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdUpDown_Click(i); }); });
    cboFileFormat.Style = 2;
    cboFileFormat.SetToolTipText("File format to save");
    place(cboFileFormat, 56, 22);
    Face(cmdSave, "desk_save", "Save to file");
    place(cmdSave, 36);
    Face(cmdClipboard, "desk_clipboard", "Copy to clipboard and exit");
    place(cmdClipboard, 36);
    Face(cmdLoadToCanvas, "desk_load", "Load to canvas and exit");
    place(cmdLoadToCanvas, 36);
    Face(cmdHelp, "desk_help", "Help");
    place(cmdHelp, 36);
    cmdExit.SetCaption("X");
    cmdExit.SetToolTipText("Exit (return to main screen)");
    cmdExit.FontBold = true;
    place(cmdExit, 36);
    cmdSave.Click.Connect([this] { cmdSave_Click(); });
    cmdClipboard.Click.Connect([this] { cmdClipboard_Click(); });
    cmdLoadToCanvas.Click.Connect([this] { cmdLoadToCanvas_Click(); });
    cmdHelp.Click.Connect([this] { cmdHelp_Click(); });
    cmdExit.Click.Connect([this] { cmdExit_Click(); });
}

frmDesktop::~frmDesktop() = default;

// The request belongs to the caller and is filled in by the time this returns, since the show is
// modal.
void frmDesktop::ShowWithFrameHidden(DesktopCaptureRequest& request) {
    IMainFrame* frame = IMainFrame::Current();
    // Read before the minimising below, which would otherwise be the state restored at the end.
    const int state = frame ? frame->WindowState() : forms::vbNormal;
    const bool shown = frame && frame->Visible();
    if (shown) {
        frame->SetWindowState(forms::vbMinimized);
        frame->Hide();
    }
    // Lets the hiding take effect on screen before Form_Load copies it; without this the main
    // window could still be in the picture.
    forms::DoEvents();
    frmDesktop& dlg = forms::Default<frmDesktop>();
    // Set before Show, because Form_Load reads the mode from it and clears the old answer.
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    // A window the answer left loaded goes now: each showing starts afresh.
    if (forms::IsFormLoaded<frmDesktop>()) forms::Unload(dlg);
    // The window object may outlive this call, so it must not keep a pointer to the caller's
    // request.
    dlg.Request = nullptr;
    // The main window may have gone while the modal loop ran, so the saved pointer is used only if
    // it is still the current one. A main window that was not visible at the start stays hidden.
    if (shown && IMainFrame::Current() == frame) {
        frame->Show();
        frame->SetWindowState(state);
    }
    forms::DoEvents();
}

// ---- Load, activation, close ----

void frmDesktop::Form_Load() {
    // Nothing is answered until the user answers: a stale answer never passes for this one.
    if (Request) {
        m_Mode = Request->mode;
        Request->picked = Request->secondColour = false;
        Request->colour = 0;
        Request->handOver.clear();
    } else {
        m_Mode = DesktopMode::ColorPicker;
    }
    m_LoadFailed = false;
    m_Dragging = m_Region = false;
    m_x1 = m_y1 = m_x2 = m_y2 = 0;
    m_Phase = 0;
    m_LastSaveFolder.clear();
    try {
        if (!basOrvikMDIPublic::AnyDocumentOpen()) forms::DoEvents();
        // The copy is taken before the window is shown, so it shows the screen as it was.
        imaging::Picture shot;
        if (!win::GrabScreen(shot)) {
            // A failed load is only noted here and in the checks below; Form_Activate does the
            // unloading.
            m_LoadFailed = true;
            return;
        }
        m_W = shot.Width();
        m_H = shot.Height();
        // Form positions are in twips, the grabbed picture's size in pixels.
        Move(0, 0, m_W * kTw, m_H * kTw);
        forms::DoEvents();
        SetTopMost(true);
        SetFullScreen(true);
        forms::PlacePixels(picDesktop, 0, 0, m_W, m_H);
        picDesktop.SetPicture(shot);
        forms::DoEvents();
        if (m_Mode == DesktopMode::RegionCapture) {
            picToolBar.SetVisible(true);
            forms::PlacePixels(picFullSize, 0, 0, m_W, m_H);
            picFullSize.SetPicture(shot);
            forms::DoEvents();
            // Whether "shift up" is enabled doubles as the record of the view's shift: disabled
            // means the copy lies in place. RestoreDesktopView and ShiftedDown read it, so it must
            // change together with the picture.
            cmdUpDown[1].SetEnabled(false);
            // The last row kept for the tool bar. With an inner height of 45 this is 46, and the
            // blits below start at row 47.
            m_Offset = picToolBar.InnerHeightPixels() + 1;
            cboFileFormat.Clear();
            cboFileFormat.AddItem("JPG");
            cboFileFormat.AddItem("BMP");
            cboFileFormat.SetListIndex(0);
        }
        // Mouse positions are used directly as pixels of the copy, which holds only while the box
        // is exactly as large as the screen picture.
        if (picDesktop.InnerWidthPixels() != m_W || picDesktop.InnerHeightPixels() != m_H) m_LoadFailed = true;
    } catch (const std::exception&) {
        m_LoadFailed = true;
    }
}

// Closes the window at once when Form_Load failed; the request then keeps the empty answer it was
// given there.
void frmDesktop::Form_Activate() {
    if (m_LoadFailed) {
        forms::Unload(*this);
        return;
    }
    picDesktop.SetMouseIcon(
        ucViewport::ToolCursorPicture(m_Mode == DesktopMode::ColorPicker ? "COLORPICKER" : "REGION"));
    picDesktop.SetMousePointer(forms::vbCustom);
}

// Losing the activation cancels a colour pick. Region capture stays open, because its own save
// dialog and message boxes may take the activation away.
void frmDesktop::Form_Deactivate() {
    if (!Loaded() || m_Mode != DesktopMode::ColorPicker) return;
    forms::Unload(*this);
}

void frmDesktop::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != forms::vbKeyEscape) return;
    // Zeroed so that the key is not handled again by the control with the focus.
    KeyCode = 0;
    cmdExit_Click();
}

// Releases the screen-sized pictures, the save dialog and the JPEG encoder; the last two are made
// again on demand by the next save.
void frmDesktop::Form_Unload(int&) {
    picDesktop.SetPicture({});
    picDesktop.Cls();
    picFullSize.SetPicture({});
    picFullSize.Cls();
    picRegion.SetPicture({});
    picRegion.Cls();
    m_Dialog.reset();
    m_JPG.reset();
}

// The answer is stored before the unload, since the caller reads it as soon as the modal show
// ends.
void frmDesktop::CloseWith(const std::string& handOver) {
    if (Request) Request->handOver = handOver;
    forms::Unload(*this);
}

// ---- Tool bar ----

void frmDesktop::picToolBar_Resize() {
    if (!picToolBar.Visible()) return;
    LayOutToolBar();
}

void frmDesktop::LayOutToolBar() {
    const int w = picToolBar.InnerWidthPixels(), h = picToolBar.InnerHeightPixels();
    // Keeps the buttons 15 pixels from the right edge: a bar 1920 wide and a frame of 348 give x =
    // 1557. On a bar too narrow for that they start at 0 instead of going negative.
    fraButtons.Move(std::max(0, w - 15 - fraButtons.Width() / kTw) * kTw, 2 * kTw);
    // A raised edge: white outline, then black along the bottom row and the right column.
    picToolBar.Cls();
    picToolBar.DrawWidth = 2;
    picToolBar.Line(0, 0, w - 1, h - 1, gdi::colour::kWhite, true);
    picToolBar.Line(0, h - 1, w, h - 1, gdi::colour::kBlack);
    picToolBar.Line(w - 1, 0, w - 1, h, gdi::colour::kBlack);
    picToolBar.DrawWidth = 1;
    picToolBar.SetPictureFromImage();
}

// Moving onto the bar leaves the copy's own mouse events behind, so the pointer is put back here.
void frmDesktop::picToolBar_MouseMove(int, int, float, float) { picDesktop.SetMousePointer(forms::vbDefault); }

void frmDesktop::UpdateRegionPointer(float Y) {
    if (Y > picToolBar.InnerHeightPixels()) {
        picDesktop.SetMouseIcon(ucViewport::ToolCursorPicture("REGION"));
        picDesktop.SetMousePointer(forms::vbCustom);
    } else {
        picDesktop.SetMousePointer(forms::vbDefault);
    }
}

// ---- Mouse on the screen copy ----

void frmDesktop::picDesktop_MouseDown(int, int, float X, float Y) {
    if (m_Mode != DesktopMode::RegionCapture) return;
    m_Region = false;
    m_Dragging = true;
    RestoreDesktopView();
    m_x1 = m_x2 = X;
    m_y1 = m_y2 = Y;
    DrawBand();
}

// Runs for every move over the copy, with or without a drag, so that the pointer follows the tool
// bar's edge.
void frmDesktop::picDesktop_MouseMove(int, int, float X, float Y) {
    if (m_Mode != DesktopMode::RegionCapture) return;
    // Points outside the copy are ignored, as a drag can leave it: for a width of 1920 only 0 to
    // 1919 count. The corner then stays at the last point inside.
    if (X < 0 || X > picDesktop.InnerWidthPixels() - 1 || Y < 0 || Y > picDesktop.InnerHeightPixels() - 1) return;
    forms::DoEvents();
    // The events just handled may have closed the window, for example through Escape. They may
    // also have ended the drag, which is why m_Dragging is tested only after them.
    if (!Loaded()) return;
    UpdateRegionPointer(Y);
    if (!m_Dragging) return;
    m_x2 = X;
    m_y2 = Y;
    DrawBand();
}

// In a colour pick a release of any button closes the window, but only the left one stores an
// answer. In region capture it finishes the rectangle from the corner of the last accepted move,
// not from X and Y.
void frmDesktop::picDesktop_MouseUp(int Button, int Shift, float X, float Y) {
    if (m_Mode == DesktopMode::ColorPicker) {
        if (Button == forms::vbLeftButton && Request) {
            Request->picked = true;
            Request->secondColour = (Shift & forms::vbShiftMask) != 0;
            Request->colour = static_cast<uint32_t>(picDesktop.Point(X, Y));
        }
        forms::Unload(*this);
        return;
    }
    if (m_Mode != DesktopMode::RegionCapture) return;
    m_Dragging = false;
    if (m_Region) return;
    // A click or a tiny drag is no region: from 100 to 101 the difference is 1 and m_Region stays
    // false, while 100 to 102 counts if the height does too.
    if (std::fabs(m_x2 - m_x1) > 1 && std::fabs(m_y2 - m_y1) > 1) {
        m_Region = true;
        // CaptureRegionPicture subtracts the first corner from the second, so a drag up or to the
        // left must be turned round here.
        OrderCorners();
    }
}

// ---- The band and the view ----

void frmDesktop::OrderCorners() {
    if (m_x1 > m_x2) std::swap(m_x1, m_x2);
    if (m_y1 > m_y2) std::swap(m_y1, m_y2);
}

// Orders copies of the corners only. During a drag the first corner has to stay where the button
// went down, whichever way the mouse goes.
void frmDesktop::DrawBand() {
    const int32_t a = Whole(m_x1), b = Whole(m_y1), c = Whole(m_x2), d = Whole(m_y2);
    // The kept picture shows again: at most one band is ever visible.
    picDesktop.Cls();
    DrawDashedRect(std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d));
}

void frmDesktop::DrawDashedRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The phase returned is kept for the next drawing, so the dashes carry on from one band to the
    // next.
    m_Phase = canvas_marquee::DrawDashedRect(picDesktop, left, top, right, bottom, m_Phase);
}

// Rebuilds the visible part from picFullSize according to the current shift. With m_Offset at 46,
// row 47 of the view gets screen row 0 when shifted down and screen row 47 when in place; the rows
// above are left alone.
void frmDesktop::RestoreDesktopView() {
    // The band goes first, also where it crossed the rows under the tool bar.
    picDesktop.Cls();
    const int32_t from = m_Offset + 1;
    const int32_t srcTop = cmdUpDown[1].Enabled() ? 0 : from;
    gdi::BitBlt(picDesktop.hDC(), 0, from, m_W, m_H - from, picFullSize.hDC(), 0, srcTop, gdi::SRCCOPY);
    // Makes the rebuilt image the kept picture, so that DrawBand's Cls returns to it and not to an
    // older view.
    picDesktop.SetPictureFromImage();
}

// Index 0 moves the copy below the tool bar so that the screen's top rows can be reached, and
// index 1 puts it back. The source is picFullSize each time, so shifts do not add up; while
// shifted down, the screen's bottom rows fall outside the view.
void frmDesktop::cmdUpDown_Click(int Index) {
    if (Index != 0 && Index != 1) return;
    picDesktop.SetPicture({});
    picDesktop.Cls();
    const int32_t from = m_Offset + 1;
    gdi::BitBlt(picDesktop.hDC(), 0, from, m_W, m_H - from, picFullSize.hDC(), 0, Index == 0 ? 0 : from,
                gdi::SRCCOPY);
    picDesktop.SetPictureFromImage();
    // Just one of the two buttons is enabled at a time, and the second one's state tells
    // RestoreDesktopView which view to rebuild.
    cmdUpDown[0].SetEnabled(Index == 1);
    cmdUpDown[1].SetEnabled(Index == 0);
    // The corners are positions in the view, not on the screen; after a shift they would enclose
    // other pixels, so the region is dropped.
    m_Dragging = m_Region = false;
    m_x1 = m_y1 = m_x2 = m_y2 = 0;
}

// Copies the finished rectangle from the view into picRegion. It needs ordered corners, as MouseUp
// leaves them, and returns false if the rectangle is too small or the box cannot take the size.
bool frmDesktop::CaptureRegionPicture() {
    if (!(m_x2 - m_x1 > 1 && m_y2 - m_y1 > 1)) return false;
    // Both edges and one pixel more are included: corners at 100 and 150 give a width of 52,
    // columns 100 to 151.
    const int32_t w = Whole(m_x2 - m_x1 + 2), h = Whole(m_y2 - m_y1 + 2);
    picRegion.SetPicture({});
    if (!picRegion.ResizeInnerPixels(w, h)) return false;
    picRegion.Cls();
    // Takes the band off first, or its dashes would be copied too. It is drawn again afterwards
    // because the window stays open after a save.
    RestoreDesktopView();
    gdi::BitBlt(picRegion.hDC(), 0, 0, w, h, picDesktop.hDC(), Whole(m_x1), Whole(m_y1), gdi::SRCCOPY);
    picRegion.SetPictureFromImage();
    DrawBand();
    return picRegion.InnerWidthPixels() == w && picRegion.InnerHeightPixels() == h;
}

// ---- Writing ----

bool frmDesktop::WriteBMP(forms::PictureBox& pic, const std::string& path) {
    const uint32_t* bits = pic.Bits();
    const int w = pic.InnerWidthPixels(), h = pic.InnerHeightPixels();
    if (!bits || w <= 0 || h <= 0) return false;
    imaging::Image img;
    img.width = w;
    img.height = h;
    // The product is formed in size_t, so a large screen cannot overflow an int.
    img.bgra.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const uint32_t p = bits[i];
        // Each pixel holds blue in its lowest byte: 0x00112233 is stored as 33, 22, 11 and then
        // FF. The top byte of the source is ignored and the picture is made opaque.
        img.bgra[i * 4] = p & 0xFF;
        img.bgra[i * 4 + 1] = (p >> 8) & 0xFF;
        img.bgra[i * 4 + 2] = (p >> 16) & 0xFF;
        img.bgra[i * 4 + 3] = 0xFF;
    }
    return imaging::EncodeBMP(path, img);
}

bool frmDesktop::WriteJPG(forms::PictureBox& pic, const std::string& path) {
    // Made at the first JPEG save and reused until the window unloads.
    if (!m_JPG) m_JPG = std::make_unique<clsJPG>();
    m_JPG->Quality(75);
    if (!m_JPG->SampleHDC(pic.hDC(), pic.InnerWidthPixels(), pic.InnerHeightPixels(), 0, 0)) return false;
    return m_JPG->SaveJPG(path);
}

// A true answer does not mean that a region exists; callers look at m_Region again to choose their
// source.
bool frmDesktop::TakeWholeScreen() {
    if (m_Region) return true;
    return forms::MsgBox("No region selected yet.  Take screenful image?", forms::vbYesNo | forms::vbQuestion,
                         basic::MessageTitle) == forms::vbYes;
}

// ---- Commands ----

void frmDesktop::cmdSave_Click() {
    using namespace basOrvikMain;
    if (!TakeWholeScreen()) return;
    std::optional<forms::BusyPointer> busy;
    try {
        const bool bmp = cboFileFormat.ListIndex() == 1;
        if (!m_Dialog) m_Dialog = std::make_unique<clsOrvikDialog>();
        std::string name, title;
        const std::string filter = bmp ? "*.bmp|*.bmp" : "*.jpg|*.jpg";
        const std::string path =
            m_Dialog->ShowSave(this, name, filter, bmp ? "bmp" : "jpg", -1, title, 1, m_LastSaveFolder, "");
        // A cancelled dialog leaves the window and the region as they were.
        if (path.empty()) return;
        m_LastSaveFolder = GetPathPart(path, 3);
        imaging::WriteFailure failure;
        // Set only after the dialog has closed, and reset before any message box or close, so the
        // busy pointer covers just the capture and the write.
        busy.emplace();
        // Without a region the unshifted full copy is saved, whatever the view shows.
        forms::PictureBox* source = &picFullSize;
        if (m_Region) {
            if (!CaptureRegionPicture()) return;
            source = &picRegion;
        }
        const bool ok = imaging::WritePathAtomically(path, [&](const std::string& temp) {
            return bmp ? WriteBMP(*source, temp) : WriteJPG(*source, temp);
        });
        // A successful save leaves the window open, so further regions can be taken; the clipboard
        // and canvas commands close it.
        if (ok) return;
        busy.reset();
        // The JPEG encoder reports its failure and the window stays; any other failure to
        // write takes the error path.
        if (bmp) {
            CloseWith();
            return;
        }
        forms::MsgBox(basOrvikMain::WithWriteFailure("Failed to save image to JPG file.", failure.Take()), forms::vbOKOnly,
                      basic::AppTitle);
    } catch (...) {
        busy.reset();
        CloseWith();
    }
}

void frmDesktop::cmdClipboard_Click() {
    if (!TakeWholeScreen()) return;
    forms::PictureBox* source = &picDesktop;
    if (m_Region) {
        // If the region cannot be captured, nothing is put on the clipboard, but the window still
        // closes.
        source = CaptureRegionPicture() ? &picRegion : nullptr;
    } else {
        // The view as shown, without a band that a too small drag left.
        picDesktop.Cls();
    }
    if (source && source->Bits()) {
        if (imaging::ClipboardService* cb = imaging::Clipboard())
            cb->SetImage(reinterpret_cast<const uint8_t*>(source->Bits()), source->InnerWidthPixels(),
                         source->InnerHeightPixels());
    }
    CloseWith();
}

void frmDesktop::cmdLoadToCanvas_Click() {
    using namespace basOrvikMain;
    if (!TakeWholeScreen()) return;
    // The name is fixed, so each hand-over replaces the one before; the receiver gets the path
    // through Request.
    const std::string path = TempFolder + kHandOverFile;
    // A file left from an earlier capture must never pass for this one.
    DeleteFileIfFree(path);
    bool ok = false;
    try {
        if (!m_Region) ok = WriteBMP(picFullSize, path);
        else if (CaptureRegionPicture()) ok = WriteBMP(picRegion, path);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        // Removes whatever a failed write left behind, and the answer stays empty.
        DeleteFileIfFree(path);
        CloseWith();
        return;
    }
    CloseWith(path);
}

std::string frmDesktop::HelpText() {
    return "CAPTURE REGION FROM DESKTOP\r\n\r\n\r\n"
           "(A)   To form a region of a desired size, drag mouse diagonally\r\n"
           "       enclosing the wanted area.\r\n\r\n"
           "(B)   Mouse down on desktop if to clear/redraw a region.\r\n\r\n"
           "(C)   If no region drawn, entire desktop image would be taken.\r\n\r\n"
           "(D)   To see tooltip texts of usage, place mouse pointer over the\r\n"
           "       respective buttons.\r\n\r\n"
           "(E)   If only partial desktop shown on current screen (probably\r\n"
           "       due to web page refreshing), close and re-try.\r\n\r\n";
}

void frmDesktop::cmdHelp_Click() { forms::MsgBox(HelpText(), forms::vbOKOnly | forms::vbInformation, basic::AppTitle); }

// Also reached by Escape in both modes; it hands nothing over and leaves picked as it is.
void frmDesktop::cmdExit_Click() { CloseWith(); }
