// For a look at the windows the tests build, on a real display (xcb under Xvfb): nothing happens
// unless the environment asks.
//   ORVIK_GRAB_DIR=dir     each window passed here is grabbed into dir/<name>.png
//   ORVIK_KEEP_UP=seconds  the window stays up that long, its events running, so that the
//                          screen can be captured from outside
//   ORVIK_KEEP_UP_NAME=s   only windows whose name contains s
//   ORVIK_KEEP_UP_SIGNAL=f the name of each window is appended to the file f once it is up
#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/forms/unanswered.h"

namespace test_keep_up {

inline bool Wanted(const std::string& name) {
    if (!std::getenv("ORVIK_GRAB_DIR") && !std::getenv("ORVIK_KEEP_UP")) return false;
    const char* only = std::getenv("ORVIK_KEEP_UP_NAME");
    return !only || name.find(only) != std::string::npos;
}

inline void RunEventsFor(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (t.elapsed() < ms);
}

inline void Grab(QWidget* w, const std::string& name) {
    if (const char* dir = std::getenv("ORVIK_GRAB_DIR")) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromStdString(name) + ".png");
    }
    if (const char* signal = std::getenv("ORVIK_KEEP_UP_SIGNAL")) std::ofstream(signal, std::ios::app) << name << "\n";
}

// Shows the window (top-level of w), grabs it and keeps it up as the environment asks.
inline void KeepUp(QWidget* w, const std::string& name) {
    if (!w || !Wanted(name)) return;
    QWidget* top = w->window();
    const bool wasVisible = top->isVisible();
    if (!wasVisible) {  // raising a shown window would cover its open pop-ups
        top->show();
        top->raise();
    }
    RunEventsFor(200);
    Grab(top, name);
    if (const char* s = std::getenv("ORVIK_KEEP_UP")) RunEventsFor(int(std::atof(s) * 1000));
    if (!wasVisible) top->hide();
}

// Runs `show`, which opens a modal box of the toolkit (a message box, an input box), and grabs
// and closes the box once it is up; nothing runs unless the environment asks.
template <class F>
void KeepUpModal(const std::string& name, F show) {
    if (!Wanted(name)) return;
    // This box is meant to run its real loop, closed by the timer below.
    forms::UnansweredModalHandler failing = forms::SetUnansweredModalHandler(nullptr);
    QTimer::singleShot(300, [name] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        Grab(box, name);
        const char* s = std::getenv("ORVIK_KEEP_UP");
        QTimer::singleShot(s ? int(std::atof(s) * 1000) : 0, box, [box] { box->close(); });
    });
    show();
    forms::SetUnansweredModalHandler(std::move(failing));
}

}  // namespace test_keep_up
