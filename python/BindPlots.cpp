// The binding of the plot kinds: candles, lines, bars, fills and markers.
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

// The length of the first axis, so the array needs at least one: pybind11 throws for a
// zero-dimensional one. The cast turns its signed extent into the unsigned length the views take.
std::size_t size(const py::array& values) { return static_cast<std::size_t>(values.shape(0)); }

}  // namespace

// Each recordMethod call describes one Python signature in three parts: leading arguments, the
// keywords of a settings record, and trailing arguments. Types and names are given separately and
// pair up by position, and the lambda takes the same order with the finished record in the middle.
// Changing an argument means changing the Types list, the names and the lambda together.
void bindPlots(PlotterClass& plotter) {
    // A series plot's leading arguments: its series, its x values and its linked subplot.
    const auto seriesArgs = [](auto... series) {
        // Puts four shared arguments behind the series names: the four candle series make eight in
        // all, a lone y makes five. The Types list of each caller must have that count and order.
        return std::make_tuple(py::arg(series)..., py::arg("dates") = py::none(), py::arg("linked_subplot_idx") = 0,
                               py::arg("replace_dates") = false, py::arg("dates_unit") = py::none());
    };
    // Ends in a space because the colour text is appended directly to it.
    const std::string seriesDoc =
        "Series are one-dimensional: float32 arrays are viewed (keep them unchanged), other numbers and pandas "
        "columns converted (missing values become gaps). dates: the x values, a pandas DatetimeIndex, a "
        "datetime64 array, a sequence of datetime (aware ones converted to UTC, naive ones taken as UTC) or of "
        "str, or integers since 1970 in dates_unit (\"s\", \"ms\", \"us\" or \"ns\"); time points may not go "
        "backwards. Every series of a cell has the length of its first, and its dates: other dates raise "
        "ValueError naming the first datapoint that differs, unless replace_dates=True re-dates the cell. ";
    recordMethod(
        plotter, "candlestick",
        "Adds candles from open, high, low and close to a linked subplot of the active cell. mode: \"full\", "
        "\"body_only\", \"no_caps\", \"line_open\" or \"line_close\"; widths are shares of a datapoint's spacing. "
        "color_index (integers 0 to 255, one a candle; uint8 arrays are viewed) picks each candle's colour from "
        "palette (up to 256 colours) in place of the up and down colours. " +
            seriesDoc + kColourDoc + " Raises ValueError for inconsistent input.",
        Types<const py::object&, const py::object&, const py::object&, const py::object&, const py::object&, int, bool,
              const py::object&>(),
        seriesArgs("open", "high", "low", "close"),
        plotFields<CandlestickSettings>(),
        Types<const py::object&>(), std::make_tuple(py::arg("color_index") = py::none()),
        [](PyPlotter& p, const py::object& open, const py::object& high, const py::object& low,
           const py::object& close, const py::object& dates, int idx, bool replace, const py::object& unit, CandlestickSettings settings,
           const py::object& colorIndex) {
            // Each series is turned into a float array before its pointer is taken, and the name
            // passed along is the Python argument's. What goes on to the plot is a pointer and a
            // length, which own nothing, so the arrays have to outlive this lambda.
            const FloatArray o = kept(p, open, "open");
            const FloatArray h = kept(p, high, "high");
            const FloatArray l = kept(p, low, "low");
            const FloatArray c = kept(p, close, "close");
            // The arguments are evaluated before candlestick is entered, so a throw while reading
            // the dates or colour index means no candles are added. The settings are this lambda's
            // own copy and can be moved.
            return handleOf(p, p.plotter().candlestick({o.data(), size(o)}, {h.data(), size(h)}, {l.data(), size(l)},
                                                       {c.data(), size(c)}, datesOf(p, dates, replace, unit), std::move(settings),
                                                       idx, keptIndex(p, colorIndex)));
        });
    // The empty Types and tuple say that nothing follows the settings, so the lambda ends with the
    // record.
    recordMethod(
        plotter, "line",
        "Adds a line through y to a linked subplot of the active cell (width in pixels). " + seriesDoc + kColourDoc,
        Types<const py::object&, const py::object&, int, bool, const py::object&>(), seriesArgs("y"),
        plotFields<LineSettings>(),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, const py::object& y, const py::object& dates, int idx, bool replace, const py::object& unit, LineSettings settings) {
            const FloatArray values = kept(p, y, "y");
            return handleOf(p, p.plotter().line({values.data(), size(values)}, datesOf(p, dates, replace, unit), std::move(settings), idx));
        });
    // color_index is a trailing argument and not a field of BarSettings, as it is data with one
    // entry per bar. That also keeps it out of set_settings, which knows the record's fields
    // alone.
    recordMethod(
        plotter, "bar",
        "Adds bars of height y to a linked subplot of the active cell; width_ratio is a share of the spacing, "
        "min_value the base (None: the smallest value). color_index (integers 0 to 255, one a bar; uint8 arrays "
        "are viewed) picks each bar's colour from palette (up to 256 colours) in place of color. " +
            seriesDoc + kColourDoc,
        Types<const py::object&, const py::object&, int, bool, const py::object&>(), seriesArgs("y"),
        plotFields<BarSettings>(),
        Types<const py::object&>(), std::make_tuple(py::arg("color_index") = py::none()),
        [](PyPlotter& p, const py::object& y, const py::object& dates, int idx, bool replace, const py::object& unit, BarSettings settings,
           const py::object& colorIndex) {
            const FloatArray values = kept(p, y, "y");
            // keptIndex is called even when color_index was left out, so it has to accept None,
            // the default.
            return handleOf(p, p.plotter().bar({values.data(), size(values)}, datesOf(p, dates, replace, unit), std::move(settings),
                                               idx, keptIndex(p, colorIndex)));
        });
    // Differs from "line" in the record type and the library call; the style keywords follow from
    // plotFields of AreaSettings, so a new field needs no edit here.
    recordMethod(
        plotter, "area",
        "Adds a line through y with the space below it filled down to the pane's bottom, in a gradient from "
        "top_color (the pane's top) to bottom_color (its bottom). " +
            seriesDoc + kColourDoc,
        Types<const py::object&, const py::object&, int, bool, const py::object&>(), seriesArgs("y"),
        plotFields<AreaSettings>(),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, const py::object& y, const py::object& dates, int idx, bool replace, const py::object& unit, AreaSettings settings) {
            const FloatArray values = kept(p, y, "y");
            return handleOf(p, p.plotter().area({values.data(), size(values)}, datesOf(p, dates, replace, unit), std::move(settings), idx));
        });
    recordMethod(
        plotter, "baseline",
        "Adds a line through y around base: above it the line and the fill down to the base in the above colours, "
        "below it in the below colours, split where the line crosses the base. " +
            seriesDoc + kColourDoc,
        Types<const py::object&, const py::object&, int, bool, const py::object&>(), seriesArgs("y"),
        plotFields<BaselineSettings>(),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, const py::object& y, const py::object& dates, int idx, bool replace, const py::object& unit, BaselineSettings settings) {
            const FloatArray values = kept(p, y, "y");
            // The base is not an argument of its own here: whatever styles the plot travels inside
            // the settings record, and the series goes in unsplit.
            return handleOf(p,
                            p.plotter().baseline({values.data(), size(values)}, datesOf(p, dates, replace, unit), std::move(settings), idx));
        });
    // Two series names plus the four shared arguments make six, matching the six entries of the
    // Types list.
    recordMethod(
        plotter, "fill_between",
        "Fills the space between two series of one length (bands, clouds): first_above_color where first is above "
        "second, first_below_color where it is below, split where they cross; NaN in either is a gap. The popup "
        "reads both, as first_name and second_name. " +
            seriesDoc + kColourDoc,
        Types<const py::object&, const py::object&, const py::object&, int, bool, const py::object&>(),
        seriesArgs("first", "second"),
        plotFields<FillSettings>(),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, const py::object& first, const py::object& second, const py::object& dates, int idx, bool replace, const py::object& unit,
           FillSettings settings) {
            // Each array is passed with its own length, so fillBetween receives both and does not
            // have to take one for the other.
            const FloatArray a = kept(p, first, "first");
            const FloatArray b = kept(p, second, "second");
            // The order decides the colours: at a point where first is 12 and second 10, first is
            // above. Swapping the two views would swap the fills.
            return handleOf(p, p.plotter().fillBetween({a.data(), size(a)}, {b.data(), size(b)}, datesOf(p, dates, replace, unit),
                                                       std::move(settings), idx));
        });
    // Does not use seriesArgs, because x takes the place of dates and the markers go onto an axis
    // that exists already; there is nothing to re-date and no unit to give.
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
            // Kept before the casts below, which hand out references into this object and not
            // copies of it.
            p.keep(xValues);
            const SeriesView ys{values.data(), size(values)};
            // The type of the converted object picks the scatter overload: strings here, time
            // points next, and whatever is neither falls through to indices.
            if (py::isinstance<StringVector>(xValues)) {
                return handleOf(p, p.plotter().scatter(xValues.cast<const StringVector&>(), ys, settings, idx));
            }
            if (py::isinstance<DatetimeVector>(xValues)) {
                return handleOf(p, p.plotter().scatter(xValues.cast<const DatetimeVector&>(), ys, settings, idx));
            }
            {
                // Reads the original x again, not xValues, since the conversion above found no x
                // values of the axis in it.
                const IntArray converted = py_indices(x, "x");
                // A failed conversion leaves a null array, so that is tested before ndim may be
                // asked. A two-dimensional array is refused as well, because size() would count
                // its rows alone.
                if (!converted || converted.ndim() != 1) {
                    throw py::type_error("x must be datapoint indices or x values such as dates= takes.");
                }
                // The conversion may have made a new array that nothing else refers to; without
                // this its buffer would go when the lambda returns. It is kept after the check, so
                // refused input is not held.
                p.keep(converted);
                return handleOf(p, p.plotter().scatter({converted.data(), size(converted)}, ys, settings, idx));
            }
        });
    // Gives access to plots whose handles the caller did not store.
    method(
        plotter, "plots",
        std::string("Every plot of a linked subplot of the active cell as its Plot, in the order added. ") +
            kLinkedSubplotDoc,
        [](PyPlotter& p, int idx) {
            py::list handles;
            // Each call builds new Python objects, so a plot listed here is not the same object as
            // the one its plotting call returned. The two still compare equal and hash alike, as
            // both go by the handle.
            for (const Plot& plot : p.plotter().plots(idx)) {
                handles.append(handleOf(p, plot));
            }
            return handles;
        },
        py::arg("linked_subplot_idx") = 0);
}

}  // namespace binding
