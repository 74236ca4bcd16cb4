/*
 * Turns Python arguments into the plotter's C++ types and back, and builds the text Python users
 * see in signatures and errors. For settings records, C++ field names become Python keywords,
 * default values become signature text, and keywords outside the accepted list are refused before
 * the record is filled. Dates and series take another path: they are converted to an object Python
 * owns, handed to the PyPlotter to keep, and passed on as references or pointers into that object.
 * Live updates do this in two steps, liveXValuesOf for the object and labelsOf for the view of it.
 */
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"
#include "python/TimePointCaster.h"

#include <fmt/format.h>
#include <pybind11/chrono.h>
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cctype>
#include <deque>
#include <string>
#include <utility>
#include <vector>

using namespace kestrel;
namespace py = pybind11;
using namespace py::literals;

namespace binding {

// These tables are const, so it is the extern declarations in the header that give them external
// linkage. NamedForm takes them by reference as template arguments, and other source files link to
// them.
const Names<ColorMode> kColorModes{{"light", ColorMode::light}, {"dark", ColorMode::dark}};
const Names<CandlestickMode> kCandleModes{{"full", CandlestickMode::full},
                                          {"body_only", CandlestickMode::bodyOnly},
                                          {"no_caps", CandlestickMode::noCaps},
                                          {"line_open", CandlestickMode::lineOpen},
                                          {"line_close", CandlestickMode::lineClose}};
const Names<CrosshairMagnet> kCrosshairMagnets{
    {"off", CrosshairMagnet::off}, {"ohlc", CrosshairMagnet::ohlc}, {"tick", CrosshairMagnet::tick}};
const Names<DisplayMode> kDisplayModes{{"always_show", DisplayMode::alwaysShow},
                                       {"only_under_mouse", DisplayMode::onlyUnderMouse},
                                       {"off", DisplayMode::off}};
const Names<LegendPosition> kLegendPositions{{"top_left", LegendPosition::topLeft},
                                             {"top_right", LegendPosition::topRight},
                                             {"bottom_left", LegendPosition::bottomLeft},
                                             {"bottom_right", LegendPosition::bottomRight},
                                             {"away_from_data", LegendPosition::awayFromData}};
const Names<YScale> kYScales{{"linear", YScale::linear}, {"log", YScale::log}};
const Names<ScatterShape> kScatterShapes{{"circle", ScatterShape::circle},
                                         {"triangle_up", ScatterShape::triangleUp},
                                         {"triangle_down", ScatterShape::triangleDown},
                                         {"cross", ScatterShape::cross}};


// Only the column's label is lowered, so `name` must already be lower case: "close" finds "Close",
// but "Close" finds nothing. Labels that aren't strings are skipped, and the first match wins.
py::object columnOf(const py::object& frame, const std::string& name) {
    for (const py::handle column : frame.attr("columns")) {
        if (py::isinstance<py::str>(column) && py::str(column).attr("lower")().cast<std::string>() == name) {
            // Looks the column up by its original label, since the lowered text may not exist in
            // the frame.
            return frame[column];
        }
    }
    return py::none();
}

std::string quoted(const std::string& text) {
    return py::module_::import("json").attr("dumps")(py::str(text), "ensure_ascii"_a = false).cast<std::string>();
}

// None gives a default format, and so does an empty dict. A key set to None clears that setting,
// and any other key is refused, so a misspelt one can't be silently ignored.
kestrel::PriceFormat PyForm<kestrel::PriceFormat>::in(const py::object& value) {
    kestrel::PriceFormat format;
    if (value.is_none()) {
        return format;
    }
    if (!py::isinstance<py::dict>(value)) {
        throw py::type_error("price_format takes a dict such as {\"decimals\": 2} or {\"min_move\": 0.25}, not a " +
                             py_typeName(value) + ".");
    }
    // reinterpret_borrow does no type check of its own; it relies on the isinstance test above.
    for (const auto& [key, item] : py::reinterpret_borrow<py::dict>(value)) {
        const std::string name = py::str(key).cast<std::string>();
        if (name == "decimals") {
            format.decimals = item.is_none() ? std::nullopt : std::optional(item.cast<int>());
        } else if (name == "min_move") {
            format.minMove = item.is_none() ? std::nullopt : std::optional(item.cast<double>());
        } else {
            throw py::type_error("price_format takes \"decimals\" and \"min_move\", not " + quoted(name) + ".");
        }
    }
    return format;
}

// The inverse of `in`: a format with neither value set comes out as None, which `in` reads back as
// the default, so a record's default can be shown in a signature and passed back unchanged.
py::object PyForm<kestrel::PriceFormat>::out(const kestrel::PriceFormat& value) {
    if (!value.decimals && !value.minMove) {
        return py::none();
    }
    py::dict format;
    if (value.decimals) {
        format["decimals"] = *value.decimals;
    }
    if (value.minMove) {
        format["min_move"] = *value.minMove;
    }
    return std::move(format);
}

// Named arrays rather than literals, because NamedForm takes the text as a `const char*` template
// argument and a string literal can't be one.
const char kFontWhat[] = "font";
const char kColorModeWhat[] = "colour mode";
const char kCandleModeWhat[] = "candlestick mode";
const char kDisplayModeWhat[] = "display mode";
const char kCrosshairMagnetWhat[] = "crosshair magnet";
const char kLegendPositionWhat[] = "legend position";
const char kScatterShapeWhat[] = "scatter shape";
const char kAnnotationPositionWhat[] = "annotation position";
const char kAnnotationShapeWhat[] = "annotation shape";

// Each capital becomes an underscore and its lower-case letter, so "minMove" gives "min_move" and
// a run such as "maxRSI" gives "max_r_s_i". Every call stores a new string, even for a name seen
// before.
const char* keywordOf(const char* fieldName) {
    // A deque leaves its existing elements in place when it grows at the end. A vector would move
    // the strings on reallocation, and pointers to short ones, stored inside the string object,
    // would dangle.
    static std::deque<std::string> keywords;
    std::string keyword;
    for (const char* c = fieldName; *c != '\0'; ++c) {
        // The cast matters because std::isupper is undefined for negative char values.
        if (std::isupper(static_cast<unsigned char>(*c))) {
            keyword += '_';
            keyword += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        } else {
            keyword += *c;
        }
    }
    return keywords.emplace_back(std::move(keyword)).c_str();
}

namespace {

// Defaults held as float32 read as the numbers they were written as (0.025, not 0.0250000004).
std::string defaultText(const py::handle& value) {
    if (py::isinstance<py::float_>(value)) {
        // Seven significant digits drop the float32 noise. Going back through a Python float keeps
        // the value looking like one: 1.0 formats as "1", and repr restores "1.0".
        return py::repr(py::float_(std::stod(fmt::format("{:.7g}", value.cast<double>()))));
    }
    // Lists recurse so that each colour component gets the same rounding; an empty list gives
    // "[]".
    if (py::isinstance<py::list>(value)) {
        std::string items;
        for (const py::handle item : value) {
            items += (items.empty() ? "" : ", ") + defaultText(item);
        }
        return "[" + items + "]";
    }
    return py::repr(value);
}

}  // namespace

std::string parameterText(const py::arg& a) { return a.name; }
// arg_v derives from arg, so the overload is chosen by static type: an arg_v passed as a plain arg
// would lose its default from the signature.
std::string parameterText(const py::arg_v& a) { return std::string(a.name) + "=" + defaultText(a.value); }

// x values for `dates=`: None, or what py_xValues takes; kept with the plotter.
namespace {

// The IANA zone of aware time points (a pandas index or column, datetime objects); none for
// naive or UTC ones.
std::optional<std::string> zoneOf(const py::object& dates) {
    py::object zone = py::none();
    if (py::hasattr(dates, "tz")) {
        zone = dates.attr("tz");
    } else if (py::hasattr(dates, "dt") && py::hasattr(dates.attr("dt"), "tz")) {
        // Strings are sequences too, so they are excluded here, and the length test keeps an empty
        // sequence from being indexed. Only the first element is asked for its zone.
        zone = dates.attr("dt").attr("tz");
    } else if (PySequence_Check(dates.ptr()) != 0 && !py::isinstance<py::str>(dates) && py::len(dates) > 0) {
        const py::object first = dates[py::int_(0)];
        if (py::hasattr(first, "tzinfo")) {
            zone = first.attr("tzinfo");
        }
    }
    if (zone.is_none()) {
        return std::nullopt;
    }
    // zoneinfo zones carry their name in `key` and pytz zones in `zone`; anything else falls back
    // to its str() below.
    for (const char* name : {"key", "zone"}) {
        if (py::hasattr(zone, name) && py::isinstance<py::str>(zone.attr(name))) {
            zone = zone.attr(name);
            break;
        }
    }
    const std::string text = py::str(zone).cast<std::string>();
    if (text == "UTC" || text == "Etc/UTC" || text == "utc") {
        return std::nullopt;
    }
    return text;
}

}  // namespace

void refuseUnknownKeywords(const py::kwargs& unknown, const std::vector<std::string>& keywords) {
    if (unknown.empty()) {
        return;
    }
    const std::string keyword = py::str(unknown.begin()->first).cast<std::string>();
    py::list known;
    for (const std::string& k : keywords) {
        known.append(k);
    }
    const py::list close = py::module_::import("difflib").attr("get_close_matches")(keyword, known, 3, 0.6);
    std::string message = "unknown keyword '" + keyword + "'";
    for (std::size_t i = 0; i < close.size(); ++i) {
        // Each separator closes the previous quote and opens the next, and the last quote is
        // closed after the loop. Three matches read "; did you mean 'a', 'b' or 'c'?", and none
        // leaves just a full stop.
        message += (i == 0 ? "; did you mean '" : (i + 1 == close.size() ? "' or '" : "', '")) +
                   close[i].cast<std::string>();
    }
    throw py::type_error(message + (close.empty() ? "." : "'?"));
}

// Besides converting, this records the x values against the cell active at the time of the call,
// so the target cell must be selected first.
Plotter::Dates datesOf(PyPlotter& p, const py::object& dates, bool replace, const py::object& unit) {
    if (dates.is_none()) {
        return std::nullopt;
    }
    // The zone is read from the caller's own object, before conversion to a plain vector of times
    // or strings.
    if (const std::optional<std::string> zone = zoneOf(dates)) {
        p.offerZone(*zone);
    }
    const py::object values = py_xValues(py_epochDates(dates, unit));
    // Integer arrays that yielded no x values get their own message, since the remedy is to name a
    // unit rather than to change the type.
    if (values.is_none() && py::isinstance<py::array>(dates) &&
        (py::array(dates).dtype().kind() == 'i' || py::array(dates).dtype().kind() == 'u')) {
        throw py::type_error("dates are integers (" + std::string(py::str(py::array(dates).dtype())) +
                             "): give dates_unit=\"s\", \"ms\", \"us\" or \"ns\" to read them as times since "
                             "1970.");
    }
    if (values.is_none()) {
        throw py::type_error("dates must be None, a pandas DatetimeIndex, a datetime64 array, a sequence of datetime "
                             "or str, a DatetimeVector or a StringVector, not a " +
                             py_typeName(dates) + ".");
    }
    // The view built below holds a reference into the C++ vector inside `values`, so the Python
    // object has to outlive this function.
    p.keep(values);
    p.noteCellXValues(p.activeCell(), values);
    const Plotter::Dates viewed = py::isinstance<StringVector>(values)
                                      ? Plotter::Dates(std::cref(values.cast<const StringVector&>()))
                                      : Plotter::Dates(std::cref(values.cast<const DatetimeVector&>()));
    return replace ? viewed.replacing() : viewed;
}

// Compares the first dimension only, and needs an array with at least one. With a size of 500, an
// array of 400 is refused and one of 600 passes.
void checkHolds(const py::array& array, std::size_t size, const std::string& name) {
    if (static_cast<std::size_t>(array.shape(0)) < size) {
        throw py::value_error(name + " holds " + std::to_string(array.shape(0)) + " values, fewer than the size " +
                              std::to_string(size) + ".");
    }
}

py::object liveXValuesOf(PyPlotter& p, const py::object& dates, std::size_t from, std::size_t size) {
    if (dates.is_none()) {
        return py::none();
    }
    const py::object xValues = p.liveXValues(dates, from, size);
    // Checked here because labelsOf turns any other type into empty dates without an error.
    if (!py::isinstance<StringVector>(xValues) && !py::isinstance<DatetimeVector>(xValues)) {
        throw py::type_error("dates must be x values such as candlestick's dates=, not a " + py_typeName(dates) + ".");
    }
    return xValues;
}

// The result refers to the vector inside `xValues`, so the caller must hold that object for as
// long as the view is used. None gives empty dates.
Plotter::Dates labelsOf(const py::object& xValues) {
    if (py::isinstance<StringVector>(xValues)) {
        return std::cref(xValues.cast<const StringVector&>());
    }
    if (py::isinstance<DatetimeVector>(xValues)) {
        return std::cref(xValues.cast<const DatetimeVector&>());
    }
    return {};
}

// The returned array and the kept one are handles to the same Python object, so pointers into its
// data stay valid after the caller drops its handle.
FloatArray kept(PyPlotter& p, const py::object& values, const char* name) {
    FloatArray series = py_floatSeries(values, name);
    p.keep(series);
    return series;
}

kestrel::ColorIndex keptIndex(PyPlotter& p, const py::object& colorIndex) {
    if (colorIndex.is_none()) {
        return {};
    }
    const ByteArray index = py_byteSeries(colorIndex, "color_index");
    // ColorIndex carries a bare pointer and a length, and the local handle ends with this
    // function, so keeping the array is what preserves the bytes.
    p.keep(index);
    return {index.data(), static_cast<unsigned long>(index.shape(0))};
}

// Passing the length explicitly lets zero bytes through; the data is copied into the Python
// object.
py::bytes bytesOf(const std::vector<unsigned char>& data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// With no base object given, pybind11 copies the values, so the array doesn't depend on the
// vector's lifetime.
py::array_t<float> numpyCopy(const std::vector<float>& values) {
    return py::array_t<float>(static_cast<py::ssize_t>(values.size()), values.data());
}

const char* const kLinkedSubplotDoc =
    "linked_subplot_idx: which linked subplot of the active cell (0 is the top one, -1 the bottom one).";
const char* const kColourDoc =
    "Colours are lists of 1 to 4 numbers from 0 to 1 (RGBA, filled from the left), integers from 0 to 255 "
    "([255, 153, 0]), CSS names (\"orange\") or hex strings (\"#ff9900\").";

}  // namespace binding
