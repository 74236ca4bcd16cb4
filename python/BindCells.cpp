// The binding of the Plotter itself, its grid of cells, titles, axis labels and legends.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"
#include "python/TimePointCaster.h"

#include <pybind11/chrono.h>
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <utility>
#include <vector>

using namespace kestrel;
namespace py = pybind11;
using namespace py::literals;


namespace binding {

namespace {

PlotterArgs plotterArgs(int width, int height, const std::string& colorMode, int samples, const std::string& tickFont,
                        int tickFontSize, bool axisRight, int widthMargin, int heightMargin, double xPadding) {
    PlotterArgs a;
    a.width = width;
    a.height = height;
    a.colorMode = fromName(kColorModes, colorMode, "colour mode");
    a.antiAliasingSamples = samples;
    a.axisTickLabelFont = font(tickFont);
    a.axisTickLabelFontSize = tickFontSize;
    a.axisRight = axisRight;
    a.widthMarginSize = widthMargin;
    a.heightMarginSize = heightMargin;
    a.xPadding = xPadding;
    return a;
}

}  // namespace

void bindCells(PlotterClass& plotter) {
    const PlotterArgs window;
    const AxisLabelSettings axisLabel;
    const TitleLabelSettings title;
    const LegendSettings legend;
    const auto initArgs = std::make_tuple(
        py::arg("width") = window.width, py::arg("height") = window.height,
        py::arg("color_mode") = nameOf(kColorModes, window.colorMode),
        py::arg("anti_aliasing_samples") = window.antiAliasingSamples,
        py::arg("axis_tick_label_font") = nameOf(kFonts, window.axisTickLabelFont),
        py::arg("axis_tick_label_font_size") = window.axisTickLabelFontSize, py::arg("axis_right") = window.axisRight,
        py::arg("width_margin_size") = window.widthMarginSize, py::arg("height_margin_size") = window.heightMarginSize,
        py::arg("x_padding") = window.xPadding);
    const char* const initDoc =
        "Makes the window (width and height in pixels). color_mode: \"light\" or \"dark\"; "
           "axis_tick_label_font: \"arial\" or \"consola\"; x_padding: room in datapoints beyond the first and "
           "the newest datapoint. Raises ValueError for a value out of range or an unknown name, RuntimeError "
        "when another Plotter exists or off the main thread.";
    std::apply(
        [&](const auto&... args) {
            plotter.def(py::init([](int width, int height, const std::string& colorMode, int samples,
                                    const std::string& font, int fontSize, bool axisRight, int widthMargin,
                                    int heightMargin, double xPadding) {
                            return std::make_unique<PyPlotter>(plotterArgs(width, height, colorMode, samples, font,
                                                                           fontSize, axisRight, widthMargin,
                                                                           heightMargin, xPadding));
                        }),
                        documented("__init__", true, initDoc, args...).c_str(), args...);
        },
        initArgs);
    method(plotter, "start",
           "Shows the window until it is closed; the plotter then holds one fresh, empty cell. Other Python "
           "threads run meanwhile and timer callbacks are called. Ctrl-C closes the window and raises "
           "KeyboardInterrupt. Raises RuntimeError without a display.",
           [](PyPlotter& p) { p.start(); });
    method(plotter, "stop", "Closes the window start() shows, so start() returns (from a timer callback, say).",
           [](PyPlotter& p) { p.plotter().stop(); });
    method(plotter, "_repr_png_", "The whole window as PNG bytes, for IPython and Jupyter.",
           [](PyPlotter& p) { return bytesOf(p.plotter().windowPngBytes()); });
    const auto labelSetter = [&](const char* name, const char* what, auto setter, const auto& defaults) {
        using Settings = std::decay_t<decltype(defaults)>;
        method(
            plotter, name,
            std::string("Sets ") + what +
                ": font \"arial\" or \"consola\", weight from \"thin\" to \"black\", size in points. " + kColourDoc,
            [setter](PyPlotter& p, std::string text, const std::string& fontName, std::string weight, int fontSize,
                     OptionalColour color) {
                (p.plotter().*setter)(std::move(text),
                                      Settings{font(fontName), std::move(weight), fontSize, std::move(color)});
            },
            py::arg("text"), py::arg("font") = nameOf(kFonts, defaults.font), py::arg("weight") = defaults.weight,
            py::arg("font_size") = defaults.fontSize, py::arg("color") = py::none());
    };
    labelSetter("set_y_label", "the y-axis label of the active cell", &Plotter::setYLabel, axisLabel);
    labelSetter("set_x_label", "the x-axis label of the active cell", &Plotter::setXLabel, axisLabel);
    labelSetter("set_title", "the title of the active cell", &Plotter::setTitle, title);
    method(
        plotter, "set_legend",
        std::string("A legend naming the plots of a linked subplot in the order they were added: label_names is "
                    "any sequence of str. position: \"top_left\" or \"top_right\". ") +
            kColourDoc,
        [](PyPlotter& p, const py::object& labels, int idx, float sizeScalar, float xBoxPad, float yBoxPad,
           float lineWidth, float lineHeight, float xLinePadLeft, float xLinePadRight, float xTextPadRight,
           float yInterItemPad, float yItemPad, const std::string& fontName, int fontSize, OptionalColour fontColor,
           Colour boxColor, const std::string& position) {
            p.plotter().setLegend(py_strings(labels, "label_names"),
                                  LegendSettings{sizeScalar, xBoxPad, yBoxPad, lineWidth, lineHeight, xLinePadLeft,
                                                 xLinePadRight, xTextPadRight, yInterItemPad, yItemPad,
                                                 font(fontName), fontSize, std::move(fontColor), std::move(boxColor),
                                                 fromName(kLegendPositions, position, "legend position")},
                                  idx);
        },
        py::arg("label_names"), py::arg("linked_subplot_idx") = -1,
        py::arg("legend_size_scalar") = legend.legendSizeScalar, py::arg("x_box_pad") = legend.xBoxPad,
        py::arg("y_box_pad") = legend.yBoxPad, py::arg("line_width") = legend.lineWidth,
        py::arg("line_height") = legend.lineHeight, py::arg("x_line_pad_left") = legend.xLinePadLeft,
        py::arg("x_line_pad_right") = legend.xLinePadRight, py::arg("x_text_pad_right") = legend.xTextPadRight,
        py::arg("y_inter_item_pad") = legend.yInterItemPad, py::arg("y_item_pad") = legend.yItemPad,
        py::arg("font") = nameOf(kFonts, legend.font), py::arg("font_size") = legend.fontSize,
        py::arg("font_color") = py::none(), py::arg("box_color") = legend.boxColor,
        py::arg("position") = nameOf(kLegendPositions, legend.position));
    method(
        plotter, "add_subplot",
        "Adds a cell to the window's grid at (row, col), spanning rows and columns, and makes it active.",
        [](PyPlotter& p, int row, int col, int rowSpan, int colSpan) {
            p.plotter().addSubplot(row, col, rowSpan, colSpan);
            p.setActiveCell(row, col);
        },
        py::arg("row"), py::arg("col"), py::arg("row_span"), py::arg("col_span"));
    method(
        plotter, "set_active_subplot", "Makes the cell at (row, col) the one later calls go to.",
        [](PyPlotter& p, int row, int col) {
            p.plotter().setActiveSubplot(row, col);
            p.setActiveCell(row, col);
        },
        py::arg("row"),
        py::arg("col"));
    method(
        plotter, "resize_linked_subplots",
        "The heights of the active cell's linked subplots, one share per subplot, top first.",
        [](PyPlotter& p, std::vector<double> heights) { p.plotter().resizeLinkedSubplots(std::move(heights)); },
        py::arg("y_heights"));
    method(
        plotter, "add_linked_subplot",
        "Adds a linked subplot at the bottom of the active cell, sharing its x axis, taking this share of the "
        "height.",
        [](PyPlotter& p, double height) { p.plotter().addLinkedSubplot(height); }, py::arg("height_as_proportion"));
}

}  // namespace binding
