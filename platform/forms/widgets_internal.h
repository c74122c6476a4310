// Qt widgets behind forms and picture boxes (private to the forms layer).
#pragma once

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/win/event_runs.h"

class QListWidget;
class QPlainTextEdit;

namespace forms::detail {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// Guards pushes of state into a widget so that its signals do not come back as user actions.
struct Sync {
    explicit Sync(bool& f) : flag(f), old(f) { flag = true; }
    ~Sync() { flag = old; }
    bool& flag;
    bool old;
};

// Wraps the surface's pixels in an image without copying them.
inline QImage SurfaceImage(const Surface& s) {
    if (!s.Bits()) return {};
    return QImage(reinterpret_cast<const uchar*>(s.Bits()), s.InnerWidthPixels(), s.InnerHeightPixels(),
                  s.InnerWidthPixels() * 4, QImage::Format_RGB32);
}

// Fills the part of area that the image at imageRect leaves uncovered: the image is drawn
// over the rest, so those pixels are written once.
inline void FillAround(QPainter& p, const QRect& area, const QRect& imageRect, const QColor& c) {
    for (const QRect& r : QRegion(area).subtracted(QRegion(imageRect))) p.fillRect(r, c);
}

// The client area of a bordered control: the parent of the controls placed in it, which it
// clips to the inside of the border. It has no input of its own: mouse, tool-tip and drop
// events over it go on to the control whose widget holds it, so no filter of that control
// may sit on it as well.
QWidget* NewClientArea(QWidget* owner);
bool IsClientArea(const QWidget* w);

// The list widget of a list control. Getting the focus chooses nothing in it: Qt would make the
// first row current (with `syncing` up meanwhile, its signals are not the user's).
QListWidget* NewListWidget(QWidget* parent, bool& syncing);
// What the control does when the current row of its list widget (made by NewListWidget) moves,
// or its selection changes, other than while `syncing` is up. A move a key or the mouse makes is
// told once Qt has done with that input: Qt highlights the new row only after it reports it, so
// a Click handler that puts the list back would otherwise lose to the input.
void OnCurrentRowChanged(QListWidget* list, std::function<void(int row)> changed);
void OnSelectionChanged(QListWidget* list, std::function<void()> changed);

int ButtonBits(Qt::MouseButtons b);
int ShiftBits(Qt::KeyboardModifiers m);
// The classic key code (vbKey...) of a key event; 0 for keys without one.
int KeyCode(const QKeyEvent* e);
// The character of a key press as KeyAscii (0 when it has none in the 8-bit range).
int KeyAscii(const QKeyEvent* e);

// The edge the border and edge style bits give a window: its width on each side, and its rings
// painted inside area.
int EdgeWidth(int32_t style, int32_t exStyle);
void PaintEdge(QPainter& p, const QRect& area, int32_t style, int32_t exStyle);

// Where each line that a plain-text edit shows starts, wrapped lines counted, in the edit's own
// positions (a line break is one unit there); at least one line. Laid out for the edit's width
// even while it is hidden.
std::vector<int> ShownLineStarts(QPlainTextEdit* edit);
// How many lines the edit would show for editText (its own kind of text, line breaks "\n") if
// it held it, without setting it: its own layout's width, font and wrap. Counting stops past
// atMost: atMost + 1 then.
int ShownLineCount(QPlainTextEdit* edit, const QString& editText, int atMost);
// A position in a text whose line breaks are "\r\n" (UTF-16 units) and the same position in
// the edit's copy of the text, whose line breaks are "\n".
int EditPosFromText(const QString& text, int pos);
int TextPosFromEdit(const QString& text, int editPos);
// The widget font that shows text as a gdi font of that description draws it.
QFont FontFromLogFont(const gdi::LOGFONT& lf);

// The window of the program a message box, input box or common dialog opens over: the modal
// window that is up, else the shown window whose code asks for it (win::detail::WindowOfCode: a
// widget's event is its window's code, a form's timer tick its form's), else the active window,
// else the active form's, else one kept on top; nullptr when none is shown.
QWidget* DialogOwner();
// Makes `dialog` a window owned by DialogOwner(): above it and centred on it. While a window of
// the program stays on top, the dialog does too, so that no window of ours covers it. Should the
// owner go while the dialog is up, the dialog ends with it (as cancelled) but is not freed with
// it: its maker frees it.
void OpenOverOwner(QWidget* dialog);
// A shown window of the program other than `w` stays on top (the colour chart, the file browser).
bool AWindowOnTopBesides(const QWidget* w);

// The application object ends (also through exit(), as when the display's connection breaks):
// the default instances and the forms waiting to be freed go while Qt is still there.
void FreeFormsAtApplicationEnd();

// Runs a dialog's modal loop as a level of its own: what the user asks in it does not wait for a
// run that opened it (platform/win/event_runs.h).
inline int ExecAtOwnLevel(QDialog& dialog) {
    win::OwnLevel level;
    return dialog.exec();
}

// True while a menu's Click handler runs as it opens.
bool MenuOpening();
// The menu bar of a form's top-level menus (nullptr without visible ones); the shortcut keys
// are bound on the window.
QWidget* BuildMenuBar(Form& source, QWidget* window);
// The visible item with that shortcut among the form's menus.
forms::Menu* FindShortcut(Form& f, const std::string& keys);
// A right click on an edit of Qt's (a text box, a combo box's edit): shows the edit's own menu
// and hands the chosen command to the edit once the menu has closed. False when the event is
// not for such an edit.
bool ShowEditMenu(QObject* target, QContextMenuEvent* e);

}  // namespace forms::detail
