// The binding of the x-value vectors and of the generator of synthetic candles.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"
#include "python/TimePointCaster.h"
#include "python/ToyCandlestickData.h"

#include <chrono>
#include <ctime>

#include <pybind11/chrono.h>
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl_bind.h>

#include <string>
#include <utility>
#include <vector>

using namespace kestrel;
namespace py = pybind11;
using namespace py::literals;


namespace binding {

namespace {

// mktime reads the fields as local time, so the instant depends on the machine's time zone: at
// UTC+1 it is 2019-12-31 23:00 UTC.
TimePoint startOf2020LocalTime() {
    std::tm start{};
    // std::tm counts years from 1900 and months from 0 but days from 1, so 120, 0 and 1 mean 1
    // January 2020.
    start.tm_year = 2020 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 1;
    // Zero declares the fields to be standard time; a negative value would leave that decision to
    // mktime.
    start.tm_isdst = 0;
    // The tick of system_clock differs between standard libraries, so the value is cast to
    // microseconds explicitly.
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::from_time_t(std::mktime(&start)));
}

// Keeps the low 32 bits of the microsecond count. The unsigned conversion wraps, which is well
// defined, and the values repeat after 2^32 microseconds, about 71.6 minutes; calls closer
// together than that differ if the clock has moved on by a microsecond.
std::uint32_t clockSeed() {
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    return static_cast<std::uint32_t>(now.time_since_epoch().count());
}


// Fills in what was left out, runs the generator and turns its vectors into Python objects.
// start_date and seed arrive as empty optionals and get their values here, at call time, so the
// clock is read anew for each call without a seed.
py::dict toyCandlestickData(int count, float phi, float startValue, std::optional<TimePoint> startDate,
                            std::chrono::duration<double> timeResolution, float errorStd, float highLowStd,
                            float volumeMean, float volumeStd, float volumeMin, std::optional<std::uint32_t> seed) {
    // Refuses 0 as well as negative counts, before any option is set or data made.
    if (count <= 0) {
        throw py::value_error("N must be a positive number of candles, not " + std::to_string(count) + ".");
    }
    ToyCandlestickOptions options;
    options.phi = phi;
    options.startValue = startValue;
    options.startDate = startDate ? *startDate : startOf2020LocalTime();
    // The duration is in seconds whatever it was made from: timedelta(minutes=1) arrives as 60.0,
    // a float as the seconds themselves.
    options.timeResolutionSeconds = static_cast<float>(timeResolution.count());
    options.errorStd = errorStd;
    options.highLowStd = highLowStd;
    options.volumeMean = volumeMean;
    options.volumeStd = volumeStd;
    options.volumeMin = volumeMin;
    // The optional is tested and not its value, so seed=0 counts as given and yields repeatable
    // data.
    options.seed = seed ? *seed : clockSeed();
    const ToyCandlestickData data = utils_toyCandlestickData(count, options);
    py::list dates;
    // Each time point becomes a Python object of its own, so dates is a plain list, unlike the
    // price and volume arrays.
    for (const TimePoint& t : data.dates) {
        dates.append(py::cast(t));
    }
    // ohlcArrays starts the dict with the prices; volume and dates are added to it. data ends with
    // this call, so volume is handed over as a copy.
    py::dict result = ohlcArrays(data);
    result["volume"] = numpyCopy(data.volume);
    result["dates"] = dates;
    return result;
}

}  // namespace

// Registers the two vector classes before the generator's function. bind_vector gives each class
// list behaviour such as append, indexing and iteration on the C++ vector itself.
void bindDatesAndToyData(py::module_& m) {
    py::bind_vector<StringVector>(m, "StringVector", "A list of str kept by C++: x labels for dates=.");
    // bind_vector brings constructors of its own, one of them for any iterable. py::prepend puts
    // the constructor below in front of them, so DatetimeVector(values) tries this conversion
    // first.
    py::bind_vector<DatetimeVector>(m, "DatetimeVector",
                                    "A list of datetime kept by C++ in microseconds, read as UTC: time points for "
                                    "dates=.")
        .def(py::init([](const py::object& values) {
                 // Any iterable: a generator or an iterator is taken as the list of what it yields.
                 const bool sequence = PySequence_Check(values.ptr()) != 0 || py::hasattr(values, "__array__") ||
                                       py::hasattr(values, "dtype");
                 // A generator can be walked once, so its items are put in a list first. A list,
                 // array or pandas object passes on as the same object, which the identity test in
                 // the return statement relies on to tell the caller's own vector from a new one.
                 const py::object given =
                     !sequence && py::hasattr(values, "__iter__") && !py::isinstance<py::str>(values)
                         ? py::object(py::list(values))
                         : values;
                 const py::object times = py_xValues(given);
                 // py_xValues decides what kind of x values it was given; a result of any other
                 // kind, such as labels, is refused here.
                 if (!py::isinstance<DatetimeVector>(times)) {
                     throw py::type_error("A DatetimeVector holds time points: a pandas DatetimeIndex, a datetime64 "
                                          "array or a sequence of datetime or date.");
                 }
                 // A vector made for this call gives up its buffer; the caller's own is copied.
                 return times.is(given) ? times.cast<DatetimeVector>() : std::move(times.cast<DatetimeVector&>());
             }),
             py::prepend(),
             "DatetimeVector(values)\n--\n\nTime points from a pandas DatetimeIndex or datetime Series, a "
             "datetime64 array of any unit (converted at once) or any iterable of datetime or date; aware times are "
             "converted to UTC, naive ones taken as UTC.",
             py::arg("values"));

    // py::arg pairs with the parameters of toyCandlestickData by position, not by name. Swapping
    // two of the floats, say error_std and high_low_std, would still compile and would silently
    // exchange their meaning. N has no default and must be given.
    const auto toyArgs = std::make_tuple(
        py::arg("N"), py::arg("phi") = 0.999999f, py::arg("start_value") = 2000.0f, py::arg("start_date") = py::none(),
        py::arg("time_resolution") = 1.0, py::arg("error_std") = 2.0f,
        py::arg("high_low_std") = 0.5f, py::arg("volume_mean") = 1000.0f, py::arg("volume_std") = 250.0f,
        py::arg("volume_min") = 10.0f, py::arg("seed") = py::none());
    std::apply(
        [&](const auto&... args) {
            // The pack is used twice, for the docstring's signature and for the real defaults, so
            // a default changed in toyArgs changes both.
            m.def("get_toy_candlestick_data", &toyCandlestickData,
                  documented("get_toy_candlestick_data", false,
                             "N synthetic candles as a dict of float32 arrays (open, high, low, close, volume) and a "
                             "list of datetimes (dates): a mean-reverting walk with factor phi from start_value, "
                             "one candle per time_resolution (seconds or a timedelta) from start_date (None: 2020-01-01 local time); seed "
                             "None draws one from the clock. Raises ValueError for N below 1.",
                             args...)
                      .c_str(),
                  args...);
        },
        toyArgs);
}

}  // namespace binding
