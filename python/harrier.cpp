// The Python module harrier: the Plotter of libkestrel with keyword arguments, NumPy and
// pandas series passed without copying where their type allows, dates from pandas, NumPy or
// datetime, and a generator of synthetic candles.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/MessageDelivery.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"
#include "python/TimePointCaster.h"

#include <pybind11/chrono.h>
#include <pybind11/eval.h>
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cctype>
#include <cstring>
#include <utility>
#include <exception>
#include <string>
#include <unordered_map>

using namespace kestrel;
namespace py = pybind11;

namespace {

// The Plotter class, whose methods and keywords name the library's in Python words.
PyObject* g_plotterClass = nullptr;

std::string camelCase(const std::string& snake) {
    std::string camel;
    bool upper = false;
    for (std::size_t i = 0; i < snake.size(); ++i) {
        if (snake[i] == '_' && i > 0) {
            upper = true;
            continue;
        }
        camel += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(snake[i]))) : snake[i];
        upper = false;
    }
    return camel;
}

// The library's names for the Python methods and keywords that Python spells otherwise
// (savePng: save_png, linkedSubplotIdx: linked_subplot_idx), learnt at the first message:
// signatures are read once the module is whole.
const std::unordered_map<std::string, std::string>& pythonSpellings() {
    static std::unordered_map<std::string, std::string> spellings;
    static bool learnt = false;
    if (learnt || g_plotterClass == nullptr) {
        return spellings;
    }
    learnt = true;
    py::dict scope;
    scope["Plotter"] = py::reinterpret_borrow<py::object>(g_plotterClass);
    py::exec(R"(
import inspect
names = set(vars(Plotter))
for name, value in vars(Plotter).items():
    if not name.startswith("__") and callable(value):
        names.update(inspect.signature(getattr(Plotter, name)).parameters)
)",
             scope);
    for (const auto& name : scope["names"]) {
        const std::string python = py::cast<std::string>(name);
        const std::string library = camelCase(python);
        if (library != python) {
            spellings.emplace(library, python);
        }
    }
    return spellings;
}

// `library` with the library's names of methods and keywords as Python spells them; a C++
// call it names is the module's.
std::string inPythonWords(const std::string& library) {
    std::string text = library;
    for (const auto& [cpp, python] : {std::pair{"Plotter::releaseApplication()", "harrier.release_application()"}}) {
        for (std::size_t at = text.find(cpp); at != std::string::npos; at = text.find(cpp, at)) {
            text.replace(at, std::strlen(cpp), python);
        }
    }
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto isWord = [&](std::size_t at) {
            return std::isalnum(static_cast<unsigned char>(text[at])) != 0 || text[at] == '_';
        };
        if (!isWord(i)) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isWord(end)) {
            ++end;
        }
        const std::string word = text.substr(i, end - i);
        const auto found = pythonSpellings().find(word);
        out += found == pythonSpellings().end() ? word : found->second;
        i = end;
    }
    return out;
}

// Library exceptions arrive with their texts in Python words; bytes that are not UTF-8 (a
// refused legend label quotes its byte) are escaped rather than lost.
void translateExceptions(std::exception_ptr error) {
    const auto raise = [](PyObject* type, const char* library) {
        const std::string words = inPythonWords(library);
        const char* text = words.c_str();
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

PYBIND11_MODULE(_core, m) {
    // Docstrings carry their own signatures, in the form inspect.signature reads.
    py::options options;
    options.disable_function_signatures();
    m.doc() = "Interactive, GPU-drawn charts of candles, lines, bars and markers.";
    m.attr("__version__") = KESTREL_VERSION;
    py::register_exception_translator(translateExceptions);
    binding::bindDatesAndToyData(m);
    binding::bindPlotClass(m);
    // A callback that names its own plotter is a cycle through C++: the garbage collector
    // sees it, and ends it by closing the chart.
    const py::custom_type_setup collected([](PyHeapTypeObject* heapType) {
        PyTypeObject* type = &heapType->ht_type;
        type->tp_flags |= Py_TPFLAGS_HAVE_GC;
        type->tp_traverse = [](PyObject* self, visitproc visit, void* arg) {
            Py_VISIT(Py_TYPE(self));
            auto* instance = reinterpret_cast<py::detail::instance*>(self);
            if (!instance->get_value_and_holder().holder_constructed()) {
                return 0;
            }
            return py::cast<const PyPlotter&>(py::handle(self)).traverse(visit, arg);
        };
        type->tp_clear = [](PyObject* self) {
            auto* instance = reinterpret_cast<py::detail::instance*>(self);
            if (instance->get_value_and_holder().holder_constructed()) {
                try {
                    py::cast<PyPlotter&>(py::handle(self)).close();
                } catch (const std::exception&) {
                    // A chart whose window start() shows stays; the cycle with it.
                }
            }
            return 0;
        };
    });
    py::class_<PyPlotter> plotter(m, "Plotter", collected, R"(A window of chart cells filled with plots.

Made off-screen with one active cell (0, 0); charts can be captured and saved at once and
shown with start(). Several may live at once; close() (or a with block) frees one at once.
Made on the main thread where a display could show windows, Plotters live there; made on
another thread while none lives on the main thread, in an IPython kernel, without a display
or in a fork()ed child, they draw off-screen on the library's own thread and may be used
from any thread. In IPython and Jupyter a Plotter shows itself as a PNG of its window.
)");
    // A call waiting for the library's thread lets other Python threads (and the callbacks
    // that thread calls) take the interpreter lock.
    kestrel::Plotter::setWaitHook([]() -> std::function<void()> {
        if (!Py_IsInitialized() || PyGILState_Check() == 0) {
            return {};
        }
        PyThreadState* state = PyEval_SaveThread();
        return [state] {
            PyEval_RestoreThread(state);
            // What the library's thread wrote meanwhile reaches Python now, on this thread.
            binding::MessageDelivery::deliverPending();
        };
    });
    m.def(
        "_set_message_handler",
        [](const py::object& deliver) {
            binding::MessageDelivery::set(deliver);
        },
        py::arg("deliver"));
    binding::bindCells(plotter);
    binding::bindSettings(plotter);
    binding::bindPlots(plotter);
    binding::bindIndicators(plotter);
    binding::bindAnnotations(plotter);
    binding::bindServe(plotter, m);
    binding::bindLiveDataAndFiles(plotter);
    m.def("release_application", [] { kestrel::Plotter::releaseApplication(); },
          binding::documented(
              "release_application", false,
              "Ends the Qt application (and the GL programs and atlases) the module keeps after the last Plotter "
              "closed, so that a chart made later starts at once; it ends as the interpreter exits. Nothing "
              "happens while a Plotter lives, or on a thread other than the main one when the application lives "
              "there. A Plotter to be made on another thread after the main thread's charts closed needs this "
              "first.")
              .c_str());
    g_plotterClass = plotter.inc_ref().ptr();
    py::module_::import("atexit").attr("register")(py::cpp_function([] { PyPlotter::closeAll(); }));
    // A child of os.fork() inherits no kept application of closed charts (nor its GL driver's
    // threads, which its exit would wait for).
    py::module_::import("os").attr("register_at_fork")(py::arg("before") = py::cpp_function([] {
        Plotter::releaseApplication();
    }));
}
