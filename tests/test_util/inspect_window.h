// A look at a window as the user sees it, asked for from the environment (nothing happens
// otherwise): with ORVIK_INSPECT_DIR set to a folder, the window's grab is saved there as
// <name>.png; with ORVIK_INSPECT_SECONDS as well, the window stays up that long with its events
// running, so that a screen shot of the display can be taken (under Xvfb with xcb).
#pragma once

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>

namespace test_util {

inline void InspectWindow(QWidget* window, const std::string& name) {
    const char* dir = std::getenv("ORVIK_INSPECT_DIR");
    if (!window || !dir || !*dir) return;
    window->show();
    window->raise();
    window->activateWindow();
    QCoreApplication::processEvents();
    QDir().mkpath(QString::fromUtf8(dir));
    window->grab().save(QDir(QString::fromUtf8(dir)).filePath(QString::fromStdString(name) + ".png"));
    if (const char* s = std::getenv("ORVIK_INSPECT_SECONDS"); s && std::atoi(s) > 0) {
        QEventLoop loop;
        QTimer::singleShot(std::atoi(s) * 1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace test_util
