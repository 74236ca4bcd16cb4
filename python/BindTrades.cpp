// Trades from a table: entry and exit markers with their texts, joined by a segment coloured
// by profit or loss; and the segments themselves.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"
#include "python/TimePointCaster.h"

#include <fmt/format.h>
#include <pybind11/chrono.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace kestrel;
using namespace py::literals;

namespace binding {

namespace {

// The DataFrame's column `name` in any case; None when it has none and it is not required.
py::object tradeColumn(const py::object& frame, const std::string& name, bool required) {
    // columnOf gives None for an absent column. That is an error only for a required one; for the
    // optional side and label columns the None goes back to the caller, which has to test for it.
    py::object column = columnOf(frame, name);
    if (column.is_none() && required) {
        throw py::value_error("trades: the DataFrame has no \"" + name +
                              "\" column (it needs entry_time, entry_price, exit_time and exit_price).");
    }
    return column;
}

// Whether each trade is long: "long"/"buy" or a number above 0 are, "short"/"sell" or one
// below 0 are not; every trade is without a side column.
std::vector<bool> longSides(const py::object& side, std::size_t rows) {
    // Starts with every trade long, so a frame without a side column needs no further work.
    std::vector<bool> sides(rows, true);
    if (side.is_none()) {
        return sides;
    }
    // tolist() yields plain Python objects in row order, whatever the index of the DataFrame, so
    // items[i] belongs to row i.
    const py::list items = side.attr("tolist")();
    for (std::size_t i = 0; i < rows; ++i) {
        const py::handle item = items[i];
        if (py::isinstance<py::str>(item)) {
            const std::string text = py::str(item).attr("lower")().cast<std::string>();
            if (text == "long" || text == "buy" || text == "short" || text == "sell") {
                // "BUY" is lowered to "buy" and gives true, "Sell" gives false. Any other word
                // skips this block and reaches the error at the foot of the loop.
                sides[i] = text == "long" || text == "buy";
                continue;
            }
        } else if (const std::optional<double> number = py_number(item); number && *number != 0.0) {
            // Only the sign counts: 3 is long, -0.5 is short. Zero has no direction, so the
            // condition above turns it away and it ends in the error.
            sides[i] = *number > 0.0;
            continue;
        }
        throw py::value_error("trades: the \"side\" of row " + std::to_string(i) + " is " +
                              py::repr(item).cast<std::string>() +
                              "; use \"long\" or \"short\" (\"buy\", \"sell\", or a number above or below 0).");
    }
    return sides;
}

// The fewest decimals (2 to 8) that give every price back as float32 holds it, as the
// price axis' tags write prices.
int priceDecimals(const std::vector<double>& prices) {
    // The count is carried from price to price and only grows, so the result suits the most
    // demanding one. An empty list gives 2.
    int decimals = 2;
    for (double price : prices) {
        const auto held = static_cast<float>(price);
        // Writes the price, reads it back and compares as float32, adding a decimal until they
        // agree: 1.08605 fails with 2, 3 and 4 decimals and passes with 5. The limit of 8 ends the
        // search for prices too small to be written back exactly, such as 1e-10.
        while (decimals < 8 && static_cast<float>(std::stod(fmt::format("{:.{}f}", held, decimals))) != held) {
            ++decimals;
        }
    }
    return decimals;
}

}  // namespace

void bindTrades(PlotterClass& plotter) {
    method(
        plotter, "add_segment",
        std::string("A straight line from datapoint `start` (an index or a date) at value `start_y` to `end` at "
                    "`end_y` over the plots, `width` pixels at every zoom; color: the text colour unless given. "
                    "Listed and removed with the annotations. ") +
            kColourDoc,
        [](PyPlotter& p, const Plotter::XLimit& start, double startY, const Plotter::XLimit& end, double endY,
           const py::object& color, double width, int idx) {
            // Left empty when Python passes None, which is how the Plotter learns that no colour
            // was given.
            std::optional<std::vector<float>> colour;
            if (!color.is_none()) {
                colour = py_colour(color);
            }
            p.plotter().addSegment(start, startY, end, endY, colour, width, idx);
        },
        py::arg("start"), py::arg("start_y"), py::arg("end"), py::arg("end_y"), py::arg("color") = py::none(),
        py::arg("width") = 1.5, py::arg("linked_subplot_idx") = 0);

    // The columns and sides are read and checked before anything is added.
    const auto trades = [](py::object self, const py::object& frame, const py::object& profitColor,
                           const py::object& lossColor, const py::object& longColor, const py::object& shortColor,
                           const py::object& backgroundColor, int idx) {
        // Checks for the attribute and not for the pandas type, so pandas need not be imported
        // here.
        if (!py::hasattr(frame, "columns")) {
            throw py::type_error("trades takes a pandas DataFrame, not a " + py_typeName(frame) + ".");
        }
        const py::object entryTime = tradeColumn(frame, "entry_time", true);
        const py::object exitTime = tradeColumn(frame, "exit_time", true);
        const auto prices = [&](const char* name) {
            py::list exact;
            try {
                // astype also accepts numbers written as text. A missing column raises
                // py::value_error, which is not an error_already_set, so the handler below lets it
                // through with its own message.
                exact = tradeColumn(frame, name, true).attr("astype")("float64").attr("tolist")();
            } catch (py::error_already_set& e) {
                // Only the two errors a failed conversion gives are reworded. Others, such as
                // KeyboardInterrupt, pass on unchanged.
                if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) {
                    throw;
                }
                throw py::value_error(std::string("trades: the \"") + name +
                                      "\" column does not hold numbers: " + py::str(e.value()).cast<std::string>());
            }
            std::vector<double> out;
            for (const py::handle price : exact) {
                out.push_back(price.cast<double>());
                // Checked after the push, so the row is out.size() - 1, counted from 0. Stopping
                // NaN and infinity here keeps them out of the gains and of the search for
                // decimals, where NaN never equals itself.
                if (!std::isfinite(out.back())) {
                    throw py::value_error(std::string("trades: the ") + name + " of row " +
                                          std::to_string(out.size() - 1) + " is not a finite number.");
                }
            }
            return out;
        };
        const std::vector<double> entry = prices("entry_price");
        const std::vector<double> exit = prices("exit_price");
        const std::size_t rows = entry.size();
        const std::vector<bool> isLong = longSides(tradeColumn(frame, "side", false), rows);
        const py::object labelColumn = tradeColumn(frame, "label", false);
        const py::list labels = labelColumn.is_none() ? py::list() : py::list(labelColumn.attr("tolist")());
        // Entries and exits are searched together, so every profit and loss text gets the same
        // number of decimals.
        std::vector<double> all = entry;
        all.insert(all.end(), exit.begin(), exit.end());
        const int decimals = priceDecimals(all);

        const py::module_ np = py::module_::import("numpy");
        std::vector<bool> profit(rows);
        // Each row goes into one entry list and one exit list, and its text into the list beside
        // it, so that annotations() can be called once per shape and colour. A list of rows and
        // its texts must grow together.
        py::list longEntries, shortEntries, profitExits, lossExits;
        py::list longTexts, shortTexts, profitTexts, lossTexts;
        for (std::size_t i = 0; i < rows; ++i) {
            // A short trade gains when the price falls: 100 to 90 is +10 for a short and -10 for a
            // long.
            const double gain = isLong[i] ? exit[i] - entry[i] : entry[i] - exit[i];
            // A trade that breaks even counts as a profit, so its text reads "+0.00" and it takes
            // the profit colour.
            profit[i] = gain >= 0.0;
            std::string label = isLong[i] ? "Long" : "Short";
            // A missing label (None, NaN) or an empty one names the side.
            if (!labelColumn.is_none() && py::isinstance<py::str>(labels[i]) && !labels[i].cast<std::string>().empty()) {
                label = labels[i].cast<std::string>();
            }
            (isLong[i] ? longEntries : shortEntries).append(i);
            (isLong[i] ? longTexts : shortTexts).append(label);
            (profit[i] ? profitExits : lossExits).append(i);
            (profit[i] ? profitTexts : lossTexts).append(fmt::format("{:+.{}f}", gain, decimals));
        }
        const py::object entryPrices = np.attr("asarray")(py::cast(entry), "float64");
        const py::object exitPrices = np.attr("asarray")(py::cast(exit), "float64");
        // Selects by position through iloc, because the index of a filtered or sorted frame need
        // not run from 0. The result is still a pandas Series, so the times keep their type and
        // zone.
        const auto take = [&](const py::object& column, const py::list& rowsTaken) {
            const py::object byPosition = column.attr("iloc");
            return py::object(byPosition[np.attr("asarray")(rowsTaken, "int64")]);
        };
        // Settled once, because the exit circle and the segment of a trade must have the same
        // colour.
        const py::object profitColour = profitColor.is_none() ? py::cast("seagreen") : profitColor;
        const py::object lossColour = lossColor.is_none() ? py::cast("crimson") : lossColor;
        const auto mark = [&](const py::object& times, const py::object& values, const py::list& rowsTaken,
                              const py::list& texts, const char* shape, const py::object& colour) {
            // A group can be empty, for instance when every trade is long; then nothing is added
            // for it.
            if (rowsTaken.empty()) {
                return;
            }
            const py::object at = np.attr("asarray")(rowsTaken, "int64");
            // Calls the Python method on self, so times, texts and colours are converted as they
            // are for a user's own call.
            self.attr("annotations")(take(times, rowsTaken), texts, "y"_a = py::object(values[at]), "shape"_a = shape,
                                     "color"_a = colour, "background_color"_a = backgroundColor,
                                     "linked_subplot_idx"_a = idx);
        };
        mark(entryTime, entryPrices, longEntries, longTexts, "arrow_up", longColor.is_none() ? py::cast("royalblue")
                                                                                            : longColor);
        mark(entryTime, entryPrices, shortEntries, shortTexts, "arrow_down",
             shortColor.is_none() ? py::cast("darkorange") : shortColor);
        mark(exitTime, exitPrices, profitExits, profitTexts, "circle", profitColour);
        mark(exitTime, exitPrices, lossExits, lossTexts, "circle", lossColour);
        const py::object add = self.attr("add_segment");
        const py::object entryAt = entryTime.attr("iloc");
        const py::object exitAt = exitTime.attr("iloc");
        // Segments come after all the markers, one per trade, again by position. No width is
        // passed, so add_segment's default of 1.5 applies.
        for (std::size_t i = 0; i < rows; ++i) {
            add(py::object(entryAt[py::int_(i)]), entry[i], py::object(exitAt[py::int_(i)]), exit[i],
                "color"_a = profit[i] ? profitColour : lossColour, "linked_subplot_idx"_a = idx);
        }
    };
    // Kept as one tuple because it is used twice below, for the signature text and for the binding
    // itself, which therefore cannot drift apart.
    const auto args = std::make_tuple(py::arg("frame"), py::arg("profit_color") = py::none(),
                                      py::arg("loss_color") = py::none(), py::arg("long_color") = py::none(),
                                      py::arg("short_color") = py::none(), py::arg("background_color") = py::none(),
                                      py::arg("linked_subplot_idx") = 0);
    const std::string doc =
        "Trades from a DataFrame with columns entry_time, entry_price, exit_time and exit_price (times as dates "
        "or datapoint indices) and optional side (\"long\"/\"short\", \"buy\"/\"sell\" or a signed number; long "
        "without it) and label: an arrow at each entry (up for long, down for short) with its label or side, a "
        "circle at each exit with the profit or loss in price, and a segment joining them, in profit_color or "
        "loss_color; background_color: a box behind the texts (none unless given). Raises ValueError naming a missing column or a bad side or price before adding anything. " +
        std::string(kColourDoc);
    std::apply(
        [&](const auto&... a) {
            // Bound with def() directly, as the lambda takes the Python object itself as `self` in
            // order to call its annotations and add_segment.
            plotter.def("trades", trades, documented("trades", true, doc, a...).c_str(), a...);
        },
        args);
}

}  // namespace binding
