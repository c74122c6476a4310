// The New dialog: the size boxes of an image and of an animation, checked as they lose focus.
#include "mainwin/frmOrvikSizeOfNew.h"

#include <algorithm>

#include "app/basOrvikMain.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

namespace {

// The captions and the numbers are separate: the caption is what the user reads, the numbers are
// what cmdOK_Click stores, so a change must touch both. The row is also the index of the option
// and of its "<" button.
struct Preset {
    const char* caption;
    int32_t width, height;
};
constexpr Preset kImagePresets[] = {
    {"320 x 200", 320, 200}, {"640 x 480", 640, 480}, {"800 x 600", 800, 600},
    {"1024 x 768", 1024, 768}, {"680 x 860", 680, 860}};
// Frames are square, so one number serves both sides. The index is that of optGIFaniSize 0 to 4.
constexpr int32_t kFrameSides[] = {50, 75, 100, 120, 240};

// The decimal number at the start of the text, 0 when there is none.
int64_t BoxNumber(const forms::TextBox& box) {
    const double v = basic::Val(box.Text());
    // Written as a negated test so that a value that is not a number gives 0 as well. The cap
    // below keeps the conversion in range and lets two box numbers be multiplied in 64 bits: 1e9
    // times 1e9 still fits.
    if (!(v > 0)) return 0;
    return v > 1e9 ? int64_t(1e9) : int64_t(v);
}

}  // namespace

frmOrvikSizeOfNew::frmOrvikSizeOfNew() {
    Name = "frmOrvikSizeOfNew";
    SetCaption("New");
    forms::DialogFrame(*this, 3, forms::TitleBar::NoControlBox);
    StartUpPosition = 2;
    BackColor = gdi::colour::kLightGrey;
    // Controls are placed in twips, 15 to a pixel, so this client area is 4500 x 2940. The frames
    // span 120 to 4380 and leave the same margin on both sides.
    SetClientSizePixels(300, 196);
    Cls();

    for (int f = 0; f < 2; ++f) {
        // Both frames take the same place; Form_Load shows at most one of them, according to the
        // mode.
        fraNew[f].Move(120, 60, 4260, 2100);
        fraNew[f].BackColor = gdi::colour::kLightGrey;
        fraNew[f].SetVisible(false);
    }
    fraNew[0].SetCaption("New image");
    fraNew[1].SetCaption("New animation (first frame)");

    for (int i = 0; i < 5; ++i) {
        optImageSize[i].SetContainer(&fraNew[0]);
        optImageSize[i].Move(600, 300 + i * 360, 1500, 300);
        optImageSize[i].SetCaption(kImagePresets[i].caption);
        cmdSelectAndExit[i].SetContainer(&fraNew[0]);
        cmdSelectAndExit[i].Move(180, 300 + i * 360, 330, 300);
        cmdSelectAndExit[i].SetCaption("<");
        cmdSelectAndExit[i].SetToolTipText("Select and exit");
        // The index is captured by value, because the handler runs long after the loop variable is
        // gone.
        cmdSelectAndExit[i].Click.Connect([this, i] { cmdSelectAndExit_Click(i); });
    }
    optImageSize[5].SetContainer(&fraNew[0]);
    optImageSize[5].Move(2400, 300, 1200, 300);
    optImageSize[5].SetCaption("Custom");

    // Options 0 to 4 match kFrameSides and the custom one keeps index 6. A loop over this array
    // must therefore step around 5, as the ones here do.
    optGIFaniSize.Unload(5);
    for (int i : {0, 1, 2, 3, 4}) {
        optGIFaniSize[i].SetContainer(&fraNew[1]);
        optGIFaniSize[i].Move(300, 300 + i * 360, 1500, 300);
        optGIFaniSize[i].SetCaption(std::to_string(kFrameSides[i]) + " x " + std::to_string(kFrameSides[i]));
    }
    optGIFaniSize[6].SetContainer(&fraNew[1]);
    optGIFaniSize[6].Move(2400, 300, 1200, 300);
    optGIFaniSize[6].SetCaption("Custom");

    // Lays out one pair of boxes with their labels, for either frame. The handlers copy the
    // pointer b, since the boxes array ends with this call while the text boxes live as long as
    // the form.
    auto placeBoxes = [this](int frame, forms::TextBox& w, forms::TextBox& h, forms::ControlArray<forms::Label>& l) {
        const char* captions[] = {"Width", "Height"};
        forms::TextBox* boxes[] = {&w, &h};
        for (int k = 0; k < 2; ++k) {
            l[k].SetContainer(&fraNew[frame]);
            l[k].Move(2400, 780 + k * 600, 780, 255);
            l[k].BackColor = gdi::colour::kLightGrey;
            l[k].SetCaption(captions[k]);
            boxes[k]->SetContainer(&fraNew[frame]);
            boxes[k]->Move(3180, 740 + k * 600, 780, 315);
            // Four characters still allow 9999, which is above both side limits, so the checks on
            // leaving a box are needed as well.
            boxes[k]->SetMaxLength(4);
            boxes[k]->KeyPress.Connect([](int& key) { basOrvikMain::FilterDigitKey(key); });
            boxes[k]->GotFocus.Connect([this, b = boxes[k]] { editing_ = b; });
            boxes[k]->Change.Connect([this, b = boxes[k]] { editing_ = b; });
        }
    };
    placeBoxes(0, txbImageWidth, txbImageHeight, lblImage);
    placeBoxes(1, txbGIFaniWidth, txbGIFaniHeight, lblGIFani);
    txbImageWidth.LostFocus.Connect([this] { txbImageWidth_LostFocus(); });
    txbImageHeight.LostFocus.Connect([this] { txbImageHeight_LostFocus(); });
    txbGIFaniWidth.LostFocus.Connect([this] { txbGIFaniWidth_LostFocus(); });
    txbGIFaniHeight.LostFocus.Connect([this] { txbGIFaniHeight_LostFocus(); });

    cmdOK.Move(960, 2280, 1140, 375);
    cmdOK.SetCaption("&OK");
    // Esc presses OK: the design made OK the cancel button and gave the dialog no default one.
    cmdOK.SetCancel(true);
    cmdCancel.Move(2400, 2280, 1140, 375);
    cmdCancel.SetCaption("&Cancel");
    cmdOK.Click.Connect([this] { cmdOK_Click(); });
    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
}

void frmOrvikSizeOfNew::Form_Load() {
    SizeOfNewRequest& r = Asked();
    editing_ = nullptr;
    if (r.mode == SizeOfNewImage) {
        fraNew[0].SetVisible(true);
        fraNew[1].SetVisible(false);
        // Custom is chosen at the start, so OK without any other choice goes through the boxes,
        // which hold the size asked for.
        optImageSize[5].SetValue(true);
        // The request itself is raised, not just the text, because LeaveImageBox puts these
        // numbers back into the boxes after a refusal. The upper limits are not applied until a
        // box is left or OK is pressed.
        r.width = std::max<int32_t>(r.width, 1);
        r.height = std::max<int32_t>(r.height, 1);
        txbImageWidth.SetText(std::to_string(r.width));
        txbImageHeight.SetText(std::to_string(r.height));
    } else if (r.mode == SizeOfNewGIFaniFrame) {
        fraNew[0].SetVisible(false);
        fraNew[1].SetVisible(true);
        optGIFaniSize[6].SetValue(true);
        r.width = std::max<int32_t>(r.width, MinFrameSide);
        r.height = std::max<int32_t>(r.height, MinFrameSide);
        txbGIFaniWidth.SetText(std::to_string(r.width));
        txbGIFaniHeight.SetText(std::to_string(r.height));
    } else {
        // For any other mode neither frame shows, and OK then marks the request as applied with
        // its size unchanged.
        fraNew[0].SetVisible(false);
        fraNew[1].SetVisible(false);
    }
    // Filling the boxes may raise Change, which records a box in editing_. Clearing it again makes
    // sure it names one used after loading.
    editing_ = nullptr;
}

void frmOrvikSizeOfNew::LeaveImageBox(bool widthBox) {
    forms::TextBox& box = widthBox ? txbImageWidth : txbImageHeight;
    // The product is tested before the side. 6000 x 5000 is 30,000,000 pixels and is refused,
    // while 6000 x 4000 is 24,000,000, passes, and then has its width cut to 5000. Exactly
    // 25,000,000 is still accepted.
    const int64_t w = BoxNumber(txbImageWidth), h = BoxNumber(txbImageHeight);
    if (w * h > MaxImagePixels) {
        forms::MsgBox(std::string("Value entered in ") + (widthBox ? "width" : "height") +
                          " will result in W x H exceeding the threshhold.",
                      forms::vbOKOnly);
        // Both boxes go back to the request's size, so a valid entry in the other box is lost too.
        // The request keeps its old size until OK.
        txbImageWidth.SetText(std::to_string(Asked().width));
        txbImageHeight.SetText(std::to_string(Asked().height));
        return;
    }
    // An empty box counts as 0 and so becomes 1.
    const int64_t v = widthBox ? w : h;
    if (v < 1)
        box.SetText("1");
    else if (v > MaxImageSide)
        box.SetText(std::to_string(MaxImageSide));
}

void frmOrvikSizeOfNew::LeaveGIFaniBox(forms::TextBox& box) {
    // Each side is judged alone, with no limit on the product: 5 becomes 8, 3000 becomes 2000, and
    // an empty box becomes 8.
    const int64_t v = BoxNumber(box);
    if (v < MinFrameSide)
        box.SetText(std::to_string(MinFrameSide));
    else if (v > MaxFrameSide)
        box.SetText(std::to_string(MaxFrameSide));
}

void frmOrvikSizeOfNew::txbImageWidth_LostFocus() {
    // The mode test keeps the boxes of the frame that is not in use from being corrected or
    // raising a message. The three handlers below do the same for theirs.
    if (Asked().mode == SizeOfNewImage) LeaveImageBox(true);
}
void frmOrvikSizeOfNew::txbImageHeight_LostFocus() {
    if (Asked().mode == SizeOfNewImage) LeaveImageBox(false);
}
void frmOrvikSizeOfNew::txbGIFaniWidth_LostFocus() {
    if (Asked().mode == SizeOfNewGIFaniFrame) LeaveGIFaniBox(txbGIFaniWidth);
}
void frmOrvikSizeOfNew::txbGIFaniHeight_LostFocus() {
    if (Asked().mode == SizeOfNewGIFaniFrame) LeaveGIFaniBox(txbGIFaniHeight);
}

void frmOrvikSizeOfNew::cmdOK_Click() {
    SizeOfNewRequest& r = Asked();
    if (r.mode == SizeOfNewImage) {
        // Stays at -1 when no preset is selected, which leads on to the custom boxes.
        int chosen = -1;
        for (int i = 0; i < 5 && chosen < 0; ++i)
            if (optImageSize[i].Value()) chosen = i;
        if (chosen >= 0) {
            r.width = kImagePresets[chosen].width;
            r.height = kImagePresets[chosen].height;
        } else if (optImageSize[5].Value()) {
            // Esc presses OK without leaving the box being edited, and the opening size may lie
            // outside the limits: the leaving rule runs here, then both sides are held to them.
            LeaveImageBox(editing_ != &txbImageHeight);
            // The leaving rule limits just one side. With the height being edited, 9999 x 2 passes
            // it at 19,998 pixels, and it is this loop that brings the width down to 5000.
            for (forms::TextBox* b : {&txbImageWidth, &txbImageHeight}) {
                const int64_t v = std::clamp<int64_t>(BoxNumber(*b), 1, MaxImageSide);
                // The text is compared as well as the number, so "0640" is rewritten as "640"
                // although its value is fine, and a box already in order is not touched.
                if (BoxNumber(*b) != v || basic::Trim(b->Text()) != std::to_string(v)) b->SetText(std::to_string(v));
            }
            r.width = int32_t(BoxNumber(txbImageWidth));
            r.height = int32_t(BoxNumber(txbImageHeight));
        }
    } else if (r.mode == SizeOfNewGIFaniFrame) {
        int chosen = -1;
        for (int i = 0; i < 5 && chosen < 0; ++i)
            if (optGIFaniSize[i].Value()) chosen = i;
        if (chosen >= 0) {
            r.width = r.height = kFrameSides[chosen];
        } else if (optGIFaniSize[6].Value()) {
            // Both boxes are corrected, since Esc can get here without either of them losing the
            // focus.
            LeaveGIFaniBox(txbGIFaniWidth);
            LeaveGIFaniBox(txbGIFaniHeight);
            const int64_t w = BoxNumber(txbGIFaniWidth), h = BoxNumber(txbGIFaniHeight);
            // This is a question, not a limit: 801 x 100 asks, and Yes accepts it. After No the
            // dialog stays open and the request is unchanged. The presets, at most 240, skip it.
            if (w > 800 || h > 600) {
                if (forms::MsgBox("Value entered in width and/or height appear to be rather large.  Sure?",
                                  forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) == forms::vbNo)
                    return;
            }
            r.width = int32_t(w);
            r.height = int32_t(h);
        }
    }
    // Set once the size is stored and no question is left open. The opener tells an answer from a
    // cancel by this flag.
    r.applied = true;
    forms::Unload(*this);
}

void frmOrvikSizeOfNew::cmdCancel_Click() {
    // Form_Load may already have raised the width or height in the request, so after a cancel only
    // this flag says that they are not an answer.
    Asked().applied = false;
    forms::Unload(*this);
}

void frmOrvikSizeOfNew::cmdSelectAndExit_Click(int Index) {
    // Limits the index to the five presets; the custom option at 5 has no button of its own.
    if (Index < 0 || Index > 4) return;
    // cmdOK_Click reads the size from the selected option, so the choice must be made first: index
    // 1 stores 640 x 480 and closes the dialog.
    optImageSize[Index].SetValue(true);
    cmdOK_Click();
}
