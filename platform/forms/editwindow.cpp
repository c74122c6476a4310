// The edit window over a Qt line or plain-text edit, and the line layout of plain-text edits.
#include "platform/forms/editwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QValidator>
#include <algorithm>

#include "platform/forms/control_internal.h"
#include "platform/forms/widgets_internal.h"
#include "platform/win/clipboard.h"
#include "platform/win/sound.h"

namespace forms {

namespace detail {

namespace {

// An edit that was never shown has not laid its text out for its width: its viewport takes its
// place in the edit, and a resize of the viewport from no size lays the text out anew.
void LayOutAtWidth(QPlainTextEdit* e) {
    if (e->isVisible()) return;
    QResizeEvent edit(e->size(), QSize());
    QCoreApplication::sendEvent(e, &edit);
    QWidget* v = e->viewport();
    QResizeEvent view(v->size(), QSize());
    QCoreApplication::sendEvent(v, &view);
}

}  // namespace

std::vector<int> ShownLineStarts(QPlainTextEdit* e) {
    std::vector<int> starts;
    if (!e) return {0};
    LayOutAtWidth(e);
    QTextDocument* doc = e->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        layout->blockBoundingRect(b);  // lays the block out when it is not yet
        QTextLayout* tl = b.layout();
        const int n = tl ? tl->lineCount() : 0;
        if (n <= 0) {
            starts.push_back(b.position());
            continue;
        }
        for (int i = 0; i < n; ++i) starts.push_back(b.position() + tl->lineAt(i).textStart());
    }
    if (starts.empty()) starts.push_back(0);
    return starts;
}

int ShownLineCount(QPlainTextEdit* e, const QString& editText, int atMost) {
    if (!e) return 1;
    LayOutAtWidth(e);
    QTextDocument* doc = e->document();
    // Every line of the edit is laid out to one width (its text width less the margins): its
    // first line's. Each paragraph of the text is laid out as the edit's plain-text layout lays
    // out a block, with the document's font and text option, line by line up to the limit.
    const QTextBlock first = doc->begin();
    doc->documentLayout()->blockBoundingRect(first);
    const QTextLayout* firstLayout = first.layout();
    if (!firstLayout || firstLayout->lineCount() <= 0) return 1;
    const qreal width = firstLayout->lineAt(0).width();
    const QTextOption option = doc->defaultTextOption();
    const QFont font = doc->defaultFont();
    // The paragraphs as the edit's document splits a text set into it.
    QTextDocument paragraphs;
    paragraphs.setPlainText(editText);
    int lines = 0;
    for (QTextBlock b = paragraphs.begin(); b.isValid() && lines <= atMost; b = b.next()) {
        QTextLayout tl(b.text(), font);
        tl.setTextOption(option);
        tl.beginLayout();
        int n = 0;
        for (;;) {
            QTextLine line = tl.createLine();
            if (!line.isValid()) break;
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            if (lines + ++n > atMost) break;
        }
        tl.endLayout();
        lines += std::max(n, 1);
    }
    return std::clamp(lines, 1, atMost + 1);
}

int EditPosFromText(const QString& t, int pos) {
    int e = 0;
    for (int i = 0; i < pos && i < t.size(); ++i) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;  // the pair is one unit there
        ++e;
    }
    return e;
}

int TextPosFromEdit(const QString& t, int editPos) {
    int i = 0;
    for (int e = 0; e < editPos && i < t.size(); ++e) i += (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
    return i;
}

QFont FontFromLogFont(const gdi::LOGFONT& lf) {
    win::EnsureApplication();
    QFont f = QApplication::font();
    QStringList families;
    for (const std::string& fam : gdi::FamiliesForFace(lf.lfFaceName)) families << Q(fam);
    f.setFamilies(families);
    int px = -lf.lfHeight;
    if (lf.lfHeight >= 0) {
        // A cell height: the character height is what the face leaves of it.
        gdi::LOGFONT cell = lf;
        if (cell.lfHeight == 0) cell.lfHeight = 16;
        px = cell.lfHeight;
        gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
        gdi::HFONT font = gdi::CreateFontIndirect(&cell);
        if (dc && font) {
            gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
            gdi::TEXTMETRIC tm;
            if (gdi::GetTextMetrics(dc, &tm)) px = tm.tmHeight - tm.tmInternalLeading;
            gdi::SelectObject(dc, old);
        }
        if (font) gdi::DeleteObject(font);
        if (dc) gdi::DeleteDC(dc);
    }
    f.setPixelSize(std::clamp(px, 1, 2048));
    f.setWeight(lf.lfWeight >= gdi::FW_SEMIBOLD ? QFont::Bold : QFont::Normal);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    const bool smooth = lf.lfQuality == gdi::ANTIALIASED_QUALITY || lf.lfQuality == gdi::CLEARTYPE_QUALITY;
    f.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    return f;
}

}  // namespace detail

namespace {

using detail::Q;
using detail::Sync;

// The window's own area: its background and edge around the edit inside.
class EditFrame : public QWidget {
public:
    explicit EditFrame(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QWidget* edit = nullptr;
    int32_t style = 0, exStyle = 0;
    QColor back = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), back);
        detail::PaintEdge(p, rect(), style, exStyle);
    }
    void resizeEvent(QResizeEvent*) override {
        if (edit) edit->setGeometry(contentsRect());
    }
};

// A one-line edit; without auto-scroll it holds only what fits its width. Every edit of the user's
// (keys, input methods, pastes by keys, menu or middle button, drops, undo) passes its validator:
// of one that would not fit, what it puts in is kept as far as it fits, in whole characters (a
// paste longer than the room leaves its first part), and one of which nothing fits is undone;
// either way the beep says that something was refused. The text code sets is taken whole.
class LineEdit : public QLineEdit {
public:
    LineEdit(QWidget* parent, bool fitWidth) : QLineEdit(parent), fit_(fitWidth) {
        setFrame(false);
        if (fit_) setValidator(new FitWidth(this));
    }
    bool Fits(const QString& t) const {
        if (!fit_) return true;
        // The edit keeps two pixels each side and one for the caret.
        const QMargins m = textMargins();
        const int room = contentsRect().width() - m.left() - m.right() - 2 * 2 - 1;
        return fontMetrics().horizontalAdvance(t) <= room;
    }
    void SetTextFromCode(const QString& t) {
        fromCode_ = true;
        setText(t);
        fromCode_ = false;
    }

private:
    class FitWidth : public QValidator {
    public:
        explicit FitWidth(LineEdit* edit) : QValidator(edit), edit_(edit) {}
        State validate(QString& input, int& pos) const override {
            if (edit_->fromCode_ || edit_->Fits(input)) {
                held_ = input;
                return Acceptable;
            }
            // What the edit put in: the new text less the start and the end it shares with the old.
            const QString& before = held_;
            int head = 0;
            while (head < before.size() && head < input.size() && before[head] == input[head]) ++head;
            int tail = 0;
            while (tail < before.size() - head && tail < input.size() - head &&
                   before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
                ++tail;
            const QString put = input.mid(head, input.size() - head - tail);
            // The longest start of it, cut between characters, that leaves the line within the width.
            QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, put);
            int kept = 0;
            for (int at = chars.toNextBoundary(); at > 0; at = chars.toNextBoundary()) {
                if (!edit_->Fits(input.left(head) + put.left(at) + input.right(tail))) break;
                kept = at;
            }
            win::Beep();
            if (kept == 0) return Invalid;  // the edit is undone
            input = input.left(head) + put.left(kept) + input.right(tail);
            pos = head + kept;
            held_ = input;
            return Acceptable;
        }

    private:
        LineEdit* edit_;
        mutable QString held_;  // the text last taken
    };
    bool fit_;
    bool fromCode_ = false;
};

EditFrame* FrameOf(QWidget* w) { return static_cast<EditFrame*>(w); }

}  // namespace

EditWindow::EditWindow(Form& parent) : Control(parent) {}

EditWindow::~EditWindow() { DestroyWidget(); }

void EditWindow::Create(int32_t style, const std::string& text) {
    Destroy();
    made_ = true;
    style_ = style;
    exStyle_ = 0;
    edge_ = 0;
    text_ = text;
    selStart_ = selEnd_ = 0;
    if (Container() ? Container()->HasWidget() : Parent() && Parent()->HasWidget()) Widget();
}

void EditWindow::Destroy() {
    DestroyWidget();
    made_ = false;
    text_.clear();
    selStart_ = selEnd_ = 0;
}

int32_t EditWindow::GetWindowLong(int index) const {
    if (index == GWL_STYLE) return style_;
    if (index == GWL_EXSTYLE) return exStyle_;
    return 0;
}

int32_t EditWindow::SetWindowLong(int index, int32_t value) {
    const int32_t old = GetWindowLong(index);
    // The kind of edit is fixed at its making; the rest of the style word is kept.
    if (index == GWL_STYLE) style_ = (value & ~(ES_MULTILINE | ES_AUTOHSCROLL)) | (style_ & (ES_MULTILINE | ES_AUTOHSCROLL));
    else if (index == GWL_EXSTYLE) exStyle_ = value;
    return old;
}

void EditWindow::FrameChanged() {
    edge_ = detail::EdgeWidth(style_, exStyle_);
    if (!widget_) return;
    EditFrame* f = FrameOf(widget_);
    f->style = style_;
    f->exStyle = exStyle_;
    f->setContentsMargins(edge_, edge_, edge_, edge_);
    if (f->edit) f->edit->setGeometry(f->contentsRect());
    f->update();
}

int EditWindow::TextLength() const { return static_cast<int>(Q(text_).size()); }

void EditWindow::SetText(const std::string& s) {
    text_ = s;
    selStart_ = selEnd_ = 0;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}

void EditWindow::SetFont(gdi::HFONT font) {
    gdi::LOGFONT lf;
    if (!font || !gdi::GetObject(font, sizeof lf, &lf)) return;
    font_ = lf;
    hasFont_ = true;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}

void EditWindow::SetColours(uint32_t fore, uint32_t back) {
    fore_ = fore & 0xFFFFFF;
    back_ = back & 0xFFFFFF;
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}

void EditWindow::SetSel(int start, int end) {
    const int n = TextLength();
    if (start < 0) {
        selStart_ = selEnd_;
    } else {
        selStart_ = std::min(start, n);
        selEnd_ = end < 0 ? n : std::min(end, n);
        if (selEnd_ < selStart_) std::swap(selStart_, selEnd_);
    }
    if (widget_) {
        Sync g(syncing_);
        SyncWidget();
    }
}

void EditWindow::Invalidate() {
    if (!widget_) return;
    widget_->update();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(FrameOf(widget_)->edit)) pe->viewport()->update();
    else if (QWidget* e = FrameOf(widget_)->edit) e->update();
}

void EditWindow::UserTypes(const std::string& s) {
    if (!Enabled()) return;
    if (!widget_) {
        QString t = Q(text_);
        t.replace(selStart_, selEnd_ - selStart_, Q(s));
        text_ = t.toStdString();
        selStart_ = selEnd_ = selStart_ + static_cast<int>(Q(s).size());
        return;
    }
    QWidget* e = FrameOf(widget_)->edit;
    if (auto* le = dynamic_cast<LineEdit*>(e)) {
        le->insert(Q(s));
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(e)) {
        pe->insertPlainText(Q(s).replace("\r\n", "\n"));
    }
}

void EditWindow::FromWidget(const std::string& s, int selStart, int selEnd) {
    text_ = s;
    selStart_ = selStart;
    selEnd_ = selEnd;
}

QWidget* EditWindow::CreateWidget(QWidget* parent) {
    if (!made_) return nullptr;
    auto* frame = new EditFrame(parent);
    if (style_ & ES_MULTILINE) {
        auto* e = new QPlainTextEdit(frame);
        e->setFrameShape(QFrame::NoFrame);
        // With horizontal auto-scroll the lines run on; without it they wrap at the width.
        e->setLineWrapMode(style_ & ES_AUTOHSCROLL ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        e->setHorizontalScrollBarPolicy(style_ & WS_HSCROLL ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        e->setVerticalScrollBarPolicy(style_ & WS_VSCROLL ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        auto report = [this, e] {
            if (syncing_) return;
            const QString t = e->toPlainText().replace("\n", "\r\n");
            QTextCursor c = e->textCursor();
            FromWidget(t.toStdString(), detail::TextPosFromEdit(t, c.selectionStart()),
                       detail::TextPosFromEdit(t, c.selectionEnd()));
        };
        QObject::connect(e, &QPlainTextEdit::textChanged, report);
        QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, report);
        QObject::connect(e, &QPlainTextEdit::selectionChanged, report);
        frame->edit = e;
    } else {
        auto* e = new LineEdit(frame, !(style_ & ES_AUTOHSCROLL));
        auto report = [this, e] {
            if (syncing_) return;
            const int a = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            const int z = e->hasSelectedText() ? e->selectionEnd() : a;
            FromWidget(e->text().toStdString(), a, z);
        };
        QObject::connect(e, &QLineEdit::textChanged, report);
        QObject::connect(e, &QLineEdit::cursorPositionChanged, report);
        QObject::connect(e, &QLineEdit::selectionChanged, report);
        frame->edit = e;
    }
    frame->setFocusProxy(frame->edit);
    frame->edit->setFocusPolicy(style_ & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
    return frame;
}

void EditWindow::SyncWidget() {
    EditFrame* f = FrameOf(widget_);
    f->style = style_;
    f->exStyle = exStyle_;
    f->back = detail::ColorOf(back_);
    f->setContentsMargins(edge_, edge_, edge_, edge_);
    f->edit->setGeometry(f->contentsRect());
    QPalette pal = f->edit->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, detail::ColorOf(back_));
        pal.setColor(group, QPalette::Window, detail::ColorOf(back_));
        pal.setColor(group, QPalette::Text, detail::ColorOf(fore_));
    }
    if (style_ & ES_NOHIDESEL) {
        // The selection shows the same while another window has the focus.
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
    }
    f->edit->setPalette(pal);
    if (hasFont_) f->edit->setFont(detail::FontFromLogFont(font_));
    if (auto* pe = qobject_cast<QPlainTextEdit*>(f->edit)) {
        const QString t = Q(text_);
        const QString shown = QString(t).replace("\r\n", "\n");
        if (pe->toPlainText() != shown) pe->setPlainText(shown);
        QTextCursor c = pe->textCursor();
        c.setPosition(detail::EditPosFromText(t, selStart_));
        c.setPosition(detail::EditPosFromText(t, selEnd_), QTextCursor::KeepAnchor);
        pe->setTextCursor(c);
    } else {
        auto* le = static_cast<LineEdit*>(f->edit);
        if (le->text() != Q(text_)) le->SetTextFromCode(Q(text_));
        if (selEnd_ > selStart_) le->setSelection(selStart_, selEnd_ - selStart_);
        else le->setCursorPosition(selStart_);
    }
    f->update();
}

}  // namespace forms
