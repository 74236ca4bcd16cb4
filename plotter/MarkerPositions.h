// Where markers stand on a subplot's x axis, as Plotter::scatter takes them.
#pragma once

#include "../config/Settings.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kestrel {

/// Datapoint indices (a vector, or a pointer and a size), x labels or time points of the axis.
/// Viewed, not copied: they must outlive the call.
class MarkerPositions {
public:
    /// Datapoint indices: a pointer and a count.
    using Indices = std::pair<const int*, std::size_t>;
    /// The indices, labels or time points given.
    using Held = std::variant<Indices, std::reference_wrapper<const std::vector<std::string>>,
                              std::reference_wrapper<const std::vector<TimePoint>>>;

    /// `size` datapoint indices from `indices`.
    MarkerPositions(const int* indices, std::size_t size) : m_held(Indices{indices, size}) {}
    /// Datapoint indices.
    MarkerPositions(const std::vector<int>& indices) : m_held(Indices{indices.data(), indices.size()}) {}
    /// x labels of the axis.
    MarkerPositions(const std::vector<std::string>& labels) : m_held(std::cref(labels)) {}
    /// Time points of the axis.
    MarkerPositions(const std::vector<TimePoint>& times) : m_held(std::cref(times)) {}

    /// What was given.
    const Held& held() const { return m_held; }

private:
    Held m_held;
};

}  // namespace kestrel
