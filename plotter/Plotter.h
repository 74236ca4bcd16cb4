// The exported entry point of libkestrel: a window of chart cells filled with plots.
#pragma once

#include "config/Settings.h"

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#if defined(_WIN32)
#define KESTREL_EXPORT __declspec(dllexport)
#else
#define KESTREL_EXPORT __attribute__((visibility("default")))
#endif

class KESTREL_EXPORT Plotter {
public:
    class Impl;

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

    // Renders the cell at (row, col) and returns its pixels (32 bits per pixel, rows top
    // to bottom), width and height.
    std::tuple<std::vector<unsigned char>, int, int> _grabFrameBuffer(int row, int col);

    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
