// The plots of one linked subplot and their joint per-datapoint minimum and maximum.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/BasePlot.h"
#include "charts/plots/StdPtrVector.h"
#include "charts/plots/AggregateLevels.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

class JointPlotData {
public:
    JointPlotData() = default;
    JointPlotData(const JointPlotData&) = delete;
    JointPlotData& operator=(const JointPlotData&) = delete;

    void addPlot(std::unique_ptr<BasePlot> plot);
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
    const StdPtrVector<float>& minView() const { return m_minView; }
    const StdPtrVector<float>& maxView() const { return m_maxView; }

private:
    // The lowest and highest value of a run of datapoints; NaN where it has none.
    struct ValueRange {
        float low;
        float high;
    };
    // The joint per-datapoint range: NaN and infinite values never count (they are gaps, and
    // a range reaching infinity could not be shown).
    struct Ranges {
        StdPtrVector<float> lows;
        StdPtrVector<float> highs;
        ValueRange datapoint(std::size_t i) const;
        static ValueRange merge(const ValueRange* run, std::size_t count);
    };
    Ranges ranges() const { return {m_minView, m_maxView}; }
    void recomputeMinMax(std::size_t from);

    std::vector<std::unique_ptr<BasePlot>> m_plotVector;
    std::vector<float> m_jointMin;
    std::vector<float> m_jointMax;
    StdPtrVector<float> m_minView;
    StdPtrVector<float> m_maxView;
    // Levels 0 and 1 are read from the views: the stored levels cost under a byte a datapoint.
    AggregateLevels<ValueRange> m_range{2};
    double m_dataMinY = 0.0;
    double m_dataMaxY = 0.0;
};
