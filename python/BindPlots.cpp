// The binding of the plot kinds: candles (from arrays or a DataFrame), lines, bars, fills and markers.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PlotFields.h"
#include "python/PyPlot.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"
#include "python/TimePointCaster.h"

#include <pybind11/chrono.h>
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <utility>
#include <vector>

using namespace kestrel;
namespace py = pybind11;
using namespace py::literals;


namespace binding {

namespace {

std::size_t size(const py::array& values) { return static_cast<std::size_t>(values.shape(0)); }

}  // namespace

void bindPlots(PlotterClass& plotter) {
    // A series plot's leading arguments: its series, its x values and its linked subplot.
    const auto seriesArgs = [](auto... series) {
        return std::make_tuple(py::arg(series)..., py::arg("dates") = py::none(), py::arg("linked_subplot_idx") = 0);
    };
    const std::string seriesDoc =
        "Series are one-dimensional: float32 arrays are viewed (keep them unchanged), other numbers and pandas "
        "columns converted (missing values become gaps). dates: the x values, a pandas DatetimeIndex, a "
        "datetime64 array, a sequence of datetime (aware ones converted to UTC, naive ones taken as UTC) or of "
        "str; time points may not go backwards. Every series of a cell has the length of its first. ";
    recordMethod(
        plotter, "candlestick",
        "Adds candles from open, high, low and close to a linked subplot of the active cell. mode: \"full\", "
        "\"body_only\", \"no_caps\", \"line_open\" or \"line_close\"; widths are shares of a datapoint's spacing. "
        "color_index (integers 0 to 255, one a candle; uint8 arrays are viewed) picks each candle's colour from "
        "palette (up to 256 colours) in place of the up and down colours. " +
            seriesDoc + kColourDoc + " Raises ValueError for inconsistent input.",
        Types<const py::object&, const py::object&, const py::object&, const py::object&, const py::object&, int>(),
        seriesArgs("open", "high", "low", "close"),
        plotFields<CandlestickSettings>(),
        Types<const py::object&>(), std::make_tuple(py::arg("color_index") = py::none()),
        [](PyPlotter& p, const py::object& open, const py::object& high, const py::object& low,
           const py::object& close, const py::object& dates, int idx, CandlestickSettings settings,
           const py::object& colorIndex) {
            const FloatArray o = kept(p, open, "open");
            const FloatArray h = kept(p, high, "high");
            const FloatArray l = kept(p, low, "low");
            const FloatArray c = kept(p, close, "close");
            return handleOf(p, p.plotter().candlestick({o.data(), size(o)}, {h.data(), size(h)}, {l.data(), size(l)},
                                                       {c.data(), size(c)}, datesOf(p, dates), std::move(settings),
                                                       idx, keptIndex(p, colorIndex)));
        });
    const auto frameArgs = std::make_tuple(py::arg("frame"), py::arg("volume") = false, py::arg("volume_height") = 0.25);
    const char* const frameDoc =
        "Candles from a pandas DataFrame: its Open, High, Low and Close columns (in any case) and its index as "
        "dates (a DatetimeIndex, or labels). With volume=True its Volume column goes to a new linked subplot "
        "of volume_height (a share of the cell) as bars, each in its candle's up or down colour. Other keywords go to candlestick(). Raises ValueError "
        "naming a missing column.";
    // Everything is found, converted and checked before the first plot is added, so a refused
    // call adds nothing.
    const auto candlestickFrame = [](py::object self, const py::object& frame, bool volume, double volumeHeight,
                                     const py::kwargs& settings) {
        if (!(volumeHeight >= 0.001 && volumeHeight < 1.0)) {
            throw py::value_error("volume_height must be a share of the cell from 0.001 to below 1, not " +
                                  py::repr(py::float_(volumeHeight)).cast<std::string>() + ".");
        }
        const auto column = [&](const char* name) {
            const py::object values = columnOf(frame, name);
            if (values.is_none()) {
                throw py::value_error(std::string("The DataFrame has no \"") + name + "\" column (in any case).");
            }
            try {
                return py::object(py_floatSeries(values, std::string("The DataFrame's \"") + name + "\" column"));
            } catch (py::error_already_set& e) {
                if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) {
                    throw;
                }
                throw py::value_error(std::string("The DataFrame's \"") + name +
                                      "\" column does not hold numbers: " + py::str(e.value()).cast<std::string>());
            }
        };
        const py::object index = frame.attr("index");
        const py::object dates = py_xValues(index).is_none() ? py::object(py::none()) : index;
        const py::object open = column("open");
        const py::object high = column("high");
        const py::object low = column("low");
        const py::object close = column("close");
        const py::object bars = volume ? column("volume") : py::none();
        self.attr("candlestick")(open, high, low, close, "dates"_a = dates, **settings);
        if (volume) {
            self.attr("add_linked_subplot")(volumeHeight);
            // Each volume bar in its candle's colour: up where the close is above the open.
            const py::module_ np = py::module_::import("numpy");
            const py::object rising = np.attr("greater")(close, open);
            const py::object index = np.attr("where")(rising, 0, 1).attr("astype")("uint8");
            const CandlestickSettings defaults;
            const py::object up = settings.contains("up_color") ? settings["up_color"] : py::cast(defaults.upColor);
            const py::object down =
                settings.contains("down_color") ? settings["down_color"] : py::cast(defaults.downColor);
            self.attr("bar")(bars, "dates"_a = dates, "linked_subplot_idx"_a = -1, "name"_a = "Volume",
                             "palette"_a = py::make_tuple(up, down), "color_index"_a = index);
        }
    };
    std::apply(
        [&](const auto&... args) {
            std::string doc = documented("candlestick_dataframe", true, frameDoc, args...);
            doc.insert(doc.find(")\n--"), ", **candlestick_settings");
            plotter.def("candlestick_dataframe", candlestickFrame, doc.c_str(), args...);
        },
        frameArgs);
    recordMethod(
        plotter, "line",
        "Adds a line through y to a linked subplot of the active cell (width in pixels). " + seriesDoc + kColourDoc,
        Types<const py::object&, const py::object&, int>(), seriesArgs("y"),
        plotFields<LineSettings>(),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, const py::object& y, const py::object& dates, int idx, LineSettings settings) {
            const FloatArray values = kept(p, y, "y");
            return handleOf(p, p.plotter().line({values.data(), size(values)}, datesOf(p, dates), std::move(settings), idx));
        });
    recordMethod(
        plotter, "bar",
        "Adds bars of height y to a linked subplot of the active cell; width_ratio is a share of the spacing, "
        "min_value the base (None: the smallest value). color_index (integers 0 to 255, one a bar; uint8 arrays "
        "are viewed) picks each bar's colour from palette (up to 256 colours) in place of color. " +
            seriesDoc + kColourDoc,
        Types<const py::object&, const py::object&, int>(), seriesArgs("y"),
        plotFields<BarSettings>(),
        Types<const py::object&>(), std::make_tuple(py::arg("color_index") = py::none()),
        [](PyPlotter& p, const py::object& y, const py::object& dates, int idx, BarSettings settings,
           const py::object& colorIndex) {
            const FloatArray values = kept(p, y, "y");
            return handleOf(p, p.plotter().bar({values.data(), size(values)}, datesOf(p, dates), std::move(settings),
                                               idx, keptIndex(p, colorIndex)));
        });
    recordMethod(
        plotter, "area",
        "Adds a line through y with the space below it filled down to the pane's bottom, in a gradient from "
        "top_color (the pane's top) to bottom_color (its bottom). " +
            seriesDoc + kColourDoc,
        Types<const py::object&, const py::object&, int>(), seriesArgs("y"),
        plotFields<AreaSettings>(),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, const py::object& y, const py::object& dates, int idx, AreaSettings settings) {
            const FloatArray values = kept(p, y, "y");
            return handleOf(p, p.plotter().area({values.data(), size(values)}, datesOf(p, dates), std::move(settings), idx));
        });
    recordMethod(
        plotter, "baseline",
        "Adds a line through y around base: above it the line and the fill down to the base in the above colours, "
        "below it in the below colours, split where the line crosses the base. " +
            seriesDoc + kColourDoc,
        Types<const py::object&, const py::object&, int>(), seriesArgs("y"),
        plotFields<BaselineSettings>(),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, const py::object& y, const py::object& dates, int idx, BaselineSettings settings) {
            const FloatArray values = kept(p, y, "y");
            return handleOf(p,
                            p.plotter().baseline({values.data(), size(values)}, datesOf(p, dates), std::move(settings), idx));
        });
    recordMethod(
        plotter, "fill_between",
        "Fills the space between two series of one length (bands, clouds): first_above_color where first is above "
        "second, first_below_color where it is below, split where they cross; NaN in either is a gap. The popup "
        "reads both, as first_name and second_name. " +
            seriesDoc + kColourDoc,
        Types<const py::object&, const py::object&, const py::object&, int>(), seriesArgs("first", "second"),
        plotFields<FillSettings>(),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, const py::object& first, const py::object& second, const py::object& dates, int idx,
           FillSettings settings) {
            const FloatArray a = kept(p, first, "first");
            const FloatArray b = kept(p, second, "second");
            return handleOf(p, p.plotter().fillBetween({a.data(), size(a)}, {b.data(), size(b)}, datesOf(p, dates),
                                                       std::move(settings), idx));
        });
    recordMethod(
        plotter, "scatter",
        std::string("Adds markers at (x, y) over a plot of a linked subplot: x as datapoint indices (integers) or "
                    "as x values of the axis (the kinds dates= takes). shape: \"circle\", \"triangle_up\", "
                    "\"triangle_down\" or \"cross\"; sizes are a share of the pane (fixed) or pixels (free). ") +
            kColourDoc + " Raises RuntimeError when no plot is there yet.",
        Types<const py::object&, const py::object&, int>(),
        std::make_tuple(py::arg("x"), py::arg("y"), py::arg("linked_subplot_idx") = 0),
        plotFields<ScatterSettings>(),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, const py::object& x, const py::object& y, int idx, ScatterSettings settings) {
            const FloatArray values = kept(p, y, "y");
            const py::object xValues = py_xValues(x);
            p.keep(xValues);
            const SeriesView ys{values.data(), size(values)};
            if (py::isinstance<StringVector>(xValues)) {
                return handleOf(p, p.plotter().scatter(xValues.cast<const StringVector&>(), ys, settings, idx));
            }
            if (py::isinstance<DatetimeVector>(xValues)) {
                return handleOf(p, p.plotter().scatter(xValues.cast<const DatetimeVector&>(), ys, settings, idx));
            }
            {
                const IntArray converted = IntArray::ensure(x);
                if (!converted || converted.ndim() != 1) {
                    throw py::type_error("x must be datapoint indices or x values such as dates= takes.");
                }
                p.keep(converted);
                return handleOf(p, p.plotter().scatter({converted.data(), size(converted)}, ys, settings, idx));
            }
        });
    const auto annotationFields = std::make_tuple(
        KESTREL_FIELD(AnnotationSettings, position), KESTREL_FIELD(AnnotationSettings, shape),
        KESTREL_FIELD(AnnotationSettings, color), KESTREL_FIELD(AnnotationSettings, textColor),
        KESTREL_FIELD(AnnotationSettings, font), KESTREL_FIELD(AnnotationSettings, fontSize),
        KESTREL_FIELD(AnnotationSettings, backgroundColor), KESTREL_FIELD(AnnotationSettings, markerSize));
    const std::string annotationDoc =
        std::string("position: \"at_value\" (at y), \"above_bar\" or \"below_bar\" (clear of the bar's high or "
                    "low, y not read); shape: \"arrow_up\", \"arrow_down\", \"circle\", \"square\" or "
                    "\"none\"; text_color: the colour mode's unless given; background_color: a box behind the "
                    "text; sizes in pixels, kept at every zoom. Where texts would overlap, later ones give way. ") +
        kColourDoc + " Raises RuntimeError before the first plot, ValueError for an x that names no datapoint.";
    recordMethod(
        plotter, "annotate",
        "A marker with `text` at datapoint x (an index, or a date: its datapoint or the first after it). " +
            annotationDoc,
        Types<Plotter::XLimit, const std::string&, const py::object&, int>(),
        std::make_tuple(py::arg("x"), py::arg("text"), py::arg("y") = py::none(), py::arg("linked_subplot_idx") = 0),
        annotationFields, Types<>(), std::tuple<>(),
        [](PyPlotter& p, const Plotter::XLimit& x, const std::string& text, const py::object& y, int idx,
           AnnotationSettings settings) {
            if (y.is_none() && settings.position == AnnotationPosition::atValue) {
                throw py::value_error("annotate: y is needed at position \"at_value\".");
            }
            const std::optional<double> value =
                y.is_none() ? std::nullopt : std::optional<double>(py::cast<double>(py::float_(y)));
            p.plotter().annotate(x, text, value, settings, idx);
        });
    recordMethod(
        plotter, "annotations",
        "Many annotations at once, one style for all: x as datapoint indices or dates (the kinds dates= takes), "
        "a text each (any sequence of str) and a y each (None above or below the bar). " +
            annotationDoc,
        Types<const py::object&, const py::object&, const py::object&, int>(),
        std::make_tuple(py::arg("x"), py::arg("texts"), py::arg("y") = py::none(),
                        py::arg("linked_subplot_idx") = 0),
        annotationFields, Types<>(), std::tuple<>(),
        [](PyPlotter& p, const py::object& x, const py::object& texts, const py::object& y, int idx,
           AnnotationSettings settings) {
            std::vector<std::string> strings;
            const py::sequence textItems = py_sequence(texts, "texts", "a sequence of str");
            for (std::size_t i = 0; i < textItems.size(); ++i) {
                if (!py::isinstance<py::str>(textItems[i])) {
                    throw py::type_error("texts must be a sequence of str; item " + std::to_string(i) + " is a " +
                                         py_typeName(textItems[i]) + ".");
                }
                strings.push_back(textItems[i].cast<std::string>());
            }
            std::vector<float> values;
            if (!y.is_none()) {
                const FloatArray array = py_floatSeries(y, "y");
                values.assign(array.data(), array.data() + array.shape(0));
            }
            const py::object xValues = py_xValues(x);
            if (py::isinstance<DatetimeVector>(xValues)) {
                p.plotter().annotations(xValues.cast<const DatetimeVector&>(), strings, values, settings, idx);
                return;
            }
            const IntArray indices = IntArray::ensure(x);
            if (!indices || indices.ndim() != 1 || py::isinstance<StringVector>(xValues)) {
                throw py::type_error("x must be datapoint indices or dates such as dates= takes.");
            }
            p.plotter().annotations(std::vector<int>(indices.data(), indices.data() + indices.shape(0)), strings,
                                    values, settings, idx);
        });
    recordMethod(
        plotter, "add_vertical_line",
        std::string("A vertical line at datapoint x (an index, or a date: its datapoint or the first after it) "
                    "behind the plots, `label` at the top of the pane; color: the text colour at 60 % unless given; "
                    "width in pixels. ") +
            kColourDoc,
        Types<Plotter::XLimit, const std::string&, int>(),
        std::make_tuple(py::arg("x"), py::arg("label") = "", py::arg("linked_subplot_idx") = 0),
        std::make_tuple(KESTREL_FIELD(VerticalLineSettings, color), KESTREL_FIELD(VerticalLineSettings, width),
                        KESTREL_FIELD(VerticalLineSettings, dashed)),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, const Plotter::XLimit& x, const std::string& label, int idx, VerticalLineSettings settings) {
            p.plotter().addVerticalLine(x, label, settings, idx);
        });
    method(
        plotter, "shade_range",
        std::string("Shades the columns of datapoints `start` to `end` (indices or dates; an end between "
                    "datapoints keeps those within) behind the plots: a session, an event. color: a translucent "
                    "blue unless given. ") +
            kColourDoc,
        [](PyPlotter& p, const Plotter::XLimit& start, const Plotter::XLimit& end, const py::object& color,
           const std::string& label, int idx) {
            std::optional<std::vector<float>> colour;
            if (!color.is_none()) {
                colour = py_colour(color);
            }
            p.plotter().shadeRange(start, end, colour, label, idx);
        },
        py::arg("start"), py::arg("end"), py::arg("color") = py::none(), py::arg("label") = "",
        py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "list_annotations",
        std::string("The annotations of a linked subplot in the order added, then its vertical lines and shaded "
                    "ranges, then its segments, as dicts: {\"kind\": \"annotation\", \"x\", \"text\", \"position\"} (and \"y\" at "
                    "\"at_value\"), {\"kind\": \"vertical_line\", \"x\", \"label\"}, {\"kind\": \"range\", \"x\", "
                    "\"x_end\", \"label\"}, {\"kind\": \"segment\", \"x\", \"y\", \"x_end\", \"y_end\"}; x as datapoint "
                    "indices. ") +
            kLinkedSubplotDoc,
        [](PyPlotter& p, int idx) {
            py::list items;
            for (const AnnotationItem& item : p.plotter().listAnnotations(idx)) {
                if (item.kind == AnnotationKind::text) {
                    py::dict entry("kind"_a = "annotation", "x"_a = item.from, "text"_a = item.text,
                                   "position"_a = kestrel::utils_optionName(kAnnotationPositionNames, item.position));
                    if (item.position == AnnotationPosition::atValue) {
                        entry["y"] = item.value;
                    }
                    items.append(entry);
                } else if (item.kind == AnnotationKind::verticalLine) {
                    items.append(py::dict("kind"_a = "vertical_line", "x"_a = item.from, "label"_a = item.text));
                } else if (item.kind == AnnotationKind::shadedRange) {
                    items.append(
                        py::dict("kind"_a = "range", "x"_a = item.from, "x_end"_a = item.to, "label"_a = item.text));
                } else {
                    items.append(py::dict("kind"_a = "segment", "x"_a = item.from, "y"_a = item.value,
                                          "x_end"_a = item.to, "y_end"_a = item.endValue));
                }
            }
            return items;
        },
        py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "remove_annotation",
        std::string("Removes item `index` of list_annotations(). Raises ValueError for an index past the list. ") +
            kLinkedSubplotDoc,
        [](PyPlotter& p, std::size_t index, int idx) { p.plotter().removeAnnotation(index, idx); }, py::arg("index"),
        py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "clear_annotations",
        std::string("Removes the annotations, vertical lines and shaded ranges. ") + kLinkedSubplotDoc + " None: every one.",
        [](PyPlotter& p, std::optional<int> idx) { p.plotter().clearAnnotations(idx); },
        py::arg("linked_subplot_idx") = py::none());
}

}  // namespace binding
