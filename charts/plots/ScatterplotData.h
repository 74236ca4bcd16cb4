// Scatter points: the datapoint index each one is attached to, and its y value.
#pragma once

#include "charts/plots/BasePlotData.h"

#include <unordered_set>
#include <variant>
#include <vector>

// Datapoint indices of the points: the host's own array, or indices the library converted
// from x labels or time points (then owned here).
using ScatterIndices = std::variant<StdPtrVector<int>, std::vector<int>>;

class ScatterplotData : public OneValueData {
public:
    ScatterplotData(ScatterIndices indices, StdPtrVector<float> y);

    // The first point at the datapoint index, if the mouse y is near it.
    HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                 std::optional<double> xMouse) const override;
    const StdPtrVector<float>& getYData() const override { return m_y; }
    const StdPtrVector<float>& getMinVector() const override { return m_y; }
    const StdPtrVector<float>& getMaxVector() const override { return m_y; }
    // Each point widens the range at its own datapoint only.
    void extendJointRange(std::vector<float>& jointMin, std::vector<float>& jointMax,
                          std::size_t from = 0) const override;
    const StdPtrVector<int>& xIndices() const { return m_xIndices; }

private:
    StdPtrVector<float> m_y;
    std::vector<int> m_convertedIndices;
    StdPtrVector<int> m_xIndices;
    std::unordered_set<int> m_indexSet;
};
