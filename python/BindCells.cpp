// The binding of the Plotter itself, its grid of cells, titles, axis labels and legends.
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

// A title or axis label setter: the text, then the label record's fields.
template <class Settings>
void bindLabel(PlotterClass& plotter, const char* name, const char* what,
               void (Plotter::*set)(std::string, std::optional<Settings>)) {
    // Settings is deduced from the setter's optional parameter, so one template serves setters
    // whose records are of different types; the record must have the four fields font, weight,
    // fontSize and color. The setter is captured by value because the registered lambda outlives
    // this call, and it is called through the member pointer on the native plotter.
    recordMethod(plotter, name,
                 std::string("Sets ") + what +
                     ": font \"arial\" or \"consola\", weight from \"thin\" to \"black\", size in points. " +
                     kColourDoc,
                 Types<std::string>(), std::make_tuple(py::arg("text")),
                 std::make_tuple(KESTREL_FIELD(Settings, font), KESTREL_FIELD(Settings, weight),
                                 KESTREL_FIELD(Settings, fontSize), KESTREL_FIELD(Settings, color)),
                 Types<>(), std::tuple<>(), [set](PyPlotter& p, std::string text, Settings settings) {
                     (p.plotter().*set)(std::move(text), std::move(settings));
                 });
}

}  // namespace

// Adds to a class object that the caller has already made. Lambdas that draw or lay out reach the
// native plotter through p.plotter(), while start, close and closed go to PyPlotter itself, which
// keeps the state of the Python side.
void bindCells(PlotterClass& plotter) {
    const char* const initDoc =
        "Makes the window (width and height in pixels). color_mode: \"light\" or \"dark\"; "
        "axis_tick_label_font: \"arial\" or \"consola\"; x_padding: room in datapoints beyond the first and "
        "the newest datapoint; view: the first view's newest datapoints (150), or \"all\" (a series with fewer "
        "fills the pane either way; images of a chart never shown use it too). Raises ValueError for a value out "
        "of range or an unknown name, RuntimeError when no OpenGL can be had. Any number of Plotters may live at once; made while none lives on "
        "the main thread (in a worker thread, a web server's handler), in an IPython kernel or without a display, "
        "they draw off-screen on the library's own thread and can be used from any thread.";
    // recordCall gives back a callable and the tuple of py::arg that names its parameters; the two
    // belong together and are registered together below. view stands apart from the PlotterArgs
    // fields because it may be text, a number or None and is turned into an InitialView by hand.
    auto [init, initArgs] = recordCall(
        Types<>(), std::tuple<>(),
        std::make_tuple(KESTREL_FIELD(PlotterArgs, width), KESTREL_FIELD(PlotterArgs, height),
                        KESTREL_FIELD(PlotterArgs, colorMode), KESTREL_FIELD(PlotterArgs, antiAliasingSamples),
                        KESTREL_FIELD(PlotterArgs, axisTickLabelFont), KESTREL_FIELD(PlotterArgs, axisTickLabelFontSize),
                        KESTREL_FIELD(PlotterArgs, axisRight), KESTREL_FIELD(PlotterArgs, widthMarginSize),
                        KESTREL_FIELD(PlotterArgs, heightMarginSize), KESTREL_FIELD(PlotterArgs, xPadding)),
        Types<const py::object&>(), std::make_tuple(py::arg("view") = py::none()),
        [](PlotterArgs args, const py::object& view) {
            // Text is tested first and must be exactly "all": "150" raises ValueError and is not
            // read as a number. None matches neither branch and leaves args.initialView as
            // PlotterArgs set it.
            if (py::isinstance<py::str>(view)) {
                if (view.cast<std::string>() != "all") {
                    throw py::value_error("view must be \"all\", a number of datapoints or None, not " +
                                          py::repr(view).cast<std::string>() + ".");
                }
                args.initialView = InitialView::all();
            } else if (!view.is_none()) {
                // A NumPy integer such as np.int64(150) is not a Python int, so it is matched
                // against numpy.integer. The || means NumPy is imported here just for a view that
                // is not a Python int.
                const bool integer = py::isinstance<py::int_>(view) ||
                                     py::isinstance(view, py::module_::import("numpy").attr("integer"));
                // bool is a subclass of int in Python, so without the second test view=True would
                // pass as a view of 1 datapoint.
                if (!integer || py::isinstance<py::bool_>(view)) {
                    throw py::type_error("view must be \"all\", a number of datapoints or None, not a " +
                                         py_typeName(view) + ".");
                }
                // Makes a real Python int of a NumPy integer, which the PyLong call below needs.
                const py::int_ count(view);
                int overflow = 0;
                // Overflow comes back through the flag and not as a Python exception, so 10**30
                // sets overflow to 1 and ends in the same ValueError as 0 does.
                const long long n = PyLong_AsLongLongAndOverflow(count.ptr(), &overflow);
                // The upper bound is the largest 32-bit int, so the narrowing cast below loses
                // nothing: 2147483647 passes, 2147483648 is refused, and so are 0 and negative
                // numbers.
                if (overflow != 0 || n < 1 || n > 2147483647LL) {
                    throw py::value_error("view must be a number of datapoints from 1 to 2147483647, not " +
                                          py::repr(view).cast<std::string>() + ".");
                }
                args.initialView = InitialView::last(static_cast<int>(n));
            }
            // Asked at each construction and not once at import, because the answer can differ
            // from one Plotter to the next, for example between the main thread and a worker
            // thread.
            args.libraryThread = py::module_::import("harrier._where").attr("draws_on_library_thread")().cast<bool>();
            // py::init takes the factory's smart pointer over, so the Python object owns the
            // PyPlotter.
            return std::make_unique<PyPlotter>(std::move(args));
        });
    // def() wants its arguments one by one, so std::apply spreads the tuple. The same pack goes to
    // documented() and to def(), which keeps the documented signature and the real defaults from
    // drifting apart.
    std::apply(
        [&, init = std::move(init)](const auto&... args) {
            // The string from documented() is a temporary that lives to the end of this statement;
            // that is enough, since pybind11 copies the text while it registers the method.
            plotter.def(py::init(init), documented("__init__", true, initDoc, args...).c_str(), args...);
        },
        initArgs);
    method(plotter, "start",
           "Shows the window until it is closed; the plotter then holds one fresh, empty cell, or with "
           "keep=True the chart as it was (to save it, or show it again). Other Python threads run meanwhile "
           "and timer callbacks are called. Ctrl-C closes the window and raises KeyboardInterrupt. Raises "
           "RuntimeError without a display.",
           [](PyPlotter& p, bool keep) { p.start(keep); }, py::arg("keep") = false);
    // start() blocks its caller, so a useful call of stop() comes from code that runs meanwhile: a
    // timer callback or another thread.
    method(plotter, "stop",
           "Closes the window start() shows, so start() returns, and ends serve(block=True) (from a timer "
           "callback, say).",
           [](PyPlotter& p) { p.plotter().stop(); });
    method(plotter, "_repr_png_",
           "The whole window as PNG bytes (as save_window_png writes it: 800 x 600 for a Plotter(800, 600)), for "
           "IPython and Jupyter; None once closed (the text form shows).",
           [](PyPlotter& p) -> py::object {
               // Tested before p.plotter() is used, because a closed plotter raises RuntimeError
               // for later calls. IPython takes None as "no PNG form" and falls back to the text
               // form.
               if (p.closed()) {
                   return py::none();
               }
               return bytesOf(p.plotter().windowPngBytes());
           });
    method(plotter, "close",
           "Ends the chart and frees its memory now, though the object stays (in a notebook's Out, say): later "
           "calls raise RuntimeError. `with harrier.Plotter() as p:` closes it at the block's end. Raises "
           "RuntimeError while start() shows the window.",
           [](PyPlotter& p) { p.close(); });
    plotter.def_property_readonly("closed", &PyPlotter::closed, "Whether close() ended the chart.");
    // Takes self as a py::object and hands the same object back, so the name bound by `as` is the
    // plotter itself and not a second wrapper or a copy.
    method(plotter, "__enter__", "The plotter itself, closed when the with block ends.",
           [](py::object self) { return self; });
    // Python passes the three exception arguments on every exit, so they must be accepted although
    // they are not read. The lambda returns nothing, which Python sees as None; being false, it
    // lets an exception from the block go on after the close.
    method(plotter, "__exit__", "Closes the plotter at the end of a with block, whether or not it raised.",
           [](PyPlotter& p, const py::object&, const py::object&, const py::object&) { p.close(); },
           py::arg("exc_type"), py::arg("exc_value"), py::arg("traceback"));
    // Asks p.closed() alone and leaves the native plotter untouched, so the text form also works
    // after close().
    method(plotter, "__repr__", "The plotter's text form.", [](PyPlotter& p) {
        return std::string(p.closed() ? "<harrier.Plotter (closed)>" : "<harrier.Plotter>");
    });
    bindLabel(plotter, "set_y_label", "the y-axis label of the active cell", &Plotter::setYLabel);
    bindLabel(plotter, "set_x_label", "the x-axis label of the active cell", &Plotter::setXLabel);
    bindLabel(plotter, "set_title", "the title of the active cell", &Plotter::setTitle);
    // label_names is taken as a plain object and converted by py_strings, which gets the
    // argument's name as well. An index left out is handed on as -1.
    recordMethod(
        plotter, "set_legend",
        std::string("A legend naming the plots of a linked subplot in the order they were added: label_names is "
                    "any sequence of str. position: \"away_from_data\" (the corner where the data in view is farthest away), \"top_left\", "
                    "\"top_right\", \"bottom_left\" or \"bottom_right\"; box_color: the background's at 85 % "
                    "opacity unless given. ") +
            kColourDoc,
        Types<py::object, int>(), std::make_tuple(py::arg("label_names"), py::arg("linked_subplot_idx") = -1),
        std::make_tuple(KESTREL_FIELD(LegendSettings, legendSizeScalar), KESTREL_FIELD(LegendSettings, xBoxPad),
                        KESTREL_FIELD(LegendSettings, yBoxPad), KESTREL_FIELD(LegendSettings, lineWidth),
                        KESTREL_FIELD(LegendSettings, lineHeight), KESTREL_FIELD(LegendSettings, xLinePadLeft),
                        KESTREL_FIELD(LegendSettings, xLinePadRight), KESTREL_FIELD(LegendSettings, xTextPadRight),
                        KESTREL_FIELD(LegendSettings, yInterItemPad), KESTREL_FIELD(LegendSettings, yItemPad),
                        KESTREL_FIELD(LegendSettings, font), KESTREL_FIELD(LegendSettings, fontSize),
                        KESTREL_FIELD(LegendSettings, fontColor), KESTREL_FIELD(LegendSettings, boxColor),
                        KESTREL_FIELD(LegendSettings, position)),
        Types<>(), std::tuple<>(), [](PyPlotter& p, const py::object& labels, int idx, LegendSettings settings) {
            // The orders differ: Python has the index second and the record's fields after it,
            // while the native setter wants the settings before the index.
            p.plotter().setLegend(py_strings(labels, "label_names"), std::move(settings), idx);
        });
    method(
        plotter, "add_subplot",
        "Adds a cell to the window's grid at (row, col), spanning rows and columns, and makes it active.",
        [](PyPlotter& p, int row, int col, int rowSpan, int colSpan) {
            // The native call comes first. When it throws, setActiveCell is not reached and the
            // wrapper goes on naming its previous cell; in the other order it could name a cell
            // that was not added.
            p.plotter().addSubplot(row, col, rowSpan, colSpan);
            p.setActiveCell(row, col);
        },
        py::arg("row"), py::arg("col"), py::arg("row_span"), py::arg("col_span"));
    method(
        plotter, "set_active_subplot", "Makes the cell at (row, col) the one later calls go to.",
        [](PyPlotter& p, int row, int col) {
            // Same order as in add_subplot: the wrapper follows once the native plotter has
            // accepted the cell. Both must be told, since each keeps its own active cell.
            p.plotter().setActiveSubplot(row, col);
            p.setActiveCell(row, col);
        },
        py::arg("row"),
        py::arg("col"));
    // pybind11 fills a fresh vector from the Python sequence, so it can be moved on, and a later
    // change to the caller's list has no effect on the chart.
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
}

}  // namespace binding
