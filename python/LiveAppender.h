// Rows appended to plots from Python. Each plot's arrays are copied once into float32 buffers
// with room to grow (the cell's time points too), so a row costs a copy of that row; a full
// buffer is moved into a larger one before the chart is told, so the chart never views freed
// memory. The other series plots of the linked subplot grow with it, gaps (NaN) standing for
// their rows until they are appended.
#pragma once

#include "plotter/Plot.h"
#include "python/PythonInput.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

class PyPlotter;

class LiveAppender {
public:
    // Appends `rows` (one array of new values per array of the plot, each as long) and, when
    // the x axis has time points or labels, their `dates`. Raises ValueError, changing
    // nothing, for rows of the wrong count or lengths, missing dates, or a plot with a
    // colour index.
    void append(PyPlotter& owner, kestrel::Plot& plot, const std::vector<FloatArray>& rows,
                const pybind11::object& dates);
    // The plot left: its buffers go once the chart no longer views them.
    void forget(const kestrel::Plot& plot);

private:
    struct Series {
        std::vector<std::unique_ptr<float[]>> arrays;
        std::size_t capacity = 0;
        std::size_t filled = 0;  // rows of its own; beyond them, gaps up to the subplot's size
    };
    Series& adopt(kestrel::Plot& plot);
    // Room for `size` rows in each array; the old memory goes to `retired`.
    static void reserve(Series& series, std::size_t size, std::vector<std::unique_ptr<float[]>>& retired);

    // A list: a plot's buffers stay where they are while others are adopted.
    std::list<std::pair<kestrel::Plot, Series>> m_plots;
    // The time points of each cell's x axis once rows were appended there, by row and column.
    std::map<std::pair<int, int>, pybind11::object> m_times;
    // Memory the chart may still view (an update it refused), by row, column and linked subplot.
    std::map<std::tuple<int, int, int>, std::vector<std::unique_ptr<float[]>>> m_retired;
};
