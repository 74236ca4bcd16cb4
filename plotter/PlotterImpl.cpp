// Plotter::Impl: the application, the window and its grid of cells, start() and the host's callbacks.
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

namespace {

// Sets up the chart window and its grid of cells, picks on-screen or off-screen drawing, and runs
// the window's event loop. The constructor probes the platform, wires the widget callbacks and
// builds the window with a first cell at (0, 0). start() then blocks in a local event loop until
// the window is hidden or stop() is called, and afterwards keeps the chart or rebuilds the window
// empty. Plotting calls reach their target through the active cell, whose GL context is made
// current on the way. m_cells holds plain pointers to widgets the window owns, so the map must be
// emptied whenever the window is replaced.
PlotOptions plotOptionsFrom(const PlotterArgs& a) {
    return {a.colorMode, a.axisTickLabelFont, a.axisTickLabelFontSize, a.axisRight,
            a.widthMarginSize, a.heightMarginSize, a.width, a.height, a.xPadding, a.initialView.datapoints};
}

// Whether Qt's platform can make OpenGL contexts for widgets; offscreen and minimal have
// no window system to show them in.
bool platformHasOpenGl() {
    // Needs a QGuiApplication already constructed: the platform name is empty and no context can
    // be created before that.
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") {
        return false;
    }
    QOpenGLContext probe;
    return probe.create();
}

}  // namespace
Plotter::Impl::Impl(PlotterArgs args, std::shared_ptr<ApplicationHost> host)
    : m_host(std::move(host)),
      m_headless(!platformHasOpenGl()),
      m_configs(plotOptionsFrom(args)),
      m_args(args) {
    if (m_headless) {
        // Fails here, naming what is missing, rather than at the first plotting call; held,
        // it keeps the off-screen display open while cells come and go.
        m_offscreenProbe = EglContext::shared();
    }
    m_cells.max_load_factor(1.0f);
    // The widgets say what happened; the cell's place is filled in here.
    m_chartCallbacks.click = [this](const QWidget& widget, ChartEvent event) {
        const SubKey cell = cellOf(widget);
        event.row = cell.row;
        event.col = cell.col;
        tell(m_onClick, event, "click");
    };
    m_chartCallbacks.crosshairMove = [this](const QWidget& widget, ChartEvent event) {
        const SubKey cell = cellOf(widget);
        event.row = cell.row;
        event.col = cell.col;
        followCrosshair(cell, event.index);
        tell(m_onCrosshairMove, event, "crosshair");
    };
    // An empty index tells the linked cells that the crosshair has left; the host gets no event
    // for this.
    m_chartCallbacks.crosshairLeave = [this](const QWidget& widget) { followCrosshair(cellOf(widget), std::nullopt); };
    m_chartCallbacks.viewChange = [this](const QWidget& widget, ViewEvent event) {
        const SubKey cell = cellOf(widget);
        event.row = cell.row;
        event.col = cell.col;
        followView(cell, event.view.from, event.view.to);
        // Views the callback sets are its own answer, not news to tell it: linked cells whose
        // callbacks set each other's views settle.
        m_inViewCallback = true;
        // The destructor clears the flag on every way out, including the forced unwind that tell()
        // lets through.
        const struct Told {
            bool& telling;
            ~Told() { telling = false; }
        } told{m_inViewCallback};
        tell(m_onViewChange, event, "view");
    };
    // Comes last because createCell() uses m_configs and m_headless and hands each widget the
    // address of m_chartCallbacks, which has to be filled in by then.
    setupWindow();
}

// Finds the cell by comparing chart widget addresses across the map, so the row and column come
// from the key and the widgets need not know their place. A widget found in no cell gives a
// default SubKey.
SubKey Plotter::Impl::cellOf(const QWidget& widget) const {
    for (const auto& [key, cell] : m_cells) {
        if (cell->glWidget() == &widget) {
            return key;
        }
    }
    return {};
}

// Does nothing without a callback. Exceptions stop here, because the caller is a widget in the
// middle of handling an event; the callback that threw is cleared, so it is reported once rather
// than at every mouse move.
template <class Event>
void Plotter::Impl::tell(std::function<void(const Event&)>& callback, const Event& event, const char* kind) {
    if (!callback) {
        return;
    }
    // A copy runs: the callback may replace itself, or be removed below.
    const std::function<void(const Event&)> call = callback;
    // Counts as a call in progress until tell() returns, so the error reports below are covered as
    // well as the callback itself.
    const CallScope inCallback(*this);
    try {
        call(event);
    } catch (const std::exception& e) {
        callback = nullptr;
        utils_report(MessageKind::error, std::string("A ") + kind + " callback threw, and it was removed: " + e.what());
    } catch (abi::__forced_unwind&) {
        // Must stay ahead of the catch-all: glibc aborts the process when a forced unwind is
        // caught and not rethrown.
        throw;  // a thread being ended (pthread_exit) unwinds through here
    } catch (...) {
        callback = nullptr;
        utils_report(MessageKind::error, std::string("A ") + kind +
                                             " callback threw something that is not a std::exception, and it was "
                                             "removed.");
    }
}

// The plot records are ended first, while the plots still exist, and the server and remote input
// go before the window they work on. Deleting the window also deletes its cells, which are its
// child widgets, so m_cells needs no cleanup of its own.
Plotter::Impl::~Impl() {
    endPlotRecords(PlotRecord::State::closed);
    m_server.reset();
    m_remoteInput.reset();
    if (m_mainWindow) {
        delete m_mainWindow.data();
    }
}

PlotWrapperWidget* Plotter::Impl::createCell() {
    auto* cell = new PlotWrapperWidget(m_mainWindow.data(), m_configs, m_headless);
    cell->glWidget()->setCallbacks(&m_chartCallbacks);
    return cell;
}

void Plotter::Impl::setupWindow() {
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapInterval(1);
    format.setSamples(m_args.antiAliasingSamples);
    // The default format applies only to GL widgets created afterwards, so it is set before the
    // first cell is made.
    QSurfaceFormat::setDefaultFormat(format);

    m_mainWindow = new QWidget();
    m_mainWindow->setWindowTitle("My Plotter");
    m_mainWindow->resize(m_args.width, m_args.height);
    m_gridLayout = new QGridLayout(m_mainWindow.data());

    PlotWrapperWidget* cell = createCell();
    m_cells[{0, 0}] = cell;
    // Without a position, the widget takes the first free place of the still empty grid, which is
    // (0, 0) and matches its key in m_cells.
    m_gridLayout->addWidget(cell);

    // Shown off-screen so every GL widget is initialised before the first plotting call.
    m_mainWindow->setAttribute(Qt::WA_DontShowOnScreen);
    m_mainWindow->show();
    m_mainWindow->setStyleSheet(utils_glmBackgroundColorToQtStylesheet(m_configs.backgroundColor));
}

// Refuses before touching the window, so a failed call leaves the chart as it was. Otherwise it
// blocks until the loop ends, then restores the off-screen state, with the same cells if keep is
// true and a single new one if not.
void Plotter::Impl::start(bool keep) {
    // A nested call would replace m_loop and could delete the cells that the outer call still
    // reads when its own loop ends.
    if (m_running) {
        throw std::runtime_error(kAlreadyRunning);
    }
    if (m_headless) {
        throw std::runtime_error(
            "No display is available, so no window can be shown (no X11 or Wayland display, or Qt's "
            "offscreen platform was chosen); the chart can still be captured and saved with savePng or "
            "saveWindowPng.");
    }
    if (m_host->onOwnThread()) {
        throw std::runtime_error(
            "No window can be shown here: windows live on the process' main thread, and this process' "
            "charts are drawn off-screen on the library's own thread (its first Plotter was made on another "
            "thread, after fork(), or asked for that thread); close every Plotter and make one on the main "
            "thread to show windows. The chart can still be captured and saved.");
    }
    // Qt reads WA_DontShowOnScreen when a widget is shown, so changing it takes a hide and a new
    // show.
    m_mainWindow->hide();
    m_mainWindow->setAttribute(Qt::WA_DontShowOnScreen, false);
    m_mainWindow->show();
    m_running = true;
    // Runs until this window closes or stop() is called, whatever other windows exist.
    QEventLoop loop;
    m_loop = &loop;
    // Connected only after show(), when the native window behind windowHandle() exists. Closing
    // the window hides it, which ends the loop.
    const QMetaObject::Connection closed = QObject::connect(
        m_mainWindow->windowHandle(), &QWindow::visibleChanged, &loop, [&loop](bool visible) {
            if (!visible) {
                loop.quit();
            }
        });
    loop.exec();
    // Disconnected before the hide() below, which would otherwise signal the finished loop again.
    QObject::disconnect(closed);
    // The loop is a local object; clearing the pointer makes a later stop() a no-op instead of a
    // call on a dead loop.
    m_loop = nullptr;
    m_running = false;
    // A frame that failed ended the event loop; its error is the call's.
    std::exception_ptr error;
    // Asks every cell before the reset below can delete them. If several failed, the first one met
    // in the map's order is thrown and the others are dropped.
    for (const auto& [key, cell] : m_cells) {
        if (std::exception_ptr failed = cell->glWidget()->takeRenderError(); failed && !error) {
            error = failed;
        }
    }

    if (keep) {
        // Off the screen again, every cell as it was: captures and a later start() draw it.
        m_mainWindow->hide();
        m_mainWindow->setAttribute(Qt::WA_DontShowOnScreen, true);
        m_mainWindow->show();
    } else {
        // The records end before their plots do, so that handles held by the host learn of the
        // reset.
        endPlotRecords(PlotRecord::State::reset);
        m_cells.clear();
        m_linkGroups.clear();
        delete m_mainWindow.data();
        // setupWindow() makes only the cell (0, 0), so any other active key would name a cell that
        // is gone.
        m_activeSubKey = {0, 0};
        setupWindow();
        m_resetByStart = true;
    }
    // Thrown last, so the window and its cells are usable again even when a frame failed.
    if (error) {
        std::rethrow_exception(error);
    }
}

// Looks only at the top linked subplot, and only after a start() that reset the chart; an empty
// cell that never went through a reset passes.
void Plotter::Impl::checkNotEmptiedByStart(const PlotWrapperWidget& cell) const {
    if (m_resetByStart && !cell.glWidget()->renderManager()->linkedSubplot(0).hasPlots()) {
        throw std::runtime_error(
            "The cell holds no plot: start() returned and the chart was reset; use start(keep=True) (C++: "
            "start(true)) to keep the chart after its window closes.");
    }
}

void Plotter::Impl::stop() {
    if (m_loop != nullptr) {
        m_loop->quit();
    }
}

void Plotter::Impl::addSubplot(int row, int col, int rowSpan, int colSpan) {
    utils_checkRange("row", row, 0, kMaxGridSize - 1);
    utils_checkRange("col", col, 0, kMaxGridSize - 1);
    // The span may reach the grid's edge but not cross it: at row 98 of 100, rowSpan can be 1 or
    // 2.
    utils_checkRange("rowSpan", rowSpan, 1, kMaxGridSize - row);
    utils_checkRange("colSpan", colSpan, 1, kMaxGridSize - col);
    const auto it = m_cells.find({row, col});
    if (it != m_cells.end()) {
        // An existing cell is taken out of the layout and put back with the new span; the widget
        // and its plots stay.
        m_gridLayout->removeWidget(it->second);
        m_gridLayout->addWidget(it->second, row, col, rowSpan, colSpan);
    } else {
        PlotWrapperWidget* cell = createCell();
        m_cells[{row, col}] = cell;
        m_gridLayout->addWidget(cell, row, col, rowSpan, colSpan, Qt::Alignment());
    }
    setActiveSubplot(row, col);
}

void Plotter::Impl::checkActiveSubplotExists(int row, int col) const {
    if (m_cells.find({row, col}) == m_cells.end()) {
        throw std::runtime_error(fixed_messages::missingCell(row, col));
    }
}

void Plotter::Impl::setActiveSubplot(int row, int col) {
    checkActiveSubplotExists(row, col);
    m_activeSubKey = {row, col};
}

// Throws std::out_of_range if the active key has no cell; setActiveSubplot() prevents that by
// checking before it stores the key. Making the context current here lets callers create or change
// GL resources straight away.
PlotWrapperWidget& Plotter::Impl::activeCell() {
    PlotWrapperWidget* cell = m_cells.at(m_activeSubKey);
    cell->glWidget()->makeGlCurrent();
    return *cell;
}

RenderManager& Plotter::Impl::activeRenderManager() { return *activeCell().glWidget()->renderManager(); }

void Plotter::Impl::addLinkedSubplot(double heightAsProportion) {
    RenderManager& renderManager = activeRenderManager();
    // The new band takes its height from the top one, which must keep some.
    utils_checkRange("heightAsProportion", heightAsProportion, kMinBandHeight,
                     renderManager.linkedSubplot(0).band().height - kMinBandHeight);
    renderManager.addLinkedSubplot(heightAsProportion);
}

// Takes one height per linked subplot of the active cell, and checks them all before applying any,
// so a refused call changes nothing.
void Plotter::Impl::resizeLinkedSubplots(std::vector<double> heights) {
    RenderManager& renderManager = activeRenderManager();
    if (heights.size() != renderManager.numLinkedSubplots()) {
        throw std::runtime_error("Number of subplot heights must match the number of subplots");
    }
    double sum = 0.0;
    for (double height : heights) {
        utils_checkRange("A linked subplot height", height, kMinBandHeight, 1.0);
        sum += height;
    }
    // Heights that add up to more than the whole would overlap.
    utils_checkRange("The sum of the linked subplot heights", sum, 0.0, 1.0 + 1e-9);
    renderManager.resizeLinkedSubplots(heights);
}

LinkedSubplot& Plotter::Impl::targetSubplot(int linkedSubplotIdx) {
    RenderManager& cell = activeRenderManager();
    const int index = utils_checkSubplotIndex(linkedSubplotIdx, static_cast<int>(cell.numLinkedSubplots()));
    return cell.linkedSubplot(static_cast<std::size_t>(index));
}

// The pointers are borrowed from the active cell's render manager and are valid only while those
// subplots exist, so use them at once rather than store them.
std::vector<LinkedSubplot*> Plotter::Impl::targetSubplots(std::optional<int> linkedSubplotIdx) {
    if (linkedSubplotIdx) {
        return {&targetSubplot(*linkedSubplotIdx)};
    }
    std::vector<LinkedSubplot*> all;
    for (const auto& subplot : activeRenderManager().linkedSubplots()) {
        all.push_back(subplot.get());
    }
    return all;
}

}  // namespace kestrel
