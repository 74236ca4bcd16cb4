// What one frame of one linked subplot gives the renderers and axes that draw in it.
//
// x is a datapoint index (datapoint i at x = i); y is a value of the series, or its log10
// on a log scale (axis units); both are held in double. The GPU gets positions relative to an origin near the view (`xOrigin`, `yOrigin`)
// so that single precision is spent on what is on screen, whatever the series' length or
// the values' magnitude.
#pragma once

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kestrel {

struct IndexRange {
    long long first = 0;
    long long end = 0;

    long long count() const { return end - first; }
    bool empty() const { return end <= first; }
};

struct FrameContext {
    double xMin = 0.0;  // the view box: datapoint indices and values
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    int xOrigin = 0;        // an index at or left of the view; the GPU sees x - xOrigin
    float yOrigin = 0.0f;   // a value in the view; the GPU sees y - yOrigin
    glm::mat4 projection{1.0f};  // (x - xOrigin, y - yOrigin) to the band's normalised coordinates
    double aspectRatio = 1.0;       // plot-area width over band height, in pixels
    double heightProportion = 1.0;  // the band's share of the plot stack
    double cellHeightShare = 1.0;   // the cell's share of its window's height
    int windowWidth = 0;            // the cell's GL surface, device pixels
    int windowHeight = 0;
    double plotWidth = 0.0;         // the plot area beside the y-axis margin, device pixels
    double plotHeight = 0.0;        // the plot stack above the x-axis margin, device pixels
    int bandHeight = 0;             // this band's part of the plot stack, device pixels
    int numDatapoints = 0;
    bool logY = false;  // y is log10 of the values; the shaders take the log themselves

    // The least value with a place on a log scale: float's smallest normal number. Below it
    // (zero, negatives, denormals, which a GPU may take as zero) values are gaps there.
    static constexpr double kLeastLogValue = 1.17549435e-38;
    // A value in y axis units and back; a value below kLeastLogValue has no place on a log
    // scale (NaN).
    static double toAxis(double value, bool log) {
        if (!log) {
            return value;
        }
        return value >= kLeastLogValue ? std::log10(value) : std::numeric_limits<double>::quiet_NaN();
    }
    static double fromAxis(double y, bool log) { return log ? std::pow(10.0, y) : y; }
    double axisY(double value) const { return toAxis(value, logY); }
    double valueAtY(double y) const { return fromAxis(y, logY); }

    // Sets the view box, picks the origins for it and builds the projection.
    void setView(double xLow, double xHigh, double yLow, double yHigh) {
        xMin = xLow;
        xMax = xHigh;
        yMin = yLow;
        yMax = yHigh;
        const double xFloor = std::floor(xMin);
        xOrigin = std::isfinite(xFloor) ? static_cast<int>(std::clamp(xFloor, double{INT_MIN}, double{INT_MAX})) : 0;
        // The middle of the view: no value in view is farther from it than half the view,
        // so even values near the float limits stay finite once taken relative to it.
        const double yMiddle = 0.5 * yMin + 0.5 * yMax;
        yOrigin = std::isfinite(yMiddle) ? static_cast<float>(yMiddle) : 0.0f;
        const double xScale = 2.0 / (xMax - xMin);
        const double yScale = 2.0 / (yMax - yMin);
        projection = glm::mat4(0.0f);
        projection[0][0] = static_cast<float>(xScale);
        projection[1][1] = static_cast<float>(yScale);
        projection[2][2] = -1.0f;
        projection[3][0] = static_cast<float>(-1.0 - (xMin - xOrigin) * xScale);
        projection[3][1] = static_cast<float>(-1.0 - (yMin - static_cast<double>(yOrigin)) * yScale);
        projection[3][3] = 1.0f;
    }

    // x of index `x` relative to the origin, for the GPU.
    float relativeX(double x) const { return static_cast<float>(x - xOrigin); }
    float relativeY(double y) const { return static_cast<float>(y - static_cast<double>(yOrigin)); }

    // Datapoints [first, end) of a series of `count` spaced `spacing` apart (datapoint j at
    // x = j * spacing + shift) that touch the view, widened by `margin` on each side and
    // clipped to the series.
    IndexRange visibleRange(std::size_t count, int margin, double spacing = 1.0, double shift = 0.0) const {
        const long long n = static_cast<long long>(count);
        const double first = std::floor((xMin - shift) / spacing) - margin;
        const double end = std::ceil((xMax - shift) / spacing) + 1 + margin;
        // fmax and fmin pass over NaN: a view that is not a number shows nothing.
        const double limit = static_cast<double>(n);
        return {static_cast<long long>(std::fmin(std::fmax(first, 0.0), limit)),
                static_cast<long long>(std::fmin(std::fmax(end, 0.0), limit))};
    }
};

}  // namespace kestrel
