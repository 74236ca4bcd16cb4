// The arrays of several plots, as Plotter::updateSeries takes them: one list a plot.
#pragma once

#include "../config/Settings.h"

#include <initializer_list>
#include <vector>

namespace kestrel {

/// Built from {{open, high, low, close}, {volume}}, from a std::vector of std::vector of
/// SeriesArray, or of const float* (plots without colour indices).
class PlotArrays {
public:
    /// `{{open, high, low, close}, {volume}}`: one list a plot.
    PlotArrays(std::initializer_list<std::vector<SeriesArray>> plots) : m_plots(plots) {}
    /// One list a plot.
    PlotArrays(std::vector<std::vector<SeriesArray>> plots) : m_plots(std::move(plots)) {}
    /// One list a plot, of plots without colour indices.
    PlotArrays(const std::vector<std::vector<const float*>>& plots) {
        for (const auto& arrays : plots) {
            m_plots.emplace_back(arrays.begin(), arrays.end());
        }
    }

    /// Each plot's arrays, in the order given.
    const std::vector<std::vector<SeriesArray>>& plots() const { return m_plots; }

private:
    std::vector<std::vector<SeriesArray>> m_plots;
};

}  // namespace kestrel
