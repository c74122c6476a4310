// The program's event loop over Qt's.
#include "platform/win/eventloop.h"

#include "platform/win/clipboard.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>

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
    // Asked each time the loop has handled what was pending and is about to sleep: whatever ends
    // the program is an event, so no timer has to wake an idle program to look.
    if (stillRunning)
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
                if (!stillRunning()) loop.exit(0);
            });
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
