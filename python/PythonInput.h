// What Python hosts pass, as the library takes it: series from NumPy arrays and pandas
// columns, x values from DatetimeIndex, datetime64 arrays, sequences of datetimes or
// strings, and paths from str or os.PathLike.
#pragma once

#include "config/Settings.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using StringVector = std::vector<std::string>;
using DatetimeVector = std::vector<kestrel::TimePoint>;
using FloatArray = pybind11::array_t<float, pybind11::array::c_style | pybind11::array::forcecast>;
using ByteArray = pybind11::array_t<std::uint8_t, pybind11::array::c_style | pybind11::array::forcecast>;

// Python holds these as the classes StringVector and DatetimeVector, never as lists.
PYBIND11_MAKE_OPAQUE(StringVector)
PYBIND11_MAKE_OPAQUE(DatetimeVector)

// The name of a value's type, for messages.
std::string py_typeName(const pybind11::handle& value);
// A value of pandas' (a Series, an Index, a DataFrame).
bool py_fromPandas(const pybind11::handle& values);

// A one-dimensional float32 series named `name` in messages: a float32 array is viewed, other
// numbers are converted; pandas' missing values (pd.NA, NaT) become NaN gaps. Throws
// TypeError for what is no array at all (None, str, bytes, a dict, a number), ValueError for
// an array that does not hold numbers or is not one-dimensional.
FloatArray py_floatSeries(const pybind11::handle& values, const std::string& name);

// A one-dimensional colour index named `name` in messages: a uint8 array is viewed, other
// integers from 0 to 255 are converted. Throws TypeError for what is no array, ValueError for
// values that are not such integers or an array that is not one-dimensional.
ByteArray py_byteSeries(const pybind11::handle& values, const std::string& name);
// The colour index among a plot's live arrays: a uint8 array (or pandas column); nothing for
// any other array.
std::optional<ByteArray> py_colorIndex(const pybind11::handle& values, const std::string& name);

// A colour as a list of 1 to 4 floats from 0 to 1 (RGBA, filled from the left, checked where
// the library takes it): such a list; integers from 0 to 255 when all are integers and one is
// above 1 ([255, 153, 0]); a CSS colour name ("orange") or hex string ("#f90", "#ff9900",
// "#ff990080"). Throws ValueError for an unknown name or a malformed hex string, TypeError
// for what is none of these.
std::vector<float> py_colour(const pybind11::handle& value);
// The same, None as nothing, a refusal naming the argument `name` ("color: Unknown colour ...").
std::optional<std::vector<float>> py_optionalColour(const pybind11::handle& value, const std::string& name);

// x values of datapoints as a StringVector or DatetimeVector object, for `dates=`: the vector
// classes themselves, or a pandas DatetimeIndex or datetime Series, a datetime64 array of any
// unit, or a sequence of datetime, date or str. Aware times are converted to UTC, naive ones
// taken as UTC. None when `values` is none of these; throws ValueError for missing times.
pybind11::object py_xValues(const pybind11::handle& values);

// Integer dates read as times since 1970 in `unit` ("s", "ms", "us" or "ns"; None: they are not
// read so), as a datetime64 array; other dates as they are. ValueError for another unit, or a
// unit given with dates that are not integers.
pybind11::object py_epochDates(const pybind11::object& dates, const pybind11::object& unit);

// Datapoint indices as int32 (NumPy integer or whole float arrays, sequences of int); null
// when `x` holds no numbers. ValueError naming `name` for an index beyond int's range or a
// number that is not whole (a cast would wrap or cut it).
pybind11::array_t<int, pybind11::array::c_style | pybind11::array::forcecast> py_indices(const pybind11::handle& x,
                                                                                       const std::string& name);

// A numpy.datetime64 scalar as a time point (ValueError for NaT or one outside years 1 to
// 9999); nothing for any other value.
std::optional<kestrel::TimePoint> py_datetime64(const pybind11::handle& value);
// An int, a float or a NumPy number as a double; nothing for any other value.
std::optional<double> py_number(const pybind11::handle& value);

// `value` as a sequence (str and bytes are not taken for one); TypeError "`name` must be
// `what`, not a <type>." otherwise.
pybind11::sequence py_sequence(const pybind11::handle& value, const std::string& name, const std::string& what);

// Every item of a sequence of str. Throws TypeError naming `what` for anything else.
StringVector py_strings(const pybind11::handle& values, const std::string& what);

// A path's bytes from str, bytes or os.PathLike.
std::string py_path(const pybind11::handle& path);
