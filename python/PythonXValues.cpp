// x values from Python: a pandas DatetimeIndex or datetime Series, datetime64 arrays of any
// unit, sequences of datetime, date or str, integer dates in a unit given, and datapoint
// indices.
#include "python/PythonInput.h"

#include "python/TimePointCaster.h"

#include <cstdint>
#include <limits>
#include <map>

using namespace kestrel;

namespace py = pybind11;

namespace {

std::string outsideYears(std::size_t i) {
    return "The time point of datapoint " + std::to_string(i) + " lies outside years 1 to 9999.";
}

// Counts since 1970 (UTC) of a unit that is `microseconds` microseconds, or the
// `unitsPerMicrosecond`th part of one, as a DatetimeVector.
py::object timePoints(const py::object& values, std::int64_t unitsPerMicrosecond, std::int64_t microseconds = 1) {
    // A cast to int64 that copies only when the counts are not already a contiguous int64 array.
    // Callers pass one of the two factors as 1, so a count is either divided or multiplied.
    const auto counts = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(values);
    DatetimeVector times(static_cast<std::size_t>(counts.size()));
    const std::int64_t* count = counts.data();
    for (std::size_t i = 0; i < times.size(); ++i) {
        // NaT viewed as int64 is the smallest value there is. It must be caught before the
        // division, which would turn it into an ordinary-looking time.
        if (count[i] == std::numeric_limits<std::int64_t>::min()) {
            throw py::value_error("Time point " + std::to_string(i) +
                                  " is missing (NaT): every datapoint needs its time.");
        }
        // Floor division: times before 1970 round down like the later ones.
        const std::int64_t whole = count[i] / unitsPerMicrosecond - (count[i] % unitsPerMicrosecond < 0 ? 1 : 0);
        // With 1000 units per microsecond, a count of -1500 divides to -1 with remainder -500, so
        // `whole` is -2, not -1. With 1 unit per microsecond the remainder is 0 and nothing is
        // adjusted.
        std::int64_t sinceEpoch = 0;
        // Coarse units can exceed int64: 200'000'000 days times 86'400'000'000 is about 1.7e19,
        // above the limit of about 9.2e18. A wrapped product would be a wrong time that looks
        // valid.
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
    // Each entry is the pair timePoints() takes: units per microsecond, then microseconds per
    // unit. Only "ns" is finer than a microsecond, and so the only one that divides.
    static const std::map<std::string, std::pair<std::int64_t, std::int64_t>> units{
        {"ns", {1000, 1}},           {"us", {1, 1}},           {"ms", {1, 1000}},
        {"s", {1, 1'000'000}},       {"m", {1, 60'000'000}},   {"h", {1, 3'600'000'000}},
        {"D", {1, 86'400'000'000}}, {"W", {1, 604'800'000'000}}};
    // A datetime64 dtype can carry a multiple: datetime64[15m] gives ("m", 15), and each count
    // then stands for 15 minutes.
    const py::tuple unit = py::module_::import("numpy").attr("datetime_data")(array.dtype());
    const auto found = units.find(unit[0].cast<std::string>());
    const auto count = unit[1].cast<std::int64_t>();
    // Units absent from the table go through NumPy, and so does a multiple of nanoseconds such as
    // [10ns], which would need a multiplication and a division at once.
    if (found == units.end() || (count != 1 && found->second.first != 1)) {
        // Months and years in microseconds overflow silently past their range: their years
        // are checked first (whole years never overflow).
        const auto years = py::array_t<std::int64_t>::ensure(array.attr("astype")("datetime64[Y]").attr("view")("int64"));
        const std::int64_t* year = years.data();
        for (py::ssize_t i = 0; i < years.size(); ++i) {
            // Counted from 1970, years 1 to 9999 are -1969 to 8029. NaT is let through here so
            // that timePoints() reports it as missing rather than as out of range.
            if (year[i] != std::numeric_limits<std::int64_t>::min() && (year[i] < 1 - 1970 || year[i] > 9999 - 1970)) {
                throw py::value_error(outsideYears(static_cast<std::size_t>(i)));
            }
        }
        return timePoints(array.attr("astype")("datetime64[us]").attr("view")("int64"), 1);
    }
    // For datetime64[15m] the factor is 60'000'000 * 15 = 900'000'000, so a count of 4 becomes
    // 3'600'000'000 microseconds, one hour after the epoch.
    return timePoints(array.attr("view")("int64"), found->second.first, found->second.second * count);
}

// A sequence of str (labels) or of datetime and date (times); None when its first item is
// neither.
py::object xValuesOfSequence(const py::sequence& items) {
    // The first item decides how the rest is read, so an empty sequence has no kind and gives
    // None.
    if (items.size() == 0) {
        return py::none();
    }
    if (py::isinstance<py::str>(items[0])) {
        // py_strings checks every item, so a datetime further on among labels raises TypeError.
        return py::cast(py_strings(items, "x labels"));
    }
    // None here means "not dates", no error: a list of ints ends up here and the caller can read
    // it in another way.
    if (!py::detail::make_caster<TimePoint>().load(items[0], true)) {
        return py::none();
    }
    DatetimeVector times;
    times.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        py::detail::make_caster<TimePoint> caster;
        // Once the first item was a time, a later item of another kind is an error, not a reason
        // to return None.
        if (!caster.load(items[i], true)) {
            throw py::type_error("Item " + std::to_string(i) + " of the x values is a " + py_typeName(items[i]) +
                                 ", not a datetime or date.");
        }
        times.push_back(py::detail::cast_op<TimePoint>(caster));
    }
    return py::cast(std::move(times));
}

}  // namespace

py::object py_xValues(const py::handle& values) {
    // Already converted: the same object is handed back, so its vector is shared, not copied.
    if (py::isinstance<StringVector>(values) || py::isinstance<DatetimeVector>(values)) {
        return py::reinterpret_borrow<py::object>(values);
    }
    // pandas values are handled before the NumPy and sequence branches, which do not know about
    // MultiIndex or time zones.
    if (py_fromPandas(values)) {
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
        // Columns and indexes of other dtypes are judged by their items: str become labels, while
        // numbers give None.
        return xValuesOfSequence(py::list(py::reinterpret_borrow<py::object>(values)));
    }
    if (py::isinstance<py::array>(values)) {
        const py::array array = py::reinterpret_borrow<py::array>(values);
        // Only dtypes that could hold x values are refused for their shape; a numeric array of any
        // shape falls through to None.
        if (array.ndim() != 1 && (array.dtype().kind() == 'M' || array.dtype().kind() == 'U' ||
                                  array.dtype().kind() == 'O')) {
            throw py::value_error("x values must be a one-dimensional array, not one of " +
                                  std::to_string(array.ndim()) + " dimensions.");
        }
        if (array.dtype().kind() == 'M') {
            return datetime64TimePoints(array);
        }
        if (array.dtype().kind() == 'U' || array.dtype().kind() == 'O') {
            // The list holds the array's items as Python sees them; those of a "U" array are NumPy
            // strings, a subclass of str, so they pass as labels.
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
        // asarray raises for input it can make no array of, such as a ragged list. That is
        // swallowed, because it only means `x` holds no indices.
        raw = py::module_::import("numpy").attr("asarray")(x);
    } catch (const py::error_already_set&) {
        return Indices();
    }
    const char kind = raw.dtype().kind();
    if (raw.ndim() != 1 || (kind != 'i' && kind != 'u' && kind != 'f')) {
        return Indices();
    }
    // NumPy's min and max raise on an empty array, so the value checks are skipped for one.
    if (raw.shape(0) > 0) {
        const py::object np = py::module_::import("numpy");
        if (kind == 'f') {
            // isfinite is needed besides the comparison, because an infinity equals its own floor.
            // NaN fails both tests.
            const py::array whole = np.attr("isfinite")(raw).attr("__and__")(np.attr("equal")(raw, np.attr("floor")(raw)));
            if (!whole.attr("all")().cast<bool>()) {
                // argmin over truth values finds the first False: for [0.0, 2.5, 3.0] `whole` is
                // [True, False, True], so the message names 2.5.
                const py::object first = raw.attr("__getitem__")(np.attr("argmin")(whole));
                throw py::value_error(name + " must be datapoint indices (whole numbers), not " +
                                      std::string(py::str(first)) + ".");
            }
        }
        // Compared as doubles, which hold both int32 limits exactly. Negative indices within int's
        // range are not refused here.
        const double lowest = raw.attr("min")().cast<double>();
        const double highest = raw.attr("max")().cast<double>();
        if (lowest < -2147483648.0 || highest > 2147483647.0) {
            throw py::value_error(name + " holds the datapoint index " +
                                  std::string(py::str(raw.attr(highest > 2147483647.0 ? "max" : "min")())) +
                                  ", beyond the 2147483647 datapoints a chart holds.");
        }
    }
    // The cast drops nothing any more: the values are whole and within int's range.
    return Indices::ensure(raw);
}

py::object py_epochDates(const py::object& dates, const py::object& unit) {
    // Without a unit the dates go back untouched, so integers are not read as times unless that
    // was asked for.
    if (unit.is_none() || dates.is_none()) {
        return dates;
    }
    const std::string name = py::str(unit);
    // `name` is the text of whatever was passed, so the type is tested too: an object that merely
    // prints as "s" is refused.
    if (!py::isinstance<py::str>(unit) || (name != "s" && name != "ms" && name != "us" && name != "ns")) {
        throw py::value_error("dates_unit must be \"s\", \"ms\", \"us\" or \"ns\", not " +
                              (py::isinstance<py::str>(unit) ? "\"" + name + "\"" : "a " + py_typeName(unit)) + ".");
    }
    const py::array numbers = py::module_::import("numpy").attr("asarray")(dates);
    if (numbers.dtype().kind() != 'i' && numbers.dtype().kind() != 'u') {
        throw py::value_error("dates_unit reads integer dates as times since 1970; these dates are " +
                              std::string(py::str(numbers.dtype())) + ".");
    }
    // The integers become counts in that unit, so 86400 with "s" is 1970-01-02. py_xValues then
    // reads the result through its datetime64 branch.
    return numbers.attr("astype")("datetime64[" + name + "]");
}

std::optional<TimePoint> py_datetime64(const py::handle& value) {
    const py::module_ np = py::module_::import("numpy");
    if (!py::isinstance(value, np.attr("datetime64"))) {
        return std::nullopt;
    }
    // Wrapped in an array of one item, the scalar keeps its own unit and gets the same NaT and
    // range checks as a whole array. Messages therefore speak of datapoint 0.
    const py::object times = datetime64TimePoints(np.attr("array")(py::make_tuple(value)));
    // The reference points into the vector `times` owns; the time point is copied into the result
    // before `times` is released.
    return times.cast<const DatetimeVector&>().front();
}
