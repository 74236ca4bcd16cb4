// What one frame of one linked subplot gives the renderers and axes that draw in it.
#pragma once

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

struct IndexRange {
    long long first = 0;
    long long end = 0;

    long long count() const { return end - first; }
    bool empty() const { return end <= first; }
};

struct FrameContext {
    glm::mat4 projection{1.0f};  // the view box to the band's normalised coordinates
    double xMin = 0.0;           // the view box, in data units
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    double aspectRatio = 1.0;       // plot-area width over band height, in pixels
    double heightProportion = 1.0;  // the band's share of the plot stack
    double cellHeightShare = 1.0;   // the cell's share of its window's height
    int windowWidth = 0;            // the cell's GL surface, device pixels
    int windowHeight = 0;
    double plotWidth = 0.0;         // the plot area beside the y-axis margin, device pixels
    double plotHeight = 0.0;        // the plot stack above the x-axis margin, device pixels
    int bandHeight = 0;             // this band's part of the plot stack, device pixels
    double xDelta = 0.0;            // datapoint spacing of the subplot's series
    int numDatapoints = 0;

    // Datapoints [first, end) of a series of `count` with spacing `delta` that touch the
    // view, widened by `margin` on each side and clipped to the series.
    IndexRange visibleRange(double delta, std::size_t count, int margin) const {
        const long long n = static_cast<long long>(count);
        const long long first = static_cast<long long>(std::floor(xMin / delta)) - margin;
        const long long end = static_cast<long long>(std::ceil(xMax / delta)) + 1 + margin;
        return {std::clamp(first, 0LL, n), std::clamp(end, 0LL, n)};
    }
};
