// The binding of the plot kinds: candles (from arrays or a DataFrame), lines, bars and markers.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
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

// The DataFrame column named `name` in any case; None when it has none.
py::object columnOf(const py::object& frame, const std::string& name) {
    for (const py::handle column : frame.attr("columns")) {
        if (py::isinstance<py::str>(column) && py::str(column).attr("lower")().cast<std::string>() == name) {
            return frame[column];
        }
    }
    return py::none();
}

}  // namespace

void bindPlots(PlotterClass& plotter) {
    const CandlestickSettings candles;
    const LineSettings line;
    const BarSettings bar;
    const ScatterSettings scatter;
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

}

}  // namespace binding
