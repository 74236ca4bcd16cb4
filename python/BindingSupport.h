// What every part of the binding shares: the names of option values, docstrings that carry
// their signatures, x values and series kept alive with the plotter, PNG bytes.
#pragma once

#include "config/OptionNames.h"
#include "plotter/Plotter.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace binding {

using Colour = std::vector<float>;
using IntArray = pybind11::array_t<int, pybind11::array::c_style | pybind11::array::forcecast>;
using PlotterClass = pybind11::class_<PyPlotter>;

// The names Python gives an option's values, in the order messages list them.
template <class Enum>
using Names = kestrel::OptionNames<Enum>;
using kestrel::kAnnotationPositionNames;
using kestrel::kAnnotationShapeNames;
using kestrel::kFontNames;

extern const Names<kestrel::ColorMode> kColorModes;
extern const Names<kestrel::CandlestickMode> kCandleModes;
extern const Names<kestrel::DisplayMode> kDisplayModes;
extern const Names<kestrel::CrosshairMagnet> kCrosshairMagnets;
extern const Names<kestrel::LegendPosition> kLegendPositions;
extern const Names<kestrel::YScale> kYScales;
extern const Names<kestrel::ScatterShape> kScatterShapes;

// The DataFrame column named `name` in any case; None when it has none.
pybind11::object columnOf(const pybind11::object& frame, const std::string& name);

// `text` between double quotes, its control characters escaped (a message never stops at a NUL).
std::string quoted(const std::string& text);

// The value named `given`; ValueError listing the names otherwise.
template <class Enum>
Enum fromName(const Names<Enum>& names, const std::string& given, const std::string& what) {
    std::string allowed;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (given == names[i].first) {
            return names[i].second;
        }
        allowed += (i == 0 ? "\"" : i + 1 == names.size() ? " or \"" : ", \"") + std::string(names[i].first) + "\"";
    }
    throw pybind11::value_error("Invalid " + what + " " + quoted(given) + ": use " + allowed + ".");
}



// Docstrings open with the signature as Python's inspect reads it ("name(self, a, b=1)"),
// made from the very arguments pybind11 is given, defaults included.
std::string parameterText(const pybind11::arg& a);
std::string parameterText(const pybind11::arg_v& a);

template <class... Args>
std::string documented(const char* name, bool method, const std::string& doc, const Args&... args) {
    std::string parameters = method ? "self" : "";
    ((parameters += (parameters.empty() ? "" : ", ") + parameterText(args)), ...);
    return std::string(name) + "(" + parameters + ")\n--\n\n" + doc;
}

template <class F, class... Args>
void method(PlotterClass& cls, const char* name, const std::string& doc, F&& f, const Args&... args) {
    cls.def(name, std::forward<F>(f), documented(name, true, doc, args...).c_str(), args...);
}

// `method` with the arguments held in a tuple.
template <class F, class Tuple>
void methodWith(PlotterClass& cls, const char* name, const std::string& doc, F&& f, const Tuple& args) {
    std::apply([&](const auto&... a) { method(cls, name, doc, std::forward<F>(f), a...); }, args);
}

// ---- Settings records, each field written once ---------------------------------------
// A record's fields become keyword arguments named after them in snake_case, their defaults
// read from a default record; options named by strings in Python (fonts, modes, shapes) are
// converted by their type. Fields are listed with KESTREL_FIELD(Record, name).

// A field's Python form: most types as they are.
template <class T>
struct PyForm {
    using type = T;
    static T in(const T& value) { return value; }
    static pybind11::object out(const T& value) { return pybind11::cast(value); }
};

// Colours as Python writes them (py_colour): names, hex strings, 0-1 floats, 0-255 integers.
template <>
struct PyForm<std::vector<float>> {
    using type = pybind11::object;
    static std::vector<float> in(const pybind11::object& value) { return py_colour(value); }
    static pybind11::object out(const std::vector<float>& value) { return pybind11::cast(value); }
};
template <>
struct PyForm<std::optional<std::vector<float>>> {
    using type = pybind11::object;
    static std::optional<std::vector<float>> in(const pybind11::object& value) {
        return value.is_none() ? std::nullopt : std::optional(py_colour(value));
    }
    static pybind11::object out(const std::optional<std::vector<float>>& value) {
        return value ? pybind11::cast(*value) : pybind11::none();
    }
};
template <>
struct PyForm<std::vector<std::vector<float>>> {
    using type = pybind11::object;
    static std::vector<std::vector<float>> in(const pybind11::object& value) {
        std::vector<std::vector<float>> colours;
        for (const pybind11::handle colour : py_sequence(value, "palette", "a sequence of colours")) {
            try {
                colours.push_back(py_colour(colour));
            } catch (const pybind11::value_error& e) {
                throw pybind11::value_error("entry " + std::to_string(colours.size()) + ": " + e.what());
            } catch (const pybind11::type_error& e) {
                throw pybind11::type_error("entry " + std::to_string(colours.size()) + ": " + e.what());
            }
        }
        return colours;
    }
    static pybind11::object out(const std::vector<std::vector<float>>& value) { return pybind11::cast(value); }
};

// A price format as a dict: {"decimals": 2} or {"min_move": 0.25}; None for neither.
template <>
struct PyForm<kestrel::PriceFormat> {
    using type = pybind11::object;
    static kestrel::PriceFormat in(const pybind11::object& value);
    static pybind11::object out(const kestrel::PriceFormat& value);
};

// An enumeration by the names of its values.
template <class Enum, const Names<Enum>& names, const char* what>
struct NamedForm {
    using type = std::string;
    static Enum in(const std::string& name) { return fromName(names, name, what); }
    static pybind11::object out(Enum value) { return pybind11::str(kestrel::utils_optionName(names, value)); }
};
extern const char kFontWhat[];
extern const char kColorModeWhat[];
extern const char kCandleModeWhat[];
extern const char kDisplayModeWhat[];
extern const char kCrosshairMagnetWhat[];
extern const char kLegendPositionWhat[];
extern const char kScatterShapeWhat[];
extern const char kAnnotationPositionWhat[];
extern const char kAnnotationShapeWhat[];
template <>
struct PyForm<kestrel::Font> : NamedForm<kestrel::Font, kFontNames, kFontWhat> {};
template <>
struct PyForm<kestrel::ColorMode> : NamedForm<kestrel::ColorMode, kColorModes, kColorModeWhat> {};
template <>
struct PyForm<kestrel::CandlestickMode> : NamedForm<kestrel::CandlestickMode, kCandleModes, kCandleModeWhat> {};
template <>
struct PyForm<kestrel::DisplayMode> : NamedForm<kestrel::DisplayMode, kDisplayModes, kDisplayModeWhat> {};
template <>
struct PyForm<kestrel::CrosshairMagnet>
    : NamedForm<kestrel::CrosshairMagnet, kCrosshairMagnets, kCrosshairMagnetWhat> {};
template <>
struct PyForm<kestrel::LegendPosition>
    : NamedForm<kestrel::LegendPosition, kLegendPositions, kLegendPositionWhat> {};
template <>
struct PyForm<kestrel::ScatterShape> : NamedForm<kestrel::ScatterShape, kScatterShapes, kScatterShapeWhat> {};
template <>
struct PyForm<kestrel::AnnotationPosition>
    : NamedForm<kestrel::AnnotationPosition, kAnnotationPositionNames, kAnnotationPositionWhat> {};
template <>
struct PyForm<kestrel::AnnotationShape>
    : NamedForm<kestrel::AnnotationShape, kAnnotationShapeNames, kAnnotationShapeWhat> {};

// "keyZoomSpeed" -> "key_zoom_speed", kept for the life of the module (pybind11 keeps the
// keyword's pointer).
const char* keywordOf(const char* fieldName);

template <class Record, class Member>
struct Field {
    using Py = typename PyForm<Member>::type;
    const char* keyword;
    Member Record::*member;

    // A colour refused is named by its keyword ("color: Unknown colour 'x'..."); the named
    // options' refusals name what they are already.
    void assign(Record& record, const Py& value) const {
        constexpr bool colour = std::is_same_v<Member, std::vector<float>> ||
                                std::is_same_v<Member, std::optional<std::vector<float>>> ||
                                std::is_same_v<Member, std::vector<std::vector<float>>>;
        try {
            record.*member = PyForm<Member>::in(value);
        } catch (const pybind11::value_error& e) {
            throw pybind11::value_error(colour ? std::string(keyword) + ": " + e.what() : std::string(e.what()));
        } catch (const pybind11::type_error& e) {
            throw pybind11::type_error(colour ? std::string(keyword) + ": " + e.what() : std::string(e.what()));
        }
    }
    pybind11::arg_v argument(const Record& defaults) const {
        return pybind11::arg(keyword) = PyForm<Member>::out(defaults.*member);
    }
};

template <class Record, class Member>
Field<Record, Member> field(const char* name, Member Record::*member) {
    return {keywordOf(name), member};
}
#define KESTREL_FIELD(Record, name) ::binding::field(#name, &Record::name)

// The C++ types of the arguments before or after a record's fields.
template <class... T>
struct Types {};

// The callable and the pybind11 arguments of a call that takes `Lead...` (named by
// `leadArgs`), a record's fields, then `Tail...` (named by `tailArgs`);
// `apply(lead..., record, tail...)` does the work.
// Refuses keywords a call does not take (`unknown`, beyond its `keywords`) with a TypeError
// naming the first and the close matches ("did you mean 'up_color'?"), never the data given.
void refuseUnknownKeywords(const pybind11::kwargs& unknown, const std::vector<std::string>& keywords);

template <class Record, class... Lead, class LeadArgs, class... Member, class... Tail, class TailArgs, class Apply>
auto recordCall(Types<Lead...>, const LeadArgs& leadArgs, const std::tuple<Field<Record, Member>...>& fields,
                Types<Tail...>, const TailArgs& tailArgs, Apply apply) {
    const Record defaults;
    auto fieldArgs = std::apply([&](const auto&... f) { return std::make_tuple(f.argument(defaults)...); }, fields);
    auto args = std::tuple_cat(leadArgs, fieldArgs, tailArgs);
    std::vector<std::string> keywords;
    std::apply([&](const auto&... a) { (keywords.emplace_back(a.name), ...); }, args);
    // Any other keyword lands in `unknown` and is refused by name.
    auto call = [fields, apply, keywords](Lead... lead, const typename PyForm<Member>::type&... values, Tail... tail,
                                          const pybind11::kwargs& unknown) {
        refuseUnknownKeywords(unknown, keywords);
        Record record;
        std::apply([&](const auto&... f) { (f.assign(record, values), ...); }, fields);
        return apply(std::forward<Lead>(lead)..., std::move(record), std::forward<Tail>(tail)...);
    };
    return std::make_pair(std::move(call), std::move(args));
}

// A method of such a call: `apply` takes the PyPlotter first (pybind11 names it self).
template <class Record, class... Lead, class LeadArgs, class... Member, class... Tail, class TailArgs, class Apply>
void recordMethod(PlotterClass& cls, const char* name, const std::string& doc, Types<Lead...>,
                  const LeadArgs& leadArgs, const std::tuple<Field<Record, Member>...>& fields, Types<Tail...> tail,
                  const TailArgs& tailArgs, Apply apply) {
    auto [call, args] = recordCall(Types<PyPlotter&, Lead...>(), leadArgs, fields, tail, tailArgs, std::move(apply));
    std::apply([&](const auto&... a) { method(cls, name, doc, std::move(call), a...); }, args);
}

// x values for `dates=`: None, or what py_xValues takes (integers with a `unit`, as
// py_epochDates reads them); kept with the plotter. `replace`: they may re-date the cell.
kestrel::Plotter::Dates datesOf(PyPlotter& p, const pybind11::object& dates, bool replace = false,
                                const pybind11::object& unit = pybind11::none());
// A series, viewed or converted, kept with the plotter.
FloatArray kept(PyPlotter& p, const pybind11::object& values, const char* name);
// A colour index (None: none), viewed or converted, kept with the plotter.
kestrel::ColorIndex keptIndex(PyPlotter& p, const pybind11::object& colorIndex);

// Refuses (ValueError) a live array of fewer than `size` values; more are room for later ones.
void checkHolds(const pybind11::array& array, std::size_t size, const std::string& name);
// The x values of a live update (None for none), converted as PyPlotter::liveXValues does, and
// the chart's view of them.
pybind11::object liveXValuesOf(PyPlotter& p, const pybind11::object& dates, std::size_t from, std::size_t size);
kestrel::Plotter::Dates labelsOf(const pybind11::object& xValues);

// The Python Plot of a plot the library just made.
pybind11::object handleOf(PyPlotter& p, kestrel::Plot plot);

pybind11::bytes bytesOf(const std::vector<unsigned char>& data);
pybind11::array_t<float> numpyCopy(const std::vector<float>& values);

// Copies of the open, high, low and close arrays of `data`, by name.
template <class Candles>
pybind11::dict ohlcArrays(const Candles& data) {
    pybind11::dict arrays;
    arrays["open"] = numpyCopy(data.open);
    arrays["high"] = numpyCopy(data.high);
    arrays["low"] = numpyCopy(data.low);
    arrays["close"] = numpyCopy(data.close);
    return arrays;
}

extern const char* const kLinkedSubplotDoc;
extern const char* const kColourDoc;

// The parts of the module, each binding one area of the Plotter (or of the module).
void bindCells(PlotterClass& plotter);
void bindSettings(PlotterClass& plotter);
void bindPlots(PlotterClass& plotter);
void bindIndicators(PlotterClass& plotter);
void bindAnnotations(PlotterClass& plotter);
void bindServe(PlotterClass& plotter, pybind11::module_& module);
void bindLiveDataAndFiles(PlotterClass& plotter);
void bindDatesAndToyData(pybind11::module_& m);
void bindPlotClass(pybind11::module_& m);

}  // namespace binding
