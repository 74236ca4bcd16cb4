// The two ways a plotter draws: into a window's OpenGL widget when a display server is there,
// and off-screen when none is (or the host chose Qt's offscreen platform). The same chart
// comes out the same both ways; only the window path can start().
#include "ChartFixture.h"
#include "GlTestSupport.h"
#include "ThrownMessage.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <stdexcept>
#include <vector>
#include <string>

using namespace kestrel;

namespace {

// Saves the fixture's whole window, as this process draws it, to `path`.
bool saveFixtureWindow(const std::string& path) {
    ChartFixture chart;
    Plotter plotter;
    chart.drawOn(plotter);
    plotter.saveWindowPng(path);
    return implOf(plotter).headless();
}

// Share of pixels whose colour differs by more than a little in some channel.
double differingShare(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            differing += std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                         std::abs(qBlue(p) - qBlue(q)) > 24;
        }
    }
    return static_cast<double>(differing) / (a.width() * a.height());
}

// Run in a child process: draws off-screen and saves to KESTREL_TEST_PNG.
TEST(DisplayPaths, DISABLED_SavesTheFixtureOffScreen) {
    EXPECT_TRUE(saveFixtureWindow(std::getenv("KESTREL_TEST_PNG")));
}

class OffScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(OffScreen, DrawsTheSameWindowAsTheDisplay) {
    QTemporaryDir dir;
    const std::string windowPng = QDir(dir.path()).filePath("window.png").toStdString();
    const std::string offScreenPng = QDir(dir.path()).filePath("offscreen.png").toStdString();
    ASSERT_FALSE(saveFixtureWindow(windowPng));

    const ChildRun run =
        runDisabledTest("DisplayPaths.DISABLED_SavesTheFixtureOffScreen", {GetParam(), "KESTREL_TEST_PNG=" + offScreenPng});
    ASSERT_TRUE(run.passed()) << run.output;

    const QImage window(QString::fromStdString(windowPng));
    const QImage offScreen(QString::fromStdString(offScreenPng));
    ASSERT_FALSE(window.isNull());
    ASSERT_EQ(window.size(), offScreen.size());
    EXPECT_LT(differingShare(window, offScreen), 0.01);
}

// No display server at all, or a display there but Qt's offscreen platform chosen.
INSTANTIATE_TEST_SUITE_P(Ways, OffScreen, ::testing::Values("DISPLAY", "QT_QPA_PLATFORM=offscreen"));

TEST(DisplayPaths, StartReturnsWhenTheWindowClosesAndLeavesOneFreshCell) {
    Plotter plotter;
    plotter.addSubplot(0, 1, 1, 1);
    plotter.addLinkedSubplot(0.4);
    QWidget* before = implOf(plotter).mainWindow();

    bool wasOnScreen = false;
    QTimer::singleShot(300, [&] {
        QWidget* window = implOf(plotter).mainWindow();
        wasOnScreen = window->isVisible() && !window->testAttribute(Qt::WA_DontShowOnScreen);
        window->close();
    });
    plotter.start();

    EXPECT_TRUE(wasOnScreen);
    auto& impl = implOf(plotter);
    ASSERT_NE(impl.mainWindow(), nullptr);
    EXPECT_NE(impl.mainWindow(), before);
    EXPECT_EQ(impl.cells().size(), 1u);
    EXPECT_EQ(impl.activeSubKey(), (SubKey{0, 0}));
    EXPECT_EQ(impl.activeRenderManager().linkedSubplots().size(), 1u);
    EXPECT_TRUE(impl.mainWindow()->testAttribute(Qt::WA_DontShowOnScreen));

    // A second start returns when a timer callback stops it; stop() outside start() does nothing.
    plotter.stop();
    int ticks = 0;
    plotter.addTimer(20, [&] {
        if (++ticks == 3) {
            plotter.stop();
        }
    });
    plotter.start();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(implOf(plotter).cells().size(), 1u);
}

// Timer callbacks that misbehave: one throwing something that is no std::exception and one
// calling start() again each stop their own timer; the window runs on until stop().
TEST(DisplayPaths, MisbehavingTimerCallbacksStopTheirTimersAndTheWindowRunsOn) {
    const std::vector<float> flat(20, 1.0f);
    Plotter plotter;
    plotter.line(flat);
    int thrown = 0;
    int nested = 0;
    std::string refusal;
    int ticks = 0;
    plotter.addTimer(10, [&] {
        ++thrown;
        throw 42;
    });
    plotter.addTimer(10, [&] {
        ++nested;
        refusal = messageOf<std::runtime_error>([&] { plotter.start(); });
        plotter.start();
    });
    plotter.addTimer(30, [&] {
        if (++ticks == 10) {
            plotter.stop();
        }
    });
    plotter.start();
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(refusal, "start() was called while the window is shown: it is already running (stop() ends it).");
}

// A window's frames are drawn from Qt's paint callbacks: a failure there closes the window
// and start() throws it, the plotter fresh again.
TEST(DisplayPaths, AFrameThatFailsInTheWindowEndsStartWithItsError) {
    const std::vector<float> flat(20, 1.0f);
    Plotter plotter;
    plotter.line(flat);
    glWidgetAt(plotter, 0, 0).submitGlTask([] { throw std::runtime_error("The shader \"x\" failed to compile."); });
    // Should the error not end it, the window closes in a while and the check below fails.
    QWidget* window = implOf(plotter).mainWindow();
    QTimer::singleShot(5000, window, [window] { window->close(); });
    EXPECT_EQ(messageOf<std::runtime_error>([&] { plotter.start(); }), "The shader \"x\" failed to compile.");
    EXPECT_EQ(implOf(plotter).cells().size(), 1u);
    EXPECT_FALSE(implOf(plotter).activeRenderManager().linkedSubplot(0).hasPlots());
}

}  // namespace

namespace {

// What a plain socket gets for `request` at 127.0.0.1:`port` (blocking; for another thread).
std::string fetch(int port, const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return answer;
}

TEST(DisplayPaths, ServingAnswersWhileStartShowsTheWindow) {
    Plotter plotter;
    ChartFixture chart;
    chart.drawOn(plotter);
    const QUrl url(QString::fromStdString(plotter.serve()));
    const std::string request = "GET /" + url.query(QUrl::FullyEncoded).prepend("?").toStdString() +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::string answer;
    std::atomic<bool> answered{false};
    std::thread client([&] {
        answer = fetch(url.port(), request);
        answered = true;
    });
    plotter.addTimer(20, [&] {
        if (answered) {
            plotter.stop();
        }
    });
    QTimer::singleShot(10'000, [&] { plotter.stop(); });
    plotter.start(true);
    client.join();
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK", 0), 0u) << answer.substr(0, 80);
}

}  // namespace
