#include "platform/win/clipboard.h"

#include "platform/basic/basic.h"

#include "platform/imaging/clipboard.h"
#include "platform/win/look.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <cstring>

namespace win {

namespace {
int g_argc = 1;
char g_arg0[] = "orvikpaint";
char* g_argv[] = {g_arg0, nullptr};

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
        img = img.convertToFormat(QImage::Format_RGB32);
        void* bits = nullptr;
        gdi::HBITMAP bmp = gdi::CreateSection32(img.width(), img.height(), &bits);
        if (!bmp) return false;
        auto* dst = static_cast<uint32_t*>(bits);
        for (int y = 0; y < img.height(); ++y) {
            const auto* src = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
            // A bitmap from the clipboard carries no alpha.
            for (int x = 0; x < img.width(); ++x) dst[size_t(y) * img.width() + x] = src[x] & 0x00FFFFFFu;
        }
        out = imaging::Picture::FromBitmap(bmp);
        return !out.IsEmpty();
    }

    bool SetImage(const uint8_t* bgra, int width, int height) override {
        if (!bgra || width <= 0 || height <= 0) return false;
        QImage img(width, height, QImage::Format_RGB32);
        if (img.isNull()) return false;
        const auto* src = reinterpret_cast<const uint32_t*>(bgra);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
            for (int x = 0; x < width; ++x) row[x] = src[size_t(y) * width + x] | 0xFF000000u;
        }
        QGuiApplication::clipboard()->setImage(img);
        return true;
    }
};
}  // namespace

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    new QApplication(g_argc, g_argv);  // lives as long as the process
    ApplyClassicLook();
    basic::SetDoEventsHandler([] { QCoreApplication::processEvents(); });
}

void InstallClipboard() {
    EnsureApplication();
    static SystemClipboard clipboard;
    imaging::SetClipboard(&clipboard);
}

}  // namespace win
