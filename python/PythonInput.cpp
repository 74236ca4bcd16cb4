/*
 * Turns Python values into the arrays, colours, strings and paths the plotter takes, and refuses
 * with TypeError or ValueError what a plain cast would change without a word. The series
 * converters check the dtype and range of an array before they cast it, since the cast itself
 * would wrap, round to infinity or drop parts silently. An array already of the wanted type and
 * layout comes back sharing its memory, so later writes to it show through. Nothing is remembered
 * between calls, but they all work on Python objects, so the interpreter lock must be held.
 */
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

// Looks at the module name of the value's type, such as "pandas.core.series", so pandas need not
// be imported, or even installed, to answer no.
bool py_fromPandas(const py::handle& values) {
    const std::string module = py::str(py::type::handle_of(values).attr("__module__"));
    return module.rfind("pandas", 0) == 0;
}

namespace {

// Times, durations, complex numbers and truth values are not values to plot: NumPy would hand
// over their nanoseconds, real parts or 0 and 1 without a word. NumPy arrays of objects too;
// a pandas column of objects is converted, and refused when it does not hold numbers.
void refuseOtherKinds(const py::handle& values, const std::string& name) {
    // Lists and other plain sequences have no dtype and pass here; the conversion that follows
    // judges their items.
    if (!py::hasattr(values, "dtype")) {
        return;
    }
    const py::object dtype = values.attr("dtype");
    const py::object kind = py::getattr(dtype, "kind", py::none());
    if (!py::isinstance<py::str>(kind)) {
        return;
    }
    const std::string k = kind.cast<std::string>();
    // Only a NumPy array of objects is refused at this point. A pandas column of kind "O" goes on
    // to to_numpy() in py_floatSeries, which raises when an item is no number.
    const bool numpyObjects = k == "O" && py::isinstance<py::array>(values);
    if (k == "M" || k == "m" || k == "c" || k == "b" || numpyObjects) {
        const std::string hint = k == "M"   ? " (dates go to dates=)"
                                 : k == "b" ? " (astype(float) gives 0 and 1)"
                                            : "";
        throw py::value_error(name + " must hold numbers, not values of dtype " + py::str(dtype).cast<std::string>() +
                              hint + ".");
    }
}

// Wider floats than float32 must hold values float32 can: a finite value beyond its range
// would become an infinity (a gap), one too small for it zero.
void checkFitsFloat32(const py::object& source, const std::string& name) {
    if (!py::isinstance<py::array>(source)) {
        return;
    }
    const py::array array = py::reinterpret_borrow<py::array>(source);
    // float32 and narrower floats cannot overflow the target, so they skip the scan. Integers are
    // skipped too: even the largest 64-bit one, about 1.8e19, is far below float32's maximum.
    if (array.dtype().kind() != 'f' || array.dtype().itemsize() <= 4) {
        return;
    }
    // ravel() yields one contiguous run even for a stepped slice such as a[::2], which is what
    // lets the loop below walk a bare pointer. It also makes the scan work before the caller has
    // checked the number of dimensions.
    const auto values = py::array_t<double, py::array::forcecast>::ensure(array.attr("ravel")());
    const double* v = values.data();
    for (py::ssize_t i = 0; i < values.size(); ++i) {
        const double magnitude = std::abs(v[i]);
        // NaN and infinities pass, as float32 has them too. 1e39 is refused as too large and 1e-46
        // as too small, while 1e-40 passes because float32 still holds it as a subnormal.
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
    // str and bytes satisfy PySequence_Check, so they are excluded by name. The items themselves
    // are not looked at; that is left to the caller.
    if (!PySequence_Check(value.ptr()) || py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value)) {
        throw py::type_error(name + " must be " + what + ", not a " + py_typeName(value) + ".");
    }
    return py::reinterpret_borrow<py::sequence>(value);
}

std::vector<float> py_colour(const py::handle& value) {
    if (py::isinstance<py::str>(value)) {
        const std::string text = value.cast<std::string>();
        // Only builds the exception; each caller throws it. It holds `text` by reference, so it
        // must not outlive this block.
        const auto unknown = [&text] {
            return py::value_error("Unknown colour " + py::repr(py::str(text)).cast<std::string>() +
                                   ": use a CSS name (\"orange\"), a hex string (\"#ff9900\") or 1 to 4 numbers "
                                   "from 0 to 1.");
        };
        if (!text.empty() && text[0] == '#') {
            // #rgb, #rrggbb or #rrggbbaa, as CSS writes them.
            std::string hex = text.substr(1);
            // Each digit is doubled, so "f90" becomes "ff9900" and then 1.0, 0.6 and 0.0 below.
            if (hex.size() == 3) {
                hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
            }
            // The digits are checked before std::stoi sees them, because stoi would accept a pair
            // such as "-1" or " f" and throws a C++ exception of its own for "zz".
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
    // A str has returned or thrown by now. bytes need their own test: they are a sequence of
    // integers and would otherwise be read as colour parts.
    if (py::isinstance<py::bytes>(value) || PySequence_Check(value.ptr()) == 0) {
        throw py::type_error("A colour is 1 to 4 numbers from 0 to 1, a CSS name or a hex string, not a " +
                             py_typeName(value) + ".");
    }
    const py::sequence parts = py::reinterpret_borrow<py::sequence>(value);
    // Both flags are needed to tell the two scales apart: [255, 153, 0] is divided by 255 to 1.0,
    // 0.6 and 0.0, whereas [1, 0, 0] has no part above 1 and stays full red. An empty sequence
    // starts as no integers and gives an empty vector.
    bool integers = parts.size() > 0;
    bool aboveOne = false;
    std::vector<float> rgba;
    for (const py::handle part : parts) {
        // bool is a subclass of int in Python, so it is ruled out explicitly; a True among the
        // parts keeps the colour from being read as 0 to 255.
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
            // Needed for mixed input such as [300, -1, 0], which is known to be on the 0 to 255
            // scale only because one part exceeds 1.
            if (part < 0.0f || part > 255.0f) {
                throw py::value_error("A colour of integers has parts from 0 to 255.");
            }
            part /= 255.0f;
        }
    }
    return rgba;
}

std::optional<std::vector<float>> py_optionalColour(const py::handle& value, const std::string& name) {
    if (value.is_none()) {
        return std::nullopt;
    }
    // Rethrown as the same Python exception type with the argument's name in front, so callers
    // that catch ValueError or TypeError see no difference.
    try {
        return py_colour(value);
    } catch (const py::value_error& e) {
        throw py::value_error(name + ": " + e.what());
    } catch (const py::type_error& e) {
        throw py::type_error(name + ": " + e.what());
    }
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
    // NumPy's bool is not a subtype of np.integer, so a mask is refused here. An empty list
    // becomes a float64 array, hence the exception for size 0.
    const bool integers = np.attr("issubdtype")(source.dtype(), np.attr("integer")).cast<bool>();
    if (!integers && source.size() > 0) {
        throw py::value_error(name + " must hold integers from 0 to 255, not values of " +
                              py::str(source.dtype()).cast<std::string>() + ".");
    }
    // Has to come before the cast, which would wrap 256 to 0 and -1 to 255. The size is tested
    // first because NumPy's min and max raise on an empty array.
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
    // The dtype must match exactly: an int64 array holding 0 to 255 is not taken for a colour
    // index here, although py_byteSeries would convert it.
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
    // Must run on the value as passed, since to_numpy() and the cast below would already have
    // turned dates or truth values into plain floats.
    refuseOtherKinds(values, name);
    py::object source = py::reinterpret_borrow<py::object>(values);
    if (py_fromPandas(values) && py::hasattr(values, "to_numpy")) {
        const py::module_ np = py::module_::import("numpy");
        // A float32 column is viewed; others are converted, missing values to NaN.
        const py::object dtype = values.attr("dtype");
        source = dtype.equal(np.attr("dtype")("float32"))
                     ? np.attr("asarray")(values)
                     : values.attr("to_numpy")("dtype"_a = "float64", "na_value"_a = std::nan(""));
    }
    // Runs on the float64 form, while the original magnitudes can still be seen; after the cast to
    // float32 they are gone.
    checkFitsFloat32(source, name);
    const FloatArray array = FloatArray::ensure(source);
    // ensure() returns a null array and clears Python's error when the conversion fails, so the
    // refusal has to be raised here.
    if (!array) {
        throw py::value_error(name + " is not an array of numbers.");
    }
    if (array.ndim() != 1) {
        throw py::value_error(name + " must be a one-dimensional array, not one of " + std::to_string(array.ndim()) +
                              " dimensions.");
    }
    return array;
}

std::optional<double> py_number(const py::handle& value) {
    // bool counts as an int here, so True gives 1.0; NumPy's own bool is no np.number and gives
    // nothing, as does a str of digits.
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
            // Every item before this one was pushed, so the size of `strings` is the index of the
            // offending item.
            throw py::type_error(what + " must be a sequence of str; item " + std::to_string(strings.size()) +
                                 " is a " + py_typeName(item) + ".");
        }
        strings.push_back(item.cast<std::string>());
    }
    return strings;
}

std::string py_path(const py::handle& path) {
    // fsencode takes str, bytes and os.PathLike alike and raises TypeError for anything else,
    // which reaches the caller as a Python error.
    const py::module_ os = py::module_::import("os");
    // The system's bytes for the name (str is encoded as os.fsencode does, surrogate escapes
    // back to their bytes), never text.
    return os.attr("fsencode")(path).cast<py::bytes>();
}
