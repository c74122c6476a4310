// Qt-side helpers of the Control base shared by the controls (private to the forms layer).
#pragma once

#include <QCursor>
#include <QImage>

#include "platform/forms/forms.h"

namespace forms::detail {

// Hooks the shared mouse, drag and drop handling onto a freshly made widget.
void AttachInput(Control* c);
// Children a control's widget made after it was attached (a combo box's drop-down list) get its
// input filter too, so that a release over them ends the press the control took.
void AttachInputToNewChildren(QWidget* w);
// A control going away stops being the mouse capture, drag source or drag target.
void ForgetControl(Control* c);
// The picture's pixels as an image (null for empty pictures and pictures without pixels). A
// see-through one (a mouse pointer, a drag picture, a window's icon) takes its transparency from
// fourth bytes that vary; any other shows every pixel, as a bitmap on a button does whatever its
// fourth bytes hold (a picture box's drawing over a PNG keeps the PNG's there).
QImage PictureImage(const imaging::Picture& pic, bool seeThrough);
QCursor PictureCursor(const imaging::Picture& pic, const QImage& img);
// The cursor of a MousePointer value (vbCustom: the icon, centred).
QCursor CursorFor(int pointer, const imaging::Picture& icon);
// Colours as the toolkit stores them (red in the low byte).
inline QColor ColorOf(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace forms::detail
