// The standard controls over Qt widgets: labels, buttons, check and option boxes, frames, text
// boxes, combo and list boxes, scroll bars and timers.
#include "platform/forms/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <climits>
#include <utility>

#include "platform/forms/control_internal.h"
#include "platform/forms/form_keys.h"
#include "platform/forms/widgets_internal.h"
#include "platform/win/clipboard.h"
#include "platform/win/look.h"

namespace forms {

namespace {
using detail::Q;

using detail::Sync;
}  // namespace

// ---- appearance ----

namespace {

// Windows face names take the same installed families as our own text drawing, so that widgets
// measure their captions as the forms were laid out for (Qt would pick a wider face).
// Sizes are pixels at 96 dots an inch, as our text drawing and the twips geometry take them,
// whatever the screen's own density.
QFont FontOf(const Appearance& a) {
    // Runs before the default font is read, because Qt has fonts and font metrics only once an
    // application object exists, and MetricsOf can get here before any widget is made.
    win::EnsureApplication();
    QFont f = QApplication::font();  // its rendering: two-level glyphs on the pixel grid
    QStringList families;
    for (const std::string& fam : gdi::FamiliesForFace(a.FontName)) families << Q(fam);
    f.setFamilies(families);
    // A size of zero or less becomes 8.25 points, which is 11 pixels at 96 dots an inch (8.25 * 96
    // / 72). The upper bound of 2048 and the lower one of 1 pixel keep the value in a range
    // setPixelSize accepts, since it refuses zero and less.
    f.setPixelSize(std::max(1, win::FontPixels(a.FontSize > 0 ? std::min<double>(a.FontSize, 2048) : 8.25)));
    f.setBold(a.FontBold);
    f.setItalic(a.FontItalic);
    f.setUnderline(a.FontUnderline);
    return f;
}

// Font and colours onto the widget; the back colour fills it when `fill`. Edit and list
// boxes show it behind their text; captioned controls keep the white box of a check mark.
// Disabled, the text is the system's grey text whatever the fore colour, over the white
// emboss the style draws below and to the right of it.
void ShowAppearance(QWidget* w, const Appearance& a, bool fill, bool edit = false) {
    w->setFont(FontOf(a));
    // Starts from the widget's current palette, so the roles not named below keep their colours.
    QPalette pal = w->palette();
    QColor fore = detail::ColorOf(a.ForeColor), back = detail::ColorOf(a.BackColor);
    const QColor grey = detail::ColorOf(gdi::GetSysColor(gdi::COLOR_GRAYTEXT)),
                 emboss = detail::ColorOf(gdi::GetSysColor(gdi::COLOR_BTNHIGHLIGHT));
    // All three text roles are set because widgets differ in the one they draw with: labels use
    // WindowText, edits and lists Text, push buttons ButtonText.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        pal.setColor(QPalette::Active, role, fore);
        pal.setColor(QPalette::Inactive, role, fore);
        pal.setColor(QPalette::Disabled, role, grey);
    }
    pal.setColor(QPalette::Disabled, QPalette::Light, emboss);
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        // The check mark and the dot keep the window text colour; the fore colour is the caption's.
        const QColor mark = detail::ColorOf(gdi::GetSysColor(gdi::COLOR_WINDOWTEXT));
        pal.setColor(QPalette::Active, QPalette::Text, mark);
        pal.setColor(QPalette::Inactive, QPalette::Text, mark);
    }
    // With no colour group given, setColor changes the active, inactive and disabled groups
    // together, so a disabled control keeps its back colour and only its text turns grey.
    if (edit) pal.setColor(QPalette::Base, back);
    else
        for (auto role : {QPalette::Window, QPalette::Button}) pal.setColor(role, back);
    w->setPalette(pal);
    w->setAutoFillBackground(fill);
}

// Measures from the Appearance alone and needs no widget, so list columns can be worked out before
// the list is shown and still match the font ShowAppearance gives it.
QFontMetrics MetricsOf(const Appearance& a) {
    win::EnsureApplication();
    return QFontMetrics(FontOf(a));
}

}  // namespace

// ---- Label ----

void Label::ShowCaption() {
    auto* l = static_cast<QLabel*>(widget_);
    // A buddy makes the label draw its access key underlined and "&&" as "&"; the key itself is
    // the form's (the label is its own buddy, which takes no focus). The text is set afresh, as
    // the label looks for the access key only then.
    l->setBuddy(UseMnemonic ? l : nullptr);
    l->clear();
    l->setText(Q(caption_));
    if (!AutoSize) return;
    // The caption's size as shown (only the height with WordWrap); lines end at CR LF or LF.
    QFontMetrics fm = l->fontMetrics();
    // The text is measured as it will be seen: access key markers are taken out so that they add
    // no width, and CR LF becomes LF so that each line break counts once.
    QString text = (UseMnemonic ? detail::WithoutAccessKeys(Q(caption_)) : Q(caption_)).replace("\r\n", "\n");
    int w = 0, h = 0;
    if (WordWrap) {
        // With WordWrap the present width is the input and only the height is a result. The
        // rectangle is made 2^20 pixels high so that its height does not limit the measured text.
        w = TwipsToPixels(Width());
        h = fm.boundingRect(QRect(0, 0, std::max(1, w), 1 << 20), Qt::TextWordWrap, text).height();
    } else {
        // Without wrapping the width is that of the widest line and the height counts the breaks:
        // "a\nbbb" is as wide as "bbb" and two line heights tall. An empty caption gives width 0
        // and one line.
        for (const QString& line : text.split('\n')) w = std::max(w, fm.horizontalAdvance(line));
        h = fm.height() * static_cast<int>(text.count('\n') + 1);
    }
    // The left and top edges stay put, so the label grows to the right and downwards whatever its
    // Alignment. The height never falls below one line, even for an empty wrapped caption. The
    // qualified call runs the base class's Move directly.
    Control::Move(Left(), Top(), PixelsToTwips(w), PixelsToTwips(std::max(h, fm.height())));
}
QWidget* Label::CreateWidget(QWidget* parent) { return new QLabel(parent); }
void Label::SyncWidget() {
    auto* l = static_cast<QLabel*>(widget_);
    ShowAppearance(l, *this, BackStyle != 0);
    l->setWordWrap(WordWrap);
    // 1 is right and 2 is centred; any other value falls back to left. The text starts at the top
    // of the label in all cases.
    l->setAlignment((Alignment == 1 ? Qt::AlignRight : Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    // Comes last because an AutoSize label measures its caption with the widget's font, which
    // ShowAppearance has to have set by then.
    ShowCaption();
}

// ---- graphical buttons ----

namespace {

// The face of a graphical button, drawn as the classic toolkit does: the back colour, a
// raised (or pressed) 3-D edge, the picture centred and the caption at the bottom.
class FaceButton : public QPushButton {
public:
    // Keeps a reference to the control and reads its colours and pictures at each paint, so
    // nothing is copied into the widget. The control must therefore outlive the button.
    FaceButton(GraphicalButton& owner, QWidget* parent) : QPushButton(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        int w = width(), h = height();
        p.fillRect(rect(), detail::ColorOf(owner_.BackColor));
        // The widget's own down state covers a press in progress, and ShownPressed lets the
        // control ask for the pressed look without one.
        bool pressed = isDown() || owner_.ShownPressed();
        const QColor light = detail::ColorOf(gdi::GetSysColor(gdi::COLOR_BTNHIGHLIGHT)),
                     shadow = detail::ColorOf(gdi::GetSysColor(gdi::COLOR_BTNSHADOW)),
                     dark = detail::ColorOf(gdi::GetSysColor(gdi::COLOR_3DDKSHADOW));
        // Pressed, the dark lines run along the top and left and the light ones along the bottom
        // and right; raised, it is the reverse. The outer ring lies on pixels 0 and w - 1 (h - 1),
        // the inner one on 1 and w - 2 (h - 2).
        if (pressed) {
            p.setPen(dark);
            p.drawLine(0, 0, w - 1, 0);
            p.drawLine(0, 0, 0, h - 1);
            p.setPen(shadow);
            p.drawLine(1, 1, w - 2, 1);
            p.drawLine(1, 1, 1, h - 2);
            p.setPen(light);
            p.drawLine(0, h - 1, w - 1, h - 1);
            p.drawLine(w - 1, 0, w - 1, h - 1);
        } else {
            // The light lines end one pixel short, at w - 2 and h - 2, which leaves the top right
            // and bottom left corners to the dark lines.
            p.setPen(light);
            p.drawLine(0, 0, w - 2, 0);
            p.drawLine(0, 0, 0, h - 2);
            p.setPen(dark);
            p.drawLine(0, h - 1, w - 1, h - 1);
            p.drawLine(w - 1, 0, w - 1, h - 1);
            p.setPen(shadow);
            p.drawLine(1, h - 2, w - 2, h - 2);
            p.drawLine(w - 2, 1, w - 2, h - 2);
        }
        // The disabled picture comes first, then the pressed one, and each counts only if it is
        // not empty. A disabled button without a disabled picture still shows the pressed picture
        // when it looks pressed, and otherwise the normal one.
        const imaging::Picture* pic = &owner_.Picture();
        if (!isEnabled() && !owner_.DisabledPicture().IsEmpty()) pic = &owner_.DisabledPicture();
        else if (pressed && !owner_.DownPicture().IsEmpty()) pic = &owner_.DownPicture();
        QImage img = detail::PictureImage(*pic, false);
        int shiftBy = pressed ? 1 : 0;
        QString caption = text();
        QFontMetrics fm(font());
        int textH = caption.isEmpty() ? 0 : fm.height();
        if (!img.isNull()) {
            // The picture is centred in what the caption leaves. A button 40 pixels high with a 13
            // pixel caption has 40 - 13 - 2 = 25 for it, so a 16 pixel picture starts at (25 - 16)
            // / 2 = 4. One too tall starts at the top and is cut below; one too wide is cut on
            // both sides.
            int areaH = h - textH - (textH ? 2 : 0);
            p.drawImage((w - img.width()) / 2 + shiftBy, std::max(0, (areaH - img.height()) / 2) + shiftBy, img);
        }
        if (!caption.isEmpty()) {
            p.setFont(font());
            // Without a picture the caption is centred on the whole face; with one it gets a strip
            // of its own height that ends 3 pixels above the bottom edge. Pressed, it moves one
            // pixel right and down together with the picture.
            QRect r = (img.isNull() ? rect() : QRect(0, h - textH - 3, w, textH)).translated(shiftBy, shiftBy);
            const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic;
            if (!isEnabled()) {
                // Grey over a white copy one pixel right and down, as every disabled caption.
                p.setPen(light);
                p.drawText(r.translated(1, 1), flags, caption);
                p.setPen(detail::ColorOf(gdi::GetSysColor(gdi::COLOR_GRAYTEXT)));
            } else {
                p.setPen(detail::ColorOf(owner_.ForeColor));
            }
            p.drawText(r, flags, caption);
        }
    }

private:
    GraphicalButton& owner_;
};

}  // namespace

// A plain and a graphical button are different widget classes, so a change between them needs a
// new widget and cannot be synced into the old one. madeStyle_ holds what CreateWidget made. Any
// Style other than 1 counts as 0, so going from 0 to 2 rebuilds nothing.
void GraphicalButton::SettingChanged() {
    if (widget_ && madeStyle_ != (Style == 1 ? 1 : 0)) {
        RecreateWidget();
        return;
    }
    Control::SettingChanged();
}
// Shared by the three button controls: a command button passes false for checkable, check boxes
// and option buttons pass true so that the widget can hold their state.
QWidget* GraphicalButton::CreateGraphical(QWidget* parent, bool checkable) {
    auto* b = new FaceButton(*this, parent);
    b->setCheckable(checkable);
    return b;
}
void GraphicalButton::SyncGraphical() {
    ShowAppearance(widget_, *this, false);
    // The repaint is asked for explicitly because the face is drawn from the control's properties,
    // and Qt cannot know that a picture, say, has changed.
    widget_->update();
}

namespace {
// The caption with its access key underlined; the key itself is the form's, so the widget's
// own mnemonic shortcut goes (it would click a second time, later).
// A check or option box whose caption wraps onto more lines when the control is tall enough for
// them and one line cannot hold it, as the classic controls do; the box stays centred on the
// height, and a click anywhere on the control counts. A caption that fits is drawn as usual.
template <class Box, QStyle::ControlElement kElement, QStyle::SubElement kContents>
class WrappingBox : public Box {
public:
    using Box::Box;

protected:
    void paintEvent(QPaintEvent* e) override {
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        // The contents rectangle leaves out the box or dot, so the caption is tested and drawn
        // against the room beside it and not the control's full width.
        const QRect text = this->style()->subElementRect(kContents, &opt, this);
        if (!Wraps(opt.text, text)) {
            Box::paintEvent(e);
            return;
        }
        QPainter p(this);
        const QString caption = opt.text;
        // The caption was copied above and is now emptied in the option, so the style draws only
        // the box or dot here. The wrapped text follows as a separate step; with the text left in,
        // it would be drawn twice.
        opt.text.clear();
        this->style()->drawControl(kElement, &opt, &p, this);
        this->style()->drawItemText(&p, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                                    this->palette(), this->isEnabled(), caption, QPalette::WindowText);
    }
    bool hitButton(const QPoint& pos) const override {
        // Whether the caption wraps is worked out again at each hit test and paint, so no stored
        // flag can go stale after a change of caption, font or size.
        return Wrapping() ? this->rect().contains(pos) : Box::hitButton(pos);
    }

private:
    bool Wraps(const QString& caption, const QRect& room) const {
        const QFontMetrics fm = this->fontMetrics();
        return room.height() >= 2 * fm.height() &&
               fm.horizontalAdvance(detail::WithoutAccessKeys(caption)) > room.width();
    }
    bool Wrapping() const {
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        return Wraps(opt.text, this->style()->subElementRect(kContents, &opt, this));
    }
};
using WrappingCheckBox = WrappingBox<QCheckBox, QStyle::CE_CheckBox, QStyle::SE_CheckBoxContents>;
using WrappingRadioButton = WrappingBox<QRadioButton, QStyle::CE_RadioButton, QStyle::SE_RadioButtonContents>;

// The order matters: setText installs a shortcut for the "&" key it finds, so the shortcut can be
// cleared only afterwards. The "&" stays in the text and still gives the underline.
void ShowButtonCaption(QWidget* w, const std::string& caption) {
    auto* b = static_cast<QAbstractButton*>(w);
    b->setText(Q(caption));
    b->setShortcut(QKeySequence());
}
}  // namespace

// ---- CommandButton ----

void CommandButton::ShowCaption() { ShowButtonCaption(widget_, caption_); }
// Keeps the button's flag and the form's DefaultButton in step. The button it replaces has its
// flag cleared directly and not through its own SetDefault, so the form's pointer changes only
// once.
void CommandButton::SetDefault(bool v) {
    default_ = v;
    if (Parent()) {
        // One default button a form: the one before stops being it.
        if (auto* old = dynamic_cast<CommandButton*>(Parent()->DefaultButton); v && old && old != this) old->default_ = false;
        // Setting false clears the form's pointer only if it names this button; turning off a
        // button that is not the default leaves the real default alone.
        if (v) Parent()->DefaultButton = this;
        else if (Parent()->DefaultButton == this) Parent()->DefaultButton = nullptr;
        if (widget_) detail::ShowEnterButton(*Parent());
    }
}
// The same exchange as SetDefault against the form's CancelButton, but with no call to update the
// widgets afterwards.
void CommandButton::SetCancel(bool v) {
    cancel_ = v;
    if (Parent()) {
        if (auto* old = dynamic_cast<CommandButton*>(Parent()->CancelButton); v && old && old != this) old->cancel_ = false;
        if (v) Parent()->CancelButton = this;
        else if (Parent()->CancelButton == this) Parent()->CancelButton = nullptr;
    }
}
// A click on the widget and a click made by code both come through here, so neither raises Click
// on a disabled button.
void CommandButton::DoClick() {
    if (Enabled()) Click.Raise();
}
QWidget* CommandButton::CreateWidget(QWidget* parent) {
    madeStyle_ = Style == 1 ? 1 : 0;
    auto* b = madeStyle_ ? static_cast<QPushButton*>(CreateGraphical(parent, false)) : new QPushButton(parent);
    // The connection has no context object and lasts as long as the widget, and the handler uses
    // the control, so the widget must not outlive it. The syncing_ test keeps changes made by the
    // control itself from counting as clicks.
    QObject::connect(b, &QPushButton::clicked, [this] {
        if (!syncing_) DoClick();
    });
    return b;
}
void CommandButton::SyncWidget() {
    auto* b = static_cast<QPushButton*>(widget_);
    ShowCaption();
    if (Parent()) {
        // On a form, which button shows as the Enter button is decided for the form as a whole.
        // Without a parent form both Qt flags are turned off, so that Qt does not hand Enter to
        // the button by itself.
        detail::ShowEnterButton(*Parent());
    } else {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Done for plain buttons too, since this is also what applies the font and colours.
    SyncGraphical();
}

// ---- CheckBox ----

void CheckBox::ShowCaption() { ShowButtonCaption(widget_, caption_); }
// Values outside vbUnchecked to vbGrayed are ignored. The widget is brought up to date before
// Click is raised, so a handler sees the new state in both places. Click is raised for a change
// from code just as for one by the mouse, but not when the value stays the same.
void CheckBox::SetValue(int v) {
    if (v < vbUnchecked || v > vbGrayed) return;
    bool changed = v != value_;
    value_ = v;
    if (widget_) {
        Sync s(syncing_);
        SyncWidget();
    }
    if (changed) Click.Raise();
}
void CheckBox::DoClick() {
    // A click never leads to the grayed state: checked becomes unchecked, while unchecked and
    // grayed both become checked.
    if (Enabled()) SetValue(value_ == vbChecked ? vbUnchecked : vbChecked);
}
QWidget* CheckBox::CreateWidget(QWidget* parent) {
    madeStyle_ = Style == 1 ? 1 : 0;
    QAbstractButton* c;
    if (madeStyle_) {
        c = static_cast<QAbstractButton*>(CreateGraphical(parent, true));
    } else {
        auto* box = new WrappingCheckBox(parent);
        // Three states are needed for the widget to show vbGrayed at all.
        box->setTristate(true);
        c = box;
    }
    QObject::connect(c, &QAbstractButton::clicked, [this] {
        if (syncing_) return;
        // By now Qt has already moved the widget on: an unchecked box stands at partially checked.
        // DoClick sets the control from its own value, to checked here, and the sync then
        // overwrites Qt's state. If DoClick does nothing because the control is disabled, the sync
        // puts the old state back.
        DoClick();
        Sync s(syncing_);
        SyncWidget();  // the widget's own cycle through the third state is not ours
    });
    return c;
}
void CheckBox::SyncWidget() {
    ShowCaption();
    // A graphical check box has only two looks, so grayed shows as pressed, the same as checked.
    if (madeStyle_) static_cast<QAbstractButton*>(widget_)->setChecked(value_ != vbUnchecked);
    else
        static_cast<QCheckBox*>(widget_)->setCheckState(value_ == vbChecked ? Qt::Checked
                                                        : value_ == vbGrayed ? Qt::PartiallyChecked
                                                                             : Qt::Unchecked);
    SyncGraphical();
}

// ---- OptionButton ----

void OptionButton::ShowCaption() { ShowButtonCaption(widget_, caption_); }
// Turning an option on turns off the others that share its Container; options in another frame of
// the same form are left alone. Setting false touches no other option, so a group may end up with
// none chosen.
void OptionButton::SetValue(bool v) {
    bool changed = v != value_;
    if (v && Parent()) {
        for (Control* c : Parent()->Controls()) {
            auto* o = dynamic_cast<OptionButton*>(c);
            if (!o || o == this || o->Container() != Container() || !o->value_) continue;
            // The flag is cleared directly and not through SetValue, so the option that goes off
            // raises no Click. Its own syncing_ guards its widget, not that of the option being
            // set.
            o->value_ = false;
            if (o->widget_) {
                Sync s(o->syncing_);
                o->SyncWidget();
            }
        }
    }
    value_ = v;
    if (widget_) {
        Sync s(syncing_);
        SyncWidget();
    }
    // Only a change to true raises Click; being turned off is silent, as is choosing the option
    // that is already on.
    if (changed && v) Click.Raise();
}
QWidget* OptionButton::CreateWidget(QWidget* parent) {
    madeStyle_ = Style == 1 ? 1 : 0;
    QAbstractButton* r;
    if (madeStyle_) {
        r = static_cast<QAbstractButton*>(CreateGraphical(parent, true));
    } else {
        r = new WrappingRadioButton(parent);
    }
    r->setAutoExclusive(false);  // grouping is ours: per container
    QObject::connect(r, &QAbstractButton::clicked, [this] {
        if (syncing_) return;
        DoClick();
        // With Qt's exclusive grouping off, a click on an option that is already on would switch
        // its widget off. The sync restores the state the control holds.
        Sync s(syncing_);
        SyncWidget();
    });
    return r;
}
void OptionButton::SyncWidget() {
    ShowCaption();
    static_cast<QAbstractButton*>(widget_)->setChecked(value_);
    SyncGraphical();
}

// ---- Frame ----

void Frame::ShowCaption() { static_cast<QGroupBox*>(widget_)->setTitle(Q(caption_)); }
QWidget* Frame::CreateWidget(QWidget* parent) { return new QGroupBox(parent); }
void Frame::SyncWidget() {
    // The back colour is always filled in; unlike a label, a frame has no BackStyle test here.
    ShowAppearance(widget_, *this, true);
    ShowCaption();
}

// ---- TextBox ----

namespace {

// Edits that ask the text box about each typed character (KeyPress with a writable KeyAscii).
template <class Base>
class KeyEdit : public Base {
public:
    KeyEdit(TextBox& box, QWidget* parent) : Base(parent), box_(box) {}

protected:
    // A key passes KeyDown, then KeyPress if it has a character code, and only then reaches Qt's
    // edit. A handler that sets its argument to zero ends the journey at that point, and the text
    // stays as it is.
    void keyPressEvent(QKeyEvent* e) override {
        int shift = detail::ShiftBits(e->modifiers());
        if (int code = detail::KeyCode(e)) {
            // Only zero has an effect on what follows; a handler that changes the code to another
            // key does not make the edit act on that key.
            box_.KeyDown.Raise(code, shift);
            if (code == 0) return;
        }
        // Control together with Alt is let through because that is how AltGr arrives on Windows,
        // and AltGr types ordinary characters on many layouts.
        if ((e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier) && !e->text().isEmpty()) {
            // Alt with a key that no access key took types nothing.
            QKeyEvent bare(e->type(), e->key(), e->modifiers(), QString());
            Base::keyPressEvent(&bare);
            // The edit judged a substitute event, so its verdict is copied to the real one; an Alt
            // key the edit did not want can then travel on to the parent widget.
            e->setAccepted(bare.isAccepted());
            return;
        }
        // Select all and copy change no text: a box's key filter (digits only, say) does not take
        // them away. Cut, paste and undo still pass the filter, which may refuse them.
        if (e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy)) {
            Base::keyPressEvent(e);
            return;
        }
        // Keys without a character, such as the arrows, skip KeyPress and go straight to the edit.
        if (int k = detail::KeyAscii(e); k && !e->text().isEmpty()) {
            int typed = k;
            box_.KeyPress.Raise(k);
            if (k == 0) return;
            if (k != typed) {
                // The handler chose another character, so the edit gets an event that carries it
                // as its text. With a handler that turns 97 into 65, typing "a" inserts "A".
                QKeyEvent other(e->type(), e->key(), e->modifiers(), QString(QChar(k)));
                Base::keyPressEvent(&other);
                return;
            }
        }
        Base::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (int code = detail::KeyCode(e)) box_.KeyUp.Raise(code, detail::ShiftBits(e->modifiers()));
        Base::keyReleaseEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        // Qt's own handling goes first, so the handler runs when the edit has already taken the
        // focus.
        Base::focusInEvent(e);
        box_.GotFocus.Raise();
    }
    void focusOutEvent(QFocusEvent* e) override {
        Base::focusOutEvent(e);
        box_.LostFocus.Raise();
    }

private:
    TextBox& box_;
};

// Character positions of the toolkit count UTF-16 units, as the widget does.
int Len(const std::string& s) { return static_cast<int>(QString::fromStdString(s).size()); }

}  // namespace

// The caret stays where it was as far as the new text allows, and the selection is dropped: with
// the caret at 5 in "hello", setting "hi" leaves it at 2. Change is raised only for a different
// text, and after the widget shows it.
void TextBox::SetText(const std::string& s) {
    const std::string& t = s;  // code is not held to MaxLength
    bool changed = t != text_;
    text_ = t;
    selStart_ = std::min(selStart_, Len(text_));
    selLength_ = 0;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
    if (changed) Change.Raise();
}
void TextBox::SetMaxLength(int n) {
    // A negative length counts as 0, which means no limit; the line edit then gets 32767, Qt's own
    // default. A multi-line edit has no such setting, so there the limit acts only through
    // SetSelText.
    maxLength_ = std::max(0, n);
    if (widget_ && !MultiLine) static_cast<QLineEdit*>(widget_)->setMaxLength(maxLength_ ? maxLength_ : 32767);
}
void TextBox::SetSelStart(int v) {
    // Moving the start always drops the selection, so code that wants to select a range has to set
    // SelStart first and SelLength second.
    selStart_ = std::clamp(v, 0, Len(text_));
    selLength_ = 0;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}
void TextBox::SetSelLength(int v) {
    // Keeps start plus length within the text: with five characters and the start at 3, a length
    // of 10 becomes 2. This relies on selStart_ never lying past the end, which the setters see to
    // by clamping it.
    selLength_ = std::clamp(v, 0, Len(text_) - selStart_);
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}
std::string TextBox::SelText() const { return Q(text_).mid(selStart_, selLength_).toStdString(); }
// Replaces the selection, or inserts at the caret when nothing is selected, and leaves the caret
// behind the new text. TypeChar uses this for both typing and deleting.
void TextBox::SetSelText(const std::string& s) {
    QString q = Q(text_);
    QString ins = Q(s);
    // The selected part makes room before the limit is applied. With a limit of 10, a text of 8
    // and 3 selected, up to 10 - (8 - 3) = 5 units go in and the rest is cut off. If the text is
    // over the limit already, nothing is inserted but the selection still goes.
    if (maxLength_ > 0) ins.truncate(std::max(0, static_cast<int>(maxLength_ - (q.size() - selLength_))));
    q.replace(selStart_, selLength_, ins);
    int caret = selStart_ + static_cast<int>(ins.size());
    bool changed = q.toStdString() != text_;
    text_ = q.toStdString();
    selStart_ = caret;
    selLength_ = 0;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
    if (changed) Change.Raise();
}
// Types one character from code, following the same rules as the keyboard. KeyPress is raised even
// for a locked box; Locked only stops the text from changing.
void TextBox::TypeChar(int keyAscii) {
    if (!Enabled()) return;
    int k = keyAscii;
    KeyPress.Raise(k);
    if (k == 0 || Locked) return;
    if (k == 8) {
        // Backspace without a selection first selects the unit before the caret, so that the same
        // call deletes either case. At the start of the text nothing is selected and nothing
        // changes.
        if (selLength_ == 0 && selStart_ > 0) {
            --selStart_;
            selLength_ = 1;
        }
        SetSelText("");
        return;
    }
    // Control characters are dropped after KeyPress has had them; Enter is the exception in a
    // multi-line box, where it inserts CR LF.
    if (k < 32 && !(MultiLine && k == 13)) return;
    if (k == 13) SetSelText("\r\n");
    else SetSelText(QString(QChar(k)).toStdString());
}
namespace {
// Where each shown line starts in the box's text: the edit's layout when it is made, else one
// line per paragraph.
std::vector<int> LineStartsOf(const std::string& text, bool multiLine, QWidget* widget) {
    const QString t = Q(text);
    // A single-line box has one line whatever the text holds, and so does an empty multi-line one.
    if (!multiLine) return {0};
    if (auto* e = qobject_cast<QPlainTextEdit*>(widget)) {
        // The edit counts a line break as one position and the text as two, so each start is
        // converted before it is returned. Wrapped lines are included, as they come from the
        // edit's layout.
        std::vector<int> starts = detail::ShownLineStarts(e);
        for (int& s : starts) s = detail::TextPosFromEdit(t, s);
        return starts;
    }
    // Without an edit only CR LF starts a new line: "ab\r\ncd" gives 0 and 4. Stopping at i + 1
    // keeps the look at the next character inside the text.
    std::vector<int> starts{0};
    for (int i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '\r' && t[i + 1] == '\n') starts.push_back(i + 2);
    return starts;
}
}  // namespace

int TextBox::LineCount() { return static_cast<int>(LineStartsOf(text_, MultiLine, widget_).size()); }

int TextBox::LineCountOf(const std::string& text, int atMost) {
    // The upper bound leaves room for the atMost + 1 below, which would overflow at INT_MAX.
    atMost = std::clamp(atMost, 1, INT_MAX - 1);
    if (auto* e = MultiLine ? qobject_cast<QPlainTextEdit*>(widget_) : nullptr)
        return detail::ShownLineCount(e, Q(text).replace("\r\n", "\n"), atMost);
    // The result stops at atMost + 1, which tells the caller there are more lines than asked
    // about: ten lines with atMost 3 give 4. No widget is passed, as its layout belongs to the
    // box's own text and not to this one.
    return std::min(static_cast<int>(LineStartsOf(text, MultiLine, nullptr).size()), atMost + 1);
}

int TextBox::LineIndex(int line) {
    const std::vector<int> starts = LineStartsOf(text_, MultiLine, widget_);
    if (line < 0) {
        // The caret's line.
        line = 0;
        for (size_t i = 0; i < starts.size(); ++i)
            if (starts[i] <= selStart_) line = static_cast<int>(i);
    }
    return line < static_cast<int>(starts.size()) ? starts[size_t(line)] : -1;
}

void TextBox::SetContextMenuEnabled(bool v) {
    // Remembered even without a widget, because CreateWidget reads it when it makes one.
    contextMenu_ = v;
    if (widget_) widget_->setContextMenuPolicy(v ? Qt::DefaultContextMenu : Qt::PreventContextMenu);
}
// Takes over what the user did in the edit. The widget is not synced back, as it shows this text
// already, and the selection is stored before Change so that a handler reads the new caret.
void TextBox::FromWidget(const std::string& s, int selStart, int selLength) {
    bool changed = s != text_;
    text_ = s;
    selStart_ = selStart;
    selLength_ = selLength;
    if (changed) Change.Raise();
}
void TextBox::SettingChanged() {
    // Single-line and multi-line boxes use different Qt classes, so a change of MultiLine needs a
    // new widget. Text and selection are kept in the control, from where SyncWidget can show them
    // again.
    if (widget_ && madeMultiLine_ != (MultiLine ? 1 : 0)) {
        RecreateWidget();
        return;
    }
    Control::SettingChanged();
}
QWidget* TextBox::CreateWidget(QWidget* parent) {
    madeMultiLine_ = MultiLine ? 1 : 0;
    const Qt::ContextMenuPolicy menu = contextMenu_ ? Qt::DefaultContextMenu : Qt::PreventContextMenu;
    if (MultiLine) {
        auto* e = new KeyEdit<QPlainTextEdit>(*this, parent);
        e->setContextMenuPolicy(menu);
        QObject::connect(e, &QPlainTextEdit::textChanged, [this, e] {
            if (syncing_) return;
            // The edit counts a line break as one, the box as two ("\r\n").
            const QString t = e->toPlainText().replace("\n", "\r\n");
            QTextCursor c = e->textCursor();
            // Both ends are converted separately, so a break inside the selection counts as two:
            // in "ab\ncd" the edit's position 3 is 4 in the box's text.
            const int a = detail::TextPosFromEdit(t, c.selectionStart()), z = detail::TextPosFromEdit(t, c.selectionEnd());
            FromWidget(t.toStdString(), a, z - a);
        });
        return e;
    }
    auto* e = new KeyEdit<QLineEdit>(*this, parent);
    e->setContextMenuPolicy(menu);
    // textEdited is sent only for changes by the user, not for setText, so a text set by code does
    // not come back through here.
    QObject::connect(e, &QLineEdit::textEdited, [this, e](const QString& t) {
        if (syncing_) return;
        // selectionStart is -1 when nothing is selected, so the caret position stands in for it
        // then.
        int ss = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        FromWidget(t.toStdString(), ss, static_cast<int>(e->selectedText().size()));
    });
    // The selection can change with the caret standing (select all with the caret at the end).
    auto follow = [this, e] {
        if (syncing_) return;
        selStart_ = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        selLength_ = static_cast<int>(e->selectedText().size());
    };
    QObject::connect(e, &QLineEdit::cursorPositionChanged, follow);
    QObject::connect(e, &QLineEdit::selectionChanged, follow);
    return e;
}
void TextBox::SyncWidget() {
    if (MultiLine) {
        auto* e = static_cast<QPlainTextEdit*>(widget_);
        QString t = Q(text_).replace("\r\n", "\n");
        // Set only when different, because setPlainText also throws away the undo history and
        // moves the caret.
        if (e->toPlainText() != t) e->setPlainText(t);
        e->setReadOnly(Locked);
        ShowAppearance(e, *this, false, true);
        QTextOption opt = e->document()->defaultTextOption();
        opt.setAlignment(Alignment == 1 ? Qt::AlignRight : Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        e->document()->setDefaultTextOption(opt);
        // Without a horizontal bar the lines wrap at the box's width.
        e->setLineWrapMode(ScrollBars & 1 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        // ScrollBars is a set of bits: 1 for the horizontal bar, 2 for the vertical one, 3 for
        // both. A bar that is asked for shows at all times, even when there is nothing to scroll.
        e->setHorizontalScrollBarPolicy(ScrollBars & 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        e->setVerticalScrollBarPolicy(ScrollBars & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        QTextCursor c = e->textCursor();
        // The first call places the anchor and the second moves only the caret, which makes the
        // selection. The caret therefore ends up behind the selected text.
        c.setPosition(detail::EditPosFromText(Q(text_), selStart_));
        c.setPosition(detail::EditPosFromText(Q(text_), selStart_ + selLength_), QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        return;
    }
    auto* e = static_cast<QLineEdit*>(widget_);
    // Comes before setText, as the line edit cuts a text down to its limit. The limit is raised to
    // fit a longer text set by code: with MaxLength 5 and 8 characters it is 8.
    e->setMaxLength(maxLength_ ? std::max(maxLength_, Len(text_)) : 32767);
    if (e->text() != Q(text_)) e->setText(Q(text_));
    e->setReadOnly(Locked);
    e->setAlignment(Alignment == 1 ? Qt::AlignRight : Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    ShowAppearance(e, *this, false, true);
    QString pw = Q(PasswordChar.Get()).left(1);
    e->setEchoMode(pw.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    // The style sheet takes the mask character as its code number, so "*" is written as 42. An
    // empty sheet brings back the normal look when the password character is removed.
    e->setStyleSheet(pw.isEmpty() ? QString()
                                  : QString("QLineEdit { lineedit-password-character: %1; }").arg(pw[0].unicode()));
    // The length is tested first because a caret without a selection has to be set with
    // setCursorPosition.
    if (selLength_ > 0) e->setSelection(selStart_, selLength_);
    else e->setCursorPosition(selStart_);
}

// ---- ScrollBar ----

int ScrollBar::Clamp(int v) const { return std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

// Min may be larger than Max, so the range is always taken from the smaller to the larger of the
// two. If the value falls outside the new range it is moved and Change is raised: with the value
// at 5 in 0 to 10, setting Min to 7 makes it 7.
void ScrollBar::SetMin(int v) {
    min_ = v;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
    if (Clamp(value_) != value_) SetValue(Clamp(value_));
}
void ScrollBar::SetMax(int v) {
    max_ = v;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
    if (Clamp(value_) != value_) SetValue(Clamp(value_));
}
void ScrollBar::SetSmallChange(int v) {
    // At least 1, so that an arrow click always asks for some movement.
    smallChange_ = std::max(1, v);
    if (widget_) static_cast<QScrollBar*>(widget_)->setSingleStep(smallChange_);
}
void ScrollBar::SetLargeChange(int v) {
    largeChange_ = std::max(1, v);
    if (widget_) static_cast<QScrollBar*>(widget_)->setPageStep(largeChange_);
}
void ScrollBar::SetValue(int v) {
    v = Clamp(v);
    bool changed = v != value_;
    value_ = v;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
    if (changed) Change.Raise();
}
void ScrollBar::ClickArrow(bool up) {
    // "Up" means towards Max whichever end is larger. With a small change of 5 and the value at
    // 50, it gives 55 in a range of 0 to 100, and 45 when Min is 100 and Max is 0. SetValue stops
    // it at the ends.
    int dir = (max_ >= min_) ? 1 : -1;
    SetValue(value_ + (up ? dir : -dir) * smallChange_);
}
void ScrollBar::ClickTrack(bool up) {
    int dir = (max_ >= min_) ? 1 : -1;
    SetValue(value_ + (up ? dir : -dir) * largeChange_);
}
// Remembers the value at the start of a drag, so that EndDrag can tell whether the drag changed
// anything.
void ScrollBar::BeginDrag() {
    dragging_ = true;
    dragStart_ = value_;
}
// During a drag each new value raises Scroll and not Change. Called without BeginDrag it starts
// the drag itself, before the value moves, so that the starting value is right.
void ScrollBar::DragTo(int v) {
    v = Clamp(v);
    if (!dragging_) BeginDrag();
    if (v == value_) return;
    value_ = v;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
    Scroll.Raise();
}
void ScrollBar::EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    // A drag raises at most one Change, at its end; one that returns to where it began raises
    // none.
    if (value_ != dragStart_) Change.Raise();
}
QWidget* ScrollBar::CreateWidget(QWidget* parent) {
    auto* s = new QScrollBar(horizontal_ ? Qt::Horizontal : Qt::Vertical, parent);
    // Qt's range must run upwards, so when Min is larger the value is mirrored: with Min 100 and
    // Max 0, Qt's 30 is our 70. The formula is its own inverse, and SyncWidget uses the same one
    // in the other direction.
    auto toOurs = [this](int qv) { return max_ >= min_ ? qv : min_ + max_ - qv; };
    QObject::connect(s, &QScrollBar::sliderPressed, [this] {
        if (!syncing_) BeginDrag();
    });
    QObject::connect(s, &QScrollBar::valueChanged, [this, s, toOurs](int qv) {
        if (syncing_) return;
        int v = toOurs(qv);
        // A held slider means a drag and raises Scroll; arrows, track and keys go through SetValue
        // and raise Change.
        if (s->isSliderDown()) DragTo(v);
        else SetValue(v);
    });
    QObject::connect(s, &QScrollBar::sliderReleased, [this] {
        if (!syncing_) EndDrag();
    });
    return s;
}
void ScrollBar::SyncWidget() {
    auto* s = static_cast<QScrollBar*>(widget_);
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    // The range goes in before the value, since setValue limits what it is given to the range in
    // force.
    s->setRange(lo, hi);
    s->setInvertedAppearance(max_ < min_);
    s->setSingleStep(smallChange_);
    s->setPageStep(largeChange_);
    s->setValue(max_ >= min_ ? value_ : min_ + max_ - value_);
}

// ---- Lists ----

namespace {
bool LessNoCase(const std::string& a, const std::string& b) { return QString::compare(Q(a), Q(b), Qt::CaseInsensitive) < 0; }
}  // namespace

void ListControl::AddItem(const std::string& item, int index) {
    int n = ListCount();
    // An index from 0 to the item count is used as given, even in a sorted list. Any other index
    // means the sorted place when Sorted is on and the end when it is not.
    if (index < 0 || index > n) index = Sorted ? -1 : n;
    if (index < 0) {
        // Goes past items that compare equal, so a new item lands behind its equals: "b" added to
        // "a", "B", "c" gets index 2.
        index = 0;
        while (index < n && !LessNoCase(item, items_[index].text)) ++index;
    }
    items_.insert(items_.begin() + index, Item{item, 0, false});
    // Set before ItemsChanged, because the combo box reads it there to insert just this one row.
    newIndex_ = index;
    // Keeps the same item current when another goes in before it: index 2 becomes 3 after an
    // insertion at 1. With no current item it stays -1.
    if (listIndex_ >= index) ++listIndex_;
    ItemsChanged();
}
void ListControl::AddItems(const std::vector<std::string>& items) {
    if (items.empty()) return;
    items_.reserve(items_.size() + items.size());
    for (const std::string& item : items) {
        int index = ListCount();
        if (Sorted) {
            index = 0;
            while (index < ListCount() && !LessNoCase(item, items_[index].text)) ++index;
        }
        items_.insert(items_.begin() + index, Item{item, 0, false});
        if (listIndex_ >= index) ++listIndex_;
        newIndex_ = index;
    }
    // The widget takes the whole list at once.
    const int last = newIndex_;
    // With -1 the combo box cannot take its one-item shortcut and fills itself from the whole
    // list. The real index is put back once the widget is done.
    newIndex_ = -1;
    ItemsChanged();
    newIndex_ = last;
}
void ListControl::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) return;
    items_.erase(items_.begin() + index);
    // Removing the current item leaves none current and raises no Click; removing one before it
    // only moves the index down.
    if (listIndex_ == index) listIndex_ = -1;
    else if (listIndex_ > index) --listIndex_;
    if (topIndex_ >= ListCount()) topIndex_ = std::max(0, ListCount() - 1);
    newIndex_ = -1;
    ItemsChanged();
}
void ListControl::Clear() {
    items_.clear();
    listIndex_ = -1;
    topIndex_ = 0;
    newIndex_ = -1;
    ItemsChanged();
}
std::string ListControl::List(int i) const { return i >= 0 && i < ListCount() ? items_[i].text : std::string(); }
void ListControl::SetList(int i, const std::string& s) {
    if (i < 0 || i >= ListCount()) return;
    items_[i].text = s;
    ItemsChanged();
}
void ListControl::SetListIndex(int i) {
    // -1 is allowed and means no current item. Setting the index it already has still refreshes
    // the widget but raises no Click.
    if (i < -1 || i >= ListCount()) return;
    bool changed = i != listIndex_;
    listIndex_ = i;
    IndexChanged();
    ListIndexSet();
    if (changed) Click.Raise();
}
int32_t ListControl::ItemData(int i) const { return i >= 0 && i < ListCount() ? items_[i].data : 0; }
void ListControl::SetItemData(int i, int32_t v) {
    if (i >= 0 && i < ListCount()) items_[i].data = v;
}
void ListControl::SetTopIndex(int i) {
    if (i < 0 || i >= ListCount()) return;
    topIndex_ = i;
    IndexChanged();
}
void ListControl::SettingChanged() {
    // Runs for each changed setting, so it first checks whether the items are out of order; the
    // usual case then costs one pass and leaves the list alone.
    if (Sorted && !std::is_sorted(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return LessNoCase(a.text, b.text); })) {
        const Item* current = listIndex_ >= 0 ? &items_[listIndex_] : nullptr;
        // The text and data are copied because the pointer will refer to some other item once the
        // sort has moved things; after it, current is only tested for null.
        std::string text = current ? current->text : std::string();
        int32_t data = current ? current->data : 0;
        int rank = 0;  // which of equal texts the current item is
        for (int k = 0; k < listIndex_; ++k) rank += items_[k].text == text;
        // A stable sort keeps items that differ only in case, or not at all, in the order they
        // had.
        std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return LessNoCase(a.text, b.text); });
        if (current) {
            for (int k = 0; k < ListCount(); ++k)
                if (items_[k].text == text && items_[k].data == data && rank-- == 0) {
                    listIndex_ = k;
                    break;
                }
        }
        newIndex_ = -1;
        ItemsChanged();
    }
    Control::SettingChanged();
}

std::string ComboBox::Text() const {
    // In style 2 there is no text apart from the items, so the current item's is returned, or an
    // empty string when none is current.
    if (Style == 2) return List(listIndex_);
    return text_;
}
void ComboBox::SetText(const std::string& s) {
    // In style 2 a text can only pick an existing item, by exact match including case; one that
    // matches no item changes nothing.
    if (Style == 2) {
        for (int i = 0; i < ListCount(); ++i)
            if (items_[i].text == s) SetListIndex(i);
        return;
    }
    bool changed = s != text_;
    text_ = s;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
    if (changed) Change.Raise();
}
void ComboBox::ItemsChanged() {
    if (!widget_) return;
    Sync g(syncing_);
    auto* c = static_cast<QComboBox*>(widget_);
    // One item added: insert it alone, so filling a list item by item stays linear.
    if (newIndex_ >= 0 && newIndex_ < ListCount() && c->count() + 1 == ListCount()) {
        // The widget being exactly one row short shows that only this item is missing; in any
        // other case the whole list is filled in again.
        c->insertItem(newIndex_, Q(items_[newIndex_].text));
        // Inserting can make Qt choose a row by itself, as it does for the first item of an empty
        // box, and that would also alter the edit text. Both are set back to what the control
        // holds.
        if (c->currentIndex() != listIndex_) c->setCurrentIndex(listIndex_);
        if (Style != 2 && c->currentText() != Q(text_)) c->setEditText(Q(text_));
        return;
    }
    SyncWidget();
}
void ComboBox::IndexChanged() {
    // The text follows the chosen item without a Change event; going to -1 leaves the text as it
    // was.
    if (listIndex_ >= 0) text_ = items_[listIndex_].text;
    if (!widget_) return;
    Sync g(syncing_);
    auto* c = static_cast<QComboBox*>(widget_);
    // The items shown are the list's: only the selection and the edit text follow.
    if (c->count() == ListCount()) {
        c->setCurrentIndex(listIndex_);
        if (Style != 2) c->setEditText(Q(text_));
        return;
    }
    SyncWidget();
}
namespace {

// Qt makes a combo box's drop-down window (a list view, its model links and frame) on the first
// font change, to hand it the font; a form full of combo boxes would make all of them while it
// loads. This one makes it when the list first opens, with the box's font. A font change after
// the size hint was asked goes Qt's way (it invalidates the cached hint there).
class LazyListComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    QSize sizeHint() const override {
        hintAsked_ = true;
        return QComboBox::sizeHint();
    }
    QSize minimumSizeHint() const override {
        hintAsked_ = true;
        return QComboBox::minimumSizeHint();
    }
    void showPopup() override {
        // Calling view() also makes the drop-down if it is not there yet, so the call below finds
        // it among the children.
        view()->window()->setFont(font());  // the list is a window of its own: fonts do not pass to it
        // The list is made after the box was attached: the release of the press that opened it
        // comes there, and must end that press.
        detail::AttachInputToNewChildren(this);
        QComboBox::showPopup();
    }

protected:
    void changeEvent(QEvent* e) override {
        // Going to QWidget's handler directly leaves out QComboBox's, which is what would make the
        // list. Once a list exists Qt's handler must run, or the list would keep its old font.
        if (e->type() == QEvent::FontChange && !hintAsked_ && !HasList()) {
            QWidget::changeEvent(e);
            return;
        }
        QComboBox::changeEvent(e);
    }

private:
    bool HasList() const {
        // The drop-down is recognised as a child widget that is a window of its own; the line edit
        // of an editable box is a child too, but not a window.
        for (QObject* o : children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) return true;
        return false;
    }
    mutable bool hintAsked_ = false;
};

}  // namespace

QWidget* ComboBox::CreateWidget(QWidget* parent) {
    auto* c = new LazyListComboBox(parent);
    // activated is sent only for a choice by the user. Choosing the current item again arrives
    // here too, but SetListIndex raises no Click for it.
    QObject::connect(c, &QComboBox::activated, [this](int i) {
        if (!syncing_) SetListIndex(i);
    });
    QObject::connect(c, &QComboBox::editTextChanged, [this](const QString& t) {
        if (syncing_ || Style == 2) return;
        bool changed = t.toStdString() != text_;
        text_ = t.toStdString();
        if (changed) Change.Raise();
    });
    return c;
}
void ComboBox::SyncWidget() {
    auto* c = static_cast<QComboBox*>(widget_);
    // Done first because the line edit that setEditText needs exists only in an editable box.
    c->setEditable(Style != 2);
    ShowAppearance(c, *this, false, true);
    c->clear();
    QStringList texts;
    texts.reserve(ListCount());
    for (auto& it : items_) texts << Q(it.text);
    c->addItems(texts);
    c->setCurrentIndex(listIndex_);
    // Comes last, since choosing a row copies that item's text into the edit and would cover what
    // the user or code had put there.
    if (Style != 2) c->setEditText(Q(text_));
}

// ---- ListBox ----

namespace {

// Draws items with tabs in the list's columns.
class TabDelegate : public QStyledItemDelegate {
public:
    TabDelegate(ListBox& box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool ticks = opt.features & QStyleOptionViewItem::HasCheckIndicator;
        if (!opt.text.contains('\t') && !ticks) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStringList parts = opt.text.split('\t');
        // With the text emptied, the style draws only the background, selection and tick box; the
        // pieces between the tabs are drawn below, each at its own column.
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        // The tick box of a highlighted item drawn again as an unhighlighted one's: the style draws
        // its tick in the highlighted text's colour, white inside the white box.
        if (ticks && (opt.state & QStyle::State_Selected)) {
            QStyleOptionViewItem box = opt;
            box.state &= ~QStyle::State_Selected;
            box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
            box.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            p->fillRect(box.rect, opt.palette.brush(QPalette::Base));
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, w);
        }
        QRect tr = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        // The same margin Qt's common style puts before an item's text, so rows drawn here line up
        // with rows drawn by the base class.
        int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        std::vector<int> cols = box_.ColumnPixels(index.row());
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                    opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Bounded by both lists, as ColumnPixels returns nothing for a row the box does not have.
        for (int k = 0; k < parts.size() && k < static_cast<int>(cols.size()); ++k) {
            QRect r(tr.left() + margin + cols[k], tr.top(), std::max(0, tr.right() - tr.left() - margin - cols[k]), tr.height());
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[k]);
        }
        p->restore();
    }

private:
    ListBox& box_;
};

}  // namespace

bool ListBox::Selected(int i) const {
    if (i < 0 || i >= ListCount()) return false;
    return MultiState() ? items_[i].selected : i == listIndex_;
}
void ListBox::SetSelected(int i, bool v) {
    if (i < 0 || i >= ListCount()) return;
    // In a single-selection list, selecting is the same as moving ListIndex, and deselecting
    // matters only for the current item. SetListIndex then raises the event.
    if (!MultiState()) {
        if (v) SetListIndex(i);
        else if (listIndex_ == i) SetListIndex(-1);
        return;
    }
    if (items_[i].selected == v) return;
    items_[i].selected = v;
    if (Style != 1) listIndex_ = i;  // the caret follows in a multiple-selection list
    if (widget_) {
        Sync g(syncing_);
        ShowSelection();
    }
    // A list with tick boxes reports the item through ItemCheck; a multiple-selection list raises
    // Click.
    if (Style == 1) ItemCheck.Raise(i);
    else Click.Raise();
}
int ListBox::SelCount() const {
    if (!MultiState()) return listIndex_ >= 0 ? 1 : 0;
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& it) { return it.selected; }));
}
void ListBox::ClickItem(int i, int shift) {
    if (i < 0 || i >= ListCount() || !Enabled()) return;
    // Single-selection and tick box lists only move the current item here; ticks are changed by
    // ToggleCheck.
    if (!MultiState() || Style == 1) {
        anchor_ = i;
        SetListIndex(i);
        return;
    }
    // Gathers whether the current item or any selection flag changes, so one user action raises
    // one Click at most, however many items it touches.
    bool changed = listIndex_ != i;
    auto set = [&](int k, bool v) {
        if (items_[k].selected != v) changed = true;
        items_[k].selected = v;
    };
    if (MultiSelect == vbMultiSelectSimple) {
        set(i, !items_[i].selected);
        anchor_ = i;
    } else if ((shift & vbShiftMask) && anchor_ >= 0 && anchor_ < ListCount()) {
        // Shift selects from the anchor to the clicked item: with the anchor at 2 and a click on
        // 5, items 2 to 5. Others are deselected unless Ctrl is held as well. The anchor stays, so
        // a further Shift click stretches the range from the same place.
        int lo = std::min(anchor_, i), hi = std::max(anchor_, i);
        for (int k = 0; k < ListCount(); ++k)
            if (k >= lo && k <= hi) set(k, true);
            else if (!(shift & vbCtrlMask)) set(k, false);
    } else if (shift & vbCtrlMask) {
        set(i, !items_[i].selected);
        anchor_ = i;
    } else {
        for (int k = 0; k < ListCount(); ++k) set(k, k == i);
        anchor_ = i;
    }
    listIndex_ = i;
    if (widget_) {
        Sync g(syncing_);
        ShowSelection();
    }
    if (changed) Click.Raise();
}
void ListBox::ToggleCheck(int i) {
    if (Style != 1 || i < 0 || i >= ListCount() || !Enabled()) return;
    // The tick comes first and the current item second, so ItemCheck is raised before the Click
    // that SetListIndex may raise.
    SetSelected(i, !items_[i].selected);
    SetListIndex(i);
}

int ListBox::ItemAt(float x, float y) {
    if (!widget_) return -1;
    auto* l = static_cast<QListWidget*>(widget_);
    // The point comes in twips from the list's corner, while itemAt expects pixels from the
    // viewport's, which lies inside the border. The result is -1 where there is no item and when
    // there is no widget.
    const QPoint p = l->viewport()->mapFrom(l, QPoint(TwipsToPixels(int(x)), TwipsToPixels(int(y))));
    QListWidgetItem* it = l->itemAt(p);
    return it ? l->row(it) : -1;
}

void ListBox::SetTabStops(std::vector<int> units) {
    // Units outside 1 to 32767 are dropped, then the rest is sorted and freed of duplicates: 64,
    // 0, 32, 32 becomes 32, 64. NextTabStop needs the rising order.
    units.erase(std::remove_if(units.begin(), units.end(), [](int u) { return u <= 0 || u > 32767; }), units.end());
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    tabStops_ = std::move(units);
    if (widget_) widget_->update();
    if (auto* l = static_cast<QListWidget*>(widget_)) l->viewport()->update();
}
int ListBox::DialogUnitsToPixels(int units, int averageCharWidth) {
    // Rounded to nearest, as the system's multiply-divide does.
    int64_t v = static_cast<int64_t>(units) * averageCharWidth;
    // A dialog unit is a quarter of the average character width: 32 units at width 6 are 192 / 4 =
    // 48 pixels. Adding 2 before dividing rounds halves away from zero, so 6 / 4 gives 2; the sign
    // is handled apart to treat negative values alike. The 64-bit product cannot overflow.
    return static_cast<int>(v >= 0 ? (v + 2) / 4 : -((-v + 2) / 4));
}
int ListBox::AverageCharWidth() const {
    QFontMetrics fm = MetricsOf(*this);
    int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The 52 letters are averaged in two steps with rounding: a width of 290 gives 290 / 26 = 11,
    // then (11 + 1) / 2 = 6. Never below 1.
    return std::max(1, (w / 26 + 1) / 2);
}
int ListBox::NextTabStop(int x) const {
    int avg = AverageCharWidth();
    if (tabStops_.size() <= 1) {
        int step = std::max(1, DialogUnitsToPixels(tabStops_.empty() ? 32 : tabStops_[0], avg));
        // With no stop or just one, stops repeat at an even distance, 32 units by default. With a
        // step of 48, x = 50 goes to 96, and so does x = 48, as a tab always moves forward.
        return (std::max(0, x) / step + 1) * step;
    }
    for (int u : tabStops_) {
        int px = DialogUnitsToPixels(u, avg);
        if (px > x) return px;
    }
    // Past the last stop a tab is one blank wide.
    return x + MetricsOf(*this).horizontalAdvance(QLatin1Char(' '));
}
std::vector<int> ListBox::ColumnPixels(int i) const {
    std::vector<int> cols;
    if (i < 0 || i >= ListCount()) return cols;
    QFontMetrics fm = MetricsOf(*this);
    QStringList parts = Q(items_[i].text).split('\t');
    int x = 0;
    cols.push_back(0);
    for (int k = 0; k + 1 < parts.size(); ++k) {
        // Each column starts at the first stop after the end of the text before it, so a long
        // piece pushes the later ones along. With stops every 48 pixels, a first piece 7 wide puts
        // the second column at 48 and one 60 wide puts it at 96.
        x = NextTabStop(x + fm.horizontalAdvance(parts[k]));
        cols.push_back(x);
    }
    return cols;
}

void ListBox::SettingChanged() {
    // Single to multiple selection: the ListIndex item stays selected.
    if (MultiState() && listIndex_ >= 0 && SelCount() == 0 && Style != 1) items_[listIndex_].selected = true;
    ListControl::SettingChanged();
}
void ListBox::ItemsChanged() {
    if (widget_) {
        Sync g(syncing_);
        ShowItems();
    }
}
void ListBox::IndexChanged() {
    if (widget_) {
        Sync g(syncing_);
        ShowSelection();
    }
}
void ListBox::ListIndexSet() {
    if (!widget_ || listIndex_ < 0) return;
    auto* l = static_cast<QListWidget*>(widget_);
    if (listIndex_ >= l->count()) return;
    // A line chosen from code comes into view, as the list control's own selection scrolls;
    // the top it leaves is the list's TopIndex.
    Sync g(syncing_);
    l->scrollToItem(l->item(listIndex_), QAbstractItemView::EnsureVisible);
    // The scroll bar counts in rows, so its value is the index of the top item; ShowSelection sets
    // it the same way.
    const int top = l->verticalScrollBar()->value();
    if (top >= 0 && top < ListCount()) topIndex_ = top;
}
void ListBox::FromWidgetSelection() {
    auto* l = static_cast<QListWidget*>(widget_);
    bool changed = false;
    // Bounded by both counts, so an item that only one side has is never touched.
    for (int k = 0; k < ListCount() && k < l->count(); ++k) {
        bool sel = l->item(k)->isSelected();
        if (items_[k].selected != sel) changed = true;
        items_[k].selected = sel;
    }
    int r = l->currentRow();
    if (r != listIndex_) changed = true;
    listIndex_ = r;
    // One Click stands for the whole change, whether the selection, the current row or both moved.
    if (changed) Click.Raise();
}
namespace {
class FocusQuietList : public QListWidget {
public:
    FocusQuietList(QWidget* parent, bool& syncing) : QListWidget(parent), syncing_(syncing) {
        // Told at once, or once the input being handled is done with.
        connect(this, &QListWidget::currentRowChanged, this, [this](int r) {
            // The flag is the control's own, held by reference, so changes the control makes while
            // it syncs are neither reported nor remembered for later.
            if (syncing_) return;
            if (inputs_ > 0)
                rowMoved_ = true;
            else if (onRow)
                onRow(r);
        });
        connect(this, &QListWidget::itemSelectionChanged, this, [this] {
            if (syncing_) return;
            if (inputs_ > 0)
                selectionChanged_ = true;
            else if (onSelection)
                onSelection();
        });
    }
    std::function<void(int)> onRow;
    std::function<void()> onSelection;

protected:
    void focusInEvent(QFocusEvent* e) override {
        // On receiving the focus, Qt makes the first row current if none is. That would turn a
        // ListIndex of -1 into 0 by mere tabbing, so the current row is taken away again, without
        // touching the selection and with syncing_ set to keep it quiet.
        const bool hadCurrent = currentIndex().isValid();
        detail::Sync g(syncing_);
        QListWidget::focusInEvent(e);
        if (!hadCurrent && currentIndex().isValid())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    void keyPressEvent(QKeyEvent* e) override {
        During([&] { QListWidget::keyPressEvent(e); });
    }
    void mousePressEvent(QMouseEvent* e) override {
        During([&] { QListWidget::mousePressEvent(e); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        During([&] { QListWidget::mouseMoveEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        During([&] { QListWidget::mouseReleaseEvent(e); });
    }

private:
    // Qt's handling of one input, then what it changed: the selection first, as Qt reports it.
    template <class F>
    void During(F&& handle) {
        // Counted and not just flagged, since one input can be handled inside another; only the
        // outermost one reports.
        ++inputs_;
        handle();
        if (--inputs_ > 0) return;
        // The marks are cleared before any handler runs, so input that arrives during a handler
        // starts with its own.
        const bool selection = std::exchange(selectionChanged_, false), row = std::exchange(rowMoved_, false);
        const QPointer<FocusQuietList> alive(this);  // a handler may close the list's form
        if (selection && onSelection) onSelection();
        // Passes the row as it is now, not the one Qt first named, so several moves in one input
        // are reported once with the final row.
        if (row && alive && onRow) onRow(currentRow());
    }
    bool& syncing_;
    int inputs_ = 0;
    bool rowMoved_ = false, selectionChanged_ = false;
};
}  // namespace

QListWidget* detail::NewListWidget(QWidget* parent, bool& syncing) { return new FocusQuietList(parent, syncing); }
void detail::OnCurrentRowChanged(QListWidget* list, std::function<void(int)> changed) {
    // The cast requires a list made by NewListWidget. There is one handler for each kind of
    // change, and setting another replaces it.
    static_cast<FocusQuietList*>(list)->onRow = std::move(changed);
}
void detail::OnSelectionChanged(QListWidget* list, std::function<void()> changed) {
    static_cast<FocusQuietList*>(list)->onSelection = std::move(changed);
}

QWidget* ListBox::CreateWidget(QWidget* parent) {
    auto* l = detail::NewListWidget(parent, syncing_);
    // The delegate's parent is the list, so Qt deletes it along with the widget.
    l->setItemDelegate(new TabDelegate(*this, l));
    l->setUniformItemSizes(true);
    detail::OnCurrentRowChanged(l, [this](int r) {
        // Each list kind listens to one of the two reports: single-selection and tick box lists to
        // the current row, multiple-selection lists to the selection. Otherwise one click could
        // raise Click twice.
        if (syncing_ || (MultiState() && Style != 1)) return;
        SetListIndex(r);
    });
    detail::OnSelectionChanged(l, [this] {
        if (syncing_ || !MultiState() || Style == 1) return;
        FromWidgetSelection();
    });
    QObject::connect(l, &QListWidget::itemChanged, [this, l](QListWidgetItem* it) {
        // Qt sends itemChanged for any change to an item, flags and texts included, so only tick
        // box lists outside a sync take it as a new tick.
        if (syncing_ || Style != 1) return;
        int r = l->row(it);
        SetSelected(r, it->checkState() == Qt::Checked);
    });
    QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, [this](int v) {
        if (!syncing_ && v >= 0 && v < ListCount()) topIndex_ = v;
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) { DblClick.Raise(); });
    return l;
}
void ListBox::ShowItems() {
    auto* l = static_cast<QListWidget*>(widget_);
    l->clear();
    for (const Item& item : items_) {
        auto* it = new QListWidgetItem(Q(item.text), l);
        if (Style == 1) it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    }
    // ShowSelection calls back here when the row counts differ. After the loop above they are
    // equal, so the two do not call each other endlessly.
    ShowSelection();
}
void ListBox::ShowSelection() {
    auto* l = static_cast<QListWidget*>(widget_);
    if (l->count() != ListCount()) {
        ShowItems();
        return;
    }
    l->setSelectionMode(Style == 1 || MultiSelect == vbMultiSelectNone ? QAbstractItemView::SingleSelection
                        : MultiSelect == vbMultiSelectSimple       ? QAbstractItemView::MultiSelection
                                                                     : QAbstractItemView::ExtendedSelection);
    for (int k = 0; k < ListCount(); ++k) {
        QListWidgetItem* it = l->item(k);
        if (Style == 1) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(items_[k].selected ? Qt::Checked : Qt::Unchecked);
        } else {
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
            // An item draws a tick box as long as it holds a check state, so the state is removed
            // along with the flag when the list is not of the tick box kind.
            it->setData(Qt::CheckStateRole, QVariant());
        }
    }
    if (MultiState() && Style != 1) {
        // NoUpdate moves only the current row; without it, the move would alter the selection that
        // the next loop sets item by item.
        l->setCurrentRow(listIndex_, QItemSelectionModel::NoUpdate);
        for (int k = 0; k < ListCount(); ++k) l->item(k)->setSelected(items_[k].selected);
    } else {
        l->setCurrentRow(listIndex_);
        if (listIndex_ < 0) l->clearSelection();
    }
    if (topIndex_ >= 0 && topIndex_ < l->count()) {
        // Comes after the current row is set, as that can scroll the list; the remembered top item
        // has the last word.
        l->scrollToItem(l->item(topIndex_), QAbstractItemView::PositionAtTop);
        l->verticalScrollBar()->setValue(topIndex_);
    }
}
void ListBox::SyncWidget() {
    ShowAppearance(widget_, *this, false, true);
    ShowItems();
}

// ---- Timer ----

Timer::~Timer() { delete static_cast<QTimer*>(timer_); }
void Timer::SetInterval(int ms) {
    // A negative interval counts as 0, which switches the timer off. Setting the interval also
    // starts the current wait afresh.
    interval_ = std::max(0, ms);
    Restart();
}
void Timer::Fire() {
    // The conditions are tested again here, so a direct call on a disabled timer or one without an
    // interval raises nothing.
    if (Enabled() && interval_ > 0) TimerEvent.Raise();
}
bool Timer::Running() const {
    const auto* t = static_cast<const QTimer*>(timer_);
    return t && t->isActive();
}
void Timer::Restart() {
    auto* t = static_cast<QTimer*>(timer_);
    if (!(Enabled() && interval_ > 0)) {
        // The stopped QTimer is kept for the next start, and the destructor deletes it.
        if (t) t->stop();
        return;
    }
    if (!QCoreApplication::instance()) return;  // no event loop to run it; tests call Fire
    if (!t) {
        // Made only on the first start and without a Qt parent, so the control is its sole owner.
        // The timeout handler uses the control, and deleting the QTimer with it ends the
        // connection.
        t = new QTimer();
        timer_ = t;
        QObject::connect(t, &QTimer::timeout, [this] {
            // Its form's code runs: a box it asks for opens over the form.
            Form* f = Parent();
            win::detail::ActFor(f && f->HasWidget() ? f->Window()->window() : nullptr);
            Fire();
        });
    }
    // Starting a timer that is already running stops it first, so the new interval counts from
    // now.
    t->start(interval_);
}
// A timer shows nothing on the form, so its widget is null.
QWidget* Timer::CreateWidget(QWidget*) { return nullptr; }

}  // namespace forms
