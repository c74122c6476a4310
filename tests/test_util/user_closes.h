// What the user does to a window as the platform delivers it, through the toolkit's own paths:
// the title bar's close (the window's close event), Alt+F4 (its key events), and a click that
// comes from the event loop, so that its handler's yields are runs as they are in the program
// (platform/win/event_runs.h).
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <functional>

#include "platform/forms/forms.h"

namespace testutil {

inline void CloseFromTitleBar(forms::Form& f) { f.Window()->close(); }

// Alt+F4 pressed and released on w; each key a time stamp of its own, as the platform gives it.
inline void AltF4(QWidget* w) {
    static quint64 time = 5000;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    down.setTimestamp(++time);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_F4, Qt::AltModifier);
    up.setTimestamp(++time);
    QCoreApplication::sendEvent(w, &up);
}
inline void AltF4(forms::Form& f) { AltF4(f.Widget()); }

// Runs step as the handler of an event, then lets what waited for it run (a close held until
// the run has returned, a window closing once its command has).
inline void FromEventLoop(const std::function<void()>& step) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), step, Qt::QueuedConnection);
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

}  // namespace testutil
