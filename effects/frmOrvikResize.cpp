// The resize dialog's window: the three ways to a size, their checks and messages, and OK.
#include "effects/frmOrvikResize.h"

#include <string>

#include "app/basOrvikMain_windows.h"
#include "effects/geometry_ops.h"
#include "platform/basic/format.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// Client size in pixels. The frame, the mode list and the reminder are 336 wide and start at 8, so
// 352 leaves 8 free at the right as well; a wider control needs this constant raised with it.
constexpr int kResizeClientW = 352, kResizeClientH = 432;

std::string ResizeMaxArea() { return basic::Format(basic::kMaxImagePixels, "##,000,000"); }
std::string ResizeSizePair(int64_t w, int64_t h) { return "(" + std::to_string(w) + " x " + std::to_string(h) + ")"; }
// The 64-bit result lets callers multiply two box values and compare the product with the area
// limit without overflow.
int64_t ResizeBoxNumber(const forms::TextBox& box) { return int64_t(basic::Val(box.Text())); }

void ResizeSay(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, basic::MessageTitle); }
void ResizeSayAreaTooLarge() { ResizeSay("Width x height exceeds the threshhold set (" + ResizeMaxArea() + " pixels)"); }
void ResizeSaySideTooLarge() { ResizeSay("Width or height over the maximum set (32760 pixels)"); }

}  // namespace

// The position in this array is the value kept in ResizeMode: Form_Load adds the texts in this
// order and cmdOK_Click stores the chosen list index. Moving or inserting a text therefore changes
// what a stored mode means.
const char* const frmOrvikResize::kModeTexts[7] = {
    "Resize canvas and picture - with antialiasing",
    "Resize canvas and picture - without antialiasing",
    "Resize picture only (canvas size remains) - with antialiasing",
    "Resize picture only (canvas size remains) - without antialiasing",
    "Resize canvas - adjust right and bottom edges",
    "Resize canvas - adjust left and top edges",
    "Resize canvas - adjust all edges",
};

// Builds only what does not depend on the canvas; Form_Load fills in sizes, percentages and modes.
// The handlers are connected last, so the starting values set here run none of them.
frmOrvikResize::frmOrvikResize() {
    DesignWindow("frmOrvikResize", "Resize", forms::TitleBar::NoControlBox, kResizeClientW, kResizeClientH);
    StartUpPosition = 1;

    forms::Frame& fra = fraResize[0];
    PlacePixels(fra, 8, 6, 336, 262);
    const char* methods[] = {"Set %  (in terms of width && height)", "Set %  (in terms of area)",
                             "Set width and height values"};
    // Rows are 46 apart, giving option buttons at 20, 66 and 112. The index is the method number
    // used throughout: 0 and 1 also pick the matching percentage list, 2 the two size boxes.
    for (int i = 0; i < 3; ++i) {
        PlaceIn(optMethod[i], fra, 12, 20 + 46 * i, 218, 20);
        optMethod[i].SetCaption(methods[i]);
    }
    optMethod[0].SetValue(true);
    for (int i = 0; i < 2; ++i) {
        PlaceIn(cboPercent[i], fra, 236, 19 + 46 * i, 72, 21);
        cboPercent[i].Style = 2;
        PlaceIn(lblRemarks[i], fra, 32, 42 + 46 * i, 280, 17);
    }
    PlaceIn(ckbAutoAspectRatio, fra, 32, 136, 280, 20);
    ckbAutoAspectRatio.SetCaption("Auto default entry to keep aspect raio");
    ckbAutoAspectRatio.SetValue(forms::vbChecked);
    lblSize[0].SetCaption("Width:");
    lblSize[1].SetCaption("Height");
    forms::TextBox* boxes[] = {&txbWidth, &txbHeight};
    forms::Label* origs[] = {&lblOrigWidth, &lblOrigHeight};
    for (int i = 0; i < 2; ++i) {
        PlaceIn(lblSize[i], fra, 32, 166 + 28 * i, 50, 17);
        PlaceIn(*boxes[i], fra, 86, 163 + 28 * i, 60, 21);
        // Four characters limit what can be typed to 9999.
        boxes[i]->SetMaxLength(4);
        PlaceIn(*origs[i], fra, 156, 166 + 28 * i, 160, 17);
    }
    PlaceIn(lblLargestPossible, fra, 8, 232, 320, 17);
    lblLargestPossible.Alignment = 2;

    PlacePixels(cboResizeMode, 8, 278, 336, 21);
    cboResizeMode.Style = 2;
    for (int i = 0; i < 2; ++i) PlacePixels(optUseGDI[i], 8 + 170 * i, 308, 166, 20);
    optUseGDI[0].SetCaption("Use GDIplus if available");
    optUseGDI[1].SetCaption("Don't use GDIplus");
    optUseGDI[0].SetValue(true);
    PlacePixels(lblReminder, 8, 336, 336, 44);
    lblReminder.WordWrap = true;
    lblReminder.SetCaption(
        "Reminder:  If current image is grayscale and you want to keep it grayscale after resizing, run Grayscale "
        "function of Effects main menu.");
    PlacePixels(cmdCancel, 92, 392, 80, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdOK, 180, 392, 80, 28);
    cmdOK.SetCaption("OK");
    // Escape presses OK; Enter presses nothing.
    cmdOK.SetCancel(true);

    forms::SetFaces(*this, "Tahoma", {&cmdCancel, &cmdOK}, "Arial");

    optMethod.ForEach([this](forms::OptionButton& o, int) { o.Click.Connect([this] { optMethod_Click(); }); });
    cboPercent.ForEach([this](forms::ComboBox& c, int i) { c.Click.Connect([this, i] { cboPercent_Click(i); }); });
    ckbAutoAspectRatio.Click.Connect([this] { ckbAutoAspectRatio_Click(); });
    for (forms::TextBox* b : boxes) b->KeyPress.Connect([](int& key) { basOrvikMain::FilterDigitKey(key); });
    txbWidth.LostFocus.Connect([this] { SizeBox_LostFocus(true); });
    txbHeight.LostFocus.Connect([this] { SizeBox_LostFocus(false); });
    cmdOK.Click.Connect([this] { cmdOK_Click(); });
    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
}

// Brings the controls to the state of a fresh request. Percentage clicks are held off until the
// end, because choosing the starting entries would otherwise run the checks and messages of
// cboPercent_Click while the dialog is half filled.
void frmOrvikResize::Form_Load() {
    using namespace basOrvikMain;
    suppressPercentClick_ = true;
    Answer(true);
    // At least 1 on each side, also without a Request: SizeBox_LostFocus divides by these values.
    W_ = std::max<int32_t>(Request ? Request->width : 0, 1);
    H_ = std::max<int32_t>(Request ? Request->height : 0, 1);
    fraResize[0].SetCaption("Set width x height:  Max area = " + ResizeMaxArea() + " pixels");
    lblOrigWidth.SetCaption("(Orig:  " + std::to_string(W_) + ")");
    lblOrigHeight.SetCaption("(Orig:  " + std::to_string(H_) + ")");
    txbWidth.SetText(std::to_string(W_));
    txbHeight.SetText(std::to_string(H_));
    for (int i = 0; i < 2; ++i) {
        forms::ComboBox& list = cboPercent[i];
        list.Clear();
        // Steps of 1 up to 200 take indexes 0 to 190, then steps of 25 from 225 to 600 take 191 to
        // 206.
        for (int p = 10; p <= 200; ++p) list.AddItem(std::to_string(p));
        for (int p = 225; p <= 600; p += 25) list.AddItem(std::to_string(p));
        // Index 90 is 10 + 90 = 100 percent, the unchanged size. It must move if the first loop's
        // start or step changes, as must the starting values of lastGoodPercentIndex_.
        list.SetListIndex(90);
        lblRemarks[i].SetCaption(ResizeSizePair(W_, H_));
        lastGoodPercentIndex_[i] = list.ListIndex();
    }
    lblLargestPossible.SetCaption(geometry_ops::LargestTryText(W_, H_));
    // Without the library the second option is chosen as well as the first disabled, since
    // cmdOK_Click reads only the value of the first.
    if (GDIplusAvailable == 0) {
        optUseGDI[0].SetEnabled(false);
        optUseGDI[1].SetValue(true);
    }
    cboResizeMode.Clear();
    for (const char* t : kModeTexts) cboResizeMode.AddItem(t);
    // A remembered mode outside 0 to 6 falls back to the first entry.
    cboResizeMode.SetListIndex(ResizeMode >= 0 && ResizeMode <= 6 ? ResizeMode : 0);
    // Called directly so that the enabled controls match the selected method from the start; the
    // constructor chose the first method before any handler was connected.
    optMethod_Click();
    suppressPercentClick_ = false;
}

int frmOrvikResize::SelectedMethod() const {
    for (int i = 0; i < 3; ++i)
        if (optMethod[i].Value()) return i;
    return 0;
}

// Only the inputs of the selected method are enabled and white; the others turn grey but keep
// their values, so switching back finds them as they were.
void frmOrvikResize::optMethod_Click() {
    const int m = SelectedMethod();
    for (int i = 0; i < 2; ++i) {
        cboPercent[i].SetEnabled(m == i);
        cboPercent[i].BackColor = m == i ? forms::vbWindowBackground : forms::vbButtonFace;
    }
    const bool values = m == 2;
    ckbAutoAspectRatio.SetEnabled(values);
    for (forms::TextBox* b : {&txbWidth, &txbHeight}) {
        b->SetEnabled(values);
        b->BackColor = values ? forms::vbWindowBackground : forms::vbButtonFace;
    }
}

// Checks a newly chosen percentage at once. A size that passes becomes the entry to return to and
// is shown beside the list; a refused one gives a message and the list goes back to the last entry
// that passed.
void frmOrvikResize::cboPercent_Click(int Index) {
    if (suppressPercentClick_ || Index < 0 || Index > 1) return;
    // The list index doubles as the method: 0 scales width and height, 1 the area.
    const geometry_ops::SizeCandidate c =
        geometry_ops::PercentCandidate(Index, basic::Val(cboPercent[Index].Text()), W_, H_);
    if (c.overflow) {
        ResizeSay("As it will result in width or height exceeding the maxiuum allowed,\r\ncannot proceed.");
    } else if (int64_t(c.w) * c.h > basic::kMaxImagePixels) {
        ResizeSayAreaTooLarge();
    } else if (c.w < 1 || c.h < 1) {
        ResizeSay("Width or height below the minimum set (1 pixels)");
    } else if (c.w > basic::kMaxImageSide || c.h > basic::kMaxImageSide) {
        ResizeSaySideTooLarge();
    } else {
        lastGoodPercentIndex_[Index] = cboPercent[Index].ListIndex();
        lblRemarks[Index].SetCaption(ResizeSizePair(c.w, c.h));
        return;
    }
    PutPercentBack(Index);
}

void frmOrvikResize::PutPercentBack(int Index) {
    // Setting the index can raise Click again; the flag stops that from checking the restored
    // entry a second time.
    suppressPercentClick_ = true;
    cboPercent[Index].SetListIndex(lastGoodPercentIndex_[Index]);
    suppressPercentClick_ = false;
}

// Switching the option on returns both boxes to the canvas size, so the pair starts out in
// proportion. Switching it off leaves the typed values alone.
void frmOrvikResize::ckbAutoAspectRatio_Click() {
    if (ckbAutoAspectRatio.Value() != forms::vbChecked) return;
    txbWidth.SetText(std::to_string(W_));
    txbHeight.SetText(std::to_string(H_));
}

// Runs when the user leaves a size box; width tells which one. S is the original length of that
// side and O that of the other. With the proportion option on, the other box is recalculated; with
// it off, only the entered pair is checked.
void frmOrvikResize::SizeBox_LostFocus(bool width) {
    forms::TextBox& box = width ? txbWidth : txbHeight;
    forms::TextBox& other = width ? txbHeight : txbWidth;
    const int64_t S = width ? W_ : H_, O = width ? H_ : W_;
    const std::string tooLarge = width ? "Value entered in width will result in W x H exceeding the threshhold."
                                       : "Value entered in height will result in W x H exceeding the threshhold.";
    auto putBack = [this] {
        txbWidth.SetText(std::to_string(W_));
        txbHeight.SetText(std::to_string(H_));
    };
    const int64_t v = ResizeBoxNumber(box);
    if (ckbAutoAspectRatio.Value() == forms::vbChecked) {
        if (v != S) {
            // On an 800 x 600 canvas, 400 typed as width gives 400 * 600 / 800 = 300 for the
            // height.
            int64_t o = basic::CLng(double(v) * double(O) / double(S));
            if (o >= 1 && v * o > basic::kMaxImagePixels) {
                forms::MsgBox(tooLarge);
                putBack();
                return;
            }
            // The other side kept in proportion may not pass the largest side either.
            if (o > basic::kMaxImageSide) {
                // A 10 x 1000 canvas with 400 typed as width gives a height of 40000. That is
                // 16,000,000 pixels, so the area test lets it through and this one stops it.
                ResizeSaySideTooLarge();
                putBack();
                return;
            }
            if (o < 1) o = 1;
            other.SetText(std::to_string(o));
        } else {
            // The original length is put back directly, which also replaces a value typed in the
            // other box while the option was off.
            other.SetText(std::to_string(O));
        }
    } else if (v * ResizeBoxNumber(other) > basic::kMaxImagePixels) {
        forms::MsgBox(tooLarge);
        putBack();
    } else if (v < 1) {
        box.SetText("1");
    } else if (v > basic::kMaxImageSide) {
        box.SetText("32760");
    }
    // Catches a zero left in the box with the proportion option on: the other box has just been
    // set to 1, and both now return to the canvas size. With the option off, the box already holds
    // 1 here.
    if (ResizeBoxNumber(box) < 1) putBack();
}

// Works out the size again from the selected method and repeats the limits, not relying on the
// boxes' LostFocus checks. A refused size leaves the dialog open with the Request untouched.
void frmOrvikResize::cmdOK_Click() {
    using namespace basOrvikMain;
    const int m = SelectedMethod();
    int64_t w = 0, h = 0;
    if (m < 2) {
        // 100 percent counts as no change: the dialog closes without writing the Request or
        // ResizeMode, even if another mode was picked in the list. The typed sizes below are
        // treated alike.
        if (cboPercent[m].Text() == "100") {
            Answer(false);
            forms::Unload(*this);
            return;
        }
        const geometry_ops::SizeCandidate c = geometry_ops::PercentCandidate(m, basic::Val(cboPercent[m].Text()), W_, H_);
        w = c.w, h = c.h;
    } else {
        w = ResizeBoxNumber(txbWidth), h = ResizeBoxNumber(txbHeight);
        if (w == W_ && h == H_) {
            Answer(false);
            forms::Unload(*this);
            return;
        }
    }
    if (w * h > basic::kMaxImagePixels) {
        ResizeSayAreaTooLarge();
        return;
    }
    // Raised after the area test and before the side test: a zero side passes the first with a
    // product of 0, becomes 1, and the other side is still checked below.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    // No side past the largest the program makes.
    if (w > basic::kMaxImageSide || h > basic::kMaxImageSide) {
        ResizeSaySideTooLarge();
        return;
    }
    if (Request) {
        Request->width = int32_t(w);
        Request->height = int32_t(h);
        Request->useGdiplus = optUseGDI[0].Value();
    }
    // A list with nothing selected reports -1, which is stored as mode 0.
    ResizeMode = int16_t(std::max(cboResizeMode.ListIndex(), 0));
    Answer(true);
    forms::Unload(*this);
}

void frmOrvikResize::cmdCancel_Click() {
    Answer(false);
    forms::Unload(*this);
}
