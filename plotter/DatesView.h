// The x values of a plot as the plotting calls take them: labels or time points, viewed.
#pragma once

#include "../config/Settings.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrel {

// None (the x axis counts datapoints), a vector of labels or one of time points. Kept by
// reference: the vector must outlive the plot, like the series themselves.
class DatesView : public std::optional<DatesRef> {
public:
    DatesView() = default;
    DatesView(std::nullopt_t) {}
    DatesView(const std::vector<std::string>& labels) : std::optional<DatesRef>(std::cref(labels)) {}
    DatesView(const std::vector<TimePoint>& times) : std::optional<DatesRef>(std::cref(times)) {}
    DatesView(std::reference_wrapper<const std::vector<std::string>> labels) : std::optional<DatesRef>(labels) {}
    DatesView(std::reference_wrapper<const std::vector<TimePoint>> times) : std::optional<DatesRef>(times) {}
    DatesView(std::optional<DatesRef> dates) : std::optional<DatesRef>(std::move(dates)) {}
    // Temporaries would be gone before the first frame.
    DatesView(std::vector<std::string>&&) = delete;
    DatesView(std::vector<TimePoint>&&) = delete;
};

}  // namespace kestrel
