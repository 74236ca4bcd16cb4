// The binding of what is drawn over the plots: annotations, vertical lines, shaded ranges and
// segments, listed and removed together.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PlotFields.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"
#include "python/TimePointCaster.h"

#include <pybind11/chrono.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

using namespace kestrel;
namespace py = pybind11;
using namespace py::literals;

namespace binding {

// Adds the annotation methods to the Python class. Each lambda turns what Python passed into the
// plotter's own types, raising a Python error where a value has the wrong type, and then makes one
// call on p.plotter(). Methods with a settings record go through recordMethod, which takes the
// record's fields apart from the ordinary arguments and hands the lambda the finished record last;
// the others use method. The order of the py::arg entries must match the lambda's parameters after
// the PyPlotter.
void bindAnnotations(PlotterClass& plotter) {
    // One list for annotate and annotations, so that both take the same style keywords. A field
    // left out here can't be set from Python through either.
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
            // Whether y may be left out depends on the position, which a default argument can't
            // express, so it is tested here. Above or below the bar a missing y is passed on as an
            // empty optional.
            if (y.is_none() && settings.position == AnnotationPosition::atValue) {
                throw py::value_error("annotate: y is needed at position \"at_value\".");
            }
            // A number as it is: py::float_ would read a str ("100") as one.
            const std::optional<double> value = y.is_none() ? std::nullopt : py_number(y);
            // An empty value means that y was no number. The bool test is separate because
            // Python's bool is a subclass of int: without it, True could pass as 1.
            if (!y.is_none() && (!value || py::isinstance<py::bool_>(y))) {
                throw py::type_error("y must be a number or None, not a " + py_typeName(y) + ".");
            }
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
            // The texts are converted before x is looked at, so with errors in both, the one in
            // texts is raised.
            const py::sequence textItems = py_sequence(texts, "texts", "a sequence of str");
            for (std::size_t i = 0; i < textItems.size(); ++i) {
                // Tested item by item so that the error can name the position. The cast alone
                // would not be strict enough, since pybind11 also turns bytes into a std::string.
                if (!py::isinstance<py::str>(textItems[i])) {
                    throw py::type_error("texts must be a sequence of str; item " + std::to_string(i) + " is a " +
                                         py_typeName(textItems[i]) + ".");
                }
                strings.push_back(textItems[i].cast<std::string>());
            }
            // Stays empty when y is None, which is how the plotter learns that no values were
            // given. Whether the counts of x, texts and y agree is not tested in this lambda. The
            // values are floats here, while annotate passes a double.
            std::vector<float> values;
            if (!y.is_none()) {
                const FloatArray array = py_floatSeries(y, "y");
                values.assign(array.data(), array.data() + array.shape(0));
            }
            // Sorts out which kind of x was given: time points take the first overload, and
            // everything else goes on to be read as indices.
            const py::object xValues = py_xValues(x);
            if (py::isinstance<DatetimeVector>(xValues)) {
                // The cast yields a reference into the object that xValues holds, so xValues has
                // to stay alive until the call returns.
                p.plotter().annotations(xValues.cast<const DatetimeVector&>(), strings, values, settings, idx);
                return;
            }
            // Read from the original x, not from xValues, which may already have been converted to
            // a list of dates or labels.
            const IntArray indices = py_indices(x, "x");
            // The array is tested for being null before its ndim() is read. Labels are refused
            // even if an array came out of them, and get their own message, which points to
            // annotate.
            if (!indices || indices.ndim() != 1 || py::isinstance<StringVector>(xValues)) {
                throw py::type_error(py::isinstance<StringVector>(xValues)
                                         ? "x must be datapoint indices or time points: labels name one datapoint "
                                           "each with annotate(label, ...)."
                                         : "x must be datapoint indices or dates such as dates= takes.");
            }
            // The plotter's overload takes a vector, so the indices are copied out of the array,
            // which is known by now to have one dimension.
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
            // The subplot index comes after the settings in the plotter's call, but before them in
            // the lambda's parameters.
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
            // color arrives as a plain Python object because None has a meaning: py_optionalColour
            // passes on that no colour was given, and the default applies. The name "color" goes
            // along for its error message.
            p.plotter().shadeRange(start, end, py_optionalColour(color, "color"), label, idx);
        },
        py::arg("start"), py::arg("end"), py::arg("color") = py::none(), py::arg("label") = "",
        py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "add_segment",
        std::string("A straight line from datapoint `start` (an index or a date) at value `start_y` to `end` at "
                    "`end_y` over the plots, `width` pixels at every zoom; color: the text colour unless given. "
                    "Listed and removed with the annotations. ") +
            kColourDoc,
        [](PyPlotter& p, const Plotter::XLimit& start, double startY, const Plotter::XLimit& end, double endY,
           const py::object& color, double width, int idx) {
            // Each end is a pair of x and value, in the order start, start_y, end, end_y. Both
            // values are doubles, so two swapped ones would compile without a word.
            p.plotter().addSegment(start, startY, end, endY, py_optionalColour(color, "color"), width, idx);
        },
        py::arg("start"), py::arg("start_y"), py::arg("end"), py::arg("end_y"), py::arg("color") = py::none(),
        py::arg("width") = 1.5, py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "list_annotations",
        std::string("The annotations of a linked subplot in the order added, then its vertical lines and shaded "
                    "ranges, then its segments, as dicts: {\"kind\": \"annotation\", \"x\", \"text\", \"position\"} (and \"y\" at "
                    "\"at_value\"), {\"kind\": \"vertical_line\", \"x\", \"label\"}, {\"kind\": \"range\", \"x\", "
                    "\"x_end\", \"label\"}, {\"kind\": \"segment\", \"x\", \"y\", \"x_end\", \"y_end\"}; x as datapoint "
                    "indices. ") +
            kLinkedSubplotDoc,
        [](PyPlotter& p, int idx) {
            // Builds new dicts on each call, so changing one in Python does not change the chart.
            py::list items;
            // One item type serves every kind, with its members read differently: a vertical line
            // uses from and text, a range adds to, and a segment uses from, to, value and
            // endValue.
            for (const AnnotationItem& item : p.plotter().listAnnotations(idx)) {
                if (item.kind == AnnotationKind::text) {
                    py::dict entry("kind"_a = "annotation", "x"_a = item.from, "text"_a = item.text,
                                   "position"_a = kestrel::utils_optionName(kAnnotationPositionNames, item.position));
                    // At the other positions y is not read when drawing, so the key is left out
                    // and a caller has to test for it.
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
                    // Takes whatever kind is left, so a kind added to AnnotationKind would be
                    // listed as a segment until it gets a branch above.
                    items.append(py::dict("kind"_a = "segment", "x"_a = item.from, "y"_a = item.value,
                                          "x_end"_a = item.to, "y_end"_a = item.endValue));
                }
            }
            return items;
        },
        py::arg("linked_subplot_idx") = 0);
    // The index counts in list_annotations() order at the time of the call, across all kinds. With
    // two annotations and one vertical line, the line is item 2; after a third annotation is added
    // it is item 3. Removing an item moves the later ones down, so several are best removed from
    // the highest index to the lowest. A negative index can't be converted to size_t, and pybind11
    // raises TypeError before the lambda runs.
    method(
        plotter, "remove_annotation",
        std::string("Removes item `index` of list_annotations(). Raises ValueError for an index past the list. ") +
            kLinkedSubplotDoc,
        [](PyPlotter& p, std::size_t index, int idx) { p.plotter().removeAnnotation(index, idx); }, py::arg("index"),
        py::arg("linked_subplot_idx") = 0);
    // The default is None here, not subplot 0 as in the methods above: called without an argument,
    // it clears every linked subplot. The empty optional is passed on as it is, and the plotter
    // acts on it.
    method(
        plotter, "clear_annotations",
        std::string("Removes the annotations, vertical lines and shaded ranges. ") + kLinkedSubplotDoc + " None: every one.",
        [](PyPlotter& p, std::optional<int> idx) { p.plotter().clearAnnotations(idx); },
        py::arg("linked_subplot_idx") = py::none());
}

}  // namespace binding
