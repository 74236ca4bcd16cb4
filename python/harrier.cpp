// The Python module harrier: the Plotter of libkestrel with keyword arguments, NumPy and
// pandas series passed without copying where their type allows, dates from pandas, NumPy or
// datetime, and a generator of synthetic candles.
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

#include <cstring>
#include <exception>
#include <string>

using namespace kestrel;
namespace py = pybind11;

namespace {

// Library exceptions arrive with their texts; bytes that are not UTF-8 (a refused legend
// label quotes its byte) are escaped rather than lost.
void translateExceptions(std::exception_ptr error) {
    const auto raise = [](PyObject* type, const char* text) {
        PyObject* message = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "backslashreplace");
        PyErr_SetObject(type, message);
        Py_XDECREF(message);
    };
    // A signal that ended a wait of the library (Ctrl-C while a pipe is read) is raised as
    // Python's own exception (KeyboardInterrupt) rather than as the library's report of it.
    if (PyErr_CheckSignals() != 0) {
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const py::builtin_exception&) {
        throw;  // pybind11's own (ValueError, StopIteration, ...) translate themselves
    } catch (const std::invalid_argument& e) {
        raise(PyExc_ValueError, e.what());
    } catch (const std::out_of_range& e) {
        raise(PyExc_IndexError, e.what());
    } catch (const std::runtime_error& e) {
        raise(PyExc_RuntimeError, e.what());
    }
}

}  // namespace

PYBIND11_MODULE(harrier, m) {
    // Docstrings carry their own signatures, in the form inspect.signature reads.
    py::options options;
    options.disable_function_signatures();
    m.doc() = "Interactive, GPU-drawn charts of candles, lines, bars and markers.";
    m.attr("__version__") = KESTREL_VERSION;
    py::register_exception_translator(translateExceptions);
    binding::bindDatesAndToyData(m);
    py::class_<PyPlotter> plotter(m, "Plotter", R"(A window of chart cells filled with plots.

Made off-screen with one active cell (0, 0); charts can be captured and saved at once and
shown with start(). Several may live at once; close() (or a with block) frees one at once.
Made on the main thread, Plotters live there; made on another thread while none lives on
the main thread (or in a fork()ed child), they draw off-screen on the library's own thread
and may be used from any thread. Without a display server it draws off-screen: everything
but start() works. In IPython and Jupyter a Plotter shows itself as a PNG of its window.
)");
    // A call waiting for the library's thread lets other Python threads (and the callbacks
    // that thread calls) take the interpreter lock.
    kestrel::Plotter::setWaitHook([]() -> std::function<void()> {
        if (!Py_IsInitialized() || PyGILState_Check() == 0) {
            return {};
        }
        PyThreadState* state = PyEval_SaveThread();
        return [state] { PyEval_RestoreThread(state); };
    });
    binding::bindCells(plotter);
    binding::bindSettings(plotter);
    binding::bindPlots(plotter);
    binding::bindLiveDataAndFiles(plotter);
}
