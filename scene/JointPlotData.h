// The plots of one linked subplot and the range of their values over any run of datapoints.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/AggregateLevels.h"
#include "charts/plots/BasePlot.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kestrel {

class JointPlotData {
public:
    JointPlotData() = default;
    JointPlotData(const JointPlotData&) = delete;
    JointPlotData& operator=(const JointPlotData&) = delete;

    void addPlot(std::unique_ptr<BasePlot> plot);
    // Plot `i` leaves, or gives way to `plot` (the same series, restyled); the joint range
    // follows.
    void removePlot(std::size_t i);
    void replacePlot(std::size_t i, std::unique_ptr<BasePlot> plot);
    // A plot was hidden or shown: the joint range counts the visible ones only.
    void visibilityChanged() { recomputeMinMax(0); }
    int getNumDatapoints() const;
    // The plots' series (already updated) now hold `count` datapoints, those from `from` on
    // new or changed: the joint range is brought up to date over those only.
    void seriesUpdated(std::size_t from);
    // Last added first, so the most recent plot ends on top.
    void draw(const FrameContext& frame);

    // x of the first and last datapoint: their indices.
    double getDataMinX() const { return 0.0; }
    double getDataMaxX() const { return std::max(getNumDatapoints() - 1, 0); }
    double getDataMinY() const { return m_dataMinY; }
    double getDataMaxY() const { return m_dataMaxY; }
    // (min, max) of the datapoints from the one at or left of xMin to the last one at or
    // left of xMax, in O(log N); (0, 0) when there is none.
    std::pair<double, double> getMinMaxInViewRange(double xMin, double xMax) const;
    void cyclePlotModes();
    // The largest markerHalfHeight of its plots.
    double markerHalfHeight(double viewWidth, double aspectRatio) const;

    bool empty() const { return m_plotVector.empty(); }
    const std::vector<std::unique_ptr<BasePlot>>& plots() const { return m_plotVector; }

private:
    // The joint range of the plots at each datapoint, read from their series.
    struct Ranges {
        const std::vector<std::unique_ptr<BasePlot>>& plots;
        ValueRange datapoint(std::size_t i) const;
        static ValueRange merge(const ValueRange* run, std::size_t count);
    };
    Ranges ranges() const { return {m_plotVector}; }
    void recomputeMinMax(std::size_t from);

    std::vector<std::unique_ptr<BasePlot>> m_plotVector;
    // Runs of 64 and longer are stored (a sixth of a byte a datapoint); shorter ones are
    // merged from the series when a query reaches them.
    AggregateLevels<ValueRange> m_range{3};
    double m_dataMinY = 0.0;
    double m_dataMaxY = 0.0;
};

}  // namespace kestrel
