// Public settings records and enumerations handed to Plotter operations.
// Plain aggregates: the host fills what it needs and leaves the rest at its default.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrel {

using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;
/// x values of a plot: labels or time points, kept by reference.
using DatesRef = std::variant<std::reference_wrapper<const std::vector<std::string>>,
                              std::reference_wrapper<const std::vector<TimePoint>>>;

enum class Font { arial = 0, consola = 1 };
enum class ColorMode { light = 0, dark = 1 };
enum class CandlestickMode { full = 0, bodyOnly = 1, noCaps = 2, lineOpen = 3, lineClose = 4 };
enum class DisplayMode { alwaysShow = 0, onlyUnderMouse = 1, off = 2 };
enum class ScatterShape { circle = 0, triangleUp = 1, triangleDown = 2, cross = 3 };
/// How values map to a linked subplot's height: evenly, or by their log10 (values above zero).
enum class YScale { linear = 0, log = 1 };
/// What a plot is: the call that made it.
enum class PlotKind { candlestick = 0, line = 1, bar = 2, scatter = 3, area = 4, baseline = 5, fillBetween = 6 };
/// The corner of its linked subplot the legend stands in: by default, each frame, the one
/// where the data in view is farthest away (top left where several are as clear).
enum class LegendPosition { topLeft = 0, topRight = 1, bottomLeft = 2, bottomRight = 3, awayFromData = 4 };
/// What a message the library writes is: a note (the legend's "NUM LABELS" line, on standard
/// output by default), a warning (dates replaced, a glyph missing) or an error found after the
/// call that caused it (a timer callback that threw); the last two go to standard error by
/// default.
enum class MessageKind { info = 0, warning = 1, error = 2 };

/// What the keys, buttons and wheel of a chart's window do. Held actions act every frame
/// while their key is down; the others once per press (or, for the mouse, per drag or notch).
enum class InputAction {
    panLeft = 0,  ///< held: every linked subplot (A)
    panRight,  ///< (D)
    zoomInX,  ///< (Z)
    zoomOutX,  ///< (C)
    panUp,  ///< held: the linked subplot under the cursor (W)
    panDown,  ///< (S)
    zoomInY,  ///< (Q)
    zoomOutY,  ///< (E)
    zoomAtEdge,  ///< held: zooms stay pinned to the data's edge (Control)
    drawLine,  ///< held: two clicks draw a line (M)
    showAll,  ///< (R)
    nextCandleMode,  ///< of the linked subplot under the cursor (Enter)
    toggleGridlines,  ///< (G)
    popupLeadBack,  ///< the plot before the popup's first one comes first (Control+S)
    priceLine,  ///< a horizontal line at the cursor's value (H)
    removeDrawnLine,  ///< the one under the cursor, or the newest (Delete)
    dragPan,  ///< a drag pans (left button)
    dragZoom,  ///< a drag zooms about the pressed point (right button)
    wheelZoomX,  ///< a notch zooms x about the cursor (wheel)
    wheelZoomY,  ///< a notch zooms y of the linked subplot under it (Shift+wheel)
    dragScaleY,  ///< a drag on a y axis' margin stretches that scale; it then stays by hand (left button)
    fitYAxis,  ///< over a y axis' margin: that scale follows the data again (A; a double-click there too)
};
inline constexpr int kInputActionCount = static_cast<int>(InputAction::fitYAxis) + 1;

/// Modifier keys a binding asks for, or-ed together.
enum KeyModifier : int { noModifier = 0, shiftModifier = 1, controlModifier = 2, altModifier = 4 };

enum class InputTrigger { none = 0, key, leftButton, rightButton, wheel };

/// What sets an action off: a key (its Qt key code: letters and digits as their upper-case
/// character, 'A' or '7'; others such as Delete 0x01000007 as Qt numbers them), a button or the
/// wheel, with the modifiers that must be held (key presses and the mouse; held keys act
/// whatever else is held). InputTrigger::none switches the action off.
struct InputBinding {
    InputTrigger trigger = InputTrigger::none;  ///< a key, a button, the wheel, or none (the action off)
    int key = 0;  ///< the Qt key code, for a key
    int modifiers = noModifier;  ///< KeyModifier values or-ed together

    bool operator==(const InputBinding& other) const {  ///< the same trigger, key and modifiers
        /// a key, a button, the wheel, or none (the action off)
        return trigger == other.trigger && key == other.key && modifiers == other.modifiers;
    }
};

/// The first view of a chart (and the view of one saved before it was ever shown): its newest
/// `datapoints` (150 by default), or all of them (0). A series with fewer datapoints fills the
/// pane either way.
struct InitialView {
    int datapoints = 150;  ///< the newest this many; 0: all
    static InitialView last(int n) { return {n}; }  ///< the newest `n` datapoints
    static InitialView all() { return {0}; }  ///< every datapoint
};

/// How served frames travel: PNG keeps every pixel, JPEG is smaller and quicker to make.
enum class FrameEncoding { png = 0, jpeg = 1 };

/// Where serve() listens. Another host than the loopback address exposes the chart (behind
/// its token) to that network.
struct ServeSettings {
    std::string host = "127.0.0.1";  ///< the address listened on
    int port = 0;  ///< any free port
    FrameEncoding encoding = FrameEncoding::png;  ///< of the frames sent
    int jpegQuality = 90;  ///< 1 to 100
};

/// What serve() has done so far: the pages connected now, and the frames sent to them.
struct ServeStats {
    std::string url{};  ///< empty when nothing is served
    int clients = 0;  ///< pages connected now
    long long framesSent = 0;  ///< since serve() began
    long long bytesSent = 0;  ///< since serve() began
};

/// What a Plotter is made with: its window, colour mode, axis text and margins, and first view.
struct PlotterArgs {
    int width = 800;  ///< of the window, logical pixels (16 to 16384)
    int height = 600;  ///< of the window, logical pixels (16 to 16384)
    ColorMode colorMode = ColorMode::light;  ///< light or dark: the defaults of every colour
    int antiAliasingSamples = 0;  ///< multisampling per pixel; 0: none
    Font axisTickLabelFont = Font::arial;  ///< of the tick labels
    int axisTickLabelFontSize = 12;  ///< of the tick labels, points
    bool axisRight = true;  ///< the y axes on the right; false: on the left
    int widthMarginSize = 50;  ///< the y axis' margin, logical pixels
    int heightMarginSize = 25;  ///< the x axis' margin, logical pixels
    /// Room, in datapoints, beyond the first and the newest datapoint: the newest candle
    /// stands whole in the first view, after R and at the end of a pan.
    double xPadding = 0.75;
    InitialView initialView;  ///< what the first view shows
    /// Draw on the library's own thread even when made on the main thread, so that every
    /// thread may make and use charts beside it; no window can be shown then. Decides for the
    /// first Plotter of the process' application; later ones join the application that lives.
    bool libraryThread = false;
};

/// How fast keys, drags and the wheel move a cell's view, and how its y axis fits the data.
struct CameraSettings {
    double keyZoomSpeed = 2.5;  ///< percent the range zooms each frame a zoom key is held
    double mouseZoomSpeed = 0.012;  ///< zoom per pixel of a zoom drag
    double keyPanSpeed = 0.35;  ///< percent of the view panned each frame a pan key is held
    double mousePanSpeed = 0.7;  ///< how far a drag pans, against the pixels dragged
    double wheelSpeed = 0.002;  ///< zoom per unit of a wheel turn (120 a notch)
    bool lockMostRecentDate = false;  ///< zooms keep the newest datapoint at the right edge
    bool fixZoomAtEdge = false;  ///< zooms stay pinned to the data's edge, as with Control held
    /// A fitted y view reaches this share of the visible data's span above and below it, and
    /// at least this many pixels, so that data never touches a neighbouring pane.
    double yFitHeadroom = 0.03;
    double yFitHeadroomPixels = 4.0;  ///< the least headroom, logical pixels
};

/// Where the crosshair's value stands: at the cursor, on the nearest value the popup reads at
/// the datapoint (a candle's open, high, low or close) within a few pixels, or on a multiple of
/// the instrument's smallest price step (PriceFormat::minMove, else its last decimal). Lines
/// drawn with H and the mouse take the same value.
enum class CrosshairMagnet { off = 0, ohlc = 1, tick = 2 };

/// The crosshair: its lines through the cursor, the date under it and the value beside it.
/// Colours unless given: the colour mode's.
struct CrosshairSettings {
    bool on = true;  ///< shown at all
    Font font = Font::arial;  ///< of its date and value
    int fontSize = 10;  ///< points
    double linewidth = 1.0;  ///< of its lines, logical pixels
    std::optional<std::vector<float>> lineColor;  ///< of its lines
    std::optional<std::vector<float>> backgroundColor;  ///< of the boxes of its date and value
    std::optional<std::vector<float>> fontColor;  ///< of its date and value
    CrosshairMagnet magnet = CrosshairMagnet::off;  ///< where its value snaps to
};

/// The line of values at the top left of each linked subplot, as trading terminals show it:
/// each plot's name and its values at the datapoint under the cursor (the newest while the
/// cursor is away), a candle's open, high, low and close with its change from the previous
/// close, in its direction's colour.
struct ValueLineSettings {
    bool on = true;           ///< shown at all
    Font font = Font::arial;  ///< of its text
    int fontSize = 11;        ///< points
};

/// The value popup beside the cursor. Colours unless given: the colour mode's.
struct HoverValueSettings {
    DisplayMode displayMode = DisplayMode::alwaysShow;  ///< always, only over a plot's values, or never
    Font font = Font::arial;  ///< of its text
    int fontSize = 10;  ///< points
    std::optional<std::vector<float>> fontColor;  ///< of its text
    std::optional<std::vector<float>> backgroundColor;  ///< of its box
    std::optional<std::vector<float>> borderColor;  ///< of its box's edge
};

/// Lines the user draws by hand (M and two clicks, H) and those added from code.
struct DrawLineSettings {
    float linewidth = 0.25f;  ///< its thickness, in hundredths of the pane
    std::optional<std::vector<float>> color;  ///< the colour mode's unless given
};

/// The three axis records share every field and differ only in their defaults; each converts
/// into the others by copying every field.
struct XAxisDefaults {
    static constexpr int initNumTicks = 8;  ///< ticks before the first fit
    static constexpr bool showTicks = true;  ///< tick marks on the axis
};

/// The y axis' defaults: more ticks, no tick marks.
struct YAxisDefaults {
    static constexpr int initNumTicks = 12;  ///< ticks before the first fit
    static constexpr bool showTicks = false;  ///< tick marks on the axis
};

/// An axis' ticks, gridlines and colours (XAxisSettings, YAxisSettings). Colours unless
/// given: the colour mode's.
template <class Defaults>
struct BasicAxisSettings {
    int minNumTicks = 6;  ///< fewest ticks
    int maxNumTicks = 12;  ///< most ticks
    int initNumTicks = Defaults::initNumTicks;  ///< ticks before the first fit
    bool showTicks = Defaults::showTicks;  ///< tick marks on the axis
    float tickLinewidth = 1.0f;  ///< of the tick marks, pixels
    float tickSize = 0.025f;  ///< the tick marks' length, a share of the pane
    bool showGridline = true;  ///< gridlines across the pane
    float gridlineWidth = 0.4f;  ///< pixels
    float axisLinewidth = 1.0f;  ///< of the axis line, pixels
    /// Without a number, the decimals follow the tick step.
    std::optional<int> tickLabelDecimalPlaces;
    /// Large values as 40K, 1.2M, 3.5B; without a choice, on for a y axis of bar plots.
    std::optional<bool> compactTickLabels;
    std::optional<std::vector<float>> gridlineColor;  ///< of the gridlines
    std::optional<std::vector<float>> axisColor;  ///< of the axis line and tick marks
    std::optional<std::vector<float>> fontColor;  ///< of the tick labels

    template <class OtherDefaults>
    operator BasicAxisSettings<OtherDefaults>() const {  ///< the same fields as the record of another axis
        return {minNumTicks,    maxNumTicks,   initNumTicks,  showTicks,
                tickLinewidth,  tickSize,      showGridline,  gridlineWidth,
                axisLinewidth,  tickLabelDecimalPlaces, compactTickLabels, gridlineColor,
                axisColor,      fontColor};
    }
};

using XAxisSettings = BasicAxisSettings<XAxisDefaults>;
using YAxisSettings = BasicAxisSettings<YAxisDefaults>;
struct AxisDefaults : XAxisDefaults {};
using AxisSettings = BasicAxisSettings<AxisDefaults>;

/// Title and axis labels share the label fields and differ only in their default weight.
struct BaseLabelDefaults {
    static const char* weight() { return "normal"; }  ///< the default weight's name
};
/// Axis labels are bold by default.
struct AxisLabelDefaults {
    static const char* weight() { return "bold"; }  ///< the default weight's name
};
/// Titles are extra bold by default.
struct TitleLabelDefaults {
    static const char* weight() { return "extrabold"; }  ///< the default weight's name
};

/// A title or axis label's font (TitleLabelSettings, AxisLabelSettings).
template <class Defaults>
struct BasicLabelSettings {
    Font font = Font::arial;  ///< its family
    std::string weight = Defaults::weight();  ///< "normal", "bold", "extrabold" and the like
    int fontSize = 12;  ///< points
    std::optional<std::vector<float>> color;  ///< the colour mode's text colour unless given

    template <class OtherDefaults>
    operator BasicLabelSettings<OtherDefaults>() const {  ///< the same fields as the record of another label
        return {font, weight, fontSize, color};
    }
};

using LabelSettingsBase = BasicLabelSettings<BaseLabelDefaults>;
using AxisLabelSettings = BasicLabelSettings<AxisLabelDefaults>;
using TitleLabelSettings = BasicLabelSettings<TitleLabelDefaults>;

/// A legend's box and text; sizes in logical pixels, scaled by legendSizeScalar.
struct LegendSettings {
    float legendSizeScalar = 1.0f;  ///< scales every size below
    float xBoxPad = 10.0f;  ///< the box's padding left and right
    float yBoxPad = 2.0f;  ///< the box's padding above and below
    float lineWidth = 35.0f;  ///< a swatch's width
    float lineHeight = 7.5f;  ///< a swatch's height
    float xLinePadLeft = 5.0f;  ///< room left of a swatch
    float xLinePadRight = 5.0f;  ///< room between a swatch and its label
    float xTextPadRight = 2.0f;  ///< room right of a label
    float yInterItemPad = 5.0f;  ///< room between lines
    float yItemPad = 2.0f;  ///< room above and below a line
    Font font = Font::arial;  ///< of the labels
    int fontSize = 15;  ///< points
    std::optional<std::vector<float>> fontColor;  ///< the colour mode's text colour unless given
    /// The cell's background colour at 85 % opacity unless given.
    std::optional<std::vector<float>> boxColor;
    LegendPosition position = LegendPosition::awayFromData;  ///< a corner, or away from the data
};

/// The x view of a cell: the datapoints whole in view (first to last) and the view's edges in
/// datapoint units, with their time points when the x axis has them.
struct XView {
    int first = 0;  ///< the first datapoint whole in view
    int last = 0;  ///< the last datapoint whole in view
    double from = 0.0;  ///< the view's left edge, datapoints
    double to = 0.0;  ///< the view's right edge, datapoints
    std::optional<TimePoint> firstTime;  ///< the first datapoint's time point, on a time axis
    std::optional<TimePoint> lastTime;  ///< the last datapoint's time point, on a time axis
};

/// One value a plot reads out at a datapoint: the plot's name (as the popup names it), the
/// value's label ("Open"; empty for a plot of one value) and the value.
struct PlotValue {
    std::string plot;  ///< the plot's name
    std::string label;  ///< the value's label ("Open"), empty for a plot of one value
    double value = 0.0;  ///< as the plot holds it
};

/// What happened under the cursor (a click, the crosshair moving): the cell, the linked
/// subplot (0 is the top one), the datapoint and its time point when the axis has them, the
/// value under the cursor and every plot's values at that datapoint.
struct ChartEvent {
    int row = 0;  ///< of the cell
    int col = 0;  ///< of the cell
    int linkedSubplot = 0;  ///< under the cursor; 0 is the top one
    int index = 0;  ///< the datapoint
    std::optional<TimePoint> time;  ///< its time point, on a time axis
    double value = 0.0;  ///< the value under the cursor
    std::vector<PlotValue> values;  ///< every plot's values at the datapoint
};

/// What linked cells share: the crosshair (at the same instant, or datapoint without time
/// points) and the x view (the same span of time, or of datapoints).
struct LinkSettings {
    bool crosshair = true;  ///< the crosshair shows in every linked cell
    bool xView = true;  ///< a pan or zoom moves every linked cell
};

/// A cell's x view changed (by keys, the mouse, R or code).
struct ViewEvent {
    int row = 0;  ///< of the cell
    int col = 0;  ///< of the cell
    XView view;  ///< as it is now
};

/// A line drawn on a linked subplot, in data coordinates: x a datapoint index (fractions
/// between datapoints), y a value. A trend line runs from (x0, y0) to (x1, y1); a price line
/// is horizontal at y0 across the whole view (x0, x1 and y1 are unused).
enum class DrawnLineKind { trend = 0, price = 1 };

/// A line drawn on a linked subplot (see DrawnLineKind), as drawnLines() lists it.
struct DrawnLine {
    DrawnLineKind kind = DrawnLineKind::trend;  ///< a trend line or a price line
    double x0 = 0.0;  ///< the start's datapoint (fractions between datapoints)
    double y0 = 0.0;  ///< the start's value; a price line's price
    double x1 = 0.0;  ///< the end's datapoint
    double y1 = 0.0;  ///< the end's value
    /// Written above the line at the pane's left edge, when given.
    std::string label{};

    friend bool operator==(const DrawnLine& a, const DrawnLine& b) {  ///< the same kind, ends and label
        return a.kind == b.kind && a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.label == b.label;
    }
};

/// A horizontal line at a price, its price tagged on the y axis.
struct PriceLineSettings {
    std::string label{};  ///< written above the line at the pane's left, when given
    std::optional<std::vector<float>> color{};  ///< the drawn lines' colour unless given
    std::optional<float> width{};  ///< as DrawLineSettings::linewidth; the drawn lines' unless given
    bool dashed = false;  ///< dashed lines are a pixel wide
};

/// One line of a legend given item by item: its label and the two colours of its swatch.
struct LegendItem {
    std::string label;  ///< its text
    std::vector<float> leftColor;  ///< the swatch's left half
    std::vector<float> rightColor;  ///< the swatch's right half
};

/// Colours per datapoint for bars and candles: one byte a datapoint, an index into the
/// settings' palette. A view like every series: not copied, it must outlive the plot.
struct ColorIndex {
    const std::uint8_t* data = nullptr;  ///< one index a datapoint; null: none
    unsigned long size = 0;  ///< how many
};

/// One array of Plotter::updateSeries: a plot's values, or its colour indices (after its
/// values, for a plot made with a colour index).
struct SeriesArray {
    SeriesArray(const float* values) : values(values) {}  ///< a plot's values, a colour index, or none
    /// a plot's values, a colour index, or none
    SeriesArray(const std::uint8_t* colorIndex) : colorIndex(colorIndex) {}
    SeriesArray(std::nullptr_t) {}  ///< a plot's values, a colour index, or none
    const float* values = nullptr;  ///< a plot's values, or null
    const std::uint8_t* colorIndex = nullptr;  ///< a colour index, or null
};

/// How a plot's values read out (the popup, the crosshair's value, price tags): with
/// `decimals`, or with those of `minMove`, the instrument's smallest price step (0.25 for an
/// index future, 0.01 for a stock, 0.00001 for a currency pair). Without either, a plot reads
/// with the finest decimal grid its values lie on; a computed series on none (an average, a
/// band) reads with the decimals of the first plot of its linked subplot that has a grid.
struct PriceFormat {
    std::optional<int> decimals;    ///< 0 to 8
    std::optional<double> minMove;  ///< above 0, at least 1e-8
};

/// Candles: their colours, mode and widths. Colours are RGBA parts from 0 to 1.
struct CandlestickSettings {
    /// candles closing at or above their open
    std::vector<float> upColor = {8.0f / 255.0f, 153.0f / 255.0f, 129.0f / 255.0f, 1.0f};
    /// candles closing below their open
    std::vector<float> downColor = {244.0f / 255.0f, 52.0f / 255.0f, 68.0f / 255.0f, 1.0f};
    /// Up to 256 colours that a colour index picks per candle (in place of up and down).
    std::vector<std::vector<float>> palette;
    CandlestickMode mode = CandlestickMode::full;  ///< full, bodies only, no caps, or a line of opens or closes
    double candleWidthRatio = 0.75;  ///< a body's width, a share of the spacing
    double capWidthRatio = 0.5;  ///< a cap's width, a share of the spacing
    double lineModeLinewidth = 1.0;  ///< the line's width in the line modes, pixels
    double lineModeMiterLimit = 3.0;  ///< where the line's joins are cut, in the line modes
    bool lineModeBasicLine = false;  ///< a plain line of GL lines in the line modes
    /// What the value popup calls the plot when no legend names it (empty: its kind's name).
    std::string name;
    PriceFormat priceFormat;  ///< how its values read out
    /// The newest close as a tag on the y axis, in the up or down colour, with a dashed line
    /// across the pane; shown for the first candle plot of a linked subplot that asks for it.
    bool lastPriceTag = true;
};

/// A line through the values, `width` pixels wide.
struct LineSettings {
    std::vector<float> color = {0.5f, 0.5f, 0.5f, 1.0f};  ///< RGBA parts from 0 to 1
    double width = 0.5;  ///< pixels
    double miterLimit = 3.0;  ///< where sharp joins are cut, a multiple of the width
    bool basicLine = false;  ///< a plain line of GL lines, without joins
    std::string name;  ///< as CandlestickSettings::name
    PriceFormat priceFormat;  ///< as CandlestickSettings::priceFormat
    /// Read out in the popup and the line of values; false for a reference line (a guide at 70).
    bool readout = true;
};

/// Bars from a base value.
struct BarSettings {
    std::vector<float> color = {8.0f / 255.0f, 153.0f / 255.0f, 129.0f / 255.0f, 1.0f};  ///< RGBA parts from 0 to 1
    /// Up to 256 colours that a colour index picks per bar (in place of color).
    std::vector<std::vector<float>> palette;
    double widthRatio = 0.75;  ///< a bar's width, a share of the spacing
    std::optional<float> minValue;  ///< the base; unless given, the smallest value
    std::string name;  ///< as CandlestickSettings::name
    PriceFormat priceFormat;  ///< as CandlestickSettings::priceFormat
};

/// A line with the space below it filled down to the pane's bottom edge, in a vertical
/// gradient from topColor (the pane's top) to bottomColor (its bottom).
struct AreaSettings {
    std::vector<float> lineColor = {33.0f / 255.0f, 150.0f / 255.0f, 243.0f / 255.0f, 1.0f};  ///< of the line
    /// of the fill at the pane's top
    std::vector<float> topColor = {33.0f / 255.0f, 150.0f / 255.0f, 243.0f / 255.0f, 0.45f};
    /// of the fill at the pane's bottom
    std::vector<float> bottomColor = {33.0f / 255.0f, 150.0f / 255.0f, 243.0f / 255.0f, 0.05f};
    double lineWidth = 0.5;  ///< as LineSettings::width
    std::string name;  ///< as CandlestickSettings::name
    PriceFormat priceFormat;  ///< as CandlestickSettings::priceFormat
};

/// A line around a base value: above it, the line and the fill down to the base in the above
/// colours; below it, in the below colours; split where the line crosses the base.
struct BaselineSettings {
    float base = 0.0f;  ///< the value the line is split and filled at
    /// the line above the base
    std::vector<float> aboveLineColor = {8.0f / 255.0f, 153.0f / 255.0f, 129.0f / 255.0f, 1.0f};
    /// the fill above the base
    std::vector<float> aboveFillColor = {8.0f / 255.0f, 153.0f / 255.0f, 129.0f / 255.0f, 0.3f};
    /// the line below the base
    std::vector<float> belowLineColor = {244.0f / 255.0f, 52.0f / 255.0f, 68.0f / 255.0f, 1.0f};
    /// the fill below the base
    std::vector<float> belowFillColor = {244.0f / 255.0f, 52.0f / 255.0f, 68.0f / 255.0f, 0.3f};
    double lineWidth = 0.5;  ///< as LineSettings::width
    std::string name;  ///< as CandlestickSettings::name
    PriceFormat priceFormat;  ///< as CandlestickSettings::priceFormat
};

/// The space between two series: firstAboveColor where the first is above the second,
/// firstBelowColor where it is below, split where they cross. The popup reads both series by
/// their names.
struct FillSettings {
    /// where the first series is above the second
    std::vector<float> firstAboveColor = {8.0f / 255.0f, 153.0f / 255.0f, 129.0f / 255.0f, 0.25f};
    /// where the first series is below the second
    std::vector<float> firstBelowColor = {244.0f / 255.0f, 52.0f / 255.0f, 68.0f / 255.0f, 0.25f};
    std::string firstName = "First";  ///< the first series' name in the popup and legend
    std::string secondName = "Second";  ///< the second series' name in the popup and legend
    std::string name;  ///< as CandlestickSettings::name
    PriceFormat priceFormat;  ///< as CandlestickSettings::priceFormat
};

/// Where an annotation stands at its datapoint: at its own value, or clear of the bar's
/// high or low there.
enum class AnnotationPosition { atValue = 0, aboveBar = 1, belowBar = 2 };
enum class AnnotationShape { arrowUp = 0, arrowDown = 1, circle = 2, square = 3, none = 4 };

/// A marker with a text at a datapoint. Sizes are logical pixels: neither scales with zoom.
struct AnnotationSettings {
    AnnotationPosition position = AnnotationPosition::atValue;  ///< at its value, or clear of the bar
    AnnotationShape shape = AnnotationShape::circle;  ///< of its marker
    std::vector<float> color = {0.13f, 0.45f, 0.85f, 1.0f};  ///< the marker's
    std::optional<std::vector<float>> textColor;  ///< the colour mode's text colour unless given
    Font font = Font::arial;  ///< of its text
    int fontSize = 12;  ///< points
    std::optional<std::vector<float>> backgroundColor;  ///< a box behind the text, none unless given
    double markerSize = 10.0;  ///< logical pixels
};

enum class AnnotationKind { text = 0, verticalLine = 1, shadedRange = 2, segment = 3 };

/// An annotation, vertical line, shaded range or segment of a linked subplot as listAnnotations
/// lists it.
struct AnnotationItem {
    AnnotationKind kind = AnnotationKind::text;  ///< an annotation, a vertical line, a range or a segment
    int from = 0;  ///< its datapoint; a range's first
    int to = 0;  ///< a range's last datapoint, a segment's end; `from` otherwise
    double value = 0.0;  ///< an annotation's value at atValue, a segment's at `from`; 0 otherwise
    double endValue = 0.0;  ///< a segment's value at `to`
    AnnotationPosition position = AnnotationPosition::atValue;  ///< an annotation's
    std::string text{};  ///< an annotation's text, a line's or range's label
};

/// A vertical line at a datapoint, drawn behind the plots.
struct VerticalLineSettings {
    std::optional<std::vector<float>> color{};  ///< the colour mode's text colour at 60 % unless given
    double width = 1.0;  ///< logical pixels
    bool dashed = true;  ///< dashed lines are a pixel wide
};

/// Markers at given datapoints.
struct ScatterSettings {
    ScatterShape shape = ScatterShape::cross;  ///< of the markers
    std::vector<float> color = {0.12f, 0.46f, 0.7f, 1.0f};  ///< RGBA parts from 0 to 1
    bool fixedSize = true;  ///< the same size at every zoom; false: markerSizeFree datapoints wide
    double markerSizeFixed = 0.025;  ///< the size at every zoom, a share of the pane
    double markerSizeFree = 10.0;  ///< datapoints, growing with zoom
    std::string name;  ///< as CandlestickSettings::name
    PriceFormat priceFormat;  ///< as CandlestickSettings::priceFormat
};

/// What an indicator computes from its source (see Plotter::indicator). Warm-up datapoints
/// (before a full window) are gaps.
enum class IndicatorKind {
    sma = 0,         ///< simple moving average of `length`
    ema = 1,         ///< exponential moving average (2 / (length + 1)), first the SMA of `length`
    wma = 2,         ///< linearly weighted moving average, the newest weighing `length`
    bollinger = 3,   ///< middle (SMA), upper and lower bands `deviations` population deviations off it
    rsi = 4,         ///< relative strength index, Wilder's smoothing, 0 to 100
    macd = 5,        ///< MACD line (EMA fast - EMA slow), its signal (EMA) and their difference
    stochastic = 6,  ///< %K over `length` candles and %D (its SMA of `signalLength`), 0 to 100
    atr = 7,         ///< average true range, Wilder's smoothing
    vwap = 8,        ///< volume-weighted average typical price, from each session's start
    obv = 9          ///< on-balance volume
};

/// The price of a candle an indicator reads (a line is read as it is).
enum class PriceSource { close = 0, open = 1, high = 2, low = 3, typical = 4 };

/// Where an indicator is drawn: an index of a linked subplot, or one of these.
inline constexpr int kSamePane = -1;     ///< the source's linked subplot
inline constexpr int kNewPane = -2;      ///< a linked subplot added for it, removed with it
inline constexpr int kDefaultPane = -3;  ///< new for rsi, macd, stochastic, atr and obv; else the source's

/// An indicator: what it computes, of what, and how it is drawn.
struct IndicatorSettings {
    IndicatorKind kind = IndicatorKind::sma;  ///< what it computes
    /// The window; 0: 20 for sma, ema, wma and bollinger, 14 for rsi, stochastic and atr.
    int length = 0;
    int fastLength = 12;   ///< MACD's fast EMA
    int slowLength = 26;   ///< MACD's slow EMA
    /// MACD's signal EMA (0: 9), stochastic %D's SMA (0: 3).
    int signalLength = 0;
    double deviations = 2.0;  ///< Bollinger bands' distance in population standard deviations
    PriceSource price = PriceSource::close;  ///< of a candle source
    std::vector<float> color = {0.16f, 0.38f, 1.0f, 1.0f};  ///< its main line, RGBA parts from 0 to 1
    double width = 1.5;  ///< its lines, pixels
};

/// The settings record of any plot kind, for Plot::setSettings and Plot::settings.
using PlotSettings = std::variant<CandlestickSettings, LineSettings, BarSettings, ScatterSettings, AreaSettings,
                                  BaselineSettings, FillSettings>;

}  // namespace kestrel
