#include "python/PythonInput.h"

#include <QColor>
#include <QString>

#include "python/TimePointCaster.h"

#include <pybind11/stl_bind.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

using namespace kestrel;

namespace py = pybind11;
using namespace py::literals;

namespace {

bool fromPandas(const py::handle& values) {
    const std::string module = py::str(py::type::handle_of(values).attr("__module__"));
    return module.rfind("pandas", 0) == 0;
}

std::string outsideYears(std::size_t i) {
    return "The time point of datapoint " + std::to_string(i) + " lies outside years 1 to 9999.";
}

// Counts since 1970 (UTC) of a unit that is `microseconds` microseconds, or the
// `unitsPerMicrosecond`th part of one, as a DatetimeVector.
py::object timePoints(const py::object& values, std::int64_t unitsPerMicrosecond, std::int64_t microseconds = 1) {
    const auto counts = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(values);
    DatetimeVector times(static_cast<std::size_t>(counts.size()));
    const std::int64_t* count = counts.data();
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (count[i] == std::numeric_limits<std::int64_t>::min()) {
            throw py::value_error("Time point " + std::to_string(i) +
                                  " is missing (NaT): every datapoint needs its time.");
        }
        // Floor division: times before 1970 round down like the later ones.
        const std::int64_t whole = count[i] / unitsPerMicrosecond - (count[i] % unitsPerMicrosecond < 0 ? 1 : 0);
        std::int64_t sinceEpoch = 0;
        if (__builtin_mul_overflow(whole, microseconds, &sinceEpoch)) {
            throw py::value_error(outsideYears(i));
        }
        times[i] = TimePoint(std::chrono::microseconds(sinceEpoch));
    }
    return py::cast(std::move(times));
}

// A datetime64 array's counts read in their own unit; months and years, of no fixed length,
// through NumPy's conversion.
py::object datetime64TimePoints(const py::array& array) {
    static const std::map<std::string, std::pair<std::int64_t, std::int64_t>> units{
        {"ns", {1000, 1}},           {"us", {1, 1}},           {"ms", {1, 1000}},
        {"s", {1, 1'000'000}},       {"m", {1, 60'000'000}},   {"h", {1, 3'600'000'000}},
        {"D", {1, 86'400'000'000}}, {"W", {1, 604'800'000'000}}};
    const py::tuple unit = py::module_::import("numpy").attr("datetime_data")(array.dtype());
    const auto found = units.find(unit[0].cast<std::string>());
    const auto count = unit[1].cast<std::int64_t>();
    if (found == units.end() || (count != 1 && found->second.first != 1)) {
        // Months and years in microseconds overflow silently past their range: their years
        // are checked first (whole years never overflow).
        const auto years = py::array_t<std::int64_t>::ensure(array.attr("astype")("datetime64[Y]").attr("view")("int64"));
        const std::int64_t* year = years.data();
        for (py::ssize_t i = 0; i < years.size(); ++i) {
            if (year[i] != std::numeric_limits<std::int64_t>::min() && (year[i] < 1 - 1970 || year[i] > 9999 - 1970)) {
                throw py::value_error(outsideYears(static_cast<std::size_t>(i)));
            }
        }
        return timePoints(array.attr("astype")("datetime64[us]").attr("view")("int64"), 1);
    }
    return timePoints(array.attr("view")("int64"), found->second.first, found->second.second * count);
}

// A sequence of str (labels) or of datetime and date (times); None when its first item is
// neither.
py::object xValuesOfSequence(const py::sequence& items) {
    if (items.size() == 0) {
        return py::none();
    }
    if (py::isinstance<py::str>(items[0])) {
        return py::cast(py_strings(items, "x labels"));
    }
    if (!py::detail::make_caster<TimePoint>().load(items[0], true)) {
        return py::none();
    }
    DatetimeVector times;
    times.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        py::detail::make_caster<TimePoint> caster;
        if (!caster.load(items[i], true)) {
            throw py::type_error("Item " + std::to_string(i) + " of the x values is a " + py_typeName(items[i]) +
                                 ", not a datetime or date.");
        }
        times.push_back(py::detail::cast_op<TimePoint>(caster));
    }
    return py::cast(std::move(times));
}

// Wider floats than float32 must hold values float32 can: a finite value beyond its range
// would become an infinity (a gap), one too small for it zero.
// Times, durations, complex numbers and truth values are not values to plot: NumPy would hand
// over their nanoseconds, real parts or 0 and 1 without a word. NumPy arrays of objects too;
// a pandas column of objects is converted, and refused when it does not hold numbers.
void refuseOtherKinds(const py::handle& values, const std::string& name) {
    if (!py::hasattr(values, "dtype")) {
        return;
    }
    const py::object dtype = values.attr("dtype");
    const py::object kind = py::getattr(dtype, "kind", py::none());
    if (!py::isinstance<py::str>(kind)) {
        return;
    }
    const std::string k = kind.cast<std::string>();
    const bool numpyObjects = k == "O" && py::isinstance<py::array>(values);
    if (k == "M" || k == "m" || k == "c" || k == "b" || numpyObjects) {
        const std::string hint = k == "M"   ? " (dates go to dates=)"
                                 : k == "b" ? " (astype(float) gives 0 and 1)"
                                            : "";
        throw py::value_error(name + " must hold numbers, not values of dtype " + py::str(dtype).cast<std::string>() +
                              hint + ".");
    }
}

void checkFitsFloat32(const py::object& source, const std::string& name) {
    if (!py::isinstance<py::array>(source)) {
        return;
    }
    const py::array array = py::reinterpret_borrow<py::array>(source);
    if (array.dtype().kind() != 'f' || array.dtype().itemsize() <= 4) {
        return;
    }
    const auto values = py::array_t<double, py::array::forcecast>::ensure(array.attr("ravel")());
    const double* v = values.data();
    for (py::ssize_t i = 0; i < values.size(); ++i) {
        const double magnitude = std::abs(v[i]);
        if (std::isfinite(v[i]) && (magnitude > std::numeric_limits<float>::max() ||
                                    (magnitude != 0.0 && magnitude < std::numeric_limits<float>::denorm_min()))) {
            throw py::value_error(name + ": the value " + py::repr(py::float_(v[i])).cast<std::string>() +
                                  " of datapoint " + std::to_string(i) +
                                  " lies outside what float32 holds (magnitudes from 1.4e-45 to 3.4e+38, or 0).");
        }
    }
}

}  // namespace

std::string py_typeName(const py::handle& value) { return py::str(py::type::handle_of(value).attr("__name__")); }

py::sequence py_sequence(const py::handle& value, const std::string& name, const std::string& what) {
    if (!PySequence_Check(value.ptr()) || py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value)) {
        throw py::type_error(name + " must be " + what + ", not a " + py_typeName(value) + ".");
    }
    return py::reinterpret_borrow<py::sequence>(value);
}

std::vector<float> py_colour(const py::handle& value) {
    if (py::isinstance<py::str>(value)) {
        const std::string text = value.cast<std::string>();
        const auto unknown = [&text] {
            return py::value_error("Unknown colour " + py::repr(py::str(text)).cast<std::string>() +
                                   ": use a CSS name (\"orange\"), a hex string (\"#ff9900\") or 1 to 4 numbers "
                                   "from 0 to 1.");
        };
        if (!text.empty() && text[0] == '#') {
            // #rgb, #rrggbb or #rrggbbaa, as CSS writes them.
            std::string hex = text.substr(1);
            if (hex.size() == 3) {
                hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
            }
            if ((hex.size() != 6 && hex.size() != 8) || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                throw unknown();
            }
            std::vector<float> rgba;
            for (std::size_t i = 0; i < hex.size(); i += 2) {
                rgba.push_back(static_cast<float>(std::stoi(hex.substr(i, 2), nullptr, 16)) / 255.0f);
            }
            return rgba;
        }
        const QColor named = QColor::fromString(QString::fromStdString(text));
        if (!named.isValid()) {
            throw unknown();
        }
        return {static_cast<float>(named.redF()), static_cast<float>(named.greenF()), static_cast<float>(named.blueF()),
                1.0f};
    }
    if (py::isinstance<py::bytes>(value) || PySequence_Check(value.ptr()) == 0) {
        throw py::type_error("A colour is 1 to 4 numbers from 0 to 1, a CSS name or a hex string, not a " +
                             py_typeName(value) + ".");
    }
    const py::sequence parts = py::reinterpret_borrow<py::sequence>(value);
    bool integers = parts.size() > 0;
    bool aboveOne = false;
    std::vector<float> rgba;
    for (const py::handle part : parts) {
        const bool integer = (py::isinstance<py::int_>(part) && !py::isinstance<py::bool_>(part)) ||
                             (py::hasattr(part, "dtype") &&
                              py::str(part.attr("dtype").attr("kind")).cast<std::string>() == "i");
        const std::optional<double> number = py_number(part);
        if (!number) {
            throw py::type_error("A colour's parts are numbers, not a " + py_typeName(part) + ".");
        }
        integers = integers && integer;
        aboveOne = aboveOne || *number > 1.0;
        rgba.push_back(static_cast<float>(*number));
    }
    // 0 to 255, as image tools write colours: only when every part is an integer and one says so.
    if (integers && aboveOne) {
        for (float& part : rgba) {
            if (part < 0.0f || part > 255.0f) {
                throw py::value_error("A colour of integers has parts from 0 to 255.");
            }
            part /= 255.0f;
        }
    }
    return rgba;
}

ByteArray py_byteSeries(const py::handle& values, const std::string& name) {
    if (py::isinstance<py::str>(values) || py::isinstance<py::bytes>(values) ||
        !(py::isinstance<py::array>(values) || py::hasattr(values, "__array__") ||
          PySequence_Check(values.ptr()) != 0)) {
        throw py::type_error(name + " must be an array of integers from 0 to 255, not a " + py_typeName(values) +
                             ".");
    }
    const py::module_ np = py::module_::import("numpy");
    const py::array source = np.attr("asarray")(values);
    if (source.ndim() != 1) {
        throw py::value_error(name + " must be a one-dimensional array, not one of " + std::to_string(source.ndim()) +
                              " dimensions.");
    }
    const bool integers = np.attr("issubdtype")(source.dtype(), np.attr("integer")).cast<bool>();
    if (!integers && source.size() > 0) {
        throw py::value_error(name + " must hold integers from 0 to 255, not values of " +
                              py::str(source.dtype()).cast<std::string>() + ".");
    }
    if (source.size() > 0 && (np.attr("min")(source).cast<long long>() < 0 ||
                              np.attr("max")(source).cast<long long>() > 255)) {
        throw py::value_error(name + " must hold integers from 0 to 255.");
    }
    return ByteArray::ensure(source);
}

std::optional<ByteArray> py_colorIndex(const py::handle& values, const std::string& name) {
    if (!py::hasattr(values, "dtype")) {
        return std::nullopt;
    }
    const py::module_ np = py::module_::import("numpy");
    if (!py::reinterpret_borrow<py::object>(values.attr("dtype")).equal(np.attr("dtype")("uint8"))) {
        return std::nullopt;
    }
    return py_byteSeries(values, name);
}

FloatArray py_floatSeries(const py::handle& values, const std::string& name) {
    const bool arrayLike = py::isinstance<py::array>(values) || py::hasattr(values, "__array__") ||
                           PyObject_CheckBuffer(values.ptr()) != 0 || PySequence_Check(values.ptr()) != 0;
    if (!arrayLike || py::isinstance<py::str>(values) || py::isinstance<py::bytes>(values)) {
        throw py::type_error(name + " must be an array of numbers, not a " + py_typeName(values) + ".");
    }
    refuseOtherKinds(values, name);
    py::object source = py::reinterpret_borrow<py::object>(values);
    if (fromPandas(values) && py::hasattr(values, "to_numpy")) {
        const py::module_ np = py::module_::import("numpy");
        // A float32 column is viewed; others are converted, missing values to NaN.
        const py::object dtype = values.attr("dtype");
        source = dtype.equal(np.attr("dtype")("float32"))
                     ? np.attr("asarray")(values)
                     : values.attr("to_numpy")("dtype"_a = "float64", "na_value"_a = std::nan(""));
    }
    checkFitsFloat32(source, name);
    const FloatArray array = FloatArray::ensure(source);
    if (!array) {
        throw py::value_error(name + " is not an array of numbers.");
    }
    if (array.ndim() != 1) {
        throw py::value_error(name + " must be a one-dimensional array, not one of " + std::to_string(array.ndim()) +
                              " dimensions.");
    }
    return array;
}

py::object py_xValues(const py::handle& values) {
    if (py::isinstance<StringVector>(values) || py::isinstance<DatetimeVector>(values)) {
        return py::reinterpret_borrow<py::object>(values);
    }
    if (fromPandas(values)) {
        const py::module_ pandas = py::module_::import("pandas");
        if (py::isinstance(values, pandas.attr("MultiIndex"))) {
            throw py::value_error("x values cannot be a pandas MultiIndex, whose rows name several series: take one "
                                  "series first, such as df.xs(symbol), or df.reset_index(level=0).");
        }
        if (pandas.attr("api").attr("types").attr("is_datetime64_any_dtype")(values).cast<bool>()) {
            // asi8: nanoseconds since 1970 in UTC, whatever the index's time zone.
            const py::object index = py::isinstance(values, pandas.attr("DatetimeIndex"))
                                         ? py::reinterpret_borrow<py::object>(values)
                                         : pandas.attr("DatetimeIndex")(values);
            return timePoints(index.attr("asi8").cast<py::object>(), 1000);
        }
        return xValuesOfSequence(py::list(py::reinterpret_borrow<py::object>(values)));
    }
    if (py::isinstance<py::array>(values)) {
        const py::array array = py::reinterpret_borrow<py::array>(values);
        if (array.ndim() != 1 && (array.dtype().kind() == 'M' || array.dtype().kind() == 'U' ||
                                  array.dtype().kind() == 'O')) {
            throw py::value_error("x values must be a one-dimensional array, not one of " +
                                  std::to_string(array.ndim()) + " dimensions.");
        }
        if (array.dtype().kind() == 'M') {
            return datetime64TimePoints(array);
        }
        if (array.dtype().kind() == 'U' || array.dtype().kind() == 'O') {
            return xValuesOfSequence(py::list(array));
        }
        return py::none();
    }
    if (py::isinstance<py::str>(values) || !py::isinstance<py::sequence>(values)) {
        return py::none();
    }
    return xValuesOfSequence(py::reinterpret_borrow<py::sequence>(values));
}

py::array_t<int, py::array::c_style | py::array::forcecast> py_indices(const py::handle& x, const std::string& name) {
    using Indices = py::array_t<int, py::array::c_style | py::array::forcecast>;
    py::array raw;
    try {
        raw = py::module_::import("numpy").attr("asarray")(x);
    } catch (const py::error_already_set&) {
        return Indices();
    }
    const char kind = raw.dtype().kind();
    if (raw.ndim() != 1 || (kind != 'i' && kind != 'u' && kind != 'f')) {
        return Indices();
    }
    if (raw.shape(0) > 0) {
        const py::object np = py::module_::import("numpy");
        if (kind == 'f') {
            const py::array whole = np.attr("isfinite")(raw).attr("__and__")(np.attr("equal")(raw, np.attr("floor")(raw)));
            if (!whole.attr("all")().cast<bool>()) {
                const py::object first = raw.attr("__getitem__")(np.attr("argmin")(whole));
                throw py::value_error(name + " must be datapoint indices (whole numbers), not " +
                                      std::string(py::str(first)) + ".");
            }
        }
        const double lowest = raw.attr("min")().cast<double>();
        const double highest = raw.attr("max")().cast<double>();
        if (lowest < -2147483648.0 || highest > 2147483647.0) {
            throw py::value_error(name + " holds the datapoint index " +
                                  std::string(py::str(raw.attr(highest > 2147483647.0 ? "max" : "min")())) +
                                  ", beyond the 2147483647 datapoints a chart holds.");
        }
    }
    return Indices::ensure(raw);
}

py::object py_epochDates(const py::object& dates, const py::object& unit) {
    if (unit.is_none() || dates.is_none()) {
        return dates;
    }
    const std::string name = py::str(unit);
    if (!py::isinstance<py::str>(unit) || (name != "s" && name != "ms" && name != "us" && name != "ns")) {
        throw py::value_error("dates_unit must be \"s\", \"ms\", \"us\" or \"ns\", not " +
                              (py::isinstance<py::str>(unit) ? "\"" + name + "\"" : "a " + py_typeName(unit)) + ".");
    }
    const py::array numbers = py::module_::import("numpy").attr("asarray")(dates);
    if (numbers.dtype().kind() != 'i' && numbers.dtype().kind() != 'u') {
        throw py::value_error("dates_unit reads integer dates as times since 1970; these dates are " +
                              std::string(py::str(numbers.dtype())) + ".");
    }
    return numbers.attr("astype")("datetime64[" + name + "]");
}

std::optional<TimePoint> py_datetime64(const py::handle& value) {
    const py::module_ np = py::module_::import("numpy");
    if (!py::isinstance(value, np.attr("datetime64"))) {
        return std::nullopt;
    }
    const py::object times = datetime64TimePoints(np.attr("array")(py::make_tuple(value)));
    return times.cast<const DatetimeVector&>().front();
}

std::optional<double> py_number(const py::handle& value) {
    if (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value) ||
        py::isinstance(value, py::module_::import("numpy").attr("number"))) {
        return PyFloat_AsDouble(value.ptr());
    }
    return std::nullopt;
}

StringVector py_strings(const py::handle& values, const std::string& what) {
    if (py::isinstance<py::str>(values) || !py::isinstance<py::sequence>(values)) {
        throw py::type_error(what + " must be a sequence of str, not a " + py_typeName(values) + ".");
    }
    StringVector strings;
    for (const py::handle item : values) {
        if (!py::isinstance<py::str>(item)) {
            throw py::type_error(what + " must be a sequence of str; item " + std::to_string(strings.size()) +
                                 " is a " + py_typeName(item) + ".");
        }
        strings.push_back(item.cast<std::string>());
    }
    return strings;
}

std::string py_path(const py::handle& path) {
    const py::module_ os = py::module_::import("os");
    // The system's bytes for the name (str is encoded as os.fsencode does, surrogate escapes
    // back to their bytes), never text.
    return os.attr("fsencode")(path).cast<py::bytes>();
}
