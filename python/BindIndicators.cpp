// The binding of indicators: computed by the library from a plot, in its pane or their own.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PyPlot.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

using namespace kestrel;
namespace py = pybind11;

namespace binding {

namespace {

// Serves the general method indicator(), which takes its kind as text. The table of named methods
// in bindIndicators lists the same kinds, so a new kind needs an entry in both to be reachable
// both ways.
const Names<IndicatorKind> kIndicatorKinds{
    {"sma", IndicatorKind::sma},   {"ema", IndicatorKind::ema},   {"wma", IndicatorKind::wma},
    {"bollinger", IndicatorKind::bollinger}, {"rsi", IndicatorKind::rsi}, {"macd", IndicatorKind::macd},
    {"stochastic", IndicatorKind::stochastic}, {"atr", IndicatorKind::atr}, {"vwap", IndicatorKind::vwap},
    {"obv", IndicatorKind::obv}};
const Names<PriceSource> kPriceSources{{"close", PriceSource::close}, {"open", PriceSource::open},
                                       {"high", PriceSource::high},   {"low", PriceSource::low},
                                       {"typical", PriceSource::typical}};

// One int carries either a named choice or the index of a linked subplot. Text is settled first,
// then the type is checked, then the sign.
int paneOf(const py::object& pane) {
    if (py::isinstance<py::str>(pane)) {
        const std::string name = pane.cast<std::string>();
        if (name == "same") {
            return kSamePane;
        }
        if (name == "new") {
            return kNewPane;
        }
        if (name == "default") {
            return kDefaultPane;
        }
        // Reached by any other text, digits included: pane="0" is refused, pane=0 is an index.
        throw py::value_error("Invalid pane " + quoted(name) + ": use \"same\", \"new\", \"default\" or an index.");
    }
    // PyIndex_Check accepts whatever has __index__, NumPy integers among them, and turns away
    // floats such as 1.0. It also accepts True and False, which are ints in Python, so these are
    // excluded separately.
    if (PyIndex_Check(pane.ptr()) == 0 || PyBool_Check(pane.ptr()) != 0) {
        throw py::type_error("pane must be \"same\", \"new\", \"default\" or a linked subplot's index.");
    }
    const int index = py::int_(pane).cast<int>();
    // Negative numbers do not count from the end as in a Python list: -1 raises ValueError.
    if (index < 0) {
        throw py::value_error("pane must be a linked subplot's index from 0, not " + std::to_string(index) + ".");
    }
    return index;
}

// The arguments that indicator() and the methods named after a kind have in common. Both fill it
// with a brace list, by position, so the order of the fields must match those lists; exchanging
// fastLength and slowLength would still compile.
struct Chosen {
    int length;
    // Stays a Python object until indicatorPlots passes it to paneOf, as it may be text or an
    // index.
    py::object pane;
    std::string price;
    int fastLength, slowLength, signalLength;
    double deviations;
    // None leaves the colour that IndicatorSettings starts with.
    py::object color;
    double width;
    // None or a Plot; anything else fails in the cast in indicatorPlots.
    py::object volume;
};

// Converts every choice before the library is called, so a bad price, colour, volume or pane
// raises while the chart is still unchanged. The list keeps the library's order, on which the
// methods that return one Plot depend.
py::list indicatorPlots(PyPlotter& p, IndicatorKind kind, PyPlot& source, const Chosen& c) {
    IndicatorSettings settings;
    settings.kind = kind;
    settings.length = c.length;
    // Looked up whatever the kind, so an unknown price name is an error even for an indicator that
    // has no use for it.
    settings.price = fromName(kPriceSources, c.price, "price");
    settings.fastLength = c.fastLength;
    settings.slowLength = c.slowLength;
    settings.signalLength = c.signalLength;
    settings.deviations = c.deviations;
    // Assigned just when a colour was given, so that None does not overwrite the default.
    if (std::optional<std::vector<float>> colour = py_optionalColour(c.color, "color")) {
        settings.color = *colour;
    }
    settings.width = c.width;
    std::optional<Plot> volume;
    // An empty optional tells the library that no volume was given; whether the kind can do
    // without it is left to the library.
    if (!c.volume.is_none()) {
        volume = c.volume.cast<PyPlot&>().handle;
    }
    py::list handles;
    // paneOf runs while the arguments are evaluated, thus before indicator() adds anything.
    for (const Plot& plot : p.plotter().indicator(source.handle, settings, paneOf(c.pane), volume)) {
        handles.append(handleOf(p, plot));
    }
    return handles;
}

// Begins in lower case because each docstring puts its own words and a comma in front: "A simple
// moving average (a Plot), computed by the library from source ...".
const char* const kIndicatorDoc =
    "computed by the library from source (a candle plot, read at its price: \"close\", \"open\", \"high\", "
    "\"low\" or \"typical\"; or a plot of one series) and computed again from the first changed datapoint when "
    "the source or its volume changes (update_series, update, append take the host's plots only). pane: "
    "\"same\" (the source's linked subplot), \"new\" (one added below, removed with it), a linked subplot's "
    "index, or \"default\" (new for rsi, macd, stochastic, atr and obv). length 0: the kind's own (20, or 14 for "
    "rsi, stochastic and atr); signal_length 0: 9 for macd, 3 for stochastic. vwap and obv read volume (a Plot "
    "of one series in the same cell). Removing its first line, its source or its volume removes it with its "
    "pane. Raises ValueError for what cannot be computed.";

}  // namespace

void bindIndicators(PlotterClass& plotter) {
    // The arguments after the plotter and kind, in the order in which both lambdas below take
    // them. The defaults become Python objects at once, so the pane text need not outlive the
    // call.
    const auto arguments = [](int length, const char* pane) {
        return std::make_tuple(py::arg("source"), py::arg("length") = length, py::arg("pane") = pane,
                               py::arg("price") = "close", py::arg("fast_length") = 12, py::arg("slow_length") = 26,
                               py::arg("signal_length") = 0, py::arg("deviations") = 2.0,
                               py::arg("color") = py::none(), py::arg("width") = 1.5, py::arg("volume") = py::none());
    };
    // Makes the body of one named method. kind and all are captured by value because the method
    // lives on after the loop that registers it; a reference would point to a table row that is
    // gone.
    const auto call = [](IndicatorKind kind, bool all) {
        return [kind, all](PyPlotter& p, PyPlot& source, int length, const py::object& pane, const std::string& price,
                           int fast, int slow, int signal, double deviations, const py::object& color, double width,
                           const py::object& volume) -> py::object {
            const py::list plots =
                indicatorPlots(p, kind, source, {length, pane, price, fast, slow, signal, deviations, color, width, volume});
            // The kinds of one line return that Plot and not a list of one. This relies on
            // indicatorPlots giving at least one plot: with an empty list, taking plots[0] raises
            // IndexError. The explicit py::object gives both arms of the choice a common type.
            return all ? py::object(plots) : plots[0];
        };
    };
    // Returns a list for every kind, so indicator("sma", source) gives a list of one where
    // sma(source) gives the Plot itself. "kind" is joined on in front of the shared arguments
    // because the lambda takes it first.
    methodWith(plotter, "indicator",
               std::string("The plots of indicator `kind` (\"sma\", \"ema\", \"wma\", \"bollinger\", \"rsi\", "
                           "\"macd\", \"stochastic\", \"atr\", \"vwap\" or \"obv\"), its first line first, ") +
                   kIndicatorDoc,
               [](PyPlotter& p, const std::string& kind, PyPlot& source, int length, const py::object& pane,
                  const std::string& price, int fast, int slow, int signal, double deviations, const py::object& color,
                  double width, const py::object& volume) {
                   return indicatorPlots(p, fromName(kIndicatorKinds, kind, "indicator"), source,
                                         {length, pane, price, fast, slow, signal, deviations, color, width, volume});
               },
               std::tuple_cat(std::make_tuple(py::arg("kind")), arguments(0, "default")));
    // One row for each named method; `all` chooses between the whole list and its first plot, and
    // `what` opens the docstring.
    struct Named {
        const char* name;
        IndicatorKind kind;
        bool all;
        const char* what;
    };
    // `all` is true for bollinger, macd and stochastic, whose results have several parts that a
    // caller may want to style or read one by one.
    for (const Named& named : {Named{"sma", IndicatorKind::sma, false, "A simple moving average (a Plot)"},
                               Named{"ema", IndicatorKind::ema, false, "An exponential moving average (a Plot)"},
                               Named{"wma", IndicatorKind::wma, false, "A linearly weighted moving average (a Plot)"},
                               Named{"bollinger", IndicatorKind::bollinger, true,
                                     "Bollinger bands: [middle line, fill of the bands]"},
                               Named{"rsi", IndicatorKind::rsi, false, "The relative strength index (a Plot)"},
                               Named{"macd", IndicatorKind::macd, true,
                                     "MACD: [line, histogram, signal] (a zero line across its pane)"},
                               Named{"stochastic", IndicatorKind::stochastic, true,
                                     "The stochastic oscillator: [%K, %D] (guides at 80 and 20)"},
                               Named{"atr", IndicatorKind::atr, false, "The average true range (a Plot)"},
                               Named{"vwap", IndicatorKind::vwap, false, "The session VWAP (a Plot)"},
                               Named{"obv", IndicatorKind::obv, false, "On-balance volume (a Plot)"}}) {
        // Every row registers with length 0 and pane "default", so the values that depend on the
        // kind are left to the library and not repeated here.
        methodWith(plotter, named.name, std::string(named.what) + ", " + kIndicatorDoc, call(named.kind, named.all),
                   arguments(0, "default"));
    }
}

}  // namespace binding
