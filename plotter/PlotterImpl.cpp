#include "plotter/PlotterImpl.h"

#include "config/ColorUtils.h"
#include "plotter/ArgumentChecks.h"
#include "plotter/DrawnLinesFile.h"
#include "plotter/PngExport.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/EglContext.h"
#include "widgets/PlotWrapperWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>

#include <date/tz.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace {

PlotOptions plotOptionsFrom(const PlotterArgs& a) {
    return {a.colorMode, a.axisTickLabelFont, a.axisTickLabelFontSize, a.axisRight,
            a.widthMarginSize, a.heightMarginSize, a.width, a.height, a.xPadding};
}

char kEmptyArgument[] = "";
char kPlatformFlag[] = "-platform";

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Qt's platforms in the order to try them: the host's choice, or the display servers that
// are set; offscreen last, so that a missing or unreachable display leaves a plotter that
// draws off-screen instead of Qt ending the process.
std::string platformChoice() {
    std::string platforms;
    if (isSet("QT_QPA_PLATFORM")) {
        platforms = std::string(std::getenv("QT_QPA_PLATFORM")) + ";";
    } else {
        if (isSet("WAYLAND_DISPLAY")) {
            platforms += "wayland;";
        }
        if (isSet("DISPLAY")) {
            platforms += "xcb;";
        }
    }
    return platforms + "offscreen";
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

int& Plotter::Impl::checkedArgc(int& argc) {
    // Each plotter owns its application object, and Qt allows one per process.
    if (QCoreApplication::instance() != nullptr) {
        throw std::runtime_error(
            "A Plotter already exists in this process (or another Qt application object does); "
            "only one Plotter may exist at a time.");
    }
    return argc;
}

void Plotter::Impl::checkArgs(const PlotterArgs& args) {
    // Qt and the GL surface need a window of some size, and no GL texture is wider than 16384.
    utils_checkRange("The window width", args.width, 16, 16384);
    utils_checkRange("The window height", args.height, 16, 16384);
    utils_checkRange("antiAliasingSamples", args.antiAliasingSamples, 0, 16);
    utils_checkFont(args.axisTickLabelFont);
    if (args.colorMode != ColorMode::light && args.colorMode != ColorMode::dark) {
        throw std::invalid_argument("Invalid color mode.");
    }
    utils_checkFontSize("axisTickLabelFontSize", args.axisTickLabelFontSize);
    utils_checkRange("widthMarginSize", args.widthMarginSize, 0, args.width / 2);
    utils_checkRange("heightMarginSize", args.heightMarginSize, 0, args.height / 2);
    utils_checkRange("xPadding", args.xPadding, 0.5, 1e6);
}

Plotter::Impl::Impl(PlotterArgs args)
    : m_platforms(platformChoice()),
      m_argc(3),
      m_argv{kEmptyArgument, kPlatformFlag, m_platforms.data(), nullptr},
      m_app(checkedArgc(m_argc), m_argv.data()),
      m_headless(!platformHasOpenGl()),
      m_configs(plotOptionsFrom(args)),
      m_args(args) {
    if (m_headless) {
        // Fails here, naming what is missing, rather than at the first plotting call.
        const EglContext probe;
    }
    m_cells.max_load_factor(1.0f);
    setupWindow();
}

Plotter::Impl::~Impl() {
    if (m_mainWindow) {
        delete m_mainWindow.data();
    }
    // Input the window system queued for this application (the pointer moved over a window)
    // names devices that end with it: drained now, it cannot reach the next plotter's.
    QCoreApplication::processEvents();
    QCoreApplication::quit();
}

PlotWrapperWidget* Plotter::Impl::createCell() {
    return new PlotWrapperWidget(m_mainWindow.data(), m_configs, m_headless);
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

void Plotter::Impl::start() {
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
    QApplication::exec();
    m_running = false;
    // A frame that failed ended the event loop; its error is the call's.
    std::exception_ptr error;
    for (const auto& [key, cell] : m_cells) {
        if (std::exception_ptr failed = cell->glWidget()->takeRenderError(); failed && !error) {
            error = failed;
        }
    }

    m_cells.clear();
    delete m_mainWindow.data();
    m_activeSubKey = {0, 0};
    setupWindow();
    if (error) {
        std::rethrow_exception(error);
    }
}

void Plotter::Impl::stop() {
    if (m_running) {
        QCoreApplication::quit();
    }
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
        throw std::runtime_error("Cannot activate subplot at row: " + std::to_string(row) +
                                 ", col: " + std::to_string(col) + ", it does not exist.");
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

void Plotter::Impl::updateSeries(const std::vector<std::vector<const float*>>& plots, std::size_t size,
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
    checkSeriesLength(size);
    const auto held = static_cast<std::size_t>(subplot.numDatapoints());
    if (size < held) {
        throw std::invalid_argument(
            fmt::format("A series cannot shrink: the linked subplot holds {} datapoints, not {}.", held, size));
    }
    if (changedFrom > held) {
        throw std::invalid_argument(fmt::format(
            "changedFrom {} lies past the {} datapoints the linked subplot held.", changedFrom, held));
    }
    for (std::size_t p = 0; p < plots.size(); ++p) {
        const std::size_t takes = existing[p]->seriesArrays();
        if (plots[p].size() != takes) {
            throw std::invalid_argument(
                fmt::format("Plot {} takes {} arrays, not {}.", p, takes, plots[p].size()));
        }
        for (std::size_t a = 0; a < takes; ++a) {
            utils_checkSeriesPointer(fmt::format("Array {} of plot {}", a, p).c_str(), plots[p][a], size);
        }
        if (takes == 4) {
            utils_checkCandlesConsistent(
                {{plots[p][0], size}, {plots[p][1], size}, {plots[p][2], size}, {plots[p][3], size}}, changedFrom);
        }
    }
    const int dateType = subplot.xData().getDateType();
    if (dates) {
        checkDates(*dates, size, changedFrom);
        const int given = dates->index() == 0 ? SharedXData::string : SharedXData::timePoint;
        if (dateType != SharedXData::index && given != dateType) {
            throw std::invalid_argument(dateType == SharedXData::string
                                            ? "Dates are already set with string labels. Cannot now set a "
                                              "timepoint vector as dates."
                                            : "Dates are already set with timepoint labels. Cannot now set a "
                                              "string vector as dates.");
        }
    } else if (dateType != SharedXData::index && size != held) {
        throw std::invalid_argument(fmt::format(
            "The x axis has labels: updateSeries must be given the labels of all {} datapoints.", size));
    }

    subplot.updateSeries(plots, size, changedFrom, dates);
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
            std::cerr << "A timer callback threw, and its timer stopped: " << e.what() << std::endl;
        }
    });
    timer->start(intervalMs);
}

QImage Plotter::Impl::renderCell(int row, int col, int scale) {
    utils_checkRange("scale", scale, 1, 4);
    checkActiveSubplotExists(row, col);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return utils_renderWidget(*m_cells.at({row, col}), scale);
}

QImage Plotter::Impl::renderWindow(int scale) {
    utils_checkRange("scale", scale, 1, 4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return utils_renderWidget(*m_mainWindow, scale);
}

LinkedSubplot& Plotter::Impl::targetSubplot(int linkedSubplotIdx) { return activeCell().linkedSubplot(linkedSubplotIdx); }

void Plotter::Impl::throwExpectionForFailedPlotChecks(std::size_t size, const Dates& dates, int linkedSubplotIdx) {
    // Views on an empty series would have nothing to read.
    if (size == 0) {
        throw std::invalid_argument("Cannot plot an empty series: at least one datapoint is required.");
    }
    checkSeriesLength(size);
    const int count = static_cast<int>(activeRenderManager().numLinkedSubplots());
    if (linkedSubplotIdx >= count) {
        throw std::invalid_argument("linkedSubplotIdx: " + std::to_string(linkedSubplotIdx) +
                                    "is larger than the number of plots: " + std::to_string(count));
    }
    if (dates) {
        checkDates(*dates, size, 0);
    }
    // Linked subplots share one x axis: every series of the cell has a datapoint per x value.
    for (const auto& plotted : activeRenderManager().linkedSubplots()) {
        if (plotted->hasPlots()) {
            const int existing = plotted->numDatapoints();
            if (static_cast<std::size_t>(existing) != size) {
                throw std::invalid_argument("ySize: " + std::to_string(size) +
                                            " does not match the number of datapoints on the plot " +
                                            std::to_string(existing) +
                                            ". All plots must have the same number of data points.");
            }
            break;
        }
    }
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    if (!dates) {
        return;
    }
    const int dateType = subplot.xData().getDateType();
    const bool givenStrings = dates->index() == 0;
    // Plots that share the axis' own x values replace nothing: no warning for them.
    if (subplot.xData().holds(*dates)) {
        return;
    }
    if (givenStrings && dateType == SharedXData::string) {
        std::cerr << "Warning: string dates already exist on the plot. Dates will be updated." << std::endl;
    } else if (givenStrings && dateType == SharedXData::timePoint) {
        throw std::invalid_argument(
            "Dates are already set with timepoint labels. Cannot now set a string vector as dates.");
    } else if (!givenStrings && dateType == SharedXData::timePoint) {
        std::cerr << "Warning: timepoint dates already exist on the plot. Dates will be updated." << std::endl;
    } else if (!givenStrings && dateType == SharedXData::string) {
        throw std::invalid_argument(
            "Dates are already set with string labels. Cannot now set a timepoint vector as dates.");
    }
}

void Plotter::Impl::checkDates(const Dates::value_type& dates, std::size_t size, std::size_t changedFrom) {
    const std::size_t numDates = std::visit([](const auto& ref) { return ref.get().size(); }, dates);
    if (numDates != size) {
        throw std::invalid_argument("Size of dates: " + std::to_string(numDates) +
                                    " is different from the data size: " + std::to_string(size));
    }
    if (dates.index() != 1) {
        return;
    }
    // Equal neighbours are fine (ticks share timestamps); the ones before changedFrom were
    // checked when they came.
    const std::vector<TimePoint>& times = std::get<1>(dates).get();
    const auto from = times.begin() + static_cast<std::ptrdiff_t>(changedFrom == 0 ? 0 : changedFrom - 1);
    const auto back = std::is_sorted_until(from, times.end());
    if (back != times.end()) {
        const auto i = static_cast<std::size_t>(back - times.begin());
        throw std::invalid_argument(fmt::format("Time points must not go backwards: datapoint {} ({}) comes before "
                                                "datapoint {} ({}).",
                                                i, date::format("%F %T", times[i]), i - 1,
                                                date::format("%F %T", times[i - 1])));
    }
}

void Plotter::Impl::checkSeriesLength(std::size_t size) {
    // Datapoints are addressed by int and drawn with 32-bit GL counts.
    if (size > static_cast<std::size_t>(kMaxDatapoints)) {
        throw std::invalid_argument("A series of " + std::to_string(size) + " datapoints is longer than the " +
                                    std::to_string(kMaxDatapoints) + " a plot can hold.");
    }
}

void Plotter::Impl::throwExpectionOnInvalidColor(const std::vector<float>& color) {
    utils_rgbaFromVector(color, ColorMessages::operation);
}

void Plotter::Impl::throwExpectionOnInvalidColorOptional(const std::optional<std::vector<float>>& color) {
    if (color) {
        throwExpectionOnInvalidColor(*color);
    }
}

void Plotter::Impl::line(const float* y, std::size_t size, Dates dates, std::optional<LineSettings> settings,
                         int linkedSubplotIdx) {
    throwExpectionForFailedPlotChecks(size, dates, linkedSubplotIdx);
    utils_checkSeriesPointer("y", y, size);
    BackendLineSettings backend(settings.value_or(LineSettings{}));
    utils_checkPositive("The line width", backend.options.width);
    utils_checkPositive("The miter limit", backend.options.miterLimit);
    targetSubplot(linkedSubplotIdx).line({y, size}, dates, std::move(backend));
}

void Plotter::Impl::candlestick(const float* open, std::size_t openSize, const float* high, std::size_t highSize,
                                const float* low, std::size_t lowSize, const float* close, std::size_t closeSize,
                                Dates dates, std::optional<CandlestickSettings> settings, int linkedSubplotIdx) {
    if (openSize != highSize || openSize != lowSize || openSize != closeSize) {
        throw std::invalid_argument("Candlestick open, high, low, close vectors are not all the same size.");
    }
    throwExpectionForFailedPlotChecks(openSize, dates, linkedSubplotIdx);
    for (const auto& [name, series] : {std::pair{"open", open}, {"high", high}, {"low", low}, {"close", close}}) {
        utils_checkSeriesPointer(name, series, openSize);
    }
    BackendCandlestickSettings backend(settings.value_or(CandlestickSettings{}), ColorMessages::operation);
    const CandlestickSettings& s = backend.options;
    utils_checkRange("The candlestick mode", static_cast<int>(s.mode), 0, 4);
    utils_checkRange("candleWidthRatio", s.candleWidthRatio, 0.01, 1.0);
    utils_checkRange("capWidthRatio", s.capWidthRatio, 0.0, 1.0);
    utils_checkPositive("The line mode line width", s.lineModeLinewidth);
    utils_checkPositive("The line mode miter limit", s.lineModeMiterLimit);
    const OhlcSeries series{{open, openSize}, {high, highSize}, {low, lowSize}, {close, closeSize}};
    utils_checkCandlesConsistent(series);
    targetSubplot(linkedSubplotIdx).candlestick(series, dates, std::move(backend));
}

void Plotter::Impl::bar(const float* y, std::size_t size, Dates dates, std::optional<BarSettings> settings,
                        int linkedSubplotIdx) {
    throwExpectionForFailedPlotChecks(size, dates, linkedSubplotIdx);
    utils_checkSeriesPointer("y", y, size);
    BackendBarSettings backend(settings.value_or(BarSettings{}), ColorMessages::operation);
    utils_checkRange("widthRatio", backend.options.widthRatio, 0.01, 1.0);
    if (backend.options.minValue) {
        utils_checkRange("minValue", *backend.options.minValue, -3.0e38, 3.0e38);
    }
    targetSubplot(linkedSubplotIdx).bar({y, size}, dates, std::move(backend));
}

void Plotter::Impl::scatter(const ScatterX& x, const float* y, std::size_t ySize,
                            std::optional<ScatterSettings> settings, int linkedSubplotIdx) {
    const int shape = static_cast<int>(settings.value_or(ScatterSettings{}).shape);
    if (shape < 0 || shape > 3) {
        throw std::invalid_argument("Invalid scatter shape: " + std::to_string(shape) +
                                    ". It must be circle, triangleUp, triangleDown or cross.");
    }
    BackendScatterSettings backend(settings.value_or(ScatterSettings{}));
    utils_checkSeriesPointer("y", y, ySize);
    utils_checkPositive("markerSizeFixed", backend.options.markerSizeFixed);
    utils_checkPositive("markerSizeFree", backend.options.markerSizeFree);

    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    if (!subplot.hasPlots()) {
        throw std::runtime_error("`scatter` cannot be the first plot. It must be overlaid onto another plot.");
    }
    const int dateType = subplot.xData().getDateType();
    const char* const prefix = "The x-axis data must always be string, index or chrono timepoint. Currently it is ";
    if (x.index() == 1 && dateType != SharedXData::string) {
        throw std::runtime_error(std::string(prefix) + (dateType == SharedXData::index ? "an index" : "timepoint") +
                                 ", but string data was passed.");
    }
    if (x.index() == 2 && dateType != SharedXData::timePoint) {
        throw std::runtime_error(std::string(prefix) + (dateType == SharedXData::index ? "an index" : "string") +
                                 ", but timepoint data was passed.");
    }

    // Every point needs a y value and a place on the x axis; checked here so that a bad
    // call changes nothing.
    const std::size_t xSize = std::visit(
        [](const auto& v) -> std::size_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, StdPtrVector<int>>) {
                return v.size;
            } else {
                return v.get().size();
            }
        },
        x);
    checkSeriesLength(ySize);
    if (ySize < xSize) {
        throw std::invalid_argument("Scatter has " + std::to_string(xSize) + " x values but only " +
                                    std::to_string(ySize) + " y values.");
    }
    if (const auto* indices = std::get_if<StdPtrVector<int>>(&x)) {
        const int numDatapoints = subplot.numDatapoints();
        for (std::uint64_t j = 0; j < indices->size; ++j) {
            const int index = indices->data[j];
            if (index < 0 || index >= numDatapoints) {
                throw std::invalid_argument("Scatter x index " + std::to_string(index) +
                                            " is outside the datapoints of the subplot (0 to " +
                                            std::to_string(numDatapoints - 1) + ").");
            }
        }
    }
    subplot.scatter(x, {y, ySize}, std::move(backend));
}

void Plotter::Impl::setTitle(std::string text, std::optional<TitleLabelSettings> settings) {
    if (settings) {
        throwExpectionOnInvalidColorOptional(settings->color);
        utils_checkFontSize("The label font size", settings->fontSize);
    }
    activeCell().setTitle(std::move(text), settings.value_or(TitleLabelSettings{}));
}

void Plotter::Impl::setXLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    if (settings) {
        throwExpectionOnInvalidColorOptional(settings->color);
        utils_checkFontSize("The label font size", settings->fontSize);
    }
    activeCell().setXLabel(std::move(text), settings.value_or(AxisLabelSettings{}));
}

void Plotter::Impl::setYLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    if (settings) {
        throwExpectionOnInvalidColorOptional(settings->color);
        utils_checkFontSize("The label font size", settings->fontSize);
    }
    activeCell().setYLabel(std::move(text), settings.value_or(AxisLabelSettings{}));
}

void Plotter::Impl::setLegend(LegendLabels labels, int linkedSubplotIdx, LegendSettings settings) {
    const std::size_t numLabels = std::visit([](const auto& v) { return v.size(); }, labels);
    PlotWrapperWidget& cell = activeCell();
    const int count = static_cast<int>(cell.glWidget()->renderManager()->numLinkedSubplots());
    if (linkedSubplotIdx >= count) {
        throw std::invalid_argument("The `linkedSubplotIdx`: " + std::to_string(linkedSubplotIdx) +
                                    " is larger than the number of plots: " + std::to_string(count));
    }
    const std::size_t numPlots = cell.linkedSubplot(linkedSubplotIdx).plots().plots().size();
    if (numPlots != numLabels) {
        throw std::invalid_argument(
            "The number of labels in the legend being set must equal the number of plots. \nThere are " +
            std::to_string(numLabels) + " labels, but " + std::to_string(numPlots) + " plots.");
    }
    if (const auto* items = std::get_if<std::vector<LegendItem>>(&labels)) {
        for (const LegendItem& item : *items) {
            throwExpectionOnInvalidColor(item.leftColor);
            throwExpectionOnInvalidColor(item.rightColor);
        }
    }
    throwExpectionOnInvalidColorOptional(settings.fontColor);
    throwExpectionOnInvalidColor(settings.boxColor);
    // The legend is built in the next frame: whatever would fail there is refused now.
    utils_checkFont(settings.font);
    utils_checkFontSize("The legend font size", settings.fontSize);
    utils_checkRange("The legend position", static_cast<int>(settings.position), 0, 1);
    utils_checkPositive("legendSizeScalar", settings.legendSizeScalar);
    for (const auto& [name, value] :
         {std::pair{"xBoxPad", settings.xBoxPad}, {"yBoxPad", settings.yBoxPad}, {"lineWidth", settings.lineWidth},
          {"lineHeight", settings.lineHeight}, {"xLinePadLeft", settings.xLinePadLeft},
          {"xLinePadRight", settings.xLinePadRight}, {"xTextPadRight", settings.xTextPadRight},
          {"yInterItemPad", settings.yInterItemPad}, {"yItemPad", settings.yItemPad}}) {
        utils_checkNonNegative(name, value);
    }
    const int index = cell.accountForNegativeIdx(linkedSubplotIdx);
    cell.glWidget()->setLegend(std::move(labels), index, std::move(settings));
}

std::vector<LinkedSubplot*> Plotter::Impl::targetSubplots(std::optional<int> linkedSubplotIdx) {
    PlotWrapperWidget& cell = activeCell();
    if (linkedSubplotIdx) {
        return {&cell.linkedSubplot(*linkedSubplotIdx)};
    }
    std::vector<LinkedSubplot*> all;
    for (const auto& subplot : cell.glWidget()->renderManager()->linkedSubplots()) {
        all.push_back(subplot.get());
    }
    return all;
}

void Plotter::Impl::setBackgroundColor(const std::vector<float>& color) {
    const glm::vec4 rgba = utils_rgbaFromVector(color);
    PlotWrapperWidget& cell = activeCell();
    cell.configs().backgroundColor = rgba;
    cell.setBackgroundColor(rgba);
}

void Plotter::Impl::setCameraSettings(const CameraSettings& settings, std::optional<int> linkedSubplotIdx) {
    for (const auto& [name, value] :
         {std::pair{"keyZoomSpeed", settings.keyZoomSpeed}, {"mouseZoomSpeed", settings.mouseZoomSpeed},
          {"keyPanSpeed", settings.keyPanSpeed}, {"mousePanSpeed", settings.mousePanSpeed},
          {"wheelSpeed", settings.wheelSpeed}}) {
        utils_checkPositive(name, value);
    }
    utils_checkRange("yFitHeadroom", settings.yFitHeadroom, 0.0, 1.0);
    utils_checkRange("yFitHeadroomPixels", settings.yFitHeadroomPixels, 0.0, 1000.0);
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
        throw std::invalid_argument("The time zone \"" + zone + "\" is not in the time zone database (" +
                                    e.what() + ").");
    }
    activeRenderManager().xData().setTimeZone(zone == "UTC" ? nullptr : found);
}

std::vector<DrawnLine> Plotter::Impl::drawnLines(int linkedSubplotIdx) {
    return activeCell().linkedSubplot(linkedSubplotIdx).drawnLineRecords();
}

void Plotter::Impl::addDrawnLine(const DrawnLine& line, int linkedSubplotIdx) {
    if (line.kind != DrawnLineKind::trend && line.kind != DrawnLineKind::price) {
        throw std::invalid_argument("A drawn line's kind must be DrawnLineKind::trend or DrawnLineKind::price.");
    }
    for (const auto& [name, value] :
         {std::pair{"x0", line.x0}, {"y0", line.y0}, {"x1", line.x1}, {"y1", line.y1}}) {
        if (!std::isfinite(value)) {
            throw std::invalid_argument(fmt::format("A drawn line's {} must be a finite number, not {}.", name, value));
        }
    }
    PlotWrapperWidget& cell = activeCell();
    LinkedSubplot& subplot = cell.linkedSubplot(linkedSubplotIdx);
    if (subplot.drawLines().size() >= LinkedSubplot::kMaxDrawnLines) {
        throw std::invalid_argument(fmt::format("A linked subplot holds at most {} drawn lines.",
                                                LinkedSubplot::kMaxDrawnLines));
    }
    subplot.addDrawnLine(line, cell.glWidget()->drawLineSettings());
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
    LinkedSubplot& subplot = activeCell().linkedSubplot(linkedSubplotIdx);
    if (index >= subplot.drawLines().size()) {
        throw std::invalid_argument(fmt::format("There is no drawn line {}: the linked subplot holds {}.", index,
                                                subplot.drawLines().size()));
    }
    subplot.removeDrawnLine(index);
}

void Plotter::Impl::clearDrawnLines(std::optional<int> linkedSubplotIdx) {
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->clearDrawnLines();
    }
}

void Plotter::Impl::saveDrawnLines(const std::string& path) {
    DrawnLinesFile::Lines lines;
    for (LinkedSubplot* subplot : targetSubplots(std::nullopt)) {
        lines.push_back(subplot->drawnLineRecords());
    }
    DrawnLinesFile::save(path, lines);
}

void Plotter::Impl::loadDrawnLines(const std::string& path) {
    const std::vector<LinkedSubplot*> subplots = targetSubplots(std::nullopt);
    const DrawnLinesFile::Lines lines = DrawnLinesFile::load(path, subplots.size(), LinkedSubplot::kMaxDrawnLines);
    const BackendDrawLineSettings settings = activeCell().glWidget()->drawLineSettings();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        subplots[i]->clearDrawnLines();
        for (const DrawnLine& line : lines[i]) {
            subplots[i]->addDrawnLine(line, settings);
        }
    }
}

int Plotter::Impl::limitIndex(const XLimit& limit, const LinkedSubplot& first, int fallback) {
    if (!limit) {
        return fallback;
    }
    const int last = first.numDatapoints() - 1;
    if (const int* index = std::get_if<int>(&*limit)) {
        if (*index < 0 || *index > last) {
            throw std::invalid_argument("The x limit " + std::to_string(*index) +
                                        " is outside the datapoints of the plot (0 to " + std::to_string(last) + ").");
        }
        return *index;
    }
    if (const auto* label = std::get_if<std::string>(&*limit)) {
        if (const std::optional<int> index = first.xData().indexOf(*label)) {
            return *index;
        }
        throw std::invalid_argument("The x limit \"" + *label + "\" is not a label of the x axis.");
    }
    if (const std::optional<int> index = first.xData().indexOf(std::get<TimePoint>(*limit))) {
        return *index;
    }
    throw std::invalid_argument("The x limit " + std::to_string(std::get<TimePoint>(*limit).time_since_epoch().count()) +
                                " (microseconds since the epoch) is not a time point of the x axis.");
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
    renderManager.view().xLimits = {static_cast<double>(low), static_cast<double>(high)};
    // The candles at both limits stand whole.
    for (const auto& subplot : renderManager.linkedSubplots()) {
        subplot->setXView(static_cast<double>(low) - 0.5, static_cast<double>(high) + 0.5);
    }
}

void Plotter::Impl::setAxisSettings(Axis axis, const AxisSettings& settings, std::optional<int> linkedSubplotIdx) {
    if (settings.minNumTicks <= 0) {
        throw std::invalid_argument("minNumTicks must be bigger than 0.");
    }
    if (settings.maxNumTicks > AxesObject::kMaxNumTicks) {
        throw std::invalid_argument("maxNumTicks cannot be bigger than " + std::to_string(AxesObject::kMaxNumTicks) +
                                    ".");
    }
    if (settings.minNumTicks > settings.maxNumTicks) {
        throw std::invalid_argument("minNumTicks (" + std::to_string(settings.minNumTicks) +
                                    ") cannot be bigger than maxNumTicks (" + std::to_string(settings.maxNumTicks) + ").");
    }
    throwExpectionOnInvalidColorOptional(settings.gridlineColor);
    throwExpectionOnInvalidColorOptional(settings.axisColor);
    throwExpectionOnInvalidColorOptional(settings.fontColor);
    if (settings.tickLabelDecimalPlaces) {
        utils_checkRange("tickLabelDecimalPlaces", *settings.tickLabelDecimalPlaces, 0, 10);
    }
    utils_checkRange("initNumTicks", settings.initNumTicks, 1, AxesObject::kMaxNumTicks);
    for (const auto& [name, value] :
         {std::pair{"tickLinewidth", settings.tickLinewidth}, {"tickSize", settings.tickSize},
          {"gridlineWidth", settings.gridlineWidth}, {"axisLinewidth", settings.axisLinewidth}}) {
        utils_checkNonNegative(name, value);
    }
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
    // Checked here: the first hover would otherwise meet it.
    utils_checkFont(settings.font);
    utils_checkFontSize("The crosshair font size", settings.fontSize);
    utils_checkPositive("The crosshair line width", settings.linewidth);
    throwExpectionOnInvalidColorOptional(settings.lineColor);
    throwExpectionOnInvalidColorOptional(settings.backgroundColor);
    throwExpectionOnInvalidColorOptional(settings.fontColor);
    activeCell().glWidget()->setCrosshairSettings(std::move(settings));
}

void Plotter::Impl::setHoverValueSettings(HoverValueSettings settings) {
    utils_checkFont(settings.font);
    utils_checkRange("The hover value display mode", static_cast<int>(settings.displayMode), 0, 2);
    utils_checkFontSize("The hover value font size", settings.fontSize);
    throwExpectionOnInvalidColorOptional(settings.fontColor);
    throwExpectionOnInvalidColorOptional(settings.backgroundColor);
    throwExpectionOnInvalidColorOptional(settings.borderColor);
    activeCell().glWidget()->setHoverValueSettings(std::move(settings));
}

void Plotter::Impl::setDrawLineSettings(DrawLineSettings settings) {
    utils_checkPositive("The drawn line width", settings.linewidth);
    throwExpectionOnInvalidColorOptional(settings.color);
    activeCell().glWidget()->setDrawLineSettings(std::move(settings));
}
