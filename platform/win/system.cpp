// System probes: memory, screen and its grab, zlib, the URL opener and the help file.
#include "platform/win/system.h"

#include "platform/win/clipboard.h"
#include "platform/win/files.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <zlib.h>

namespace win {

bool GetMemoryStatus(MemoryStatus& out) {
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return false;
    char line[256];
    bool total = false, avail = false;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "MemTotal: %llu kB", &kb) == 1) { out.totalBytes = kb * 1024; total = true; }
        else if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) { out.availableBytes = kb * 1024; avail = true; }
    }
    std::fclose(f);
    return total && avail;
}

ScreenMetrics GetScreenMetrics() {
    ScreenMetrics m;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return m;
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return m;
    const QRect g = s->geometry();
    const QRect a = s->availableGeometry();
    if (g.width() <= 0 || g.height() <= 0) return m;
    m.width = g.width();
    m.height = g.height();
    m.workLeft = a.left();
    m.workTop = a.top();
    m.workWidth = a.width();
    m.workHeight = a.height();
    m.dpiX = int(s->logicalDotsPerInchX() + 0.5);
    m.dpiY = int(s->logicalDotsPerInchY() + 0.5);
    if (m.dpiX <= 0) m.dpiX = 96;
    if (m.dpiY <= 0) m.dpiY = 96;
    // X servers call true colour 24 bits deep (held in 32-bit pixels): it counts as 32 here.
    m.bitsPerPixel = s->depth() >= 24 || s->depth() <= 0 ? 32 : s->depth();
    return m;
}

namespace {
ScreenGrabber g_grabber;

bool GrabPrimaryScreen(imaging::Picture& out) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return false;
    const QRect g = s->geometry();
    // Window 0 is the whole desktop; the area is the primary screen's within it.
    const QPixmap shot = s->grabWindow(0, g.x(), g.y(), g.width(), g.height());
    if (shot.isNull()) return false;
    // Device pixels: a scaled screen still gives one picture pixel per screen pixel.
    const QImage img = shot.toImage().convertToFormat(QImage::Format_RGB32);
    if (img.isNull() || img.width() <= 0 || img.height() <= 0) return false;
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(img.width(), img.height(), &bits);
    if (!bmp) return false;
    auto* dst = static_cast<uint32_t*>(bits);
    for (int y = 0; y < img.height(); ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint32_t* row = dst + size_t(y) * img.width();
        for (int x = 0; x < img.width(); ++x) row[x] = src[x] & 0x00FFFFFFu;
    }
    out = imaging::Picture::FromBitmap(bmp);
    return !out.IsEmpty();
}
}  // namespace

bool GrabScreen(imaging::Picture& out) {
    out = imaging::Picture();
    imaging::Picture shot;
    const bool ok = g_grabber ? g_grabber(shot) : GrabPrimaryScreen(shot);
    if (!ok || shot.IsEmpty() || shot.kind() != imaging::Picture::Kind::Bitmap) return false;
    out = shot;
    return true;
}

void SetScreenGrabber(ScreenGrabber grabber) { g_grabber = std::move(grabber); }

bool ZlibVersionUsable(const char* version) {
    if (!version) return false;
    long part[3] = {0, 0, 0};
    const char* p = version;
    for (int i = 0; i < 3; ++i) {
        if (*p < '0' || *p > '9') {
            if (i == 0) return false;
            break;
        }
        long n = 0;
        while (*p >= '0' && *p <= '9' && n < 100000) n = n * 10 + (*p++ - '0');
        part[i] = n;
        if (*p != '.') break;
        ++p;
    }
    if (part[0] != 1) return part[0] > 1;
    if (part[1] != 2) return part[1] > 2;
    return part[2] >= 3;
}

bool ZlibUsable() { return ZlibVersionUsable(zlibVersion()); }

namespace {
URLOpener& TestURLOpener() {
    static URLOpener opener;
    return opener;
}
}  // namespace

void SetURLOpener(URLOpener opener) { TestURLOpener() = std::move(opener); }

std::string PercentEncodePath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string FileURL(const std::string& path) { return "file://" + PercentEncodePath(path); }

namespace {
// xdg-open ends within a second or two when it finds nothing to open the URL with; running past
// this time it has handed the URL over (or is the browser's parent, in some desktops).
constexpr int kOpenerVerdictMs = 10000;
int g_openerVerdictMs = kOpenerVerdictMs;

const QString kOpenerName = QStringLiteral("url-opener");

// At the application's end, before its object goes: openers still running are stopped unheard (a
// browser one started stays), so that no answer comes while the program is being taken down.
void ForgetOpeners() {
    const QObject* app = QCoreApplication::instance();
    for (QProcess* p : app->findChildren<QProcess*>(kOpenerName, Qt::FindDirectChildrenOnly)) {
        p->disconnect();
        delete p;
    }
}

// The URL on xdg-open's command line, its answer to `opened` once it is known.
bool LaunchOpener(const QUrl& url, URLOpened opened) {
    EnsureApplication();
    AtApplicationEnd(&ForgetOpeners);
    // A child of the application object, freed when the opener ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setObjectName(kOpenerName);
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    // Its output and that of the program it starts go where the editor's go: a pipe would break
    // when the editor ends before the browser does.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    // Returns as soon as the program runs or could not be run: no search of the desktop waits here.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    auto heard = std::make_shared<bool>(false);
    auto tell = [heard, opened = std::move(opened)](bool ok) {
        if (*heard) return;
        *heard = true;
        if (opened) opened(ok);
    };
    QObject::connect(process, &QProcess::finished, process, [process, tell](int code, QProcess::ExitStatus status) {
        tell(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QTimer::singleShot(g_openerVerdictMs, process, [tell] { tell(true); });
    return true;
}
}  // namespace

void SetURLOpenerVerdictTime(int milliseconds) {
    g_openerVerdictMs = milliseconds > 0 ? milliseconds : kOpenerVerdictMs;
}

bool OpenURL(const std::string& pathOrUrl, URLOpened opened) {
    if (pathOrUrl.empty()) return false;
    QString text = QString::fromStdString(pathOrUrl);
    QUrl url(text, QUrl::StrictMode);
    if (pathOrUrl[0] == '/' || url.scheme().size() < 2)  // a path, relative ones from the current folder
        url = QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
    if (!url.isValid()) return false;
    if (!TestURLOpener()) return LaunchOpener(url, std::move(opened));
    if (!TestURLOpener()(url.toEncoded().toStdString())) return false;
    if (opened) {
        EnsureApplication();
        QTimer::singleShot(0, QCoreApplication::instance(), [opened] { opened(true); });
    }
    return true;
}

std::string ExecutableFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string p(buf, size_t(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "" : p.substr(0, slash + 1);
}

std::string HelpFilePath(const std::string& fileName) {
    if (fileName.empty() || fileName.find('/') != std::string::npos) return "";
    std::string folder = ExecutableFolder();
    if (folder.empty()) return "";
    std::string path = folder + fileName;
    return FileExists(path) ? path : "";
}

}  // namespace win
