// The blank-first-frame dialog: its design, the size boxes, the colour swatch and the creation of
// the one-frame animation.
#include "animation/tools/frmOrvikGIFaniBlankFirst.h"

#include "animation/basGIFaniSettingLists.h"

#include <algorithm>

#include "animation/basGIFaniFaces.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"
#include "platform/win/files.h"

// Collects a size and some frame settings and turns them into a one-frame GIF on disk. The
// constructor lays out the controls and wires the events, Form_Load sets the defaults and makes
// the codec objects, and Create does the work. There a plain 32-bit DIB is reduced to 8 bits,
// saved as a work file, read back into cGIF with the chosen settings and saved under the final
// name. Request is emptied on load and on Exit, and filled only after the finished file has passed
// its test. Loading keeps the button and swatch handlers quiet while Form_Load runs.
const char* const frmOrvikGIFaniBlankFirst::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

namespace {

constexpr uint32_t kBlankSilver = 0xC0C0C0, kBlankWhite = 0xFFFFFF;
const char* const kBlankCrLf = "\r\n";

int BlankTell(const std::string& text, int flags = forms::vbOKOnly) {
    return forms::MsgBox(text, flags, frmOrvikGIFaniBlankFirst::BoxTitle);
}

// The colour is 0x00BBGGRR, so red is the low byte: 0x0000FF gives "RGB(255, 0, 0)".
std::string BlankRGBText(uint32_t c) {
    return "RGB(" + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) + ", " +
           std::to_string((c >> 16) & 0xFF) + ")";
}


}  // namespace

using forms::PlaceIn;
using forms::PlacePixels;
using forms::Step;

frmOrvikGIFaniBlankFirst::frmOrvikGIFaniBlankFirst() {
    Name = "frmOrvikGIFaniBlankFirst";
    SetCaption("Create Blank First Frame");
    forms::DialogFrame(*this, 1, forms::TitleBar::NoControlBox);
    StartUpPosition = 2;
    BackColor = kBlankSilver;
    FontName = "Tahoma";
    SetClientSizePixels(430, 334);
    // Without index 5 the options 0 to 4 match the entries of kSquares in Create, and 6 is
    // addressed on its own.
    optGIFaniSize.Unload(5);
    // The labels are numbered as the settings they name: 3 and 5 are not there.
    lblSetting.Unload(3);
    lblSetting.Unload(5);

    PlacePixels(fraNew, 8, 8, 200, 230);
    fraNew.SetCaption("Screen / first frame size");
    fraNew.BackColor = kBlankSilver;
    const char* sizes[] = {"50 x 50", "75 x 75", "100 x 100", "120 x 120", "240 x 240"};
    for (int i = 0; i < 5; ++i) {
        PlaceIn(optGIFaniSize[i], fraNew, 16, 22 + 24 * i, 120, 18);
        optGIFaniSize[i].SetCaption(sizes[i]);
    }
    PlaceIn(optGIFaniSize[6], fraNew, 16, 146, 120, 18);
    optGIFaniSize[6].SetCaption("Custom");
    optGIFaniSize.ForEach([](forms::OptionButton& o, int) { o.BackColor = kBlankSilver; });
    const char* sizeLabels[] = {"Width", "Height"};
    forms::TextBox* boxes[] = {&txbGIFaniWidth, &txbGIFaniHeight};
    for (int i = 0; i < 2; ++i) {
        PlaceIn(lblGIFaniSize[i], fraNew, 34, 176 + 26 * i, 44, 15);
        lblGIFaniSize[i].SetCaption(sizeLabels[i]);
        lblGIFaniSize[i].BackStyle = 0;
        PlaceIn(*boxes[i], fraNew, 84, 172 + 26 * i, 60, 21);
        // Four digits are enough for the upper limit of 2000 that SizeBox_LostFocus and Create
        // apply.
        boxes[i]->SetMaxLength(4);
    }

    PlacePixels(fraSet[0], 216, 8, 206, 270);
    fraSet[0].SetCaption("Preliminary Settings");
    fraSet[0].BackColor = kBlankSilver;
    forms::Frame& set = fraSet[0];
    // Each row gives the index in lblSetting, the text and the top. Indices 3 and 5 must not
    // appear, since those labels are unloaded. A label's top lies 4 pixels below that of the
    // control beside it (Delay 24, its list 20), so a row that is moved has to be changed in both
    // places.
    const struct {
        int index;
        const char* caption;
        int top;
    } labels[] = {{0, "Delay: ", 24},        {1, "Disposal:", 50},      {2, "[Left, Top] : ", 76},
                  {4, "Transparent", 102},   {6, "Palette scope", 128}, {8, "Loop", 182},
                  {7, "Palette sorted", 208}};
    for (const auto& l : labels) {
        PlaceIn(lblSetting[l.index], set, 8, l.top, 88, 15);
        lblSetting[l.index].SetCaption(l.caption);
        lblSetting[l.index].BackStyle = 0;
    }
    // Style 2 is the pure drop-down list: the user can choose but not type, so Create only meets
    // values that were put into the lists.
    for (forms::ComboBox* c : {&cboDelay, &cboDisposal, &cboPosLeft, &cboPosTop, &cboTransparent, &cboPaletteScope})
        c->Style = 2;
    PlaceIn(cboDelay, set, 98, 20, 70, 21);
    PlaceIn(cboDisposal, set, 98, 46, 102, 21);
    PlaceIn(cboPosLeft, set, 98, 72, 50, 21);
    PlaceIn(cboPosTop, set, 150, 72, 50, 21);
    PlaceIn(cboTransparent, set, 98, 98, 58, 21);
    PlaceIn(picTranspColor, set, 162, 98, 38, 21);
    PlaceIn(cboPaletteScope, set, 98, 124, 70, 21);
    PlaceIn(ckbInterlaced, set, 8, 152, 120, 18);
    ckbInterlaced.SetCaption("Interlaced");
    ckbInterlaced.BackColor = kBlankSilver;
    PlaceIn(txbLoop[0], set, 98, 178, 50, 21);
    PlaceIn(txbLoop[1], set, 98, 204, 50, 21);

    PlacePixels(imgComment, 8, 244, 60, 16);
    imgComment.SetPicture(basGIFaniFaces::WordPicture("Comment", kBlankSilver, 0x800000));
    PlacePixels(txbComment, 8, 262, 200, 64);
    txbComment.MultiLine = true;
    txbComment.ScrollBars = 2;
    txbComment.SetMaxLength(256);

    PlacePixels(cmdButton[0], 216, 290, 100, 34);
    PlacePixels(cmdButton[1], 322, 290, 100, 34);
    cmdButton[0].SetCaption("Create");
    cmdButton[1].SetCaption("Exit");
    for (int i = 0; i < 2; ++i) cmdButton[i].FontBold = true;

    // The lambdas capture b by value. It points to a member of the form, so it stays valid after
    // the local array boxes has gone.
    for (forms::TextBox* b : boxes) {
        b->KeyPress.Connect([](int& key) { basOrvikMain::FilterDigitKey(key); });
        b->LostFocus.Connect([this, b] { SizeBox_LostFocus(*b); });
    }
    picTranspColor.MouseUp.Connect([this](int b, int s, float x, float y) { picTranspColor_MouseUp(b, s, x, y); });
    cmdButton.ForEach([this](forms::CommandButton& b, int i) {
        b.Click.Connect([this, i] {
            if (Loading != 0) return;
            if (i == 0) {
                Create();
            } else {
                if (Request) *Request = NewAnimationRequest{};
                forms::Unload(*this);
            }
        });
    });
}

// Defined here, where the codec and dialog headers are included: the unique_ptr members hold types
// that the header only declares, and deleting them needs the complete types.
frmOrvikGIFaniBlankFirst::~frmOrvikGIFaniBlankFirst() = default;

// Loading stays -1 until the last object exists, because a click on Create before that would reach
// a null cGIF.
void frmOrvikGIFaniBlankFirst::Form_Load() {
    Loading = -1;
    // Only a creation answers a file.
    if (Request) *Request = NewAnimationRequest{};
    optGIFaniSize[6].SetValue(true);
    txbGIFaniWidth.SetText("120");
    txbGIFaniHeight.SetText("120");
    basGIFaniSettingLists::FillDelays(cboDelay, 10);
    basGIFaniSettingLists::FillDisposals(cboDisposal, 2);
    // The only frame is as large as the screen, so its position can only be 0, 0. Both lists get
    // that single entry and are locked, and Create passes 0, 0 without reading them.
    for (forms::ComboBox* c : {&cboPosLeft, &cboPosTop}) {
        c->Clear();
        c->AddItem("0");
        c->SetListIndex(0);
        c->SetEnabled(false);
    }
    cboTransparent.Clear();
    // The order of the entries matters here and in the palette list below: Create tests for index
    // 0, which is Yes here and Global there.
    cboTransparent.AddItem("Yes");
    cboTransparent.AddItem("No");
    cboTransparent.SetListIndex(1);
    picTranspColor.BackColor = kBlankWhite;
    picTranspColor.Cls();
    picTranspColor.SetToolTipText("RGB(255, 255, 255)   Click for color dialog.");
    cboPaletteScope.Clear();
    cboPaletteScope.AddItem("Global");
    cboPaletteScope.AddItem("Local");
    cboPaletteScope.SetListIndex(1);
    ckbInterlaced.SetValue(forms::vbUnchecked);
    txbComment.SetText("");
    txbLoop[0].SetText("0");
    txbLoop[1].SetText("No");
    for (int i = 0; i < 2; ++i) txbLoop[i].SetEnabled(false);
    ColorDialog = std::make_unique<clsOrvikDialog>();
    cGIF = std::make_unique<clsGIF>();
    cPal = std::make_unique<clsPal>();
    cPalDither = std::make_unique<clsPalDither>();
    Loading = 0;
}

// Each release has a Step of its own, so that one that fails does not keep the later ones from
// running.
void frmOrvikGIFaniBlankFirst::Form_Unload(int&) {
    Step([this] { ColorDialog.reset(); });
    Step([this] {
        if (cGIF) cGIF->ClearUp();
        cGIF.reset();
    });
    Step([this] { DIB32.ClearUp(); });
    Step([this] { DIB8.ClearUp(); });
    Step([this] {
        cPal.reset();
        cPalDither.reset();
    });
}

// Clamps the box to 8 to 2000: 5 becomes 8, 2500 becomes 2000 and 640 stays as typed. An empty box
// counts as 0 and so becomes 8. Create tests the same range, so the limits have to be changed in
// both places.
void frmOrvikGIFaniBlankFirst::SizeBox_LostFocus(forms::TextBox& box) {
    const double v = basic::Val(box.Text());
    if (v < 8)
        box.SetText("8");
    else if (v > 2000)
        box.SetText("2000");
}

// The swatch's BackColor is itself the stored setting. FrameColour reads it back, so there is no
// second copy to keep in step.
void frmOrvikGIFaniBlankFirst::picTranspColor_MouseUp(int Button, int, float, float) {
    if (Loading != 0 || Button != forms::vbLeftButton || !ColorDialog) return;
    int32_t colour = 0;
    const int32_t chosen = ColorDialog->ShowColor(this, colour, -1, 0);
    // A negative answer means that no colour was chosen. It has to be tested before the cast,
    // which would turn -1 into 0xFFFFFFFF, a value that FrameColour cannot equal.
    if (chosen < 0 || uint32_t(chosen) == FrameColour()) return;
    picTranspColor.BackColor = uint32_t(chosen);
    picTranspColor.Cls();
    picTranspColor.SetToolTipText(BlankRGBText(uint32_t(chosen)) + " " + "   Click for color dialog.");
}

// Checks the size, asks for confirmation and then builds the file. Each early return leaves the
// dialog open and Request empty, so the user can change a setting and try again.
void frmOrvikGIFaniBlankFirst::Create() {
    using namespace basOrvikMain;
    // Indexed like optGIFaniSize: option 3, "120 x 120", gives w = h = 120.
    static const int kSquares[] = {50, 75, 100, 120, 240};
    int32_t w = 0, h = 0;
    bool fixed = false;
    for (int i = 0; i < 5; ++i)
        if (optGIFaniSize[i].Value()) {
            w = h = kSquares[i];
            fixed = true;
        }
    if (!fixed) {
        w = basic::CLng(basic::Val(txbGIFaniWidth.Text()));
        h = basic::CLng(basic::Val(txbGIFaniHeight.Text()));
        // The boxes are clamped only when they lose the focus, so the range is tested again before
        // anything is allocated or written.
        if (w < 8 || w > 2000 || h < 8 || h > 2000) return;
        // One large side is enough for the question: 900 x 100 asks, 800 x 600 does not.
        if ((w > 800 || h > 600) &&
            BlankTell("Value entered in width and/or height appear to be rather large.  Sure?",
                 forms::vbYesNo | forms::vbQuestion) != forms::vbYes)
            return;
    }
    const bool transparent = cboTransparent.ListIndex() == 0;
    const std::string head = std::string("Create blank first frame according to selected size and preliminary") +
                             kBlankCrLf + "settings." + kBlankCrLf + kBlankCrLf;
    const std::string note = std::string("Note carefully:  Since you have selected to set transparency on") + kBlankCrLf +
                             "the only color in the blank frame, you may not see that color in" + kBlankCrLf +
                             "frame display  (but you can opt Show Transparent Color in the" + kBlankCrLf +
                             "background dropdown list, and you can examine the existence" + kBlankCrLf +
                             "of color in Edit Palette screen)." + kBlankCrLf + kBlankCrLf;
    if (BlankTell(head + (transparent ? note : std::string()) + "Proceed?" + kBlankCrLf, forms::vbYesNo | forms::vbQuestion) !=
        forms::vbYes)
        return;
    ChosenWidth = w;
    ChosenHeight = h;

    const std::string path = TempFolder + FileName;
    // Set before anything is written, so that a file left behind by a failure further down is
    // covered as well.
    NewGIFTempFile = path;
    // A folder in the way counts as protected too, so that it is named rather than failing later.
    if (FileExists(path) || DirExists(path)) {
        if (IsFileProtected(path)) {
            BlankTell("File " + path + " exists and which is read only." + kBlankCrLf);
            return;
        }
        win::DeleteFile(path);
    }
    try {
        cGIF->ClearUp();
        cGIF->FrameInsertBlank(1, w, h);
        const int16_t delay = int16_t(basic::CLng(basic::Val(cboDelay.Text())));
        // The disposal is the list index itself, with -1 for no selection raised to 0, while the
        // delay above is parsed from the entry's text.
        const int disposal = std::max(0, cboDisposal.ListIndex());
        const uint32_t colour = FrameColour();
        // The transparent colour is the frame's only colour, so the whole frame becomes
        // transparent. Without transparency the 0 is a mere filler beside the false flag.
        const uint32_t transparentColour = transparent ? colour : 0;
        const bool interlaced = ckbInterlaced.Value() == forms::vbChecked;

        // A GIF frame can use at most 256 colours, so the 32-bit canvas has to become an 8-bit DIB
        // before it is saved.
        DIB32.CreateBlankDIB(w, h, 32, colour, false, true);
        if (!DIB32.ConvertDIB_To_DIB8BPP(DIB32, DIB8, *cPal, *cPalDither)) {
            BlankTell("Failed to create a blank frame for new animated GIF file.");
            return;
        }
        // The frame goes through a file because LoadFromGIFFileAddOn, which takes the delay,
        // disposal, transparency and interlacing, reads its image from a path.
        const std::string work = TempFolder + WorkFileName;
        cGIF->SaveGIFFrom_BPP8_DIB(work, DIB8, *cPal, true, -1, false, "");
        if (cGIF->LoadFromGIFFileAddOn(work, 1, delay, disposal, false, transparent, transparentColour, 0, 0,
                                       interlaced) != 0) {
            BlankTell("Failed to build to a blank GIF" + std::string(kBlankCrLf));
            return;
        }
        if (FileExists(work)) win::DeleteFile(work);
        std::string comment = txbComment.Text();
        // Trims spaces at both ends: in "  hi  " the first other character is at 2 and the last at
        // 3, so substr(2, 2) gives "hi". Spaces alone give an empty comment; that case is taken
        // first because substr throws on npos.
        const size_t a = comment.find_first_not_of(' ');
        comment = a == std::string::npos ? std::string() : comment.substr(a, comment.find_last_not_of(' ') - a + 1);

        // Starts without a global palette, so the frame keeps its local one unless Global was
        // chosen and the move succeeds. A failed move is reported but does not end the creation.
        cGIF->GlobalPaletteExists(false);
        cGIF->GlobalPaletteEntries(0);
        if (cboPaletteScope.ListIndex() == 0 && !cGIF->FrameToGlobalPalette(1))
            BlankTell("Failed to create global palette; local palette will be used.");
        if (!cGIF->Save(path, 0, comment)) {
            BlankTell("Failed to create a blank frame." + std::string(kBlankCrLf));
            return;
        }
        // The test reads the saved file and not cGIF, so Request is only given a path whose file
        // has passed.
        if (cGIF->PreliminaryTest(path) != 0) {
            BlankTell("Attempt to create a blank frame failed." + std::string(kBlankCrLf));
            return;
        }
    } catch (...) {
        // Exceptions from the codec and DIB calls end here, so they do not leave the click
        // handler.
        BlankTell("Failed to create a blank frame." + std::string(kBlankCrLf));
        return;
    }
    cGIF->ClearUp();
    if (Request) *Request = NewAnimationRequest{.file = path, .workFile = true};
    forms::Unload(*this);
}
