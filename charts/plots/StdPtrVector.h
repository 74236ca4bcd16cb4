// Non-owning view on a contiguous array with a checked index operator.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kestrel {

template <class T>
struct StdPtrVector {
    const T* data = nullptr;
    std::uint64_t size = 0;

    T operator[](int index) const {
        if (index < 0 || index >= static_cast<std::int32_t>(size)) {
            throw std::logic_error("Datapoint " + std::to_string(index) + " was read from a series of " +
                                   std::to_string(size) + ".");
        }
        return data[index];
    }
};

}  // namespace kestrel
