#include "platform/win/instance.h"

#include "platform/win/clipboard.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 3000;
constexpr uint32_t kMaxMessage = 1u << 20;

std::string g_name;

std::string ChannelName() {
    return g_name.empty() ? "orvikpaint-" + std::to_string(getuid()) : g_name;
}

bool SameUser(qintptr fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return fd >= 0 && getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           cred.uid == getuid();
}

// A client connection: collects framed messages (4-byte big-endian length, then the bytes).
class Reader : public QObject {
public:
    // Owned by its socket, which the server owns.
    Reader(QLocalSocket* s, std::function<void(const std::string&)>* handler)
        : QObject(s), socket_(s), handler_(handler) {
        connect(s, &QLocalSocket::readyRead, this, [this] { Drain(); });
        connect(s, &QLocalSocket::disconnected, this, [this] { Drain(); socket_->deleteLater(); });
        QTimer::singleShot(0, this, [this] { Drain(); });  // bytes that came before the signals
    }

private:
    void Drain() {
        if (socket_->bytesAvailable() > 0) buffer_ += socket_->readAll().toStdString();
        while (buffer_.size() >= 4) {
            const auto* b = reinterpret_cast<const unsigned char*>(buffer_.data());
            uint32_t n = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
            if (n > kMaxMessage) { buffer_.clear(); socket_->abort(); return; }
            if (buffer_.size() < 4 + size_t(n)) return;
            std::string line = buffer_.substr(4, n);
            buffer_.erase(0, 4 + size_t(n));
            if (*handler_) (*handler_)(line);
        }
    }
    QLocalSocket* socket_;
    std::function<void(const std::string&)>* handler_;
    std::string buffer_;
};

struct Server {
    std::function<void(const std::string&)> handler;  // outlives the server and its connections
    QLocalServer server;
};
std::unique_ptr<Server> g_server;

bool SomeoneListens(const QString& path) {
    QLocalSocket probe;
    probe.connectToServer(path);
    bool up = probe.waitForConnected(kConnectMs);
    probe.abort();
    return up;
}

}  // namespace

std::string InstanceSocketPath() {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (run && run[0] == '/' && stat(run, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 077) == 0)
        return std::string(run) + "/" + ChannelName();
    return QDir::tempPath().toStdString() + "/" + ChannelName();
}

void SetInstanceChannelName(const std::string& name) { g_name = name; }

bool IsPrevInstance() {
    EnsureApplication();
    return SomeoneListens(QString::fromStdString(InstanceSocketPath()));
}

bool SendToRunningInstance(const std::string& commandLine) {
    if (commandLine.size() > kMaxMessage) return false;
    EnsureApplication();
    QLocalSocket s;
    s.connectToServer(QString::fromStdString(InstanceSocketPath()));
    if (!s.waitForConnected(kConnectMs)) return false;
    uint32_t n = uint32_t(commandLine.size());
    char head[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    QByteArray data(head, 4);
    data.append(commandLine.data(), qsizetype(commandLine.size()));
    if (s.write(data) != data.size()) return false;
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(kWriteMs)) return false;
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(kWriteMs);
    return true;
}

bool StartInstanceServer(std::function<void(const std::string&)> onCommandLine) {
    EnsureApplication();
    StopInstanceServer();
    auto srv = std::make_unique<Server>();
    srv->handler = std::move(onCommandLine);
    srv->server.setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QString::fromStdString(InstanceSocketPath());
    // Qt's listen with access options renames its socket over whatever is there, so the test for
    // a live copy comes first; a socket nobody answers on was left by a copy that died.
    if (SomeoneListens(path)) return false;
    QLocalServer::removeServer(path);
    if (!srv->server.listen(path)) return false;
    Server* raw = srv.get();
    QObject::connect(&raw->server, &QLocalServer::newConnection, &raw->server, [raw] {
        while (QLocalSocket* s = raw->server.nextPendingConnection()) {
            if (!SameUser(s->socketDescriptor())) { s->abort(); s->deleteLater(); continue; }
            new Reader(s, &raw->handler);
        }
    });
    g_server = std::move(srv);
    return true;
}

void StopInstanceServer() {
    if (!g_server) return;
    g_server->server.close();  // removes the socket file
    g_server.reset();
}

}  // namespace win
