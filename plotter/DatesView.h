// The x values of a plot as the plotting calls take them: labels or time points, viewed.
#pragma once

#include "../config/Settings.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrel {

/// None (the x axis counts datapoints), a vector of labels or one of time points. Kept by
/// reference: the vector must outlive the plot, like the series themselves. A plot whose dates
/// differ from those of its cell's x axis is refused, unless they are marked as replacing the
/// axis' dates (`DatesView(times).replacing()`): then every plot of the cell is re-dated.
class DatesView : public std::optional<DatesRef> {
public:
    DatesView() = default;
    /// No x values: the axis counts datapoints.
    DatesView(std::nullopt_t) {}
    /// x labels, one a datapoint.
    DatesView(const std::vector<std::string>& labels) : std::optional<DatesRef>(std::cref(labels)) {}
    /// Time points, one a datapoint, never going backwards.
    DatesView(const std::vector<TimePoint>& times) : std::optional<DatesRef>(std::cref(times)) {}
    /// x labels, as std::cref gives them.
    DatesView(std::reference_wrapper<const std::vector<std::string>> labels) : std::optional<DatesRef>(labels) {}
    /// Time points, as std::cref gives them.
    DatesView(std::reference_wrapper<const std::vector<TimePoint>> times) : std::optional<DatesRef>(times) {}
    /// Either, or none.
    DatesView(std::optional<DatesRef> dates) : std::optional<DatesRef>(std::move(dates)) {}
    /// Temporaries would be gone before the first frame.
    DatesView(std::vector<std::string>&&) = delete;
    DatesView(std::vector<TimePoint>&&) = delete;

    /// These dates, allowed to re-date the cell.
    DatesView replacing() const {
        DatesView marked = *this;
        marked.m_replacesAxisDates = true;
        return marked;
    }
    /// Whether these dates may re-date the cell.
    bool replacesAxisDates() const { return m_replacesAxisDates; }

private:
    bool m_replacesAxisDates = false;
};

}  // namespace kestrel
