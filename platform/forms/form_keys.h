// What keys typed on a form reach: the control of a widget, the tab order and the access keys
// of captions (private to the forms layer).
#pragma once

#include <QChar>
#include <QString>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

class QWidget;

namespace forms::detail {

// The access key of a caption: the character after the first "&" that is not part of "&&";
// a null character when there is none.
QChar AccessKeyOf(const std::string& caption);
// The caption as it is shown with access keys: "&&" is one "&", any other "&" goes.
QString WithoutAccessKeys(const QString& caption);

// The control of the form whose widget is w or holds it (the innermost), nullptr when none.
Control* ControlOfWidget(const Form& f, const QWidget* w);
// The form's controls in tab order (TabIndex, then the order they were made in).
std::vector<Control*> TabOrder(const Form& f);
// Whether the control can take the focus now: made, shown, enabled and focusable.
bool CanTakeFocus(const Form& f, const Control& c);

// The control that answers Alt+key now (shown and enabled): the first after the focused
// control in tab order whose caption has that access key; nullptr when none.
Control* AccessKeyControl(const Form& f, QChar key, const Control* focus);
// Does what the control's access key does: a label (or a frame with nothing to focus inside)
// moves the focus to the next control in tab order that can take it; a frame focuses the first
// such control inside it; a command button, check box or option button takes the focus and is
// clicked as the mouse clicks it.
void PressAccessKey(const Form& f, Control& c);

// Draws as the default (the classic dark frame) the command button that Enter presses now: the
// focused command button, else the form's default button when it can take the key.
void ShowEnterButton(const Form& f);

}  // namespace forms::detail
