// State of a Plotter: the application object, the window and its grid of cells.
#pragma once

#include "config/Configs.h"
#include "plotter/ApplicationHost.h"
#include "plotter/ChartServer.h"
#include "plotter/IndicatorLink.h"
#include "plotter/PlotMakers.h"
#include "plotter/PlotRecord.h"
#include "plotter/RemoteInput.h"
#include "plotter/Plotter.h"
#include "plotter/SubKey.h"
#include "widgets/ChartCallbacks.h"
#include "scene/LinkedSubplot.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrel {

class EglContext;
class PlotWrapperWidget;
class RenderManager;

// What a plot kind hands the funnel: its series' length, its x labels (series plots) and
// where it goes. Series plots pass every check of a series; overlays are drawn over the
// subplot's series and only need a place in the stack.
struct PlotEntry {
    std::size_t size = 0;
    Plotter::Dates dates;
    int linkedSubplotIdx = 0;
    bool overlay = false;
};

class Plotter::Impl {
public:
    Impl(PlotterArgs args, std::shared_ptr<ApplicationHost> host);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Refused (std::runtime_error) while it runs, from a timer callback for instance.
    void start(bool keep);
    static constexpr const char* kAlreadyRunning =
        "start() was called while the window is shown: it is already running (stop() ends it).";
    void stop();
    std::string serve(const ServeSettings& settings);
    void serveForever();
    void stopServing();
    const ChartServer* server() const { return m_server.get(); }
    // The page's address and its traffic; empty while nothing is served.
    ServeStats serveStats() const;
    void addSubplot(int row, int col, int rowSpan, int colSpan);
    void setActiveSubplot(int row, int col);
    void addLinkedSubplot(double heightAsProportion);
    void resizeLinkedSubplots(std::vector<double> heights);
    std::tuple<std::vector<unsigned char>, int, int> grabFrameBuffer(int row, int col);
    void addTimer(int intervalMs, std::function<void()> callback);
    // The cell at (row, col), or the whole window, as a user sees it at `scale` (1 to 4).
    QImage renderCell(int row, int col, int scale);
    QImage renderWindow(int scale);

    // Plots and their handles (PlotterImplPlots.cpp). Every plot kind's one way in:
    Plot addPlot(const PlotEntry& entry, const PlotMaker& make);
    bool plotComputed(std::uint64_t id) { return indicatorDrawing(id) != nullptr; }
    // The plots of an indicator of plot `source`, its main line first (see Plotter::indicator).
    std::vector<Plot> addIndicator(std::uint64_t source, const IndicatorSettings& settings, int pane,
                                   std::optional<std::uint64_t> volume);
    std::vector<Plot> plots(int linkedSubplotIdx);
    // Live data: every plot of a linked subplot by position, or one plot by its id (the others
    // keep their arrays, so the size stays theirs).
    void updateSeries(const std::vector<std::vector<SeriesArray>>& plots, std::size_t size, std::size_t changedFrom,
                      const Dates& dates, int linkedSubplotIdx);
    void updatePlot(std::uint64_t id, const std::vector<SeriesArray>& arrays, std::size_t size,
                    std::size_t changedFrom, const Dates& dates);
    void restylePlot(PlotRecord& record, const PlotSettings& settings);
    PlotSettings plotSettings(std::uint64_t id);
    void setPlotVisible(std::uint64_t id, bool visible);
    bool plotVisible(std::uint64_t id);
    void removePlot(PlotRecord& record);
    int plotLinkedSubplot(std::uint64_t id);
    std::pair<int, int> plotCell(std::uint64_t id);
    std::size_t plotSize(std::uint64_t id);
    std::vector<const float*> plotArrays(std::uint64_t id);
    bool plotHasColorIndex(std::uint64_t id);
    std::vector<PlotValue> plotValuesAt(std::uint64_t id, int index);

    void setTitle(std::string text, std::optional<TitleLabelSettings> settings);
    void setXLabel(std::string text, std::optional<AxisLabelSettings> settings);
    void setYLabel(std::string text, std::optional<AxisLabelSettings> settings);
    void setLegend(LegendLabels labels, int linkedSubplotIdx, LegendSettings settings);

    enum class Axis { x, y };
    void setBackgroundColor(const std::vector<float>& color);
    void setCameraSettings(const CameraSettings& settings, std::optional<int> linkedSubplotIdx);
    void pinYAxis(bool on, std::optional<int> linkedSubplotIdx);
    void linkYAxes(bool on);
    void setValueDecimals(int linkedSubplotIdx, std::optional<int> decimals);
    void setValueLine(const ValueLineSettings& settings, std::optional<int> linkedSubplotIdx);
    void setYLimits(std::optional<double> min, std::optional<double> max, std::optional<int> linkedSubplotIdx);
    void setYScale(YScale scale, std::optional<int> linkedSubplotIdx);
    void setTimeZone(const std::string& zone);
    std::vector<DrawnLine> drawnLines(int linkedSubplotIdx);
    void addDrawnLine(const DrawnLine& line, int linkedSubplotIdx);
    void addPriceLine(double price, const PriceLineSettings& settings, int linkedSubplotIdx);
    void addDrawnLine(TimePoint from, double fromValue, TimePoint to, double toValue, int linkedSubplotIdx);
    void removeDrawnLine(std::size_t index, int linkedSubplotIdx);
    void clearDrawnLines(std::optional<int> linkedSubplotIdx);
    void saveDrawnLines(const std::string& path);
    void loadDrawnLines(const std::string& path);
    void annotate(const XLimit& x, std::string text, std::optional<double> y,
                  std::optional<AnnotationSettings> settings, int linkedSubplotIdx);
    // xs: datapoint indices, or time points of the axis.
    void annotations(const std::variant<std::vector<int>, std::vector<TimePoint>>& xs,
                     const std::vector<std::string>& texts, const std::vector<float>& ys,
                     std::optional<AnnotationSettings> settings, int linkedSubplotIdx);
    void clearAnnotations(std::optional<int> linkedSubplotIdx);
    void addSegment(const XLimit& start, double startY, const XLimit& end, double endY,
                    const std::optional<std::vector<float>>& color, double width, int linkedSubplotIdx);
    std::vector<AnnotationItem> listAnnotations(int linkedSubplotIdx);
    void removeAnnotation(std::size_t index, int linkedSubplotIdx);
    void addVerticalLine(const XLimit& x, const std::string& label, const VerticalLineSettings& settings,
                         int linkedSubplotIdx);
    void shadeRange(const XLimit& start, const XLimit& end, const std::optional<std::vector<float>>& color,
                    const std::string& label, int linkedSubplotIdx);
    void setXLimits(const XLimit& min, const XLimit& max);
    void setXView(const XLimit& from, const XLimit& to);
    XView xView();
    void setCrosshair(const XLimit& x, double y, int linkedSubplotIdx);
    void clearCrosshair();
    void linkCells(const std::vector<std::pair<int, int>>& cells, LinkSettings settings);
    void onClick(std::function<void(const ChartEvent&)> callback) { m_onClick = std::move(callback); }
    void onCrosshairMove(std::function<void(const ChartEvent&)> callback) { m_onCrosshairMove = std::move(callback); }
    void onViewChange(std::function<void(const ViewEvent&)> callback) { m_onViewChange = std::move(callback); }
    void setAxisSettings(Axis axis, const AxisSettings& settings, std::optional<int> linkedSubplotIdx);
    void setKeyBinding(InputAction action, const InputBinding& binding);
    void setCrosshairSettings(CrosshairSettings settings);
    void setHoverValueSettings(HoverValueSettings settings);
    void setDrawLineSettings(DrawLineSettings settings);

    // Grid rows and columns a window holds, and the thinnest linked subplot.
    static constexpr int kMaxGridSize = 100;
    static constexpr double kMinBandHeight = 0.001;

    // Throws std::runtime_error when no cell exists at (row, col).
    void checkActiveSubplotExists(int row, int col) const;
    // The active cell with its GL context made current.
    PlotWrapperWidget& activeCell();
    RenderManager& activeRenderManager();
    // The indexed linked subplot of the active cell (negative counts from the bottom); an
    // index outside the stack throws std::invalid_argument.
    LinkedSubplot& targetSubplot(int linkedSubplotIdx);
    // The indexed one, or all of them without an index.
    std::vector<LinkedSubplot*> targetSubplots(std::optional<int> linkedSubplotIdx);

    ApplicationHost& host() const { return *m_host; }
    std::shared_ptr<ApplicationHost> sharedHost() const { return m_host; }
    bool running() const { return m_running; }
    // A call of the host's, or a callback to it, in progress on the chart's thread: while one
    // runs, what it uses may not be destroyed.
    class CallScope {
    public:
        explicit CallScope(Impl& impl) : m_impl(impl) { ++m_impl.m_callsInProgress; }
        ~CallScope() { --m_impl.m_callsInProgress; }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        Impl& m_impl;
    };
    int callsInProgress() const { return m_callsInProgress; }
    QWidget* mainWindow() const { return m_mainWindow.data(); }
    QGridLayout* gridLayout() const { return m_gridLayout; }
    SubKey activeSubKey() const { return m_activeSubKey; }
    const std::unordered_map<SubKey, PlotWrapperWidget*, SubKeyHash>& cells() const { return m_cells; }
    const Configs& configs() const { return m_configs; }
    bool headless() const { return m_headless; }

private:
    // Where the plot with `id` is: its cell (GL context current), linked subplot and index
    // there. The plot of a live record is always found.
    struct PlotSlot {
        SubKey key;
        PlotWrapperWidget* cell;
        LinkedSubplot* subplot;
        int subplotIndex;
        std::size_t plotIndex;
        BasePlot& plot() const;
    };
    PlotSlot locate(std::uint64_t id);
    // Every handle's record of the plots of this Plotter, ended (`why`) when the plots go.
    std::unordered_map<std::uint64_t, std::shared_ptr<PlotRecord>> m_plotRecords;
    void endPlotRecords(PlotRecord::State why);
    // The indicators, in the order made, and the one that draws `plot` (null: a plot of the host's).
    std::vector<std::unique_ptr<IndicatorLink>> m_indicators;
    IndicatorLink* indicatorDrawing(std::uint64_t plot);
    // What an indicator reads: its source's and volume's arrays, those of `updating` from
    // `updated` (the arrays an update gives its plots, by position).
    IndicatorInputs inputsOf(IndicatorLink& link, const LinkedSubplot* updating = nullptr,
                             const std::vector<std::vector<const float*>>* updated = nullptr);
    // Computes the indicators whose source or volume is in `subplot` from the arrays it is
    // being given (`values`, by position), whose entries for their plots there they fill.
    std::vector<IndicatorLink*> computeIndicators(LinkedSubplot& subplot, std::vector<std::vector<const float*>>& values,
                                                  std::vector<const std::uint8_t*>& colorIndices, std::size_t size,
                                                  std::size_t changedFrom);
    // The other panes the computed indicators draw in, updated to their lengths.
    void updateIndicatorPanes(const std::vector<IndicatorLink*>& computed, const LinkedSubplot& updated,
                              std::size_t changedFrom, const Dates& dates);
    // Removes the indicators whose source, volume or first line `plot` is, with their other
    // plots; returns the panes they made.
    std::vector<LinkedSubplot*> removeIndicatorsOf(std::uint64_t plot);
    // A pane with indicators whose source is in another (no series of the host's may join
    // them), a pane with series of the host's, and a refusal when growing `updated` to
    // `size` would grow an indicator into a pane whose host series stay shorter.
    bool holdsIndicatorsOfElsewhere(const LinkedSubplot& pane);
    bool holdsSeriesOfTheHost(const LinkedSubplot& pane);
    void checkIndicatorPanesGrow(const LinkedSubplot& updated, std::size_t size);
    bool m_addingIndicator = false;
    // Every linked subplot of every cell.
    void forEachPane(const std::function<void(LinkedSubplot&)>& visit);
    // Takes out those of `panes` left without plots.
    void removeEmptyPanes(const std::vector<LinkedSubplot*>& panes);
    // Checks the arrays of every plot of `subplot` by position, then updates them all.
    void updatePlots(LinkedSubplot& subplot, const std::vector<std::vector<SeriesArray>>& plots, std::size_t size,
                     std::size_t changedFrom, const Dates& dates);

    // The datapoint index a limit names on the x axis of `first` (`fallback` when empty): an
    // index, a label, or on a time axis a time point or a date as written, at its datapoint or
    // the first after it; throws std::invalid_argument when it names none.
    static int limitIndex(const XLimit& limit, const LinkedSubplot& first, int fallback,
                          const char* what = "The x limit");
    // The same, a time point after the last datapoint naming the last.
    static int viewIndex(const XLimit& at, const LinkedSubplot& first, int fallback);
    // The cell whose chart widget `widget` is.
    SubKey cellOf(const QWidget& widget) const;
    // Calls the host's `callback` with `event` as the widgets tell it; a callback that throws
    // is removed (its kind named in the report).
    template <class Event>
    void tell(std::function<void(const Event&)>& callback, const Event& event, const char* kind);
    void setupWindow();
    PlotWrapperWidget* createCell();

    std::shared_ptr<ApplicationHost> m_host;
    bool m_running = false;  // start() runs the event loop
    int m_callsInProgress = 0;
    bool m_inViewCallback = false;  // the view callback runs
    QEventLoop* m_loop = nullptr;
    // No window system with OpenGL: every cell draws through an off-screen context.
    bool m_headless;
    std::shared_ptr<EglContext> m_offscreenProbe;
    Configs m_configs;
    SubKey m_activeSubKey;
    std::unordered_map<SubKey, PlotWrapperWidget*, SubKeyHash> m_cells;
    QPointer<QWidget> m_mainWindow;
    QGridLayout* m_gridLayout = nullptr;
    PlotterArgs m_args;
    std::function<void(const ChartEvent&)> m_onClick;
    std::function<void(const ChartEvent&)> m_onCrosshairMove;
    std::function<void(const ViewEvent&)> m_onViewChange;
    // What every cell's widget calls; made once, before the first cell.
    ChartCallbacks m_chartCallbacks;
    struct LinkGroup {
        std::vector<SubKey> cells;
        LinkSettings settings;
    };
    std::vector<LinkGroup> m_linkGroups;
    // start() returned and reset the chart: an empty cell is then no chart to save.
    bool m_resetByStart = false;
    // Serving the window to browsers (serve()); ended before the window.
    std::unique_ptr<RemoteInput> m_remoteInput;
    std::unique_ptr<ChartServer> m_server;
    void checkNotEmptiedByStart(const PlotWrapperWidget& cell) const;
    // The other cells of `cell`'s group that share what `shares` picks, with plots.
    std::vector<PlotWrapperWidget*> linkedTo(SubKey cell, bool LinkSettings::*shares) const;
    // The crosshair of `cell` at datapoint `index` (none: it left), shown in its linked cells.
    void followCrosshair(SubKey cell, std::optional<int> index);
    // The x view of `cell`, taken by its linked cells.
    void followView(SubKey cell, double from, double to);
};

inline constexpr const char* kPlotterClosed = "This Plotter is closed: make a new one.";

// The chart is looked at on its application's thread, where it is closed too: a call from
// another thread that arrives after close() finds it gone, never half gone.
template <class Work>
decltype(auto) Plotter::run(Work&& work) {
    return liveHost()->run([&] {
        if (!m_impl) {
            throw std::runtime_error(kPlotterClosed);
        }
        const Impl::CallScope call(*m_impl);
        return work(*m_impl);
    });
}

}  // namespace kestrel
