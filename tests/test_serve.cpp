// Serving a chart: what is answered to whom, frames to a page that connects, and floods of
// connections and junk survived, on the loopback address and bounded in count and time.
#include "ThrownMessage.h"

#include "plotter/ChartServer.h"
#include "plotter/Plotter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kestrel;

namespace {

// Runs the event loop until `done` holds or `ms` pass; whether it held.
template <class Done>
bool spinUntil(Done done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the first wait, so a condition that already holds returns at
    // once without running events.
    while (!done() && timer.elapsed() < ms) {
        QEventLoop loop;
        // The 5 ms timer ends the nested loop even when no event arrives, so `done` is polled
        // again and the time limit is noticed.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Asked once more here, so a condition met in the last slice before the limit still counts as
    // held.
    return done();
}

// A served chart of one line. The tests read its address and token from the URL that serve()
// returned and talk to it over real sockets, so the event loop must be spun for anything to be
// answered.
struct Served {
    // The chart views its series: it outlives the plotter.
    const std::vector<float> y{1, 3, 2, 5, 4, 6, 5, 7};
    Plotter plotter;
    QUrl url;
    QByteArray token;

    Served() {
        plotter.line(y);
        url = QUrl(QString::fromStdString(plotter.serve()));
        // Kept as bytes because the tests splice it into raw request lines.
        token = QUrlQuery(url).queryItemValue("token").toLatin1();
    }
    quint16 port() const { return static_cast<quint16>(url.port()); }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(port()); }

    // What the server answers to `request`, up to its closing the connection.
    QByteArray ask(const QByteArray& request) const {
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", port());
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        // Waiting for either state ends the wait early when the connection is refused. Nothing is
        // then received and the answer stays empty.
        spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState ||
                               socket.state() == QAbstractSocket::UnconnectedState; });
        socket.write(request);
        // The server's closing marks the end of the answer. If it stays open, the wait ends after
        // 5 s with whatever has arrived.
        spinUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
        return answer + socket.readAll();
    }
    // `extra` must hold complete header lines, each ending in CRLF, because the blank line that
    // ends the request is appended straight after it.
    QByteArray get(const QByteArray& target, const QByteArray& extra = {}) const {
        return ask("GET " + target + " HTTP/1.1\r\nHost: " + host() + "\r\n" + extra + "\r\n");
    }
};

// An answer without a line end, such as the empty one of a dropped connection, yields an empty
// status and so fails a comparison with any status line.
QByteArray statusOf(const QByteArray& answer) { return answer.left(answer.indexOf("\r\n")); }

TEST(Serve, OnlyRequestsWithTheTokenAreAnsweredAndNoFileIsServed) {
    Served s;
    EXPECT_EQ(s.url.host(), "127.0.0.1");
    EXPECT_EQ(s.token.size(), 64);
    const QByteArray page = s.get("/?token=" + s.token);
    EXPECT_EQ(statusOf(page), "HTTP/1.1 200 OK");
    EXPECT_TRUE(page.contains("<canvas id=\"chart\"")) << page.left(300).toStdString();
    EXPECT_TRUE(page.contains("Content-Security-Policy: default-src 'none'"));

    QByteArray wrong = s.token;
    // Swapping in a letter that differs from the present one keeps the length at 64, so the token
    // is wrong in a single character.
    wrong[10] = wrong[10] == 'a' ? 'b' : 'a';
    struct Case {
        QByteArray request;
        QByteArray status;
    };
    // The expected statuses fix the order of the checks: an unknown path gives 403 without the
    // token but 404 with it, so a caller lacking the token cannot learn which paths exist. The
    // token cut to 63 characters is one short, and the 9000-byte header passes the size limit
    // despite a valid token.
    const std::vector<Case> cases{
        {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"GET /?token=" + wrong + " HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"GET /?token=" + s.token.left(63) + " HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"GET /etc/passwd HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"GET /../../etc/passwd?token=" + s.token + " HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET /chart.html?token=" + s.token + " HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"POST /?token=" + s.token + " HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"nonsense\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /?token=" + s.token + " HTTP/1.1\r\nX: " + QByteArray(9000, 'x') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    for (const Case& c : cases) {
        const QByteArray answer = s.ask(c.request);
        EXPECT_EQ(statusOf(answer), c.status) << c.request.left(60).toStdString();
        if (c.status != "HTTP/1.1 200 OK") {
            // A refusal carries no body at all.
            EXPECT_TRUE(answer.endsWith("\r\n\r\n")) << answer.toStdString();
        }
    }
    EXPECT_FALSE(ChartServer::tokensMatch("", s.token));
    EXPECT_TRUE(ChartServer::tokensMatch(s.token, s.token));
}

TEST(Serve, AWebSocketMustComeFromThePagesOriginAndGetsFramesAndGivesInput) {
    Served s;
    // The upgrade headers are the same for the three refusals below, which differ in what is
    // wrong: a foreign origin, no origin, then the right origin with a wrong token.
    const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    EXPECT_EQ(statusOf(s.get("/ws?token=" + s.token, upgrade + "Origin: http://evil.example\r\n")),
              "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(statusOf(s.get("/ws?token=" + s.token, upgrade)), "HTTP/1.1 403 Forbidden");  // no Origin
    EXPECT_EQ(statusOf(s.get("/ws?token=x", upgrade + "Origin: http://" + s.host() + "\r\n")),
              "HTTP/1.1 403 Forbidden");

    // The constructor argument is the Origin that the handshake sends, here the served page's own.
    QWebSocket page(QStringLiteral("http://") + QString::fromLatin1(s.host()));
    QJsonObject header;
    QImage frame;
    // A frame comes as two messages, a JSON text describing it and the PNG bytes. Each handler
    // keeps just the latest one.
    QObject::connect(&page, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { header = QJsonDocument::fromJson(text.toUtf8()).object(); });
    QObject::connect(&page, &QWebSocket::binaryMessageReceived,
                     [&](const QByteArray& bytes) { frame = QImage::fromData(bytes, "PNG"); });
    page.open(QUrl("ws://" + s.host() + "/ws?token=" + s.token));
    ASSERT_TRUE(spinUntil([&] { return !frame.isNull(); }));
    EXPECT_EQ(header.value("w").toInt(), frame.width());
    EXPECT_EQ(s.plotter.serveStats().clients, 1);
    // A page's size becomes the window's, and the frame after it shows so.
    page.sendTextMessage(R"({"t": "resize", "w": 420, "h": 300, "n": 1})");
    EXPECT_TRUE(spinUntil([&] { return frame.width() == 420 && frame.height() == 300; }));
    // The header reports the number `n` of an input message, so 1 here ties the frame to the
    // resize sent above.
    EXPECT_EQ(header.value("input").toInt(), 1);
    // The R key shows every datapoint after a wheel zoomed in.
    const XView whole = s.plotter.xView();
    page.sendTextMessage(R"({"t": "move", "x": 200, "y": 120, "n": 2})");
    page.sendTextMessage(R"({"t": "wheel", "x": 200, "y": 120, "dy": 480, "n": 3})");
    // The span must shrink by more than half a datapoint, so a rounding difference does not pass
    // for a zoom.
    EXPECT_TRUE(spinUntil([&] { return s.plotter.xView().to - s.plotter.xView().from < whole.to - whole.from - 0.5; }));
    page.sendTextMessage(R"({"t": "keydown", "key": "r", "code": "KeyR", "n": 4})");
    page.sendTextMessage(R"({"t": "keyup", "key": "r", "code": "KeyR", "n": 5})");
    // Compared exactly: the reset has to give back the same left edge as before the zoom.
    EXPECT_TRUE(spinUntil([&] { return s.plotter.xView().from == whole.from; }));
    page.close();
    EXPECT_TRUE(spinUntil([&] { return s.plotter.serveStats().clients == 0; }));

    s.plotter.stopServing();
    EXPECT_EQ(s.plotter.serveStats().url, "");
    // `s.url` is a copy and still holds the old port, so this connects to where the server was. An
    // empty answer means nobody listens there any more.
    EXPECT_EQ(s.ask("GET /?token=" + s.token + " HTTP/1.1\r\n\r\n"), "");
}

TEST(Serve, FloodsOfConnectionsAndJunkAreSurvived) {
    Served s;
    // Connections that never finish a request: the ones past the limit are dropped at once,
    // the rest when their time is up; a proper request is answered meanwhile.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // connectToHost() returns before the connection stands, and Qt buffers the bytes until then.
    // The request has no line end, so the server keeps waiting for the rest.
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost("127.0.0.1", s.port());
        idle.back()->write("GET /?tok");
    }
    // A condition that never holds makes this a plain 300 ms of event handling, in which the
    // connections reach the server.
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(statusOf(s.get("/?token=" + s.token)), "HTTP/1.1 200 OK");

    // A page that sends junk, too much or too fast is cut off; the chart goes on serving.
    const auto open = [&] {
        auto page = std::make_unique<QWebSocket>(QStringLiteral("http://") + QString::fromLatin1(s.host()));
        page->open(QUrl("ws://" + s.host() + "/ws?token=" + s.token));
        spinUntil([&] { return page->state() == QAbstractSocket::ConnectedState; });
        return page;
    };
    const auto cutOff = [](QWebSocket& page) {
        return spinUntil([&] { return page.state() == QAbstractSocket::UnconnectedState; });
    };
    auto junk = open();
    // One message more than the limit. Even rounds send text that is not JSON, odd rounds send
    // valid JSON of an unknown type, so both kinds go towards the count.
    for (int i = 0; i <= ChartServer::kMaxBadMessages; ++i) {
        junk->sendTextMessage(i % 2 ? QStringLiteral("{\"t\": \"explode\"}") : QStringLiteral("\x01\x02 not json"));
    }
    EXPECT_TRUE(cutOff(*junk));
    auto large = open();
    large->sendTextMessage(QString(ChartServer::kMaxMessageBytes * 4, 'x'));
    EXPECT_TRUE(cutOff(*large));
    auto fast = open();
    // These messages are well formed, so their rate is what passes a limit, five times over.
    for (int i = 0; i < 5 * ChartServer::kMaxMessagesPerSecond; ++i) {
        fast->sendTextMessage(R"({"t": "move", "x": 10, "y": 10})");
    }
    spinUntil([] { return false; }, 500);
    EXPECT_EQ(fast->state(), QAbstractSocket::ConnectedState);  // dropped, not served

    // `fast` is still connected, so these pages compete with it for the places, and the count must
    // stay within the limit.
    std::vector<std::unique_ptr<QWebSocket>> many;
    for (int i = 0; i < ChartServer::kMaxClients + 4; ++i) {
        many.push_back(std::make_unique<QWebSocket>(QStringLiteral("http://") + QString::fromLatin1(s.host())));
        many.back()->open(QUrl("ws://" + s.host() + "/ws?token=" + s.token));
    }
    spinUntil([] { return false; }, 1000);
    EXPECT_LE(s.plotter.serveStats().clients, ChartServer::kMaxClients);
    // Destroying the sockets closes them. `fast` has to go too, or the count could not reach 0.
    many.clear();
    fast.reset();
    EXPECT_TRUE(spinUntil([&] { return s.plotter.serveStats().clients == 0; }));
    EXPECT_EQ(statusOf(s.get("/?token=" + s.token)), "HTTP/1.1 200 OK");
}

TEST(Serve, KeysOfThePageAreQtsAndBadSettingsAreRefused) {
    EXPECT_EQ(ChartServer::qtKey("a", "KeyA"), Qt::Key_A);
    EXPECT_EQ(ChartServer::qtKey("Z", "KeyZ"), Qt::Key_Z);
    EXPECT_EQ(ChartServer::qtKey("Control", "ControlLeft"), Qt::Key_Control);
    EXPECT_EQ(ChartServer::qtKey("Enter", "Enter"), Qt::Key_Return);
    EXPECT_EQ(ChartServer::qtKey("Delete", "Delete"), Qt::Key_Delete);
    EXPECT_EQ(ChartServer::qtKey("F5", "F5"), Qt::Key_F5);
    // The character decides over the physical key: "+" typed on the key coded "Equal" is Key_Plus.
    // A dead key has no Qt key here and gives 0.
    EXPECT_EQ(ChartServer::qtKey("+", "Equal"), Qt::Key_Plus);
    EXPECT_EQ(ChartServer::qtKey("Dead", "Quote"), 0);
    Plotter plotter;
    ServeSettings settings;
    // Above 65535, the highest TCP port.
    settings.port = 70000;
    EXPECT_NE(messageOf<std::invalid_argument>([&] { plotter.serve(settings); }).find("port"), std::string::npos);
    // Back to an accepted port, so the host is the one setting left to refuse.
    settings.port = 0;
    settings.host = "not an address";
    EXPECT_NE(messageOf<std::invalid_argument>([&] { plotter.serve(settings); }).find("is not an IP address"),
              std::string::npos);
    // Both serve() calls above threw, so nothing is being served, and this must throw instead of
    // blocking.
    EXPECT_NE(messageOf<std::runtime_error>([&] { plotter.serveForever(); }).find("call serve() first"),
              std::string::npos);
}

}  // namespace
