// The classic look of the toolkit: the style and palette of the fixed system colours, one user
// interface font, disabled captions, etched frames and the classic frame around a form's client.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QImage>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "tests/test_util/keep_up.h"

namespace test_look {

using namespace forms;

namespace {

// Every kind of control with a caption or text, enabled on the left and disabled on the right.
class frmSampler : public Form {
public:
    Label lblOn{*this}, lblOff{*this};
    CommandButton cmdOn{*this}, cmdOff{*this};
    CheckBox ckbOn{*this}, ckbOff{*this};
    OptionButton optOn{*this}, optOff{*this};
    Frame fraOn{*this}, fraOff{*this};
    TextBox txbOn{*this}, txbOff{*this};
    ComboBox cboOn{*this}, cboOff{*this};
    ListBox lisOn{*this}, lisOff{*this};
    HScrollBar hsb{*this};
    VScrollBar vsb{*this};
    frmSampler() {
        Name = "frmSampler";
        SetCaption("Sampler");
        BorderStyle = 3;
        Move(0, 0, 6600, 6300);
        const int left[2] = {240, 3240};
        Label* lbl[2] = {&lblOn, &lblOff};
        CommandButton* cmd[2] = {&cmdOn, &cmdOff};
        CheckBox* ckb[2] = {&ckbOn, &ckbOff};
        OptionButton* opt[2] = {&optOn, &optOff};
        Frame* fra[2] = {&fraOn, &fraOff};
        TextBox* txb[2] = {&txbOn, &txbOff};
        ComboBox* cbo[2] = {&cboOn, &cboOff};
        ListBox* lis[2] = {&lisOn, &lisOff};
        for (int k = 0; k < 2; ++k) {
            const int x = left[k];
            lbl[k]->Move(x, 180, 2700, 255);
            lbl[k]->SetCaption("&Label caption");
            cmd[k]->Move(x, 540, 1215, 375);
            cmd[k]->SetCaption("&Button");
            ckb[k]->Move(x, 1020, 2700, 255);
            ckb[k]->SetCaption("&Check box");
            ckb[k]->SetValue(vbChecked);
            opt[k]->Move(x, 1380, 2700, 255);
            opt[k]->SetCaption("&Option button");
            opt[k]->SetValue(true);
            fra[k]->Move(x, 1740, 2700, 735);
            fra[k]->SetCaption("Frame caption");
            txb[k]->Move(x, 2640, 2700, 315);
            txb[k]->SetText("Text box");
            cbo[k]->Move(x, 3060, 2700, 315);
            cbo[k]->Style = 2;
            for (const char* s : {"Combo item one", "Combo item two", "Combo item three"}) cbo[k]->AddItem(s);
            cbo[k]->SetListIndex(0);
            lis[k]->Move(x, 3480, 2700, 1080);
            for (const char* s : {"List item one", "List item two", "List item three"}) lis[k]->AddItem(s);
            lis[k]->SetListIndex(1);
        }
        hsb.Move(240, 4680, 5700, 255);
        vsb.Move(6000, 180, 255, 4755);
        for (Control* c : {static_cast<Control*>(&lblOff), static_cast<Control*>(&cmdOff), static_cast<Control*>(&ckbOff),
                           static_cast<Control*>(&optOff), static_cast<Control*>(&fraOff), static_cast<Control*>(&txbOff),
                           static_cast<Control*>(&cboOff), static_cast<Control*>(&lisOff)})
            c->SetEnabled(false);
    }
};

// The widget as it is drawn, red in the low byte of each pixel.
struct Grab {
    QImage img;
    explicit Grab(QWidget* w) : img(w->grab().toImage().convertToFormat(QImage::Format_RGB32)) {}
    uint32_t At(int x, int y) const {
        const QRgb c = img.pixel(x, y);
        return uint32_t(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
    }
    int W() const { return img.width(); }
    int H() const { return img.height(); }
};

uint32_t Sys(int index) { return gdi::GetSysColor(index); }

}  // namespace

// ---- colours ----

TEST(Look, TheSystemTableIsTheClassicStandardScheme) {
    const struct {
        int index;
        uint32_t colour;
        const char* what;
    } cases[] = {
        {0, 0xC0C0C0, "scroll bar"},           {2, 0x800000, "active caption, navy"},
        {3, 0x808080, "inactive caption"},     {4, 0xC0C0C0, "menu"},
        {5, 0xFFFFFF, "window"},               {6, 0x000000, "window frame"},
        {8, 0x000000, "window text"},          {9, 0xFFFFFF, "caption text"},
        {12, 0xABABAB, "application workspace"}, {13, 0x800000, "highlight, navy"},
        {14, 0xFFFFFF, "highlight text"},      {15, 0xC0C0C0, "button face"},
        {16, 0x808080, "button shadow"},       {17, 0x808080, "grey text"},
        {18, 0x000000, "button text"},         {19, 0xC0C0C0, "inactive caption text"},
        {20, 0xFFFFFF, "button highlight"},    {21, 0x000000, "3-D dark shadow"},
        {22, 0xC0C0C0, "3-D light"},           {23, 0x000000, "tool tip text"},
        {24, 0xE1FFFF, "tool tip back"},       {28, 0xC0C0C0, "inactive caption gradient"},
    };
    for (const auto& c : cases) EXPECT_EQ(gdi::GetSysColor(c.index), c.colour) << c.what;
    // The active caption runs from navy into a lighter blue.
    const uint32_t gradient = gdi::GetSysColor(27);
    EXPECT_GT(gradient & 0xFF0000, 0x800000u);
    EXPECT_EQ(vbButtonFace, gdi::GetSysColor(gdi::COLOR_BTNFACE));
}

TEST(Look, TheApplicationTakesTheClassicStyleAndThePaletteOfTheTable) {
    QStyle* style = QApplication::style();
    ASSERT_NE(style, nullptr);
    if (auto* proxy = qobject_cast<QProxyStyle*>(style)) style = proxy->baseStyle();
    EXPECT_EQ(style->name().toLower(), "windows");
    const QPalette p = QApplication::palette();
    auto rgb = [](const QColor& c) { return uint32_t(c.red() | c.green() << 8 | c.blue() << 16); };
    EXPECT_EQ(rgb(p.color(QPalette::Active, QPalette::Window)), Sys(gdi::COLOR_BTNFACE));
    EXPECT_EQ(rgb(p.color(QPalette::Active, QPalette::Button)), Sys(gdi::COLOR_BTNFACE));
    EXPECT_EQ(rgb(p.color(QPalette::Active, QPalette::Base)), Sys(gdi::COLOR_WINDOW));
    EXPECT_EQ(rgb(p.color(QPalette::Active, QPalette::Highlight)), 0x800000u);
    EXPECT_EQ(rgb(p.color(QPalette::Active, QPalette::HighlightedText)), 0xFFFFFFu);
    EXPECT_EQ(rgb(p.color(QPalette::Active, QPalette::Light)), Sys(gdi::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(rgb(p.color(QPalette::Active, QPalette::Dark)), Sys(gdi::COLOR_BTNSHADOW));
    EXPECT_EQ(rgb(p.color(QPalette::Active, QPalette::Shadow)), Sys(gdi::COLOR_3DDKSHADOW));
    EXPECT_EQ(rgb(p.color(QPalette::Active, QPalette::ToolTipBase)), 0xE1FFFFu);
    EXPECT_EQ(rgb(p.color(QPalette::Disabled, QPalette::WindowText)), Sys(gdi::COLOR_GRAYTEXT));
    EXPECT_EQ(rgb(p.color(QPalette::Disabled, QPalette::ButtonText)), Sys(gdi::COLOR_GRAYTEXT));
}

// A form of the default face and one that sets 0xC0C0C0 itself, with their controls, show one grey.
TEST(Look, FormsAndControlsShowOneFace) {
    frmSampler plain, grey;
    grey.BackColor = 0xC0C0C0;
    grey.Cls();
    for (frmSampler* f : {&plain, &grey}) {
        f->Show();
        Grab form(f->Widget());
        EXPECT_EQ(form.At(form.W() - 3, form.H() - 3), 0xC0C0C0u);
        Grab button(f->cmdOn.Widget());
        EXPECT_EQ(button.At(4, button.H() / 2), 0xC0C0C0u);
        Grab label(f->lblOn.Widget());
        EXPECT_EQ(label.At(label.W() - 2, label.H() - 2), 0xC0C0C0u);
        Grab check(f->ckbOn.Widget());
        EXPECT_EQ(check.At(check.W() - 2, check.H() - 2), 0xC0C0C0u);
        Grab frame(f->fraOn.Widget());
        EXPECT_EQ(frame.At(frame.W() / 2, frame.H() / 2), 0xC0C0C0u);
        // A drop-down list's field is the window colour, as an edit's.
        Grab combo(f->cboOn.Widget());
        EXPECT_EQ(combo.At(3, 3), Sys(gdi::COLOR_WINDOW));
        EXPECT_EQ(combo.At(0, 0), Sys(gdi::COLOR_BTNSHADOW));
        f->Unload();
    }
}

// ---- etched frames ----

TEST(Look, AFrameIsEtchedWithItsCaptionOnTheLine) {
    frmSampler f;
    f.fraOn.ForeColor = 0x0000C0;
    f.Show();
    Grab g(f.fraOn.Widget());
    const uint32_t shadow = Sys(gdi::COLOR_BTNSHADOW), light = Sys(gdi::COLOR_BTNHIGHLIGHT);
    // The top line, past the caption: shadow above highlight.
    const int x = g.W() - 6;
    int top = -1;
    for (int y = 0; y + 1 < g.H() / 2 && top < 0; ++y)
        if (g.At(x, y) == shadow && g.At(x, y + 1) == light) top = y;
    ASSERT_GE(top, 0);
    const int mid = (top + g.H()) / 2;
    EXPECT_EQ(g.At(0, mid), shadow);
    EXPECT_EQ(g.At(1, mid), light);
    EXPECT_EQ(g.At(g.W() - 2, mid), shadow);
    EXPECT_EQ(g.At(g.W() - 1, mid), light);
    EXPECT_EQ(g.At(g.W() / 2, g.H() - 2), shadow);
    EXPECT_EQ(g.At(g.W() / 2, g.H() - 1), light);
    // The caption's rows span the line, and the line stops short of it.
    int capTop = g.H(), capBottom = -1, capLeft = g.W();
    for (int y = 0; y < g.H(); ++y)
        for (int xx = 0; xx < g.W(); ++xx)
            if (g.At(xx, y) == 0x0000C0u) {
                capTop = std::min(capTop, y);
                capBottom = std::max(capBottom, y);
                capLeft = std::min(capLeft, xx);
            }
    ASSERT_GE(capBottom, 0);
    EXPECT_LT(capTop, top);
    EXPECT_GT(capBottom, top + 1);
    EXPECT_GT(capLeft, 4);
    EXPECT_NE(g.At(capLeft - 1, top), shadow);
}

// ---- combo lists and scroll bars ----

TEST(Look, AComboListDropsBelowTheBox) {
    frmSampler f;
    f.Show();
    auto* combo = static_cast<QComboBox*>(f.cboOn.Widget());
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const QRect box(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    EXPECT_GE(popup->geometry().top(), box.bottom());
    EXPECT_EQ(popup->geometry().left(), box.left());
    combo->hidePopup();
    f.Unload();
}

// ---- disabled captions ----

namespace {

// Where the enabled control drew its text: the box of its fore-coloured pixels, one pixel wider
// to the right and below for the emboss.
QRect TextArea(const Grab& g, uint32_t fore) {
    QRect r;
    for (int y = 0; y < g.H(); ++y)
        for (int x = 0; x < g.W(); ++x)
            if (g.At(x, y) == fore) r |= QRect(x, y, 2, 2);
    return r & QRect(0, 0, g.W(), g.H());
}

struct Drawn {
    int fore = 0, grey = 0, white = 0, whiteWithoutGrey = 0;
};
Drawn Count(const Grab& g, const QRect& r, uint32_t fore) {
    const uint32_t grey = Sys(gdi::COLOR_GRAYTEXT), white = Sys(gdi::COLOR_BTNHIGHLIGHT);
    Drawn d;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const uint32_t c = g.At(x, y);
            d.fore += c == fore;
            d.grey += c == grey;
            if (c == white) {
                ++d.white;
                // The emboss is the caption one pixel right and down: grey above and left of it.
                if (x == 0 || y == 0 || g.At(x - 1, y - 1) != grey) ++d.whiteWithoutGrey;
            }
        }
    return d;
}

}  // namespace

// Each kind, enabled and disabled, in a fore colour of its own: disabled, none of it shows; the
// text is the system's grey, over a white copy one pixel right and down where it stands on the
// face (on the white field of an edit, a combo or a list the copy cannot show).
TEST(Look, DisabledCaptionsAreGreyAndEmbossed) {
    constexpr uint32_t kFore = 0x0000C0;
    struct Kind {
        const char* name;
        std::function<std::pair<Control*, Appearance*>(frmSampler&, bool)> pick;
        bool onFace;
    };
    const Kind kinds[] = {
        {"label", [](frmSampler& f, bool off) { Label& c = off ? f.lblOff : f.lblOn; return std::pair<Control*, Appearance*>(&c, &c); }, true},
        {"command button", [](frmSampler& f, bool off) { CommandButton& c = off ? f.cmdOff : f.cmdOn; return std::pair<Control*, Appearance*>(&c, &c); }, true},
        {"check box", [](frmSampler& f, bool off) { CheckBox& c = off ? f.ckbOff : f.ckbOn; return std::pair<Control*, Appearance*>(&c, &c); }, true},
        {"option button", [](frmSampler& f, bool off) { OptionButton& c = off ? f.optOff : f.optOn; return std::pair<Control*, Appearance*>(&c, &c); }, true},
        {"frame caption", [](frmSampler& f, bool off) { Frame& c = off ? f.fraOff : f.fraOn; return std::pair<Control*, Appearance*>(&c, &c); }, true},
        {"text box", [](frmSampler& f, bool off) { TextBox& c = off ? f.txbOff : f.txbOn; return std::pair<Control*, Appearance*>(&c, &c); }, false},
        {"combo", [](frmSampler& f, bool off) { ComboBox& c = off ? f.cboOff : f.cboOn; return std::pair<Control*, Appearance*>(&c, &c); }, false},
        {"list", [](frmSampler& f, bool off) { ListBox& c = off ? f.lisOff : f.lisOn; return std::pair<Control*, Appearance*>(&c, &c); }, false},
    };
    for (const Kind& k : kinds) {
        frmSampler f;
        f.lisOn.SetListIndex(-1);
        f.lisOff.SetListIndex(-1);
        for (bool off : {false, true}) k.pick(f, off).second->ForeColor = kFore;
        f.Show();
        Grab on(k.pick(f, false).first->Widget()), off(k.pick(f, true).first->Widget());
        ASSERT_EQ(on.img.size(), off.img.size()) << k.name;
        const QRect text = TextArea(on, kFore);
        ASSERT_FALSE(text.isEmpty()) << k.name;
        // The check mark and the dot keep the window text colour.
        if (k.pick(f, false).first == &f.ckbOn || k.pick(f, false).first == &f.optOn) {
            EXPECT_GE(text.left(), 13) << k.name;
        }
        const Drawn a = Count(on, text, kFore), b = Count(off, text, kFore);
        EXPECT_GT(a.fore, 20) << k.name;
        EXPECT_EQ(a.grey, 0) << k.name;
        EXPECT_EQ(b.fore, 0) << k.name << ": the disabled text in the fore colour";
        EXPECT_GT(b.grey, a.fore / 2) << k.name;
        if (k.onFace) {
            EXPECT_GT(b.white, b.grey / 4) << k.name << ": no emboss";
            EXPECT_EQ(b.whiteWithoutGrey, 0) << k.name << ": white that is not the emboss";
        }
        f.Unload();
    }
}

TEST(Look, AGraphicalButtonsDisabledCaptionIsGreyAndEmbossed) {
    frmSampler f;
    f.cmdOn.Style = 1;
    f.cmdOff.Style = 1;
    f.cmdOn.ForeColor = f.cmdOff.ForeColor = 0x0000C0;
    f.Show();
    Grab on(f.cmdOn.Widget()), off(f.cmdOff.Widget());
    const QRect text = TextArea(on, 0x0000C0);
    ASSERT_FALSE(text.isEmpty());
    const Drawn b = Count(off, text, 0x0000C0);
    EXPECT_EQ(b.fore, 0);
    EXPECT_GT(b.grey, 20);
    EXPECT_GT(b.white, b.grey / 4);
    EXPECT_EQ(b.whiteWithoutGrey, 0);
}

// ---- one font ----

TEST(Look, OneUserInterfaceFontForControlsBoxesAndDialogs) {
    const QFont app = QApplication::font();
    ASSERT_FALSE(app.families().isEmpty());
    EXPECT_EQ(app.families().front().toStdString(), gdi::FamiliesForFace("MS Sans Serif").front());
    EXPECT_EQ(app.pixelSize(), 11);  // 8 points at 96 dots an inch
    EXPECT_LE(QFontMetrics(app).height(), 13);  // a line fits the classic 13-pixel row
    auto same = [&](const QFont& f) {
        return f.families() == app.families() && f.pixelSize() == app.pixelSize() && !f.bold() && !f.italic();
    };
    frmSampler f;
    f.Show();
    // The controls' own MS Sans Serif 8.25 is the same face at the same size.
    for (Control* c : {static_cast<Control*>(&f.lblOn), static_cast<Control*>(&f.cmdOn), static_cast<Control*>(&f.ckbOn),
                       static_cast<Control*>(&f.optOn), static_cast<Control*>(&f.fraOn), static_cast<Control*>(&f.txbOn),
                       static_cast<Control*>(&f.cboOn), static_cast<Control*>(&f.lisOn)})
        EXPECT_TRUE(same(c->Widget()->font())) << c->Widget()->metaObject()->className();
    f.Unload();
    QMessageBox box;
    EXPECT_TRUE(same(box.font()));
    QInputDialog input;
    EXPECT_TRUE(same(input.font()));
    FileDialogOptions o;
    std::unique_ptr<QWidget> dlg(detail::BuildFileDialogForTest(false, o));
    EXPECT_TRUE(same(dlg->font()));
    // Sizes are pixels at 96 dots an inch, whatever the screen's density.
    Label big{f};
    big.FontSize = 12;
    big.FontBold = true;
    EXPECT_EQ(big.Widget()->font().pixelSize(), 16);
    EXPECT_TRUE(big.Widget()->font().bold());
}

// A box as wide as its title needs, so that the title bar shows it whole, whatever its text.
TEST(Look, AMessageBoxIsAsWideAsItsTitle) {
    const struct {
        const char* text;
        const char* title;
    } cases[] = {
        {"Done.", "Orvik Vevud & Ivedazir AVU Zodere"},
        {"Color count of current frame:  12   ", "Orvik Vevud & Ivedazir AVU Zodere  -  Voruzeve GIF Main Screen"},
        {"", "Save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<QWidget> box(detail::BuildMessageBoxForTest(c.text, vbOKOnly | vbInformation, c.title));
        box->show();
        // The title in the wider of the user interface font and the system's title font, bold,
        // and the title bar's buttons beside it.
        int text = 0;
        for (QFont f : {QApplication::font(), QFontDatabase::systemFont(QFontDatabase::TitleFont)}) {
            f.setBold(true);
            text = std::max(text, QFontMetrics(f).horizontalAdvance(QString::fromUtf8(c.title)));
        }
        EXPECT_GE(detail::TitleBarExtraPixelsForTest(), 96);
        EXPECT_GE(box->width(), text + detail::TitleBarExtraPixelsForTest());
        EXPECT_EQ(box->windowTitle().toStdString(), c.title);
        box->hide();
    }
}

// ---- the frame around the client ----

TEST(Look, TheClientIsTheFormLessTheClassicFrame) {
    const struct {
        int borderStyle;
        int width, height;  // of the client, in pixels, for a form of 4500 x 3000 twips
    } cases[] = {
        {0, 300, 200},          // no border, no caption
        {1, 300 - 6, 200 - 24},  // fixed single
        {2, 300 - 8, 200 - 26},  // sizable
        {3, 300 - 6, 200 - 24},  // fixed dialog
        {4, 300 - 6, 200 - 24},  // fixed tool window
        {5, 300 - 8, 200 - 26},  // sizable tool window
    };
    for (const auto& c : cases) {
        Form f;
        f.BorderStyle = c.borderStyle;
        f.Move(0, 0, 4500, 3000);
        EXPECT_EQ(f.InnerWidthPixels(), c.width) << c.borderStyle;
        EXPECT_EQ(f.InnerHeightPixels(), c.height) << c.borderStyle;
        f.Show();
        EXPECT_EQ(f.Widget()->size(), QSize(c.width, c.height)) << c.borderStyle;
        EXPECT_EQ(f.Window()->size(), QSize(c.width, c.height)) << c.borderStyle;
        // And back: a client of 200 x 100 pixels makes the outer size.
        f.SetClientSizePixels(200, 100);
        EXPECT_EQ(f.Width(), PixelsToTwips(200 + 300 - c.width)) << c.borderStyle;
        EXPECT_EQ(f.Height(), PixelsToTwips(100 + 200 - c.height)) << c.borderStyle;
        EXPECT_EQ(f.Widget()->size(), QSize(200, 100)) << c.borderStyle;
        f.Unload();
    }
    // A border set after the size counts once the window is made.
    Form late;
    late.Move(0, 0, 4500, 3000);
    late.BorderStyle = 3;
    late.Show();
    EXPECT_EQ(late.Widget()->size(), QSize(294, 176));
    late.Unload();
}

// ---- a look at the windows (run under Xvfb with the xcb platform and ORVIK_KEEP_UP or
// ORVIK_GRAB_DIR set) ----

TEST(LookScreens, DISABLED_ControlsBoxesAndDialogs) {
    frmSampler f;
    f.Show();
    test_keep_up::KeepUp(f.Window(), "sampler");
    static_cast<QComboBox*>(f.cboOn.Widget())->showPopup();
    test_keep_up::KeepUp(f.Window(), "sampler_combo_open");
    static_cast<QComboBox*>(f.cboOn.Widget())->hidePopup();
    f.Unload();
    test_keep_up::KeepUpModal("msgbox", [] {
        MsgBox("The file could not be saved." "\r\n" "Do you want to try again?", vbYesNoCancel | vbExclamation, "Save");
    });
    test_keep_up::KeepUpModal("inputbox", [] { InputBox("Frame delay (1/100 s):", "Delay", "10"); });
}

}  // namespace test_look
