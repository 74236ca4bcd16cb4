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

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace kestrel {

namespace {

PlotOptions plotOptionsFrom(const PlotterArgs& a) {
    return {a.colorMode, a.axisTickLabelFont, a.axisTickLabelFontSize, a.axisRight,
            a.widthMarginSize, a.heightMarginSize, a.width, a.height, a.xPadding, a.initialView.datapoints};
}

// Whether Qt's platform can make OpenGL contexts for widgets; offscreen and minimal have
// no window system to show them in.
bool platformHasOpenGl() {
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
        m_offscreenProbe = std::make_unique<EglContext>();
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
    m_chartCallbacks.crosshairLeave = [this](const QWidget& widget) { followCrosshair(cellOf(widget), std::nullopt); };
    m_chartCallbacks.viewChange = [this](const QWidget& widget, ViewEvent event) {
        const SubKey cell = cellOf(widget);
        event.row = cell.row;
        event.col = cell.col;
        followView(cell, event.view.from, event.view.to);
        tell(m_onViewChange, event, "view");
    };
    setupWindow();
}

void Plotter::Impl::linkCells(const std::vector<std::pair<int, int>>& cells, LinkSettings settings) {
    std::vector<SubKey> keys;
    for (const auto& [row, col] : cells) {
        if (m_cells.find({row, col}) == m_cells.end()) {
            throw std::invalid_argument("linkCells: there is no cell at row " + std::to_string(row) + ", column " +
                                        std::to_string(col) + ".");
        }
        if (std::find(keys.begin(), keys.end(), SubKey{row, col}) != keys.end()) {
            throw std::invalid_argument("linkCells: the cell at row " + std::to_string(row) + ", column " +
                                        std::to_string(col) + " is named twice.");
        }
        keys.push_back({row, col});
    }
    // Each cell in one group: out of the one it was in.
    for (LinkGroup& group : m_linkGroups) {
        const auto named = [&](const SubKey& k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
        group.cells.erase(std::remove_if(group.cells.begin(), group.cells.end(), named), group.cells.end());
    }
    m_linkGroups.erase(std::remove_if(m_linkGroups.begin(), m_linkGroups.end(),
                                      [](const LinkGroup& group) { return group.cells.size() < 2; }),
                       m_linkGroups.end());
    if (keys.size() >= 2) {
        m_linkGroups.push_back({keys, settings});
    }
}

std::vector<PlotWrapperWidget*> Plotter::Impl::linkedTo(SubKey cell, bool LinkSettings::*shares) const {
    std::vector<PlotWrapperWidget*> others;
    for (const LinkGroup& group : m_linkGroups) {
        if (!(group.settings.*shares) || std::find(group.cells.begin(), group.cells.end(), cell) == group.cells.end()) {
            continue;
        }
        for (const SubKey& key : group.cells) {
            const auto it = m_cells.find(key);
            if (!(key == cell) && it != m_cells.end() &&
                it->second->glWidget()->renderManager()->linkedSubplot(0).hasPlots()) {
                others.push_back(it->second);
            }
        }
    }
    return others;
}

void Plotter::Impl::followCrosshair(SubKey cell, std::optional<int> index) {
    const std::vector<PlotWrapperWidget*> others = linkedTo(cell, &LinkSettings::crosshair);
    if (others.empty()) {
        return;
    }
    const LinkedSubplot& source = m_cells.at(cell)->glWidget()->renderManager()->linkedSubplot(0);
    const std::vector<TimePoint>* times = source.xData().times();
    for (PlotWrapperWidget* other : others) {
        CentralOpenGlWidget& widget = *other->glWidget();
        if (!index) {
            if (widget.codeCrosshair() && widget.codeCrosshair()->linked) {
                widget.setCodeCrosshair(std::nullopt);
            }
            continue;
        }
        const LinkedSubplot& target = widget.renderManager()->linkedSubplot(0);
        const int last = target.numDatapoints() - 1;
        int at = std::clamp(*index, 0, last);
        if (times != nullptr && target.xData().times() != nullptr && !times->empty()) {
            const auto i = static_cast<std::size_t>(std::clamp(*index, 0, static_cast<int>(times->size()) - 1));
            at = target.xData().datapointFor((*times)[i], source.xData().meanSpacing());
        }
        const Camera& camera = target.camera();
        widget.setCodeCrosshair(CentralOpenGlWidget::CodeCrosshair{
            0, static_cast<double>(at), camera.getYValueUnderMouse(0.5), true});
    }
}

void Plotter::Impl::followView(SubKey cell, double from, double to) {
    const std::vector<PlotWrapperWidget*> others = linkedTo(cell, &LinkSettings::xView);
    if (others.empty()) {
        return;
    }
    const SharedXData& source = m_cells.at(cell)->glWidget()->renderManager()->linkedSubplot(0).xData();
    for (PlotWrapperWidget* other : others) {
        CentralOpenGlWidget& widget = *other->glWidget();
        const SharedXData& target = widget.renderManager()->linkedSubplot(0).xData();
        if (source.times() != nullptr && target.times() != nullptr) {
            // The same span of time.
            widget.followXView(target.xAt(source.timeAt(from)), target.xAt(source.timeAt(to)));
        } else {
            widget.followXView(from, to);
        }
    }
}

SubKey Plotter::Impl::cellOf(const QWidget& widget) const {
    for (const auto& [key, cell] : m_cells) {
        if (cell->glWidget() == &widget) {
            return key;
        }
    }
    return {};
}

template <class Event>
void Plotter::Impl::tell(std::function<void(const Event&)>& callback, const Event& event, const char* kind) {
    if (!callback) {
        return;
    }
    // A copy runs: the callback may replace itself, or be removed below.
    const std::function<void(const Event&)> call = callback;
    try {
        call(event);
    } catch (const std::exception& e) {
        callback = nullptr;
        utils_report(MessageKind::error, std::string("A ") + kind + " callback threw, and it was removed: " + e.what());
    } catch (...) {
        callback = nullptr;
        utils_report(MessageKind::error, std::string("A ") + kind +
                                             " callback threw something that is not a std::exception, and it was "
                                             "removed.");
    }
}

Plotter::Impl::~Impl() {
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
    QSurfaceFormat::setDefaultFormat(format);

    m_mainWindow = new QWidget();
    m_mainWindow->setWindowTitle("My Plotter");
    m_mainWindow->resize(m_args.width, m_args.height);
    m_gridLayout = new QGridLayout(m_mainWindow.data());

    PlotWrapperWidget* cell = createCell();
    m_cells[{0, 0}] = cell;
    m_gridLayout->addWidget(cell);

    // Shown off-screen so every GL widget is initialised before the first plotting call.
    m_mainWindow->setAttribute(Qt::WA_DontShowOnScreen);
    m_mainWindow->show();
    m_mainWindow->setStyleSheet(utils_glmBackgroundColorToQtStylesheet(m_configs.backgroundColor));
}

void Plotter::Impl::start(bool keep) {
    if (m_running) {
        throw std::runtime_error(kAlreadyRunning);
    }
    if (m_host->onOwnThread()) {
        throw std::runtime_error(
            "start() cannot show a window here: windows live on the process' main thread, and this process' "
            "charts are drawn off-screen on the library's own thread (its first Plotter was made on another "
            "thread, or after fork()); close every Plotter and make one on the main thread to show windows. The "
            "chart can still be captured and saved.");
    }
    if (m_headless) {
        throw std::runtime_error(
            "No display is available, so start() cannot show a window (no X11 or Wayland display, or Qt's "
            "offscreen platform was chosen); the chart can still be captured and saved with savePng or "
            "saveWindowPng.");
    }
    m_mainWindow->hide();
    m_mainWindow->setAttribute(Qt::WA_DontShowOnScreen, false);
    m_mainWindow->show();
    m_running = true;
    // Runs until this window closes or stop() is called, whatever other windows exist.
    QEventLoop loop;
    m_loop = &loop;
    const QMetaObject::Connection closed = QObject::connect(
        m_mainWindow->windowHandle(), &QWindow::visibleChanged, &loop, [&loop](bool visible) {
            if (!visible) {
                loop.quit();
            }
        });
    loop.exec();
    QObject::disconnect(closed);
    m_loop = nullptr;
    m_running = false;
    // A frame that failed ended the event loop; its error is the call's.
    std::exception_ptr error;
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
        m_cells.clear();
        m_linkGroups.clear();
        delete m_mainWindow.data();
        m_activeSubKey = {0, 0};
        setupWindow();
        m_resetByStart = true;
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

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

std::string Plotter::Impl::serve(const ServeSettings& settings) {
    if (m_server) {
        return m_server->url();
    }
    utils_checkRange("port", settings.port, 0, 65535);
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
            blank.fill(Qt::white);
            return blank;
        }
    };
    chart.input = [this](const RemoteEvent& event) { m_remoteInput->deliver(event); };
    chart.busy = [this] {
        if (m_remoteInput->buttonHeld()) {
            return true;
        }
        return std::any_of(m_cells.begin(), m_cells.end(),
                           [](const auto& cell) { return cell.second->glWidget()->anyKeyHeld(); });
    };
    m_server = std::make_unique<ChartServer>(settings, std::move(chart));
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
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
}

void Plotter::Impl::stopServing() {
    m_server.reset();
    m_remoteInput.reset();
}

void Plotter::Impl::addSubplot(int row, int col, int rowSpan, int colSpan) {
    utils_checkRange("row", row, 0, kMaxGridSize - 1);
    utils_checkRange("col", col, 0, kMaxGridSize - 1);
    utils_checkRange("rowSpan", rowSpan, 1, kMaxGridSize - row);
    utils_checkRange("colSpan", colSpan, 1, kMaxGridSize - col);
    const auto it = m_cells.find({row, col});
    if (it != m_cells.end()) {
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

std::tuple<std::vector<unsigned char>, int, int> Plotter::Impl::grabFrameBuffer(int row, int col) {
    checkActiveSubplotExists(row, col);
    // Cells added or moved since the last event loop have not been laid out yet; the
    // capture shows each at the size the grid gives it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage image = m_cells.at({row, col})->glWidget()->grabFrame();
    const unsigned char* bits = image.constBits();
    std::vector<unsigned char> bytes(bits, bits + image.sizeInBytes());
    return {std::move(bytes), image.size().width(), image.size().height()};
}

void Plotter::Impl::updateSeries(const std::vector<std::vector<SeriesArray>>& plots, std::size_t size,
                                 std::size_t changedFrom, const Dates& dates, int linkedSubplotIdx) {
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    if (!subplot.hasPlots()) {
        throw std::invalid_argument("The linked subplot has no plots to update.");
    }
    const auto& existing = subplot.plots().plots();
    if (plots.size() != existing.size()) {
        throw std::invalid_argument(fmt::format("updateSeries was given the arrays of {} plots, but the linked "
                                                "subplot has {}.",
                                                plots.size(), existing.size()));
    }
    utils_checkSeriesLength(size);
    const auto held = static_cast<std::size_t>(subplot.numDatapoints());
    if (size < held) {
        throw std::invalid_argument(
            fmt::format("A series cannot shrink: the linked subplot holds {} datapoints, not {}.", held, size));
    }
    if (changedFrom > held) {
        throw std::invalid_argument(fmt::format(
            "changedFrom {} lies past the {} datapoints the linked subplot held.", changedFrom, held));
    }
    // Each plot's value arrays, then its colour index if it was made with one.
    std::vector<std::vector<const float*>> values(plots.size());
    std::vector<const std::uint8_t*> colorIndices(plots.size(), nullptr);
    for (std::size_t p = 0; p < plots.size(); ++p) {
        const std::size_t takes = existing[p]->seriesArrays();
        const bool indexed = existing[p]->takesColorIndex();
        if (plots[p].size() != takes + (indexed ? 1 : 0)) {
            throw std::invalid_argument(fmt::format("Plot {} takes {} arrays{}, not {}.", p, takes,
                                                    indexed ? " and its colour index" : "", plots[p].size()));
        }
        for (std::size_t a = 0; a < takes; ++a) {
            if (plots[p][a].colorIndex != nullptr) {
                throw std::invalid_argument(fmt::format("Array {} of plot {} is a colour index, not values.", a, p));
            }
            utils_checkSeriesPointer(fmt::format("Array {} of plot {}", a, p).c_str(), plots[p][a].values, size);
            values[p].push_back(plots[p][a].values);
        }
        if (indexed) {
            colorIndices[p] = plots[p][takes].colorIndex;
            if (colorIndices[p] == nullptr) {
                throw std::invalid_argument(fmt::format("The last array of plot {} must be its colour index.", p));
            }
            existing[p]->checkColorIndex(colorIndices[p], size, changedFrom);
        }
        existing[p]->checkUpdate(values[p], size, changedFrom);
    }
    const int dateType = subplot.xData().getDateType();
    if (dates) {
        utils_checkDates(*dates, size, changedFrom);
        utils_checkDatesKind(subplot.xData(), *dates);
    } else if (dateType != SharedXData::index && size != held) {
        throw std::invalid_argument(fmt::format(
            "The x axis has labels: updateSeries must be given the labels of all {} datapoints.", size));
    }

    for (std::size_t p = 0; p < plots.size(); ++p) {
        if (colorIndices[p] != nullptr) {
            existing[p]->updateColorIndex(colorIndices[p], size);
        }
    }
    subplot.updateSeries(values, size, changedFrom, dates);
    activeCell().glWidget()->update();
}

void Plotter::Impl::addTimer(int intervalMs, std::function<void()> callback) {
    utils_checkRange("intervalMs", intervalMs, 1, 3'600'000);
    // The window owns the timer: it runs while start() shows it.
    auto* timer = new QTimer(m_mainWindow);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, callback = std::move(callback)] {
        // Nothing may be thrown through Qt's event loop.
        try {
            callback();
        } catch (const std::exception& e) {
            timer->stop();
            utils_report(MessageKind::error, std::string("A timer callback threw, and its timer stopped: ") + e.what());
        } catch (...) {
            timer->stop();
            utils_report(MessageKind::error,
                         "A timer callback threw something that is not a std::exception, and its timer stopped.");
        }
    });
    timer->start(intervalMs);
}

QImage Plotter::Impl::renderCell(int row, int col, int scale) {
    utils_checkRange("scale", scale, 1, 4);
    checkActiveSubplotExists(row, col);
    checkNotEmptiedByStart(*m_cells.at({row, col}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return utils_renderWidget(*m_cells.at({row, col}), scale);
}

QImage Plotter::Impl::renderWindow(int scale) {
    utils_checkRange("scale", scale, 1, 4);
    if (m_cells.size() == 1) {
        checkNotEmptiedByStart(*m_cells.begin()->second);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return utils_renderWidget(*m_mainWindow, scale);
}

LinkedSubplot& Plotter::Impl::targetSubplot(int linkedSubplotIdx) {
    RenderManager& cell = activeRenderManager();
    const int index = utils_checkSubplotIndex(linkedSubplotIdx, static_cast<int>(cell.numLinkedSubplots()));
    return cell.linkedSubplot(static_cast<std::size_t>(index));
}

void Plotter::Impl::addPlot(const PlotEntry& entry, const PlotMaker& make) {
    RenderManager& cell = activeRenderManager();
    int index = 0;
    if (entry.overlay) {
        utils_checkSeriesLength(entry.size);
        index = utils_checkSubplotIndex(entry.linkedSubplotIdx, static_cast<int>(cell.numLinkedSubplots()),
                                        SubplotIndexWording::plotting);
    } else {
        index = utils_checkSeriesPlot(cell, entry.size, entry.dates, entry.linkedSubplotIdx);
    }
    LinkedSubplot& subplot = cell.linkedSubplot(static_cast<std::size_t>(index));
    subplot.addPlot(make(cell.resources(), subplot), entry.dates);
    m_resetByStart = false;
}

void Plotter::Impl::setTitle(std::string text, std::optional<TitleLabelSettings> settings) {
    if (settings) {
        utils_checkLabelSettings(*settings);
    }
    activeCell().setTitle(std::move(text), settings.value_or(TitleLabelSettings{}));
}

void Plotter::Impl::setXLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    if (settings) {
        utils_checkLabelSettings(*settings);
    }
    activeCell().setXLabel(std::move(text), settings.value_or(AxisLabelSettings{}));
}

void Plotter::Impl::setYLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    if (settings) {
        utils_checkLabelSettings(*settings);
    }
    activeCell().setYLabel(std::move(text), settings.value_or(AxisLabelSettings{}));
}

void Plotter::Impl::setLegend(LegendLabels labels, int linkedSubplotIdx, LegendSettings settings) {
    const std::size_t numLabels = std::visit([](const auto& v) { return v.size(); }, labels);
    RenderManager& cell = activeRenderManager();
    const int index = utils_checkSubplotIndex(linkedSubplotIdx, static_cast<int>(cell.numLinkedSubplots()));
    const std::size_t numPlots = cell.linkedSubplot(static_cast<std::size_t>(index)).plots().plots().size();
    if (numPlots != numLabels) {
        throw std::invalid_argument(fixed_messages::legendLabelCount(numLabels, numPlots));
    }
    if (const auto* items = std::get_if<std::vector<LegendItem>>(&labels)) {
        for (const LegendItem& item : *items) {
            utils_checkLegendItem(item);
        }
    }
    utils_checkLegendSettings(settings);
    activeCell().glWidget()->setLegend(std::move(labels), index, std::move(settings));
}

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

void Plotter::Impl::setKeyBinding(InputAction action, const InputBinding& binding) {
    m_configs.inputBindings.set(action, binding);
    // Cells made later copy the plotter's settings; those there now take the table too.
    for (const auto& [key, cell] : m_cells) {
        cell->configs().inputBindings = m_configs.inputBindings;
    }
}

void Plotter::Impl::setBackgroundColor(const std::vector<float>& color) {
    const glm::vec4 rgba = utils_rgbaFromVector(color);
    PlotWrapperWidget& cell = activeCell();
    cell.configs().backgroundColor = rgba;
    cell.setBackgroundColor(rgba);
}

void Plotter::Impl::setCameraSettings(const CameraSettings& settings, std::optional<int> linkedSubplotIdx) {
    utils_checkCameraSettings(settings);
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        BackendCameraSettings camera = subplot->cameraSettings();
        camera.options = settings;
        subplot->setCameraSettings(camera);
    }
}

void Plotter::Impl::pinYAxis(bool on, std::optional<int> linkedSubplotIdx) {
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->pinYAxis(on);
    }
}

void Plotter::Impl::linkYAxis(bool on) {
    activeRenderManager().view().linkYAxes = on;
    pinYAxis(false, std::nullopt);
}

void Plotter::Impl::setYLimits(std::optional<double> min, std::optional<double> max,
                               std::optional<int> linkedSubplotIdx) {
    // The limits are kept as floats: a double beyond float range would become infinite.
    const auto narrowed = [](std::optional<double> limit, const char* side) -> std::optional<float> {
        if (!limit) {
            return std::nullopt;
        }
        if (!(std::abs(*limit) <= std::numeric_limits<float>::max())) {
            throw std::invalid_argument(
                fmt::format("The y limit {} must be a finite number within float range, not {}.", side, *limit));
        }
        return static_cast<float>(*limit);
    };
    const std::optional<float> low = narrowed(min, "min");
    const std::optional<float> high = narrowed(max, "max");
    if (low && high && !(*low < *high)) {
        throw std::invalid_argument(fmt::format("The y limit min ({}) must be below the max ({}).", *low, *high));
    }
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->setYLimits(low, high);
    }
}

void Plotter::Impl::setYScale(YScale scale, std::optional<int> linkedSubplotIdx) {
    if (scale != YScale::linear && scale != YScale::log) {
        throw std::invalid_argument("The y scale must be YScale::linear or YScale::log.");
    }
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->setYScale(scale);
    }
}

void Plotter::Impl::setTimeZone(const std::string& zone) {
    const date::time_zone* found = nullptr;
    try {
        found = date::locate_zone(zone);
    } catch (const std::exception& e) {
        // The database's own words stop at a NUL in the name: they are escaped too.
        throw std::invalid_argument("The time zone " + utils_quoted(zone) + " is not in the time zone database (" +
                                    utils_escaped(e.what()) + ").");
    }
    activeRenderManager().xData().setTimeZone(zone == "UTC" ? nullptr : found);
}

std::vector<DrawnLine> Plotter::Impl::drawnLines(int linkedSubplotIdx) {
    return targetSubplot(linkedSubplotIdx).drawnLines();
}

void Plotter::Impl::addDrawnLine(const DrawnLine& line, int linkedSubplotIdx) {
    utils_checkDrawnLine(line);
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    if (subplot.drawnLineRenderers().size() >= LinkedSubplot::kMaxDrawnLines) {
        throw std::invalid_argument(fmt::format("A linked subplot holds at most {} drawn lines.",
                                                LinkedSubplot::kMaxDrawnLines));
    }
    subplot.addDrawnLine(line, activeCell().glWidget()->drawLineSettings());
}

void Plotter::Impl::addPriceLine(double price, const PriceLineSettings& settings, int linkedSubplotIdx) {
    const DrawnLine line{DrawnLineKind::price, 0.0, price, 0.0, 0.0, settings.label};
    utils_checkDrawnLine(line);
    checkStringIsValid(settings.label);
    BackendDrawLineSettings style = activeCell().glWidget()->drawLineSettings();
    if (settings.color) {
        style.color = utils_rgbaFromVector(*settings.color, ColorMessages::expansion);
    }
    if (settings.width) {
        utils_checkPositive("width", *settings.width);
        style.options.linewidth = *settings.width;
    }
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    if (subplot.drawnLineRenderers().size() >= LinkedSubplot::kMaxDrawnLines) {
        throw std::invalid_argument(fmt::format("A linked subplot holds at most {} drawn lines.",
                                                LinkedSubplot::kMaxDrawnLines));
    }
    activeCell();
    subplot.addDrawnLine(line, style, settings.dashed);
}

void Plotter::Impl::addDrawnLine(TimePoint from, double fromValue, TimePoint to, double toValue,
                                 int linkedSubplotIdx) {
    const SharedXData& xData = activeRenderManager().xData();
    const auto indexOf = [&](TimePoint t, const char* end) {
        const std::optional<int> index = xData.indexOf(t);
        if (!index) {
            throw std::invalid_argument(std::string("The drawn line's ") + end +
                                        " time point is not a datapoint of the x axis.");
        }
        return static_cast<double>(*index);
    };
    addDrawnLine({DrawnLineKind::trend, indexOf(from, "first"), fromValue, indexOf(to, "second"), toValue},
                 linkedSubplotIdx);
}

void Plotter::Impl::removeDrawnLine(std::size_t index, int linkedSubplotIdx) {
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    if (index >= subplot.drawnLineRenderers().size()) {
        throw std::invalid_argument(fmt::format("There is no drawn line {}: the linked subplot holds {}.", index,
                                                subplot.drawnLineRenderers().size()));
    }
    subplot.removeDrawnLine(index);
}

void Plotter::Impl::clearDrawnLines(std::optional<int> linkedSubplotIdx) {
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->clearDrawnLines();
    }
}

void Plotter::Impl::saveDrawnLines(const std::string& path) {
    const BackendDrawLineSettings defaults = activeCell().glWidget()->drawLineSettings();
    DrawnLinesFile::Contents contents;
    for (LinkedSubplot* subplot : targetSubplots(std::nullopt)) {
        SavedSubplot& saved = contents.emplace_back();
        for (const std::unique_ptr<DrawLine>& line : subplot->drawnLineRenderers()) {
            StyledLine& styled = saved.lines.emplace_back(StyledLine{line->record(), std::nullopt, std::nullopt, false});
            // Only a style of its own: the others follow the colour mode they are loaded in.
            if (line->color() != defaults.color) {
                styled.color = line->color();
            }
            if (line->width() != defaults.options.linewidth) {
                styled.width = line->width();
            }
            styled.dashed = line->dashed();
        }
        saved.hasAnnotations = true;
        if (const AnnotationLayer* layer = subplot->annotations()) {
            saved.annotations = layer->groups();
            saved.marks = layer->verticalMarks();
            saved.segments = layer->segments();
        }
    }
    DrawnLinesFile::save(path, contents, activeRenderManager().xData().times());
}

void Plotter::Impl::loadDrawnLines(const std::string& path) {
    const std::vector<LinkedSubplot*> subplots = targetSubplots(std::nullopt);
    const SharedXData& xData = activeRenderManager().xData();
    DrawnLinesFile::Limits limits;
    limits.subplots = subplots.size();
    limits.maxLines = LinkedSubplot::kMaxDrawnLines;
    limits.datapoints = static_cast<std::size_t>(std::max(0, subplots.front()->numDatapoints()));
    limits.indexOf = [&xData](TimePoint t) { return xData.indexOf(t); };
    DrawnLinesFile::Contents contents = DrawnLinesFile::load(path, limits);
    // Every style resolved and checked before anything changes.
    for (SavedSubplot& saved : contents) {
        for (AnnotationGroup& group : saved.annotations) {
            try {
                group.settings = m_configs.convertBackendAnnotationSettings(group.settings.options);
            } catch (const std::invalid_argument& e) {
                throw std::runtime_error("Cannot read drawn lines from " + utils_quoted(path) + ": " + e.what());
            }
        }
    }
    const BackendDrawLineSettings defaults = activeCell().glWidget()->drawLineSettings();
    for (std::size_t i = 0; i < contents.size(); ++i) {
        SavedSubplot& saved = contents[i];
        subplots[i]->clearDrawnLines();
        for (const StyledLine& styled : saved.lines) {
            BackendDrawLineSettings style = defaults;
            style.color = styled.color.value_or(defaults.color);
            style.options.linewidth = static_cast<float>(styled.width.value_or(defaults.options.linewidth));
            subplots[i]->addDrawnLine(styled.line, style, styled.dashed);
        }
        if (!saved.hasAnnotations) {
            continue;
        }
        subplots[i]->clearAnnotations();
        for (AnnotationGroup& group : saved.annotations) {
            subplots[i]->addAnnotations(std::move(group.entries), group.settings);
        }
        for (VerticalMark& mark : saved.marks) {
            subplots[i]->addVerticalMark(std::move(mark));
        }
        for (const AnnotationSegment& segment : saved.segments) {
            subplots[i]->addSegment(segment);
        }
    }
}

int Plotter::Impl::limitIndex(const XLimit& limit, const LinkedSubplot& first, int fallback, const char* what) {
    const std::string named = what;
    if (!limit) {
        return fallback;
    }
    const int last = first.numDatapoints() - 1;
    if (const int* index = std::get_if<int>(&*limit)) {
        if (*index < 0 || *index > last) {
            throw std::invalid_argument(named + " " + std::to_string(*index) +
                                        " is outside the datapoints of the plot (0 to " + std::to_string(last) + ").");
        }
        return *index;
    }
    const SharedXData& x = first.xData();
    std::optional<TimePoint> time;
    if (const auto* label = std::get_if<std::string>(&*limit)) {
        if (const std::optional<int> index = x.indexOf(*label)) {
            return *index;
        }
        // On a time axis, a date or time as written (ISO 8601).
        time = x.times() != nullptr ? SharedXData::parseIsoTime(*label) : std::nullopt;
        if (!time) {
            throw std::invalid_argument(named + " " + utils_quoted(*label) +
                                        (x.times() != nullptr ? " is not a date or time (ISO 8601: 2024-03-04, "
                                                                "2024-03-04T09:30)."
                                                              : " is not a label of the x axis."));
        }
    } else {
        time = std::get<TimePoint>(*limit);
    }
    if (x.times() == nullptr) {
        throw std::invalid_argument(named + " is a time point, but the x axis has no time points.");
    }
    // Its datapoint, or the first after it.
    if (const std::optional<int> index = x.firstAtOrAfter(*time)) {
        return *index;
    }
    throw std::invalid_argument(named + " " + date::format("%F %T", *time) +
                                " UTC lies after the last datapoint of the x axis.");
}

void Plotter::Impl::annotate(const XLimit& x, double y, std::string text, std::optional<AnnotationSettings> settings,
                             int linkedSubplotIdx) {
    if (!x) {
        throw std::invalid_argument("annotate: x names no datapoint.");
    }
    const LinkedSubplot& first = activeRenderManager().linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("annotate: the cell has no plot to annotate yet.");
    }
    const int index = limitIndex(x, first, 0, "The annotation's x");
    annotations(std::vector<int>{index}, std::vector<float>{static_cast<float>(y)}, {std::move(text)},
                std::move(settings), linkedSubplotIdx);
}

void Plotter::Impl::annotations(const std::variant<std::vector<int>, std::vector<TimePoint>>& xs,
                                const std::vector<float>& ys, const std::vector<std::string>& texts,
                                std::optional<AnnotationSettings> settings, int linkedSubplotIdx) {
    const BackendAnnotationSettings backend =
        m_configs.convertBackendAnnotationSettings(settings.value_or(AnnotationSettings{}));
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    const LinkedSubplot& first = activeRenderManager().linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("annotations: the cell has no plot to annotate yet.");
    }
    const std::size_t count = std::visit([](const auto& v) { return v.size(); }, xs);
    const bool atValue = backend.options.position == AnnotationPosition::atValue;
    if (texts.size() != count || (atValue && ys.size() != count)) {
        throw std::invalid_argument(fmt::format("annotations: {} x values, {} y values and {} texts; each annotation "
                                                "needs one of each (y only at its value).",
                                                count, ys.size(), texts.size()));
    }
    std::vector<AnnotationEntry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        const XLimit x = std::visit([i](const auto& v) -> XLimit { return v[i]; }, xs);
        entries[i].index = limitIndex(x, first, 0, "The annotation's x");
        if (atValue) {
            entries[i].value = ys[i];
            if (!std::isfinite(ys[i])) {
                throw std::invalid_argument(fmt::format("annotations: the y value of annotation {} is not a number.", i));
            }
        }
        checkStringIsValid(texts[i]);
        entries[i].text = texts[i];
    }
    activeCell();  // the context current for the layer's GL names
    subplot.addAnnotations(std::move(entries), backend);
}

void Plotter::Impl::addVerticalLine(const XLimit& x, const std::string& label, const VerticalLineSettings& settings,
                                    int linkedSubplotIdx) {
    const LinkedSubplot& first = activeRenderManager().linkedSubplot(0);
    if (!first.hasPlots() || !x) {
        throw std::runtime_error("addVerticalLine: the cell has no plot to mark yet, or x names no datapoint.");
    }
    checkStringIsValid(label);
    utils_checkPositive("width", settings.width);
    VerticalMark mark;
    mark.from = mark.to = limitIndex(x, first, 0, "The vertical line's x");
    mark.label = label;
    mark.color = m_configs.colorOrText(settings.color, 0.6f);
    mark.width = settings.width;
    mark.dashed = settings.dashed;
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    activeCell();
    subplot.addVerticalMark(std::move(mark));
}

void Plotter::Impl::shadeRange(const XLimit& from, const XLimit& to, const std::optional<std::vector<float>>& color,
                               const std::string& label, int linkedSubplotIdx) {
    const LinkedSubplot& first = activeRenderManager().linkedSubplot(0);
    if (!first.hasPlots() || !from || !to) {
        throw std::runtime_error("shadeRange: the cell has no plot to shade yet, or an end names no datapoint.");
    }
    checkStringIsValid(label);
    VerticalMark mark;
    mark.range = true;
    mark.from = limitIndex(from, first, 0, "The range's start");
    // An end between datapoints takes the last one before it.
    mark.to = viewIndex(to, first, 0);
    const SharedXData& x = first.xData();
    std::optional<TimePoint> end;
    if (const auto* time = std::get_if<TimePoint>(&*to)) {
        end = *time;
    } else if (const auto* text = std::get_if<std::string>(&*to); text && x.times() && !x.indexOf(*text)) {
        end = SharedXData::parseIsoTime(*text);
    }
    if (end && mark.to > 0 && (*x.times())[static_cast<std::size_t>(mark.to)] > *end) {
        --mark.to;
    }
    if (mark.to < mark.from) {
        throw std::invalid_argument(
            fmt::format("shadeRange: the range ends (datapoint {}) before it starts (datapoint {}).", mark.to,
                        mark.from));
    }
    mark.label = label;
    mark.color = color ? utils_rgbaFromVector(*color, ColorMessages::expansion) : glm::vec4(0.25f, 0.55f, 0.95f, 0.15f);
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    activeCell();
    subplot.addVerticalMark(std::move(mark));
}

void Plotter::Impl::clearAnnotations(std::optional<int> linkedSubplotIdx) {
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->clearAnnotations();
    }
}

void Plotter::Impl::addSegment(const XLimit& from, double fromValue, const XLimit& to, double toValue,
                               const std::optional<std::vector<float>>& color, double width, int linkedSubplotIdx) {
    const LinkedSubplot& first = activeRenderManager().linkedSubplot(0);
    if (!first.hasPlots() || !from || !to) {
        throw std::runtime_error("addSegment: the cell has no plot to draw on yet, or an end names no datapoint.");
    }
    const double lowest = std::numeric_limits<double>::lowest();
    utils_checkRange("fromValue", fromValue, lowest, std::numeric_limits<double>::max());
    utils_checkRange("toValue", toValue, lowest, std::numeric_limits<double>::max());
    utils_checkPositive("width", width);
    AnnotationSegment segment;
    segment.from = limitIndex(from, first, 0, "The segment's start");
    segment.to = limitIndex(to, first, 0, "The segment's end");
    segment.fromValue = fromValue;
    segment.toValue = toValue;
    segment.color = m_configs.colorOrText(color, 1.0f);
    segment.width = width;
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    activeCell();
    subplot.addSegment(segment);
}

std::vector<AnnotationItem> Plotter::Impl::listAnnotations(int linkedSubplotIdx) {
    const AnnotationLayer* layer = targetSubplot(linkedSubplotIdx).annotations();
    std::vector<AnnotationItem> items;
    if (layer == nullptr) {
        return items;
    }
    for (std::size_t i = 0; i < layer->size(); ++i) {
        const AnnotationEntry& entry = layer->entries()[i];
        const AnnotationPosition position = layer->settingsOf(i).options.position;
        items.push_back({AnnotationKind::text, entry.index, entry.index,
                         position == AnnotationPosition::atValue ? entry.value : 0.0, 0.0, position, entry.text});
    }
    for (const VerticalMark& mark : layer->verticalMarks()) {
        items.push_back({mark.range ? AnnotationKind::shadedRange : AnnotationKind::verticalLine, mark.from, mark.to, 0.0,
                         0.0, AnnotationPosition::atValue, mark.label});
    }
    for (const AnnotationSegment& segment : layer->segments()) {
        items.push_back({AnnotationKind::segment, segment.from, segment.to, segment.fromValue, segment.toValue,
                         AnnotationPosition::atValue, std::string()});
    }
    return items;
}

void Plotter::Impl::removeAnnotation(std::size_t index, int linkedSubplotIdx) {
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    const AnnotationLayer* layer = subplot.annotations();
    const std::size_t count =
        layer == nullptr ? 0 : layer->size() + layer->verticalMarks().size() + layer->segments().size();
    if (index >= count) {
        throw std::invalid_argument(
            fmt::format("There is no annotation {}: the linked subplot holds {}.", index, count));
    }
    activeCell();
    subplot.removeAnnotation(index);
}

void Plotter::Impl::setXLimits(const XLimit& min, const XLimit& max) {
    RenderManager& renderManager = activeRenderManager();
    const LinkedSubplot& first = renderManager.linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("Cannot set x limits before a plot is added: the x axis has no datapoints yet.");
    }
    const int low = limitIndex(min, first, 0);
    const int high = limitIndex(max, first, first.numDatapoints() - 1);
    if (low >= high) {
        throw std::invalid_argument("The x limits must be in order: the min (datapoint " + std::to_string(low) +
                                    ") must come before the max (datapoint " + std::to_string(high) + ").");
    }
    renderManager.view().xLimits = {static_cast<double>(low),
                                    max ? static_cast<double>(high) : std::numeric_limits<double>::infinity()};
    // The candles at both limits stand whole.
    for (const auto& subplot : renderManager.linkedSubplots()) {
        subplot->setXView(static_cast<double>(low) - 0.5, static_cast<double>(high) + 0.5);
    }
}

int Plotter::Impl::viewIndex(const XLimit& at, const LinkedSubplot& first, int fallback) {
    // A view may reach past the newest datapoint: it ends there.
    if (at && std::holds_alternative<TimePoint>(*at) && first.xData().times() != nullptr &&
        !first.xData().firstAtOrAfter(std::get<TimePoint>(*at))) {
        return first.numDatapoints() - 1;
    }
    return limitIndex(at, first, fallback);
}

void Plotter::Impl::setXView(const XLimit& from, const XLimit& to) {
    RenderManager& renderManager = activeRenderManager();
    const LinkedSubplot& first = renderManager.linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("Cannot set the x view before a plot is added: the x axis has no datapoints yet.");
    }
    const int low = viewIndex(from, first, 0);
    const int high = viewIndex(to, first, first.numDatapoints() - 1);
    if (low > high) {
        throw std::invalid_argument("The x view must be in order: its first datapoint (" + std::to_string(low) +
                                    ") must not come after its last (" + std::to_string(high) + ").");
    }
    // Within the x limits, if any: the candles at both ends whole.
    const auto limits = renderManager.view().xLimits.value_or(
        std::pair{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()});
    const double lo = std::max(static_cast<double>(low) - 0.5, limits.first - 0.5);
    const double hi = std::min(static_cast<double>(high) + 0.5, limits.second + 0.5);
    for (const auto& subplot : renderManager.linkedSubplots()) {
        subplot->setXView(lo, std::max(hi, lo + 1.0));
    }
    followView(m_activeSubKey, lo, std::max(hi, lo + 1.0));
    activeCell().glWidget()->update();
}

XView Plotter::Impl::xView() { return activeCell().glWidget()->xView(); }

void Plotter::Impl::setCrosshair(const XLimit& x, double y, int linkedSubplotIdx) {
    RenderManager& renderManager = activeRenderManager();
    const int idx = utils_checkSubplotIndex(linkedSubplotIdx, static_cast<int>(renderManager.numLinkedSubplots()));
    const LinkedSubplot& first = renderManager.linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("Cannot set the crosshair before a plot is added: the x axis has no datapoints yet.");
    }
    if (!x) {
        throw std::invalid_argument("The crosshair needs a datapoint: give an index, an x label or a time point.");
    }
    utils_checkRange("The crosshair's value", y, -3.0e38, 3.0e38);
    const int index = viewIndex(x, first, 0);
    activeCell().glWidget()->setCodeCrosshair(CentralOpenGlWidget::CodeCrosshair{idx, static_cast<double>(index), y});
    followCrosshair(m_activeSubKey, index);
}

void Plotter::Impl::clearCrosshair() {
    activeCell().glWidget()->setCodeCrosshair(std::nullopt);
    followCrosshair(m_activeSubKey, std::nullopt);
}

void Plotter::Impl::setAxisSettings(Axis axis, const AxisSettings& settings, std::optional<int> linkedSubplotIdx) {
    utils_checkAxisSettings(settings);
    const std::vector<LinkedSubplot*> targets = targetSubplots(linkedSubplotIdx);
    const BackendAxisSettings backend = activeCell().configs().convertToBackendAxisSettings(settings);
    for (LinkedSubplot* subplot : targets) {
        if (axis == Axis::x) {
            subplot->setXAxisSettings(backend);
        } else {
            subplot->setYAxisSettings(backend);
        }
    }
}

void Plotter::Impl::setCrosshairSettings(CrosshairSettings settings) {
    utils_checkCrosshairSettings(settings);
    activeCell().glWidget()->setCrosshairSettings(std::move(settings));
}

void Plotter::Impl::setHoverValueSettings(HoverValueSettings settings) {
    utils_checkHoverValueSettings(settings);
    activeCell().glWidget()->setHoverValueSettings(std::move(settings));
}

void Plotter::Impl::setDrawLineSettings(DrawLineSettings settings) {
    utils_checkDrawLineSettings(settings);
    activeCell().glWidget()->setDrawLineSettings(std::move(settings));
}

}  // namespace kestrel
