// The chart in a browser: serving the window, and showing it inline in a notebook.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PyPlotter.h"

#include <pybind11/pybind11.h>
#include <pybind11/eval.h>
#include <pybind11/stl.h>

#include <string>

namespace py = pybind11;
using namespace kestrel;
using namespace py::literals;

namespace binding {

namespace {

// The lookup table behind serve()'s encoding argument. fromName matches the Python string against
// these rows, so a further FrameEncoding needs its own row here to be reachable, and a mention in
// serve()'s docstring.
const Names<FrameEncoding> kEncodings{{"png", FrameEncoding::png}, {"jpeg", FrameEncoding::jpeg}};

// Lets an IPython kernel run the charts' event loop while it waits between cells, as
// `%gui qt` does for Qt applications; false outside a kernel.
constexpr const char* kKernelLoop = R"(
def _harrier_kernel_loop(process_events):
    import sys
    if "ipykernel" not in sys.modules:
        return False
    from IPython import get_ipython
    shell = get_ipython()
    if shell is None or getattr(shell, "kernel", None) is None:
        return False
    from ipykernel.eventloops import loop_map, register_integration
    if "harrier" not in loop_map:
        # Returns when a message comes, and every 50 ms besides: the kernel then handles
        # what its own loop has queued, and calls this again.
        @register_integration("harrier")
        def loop_harrier(kernel):
            wait = max(1, int(1000 * kernel._poll_interval))
            for _ in range(max(1, 50 // wait)):
                if kernel.shell_stream.flush(limit=1):
                    return
                process_events(wait)
    if getattr(shell.kernel, "eventloop", None) is not loop_map["harrier"]:
        shell.enable_gui("harrier")
    return True
)";

// True when a kernel now runs the event loop between cells.
bool kernelRunsLoop() {
    // The script runs in a fresh scope, so its function never lands in the user's namespace. It is
    // defined anew on each call, while the test on loop_map inside it keeps the loop itself
    // registered only once.
    py::dict scope;
    py::exec(kKernelLoop, scope);
    // The loop that gets registered keeps this callable for as long as the kernel lives, so the
    // lambda captures nothing from this call. With a kernel poll interval of 0.01 s the script
    // calls it with 10 ms, up to 50 // 10 = 5 times, before handing control back to the kernel.
    const py::cpp_function processEvents([](int milliseconds) {
        // Other Python threads can run while the event loop waits. The lock is taken again when
        // `released` goes out of scope, also if processEvents throws.
        py::gil_scoped_release released;
        Plotter::processEvents(milliseconds);
    });
    return scope["_harrier_kernel_loop"](processEvents).cast<bool>();
}

// The shared path of serve() and show(): fill the settings, make sure something will run the event
// loop, start serving, then block if asked.
std::string serveFrom(PyPlotter& p, const std::string& host, int port, const std::string& encoding,
                      int jpegQuality, bool block) {
    ServeSettings settings;
    settings.host = host;
    settings.port = port;
    // The name is resolved before the loop check and before serving, so a bad one stops the call
    // with nothing started.
    settings.encoding = fromName(kEncodings, encoding, "frame encoding");
    settings.jpegQuality = jpegQuality;
    Plotter& plotter = p.plotter();
    // The order of the tests matters because kernelRunsLoop() has a side effect: it may switch the
    // kernel to the charts' loop. It is reached only for a call that does not block and a chart
    // that is not on the library's thread.
    if (!block && !plotter.runsOnLibraryThread() && !kernelRunsLoop()) {
        // pybind11 turns this into Python's RuntimeError. It comes before plotter.serve(), so the
        // refused call has opened nothing.
        throw std::runtime_error(
            "serve(block=False) needs an event loop that runs while Python does: this chart lives on the main "
            "thread, whose loop runs only in start() or serve(). Use serve() (it serves until stop() or Ctrl-C), "
            "run it in IPython or Jupyter, or make the Plotter in a worker thread (the library then serves it "
            "from its own).");
    }
    // Serving must start before the address is printed: with port 0 the real port is not known
    // until then.
    const std::string url = plotter.serve(settings);
    if (block) {
        // Flushed because a redirected stdout is buffered, and the address would otherwise stay
        // hidden while the next call blocks.
        py::print("Serving the chart at " + url + " (stop() or Ctrl-C ends it)", "flush"_a = true);
        p.serveForever();
    }
    return url;
}

}  // namespace

void bindServe(PlotterClass& plotter, py::module_& module) {
    method(
        plotter, "serve",
        "Serves the whole window to browsers and returns the address of its page (a random token in it): the "
        "page shows the chart, gives it the mouse, wheel and keys as the window takes them and resizes it to "
        "itself; frames are drawn off-screen and sent when they change (encoding \"png\" or \"jpeg\"). Only "
        "requests carrying the token are answered. host: the loopback address unless another is given (it "
        "exposes the chart to that network); port 0: any free one. block=True serves until stop() or Ctrl-C "
        "(printing the address first); block=False returns at once and serves in the background where an event "
        "loop runs: the library's own thread (a Plotter made in a worker thread) or an IPython kernel's. Calling "
        "it again returns the same address.",
        [](PyPlotter& p, const std::string& host, int port, const std::string& encoding, int jpegQuality,
           bool block) { return serveFrom(p, host, port, encoding, jpegQuality, block); },
        py::arg("host") = "127.0.0.1", py::arg("port") = 0, py::arg("encoding") = "png",
        py::arg("jpeg_quality") = 90, py::arg("block") = false);
    method(plotter, "stop_serving", "Ends serve(): the pages' connections close.",
           [](PyPlotter& p) { p.plotter().stopServing(); });
    method(plotter, "serve_stats",
           "What serve() has done: {\"url\" (\"\" when nothing is served), \"clients\" (pages connected now), "
           "\"frames_sent\", \"bytes_sent\"}.",
           [](PyPlotter& p) {
               // One snapshot feeds all four entries, so they come from the same call.
               const ServeStats s = p.plotter().serveStats();
               return py::dict("url"_a = s.url, "clients"_a = s.clients, "frames_sent"_a = s.framesSent,
                               "bytes_sent"_a = s.bytesSent);
           });
    method(
        plotter, "show",
        "In IPython or Jupyter with a kernel, shows the chart inline and interactive (an IFrame on the page "
        "serve() gives, `width` by `height`, pixels or CSS lengths; the chart takes the frame's size); elsewhere opens the window as "
        "start() does. Returns the IFrame, or None.",
        [](PyPlotter& p, const py::object& width, const py::object& height) -> py::object {
            const py::module_ sys = py::module_::import("sys");
            // The cheap test comes first: without ipykernel among the loaded modules, the && stops
            // before IPython is imported, so plain Python need not have it installed.
            // get_ipython() gives None outside a shell, which the second test catches.
            const bool inKernel =
                sys.attr("modules").contains("ipykernel") &&
                !py::module_::import("IPython").attr("get_ipython")().is_none() &&
                py::hasattr(py::module_::import("IPython").attr("get_ipython")(), "kernel");
            if (!inKernel) {
                p.start(false);
                return py::none();
            }
            // The same values as serve()'s defaults, without blocking, so the cell finishes. If no
            // loop can run in the background, the RuntimeError from serveFrom reaches the caller
            // and no frame is shown.
            const std::string url = serveFrom(p, "127.0.0.1", 0, "png", 90, false);
            const py::module_ display = py::module_::import("IPython.display");
            const py::object frame = display.attr("IFrame")(url, width, height);
            // Displayed explicitly, so the chart appears even when show() is not the last
            // expression of its cell.
            display.attr("display")(frame);
            return frame;
        },
        py::arg("width") = "100%", py::arg("height") = 500);
    // Belongs to the module because processEvents is static and needs no chart. The text before
    // "--" in the docstring is the signature Python's inspect reads, so it has to follow the
    // parameter list.
    module.def(
        "_process_events",
        [](int milliseconds) {
            py::gil_scoped_release released;
            Plotter::processEvents(milliseconds);
        },
        "_process_events(milliseconds)\n--\n\nRuns the charts' event loop for up to `milliseconds` on the main thread.",
        py::arg("milliseconds"));
}

}  // namespace binding
