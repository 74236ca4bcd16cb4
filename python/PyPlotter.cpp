#include "python/PyPlotter.h"

#include "python/PythonInput.h"
#include "python/TimePointCaster.h"

#include <pybind11/functional.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <stdexcept>

using namespace kestrel;
using namespace pybind11::literals;

namespace py = pybind11;

namespace {

// How often start() looks for a Ctrl-C: Python notes the signal, and only Python code
// run on the main thread raises it.
constexpr int kSignalPollMs = 100;

}  // namespace

namespace {

// The Python objects of the charts, open or closed; touched with the interpreter's lock held.
std::set<PyPlotter*>& everyPlotter() {
    static std::set<PyPlotter*> plotters;
    return plotters;
}

}  // namespace

PyPlotter::PyPlotter(PlotterArgs args) : m_plotter(std::make_unique<Plotter>(args)) { everyPlotter().insert(this); }

PyPlotter::~PyPlotter() { everyPlotter().erase(this); }

void PyPlotter::closeAll() {
    for (PyPlotter* plotter : std::set<PyPlotter*>(everyPlotter())) {
        try {
            plotter->close();
        } catch (const std::exception&) {
            // One that cannot end here (a window's loop still runs it) is left to the process' end.
        }
    }
    // Ended while the interpreter lives: its thread's wait lets the interpreter's lock go.
    Plotter::releaseApplication();
}

Plotter& PyPlotter::plotter() {
    if (!m_plotter) {
        throw std::runtime_error("This Plotter is closed: make a new one.");
    }
    return *m_plotter;
}

void PyPlotter::close() {
    if (!m_plotter) {
        return;
    }
    m_plotter->close();
    m_plotter.reset();
    // What it viewed goes with it, though the Python object stays.
    m_kept.clear();
    m_liveArrays.clear();
    m_liveXValues.clear();
    m_appender = LiveAppender{};
    m_converted.clear();
    m_convertedTimes.clear();
}

void PyPlotter::keepLive(int linkedSubplotIdx, py::object arrays, py::object xValues) {
    const auto [row, col] = m_activeCell;
    m_liveArrays[{row, col, linkedSubplotIdx}] = std::move(arrays);
    if (!xValues.is_none()) {
        m_liveXValues[m_activeCell] = std::move(xValues);
    }
}

void PyPlotter::start(bool keep) {
    runLoop([keep](Plotter& p) { p.start(keep); });
    if (!keep) {
        // The plotter now holds one fresh cell: nothing it views any more is live.
        m_activeCell = {0, 0};
        m_liveArrays.clear();
        m_liveXValues.clear();
        m_appender = LiveAppender{};
        m_zoneChosen.clear();
        m_converted.clear();
        m_convertedTimes.clear();
    }
    raisePendingInterrupt();
}

void PyPlotter::serveForever() {
    runLoop([](Plotter& p) { p.serveForever(); });
    raisePendingInterrupt();
}

void PyPlotter::raisePendingInterrupt() {
    if (m_interrupt && !m_running) {
        py::error_already_set error = std::move(*m_interrupt);
        m_interrupt.reset();
        throw error;
    }
}

void PyPlotter::runLoop(const std::function<void(Plotter&)>& loop) {
    Plotter& p = plotter();
    if (m_running) {
        throw std::runtime_error(
            "start() was called while the window is shown: it is already running (stop() ends it).");
    }
    p.addTimer(kSignalPollMs, [this] {
        if (!m_running) {
            return;
        }
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0) {
            interrupt(py::error_already_set());
        }
    });
    m_interrupt.reset();
    m_running = true;
    try {
        py::gil_scoped_release release;
        loop(p);
    } catch (...) {
        m_running = false;
        throw;
    }
    m_running = false;
}

std::shared_ptr<py::object> PyPlotter::held(const py::object& callable) {
    // The last copy releases it with the interpreter lock; the garbage collector sees it
    // through the plotter (a callback that names its own plotter is a cycle it can end).
    auto object = std::shared_ptr<py::object>(new py::object(callable), [](py::object* dropped) {
        py::gil_scoped_acquire gil;
        delete dropped;
    });
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(), [](const auto& w) { return w.expired(); }),
                 m_held.end());
    m_held.push_back(object);
    return object;
}

int PyPlotter::traverse(visitproc visit, void* arg) const {
    for (const std::weak_ptr<py::object>& weak : m_held) {
        if (const std::shared_ptr<py::object> object = weak.lock()) {
            Py_VISIT(object->ptr());
        }
    }
    return 0;
}

void PyPlotter::addTimer(int intervalMs, py::function callback) {
    const std::shared_ptr<py::object> call = held(callback);
    plotter().addTimer(intervalMs, [this, call] {
        py::gil_scoped_acquire gil;
        try {
            (*call)();
        } catch (py::error_already_set& error) {
            // Leaving the program is for start() to report, not for the timer to swallow.
            if (!error.matches(PyExc_KeyboardInterrupt) && !error.matches(PyExc_SystemExit)) {
                throw;
            }
            interrupt(std::move(error));
        }
    });
}

namespace {

py::object timeOf(const std::optional<kestrel::TimePoint>& time) { return time ? py::cast(*time) : py::none(); }

py::dict eventDict(const kestrel::ChartEvent& event) {
    py::list values;
    for (const kestrel::PlotValue& v : event.values) {
        values.append(py::make_tuple(v.plot, v.label, v.value));
    }
    return py::dict("row"_a = event.row, "col"_a = event.col, "linked_subplot"_a = event.linkedSubplot,
                    "index"_a = event.index, "time"_a = timeOf(event.time), "value"_a = event.value,
                    "values"_a = values);
}

py::dict eventDict(const kestrel::ViewEvent& event) {
    const kestrel::XView& v = event.view;
    return py::dict("row"_a = event.row, "col"_a = event.col, "first"_a = v.first, "last"_a = v.last,
                    "from"_a = v.from, "to"_a = v.to, "first_time"_a = timeOf(v.firstTime),
                    "last_time"_a = timeOf(v.lastTime));
}

}  // namespace

template <class Event>
std::function<void(const Event&)> PyPlotter::pythonCallback(const py::object& callback) {
    if (callback.is_none()) {
        return {};
    }
    if (!PyCallable_Check(callback.ptr())) {
        throw py::type_error("The callback must be callable or None, not a " + py_typeName(callback) + ".");
    }
    return [this, call = held(callback)](const Event& event) {
        py::gil_scoped_acquire gil;
        try {
            (*call)(eventDict(event));
        } catch (py::error_already_set& error) {
            // Leaving the program is for start() to report, not for the callback to swallow.
            if (!error.matches(PyExc_KeyboardInterrupt) && !error.matches(PyExc_SystemExit)) {
                throw std::runtime_error(error.what());
            }
            interrupt(std::move(error));
        }
    };
}

py::array PyPlotter::liveSeries(int linkedSubplotIdx, std::size_t plot, std::size_t array, const py::object& values,
                                std::size_t from, std::size_t size, const std::string& name) {
    const py::module_ np = py::module_::import("numpy");
    // What the values are in memory without a copy, when they are numbers there at all.
    py::array memory;
    try {
        memory = np.attr("asarray")(values);
    } catch (py::error_already_set&) {
        return py_floatSeries(values, name);
    }
    const bool float32 = memory.dtype().equal(np.attr("dtype")("float32"));
    if (float32 || memory.ndim() != 1 || memory.dtype().kind() != 'f' || !(memory.flags() & py::array::c_style) ||
        static_cast<std::size_t>(memory.shape(0)) < size) {
        return py_floatSeries(values, name);
    }
    const auto source = reinterpret_cast<std::uintptr_t>(memory.data());
    const auto key = std::make_tuple(m_activeCell.first, m_activeCell.second, linkedSubplotIdx, plot, array);
    auto found = m_converted.find(key);
    const bool again = found != m_converted.end() && found->second.source == source && found->second.length >= from &&
                       static_cast<std::size_t>(found->second.values.shape(0)) >= from;
    if (!again) {
        Converted converted{source, size, py_floatSeries(values, name)};
        const py::array_t<float> whole = converted.values;
        m_converted[key] = std::move(converted);
        return whole;
    }
    Converted& converted = found->second;
    // Only what changed: the same checks, on the slice.
    const py::slice changed(static_cast<py::ssize_t>(from), static_cast<py::ssize_t>(size), 1);
    const FloatArray fresh = py_floatSeries(memory[changed], name);
    if (static_cast<std::size_t>(converted.values.shape(0)) < size) {
        // Room to grow, the converted prefix carried over.
        py::array_t<float> grown(static_cast<py::ssize_t>(size + size / 2));
        std::copy_n(converted.values.data(), from, grown.mutable_data());
        converted.values = grown;
    }
    std::copy_n(fresh.data(), size - from, converted.values.mutable_data() + from);
    converted.source = source;
    converted.length = size;
    return converted.values;
}

py::object PyPlotter::liveXValues(const py::object& dates, std::size_t from, std::size_t size) {
    // Nanoseconds since the epoch in UTC, without a copy: a DatetimeIndex's, or a datetime64 array.
    py::object memory = py::none();
    if (py::hasattr(dates, "asi8") && py::hasattr(dates, "tz")) {
        memory = dates.attr("asi8");
    } else if (py::isinstance<py::array>(dates) && py::array(dates).dtype().kind() == 'M') {
        memory = dates;
    }
    const py::array times = memory.is_none() ? py::array() : py::array(memory);
    if (memory.is_none() || times.ndim() != 1 || !(times.flags() & py::array::c_style) ||
        static_cast<std::size_t>(times.shape(0)) < size || from > size) {
        m_convertedTimes.erase(m_activeCell);
        return py_xValues(dates);
    }
    const auto source = reinterpret_cast<std::uintptr_t>(times.data());
    auto found = m_convertedTimes.find(m_activeCell);
    if (found == m_convertedTimes.end() || found->second.source != source || found->second.length < from) {
        ConvertedTimes converted{source, size, py_xValues(dates)};
        py::object whole = converted.times;
        m_convertedTimes[m_activeCell] = std::move(converted);
        return whole;
    }
    // Only what changed: the same conversion and checks, on the slice.
    const py::object fresh = py_xValues(dates[py::slice(static_cast<py::ssize_t>(from), static_cast<py::ssize_t>(size), 1)]);
    const DatetimeVector& freshTimes = fresh.cast<const DatetimeVector&>();
    DatetimeVector& kept = found->second.times.cast<DatetimeVector&>();
    kept.resize(from);
    kept.insert(kept.end(), freshTimes.begin(), freshTimes.end());
    found->second.length = size;
    return found->second.times;
}

void PyPlotter::offerZone(const std::string& zone) {
    if (m_zoneChosen.count(m_activeCell) != 0) {
        return;
    }
    try {
        plotter().setTimeZone(zone);
    } catch (const std::invalid_argument&) {
        return;  // a fixed offset, say: the labels stay in UTC
    }
    zoneChosen();
}

void PyPlotter::onClick(const py::object& callback) { plotter().onClick(pythonCallback<kestrel::ChartEvent>(callback)); }

void PyPlotter::onCrosshairMove(const py::object& callback) {
    plotter().onCrosshairMove(pythonCallback<kestrel::ChartEvent>(callback));
}

void PyPlotter::onViewChange(const py::object& callback) {
    plotter().onViewChange(pythonCallback<kestrel::ViewEvent>(callback));
}

void PyPlotter::interrupt(py::error_already_set error) {
    if (!m_interrupt) {
        m_interrupt = std::move(error);
    }
    if (m_running) {
        m_plotter->stop();
    }
}
