// Keys on a form: the tab order, focus moves, access keys of captions and the default button.
#include "platform/forms/form_keys.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "platform/forms/controls.h"

namespace forms::detail {

// The case is kept as typed, so callers fold it before comparing. "Save && E&xit" skips the pair
// and gives "x".
QChar AccessKeyOf(const std::string& caption) {
    const QString s = QString::fromStdString(caption);
    // Stops one short of the end, since a trailing "&" has no character after it; an empty caption
    // gives a null character too.
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != u'&') continue;
        if (s[i + 1] == u'&') {
            ++i;  // "&&" is a plain "&"
            continue;
        }
        return s[i + 1];
    }
    return {};
}

// "&&&Open" becomes "&Open": the first two make one "&", the third is dropped. A lone "&" at the
// end goes as well.
QString WithoutAccessKeys(const QString& caption) {
    QString r;
    r.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            r += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            r += u'&';
            ++i;
        }
    }
    return r;
}

Control* ControlOfWidget(const Form& f, const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        // HasWidget comes first because Widget() makes a missing widget, which a mere lookup must
        // not do.
        for (Control* c : f.Controls())
            if (c->HasWidget() && c->Widget() == w) return c;
        // A dialog over the form ends the climb, but a pop-up such as a combo box's open list goes
        // on to its parent, so it still counts as the combo's.
        if (w->isWindow() && w->windowType() != Qt::Popup) break;
    }
    return nullptr;
}

std::vector<Control*> TabOrder(const Form& f) {
    std::vector<Control*> v = f.Controls();
    std::stable_sort(v.begin(), v.end(), [](const Control* a, const Control* b) { return a->TabIndex < b->TabIndex; });
    return v;
}

namespace {

// Shown and enabled as the user sees it (its containers too).
bool Usable(const Form& f, const Control& c) {
    // Tested before Widget() is called, which would otherwise create the widget.
    if (!c.HasWidget() || !c.Visible() || !c.Enabled()) return false;
    QWidget* w = const_cast<Control&>(c).Widget();
    // Asked relative to the form, so a hidden container rules the control out while a form not yet
    // on the screen does not.
    return w && w->isEnabled() && w->isVisibleTo(const_cast<Form&>(f).Widget());
}

// The caption whose access key the control answers to, or nullptr for controls without one.
const std::string* AccessCaption(const Control& c) {
    // With UseMnemonic off an "&" in the label is plain text, so the label answers to no key.
    if (auto* l = dynamic_cast<const Label*>(&c)) return l->UseMnemonic ? &l->Caption() : nullptr;
    if (dynamic_cast<const CommandButton*>(&c) || dynamic_cast<const CheckBox*>(&c) ||
        dynamic_cast<const OptionButton*>(&c) || dynamic_cast<const Frame*>(&c))
        return &static_cast<const CaptionedControl&>(c).Caption();
    return nullptr;
}

bool Inside(const Control& c, const Control& container) {
    for (const Control* p = c.Container(); p; p = p->Container())
        if (p == &container) return true;
    return false;
}

void Focus(Control& c) { c.Widget()->setFocus(Qt::ShortcutFocusReason); }

// The next control after c in tab order that can take the focus, round to the start.
Control* NextFocusable(const Form& f, const Control& c) {
    std::vector<Control*> order = TabOrder(f);
    auto at = std::find(order.begin(), order.end(), &c);
    if (at == order.end()) return nullptr;
    size_t start = static_cast<size_t>(at - order.begin());
    // Starting at 1 leaves c itself out: with four controls and c at 2, the order tried is 3, 0,
    // 1.
    for (size_t k = 1; k < order.size(); ++k) {
        Control* n = order[(start + k) % order.size()];
        if (CanTakeFocus(f, *n)) return n;
    }
    return nullptr;
}

}  // namespace

bool CanTakeFocus(const Form& f, const Control& c) {
    if (!Usable(f, c)) return false;
    // A widget that takes the focus by click alone lacks this bit and is passed over.
    return (const_cast<Control&>(c).Widget()->focusPolicy() & Qt::TabFocus) != 0;
}

Control* AccessKeyControl(const Form& f, QChar key, const Control* focus) {
    if (key.isNull()) return nullptr;
    const QChar k = key.toUpper();
    std::vector<Control*> order = TabOrder(f);
    size_t start = 0;
    if (auto at = std::find(order.begin(), order.end(), focus); at != order.end())
        start = static_cast<size_t>(at - order.begin()) + 1;
    // Starts past the focused control and reaches it last, so pressing a key shared by several
    // captions steps through them. With no focused control in the list it starts at 0.
    for (size_t n = 0; n < order.size(); ++n) {
        Control* c = order[(start + n) % order.size()];
        const std::string* caption = AccessCaption(*c);
        // A caption without an access key yields a null character, which cannot match because a
        // null key was turned away above.
        if (!caption || AccessKeyOf(*caption).toUpper() != k || !Usable(f, *c)) continue;
        return c;
    }
    return nullptr;
}

void PressAccessKey(const Form& f, Control& c) {
    if (auto* b = dynamic_cast<CommandButton*>(&c)) {
        // Focus moves before the click, so a click handler that sets the focus elsewhere has the
        // last word.
        Focus(c);
        b->DoClick();
    } else if (auto* b = dynamic_cast<CheckBox*>(&c)) {
        Focus(c);
        b->DoClick();
    } else if (auto* b = dynamic_cast<OptionButton*>(&c)) {
        Focus(c);
        b->DoClick();
    } else {
        Control* target = nullptr;
        if (dynamic_cast<Frame*>(&c))
            for (Control* n : TabOrder(f))
                if (Inside(*n, c) && CanTakeFocus(f, *n)) {
                    target = n;
                    break;
                }
        // Reached for a label, and for a frame in which nothing can take the focus.
        if (!target) target = NextFocusable(f, c);
        if (target) Focus(*target);
    }
}

void ShowEnterButton(const Form& f) {
    // With no focused widget the lookup gives nullptr, and the form's default button is considered
    // instead.
    Control* enter = dynamic_cast<CommandButton*>(ControlOfWidget(f, QApplication::focusWidget()));
    if (!enter) {
        auto* b = dynamic_cast<CommandButton*>(f.DefaultButton);
        if (b && b->Visible() && b->Enabled()) enter = b;
    }
    // Each button is set, not just the new default, so that the one framed before loses its mark.
    for (Control* c : f.Controls()) {
        if (!dynamic_cast<CommandButton*>(c) || !c->HasWidget()) continue;
        auto* b = qobject_cast<QPushButton*>(c->Widget());
        if (!b) continue;
        // The style frames only an auto-default button; Enter itself never reaches the widget.
        b->setAutoDefault(c == enter);
        b->setDefault(c == enter);
    }
}

}  // namespace forms::detail
