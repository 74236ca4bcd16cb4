/*
 * Grows charted series in memory owned here. An append checks the rows, switches the chart to the
 * plot's cell, gives the plot and its neighbours in the subplot room for the same number of rows,
 * and hands the chart all the new pointers in one update. Outgrown buffers and the count of rows
 * filled are settled only once that update succeeds, so a refused one leaves the count where it
 * was and the old memory alive.
 */
#include "python/LiveAppender.h"

#include "python/PyPlotter.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace py = pybind11;
using kestrel::Plot;
using kestrel::SeriesArray;

// Erasing the entry frees its buffers at once, so the chart must have stopped viewing them by
// then. A plot that was never adopted matches nothing.
void LiveAppender::forget(const Plot& plot) {
    m_plots.remove_if([&](const auto& held) { return held.first == plot; });
}

// Finds the plot's buffers or, the first time, makes them from the arrays it shows now. The
// reference stays valid while other plots are adopted.
LiveAppender::Series& LiveAppender::adopt(Plot& plot) {
    for (auto& [held, series] : m_plots) {
        if (held == plot) {
            return series;
        }
    }
    if (plot.hasColorIndex()) {
        throw py::value_error("append: a plot with a colour index takes its rows by update().");
    }
    Series series;
    const std::size_t size = plot.size();
    std::vector<std::unique_ptr<float[]>> none;
    series.arrays.resize(plot.arrays().size());
    // The arrays vector has its final length but holds null pointers, so this allocates each one
    // and retires nothing.
    reserve(series, size, none);
    const std::vector<const float*> arrays = plot.arrays();
    for (std::size_t a = 0; a < arrays.size(); ++a) {
        std::copy(arrays[a], arrays[a] + size, series.arrays[a].get());
    }
    series.filled = size;
    return m_plots.emplace_back(plot, std::move(series)).second;
}

// One capacity covers all arrays of a series. The minimum is 1024 rows: 300 rows get room for
// 1024, 2000 rows get 3000. A new series has capacity 0 and so gets memory even for size 0.
void LiveAppender::reserve(Series& series, std::size_t size, std::vector<std::unique_ptr<float[]>>& retired) {
    if (size <= series.capacity && series.capacity > 0) {
        return;
    }
    // Half again as much room: a row costs its copy, amortised.
    const std::size_t capacity = std::max<std::size_t>(size + size / 2, 1024);
    for (auto& array : series.arrays) {
        auto grown = std::make_unique<float[]>(capacity);
        if (array) {
            std::copy(array.get(), array.get() + series.capacity, grown.get());
            // Moving the pointer leaves the floats at their address, so a chart still viewing them
            // reads valid memory.
            retired.push_back(std::move(array));
        }
        array = std::move(grown);
    }
    // Set after the loop: if an allocation throws, the old figure still holds for every array,
    // grown or not.
    series.capacity = capacity;
}

void LiveAppender::append(PyPlotter& owner, Plot& plot, const std::vector<FloatArray>& rows, const py::object& dates) {
    const std::size_t arraysTaken = plot.arrays().size();
    if (arraysTaken == 0) {
        throw py::value_error("append: markers stay where they are; add more with scatter().");
    }
    if (rows.size() != arraysTaken) {
        throw py::value_error("append: the plot takes " + std::to_string(arraysTaken) + " arrays of rows, not " +
                              std::to_string(rows.size()) + ".");
    }
    // Reading rows[0] is fine here: the checks above ensure at least one array.
    const auto count = static_cast<std::size_t>(rows[0].shape(0));
    for (const FloatArray& row : rows) {
        if (static_cast<std::size_t>(row.shape(0)) != count) {
            throw py::value_error("append: the arrays of rows are not of one length.");
        }
    }
    const auto [row, col] = plot.cell();
    const int subplotIdx = plot.linkedSubplot();
    // Everything runs in the plot's cell; the active cell is given back after.
    const std::pair<int, int> active = owner.activeCell();
    kestrel::Plotter& chart = owner.plotter();
    chart.setActiveSubplot(row, col);
    // The destructor gives the active cell back on every way out, exceptions included.
    struct Restore {
        kestrel::Plotter& chart;
        std::pair<int, int> cell;
        ~Restore() { chart.setActiveSubplot(cell.first, cell.second); }
    } restore{chart, active};

    std::vector<Plot> neighbours = chart.plots(subplotIdx);
    const std::size_t held = plot.size();
    Series& own = adopt(plot);
    const std::size_t from = own.filled;
    // A plot behind its neighbours catches up before the subplot grows. With 100 rows each, one
    // row for the first plot makes size 101 and leaves the second a gap; one row for the second
    // then has held 101 and filled 100, so size stays 101.
    const std::size_t size = std::max(held, own.filled + count);

    // The cell's x values when its axis has them: time points grow with the rows, in a copy
    // of the module's own.
    py::object xValues = owner.cellXValues({row, col});
    if (!xValues.is_none() && !py::isinstance<DatetimeVector>(xValues)) {
        throw py::value_error("append: an x axis of labels takes its new labels through update_series().");
    }
    const DatetimeVector* times = xValues.is_none() ? nullptr : &xValues.cast<const DatetimeVector&>();
    std::vector<kestrel::TimePoint> newTimes;
    // Time points are needed only where the axis is shorter than the new size, so a plot catching
    // up needs no dates.
    if (times != nullptr && times->size() < size) {
        if (dates.is_none()) {
            throw py::value_error("append: the x axis has time points; dates= must give one for each new row.");
        }
        const py::object given = py_xValues(dates);
        if (given.is_none() || !py::isinstance<DatetimeVector>(given) ||
            given.cast<const DatetimeVector&>().size() != size - times->size()) {
            throw py::value_error("append: dates= must give a time point for each of the " +
                                  std::to_string(size - times->size()) + " new rows.");
        }
        newTimes = given.cast<const DatetimeVector&>();
        // Compares only the join between old and new; an equal time point passes.
        if (!times->empty() && !newTimes.empty() && newTimes.front() < times->back()) {
            throw py::value_error("append: the new rows' time points go back before the last one.");
        }
    }

    // Memory moved out of the way stays until the chart took the new arrays of the subplot.
    std::vector<std::unique_ptr<float[]>>& retired = m_retired[{row, col, subplotIdx}];
    std::vector<std::vector<SeriesArray>> arrays;
    for (Plot& neighbour : neighbours) {
        if (neighbour.computed()) {
            continue;  // an indicator: computed from its source
        }
        // Markers keep an empty entry, so the entries stay in step with the plots that are not
        // computed.
        std::vector<SeriesArray>& pointers = arrays.emplace_back();
        if (neighbour.arrays().empty()) {
            continue;  // markers
        }
        Series& series = neighbour == plot ? own : adopt(neighbour);
        reserve(series, size, retired);
        // Gaps stand for rows a plot has not had yet.
        for (auto& array : series.arrays) {
            std::fill(array.get() + held, array.get() + size, std::numeric_limits<float>::quiet_NaN());
        }
        // Runs after the gaps are filled, since the new rows may lie in that range or replace gaps
        // from earlier appends.
        if (&series == &own) {
            for (std::size_t a = 0; a < rows.size(); ++a) {
                std::memcpy(own.arrays[a].get() + from, rows[a].data(), count * sizeof(float));
            }
        }
        for (auto& array : series.arrays) {
            pointers.emplace_back(static_cast<const float*>(array.get()));
        }
    }
    kestrel::Plotter::Dates labels;
    DatetimeVector* ours = nullptr;
    std::size_t timesBefore = 0;
    if (times != nullptr) {
        py::object& grown = m_times[{row, col}];
        // The vector is reused only while it is still the cell's x values; if they were replaced,
        // a new copy starts from the current ones.
        ours = grown && grown.is(xValues) ? &grown.cast<DatetimeVector&>() : nullptr;
        if (ours == nullptr || ours->capacity() < ours->size() + newTimes.size()) {
            // A larger vector of its own; the one the chart views stays alive as the cell's x
            // values until the chart is told.
            auto copy = std::make_unique<DatetimeVector>();
            copy->reserve(std::max<std::size_t>(size + size / 2, 1024));
            copy->assign(times->begin(), times->end());
            grown = py::cast(std::move(copy));
            ours = &grown.cast<DatetimeVector&>();
        }
        timesBefore = ours->size();
        // The capacity was ensured above, so this insert does not reallocate under a chart viewing
        // the vector.
        ours->insert(ours->end(), newTimes.begin(), newTimes.end());
        labels = std::cref(*ours);
    }
    try {
        // The third argument is the earliest row changed: own rows start at from, new gaps at
        // held.
        chart.updateSeries(arrays, size, std::min(from, held), labels, subplotIdx);
    } catch (...) {
        // Shrinking keeps the vector's memory and takes back just the time points added above.
        if (ours != nullptr) {
            ours->resize(timesBefore);
        }
        throw;
    }
    retired.clear();
    own.filled += count;
    if (times != nullptr) {
        owner.noteCellXValues({row, col}, m_times[{row, col}]);
    }
}
