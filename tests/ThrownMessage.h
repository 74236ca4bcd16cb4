// The message of the exception of type E that f throws, or a marker when it throws none.
#pragma once

#include <string>

template <class E, class F>
std::string messageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<nothing thrown>";
}
