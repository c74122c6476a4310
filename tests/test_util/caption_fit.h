// How the captions of a form fit their controls in a face: the caption's width in the face at the
// control's size against the room the classic control gives it, in pixels.
#pragma once

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

namespace test_caption_fit {

struct Fit {
    std::string form, kind, caption;
    int text = 0;  // width (or, wrapped, height) of the caption in pixels
    int room = 0;  // what the control leaves it
    int Over() const { return std::max(0, text - room); }
};

// The caption as drawn: "&&" is one "&", a single "&" marks the access key.
inline QString Drawn(const std::string& caption) {
    QString s = QString::fromStdString(caption), out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        else if (s[i] == '&') continue;
        out += s[i];
    }
    return out;
}

// The control's own font (as its widget shows it); `family`, when given, stands for the face of
// the user interface (the faces mapped as MS Sans Serif is; a serif or fixed face stays).
inline QFont FontFor(forms::Control& c, const forms::Appearance& a, const std::string& family) {
    QFont f = c.Widget()->font();
    if (!family.empty() && gdi::FamiliesForFace(a.FontName) == gdi::FamiliesForFace("MS Sans Serif"))
        f.setFamilies({QString::fromStdString(family)});
    return f;
}

// The captions of the form's labels, standard buttons, check and option buttons and frames.
inline std::vector<Fit> Measure(forms::Form& form, const std::string& formName, const std::string& family) {
    std::vector<Fit> out;
    for (forms::Control* c : form.Controls()) {
        auto* cap = dynamic_cast<forms::CaptionedControl*>(c);
        if (!cap || cap->Caption().empty()) continue;
        const QFontMetrics fm(FontFor(*c, *cap, family));
        const int w = forms::TwipsToPixels(c->Width()), h = forms::TwipsToPixels(c->Height());
        const QString text = Drawn(cap->Caption()).replace("\r\n", "\n");
        Fit fit{formName, "", cap->Caption(), 0, 0};
        if (auto* l = dynamic_cast<forms::Label*>(c)) {
            fit.kind = "label";
            if (l->WordWrap) {
                fit.kind = "label (wrapped, height)";
                fit.text = fm.boundingRect(QRect(0, 0, std::max(1, w), 1 << 20), Qt::TextWordWrap, text).height();
                fit.room = h;
            } else {
                for (const QString& line : text.split('\n')) fit.text = std::max(fit.text, fm.horizontalAdvance(line));
                fit.room = w;
            }
        } else if (auto* b = dynamic_cast<forms::CommandButton*>(c)) {
            if (b->Style == 1) continue;
            fit.kind = "button";
            fit.text = fm.horizontalAdvance(text);
            fit.room = w - 6;  // the raised edge and the focus rectangle's gap
        } else if (dynamic_cast<forms::CheckBox*>(c) || dynamic_cast<forms::OptionButton*>(c)) {
            auto* k = dynamic_cast<forms::CheckBox*>(c);
            auto* o = dynamic_cast<forms::OptionButton*>(c);
            if ((k && k->Style == 1) || (o && o->Style == 1)) continue;
            fit.kind = k ? "check box" : "option button";
            fit.text = fm.horizontalAdvance(text);
            fit.room = w - 17;  // the 13-pixel box and the gap after it
            // Tall enough for more lines, the caption wraps: its height counts.
            if (fit.text > fit.room && h >= 2 * fm.height()) {
                fit.kind += " (wrapped, height)";
                fit.text = fm.boundingRect(QRect(0, 0, std::max(1, fit.room), 1 << 20), Qt::TextWordWrap, text).height();
                fit.room = h;
            }
        } else if (dynamic_cast<forms::Frame*>(c)) {
            fit.kind = "frame";
            fit.text = fm.horizontalAdvance(text);
            fit.room = w - 16;  // the caption starts 8 pixels in and keeps clear of the far corner
        } else {
            continue;
        }
        out.push_back(fit);
    }
    return out;
}

// One line per face: captions, how many overflow, by how much in all and at most, and the
// mean share of the room the captions take.
inline void PrintSummary(const std::string& family, const std::vector<Fit>& fits) {
    int over = 0, sum = 0, worst = 0;
    double fill = 0;
    for (const Fit& f : fits) {
        over += f.Over() > 0;
        sum += f.Over();
        worst = std::max(worst, f.Over());
        fill += f.room > 0 ? double(f.text) / f.room : 1.0;
    }
    std::printf("%-26s captions %3zu  overflowing %3d  pixels over %4d  worst %3d  mean fill %.2f\n",
                family.empty() ? "(the toolkit's mapping)" : family.c_str(), fits.size(), over, sum, worst,
                fits.empty() ? 0.0 : fill / double(fits.size()));
}

// The average character width of the face at 11 pixels as the classic dialog units take it
// (MS Sans Serif 8 pt gives 6), and the line height.
inline void PrintAverageWidth(const std::string& family) {
    QFont f = QApplication::font();
    if (!family.empty()) f.setFamilies({QString::fromStdString(family)});
    const QFontMetrics fm(f);
    const int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    std::printf("%-26s 52 letters %d pixels, average width %d, line height %d\n",
                family.empty() ? "(the toolkit's mapping)" : family.c_str(), w, (w / 26 + 1) / 2, fm.height());
}

inline void PrintOverflows(const std::vector<Fit>& fits) {
    for (const Fit& f : fits)
        if (f.Over() > 0)
            std::printf("  %-24s %-24s %4d > %4d  \"%s\"\n", f.form.c_str(), f.kind.c_str(), f.text, f.room,
                        f.caption.c_str());
}

inline const std::vector<std::string>& Candidates() {
    static const std::vector<std::string> faces = {"",
                                                   "Liberation Sans",
                                                   "Liberation Sans Narrow",
                                                   "DejaVu Sans",
                                                   "DejaVu Sans Condensed",
                                                   "WenQuanYi Micro Hei"};
    return faces;
}

}  // namespace test_caption_fit
