#include "platform/forms/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace forms {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Guards pushes of state into a widget so that its signals do not come back as user actions.
struct Sync {
    explicit Sync(bool& f) : flag(f), old(f) { flag = true; }
    ~Sync() { flag = old; }
    bool& flag;
    bool old;
};
}  // namespace

// ---- Label ----

void Label::ShowCaption() { static_cast<QLabel*>(widget_)->setText(Q(caption_)); }
QWidget* Label::CreateWidget(QWidget* parent) { return new QLabel(parent); }
void Label::SyncWidget() {
    auto* l = static_cast<QLabel*>(widget_);
    ShowCaption();
    l->setWordWrap(WordWrap);
    l->setAlignment((Alignment == 1 ? Qt::AlignRight : Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
}

// ---- CommandButton ----

void CommandButton::ShowCaption() { static_cast<QPushButton*>(widget_)->setText(Q(caption_)); }
void CommandButton::SetDefault(bool v) {
    default_ = v;
    if (Parent()) {
        if (v) Parent()->DefaultButton = this;
        else if (Parent()->DefaultButton == this) Parent()->DefaultButton = nullptr;
    }
    if (widget_) static_cast<QPushButton*>(widget_)->setDefault(v);
}
void CommandButton::SetCancel(bool v) {
    cancel_ = v;
    if (Parent()) {
        if (v) Parent()->CancelButton = this;
        else if (Parent()->CancelButton == this) Parent()->CancelButton = nullptr;
    }
}
void CommandButton::DoClick() {
    if (Enabled()) Click.Raise();
}
QWidget* CommandButton::CreateWidget(QWidget* parent) {
    auto* b = new QPushButton(parent);
    QObject::connect(b, &QPushButton::clicked, [this] {
        if (!syncing_) DoClick();
    });
    return b;
}
void CommandButton::SyncWidget() {
    auto* b = static_cast<QPushButton*>(widget_);
    ShowCaption();
    b->setDefault(default_);
    b->setAutoDefault(false);
}

// ---- CheckBox ----

void CheckBox::ShowCaption() { static_cast<QCheckBox*>(widget_)->setText(Q(caption_)); }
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
    if (Enabled()) SetValue(value_ == vbChecked ? vbUnchecked : vbChecked);
}
QWidget* CheckBox::CreateWidget(QWidget* parent) {
    auto* c = new QCheckBox(parent);
    c->setTristate(true);
    QObject::connect(c, &QCheckBox::clicked, [this] {
        if (syncing_) return;
        DoClick();
        Sync s(syncing_);
        SyncWidget();  // the widget's own cycle through the third state is not ours
    });
    return c;
}
void CheckBox::SyncWidget() {
    auto* c = static_cast<QCheckBox*>(widget_);
    ShowCaption();
    c->setCheckState(value_ == vbChecked ? Qt::Checked : value_ == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

// ---- OptionButton ----

void OptionButton::ShowCaption() { static_cast<QRadioButton*>(widget_)->setText(Q(caption_)); }
void OptionButton::SetValue(bool v) {
    bool changed = v != value_;
    if (v && Parent()) {
        for (Control* c : Parent()->Controls()) {
            auto* o = dynamic_cast<OptionButton*>(c);
            if (!o || o == this || o->Container() != Container() || !o->value_) continue;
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
    if (changed && v) Click.Raise();
}
QWidget* OptionButton::CreateWidget(QWidget* parent) {
    auto* r = new QRadioButton(parent);
    r->setAutoExclusive(false);  // grouping is ours: per container
    QObject::connect(r, &QRadioButton::clicked, [this] {
        if (syncing_) return;
        DoClick();
        Sync s(syncing_);
        SyncWidget();
    });
    return r;
}
void OptionButton::SyncWidget() {
    auto* r = static_cast<QRadioButton*>(widget_);
    ShowCaption();
    r->setChecked(value_);
}

// ---- Frame ----

void Frame::ShowCaption() { static_cast<QGroupBox*>(widget_)->setTitle(Q(caption_)); }
QWidget* Frame::CreateWidget(QWidget* parent) { return new QGroupBox(parent); }
void Frame::SyncWidget() { ShowCaption(); }

// ---- TextBox ----

namespace {

// Edits that ask the text box about each typed character (KeyPress with a writable KeyAscii).
template <class Base>
class KeyEdit : public Base {
public:
    KeyEdit(TextBox& box, QWidget* parent) : Base(parent), box_(box) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        int shift = 0;
        if (e->modifiers() & Qt::ShiftModifier) shift |= vbShiftMask;
        if (e->modifiers() & Qt::ControlModifier) shift |= vbCtrlMask;
        if (e->modifiers() & Qt::AltModifier) shift |= vbAltMask;
        int code = e->key();
        box_.KeyDown.Raise(code, shift);
        if (code == 0) return;
        QString t = e->text();
        if (t.size() == 1 && t[0].unicode() < 256 && t[0].unicode() != 127) {
            int k = t[0].unicode();
            box_.KeyPress.Raise(k);
            if (k == 0) return;
            if (k != t[0].unicode()) {
                QKeyEvent other(e->type(), e->key(), e->modifiers(), QString(QChar(k)));
                Base::keyPressEvent(&other);
                return;
            }
        }
        Base::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        int shift = 0;
        if (e->modifiers() & Qt::ShiftModifier) shift |= vbShiftMask;
        int code = e->key();
        box_.KeyUp.Raise(code, shift);
        Base::keyReleaseEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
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
    maxLength_ = std::max(0, n);
    if (widget_ && !MultiLine) static_cast<QLineEdit*>(widget_)->setMaxLength(maxLength_ ? maxLength_ : 32767);
}
void TextBox::SetSelStart(int v) {
    selStart_ = std::clamp(v, 0, Len(text_));
    selLength_ = 0;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}
void TextBox::SetSelLength(int v) {
    selLength_ = std::clamp(v, 0, Len(text_) - selStart_);
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}
std::string TextBox::SelText() const { return Q(text_).mid(selStart_, selLength_).toStdString(); }
void TextBox::SetSelText(const std::string& s) {
    QString q = Q(text_);
    QString ins = Q(s);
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
void TextBox::TypeChar(int keyAscii) {
    if (!Enabled()) return;
    int k = keyAscii;
    KeyPress.Raise(k);
    if (k == 0 || Locked) return;
    if (k == 8) {
        if (selLength_ == 0 && selStart_ > 0) {
            --selStart_;
            selLength_ = 1;
        }
        SetSelText("");
        return;
    }
    if (k < 32 && !(MultiLine && k == 13)) return;
    if (k == 13) SetSelText("\r\n");
    else SetSelText(QString(QChar(k)).toStdString());
}
void TextBox::FromWidget(const std::string& s, int selStart, int selLength) {
    bool changed = s != text_;
    text_ = s;
    selStart_ = selStart;
    selLength_ = selLength;
    if (changed) Change.Raise();
}
QWidget* TextBox::CreateWidget(QWidget* parent) {
    if (MultiLine) {
        auto* e = new KeyEdit<QPlainTextEdit>(*this, parent);
        QObject::connect(e, &QPlainTextEdit::textChanged, [this, e] {
            if (syncing_) return;
            QTextCursor c = e->textCursor();
            FromWidget(e->toPlainText().replace("\n", "\r\n").toStdString(), c.selectionStart(), c.selectionEnd() - c.selectionStart());
        });
        return e;
    }
    auto* e = new KeyEdit<QLineEdit>(*this, parent);
    QObject::connect(e, &QLineEdit::textEdited, [this, e](const QString& t) {
        if (syncing_) return;
        int ss = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        FromWidget(t.toStdString(), ss, static_cast<int>(e->selectedText().size()));
    });
    QObject::connect(e, &QLineEdit::cursorPositionChanged, [this, e](int, int pos) {
        if (syncing_) return;
        selStart_ = e->hasSelectedText() ? e->selectionStart() : pos;
        selLength_ = static_cast<int>(e->selectedText().size());
    });
    return e;
}
void TextBox::SyncWidget() {
    if (MultiLine) {
        auto* e = static_cast<QPlainTextEdit*>(widget_);
        QString t = Q(text_).replace("\r\n", "\n");
        if (e->toPlainText() != t) e->setPlainText(t);
        e->setReadOnly(Locked);
        QTextCursor c = e->textCursor();
        c.setPosition(selStart_);
        c.setPosition(selStart_ + selLength_, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        return;
    }
    auto* e = static_cast<QLineEdit*>(widget_);
    e->setMaxLength(maxLength_ ? std::max(maxLength_, Len(text_)) : 32767);
    if (e->text() != Q(text_)) e->setText(Q(text_));
    e->setReadOnly(Locked);
    e->setAlignment(Alignment == 1 ? Qt::AlignRight : Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    if (selLength_ > 0) e->setSelection(selStart_, selLength_);
    else e->setCursorPosition(selStart_);
}

// ---- ScrollBar ----

int ScrollBar::Clamp(int v) const { return std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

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
    int dir = (max_ >= min_) ? 1 : -1;
    SetValue(value_ + (up ? dir : -dir) * smallChange_);
}
void ScrollBar::ClickTrack(bool up) {
    int dir = (max_ >= min_) ? 1 : -1;
    SetValue(value_ + (up ? dir : -dir) * largeChange_);
}
void ScrollBar::BeginDrag() {
    dragging_ = true;
    dragStart_ = value_;
}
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
    if (value_ != dragStart_) Change.Raise();
}
QWidget* ScrollBar::CreateWidget(QWidget* parent) {
    auto* s = new QScrollBar(horizontal_ ? Qt::Horizontal : Qt::Vertical, parent);
    auto toOurs = [this](int qv) { return max_ >= min_ ? qv : min_ + max_ - qv; };
    QObject::connect(s, &QScrollBar::sliderPressed, [this] {
        if (!syncing_) BeginDrag();
    });
    QObject::connect(s, &QScrollBar::valueChanged, [this, s, toOurs](int qv) {
        if (syncing_) return;
        int v = toOurs(qv);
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
    s->setRange(lo, hi);
    s->setInvertedAppearance(max_ < min_);
    s->setSingleStep(smallChange_);
    s->setPageStep(largeChange_);
    s->setValue(max_ >= min_ ? value_ : min_ + max_ - value_);
}

// ---- Lists ----

void ListControl::AddItem(const std::string& item, int index) {
    int n = ListCount();
    if (index < 0 || index > n) index = Sorted ? -1 : n;
    if (index < 0) {
        index = 0;
        QString q = Q(item);
        while (index < n && QString::compare(Q(items_[index].text), q, Qt::CaseInsensitive) <= 0) ++index;
    }
    items_.insert(items_.begin() + index, Item{item, 0});
    newIndex_ = index;
    if (listIndex_ >= index) ++listIndex_;
    ItemsChanged();
}
void ListControl::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) return;
    items_.erase(items_.begin() + index);
    if (listIndex_ == index) listIndex_ = -1;
    else if (listIndex_ > index) --listIndex_;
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
    if (i < -1 || i >= ListCount()) return;
    bool changed = i != listIndex_;
    listIndex_ = i;
    IndexChanged();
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

std::string ComboBox::Text() const {
    if (Style == 2) return List(listIndex_);
    return text_;
}
void ComboBox::SetText(const std::string& s) {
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
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}
void ComboBox::IndexChanged() {
    if (listIndex_ >= 0) text_ = items_[listIndex_].text;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}
QWidget* ComboBox::CreateWidget(QWidget* parent) {
    auto* c = new QComboBox(parent);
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
    c->setEditable(Style != 2);
    c->clear();
    for (auto& it : items_) c->addItem(Q(it.text));
    c->setCurrentIndex(listIndex_);
    if (Style != 2) c->setEditText(Q(text_));
}

bool ListBox::Selected(int i) const { return i >= 0 && i < static_cast<int>(selected_.size()) && selected_[i]; }
void ListBox::SetSelected(int i, bool v) {
    if (i < 0 || i >= ListCount()) return;
    selected_.resize(items_.size());
    bool changed = selected_[i] != v;
    selected_[i] = v;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
    if (changed && Style == 1) ItemCheck.Raise(i);
}
void ListBox::ItemsChanged() {
    selected_.resize(items_.size());
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}
void ListBox::IndexChanged() {
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}
QWidget* ListBox::CreateWidget(QWidget* parent) {
    auto* l = new QListWidget(parent);
    QObject::connect(l, &QListWidget::currentRowChanged, [this](int r) {
        if (!syncing_) SetListIndex(r);
    });
    QObject::connect(l, &QListWidget::itemChanged, [this, l](QListWidgetItem* it) {
        if (syncing_) return;
        int r = l->row(it);
        SetSelected(r, it->checkState() == Qt::Checked);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) { DblClick.Raise(); });
    return l;
}
void ListBox::SyncWidget() {
    auto* l = static_cast<QListWidget*>(widget_);
    l->clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto* it = new QListWidgetItem(Q(items_[i].text), l);
        if (Style == 1) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(i < selected_.size() && selected_[i] ? Qt::Checked : Qt::Unchecked);
        }
    }
    l->setCurrentRow(listIndex_);
    if (topIndex_ >= 0 && topIndex_ < l->count()) l->scrollToItem(l->item(topIndex_), QAbstractItemView::PositionAtTop);
}

// ---- Timer ----

Timer::~Timer() { delete static_cast<QTimer*>(timer_); }
void Timer::SetInterval(int ms) {
    interval_ = std::max(0, ms);
    Restart();
}
void Timer::Fire() {
    if (Enabled() && interval_ > 0) TimerEvent.Raise();
}
void Timer::Restart() {
    auto* t = static_cast<QTimer*>(timer_);
    if (!(Enabled() && interval_ > 0)) {
        if (t) t->stop();
        return;
    }
    if (!QCoreApplication::instance()) return;  // no event loop to run it; tests call Fire
    if (!t) {
        t = new QTimer();
        timer_ = t;
        QObject::connect(t, &QTimer::timeout, [this] { Fire(); });
    }
    t->start(interval_);
}
QWidget* Timer::CreateWidget(QWidget*) { return nullptr; }

}  // namespace forms
