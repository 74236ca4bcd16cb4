// Plotter::Impl, serving and threads: the window served to browsers, and timers on the chart's thread.
#include "plotter/PlotterImpl.h"

#include "config/ColorUtils.h"
#include "config/ArgumentChecks.h"
#include "plotter/SeriesChecks.h"
#include "plotter/SettingsChecks.h"
#include "plotter/DrawnLinesFile.h"
#include "plotter/PngExport.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/EglContext.h"
#include "widgets/PlotWrapperWidget.h"
#include "config/FixedMessages.h"
#include "config/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

#include <date/tz.h>
#include <fmt/format.h>

#include <cxxabi.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace kestrel {

// Puts the chart window behind a ChartServer that works through three callbacks: one draws a
// frame, one delivers a browser's events and one tells whether input is in progress. The server
// and m_remoteInput are made and dropped as a pair, because the callbacks reach the input through
// that member. While a server exists, a further serve() returns its URL and ignores the new
// settings. serveForever() supplies an event loop when none is running, and addTimer() runs
// callbacks from that same kind of loop, served or not.
std::string Plotter::Impl::serve(const ServeSettings& settings) {
    if (m_server) {
        return m_server->url();
    }
    utils_checkRange("port", settings.port, 0, 65535);
    // Qt reads an address up to its first NUL: the rest would go unseen into the URL.
    if (settings.host.find('\0') != std::string::npos) {
        throw std::invalid_argument("serve: the host " + utils_quoted(settings.host) +
                                    " is not an IP address (127.0.0.1, ::1, 0.0.0.0 or one of this machine's).");
    }
    utils_checkRange("jpegQuality", settings.jpegQuality, 1, 100);
    if (settings.encoding != FrameEncoding::png && settings.encoding != FrameEncoding::jpeg) {
        throw std::invalid_argument("serve: the frame encoding is neither png nor jpeg.");
    }
    auto input = std::make_unique<RemoteInput>(*m_mainWindow);
    ChartServer::Chart chart;
    chart.render = [this] {
        // A chart start() emptied, or one that fails to draw, shows its window's background.
        try {
            return renderWindow(1);
        } catch (const std::exception&) {
            QImage blank(m_mainWindow->size(), QImage::Format_RGB32);
            // A QImage made from a size has uninitialised pixels, so it must be filled before it
            // is sent.
            blank.fill(Qt::white);
            return blank;
        }
    };
    chart.input = [this](const RemoteEvent& event) { m_remoteInput->deliver(event); };
    // Busy while a remote button is down or a key is held in any cell.
    chart.busy = [this] {
        if (m_remoteInput->buttonHeld()) {
            return true;
        }
        return std::any_of(m_cells.begin(), m_cells.end(),
                           [](const auto& cell) { return cell.second->glWidget()->anyKeyHeld(); });
    };
    m_server = std::make_unique<ChartServer>(settings, std::move(chart));
    // Stored only once the server exists, so a throwing ChartServer constructor leaves both
    // members unset and serve() can be tried again.
    m_remoteInput = std::move(input);
    return m_server->url();
}

void Plotter::Impl::serveForever() {
    if (!m_server) {
        throw std::runtime_error("serveForever: nothing is served; call serve() first.");
    }
    if (m_loop != nullptr) {
        throw std::runtime_error(
            "serveForever: the chart's event loop already runs (start() or serveForever()); stop() ends it.");
    }
    QEventLoop loop;
    // A non-null m_loop marks the loop as running. It points to a local object, so it is cleared
    // before this function returns.
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
}

// The server goes first, since its callbacks dereference m_remoteInput. The loop of serveForever()
// is not ended here.
void Plotter::Impl::stopServing() {
    m_server.reset();
    m_remoteInput.reset();
}

ServeStats Plotter::Impl::serveStats() const {
    return m_server == nullptr
               ? ServeStats{}
               : ServeStats{m_server->url(), m_server->clients(), m_server->framesSent(), m_server->bytesSent()};
}

void Plotter::Impl::addTimer(int intervalMs, std::function<void()> callback) {
    utils_checkRange("intervalMs", intervalMs, 1, 3'600'000);
    // The window owns the timer: it runs while start() shows it.
    auto* timer = new QTimer(m_mainWindow);
    // The timer is also the connection's context object, so the callback runs on the timer's
    // thread and is released with it.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, callback = std::move(callback)] {
        // Nothing may be thrown through Qt's event loop.
        try {
            callback();
        } catch (const std::exception& e) {
            // Without the stop, a failing callback would fail and report again at every interval.
            timer->stop();
            utils_report(MessageKind::error, std::string("A timer callback threw, and its timer stopped: ") + e.what());
        } catch (abi::__forced_unwind&) {
            // This handler must stay ahead of the catch-all, which would otherwise swallow the
            // unwind.
            throw;  // a thread being ended (pthread_exit) unwinds through here
        } catch (...) {
            timer->stop();
            utils_report(MessageKind::error,
                         "A timer callback threw something that is not a std::exception, and its timer stopped.");
        }
    });
    // The first call comes after one full interval, and only while an event loop runs on this
    // thread.
    timer->start(intervalMs);
}

}  // namespace kestrel
