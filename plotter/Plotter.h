// The exported entry point of libkestrel: a window of chart cells filled with plots.
#pragma once

#include "config/Settings.h"
#include "plotter/CandleDataCSV.h"
#include "plotter/DatesView.h"
#include "plotter/MarkerPositions.h"
#include "plotter/Plot.h"
#include "plotter/PlotArrays.h"
#include "plotter/SeriesView.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace kestrel {

class ApplicationHost;

/// A window of chart cells filled with plots: the library's entry point.
///
/// The window starts with one cell, (0, 0), holding one linked subplot; the plotting calls go
/// to the active cell. Every plotting call returns the plot's handle (kestrel::Plot). Series
/// are views: they are not copied and must outlive the plot (SeriesView takes a
/// `std::vector<float>`, a `std::span<const float>` or a pointer and a size; DatesView a vector
/// of labels or of time points). The checks of a series are made before anything changes:
/// std::invalid_argument for an empty series, a bad linked subplot index, dates of the wrong
/// length or kind, a length other than that of the cell's plots, or an invalid setting or
/// colour. Each kind has two forms: series, dates and an optional settings record, or series
/// and a settings record without dates. Settings of the active cell check everything before
/// anything changes; an optional linkedSubplotIdx names one linked subplot (0 the top one, -1
/// the bottom one), and without it the call applies to all of them.
class KESTREL_EXPORT Plotter {
public:
    /// Optional x-axis labels of a plot: a vector of strings or of time points, kept by
    /// reference (the vector must outlive the plot, like the series themselves).
    using Dates = DatesView;

    /// Builds the window off-screen with one active cell (0, 0). Any number of Plotters may
    /// live at once, sharing the process' Qt application: the host's when it made one (a
    /// QApplication, used on its thread), else one made by the first Plotter and ended with
    /// the last. Made on the main thread, they live there (start() can show windows); made on
    /// another thread while none lives on the main thread (or after fork()), they are drawn
    /// off-screen on the library's own thread, and each call from any thread runs there and
    /// waits for it. Throws std::runtime_error when the application cannot be had.
    Plotter(std::optional<PlotterArgs> args = std::nullopt);
    ~Plotter();
    Plotter(const Plotter&) = delete;
    Plotter& operator=(const Plotter&) = delete;

    /// Ends the chart and frees its memory now; every later call throws std::runtime_error.
    /// Throws while start() shows the window. Closing twice does nothing.
    void close();
    /// Whether close() ended the chart.
    bool closed() const;

    /// A host whose threads hold a lock that its callbacks also take (an interpreter's global
    /// lock) lets it go while a call waits for the library's thread: `release` runs before
    /// the wait and returns what takes the lock back (or an empty function).
    static void setWaitHook(std::function<std::function<void()>()> release);
    /// The Qt application (and the GL programs and atlases) the library made outlives the last
    /// Plotter, so that a chart made later starts at once; it ends at exit. This ends it now
    /// when no Plotter lives (on the main thread if it lives there): for a host that unloads
    /// the library or ends its interpreter first.
    static void releaseApplication();

    /// Where the messages of every Plotter of the process go: `handler(kind, text)` is called
    /// for each (on the thread that writes it) instead of the standard streams; an empty
    /// handler restores them. A handler that throws loses that message only.
    static void setMessageHandler(std::function<void(MessageKind, const std::string&)> handler);

    /// Shows the window and runs the event loop until it closes; the plotter then holds
    /// one fresh, empty cell and may be filled and started again, or (`keep`) goes on holding
    /// the chart as it was, to be saved or shown again. Saving or capturing a cell emptied so
    /// throws std::runtime_error rather than writing a blank image.
    void start(bool keep = false);
    /// Closes the window start() shows, so that start() returns, and ends serveForever();
    /// nothing happens when neither runs. For timer callbacks and hosts that end the chart
    /// themselves.
    void stop();

    /// Serves the whole window to browsers: returns the address of a page (a random token in
    /// it) that shows the chart and gives it the page's mouse, wheel and keys as the window
    /// takes them, and resizes the chart to the page. Frames are drawn off-screen and sent
    /// when they change. The server answers while an event loop runs: start()'s,
    /// serveForever()'s, or at all times when the library runs the chart on its own thread
    /// (a Plotter made off the main thread). Calling it again returns the same address.
    /// Throws std::invalid_argument for bad settings, std::runtime_error when the address
    /// cannot be had.
    std::string serve(std::optional<ServeSettings> settings = std::nullopt);
    /// Runs the event loop for serve() until stop() or close(); std::runtime_error when
    /// nothing is served or start() runs.
    void serveForever();
    /// Ends serving; the pages' connections close. Nothing happens when nothing is served.
    void stopServing();
    /// What serve() has done so far; an empty url when nothing is served.
    ServeStats serveStats();
    /// The library runs this chart on its own thread, whose event loop always runs: serve()
    /// answers without start() or serveForever().
    bool runsOnLibraryThread() const;
    /// Runs the charts' event loop for up to `milliseconds` when it lives on the calling
    /// thread (nothing happens otherwise): for hosts that run a loop of their own, such as a
    /// notebook kernel between cells.
    static void processEvents(int milliseconds);

    /// A cell spanning `rowSpan` rows and `colSpan` columns from (row, col) of the window's
    /// grid (up to 100 of each), made active; a cell already at (row, col) takes the new span.
    /// Throws std::invalid_argument for a cell off the grid's limits.
    void addSubplot(int row, int col, int rowSpan, int colSpan);
    /// The cell the plotting and settings calls go to. Throws std::runtime_error for a cell
    /// that does not exist.
    void setActiveSubplot(int row, int col);
    /// A linked subplot below the active cell's others, `heightAsProportion` (from 0.001) of the
    /// cell's height, taken from the top one, which must keep some. Throws
    /// std::invalid_argument for a height out of that range.
    void addLinkedSubplot(double heightAsProportion);
    /// The heights of the active cell's linked subplots, top first, as shares of the cell (each
    /// from 0.001, adding up to at most 1). Throws std::runtime_error for a count other than
    /// the linked subplots', std::invalid_argument for a height out of range.
    void resizeLinkedSubplots(std::vector<double> yHeights);

    /// A line through y in a linked subplot of the active cell (0 is the top one, -1 the
    /// bottom one).
    ///@{
    Plot line(SeriesView y, DatesView dates = {}, std::optional<LineSettings> settings = std::nullopt,
              int linkedSubplotIdx = 0);
    Plot line(SeriesView y, const LineSettings& settings, int linkedSubplotIdx = 0);
    ///@}

    /// Candles from four series of one length. A candle with its high below its low, or its
    /// open or close outside them, is refused (std::invalid_argument naming the candle); NaN
    /// values are gaps. `colorIndex` (one byte a candle) colours them one by one from
    /// CandlestickSettings::palette in place of the up and down colours, checked as bar()'s.
    ///@{
    Plot candlestick(SeriesView open, SeriesView high, SeriesView low, SeriesView close, DatesView dates = {},
                     std::optional<CandlestickSettings> settings = std::nullopt, int linkedSubplotIdx = 0,
                     ColorIndex colorIndex = {});
    Plot candlestick(SeriesView open, SeriesView high, SeriesView low, SeriesView close,
                     const CandlestickSettings& settings, int linkedSubplotIdx = 0, ColorIndex colorIndex = {});
    ///@}

    /// Bars from their base value (0 unless the settings give one). `colorIndex` (one byte a
    /// bar) picks each bar's colour from BarSettings::palette: std::invalid_argument for an
    /// index of another length, an empty palette, one of over 256 colours or an index past it.
    ///@{
    Plot bar(SeriesView y, DatesView dates = {}, std::optional<BarSettings> settings = std::nullopt,
             int linkedSubplotIdx = 0, ColorIndex colorIndex = {});
    Plot bar(SeriesView y, const BarSettings& settings, int linkedSubplotIdx = 0, ColorIndex colorIndex = {});
    ///@}

    /// A line with the space below it filled down to the pane's bottom in a vertical gradient.
    ///@{
    Plot area(SeriesView y, DatesView dates = {}, std::optional<AreaSettings> settings = std::nullopt,
              int linkedSubplotIdx = 0);
    Plot area(SeriesView y, const AreaSettings& settings, int linkedSubplotIdx = 0);
    ///@}

    /// A line around BaselineSettings::base, drawn and filled to the base in one pair of colours
    /// above it and another below.
    ///@{
    Plot baseline(SeriesView y, DatesView dates = {}, std::optional<BaselineSettings> settings = std::nullopt,
                  int linkedSubplotIdx = 0);
    Plot baseline(SeriesView y, const BaselineSettings& settings, int linkedSubplotIdx = 0);
    ///@}

    /// The space between two series of one length (bands, clouds), coloured by which is on top;
    /// NaN in either is a gap. std::invalid_argument for series of two lengths.
    ///@{
    Plot fillBetween(SeriesView first, SeriesView second, DatesView dates = {},
                     std::optional<FillSettings> settings = std::nullopt, int linkedSubplotIdx = 0);
    Plot fillBetween(SeriesView first, SeriesView second, const FillSettings& settings, int linkedSubplotIdx = 0);
    ///@}

    /// Markers over an existing plot at datapoint indices, x labels or time points of the
    /// subplot's x axis; y holds at least one value per x position. Throws
    /// std::runtime_error on an empty subplot or an x kind other than the axis's, and
    /// std::invalid_argument for a position not on the axis, too few y values or a bad shape.
    Plot scatter(MarkerPositions x, SeriesView y, std::optional<ScatterSettings> settings = std::nullopt,
                 int linkedSubplotIdx = 0);

    /// An indicator of `source` computed by the library: of a candle plot (its close, or the
    /// price `settings.price` names) or a plot of one series (line, bars, area, baseline);
    /// VWAP and OBV also read `volume` (a plot of one series in the same cell). Drawn in `pane`:
    /// kSamePane (the source's linked subplot), kNewPane (a linked subplot added below, 0 to
    /// 100 for RSI and stochastic, with their guides), a linked subplot's index, or by default
    /// new for RSI, MACD, stochastic, ATR and OBV. Returns its plots, its first line first
    /// (Bollinger: the middle line and the fill of the bands; MACD: the line, the histogram
    /// coloured by sign and the signal; guides such as RSI's 70 and 30 are lines across the
    /// pane, not plots). They are plots like others (restyle,
    /// hide, read values); the host does not update them: when the source or the volume
    /// changes, the indicator is computed again from the first changed datapoint. Removing its
    /// first line, its source or its volume removes it, with the pane it made. Throws
    /// std::invalid_argument, changing nothing, for a source of another Plotter or kind, a
    /// missing volume, a pane that does not exist or a length below 1.
    std::vector<Plot> indicator(const Plot& source, const IndicatorSettings& settings, int pane = kDefaultPane,
                                std::optional<Plot> volume = std::nullopt);

    /// Every plot of the active cell's linked subplot, in the order added.
    std::vector<Plot> plots(int linkedSubplotIdx = 0);

    /// Title and axis labels of the active cell. Throws std::invalid_argument for an invalid
    /// colour or font weight; the label is left as it was.
    ///@{
    void setTitle(std::string text, std::optional<TitleLabelSettings> settings = std::nullopt);
    void setXLabel(std::string text, std::optional<AxisLabelSettings> settings = std::nullopt);
    void setYLabel(std::string text, std::optional<AxisLabelSettings> settings = std::nullopt);
    ///@}

    /// The legend of a linked subplot: one label per plot (taking the plots' colours) or one
    /// item per plot with its own swatch colours. Labels must be 7-bit ASCII
    /// (std::runtime_error); index, count and colours throw std::invalid_argument. The legend
    /// appears from the next frame on and replaces any earlier one.
    ///@{
    void setLegend(std::vector<std::string> labelNames, std::optional<LegendSettings> settings = std::nullopt,
                   int linkedSubplotIdx = -1);
    void setLegend(std::vector<LegendItem> items, std::optional<LegendSettings> settings = std::nullopt,
                   int linkedSubplotIdx = -1);
    ///@}

    /// Background of the cell (its frames and its widget). Refuses a colour the RGBA
    /// expansion refuses, with the expansion's message.
    void setBackgroundColor(const std::vector<float>& color);
    /// The speeds and flags of navigation; fixed y limits stay in force.
    void setCameraSettings(CameraSettings settings, std::optional<int> linkedSubplotIdx = std::nullopt);
    /// Pinned: y follows the visible data. Unpinned: y moves only when the user moves it.
    void pinYAxis(bool on, std::optional<int> linkedSubplotIdx = std::nullopt);
    /// Mouse drags move the y view of every linked subplot, not only of the one dragged;
    /// either way every y axis becomes unpinned.
    void linkYAxes(bool on);
    /// Fixes the y range (a missing side stays open). Limits must be finite and min below max.
    void setYLimits(std::optional<double> min, std::optional<double> max,
                    std::optional<int> linkedSubplotIdx = std::nullopt);
    /// Values evenly (YScale::linear, the default) or by their log10 (YScale::log): plots,
    /// the fit, ticks, gridlines, crosshair, popup and drawn lines all follow. On a log scale
    /// values at or below zero are gaps, and so is a y limit at or below zero.
    void setYScale(YScale scale, std::optional<int> linkedSubplotIdx = std::nullopt);
    /// The decimals of a linked subplot's readouts (the value popup and the crosshair's value):
    /// `decimals` (0 to 8), or without it those the values in view need (1.08605, not 1.09),
    /// at least the y ticks'. Throws std::invalid_argument for a bad index or count.
    void setValueDecimals(int linkedSubplotIdx, std::optional<int> decimals);
    /// The line of values of a linked subplot, or of all without an index. Throws
    /// std::invalid_argument for a bad index, font or size.
    void setValueLine(ValueLineSettings settings, std::optional<int> linkedSubplotIdx = std::nullopt);
    /// Dates of the cell (tick labels, the crosshair's date) in an IANA time zone such as
    /// "America/New_York", daylight saving included; "UTC" is the default. Throws
    /// std::invalid_argument for a zone the system's time zone database does not hold.
    void setTimeZone(const std::string& zone);

    /// Lines drawn on a linked subplot of the active cell (M and two clicks, H, or from code),
    /// oldest first, in data coordinates; at most 1000 per linked subplot.
    std::vector<DrawnLine> drawnLines(int linkedSubplotIdx = 0);
    /// A horizontal line at `price` in a linked subplot, its price tagged on the y axis and
    /// its label (when given) written above it; listed, removed and saved with the drawn
    /// lines. Throws std::invalid_argument for a price or width that is no finite number.
    void addPriceLine(double price, std::optional<PriceLineSettings> settings = std::nullopt, int linkedSubplotIdx = 0);
    /// Drawn with the line settings in force. Throws std::invalid_argument for an unknown
    /// kind, a coordinate that is not finite, or a linked subplot that holds 1000 lines.
    void addDrawnLine(DrawnLine line, int linkedSubplotIdx = 0);
    /// A trend line between two time points of the x axis (datapoints of it), as above; a
    /// time point that is not on the axis throws std::invalid_argument.
    void addDrawnLine(TimePoint x0, double y0, TimePoint x1, double y1, int linkedSubplotIdx = 0);
    /// Throws std::invalid_argument for an index that holds no line.
    void removeDrawnLine(std::size_t index, int linkedSubplotIdx = 0);
    /// The drawn lines of one linked subplot, or of all.
    void clearDrawnLines(std::optional<int> linkedSubplotIdx = std::nullopt);
    /// The active cell's drawn lines (with their styles), annotations, vertical lines, shaded
    /// ranges and segments in a JSON file, and back: loading replaces those of the linked
    /// subplots the file lists (files of earlier versions hold lines only and replace the
    /// lines alone). A file that cannot be read, is not such a file or holds a bad item is
    /// refused with std::runtime_error and changes nothing; one that would be larger than
    /// 16 MiB is not written.
    ///@{
    void saveDrawnLines(const std::string& path);
    void loadDrawnLines(const std::string& path);
    ///@}
    /// A datapoint index, an x label or a time point of the cell's x axis.
    using XLimit = std::optional<std::variant<int, std::string, TimePoint>>;
    /// A marker with `text` at datapoint `x` (an index, or on a time axis a time point or an
    /// ISO 8601 date: its datapoint or the first after it) of a linked subplot: at value `y`,
    /// or (settings' position) clear of the bar's high or low there, where y is not needed.
    /// The text keeps its size at every zoom; where texts would overlap, later ones give way.
    /// Throws std::runtime_error before the first plot; std::invalid_argument for an x that
    /// names no datapoint, a y missing at its value or no number, or a setting out of range.
    void annotate(XLimit x, const std::string& text, std::optional<double> y = std::nullopt,
                  std::optional<AnnotationSettings> settings = std::nullopt, int linkedSubplotIdx = 0);
    /// Many at once, one settings record for all: x as datapoint indices or time points, a text
    /// and a y for each (y may be empty above or below the bar).
    ///@{
    void annotations(const std::vector<int>& x, const std::vector<std::string>& texts, const std::vector<float>& y,
                     std::optional<AnnotationSettings> settings = std::nullopt, int linkedSubplotIdx = 0);
    void annotations(const std::vector<TimePoint>& x, const std::vector<std::string>& texts,
                     const std::vector<float>& y, std::optional<AnnotationSettings> settings = std::nullopt,
                     int linkedSubplotIdx = 0);
    ///@}
    /// A vertical line at datapoint `x` (as annotate takes it), behind the plots, `label`
    /// at the top of the pane: sessions, events, earnings.
    void addVerticalLine(XLimit x, const std::string& label = "",
                         std::optional<VerticalLineSettings> settings = std::nullopt, int linkedSubplotIdx = 0);
    /// Shades the columns of datapoints `start` to `end` (an end between datapoints keeps the
    /// datapoints within) behind the plots, in `color` (a translucent blue unless given).
    void shadeRange(XLimit start, XLimit end, std::optional<std::vector<float>> color = std::nullopt,
                    const std::string& label = "", int linkedSubplotIdx = 0);
    /// A straight line from datapoint `start` at `startY` to `end` at `endY` over the plots,
    /// `width` pixels at every zoom (a trade's entry to its exit); color: the text colour
    /// unless given.
    void addSegment(XLimit start, double startY, XLimit end, double endY,
                    std::optional<std::vector<float>> color = std::nullopt, double width = 1.5,
                    int linkedSubplotIdx = 0);
    /// The annotations of a linked subplot in the order added, then its vertical lines and
    /// shaded ranges, then its segments, each in the order added.
    std::vector<AnnotationItem> listAnnotations(int linkedSubplotIdx = 0);
    /// Removes item `index` of listAnnotations. Throws std::invalid_argument for an index
    /// past the list.
    void removeAnnotation(std::size_t index, int linkedSubplotIdx = 0);
    /// Removes the annotations, vertical lines and shaded ranges of the indexed linked
    /// subplot, or of all without an index.
    void clearAnnotations(std::optional<int> linkedSubplotIdx = std::nullopt);
    /// Shows datapoints min to max (a missing side: the data's first or last) in every linked
    /// subplot and keeps panning and zooming within them. Throws std::runtime_error before
    /// the first plot; std::invalid_argument for a bound that is not on the axis or a
    /// minimum above the maximum.
    void setXLimits(XLimit min, XLimit max);
    /// Moves the active cell's view to datapoints first..last (indices, x labels, or any time
    /// points: the first datapoint at or after each, a last one past the data ending at the
    /// newest; missing: the data's first or last); navigation stays free, within x limits if
    /// there are any. Throws as setXLimits does, for a first one after the data too.
    void setXView(XLimit first, XLimit last);
    /// The active cell's view: the datapoints whole in it and their time points.
    XView xView();
    /// The crosshair and value popup at datapoint x (as for setXView) and value y of a linked
    /// subplot of the active cell, from code, in the window and in captures, until
    /// clearCrosshair() or until the user's cursor comes in.
    void setCrosshair(XLimit x, double y, int linkedSubplotIdx = 0);
    /// Takes away the crosshair setCrosshair() put.
    void clearCrosshair();
    /// Cells (row, col) that move together: the crosshair in one shows at the same instant in
    /// the others (a coarser cell at the candle holding it, highlighted; a finer one at the
    /// first datapoint at or after it; cells without time points at the same datapoint), and a
    /// pan or zoom in one moves the others to the same span of time. A cell is in one group at
    /// a time: linking it again moves it; a group of one unlinks it. Throws
    /// std::invalid_argument for a cell that does not exist or is named twice.
    void linkCells(const std::vector<std::pair<int, int>>& cells, LinkSettings settings = {});
    /// What the chart tells the host, in every cell, on the window's thread: a left click on a
    /// plot (not a drag), the crosshair on another datapoint, subplot or value, the x view
    /// changed (by keys, mouse, R or code: at most once a frame, from the event loop, so while
    /// start() runs or the host processes Qt's events; views the view callback sets itself are
    /// not told back to it). An empty function removes one. A callback may call any operation
    /// but close(); one that throws is removed and its message reported as an error.
    ///@{
    void onClick(std::function<void(const ChartEvent&)> callback);
    void onCrosshairMove(std::function<void(const ChartEvent&)> callback);
    void onViewChange(std::function<void(const ViewEvent&)> callback);
    ///@}
    /// Ticks, gridlines and colours of the axes. minNumTicks must be above 0 and maxNumTicks
    /// at most 50.
    ///@{
    void setXAxisSettings(XAxisSettings settings, std::optional<int> linkedSubplotIdx = std::nullopt);
    void setYAxisSettings(YAxisSettings settings, std::optional<int> linkedSubplotIdx = std::nullopt);
    ///@}
    /// What a key, button or the wheel does in every cell of the window, now and after start()
    /// returns: `binding` replaces the action's own (see InputAction for the defaults), so an
    /// application can take a key for itself; InputTrigger::none switches the action off.
    /// Throws std::invalid_argument for an action or trigger outside their enumerations, a
    /// key binding without a key, or unknown modifier bits.
    void setKeyBinding(InputAction action, InputBinding binding);
    /// The crosshair's, the value popup's and hand-drawn lines' look in the active cell; lines
    /// drawn already keep theirs. Throws std::invalid_argument for a colour, font or size out of
    /// range.
    ///@{
    void setCrosshairSettings(CrosshairSettings settings);
    void setHoverValueSettings(HoverValueSettings settings);
    void setDrawLineSettings(DrawLineSettings settings);
    ///@}

    /// Reads "Open", "High", "Low", "Close" and, when present, "Date" columns of a CSV file.
    /// Throws std::runtime_error with a message naming the file when it cannot be read.
    CandleDataCSV _readDataFromCSV(const std::string& path) const;

    /// Renders the cell at (row, col) and returns its pixels (32 bits per pixel, rows top
    /// to bottom), width and height.
    std::tuple<std::vector<unsigned char>, int, int> _grabFrameBuffer(int row, int col);

    /// Live data. The series of the plots of a linked subplot of the active cell now hold
    /// `size` datapoints, those from `changedFrom` on new or changed (a new candle, new values
    /// of the last one), and the host's arrays may have moved: `plots` gives every plot's
    /// arrays in the order the plots were added (one for a line or bar plot; open, high, low
    /// and close for a candlestick plot; none for a scatter plot, whose markers stay). When
    /// the x axis has labels, `dates` are the labels of all `size` datapoints. Only what
    /// changed is uploaded and aggregated again; a view that showed the newest datapoint
    /// keeps showing it, a view panned elsewhere stays. The arrays are not copied and must
    /// outlive the plots. Throws std::invalid_argument, changing nothing, for a bad index, a
    /// count of arrays other than a plot takes, a null array, a size below the current one or
    /// beyond the limit, a changedFrom past the current size, dates of the wrong length or
    /// kind, and inconsistent candles.
    /// A plot made with a colour index takes it after its values (a SeriesArray of bytes),
    /// each index checked against its palette.
    /// Each plot's own handle updates it alone (Plot::update); this is the positional form.
    void updateSeries(const PlotArrays& plots, std::size_t size, std::size_t changedFrom, DatesView dates = {},
                      int linkedSubplotIdx = 0);

    /// Calls `callback` every `intervalMs` milliseconds (1 to 3600000) on the window's thread
    /// while start() shows the window, so a host can feed live data into an open chart
    /// (updateSeries). An exception the callback throws stops its timer and is reported on
    /// the standard error. Throws std::invalid_argument for an interval out of range.
    void addTimer(int intervalMs, std::function<void()> callback);

    /// Saves the cell at (row, col) as a PNG file the way a user sees it (title, axis labels,
    /// ticks, legend and plots) at `scale` (1 to 4) times its size, before or after start().
    /// The file is written whole or not at all. Throws std::runtime_error when no cell is
    /// there or the file cannot be written (naming the path), std::invalid_argument for a
    /// scale outside 1 to 4.
    void savePng(const std::string& path, int row = 0, int col = 0, int scale = 1);
    /// The same for the whole window with every cell.
    void saveWindowPng(const std::string& path, int scale = 1);
    /// The bytes such a PNG file would hold, for hosts that keep or send the image themselves.
    ///@{
    std::vector<unsigned char> pngBytes(int row = 0, int col = 0, int scale = 1);
    std::vector<unsigned char> windowPngBytes(int scale = 1);
    ///@}

private:
    class Impl;
    /// The library's own tests look inside; nothing else does.
    friend class PlotterTestAccess;
    /// A plot's handle reaches its plot through the chart's state.
    friend class Plot;
    friend class PlotRecord;

    /// Runs `work(impl)` on the thread of the chart's application.
    template <class Work>
    decltype(auto) run(Work&& work);
    /// Ends the chart on its thread; while it is in use (start() or its own callback runs),
    /// refused with std::runtime_error, or left as it is.
    void closeImpl(bool refuseWhileInUse);
    /// The chart's application; std::runtime_error once the chart is closed.
    std::shared_ptr<ApplicationHost> liveHost() const;

    std::unique_ptr<Impl> m_impl;
    mutable std::mutex m_hostMutex;
    std::shared_ptr<ApplicationHost> m_host;  ///< null once closed
};

}  // namespace kestrel
