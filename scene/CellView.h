// What the plotter decides at run time for all views of a cell: the datapoints they keep
// within and whether their y axes move together. The scene owns it; settings stay settings.
#pragma once

#include <optional>
#include <utility>

namespace kestrel {

struct CellView {
    // First and last datapoint the x views keep within (half a spacing beyond each), when set;
    // an infinite last one is the newest datapoint, as live data move it.
    std::optional<std::pair<double, double>> xLimits;
    bool linkYAxes = false;
};

}  // namespace kestrel
