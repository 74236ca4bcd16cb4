// Scatter points: the datapoint index each one is attached to, and its y value.
#pragma once

#include "charts/plots/BasePlotData.h"

#include <utility>
#include <variant>
#include <vector>

namespace kestrel {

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
    // The points at datapoint i, if any.
    ValueRange rangeAt(std::size_t i) const override;
    const StdPtrVector<int>& xIndices() const { return m_xIndices; }

private:
    StdPtrVector<float> m_y;
    std::vector<int> m_convertedIndices;
    StdPtrVector<int> m_xIndices;
    std::vector<int> m_byIndex;  // the points' numbers in the order of their datapoints

    // The numbers of the points at datapoint i, first point first.
    std::pair<std::vector<int>::const_iterator, std::vector<int>::const_iterator> pointsAt(long long i) const;
};

}  // namespace kestrel
