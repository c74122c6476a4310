// The program's event loop over Qt's.
#include "platform/win/eventloop.h"

#include "platform/win/clipboard.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace win {

namespace {
QEventLoop* g_loop = nullptr;
}

int RunEventLoop(const std::function<bool()>& stillRunning) {
    EnsureApplication();
    // Windows close through the forms layer, which knows when the program's last one went.
    QApplication::setQuitOnLastWindowClosed(false);
    if (stillRunning && !stillRunning()) return 0;
    QEventLoop loop;
    QTimer check;
    check.setInterval(100);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (stillRunning && !stillRunning()) loop.exit(0);
    });
    check.start();
    QEventLoop* outer = g_loop;
    g_loop = &loop;
    const int code = loop.exec();
    g_loop = outer;
    return code;
}

void QuitEventLoop(int code) {
    if (g_loop) g_loop->exit(code);
}

}  // namespace win
