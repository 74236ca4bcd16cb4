/*
 * Serves a live chart to browsers over HTTP and WebSocket on one port. A connection waits in
 * m_pending until its request head is complete; readRequest then answers and closes it, or hands
 * it to the WebSocket server, which turns it into an entry of m_clients. Client messages become
 * events for m_chart, and tick, run by a timer and after input, renders the chart, encodes it once
 * and sends it to the clients that lack it. Everything runs in Qt signal and timer handlers on the
 * object's thread, so both maps are shared without locks.
 */
#include "plotter/ChartServer.h"

#include "plotter/HttpRequestHead.h"

#include <QBuffer>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace kestrel {

namespace {

// Polling while the chart changes by itself or was just used, and at rest.
constexpr int kBusyTickMs = 15;
constexpr int kIdleTickMs = 250;
constexpr int kRecentInputMs = 1000;

// Eight 32-bit words from the system's random source make 32 bytes, written as 64 hexadecimal
// digits, which need no escaping in the URL.
QByteArray randomToken() {
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), static_cast<int>(words.size() * 4)).toHex();
}

}  // namespace

ChartServer::ChartServer(const ServeSettings& settings, Chart chart)
    : m_settings(settings), m_chart(std::move(chart)), m_token(randomToken()) {
    // Read whole before listening, so a missing page fails construction before any connection can
    // arrive.
    QFile page(":/page/chart.html");
    if (!page.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("serve: the page is missing from the library's resources.");
    }
    m_page = page.readAll();
    m_tcp = new QTcpServer(this);
    m_tcp->setMaxPendingConnections(kMaxPendingRequests);
    const QHostAddress address(QString::fromStdString(settings.host));
    if (address.isNull()) {
        throw std::invalid_argument("serve: the host \"" + settings.host +
                                    "\" is not an IP address (127.0.0.1, ::1, 0.0.0.0 or one of this machine's).");
    }
    if (!m_tcp->listen(address, static_cast<quint16>(settings.port))) {
        throw std::runtime_error("serve: cannot listen at " + settings.host + ":" + std::to_string(settings.port) +
                                 ": " + m_tcp->errorString().toStdString() + ".");
    }
    // This server never listens itself: readRequest passes it sockets that m_tcp accepted, so the
    // page and the WebSocket share one port.
    m_webSockets = new QWebSocketServer(QStringLiteral("kestrel"), QWebSocketServer::NonSecureMode, this);
    m_webSockets->setMaxPendingConnections(kMaxClients);
    QObject::connect(m_tcp, &QTcpServer::newConnection, this, [this] { acceptTcp(); });
    QObject::connect(m_webSockets, &QWebSocketServer::newConnection, this, [this] { acceptWebSocket(); });
    // An IPv6 host is bracketed in the URL, ::1 as [::1], to set its colons apart from the port's.
    // The port is asked of the listening socket, so a configured 0 shows up as the one the system
    // picked.
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    const std::string shownHost = v6 ? "[" + settings.host + "]" : settings.host;
    m_url = "http://" + shownHost + ":" + std::to_string(port()) + "/?token=" + m_token.toStdString();
    m_sinceInput.start();
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer.start(kIdleTickMs);
}

ChartServer::~ChartServer() {
    for (auto& [socket, client] : m_clients) {
        // abort() can emit disconnected, whose handler erases from m_clients; cut off first, it
        // cannot change the map this loop walks.
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        delete socket;
    }
}

int ChartServer::port() const { return m_tcp->serverPort(); }

bool ChartServer::tokensMatch(const QByteArray& given, const QByteArray& expected) {
    // Every byte is looked at whatever the first difference: the time taken tells nothing.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    // The loop length depends on the expected token alone. A shorter given token is padded with
    // zeros, and one that is longer fails through the size test above, even if it starts with the
    // expected bytes.
    for (int i = 0; i < expected.size(); ++i) {
        const char g = i < given.size() ? given[i] : 0;
        difference |= static_cast<unsigned char>(g ^ expected[i]);
    }
    return difference == 0;
}

QByteArray ChartServer::encode(const QImage& image, FrameEncoding encoding, int jpegQuality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (encoding == FrameEncoding::jpeg) {
        // JPEG has no alpha channel, so the image is brought to 24-bit RGB first; jpegQuality
        // matters only on this path.
        image.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG", jpegQuality);
    } else {
        // Qt's quality 80 is zlib's fastest level: an 800x500 chart in about 9 ms and 25 KB,
        // where the default level takes 14 ms for 20 KB and 90 stores the pixels unpacked.
        image.save(&buffer, "PNG", 80);
    }
    return bytes;
}

// Tries the physical key first, then the name, then the character, and returns 0 for a key it does
// not know, which received drops. Code KeyA gives 65, the value of Qt::Key_A, whatever character
// the keyboard layout puts there.
int ChartServer::qtKey(const QString& key, const QString& code) {
    if (code.size() == 4 && code.startsWith("Key") && code[3].isLetter()) {
        return code[3].toUpper().unicode();
    }
    if (code.size() == 6 && code.startsWith("Digit")) {
        return code[5].unicode();
    }
    static const std::map<QString, int> named{
        {"Shift", Qt::Key_Shift},         {"Control", Qt::Key_Control},   {"Alt", Qt::Key_Alt},
        {"Meta", Qt::Key_Meta},           {"Enter", Qt::Key_Return},      {"Escape", Qt::Key_Escape},
        {"Delete", Qt::Key_Delete},       {"Backspace", Qt::Key_Backspace}, {"Tab", Qt::Key_Tab},
        {"ArrowLeft", Qt::Key_Left},      {"ArrowRight", Qt::Key_Right},  {"ArrowUp", Qt::Key_Up},
        {"ArrowDown", Qt::Key_Down},      {"Home", Qt::Key_Home},         {"End", Qt::Key_End},
        {"PageUp", Qt::Key_PageUp},       {"PageDown", Qt::Key_PageDown}, {" ", Qt::Key_Space},
    };
    if (const auto it = named.find(key); it != named.end()) {
        return it->second;
    }
    if (key.size() >= 2 && key.size() <= 3 && key.startsWith('F')) {
        bool ok = false;
        const int n = key.mid(1).toInt(&ok);
        // F5 gives Qt::Key_F1 + 4; F13 fails this test and ends as 0.
        if (ok && n >= 1 && n <= 12) {
            return Qt::Key_F1 + n - 1;
        }
    }
    // Other printable ASCII characters are their own codes (letters upper case).
    if (key.size() == 1 && key[0].unicode() > 0x20 && key[0].unicode() < 0x7f) {
        return key[0].toUpper().unicode();
    }
    return 0;
}

void ChartServer::acceptTcp() {
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        if (static_cast<int>(m_pending.size()) >= kMaxPendingRequests) {
            // Connections that hold back their requests cannot keep others out: the one
            // waiting longest makes room.
            const auto oldest = std::max_element(m_pending.begin(), m_pending.end(), [](const auto& a, const auto& b) {
                return a.second.elapsed() < b.second.elapsed();
            });
            QTcpSocket* dropped = oldest->first;
            m_pending.erase(oldest);
            QObject::disconnect(dropped, nullptr, this, nullptr);
            dropped->abort();
            dropped->deleteLater();
        }
        m_pending[socket].start();
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Only a socket still pending is deleted here; one that was answered gets its own
            // deletion handler in answer.
            if (m_pending.erase(socket) > 0) {
                socket->deleteLater();
            }
        });
        // A request that never completes its head is dropped.
        QTimer::singleShot(kRequestTimeoutMs, socket, [this, socket] {
            // The timer is not cancelled when a request is answered or upgraded, so it fires
            // regardless while the socket exists and acts only on one still pending.
            if (m_pending.count(socket) > 0) {
                // Erased before abort(), so that the disconnected handler finds nothing and
                // deletion is scheduled once.
                m_pending.erase(socket);
                socket->abort();
                socket->deleteLater();
            }
        });
        // Bytes that arrived before readyRead was connected raise no new signal by themselves.
        if (socket->bytesAvailable() > 0) {
            readRequest(socket);
        }
    }
}

void ChartServer::answer(QTcpSocket* socket, const QByteArray& status, const QByteArray& type,
                         const QByteArray& body) {
    QByteArray response = "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n"
                          "X-Content-Type-Options: nosniff\r\n";
    if (!type.isEmpty()) {
        response += "Content-Type: " + type + "\r\n";
        // The page runs its own inline script, talks to this server only and loads nothing.
        response += "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; "
                    "style-src 'unsafe-inline'; img-src blob:; connect-src ws: wss:\r\n";
    }
    response += "\r\n" + body;
    // Leaving m_pending disarms the timeout and the disconnected handler, and dropping readyRead
    // keeps later bytes from being taken as a second request.
    m_pending.erase(socket);
    QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->write(response);
    socket->disconnectFromHost();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

// Runs again for each arrival of bytes until the blank line that ends the head is seen. The checks
// then go from token to method to path, so a request without the token gets 403 whatever it asks
// for.
void ChartServer::readRequest(QTcpSocket* socket) {
    if (m_pending.count(socket) == 0) {
        return;
    }
    // Peeked, not read: an accepted upgrade goes to the WebSocket server with every byte.
    const QByteArray seen = socket->peek(kMaxRequestHeadBytes);
    const int end = seen.indexOf("\r\n\r\n");
    if (end < 0) {
        // The peek is capped at kMaxRequestHeadBytes, so a full buffer without a blank line can
        // never complete.
        if (seen.size() >= kMaxRequestHeadBytes) {
            answer(socket, "431 Request Header Fields Too Large");
        }
        return;
    }
    const std::optional<HttpRequestHead> head = HttpRequestHead::parse(seen.left(end));
    if (!head) {
        answer(socket, "400 Bad Request");
        return;
    }
    if (!tokensMatch(head->token, m_token)) {
        answer(socket, "403 Forbidden");
        return;
    }
    if (head->method != "GET") {
        answer(socket, "405 Method Not Allowed");
        return;
    }
    if (head->path == "/ws") {
        // Only the page this server gave may connect: its origin is the address it was
        // asked for, which the request names in its Host header.
        const QByteArray origin = head->header("origin");
        const QByteArray host = head->header("host");
        if (head->header("upgrade").toLower() != "websocket" || host.isEmpty() || origin != "http://" + host ||
            static_cast<int>(m_clients.size()) >= kMaxClients) {
            answer(socket, "403 Forbidden");
            return;
        }
        // All handlers go before the handover: from here the WebSocket server alone reads the
        // socket, and the peeked head is still in its buffer.
        m_pending.erase(socket);
        QObject::disconnect(socket, nullptr, this, nullptr);
        m_webSockets->handleConnection(socket);
        return;
    }
    if (head->path == "/") {
        answer(socket, "200 OK", "text/html; charset=utf-8", m_page);
        return;
    }
    answer(socket, "404 Not Found");
}

void ChartServer::acceptWebSocket() {
    while (QWebSocket* socket = m_webSockets->nextPendingConnection()) {
        // Checked again, since several upgrades may have passed readRequest before the first of
        // them was entered in m_clients.
        if (static_cast<int>(m_clients.size()) >= kMaxClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
        socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
        Client& client = m_clients[socket];
        client.socket = socket;
        client.window.start();
        QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                         [this, socket](const QString& message) { received(socket, message); });
        // Pages send text only.
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray&) {
            // An empty text has no known type, so a binary message counts towards kMaxBadMessages.
            received(socket, QString());
        });
        QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_clients.erase(socket);
            socket->deleteLater();
        });
    }
    // The timer at rest may be up to 250 ms away, so a tick is queued for the event loop to serve
    // newcomers sooner.
    QTimer::singleShot(0, this, [this] { tick(); });
}

void ChartServer::received(QWebSocket* socket, const QString& message) {
    const auto it = m_clients.find(socket);
    if (it == m_clients.end()) {
        return;
    }
    Client& client = it->second;
    if (client.window.elapsed() >= 1000) {
        client.window.restart();
        client.messagesThisSecond = 0;
    }
    // Counted before parsing, so unusable messages use up the rate as well. The count restarts
    // with the first message that comes a second or more after the window began.
    if (++client.messagesThisSecond > kMaxMessagesPerSecond) {
        return;  // over the rate: dropped
    }
    const QJsonObject json = QJsonDocument::fromJson(message.toUtf8()).object();
    const QString type = json.value("t").toString();
    static const std::map<QString, RemoteEvent::Kind> kinds{
        {"move", RemoteEvent::Kind::move},       {"down", RemoteEvent::Kind::press},
        {"up", RemoteEvent::Kind::release},      {"dblclick", RemoteEvent::Kind::doubleClick},
        {"wheel", RemoteEvent::Kind::wheel},     {"keydown", RemoteEvent::Kind::keyPress},
        {"keyup", RemoteEvent::Kind::keyRelease}, {"leave", RemoteEvent::Kind::leave},
        {"resize", RemoteEvent::Kind::resize}};
    const auto kind = kinds.find(type);
    if (kind == kinds.end()) {
        if (++client.badMessages > kMaxBadMessages) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("bad messages"));
        }
        return;
    }
    const auto number = [&](const char* name, double lowest, double highest) {
        // A missing or non-numeric field reads as 0 and is then clamped: without w the width
        // becomes 100, the lowest allowed.
        const double value = json.value(name).toDouble();
        return std::isfinite(value) ? std::clamp(value, lowest, highest) : 0.0;
    };
    RemoteEvent event;
    event.kind = kind->second;
    event.x = static_cast<int>(number("x", -1e5, 1e5));
    event.y = static_cast<int>(number("y", -1e5, 1e5));
    event.button = static_cast<int>(number("button", 0, 2));
    event.modifiers = static_cast<int>(number("m", 0, 15));
    event.wheelDelta = number("dy", -1200, 1200);
    event.width = static_cast<int>(number("w", 100, 4096));
    event.height = static_cast<int>(number("h", 100, 4096));
    if (event.kind == RemoteEvent::Kind::keyPress || event.kind == RemoteEvent::Kind::keyRelease) {
        event.key = qtKey(json.value("key").toString().left(16), json.value("code").toString().left(16));
        if (event.key == 0) {
            return;
        }
    }
    // A drag moves the view as frames are drawn, from where the pointer was at the frame
    // before: a frame right after the press starts it there, one before the release takes it
    // to where it ends.
    if (event.kind == RemoteEvent::Kind::release && m_chart.busy()) {
        m_chart.render();
    }
    m_chart.input(event);
    if (event.kind == RemoteEvent::Kind::press && m_chart.busy()) {
        m_chart.render();
    }
    // The highest n received from any client so far, so a late or absent n cannot lower it; tick
    // sends it back with the frame.
    m_lastInput = std::max(m_lastInput, json.value("n").toDouble());
    m_sinceInput.restart();
    // Restarted only on a change of interval: start() begins the countdown anew, so input arriving
    // faster than every 15 ms would keep putting off the timeout.
    if (m_timer.interval() != kBusyTickMs) {
        m_timer.start(kBusyTickMs);
    }
    // Answered at once, unless a frame was just sent: then with the next tick.
    if (!m_sinceRender.isValid() || m_sinceRender.elapsed() >= kBusyTickMs / 2) {
        tick();
    }
}

void ChartServer::tick() {
    const bool busy = m_chart.busy() || m_sinceInput.elapsed() < kRecentInputMs;
    const int interval = busy ? kBusyTickMs : kIdleTickMs;
    if (m_timer.interval() != interval) {
        m_timer.start(interval);
    }
    if (m_clients.empty()) {
        return;
    }
    const QImage frame = m_chart.render();
    m_sinceRender.start();
    // Pixels are compared, so a redraw with the same result counts as no change. The first frame
    // differs from the still empty m_lastFrame.
    const bool changed = frame != m_lastFrame;
    bool anyWaiting = changed;
    for (auto& [socket, client] : m_clients) {
        anyWaiting = anyWaiting || client.needsFrame;
    }
    if (!anyWaiting) {
        return;
    }
    const QByteArray bytes = encode(frame, m_settings.encoding, m_settings.jpegQuality);
    const QByteArray header = QJsonDocument(QJsonObject{{"frame", static_cast<double>(m_framesSent)},
                                                        {"input", m_lastInput},
                                                        {"w", frame.width()},
                                                        {"h", frame.height()},
                                                        {"bytes", bytes.size()}})
                                  .toJson(QJsonDocument::Compact);
    for (auto& [socket, client] : m_clients) {
        if (!changed && !client.needsFrame) {
            continue;
        }
        // A client that has not taken what it was sent gets the next frame instead.
        if (socket->bytesToWrite() > kMaxQueuedBytes) {
            // The flag survives to later ticks, so once its queue drains the client gets the
            // picture of that moment even if the chart has stopped changing. Frames it missed are
            // not queued.
            client.needsFrame = true;
            continue;
        }
        // The text describing a frame goes out directly before its binary data, in that order for
        // each client.
        socket->sendTextMessage(QString::fromUtf8(header));
        socket->sendBinaryMessage(bytes);
        client.needsFrame = false;
        m_bytesSent += bytes.size();
    }
    ++m_framesSent;
    // Kept even when a client was skipped: needsFrame, not this comparison, remembers what that
    // client lacks.
    m_lastFrame = frame;
}

}  // namespace kestrel
