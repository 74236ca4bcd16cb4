// The library's Plotter as Python holds it: everything whose memory it views (the arrays,
// converted ones included, and the x-value vectors) is kept with it, every call is checked
// to come from the thread that made it, and start() lets other Python threads run and
// leaves with KeyboardInterrupt on Ctrl-C.
#pragma once

#include "plotter/Plotter.h"
#include "python/LiveAppender.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

class PyPlotter {
public:
    explicit PyPlotter(kestrel::PlotterArgs args);
    ~PyPlotter();
    PyPlotter(const PyPlotter&) = delete;
    PyPlotter& operator=(const PyPlotter&) = delete;

    // The plotter; std::runtime_error once closed.
    kestrel::Plotter& plotter();
    // Ends the chart and frees it and what it views; later calls raise RuntimeError.
    void close();
    bool closed() const { return m_plotter == nullptr; }
    // Closes every chart still open: called as the interpreter exits, while it can still run
    // their callbacks, so that none fires on the library's thread once it is going.
    static void closeAll();
    // A KeyboardInterrupt or SystemExit a callback raised during a call (a capture that told
    // a view, say), raised now that the call returns; start() raises its own.
    void raisePendingInterrupt();
    // Visits the Python callables its callbacks and timers hold, for the garbage collector.
    int traverse(visitproc visit, void* arg) const;
    void keep(pybind11::object object) { m_kept.push_back(std::move(object)); }
    // Later calls go to the cell at (row, col) (after the plotter made it active).
    void setActiveCell(int row, int col) { m_activeCell = {row, col}; }
    std::pair<int, int> activeCell() const { return m_activeCell; }
    // The x values a cell's chart views now (the latest plot's or live update's), None when
    // it counts datapoints.
    pybind11::object cellXValues(std::pair<int, int> cell) const {
        const auto found = m_liveXValues.find(cell);
        return found == m_liveXValues.end() ? pybind11::none() : found->second;
    }
    void noteCellXValues(std::pair<int, int> cell, pybind11::object xValues) { m_liveXValues[cell] = std::move(xValues); }
    // What a plot's latest Plot.update views, replacing what the update before viewed.
    void keepPlotArrays(std::uint64_t plot, pybind11::object arrays) { m_plotArrays[plot] = std::move(arrays); }
    // Rows appended to its plots (Plot.append).
    LiveAppender& appender() { return m_appender; }
    // What the latest live update of a linked subplot of the active cell views: its arrays
    // replace those of the update before; x values, when given, replace the cell's earlier
    // live x values (without them the chart still reads the earlier ones).
    void keepLive(int linkedSubplotIdx, pybind11::object arrays, pybind11::object xValues);

    // Shows the window until it closes, the interpreter lock released; a Ctrl-C closes it
    // and is raised here as KeyboardInterrupt. With `keep` the chart (and what it views) stays.
    void start(bool keep);
    // serveForever(), Ctrl-C ending it as it ends start().
    void serveForever();
    // `callback` every `intervalMs` while start() runs, with the interpreter lock; a
    // KeyboardInterrupt it raises ends start() as a Ctrl-C does.
    void addTimer(int intervalMs, pybind11::function callback);
    // An aware index's zone (an IANA name) for the active cell's display, unless a zone was
    // chosen for the cell already (by set_time_zone or an earlier aware index); a name the
    // zone database lacks leaves the cell in UTC.
    void offerZone(const std::string& zone);
    void zoneChosen() { m_zoneChosen.insert(m_activeCell); }
    // A live series for update_series: a float32 array is viewed; another (float64 pandas
    // columns, say) is converted only from `from` on when it is the array converted last
    // time for this place (the same memory), the converted prefix kept.
    pybind11::array liveSeries(int linkedSubplotIdx, std::size_t plot, std::size_t array, const pybind11::object& values,
                               std::size_t from, std::size_t size, const std::string& name);
    // The x values of a live update as the chart reads them (py_xValues): a pandas
    // DatetimeIndex or datetime64 array that is the memory converted last time for the active
    // cell is converted only from `from` on, the converted prefix kept.
    pybind11::object liveXValues(const pybind11::object& dates, std::size_t from, std::size_t size);
    // The chart's events for Python callables (None removes one), each given a dict: a
    // KeyboardInterrupt or SystemExit it raises ends start(), another exception removes it
    // (reported).
    void onClick(const pybind11::object& callback);
    void onCrosshairMove(const pybind11::object& callback);
    void onViewChange(const pybind11::object& callback);

private:
    // `callable`, held for a callback or a timer of the chart and seen by traverse().
    std::shared_ptr<pybind11::object> held(const pybind11::object& callable);
    std::vector<std::weak_ptr<pybind11::object>> m_held;
    // Runs `loop` (start or serveForever) with other Python threads running, Ctrl-C
    // polled; a KeyboardInterrupt is left in m_interrupt.
    void runLoop(const std::function<void(kestrel::Plotter&)>& loop);
    // `callback` as the library calls it: with the event as a dict, the interpreter lock held.
    template <class Event>
    std::function<void(const Event&)> pythonCallback(const pybind11::object& callback);
    // Keeps the first interrupt and closes the window.
    void interrupt(pybind11::error_already_set error);

    std::unique_ptr<kestrel::Plotter> m_plotter;
    std::vector<pybind11::object> m_kept;
    std::pair<int, int> m_activeCell{0, 0};
    std::map<std::tuple<int, int, int>, pybind11::object> m_liveArrays;  // by row, col, linked subplot
    std::map<std::pair<int, int>, pybind11::object> m_liveXValues;       // by row, col
    std::set<std::pair<int, int>> m_zoneChosen;  // cells whose zone is chosen
    // The float32 forms of live series that are no float32 arrays, by cell, linked subplot,
    // plot and array: whose memory they were made from, and how much of it.
    struct Converted {
        std::uintptr_t source = 0;
        std::size_t length = 0;
        pybind11::array_t<float> values;
    };
    std::map<std::tuple<int, int, int, std::size_t, std::size_t>, Converted> m_converted;
    // The same for a cell's live x values, a DatetimeVector.
    struct ConvertedTimes {
        std::uintptr_t source = 0;
        std::size_t length = 0;
        pybind11::object times;
    };
    std::map<std::pair<int, int>, ConvertedTimes> m_convertedTimes;
    LiveAppender m_appender;
    std::map<std::uint64_t, pybind11::object> m_plotArrays;
    bool m_running = false;
    std::optional<pybind11::error_already_set> m_interrupt;
};
