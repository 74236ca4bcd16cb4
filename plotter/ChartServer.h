// Serves a chart to browsers: one page (compiled into the resources) and a WebSocket over
// which the page sends its input and receives the chart's frames as images, only when they
// change. Every request and connection must carry the server's random token; the WebSocket
// must also come from the page's own origin. A request without the token gets 403 and
// nothing else; no file of the disk is ever served.
//
// HTTP requests are read here (their head only, from a bounded peek) so that a refused
// upgrade is answered with 403 before any handshake; accepted upgrades are handed whole to
// Qt's WebSocket server.
#pragma once

#include "config/Settings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QTimer>

#include <functional>
#include <map>
#include <string>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace kestrel {

// One input event from a page, in the window's logical pixels.
struct RemoteEvent {
    enum class Kind { move, press, release, doubleClick, wheel, keyPress, keyRelease, leave, resize };
    Kind kind = Kind::move;
    int x = 0;
    int y = 0;
    int button = 0;      // 0 left, 1 middle, 2 right
    int modifiers = 0;   // 1 shift, 2 control, 4 alt, 8 meta
    double wheelDelta = 0.0;  // eighths of a degree, up positive
    int key = 0;         // a Qt key code
    int width = 0;       // resize
    int height = 0;
};

class ChartServer : public QObject {
public:
    // What the server asks of the chart: its frame now, and to act on an event.
    struct Chart {
        std::function<QImage()> render;
        std::function<void(const RemoteEvent&)> input;
        // Whether frames change by themselves now (a key held, a drag): polled often then.
        std::function<bool()> busy;
    };

    // Listens at once; throws std::runtime_error when the address cannot be had.
    ChartServer(const ServeSettings& settings, Chart chart);
    ~ChartServer() override;

    // The page's address, the token in it.
    const std::string& url() const { return m_url; }
    int port() const;
    int clients() const { return static_cast<int>(m_clients.size()); }

    // Frames sent, and their bytes, since the server started (for measurements).
    long long framesSent() const { return m_framesSent; }
    long long bytesSent() const { return m_bytesSent; }

    // The page and its token check, for tests.
    static bool tokensMatch(const QByteArray& given, const QByteArray& expected);
    static QByteArray encode(const QImage& image, FrameEncoding encoding, int jpegQuality);
    // A page's key (its KeyboardEvent's `key` and `code`) as a Qt key code; 0 for none.
    static int qtKey(const QString& key, const QString& code);

    // Limits on what a client may send and hold.
    static constexpr int kMaxClients = 16;
    static constexpr int kMaxPendingRequests = 64;
    static constexpr int kMaxRequestHeadBytes = 8192;
    static constexpr int kRequestTimeoutMs = 5000;
    static constexpr int kMaxMessageBytes = 1024;
    static constexpr int kMaxMessagesPerSecond = 500;
    static constexpr int kMaxBadMessages = 20;
    static constexpr long long kMaxQueuedBytes = 8 * 1024 * 1024;

private:
    struct Client {
        QWebSocket* socket = nullptr;
        QElapsedTimer window;  // the current second of its rate limit
        int messagesThisSecond = 0;
        int badMessages = 0;
        bool needsFrame = true;
    };

    void acceptTcp();
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& status, const QByteArray& type = {},
                const QByteArray& body = {});
    void acceptWebSocket();
    void received(QWebSocket* socket, const QString& message);
    void tick();

    ServeSettings m_settings;
    Chart m_chart;
    QByteArray m_token;
    QByteArray m_page;
    std::string m_url;
    QTcpServer* m_tcp = nullptr;
    QWebSocketServer* m_webSockets = nullptr;
    std::map<QTcpSocket*, QElapsedTimer> m_pending;
    std::map<QWebSocket*, Client> m_clients;
    QTimer m_timer;
    QElapsedTimer m_sinceInput;
    QElapsedTimer m_sinceRender;
    QImage m_lastFrame;
    // The newest input message acted on (the pages number theirs), told with each frame.
    double m_lastInput = 0.0;
    long long m_framesSent = 0;
    long long m_bytesSent = 0;
};

}  // namespace kestrel
