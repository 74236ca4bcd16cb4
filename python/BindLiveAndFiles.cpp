// The binding of live data, timers, drawn lines and files: PNG images, drawn-line files, the CSV reader and frame capture.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"
#include "python/TimePointCaster.h"
#include "plotter/CandleDataCSV.h"

#include <pybind11/chrono.h>
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

using namespace kestrel;
namespace py = pybind11;
using namespace py::literals;


namespace binding {

namespace {


// A PNG's bytes to a path (str, bytes or os.PathLike) or a binary file object.
// Raises `type` (an OSError) with the error number and text.
[[noreturn]] void raiseOsError(PyObject* type, int code, const std::string& text) {
    // An OSError made from the pair (code, text) has them as errno and strerror. error_already_set
    // then picks up the pending Python error and carries it through the C++ frames to the caller,
    // which is why this function does not return.
    PyErr_SetObject(type, py::make_tuple(code, text).ptr());
    throw py::error_already_set();
}

// Takes both ways of producing the PNG as callbacks and runs one of them, so the image is rendered
// once: encode for a file object, whose bytes are written here, or save for a path, where the
// library writes the file.
void writePng(const py::object& target, const std::function<void(const std::string&)>& save,
              const std::function<std::vector<unsigned char>()>& encode) {
    // Having a write attribute decides, not the type, so io.BytesIO and a caller's own class both
    // count as file objects.
    if (py::hasattr(target, "write")) {
        // A file object may take fewer bytes than it is given (a raw or non-blocking one): the
        // rest is written on, and one that takes none, or answers with no count, fails.
        const py::bytes png = bytesOf(encode());
        // Slices of a memoryview share the memory of png, so writing the rest after a short write
        // copies nothing.
        const py::memoryview all(png);
        const auto size = static_cast<std::size_t>(py::len(png));
        // Each round offers all that is left. With 100000 bytes and a write() that answers 65536,
        // the next slice starts at 65536 and holds 34464 bytes; the loop ends once written equals
        // size.
        for (std::size_t written = 0; written < size;) {
            const py::object taken = target.attr("write")(all[py::slice(written, size, 1)]);
            // A raw stream in non-blocking mode answers None when it can take nothing at the
            // moment. Trying again at once would spin, so it is reported as BlockingIOError with
            // the number of bytes already written.
            if (taken.is_none() || !py::isinstance<py::int_>(taken)) {
                raiseOsError(PyExc_BlockingIOError, EAGAIN,
                             "the file object took no bytes after " + std::to_string(written) + " of the PNG's " +
                                 std::to_string(size) + "; nothing more was written");
            }
            const auto n = taken.cast<long long>();
            // An answer of 0 would repeat the loop without end, and one larger than the rest would
            // push written past size. The sign is tested first, so the cast to an unsigned type
            // sees a positive number.
            if (n <= 0 || static_cast<std::size_t>(n) > size - written) {
                raiseOsError(PyExc_OSError, EIO,
                             "the file object's write() answered " + std::to_string(n) + " after " +
                                 std::to_string(written) + " of the PNG's " + std::to_string(size) + " bytes");
            }
            written += static_cast<std::size_t>(n);
        }
    } else {
        save(py_path(target));
    }
}

}  // namespace

// Registers on the class the caller made. Most lambdas convert their Python arguments and pass
// them to the native plotter; those for live data and timers also use PyPlotter, which holds on to
// Python objects between calls.
void bindLiveDataAndFiles(PlotterClass& plotter) {
    method(
        plotter, "drawn_lines",
        "The lines drawn on a linked subplot of the active cell, as dicts: {\"kind\": \"trend\", \"x0\", \"y0\", "
        "\"x1\", \"y1\"} with x as datapoint indices, or {\"kind\": \"price\", \"y\"}; and \"label\" when one was given.",
        [](PyPlotter& p, int idx) {
            py::list lines;
            for (const DrawnLine& line : p.plotter().drawnLines(idx)) {
                // A price line has one height, kept in y0, so its dict has "y" and no x keys; a
                // trend line gives both of its ends.
                py::dict entry = line.kind == DrawnLineKind::price
                                     ? py::dict("kind"_a = "price", "y"_a = line.y0)
                                     : py::dict("kind"_a = "trend", "x0"_a = line.x0, "y0"_a = line.y0,
                                                "x1"_a = line.x1, "y1"_a = line.y1);
                // The key is left out for an empty label, so callers should test for "label" or
                // use get().
                if (!line.label.empty()) {
                    entry["label"] = line.label;
                }
                lines.append(entry);
            }
            return lines;
        },
        py::arg("linked_subplot_idx") = 0);
    method(
        plotter, "add_drawn_line",
        "Draws a trend line from (x0, y0) to (x1, y1), both x as datapoint indices (numbers, NumPy's too) or both "
        "as time points of the axis (datetime, date, numpy.datetime64, pandas Timestamp). Raises ValueError for "
        "a time point not on the axis or past the limit of lines, TypeError for x values of other kinds.",
        [](PyPlotter& p, const py::object& x0, double y0, const py::object& x1, double y1, int idx) {
            // py_number gives an empty optional for what is not a number, so nothing is thrown yet
            // and the time points can be tried next.
            const std::optional<double> from = py_number(x0);
            const std::optional<double> to = py_number(x1);
            // Tests whether the optionals hold a value, not the numbers in them, so an index of 0
            // counts as given.
            if (from && to) {
                p.plotter().addDrawnLine({DrawnLineKind::trend, *from, y0, *to, y1}, idx);
                return;
            }
            // The casters are used directly because load() answers false where cast() would throw,
            // which leaves room for one message that names the types of both arguments.
            py::detail::make_caster<TimePoint> fromTime;
            py::detail::make_caster<TimePoint> toTime;
            // Numbers are ruled out before the time casters are tried, so a number paired with a
            // datetime ends in the TypeError below and is not reinterpreted as a time. The `true`
            // allows the casters' implicit conversions.
            if (!from && !to && fromTime.load(x0, true) && toTime.load(x1, true)) {
                // This overload takes time points; finding their places on the axis is the
                // library's work.
                p.plotter().addDrawnLine(py::detail::cast_op<TimePoint>(fromTime), y0,
                                         py::detail::cast_op<TimePoint>(toTime), y1, idx);
                return;
            }
            throw py::type_error("add_drawn_line: x0 and x1 must both be datapoint indices (numbers) or both time "
                                 "points (datetime, date, numpy.datetime64 or pandas Timestamp), not a " +
                                 py_typeName(x0) + " and a " + py_typeName(x1) + ".");
        },
        py::arg("x0"), py::arg("y0"), py::arg("x1"), py::arg("y1"), py::arg("linked_subplot_idx") = 0);
    recordMethod(
        plotter, "add_price_line",
        std::string("Draws a horizontal line at `price` across a linked subplot, its price tagged on the y axis and "
                    "`label` written above it. color and width: the drawn lines' unless given; a dashed line is a "
                    "pixel wide. ") +
            kColourDoc,
        Types<double, int>(), std::make_tuple(py::arg("price"), py::arg("linked_subplot_idx") = 0),
        std::make_tuple(KESTREL_FIELD(PriceLineSettings, label), KESTREL_FIELD(PriceLineSettings, color),
                        KESTREL_FIELD(PriceLineSettings, width), KESTREL_FIELD(PriceLineSettings, dashed)),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, double price, int idx, PriceLineSettings settings) {
            // The native method wants the settings before the index, while in Python the index
            // comes second.
            p.plotter().addPriceLine(price, settings, idx);
        });
    // index is unsigned, so a negative Python number is turned down by pybind11 with a TypeError
    // before the lambda runs.
    method(
        plotter, "remove_drawn_line",
        "Removes drawn line `index` (as drawn_lines lists them). Raises ValueError when there is none.",
        [](PyPlotter& p, std::size_t index, int idx) { p.plotter().removeDrawnLine(index, idx); }, py::arg("index"),
        py::arg("linked_subplot_idx") = 0);
    // None goes through as an empty optional and clears every linked subplot. It is the default
    // here, whereas drawn_lines and remove_drawn_line default to subplot 0.
    method(
        plotter, "clear_drawn_lines",
        std::string("Removes the drawn lines. ") + kLinkedSubplotDoc + " None: every one.",
        [](PyPlotter& p, std::optional<int> idx) { p.plotter().clearDrawnLines(idx); },
        py::arg("linked_subplot_idx") = py::none());
    method(
        plotter, "save_drawn_lines",
        "Saves the drawn lines of the active cell with their styles, and its annotations, vertical lines, shaded "
        "ranges and segments, as JSON to `path` (str or os.PathLike). Raises RuntimeError when the file cannot "
        "be written or would be larger than 16 MiB.",
        [](PyPlotter& p, const py::object& path) { p.plotter().saveDrawnLines(py_path(path)); }, py::arg("path"));
    method(
        plotter, "load_drawn_lines",
        "Replaces the drawn lines, annotations, vertical lines, shaded ranges and segments of the active cell "
        "with those saved in `path` (a file of an earlier version replaces the lines alone). Raises RuntimeError "
        "for a file that cannot be read or is not such a file, changing nothing.",
        [](PyPlotter& p, const py::object& path) { p.plotter().loadDrawnLines(py_path(path)); }, py::arg("path"));
    method(
        plotter, "update_series",
        "Live data: the plots of a linked subplot now hold `size` datapoints, those from `changed_from` on new or "
        "changed. `plots` gives every plot's arrays in the order the plots were added (one for a line or bar, "
        "open, high, low and close for candles, two for fill_between, none for markers; then a plot's "
        "color_index as a uint8 array if it was made with one); arrays may hold room for more. `dates`: the "
        "x values of all `size` datapoints when the axis has them. pandas columns and indexes that are the "
        "memory of the last update are converted only from `changed_from` on. Raises ValueError, changing nothing, for "
        "anything inconsistent.",
        [](PyPlotter& p, const py::object& plots, std::size_t size, std::size_t changedFrom, const py::object& dates,
           int idx) {
            // Everything is converted and checked before the chart changes.
            std::vector<std::vector<SeriesArray>> arrays;
            // Holds a reference to every array whose bare pointer goes into `arrays`. Without it,
            // an array converted for this call could be freed before updateSeries reads it.
            py::list viewed;
            const py::sequence allPlots = py_sequence(plots, "plots", "a sequence with the arrays of each plot");
            for (std::size_t plot = 0; plot < allPlots.size(); ++plot) {
                // The reference stays valid through the inner loop because `arrays` grows again no
                // earlier than the next round, which takes a new one.
                std::vector<SeriesArray>& pointers = arrays.emplace_back();
                // Goes into the messages of py_sequence, so an error names the plot it came from,
                // as in plots[2].
                const std::string plotName = "plots[" + std::to_string(plot) + "]";
                const py::sequence plotArrays =
                    py_sequence(allPlots[plot], plotName, "a sequence of the plot's arrays");
                for (std::size_t a = 0; a < plotArrays.size(); ++a) {
                    const std::string name = "Array " + std::to_string(a) + " of plot " + std::to_string(plot);
                    // A uint8 array is a colour index; anything else values.
                    const std::optional<ByteArray> index = py_colorIndex(plotArrays[a], name);
                    // A colour index is used as it is. Values go through liveSeries, which gets
                    // the subplot, plot and array numbers to find what the last update left, and
                    // changedFrom to convert no more than the new part where it can.
                    const py::array viewedArray =
                        index ? py::array(*index)
                              : p.liveSeries(idx, plot, a, plotArrays[a], changedFrom, size, name);
                    // A bare pointer carries no length, so this is the last point where an array
                    // shorter than size can be caught before the library reads from it.
                    checkHolds(viewedArray, size, name);
                    // The pointer's type tells the library which kind it has: bytes for a colour
                    // index, floats for values.
                    if (index) {
                        pointers.emplace_back(index->data());
                    } else {
                        // data() has no element type here; the cast relies on liveSeries returning
                        // an array of 32-bit floats.
                        pointers.emplace_back(static_cast<const float*>(viewedArray.data()));
                    }
                    viewed.append(viewedArray);
                }
            }
            // Converted after the series but still ahead of updateSeries, so bad dates also raise
            // before the chart changes.
            const py::object xValues = liveXValuesOf(p, dates, changedFrom, size);
            // The pointers in `arrays` are borrowed from the objects in `viewed`, which must
            // therefore stay alive at least until this returns.
            p.plotter().updateSeries(arrays, size, changedFrom, labelsOf(xValues), idx);
            // Comes last on purpose: when updateSeries throws, the wrapper still holds the arrays
            // and x values of the update before, which the chart goes on showing. Kept after it,
            // the new ones serve the next call's comparison.
            p.keepLive(idx, viewed, xValues);
        },
        py::arg("plots"), py::arg("size"), py::arg("changed_from"), py::arg("dates") = py::none(),
        py::arg("linked_subplot_idx") = 0);
    // Goes to PyPlotter and not straight to the native plotter, because the callback is a Python
    // object that must be kept alive and called with its exceptions handled.
    method(
        plotter, "add_timer",
        "Calls `callback()` every `interval_ms` milliseconds (1 to 3600000) while start() shows the window, so "
        "live data can be fed in (update_series). An exception it raises stops its timer and is printed; "
        "KeyboardInterrupt ends start().",
        [](PyPlotter& p, int intervalMs, py::function callback) { p.addTimer(intervalMs, std::move(callback)); },
        py::arg("interval_ms"), py::arg("callback"));
    method(
        plotter, "save_png",
        "Saves the cell at (row, col) as a PNG the way a user sees it, at `scale` (1 to 4) times its size (the "
        "cell's own: the window less the grid's margins and the other cells, 778 x 578 in a Plotter(800, 600) "
        "of one cell; save_window_png writes the whole window), to "
        "`path`: a str, an os.PathLike or a binary file object. A file is written whole or not at all. Raises "
        "RuntimeError when there is no such cell or the file cannot be written.",
        [](PyPlotter& p, const py::object& path, int row, int col, int scale) {
            // Both lambdas capture by reference, which holds because writePng runs the one it
            // needs before it returns.
            writePng(
                path, [&](const std::string& file) { p.plotter().savePng(file, row, col, scale); },
                [&] { return p.plotter().pngBytes(row, col, scale); });
            // A Python callback told of the view during the capture may have been interrupted. The
            // interrupt is raised after the write, so the PNG is complete by then.
            p.raisePendingInterrupt();
        },
        py::arg("path"), py::arg("row") = 0, py::arg("col") = 0, py::arg("scale") = 1);
    method(
        plotter, "save_window_png",
        "Saves the whole window with every cell (800 x 600 for a Plotter(800, 600), times `scale`), as save_png "
        "does a cell.",
        [](PyPlotter& p, const py::object& path, int scale) {
            // Same two ways as in save_png, with the whole window in place of one cell, so no row
            // and column are passed.
            writePng(
                path, [&](const std::string& file) { p.plotter().saveWindowPng(file, scale); },
                [&] { return p.plotter().windowPngBytes(scale); });
            p.raisePendingInterrupt();
        },
        py::arg("path"), py::arg("scale") = 1);
    method(
        plotter, "_grab_frame_buffer",
        "Renders the cell at (row, col) and returns (pixels, width, height): B, G, R, A bytes, rows top to bottom.",
        [](PyPlotter& p, int row, int col) {
            auto [bytes, width, height] = p.plotter()._grabFrameBuffer(row, col);
            p.raisePendingInterrupt();  // a view callback the capture told may have ended the program
            // Without a base object, array_t copies the data, so the array outlives the local
            // vector. It is flat, with four bytes a pixel: an image 4 wide and 3 high gives 48
            // elements, which the caller shapes with the width and height returned beside it.
            py::array_t<std::uint8_t> pixels(static_cast<py::ssize_t>(bytes.size()), bytes.data());
            return py::make_tuple(pixels, width, height);
        },
        py::arg("row"), py::arg("col"));
    method(
        plotter, "_read_data_from_csv",
        "Reads the Open, High, Low, Close and (when present) Date columns of a CSV file as a dict of arrays and "
        "a StringVector of dates; a pipe is read until its writer closes it (Ctrl-C ends the wait). Raises "
        "RuntimeError naming the file when it cannot be read.",
        [](PyPlotter& p, const py::object& path) {
            Plotter& plotter = p.plotter();
            // Converted while the GIL is held, since py_path reads a Python object; the reading
            // below gets a plain C++ string.
            const std::string file = py_path(path);
            // A pipe's writer may be another Python thread: it runs while this one waits.
            const CandleDataCSV data = [&] {
                // Released for the lambda's scope alone. The destructor takes the GIL back on
                // return and on an exception alike, so the dict below is built, or the error
                // translated, with the GIL held. No Python object may be touched in between.
                py::gil_scoped_release released;
                return plotter._readDataFromCSV(file);
            }();
            py::dict result = ohlcArrays(data);
            // Wraps the dates as the registered StringVector class, so they reach Python as that
            // type and can be passed on as dates= without becoming a list first.
            result["dates"] = StringVector(data.dates);
            return result;
        },
        py::arg("path"));
}

}  // namespace binding
