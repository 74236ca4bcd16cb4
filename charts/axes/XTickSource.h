// What the axes need of the shared x data: the ticks of a view, placed and labelled.
#pragma once

#include <string>
#include <vector>

namespace kestrel {

// A tick at `position` in axis units (a datapoint index on x; a value, or its log10 on a
// log scale, on y), with its label (empty for a tick without one).
struct AxisTick {
    double position = 0.0;
    std::string label;
    // The label naming the larger units as well ("Mar 4 2024" for "4"), read where this tick
    // is the first label drawn; empty where the label says it all.
    std::string context{};
};

class XTickSource {
public:
    // Ticks of the view [xMin, xMax], in order, at most `maxTicks` (`dateMaxTicks` of dates),
    // about `targetTicks` when the spacing is free to choose.
    virtual std::vector<AxisTick> xTicks(double xMin, double xMax, int targetTicks, int maxTicks,
                                         int dateMaxTicks) = 0;

protected:
    ~XTickSource() = default;
};

}  // namespace kestrel
