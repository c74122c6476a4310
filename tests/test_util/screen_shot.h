// A look at a window as a user sees it, by hand under a display:
//   xvfb-run -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb <test> --gtest_also_run_disabled_tests
// ShowForALook shows the window, lets it paint and saves the whole screen as <dir>/<name>.png
// (dir: ORVIK_SHOT_DIR, else /tmp). With ORVIK_KEEP_UP=<seconds> it then keeps the window up
// that long, to look at it or drive it from outside (import, xdotool).
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>

namespace testutil {

// The path written, or "" when there is no display to look at.
inline std::string ShowForALook(QWidget* window, const std::string& name) {
    if (!window || QGuiApplication::platformName() == "offscreen") return {};
    const char* dir = std::getenv("ORVIK_SHOT_DIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/" + name + ".png";
    window->show();
    window->raise();
    window->activateWindow();
    // A few rounds: the window manager (if any) maps it, then it paints.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QScreen* screen = window->screen();
    if (!screen || !screen->grabWindow(0).save(QString::fromStdString(path))) return {};
    if (const char* up = std::getenv("ORVIK_KEEP_UP")) {
        const int seconds = std::atoi(up);
        if (seconds > 0) {
            QEventLoop loop;
            QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    return path;
}

}  // namespace testutil
