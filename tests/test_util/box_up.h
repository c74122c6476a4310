// A real box (message box, input box, common dialog) watched while it is up: the window that owns
// it and the flags it opened with, then closed as cancelled.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <functional>

#include "platform/forms/unanswered.h"

namespace testutil {

struct BoxSeen {
    bool seen = false;
    QWidget* owner = nullptr;  // the owner's window; nullptr for a box of its own
    QPoint centre, ownerCentre;
    // A title bar with the close box alone (the window type asked of X11 window managers too).
    bool closeBoxOnly = false;
    bool staysOnTop = false;
};

// Runs `show`, which opens the box or leads to it (the box may come up later, as its events
// settle); from inside the box's own loop, once it is up, notes what it shows, runs `during` and
// closes it (rejected). No box that comes up meanwhile counts as unanswered.
inline BoxSeen WhileBoxUp(const std::function<void()>& show, const std::function<void()>& during = {}) {
    BoxSeen s;
    forms::UnansweredModalHandler failing = forms::SetUnansweredModalHandler(nullptr);
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        look.stop();
        s.seen = true;
        s.owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        s.centre = box->frameGeometry().center();
        if (s.owner) s.ownerCentre = s.owner->frameGeometry().center();
        const Qt::WindowFlags f = box->windowFlags();
        const QVariant x11Type = box->windowHandle() ? box->windowHandle()->property("_q_xcb_wm_window_type") : QVariant();
        s.closeBoxOnly = (f & Qt::WindowCloseButtonHint) &&
                         !(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) && x11Type.isValid();
        s.staysOnTop = (f & Qt::WindowStaysOnTopHint) != 0;
        if (during) during();
        QPointer<QDialog> alive = box;
        QMetaObject::invokeMethod(qApp, [alive] { if (alive) alive->reject(); }, Qt::QueuedConnection);
    });
    look.start();
    show();
    forms::SetUnansweredModalHandler(std::move(failing));
    return s;
}

}  // namespace testutil
