// The application object and the clipboard service over Qt's clipboard.
#include "platform/win/clipboard.h"

#include "platform/basic/basic.h"
#include "platform/basic/files.h"
#include "platform/win/event_runs.h"
#include "platform/win/instance.h"

#include "platform/imaging/clipboard.h"
#include "platform/win/look.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QFontMetrics>
#include <QImage>
#include <QInputDevice>
#include <QMimeData>
#include <QPointingDevice>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace win {

namespace {
int g_argc = 1;
char g_arg0[] = "orvikpaint";
char* g_argv[] = {g_arg0, nullptr};

// The application object this layer made, and the thread that made it.
QApplication* g_app = nullptr;
std::thread::id g_appThread;
bool g_atExitSet = false;

// Every event it delivers is a frame of the runs' count (platform/win/event_runs.h).
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        detail::EventFrame frame(std::this_thread::get_id() == g_appThread, receiver);
        return QApplication::notify(receiver, event);
    }
};

// Plain storage: registrations come from static initialisers and must outlive every destructor.
constexpr int kMaxSteps = 16;
void (*g_steps[kMaxSteps])() = {};
int g_stepCount = 0;

// True once the connection to the X display has broken (the server ended, or a desktop's force
// quit cut it).
bool DisplayLost() {
    auto* x11 = g_app ? g_app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    return c && xcb_connection_has_error(c);
}

void EndAtExit() {
    // An exit from another thread cannot take the main thread's objects down.
    if (!g_app || std::this_thread::get_id() != g_appThread) return;
    if (DisplayLost()) {
        // Qt ends the program through exit(1) when the display's connection breaks. Its windows
        // cannot be ended any more (the Qt objects they need may be gone before this handler
        // runs), so the process ends here, with Qt's status: the work folder and the socket of
        // the running copy go first.
        StopInstanceServer();
        basic::RemoveSessionTempFolder();
        std::fflush(nullptr);
        std::_Exit(1);
    }
    EndApplication();
}

// A colour byte over white: round((s*a + 255*(255-a)) / 255), as the loaders show transparent files.
inline uint32_t OverWhite(uint32_t s, uint32_t a) { return (s * a + 255u * (255u - a) + 127u) / 255u; }

// A 32-bit image without alpha, rows top first, as an opaque QImage; null for no pixels.
QImage Opaque(const uint8_t* bgra, int width, int height) {
    if (!bgra || width <= 0 || height <= 0) return {};
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) return {};
    const auto* src = reinterpret_cast<const uint32_t*>(bgra);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = src[size_t(y) * width + x] | 0xFF000000u;
    }
    return img;
}

class SystemClipboard final : public imaging::ClipboardService {
public:
    bool OpenedElsewhere() override { return false; }  // the system clipboard is never held open

    bool HasImage() override {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        return m && m->hasImage();
    }

    bool GetImage(imaging::Picture& out) override {
        QImage img = QGuiApplication::clipboard()->image();
        if (img.isNull()) return false;
        // Our bitmap has no alpha: what another program left see-through shows white, not the
        // colours it stored under those pixels.
        const bool alpha = img.hasAlphaChannel();
        img = img.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (img.isNull()) return false;
        void* bits = nullptr;
        gdi::HBITMAP bmp = gdi::CreateSection32(img.width(), img.height(), &bits);
        if (!bmp) return false;
        auto* dst = static_cast<uint32_t*>(bits);
        for (int y = 0; y < img.height(); ++y) {
            const auto* src = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
            uint32_t* row = dst + size_t(y) * img.width();
            if (!alpha) {
                for (int x = 0; x < img.width(); ++x) row[x] = src[x] & 0x00FFFFFFu;
                continue;
            }
            for (int x = 0; x < img.width(); ++x) {
                const uint32_t p = src[x], a = p >> 24;
                if (a == 255) {
                    row[x] = p & 0x00FFFFFFu;
                    continue;
                }
                row[x] = OverWhite((p >> 16) & 0xFF, a) << 16 | OverWhite((p >> 8) & 0xFF, a) << 8 | OverWhite(p & 0xFF, a);
            }
        }
        out = imaging::Picture::FromBitmap(bmp);
        return !out.IsEmpty();
    }

    bool SetImage(const uint8_t* bgra, int width, int height) override {
        QImage img = Opaque(bgra, width, height);
        if (img.isNull()) return false;
        QGuiApplication::clipboard()->setImage(img);
        return true;
    }

    bool SetTextAndImage(const std::string& text, const uint8_t* bgra, int width, int height) override {
        auto* data = new QMimeData;  // the clipboard takes it over
        data->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
        if (bgra) {
            QImage img = Opaque(bgra, width, height);
            if (img.isNull()) {
                delete data;
                return false;
            }
            data->setImageData(img);
        }
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    }

    std::string Text() override { return QGuiApplication::clipboard()->text().toStdString(); }

    bool Clear() override {
        QGuiApplication::clipboard()->clear();
        return true;
    }
};
}  // namespace

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    // Windows place themselves at positions on the screen (the file browser docked beside the main
    // window): Wayland gives a client none, so under it the program runs on X when X is there too.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    g_appThread = std::this_thread::get_id();
    g_app = new Application(g_argc, g_argv);  // ended by EndApplication, at the latest at exit
    ApplyClassicLook();
    basic::SetDoEventsHandler([] {
        if (std::this_thread::get_id() == g_appThread) detail::NoteDoEvents();
        QCoreApplication::processEvents();
    });
    // The object owns the core pointer and keyboard, and its end takes them out of Qt's list of
    // input devices. That list is made on first use, which on a platform without devices of its
    // own (offscreen) comes later, and would then be destroyed at exit before the step below
    // ends the object: used now, it outlives the step.
    QPointingDevice::primaryPointingDevice();
    QInputDevice::primaryKeyboard();
    // So with the font cache: windows ended by the step ask for their fonts' sizes, and a cache
    // made later would already be gone.
    (void)QFontMetrics(QApplication::font()).height();
    // Registered once the object exists, so that it runs before the library objects made
    // before it are destroyed.
    if (!g_atExitSet) {
        g_atExitSet = true;
        std::atexit(EndAtExit);
    }
}

void AtApplicationEnd(void (*step)()) {
    if (!step) return;
    for (int i = 0; i < g_stepCount; ++i)
        if (g_steps[i] == step) return;
    if (g_stepCount < kMaxSteps) g_steps[g_stepCount++] = step;
}

void EndApplication() {
    // An application object the program made itself is its own to end.
    if (!g_app || QCoreApplication::instance() != g_app) return;
    // Windows already closed may still wait to be deleted; the steps see only live ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nothing is shown or painted any more: code that lets events run while its windows end gets
    // none (at exit, Qt's objects that painting needs may be gone already).
    basic::SetDoEventsHandler(nullptr);
    for (int i = g_stepCount; i-- > 0;) g_steps[i]();
    StopInstanceServer();
    // Windows closed by the steps may have asked to be deleted later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication* app = g_app;
    g_app = nullptr;
    delete app;  // hands the clipboard over
}

void InstallClipboard() {
    EnsureApplication();
    static SystemClipboard clipboard;
    imaging::SetClipboard(&clipboard);
}

}  // namespace win
