// The exported entry point of libkestrel: a window of chart cells filled with plots.
#pragma once

#include "config/Settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#if defined(_WIN32)
#define KESTREL_EXPORT __declspec(dllexport)
#else
#define KESTREL_EXPORT __attribute__((visibility("default")))
#endif

class KESTREL_EXPORT Plotter {
public:
    class Impl;

    // Optional x-axis labels of a plot: a vector of strings or of time points, kept by
    // reference (the vector must outlive the plot, like the series themselves).
    using Dates = std::optional<std::variant<std::reference_wrapper<const std::vector<std::string>>,
                                             std::reference_wrapper<const std::vector<TimePoint>>>>;

    // Builds the window off-screen with one active cell (0, 0). Throws std::runtime_error
    // when another Plotter (or another Qt application object) exists in the process.
    Plotter(std::optional<PlotterArgs> args = std::nullopt);
    ~Plotter();
    Plotter(const Plotter&) = delete;
    Plotter& operator=(const Plotter&) = delete;

    // Shows the window and runs the event loop until it closes; the plotter then holds
    // one fresh, empty cell and may be filled and started again.
    void start();

    void addSubplot(int row, int col, int rowSpan, int colSpan);
    void setActiveSubplot(int row, int col);
    void addLinkedSubplot(double heightAsProportion);
    void resizeLinkedSubplots(std::vector<double> heights);

    // Adds a line to a linked subplot of the active cell (0 is the top one, -1 the bottom
    // one). The series is not copied and must outlive the plot. Throws std::invalid_argument
    // for an empty series, a bad index, dates of the wrong length or kind, a length other
    // than that of the subplot's plots, or an invalid colour.
    void line(const std::vector<float>& y, Dates dates, std::optional<LineSettings> settings = std::nullopt,
              int linkedSubplotIdx = 0);
    void line(const float* y, unsigned long size, Dates dates, std::optional<LineSettings> settings = std::nullopt,
              int linkedSubplotIdx = 0);
    void line(const std::vector<float>& y, std::optional<LineSettings> settings = std::nullopt,
              int linkedSubplotIdx = 0);

    // Renders the cell at (row, col) and returns its pixels (32 bits per pixel, rows top
    // to bottom), width and height.
    std::tuple<std::vector<unsigned char>, int, int> _grabFrameBuffer(int row, int col);

    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
