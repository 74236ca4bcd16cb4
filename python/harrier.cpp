// The Python module harrier: the Plotter of libkestrel with keyword arguments, NumPy series
// passed without copying, StringVector and DatetimeVector for x values, and a generator
// of synthetic candles.
#include "plotter/Plotter.h"
#include "python/TimePointCaster.h"
#include "python/ToyCandlestickData.h"

#include <pybind11/chrono.h>
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl_bind.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace py::literals;

PYBIND11_MAKE_OPAQUE(std::vector<std::string>)
PYBIND11_MAKE_OPAQUE(std::vector<TimePoint>)

namespace {

using Colour = std::vector<float>;
using OptionalColour = std::optional<std::vector<float>>;
using StringVector = std::vector<std::string>;
using DatetimeVector = std::vector<TimePoint>;
using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;
using IntArray = py::array_t<int, py::array::c_style | py::array::forcecast>;

template <class Enum>
Enum fromString(const std::map<std::string, Enum>& table, const std::string& name, const char* message) {
    const auto it = table.find(name);
    if (it == table.end()) {
        throw py::value_error(message);
    }
    return it->second;
}

Font font(const std::string& name) {
    return fromString<Font>({{"arial", Font::arial}, {"consola", Font::consola}}, name, "Invalid font.");
}

CandlestickMode candleMode(const std::string& name) {
    return fromString<CandlestickMode>({{"full", CandlestickMode::full},
                                        {"body_only", CandlestickMode::bodyOnly},
                                        {"no_caps", CandlestickMode::noCaps},
                                        {"line_open", CandlestickMode::lineOpen},
                                        {"line_close", CandlestickMode::lineClose}},
                                       name, "Invalid candle stick mode.'");
}

DisplayMode displayMode(const std::string& name) {
    return fromString<DisplayMode>({{"always_show", DisplayMode::alwaysShow},
                                    {"only_under_mouse", DisplayMode::onlyUnderMouse},
                                    {"off", DisplayMode::off}},
                                   name, "Invalid display mode.");
}

LegendPosition legendPosition(const std::string& name) {
    return fromString<LegendPosition>({{"top_left", LegendPosition::topLeft}, {"top_right", LegendPosition::topRight}},
                                      name, "Invalid legend position: use \"top_left\" or \"top_right\".");
}

YScale yScale(const std::string& name) {
    return fromString<YScale>({{"linear", YScale::linear}, {"log", YScale::log}}, name,
                              "Invalid y scale: use \"linear\" or \"log\".");
}

ScatterShape scatterShape(const std::string& name) {
    return fromString<ScatterShape>({{"circle", ScatterShape::circle},
                                     {"triangle_up", ScatterShape::triangleUp},
                                     {"triangle_down", ScatterShape::triangleDown},
                                     {"cross", ScatterShape::cross}},
                                    name, "Invalid scatter shape.");
}

// A series as the library reads it: one dimension, contiguous, of the element type.
template <class Array>
Array series(const Array& array, const char* name) {
    if (array.ndim() != 1) {
        throw py::value_error(std::string(name) + " must be a one-dimensional array, not one of " +
                              std::to_string(array.ndim()) + " dimensions.");
    }
    return array;
}

using Dates = std::optional<std::variant<std::reference_wrapper<const StringVector>,
                                         std::reference_wrapper<const DatetimeVector>>>;

// The library's Plotter and everything whose memory it views: the arrays (converted ones
// included) and the x-value vectors, released with it.
class PyPlotter {
public:
    explicit PyPlotter(PlotterArgs args) : m_plotter(args) {}

    Plotter& plotter() { return m_plotter; }
    void keep(py::object object) { m_kept.push_back(std::move(object)); }
    // What the latest live update of a linked subplot views; the arrays of the one before
    // are viewed no more.
    void keepLive(int linkedSubplotIdx, py::object objects) { m_live[linkedSubplotIdx] = std::move(objects); }

private:
    Plotter m_plotter;
    std::vector<py::object> m_kept;
    std::map<int, py::object> m_live;
};

// Dates as the library takes them, from None, a StringVector or a DatetimeVector.
Dates datesOf(const py::object& dates) {
    if (dates.is_none()) {
        return std::nullopt;
    }
    if (py::isinstance<StringVector>(dates)) {
        return std::cref(dates.cast<const StringVector&>());
    }
    if (py::isinstance<DatetimeVector>(dates)) {
        return std::cref(dates.cast<const DatetimeVector&>());
    }
    throw py::type_error("dates must be None, a StringVector or a DatetimeVector.");
}

PlotterArgs plotterArgs(int width, int height, const std::string& colorMode, int samples, const std::string& tickFont,
                        int tickFontSize, bool axisRight, int widthMargin, int heightMargin, double xPadding) {
    PlotterArgs a;
    a.width = width;
    a.height = height;
    a.colorMode = colorMode == "light" ? ColorMode::light : ColorMode::dark;
    a.antiAliasingSamples = samples;
    a.axisTickLabelFont = tickFont == "arial" ? Font::arial : Font::consola;
    a.axisTickLabelFontSize = tickFontSize;
    a.axisRight = axisRight;
    a.widthMarginSize = widthMargin;
    a.heightMarginSize = heightMargin;
    a.xPadding = xPadding;
    return a;
}

template <class Settings>
Settings axisSettings(int minTicks, int maxTicks, int initTicks, bool showTicks, float tickLinewidth, float tickSize,
                      bool showGridline, float gridlineWidth, float axisLinewidth, std::optional<int> decimals,
                      std::optional<bool> compact, OptionalColour gridlineColor, OptionalColour axisColor,
                      OptionalColour fontColor) {
    return {minTicks,      maxTicks,      initTicks, showTicks,     tickLinewidth,
            tickSize,      showGridline,  gridlineWidth, axisLinewidth, decimals,
            compact,       std::move(gridlineColor), std::move(axisColor), std::move(fontColor)};
}

// The method setting a title or an axis label from its keywords.
template <class Settings>
auto labelSetter(void (Plotter::*setter)(std::string, std::optional<Settings>)) {
    return [setter](PyPlotter& p, std::string text, const std::string& fontName, std::string weight, int fontSize,
                    OptionalColour color) {
        (p.plotter().*setter)(std::move(text), Settings{font(fontName), std::move(weight), fontSize, std::move(color)});
    };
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
    py::dict result;
    result["open"] = numpyCopy(data.open);
    result["high"] = numpyCopy(data.high);
    result["low"] = numpyCopy(data.low);
    result["close"] = numpyCopy(data.close);
    result["volume"] = numpyCopy(data.volume);
    result["dates"] = dates;
    return result;
}

}  // namespace

PYBIND11_MODULE(harrier, m) {
    m.doc() = "Interactive, GPU-drawn charts of candles, lines, bars and markers.";
    py::register_exception_translator(translateExceptions);
    py::bind_vector<StringVector>(m, "StringVector");
    py::bind_vector<DatetimeVector>(m, "DatetimeVector");

    const Colour upColor{8.0f / 255.0f, 153.0f / 255.0f, 129.0f / 255.0f, 1.0f};
    const Colour downColor{244.0f / 255.0f, 52.0f / 255.0f, 68.0f / 255.0f, 1.0f};

    py::class_<PyPlotter>(m, "Plotter")
        .def(py::init([](int width, int height, const std::string& colorMode, int samples, const std::string& font,
                         int fontSize, bool axisRight, int widthMargin, int heightMargin, double xPadding) {
                 return std::make_unique<PyPlotter>(plotterArgs(width, height, colorMode, samples, font, fontSize,
                                                                axisRight, widthMargin, heightMargin, xPadding));
             }),
             "width"_a = 800, "height"_a = 600, "color_mode"_a = "light", "anti_aliasing_samples"_a = 0,
             "axis_tick_label_font"_a = "arial", "axis_tick_label_font_size"_a = 12, "axis_right"_a = true,
             "width_margin_size"_a = 50, "height_margin_size"_a = 25, "x_padding"_a = 0.75)
        .def("start", [](PyPlotter& p) { p.plotter().start(); })
        .def("set_background_color", [](PyPlotter& p, const Colour& color) { p.plotter().setBackgroundColor(color); },
             "color"_a)
        .def(
            "set_camera_settings",
            [](PyPlotter& p, double keyZoom, double mouseZoom, double keyPan, double mousePan, double wheel,
               bool lockMostRecent, bool fixZoomAtEdge, double headroom, double headroomPixels,
               std::optional<int> idx) {
                p.plotter().setCameraSettings({keyZoom, mouseZoom, keyPan, mousePan, wheel, lockMostRecent,
                                               fixZoomAtEdge, headroom, headroomPixels},
                                              idx);
            },
            "key_zoom_speed"_a = 2.5, "mouse_zoom_speed"_a = 0.012, "key_pan_speed"_a = 0.35,
            "mouse_pan_speed"_a = 0.7, "wheel_speed"_a = 0.002, "lock_most_recent_date"_a = false,
            "fix_zoom_at_edge"_a = false, "y_fit_headroom"_a = 0.03, "y_fit_headroom_pixels"_a = 4.0,
            "linked_subplot_idx"_a = py::none())
        .def(
            "set_crosshair_settings",
            [](PyPlotter& p, bool on, const std::string& fontName, int fontSize, double linewidth,
               OptionalColour lineColor, OptionalColour backgroundColor, OptionalColour fontColor) {
                p.plotter().setCrosshairSettings({on, font(fontName), fontSize, linewidth, std::move(lineColor),
                                                  std::move(backgroundColor), std::move(fontColor)});
            },
            "on"_a = true, "font"_a = "arial", "font_size"_a = 10, "linewidth"_a = 1.0, "line_color"_a = py::none(),
            "background_color"_a = py::none(), "font_color"_a = py::none())
        .def(
            "set_draw_line_settings",
            [](PyPlotter& p, float linewidth, OptionalColour color) {
                p.plotter().setDrawLineSettings({linewidth, std::move(color)});
            },
            "linewidth"_a = 0.25f, "color"_a = py::none())
        .def(
            "set_hover_value_settings",
            [](PyPlotter& p, const std::string& mode, const std::string& fontName, int fontSize,
               OptionalColour fontColor, OptionalColour backgroundColor, OptionalColour borderColor) {
                p.plotter().setHoverValueSettings({displayMode(mode), font(fontName), fontSize, std::move(fontColor),
                                                   std::move(backgroundColor), std::move(borderColor)});
            },
            "display_mode"_a = "always_show", "font"_a = "arial", "font_size"_a = 10, "font_color"_a = py::none(),
            "background_color"_a = py::none(), "border_color"_a = py::none())
        .def(
            "set_x_axis_settings",
            [](PyPlotter& p, int minTicks, int maxTicks, int initTicks, bool showTicks, float tickLinewidth,
               float tickSize, bool showGridline, float gridlineWidth, float axisLinewidth, OptionalColour gridlineColor,
               OptionalColour axisColor, OptionalColour fontColor, std::optional<int> linkedSubplotIdx) {
                p.plotter().setXAxisSettings(
                    axisSettings<XAxisSettings>(minTicks, maxTicks, initTicks, showTicks, tickLinewidth, tickSize,
                                                showGridline, gridlineWidth, axisLinewidth, std::nullopt, std::nullopt,
                                                std::move(gridlineColor), std::move(axisColor), std::move(fontColor)),
                    linkedSubplotIdx);
            },
            "min_num_ticks"_a = 6, "max_num_ticks"_a = 12, "init_num_ticks"_a = 8, "show_ticks"_a = true,
            "tick_linewidth"_a = 1.0f, "tick_size"_a = 0.025f, "show_gridline"_a = true, "gridline_width"_a = 0.4f,
            "axis_linewidth"_a = 1.0f, "gridline_color"_a = py::none(), "axis_color"_a = py::none(),
            "font_color"_a = py::none(), "linked_subplot_idx"_a = py::none())
        .def(
            "set_y_axis_settings",
            [](PyPlotter& p, int minTicks, int maxTicks, int initTicks, bool showTicks, float tickLinewidth,
               float tickSize, bool showGridline, float gridlineWidth, float axisLinewidth,
               std::optional<int> decimals, std::optional<bool> compact, OptionalColour gridlineColor,
               OptionalColour axisColor, OptionalColour fontColor, std::optional<int> linkedSubplotIdx) {
                p.plotter().setYAxisSettings(
                    axisSettings<YAxisSettings>(minTicks, maxTicks, initTicks, showTicks, tickLinewidth, tickSize,
                                                showGridline, gridlineWidth, axisLinewidth, decimals, compact,
                                                std::move(gridlineColor), std::move(axisColor), std::move(fontColor)),
                    linkedSubplotIdx);
            },
            "min_num_ticks"_a = 6, "max_num_ticks"_a = 12, "init_num_ticks"_a = 12, "show_ticks"_a = false,
            "tick_linewidth"_a = 1.0f, "tick_size"_a = 0.025f, "show_gridline"_a = true, "gridline_width"_a = 0.4f,
            "axis_linewidth"_a = 1.0f, "tick_label_decimal_places"_a = py::none(),
            "compact_tick_labels"_a = py::none(), "gridline_color"_a = py::none(),
            "axis_color"_a = py::none(), "font_color"_a = py::none(), "linked_subplot_idx"_a = py::none())
        .def(
            "pin_y_axis",
            [](PyPlotter& p, bool on, std::optional<int> idx) { p.plotter().pinYAxis(on, idx); }, "on"_a,
            "linked_subplot_idx"_a = py::none())
        .def(
            "set_y_scale",
            [](PyPlotter& p, const std::string& scale, std::optional<int> idx) {
                p.plotter().setYScale(yScale(scale), idx);
            },
            "scale"_a, "linked_subplot_idx"_a = py::none())
        .def(
            "set_time_zone", [](PyPlotter& p, const std::string& zone) { p.plotter().setTimeZone(zone); }, "zone"_a)
        .def(
            "drawn_lines",
            [](PyPlotter& p, int idx) {
                py::list lines;
                for (const DrawnLine& line : p.plotter().drawnLines(idx)) {
                    if (line.kind == DrawnLineKind::price) {
                        lines.append(py::dict("kind"_a = "price", "y"_a = line.y0));
                    } else {
                        lines.append(py::dict("kind"_a = "trend", "x0"_a = line.x0, "y0"_a = line.y0,
                                              "x1"_a = line.x1, "y1"_a = line.y1));
                    }
                }
                return lines;
            },
            "linked_subplot_idx"_a = 0)
        .def(
            "add_drawn_line",
            [](PyPlotter& p, double x0, double y0, double x1, double y1, int idx) {
                p.plotter().addDrawnLine({DrawnLineKind::trend, x0, y0, x1, y1}, idx);
            },
            "x0"_a, "y0"_a, "x1"_a, "y1"_a, "linked_subplot_idx"_a = 0)
        .def(
            "add_drawn_line",
            [](PyPlotter& p, TimePoint x0, double y0, TimePoint x1, double y1, int idx) {
                p.plotter().addDrawnLine(x0, y0, x1, y1, idx);
            },
            "x0"_a, "y0"_a, "x1"_a, "y1"_a, "linked_subplot_idx"_a = 0)
        .def(
            "add_price_line",
            [](PyPlotter& p, double price, int idx) {
                p.plotter().addDrawnLine({DrawnLineKind::price, 0.0, price, 0.0, 0.0}, idx);
            },
            "price"_a, "linked_subplot_idx"_a = 0)
        .def(
            "remove_drawn_line", [](PyPlotter& p, std::size_t index, int idx) { p.plotter().removeDrawnLine(index, idx); },
            "index"_a, "linked_subplot_idx"_a = 0)
        .def(
            "clear_drawn_lines", [](PyPlotter& p, std::optional<int> idx) { p.plotter().clearDrawnLines(idx); },
            "linked_subplot_idx"_a = py::none())
        .def(
            "save_drawn_lines", [](PyPlotter& p, const std::string& path) { p.plotter().saveDrawnLines(path); },
            "path"_a)
        .def(
            "load_drawn_lines", [](PyPlotter& p, const std::string& path) { p.plotter().loadDrawnLines(path); },
            "path"_a)
        .def(
            "set_y_limits",
            [](PyPlotter& p, std::optional<float> min, std::optional<float> max, std::optional<int> idx) {
                const auto widened = [](std::optional<float> v) -> std::optional<double> {
                    return v ? std::optional<double>(*v) : std::nullopt;
                };
                p.plotter().setYLimits(widened(min), widened(max), idx);
            },
            "min"_a = py::none(), "max"_a = py::none(), "linked_subplot_idx"_a = py::none())
        .def(
            "set_x_limits",
            [](PyPlotter& p, Plotter::XLimit min, Plotter::XLimit max) { p.plotter().setXLimits(min, max); },
            "min"_a = py::none(), "max"_a = py::none())
        .def(
            "link_y_axes", [](PyPlotter& p, bool on) { p.plotter().linkYAxis(on); }, "on"_a)
        .def("set_y_label", labelSetter<AxisLabelSettings>(&Plotter::setYLabel), "text"_a, "font"_a = "arial",
             "weight"_a = "bold", "font_size"_a = 12, "color"_a = py::none())
        .def("set_x_label", labelSetter<AxisLabelSettings>(&Plotter::setXLabel), "text"_a, "font"_a = "arial",
             "weight"_a = "bold", "font_size"_a = 12, "color"_a = py::none())
        .def("set_title", labelSetter<TitleLabelSettings>(&Plotter::setTitle), "text"_a, "font"_a = "arial",
             "weight"_a = "extrabold", "font_size"_a = 12, "color"_a = py::none())
        .def(
            "set_legend",
            [](PyPlotter& p, const StringVector& labels, int idx, float sizeScalar, float xBoxPad, float yBoxPad,
               float lineWidth, float lineHeight, float xLinePadLeft, float xLinePadRight, float xTextPadRight,
               float yInterItemPad, float yItemPad, const std::string& fontName, int fontSize,
               OptionalColour fontColor, Colour boxColor, const std::string& position) {
                p.plotter().setLegend(labels,
                                      LegendSettings{sizeScalar, xBoxPad, yBoxPad, lineWidth, lineHeight,
                                                     xLinePadLeft, xLinePadRight, xTextPadRight, yInterItemPad,
                                                     yItemPad, font(fontName), fontSize, std::move(fontColor),
                                                     std::move(boxColor), legendPosition(position)},
                                      idx);
            },
            "label_names"_a, "linked_subplot_idx"_a = -1, "legend_size_scalar"_a = 1.0f, "x_box_pad"_a = 10.0f,
            "y_box_pad"_a = 2.0f, "line_width"_a = 35.0f, "line_height"_a = 7.5f, "x_line_pad_left"_a = 5.0f,
            "x_line_pad_right"_a = 5.0f, "x_text_pad_right"_a = 2.0f, "y_inter_item_pad"_a = 5.0f,
            "y_item_pad"_a = 2.0f, "font"_a = "arial", "font_size"_a = 15, "font_color"_a = py::none(),
            "box_color"_a = Colour{1.0f, 1.0f, 1.0f, 0.0f}, "position"_a = "top_left")
        .def(
            "add_subplot",
            [](PyPlotter& p, int row, int col, int rowSpan, int colSpan) {
                p.plotter().addSubplot(row, col, rowSpan, colSpan);
            },
            "row"_a, "col"_a, "row_span"_a, "col_span"_a)
        .def(
            "set_active_subplot", [](PyPlotter& p, int row, int col) { p.plotter().setActiveSubplot(row, col); },
            "row"_a, "col"_a)
        .def(
            "resize_linked_subplots",
            [](PyPlotter& p, std::vector<double> heights) { p.plotter().resizeLinkedSubplots(std::move(heights)); },
            "y_heights"_a)
        .def(
            "add_linked_subplot", [](PyPlotter& p, double height) { p.plotter().addLinkedSubplot(height); },
            "height_as_proportion"_a)
        .def(
            "update_series",
            [](PyPlotter& p, const py::sequence& plots, std::size_t size, std::size_t changedFrom,
               const py::object& dates, int idx) {
                std::vector<std::vector<const float*>> arrays;
                py::list kept;
                for (std::size_t plot = 0; plot < plots.size(); ++plot) {
                    std::vector<const float*>& pointers = arrays.emplace_back();
                    const py::sequence plotArrays = plots[plot];
                    for (std::size_t a = 0; a < plotArrays.size(); ++a) {
                        const std::string name = "Array " + std::to_string(a) + " of plot " + std::to_string(plot);
                        const FloatArray values = series(FloatArray::ensure(plotArrays[a]), name.c_str());
                        if (!values) {
                            throw py::value_error(name + " is not an array of numbers.");
                        }
                        // Arrays may hold room for later datapoints, never fewer than `size`.
                        if (static_cast<std::size_t>(values.shape(0)) < size) {
                            throw py::value_error(name + " holds " + std::to_string(values.shape(0)) +
                                                  " values, fewer than the size " + std::to_string(size) + ".");
                        }
                        pointers.push_back(values.data());
                        kept.append(values);
                    }
                }
                kept.append(dates);
                p.plotter().updateSeries(arrays, size, changedFrom, datesOf(dates), idx);
                p.keepLive(idx, kept);
            },
            "plots"_a, "size"_a, "changed_from"_a, "dates"_a = py::none(), "linked_subplot_idx"_a = 0)
        .def(
            "add_timer",
            [](PyPlotter& p, int intervalMs, std::function<void()> callback) {
                p.plotter().addTimer(intervalMs, std::move(callback));
            },
            "interval_ms"_a, "callback"_a)
        .def(
            "save_png",
            [](PyPlotter& p, const std::string& path, int row, int col, int scale) {
                p.plotter().savePng(path, row, col, scale);
            },
            "path"_a, "row"_a = 0, "col"_a = 0, "scale"_a = 1)
        .def(
            "save_window_png",
            [](PyPlotter& p, const std::string& path, int scale) { p.plotter().saveWindowPng(path, scale); },
            "path"_a, "scale"_a = 1)
        .def(
            "_grab_frame_buffer",
            [](PyPlotter& p, int row, int col) {
                auto [bytes, width, height] = p.plotter()._grabFrameBuffer(row, col);
                py::array_t<std::uint8_t> pixels(static_cast<py::ssize_t>(bytes.size()), bytes.data());
                return py::make_tuple(pixels, width, height);
            },
            "row"_a, "col"_a)
        .def(
            "_read_data_from_csv",
            [](PyPlotter& p, const std::string& path) {
                const CandleDataCSV data = p.plotter()._readDataFromCSV(path);
                py::dict result;
                result["open"] = numpyCopy(data.open);
                result["high"] = numpyCopy(data.high);
                result["low"] = numpyCopy(data.low);
                result["close"] = numpyCopy(data.close);
                result["dates"] = StringVector(data.dates);
                return result;
            },
            "path"_a)
        .def(
            "candlestick",
            [](PyPlotter& p, const FloatArray& open, const FloatArray& high, const FloatArray& low,
               const FloatArray& close, const py::object& dates, int idx, Colour up, Colour down,
               const std::string& mode, double candleWidthRatio, double capWidthRatio, double lineWidth,
               double miterLimit, bool basicLine) {
                const FloatArray o = series(open, "open");
                const FloatArray h = series(high, "high");
                const FloatArray l = series(low, "low");
                const FloatArray c = series(close, "close");
                p.plotter().candlestick(o.data(), o.shape(0), h.data(), h.shape(0), l.data(), l.shape(0), c.data(),
                                        c.shape(0), datesOf(dates),
                                        CandlestickSettings{std::move(up), std::move(down), candleMode(mode),
                                                            candleWidthRatio, capWidthRatio, lineWidth, miterLimit,
                                                            basicLine},
                                        idx);
                for (const py::object& kept : {py::object(o), py::object(h), py::object(l), py::object(c), dates}) {
                    p.keep(kept);
                }
            },
            "open"_a, "high"_a, "low"_a, "close"_a, "dates"_a = py::none(), "linked_subplot_idx"_a = 0,
            "up_color"_a = upColor, "down_color"_a = downColor, "mode"_a = "full", "candle_width_ratio"_a = 0.75,
            "cap_width_ratio"_a = 0.5, "line_mode_linewidth"_a = 1.0, "line_mode_miter_limit"_a = 3.0,
            "line_mode_basic_line"_a = false)
        .def(
            "line",
            [](PyPlotter& p, const FloatArray& y, const py::object& dates, int idx, Colour color, double width,
               double miterLimit, bool basicLine) {
                const FloatArray values = series(y, "y");
                p.plotter().line(values.data(), values.shape(0), datesOf(dates),
                                 LineSettings{std::move(color), width, miterLimit, basicLine}, idx);
                p.keep(values);
                p.keep(dates);
            },
            "y"_a, "dates"_a = py::none(), "linked_subplot_idx"_a = 0, "color"_a = Colour{0.5f, 0.5f, 0.5f, 1.0f},
            "width"_a = 0.5, "miter_limit"_a = 3.0, "basic_line"_a = false)
        .def(
            "bar",
            [](PyPlotter& p, const FloatArray& y, const py::object& dates, int idx, Colour color, double widthRatio,
               std::optional<float> minValue) {
                const FloatArray values = series(y, "y");
                p.plotter().bar(values.data(), values.shape(0), datesOf(dates),
                                BarSettings{std::move(color), widthRatio, minValue}, idx);
                p.keep(values);
                p.keep(dates);
            },
            "y"_a, "dates"_a = py::none(), "linked_subplot_idx"_a = 0, "color"_a = upColor, "width_ratio"_a = 0.75,
            "min_value"_a = py::none())
        .def(
            "scatter",
            [](PyPlotter& p, const py::object& x, const FloatArray& y, int idx, const std::string& shape, Colour color,
               bool fixedSize, double sizeFixed, double sizeFree) {
                const FloatArray values = series(y, "y");
                const ScatterSettings settings{scatterShape(shape), std::move(color), fixedSize, sizeFixed, sizeFree};
                py::object kept = x;
                if (py::isinstance<StringVector>(x)) {
                    p.plotter().scatter(x.cast<const StringVector&>(), values.data(), values.shape(0), settings, idx);
                } else if (py::isinstance<DatetimeVector>(x)) {
                    p.plotter().scatter(x.cast<const DatetimeVector&>(), values.data(), values.shape(0), settings,
                                        idx);
                } else {
                    const IntArray converted = IntArray::ensure(x);
                    if (!converted) {
                        throw py::type_error("x must be an array of datapoint indices, a StringVector or a "
                                             "DatetimeVector.");
                    }
                    const IntArray indices = series(converted, "x");
                    p.plotter().scatter(indices.data(), indices.shape(0), values.data(), values.shape(0), settings,
                                        idx);
                    kept = indices;
                }
                p.keep(kept);
                p.keep(values);
            },
            "x"_a, "y"_a, "linked_subplot_idx"_a = 0, "shape"_a = "cross",
            "color"_a = Colour{0.12f, 0.46f, 0.7f, 1.0f}, "fixed_size"_a = true, "marker_size_fixed"_a = 0.025,
            "marker_size_free"_a = 10.0);

    m.def("get_toy_candlestick_data", &toyCandlestickData, "N"_a, "phi"_a = 0.999999f, "start_value"_a = 2000.0f,
          "start_date"_a = py::none(), "time_resolution"_a = std::chrono::duration<double>(1.0),
          "error_std"_a = 2.0f, "high_low_std"_a = 0.5f, "volume_mean"_a = 1000.0f, "volume_std"_a = 250.0f,
          "volume_min"_a = 10.0f, "seed"_a = py::none());
}
