// The Python module harrier: the Plotter of libkestrel with keyword arguments, NumPy and
// pandas series passed without copying where their type allows, dates from pandas, NumPy or
// datetime, and a generator of synthetic candles.
#include "plotter/Plotter.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"
#include "python/TimePointCaster.h"
#include "python/ToyCandlestickData.h"

#include <fmt/format.h>
#include <pybind11/chrono.h>
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl_bind.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace kestrel;

namespace py = pybind11;
using namespace py::literals;

namespace {

using Colour = std::vector<float>;
using OptionalColour = std::optional<std::vector<float>>;
using IntArray = py::array_t<int, py::array::c_style | py::array::forcecast>;

// The names Python gives an option's values, in the order messages list them.
template <class Enum>
using Names = std::vector<std::pair<const char*, Enum>>;

const Names<Font> kFonts{{"arial", Font::arial}, {"consola", Font::consola}};
const Names<ColorMode> kColorModes{{"light", ColorMode::light}, {"dark", ColorMode::dark}};
const Names<CandlestickMode> kCandleModes{{"full", CandlestickMode::full},
                                          {"body_only", CandlestickMode::bodyOnly},
                                          {"no_caps", CandlestickMode::noCaps},
                                          {"line_open", CandlestickMode::lineOpen},
                                          {"line_close", CandlestickMode::lineClose}};
const Names<DisplayMode> kDisplayModes{{"always_show", DisplayMode::alwaysShow},
                                       {"only_under_mouse", DisplayMode::onlyUnderMouse},
                                       {"off", DisplayMode::off}};
const Names<LegendPosition> kLegendPositions{{"top_left", LegendPosition::topLeft},
                                             {"top_right", LegendPosition::topRight}};
const Names<YScale> kYScales{{"linear", YScale::linear}, {"log", YScale::log}};
const Names<ScatterShape> kScatterShapes{{"circle", ScatterShape::circle},
                                         {"triangle_up", ScatterShape::triangleUp},
                                         {"triangle_down", ScatterShape::triangleDown},
                                         {"cross", ScatterShape::cross}};

// The value named `given`; ValueError listing the names otherwise.
template <class Enum>
Enum fromName(const Names<Enum>& names, const std::string& given, const std::string& what) {
    std::string allowed;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (given == names[i].first) {
            return names[i].second;
        }
        allowed += (i == 0 ? "\"" : i + 1 == names.size() ? " or \"" : ", \"") + std::string(names[i].first) + "\"";
    }
    throw py::value_error("Invalid " + what + " \"" + given + "\": use " + allowed + ".");
}

template <class Enum>
std::string nameOf(const Names<Enum>& names, Enum value) {
    for (const auto& [name, named] : names) {
        if (named == value) {
            return name;
        }
    }
    throw std::logic_error("An option value has no name.");
}

Font font(const std::string& name) { return fromName(kFonts, name, "font"); }

// Docstrings open with the signature as Python's inspect reads it ("name(self, a, b=1)"),
// made from the very arguments pybind11 is given, defaults included.
// Defaults held as float32 read as the numbers they were written as (0.025, not 0.0250000004).
std::string defaultText(const py::handle& value) {
    if (py::isinstance<py::float_>(value)) {
        return py::repr(py::float_(std::stod(fmt::format("{:.7g}", value.cast<double>()))));
    }
    if (py::isinstance<py::list>(value)) {
        std::string items;
        for (const py::handle item : value) {
            items += (items.empty() ? "" : ", ") + defaultText(item);
        }
        return "[" + items + "]";
    }
    return py::repr(value);
}

std::string parameterText(const py::arg& a) { return a.name; }
std::string parameterText(const py::arg_v& a) { return std::string(a.name) + "=" + defaultText(a.value); }

template <class... Args>
std::string documented(const char* name, bool method, const std::string& doc, const Args&... args) {
    std::string parameters = method ? "self" : "";
    ((parameters += (parameters.empty() ? "" : ", ") + parameterText(args)), ...);
    return std::string(name) + "(" + parameters + ")\n--\n\n" + doc;
}

template <class F, class... Args>
void method(py::class_<PyPlotter>& cls, const char* name, const std::string& doc, F&& f, const Args&... args) {
    cls.def(name, std::forward<F>(f), documented(name, true, doc, args...).c_str(), args...);
}

// x values for `dates=`: None, or what py_xValues takes; kept with the plotter.
Plotter::Dates datesOf(PyPlotter& p, const py::object& dates) {
    if (dates.is_none()) {
        return std::nullopt;
    }
    const py::object values = py_xValues(dates);
    if (values.is_none()) {
        throw py::type_error("dates must be None, a pandas DatetimeIndex, a datetime64 array, a sequence of datetime "
                             "or str, a DatetimeVector or a StringVector, not a " +
                             py_typeName(dates) + ".");
    }
    p.keep(values);
    if (py::isinstance<StringVector>(values)) {
        return std::cref(values.cast<const StringVector&>());
    }
    return std::cref(values.cast<const DatetimeVector&>());
}

FloatArray kept(PyPlotter& p, const py::object& values, const char* name) {
    FloatArray series = py_floatSeries(values, name);
    p.keep(series);
    return series;
}

PlotterArgs plotterArgs(int width, int height, const std::string& colorMode, int samples, const std::string& tickFont,
                        int tickFontSize, bool axisRight, int widthMargin, int heightMargin, double xPadding) {
    PlotterArgs a;
    a.width = width;
    a.height = height;
    a.colorMode = fromName(kColorModes, colorMode, "colour mode");
    a.antiAliasingSamples = samples;
    a.axisTickLabelFont = font(tickFont);
    a.axisTickLabelFontSize = tickFontSize;
    a.axisRight = axisRight;
    a.widthMarginSize = widthMargin;
    a.heightMarginSize = heightMargin;
    a.xPadding = xPadding;
    return a;
}

// Both axes take the same tick, gridline and colour options, defaulting to their record's; the
// y axis' label options (of types `Extra`, bound as `extraArgs`) stand between them.
template <class Record, class... Extra, class... ExtraArgs>
void bindAxisSettings(py::class_<PyPlotter>& cls, const char* name, const std::string& doc,
                      void (Plotter::*set)(Record, std::optional<int>), const std::tuple<ExtraArgs...>& extraArgs) {
    const auto setter = [set](PyPlotter& p, int minTicks, int maxTicks, int initTicks, bool showTicks,
                              float tickLinewidth, float tickSize, bool showGridline, float gridlineWidth,
                              float axisLinewidth, Extra... extra, OptionalColour gridlineColor,
                              OptionalColour axisColor, OptionalColour fontColor,
                              std::optional<int> linkedSubplotIdx) {
        Record record;
        std::tie(record.minNumTicks, record.maxNumTicks, record.initNumTicks, record.showTicks, record.tickLinewidth,
                 record.tickSize, record.showGridline, record.gridlineWidth, record.axisLinewidth) =
            std::tie(minTicks, maxTicks, initTicks, showTicks, tickLinewidth, tickSize, showGridline, gridlineWidth,
                     axisLinewidth);
        if constexpr (sizeof...(Extra) > 0) {
            std::tie(record.tickLabelDecimalPlaces, record.compactTickLabels) = std::tie(extra...);
        }
        record.gridlineColor = std::move(gridlineColor);
        record.axisColor = std::move(axisColor);
        record.fontColor = std::move(fontColor);
        (p.plotter().*set)(std::move(record), linkedSubplotIdx);
    };
    const Record d;
    const auto args = std::tuple_cat(
        std::make_tuple(py::arg("min_num_ticks") = d.minNumTicks, py::arg("max_num_ticks") = d.maxNumTicks,
                        py::arg("init_num_ticks") = d.initNumTicks, py::arg("show_ticks") = d.showTicks,
                        py::arg("tick_linewidth") = d.tickLinewidth, py::arg("tick_size") = d.tickSize,
                        py::arg("show_gridline") = d.showGridline, py::arg("gridline_width") = d.gridlineWidth,
                        py::arg("axis_linewidth") = d.axisLinewidth),
        extraArgs,
        std::make_tuple(py::arg("gridline_color") = py::none(), py::arg("axis_color") = py::none(),
                        py::arg("font_color") = py::none(), py::arg("linked_subplot_idx") = py::none()));
    std::apply([&](const auto&... a) { method(cls, name, doc, setter, a...); }, args);
}

// Library exceptions arrive with their texts; bytes that are not UTF-8 (a refused legend
// label quotes its byte) are escaped rather than lost.
void translateExceptions(std::exception_ptr error) {
    const auto raise = [](PyObject* type, const char* text) {
        PyObject* message = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "backslashreplace");
        PyErr_SetObject(type, message);
        Py_XDECREF(message);
    };
    try {
        std::rethrow_exception(error);
    } catch (const py::builtin_exception&) {
        throw;  // pybind11's own (ValueError, StopIteration, ...) translate themselves
    } catch (const std::invalid_argument& e) {
        raise(PyExc_ValueError, e.what());
    } catch (const std::out_of_range& e) {
        raise(PyExc_IndexError, e.what());
    } catch (const std::runtime_error& e) {
        raise(PyExc_RuntimeError, e.what());
    }
}

TimePoint startOf2020LocalTime() {
    std::tm start{};
    start.tm_year = 2020 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 1;
    start.tm_isdst = 0;
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::from_time_t(std::mktime(&start)));
}

std::uint32_t clockSeed() {
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    return static_cast<std::uint32_t>(now.time_since_epoch().count());
}

py::array_t<float> numpyCopy(const std::vector<float>& values) {
    return py::array_t<float>(static_cast<py::ssize_t>(values.size()), values.data());
}

// Copies of the open, high, low and close arrays of `data`, by name.
template <class Candles>
py::dict ohlcArrays(const Candles& data) {
    py::dict arrays;
    arrays["open"] = numpyCopy(data.open);
    arrays["high"] = numpyCopy(data.high);
    arrays["low"] = numpyCopy(data.low);
    arrays["close"] = numpyCopy(data.close);
    return arrays;
}

py::bytes bytesOf(const std::vector<unsigned char>& data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// A PNG's bytes to a path (str, bytes or os.PathLike) or a binary file object.
void writePng(const py::object& target, const std::function<void(const std::string&)>& save,
              const std::function<std::vector<unsigned char>()>& encode) {
    if (py::hasattr(target, "write")) {
        target.attr("write")(bytesOf(encode()));
    } else {
        save(py_path(target));
    }
}

py::dict toyCandlestickData(int count, float phi, float startValue, std::optional<TimePoint> startDate,
                            std::chrono::duration<double> timeResolution, float errorStd, float highLowStd,
                            float volumeMean, float volumeStd, float volumeMin, std::optional<std::uint32_t> seed) {
    if (count <= 0) {
        throw py::value_error("N must be a positive number of candles, not " + std::to_string(count) + ".");
    }
    ToyCandlestickOptions options;
    options.phi = phi;
    options.startValue = startValue;
    options.startDate = startDate ? *startDate : startOf2020LocalTime();
    options.timeResolutionSeconds = static_cast<float>(timeResolution.count());
    options.errorStd = errorStd;
    options.highLowStd = highLowStd;
    options.volumeMean = volumeMean;
    options.volumeStd = volumeStd;
    options.volumeMin = volumeMin;
    options.seed = seed ? *seed : clockSeed();
    const ToyCandlestickData data = utils_toyCandlestickData(count, options);
    py::list dates;
    for (const TimePoint& t : data.dates) {
        dates.append(py::cast(t));
    }
    py::dict result = ohlcArrays(data);
    result["volume"] = numpyCopy(data.volume);
    result["dates"] = dates;
    return result;
}

// The DataFrame column named `name` in any case; None when it has none.
py::object columnOf(const py::object& frame, const std::string& name) {
    for (const py::handle column : frame.attr("columns")) {
        if (py::isinstance<py::str>(column) && py::str(column).attr("lower")().cast<std::string>() == name) {
            return frame[column];
        }
    }
    return py::none();
}

const char* const kLinkedSubplotDoc =
    "linked_subplot_idx: which linked subplot of the active cell (0 is the top one, -1 the bottom one).";
const char* const kColourDoc = "Colours are lists of 1 to 4 numbers from 0 to 1 (RGBA, filled from the left).";

}  // namespace

PYBIND11_MODULE(harrier, m) {
    // Docstrings carry their own signatures, in the form inspect.signature reads.
    py::options options;
    options.disable_function_signatures();
    m.doc() = "Interactive, GPU-drawn charts of candles, lines, bars and markers.";
    m.attr("__version__") = KESTREL_VERSION;
    py::register_exception_translator(translateExceptions);
    py::bind_vector<StringVector>(m, "StringVector", "A list of str kept by C++: x labels for dates=.");
    py::bind_vector<DatetimeVector>(m, "DatetimeVector",
                                    "A list of datetime kept by C++ in microseconds, read as UTC: time points for "
                                    "dates=.")
        .def(py::init([](const py::object& values) {
                 const py::object times = py_xValues(values);
                 if (!py::isinstance<DatetimeVector>(times)) {
                     throw py::type_error("A DatetimeVector holds time points: a pandas DatetimeIndex, a datetime64 "
                                          "array or a sequence of datetime or date.");
                 }
                 // A vector made for this call gives up its buffer; the caller's own is copied.
                 return times.is(values) ? times.cast<DatetimeVector>() : std::move(times.cast<DatetimeVector&>());
             }),
             py::prepend(),
             "DatetimeVector(values)\n--\n\nTime points from a pandas DatetimeIndex or datetime Series, a "
             "datetime64 array of any unit (converted at once) or a sequence of datetime or date; aware times are "
             "converted to UTC, naive ones taken as UTC.",
             py::arg("values"));

    const PlotterArgs window;
    const CameraSettings camera;
    const CrosshairSettings crosshair;
    const DrawLineSettings drawLine;
    const HoverValueSettings hover;
    const AxisLabelSettings axisLabel;
    const TitleLabelSettings title;
    const LegendSettings legend;
    const CandlestickSettings candles;
    const LineSettings line;
    const BarSettings bar;
    const ScatterSettings scatter;

    py::class_<PyPlotter> plotter(m, "Plotter", R"(A window of chart cells filled with plots.

Made off-screen with one active cell (0, 0); charts can be captured and saved at once and
shown with start(). One Plotter exists at a time, made and used on the main thread
(RuntimeError otherwise). Without a display server it draws off-screen: everything but
start() works. In IPython and Jupyter a Plotter shows itself as a PNG of its window.
)");
    const auto initArgs = std::make_tuple(
        py::arg("width") = window.width, py::arg("height") = window.height,
        py::arg("color_mode") = nameOf(kColorModes, window.colorMode),
        py::arg("anti_aliasing_samples") = window.antiAliasingSamples,
        py::arg("axis_tick_label_font") = nameOf(kFonts, window.axisTickLabelFont),
        py::arg("axis_tick_label_font_size") = window.axisTickLabelFontSize, py::arg("axis_right") = window.axisRight,
        py::arg("width_margin_size") = window.widthMarginSize, py::arg("height_margin_size") = window.heightMarginSize,
        py::arg("x_padding") = window.xPadding);
    const char* const initDoc =
        "Makes the window (width and height in pixels). color_mode: \"light\" or \"dark\"; "
           "axis_tick_label_font: \"arial\" or \"consola\"; x_padding: room in datapoints beyond the first and "
           "the newest datapoint. Raises ValueError for a value out of range or an unknown name, RuntimeError "
        "when another Plotter exists or off the main thread.";
    std::apply(
        [&](const auto&... args) {
            plotter.def(py::init([](int width, int height, const std::string& colorMode, int samples,
                                    const std::string& font, int fontSize, bool axisRight, int widthMargin,
                                    int heightMargin, double xPadding) {
                            return std::make_unique<PyPlotter>(plotterArgs(width, height, colorMode, samples, font,
                                                                           fontSize, axisRight, widthMargin,
                                                                           heightMargin, xPadding));
                        }),
                        documented("__init__", true, initDoc, args...).c_str(), args...);
        },
        initArgs);
    method(plotter, "start",
           "Shows the window until it is closed; the plotter then holds one fresh, empty cell. Other Python "
           "threads run meanwhile and timer callbacks are called. Ctrl-C closes the window and raises "
           "KeyboardInterrupt. Raises RuntimeError without a display.",
           [](PyPlotter& p) { p.start(); });
    method(plotter, "stop", "Closes the window start() shows, so start() returns (from a timer callback, say).",
           [](PyPlotter& p) { p.plotter().stop(); });
    method(plotter, "_repr_png_", "The whole window as PNG bytes, for IPython and Jupyter.",
           [](PyPlotter& p) { return bytesOf(p.plotter().windowPngBytes()); });
    method(
        plotter, "set_background_color", std::string("The background colour of the active cell. ") + kColourDoc,
        [](PyPlotter& p, const Colour& color) { p.plotter().setBackgroundColor(color); }, py::arg("color"));
    method(
        plotter, "set_camera_settings",
        std::string("How keys, the mouse and the wheel zoom and pan (speeds are shares of the view per step); "
                    "lock_most_recent_date keeps the newest datapoint at the right edge; y_fit_headroom (a share "
                    "of the span, 0 to 1) and y_fit_headroom_pixels keep fitted data from a pane's edges. ") +
            kLinkedSubplotDoc + " None: every one.",
        [](PyPlotter& p, double keyZoom, double mouseZoom, double keyPan, double mousePan, double wheel,
           bool lockMostRecent, bool fixZoomAtEdge, double headroom, double headroomPixels, std::optional<int> idx) {
            p.plotter().setCameraSettings(
                {keyZoom, mouseZoom, keyPan, mousePan, wheel, lockMostRecent, fixZoomAtEdge, headroom, headroomPixels},
                idx);
        },
        py::arg("key_zoom_speed") = camera.keyZoomSpeed, py::arg("mouse_zoom_speed") = camera.mouseZoomSpeed,
        py::arg("key_pan_speed") = camera.keyPanSpeed, py::arg("mouse_pan_speed") = camera.mousePanSpeed,
        py::arg("wheel_speed") = camera.wheelSpeed, py::arg("lock_most_recent_date") = camera.lockMostRecentDate,
        py::arg("fix_zoom_at_edge") = camera.fixZoomAtEdge, py::arg("y_fit_headroom") = camera.yFitHeadroom,
        py::arg("y_fit_headroom_pixels") = camera.yFitHeadroomPixels, py::arg("linked_subplot_idx") = py::none());
    method(
        plotter, "set_crosshair_settings",
        std::string("The crosshair and its value labels: on, font (\"arial\" or \"consola\"), font size in "
                    "points, line width in pixels. None for a colour: the colour mode's. ") +
            kColourDoc,
        [](PyPlotter& p, bool on, const std::string& fontName, int fontSize, double linewidth, OptionalColour lineColor,
           OptionalColour backgroundColor, OptionalColour fontColor) {
            p.plotter().setCrosshairSettings({on, font(fontName), fontSize, linewidth, std::move(lineColor),
                                              std::move(backgroundColor), std::move(fontColor)});
        },
        py::arg("on") = crosshair.on, py::arg("font") = nameOf(kFonts, crosshair.font),
        py::arg("font_size") = crosshair.fontSize, py::arg("linewidth") = crosshair.linewidth,
        py::arg("line_color") = py::none(), py::arg("background_color") = py::none(),
        py::arg("font_color") = py::none());
    method(
        plotter, "set_draw_line_settings",
        std::string("Lines the user draws (M and two clicks): width and colour (None: the colour mode's). ") +
            kColourDoc,
        [](PyPlotter& p, float linewidth, OptionalColour color) {
            p.plotter().setDrawLineSettings({linewidth, std::move(color)});
        },
        py::arg("linewidth") = drawLine.linewidth, py::arg("color") = py::none());
    method(
        plotter, "set_hover_value_settings",
        std::string("The value popup beside the cursor: display_mode \"always_show\", \"only_under_mouse\" or "
                    "\"off\"; font \"arial\" or \"consola\". ") +
            kColourDoc,
        [](PyPlotter& p, const std::string& mode, const std::string& fontName, int fontSize, OptionalColour fontColor,
           OptionalColour backgroundColor, OptionalColour borderColor) {
            p.plotter().setHoverValueSettings({fromName(kDisplayModes, mode, "display mode"), font(fontName),
                                               fontSize, std::move(fontColor), std::move(backgroundColor),
                                               std::move(borderColor)});
        },
        py::arg("display_mode") = nameOf(kDisplayModes, hover.displayMode),
        py::arg("font") = nameOf(kFonts, hover.font), py::arg("font_size") = hover.fontSize,
        py::arg("font_color") = py::none(), py::arg("background_color") = py::none(),
        py::arg("border_color") = py::none());
    bindAxisSettings<XAxisSettings>(
        plotter, "set_x_axis_settings",
        std::string("Ticks (min_num_ticks above 0, max_num_ticks at most 50), gridlines and colours of the x "
                    "axis. ") +
            kLinkedSubplotDoc + " None: every one.",
        &Plotter::setXAxisSettings, std::tuple<>());
    bindAxisSettings<YAxisSettings, std::optional<int>, std::optional<bool>>(
        plotter, "set_y_axis_settings",
        std::string("Ticks, gridlines and colours of the y axis; tick_label_decimal_places fixes the decimals "
                    "(None: as the tick step needs), compact_tick_labels writes 1.5M for 1500000 (None: for "
                    "large values). ") +
            kLinkedSubplotDoc + " None: every one.",
        &Plotter::setYAxisSettings,
        std::make_tuple(py::arg("tick_label_decimal_places") = py::none(), py::arg("compact_tick_labels") = py::none()));
    method(
        plotter, "pin_y_axis",
        std::string("Whether the y view follows the visible data as the x view moves. ") + kLinkedSubplotDoc +
            " None: every one.",
        [](PyPlotter& p, bool on, std::optional<int> idx) { p.plotter().pinYAxis(on, idx); }, py::arg("on"),
        py::arg("linked_subplot_idx") = py::none());
    method(
        plotter, "set_y_scale",
        std::string("\"linear\" or \"log\" (values at or below 0 are left out on a log scale). ") +
            kLinkedSubplotDoc + " None: every one.",
        [](PyPlotter& p, const std::string& scale, std::optional<int> idx) {
            p.plotter().setYScale(fromName(kYScales, scale, "y scale"), idx);
        },
        py::arg("scale"), py::arg("linked_subplot_idx") = py::none());
    method(
        plotter, "set_time_zone",
        "The time zone date ticks and the crosshair's date are shown in, for the active cell, by its IANA name "
        "(\"America/New_York\"); data stay in UTC. Raises ValueError for an unknown zone.",
        [](PyPlotter& p, const std::string& zone) { p.plotter().setTimeZone(zone); }, py::arg("zone"));
    method(
        plotter, "drawn_lines",
        "The lines drawn on a linked subplot of the active cell, as dicts: {\"kind\": \"trend\", \"x0\", \"y0\", "
        "\"x1\", \"y1\"} with x as datapoint indices, or {\"kind\": \"price\", \"y\"}.",
        [](PyPlotter& p, int idx) {
            py::list lines;
            for (const DrawnLine& line : p.plotter().drawnLines(idx)) {
                if (line.kind == DrawnLineKind::price) {
                    lines.append(py::dict("kind"_a = "price", "y"_a = line.y0));
                } else {
                    lines.append(py::dict("kind"_a = "trend", "x0"_a = line.x0, "y0"_a = line.y0, "x1"_a = line.x1,
                                          "y1"_a = line.y1));
                }
            }
            return lines;
        },
        py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "add_drawn_line",
        "Draws a trend line from (x0, y0) to (x1, y1), x as datapoint indices (numbers) or as time points of the "
        "axis (datetime). Raises ValueError for a time point not on the axis or past the limit of lines.",
        [](PyPlotter& p, const py::object& x0, double y0, const py::object& x1, double y1, int idx) {
            if (py::isinstance<py::float_>(x0) || py::isinstance<py::int_>(x0)) {
                p.plotter().addDrawnLine({DrawnLineKind::trend, x0.cast<double>(), y0, x1.cast<double>(), y1}, idx);
            } else {
                p.plotter().addDrawnLine(x0.cast<TimePoint>(), y0, x1.cast<TimePoint>(), y1, idx);
            }
        },
        py::arg("x0"), py::arg("y0"), py::arg("x1"), py::arg("y1"), py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "add_price_line", "Draws a horizontal line at `price` across a linked subplot.",
        [](PyPlotter& p, double price, int idx) {
            p.plotter().addDrawnLine({DrawnLineKind::price, 0.0, price, 0.0, 0.0}, idx);
        },
        py::arg("price"), py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "remove_drawn_line",
        "Removes drawn line `index` (as drawn_lines lists them). Raises ValueError when there is none.",
        [](PyPlotter& p, std::size_t index, int idx) { p.plotter().removeDrawnLine(index, idx); }, py::arg("index"),
        py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "clear_drawn_lines",
        std::string("Removes the drawn lines. ") + kLinkedSubplotDoc + " None: every one.",
        [](PyPlotter& p, std::optional<int> idx) { p.plotter().clearDrawnLines(idx); },
        py::arg("linked_subplot_idx") = py::none());
    method(
        plotter, "save_drawn_lines",
        "Saves the drawn lines of the active cell as JSON to `path` (str or os.PathLike). Raises RuntimeError when "
        "the file cannot be written.",
        [](PyPlotter& p, const py::object& path) { p.plotter().saveDrawnLines(py_path(path)); }, py::arg("path"));
    method(
        plotter, "load_drawn_lines",
        "Replaces the drawn lines of the active cell with those saved in `path`. Raises RuntimeError for a file "
        "that cannot be read or is not such a file, changing nothing.",
        [](PyPlotter& p, const py::object& path) { p.plotter().loadDrawnLines(py_path(path)); }, py::arg("path"));
    method(
        plotter, "set_y_limits",
        std::string("Fixes the y view's bottom and top (None: fitted to the data). ") + kLinkedSubplotDoc +
            " None: every one.",
        [](PyPlotter& p, std::optional<float> min, std::optional<float> max, std::optional<int> idx) {
            const auto widened = [](std::optional<float> v) -> std::optional<double> {
                return v ? std::optional<double>(*v) : std::nullopt;
            };
            p.plotter().setYLimits(widened(min), widened(max), idx);
        },
        py::arg("min") = py::none(), py::arg("max") = py::none(), py::arg("linked_subplot_idx") = py::none());
    method(
        plotter, "set_x_limits",
        "Shows datapoints min to max and keeps panning within them; each a datapoint index, an x label or a "
        "datetime of the axis (None: the first or the last). Raises RuntimeError before the first plot, "
        "ValueError for a bound not on the axis.",
        [](PyPlotter& p, Plotter::XLimit min, Plotter::XLimit max) { p.plotter().setXLimits(min, max); },
        py::arg("min") = py::none(), py::arg("max") = py::none());
    method(
        plotter, "link_y_axes", "Whether the linked subplots of the active cell share one y view.",
        [](PyPlotter& p, bool on) { p.plotter().linkYAxis(on); }, py::arg("on"));
    const auto labelSetter = [&](const char* name, const char* what, auto setter, const auto& defaults) {
        using Settings = std::decay_t<decltype(defaults)>;
        method(
            plotter, name,
            std::string("Sets ") + what +
                ": font \"arial\" or \"consola\", weight from \"thin\" to \"black\", size in points. " + kColourDoc,
            [setter](PyPlotter& p, std::string text, const std::string& fontName, std::string weight, int fontSize,
                     OptionalColour color) {
                (p.plotter().*setter)(std::move(text),
                                      Settings{font(fontName), std::move(weight), fontSize, std::move(color)});
            },
            py::arg("text"), py::arg("font") = nameOf(kFonts, defaults.font), py::arg("weight") = defaults.weight,
            py::arg("font_size") = defaults.fontSize, py::arg("color") = py::none());
    };
    labelSetter("set_y_label", "the y-axis label of the active cell", &Plotter::setYLabel, axisLabel);
    labelSetter("set_x_label", "the x-axis label of the active cell", &Plotter::setXLabel, axisLabel);
    labelSetter("set_title", "the title of the active cell", &Plotter::setTitle, title);
    method(
        plotter, "set_legend",
        std::string("A legend naming the plots of a linked subplot in the order they were added: label_names is "
                    "any sequence of str. position: \"top_left\" or \"top_right\". ") +
            kColourDoc,
        [](PyPlotter& p, const py::object& labels, int idx, float sizeScalar, float xBoxPad, float yBoxPad,
           float lineWidth, float lineHeight, float xLinePadLeft, float xLinePadRight, float xTextPadRight,
           float yInterItemPad, float yItemPad, const std::string& fontName, int fontSize, OptionalColour fontColor,
           Colour boxColor, const std::string& position) {
            p.plotter().setLegend(py_strings(labels, "label_names"),
                                  LegendSettings{sizeScalar, xBoxPad, yBoxPad, lineWidth, lineHeight, xLinePadLeft,
                                                 xLinePadRight, xTextPadRight, yInterItemPad, yItemPad,
                                                 font(fontName), fontSize, std::move(fontColor), std::move(boxColor),
                                                 fromName(kLegendPositions, position, "legend position")},
                                  idx);
        },
        py::arg("label_names"), py::arg("linked_subplot_idx") = -1,
        py::arg("legend_size_scalar") = legend.legendSizeScalar, py::arg("x_box_pad") = legend.xBoxPad,
        py::arg("y_box_pad") = legend.yBoxPad, py::arg("line_width") = legend.lineWidth,
        py::arg("line_height") = legend.lineHeight, py::arg("x_line_pad_left") = legend.xLinePadLeft,
        py::arg("x_line_pad_right") = legend.xLinePadRight, py::arg("x_text_pad_right") = legend.xTextPadRight,
        py::arg("y_inter_item_pad") = legend.yInterItemPad, py::arg("y_item_pad") = legend.yItemPad,
        py::arg("font") = nameOf(kFonts, legend.font), py::arg("font_size") = legend.fontSize,
        py::arg("font_color") = py::none(), py::arg("box_color") = legend.boxColor,
        py::arg("position") = nameOf(kLegendPositions, legend.position));
    method(
        plotter, "add_subplot",
        "Adds a cell to the window's grid at (row, col), spanning rows and columns, and makes it active.",
        [](PyPlotter& p, int row, int col, int rowSpan, int colSpan) {
            p.plotter().addSubplot(row, col, rowSpan, colSpan);
            p.setActiveCell(row, col);
        },
        py::arg("row"), py::arg("col"), py::arg("row_span"), py::arg("col_span"));
    method(
        plotter, "set_active_subplot", "Makes the cell at (row, col) the one later calls go to.",
        [](PyPlotter& p, int row, int col) {
            p.plotter().setActiveSubplot(row, col);
            p.setActiveCell(row, col);
        },
        py::arg("row"),
        py::arg("col"));
    method(
        plotter, "resize_linked_subplots",
        "The heights of the active cell's linked subplots, one share per subplot, top first.",
        [](PyPlotter& p, std::vector<double> heights) { p.plotter().resizeLinkedSubplots(std::move(heights)); },
        py::arg("y_heights"));
    method(
        plotter, "add_linked_subplot",
        "Adds a linked subplot at the bottom of the active cell, sharing its x axis, taking this share of the "
        "height.",
        [](PyPlotter& p, double height) { p.plotter().addLinkedSubplot(height); }, py::arg("height_as_proportion"));
    method(
        plotter, "update_series",
        "Live data: the plots of a linked subplot now hold `size` datapoints, those from `changed_from` on new or "
        "changed. `plots` gives every plot's arrays in the order the plots were added (one for a line or bar, "
        "open, high, low and close for candles, none for markers); arrays may hold room for more. `dates`: the "
        "x values of all `size` datapoints when the axis has them. Raises ValueError, changing nothing, for "
        "anything inconsistent.",
        [](PyPlotter& p, const py::object& plots, std::size_t size, std::size_t changedFrom, const py::object& dates,
           int idx) {
            // Everything is converted and checked before the chart changes.
            std::vector<std::vector<const float*>> arrays;
            py::list viewed;
            const py::sequence allPlots = py_sequence(plots, "plots", "a sequence with the arrays of each plot");
            for (std::size_t plot = 0; plot < allPlots.size(); ++plot) {
                std::vector<const float*>& pointers = arrays.emplace_back();
                const std::string plotName = "plots[" + std::to_string(plot) + "]";
                const py::sequence plotArrays =
                    py_sequence(allPlots[plot], plotName, "a sequence of the plot's arrays");
                for (std::size_t a = 0; a < plotArrays.size(); ++a) {
                    const std::string name = "Array " + std::to_string(a) + " of plot " + std::to_string(plot);
                    const FloatArray values = py_floatSeries(plotArrays[a], name);
                    // Arrays may hold room for later datapoints, never fewer than `size`.
                    if (static_cast<std::size_t>(values.shape(0)) < size) {
                        throw py::value_error(name + " holds " + std::to_string(values.shape(0)) +
                                              " values, fewer than the size " + std::to_string(size) + ".");
                    }
                    pointers.push_back(values.data());
                    viewed.append(values);
                }
            }
            const py::object xValues = dates.is_none() ? py::none() : py_xValues(dates);
            Plotter::Dates labels;
            if (py::isinstance<StringVector>(xValues)) {
                labels = std::cref(xValues.cast<const StringVector&>());
            } else if (py::isinstance<DatetimeVector>(xValues)) {
                labels = std::cref(xValues.cast<const DatetimeVector&>());
            } else if (!dates.is_none()) {
                throw py::type_error("dates must be x values such as candlestick's dates=, not a " +
                                     py_typeName(dates) + ".");
            }
            p.plotter().updateSeries(arrays, size, changedFrom, labels, idx);
            p.keepLive(idx, viewed, xValues);
        },
        py::arg("plots"), py::arg("size"), py::arg("changed_from"), py::arg("dates") = py::none(),
        py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "add_timer",
        "Calls `callback()` every `interval_ms` milliseconds (1 to 3600000) while start() shows the window, so "
        "live data can be fed in (update_series). An exception it raises stops its timer and is printed; "
        "KeyboardInterrupt ends start().",
        [](PyPlotter& p, int intervalMs, py::function callback) { p.addTimer(intervalMs, std::move(callback)); },
        py::arg("interval_ms"), py::arg("callback"));
    method(
        plotter, "save_png",
        "Saves the cell at (row, col) as a PNG the way a user sees it, at `scale` (1 to 4) times its size, to "
        "`path`: a str, an os.PathLike or a binary file object. A file is written whole or not at all. Raises "
        "RuntimeError when there is no such cell or the file cannot be written.",
        [](PyPlotter& p, const py::object& path, int row, int col, int scale) {
            writePng(
                path, [&](const std::string& file) { p.plotter().savePng(file, row, col, scale); },
                [&] { return p.plotter().pngBytes(row, col, scale); });
        },
        py::arg("path"), py::arg("row") = 0, py::arg("col") = 0, py::arg("scale") = 1);
    method(
        plotter, "save_window_png", "Saves the whole window with every cell, as save_png does a cell.",
        [](PyPlotter& p, const py::object& path, int scale) {
            writePng(
                path, [&](const std::string& file) { p.plotter().saveWindowPng(file, scale); },
                [&] { return p.plotter().windowPngBytes(scale); });
        },
        py::arg("path"), py::arg("scale") = 1);
    method(
        plotter, "_grab_frame_buffer",
        "Renders the cell at (row, col) and returns (pixels, width, height): B, G, R, A bytes, rows top to bottom.",
        [](PyPlotter& p, int row, int col) {
            auto [bytes, width, height] = p.plotter()._grabFrameBuffer(row, col);
            py::array_t<std::uint8_t> pixels(static_cast<py::ssize_t>(bytes.size()), bytes.data());
            return py::make_tuple(pixels, width, height);
        },
        py::arg("row"), py::arg("col"));
    method(
        plotter, "_read_data_from_csv",
        "Reads the Open, High, Low, Close and (when present) Date columns of a CSV file as a dict of arrays and "
        "a StringVector of dates. Raises RuntimeError naming the file when it cannot be read.",
        [](PyPlotter& p, const py::object& path) {
            const CandleDataCSV data = p.plotter()._readDataFromCSV(py_path(path));
            py::dict result = ohlcArrays(data);
            result["dates"] = StringVector(data.dates);
            return result;
        },
        py::arg("path"));
    const std::string seriesDoc =
        "Series are one-dimensional: float32 arrays are viewed (keep them unchanged), other numbers and pandas "
        "columns converted (missing values become gaps). dates: the x values, a pandas DatetimeIndex, a "
        "datetime64 array, a sequence of datetime (aware ones converted to UTC, naive ones taken as UTC) or of "
        "str; time points may not go backwards. Every series of a cell has the length of its first. ";
    method(
        plotter, "candlestick",
        "Adds candles from open, high, low and close to a linked subplot of the active cell. mode: \"full\", "
        "\"body_only\", \"no_caps\", \"line_open\" or \"line_close\"; widths are shares of a datapoint's spacing. " +
            seriesDoc + kColourDoc + " Raises ValueError for inconsistent input.",
        [](PyPlotter& p, const py::object& open, const py::object& high, const py::object& low,
           const py::object& close, const py::object& dates, int idx, Colour up, Colour down, const std::string& mode,
           double candleWidthRatio, double capWidthRatio, double lineWidth, double miterLimit, bool basicLine) {
            const FloatArray o = kept(p, open, "open");
            const FloatArray h = kept(p, high, "high");
            const FloatArray l = kept(p, low, "low");
            const FloatArray c = kept(p, close, "close");
            p.plotter().candlestick(o.data(), o.shape(0), h.data(), h.shape(0), l.data(), l.shape(0), c.data(),
                                    c.shape(0), datesOf(p, dates),
                                    CandlestickSettings{std::move(up), std::move(down),
                                                        fromName(kCandleModes, mode, "candlestick mode"),
                                                        candleWidthRatio, capWidthRatio, lineWidth, miterLimit,
                                                        basicLine},
                                    idx);
        },
        py::arg("open"), py::arg("high"), py::arg("low"), py::arg("close"), py::arg("dates") = py::none(),
        py::arg("linked_subplot_idx") = 0, py::arg("up_color") = candles.upColor,
        py::arg("down_color") = candles.downColor, py::arg("mode") = nameOf(kCandleModes, candles.mode),
        py::arg("candle_width_ratio") = candles.candleWidthRatio, py::arg("cap_width_ratio") = candles.capWidthRatio,
        py::arg("line_mode_linewidth") = candles.lineModeLinewidth,
        py::arg("line_mode_miter_limit") = candles.lineModeMiterLimit,
        py::arg("line_mode_basic_line") = candles.lineModeBasicLine);
    const auto frameArgs = std::make_tuple(py::arg("frame"), py::arg("volume") = false, py::arg("volume_height") = 0.25);
    const char* const frameDoc =
        "Candles from a pandas DataFrame: its Open, High, Low and Close columns (in any case) and its index as "
        "dates (a DatetimeIndex, or labels). With volume=True its Volume column goes to a new linked subplot "
        "of volume_height (a share of the cell) as bars. Other keywords go to candlestick(). Raises ValueError "
        "naming a missing column.";
    const auto candlestickFrame = [](py::object self, const py::object& frame, bool volume, double volumeHeight, const py::kwargs& settings) {
            const auto column = [&](const char* name) {
                py::object values = columnOf(frame, name);
                if (values.is_none()) {
                    throw py::value_error(std::string("The DataFrame has no \"") + name + "\" column (in any case).");
                }
                return values;
            };
            const py::object index = frame.attr("index");
            const py::object dates = py_xValues(index).is_none() ? py::object(py::none()) : index;
            const py::object bars = volume ? column("volume") : py::none();
            self.attr("candlestick")(column("open"), column("high"), column("low"), column("close"), "dates"_a = dates,
                                     **settings);
            if (volume) {
                self.attr("add_linked_subplot")(volumeHeight);
                self.attr("bar")(bars, "dates"_a = dates, "linked_subplot_idx"_a = -1);
            }
        };
    std::apply(
        [&](const auto&... args) {
            std::string doc = documented("candlestick_dataframe", true, frameDoc, args...);
            doc.insert(doc.find(")\n--"), ", **candlestick_settings");
            plotter.def("candlestick_dataframe", candlestickFrame, doc.c_str(), args...);
        },
        frameArgs);
    method(
        plotter, "line",
        "Adds a line through y to a linked subplot of the active cell (width in pixels). " + seriesDoc + kColourDoc,
        [](PyPlotter& p, const py::object& y, const py::object& dates, int idx, Colour color, double width,
           double miterLimit, bool basicLine) {
            const FloatArray values = kept(p, y, "y");
            p.plotter().line(values.data(), values.shape(0), datesOf(p, dates),
                             LineSettings{std::move(color), width, miterLimit, basicLine}, idx);
        },
        py::arg("y"), py::arg("dates") = py::none(), py::arg("linked_subplot_idx") = 0,
        py::arg("color") = line.color, py::arg("width") = line.width, py::arg("miter_limit") = line.miterLimit,
        py::arg("basic_line") = line.basicLine);
    method(
        plotter, "bar",
        "Adds bars of height y to a linked subplot of the active cell; width_ratio is a share of the spacing, "
        "min_value the base (None: the smallest value). " +
            seriesDoc + kColourDoc,
        [](PyPlotter& p, const py::object& y, const py::object& dates, int idx, Colour color, double widthRatio,
           std::optional<float> minValue) {
            const FloatArray values = kept(p, y, "y");
            p.plotter().bar(values.data(), values.shape(0), datesOf(p, dates),
                            BarSettings{std::move(color), widthRatio, minValue}, idx);
        },
        py::arg("y"), py::arg("dates") = py::none(), py::arg("linked_subplot_idx") = 0, py::arg("color") = bar.color,
        py::arg("width_ratio") = bar.widthRatio, py::arg("min_value") = py::none());
    method(
        plotter, "scatter",
        std::string("Adds markers at (x, y) over a plot of a linked subplot: x as datapoint indices (integers) or "
                    "as x values of the axis (the kinds dates= takes). shape: \"circle\", \"triangle_up\", "
                    "\"triangle_down\" or \"cross\"; sizes are a share of the pane (fixed) or pixels (free). ") +
            kColourDoc + " Raises RuntimeError when no plot is there yet.",
        [](PyPlotter& p, const py::object& x, const py::object& y, int idx, const std::string& shape, Colour color,
           bool fixedSize, double sizeFixed, double sizeFree) {
            const FloatArray values = kept(p, y, "y");
            const ScatterSettings settings{fromName(kScatterShapes, shape, "scatter shape"), std::move(color),
                                           fixedSize, sizeFixed, sizeFree};
            const py::object xValues = py_xValues(x);
            p.keep(xValues);
            if (py::isinstance<StringVector>(xValues)) {
                p.plotter().scatter(xValues.cast<const StringVector&>(), values.data(), values.shape(0), settings, idx);
            } else if (py::isinstance<DatetimeVector>(xValues)) {
                p.plotter().scatter(xValues.cast<const DatetimeVector&>(), values.data(), values.shape(0), settings,
                                    idx);
            } else {
                const IntArray converted = IntArray::ensure(x);
                if (!converted || converted.ndim() != 1) {
                    throw py::type_error("x must be datapoint indices or x values such as dates= takes.");
                }
                p.keep(converted);
                p.plotter().scatter(converted.data(), converted.shape(0), values.data(), values.shape(0), settings,
                                    idx);
            }
        },
        py::arg("x"), py::arg("y"), py::arg("linked_subplot_idx") = 0,
        py::arg("shape") = nameOf(kScatterShapes, scatter.shape), py::arg("color") = scatter.color,
        py::arg("fixed_size") = scatter.fixedSize, py::arg("marker_size_fixed") = scatter.markerSizeFixed,
        py::arg("marker_size_free") = scatter.markerSizeFree);

    const auto toyArgs = std::make_tuple(
        py::arg("N"), py::arg("phi") = 0.999999f, py::arg("start_value") = 2000.0f, py::arg("start_date") = py::none(),
        py::arg("time_resolution") = 1.0, py::arg("error_std") = 2.0f,
        py::arg("high_low_std") = 0.5f, py::arg("volume_mean") = 1000.0f, py::arg("volume_std") = 250.0f,
        py::arg("volume_min") = 10.0f, py::arg("seed") = py::none());
    std::apply(
        [&](const auto&... args) {
            m.def("get_toy_candlestick_data", &toyCandlestickData,
                  documented("get_toy_candlestick_data", false,
                             "N synthetic candles as a dict of float32 arrays (open, high, low, close, volume) and a "
                             "list of datetimes (dates): a mean-reverting walk with factor phi from start_value, "
                             "one candle per time_resolution (seconds or a timedelta) from start_date (None: 2020-01-01 local time); seed "
                             "None draws one from the clock. Raises ValueError for N below 1.",
                             args...)
                      .c_str(),
                  args...);
        },
        toyArgs);
}
