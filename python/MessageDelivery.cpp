#include "python/MessageDelivery.h"

#include "plotter/Plotter.h"

#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace py = pybind11;

namespace binding {

namespace {

// Enough for any burst; past it the oldest go, as a log would drop them.
constexpr std::size_t kMostPending = 1000;

struct Pending {
    std::mutex mutex;
    std::deque<std::pair<kestrel::MessageKind, std::string>> messages;
};

Pending& pending() {
    static auto* queue = new Pending;  // outlives the interpreter: never destroyed
    return *queue;
}

// The Python function, only touched with the interpreter lock; never destroyed, so that no
// reference is dropped after the interpreter ends.
py::object*& deliverer() {
    static py::object* function = nullptr;
    return function;
}

void deliverNow(kestrel::MessageKind kind, const std::string& text) {
    static const char* const kNames[] = {"info", "warning", "error"};
    if (deliverer() == nullptr) {
        return;
    }
    try {
        (*deliverer())(kNames[static_cast<int>(kind)], text);
    } catch (py::error_already_set& raised) {
        // A warning turned into an error has no call to rise from: Python reports it as
        // it reports what it cannot raise.
        raised.discard_as_unraisable("harrier message handler");
    }
}

}  // namespace

void MessageDelivery::set(const py::object& deliver) {
    deliverPending();
    if (deliver.is_none()) {
        kestrel::Plotter::setMessageHandler(nullptr);
        return;
    }
    delete deliverer();
    deliverer() = new py::object(deliver);
    kestrel::Plotter::setMessageHandler([](kestrel::MessageKind kind, const std::string& text) {
        if (!Py_IsInitialized()) {
            return;
        }
        // A Python thread (one that let the lock go, as start() does, or holds it) takes the
        // lock; the library's own thread must not, as a Python thread may be waiting for it.
        if (PyGILState_GetThisThreadState() != nullptr) {
            const py::gil_scoped_acquire gil;
            deliverPending();
            deliverNow(kind, text);
            return;
        }
        const std::lock_guard<std::mutex> lock(pending().mutex);
        if (pending().messages.size() >= kMostPending) {
            pending().messages.pop_front();
        }
        pending().messages.emplace_back(kind, text);
    });
}

void MessageDelivery::deliverPending() {
    std::deque<std::pair<kestrel::MessageKind, std::string>> waiting;
    {
        const std::lock_guard<std::mutex> lock(pending().mutex);
        waiting.swap(pending().messages);
    }
    for (const auto& [kind, text] : waiting) {
        deliverNow(kind, text);
    }
}

}  // namespace binding
