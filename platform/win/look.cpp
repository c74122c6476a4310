// The classic look: the toolkit's Windows style, the fixed system colour palette and the one font.
#include "platform/win/look.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <qdrawutil.h>

#include <cmath>

#include "platform/gdi/gdi.h"

namespace win {

namespace {

QColor Sys(int index) {
    const gdi::COLORREF c = gdi::GetSysColor(index);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The classic style, with what it leaves open answered as the classic desktop does.
class ClassicStyle : public QProxyStyle {
public:
    ClassicStyle() : QProxyStyle(QStyleFactory::create("Windows")) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        switch (hint) {
            case SH_EtchDisabledText: return 1;  // grey text over its white emboss
            case SH_DitherDisabledText: return 0;
            case SH_ComboBox_Popup: return 0;    // the list drops below the box
            default: return QProxyStyle::styleHint(hint, option, widget, data);
        }
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                            const QWidget* widget) const override {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (control == CC_ComboBox && combo && !combo->editable && combo->frame &&
            (combo->subControls & SC_ComboBoxFrame)) {
            // A drop-down list's field is an edit's: the window colour in the sunken edge, the
            // face when disabled; the style's own fill is the face.
            QPalette edge = combo->palette;
            edge.setColor(QPalette::Midlight, edge.button().color());
            const QBrush field = (combo->state & State_Enabled) ? combo->palette.base() : combo->palette.button();
            qDrawWinPanel(p, combo->rect, edge, true, &field);
            QStyleOptionComboBox rest(*combo);
            rest.subControls &= ~SC_ComboBoxFrame;
            QProxyStyle::drawComplexControl(control, &rest, p, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, p, widget);
    }
};

QPalette ClassicPalette() {
    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, Sys(gdi::COLOR_BTNFACE));
        p.setColor(group, QPalette::WindowText, Sys(gdi::COLOR_WINDOWTEXT));
        p.setColor(group, QPalette::Base, Sys(gdi::COLOR_WINDOW));
        p.setColor(group, QPalette::AlternateBase, Sys(gdi::COLOR_BTNFACE));
        p.setColor(group, QPalette::Text, Sys(gdi::COLOR_WINDOWTEXT));
        p.setColor(group, QPalette::Button, Sys(gdi::COLOR_BTNFACE));
        p.setColor(group, QPalette::ButtonText, Sys(gdi::COLOR_BTNTEXT));
        p.setColor(group, QPalette::BrightText, Sys(gdi::COLOR_CAPTIONTEXT));
        // The two-line edges: highlight and 3-D light on the lit sides, shadow and dark shadow
        // on the others.
        p.setColor(group, QPalette::Light, Sys(gdi::COLOR_BTNHIGHLIGHT));
        p.setColor(group, QPalette::Midlight, Sys(gdi::COLOR_3DLIGHT));
        p.setColor(group, QPalette::Mid, Sys(gdi::COLOR_BTNSHADOW));
        p.setColor(group, QPalette::Dark, Sys(gdi::COLOR_BTNSHADOW));
        p.setColor(group, QPalette::Shadow, Sys(gdi::COLOR_3DDKSHADOW));
        p.setColor(group, QPalette::Highlight, Sys(gdi::COLOR_HIGHLIGHT));
        p.setColor(group, QPalette::HighlightedText, Sys(gdi::COLOR_HIGHLIGHTTEXT));
        p.setColor(group, QPalette::ToolTipBase, Sys(gdi::COLOR_INFOBK));
        p.setColor(group, QPalette::ToolTipText, Sys(gdi::COLOR_INFOTEXT));
        p.setColor(group, QPalette::PlaceholderText, Sys(gdi::COLOR_GRAYTEXT));
    }
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, Sys(gdi::COLOR_GRAYTEXT));
    return p;
}

}  // namespace

int FontPixels(double points) { return int(std::lround(points * 96.0 / 72.0)); }

void ApplyClassicLook() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    QApplication::setStyle(new ClassicStyle);
    const QPalette pal = ClassicPalette();
    QApplication::setPalette(pal);
    QToolTip::setPalette(pal);
    QFont f;
    QStringList families;
    for (const std::string& fam : gdi::FamiliesForFace(kUiFontFace)) families << QString::fromStdString(fam);
    f.setFamilies(families);
    f.setPixelSize(kUiFontPixels);
    // Two-level glyphs fitted to the pixel grid, as the classic desktop and our own text drawing
    // show them.
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    QApplication::setFont(f);
    QToolTip::setFont(f);
}

}  // namespace win
