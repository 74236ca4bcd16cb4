// Key of a grid cell.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrel {

struct SubKey {
    int row = 0;
    int col = 0;

    bool operator==(const SubKey& other) const { return row == other.row && col == other.col; }
};

struct SubKeyHash {
    std::size_t operator()(const SubKey& key) const {
        // Shifting col tells swapped cells apart: (1, 2) gives 5, (2, 1) gives 0. Collisions
        // remain, as (0, 0) also gives 0; operator== settles them.
        return static_cast<std::size_t>(static_cast<std::int64_t>(key.row) ^
                                        (static_cast<std::int64_t>(key.col) << 1));
    }
};

}  // namespace kestrel
