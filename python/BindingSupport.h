// What every part of the binding shares: the names of option values, docstrings that carry
// their signatures, x values and series kept alive with the plotter, PNG bytes.
#pragma once

#include "plotter/Plotter.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace binding {

using Colour = std::vector<float>;
using OptionalColour = std::optional<std::vector<float>>;
using IntArray = pybind11::array_t<int, pybind11::array::c_style | pybind11::array::forcecast>;
using PlotterClass = pybind11::class_<PyPlotter>;

// The names Python gives an option's values, in the order messages list them.
template <class Enum>
using Names = std::vector<std::pair<const char*, Enum>>;

extern const Names<kestrel::Font> kFonts;
extern const Names<kestrel::ColorMode> kColorModes;
extern const Names<kestrel::CandlestickMode> kCandleModes;
extern const Names<kestrel::DisplayMode> kDisplayModes;
extern const Names<kestrel::LegendPosition> kLegendPositions;
extern const Names<kestrel::YScale> kYScales;
extern const Names<kestrel::ScatterShape> kScatterShapes;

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
    throw pybind11::value_error("Invalid " + what + " \"" + given + "\": use " + allowed + ".");
}

template <class Enum>
std::string nameOf(const Names<Enum>& names, Enum value) {
    for (const auto& [name, named] : names) {
        if (named == value) {
            return name;
        }
    }
    throw std::logic_error("An option value has no name.");
}

kestrel::Font font(const std::string& name);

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

// x values for `dates=`: None, or what py_xValues takes; kept with the plotter.
kestrel::Plotter::Dates datesOf(PyPlotter& p, const pybind11::object& dates);
// A series, viewed or converted, kept with the plotter.
FloatArray kept(PyPlotter& p, const pybind11::object& values, const char* name);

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
void bindLiveDataAndFiles(PlotterClass& plotter);
void bindDatesAndToyData(pybind11::module_& m);

}  // namespace binding
