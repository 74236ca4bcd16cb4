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

// Datapoint indices (a vector, or a pointer and a size), x labels or time points of the axis.
// Viewed, not copied: they must outlive the call.
class MarkerPositions {
public:
    using Indices = std::pair<const int*, std::size_t>;
    using Held = std::variant<Indices, std::reference_wrapper<const std::vector<std::string>>,
                              std::reference_wrapper<const std::vector<TimePoint>>>;

    MarkerPositions(const int* indices, std::size_t size) : m_held(Indices{indices, size}) {}
    MarkerPositions(const std::vector<int>& indices) : m_held(Indices{indices.data(), indices.size()}) {}
    MarkerPositions(const std::vector<std::string>& labels) : m_held(std::cref(labels)) {}
    MarkerPositions(const std::vector<TimePoint>& times) : m_held(std::cref(times)) {}

    const Held& held() const { return m_held; }

private:
    Held m_held;
};

}  // namespace kestrel
