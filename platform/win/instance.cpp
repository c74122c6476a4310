// The instance channel: a per-user local socket between a second start and the running copy.
#include "platform/win/instance.h"

#include "platform/win/clipboard.h"
#include "platform/win/event_runs.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <deque>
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

// One frame: 4-byte big-endian length, then the bytes.
QByteArray Frame(const std::string& bytes) {
    uint32_t n = uint32_t(bytes.size());
    char head[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    QByteArray data(head, 4);
    data.append(bytes.data(), qsizetype(bytes.size()));
    return data;
}

// Takes one whole frame off the front of the buffer.
enum class Take { Partial, Done, TooLong };
Take TakeFrame(std::string& buffer, std::string& out) {
    if (buffer.size() < 4) return Take::Partial;
    const auto* b = reinterpret_cast<const unsigned char*>(buffer.data());
    uint32_t n = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    if (n > kMaxMessage) return Take::TooLong;
    if (buffer.size() < 4 + size_t(n)) return Take::Partial;
    out = buffer.substr(4, n);
    buffer.erase(0, 4 + size_t(n));
    return Take::Done;
}

// Messages start with their kind: a command line to open, or a question the running copy answers.
constexpr char kCommand = 'C', kQuestion = 'Q';

bool SameUser(qintptr fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return fd >= 0 && getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           cred.uid == getuid();
}

struct Handlers {
    std::function<void(const std::string&)> onCommandLine;
    std::function<std::string(const std::string&)> onQuestion;
};

struct Server;
std::unique_ptr<Server> g_server;

struct Server {
    Handlers handlers;  // outlives the server and its connections
    QLocalServer server;
    std::deque<std::string> lines;
    bool delivering = false;

    // A command line is handed on from the event loop, never from inside a connection's reader:
    // the handler may run an inner event loop in which that connection ends and is freed. It
    // waits for a run that is going and for every modal window (platform/win/event_runs.h): what
    // it opens must not come in under code that holds the windows' pictures, nor replace the
    // picture a dialog works on.
    void Queue(std::string line) {
        lines.push_back(std::move(line));
        QTimer::singleShot(0, &server, [this, alive = QPointer<QLocalServer>(&server)] {
            AfterModalLoops([this, alive] {
                if (alive) Deliver();
            });
        });
    }
    // One line at a time, in order: a line that comes while a handler's inner loop runs waits
    // until that handler has returned.
    void Deliver() {
        if (delivering) return;
        delivering = true;
        while (!lines.empty()) {
            std::string line = std::move(lines.front());
            lines.pop_front();
            auto handler = handlers.onCommandLine;  // a copy: the handler may stop the server
            if (handler) handler(line);
            if (g_server.get() != this) return;
        }
        delivering = false;
    }
};

// A client connection: collects framed messages; a question gets its answer on the same socket.
class Reader : public QObject {
public:
    // Owned by its socket, which the server owns.
    Reader(QLocalSocket* s, Server* server) : QObject(s), socket_(s), server_(server) {
        connect(s, &QLocalSocket::readyRead, this, [this] { Drain(); });
        connect(s, &QLocalSocket::disconnected, this, [this] { Drain(); socket_->deleteLater(); });
        QTimer::singleShot(0, this, [this] { Drain(); });  // bytes that came before the signals
    }

private:
    void Drain() {
        if (draining_) return;  // a question's handler ran the event loop: the outer drain goes on
        draining_ = true;
        QPointer<Reader> alive(this);
        DrainFrames();
        if (alive) draining_ = false;
    }
    void DrainFrames() {
        QPointer<Reader> alive(this);
        for (;;) {
            if (socket_->bytesAvailable() > 0) buffer_ += socket_->readAll().toStdString();
            std::string message;
            Take t = TakeFrame(buffer_, message);
            if (t == Take::Partial) return;
            if (t == Take::TooLong) { buffer_.clear(); socket_->abort(); return; }
            if (message.empty()) continue;
            std::string body = message.substr(1);
            if (message[0] == kCommand) {
                server_->Queue(std::move(body));
            } else if (message[0] == kQuestion && socket_->state() == QLocalSocket::ConnectedState) {
                auto ask = server_->handlers.onQuestion;
                std::string answer = ask ? ask(body) : std::string();
                if (!alive || socket_->state() != QLocalSocket::ConnectedState) return;
                if (answer.size() > kMaxMessage) answer.clear();
                socket_->write(Frame(answer));
                socket_->flush();
            }
        }
    }
    QLocalSocket* socket_;
    Server* server_;
    std::string buffer_;
    bool draining_ = false;
};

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

namespace {
// Connects and sends one message; the socket stays open for an answer.
bool SendMessage(QLocalSocket& s, char kind, const std::string& body) {
    if (body.size() + 1 > kMaxMessage) return false;
    EnsureApplication();
    s.connectToServer(QString::fromStdString(InstanceSocketPath()));
    if (!s.waitForConnected(kConnectMs)) return false;
    QByteArray data = Frame(std::string(1, kind) + body);
    if (s.write(data) != data.size()) return false;
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(kWriteMs)) return false;
    return true;
}
}  // namespace

bool SendToRunningInstance(const std::string& commandLine) {
    QLocalSocket s;
    if (!SendMessage(s, kCommand, commandLine)) return false;
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(kWriteMs);
    return true;
}

bool AskRunningInstance(const std::string& question, std::string& answer) {
    answer.clear();
    QLocalSocket s;
    if (!SendMessage(s, kQuestion, question)) return false;
    std::string buffer;
    for (int waited = 0; waited < kWriteMs;) {
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(100)) {
            if (s.state() != QLocalSocket::ConnectedState) return false;
            waited += 100;
            continue;
        }
        buffer += s.readAll().toStdString();
        switch (TakeFrame(buffer, answer)) {
            case Take::Done: s.disconnectFromServer(); return true;
            case Take::TooLong: return false;
            case Take::Partial: break;
        }
    }
    return false;
}

bool StartInstanceServer(std::function<void(const std::string&)> onCommandLine,
                         std::function<std::string(const std::string&)> onQuestion) {
    EnsureApplication();
    StopInstanceServer();
    auto srv = std::make_unique<Server>();
    srv->handlers.onCommandLine = std::move(onCommandLine);
    srv->handlers.onQuestion = std::move(onQuestion);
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
            new Reader(s, raw);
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
