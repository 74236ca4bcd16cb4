/*
 * Carries the host's calls on a chart to its Impl, which run() lets work on the thread of the
 * chart's application. Arguments that can be judged without the chart, such as series, label text
 * or a PNG path, are looked at first on the calling thread, so a refusal there leaves the chart as
 * it was. The lambdas capture by reference and move from the parameters, which holds only because
 * run() returns after the work is done and runs it once. Results come back by value. The static
 * calls and the CSV reader need no Impl and go round run().
 */
#include "plotter/Plotter.h"

#include "config/ArgumentChecks.h"
#include "config/Utf8Text.h"
#include "plotter/ApplicationHost.h"
#include "plotter/CandleCsvReader.h"
#include "plotter/PlotMakers.h"
#include "plotter/PlotterImpl.h"
#include "plotter/PngExport.h"
#include "plotter/SeriesChecks.h"
#include "plotter/SettingsChecks.h"
#include "config/FixedMessages.h"
#include "config/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace kestrel {

// Static, as is the hook itself: one for the process, kept by ApplicationHost, so setting it again
// affects the waits of charts that exist already.
void Plotter::setWaitHook(std::function<std::function<void()>()> release) {
    ApplicationHost::setWaitHook(std::move(release));
}

void Plotter::setMessageHandler(std::function<void(MessageKind, const std::string&)> handler) {
    utils_setMessageHandler(std::move(handler));
}

// The call stays inside run() for as long as Impl::start() does, so whatever a callback asks of
// the plotter meanwhile enters run() a second time, on the thread it already occupies.
void Plotter::start(bool keep) { run([&](Impl& impl) { return impl.start(keep); }); }

// Called from a timer callback, this is nested in the run() that start() still holds. run() must
// therefore do its work directly when it is on the chart's thread already; queuing it and waiting
// would block both calls for good.
void Plotter::stop() { run([&](Impl& impl) { return impl.stop(); }); }

std::string Plotter::serve(std::optional<ServeSettings> settings) {
    return run([&](Impl& impl) { return impl.serve(settings.value_or(ServeSettings{})); });
}

void Plotter::serveForever() { run([&](Impl& impl) { return impl.serveForever(); }); }

void Plotter::stopServing() { run([&](Impl& impl) { return impl.stopServing(); }); }

ServeStats Plotter::serveStats() { return run([&](Impl& impl) { return impl.serveStats(); }); }

// Asks the host directly instead of going through run(), so the answer does not wait for the
// chart's thread. liveHost() throws std::runtime_error once the chart is closed, so a closed chart
// gives an exception here and not false.
bool Plotter::runsOnLibraryThread() const { return liveHost()->onOwnThread(); }

void Plotter::releaseApplication() { ApplicationHost::releaseKept(); }

// Static: it serves the events of all charts whose application lives on the calling thread, not
// those of one Plotter. The range is checked before the application is looked up, so -1 or 60001
// throws even in a process that has no application yet.
void Plotter::processEvents(int milliseconds) {
    utils_checkRange("milliseconds", milliseconds, 0, 60'000);
    QCoreApplication* app = QCoreApplication::instance();
    // A QEventLoop handles the events of the thread it runs on. On another thread than the
    // application's it would only block the caller for the whole time without moving a chart,
    // hence the early return.
    if (app == nullptr || app->thread() != QThread::currentThread()) {
        return;
    }
    // The timer is set before exec(), which blocks until quit() is called; set after it, nothing
    // here would end the loop. With 0 the timer is due at once, so the loop ends after about one
    // round of waiting events. Naming the loop as receiver drops the timer with it if something
    // else, such as the application quitting, ends exec() early.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void Plotter::addSubplot(int row, int col, int rowSpan, int colSpan) { run([&](Impl& impl) { return impl.addSubplot(row, col, rowSpan, colSpan); }); }

void Plotter::setActiveSubplot(int row, int col) { run([&](Impl& impl) { return impl.setActiveSubplot(row, col); }); }

void Plotter::addLinkedSubplot(double heightAsProportion) { run([&](Impl& impl) { return impl.addLinkedSubplot(heightAsProportion); }); }

void Plotter::resizeLinkedSubplots(std::vector<double> yHeights) {
    run([&](Impl& impl) { return impl.resizeLinkedSubplots(std::move(yHeights)); });
}

// Each plot kind's one entry: its own checks and its renderer, handed to the funnel.
Plot Plotter::line(SeriesView y, DatesView dates, std::optional<LineSettings> settings, int linkedSubplotIdx) {
    // The maker is built outside run(): if it throws for the series or the settings, addPlot() is
    // not reached and the cell is unchanged. The other plot kinds keep this order too.
    const PlotMaker make = utils_lineMaker(y, settings.value_or(LineSettings{}));
    // addPlot() gets what it needs to fit the plot into the cell apart from how it is drawn: 500
    // values for the top linked subplot go as {500, dates, 0}, while the values themselves travel
    // in the maker.
    return run([&](Impl& impl) { return impl.addPlot({y.size(), dates, linkedSubplotIdx}, make); });
}

// The empty braces stand for no dates and also choose the overload: four arguments fit only the
// longer form. Without them the call would match this very function and recurse without end. The
// short forms of the other kinds work the same way.
Plot Plotter::line(SeriesView y, const LineSettings& settings, int linkedSubplotIdx) {
    return line(y, {}, settings, linkedSubplotIdx);
}

Plot Plotter::candlestick(SeriesView open, SeriesView high, SeriesView low, SeriesView close, DatesView dates,
                          std::optional<CandlestickSettings> settings, int linkedSubplotIdx, ColorIndex colorIndex) {
    // The maker is the only one to see all four series; addPlot() below is told open's length
    // alone, so high, low and close must be matched against open here or not at all.
    const PlotMaker make =
        utils_candlestickMaker(open, high, low, close, settings.value_or(CandlestickSettings{}), colorIndex);
    return run([&](Impl& impl) { return impl.addPlot({open.size(), dates, linkedSubplotIdx}, make); });
}

Plot Plotter::candlestick(SeriesView open, SeriesView high, SeriesView low, SeriesView close,
                          const CandlestickSettings& settings, int linkedSubplotIdx, ColorIndex colorIndex) {
    return candlestick(open, high, low, close, {}, settings, linkedSubplotIdx, colorIndex);
}

Plot Plotter::bar(SeriesView y, DatesView dates, std::optional<BarSettings> settings, int linkedSubplotIdx,
                  ColorIndex colorIndex) {
    const PlotMaker make = utils_barMaker(y, settings.value_or(BarSettings{}), colorIndex);
    return run([&](Impl& impl) { return impl.addPlot({y.size(), dates, linkedSubplotIdx}, make); });
}

Plot Plotter::bar(SeriesView y, const BarSettings& settings, int linkedSubplotIdx, ColorIndex colorIndex) {
    return bar(y, {}, settings, linkedSubplotIdx, colorIndex);
}

Plot Plotter::area(SeriesView y, DatesView dates, std::optional<AreaSettings> settings, int linkedSubplotIdx) {
    const PlotMaker make = utils_areaMaker(y, settings.value_or(AreaSettings{}));
    return run([&](Impl& impl) { return impl.addPlot({y.size(), dates, linkedSubplotIdx}, make); });
}

Plot Plotter::area(SeriesView y, const AreaSettings& settings, int linkedSubplotIdx) {
    return area(y, {}, settings, linkedSubplotIdx);
}

Plot Plotter::baseline(SeriesView y, DatesView dates, std::optional<BaselineSettings> settings, int linkedSubplotIdx) {
    const PlotMaker make = utils_baselineMaker(y, settings.value_or(BaselineSettings{}));
    return run([&](Impl& impl) { return impl.addPlot({y.size(), dates, linkedSubplotIdx}, make); });
}

Plot Plotter::baseline(SeriesView y, const BaselineSettings& settings, int linkedSubplotIdx) {
    return baseline(y, {}, settings, linkedSubplotIdx);
}

Plot Plotter::fillBetween(SeriesView first, SeriesView second, DatesView dates, std::optional<FillSettings> settings,
                          int linkedSubplotIdx) {
    // As with candles, both series go to the maker and only first's length goes on to addPlot(),
    // so that length has to stand for second as well.
    const PlotMaker make = utils_fillMaker(first, second, settings.value_or(FillSettings{}));
    return run([&](Impl& impl) { return impl.addPlot({first.size(), dates, linkedSubplotIdx}, make); });
}

Plot Plotter::fillBetween(SeriesView first, SeriesView second, const FillSettings& settings, int linkedSubplotIdx) {
    return fillBetween(first, second, {}, settings, linkedSubplotIdx);
}

Plot Plotter::scatter(MarkerPositions x, SeriesView y, std::optional<ScatterSettings> settings, int linkedSubplotIdx) {
    // The x positions go into the maker and not into the dates, since markers sit on the axis the
    // subplot already has.
    const PlotMaker make = utils_scatterMaker(x, y, settings.value_or(ScatterSettings{}));
    // The size is y's, which may exceed the number of markers: 3 positions with 5 values give 5.
    // Dates are std::nullopt, unlike the empty DatesView a line without dates passes, and scatter
    // alone sets the fourth field, so addPlot() can tell markers from a plot that has to match the
    // cell's length.
    return run([&](Impl& impl) { return impl.addPlot({y.size(), std::nullopt, linkedSubplotIdx, true}, make); });
}

std::vector<Plot> Plotter::indicator(const Plot& source, const IndicatorSettings& settings, int pane,
                                     std::optional<Plot> volume) {
    // Plots are named to Impl by id, not by handle, so Impl looks them up among its own. The
    // volume is unwrapped only when there is one: volume with id 7 becomes an optional holding 7,
    // no volume becomes std::nullopt.
    return run([&](Impl& impl) {
        return impl.addIndicator(source.id(), settings, pane,
                                 volume ? std::optional<std::uint64_t>(volume->id()) : std::nullopt);
    });
}

std::vector<Plot> Plotter::plots(int linkedSubplotIdx) {
    return run([&](Impl& impl) { return impl.plots(linkedSubplotIdx); });
}

void Plotter::setTitle(std::string text, std::optional<TitleLabelSettings> settings) {
    // Checked while the text is still whole; inside run() it is moved from. The settings go on as
    // an optional, without a default filled in, so Impl can tell missing settings from given ones.
    utils_checkUtf8(text);
    run([&](Impl& impl) { return impl.setTitle(std::move(text), std::move(settings)); });
}

void Plotter::setXLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    utils_checkUtf8(text);
    run([&](Impl& impl) { return impl.setXLabel(std::move(text), std::move(settings)); });
}

void Plotter::setYLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    utils_checkUtf8(text);
    run([&](Impl& impl) { return impl.setYLabel(std::move(text), std::move(settings)); });
}

void Plotter::setLegend(std::vector<std::string> labelNames, std::optional<LegendSettings> settings,
                        int linkedSubplotIdx) {
    // All labels are gone through before run(), so a bad third label out of five leaves the
    // earlier legend in place rather than half replaced.
    for (const std::string& label : labelNames) {
        utils_checkUtf8(label);
    }
    // Impl takes the index before the settings, the reverse of the public order.
    run([&](Impl& impl) { return impl.setLegend(std::move(labelNames), linkedSubplotIdx, settings.value_or(LegendSettings{})); });
}

void Plotter::setLegend(std::vector<LegendItem> items, std::optional<LegendSettings> settings, int linkedSubplotIdx) {
    for (const LegendItem& item : items) {
        utils_checkUtf8(item.label);
    }
    run([&](Impl& impl) { return impl.setLegend(std::move(items), linkedSubplotIdx, settings.value_or(LegendSettings{})); });
}

void Plotter::updateSeries(const PlotArrays& plots, std::size_t size, std::size_t changedFrom, DatesView dates,
                           int linkedSubplotIdx) {
    // The arrays are handed on as views, not copied. With 100 candles held, a new one that also
    // closes the last gives size 101 and changedFrom 99; if only the new one differs, changedFrom
    // is 100.
    run([&](Impl& impl) { return impl.updateSeries(plots.plots(), size, changedFrom, dates, linkedSubplotIdx); });
}

void Plotter::addTimer(int intervalMs, std::function<void()> callback) {
    // The callback outlives this call and later runs on the chart's thread, so whatever it
    // captures by reference must still exist then.
    run([&](Impl& impl) { return impl.addTimer(intervalMs, std::move(callback)); });
}

void Plotter::savePng(const std::string& path, int row, int col, int scale) {
    // Before the rendering, so that a refused path costs no frame.
    utils_checkPngPath(path);
    // Only the rendering needs the chart's thread. run() hands back the finished image, and
    // encoding and writing it happen on the calling thread, so a slow disk does not hold up a
    // chart that the library draws on its own thread.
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

// A missing index is passed on as it is, here and in the similar calls below: it means every
// linked subplot, and only Impl knows how many there are.
void Plotter::setCameraSettings(CameraSettings settings, std::optional<int> linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.setCameraSettings(settings, linkedSubplotIdx); });
}

void Plotter::pinYAxis(bool on, std::optional<int> linkedSubplotIdx) { run([&](Impl& impl) { return impl.pinYAxis(on, linkedSubplotIdx); }); }

void Plotter::linkYAxes(bool on) { run([&](Impl& impl) { return impl.linkYAxes(on); }); }

void Plotter::setYScale(YScale scale, std::optional<int> linkedSubplotIdx) { run([&](Impl& impl) { return impl.setYScale(scale, linkedSubplotIdx); }); }

void Plotter::setTimeZone(const std::string& zone) { run([&](Impl& impl) { return impl.setTimeZone(zone); }); }

void Plotter::setValueDecimals(int linkedSubplotIdx, std::optional<int> decimals) {
    run([&](Impl& impl) { return impl.setValueDecimals(linkedSubplotIdx, decimals); });
}

void Plotter::setValueLine(ValueLineSettings settings, std::optional<int> linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.setValueLine(settings, linkedSubplotIdx); });
}

std::vector<DrawnLine> Plotter::drawnLines(int linkedSubplotIdx) { return run([&](Impl& impl) { return impl.drawnLines(linkedSubplotIdx); }); }

void Plotter::addPriceLine(double price, std::optional<PriceLineSettings> settings, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addPriceLine(price, settings.value_or(PriceLineSettings{}), linkedSubplotIdx); });
}

void Plotter::addDrawnLine(DrawnLine line, int linkedSubplotIdx) { run([&](Impl& impl) { return impl.addDrawnLine(line, linkedSubplotIdx); }); }

// The time points go on unconverted, because finding their datapoints takes the cell's x axis,
// which is to be read on the chart's thread.
void Plotter::addDrawnLine(TimePoint x0, double y0, TimePoint x1, double y1, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addDrawnLine(x0, y0, x1, y1, linkedSubplotIdx); });
}

// The index counts in the list as it stands when the work runs. drawnLines() and this are two
// separate trips to the chart's thread, so a line removed in between can leave the index naming
// another one.
void Plotter::removeDrawnLine(std::size_t index, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.removeDrawnLine(index, linkedSubplotIdx); });
}

void Plotter::clearDrawnLines(std::optional<int> linkedSubplotIdx) { run([&](Impl& impl) { return impl.clearDrawnLines(linkedSubplotIdx); }); }

// Unlike savePng(), the file work is part of what runs on the chart's thread, so the chart waits
// for the file here and in loadDrawnLines().
void Plotter::saveDrawnLines(const std::string& path) { run([&](Impl& impl) { return impl.saveDrawnLines(path); }); }

void Plotter::loadDrawnLines(const std::string& path) { run([&](Impl& impl) { return impl.loadDrawnLines(path); }); }

void Plotter::setYLimits(std::optional<double> min, std::optional<double> max, std::optional<int> linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.setYLimits(min, max, linkedSubplotIdx); });
}

void Plotter::annotate(XLimit x, const std::string& text, std::optional<double> y,
                       std::optional<AnnotationSettings> settings, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.annotate(x, text, y, std::move(settings), linkedSubplotIdx); });
}

void Plotter::annotations(const std::vector<int>& x, const std::vector<std::string>& texts,
                          const std::vector<float>& y, std::optional<AnnotationSettings> settings,
                          int linkedSubplotIdx) {
    // The lists are passed by reference all the way, so a large batch takes one trip to the
    // chart's thread and no copy on the way there.
    run([&](Impl& impl) { return impl.annotations(x, texts, y, std::move(settings), linkedSubplotIdx); });
}

void Plotter::annotations(const std::vector<TimePoint>& x, const std::vector<std::string>& texts,
                          const std::vector<float>& y, std::optional<AnnotationSettings> settings,
                          int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.annotations(x, texts, y, std::move(settings), linkedSubplotIdx); });
}

void Plotter::addVerticalLine(XLimit x, const std::string& label, std::optional<VerticalLineSettings> settings,
                              int linkedSubplotIdx) {
    run([&](Impl& impl) {
        return impl.addVerticalLine(x, label, settings.value_or(VerticalLineSettings{}), linkedSubplotIdx);
    });
}

void Plotter::shadeRange(XLimit start, XLimit end, std::optional<std::vector<float>> color, const std::string& label,
                         int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.shadeRange(start, end, color, label, linkedSubplotIdx); });
}

void Plotter::addSegment(XLimit start, double startY, XLimit end, double endY, std::optional<std::vector<float>> color,
                         double width, int linkedSubplotIdx) {
    run([&](Impl& impl) { return impl.addSegment(start, startY, end, endY, color, width, linkedSubplotIdx); });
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
    // Both axes share this Impl method name; the Axis value says which one is meant, so it has to
    // agree with the public method.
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

// Touches neither Impl nor the host: it reads on the calling thread and works on a closed plotter
// too.
CandleDataCSV Plotter::_readDataFromCSV(const std::string& path) const { return utils_readCandlesFromCsv(path); }

void Plotter::setXView(XLimit first, XLimit last) { run([&](Impl& impl) { return impl.setXView(first, last); }); }

// A copy taken at that moment; the user may have moved the view by the time the caller reads it.
XView Plotter::xView() { return run([&](Impl& impl) { return impl.xView(); }); }

void Plotter::setCrosshair(XLimit x, double y, int linkedSubplotIdx) { run([&](Impl& impl) { return impl.setCrosshair(x, y, linkedSubplotIdx); }); }

void Plotter::clearCrosshair() { run([&](Impl& impl) { return impl.clearCrosshair(); }); }

void Plotter::linkCells(const std::vector<std::pair<int, int>>& cells, LinkSettings settings) {
    run([&](Impl& impl) { return impl.linkCells(cells, settings); });
}

// The function is handed on bare, as in the two calls below, because an empty one means removal.
// Wrapped in a lambda it would no longer test as empty, and the old callback could not be taken
// away.
void Plotter::onClick(std::function<void(const ChartEvent&)> callback) { run([&](Impl& impl) { return impl.onClick(std::move(callback)); }); }

void Plotter::onCrosshairMove(std::function<void(const ChartEvent&)> callback) {
    run([&](Impl& impl) { return impl.onCrosshairMove(std::move(callback)); });
}

void Plotter::onViewChange(std::function<void(const ViewEvent&)> callback) {
    run([&](Impl& impl) { return impl.onViewChange(std::move(callback)); });
}

}  // namespace kestrel
