// The binding of a plot's handle, harrier.Plot: update, append, restyle, hide, remove, read.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PlotFields.h"
#include "python/PyPlot.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <utility>
#include <vector>

using namespace kestrel;
namespace py = pybind11;

namespace binding {

namespace {

// The enum's integer value indexes the table, so the names have to stand in the order of
// PlotKind's enumerators: value 0 gives "candlestick", value 6 "fill_between". A new kind needs
// its name at the matching place, because the lookup has no bounds check.
const char* pythonKind(PlotKind kind) {
    static constexpr const char* kNames[] = {"candlestick", "line", "bar", "scatter", "area", "baseline",
                                             "fill_between"};
    return kNames[static_cast<int>(kind)];
}

// Casting to a reference reaches the C++ object inside the Python plotter without copying it. The
// reference holds no count of its own and relies on the plot's `plotter` member to keep that
// object alive.
PyPlotter& ownerOf(const PyPlot& plot) { return plot.plotter.cast<PyPlotter&>(); }

// `record` with the keywords given, each as the plot call takes it; others are refused by name.
template <class Record>
Record withKeywords(Record record, const py::kwargs& given) {
    const auto fields = plotFields<Record>();
    std::vector<std::string> keywords;
    // Works on a copy of the keywords, so the caller's dict stays whole while recognised entries
    // are deleted from this one. PyDict_Copy returns a new reference, hence the steal; a borrow
    // would leak the dict.
    py::dict unknown = py::reinterpret_steal<py::dict>(PyDict_Copy(given.ptr()));
    std::apply(
        [&](const auto&... f) {
            const auto take = [&](const auto& field) {
                // Noted whether or not the keyword was given, so the list ends up holding all that
                // this kind of plot accepts.
                keywords.emplace_back(field.keyword);
                if (unknown.contains(field.keyword)) {
                    using Py = typename std::decay_t<decltype(field)>::Py;
                    // A value that does not convert throws here, before anything reached the plot:
                    // `record` is a by-value copy, and its earlier assignments are lost with it.
                    field.assign(record, unknown[field.keyword].template cast<Py>());
                    PyDict_DelItemString(unknown.ptr(), field.keyword);
                }
            };
            (take(f), ...);
        },
        fields);
    // What is left in the dict matched no field. Given color= and foo=, color was assigned and
    // deleted above, and foo arrives here. The check comes before the return, so a misspelt
    // keyword stops the whole restyle instead of applying half of it.
    refuseUnknownKeywords(py::reinterpret_borrow<py::kwargs>(unknown), keywords);
    return record;
}

// The arrays of an update: values (viewed or converted) and a uint8 colour index.
std::vector<SeriesArray> arraysOf(const py::args& arrays, py::list& viewed) {
    // The result holds bare pointers and owns nothing. `viewed` receives the array behind each
    // pointer, in the same order, and must stay alive for as long as the pointers are used.
    std::vector<SeriesArray> pointers;
    for (std::size_t a = 0; a < arrays.size(); ++a) {
        const std::string name = "Array " + std::to_string(a);
        // The colour index is tried first, since the float reading below also converts other
        // numbers and would turn a uint8 index into values. An empty optional means the argument
        // is a value series.
        if (const std::optional<ByteArray> index = py_colorIndex(arrays[a], name)) {
            pointers.emplace_back(index->data());
            viewed.append(*index);
        } else {
            const FloatArray values = py_floatSeries(arrays[a], name);
            pointers.emplace_back(values.data());
            // A converted array exists nowhere but in this local. The list's reference keeps its
            // buffer, and so the pointer just stored, valid after the loop step ends.
            viewed.append(values);
        }
    }
    return pointers;
}

}  // namespace

// Each lambda reaches the plot through `self.handle`. Those that also change what the plotter
// holds for the plot (kept arrays, append buffers, x values) get the plotter from ownerOf, so both
// sides have to be changed together.
void bindPlotClass(py::module_& m) {
    py::class_<PyPlot>(m, "Plot",
                       "A plot of a Plotter, as its plotting call returned it. Copies name the same plot. Once it "
                       "was removed, or its Plotter closed, every call but kind and alive raises RuntimeError "
                       "naming the plot.")
        .def(
            "update",
            [](PyPlot& self, const py::args& arrays, std::size_t changedFrom, const py::object& size,
               const py::object& dates) {
                PyPlotter& owner = ownerOf(self);
                py::list viewed;
                const std::vector<SeriesArray> pointers = arraysOf(arrays, viewed);
                // With four arrays of 500 and no size, count is 500; with size=400 it is 400; with
                // neither arrays nor a size it is 0.
                const std::size_t count =
                    size.is_none() ? (viewed.empty() ? 0 : py::len(viewed[0])) : size.cast<std::size_t>();
                for (std::size_t a = 0; a < viewed.size(); ++a) {
                    // The pointers carry no length, so each array is checked against count before
                    // the plot may read through them.
                    checkHolds(viewed[a].cast<py::array>(), count, "Array " + std::to_string(a));
                }
                // The x values are resolved before the update because their labels go into it.
                // Should this step throw, the plot has not been touched.
                const py::object xValues = liveXValuesOf(owner, dates, changedFrom, count);
                self.handle.update(pointers, count, changedFrom, labelsOf(xValues));
                // Comes after the update on purpose. If the update throws, the plotter still holds
                // the previous arrays, which the plot goes on drawing from; once it succeeds, the
                // plotter takes over the new ones before the local list goes away.
                owner.keepPlotArrays(self.handle.id(), viewed);
                // None means there are no x values to note, so what the plotter has noted for the
                // cell stays as it is.
                if (!xValues.is_none()) {
                    owner.noteCellXValues(self.handle.cell(), xValues);
                }
            },
            "Live data of this plot alone: its arrays (values, then its color_index as a uint8 array if it was made "
            "with one), of which those from changed_from on are new or changed; size: the datapoints it now holds "
            "(None: the first array's length). With other plots in its linked subplot the size stays theirs. dates: "
            "the x values of all datapoints when the axis has them. Raises ValueError, changing nothing.",
            py::kw_only(), py::arg("changed_from") = 0, py::arg("size") = py::none(), py::arg("dates") = py::none())
        .def(
            "append",
            [](PyPlot& self, const py::args& rows, const py::object& dates) {
                // Holds the converted rows until append returns.
                std::vector<FloatArray> values;
                for (std::size_t a = 0; a < rows.size(); ++a) {
                    py::object row = rows[a];
                    // A single row may be given as numbers.
                    if (PyFloat_Check(row.ptr()) || PyLong_Check(row.ptr())) {
                        // Wraps a bare number so it takes the same path as an array: 101.5 becomes
                        // the one-element row (101.5,).
                        row = py::make_tuple(row);
                    }
                    values.push_back(py_floatSeries(row, "Row array " + std::to_string(a)));
                }
                PyPlotter& owner = ownerOf(self);
                // The appender belongs to the plotter and keeps state per plot between calls,
                // which is why "remove" has to tell it to forget the plot.
                owner.appender().append(owner, self.handle, values, dates);
            },
            "Appends rows: one array (or number) per array of the plot (open, high, low, close for candles), all of "
            "one length; dates: their time points when the x axis has them. The plot's history is copied once into "
            "the module's own buffers, which grow with room to spare, so a row costs its own copy. Other plots of "
            "the linked subplot grow with it, with gaps until rows are appended to them. Raises ValueError, "
            "changing nothing.",
            py::kw_only(), py::arg("dates") = py::none())
        .def(
            "set_settings",
            [](PyPlot& self, const py::kwargs& keywords) {
                // The settings are a variant holding the record of the plot's kind, so visiting it
                // picks the matching withKeywords and with it the keywords allowed. Starting from
                // the current record is what lets keywords not given keep their values. The
                // explicit PlotSettings return type is needed because std::visit wants one result
                // type for all alternatives.
                const PlotSettings now = self.handle.settings();
                self.handle.setSettings(std::visit(
                    [&](const auto& record) -> PlotSettings { return withKeywords(record, keywords); }, now));
            },
            "Restyles the plot with the keywords its plotting call takes (color=, width=, name=, ...); the others "
            "keep their values. Raises TypeError for a keyword its kind does not take, ValueError for a bad value.")
        .def(
            "settings",
            [](PyPlot& self) {
                py::dict values;
                // Reads through the same plotFields table that withKeywords assigns through, so a
                // field added there shows up in both directions under one keyword.
                std::visit(
                    [&](const auto& record) {
                        std::apply(
                            [&](const auto&... f) {
                                ((values[f.keyword] = f.argument(record).value), ...);
                            },
                            plotFields<std::decay_t<decltype(record)>>());
                    },
                    self.handle.settings());
                return values;
            },
            "The keywords the plot is drawn with now, as set_settings takes them.")
        .def("set_visible", [](PyPlot& self, bool visible) { self.handle.setVisible(visible); },
             "A hidden plot is not drawn, fitted, read out or listed in the legend.", py::arg("visible"))
        .def_property_readonly("visible", [](PyPlot& self) { return self.handle.visible(); })
        .def(
            "remove",
            [](PyPlot& self) {
                // The appender forgets the plot after the removal went through; if remove throws,
                // its buffers are left alone.
                PyPlotter& owner = ownerOf(self);
                self.handle.remove();
                owner.appender().forget(self.handle);
            },
            "Takes the plot out of its linked subplot: the frame, legend, popup and fit follow; the x axis stays.")
        .def_property_readonly("name", [](PyPlot& self) { return self.handle.name(); })
        .def_property_readonly("kind", [](PyPlot& self) { return pythonKind(self.handle.kind()); })
        .def_property_readonly("linked_subplot", [](PyPlot& self) { return self.handle.linkedSubplot(); })
        .def_property_readonly("cell", [](PyPlot& self) { return self.handle.cell(); })
        .def_property_readonly("size", [](PyPlot& self) { return self.handle.size(); })
        .def_property_readonly("alive", [](PyPlot& self) { return self.handle.alive(); })
        .def(
            "values",
            [](PyPlot& self) {
                const std::vector<const float*> arrays = self.handle.arrays();
                const auto n = static_cast<py::ssize_t>(self.handle.size());
                // One array gives the shape (n,), several give (arrays, n): a line of 500 points
                // yields (500,), candles yield (4, 500).
                py::array_t<float> values(arrays.size() == 1 ? std::vector<py::ssize_t>{n}
                                                             : std::vector<py::ssize_t>{static_cast<py::ssize_t>(arrays.size()), n});
                for (std::size_t a = 0; a < arrays.size(); ++a) {
                    // Rows lie one after another in the new array, so row a starts at a * n; with
                    // n = 500, row 2 starts at element 1000. Copying means later updates of the
                    // plot do not alter an array already handed out.
                    std::copy(arrays[a], arrays[a] + n, values.mutable_data() + a * static_cast<std::size_t>(n));
                }
                return values;
            },
            "A copy of the values it draws: one float32 array, or one row per array (open, high, low, close for "
            "candles); an indicator's as the library computed them, gaps (warm-up) as NaN.")
        .def(
            "values_at",
            [](PyPlot& self, int index) {
                py::list values;
                // The index is passed on as given, so the range check rests with valuesAt.
                for (const PlotValue& value : self.handle.valuesAt(index)) {
                    values.append(py::dict(py::arg("plot") = value.plot, py::arg("label") = value.label,
                                           py::arg("value") = value.value));
                }
                return values;
            },
            "What the value popup reads of the plot at datapoint `index`: a dict (plot, label, value) per line. "
            "Raises ValueError for an index outside its series.",
            py::arg("index"))
        .def_property_readonly("computed", [](const PyPlot& self) { return self.handle.computed(); },
                               "An indicator's plot: computed by the library from its source, never updated by "
                               "the host.")
        .def("__eq__", [](const PyPlot& a, const py::object& b) {
            // The type test comes first, so comparing with a foreign object such as 3 or None
            // gives False instead of a failed cast. Equality goes by handle and the hash below by
            // the handle's id; the two must keep agreeing, or equal plots would land in different
            // places of a dict or set.
            return py::isinstance<PyPlot>(b) && a.handle == b.cast<const PyPlot&>().handle;
        })
        .def("__hash__", [](const PyPlot& self) { return py::hash(py::int_(self.handle.id())); })
        .def("__repr__", [](const PyPlot& self) {
            const std::string kind = pythonKind(self.handle.kind());
            // Tested before name() and size(), which raise for a removed plot. Printing one
            // therefore gives a text, where an exception would get in the way of debugging.
            if (!self.handle.alive()) {
                return "<harrier.Plot " + kind + ", removed>";
            }
            // A line of 500 points named Close reads "line 'Close', 500 datapoints"; without a
            // name the quotes are dropped too.
            const std::string name = self.handle.name();
            return "<harrier.Plot " + kind + (name.empty() ? std::string() : " '" + name + "'") + ", " +
                   std::to_string(self.handle.size()) + " datapoints>";
        });
}

// Casting the pointer finds the Python object that already wraps `p`, so no second plotter is
// made. The handle stores a reference to it, which keeps the plotter alive as long as Python holds
// any of its plots, and ownerOf relies on it.
py::object handleOf(PyPlotter& p, Plot plot) { return py::cast(PyPlot{std::move(plot), py::cast(&p)}); }

}  // namespace binding
