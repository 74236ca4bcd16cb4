#include "plotter/Plotter.h"

#include "charts/plots/BarPlot.h"
#include "charts/plots/CandlestickPlot.h"
#include "charts/plots/FillPlot.h"
#include "charts/plots/LinePlot.h"
#include "charts/plots/ScatterPlot.h"
#include "config/ArgumentChecks.h"
#include "plotter/ApplicationHost.h"
#include "plotter/CandleCsvReader.h"
#include "plotter/PlotterImpl.h"
#include "plotter/PngExport.h"
#include "plotter/SeriesChecks.h"
#include "plotter/SettingsChecks.h"
#include "scene/SharedXData.h"
#include "config/FixedMessages.h"
#include "config/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace kestrel {

namespace {

// Markers at x over the subplot's series: they take its x axis' kind of x values.
PlotMaker scatterMaker(ScatterX x, const float* y, std::size_t ySize, std::optional<ScatterSettings> settings) {
    return [=](ContextResources& resources, const LinkedSubplot& subplot) {
        utils_checkSeriesPointer("y", y, ySize);
        utils_checkScatterX(subplot, x, ySize);
        return std::make_unique<ScatterPlot>(resources, settings.value_or(ScatterSettings{}),
                                             subplot.xData().scatterIndices(x),
                                             StdPtrVector<float>{y, ySize});
    };
}

}  // namespace

template <class Work>
decltype(auto) Plotter::run(Work&& work) {
    if (!m_impl) {
        throw std::runtime_error("This Plotter is closed: make a new one.");
    }
    Impl& impl = *m_impl;
    return impl.host().run([&] { return work(impl); });
}

Plotter::Plotter(std::optional<PlotterArgs> args) {
    const PlotterArgs checked = args.value_or(PlotterArgs{});
    utils_checkPlotterArgs(checked);
    const std::shared_ptr<ApplicationHost> host = ApplicationHost::acquire();
    m_impl = host->run([&] { return std::make_unique<Impl>(checked, host); });
}

Plotter::~Plotter() {
    if (!m_impl) {
        return;
    }
    if (m_impl->running()) {
        utils_report(MessageKind::error, "A Plotter was destroyed while start() showed its window; it is left as it is.");
        static_cast<void>(m_impl.release());
        return;
    }
    closeImpl();
}

void Plotter::close() {
    if (m_impl && run([](Impl& impl) { return impl.running(); })) {
        throw std::runtime_error("close() was called while start() shows the window: stop() ends it first.");
    }
    closeImpl();
}

void Plotter::closeImpl() {
    if (!m_impl) {
        return;
    }
    // Held here, the application outlives the chart even when it was the last one.
    const std::shared_ptr<ApplicationHost> host = m_impl->sharedHost();
    if (host->inherited()) {
        // The parent process' chart: its windows and contexts are not this process' to end.
        static_cast<void>(m_impl.release());
        return;
    }
    try {
        host->run([&] { m_impl.reset(); });
    } catch (const std::exception& e) {
        utils_report(MessageKind::error, std::string("A Plotter could not be closed, and its memory stays: ") + e.what());
        static_cast<void>(m_impl.release());
    }
}

bool Plotter::closed() const { return m_impl == nullptr; }

void Plotter::setWaitHook(std::function<std::function<void()>()> release) {
    ApplicationHost::setWaitHook(std::move(release));
}

void Plotter::setMessageHandler(std::function<void(MessageKind, const std::string&)> handler) {
    utils_setMessageHandler(std::move(handler));
}

void Plotter::start(bool keep) { run([&](Impl& impl) { return impl.start(keep); }); }

void Plotter::stop() { run([&](Impl& impl) { return impl.stop(); }); }

std::string Plotter::serve(std::optional<ServeSettings> settings) {
    return run([&](Impl& impl) { return impl.serve(settings.value_or(ServeSettings{})); });
}

void Plotter::serveForever() { run([&](Impl& impl) { return impl.serveForever(); }); }

void Plotter::stopServing() { run([&](Impl& impl) { return impl.stopServing(); }); }

ServeStats Plotter::serveStats() {
    return run([&](Impl& impl) {
        const ChartServer* server = impl.server();
        return server == nullptr ? ServeStats{}
                                 : ServeStats{server->url(), server->clients(), server->framesSent(), server->bytesSent()};
    });
}

bool Plotter::runsOnLibraryThread() const {
    if (!m_impl) {
        throw std::runtime_error("This Plotter is closed: make a new one.");
    }
    return m_impl->host().onOwnThread();
}

void Plotter::processEvents(int milliseconds) {
    utils_checkRange("milliseconds", milliseconds, 0, 60'000);
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || app->thread() != QThread::currentThread()) {
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void Plotter::addSubplot(int row, int col, int rowSpan, int colSpan) { run([&](Impl& impl) { return impl.addSubplot(row, col, rowSpan, colSpan); }); }

void Plotter::setActiveSubplot(int row, int col) { run([&](Impl& impl) { return impl.setActiveSubplot(row, col); }); }

void Plotter::addLinkedSubplot(double heightAsProportion) { run([&](Impl& impl) { return impl.addLinkedSubplot(heightAsProportion); }); }

void Plotter::resizeLinkedSubplots(std::vector<double> heights) { run([&](Impl& impl) { return impl.resizeLinkedSubplots(std::move(heights)); }); }

// Each plot kind's one entry: its own checks and its renderer, handed to the funnel.
void Plotter::line(const float* y, unsigned long size, Dates dates, std::optional<LineSettings> settings,
                   int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addPlot({size, dates, linkedSubplotIdx}, [&](ContextResources& resources, const LinkedSubplot&) {
        utils_checkSeriesPointer("y", y, size);
        return std::make_unique<LinePlot>(resources.programs(), settings.value_or(LineSettings{}),
                                          StdPtrVector<float>{y, size});
    }); });
}

void Plotter::line(const std::vector<float>& y, Dates dates, std::optional<LineSettings> settings,
                   int linkedSubplotIdx) {
    line(y.data(), y.size(), dates, std::move(settings), linkedSubplotIdx);
}

void Plotter::line(const std::vector<float>& y, std::optional<LineSettings> settings, int linkedSubplotIdx) {
    line(y.data(), y.size(), std::nullopt, std::move(settings), linkedSubplotIdx);
}

void Plotter::candlestick(const std::vector<float>& open, const std::vector<float>& high,
                          const std::vector<float>& low, const std::vector<float>& close,
                          const std::vector<std::string>& dates, std::optional<CandlestickSettings> settings,
                          int linkedSubplotIdx) {
    candlestick(open.data(), open.size(), high.data(), high.size(), low.data(), low.size(), close.data(),
                close.size(), std::cref(dates), std::move(settings), linkedSubplotIdx);
}

void Plotter::candlestick(const std::vector<float>& open, const std::vector<float>& high,
                          const std::vector<float>& low, const std::vector<float>& close,
                          const std::vector<TimePoint>& dates, std::optional<CandlestickSettings> settings,
                          int linkedSubplotIdx) {
    candlestick(open.data(), open.size(), high.data(), high.size(), low.data(), low.size(), close.data(),
                close.size(), std::cref(dates), std::move(settings), linkedSubplotIdx);
}

void Plotter::candlestick(const std::vector<float>& open, const std::vector<float>& high,
                          const std::vector<float>& low, const std::vector<float>& close,
                          std::optional<CandlestickSettings> settings, int linkedSubplotIdx) {
    candlestick(open.data(), open.size(), high.data(), high.size(), low.data(), low.size(), close.data(),
                close.size(), std::nullopt, std::move(settings), linkedSubplotIdx);
}

void Plotter::candlestick(const float* open, unsigned long openSize, const float* high, unsigned long highSize,
                          const float* low, unsigned long lowSize, const float* close, unsigned long closeSize,
                          Dates dates, std::optional<CandlestickSettings> settings, int linkedSubplotIdx) {
    candlestick(open, openSize, high, highSize, low, lowSize, close, closeSize, ColorIndex{}, dates,
                std::move(settings), linkedSubplotIdx);
}

void Plotter::candlestick(const float* open, unsigned long openSize, const float* high, unsigned long highSize,
                          const float* low, unsigned long lowSize, const float* close, unsigned long closeSize,
                          ColorIndex colorIndex, Dates dates, std::optional<CandlestickSettings> settings,
                          int linkedSubplotIdx) {
    if (openSize != highSize || openSize != lowSize || openSize != closeSize) {
        throw std::invalid_argument(fixed_messages::kCandleSizes);
    }
    run([&](Impl& impl) { return impl.addPlot({openSize, dates, linkedSubplotIdx}, [&](ContextResources& resources, const LinkedSubplot&) {
        for (const auto& [name, series] : {std::pair{"open", open}, {"high", high}, {"low", low}, {"close", close}}) {
            utils_checkSeriesPointer(name, series, openSize);
        }
        utils_checkColorIndex(colorIndex, openSize);
        const OhlcSeries series{{open, openSize}, {high, openSize}, {low, openSize}, {close, openSize}};
        series.checkConsistent();
        return std::make_unique<CandlestickPlot>(resources.programs(), settings.value_or(CandlestickSettings{}),
                                                 series, StdPtrVector<std::uint8_t>{colorIndex.data, colorIndex.size});
    }); });
}

void Plotter::bar(const float* y, unsigned long size, Dates dates, std::optional<BarSettings> settings,
                  int linkedSubplotIdx) {
    bar(y, size, ColorIndex{}, dates, std::move(settings), linkedSubplotIdx);
}

void Plotter::bar(const float* y, unsigned long size, ColorIndex colorIndex, Dates dates,
                  std::optional<BarSettings> settings, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addPlot({size, dates, linkedSubplotIdx}, [&](ContextResources& resources, const LinkedSubplot&) {
        utils_checkSeriesPointer("y", y, size);
        utils_checkColorIndex(colorIndex, size);
        return std::make_unique<BarPlot>(resources.programs(), settings.value_or(BarSettings{}),
                                         StdPtrVector<float>{y, size},
                                         StdPtrVector<std::uint8_t>{colorIndex.data, colorIndex.size});
    }); });
}

void Plotter::bar(const std::vector<float>& y, Dates dates, std::optional<BarSettings> settings,
                  int linkedSubplotIdx) {
    bar(y.data(), y.size(), dates, std::move(settings), linkedSubplotIdx);
}

void Plotter::bar(const std::vector<float>& y, std::optional<BarSettings> settings, int linkedSubplotIdx) {
    bar(y.data(), y.size(), std::nullopt, std::move(settings), linkedSubplotIdx);
}

void Plotter::area(const float* y, unsigned long size, Dates dates, std::optional<AreaSettings> settings,
                   int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addPlot({size, dates, linkedSubplotIdx}, [&](ContextResources& resources, const LinkedSubplot&) {
        utils_checkSeriesPointer("y", y, size);
        return std::make_unique<FillPlot>(resources.programs(), settings.value_or(AreaSettings{}),
                                          StdPtrVector<float>{y, size});
    }); });
}

void Plotter::area(const std::vector<float>& y, Dates dates, std::optional<AreaSettings> settings,
                   int linkedSubplotIdx) {
    area(y.data(), y.size(), dates, std::move(settings), linkedSubplotIdx);
}

void Plotter::area(const std::vector<float>& y, std::optional<AreaSettings> settings, int linkedSubplotIdx) {
    area(y.data(), y.size(), std::nullopt, std::move(settings), linkedSubplotIdx);
}

void Plotter::baseline(const float* y, unsigned long size, Dates dates, std::optional<BaselineSettings> settings,
                       int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addPlot({size, dates, linkedSubplotIdx}, [&](ContextResources& resources, const LinkedSubplot&) {
        utils_checkSeriesPointer("y", y, size);
        return std::make_unique<FillPlot>(resources.programs(), settings.value_or(BaselineSettings{}),
                                          StdPtrVector<float>{y, size});
    }); });
}

void Plotter::baseline(const std::vector<float>& y, Dates dates, std::optional<BaselineSettings> settings,
                       int linkedSubplotIdx) {
    baseline(y.data(), y.size(), dates, std::move(settings), linkedSubplotIdx);
}

void Plotter::baseline(const std::vector<float>& y, std::optional<BaselineSettings> settings, int linkedSubplotIdx) {
    baseline(y.data(), y.size(), std::nullopt, std::move(settings), linkedSubplotIdx);
}

void Plotter::fillBetween(const float* first, unsigned long firstSize, const float* second, unsigned long secondSize,
                          Dates dates, std::optional<FillSettings> settings, int linkedSubplotIdx) {
    if (firstSize != secondSize) {
        throw std::invalid_argument("fillBetween: the first and second series are not the same size (" +
                                    std::to_string(firstSize) + " and " + std::to_string(secondSize) + ").");
    }
    run([&](Impl& impl) { return impl.addPlot({firstSize, dates, linkedSubplotIdx}, [&](ContextResources& resources, const LinkedSubplot&) {
        utils_checkSeriesPointer("first", first, firstSize);
        utils_checkSeriesPointer("second", second, secondSize);
        return std::make_unique<FillPlot>(resources.programs(), settings.value_or(FillSettings{}),
                                          StdPtrVector<float>{first, firstSize},
                                          StdPtrVector<float>{second, secondSize});
    }); });
}

void Plotter::fillBetween(const std::vector<float>& first, const std::vector<float>& second, Dates dates,
                          std::optional<FillSettings> settings, int linkedSubplotIdx) {
    fillBetween(first.data(), first.size(), second.data(), second.size(), dates, std::move(settings),
                linkedSubplotIdx);
}

void Plotter::fillBetween(const std::vector<float>& first, const std::vector<float>& second,
                          std::optional<FillSettings> settings, int linkedSubplotIdx) {
    fillBetween(first.data(), first.size(), second.data(), second.size(), std::nullopt, std::move(settings),
                linkedSubplotIdx);
}

void Plotter::scatter(const std::vector<int>& x, const std::vector<float>& y, std::optional<ScatterSettings> settings,
                      int linkedSubplotIdx) {
    scatter(x.data(), x.size(), y.data(), y.size(), std::move(settings), linkedSubplotIdx);
}

void Plotter::scatter(const std::vector<std::string>& x, const float* y, unsigned long ySize,
                      std::optional<ScatterSettings> settings, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addPlot({ySize, std::nullopt, linkedSubplotIdx, true}, scatterMaker(std::cref(x), y, ySize, std::move(settings))); });
}

void Plotter::scatter(const std::vector<TimePoint>& x, const float* y, unsigned long ySize,
                      std::optional<ScatterSettings> settings, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addPlot({ySize, std::nullopt, linkedSubplotIdx, true}, scatterMaker(std::cref(x), y, ySize, std::move(settings))); });
}

void Plotter::scatter(const std::vector<std::string>& x, const std::vector<float>& y,
                      std::optional<ScatterSettings> settings, int linkedSubplotIdx) {
    scatter(x, y.data(), y.size(), std::move(settings), linkedSubplotIdx);
}

void Plotter::scatter(const std::vector<TimePoint>& x, const std::vector<float>& y,
                      std::optional<ScatterSettings> settings, int linkedSubplotIdx) {
    scatter(x, y.data(), y.size(), std::move(settings), linkedSubplotIdx);
}

void Plotter::scatter(const int* x, unsigned long xSize, const float* y, unsigned long ySize,
                      std::optional<ScatterSettings> settings, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addPlot({ySize, std::nullopt, linkedSubplotIdx, true},
                    scatterMaker(StdPtrVector<int>{x, xSize}, y, ySize, std::move(settings))); });
}


void Plotter::setTitle(std::string text, std::optional<TitleLabelSettings> settings) {
    run([&](Impl& impl) { return impl.setTitle(std::move(text), std::move(settings)); });
}

void Plotter::setXLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    run([&](Impl& impl) { return impl.setXLabel(std::move(text), std::move(settings)); });
}

void Plotter::setYLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    run([&](Impl& impl) { return impl.setYLabel(std::move(text), std::move(settings)); });
}

void Plotter::setLegend(std::vector<std::string> labels, std::optional<LegendSettings> settings,
                        int linkedSubplotIdx) {
    for (const std::string& label : labels) {
        checkStringIsValid(label);
    }
    run([&](Impl& impl) { return impl.setLegend(std::move(labels), linkedSubplotIdx, settings.value_or(LegendSettings{})); });
}

void Plotter::setLegend(std::vector<LegendItem> items, std::optional<LegendSettings> settings, int linkedSubplotIdx) {
    for (const LegendItem& item : items) {
        checkStringIsValid(item.label);
    }
    run([&](Impl& impl) { return impl.setLegend(std::move(items), linkedSubplotIdx, settings.value_or(LegendSettings{})); });
}

void Plotter::updateSeries(const std::vector<std::vector<SeriesArray>>& plots, std::size_t size,
                           std::size_t changedFrom, Dates dates, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.updateSeries(plots, size, changedFrom, dates, linkedSubplotIdx); });
}

void Plotter::addTimer(int intervalMs, std::function<void()> callback) {
    run([&](Impl& impl) { return impl.addTimer(intervalMs, std::move(callback)); });
}

void Plotter::savePng(const std::string& path, int row, int col, int scale) {
    utils_checkPngPath(path);
    utils_writePng(run([&](Impl& impl) { return impl.renderCell(row, col, scale); }), path);
}

std::vector<unsigned char> Plotter::pngBytes(int row, int col, int scale) {
    return utils_encodePng(run([&](Impl& impl) { return impl.renderCell(row, col, scale); }));
}

void Plotter::saveWindowPng(const std::string& path, int scale) {
    utils_checkPngPath(path);
    utils_writePng(run([&](Impl& impl) { return impl.renderWindow(scale); }), path);
}

std::vector<unsigned char> Plotter::windowPngBytes(int scale) { return utils_encodePng(run([&](Impl& impl) { return impl.renderWindow(scale); })); }

std::tuple<std::vector<unsigned char>, int, int> Plotter::_grabFrameBuffer(int row, int col) {
    return run([&](Impl& impl) { return impl.grabFrameBuffer(row, col); });
}

void Plotter::setBackgroundColor(const std::vector<float>& color) { run([&](Impl& impl) { return impl.setBackgroundColor(color); }); }

void Plotter::setCameraSettings(CameraSettings settings, std::optional<int> linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.setCameraSettings(settings, linkedSubplotIdx); });
}

void Plotter::pinYAxis(bool on, std::optional<int> linkedSubplotIdx) { run([&](Impl& impl) { return impl.pinYAxis(on, linkedSubplotIdx); }); }

void Plotter::linkYAxis(bool on) { run([&](Impl& impl) { return impl.linkYAxis(on); }); }

void Plotter::setYScale(YScale scale, std::optional<int> linkedSubplotIdx) { run([&](Impl& impl) { return impl.setYScale(scale, linkedSubplotIdx); }); }

void Plotter::setTimeZone(const std::string& zone) { run([&](Impl& impl) { return impl.setTimeZone(zone); }); }

void Plotter::setValueDecimals(int linkedSubplotIdx, std::optional<int> decimals) {
    if (decimals) {
        utils_checkRange("decimals", *decimals, 0, LinkedSubplot::kMostValueDecimals);
    }
    run([&](Impl& impl) { return impl.targetSubplot(linkedSubplotIdx).setValueDecimals(decimals); });
}

std::vector<DrawnLine> Plotter::drawnLines(int linkedSubplotIdx) { return run([&](Impl& impl) { return impl.drawnLines(linkedSubplotIdx); }); }

void Plotter::addPriceLine(double price, std::optional<PriceLineSettings> settings, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addPriceLine(price, settings.value_or(PriceLineSettings{}), linkedSubplotIdx); });
}

void Plotter::addDrawnLine(DrawnLine line, int linkedSubplotIdx) { run([&](Impl& impl) { return impl.addDrawnLine(line, linkedSubplotIdx); }); }

void Plotter::addDrawnLine(TimePoint from, double fromValue, TimePoint to, double toValue, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addDrawnLine(from, fromValue, to, toValue, linkedSubplotIdx); });
}

void Plotter::removeDrawnLine(std::size_t index, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.removeDrawnLine(index, linkedSubplotIdx); });
}

void Plotter::clearDrawnLines(std::optional<int> linkedSubplotIdx) { run([&](Impl& impl) { return impl.clearDrawnLines(linkedSubplotIdx); }); }

void Plotter::saveDrawnLines(const std::string& path) { run([&](Impl& impl) { return impl.saveDrawnLines(path); }); }

void Plotter::loadDrawnLines(const std::string& path) { run([&](Impl& impl) { return impl.loadDrawnLines(path); }); }

void Plotter::setYLimits(std::optional<double> min, std::optional<double> max, std::optional<int> linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.setYLimits(min, max, linkedSubplotIdx); });
}

void Plotter::annotate(XLimit x, double y, const std::string& text, std::optional<AnnotationSettings> settings,
                       int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.annotate(x, y, text, std::move(settings), linkedSubplotIdx); });
}

void Plotter::annotations(const std::vector<int>& xs, const std::vector<float>& ys,
                          const std::vector<std::string>& texts, std::optional<AnnotationSettings> settings,
                          int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.annotations(xs, ys, texts, std::move(settings), linkedSubplotIdx); });
}

void Plotter::annotations(const std::vector<TimePoint>& xs, const std::vector<float>& ys,
                          const std::vector<std::string>& texts, std::optional<AnnotationSettings> settings,
                          int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.annotations(xs, ys, texts, std::move(settings), linkedSubplotIdx); });
}

void Plotter::addVerticalLine(XLimit x, const std::string& label, std::optional<VerticalLineSettings> settings,
                              int linkedSubplotIdx) {
    run([&](Impl& impl) {
        return impl.addVerticalLine(x, label, settings.value_or(VerticalLineSettings{}), linkedSubplotIdx);
    });
}

void Plotter::shadeRange(XLimit from, XLimit to, std::optional<std::vector<float>> color, const std::string& label,
                         int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.shadeRange(from, to, color, label, linkedSubplotIdx); });
}

void Plotter::addSegment(XLimit from, double fromValue, XLimit to, double toValue, std::optional<std::vector<float>> color,
                         double width, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addSegment(from, fromValue, to, toValue, color, width, linkedSubplotIdx); });
}

std::vector<AnnotationItem> Plotter::listAnnotations(int linkedSubplotIdx) {
    return run([&](Impl& impl) { return impl.listAnnotations(linkedSubplotIdx); });
}

void Plotter::removeAnnotation(std::size_t index, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.removeAnnotation(index, linkedSubplotIdx); });
}

void Plotter::clearAnnotations(std::optional<int> linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.clearAnnotations(linkedSubplotIdx); });
}

void Plotter::setXLimits(XLimit min, XLimit max) { run([&](Impl& impl) { return impl.setXLimits(min, max); }); }

void Plotter::setXAxisSettings(XAxisSettings settings, std::optional<int> linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.setAxisSettings(Impl::Axis::x, settings, linkedSubplotIdx); });
}

void Plotter::setYAxisSettings(YAxisSettings settings, std::optional<int> linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.setAxisSettings(Impl::Axis::y, settings, linkedSubplotIdx); });
}

void Plotter::setKeyBinding(InputAction action, InputBinding binding) { run([&](Impl& impl) { return impl.setKeyBinding(action, binding); }); }

void Plotter::setCrosshairSettings(CrosshairSettings settings) { run([&](Impl& impl) { return impl.setCrosshairSettings(std::move(settings)); }); }

void Plotter::setHoverValueSettings(HoverValueSettings settings) {
    run([&](Impl& impl) { return impl.setHoverValueSettings(std::move(settings)); });
}

void Plotter::setDrawLineSettings(DrawLineSettings settings) { run([&](Impl& impl) { return impl.setDrawLineSettings(std::move(settings)); }); }

CandleDataCSV Plotter::_readDataFromCSV(const std::string& path) const { return utils_readCandlesFromCsv(path); }

void Plotter::setXView(XLimit from, XLimit to) { run([&](Impl& impl) { return impl.setXView(from, to); }); }

XView Plotter::xView() { return run([&](Impl& impl) { return impl.xView(); }); }

void Plotter::setCrosshair(XLimit x, double y, int linkedSubplotIdx) { run([&](Impl& impl) { return impl.setCrosshair(x, y, linkedSubplotIdx); }); }

void Plotter::clearCrosshair() { run([&](Impl& impl) { return impl.clearCrosshair(); }); }

void Plotter::linkCells(const std::vector<std::pair<int, int>>& cells, LinkSettings settings) {
    run([&](Impl& impl) { return impl.linkCells(cells, settings); });
}

void Plotter::onClick(std::function<void(const ChartEvent&)> callback) { run([&](Impl& impl) { return impl.onClick(std::move(callback)); }); }

void Plotter::onCrosshairMove(std::function<void(const ChartEvent&)> callback) {
    run([&](Impl& impl) { return impl.onCrosshairMove(std::move(callback)); });
}

void Plotter::onViewChange(std::function<void(const ViewEvent&)> callback) {
    run([&](Impl& impl) { return impl.onViewChange(std::move(callback)); });
}

}  // namespace kestrel
