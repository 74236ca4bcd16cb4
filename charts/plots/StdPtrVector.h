// Non-owning view on a contiguous array with a checked index operator.
#pragma once

#include "config/FatalError.h"

#include <cstdint>
#include <string>

template <class T>
struct StdPtrVector {
    const T* data = nullptr;
    std::uint64_t size = 0;

    T operator[](int index) const {
        if (index < 0 || index >= static_cast<std::int32_t>(size)) {
            utils_exitWithMessage("CRITICAL ERROR: StdPtrVector called with bad index. Index must be positive and less than " +
                                  std::to_string(size));
        }
        return data[index];
    }
};
