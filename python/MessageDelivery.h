// The library's messages in Python: each goes to a Python function (harrier._messages.deliver)
// with the interpreter lock, taken on the Python thread that writes it. One written on the
// library's own thread waits in a queue until a Python thread takes it: when a call that
// waited for that thread returns, with the next message written on a Python thread, or when
// the function is replaced. Taking the lock there could deadlock with the Python thread that
// waits for it.
#pragma once

#include <pybind11/pybind11.h>

namespace binding {

class MessageDelivery {
public:
    // None: the standard streams again (what waits is delivered first).
    static void set(const pybind11::object& deliver);
    // Delivers what waits; the caller holds the interpreter lock.
    static void deliverPending();
};

}  // namespace binding
